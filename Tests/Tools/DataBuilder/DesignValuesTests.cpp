/*
 * Checks, through real files in a temporary folder, that {"design": "a.b"} references are replaced
 * by values from one design file when the project, scenes, prefabs and content rules are parsed.
 * Each test writes a small content folder, parses the project from it and then looks at either the
 * filled-in description or the error text. Rules are parsed in a second step that borrows the
 * design held by the parsed project, so the project has to be parsed successfully first.
 */
#include "Tools/DataBuilder/ContentRules.h"
#include "Tools/DataBuilder/DesignValues.h"
#include "Tools/DataBuilder/SceneDescription.h"

#include "Tests/Runtime/Core/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// An entry with "value" and "unit" is a design value, while an object of further names is a
// section. So fish.speed yields 120.5, and fish.school only leads on to fish.school.size. The
// expected messages below quote these names and the list length, so a change here has to be
// carried into them.
constexpr const char* kDesign = R"({
    "fish": {"speed": {"value": 120.5, "unit": "world units/s"}, "kinds": {"value": ["clown", "shark"], "unit": "kind"},
             "school": {"size": {"value": 5, "unit": "fish"}}},
    "rules": {"maxKind": {"value": 255, "unit": "kind index"}}})";

// A content folder with the design file, a scene and a prefab that take its values, and rules.
void WriteContent(TemporaryFolder& folder, const std::string& sceneFields)
{
    // Existing directories are no error for create_directories, so a test may call this twice on
    // one folder to restore the standard files.
    std::filesystem::create_directories(folder / "Prefabs");
    std::filesystem::create_directories(folder / "Design");
    WriteTextFile(folder / "Design/GameDesign.json", kDesign);
    // List entries are addressed by a zero-based index as the last path part: fish.kinds.1 is
    // "shark".
    WriteTextFile(folder / "Prefabs/Fish.json", R"({"name": "Fish",
        "scripts": [{"class": "Fish", "fields": {"kind": {"design": "fish.kinds.1"}}}]})");
    // sceneFields is pasted in unescaped as the value of "fields", so it must be a complete JSON
    // object, "{}" at the least. The position holds a reference of its own, which makes the scene
    // depend on the design file whatever the caller passes.
    WriteTextFile(folder / "S.json", R"({"gameObjects": [
        {"name": "School", "transform": {"position": [{"design": "fish.school.size"}, 0, 0]},
         "scripts": [{"class": "School", "fields": )" + sceneFields + R"(}]},
        {"name": "One", "prefab": "Fish"}]})");
    WriteTextFile(folder / "Rules.json", R"({"rules": [
        {"name": "kinds", "kind": "integerRange", "class": "Fish", "field": "kindIndex", "min": 0,
         "max": {"design": "rules.maxKind"}}]})");
}

bool Parse(TemporaryFolder& folder, ProjectDescription& project, std::string& error,
           const std::string& projectText = R"({"levels": ["S.json"], "design": "Design/GameDesign.json",
                                                "globalManagers": [{"class": "TimeManager",
                                                    "fields": {"timeScale": {"design": "rules.maxKind"}}}]})")
{
    // Only the project text is passed in memory; the level, prefab and design files it leads to
    // are read from the folder, so WriteContent has to run before this.
    return ParseProjectDescription(projectText, "Project.json", folder.Path(), project, error);
}

TEST(DesignValuesTest, DescriptionsAndRulesTakeTheDesignValuesTheyName)
{
    TemporaryFolder folder;
    WriteContent(folder, R"({"speed": {"design": "fish.speed"}, "kinds": {"design": "fish.kinds"},
                             "note": {"design": 7, "other": 1}})");
    ProjectDescription project;
    std::string error;
    ASSERT_TRUE(Parse(folder, project, error)) << error;
    // The project file's own entries take them as well.
    ASSERT_EQ(project.globalManagers.size(), 1u);
    EXPECT_EQ(project.globalManagers[0].fields.at("timeScale").number, 255.0);
    const GameObjectDescription& school = project.levels[0].gameObjects[0];
    // The x coordinate comes from fish.school.size, showing that a reference works inside an array
    // as well as in script fields.
    EXPECT_EQ(school.transform.position.x, 5.0F);
    const DescribedFields& fields = school.scripts[0].fields;
    EXPECT_EQ(fields.at("speed").number, 120.5);
    ASSERT_EQ(fields.at("kinds").elements.size(), 2u);
    EXPECT_EQ(fields.at("kinds").elements[1].text, "shark");
    // An object with more than the one "design" key is the description's own.
    EXPECT_EQ(fields.at("note").kind, DescribedValue::kObject);
    // The prefab's instance, read from the prefab's file.
    const GameObjectDescription& instance = project.levels[0].gameObjects[1];
    ASSERT_EQ(instance.scripts.size(), 1u);
    EXPECT_EQ(instance.scripts[0].fields.at("kind").text, "shark");

    std::string text;
    ASSERT_TRUE(ReadTextFile(folder / "Rules.json", text));
    std::vector<ContentRule> rules;
    // The rules get the design as a plain pointer that project still owns, so project must outlive
    // this call.
    ASSERT_TRUE(ParseContentRules(text, "Rules.json", rules, error, project.design.get())) << error;
    EXPECT_EQ(rules[0].maximum, 255.0);
}

