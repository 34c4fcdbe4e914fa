/*
 * Gives each shader keyword name a small index that serves as its bit in a ShaderKeywordSet. The
 * table is created on first use with the built-in names, grows as unknown names are looked up, and
 * is reached only under one mutex. Each rebuild or cleanup raises a generation counter that tells
 * ShaderKeywordHandle to look its index up again.
 */
#include "Runtime/Shading/ShaderKeywords.h"

#include "Runtime/Core/Mutex.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

ShaderKeywordSet g_ShaderKeywords;
std::atomic<uint32_t> g_ShaderKeywordTableGeneration{1};

namespace
{
// The position is the index: "SPOT" is 0 and "HDR_LIGHT_PREPASS_ON" is 18, so the first name added
// later gets 19. Reordering changes the bits.
const char* const kBuiltinKeywords[] = {
    "SPOT",           "DIRECTIONAL",          "DIRECTIONAL_COOKIE", "POINT",          "POINT_COOKIE",
    "SHADOWS_OFF",    "SHADOWS_DEPTH",        "SHADOWS_SCREEN",     "SHADOWS_CUBE",   "SHADOWS_SOFT",
    "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE", "LIGHTMAP_OFF",      "LIGHTMAP_ON",    "DIRLIGHTMAP_OFF",
    "DIRLIGHTMAP_ON", "VERTEXLIGHT_ON",       "SOFTPARTICLES_ON",   "HDR_LIGHT_PREPASS_ON",
};

struct KeywordTable
{
    std::map<std::string, int> indices;
    // Points at the map's keys, which std::map never moves on insertion.
    std::vector<const std::string*> names;
};

// Materials read on the preload thread name keywords too, so the table is guarded.
Mutex s_KeywordMutex;
std::unique_ptr<KeywordTable> s_Keywords;

int LookupOrRegister(KeywordTable& table, const char* keyword)
{
    auto found = table.indices.find(keyword);
    if (found != table.indices.end())
        return found->second;
    // Names already registered are still found when the table is full; only new ones get the index
    // without a bit.
    if (table.names.size() >= size_t(kMaxShaderKeywords))
        return kMaxShaderKeywords;
    const int index = int(table.names.size());
    auto inserted = table.indices.emplace(keyword, index).first;
    table.names.push_back(&inserted->first);
    return index;
}

// The caller must hold s_KeywordMutex.
KeywordTable& TableLocked()
{
    if (!s_Keywords)
    {
        s_Keywords = std::make_unique<KeywordTable>();
        for (const char* name : kBuiltinKeywords)
            LookupOrRegister(*s_Keywords, name);
    }
    return *s_Keywords;
}
} // namespace

int GetShaderKeywordIndex(const char* keyword)
{
    if (keyword == nullptr)
        return kMaxShaderKeywords;
    Mutex::AutoLock lock(s_KeywordMutex);
    return LookupOrRegister(TableLocked(), keyword);
}

void RegisterBuiltinShaderKeywords()
{
    Mutex::AutoLock lock(s_KeywordMutex);
    s_Keywords.reset();
    TableLocked();
    // Pairs with the acquire load in ShaderKeywordHandle::Index.
    g_ShaderKeywordTableGeneration.fetch_add(1, std::memory_order_release);
}

void CleanupShaderKeywords()
{
    Mutex::AutoLock lock(s_KeywordMutex);
    s_Keywords.reset();
    g_ShaderKeywordTableGeneration.fetch_add(1, std::memory_order_release);
}

const char* GetShaderKeywordName(int index)
{
    Mutex::AutoLock lock(s_KeywordMutex);
    KeywordTable& table = TableLocked();
    if (index < 0 || size_t(index) >= table.names.size())
        return nullptr;
    // The text belongs to the table and lasts until its next rebuild or cleanup.
    return table.names[index]->c_str();
}
