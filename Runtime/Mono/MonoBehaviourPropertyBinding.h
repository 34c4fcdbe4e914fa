/*
 * Declares the binding that exposes a script behaviour's enabled flag to animation as a float
 * curve, with the functions that register and unregister it.
 */
#pragma once

#include "Runtime/Loading/AnimationBinding.h"

// Animates a script behaviour's enabled flag ("m_Enabled", a bool-like curve).
class MonoBehaviourPropertyBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const animator::BoundCurve& bound) const override;
    void SetFloatValue(const animator::BoundCurve& bound, float value) const override;
    // The flag is not an object reference and GenerateBinding refuses such curves, so the two
    // pointer accessors are inert.
    void SetPPtrValue(const animator::BoundCurve&, int) const override {}
    int GetPPtrValue(const animator::BoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool pptrCurve, GenericBinding& binding) const override;
    int BindValue(Object& target, const GenericBinding& binding, animator::BoundCurve& bound) const override;
};

constexpr int kMonoBehaviourEnabledBinding = 24;

void RegisterMonoBehaviourPropertyBinding();
void UnregisterMonoBehaviourPropertyBinding();
