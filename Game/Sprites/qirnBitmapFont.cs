using System;
using System.Collections.Generic;
using VortaEngine;

// One glyph of a bitmap font; positions in font units relative to the pen on the line (x to the
// right, y up), texture coordinates at the two corners.
[Serializable]
public class qirnFontChar
{
    public Vector3 quadStart;
    public Vector3 quadEnd;
    public Vector3 texStart;
    public Vector3 texEnd;
    // Stored rotated in the texture: the UVs of vertices 0 and 3 swap corners.
    public bool texRotated;
    public float penAdvance;
    // 0-3: the channel holding the glyph in a channel-packed texture.
    public int colorChannel;
    // Gradient-texture coordinates of the quad's four vertices.
    public Vector2[] gradientTexCoords;
}

// Font units added to the pen between two characters.
[Serializable]
public class qirnFontKerning
{
    public int first;
    public int second;
    public float amount;
}

// A pre-baked bitmap font: glyphs by character code (in an array, or in a map stored as two
// parallel lists), line metrics, kerning pairs and the material that carries the glyph texture.
// Labels draw with its active variant, the font for the current platform, whose material is set
// up on first use.
public class qirnBitmapFont : MonoBehaviour
{
    public qirnFontChar[] glyphs;
    public bool lookupByMap;
    public List<int> dictionaryKeys;
    public List<qirnFontChar> dictionaryValues;
    public qirnFontKerning[] kerningPairs;
    public float lineHeight;
    public int version;
    // One texel in font units; (0, 0) switches word wrapping off.
    public Vector2 texelSize;
    public float orthoSizeReciprocal = 1.0f;
    public float targetHalfHeight = 1.0f;
    public Material material;
    public qirnSpriteAtlas atlas;
    public bool cloneMaterialsOnLoad;
    public bool channelPacked;
    public bool premultipliedAlpha;
    public bool useGradientTexture;
    public int gradientCount = 1;
    public bool hasPlatformVariants;
    public string[] platformNames;
    // Resource paths of the variants, parallel to platformNames; entry 0 is the fallback.
    public string[] platformVariantIds;
    [NonSerialized] public Dictionary<int, qirnFontChar> glyphMap;
    [NonSerialized] public qirnBitmapFont activeVariant;
    [NonSerialized] public Material materialInstance;

    string Describe()
    {
        return "bitmap font \"" + name + "\"";
    }

    public qirnBitmapFont ActiveFont
    {
        get
        {
            if (activeVariant != null && activeVariant.materialInstance != null)
                return activeVariant;
            activeVariant = hasPlatformVariants ? LoadVariant() : this;
            if (activeVariant == null)
                return null;
            activeVariant.SetUpMaterial();
            return activeVariant;
        }
    }

    qirnBitmapFont LoadVariant()
    {
        int count = platformVariantIds != null ? platformVariantIds.Length : 0;
        if (count == 0)
        {
            Debug.LogErrorMessage(Describe() + " has platform variants but no variant identifiers");
            return null;
        }
        string id = platformVariantIds[0];
        if (platformNames != null)
            for (int i = 0; i < platformNames.Length; ++i)
                if (string.Equals(platformNames[i], qirnToolkitSettings.ActivePlatformName, StringComparison.Ordinal))
                {
                    if (i < count && !string.IsNullOrEmpty(platformVariantIds[i]))
                        id = platformVariantIds[i];
                    break;
                }
        qirnBitmapFont variant = string.IsNullOrEmpty(id) ? null
                                                           : Resources.Load(id, typeof(qirnBitmapFont)) as qirnBitmapFont;
        if (variant == null)
            Debug.LogErrorMessage(Describe() + ": the platform variant \"" + id + "\" could not be loaded");
        return variant;
    }

