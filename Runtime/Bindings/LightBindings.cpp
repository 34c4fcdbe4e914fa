/*
 * Backs the managed light class with native functions, which RegisterLightBindings pairs with
 * their managed names. Plain int and float properties share the Getter and Setter templates, which
 * take the light's member function as a template argument, so each property gets a function
 * address of its own. Colours, bools, the culling mask, the cookie and the flare have handwritten
 * functions because their managed form differs from what the light stores. The pixel light count
 * and the light list belong to no single light and take no receiver.
 */
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <vector>

// VortaEngine.Light: every instance member converts its receiver to the native light (a dead
// one raises System.NullReferenceException) and reads the field or calls the light's setter.

namespace
{
// The flare is handled as a plain Object, so comparing with this class is the only type check it
// gets, on reading and on writing.
constexpr int kFlareClassID = 121;

using InternalCalls::Add;

// Can return null, so callers test the result before they touch the light.
Light* LightOf(MonoObject* self)
{
    return ScriptingObjectToNativeOrRaise<Light>(&self);
}

// The member function is a template argument because an internal call receives only what managed
// code passes, here the receiver. Result must match the getter's return type exactly. Without a
// light the value is Result(), which is 0 for int and 0.0 for float.
template <class Result, Result (Light::*Get)() const>
Result Getter(MonoObject* self)
{
    Light* light = LightOf(self);
    return light != nullptr ? (light->*Get)() : Result();
}

// Counterpart of Getter. Without a light the value is dropped.
template <class Value, void (Light::*Set)(Value)>
void Setter(MonoObject* self, Value value)
{
    if (Light* light = LightOf(self))
        (light->*Set)(value);
}

// The colour travels through a pointer instead of the return value. Without a light nothing is
// written, so the caller's variable keeps what it held.
void Light_INTERNAL_get_color(MonoObject* self, ColorRGBAf* out)
{
    if (Light* light = LightOf(self))
        *out = light->GetColor();
}

void Light_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
{
    if (Light* light = LightOf(self))
        light->SetColor(*value);
}

// Managed code sees the mask as a signed int, so a mask with the top bit set reads as a negative
// number.
int Light_get_cullingMask(MonoObject* self)
{
    Light* light = LightOf(self);
    return light != nullptr ? static_cast<int>(light->GetCullingMask()) : 0;
}

void Light_set_cullingMask(MonoObject* self, int mask)
{
    // The cast keeps all 32 bits: -1 from managed code becomes 0xFFFFFFFF, which has every layer
    // bit set.
    if (Light* light = LightOf(self))
        light->SetCullingMask(static_cast<uint32_t>(mask));
}

// The managed name says already, the native one actually; both mean the same stored flag.
MonoBoolean Light_get_alreadyLightmapped(MonoObject* self)
{
    Light* light = LightOf(self);
    return light != nullptr && light->GetActuallyLightmapped();
}

void Light_set_alreadyLightmapped(MonoObject* self, MonoBoolean value)
{
    if (Light* light = LightOf(self))
        light->SetActuallyLightmapped(value != 0);
}

MonoObject* Light_get_cookie(MonoObject* self)
{
    Light* light = LightOf(self);
    return light != nullptr ? GetManagedWrapperForObject(light->GetCookie()) : nullptr;
}

// The receiver must be alive, but the cookie goes through the conversion that does not raise, so
// passing null reaches SetCookie as null.
void Light_set_cookie(MonoObject* self, MonoObject* cookie)
{
    Light* light = LightOf(self);
    if (light == nullptr)
        return;
    light->SetCookie(ScriptingObjectToNative<Texture>(&cookie));
}

// The light keeps an instance ID, not a pointer, so the object is looked up on every read. The
// result is null when the ID resolves to nothing or to an object of another class.
MonoObject* Light_get_flare(MonoObject* self)
{
    Light* light = LightOf(self);
    if (light == nullptr)
        return nullptr;
    Object* flare = PPtr<Object>(light->GetFlareInstanceID()).Deref();
    return flare != nullptr && flare->IsDerivedFromClass(kFlareClassID) ? GetManagedWrapperForObject(flare) : nullptr;
}

// A null object or one of the wrong class stores ID 0, so such a call replaces the earlier flare
// instead of leaving it in place.
void Light_set_flare(MonoObject* self, MonoObject* flare)
{
    Light* light = LightOf(self);
    if (light == nullptr)
        return;
    Object* native = ScriptingObjectToNative<Object>(&flare);
    light->SetFlareInstanceID(native != nullptr && native->IsDerivedFromClass(kFlareClassID) ? native->GetInstanceID() : 0);
}

// Reads the current quality level. The level count is tested before GetCurrent, so with no
// settings or an empty level list the answer is 0.
int Light_get_pixelLightCount()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr && quality->GetLevelCount() > 0 ? quality->GetCurrent().pixelLightCount : 0;
}

void Light_set_pixelLightCount(int count)
{
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->SetPixelLightCount(count);
}

