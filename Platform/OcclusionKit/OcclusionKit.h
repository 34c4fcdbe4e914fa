#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The occlusion kit shipped with the player. It keeps a level's baked occlusion block as it was
// stored (so that it is written back unchanged) but does not interpret it: it knows no static
// objects and no portals, and every visibility query fails, which makes the engine cull by the
// view frustum alone. Loading a block says so once, as a warning.
namespace OcclusionKit
{
struct Block
{
    std::vector<uint8_t> bytes;
};

constexpr int kQueryFailed = 5;

// Owned by the caller until Release; null for an empty block.
Block* Load(const uint8_t* bytes, size_t size);
void Release(Block* block);
const std::vector<uint8_t>& StoredBytes(const Block& block);
int ObjectCount(const Block& block);
int PortalCount(const Block& block);
// Always kQueryFailed, with no visible objects.
int QueryVisibility(const Block& block, std::vector<int>& outVisibleObjects);
} // namespace OcclusionKit
