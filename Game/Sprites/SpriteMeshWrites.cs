using System.Collections.Generic;
using System.Runtime.CompilerServices;
using VortaEngine;

[assembly: InternalsVisibleTo("GameTests")]

// Every write the sprites make to their meshes, so that the tests can see which parts of a mesh
// an update sends (a tint only the colours, a vertex refresh no triangles).
internal static class SpriteMeshWrites
{
    // The names of the mesh members called, in order, while a test records; null otherwise.
    internal static List<string> recorded;

    // Inlined: outside the tests it is one test of a static, and the label commits call it for
    // every mesh write.
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    static void Note(string member)
    {
        if (recorded != null)
            recorded.Add(member);
    }

    internal static void Clear(Mesh mesh) { Note("ClearAll"); mesh.ClearAll(); }
    internal static void Vertices(Mesh mesh, Vector3[] v) { Note("vertices"); mesh.vertices = v; }
    internal static void Normals(Mesh mesh, Vector3[] v) { Note("normals"); mesh.normals = v; }
    internal static void Tangents(Mesh mesh, Vector4[] v) { Note("tangents"); mesh.tangents = v; }
    internal static void Colors(Mesh mesh, Color32[] v) { Note("colors32"); mesh.colors32 = v; }
    internal static void Uvs(Mesh mesh, Vector2[] v) { Note("uv"); mesh.uv = v; }
    internal static void Uv2s(Mesh mesh, Vector2[] v) { Note("uv2"); mesh.uv2 = v; }
    internal static void Triangles(Mesh mesh, int[] v) { Note("triangles"); mesh.triangles = v; }
    internal static void SetBounds(Mesh mesh, Bounds b) { Note("bounds"); mesh.bounds = b; }

    internal static void RecalculateLayerBounds(Mesh mesh, int layer)
    {
        Note("RecalculateBounds");
        mesh.RecalculateBounds();
        SetBounds(mesh, qirnBaseSprite.LayerAdjustedBounds(mesh.bounds, layer));
    }

    // Positions, texture coordinates, normals and tangents, then the bounds from the positions
    // at the render layer's depth.
    internal static void Geometry(Mesh mesh, Vector3[] positions, Vector2[] uvs, Vector3[] normals, Vector4[] tangents,
                                  int layer)
    {
        Vertices(mesh, positions);
        Uvs(mesh, uvs);
        Normals(mesh, normals);
        Tangents(mesh, tangents);
        RecalculateLayerBounds(mesh, layer);
    }
}

// What the nine-slice and sub-rectangle sprites share around the mesh builders.
internal static class SlicedSpriteSupport
{
    // Arrays for a sprite of count vertices; normals and tangents only when the definition has
    // them.
    internal static void Allocate(qirnSpriteDef definition, int count, out Vector2[] uvs, out Vector3[] positions,
                                  out Color32[] colors, out Vector3[] normals, out Vector4[] tangents)
    {
        uvs = new Vector2[count];
        positions = new Vector3[count];
        colors = new Color32[count];
        normals = new Vector3[definition.normals != null && definition.normals.Length > 0 ? count : 0];
        tangents = new Vector4[definition.tangents != null && definition.tangents.Length > 0 ? count : 0];
    }

    // The depth of a 3-D box collider the built rectangle is sized into (centre z, half size z).
    internal static void ColliderDepth(BoxCollider box, out float centreZ, out float extentZ)
    {
        if (box != null)
        {
            centreZ = box.center.z;
            extentZ = box.size.z * 0.5f;
        }
        else
        {
            centreZ = 0;
            extentZ = 0.5f;
        }
    }

    // A definition that is not one plain quad cannot be sliced: the sprite collapses to a point.
    internal static void CollapseUnsliceable(qirnSpriteDef definition, Vector3[] positions)
    {
        if (definition.positions != null && definition.positions.Length == 4 && !definition.customGeometry)
            return;
        for (int i = 0; i < positions.Length; ++i)
            positions[i] = Vector3.zero;
    }

    // The box collider of the definition's physics engine sized to the built rectangle.
    internal static void SizeBoxCollider(qirnSpriteDef definition, BoxCollider box, BoxCollider2D box2D, Vector3 centre,
                                         Vector3 extents)
    {
        if (definition.physicsMode == qirnSpritePhysics.Physics3D && box != null)
        {
            box.size = extents * 2;
            box.center = centre;
        }
        else if (definition.physicsMode == qirnSpritePhysics.Physics2D && box2D != null)
        {
            box2D.size = new Vector2(extents.x * 2, extents.y * 2);
            box2D.center = new Vector2(centre.x, centre.y);
        }
    }

    // For a rectangle of size texels placed by its anchor: moves the object so that the
    // rectangle's lower corner moves by dMin and its upper corner by dMax (local units), the pivot
    // keeping its anchor fraction of the new size, and answers the new size in texels.
    internal static Vector2 ResizeAnchored(qirnBaseSprite sprite, Vector2 size, int anchor, Vector3 dMin, Vector3 dMax)
    {
        qirnSpriteDef d = sprite.LookUpCurrentDef();
        Vector3 scale = sprite._scale;
        float tw = d.texelSize.x * scale.x, th = d.texelSize.y * scale.y;
        Vector3 local = new Vector3(size.x * tw, size.y * th, 0);
        Vector2 f = anchor >= 0 && anchor <= 8 ? new Vector2((anchor % 3) * 0.5f, (anchor / 3) * 0.5f) : Vector2.zero;
        Vector3 oldMin = -new Vector3(f.x * local.x, f.y * local.y, 0);
        Vector3 grown = local + dMax - dMin;
        Vector2 newSize = new Vector2(grown.x / tw, grown.y / th);
        Vector3 scaledMin = new Vector3(Mathf.NearlyEqual(size.x, 0) ? 0 : oldMin.x * newSize.x / size.x,
                                        Mathf.NearlyEqual(size.y, 0) ? 0 : oldMin.y * newSize.y / size.y, 0);
        Vector3 offset = oldMin + dMin - scaledMin;
        offset.z = 0;
        sprite.transform.position = sprite.transform.TransformPoint(offset);
        return newSize;
    }

    // Moves the lower corner of the full frame by dMin and the upper by dMax (local units)
    // through the sprite's x and y scale and its position, the opposite corner staying in place.
    internal static void ResizeThroughScale(qirnBaseSprite sprite, Vector3 dMin, Vector3 dMax)
    {
        Vector3 scale = sprite._scale;
        Vector3[] frame = sprite.LookUpCurrentDef().fullFrameBounds;
        Vector3 c = frame[0], s = frame[1];
        Vector3 oldMin = Vector3.ScaleComponents(c - s * 0.5f, scale);
        Vector3 newSize = Vector3.ScaleComponents(s, scale) + dMax - dMin;
        float scaleX = newSize.x / s.x, scaleY = newSize.y / s.y;
        Vector3 scaledMin = new Vector3(Mathf.NearlyEqual(scale.x, 0) ? 0 : oldMin.x * scaleX / scale.x,
                                        Mathf.NearlyEqual(scale.y, 0) ? 0 : oldMin.y * scaleY / scale.y, 0);
        Vector3 offset = oldMin + dMin - scaledMin;
        offset.z = 0;
        sprite.transform.position = sprite.transform.TransformPoint(offset);
        sprite.scale = new Vector3(scaleX, scaleY, scale.z);
    }
}
