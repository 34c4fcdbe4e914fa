#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/BehaviourManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/GraphicsDevice/NullGfxDevice.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/EngineServices.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Modules/RegisterModules.h"

#include "Bench/Support/RatioReport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

// One frame of the player loop with 1,000 game objects, each with a behaviour whose Update does
// nothing, against the 1,000 virtual calls alone, and against those calls made through a target
// read from memory with the clock reads of the two timed groups that have work.

namespace
{
constexpr int kObjectCount = 1000;
constexpr int kIdleBehaviourClassID = 228;

// Counted so that the benchmark can check every behaviour is called once per frame.
int s_Updates = 0;

class IdleBehaviour : public Behaviour
{
public:
    static constexpr int kClassID = kIdleBehaviourClassID;
    IdleBehaviour(MemLabelId label, int mode) : Behaviour(label, mode), m_Node(this) {}
    int GetClassID() const override { return kClassID; }
    void Update() override { ++s_Updates; }
    void AddToManager() override { GetBehaviourManager().QueueAdd(m_Node, 0); }
    void RemoveFromManager() override { GetBehaviourManager().Remove(m_Node); }

protected:
    ~IdleBehaviour() override = default;

private:
    BehaviourManagerNode m_Node;
};

void RegisterIdleBehaviour()
{
    Object::RegisterClassType(kIdleBehaviourClassID, Behaviour::kClassID, "IdleBehaviour", sizeof(IdleBehaviour),
                              ProduceObject<IdleBehaviour>, false);
}

bool StartEngine()
{
    static bool started = false;
    if (started)
        return true;
    started = true;
    RecordMainThread();
    GetMemoryManager().SetupThreadTempAllocatorDefault();
    // The version line and the rest of start-up stay out of the benchmark's output.
    SetConsoleFile(fopen("/dev/null", "w"));
    Object::RegisterClassCallbacks(kIdleBehaviourClassID, RegisterIdleBehaviour, nullptr, nullptr, nullptr);
    RunStartupCallbacks();
    RegisterModules();
    InitializeEngine();
    InitializeEngineGraphics();
    CreateNullGfxDevice(64, 64);
    for (int i = 0; i < kObjectCount; ++i)
    {
        Vorta::GameObject* gameObject = CreateGameObjectWithFlags("Idle", 0, 0, {"Transform"});
        IdleBehaviour* behaviour = CreateObjectFromCode<IdleBehaviour>();
        gameObject->AttachComponent(*behaviour);
        gameObject->Activate();
    }
    return true;
}

void BM_PlayerLoopFrame(benchmark::State& state)
{
    StartEngine();
    s_Updates = 0;
    PlayerLoop();
    if (s_Updates != kObjectCount)
    {
        state.SkipWithError("the behaviours are not all updated once per frame");
        return;
    }
    for (auto _ : state)
        PlayerLoop();
    state.counters["objects"] = kObjectCount;
}
BENCHMARK(BM_PlayerLoopFrame)->Unit(benchmark::kMicrosecond);

struct Updatable
{
    virtual ~Updatable() = default;
    virtual void Update() {}
};

struct IdleUpdatable : Updatable
{
    // Kept out of line so that every element costs a call, as a behaviour's Update does.
    __attribute__((noinline)) void Update() override { ++s_Updates; }
};

void BM_PlainVirtualCalls(benchmark::State& state)
{
    std::vector<std::unique_ptr<Updatable>> objects;
    for (int i = 0; i < kObjectCount; ++i)
        objects.push_back(std::make_unique<IdleUpdatable>());
    std::vector<Updatable*> pointers;
    for (auto& object : objects)
        pointers.push_back(object.get());
    for (auto _ : state)
    {
        for (Updatable* object : pointers)
        {
            benchmark::DoNotOptimize(object);
            object->Update();
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainVirtualCalls)->Unit(benchmark::kMicrosecond);

// The plain calls plus what the loop cannot skip and the reference does: a behaviour's class is
// not known where the pass runs, so each call goes through a target read from memory (the
// reference's calls are direct, the compiler sees their one override), and the two groups with
// work, the behaviours and the rendering, are timed with two clock reads each.
__attribute__((noinline)) void IdleTarget(void*)
{
    ++s_Updates;
}

struct CallSlot
{
    void (*target)(void*);
    void* object;
};

void BM_IndirectCallsAndGroupClocks(benchmark::State& state)
{
    std::vector<IdleUpdatable> objects(kObjectCount);
    std::vector<CallSlot> slots;
    for (IdleUpdatable& object : objects)
        slots.push_back({IdleTarget, &object});
    uint64_t counters[2] = {};
    auto ticks = [] { return std::chrono::steady_clock::now().time_since_epoch().count(); };
    for (auto _ : state)
    {
        const CallSlot* slot = slots.data();
        benchmark::DoNotOptimize(slot);
        const uint64_t start = ticks();
        for (int i = 0; i < kObjectCount; ++i)
            slot[i].target(slot[i].object);
        counters[0] += ticks() - start;
        const uint64_t renderStart = ticks();
        counters[1] += ticks() - renderStart;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counters);
}
BENCHMARK(BM_IndirectCallsAndGroupClocks)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarksWithRatios(argc, argv, {{"BM_PlayerLoopFrame", "BM_PlainVirtualCalls", 1.5},
                                                      {"BM_PlayerLoopFrame", "BM_IndirectCallsAndGroupClocks", 0}});
}
