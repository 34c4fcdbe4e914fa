/*
 * Traces the opaque areas of a pixel region into simplified outlines and triangulates them into a
 * sprite's mesh. GenerateSpriteMesh cuts the region out of the texture and hands it to
 * AlphaOutlineBuilder::Build, which marks pixel corners in a mask, then traces and erases one
 * outline after another until the mask is empty. OutlinePath straightens and grows an outline,
 * then drops corners towards the wanted detail. Direction carries meaning: solid outlines run
 * counter-clockwise and holes clockwise, and normals, corner costs and the winding rule depend on
 * it. Build has to run before the paths, bounds or triangles are asked for.
 */
#include "Runtime/Textures/SpriteMeshGenerator.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Textures/PolygonTessellator.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace
{
// 1e-5 and 1/2457.6 as their exact float bit patterns.
const float kEpsilon = std::bit_cast<float>(0x3727C5ACu);
const float kAutoDetailScale = std::bit_cast<float>(0x39D55555u);
// Extrusions above this count as this many pixels.
constexpr uint32_t kMaxExtrude = 32;

struct IntPoint
{
    int x = 0;
    int y = 0;
    bool operator==(const IntPoint&) const = default;
};

// The eight neighbour steps by direction code, counter-clockwise from -x (y up).
constexpr int kStepX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int kStepY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

int Sign(float v)
{
    return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0);
}

// The direction code following, counter-clockwise, the step from b to a; -1 when a = b.
int NeighbourDirection(float ax, float ay, float bx, float by)
{
    // Indexed by the signs of a - b, so the points need not be adjacent. For a to the left of b
    // the index is 3 * -1 + 4 - 0 = 1 and the result is 1, the code after 0, the step to the left.
    static constexpr int kTable[9] = {0, 1, 2, 7, -1, 3, 6, 5, 4};
    return kTable[3 * Sign(ax - bx) + 4 - Sign(ay - by)];
}

int NeighbourDirection(const IntPoint& a, const IntPoint& b)
{
    return NeighbourDirection(float(a.x), float(a.y), float(b.x), float(b.y));
}

// A bit per corner of the pixel grid, row-major; outside the grid reads give 0 and writes
// do nothing.
class CornerMask
{
public:
    // Also clears the mask, as each word is set to 0. The word count is rounded up, so 33 corners
    // take 2 words.
    void Resize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
        m_Bits.assign((size_t(width) * size_t(height) + 31) / 32, 0u);
    }
    bool Get(int x, int y) const
    {
        if (!Inside(x, y))
            return false;
        const size_t n = Index(x, y);
        return (m_Bits[n / 32] >> (n % 32) & 1u) != 0;
    }
    void Set(int x, int y)
    {
        if (Inside(x, y))
            m_Bits[Index(x, y) / 32] |= 1u << (Index(x, y) % 32);
    }
    void Clear(int x, int y)
    {
        if (Inside(x, y))
            m_Bits[Index(x, y) / 32] &= ~(1u << (Index(x, y) % 32));
    }
    void Flip(int x, int y)
    {
        if (Inside(x, y))
            m_Bits[Index(x, y) / 32] ^= 1u << (Index(x, y) % 32);
    }
    // The first set corner in bit order, or false.
    bool FindFirst(IntPoint& found) const
    {
        // Bits run along the rows from y = 0, so the corner found has no set corner in a lower
        // row, nor one to its left in its own row.
        for (size_t word = 0; word < m_Bits.size(); ++word)
            if (m_Bits[word] != 0)
            {
                const size_t n = word * 32 + size_t(std::countr_zero(m_Bits[word]));
                found = {int(n % size_t(m_Width)), int(n / size_t(m_Width))};
                return true;
            }
        return false;
    }

    size_t GetCornerCount() const { return size_t(m_Width) * size_t(m_Height); }

private:
    bool Inside(int x, int y) const { return x >= 0 && x < m_Width && y >= 0 && y < m_Height; }
    size_t Index(int x, int y) const { return size_t(y) * size_t(m_Width) + size_t(x); }

    int m_Width = 0;
    int m_Height = 0;
    std::vector<uint32_t> m_Bits;
};

