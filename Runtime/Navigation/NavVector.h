#pragma once

// Small inline helpers on points of three floats, shared by the navigation core's sources.

inline void NavCopy3(float* out, const float* a)
{
    out[0] = a[0];
    out[1] = a[1];
    out[2] = a[2];
}

inline void NavSub3(float* out, const float* a, const float* b)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

// out = a + d * s
inline void NavMad3(float* out, const float* a, const float* d, float s)
{
    out[0] = a[0] + d[0] * s;
    out[1] = a[1] + d[1] * s;
    out[2] = a[2] + d[2] * s;
}

inline float NavDot3(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// In x-z only.
inline float NavDot2(const float* a, const float* b)
{
    return a[0] * b[0] + a[2] * b[2];
}
