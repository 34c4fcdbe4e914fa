/*
 * Times the engine's path query and a plain A* over the same seeded pairs. GetWorld builds the
 * mesh, query, filter and pairs once, and both benchmarks share them. The reference search works
 * on dense polygon indices and keeps its node records and heap between searches, so one instance
 * serves one search at a time. Its chains are turned back into mesh references for the
 * straightening. The engine's benchmark first compares both sides on the pairs and skips its
 * timing on a mismatch.
 */
#include "Runtime/Navigation/NavAlloc.h"
#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavPathQuery.h"
#include "Runtime/Navigation/NavTileMesh.h"
#include "Bench/Runtime/Navigation/GridTiles.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

// 1,000 seeded path searches on a mesh of 16 tiles of 256 square cells (4,096 polygons, about a
// sixth of them closed to the filter), each begun, stepped to its end, ended and straightened by
// the path query, against a hand-written A* doing the same work on the same mesh: it walks the
// same link chains, computes the same portal points, closest-point heuristics with their height
// step, filter tests and area costs per expansion and keeps a binary heap with the same tie rule,
// but addresses its nodes by polygon index instead of through
// the node pool's hash and decodes references directly. Both give the same chains and points,
// checked before timing. The straightening is the path query's on both sides, so the difference is
// the search's.

namespace
{
constexpr int kPolygonCount = kTilesPerSide * kTilesPerSide * kPolygonsPerTile;
constexpr int kPairCount = 1000;
constexpr int kNodes = 8192;
// As many entries as the mesh has polygons, so a chain that visits no polygon twice fits.
constexpr int kMaxPath = 4096;
constexpr int kMaxPoints = 256;
// These widths follow from the grid: 256 polygons a tile take 8 bits and 16 tiles take 4. The low
// 12 bits of a reference then form a dense index, tile 5, polygon 37 being 5 * 256 + 37 = 1317.
// They must change along with the grid constants.
constexpr uint32_t kPolyBits = 8;
constexpr uint32_t kTileBits = 4;

struct Pair
{
    NavPolyRef start, end;
    float from[3], to[3];
};

struct World
{
    NavTileMesh* mesh = nullptr;
    NavPathQuery* query = nullptr;
    NavQueryFilter filter{};
    std::vector<Pair> pairs;
    bool ready = false;
};

// ---------------------------------------------------------------------------------------------
// The hand-written search.

struct RefNode
{
    // The point where the search entered the cell, chosen when the cell is first reached and kept
    // when a cheaper parent turns up.
    float position[3];
    float cost;
    float total;
    int32_t parent; // polygon index, -1 none
    // The record counts only while this equals Reference::generation; otherwise Node resets it.
    uint32_t generation;
    uint8_t state; // 1 open, 2 closed
};

struct Reference
{
    const NavTileMesh* mesh = nullptr;
    std::vector<RefNode> nodes = std::vector<RefNode>(kPolygonCount);
    std::vector<int32_t> heap = std::vector<int32_t>(kPolygonCount + 1);
    int heapSize = 0;
    uint32_t generation = 0;

    const NavTile* TileOf(int32_t index) const { return mesh->TileAtIndex(index >> kPolyBits); }
    const NavPolygon& PolygonOf(int32_t index) const { return TileOf(index)->polygons[index & (kPolygonsPerTile - 1)]; }
    // Here i is a corner of the cell, 0 to 3, not a tile vertex. Detail triangle indices can be
    // passed as well, since the tiles built here use only those corners in them.
    const float* VertexOf(int32_t index, int i) const
    {
        const NavTile* tile = TileOf(index);
        return &tile->vertices[tile->polygons[index & (kPolygonsPerTile - 1)].vertices[i] * 3];
    }
    static int32_t IndexOf(NavPolyRef ref) { return static_cast<int32_t>(ref & ((1u << (kPolyBits + kTileBits)) - 1)); }
    NavPolyRef RefOf(int32_t index) const { return mesh->TileRefOf(TileOf(index)) | (index & (kPolygonsPerTile - 1)); }

    static float Distance(const float* a, const float* b)
    {
        const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
        return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }

