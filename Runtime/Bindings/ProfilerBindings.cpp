#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <cstdint>

// VortaEngine.Profiler: the player has no profiler; the memory totals are the memory
// manager's. Also VortaEngineInternal.Reproduction, whose hook exists only in development
// builds of the engine.

namespace
{
// Logs and returns instead of raising, so a script that sets a profiler property carries on with
// its next statement.
void NotSupported()
{
    VORTA_ERROR("Profiler is not supported in this build");
}

// Answers for get_supported, get_enableBinaryLog and get_enabled alike, so changing the result
// here changes all three.
MonoBoolean Profiler_False()
{
    return 0;
}

MonoString* Profiler_get_logFile()
{
    return nullptr;
}

void Profiler_set_logFile(MonoString*)
{
    NotSupported();
}

// The value is not looked at: switching a flag off logs the same error as switching it on.
void Profiler_set_flag(MonoBoolean)
{
    NotSupported();
}

// These four stay silent, since sampling calls may run many times a frame and an error each time
// would flood the log.
void Profiler_AddFramesFromFile(MonoString*) {}
void Profiler_BeginSample(MonoString*, MonoObject*) {}
void Profiler_BeginSampleOnly(MonoString*) {}
void Profiler_EndSample() {}

uint32_t Profiler_Zero()
{
    return 0;
}

// Kept apart from Profiler_Zero because it takes an object and returns a signed int; the object is
// not touched, so null also gives 0.
int Profiler_GetRuntimeMemorySize(MonoObject*)
{
    return 0;
}


// Asked of the memory manager on each call, with nothing cached here.
uint32_t Profiler_GetTotalAllocatedMemory()
{
    return static_cast<uint32_t>(GetMemoryManager().GetTotalAllocatedMemory());
}

uint32_t Profiler_GetTotalUnusedReservedMemory()
{
    return static_cast<uint32_t>(GetMemoryManager().GetTotalUnusedReservedMemory());
}

uint32_t Profiler_GetTotalReservedMemory()
{
    return static_cast<uint32_t>(GetMemoryManager().GetTotalReservedMemory());
}

void Reproduction_CaptureScreenshot()
{
    RaiseVortaException("This method only works with internal development builds.");
}

using InternalCalls::Add;
} // namespace

// The casts erase the function types, so the compiler cannot notice when a signature here stops
// matching its managed declaration.
void RegisterProfilerBindings()
{
    Add("VortaEngine.Profiler::get_supported", reinterpret_cast<const void*>(&Profiler_False));
    Add("VortaEngine.Profiler::get_logFile", reinterpret_cast<const void*>(&Profiler_get_logFile));
    Add("VortaEngine.Profiler::set_logFile", reinterpret_cast<const void*>(&Profiler_set_logFile));
    Add("VortaEngine.Profiler::get_enableBinaryLog", reinterpret_cast<const void*>(&Profiler_False));
    Add("VortaEngine.Profiler::set_enableBinaryLog", reinterpret_cast<const void*>(&Profiler_set_flag));
    Add("VortaEngine.Profiler::get_enabled", reinterpret_cast<const void*>(&Profiler_False));
    Add("VortaEngine.Profiler::set_enabled", reinterpret_cast<const void*>(&Profiler_set_flag));
    Add("VortaEngine.Profiler::AddFramesFromFile", reinterpret_cast<const void*>(&Profiler_AddFramesFromFile));
    Add("VortaEngine.Profiler::BeginSample", reinterpret_cast<const void*>(&Profiler_BeginSample));
    Add("VortaEngine.Profiler::BeginSampleOnly", reinterpret_cast<const void*>(&Profiler_BeginSampleOnly));
    Add("VortaEngine.Profiler::EndSample", reinterpret_cast<const void*>(&Profiler_EndSample));
    Add("VortaEngine.Profiler::get_usedHeapSize", reinterpret_cast<const void*>(&Profiler_Zero));
    Add("VortaEngine.Profiler::GetRuntimeMemorySize", reinterpret_cast<const void*>(&Profiler_GetRuntimeMemorySize));
    Add("VortaEngine.Profiler::GetMonoHeapSize", reinterpret_cast<const void*>(&Profiler_Zero));
    Add("VortaEngine.Profiler::GetMonoUsedSize", reinterpret_cast<const void*>(&Profiler_Zero));
    Add("VortaEngine.Profiler::GetTotalAllocatedMemory", reinterpret_cast<const void*>(&Profiler_GetTotalAllocatedMemory));
    Add("VortaEngine.Profiler::GetTotalUnusedReservedMemory",
        reinterpret_cast<const void*>(&Profiler_GetTotalUnusedReservedMemory));
    Add("VortaEngine.Profiler::GetTotalReservedMemory", reinterpret_cast<const void*>(&Profiler_GetTotalReservedMemory));
    Add("VortaEngineInternal.Reproduction::CaptureScreenshot", reinterpret_cast<const void*>(&Reproduction_CaptureScreenshot));
}
