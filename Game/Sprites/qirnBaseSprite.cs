using System;
using System.Collections.Generic;
using VortaEngine;

// What the atlas tools reach every user of an atlas through.
public interface qirnIAtlasClient
{
    bool UsesAtlas(qirnSpriteAtlas atlas);
    void RebuildNow();
}

public delegate void qirnSpriteSwappedHandler(qirnBaseSprite sprite);

// The shared state of every toolkit sprite: the atlas and the definition it shows, tint, scale,
// render layer and colliders. After every change it runs the smallest update that shows it
// (colours only, vertices only, or the whole geometry); the concrete sprites do the building.
public abstract class qirnBaseSprite : MonoBehaviour, qirnIAtlasClient
{
    // The nine reference points of a rectangle: row = value / 3 from the bottom, column =
    // value % 3 from the left.
    public enum Anchor
    {
        LowerLeft = 0,
        LowerCenter = 1,
        LowerRight = 2,
        MiddleLeft = 3,
        MiddleCenter = 4,
        MiddleRight = 5,
        UpperLeft = 6,
        UpperCenter = 7,
        UpperRight = 8,
    }

    public qirnSpriteAtlas spriteAtlas;
    // The atlas's active variant, which every definition is read from.
    [NonSerialized] public qirnSpriteAtlas activeAtlas;
    [NonSerialized] public BoxCollider2D boxCollider2D;
    // One 2-D collider per outline of the current definition; surplus ones stay, disabled.
    [NonSerialized] public List<PolygonCollider2D> polygonColliders2D = new List<PolygonCollider2D>(1);
    [NonSerialized] public List<EdgeCollider2D> edgeColliders2D = new List<EdgeCollider2D>(1);
    [NonSerialized] public BoxCollider boxCollider;
    [NonSerialized] public MeshCollider meshCollider;
    [NonSerialized] public Vector3[] colliderMeshPoints;
    [NonSerialized] public Mesh ownColliderMesh;
    [NonSerialized] public Renderer cachedRenderer;
    public event qirnSpriteSwappedHandler SpriteSwapped;
    public Color _color = Color.white;
    // A negative x or y mirrors the sprite.
    public Vector3 _scale = Vector3.one;
    // -1: not built from its atlas yet.
    public int _spriteId;
    // The renderer's sorting order and the depth offset of the mesh bounds.
    public int drawLayer;

    public virtual bool UsesAtlas(qirnSpriteAtlas atlas)
    {
        return spriteAtlas == atlas;
    }

    // Rebuilds the sprite from its atlas as it stands now (after the atlas changed).
    public virtual void RebuildNow()
    {
        if (spriteAtlas == null)
            return;
        activeAtlas = spriteAtlas.ActiveVariant;
        if (_spriteId < 0 || _spriteId >= activeAtlas.definitions.Length)
            spriteId = 0;
        Build();
        RaiseSpriteSwapped();
    }

    public virtual bool WantsBoxCollider()
    {
        return false;
    }

    public virtual void ResizeBounds(Vector3 dMin, Vector3 dMax)
    {
    }

    // Allocates all mesh data and builds the mesh from scratch.
    public abstract void Build();
    // The vertex count of the mesh as last built.
    public abstract int CountCurrentVertices();
    // Everything that depends on the definition, triangles included.
    public abstract void RebuildGeometry();
    // Positions, normals, tangents, texture coordinates and bounds; triangles and colours stay.
    public abstract void RefreshVertices();
    public abstract void RefreshColors();
    public abstract void RefreshMaterial();

    public qirnSpriteAtlas SpriteAtlas
    {
        get { return spriteAtlas; }
        set
        {
            spriteAtlas = value;
            activeAtlas = value.ActiveVariant;
        }
    }

    public Color color
    {
        get { return _color; }
        set
        {
            if (!(value != _color))
                return;
            _color = value;
            EnsureActiveAtlas();
            RefreshColors();
        }
    }

    public Vector3 scale
    {
        get { return _scale; }
        set
        {
            if (!(value != _scale))
                return;
            _scale = value;
            EnsureActiveAtlas();
            RefreshVertices();
            RefreshCollider();
            RaiseSpriteSwapped();
        }
    }

    public bool FlipX
    {
        get { return _scale.x < 0; }
        set { scale = new Vector3(Mathf.Abs(_scale.x) * (value ? -1 : 1), _scale.y, _scale.z); }
    }

    public bool FlipY
    {
        get { return _scale.y < 0; }
        set { scale = new Vector3(_scale.x, Mathf.Abs(_scale.y) * (value ? -1 : 1), _scale.z); }
    }

