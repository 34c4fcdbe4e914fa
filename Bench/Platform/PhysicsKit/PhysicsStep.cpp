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

#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/PhysicsKit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using namespace PhysicsKit;

constexpr int kBodies = 500;
constexpr int kWindow = 300;
constexpr int kBlock = 10;
constexpr float kStep = 0.02F;
constexpr float kFriction = 0.6F;
constexpr int kSolverIterations = 6;
constexpr float kAngularDamping = 0.05F;
constexpr float kMaxAngularVelocity = 7.0F;

struct StartBody
{
    bool box;
    Vector3f position;
    Vector3f velocity;
};

std::vector<StartBody> MakeStart()
{
    std::vector<StartBody> bodies;
    for (int i = 0; i < kBodies; ++i)
    {
        StartBody body;
        body.box = (i % 2) == 0;
        int cell = i / 3;
        float x = (cell % 13) * 1.3F - 8.0F;
        float z = (cell / 13) * 1.3F - 8.0F;
        body.velocity = Vector3f(0, 0, 0);
        switch (i % 3)
        {
        case 0:
            body.position = Vector3f(x, 0.5F, z);
            break;
        case 1:
            body.position = Vector3f(x + 0.2F, 2.0F + (i % 7) * 0.4F, z - 0.1F);
            break;
        default:
            body.position = Vector3f(x - 0.3F, 5.0F + (i % 5) * 0.5F, z + 0.4F);
            body.velocity = Vector3f((i % 4) - 1.5F, 0, (i % 3) - 1.0F);
            break;
        }
        bodies.push_back(body);
    }
    return bodies;
}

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

int SleepingCount(btDiscreteDynamicsWorld& world)
{
    int count = 0;
    for (int i = 0; i < world.getNumCollisionObjects(); ++i)
    {
        btCollisionObject* object = world.getCollisionObjectArray()[i];
        if (!object->isStaticObject() && object->getActivationState() == ISLAND_SLEEPING)
            ++count;
    }
    return count;
}

int TouchingPairs(btDispatcher& dispatcher, float distance)
{
    int count = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
    {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        for (int p = 0; p < manifold->getNumContacts(); ++p)
        {
            if (manifold->getContactPoint(p).getDistance() <= distance)
            {
                ++count;
                break;
            }
        }
    }
    return count;
}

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

// The same scene on the library alone.
class BulletSide
{
public:
    ~BulletSide() { Clear(); }

    void Build(const std::vector<StartBody>& start, bool walkManifolds, float skinWidth)
    {
        Clear();
        m_WalkManifolds = walkManifolds;
        m_SkinWidth = skinWidth;
        m_Configuration = std::make_unique<btDefaultCollisionConfiguration>();
        m_Dispatcher = std::make_unique<btCollisionDispatcher>(m_Configuration.get());
        m_Broadphase = std::make_unique<btDbvtBroadphase>();
        m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        m_World = std::make_unique<btDiscreteDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(),
                                                            m_Configuration.get());
        m_World->setGravity(btVector3(0, -9.81F, 0));
        Bullet::ApplyWorldSettings(*m_World, -2.0F, kSolverIterations);
        m_Box = std::make_unique<btBoxShape>(btVector3(0.5F, 0.5F, 0.5F));
        m_Sphere = std::make_unique<btSphereShape>(0.5F);
        m_Plane = std::make_unique<btBoxShape>(btVector3(50, 1, 50));
        // The library multiplies two frictions; each side carries the square root of the kit's.
        float friction = std::sqrt(kFriction);
        Add(*m_Plane, 0.0F, btVector3(0, -1, 0), btVector3(0, 0, 0), friction);
        for (const StartBody& body : start)
            Add(body.box ? static_cast<btCollisionShape&>(*m_Box) : *m_Sphere, 1.0F, Bullet::ToBt(body.position),
                Bullet::ToBt(body.velocity), friction);
    }

    void Step()
    {
        // The kit holds every awake body to its maximum angular velocity before the step.
        for (auto& body : m_Bodies)
        {
            if (!body->isActive() || body->getInvMass() == 0.0F)
                continue;
            btVector3 w = body->getAngularVelocity();
            float speed = w.length();
            if (speed > kMaxAngularVelocity)
                body->setAngularVelocity(w * (kMaxAngularVelocity / speed));
        }
        m_World->stepSimulation(kStep, 0, kStep);
        if (!m_WalkManifolds)
            return;
        for (int i = 0; i < m_Dispatcher->getNumManifolds(); ++i)
        {
            btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(i);
            for (int p = 0; p < manifold->getNumContacts(); ++p)
            {
                if (manifold->getContactPoint(p).getDistance() <= m_SkinWidth)
                    ++m_Points;
            }
        }
    }
    int Sleeping() { return SleepingCount(*m_World); }
    int Pairs() { return TouchingPairs(*m_Dispatcher, m_SkinWidth); }

