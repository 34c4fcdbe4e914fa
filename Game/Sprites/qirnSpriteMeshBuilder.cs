using System;
using VortaEngine;

// Turns a sprite definition into mesh data for each sprite kind: the plain quad, the clipped
// sub-rectangle, the nine-slice and the repeating sprite, plus vertex colours, interpolated
// normals and collider meshes. Every operation writes in place into arrays the caller owns and
// sized from the matching count operation, from a start offset (and, for indices, adding a
// vertex base), so one call can fill a sprite's own mesh or its slice of a shared batch.
//
// Quads are numbered 0 lower-left, 1 lower-right, 2 upper-left, 3 upper-right and wound
// (0, 3, 1), (2, 3, 0). An anchor is row * 3 + column, rows from the bottom, columns from the
// left. Definitions the clipped, nine-slice and repeating kinds cannot use (not a single quad)
// get zero counts and nothing written.
public static class qirnSpriteMeshBuilder
{
    // The box faces wound the other way, for a mirroring transform.
    static readonly int[] mirroredBoxIndices = {
        0, 5, 1, 0, 4, 5, 2, 3, 7, 2, 7, 6, 0, 1, 3, 0, 3, 2,
        4, 7, 5, 4, 6, 7, 0, 2, 6, 0, 6, 4, 1, 7, 3, 1, 5, 7,
    };

    // Two triangles per face (-x, +x, -y, +y, -z, +z) over the corners below, front faces
    // outwards with the quad winding.
    static readonly int[] boxIndices = {
        0, 1, 5, 0, 5, 4, 2, 7, 3, 2, 6, 7, 0, 3, 1, 0, 2, 3,
        4, 5, 7, 4, 7, 6, 0, 6, 2, 0, 4, 6, 1, 3, 7, 1, 7, 5,
    };

    // Corner k: x = +1 with bit 1, y = +1 with bit 2, z = +1 with bit 0.
    static readonly Vector3[] boxCorners = {
        new Vector3(-1, -1, -1), new Vector3(-1, -1, 1), new Vector3(1, -1, -1), new Vector3(1, -1, 1),
        new Vector3(-1, 1, -1), new Vector3(-1, 1, 1), new Vector3(1, 1, -1), new Vector3(1, 1, 1),
    };

    // Each box build overwrites the diagonal and the translation; the rest stays identity.
    static Matrix4x4 boxScratchMatrix = Matrix4x4.identity;

    // Nine cells of the 4 x 4 nine-slice grid (vertex 4 * row + column), the centre cell last so
    // that a border-only sprite stops after 48 entries.
    static readonly int[] nineSliceIndices = MakeNineSliceIndices();

    /// The most vertices one mesh holds (its indices are 16-bit).
    public const int kMaxMeshVertexCount = 65535;
    const int kQuadVertexCount = 4;
    const int kQuadIndexCount = 6;
    const int kNineSliceVertexCount = 16;
    const int kNineSliceIndexCount = 54;
    const int kNineSliceBorderIndexCount = 48;

    static int[] MakeNineSliceIndices()
    {
        int[] table = new int[kNineSliceIndexCount];
        int next = 0;
        for (int cell = 0; cell < 10; ++cell)
        {
            if (cell == 4)
                continue;
            int row = cell == 9 ? 1 : cell / 3;
            int column = cell == 9 ? 1 : cell % 3;
            int lowerLeft = row * 4 + column;
            int[] quad = { lowerLeft, lowerLeft + 5, lowerLeft + 1, lowerLeft + 4, lowerLeft + 5, lowerLeft };
            for (int i = 0; i < quad.Length; ++i)
                table[next++] = quad[i];
        }
        return table;
    }

    static bool IsQuad(qirnSpriteDef definition)
    {
        return definition != null && definition.positions != null && definition.positions.Length == kQuadVertexCount &&
               definition.uvs != null && definition.uvs.Length >= kQuadVertexCount;
    }

    static Vector3 Scaled(Vector3 v, Vector3 scale)
    {
        return new Vector3(v.x * scale.x, v.y * scale.y, v.z * scale.z);
    }

