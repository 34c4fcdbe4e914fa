using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // Test-only access to dynamic fonts made from font files and to the built-in font.
    internal static class TextProbe
    {
        public const string LiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern VortaEngine.Font MakeDynamicFont(string path, int size);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern VortaEngine.Texture FontTexture(VortaEngine.Font font);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetBuiltinFont(VortaEngine.Font font);
        // The largest texture the atlas may use; answers the previous value.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int SetMaxTextureSize(int size);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int FontAtlasHeight(VortaEngine.Font font);
        // A line's width read with FreeType directly: unhinted advances rounded to whole pixels.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float FreeTypeAdvanceSum(string path, int pixelSize, string text);
    }
}
