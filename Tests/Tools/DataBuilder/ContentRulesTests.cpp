/*
 * Checks how a rules file is read into a list of ContentRule and how that list is held against
 * scenes and prefabs. WriteContent fills a temporary folder with a scene, two prefabs and seven
 * rules, with values that keep the rules and values that break them. Two tests take the full path:
 * ParseProjectDescription finds the content, ParseContentRules reads the rules, and
 * CheckContentRules returns one message for each breach, compared word for word. The refusal table
 * calls ParseContentRules alone, since a malformed rules file is turned down before content
 * matters.
 */
#include "Tools/DataBuilder/ContentRules.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A scene with an atlas, a clip library and fish whose fields break or keep the rules, and two
// prefabs of the kind "Fish/" (one without its collider).
void WriteContent(TemporaryFolder& folder)
{
    // The folder below Prefabs becomes part of a prefab's name: Prefabs/Fish/Clown.json is
    // "Fish/Clown", which the rule's "prefabs": "Fish/" matches as a prefix.
    std::filesystem::create_directories(folder / "Prefabs/Fish");
    // The script's class is "Game.Fish" while the rules say "Fish": a class is matched without its
    // namespace. The script also counts as the required "Fish" component, so this prefab keeps
    // every rule.
    WriteTextFile(folder / "Prefabs/Fish/Clown.json", R"({"name": "Clown", "components": ["BoxCollider"],
        "scripts": [{"class": "Game.Fish", "fields": {"kind": "clown", "kindIndex": 3}}]})");
    // Only the collider is missing here. The script still meets the "Fish" half of the component
    // rule, so one message is expected for this prefab, not two.
    WriteTextFile(folder / "Prefabs/Fish/Shark.json", R"({"name": "Shark",
        "scripts": [{"class": "Game.Fish", "fields": {"kind": "shark", "kindIndex": 4}}]})");
    // "Good" sits on the limit with kindIndex 255 and "Bad" one past it with 256. In Bad's
    // look.frames the first sprite exists and the second does not, which shows that the index in
    // the message is that of the failing element. The Cannon has two bullets where the rule asks
    // for three.
    WriteTextFile(folder / "S.json", R"({
        "atlases": [{"name": "Fish", "shader": "X", "images": [{"name": "clown_00", "image": "a.png"},
                                                                 {"name": "clown_01", "image": "b.png"}]}],
        "clipLibraries": [{"name": "FishClips", "class": "Library", "atlas": "Fish", "clips": [{"name": "clown"}]}],
        "gameObjects": [
          {"name": "Good", "scripts": [{"class": "Fish", "fields": {"kind": "clown", "kindIndex": 255,
              "sprite": "clown_01", "clip": "clown", "look": {"frames": [{"sprite": "clown_00"}]}}}]},
          {"name": "Bad", "scripts": [{"class": "Fish", "fields": {"kind": "whale", "kindIndex": 256,
              "sprite": "clown_02", "clip": "swim", "look": {"frames": [{"sprite": "clown_00"}, {"sprite": "tail"}]}}}]},
          {"name": "Cannon", "scripts": [{"class": "Cannon", "fields": {"bullets": [{"prefab": "Fish/Clown"},
              {"prefab": "Fish/Shark"}]}}]}]})");
    // The order of the rules matters to the tests, because failures come out rule by rule. The
    // dotted field "look.frames.sprite" passes through an array, so it stands for the sprite of
    // each frame.
    WriteTextFile(folder / "Rules.json", R"({"rules": [
        {"name": "fish carry a collider", "kind": "requiredComponents", "prefabs": "Fish/", "components": ["BoxCollider", "Fish"]},
        {"name": "kind indices below 256", "kind": "integerRange", "class": "Fish", "field": "kindIndex", "min": 0, "max": 255},
        {"name": "fish kinds", "kind": "stringSet", "class": "Fish", "field": "kind", "values": ["clown", "shark"]},
        {"name": "a bullet per bet step", "kind": "arrayCoversRange", "class": "Cannon", "field": "bullets", "first": 1, "last": 3},
        {"name": "fish sprites", "kind": "spriteName", "class": "Fish", "field": "sprite", "atlas": "Fish"},
        {"name": "look sprites", "kind": "spriteName", "class": "Fish", "field": "look.frames.sprite", "atlas": "Fish"},
        {"name": "fish clips", "kind": "clipName", "class": "Fish", "field": "clip", "library": "FishClips"}]})");
}

