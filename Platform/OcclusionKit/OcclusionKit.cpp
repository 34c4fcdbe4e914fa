/*
 * Load copies a level's occlusion bytes into a heap block, which the other functions read until
 * Release deletes it.
 */
#include "Platform/OcclusionKit/OcclusionKit.h"

#include "Runtime/Core/LogAssert.h"

namespace OcclusionKit
{
Block* Load(const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr || size == 0)
        return nullptr;
    VORTA_WARNING("This level carries occlusion data (%zu bytes), which this player does not interpret; it is culled "
                  "by the view frustum only.",
                  size);
    auto* block = new Block();
    // Copied, so the caller may free its buffer afterwards.
    block->bytes.assign(bytes, bytes + size);
    return block;
}

void Release(Block* block)
{
    delete block;
}

const std::vector<uint8_t>& StoredBytes(const Block& block)
{
    // A reference into the block, dangling after Release.
    return block.bytes;
}

int ObjectCount(const Block&)
{
    return 0;
}

int PortalCount(const Block&)
{
    return 0;
}

int QueryVisibility(const Block&, std::vector<int>& outVisibleObjects)
{
    // A reused vector would otherwise keep an earlier query's objects.
    outVisibleObjects.clear();
    return kQueryFailed;
}
} // namespace OcclusionKit