private:
    void Add(btCollisionShape& shape, float mass, const btVector3& position, const btVector3& velocity,
             float friction)
    {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0F)
            shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(position);
        info.m_friction = friction;
        info.m_restitution = 0.0F;
        auto body = std::make_unique<btRigidBody>(info);
        body->setLinearVelocity(velocity);
        body->setDamping(0.0F, Bullet::DampingFactor(kAngularDamping));
        body->setSleepingThresholds(0.15F, 0.14F);
        if (mass > 0.0F)
            m_World->addRigidBody(body.get(), -1, -1);
        else
            m_World->addRigidBody(body.get());
        m_Bodies.push_back(std::move(body));
    }

    void Clear()
    {
        if (m_World)
        {
            for (auto& body : m_Bodies)
                m_World->removeRigidBody(body.get());
        }
        m_Bodies.clear();
        m_World.reset();
        m_Solver.reset();
        m_Broadphase.reset();
        m_Dispatcher.reset();
        m_Configuration.reset();
    }

    std::unique_ptr<btDefaultCollisionConfiguration> m_Configuration;
    std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
    std::unique_ptr<btDbvtBroadphase> m_Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_World;
    std::unique_ptr<btBoxShape> m_Box;
    std::unique_ptr<btSphereShape> m_Sphere;
    std::unique_ptr<btBoxShape> m_Plane;
    std::vector<std::unique_ptr<btRigidBody>> m_Bodies;
    bool m_WalkManifolds = false;
    float m_SkinWidth = 0.0F;
    size_t m_Points = 0;
};

double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    double position = q * (values.size() - 1);
    size_t below = static_cast<size_t>(position);
    size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (position - below);
}

// The calling thread's CPU time, so that waiting for a core on a shared machine does not count.
double ThreadMicroseconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

template <typename Side>
double TimeBlock(Side& side)
{
    double begin = ThreadMicroseconds();
    for (int i = 0; i < kBlock; ++i)
        side.Step();
    return ThreadMicroseconds() - begin;
}

void Paired(benchmark::State& state, bool reports)
{
    const char* repetitionsText = std::getenv("PHYSICS_STEP_REPETITIONS");
    int repetitions = repetitionsText != nullptr ? std::max(1, std::atoi(repetitionsText)) : 9;
    std::vector<StartBody> start = MakeStart();
    std::vector<double> kitPerStep;
    std::vector<double> bulletPerStep;
    std::vector<double> ratios;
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
            double kitTime = 0.0;
            double bulletTime = 0.0;
            for (int block = 0; block < kWindow / kBlock; ++block)
            {
                if ((block + repetition) % 2 == 0)
                {
                    kitTime += TimeBlock(kit);
                    bulletTime += TimeBlock(bullet);
                }
                else
                {
                    bulletTime += TimeBlock(bullet);
                    kitTime += TimeBlock(kit);
                }
            }
            kitPerStep.push_back(kitTime / kWindow);
            bulletPerStep.push_back(bulletTime / kWindow);
            ratios.push_back(kitTime / bulletTime);
            sleeping[0] = kit.Sleeping();
            sleeping[1] = bullet.Sleeping();
            pairs[0] = kit.Pairs();
            pairs[1] = bullet.Pairs();
        }
    }
    state.counters["kit_us"] = Quantile(kitPerStep, 0.5);
    state.counters["bullet_us"] = Quantile(bulletPerStep, 0.5);
    state.counters["ratio"] = Quantile(ratios, 0.5);
    state.counters["ratio_q1"] = Quantile(ratios, 0.25);
    state.counters["ratio_q3"] = Quantile(ratios, 0.75);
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