    public int SortingOrder
    {
        get { return CachedRenderer.sortingOrder; }
        set
        {
            if (CachedRenderer.sortingOrder == value)
                return;
            drawLayer = value;
            CachedRenderer.sortingOrder = value;
        }
    }

    public Renderer CachedRenderer
    {
        get
        {
            if (cachedRenderer == null)
                cachedRenderer = renderer as Renderer;
            return cachedRenderer;
        }
    }

    public int spriteId
    {
        get { return _spriteId; }
        set
        {
            if (value == _spriteId)
                return;
            EnsureActiveAtlas();
            int id = Mathf.ClampInt(value, 0, activeAtlas.definitions.Length - 1);
            int count = activeAtlas.definitions.Length;
            bool cheap = _spriteId >= 0 && _spriteId < count &&
                         CountCurrentVertices() == VertexCountOf(activeAtlas.definitions[id]) &&
                         activeAtlas.definitions[_spriteId].customGeometry == activeAtlas.definitions[id].customGeometry;
            _spriteId = id;
            if (cheap)
                RefreshVertices();
            else
                RebuildGeometry();
            RefreshMaterial();
            RefreshCollider();
            RaiseSpriteSwapped();
        }
    }

    static int VertexCountOf(qirnSpriteDef definition)
    {
        return definition.positions != null ? definition.positions.Length : 0;
    }

    public void SetSpriteById(int id)
    {
        spriteId = id;
    }

    public bool SetSpriteByName(string name)
    {
        int id = spriteAtlas.FindSpriteId(name, -1);
        if (id == -1)
        {
            Debug.LogErrorMessage("Sprite \"" + name + "\" is not in the atlas of " + gameObject.name);
            return false;
        }
        SetSpriteById(id);
        return true;
    }

    public void SetSprite(qirnSpriteAtlas atlas, int id)
    {
        bool atlasChanged = false;
        if (atlas != spriteAtlas)
        {
            spriteAtlas = atlas;
            activeAtlas = atlas.ActiveVariant;
            _spriteId = -1;
            atlasChanged = true;
        }
        spriteId = id;
        if (atlasChanged)
            RefreshMaterial();
    }

    public bool SetSpriteFromAtlas(qirnSpriteAtlas atlas, string name)
    {
        int id = atlas.FindSpriteId(name, -1);
        if (id == -1)
        {
            Debug.LogErrorMessage("Sprite \"" + name + "\" is not in the atlas given to " + gameObject.name);
            return false;
        }
        SetSprite(atlas, id);
        return true;
    }

    // The id of the named sprite, 0 when the atlas does not hold it.
    public int IndexOfSprite(string name)
    {
        EnsureActiveAtlas();
        return activeAtlas.FindSpriteId(name);
    }

    public qirnSpriteDef CurrentSprite
    {
        get { return LookUpCurrentDef(); }
    }

    public qirnSpriteDef LookUpCurrentDef()
    {
        EnsureActiveAtlas();
        return activeAtlas == null ? null : activeAtlas.definitions[_spriteId];
    }

    public int GetSpriteVertexCount()
    {
        return VertexCountOf(LookUpCurrentDef());
    }

    public int GetSpriteIndexCount()
    {
        return LookUpCurrentDef().indices.Length;
    }

    public Bounds GetBounds()
    {
        return ScaledBounds(LookUpCurrentDef().meshBounds);
    }

    public Bounds GetFullFrameBounds()
    {
        return ScaledBounds(LookUpCurrentDef().fullFrameBounds);
    }

    Bounds ScaledBounds(Vector3[] centreAndSize)
    {
        Vector3 c = centreAndSize[0], s = centreAndSize[1];
        return new Bounds(new Vector3(c.x * _scale.x, c.y * _scale.y, c.z * _scale.z),
                          new Vector3(s.x * Mathf.Abs(_scale.x), s.y * Mathf.Abs(_scale.y), s.z * Mathf.Abs(_scale.z)));
    }

