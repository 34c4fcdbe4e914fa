/*
 * Keeps GL texture names by texture ID in one shared hash table that the static methods reach
 * through Table().
 */
#include "Runtime/GraphicsDevice/TextureIdMap.h"

std::unordered_map<TextureID, uint32_t>& TextureIdMap::Table()
{
    // Built on the first call, so use during static initialisation finds a constructed table.
    static std::unordered_map<TextureID, uint32_t> s_Table;
    return s_Table;
}

uint32_t TextureIdMap::Find(TextureID id)
{
    auto& table = Table();
    auto found = table.find(id);
    return found != table.end() ? found->second : 0;
}

bool TextureIdMap::Insert(TextureID id, uint32_t name)
{
    auto [entry, inserted] = Table().insert_or_assign(id, name);
    (void)entry;
    return inserted;
}

bool TextureIdMap::Erase(TextureID id)
{
    return Table().erase(id) != 0;
}

void TextureIdMap::Clear()
{
    Table().clear();
}

size_t TextureIdMap::GetCount()
{
    return Table().size();
}
