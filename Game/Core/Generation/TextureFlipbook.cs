using VortaEngine;

// An animated sea background that shows its textures in turn on its renderer's material:
// stretched over every play field with the texture repeated four times per field, at the
// background depth, and the material touched only when the frame changes.
public class TextureFlipbook : MonoBehaviour
{
    /// Times the background texture repeats across one play field.
    public static int Tiling = 4;

    public Texture[] textures;
    /// Cached by Start.
    public Renderer cachedRenderer;
    /// Frames per second.
    public float frameRate = 10.0F;
    public int currentFrame;

    void Start()
    {
        int fields = Flipbooks.FieldCount();
        cachedRenderer = Flipbooks.PlaceBackground(gameObject, fields);
        if (cachedRenderer != null)
            Flipbooks.Tile(cachedRenderer.sharedMaterial, Tiling * fields);
    }

    void Update()
    {
        int count = textures != null ? textures.Length : 0;
        int frame = Flipbooks.FrameAt(Time.time, frameRate, count);
        if (frame < 0 || frame == currentFrame || cachedRenderer == null || cachedRenderer.sharedMaterial == null)
            return;
        currentFrame = frame;
        cachedRenderer.sharedMaterial.mainTexture = textures[frame];
    }
}
