/*
 * Keeps a mutex-guarded table that gives each distinct tag text a small integer ID, so tag maps
 * can hold and compare integers. An ID holds until the table is cleared; numbering then starts
 * again at 0, so a TagMap kept across a clear would stand for other texts.
 */
#include "Runtime/Shading/Glyphon/ShaderTags.h"

#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Shading/FastPropertyName.h"
#include "Runtime/Shading/ShaderKeywords.h"

namespace Glyphon
{
namespace
{
struct IgnoreAsciiCaseLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        return CompareIgnoringAsciiCase(a.c_str(), b.c_str()) < 0;
    }
};

Mutex s_TagMutex;
std::map<std::string, int, IgnoreAsciiCaseLess> s_Tags;
} // namespace

int GetShaderTagID(const std::string& text)
{
    Mutex::AutoLock lock(s_TagMutex);
    auto found = s_Tags.find(text);
    if (found != s_Tags.end())
        return found->second;
    // The current size is the next free ID. IDs stay unique because entries are never removed
    // singly, only all at once.
    const int id = int(s_Tags.size());
    s_Tags.emplace(text, id);
    return id;
}

std::string GetShaderTagName(int id)
{
    Mutex::AutoLock lock(s_TagMutex);
    for (const auto& entry : s_Tags)
        if (entry.second == id)
            return entry.first;
    return "<unknown tag>";
}

void ClearShaderTags()
{
    Mutex::AutoLock lock(s_TagMutex);
    s_Tags.clear();
}

void ClearTagsAndNames()
{
    CleanupFastPropertyNames();
    ClearShaderTags();
    CleanupShaderKeywords();
}

void MergeTags(TagMap& into, const TagMap& from)
{
    for (const auto& pair : from)
        into.emplace(pair.first, pair.second);
}
} // namespace Glyphon
