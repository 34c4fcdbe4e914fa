using System;
using System.Collections.Generic;
using VortaEngine;
using qirnRuntime.TileMap;

namespace ToolkitBench
{
    // The tile map benchmark's managed side: a 128 x 128 map of two layers in blocks of 32 x 32,
    // every cell a full-cell box tile of a 2-D atlas (two definitions on two materials) with
    // seeded flip and turn bits, built by the toolkit and by HandTileBuilder below.
    public static class TileMapBench
    {
        public const int kSize = 128;
        public const int kBlock = 32;
        const string kShader = "Shader \"Bench/Tiles\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";

        static qirnTileMap s_Map;
        static HandTileBuilder s_Hand;
        static uint s_Seed = 2463534242;
        static int s_DirtyFrame;

        static uint NextRandom()
        {
            s_Seed ^= s_Seed << 13;
            s_Seed ^= s_Seed >> 17;
            s_Seed ^= s_Seed << 5;
            return s_Seed;
        }

        static qirnSpriteDef BoxTile(string name, Material material, int materialId)
        {
            qirnSpriteDef d = new qirnSpriteDef();
            d.name = name;
            d.positions = new[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 1, 0) };
            d.uvs = new[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1), new Vector2(1, 1) };
            d.normals = new Vector3[0];
            d.tangents = new Vector4[0];
            d.meshBounds = new[] { new Vector3(0.5f, 0.5f, 0), new Vector3(1, 1, 0) };
            d.fullFrameBounds = new[] { new Vector3(0.5f, 0.5f, 0), new Vector3(1, 1, 0) };
            d.texelSize = new Vector2(1, 1);
            d.colliderKind = qirnSpriteColliderType.Box;
            d.colliderPoints = new[] { new Vector3(0.5f, 0.5f, 0), new Vector3(0.5f, 0.5f, 0.25f) };
            d.physicsMode = qirnSpritePhysics.Physics2D;
            d.material = material;
            d.materialId = materialId;
            return d;
        }

        static int RandomTile()
        {
            uint r = NextRandom();
            int value = (int)(r & 1);
            if ((r & 2) != 0)
                value |= qirnTileFlags.FlipX;
            if ((r & 4) != 0)
                value |= qirnTileFlags.FlipY;
            if ((r & 8) != 0)
                value |= qirnTileFlags.Rotate90;
            return value;
        }

        // The map asset's class, for the program to give it its script.
        public static Type AssetType()
        {
            return typeof(qirnTileMapAsset);
        }

        // The map built once by each side; "" when both sides' meshes and polylines are equal,
        // else what differs first.
        public static string Setup()
        {
            Material first = new Material(kShader), second = new Material(kShader);
            qirnSpriteAtlas atlas = new GameObject("Bench tile atlas").AddComponentGeneric<qirnSpriteAtlas>();
            atlas.atlasName = "bench tiles";
            atlas.materials = new[] { first, second };
            atlas.definitions = new[] { BoxTile("a", first, 0), BoxTile("b", second, 1) };
            qirnTileMapAsset asset = ScriptableObject.CreateInstance<qirnTileMapAsset>();
            asset.tileSize = new Vector3(1, 1, 0);
            for (int hash = 1; hash <= 2; ++hash)
            {
                LayerSettings s = new LayerSettings();
                s.name = "Layer " + hash;
                s.hash = hash;
                asset.layerSettings.Add(s);
            }
            s_Map = new GameObject("Bench map").AddComponentGeneric<qirnTileMap>();
            s_Map.mapData = asset;
            s_Map.atlas = atlas;
            s_Map.widthInTiles = s_Map.heightInTiles = kSize;
            s_Map.blockWidth = s_Map.blockHeight = kBlock;
            s_Map.Build();
            for (int layer = 0; layer < 2; ++layer)
                for (int y = 0; y < kSize; ++y)
                    for (int x = 0; x < kSize; ++x)
                        s_Map.SetTileAt(x, y, layer, RandomTile());
            s_Map.Build(qirnTileMapBuildFlags.RebuildAll);
            s_Hand = new HandTileBuilder(s_Map);
            s_Hand.BuildAll();
            string difference = s_Hand.CompareWith(s_Map);
            if (difference.Length > 0)
                return difference;
            s_Hand.weldInAnyOrder = true;
            s_Hand.BuildAll();
            difference = s_Hand.CompareWith(s_Map);
            s_Hand.weldInAnyOrder = false;
            s_Hand.BuildAll();
            return difference.Length > 0 ? "welding in any order: " + difference : "";
        }

        public static void ToolkitBuild()
        {
            s_Map.Build(qirnTileMapBuildFlags.RebuildAll);
        }

        public static void HandBuild()
        {
            s_Hand.weldInAnyOrder = false;
            s_Hand.BuildAll();
        }

        public static void HandAnyOrderBuild()
        {
            s_Hand.weldInAnyOrder = true;
            s_Hand.BuildAll();
        }

        // One cell of layer 0 (of the same block each time) changes its tile, and so its material,
        // keeping its flags; then only its block is built again.
        static void NextDirtyCell(out int x, out int y, out int tileId)
        {
            x = 5 + s_DirtyFrame % 7;
            y = 9;
            tileId = (s_DirtyFrame / 7) & 1;
            ++s_DirtyFrame;
        }

        public static void ToolkitDirty()
        {
            int x, y, tileId;
            NextDirtyCell(out x, out y, out tileId);
            s_Map.SetTileAt(x, y, 0, tileId);
            s_Map.Build();
        }

        public static void HandDirty()
        {
            int x, y, tileId;
            NextDirtyCell(out x, out y, out tileId);
            s_Hand.weldInAnyOrder = false;
            s_Hand.SetTileAndBuild(x, y, 0, tileId);
        }

        public static void HandAnyOrderDirty()
        {
            int x, y, tileId;
            NextDirtyCell(out x, out y, out tileId);
            s_Hand.weldInAnyOrder = true;
            s_Hand.SetTileAndBuild(x, y, 0, tileId);
        }
    }

    // A tile map builder written for this map alone: plain arrays sized by a count pass, points
    // welded through a hash map on their 0.01 cells, shared edges cancelled through a hash set of
    // undirected edges, outlines chained head to tail. It reads the map's tiles and fills meshes and
    // edge colliders of its own, one per block, as the toolkit does. With weldInAnyOrder it welds
    // as the toolkit must, whatever the order of the points: points within the weld distance on
    // both axes join, closed transitively, each group standing at its least member.
    public sealed class HandTileBuilder
    {
        public bool weldInAnyOrder;

        const float kWeldCell = 0.01f;
        const float kStraightDot = 0.999f;

        sealed class Block
        {
            public TileBlock source;
            public Mesh mesh;
            public GameObject holder;
            public readonly List<EdgeCollider2D> edges = new List<EdgeCollider2D>();
            public List<Vector2[]> polylines = new List<Vector2[]>();
        }

        readonly qirnSpriteDef[] m_Defs;
        readonly Material[] m_Materials;
        readonly int m_BlockWidth, m_BlockHeight, m_Columns, m_Rows;
        readonly Block[][] m_Blocks;
        // Scratch, kept between blocks.
        readonly Dictionary<long, int> m_PointIds = new Dictionary<long, int>();
        readonly List<Vector2> m_Points = new List<Vector2>();
        readonly Dictionary<long, long> m_Edges = new Dictionary<long, long>();
        readonly List<long> m_EdgeOrder = new List<long>();
        // Welding in any order: the distinct points of each floor cell as chains, the edges
        // between points before they weld, the groups.
        readonly Dictionary<long, int> m_CellHeads = new Dictionary<long, int>();
        readonly List<int> m_NextInCell = new List<int>();
        readonly List<long> m_PointCells = new List<long>();
        readonly List<int> m_RawEdges = new List<int>();
        int[] m_Parent = new int[0];

        public HandTileBuilder(qirnTileMap map)
        {
            m_Defs = map.AtlasInstance.definitions;
            m_Materials = map.AtlasInstance.materials;
            m_BlockWidth = map.blockWidth;
            m_BlockHeight = map.blockHeight;
            Layer[] layers = map.layers;
            m_Columns = layers[0].blockColumns;
            m_Rows = layers[0].blockRows;
            m_Blocks = new Block[layers.Length][];
            for (int l = 0; l < layers.Length; ++l)
            {
                m_Blocks[l] = new Block[m_Columns * m_Rows];
                for (int by = 0; by < m_Rows; ++by)
                    for (int bx = 0; bx < m_Columns; ++bx)
                    {
                        Block b = new Block();
                        b.source = layers[l].GetBlock(bx, by);
                        b.holder = new GameObject("Hand block " + l + " " + by + " " + bx);
                        b.holder.AddComponentGeneric<MeshFilter>();
                        b.holder.AddComponent("MeshRenderer");
                        b.mesh = new Mesh();
                        m_Blocks[l][by * m_Columns + bx] = b;
                    }
            }
        }

        public void BuildAll()
        {
            foreach (Block[] layer in m_Blocks)
                foreach (Block b in layer)
                    BuildBlock(b);
        }

        // The map's tiles are the builder's too: the cell takes the tile id, keeping its flag byte.
        public void SetTileAndBuild(int x, int y, int layer, int tileId)
        {
            Block b = m_Blocks[layer][(y / m_BlockHeight) * m_Columns + x / m_BlockWidth];
            int[] tiles = b.source.tiles;
            int cell = (y % m_BlockHeight) * m_BlockWidth + x % m_BlockWidth;
            tiles[cell] = tileId | (tiles[cell] & unchecked((int)0xFF000000));
            BuildBlock(b);
        }

        int IdOf(int value)
        {
            int id = value == -1 ? -1 : value & 0xFFFFFF;
            return id < m_Defs.Length ? id : -1;
        }

        // Turns and mirrors about the cell's centre (the map's tile size is one unit).
        static Vector2 Turned(Vector2 p, int value)
        {
            float dx = p.x - 0.5f, dy = p.y - 0.5f;
            if ((value & qirnTileFlags.Rotate90) != 0)
            {
                float t = dx;
                dx = dy;
                dy = -t;
            }
            if ((value & qirnTileFlags.FlipX) != 0)
                dx = -dx;
            if ((value & qirnTileFlags.FlipY) != 0)
                dy = -dy;
            return new Vector2(0.5f + dx, 0.5f + dy);
        }

        static bool Mirrored(int value)
        {
            return ((value & qirnTileFlags.FlipX) != 0) != ((value & qirnTileFlags.FlipY) != 0);
        }

        void BuildBlock(Block b)
        {
            BuildMesh(b);
            BuildEdges(b);
        }

        void BuildMesh(Block b)
        {
            int vertexCount = 0;
            int[] indexCounts = new int[m_Materials.Length];
            foreach (int value in b.source.tiles)
            {
                int id = IdOf(value);
                if (id < 0)
                    continue;
                vertexCount += m_Defs[id].positions.Length;
                indexCounts[m_Defs[id].materialId] += m_Defs[id].indices.Length;
            }
            var positions = new Vector3[vertexCount];
            var uvs = new Vector2[vertexCount];
            var colors = new Color[vertexCount];
            var triangles = new int[m_Materials.Length][];
            var written = new int[m_Materials.Length];
            for (int m = 0; m < triangles.Length; ++m)
                triangles[m] = new int[indexCounts[m]];
            int v = 0;
            for (int ly = 0; ly < m_BlockHeight; ++ly)
                for (int lx = 0; lx < m_BlockWidth; ++lx)
                {
                    int value = b.source.tiles[ly * m_BlockWidth + lx];
                    int id = IdOf(value);
                    if (id < 0)
                        continue;
                    qirnSpriteDef d = m_Defs[id];
                    int first = v;
                    for (int k = 0; k < d.positions.Length; ++k, ++v)
                    {
                        Vector2 p = Turned(new Vector2(d.positions[k].x, d.positions[k].y), value);
                        positions[v] = new Vector3(lx + p.x, ly + p.y, d.positions[k].z);
                        uvs[v] = d.uvs[k];
                        colors[v] = Color.white;
                    }
                    int[] list = triangles[d.materialId];
                    int at = written[d.materialId];
                    if (Mirrored(value))
                        for (int k = d.indices.Length - 1; k >= 0; --k)
                            list[at++] = d.indices[k] + first;
                    else
                        for (int k = 0; k < d.indices.Length; ++k)
                            list[at++] = d.indices[k] + first;
                    written[d.materialId] = at;
                }
            Mesh mesh = b.mesh;
            mesh.ClearAll();
            mesh.vertices = positions;
            mesh.uv = uvs;
            mesh.colors = colors;
            int used = 0;
            foreach (int n in indexCounts)
                used += n > 0 ? 1 : 0;
            var materials = new Material[used];
            mesh.subMeshCount = used;
            for (int m = 0, s = 0; m < triangles.Length; ++m)
                if (indexCounts[m] > 0)
                {
                    materials[s] = m_Materials[m];
                    mesh.SetTriangles(triangles[m], s++);
                }
            ((Renderer)b.holder.renderer).materials = materials;
            mesh.RecalculateBounds();
            b.holder.GetComponentGeneric<MeshFilter>().sharedMesh = mesh;
        }

        int PointId(Vector2 p)
        {
            long key = (long)Math.Round(p.x / kWeldCell) << 32 ^ (long)Math.Round(p.y / kWeldCell) & 0xFFFFFFFFL;
            int id;
            if (!m_PointIds.TryGetValue(key, out id))
            {
                id = m_Points.Count;
                m_PointIds.Add(key, id);
                m_Points.Add(p);
            }
            return id;
        }

        static long CellKey(long cx, long cy)
        {
            return cx << 32 ^ cy & 0xFFFFFFFFL;
        }

        // One look-up per point: its floor cell's chain, searched for an equal point.
        int DistinctPointId(Vector2 p)
        {
            long cx = (long)Math.Floor(p.x / kWeldCell), cy = (long)Math.Floor(p.y / kWeldCell);
            long key = CellKey(cx, cy);
            int head;
            if (!m_CellHeads.TryGetValue(key, out head))
                head = -1;
            for (int e = head; e >= 0; e = m_NextInCell[e])
                if (m_Points[e].x.Equals(p.x) && m_Points[e].y.Equals(p.y))
                    return e;
            int id = m_Points.Count;
            m_Points.Add(p);
            m_NextInCell.Add(head);
            m_PointCells.Add(key);
            m_CellHeads[key] = id;
            return id;
        }

        int Root(int i)
        {
            while (m_Parent[i] != i)
            {
                m_Parent[i] = m_Parent[m_Parent[i]];
                i = m_Parent[i];
            }
            return i;
        }

        // The neighbouring cells after a cell (a pair of neighbouring cells is met once).
        static readonly int[] kLaterX = { 0, 1, 1, 1 };
        static readonly int[] kLaterY = { 1, -1, 0, 1 };

        // Joins the distinct points within the weld distance, over their own and the later
        // neighbouring cells; every point then stands at its group's least member and the edges
        // go over the groups.
        void WeldInAnyOrder()
        {
            int n = m_Points.Count;
            if (m_Parent.Length < n)
                m_Parent = new int[n];
            for (int i = 0; i < n; ++i)
                m_Parent[i] = i;
            for (int i = 0; i < n; ++i)
            {
                Vector2 p = m_Points[i];
                for (int e = m_NextInCell[i]; e >= 0; e = m_NextInCell[e])
                    JoinWhenClose(i, e);
                long cx = m_PointCells[i] >> 32, cy = (int)m_PointCells[i];
                for (int k = 0; k < kLaterX.Length; ++k)
                {
                    int head;
                    if (m_CellHeads.TryGetValue(CellKey(cx + kLaterX[k], cy + kLaterY[k]), out head))
                        for (int e = head; e >= 0; e = m_NextInCell[e])
                            JoinWhenClose(i, e);
                }
            }
            var least = new int[n];
            for (int i = 0; i < n; ++i)
                least[i] = -1;
            for (int i = 0; i < n; ++i)
            {
                int r = Root(i);
                if (least[r] < 0 || Before(m_Points[i], m_Points[least[r]]))
                    least[r] = i;
            }
            var output = new int[n];
            var welded = new List<Vector2>();
            for (int i = 0; i < n; ++i)
                if (least[i] >= 0)
                {
                    output[i] = welded.Count;
                    welded.Add(m_Points[least[i]]);
                }
            m_Points.Clear();
            m_Points.AddRange(welded);
            for (int k = 0; k < m_RawEdges.Count; k += 2)
                AddEdge(output[Root(m_RawEdges[k])], output[Root(m_RawEdges[k + 1])]);
        }

        void JoinWhenClose(int a, int b)
        {
            Vector2 p = m_Points[a], q = m_Points[b];
            if (Math.Abs(p.x - q.x) > kWeldCell || Math.Abs(p.y - q.y) > kWeldCell)
                return;
            int ra = Root(a), rb = Root(b);
            if (ra != rb)
                m_Parent[Math.Max(ra, rb)] = Math.Min(ra, rb);
        }

        static bool Before(Vector2 a, Vector2 b)
        {
            return a.x < b.x || (a.x == b.x && a.y < b.y);
        }

        // An edge seen a second time (in either direction) is a border two tiles share: both go.
        void AddEdge(int from, int to)
        {
            long undirected = from < to ? (long)from << 32 | (uint)to : (long)to << 32 | (uint)from;
            if (m_Edges.Remove(undirected))
                return;
            m_Edges.Add(undirected, (long)from << 32 | (uint)to);
            m_EdgeOrder.Add(undirected);
        }

        void BuildEdges(Block b)
        {
            m_PointIds.Clear();
            m_Points.Clear();
            m_Edges.Clear();
            m_EdgeOrder.Clear();
            if (weldInAnyOrder)
            {
                m_CellHeads.Clear();
                m_NextInCell.Clear();
                m_PointCells.Clear();
                m_RawEdges.Clear();
                CollectEdges(b, new WeldAfterwards());
                WeldInAnyOrder();
            }
            else
                CollectEdges(b, new QuantisedWeld());
            b.polylines = Chain();
            for (int k = b.edges.Count; k < b.polylines.Count; ++k)
                b.edges.Add(b.holder.AddComponentGeneric<EdgeCollider2D>());
            for (int k = b.edges.Count - 1; k >= b.polylines.Count; --k)
            {
                VortaEngine.Object.DestroyImmediateNoFlag(b.edges[k]);
                b.edges.RemoveAt(k);
            }
            for (int k = 0; k < b.polylines.Count; ++k)
                b.edges[k].points = b.polylines[k];
        }

        // What the tile loop does with a corner and an edge: weld at once on quantised cells, or
        // keep the corners apart but for exact copies and weld in any order afterwards. A
        // structure, so that each way gets its own loop without an indirect call.
        interface ICornerSink
        {
            int Corner(HandTileBuilder builder, Vector2 p);
            void Edge(HandTileBuilder builder, int from, int to);
        }

        struct QuantisedWeld : ICornerSink
        {
            public int Corner(HandTileBuilder builder, Vector2 p)
            {
                return builder.PointId(p);
            }

            public void Edge(HandTileBuilder builder, int from, int to)
            {
                builder.AddEdge(from, to);
            }
        }

        struct WeldAfterwards : ICornerSink
        {
            public int Corner(HandTileBuilder builder, Vector2 p)
            {
                return builder.DistinctPointId(p);
            }

            public void Edge(HandTileBuilder builder, int from, int to)
            {
                builder.m_RawEdges.Add(from);
                builder.m_RawEdges.Add(to);
            }
        }

        void CollectEdges<TSink>(Block b, TSink sink) where TSink : struct, ICornerSink
        {
            var corners = new int[4];
            for (int ly = 0; ly < m_BlockHeight; ++ly)
                for (int lx = 0; lx < m_BlockWidth; ++lx)
                {
                    int value = b.source.tiles[ly * m_BlockWidth + lx];
                    int id = IdOf(value);
                    if (id < 0 || m_Defs[id].colliderKind != qirnSpriteColliderType.Box)
                        continue;
                    Vector3 c = m_Defs[id].colliderPoints[0], h = m_Defs[id].colliderPoints[1];
                    Vector2 cell = new Vector2(lx, ly);
                    corners[0] = sink.Corner(this, Turned(new Vector2(c.x - h.x, c.y - h.y), value) + cell);
                    corners[1] = sink.Corner(this, Turned(new Vector2(c.x + h.x, c.y - h.y), value) + cell);
                    corners[2] = sink.Corner(this, Turned(new Vector2(c.x + h.x, c.y + h.y), value) + cell);
                    corners[3] = sink.Corner(this, Turned(new Vector2(c.x - h.x, c.y + h.y), value) + cell);
                    if (Mirrored(value))
                        for (int k = 4; k >= 1; --k)
                            sink.Edge(this, corners[k % 4], corners[k - 1]);
                    else
                        for (int k = 0; k < 4; ++k)
                            sink.Edge(this, corners[k], corners[(k + 1) % 4]);
                }
        }

        // The edges left, head to tail from the first not yet taken; joints of straight runs left
        // out; a closed outline repeats its first point.
        List<Vector2[]> Chain()
        {
            int n = m_Points.Count;
            var outStart = new int[n + 1];
            var kept = new List<long>(m_Edges.Count);
            foreach (long key in m_EdgeOrder)
            {
                long directed;
                if (m_Edges.TryGetValue(key, out directed))
                {
                    kept.Add(directed);
                    m_Edges.Remove(key);
                }
            }
            foreach (long e in kept)
                ++outStart[(int)(e >> 32) + 1];
            for (int i = 0; i < n; ++i)
                outStart[i + 1] += outStart[i];
            var outEdges = new int[kept.Count];
            var fill = (int[])outStart.Clone();
            for (int k = 0; k < kept.Count; ++k)
                outEdges[fill[(int)(kept[k] >> 32)]++] = k;
            var used = new bool[kept.Count];
            var result = new List<Vector2[]>();
            var chain = new List<Vector2>();
            for (int start = 0; start < kept.Count; ++start)
            {
                if (used[start])
                    continue;
                used[start] = true;
                int from = (int)(kept[start] >> 32), end = (int)(uint)kept[start];
                chain.Clear();
                chain.Add(m_Points[from]);
                chain.Add(m_Points[end]);
                Vector2 dir = (m_Points[end] - m_Points[from]).normalized;
                while (true)
                {
                    int next = -1;
                    for (int k = outStart[end]; k < outStart[end + 1]; ++k)
                        if (!used[outEdges[k]])
                        {
                            next = outEdges[k];
                            break;
                        }
                    if (next < 0)
                        break;
                    used[next] = true;
                    int to = (int)(uint)kept[next];
                    Vector2 ndir = (m_Points[to] - m_Points[end]).normalized;
                    if (Vector2.Dot(ndir, dir) > kStraightDot)
                        chain.RemoveAt(chain.Count - 1);
                    chain.Add(m_Points[to]);
                    dir = ndir;
                    end = to;
                }
                result.Add(chain.ToArray());
            }
            return result;
        }

        // "" when every block's mesh and outlines equal the toolkit's (outlines as closed loops of
        // their corners, whatever point each starts at).
        public string CompareWith(qirnTileMap map)
        {
            for (int l = 0; l < m_Blocks.Length; ++l)
                for (int by = 0; by < m_Rows; ++by)
                    for (int bx = 0; bx < m_Columns; ++bx)
                    {
                        Block mine = m_Blocks[l][by * m_Columns + bx];
                        TileBlock theirs = map.layers[l].GetBlock(bx, by);
                        string where = "layer " + l + " block (" + bx + ", " + by + "): ";
                        string mesh = CompareMeshes(mine.mesh, theirs.mesh);
                        if (mesh.Length > 0)
                            return where + mesh;
                        var outlines = new List<string>();
                        foreach (EdgeCollider2D edge in theirs.edgeColliders)
                            outlines.Add(Canonical(edge.points));
                        var own = new List<string>();
                        foreach (Vector2[] line in mine.polylines)
                            own.Add(Canonical(line));
                        outlines.Sort(string.CompareOrdinal);
                        own.Sort(string.CompareOrdinal);
                        if (string.Join(" | ", outlines.ToArray()) != string.Join(" | ", own.ToArray()))
                            return where + "outlines " + string.Join(" | ", outlines.ToArray()) + " against " + string.Join(" | ", own.ToArray());
                    }
            return "";
        }

        static string CompareMeshes(Mesh a, Mesh b)
        {
            if (!Same(a.vertices, b.vertices) || !Same(a.uv, b.uv) || !Same(a.colors, b.colors))
                return "vertices, texture coordinates or colours differ";
            if (a.subMeshCount != b.subMeshCount)
                return "sub-mesh counts " + a.subMeshCount + " and " + b.subMeshCount;
            for (int s = 0; s < a.subMeshCount; ++s)
                if (!Same(a.GetTriangles(s), b.GetTriangles(s)))
                    return "sub-mesh " + s + " triangles differ";
            return "";
        }

        static bool Same<T>(T[] a, T[] b)
        {
            if (a.Length != b.Length)
                return false;
            for (int i = 0; i < a.Length; ++i)
                if (!a[i].Equals(b[i]))
                    return false;
            return true;
        }

        // A closed polyline as its corners (points where it turns), from its least point on.
        static string Canonical(Vector2[] line)
        {
            var points = new List<Vector2>(line);
            if (points.Count > 1 && points[0] == points[points.Count - 1])
                points.RemoveAt(points.Count - 1);
            for (int i = 0; i < points.Count && points.Count > 2;)
            {
                Vector2 before = points[(i + points.Count - 1) % points.Count], after = points[(i + 1) % points.Count];
                if (Vector2.Dot((points[i] - before).normalized, (after - points[i]).normalized) > kStraightDot)
                    points.RemoveAt(i);
                else
                    ++i;
            }
            int least = 0;
            for (int i = 1; i < points.Count; ++i)
                if (points[i].x < points[least].x || (points[i].x == points[least].x && points[i].y < points[least].y))
                    least = i;
            var text = new List<string>();
            for (int i = 0; i < points.Count; ++i)
            {
                Vector2 p = points[(least + i) % points.Count];
                text.Add(p.x + "," + p.y);
            }
            return string.Join(" ", text.ToArray());
        }
    }
}