    static int AnchorColumn(int anchor) { return anchor % 3; }
    static int AnchorRow(int anchor) { return anchor / 3; }

    static bool IsAnchor(int anchor) { return anchor >= 0 && anchor <= 8; }

    public static void FillColors(Color32[] colors, int offset, int count, Color color, bool premultiplied)
    {
        if (premultiplied)
        {
            color.r *= color.a;
            color.g *= color.a;
            color.b *= color.a;
        }
        Color32 value = color;
        for (int i = 0; i < count; ++i)
            colors[offset + i] = value;
    }

    // Where the pivot sits in pixel space (y growing downwards) for a sprite of the given pixel
    // size; whole pixels only.
    public static Vector2 PixelAnchorOffset(int anchor, float width, float height)
    {
        if (!IsAnchor(anchor))
            return new Vector2(0, 0);
        float[] xs = { 0, (int)(width / 2), (int)width };
        float[] ys = { (int)height, (int)(height / 2), 0 };
        return new Vector2(xs[AnchorColumn(anchor)], ys[AnchorRow(anchor)]);
    }

    public static void QuadCounts(out int vertices, out int indices, qirnSpriteDef definition)
    {
        vertices = definition != null && definition.positions != null ? definition.positions.Length : 0;
        indices = definition != null && definition.indices != null ? definition.indices.Length : 0;
    }

    // The definition's own geometry, whatever polygon it holds, scaled component-wise.
    public static void FillQuad(Vector3[] positions, Vector2[] uvs, Vector3[] normals, Vector4[] tangents, int offset,
                                qirnSpriteDef definition, Vector3 scale)
    {
        if (definition == null || definition.positions == null || definition.uvs == null ||
            definition.uvs.Length < definition.positions.Length)
            return;
        int count = definition.positions.Length;
        for (int i = 0; i < count; ++i)
        {
            positions[offset + i] = Scaled(definition.positions[i], scale);
            uvs[offset + i] = definition.uvs[i];
        }
        if (normals != null && definition.normals != null && definition.normals.Length >= count)
            for (int i = 0; i < count; ++i)
                normals[offset + i] = definition.normals[i];
        if (tangents != null && definition.tangents != null && definition.tangents.Length >= count)
            for (int i = 0; i < count; ++i)
                tangents[offset + i] = definition.tangents[i];
    }

    public static void FillQuadIndices(int[] indices, int offset, int vertexBase, qirnSpriteDef definition)
    {
        if (definition == null || definition.indices == null)
            return;
        for (int i = 0; i < definition.indices.Length; ++i)
            indices[offset + i] = vertexBase + definition.indices[i];
    }

    public static void SubRectCounts(out int vertices, out int indices, qirnSpriteDef definition)
    {
        bool quad = IsQuad(definition);
        vertices = quad ? kQuadVertexCount : 0;
        indices = quad ? kQuadIndexCount : 0;
    }

    // One quad clipped to a rectangle given in fractions of the untrimmed sprite rectangle,
    // applied to the trimmed quad (a clip inside a trimmed margin gives a zero-width quad at the
    // trimmed edge).
    public static void FillSubRect(Vector3[] positions, Vector2[] uvs, int offset, out Vector3 centre,
                                   out Vector3 extents, qirnSpriteDef definition, Vector3 scale, Vector2 clipMin,
                                   Vector2 clipMax, float centreZ, float extentZ)
    {
        centre = Vector3.zero;
        extents = Vector3.zero;
        if (!IsQuad(definition) || definition.fullFrameBounds == null || definition.fullFrameBounds.Length < 2 ||
            definition.meshBounds == null || definition.meshBounds.Length < 2)
            return;
        Vector3 frameMin = definition.fullFrameBounds[0] - definition.fullFrameBounds[1] * 0.5f;
        Vector3 frameMax = definition.fullFrameBounds[0] + definition.fullFrameBounds[1] * 0.5f;
        float x0 = Mathf.Lerp(frameMin.x, frameMax.x, clipMin.x);
        float x1 = Mathf.Lerp(frameMin.x, frameMax.x, clipMax.x);
        float y0 = Mathf.Lerp(frameMin.y, frameMax.y, clipMin.y);
        float y1 = Mathf.Lerp(frameMin.y, frameMax.y, clipMax.y);
        Vector3 meshSize = definition.meshBounds[1];
        Vector3 meshMin = definition.meshBounds[0] - meshSize * 0.5f;
        float fx0 = Mathf.ClampToUnit((x0 - meshMin.x) / meshSize.x);
        float fx1 = Mathf.ClampToUnit((x1 - meshMin.x) / meshSize.x);
        float fy0 = Mathf.ClampToUnit((y0 - meshMin.y) / meshSize.y);
        float fy1 = Mathf.ClampToUnit((y1 - meshMin.y) / meshSize.y);

        Vector3 lower, upper;
        WriteClippedQuad(positions, uvs, offset, definition, scale, fx0, fy0, fx1, fy1, Vector3.zero, out lower, out upper);
        float halfWidth = (upper.x - lower.x) * 0.5f;
        float halfHeight = (upper.y - lower.y) * 0.5f;
        centre = new Vector3(lower.x + halfWidth, lower.y + halfHeight, centreZ);
        extents = new Vector3(halfWidth, halfHeight, extentZ);
    }

