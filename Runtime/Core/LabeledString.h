#pragma once

#include "Runtime/Core/LabelAllocator.h"

#include <string>
#include <string_view>

// The engine's text string, stored under a fixed memory label (String unless a user names one).
// Copies own their buffer: the type is safe to copy across threads.
template <MemLabelId Label>
using BasicLabeledString = std::basic_string<char, std::char_traits<char>, LabelAllocator<char, Label>>;

using LabeledString = BasicLabeledString<kMemString>;
using TempString = BasicLabeledString<kMemTempAlloc>;

constexpr size_t kLabeledStringMaxLength = 1073741820;
