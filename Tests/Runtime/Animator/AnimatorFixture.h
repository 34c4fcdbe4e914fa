/*
 * Assembles in memory the linked records that an animator needs to play a clip, so that tests can
 * run one without a controller asset. Build works from the inside out: blend tree, state, state
 * machine, layers and controller constant, then the animation set, whose maps join the columns of
 * the sampled clip to the transform bindings. The getters hand out pointers into this object and
 * give null until Build has run. Animated transforms come before constant ones throughout, and the
 * counts and maps depend on that order.
 */
#pragma once

#include "Runtime/Animator/AnimationSetBindings.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animator/kinetra/BlendTree.h"
#include "Runtime/Animator/kinetra/ChainedAllocator.h"
#include "Runtime/Animator/kinetra/ControllerConstant.h"
#include "Runtime/Core/CRC32.h"

#include <cstring>
#include <vector>

// A controller built in code, standing in for the controller asset: one layer whose one state
// plays one looping dense clip, 1 s long, of the given transform curves (each from `from` to `to`
// linearly) and, when given, root-motion curves through the motion's transforms (one per frame,
// the frames spread evenly over the second), with the merged bindings the asset would give it.
// Every record lives in the controller's own chained allocator.
class CodeController : public RuntimeAnimatorController
{
public:
    struct Curve
    {
        const char* path;
        std::uint32_t attribute; // 1 position, 2 rotation, 3 scale
        // A rotation uses all four components as a quaternion, a position or scale only the first
        // three.
        float from[4];
        float to[4];
    };

    CodeController(MemLabelId label, int mode) : RuntimeAnimatorController(label, mode) {}

    const kinetra::controller::ControllerConstant* GetControllerConstant() const override { return m_Constant; }
    const AnimationSetBindings* GetAnimationSetBindings() const override
    {
        // The bindings are a plain member that exists from the start, so the constant serves as
        // the sign that Build has filled them.
        return m_Constant != nullptr ? &m_Bindings : nullptr;
    }
    // The clip assets whose events the clip entries fire (the entries' constants are built here).
    std::vector<PPtr<AnimationClip>> GetAnimationClips() const override { return m_Clips; }
    void SetClips(const std::vector<PPtr<AnimationClip>>& clips) { m_Clips = clips; }
    std::string StringFromID(std::uint32_t) const override { return {}; }
    // Stays empty even after SetClips, which only supplies clips for looking up events.
    std::vector<PPtr<AnimationClip>> GetClipsToRegister() const override { return {}; }

