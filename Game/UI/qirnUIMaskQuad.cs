using VortaEngine;

// A rectangular quad of a set size on the object's mesh filter, anchored at the origin by a
// nine-way anchor and pushed back by a depth, with a thin box collider of the same rectangle that
// keeps rays from the UI items behind it. The object's renderer draws it with the scene's
// material.
public class qirnUIMaskQuad : MonoBehaviour
{
    public qirnMaskAnchor anchor = qirnMaskAnchor.MiddleCenter;
    /// Width and height, in local units.
    public Vector2 size = new Vector2(1, 1);
    /// The quad lies at local z = -depth.
    public float depth = 1;
    public bool withCollider = true;

    public static readonly Vector2[] quadUVs = {
        new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1), new Vector2(1, 1),
    };
    public static readonly int[] quadTriangles = { 0, 2, 1, 2, 3, 1 };

    // The collider's thickness along the view axis.
    const float kColliderDepth = 0.0002f;

    MeshFilter meshFilter;
    BoxCollider boxCollider;
    /// The mesh this quad made (hide flags 4) and destroys; a mesh the scene gave the filter is
    /// never written, and is replaced by one of our own on the first Rebuild.
    Mesh ownMesh;

    public MeshFilter MeshFilter
    {
        get
        {
            if (meshFilter == null)
                meshFilter = GetComponent(typeof(MeshFilter)) as MeshFilter;
            return meshFilter;
        }
    }

    public BoxCollider BoxCollider
    {
        get
        {
            if (boxCollider == null)
                boxCollider = GetComponent(typeof(BoxCollider)) as BoxCollider;
            return boxCollider;
        }
    }

    // Built before the quad is first drawn or hit.
    void Awake()
    {
        Rebuild();
    }

    void OnDestroy()
    {
        if (ownMesh != null)
            Object.DestroyZeroDelay(ownMesh);
        ownMesh = null;
    }

    public void Rebuild()
    {
        MeshFilter filter = MeshFilter;
        if (filter == null)
        {
            Debug.LogErrorMessage("qirnUIMaskQuad on '" + name + "' needs a MeshFilter on its object");
            return;
        }
        if (ownMesh == null || filter.sharedMesh != ownMesh)
        {
            if (ownMesh != null)
                Object.DestroyZeroDelay(ownMesh);
            ownMesh = new Mesh();
            ownMesh.hideFlags = (HideFlags)4;
            filter.mesh = WriteQuadMesh(ownMesh);
        }
        else
            WriteQuadMesh(ownMesh);
        if (withCollider)
        {
            BoxCollider box = BoxCollider;
            if (box == null)
            {
                box = gameObject.AddComponentOfType(typeof(BoxCollider)) as BoxCollider;
                boxCollider = box;
            }
            Bounds b = ownMesh.bounds;
            box.center = new Vector3(b.center.x, b.center.y, -depth);
            box.size = new Vector3(b.size.x, b.size.y, kColliderDepth);
        }
        else if (BoxCollider != null)
        {
            Object.DestroyZeroDelay(boxCollider);
            boxCollider = null;
        }
    }

    // The lower-left corner's offset from the origin and the anchor's fraction of the rectangle.
    void AnchorPlace(out Vector3 corner, out Vector2 fraction)
    {
        int value = (int)anchor;
        if (value < 0 || value > 8)
        {
            corner = Vector3.zero;
            fraction = Vector2.zero;
            return;
        }
        fraction = new Vector2((value % 3) * 0.5f, (value / 3) * 0.5f);
        corner = new Vector3(-fraction.x * size.x, -fraction.y * size.y, 0);
    }

    public Mesh WriteQuadMesh(Mesh mesh)
    {
        Vector3 c;
        Vector2 fraction;
        AnchorPlace(out c, out fraction);
        float w = size.x, h = size.y;
        mesh.vertices = new[] {
            c + new Vector3(0, 0, -depth), c + new Vector3(w, 0, -depth),
            c + new Vector3(0, h, -depth), c + new Vector3(w, h, -depth),
        };
        mesh.uv = quadUVs;
        mesh.triangles = quadTriangles;
        Bounds bounds = new Bounds();
        bounds.SetMinMax(c, c + new Vector3(w, h, 0));
        mesh.bounds = bounds;
        return mesh;
    }

    // Moves the lower-left corner by dMin and the upper-right by dMax (x and y, local units);
    // the origin keeps its anchored place on the new rectangle.
    public void ResizeByCorners(Vector3 dMin, Vector3 dMax)
    {
        Vector3 corner;
        Vector2 fraction;
        AnchorPlace(out corner, out fraction);
        Vector3 old = new Vector3(size.x, size.y, 0);
        Vector3 oldMin = new Vector3(-fraction.x * old.x, -fraction.y * old.y, 0);
        Vector3 grown = old + dMax - dMin;
        Vector3 scaledMin = new Vector3(Mathf.NearlyEqual(old.x, 0) ? 0 : oldMin.x * grown.x / old.x,
                                        Mathf.NearlyEqual(old.y, 0) ? 0 : oldMin.y * grown.y / old.y, 0);
        Vector3 shift = oldMin + dMin - scaledMin;
        shift.z = 0;
        transform.position = transform.TransformPoint(shift);
        size = new Vector2(grown.x, grown.y);
        Rebuild();
    }

    void OnDrawGizmos()
    {
        MeshFilter filter = MeshFilter;
        if (filter == null || filter.sharedMesh == null)
            return;
        Gizmos.matrix = transform.localToWorldMatrix;
        Bounds b = filter.sharedMesh.bounds;
        float z = -depth * 1.001f;
        Vector3 centre = new Vector3(b.center.x, b.center.y, z / 2);
        Vector3 box = new Vector3(b.size.x, b.size.y, Mathf.Abs(z));
        Gizmos.color = new Color32(56, 146, 227, 96);
        Gizmos.DrawCube(centre, box);
        Gizmos.color = new Color32(22, 145, 255, 255);
        Gizmos.DrawWireCube(centre, box);
    }
}