    // The quad between fractions (fx0, fy0) and (fx1, fy1) of the definition's quad, moved by
    // origin; an atlas-rotated image exchanges the fractions in texture space.
    static void WriteClippedQuad(Vector3[] positions, Vector2[] uvs, int offset, qirnSpriteDef definition,
                                 Vector3 scale, float fx0, float fy0, float fx1, float fy1, Vector3 origin,
                                 out Vector3 lower, out Vector3 upper)
    {
        Vector3 p0 = definition.positions[0];
        Vector3 p3 = definition.positions[3];
        float z = p0.z * scale.z;
        lower = new Vector3(Mathf.Lerp(p0.x, p3.x, fx0) * scale.x, Mathf.Lerp(p0.y, p3.y, fy0) * scale.y, z);
        upper = new Vector3(Mathf.Lerp(p0.x, p3.x, fx1) * scale.x, Mathf.Lerp(p0.y, p3.y, fy1) * scale.y, z);
        positions[offset + 0] = new Vector3(lower.x, lower.y, z) + origin;
        positions[offset + 1] = new Vector3(upper.x, lower.y, z) + origin;
        positions[offset + 2] = new Vector3(lower.x, upper.y, z) + origin;
        positions[offset + 3] = new Vector3(upper.x, upper.y, z) + origin;

        Vector2 u0 = definition.uvs[0];
        Vector2 u3 = definition.uvs[3];
        if (definition.rotation == qirnSpriteRotation.None)
        {
            Vector2 p = new Vector2(Mathf.Lerp(u0.x, u3.x, fx0), Mathf.Lerp(u0.y, u3.y, fy0));
            Vector2 q = new Vector2(Mathf.Lerp(u0.x, u3.x, fx1), Mathf.Lerp(u0.y, u3.y, fy1));
            uvs[offset + 0] = p;
            uvs[offset + 1] = new Vector2(q.x, p.y);
            uvs[offset + 2] = new Vector2(p.x, q.y);
            uvs[offset + 3] = q;
        }
        else
        {
            Vector2 p = new Vector2(Mathf.Lerp(u0.x, u3.x, fy0), Mathf.Lerp(u0.y, u3.y, fx0));
            Vector2 q = new Vector2(Mathf.Lerp(u0.x, u3.x, fy1), Mathf.Lerp(u0.y, u3.y, fx1));
            uvs[offset + 0] = p;
            uvs[offset + 1] = new Vector2(p.x, q.y);
            uvs[offset + 2] = new Vector2(q.x, p.y);
            uvs[offset + 3] = q;
        }
    }

    public static void FillSubRectIndices(int[] indices, int offset, int vertexBase, qirnSpriteDef definition)
    {
        if (!IsQuad(definition))
            return;
        WriteQuadIndices(indices, offset, vertexBase);
    }

