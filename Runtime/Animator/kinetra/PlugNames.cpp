/*
 * Pairs a fixed list of value names with their CRC-32 identifiers and hands the pairs out by
 * position. The first request through either accessor hashes the whole list into one table, and
 * later requests only read it. Position ties the parts together: entry i of the table comes from
 * string i of the list.
 */
#include "Runtime/Animator/kinetra/PlugNames.h"

#include "Runtime/Core/CRC32.h"

namespace kinetra
{
namespace
{
// The order matters: counting from zero, "GravityWeight" stands at 43, the value of
// kPlugGravityWeight, so inserting or removing a name before it shifts that index. One string too
// many fails to compile, but one too few leaves a null pointer for the constructor to hash.
constexpr const char* kPlugNames[kPlugNameCount] = {
    "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W",
    "Result", "Min", "Max", "Value", "MinMin", "MinMax", "MaxMin", "MaxMax", "In", "Out",
    "RangeA", "RangeB", "RangeC", "RangeD", "RangeE",
    "WeightA", "WeightB", "WeightC", "WeightD", "WeightE",
    "OutA", "OutB", "OutC", "OutD", "OutE",
    "Num", "Den", "Rem",
    "DampTime", "DeltaTime", "PreviousValue", "GravityWeight",
    "SrcRefX", "DstRefX", "SrcPivotX", "DstPivotX", "RefWeight", "PivotWeight",
    "XI", "XO",
    "Condition", "StateTime", "StateSpeed", "StateExitTime", "DoTransition", "NextStateStartTime",
    "TransitionDuration", "TransitionOffset", "TransitionStartTime", "StateMachineWeight", "TransitionTime",
    "BlendWeight", "StateWeight",
    "StabilizeFeet", "RootX",
    "LeftFoot.WeightT", "LeftFoot.WeightR", "RightFoot.WeightT", "RightFoot.WeightR",
    "ComputeSource", "LookAt", "LeftFootX", "RightFootX",
    "LeftFootSpeedT", "LeftFootSpeedQ", "RightFootSpeedT", "RightFootSpeedQ",
    "LeftFootStableT", "LeftFootStableQ", "RightFootStableT", "RightFootStableQ",
    "RootSpeedT", "RootSpeedQ", "RootStableT", "RootStableQ",
    "LeftFootProjX", "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX",
    "PositionX", "PositionY", "PositionZ",
    "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW",
    "ScaleX", "ScaleY", "ScaleZ",
    "DynamicCurve",
};

struct PlugNameTable
{
    PlugName m_Entries[kPlugNameCount];

    PlugNameTable()
    {
        for (PlugName& entry : m_Entries)
            entry = {0, nullptr};
        for (std::uint32_t i = 0; i < kPlugNameCount; ++i)
            m_Entries[i] = {ComputeCRC32(kPlugNames[i]), kPlugNames[i]};
    }
};
} // namespace

const PlugName* GetPlugNameTable()
{
    static const PlugNameTable s_Table;
    return s_Table.m_Entries;
}

std::uint32_t GetPlugId(std::uint32_t index)
{
    return GetPlugNameTable()[index].m_ID;
}
} // namespace kinetra
