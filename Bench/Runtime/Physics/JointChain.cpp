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

#include "Bench/Runtime/Physics/PhysicsManagerBench.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using namespace PhysicsManagerBench;

constexpr int kLinks = 100;
constexpr int kWindow = 600;
constexpr int kBlock = 10;
constexpr float kLinkLength = 0.5F;
const Vector3f kLinkHalfExtents(0.2F, 0.05F, 0.05F);


// The chain of game objects: each link a rigid body with a box collider and a hinge to the link
// before it (the first to the world), about z at the link's near end.
class ManagerSide : public EngineObjects
{
public:
    void Build()
    {
        m_Manager = &Begin();
        m_Bodies.clear();
        m_Joints.clear();
        Rigidbody* previous = nullptr;
        for (int i = 0; i < kLinks; ++i)
        {
            Vorta::GameObject* link = Make("Link", Vector3f(kLinkLength * (i + 0.5F), 0, 0));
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
    PhysicsManager* m_Manager = nullptr;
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
        m_Scene = MakeKitScene(*m_Kit);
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


void Paired(benchmark::State& state)
{
    const char* repetitionsText = std::getenv("JOINT_CHAIN_REPETITIONS");
    const int repetitions = repetitionsText != nullptr ? std::max(1, std::atoi(repetitionsText)) : 5;
    PairedTimes times;
    double difference = 0.0;
    ManagerSide manager;
    KitSide kit;
    for (auto _ : state)
    {
        for (int repetition = 0; repetition < repetitions; ++repetition)
        {
            manager.Build();
            kit.Build(manager);
            StepPairedWindow(manager, kit, kWindow, kBlock, repetition, times);
            for (int i = 0; i < kLinks; ++i)
                difference = std::max(difference, static_cast<double>(Magnitude(manager.Position(i) - kit.Position(i))));
        }
    }
    state.counters["manager_us"] = Quantile(times.firstPerStep, 0.5);
    state.counters["kit_us"] = Quantile(times.secondPerStep, 0.5);
    state.counters["ratio"] = Quantile(times.ratios, 0.5);
    state.counters["ratio_q1"] = Quantile(times.ratios, 0.25);
    state.counters["ratio_q3"] = Quantile(times.ratios, 0.75);
    state.counters["pose_difference"] = difference;
}

BENCHMARK(Paired)->Name("Paired/HingeChain")->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