    static void WriteQuadIndices(int[] indices, int offset, int v)
    {
        indices[offset + 0] = v;
        indices[offset + 1] = v + 3;
        indices[offset + 2] = v + 1;
        indices[offset + 3] = v + 2;
        indices[offset + 4] = v + 3;
        indices[offset + 5] = v;
    }

    public static void NineSliceCounts(out int vertices, out int indices, qirnSpriteDef definition, bool borderOnly)
    {
        bool quad = IsQuad(definition);
        vertices = quad ? kNineSliceVertexCount : 0;
        indices = quad ? (borderOnly ? kNineSliceBorderIndexCount : kNineSliceIndexCount) : 0;
    }

    // Sixteen vertices on a 4 x 4 grid (vertex 4 * row + column) stretching the definition to
    // size texels with fixed borders; the pivot always lands on a whole texel.
    public static void FillNineSlice(Vector3[] positions, Vector2[] uvs, int offset, out Vector3 centre,
                                     out Vector3 extents, qirnSpriteDef definition, Vector3 scale, Vector2 size,
                                     Vector2 borderMin, Vector2 borderMax, int anchor, float centreZ, float extentZ)
    {
        centre = Vector3.zero;
        extents = Vector3.zero;
        if (!IsQuad(definition))
            return;
        Vector3[] p = definition.positions;
        float nativeWidth = p[1].x - p[0].x;
        float nativeHeight = p[2].y - p[0].y;
        float width = size.x * definition.texelSize.x;
        float height = size.y * definition.texelSize.y;
        float[] columns = { 0, borderMin.x * nativeWidth, width - borderMax.x * nativeWidth, width };
        float[] rows = { 0, borderMin.y * nativeHeight, height - borderMax.y * nativeHeight, height };

        float originX = 0, originY = 0;
        if (IsAnchor(anchor))
        {
            float[] xs = { 0, -(int)(size.x / 2), -(int)size.x };
            float[] ys = { 0, -(int)(size.y / 2), -(int)size.y };
            originX = xs[AnchorColumn(anchor)] * definition.texelSize.x;
            originY = ys[AnchorRow(anchor)] * definition.texelSize.y;
        }
        centre = new Vector3(scale.x * (width / 2 + originX), scale.y * (height / 2 + originY), centreZ);
        extents = new Vector3(scale.x * width / 2, scale.y * height / 2, extentZ);

        Vector2 u0 = definition.uvs[0];
        Vector2 du = definition.uvs[1] - u0;
        Vector2 dv = definition.uvs[2] - u0;
        Vector2[] rowBases = { u0, u0 + dv * borderMin.y, u0 + dv * (1 - borderMax.y), u0 + dv };
        Vector2[] columnSteps = { Vector2.zero, du * borderMin.x, du * (1 - borderMax.x), du };
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
            {
                int vertex = offset + row * 4 + column;
                positions[vertex] = new Vector3((originX + columns[column]) * scale.x, (originY + rows[row]) * scale.y, 0);
                uvs[vertex] = rowBases[row] + columnSteps[column];
            }
    }

    public static void FillNineSliceIndices(int[] indices, int offset, int vertexBase, qirnSpriteDef definition,
                                            bool borderOnly)
    {
        if (!IsQuad(definition))
            return;
        int[] table = (int[])nineSliceIndices.Clone();
        int count = borderOnly ? kNineSliceBorderIndexCount : kNineSliceIndexCount;
        for (int i = 0; i < count; ++i)
            indices[offset + i] = vertexBase + table[i];
    }

    static bool IsRepeatable(qirnSpriteDef definition)
    {
        return IsQuad(definition) && definition.indices != null && definition.indices.Length == kQuadIndexCount &&
               definition.fullFrameBounds != null && definition.fullFrameBounds.Length >= 2;
    }

    // Tiles needed along one axis; a zero or negative length, or a sprite without an untrimmed
    // size, gives none.
    static int TileCount(float length, float texelSize, float tileSize)
    {
        float tiles = Mathf.Ceil(length * texelSize / tileSize);
        // A tile without size (infinitely many tiles) or not a number gives none; casting a
        // float past the int range is unspecified.
        if (!(tiles > 0) || float.IsInfinity(tiles))
            return 0;
        return tiles < int.MaxValue ? (int)tiles : int.MaxValue;
    }

