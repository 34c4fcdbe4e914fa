// VORTA_OWN_UNIT: its kPI is defined by other sources of this library too.
#include "Runtime/Core/Math/Vector3.h"

#include "Runtime/Core/Math/Matrix3x3.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPI = 3.14159265358979323846F;
// Lengths this small count as having no direction, so the functions below take a fallback instead
// of dividing by them.
constexpr float kSmallLength = 0.00001F;
// Directions whose cosine exceeds this, about 0.26 degrees apart, count as parallel; below its
// negative they count as opposite. Both cases leave a cross product too short to give a reliable
// axis.
constexpr float kParallelCosine = 0.99999F;

// lhs moved towards rhs by at most maxDelta.
float MoveTowardsScalar(float lhs, float rhs, float maxDelta)
{
    // Either branch caps the step at the remaining distance, so rhs is never overshot: 5 towards 2
    // by 1 has delta -3 and gives 5 - min(3, 1) = 4.
    float delta = rhs - lhs;
    if (delta > 0.0F)
        return lhs + std::min(delta, maxDelta);
    return lhs - std::min(-delta, maxDelta);
}

Vector3f RotateAbout(const Vector3f& direction, const Vector3f& axis, float radians)
{
    Matrix3x3f rotation;
    rotation.SetAxisAngle(axis, radians);
    return rotation.MultiplyVector3(direction);
}
} // namespace

// With a = (2, 0, 0) and b = (3, 4, 0), a becomes (1, 0, 0), b loses its part along a, leaving (0,
// 4, 0), and ends as (0, 1, 0).
void OrthoNormalize(Vector3f& a, Vector3f& b)
{
    float length = Magnitude(a);
    if (length > kSmallLength)
        a /= length;
    else
        a = Vector3f::xAxis;

    // Subtracting a * Dot(a, b) removes exactly the part along a only because a has unit length by
    // now.
    b -= a * Dot(a, b);
    length = Magnitude(b);
    if (length < kSmallLength)
        b = OrthoNormalVector(a);
    else
        b /= length;
}

void OrthoNormalize3(Vector3f& a, Vector3f& b, Vector3f& c)
{
    OrthoNormalize(a, b);

    // Both projections are measured on the untouched c, then removed together.
    float alongA = Dot(a, c);
    float alongB = Dot(b, c);
    c -= a * alongA + b * alongB;
    float length = Magnitude(c);
    // The negated test also sends a NaN length to the cross product, which is already unit length
    // because a and b are perpendicular unit vectors.
    if (!(length > kSmallLength))
        c = Cross(a, b);
    else
        c /= length;
}

