#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Scene/PerlinNoise.h"
#include "Runtime/Scene/SceneModule.h"

// VortaEngine.Mathf::PerlinNoise: the noise moved into 0..1 for scripts (roughly; the
// extremes of the noise reach a little past both ends).
namespace
{
float Mathf_PerlinNoise(float x, float y)
{
    return (PerlinNoise2D(x, y) + 0.69F) / 1.483F;
}
}

void RegisterNoiseBindings()
{
    mono_add_internal_call("VortaEngine.Mathf::PerlinNoise", reinterpret_cast<const void*>(&Mathf_PerlinNoise));
}
