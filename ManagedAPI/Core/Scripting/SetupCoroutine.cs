using System;
using System.Reflection;

namespace VortaEngine
{
    // Calls a script method by name with at most one argument, for the engine.
    internal class SetupCoroutine
    {
        public static object InvokeMember(object behaviour, string name, object variable)
        {
            object[] args = null;
            if (variable != null)
                args = new object[] { variable };
            return behaviour.GetType().InvokeMember(name,
                BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.InvokeMethod,
                null, behaviour, args, null, null, null);
        }

        public static object InvokeStatic(Type klass, string name, object variable)
        {
            object[] args = null;
            if (variable != null)
                args = new object[] { variable };
            return klass.InvokeMember(name,
                BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.InvokeMethod,
                null, null, args, null, null, null);
        }
    }
}
