#pragma once

#include "Runtime/Loading/ModuleInterfaces.h"

// What networking reads and writes of an observed Animation: one (enabled, weight, time) record
// per state, in the component's state order.
class AnimationStateNetworkProvider : public IAnimationStateNetworkProvider
{
public:
    int GetStateCount(Vorta::Component& animation) override;
    void GetStates(Vorta::Component& animation, AnimationStateNetworkRecord* records, int count) override;
    bool SetStates(Vorta::Component& animation, const AnimationStateNetworkRecord* records, int count) override;

    // Registers one provider as the engine's; Uninstall frees it and clears the slot.
    static void Install();
    static void Uninstall();
};
