/*
 * Reads content rules from JSON text and checks a described project against them, returning one
 * message per broken rule and place. ParseContentRules turns text into ContentRule values and
 * refuses unknown kinds, unknown or absent keys and bad bounds, so CheckContentRules can switch on
 * the kind without checking the rule again. The check first indexes sprite and clip names and
 * lists the project's objects, then runs each rule over them: one kind looks at prefab components,
 * the others walk a dotted field path through script fields. The project is only read; the lists
 * built from it hold pointers into it.
 */
#include "Tools/DataBuilder/ContentRules.h"
#include "Tools/DataBuilder/DesignValues.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <functional>
#include <set>

namespace
{
using Json = nlohmann::json;

// A new kind needs an entry here, a branch in the key list of ParseContentRules, the
// expected-kinds message there and a branch in CheckContentRules. With an entry here alone it
// would fall into the final else branches and be handled as a clipName rule.
const char* const kKinds[] = {"requiredComponents", "integerRange", "stringSet", "arrayCoversRange", "spriteName",
                              "clipName"};

// Field values are checked as doubles, which hold every whole number up to 2^53 exactly.
constexpr int64_t kLargestBound = int64_t(1) << 53;

// Accepts whole numbers from -2^53 to 2^53 and writes them to `out`. A number written with a
// fraction, such as 3.0, is a float to the JSON library and is refused.
bool Bound(const Json& value, int64_t& out)
{
    // The parser stores non-negative integers as unsigned, so they are compared before the cast: a
    // value above the int64_t range would otherwise wrap to a negative number and could pass as a
    // bound.
    if (value.is_number_unsigned())
    {
        if (value.get<uint64_t>() > uint64_t(kLargestBound))
            return false;
        out = int64_t(value.get<uint64_t>());
        return true;
    }
    if (!value.is_number_integer())
        return false;
    out = value.get<int64_t>();
    return out >= -kLargestBound && out <= kLargestBound;
}

// Appends to `out` as it goes, so a refusal at the third item leaves the first two behind. The
// caller then drops the whole rule, so the partial list is never used.
bool Strings(const Json& value, std::vector<std::string>& out)
{
    if (!value.is_array() || value.empty())
        return false;
    for (const Json& item : value)
    {
        if (!item.is_string() || item.get<std::string>().empty())
            return false;
        out.push_back(item.get<std::string>());
    }
    return true;
}

// The values at a dotted path below a component's fields, walking into lists and objects, each
// with its place.
void ValuesAt(const DescribedValue& value, const std::vector<std::string>& path, size_t step, const std::string& at,
              const std::function<void(const DescribedValue&, const std::string&)>& visit)
{
    // Tested before the list case so that a list at the end of the path is handed over whole;
    // arrayCoversRange needs the list itself to count its elements.
    if (step == path.size())
    {
        visit(value, at);
        return;
    }
    // A list uses up no step of the path: each element is tried with the same step. With path
    // "waves.count" and two waves, the visits are at ".waves[0].count" and ".waves[1].count".
    if (value.kind == DescribedValue::kList)
    {
        for (size_t i = 0; i < value.elements.size(); ++i)
            ValuesAt(value.elements[i], path, step, at + "[" + std::to_string(i) + "]", visit);
        return;
    }
    // A plain value with path left over, or an object without the next field, ends the walk
    // without a visit. An absent field is therefore no failure; rules judge only values that are
    // there.
    if (value.kind != DescribedValue::kObject)
        return;
    auto found = value.fields.find(path[step]);
    if (found != value.fields.end())
        ValuesAt(found->second, path, step + 1, at + "." + path[step], visit);
}

// Splits at dots and keeps empty parts: "a.b" gives "a", "b", and "a." gives "a", "". The result
// has at least one part even for an empty field, so callers may read path[0].
std::vector<std::string> SplitPath(const std::string& field)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= field.size())
    {
        // find gives npos when no dot is left; min turns that into the text's size, so the last
        // part ends there and the next start, size + 1, ends the loop.
        const size_t end = std::min(field.find('.', start), field.size());
        parts.push_back(field.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Visits depth first, a parent before its children, and passes references to the stored objects,
// so a visitor may keep their addresses as long as the project lives.
void EachObject(const std::vector<GameObjectDescription>& objects,
                const std::function<void(const GameObjectDescription&)>& visit)
{
    for (const GameObjectDescription& object : objects)
    {
        visit(object);
        EachObject(object.children, visit);
    }
}

// Matches the full class name or its last segment. "Game.UI.Panel" matches "Game.UI.Panel" and
// "Panel", but not "UI.Panel".
bool ClassMatches(const std::string& described, const std::string& wanted)
{
    // A description may name the class's assembly before a colon; the rules name classes only.
    const size_t colon = described.find(':');
    const std::string className = colon == std::string::npos ? described : described.substr(colon + 1);
    if (className == wanted)
        return true;
    const size_t dot = className.rfind('.');
    return dot != std::string::npos && className.substr(dot + 1) == wanted;
}
} // namespace

// On failure returns false with the file and, for a rule, its index in `errorText`, leaving `out`
// as it was. On success the rules are added after those already in `out`, so several files can be
// read into one list.
bool ParseContentRules(const std::string& text, const std::string& sourceName, std::vector<ContentRule>& out,
                       std::string& errorText, const DesignValues* design)
{
    Json json;
    try
    {
        json = Json::parse(text);
    }
    catch (const Json::exception& error)
    {
        errorText = sourceName + ": not valid JSON: " + error.what();
        return false;
    }
    // Runs before the shape and key checks so that they judge the values the rules will really
    // use. A null `design` skips this step.
    if (design != nullptr && !design->Substitute(json, sourceName, errorText))
        return false;
    // The size test refuses any further top-level key beside "rules".
    if (!json.is_object() || !json.contains("rules") || !json["rules"].is_array() || json.size() != 1)
    {
        errorText = sourceName + ": top level: expected {\"rules\": [...]}";
        return false;
    }
    const Json& rules = json["rules"];
    // What is read goes to `out` only when the whole file is read.
    std::vector<ContentRule> read;
    for (size_t i = 0; i < rules.size(); ++i)
    {
        const std::string at = "rules[" + std::to_string(i) + "]";
        // Returns false so that each refusal can set the message and leave the function in one
        // statement.
        const auto fail = [&](const std::string& what) {
            errorText = sourceName + ": " + at + ": " + what;
            return false;
        };
        const Json& entry = rules[i];
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("kind") ||
            !entry["kind"].is_string())
            return fail("a rule needs a \"name\" and a \"kind\"");
        ContentRule rule;
        rule.where = sourceName + ": " + at;
        rule.name = entry["name"].get<std::string>();
        rule.kind = entry["kind"].get<std::string>();
        if (std::find(std::begin(kKinds), std::end(kKinds), rule.kind) == std::end(kKinds))
            return fail("unknown kind \"" + rule.kind + "\" (expected requiredComponents, integerRange, stringSet, "
                        "arrayCoversRange, spriteName or clipName)");
        // The keys each kind takes besides name and kind.
        std::vector<std::string> keys;
        if (rule.kind == "requiredComponents")
            keys = {"prefabs", "components"};
        else if (rule.kind == "integerRange")
            keys = {"class", "field", "min", "max"};
        else if (rule.kind == "stringSet")
            keys = {"class", "field", "values"};
        else if (rule.kind == "arrayCoversRange")
            keys = {"class", "field", "first", "last"};
        else if (rule.kind == "spriteName")
            keys = {"class", "field", "atlas"};
        else
            keys = {"class", "field", "library"};
        // Refusing unknown keys makes a misspelt one an error instead of a setting that is
        // silently ignored.
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.key() != "name" && it.key() != "kind" && std::find(keys.begin(), keys.end(), it.key()) == keys.end())
                return fail("a " + rule.kind + " rule takes no \"" + it.key() + "\"");
        // Must come before the reads below: `entry` is const, and the JSON library's const
        // operator[] requires the key to exist. After this loop, the presence of "min" also proves
        // "max", and "first" proves "last".
        for (const std::string& key : keys)
            if (!entry.contains(key))
                return fail("a " + rule.kind + " rule needs \"" + key + "\"");
        // Each pair ties a key to the member of `rule` it fills. The two loops above leave only
        // the keys of this kind, so members belonging to other kinds keep their defaults.
        for (const auto& [key, target] :
             {std::pair<const char*, std::string*>{"class", &rule.className}, {"field", &rule.field},
              {"prefabs", &rule.prefabs}, {"atlas", &rule.atlas}, {"library", &rule.library}})
            if (entry.contains(key))
            {
                if (!entry[key].is_string() || entry[key].get<std::string>().empty())
                    return fail(std::string("\"") + key + "\" must be a non-empty string");
                *target = entry[key].get<std::string>();
            }
        if (entry.contains("components") && !Strings(entry["components"], rule.components))
            return fail("\"components\" must be a non-empty array of class names");
        if (entry.contains("values") && !Strings(entry["values"], rule.values))
            return fail("\"values\" must be a non-empty array of strings");
        for (const auto& [low, high] : {std::pair<const char*, const char*>{"min", "max"}, {"first", "last"}})
            if (entry.contains(low))
            {
                int64_t lowest = 0, highest = 0;
                // Equal bounds are allowed and make a range of one value.
                if (!Bound(entry[low], lowest) || !Bound(entry[high], highest) || lowest > highest)
                    return fail(std::string("\"") + low + "\" and \"" + high + "\" must be whole numbers from -" +
                                std::to_string(kLargestBound) + " to " + std::to_string(kLargestBound) + ", " + low +
                                " <= " + high);
                rule.minimum = double(lowest);
                rule.maximum = double(highest);
            }
        read.push_back(std::move(rule));
    }
    out.insert(out.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return true;
}

