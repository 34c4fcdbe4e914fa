/*
 * Merges the curve names of a controller's clips into one sorted set, numbers them within their
 * kinds, and builds for each playable clip the maps from those numbers back to the clip's own
 * curves. CreateAnimationSetBindings runs the steps in a fixed order: the merge must have seen
 * every playable clip before ListMerged hands out indices, and the maps can be sized only when the
 * counts per kind are final. The value list, layer masks and parameter routing then rest on the
 * same numbering. A failed allocation clears a shared flag, and DestroyAnimationSetBindings takes
 * the partial result down.
 */
#include "Runtime/Animator/AnimationSetBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/kinetra/ClipEvaluation.h"
#include "Runtime/Animator/kinetra/ControllerConstant.h"
#include "Runtime/Animator/kinetra/PlugNames.h"
#include "Runtime/Animator/kinetra/ValueArray.h"
#include "Runtime/Core/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

namespace controller = kinetra::controller;
namespace animation = kinetra::animation;
namespace memory = kinetra::memory;

namespace
{
constexpr int kTransformClassID = 4;
constexpr int kAnimatorClassID = 95;
// An animator binding with this custom type that is not an object reference gets neither an index
// nor a place in the lists; see Classify.
constexpr std::uint8_t kAnimatorInternalCustomType = 8;
// The clip entries' curve maps hold signed 16-bit curve indices.
constexpr std::uint32_t kLargestMappedCurve = std::numeric_limits<std::int16_t>::max();

// The state moves one way: a name leaves kConstancyUnknown at its first curve, may go from
// kConstant to kAnimated, and never goes back. ListMerged therefore meets no name that is still
// unknown.
enum Constancy : std::uint8_t
{
    kConstancyUnknown = 0,
    kConstant = 2,
    kAnimated = 3,
};

// What the merge keeps per distinct curve name.
struct MergedValue
{
    // Kind and index keep these defaults until Classify runs. An index still at -1 afterwards
    // means that the name has no place in a curve map.
    std::uint32_t kind = animation::kNoneType;
    std::int32_t index = -1;
    std::uint32_t floatCount = 0;
    Constancy constancy = kConstancyUnknown;
    // Meaningful only while constancy is kConstant: the floats of the first constant curve seen,
    // of which floatCount are in use.
    float constant[4] = {};
};

struct BindingOrder
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const { return GenericBindingLess(a, b); }
};
using MergedSet = std::map<GenericBinding, MergedValue, BindingOrder>;

// How many consecutive curve indices a name takes up in a clip. The size test, the merge and
// MapClip all step by this count, so they agree on where a curve starts.
std::uint32_t FloatCountOf(const GenericBinding& binding)
{
    return binding.classID == kTransformClassID ? TransformBindingFloatCount(binding.attribute) : 1;
}

// A clip whose curves start past the largest index a map can hold would wrap onto another curve.
bool CurvesFitTheMaps(const std::vector<GenericBinding>& bindings)
{
    std::uint64_t start = 0;
    for (const GenericBinding& binding : bindings)
    {
        // Only the first index is tested, because a map stores where a curve starts. With
        // one-float names, 32768 of them start at 0 to 32767 and pass; one more would start at
        // 32768 and fail.
        if (start > kLargestMappedCurve)
            return false;
        start += FloatCountOf(binding);
    }
    return true;
}

