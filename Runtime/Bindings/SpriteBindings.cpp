/*
 * Gives scripts the members of sprites and sprite renderers. A managed receiver first passes
 * through SpriteOf or SpriteRendererOf, which raise the exception and return null when it does not
 * fit, so a member needs just one null test before it returns a default or does nothing. The
 * packing mode and rotation go through PackedSpriteOf, which also demands that the sprite is
 * packed. RegisterSpriteBindings derives the managed names from the function names with a macro.
 */
#include "Runtime/Bindings/InternalCalls.h"
#include "Runtime/Bindings/ObjectReferenceBindingSupport.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Scene/SpriteRenderer.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"

// VortaEngine.Sprite and VortaEngine.SpriteRenderer.

namespace
{
using InternalCalls::Add;

// Stand-ins of the classes (a player without their modules) count as missing receivers.
Sprite* SpriteOf(MonoObject* self)
{
    Object* object = ObjectOfClassOrRaise(&self, Sprite::kClassID);
    if (object == nullptr)
        return nullptr;
    auto* sprite = dynamic_cast<Sprite*>(object);
    if (sprite == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    return sprite;
}

// Takes the same two steps as SpriteOf, starting from the component lookup.
SpriteRenderer* SpriteRendererOf(MonoObject* self)
{
    Vorta::Component* component = ComponentOfClassOrRaise(&self, SpriteRenderer::kClassID);
    if (component == nullptr)
        return nullptr;
    auto* renderer = dynamic_cast<SpriteRenderer*>(component);
    if (renderer == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    return renderer;
}

MonoObject* Sprite_INTERNAL_CALL_Create(MonoObject* texture, const Rectf* rect, const Vector2f* pivot,
                                        float pixelsToUnits, uint32_t extrude, int meshType)
{
    // A null texture reference yields no sprite. rect and pivot are not tested and must point to
    // values.
    if (texture == nullptr)
        return nullptr;
    Sprite* sprite = CreateObjectFromCode<Sprite>(kMemSprites);
    if (sprite == nullptr)
        return nullptr;
    // Initialize comes last, on an object already reset and awake, and the managed wrapper is made
    // only after it has taken the script's values.
    sprite->Reset();
    sprite->AwakeAfterLoad(4);
    sprite->Initialize(ScriptingObjectToNative<Texture2D>(&texture), *rect, *pivot, pixelsToUnits, extrude, meshType);
    return GetManagedWrapperForObject(sprite);
}

AABB Sprite_get_bounds(MonoObject* self)
{
    const Sprite* sprite = SpriteOf(self);
    return sprite != nullptr ? sprite->CalculateBounds(0, 0) : AABB();
}

Rectf Sprite_get_rect(MonoObject* self)
{
    const Sprite* sprite = SpriteOf(self);
    return sprite != nullptr ? sprite->GetRect() : Rectf();
}

MonoObject* Sprite_get_texture(MonoObject* self)
{
    const Sprite* sprite = SpriteOf(self);
    return sprite != nullptr ? ManagedObjectOfClass(sprite->GetRenderData().texture.GetInstanceID(), Texture2D::kClassID)
                             : nullptr;
}

Rectf Sprite_get_textureRect(MonoObject* self)
{
    const Sprite* sprite = SpriteOf(self);
    if (sprite == nullptr)
        return Rectf();
    // The stored rectangle describes the sprite only when it was packed as a rectangle, so a
    // tightly packed one raises instead of returning it.
    if (sprite->GetRenderData().IsPackedTightly())
    {
        RaiseVortaException("Sprite is not rectangle-packed. TextureRect is invalid.");
        return Rectf();
    }
    return sprite->GetRenderData().textureRect;
}

void Sprite_Internal_GetTextureRectOffset(MonoObject* self, Vector2f* output)
{
    const Sprite* sprite = SpriteOf(self);
    if (sprite == nullptr)
        return;
    // On both early returns output keeps what the caller put there.
    if (sprite->GetRenderData().IsPackedTightly())
    {
        RaiseVortaException("Sprite is not rectangle-packed. TextureRectOffset is invalid.");
        return;
    }
    *output = sprite->GetRenderData().textureRectOffset;
}

MonoBoolean Sprite_get_packed(MonoObject* self)
{
    const Sprite* sprite = SpriteOf(self);
    // && binds tighter than the conditional, so a missing sprite also ends in 0.
    return sprite != nullptr && sprite->IsPacked() ? 1 : 0;
}

// The packing queries of a sprite that was never packed have nothing to answer.
const Sprite* PackedSpriteOf(MonoObject* self)
{
    const Sprite* sprite = SpriteOf(self);
    // A null sprite skips this test and comes back as null, so it raises no second exception.
    if (sprite != nullptr && !sprite->IsPacked())
    {
        RaiseVortaException("Sprite is not packed.");
        return nullptr;
    }
    return sprite;
}

int Sprite_get_packingMode(MonoObject* self)
{
    const Sprite* sprite = PackedSpriteOf(self);
    return sprite != nullptr ? sprite->GetRenderData().GetPackingMode() : 0;
}

int Sprite_get_packingRotation(MonoObject* self)
{
    const Sprite* sprite = PackedSpriteOf(self);
    return sprite != nullptr ? sprite->GetRenderData().GetPackingRotation() : 0;
}

MonoObject* SpriteRenderer_GetSprite_INTERNAL(MonoObject* self)
{
    const SpriteRenderer* renderer = SpriteRendererOf(self);
    return renderer != nullptr ? ManagedObjectOfClass(renderer->GetSprite().GetInstanceID(), Sprite::kClassID) : nullptr;
}

void SpriteRenderer_SetSprite_INTERNAL(MonoObject* self, MonoObject* sprite)
{
    // The sprite is handed over by instance ID, without being resolved here; null becomes ID 0.
    if (SpriteRenderer* renderer = SpriteRendererOf(self))
        renderer->SetSprite(PPtr<Sprite>(sprite != nullptr ? GetManagedObjectInstanceID(sprite) : 0));
}

void SpriteRenderer_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
{
    // Without a renderer, value is left as it was, unlike the sprite getters that return a
    // default.
    if (const SpriteRenderer* renderer = SpriteRendererOf(self))
        *value = renderer->GetColor();
}

void SpriteRenderer_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
{
    if (SpriteRenderer* renderer = SpriteRendererOf(self))
        renderer->SetColor(*value);
}
} // namespace

// Builds the managed name and the function name from the same two words: (Sprite, get_rect) adds
// "VortaEngine.Sprite::get_rect" with &Sprite_get_rect. A function therefore has to be named
// class, underscore, member, exactly as the managed side spells them.
#define VORTA_SPRITE_CALL(klass, member) \
    Add("VortaEngine." #klass "::" #member, reinterpret_cast<const void*>(&klass##_##member))

void RegisterWWWBindings();

// The sprite members, then the web request's, in one registration.
void RegisterSpriteBindings()
{
    VORTA_SPRITE_CALL(Sprite, INTERNAL_CALL_Create);
    VORTA_SPRITE_CALL(Sprite, get_bounds);
    VORTA_SPRITE_CALL(Sprite, get_rect);
    VORTA_SPRITE_CALL(Sprite, get_texture);
    VORTA_SPRITE_CALL(Sprite, get_textureRect);
    VORTA_SPRITE_CALL(Sprite, get_packed);
    VORTA_SPRITE_CALL(Sprite, get_packingMode);
    VORTA_SPRITE_CALL(Sprite, get_packingRotation);
    VORTA_SPRITE_CALL(Sprite, Internal_GetTextureRectOffset);
    VORTA_SPRITE_CALL(SpriteRenderer, GetSprite_INTERNAL);
    VORTA_SPRITE_CALL(SpriteRenderer, SetSprite_INTERNAL);
    VORTA_SPRITE_CALL(SpriteRenderer, INTERNAL_get_color);
    VORTA_SPRITE_CALL(SpriteRenderer, INTERNAL_set_color);
    RegisterWWWBindings();
}
