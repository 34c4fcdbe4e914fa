/*
 * Computes with boxes, planes and frusta: transforms and merges boxes, takes planes and corners
 * out of matrices, fits spheres, projects points and clips polygons. The functions keep no state
 * between calls and pass results through their arguments. Frustum corners have one fixed order,
 * near four then far four, which the slicing, sphere and light volume functions rely on. Polygon
 * clipping is the base of both the screen bounds and the light volume, which clips a closed solid
 * face by face and then extends its vertices towards the light.
 */
#include "Runtime/Scene/FrustumGeometry.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Vector4.h"

#include <algorithm>
#include <cmath>

#include <xmmintrin.h>

namespace
{
// The matrix is stored column by column, so d[12] to d[14] are the translation; the point's own w
// is taken as 1.
Vector4f MultiplyPoint4(const Matrix4x4f& m, const Vector3f& p)
{
    const float* d = m.m_Data;
    return Vector4f(d[0] * p.x + d[4] * p.y + d[8] * p.z + d[12], d[1] * p.x + d[5] * p.y + d[9] * p.z + d[13],
                    d[2] * p.x + d[6] * p.y + d[10] * p.z + d[14], d[3] * p.x + d[7] * p.y + d[11] * p.z + d[15]);
}

// The point divided by w; (0, 0, 0) and false at infinity.
bool ProjectPoint(const Matrix4x4f& m, const Vector3f& p, Vector3f& out)
{
    Vector4f clip = MultiplyPoint4(m, p);
    // The test is on |w|, so a point with negative w is still divided and comes out mirrored. Clip
    // against a plane first where that matters, as CalculateClippedScreenBounds does.
    if (std::fabs(clip.w) <= kFrustumWEpsilon)
    {
        out = Vector3f::zero;
        return false;
    }
    out = Vector3f(clip.x / clip.w, clip.y / clip.w, clip.z / clip.w);
    return true;
}

// The extent of a box after the 3x3 part of the matrix: its absolute values applied.
Vector3f TransformExtent(const Matrix3x3f& m, const Vector3f& extent)
{
    // Absolute values pick, for each row, the box corner that reaches farthest. A quarter turn
    // about z has the row (0, -1, 0), so extent (1, 2, 3) becomes (2, 1, 3); with the sign kept, x
    // would be -2.
    Vector3f out;
    for (int row = 0; row < 3; ++row)
        out[row] = std::fabs(m.Get(row, 0)) * extent.x + std::fabs(m.Get(row, 1)) * extent.y +
                   std::fabs(m.Get(row, 2)) * extent.z;
    return out;
}

float Determinant3(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return Dot(a, Cross(b, c));
}

// d is divided by the same length, so plane distances come out in units of the space: (0, 0, 2, 6)
// becomes normal (0, 0, 1) with d = 3. a, b and c must not all be 0.
Plane NormalizedPlane(float a, float b, float c, float d)
{
    float length = std::sqrt(a * a + b * b + c * c);
    return Plane(Vector3f(a / length, b / length, c / length), d / length);
}
} // namespace

void GetAABBVertices(const AABB& box, Vector3f outVertices[8])
{
    for (int i = 0; i < 8; ++i)
    {
        // Bits 0, 1 and 2 of i choose the sign of x, y and z: i = 5 is binary 101 and gives (+, -,
        // +).
        Vector3f sign((i & 1) ? 1.0F : -1.0F, (i & 2) ? 1.0F : -1.0F, (i & 4) ? 1.0F : -1.0F);
        outVertices[i] = box.m_Center + Scale(sign, box.m_Extent);
    }
}

void GetMinMaxAABBVertices(const MinMaxAABB& box, Vector3f outVertices[8])
{
    for (int i = 0; i < 8; ++i)
        outVertices[i] = Vector3f((i & 1) ? box.m_Max.x : box.m_Min.x, (i & 2) ? box.m_Max.y : box.m_Min.y,
                                  (i & 4) ? box.m_Max.z : box.m_Min.z);
}

bool IsInsideAABB(const AABB& box, const Vector3f& point)
{
    // Written as a negated <= so that a NaN coordinate counts as outside.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(point[i] - box.m_Center[i]) <= box.m_Extent[i]))
            return false;
    return true;
}

