namespace VortaEngine
{
    // The audio kit's speaker modes; SurroundMatrix is refused by this platform's kit, which then
    // mixes in stereo.
    public enum AudioSpeakerMode
    {
        Raw = 0,
        Mono = 1,
        Stereo = 2,
        Quad = 3,
        Surround = 4,
        FivePointOne = 5,
        SevenPointOne = 6,
        SurroundMatrix = 7,
    }
}
