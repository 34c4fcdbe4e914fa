using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The project's quality choices; render textures read the colour space the project works in.
    public sealed class QualitySettings : Object
    {
        // Gamma unless the project asks for linear and the device can do it.
        public static extern ColorSpace activeColorSpace
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
