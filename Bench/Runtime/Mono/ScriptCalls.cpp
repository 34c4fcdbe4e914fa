// Engine-to-script calls of an empty instance method, prepared invocation against the raw
// runtime paths, and internal-call round trips from C#.

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include "Runtime/Core/MainThread.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kLoopCalls = 1000;

int InternalCallLoop_Echo(int value) { return value; }

void RegisterBenchInternalCalls()
{
    mono_add_internal_call("MonoBench.InternalCallLoop::Echo", reinterpret_cast<const void*>(&InternalCallLoop_Echo));
}

MonoClass* BenchClass(const char* name)
{
    return mono_class_from_name(FindLoadedImage("MonoBenchScripts.dll"), "MonoBench", name);
}

struct EmptyTarget
{
    MonoObject* object;
    uint32_t handle;
    ScriptingMethod* method;
};

EmptyTarget& Target()
{
    static EmptyTarget target = [] {
        MonoClass* klass = BenchClass("Target");
        EmptyTarget made;
        made.object = InstantiateScriptingObject(klass);
        made.handle = NewScriptingGCHandle(made.object);
        made.method = GetMonoManager().GetScriptingMethodRegistry().GetMethod(klass, "Empty", kScriptingMethodInstanceOnly);
        return made;
    }();
    return target;
}

void PreparedInvocation(benchmark::State& state)
{
    EmptyTarget& target = Target();
    ScriptingInvocationNoArgs invocation(target.method);
    invocation.object = target.object;
    for (auto _ : state)
        benchmark::DoNotOptimize(invocation.Invoke());
}
BENCHMARK(PreparedInvocation);

void RawUnmanagedThunk(benchmark::State& state)
{
    EmptyTarget& target = Target();
    using Thunk = void (*)(MonoObject*, MonoException**);
    Thunk thunk = reinterpret_cast<Thunk>(mono_method_get_unmanaged_thunk(target.method->monoMethod));
    for (auto _ : state)
    {
        MonoException* exception = nullptr;
        thunk(target.object, &exception);
        benchmark::DoNotOptimize(exception);
    }
}
BENCHMARK(RawUnmanagedThunk);

void RawRuntimeInvoke(benchmark::State& state)
{
    EmptyTarget& target = Target();
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        benchmark::DoNotOptimize(mono_runtime_invoke(target.method->monoMethod, target.object, nullptr, &exception));
    }
}
BENCHMARK(RawRuntimeInvoke);

void RunLoop(benchmark::State& state, const char* method)
{
    using Loop = int (*)(int, MonoException**);
    Loop loop = reinterpret_cast<Loop>(mono_method_get_unmanaged_thunk(
        mono_class_get_method_from_name(BenchClass("InternalCallLoop"), method, 1)));
    for (auto _ : state)
    {
        MonoException* exception = nullptr;
        benchmark::DoNotOptimize(loop(kLoopCalls, &exception));
    }
    state.SetItemsProcessed(state.iterations() * kLoopCalls);
}

// Time per item is one call from C#: to native code, or to a managed method for comparison.
void InternalCallRoundTrip(benchmark::State& state) { RunLoop(state, "CallNative"); }
BENCHMARK(InternalCallRoundTrip);

void ManagedCallRoundTrip(benchmark::State& state) { RunLoop(state, "CallManaged"); }
BENCHMARK(ManagedCallRoundTrip);
}

int main(int argc, char** argv)
{
    RecordMainThread();
    AddModuleInternalCallRegistration(&RegisterBenchInternalCalls);
    StartScriptingTestRuntime({"VortaEngine.dll", "", "MonoBenchScripts.dll"});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
