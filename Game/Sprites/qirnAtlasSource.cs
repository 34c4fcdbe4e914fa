using System;
using System.Collections.Generic;
using System.Reflection;
using VortaEngine;

// The source data the atlas-building tools make atlases from, carried so that scenes and assets
// can store it: source sprites and textures with their build settings and the atlas-wide
// settings. The program only creates these records with their defaults, copies, compares and
// upgrades them; what most settings mean is the tools' business.

// An outline drawn for a source sprite's collider: closed for polygons, open for edges.
[Serializable]
public class qirnSourceColliderPath
{
    public Vector2[] points;
    public bool closed = true;

    public bool IsValid
    {
        get
        {
            int count = points != null ? points.Length : 0;
            return count >= (closed ? 3 : 2);
        }
    }

    public void CopyFrom(qirnSourceColliderPath path)
    {
        closed = path.closed;
        points = path.points != null ? (Vector2[])path.points.Clone() : null;
    }

    public bool CompareTo(qirnSourceColliderPath path)
    {
        if (closed != path.closed)
            return false;
        int count = points != null ? points.Length : 0;
        if (count != (path.points != null ? path.points.Length : 0))
            return false;
        for (int i = 0; i < count; ++i)
            if (points[i] != path.points[i])
                return false;
        return true;
    }
}

// One source sprite and how the tools cut, place and collide it.
[Serializable]
public class qirnSpriteSource
{
    public string name = "";
    public Texture texture;
    // The tools' scratch while building; neither copied nor compared.
    public int buildSlot;
    public Texture colliderTexture;
    public qirnSourceColliderPath[] polygonPaths = new qirnSourceColliderPath[0];
    public qirnSourceColliderPath[] edgePaths;
    public List<qirnAttachPoint> attachPoints = new List<qirnAttachPoint>();
    public bool extractRegion;
    public bool additive;
    public Vector3 scale = Vector3.one;
    public int anchorMode;
    public int anchor = 4;
    public float anchorX;
    public float anchorY;
    public bool anchorInPixels;
    public bool keepBorder;
    public bool diced;
    public int diceWidth = 64;
    public int diceHeight = 64;
    public int regionX;
    public int regionY;
    public int regionWidth;
    public int regionHeight;
    public bool sliced;
    public bool sliceBorderOnly;
    public int colliderKind;
    public int colliderDepthMode;
    public int colliderColor;
    public bool colliderConvex;
    public float sliceLeft;
    public float sliceRight;
    public float sliceTop;
    public float sliceBottom;
    public float colliderDepth;
    public int colliderDetail;
    public Vector2 boxMin;
    public Vector2 boxMax;
    public int padAmount = 1;
    public bool smoothSpheres;
    public bool fromSheet;
    public int sheetIndex;

    static readonly string[] kUncopied = { "buildSlot" };

    public void CopyFrom(qirnSpriteSource source)
    {
        SourceRecordFields.Copy(this, source, kUncopied);
        polygonPaths = CopyPaths(source.polygonPaths);
        edgePaths = CopyPaths(source.edgePaths);
        attachPoints = new List<qirnAttachPoint>(source.attachPoints != null ? source.attachPoints.Count : 0);
        if (source.attachPoints != null)
            foreach (qirnAttachPoint point in source.attachPoints)
            {
                qirnAttachPoint copy = new qirnAttachPoint();
                copy.CopyFrom(point);
                attachPoints.Add(copy);
            }
    }

    // A null array copies as an empty one.
    static qirnSourceColliderPath[] CopyPaths(qirnSourceColliderPath[] paths)
    {
        if (paths == null)
            return new qirnSourceColliderPath[0];
        var copies = new qirnSourceColliderPath[paths.Length];
        for (int i = 0; i < paths.Length; ++i)
        {
            copies[i] = new qirnSourceColliderPath();
            if (paths[i] != null)
                copies[i].CopyFrom(paths[i]);
        }
        return copies;
    }

    public void Clear()
    {
        CopyFrom(new qirnSpriteSource());
    }

