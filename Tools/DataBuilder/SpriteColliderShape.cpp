/*
 * Turns a sprite's opaque pixels into collider geometry and stores or reloads the result as cache
 * bytes. Tracing runs in stages: outlines are taken from the alpha channel, tessellated into
 * triangles, and reduced to loops of shared vertex numbers. Links between loops, found at common
 * vertices and along triangle edges, then let each solid piece and its holes be walked as one
 * path. All index lists refer to the same points array, so points must come first, both while
 * building and in the stored form.
 */
#include "Tools/DataBuilder/SpriteColliderShape.h"

#include "Runtime/Textures/PolygonTessellator.h"
#include "Runtime/Textures/SpriteMeshGenerator.h"
#include "Tools/DataBuilder/DerivedCache.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace
{
// Outlines run along the pixels' corners; they are only reduced where a run of steps stays
// within half a pixel of its chord, so the collider follows the opaque pixels closely.
constexpr float kOutlineGrowth = 0.0F;
constexpr float kOutlineReduction = 0.0F;

// One slit as its parent sees it. Both positions count along an outline's loop and are not vertex
// numbers.
struct Bridge
{
    size_t at;      // position in the parent outline
    size_t child;   // the outline joined there
    size_t childAt; // its position where the slit meets it
};

// The solid pieces as single paths: a tree over the outlines per piece, grown along the
// triangulation's edges (which cross no outline, so neither do the slits), walked depth first.
void JoinSolids(const std::vector<std::vector<uint32_t>>& loops, const std::vector<char>& signs,
                const std::vector<std::pair<size_t, size_t>>& links, const std::vector<std::pair<uint32_t, uint32_t>>& at,
                SpriteColliderShape& out)
{
    // Finds the first place of a vertex in a loop. The vertex must be in that loop, which the
    // links guarantee: each pairs a loop with one of its own vertices.
    const auto position = [&](size_t loop, uint32_t vertex) {
        return size_t(std::find(loops[loop].begin(), loops[loop].end(), vertex) - loops[loop].begin());
    };
    // Each link is listed under both of its outlines, so that it can be followed from either side.
    std::vector<std::vector<size_t>> linksOf(loops.size());
    for (size_t k = 0; k < links.size(); ++k)
    {
        linksOf[links[k].first].push_back(k);
        linksOf[links[k].second].push_back(k);
    }
    std::vector<bool> reached(loops.size(), false);
    std::vector<std::vector<Bridge>> children(loops.size());
    for (size_t root = 0; root < loops.size(); ++root)
    {
        // Only an outer outline starts a path. The search then goes breadth first over the links,
        // and reached gives every outline at most one parent, so repeated links do no harm.
        if (signs[root] != '+' || reached[root])
            continue;
        reached[root] = true;
        std::vector<size_t> queue{root};
        for (size_t q = 0; q < queue.size(); ++q)
        {
            const size_t loop = queue[q];
            for (size_t k : linksOf[loop])
            {
                const bool forward = links[k].first == loop;
                const size_t other = forward ? links[k].second : links[k].first;
                if (reached[other])
                    continue;
                reached[other] = true;
                // A link stores its vertices in the order of its outlines, so they change places
                // when it is followed from the second one.
                const uint32_t here = forward ? at[k].first : at[k].second;
                const uint32_t there = forward ? at[k].second : at[k].first;
                children[loop].push_back({position(loop, here), other, position(other, there)});
                queue.push_back(other);
            }
        }

        // Each outline is walked once round from where its slit meets it; a joined outline is
        // walked back to that point, and the slit walked back to the parent.
        struct Walk
        {
            // step counts from start, and steps is where the walk ends: the outline's length for a
            // root, one more for a joined outline so that it returns to its entry vertex. next is
            // the first bridge not yet taken.
            size_t loop, start, step, steps, next;
            // Set once the current vertex is written, since the walk comes back to the same step
            // after each child.
            bool put;
        };
        std::vector<uint32_t> path;
        // Skips immediate repeats, which arise where two outlines touch and the slit between them
        // has no length.
        const auto put = [&path](uint32_t vertex) {
            if (path.empty() || path.back() != vertex)
                path.push_back(vertex);
        };
        std::vector<Walk> walks;
        // Sorts the bridges by their distance from the start, so that one cursor meets them in
        // walking order. With 8 vertices and start 6, bridges at 1 and 7 lie 3 and 1 steps away,
        // so 7 comes first.
        const auto enter = [&](size_t loop, size_t start, bool back) {
            const size_t n = loops[loop].size();
            std::stable_sort(children[loop].begin(), children[loop].end(), [&](const Bridge& a, const Bridge& b) {
                return (a.at + n - start) % n < (b.at + n - start) % n;
            });
            walks.push_back({loop, start, 0, n + (back ? 1 : 0), 0, false});
        };
        enter(root, 0, false);
        while (!walks.empty())
        {
            Walk& walk = walks.back();
            const std::vector<uint32_t>& loop = loops[walk.loop];
            if (walk.step == walk.steps)
            {
                walks.pop_back();
                if (!walks.empty())
                {
                    const Walk& parent = walks.back();
                    // The parent has not moved on since the bridge, so this is the slit's vertex
                    // again. A parent 0 1 2 3 with a hole 4 5 6 7 joined from 1 to 4 gives 0 1 4 5
                    // 6 7 4 1 2 3.
                    put(loops[parent.loop][(parent.start + parent.step) % loops[parent.loop].size()]);
                }
                continue;
            }
            const size_t p = (walk.start + walk.step) % loop.size();
            if (!walk.put)
            {
                put(loop[p]);
                walk.put = true;
            }
            const std::vector<Bridge>& bridges = children[walk.loop];
            if (walk.step < loop.size() && walk.next < bridges.size() && bridges[walk.next].at == p)
            {
                const Bridge bridge = bridges[walk.next++];
                // This may reallocate walks and leave the walk reference dangling, so next is
                // advanced before the call and the loop starts over straight after it. Further
                // bridges at the same vertex are taken on later turns.
                enter(bridge.child, bridge.childAt, true);
                continue;
            }
            ++walk.step;
            walk.put = false;
        }
        // The path closes from its last vertex to its first by itself, so a repeated first vertex
        // would add an edge of no length.
        if (path.size() > 1 && path.front() == path.back())
            path.pop_back();
        if (path.size() >= 3)
            out.solids.push_back(std::move(path));
    }
}
} // namespace

