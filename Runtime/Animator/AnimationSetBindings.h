#pragma once

#include "Runtime/Loading/AnimationBinding.h"

#include <cstdint>

namespace kinetra::controller
{
struct AnimationSet;
}

// A transform curve of a controller's clips: which transform (path hash) and which part of it.
struct TransformBinding
{
    std::uint32_t m_Path = 0;
    std::uint32_t m_Attribute = 0; // 1 position, 2 rotation, 3 scale
};

// The merged curve names of every clip a controller plays: each distinct value once, the float and
// object-reference curves by their generic bindings, the transform curves animated ones first, then
// those constant in every clip with their constant values. Everything belongs to the controller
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
