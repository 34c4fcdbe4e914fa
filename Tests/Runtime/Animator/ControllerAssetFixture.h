#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/kinetra/ClipMuscle.h"
#include "Runtime/Core/CRC32.h"
#include "Tests/Runtime/Animator/kinetra/ControllerRig.h"

#include <algorithm>
#include <memory>
#include <vector>

// Controller constants from the controller rig and generic clips whose muscle data holds sampled
// curves (no samples: only their count matters to the bindings) followed by constant ones.
namespace controller_asset_fixture
{
// The rig's defaults for its ten values (three positions, three rotations, two scales, two floats).
inline std::vector<float> RigDefaults()
{
    std::vector<float> d;
    for (int i = 0; i < 3; ++i)
        d.insert(d.end(), {0.0f, 0.0f, 0.0f, 0.0f});
    for (int i = 0; i < 3; ++i)
        d.insert(d.end(), {0.0f, 0.0f, 0.0f, 1.0f});
    for (int i = 0; i < 2; ++i)
        d.insert(d.end(), {1.0f, 1.0f, 1.0f, 1.0f});
    d.insert(d.end(), {0.0f, 0.0f});
    return d;
}

// One state machine of `states` states, each one clip entry; with `synced`, a second layer plays
// the machine's second motion set (one more entry per state).
inline std::unique_ptr<controller_rig::ControllerRig> MakeRig(std::uint32_t states, bool synced = false)
{
    controller_rig::MachineDescription machine;
    machine.states.resize(states);
    std::vector<controller_rig::LayerDescription> layers(1);
    if (synced)
    {
        layers.push_back({});
        layers[1].motionSet = 1;
    }
    return std::make_unique<controller_rig::ControllerRig>(std::vector<controller_rig::MachineDescription>{machine},
                                                           layers, RigDefaults());
}

// Gives `clip` a generic muscle clip of one looping (or not) second moving the transform at `path`
// along x from 0 to `distance`, two dense frames; with a parameter identifier, an animator curve
// holds that parameter at `parameterValue` as well.
inline void MakeMovingClip(AnimationClip& clip, const char* path, float distance, bool loop,
                           std::uint32_t parameter = 0, float parameterValue = 0.0f)
{
    using namespace kinetra;
    clip.SetAnimationType(AnimationClip::kGeneric);
    animation::ClipMuscleConstant* muscle = clip.CreateMuscleClip(1);
    memory::Allocator& allocator = clip.GetMuscleClipAllocator();
    auto* data = memory::Construct<animation::Clip>(allocator, 16);
    std::vector<float> values = {0, 0, 0, distance, 0, 0};
    if (parameter != 0)
        values = {0, 0, 0, parameterValue, distance, 0, 0, parameterValue};
    const std::uint32_t curves = std::uint32_t(values.size() / 2);
    data->m_DenseClip.m_FrameCount = 2;
    data->m_DenseClip.m_CurveCount = curves;
    data->m_DenseClip.m_SampleRate = 1.0f;
    float* samples = memory::ConstructArray<float>(allocator, std::uint32_t(values.size()), 16);
    std::copy(values.begin(), values.end(), samples);
    data->m_DenseClip.m_SampleArray.m_Size = std::uint32_t(values.size());
    data->m_DenseClip.m_SampleArray.m_Data.Set(samples);
    data->m_Binding.Set(animation::CreateValueArrayConstantOfType(animation::kFloatType, curves, allocator));
    muscle->m_Clip.Set(data);
    muscle->m_StartTime = 0.0f;
    muscle->m_StopTime = 1.0f;
    muscle->m_LoopTime = loop;
    GenericBinding position;
    position.path = ComputeCRC32(path);
    position.attribute = 1;
    position.classID = 4;
    clip.GetBindingConstant().genericBindings = {position};
    if (parameter != 0)
    {
        GenericBinding driven;
        driven.attribute = parameter;
        driven.classID = 95; // the Animator's own curves drive its parameters
        clip.GetBindingConstant().genericBindings.push_back(driven);
    }
}

inline GenericBinding TransformCurve(std::uint32_t path, std::uint32_t attribute)
{
    GenericBinding b;
    b.path = path;
    b.attribute = attribute;
    b.classID = 4;
    return b;
}

inline GenericBinding PropertyCurve(std::uint16_t classID, std::uint32_t attribute, std::uint32_t path = 0)
{
    GenericBinding b;
    b.path = path;
    b.attribute = attribute;
    b.classID = classID;
    return b;
}

inline GenericBinding ObjectCurve(std::uint16_t classID, std::uint32_t attribute)
{
    GenericBinding b = PropertyCurve(classID, attribute);
    b.isPPtrCurve = 1;
    return b;
}

struct ConstantCurve
{
    GenericBinding binding;
    std::vector<float> values; // 3 or 4 for a transform, 1 otherwise
};

inline std::uint32_t FloatsOf(const GenericBinding& b)
{
    return b.classID != 4 ? 1 : b.attribute == 2 ? 4 : b.attribute == 1 || b.attribute == 3 ? 3 : 1;
}

// Gives `clip` a muscle clip with the sampled curves first and the constant ones after them, and
// the curves' names in that order.
inline void MakeGenericClip(AnimationClip& clip, const std::vector<GenericBinding>& sampled,
                            const std::vector<ConstantCurve>& constants)
{
    using namespace kinetra;
    clip.SetAnimationType(AnimationClip::kGeneric);
    animation::ClipMuscleConstant* muscle = clip.CreateMuscleClip(1);
    memory::Allocator& allocator = clip.GetMuscleClipAllocator();
    auto* data = memory::Construct<animation::Clip>(allocator, 16);
    std::vector<GenericBinding>& names = clip.GetBindingConstant().genericBindings;
    names = sampled;
    std::uint32_t sampledFloats = 0;
    for (const GenericBinding& b : sampled)
        sampledFloats += FloatsOf(b);
    data->m_DenseClip.m_CurveCount = sampledFloats;
    std::vector<float> values;
    for (const ConstantCurve& c : constants)
    {
        names.push_back(c.binding);
        values.insert(values.end(), c.values.begin(), c.values.end());
    }
    if (!values.empty())
    {
        float* stored = memory::ConstructArray<float>(allocator, std::uint32_t(values.size()), 16);
        std::copy(values.begin(), values.end(), stored);
        data->m_ConstantClip.data.m_Size = std::uint32_t(values.size());
        data->m_ConstantClip.data.m_Data.Set(stored);
    }
    muscle->m_Clip.Set(data);
}
} // namespace controller_asset_fixture
