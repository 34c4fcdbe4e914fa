using System;
using System.Text;
using VortaEngine;

// Which point of a text block sits at the label's origin; rows counted from the top.
public enum qirnTextAnchor
{
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
}

// The settings of a text label.
[Serializable]
public class qirnLabelMeshData
{
    public qirnBitmapFont font;
    public string text = "";
    // 1 once the label's older inline fields have been moved here.
    public int dataVersion;
    public Color color = Color.white;
    public Color color2 = Color.white;
    public bool useColor2;
    public int gradientIndex;
    public qirnTextAnchor anchor = qirnTextAnchor.LowerLeft;
    public int sortingOrder;
    public Vector3 scale = Vector3.one;
    public bool useKerning;
    // The number of quads in the mesh, whatever the text's length.
    public int maxCharacters = 16;
    public bool styleCodes;
    public bool wrapEnabled;
    // In font texels; 0 switches wrapping off.
    public int wrapWidth;
    public float letterSpacing;
    public float lineGap;
}

// A string shown as a mesh of textured quads from a bitmap font. Setters only mark what changed
// (1 geometry, 2 colours, 4 capacity); the first change of a frame queues the label with the
// commit queue, which rebuilds it once, before any screen camera renders.
public class qirnLabelMesh : MonoBehaviour, qirnIAtlasClient
{
    internal const int kGeometry = 1, kColors = 2, kCapacity = 4;

    public qirnLabelMeshData data = new qirnLabelMeshData();
    // The settings as older data stored them on the label itself; read once, by MigrateData.
    public qirnBitmapFont _font;
    public string _text = "";
    public Color _color = Color.white;
    public Color _color2 = Color.white;
    public bool _useColor2;
    public int _gradientIndex;
    public qirnTextAnchor _anchor = qirnTextAnchor.LowerLeft;
    public Vector3 _scale = Vector3.one;
    public bool _useKerning;
    public int _maxCharacters = 16;
    public bool _styleCodes;
    public bool _wrapEnabled;
    public int _wrapWidth;
    public float _letterSpacing;
    public float _lineGap;

    [NonSerialized] public qirnBitmapFont fontInstance;
    [NonSerialized] public string wrappedText = "";
    [NonSerialized] public Vector3[] vertices;
    [NonSerialized] public Vector2[] uvs;
    [NonSerialized] public Vector2[] uv2s;
    [NonSerialized] public Color32[] colors;
    // The builder's colours before the tint; the same array as colors for channel-packed fonts.
    [NonSerialized] public Color32[] baseColors;
    [NonSerialized] public Mesh mesh;
    [NonSerialized] public MeshFilter meshFilter;
    [NonSerialized] public Renderer cachedRenderer;
    [NonSerialized] public int dirtyFlags = kCapacity;
    [NonSerialized] internal int[] indices;

    // Counts full builds and incremental rebuilds, for the tests' eyes only.
    internal static int fullBuilds, commits;

    public void MigrateData()
    {
        if (data == null)
            data = new qirnLabelMeshData();
        if (data.dataVersion != 1)
        {
            data.font = _font;
            data.text = _text;
            data.color = _color;
            data.color2 = _color2;
            data.useColor2 = _useColor2;
            data.gradientIndex = _gradientIndex;
            data.anchor = _anchor;
            data.scale = _scale;
            data.useKerning = _useKerning;
            data.maxCharacters = _maxCharacters;
            data.styleCodes = _styleCodes;
            data.wrapEnabled = _wrapEnabled;
            data.wrapWidth = _wrapWidth;
            data.letterSpacing = _letterSpacing;
            data.lineGap = _lineGap;
        }
        data.dataVersion = 1;
    }

    qirnLabelMeshData Data
    {
        get
        {
            MigrateData();
            return data;
        }
    }

    Renderer CachedRenderer
    {
        get
        {
            if (cachedRenderer == null)
                cachedRenderer = renderer as Renderer;
            return cachedRenderer;
        }
    }

    public qirnBitmapFont font
    {
        get { return Data.font; }
        set
        {
            Data.font = value;
            fontInstance = value != null ? value.ActiveFont : null;
            SetDirty(kGeometry);
            RefreshMaterial();
        }
    }