    // `constants`: transform bindings constant in every clip, with their values in `constantValues`.
    void Build(const std::vector<Curve>& curves, const std::vector<TransformBinding>& constants = {},
               const std::vector<float>& constantValues = {}, const std::vector<kinetra::math::xform>& motion = {},
               std::uint32_t layerCount = 1)
    {
        using namespace kinetra;
        memory::Allocator& a = m_Allocator;
        const std::uint32_t parameterTypes[] = {animation::kFloatType};
        animation::ValueArrayConstant* parameters = animation::CreateValueArrayConstant(parameterTypes, 1, a);
        animation::ValueArray* parameterDefaults = animation::CreateValueArray(*parameters, a);
        animation::BlendTreeConstant* tree = animation::CreateSingleClipBlendTree(0, a);
        statemachine::StateConstant* state = statemachine::CreateStateConstant(
            nullptr, 0, &tree, 1, ComputeCRC32("Move"), ComputeCRC32("Base.Move"), 0, 1.0f, 0.0f, false, true, false, a);
        statemachine::StateMachineConstant* machine =
            statemachine::CreateStateMachineConstant(&state, 1, 0, nullptr, 0, 1, a);
        // Every layer plays the one state machine (and the one clip) with an IK pass.
        std::vector<controller::LayerConstant*> layers;
        for (std::uint32_t l = 0; l < layerCount; ++l)
        {
            layers.push_back(controller::CreateLayerConstant(0, 0, a));
            layers.back()->m_DefaultWeight = 1.0f;
        }
        m_Constant = controller::CreateControllerConstant(layerCount, layers.data(), 1, &machine, parameters,
                                                          parameterDefaults, a);

        // Values: every transform binding, animated ones first, in the kinds' running order.
        std::vector<TransformBinding> transforms;
        // Bindings hold the CRC32 of the path, not its text, so the CRC table has to be ready
        // before Build is called.
        for (const Curve& c : curves)
            transforms.push_back({ComputeCRC32(c.path), c.attribute});
        // Taken before the constants are appended, so it counts just the leading, animated
        // bindings.
        const std::uint32_t animated = std::uint32_t(transforms.size());
        transforms.insert(transforms.end(), constants.begin(), constants.end());
        std::vector<std::uint32_t> types;
        // Attributes 1 and 2 give a position and a quaternion, and whatever remains is taken as a
        // scale.
        for (const TransformBinding& t : transforms)
            types.push_back(t.m_Attribute == 1 ? animation::kPositionType
                            : t.m_Attribute == 2 ? animation::kQuaternionType
                                                 : animation::kScaleType);
        animation::ValueArrayConstant* values =
            animation::CreateValueArrayConstant(types.data(), std::uint32_t(types.size()), a);
        for (std::uint32_t i = 0; i < transforms.size(); ++i)
            values->m_ValueArray[i].m_ID = transforms[i].m_Path;

        controller::AnimationSet* set = controller::CreateAnimationSet(*m_Constant, a);
        set->m_DynamicFullValuesConstant = values;
        set->m_ObjectReferenceStride = 4;
        set->m_LayerMasks = memory::ConstructArray<animation::ValueArrayMask*>(a, layerCount, 16);
        for (std::uint32_t l = 0; l < layerCount; ++l)
        {
            set->m_LayerMasks[l] = animation::CreateValueArrayMask(*values, a);
            // With every value switched on, no layer leaves out a transform.
            animation::ValueArrayMaskSetAll(*set->m_LayerMasks[l], true);
        }
        controller::AnimationSetClip& entry = set->m_ClipConstants[0][0];
        entry.m_Clip = Clip(curves, motion);
        entry.m_ClipIndex = 0;
        std::int16_t* maps[3] = {};
        std::uint32_t kinds[3] = {};
        // The attribute less one is the index into the three kinds, so bindings have to use 1, 2
        // or 3.
        for (const TransformBinding& t : transforms)
            ++kinds[t.m_Attribute - 1];
        for (int k = 0; k < 3; ++k)
        {
            // Each map has a slot for every binding of its kind, constant ones included. The slots
            // of constants stay at -1, meaning that no clip curve drives them.
            maps[k] = memory::ConstructArray<std::int16_t>(a, kinds[k], 4);
            for (std::uint32_t i = 0; i < kinds[k]; ++i)
                maps[k][i] = -1;
        }
        std::uint32_t running[3] = {}, curve = 0;
        // Gives each animated binding its first column in the clip. For a position, a rotation and
        // another position, the columns start at 0, 3 and 7, so the position map is {0, 7}, the
        // rotation map {3}, and 10 columns are used.
        for (std::uint32_t i = 0; i < animated; ++i)
        {
            const std::uint32_t kind = transforms[i].m_Attribute - 1;
            maps[kind][running[kind]++] = std::int16_t(curve);
            curve += kind == 1 ? 4 : 3;
        }
        // Root motion adds seven columns behind the transform curves, three for the translation
        // and four for the rotation.
        entry.m_TotalUsedOptimizedCurveCount = curve + (motion.empty() ? 0u : 7u);
        entry.m_PositionMap = maps[0];
        entry.m_RotationMap = maps[1];
        entry.m_ScaleMap = maps[2];
        // The copies share the first layer's clip and maps, as all of them live in the same
        // allocator.
        for (std::uint32_t l = 1; l < layerCount; ++l)
            set->m_ClipConstants[l][0] = entry;

        // Copied into members before their addresses are taken below, because the bindings keep
        // raw pointers into these vectors. Changing a vector later would leave its pointer or
        // count stale.
        m_TransformBindings = transforms;
        m_ConstantValues = constantValues;
        m_Bindings.m_AnimatedTransformCount = animated;
        m_Bindings.m_TransformBindingCount = std::uint32_t(m_TransformBindings.size());
        m_Bindings.m_TransformBindings = m_TransformBindings.data();
        m_Bindings.m_ConstantValueCount = std::uint32_t(m_ConstantValues.size());
        m_Bindings.m_ConstantValues = m_ConstantValues.data();
        m_Bindings.m_AnimationSet = set;
    }

private:
    kinetra::animation::ClipMuscleConstant* Clip(const std::vector<Curve>& curves,
                                                 const std::vector<kinetra::math::xform>& motion)
    {
        using namespace kinetra;
        memory::Allocator& a = m_Allocator;
        // Two frames are enough for straight lines. A motion sets the frame count itself and needs
        // at least two entries, since the steps below divide by the count less one.
        const std::uint32_t frames = motion.empty() ? 2u : std::uint32_t(motion.size());
        std::vector<std::vector<float>> samples(frames);
        for (std::uint32_t f = 0; f < frames; ++f)
        {
            const float u = float(f) / float(frames - 1);
            for (const Curve& c : curves)
                for (std::uint32_t k = 0; k < (c.attribute == 2 ? 4u : 3u); ++k)
                    samples[f].push_back(c.from[k] + (c.to[k] - c.from[k]) * u);
            // The motion has to come last in each frame, in the order x, y, z of the translation,
            // then x, y, z, w of the rotation, because the index array below counts on it.
            if (!motion.empty())
                for (float v : {motion[f].t.x, motion[f].t.y, motion[f].t.z, motion[f].q.x, motion[f].q.y, motion[f].q.z,
                                motion[f].q.w})
                    samples[f].push_back(v);
        }
        const std::uint32_t count = std::uint32_t(samples[0].size());
        auto* constant = animation::CreateClipMuscleConstant(a, 16);
        auto* clip = memory::Construct<animation::Clip>(a, 16);
        clip->m_DenseClip.m_FrameCount = std::int32_t(frames);
        clip->m_DenseClip.m_CurveCount = count;
        // One less than the frame count makes any clip last one second: five frames at a rate of 4
        // lie at 0, 0.25, 0.5, 0.75 and 1.
        clip->m_DenseClip.m_SampleRate = float(frames - 1);
        // Samples are stored frame by frame, so curve c of frame f lies at f * count + c.
        float* dense = memory::ConstructArray<float>(a, frames * count, 16);
        // A clip without curves has no samples and no block.
        for (std::uint32_t f = 0; f < frames && count != 0; ++f)
            std::memcpy(dense + f * count, samples[f].data(), count * sizeof(float));
        clip->m_DenseClip.m_SampleArray.m_Size = frames * count;
        clip->m_DenseClip.m_SampleArray.m_Data.Set(dense);
        clip->m_Binding.Set(animation::CreateValueArrayConstantOfType(animation::kFloatType, count, a));
        constant->m_Clip.Set(clip);
        constant->m_StartTime = 0.0f;
        constant->m_StopTime = 1.0f;
        constant->m_LoopTime = true;
        auto* deltas = memory::ConstructArray<animation::ValueDelta>(a, count, 16);
        // Each curve's delta holds its values in the first and the last frame, the two ends of the
        // loop.
        for (std::uint32_t c = 0; c < count; ++c)
            deltas[c] = {samples[0][c], samples[frames - 1][c]};
        constant->m_ValueArrayDelta.m_Size = count;
        constant->m_ValueArrayDelta.m_Data.Set(deltas);
        if (!motion.empty())
        {
            // Points the first seven indices at the motion's columns, the last seven of the clip.
            // With one position curve the count is 10, and they run from 3 to 9.
            for (std::int32_t k = 0; k < 7; ++k)
                constant->m_IndexArray[k] = std::int32_t(count) - 7 + k;
            constant->m_MotionStartX = motion.front();
            constant->m_MotionStopX = motion.back();
        }
        return constant;
    }

    // Owns every record that the raw pointers here refer to, so they stay valid as long as the
    // controller does and are not freed one by one.
    kinetra::memory::ChainedAllocator m_Allocator{65536};
    kinetra::controller::ControllerConstant* m_Constant = nullptr;
    AnimationSetBindings m_Bindings;
    std::vector<TransformBinding> m_TransformBindings;
    std::vector<float> m_ConstantValues;
    std::vector<PPtr<AnimationClip>> m_Clips;

protected:
    // Being protected, it keeps a controller from being a local variable or deleted directly. The
    // tests create it with CreateObjectFromCode and destroy it with DestroyObjectNow.
    ~CodeController() override = default;
};
