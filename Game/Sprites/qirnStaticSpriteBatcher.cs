using System;
using System.Collections.Generic;
using VortaEngine;

public enum qirnBatchedKind
{
    // Draws nothing; sorted to the end of the list.
    Empty = 0,
    Quad = 1,
    Repeating = 2,
    NineSlice = 3,
    SubRect = 4,
    Label = 5,
}

[Flags]
public enum qirnBatchedFlags
{
    // Repeating, nine-slice and sub-rectangle entries get a box from their generated bounds.
    BoxCollider = 1,
    // A nine-slice entry leaves out its centre cell.
    BorderOnly = 2,
}

[Flags]
public enum qirnBatcherFlags
{
    Colliders = 1,
    // Drawn vertices get z 0 and collider transforms lose their z translation.
    FlattenZ = 2,
}

// One sprite or label of a static batch, placed relative to its parent entry.
[Serializable]
public class qirnBatchedSprite
{
    public string entryName = "";
    public qirnSpriteAtlas atlas;
    public string labelText = "";
    public qirnBatchedKind kind = qirnBatchedKind.Quad;
    // Index of the parent entry in the batcher's list, -1 for none.
    public int parentIndex = -1;
    public int spriteId;
    // Index of the label data in the batcher's label list.
    public int labelIndex = -1;
    public Quaternion rotation = Quaternion.identity;
    public Vector3 position = Vector3.zero;
    public Vector3 localScale = Vector3.one;
    public Color color = Color.white;
    // Applied to the generated geometry before the entry's matrix.
    public Vector3 geometryScale = Vector3.one;
    // Stored, never read.
    public int reserved;
    // Sub-rectangle: clip minimum (maximum); nine-slice: border minimum left, bottom (maximum
    // right, top).
    public Vector2 regionMin = Vector2.zero;
    public Vector2 regionMax = Vector2.zero;
    // Nine-slice and repeating: texels.
    public Vector2 size = Vector2.zero;
    public float colliderCentreZ;
    public float colliderExtentZ = 1.0f;
    public qirnBatchedFlags entryFlags;
    public int anchor;
    public Matrix4x4 entryMatrix = Matrix4x4.identity;
    // The local bounds last generated for the entry.
    [NonSerialized] public Vector3 rectCentre = Vector3.zero;
    [NonSerialized] public Vector3 rectExtents = Vector3.zero;

    public float ColliderCentreZ { get { return colliderCentreZ; } set { colliderCentreZ = value; } }
    public float ColliderExtentZ { get { return colliderExtentZ; } set { colliderExtentZ = value; } }
    public string LabelText { get { return labelText; } set { labelText = value; } }
    public Vector2 ClipMin { get { return regionMin; } set { regionMin = value; } }
    public Vector2 BorderMin { get { return regionMin; } set { regionMin = value; } }
    public Vector2 ClipMax { get { return regionMax; } set { regionMax = value; } }
    public Vector2 BorderMax { get { return regionMax; } set { regionMax = value; } }
    public Vector2 Size { get { return size; } set { size = value; } }
    public Vector3 RectCentre { get { return rectCentre; } set { rectCentre = value; } }
    public Vector3 RectExtents { get { return rectExtents; } set { rectExtents = value; } }
    public bool HasGeometry { get { return kind != qirnBatchedKind.Empty; } }

    public bool HasFlag(qirnBatchedFlags bits)
    {
        return (entryFlags & bits) != 0;
    }

    public void SetFlagState(qirnBatchedFlags bits, bool on)
    {
        entryFlags = on ? entryFlags | bits : entryFlags & ~bits;
    }

    // The definition to draw, or null without an atlas or with sprite id -1.
    public qirnSpriteDef ResolveDefinition()
    {
        if (atlas == null || spriteId == -1)
            return null;
        return atlas.ActiveVariant.definitions[spriteId];
    }
}

// Draws a group of sprites and labels that never move relative to each other as one mesh on its
// own object, one sub-mesh per run of entries sharing a material, and builds the group's
// colliders: one merged mesh collider in 3-D, one edge collider per shape in 2-D. It builds when
// it wakes, on a flag change and on an atlas rebuild, never per frame.
public partial class qirnStaticSpriteBatcher : MonoBehaviour, qirnIAtlasClient
{
    public const int CurrentDataVersion = 3;

