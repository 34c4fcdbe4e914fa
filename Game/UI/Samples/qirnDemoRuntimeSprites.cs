using VortaEngine;

// Makes sprites and atlases at run time from GUI buttons: single sprites of texture regions, an
// atlas of named regions, and an atlas read from a packer's sheet description. Each button first
// destroys what the last one made, so one set stands at a time.
public class qirnDemoRuntimeSprites : MonoBehaviour
{
    public Texture regionTexture;
    public Texture packerTexture;
    public TextAsset packerData;
    /// An object the scene hands over: destroyed with this behaviour.
    public Object ownedObject;
    /// The sprite made last; its game object is destroyed by the next button.
    public qirnBaseSprite createdSprite;
    /// The atlas made last; its game object is destroyed by the next button.
    public qirnSpriteAtlas createdAtlas;

    static readonly Rect kRegion = new Rect(79, 243, 215, 200);
    static readonly Rect kCorner = new Rect(256, 0, 64, 64);

    void OnGUI()
    {
        qirnAtlasSizing sizing = qirnAtlasSizing.ForOrthoSize(5, 640);
        GUIStyle column = GameDesignData.UiSamples.spritesColumnStyle;
        GUIAutoLayout.BeginHorizontalGroup();
        GUIAutoLayout.BeginVerticalGroupStyled(column);
        GUIAutoLayout.LabelText(GameDesignData.UiSamples.spritesRegionLabel);
        if (GUIAutoLayout.ButtonText(GameDesignData.UiSamples.spritesWholeButton))
            MakeRegionSprite(sizing, new Rect(0, 0, regionTexture.width, regionTexture.height));
        if (GUIAutoLayout.ButtonText(GameDesignData.UiSamples.spritesRegionButton))
            MakeRegionSprite(sizing, kRegion);
        if (GUIAutoLayout.ButtonText(GameDesignData.UiSamples.spritesAtlasButton))
            MakeRegionAtlas(sizing);
        GUIAutoLayout.EndVerticalGroup();
        GUIAutoLayout.BeginVerticalGroupStyled(column);
        GUIAutoLayout.LabelText(GameDesignData.UiSamples.spritesPackerLabel);
        if (GUIAutoLayout.ButtonText(GameDesignData.UiSamples.spritesPackerButton))
            MakePackerAtlas(sizing);
        GUIAutoLayout.EndVerticalGroup();
        GUIAutoLayout.EndHorizontalGroup();
    }

    public void DestroyCreated()
    {
        if (createdSprite != null)
            Object.DestroyZeroDelay(createdSprite.gameObject);
        if (createdAtlas != null)
            Object.DestroyZeroDelay(createdAtlas.gameObject);
        createdSprite = null;
        createdAtlas = null;
    }

    public void MakeRegionSprite(qirnAtlasSizing sizing, Rect region)
    {
        DestroyCreated();
        GameObject made = qirnQuadSprite.BuildFromTexture(regionTexture, sizing, region, Centre(region));
        createdSprite = made.GetComponentGeneric<qirnBaseSprite>();
        createdAtlas = createdSprite.SpriteAtlas;
    }

    public void MakeRegionAtlas(qirnAtlasSizing sizing)
    {
        DestroyCreated();
        Rect whole = new Rect(0, 0, regionTexture.width, regionTexture.height);
        Rect[] regions = { kRegion, kCorner, whole };
        createdAtlas = qirnSpriteAtlas.BuildFromTexture(null, regionTexture, sizing,
                                                        new Vector2(regionTexture.width, regionTexture.height),
                                                        GameDesignData.UiSamples.spritesRegionNames, regions, null,
                                                        new[] { Centre(kRegion), Centre(kCorner), Centre(whole) }, null);
        createdSprite = NewSprite(null, new Vector3(-1, 0, 0));
        createdSprite.SetSprite(createdAtlas, 0);
        NewSprite(createdSprite.transform, new Vector3(2, 0, 0))
            .SetSpriteFromAtlas(createdAtlas, GameDesignData.UiSamples.spritesRegionNames[1]);
    }

    public void MakePackerAtlas(qirnAtlasSizing sizing)
    {
        DestroyCreated();
        createdAtlas = qirnSpriteAtlas.BuildFromSheetDescription(sizing, packerData.text, packerTexture);
        string[] names = GameDesignData.UiSamples.spritesPackerNames;
        createdSprite = NewSprite(null, new Vector3(-1, 0, 0));
        createdSprite.SetSpriteFromAtlas(createdAtlas, names[0]);
        Vector3[] places = { new Vector3(2, 0, 0), new Vector3(1, 1, 0), new Vector3(1, -1, 0) };
        for (int i = 0; i < places.Length; ++i)
            NewSprite(createdSprite.transform, places[i]).SetSpriteFromAtlas(createdAtlas, names[i + 1]);
    }

    // The anchor at the region's centre, in the region's own pixels.
    static Vector2 Centre(Rect region)
    {
        return new Vector2(region.width / 2, region.height / 2);
    }

    static qirnBaseSprite NewSprite(Transform parent, Vector3 localPosition)
    {
        GameObject holder = new GameObject(GameDesignData.UiSamples.spritesObjectName);
        holder.transform.parent = parent;
        holder.transform.localPosition = localPosition;
        return holder.AddComponentGeneric<qirnQuadSprite>();
    }

    void OnDestroy()
    {
        if (ownedObject != null)
            Object.DestroyZeroDelay(ownedObject);
    }
}