    public string text
    {
        get { return Data.text; }
        set
        {
            Data.text = value ?? "";
            SetDirty(kGeometry);
        }
    }

    public Color color
    {
        get { return Data.color; }
        set
        {
            Data.color = value;
            SetDirty(kColors);
        }
    }

    public Color color2
    {
        get { return Data.color2; }
        set
        {
            Data.color2 = value;
            SetDirty(kColors);
        }
    }

    public bool useColor2
    {
        get { return Data.useColor2; }
        set
        {
            Data.useColor2 = value;
            SetDirty(kColors);
        }
    }

    // Stored modulo the font's gradient rows.
    public int gradientIndex
    {
        get { return Data.gradientIndex; }
        set
        {
            qirnBitmapFont rows = fontInstance != null ? fontInstance : Data.font;
            Data.gradientIndex = rows != null ? value % rows.GradientRows : value;
            SetDirty(kGeometry);
        }
    }

    public qirnTextAnchor anchor
    {
        get { return Data.anchor; }
        set
        {
            Data.anchor = value;
            SetDirty(kGeometry);
        }
    }

    public Vector3 scale
    {
        get { return Data.scale; }
        set
        {
            Data.scale = value;
            SetDirty(kGeometry);
        }
    }

    public bool useKerning
    {
        get { return Data.useKerning; }
        set
        {
            Data.useKerning = value;
            SetDirty(kGeometry);
        }
    }

    // A negative capacity counts as none; one beyond 16-bit indices is cut to the largest that fits.
    public int maxCharacters
    {
        get { return Data.maxCharacters; }
        set
        {
            Data.maxCharacters = CheckedCapacity(value);
            SetDirty(kCapacity);
        }
    }

    public bool styleCodes
    {
        get { return Data.styleCodes; }
        set
        {
            Data.styleCodes = value;
            SetDirty(kGeometry);
        }
    }

    public bool wrapEnabled
    {
        get { return Data.wrapEnabled; }
        set
        {
            if (Data.wrapEnabled == value)
                return;
            data.wrapEnabled = value;
            SetDirty(kGeometry);
        }
    }

    public int wrapWidth
    {
        get { return Data.wrapWidth; }
        set
        {
            if (Data.wrapWidth == value)
                return;
            data.wrapWidth = value;
            SetDirty(kGeometry);
        }
    }

    public float letterSpacing
    {
        get { return Data.letterSpacing; }
        set
        {
            if (Data.letterSpacing == value)
                return;
            data.letterSpacing = value;
            SetDirty(kGeometry);
        }
    }

    public float lineGap
    {
        get { return Data.lineGap; }
        set
        {
            if (Data.lineGap == value)
                return;
            data.lineGap = value;
            SetDirty(kGeometry);
        }
    }

    public int sortingOrder
    {
        get { return CachedRenderer.sortingOrder; }
        set
        {
            if (CachedRenderer.sortingOrder == value)
                return;
            if (data == null)
                data = new qirnLabelMeshData();
            data.sortingOrder = value;
            CachedRenderer.sortingOrder = value;
        }
    }

    public string WrappedText
    {
        get { return wrappedText; }
    }

    public bool InlineGradient
    {
        get { return Data.styleCodes && fontInstance != null && fontInstance.useGradientTexture; }
    }

    int CheckedCapacity(int value)
    {
        int capacity = qirnTextGeometry.Capacity(value);
        if (capacity != value)
            Debug.LogWarningMessage("The label " + name + " cannot hold " + value + " characters; it holds " + capacity);
        return capacity;
    }

    public void SetDirty(int flags)
    {
        bool wasClean = dirtyFlags == 0;
        dirtyFlags |= flags;
        if (wasClean)
            qirnLabelCommitQueue.QueueLabel(this);
    }

    // The length of the style code whose letter follows a caret (0: not a colour code).
    public static int StyleCodeLength(char code)
    {
        switch (code)
        {
            case 'c':
                return 5;
            case 'C':
            case 'g':
                return 9;
            case 'G':
                return 17;
            default:
                return 0;
        }
    }

