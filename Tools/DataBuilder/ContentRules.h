#pragma once

#include "Tools/DataBuilder/SceneDescription.h"

#include <string>
#include <vector>

// Rules the game states for its own content, read from a file of the content folder, and checked
// against the project's descriptions before anything is built:
//   "requiredComponents": every prefab whose name starts with "prefabs" has the components
//       (engine or script classes) on its root;
//   "integerRange": a script class's field (a dotted path; lists are walked) is a whole number
//       from "min" to "max";
//   "stringSet": the field is one of "values";
//   "arrayCoversRange": the field is a list with one entry for each whole number from "first" to
//       "last" (bullets per bet step);
//   "spriteName": the field names a sprite of the atlas "atlas";
//   "clipName": the field names a clip of the clip library "library".
struct ContentRule
{
    std::string name;
    std::string kind;
    std::string className;
    std::string field;
    std::string prefabs;
    std::vector<std::string> components;
    std::vector<std::string> values;
    double minimum = 0;
    double maximum = 0;
    std::string atlas;
    std::string library;
    std::string where;
};

// {"rules": [{"name": ..., "kind": ..., ...}]}, appended to `out`; false with the reason naming the
// file and entry, and `out` as it was. Bounds ("min"/"max", "first"/"last") are whole numbers of
// at most 2^53 either side of 0.
// With design values, the file's {"design": ...} objects are replaced by them first.
bool ParseContentRules(const std::string& text, const std::string& sourceName, std::vector<ContentRule>& out,
                       std::string& errorText, const DesignValues* design = nullptr);

// One message per value or prefab that breaks a rule: "<file>: <entry>: rule \"<name>\": <what>".
std::vector<std::string> CheckContentRules(const ProjectDescription& project, const std::vector<ContentRule>& rules);
