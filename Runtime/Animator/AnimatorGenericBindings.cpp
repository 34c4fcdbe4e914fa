/*
 * Connects the values of a controller's animation set to the transforms and components below a
 * root, and later writes evaluated values back to them. Creation flattens the hierarchy into a
 * list of path hashes, matches bindings against it, allocates the curve and value blocks, then
 * listens for the destruction of each target so that dead pointers are cleared. Curves and values
 * share no explicit index: the n-th curve of a kind uses the n-th value of that kind, so builders,
 * default filling and writers have to count alike. Local transform writes are made without
 * notification, so one of the notify functions has to follow them. Bindings go back through their
 * destroy function with the allocator that made them, which also ends the listening.
 */
#include "Runtime/Animator/AnimatorGenericBindings.h"

#include "Runtime/Animator/GenericAnimationBindingCache.h"
#include "Runtime/Animator/kinetra/MathOps.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace kinetra;

namespace
{
// A constant transform value this close to its target's counts as equal to it.
constexpr float kDefaultValueTolerance = 1e-5f;
// Change bits of the transform notifications: position and rotation, and scale.
constexpr std::uint32_t kPositionRotationChanged = 3, kScaleChanged = 8;

// Waits in a node transform's slot while the skeleton bindings are being matched.
Transform* const kUnboundTargetSentinel = reinterpret_cast<Transform*>(~std::uintptr_t{0});

// Chooses both what m_SkeletonIndex means and what gets bound. By skeleton node, transform curves
// are bound to live transforms and compared with them. By name identifier, no transform curves are
// set up and the avatar's stored pose takes the place of the live values.
enum HierarchyMode
{
    kByNameIdentifier = 0, // skeleton index = position of the path hash among the avatar's name identifiers
    kBySkeletonNode = 1,   // skeleton index = the avatar skeleton node of that path hash
};

// One visited transform, keyed by the hash of its path below the root. The pointer is plain and
// unguarded, so a list of these is used within the build that collected it and not kept.
struct HierarchyTransformEntry
{
    // The finished CRC-32 of the path, comparable with the path of a binding or the ID of a
    // skeleton node.
    std::uint32_t m_PathHash;
    Transform* m_Transform;
    // Negative when the avatar does not know the path. Its meaning depends on the mode the list
    // was collected with, so lists of the two modes cannot be mixed.
    std::int32_t m_SkeletonIndex;
};

// Linear search in which the first of several equal identifiers wins. With a count of zero the
// array pointer is not touched.
std::int32_t FindNameIdentifier(const avatar::AvatarConstant& avatar, std::uint32_t id)
{
    const std::uint32_t* ids = avatar.m_SkeletonNameIDArray.Get();
    for (std::uint32_t i = 0; i < avatar.m_SkeletonNameIDCount; ++i)
        if (ids[i] == id)
            return std::int32_t(i);
    return -1;
}

// An avatar without a skeleton answers -1, so callers need one test, for a negative result, to
// cover both a missing skeleton and an unknown path.
std::int32_t FindSkeletonNode(const avatar::AvatarConstant& avatar, std::uint32_t id)
{
    const skeleton::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    return skeleton != nullptr ? skeleton::SkeletonFindNode(*skeleton, id) : -1;
}

// Pre-order: the transform, then each child's subtree in child order. `state` is the running
// CRC-32 register of the transform's path below the root (all ones: the empty path).
void CollectHierarchyTransforms(Transform& transform, std::uint32_t state, std::vector<HierarchyTransformEntry>& list,
                                const avatar::AvatarConstant& avatar, HierarchyMode mode)
{
    // Finishing yields a separate value and leaves `state` open, because the children have to
    // continue from the unfinished register.
    const std::uint32_t hash = CRC32End(state);
    list.push_back({hash, &transform,
                    mode == kBySkeletonNode ? FindSkeletonNode(avatar, hash) : FindNameIdentifier(avatar, hash)});
    for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        // A missing child is left out together with everything that would be below it; its
        // siblings are still visited.
        if (child == nullptr)
            continue;
        // Each child starts from its own copy of the parent's register, so one sibling's name does
        // not leak into the next one's path.
        std::uint32_t childState = state;
        // The separator goes between names and not in front of the first one. A child "Hips" of
        // the root is hashed as "Hips", and its child "Spine" as "Hips/Spine". A leading slash
        // would change every hash and no binding would match.
        if (state != CRC32Begin())
            childState = CRC32UpdateText(childState, "/");
        childState = CRC32UpdateText(childState, child->GetName());
        CollectHierarchyTransforms(*child, childState, list, avatar, mode);
    }
}

// The root is entry 0, with the hash of the empty path. A null child aside, the list covers the
// whole hierarchy, inactive or unanimated objects included, since nothing here filters them.
std::vector<HierarchyTransformEntry> CollectHierarchy(Transform& root, const avatar::AvatarConstant& avatar,
                                                      HierarchyMode mode)
{
    std::vector<HierarchyTransformEntry> list;
    CollectHierarchyTransforms(root, CRC32Begin(), list, avatar, mode);
    return list;
}

// The first match wins. As the list is in pre-order, two siblings with the same name have the same
// hash and the earlier one receives the binding. The result is an index into `list`, not a
// skeleton node.
std::int32_t FindEntryByPath(const std::vector<HierarchyTransformEntry>& list, std::uint32_t path)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].m_PathHash == path)
            return std::int32_t(i);
    return -1;
}

// The part of a transform (or of a pose node) a binding's attribute names, as four floats.
math::float4 TransformPart(const Transform& transform, std::uint32_t attribute)
{
    if (attribute == kBindTransformRotation)
    {
        const Quaternionf& q = transform.GetLocalRotation();
        return {q.x, q.y, q.z, q.w};
    }
    // Any attribute other than rotation and scale is read as position. The fourth lane is filler,
    // 1 for scale and 0 for position.
    const Vector3f& v = attribute == kBindTransformScale ? transform.GetLocalScale() : transform.GetLocalPosition();
    return {v.x, v.y, v.z, attribute == kBindTransformScale ? 1.0f : 0.0f};
}

