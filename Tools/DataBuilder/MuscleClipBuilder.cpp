#include "Tools/DataBuilder/MuscleClipBuilder.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/kinetra/ClipMuscleEvaluation.h"
#include "Runtime/Animator/kinetra/Human.h"
#include "Runtime/Animator/kinetra/HumanPoseOperations.h"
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
constexpr int kTransformClassID = 4;
constexpr int kAnimatorClassID = 95;
constexpr float kHeld = std::numeric_limits<float>::infinity(); // a slope that holds the value

struct Key
{
    float time;
    float value;
    float inSlope;
    float outSlope;
};
using Keys = std::vector<Key>;

// One binding of the clip and the curves it takes: 3 for a position or scale, 4 for a rotation,
// else 1.
struct Channel
{
    GenericBinding binding;
    std::vector<Keys> components;
    float rate = 0.0f; // frames per second of a dense channel, else 0
    int32_t humanoidPosition = -1;
};

uint32_t FloatWord(float value)
{
    uint32_t word;
    memcpy(&word, &value, sizeof word);
    return word;
}

// One value throughout: every key holds it, each slope flat or a step (which holds it too).
bool IsFlat(const Keys& keys)
{
    const auto level = [](float slope) { return slope == 0.0f || std::isinf(slope); };
    for (const Key& key : keys)
        if (key.value != keys[0].value || !level(key.inSlope) || !level(key.outSlope))
            return false;
    return true;
}

bool IsFlat(const Channel& channel)
{
    return std::all_of(channel.components.begin(), channel.components.end(), [](const Keys& keys) { return IsFlat(keys); });
}

// The cubic of the segment from key i to key i + 1, as (c3, c2, c1, c0) over the time since key i;
// a held value after the last key and for a stepped segment.
void SegmentCoefficients(const Keys& keys, size_t i, float out[4])
{
    const Key& a = keys[i];
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = a.value;
    if (i + 1 >= keys.size())
        return;
    const Key& b = keys[i + 1];
    const double h = double(b.time) - double(a.time);
    if (!(h > 0.0) || !std::isfinite(a.outSlope) || !std::isfinite(b.inSlope))
        return;
    const double m0 = a.outSlope, m1 = b.inSlope, delta = double(b.value) - double(a.value);
    out[0] = static_cast<float>((m0 + m1 - 2.0 * delta / h) / (h * h));
    out[1] = static_cast<float>((3.0 * delta / h - 2.0 * m0 - m1) / h);
    out[2] = static_cast<float>(m0);
}

// The keys' value at a time as the stream gives it: the first value before the first key, the
// last after the last.
float EvaluateKeys(const Keys& keys, float time)
{
    const auto after = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& key) { return t < key.time; });
    if (after == keys.begin())
        return keys[0].value;
    const size_t i = static_cast<size_t>(after - keys.begin()) - 1;
    float c[4];
    SegmentCoefficients(keys, i, c);
    const float d = time - keys[i].time;
    return ((c[0] * d + c[1]) * d + c[2]) * d + c[3];
}

// The clip's binding of a float curve: a registered custom binding whose class the target derives
// from and that takes the attribute, else the attribute's CRC-32.
GenericBinding BindingOf(const std::string& path, const std::string& attribute, int classID, int script, bool pptrCurve,
                         bool& custom)
{
    GenericBinding binding;
    binding.path = ComputeCRC32(path.c_str());
    binding.classID = static_cast<uint16_t>(classID);
    binding.script.SetInstanceID(script);
    binding.attribute = ComputeCRC32(attribute.c_str());
    binding.isPPtrCurve = pptrCurve ? 1 : 0;
    custom = false;
    for (int type = 1; type < kCustomBindingTypeCount; ++type)
    {
        IAnimationBinding* registered = GetRegisteredAnimationBinding(type);
        if (registered == nullptr || !Object::IsDerivedFrom(classID, GetRegisteredAnimationBindingClass(type)))
            continue;
        GenericBinding generated = binding;
        if (registered->GenerateBinding(attribute, pptrCurve, generated))
        {
            generated.customType = static_cast<uint8_t>(type);
            custom = true;
            return generated;
        }
    }
    return binding;
}

