using System.Runtime.InteropServices;

namespace VortaEngine
{
    // Yielded from a coroutine: the next step runs this many seconds of game time later. The
    // engine reads the field directly.
    [StructLayout(LayoutKind.Sequential)]
    public class WaitForSeconds
    {
        internal float seconds;

        public WaitForSeconds(float seconds)
        {
            this.seconds = seconds;
        }
    }
}