    qirnTextGeometryParams Params(string source)
    {
        return qirnTextGeometry.SetParams(Data, fontInstance, source);
    }

    int DrawnCode(char c)
    {
        return fontInstance != null ? qirnTextGeometry.DrawnCode(fontInstance, c) : c;
    }

    public void WrapText()
    {
        wrappedText = WrapText(Data.text);
    }

    public string WrapText(string source)
    {
        qirnLabelMeshData d = Data;
        source = source ?? "";
        if (fontInstance == null || !d.wrapEnabled || d.wrapWidth == 0 ||
            (fontInstance.texelSize.x == 0 && fontInstance.texelSize.y == 0))
            return source;
        float limit = fontInstance.texelSize.x * d.wrapWidth, sx = d.scale.x;
        StringBuilder result = new StringBuilder(source.Length + 8);
        float penX = 0, breakX = 0;
        int breakLength = -1, breakIndex = -1, skipIndex = -1;
        for (int i = 0; i < source.Length; ++i)
        {
            if (i == skipIndex)
                continue;
            char raw = source[i];
            qirnFontChar glyph;
            int code = fontInstance.LookUp(raw, out glyph) ? raw : 0;
            if (glyph == null)
                glyph = qirnTextGeometry.Glyph(fontInstance, 0);
            float advance = (glyph.penAdvance + d.letterSpacing) * sx;
            if (code == '\n')
            {
                penX = 0;
                breakX = 0;
                breakLength = result.Length;
                breakIndex = i;
                result.Append(raw);
                continue;
            }
            if (code == ' ')
            {
                penX += advance;
                breakX = penX;
                breakLength = result.Length;
                breakIndex = i;
                result.Append(raw);
                continue;
            }
            if (d.styleCodes && raw == '^' && i + 1 < source.Length)
            {
                char next = source[i + 1];
                if (next == '^')
                {
                    result.Append(raw);
                    skipIndex = i + 1;
                }
                else
                {
                    // The caret and the code's characters, taking no width.
                    int end = Math.Min(source.Length, i + 1 + StyleCodeLength(next));
                    result.Append(source, i, end - i);
                    i = end - 1;
                    continue;
                }
            }
            if (penX + glyph.quadEnd.x * sx <= limit)
            {
                penX += advance;
                result.Append(raw);
            }
            else if (breakX > 0)
            {
                result.Length = breakLength + 1;
                result.Append('\n');
                penX = 0;
                breakX = 0;
                i = breakIndex;
                skipIndex = -1;
            }
            else
            {
                result.Append('\n');
                penX = advance;
                result.Append(raw);
            }
        }
        return result.ToString();
    }

    public int VisibleCharacterCount
    {
        get
        {
            if ((dirtyFlags & (kGeometry | kCapacity)) != 0)
                WrapText();
            qirnLabelMeshData d = Data;
            string shown = wrappedText ?? "";
            int count = 0;
            for (int i = 0; i < shown.Length; ++i)
            {
                char c = shown[i];
                if (DrawnCode(c) == '\n')
                    continue;
                if (d.styleCodes && c == '^' && i + 1 < shown.Length)
                {
                    char next = shown[i + 1];
                    if (next != '^')
                    {
                        i += StyleCodeLength(next);
                        continue;
                    }
                    ++i;
                }
                ++count;
            }
            return Math.Min(count, qirnTextGeometry.Capacity(d.maxCharacters));
        }
    }

    public Vector2 MeasureString(string source)
    {
        if (fontInstance == null)
            return Vector2.zero;
        return qirnTextGeometry.Measure(source, Params(source));
    }

    public Bounds EstimateBoundsForString(string source)
    {
        if (fontInstance == null)
            return new Bounds(Vector3.zero, Vector3.zero);
        string wrapped = WrapText(source);
        qirnTextGeometryParams p = Params(wrapped);
        Vector2 size = qirnTextGeometry.Measure(wrapped, p);
        float step = (fontInstance.lineHeight + p.data.lineGap) * p.data.scale.y;
        Vector3 centre = new Vector3(qirnTextGeometry.GetLineOffsetX(size.x, p) + size.x * 0.5f,
                                     qirnTextGeometry.GetTextOffsetY(size.y, p) + size.y * 0.5f + step, 0);
        return new Bounds(centre, new Vector3(size.x, -size.y, 0));
    }