    public bool CompareTo(qirnSpriteSource source)
    {
        if (!SourceRecordFields.Equal(this, source, kUncopied))
            return false;
        if (!PathsEqual(polygonPaths, source.polygonPaths) || !PathsEqual(edgePaths, source.edgePaths))
            return false;
        int count = attachPoints != null ? attachPoints.Count : 0;
        if (count != (source.attachPoints != null ? source.attachPoints.Count : 0))
            return false;
        for (int i = 0; i < count; ++i)
            if (!attachPoints[i].CompareTo(source.attachPoints[i]))
                return false;
        return true;
    }

    static bool PathsEqual(qirnSourceColliderPath[] a, qirnSourceColliderPath[] b)
    {
        int count = a != null ? a.Length : 0;
        if (count != (b != null ? b.Length : 0))
            return false;
        for (int i = 0; i < count; ++i)
            if (!a[i].CompareTo(b[i]))
                return false;
        return true;
    }
}

// Atlas-wide settings of one kind of output.
[Serializable]
public class qirnSourceSettings
{
    public int format;
    public Vector3 scale = Vector3.one;
    public int anchor = 4;
    public int padding;
    public float threshold;
}

// A source texture and its import settings.
[Serializable]
public class qirnSourceTexture
{
    public Texture texture;
    public int columns;
    public int rows;
    public int cellWidth;
    public int anchor = 4;
    public int padding;
    public Vector3 scale = Vector3.one;
    // Whether the tools' view of it is folded open; neither copied nor compared.
    public bool expanded;
    public bool additive;
    public int colliderKind;
    public int regionX;
    public int regionY;
    public int regionWidth;
    public int regionHeight;
    public float anchorX;
    public float anchorY;
    public int trimMode;
    public int spacing;

    public const string kNoTexture = "(no texture)";
    static readonly string[] kUncopied = { "expanded" };

    public void CopyFrom(qirnSourceTexture source)
    {
        SourceRecordFields.Copy(this, source, kUncopied);
    }

    public bool CompareTo(qirnSourceTexture source)
    {
        return SourceRecordFields.Equal(this, source, kUncopied);
    }

    public string Name
    {
        get { return texture != null ? texture.name : kNoTexture; }
    }
}

// A font or other asset set built into the atlas: its data, texture, material and target.
[Serializable]
public class qirnSourceAssetSet
{
    // The set's description data, of whatever asset class the tools read.
    public VortaEngine.Object data;
    public Texture texture;
    public Material material;
    public VortaEngine.Object target;
    public int charPadding;
    public bool enabled;
    public bool useGradient;
    public bool packedChannels;
    public int gradientCount;
    public int textureSize;
    public bool premultiplied;
    public int scale = 1;

    public const string kIncomplete = "(incomplete)";
    public const string kNoMaterialSuffix = " (no material)";

    public void CopyFrom(qirnSourceAssetSet source)
    {
        SourceRecordFields.Copy(this, source, null);
    }

    public bool IsValid
    {
        get { return enabled && data != null && texture != null && material != null && target != null; }
    }

    public string Name
    {
        get
        {
            if (data == null || texture == null)
                return kIncomplete;
            return data.name + (material == null ? kNoMaterialSuffix : "");
        }
    }
}

[Serializable]
public class qirnSourceNamedRef
{
    public string name = "";
    public VortaEngine.Object target;

    public bool IsValid
    {
        get { return !string.IsNullOrEmpty(name) && target != null; }
    }

    public void CopyFrom(qirnSourceNamedRef source)
    {
        name = source.name;
        target = source.target;
    }
}

[Serializable]
public class qirnSourceIndexedRef
{
    public string name = "";
    public VortaEngine.Object target;
    public int index = -1;

    public void CopyFrom(qirnSourceIndexedRef source)
    {
        name = source.name;
        target = source.target;
        index = source.index;
    }

    public bool Equals(qirnSourceIndexedRef other)
    {
        return name == other.name && target == other.target && index == other.index;
    }
}

// The source behaviour of one atlas.
public class qirnAtlasSource : MonoBehaviour
{
    public const int kCurrentDataVersion = 4;