    public qirnBatchedSprite[] entries;
    public qirnLabelMeshData[] labels;
    // The single atlas of data older than version 3.
    public qirnSpriteAtlas legacyAtlas;
    /// The drawn mesh and the merged collider's mesh: made by the batcher, destroyed with it.
    [NonSerialized] public Mesh mesh;
    [NonSerialized] public Mesh collisionMesh;
    public int dataVersion;
    public qirnBatcherFlags flags = qirnBatcherFlags.Colliders;
    public Vector3 scale = Vector3.one;

    // Entries found faulty in this build, by their place in entries; they draw nothing and have
    // no collider.
    bool[] leftOut = new bool[0];

    public bool HasFlag(qirnBatcherFlags bits)
    {
        return (flags & bits) != 0;
    }

    public void SetFlagState(qirnBatcherFlags bits, bool on)
    {
        if (HasFlag(bits) == on)
            return;
        flags = on ? flags | bits : flags & ~bits;
        Build();
    }

    // Once upgraded no atlas matches: the entries name their own.
    public bool UsesAtlas(qirnSpriteAtlas atlas)
    {
        return legacyAtlas == atlas;
    }

    public void RebuildNow()
    {
        Build();
    }

    void Awake()
    {
        Build();
    }

    void OnDestroy()
    {
        if (mesh != null)
            DestroyZeroDelay(mesh);
        if (collisionMesh != null)
            DestroyZeroDelay(collisionMesh);
    }

    public void Build()
    {
        bool[] faulty = FindFaultyEntries();
        Upgrade(faulty);
        if (mesh == null)
        {
            mesh = qirnBaseSprite.NewSpriteMesh();
            MeshFilter filter = GetComponent(typeof(MeshFilter)) as MeshFilter;
            if (filter != null)
                filter.mesh = mesh;
        }
        else
        {
            mesh.ClearAll();
        }
        if (collisionMesh != null)
        {
            DestroyImmediate(collisionMesh, true);
            collisionMesh = null;
        }
        leftOut = faulty;
        if (entries == null || entries.Length == 0)
        {
            ShowEmpty();
            return;
        }
        SortByMaterialClass();
        BuildRenderMesh();
        BuildColliders();
    }

    void ShowEmpty()
    {
        Renderer drawing = renderer as Renderer;
        if (drawing != null)
            drawing.sharedMaterials = new Material[0];
        if (HasFlag(qirnBatcherFlags.Colliders))
            RemoveColliders();
    }

    // Returns whether anything changed.
    public bool Upgrade()
    {
        return Upgrade(FindFaultyEntries());
    }

    bool Upgrade(bool[] faulty)
    {
        if (dataVersion == CurrentDataVersion)
            return false;
        if (scale == Vector3.zero)
            scale = Vector3.one;
        if (entries != null && dataVersion < 2)
            foreach (qirnBatchedSprite entry in entries)
                entry.parentIndex = -1;
        if (dataVersion < 3)
        {
            if (entries != null)
            {
                foreach (qirnBatchedSprite entry in entries)
                {
                    if (entry.spriteId == -1)
                    {
                        entry.kind = qirnBatchedKind.Empty;
                        continue;
                    }
                    entry.kind = qirnBatchedKind.Quad;
                    if (entry.atlas == null)
                        entry.atlas = legacyAtlas;
                }
                ComputeEntryMatrices(faulty);
            }
            legacyAtlas = null;
        }
        dataVersion = CurrentDataVersion;
        return true;
    }