// Step 2: each clip entry, layer by layer, takes the next reference; the clips that can play
// give their curve names.
std::vector<const std::vector<GenericBinding>*> FillClipEntries(controller::AnimationSet& set,
                                                                 const std::vector<PPtr<AnimationClip>>& clips)
{
    // Holds one element per clip entry, null where the entry can't play, so that counting g the
    // same way in CreateAnimationSetBindings finds the matching entry. Each path through the loop
    // body must push exactly once.
    std::vector<const std::vector<GenericBinding>*> curveNames;
    std::uint32_t g = 0;
    for (std::uint32_t layer = 0; layer < set.m_LayerCount; ++layer)
        for (std::uint32_t entry = 0; entry < set.m_ClipCounts[layer]; ++entry, ++g)
        {
            controller::AnimationSetClip& slot = set.m_ClipConstants[layer][entry];
            slot.m_ClipIndex = static_cast<std::int32_t>(g);
            // The list may be shorter than the number of entries; the surplus entries are treated
            // like those whose reference yields no clip.
            AnimationClip* clip = g < clips.size() ? clips[g].Deref() : nullptr;
            const animation::ClipMuscleConstant* muscle = clip != nullptr ? clip->GetRuntimeAsset() : nullptr;
            if (muscle == nullptr || muscle->m_Clip.IsNull())
            {
                curveNames.push_back(nullptr);
                continue;
            }
            const AnimationClipBindingConstant& names = clip->GetBindingConstant();
            if (!CurvesFitTheMaps(names.genericBindings))
            {
                VORTA_WARNING("The clip \"%s\" animates more curves than a controller can index (at most %u); "
                              "it is left out of the controller's animation set",
                              clip->GetName(), kLargestMappedCurve + 1);
                curveNames.push_back(nullptr);
                continue;
            }
            // The slot and the returned list point into the clip's own data instead of copying it,
            // so that data must stay in place while they are in use.
            slot.m_Clip = muscle;
            slot.m_ObjectReferenceTargets = names.pptrCurveMapping.data();
            slot.m_ObjectReferenceTargetCount = static_cast<std::uint32_t>(names.pptrCurveMapping.size());
            curveNames.push_back(&names.genericBindings);
        }
    return curveNames;
}

// Step 3: a transform curve in a clip's constant part is constant as long as every clip holds the
// same bytes for it; any other curve is animated.
void MergeClipCurves(MergedSet& merged, const animation::Clip& clip, const std::vector<GenericBinding>& names)
{
    // A clip numbers its curves streamed first, then dense, then constant. With 3 streamed and 1
    // dense curve, curve 4 is float 0 of the constant data.
    const std::uint32_t sampled = clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount;
    const std::uint32_t constants = clip.m_ConstantClip.data.size();
    std::uint32_t w = 0;
    for (const GenericBinding& name : names)
    {
        MergedValue& value = merged[name];
        value.floatCount = FloatCountOf(name);
        // This wraps around when w is below sampled; the test on w in the next condition comes
        // before the use of at, so the wrapped value is never used as an offset.
        const std::uint32_t at = w - sampled;
        // The last test also keeps the read below inside the constant data: a curve that would run
        // past its end counts as animated.
        if (name.classID != kTransformClassID || w < sampled || at + value.floatCount > constants)
            value.constancy = kAnimated;
        else
        {
            const float* stored = &clip.m_ConstantClip.data[at];
            if (value.constancy == kConstancyUnknown)
            {
                // The first constant curve sets the reference bytes. Later ones are compared
                // bytewise, so 0.0 against -0.0, or a quaternion against its negation, makes the
                // name animated. A name that is already animated passes through both branches
                // unchanged.
                value.constancy = kConstant;
                std::memcpy(value.constant, stored, value.floatCount * sizeof(float));
            }
            else if (value.constancy == kConstant &&
                     std::memcmp(value.constant, stored, value.floatCount * sizeof(float)) != 0)
                value.constancy = kAnimated;
        }
        w += value.floatCount;
    }
}

struct KindCounts
{
    std::uint32_t positions = 0;
    std::uint32_t rotations = 0;
    std::uint32_t scales = 0;
    std::uint32_t floats = 0;
    std::uint32_t ints = 0;
};

// Steps 5 and 6: the animated names first, then the constant ones, each given its kind and index.
struct MergedLists
{
    std::vector<GenericBinding> floats;
    std::vector<GenericBinding> objectReferences;
    std::vector<TransformBinding> transforms;
    std::vector<float> constantValues;
    std::uint32_t animatedTransforms = 0;
    KindCounts counts;
};

