using VortaEngine;

// The full-screen fade overlay: one object with a GUI texture covering the screen, transparent
// at first, whose colour the screen-fade tweens change. At most one exists, in `cameraFade`.
public partial class TweenDriver
{
    const string kFadeOverlayName = "TweenDriver fade overlay";
    // Texture format 5: ARGB32.
    const int kFadeTextureFormat = 5;

    /// The new overlay at the given depth among the GUI elements, or null (nothing changed)
    /// when one exists already.
    public static GameObject FadeOverlayAdd(Texture texture, int depth)
    {
        if (cameraFade)
            return null;
        GameObject overlay = new GameObject(kFadeOverlayName);
        // The middle of the screen in the GUI element's coordinates; z orders it.
        overlay.transform.position = new Vector3(0.5f, 0.5f, depth);
        overlay.AddComponent("GUITexture");
        overlay.guiTexture.texture = texture;
        overlay.guiTexture.color = new Color(0.5f, 0.5f, 0.5f, 0);
        cameraFade = overlay;
        return overlay;
    }

    public static GameObject FadeOverlayAdd(Texture texture)
    {
        return FadeOverlayAdd(texture, TweenDefaults.fadeDepth);
    }

    public static GameObject FadeOverlayAdd()
    {
        return FadeOverlayAdd(FadeTexture(Color.black), TweenDefaults.fadeDepth);
    }

    public static void FadeOverlaySwap(Texture texture)
    {
        if (cameraFade)
            cameraFade.guiTexture.texture = texture;
    }

    public static void FadeOverlayDepth(int depth)
    {
        if (!cameraFade)
            return;
        Vector3 position = cameraFade.transform.position;
        cameraFade.transform.position = new Vector3(position.x, position.y, depth);
    }

    /// Destroys the overlay at the end of the frame; the field then tests as missing.
    public static void FadeOverlayRemove()
    {
        if (cameraFade)
            DestroyZeroDelay(cameraFade);
    }

    /// A new screen-sized texture of one colour, owned by the caller.
    public static Texture2D FadeTexture(Color color)
    {
        int width = Screen.width, height = Screen.height;
        Texture2D texture = new Texture2D(width, height, (TextureFormat)kFadeTextureFormat, false);
        Color[] pixels = new Color[width * height];
        for (int i = 0; i < pixels.Length; ++i)
            pixels[i] = color;
        texture.SetPixels(pixels, 0);
        texture.Apply();
        return texture;
    }
}
