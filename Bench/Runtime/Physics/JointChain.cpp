// A chain of 100 links hanging from the world by hinges with limits (-45..45 degrees) and motors
// (10 degrees a second, force 5), stepped 600 fixed steps of 0.02 s through the physics manager
// (the kit step, every awake link written back to its Transform, the reports) against the same
// chain made directly on the physics kit from the component side's own kit descriptions and
// stepped by a plain loop of Simulate calls, in one run.
//
// Times are the stepping thread's CPU time. Each repetition builds both chains from one start and
// steps them over the same window in alternating blocks of 10 steps, the side that goes first
// alternating. Counters, over the repetitions: the median time per step of each side (manager_us,
// kit_us), the median of the repetitions' ratios (ratio) with its quartiles (ratio_q1, ratio_q3),
// and the largest distance between a link's final position on the two sides (pose_difference).
//
//   BenchJointChain --benchmark_repetitions=1
//
// JOINT_CHAIN_REPETITIONS=N changes the number of rebuilds (default 5).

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
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kLinks = 100;
constexpr int kWindow = 600;
constexpr int kBlock = 10;
constexpr float kLinkLength = 0.5F;
const Vector3f kLinkHalfExtents(0.2F, 0.05F, 0.05F);

PhysicsManager* StartEngine()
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

// The chain of game objects: each link a rigid body with a box collider and a hinge to the link
// before it (the first to the world), about z at the link's near end.
class ManagerSide
{
public:
    ManagerSide() = default;
    ManagerSide(const ManagerSide&) = delete;
    ManagerSide& operator=(const ManagerSide&) = delete;
    ~ManagerSide()
    {
        if (m_Manager != nullptr)
            Clear();
    }

    void Build()
    {
        m_Manager = StartEngine();
        Clear();
        Rigidbody* previous = nullptr;
        for (int i = 0; i < kLinks; ++i)
        {
            Vorta::GameObject* link = CreateGameObjectWithFlags("Link", 1, 0, {"Transform"});
            link->GetTransform()->SetPosition(Vector3f(kLinkLength * (i + 0.5F), 0, 0));
            Rigidbody* body = AddPhysicsComponent<Rigidbody>(*link, "Rigidbody");
            AddPhysicsComponent<BoxCollider>(*link, "BoxCollider")->SetSize(kLinkHalfExtents * 2.0F);
            auto* hinge = AddPhysicsComponent<Vorta::HingeJoint>(*link, "HingeJoint");
            hinge->SetAxis(Vector3f(0, 0, 1));
            hinge->SetAnchor(Vector3f(-0.5F * kLinkLength, 0, 0));
            if (previous != nullptr)
                hinge->SetConnectedBody(PPtr<Rigidbody>(previous));
            JointLimits limits;
            limits.min = -45.0F;
            limits.max = 45.0F;
            hinge->SetLimits(limits);
            hinge->SetUseLimits(true);
            JointMotor motor;
            motor.targetVelocity = 10.0F;
            motor.force = 5.0F;
            hinge->SetMotor(motor);
            hinge->SetUseMotor(true);
            m_Objects.push_back(link);
            m_Bodies.push_back(body);
            m_Joints.push_back(hinge);
            previous = body;
        }
    }
    void Step() { m_Manager->FixedUpdate(); }
    const std::vector<Rigidbody*>& Bodies() const { return m_Bodies; }
    const std::vector<Vorta::HingeJoint*>& Joints() const { return m_Joints; }
    Vector3f Position(int i) const { return m_Bodies[i]->GetGameObject()->GetTransform()->GetPosition(); }

private:
    void Clear()
    {
        for (Vorta::GameObject* gameObject : m_Objects)
            DestroyGameObjectHierarchy(*gameObject);
        m_Objects.clear();
        m_Bodies.clear();
        m_Joints.clear();
        m_Manager->RecreateSceneIfEmpty();
    }

    PhysicsManager* m_Manager = nullptr;
    std::vector<Vorta::GameObject*> m_Objects;
    std::vector<Rigidbody*> m_Bodies;
    std::vector<Vorta::HingeJoint*> m_Joints;
};

// The same chain on a scene of its own, from the manager side's kit bodies and joints as they
// were just made: the same body descriptions, poses, boxes, masses and joint descriptions.
class KitSide
{
public:
    ~KitSide() { Release(); }