    public void Init(bool force)
    {
        if (force)
            dirtyFlags |= kCapacity;
        Init();
    }

    // The full build: arrays for the capacity, geometry, tinted colours, indices and the mesh.
    public void Init()
    {
        if (fontInstance == null)
            return;
        if ((dirtyFlags & kCapacity) == 0 && mesh != null)
            return;
        qirnLabelMeshData d = Data;
        d.maxCharacters = CheckedCapacity(d.maxCharacters);
        fontInstance.BuildGlyphMap();
        WrapText();
        qirnTextGeometryParams p = Params(wrappedText);
        int vertexCount, indexCount;
        qirnTextGeometry.GetCounts(p, out vertexCount, out indexCount);
        vertices = new Vector3[vertexCount];
        uvs = new Vector2[vertexCount];
        uv2s = fontInstance.useGradientTexture ? new Vector2[vertexCount] : null;
        baseColors = new Color32[vertexCount];
        colors = fontInstance.channelPacked ? baseColors : new Color32[vertexCount];
        indices = new int[indexCount];
        qirnTextGeometry.SetGeometry(vertices, uvs, uv2s, baseColors, 0, p);
        if (!fontInstance.channelPacked)
            Tint();
        qirnTextGeometry.SetIndices(indices, 0, 0, p);
        if (mesh == null)
        {
            meshFilter = MeshFilterOf();
            mesh = qirnBaseSprite.NewSpriteMesh();
            if (meshFilter != null)
                meshFilter.mesh = mesh;
        }
        else
        {
            SpriteMeshWrites.Clear(mesh);
        }
        SpriteMeshWrites.Vertices(mesh, vertices);
        SpriteMeshWrites.Uvs(mesh, uvs);
        if (uv2s != null)
            SpriteMeshWrites.Uv2s(mesh, uv2s);
        SpriteMeshWrites.Triangles(mesh, indices);
        SpriteMeshWrites.Colors(mesh, colors);
        SpriteMeshWrites.RecalculateLayerBounds(mesh, d.sortingOrder);
        dirtyFlags = 0;
        ++fullBuilds;
    }

    MeshFilter MeshFilterOf()
    {
        MeshFilter filter = GetComponent(typeof(MeshFilter)) as MeshFilter;
        if (filter == null)
            filter = gameObject.AddComponentGeneric<MeshFilter>();
        if (CachedRenderer == null)
        {
            cachedRenderer = gameObject.AddComponent("MeshRenderer") as Renderer;
            cachedRenderer.sortingOrder = data.sortingOrder;
            RefreshMaterial();
        }
        return filter;
    }

    // colors := baseColors x the tint (vertices 0-1 of each quad color, 2-3 color2 when used).
    void Tint()
    {
        qirnLabelMeshData d = Data;
        Color32 first = d.color, second = d.useColor2 ? d.color2 : d.color;
        bool premultiply = fontInstance.premultipliedAlpha;
        for (int v = 0; v < colors.Length; ++v)
        {
            Color32 tint = (v & 3) < 2 ? first : second, b = baseColors[v];
            int r = b.r * tint.r / 255, g = b.g * tint.g / 255, bl = b.b * tint.b / 255, a = b.a * tint.a / 255;
            if (premultiply)
            {
                r = r * a / 255;
                g = g * a / 255;
                bl = bl * a / 255;
            }
            colors[v] = new Color32((byte)r, (byte)g, (byte)bl, (byte)a);
        }
    }

    public static void Commit()
    {
        qirnLabelCommitQueue.FlushAll();
    }

