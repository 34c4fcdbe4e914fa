#pragma once

#include "Runtime/Loading/AnimationBinding.h"

// Animates a script behaviour's enabled flag ("m_Enabled", a bool-like curve).
class MonoBehaviourPropertyBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int) const override {}
    int GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool pptrCurve, GenericBinding& binding) const override;
    int BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
};

constexpr int kMonoBehaviourEnabledBinding = 24;

void RegisterMonoBehaviourPropertyBinding();
void UnregisterMonoBehaviourPropertyBinding();
