#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Scene/RectInt.h"

#include <vector>

// Box, plane and frustum computations shared by cameras, culling, renderers and lights. The
// box-against-planes test is the core's IntersectAABBPlanes (Runtime/Core/Math/Intersection.h).

// Perspective divisions treat |w| at or below this as a point at infinity.
constexpr float kFrustumWEpsilon = 0.0000001F;

// Boxes.
// Corners with the extent's signs (x fastest): (-,-,-), (+,-,-), (-,+,-), (+,+,-), then z +.
void GetAABBVertices(const AABB& box, Vector3f outVertices[8]);
void GetMinMaxAABBVertices(const MinMaxAABB& box, Vector3f outVertices[8]);
// Faces included.
bool IsInsideAABB(const AABB& box, const Vector3f& point);
void EncapsulateAABB(AABB& box, const Vector3f& point);
// An empty operand contributes nothing; two empty boxes give the empty box.
MinMaxAABB UnionMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b);
// The closest point of the box and its squared distance; a point inside is its own closest
// point at distance 0.
void CalculateClosestPointOnAABB(const Vector3f& point, const AABB& box, Vector3f& outPoint, float& outSqrDistance);
float CalculateSqrDistance(const Vector3f& point, const AABB& box);
// For affine matrices: the tightest box around the transformed box.
AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix);
// Any matrix: the box around the 8 transformed, projected corners.
AABB TransformAABBByCorners(const AABB& box, const Matrix4x4f& matrix);
AABB TransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation);
// Into the space that position and rotation describe.
AABB InverseTransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation);

// Frusta. Planes are left, right, bottom, top, near, far with normals pointing inside.
void ExtractFrustumPlanes(const Matrix4x4f& worldToClip, Plane outPlanes[6]);
// Near corners first: clip (-1,-1,-1), (1,-1,-1), (1,1,-1), (-1,1,-1), then the same at z +1.
// A corner at infinity becomes (0, 0, 0).
void GetFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f outCorners[8]);
// The part of the frustum between the parameters t0 and t1 along its near-to-far edges.
void LerpFrustumSlice(const Vector3f corners[8], float t0, float t1, Vector3f outPoints[8]);
// The apex (the matrix position) and the four base corners at `distance` along z, half size
// distance / divisor along x and y.
void CalculatePyramidPoints(float distance, float divisor, const Matrix4x4f& matrix, Vector3f outPoints[5]);
// The sphere through four points; false (nothing written) when they are coplanar.
bool CalculateSphereFrom4Points(const Vector3f points[4], Vector3f& outCenter, float& outRadius);
void CalculateBoundingSphereOfFrustumSlice(const Vector3f points[8], Vector3f& outCenter, float& outRadius);

// Camera projection. Screen x and y are pixels of the viewport; z is the distance in front of
// the camera along its view direction (the camera looks down its -z axis).
bool CameraProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const RectInt& viewport, Vector3f& outScreen);
bool CameraUnProject(const Vector3f& screen, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const RectInt& viewport, Vector3f& outWorld);

// Clipping. Keeps the part of the polygon in front of the plane (a point behind it has a
// negative signed distance); the points created on the plane are also appended to
// outIntersections when it is given. Fewer than 3 points give nothing. True when any point
// was kept.
bool ClipPolygonByPlane(const std::vector<Vector3f>& polygon, const Plane& plane, std::vector<Vector3f>& outPolygon,
                        std::vector<Vector3f>* outIntersections = nullptr);
// Clips every polygon (`counts` points each, one after another in `points`) by the plane and
// grows the normalized-device bounds by the projected kept points; x and y end inside -1..1.
void CalculateClippedScreenBounds(const Vector3f* points, const int* counts, int polygonCount, const Plane& plane,
                                  const Matrix4x4f& worldToClip, MinMaxAABB& bounds);
// The points that bound what can cast a shadow into the part of the frustum inside box B:
// the frustum (8 corners as above) is clipped by B's faces, and each remaining vertex is
// appended with the point where a ray from it along -lightDirection leaves B.
void CalculateFrustumBoxLightVolumePoints(const Vector3f corners[8], const Vector3f& lightDirection,
                                          const MinMaxAABB& box, std::vector<Vector3f>& outPoints);
