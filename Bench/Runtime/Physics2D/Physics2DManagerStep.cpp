// One fixed step of the 2-D physics manager over 500 rigid bodies (boxes and circles, every third
// with a material, dropped on a ground box), every awake body written back to its Transform and
// the contact reports delivered, against the same world built directly on Box2D (same
// definitions, mass data and creation order, the determinism test's reference) stepped with the
// same arguments, in one run.
//
// Times are the stepping thread's CPU time. Each repetition builds both worlds and steps them
// over the same window (300 steps of 0.02 s) in alternating blocks of 10 steps, the side that goes
// first alternating. After every block each body's position and angle must be the same on both
// sides, bit for bit; otherwise the run stops with an error. Counters, over the repetitions: the
// median time per step of each side (manager_us, box2d_us), the median of the repetitions' ratios
// (ratio) with its quartiles (ratio_q1, ratio_q3), and the bodies asleep at the end.
//
//   BenchPhysics2DManagerStep --benchmark_repetitions=1
//
// PHYSICS2D_STEP_REPETITIONS=N changes the number of rebuilds (default 9).

#include "Bench/Runtime/Physics2D/BodyRows2D.h"
#include "Bench/Support/ThreadClock.h"
#include "Runtime/Core/CoreClassList.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tests/Runtime/Physics2D/Physics2DReferenceWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Bounds the loop in SameWorld as well as sizing the start list, so both sides must hold at least
// this many bodies. At 60 a row, 500 bodies make eight full rows and a ninth of 20 at y = 8.5.
constexpr int kBodies = 500;
// Has to stay a multiple of kBlock: the run steps kWindow / kBlock whole blocks (30 here) but
// divides the times by kWindow, so a remainder would skew the time per step.
constexpr int kWindow = 300;
constexpr int kBlock = 10;
// Passed to the Box2D side only. The manager's FixedUpdate takes no step length, so the manager's
// own fixed step must equal this for the two worlds to match.
constexpr float kStep = 0.02F;

// Console print hook that drops the message and leaves its arguments unread.
int Quiet(int, const char*, va_list)
{
    return 0;
}

// Called by every ManagerSide::Build, but the static flag lets only the first call do the work.
// The core and 2-D physics classes are enrolled before the types are registered and the class
// initializers run, and the settings object is created once all of that is done.
void StartObjectSystem()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    SetConsolePrintHook(Quiet);
    RecordMainThread();
    GetMemoryManager().SetupThreadTempAllocatorDefault();
    Object::StaticInitialize();
    InitializeTagTables();
    RegisterAllCoreClasses();
    EnrolPhysics2DClasses();
    Object::RegisterAllClassTypes();
    InitializeManagerTableClassIDs();
    MessageDispatchTable::Create();
    Object::CallClassInitializers();
    // As the engine starts: without the finished table no message would reach a component.
    Object::CallClassPostInitializers();
    GetMessageDispatchTable().Finalize();
    ManagerTable::SetManager(kPhysics2DSettingsSlot, CreateObjectFromCode<Physics2DSettings>());
}

// The cast is not checked at run time, so T and className have to name the same class.
template <typename T>
T* Add(Vorta::GameObject& gameObject, const char* className)
{
    std::string error;
    return static_cast<T*>(AddComponentByClassName(gameObject, className, &error));
}

