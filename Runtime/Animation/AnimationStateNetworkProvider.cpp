/*
 * Copies the enabled flag, weight and time of an Animation's states to and from flat records,
 * matched purely by position in the component's state list. Both ends must therefore hold their
 * states in the same order. A reader sizes its array with GetStateCount and fills it with
 * GetStates; SetStates checks a batch as a whole and then applies it.
 */
#include "Runtime/Animation/AnimationStateNetworkProvider.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Core/LogAssert.h"

#include <cmath>

namespace
{
Animation* AsAnimation(Vorta::Component& component)
{
    // Gives null for a component that is no Animation, which the callers turn into 0, no output or
    // false.
    return ObjectCast<Animation>(&component);
}
} // namespace

int AnimationStateNetworkProvider::GetStateCount(Vorta::Component& component)
{
    Animation* animation = AsAnimation(component);
    return animation != nullptr ? static_cast<int>(animation->GetStates().size()) : 0;
}

void AnimationStateNetworkProvider::GetStates(Vorta::Component& component, AnimationStateNetworkRecord* records,
                                              int count)
{
    Animation* animation = AsAnimation(component);
    if (animation == nullptr)
        return;
    const Animation::States& states = animation->GetStates();
    // Bounded by both sizes: with a count of 5 and 3 states, records 3 and 4 stay as the caller
    // left them.
    for (int i = 0; i < count && i < static_cast<int>(states.size()); ++i)
    {
        records[i].enabled = states[static_cast<size_t>(i)]->GetEnabled();
        records[i].weight = states[static_cast<size_t>(i)]->GetWeight();
        records[i].time = static_cast<float>(states[static_cast<size_t>(i)]->GetTime());
    }
}

bool AnimationStateNetworkProvider::SetStates(Vorta::Component& component, const AnimationStateNetworkRecord* records,
                                              int count)
{
    Animation* animation = AsAnimation(component);
    if (animation == nullptr)
        return false;
    const Animation::States& states = animation->GetStates();
    // The records come from a peer: nothing is applied unless all of them fit the states.
    VORTA_FAIL_COND_V(count < 0 || count > static_cast<int>(states.size()), false,
                      "Animation states from the network: %d records for %zu states of '%s'", count, states.size(),
                      animation->GetName());
    for (int i = 0; i < count; ++i)
        VORTA_FAIL_COND_V(!std::isfinite(records[i].weight) || !std::isfinite(records[i].time), false,
                          "Animation states from the network: record %d of '%s' holds a weight or time that is no "
                          "finite number",
                          i, animation->GetName());
    for (int i = 0; i < count; ++i)
    {
        // A batch may be shorter than the state list; states past count keep their values.
        AnimationState& state = *states[static_cast<size_t>(i)];
        state.SetEnabled(records[i].enabled);
        state.SetWeight(records[i].weight);
        state.SetTime(records[i].time);
    }
    return true;
}

void AnimationStateNetworkProvider::Install()
{
    // A second call keeps the provider already registered, so none is leaked or replaced.
    if (GetIAnimationStateNetworkProvider() == nullptr)
        SetIAnimationStateNetworkProvider(new AnimationStateNetworkProvider());
}

void AnimationStateNetworkProvider::Uninstall()
{
    delete GetIAnimationStateNetworkProvider();
    SetIAnimationStateNetworkProvider(nullptr);
}