    // Parents first, each child's matrix its parent's times its own placement.
    void ComputeEntryMatrices(bool[] faulty)
    {
        bool anyParent = false;
        foreach (qirnBatchedSprite entry in entries)
            anyParent |= entry.parentIndex != -1;
        if (!anyParent)
        {
            foreach (qirnBatchedSprite entry in entries)
                entry.entryMatrix.SetTRS(entry.position, entry.rotation, entry.localScale);
            return;
        }
        var order = new List<int>(entries.Length);
        for (int i = 0; i < entries.Length; ++i)
            order.Add(i);
        // Stable: equal parent indices keep their list order.
        order.Sort((a, b) => entries[a].parentIndex != entries[b].parentIndex
                                 ? entries[a].parentIndex.CompareTo(entries[b].parentIndex) : a.CompareTo(b));
        foreach (int i in order)
        {
            qirnBatchedSprite entry = entries[i];
            Matrix4x4 own = Matrix4x4.TRS(entry.position, entry.rotation, entry.localScale);
            int p = entry.parentIndex;
            entry.entryMatrix = p >= 0 && p < entries.Length && !faulty[i] ? entries[p].entryMatrix * own : own;
        }
    }

    Material MaterialOf(qirnBatchedSprite entry)
    {
        if (entry.kind == qirnBatchedKind.Empty)
            return null;
        if (entry.kind == qirnBatchedKind.Label)
        {
            qirnBitmapFont font = labels[entry.labelIndex].font;
            return font != null ? font.materialInstance : null;
        }
        qirnSpriteDef d = entry.ResolveDefinition();
        return d != null ? d.materialInstance : null;
    }

    // Material-less and queue-2000 entries, then the others, then the empty and left-out ones,
    // each group in its previous order; parent indices follow the moves.
    void SortByMaterialClass()
    {
        var groups = new[] { new List<int>(), new List<int>(), new List<int>() };
        for (int i = 0; i < entries.Length; ++i)
        {
            qirnBatchedSprite entry = entries[i];
            if (entry.kind == qirnBatchedKind.Empty || leftOut[i])
            {
                groups[2].Add(i);
                continue;
            }
            Material material = MaterialOf(entry);
            groups[material == null || material.renderQueue == 2000 ? 0 : 1].Add(i);
        }
        var order = new List<int>(entries.Length);
        foreach (List<int> group in groups)
            order.AddRange(group);
        var newPlace = new int[entries.Length];
        for (int k = 0; k < order.Count; ++k)
            newPlace[order[k]] = k;
        var sorted = new qirnBatchedSprite[entries.Length];
        var sortedLeftOut = new bool[entries.Length];
        for (int k = 0; k < order.Count; ++k)
        {
            qirnBatchedSprite entry = entries[order[k]];
            if (entry.parentIndex >= 0 && entry.parentIndex < entries.Length)
                entry.parentIndex = newPlace[entry.parentIndex];
            sorted[k] = entry;
            sortedLeftOut[k] = leftOut[order[k]];
        }
        entries = sorted;
        leftOut = sortedLeftOut;
    }

    // The number of entries drawn: those before the first empty or left-out one.
    int DrawnCount()
    {
        int n = 0;
        while (n < entries.Length && entries[n].kind != qirnBatchedKind.Empty && !leftOut[n])
            ++n;
        return n;
    }

    string Describe(int index)
    {
        string entryName = entries[index].entryName;
        return "The static batch " + gameObject.name + ": entry " + index +
               (string.IsNullOrEmpty(entryName) ? "" : " (" + entryName + ")");
    }

