using VortaEngine;

// The plain sprite: a definition exactly as the atlas stores it (any polygon, its own triangles,
// texture coordinates, normals and tangents), scaled and tinted. The arrays are kept across
// updates and reallocated only when the vertex count changes.
public class qirnQuadSprite : qirnBaseSprite
{
    [System.NonSerialized] public Mesh mesh;
    [System.NonSerialized] public Vector3[] builtPositions;
    [System.NonSerialized] public Vector3[] builtNormals;
    [System.NonSerialized] public Vector4[] builtTangents;
    [System.NonSerialized] public Color32[] builtColors;

    void Awake()
    {
        mesh = StartUpWithMesh();
        BuildFromStoredId();
    }

    void OnDestroy()
    {
        if (mesh != null)
            DestroyZeroDelay(mesh);
        if (ownColliderMesh != null)
            DestroyZeroDelay(ownColliderMesh);
    }

    public override void RebuildNow()
    {
        base.RebuildNow();
        ShowMesh(mesh);
    }

    void AllocateArrays(qirnSpriteDef d)
    {
        int count = d.positions.Length;
        builtPositions = new Vector3[count];
        builtColors = new Color32[count];
        builtNormals = new Vector3[d.normals != null ? d.normals.Length : 0];
        builtTangents = new Vector4[d.tangents != null ? d.tangents.Length : 0];
    }

    public override void Build()
    {
        qirnSpriteDef d = LookUpCurrentDef();
        AllocateArrays(d);
        SetPositions(builtPositions, builtNormals, builtTangents);
        SetColors(builtColors);
        if (mesh == null)
        {
            mesh = NewSpriteMesh();
            ShowMesh(mesh);
        }
        WriteWholeMesh(d);
        RefreshMaterial();
        BuildCollider();
    }

    public override int CountCurrentVertices()
    {
        return builtPositions == null ? 0 : builtPositions.Length;
    }

    public override void RebuildGeometry()
    {
        if (mesh == null)
            return;
        qirnSpriteDef d = LookUpCurrentDef();
        if (builtPositions == null || builtPositions.Length != d.positions.Length)
            AllocateArrays(d);
        SetPositions(builtPositions, builtNormals, builtTangents);
        SetColors(builtColors);
        WriteWholeMesh(d);
    }

    // The mesh cleared and given every channel, the bounds and the definition's own triangles.
    void WriteWholeMesh(qirnSpriteDef d)
    {
        SpriteMeshWrites.Clear(mesh);
        SpriteMeshWrites.Vertices(mesh, builtPositions);
        SpriteMeshWrites.Normals(mesh, builtNormals);
        SpriteMeshWrites.Tangents(mesh, builtTangents);
        SpriteMeshWrites.Colors(mesh, builtColors);
        SpriteMeshWrites.Uvs(mesh, d.uvs);
        SpriteMeshWrites.SetBounds(mesh, LayerAdjustedBounds(GetBounds(), drawLayer));
        SpriteMeshWrites.Triangles(mesh, d.indices);
    }

    public override void RefreshVertices()
    {
        if (mesh == null || builtPositions == null || builtPositions.Length == 0)
            return;
        qirnSpriteDef d = LookUpCurrentDef();
        int normalCount = d.normals != null ? d.normals.Length : 0;
        if (normalCount != builtNormals.Length)
            builtNormals = new Vector3[normalCount];
        int tangentCount = d.tangents != null ? d.tangents.Length : 0;
        if (tangentCount != builtTangents.Length)
            builtTangents = new Vector4[tangentCount];
        SetPositions(builtPositions, builtNormals, builtTangents);
        SpriteMeshWrites.Vertices(mesh, builtPositions);
        SpriteMeshWrites.Normals(mesh, builtNormals);
        SpriteMeshWrites.Tangents(mesh, builtTangents);
        SpriteMeshWrites.Uvs(mesh, d.uvs);
        SpriteMeshWrites.SetBounds(mesh, LayerAdjustedBounds(GetBounds(), drawLayer));
    }

    public override void RefreshColors()
    {
        if (mesh == null || builtColors == null || builtColors.Length == 0)
            return;
        SetColors(builtColors);
        SpriteMeshWrites.Colors(mesh, builtColors);
    }

    public override void RefreshMaterial()
    {
        AssignDefinitionMaterial();
    }

    public override void ResizeBounds(Vector3 dMin, Vector3 dMax)
    {
        SlicedSpriteSupport.ResizeThroughScale(this, dMin, dMax);
    }

    public static qirnQuadSprite AddComponent(GameObject gameObject, qirnSpriteAtlas atlas, int id)
    {
        return AddComponent<qirnQuadSprite>(gameObject, atlas, id);
    }

    public static qirnQuadSprite AddComponent(GameObject gameObject, qirnSpriteAtlas atlas, string name)
    {
        return AddComponent<qirnQuadSprite>(gameObject, atlas, name);
    }

    public static GameObject BuildFromTexture(Texture texture, qirnAtlasSizing sizing, Rect region, Vector2 anchor)
    {
        return BuildFromTexture<qirnQuadSprite>(texture, sizing, region, anchor);
    }
}