    void Build(const ManagerSide& manager)
    {
        Release();
        if (!m_Kit)
            m_Kit = CreateBulletPhysicsKit();
        PhysicsKit::SceneDesc sceneDesc;
        sceneDesc.cloth = true;
        m_Scene = m_Kit->CreateScene(sceneDesc);
        m_Scene->SetGravity(Vector3f(0.0F, -9.81F, 0.0F));
        for (const Rigidbody* body : manager.Bodies())
        {
            PhysicsKit::BodyDesc bodyDesc;
            body->GetActor()->SaveBodyToDesc(bodyDesc);
            PhysicsKit::ActorDesc desc;
            desc.globalPose = body->GetActor()->GetGlobalPose();
            desc.body = &bodyDesc;
            PhysicsKit::ShapeDesc box;
            box.type = PhysicsKit::kShapeBox;
            box.halfExtents = kLinkHalfExtents;
            desc.shapes.push_back(box);
            PhysicsKit::Actor* actor = m_Scene->CreateActor(desc);
            actor->UpdateMassFromShapes(0.0F, body->GetActor()->GetMass());
            m_Actors.push_back(actor);
        }
        for (size_t i = 0; i < manager.Joints().size(); ++i)
        {
            PhysicsKit::JointDesc desc;
            manager.Joints()[i]->GetKitJoint()->SaveToDesc(desc);
            desc.actors[0] = m_Actors[i];
            desc.actors[1] = i > 0 ? m_Actors[i - 1] : nullptr;
            desc.userData = nullptr;
            m_Scene->CreateJoint(desc);
        }
    }
    void Step() { m_Scene->Simulate(0.02F); }
    Vector3f Position(int i) const { return m_Actors[i]->GetGlobalPose().position; }

private:
    void Release()
    {
        if (m_Scene != nullptr)
            m_Kit->ReleaseScene(*m_Scene);
        m_Scene = nullptr;
        m_Actors.clear();
    }

    std::unique_ptr<PhysicsKit::Kit> m_Kit;
    PhysicsKit::Scene* m_Scene = nullptr;
    std::vector<PhysicsKit::Actor*> m_Actors;
};

double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    double position = q * (values.size() - 1);
    size_t below = static_cast<size_t>(position);
    size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (position - below);
}

template <typename Side>
double TimeBlock(Side& side)
{
    double begin = bench::ThreadCpuMicroseconds();
    for (int i = 0; i < kBlock; ++i)
        side.Step();
    return bench::ThreadCpuMicroseconds() - begin;
}

void Paired(benchmark::State& state)
{
    const char* repetitionsText = std::getenv("JOINT_CHAIN_REPETITIONS");
    const int repetitions = repetitionsText != nullptr ? std::max(1, std::atoi(repetitionsText)) : 5;
    std::vector<double> managerPerStep, kitPerStep, ratios;
    double difference = 0.0;
    ManagerSide manager;
    KitSide kit;
    for (auto _ : state)
    {
        for (int repetition = 0; repetition < repetitions; ++repetition)
        {
            manager.Build();
            kit.Build(manager);
            double managerTime = 0.0;
            double kitTime = 0.0;
            for (int block = 0; block < kWindow / kBlock; ++block)
            {
                if ((block + repetition) % 2 == 0)
                {
                    managerTime += TimeBlock(manager);
                    kitTime += TimeBlock(kit);
                }
                else
                {
                    kitTime += TimeBlock(kit);
                    managerTime += TimeBlock(manager);
                }
            }
            managerPerStep.push_back(managerTime / kWindow);
            kitPerStep.push_back(kitTime / kWindow);
            ratios.push_back(managerTime / kitTime);
            for (int i = 0; i < kLinks; ++i)
                difference = std::max(difference, static_cast<double>(Magnitude(manager.Position(i) - kit.Position(i))));
        }
    }
    state.counters["manager_us"] = Quantile(managerPerStep, 0.5);
    state.counters["kit_us"] = Quantile(kitPerStep, 0.5);
    state.counters["ratio"] = Quantile(ratios, 0.5);
    state.counters["ratio_q1"] = Quantile(ratios, 0.25);
    state.counters["ratio_q3"] = Quantile(ratios, 0.75);
    state.counters["pose_difference"] = difference;
}

BENCHMARK(Paired)->Name("Paired/HingeChain")->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
