#pragma once

// Four floats with nothing else in the record: the managed Vector4's layout.
struct Vector4f
{
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;
    float w = 0.0F;

    constexpr Vector4f() = default;
    constexpr Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    constexpr Vector4f& operator+=(const Vector4f& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        w += v.w;
        return *this;
    }
    constexpr bool operator==(const Vector4f& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
};
