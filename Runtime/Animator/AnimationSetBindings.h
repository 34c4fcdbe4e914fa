#pragma once

#include "Runtime/Animator/kinetra/Allocator.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Loading/AnimationBinding.h"

#include <cstdint>
#include <vector>

class AnimationClip;

namespace kinetra::controller
{
struct AnimationSet;
struct ControllerConstant;
}

enum TransformAttribute : std::uint32_t
{
    kTransformPosition = 1,
    kTransformRotation = 2,
    kTransformScale = 3,
};

// A transform curve of a controller's clips: which transform (path hash) and which part of it.
struct TransformBinding
{
    std::uint32_t m_Path = 0;
    std::uint32_t m_Attribute = 0; // 1 position, 2 rotation, 3 scale
};

// The merged curve names of every clip a controller plays: each distinct value once, the float and
// object-reference curves by their generic bindings, the transform curves animated ones first, then
// those constant in every clip with their constant values, and the controller's animation set whose
// clip entries map each clip's curves onto those values. Everything belongs to the controller
// that built it.
struct AnimationSetBindings
{
    std::uint32_t m_FloatBindingCount = 0;
    GenericBinding* m_FloatBindings = nullptr;
    std::uint32_t m_PPtrBindingCount = 0;
    GenericBinding* m_PPtrBindings = nullptr;
    std::uint32_t m_AnimatedTransformCount = 0; // leading transform bindings some clip animates
    std::uint32_t m_TransformBindingCount = 0;
    TransformBinding* m_TransformBindings = nullptr;
    std::uint32_t m_ConstantValueCount = 0;
    float* m_ConstantValues = nullptr; // of the constant transform bindings in order, 3 or 4 each
    kinetra::controller::AnimationSet* m_AnimationSet = nullptr;
};

// Floats a transform binding's value takes: 4 for a rotation, 3 for a position or scale, else 1.
inline std::uint32_t TransformBindingFloatCount(std::uint32_t attribute)
{
    return attribute == 2 ? 4u : attribute == 1 || attribute == 3 ? 3u : 1u;
}

// The bindings of `clips` (one reference per clip entry of the constant's animation set, layer by
// layer) for the constant, or null when the constant is null or no block can be had. References
// that do not resolve, clips without a muscle clip and clips whose curves the 16-bit maps cannot
// index leave their entries without a clip. The result belongs to the caller, who gives it back
// with DestroyAnimationSetBindings on the same allocator.
AnimationSetBindings* CreateAnimationSetBindings(const kinetra::controller::ControllerConstant* constant,
                                                 const std::vector<PPtr<AnimationClip>>& clips,
                                                 kinetra::memory::Allocator& allocator);
// Null does nothing.
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, kinetra::memory::Allocator& allocator);

bool GenericBindingLess(const GenericBinding& a, const GenericBinding& b);
// The curves that drive the animator's own values rather than a parameter or a property.
bool IsAnimatorInternalBinding(const GenericBinding& binding);