void EncapsulateAABB(AABB& box, const Vector3f& point)
{
    // Growing one side moves the centre too, hence the trip through min and max: centre 0 and
    // extent 1 on x, grown to x = 3, spans -1 to 3 and becomes centre 1, extent 2.
    MinMaxAABB grown(box);
    grown.Encapsulate(point);
    box = grown.ToAABB();
}

MinMaxAABB UnionMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    MinMaxAABB result;
    // The corners of an empty box are not points of anything, so they must not reach the result.
    // With both empty, the fresh result is returned as it is.
    if (!a.IsEmpty())
        result = a;
    if (!b.IsEmpty())
    {
        result.Encapsulate(b.m_Min);
        result.Encapsulate(b.m_Max);
    }
    return result;
}

void CalculateClosestPointOnAABB(const Vector3f& point, const AABB& box, Vector3f& outPoint, float& outSqrDistance)
{
    outSqrDistance = 0.0F;
    for (int i = 0; i < 3; ++i)
    {
        float offset = point[i] - box.m_Center[i];
        // Each axis is solved alone. For centre 0, extent 1 and point (3, 0.5, 2), the closest
        // point is (1, 0.5, 1) and the squared distance 4 + 0 + 1 = 5. The extents must not be
        // negative, because clamp needs its low bound below or equal to its high one.
        float clamped = std::clamp(offset, -box.m_Extent[i], box.m_Extent[i]);
        float excess = offset - clamped;
        outSqrDistance += excess * excess;
        outPoint[i] = box.m_Center[i] + clamped;
    }
}

float CalculateSqrDistance(const Vector3f& point, const AABB& box)
{
    Vector3f closest;
    float sqrDistance;
    CalculateClosestPointOnAABB(point, box, closest, sqrDistance);
    return sqrDistance;
}

AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix)
{
    // Column by column, the three rows at once, each row's sum in the order of the scalar form
    // (x term, then y, then z, then the translation), so that the answer is the same to the bit.
    const __m128 signBits = _mm_set1_ps(-0.0F);
    // The unaligned loads put no alignment demand on the matrix. The fourth lane carries row 3
    // along and is dropped at the end, so there is no division by w.
    const __m128 c0 = _mm_loadu_ps(matrix.m_Data);
    const __m128 c1 = _mm_loadu_ps(matrix.m_Data + 4);
    const __m128 c2 = _mm_loadu_ps(matrix.m_Data + 8);
    const __m128 c3 = _mm_loadu_ps(matrix.m_Data + 12);
    // andnot with the sign bit clears it, which is fabs on four lanes, the same rule as in
    // TransformExtent. The translation moves the centre only and never enters the extent.
    __m128 extent = _mm_mul_ps(_mm_andnot_ps(signBits, c0), _mm_set1_ps(box.m_Extent.x));
    extent = _mm_add_ps(extent, _mm_mul_ps(_mm_andnot_ps(signBits, c1), _mm_set1_ps(box.m_Extent.y)));
    extent = _mm_add_ps(extent, _mm_mul_ps(_mm_andnot_ps(signBits, c2), _mm_set1_ps(box.m_Extent.z)));
    __m128 center = _mm_mul_ps(c0, _mm_set1_ps(box.m_Center.x));
    center = _mm_add_ps(center, _mm_mul_ps(c1, _mm_set1_ps(box.m_Center.y)));
    center = _mm_add_ps(center, _mm_mul_ps(c2, _mm_set1_ps(box.m_Center.z)));
    center = _mm_add_ps(center, c3);
    alignas(16) float e[4];
    alignas(16) float c[4];
    _mm_store_ps(e, extent);
    _mm_store_ps(c, center);
    return AABB(Vector3f(c[0], c[1], c[2]), Vector3f(e[0], e[1], e[2]));
}

AABB TransformAABBByCorners(const AABB& box, const Matrix4x4f& matrix)
{
    // The division by w is not linear, so centre and extent cannot be transformed on their own as
    // for affine matrices; each corner has to be projected.
    Vector3f corners[8];
    GetAABBVertices(box, corners);
    MinMaxAABB bounds;
    for (const Vector3f& corner : corners)
    {
        Vector3f projected;
        ProjectPoint(matrix, corner, projected);
        bounds.Encapsulate(projected);
    }
    return bounds.ToAABB();
}

