#pragma once

#include "Runtime/Animator/kinetra/MathTypes.h"

#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

// Four-lane single-precision arithmetic on float4 and xform. Divisions and square roots use the
// processor's reciprocal estimates refined by Newton steps, each step clamped to the finite range,
// so a zero divisor gives the largest finite float instead of infinity. Quaternions are
// (x, y, z, w) with w the scalar part and multiply as Hamilton products.
namespace kinetra::math
{
constexpr float kMaxFloat = 3.4028235e38f;
constexpr float kDegreesToRadians = 0.0174532924f;

inline __m128 Load(const float4& v)
{
    return _mm_load_ps(&v.x);
}

inline float4 Store(__m128 v)
{
    float4 result;
    _mm_store_ps(&result.x, v);
    return result;
}

inline float4 operator+(const float4& a, const float4& b)
{
    return Store(_mm_add_ps(Load(a), Load(b)));
}
inline float4 operator-(const float4& a, const float4& b)
{
    return Store(_mm_sub_ps(Load(a), Load(b)));
}
inline float4 operator*(const float4& a, const float4& b)
{
    return Store(_mm_mul_ps(Load(a), Load(b)));
}
inline float4 operator*(const float4& a, float s)
{
    return Store(_mm_mul_ps(Load(a), _mm_set1_ps(s)));
}
inline float4 operator*(float s, const float4& a)
{
    return a * s;
}
inline float4 operator-(const float4& a)
{
    return float4{-a.x, -a.y, -a.z, -a.w};
}

inline float Dot(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline float Dot3(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float4 Cross(const float4& a, const float4& b)
{
    return float4{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

inline __m128 ClampFinite(__m128 v)
{
    return _mm_min_ps(_mm_max_ps(v, _mm_set1_ps(-kMaxFloat)), _mm_set1_ps(kMaxFloat));
}

// 1 / v per lane: the estimate and two Newton steps, clamped after each.
inline float4 Reciprocal(const float4& value)
{
    const __m128 v = Load(value);
    const __m128 two = _mm_set1_ps(2.0f);
    __m128 e = ClampFinite(_mm_rcp_ps(v));
    e = ClampFinite(_mm_mul_ps(e, _mm_sub_ps(two, _mm_mul_ps(v, e))));
    e = ClampFinite(_mm_mul_ps(e, _mm_sub_ps(two, _mm_mul_ps(v, e))));
    return Store(e);
}

inline float Reciprocal(float value)
{
    return Reciprocal(float4{value, value, value, value}).x;
}

// 1 / sqrt(x) of a positive x: the estimate refined by `steps` Newton steps.
inline float ReciprocalSqrt(float x, int steps = 2)
{
    float e = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x)));
    for (int i = 0; i < steps; ++i)
        e = e * (1.5f - 0.5f * x * e * e);
    return e;
}

// sqrt(x), 0 when x is 0 (or not positive).
inline float Sqrt(float x)
{
    return x > 0.0f ? x * ReciprocalSqrt(x) : 0.0f;
}

inline float Length3(const float4& v)
{
    return Sqrt(Dot3(v, v));
}

inline float4 Identity()
{
    return float4{0.0f, 0.0f, 0.0f, 1.0f};
}

// The quaternion scaled to unit length. A zero quaternion (a sum whose weights cancel) has no
// direction and becomes the identity rotation.
inline float4 Normalize(const float4& q, int steps = 2)
{
    const float lengthSquared = Dot(q, q);
    if (!(lengthSquared > 0.0f))
        return Identity();
    return q * ReciprocalSqrt(lengthSquared, steps);
}

// The 3-vector of v scaled to unit length; zero stays zero.
inline float4 Normalize3(const float4& v)
{
    const float lengthSquared = Dot3(v, v);
    if (!(lengthSquared > 0.0f))
        return float4{};
    const float r = ReciprocalSqrt(lengthSquared);
    return float4{v.x * r, v.y * r, v.z * r, 0.0f};
}

inline float4 QuatMul(const float4& a, const float4& b)
{
    return float4{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                  a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

inline float4 QuatConj(const float4& q)
{
    return float4{-q.x, -q.y, -q.z, q.w};
}

// q (v, 0) conj(q) for a unit q; lane w of the result is 0.
inline float4 QuatRotate(const float4& q, const float4& v)
{
    const float4 u{q.x, q.y, q.z, 0.0f};
    const float4 uv = Cross(u, v);
    const float4 uuv = Cross(u, uv);
    const float4 r = v + (uv * q.w + uuv) * 2.0f;
    return float4{r.x, r.y, r.z, 0.0f};
}

// The rotation weighted towards the identity: normalise(x w, y w, z w, q.w).
inline float4 QuatWeight(const float4& q, float w)
{
    return Normalize(float4{q.x * w, q.y * w, q.z * w, q.w});
}

// +1 or -1 per lane from the sign bit (-0 counts as negative).
inline float4 SignOf(const float4& v)
{
    return float4{std::signbit(v.x) ? -1.0f : 1.0f, std::signbit(v.y) ? -1.0f : 1.0f,
                  std::signbit(v.z) ? -1.0f : 1.0f, std::signbit(v.w) ? -1.0f : 1.0f};
}

inline float4 Abs(const float4& v)
{
    return float4{std::fabs(v.x), std::fabs(v.y), std::fabs(v.z), std::fabs(v.w)};
}

inline float4 Pow(const float4& base, float exponent)
{
    return float4{powf(base.x, exponent), powf(base.y, exponent), powf(base.z, exponent), powf(base.w, exponent)};
}

inline float4 Lerp(const float4& a, const float4& b, float w)
{
    return a + (b - a) * w;
}

// Moves a towards b by w along the shorter way (b negated when it points away from a).
inline float4 QuatLerpShort(const float4& a, const float4& b, float w)
{
    const float4 target = Dot(a, b) < 0.0f ? -b : b;
    return Normalize(a + (target - a) * w);
}

// |a|^(1-w) |b|^w per lane, taking b's sign when w > 0.5 and a's otherwise.
inline float4 ScaleBlend(const float4& a, const float4& b, float w)
{
    const float4 magnitude = Pow(Abs(a), 1.0f - w) * Pow(Abs(b), w);
    return magnitude * SignOf(w > 0.5f ? b : a);
}

inline xform IdentityX()
{
    return xform{};
}

// Global of a child: t = P.t + rotate(P.q, P.s C.t), q = normalise(P.q C.q), s = P.s C.s.
inline xform Compose(const xform& p, const xform& c, int steps = 2)
{
    xform r;
    r.t = p.t + QuatRotate(p.q, p.s * c.t);
    r.q = Normalize(QuatMul(p.q, c.q), steps);
    r.s = p.s * c.s;
    return r;
}

// The child seen from its parent: inverse(P) C.
inline xform Relative(const xform& p, const xform& c)
{
    const float4 inverseScale = Reciprocal(p.s);
    xform r;
    r.t = inverseScale * QuatRotate(QuatConj(p.q), c.t - p.t);
    r.q = Normalize(QuatMul(QuatConj(p.q), c.q), 1);
    r.s = c.s * inverseScale;
    return r;
}

inline xform Inverse(const xform& x)
{
    return Relative(x, IdentityX());
}
} // namespace kinetra::math
