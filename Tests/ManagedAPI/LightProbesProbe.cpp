// A light-probe set for the managed tests, made by the scene module's LightProbes class: four
// probes at the origin and one unit along each axis, probe p's coefficient k being p * 100 + k,
// and one inner cell, so the light at a position inside is the position's barycentric blend.

#include "Runtime/Core/Object.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Scene/LightProbes.h"
#include "Runtime/Scene/Renderer.h"
#include "Tests/Runtime/Scene/LightProbeCells.h"

#include <vector>

namespace
{
int s_Probes = 0;

MonoObject* LightProbesProbe_Install()
{
    auto* probes = ObjectCast<LightProbes>(
        Object::CreateByClassID(LightProbes::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (probes == nullptr)
        return nullptr;
    Object::AssignNewRuntimeInstanceID(probes);
    std::vector<Vector3f> positions{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    // Probes 1, 2, 3 weigh the position's x, y and z; probe 0 the rest.
    std::vector<Vector3f> hullRays(positions.size(), Vector3f(0, 0, 1));
    probes->SetBakedData(positions, LightProbeCells::NumberedCoefficients(positions.size()),
                         {LightProbeCells::CornerCell(1.0F)}, hullRays);
    s_Probes = probes->GetInstanceID();
    return GetManagedWrapperForObject(probes);
}

int LightProbesProbe_RememberedCell(MonoObject* renderer)
{
    auto* native = ObjectCast<Renderer>(Object::FindLoaded(GetManagedObjectInstanceID(renderer)));
    return native != nullptr ? native->GetLastLightProbeTetIndex() : -2;
}

void LightProbesProbe_Remove()
{
    if (Object* probes = Object::FindLoaded(s_Probes))
        DestroyObjectNow(probes);
    s_Probes = 0;
}
} // namespace

void RegisterLightProbesProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.LightProbesProbe::Install", reinterpret_cast<const void*>(&LightProbesProbe_Install));
    mono_add_internal_call("VortaEngineTests.LightProbesProbe::RememberedCell", reinterpret_cast<const void*>(&LightProbesProbe_RememberedCell));
    mono_add_internal_call("VortaEngineTests.LightProbesProbe::Remove", reinterpret_cast<const void*>(&LightProbesProbe_Remove));
}
