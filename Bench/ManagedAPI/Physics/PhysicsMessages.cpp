// What the 3-D physics messages cost scripts.
//
// Pile: the physics-kit benchmark's 500 dynamic boxes and spheres dropped on a static box, each
// body with a C# behaviour handling OnCollisionEnter, OnCollisionStay and OnCollisionExit with
// their Collision. Each fixed step records its reports once (the manager's step without the
// delivery), then the recorded messages reach the behaviours twice, in an order that alternates
// from step to step: through the manager's delivery (ProcessRecordedReports), and sent from C++
// straight through the engine's message dispatch (GameObject::SendMessageToComponents with the
// same records) to the same receivers. Counters: the median over the repetitions of the cost per
// delivered message on each side (manager_ns, dispatch_ns), their ratio (ratio, with quartiles
// ratio_q1 and ratio_q3), and the messages delivered per step (messages_per_step). Both sides
// deliver the same count, checked against the behaviours' own count.
//
// Sea: the game's case, 200 kinematic fish (box colliders, a C# behaviour handling
// OnTriggerEnter and OnTriggerExit) and 100 kinematic bullets with sphere triggers flying through
// them; the manager's whole fixed step with delivery. Counters: the median time per step
// (step_us, quartiles step_q1 and step_q3) and the trigger messages per step.
//
// Times are the main thread's CPU time.
//
//   BenchPhysicsMessages --benchmark_repetitions=1
//
// PHYSICS_STEP_REPETITIONS=N changes the number of rebuilds (default 9). Run pinned to one core
// on a loaded machine: taskset -c N.

