using System;
using System.Collections.Generic;
using VortaEngine;

// The sprites of one atlas (the index of a definition is its sprite id), the materials and
// textures they draw with, and the settings for per-platform variants and for textures decoded
// at load time. Every lookup goes through the active variant: the atlas itself, or the variant
// for the current asset platform, loaded and set up on first use.
public class qirnSpriteAtlas : MonoBehaviour
{
    public qirnSpriteDef[] definitions;
    [NonSerialized] public Dictionary<string, int> nameLookup;
    // The one material of an atlas built at run time.
    public Material material;
    // A definition's materialId indexes this list and platformMaterials.
    public Material[] materials;
    // What sprites draw with: clones of materials, or the same objects.
    [NonSerialized] public Material[] platformMaterials;
    public Texture2D[] textureInstances = new Texture2D[0];
    public Texture[] textures;
    // Encoded images, one per material, decoded when cloneMaterialsOnLoad is set.
    public TextAsset[] imageAssets = new TextAsset[0];
    public string atlasName;
    // Parallel lists: the resource path of each platform's variant; entry 0 is the fallback.
    public string[] platformNames;
    public string[] platformVariantIds;
    [NonSerialized] public qirnSpriteAtlas activeVariant;
    public int dataVersion;
    [NonSerialized] public bool materialIdsReady;
    public bool cloneMaterialsOnLoad;
    public bool premultipliedAlpha;
    public int decodeFilterMode = 1;
    public bool decodeMipMaps;
    // Pixel-perfect factors the atlas was made for.
    public float orthoSizeReciprocal = 1.0f;
    public float targetHalfHeight = 1.0f;
    // Identifies one build of the atlas, for users that cache geometry.
    public int buildStamp;
    public bool hasPlatformVariants;
    // Built at run time: the atlas owns its materials.
    public bool builtAtRunTime;

    // Decoded textures are made at this size and then replaced by the image.
    const int kDecodeTextureSize = 4;
    const TextureFormat kDecodeTextureFormat = (TextureFormat)5;

    string Describe()
    {
        return "sprite atlas \"" + (string.IsNullOrEmpty(atlasName) ? name : atlasName) + "\"";
    }

    public qirnSpriteAtlas ActiveVariant
    {
        get
        {
            if (activeVariant == null)
                activeVariant = hasPlatformVariants ? LoadVariant() : this;
            activeVariant.InitMaterialsAndTextures();
            return activeVariant;
        }
    }

    // The variant for the current asset platform; one that cannot be loaded falls back to the
    // first entry, and then to this atlas, with an error each time.
    qirnSpriteAtlas LoadVariant()
    {
        int count = platformVariantIds != null ? platformVariantIds.Length : 0;
        int chosen = 0;
        if (platformNames != null)
            for (int i = 0; i < platformNames.Length && i < count; ++i)
                if (platformNames[i] == qirnToolkitSettings.ActivePlatformName)
                {
                    if (!string.IsNullOrEmpty(platformVariantIds[i]))
                        chosen = i;
                    break;
                }
        qirnSpriteAtlas variant = LoadVariantAt(chosen, count);
        if (variant == null && chosen != 0)
            variant = LoadVariantAt(0, count);
        if (variant != null)
            return variant;
        Debug.LogErrorMessage(Describe() + ": no platform variant could be loaded; using the atlas itself");
        return this;
    }

    qirnSpriteAtlas LoadVariantAt(int index, int count)
    {
        if (index >= count || platformVariantIds[index] == null)
        {
            Debug.LogErrorMessage(Describe() + ": platform variant " + index + " has no identifier");
            return null;
        }
        qirnSpriteAtlas variant = Resources.Load(platformVariantIds[index], typeof(qirnSpriteAtlas)) as qirnSpriteAtlas;
        if (variant == null)
            Debug.LogErrorMessage(Describe() + ": platform variant \"" + platformVariantIds[index] + "\" could not be loaded");
        return variant;
    }

