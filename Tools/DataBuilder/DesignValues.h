#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

// The game's design file: named values in sections ({"section": {"name": {"value": ..., "unit":
// ...}}}), which a description or the rules file takes by writing {"design": "section.name"}
// where the value goes. The path walks sections to an entry, then, for a list or an object
// value, on into it ("coinStacks.widthThresholds.0").
class DesignValues
{
public:
    DesignValues();
    ~DesignValues();

    // Takes the parsed design file, named `fileName` in messages; false with the reason when its
    // top level is no object.
    bool Set(const nlohmann::json& root, const std::string& fileName, std::string& errorText);
    const std::string& GetFileName() const { return m_FileName; }

    // Replaces every object that is exactly {"design": "<path>"} in `json` with the design value
    // at the path. False, with `json` partly replaced, when a path leads nowhere: the message
    // names the description's file, the object's place in it, the path and the nearest names.
    bool Substitute(nlohmann::json& json, const std::string& file, std::string& errorText) const;

private:
    bool Resolve(const std::string& path, const nlohmann::json*& value, std::string& why) const;
    bool SubstituteAt(nlohmann::json& json, const std::string& file, const std::string& where,
                      std::string& errorText) const;

    std::unique_ptr<nlohmann::json> m_Root;
    std::string m_FileName;
};