    void SetUpMaterial()
    {
        if (!cloneMaterialsOnLoad)
        {
            materialInstance = material;
            return;
        }
        if (atlas != null)
        {
            qirnSpriteAtlas variant = atlas.ActiveVariant;
            materialInstance = null;
            for (int i = 0; i < variant.materials.Length; ++i)
                if (variant.materials[i] == material)
                {
                    if (i < variant.platformMaterials.Length)
                        materialInstance = variant.platformMaterials[i];
                    break;
                }
            if (materialInstance == null)
                Debug.LogErrorMessage(Describe() + ": its material is not one of the materials of its atlas");
            return;
        }
        Material clone = material != null ? Instantiate(material) as Material : null;
        if (clone != null)
            clone.hideFlags = (HideFlags)4;
        materialInstance = clone;
    }

    // Builds the code-to-glyph map from the two serialized lists, once. A code listed twice keeps
    // its first glyph; lists of different lengths are read up to the shorter one.
    public void BuildGlyphMap()
    {
        if (!lookupByMap || glyphMap != null)
            return;
        int keyCount = dictionaryKeys != null ? dictionaryKeys.Count : 0;
        int valueCount = dictionaryValues != null ? dictionaryValues.Count : 0;
        if (keyCount != valueCount)
            Debug.LogErrorMessage(Describe() + ": " + keyCount + " character codes for " + valueCount +
                                  " glyphs; the codes without a glyph are left out");
        int count = Math.Min(keyCount, valueCount);
        glyphMap = new Dictionary<int, qirnFontChar>(count);
        for (int i = 0; i < count; ++i)
        {
            int code = dictionaryKeys[i];
            if (glyphMap.ContainsKey(code))
            {
                Debug.LogWarningMessage(Describe() + ": character code " + code + " is listed twice; its first glyph is kept");
                continue;
            }
            glyphMap.Add(code, dictionaryValues[i]);
        }
    }

    public void StoreGlyphMap(Dictionary<int, qirnFontChar> map)
    {
        dictionaryKeys = new List<int>(map.Count);
        dictionaryValues = new List<qirnFontChar>(map.Count);
        foreach (KeyValuePair<int, qirnFontChar> entry in map)
        {
            dictionaryKeys.Add(entry.Key);
            dictionaryValues.Add(entry.Value);
        }
    }

    public void DropVariantData()
    {
        if (hasPlatformVariants && activeVariant != null)
            activeVariant = null;
        materialInstance = null;
    }

    void OnDestroy()
    {
        if (cloneMaterialsOnLoad && atlas == null && materialInstance != null)
            DestroyImmediate(materialInstance, false);
    }

    // The glyph that draws a character code (a code the font lacks draws glyph 0, null when
    // there is none either); true when the font holds a glyph of its own for the code.
    internal bool LookUp(int code, out qirnFontChar glyph)
    {
        if (!lookupByMap)
        {
            if (glyphs != null && code >= 0 && code < glyphs.Length)
            {
                glyph = glyphs[code];
                return true;
            }
            glyph = glyphs != null && glyphs.Length > 0 ? glyphs[0] : null;
            return false;
        }
        if (glyphMap == null)
            BuildGlyphMap();
        if (glyphMap.TryGetValue(code, out glyph))
            return true;
        glyphMap.TryGetValue(0, out glyph);
        return false;
    }

    // The glyph that draws a character code: a code the font lacks draws glyph 0.
    internal qirnFontChar GlyphFor(int code)
    {
        if (lookupByMap)
        {
            if (glyphMap == null)
                BuildGlyphMap();
            qirnFontChar glyph;
            if (glyphMap.TryGetValue(code, out glyph) || glyphMap.TryGetValue(0, out glyph))
                return glyph;
            return null;
        }
        if (glyphs == null || glyphs.Length == 0)
            return null;
        return code >= 0 && code < glyphs.Length ? glyphs[code] : glyphs[0];
    }

    // Whether the font holds a glyph of its own for the code (else it draws glyph 0).
    internal bool HasGlyph(int code)
    {
        if (lookupByMap)
        {
            if (glyphMap == null)
                BuildGlyphMap();
            return glyphMap.ContainsKey(code);
        }
        return glyphs != null && code >= 0 && code < glyphs.Length;
    }

    // The number of gradient rows; data below 1 counts as one row.
    internal int GradientRows
    {
        get { return gradientCount < 1 ? 1 : gradientCount; }
    }
}