AABB TransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    Matrix3x3f m = QuaternionToMatrix3x3(rotation);
    return AABB(m.MultiplyVector3(box.m_Center) + position, TransformExtent(m, box.m_Extent));
}

AABB InverseTransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    // The conjugate is the inverse only for a unit quaternion. The position is subtracted before
    // rotating, the reverse of the forward order. A round trip does not restore the box: under 45
    // degrees about z, extent (1, 1) grows to about (1.41, 1.41) and then to (2, 2).
    Matrix3x3f m = QuaternionToMatrix3x3(Conjugate(rotation));
    return AABB(m.MultiplyVector3(box.m_Center - position), TransformExtent(m, box.m_Extent));
}

void ExtractFrustumPlanes(const Matrix4x4f& m, Plane outPlanes[6])
{
    // Row r of the matrix against row 3: a clip coordinate compared with w.
    for (int axis = 0; axis < 3; ++axis)
    {
        // Inside means -w <= x <= w, and likewise for y and z, so x + w >= 0 gives row 3 plus row
        // 0 as the left plane, and w - x >= 0 gives the difference as the right one. For the
        // identity matrix, left is (1, 0, 0, 1), which is zero at x = -1. Near uses the same rule,
        // so the matrix must have a clip depth of -w to w.
        outPlanes[axis * 2] = NormalizedPlane(m.Get(3, 0) + m.Get(axis, 0), m.Get(3, 1) + m.Get(axis, 1),
                                              m.Get(3, 2) + m.Get(axis, 2), m.Get(3, 3) + m.Get(axis, 3));
        outPlanes[axis * 2 + 1] = NormalizedPlane(m.Get(3, 0) - m.Get(axis, 0), m.Get(3, 1) - m.Get(axis, 1),
                                                  m.Get(3, 2) - m.Get(axis, 2), m.Get(3, 3) - m.Get(axis, 3));
    }
}

void GetFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f outCorners[8])
{
    // The four go round the rectangle, so neighbours share an edge and corner i + 4 lies on the
    // same near-to-far edge as corner i. This differs from the box vertex order, where index 2 is
    // (-, +) and not (+, +).
    static const float kCornerXY[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 8; ++i)
        ProjectPoint(clipToWorld, Vector3f(kCornerXY[i & 3][0], kCornerXY[i & 3][1], i < 4 ? -1.0F : 1.0F),
                     outCorners[i]);
}

void LerpFrustumSlice(const Vector3f corners[8], float t0, float t1, Vector3f outPoints[8])
{
    for (int i = 0; i < 4; ++i)
    {
        // The parameter is linear in distance, not in clip depth: with near 1 and far 101, t = 0.5
        // lies at 51.
        outPoints[i] = Lerp(corners[i], corners[i + 4], t0);
        outPoints[i + 4] = Lerp(corners[i], corners[i + 4], t1);
    }
}

void CalculatePyramidPoints(float distance, float divisor, const Matrix4x4f& matrix, Vector3f outPoints[5])
{
    Vector3f x = matrix.GetAxisX();
    Vector3f y = matrix.GetAxisY();
    Vector3f base = matrix.GetPosition() + matrix.GetAxisZ() * distance;
    // The divisor is distance over half size, so 10 with divisor 2 gives a half size of 5. It must
    // not be 0.
    float h = distance / divisor;
    outPoints[0] = matrix.GetPosition();
    outPoints[1] = base - x * h - y * h;
    outPoints[2] = base + x * h - y * h;
    outPoints[3] = base + x * h + y * h;
    outPoints[4] = base - x * h + y * h;
}

