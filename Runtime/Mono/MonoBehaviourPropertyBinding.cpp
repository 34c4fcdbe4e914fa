/*
 * Lets animation curves read and write a behaviour's enabled flag as a float, through one binding
 * object that is owned here from registration until unregistration.
 */
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

#include "Runtime/Core/CRC32.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <memory>

namespace
{
std::unique_ptr<MonoBehaviourPropertyBinding> s_EnabledBinding;
} // namespace

float MonoBehaviourPropertyBinding::GetFloatValue(const animator::BoundCurve& bound) const
{
    return static_cast<MonoBehaviour*>(bound.targetObject)->GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::SetFloatValue(const animator::BoundCurve& bound, float value) const
{
    // Anything within 0.001 of zero counts as off: 0.0005 disables the behaviour, while 0.5 and -1
    // both enable it.
    static_cast<MonoBehaviour*>(bound.targetObject)->SetEnabled(value > 0.001f || value < -0.001f);
}

bool MonoBehaviourPropertyBinding::GenerateBinding(const std::string& attribute, bool pptrCurve,
                                                   GenericBinding& binding) const
{
    // On refusal the binding is left untouched, so the caller must go by the returned flag.
    if (pptrCurve || attribute != "m_Enabled")
        return false;
    binding.attribute = ComputeCRC32("m_Enabled");
    return true;
}

int MonoBehaviourPropertyBinding::BindValue(Object&, const GenericBinding&, animator::BoundCurve&) const
{
    return kAnimationBindingBoolValue;
}

void RegisterMonoBehaviourPropertyBinding()
{
    s_EnabledBinding = std::make_unique<MonoBehaviourPropertyBinding>();
    RegisterIAnimationBinding(MonoBehaviour::kClassID, kMonoBehaviourEnabledBinding, s_EnabledBinding.get());
}

void UnregisterMonoBehaviourPropertyBinding()
{
    UnregisterIAnimationBinding(kMonoBehaviourEnabledBinding, s_EnabledBinding.get());
    // The registry was given a raw pointer, so the object is destroyed only after it has been
    // unregistered.
    s_EnabledBinding.reset();
}
