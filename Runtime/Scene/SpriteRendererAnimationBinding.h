/*
 * Declares the animation binding for a sprite renderer's sprite, with the pair of functions that
 * put it into the registry and take it out.
 */
#pragma once

#include "Runtime/Loading/AnimationBinding.h"

// Switches a sprite renderer's sprite from an object-reference curve on "m_Sprite".
class SpriteRendererAnimationBinding : public IAnimationBinding
{
public:
    // GenerateBinding refuses float curves, so the float accessors are inert.
    float GetFloatValue(const animator::BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const animator::BoundCurve&, float) const override {}
    void SetPPtrValue(const animator::BoundCurve& bound, int instanceID) const override;
    int GetPPtrValue(const animator::BoundCurve& bound) const override;
    bool GenerateBinding(const std::string& attribute, bool pptrCurve, GenericBinding& binding) const override;
    int BindValue(Object& target, const GenericBinding& binding, animator::BoundCurve& bound) const override;
};

// Registering and unregistering must use this same key.
constexpr int kSpriteRendererBinding = 23;

void RegisterSpriteRendererAnimationBinding();
void UnregisterSpriteRendererAnimationBinding();