    // The closest point on a ground cell, its height from the cell's detail triangles.
    void NearestPoint(int32_t index, const float* p, float* out) const
    {
        float vertices[4 * 3];
        for (int i = 0; i < 4; ++i)
            memcpy(&vertices[i * 3], VertexOf(index, i), sizeof(float) * 3);
        float distances[4], parameters[4];
        // A point over the cell is kept; otherwise the nearest edge supplies one. For a target at
        // x 10.5, z 0.5 and the cell at column 2, row 0, that is the edge at x = 3, halfway along.
        if (NavPolygonEdgeDistances2D(p, vertices, 4, distances, parameters))
            memcpy(out, p, sizeof(float) * 3);
        else
        {
            int nearest = 0;
            for (int i = 1; i < 4; ++i)
                if (distances[i] < distances[nearest])
                    nearest = i;
            const float* a = &vertices[nearest * 3];
            const float* b = &vertices[((nearest + 1) % 4) * 3];
            const float t = parameters[nearest];
            for (int k = 0; k < 3; ++k)
                out[k] = a[k] + (b[k] - a[k]) * t;
        }
        const NavTile* tile = TileOf(index);
        const NavDetailSubMesh& detail = tile->detailMeshes[index & (kPolygonsPerTile - 1)];
        // The first triangle that covers the point sets its height. When none does, the height
        // from the step above stays.
        for (uint32_t j = 0; j < detail.triangleCount; ++j)
        {
            const uint16_t* triangle = &tile->detailTriangles[(detail.triangleBase + j) * 4];
            float height = 0.0f;
            if (NavTriangleHeightAt(out, VertexOf(index, triangle[0]), VertexOf(index, triangle[1]),
                                    VertexOf(index, triangle[2]), height))
            {
                out[1] = height;
                return;
            }
        }
    }

    // Resets a stale record on first use, so a new search need not clear all 4,096. The position
    // is left as it was; state 0 tells Search to compute it.
    RefNode& Node(int32_t index)
    {
        RefNode& node = nodes[index];
        if (node.generation != generation)
        {
            node.generation = generation;
            node.cost = 0;
            node.total = 0;
            node.parent = -1;
            node.state = 0;
        }
        return node;
    }

    // Moves the hole at i towards the root and writes index once at the end, so the node's total
    // must be set before the call. The strict comparison leaves an equal parent above, which
    // settles ties.
    void BubbleUp(int i, int32_t index)
    {
        int parent = (i - 1) / 2;
        while (i > 0 && nodes[heap[parent]].total > nodes[index].total)
        {
            heap[i] = heap[parent];
            i = parent;
            parent = (parent - 1) / 2;
        }
        heap[i] = index;
    }

    // Pulls the smaller child up, the left one on a tie, until the hole reaches a leaf, then lets
    // BubbleUp lift index to its place. Stopping early would also keep a valid heap, but could pop
    // equal totals in another order and so give a different chain.
    void TrickleDown(int i, int32_t index)
    {
        int child = i * 2 + 1;
        while (child < heapSize)
        {
            if (child + 1 < heapSize && nodes[heap[child]].total > nodes[heap[child + 1]].total)
                ++child;
            heap[i] = heap[child];
            i = child;
            child = i * 2 + 1;
        }
        BubbleUp(i, index);
    }

