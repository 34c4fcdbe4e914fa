#pragma once

#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

// The process-wide table from device texture ID to GL texture name. Main thread only.
class TextureIdMap
{
public:
    // The GL name of the ID, 0 when it has none.
    static uint32_t Find(TextureID id);
    // Records (or replaces) the name of an ID; true when the ID was new.
    static bool Insert(TextureID id, uint32_t name);
    // Forgets an ID; true when it was there.
    static bool Erase(TextureID id);
    // Forgets every ID (the GL context that owned the names is gone).
    static void Clear();
    static size_t GetCount();

private:
    static std::unordered_map<TextureID, uint32_t>& Table();
};
