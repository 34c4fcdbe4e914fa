#pragma once

#include "Runtime/Animator/AnimationSetBindings.h"
#include "Runtime/Animator/kinetra/Allocator.h"
#include "Runtime/Animator/kinetra/ControllerEvaluation.h"

#include <cstdint>

class Transform;

// A controller's merged curve names bound to the objects below one animator, the values the
// animator actually evaluates, and the write-back of an evaluation's values and poses. Two
// builders: with a transform hierarchy curves find their transforms by path hash; without one,
// transform values go to the avatar skeleton only and other curves find their objects through the
// skeleton's nodes. Main thread, except the write functions, which the animator's write job runs
// (each touches only the transforms bound to its own animator).

// One animator's bindings. Made by a create function below and freed by its destroy function on
// the same allocator; the records it names (avatar, controller, animation set) belong to the assets.
struct AnimatorGenericBindingConstant
{
    std::uint32_t m_TransformCount = 0; // the evaluated transform bindings; 0 without a hierarchy
    animator::BoundCurve* m_Transforms = nullptr;
    std::uint32_t m_FloatCount = 0;
    animator::BoundCurve* m_Floats = nullptr;
    std::uint32_t m_PPtrCount = 0;
    animator::BoundCurve* m_PPtrs = nullptr;
    std::uint32_t m_TransformChangedFlags = 0; // 0, 3, or 11 with a bound scale
    kinetra::controller::BindingEvaluationConstant m_EvaluationConstant;
    bool m_AllDefaultsMatch = false; // no constant transform curve differs from its target

    // What m_EvaluationConstant refers to, owned here.
    kinetra::animation::ValueArrayConstant* m_EvaluatedValues = nullptr;
    kinetra::animation::ValueArray* m_DefaultValues = nullptr;
    std::uint32_t m_NodeCount = 0;
    kinetra::avatar::NodeValueIndices* m_NodeValueIndices = nullptr; // per avatar skeleton node
    std::uint32_t m_LayerCount = 0;
    bool* m_LayerRootMotionFlags = nullptr;
};

// Transform, skeleton index found by name, skeleton index used for placement.
struct ExposedTransform
{
    Transform* m_Transform = nullptr;
    std::int32_t m_NameIndex = -1;
    std::int32_t m_PlacementIndex = -1;
};

// The avatar skeleton's nodes bound to transforms (with a hierarchy), or the exposed transforms
// (without one).
struct SkeletonTransformBindings
{
    std::uint32_t m_NodeCount = 0;
    Transform** m_NodeTransforms = nullptr;
    std::uint32_t m_TransformChangedFlags = 0;
    std::uint32_t m_ExposedCount = 0;
    ExposedTransform* m_Exposed = nullptr;
};

// Null when the allocator has no block (nothing is left allocated or registered then).
AnimatorGenericBindingConstant* CreateGenericBindingsWithHierarchy(
    const AnimationSetBindings& bindings, Transform& root, const kinetra::avatar::AvatarConstant& avatar,
    const kinetra::controller::ControllerConstant& controller, kinetra::memory::Allocator& allocator);
AnimatorGenericBindingConstant* CreateGenericBindingsWithoutHierarchy(
    const AnimationSetBindings& bindings, Transform& root, const kinetra::avatar::AvatarConstant& avatar,
    const kinetra::controller::ControllerConstant& controller, kinetra::memory::Allocator& allocator);
// Leaves every bound object's destroy event first; null does nothing.
void DestroyAnimatorGenericBindingConstant(AnimatorGenericBindingConstant* constant,
                                           kinetra::memory::Allocator& allocator);

SkeletonTransformBindings* CreateSkeletonTransformBindingsWithHierarchy(Transform& root,
                                                                      const kinetra::avatar::AvatarConstant& avatar,
                                                                      kinetra::memory::Allocator& allocator);
SkeletonTransformBindings* CreateSkeletonTransformBindingsWithoutHierarchy(
    Transform& root, const kinetra::avatar::AvatarConstant& avatar, kinetra::memory::Allocator& allocator);
void DestroySkeletonTransformBindings(SkeletonTransformBindings* bindings, kinetra::memory::Allocator& allocator);
// Leaves every bound object's destroy event without freeing: for records whose allocator is reset
// as a whole.
void UnregisterGenericBindingEvents(AnimatorGenericBindingConstant* constant);
void UnregisterSkeletonBindingEvents(SkeletonTransformBindings* bindings);

// Local values straight into the bound transforms' fields (no notification); `skip` keeps its own.
void WriteTransformValues(const AnimatorGenericBindingConstant& constant, const kinetra::animation::ValueArray& values,
                          const Transform* skip);
// Each field-written object is woken once, after its last field of a run.
void SetGenericFloatValues(const AnimatorGenericBindingConstant& constant, const kinetra::animation::ValueArray& values);
void SetGenericPPtrValues(const AnimatorGenericBindingConstant& constant, const kinetra::animation::ValueArray& values);
// Nodes from 1 on (the root node is the animator's own), position and rotation only.
void WriteSkeletonPoseToTransforms(const SkeletonTransformBindings& bindings,
                                   const kinetra::skeleton::SkeletonPose& pose);
void WriteGlobalPoseToExposedTransforms(const SkeletonTransformBindings& bindings,
                                        const kinetra::skeleton::SkeletonPose& globalPose);
void NotifyBoundTransformsChanged(Transform& root, const AnimatorGenericBindingConstant* constant,
                                  const SkeletonTransformBindings* skeleton, bool notifyChildren);
void NotifySkeletonTransformsChanged(Transform& root, const SkeletonTransformBindings& skeleton, bool notifyChildren,
                                     std::uint32_t mask);
