// libFuzzer target over the reader of the game's content rules file: any text either fails with a
// message naming the file, leaving the rules read before untouched, or gives rules that keep the
// reader's promises; the rules read are then checked against a small fixed project, and every
// failure they report names its rule.
#include "Tools/DataBuilder/ContentRules.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
DescribedValue Number(double number)
{
    DescribedValue value;
    value.number = number;
    return value;
}

DescribedValue Text(const std::string& text)
{
    DescribedValue value;
    value.kind = DescribedValue::kString;
    value.text = text;
    return value;
}

DescribedValue List(std::vector<DescribedValue> elements)
{
    DescribedValue value;
    value.kind = DescribedValue::kList;
    value.elements = std::move(elements);
    return value;
}

DescribedValue Record(DescribedFields fields)
{
    DescribedValue value;
    value.kind = DescribedValue::kObject;
    value.fields = std::move(fields);
    return value;
}

// One level with an atlas, a clip library, a fish and a cannon with fields of every kind the
// rules look at, and the prefab "Fish/Clown" (the seeds' rules name these).
ProjectDescription FixedProject()
{
    ProjectDescription project;
    SceneDescription& scene = project.levels.emplace_back();
    scene.path = "S.json";
    AtlasDescription& atlas = scene.atlases.emplace_back();
    atlas.name = "Fish";
    for (const char* name : {"clown_00", "clown_01"})
        atlas.images.emplace_back().name = name;
    GameObjectDescription& library = scene.sharedAssets.emplace_back();
    library.name = "FishClips";
    ScriptComponentDescription& clips = library.scripts.emplace_back();
    clips.className = "Library";
    clips.where = "clipLibraries[0]";
    clips.fields["clips"] = List({Record({{"name", Text("clown")}})});

    GameObjectDescription& fish = scene.gameObjects.emplace_back();
    fish.name = "Fish";
    ScriptComponentDescription& script = fish.scripts.emplace_back();
    script.className = "Game.Fish";
    script.where = "gameObjects[0].scripts[0]";
    script.fields["kind"] = Text("whale");
    script.fields["kindIndex"] = Number(256.5);
    script.fields["sprite"] = Text("clown_02");
    script.fields["clip"] = Text("swim");
    script.fields["look"] = Record({{"frames", List({Record({{"sprite", Text("clown_00")}}), Number(-1)})}});
    GameObjectDescription& cannon = scene.gameObjects.emplace_back();
    cannon.name = "Cannon";
    ScriptComponentDescription& gun = cannon.scripts.emplace_back();
    gun.className = "Cannon";
    gun.where = "gameObjects[1].scripts[0]";
    gun.fields["bullets"] = List({Number(1), Number(2)});

    GameObjectDescription& prefab = scene.prefabs.emplace_back("Fish/Clown", GameObjectDescription()).second;
    prefab.name = "Clown";
    prefab.components = {"BoxCollider"};
    prefab.scripts.push_back(script);
    return project;
}

bool RangeKind(const std::string& kind)
{
    return kind == "integerRange" || kind == "arrayCoversRange";
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ProjectDescription s_Project = FixedProject();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ContentRule> rules(1);
    rules[0].name = "kept";
    std::string error;
    if (!ParseContentRules(text, "Rules.json", rules, error))
    {
        if (error.rfind("Rules.json: ", 0) != 0 || rules.size() != 1 || rules[0].name != "kept")
            abort();
        return 0;
    }
    rules.erase(rules.begin());
    for (const ContentRule& rule : rules)
    {
        if (rule.where.rfind("Rules.json: rules[", 0) != 0 || (RangeKind(rule.kind) && rule.minimum > rule.maximum))
            abort();
        if (rule.kind == "requiredComponents" ? rule.prefabs.empty() || rule.components.empty()
                                              : rule.className.empty() || rule.field.empty())
            abort();
        if ((rule.kind == "stringSet" && rule.values.empty()) || (rule.kind == "spriteName" && rule.atlas.empty()) ||
            (rule.kind == "clipName" && rule.library.empty()))
            abort();
    }
    for (const std::string& failure : CheckContentRules(s_Project, rules))
        if (failure.find(": rule \"") == std::string::npos)
            abort();
    return 0;
}