template <class Curve>
Channel TransformChannel(const TransformCurveRecord<Curve>& record, uint32_t attribute, int components, float rate)
{
    Channel channel;
    channel.binding.path = ComputeCRC32(record.path.c_str());
    channel.binding.attribute = attribute;
    channel.binding.classID = kTransformClassID;
    channel.rate = rate;
    channel.components.resize(static_cast<size_t>(components));
    for (int k = 0; k < record.curve.GetKeyCount(); ++k)
    {
        const auto& key = record.curve.GetKey(k);
        for (int c = 0; c < components; ++c)
            channel.components[static_cast<size_t>(c)].push_back({key.time, key.value[c], key.inSlope[c], key.outSlope[c]});
    }
    return channel;
}

float RateOf(const DenseCurveRates& dense, const char* list, size_t index)
{
    const auto found = dense.find({list, index});
    return found == dense.end() ? 0.0f : found->second;
}

// Every curve of the clip with keys, as bindings in the order transforms (positions, rotations,
// scales), floats, object references; the references the object-reference keys name, each once.
bool CollectChannels(AnimationClip& clip, const DenseCurveRates& dense, const std::string& where,
                     std::vector<Channel>& channels, std::vector<PPtr<Object>>& references)
{
    // A generic clip takes only the motion curves from the humanoid names; a humanoid one all of them.
    const int32_t namedCurves = clip.GetAnimationType() == AnimationClip::kHumanoid
                                    ? static_cast<int32_t>(kinetra::animation::kHumanoidCurveCount)
                                    : kinetra::animation::kCurvesPerXform;
    using namespace kinetra::animation;
    const auto addTransforms = [&](auto& records, const char* list, uint32_t attribute, int components) {
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].curve.GetKeyCount() > 0)
                channels.push_back(TransformChannel(records[i], attribute, components, RateOf(dense, list, i)));
    };
    addTransforms(clip.GetPositionCurves(), "m_PositionCurves", kBindTransformPosition, 3);
    addTransforms(clip.GetRotationCurves(), "m_RotationCurves", kBindTransformRotation, 4);
    addTransforms(clip.GetScaleCurves(), "m_ScaleCurves", kBindTransformScale, 3);
    const AnimationClip::FloatCurves& floats = clip.GetFloatCurves();
    for (size_t i = 0; i < floats.size(); ++i)
    {
        const FloatCurve& curve = floats[i];
        if (curve.curve.GetKeyCount() == 0)
            continue;
        Channel channel;
        bool custom = false;
        channel.binding = BindingOf(curve.path, curve.attribute, curve.classID, curve.script.GetInstanceID(), false, custom);
        channel.rate = RateOf(dense, "m_FloatCurves", i);
        channel.components.resize(1);
        for (int k = 0; k < curve.curve.GetKeyCount(); ++k)
        {
            const AnimationCurve::Keyframe& key = curve.curve.GetKey(k);
            channel.components[0].push_back({key.time, key.value, key.inSlope, key.outSlope});
        }
        if (curve.classID == kAnimatorClassID && curve.path.empty())
        {
            const int32_t position = FindHumanoidCurvePosition(ComputeCRC32(curve.attribute.c_str()));
            if (position >= 0 && position < namedCurves)
                channel.humanoidPosition = position;
        }
        channels.push_back(std::move(channel));
    }
    const AnimationClip::PPtrCurves& pptrs = clip.GetPPtrCurves();
    for (size_t i = 0; i < pptrs.size(); ++i)
    {
        const PPtrCurve& curve = pptrs[i];
        if (curve.curve.empty())
            continue;
        Channel channel;
        bool custom = false;
        channel.binding = BindingOf(curve.path, curve.attribute, curve.classID, curve.script.GetInstanceID(), true, custom);
        if (!custom)
        {
            VORTA_ERROR("%s.m_PPtrCurves[%zu]: no object reference \"%s\" of class %d can be animated", where.c_str(),
                        i, curve.attribute.c_str(), curve.classID);
            return false;
        }
        channel.components.resize(1);
        for (const PPtrKeyframe& key : curve.curve)
        {
            auto known = std::find(references.begin(), references.end(), key.value);
            if (known == references.end())
                known = references.insert(references.end(), key.value);
            channel.components[0].push_back({key.time, static_cast<float>(known - references.begin()), kHeld, kHeld});
        }
        channels.push_back(std::move(channel));
    }
    return true;
}

