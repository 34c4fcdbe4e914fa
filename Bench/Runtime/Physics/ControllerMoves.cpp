// 200 character controllers walking over a level of steps (ten box terraces 0.2 high, each two
// units deep), each moved once a frame for 300 frames by the component's Move (the kit move, the
// hit reports, the flags and velocity kept, the Transform written back), against the same
// capsules made on the physics kit from the components' own kit descriptions and moved by direct
// kit Move calls with the same displacements, each followed by the same Transform write-back on
// plain game objects, in one run.
//
// Times are the moving thread's CPU time. Each repetition builds both sides from one start and
// moves them over the same frames in alternating blocks of 10 frames, the side that goes first
// alternating. Counters, over the repetitions: the median time per frame of each side
// (component_us, kit_us), the median of the repetitions' ratios (ratio) with its quartiles
// (ratio_q1, ratio_q3), and the largest distance between a controller's final positions on the
// two sides (position_difference).
//
//   BenchControllerMoves --benchmark_repetitions=1
//
// CONTROLLER_MOVES_REPETITIONS=N changes the number of rebuilds (default 5).

#include "Bench/Runtime/Physics/PhysicsManagerBench.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PrimitiveColliders.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using namespace PhysicsManagerBench;

constexpr int kControllers = 200;
constexpr int kFrames = 300;
constexpr int kBlock = 10;
constexpr int kTerraces = 10;


// Terrace i is 0.2 (i + 1) high from z = 100 + 2 i to the level's far end, across its width.
Vector3f TerraceSize(int i)
{
    return Vector3f(200, 0.2F * (i + 1), 2.0F * (kTerraces - i));
}
Vector3f TerracePosition(int i)
{
    return Vector3f(0, 0.1F * (i + 1), 100.0F + 2.0F * i + 0.5F * TerraceSize(i).z);
}

// Controller k's displacement in frame f: up the terraces along +z with a weave along x, and a
// fall of 0.2 a frame as gravity would give.
Vector3f Displacement(int k, int f)
{
    const float weave = ((k + f) % 40 < 20 ? 1.0F : -1.0F) * 0.02F;
    return Vector3f(weave, -0.2F, 0.05F + 0.0005F * (k % 10));
}

// Two rows of 100, far enough apart that no two capsules touch at the start.
Vector3f StartFeet(int k)
{
    return Vector3f(-95.0F + 1.9F * (k % 100), 0.0F, 96.0F - 2.5F * (k / 100));
}

class ComponentSide : public EngineObjects
{
public:
    void Build()
    {
        Begin();
        m_Controllers.clear();
        AddPhysicsComponent<BoxCollider>(*Make("Ground", Vector3f(0, -0.5F, 100)), "BoxCollider")
            ->SetSize(Vector3f(200, 1, 200));
        for (int i = 0; i < kTerraces; ++i)
            AddPhysicsComponent<BoxCollider>(*Make("Terrace", TerracePosition(i)), "BoxCollider")->SetSize(TerraceSize(i));
        for (int k = 0; k < kControllers; ++k)
        {
            auto* controller = AddPhysicsComponent<CharacterController>(*Make("Walker", StartFeet(k)), "CharacterController");
            controller->SetCenter(Vector3f(0, 1, 0));
            m_Controllers.push_back(controller);
        }
        m_Frame = 0;
    }
    void Step()
    {
        for (int k = 0; k < kControllers; ++k)
            m_Controllers[k]->Move(Displacement(k, m_Frame));
        ++m_Frame;
    }
    const std::vector<CharacterController*>& Controllers() const { return m_Controllers; }
    Vector3f Position(int k) const { return m_Controllers[k]->GetGameObject()->GetTransform()->GetPosition(); }

private:
    std::vector<CharacterController*> m_Controllers;
    int m_Frame = 0;
};

// The same level and capsules on a scene of their own, each capsule's position written back to a
// plain game object's Transform after its move, as the component does.
class KitSide
{
public:
    ~KitSide() { Release(); }

