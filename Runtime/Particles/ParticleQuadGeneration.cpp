/*
 * Turns a range of stored particles into view-space quads, four vertices each, written straight
 * into the caller's buffer. GenerateQuadVertices takes a particle's centre into view space, caps
 * its size by depth, and builds four corners and four normal directions according to the render
 * mode. ComputeFrame supplies the texture-sheet rectangles when frames are in use, and WriteQuad
 * combines it all into vertices. Corner order is shared by every step: entry v of the corners,
 * directions and texture coordinates describes the same vertex.
 */
#include "Runtime/Particles/ParticleQuadGeneration.h"

#include "Runtime/Particles/ParticleStore.h"

#include <cmath>

namespace
{
// Top left, top right, bottom right, bottom left, with v pointing up; ComputeFrame fills its
// rectangles in this order too.
const Vector2f kCornerUV[4] = {Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0), Vector2f(0, 0)};

struct FrameRects
{
    Vector2f uv[4];
    Vector2f next[4];
    float blend = 0.0f;
};

// The whole part of value * frameCount picks the frame and the fraction becomes the blend towards
// the next one. With 4 frames on a 2 x 2 sheet, a value of 0.625 gives t = 2.5, so frame 2 and
// blend 0.5. The value must not be negative, since it is cast to unsigned, and tilesX must be at
// least 1.
void ComputeFrame(const ParticleQuadParameters& p, float value, FrameRects& rects)
{
    const float t = value * p.frameCount;
    const unsigned f = static_cast<unsigned>(t);
    rects.blend = t - static_cast<float>(f);
    auto rect = [&](unsigned frame, Vector2f out[4]) {
        const unsigned row = frame / static_cast<unsigned>(p.tilesX);
        const unsigned column = frame - row * static_cast<unsigned>(p.tilesX);
        const float u0 = static_cast<float>(column) * p.tileWidth;
        // Frames count from the top row while v grows upwards: on a 2 x 2 sheet frame 2 is row 1,
        // column 0, so v0 = 0.5 - 0.5 = 0.
        const float v0 = (1.0f - p.tileHeight) - static_cast<float>(row) * p.tileHeight;
        out[0] = Vector2f(u0, v0 + p.tileHeight);
        out[1] = Vector2f(u0 + p.tileWidth, v0 + p.tileHeight);
        out[2] = Vector2f(u0 + p.tileWidth, v0);
        out[3] = Vector2f(u0, v0);
    };
    rect(f, rects.uv);
    rect(f + 1, rects.next);
}

void WriteQuad(ParticleQuadVertex* out, const Vector3f corners[4], const Vector3f directions[4],
               const ParticleQuadParameters& p, const Matrix4x4f& normalMatrix, ColorRGBA32 color,
               const FrameRects* frame)
{
    for (int v = 0; v < 4; ++v)
    {
        ParticleQuadVertex& vertex = out[v];
        vertex.position = corners[v];
        // The sum is not normalised here; with a cornerWeight of 0 every corner gets plain facing.
        vertex.normal = normalMatrix.MultiplyVector3(directions[v] * p.cornerWeight) + p.facing;
        vertex.color = color;
        if (frame != nullptr)
        {
            vertex.uv = frame->uv[v];
            vertex.tangent = Vector4f(frame->next[v].x, frame->next[v].y, frame->blend, 0.0f);
        }
        else
        {
            // Both sets of coordinates agree and the blend is 0, so current and next frame are the
            // same picture.
            vertex.uv = kCornerUV[v];
            vertex.tangent = Vector4f(kCornerUV[v].x, kCornerUV[v].y, 0.0f, 0.0f);
        }
    }
}
} // namespace

