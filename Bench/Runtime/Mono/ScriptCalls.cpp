// Engine-to-script calls of an empty instance method, prepared invocation against the raw
// runtime paths, and internal-call round trips from C#.

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include "Bench/Support/RatioReport.h"

#include "Runtime/Core/MainThread.h"

#include <benchmark/benchmark.h>

#include <type_traits>

namespace
{
// Goes to the C# loop as its argument and is also the item count, so the two must stay the same
// number. An iteration that takes 5 microseconds is then reported as 200 million items per second.
constexpr int kLoopCalls = 1000;

// Does nothing but hand back its argument, so the round trip measures the crossing and not the
// work behind it.
int InternalCallLoop_Echo(int value) { return value; }

// Mono binds internal calls by this "Namespace.Class::Method" string and the cast drops the
// signature, so neither the name nor the int parameter and result can change here without the C#
// declaration changing too.
void RegisterBenchInternalCalls()
{
    mono_add_internal_call("MonoBench.InternalCallLoop::Echo", reinterpret_cast<const void*>(&InternalCallLoop_Echo));
}

MonoClass* BenchClass(const char* name)
{
    return mono_class_from_name(FindLoadedImage("MonoBenchScripts.dll"), "MonoBench", name);
}

// The benchmark target and its methods without arguments, with one object and with one float.
struct BenchTarget
{
    MonoObject* object;
    // Taken for the object at set-up and not released here, while the benchmarks themselves go
    // through the raw pointer.
    uint32_t handle;
    ScriptingMethod* empty;
    ScriptingMethod* takeObject;
    ScriptingMethod* takeFloat;
    // Virtual, on an object whose class does not override it.
    ScriptingMethod* takeObjectVirtual;
    // Returns a boolean, read through InvokeAndGetBool.
    ScriptingMethod* step;
};

// Built on first use, which has to come after main has started the runtime. Later calls return the
// same object and methods, so the prepared and raw rows of a pair work on identical data.
BenchTarget& Target()
{
    static BenchTarget target = [] {
        MonoClass* klass = BenchClass("Target");
        BenchTarget made;
        made.object = InstantiateScriptingObject(klass);
        made.handle = NewScriptingGCHandle(made.object);
        ScriptingMethodRegistry& registry = GetMonoManager().GetScriptingMethodRegistry();
        made.empty = registry.GetMethod(klass, "Empty", kScriptingMethodInstanceOnly);
        made.takeObject = registry.GetMethod(klass, "TakeObject", kScriptingMethodInstanceOnly);
        made.takeFloat = registry.GetMethod(klass, "TakeFloat", kScriptingMethodInstanceOnly);
        made.takeObjectVirtual = registry.GetMethod(klass, "TakeObjectVirtual", kScriptingMethodInstanceOnly);
        made.step = registry.GetMethod(klass, "Step", kScriptingMethodInstanceOnly);
        return made;
    }();
    return target;
}

// Each prepared invocation is set up once and called again and again, as the thunk rows below
// call the same method with the same arguments.
void PreparedInvocation(benchmark::State& state)
{
    BenchTarget& target = Target();
    ScriptingInvocationNoArgs invocation(target.empty);
    invocation.object = target.object;
    for (auto _ : state)
        benchmark::DoNotOptimize(invocation.Invoke());
}
BENCHMARK(PreparedInvocation);

// Shared by the object and virtual rows, which differ only in the method. The target doubles as
// its own argument, matching what the thunk rows pass.
void RunInvocationWithObject(benchmark::State& state, const ScriptingMethod* method)
{
    BenchTarget& target = Target();
    ScriptingInvocation invocation(method);
    invocation.object = target.object;
    // Added once, ahead of the loop: adding it per iteration would lengthen the argument list and
    // time the set-up as well.
    invocation.arguments.AddObject(target.object);
    for (auto _ : state)
        benchmark::DoNotOptimize(invocation.Invoke());
}

void PreparedInvocationObject(benchmark::State& state) { RunInvocationWithObject(state, Target().takeObject); }
BENCHMARK(PreparedInvocationObject)->Name("PreparedInvocation/Object");

void PreparedInvocationFloat(benchmark::State& state)
{
    BenchTarget& target = Target();
    ScriptingInvocation invocation(target.takeFloat);
    invocation.object = target.object;
    // The same value as the raw float row passes, to keep the pair comparable.
    invocation.arguments.AddFloat(0.5f);
    for (auto _ : state)
        benchmark::DoNotOptimize(invocation.Invoke());
}
BENCHMARK(PreparedInvocationFloat)->Name("PreparedInvocation/Float");

void PreparedInvocationVirtual(benchmark::State& state)
{
    RunInvocationWithObject(state, Target().takeObjectVirtual);
}
BENCHMARK(PreparedInvocationVirtual)->Name("PreparedInvocation/Virtual");

void PreparedInvocationBool(benchmark::State& state)
{
    BenchTarget& target = Target();
    ScriptingInvocation invocation(target.step);
    invocation.object = target.object;
    for (auto _ : state)
        benchmark::DoNotOptimize(invocation.InvokeAndGetBool());
}
BENCHMARK(PreparedInvocationBool)->Name("PreparedInvocation/Bool");

// Builds the thunk's C signature from the template arguments: instance first, then the arguments,
// then the exception pointer. Passing 0.5f, for example, gives void (*)(MonoObject*, float,
// MonoException**). The cast checks nothing, so the types passed must match the managed method
// exactly.
template <class Return = void, class... Arguments>
void RunThunk(benchmark::State& state, const ScriptingMethod* method, Arguments... arguments)
{
    using Thunk = Return (*)(MonoObject*, Arguments..., MonoException**);
    Thunk thunk = reinterpret_cast<Thunk>(mono_method_get_unmanaged_thunk(method->monoMethod));
    MonoObject* object = Target().object;
    for (auto _ : state)
    {
        MonoException* exception = nullptr;
        // A void call can't be an argument to DoNotOptimize, so the branch is chosen at compile
        // time and only the matching one is instantiated.
        if constexpr (std::is_void_v<Return>)
            thunk(object, arguments..., &exception);
        else
            benchmark::DoNotOptimize(thunk(object, arguments..., &exception));
        benchmark::DoNotOptimize(exception);
    }
}

void RawUnmanagedThunk(benchmark::State& state) { RunThunk(state, Target().empty); }
BENCHMARK(RawUnmanagedThunk);

void RawUnmanagedThunkObject(benchmark::State& state) { RunThunk(state, Target().takeObject, Target().object); }
BENCHMARK(RawUnmanagedThunkObject)->Name("RawUnmanagedThunk/Object");

void RawUnmanagedThunkFloat(benchmark::State& state) { RunThunk(state, Target().takeFloat, 0.5f); }
BENCHMARK(RawUnmanagedThunkFloat)->Name("RawUnmanagedThunk/Float");

void RawUnmanagedThunkVirtual(benchmark::State& state)
{
    RunThunk(state, Target().takeObjectVirtual, Target().object);
}
BENCHMARK(RawUnmanagedThunkVirtual)->Name("RawUnmanagedThunk/Virtual");

// The return type can't be deduced from the arguments and would default to void, so it is named
// here.
void RawUnmanagedThunkBool(benchmark::State& state) { RunThunk<MonoBoolean>(state, Target().step); }
BENCHMARK(RawUnmanagedThunkBool)->Name("RawUnmanagedThunk/Bool");

// Gives a figure for Mono's general invoke path on the same empty method. It appears in no pair of
// the ratio table in main.
void RawRuntimeInvoke(benchmark::State& state)
{
    BenchTarget& target = Target();
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        // The null argument array is valid because the method takes no parameters.
        benchmark::DoNotOptimize(mono_runtime_invoke(target.empty->monoMethod, target.object, nullptr, &exception));
    }
}
BENCHMARK(RawRuntimeInvoke);

