/*
 * Declares the property accessors of both component types as free functions over managed objects,
 * so native code can call them without going through Mono's call lookup. Each takes the component
 * as its first argument, and getters and setters come in pairs.
 */
#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

// VortaEngine.Projector's and VortaEngine.LensFlare's members, reachable from C++ while their managed
// classes are still to come.
float Projector_get_nearClipPlane(MonoObject* self);
void Projector_set_nearClipPlane(MonoObject* self, float value);
float Projector_get_farClipPlane(MonoObject* self);
void Projector_set_farClipPlane(MonoObject* self, float value);
float Projector_get_fieldOfView(MonoObject* self);
void Projector_set_fieldOfView(MonoObject* self, float value);
float Projector_get_aspectRatio(MonoObject* self);
void Projector_set_aspectRatio(MonoObject* self, float value);
float Projector_get_orthographicSize(MonoObject* self);
void Projector_set_orthographicSize(MonoObject* self, float value);
MonoBoolean Projector_get_orthographic(MonoObject* self);
void Projector_set_orthographic(MonoObject* self, MonoBoolean value);
uint32_t Projector_get_ignoreLayers(MonoObject* self);
void Projector_set_ignoreLayers(MonoObject* self, uint32_t value);
MonoObject* Projector_get_material(MonoObject* self);
// Takes the managed material, not an instance ID; null is accepted and clears the setting.
void Projector_set_material(MonoObject* self, MonoObject* material);
MonoObject* LensFlare_get_flare(MonoObject* self);
void LensFlare_set_flare(MonoObject* self, MonoObject* flare);
float LensFlare_get_brightness(MonoObject* self);
void LensFlare_set_brightness(MonoObject* self, float value);
float LensFlare_get_fadeSpeed(MonoObject* self);
void LensFlare_set_fadeSpeed(MonoObject* self, float value);
// Unlike the other getters it returns nothing and fills the caller's ColorRGBAf, so out must point
// to writable storage.
void LensFlare_INTERNAL_get_color(MonoObject* self, ColorRGBAf* out);
void LensFlare_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value);