TEST(DesignValuesTest, APathThatLeadsNowhereNamesTheFilePlacePathAndNearestNames)
{
    struct Case
    {
        const char* fields;
        const char* message;
    };
    // Messages are matched as substrings, so some rows leave out the leading file and place. The
    // rows cover an unknown name at the first and second level, a path that stops at a section,
    // index 2 in a list whose last index is 1, a step below a single value, an empty path part and
    // a path that is not text.
    const Case cases[] = {
        {R"({"speed": {"design": "fsh.speed"}})",
         "S.json: gameObjects[0].scripts[0].fields.speed: design value \"fsh.speed\": Design/GameDesign.json has no "
         "\"fsh\" (nearest: \"fish\")"},
        {R"({"speed": {"design": "fish.sped"}})",
         "S.json: gameObjects[0].scripts[0].fields.speed: design value \"fish.sped\": \"fish\" has no \"sped\" "
         "(nearest: \"speed\")"},
        {R"({"speed": {"design": "fish.school"}})",
         "design value \"fish.school\": \"fish.school\" is a section, not a value (it holds size)"},
        {R"({"speed": {"design": "fish.kinds.2"}})",
         "design value \"fish.kinds.2\": \"fish.kinds\" is a list of 2 values; \"2\" is no index of it"},
        {R"({"speed": {"design": "fish.speed.x"}})",
         "design value \"fish.speed.x\": \"fish.speed\" is a single value; nothing lies below it"},
        {R"({"speed": {"design": "fish..speed"}})", "expected a dotted path of names"},
        {R"({"speed": {"design": ["fish"]}})",
         "S.json: gameObjects[0].scripts[0].fields.speed: {\"design\": ...} takes the path of a design value as a "
         "text"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fields);
        // A fresh folder, project and error for each row keep one failure from leaking into the
        // next.
        TemporaryFolder folder;
        WriteContent(folder, c.fields);
        ProjectDescription project;
        std::string error;
        EXPECT_FALSE(Parse(folder, project, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(DesignValuesTest, ABadPathInAPrefabOrTheRulesNamesThatFile)
{
    TemporaryFolder folder;
    WriteContent(folder, "{}");
    // Must follow WriteContent, which writes a valid Fish.json. With "{}" as scene fields, this
    // misspelt path is the only bad one.
    WriteTextFile(folder / "Prefabs/Fish.json", R"({"name": "Fish",
        "scripts": [{"class": "Fish", "fields": {"kind": {"design": "fish.kind"}}}]})");
    ProjectDescription project;
    std::string error;
    EXPECT_FALSE(Parse(folder, project, error));
    // The place starts at scripts[0], not gameObjects[1], because it is counted within the
    // prefab's own file.
    EXPECT_NE(error.find("Prefabs/Fish.json: scripts[0].fields.kind: design value \"fish.kind\": \"fish\" has no "
                         "\"kind\" (nearest: \"kinds\")"),
              std::string::npos)
        << error;

    // Puts the valid prefab back, so that the next parse succeeds and supplies the design the
    // rules need.
    WriteContent(folder, "{}");
    ASSERT_TRUE(Parse(folder, project, error)) << error;
    std::vector<ContentRule> rules;
    EXPECT_FALSE(ParseContentRules(R"({"rules": [{"name": "n", "kind": "integerRange", "class": "F", "field": "f",
                                       "min": 0, "max": {"design": "rules.maxKnd"}}]})",
                                   "Rules.json", rules, error, project.design.get()));
    // Comparing the whole text also shows that nothing from the earlier failed parse remains in
    // the reused error string.
    EXPECT_EQ(error, "Rules.json: rules[0].max: design value \"rules.maxKnd\": \"rules\" has no \"maxKnd\" (nearest: "
                     "\"maxKind\")");
}

TEST(DesignValuesTest, AProjectWithoutADesignFileOrWithAnUnreadableOneIsRefused)
{
    TemporaryFolder folder;
    WriteContent(folder, R"({"speed": {"design": "fish.speed"}})");
    ProjectDescription project;
    std::string error;
    // Without a "design" entry, the failure is reported at a reference that needs it, here the
    // script's speed field.
    EXPECT_FALSE(Parse(folder, project, error, R"({"levels": ["S.json"]})"));
    EXPECT_NE(error.find("design value \"fish.speed\": the project names no design file (\"design\")"),
              std::string::npos)
        << error;
    EXPECT_FALSE(Parse(folder, project, error, R"({"levels": ["S.json"], "design": "Design/Missing.json"})"));
    // A missing design file is reported against the project file's "design" entry, since that is
    // where the path is written.
    EXPECT_NE(error.find("Project.json: design: cannot read the design file"), std::string::npos) << error;
    // This is valid JSON and the file can be read, but an array has no named sections, so the
    // message names the design file itself.
    WriteTextFile(folder / "Design/GameDesign.json", "[1, 2]");
    EXPECT_FALSE(Parse(folder, project, error));
    EXPECT_EQ(error, "Design/GameDesign.json: top level: expected an object of sections");
}
} // namespace