    // Scales the sprite so that one texel of its atlas covers one pixel of the screen camera
    // that renders its layer, or of the main camera; each axis keeps its sign.
    public void ScaleToPixels()
    {
        float s = 1.0f;
        qirnScreenCamera screenCamera = qirnScreenCamera.FindCameraForLayer(gameObject.layer);
        if (screenCamera != null)
        {
            if (spriteAtlas.dataVersion < 2)
                Debug.LogErrorMessage("The atlas of " + gameObject.name + " must be rebuilt for pixel-perfect scaling");
            float distance = transform.position.z - screenCamera.transform.position.z;
            s = screenCamera.PixelSizeAtDistance(distance) * spriteAtlas.orthoSizeReciprocal * spriteAtlas.targetHalfHeight;
        }
        else if (Camera.main != null)
        {
            Camera main = Camera.main;
            s = main.orthographic ? main.orthographicSize
                                  : qirnPixelPerfectCamera.CameraHalfHeightAtDistance(
                                        main.fieldOfView, transform.position.z - main.transform.position.z);
            s *= spriteAtlas.orthoSizeReciprocal;
        }
        else
        {
            Debug.LogErrorMessage("No camera found to scale " + gameObject.name + " to pixels");
        }
        scale = new Vector3(Mathf.Sign(_scale.x) * s, Mathf.Sign(_scale.y) * s, Mathf.Sign(_scale.z) * s);
    }

    public static Bounds LayerAdjustedBounds(Bounds bounds, int layer)
    {
        Vector3 centre = bounds.center;
        centre.z = -layer * 0.01f;
        bounds.center = centre;
        return bounds;
    }

    public static T AddComponent<T>(GameObject gameObject, qirnSpriteAtlas atlas, int id) where T : qirnBaseSprite
    {
        T sprite = gameObject.AddComponentGeneric<T>();
        sprite._spriteId = -1;
        sprite.SetSprite(atlas, id);
        sprite.Build();
        return sprite;
    }

    public static T AddComponent<T>(GameObject gameObject, qirnSpriteAtlas atlas, string name) where T : qirnBaseSprite
    {
        int id = atlas.FindSpriteId(name, -1);
        if (id == -1)
        {
            Debug.LogErrorMessage("Sprite \"" + name + "\" is not in atlas \"" + atlas.atlasName + "\"");
            return null;
        }
        return AddComponent<T>(gameObject, atlas, id);
    }

    public static GameObject BuildFromTexture<T>(Texture texture, qirnAtlasSizing sizing, Rect region, Vector2 anchor)
        where T : qirnBaseSprite
    {
        qirnSpriteAtlas atlas = qirnAtlasBuilder.BuildFromTexture(texture, sizing, region, anchor);
        if (atlas == null)
            return null;
        GameObject gameObject = new GameObject();
        AddComponent<T>(gameObject, atlas, 0);
        return gameObject;
    }

    protected void EnsureActiveAtlas()
    {
        if (activeAtlas == null && spriteAtlas != null)
            activeAtlas = spriteAtlas.ActiveVariant;
    }

    // A sprite draws through the mesh filter and renderer of its game object, which are added
    // when the object has none.
    protected void PrepareSprite()
    {
        if (GetComponent(typeof(MeshFilter)) == null)
            gameObject.AddComponentGeneric<MeshFilter>();
        if (CachedRenderer == null)
            cachedRenderer = gameObject.AddComponent("MeshRenderer") as Renderer;
        if (spriteAtlas != null)
            activeAtlas = spriteAtlas.ActiveVariant;
        CachedRenderer.sortingOrder = drawLayer;
    }

    // The concrete sprites' start-up: prepared, with a new mesh of their own shown.
    internal Mesh StartUpWithMesh()
    {
        PrepareSprite();
        Mesh mesh = NewSpriteMesh();
        ShowMesh(mesh);
        return mesh;
    }

    // With an atlas, an id stored outside it becomes 0 and the sprite is built.
    internal void BuildFromStoredId()
    {
        if (!spriteAtlas)
            return;
        if (_spriteId < 0 || _spriteId >= activeAtlas.definitions.Length)
            _spriteId = 0;
        Build();
    }

    protected void SetPositions(Vector3[] positions, Vector3[] normals, Vector4[] tangents)
    {
        qirnSpriteDef definition = LookUpCurrentDef();
        int count = VertexCountOf(definition);
        for (int i = 0; i < count; ++i)
        {
            Vector3 p = definition.positions[i];
            positions[i] = new Vector3(p.x * _scale.x, p.y * _scale.y, p.z * _scale.z);
        }
        if (normals.Length > 0)
            Array.Copy(definition.normals, normals, count);
        if (tangents.Length > 0)
            Array.Copy(definition.tangents, tangents, count);
    }

    protected void SetColors(Color32[] colors)
    {
        qirnSpriteMeshBuilder.FillColors(colors, 0, GetSpriteVertexCount(), _color, activeAtlas.premultipliedAlpha);
    }

