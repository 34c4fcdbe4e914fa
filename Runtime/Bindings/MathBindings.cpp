/*
 * Carries out the vector, quaternion, matrix, box and scalar maths that scripts call by name. The
 * functions keep no state between calls: they read their arguments through pointers, hand the work
 * to the core maths library or do it in place, and return a value or write through an output
 * pointer. What they add to the library is mostly the handling of awkward input, such as clamped
 * interpolation factors, zero-length axes and quaternions that are not of unit length.
 * RegisterMathBindings ties the functions to their managed names, and has to run before a script
 * can reach them. The table holds untyped addresses, so a changed parameter list must be matched
 * by hand on the managed side.
 */
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Scene/PerlinNoise.h"
#include "Runtime/Shading/VortaPropertySheet.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// VortaEngine.Vector3, VortaEngine.Quaternion, VortaEngine.Matrix4x4, VortaEngine.Bounds,
// VortaEngine.Mathf. The
// managed structures share the native layouts and arrive by address.

namespace
{
constexpr float kAxisEpsilon = 0.000001F;
constexpr float kLookEpsilon = 0.00001F;
constexpr int kLogModeLog = 4;

float Clamp01(float t) { return std::min(std::max(t, 0.0F), 1.0F); }

Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    float length = Magnitude(q);
    // Written as a negated comparison so that a NaN length also gives identity; a plain less-than
    // test would let NaN through to the division.
    if (!(length >= 0.00001F))
        return Quaternionf::identity();
    return q / length;
}

// Takes half the rotation angle, since a unit quaternion stores the sine and cosine of the half
// angle. Both callers halve their angle first.
Quaternionf AxisAngleFromHalfAngle(const Vector3f& axis, float halfAngle)
{
    float length = Magnitude(axis);
    if (!(length > kAxisEpsilon))
        return Quaternionf::identity();
    // Dividing the sine by the length normalises the axis in the same step, so callers may pass an
    // axis of another length: (0, 2, 0) gives the same rotation as (0, 1, 0).
    float s = std::sin(halfAngle) / length;
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle));
}

// The factor is clamped, so values below 0 give the start and values above 1 the end.
Vector3f Vector3_Slerp(const Vector3f* from, const Vector3f* to, float t)
{
    return SlerpVectors(*from, *to, Clamp01(t));
}

// Works in place: the results go back through the same pointers the inputs came from.
void Vector3_OrthoNormalize2(Vector3f* normal, Vector3f* tangent)
{
    OrthoNormalize(*normal, *tangent);
}

void Vector3_OrthoNormalize3(Vector3f* normal, Vector3f* tangent, Vector3f* binormal)
{
    OrthoNormalize3(*normal, *tangent, *binormal);
}

Vector3f Vector3_RotateTowards(const Vector3f* current, const Vector3f* target, float maxRadiansDelta,
                               float maxMagnitudeDelta)
{
    return RotateTowards(*current, *target, maxRadiansDelta, maxMagnitudeDelta);
}

Quaternionf Quaternion_AngleAxis(float degrees, const Vector3f* axis)
{
    // Degrees become a half angle in radians: 90 / 360 is 0.25 of a turn, times 2 pi is 1.5708,
    // times 0.5 is 0.7854.
    return AxisAngleFromHalfAngle(*axis, degrees / 360.0F * 2.0F * 3.1415927F * 0.5F);
}

Quaternionf Quaternion_AxisAngle(const Vector3f* axis, float radians)
{
    return AxisAngleFromHalfAngle(*axis, radians * 0.5F);
}

Quaternionf Quaternion_FromToRotation(const Vector3f* from, const Vector3f* to)
{
    return FromToQuaternion(*from, *to);
}

Quaternionf Quaternion_LookRotation(const Vector3f* forward, const Vector3f* upwards)
{
    Quaternionf result = Quaternionf::identity();
    // The up vector cannot always settle the rotation. When this fails, the code below falls back
    // to the rotation that takes +Z to the forward direction and leaves the up vector out.
    if (LookRotationToQuaternion(*forward, *upwards, result))
        return result;
    float length = Magnitude(*forward);
    if (length > kLookEpsilon)
    {
        // Forward is divided by its length first, as the matrix is built from two unit directions.
        // The test above keeps that division away from zero.
        Matrix3x3f rotation;
        rotation.SetFromToRotation(Vector3f(0.0F, 0.0F, 1.0F), *forward / length);
        return MatrixToQuaternion(rotation);
    }
    LogFormatted(kLogModeLog, __LINE__, 0, "Look rotation viewing vector is zero");
    return result;
}

