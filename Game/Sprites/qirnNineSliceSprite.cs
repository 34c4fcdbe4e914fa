using System;
using VortaEngine;

// One simple sprite stretched over a rectangle of any size (in texels of the sprite) without
// distorting its borders: the corners keep their size, the edges stretch one way and the centre
// both ways. The centre cell can be left out.
public class qirnNineSliceSprite : qirnBaseSprite
{
    const int kVertexCount = 16;

    [NonSerialized] public Mesh mesh;
    [NonSerialized] public Vector2[] builtUvs;
    // Vertex 4 * row + column, rows from the bottom, columns from the left.
    [NonSerialized] public Vector3[] builtPositions;
    [NonSerialized] public Color32[] builtColors;
    [NonSerialized] public Vector3[] builtNormals;
    [NonSerialized] public Vector4[] builtTangents;
    [NonSerialized] public int[] builtIndices;
    public Vector2 _dimensions = new Vector2(50, 50);
    public Anchor _anchor = Anchor.LowerLeft;
    public bool borderOnly;
    // Older data kept a scale and a bounds-derived anchor; converted once at the next build.
    public bool legacyMode;
    // Fractions of the sprite's height (top, bottom) and width (left, right).
    public float borderTop = 0.2f;
    public float borderBottom = 0.2f;
    public float borderLeft = 0.2f;
    public float borderRight = 0.2f;
    public bool createBoxCollider;
    [NonSerialized] public Vector3 boundsCenter;
    [NonSerialized] public Vector3 boundsExtents;

    public Vector2 dimensions
    {
        get { return _dimensions; }
        set
        {
            if (!(value != _dimensions))
                return;
            _dimensions = value;
            RefreshVertices();
            RefreshCollider();
        }
    }

    public Anchor anchor
    {
        get { return _anchor; }
        set
        {
            if (value == _anchor)
                return;
            _anchor = value;
            RefreshVertices();
            RefreshCollider();
        }
    }

    public bool BorderOnly
    {
        get { return borderOnly; }
        set
        {
            if (value == borderOnly)
                return;
            borderOnly = value;
            UpdateIndices();
        }
    }

    public void SetBorder(float left, float bottom, float right, float top)
    {
        if (left == borderLeft && bottom == borderBottom && right == borderRight && top == borderTop)
            return;
        borderLeft = left;
        borderBottom = bottom;
        borderRight = right;
        borderTop = top;
        RefreshVertices();
    }

    public bool CreateBoxCollider
    {
        get { return createBoxCollider; }
        set
        {
            if (value == createBoxCollider)
                return;
            createBoxCollider = value;
            RefreshCollider();
        }
    }

    public override int CountCurrentVertices()
    {
        return kVertexCount;
    }

    public void UpdateIndices()
    {
        if (mesh == null)
            return;
        SetIndices();
        SpriteMeshWrites.Triangles(mesh, builtIndices);
    }

    protected void SetIndices()
    {
        builtIndices = new int[borderOnly ? 48 : 54];
        qirnSpriteMeshBuilder.FillNineSliceIndices(builtIndices, 0, 0, LookUpCurrentDef(), borderOnly);
    }

    protected void SetGeometry(Vector3[] positions, Vector2[] uvs)
    {
        qirnSpriteDef d = LookUpCurrentDef();
        float zc, ze;
        SlicedSpriteSupport.ColliderDepth(boxCollider, out zc, out ze);
        qirnSpriteMeshBuilder.FillNineSlice(positions, uvs, 0, out boundsCenter, out boundsExtents, d, _scale, _dimensions,
                                            new Vector2(borderLeft, borderBottom), new Vector2(borderRight, borderTop),
                                            (int)_anchor, zc, ze);
        if (builtNormals.Length > 0 || builtTangents.Length > 0)
            qirnSpriteMeshBuilder.InterpolateNormals(positions, positions[0], positions[kVertexCount - 1], d.normals,
                                                     d.tangents, builtNormals, builtTangents);
        SlicedSpriteSupport.CollapseUnsliceable(d, positions);
    }

    protected new void SetColors(Color32[] colors)
    {
        qirnSpriteMeshBuilder.FillColors(colors, 0, kVertexCount, _color, activeAtlas.premultipliedAlpha);
    }