    static void TileCounts(qirnSpriteDef definition, Vector2 size, out int across, out int up)
    {
        across = 0;
        up = 0;
        if (!IsRepeatable(definition))
            return;
        Vector3 tile = definition.fullFrameBounds[1];
        across = TileCount(size.x, definition.texelSize.x, tile.x);
        up = TileCount(size.y, definition.texelSize.y, tile.y);
    }

    public static void RepeatCounts(out int vertices, out int indices, qirnSpriteDef definition, Vector2 size)
    {
        int across, up;
        TileCounts(definition, size, out across, out up);
        // Counts past the int range saturate, so that a caller's check against the mesh limit
        // sees them as too large instead of wrapped.
        long tiles = (long)across * up;
        vertices = (int)Math.Min(kQuadVertexCount * tiles, int.MaxValue);
        indices = (int)Math.Min(kQuadIndexCount * tiles, int.MaxValue);
    }

    // The untrimmed rectangle repeated to fill size texels from the anchor corner; tiles that
    // overrun the far edge by more than a tenth of a texel are clipped to the remainder.
    public static void FillRepeat(Vector3[] positions, Vector2[] uvs, int offset, out Vector3 centre,
                                  out Vector3 extents, qirnSpriteDef definition, Vector3 scale, Vector2 size,
                                  int anchor, float centreZ, float extentZ)
    {
        centre = Vector3.zero;
        extents = Vector3.zero;
        int across, up;
        TileCounts(definition, size, out across, out up);
        if (!IsRepeatable(definition))
            return;
        float width = size.x * definition.texelSize.x * scale.x;
        float height = size.y * definition.texelSize.y * scale.y;
        float toleranceX = definition.texelSize.x * scale.x * 0.1f;
        float toleranceY = definition.texelSize.y * scale.y * 0.1f;

        float anchorX = 0, anchorY = 0;
        if (IsAnchor(anchor))
        {
            float[] xs = { 0, -width / 2, -width };
            float[] ys = { 0, -height / 2, -height };
            anchorX = xs[AnchorColumn(anchor)];
            anchorY = ys[AnchorRow(anchor)];
        }
        centre = new Vector3(anchorX + width / 2, anchorY + height / 2, centreZ);
        extents = new Vector3(width / 2, height / 2, extentZ);

        Vector3 first = Scaled(definition.positions[0], scale);
        float baseX = anchorX - first.x;
        float baseY = anchorY - first.y;
        Vector3 tile = definition.fullFrameBounds[1];
        float stepX = tile.x * scale.x;
        float stepY = tile.y * scale.y;

        int vertex = offset;
        float cursorY = 0;
        for (int j = 0; j < up; ++j)
        {
            float cursorX = 0;
            float fy = Mathf.Abs(cursorY + stepY) > Mathf.Abs(height) + toleranceY ? (height % stepY) / stepY : 1;
            for (int i = 0; i < across; ++i)
            {
                float fx = Mathf.Abs(cursorX + stepX) > Mathf.Abs(width) + toleranceX ? (width % stepX) / stepX : 1;
                Vector3 origin = new Vector3(cursorX + baseX, cursorY + baseY, 0);
                if (fx == 1 && fy == 1)
                {
                    for (int k = 0; k < kQuadVertexCount; ++k)
                    {
                        positions[vertex + k] = origin + Scaled(definition.positions[k], scale);
                        uvs[vertex + k] = definition.uvs[k];
                    }
                }
                else
                {
                    Vector3 lower, upper;
                    WriteClippedQuad(positions, uvs, vertex, definition, scale, 0, 0, fx, fy, origin, out lower, out upper);
                }
                vertex += kQuadVertexCount;
                cursorX += stepX;
            }
            cursorY += stepY;
        }
    }