// Has to run once per name and in the final list order, because the running counts become the
// indices.
void Classify(const GenericBinding& name, MergedValue& value, MergedLists& lists)
{
    KindCounts& counts = lists.counts;
    if (name.classID == kTransformClassID)
    {
        std::uint32_t* counter = nullptr;
        switch (name.attribute)
        {
        case kTransformPosition:
            value.kind = animation::kPositionType;
            counter = &counts.positions;
            break;
        case kTransformRotation:
            value.kind = animation::kQuaternionType;
            counter = &counts.rotations;
            break;
        case kTransformScale:
            value.kind = animation::kScaleType;
            counter = &counts.scales;
            break;
        default:
            break;
        }
        if (counter != nullptr)
            value.index = static_cast<std::int32_t>((*counter)++);
        // A transform with another attribute is listed too, but keeps kind none and index -1, so
        // it gets no map slot and no mask slot.
        lists.transforms.push_back({name.path, name.attribute});
        // Animated transforms are listed first, so this count marks where the constant ones begin.
        // The constant values follow in the same order: with two animated transforms and one
        // constant one, the count stays 2 and constantValues holds just the third transform's
        // floats.
        if (value.constancy == kAnimated)
            lists.animatedTransforms = static_cast<std::uint32_t>(lists.transforms.size());
        else
            lists.constantValues.insert(lists.constantValues.end(), value.constant,
                                        value.constant + TransformBindingFloatCount(name.attribute));
        return;
    }
    // An animator-internal name that is not an object reference ends up in no list, yet its float
    // still counts when MapClip steps through the clip's curves.
    if (name.isPPtrCurve != 0)
    {
        value.kind = animation::kIntType;
        value.index = static_cast<std::int32_t>(counts.ints++);
        lists.objectReferences.push_back(name);
    }
    else if (IsAnimatorInternalBinding(name))
        value.kind = animation::kNoneType;
    else
    {
        value.kind = animation::kFloatType;
        // The index equals the name's position in lists.floats, which RouteParameters relies on.
        value.index = static_cast<std::int32_t>(counts.floats++);
        lists.floats.push_back(name);
    }
}

MergedLists ListMerged(MergedSet& merged)
{
    MergedLists lists;
    // Two passes put animated names ahead of constant ones within each kind. If position A is
    // constant and position B animated, B gets index 0 and A index 1, although A sorts first.
    for (Constancy pass : {kAnimated, kConstant})
        for (auto& [name, value] : merged)
            if (value.constancy == pass)
                Classify(name, value, lists);
    return lists;
}

std::int16_t* NewMap(std::uint32_t count, memory::Allocator& allocator)
{
    // Starts with -1 everywhere, which marks a value that the clip has no curve for.
    std::int16_t* map = memory::ConstructArray<std::int16_t>(allocator, count, memory::kDefaultAlignment);
    if (map != nullptr)
        std::fill_n(map, count, std::int16_t{-1});
    return map;
}

// A null block is a failure only if something was asked for; a kind with no values needs no map.
bool Got(const void* block, std::uint32_t count)
{
    return count == 0 || block != nullptr;
}