    // The path's polygon indices, start first.
    int Search(const Pair& pair, const NavQueryFilter& filter, int32_t* path)
    {
        // Makes the records of the last search stale at once. They begin at generation 0, so the
        // first search differs from them too.
        ++generation;
        heapSize = 0;
        const int32_t start = IndexOf(pair.start), end = IndexOf(pair.end);
        float nearest[3];
        NearestPoint(start, pair.to, nearest);
        // The estimate is taken from the cell's closest point to the target, not from the path's
        // starting point, just as for the neighbours below.
        const float h0 = Distance(pair.to, nearest) * 0.999f;
        RefNode& first = Node(start);
        memcpy(first.position, pair.from, sizeof(float) * 3);
        first.total = h0;
        first.state = 1;
        heap[heapSize++] = start;
        // The polygon with the lowest estimate so far; its chain is the result when the heap
        // empties before the end is reached.
        int32_t lastBest = start;
        float lastBestCost = h0;
        while (heapSize > 0)
        {
            const int32_t best = heap[0];
            --heapSize;
            TrickleDown(0, heap[heapSize]);
            RefNode& bestNode = nodes[best];
            bestNode.state = 2;
            // The search stops when the end leaves the heap, not when it is first reached, since a
            // cheaper way in may turn up in between.
            if (best == end)
            {
                lastBest = best;
                break;
            }
            const NavTile* tile = TileOf(best);
            const NavPolygon& polygon = PolygonOf(best);
            const int32_t parent = bestNode.parent;
            for (uint32_t k = polygon.firstLink; k != kNavNullLink; k = tile->links[k].next)
            {
                const NavLink& link = tile->links[k];
                const int32_t n = IndexOf(link.target);
                // Closed cells are linked too, so the flag test is what keeps the search off them.
                if (link.target == 0 || n == parent || (PolygonOf(n).flags & filter.includeMask) == 0)
                    continue;
                RefNode& node = Node(n);
                if (node.state == 0)
                {
                    const float* a = VertexOf(best, link.edge);
                    const float* b = VertexOf(best, (link.edge + 1) % 4);
                    float left[3], right[3];
                    memcpy(left, a, sizeof(left));
                    memcpy(right, b, sizeof(right));
                    // Portal limits are fractions of the edge in 255ths: 64 to 191 would keep
                    // about 0.25 to 0.75 of it. A link over the full range uses the edge as it
                    // stands.
                    if (link.side != kNavSameTile && !(link.portalMin == 0 && link.portalMax == 255))
                    {
                        const float tl = std::fmax(link.portalMin / 255.0f, 0.0f);
                        const float tr = std::fmin(link.portalMax / 255.0f, 1.0f);
                        for (int c = 0; c < 3; ++c)
                        {
                            left[c] = a[c] + (b[c] - a[c]) * tl;
                            right[c] = a[c] + (b[c] - a[c]) * tr;
                        }
                    }
                    const float e[3] = {right[0] - left[0], right[1] - left[1], right[2] - left[2]};
                    const float lengthSq = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
                    // A portal no longer than 0.01 counts as a point, which avoids dividing by a
                    // length near zero.
                    if (lengthSq > 0.0001f)
                    {
                        const float w[3] = {bestNode.position[0] - left[0], bestNode.position[1] - left[1],
                                            bestNode.position[2] - left[2]};
                        const float t = (w[0] * e[0] + w[1] * e[1] + w[2] * e[2]) / lengthSq;
                        // Keeps the point off the portal's ends: a projection at 0.98 becomes
                        // 0.95, and one before the start becomes 0.05.
                        const float s = t < 0.05f ? 0.05f : std::fmin(0.95f, t);
                        for (int c = 0; c < 3; ++c)
                            node.position[c] = left[c] + e[c] * s;
                    }
                    else
                        memcpy(node.position, left, sizeof(left));
                }
                // The step is charged at the area cost of the cell being left; the last leg,
                // inside the end cell, uses that cell's own.
                float cost = bestNode.cost +
                             Distance(node.position, bestNode.position) * filter.areaCost[polygon.GetArea()];
                float heuristic = 0.0f;
                if (n == end)
                    cost += Distance(pair.to, node.position) * filter.areaCost[PolygonOf(n).GetArea()];
                else
                {
                    float point[3];
                    NearestPoint(n, pair.to, point);
                    heuristic = Distance(pair.to, point) * 0.999f;
                }
                // A cell's estimate is the same from each neighbour, so this strict test can pass
                // only when the cell is first reached, and then its record is certain to be
                // written below.
                if (heuristic < lastBestCost)
                {
                    lastBestCost = heuristic;
                    lastBest = n;
                }
                const float total = cost + heuristic;
                // An equal total keeps the earlier parent. A closed cell with a lower total goes
                // on and is opened again.
                if (node.state != 0 && total >= node.total)
                    continue;
                const bool wasOpen = node.state == 1;
                node.parent = best;
                node.cost = cost;
                node.total = total;
                if (wasOpen)
                {
                    // Records do not store their heap slot, so it is searched for. Moving the
                    // entry instead of adding a second keeps a polygon in the heap at most once,
                    // within its fixed size. The total has only gone down, so bubbling up is
                    // enough.
                    for (int i = 0; i < heapSize; ++i)
                        if (heap[i] == n)
                        {
                            BubbleUp(i, n);
                            break;
                        }
                }
                else
                {
                    node.state = 1;
                    ++heapSize;
                    BubbleUp(heapSize - 1, n);
                }
            }
        }
        // The chain runs backwards, so it is counted first and then filled from the rear. It ends
        // at the start, whose parent stays -1: with costs of zero or more, no way back there has a
        // total below its first one.
        int count = 0;
        for (int32_t i = lastBest; i != -1; i = nodes[i].parent)
            ++count;
        int at = count;
        for (int32_t i = lastBest; i != -1; i = nodes[i].parent)
            path[--at] = i;
        return count;
    }
};

World& GetWorld()
{
    static World world;
    if (world.ready)
        return world;
    // The fixed seed and the order of the draws settle the closed cells and the pairs, so an extra
    // draw changes what follows it.
    std::mt19937 random(20261230);
    const int side = kTilesPerSide * kCellsPerSide;
    std::vector<bool> closed(static_cast<size_t>(side * side));
    for (size_t i = 0; i < closed.size(); ++i)
        closed[i] = random() % 6 == 0;
    world.mesh = MakeGridMesh(closed);
    if (world.mesh == nullptr)
        return world;
    world.query = NavPathQuery::Create(world.mesh, kNodes);
    for (float& cost : world.filter.areaCost)
        cost = 1.0f;
    world.filter.includeMask = 1;
    // Pairs of open cells whose end the search reaches.
    std::vector<NavPolyRef> path(kMaxPath);
    while (static_cast<int>(world.pairs.size()) < kPairCount)
    {
        const int a = static_cast<int>(random() % (side * side)), b = static_cast<int>(random() % (side * side));
        if (closed[a] || closed[b] || a == b)
            continue;
        Pair pair;
        const int cells[2] = {a, b};
        for (int e = 0; e < 2; ++e)
        {
            const int gx = cells[e] % side, gz = cells[e] / side;
            // Cell (18, 3) lies in slot 1 as polygon 3 * 16 + 2 = 50, the numbering MakeTile uses.
            const int slot = (gz / kCellsPerSide) * kTilesPerSide + gx / kCellsPerSide;
            const int polygon = (gz % kCellsPerSide) * kCellsPerSide + gx % kCellsPerSide;
            const NavPolyRef ref = world.mesh->TileRefOf(world.mesh->TileAtIndex(slot)) | polygon;
            float* point = e == 0 ? pair.from : pair.to;
            // Points stay between 0.25 and just under 0.75 of the cell, away from its edges: a
            // draw of 500 in column 10 gives 10.5. The height, here 0.105, follows the slope
            // MakeTile builds.
            point[0] = gx + 0.25f + 0.5f * float(random() % 1000) / 1000.0f;
            point[2] = gz + 0.25f + 0.5f * float(random() % 1000) / 1000.0f;
            point[1] = 0.01f * point[0];
            (e == 0 ? pair.start : pair.end) = ref;
        }
        world.query->BeginPathSearch(pair.start, pair.end, pair.from, pair.to, world.filter);
        int done = 0;
        world.query->StepPathSearch(1 << 30, &done);
        int count = 0;
        // Any status other than plain success drops the pair, and the loop draws another until
        // there are 1,000.
        if (world.query->EndPathSearch(path.data(), &count, kMaxPath) == kNavSuccess)
            world.pairs.push_back(pair);
    }
    world.ready = true;
    return world;
}

// Straightens a chain of cells with the engine's funnel, on the reference's own portals.
int Straighten(const Reference& reference, const Pair& pair, const int32_t* path, int count, float* points)
{
    // The chain may hold at most kMaxPath cells, and points needs room for kMaxPoints points of
    // three floats.
    NavPolyRef refs[kMaxPath];
    for (int i = 0; i < count; ++i)
        refs[i] = reference.RefOf(path[i]);
    int n = 0;
    // The funnel itself is the engine's: both sides straighten alike, and the ratio is the search's.
    static NavPathQuery* straightener = NavPathQuery::Create(reference.mesh, 0);
    uint8_t flags[kMaxPoints];
    NavPolyRef pointRefs[kMaxPoints];
    straightener->StraightenPath(pair.from, pair.to, refs, count, points, flags, pointRefs, &n, kMaxPoints);
    return n;
}

// Stops at the first difference. Chains are compared reference by reference and points byte for
// byte, so even the last bit of a coordinate counts.
bool SidesAgree(World& world, Reference& reference)
{
    std::vector<NavPolyRef> path(kMaxPath);
    std::vector<int32_t> referencePath(kMaxPath);
    std::vector<float> points(kMaxPoints * 3), referencePoints(kMaxPoints * 3);
    for (const Pair& pair : world.pairs)
    {
        world.query->BeginPathSearch(pair.start, pair.end, pair.from, pair.to, world.filter);
        int done = 0, count = 0, pointCount = 0;
        world.query->StepPathSearch(1 << 30, &done);
        world.query->EndPathSearch(path.data(), &count, kMaxPath);
        world.query->StraightenPath(pair.from, pair.to, path.data(), count, points.data(), nullptr, nullptr,
                                    &pointCount, kMaxPoints);
        const int referenceCount = reference.Search(pair, world.filter, referencePath.data());
        if (referenceCount != count)
            return false;
        for (int i = 0; i < count; ++i)
            if (reference.RefOf(referencePath[i]) != path[i])
                return false;
        const int referencePointCount =
            Straighten(reference, pair, referencePath.data(), referenceCount, referencePoints.data());
        // The counts are compared first, so the byte comparison covers only points that both sides
        // have.
        if (referencePointCount != pointCount ||
            memcmp(points.data(), referencePoints.data(), sizeof(float) * 3 * static_cast<size_t>(pointCount)) != 0)
            return false;
    }
    return true;
}

void BM_EnginePathSearch(benchmark::State& state)
{
    World& world = GetWorld();
    if (!world.ready)
    {
        state.SkipWithError("the mesh was not built");
        return;
    }
    static Reference reference;
    reference.mesh = world.mesh;
    // The benchmark library may call this function several times while it settles the iteration
    // count; being static, the check runs once, outside the timed loop.
    static const bool agree = SidesAgree(world, reference);
    if (!agree)
    {
        state.SkipWithError("the engine and the reference disagree on a path");
        return;
    }
    std::vector<NavPolyRef> path(kMaxPath);
    std::vector<float> points(kMaxPoints * 3);
    for (auto _ : state)
    {
        // One iteration covers the whole set of pairs, so the reported time is for 1,000 searches.
        for (const Pair& pair : world.pairs)
        {
            world.query->BeginPathSearch(pair.start, pair.end, pair.from, pair.to, world.filter);
            int done = 0, count = 0, pointCount = 0;
            world.query->StepPathSearch(1 << 30, &done);
            world.query->EndPathSearch(path.data(), &count, kMaxPath);
            world.query->StraightenPath(pair.from, pair.to, path.data(), count, points.data(), nullptr, nullptr,
                                        &pointCount, kMaxPoints);
            benchmark::DoNotOptimize(pointCount);
        }
    }
    state.counters["pairs"] = static_cast<double>(world.pairs.size());
}
BENCHMARK(BM_EnginePathSearch)->Unit(benchmark::kMillisecond);

void BM_ReferencePathSearch(benchmark::State& state)
{
    World& world = GetWorld();
    if (!world.ready)
    {
        state.SkipWithError("the mesh was not built");
        return;
    }
    // A separate instance from the one in BM_EnginePathSearch; being static, it keeps its buffers
    // over repeated calls.
    static Reference reference;
    reference.mesh = world.mesh;
    std::vector<int32_t> path(kMaxPath);
    std::vector<float> points(kMaxPoints * 3);
    for (auto _ : state)
    {
        for (const Pair& pair : world.pairs)
        {
            const int count = reference.Search(pair, world.filter, path.data());
            // The timing includes turning indices back into references, which Straighten does
            // before it calls the funnel.
            benchmark::DoNotOptimize(Straighten(reference, pair, path.data(), count, points.data()));
        }
    }
    state.counters["pairs"] = static_cast<double>(world.pairs.size());
}
BENCHMARK(BM_ReferencePathSearch)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
