/*
 * Declares plain C++ functions that each stand for one managed member and exchange Mono types
 * directly. Those for a single material take it first, as the managed object itself and not a
 * native pointer. Named properties are looked up by a managed string, with a separate read and
 * write function for each kind of value, so the caller picks the function that fits the property's
 * type.
 */
#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Mono/ScriptingTypes.h"

// VortaEngine.ProceduralMaterial's members, reachable from C++ while the managed class is still
// to come.
MonoArray* ProceduralMaterial_GetProceduralPropertyDescriptions(MonoObject* self);
MonoBoolean ProceduralMaterial_HasProceduralProperty(MonoObject* self, MonoString* name);
MonoBoolean ProceduralMaterial_GetProceduralBoolean(MonoObject* self, MonoString* name);
void ProceduralMaterial_SetProceduralBoolean(MonoObject* self, MonoString* name, MonoBoolean value);
float ProceduralMaterial_GetProceduralFloat(MonoObject* self, MonoString* name);
void ProceduralMaterial_SetProceduralFloat(MonoObject* self, MonoString* name, float value);
Vector4f ProceduralMaterial_GetProceduralVector(MonoObject* self, MonoString* name);
// The vector arrives by address, while its getter returns the struct itself, so a C++ caller needs
// a Vector4f that lives through the call.
void ProceduralMaterial_INTERNAL_CALL_SetProceduralVector(MonoObject* self, MonoString* name, const Vector4f* value);
ColorRGBAf ProceduralMaterial_GetProceduralColor(MonoObject* self, MonoString* name);
void ProceduralMaterial_INTERNAL_CALL_SetProceduralColor(MonoObject* self, MonoString* name, const ColorRGBAf* value);
int ProceduralMaterial_GetProceduralEnum(MonoObject* self, MonoString* name);
// The choice is a bare int, so the compiler cannot hold it to the property's list of entries.
void ProceduralMaterial_SetProceduralEnum(MonoObject* self, MonoString* name, int index);
MonoObject* ProceduralMaterial_GetProceduralTexture(MonoObject* self, MonoString* name);
void ProceduralMaterial_SetProceduralTexture(MonoObject* self, MonoString* name, MonoObject* texture);
MonoBoolean ProceduralMaterial_IsProceduralPropertyCached(MonoObject* self, MonoString* name);
void ProceduralMaterial_CacheProceduralProperty(MonoObject* self, MonoString* name, MonoBoolean value);
void ProceduralMaterial_ClearCache(MonoObject* self);
int ProceduralMaterial_get_cacheSize(MonoObject* self);
void ProceduralMaterial_set_cacheSize(MonoObject* self, int size);
int ProceduralMaterial_get_animationUpdateRate(MonoObject* self);
void ProceduralMaterial_set_animationUpdateRate(MonoObject* self, int rate);
void ProceduralMaterial_RebuildTextures(MonoObject* self);
void ProceduralMaterial_RebuildTexturesImmediately(MonoObject* self);
MonoBoolean ProceduralMaterial_get_isProcessing(MonoObject* self);
// There is no receiver here, so unlike the rebuild calls above it cannot be aimed at one material.
void ProceduralMaterial_StopRebuilds();
MonoBoolean ProceduralMaterial_get_isLoadTimeGenerated(MonoObject* self);
void ProceduralMaterial_set_isLoadTimeGenerated(MonoObject* self, MonoBoolean value);
int ProceduralMaterial_get_loadingBehavior(MonoObject* self);
MonoBoolean ProceduralMaterial_get_isSupported();
int ProceduralMaterial_get_substanceProcessorUsage();
void ProceduralMaterial_set_substanceProcessorUsage(int usage);
MonoString* ProceduralMaterial_get_preset(MonoObject* self);
void ProceduralMaterial_set_preset(MonoObject* self, MonoString* preset);
// The result lives on the managed heap; a pointer to it kept only in native memory does not keep
// the array alive.
MonoArray* ProceduralMaterial_GetGeneratedTextures(MonoObject* self);
MonoObject* ProceduralMaterial_GetGeneratedTexture(MonoObject* self, MonoString* name);
MonoBoolean ProceduralMaterial_get_isReadable(MonoObject* self);
void ProceduralMaterial_set_isReadable(MonoObject* self, MonoBoolean value);