// The counterpart of TransformPart for a stored pose, with the same fallback to position, so that
// both modes can use the same comparison.
math::float4 PosePart(const math::xform& x, std::uint32_t attribute)
{
    return attribute == kBindTransformRotation ? x.q : attribute == kBindTransformScale ? x.s : x.t;
}

// Compares lane by lane and needs a `count` of at most 4. A difference of exactly the tolerance
// already counts as different. Rotations are compared as plain numbers, so q and -q differ
// although they turn alike; the binding is then merely evaluated without need.
bool DiffersFromDefault(const float* constants, std::uint32_t count, const math::float4& current)
{
    const float lanes[4] = {current.x, current.y, current.z, current.w};
    for (std::uint32_t k = 0; k < count; ++k)
        if (std::fabs(constants[k] - lanes[k]) >= kDefaultValueTolerance)
            return true;
    return false;
}

// The node of a transform binding's target, or -1.
std::int32_t BindingNode(const TransformBinding& binding, std::int32_t match,
                         const std::vector<HierarchyTransformEntry>& list, const avatar::AvatarConstant& avatar,
                         HierarchyMode mode)
{
    // In this mode the list entry already carries the node. In the other one the matches are all
    // -1 and the entries hold name identifier positions, so the node is looked up from the
    // binding's path instead.
    if (mode == kBySkeletonNode)
        return match >= 0 ? list[size_t(match)].m_SkeletonIndex : -1;
    return FindSkeletonNode(avatar, binding.m_Path);
}

// The transform bindings evaluated: the animated ones, then the constant ones up to the last whose
// values differ from their target's; those after it already hold their values.
std::uint32_t CountEvaluatedTransformBindings(const AnimationSetBindings& bindings, const std::vector<std::int32_t>& matches,
                                              const std::vector<HierarchyTransformEntry>& list,
                                              const avatar::AvatarConstant& avatar, HierarchyMode mode)
{
    // Animated bindings come first and are counted without a look at their values, so the result
    // is at least their number.
    std::uint32_t evaluated = bindings.m_AnimatedTransformCount;
    // Constant values are packed one after another in binding order, without padding. For constant
    // bindings of 3, 4 and 3 floats the offsets are 0, 3 and 7.
    std::uint32_t offset = 0;
    const skeleton::SkeletonPose* pose = avatar.m_AvatarSkeletonPose.Get();
    for (std::uint32_t i = bindings.m_AnimatedTransformCount; i < bindings.m_TransformBindingCount; ++i)
    {
        const TransformBinding& binding = bindings.m_TransformBindings[i];
        const std::uint32_t count = TransformBindingFloatCount(binding.m_Attribute);
        // Values that run out end the scan. The bindings from here on do not extend the evaluated
        // range.
        if (offset + count > bindings.m_ConstantValueCount)
            break;
        const float* constants = bindings.m_ConstantValues + offset;
        // Has to advance before the target is looked up, because an unmatched binding still
        // occupies its floats.
        offset += count;
        bool found = false;
        math::float4 current;
        if (mode == kBySkeletonNode)
        {
            // A binding without a target has nothing to differ from, so it cannot extend the range
            // by itself, though it stays inside when a later one does.
            if (matches[i] >= 0)
            {
                current = TransformPart(*list[size_t(matches[i])].m_Transform, binding.m_Attribute);
                found = true;
            }
        }
        else
        {
            // Without live transforms the avatar's default pose is what the constant value is
            // compared with. A node beyond the pose's count is treated like an unknown one.
            const std::int32_t node = FindSkeletonNode(avatar, binding.m_Path);
            if (node >= 0 && pose != nullptr && std::uint32_t(node) < pose->m_Count)
            {
                current = PosePart(pose->m_X.Get()[node], binding.m_Attribute);
                found = true;
            }
        }
        // The result is the length of a prefix, not a tally. With 2 animated bindings out of 5,
        // and a difference at index 3 alone, it becomes 4: index 2 is kept although it matches,
        // and index 4 is cut.
        if (found && DiffersFromDefault(constants, count, current))
            evaluated = i + 1;
    }
    return evaluated;
}

// Called by a bound object; `userData` is the constant that ListenTo registered. Clearing the
// pointers here is what lets the writers trust a non-null target, so a constant has to stay at its
// address while it listens.
void OnGenericBindingTargetEvent(void* userData, Object* object, int eventKind)
{
    if (eventKind != kEventWillDestroy)
        return;
    auto* constant = static_cast<AnimatorGenericBindingConstant*>(userData);
    // A transform curve keeps its kind: the writes count the curves of each kind to find their values.
    for (std::uint32_t i = 0; i < constant->m_TransformCount; ++i)
        if (constant->m_Transforms[i].targetObject == object)
            constant->m_Transforms[i].target = constant->m_Transforms[i].targetObject = nullptr;
    // A float or object curve returns to its default-constructed state, like one that found no
    // target. It keeps its place in the array, since these curves find their values by array index
    // and removing it would shift the rest.
    auto clear = [object](animator::BoundCurve* curves, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i)
            if (curves[i].targetObject == object)
                curves[i] = animator::BoundCurve{};
    };
    clear(constant->m_Floats, constant->m_FloatCount);
    clear(constant->m_PPtrs, constant->m_PPtrCount);
}

// The same duty for skeleton bindings, with the bindings block as `userData`. Entries become null
// in place, because a node's index is also its index in the pose; the writers skip null entries.
void OnSkeletonBindingTargetEvent(void* userData, Object* object, int eventKind)
{
    if (eventKind != kEventWillDestroy)
        return;
    auto* bindings = static_cast<SkeletonTransformBindings*>(userData);
    for (std::uint32_t i = 0; i < bindings->m_NodeCount; ++i)
        if (bindings->m_NodeTransforms[i] == object)
            bindings->m_NodeTransforms[i] = nullptr;
    for (std::uint32_t i = 0; i < bindings->m_ExposedCount; ++i)
        if (bindings->m_Exposed[i].m_Transform == object)
            bindings->m_Exposed[i].m_Transform = nullptr;
}

