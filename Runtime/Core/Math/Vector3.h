#pragma once

#include <cmath>

// Three floats with nothing else in the record: arrays of Vector3f are read as packed
// float triples by the vertex kernels and by the geometry records (AABB, Plane, Ray).
struct Vector3f
{
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;

    constexpr Vector3f() = default;
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    explicit Vector3f(const float* array) : x(array[0]), y(array[1]), z(array[2]) {}

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    constexpr Vector3f& operator+=(const Vector3f& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    constexpr Vector3f& operator-=(const Vector3f& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    constexpr Vector3f& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3f& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    constexpr Vector3f operator-() const { return Vector3f(-x, -y, -z); }

    // Exact comparison; use CompareApproximately where rounding matters.
    constexpr bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
    constexpr bool operator!=(const Vector3f& v) const { return !(*this == v); }

    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
};

inline constexpr Vector3f Vector3f::zero{0.0F, 0.0F, 0.0F};
inline constexpr Vector3f Vector3f::one{1.0F, 1.0F, 1.0F};
inline constexpr Vector3f Vector3f::xAxis{1.0F, 0.0F, 0.0F};
inline constexpr Vector3f Vector3f::yAxis{0.0F, 1.0F, 0.0F};
inline constexpr Vector3f Vector3f::zAxis{0.0F, 0.0F, 1.0F};

constexpr Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
constexpr Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
constexpr Vector3f operator*(const Vector3f& v, float s) { return Vector3f(v.x * s, v.y * s, v.z * s); }
constexpr Vector3f operator*(float s, const Vector3f& v) { return Vector3f(v.x * s, v.y * s, v.z * s); }
constexpr Vector3f operator/(const Vector3f& v, float s) { return Vector3f(v.x / s, v.y / s, v.z / s); }

// Component-wise product.
constexpr Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }

constexpr float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

constexpr Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

constexpr float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
inline float Magnitude(const Vector3f& v) { return std::sqrt(Dot(v, v)); }

// The caller guarantees a non-zero length (every algorithm here tests the length first).
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }

// Lengths at or below epsilon, and non-finite lengths, give the fallback instead of NaN.
inline Vector3f NormalizeSafe(const Vector3f& v, const Vector3f& fallback = Vector3f::zero, float epsilon = 0.00001F)
{
    float length = Magnitude(v);
    if (!(length > epsilon) || !std::isfinite(length))
        return fallback;
    return v / length;
}

inline Vector3f Abs(const Vector3f& v) { return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }
inline Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z));
}
inline Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z));
}
constexpr Vector3f Lerp(const Vector3f& from, const Vector3f& to, float t) { return to * t + from * (1.0F - t); }

inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float epsilon = 0.00001F)
{
    return SqrMagnitude(a - b) <= epsilon * epsilon;
}

// Gram-Schmidt with fallbacks: a zero a becomes (1, 0, 0), a b parallel to a becomes
// OrthoNormalVector(a), and a c in the plane of a and b becomes a x b.
void OrthoNormalize(Vector3f& a, Vector3f& b);
void OrthoNormalize3(Vector3f& a, Vector3f& b, Vector3f& c);
// A unit vector perpendicular to n (n is expected to be unit length; the zero vector
// gives (1, 0, 0)).
Vector3f OrthoNormalVector(const Vector3f& n);

// Moves current towards target by at most maxDistance.
Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance);
// Turns the direction of current towards target by at most maxRadians while its length
// moves towards the target's by at most maxMagnitudeChange.
Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadians, float maxMagnitudeChange);
// Interpolates direction by angle and length linearly; t is not clamped.
Vector3f SlerpVectors(const Vector3f& a, const Vector3f& b, float t);

// Normalises by dividing through the largest component first, which keeps tiny and
// huge vectors in range. When every component is below 0.00001 in size, inverseLength
// is 0 and output is left as it was.
void NormalizeByLargestComponent(const Vector3f& v, Vector3f& output, float& inverseLength);
