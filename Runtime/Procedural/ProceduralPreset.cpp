/*
 * Turns a list of inputs into preset text and reads such text back. Reading is a search within
 * lines, not XML parsing, so each input must stand on one line of its own. ReadPresetText finds
 * the lines, ApplyInputLine checks them against the given inputs, and the values go out through
 * the caller's setValue. Input lines that do not fit are skipped; only the first line can make
 * reading fail.
 */
#include "Runtime/Procedural/ProceduralPreset.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
// Looked for as an exact substring of the first line. WritePresetText spells the same attribute
// out in its own literal, so the two must change together.
const char kFormatVersion[] = "formatversion=\"1.0\"";

void AppendScalar(std::string& text, float value, bool integer)
{
    char buffer[64];
    int length = integer ? std::snprintf(buffer, sizeof(buffer), "%d", SubstanceScalarToInteger(value))
                         : std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
    if (length >= 0 && static_cast<size_t>(length) < sizeof(buffer))
    {
        text.append(buffer, static_cast<size_t>(length));
        return;
    }
    // "%f" of a very large float is longer than the buffer.
    std::string wide(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(wide.data(), wide.size(), "%f", static_cast<double>(value));
    wide.resize(static_cast<size_t>(length));
    text += wide;
}

// atoi and atof, without atoi's undefined result for numbers outside int's range and with
// doubles beyond float's range taken as infinities.
int ParseInteger(const std::string& text)
{
    // Text without a leading number gives 0, and 3.7 gives 3. Where long is no wider than int,
    // strtol itself stops at the same limits.
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

float ParseFloat(const std::string& text)
{
    // 1e39 fits a double but not a float, so the limits are tested before the conversion. NaN
    // fails both tests and passes through.
    double value = std::strtod(text.c_str(), nullptr);
    if (value > FLT_MAX)
        return HUGE_VALF;
    if (value < -FLT_MAX)
        return -HUGE_VALF;
    return static_cast<float>(value);
}

bool Contains(std::string_view line, std::string_view word)
{
    return line.find(word) != std::string_view::npos;
}

// The line starting at `position` (without its line feed); moves `position` past it.
std::string_view ReadLine(std::string_view text, size_t& position)
{
    size_t end = text.find('\n', position);
    if (end == std::string_view::npos)
        end = text.size();
    std::string_view line = text.substr(position, end - position);
    position = end < text.size() ? end + 1 : end;
    return line;
}

const SubstanceInput* FindInput(const std::vector<SubstanceInput>& inputs, const std::string& name)
{
    for (const SubstanceInput& input : inputs)
    {
        if (input.name == name)
            return &input;
    }
    return nullptr;
}

void ApplyInputLine(std::string_view line, const std::vector<SubstanceInput>& inputs, const PresetValueSetter& setValue)
{
    std::vector<std::string> values;
    if (ParsePresetAttribute(values, "identifier", line) != 1)
        return;
    const std::string name = values[0];
    const SubstanceInput* input = FindInput(inputs, name);
    if (input == nullptr || name == "$normalformat" || name == "$outputsize")
        return;

    if (ParsePresetAttribute(values, "type", line) != 1)
        return;
    const int type = ParseInteger(values[0]);
    // The type in the text must match the input's own. Image inputs are skipped because their
    // value is a texture, which scalars cannot carry.
    if (type != input->internalType || type == SubstanceInput::kInternalImage)
        return;

    const int count = GetSubstanceComponentCount(type);
    // A three-component input given only 0.1,0.2 is left alone rather than partly set.
    if (count == 0 || ParsePresetAttribute(values, "value", line) != static_cast<size_t>(count))
        return;
    float scalars[4] = {0.0F, 0.0F, 0.0F, 0.0F};
    for (int i = 0; i < count; ++i)
        scalars[i] = ParseFloat(values[static_cast<size_t>(i)]);
    setValue(name, scalars, count);
}
} // namespace

std::string WritePresetText(const std::vector<SubstanceInput>& inputs)
{
    std::string text = "<sbspresets formatversion=\"1.0\" count=\"1\">\n";
    text += " <sbspreset pkgurl=\"\" description=\"\" label=\"\">\n";
    for (const SubstanceInput& input : inputs)
    {
        text += " <presetinput identifier=\"";
        text += input.name;
        text += "\" uid=\"";
        // The uid is only written; reading matches inputs by identifier.
        text += std::to_string(static_cast<int>(input.internalIdentifier));
        text += "\" type=\"";
        text += std::to_string(input.internalType);
        text += "\" value=\"";
        const int count = GetSubstanceComponentCount(input.internalType);
        const bool integer = IsSubstanceIntegerType(input.internalType);
        for (int i = 0; i < count; ++i)
        {
            if (i > 0)
                text += ',';
            AppendScalar(text, input.value.scalar[i], integer);
        }
        text += "\"/>\n";
    }
    text += " </sbspreset>\n";
    text += "</sbspresets>\n";
    return text;
}

// Splits an attribute's quoted value at its commas and returns the number of pieces: value="0.5,1"
// gives 0.5 and 1, so 2. Only the first occurrence of the name is tried, and 0 means absent,
// malformed or empty.
size_t ParsePresetAttribute(std::vector<std::string>& values, std::string_view name, std::string_view line)
{
    values.clear();
    size_t found = line.find(name);
    if (found == std::string_view::npos)
        return 0;
    std::string_view rest = line.substr(found + name.size());
    if (rest.size() <= 2 || rest[0] != '=' || rest[1] != '"')
        return 0;

    std::string current;
    for (size_t i = 2; i < rest.size() && rest[i] != '"'; ++i)
    {
        if (rest[i] == ',')
        {
            values.push_back(std::move(current));
            // A moved-from string has unspecified contents, so it must be cleared before reuse.
            current.clear();
        }
        else
        {
            current += rest[i];
        }
    }
    // An empty last piece is dropped: "1," gives one value, while ",1" gives an empty one and then
    // 1.
    if (!current.empty())
        values.push_back(std::move(current));
    return values.size();
}

bool ReadPresetText(std::string_view text, const std::vector<SubstanceInput>& inputs, const PresetValueSetter& setValue)
{
    size_t position = 0;
    std::string_view line = ReadLine(text, position);
    if (!Contains(line, kFormatVersion))
        return false;
    // Stops at the first closing sbspreset tag, so later presets in the text are not read.
    while (position < text.size() && !Contains(line, "/sbspreset"))
    {
        line = ReadLine(text, position);
        if (Contains(line, "presetinput"))
            ApplyInputLine(line, inputs, setValue);
    }
    // True means the header was accepted, even if no input line applied.
    return true;
}