// One object is often the target of several curves, such as position, rotation and scale of one
// transform. The HasEvent test keeps that to one registration per record, while different records
// may listen to the same object.
void ListenTo(Object* object, ObjectEventCallback callback, void* record)
{
    if (object != nullptr && !object->HasEvent(callback, record))
        object->AddEvent(callback, record);
}

// May be called repeatedly with the same object, once for each curve that targets it, so calls
// after the first find no registration left.
void StopListening(Object* object, ObjectEventCallback callback, void* record)
{
    if (object != nullptr)
        object->RemoveEvent(callback, record);
}

// Visits curves rather than distinct objects, so an object comes up once per curve. Callback and
// record are fixed here, which guarantees that registering and unregistering use the same pair.
void ForEachBoundObject(AnimatorGenericBindingConstant& constant, void (*visit)(Object*, ObjectEventCallback, void*))
{
    auto each = [&](animator::BoundCurve* curves, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i)
            if (curves[i].targetObject != nullptr)
                visit(curves[i].targetObject, OnGenericBindingTargetEvent, &constant);
    };
    each(constant.m_Transforms, constant.m_TransformCount);
    each(constant.m_Floats, constant.m_FloatCount);
    each(constant.m_PPtrs, constant.m_PPtrCount);
}

// Passes null entries on as well, so a `visit` function has to accept a null object, as ListenTo
// and StopListening do.
void ForEachBoundTransform(SkeletonTransformBindings& bindings, void (*visit)(Object*, ObjectEventCallback, void*))
{
    for (std::uint32_t i = 0; i < bindings.m_NodeCount; ++i)
        visit(bindings.m_NodeTransforms[i], OnSkeletonBindingTargetEvent, &bindings);
    for (std::uint32_t i = 0; i < bindings.m_ExposedCount; ++i)
        visit(bindings.m_Exposed[i].m_Transform, OnSkeletonBindingTargetEvent, &bindings);
}

// Frees memory and leaves listeners alone: on a finished constant they have to be removed first.
// It also runs on a half-built constant, where some of the blocks were not obtained. The constant
// itself goes last because its fields name the other blocks.
void FreeGenericBindingBlocks(AnimatorGenericBindingConstant* constant, memory::Allocator& allocator)
{
    allocator.Deallocate(constant->m_Transforms);
    allocator.Deallocate(constant->m_Floats);
    allocator.Deallocate(constant->m_PPtrs);
    animation::DestroyValueArrayConstant(constant->m_EvaluatedValues, allocator);
    animation::DestroyValueArray(constant->m_DefaultValues, allocator);
    allocator.Deallocate(constant->m_NodeValueIndices);
    allocator.Deallocate(constant->m_LayerRootMotionFlags);
    allocator.Deallocate(constant);
}

// The evaluated values (the first `evaluatedCount` of the set's), their defaults, the node value
// indices and each layer's root-motion flag. False when a block cannot be had.
bool CreateBindingEvaluationConstant(AnimatorGenericBindingConstant& constant,
                                     const controller::ControllerConstant& controller,
                                     const controller::AnimationSet& set, std::uint32_t evaluatedCount,
                                     const avatar::AvatarConstant& avatar, memory::Allocator& allocator)
{
    const skeleton::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    // An avatar without nodes is no failure. The index array is then not created, and the later
    // steps test for that.
    if (skeleton != nullptr && skeleton->m_NodeCount > 0)
    {
        constant.m_NodeCount = skeleton->m_NodeCount;
        constant.m_NodeValueIndices = memory::ConstructArray<avatar::NodeValueIndices>(allocator, skeleton->m_NodeCount,
                                                                                       memory::kDefaultAlignment);
        if (constant.m_NodeValueIndices == nullptr)
            return false;
    }
    // A set without dynamic values gets an empty array rather than none, so the code after this
    // can dereference the evaluated values and the defaults without a test.
    constant.m_EvaluatedValues =
        set.m_DynamicFullValuesConstant != nullptr
            ? animation::CopyValueArrayConstant(*set.m_DynamicFullValuesConstant, evaluatedCount, allocator)
            : animation::CreateValueArrayConstant(nullptr, 0, allocator);
    if (constant.m_EvaluatedValues == nullptr)
        return false;
    // Laid out from the shortened copy and not from the set's full constant, so its counts per
    // kind agree with the evaluated values.
    constant.m_DefaultValues = animation::CreateValueArray(*constant.m_EvaluatedValues, allocator);
    if (constant.m_DefaultValues == nullptr)
        return false;
    if (controller.m_LayerCount > 0)
    {
        constant.m_LayerCount = controller.m_LayerCount;
        constant.m_LayerRootMotionFlags = memory::ConstructArray<bool>(allocator, controller.m_LayerCount, 1);
        if (constant.m_LayerRootMotionFlags == nullptr)
            return false;
        // The ID of the avatar's root-motion bone, or 0 when the bone index is negative, out of
        // range or there is no skeleton. In that case a mask entry with path hash 0 would decide
        // the flag.
        const std::uint32_t rootId = avatar.m_RootMotionBoneIndex >= 0 && skeleton != nullptr &&
                                             std::uint32_t(avatar.m_RootMotionBoneIndex) < skeleton->m_NodeCount
                                         ? skeleton->m_ID.Get()[avatar.m_RootMotionBoneIndex]
                                         : 0u;
        for (std::uint32_t l = 0; l < controller.m_LayerCount; ++l)
        {
            // A layer takes part in root motion when its mask lists the bone with a weight above
            // zero. Without a layer, a mask or such an entry the flag stays false, and the first
            // matching entry settles it.
            bool flag = false;
            const controller::LayerConstant* layer = controller.m_LayerArray.Get()[l].Get();
            const controller::SkeletonMask* mask = layer != nullptr ? layer->m_SkeletonMask.Get() : nullptr;
            for (std::uint32_t e = 0; mask != nullptr && e < mask->m_Count; ++e)
                if (mask->m_Data.Get()[e].m_PathHash == rootId)
                {
                    flag = mask->m_Data.Get()[e].m_Weight > 0.0f;
                    break;
                }
            constant.m_LayerRootMotionFlags[l] = flag;
        }
    }
    // The evaluation record borrows its pointers. The first four blocks belong to this constant,
    // but avatar, controller and animation set belong to others and have to outlive it.
    controller::BindingEvaluationConstant& evaluation = constant.m_EvaluationConstant;
    evaluation.m_DynamicValuesConstant = constant.m_EvaluatedValues;
    evaluation.m_DynamicValuesDefault = constant.m_DefaultValues;
    evaluation.m_SkeletonNodeValueIndices = constant.m_NodeValueIndices;
    evaluation.m_RootMotionLayerMask = constant.m_LayerRootMotionFlags;
    evaluation.m_Avatar = &avatar;
    evaluation.m_Controller = &controller;
    evaluation.m_AnimationSet = &set;
    return true;
}

