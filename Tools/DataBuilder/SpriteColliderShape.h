#pragma once

#include <cstdint>
#include <vector>

class ArtefactReader;
class ArtefactWriter;

// A mesh collider traced from the pixels a sprite keeps, in pixels of its kept rectangle: x to
// the right and y up from the rectangle's lower left corner, pixel corners at whole numbers.
struct SpriteColliderShape
{
    // x, y of each vertex.
    std::vector<float> points;
    // The filled shape (holes left open), three vertices a triangle, each clockwise seen with
    // y up.
    std::vector<uint32_t> triangles;
    // Every outline's edges as vertex pairs, the shape on the left of each.
    std::vector<uint32_t> rims;
    // One closed path of vertices per solid piece, each of its holes joined to it by a slit (an
    // edge out and the same edge back), so that the path filled by the odd rule covers the piece
    // and leaves its holes open.
    std::vector<std::vector<uint32_t>> solids;
};

// Traces the outlines of the pixels whose alpha is not 0 in the rectangle (x, y, width, height;
// y from the top) of an RGBA32 image of `stride` pixels a row, row 0 the top, and triangulates
// them. False, with `out` empty, when the rectangle holds no such pixel.
bool TraceSpriteColliderShape(const uint8_t* rgba, int stride, int x, int y, int width, int height,
                              SpriteColliderShape& out);

// The shape as the derived cache keeps it; Get fails on bytes that do not hold a whole, consistent
// shape (an index past the vertices).
void PutSpriteColliderShape(ArtefactWriter& out, const SpriteColliderShape& shape);
bool GetSpriteColliderShape(ArtefactReader& in, SpriteColliderShape& shape);