    // Indices outside their lists, and parents the matrices could not be computed through (a
    // cycle, or a parent placed after its child), found before anything is built; each is
    // reported and its entry left out, with the entries below it.
    bool[] FindFaultyEntries()
    {
        int count = entries != null ? entries.Length : 0;
        var faulty = new bool[count];
        bool legacy = dataVersion < 3;
        for (int i = 0; i < count; ++i)
        {
            qirnBatchedSprite entry = entries[i];
            qirnBatchedKind kind = legacy ? (entry.spriteId == -1 ? qirnBatchedKind.Empty : qirnBatchedKind.Quad) : entry.kind;
            string fault = null;
            if (kind == qirnBatchedKind.Label && (labels == null || entry.labelIndex < 0 || entry.labelIndex >= labels.Length))
                fault = "its label index " + entry.labelIndex + " is outside the " + (labels != null ? labels.Length : 0) + " labels";
            else if (kind != qirnBatchedKind.Empty && kind != qirnBatchedKind.Label)
            {
                qirnSpriteAtlas atlas = entry.atlas != null ? entry.atlas : legacy ? legacyAtlas : null;
                int defined = atlas != null ? atlas.ActiveVariant.definitions.Length : 0;
                if (atlas != null && entry.spriteId != -1 && (entry.spriteId < 0 || entry.spriteId >= defined))
                    fault = "its sprite id " + entry.spriteId + " is outside the " + defined + " sprites of its atlas";
            }
            if (fault == null && dataVersion >= 2 && entry.parentIndex != -1 &&
                (entry.parentIndex < 0 || entry.parentIndex >= count))
                fault = "its parent index " + entry.parentIndex + " is outside the " + count + " entries";
            else if (fault == null && dataVersion == 2 && entry.parentIndex >= 0 &&
                     entries[entry.parentIndex].parentIndex >= entry.parentIndex)
                fault = "its parent " + entry.parentIndex + " comes after it in parent order (or the parents form a cycle)";
            if (fault != null)
            {
                Debug.LogErrorMessage(Describe(i) + ": " + fault + "; it is left out");
                faulty[i] = true;
            }
        }
        // The entries below a left-out one are left out too.
        for (bool changed = true; changed;)
        {
            changed = false;
            for (int i = 0; i < count; ++i)
            {
                int p = entries[i].parentIndex;
                if (!faulty[i] && dataVersion >= 2 && p >= 0 && p < count && faulty[p])
                {
                    Debug.LogErrorMessage(Describe(i) + ": its parent " + p + " is left out, and so is it");
                    faulty[i] = changed = true;
                }
            }
        }
        return faulty;
    }

    static qirnTextGeometryParams LabelParams(qirnBatchedSprite entry, qirnLabelMeshData data)
    {
        qirnBitmapFont font = data.font != null ? data.font.ActiveFont : null;
        return font != null ? qirnTextGeometry.SetParams(data, font, entry.labelText) : null;
    }

    void CountEntry(qirnBatchedSprite entry, out int vertices, out int indices)
    {
        vertices = 0;
        indices = 0;
        if (entry.kind == qirnBatchedKind.Label)
        {
            qirnTextGeometryParams p = LabelParams(entry, labels[entry.labelIndex]);
            if (p != null)
                qirnTextGeometry.GetCounts(p, out vertices, out indices);
            return;
        }
        qirnSpriteDef d = entry.ResolveDefinition();
        if (d == null)
            return;
        switch (entry.kind)
        {
        case qirnBatchedKind.Quad: qirnSpriteMeshBuilder.QuadCounts(out vertices, out indices, d); break;
        case qirnBatchedKind.Repeating:
            qirnSpriteMeshBuilder.RepeatCounts(out vertices, out indices, d, NonNegative(entry.size));
            break;
        case qirnBatchedKind.NineSlice:
            qirnSpriteMeshBuilder.NineSliceCounts(out vertices, out indices, d, entry.HasFlag(qirnBatchedFlags.BorderOnly));
            break;
        case qirnBatchedKind.SubRect: qirnSpriteMeshBuilder.SubRectCounts(out vertices, out indices, d); break;
        }
    }

    static Vector2 NonNegative(Vector2 size)
    {
        return new Vector2(Mathf.Max(size.x, 0), Mathf.Max(size.y, 0));
    }

    bool NeedsSecondUvs(qirnBatchedSprite entry)
    {
        if (entry.kind != qirnBatchedKind.Label)
            return false;
        qirnBitmapFont font = labels[entry.labelIndex].font;
        font = font != null ? font.ActiveFont : null;
        return font != null && font.useGradientTexture;
    }

