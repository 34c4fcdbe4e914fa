#pragma once

// What the physics manager's benchmarks share: the engine started once with the player's kit and
// a fresh physics manager, components added by class name, and the paired timing of two sides in
// alternating blocks.

#include "Bench/Support/ThreadClock.h"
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

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace PhysicsManagerBench
{
// The engine, once for the program (its log to /dev/null), with the physics manager reset and
// awake; the kit lives as long as the program.
inline PhysicsManager* StartEngine()
{
    static PhysicsManager* s_Manager = nullptr;
    if (s_Manager != nullptr)
        return s_Manager;
    static std::unique_ptr<PhysicsKit::Kit> s_Kit = CreateBulletPhysicsKit();
    SetPhysicsKit(s_Kit.get());
    RecordMainThread();
    GetMemoryManager().SetupThreadTempAllocatorDefault();
    SetConsoleFile(fopen("/dev/null", "w"));
    RunStartupCallbacks();
    RegisterModules();
    InitializeEngine();
    InitializeEngineGraphics();
    CreateNullGfxDevice(64, 64);
    s_Manager = GetPhysicsManagerPtr();
    if (s_Manager == nullptr)
    {
        s_Manager = CreateObjectFromCode<PhysicsManager>();
        ManagerTable::SetManager(kPhysicsManagerSlot, s_Manager);
    }
    s_Manager->Reset();
    s_Manager->AwakeAfterLoad(0);
    return s_Manager;
}

template <typename T>
T* AddPhysicsComponent(Vorta::GameObject& gameObject, const char* className)
{
    std::string error;
    return static_cast<T*>(AddComponentByClassName(gameObject, className, &error));
}

// Game objects one side made in the engine's world: destroyed, and the world emptied, when the
// side starts again (Begin) or goes.
class EngineObjects
{
public:
    EngineObjects() = default;
    EngineObjects(const EngineObjects&) = delete;
    EngineObjects& operator=(const EngineObjects&) = delete;
    ~EngineObjects()
    {
        if (m_Manager != nullptr)
            Clear();
    }

    PhysicsManager& Begin()
    {
        m_Manager = StartEngine();
        Clear();
        return *m_Manager;
    }
    // Owned by the side until it starts again or goes.
    Vorta::GameObject* Make(const char* name, const Vector3f& position)
    {
        Vorta::GameObject* gameObject = CreateGameObjectWithFlags(name, 1, 0, {"Transform"});
        gameObject->GetTransform()->SetPosition(position);
        m_Objects.push_back(gameObject);
        return gameObject;
    }

private:
    void Clear()
    {
        for (Vorta::GameObject* gameObject : m_Objects)
            DestroyGameObjectHierarchy(*gameObject);
        m_Objects.clear();
        m_Manager->RecreateSceneIfEmpty();
    }

    PhysicsManager* m_Manager = nullptr;
    std::vector<Vorta::GameObject*> m_Objects;
};

// A scene of the kit made as the manager makes its main scene (for cloth, the manager's gravity);
// owned by the kit until released.
inline PhysicsKit::Scene* MakeKitScene(PhysicsKit::Kit& kit)
{
    PhysicsKit::SceneDesc desc;
    desc.cloth = true;
    PhysicsKit::Scene* scene = kit.CreateScene(desc);
    if (scene != nullptr)
        scene->SetGravity(Vector3f(0.0F, -9.81F, 0.0F));
    return scene;
}

inline double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    double position = q * (values.size() - 1);
    size_t below = static_cast<size_t>(position);
    size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (position - below);
}

// Each side's time per step over the repetitions, and their ratios.
struct PairedTimes
{
    std::vector<double> firstPerStep;
    std::vector<double> secondPerStep;
    std::vector<double> ratios;
};

template <typename Side>
double TimeSteps(Side& side, int steps)
{
    double begin = bench::ThreadCpuMicroseconds();
    for (int i = 0; i < steps; ++i)
        side.Step();
    return bench::ThreadCpuMicroseconds() - begin;
}

// One window of `window` steps of two sides built from the same start, in alternating blocks of
// `block` steps (the side that goes first alternating with the repetition too).
template <typename First, typename Second>
void StepPairedWindow(First& first, Second& second, int window, int block, int repetition, PairedTimes& times)
{
    double firstTime = 0.0;
    double secondTime = 0.0;
    for (int b = 0; b < window / block; ++b)
    {
        if ((b + repetition) % 2 == 0)
        {
            firstTime += TimeSteps(first, block);
            secondTime += TimeSteps(second, block);
        }
        else
        {
            secondTime += TimeSteps(second, block);
            firstTime += TimeSteps(first, block);
        }
    }
    times.firstPerStep.push_back(firstTime / window);
    times.secondPerStep.push_back(secondTime / window);
    times.ratios.push_back(firstTime / secondTime);
}
} // namespace PhysicsManagerBench