Quaternionf Quaternion_Slerp(const Quaternionf* from, const Quaternionf* to, float t)
{
    return Slerp(*from, *to, Clamp01(t));
}

// Differs from Quaternion_Slerp in leaving t as it is, so a script can go past either end.
Quaternionf Quaternion_UnclampedSlerp(const Quaternionf* from, const Quaternionf* to, float t)
{
    return Slerp(*from, *to, t);
}

Quaternionf Quaternion_Lerp(const Quaternionf* from, const Quaternionf* to, float t)
{
    t = Clamp01(t);
    Quaternionf target = *to;
    // A quaternion and its negation are the same rotation. Flipping the target when the dot
    // product is negative makes the blend take the shorter way round.
    if (Dot(*from, target) < 0.0F)
        target = -target;
    Quaternionf result = *from + (target - *from) * t;
    // A straight blend between two unit quaternions is shorter than unit length, so it is scaled
    // back. Halfway between rotations 90 degrees apart, the blend has length 0.924 before this
    // step.
    return result / Magnitude(result);
}

// The conjugate equals the inverse for a unit quaternion only; no division by the squared length
// is made here.
Quaternionf Quaternion_Inverse(const Quaternionf* rotation)
{
    return Conjugate(*rotation);
}

Vector3f Quaternion_ToEulerRad(const Quaternionf* rotation)
{
    Vector3f angles;
    QuaternionToEuler(NormalizedOrIdentity(*rotation), angles);
    return angles;
}

Quaternionf Quaternion_FromEulerRad(const Vector3f* euler)
{
    return EulerToQuaternion(*euler);
}

void Quaternion_ToAxisAngleRad(const Quaternionf* rotation, Vector3f* axis, float* angle)
{
    // Normalising comes first because acos needs w to be the cosine of the half angle. The clamp
    // that follows guards against w landing just outside -1..1 by rounding, where acos gives NaN.
    // For w = 0.7071 the angle is 2 * 0.7854 = 1.5708.
    Quaternionf q = NormalizedOrIdentity(*rotation);
    *angle = 2.0F * std::acos(std::min(std::max(q.w, -1.0F), 1.0F));
    // A rotation of zero has no axis of its own, so x is given. The other branch divides by the
    // sine of the half angle, which is zero here.
    if (std::fabs(*angle) < kAxisEpsilon)
        *axis = Vector3f(1.0F, 0.0F, 0.0F);
    else
        *axis = Vector3f(q.x, q.y, q.z) * (1.0F / std::sqrt(1.0F - q.w * q.w));
}

// Does not tell the caller whether the inversion succeeded; Matrix4x4_Invert runs the same
// elimination and returns that.
Matrix4x4f Matrix4x4_Inverse(const Matrix4x4f* m)
{
    Matrix4x4f result;
    InvertMatrixByElimination(*m, result);
    return result;
}

MonoBoolean Matrix4x4_Invert(const Matrix4x4f* m, Matrix4x4f* result)
{
    return BoolToScriptingBool(InvertMatrixByElimination(*m, *result));
}

Matrix4x4f Matrix4x4_Transpose(const Matrix4x4f* m)
{
    // Transposes a copy, as the argument is the script's own matrix.
    Matrix4x4f result = *m;
    result.Transpose();
    return result;
}

MonoBoolean Matrix4x4_get_isIdentity(const Matrix4x4f* self)
{
    // The comparison has a tolerance, so a matrix with small rounding errors still counts as
    // identity.
    return BoolToScriptingBool(self->IsIdentity(0.00001F));
}

Matrix4x4f Matrix4x4_TRS(const Vector3f* translation, const Quaternionf* rotation, const Vector3f* scale)
{
    Matrix4x4f result;
    result.SetTRS(*translation, *rotation, *scale);
    return result;
}

// Maps the box to -1..1 on each axis, looking down negative z: z = -zNear gives -1 and z = -zFar
// gives 1. With left 0 and right 10 the x scale is 0.2 and the offset -1, so x = 10 lands on 1.
// The two planes of a pair must differ, or the divisions are by zero.
Matrix4x4f Matrix4x4_Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f result;
    result.SetZero();
    result.Get(0, 0) = 2.0F / (right - left);
    result.Get(1, 1) = 2.0F / (top - bottom);
    result.Get(2, 2) = -2.0F / (zFar - zNear);
    result.Get(0, 3) = -(right + left) / (right - left);
    result.Get(1, 3) = -(top + bottom) / (top - bottom);
    result.Get(2, 3) = -(zFar + zNear) / (zFar - zNear);
    result.Get(3, 3) = 1.0F;
    return result;
}

