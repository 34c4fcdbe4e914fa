#pragma once

#include <map>
#include <string>

namespace Glyphon
{
// Tag names and values share one registry of IDs; texts compare without regard to ASCII case.
// The registry is guarded: materials loading on the preload thread look tags up too.
int GetShaderTagID(const std::string& text);
// The text as first registered; "<unknown tag>" for an ID never handed out.
std::string GetShaderTagName(int id);
void ClearShaderTags();
// Empties the property-name, tag and keyword tables; runs again when the engine shuts down.
void ClearTagsAndNames();

// Tag-name ID -> tag-value ID.
using TagMap = std::map<int, int>;

// Inserts each pair only where the map has no value for that name yet.
void MergeTags(TagMap& into, const TagMap& from);
} // namespace Glyphon