// Covers each kind of rule once with exactly one breach. Since the whole list is compared, a
// message about "Good" or about the Clown prefab would fail the test as well.
TEST(ContentRulesTest, EveryValueAndPrefabThatBreaksAGameRuleIsNamedWithItsFileEntryAndRule)
{
    TemporaryFolder folder;
    WriteContent(folder);
    ProjectDescription project;
    std::string error;
    ASSERT_TRUE(ParseProjectDescription(R"({"levels": ["S.json"], "rules": "Rules.json"})", "Project.json",
                                        folder.Path(), project, error))
        << error;
    // The rules are read by hand here because CheckContentRules takes them as an argument; naming
    // them in the project only matters to the builder further down.
    std::string text;
    ASSERT_TRUE(ReadTextFile(folder / "Rules.json", text));
    std::vector<ContentRule> rules;
    ASSERT_TRUE(ParseContentRules(text, "Rules.json", rules, error)) << error;
    const std::vector<std::string> failures = CheckContentRules(project, rules);
    // A field's message gives the file and the path to the value, while a component's message
    // gives the prefab's name, as no single value is at fault.
    const std::vector<std::string> expected = {
        "Prefabs/Fish/Shark.json: Shark: rule \"fish carry a collider\": the prefab has no BoxCollider component",
        "S.json: gameObjects[1].scripts[0].fields.kindIndex: rule \"kind indices below 256\": expected a whole number "
        "from 0 to 255",
        "S.json: gameObjects[1].scripts[0].fields.kind: rule \"fish kinds\": \"whale\" is not one of clown, shark",
        "S.json: gameObjects[2].scripts[0].fields.bullets: rule \"a bullet per bet step\": expected one entry for each "
        "of 1 to 3 (3), found 2",
        "S.json: gameObjects[1].scripts[0].fields.sprite: rule \"fish sprites\": the atlas \"Fish\" has no sprite "
        "\"clown_02\"",
        "S.json: gameObjects[1].scripts[0].fields.look.frames[1].sprite: rule \"look sprites\": the atlas \"Fish\" has "
        "no sprite \"tail\"",
        "S.json: gameObjects[1].scripts[0].fields.clip: rule \"fish clips\": the clip library \"FishClips\" has no clip "
        "\"swim\"",
    };
    EXPECT_EQ(failures, expected);

    // The builder checks the rules the project names before it makes anything.
    DataBuilder builder;
    LogCapture log;
    // The result alone would prove little, since this project also lists no global managers. The
    // logged rule message shows which check stopped the build.
    EXPECT_FALSE(builder.CreateObjects(project));
    EXPECT_TRUE(log.AnyMessageContains("rule \"fish kinds\": \"whale\" is not one of clown, shark")) << log.Text();
}