// Step 7: the clip's curve maps and the curves evaluation must compute.
bool MapClip(controller::AnimationSetClip& slot, const std::vector<GenericBinding>& names, const MergedSet& merged,
             const KindCounts& counts, memory::Allocator& allocator)
{
    // Map sizes come from the counts of the whole controller, not of this clip, so one index means
    // the same value in every clip. The pointers go straight into the slot, where FreeMaps finds
    // them if a later allocation fails.
    slot.m_PositionMap = NewMap(counts.positions, allocator);
    slot.m_RotationMap = NewMap(counts.rotations, allocator);
    slot.m_ScaleMap = NewMap(counts.scales, allocator);
    slot.m_FloatMap = NewMap(counts.floats, allocator);
    slot.m_IntMap = NewMap(counts.ints, allocator);
    if (!Got(slot.m_PositionMap, counts.positions) || !Got(slot.m_RotationMap, counts.rotations) ||
        !Got(slot.m_ScaleMap, counts.scales) || !Got(slot.m_FloatMap, counts.floats) || !Got(slot.m_IntMap, counts.ints))
        return false;
    std::uint32_t s = 0;
    std::int64_t evaluated = 0;
    for (const GenericBinding& name : names)
    {
        // The lookup can't miss, because MergeClipCurves has already inserted every name of this
        // clip.
        const MergedValue& value = merged.find(name)->second;
        std::int16_t* map = nullptr;
        switch (value.kind)
        {
        case animation::kFloatType: map = slot.m_FloatMap; break;
        case animation::kIntType: map = slot.m_IntMap; break;
        case animation::kPositionType: map = slot.m_PositionMap; break;
        case animation::kQuaternionType: map = slot.m_RotationMap; break;
        case animation::kScaleType: map = slot.m_ScaleMap; break;
        default: break;
        }
        // Stores the curve's first float index. If a clip holds the same name twice, the later
        // curve wins. The cast fits because CurvesFitTheMaps has limited the starts to 32767.
        if (map != nullptr && value.index >= 0)
            map[value.index] = static_cast<std::int16_t>(s);
        s += value.floatCount;
        // Evaluation covers a prefix of the curves, up to the end of the last animated one. Floats
        // 0-2 animated and 3-5 constant give 3; an animated float at 6 raises it to 7 and takes
        // the constant ones in.
        if (value.constancy == kAnimated)
            evaluated = s;
    }
    // Curves that the clip's index array refers to must lie in the prefix as well: an entry of 9
    // raises the count to at least 10.
    for (std::uint32_t i = 0; i < slot.m_Clip->m_IndexArray.size(); ++i)
        evaluated = std::max<std::int64_t>(evaluated, std::int64_t{slot.m_Clip->m_IndexArray[i]} + 1);
    slot.m_TotalUsedOptimizedCurveCount = static_cast<std::uint32_t>(evaluated);
    return true;
}

// Clears the pointers too, since the slots themselves exist until the set is destroyed.
void FreeMaps(controller::AnimationSetClip& slot, memory::Allocator& allocator)
{
    for (std::int16_t** map :
         {&slot.m_PositionMap, &slot.m_RotationMap, &slot.m_ScaleMap, &slot.m_FloatMap, &slot.m_IntMap})
    {
        allocator.Deallocate(*map);
        *map = nullptr;
    }
}

// Step 8: floats, then object references, then transforms in list order.
animation::ValueArrayConstant* CreateValuesConstant(const MergedLists& lists, memory::Allocator& allocator)
{
    // The two lists run in parallel, one type and one ID per value. Within a kind the order is the
    // one Classify counted in, so the n-th value of a kind matches index n of the clip maps.
    std::vector<std::uint32_t> types;
    std::vector<std::uint32_t> ids;
    for (const GenericBinding& name : lists.floats)
    {
        types.push_back(animation::kFloatType);
        // A float is identified by its attribute, which RouteParameters looks up among the
        // controller's parameters; a transform value is identified by its path instead.
        ids.push_back(name.attribute);
    }
    for (const GenericBinding& name : lists.objectReferences)
    {
        types.push_back(animation::kIntType);
        ids.push_back(name.attribute);
    }
    for (const TransformBinding& transform : lists.transforms)
    {
        switch (transform.m_Attribute)
        {
        case kTransformPosition: types.push_back(animation::kPositionType); break;
        case kTransformRotation: types.push_back(animation::kQuaternionType); break;
        case kTransformScale: types.push_back(animation::kScaleType); break;
        // An unlisted attribute still needs a type here, or the types after it would shift against
        // their IDs.
        default: types.push_back(animation::kNoneType); break;
        }
        ids.push_back(transform.m_Path);
    }
    animation::ValueArrayConstant* values =
        animation::CreateValueArrayConstant(types.data(), static_cast<std::uint32_t>(types.size()), allocator);
    if (values != nullptr)
        for (std::uint32_t i = 0; i < ids.size(); ++i)
            values->m_ValueArray[i].m_ID = ids[i];
    return values;
}

