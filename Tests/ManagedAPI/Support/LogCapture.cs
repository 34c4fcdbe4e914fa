using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // The messages an action logs, each as "type:message", in order.
    public static class LogCapture
    {
        public static List<string> During(Action action)
        {
            List<string> seen = new List<string>();
            Application.RegisterLogCallback((message, stackTrace, type) => seen.Add(type + ":" + message));
            try
            {
                action();
            }
            finally
            {
                Application.RegisterLogCallback(null);
            }
            return seen;
        }
    }
}
