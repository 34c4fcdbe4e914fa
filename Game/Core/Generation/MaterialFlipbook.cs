using VortaEngine;

// An animated sea background that shows its materials in turn: stretched over every play field
// with its texture repeated four times per field, at the background depth, and its renderer
// touched only when the frame changes.
public class MaterialFlipbook : MonoBehaviour
{
    /// Times the background texture repeats across one play field.
    public static int Tiling = 4;

    public Material[] materials;
    /// Cached by Start.
    public Renderer cachedRenderer;
    /// Frames per second.
    public float frameRate = 10.0F;
    public int currentFrame;

    void Start()
    {
        int fields = Flipbooks.FieldCount();
        if (materials != null)
            foreach (Material material in materials)
                Flipbooks.Tile(material, Tiling * fields);
        cachedRenderer = Flipbooks.PlaceBackground(gameObject, fields);
    }

    void Update()
    {
        int count = materials != null ? materials.Length : 0;
        int frame = Flipbooks.FrameAt(Time.time, frameRate, count);
        if (frame < 0 || frame == currentFrame || cachedRenderer == null)
            return;
        currentFrame = frame;
        cachedRenderer.sharedMaterial = materials[frame];
    }
}

// What both flipbooks share: the field count, the stretch and the frame clock.
static class Flipbooks
{
    public static int FieldCount()
    {
        FishGameManager manager = FishGameManager.Instance;
        return manager != null && manager.FieldCount > 0 ? manager.FieldCount : 1;
    }

    public static void Tile(Material material, float repeats)
    {
        if (material == null)
            return;
        Vector2 scale = material.mainTextureScale;
        scale.x = repeats;
        material.mainTextureScale = scale;
    }

    // Wider by the fields, at the background depth; answers the object's renderer.
    public static Renderer PlaceBackground(GameObject background, int fields)
    {
        Transform t = background.transform;
        Vector3 scale = t.localScale;
        scale.x *= fields;
        t.localScale = scale;
        background.isStatic = false;
        t.position = new Vector3(0, 0, GameConstants.Depth580);
        background.isStatic = true;
        return background.GetComponent(typeof(Renderer)) as Renderer;
    }

    // The frame shown at the time; -1 without frames.
    public static int FrameAt(float time, float frameRate, int count)
    {
        if (count <= 0)
            return -1;
        int frame = Mathf.FloorToInt(time * frameRate) % count;
        return frame < 0 ? frame + count : frame;
    }
}
