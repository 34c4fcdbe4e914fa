#pragma once

#include "Runtime/Animator/kinetra/StateMachine.h"

#include <cstdint>
#include <vector>

// Transitions described as plain values and built as constants in a test allocator.
namespace transition_fixture
{
struct ConditionDescription
{
    std::uint32_t mode;
    std::uint32_t parameter; // numbered from the test's parameter base; past its parameters: one it lacks
    float threshold, exitTime;
};

struct TransitionDescription
{
    std::uint32_t destination;
    float duration, offset;
    bool atomic;
    std::vector<ConditionDescription> conditions;
};

// The constant and its conditions come from `allocator`; parameter p is identified as
// `parameterBase` + p.
inline kinetra::statemachine::TransitionConstant* BuildTransition(const TransitionDescription& d,
                                                                  std::uint32_t parameterBase,
                                                                  kinetra::memory::Allocator& allocator)
{
    using namespace kinetra::statemachine;
    auto* t = kinetra::memory::Construct<TransitionConstant>(allocator, 16);
    t->m_DestinationState = d.destination;
    t->m_TransitionDuration = d.duration;
    t->m_TransitionOffset = d.offset;
    t->m_Atomic = d.atomic;
    if (d.conditions.empty())
        return t;
    const std::uint32_t n = std::uint32_t(d.conditions.size());
    auto* list = kinetra::memory::ConstructArray<kinetra::OffsetPtr<ConditionConstant>>(allocator, n, 16);
    for (std::uint32_t c = 0; c < n; ++c)
    {
        auto* condition = kinetra::memory::Construct<ConditionConstant>(allocator, 16);
        *condition = {d.conditions[c].mode, parameterBase + d.conditions[c].parameter, d.conditions[c].threshold,
                      d.conditions[c].exitTime};
        list[c].Set(condition);
    }
    t->m_ConditionConstantArray.m_Size = n;
    t->m_ConditionConstantArray.m_Data.Set(list);
    return t;
}
} // namespace transition_fixture
