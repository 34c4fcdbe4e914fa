/*
 * Turns stored contours into convex pieces in two stages. GLU first cuts the filled area into
 * triangles, reporting through callbacks that all write into one TessellationState on the stack of
 * Tessellate. Triangles and pieces that share an edge are then joined greedily as long as the
 * result stays convex and within the vertex limit. The joining needs counter-clockwise pieces and
 * exactly equal floats at shared corners. Contours are added first; Tessellate works on a copy of
 * them, so it can run again with another rule or limit.
 */
#include "Runtime/Textures/PolygonTessellator.h"

#include <GL/glu.h>

#include <cmath>
#include <deque>

namespace
{
struct TessellationState
{
    // Every vertex the tessellator may hand back: the contours' own and those made where edges cross.
    std::deque<double*> vertexPointers;
    // Vertices made by OnCombine. Each inner buffer stays in place while later ones are added, so
    // the pointer handed to GLU remains good until the state goes.
    std::deque<std::vector<double>> combined;
    // x, y pairs, three corners in a row per triangle, so six floats each.
    std::vector<float> triangles;
    bool failed = false;
};

void GLAPIENTRY OnVertex(void* vertex, void* user)
{
    auto* state = static_cast<TessellationState*>(user);
    const auto* xyz = static_cast<const double*>(vertex);
    state->triangles.push_back(static_cast<float>(xyz[0]));
    state->triangles.push_back(static_cast<float>(xyz[1]));
}

// GLU calls this where it needs a new vertex, as at a crossing of two edges, and later passes the
// returned pointer to OnVertex. The blend weights are ignored because a vertex carries nothing but
// its position.
void GLAPIENTRY OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* user)
{
    auto* state = static_cast<TessellationState*>(user);
    state->combined.push_back({coords[0], coords[1], coords[2]});
    *out = state->combined.back().data();
}

// A callback cannot return a failure, so it is noted here and read after gluTessEndPolygon.
void GLAPIENTRY OnError(GLenum, void* user)
{
    static_cast<TessellationState*>(user)->failed = true;
}

// Edge flags make the tessellator emit plain triangles (no fans or strips).
void GLAPIENTRY OnEdgeFlag(GLboolean, void*)
{
}

// The primitive type can be ignored: with an edge flag callback set, it is plain triangles.
void GLAPIENTRY OnBegin(GLenum, void*)
{
}

void GLAPIENTRY OnEnd(void*)
{
}

// Twice the signed area of triangle o, a, b: positive when b lies left of the line from o to a.
// (0,0), (1,0), (0,1) gives 1. Widening to double before subtracting keeps digits that float would
// round away.
double Cross(const float* o, const float* a, const float* b)
{
    return (static_cast<double>(a[0]) - o[0]) * (static_cast<double>(b[1]) - o[1]) -
           (static_cast<double>(a[1]) - o[1]) * (static_cast<double>(b[0]) - o[0]);
}

// Requires a strict left turn at each corner. A zero, meaning three points in line, also refuses:
// joining (0,0), (1,0), (0,1) with (1,0), (2,0), (0,1) fails because (1,0) would lie on a straight
// side.
bool IsConvexCounterClockwise(const std::vector<float>& v)
{
    const size_t n = v.size() / 2;
    for (size_t i = 0; i < n; ++i)
        if (Cross(&v[2 * i], &v[2 * ((i + 1) % n)], &v[2 * ((i + 2) % n)]) <= 0.0)
            return false;
    return true;
}

// The shoelace sum is negative for clockwise points, and swapping from both ends then reverses
// them. (0,0), (0,1), (1,0) sums to -1 and is reversed.
void MakeCounterClockwise(std::vector<float>& v)
{
    double area = 0.0;
    const size_t n = v.size() / 2;
    for (size_t i = 0; i < n; ++i)
    {
        const size_t j = (i + 1) % n;
        area += static_cast<double>(v[2 * i]) * v[2 * j + 1] - static_cast<double>(v[2 * j]) * v[2 * i + 1];
    }
    if (area < 0.0)
        for (size_t i = 0, k = n - 1; i < k; ++i, --k)
        {
            std::swap(v[2 * i], v[2 * k]);
            std::swap(v[2 * i + 1], v[2 * k + 1]);
        }
}