    // Sets up the materials sprites draw with, once: clones with decoded textures when
    // cloneMaterialsOnLoad is set, else the atlas's own materials. Data that does not fit (too
    // few images, a material id outside the list) is reported and left without a material.
    void InitMaterialsAndTextures()
    {
        if (platformMaterials != null)
            return;
        if (definitions == null)
            definitions = new qirnSpriteDef[0];
        if (materials == null)
            materials = new Material[0];
        platformMaterials = new Material[materials.Length];
        if (cloneMaterialsOnLoad)
        {
            bool decode = imageAssets != null && imageAssets.Length > 0;
            if (decode && imageAssets.Length < materials.Length)
            {
                Debug.LogErrorMessage(Describe() + ": " + imageAssets.Length + " images for " + materials.Length +
                                      " materials; no image is decoded");
                decode = false;
            }
            if (decode)
                DecodeImageAssets();
            for (int i = 0; i < materials.Length; ++i)
            {
                if (materials[i] == null)
                    continue;
                Material clone = Instantiate(materials[i]) as Material;
                platformMaterials[i] = clone;
                if (decode && clone != null)
                    clone.mainTexture = textureInstances[i];
            }
            foreach (qirnSpriteDef definition in definitions)
                if (definition != null)
                    definition.materialInstance = PlatformMaterialOf(definition);
        }
        else
        {
            Array.Copy(materials, platformMaterials, materials.Length);
            foreach (qirnSpriteDef definition in definitions)
                if (definition != null)
                    definition.materialInstance = definition.material;
        }
    }

    void DecodeImageAssets()
    {
        textureInstances = new Texture2D[imageAssets.Length];
        for (int i = 0; i < imageAssets.Length; ++i)
        {
            Texture2D texture = new Texture2D(kDecodeTextureSize, kDecodeTextureSize, kDecodeTextureFormat, decodeMipMaps);
            if (imageAssets[i] == null || !texture.LoadImage(imageAssets[i].bytes))
                Debug.LogErrorMessage(Describe() + ": image " + i + " could not be decoded");
            texture.filterMode = (FilterMode)decodeFilterMode;
            textureInstances[i] = texture;
        }
    }

    Material PlatformMaterialOf(qirnSpriteDef definition)
    {
        if (definition.materialId >= 0 && definition.materialId < platformMaterials.Length)
            return platformMaterials[definition.materialId];
        Debug.LogErrorMessage(Describe() + ": sprite \"" + definition.name + "\" has material id " +
                              definition.materialId + " outside its " + platformMaterials.Length + " materials");
        return null;
    }

    public int Count
    {
        get { return ActiveVariant.definitions.Length; }
    }

    public int FindSpriteId(string name)
    {
        return FindSpriteId(name, 0);
    }

    // The id of the named sprite, or fallback when the atlas has no sprite of that name.
    public int FindSpriteId(string name, int fallback)
    {
        if (name == null)
            return fallback;
        qirnSpriteAtlas variant = ActiveVariant;
        if (variant.nameLookup == null)
            variant.BuildNameLookup();
        int id;
        return variant.nameLookup.TryGetValue(name, out id) ? id : fallback;
    }

    // A repeated name keeps its first id; a definition without a name is reported and skipped.
    void BuildNameLookup()
    {
        nameLookup = new Dictionary<string, int>(definitions.Length);
        for (int i = 0; i < definitions.Length; ++i)
        {
            if (definitions[i] == null || definitions[i].name == null)
            {
                Debug.LogErrorMessage(Describe() + ": sprite " + i + " has no name");
                continue;
            }
            if (!nameLookup.ContainsKey(definitions[i].name))
                nameLookup.Add(definitions[i].name, i);
        }
    }

    public qirnSpriteDef FindSpriteDef(string name)
    {
        int id = FindSpriteId(name, -1);
        return id == -1 ? null : ActiveVariant.definitions[id];
    }

