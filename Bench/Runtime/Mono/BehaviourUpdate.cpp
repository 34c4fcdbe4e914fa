// One frame's Update pass over 1,000 script behaviours with an empty Update, against 1,000 raw
// calls of the same method through its unmanaged thunk.

#include "Runtime/Core/BehaviourManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Both benchmarks report this as their items per iteration, so the manager's pass and the raw
// calls compare per behaviour.
constexpr int kBehaviours = 1000;

struct Scene
{
    std::vector<MonoBehaviour*> behaviours;
};

// Built on the first call and shared by both benchmarks, so they run over the same behaviours. The
// script image must already be loaded by then, as the class is looked up in it.
Scene& BenchScene()
{
    static Scene scene = [] {
        Scene made;
        MonoClass* klass = mono_class_from_name(FindLoadedImage("MonoBenchScripts.dll"), "MonoBench", "EmptyUpdate");
        MonoScript* script = CreateMonoScriptForClass(klass);
        Vorta::GameObject* host = CreateGameObjectWithComponents("Bench", {"Transform"});
        for (int i = 0; i < kBehaviours; ++i)
            made.behaviours.push_back(ObjectCastToMonoBehaviour(
                AddComponentToGameObject(*host, MonoBehaviour::kClassID, script, nullptr)));
        // Start runs once, in the first pass; the measured passes are steady state.
        GetBehaviourManager().Update();
        return made;
    }();
    return scene;
}

void BehaviourManagerUpdatePass(benchmark::State& state)
{
    // Called only to build the scene ahead of the loop, which keeps component creation and the
    // first pass out of the timing.
    BenchScene();
    for (auto _ : state)
        GetBehaviourManager().Update();
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BehaviourManagerUpdatePass);

void RawThunkCalls(benchmark::State& state)
{
    Scene& scene = BenchScene();
    using Thunk = void (*)(MonoObject*, MonoObject**);
    // One lookup on the first behaviour serves all of them, because every behaviour is made from
    // the same script class.
    ScriptingMethod* method = scene.behaviours[0]->GetMethod(kUpdate);
    auto thunk = reinterpret_cast<Thunk>(method->directEntry != nullptr
                                             ? method->directEntry
                                             : mono_method_get_unmanaged_thunk(method->monoMethod));
    // Instances are collected beforehand so that the timed loop holds little more than the thunk
    // calls.
    std::vector<MonoObject*> instances;
    for (MonoBehaviour* behaviour : scene.behaviours)
        instances.push_back(behaviour->GetInstance());
    for (auto _ : state)
    {
        for (MonoObject* instance : instances)
        {
            // Cleared before each call, since the thunk reports a thrown exception through this
            // pointer.
            MonoObject* exception = nullptr;
            thunk(instance, &exception);
            benchmark::DoNotOptimize(exception);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(RawThunkCalls);
} // namespace

int main(int argc, char** argv)
{
    // The benchmark macros only register functions; their bodies run in RunSpecifiedBenchmarks, so
    // the runtime has to be started before it.
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "", "MonoBenchScripts.dll"});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
