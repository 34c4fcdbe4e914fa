/*
 * Checks the text form of presets in three steps: writing inputs out, splitting one attribute into
 * its values, and reading a text back. The inputs are plain structs built by MakeInput, so no
 * material, system or device is needed. Preset wraps input lines into a whole text, and Read
 * passes a text to the reader and collects what its callback reports. The tests then compare both
 * the accepted result and the collected calls, because a text can be accepted without setting a
 * value.
 */
#include "Runtime/Procedural/ProceduralPreset.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Takes at most four scalars, the most a test here passes; components not given keep the default
// of SubstanceInput. The identifier is 0 unless stated, which matters where a preset line carries
// another uid.
SubstanceInput MakeInput(const char* name, int internalType, std::vector<float> scalars, uint32_t identifier = 0)
{
    SubstanceInput input;
    input.name = name;
    input.internalType = internalType;
    input.internalIdentifier = identifier;
    for (size_t i = 0; i < scalars.size() && i < 4; ++i)
        input.value.scalar[i] = scalars[i];
    return input;
}

// One callback of the reader as a value that can be compared. The floats must match exactly and in
// number, so a wrong component count fails too.
struct SetCall
{
    std::string name;
    std::vector<float> values;
    bool operator==(const SetCall& other) const { return name == other.name && values == other.values; }
};

// Reads `text` against `inputs`, recording each value the reader sets.
std::pair<bool, std::vector<SetCall>> Read(const std::string& text, const std::vector<SubstanceInput>& inputs)
{
    std::vector<SetCall> calls;
    bool accepted = ReadPresetText(text, inputs, [&](const std::string& name, const float* values, int count) {
        // Copies the values together with their count, so the record does not depend on the
        // reader's pointer after the call.
        calls.push_back({name, std::vector<float>(values, values + count)});
    });
    return {accepted, calls};
}

// Puts each input line between the opening and closing tags with one leading space and a line
// feed. A test can replace the first line to change or drop the version while the rest stays
// readable.
std::string Preset(const std::vector<std::string>& inputLines, const char* firstLine = "<sbspresets formatversion=\"1.0\" count=\"1\">")
{
    std::string text = std::string(firstLine) + "\n <sbspreset pkgurl=\"\" description=\"\" label=\"\">\n";
    for (const std::string& line : inputLines)
        text += " " + line + "\n";
    return text + " </sbspreset>\n</sbspresets>\n";
}
} // namespace

TEST(ProceduralPreset, WritesEachInputOnItsLineWithItsComponentCount)
{
    // The types differ in how many components are written: one for 0 and 4, two for 8, three for
    // 9, four for 3 and 10, and none for 5 and 7. Scalars beyond that count are left out, such as
    // the 5.0 of $outputsize.
    const std::vector<SubstanceInput> inputs = {
        MakeInput("Roughness", 0, {0.25F}, 17),
        MakeInput("Tint", 3, {1.0F, 0.5F, 0.0F, 1.0F / 3.0F}, 3000000000U),
        MakeInput("$outputsize", 8, {9.9F, -2.7F, 5.0F}),
        MakeInput("Steps", 4, {-3.9F}),
        MakeInput("Offset", 9, {1.0F, 2.0F, 3.0F, 4.0F}),
        MakeInput("Mask", 5, {1.0F}),
        MakeInput("Odd", 7, {1.0F}),
        MakeInput("Huge", 10, {1e20F, -1e20F, 0.0F, 7.5F}),
    };
    // Float types are written with six decimals, so 1/3 becomes 0.333333. Integer types drop the
    // fraction towards zero (9.9 to 9, -2.7 to -2) and are held to the 32-bit range (1e20 to
    // 2147483647). The uid is printed as signed: 3000000000 - 4294967296 = -1294967296.
    EXPECT_EQ(WritePresetText(inputs),
              "<sbspresets formatversion=\"1.0\" count=\"1\">\n"
              " <sbspreset pkgurl=\"\" description=\"\" label=\"\">\n"
              " <presetinput identifier=\"Roughness\" uid=\"17\" type=\"0\" value=\"0.250000\"/>\n"
              " <presetinput identifier=\"Tint\" uid=\"-1294967296\" type=\"3\" value=\"1.000000,0.500000,0.000000,0.333333\"/>\n"
              " <presetinput identifier=\"$outputsize\" uid=\"0\" type=\"8\" value=\"9,-2\"/>\n"
              " <presetinput identifier=\"Steps\" uid=\"0\" type=\"4\" value=\"-3\"/>\n"
              " <presetinput identifier=\"Offset\" uid=\"0\" type=\"9\" value=\"1,2,3\"/>\n"
              " <presetinput identifier=\"Mask\" uid=\"0\" type=\"5\" value=\"\"/>\n"
              " <presetinput identifier=\"Odd\" uid=\"0\" type=\"7\" value=\"\"/>\n"
              " <presetinput identifier=\"Huge\" uid=\"0\" type=\"10\" value=\"2147483647,-2147483648,0,7\"/>\n"
              " </sbspreset>\n"
              "</sbspresets>\n");
}