    void Build(const ComponentSide& components)
    {
        Release();
        if (!m_Kit)
            m_Kit = CreateBulletPhysicsKit();
        m_Scene = MakeKitScene(*m_Kit);
        AddBox(Vector3f(0, -0.5F, 100), Vector3f(200, 1, 200));
        for (int i = 0; i < kTerraces; ++i)
            AddBox(TerracePosition(i), TerraceSize(i));
        for (const CharacterController* component : components.Controllers())
        {
            const std::pair<float, float> extents = component->GetGlobalExtents();
            PhysicsKit::CapsuleControllerDesc desc;
            desc.position = component->GetKitController()->GetPosition();
            desc.slopeLimit = std::max(0.0F, std::cos(component->GetSlopeLimit() * 3.14159265358979F / 180.0F));
            desc.skinWidth = component->GetSkinWidth();
            desc.stepOffset = component->GetStepOffset();
            desc.radius = extents.first;
            desc.height = extents.second;
            m_Controllers.push_back(m_Scene->CreateCapsuleController(desc));
            Vorta::GameObject* plain = CreateGameObjectWithFlags("Plain", 1, 0, {"Transform"});
            plain->GetTransform()->SetPosition(component->GetGameObject()->GetTransform()->GetPosition());
            m_Plain.push_back(plain);
        }
        m_Frame = 0;
    }
    void Step()
    {
        const Vector3f centre(0, 1, 0);
        for (int k = 0; k < kControllers; ++k)
        {
            m_Controllers[k]->Move(Displacement(k, m_Frame), 0xFFFFFFFFu, 0.0F, 1.0F);
            Transform* transform = m_Plain[k]->GetTransform();
            transform->SetPosition(transform->GetPosition() +
                                   (m_Controllers[k]->GetPosition() - transform->TransformPoint(centre)));
        }
        ++m_Frame;
    }
    Vector3f Position(int k) const { return m_Plain[k]->GetTransform()->GetPosition(); }

private:
    void AddBox(const Vector3f& centre, const Vector3f& size)
    {
        PhysicsKit::ShapeDesc box;
        box.type = PhysicsKit::kShapeBox;
        box.halfExtents = size * 0.5F;
        PhysicsKit::ActorDesc desc;
        desc.globalPose.position = centre;
        desc.shapes.push_back(box);
        m_Scene->CreateActor(desc);
    }
    void Release()
    {
        for (Vorta::GameObject* plain : m_Plain)
            DestroyGameObjectHierarchy(*plain);
        m_Plain.clear();
        if (m_Scene != nullptr)
            m_Kit->ReleaseScene(*m_Scene);
        m_Scene = nullptr;
        m_Controllers.clear();
    }

    std::unique_ptr<PhysicsKit::Kit> m_Kit;
    PhysicsKit::Scene* m_Scene = nullptr;
    std::vector<PhysicsKit::Controller*> m_Controllers;
    std::vector<Vorta::GameObject*> m_Plain;
    int m_Frame = 0;
};


void Paired(benchmark::State& state)
{
    const char* repetitionsText = std::getenv("CONTROLLER_MOVES_REPETITIONS");
    const int repetitions = repetitionsText != nullptr ? std::max(1, std::atoi(repetitionsText)) : 5;
    PairedTimes times;
    double difference = 0.0;
    float climbed = 0.0F;
    ComponentSide components;
    KitSide kit;
    for (auto _ : state)
    {
        for (int repetition = 0; repetition < repetitions; ++repetition)
        {
            components.Build();
            kit.Build(components);
            StepPairedWindow(components, kit, kFrames, kBlock, repetition, times);
            for (int k = 0; k < kControllers; ++k)
            {
                difference = std::max(difference, static_cast<double>(Magnitude(components.Position(k) - kit.Position(k))));
                climbed = std::max(climbed, components.Position(k).y);
            }
        }
    }
    state.counters["component_us"] = Quantile(times.firstPerStep, 0.5);
    state.counters["kit_us"] = Quantile(times.secondPerStep, 0.5);
    state.counters["ratio"] = Quantile(times.ratios, 0.5);
    state.counters["ratio_q1"] = Quantile(times.ratios, 0.25);
    state.counters["ratio_q3"] = Quantile(times.ratios, 0.75);
    state.counters["position_difference"] = difference;
    state.counters["highest_feet"] = climbed;
}

BENCHMARK(Paired)->Name("Paired/ControllerMoves")->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
