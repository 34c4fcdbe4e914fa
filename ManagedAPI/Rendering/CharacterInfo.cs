using System.Runtime.InteropServices;

namespace VortaEngine
{
    // One glyph of a font: where it lies in the font's texture, where its quad stands relative to
    // the pen, and how far the pen advances.
    [StructLayout(LayoutKind.Sequential)]
    public struct CharacterInfo
    {
        public int codePoint;
        public Rect texRect;
        public Rect vertRect;
        public float advance;
        public int glyphSize;
        public FontStyle glyphStyle;
        public bool isFlipped;
    }
}