// Marks the four corners of each solid pixel. The grid is one larger than the region each way,
// since w pixels in a row have w + 1 corners. Pixels that touch share corners, so they merge into
// one outline even when they meet just diagonally.
void BuildCornerMask(const uint8_t* pixels, int w, int h, int alphaTolerance, uint32_t extrude, CornerMask& mask)
{
    const std::vector<uint8_t> solid = AlphaOutlineBuilder::SolidPixels(pixels, w, h, alphaTolerance, extrude);
    mask.Resize(w + 1, h + 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (solid[size_t(y) * w + x])
            {
                mask.Set(x, y);
                mask.Set(x + 1, y + 1);
                mask.Set(x, y + 1);
                mask.Set(x + 1, y);
            }
}

bool NextOutlinePoint(const CornerMask& mask, const IntPoint& previous, const IntPoint& current, IntPoint& next)
{
    // The scan starts one code past the way back to the previous corner and turns
    // counter-clockwise, so the way back is tried last and a dead end turns round instead of
    // stopping. Coming from the left, d is 1, and code 0, back to the left, is the eighth try.
    const int d = NeighbourDirection(previous, current);
    if (d < 0)
        return false;
    for (int i = 0; i < 8; ++i)
    {
        const int code = (d + i) % 8;
        const IntPoint candidate{current.x + kStepX[code], current.y + kStepY[code]};
        if (mask.Get(candidate.x, candidate.y))
        {
            next = candidate;
            return true;
        }
    }
    return false;
}

// Removes the region the outline encloses from the working mask: each row's span between the
// outline and the first point's column is flipped, so spans inside the outline flip an odd
// number of times.
void EraseOutline(CornerMask& mask, const std::vector<IntPoint>& points)
{
    if (points.empty())
        return;
    // Spans are measured from this column to each edge, and overlaps cancel. With column 2, a left
    // edge at 0 flips corners 0 and 1, and a right edge at 5 flips 2 to 4, which together make 0
    // to 4. Corner 5 is an outline point and is cleared at the end.
    const int column = points[0].x;
    int entryRow = points.back().y;
    size_t i = 0;
    while (i < points.size())
    {
        const int y = points[i].y;
        IntPoint reference = points[i];
        size_t last = i;
        // Consecutive points on one row count as a single crossing. The reference moves to the
        // right end when the outline comes from a lower row and runs right, and to the left end
        // when it comes from a higher row and runs left; otherwise it stays at the first point.
        while (last + 1 < points.size() && points[last + 1].y == y)
        {
            const IntPoint& p = points[last + 1];
            const int s = NeighbourDirection(reference, p);
            if ((s == 1 && p.x > reference.x && entryRow < y) || (s == 5 && p.x < reference.x && entryRow > y))
                reference = p;
            ++last;
        }
        const int from = std::min(column, reference.x), to = std::max(column, reference.x);
        for (int x = from; x < to; ++x)
            mask.Flip(x, y);
        // A run that leaves to the row it was entered from is a peak or a valley, not a crossing.
        // The second flip undoes the first, so the row keeps its parity.
        if (last + 1 < points.size() && entryRow != y && points[last + 1].y == entryRow)
            for (int x = from; x < to; ++x)
                mask.Flip(x, y);
        entryRow = y;
        i = last + 1;
    }
    // The half-open spans hit some outline corners and miss others, so all of them are cleared
    // outright.
    for (const IntPoint& p : points)
        mask.Clear(p.x, p.y);
}

// A corner during simplification. convexity is 1 for a dent, whose removal just drops the point,
// and -1 for a bulge, whose neighbours are to move by offset along their normals. A negative cost
// means the corner can't be picked; error gathers the costs of neighbours already removed.
struct OutlinePoint
{
    float x = 0.0f, y = 0.0f;
    float normalX = 0.0f, normalY = 0.0f;
    int convexity = 1;
    float error = 0.0f;
    float cost = -1.0f;
    float offset = 0.0f;
};

float Cross(float ax, float ay, float bx, float by)
{
    return ax * by - ay * bx;
}

bool NearlyZero(float v)
{
    // Compares bit patterns: 0 and the ten smallest positive floats pass. Negative zero has its
    // top bit set and fails, so ConvexCost tests for 0 as well.
    return std::bit_cast<uint32_t>(v) <= 10u;
}

bool NearlyOne(float v)
{
    // The difference of the bit patterns counts the float steps between v and 1; ten either way
    // are accepted.
    const int64_t difference = int64_t(std::bit_cast<uint32_t>(v)) - int64_t(std::bit_cast<uint32_t>(1.0f));
    return difference >= -10 && difference <= 10;
}

// One outline on its way from traced corners to final points. Prepare has to run first and leaves
// a copy in m_Backup, Reduce works from that copy, and Export hands out the result. The points
// form a ring, so neighbours are reached through Wrap. m_Area is twice the enclosed area.
class OutlinePath
{
public:
    OutlinePath(int width, int height, char sign, float area) : m_Width(width), m_Height(height), m_Sign(sign), m_Area(area)
    {
    }

    void Prepare(const std::vector<IntPoint>& traced, float growth);
    void Reduce(float e);

    char GetSign() const { return m_Sign; }
    float GetArea() const { return m_Area; }
    size_t GetPointCount() const { return m_Points.size(); }
    // Rounds to whole pixels with halves going up, so 9.29 becomes 9 and 9.5 becomes 10. The
    // bounds are those Prepare took before the reduction, and they are not rounded.
    void Export(AlphaOutlineBuilder::Path& out) const
    {
        out.points.clear();
        out.points.reserve(m_Points.size());
        for (const OutlinePoint& p : m_Points)
            out.points.emplace_back(std::floor(p.x + 0.5f), std::floor(p.y + 0.5f));
        out.sign = m_Sign;
        out.area = m_Area;
        out.minX = m_MinX;
        out.minY = m_MinY;
        out.maxX = m_MaxX;
        out.maxY = m_MaxY;
    }

private:
    size_t Wrap(ptrdiff_t i) const
    {
        // In C++ the remainder of a negative number is not positive, so n is added before the
        // second remainder: with 8 points, -1 gives 7.
        const ptrdiff_t n = ptrdiff_t(m_Points.size());
        return size_t(((i % n) + n) % n);
    }
    void ReduceRun(size_t i0, size_t i1, std::vector<size_t>& keep) const;
    void UpdateNormal(size_t i);
    void UpdateConvexity(size_t i);
    void ReflexCost(size_t i);
    void ConvexCost(size_t i);
    // The moved neighbours of a convex corner with offset t.
    void MovedNeighbours(size_t i, float t, float& px, float& py, float& nx, float& ny) const;
    int PickCheapest() const;
    bool SegmentCrossesOutline(float ax, float ay, float bx, float by) const;
    bool CollapseCheapest();
    void ClipToBounds();

    int m_Width;
    int m_Height;
    char m_Sign;
    float m_Area;
    float m_MinX = 0.0f, m_MinY = 0.0f, m_MaxX = 0.0f, m_MaxY = 0.0f;
    std::vector<OutlinePoint> m_Points;
    std::vector<OutlinePoint> m_Backup;
    std::vector<size_t> m_Queue;
};

// Straightens the traced steps, moves the remaining corners outwards by growth and records the
// bounds. Fewer than three points are taken over unchanged.
void OutlinePath::Prepare(const std::vector<IntPoint>& traced, float growth)
{
    m_Points.clear();
    for (const IntPoint& p : traced)
    {
        OutlinePoint point;
        point.x = float(p.x);
        point.y = float(p.y);
        m_Points.push_back(point);
    }
    const size_t n = m_Points.size();
    if (n >= 3)
    {
        // Runs of steps in at most two neighbouring directions.
        std::vector<size_t> breaks{0};
        int runDirection = -1;
        uint32_t seen = 0;
        for (size_t c = 0; c < n; ++c)
        {
            const OutlinePoint& a = m_Points[c];
            const OutlinePoint& b = m_Points[(c + 1) % n];
            const int t = NeighbourDirection(a.x, a.y, b.x, b.y);
            if (t < 0)
                continue;
            // A straight edge drawn in pixel steps uses one direction or two neighbouring ones,
            // such as right and up-right. A step that turns further, or brings in a third
            // direction, ends the run at the point it starts from.
            seen |= 1u << t;
            if (runDirection < 0)
                runDirection = t;
            else if ((t != runDirection && t != (runDirection + 1) % 8 && t != (runDirection + 7) % 8) ||
                     std::popcount(seen) > 2)
            {
                breaks.push_back(c);
                seen = 0;
                runDirection = -1;
            }
        }
        std::vector<size_t> keep;
        for (size_t k = 0; k + 1 < breaks.size(); ++k)
            ReduceRun(breaks[k], breaks[k + 1], keep);
        // The last run closes the ring. It is also the one that adds point 0, because a run leaves
        // out its own first point.
        ReduceRun(breaks.back(), breaks.front(), keep);
        std::vector<OutlinePoint> kept;
        kept.reserve(keep.size());
        for (size_t index : keep)
            kept.push_back(m_Points[index]);
        m_Points.swap(kept);

        // All normals are taken before any point moves; moving points in this loop would tilt the
        // normals still to come.
        for (size_t i = 0; i < m_Points.size(); ++i)
            UpdateNormal(i);
        for (OutlinePoint& p : m_Points)
        {
            p.x += growth * p.normalX;
            p.y += growth * p.normalY;
        }
    }
    if (!m_Points.empty())
    {
        m_MinX = m_MaxX = m_Points[0].x;
        m_MinY = m_MaxY = m_Points[0].y;
        for (const OutlinePoint& p : m_Points)
        {
            m_MinX = std::min(m_MinX, p.x);
            m_MaxX = std::max(m_MaxX, p.x);
            m_MinY = std::min(m_MinY, p.y);
            m_MaxY = std::max(m_MaxY, p.y);
        }
        // Growth can push a corner past the region, for example from 0 to -0.71. The clamped
        // bounds are what ClipToBounds later cuts to.
        m_MinX = std::clamp(m_MinX, 0.0f, float(m_Width));
        m_MaxX = std::clamp(m_MaxX, 0.0f, float(m_Width));
        m_MinY = std::clamp(m_MinY, 0.0f, float(m_Height));
        m_MaxY = std::clamp(m_MaxY, 0.0f, float(m_Height));
    }
    m_Backup = m_Points;
}

// Keeps the points of the run (i0, i1] that stand out of the chord by about half a pixel.
void OutlinePath::ReduceRun(size_t i0, size_t i1, std::vector<size_t>& keep) const
{
    const size_t n = m_Points.size();
    if (i1 == (i0 + 1) % n || i1 == i0)
    {
        keep.push_back(i1);
        return;
    }
    const OutlinePoint& a = m_Points[i0];
    const OutlinePoint& b = m_Points[i1];
    float largest = -1.0f;
    size_t m = i0;
    for (size_t k = i0;; k = (k + 1) % n)
    {
        const OutlinePoint& p = m_Points[k];
        // This is the distance times the chord's length, which saves a division; the limit below
        // is scaled to match. For the chord from (0, 0) to (8, 1), point (4, 0) gives 4, not above
        // 0.5 * 8, and does not stand out, while (5, 0) gives 5 and splits the run.
        const float d = std::fabs((p.x - a.x) * (a.y - b.y) + (p.y - a.y) * (b.x - a.x));
        if (d > largest)
        {
            largest = d;
            m = k;
        }
        if (k == i1)
            break;
    }
    if (largest > 0.5f * std::max(std::fabs(a.y - b.y), std::fabs(b.x - a.x)))
    {
        // Both ends have distance 0, so m lies strictly between them and each call gets a shorter
        // run. The first call adds m and the second leaves it out, so it is not kept twice.
        ReduceRun(i0, m, keep);
        ReduceRun(m, i1, keep);
    }
    else
        keep.push_back(i1);
}

// Adds the unit normals of the two edges at the point and scales the sum to length 1. Each normal
// points to the right of the walking direction, which is away from the solid side for outer
// outlines and holes alike. At a square's lower left corner (-1, 0) and (0, -1) give about (-0.71,
// -0.71). An edge of almost no length adds nothing, and edges that cancel leave a zero normal.
void OutlinePath::UpdateNormal(size_t i)
{
    if (m_Points.size() < 3)
        return;
    OutlinePoint& p = m_Points[i];
    const OutlinePoint& prev = m_Points[Wrap(ptrdiff_t(i) - 1)];
    const OutlinePoint& next = m_Points[Wrap(ptrdiff_t(i) + 1)];
    float k1x = 0.0f, k1y = 0.0f, k2x = 0.0f, k2y = 0.0f;
    const float l1 = std::sqrt((p.x - prev.x) * (p.x - prev.x) + (p.y - prev.y) * (p.y - prev.y));
    if (l1 > kEpsilon)
    {
        k1x = (p.y - prev.y) / l1;
        k1y = (prev.x - p.x) / l1;
    }
    const float l2 = std::sqrt((next.x - p.x) * (next.x - p.x) + (next.y - p.y) * (next.y - p.y));
    if (l2 > kEpsilon)
    {
        k2x = (next.y - p.y) / l2;
        k2y = (p.x - next.x) / l2;
    }
    const float sx = k1x + k2x, sy = k1y + k2y;
    const float l = std::sqrt(sx * sx + sy * sy);
    if (l > kEpsilon)
    {
        p.normalX = sx / l;
        p.normalY = sy / l;
    }
    else
        p.normalX = p.normalY = 0.0f;
}

// The sign of c tells on which side of the line from prev to next the point lies, and left means a
// dent. For prev (0, 0), point (2, 1) and next (4, 0), c is 4. A point on the line is settled by
// the line's direction: going up, or level and to the left, counts as a dent.
void OutlinePath::UpdateConvexity(size_t i)
{
    OutlinePoint& p = m_Points[i];
    const OutlinePoint& prev = m_Points[Wrap(ptrdiff_t(i) - 1)];
    const OutlinePoint& next = m_Points[Wrap(ptrdiff_t(i) + 1)];
    const float c = (p.x - prev.x) * (prev.y - next.y) + (p.y - prev.y) * (next.x - prev.x);
    bool dent = c > 0.0f;
    if (c == 0.0f)
    {
        const float q = prev.y - next.y != 0.0f ? prev.y - next.y : next.x - prev.x;
        dent = q < 0.0f;
    }
    p.convexity = dent ? 1 : -1;
}

// Dropping a dent leaves its neighbours in place and fills the triangle between the three points,
// so the cost is twice that triangle's area: 4 for (0, 0), (2, 1) and (4, 0).
void OutlinePath::ReflexCost(size_t i)
{
    OutlinePoint& p = m_Points[i];
    p.cost = -1.0f;
    if (m_Points.size() < 3)
        return;
    const OutlinePoint& prev = m_Points[Wrap(ptrdiff_t(i) - 1)];
    const OutlinePoint& next = m_Points[Wrap(ptrdiff_t(i) + 1)];
    const float c = Cross(next.x - prev.x, next.y - prev.y, p.x - prev.x, p.y - prev.y);
    if (c >= 0.0f)
    {
        p.cost = c;
        p.offset = 0.0f;
    }
}

void OutlinePath::MovedNeighbours(size_t i, float t, float& px, float& py, float& nx, float& ny) const
{
    const OutlinePoint& prev = m_Points[Wrap(ptrdiff_t(i) - 1)];
    const OutlinePoint& next = m_Points[Wrap(ptrdiff_t(i) + 1)];
    px = prev.x + t * prev.normalX;
    py = prev.y + t * prev.normalY;
    nx = next.x + t * next.normalX;
    ny = next.y + t * next.normalY;
}

// The cost of removing a corner that bulges out: its two neighbours move outwards along their
// normals until they and the corner are collinear; the cost is the area that adds.
void OutlinePath::ConvexCost(size_t i)
{
    OutlinePoint& p = m_Points[i];
    p.cost = -1.0f;
    // The cost reaches two points to either side, and it takes five points for those to be
    // distinct.
    if (m_Points.size() < 5)
        return;
    const OutlinePoint& prev = m_Points[Wrap(ptrdiff_t(i) - 1)];
    const OutlinePoint& next = m_Points[Wrap(ptrdiff_t(i) + 1)];
    const float npx = prev.normalX, npy = prev.normalY, nnx = next.normalX, nny = next.normalY;
    const float dot = npx * nnx + npy * nny;
    // Neighbour normals a right angle or more apart, or practically parallel, give no cost, so the
    // corner can't be picked until it is priced again.
    if (dot < 0.0f || NearlyZero(dot) || dot == 0.0f || NearlyOne(dot))
        return;
    // Coefficients of a * t * t - b * t + c = 0, which holds when the moved neighbours are in line
    // with the corner. Neighbours (0, 0) and (4, 0) with normals (-0.6, -0.8) and (0.6, -0.8)
    // around corner (2, -1) give a = -0.96, b = 2 and c = 4, with roots of about -3.33 and 1.25.
    const float a = nnx * npy - nny * npx;
    const float b = (nnx - npx) * (p.y - prev.y) - (nny - npy) * (p.x - prev.x) + (prev.x - next.x) * npy -
                    (prev.y - next.y) * npx;
    const float c = (p.y - prev.y) * (prev.x - next.x) - (prev.y - next.y) * (p.x - prev.x);
    float t = 0.0f;
    if (std::fabs(a) < kEpsilon)
    {
        if (std::fabs(b) <= kEpsilon)
            return;
        t = std::max(c / b, -1.0f);
    }
    else
    {
        const float disc = b * b - 4.0f * a * c;
        if (disc < 0.0f)
            return;
        const float root = std::sqrt(disc);
        const float r1 = (b + root) / (2.0f * a), r2 = (b - root) / (2.0f * a);
        // Of two positive roots the smaller is the first alignment met on the way out; otherwise
        // the larger is the one that may still be usable. In the example above t = 1.25 puts the
        // neighbours at (-0.75, -1) and (4.75, -1), level with the corner.
        t = r1 > 0.0f && r2 > 0.0f ? std::min(r1, r2) : std::max(r1, r2);
    }
    // Written as a negation so that NaN is turned away along with negative offsets.
    if (!(t >= 0.0f))
        return;
    float px, py, nx, ny;
    MovedNeighbours(i, t, px, py, nx, ny);
    const OutlinePoint& pp = m_Points[Wrap(ptrdiff_t(i) - 2)];
    const OutlinePoint& pn2 = m_Points[Wrap(ptrdiff_t(i) + 2)];
    // Sums the doubled areas of four triangles, two at each neighbour, between its old place, its
    // new place and the point before or after it. ReflexCost is doubled too, so the two kinds of
    // cost can be compared.
    p.cost = Cross(p.x - px, p.y - py, prev.x - px, prev.y - py) + Cross(px - pp.x, py - pp.y, prev.x - pp.x, prev.y - pp.y) +
             Cross(nx - p.x, ny - p.y, next.x - p.x, next.y - p.y) + Cross(pn2.x - nx, pn2.y - ny, next.x - nx, next.y - ny);
    p.offset = t;
}

// Adding error makes corners beside earlier removals dearer, so the loss does not pile up in one
// place. Equal values go to the lower index, and -1 means no corner has a usable cost.
int OutlinePath::PickCheapest() const
{
    int best = -1;
    float bestValue = 0.0f;
    for (size_t i = 0; i < m_Points.size(); ++i)
    {
        const OutlinePoint& p = m_Points[i];
        if (!(p.cost >= 0.0f))
            continue;
        const float value = p.cost + p.error;
        if (best < 0 || value < bestValue)
        {
            best = int(i);
            bestValue = value;
        }
    }
    return best;
}

// ua and ub are the positions of the meeting point along the tested segment and along the edge; 0
// and 1 count as meeting. Edges that share an exact end point with the segment are passed over,
// and so are nearly parallel ones, where r is too close to 0 to divide by.
bool OutlinePath::SegmentCrossesOutline(float ax, float ay, float bx, float by) const
{
    const size_t n = m_Points.size();
    for (size_t k = 0; k < n; ++k)
    {
        const OutlinePoint& p = m_Points[k];
        const OutlinePoint& q = m_Points[(k + 1) % n];
        const auto same = [](float x0, float y0, float x1, float y1) { return x0 == x1 && y0 == y1; };
        if (same(ax, ay, p.x, p.y) || same(ax, ay, q.x, q.y) || same(bx, by, p.x, p.y) || same(bx, by, q.x, q.y))
            continue;
        const float r = (bx - ax) * (q.y - p.y) - (by - ay) * (q.x - p.x);
        if (std::fabs(r) < kEpsilon)
            continue;
        const float ua = ((ay - p.y) * (q.x - p.x) - (ax - p.x) * (q.y - p.y)) / r;
        const float ub = ((bx - ax) * (ay - p.y) - (by - ay) * (ax - p.x)) / r;
        if (ua >= 0.0f && ua <= 1.0f && ub >= 0.0f && ub <= 1.0f)
            return true;
    }
    return false;
}

bool OutlinePath::CollapseCheapest()
{
    const size_t n = m_Points.size();
    if (n < 5)
        return false;
    for (size_t attempt = 0; attempt < n; ++attempt)
    {
        const int picked = PickCheapest();
        if (picked < 0)
            return false;
        const size_t i = size_t(picked);
        OutlinePoint& p = m_Points[i];
        OutlinePoint& prev = m_Points[Wrap(ptrdiff_t(i) - 1)];
        OutlinePoint& next = m_Points[Wrap(ptrdiff_t(i) + 1)];
        std::vector<size_t> queued;
        if (p.convexity == -1)
        {
            float px, py, nx, ny;
            MovedNeighbours(i, p.offset, px, py, nx, ny);
            const OutlinePoint& pp = m_Points[Wrap(ptrdiff_t(i) - 2)];
            const OutlinePoint& pn2 = m_Points[Wrap(ptrdiff_t(i) + 2)];
            if (SegmentCrossesOutline(pp.x, pp.y, px, py) || SegmentCrossesOutline(px, py, nx, ny) ||
                SegmentCrossesOutline(nx, ny, pn2.x, pn2.y))
            {
                // The negative cost takes this corner out of the choice, so the next attempt picks
                // another. Without it each attempt would return the same corner.
                p.cost = -1.0f;
                continue;
            }
            prev.x = px;
            prev.y = py;
            next.x = nx;
            next.y = ny;
            prev.error += p.cost;
            next.error += p.cost;
            queued = {Wrap(ptrdiff_t(i) - 2), Wrap(ptrdiff_t(i) - 1), Wrap(ptrdiff_t(i) + 1), Wrap(ptrdiff_t(i) + 2)};
        }
        else
        {
            if (SegmentCrossesOutline(prev.x, prev.y, next.x, next.y))
            {
                p.cost = -1.0f;
                continue;
            }
            prev.error += p.cost;
            next.error += p.cost;
            queued = {i, Wrap(ptrdiff_t(i) + 1)};
        }
        // Erasing ends the use of p, prev and next, so their values are read and written above.
        // Later points move down by one: with i = 4, queued indices 2, 3, 5 and 6 become 2, 3, 4
        // and 5. The modulo turns an index just past the new end into 0.
        m_Points.erase(m_Points.begin() + ptrdiff_t(i));
        for (size_t index : queued)
            m_Queue.push_back((index > i ? index - 1 : index) % m_Points.size());
        return true;
    }
    return false;
}

// e is the share of points to remove, held to 0..1. Each call starts again from the points Prepare
// left, so an earlier reduction has no effect on this one. Outlines of fewer than five points are
// not reduced.
void OutlinePath::Reduce(float e)
{
    m_Points = m_Backup;
    m_Queue.clear();
    const size_t n = m_Points.size();
    e = std::clamp(e, 0.0f, 1.0f);
    if (n >= 5)
    {
        const size_t target = std::max<size_t>(5, size_t(float(n) * (1.0f - e)));
        for (size_t i = 0; i < n; ++i)
            m_Queue.push_back(i);
        for (;;)
        {
            // This takes two passes because ConvexCost reads the normals of the neighbours, so the
            // queued normals must all be current before the first cost is taken.
            for (size_t i : m_Queue)
            {
                UpdateNormal(i);
                UpdateConvexity(i);
            }
            for (size_t i : m_Queue)
            {
                if (m_Points[i].convexity == 1)
                    ReflexCost(i);
                else
                    ConvexCost(i);
            }
            m_Queue.clear();
            // The count from before the collapse is compared, so the loop ends one below the
            // target unless it runs out of corners first: 20 points at e = 0.5 have a target of 10
            // and end at 9.
            const size_t before = m_Points.size();
            if (!CollapseCheapest() || before <= target)
                break;
        }
    }
    if (m_Sign == '+')
        ClipToBounds();
}

// Sutherland-Hodgman against the path's own bounds; points on the border are inside.
void OutlinePath::ClipToBounds()
{
    enum Side
    {
        kMinX,
        kMaxX,
        kMinY,
        kMaxY
    };
    const auto inside = [&](const OutlinePoint& p, int side) {
        switch (side)
        {
        case kMinX: return p.x >= m_MinX;
        case kMaxX: return p.x <= m_MaxX;
        case kMinY: return p.y >= m_MinY;
        default: return p.y <= m_MaxY;
        }
    };
    const auto crossing = [&](const OutlinePoint& a, const OutlinePoint& b, int side) {
        OutlinePoint result = b;
        // The two ends lie on different sides of the border. For the x borders the slope is
        // therefore finite; for the y borders a vertical edge makes it infinite, and the edge's
        // own x is used instead.
        const float m = (b.y - a.y) / (b.x - a.x);
        const float c = a.y - a.x * m;
        if (side == kMinX || side == kMaxX)
        {
            const float x = side == kMinX ? m_MinX : m_MaxX;
            result.x = x;
            result.y = m * x + c;
        }
        else
        {
            const float y = side == kMinY ? m_MinY : m_MaxY;
            result.x = std::isfinite(m) ? (y - c) / m : a.x;
            result.y = y;
        }
        return result;
    };
    for (int side = kMinX; side <= kMaxY; ++side)
    {
        // Each border clips what the one before it left. A point is added as the end of its edge,
        // so the list starts one point later than the input but keeps its order.
        const std::vector<OutlinePoint> input = std::move(m_Points);
        m_Points.clear();
        for (size_t k = 0; k < input.size(); ++k)
        {
            const OutlinePoint& current = input[k];
            const OutlinePoint& next = input[(k + 1) % input.size()];
            const bool currentIn = inside(current, side), nextIn = inside(next, side);
            if (nextIn)
            {
                if (!currentIn)
                    m_Points.push_back(crossing(current, next, side));
                m_Points.push_back(next);
            }
            else if (currentIn)
                m_Points.push_back(crossing(current, next, side));
        }
    }
}

// One traced outline: its corners, its sign and twice its area. False when the mask has no
// outline left.
bool TraceNextOutline(const CornerMask& reference, CornerMask& working, std::vector<IntPoint>& points, char& sign,
                      float& area)
{
    for (;;)
    {
        points.clear();
        IntPoint start;
        if (!working.FindFirst(start))
            return false;
        // A corner the reference lacks was set by erasing an enclosing outline: it is in a hole.
        sign = reference.Get(start.x, start.y) ? '+' : '-';
        // Nothing is set to the left of the start, so the walk can begin as if it came from there.
        IntPoint current = start, previous{start.x - 1, start.y};
        int64_t twiceArea = 0;
        // The walk visits each corner at most a few times; the cap only guards the loop.
        const size_t maxPoints = 4 * working.GetCornerCount() + 8;
        for (;;)
        {
            points.push_back(current);
            if (points.size() > maxPoints)
                break;
            IntPoint next;
            if (!NextOutlinePoint(working, previous, current, next))
                break;
            // Shoelace sum: twice the signed area, in whole numbers. The step back to the start is
            // added before the loop ends, so the sum covers the closed outline.
            twiceArea += int64_t(current.x) * next.y - int64_t(current.y) * next.x;
            if (next == start)
                break;
            previous = current;
            current = next;
        }
        // Erasing comes before the reversal, because the row logic counts on the order of the
        // walk. It also comes before small outlines are skipped; otherwise FindFirst would return
        // the same corner again.
        EraseOutline(working, points);
        // A lone pixel sums to 2 and a bare line of corners to 0, so both are dropped. Two pixels
        // side by side reach 4 and stay.
        if (std::llabs(twiceArea) < 4)
            continue;
        // From here on solid outlines are counter-clockwise and holes clockwise, as UpdateNormal
        // and Triangulate expect.
        if ((sign == '-' && twiceArea > 0) || (sign == '+' && twiceArea < 0))
            std::reverse(points.begin(), points.end());
        area = float(std::llabs(twiceArea));
        return true;
    }
}
} // namespace

