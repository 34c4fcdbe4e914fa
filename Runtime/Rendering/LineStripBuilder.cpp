/*
 * Turns a line of points into a ribbon, writing two vertices per point, one on each side. Each
 * point is transformed by the matrix and pushed sideways so that the ribbon faces the origin of
 * the transformed space. Width and colour follow the point's index, not the distance along the
 * line. The bounds, when given, grow by the untransformed points.
 */
#include "Runtime/Rendering/LineStripBuilder.h"

#include <algorithm>
#include <cmath>

namespace
{
uint8_t FloatToByte(float value)
{
    value = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

// `fraction` is in 1/256 steps, up to 255, and the shift rounds down: from 0 to 255 at 255 gives
// 65025 >> 8 = 254.
uint8_t Toward(uint8_t from, uint8_t to, unsigned int fraction)
{
    const int difference = static_cast<int>(to) - static_cast<int>(from);
    return static_cast<uint8_t>(from + ((difference * static_cast<int>(fraction)) >> 8));
}

// `bounds` holds three minima, then three maxima; it only widens, so the caller must initialise
// it.
void Grow(float* bounds, const Vector3f& p)
{
    if (bounds == nullptr)
        return;
    const float v[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i)
    {
        if (v[i] < bounds[i])
            bounds[i] = v[i];
        if (v[i] > bounds[3 + i])
            bounds[3 + i] = v[i];
    }
}
} // namespace

void LineStripBuilder::Build(const LineStripParameters& parameters, const Vector3f* points, int count)
{
    // A single point has no direction, and count - 1 would divide by zero below.
    if (count < 2 || parameters.vertices == nullptr)
        return;
    // The affine coefficients, loaded once for the strip (column-major storage).
    const float* m = parameters.matrix.m_Data;
    const float m00 = m[0], m10 = m[1], m20 = m[2];
    const float m01 = m[4], m11 = m[5], m21 = m[6];
    const float m02 = m[8], m12 = m[9], m22 = m[10];
    const float m03 = m[12], m13 = m[13], m23 = m[14];
    auto transform = [&](const Vector3f& p) {
        return Vector3f(m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
                        m20 * p.x + m21 * p.y + m22 * p.z + m23);
    };

    LineStripVertex* out = parameters.vertices;
    Vector3f current = transform(points[0]);
    Vector3f direction(0, 0, 0);
    const float last = static_cast<float>(count - 1);
    for (int i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) / last;
        Vector3f next;
        if (i + 1 < count)
        {
            next = transform(points[i + 1]);
            // The last point has no successor and keeps the direction of the segment before it.
            direction = Vector3f(current.x - next.x, current.y - next.y, current.z - next.z);
        }
        const Vector3f& q = current;
        // x and y of the cross product of position and direction. For q = (0, 0, -10) and
        // direction (-1, 0, 0) this is (0, 10), normalised to (0, 1), so the ribbon widens along
        // y.
        float cx = q.y * direction.z - q.z * direction.y;
        float cy = q.z * direction.x - q.x * direction.z;
        const float lengthSquared = cx * cx + cy * cy;
        if (lengthSquared != 0.0f)
        {
            const float inverse = 1.0f / std::sqrt(lengthSquared);
            cx *= inverse;
            cy *= inverse;
        }
        else
        {
            // With coinciding points, or a line through the origin, both vertices fall on the
            // point.
            cx = cy = 0.0f;
        }
        const float half = ((1.0f - t) * parameters.startWidth + t * parameters.endWidth) * 0.5f;
        const float ox = cx * half, oy = cy * half;

        ColorRGBA32 color;
        if (parameters.colorKeys != nullptr)
        {
            // Five keys are needed. The top two bits choose the segment, the next eight the
            // fraction: t = 0.3 gives 78642, so k = 1 and f = 51.
            const unsigned int u = static_cast<unsigned int>(t * 262143.0f);
            const unsigned int k = std::min(u >> 16, 3u);
            const unsigned int f = (u >> 8) & 0xFF;
            const ColorRGBA32& a = parameters.colorKeys[k];
            const ColorRGBA32& b = parameters.colorKeys[k + 1];
            color = ColorRGBA32(Toward(a.r, b.r, f), Toward(a.g, b.g, f), Toward(a.b, b.b, f), Toward(a.a, b.a, f));
        }
        else
        {
            const ColorRGBA32& s = parameters.startColor;
            const ColorRGBA32& e = parameters.endColor;
            auto mix = [t](uint8_t from, uint8_t to) { return FloatToByte(from / 255.0f * (1.0f - t) + to / 255.0f * t); };
            color = ColorRGBA32(mix(s.r, e.r), mix(s.g, e.g), mix(s.b, e.b), mix(s.a, e.a));
        }
        out[2 * i] = LineStripVertex{Vector3f(q.x - ox, q.y - oy, q.z), color, Vector2f(t, 1.0f)};
        out[2 * i + 1] = LineStripVertex{Vector3f(q.x + ox, q.y + oy, q.z), color, Vector2f(t, 0.0f)};
        Grow(parameters.bounds, points[i]);
        if (i + 1 < count)
            current = next;
    }
    Grow(parameters.bounds, points[count - 1]);
}