// Records for each skeleton node where its position, rotation and scale sit in the value arrays.
// For bindings position A, rotation A, position B, node A gets position 0 and rotation 0, and node
// B gets position 1. If two bindings name the same node and kind, the later one wins.
void FillSkeletonNodeValueIndices(AnimatorGenericBindingConstant& constant, const AnimationSetBindings& bindings,
                                  std::uint32_t evaluatedCount, const std::vector<std::int32_t>& matches,
                                  const std::vector<HierarchyTransformEntry>& list,
                                  const avatar::AvatarConstant& avatar, HierarchyMode mode)
{
    if (constant.m_NodeValueIndices == nullptr)
        return;
    // One counter per kind, starting at -1 because it is raised before use: the first binding of a
    // kind gets index 0.
    std::int32_t position = -1, rotation = -1, scale = -1;
    for (std::uint32_t i = 0; i < evaluatedCount; ++i)
    {
        const TransformBinding& binding = bindings.m_TransformBindings[i];
        std::int32_t* counter = binding.m_Attribute == kBindTransformPosition   ? &position
                                : binding.m_Attribute == kBindTransformRotation ? &rotation
                                : binding.m_Attribute == kBindTransformScale    ? &scale
                                                                                : nullptr;
        if (counter == nullptr)
            continue;
        // Raised before the node is looked up. A binding without a node still has a value, and
        // skipping it would shift all later values of its kind.
        ++*counter;
        const std::int32_t node = BindingNode(binding, matches[i], list, avatar, mode);
        if (node < 0 || std::uint32_t(node) >= constant.m_NodeCount)
            continue;
        avatar::NodeValueIndices& indices = constant.m_NodeValueIndices[node];
        (binding.m_Attribute == kBindTransformPosition   ? indices.m_PositionIndex
         : binding.m_Attribute == kBindTransformRotation ? indices.m_RotationIndex
                                                         : indices.m_ScaleIndex) = *counter;
    }
}

// Fills the values used where nothing animates. Transform values come from the live hierarchy or
// the avatar's pose, depending on the mode, and the rest from the bound components and the
// controller's parameters. Live values are read at the moment of binding, so binding again after
// an animation has written captures the animated state.
void InitializeDefaultValues(AnimatorGenericBindingConstant& constant, const avatar::AvatarConstant& avatar,
                             const controller::ControllerConstant& controller, const controller::AnimationSet& set,
                             HierarchyMode mode)
{
    animation::ValueArray& defaults = *constant.m_DefaultValues;
    if (mode == kBySkeletonNode)
    {
        // Counts the curves of each kind in the same way as WriteTransformValues, so a default
        // lands in the slot that is later written to the same transform.
        std::uint32_t position = 0, rotation = 0, scale = 0;
        for (std::uint32_t i = 0; i < constant.m_TransformCount; ++i)
        {
            const animator::BoundCurve& bound = constant.m_Transforms[i];
            const std::uint32_t attribute = bound.targetType;
            auto* transform = static_cast<Transform*>(bound.target);
            math::float4* slot = nullptr;
            if (attribute == kBindTransformPosition && position < defaults.m_PositionCount)
                slot = &defaults.m_PositionValues.Get()[position];
            else if (attribute == kBindTransformRotation && rotation < defaults.m_QuaternionCount)
                slot = &defaults.m_QuaternionValues.Get()[rotation];
            else if (attribute == kBindTransformScale && scale < defaults.m_ScaleCount)
                slot = &defaults.m_ScaleValues.Get()[scale];
            // An unmatched curve keeps what CreateValueArray put into its slot.
            if (slot != nullptr && transform != nullptr)
                *slot = TransformPart(*transform, attribute);
            // Adds 1 to the counter of the curve's own kind and 0 to the others, also when there
            // was no transform or no slot.
            position += attribute == kBindTransformPosition;
            rotation += attribute == kBindTransformRotation;
            scale += attribute == kBindTransformScale;
        }
    }
    else if (constant.m_NodeValueIndices != nullptr && avatar.m_AvatarSkeletonPose.Get() != nullptr)
    {
        // Goes through the node indices, so FillSkeletonNodeValueIndices has to run first. A node
        // without a curve of some kind has a negative index there and is passed over.
        const skeleton::SkeletonPose& pose = *avatar.m_AvatarSkeletonPose.Get();
        for (std::uint32_t n = 0; n < constant.m_NodeCount && n < pose.m_Count; ++n)
        {
            const avatar::NodeValueIndices& indices = constant.m_NodeValueIndices[n];
            const math::xform& x = pose.m_X.Get()[n];
            if (indices.m_PositionIndex >= 0 && std::uint32_t(indices.m_PositionIndex) < defaults.m_PositionCount)
                defaults.m_PositionValues.Get()[indices.m_PositionIndex] = x.t;
            if (indices.m_RotationIndex >= 0 && std::uint32_t(indices.m_RotationIndex) < defaults.m_QuaternionCount)
                defaults.m_QuaternionValues.Get()[indices.m_RotationIndex] = x.q;
            if (indices.m_ScaleIndex >= 0 && std::uint32_t(indices.m_ScaleIndex) < defaults.m_ScaleCount)
                defaults.m_ScaleValues.Get()[indices.m_ScaleIndex] = x.s;
        }
    }
    // Curve i belongs to value i, and the shorter of the two counts limits the loop. Unbound
    // curves leave their value as it was created.
    for (std::uint32_t i = 0; i < constant.m_FloatCount && i < defaults.m_FloatCount; ++i)
        if (constant.m_Floats[i].targetType != kUnboundCurve)
            defaults.m_FloatValues.Get()[i] = GetBoundCurveFloatValue(constant.m_Floats[i]);
    for (std::uint32_t i = 0; i < constant.m_PPtrCount && i < defaults.m_IntCount; ++i)
        if (constant.m_PPtrs[i].targetType != kUnboundCurve)
            defaults.m_IntValues.Get()[i] = GetBoundCurvePPtrValue(constant.m_PPtrs[i]);
    // Runs last, so whatever the parameter map reaches replaces a value set above. Skipped when
    // the controller has no parameters, no defaults for them, or the set has no map.
    const animation::ValueArrayConstant* parameters = controller.m_Values.Get();
    const animation::ValueArray* parameterDefaults = controller.m_DefaultValues.Get();
    if (parameters != nullptr && parameterDefaults != nullptr && set.m_ParameterValueMap != nullptr)
        animation::ValueArrayCopyMappedReverse(*parameters, *parameterDefaults, *constant.m_EvaluatedValues, defaults,
                                               set.m_ParameterValueMap);
}