// Enters C# once per iteration and lets the managed loop make the calls, so the cost of entering
// is spread over 1,000 of them. The thunk type has no instance parameter, so the named method must
// be static, take one int and return an int.
void RunLoop(benchmark::State& state, const char* method)
{
    using Loop = int (*)(int, MonoException**);
    // The final 1 is the parameter count that the lookup matches along with the name.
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

// Runs the same loop shape without leaving managed code, so the difference from the native row is
// roughly the cost of the internal call itself.
void ManagedCallRoundTrip(benchmark::State& state) { RunLoop(state, "CallManaged"); }
BENCHMARK(ManagedCallRoundTrip);
}

int main(int argc, char** argv)
{
    RecordMainThread();
    // Handed over before the runtime starts, and in any case Echo must be bound before CallNative
    // first runs.
    AddModuleInternalCallRegistration(&RegisterBenchInternalCalls);
    StartScriptingTestRuntime({"VortaEngine.dll", "", "MonoBenchScripts.dll"});
    // Each row pairs a benchmark with its baseline by registered name, so renaming one means
    // editing it here too. The last number is the ratio between them: 1.2 corresponds to 12 ns
    // against 10 ns.
    return bench::RunBenchmarksWithRatios(argc, argv,
                                          {{"PreparedInvocation", "RawUnmanagedThunk", 1.2},
                                           {"PreparedInvocation/Object", "RawUnmanagedThunk/Object", 1.2},
                                           {"PreparedInvocation/Float", "RawUnmanagedThunk/Float", 1.2},
                                           {"PreparedInvocation/Virtual", "RawUnmanagedThunk/Virtual", 1.2},
                                           {"PreparedInvocation/Bool", "RawUnmanagedThunk/Bool", 1.2}});
}