// The key stream of the streamed curves (curve c: component curve c of the list): one block per
// key time, each key the segment it starts; a curve whose first key comes after the clip's start
// holds its first value from the start; the last block lies after the stop.
std::vector<uint32_t> WriteKeyStream(const std::vector<const Keys*>& curves, float start, float stop)
{
    std::map<float, std::vector<std::pair<size_t, size_t>>> blocks;
    constexpr size_t kHoldFirst = static_cast<size_t>(-1);
    for (size_t c = 0; c < curves.size(); ++c)
    {
        if ((*curves[c])[0].time > start)
            blocks[start].push_back({c, kHoldFirst});
        for (size_t k = 0; k < curves[c]->size(); ++k)
            blocks[(*curves[c])[k].time].push_back({c, k});
    }
    std::vector<uint32_t> words;
    for (const auto& [time, keys] : blocks)
    {
        words.push_back(FloatWord(time));
        words.push_back(static_cast<uint32_t>(keys.size()));
        for (const auto& [c, k] : keys)
        {
            float coefficients[4] = {0.0f, 0.0f, 0.0f, (*curves[c])[0].value};
            if (k != kHoldFirst)
                SegmentCoefficients(*curves[c], k, coefficients);
            words.push_back(static_cast<uint32_t>(c));
            for (float coefficient : coefficients)
                words.push_back(FloatWord(coefficient));
        }
    }
    if (!curves.empty())
    {
        words.push_back(FloatWord(stop + 1.0f));
        words.push_back(0);
    }
    return words;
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

// The motion curves' transform from their values (translation 0, rotation identity when
// missing), the rotation normalised.
kinetra::math::xform MotionX(const std::vector<float>& values, const kinetra::animation::ClipMuscleConstant& muscle)
{
    float v[kinetra::animation::kCurvesPerXform] = {0, 0, 0, 0, 0, 0, 1};
    for (int p = 0; p < kinetra::animation::kCurvesPerXform; ++p)
        if (muscle.m_IndexArray[static_cast<uint32_t>(p)] >= 0)
            v[p] = values[static_cast<size_t>(muscle.m_IndexArray[static_cast<uint32_t>(p)])];
    kinetra::math::xform x;
    x.t = {v[0], v[1], v[2], 0.0f};
    const double length = std::sqrt(double(v[3]) * v[3] + double(v[4]) * v[4] + double(v[5]) * v[5] + double(v[6]) * v[6]);
    if (length > 0.0)
        x.q = {float(v[3] / length), float(v[4] / length), float(v[5] / length), float(v[6] / length)};
    return x;
}
// Streamed bindings first, then the dense ones, then the constant ones: the runtime's curve order.
std::vector<const Channel*> InCurveOrder(const std::vector<Channel>& channels)
{
    std::vector<const Channel*> ordered;
    for (int part = 0; part < 3; ++part)
        for (const Channel& channel : channels)
            if ((IsFlat(channel) ? 2 : channel.rate > 0.0f ? 1 : 0) == part)
                ordered.push_back(&channel);
    return ordered;
}

// The first and the last key time of all the curves; 0 and 0 without any.
void KeyRange(const std::vector<Channel>& channels, float& start, float& stop)
{
    start = std::numeric_limits<float>::infinity();
    stop = -std::numeric_limits<float>::infinity();
    for (const Channel& channel : channels)
        for (const Keys& keys : channel.components)
        {
            start = std::min(start, keys.front().time);
            stop = std::max(stop, keys.back().time);
        }
    if (channels.empty())
        start = stop = 0.0f;
}

// The curves of the ordered bindings by the part of the clip they go to, with every curve's value
// at the start and the stop in curve order.
struct CurveParts
{
    std::vector<const Keys*> streamed, sampled;
    std::vector<float> constants, startValues, stopValues;
    float rate = 0.0f; // of the sampled curves
};

CurveParts SplitCurves(const std::vector<const Channel*>& ordered, float start, float stop)
{
    CurveParts parts;
    for (const Channel* channel : ordered)
        for (const Keys& keys : channel->components)
        {
            if (IsFlat(*channel))
                parts.constants.push_back(keys[0].value);
            else if (channel->rate > 0.0f)
            {
                parts.sampled.push_back(&keys);
                parts.rate = channel->rate;
            }
            else
                parts.streamed.push_back(&keys);
            parts.startValues.push_back(EvaluateKeys(keys, start));
            parts.stopValues.push_back(EvaluateKeys(keys, stop));
        }
    return parts;
}

// The dense clip's frames from the start, the last at or after the stop, frame after frame. False,
// logged, when they would hold more than kMostDenseSamples.
bool SampleDenseCurves(const CurveParts& parts, float start, float stop, const std::string& where, int64_t& frames,
                       std::vector<float>& samples)
{
    frames = 0;
    if (parts.sampled.empty())
        return true;
    const double span = (double(stop) - double(start)) * parts.rate;
    if (span + 1.0 > double(kMostDenseSamples) / double(parts.sampled.size()))
    {
        VORTA_ERROR("%s: the dense curves would hold %.0f samples (%zu curves over %g s at %g frames a second); "
                    "at most %lld are kept",
                    where.c_str(), (span + 1.0) * double(parts.sampled.size()), parts.sampled.size(),
                    double(stop - start), double(parts.rate), kMostDenseSamples);
        return false;
    }
    frames = static_cast<int64_t>(std::ceil(span - 1e-4)) + 1;
    samples.reserve(static_cast<size_t>(frames) * parts.sampled.size());
    for (int64_t f = 0; f < frames; ++f)
        for (const Keys* keys : parts.sampled)
            samples.push_back(EvaluateKeys(*keys, static_cast<float>(double(start) + double(f) / parts.rate)));
    return true;
}

// The humanoid values of a clip from its named curves' values at its start and stop: the start
// pose's body root and foot goals (the goals as the curves hold them, in the body root's frame),
// and the delta pose that carries the stop pose onto the start pose (start minus stop muscle for
// muscle, the body root and goals as stop-relative transforms), which a loop blend adds over the
// cycle so the clip's end meets its start.
void FillHumanoidConstants(kinetra::animation::ClipMuscleConstant& muscle, const CurveParts& parts)
{
    kinetra::human::HumanPose startPose, stopPose;
    kinetra::animation::GetHumanPose(muscle, parts.startValues.data(), startPose);
    kinetra::animation::GetHumanPose(muscle, parts.stopValues.data(), stopPose);
    kinetra::human::SubtractHumanPose(muscle.m_DeltaPose, startPose, stopPose);
    muscle.m_StartX = startPose.m_RootX;
    muscle.m_LeftFootStartX = startPose.m_GoalArray[kinetra::human::kLeftFootGoal].m_X;
    muscle.m_RightFootStartX = startPose.m_GoalArray[kinetra::human::kRightFootGoal].m_X;
}
} // namespace