size_t GenerateQuadVertices(ParticleQuadVertex* out, const ParticleQuadParameters& p, const ParticleStore& store,
                            const ParticleRenderData& data, size_t first, size_t end, const Matrix4x4f& m,
                            const Matrix4x4f& normalMatrix)
{
    // Rejecting the mode before the loop leaves the buffer untouched. The range needs first <=
    // end, because the returned count is an unsigned difference.
    if (p.renderMode < 0 || p.renderMode > 3)
        return 0;
    for (size_t i = first; i < end; ++i, out += 4)
    {
        const Vector3f centre = m.MultiplyPoint3(store.position[i]);
        const float renderSize = data.sizes[i];
        const float size = std::min(renderSize, centre.z * p.sizeSlope + p.sizeOffset);
        const float h = size * 0.5f;
        FrameRects frame;
        if (p.textureSheet && data.frames != nullptr)
            ComputeFrame(p, data.frames[i], frame);
        const FrameRects* frameUsed = p.textureSheet && data.frames != nullptr ? &frame : nullptr;
        Vector3f corners[4];
        Vector3f directions[4];
        if (p.renderMode == 0)
        {
            // At rotation 0 the directions are (-1, 1), (1, 1), (1, -1) and (-1, -1), so half the
            // size as factor gives a quad whose edge is the full size.
            const float c = std::cos(store.rotation[i]);
            const float s = std::sin(store.rotation[i]);
            directions[0] = Vector3f(s - c, s + c, 0.0f);
            directions[1] = Vector3f(s + c, c - s, 0.0f);
            directions[2] = Vector3f(c - s, -(s + c), 0.0f);
            directions[3] = Vector3f(-(s + c), s - c, 0.0f);
            for (int v = 0; v < 4; ++v)
                corners[v] = centre + directions[v] * h;
        }
        else if (p.renderMode == 1)
        {
            const Vector3f velocity = m.MultiplyVector3(store.velocity[i] + store.animatedVelocity[i]) -
                                      p.cameraVelocity * p.cameraVelocityScale;
            const float speedSquared = SqrMagnitude(velocity);
            Vector3f tail = centre;
            float sideX = 1.0f, sideY = 0.0f;
            if (speedSquared > 1e-5f)
            {
                const float speed = std::sqrt(speedSquared);
                // The streak is speed * velocityScale + lengthScale * renderSize long: speed 4,
                // scales 0.5 and 2 and size 1 give 4. The length uses the uncapped size, the width
                // the capped one.
                tail = centre - velocity * (p.velocityScale + p.lengthScale * renderSize / speed);
                sideX = centre.z * tail.y - centre.y * tail.z;
                sideY = centre.x * tail.z - centre.z * tail.x;
                const float length = std::sqrt(sideX * sideX + sideY * sideY);
                // Motion straight along the line of sight has no sideways direction; both sides
                // stay 0 and the quad has no area.
                if (length > 0.0f)
                {
                    sideX /= length;
                    sideY /= length;
                }
            }
            const Vector3f side(sideX * h, sideY * h, 0.0f);
            corners[0] = centre + side;
            corners[1] = tail + side;
            corners[2] = tail - side;
            corners[3] = centre - side;
            directions[0] = directions[1] = Vector3f(sideX, sideY, 0.0f);
            directions[2] = directions[3] = Vector3f(-sideX, -sideY, 0.0f);
        }
        else
        {
            // The added quarter of pi turns the plane axes onto the diagonals, so q1 and q2 point
            // at corners instead of edge midpoints.
            const float theta = store.rotation[i] + 0.7853982f;
            const float c = std::cos(theta), s = std::sin(theta);
            const Vector3f q1 = p.planeU * c + p.planeW * s;
            const Vector3f q2 = p.planeW * c - p.planeU * s;
            directions[0] = q1;
            directions[1] = q2;
            directions[2] = -q1;
            directions[3] = -q2;
            for (int v = 0; v < 4; ++v)
                corners[v] = centre + directions[v] * h;
        }
        WriteQuad(out, corners, directions, p, normalMatrix, data.colors[i], frameUsed);
    }
    return 4 * (end - first);
}
