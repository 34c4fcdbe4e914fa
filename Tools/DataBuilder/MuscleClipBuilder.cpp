#include "Tools/DataBuilder/MuscleClipBuilder.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/kinetra/ClipMuscleEvaluation.h"
#include "Runtime/Animator/kinetra/HumanoidCurveNames.h"
#include "Runtime/Animator/kinetra/ValueArray.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/AnimationBinding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

namespace
{
constexpr int kAnimatorClassID = 95;

uint32_t FloatWord(float value)
{
    uint32_t word;
    memcpy(&word, &value, sizeof word);
    return word;
}

bool IsFlat(const AnimationCurve& curve)
{
    for (int i = 0; i < curve.GetKeyCount(); ++i)
    {
        const AnimationCurve::Keyframe& key = curve.GetKey(i);
        if (key.value != curve.GetKey(0).value || key.inSlope != 0.0f || key.outSlope != 0.0f)
            return false;
    }
    return true;
}

// The cubic of the segment from key i to key i + 1, as (c3, c2, c1, c0) over the time since key i;
// a held value after the last key and for a stepped segment.
void SegmentCoefficients(const AnimationCurve& curve, int i, float out[4])
{
    const AnimationCurve::Keyframe& a = curve.GetKey(i);
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = a.value;
    if (i + 1 >= curve.GetKeyCount())
        return;
    const AnimationCurve::Keyframe& b = curve.GetKey(i + 1);
    const double h = double(b.time) - double(a.time);
    if (!(h > 0.0) || !std::isfinite(a.outSlope) || !std::isfinite(b.inSlope))
        return;
    const double m0 = a.outSlope, m1 = b.inSlope, delta = double(b.value) - double(a.value);
    out[0] = static_cast<float>((m0 + m1 - 2.0 * delta / h) / (h * h));
    out[1] = static_cast<float>((3.0 * delta / h - 2.0 * m0 - m1) / h);
    out[2] = static_cast<float>(m0);
}

// The clip's binding of a float curve: a registered custom binding whose class the target derives
// from and that takes the attribute, else the attribute's CRC-32.
GenericBinding BindingOf(const FloatCurve& curve)
{
    GenericBinding binding;
    binding.path = ComputeCRC32(curve.path.c_str());
    binding.classID = static_cast<uint16_t>(curve.classID);
    binding.script.SetInstanceID(curve.script.GetInstanceID());
    binding.attribute = ComputeCRC32(curve.attribute.c_str());
    for (int type = 1; type < kCustomBindingTypeCount; ++type)
    {
        IAnimationBinding* custom = GetRegisteredAnimationBinding(type);
        if (custom == nullptr || !Object::IsDerivedFrom(curve.classID, GetRegisteredAnimationBindingClass(type)))
            continue;
        GenericBinding generated = binding;
        if (custom->GenerateBinding(curve.attribute, false, generated))
        {
            generated.customType = static_cast<uint8_t>(type);
            return generated;
        }
    }
    return binding;
}

template <typename T>
bool FillArray(kinetra::OffsetArray<T>& array, const std::vector<T>& values, kinetra::memory::Allocator& allocator)
{
    if (values.empty())
        return true;
    T* elements = kinetra::memory::ConstructArray<T>(allocator, static_cast<uint32_t>(values.size()), alignof(T));
    if (elements == nullptr)
        return false;
    std::copy(values.begin(), values.end(), elements);
    array.m_Size = static_cast<uint32_t>(values.size());
    array.m_Data.Set(elements);
    return true;
}
} // namespace