    // The queue's rebuild: the smallest update that shows what changed since the last one.
    public void DoCommit()
    {
        qirnLabelMeshData d = Data;
        if (fontInstance == null)
        {
            if (d.font != null)
                fontInstance = d.font.ActiveFont;
            if (fontInstance == null)
                return;
        }
        fontInstance.BuildGlyphMap();
        if ((dirtyFlags & kCapacity) != 0 || mesh == null)
        {
            dirtyFlags |= kCapacity;
            Init();
            return;
        }
        ++commits;
        if ((dirtyFlags & kGeometry) != 0)
        {
            WrapText();
            qirnTextGeometryParams p = Params(wrappedText);
            // A font of another kind than the arrays were made for.
            if (fontInstance.useGradientTexture && (uv2s == null || uv2s.Length != vertices.Length))
                uv2s = new Vector2[vertices.Length];
            if (fontInstance.channelPacked)
                colors = baseColors;
            else if (colors == baseColors)
            {
                colors = new Color32[baseColors.Length];
                dirtyFlags |= kColors;
            }
            qirnTextGeometry.SetGeometry(vertices, uvs, fontInstance.useGradientTexture ? uv2s : null, baseColors, 0, p);
            SpriteMeshWrites.Vertices(mesh, vertices);
            SpriteMeshWrites.Uvs(mesh, uvs);
            if (fontInstance.useGradientTexture)
                SpriteMeshWrites.Uv2s(mesh, uv2s);
            if (fontInstance.channelPacked)
                SpriteMeshWrites.Colors(mesh, colors);
            if (d.styleCodes)
                dirtyFlags |= kColors;
            SpriteMeshWrites.RecalculateLayerBounds(mesh, d.sortingOrder);
        }
        if ((dirtyFlags & kColors) != 0 && !fontInstance.channelPacked)
        {
            Tint();
            SpriteMeshWrites.Colors(mesh, colors);
        }
        dirtyFlags = 0;
    }

    // One font texel to one screen pixel of the camera that renders the label (signs kept).
    public void ScaleToPixels()
    {
        float s = 1.0f;
        qirnBitmapFont f = fontInstance != null ? fontInstance : Data.font;
        float ortho = f != null ? f.orthoSizeReciprocal : 1.0f, halfHeight = f != null ? f.targetHalfHeight : 1.0f;
        qirnScreenCamera screenCamera = qirnScreenCamera.FindCameraForLayer(gameObject.layer);
        if (screenCamera != null)
        {
            if (f == null || f.version < 1)
                Debug.LogErrorMessage("The font of the label " + name + " must be baked again for pixel-perfect scaling");
            float dz = transform.position.z - screenCamera.transform.position.z;
            s = screenCamera.PixelSizeAtDistance(dz) * ortho * halfHeight;
        }
        else if (Camera.main != null)
        {
            Camera main = Camera.main;
            s = main.orthographic ? main.orthographicSize
                                  : Mathf.Abs(qirnPixelPerfectCamera.CameraHalfHeightAtDistance(
                                        main.fieldOfView, transform.position.z - main.transform.position.z));
            s *= ortho;
        }
        Vector3 old = Data.scale;
        scale = new Vector3(Mathf.Sign(old.x) * s, Mathf.Sign(old.y) * s, Mathf.Sign(old.z) * s);
    }

    public void RefreshMaterial()
    {
        if (fontInstance == null || fontInstance.materialInstance == null || CachedRenderer == null)
            return;
        if (CachedRenderer.sharedMaterial != fontInstance.materialInstance)
            CachedRenderer.sharedMaterial = fontInstance.materialInstance;
    }

    public bool UsesAtlas(qirnSpriteAtlas atlas)
    {
        qirnBitmapFont f = Data.font;
        if (f != null && f.atlas != null)
            return f.atlas == atlas;
        return true;
    }

    public void RebuildNow()
    {
        if (Data.font != null)
        {
            fontInstance = data.font.ActiveFont;
            RefreshMaterial();
        }
        Init(true);
    }

    void Awake()
    {
        MigrateData();
        fontInstance = data.font != null ? data.font.ActiveFont : null;
        dirtyFlags = kCapacity;
        if (data.font != null)
        {
            Init();
            RefreshMaterial();
        }
        dirtyFlags = 0;
    }

    void OnDestroy()
    {
        if (mesh != null)
            DestroyImmediate(mesh, true);
        mesh = null;
        MeshFilter filter = meshFilter != null ? meshFilter : GetComponent(typeof(MeshFilter)) as MeshFilter;
        if (filter != null)
            filter.mesh = null;
    }
}