Matrix4x4f Matrix4x4_Perspective(float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4f result;
    result.SetPerspective(fov, aspect, zNear, zFar);
    return result;
}

// Both faces count as inside.
MonoBoolean Bounds_Contains(const AABB* bounds, const Vector3f* point)
{
    for (int i = 0; i < 3; ++i)
    {
        float p = (*point)[i];
        // The negated test makes a NaN coordinate count as outside. With centre 0 and extent 1, a
        // coordinate of exactly 1 is inside.
        if (!(bounds->m_Center[i] - bounds->m_Extent[i] <= p && p <= bounds->m_Center[i] + bounds->m_Extent[i]))
            return BoolToScriptingBool(false);
    }
    return BoolToScriptingBool(true);
}

// 0 inside the box.
float Bounds_SqrDistance(const AABB* bounds, const Vector3f* point)
{
    // Sums, per axis, the squared overshoot past the nearer face. For centre 0, extent 1 and the
    // point (3, 0, -2), x adds 2 * 2, y adds nothing and z adds 1 * 1, giving 5.
    float sum = 0.0F;
    for (int i = 0; i < 3; ++i)
    {
        float d = (*point)[i] - bounds->m_Center[i];
        float extent = bounds->m_Extent[i];
        if (d < -extent)
            sum += (d + extent) * (d + extent);
        else if (d > extent)
            sum += (d - extent) * (d - extent);
    }
    return sum;
}

// The distance is 0 on a miss: the managed caller's out variable is never left unwritten.
MonoBoolean Bounds_IntersectRay(const Ray* ray, const AABB* bounds, float* distance)
{
    *distance = 0.0F;
    return BoolToScriptingBool(IntersectRayAABB(*ray, *bounds, *distance));
}

uint32_t NextPowerOfTwo(uint32_t v)
{
    // Subtracting 1 first lets an exact power map to itself: 8 becomes 7 and returns as 8. The
    // shifts then copy the highest set bit into every lower one: 5 becomes 4, then 7, and the
    // final addition gives 8. For 0 the subtraction wraps to all ones and the addition wraps back
    // to 0.
    v -= 1;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    return v + 1;
}

int Mathf_NextPowerOfTwo(int value)
{
    // The work is done unsigned, where wrapping is defined. A value such as -5 turns into a very
    // large number and comes out as 0.
    return static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(value)));
}

int Mathf_ClosestPowerOfTwo(int value)
{
    uint32_t v = static_cast<uint32_t>(value);
    uint32_t next = NextPowerOfTwo(v);
    uint32_t previous = next >> 1;
    // A tie goes to the larger power: 5 is 1 from 4 and 3 from 8 and gives 4, while 6 is 2 from
    // both and gives 8. An exact power is its own next, at distance 0, and is kept.
    return static_cast<int>(v - previous < next - v ? previous : next);
}

MonoBoolean Mathf_IsPowerOfTwo(int value)
{
    uint32_t v = static_cast<uint32_t>(value);
    // Clearing the lowest set bit leaves nothing when there was just one: 8 & 7 is 0, but 6 & 5 is
    // 4. 0 also passes this test.
    return BoolToScriptingBool((v & (v - 1)) == 0);
}

float Mathf_GammaToLinearSpace(float value)
{
    return GammaToLinearSpace(value);
}

float Mathf_LinearToGammaSpace(float value)
{
    return LinearToGammaSpace(value);
}

// Moved into 0..1 for scripts (roughly: the noise's extremes reach a little past both ends).
float Mathf_PerlinNoise(float x, float y)
{
    // Noise of -0.69 becomes 0, 0 becomes about 0.465, and 0.793 becomes 1. The result is not
    // clamped.
    return (PerlinNoise2D(x, y) + 0.69F) / 1.483F;
}

using InternalCalls::Add;
}

