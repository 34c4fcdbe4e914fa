#pragma once

#include "Runtime/Navigation/NavCarveMesh.h"
#include "Runtime/Navigation/NavTileMesh.h"

#include <cstddef>
#include <cstdint>

// Cutting obstacle boxes out of one attached tile: each box, grown by the agent size the tile was
// built for, becomes a convex hull; the tile's ground polygons are carved by the hulls and the
// result, with the tile's off-mesh connections carried over, is written as fresh tile data and
// swapped into the tile's slot. It reports nothing and logs nothing.

// A world box, minimum then maximum.
struct NavCarveBounds
{
    float min[3];
    float max[3];
};

// A carving obstacle as the tile pass hands it over: its local-to-world matrix column by column
// (columns 0 to 2 the scaled box axes, column 3 the position), its box half sizes along those
// axes and the world box that encloses it.
struct NavCarveBox
{
    float transform[16];
    float halfSizes[3];
    NavCarveBounds bounds;
};

// The hull of one obstacle relative to `centre`: six face planes of the box grown by the walkable
// radius sideways and the walkable height downward, then two planes of the world box for each
// world axis no box axis lies within ten degrees of. False (out left empty) when a box axis has
// no length or memory ran out.
bool BuildCarveHull(NavCarveHull& out, const NavCarveBox& box, const float* centre, float walkableHeight,
                    float walkableRadius);

// The tile's data rebuilt from the carved mesh `mesh` (coordinates relative to `centre`) and the
// tile's off-mesh connections, in one NavAlloc block of the exact size (the caller owns it); null
// when the mesh with the connections would pass the tile format's index limits (16-bit vertex
// indices, polygon indices below 2^polyBits of `polyBits`) or memory ran out.
uint8_t* BuildCarvedTileData(const NavCarveMesh& mesh, const NavTile& tile, const float* centre, uint32_t polyBits,
                             size_t& outSize);

enum class NavCarveResult
{
    kUnchanged, // nothing was cut: the tile stays as it was
    kCarved,    // the slot holds the carved tile
    kRestored,  // the cut could not be stored: the slot holds the stored tile again (or stays
                // empty when even that failed)
};

// Carves the tile in `slot` by `count` obstacles. When the carved form cannot be built, exceeds
// the tile's limits or cannot be attached, the tile is brought back from entry `slot` of the tile
// set at once, so no pass leaves a hole where the stored tile was.
NavCarveResult CarveTile(NavTileMesh& mesh, int slot, const NavCarveBox* boxes, size_t count, const uint8_t* tileSet,
                         size_t tileSetSize);

// Strict on every axis: boxes that only share a face do not overlap.
bool CarveBoundsOverlap(const NavCarveBounds& a, const NavCarveBounds& b);
