#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// VortaEngine.WindZone's members, reachable from C++ while the managed class is still to come.
// Each getter answers and each setter stores the zone's field of that meaning.
int WindZone_get_mode(MonoObject* self);
void WindZone_set_mode(MonoObject* self, int mode);
float WindZone_get_radius(MonoObject* self);
void WindZone_set_radius(MonoObject* self, float radius);
float WindZone_get_windMain(MonoObject* self);
void WindZone_set_windMain(MonoObject* self, float strength);
float WindZone_get_windTurbulence(MonoObject* self);
void WindZone_set_windTurbulence(MonoObject* self, float strength);
float WindZone_get_windPulseMagnitude(MonoObject* self);
void WindZone_set_windPulseMagnitude(MonoObject* self, float magnitude);
float WindZone_get_windPulseFrequency(MonoObject* self);
void WindZone_set_windPulseFrequency(MonoObject* self, float frequency);
