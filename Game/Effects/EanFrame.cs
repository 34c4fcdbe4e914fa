namespace Ovx
{
    // One frame rectangle of a frame-sheet file, in pixels, with Y counted from the image's top
    // (8 bytes in the file).
    public struct EanFrame
    {
        public ushort X;
        public ushort Y;
        public ushort Width;
        public ushort Height;
    }
}