    internal void RaiseSpriteSwapped()
    {
        if (SpriteSwapped != null)
            SpriteSwapped(this);
    }

    // The renderer gets the current definition's material when it draws with another.
    internal void AssignDefinitionMaterial()
    {
        Material wanted = LookUpCurrentDef().materialInstance;
        if (CachedRenderer.sharedMaterial != wanted)
            CachedRenderer.material = wanted;
    }

    // Gives the game object's mesh filter the sprite's mesh.
    internal void ShowMesh(Mesh mesh)
    {
        MeshFilter filter = GetComponent(typeof(MeshFilter)) as MeshFilter;
        if (filter != null)
            filter.mesh = mesh;
    }

    internal static Mesh NewSpriteMesh()
    {
        Mesh mesh = new Mesh();
        mesh.hideFlags = (HideFlags)4;
        return mesh;
    }

    // The definition's physics and collider kind turned into collider components on the game
    // object, sized to the definition and the scale.
    public virtual void BuildCollider()
    {
        qirnSpriteDef d = LookUpCurrentDef();
        if (d.colliderKind == qirnSpriteColliderType.Unset)
            return;
        if (d.physicsMode == qirnSpritePhysics.Physics3D)
        {
            if (collider != null)
            {
                boxCollider = GetComponent(typeof(BoxCollider)) as BoxCollider;
                meshCollider = GetComponent(typeof(MeshCollider)) as MeshCollider;
            }
            if ((!WantsBoxCollider() && d.colliderKind != qirnSpriteColliderType.Box) || meshCollider != null)
            {
                if (d.colliderKind == qirnSpriteColliderType.Mesh && boxCollider == null)
                    BuildColliderMesh(d);
                else if (d.colliderKind != qirnSpriteColliderType.None && Application.isPlaying)
                    Debug.LogErrorMessage("The collider of " + gameObject.name +
                                          " cannot be set up: its game object already has a collider of another kind");
            }
            else if (boxCollider == null)
            {
                boxCollider = gameObject.AddComponentGeneric<BoxCollider>();
            }
        }
        RefreshCollider();
    }

    void BuildColliderMesh(qirnSpriteDef d)
    {
        if (meshCollider == null)
            meshCollider = gameObject.AddComponentGeneric<MeshCollider>();
        if (ownColliderMesh == null)
            ownColliderMesh = new Mesh();
        ownColliderMesh.ClearAll();
        Vector3[] points = d.colliderPoints ?? new Vector3[0];
        colliderMeshPoints = new Vector3[points.Length];
        for (int i = 0; i < points.Length; ++i)
            colliderMeshPoints[i] = Vector3.ScaleComponents(points[i], _scale);
        ownColliderMesh.vertices = colliderMeshPoints;
        // Not a number counts as mirrored.
        float product = _scale.x * _scale.y * _scale.z;
        ownColliderMesh.triangles = product >= 0 ? d.colliderTrianglesFront : d.colliderTrianglesBack;
        meshCollider.sharedMesh = ownColliderMesh;
        meshCollider.convex = d.colliderIsConvex;
        meshCollider.smoothSphereCollisions = d.colliderSmoothSpheres;
        if (rigidbody != null)
            rigidbody.centerOfMass = Vector3.zero;
    }

    // Sizes the colliders to the current definition and scale; a 3-D box the definition does
    // not want is parked far away with no size.
    public virtual void RefreshCollider()
    {
        qirnSpriteDef d = LookUpCurrentDef();
        if (d.physicsMode == qirnSpritePhysics.Physics2D)
            RefreshColliders2D(d);
        if (d.physicsMode != qirnSpritePhysics.Physics3D)
            return;
        if (d.colliderKind == qirnSpriteColliderType.Box && boxCollider == null)
        {
            boxCollider = GetComponent(typeof(BoxCollider)) as BoxCollider;
            if (boxCollider == null)
                boxCollider = gameObject.AddComponentGeneric<BoxCollider>();
        }
        if (boxCollider == null)
            return;
        if (d.colliderKind == qirnSpriteColliderType.Box)
        {
            Vector3 c = d.colliderPoints[0], h = d.colliderPoints[1];
            boxCollider.center = new Vector3(c.x * _scale.x, c.y * _scale.y, c.z * _scale.z);
            boxCollider.size = new Vector3(2 * h.x * _scale.x, 2 * h.y * _scale.y, 2 * h.z * _scale.z);
        }
        else if (d.colliderKind != qirnSpriteColliderType.Unset)
        {
            boxCollider.center = new Vector3(0, 0, -100000);
            boxCollider.size = Vector3.zero;
        }
    }