// The common build of both modes. Returns null when the bindings have no animation set or a block
// cannot be had. Objects are registered with after the last step that can fail, so the failure
// path has memory to free and no listeners to remove.
AnimatorGenericBindingConstant* CreateGenericBindings(const AnimationSetBindings& bindings, Transform& root,
                                                      const avatar::AvatarConstant& avatar,
                                                      const controller::ControllerConstant& controller,
                                                      memory::Allocator& allocator, HierarchyMode mode)
{
    const controller::AnimationSet* set = bindings.m_AnimationSet;
    if (set == nullptr)
        return nullptr;
    auto* constant = memory::Construct<AnimatorGenericBindingConstant>(allocator, memory::kDefaultAlignment);
    if (constant == nullptr)
        return nullptr;
    const std::vector<HierarchyTransformEntry> list = CollectHierarchy(root, avatar, mode);
    // Index into `list` for each transform binding. Stays -1 throughout in name identifier mode,
    // where no transform is bound directly.
    std::vector<std::int32_t> matches(bindings.m_TransformBindingCount, -1);
    if (mode == kBySkeletonNode)
        for (std::uint32_t i = 0; i < bindings.m_TransformBindingCount; ++i)
            matches[i] = FindEntryByPath(list, bindings.m_TransformBindings[i].m_Path);
    // Needed before any allocation, since it sizes both the transform curves and the evaluated
    // values.
    const std::uint32_t evaluated = CountEvaluatedTransformBindings(bindings, matches, list, avatar, mode);

    // Stays false after the first failure. The loops below test it before they index an array that
    // may be null.
    bool ok = true;
    auto curves = [&](std::uint32_t count) {
        animator::BoundCurve* array =
            memory::ConstructArray<animator::BoundCurve>(allocator, count, memory::kDefaultAlignment);
        // A null array counts as a failure when elements were asked for; an empty request may
        // return null.
        ok = ok && (count == 0 || array != nullptr);
        return array;
    };
    if (mode == kBySkeletonNode)
    {
        constant->m_TransformCount = evaluated;
        constant->m_Transforms = curves(evaluated);
        for (std::uint32_t i = 0; ok && i < evaluated; ++i)
        {
            // An unmatched curve keeps its kind with no target, so that the writes still count it.
            animator::BoundCurve& bound = constant->m_Transforms[i];
            // Set before the match is tested, since the kind is what the counters go by.
            bound.targetType = bindings.m_TransformBindings[i].m_Attribute;
            if (matches[i] < 0)
                continue;
            Transform* transform = list[size_t(matches[i])].m_Transform;
            bound.target = transform;
            bound.targetObject = transform;
            // Collects the bits for one later notification. Any bound curve sets 3 and a scale
            // curve adds 8, so a hierarchy with a bound scale curve reports 11 and one with
            // position curves alone reports 3.
            constant->m_TransformChangedFlags |=
                kPositionRotationChanged | (bound.targetType == kBindTransformScale ? kScaleChanged : 0u);
        }
    }
    // Counts all float bindings, also those that will find no target, so that curve i keeps
    // matching value i.
    constant->m_FloatCount = bindings.m_FloatBindingCount;
    constant->m_Floats = curves(bindings.m_FloatBindingCount);
    constant->m_PPtrCount = bindings.m_PPtrBindingCount;
    constant->m_PPtrs = curves(bindings.m_PPtrBindingCount);
    // Without a cache the float and object curves stay unbound. The creation still succeeds and
    // the writers skip them.
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    // Finds the transform that carries the bound component. Null leaves the curve unbound, which
    // is not an error.
    auto targetOf = [&](const GenericBinding& binding) -> Transform* {
        if (mode == kBySkeletonNode)
        {
            const std::int32_t entry = FindEntryByPath(list, binding.path);
            return entry >= 0 ? list[size_t(entry)].m_Transform : nullptr;
        }
        // The path has to name a skeleton node first. The comparison below sets that node against
        // the entries' name identifier positions, so it depends on the avatar listing its names in
        // the order of its nodes.
        const std::int32_t node = FindSkeletonNode(avatar, binding.path);
        if (node < 0)
            return nullptr;
        for (const HierarchyTransformEntry& entry : list)
            if (entry.m_SkeletonIndex == node)
                return entry.m_Transform;
        return nullptr;
    };
    for (std::uint32_t i = 0; ok && cache != nullptr && i < constant->m_FloatCount; ++i)
        if (Transform* target = targetOf(bindings.m_FloatBindings[i]))
            cache->BindFloatCurve(bindings.m_FloatBindings[i], *target, constant->m_Floats[i]);
    for (std::uint32_t i = 0; ok && cache != nullptr && i < constant->m_PPtrCount; ++i)
        if (Transform* target = targetOf(bindings.m_PPtrBindings[i]))
            cache->BindPPtrCurve(bindings.m_PPtrBindings[i], *target, constant->m_PPtrs[i]);

    const std::uint32_t valueCount =
        set->m_DynamicFullValuesConstant != nullptr ? set->m_DynamicFullValuesConstant->m_ValueArray.m_Size : 0u;
    // Bindings cut from the end take their values with them. With 10 transform bindings, 7
    // evaluated and 25 values, the cut is 3 and 22 values remain. The copy keeps the first 22,
    // which fits the cut bindings as long as their values come last in the set.
    const std::uint32_t cut = bindings.m_TransformBindingCount - evaluated;
    // The comparison keeps the unsigned subtraction from wrapping: a set with no more values than
    // the cut gets 0.
    ok = ok && CreateBindingEvaluationConstant(*constant, controller, *set, valueCount > cut ? valueCount - cut : 0u,
                                               avatar, allocator);
    if (!ok)
    {
        FreeGenericBindingBlocks(constant, allocator);
        return nullptr;
    }
    // Comes before the defaults, which read these indices in name identifier mode.
    FillSkeletonNodeValueIndices(*constant, bindings, evaluated, matches, list, avatar, mode);
    // From here on the constant must not be freed without unregistering, as its targets hold its
    // address.
    ForEachBoundObject(*constant, ListenTo);
    InitializeDefaultValues(*constant, avatar, controller, *set, mode);
    // True when no constant binding had to be evaluated, meaning every constant value that could
    // be compared already equals its target's.
    constant->m_AllDefaultsMatch = evaluated == bindings.m_AnimatedTransformCount;
    return constant;
}