    void BuildRenderMesh()
    {
        int drawn = DrawnCount();
        bool normals = false, tangents = false, uv2 = false;
        for (int i = 0; i < drawn; ++i)
        {
            qirnSpriteDef d = entries[i].kind == qirnBatchedKind.Label ? null : entries[i].ResolveDefinition();
            normals |= d != null && d.normals != null && d.normals.Length > 0;
            tangents |= d != null && d.tangents != null && d.tangents.Length > 0;
            uv2 |= NeedsSecondUvs(entries[i]);
        }
        var vertexCounts = new int[drawn];
        var indexCounts = new int[drawn];
        long total = 0;
        for (int i = 0; i < drawn; ++i)
        {
            CountEntry(entries[i], out vertexCounts[i], out indexCounts[i]);
            total += vertexCounts[i];
        }
        if (total > qirnSpriteMeshBuilder.kMaxMeshVertexCount)
        {
            Debug.LogErrorMessage("The static batch " + gameObject.name + " would need " + total +
                                  " vertices, more than a mesh holds (" + qirnSpriteMeshBuilder.kMaxMeshVertexCount +
                                  "); nothing is built");
            ShowEmpty();
            leftOut = new bool[entries.Length];
            for (int i = 0; i < leftOut.Length; ++i)
                leftOut[i] = true;
            return;
        }
        var batch = new BatchArrays((int)total, normals, tangents, uv2);
        Matrix4x4 group = Matrix4x4.identity;
        group[0, 0] = scale.x;
        group[1, 1] = scale.y;
        group[2, 2] = scale.z;
        var materials = new List<Material>();
        var runs = new List<List<int>>();
        bool anyRun = false;
        Material current = null;
        for (int i = 0; i < drawn; ++i)
        {
            qirnBatchedSprite entry = entries[i];
            Material material = MaterialOf(entry);
            // Entries without a material ahead of any other open a run of their own (drawn with
            // no material), as a material change would.
            if (!anyRun || material != current)
            {
                current = material;
                materials.Add(material);
                runs.Add(new List<int>());
                anyRun = true;
            }
            AppendEntry(entry, vertexCounts[i], indexCounts[i], group * entry.entryMatrix, batch, runs[runs.Count - 1]);
        }
        mesh.vertices = batch.positions;
        mesh.uv = batch.uvs;
        if (uv2)
            mesh.uv2 = batch.uv2s;
        mesh.colors32 = batch.colors;
        if (normals)
            mesh.normals = batch.normals;
        if (tangents)
            mesh.tangents = batch.tangents;
        mesh.subMeshCount = runs.Count;
        for (int r = 0; r < runs.Count; ++r)
            mesh.SetTriangles(runs[r].ToArray(), r);
        mesh.RecalculateBounds();
        Renderer drawing = renderer as Renderer;
        if (drawing != null)
            drawing.sharedMaterials = materials.ToArray();
    }

    // The whole batch's vertex arrays and how far they are written.
    sealed class BatchArrays
    {
        public Vector3[] positions;
        public Vector2[] uvs;
        public Vector2[] uv2s;
        public Color32[] colors;
        public Vector3[] normals;
        public Vector4[] tangents;
        public int written;

        public BatchArrays(int count, bool normals, bool tangents, bool uv2)
        {
            positions = new Vector3[count];
            uvs = new Vector2[count];
            colors = new Color32[count];
            uv2s = new Vector2[uv2 ? count : 0];
            this.normals = new Vector3[normals ? count : 0];
            this.tangents = new Vector4[tangents ? count : 0];
        }
    }