// Each kind has its own flag array, indexed by the value's place within that kind. Null means that
// the value has no flag and BuildLayerMasks skips it.
bool* MaskSlot(animation::ValueArrayMask& mask, const animation::ValueConstant& value)
{
    switch (value.m_Type)
    {
    case animation::kFloatType: return mask.m_FloatValues.Get() + value.m_Index;
    case animation::kIntType: return mask.m_IntValues.Get() + value.m_Index;
    case animation::kPositionType: return mask.m_PositionValues.Get() + value.m_Index;
    case animation::kQuaternionType: return mask.m_QuaternionValues.Get() + value.m_Index;
    case animation::kScaleType: return mask.m_ScaleValues.Get() + value.m_Index;
    default: return nullptr;
    }
}

// Step 9: a layer sees every float, and the other values its skeleton mask weights (all of them
// without a mask).
bool EnabledInLayer(const controller::LayerConstant& layer, const animation::ValueConstant& value)
{
    if (value.m_Type == animation::kFloatType)
        return true;
    const controller::SkeletonMask* mask = layer.m_SkeletonMask.IsNull() ? nullptr : layer.m_SkeletonMask.Get();
    // A mask without elements counts as no mask, so it enables everything instead of nothing.
    if (mask == nullptr || mask->m_Count == 0)
        return true;
    const controller::SkeletonMaskElement* elements = mask->m_Data.Get();
    // For a transform value the ID is its path, so position, rotation and scale of one transform
    // are switched together. A path that the mask doesn't list, or lists with weight 0, is off.
    return std::any_of(elements, elements + mask->m_Count, [&](const controller::SkeletonMaskElement& element) {
        return element.m_PathHash == value.m_ID && element.m_Weight > 0.0f;
    });
}

bool BuildLayerMasks(controller::AnimationSet& set, const controller::ControllerConstant& constant,
                     memory::Allocator& allocator)
{
    const animation::ValueArrayConstant& values = *set.m_DynamicFullValuesConstant;
    for (std::uint32_t i = 0; i < set.m_LayerCount; ++i)
    {
        animation::ValueArrayMask* mask = animation::CreateValueArrayMask(values, allocator);
        set.m_LayerMasks[i] = mask;
        // Getting no mask is an error only when there are values to mask; a controller without
        // values goes on with a null mask for the layer.
        if (mask == nullptr && values.m_ValueArray.size() != 0)
            return false;
        if (mask == nullptr)
            continue;
        // Layer i of the set corresponds to layer i of the controller constant, so both must have
        // the same layer order.
        const controller::LayerConstant& layer = *constant.m_LayerArray.Get()[i].Get();
        for (const animation::ValueConstant& value : values.m_ValueArray)
            if (bool* slot = MaskSlot(*mask, value))
                *slot = EnabledInLayer(layer, value);
        if (set.m_LayerMaskAllOn != nullptr)
            set.m_LayerMaskAllOn[i] = animation::ValueArrayMaskAllOn(*mask);
    }
    return true;
}