    // Older data kept the textures here, one per sprite source.
    public Texture[] legacyTextures;
    public List<qirnSourceIndexedRef> platformEntries = new List<qirnSourceIndexedRef>();
    public qirnSpriteSource[] spriteSources;
    public TextAsset[] sheetSources = new TextAsset[0];
    public qirnAtlasSizing sizing = qirnAtlasSizing.Default;
    public List<qirnSourceNamedRef> linkedAssets = new List<qirnSourceNamedRef>();
    public string assetPath = "";
    public int maxTextureWidth = 2048;
    public int maxTextureHeight = 2048;
    public int maxPageSize = 2048;
    public bool allowPages = true;
    public bool legacyPixelPerfect;
    public int legacyTargetHeight = 640;
    public float legacyOrthoSize = 10.0f;
    public float globalScale = 1.0f;
    public float textureScale = 1.0f;
    public bool legacyFlag;
    // Written by the upgrade from version 0 (0 when legacyFlag was set).
    public int filterMode = 1;
    public int mipLevels = 1;
    public bool filterUpgraded;
    public int padding = 1;
    public float alphaThreshold = 0.1f;
    public int selectedSource = -1;
    public int pageCount = 1;
    public float pixelRatio = 1.0f;
    public int dataVersion;

    public Texture[] LegacyTextures
    {
        get { return legacyTextures; }
        set { legacyTextures = value; }
    }

    public bool HasSeveralEntries
    {
        get { return platformEntries != null && platformEntries.Count > 1; }
    }

    public void Upgrade()
    {
        if (dataVersion == kCurrentDataVersion)
            return;
        Debug.LogMessage("Upgrading the atlas source " + name + " from data version " + dataVersion);
        if (dataVersion == 0)
        {
            filterMode = legacyFlag ? 0 : 1;
            filterUpgraded = true;
        }
        if (dataVersion < 3 && legacyTextures != null && spriteSources != null &&
            legacyTextures.Length == spriteSources.Length)
        {
            for (int i = 0; i < spriteSources.Length; ++i)
                spriteSources[i].texture = legacyTextures[i];
            legacyTextures = null;
        }
        if (dataVersion < 4)
            sizing.SetFromLegacy(legacyPixelPerfect, legacyOrthoSize, legacyTargetHeight);
        dataVersion = kCurrentDataVersion;
    }
}

// Copies and compares the plain fields of a source record in one pass over its field list, so a
// field added to a record is copied and compared without a second list to keep. Engine objects
// compare by the engine's equality, math types by their own equality operators.
internal static class SourceRecordFields
{
    static bool Skipped(FieldInfo field, string[] skip)
    {
        return skip != null && Array.IndexOf(skip, field.Name) >= 0;
    }

    internal static void Copy(object target, object source, string[] skip)
    {
        foreach (FieldInfo field in target.GetType().GetFields(BindingFlags.Public | BindingFlags.Instance))
            if (!Skipped(field, skip))
                field.SetValue(target, field.GetValue(source));
    }

    // Array and list fields are the caller's to compare element by element.
    internal static bool Equal(object a, object b, string[] skip)
    {
        foreach (FieldInfo field in a.GetType().GetFields(BindingFlags.Public | BindingFlags.Instance))
        {
            if (Skipped(field, skip) || field.FieldType.IsArray || field.FieldType.IsGenericType)
                continue;
            object x = field.GetValue(a), y = field.GetValue(b);
            MethodInfo equality = OperatorOf(field.FieldType);
            bool same = equality != null ? (bool)equality.Invoke(null, new[] { x, y }) : object.Equals(x, y);
            if (!same)
                return false;
        }
        return true;
    }

    static MethodInfo OperatorOf(Type type)
    {
        for (Type t = type; t != null; t = t.BaseType)
        {
            MethodInfo equality = t.GetMethod("op_Equality", BindingFlags.Public | BindingFlags.Static, null,
                                              new[] { t, t }, null);
            if (equality != null)
                return equality;
        }
        return null;
    }
}
