#pragma once

#include <cstdint>

// The 134 float curves a humanoid clip carries, in the fixed order of the clip muscle constant's
// humanoid curve index: root motion, body root, the four goals, 52 body and 40 finger muscles.
namespace kinetra::animation
{
constexpr std::uint32_t kHumanoidCurveCount = 134;
constexpr std::uint32_t kHumanoidCurveNameCapacity = 128;

// A curve position and the name identifier of its name.
struct HumanoidCurvePair
{
    std::int32_t m_Position;
    std::uint32_t m_ID;
};

// Builds the names and the pairs sorted by identifier. Runs on the main thread at start-up,
// before any animator evaluates; a second call writes the same table again.
void InitializeHumanoidCurveNames();

// The name at a position (0 to 133), or null outside the table.
const char* GetHumanoidCurveName(std::uint32_t position);
// The 134 pairs in ascending identifier order.
const HumanoidCurvePair* GetHumanoidCurvePairs();
// The position whose name has the identifier, by binary search over the pairs; -1 when none.
std::int32_t FindHumanoidCurvePosition(std::uint32_t id);
} // namespace kinetra::animation