TEST(ProceduralPreset, AttributeValuesSplitAtCommasUpToTheClosingQuote)
{
    struct Case
    {
        const char* line;
        const char* name;
        std::vector<std::string> values;
    };
    // An empty piece between commas is kept, but one after the last comma is not: "1,,2" gives
    // three values and "1,2," two. A missing closing quote ends the value at the end of the line.
    // The name must be followed directly by an equals sign and a double quote, so a space before
    // the sign or single quotes find nothing.
    const Case cases[] = {
        {"<presetinput value=\"1,2\"/>", "value", {"1", "2"}},
        {"<presetinput value=\"1,,2\"/>", "value", {"1", "", "2"}},
        {"<presetinput value=\"1,2,\"/>", "value", {"1", "2"}},
        {"<presetinput value=\"\"/>", "value", {}},
        {"<presetinput value=\"3", "value", {"3"}},
        {"<presetinput value=\"", "value", {}},
        {"<presetinput value=\"a b\" type=\"4\"/>", "type", {"4"}},
        {"<presetinput value =\"1\"/>", "value", {}},
        {"<presetinput value='1'/>", "value", {}},
        {"<presetinput uid=\"1\"/>", "value", {}},
        // The first occurrence of the name counts, even inside another attribute's text.
        {"<presetinput identifier=\"Gravalue\" value=\"1\"/>", "value", {}},
    };
    for (const Case& c : cases)
    {
        // Starts with an old entry, so the cases that expect no values also prove that the vector
        // is emptied.
        std::vector<std::string> values = {"left over"};
        EXPECT_EQ(ParsePresetAttribute(values, c.name, c.line), c.values.size()) << c.line;
        EXPECT_EQ(values, c.values) << c.line;
    }
}

TEST(ProceduralPreset, AMaterialsOwnPresetSetsEveryInputAPresetMayCarry)
{
    // Inputs that must not come back stand between ones that must: $outputsize and $normalformat
    // are left out by name, while $randomseed, also a $ name, is set. Mask has a type without
    // components.
    const std::vector<SubstanceInput> inputs = {
        MakeInput("Roughness", 0, {0.1234567F}),
        MakeInput("Tint", 2, {1.0F, 0.5F, 0.25F}),
        MakeInput("$outputsize", 8, {9.0F, 9.0F}),
        MakeInput("$normalformat", 4, {1.0F}),
        MakeInput("$randomseed", 4, {42.0F}),
        MakeInput("Mask", 5, {}),
        MakeInput("Tiles", 9, {2.0F, 3.0F, 4.0F}),
    };
    auto [accepted, calls] = Read(WritePresetText(inputs), inputs);
    EXPECT_TRUE(accepted);
    // Roughness returns as 0.123457 because the text holds only six decimals. The calls are
    // expected in the order of the inputs.
    const std::vector<SetCall> expected = {
        {"Roughness", {0.123457F}},
        {"Tint", {1.0F, 0.5F, 0.25F}},
        {"$randomseed", {42.0F}},
        {"Tiles", {2.0F, 3.0F, 4.0F}},
    };
    EXPECT_EQ(calls, expected);
}

