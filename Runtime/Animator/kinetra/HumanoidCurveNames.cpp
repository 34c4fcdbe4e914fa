/*
 * Builds the humanoid curve names in a fixed order and lets callers go from position to name and
 * from name identifier back to position. Initialization writes the names first, then hashes each
 * with CRC32 and sorts the pairs by hash for the binary search. The lookups read these static
 * tables without a lock or a readiness check, so initialization must have finished first.
 */
#include "Runtime/Animator/kinetra/HumanoidCurveNames.h"

#include "Runtime/Animator/kinetra/HumanNames.h"
#include "Runtime/Core/CRC32.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace kinetra::animation
{
namespace
{
char s_Names[kHumanoidCurveCount][kHumanoidCurveNameCapacity];
HumanoidCurvePair s_Pairs[kHumanoidCurveCount];

constexpr const char* kRootCurveNames[14] = {
    "MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w",
    "RootT.x",   "RootT.y",   "RootT.z",   "RootQ.x",   "RootQ.y",   "RootQ.z",   "RootQ.w",
};
constexpr const char* kComponents[4] = {".x", ".y", ".z", ".w"};

// Appends as far as the buffer holds; its last byte stays zero.
void Append(char* buffer, const char* piece)
{
    // One byte is held back for the terminator: with 120 characters used, 7 fit, and a longer
    // piece is cut there.
    const std::size_t used = strlen(buffer);
    const std::size_t room = kHumanoidCurveNameCapacity - 1 - used;
    const std::size_t length = std::min(strlen(piece), room);
    memcpy(buffer + used, piece, length);
    buffer[used + length] = '\0';
}

void Compose(std::uint32_t position, std::initializer_list<const char*> pieces)
{
    char* buffer = s_Names[position];
    // Emptying the buffer first lets a repeated initialization rebuild the name instead of
    // appending to the old one.
    buffer[0] = '\0';
    for (const char* piece : pieces)
        Append(buffer, piece);
}
} // namespace

void InitializeHumanoidCurveNames()
{
    // The order of these loops defines the positions: 0 to 13 root curves, 14 to 41 goals (seven
    // each), 42 to 93 body muscles, 94 to 133 fingers. Reordering them would change what each
    // position means.
    std::uint32_t position = 0;
    for (const char* name : kRootCurveNames)
        Compose(position++, {name});
    for (std::uint32_t goal = 0; goal < human::kGoalCount; ++goal)
    {
        const char* bone = human::GetGoalBoneName(goal);
        for (std::uint32_t c = 0; c < 3; ++c)
            Compose(position++, {bone, "T", kComponents[c]});
        for (std::uint32_t c = 0; c < 4; ++c)
            Compose(position++, {bone, "Q", kComponents[c]});
    }
    for (std::uint32_t muscle = 0; muscle < human::kBodyMuscleCount; ++muscle)
        Compose(position++, {human::GetBodyMuscleName(muscle)});
    for (const char* hand : {"LeftHand.", "RightHand."})
        for (std::uint32_t finger = 0; finger < human::kFingerCount; ++finger)
            for (std::uint32_t muscle = 0; muscle < human::kFingerMuscleCount; ++muscle)
                Compose(position++, {hand, human::GetFingerName(finger), ".", human::GetFingerMuscleName(muscle)});

    for (std::uint32_t p = 0; p < kHumanoidCurveCount; ++p)
        s_Pairs[p] = {static_cast<std::int32_t>(p), ComputeCRC32(s_Names[p])};
    std::sort(std::begin(s_Pairs), std::end(s_Pairs),
              [](const HumanoidCurvePair& a, const HumanoidCurvePair& b) { return a.m_ID < b.m_ID; });
}

const char* GetHumanoidCurveName(std::uint32_t position)
{
    // The position is unsigned, so a negative value converted by a caller becomes large and gives
    // null.
    return position < kHumanoidCurveCount ? s_Names[position] : nullptr;
}

const HumanoidCurvePair* GetHumanoidCurvePairs()
{
    return s_Pairs;
}

std::int32_t FindHumanoidCurvePosition(std::uint32_t id)
{
    const HumanoidCurvePair* end = s_Pairs + kHumanoidCurveCount;
    const HumanoidCurvePair* found =
        std::lower_bound(static_cast<const HumanoidCurvePair*>(s_Pairs), end, id, [](const HumanoidCurvePair& pair, std::uint32_t value) { return pair.m_ID < value; });
    // An identifier above all stored ones yields `end`, so that test must come before the pair is
    // read.
    return found != end && found->m_ID == id ? found->m_Position : -1;
}
} // namespace kinetra::animation
