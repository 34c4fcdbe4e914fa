/*
 * Connects object-reference curves to a sprite renderer by turning instance IDs into sprite
 * references and back, and owns the one binding object that is registered for this.
 */
#include "Runtime/Scene/SpriteRendererAnimationBinding.h"

#include "Runtime/Scene/SpriteRenderer.h"

#include <memory>

namespace
{
constexpr int kSpriteClassID = 213;
// Owns the binding; the registry is handed the bare pointer, so this must outlive the
// registration.
std::unique_ptr<SpriteRendererAnimationBinding> s_SpriteBinding;
} // namespace

void SpriteRendererAnimationBinding::SetPPtrValue(const animator::BoundCurve& bound, int instanceID) const
{
    PPtr<Sprite> sprite;
    sprite.SetInstanceID(instanceID);
    // Goes through SetSprite so that bounds and texture properties follow. A curve that repeats
    // the sprite already held costs no update.
    static_cast<SpriteRenderer*>(bound.targetObject)->SetSprite(sprite);
}

int SpriteRendererAnimationBinding::GetPPtrValue(const animator::BoundCurve& bound) const
{
    return static_cast<const SpriteRenderer*>(bound.targetObject)->GetSprite().GetInstanceID();
}

bool SpriteRendererAnimationBinding::GenerateBinding(const std::string& attribute, bool pptrCurve,
                                                     GenericBinding& binding) const
{
    // On refusal the binding is left untouched. One attribute is supported, so 0 is enough to
    // identify it.
    if (!pptrCurve || attribute != "m_Sprite")
        return false;
    binding.attribute = 0;
    return true;
}

int SpriteRendererAnimationBinding::BindValue(Object&, const GenericBinding&, animator::BoundCurve&) const
{
    return kSpriteClassID;
}

void RegisterSpriteRendererAnimationBinding()
{
    s_SpriteBinding = std::make_unique<SpriteRendererAnimationBinding>();
    RegisterIAnimationBinding(SpriteRenderer::kClassID, kSpriteRendererBinding, s_SpriteBinding.get());
}

void UnregisterSpriteRendererAnimationBinding()
{
    // Unregistered before it is destroyed, so the registry is not left with a dangling pointer.
    UnregisterIAnimationBinding(kSpriteRendererBinding, s_SpriteBinding.get());
    s_SpriteBinding.reset();
}