bool BuildGenericMuscleClip(AnimationClip& clip, const std::string& where)
{
    using namespace kinetra::animation;
    kinetra::animation::InitializeHumanoidCurveNames();
    // Streamed curves first, then the constant ones: the runtime's curve order.
    std::vector<const FloatCurve*> streamed, constant;
    for (const FloatCurve& curve : clip.GetFloatCurves())
        if (curve.curve.GetKeyCount() > 0)
            (IsFlat(curve.curve) ? constant : streamed).push_back(&curve);
    std::vector<const FloatCurve*> ordered = streamed;
    ordered.insert(ordered.end(), constant.begin(), constant.end());

    float start = std::numeric_limits<float>::infinity(), stop = -std::numeric_limits<float>::infinity();
    for (const FloatCurve* curve : ordered)
    {
        start = std::min(start, curve->curve.GetKey(0).time);
        stop = std::max(stop, curve->curve.GetKey(curve->curve.GetKeyCount() - 1).time);
    }
    if (ordered.empty())
        start = stop = 0.0f;

    // One block per key time, each key the segment it starts; the last block lies after the stop.
    std::map<float, std::vector<std::pair<int, int>>> blocks;
    for (size_t c = 0; c < streamed.size(); ++c)
        for (int k = 0; k < streamed[c]->curve.GetKeyCount(); ++k)
            blocks[streamed[c]->curve.GetKey(k).time].push_back({static_cast<int>(c), k});
    std::vector<uint32_t> words;
    for (const auto& [time, keys] : blocks)
    {
        words.push_back(FloatWord(time));
        words.push_back(static_cast<uint32_t>(keys.size()));
        for (const auto& [c, k] : keys)
        {
            float coefficients[4];
            SegmentCoefficients(streamed[static_cast<size_t>(c)]->curve, k, coefficients);
            words.push_back(static_cast<uint32_t>(c));
            for (float coefficient : coefficients)
                words.push_back(FloatWord(coefficient));
        }
    }
    if (!streamed.empty())
    {
        words.push_back(FloatWord(stop + 1.0f));
        words.push_back(0);
    }

    const uint32_t stored = static_cast<uint32_t>(words.size() * 4 + ordered.size() * 24 + 1024);
    ClipMuscleConstant* muscle = clip.CreateMuscleClip(stored);
    kinetra::memory::Allocator& allocator = clip.GetMuscleClipAllocator();
    Clip* record = muscle != nullptr ? kinetra::memory::Construct<Clip>(allocator, alignof(Clip)) : nullptr;
    ValueArrayConstant* binding =
        record != nullptr ? CreateValueArrayConstantOfType(kFloatType, static_cast<uint32_t>(ordered.size()), allocator)
                          : nullptr;
    std::vector<float> constants;
    std::vector<ValueDelta> deltas;
    AnimationClipBindingConstant& bindings = clip.GetBindingConstant();
    bindings.genericBindings.clear();
    for (size_t i = 0; i < ordered.size(); ++i)
    {
        const FloatCurve& curve = *ordered[i];
        if (i >= streamed.size())
            constants.push_back(curve.curve.GetKey(0).value);
        deltas.push_back({curve.curve.EvaluateWithoutCache(start), curve.curve.EvaluateWithoutCache(stop)});
        const GenericBinding generic = BindingOf(curve);
        bindings.genericBindings.push_back(generic);
        if (binding != nullptr)
            binding->m_ValueArray[static_cast<uint32_t>(i)].m_ID = generic.attribute;
        if (curve.classID == kAnimatorClassID && curve.path.empty())
        {
            const int32_t position = FindHumanoidCurvePosition(ComputeCRC32(curve.attribute.c_str()));
            if (position >= 0 && position < kCurvesPerXform)
                muscle->m_IndexArray[static_cast<uint32_t>(position)] = static_cast<int32_t>(i);
        }
    }
    if (binding == nullptr && !ordered.empty())
        record = nullptr;
    if (record == nullptr || !FillArray(record->m_StreamedClip.data, words, allocator) ||
        !FillArray(record->m_ConstantClip.data, constants, allocator) ||
        !FillArray(muscle->m_ValueArrayDelta, deltas, allocator))
    {
        VORTA_ERROR("%s: the clip's muscle clip could not be allocated", where.c_str());
        clip.CreateMuscleClip(0);
        bindings.genericBindings.clear();
        return false;
    }
    record->m_StreamedClip.curveCount = static_cast<uint32_t>(streamed.size());
    if (binding != nullptr)
        record->m_Binding.Set(binding);
    muscle->m_Clip.Set(record);
    muscle->m_StartTime = start;
    muscle->m_StopTime = stop;
    muscle->m_KeepOriginalPositionY = false;
    return true;
}