    void Awake()
    {
        mesh = StartUpWithMesh();
        if (boxCollider == null)
            boxCollider = GetComponent(typeof(BoxCollider)) as BoxCollider;
        if (boxCollider2D == null)
            boxCollider2D = GetComponent(typeof(BoxCollider2D)) as BoxCollider2D;
        BuildFromStoredId();
    }

    void OnDestroy()
    {
        if (mesh != null)
            DestroyZeroDelay(mesh);
    }

    public override void Build()
    {
        if (legacyMode)
            ConvertLegacyData();
        SlicedSpriteSupport.Allocate(LookUpCurrentDef(), kVertexCount, out builtUvs, out builtPositions, out builtColors,
                                     out builtNormals, out builtTangents);
        SetIndices();
        SetGeometry(builtPositions, builtUvs);
        SetColors(builtColors);
        if (mesh == null)
            mesh = NewSpriteMesh();
        else
            SpriteMeshWrites.Clear(mesh);
        SpriteMeshWrites.Geometry(mesh, builtPositions, builtUvs, builtNormals, builtTangents, drawLayer);
        SpriteMeshWrites.Colors(mesh, builtColors);
        SpriteMeshWrites.Triangles(mesh, builtIndices);
        ShowMesh(mesh);
        RefreshCollider();
        RefreshMaterial();
    }

    public override void RebuildGeometry()
    {
        RefreshVertices();
    }

    public override void RefreshVertices()
    {
        if (builtPositions == null || builtPositions.Length == 0)
        {
            Build();
            return;
        }
        SetGeometry(builtPositions, builtUvs);
        SpriteMeshWrites.Geometry(mesh, builtPositions, builtUvs, builtNormals, builtTangents, drawLayer);
        RefreshCollider();
    }

    public override void RefreshColors()
    {
        if (builtColors == null || builtColors.Length == 0)
        {
            Build();
            return;
        }
        SetColors(builtColors);
        SpriteMeshWrites.Colors(mesh, builtColors);
    }

    public override void RefreshMaterial()
    {
        AssignDefinitionMaterial();
    }

    public override void RefreshCollider()
    {
        if (createBoxCollider)
            SlicedSpriteSupport.SizeBoxCollider(LookUpCurrentDef(), boxCollider, boxCollider2D, boundsCenter,
                                                 boundsExtents);
    }

    public override void BuildCollider()
    {
        RefreshCollider();
    }

    // The anchor that keeps the rectangle where older data placed it, and the size in texels.
    void ConvertLegacyData()
    {
        qirnSpriteDef d = LookUpCurrentDef();
        Vector3 c = d.fullFrameBounds[0], size = d.fullFrameBounds[1];
        float w = size.x, h = size.y;
        // Columns of x and rows of y at which the frame centre sits, from the anchor's view.
        float[] xs = { 0, -w / 2, w / 2 };
        float[] ys = { -h / 2, 0, h / 2 };
        Anchor[] anchors = { Anchor.UpperCenter, Anchor.MiddleCenter, Anchor.LowerCenter,
                             Anchor.UpperRight, Anchor.MiddleRight, Anchor.LowerRight,
                             Anchor.UpperLeft, Anchor.MiddleLeft, Anchor.LowerLeft };
        int found = -1;
        for (int i = 0; i < anchors.Length && found < 0; ++i)
            if (Mathf.Abs((c.x - xs[i / 3]) / w) < 0.01f && Mathf.Abs((c.y - ys[i % 3]) / h) < 0.01f)
                found = i;
        if (found < 0)
            Debug.LogErrorMessage("The older nine-slice data of " + gameObject.name +
                                  " matches no anchor; it is centred");
        _anchor = found < 0 ? Anchor.MiddleCenter : anchors[found];
        _dimensions = new Vector2(_scale.x * w / d.texelSize.x, _scale.y * h / d.texelSize.y);
        _scale = Vector3.one;
        legacyMode = false;
    }

    public override void ResizeBounds(Vector3 dMin, Vector3 dMax)
    {
        dimensions = SlicedSpriteSupport.ResizeAnchored(this, _dimensions, (int)_anchor, dMin, dMax);
    }
}