// Scales by the reciprocal length, so (0, 0, 0, 2), with a dot product of 4, is multiplied by
// about 0.5. The input has to be non-zero, as a zero quaternion has no direction to keep.
math::float4 NormalizedRotation(const math::float4& q)
{
    return q * math::ReciprocalSqrt(math::Dot(q, q), 2);
}

// Sends either one notification to the root or one to each direct child. With `notifyChildren` the
// root itself is not told.
void SendTransformChanged(Transform& root, std::uint32_t flags, bool notifyChildren)
{
    if (!notifyChildren)
    {
        root.NotifyTransformChanged(int(flags));
        return;
    }
    for (size_t i = 0; i < root.GetChildrenCount(); ++i)
        if (Transform* child = root.GetChild(i))
            child->NotifyTransformChanged(int(flags));
}
} // namespace

// For a hierarchy whose transforms are written one by one: the result carries transform curves for
// WriteTransformValues. The caller owns it and gives it to DestroyAnimatorGenericBindingConstant
// with the same allocator.
AnimatorGenericBindingConstant* CreateGenericBindingsWithHierarchy(const AnimationSetBindings& bindings, Transform& root,
                                                                   const avatar::AvatarConstant& avatar,
                                                                   const controller::ControllerConstant& controller,
                                                                   memory::Allocator& allocator)
{
    return CreateGenericBindings(bindings, root, avatar, controller, allocator, kBySkeletonNode);
}

// For a hierarchy without a transform per bone: the result has float and object curves but sets up
// no transform curves, and its transform values reach the scene through the skeleton pose.
// Ownership is as for the variant with hierarchy.
AnimatorGenericBindingConstant* CreateGenericBindingsWithoutHierarchy(const AnimationSetBindings& bindings,
                                                                      Transform& root,
                                                                      const avatar::AvatarConstant& avatar,
                                                                      const controller::ControllerConstant& controller,
                                                                      memory::Allocator& allocator)
{
    return CreateGenericBindings(bindings, root, avatar, controller, allocator, kByNameIdentifier);
}

// Ends the listening and keeps the memory. After this a destroyed target is no longer cleared from
// the curves, so nothing should be written through them once targets may have gone.
void UnregisterGenericBindingEvents(AnimatorGenericBindingConstant* constant)
{
    if (constant != nullptr)
        ForEachBoundObject(*constant, StopListening);
}

// Accepts null. The listeners go first: a target destroyed later would otherwise call back with
// the address of a freed constant.
void DestroyAnimatorGenericBindingConstant(AnimatorGenericBindingConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    UnregisterGenericBindingEvents(constant);
    FreeGenericBindingBlocks(constant, allocator);
}

