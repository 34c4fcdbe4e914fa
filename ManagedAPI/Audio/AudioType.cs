namespace VortaEngine
{
    // The sound formats a downloaded clip can be read as; Unknown lets the audio front end tell
    // the format from the URL's extension. The numbers are the audio kit's format numbers.
    public enum AudioType
    {
        Unknown = 0,
        Aiff = 2,
        It = 10,
        Mod = 12,
        Mpeg = 13,
        OggVorbis = 14,
        S3m = 17,
        Wav = 20,
        Xm = 21,
    }
}
