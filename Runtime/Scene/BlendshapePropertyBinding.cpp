/*
 * Connects float animation curves to blend-shape weights. Binding turns a curve attribute into a
 * name hash, looks the hash up in the renderer's mesh and stores the channel index in the bound
 * curve; reading and writing then go straight to that index. Two further conversions translate
 * between serialized array paths and curve names. One shared binding object is created at
 * registration and freed at unregistration.
 */
#include "Runtime/Scene/BlendshapePropertyBinding.h"

#include "Runtime/Core/CRC32.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/SkinnedMeshRenderer.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
const char kPrefix[] = "blendShape.";
const char kWeightsPath[] = "m_BlendShapeWeights.Array.data[";
std::unique_ptr<BlendshapePropertyBinding> s_BlendShapeBinding;

// The target field holds the channel number itself, cast to a pointer by BindValue. It is no
// address and must not be dereferenced.
int ChannelOf(const animator::BoundCurve& bound)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(bound.target));
}
} // namespace

float BlendshapePropertyBinding::GetFloatValue(const animator::BoundCurve& bound) const
{
    return static_cast<SkinnedMeshRenderer*>(bound.targetObject)->GetBlendShapeWeight(ChannelOf(bound));
}

void BlendshapePropertyBinding::SetFloatValue(const animator::BoundCurve& bound, float value) const
{
    static_cast<SkinnedMeshRenderer*>(bound.targetObject)->SetBlendShapeWeight(ChannelOf(bound), value);
}

bool BlendshapePropertyBinding::GenerateBinding(const std::string& attribute, bool pptrCurve,
                                                GenericBinding& binding) const
{
    if (pptrCurve || attribute.compare(0, sizeof kPrefix - 1, kPrefix) != 0)
        return false;
    // The prefix is 11 characters long, so "blendShape.Smile" is hashed as "Smile".
    binding.attribute = ComputeCRC32(attribute.c_str() + sizeof kPrefix - 1);
    return true;
}

int BlendshapePropertyBinding::BindValue(Object& target, const GenericBinding& binding, animator::BoundCurve& bound) const
{
    // The channel belongs to the mesh present now; without a mesh, or without a channel of that
    // hash, the curve stays unbound.
    Mesh* mesh = static_cast<SkinnedMeshRenderer&>(target).GetMesh();
    if (mesh == nullptr)
        return kAnimationBindingUnbound;
    const int channel = mesh->GetBlendShapeIndexByHash(binding.attribute);
    if (channel < 0)
        return kAnimationBindingUnbound;
    bound.target = reinterpret_cast<void*>(static_cast<intptr_t>(channel));
    return kAnimationBindingFloatValue;
}

std::string BlendshapePropertyBinding::SerializedPropertyPathToCurveAttribute(Object& target,
                                                                              const char* propertyPath) const
{
    if (std::strncmp(propertyPath, kWeightsPath, sizeof kWeightsPath - 1) != 0 ||
        !target.IsDerivedFromClass(SkinnedMeshRenderer::kClassID))
        return {};
    // For "m_BlendShapeWeights.Array.data[3]" the parse starts at the 3 and stops at the bracket.
    // The index is then checked against the mesh's channel count before its name is read.
    const long index = std::strtol(propertyPath + sizeof kWeightsPath - 1, nullptr, 10);
    Mesh* mesh = static_cast<SkinnedMeshRenderer&>(target).GetMesh();
    if (mesh == nullptr || index < 0 || index >= mesh->GetBlendShapeChannelCount())
        return {};
    return std::string(kPrefix) + mesh->GetBlendShapeName(static_cast<int>(index));
}

std::string BlendshapePropertyBinding::CurveAttributeToSerializedPath(const animator::BoundCurve& bound) const
{
    return std::string(kWeightsPath) + std::to_string(ChannelOf(bound)) + "]";
}

void RegisterBlendshapePropertyBinding()
{
    s_BlendShapeBinding = std::make_unique<BlendshapePropertyBinding>();
    RegisterIAnimationBinding(SkinnedMeshRenderer::kClassID, kBlendShapeBinding, s_BlendShapeBinding.get());
}

void UnregisterBlendshapePropertyBinding()
{
    // The registry was given a raw pointer, so the entry is removed while the object still exists.
    UnregisterIAnimationBinding(kBlendShapeBinding, s_BlendShapeBinding.get());
    s_BlendShapeBinding.reset();
}