Vector3f OrthoNormalVector(const Vector3f& n)
{
    constexpr float kOneOverSqrt2 = 0.70710677F;
    float yz = n.y * n.y + n.z * n.z;
    // For a unit n, a large z makes yz exceed 0.5; otherwise xy is at least about 0.5. Either way
    // the root divided by stays well away from zero. (0, 0, 1) gives (0, -1, 0), and (1, 0, 0)
    // gives (0, 1, 0).
    if (std::fabs(n.z) > kOneOverSqrt2)
    {
        float k = 1.0F / std::sqrt(yz);
        return Vector3f(0.0F, -n.z * k, n.y * k);
    }
    float xy = n.x * n.x + n.y * n.y;
    if (xy > 0.0F)
    {
        float k = 1.0F / std::sqrt(xy);
        return Vector3f(-n.y * k, n.x * k, 0.0F);
    }
    // Only a vector shorter than unit length lands here: n lies on the z axis, or is zero.
    if (yz > 0.0F)
    {
        float k = 1.0F / std::sqrt(yz);
        return Vector3f(0.0F, -n.z * k, n.y * k);
    }
    return Vector3f::xAxis;
}

Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance)
{
    Vector3f delta = target - current;
    float lengthSquared = SqrMagnitude(delta);
    // Comparing squares saves the root when the target is within reach, and the target is then
    // returned exactly.
    if (lengthSquared > maxDistance * maxDistance)
    {
        float length = std::sqrt(lengthSquared);
        if (length > kSmallLength)
            return current + delta / length * maxDistance;
        return current;
    }
    return target;
}

Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadians, float maxMagnitudeChange)
{
    float currentLength = Magnitude(current);
    float targetLength = Magnitude(target);
    if (!(currentLength > kSmallLength) || !(targetLength > kSmallLength))
        return MoveTowards(current, target, maxMagnitudeChange);

    Vector3f currentDirection = current / currentLength;
    Vector3f targetDirection = target / targetLength;
    float cosine = Dot(currentDirection, targetDirection);
    if (cosine > kParallelCosine)
        return MoveTowards(current, target, maxMagnitudeChange);

    Vector3f axis;
    float angle;
    if (cosine < -kParallelCosine)
    {
        // Opposite directions define no single plane of rotation, so an arbitrary perpendicular
        // axis is chosen.
        axis = OrthoNormalVector(currentDirection);
        angle = maxRadians;
    }
    else
    {
        axis = Normalize(Cross(currentDirection, targetDirection));
        // Capping at the angle between the two directions stops the turn at the target.
        angle = std::min(std::acos(cosine), maxRadians);
    }
    Vector3f rotated = RotateAbout(currentDirection, axis, angle);
    return rotated * MoveTowardsScalar(currentLength, targetLength, maxMagnitudeChange);
}

Vector3f SlerpVectors(const Vector3f& a, const Vector3f& b, float t)
{
    float aLength = Magnitude(a);
    float bLength = Magnitude(b);
    if (aLength < kSmallLength || bLength < kSmallLength)
        return a * (1.0F - t) + b * t;

    Vector3f aDirection = a / aLength;
    float cosine = Dot(aDirection, b / bLength);
    if (cosine > kParallelCosine)
        return a * (1.0F - t) + b * t;

    // Length is blended apart from direction: lengths 2 and 4 at t = 0.25 give 2.5.
    float length = t * bLength + (1.0F - t) * aLength;
    if (cosine < -kParallelCosine)
        return RotateAbout(aDirection, OrthoNormalVector(aDirection), t * kPI) * length;

    Vector3f axis = Normalize(Cross(a, b));
    return RotateAbout(aDirection, axis, t * std::acos(cosine)) * length;
}

void NormalizeByLargestComponent(const Vector3f& v, Vector3f& output, float& inverseLength)
{
    constexpr float kZero = 0.00001F;
    float component[3];
    float magnitude[3];
    for (int i = 0; i < 3; ++i)
    {
        // The input is read completely here, before output is written, so both may be the same
        // vector.
        magnitude[i] = std::fabs(v[i]);
        component[i] = magnitude[i] < kZero ? 0.0F : v[i];
        if (magnitude[i] < kZero)
            magnitude[i] = 0.0F;
    }

    int largest = 0;
    if (magnitude[1] > magnitude[largest])
        largest = 1;
    if (magnitude[2] > magnitude[largest])
        largest = 2;
    float m = magnitude[largest];
    if (m == 0.0F)
    {
        inverseLength = 0.0F;
        return;
    }

    // Ratios to the largest component are at most 1 in size, so the sum under the root stays
    // between 1 and 3. For (3, 0, 4), m = 4, the ratios are 0.75 and 0, r = 0.8, output is (0.6,
    // 0, 0.8) and inverseLength is 0.8 / 4 = 0.2.
    int p = (largest + 1) % 3;
    int q = (largest + 2) % 3;
    float dividedP = component[p] / m;
    float dividedQ = component[q] / m;
    float r = 1.0F / std::sqrt(dividedP * dividedP + dividedQ * dividedQ + 1.0F);
    output[largest] = component[largest] < 0.0F ? -r : r;
    output[p] = dividedP * r;
    output[q] = dividedQ * r;
    inverseLength = r / m;
}