bool CalculateSphereFrom4Points(const Vector3f points[4], Vector3f& outCenter, float& outRadius)
{
    // |c - p_i|^2 = |c - p_0|^2 for i = 1..3 is linear in c: 2 (p_i - p_0) . c = |p_i|^2 - |p_0|^2.
    // Solved by Cramer's rule; coplanar points make the determinant 0.
    Vector3f rows[3];
    float rhs[3];
    for (int i = 0; i < 3; ++i)
    {
        // For (1,0,0), (-1,0,0), (0,1,0) and (0,0,1) the rows are (-4,0,0), (-2,2,0) and (-2,0,2)
        // with all right sides 0, giving centre 0 and radius 1.
        rows[i] = (points[i + 1] - points[0]) * 2.0F;
        rhs[i] = SqrMagnitude(points[i + 1]) - SqrMagnitude(points[0]);
    }
    // Cramer's rule replaces one column at a time by the right side, so the rows are turned into
    // columns first.
    Vector3f columns[3] = {Vector3f(rows[0].x, rows[1].x, rows[2].x), Vector3f(rows[0].y, rows[1].y, rows[2].y),
                           Vector3f(rows[0].z, rows[1].z, rows[2].z)};
    Vector3f b(rhs[0], rhs[1], rhs[2]);
    float determinant = Determinant3(columns[0], columns[1], columns[2]);
    if (determinant == 0.0F || !std::isfinite(determinant))
        return false;
    outCenter = Vector3f(Determinant3(b, columns[1], columns[2]), Determinant3(columns[0], b, columns[2]),
                         Determinant3(columns[0], columns[1], b)) /
                determinant;
    outRadius = Magnitude(points[0] - outCenter);
    return true;
}

void CalculateBoundingSphereOfFrustumSlice(const Vector3f points[8], Vector3f& outCenter, float& outRadius)
{
    // Two near corners on one side and a diagonal of the far face. In a frustum symmetric about
    // its axis, the centre equally far from all four lies on that axis, so by symmetry the other
    // four corners are at the same distances.
    const Vector3f& q0 = points[0];
    const Vector3f& q1 = points[3];
    const Vector3f& q2 = points[5];
    const Vector3f& q3 = points[7];

    auto diameterHolds = [&](const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& d) {
        Vector3f center = (a + b) * 0.5F;
        float sqrRadius = SqrMagnitude(a - center);
        if (SqrMagnitude(c - center) > sqrRadius || SqrMagnitude(d - center) > sqrRadius)
            return false;
        outCenter = center;
        outRadius = std::sqrt(sqrRadius);
        return true;
    };
    // The far diagonal is tried first because it often decides short, wide slices. With near
    // corners at +-1, far ones at +-4 and depth 1, its squared radius is 32 and a near corner is
    // at 1 + 1 + 1 = 3, so it holds. With far corners at +-2 and depth 10 it is 8 against 102, and
    // the sphere through all four points is needed.
    if (diameterHolds(q2, q3, q0, q1) || diameterHolds(q0, q1, q2, q3))
        return;
    const Vector3f four[4] = {q0, q1, q2, q3};
    if (!CalculateSphereFrom4Points(four, outCenter, outRadius))
    {
        // Flat slices have no sphere through the four points: the one around all eight
        // corners from their centre still bounds the slice.
        MinMaxAABB bounds;
        for (int i = 0; i < 8; ++i)
            bounds.Encapsulate(points[i]);
        outCenter = bounds.ToAABB().m_Center;
        outRadius = 0.0F;
        for (int i = 0; i < 8; ++i)
            outRadius = std::max(outRadius, Magnitude(points[i] - outCenter));
    }
}

bool CameraProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const RectInt& viewport, Vector3f& outScreen)
{
    Vector4f clip = MultiplyPoint4(worldToClip, point);
    if (std::fabs(clip.w) <= kFrustumWEpsilon)
    {
        outScreen = Vector3f::zero;
        return false;
    }
    // Maps -1..1 onto the viewport: clip x / w = 0 with viewport x 100 and width 800 gives 100 + 1
    // * 800 * 0.5 = 500.
    outScreen.x = viewport.x + (clip.x / clip.w + 1.0F) * viewport.width * 0.5F;
    outScreen.y = viewport.y + (clip.y / clip.w + 1.0F) * viewport.height * 0.5F;
    // A view distance, not a depth buffer value; it is negative for points behind the camera,
    // which still return true.
    outScreen.z = -Dot(cameraToWorld.GetAxisZ(), point - cameraToWorld.GetPosition());
    return true;
}

