#pragma once

#include "Runtime/Animator/kinetra/AvatarConstant.h"
#include "Runtime/Animator/kinetra/ControllerConstant.h"

#include <cstdint>

// One frame of a controller: the layers' state machines advance, then every weighted clip leaf is
// sampled, the leaves of each layer are blended, and the layers are blended bottom first into the
// avatar output (values, root motion and, for a human, the poses). Everything works on records the
// create functions made in advance and allocates nothing.
namespace kinetra::controller
{
// What evaluation reads of an animator's binding. Every record belongs to the binding (or to the
// assets it was made from); evaluation only reads them.
struct BindingEvaluationConstant
{
    const animation::ValueArrayConstant* m_DynamicValuesConstant = nullptr; // the evaluated values
    const animation::ValueArray* m_DynamicValuesDefault = nullptr;
    const avatar::NodeValueIndices* m_SkeletonNodeValueIndices = nullptr; // per avatar node; may be null
    const bool* m_RootMotionLayerMask = nullptr; // per layer: its skeleton mask weights the root-motion bone
    const avatar::AvatarConstant* m_Avatar = nullptr;
    const ControllerConstant* m_Controller = nullptr;
    const AnimationSet* m_AnimationSet = nullptr;
};

// Advances every state machine by the input's delta time (the layers that own one pass their go-to
// requests; synced layers weight its timing when they say so) and gathers the states' feet flags.
// The avatar constant and the output are not read.
void EvaluateStateMachines(const avatar::AvatarConstant& avatar, const avatar::AvatarInput& input,
                           avatar::AvatarOutput& output, avatar::AvatarMemory& memory,
                           avatar::AvatarWorkspace& workspace, const ControllerConstant* constant);

// Samples and blends every layer into the output's values (unwritten ones get their defaults),
// motion and poses, gives curve-driven parameters their values and, for a human, moves the feet
// pivot and the workspace's avatar root.
void EvaluateLayers(const BindingEvaluationConstant& binding, const avatar::AvatarInput& input,
                    avatar::AvatarOutput& output, avatar::AvatarMemory& memory, avatar::AvatarWorkspace& workspace,
                    AnimationSetMemory& setMemory);

// Writes one clip's sampled curves onto the values through the entry's maps; a value without a
// curve gets its default and a cleared mask entry. `objectReferenceStride` is the byte distance
// between entries of the entry's object-reference table.
void ValuesFromClip(const animation::ValueArray& defaults, const AnimationSetClip& clip,
                    const animation::ClipOutput& clipOutput, std::int32_t objectReferenceStride,
                    animation::ValueArray& values, animation::ValueArrayMask& clipMask);
} // namespace kinetra::controller