#include "Bench/ManagedAPI/Physics/PhysicsBenchHost.h"
#include "Bench/Platform/PhysicsKit/ReferenceScene.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Rigidbody.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace
{
constexpr int kPileSteps = 150;
constexpr int kSeaSteps = 300;
constexpr int kFish = 200;
constexpr int kBullets = 100;

MonoMethod* ScriptMethod(const char* name, int arguments)
{
    return PhysicsBench::ScriptMethodOf("MessageScripts", name, arguments);
}

void Invoke(const char* name, std::vector<std::vector<float>> arrays = {})
{
    std::vector<void*> arguments;
    for (const std::vector<float>& values : arrays)
    {
        MonoArray* array = mono_array_new(mono_domain_get(), mono_get_single_class(), values.size());
        for (size_t i = 0; i < values.size(); ++i)
            mono_array_set(array, float, i, values[i]);
        arguments.push_back(array);
    }
    MonoObject* exception = nullptr;
    mono_runtime_invoke(ScriptMethod(name, static_cast<int>(arrays.size())), nullptr, arguments.data(), &exception);
    if (exception != nullptr)
    {
        std::fprintf(stderr, "PhysicsBench.MessageScripts.%s threw\n", name);
        std::exit(1);
    }
}

int Received()
{
    MonoObject* exception = nullptr;
    MonoObject* boxed = mono_runtime_invoke(ScriptMethod("Received", 0), nullptr, nullptr, &exception);
    return boxed != nullptr ? *static_cast<int*>(mono_object_unbox(boxed)) : -1;
}

template <typename T>
T* Resolve(int instanceID)
{
    return instanceID != 0 ? dynamic_cast<T*>(Object::FindLoaded(instanceID)) : nullptr;
}

// The collision messages the recorded contacts give, as the manager's delivery sends them: per
// record, per event named, to side 0's and then side 1's body (or collider without one).
struct Send
{
    Vorta::GameObject* gameObject;
    const MessageDescriptor* message;
    ContactRecord* record;
    int side;
};

void RecordedSends(PhysicsManager& manager, std::vector<Send>& outSends)
{
    outSends.clear();
    const MessageDescriptor* messages[3] = {&kOnCollisionEnter, &kOnCollisionExit, &kOnCollisionStay};
    const uint32_t bits[3] = {PhysicsKit::kNotifyOnStartTouch, PhysicsKit::kNotifyOnEndTouch,
                              PhysicsKit::kNotifyOnTouch};
    std::vector<ContactRecord>& records = manager.GetContactBuffer();
    for (size_t i = 0; i < manager.GetRecordedContactCount(); ++i)
    {
        for (int m = 0; m < 3; ++m)
        {
            if ((records[i].events & bits[m]) == 0)
                continue;
            for (int side = 0; side < 2; ++side)
            {
                Vorta::Component* receiver = Resolve<Rigidbody>(records[i].rigidbody[side]);
                if (receiver == nullptr)
                    receiver = Resolve<Collider>(records[i].collider[side]);
                if (receiver != nullptr)
                    outSends.push_back({receiver->GetGameObject(), messages[m], &records[i], side});
            }
        }
    }
}

int Repetitions()
{
    const char* text = std::getenv("PHYSICS_STEP_REPETITIONS");
    return text != nullptr ? std::max(1, std::atoi(text)) : 9;
}

void MakePile()
{
    std::vector<float> values;
    for (const PhysicsBench::StartBody& body : PhysicsBench::MakeStart())
        values.insert(values.end(), {body.position.x, body.position.y, body.position.z, body.box ? 0.0F : 1.0F,
                                     body.velocity.x, body.velocity.y, body.velocity.z});
    Invoke("Clear");
    GetPhysicsManagerPtr()->RecreateSceneIfEmpty();
    Invoke("MakePile", {values});
}

void Pile(benchmark::State& state)
{
    PhysicsManager& manager = *GetPhysicsManagerPtr();
    std::vector<double> managerCosts, dispatchCosts, ratios, perStep;
    std::vector<Send> sends;
    for (auto _ : state)
    {
        for (int repetition = 0; repetition < Repetitions(); ++repetition)
        {
            MakePile();
            double managerTime = 0.0, dispatchTime = 0.0;
            long long managerMessages = 0, dispatchMessages = 0;
            for (int step = 0; step < kPileSteps; ++step)
            {
                manager.StepAndRecord();
                RecordedSends(manager, sends);
                for (int turn = 0; turn < 2; ++turn)
                {
                    const bool managerTurn = (turn == 0) == ((step + repetition) % 2 == 0);
                    const int before = Received();
                    const double start = bench::ThreadCpuMicroseconds();
                    if (managerTurn)
                    {
                        // The records stay in the buffer after the delivery, for the other turn.
                        manager.ProcessRecordedReports();
                    }
                    else
                    {
                        SetImmediateDestructionGuard(true);
                        for (const Send& send : sends)
                        {
                            send.record->receivingSide = send.side;
                            MessageData data = MessageData::Object(kMessageParameterCollision, send.record);
                            send.gameObject->SendMessageToComponents(*send.message, data);
                        }
                        SetImmediateDestructionGuard(false);
                    }
                    const double elapsed = bench::ThreadCpuMicroseconds() - start;
                    const int delivered = Received() - before;
                    if (managerTurn)
                    {
                        managerTime += elapsed;
                        managerMessages += delivered;
                    }
                    else
                    {
                        dispatchTime += elapsed;
                        dispatchMessages += delivered;
                    }
                }
            }
            if (managerMessages != dispatchMessages || managerMessages == 0)
            {
                state.SkipWithError("the two sides delivered different counts");
                return;
            }
            managerCosts.push_back(managerTime * 1000.0 / managerMessages);
            dispatchCosts.push_back(dispatchTime * 1000.0 / dispatchMessages);
            ratios.push_back(managerCosts.back() / dispatchCosts.back());
            perStep.push_back(static_cast<double>(managerMessages) / kPileSteps);
        }
    }
    Invoke("Clear");
    state.counters["manager_ns"] = PhysicsBench::Quantile(managerCosts, 0.5);
    state.counters["dispatch_ns"] = PhysicsBench::Quantile(dispatchCosts, 0.5);
    state.counters["ratio"] = PhysicsBench::Quantile(ratios, 0.5);
    state.counters["ratio_q1"] = PhysicsBench::Quantile(ratios, 0.25);
    state.counters["ratio_q3"] = PhysicsBench::Quantile(ratios, 0.75);
    state.counters["messages_per_step"] = PhysicsBench::Quantile(perStep, 0.5);
}

void Sea(benchmark::State& state)
{
    PhysicsManager& manager = *GetPhysicsManagerPtr();
    std::mt19937 random(48);
    std::uniform_real_distribution<float> across(-10.0F, 10.0F);
    std::uniform_real_distribution<float> up(-12.0F, 12.0F);
    std::vector<float> fish, bullets;
    for (int i = 0; i < kFish; ++i)
        fish.insert(fish.end(), {static_cast<float>(i % 20) * 1.1F - 11.0F, static_cast<float>(i / 20) - 5.0F, 0.0F});
    for (int i = 0; i < kBullets; ++i)
        bullets.insert(bullets.end(), {across(random), up(random), 0.0F});
    std::vector<double> stepTimes;
    double messages = 0.0;
    for (auto _ : state)
    {
        for (int repetition = 0; repetition < Repetitions(); ++repetition)
        {
            Invoke("Clear");
            manager.RecreateSceneIfEmpty();
            Invoke("MakeSea", {fish, bullets});
            const int before = Received();
            std::vector<double> times;
            for (int step = 0; step < kSeaSteps; ++step)
            {
                Invoke("MoveSea");
                const double start = bench::ThreadCpuMicroseconds();
                manager.FixedUpdate();
                times.push_back(bench::ThreadCpuMicroseconds() - start);
            }
            messages = static_cast<double>(Received() - before) / kSeaSteps;
            stepTimes.push_back(PhysicsBench::Quantile(times, 0.5));
        }
    }
    Invoke("Clear");
    state.counters["step_us"] = PhysicsBench::Quantile(stepTimes, 0.5);
    state.counters["step_q1"] = PhysicsBench::Quantile(stepTimes, 0.25);
    state.counters["step_q3"] = PhysicsBench::Quantile(stepTimes, 0.75);
    state.counters["messages_per_step"] = messages;
}

BENCHMARK(Pile)->Name("Messages/Pile500")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Sea)->Name("Messages/Sea200Fish100Bullets")->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    PhysicsBench::StartManagedPhysics();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
