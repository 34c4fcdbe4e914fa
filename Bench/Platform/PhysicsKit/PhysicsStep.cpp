// One step of 500 dynamic boxes and spheres dropped on a static plane, through the physics kit
// against the same scene built directly on Bullet with the settings the kit gives its worlds
// (solver iterations, bounce threshold, split impulse, damping, sleep thresholds and time, the
// materials' friction), in one run.
//
// Times are the stepping thread's CPU time.
//
// Each repetition rebuilds both scenes from one start: a third of the bodies resting on the plane,
// a third dropped onto them, a third thrown in sideways from higher up. Both are then stepped over
// the same window (300 steps of 0.02 s) in alternating blocks of 10 steps, the side that goes first
// alternating, so that both meet the machine in nearly the same state. Counters, over the
// repetitions: the median time per step of each side (kit_us, bullet_us), the median of the
// repetitions' ratios (ratio) with its quartiles (ratio_q1, ratio_q3), and how both ended the
// window: bodies asleep and touching pairs (kit_sleeping, bullet_sleeping, kit_pairs,
// bullet_pairs).
//
//   Paired/Step             no contact reports (actor group 0).
//   Paired/StepWithReports  the kit reporting start, touch and end for every actor (actor group 2)
//                           to a sink that counts the points, against Bullet walking every
//                           manifold after the step and counting the points within the kit's
//                           skin width.
//
//   BenchPhysicsStep --benchmark_repetitions=1
//
// PHYSICS_STEP_REPETITIONS=N changes the number of rebuilds (default 9).

#include "Bench/Platform/PhysicsKit/ReferenceScene.h"
#include "Platform/PhysicsKit/PhysicsKit.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
using namespace PhysicsBench;

struct CountingSink final : public ReportSink
{
    void OnTrigger(Shape&, Shape&, int) override {}
    void OnContactNotify(const ContactPair& pair, uint32_t) override
    {
        for (const ContactShapePair& shapePair : pair.shapePairs)
            points += shapePair.points.size();
    }
    bool OnJointBreak(float, Joint&) override { return true; }
    size_t points = 0;
};

class KitSide
{
public:
    void Build(const std::vector<StartBody>& start, bool reports)
    {
        m_Scene = nullptr;
        m_Kit = CreateBulletPhysicsKit();
        SceneDesc sceneDesc;
        sceneDesc.gravity = Vector3f(0, -9.81F, 0);
        m_Scene = m_Kit->CreateScene(sceneDesc);
        MaterialDesc material;
        material.dynamicFriction = kFriction;
        material.staticFriction = kFriction;
        m_Scene->SetMaterial(0, material);
        int group = reports ? 2 : 0;
        if (reports)
        {
            m_Scene->SetActorGroupPairFlags(2, 2, kNotifyOnStartTouch | kNotifyOnEndTouch | kNotifyOnTouch);
            m_Scene->SetReportSink(&m_Sink);
        }
        ActorDesc ground;
        ground.globalPose.position = Vector3f(0, -1, 0);
        ground.group = group;
        ShapeDesc plane;
        plane.type = kShapeBox;
        plane.halfExtents = Vector3f(50, 1, 50);
        ground.shapes.push_back(plane);
        m_Scene->CreateActor(ground);
        for (const StartBody& body : start)
        {
            BodyDesc bodyDesc;
            bodyDesc.mass = 1.0F;
            bodyDesc.angularDamping = kAngularDamping;
            bodyDesc.solverIterationCount = kSolverIterations;
            bodyDesc.linearVelocity = body.velocity;
            ActorDesc desc;
            desc.globalPose.position = body.position;
            desc.body = &bodyDesc;
            desc.group = group;
            ShapeDesc shape;
            shape.type = body.box ? kShapeBox : kShapeSphere;
            shape.halfExtents = Vector3f(0.5F, 0.5F, 0.5F);
            shape.radius = 0.5F;
            desc.shapes.push_back(shape);
            Actor* actor = m_Scene->CreateActor(desc);
            actor->UpdateMassFromShapes(0.0F, 1.0F);
        }
    }
    void Step() { m_Scene->Simulate(kStep); }
    Bullet::KitScene& Scene() { return *static_cast<Bullet::KitScene*>(m_Scene); }
    int Sleeping() { return SleepingCount(*Scene().m_World); }
    int Pairs() { return TouchingPairs(*Scene().m_Dispatcher, m_Kit->GetParameter(kSkinWidth)); }

private:
    std::unique_ptr<Kit> m_Kit;
    PhysicsKit::Scene* m_Scene = nullptr;
    CountingSink m_Sink;
};

void Paired(benchmark::State& state, bool reports)
{
    const char* repetitionsText = std::getenv("PHYSICS_STEP_REPETITIONS");
    int repetitions = repetitionsText != nullptr ? std::max(1, std::atoi(repetitionsText)) : 9;
    std::vector<StartBody> start = MakeStart();
    PairedTimes times;
    KitSide kit;
    BulletSide bullet;
    int sleeping[2] = {0, 0};
    int pairs[2] = {0, 0};
    for (auto _ : state)
    {
        for (int repetition = 0; repetition < repetitions; ++repetition)
        {
            kit.Build(start, reports);
            bullet.Build(start, reports, 0.025F);
            StepPairedWindow(kit, bullet, repetition, times);
            sleeping[0] = kit.Sleeping();
            sleeping[1] = bullet.Sleeping();
            pairs[0] = kit.Pairs();
            pairs[1] = bullet.Pairs();
        }
    }
    state.counters["kit_us"] = Quantile(times.firstPerStep, 0.5);
    state.counters["bullet_us"] = Quantile(times.secondPerStep, 0.5);
    state.counters["ratio"] = Quantile(times.ratios, 0.5);
    state.counters["ratio_q1"] = Quantile(times.ratios, 0.25);
    state.counters["ratio_q3"] = Quantile(times.ratios, 0.75);
    state.counters["kit_sleeping"] = sleeping[0];
    state.counters["bullet_sleeping"] = sleeping[1];
    state.counters["kit_pairs"] = pairs[0];
    state.counters["bullet_pairs"] = pairs[1];
}

BENCHMARK_CAPTURE(Paired, Step, false)->Name("Paired/Step")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Paired, StepWithReports, true)
    ->Name("Paired/StepWithReports")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
