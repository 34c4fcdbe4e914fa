using System;
using VortaEngine;

// How a sprite's image lies in its atlas texture: turned a quarter turn (texture x and y
// exchanged) for both rotated values.
public enum qirnSpriteRotation
{
    None = 0,
    Rotated = 1,
    RotatedByImport = 2,
}

// Which physics a definition's collider data is for.
public enum qirnSpritePhysics
{
    Physics3D = 0,
    Physics2D = 1,
}

public enum qirnSpriteColliderType
{
    Unset = 0,
    None = 1,
    Box = 2,
    Mesh = 3,
}

// An outline for a 2-D collider: closed for polygons, open for edges.
[Serializable]
public class qirnColliderPath
{
    public Vector2[] points = new Vector2[0];
}

// A named point on a sprite (angle in degrees about z).
[Serializable]
public class qirnAttachPoint
{
    public string name = "";
    public Vector3 position = Vector3.zero;
    public float angle;

    public void CopyFrom(qirnAttachPoint point)
    {
        name = point.name;
        position = point.position;
        angle = point.angle;
    }

    public bool CompareTo(qirnAttachPoint point)
    {
        return name == point.name && position == point.position && angle == point.angle;
    }
}

// One sprite of an atlas: its finished geometry in local units, its bounds, material and
// collider data. The index of the definition in its atlas is the sprite id.
[Serializable]
public class qirnSpriteDef
{
    // An empty name marks a free slot.
    public string name;
    // Trimmed bounds: [0] centre, [1] size.
    public Vector3[] meshBounds;
    // Bounds of the untrimmed source rectangle, which contains the trimmed bounds.
    public Vector3[] fullFrameBounds;
    public Vector3[] positions;
    public Vector3[] normals;
    public Vector4[] tangents;
    public Vector2[] uvs;
    public int[] indices = { 0, 3, 1, 2, 3, 0 };
    public Material material;
    [NonSerialized] public Material materialInstance;
    // Box collider: [0] centre, [1] half size; mesh collider: the vertices.
    public Vector3[] colliderPoints;
    public int[] colliderTrianglesFront;
    // The same triangles wound the other way, for a mirroring transform.
    public int[] colliderTrianglesBack;
    public qirnColliderPath[] polygonPaths = new qirnColliderPath[0];
    public qirnColliderPath[] edgePaths = new qirnColliderPath[0];
    public qirnAttachPoint[] attachPoints = new qirnAttachPoint[0];
    // Local units per texel.
    public Vector2 texelSize;
    public int materialId;
    public qirnSpriteRotation rotation = qirnSpriteRotation.None;
    // The mesh is not the plain quad.
    public bool customGeometry;
    public qirnSpritePhysics physicsMode = qirnSpritePhysics.Physics3D;
    public qirnSpriteColliderType colliderKind = qirnSpriteColliderType.Unset;
    public bool colliderIsConvex;
    public bool colliderSmoothSpheres;

    public bool IsValid
    {
        get { return !string.IsNullOrEmpty(name); }
    }

    public Bounds GetBounds()
    {
        return BoundsOf(meshBounds);
    }

    public Bounds GetFullFrameBounds()
    {
        return BoundsOf(fullFrameBounds);
    }

    static Bounds BoundsOf(Vector3[] centreAndSize)
    {
        if (centreAndSize == null || centreAndSize.Length < 2)
            return new Bounds(Vector3.zero, Vector3.zero);
        return new Bounds(centreAndSize[0], centreAndSize[1]);
    }
}