// Builds a new array on each call, so changing it does not affect the native list. With no
// matching light the array has length 0 and is not null.
MonoArray* Light_GetLights(int type, int layer)
{
    const std::vector<Light*> lights = Light::GetLights(type, layer);
    MonoArray* array = mono_array_new(mono_domain_get(), ClassIDToScriptingClass(Light::kClassID), lights.size());
    for (size_t i = 0; i < lights.size(); ++i)
        SetScriptingArrayElement(array, i, GetManagedWrapperForObject(lights[i]));
    return array;
}

// Drops the function's signature, so the compiler can't compare it with the managed declaration.
// Changing a parameter or return type here needs the same change on the managed side.
template <class Function>
const void* Fn(Function function)
{
    return reinterpret_cast<const void*>(function);
}
} // namespace

// Each string must match the managed class and method name exactly, since the text is the only
// link between the two sides.
void RegisterLightBindings()
{
    Add("VortaEngine.Light::get_type", Fn(&Getter<int, &Light::GetType>));
    Add("VortaEngine.Light::set_type", Fn(&Setter<int, &Light::SetType>));
    Add("VortaEngine.Light::INTERNAL_get_color", Fn(&Light_INTERNAL_get_color));
    Add("VortaEngine.Light::INTERNAL_set_color", Fn(&Light_INTERNAL_set_color));
    Add("VortaEngine.Light::get_intensity", Fn(&Getter<float, &Light::GetIntensity>));
    Add("VortaEngine.Light::set_intensity", Fn(&Setter<float, &Light::SetIntensity>));
    Add("VortaEngine.Light::get_shadows", Fn(&Getter<int, &Light::GetShadows>));
    Add("VortaEngine.Light::set_shadows", Fn(&Setter<int, &Light::SetShadows>));
    Add("VortaEngine.Light::get_shadowStrength", Fn(&Getter<float, &Light::GetShadowStrength>));
    Add("VortaEngine.Light::set_shadowStrength", Fn(&Setter<float, &Light::SetShadowStrength>));
    Add("VortaEngine.Light::get_shadowBias", Fn(&Getter<float, &Light::GetShadowBias>));
    Add("VortaEngine.Light::set_shadowBias", Fn(&Setter<float, &Light::SetShadowBias>));
    Add("VortaEngine.Light::get_shadowSoftness", Fn(&Getter<float, &Light::GetShadowSoftness>));
    Add("VortaEngine.Light::set_shadowSoftness", Fn(&Setter<float, &Light::SetShadowSoftness>));
    Add("VortaEngine.Light::get_shadowSoftnessFade", Fn(&Getter<float, &Light::GetShadowSoftnessFade>));
    Add("VortaEngine.Light::set_shadowSoftnessFade", Fn(&Setter<float, &Light::SetShadowSoftnessFade>));
    Add("VortaEngine.Light::get_range", Fn(&Getter<float, &Light::GetRange>));
    Add("VortaEngine.Light::set_range", Fn(&Setter<float, &Light::SetRange>));
    Add("VortaEngine.Light::get_spotAngle", Fn(&Getter<float, &Light::GetSpotAngle>));
    Add("VortaEngine.Light::set_spotAngle", Fn(&Setter<float, &Light::SetSpotAngle>));
    Add("VortaEngine.Light::get_cookieSize", Fn(&Getter<float, &Light::GetCookieSize>));
    Add("VortaEngine.Light::set_cookieSize", Fn(&Setter<float, &Light::SetCookieSize>));
    Add("VortaEngine.Light::get_cookie", Fn(&Light_get_cookie));
    Add("VortaEngine.Light::set_cookie", Fn(&Light_set_cookie));
    Add("VortaEngine.Light::get_flare", Fn(&Light_get_flare));
    Add("VortaEngine.Light::set_flare", Fn(&Light_set_flare));
    Add("VortaEngine.Light::get_renderMode", Fn(&Getter<int, &Light::GetRenderMode>));
    Add("VortaEngine.Light::set_renderMode", Fn(&Setter<int, &Light::SetRenderMode>));
    Add("VortaEngine.Light::get_alreadyLightmapped", Fn(&Light_get_alreadyLightmapped));
    Add("VortaEngine.Light::set_alreadyLightmapped", Fn(&Light_set_alreadyLightmapped));
    Add("VortaEngine.Light::get_cullingMask", Fn(&Light_get_cullingMask));
    Add("VortaEngine.Light::set_cullingMask", Fn(&Light_set_cullingMask));
    // These last three are called without a receiver, so their native functions must not gain a
    // MonoObject* parameter.
    Add("VortaEngine.Light::get_pixelLightCount", Fn(&Light_get_pixelLightCount));
    Add("VortaEngine.Light::set_pixelLightCount", Fn(&Light_set_pixelLightCount));
    Add("VortaEngine.Light::GetLights", Fn(&Light_GetLights));
}
