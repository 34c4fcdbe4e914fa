#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

// The mouse cursor record: the default cursor from the player settings and the one scripts
// chose. Textures are named by their instance ID (0 for none) and their device texture
// identifier.
class CursorState
{
public:
    struct Entry
    {
        int kind = 0;
        int textureInstanceID = 0;
        float hotspotX = 0.0f;
        float hotspotY = 0.0f;
    };

    void SetDefaultCursor(int textureInstanceID, float hotspotX, float hotspotY);
    // The cursor mode is accepted and not used.
    void SetCursor(int textureInstanceID, uint32_t deviceTextureID, float hotspotX, float hotspotY, int cursorMode);

    const Entry& GetDefaultCursor() const { return m_Default; }
    const Entry& GetCurrentCursor() const { return m_Current; }
    bool HasDefault() const { return m_HasDefault != 0; }
    size_t CacheSize() const { return m_Cache.size(); }

    // Created on first use; Cleanup frees it at shut-down.
    static CursorState& Get();
    static void Cleanup();

private:
    Entry m_Default;
    Entry m_Current;
    int m_HasDefault = 0;
    std::map<uint32_t, Entry> m_Cache;
};