// A pixel is solid when its alpha, the last of its four bytes, is above the tolerance, so with
// tolerance 0 an alpha of 1 is enough. With an extrude, pixels within that many steps of a solid
// one are added.
std::vector<uint8_t> AlphaOutlineBuilder::SolidPixels(const uint8_t* pixels, int w, int h, int alphaTolerance,
                                                      uint32_t extrude)
{
    std::vector<uint8_t> solid(size_t(w) * size_t(h));
    for (size_t i = 0; i < solid.size(); ++i)
        solid[i] = int(pixels[i * 4 + 3]) > alphaTolerance ? 1 : 0;
    if (extrude > 0)
    {
        // Manhattan distance to the nearest solid pixel, in two passes.
        const int far = w + h;
        // The largest distance inside the region is w + h - 2, so w + h can stand for a pixel not
        // reached yet.
        std::vector<int> distance(solid.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const size_t i = size_t(y) * w + x;
                if (solid[i])
                {
                    distance[i] = 0;
                    continue;
                }
                int d = far;
                if (y > 0)
                    d = std::min(d, distance[i - w] + 1);
                if (x > 0)
                    d = std::min(d, distance[i - 1] + 1);
                distance[i] = d;
            }
        // The first pass brings distances from lower rows and columns; this one runs backwards and
        // brings them from the other two sides. A pixel two across and one up from the nearest
        // solid one ends at 3, so an extrude of 3 takes it in and 2 does not.
        for (int y = h - 1; y >= 0; --y)
            for (int x = w - 1; x >= 0; --x)
            {
                const size_t i = size_t(y) * w + x;
                if (y + 1 < h)
                    distance[i] = std::min(distance[i], distance[i + w] + 1);
                if (x + 1 < w)
                    distance[i] = std::min(distance[i], distance[i + 1] + 1);
            }
        for (size_t i = 0; i < solid.size(); ++i)
            solid[i] = distance[i] <= int(extrude) ? 1 : 0;
    }
    return solid;
}