// Steps 10 and 11.
void RouteParameters(controller::AnimationSet& set, const controller::ControllerConstant& constant,
                     const MergedLists& lists)
{
    // Without a parameter list the loop doesn't run and the parameter map is left as it was.
    const animation::ValueArrayConstant* parameters = constant.m_Values.IsNull() ? nullptr : constant.m_Values.Get();
    for (std::uint32_t f = 0; parameters != nullptr && f < lists.floats.size(); ++f)
    {
        if (lists.floats[f].classID != kAnimatorClassID)
            continue;
        // The attribute of an animator float is matched against the parameter IDs. If float 5
        // matches parameter 2, entry 2 of the map becomes 5; floats without a parameter are passed
        // over.
        const std::int32_t parameter = animation::FindValueIndex(parameters, lists.floats[f].attribute);
        if (parameter >= 0 && static_cast<std::uint32_t>(parameter) < set.m_ParameterCount)
            set.m_ParameterValueMap[parameter] = static_cast<std::int32_t>(f);
    }
    const std::int32_t gravity =
        animation::FindValueIndex(set.m_DynamicFullValuesConstant, kinetra::GetPlugId(kinetra::kPlugGravityWeight));
    // The search gives a position in the whole value list, while the stored number is the index
    // within the value's kind, or -1 if no clip animates the gravity weight.
    set.m_GravityWeightIndex =
        gravity < 0 ? -1 : static_cast<std::int32_t>(set.m_DynamicFullValuesConstant->m_ValueArray[gravity].m_Index);
}

template <typename T>
T* CopyList(const std::vector<T>& list, memory::Allocator& allocator, bool& got)
{
    T* copy = memory::ConstructArray<T>(allocator, static_cast<std::uint32_t>(list.size()), memory::kDefaultAlignment);
    // The flag is only ever cleared here, so an earlier failure survives a later copy that
    // succeeds. An empty list may give null without counting as a failure.
    got = got && Got(copy, static_cast<std::uint32_t>(list.size()));
    if (copy != nullptr)
        std::copy(list.begin(), list.end(), copy);
    return copy;
}
} // namespace

// This order decides which bindings are the same name and how the lists are laid out. Two
// transforms compare by attribute, then path, which groups equal attributes: attribute 1 with path
// 900 comes before attribute 2 with path 5. Their remaining fields are ignored, so transforms that
// differ only there merge into one name.
bool GenericBindingLess(const GenericBinding& a, const GenericBinding& b)
{
    if (a.classID == kTransformClassID && b.classID == kTransformClassID)
    {
        if (a.attribute != b.attribute)
            return a.attribute < b.attribute;
        return a.path < b.path;
    }
    // Transforms rank as -1 and so come before the other classes, whatever their class number.
    const auto classOrder = [](const GenericBinding& binding) {
        return binding.classID == kTransformClassID ? -1 : static_cast<int>(binding.classID);
    };
    if (classOrder(a) != classOrder(b))
        return classOrder(a) < classOrder(b);
    if (a.isPPtrCurve != b.isPPtrCurve)
        return a.isPPtrCurve < b.isPPtrCurve;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.path != b.path)
        return a.path < b.path;
    if (a.script.GetInstanceID() != b.script.GetInstanceID())
        return a.script.GetInstanceID() < b.script.GetInstanceID();
    return a.attribute < b.attribute;
}

bool IsAnimatorInternalBinding(const GenericBinding& binding)
{
    return binding.classID == kAnimatorClassID && binding.customType == kAnimatorInternalCustomType;
}

