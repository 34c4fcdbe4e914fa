/*
 * Replaces references of the form {"design": "section.name"} in a JSON document with values from
 * the project's design file. Set keeps a copy of that file, Substitute walks a document through
 * SubstituteAt, and Resolve follows the dotted path of each reference found. Errors come back as
 * text that names the place and, for a misspelt name, the nearest ones. A document without
 * references passes even when no design file was set.
 */
#include "Tools/DataBuilder/DesignValues.h"

#include "Tools/DataBuilder/NearestNames.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

using Json = nlohmann::json;

namespace
{
// An object with a "value" member is an entry and ends the walk through sections; its other
// members cannot be reached by a path.
bool IsEntry(const Json& node)
{
    return node.is_object() && node.contains("value");
}

// The names one level of a path could have taken, for the nearest names of a message.
std::vector<std::string> NamesIn(const Json& node)
{
    std::vector<std::string> names;
    if (node.is_object())
        for (const auto& [name, child] : node.items())
            names.push_back(name);
    return names;
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}
} // namespace

DesignValues::DesignValues() = default;
DesignValues::~DesignValues() = default;

bool DesignValues::Set(const Json& root, const std::string& fileName, std::string& errorText)
{
    if (!root.is_object())
    {
        errorText = fileName + ": top level: expected an object of sections";
        return false;
    }
    // Set after the check, so a refused file leaves the earlier values in place.
    m_Root = std::make_unique<Json>(root);
    m_FileName = fileName;
    return true;
}

bool DesignValues::Resolve(const std::string& path, const Json*& value, std::string& why) const
{
    if (m_Root == nullptr)
    {
        why = "the project names no design file (\"design\")";
        return false;
    }
    const Json* node = m_Root.get();
    // Turns true once, at the first entry. From then on the path moves through plain data, where a
    // member called "value" has no special meaning. With {"sizes": {"row": {"value": [3, 5]}}},
    // "sizes.row.1" passes the section, steps into the entry's value and ends at 5.
    bool inValue = false;
    std::string walked;
    size_t start = 0;
    while (true)
    {
        const size_t dot = path.find('.', start);
        const std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (part.empty())
        {
            why = "expected a dotted path of names, like \"section.name\"";
            return false;
        }
        const std::string place = walked.empty() ? m_FileName : Quoted(walked);
        if (node->is_array() && inValue)
        {
            char* end = nullptr;
            const unsigned long index = std::strtoul(part.c_str(), &end, 10);
            // strtoul would accept a sign or leading spaces, so the first character must be a
            // digit, and nothing may follow the number. One too large for the type comes back as
            // the type's maximum and fails the range test.
            if (part[0] < '0' || part[0] > '9' || *end != '\0' || index >= node->size())
            {
                why = place + " is a list of " + std::to_string(node->size()) + " values; " + Quoted(part) +
                      " is no index of it";
                return false;
            }
            node = &(*node)[index];
        }
        else if (node->is_object() && node->contains(part))
            node = &(*node)[part];
        else
        {
            const std::string nearest = NearestNames(part, NamesIn(*node));
            why = place + " has no " + Quoted(part) + (nearest.empty() ? "" : " (nearest: " + nearest + ")");
            return false;
        }
        walked += (walked.empty() ? "" : ".") + part;
        if (!inValue && IsEntry(*node))
        {
            node = &(*node)["value"];
            inValue = true;
        }
        if (dot == std::string::npos)
            break;
        if (!inValue || node->is_array() || node->is_object())
        {
            start = dot + 1;
            continue;
        }
        why = Quoted(walked) + " is a single value; nothing lies below it";
        return false;
    }
    if (!inValue)
    {
        std::string names;
        for (const std::string& name : NamesIn(*node))
            names += (names.empty() ? "" : ", ") + name;
        why = Quoted(walked) + " is a section, not a value (it holds " + names + ")";
        return false;
    }
    // Points into m_Root, so it holds until the next successful Set.
    value = node;
    return true;
}

bool DesignValues::SubstituteAt(Json& json, const std::string& file, const std::string& where,
                                std::string& errorText) const
{
    // The member must stand alone: an object with "design" and other members is walked as ordinary
    // data.
    if (json.is_object() && json.size() == 1 && json.contains("design"))
    {
        const Json& path = json["design"];
        const std::string place = file + ": " + (where.empty() ? "top level" : where);
        if (!path.is_string())
        {
            errorText = place + ": {\"design\": ...} takes the path of a design value as a text";
            return false;
        }
        const Json* value = nullptr;
        std::string why;
        if (!Resolve(path.get<std::string>(), value, why))
        {
            errorText = place + ": design value " + Quoted(path.get<std::string>()) + ": " + why;
            return false;
        }
        // `path` refers into the object overwritten here and must not be used afterwards. The
        // value put in is not walked, so a reference inside a design value stays as it is.
        json = *value;
        return true;
    }
    if (json.is_object())
    {
        // `where` grows with each level, giving places such as "objects[2].size". On failure,
        // references replaced earlier stay replaced.
        for (auto& [name, child] : json.items())
            if (!SubstituteAt(child, file, where.empty() ? name : where + "." + name, errorText))
                return false;
    }
    else if (json.is_array())
    {
        for (size_t i = 0; i < json.size(); ++i)
            if (!SubstituteAt(json[i], file, where + "[" + std::to_string(i) + "]", errorText))
                return false;
    }
    return true;
}

bool DesignValues::Substitute(Json& json, const std::string& file, std::string& errorText) const
{
    return SubstituteAt(json, file, "", errorText);
}