bool CameraUnProject(const Vector3f& screen, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const RectInt& viewport, Vector3f& outWorld)
{
    outWorld = Vector3f::zero;
    // The depth only has to name some point on the pixel's line; screen.z sets the real distance
    // below. The viewport's width and height must not be 0.
    Vector3f ndc((screen.x - viewport.x) * 2.0F / viewport.width - 1.0F,
                 (screen.y - viewport.y) * 2.0F / viewport.height - 1.0F, 0.95F);
    Vector3f q;
    if (!ProjectPoint(clipToWorld, ndc, q))
        return false;
    Vector3f position = cameraToWorld.GetPosition();
    Vector3f forward = cameraToWorld.GetAxisZ();
    float g = -Dot(forward, q - position);
    if (std::fabs(g) < 0.000001F)
        return false;
    // An affine matrix has the last row (0, 0, 0, 1); any other row means that w varies and the
    // view lines meet at the camera.
    bool perspective = clipToWorld.Get(3, 0) != 0.0F || clipToWorld.Get(3, 1) != 0.0F ||
                       clipToWorld.Get(3, 2) != 0.0F || clipToWorld.Get(3, 3) != 1.0F;
    // With g = 20 and screen.z = 5, perspective goes a quarter of the way from the camera to q.
    // Otherwise q slides 15 along +z, which is towards the camera, and ends at distance 5 without
    // moving sideways.
    if (perspective)
        outWorld = position + (q - position) * (screen.z / g);
    else
        outWorld = q + forward * (g - screen.z);
    return true;
}

bool ClipPolygonByPlane(const std::vector<Vector3f>& polygon, const Plane& plane, std::vector<Vector3f>& outPolygon,
                        std::vector<Vector3f>* outIntersections)
{
    // The output is cleared before the input is read, so both must not be the same vector.
    // outIntersections is not cleared and gathers points over several calls.
    outPolygon.clear();
    size_t n = polygon.size();
    if (n <= 2)
        return false;
    for (size_t i = 0; i < n; ++i)
    {
        const Vector3f& a = polygon[i];
        const Vector3f& b = polygon[(i + 1) % n];
        float da = plane.GetDistanceToPoint(a);
        float db = plane.GetDistanceToPoint(b);
        // Points on the plane count as inside. One that has an outside neighbour also yields a
        // crossing equal to itself, so repeated points can appear.
        bool aInside = !(da < 0.0F);
        bool bInside = !(db < 0.0F);
        if (aInside != bInside)
        {
            // Just one of the distances is negative here, so da - db is not 0. With da = 3 and db
            // = -1 the crossing is 3/4 of the way to b. It is pushed before b, which keeps the
            // order round the polygon.
            Vector3f crossing = a + (b - a) * (da / (da - db));
            outPolygon.push_back(crossing);
            if (outIntersections != nullptr)
                outIntersections->push_back(crossing);
        }
        if (bInside)
            outPolygon.push_back(b);
    }
    return !outPolygon.empty();
}

void CalculateClippedScreenBounds(const Vector3f* points, const int* counts, int polygonCount, const Plane& plane,
                                  const Matrix4x4f& worldToClip, MinMaxAABB& bounds)
{
    std::vector<Vector3f> polygon;
    std::vector<Vector3f> clipped;
    for (int k = 0; k < polygonCount; ++k)
    {
        polygon.assign(points, points + counts[k]);
        points += counts[k];
        // The result can be ignored: a polygon that is wholly cut away leaves clipped empty and
        // adds nothing.
        ClipPolygonByPlane(polygon, plane, clipped);
        for (const Vector3f& v : clipped)
        {
            Vector3f projected;
            ProjectPoint(worldToClip, v, projected);
            bounds.Encapsulate(projected);
        }
    }
    // Only x and y are limited; z stays as projected. The bounds are never reset, so what the
    // caller put in still counts.
    bounds.m_Min.x = std::max(bounds.m_Min.x, -1.0F);
    bounds.m_Min.y = std::max(bounds.m_Min.y, -1.0F);
    bounds.m_Max.x = std::min(bounds.m_Max.x, 1.0F);
    bounds.m_Max.y = std::min(bounds.m_Max.y, 1.0F);
}

