using System;

namespace VortaEngine
{
    // The one composite-formatting entry point of the value types' text forms.
    internal class FormatUtility
    {
        public FormatUtility()
        {
        }

        public static string Format(string format, params object[] args)
        {
            return String.Format(format, args);
        }
    }
}