    void AppendEntry(qirnBatchedSprite entry, int vertexCount, int indexCount, Matrix4x4 m, BatchArrays batch,
                     List<int> run)
    {
        var positions = new Vector3[vertexCount];
        var uvs = new Vector2[vertexCount];
        var colors = new Color32[vertexCount];
        var indices = new int[indexCount];
        var uv2s = new Vector2[batch.uv2s.Length > 0 ? vertexCount : 0];
        var normals = new Vector3[batch.normals.Length > 0 ? vertexCount : 0];
        var tangents = new Vector4[batch.tangents.Length > 0 ? vertexCount : 0];
        Vector3 centre = Vector3.zero, extents = Vector3.zero;
        int vertexBase = batch.written;
        qirnSpriteDef d = entry.kind == qirnBatchedKind.Label ? null : entry.ResolveDefinition();
        Vector3 one = Vector3.one;
        switch (entry.kind)
        {
        case qirnBatchedKind.Quad:
            if (d == null)
                break;
            qirnSpriteMeshBuilder.FillQuad(positions, uvs, normals, tangents, 0, d, one);
            qirnSpriteMeshBuilder.FillQuadIndices(indices, 0, vertexBase, d);
            break;
        case qirnBatchedKind.Repeating:
            if (d == null)
                break;
            qirnSpriteMeshBuilder.FillRepeat(positions, uvs, 0, out centre, out extents, d, one, NonNegative(entry.size),
                                             entry.anchor, entry.colliderCentreZ, entry.colliderExtentZ);
            qirnSpriteMeshBuilder.FillRepeatIndices(indices, 0, vertexBase, d, NonNegative(entry.size));
            break;
        case qirnBatchedKind.NineSlice:
            if (d == null)
                break;
            qirnSpriteMeshBuilder.FillNineSlice(positions, uvs, 0, out centre, out extents, d, one, entry.size,
                                                entry.regionMin, entry.regionMax, entry.anchor, entry.colliderCentreZ,
                                                entry.colliderExtentZ);
            qirnSpriteMeshBuilder.FillNineSliceIndices(indices, 0, vertexBase, d, entry.HasFlag(qirnBatchedFlags.BorderOnly));
            break;
        case qirnBatchedKind.SubRect:
            if (d == null)
                break;
            qirnSpriteMeshBuilder.FillSubRect(positions, uvs, 0, out centre, out extents, d, one, entry.regionMin,
                                              entry.regionMax, entry.colliderCentreZ, entry.colliderExtentZ);
            qirnSpriteMeshBuilder.FillSubRectIndices(indices, 0, vertexBase, d);
            break;
        case qirnBatchedKind.Label:
            FillLabel(entry, positions, uvs, uv2s, colors, indices, vertexBase);
            break;
        }
        entry.rectCentre = centre;
        entry.rectExtents = extents;
        if (entry.kind != qirnBatchedKind.Label && vertexCount > 0)
            qirnSpriteMeshBuilder.FillColors(colors, 0, vertexCount, entry.color,
                                             entry.atlas != null && entry.atlas.premultipliedAlpha);
        bool flatten = HasFlag(qirnBatcherFlags.FlattenZ);
        bool quad = entry.kind == qirnBatchedKind.Quad;
        for (int i = 0; i < vertexCount; ++i)
        {
            int at = batch.written + i;
            Vector3 p = m.MultiplyPoint(Vector3.ScaleComponents(positions[i], entry.geometryScale));
            if (flatten)
                p.z = 0;
            batch.positions[at] = p;
            batch.uvs[at] = uvs[i];
            batch.colors[at] = colors[i];
            if (uv2s.Length > 0)
                batch.uv2s[at] = uv2s[i];
            // Only quads carry their own normals, turned by the entry's own rotation alone.
            if (quad && normals.Length > 0)
                batch.normals[at] = entry.rotation * normals[i];
            if (quad && tangents.Length > 0)
            {
                Vector4 t = tangents[i];
                Vector3 turned = entry.rotation * new Vector3(t.x, t.y, t.z);
                batch.tangents[at] = new Vector4(turned.x, turned.y, turned.z, t.w);
            }
        }
        run.AddRange(indices);
        batch.written += vertexCount;
    }

    // The text builder's geometry tinted by the label's colours (the second for the upper two
    // vertices of each quad when used), unless the font packs channels.
    void FillLabel(qirnBatchedSprite entry, Vector3[] positions, Vector2[] uvs, Vector2[] uv2s, Color32[] colors,
                   int[] indices, int vertexBase)
    {
        qirnLabelMeshData data = labels[entry.labelIndex];
        qirnTextGeometryParams p = LabelParams(entry, data);
        if (p == null)
            return;
        qirnTextGeometry.SetGeometry(positions, uvs, uv2s.Length > 0 ? uv2s : null, colors, 0, p);
        qirnBitmapFont font = p.font;
        if (!font.channelPacked)
        {
            Color32 first = data.color, second = data.useColor2 ? data.color2 : data.color;
            for (int v = 0; v < colors.Length; ++v)
            {
                Color32 tint = (v % 4) < 2 ? first : second;
                Color32 c = colors[v];
                c = new Color32((byte)(c.r * tint.r / 255), (byte)(c.g * tint.g / 255), (byte)(c.b * tint.b / 255),
                                (byte)(c.a * tint.a / 255));
                if (font.premultipliedAlpha)
                    c = new Color32((byte)(c.r * c.a / 255), (byte)(c.g * c.a / 255), (byte)(c.b * c.a / 255), c.a);
                colors[v] = c;
            }
        }
        qirnTextGeometry.SetIndices(indices, 0, vertexBase, p);
    }

