#pragma once

#include "Tests/Support/BuildPaths.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Reads the case files the animator runtime's Python references write: lines of words, floats as
// 8 hex digits of their bit pattern, groups separated by '|'.
namespace animator_reference
{
inline std::vector<std::string> ReadLines(const char* model)
{
    std::ifstream file(std::string(TestDataFolder()) + "/AnimatorReference/" + model + ".txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

inline float HexFloat(const std::string& word)
{
    const std::uint32_t bits = static_cast<std::uint32_t>(std::stoul(word, nullptr, 16));
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// A line split at '|' into groups of words.
inline std::vector<std::vector<std::string>> Groups(const std::string& line)
{
    std::vector<std::vector<std::string>> groups(1);
    std::istringstream words(line);
    for (std::string word; words >> word;)
    {
        if (word == "|")
            groups.emplace_back();
        else
            groups.back().push_back(word);
    }
    return groups;
}

inline std::vector<float> Floats(const std::vector<std::string>& words, std::size_t first = 0)
{
    std::vector<float> values;
    for (std::size_t i = first; i < words.size(); ++i)
        values.push_back(HexFloat(words[i]));
    return values;
}

// Within `relative` of the expected value's magnitude (at least 1).
inline bool Near(float actual, float expected, float relative)
{
    const float scale = std::max(1.0f, std::fabs(expected));
    return std::fabs(actual - expected) <= relative * scale;
}
} // namespace animator_reference
