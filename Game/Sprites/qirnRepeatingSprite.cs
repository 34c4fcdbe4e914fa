using System;
using VortaEngine;

// Fills a rectangle of a size in texels by repeating one sprite side by side, the tiles at the far
// right and top edges clipped; the pivot sits on the rectangle at the anchor, and a box collider
// can be sized to the rectangle.
public class qirnRepeatingSprite : qirnBaseSprite
{
    /// Made at start-up, owned by the sprite and destroyed with it.
    [NonSerialized] public Mesh mesh;
    [NonSerialized] public Vector2[] vertexUVs;
    [NonSerialized] public Vector3[] vertexPositions;
    [NonSerialized] public Color32[] vertexColors;
    // Empty when the definition has no normals (tangents).
    [NonSerialized] public Vector3[] vertexNormals;
    [NonSerialized] public Vector4[] vertexTangents;
    /// Six per tile.
    [NonSerialized] public int[] triangleIndices;
    // In texels of the sprite; a negative component counts as 0.
    public Vector2 size = new Vector2(50, 50);
    public qirnBaseSprite.Anchor anchor = qirnBaseSprite.Anchor.LowerLeft;
    public bool fitBoxCollider;
    // The rectangle of the last build, local units.
    [NonSerialized] public Vector3 rectCentre;
    [NonSerialized] public Vector3 rectExtents;

    public Vector2 Size
    {
        get { return size; }
        set
        {
            if (!(value != size))
                return;
            size = value;
            RefreshVertices();
            RefreshCollider();
        }
    }

    public new qirnBaseSprite.Anchor Anchor
    {
        get { return anchor; }
        set
        {
            if (value == anchor)
                return;
            anchor = value;
            RefreshVertices();
            RefreshCollider();
        }
    }

    public bool FitBoxCollider
    {
        get { return fitBoxCollider; }
        set
        {
            if (value == fitBoxCollider)
                return;
            fitBoxCollider = value;
            RefreshCollider();
        }
    }

    // Four per tile, as last built.
    public override int CountCurrentVertices()
    {
        return vertexPositions != null ? vertexPositions.Length : 0;
    }

    void Awake()
    {
        PrepareSprite();
        mesh = NewSpriteMesh();
        ShowMesh(mesh);
        if (spriteAtlas == null)
            return;
        if (_spriteId < 0 || _spriteId >= activeAtlas.Count)
            _spriteId = 0;
        // Found before the first build, so that a stored sprite fits its box (and takes its depth)
        // at once rather than at its next change.
        if (boxCollider == null)
            boxCollider = GetComponent(typeof(BoxCollider)) as BoxCollider;
        if (boxCollider2D == null)
            boxCollider2D = GetComponent(typeof(BoxCollider2D)) as BoxCollider2D;
        Build();
    }

    void OnDestroy()
    {
        if (mesh != null)
            DestroyZeroDelay(mesh);
    }

    Vector2 TiledSize
    {
        get { return new Vector2(Mathf.Max(size.x, 0), Mathf.Max(size.y, 0)); }
    }

    public override void Build()
    {
        qirnSpriteDef d = LookUpCurrentDef();
        Vector2 tiled = TiledSize;
        int vertices, indices;
        qirnSpriteMeshBuilder.RepeatCounts(out vertices, out indices, d, tiled);
        if (vertices > qirnSpriteMeshBuilder.kMaxMeshVertexCount)
        {
            Debug.LogErrorMessage("The repeating sprite " + gameObject.name + " would need " + vertices +
                                  " vertices for " + tiled + " texels, more than a mesh holds (" +
                                  qirnSpriteMeshBuilder.kMaxMeshVertexCount + "); nothing is built");
            vertices = 0;
            indices = 0;
            tiled = Vector2.zero;
        }
        if (vertexUVs == null || vertexUVs.Length != vertices)
        {
            vertexUVs = new Vector2[vertices];
            vertexPositions = new Vector3[vertices];
            vertexColors = new Color32[vertices];
        }
        if (triangleIndices == null || triangleIndices.Length != indices)
            triangleIndices = new int[indices];
        vertexNormals = new Vector3[d.normals != null && d.normals.Length > 0 ? vertices : 0];
        vertexTangents = new Vector4[d.tangents != null && d.tangents.Length > 0 ? vertices : 0];

        float zc, ze;
        SlicedSpriteSupport.ColliderDepth(boxCollider, out zc, out ze);
        qirnSpriteMeshBuilder.FillRepeat(vertexPositions, vertexUVs, 0, out rectCentre, out rectExtents, d, _scale, tiled,
                                         (int)anchor, zc, ze);
        qirnSpriteMeshBuilder.FillRepeatIndices(triangleIndices, 0, 0, d, tiled);
        if (vertexNormals.Length > 0 || vertexTangents.Length > 0)
        {
            Vector3 k = new Vector3(tiled.x * d.texelSize.x * _scale.x, tiled.y * d.texelSize.y * _scale.y, 0);
            Vector3 p0 = d.positions[0], p3 = d.positions[3];
            qirnSpriteMeshBuilder.InterpolateNormals(vertexPositions, new Vector3(p0.x * k.x, p0.y * k.y, 0),
                                                     new Vector3(p3.x * k.x, p3.y * k.y, 0), d.normals, d.tangents,
                                                     vertexNormals, vertexTangents);
        }
        FillVertexColors();
        if (mesh == null)
            mesh = NewSpriteMesh();
        else
            SpriteMeshWrites.Clear(mesh);
        SpriteMeshWrites.Vertices(mesh, vertexPositions);
        SpriteMeshWrites.Colors(mesh, vertexColors);
        SpriteMeshWrites.Uvs(mesh, vertexUVs);
        SpriteMeshWrites.Normals(mesh, vertexNormals);
        SpriteMeshWrites.Tangents(mesh, vertexTangents);
        SpriteMeshWrites.Triangles(mesh, triangleIndices);
        SpriteMeshWrites.RecalculateLayerBounds(mesh, drawLayer);
        ShowMesh(mesh);
        RefreshCollider();
        RefreshMaterial();
    }

    void FillVertexColors()
    {
        qirnSpriteMeshBuilder.FillColors(vertexColors, 0, vertexColors.Length, _color, activeAtlas.premultipliedAlpha);
    }

    public override void RebuildGeometry()
    {
        Build();
    }

    public override void RefreshVertices()
    {
        Build();
    }

    public override void RefreshColors()
    {
        if (vertexColors == null || vertexColors.Length == 0)
        {
            Build();
            return;
        }
        FillVertexColors();
        SpriteMeshWrites.Colors(mesh, vertexColors);
    }

    public override void RefreshMaterial()
    {
        AssignDefinitionMaterial();
    }

    public override void RefreshCollider()
    {
        if (fitBoxCollider)
            SlicedSpriteSupport.SizeBoxCollider(LookUpCurrentDef(), boxCollider, boxCollider2D, rectCentre, rectExtents);
    }

    public override void BuildCollider()
    {
        RefreshCollider();
    }

    // Moves the rectangle's lower corner by dMin and its upper corner by dMax (local units), the
    // anchor keeping its fraction of the new size.
    public override void ResizeBounds(Vector3 dMin, Vector3 dMax)
    {
        Size = SlicedSpriteSupport.ResizeAnchored(this, size, (int)anchor, dMin, dMax);
    }
}