class ManagerSide
{
public:
    void Build(const std::vector<StartBody2D>& start)
    {
        StartObjectSystem();
        // The previous repetition's objects go while the manager they were built under still
        // exists; only then is it replaced, which gives each repetition a new manager.
        Clear();
        DestroyPhysics2DManager();
        CreatePhysics2DManager();
        Physics2DSettings* settings = GetPhysics2DSettings();
        // The settings object is created once and outlives the repetitions, so it is reset for
        // each one.
        settings->Reset();
        settings->AwakeAfterLoad(kAwakeDefault);
        m_Material = CreateObjectFromCode<PhysicsMaterial2D>();
        // Box2DSide::Build repeats this friction and bounciness as plain numbers; a change here
        // needs the same change there.
        m_Material->SetFriction(0.2F);
        m_Material->SetBounciness(0.5F);
        Vorta::GameObject* ground = CreateGameObjectWithComponents("Ground", {"Transform"});
        ground->GetTransform()->SetPosition(Vector3f(0.0F, -1.0F, 0.0F));
        // A full size, centred at y = -1, so the top is at -0.5. The lowest boxes start at y = 0.5
        // with a half height of 0.3, leaving them 0.7 to fall.
        Add<BoxCollider2D>(*ground, "BoxCollider2D")->SetSize(Vector2f(60.0F, 1.0F));
        m_Objects.push_back(ground);
        for (const StartBody2D& body : start)
        {
            Vorta::GameObject* gameObject = CreateGameObjectWithComponents("Body", {"Transform"});
            gameObject->GetTransform()->SetPosition(Vector3f(body.x, body.y, 0.0F));
            auto* rigidbody = Add<Rigidbody2D>(*gameObject, "Rigidbody2D");
            rigidbody->SetMass(body.mass);
            if (body.box)
            {
                auto* box = Add<BoxCollider2D>(*gameObject, "BoxCollider2D");
                if (body.material)
                    box->SetMaterial(m_Material);
                // Set after the collider exists at its initial size. Box2DSide mirrors this by
                // handing AddShape an initial and a sized shape.
                box->SetSize(Vector2f(0.8F, 0.6F));
            }
            else
            {
                auto* circle = Add<CircleCollider2D>(*gameObject, "CircleCollider2D");
                if (body.material)
                    circle->SetMaterial(m_Material);
                circle->SetRadius(0.35F);
            }
            // The ground goes into m_Objects only, so index i here is start[i] and the same body
            // as index i in Box2DSide.
            m_Bodies.push_back(rigidbody);
            m_Objects.push_back(gameObject);
        }
    }
    void Step() { GetPhysics2DManager()->FixedUpdate(); }
    const b2Body* Body(size_t i) const { return m_Bodies[i]->GetBody(); }
    int Sleeping() const
    {
        int count = 0;
        for (const Rigidbody2D* body : m_Bodies)
            count += body->IsSleeping() ? 1 : 0;
        return count;
    }

private:
    // Colliders may still refer to the material, so it is destroyed after the game objects. On the
    // first build the lists are empty and the material is null, and nothing happens.
    void Clear()
    {
        for (Vorta::GameObject* gameObject : m_Objects)
            DestroyGameObjectHierarchy(*gameObject);
        m_Objects.clear();
        m_Bodies.clear();
        if (m_Material != nullptr)
            DestroyObjectNow(m_Material);
        m_Material = nullptr;
    }

    std::vector<Vorta::GameObject*> m_Objects;
    // Components of the objects in m_Objects, destroyed along with them; Clear empties both lists
    // together.
    std::vector<Rigidbody2D*> m_Bodies;
    PhysicsMaterial2D* m_Material = nullptr;
};

class Box2DSide
{
public:
    void Build(const std::vector<StartBody2D>& start)
    {
        // These bodies belong to the world replaced on the next line, so the pointers are dropped
        // first.
        m_Bodies.clear();
        m_World = std::make_unique<ReferenceWorld>();
        b2PolygonShape unit, floor;
        // SetAsBox takes half extents: the floor's 30 by 0.5 is the manager side's 60 by 1. The
        // height of -1 is part of the shape instead of a body position.
        unit.SetAsBox(0.5F, 0.5F, b2Vec2(0.0F, -1.0F), 0.0F);
        floor.SetAsBox(30.0F, 0.5F, b2Vec2(0.0F, -1.0F), 0.0F);
        m_World->AddShape(m_World->Ground(), unit, floor, 0.4F, 0.0F, 0.0F);
        for (const StartBody2D& body : start)
        {
            b2Body* made = m_World->AddBody(body.x, body.y, body.mass);
            // Bodies without a material use 0.4 and 0, which must equal what a manager collider
            // gets when SetMaterial is not called.
            const float friction = body.material ? 0.2F : 0.4F;
            const float restitution = body.material ? 0.5F : 0.0F;
            if (body.box)
            {
                b2PolygonShape initial, sized;
                initial.SetAsBox(0.5F, 0.5F, b2Vec2(0.0F, 0.0F), 0.0F);
                sized.SetAsBox(0.4F, 0.3F, b2Vec2(0.0F, 0.0F), 0.0F);
                m_World->AddShape(made, initial, sized, friction, restitution, body.mass);
            }
            else
            {
                b2CircleShape initial, sized;
                initial.m_radius = 0.5F;
                sized.m_radius = 0.35F;
                m_World->AddShape(made, initial, sized, friction, restitution, body.mass);
            }
            m_Bodies.push_back(made);
        }
    }
    // The 8 velocity and 3 position iterations must match those the manager uses, or the results
    // drift apart.
    void Step() { m_World->World().Step(kStep, 8, 3); }
    const b2Body* Body(size_t i) const { return m_Bodies[i]; }
    int Sleeping() const
    {
        int count = 0;
        for (const b2Body* body : m_Bodies)
            count += body->IsAwake() ? 0 : 1;
        return count;
    }

private:
    std::unique_ptr<ReferenceWorld> m_World;
    std::vector<b2Body*> m_Bodies;
};