namespace
{
// The points of a convex cut, in order round their centre in the cutting plane.
void OrderCapPolygon(std::vector<Vector3f>& points, const Vector3f& normal)
{
    if (points.size() < 3)
        return;
    Vector3f center = Vector3f::zero;
    for (const Vector3f& p : points)
        center = center + p;
    center = center / static_cast<float>(points.size());
    // Crossings arrive face by face, not in order round the cut. u and v span the cutting plane
    // and the sort goes by angle about the centre; the x axis stands in when the first point is
    // the centre itself.
    Vector3f u = NormalizeSafe(points[0] - center, Vector3f::xAxis);
    Vector3f v = Cross(normal, u);
    std::sort(points.begin(), points.end(), [&](const Vector3f& a, const Vector3f& b) {
        return std::atan2(Dot(a - center, v), Dot(a - center, u)) < std::atan2(Dot(b - center, v), Dot(b - center, u));
    });
}
} // namespace

void CalculateFrustumBoxLightVolumePoints(const Vector3f corners[8], const Vector3f& lightDirection,
                                          const MinMaxAABB& box, std::vector<Vector3f>& outPoints)
{
    static const int kQuads[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    std::vector<std::vector<Vector3f>> polygons;
    for (const auto& quad : kQuads)
        polygons.push_back({corners[quad[0]], corners[quad[1]], corners[quad[2]], corners[quad[3]]});

    // B's faces with their normals pointing inside.
    const Plane faces[6] = {Plane(Vector3f(1, 0, 0), -box.m_Min.x), Plane(Vector3f(-1, 0, 0), box.m_Max.x),
                            Plane(Vector3f(0, 1, 0), -box.m_Min.y), Plane(Vector3f(0, -1, 0), box.m_Max.y),
                            Plane(Vector3f(0, 0, 1), -box.m_Min.z), Plane(Vector3f(0, 0, -1), box.m_Max.z)};
    std::vector<Vector3f> clipped;
    // Each cut opens the solid, and a cap made of all its crossings closes it for the next plane.
    // Without caps, a box wholly inside the frustum would leave no points, since every frustum
    // face lies outside it.
    for (int f = 0; f < 6; ++f)
    {
        std::vector<std::vector<Vector3f>> kept;
        std::vector<Vector3f> cap;
        for (const std::vector<Vector3f>& polygon : polygons)
            if (ClipPolygonByPlane(polygon, faces[f], clipped, &cap))
                kept.push_back(clipped);
        // The cut closes the solid again; the last cut needs no face, only vertices follow.
        if (f < 5 && cap.size() >= 3)
        {
            OrderCapPolygon(cap, faces[f].m_Normal);
            kept.push_back(cap);
        }
        polygons.swap(kept);
    }

    // The ray runs towards the light, where casters stand. It need not have unit length, because
    // the distances along it scale to match.
    Vector3f direction = -1.0F * lightDirection;
    for (const std::vector<Vector3f>& polygon : polygons)
    {
        for (const Vector3f& v : polygon)
        {
            // Interval test per axis: the ray is inside the box where all three intervals overlap.
            // For a box of 0..10, vertex (2, 5, 5) and direction (1, 0, 0), x gives -2 to 8, so
            // the points added are the vertex itself and (10, 5, 5).
            float enter = -1e30F;
            float exit = 1e30F;
            bool hits = true;
            for (int axis = 0; axis < 3 && hits; ++axis)
            {
                if (std::fabs(direction[axis]) < 0.0000000001F)
                {
                    // A ray parallel to these two faces never crosses them, so the vertex must
                    // already lie between them; this also avoids dividing by nearly 0.
                    hits = v[axis] >= box.m_Min[axis] && v[axis] <= box.m_Max[axis];
                    continue;
                }
                float t0 = (box.m_Min[axis] - v[axis]) / direction[axis];
                float t1 = (box.m_Max[axis] - v[axis]) / direction[axis];
                if (t0 > t1)
                    std::swap(t0, t1);
                enter = std::max(enter, std::min(t0, 1e30F));
                exit = std::min(exit, std::min(t1, 1e30F));
                hits = enter <= exit;
            }
            if (!hits || exit < 0.0F)
                continue;
            // A negative entry means that the ray starts inside, so the vertex itself is kept.
            // Points are only appended; the caller clears the list if it wants a fresh one.
            outPoints.push_back(v + direction * std::max(enter, 0.0F));
            outPoints.push_back(v + direction * exit);
        }
    }
}
