// One fixed step of the 3-D physics manager over 500 rigid bodies with box and sphere colliders
// dropped on a static box collider (the physics-kit benchmark's scene), every awake body written
// back to its Transform with the Transform's change notification live and reports to scripts off,
// against Bullet stepping the same world and copying each awake body's pose into a plain array,
// in one run.
//
// Times are the stepping thread's CPU time. Each repetition builds both scenes from one start and
// steps them over the same window (300 steps of 0.02 s) in alternating blocks of 10 steps, the
// side that goes first alternating. Counters, over the repetitions: the median time per step of
// each side (manager_us, bullet_us), the median of the repetitions' ratios (ratio) with its
// quartiles (ratio_q1, ratio_q3), and the bodies asleep at the end of the window on each side
// (manager_sleeping, bullet_sleeping).
//
//   BenchPhysicsManagerStep --benchmark_repetitions=1
//
// PHYSICS_STEP_REPETITIONS=N changes the number of rebuilds (default 9).

#include "Bench/Platform/PhysicsKit/ReferenceScene.h"
#include "Bench/Runtime/Physics/PhysicsManagerBench.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/NullGfxDevice.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Modules/RegisterModules.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
using namespace PhysicsBench;
using PhysicsManagerBench::AddPhysicsComponent;
using PhysicsManagerBench::StartEngine;

class ManagerSide
{
public:
    ManagerSide() = default;
    ManagerSide(const ManagerSide&) = delete;
    ManagerSide& operator=(const ManagerSide&) = delete;
    // The engine's world outlives the side: a later repetition starts from an empty one.
    ~ManagerSide()
    {
        if (m_Manager != nullptr)
            Clear();
    }

    void Build(const std::vector<StartBody>& start)
    {
        m_Manager = StartEngine();
        Clear();
        Vorta::GameObject* ground = CreateGameObjectWithFlags("Ground", 1, 0, {"Transform"});
        ground->GetTransform()->SetPosition(Vector3f(0, -1, 0));
        AddPhysicsComponent<BoxCollider>(*ground, "BoxCollider")->SetSize(Vector3f(100, 2, 100));
        m_Objects.push_back(ground);
        for (const StartBody& body : start)
        {
            Vorta::GameObject* gameObject = CreateGameObjectWithFlags("Body", 1, 0, {"Transform"});
            gameObject->GetTransform()->SetPosition(body.position);
            Rigidbody* rigidbody = AddPhysicsComponent<Rigidbody>(*gameObject, "Rigidbody");
            if (body.box)
                AddPhysicsComponent<BoxCollider>(*gameObject, "BoxCollider");
            else
                AddPhysicsComponent<SphereCollider>(*gameObject, "SphereCollider");
            rigidbody->SetVelocity(body.velocity);
            m_Bodies.push_back(rigidbody);
            m_Objects.push_back(gameObject);
        }
    }
    void Step() { m_Manager->FixedUpdate(); }
    int Sleeping() const
    {
        int count = 0;
        for (const Rigidbody* body : m_Bodies)
            count += body->IsSleeping() ? 1 : 0;
        return count;
    }

private:
    void Clear()
    {
        for (Vorta::GameObject* gameObject : m_Objects)
            DestroyGameObjectHierarchy(*gameObject);
        m_Objects.clear();
        m_Bodies.clear();
        m_Manager->RecreateSceneIfEmpty();
    }

    PhysicsManager* m_Manager = nullptr;
    std::vector<Vorta::GameObject*> m_Objects;
    std::vector<Rigidbody*> m_Bodies;
};

void Paired(benchmark::State& state)
{
    const char* repetitionsText = std::getenv("PHYSICS_STEP_REPETITIONS");
    int repetitions = repetitionsText != nullptr ? std::max(1, std::atoi(repetitionsText)) : 9;
    std::vector<StartBody> start = MakeStart();
    PairedTimes times;
    ManagerSide manager;
    BulletSide bullet;
    int sleeping[2] = {0, 0};
    for (auto _ : state)
    {
        for (int repetition = 0; repetition < repetitions; ++repetition)
        {
            manager.Build(start);
            bullet.Build(start, false, 0.01F, true);
            StepPairedWindow(manager, bullet, repetition, times);
            sleeping[0] = manager.Sleeping();
            sleeping[1] = bullet.Sleeping();
        }
    }
    state.counters["manager_us"] = Quantile(times.firstPerStep, 0.5);
    state.counters["bullet_us"] = Quantile(times.secondPerStep, 0.5);
    state.counters["ratio"] = Quantile(times.ratios, 0.5);
    state.counters["ratio_q1"] = Quantile(times.ratios, 0.25);
    state.counters["ratio_q3"] = Quantile(times.ratios, 0.75);
    state.counters["manager_sleeping"] = sleeping[0];
    state.counters["bullet_sleeping"] = sleeping[1];
}

BENCHMARK(Paired)->Name("Paired/FixedStep")->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
