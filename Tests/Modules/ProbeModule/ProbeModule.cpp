/*
 * Hooks a small test module into the engine by three routes: a class enrolment, a player-loop slot
 * and a Mono internal call. RegisterProbeModule hands over the functions, and the step and the
 * internal call each raise their own counter in s_Counters. Nothing here resets the counters, so
 * tests reach them through GetProbeModuleCounters and compare values from before and after.
 */
#include "Tests/Modules/ProbeModule/ProbeModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Mono/InternalCalls.h"

#include <mono/metadata/loader.h>

namespace
{
ProbeModuleCounters s_Counters;

void EnrolProbeModuleClasses()
{
    Object::RegisterClassCallbacks(ProbeModuleObject::kClassID, ProbeModuleObject::RegisterClass, nullptr, nullptr,
                                   nullptr);
}

void ProbeModuleStep()
{
    ++s_Counters.playerLoopSteps;
}

int ProbeModuleCalls_Echo(int value)
{
    ++s_Counters.internalCalls;
    return value * 2 + 1;
}

void RegisterProbeModuleInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.Probe.ProbeModuleCalls::Echo",
                           reinterpret_cast<const void*>(&ProbeModuleCalls_Echo));
}
} // namespace

void ProbeModuleObject::RegisterClass()
{
    // The base class must be known before the derived one names it as its parent; the lookup keeps
    // NamedObject from being registered twice.
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "ProbeModuleObject", sizeof(ProbeModuleObject),
                              ProduceObject<ProbeModuleObject>, false);
}

ProbeModuleCounters& GetProbeModuleCounters()
{
    return s_Counters;
}

void RegisterProbeModule()
{
    AddModuleClassEnrolment(EnrolProbeModuleClasses);
    // The slot of a subsystem this engine does not build yet.
    GetPlayerLoopSubsystemCalls().updateWebStreams = ProbeModuleStep;
    AddModuleInternalCallRegistration(RegisterProbeModuleInternalCalls);
}
