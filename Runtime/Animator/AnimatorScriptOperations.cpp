// The Animator's operations as scripts call them: parameters, layers, state queries and changes,
// target matching, goals, look-at, body and root placement. Main thread only.
#include "Runtime/Animator/Animator.h"

#include "Runtime/Animator/AnimationSetBindings.h"
#include "Runtime/Animator/AnimatorGenericBindings.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animator/kinetra/Human.h"
#include "Runtime/Animator/kinetra/MathOps.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace kinetra;

namespace
{
constexpr int kTargetCount = 6;
constexpr int kGoalCount = 4;

math::float4 ScriptFloat4(const Vector3f& v)
{
    return {v.x, v.y, v.z, 0.0f};
}
math::float4 ScriptQuat(const Quaternionf& q)
{
    return {q.x, q.y, q.z, q.w};
}
Vector3f ScriptVector(const math::float4& v)
{
    return Vector3f(v.x, v.y, v.z);
}
Quaternionf ScriptQuaternion(const math::float4& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

const statemachine::StateConstant* StateAt(const statemachine::StateMachineConstant& machine, std::uint32_t index)
{
    return index < machine.m_StateConstantArray.m_Size ? machine.m_StateConstantArray.m_Data.Get()[index].Get()
                                                       : nullptr;
}
const statemachine::StateMemory* StateMemoryAt(const statemachine::StateMachineMemory& memory, std::uint32_t index)
{
    return index < memory.m_StateMemoryArray.m_Size ? memory.m_StateMemoryArray.m_Data.Get()[index].Get() : nullptr;
}
} // namespace

// --- Parameters ---

std::uint32_t Animator::StringToHash(const char* name)
{
    return name == nullptr || *name == '\0' ? 0u : ComputeCRC32(name);
}

animation::ValueArray* Animator::ParameterValues() const
{
    if (!IsBound())
        return nullptr;
    controller::ControllerMemory* memory = m_RuntimeSet.m_AvatarMemory->m_ControllerMemory.Get();
    return memory != nullptr ? memory->m_Values.Get() : nullptr;
}

void Animator::WarnParameter(int status, std::uint32_t id, const char* name) const
{
    char subject[64];
    if (name == nullptr)
        std::snprintf(subject, sizeof(subject), "Hash %d", int(id));
    const char* shown = name != nullptr ? name : subject;
    char text[512];
    switch (status)
    {
    case kParameterWrongType:
        std::snprintf(text, sizeof(text), "Parameter type '%s' does not match.", shown);
        break;
    case kParameterMissing:
        std::snprintf(text, sizeof(text), "Parameter '%s' does not exist.", shown);
        break;
    case kParameterNotInitialized:
        std::snprintf(text, sizeof(text), "Animator has not been initialized.");
        break;
    case kParameterControlledByCurve:
        std::snprintf(text, sizeof(text), "Parameter '%s' is controlled by a curve.", shown);
        break;
    default:
        return; // done, or refused in playback: nothing to say
    }
    Warn(text);
}

int Animator::FindParameter(std::uint32_t id, bool write, const char* name, std::uint32_t type,
                            std::uint32_t otherType, std::uint32_t& index) const
{
    const bool playingBack =
        m_RecorderMode == kRecorderPlayback || (m_RecorderMode == kRecorderRecording && m_Speed < 0.0f);
    if (write && playingBack)
        return kParameterRefusedInPlayback;
    const controller::ControllerConstant* constant = m_RuntimeSet.m_ControllerConstant;
    if (ParameterValues() == nullptr || constant == nullptr)
    {
        WarnParameter(kParameterNotInitialized, id, name);
        return kParameterNotInitialized;
    }
    const animation::ValueArrayConstant* parameters = constant->m_Values.Get();
    const std::int32_t found = animation::FindValueIndex(parameters, id);
    if (found < 0)
    {
        WarnParameter(kParameterMissing, id, name);
        return kParameterMissing;
    }
    if (write && ParameterControlledByCurve(id, name) == kParameterControlledByCurve)
    {
        WarnParameter(kParameterControlledByCurve, id, name);
        return kParameterControlledByCurve;
    }
    const animation::ValueConstant& entry = parameters->m_ValueArray.m_Data.Get()[found];
    if (entry.m_Type != type && (otherType == 0 || entry.m_Type != otherType))
    {
        WarnParameter(kParameterWrongType, id, name);
        return kParameterWrongType;
    }
    index = entry.m_Index;
    return kParameterDone;
}

int Animator::ParameterControlledByCurve(std::uint32_t id, const char* name) const
{
    const controller::ControllerConstant* constant = m_RuntimeSet.m_ControllerConstant;
    if (ParameterValues() == nullptr || constant == nullptr)
    {
        WarnParameter(kParameterNotInitialized, id, name);
        return kParameterNotInitialized;
    }
    const std::int32_t found = animation::FindValueIndex(constant->m_Values.Get(), id);
    if (found < 0)
    {
        WarnParameter(kParameterMissing, id, name);
        return kParameterMissing;
    }
    const RuntimeAnimatorController* controller = m_Controller.Deref();
    const AnimationSetBindings* bindings = controller != nullptr ? controller->GetAnimationSetBindings() : nullptr;
    const controller::AnimationSet* set = bindings != nullptr ? bindings->m_AnimationSet : nullptr;
    if (set != nullptr && set->m_ParameterValueMap != nullptr && std::uint32_t(found) < set->m_ParameterCount &&
        set->m_ParameterValueMap[found] != -1)
        return kParameterControlledByCurve;
    return kParameterDone;
}

int Animator::SetFloat(std::uint32_t id, float value, const char* name)
{
    std::uint32_t index = 0;
    const int status = FindParameter(id, true, name, animation::kFloatType, 0, index);
    if (status == kParameterDone)
        ParameterValues()->m_FloatValues.Get()[index] = value;
    return status;
}

int Animator::SetFloatDamp(std::uint32_t id, float target, float dampTime, float deltaTime, const char* name)
{
    if (dampTime > 0.0f)
    {
        float current = 0.0f;
        GetFloat(id, current, name);
        const float step = std::fabs(deltaTime);
        target = current + (target - current) * step / (dampTime + step);
    }
    return SetFloat(id, target, name);
}

int Animator::SetInteger(std::uint32_t id, int value, const char* name)
{
    std::uint32_t index = 0;
    const int status = FindParameter(id, true, name, animation::kIntType, 0, index);
    if (status == kParameterDone)
        ParameterValues()->m_IntValues.Get()[index] = value;
    return status;
}

int Animator::SetBool(std::uint32_t id, bool value, const char* name)
{
    std::uint32_t index = 0;
    const int status = FindParameter(id, true, name, animation::kBoolType, animation::kTriggerType, index);
    if (status == kParameterDone)
        ParameterValues()->m_BoolValues.Get()[index] = value;
    return status;
}

int Animator::GetFloat(std::uint32_t id, float& value, const char* name) const
{
    std::uint32_t index = 0;
    const int status = FindParameter(id, false, name, animation::kFloatType, 0, index);
    value = status == kParameterDone ? ParameterValues()->m_FloatValues.Get()[index] : 0.0f;
    return status;
}

int Animator::GetInteger(std::uint32_t id, int& value, const char* name) const
{
    std::uint32_t index = 0;
    const int status = FindParameter(id, false, name, animation::kIntType, 0, index);
    value = status == kParameterDone ? ParameterValues()->m_IntValues.Get()[index] : 0;
    return status;
}

int Animator::GetBool(std::uint32_t id, bool& value, const char* name) const
{
    std::uint32_t index = 0;
    const int status = FindParameter(id, false, name, animation::kBoolType, animation::kTriggerType, index);
    value = status == kParameterDone && ParameterValues()->m_BoolValues.Get()[index];
    return status;
}

// --- Layers and states ---

bool Animator::ValidateLayer(int layer) const
{
    if (!IsBound() || m_RuntimeSet.m_ControllerConstant == nullptr)
        return false;
    const controller::ControllerConstant& constant = *m_RuntimeSet.m_ControllerConstant;
    if (layer < 0 || std::uint32_t(layer) >= constant.m_LayerCount)
    {
        LogFormatted(kLogModeError, __LINE__, GetInstanceID(), "Invalid Layer Index");
        return false;
    }
    const controller::LayerConstant* layerConstant = constant.m_LayerArray.Get()[layer].Get();
    return layerConstant != nullptr && layerConstant->m_StateMachineIndex != controller::kNoStateMachine;
}

int Animator::GetLayerCount() const
{
    return IsBound() && m_RuntimeSet.m_ControllerConstant != nullptr ? int(m_RuntimeSet.m_ControllerConstant->m_LayerCount)
                                                                     : 0;
}

std::string Animator::GetLayerName(int layer) const
{
    const RuntimeAnimatorController* controller = m_Controller.Deref();
    if (!ValidateLayer(layer) || controller == nullptr)
        return {};
    return controller->StringFromID(m_RuntimeSet.m_ControllerConstant->m_LayerArray.Get()[layer].Get()->m_Binding);
}

float Animator::GetLayerWeight(int layer) const
{
    if (!ValidateLayer(layer))
        return layer == 0 ? 1.0f : 0.0f;
    return m_RuntimeSet.m_AvatarMemory->m_ControllerMemory.Get()->m_LayerWeights.Get()[layer];
}

void Animator::SetLayerWeight(int layer, float weight)
{
    if (ValidateLayer(layer))
        m_RuntimeSet.m_AvatarMemory->m_ControllerMemory.Get()->m_LayerWeights.Get()[layer] = weight;
}

statemachine::StateMachineMemory* Animator::LayerMachineMemory(int layer) const
{
    if (!IsBound() || m_RuntimeSet.m_ControllerConstant == nullptr || layer < 0 ||
        std::uint32_t(layer) >= m_RuntimeSet.m_ControllerConstant->m_LayerCount)
        return nullptr;
    const controller::LayerConstant* layerConstant = m_RuntimeSet.m_ControllerConstant->m_LayerArray.Get()[layer].Get();
    const controller::ControllerMemory* memory = m_RuntimeSet.m_AvatarMemory->m_ControllerMemory.Get();
    if (layerConstant == nullptr || memory == nullptr || layerConstant->m_StateMachineIndex >= memory->m_StateMachineCount)
        return nullptr;
    return memory->m_StateMachineMemory.Get()[layerConstant->m_StateMachineIndex].Get();
}

const statemachine::StateMachineConstant* Animator::LayerMachineConstant(int layer) const
{
    if (LayerMachineMemory(layer) == nullptr)
        return nullptr;
    const controller::ControllerConstant& constant = *m_RuntimeSet.m_ControllerConstant;
    const std::uint32_t machine = constant.m_LayerArray.Get()[layer].Get()->m_StateMachineIndex;
    return machine < constant.m_StateMachineCount ? constant.m_StateMachineArray.Get()[machine].Get() : nullptr;
}

Animator::StateInfo Animator::StateInfoOf(int layer, bool next) const
{
    StateInfo info;
    if (!ValidateLayer(layer))
        return info;
    const statemachine::StateMachineMemory* memory = LayerMachineMemory(layer);
    const statemachine::StateMachineConstant* machine = LayerMachineConstant(layer);
    if (memory == nullptr || machine == nullptr || (next && !memory->m_InTransition))
        return info;
    const std::uint32_t index = next ? memory->m_NextStateIndex : memory->m_CurrentStateIndex;
    const statemachine::StateConstant* state = StateAt(*machine, index);
    const statemachine::StateMemory* stateMemory = StateMemoryAt(*memory, index);
    if (state == nullptr || stateMemory == nullptr)
        return info;
    info.m_Name = state->m_NameID;
    info.m_Path = state->m_PathID;
    info.m_NormalizedTime = stateMemory->m_PreviousTime;
    info.m_Length = stateMemory->m_Duration;
    info.m_Tag = state->m_TagID;
    info.m_Loop = state->m_Loop;
    return info;
}

Animator::StateInfo Animator::GetCurrentStateInfo(int layer) const
{
    return StateInfoOf(layer, false);
}

Animator::StateInfo Animator::GetNextStateInfo(int layer) const
{
    return StateInfoOf(layer, true);
}

Animator::TransitionInfo Animator::GetTransitionInfo(int layer) const
{
    TransitionInfo info;
    if (!ValidateLayer(layer))
        return info;
    const statemachine::StateMachineMemory* memory = LayerMachineMemory(layer);
    const statemachine::StateMachineConstant* machine = LayerMachineConstant(layer);
    if (memory == nullptr || machine == nullptr || !memory->m_InTransition)
        return info;
    const statemachine::StateConstant* state = StateAt(*machine, memory->m_CurrentStateIndex);
    const statemachine::TransitionConstant* transition =
        state != nullptr ? statemachine::GetTransitionConstant(*machine, *state, memory->m_TransitionId) : nullptr;
    if (transition == nullptr)
        return info;
    info.m_Name = transition->m_ID;
    info.m_UserName = transition->m_UserID;
    info.m_NormalizedTime = memory->m_TransitionTime;
    return info;
}

bool Animator::IsInTransition(int layer) const
{
    if (!ValidateLayer(layer))
        return false;
    const statemachine::StateMachineMemory* memory = LayerMachineMemory(layer);
    return memory != nullptr && memory->m_InTransition;
}

bool Animator::GotoState(int layer, std::uint32_t stateID, float normalizedTime, float transitionDuration,
                         float transitionTime)
{
    if (!IsBound() || m_RuntimeSet.m_ControllerConstant == nullptr)
        return false;
    const controller::ControllerConstant& constant = *m_RuntimeSet.m_ControllerConstant;
    if (layer == -1)
    {
        if (stateID == 0)
            layer = 0;
        for (std::uint32_t l = 0; l < constant.m_LayerCount && layer == -1; ++l)
        {
            const controller::LayerConstant* candidate = constant.m_LayerArray.Get()[l].Get();
            if (candidate == nullptr || candidate->m_StateMachineMotionSetIndex != 0 ||
                candidate->m_StateMachineIndex >= constant.m_StateMachineCount)
                continue;
            const statemachine::StateMachineConstant* machine =
                constant.m_StateMachineArray.Get()[candidate->m_StateMachineIndex].Get();
            if (machine != nullptr && statemachine::FindStateIndex(*machine, stateID) >= 0)
                layer = int(l);
        }
        if (layer == -1)
            LogFormatted(kLogModeError, __LINE__, GetInstanceID(), "Animator.GotoState: State could not be found");
    }
    if (!ValidateLayer(layer))
        return false;
    const controller::LayerConstant& layerConstant = *constant.m_LayerArray.Get()[layer].Get();
    if (layerConstant.m_StateMachineIndex >= constant.m_StateMachineCount)
    {
        LogFormatted(kLogModeError, __LINE__, GetInstanceID(), "Animator.GotoState: Cannot find statemachine");
        return false;
    }
    if (layerConstant.m_StateMachineMotionSetIndex != 0)
    {
        LogFormatted(kLogModeError, __LINE__, GetInstanceID(), "Calling Animator.GotoState on Synchronize layer");
        return false;
    }
    statemachine::StateMachineMemory* memory = LayerMachineMemory(layer);
    if (memory == nullptr)
        return false;
    if (normalizedTime == -std::numeric_limits<float>::infinity())
    {
        // Restart unless already there.
        const StateInfo current = GetCurrentStateInfo(layer);
        if (stateID == current.m_Path || stateID == current.m_Name)
            return true;
        normalizedTime = 0.0f;
    }
    memory->m_ActiveGotoState = true;
    statemachine::GotoStateInfo& request = m_RuntimeSet.m_AvatarInput->m_GotoStateInfos[layer];
    request.m_StateID = stateID;
    request.m_NormalizedTime = normalizedTime;
    request.m_TransitionDuration = transitionDuration;
    request.m_TransitionTime = transitionTime;
    request.m_DenormalizedTimeOffset = 0.0f;
    return true;
}

std::vector<Animator::ClipState> Animator::GetClipStates(int layer, bool next) const
{
    std::vector<ClipState> states;
    const RuntimeAnimatorController* controller = m_Controller.Deref();
    controller::ControllerWorkspace* workspace =
        m_RuntimeSet.m_AvatarWorkspace != nullptr ? m_RuntimeSet.m_AvatarWorkspace->m_ControllerWorkspace : nullptr;
    if (!ValidateLayer(layer) || controller == nullptr || workspace == nullptr)
        return states;
    const controller::ControllerConstant& constant = *m_RuntimeSet.m_ControllerConstant;
    const controller::LayerConstant& layerConstant = *constant.m_LayerArray.Get()[layer].Get();
    const std::uint32_t machineIndex = layerConstant.m_StateMachineIndex;
    if (machineIndex >= constant.m_StateMachineCount || machineIndex >= workspace->m_StateMachineCount)
        return states;
    const statemachine::StateMachineOutput& output = *workspace->m_StateMachineOutput[machineIndex];
    const statemachine::StateMachineMemory* memory = LayerMachineMemory(layer);
    if (memory == nullptr || (next && !memory->m_InTransition))
        return states;
    const statemachine::StateOutput& side = next ? output.m_Right : output.m_Left;
    const float weight = next ? output.m_BlendFactor : 1.0f - output.m_BlendFactor;
    const std::uint32_t motionSet = layerConstant.m_StateMachineMotionSetIndex;
    if (side.m_BlendNodeLayer == nullptr || motionSet >= output.m_MotionSetCount)
        return states;
    // The layer's clips follow those of every earlier layer that plays a state machine.
    std::uint32_t first = 0;
    for (int l = 0; l < layer; ++l)
    {
        const controller::LayerConstant* earlier = constant.m_LayerArray.Get()[l].Get();
        if (earlier == nullptr || earlier->m_StateMachineIndex >= constant.m_StateMachineCount)
            continue;
        const statemachine::StateMachineConstant& machine =
            *constant.m_StateMachineArray.Get()[earlier->m_StateMachineIndex].Get();
        for (std::uint32_t s = 0; s < machine.m_StateConstantArray.m_Size; ++s)
        {
            const statemachine::StateConstant* state = StateAt(machine, s);
            if (state != nullptr && earlier->m_StateMachineMotionSetIndex < state->m_LeafInfoArray.m_Size)
                first += state->m_LeafInfoArray.m_Data.Get()[earlier->m_StateMachineMotionSetIndex].m_IDArray.m_Size;
        }
    }
    const std::vector<PPtr<AnimationClip>> clips = controller->GetAnimationClips();
    const statemachine::BlendNodeLayer& leaves = side.m_BlendNodeLayer[motionSet];
    for (std::uint32_t i = 0; i < leaves.m_OutputCount; ++i)
    {
        const std::uint32_t position = first + leaves.m_OutputIndexArray[i];
        if (position < clips.size())
            states.push_back({clips[position], weight * leaves.m_OutputBlendArray[i]});
    }
    return states;
}

// --- Target matching ---

bool Animator::IsMatchingTargetNow() const
{
    if (!IsBound() || m_MatchStartTime < 0.0f)
        return false;
    const StateInfo current = StateInfoOf(0, false);
    return std::uint32_t(m_MatchState) == current.m_Name || std::uint32_t(m_MatchState) == current.m_Path;
}

void Animator::MatchTarget(const Vector3f& position, const Quaternionf& rotation, int targetIndex,
                           const Vector3f& positionWeights, float rotationWeight, float startTime, float targetTime)
{
    if (targetIndex < 0 || targetIndex >= kTargetCount)
    {
        LogFormatted(kLogModeError, __LINE__, GetInstanceID(), "Invalid Target Index");
        return;
    }
    if (IsMatchingTargetNow() || !IsBound())
        return;
    const statemachine::StateMachineMemory* memory = LayerMachineMemory(0);
    const statemachine::StateMachineConstant* machine = LayerMachineConstant(0);
    if (memory == nullptr || machine == nullptr)
        return;
    if (memory->m_InTransition)
    {
        Warn("Calling Animator.MatchTarget while in transition does not have any effect");
        return;
    }
    const statemachine::StateConstant* state = StateAt(*machine, memory->m_CurrentStateIndex);
    const statemachine::StateMemory* stateMemory = StateMemoryAt(*memory, memory->m_CurrentStateIndex);
    if (state == nullptr || stateMemory == nullptr)
        return;
    const float cycle = std::floor(stateMemory->m_PreviousTime);
    const float fraction = stateMemory->m_PreviousTime - cycle;
    float start = startTime + cycle;
    float target = targetTime + cycle;
    if (startTime < fraction)
    {
        if (targetTime > fraction)
            start = fraction + cycle; // begin now
        else
        {
            start += 1.0f; // the next cycle
            target += 1.0f;
        }
    }
    if (!state->m_Loop && target < start)
        return;
    const Quaternionf match = rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z +
                                          rotation.w * rotation.w >
                                      0.0f
                                  ? rotation
                                  : Quaternionf(0, 0, 0, 1);
    SetMatchTarget(int(state->m_NameID), start, position, match, positionWeights, rotationWeight);
    m_RuntimeSet.m_AvatarInput->m_TargetIndex = targetIndex;
    m_RuntimeSet.m_AvatarInput->m_TargetTime = target < start ? target + 1.0f : target;
}

void Animator::InterruptMatchTarget(bool complete)
{
    if (complete)
    {
        SetCompleteMatch();
        return;
    }
    m_MatchStartTime = -1.0f;
    m_MatchState = -1;
}

void Animator::SetTarget(int targetIndex, float targetTime)
{
    if (targetIndex < 0 || targetIndex >= kTargetCount)
    {
        LogFormatted(kLogModeError, __LINE__, GetInstanceID(), "Invalid Target Index");
        return;
    }
    if (!IsBound())
        return;
    if (IsMatchingTargetNow())
    {
        LogFormatted(kLogModeError, __LINE__, GetInstanceID(),
                     "Calling Animator::SetTarget while already Matching Target does not have any effect");
        return;
    }
    m_RuntimeSet.m_AvatarInput->m_TargetIndex = targetIndex;
    m_RuntimeSet.m_AvatarInput->m_TargetTime = targetTime;
}

Quaternionf Animator::GetTargetRotationOfTarget() const
{
    const avatar::AvatarInput* input = m_RuntimeSet.m_AvatarInput;
    if (input == nullptr || input->m_TargetIndex < 2 || input->m_TargetIndex >= kTargetCount)
        return m_TargetRotation;
    const math::float4 goal = math::Normalize(human::GetGoalAxesRotation(std::uint32_t(input->m_TargetIndex - 2)));
    return ScriptQuaternion(math::QuatMul(ScriptQuat(m_TargetRotation), goal));
}

// --- Goals, look-at, body and root ---

human::HumanPose* Animator::FullHumanPose() const
{
    // Only a humanoid avatar has one.
    if (m_RuntimeSet.m_AvatarMemory == nullptr || m_RuntimeSet.m_AvatarOutput == nullptr)
        return nullptr;
    return m_RuntimeSet.m_AvatarOutput->m_HumanPoseOutput;
}

human::HumanPose* Animator::GoalPose(int goal) const
{
    if (goal < 0 || goal >= kGoalCount)
    {
        LogFormatted(kLogModeError, __LINE__, GetInstanceID(), "Invalid Goal Index");
        return nullptr;
    }
    return FullHumanPose();
}

Vector3f Animator::GetIKPosition(int goal) const
{
    const human::HumanPose* pose = GoalPose(goal);
    return pose != nullptr ? ScriptVector(pose->m_GoalArray[std::uint32_t(goal)].m_X.t) : Vector3f(0, 0, 0);
}

void Animator::SetIKPosition(int goal, const Vector3f& position)
{
    if (human::HumanPose* pose = GoalPose(goal))
        pose->m_GoalArray[std::uint32_t(goal)].m_X.t = ScriptFloat4(position);
}

Quaternionf Animator::GetIKRotation(int goal) const
{
    const human::HumanPose* pose = GoalPose(goal);
    if (pose == nullptr)
        return Quaternionf(0, 0, 0, 1);
    const math::float4 axes = human::GetGoalAxesRotation(std::uint32_t(goal));
    return ScriptQuaternion(math::Normalize(math::QuatMul(pose->m_GoalArray[std::uint32_t(goal)].m_X.q, axes)));
}

void Animator::SetIKRotation(int goal, const Quaternionf& rotation)
{
    human::HumanPose* pose = GoalPose(goal);
    if (pose == nullptr)
        return;
    const math::float4 axes = human::GetGoalAxesRotation(std::uint32_t(goal));
    pose->m_GoalArray[std::uint32_t(goal)].m_X.q =
        math::Normalize(math::QuatMul(ScriptQuat(rotation), math::QuatConj(axes)));
}

float Animator::GetIKPositionWeight(int goal) const
{
    const human::HumanPose* pose = GoalPose(goal);
    return pose != nullptr ? pose->m_GoalArray[std::uint32_t(goal)].m_WeightT : 0.0f;
}

void Animator::SetIKPositionWeight(int goal, float weight)
{
    if (human::HumanPose* pose = GoalPose(goal))
        pose->m_GoalArray[std::uint32_t(goal)].m_WeightT = weight;
}

float Animator::GetIKRotationWeight(int goal) const
{
    const human::HumanPose* pose = GoalPose(goal);
    return pose != nullptr ? pose->m_GoalArray[std::uint32_t(goal)].m_WeightR : 0.0f;
}

void Animator::SetIKRotationWeight(int goal, float weight)
{
    if (human::HumanPose* pose = GoalPose(goal))
        pose->m_GoalArray[std::uint32_t(goal)].m_WeightR = weight;
}

void Animator::SetLookAtPosition(const Vector3f& position)
{
    if (human::HumanPose* pose = FullHumanPose())
        pose->m_LookAtPosition = ScriptFloat4(position);
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight)
{
    if (human::HumanPose* pose = FullHumanPose())
        pose->m_LookAtWeight = {clampWeight, weight * bodyWeight, weight * headWeight, weight * eyesWeight};
}

Vector3f Animator::GetBodyPosition() const
{
    const human::HumanPose* pose = IsHumanAvatar() ? FullHumanPose() : nullptr;
    return pose != nullptr ? ScriptVector(pose->m_RootX.t) : Vector3f(0, 0, 0);
}

void Animator::SetBodyPosition(const Vector3f& position)
{
    if (human::HumanPose* pose = IsHumanAvatar() ? FullHumanPose() : nullptr)
        pose->m_RootX.t = ScriptFloat4(position);
}

Quaternionf Animator::GetBodyRotation() const
{
    const human::HumanPose* pose = IsHumanAvatar() ? FullHumanPose() : nullptr;
    return pose != nullptr ? ScriptQuaternion(math::Normalize(pose->m_RootX.q)) : Quaternionf(0, 0, 0, 1);
}

void Animator::SetBodyRotation(const Quaternionf& rotation)
{
    if (human::HumanPose* pose = IsHumanAvatar() ? FullHumanPose() : nullptr)
        pose->m_RootX.q = math::Normalize(ScriptQuat(rotation));
}

Vector3f Animator::GetRootPosition() const
{
    const avatar::AvatarMemory* memory = m_RuntimeSet.m_AvatarMemory;
    return memory != nullptr ? ScriptVector(memory->m_AvatarX.t) : Vector3f(0, 0, 0);
}

void Animator::SetRootPosition(const Vector3f& position)
{
    if (avatar::AvatarMemory* memory = m_RuntimeSet.m_AvatarMemory)
        memory->m_AvatarX.t = ScriptFloat4(position);
}

Quaternionf Animator::GetRootRotation() const
{
    const avatar::AvatarMemory* memory = m_RuntimeSet.m_AvatarMemory;
    return memory != nullptr ? ScriptQuaternion(math::Normalize(memory->m_AvatarX.q)) : Quaternionf(0, 0, 0, 1);
}

void Animator::SetRootRotation(const Quaternionf& rotation)
{
    if (avatar::AvatarMemory* memory = m_RuntimeSet.m_AvatarMemory)
        memory->m_AvatarX.q = ScriptQuat(rotation);
}

float Animator::GetPivotWeight() const
{
    return m_RuntimeSet.m_AvatarMemory != nullptr ? m_RuntimeSet.m_AvatarMemory->m_PivotWeight : 0.0f;
}

float Animator::GetGravityWeight() const
{
    const avatar::AvatarOutput* output = m_RuntimeSet.m_AvatarOutput;
    return output != nullptr && output->m_MotionOutput != nullptr ? output->m_MotionOutput->m_GravityWeight : 0.0f;
}

float Animator::GetFeetPivotActive() const
{
    return m_RuntimeSet.m_AvatarMemory != nullptr ? m_RuntimeSet.m_AvatarInput->m_FeetPivotActive : 0.0f;
}

void Animator::SetFeetPivotActive(float value)
{
    if (m_RuntimeSet.m_AvatarMemory != nullptr)
        m_RuntimeSet.m_AvatarInput->m_FeetPivotActive = value;
}

bool Animator::GetStabilizeFeet() const
{
    return m_RuntimeSet.m_AvatarMemory != nullptr && m_RuntimeSet.m_AvatarInput->m_StabilizeFeet;
}

void Animator::SetStabilizeFeet(bool value)
{
    if (m_RuntimeSet.m_AvatarMemory != nullptr)
        m_RuntimeSet.m_AvatarInput->m_StabilizeFeet = value;
}

bool Animator::GetLayersAffectMassCenter() const
{
    return m_RuntimeSet.m_AvatarMemory != nullptr && m_RuntimeSet.m_AvatarInput->m_LayersAffectMassCenter;
}

void Animator::SetLayersAffectMassCenter(bool value)
{
    if (m_RuntimeSet.m_AvatarMemory != nullptr)
        m_RuntimeSet.m_AvatarInput->m_LayersAffectMassCenter = value;
}

// --- Avatar and hierarchy ---

bool Animator::IsOptimizable() const
{
    return m_Avatar.Deref() != nullptr;
}

float Animator::GetHumanScale() const
{
    const Avatar* avatar = m_Avatar.Deref();
    return avatar != nullptr ? avatar->GetHumanScale() : 1.0f;
}

float Animator::GetLeftFeetBottomHeight() const
{
    const Avatar* avatar = m_Avatar.Deref();
    return avatar != nullptr ? avatar->GetLeftFeetBottomHeight() : 0.0f;
}

float Animator::GetRightFeetBottomHeight() const
{
    const Avatar* avatar = m_Avatar.Deref();
    return avatar != nullptr ? avatar->GetRightFeetBottomHeight() : 0.0f;
}

bool Animator::IsBoneTransform(const Transform* transform) const
{
    const SkeletonTransformBindings* bindings = m_RuntimeStale ? nullptr : m_RuntimeSet.m_SkeletonBindings;
    if (transform == nullptr || bindings == nullptr || m_RuntimeSet.m_AvatarMemory == nullptr)
        return false;
    if (m_HasTransformHierarchy)
        return std::find(bindings->m_NodeTransforms, bindings->m_NodeTransforms + bindings->m_NodeCount, transform) !=
               bindings->m_NodeTransforms + bindings->m_NodeCount;
    const ExposedTransform* begin = bindings->m_Exposed;
    const ExposedTransform* end = begin + bindings->m_ExposedCount;
    return std::find_if(begin, end, [&](const ExposedTransform& e) {
               return e.m_Transform == transform && e.m_NameIndex != -1;
           }) != end;
}

Transform* Animator::GetBoneTransform(int humanBone) const
{
    const SkeletonTransformBindings* bindings = m_RuntimeStale ? nullptr : m_RuntimeSet.m_SkeletonBindings;
    const Avatar* avatar = m_Avatar.Deref();
    if (bindings == nullptr || m_RuntimeSet.m_AvatarMemory == nullptr || avatar == nullptr || !avatar->IsHuman())
        return nullptr;
    const avatar::AvatarConstant& constant = *avatar->GetConstant();
    const int humanNode = avatar->GetHumanBoneNodeIndex(humanBone);
    if (humanNode < 0 || std::uint32_t(humanNode) >= constant.m_HumanSkeletonIndexCount)
        return nullptr;
    const std::int32_t node = constant.m_HumanSkeletonIndexArray.Get()[humanNode];
    if (node < 0)
        return nullptr;
    if (m_HasTransformHierarchy)
        return std::uint32_t(node) < bindings->m_NodeCount ? bindings->m_NodeTransforms[node] : nullptr;
    for (std::uint32_t i = 0; i < bindings->m_ExposedCount; ++i)
        if (bindings->m_Exposed[i].m_NameIndex == node)
            return bindings->m_Exposed[i].m_Transform;
    return nullptr;
}
