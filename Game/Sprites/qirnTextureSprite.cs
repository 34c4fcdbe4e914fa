using System;
using VortaEngine;

// Shows a texture on the sprite of its own game object through a one-sprite atlas it builds
// and owns; the texture stays the caller's.
public class qirnTextureSprite : MonoBehaviour
{
    const string kAtlasObjectPrefix = "Texture sprite atlas ";
    const string kAtlasNamePrefix = "Texture atlas ";
    const string kSpriteName = "texture";

    public Texture texture;
    public qirnAtlasSizing sizing = new qirnAtlasSizing();
    [NonSerialized] public qirnSpriteAtlas atlas;
    [NonSerialized] public qirnBaseSprite cachedSprite;
    public qirnAnchorPoint anchor = qirnAnchorPoint.MiddleCenter;

    public qirnBaseSprite Sprite
    {
        get
        {
            if (cachedSprite == null)
                cachedSprite = GetComponent(typeof(qirnBaseSprite)) as qirnBaseSprite;
            if (cachedSprite == null)
            {
                Debug.LogMessage(gameObject.name + " has no sprite to show its texture; a quad sprite is added");
                cachedSprite = gameObject.AddComponentOfType(typeof(qirnQuadSprite)) as qirnBaseSprite;
            }
            return cachedSprite;
        }
    }

    public void Build(qirnAtlasSizing sizing, Texture texture, int anchor)
    {
        DestroyAtlas();
        if (texture == null)
            return;
        this.sizing.CopyFrom(sizing);
        this.texture = texture;
        this.anchor = (qirnAnchorPoint)anchor;
        GameObject holder = new GameObject(kAtlasObjectPrefix + texture.name);
        holder.transform.localPosition = Vector3.zero;
        holder.transform.localRotation = Quaternion.identity;
        holder.transform.localScale = Vector3.one;
        holder.hideFlags = (HideFlags)4;
        float w = texture.width, h = texture.height;
        Vector2 offset = qirnSpriteMeshBuilder.PixelAnchorOffset(anchor, w, h);
        atlas = qirnAtlasBuilder.BuildFromTexture(holder, texture, this.sizing, new Vector2(w, h), new[] { kSpriteName },
                                                  new[] { new Rect(0, 0, w, h) }, null, new[] { offset },
                                                  new[] { false });
        atlas.atlasName = kAtlasNamePrefix + texture.name;
        Material material = atlas.definitions[0].material;
        material.name = atlas.atlasName;
        material.hideFlags = (HideFlags)6;
        Sprite.SetSprite(atlas, 0);
    }

    public void RebuildNow()
    {
        Build(sizing, texture, (int)anchor);
    }

    public bool HasAtlas
    {
        get { return atlas != null; }
    }

    public void Clear()
    {
        DestroyAtlas();
        Renderer drawing = renderer as Renderer;
        if (drawing != null)
            drawing.material = null;
    }

    public void DestroyAtlas()
    {
        if (atlas == null)
            return;
        Material material = atlas.definitions.Length > 0 ? atlas.definitions[0].material : null;
        if (material != null)
            DestroyImmediate(material, false);
        DestroyImmediateNoFlag(atlas.gameObject);
        atlas = null;
    }

    void Start()
    {
        DestroyAtlas();
        Build(sizing, texture, (int)anchor);
    }

    void OnDestroy()
    {
        DestroyAtlas();
    }
}