// The caller owns the result and has to release it with DestroyAnimationSetBindings and the same
// allocator. Null comes back for a null constant or a failed allocation, with the partial work
// already released. The clips must be listed in the order of the set's entries, layer by layer.
AnimationSetBindings* CreateAnimationSetBindings(const controller::ControllerConstant* constant,
                                                 const std::vector<PPtr<AnimationClip>>& clips,
                                                 memory::Allocator& allocator)
{
    if (constant == nullptr)
        return nullptr;
    auto* bindings = memory::Construct<AnimationSetBindings>(allocator, memory::kDefaultAlignment);
    if (bindings == nullptr)
        return nullptr;
    controller::AnimationSet* set = controller::CreateAnimationSet(*constant, allocator);
    // Stored before the check, because the cleanup reads this field.
    bindings->m_AnimationSet = set;
    if (set == nullptr)
    {
        DestroyAnimationSetBindings(bindings, allocator);
        return nullptr;
    }
    set->m_ObjectReferenceStride = sizeof(PPtr<Object>);

    const std::vector<const std::vector<GenericBinding>*> curveNames = FillClipEntries(*set, clips);
    MergedSet merged;
    std::uint32_t g = 0;
    for (std::uint32_t layer = 0; layer < set->m_LayerCount; ++layer)
        for (std::uint32_t entry = 0; entry < set->m_ClipCounts[layer]; ++entry, ++g)
            if (curveNames[g] != nullptr)
                MergeClipCurves(merged, *set->m_ClipConstants[layer][entry].m_Clip->m_Clip.Get(), *curveNames[g]);
    // From here on the counts and indices are final; merging another clip later would leave the
    // maps with the wrong sizes.
    MergedLists lists = ListMerged(merged);

    bool built = true;
    g = 0;
    for (std::uint32_t layer = 0; layer < set->m_LayerCount; ++layer)
        for (std::uint32_t entry = 0; entry < set->m_ClipCounts[layer]; ++entry, ++g)
            if (curveNames[g] != nullptr)
                built = built && MapClip(set->m_ClipConstants[layer][entry], *curveNames[g], merged, lists.counts,
                                         allocator);
    // After a failed map the values are not created, and the null check on the next line keeps
    // BuildLayerMasks from dereferencing them.
    set->m_DynamicFullValuesConstant = built ? CreateValuesConstant(lists, allocator) : nullptr;
    built = built && set->m_DynamicFullValuesConstant != nullptr && BuildLayerMasks(*set, *constant, allocator);
    if (built)
        RouteParameters(*set, *constant, lists);

    // The lists are copied even after an earlier failure; the flag stays cleared, and the cleanup
    // below then frees the copies through the same fields.
    bindings->m_FloatBindings = CopyList(lists.floats, allocator, built);
    bindings->m_FloatBindingCount = static_cast<std::uint32_t>(lists.floats.size());
    bindings->m_PPtrBindings = CopyList(lists.objectReferences, allocator, built);
    bindings->m_PPtrBindingCount = static_cast<std::uint32_t>(lists.objectReferences.size());
    bindings->m_TransformBindings = CopyList(lists.transforms, allocator, built);
    bindings->m_TransformBindingCount = static_cast<std::uint32_t>(lists.transforms.size());
    bindings->m_AnimatedTransformCount = lists.animatedTransforms;
    bindings->m_ConstantValues = CopyList(lists.constantValues, allocator, built);
    bindings->m_ConstantValueCount = static_cast<std::uint32_t>(lists.constantValues.size());
    if (!built)
    {
        DestroyAnimationSetBindings(bindings, allocator);
        return nullptr;
    }
    return bindings;
}

void DestroyAnimationSetBindings(AnimationSetBindings* bindings, memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    allocator.Deallocate(bindings->m_FloatBindings);
    allocator.Deallocate(bindings->m_PPtrBindings);
    allocator.Deallocate(bindings->m_TransformBindings);
    allocator.Deallocate(bindings->m_ConstantValues);
    // The curve maps are freed here, one clip entry at a time, and before the set, because the
    // pointers to them are stored in the set's own entries.
    if (controller::AnimationSet* set = bindings->m_AnimationSet)
        for (std::uint32_t layer = 0; layer < set->m_LayerCount; ++layer)
            for (std::uint32_t entry = 0; set->m_ClipConstants[layer] != nullptr && entry < set->m_ClipCounts[layer];
                 ++entry)
                FreeMaps(set->m_ClipConstants[layer][entry], allocator);
    controller::DestroyAnimationSet(bindings->m_AnimationSet, allocator);
    allocator.Deallocate(bindings);
}