    public static void FillRepeatIndices(int[] indices, int offset, int vertexBase, qirnSpriteDef definition,
                                         Vector2 size)
    {
        int across, up;
        TileCounts(definition, size, out across, out up);
        int tiles = across * up;
        for (int t = 0; t < tiles; ++t)
            for (int k = 0; k < kQuadIndexCount; ++k)
                indices[offset + t * kQuadIndexCount + k] = vertexBase + definition.indices[k] + kQuadVertexCount * t;
    }

    static float DiagonalProduct(Matrix4x4 transform)
    {
        return transform[0, 0] * transform[1, 1] * transform[2, 2];
    }

    // Eight corners and twelve triangles of the box at centre with half sizes extents, scaled and
    // then transformed; a mirroring transform (or scale) takes the reversed winding so the faces
    // still point outwards.
    public static void FillBoxMesh(Vector3[] positions, int[] indices, int vertexOffset, int indexOffset, int vertexBase,
                                   Vector3 centre, Vector3 extents, Matrix4x4 transform, Vector3 scale)
    {
        boxScratchMatrix[0, 0] = extents.x * scale.x;
        boxScratchMatrix[1, 1] = extents.y * scale.y;
        boxScratchMatrix[2, 2] = extents.z * scale.z;
        boxScratchMatrix[0, 3] = centre.x * scale.x;
        boxScratchMatrix[1, 3] = centre.y * scale.y;
        boxScratchMatrix[2, 3] = centre.z * scale.z;
        Matrix4x4 combined = transform * boxScratchMatrix;
        for (int k = 0; k < boxCorners.Length; ++k)
            positions[vertexOffset + k] = combined.MultiplyPoint(boxCorners[k]);
        bool mirrored = DiagonalProduct(transform) * scale.x * scale.y * scale.z < 0;
        int[] table = mirrored ? mirroredBoxIndices : boxIndices;
        for (int i = 0; i < table.Length; ++i)
            indices[indexOffset + i] = vertexBase + table[i];
    }

    // The definition's collider mesh, scaled then transformed, wound for the transform's handedness.
    public static void FillColliderMesh(Vector3[] positions, int[] indices, int vertexOffset, int indexOffset,
                                        int vertexBase, qirnSpriteDef definition, Matrix4x4 transform, Vector3 scale)
    {
        if (definition == null || definition.colliderPoints == null)
            return;
        for (int i = 0; i < definition.colliderPoints.Length; ++i)
            positions[vertexOffset + i] = transform.MultiplyPoint(Scaled(definition.colliderPoints[i], scale));
        int[] triangles = DiagonalProduct(transform) < 0 ? definition.colliderTrianglesBack : definition.colliderTrianglesFront;
        if (triangles == null)
            return;
        for (int i = 0; i < triangles.Length; ++i)
            indices[indexOffset + i] = vertexBase + triangles[i];
    }

    // Bilinear blend of four corner normals and tangents (lower-left, lower-right, upper-left,
    // upper-right of the rectangle from lower to upper) at each position; no clamping, so a
    // position outside the rectangle extrapolates.
    public static void InterpolateNormals(Vector3[] positions, Vector3 lower, Vector3 upper, Vector3[] cornerNormals,
                                          Vector4[] cornerTangents, Vector3[] normals, Vector4[] tangents)
    {
        if (positions == null)
            return;
        Vector3 d = upper - lower;
        bool writeNormals = cornerNormals != null && cornerNormals.Length == 4 && normals != null;
        bool writeTangents = cornerTangents != null && cornerTangents.Length == 4 && tangents != null;
        for (int i = 0; i < positions.Length; ++i)
        {
            float tx = (positions[i].x - lower.x) / d.x;
            float ty = (positions[i].y - lower.y) / d.y;
            float w0 = (1 - tx) * (1 - ty), w1 = tx * (1 - ty), w2 = (1 - tx) * ty, w3 = tx * ty;
            if (writeNormals && i < normals.Length)
                normals[i] = cornerNormals[0] * w0 + cornerNormals[1] * w1 + cornerNormals[2] * w2 + cornerNormals[3] * w3;
            if (writeTangents && i < tangents.Length)
                tangents[i] = cornerTangents[0] * w0 + cornerTangents[1] * w1 + cornerTangents[2] * w2 +
                              cornerTangents[3] * w3;
        }
    }
}
