#pragma once

#include "Runtime/Loading/AnimationBinding.h"

// Animates a skinned mesh renderer's blend-shape weights: a float curve on "blendShape." and a
// channel name drives that channel (the attribute is the name's CRC-32, as the mesh stores it).
class BlendshapePropertyBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const animator::BoundCurve& bound) const override;
    void SetFloatValue(const animator::BoundCurve& bound, float value) const override;
    void SetPPtrValue(const animator::BoundCurve&, int) const override {}
    int GetPPtrValue(const animator::BoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool pptrCurve, GenericBinding& binding) const override;
    int BindValue(Object& target, const GenericBinding& binding, animator::BoundCurve& bound) const override;
    std::string SerializedPropertyPathToCurveAttribute(Object& target, const char* propertyPath) const override;
    std::string CurveAttributeToSerializedPath(const animator::BoundCurve& bound) const override;
};

constexpr int kBlendShapeBinding = 20;

void RegisterBlendshapePropertyBinding();
void UnregisterBlendshapePropertyBinding();
