#pragma once

#include <cstdint>

// The human model's vocabulary that names curves: body muscles, goals, fingers and finger muscles.
namespace kinetra::human
{
constexpr std::uint32_t kBodyMuscleCount = 52;
constexpr std::uint32_t kGoalCount = 4;
constexpr std::uint32_t kFingerCount = 5;
constexpr std::uint32_t kFingerMuscleCount = 4;

// Muscle i drives one axis of one body bone, in muscle order ("Spine Front-Back" first).
const char* GetBodyMuscleName(std::uint32_t muscle);
// The bone name of goal 0 to 3: left foot, right foot, left hand, right hand.
const char* GetGoalBoneName(std::uint32_t goal);
// "Thumb", "Index", "Middle", "Ring", "Little".
const char* GetFingerName(std::uint32_t finger);
// "1 Stretched", "Spread", "2 Stretched", "3 Stretched".
const char* GetFingerMuscleName(std::uint32_t muscle);
} // namespace kinetra::human