    void DestroyEdgeColliders(int keep)
    {
        Component[] edges = GetComponents(typeof(EdgeCollider2D));
        for (int i = keep; i < edges.Length; ++i)
            DestroyImmediate(edges[i], true);
    }

    void RemoveColliders()
    {
        if (collisionMesh != null)
        {
            DestroyImmediate(collisionMesh, true);
            collisionMesh = null;
        }
        MeshCollider merged = GetComponent(typeof(MeshCollider)) as MeshCollider;
        if (merged != null)
            DestroyImmediate(merged, true);
        DestroyEdgeColliders(0);
    }

    // One drawn entry's collider shape: its definition's mesh, or a box, and where it goes.
    struct ColliderShapeOf
    {
        public qirnBatchedSprite entry;
        public qirnSpriteDef definition;
        public bool box;
        public Vector3 centre;
        public Vector3 extents;
        public Matrix4x4 matrix;
    }

    // The shapes of the drawn entries, in entry order; entries without one are skipped.
    IEnumerable<ColliderShapeOf> ColliderShapes(int drawn)
    {
        for (int i = 0; i < drawn; ++i)
        {
            ColliderShapeOf shape = new ColliderShapeOf();
            shape.entry = entries[i];
            if (!ColliderShape(shape.entry, out shape.definition, out shape.box, out shape.centre, out shape.extents))
                continue;
            shape.matrix = ColliderMatrix(shape.entry);
            yield return shape;
        }
    }

    // What an entry contributes to the colliders: a definition mesh, a box or nothing.
    bool ColliderShape(qirnBatchedSprite entry, out qirnSpriteDef d, out bool box, out Vector3 centre, out Vector3 extents)
    {
        d = entry.kind == qirnBatchedKind.Label ? null : entry.ResolveDefinition();
        box = false;
        centre = extents = Vector3.zero;
        if (entry.kind == qirnBatchedKind.Quad)
        {
            if (d == null || d.colliderPoints == null)
                return false;
            if (d.colliderKind == qirnSpriteColliderType.Mesh)
                return true;
            if (d.colliderKind != qirnSpriteColliderType.Box || d.colliderPoints.Length < 2)
                return false;
            box = true;
            centre = d.colliderPoints[0];
            extents = d.colliderPoints[1];
            return true;
        }
        if (entry.kind == qirnBatchedKind.Label || !entry.HasFlag(qirnBatchedFlags.BoxCollider))
            return false;
        box = true;
        centre = entry.rectCentre;
        extents = entry.rectExtents;
        return true;
    }

    void BuildColliders()
    {
        MeshCollider merged = GetComponent(typeof(MeshCollider)) as MeshCollider;
        if (merged != null && collider != merged)
            return;
        if (!HasFlag(qirnBatcherFlags.Colliders))
        {
            if (merged != null)
                DestroyImmediate(merged, true);
            DestroyEdgeColliders(0);
            return;
        }
        int drawn = DrawnCount();
        int vertices = 0, indices = 0, edges = 0;
        bool twoD = false;
        foreach (ColliderShapeOf shape in ColliderShapes(drawn))
        {
            qirnSpriteDef d = shape.definition;
            twoD |= d != null && d.physicsMode == qirnSpritePhysics.Physics2D;
            if (shape.box)
            {
                vertices += 8;
                indices += 36;
                edges += 1;
                continue;
            }
            vertices += d.colliderPoints.Length;
            indices += d.colliderTrianglesFront != null ? d.colliderTrianglesFront.Length : 0;
            edges += (d.edgePaths != null ? d.edgePaths.Length : 0) + (d.polygonPaths != null ? d.polygonPaths.Length : 0);
        }
        if ((!twoD && indices == 0) || (twoD && edges == 0))
        {
            RemoveColliders();
            return;
        }
        if (twoD)
            BuildEdgeColliders(drawn, edges);
        else
            BuildMergedCollider(drawn, vertices, indices, merged);
    }

