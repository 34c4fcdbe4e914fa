namespace VortaEngine
{
    // The window applied before a spectrum analysis; any other value analyses without one.
    public enum FFTWindow
    {
        Rectangular = 0,
        Triangle = 1,
        Hamming = 2,
        Hanning = 3,
        Blackman = 4,
        BlackmanHarris = 5,
    }
}
