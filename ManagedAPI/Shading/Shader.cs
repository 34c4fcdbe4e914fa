using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Shader assets; the keyword calls switch keywords in the one global keyword set that selects
    // among the variants of every shader's programs.
    public sealed class Shader : Object
    {
        private Shader()
        {
        }

        // A name beyond the 64 keywords the engine can tell apart changes nothing.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EnableKeyword(string keyword);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DisableKeyword(string keyword);
    }
}
