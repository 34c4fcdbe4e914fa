using System;

namespace VortaEngine
{
    // Marks a script function that peers may call by name through a network view.
    [AttributeUsage(AttributeTargets.Method, AllowMultiple = true)]
    public sealed class RPC : Attribute
    {
        public RPC()
        {
        }
    }
}
