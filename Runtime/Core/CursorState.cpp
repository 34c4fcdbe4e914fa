/*
 * Keeps one process-wide record of the default and current mouse cursor, where SetCursor reuses a
 * cached entry for a device texture while its hotspot stays the same.
 */
#include "Runtime/Core/CursorState.h"

#include "Runtime/Core/MemoryManager.h"

#include <cmath>
#include <new>

namespace
{
CursorState* s_CursorState = nullptr;
constexpr float kHotspotEpsilon = 0.000001f;
} // namespace

CursorState& CursorState::Get()
{
    if (s_CursorState == nullptr)
        s_CursorState = new (VORTA_MALLOC(kMemDefault, sizeof(CursorState))) CursorState();
    return *s_CursorState;
}

void CursorState::Cleanup()
{
    if (s_CursorState == nullptr)
        return;
    // Placement new built the object in a raw block, so the destructor is called by hand before
    // the block is freed.
    s_CursorState->~CursorState();
    VORTA_FREE(kMemDefault, s_CursorState);
    s_CursorState = nullptr;
}

void CursorState::SetDefaultCursor(int textureInstanceID, float hotspotX, float hotspotY)
{
    if (textureInstanceID == 0)
        return;
    m_Default = {0, textureInstanceID, hotspotX, hotspotY};
    m_Current = m_Default;
    m_HasDefault = 1;
}

void CursorState::SetCursor(int textureInstanceID, uint32_t deviceTextureID, float hotspotX, float hotspotY,
                            int cursorMode)
{
    if (textureInstanceID == 0)
    {
        // Before any SetDefaultCursor this is an empty entry with texture ID 0.
        m_Current = m_Default;
        return;
    }
    auto found = m_Cache.find(deviceTextureID);
    if (found != m_Cache.end() && std::fabs(found->second.hotspotX - hotspotX) < kHotspotEpsilon &&
        std::fabs(found->second.hotspotY - hotspotY) < kHotspotEpsilon)
    {
        m_Current = found->second;
        return;
    }
    // emplace leaves an existing key alone, so an entry with another hotspot has to go first.
    if (found != m_Cache.end())
        m_Cache.erase(found);
    Entry entry{0, textureInstanceID, hotspotX, hotspotY};
    m_Cache.emplace(deviceTextureID, entry);
    m_Current = entry;
}