// The strings must match the managed declarations letter for letter, including the INTERNAL_CALL_
// and Internal_ parts, which the native function names leave out.
void RegisterMathBindings()
{
    Add("VortaEngine.Vector3::INTERNAL_CALL_Slerp", reinterpret_cast<const void*>(&Vector3_Slerp));
    Add("VortaEngine.Vector3::INTERNAL_CALL_Internal_OrthoNormalize2", reinterpret_cast<const void*>(&Vector3_OrthoNormalize2));
    Add("VortaEngine.Vector3::INTERNAL_CALL_Internal_OrthoNormalize3", reinterpret_cast<const void*>(&Vector3_OrthoNormalize3));
    Add("VortaEngine.Vector3::INTERNAL_CALL_RotateTowards", reinterpret_cast<const void*>(&Vector3_RotateTowards));

    Add("VortaEngine.Quaternion::INTERNAL_CALL_AngleAxis", reinterpret_cast<const void*>(&Quaternion_AngleAxis));
    Add("VortaEngine.Quaternion::INTERNAL_CALL_FromToRotation", reinterpret_cast<const void*>(&Quaternion_FromToRotation));
    Add("VortaEngine.Quaternion::INTERNAL_CALL_LookRotation", reinterpret_cast<const void*>(&Quaternion_LookRotation));
    Add("VortaEngine.Quaternion::INTERNAL_CALL_Slerp", reinterpret_cast<const void*>(&Quaternion_Slerp));
    Add("VortaEngine.Quaternion::INTERNAL_CALL_Lerp", reinterpret_cast<const void*>(&Quaternion_Lerp));
    Add("VortaEngine.Quaternion::INTERNAL_CALL_UnclampedSlerp", reinterpret_cast<const void*>(&Quaternion_UnclampedSlerp));
    Add("VortaEngine.Quaternion::INTERNAL_CALL_Inverse", reinterpret_cast<const void*>(&Quaternion_Inverse));
    Add("VortaEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad", reinterpret_cast<const void*>(&Quaternion_ToEulerRad));
    Add("VortaEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad", reinterpret_cast<const void*>(&Quaternion_FromEulerRad));
    Add("VortaEngine.Quaternion::INTERNAL_CALL_Internal_ToAxisAngleRad", reinterpret_cast<const void*>(&Quaternion_ToAxisAngleRad));
    Add("VortaEngine.Quaternion::INTERNAL_CALL_AxisAngle", reinterpret_cast<const void*>(&Quaternion_AxisAngle));

    Add("VortaEngine.Matrix4x4::INTERNAL_CALL_Inverse", reinterpret_cast<const void*>(&Matrix4x4_Inverse));
    Add("VortaEngine.Matrix4x4::INTERNAL_CALL_Transpose", reinterpret_cast<const void*>(&Matrix4x4_Transpose));
    Add("VortaEngine.Matrix4x4::INTERNAL_CALL_Invert", reinterpret_cast<const void*>(&Matrix4x4_Invert));
    Add("VortaEngine.Matrix4x4::get_isIdentity", reinterpret_cast<const void*>(&Matrix4x4_get_isIdentity));
    Add("VortaEngine.Matrix4x4::INTERNAL_CALL_TRS", reinterpret_cast<const void*>(&Matrix4x4_TRS));
    Add("VortaEngine.Matrix4x4::Ortho", reinterpret_cast<const void*>(&Matrix4x4_Ortho));
    Add("VortaEngine.Matrix4x4::Perspective", reinterpret_cast<const void*>(&Matrix4x4_Perspective));

    Add("VortaEngine.Bounds::INTERNAL_CALL_Internal_Contains", reinterpret_cast<const void*>(&Bounds_Contains));
    Add("VortaEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance", reinterpret_cast<const void*>(&Bounds_SqrDistance));
    Add("VortaEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay", reinterpret_cast<const void*>(&Bounds_IntersectRay));

    Add("VortaEngine.Mathf::ClosestPowerOfTwo", reinterpret_cast<const void*>(&Mathf_ClosestPowerOfTwo));
    Add("VortaEngine.Mathf::GammaToLinearSpace", reinterpret_cast<const void*>(&Mathf_GammaToLinearSpace));
    Add("VortaEngine.Mathf::LinearToGammaSpace", reinterpret_cast<const void*>(&Mathf_LinearToGammaSpace));
    Add("VortaEngine.Mathf::IsPowerOfTwo", reinterpret_cast<const void*>(&Mathf_IsPowerOfTwo));
    Add("VortaEngine.Mathf::NextPowerOfTwo", reinterpret_cast<const void*>(&Mathf_NextPowerOfTwo));
    Add("VortaEngine.Mathf::PerlinNoise", reinterpret_cast<const void*>(&Mathf_PerlinNoise));
}