    Matrix4x4 ColliderMatrix(qirnBatchedSprite entry)
    {
        Matrix4x4 group = Matrix4x4.identity;
        group[0, 0] = scale.x;
        group[1, 1] = scale.y;
        group[2, 2] = scale.z;
        Matrix4x4 m = group * entry.entryMatrix;
        if (HasFlag(qirnBatcherFlags.FlattenZ))
            m[2, 3] = 0;
        return m;
    }

    void BuildMergedCollider(int drawn, int vertexCount, int indexCount, MeshCollider merged)
    {
        DestroyEdgeColliders(0);
        if (merged == null)
            merged = gameObject.AddComponentGeneric<MeshCollider>();
        collisionMesh = new Mesh();
        collisionMesh.hideFlags = (HideFlags)4;
        var positions = new Vector3[vertexCount];
        var indices = new int[indexCount];
        int v = 0, k = 0;
        foreach (ColliderShapeOf shape in ColliderShapes(drawn))
        {
            qirnSpriteDef d = shape.definition;
            if (shape.box)
            {
                qirnSpriteMeshBuilder.FillBoxMesh(positions, indices, v, k, v, shape.centre, shape.extents, shape.matrix,
                                                  shape.entry.geometryScale);
                v += 8;
                k += 36;
                continue;
            }
            qirnSpriteMeshBuilder.FillColliderMesh(positions, indices, v, k, v, d, shape.matrix, shape.entry.geometryScale);
            v += d.colliderPoints.Length;
            k += d.colliderTrianglesFront != null ? d.colliderTrianglesFront.Length : 0;
        }
        collisionMesh.vertices = positions;
        collisionMesh.triangles = indices;
        merged.sharedMesh = collisionMesh;
    }

    void BuildEdgeColliders(int drawn, int count)
    {
        MeshCollider merged = GetComponent(typeof(MeshCollider)) as MeshCollider;
        if (merged != null)
            DestroyImmediate(merged, true);
        DestroyEdgeColliders(count);
        var colliders = new List<EdgeCollider2D>();
        foreach (Component existing in GetComponents(typeof(EdgeCollider2D)))
            colliders.Add((EdgeCollider2D)existing);
        while (colliders.Count < count)
            colliders.Add(gameObject.AddComponentGeneric<EdgeCollider2D>());
        int next = 0;
        foreach (ColliderShapeOf shape in ColliderShapes(drawn))
        {
            qirnSpriteDef d = shape.definition;
            Matrix4x4 m = shape.matrix;
            if (shape.box)
            {
                Vector3 lo = shape.centre - shape.extents, hi = shape.centre + shape.extents;
                colliders[next++].points = Through(m, new[] { new Vector2(lo.x, lo.y), new Vector2(hi.x, lo.y),
                                                              new Vector2(hi.x, hi.y), new Vector2(lo.x, hi.y),
                                                              new Vector2(lo.x, lo.y) }, false);
                continue;
            }
            if (d.edgePaths != null)
                foreach (qirnColliderPath path in d.edgePaths)
                    colliders[next++].points = Through(m, path != null ? path.points : null, false);
            if (d.polygonPaths != null)
                foreach (qirnColliderPath path in d.polygonPaths)
                    colliders[next++].points = Through(m, path != null ? path.points : null, true);
        }
    }

    // Each point as (x, y, 0) through m; a closed outline repeats its first point at the end.
    static Vector2[] Through(Matrix4x4 m, Vector2[] points, bool close)
    {
        int n = points != null ? points.Length : 0;
        var result = new Vector2[close && n > 0 ? n + 1 : n];
        for (int i = 0; i < n; ++i)
        {
            Vector3 p = m.MultiplyPoint(new Vector3(points[i].x, points[i].y, 0));
            result[i] = new Vector2(p.x, p.y);
        }
        if (close && n > 0)
            result[n] = result[0];
        return result;
    }
}