// Here detail is the share of points to remove, the reverse of what GenerateSpriteMesh takes;
// below 0 it is worked out from the outlines. Paths of an earlier call are dropped even when the
// input is unusable.
void AlphaOutlineBuilder::Build(const uint8_t* pixels, int width, int height, float detail, int alphaTolerance,
                                int holeDetection, uint32_t extrude, float growth)
{
    m_Paths.clear();
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    CornerMask reference, working;
    BuildCornerMask(pixels, width, height, alphaTolerance, std::min<uint32_t>(extrude, kMaxExtrude), reference);
    // Tracing uses up the working copy. The reference stays as built, so that TraceNextOutline can
    // tell solid corners from holes.
    working = reference;

    std::vector<OutlinePath> paths;
    float total = 0.0f;
    std::vector<IntPoint> traced;
    char sign = '+';
    float area = 0.0f;
    while (TraceNextOutline(reference, working, traced, sign, area))
    {
        // A skipped hole is already erased from the working mask, which sets the islands inside it
        // again, so they are still found.
        if (sign == '-' && holeDetection != 1)
            continue;
        // area is twice the enclosed area, so the limit is an eighth of the region: in 64 x 64
        // pixels, holes whose outline encloses less than 512.
        if (detail < 0.0f && sign == '-' && area < float(width) * float(height) * 0.25f)
            continue;
        paths.emplace_back(width, height, sign, area);
        paths.back().Prepare(traced, growth);
        total += sign == '+' ? area : -area;
    }
    if (detail < 0.0f)
    {
        // An outer outline of n points adds n - 2, its triangle count, and a hole adds a flat 2.
        // The more area there is for each unit of s, the fewer points go: a doubled area of 8192
        // with s = 8 gives 1 - 8192 / 2457.6 / 8, about 0.58, as the share to remove.
        float s = 0.0f;
        for (const OutlinePath& path : paths)
            s += path.GetSign() == '-' ? 2.0f : float(path.GetPointCount()) - 2.0f;
        const float v = s > 0.0f ? 1.0f - kAutoDetailScale * total / s : 0.0f;
        detail = v < 0.0f ? 0.0f : std::min(v, 1.0f);
    }
    m_Paths.resize(paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
    {
        paths[i].Reduce(detail);
        paths[i].Export(m_Paths[i]);
    }
}

// Holes stay open because their clockwise paths cancel the outer ones, which brings the winding
// number to 0. Without paths this returns false and leaves both outputs alone; when the
// tessellation fails it returns true with both empty.
bool AlphaOutlineBuilder::Triangulate(std::vector<Vector2f>& vertices, std::vector<uint32_t>& indices) const
{
    if (m_Paths.empty())
        return false;
    vertices.clear();
    indices.clear();
    PolygonTessellator tessellator;
    std::vector<float> xy;
    for (const Path& path : m_Paths)
    {
        xy.clear();
        for (const Vector2f& p : path.points)
        {
            xy.push_back(p.x);
            xy.push_back(p.y);
        }
        tessellator.AddContour(xy.data(), int(path.points.size()));
    }
    std::vector<PolygonTessellator::Polygon> triangles;
    if (!tessellator.Tessellate(PolygonTessellator::kWindingNonZero, 3, triangles))
        return true;
    for (const PolygonTessellator::Polygon& triangle : triangles)
        for (int corner = 0; corner < triangle.VertexCount(); ++corner)
        {
            const Vector2f v(std::floor(triangle.vertices[2 * corner] + 0.5f),
                             std::floor(triangle.vertices[2 * corner + 1] + 0.5f));
            // Starts as the index a new vertex would get, so no match in the loop means that v is
            // appended. Corners that coincide after rounding share one vertex.
            uint32_t found = uint32_t(vertices.size());
            for (uint32_t k = 0; k < vertices.size(); ++k)
                if (std::fabs(vertices[k].x - v.x) <= kEpsilon && std::fabs(vertices[k].y - v.y) <= kEpsilon)
                {
                    found = k;
                    break;
                }
            if (found == vertices.size())
                vertices.push_back(v);
            indices.push_back(found);
        }
    return true;
}

// Joins the bounds of all paths into one rectangle in region pixels. Without paths the argument is
// left untouched.
bool AlphaOutlineBuilder::GetBounds(Rectf& bounds) const
{
    if (m_Paths.empty())
        return false;
    float minX = m_Paths[0].minX, minY = m_Paths[0].minY, maxX = m_Paths[0].maxX, maxY = m_Paths[0].maxY;
    for (const Path& path : m_Paths)
    {
        minX = std::min(minX, path.minX);
        minY = std::min(minY, path.minY);
        maxX = std::max(maxX, path.maxX);
        maxY = std::max(maxY, path.maxY);
    }
    bounds = Rectf{minX, minY, maxX - minX, maxY - minY};
    return true;
}

// A null output pointer is skipped, and vertices and indices are filled as a pair or not at all. A
// missing texture, an empty size or a failed pixel read returns early with the outputs as they
// were. pixelsToUnits must not be 0, since positions are divided by it.
void GenerateSpriteMesh(const PPtr<Texture2D>& texturePtr, float pixelsToUnits, const Rectf& rect, const Vector2f& offset,
                        float detail, int alphaTolerance, int holeDetection, uint32_t extrude,
                        std::vector<std::vector<Vector2f>>* outlines, std::vector<SpriteVertex>* vertices,
                        std::vector<uint16_t>* indices, Rectf* textureRect)
{
    const Texture2D* texture = texturePtr.Deref();
    if (texture == nullptr)
        return;
    const int deviceWidth = texture->GetGLWidth(), deviceHeight = texture->GetGLHeight();
    const int dataWidth = texture->GetDataWidth(), dataHeight = texture->GetDataHeight();
    if (deviceWidth <= 0 || deviceHeight <= 0 || dataWidth <= 0 || dataHeight <= 0)
        return;

    // The rectangle rounded outwards, and the pixel region read: that part of it inside the
    // texture's pixels. Region point (x, y) is point (x + dx, y + dy) of the rounded rectangle,
    // so a texture pixel lands where the whole rectangle puts it however much was cut off.
    const int rectX0 = int(std::floor(rect.x)), rectY0 = int(std::floor(rect.y));
    const int rectX1 = int(std::ceil(rect.x + rect.width)), rectY1 = int(std::ceil(rect.y + rect.height));
    const int x0 = std::max(0, rectX0), y0 = std::max(0, rectY0);
    // Pixels are read at the data size while texture coordinates are divided by the device size,
    // so the region has to stay within both.
    const int x1 = std::min({rectX1, deviceWidth, dataWidth}), y1 = std::min({rectY1, deviceHeight, dataHeight});
    const int w = std::max(0, x1 - x0), h = std::max(0, y1 - y0);
    // For a rectangle from -4 to 8 the region starts at 0, so dx is 4 and w is at most 8.
    const float dx = float(x0 - rectX0), dy = float(y0 - rectY0);

    AlphaOutlineBuilder builder;
    if (w > 0 && h > 0)
    {
        std::vector<ColorRGBA32> whole(size_t(dataWidth) * size_t(dataHeight));
        if (!texture->GetPixels32(0, whole.data()))
            return;
        std::vector<uint8_t> region(size_t(w) * size_t(h) * 4);
        // Rows are copied one at a time because the image's rows are dataWidth long and the
        // region's are w.
        for (int y = 0; y < h; ++y)
            std::memcpy(region.data() + size_t(y) * w * 4, whole.data() + size_t(y + y0) * dataWidth + x0, size_t(w) * 4);
        whole = {};
        // The caller's detail of 1 keeps the most points, so it is turned round into the share to
        // remove; a negative value passes through and selects the automatic choice. The last
        // argument moves the outlines outwards by one pixel.
        builder.Build(region.data(), w, h, detail < 0.0f ? detail : 1.0f - std::min(detail, 1.0f), alphaTolerance,
                      holeDetection, extrude, 1.0f);
    }

    // Placement over the rounded rectangle, then moved to the region's origin.
    const float s = 1.0f / pixelsToUnits;
    // The pivot in region points. For a rectangle from -4 to 8 with a centred pivot this is 6 + 0
    // - 0 - 4 = 2, so region point 0, at texture x 0, lands two pixels left of the pivot.
    const float ox = float(rectX1 - rectX0) / 2.0f + offset.x - (rect.x - float(rectX0)) - dx;
    const float oy = float(rectY1 - rectY0) / 2.0f + offset.y - (rect.y - float(rectY0)) - dy;
    const std::vector<AlphaOutlineBuilder::Path>& paths = builder.GetPaths();
    if (outlines != nullptr)
    {
        outlines->resize(paths.size());
        for (size_t i = 0; i < paths.size(); ++i)
        {
            std::vector<Vector2f>& out = (*outlines)[i];
            out.clear();
            for (const Vector2f& p : paths[i].points)
                out.emplace_back((p.x - ox) * s, (p.y - oy) * s);
        }
    }
    if (vertices != nullptr && indices != nullptr)
    {
        std::vector<Vector2f> points;
        std::vector<uint32_t> triangles;
        // The result can be ignored: both vectors start empty and stay empty without paths or when
        // the tessellation fails.
        builder.Triangulate(points, triangles);
        // 16-bit indices reach 65535 vertices; a larger mesh would draw the wrong triangles.
        if (points.size() > 65535)
            VORTA_WARNING("A tight sprite mesh of %zu vertices is more than 16-bit indices can address; the sprite "
                          "keeps its previous geometry",
                          points.size());
        else if (!triangles.empty())
        {
            const float invWidth = float(1.0 / double(deviceWidth)), invHeight = float(1.0 / double(deviceHeight));
            // Both arrays are replaced together, and just when there are triangles; otherwise they
            // keep what they held.
            vertices->clear();
            indices->clear();
            indices->reserve(triangles.size());
            // Reading backwards turns each triangle's winding round, 0 1 2 into 2 1 0, and
            // reverses the order of the triangles too.
            for (auto it = triangles.rbegin(); it != triangles.rend(); ++it)
                indices->push_back(uint16_t(*it));
            vertices->reserve(points.size());
            for (const Vector2f& p : points)
                vertices->push_back({Vector3f((p.x - ox) * s, (p.y - oy) * s, 0.0f),
                                     Vector2f((p.x + dx + rect.x) * invWidth, (p.y + dy + rect.y) * invHeight)});
        }
    }
    if (textureRect == nullptr)
        return;
    // The bounds arrive in region points, and dx and dy make them relative to the rounded
    // rectangle. With no outline the whole region read is reported instead.
    if (builder.GetBounds(*textureRect))
    {
        textureRect->x += dx;
        textureRect->y += dy;
    }
    else
        *textureRect = Rectf{dx, dy, float(w), float(h)};
}