// Returns the failures in rule order, and an empty list when every rule holds. Expects rules that
// came through ParseContentRules.
std::vector<std::string> CheckContentRules(const ProjectDescription& project, const std::vector<ContentRule>& rules)
{
    std::vector<std::string> failures;
    // What names resolve against: every atlas's sprites and every clip library's clips, by name.
    std::map<std::string, std::set<std::string>> sprites, clips;
    for (const SceneDescription& scene : project.levels)
    {
        // Images of atlases with the same name in different scenes are merged into one set. An
        // atlas without images gets no entry, so later lookups treat it like an unknown atlas.
        for (const AtlasDescription& atlas : scene.atlases)
            for (const AtlasImageDescription& image : atlas.images)
                sprites[atlas.name].insert(image.name);
        for (const GameObjectDescription& asset : scene.sharedAssets)
            for (const ScriptComponentDescription& script : asset.scripts)
            {
                // A clip library is recognised by shape: any shared asset with a script whose
                // "clips" field is a list. Its clips are filed under the asset's object name,
                // which a rule's "library" must equal.
                auto list = script.fields.find("clips");
                if (list == script.fields.end() || list->second.kind != DescribedValue::kList)
                    continue;
                for (const DescribedValue& clip : list->second.elements)
                {
                    auto name = clip.fields.find("name");
                    if (name != clip.fields.end())
                        clips[asset.name].insert(name->second.text);
                }
            }
    }
    // Every game object of the project with the file it is described in: the scenes' objects and
    // shared assets, and each prefab once.
    std::vector<std::pair<std::string, const GameObjectDescription*>> objects;
    std::vector<std::pair<std::string, const GameObjectDescription*>> prefabs;
    std::set<std::string> seenPrefabs;
    for (const SceneDescription& scene : project.levels)
    {
        const auto add = [&](const GameObjectDescription& object) { objects.emplace_back(scene.path, &object); };
        EachObject(scene.gameObjects, add);
        EachObject(scene.sharedAssets, add);
        // Bound by reference because the address of `prefab` is kept; a copy would be gone after
        // the iteration. For a prefab name found in several scenes, the first scene's description
        // is the one checked.
        for (const auto& [name, prefab] : scene.prefabs)
            if (seenPrefabs.insert(name).second)
            {
                prefabs.emplace_back(name, &prefab);
                const std::string file = "Prefabs/" + name + ".json";
                objects.emplace_back(file, &prefab);
                EachObject(prefab.children,
                           [&](const GameObjectDescription& object) { objects.emplace_back(file, &object); });
            }
    }
    for (const ContentRule& rule : rules)
    {
        const std::string ruleText = "rule \"" + rule.name + "\": ";
        if (rule.kind == "requiredComponents")
        {
            for (const auto& [name, prefab] : prefabs)
            {
                // rfind with position 0 can match only at the start, so "prefabs" is a name
                // prefix: "Enemy" selects "Enemy" and "EnemyBoss". A prefix that selects nothing
                // yields no failure.
                if (name.rfind(rule.prefabs, 0) != 0)
                    continue;
                for (const std::string& component : rule.components)
                {
                    bool found = false;
                    // Engine components must match by exact name, while scripts may match by their
                    // last segment. Only the prefab's root object is looked at, not its children.
                    for (const std::string& engine : prefab->components)
                        found = found || engine == component;
                    for (const ScriptComponentDescription& script : prefab->scripts)
                        found = found || ClassMatches(script.className, component);
                    if (!found)
                        failures.push_back("Prefabs/" + name + ".json: " + prefab->name + ": " + ruleText +
                                           "the prefab has no " + component + " component");
                }
            }
            continue;
        }
        const std::vector<std::string> path = SplitPath(rule.field);
        // Stored objects are copies (prefab placements); a place is reported once.
        std::set<std::string> reported;
        for (const auto& [file, object] : objects)
            for (const ScriptComponentDescription& script : object->scripts)
            {
                if (!ClassMatches(script.className, rule.className))
                    continue;
                // The walk starts from an object holding just the path's first field, so ValuesAt
                // can begin at step 0 and build the whole place, such as ".fields.waves[0].count",
                // by itself.
                DescribedValue fields;
                fields.kind = DescribedValue::kObject;
                auto top = script.fields.find(path[0]);
                if (top == script.fields.end())
                    continue;
                const std::string at = file + ": " + script.where + ".fields";
                const auto report = [&](const std::string& where, const std::string& what) {
                    const std::string message = where + ": " + ruleText + what;
                    // The message is the key, so two different bad values at one place are both
                    // reported, while identical copies are reported once per rule.
                    if (reported.insert(message).second)
                        failures.push_back(message);
                };
                fields.fields[path[0]] = top->second;
                ValuesAt(fields, path, 0, at, [&](const DescribedValue& value, const std::string& where) {
                    if (rule.kind == "integerRange")
                    {
                        // The floor comparison refuses fractions: 2.5 differs from 2. NaN is
                        // refused too, since it is unequal to everything. Both bounds are
                        // included.
                        if (value.kind != DescribedValue::kNumber || value.number != std::floor(value.number) ||
                            value.number < rule.minimum || value.number > rule.maximum)
                            report(where, "expected a whole number from " + std::to_string(int64_t(rule.minimum)) +
                                              " to " + std::to_string(int64_t(rule.maximum)));
                    }
                    else if (rule.kind == "arrayCoversRange")
                    {
                        // Both ends count: 1 to 5 wants 5 - 1 + 1 = 5 entries, and -2 to 2 also
                        // wants 5. Only the number of entries is compared, not what they hold.
                        const size_t wanted = size_t(rule.maximum - rule.minimum) + 1;
                        if (value.kind != DescribedValue::kList || value.elements.size() != wanted)
                            report(where, "expected one entry for each of " + std::to_string(int64_t(rule.minimum)) +
                                              " to " + std::to_string(int64_t(rule.maximum)) + " (" +
                                              std::to_string(wanted) + "), found " +
                                              (value.kind == DescribedValue::kList
                                                   ? std::to_string(value.elements.size())
                                                   : std::string("no list")));
                    }
                    else
                    {
                        // A named local, because `names` is a reference and may refer to it. The
                        // count tests below keep operator[] from adding an entry for an atlas or
                        // library that was not found; every name then fails against the empty set.
                        const std::set<std::string> empty;
                        const std::set<std::string>& names =
                            rule.kind == "stringSet"
                                ? empty
                                : (rule.kind == "spriteName" ? (sprites.count(rule.atlas) ? sprites[rule.atlas] : empty)
                                                             : (clips.count(rule.library) ? clips[rule.library] : empty));
                        // A value that is not a string fails whatever its text. That includes a
                        // list at the end of the path: its elements are not checked one by one.
                        const bool known = value.kind == DescribedValue::kString &&
                                           (rule.kind == "stringSet"
                                                ? std::find(rule.values.begin(), rule.values.end(), value.text) !=
                                                      rule.values.end()
                                                : names.count(value.text) != 0);
                        if (known)
                            return;
                        if (rule.kind == "stringSet")
                        {
                            std::string listed;
                            for (const std::string& one : rule.values)
                                listed += (listed.empty() ? "" : ", ") + one;
                            report(where, "\"" + value.text + "\" is not one of " + listed);
                        }
                        else if (rule.kind == "spriteName")
                            report(where, "the atlas \"" + rule.atlas + "\" has no sprite \"" + value.text + "\"");
                        else
                            report(where, "the clip library \"" + rule.library + "\" has no clip \"" + value.text + "\"");
                    }
                });
            }
    }
    return failures;
}