// Maps skeleton nodes to live transforms for the nodes the human needs. An avatar without a
// skeleton yields empty bindings; null means that memory could not be had.
SkeletonTransformBindings* CreateSkeletonTransformBindingsWithHierarchy(Transform& root,
                                                                      const avatar::AvatarConstant& avatar,
                                                                      memory::Allocator& allocator)
{
    auto* bindings = memory::Construct<SkeletonTransformBindings>(allocator, memory::kDefaultAlignment);
    if (bindings == nullptr)
        return nullptr;
    const skeleton::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    if (skeleton == nullptr || skeleton->m_NodeCount == 0)
        return bindings;
    bindings->m_NodeTransforms = memory::ConstructArray<Transform*>(allocator, skeleton->m_NodeCount, 8);
    if (bindings->m_NodeTransforms == nullptr)
    {
        allocator.Deallocate(bindings);
        return nullptr;
    }
    // Set once the array exists, so the count does not promise entries that are not there.
    bindings->m_NodeCount = skeleton->m_NodeCount;
    std::fill_n(bindings->m_NodeTransforms, skeleton->m_NodeCount, nullptr);
    // The human's nodes and every ancestor of its first one wait for a transform.
    const std::int32_t* human = avatar.m_HumanSkeletonIndexArray.Get();
    // Also filters negative entries of the human index array, and ends the walk upwards when the
    // parent index leaves the skeleton.
    const auto isNode = [&](std::int32_t n) { return n >= 0 && std::uint32_t(n) < skeleton->m_NodeCount; };
    // Follows the parents from the first human node to the top and marks each on the way. The
    // other human nodes are marked one by one below, without their ancestors.
    if (avatar.m_HumanSkeletonIndexCount > 0)
        for (std::int32_t n = human[0]; isNode(n); n = skeleton->m_Node.Get()[n].m_ParentId)
            bindings->m_NodeTransforms[n] = kUnboundTargetSentinel;
    for (std::uint32_t i = 0; i < avatar.m_HumanSkeletonIndexCount; ++i)
        if (isNode(human[i]))
            bindings->m_NodeTransforms[human[i]] = kUnboundTargetSentinel;
    // The sentinel test does two things: nodes that are not waited for stay null, and a node takes
    // the first transform found for it, because the slot no longer holds the sentinel afterwards.
    for (const HierarchyTransformEntry& entry : CollectHierarchy(root, avatar, kBySkeletonNode))
        if (isNode(entry.m_SkeletonIndex) && bindings->m_NodeTransforms[entry.m_SkeletonIndex] == kUnboundTargetSentinel)
        {
            bindings->m_NodeTransforms[entry.m_SkeletonIndex] = entry.m_Transform;
            bindings->m_TransformChangedFlags = kPositionRotationChanged;
        }
    // Has to happen before the registration below, which would take the sentinel for an object and
    // call into it.
    for (std::uint32_t n = 0; n < bindings->m_NodeCount; ++n)
        if (bindings->m_NodeTransforms[n] == kUnboundTargetSentinel)
            bindings->m_NodeTransforms[n] = nullptr;
    ForEachBoundTransform(*bindings, ListenTo);
    return bindings;
}

// Lists the root's direct children that follow a skeleton node, each with the index of the pose
// entry that places it. No candidate yields empty bindings, not null.
SkeletonTransformBindings* CreateSkeletonTransformBindingsWithoutHierarchy(Transform& root,
                                                                         const avatar::AvatarConstant& avatar,
                                                                         memory::Allocator& allocator)
{
    auto* bindings = memory::Construct<SkeletonTransformBindings>(allocator, memory::kDefaultAlignment);
    if (bindings == nullptr)
        return nullptr;
    // Gathered in a temporary first, since the number of exposed transforms is unknown until all
    // have been tested and the block is allocated once.
    std::vector<ExposedTransform> exposed;
    for (const HierarchyTransformEntry& entry : CollectHierarchy(root, avatar, kByNameIdentifier))
    {
        // Leaves out the root itself and everything deeper than its direct children, which move
        // along with their parent.
        if (entry.m_Transform->GetParent() != &root)
            continue;
        // Both indices start as the position among the name identifiers. The second may be
        // replaced below and is the one used for placing.
        ExposedTransform e{entry.m_Transform, entry.m_SkeletonIndex, entry.m_SkeletonIndex};
        Vorta::GameObject* owner = entry.m_Transform->GetGameObject();
        auto* skin = owner != nullptr
                         ? static_cast<SkinnedMeshRenderer*>(owner->FindComponentExact(SkinnedMeshRenderer::kClassID))
                         : nullptr;
        Mesh* mesh = skin != nullptr ? skin->GetMesh() : nullptr;
        // A skinned mesh is placed by its root bone rather than by its own name. A child "Body"
        // unknown to the avatar starts at -1, and if its mesh's root bone is node 4 it is exposed
        // with placement 4. A hash of 0 means no root bone is named, and an unknown bone leaves
        // the index unchanged.
        if (mesh != nullptr && mesh->GetRootBoneNameHash() != 0)
        {
            const std::int32_t node = FindSkeletonNode(avatar, mesh->GetRootBoneNameHash());
            if (node >= 0)
                e.m_PlacementIndex = node;
        }
        // Neither the name nor a root bone led to a node, so there is no pose entry to follow.
        if (e.m_PlacementIndex != -1)
            exposed.push_back(e);
    }
    if (!exposed.empty())
    {
        bindings->m_Exposed =
            memory::ConstructArray<ExposedTransform>(allocator, std::uint32_t(exposed.size()), memory::kDefaultAlignment);
        if (bindings->m_Exposed == nullptr)
        {
            allocator.Deallocate(bindings);
            return nullptr;
        }
        std::copy(exposed.begin(), exposed.end(), bindings->m_Exposed);
        bindings->m_ExposedCount = std::uint32_t(exposed.size());
    }
    ForEachBoundTransform(*bindings, ListenTo);
    return bindings;
}

// Ends the listening without freeing. The node and exposed transforms are then no longer cleared
// when they are destroyed.
void UnregisterSkeletonBindingEvents(SkeletonTransformBindings* bindings)
{
    if (bindings != nullptr)
        ForEachBoundTransform(*bindings, StopListening);
}

// Accepts null. As with the generic constant, unregistering has to come before the freeing, since
// it reads the arrays and the callbacks hold the block's address.
void DestroySkeletonTransformBindings(SkeletonTransformBindings* bindings, memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    UnregisterSkeletonBindingEvents(bindings);
    allocator.Deallocate(bindings->m_NodeTransforms);
    allocator.Deallocate(bindings->m_Exposed);
    allocator.Deallocate(bindings);
}