    public bool HasSpriteId(int id)
    {
        qirnSpriteDef[] active = ActiveVariant.definitions;
        return id >= 0 && id < active.Length && active[id] != null && active[id].IsValid;
    }

    public qirnSpriteDef FirstUsableDef
    {
        get
        {
            int index = FirstUsableDefIndex;
            return index < 0 ? null : ActiveVariant.definitions[index];
        }
    }

    public int FirstUsableDefIndex
    {
        get
        {
            qirnSpriteDef[] active = ActiveVariant.definitions;
            for (int i = 0; i < active.Length; ++i)
                if (active[i] != null && active[i].IsValid)
                    return i;
            return -1;
        }
    }

    // Points every definition's materialId at its material's place in the list, or at the first
    // material when its own is not listed; a repeated material keeps its first place.
    public void RebuildMaterialIds()
    {
        qirnSpriteAtlas variant = ActiveVariant;
        if (variant.materialIdsReady)
            return;
        Dictionary<Material, int> places = new Dictionary<Material, int>();
        int first = -1;
        for (int i = 0; i < variant.materials.Length; ++i)
        {
            Material listed = variant.materials[i];
            if (listed == null)
                continue;
            if (first < 0)
                first = i;
            if (!places.ContainsKey(listed))
                places.Add(listed, i);
        }
        if (first < 0)
        {
            Debug.LogErrorMessage(Describe() + ": no materials to give the sprites material ids");
            return;
        }
        foreach (qirnSpriteDef definition in variant.definitions)
        {
            if (definition == null)
                continue;
            int id;
            definition.materialId = definition.material != null && places.TryGetValue(definition.material, out id) ? id : first;
        }
        variant.materialIdsReady = true;
    }

    // Back to the unresolved state: the next use resolves the platform and sets up the variant
    // again, decoding its images anew.
    public void DropVariantData()
    {
        if (activeVariant != null)
        {
            activeVariant.DestroyTextureInstances();
            activeVariant.platformMaterials = null;
        }
        DestroyTextureInstances();
        activeVariant = null;
        platformMaterials = null;
    }

    public void DestroyTextureInstances()
    {
        if (textureInstances != null)
            foreach (Texture2D texture in textureInstances)
                if (texture != null)
                    DestroyImmediateNoFlag(texture);
        textureInstances = new Texture2D[0];
    }

    public void UnloadTextures()
    {
        qirnSpriteAtlas variant = ActiveVariant;
        if (variant.textures != null)
            foreach (Texture texture in variant.textures)
                if (texture is Texture2D)
                    Resources.UnloadAsset(texture);
        variant.DestroyTextureInstances();
    }

    public bool BuiltAtRunTime
    {
        get { return builtAtRunTime; }
        set { builtAtRunTime = value; }
    }

    // The run-time atlas builder's two entry points.
    public static qirnSpriteAtlas BuildFromTexture(GameObject parent, Texture texture, qirnAtlasSizing sizing,
                                                   Vector2 textureSize, string[] names, Rect[] regions,
                                                   Rect[] trimRects, Vector2[] anchors, bool[] rotated)
    {
        return qirnAtlasBuilder.BuildFromTexture(parent, texture, sizing, textureSize, names, regions, trimRects, anchors,
                                                 rotated);
    }

    public static qirnSpriteAtlas BuildFromSheetDescription(qirnAtlasSizing sizing, string text, Texture texture)
    {
        return qirnAtlasBuilder.BuildFromSheetDescription(sizing, text, texture);
    }

    void OnDestroy()
    {
        if (builtAtRunTime)
        {
            if (materials != null)
                foreach (Material owned in materials)
                    if (owned != null)
                        DestroyImmediateNoFlag(owned);
        }
        else if (cloneMaterialsOnLoad)
        {
            if (platformMaterials != null)
                foreach (Material clone in platformMaterials)
                    if (clone != null)
                        DestroyImmediateNoFlag(clone);
            platformMaterials = new Material[0];
            DestroyTextureInstances();
        }
        DropVariantData();
    }
}