TEST(ProceduralPreset, LinesThatDoNotFitTheirInputAreSkipped)
{
    // In Stripetype and Bluevalue the input's own name contains an attribute name. The search for
    // "type" or "value" stops inside the identifier, finds no equals sign after it, and the line
    // yields nothing.
    const std::vector<SubstanceInput> inputs = {
        MakeInput("Tint", 2, {}),
        MakeInput("Count", 4, {}),
        MakeInput("Mask", 5, {}),
        MakeInput("Stripetype", 0, {}),
        MakeInput("Bluevalue", 0, {}),
        MakeInput("Odd", 6, {}),
    };
    // A line needs one known identifier, the input's own type and exactly that type's number of
    // values: Tint of type 2 takes three, so two or four are refused. "Tint,Count" splits into two
    // names and fits neither.
    auto [accepted, calls] = Read(Preset({
                                      "<presetinput identifier=\"Unknown\" uid=\"1\" type=\"0\" value=\"1\"/>",
                                      "<presetinput identifier=\"Tint\" uid=\"1\" type=\"0\" value=\"1\"/>",
                                      "<presetinput identifier=\"Tint\" uid=\"1\" type=\"2\" value=\"1,2\"/>",
                                      "<presetinput identifier=\"Tint\" uid=\"1\" type=\"2\" value=\"1,2,3,4\"/>",
                                      "<presetinput identifier=\"Tint,Count\" uid=\"1\" type=\"4\" value=\"1\"/>",
                                      "<presetinput uid=\"1\" type=\"4\" value=\"1\"/>",
                                      "<presetinput identifier=\"Count\" uid=\"1\" value=\"1\"/>",
                                      "<presetinput identifier=\"Mask\" uid=\"1\" type=\"5\" value=\"1\"/>",
                                      "<presetinput identifier=\"Stripetype\" uid=\"1\" type=\"0\" value=\"1\"/>",
                                      "<presetinput identifier=\"Bluevalue\" uid=\"1\" type=\"0\" value=\"1\"/>",
                                      "<presetinput identifier=\"Odd\" uid=\"1\" type=\"6\" value=\"\"/>",
                                      "<notaninput identifier=\"Count\" uid=\"1\" type=\"4\" value=\"5\"/>",
                                      // Usable: an empty middle value reads as 0, a number's tail is ignored.
                                      "<presetinput identifier=\"Tint\" uid=\"1\" type=\"2\" value=\"1,,2.5x\"/>",
                                      "<presetinput identifier=\"Count\" uid=\"99\" type=\"4\" value=\"7.9\"/>",
                                  }),
                                  inputs);
    // Skipped lines do not make the text as a whole fail.
    EXPECT_TRUE(accepted);
    // Inputs are matched by name, not by uid: Count has identifier 0 here and its line says 99.
    // The 7.9 arrives with its fraction although type 4 is written as an integer.
    const std::vector<SetCall> expected = {{"Tint", {1.0F, 0.0F, 2.5F}}, {"Count", {7.9F}}};
    EXPECT_EQ(calls, expected);
}

TEST(ProceduralPreset, TheFirstLineDecidesWhetherTheTextIsAPreset)
{
    const std::vector<SubstanceInput> inputs = {MakeInput("Count", 4, {})};
    // Valid for Count, so the number of calls in each case shows how many input lines were read.
    const std::string line = "<presetinput identifier=\"Count\" uid=\"1\" type=\"4\" value=\"5\"/>";
    struct Case
    {
        std::string text;
        bool accepted;
        size_t calls;
    };
    // Acceptance and the number of calls are stated separately, because an accepted text may still
    // set nothing.
    const Case cases[] = {
        {Preset({line}), true, 1},
        {Preset({line}, "<sbspresets formatversion=\"2.0\" count=\"1\">"), false, 0},
        {Preset({line}, "<sbspresets count=\"1\">"), false, 0},
        {"", false, 0},
        // The version marker on a later line does not count.
        {"<sbspresets>\n<x formatversion=\"1.0\">\n " + line + "\n", false, 0},
        // An input line on the first line is not read.
        {"<sbspresets formatversion=\"1.0\"> " + line + "\n", true, 0},
        // Without "/sbspreset" every line to the end is read, the last one without a line feed too.
        {"<sbspresets formatversion=\"1.0\">\n " + line + "\n " + line, true, 2},
        // Lines after the end of the preset are not read.
        {"<sbspresets formatversion=\"1.0\">\n </sbspreset>\n " + line + "\n", true, 0},
        // Carriage returns stay at the ends of the lines and change nothing.
        {"<sbspresets formatversion=\"1.0\" count=\"1\">\r\n " + line + "\r\n </sbspreset>\r\n</sbspresets>\r\n", true, 1},
    };
    for (const Case& c : cases)
    {
        auto [accepted, calls] = Read(c.text, inputs);
        EXPECT_EQ(accepted, c.accepted) << c.text;
        EXPECT_EQ(calls.size(), c.calls) << c.text;
    }
}