// Each text must be turned down with a message that names the entry, and the caller's list must
// come through unchanged.
TEST(ContentRulesTest, RulesFilesThatCannotBeAppliedAreRefusedWithTheirEntry)
{
    const struct
    {
        const char* text;
        // Looked up as a part of the error, so a case may leave out the file name or stop before
        // the limits that the message goes on to list.
        const char* expected;
    } cases[] = {
        {"[]", "Rules.json: top level: expected {\"rules\": [...]}"},
        {R"({"rules": [{"kind": "stringSet"}]})", "rules[0]: a rule needs a \"name\" and a \"kind\""},
        {R"({"rules": [{"name": "a", "kind": "colour"}]})", "rules[0]: unknown kind \"colour\""},
        {R"({"rules": [{"name": "a", "kind": "stringSet", "class": "F", "field": "k"}]})",
         "rules[0]: a stringSet rule needs \"values\""},
        {R"({"rules": [{"name": "a", "kind": "stringSet", "class": "F", "field": "k", "values": [], "atlas": "x"}]})",
         "rules[0]: a stringSet rule takes no \"atlas\""},
        {R"({"rules": [{"name": "a", "kind": "integerRange", "class": "F", "field": "k", "min": 5, "max": 1}]})",
         "rules[0]: \"min\" and \"max\" must be whole numbers from -9007199254740992 to 9007199254740992, min <= max"},
        // Bounds past 2^53 could not be compared exactly with a field's value, nor written in a message.
        {R"({"rules": [{"name": "a", "kind": "integerRange", "class": "F", "field": "k", "min": -9223372036854775808,
            "max": 9223372036854775807}]})",
         "rules[0]: \"min\" and \"max\" must be whole numbers from"},
        {R"({"rules": [{"name": "a", "kind": "arrayCoversRange", "class": "F", "field": "k", "first": 0,
            "last": 18446744073709551615}]})",
         "rules[0]: \"first\" and \"last\" must be whole numbers from"},
        {R"({"rules": [{"name": "a", "kind": "integerRange", "class": "F", "field": "k", "min": 0, "max": 9007199254740993}]})",
         "rules[0]: \"min\" and \"max\" must be whole numbers from"},
        {R"({"rules": [{"name": "a", "kind": "integerRange", "class": "F", "field": "k", "min": 0.5, "max": 2}]})",
         "rules[0]: \"min\" and \"max\" must be whole numbers from"},
        // A refusal after a rule that was read: the caller's list is left as it was.
        {R"({"rules": [{"name": "a", "kind": "stringSet", "class": "F", "field": "k", "values": ["x"]},
            {"name": "b", "kind": "colour"}]})",
         "rules[1]: unknown kind \"colour\""},
        {R"({"rules": [{"name": "a", "kind": "requiredComponents", "prefabs": "", "components": ["X"]}]})",
         "rules[0]: \"prefabs\" must be a non-empty string"},
    };
    for (const auto& c : cases)
    {
        // A list that already holds one marked rule shows whether a refusal clears, replaces or
        // extends it. This counts most for the case whose first rule is valid and whose second is
        // not.
        std::vector<ContentRule> rules(1);
        rules[0].name = "read before";
        std::string error;
        EXPECT_FALSE(ParseContentRules(c.text, "Rules.json", rules, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.expected << "\n" << error;
        // Stops here when the size is wrong, because the next line reads element 0.
        ASSERT_EQ(rules.size(), 1u) << c.text;
        EXPECT_EQ(rules[0].name, "read before");
    }
}

// Both ends of the permitted range, 2^53 and its negative, must be accepted and printed digit for
// digit.
TEST(ContentRulesTest, BoundsOfTwoToTheFiftyThreeEitherSideAreKeptExactly)
{
    TemporaryFolder folder;
    WriteContent(folder);
    ProjectDescription project;
    std::string error;
    // No "rules" key this time: the project only supplies the scene and prefabs, and the rules
    // come from the text below.
    ASSERT_TRUE(ParseProjectDescription(R"({"levels": ["S.json"]})", "Project.json", folder.Path(), project, error))
        << error;
    std::vector<ContentRule> rules;
    // With a maximum of -1, the four kindIndex values 255, 256, 3 and 4 all break "wide", so each
    // script that has the field shows up in the result.
    ASSERT_TRUE(ParseContentRules(R"({"rules": [
        {"name": "wide", "kind": "integerRange", "class": "Fish", "field": "kindIndex", "min": -9007199254740992,
         "max": -1},
        {"name": "steps", "kind": "arrayCoversRange", "class": "Cannon", "field": "bullets", "first": -9007199254740992,
         "last": 9007199254740992}]})",
                                  "Rules.json", rules, error))
        << error;
    const std::vector<std::string> failures = CheckContentRules(project, rules);
    // Within one rule the scene's entries come before the prefabs, and a prefab's path starts at
    // scripts[0] because it has no gameObjects list. The count of steps is last - first + 1 = 2^54
    // + 1 = 18014398509481985, an odd number that a double cannot hold, so it has to be worked out
    // in integers.
    const std::vector<std::string> expected = {
        "S.json: gameObjects[0].scripts[0].fields.kindIndex: rule \"wide\": expected a whole number from "
        "-9007199254740992 to -1",
        "S.json: gameObjects[1].scripts[0].fields.kindIndex: rule \"wide\": expected a whole number from "
        "-9007199254740992 to -1",
        "Prefabs/Fish/Clown.json: scripts[0].fields.kindIndex: rule \"wide\": expected a whole number from "
        "-9007199254740992 to -1",
        "Prefabs/Fish/Shark.json: scripts[0].fields.kindIndex: rule \"wide\": expected a whole number from "
        "-9007199254740992 to -1",
        "S.json: gameObjects[2].scripts[0].fields.bullets: rule \"steps\": expected one entry for each of "
        "-9007199254740992 to 9007199254740992 (18014398509481985), found 2",
    };
    EXPECT_EQ(failures, expected);
}
} // namespace
