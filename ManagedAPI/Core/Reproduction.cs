using System.Runtime.CompilerServices;

namespace VortaEngineInternal
{
    // A development-build hook; this engine raises for it.
    public sealed class Reproduction
    {
        public Reproduction()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CaptureScreenshot();
    }
}