// Joins polygon b into a when they share the edge a[i]->a[i+1] (as b[j+1]->b[j]) and the result
// stays convex and within the vertex limit.
bool TryMerge(std::vector<float>& a, const std::vector<float>& b, int maxVertices)
{
    const size_t na = a.size() / 2;
    const size_t nb = b.size() / 2;
    // The two shared corners count once: two triangles give 3 + 3 - 2 = 4.
    if (na + nb - 2 > static_cast<size_t>(maxVertices))
        return false;
    for (size_t i = 0; i < na; ++i)
    {
        const float* a0 = &a[2 * i];
        const float* a1 = &a[2 * ((i + 1) % na)];
        for (size_t j = 0; j < nb; ++j)
        {
            const float* b0 = &b[2 * j];
            const float* b1 = &b[2 * ((j + 1) % nb)];
            // Two counter-clockwise neighbours run along their common edge in opposite directions,
            // so a's start must equal b's end. Exact comparison works because both corners were
            // converted from the same vertex.
            if (a0[0] != b1[0] || a0[1] != b1[1] || a1[0] != b0[0] || a1[1] != b0[1])
                continue;
            // a up to a0, then b's vertices after b1 up to before b0, then a1 onwards.
            std::vector<float> merged;
            merged.reserve(2 * (na + nb - 2));
            for (size_t k = 0; k <= i; ++k)
                merged.insert(merged.end(), {a[2 * k], a[2 * k + 1]});
            // Starting at 2 skips both ends of the shared edge. For a triangle with j = 0 this
            // adds just b[2].
            for (size_t k = 2; k < nb; ++k)
            {
                const size_t index = (j + k) % nb;
                merged.insert(merged.end(), {b[2 * index], b[2 * index + 1]});
            }
            for (size_t k = i + 1; k < na; ++k)
                merged.insert(merged.end(), {a[2 * k], a[2 * k + 1]});
            // Only the first shared edge found is tried; a is left unchanged on refusal.
            if (!IsConvexCounterClockwise(merged))
                return false;
            a.swap(merged);
            return true;
        }
    }
    return false;
}
} // namespace

void PolygonTessellator::AddContour(const float* xy, int count)
{
    if (xy == nullptr || count < 3)
        return;
    std::vector<double> contour;
    // Three doubles per point, since gluTessVertex reads x, y and z; z is 0 throughout.
    contour.reserve(static_cast<size_t>(count) * 3);
    for (int i = 0; i < count; ++i)
        contour.insert(contour.end(), {xy[2 * i], xy[2 * i + 1], 0.0});
    m_Contours.push_back(std::move(contour));
}

bool PolygonTessellator::Tessellate(WindingRule rule, int maxVertices, std::vector<Polygon>& out) const
{
    // Cleared before anything can fail, so a false result leaves no polygons from an earlier call.
    out.clear();
    if (m_Contours.empty())
        return true;
    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr)
        return false;
    TessellationState state;
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(OnBegin));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(OnEnd));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(OnVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(OnCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(OnError));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(OnEdgeFlag));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, rule == kWindingOdd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
    // The contours lie in the xy plane, so naming the normal spares GLU from working one out.
    gluTessNormal(tess, 0.0, 0.0, 1.0);
    // gluTessVertex takes pointers to non-const data, which this const method cannot get from
    // m_Contours. The same pointer is also the vertex data returned to OnVertex, so the copy must
    // outlive gluTessEndPolygon.
    std::vector<std::vector<double>> contours = m_Contours;
    gluTessBeginPolygon(tess, &state);
    for (std::vector<double>& contour : contours)
    {
        gluTessBeginContour(tess);
        for (size_t i = 0; i < contour.size(); i += 3)
            gluTessVertex(tess, &contour[i], &contour[i]);
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    if (state.failed || state.triangles.size() % 6 != 0)
        return false;

    std::vector<std::vector<float>> pieces;
    for (size_t i = 0; i + 6 <= state.triangles.size(); i += 6)
    {
        std::vector<float> triangle(state.triangles.begin() + static_cast<long>(i),
                                    state.triangles.begin() + static_cast<long>(i + 6));
        MakeCounterClockwise(triangle);
        pieces.push_back(std::move(triangle));
    }
    if (maxVertices > 3)
    {
        // Greedy merging of neighbours sharing an edge while the piece stays convex.
        bool merged = true;
        // Each merge restarts the scan, because the grown piece may now fit one that was refused
        // before. It ends since each merge removes a piece and a pass without a merge stops the
        // loop.
        while (merged)
        {
            merged = false;
            for (size_t i = 0; i < pieces.size() && !merged; ++i)
                for (size_t j = i + 1; j < pieces.size(); ++j)
                    if (TryMerge(pieces[i], pieces[j], maxVertices))
                    {
                        pieces.erase(pieces.begin() + static_cast<long>(j));
                        merged = true;
                        break;
                    }
        }
    }
    out.reserve(pieces.size());
    for (std::vector<float>& piece : pieces)
        out.push_back({std::move(piece)});
    return true;
}
