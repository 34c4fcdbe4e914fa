#pragma once

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/GraphicsDevice/SpriteVertex.h"

#include <cstdint>
#include <vector>

class Texture2D;

// Geometry that follows the opaque pixels of a rectangle of a texture. The rectangle's alpha
// channel is traced into closed outlines (outer shapes counter-clockwise and, when asked, holes
// clockwise, y up), grown by a pixel plus the extrusion, and reduced without letting an opaque
// pixel fall outside or an outline cross itself. Each output that is given is filled:
// - outlines: one path per kept outline, in world units relative to the pivot (offset is the
//   pivot relative to the rectangle's centre, in pixels);
// - vertices and indices: a triangle mesh over the outlines with texture coordinates; left as
//   they are when there is nothing to triangulate;
// - textureRect: the covered rectangle relative to the rectangle's corner rounded down; without
//   outlines, the whole part of the rectangle inside the texture.
// Only the part of the rectangle inside the texture is read; outlines, positions and texture
// coordinates put each pixel of it where the whole rectangle puts it.
// detail below 0 picks the reduction from the outlines; 0..1 keeps that fraction of the
// outline's points. A pixel is opaque when its alpha is above alphaTolerance; holes are traced
// only when holeDetection is 1; the extrusion is capped at 32 pixels. Nothing is touched when
// the texture does not resolve or holds no pixels. Runs on the calling thread.
void GenerateSpriteMesh(const PPtr<Texture2D>& texture, float pixelsToUnits, const Rectf& rect, const Vector2f& offset,
                        float detail, int alphaTolerance, int holeDetection, uint32_t extrude,
                        std::vector<std::vector<Vector2f>>* outlines, std::vector<SpriteVertex>* vertices,
                        std::vector<uint16_t>* indices, Rectf* textureRect);

// The tracing and reduction on a w x h RGBA32 region (row 0 first), in region pixels (pixel
// corners at whole numbers): the outlines after reduction and rounding, and the triangulation
// of them. Exposed for the mesh generation above and its tests.
class AlphaOutlineBuilder
{
public:
    struct Path
    {
        std::vector<Vector2f> points;
        char sign = '+';   // '+' an outer outline, '-' a hole
        float area = 0.0f; // twice the enclosed area, as traced
        float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    };

    void Build(const uint8_t* pixels, int width, int height, float detail, int alphaTolerance, int holeDetection,
               uint32_t extrude, float growth);
    const std::vector<Path>& GetPaths() const { return m_Paths; }
    // The w x h pixels (row 0 first, 1 = solid) that the outlines are traced around: alpha above
    // alphaTolerance, then grown to every pixel within Manhattan distance extrude (no cap here).
    static std::vector<uint8_t> SolidPixels(const uint8_t* pixels, int width, int height, int alphaTolerance,
                                            uint32_t extrude);
    // False when there are no paths.
    bool Triangulate(std::vector<Vector2f>& vertices, std::vector<uint32_t>& indices) const;
    bool GetBounds(Rectf& bounds) const;

private:
    std::vector<Path> m_Paths;
};
