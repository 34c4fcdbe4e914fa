#pragma once

#include "Runtime/Procedural/SubstanceInput.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Preset text: a fixed line layout listing a material's input values. The writer produces it;
// the reader is a line scanner that accepts exactly what that layout allows, not an XML parser.

// The preset of `inputs`, in their order.
std::string WritePresetText(const std::vector<SubstanceInput>& inputs);

// Finds the first occurrence of `name` anywhere in `line` and splits the quoted text after its
// `="` at commas into `values` (an empty last value is dropped). Returns the number of values;
// 0 when the name is missing or not followed by `="`.
size_t ParsePresetAttribute(std::vector<std::string>& values, std::string_view name, std::string_view line);

// Called for each usable input line of a preset with the input's name and its values.
using PresetValueSetter = std::function<void(const std::string& name, const float* values, int count)>;

// Reads a preset against `inputs`: false, calling nothing, when the first line lacks the format
// version 1.0; otherwise calls `setValue` for each input line that names an input of `inputs`
// with its own kit type and the right number of values, and returns true. Image inputs,
// "$normalformat" and "$outputsize" are never set; unusable lines are skipped.
bool ReadPresetText(std::string_view text, const std::vector<SubstanceInput>& inputs, const PresetValueSetter& setValue);