    // The 2-D box, or one polygon and edge collider per outline, sized to the scale; colliders the
    // definition does not want are disabled, not removed.
    void RefreshColliders2D(qirnSpriteDef d)
    {
        switch (d.colliderKind)
        {
        case qirnSpriteColliderType.Box:
            if (boxCollider2D == null)
            {
                boxCollider2D = GetComponent(typeof(BoxCollider2D)) as BoxCollider2D;
                if (boxCollider2D == null)
                    boxCollider2D = gameObject.AddComponentGeneric<BoxCollider2D>();
            }
            DisableAll(polygonColliders2D);
            DisableAll(edgeColliders2D);
            if (!boxCollider2D.enabled)
                boxCollider2D.enabled = true;
            Vector3 c = d.colliderPoints[0], h = d.colliderPoints[1];
            boxCollider2D.center = new Vector2(c.x * _scale.x, c.y * _scale.y);
            boxCollider2D.size = new Vector2(Mathf.Abs(2 * h.x * _scale.x), Mathf.Abs(2 * h.y * _scale.y));
            break;
        case qirnSpriteColliderType.Mesh:
            if (boxCollider2D != null && boxCollider2D.enabled)
                boxCollider2D.enabled = false;
            FitOutlines(d.polygonPaths, polygonColliders2D, (collider, points) => collider.points = points);
            FitOutlines(d.edgePaths, edgeColliders2D, (collider, points) => collider.points = points);
            break;
        case qirnSpriteColliderType.None:
            if (boxCollider2D != null && boxCollider2D.enabled)
                boxCollider2D.enabled = false;
            DisableAll(polygonColliders2D);
            DisableAll(edgeColliders2D);
            break;
        }
    }

    static void DisableAll<T>(List<T> colliders) where T : Collider2D
    {
        foreach (T collider in colliders)
            if (collider != null && collider.enabled)
                collider.enabled = false;
    }

    // One enabled collider per outline, destroyed ones replaced, the rest disabled; at scale
    // (1, 1) the colliders take the outlines' own points.
    void FitOutlines<T>(qirnColliderPath[] paths, List<T> colliders, Action<T, Vector2[]> setPoints) where T : Collider2D
    {
        int n = paths != null ? paths.Length : 0;
        for (int i = 0; i < colliders.Count; ++i)
            if (colliders[i] == null)
                colliders[i] = gameObject.AddComponentGeneric<T>();
        while (colliders.Count < n)
            colliders.Add(gameObject.AddComponentGeneric<T>());
        for (int i = 0; i < n; ++i)
        {
            T collider = colliders[i];
            if (!collider.enabled)
                collider.enabled = true;
            Vector2[] points = paths[i] != null && paths[i].points != null ? paths[i].points : new Vector2[0];
            if (_scale.x == 1 && _scale.y == 1)
            {
                setPoints(collider, points);
                continue;
            }
            Vector2[] scaled = new Vector2[points.Length];
            Vector2 factor = new Vector2(_scale.x, _scale.y);
            for (int k = 0; k < points.Length; ++k)
                scaled[k] = Vector2.ScaleComponents(points[k], factor);
            setPoints(collider, scaled);
        }
        for (int i = n; i < colliders.Count; ++i)
            if (colliders[i].enabled)
                colliders[i].enabled = false;
    }

    // Keeps only the box collider of the definition's physics engine.
    public void SetupColliderComponents()
    {
        qirnSpriteDef d = LookUpCurrentDef();
        if (d == null)
            return;
        if (d.physicsMode == qirnSpritePhysics.Physics3D)
        {
            BoxCollider2D other = GetComponent(typeof(BoxCollider2D)) as BoxCollider2D;
            if (other != null)
                DestroyImmediate(other, true);
            boxCollider2D = null;
            boxCollider = GetComponent(typeof(BoxCollider)) as BoxCollider;
            if (boxCollider == null)
                boxCollider = gameObject.AddComponentGeneric<BoxCollider>();
        }
        else if (d.physicsMode == qirnSpritePhysics.Physics2D)
        {
            BoxCollider other = GetComponent(typeof(BoxCollider)) as BoxCollider;
            if (other != null)
                DestroyImmediate(other, true);
            boxCollider = null;
            boxCollider2D = GetComponent(typeof(BoxCollider2D)) as BoxCollider2D;
            if (boxCollider2D == null)
                boxCollider2D = gameObject.AddComponentGeneric<BoxCollider2D>();
        }
    }
}
