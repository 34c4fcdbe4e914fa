using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A text file of the project: its text up to the first zero byte, or all of its bytes.
    public class TextAsset : Object
    {
        public TextAsset()
        {
        }

        public extern string text
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // A new copy on every read.
        public extern byte[] bytes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public override string ToString()
        {
            return text;
        }
    }
}