// Only width and height are checked; the rectangle must lie inside the image, because whole rows
// are copied from it.
bool TraceSpriteColliderShape(const uint8_t* rgba, int stride, int x, int y, int width, int height,
                              SpriteColliderShape& out)
{
    out = SpriteColliderShape();
    if (width <= 0 || height <= 0)
        return false;
    // The tracer takes rows from the bottom. It traces an outline round the pixels that are not
    // transparent exactly, but a hole's a pixel inside them; so the holes are the outlines of
    // the transparent pixels instead, those that do not reach the rectangle's edge.
    std::vector<uint8_t> region(size_t(width) * size_t(height) * 4);
    // Flips the rows: with y 10 and height 4, row 0 comes from image row 13 and row 3 from row 10.
    for (int row = 0; row < height; ++row)
        std::memcpy(region.data() + size_t(row) * size_t(width) * 4,
                    rgba + (size_t(y + height - 1 - row) * size_t(stride) + size_t(x)) * 4, size_t(width) * 4);
    AlphaOutlineBuilder solid, clear;
    solid.Build(region.data(), width, height, kOutlineReduction, 0, 0, 0, kOutlineGrowth);
    // Inverts the alpha in place, so the solid outlines must be built before this. Alpha 0 becomes
    // 255, and any other value, even 1, becomes 0.
    for (size_t i = 3; i < region.size(); i += 4)
        region[i] = region[i] == 0 ? 255 : 0;
    clear.Build(region.data(), width, height, kOutlineReduction, 0, 0, 0, kOutlineGrowth);

    // Outer outlines run counter-clockwise, holes clockwise, so that the shape is on the left of
    // every outline.
    std::vector<std::vector<Vector2f>> outlines;
    std::vector<char> signs;
    for (const AlphaOutlineBuilder::Path& path : solid.GetPaths())
        if (path.sign == '+')
        {
            outlines.push_back(path.points);
            signs.push_back('+');
        }
    for (const AlphaOutlineBuilder::Path& path : clear.GetPaths())
    {
        // A transparent area that touches the rectangle's edge is the surroundings of the shape
        // and not a hole in it.
        const bool reachesEdge = std::any_of(path.points.begin(), path.points.end(), [&](const Vector2f& p) {
            return p.x <= 0.0F || p.y <= 0.0F || p.x >= float(width) || p.y >= float(height);
        });
        if (path.sign != '+' || reachesEdge)
            continue;
        // Traced as an outer outline, the hole runs counter-clockwise; reversing the points turns
        // it round.
        outlines.emplace_back(path.points.rbegin(), path.points.rend());
        signs.push_back('-');
    }
    if (outlines.empty())
        return false;
    PolygonTessellator tessellator;
    std::vector<float> xy;
    for (const std::vector<Vector2f>& outline : outlines)
    {
        xy.clear();
        for (const Vector2f& p : outline)
            xy.insert(xy.end(), {p.x, p.y});
        tessellator.AddContour(xy.data(), int(outline.size()));
    }
    std::vector<PolygonTessellator::Polygon> filled;
    // With the non-zero rule the directions decide what is filled: inside a hole +1 and -1 cancel
    // to 0, while an island within that hole comes to 1 again.
    if (!tessellator.Tessellate(PolygonTessellator::kWindingNonZero, 3, filled))
        return false;

    // Vertices are shared by exact coordinates. This lets a triangle corner and an outline point
    // get the same number, which the linking below depends on.
    std::map<std::pair<float, float>, uint32_t> vertexAt;
    const auto vertexOf = [&](float px, float py) {
        const auto [found, added] = vertexAt.emplace(std::pair{px, py}, uint32_t(out.points.size() / 2));
        if (added)
        {
            out.points.push_back(px);
            out.points.push_back(py);
        }
        return found->second;
    };
    for (const PolygonTessellator::Polygon& triangle : filled)
    {
        if (triangle.VertexCount() != 3)
            continue;
        uint32_t a = vertexOf(triangle.vertices[0], triangle.vertices[1]);
        uint32_t b = vertexOf(triangle.vertices[2], triangle.vertices[3]);
        uint32_t c = vertexOf(triangle.vertices[4], triangle.vertices[5]);
        const auto px = [&](uint32_t i) { return double(out.points[2 * size_t(i)]); };
        const auto py = [&](uint32_t i) { return double(out.points[2 * size_t(i) + 1]); };
        // Positive for a counter-clockwise triangle with y up, which is then turned by swapping
        // two corners: (0,0), (1,0), (0,1) gives 1 and becomes (0,0), (0,1), (1,0). Flat triangles
        // are dropped, though their vertices stay in points.
        const double twiceArea = (px(b) - px(a)) * (py(c) - py(a)) - (py(b) - py(a)) * (px(c) - px(a));
        if (twiceArea == 0.0)
            continue;
        if (twiceArea > 0.0)
            std::swap(b, c);
        out.triangles.insert(out.triangles.end(), {a, b, c});
    }
    if (out.triangles.empty())
    {
        out = SpriteColliderShape();
        return false;
    }

    // The outlines as loops of vertices; an outline that meets another at a vertex is linked to it
    // there, and the triangles' edges link the outlines they join.
    std::vector<std::vector<uint32_t>> loops;
    std::vector<char> loopSigns;
    // links and linkAt run in parallel: entry k names two loops and the vertex of each where they
    // are joined.
    std::vector<std::pair<size_t, size_t>> links;
    std::vector<std::pair<uint32_t, uint32_t>> linkAt;
    // The first loop that uses each vertex, or -1 for a vertex on no loop.
    std::vector<int> owner;
    for (size_t o = 0; o < outlines.size(); ++o)
    {
        std::vector<uint32_t> loop;
        for (const Vector2f& p : outlines[o])
        {
            const uint32_t v = vertexOf(p.x, p.y);
            if (loop.empty() || loop.back() != v)
                loop.push_back(v);
        }
        while (loop.size() > 1 && loop.front() == loop.back())
            loop.pop_back();
        // A skipped outline gets no loop number, so loops and loopSigns are counted apart from
        // outlines.
        if (loop.size() < 3)
            continue;
        const size_t index = loops.size();
        // vertexOf may have added points for this outline, so owner has to grow before it is
        // indexed.
        owner.resize(out.points.size() / 2, -1);
        for (size_t k = 0; k < loop.size(); ++k)
        {
            // The remainder closes the ring: a loop 5 6 7 gives the pairs 5 6, 6 7 and 7 5.
            out.rims.push_back(loop[k]);
            out.rims.push_back(loop[(k + 1) % loop.size()]);
            int& first = owner[loop[k]];
            if (first < 0)
                first = int(index);
            else if (size_t(first) != index)
            {
                links.emplace_back(size_t(first), index);
                linkAt.emplace_back(loop[k], loop[k]);
            }
        }
        loops.push_back(std::move(loop));
        loopSigns.push_back(signs[o]);
    }
    // If outlines were skipped, owner may still be shorter than the vertex list that the triangles
    // index.
    owner.resize(out.points.size() / 2, -1);
    for (size_t t = 0; t < out.triangles.size(); t += 3)
        for (size_t e = 0; e < 3; ++e)
        {
            const uint32_t u = out.triangles[t + e], v = out.triangles[t + (e + 1) % 3];
            // An edge links only when its ends belong to different loops. Where loops share a
            // vertex just the first is its owner, and the others are reached through the links
            // made above.
            if (owner[u] >= 0 && owner[v] >= 0 && owner[u] != owner[v])
            {
                links.emplace_back(size_t(owner[u]), size_t(owner[v]));
                linkAt.emplace_back(u, v);
            }
        }
    JoinSolids(loops, loopSigns, links, linkAt, out);
    return true;
}

