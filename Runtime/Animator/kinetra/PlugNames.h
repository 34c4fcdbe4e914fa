#pragma once

#include <cstdint>

namespace kinetra
{
// One well-known value name with its name identifier (the CRC-32 of its bytes).
struct PlugName
{
    std::uint32_t m_ID;
    const char* m_Name;
};

constexpr std::uint32_t kPlugNameCount = 103;
// The entry of "GravityWeight", the one the animation set looks up.
constexpr std::uint32_t kPlugGravityWeight = 43;

// The first of the 103 entries, built on the first call under the one-time initialisation of
// function statics and kept, unchanged and at one address, until the process ends.
const PlugName* GetPlugNameTable();

// The identifier of entry `index` (0 to 102; not checked).
std::uint32_t GetPlugId(std::uint32_t index);
} // namespace kinetra
