using System;

namespace VortaEngine
{
    // The time source of the GUI's repeating controls.
    public class GUIClock
    {
        public GUIClock()
        {
        }

        // Local date and time.
        public static DateTime now { get { return DateTime.Now; } }
    }
}