// Compares exactly, with no tolerance, so a NaN on either side also counts as a difference.
bool SameWorld(const ManagerSide& manager, const Box2DSide& box2d)
{
    for (size_t i = 0; i < kBodies; ++i)
    {
        const b2Body* a = manager.Body(i);
        const b2Body* b = box2d.Body(i);
        if (a->GetPosition().x != b->GetPosition().x || a->GetPosition().y != b->GetPosition().y ||
            a->GetAngle() != b->GetAngle())
            return false;
    }
    return true;
}

double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    const double position = q * static_cast<double>(values.size() - 1);
    const size_t below = static_cast<size_t>(position);
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (position - static_cast<double>(below));
}

// Only the steps lie between the two clock readings; building and comparing the worlds stay
// outside.
template <typename Side>
double TimeBlock(Side& side)
{
    const double begin = bench::ThreadCpuMicroseconds();
    for (int i = 0; i < kBlock; ++i)
        side.Step();
    return bench::ThreadCpuMicroseconds() - begin;
}

void Paired(benchmark::State& state)
{
    const char* repetitionsText = std::getenv("PHYSICS2D_STEP_REPETITIONS");
    // Text that is not a number reads as 0 and is raised to 1, so it gives one repetition and not
    // the default nine.
    const int repetitions = repetitionsText != nullptr ? std::max(1, std::atoi(repetitionsText)) : 9;
    const std::vector<StartBody2D> start = MakeBodyRows2D(kBodies);
    std::vector<double> managerPerStep, box2dPerStep, ratios;
    ManagerSide manager;
    Box2DSide box2d;
    int sleeping[2] = {0, 0};
    for (auto _ : state)
    {
        for (int repetition = 0; repetition < repetitions; ++repetition)
        {
            manager.Build(start);
            box2d.Build(start);
            double managerTime = 0.0, box2dTime = 0.0;
            for (int block = 0; block < kWindow / kBlock; ++block)
            {
                // Repetition 0 starts with the manager in even blocks, repetition 1 in odd ones.
                // Over 30 blocks each side goes first 15 times.
                if ((block + repetition) % 2 == 0)
                {
                    managerTime += TimeBlock(manager);
                    box2dTime += TimeBlock(box2d);
                }
                else
                {
                    box2dTime += TimeBlock(box2d);
                    managerTime += TimeBlock(manager);
                }
                if (!SameWorld(manager, box2d))
                {
                    // Leaves before any counter is set, so a run with differing worlds reports no
                    // times.
                    state.SkipWithError("the two worlds differ");
                    return;
                }
            }
            managerPerStep.push_back(managerTime / kWindow);
            box2dPerStep.push_back(box2dTime / kWindow);
            // Taken within one repetition, so the reported median ratio need not equal manager_us
            // / box2d_us. Above 1 the manager is the slower side.
            ratios.push_back(managerTime / box2dTime);
            // Overwritten each time: the counters show the last repetition's sleepers.
            sleeping[0] = manager.Sleeping();
            sleeping[1] = box2d.Sleeping();
        }
    }
    state.counters["manager_us"] = Quantile(managerPerStep, 0.5);
    state.counters["box2d_us"] = Quantile(box2dPerStep, 0.5);
    state.counters["ratio"] = Quantile(ratios, 0.5);
    state.counters["ratio_q1"] = Quantile(ratios, 0.25);
    state.counters["ratio_q3"] = Quantile(ratios, 0.75);
    state.counters["manager_sleeping"] = sleeping[0];
    state.counters["box2d_sleeping"] = sleeping[1];
}

// One iteration, because the function repeats the rebuilds itself. The library's own time also
// includes building the worlds; the counters hold the measured steps.
BENCHMARK(Paired)->Name("Paired/FixedStep2D")->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
