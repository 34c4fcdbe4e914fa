// Stand-ins for the sprite toolkit's classes the game has not written yet (the bitmap font), with
// the fields the builder fills; the toolkit's own scripts take the same data by field name. The
// atlas and the clip library are the game's own (Game/Sprites).
#pragma warning disable 0649

using System;
using VortaEngine;

[Serializable]
public class qirnFontChar
{
    public Vector3 quadStart;
    public Vector3 quadEnd;
    public Vector3 texStart;
    public Vector3 texEnd;
    public bool texRotated;
    public float penAdvance;
    public int colorChannel;
    public Vector2[] gradientTexCoords;
}

[Serializable]
public class qirnFontKerning
{
    public int first;
    public int second;
    public float amount;
}

public class qirnBitmapFont : MonoBehaviour
{
    public qirnFontChar[] glyphs;
    public bool lookupByMap;
    public System.Collections.Generic.List<int> dictionaryKeys;
    public System.Collections.Generic.List<qirnFontChar> dictionaryValues;
    public qirnFontKerning[] kerningPairs;
    public float lineHeight;
    public int version;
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
    public string[] platformVariantIds;
}
