#pragma once

#include "Runtime/Loading/AnimationBinding.h"

// The animation bindings of every renderer: which material a slot holds (object-reference curves
// "m_Materials.Array.data[N]", attribute N) and a material property's value in the renderer's own
// property block ("material." name, optionally "." and one of r g b a or x y z w).
class RendererAnimationBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const animator::BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const animator::BoundCurve&, float) const override {}
    void SetPPtrValue(const animator::BoundCurve& bound, int instanceID) const override;
    int GetPPtrValue(const animator::BoundCurve& bound) const override;
    bool GenerateBinding(const std::string& attribute, bool pptrCurve, GenericBinding& binding) const override;
    int BindValue(Object& target, const GenericBinding& binding, animator::BoundCurve& bound) const override;
};

// Material-property attribute: bits 0-27 the name (its 28-bit hash in a clip's binding, the shader
// property ID once bound), bits 28-29 the component, bits 30-31 the kind.
enum MaterialPropertyKind : uint32_t
{
    kMaterialPropertyVector = 0,
    kMaterialPropertyColor = 1,
    kMaterialPropertyFloat = 2,
};

class RendererMaterialAnimationBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const animator::BoundCurve& bound) const override;
    void SetFloatValue(const animator::BoundCurve& bound, float value) const override;
    void SetPPtrValue(const animator::BoundCurve&, int) const override {}
    int GetPPtrValue(const animator::BoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool pptrCurve, GenericBinding& binding) const override;
    int BindValue(Object& target, const GenericBinding& binding, animator::BoundCurve& bound) const override;
};

constexpr int kRendererMaterialSlotBinding = 21;
constexpr int kRendererMaterialPropertyBinding = 22;

// At Renderer class initialisation and clean-up.
void RegisterRendererAnimationBindings();
void UnregisterRendererAnimationBindings();