// Each list is its entry count as 64 bits and then its raw entries; for points the count is of
// floats, two per vertex. GetSpriteColliderShape must read in exactly this order.
void PutSpriteColliderShape(ArtefactWriter& out, const SpriteColliderShape& shape)
{
    out.Put(uint64_t(shape.points.size()));
    out.Put(shape.points.data(), shape.points.size() * sizeof(float));
    for (const std::vector<uint32_t>* list : {&shape.triangles, &shape.rims})
    {
        out.Put(uint64_t(list->size()));
        out.Put(list->data(), list->size() * sizeof(uint32_t));
    }
    out.Put(uint64_t(shape.solids.size()));
    for (const std::vector<uint32_t>& solid : shape.solids)
    {
        out.Put(uint64_t(solid.size()));
        out.Put(solid.data(), solid.size() * sizeof(uint32_t));
    }
}

// After a failure the shape may be partly filled, so it is usable only when true is returned.
bool GetSpriteColliderShape(ArtefactReader& in, SpriteColliderShape& shape)
{
    shape = SpriteColliderShape();
    // No list is longer than the bytes left could hold.
    const auto fits = [&in](uint64_t entries, size_t size) { return entries <= in.Remaining() / size; };
    uint64_t count = 0;
    if (!in.Get(count) || !fits(count, sizeof(float)) || count % 2 != 0)
        return false;
    shape.points.resize(size_t(count));
    if (!in.Get(shape.points.data(), shape.points.size() * sizeof(float)))
        return false;
    const size_t vertexCount = shape.points.size() / 2;
    // Needs the points read already, as vertexCount bounds every index. The multiple rejects a
    // list that ends inside a triangle or an edge.
    const auto indices = [&](std::vector<uint32_t>& list, uint64_t multiple) {
        uint64_t length = 0;
        if (!in.Get(length) || !fits(length, sizeof(uint32_t)) || length % multiple != 0)
            return false;
        list.resize(size_t(length));
        return in.Get(list.data(), list.size() * sizeof(uint32_t)) &&
               std::all_of(list.begin(), list.end(), [&](uint32_t i) { return i < vertexCount; });
    };
    // Each solid takes at least its own 8-byte length, so 80 bytes left allow at most 10 solids.
    if (!indices(shape.triangles, 3) || !indices(shape.rims, 2) || !in.Get(count) || !fits(count, sizeof(uint64_t)))
        return false;
    shape.solids.resize(size_t(count));
    for (std::vector<uint32_t>& solid : shape.solids)
        if (!indices(solid, 1))
            return false;
    return true;
}
