using System;
using VortaEngine;

// Shows a rectangular part of a simple sprite, given by its corners as fractions of the
// untrimmed sprite: a partly filled bar, a partly uncovered picture.
public class qirnSubRectSprite : qirnBaseSprite
{
    const int kVertexCount = 4;

    [NonSerialized] public Mesh mesh;
    [NonSerialized] public Vector2[] builtUvs;
    [NonSerialized] public Vector3[] builtPositions;
    [NonSerialized] public Color32[] builtColors;
    [NonSerialized] public Vector3[] builtNormals;
    [NonSerialized] public Vector4[] builtTangents;
    public Vector2 visibleMin = new Vector2(0, 0);
    public Vector2 visibleMax = new Vector2(1, 1);
    [NonSerialized] public Rect visibleRectCache = new Rect(0, 0, 0, 0);
    public bool createBoxCollider;
    [NonSerialized] public Vector3 boundsCenter;
    [NonSerialized] public Vector3 boundsExtents;

    public Vector2 VisibleMin
    {
        get { return visibleMin; }
        set
        {
            if (!(value != visibleMin))
                return;
            visibleMin = value;
            Build();
            RefreshCollider();
        }
    }

    public Vector2 VisibleMax
    {
        get { return visibleMax; }
        set
        {
            if (!(value != visibleMax))
                return;
            visibleMax = value;
            Build();
            RefreshCollider();
        }
    }

    public Rect VisibleRect
    {
        get
        {
            visibleRectCache = new Rect(visibleMin.x, visibleMin.y, visibleMax.x - visibleMin.x, visibleMax.y - visibleMin.y);
            return visibleRectCache;
        }
    }

    public void SetVisibleRect(float x, float y, float width, float height)
    {
        VisibleMin = new Vector2(x, y);
        VisibleMax = new Vector2(x + width, y + height);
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

    protected void SetGeometry(Vector3[] positions, Vector2[] uvs)
    {
        qirnSpriteDef d = LookUpCurrentDef();
        float zc, ze;
        SlicedSpriteSupport.ColliderDepth(boxCollider, out zc, out ze);
        qirnSpriteMeshBuilder.FillSubRect(positions, uvs, 0, out boundsCenter, out boundsExtents, d, _scale, visibleMin,
                                          visibleMax, zc, ze);
        if (builtNormals.Length > 0 || builtTangents.Length > 0)
            qirnSpriteMeshBuilder.InterpolateNormals(positions, positions[0], positions[kVertexCount - 1], d.normals,
                                                     d.tangents, builtNormals, builtTangents);
        SlicedSpriteSupport.CollapseUnsliceable(d, positions);
    }

    protected new void SetColors(Color32[] colors)
    {
        qirnSpriteDef d = LookUpCurrentDef();
        if (d.positions != null && d.positions.Length == kVertexCount)
            qirnSpriteMeshBuilder.FillColors(colors, 0, kVertexCount, _color, activeAtlas.premultipliedAlpha);
    }

    void Awake()
    {
        mesh = StartUpWithMesh();
        BuildFromStoredId();
    }

    void OnDestroy()
    {
        if (mesh != null)
            DestroyZeroDelay(mesh);
    }

    public override void Build()
    {
        qirnSpriteDef d = LookUpCurrentDef();
        SlicedSpriteSupport.Allocate(d, kVertexCount, out builtUvs, out builtPositions, out builtColors, out builtNormals,
                                     out builtTangents);
        SetGeometry(builtPositions, builtUvs);
        SetColors(builtColors);
        if (mesh == null)
            mesh = NewSpriteMesh();
        else
            SpriteMeshWrites.Clear(mesh);
        SpriteMeshWrites.Geometry(mesh, builtPositions, builtUvs, builtNormals, builtTangents, drawLayer);
        SpriteMeshWrites.Colors(mesh, builtColors);
        int[] indices = new int[6];
        qirnSpriteMeshBuilder.FillSubRectIndices(indices, 0, 0, d);
        SpriteMeshWrites.Triangles(mesh, indices);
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

    public override void ResizeBounds(Vector3 dMin, Vector3 dMax)
    {
        SlicedSpriteSupport.ResizeThroughScale(this, dMin, dMax);
    }
}
