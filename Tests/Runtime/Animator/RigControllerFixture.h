#pragma once

#include "Runtime/Animator/AnimationSetBindings.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Tests/Runtime/Animator/ControllerAssetFixture.h"

#include <memory>
#include <string>
#include <vector>

// The controller rig's constant and animation set as a controller: parameters 1000 float, 1001
// int, 1002 bool, 1003 and 1004 triggers (1000 and 1001 driven by a curve); two states (names
// 3000 and 3001, paths 2000 and 2001) without clips, state 0 going to 1 in 0.25 when 1003 is set;
// layer 0 owns the machine, layer 1 is synchronized with it and layer 2 has none.
class RigController : public RuntimeAnimatorController
{
public:
    RigController(MemLabelId label, int mode) : RuntimeAnimatorController(label, mode)
    {
        controller_rig::MachineDescription machine;
        machine.states.resize(2);
        machine.states[0].transitions.push_back({1, 0.25f, 0.0f, false, {{kinetra::statemachine::kConditionIf, 3, 0, 0}}});
        std::vector<controller_rig::LayerDescription> layers(3);
        layers[1].motionSet = 1;
        m_Rig = std::make_unique<controller_rig::ControllerRig>(std::vector<controller_rig::MachineDescription>{machine}, layers,
                                                controller_asset_fixture::RigDefaults());
        m_Rig->layers[2]->m_StateMachineIndex = kinetra::controller::kNoStateMachine;
        m_Bindings.m_AnimationSet = m_Rig->set;
    }
    const kinetra::controller::ControllerConstant* GetControllerConstant() const override { return m_Rig->constant; }
    const AnimationSetBindings* GetAnimationSetBindings() const override { return &m_Bindings; }
    // Stand-ins named by instance ID only: the clip list as the clip-state queries index it.
    std::vector<PPtr<AnimationClip>> GetAnimationClips() const override { return m_Clips; }
    std::vector<PPtr<AnimationClip>> m_Clips;
    std::string StringFromID(std::uint32_t id) const override { return id == 0 ? "Base" : "Other"; }
    std::vector<PPtr<AnimationClip>> GetClipsToRegister() const override { return {}; }

private:
    std::unique_ptr<controller_rig::ControllerRig> m_Rig;
    AnimationSetBindings m_Bindings;

protected:
    ~RigController() override = default;
};