// Writes the evaluated local values to the bound transforms, apart from `skip`. Values are found
// by counting kinds: for curves position, rotation, position, the third takes position value 1.
// The caller reports the change afterwards, for example through NotifyBoundTransformsChanged.
void WriteTransformValues(const AnimatorGenericBindingConstant& constant, const animation::ValueArray& values,
                          const Transform* skip)
{
    std::uint32_t position = 0, rotation = 0, scale = 0;
    for (std::uint32_t i = 0; i < constant.m_TransformCount; ++i)
    {
        const animator::BoundCurve& bound = constant.m_Transforms[i];
        auto* transform = static_cast<Transform*>(bound.target);
        // Decides about the write alone. The counters below advance for a skipped or destroyed
        // target too, or each later curve of that kind would receive its predecessor's value.
        const bool write = transform != nullptr && transform != skip;
        switch (bound.targetType)
        {
        case kBindTransformPosition:
            if (write && position < values.m_PositionCount)
            {
                const math::float4& v = values.m_PositionValues.Get()[position];
                transform->SetLocalPositionWithoutNotification(Vector3f(v.x, v.y, v.z));
            }
            ++position;
            break;
        case kBindTransformRotation:
            // The bound test covers value arrays shorter than the curves; the transforms beyond
            // them keep what they have.
            if (write && rotation < values.m_QuaternionCount)
            {
                const math::float4 q = NormalizedRotation(values.m_QuaternionValues.Get()[rotation]);
                transform->SetLocalRotationWithoutNotification(Quaternionf(q.x, q.y, q.z, q.w));
            }
            ++rotation;
            break;
        case kBindTransformScale:
            if (write && scale < values.m_ScaleCount)
            {
                const math::float4& v = values.m_ScaleValues.Get()[scale];
                // Also classifies the new scale.
                transform->SetLocalScaleWithoutNotification(Vector3f(v.x, v.y, v.z));
            }
            ++scale;
            break;
        default:
            break;
        }
    }
}

// Writes each bound float to its target. Curves that write a field directly also need their
// component woken afterwards, and the grouping relies on neighbouring curves: for targets A, A, B
// the wake-up of A comes before the first write to B, and that of B after the loop. For A, B, A,
// component A is woken twice.
void SetGenericFloatValues(const AnimatorGenericBindingConstant& constant, const animation::ValueArray& values)
{
    Object* pending = nullptr;
    for (std::uint32_t i = 0; i < constant.m_FloatCount && i < values.m_FloatCount; ++i)
    {
        const animator::BoundCurve& bound = constant.m_Floats[i];
        if (bound.targetType == kUnboundCurve)
            continue;
        // Other kinds of binding neither start nor end a run, so one of them between two fields of
        // the same component causes no extra wake-up.
        if (IsDirectFieldBinding(bound))
        {
            // A component hears of its written fields once, after the last of a run.
            if (pending != nullptr && pending != bound.targetObject)
                pending->AwakeAfterLoad(kAwakeDefault);
            pending = bound.targetObject;
        }
        SetBoundCurveFloatValue(bound, values.m_FloatValues.Get()[i]);
    }
    // The last run has no successor to end it, so it is closed here.
    if (pending != nullptr)
        pending->AwakeAfterLoad(kAwakeDefault);
}

// Object references travel as integers in the value array, matched to the curves by index. Unlike
// the float writes, no component is woken here.
void SetGenericPPtrValues(const AnimatorGenericBindingConstant& constant, const animation::ValueArray& values)
{
    for (std::uint32_t i = 0; i < constant.m_PPtrCount && i < values.m_IntCount; ++i)
        if (constant.m_PPtrs[i].targetType != kUnboundCurve)
            SetBoundCurvePPtrValue(constant.m_PPtrs[i], values.m_IntValues.Get()[i]);
}

// Writes local position and rotation of each mapped node and leaves scale alone. Node 0 is not
// written, as the loop starts at 1. Both counts are tested because the pose may be shorter than
// the skeleton that was bound.
void WriteSkeletonPoseToTransforms(const SkeletonTransformBindings& bindings, const skeleton::SkeletonPose& pose)
{
    for (std::uint32_t n = 1; n < bindings.m_NodeCount && n < pose.m_Count; ++n)
    {
        Transform* transform = bindings.m_NodeTransforms[n];
        if (transform == nullptr)
            continue;
        const math::xform& x = pose.m_X.Get()[n];
        const math::float4 q = NormalizedRotation(x.q);
        transform->SetLocalPositionWithoutNotification(Vector3f(x.t.x, x.t.y, x.t.z));
        transform->SetLocalRotationWithoutNotification(Quaternionf(q.x, q.y, q.z, q.w));
    }
}

// Places exposed transforms from a pose whose entries are already accumulated over their parents,
// in contrast to the local values of WriteSkeletonPoseToTransforms.
void WriteGlobalPoseToExposedTransforms(const SkeletonTransformBindings& bindings,
                                        const skeleton::SkeletonPose& globalPose)
{
    for (std::uint32_t i = 0; i < bindings.m_ExposedCount; ++i)
    {
        const ExposedTransform& e = bindings.m_Exposed[i];
        // The placement index was taken from the avatar at binding and is tested against the pose
        // given now. A null transform was destroyed since the binding.
        if (e.m_Transform == nullptr || e.m_PlacementIndex < 0 || std::uint32_t(e.m_PlacementIndex) >= globalPose.m_Count)
            continue;
        const math::xform& x = globalPose.m_X.Get()[e.m_PlacementIndex];
        const math::float4 q = NormalizedRotation(x.q);
        e.m_Transform->SetPositionAndRotation(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(q.x, q.y, q.z, q.w));
    }
}

// Reports the writes of both kinds of bindings without sending a bit twice. With generic flags 11
// and skeleton flags 3, the first call sends 11 and 3 & ~11 leaves 0, so the second sends nothing.
// With no generic constant the mask is all ones and the skeleton sends its 3.
void NotifyBoundTransformsChanged(Transform& root, const AnimatorGenericBindingConstant* constant,
                                  const SkeletonTransformBindings* skeleton, bool notifyChildren)
{
    const std::uint32_t flags = constant != nullptr ? constant->m_TransformChangedFlags : 0u;
    if (flags != 0)
        SendTransformChanged(root, flags, notifyChildren);
    if (skeleton != nullptr)
        NotifySkeletonTransformsChanged(root, *skeleton, notifyChildren, ~flags);
}

// `mask` holds the bits still to be reported; all ones reports everything the skeleton bindings
// changed. Nothing is sent when no bit remains.
void NotifySkeletonTransformsChanged(Transform& root, const SkeletonTransformBindings& skeleton, bool notifyChildren,
                                     std::uint32_t mask)
{
    const std::uint32_t flags = skeleton.m_TransformChangedFlags & mask;
    if (flags != 0)
        SendTransformChanged(root, flags, notifyChildren);
}