bool BuildGenericMuscleClip(AnimationClip& clip, const DenseCurveRates& dense, const std::string& where)
{
    using namespace kinetra::animation;
    InitializeHumanoidCurveNames();
    std::vector<Channel> channels;
    std::vector<PPtr<Object>> references;
    if (!CollectChannels(clip, dense, where, channels, references))
        return false;
    const std::vector<const Channel*> ordered = InCurveOrder(channels);
    float start = 0.0f, stop = 0.0f;
    KeyRange(channels, start, stop);
    const CurveParts parts = SplitCurves(ordered, start, stop);
    const std::vector<uint32_t> words = WriteKeyStream(parts.streamed, start, stop);
    int64_t frames = 0;
    std::vector<float> samples;
    if (!SampleDenseCurves(parts, start, stop, where, frames, samples))
        return false;
    const std::vector<const Keys*>& streamed = parts.streamed;
    const std::vector<float>& constants = parts.constants;
    const size_t curveCount = streamed.size() + parts.sampled.size() + constants.size();
    const uint32_t stored = static_cast<uint32_t>((words.size() + samples.size() + constants.size()) * 4 +
                                                  curveCount * 24 + 1024);
    ClipMuscleConstant* muscle = clip.CreateMuscleClip(stored);
    kinetra::memory::Allocator& allocator = clip.GetMuscleClipAllocator();
    Clip* record = muscle != nullptr ? kinetra::memory::Construct<Clip>(allocator, alignof(Clip)) : nullptr;
    ValueArrayConstant* binding =
        record != nullptr ? CreateValueArrayConstantOfType(kFloatType, static_cast<uint32_t>(curveCount), allocator) : nullptr;
    std::vector<ValueDelta> deltas;
    for (size_t i = 0; i < curveCount; ++i)
        deltas.push_back({parts.startValues[i], parts.stopValues[i]});
    AnimationClipBindingConstant& bindings = clip.GetBindingConstant();
    bindings.genericBindings.clear();
    bindings.pptrCurveMapping = references;
    uint32_t curve = 0;
    for (const Channel* channel : ordered)
    {
        bindings.genericBindings.push_back(channel->binding);
        const uint32_t id = channel->binding.classID == kTransformClassID ? channel->binding.path : channel->binding.attribute;
        if (muscle != nullptr && channel->humanoidPosition >= 0)
            muscle->m_IndexArray[static_cast<uint32_t>(channel->humanoidPosition)] = static_cast<int32_t>(curve);
        for (size_t c = 0; c < channel->components.size(); ++c, ++curve)
            if (binding != nullptr)
                binding->m_ValueArray[curve].m_ID = id;
    }
    if (binding == nullptr && curveCount != 0)
        record = nullptr;
    if (record == nullptr || !FillArray(record->m_StreamedClip.data, words, allocator) ||
        !FillArray(record->m_DenseClip.m_SampleArray, samples, allocator) ||
        !FillArray(record->m_ConstantClip.data, constants, allocator) ||
        !FillArray(muscle->m_ValueArrayDelta, deltas, allocator))
    {
        VORTA_ERROR("%s: the clip's muscle clip could not be allocated", where.c_str());
        clip.CreateMuscleClip(0);
        bindings.genericBindings.clear();
        bindings.pptrCurveMapping.clear();
        return false;
    }
    record->m_StreamedClip.curveCount = static_cast<uint32_t>(streamed.size());
    record->m_DenseClip.m_FrameCount = static_cast<int32_t>(frames);
    record->m_DenseClip.m_CurveCount = static_cast<uint32_t>(parts.sampled.size());
    record->m_DenseClip.m_SampleRate = parts.rate;
    record->m_DenseClip.m_BeginTime = start;
    if (binding != nullptr)
        record->m_Binding.Set(binding);
    muscle->m_Clip.Set(record);
    muscle->m_StartTime = start;
    muscle->m_StopTime = stop;
    muscle->m_MotionStartX = MotionX(parts.startValues, *muscle);
    muscle->m_MotionStopX = MotionX(parts.stopValues, *muscle);
    muscle->m_KeepOriginalPositionY = false;
    if (clip.GetAnimationType() == AnimationClip::kHumanoid)
        FillHumanoidConstants(*muscle, parts);
    return true;
}
