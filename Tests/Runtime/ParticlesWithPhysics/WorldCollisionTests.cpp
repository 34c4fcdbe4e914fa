// World collision of particles against real colliders of the physics kit: the batched rays, the
// voxel cache, recorded events and the OnParticleCollision messages sent from them.
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/WorldParticleCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Renderer.h"
#include "Tests/Runtime/Particles/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The type registration and the message handler are both keyed by this ID, so no other class in
// the test program may use it.
constexpr int kParticleMessageRecorderClassID = 220;

// Receives OnParticleCollision natively, as a script would, and records the other side's name.
class ParticleMessageRecorder : public Vorta::Component
{
public:
    static constexpr int kClassID = kParticleMessageRecorderClassID;
    ParticleMessageRecorder(MemLabelId label, int mode) : Vorta::Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // The class claims no message here. Its OnParticleCollision handler is entered in the dispatch
    // table under the class ID instead, by EnrolTestProgramClasses.
    uint32_t GetSupportedMessagesMask() override { return 0; }

    std::vector<std::string> received;
    // Runs after recording, with the other side's game object.
    std::function<void(Vorta::GameObject* other)> onMessage;

protected:
    // Being protected, the destructor rules out a plain delete by the tests; recorders go through
    // the engine's destroy functions together with their game objects.
    ~ParticleMessageRecorder() override = default;
};

// The cast needs no check, as the handler is registered for the recorder's class ID alone. The
// name is stored before the callback runs, because the callback may destroy objects and the record
// must already be complete by then.
void OnParticleCollisionMessage(Object* receiver, int, MessageData& data)
{
    auto* recorder = static_cast<ParticleMessageRecorder*>(receiver);
    auto* other = data.GetObject<Vorta::GameObject>();
    recorder->received.push_back(other != nullptr ? other->GetName() : "?");
    if (recorder->onMessage)
        recorder->onMessage(other);
}
} // namespace

// Stands outside the unnamed namespaces so that it can be called from other source files. It has
// to run before any test creates one of these objects by class or by name.
void EnrolTestProgramClasses()
{
    // SetPhysicsKit receives a raw pointer, so the kit is held in a static that lives until the
    // program ends. The kit is in place before the physics classes are registered.
    static std::unique_ptr<PhysicsKit::Kit> s_Kit = CreateBulletPhysicsKit();
    SetPhysicsKit(s_Kit.get());
    RegisterPhysicsClasses();
    TimeManager::EnrolClass();
    Mesh::EnrolClass();
    Renderer::EnrolClass();
    ParticleSystem::EnrolClass();
    ParticleSystemRenderer::EnrolClass();
    ParticleEmitter::EnrolClass();
    EllipsoidParticleEmitter::EnrolClass();
    ParticleAnimator::EnrolClass();
    WorldParticleCollider::EnrolClass();
    // The first callback registers the type as derived from Component, which lets Listen add it by
    // its name. The second connects the message to the handler and names GameObject as the class
    // of the data that comes with it.
    Object::RegisterClassCallbacks(
        kParticleMessageRecorderClassID,
        [] {
            Object::RegisterClassType(kParticleMessageRecorderClassID, Vorta::Component::kClassID,
                                      "ParticleMessageRecorder", sizeof(ParticleMessageRecorder),
                                      ProduceObject<ParticleMessageRecorder>, false);
        },
        [] {
            GetMessageDispatchTable().RegisterClassHandler(kParticleMessageRecorderClassID, kOnParticleCollision,
                                                           OnParticleCollisionMessage, Vorta::GameObject::kClassID);
        },
        nullptr, nullptr);
}

namespace
{
// A physics scene without gravity and a floor box whose top is y = 0.
class WorldCollisionTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        ASSERT_NE(GetPhysicsSDK(), nullptr);
        m_Manager = GetPhysicsManagerPtr();
        // The manager outlives a single test: the first one creates it and puts it in its slot,
        // later ones find it there.
        if (m_Manager == nullptr)
        {
            m_Manager = CreateObjectFromCode<PhysicsManager>();
            ManagerTable::SetManager(kPhysicsManagerSlot, m_Manager);
        }
        // Reset and the awake call wipe settings left by an earlier test. Gravity is zeroed after
        // them so that the reset cannot undo it; the expected velocities hold only without
        // gravity.
        m_Manager->Reset();
        m_Manager->AwakeAfterLoad(kAwakeDefault);
        m_Manager->SetGravity(Vector3f::zero);
        ASSERT_NE(GetIRaycast(), nullptr);
        floor = MakeGameObject("Floor");
        // The box is 1 high and centred at -0.5, so its top is at -0.5 + 0.5 = 0. It reaches 10
        // units to each side, which covers all positions used below.
        floor->GetTransform()->SetPosition(Vector3f(0, -0.5f, 0));
        auto* box = static_cast<BoxCollider*>(AddComponentByClassName(*floor, "BoxCollider", nullptr));
        ASSERT_NE(box, nullptr);
        box->SetSize(Vector3f(20, 1, 20));
        floorCollider = box->GetInstanceID();
    }
    void TearDown() override
    {
        // The base class goes first, since the physics scene is recreated only when it is empty
        // and the test's colliders would still be in it.
        ParticleTest::TearDown();
        m_Manager->RecreateSceneIfEmpty();
    }

    // A world-space system of particles at the given positions, all moving at the velocity.
    ParticleSystem* MakeRain(const char* name, const std::vector<Vector3f>& positions, const Vector3f& velocity,
                             int quality = 0)
    {
        // The bounce factor, damping and layer mask keep their defaults, and the tests rely on
        // these to reflect the full speed and to hit the floor's layer.
        ParticleSystem* system = MakeSystem(name);
        system->GetSettings().moveWithTransform = false;
        system->GetEmissionModule().enabled = false;
        SetConstant(system->GetInitialModule().startLifetime, 10.0f);
        CollisionModule& collision = system->GetCollisionModule();
        collision.enabled = true;
        // Type 1 collides with the colliders of the scene, where type 0 would use the planes given
        // to the module.
        collision.type = 1;
        // Quality 0 casts a ray for every particle. Quality 1 casts only within a budget and
        // answers the rest from the voxel cache.
        collision.quality = quality;
        // Without this flag no collision events would be recorded, and so no messages would be
        // sent.
        collision.collisionMessages = true;
        system->Play();
        for (const Vector3f& position : positions)
        {
            ManagedParticle particle{};
            particle.position = position;
            particle.velocity = velocity;
            particle.size = 1.0f;
            particle.lifetime = particle.startLifetime = 10.0f;
            system->EmitParticle(particle);
        }
        return system;
    }

    // Adds a recorder to the object. The game object's set of supported messages must be refreshed
    // afterwards, or the new handler would not be taken into account when messages are sent.
    static ParticleMessageRecorder* Listen(Vorta::GameObject& gameObject)
    {
        auto* recorder = static_cast<ParticleMessageRecorder*>(
            AddComponentByClassName(gameObject, "ParticleMessageRecorder", nullptr));
        gameObject.UpdateSupportedMessages();
        return recorder;
    }

    // One frame of the threaded update of every playing system.
    void Frame(ScopedTimeManager& time)
    {
        // The update reads its delta from the time manager, so the frame has to be advanced first.
        // Collision messages have been delivered by the time EndUpdateAll returns, so tests can
        // look at the recorders right after this call.
        time.Advance();
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
    }

    PhysicsManager* m_Manager = nullptr;
    Vorta::GameObject* floor = nullptr;
    int floorCollider = 0;
};

TEST_F(WorldCollisionTest, AParticleCrossingTheFloorBouncesOffTheHitOfItsRay)
{
    // In 0.02 s the particle falls 5 x 0.02 = 0.1, from 0.05 to -0.05, so its path crosses the top
    // of the floor halfway.
    ParticleSystem* system = MakeRain("Rain", {Vector3f(0, 0.05f, 0)}, Vector3f(1, -5, 0));
    system->Update(0.02f, kParticleStepFrame);
    ASSERT_EQ(system->GetParticleCount(), 1u);
    const ParticleStore& store = system->GetParticles();
    EXPECT_NEAR(store.velocity[0].x, 1.0f, 1e-4f);
    EXPECT_NEAR(store.velocity[0].y, 5.0f, 1e-4f) << "reflected with bounce 1";
    // The step went 0.05 below the top; mirrored, it ends as far above it.
    EXPECT_NEAR(store.position[0].y, 0.05f, 1e-4f);
    // Events are written to one buffer and read from another. The frame update swaps them itself,
    // but a direct Update does not, so the swap is done by hand before reading.
    system->GetParticles().collisionEvents.Swap();
    ASSERT_EQ(store.collisionEvents.GetCompletedCount(), 1u);
    const ParticleCollisionEvent event = store.collisionEvents.GetCompleted()[0];
    EXPECT_EQ(event.componentInstanceID, floorCollider);
    EXPECT_EQ(event.colliderInstanceID, floorCollider);
    EXPECT_NEAR(event.intersection.y, 0.0f, 1e-4f);
    EXPECT_NEAR(event.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(event.velocity.y, -5.0f, 1e-4f) << "the incoming velocity";

    // Moving away from the floor, or short of it, nothing is hit.
    ParticleSystem* rising = MakeRain("Rising", {Vector3f(0, 0.05f, 0)}, Vector3f(0, 5, 0));
    rising->Update(0.02f, kParticleStepFrame);
    EXPECT_NEAR(rising->GetParticles().velocity[0].y, 5.0f, 1e-5f);
    // A layer mask without the floor's layer lets the particle through.
    ParticleSystem* masked = MakeRain("Masked", {Vector3f(0, 0.05f, 0)}, Vector3f(0, -5, 0));
    // Clears bit 0, the layer the floor is on because the test never gave it another one.
    masked->GetCollisionModule().collidesWith = ~1u;
    masked->Update(0.02f, kParticleStepFrame);
    EXPECT_NEAR(masked->GetParticles().velocity[0].y, -5.0f, 1e-5f);
}

// Runs the collision module directly, so that budget and cursor can be set before each call and
// read after it. The motion that would come before it therefore has to be imitated.
TEST_F(WorldCollisionTest, CachedQueriesCastTheBudgetAndShareHitsWithinACellAndDirection)
{
    // Two particles in one cell falling, one far away in another cell.
    ParticleSystem* system = MakeRain("Cached", {Vector3f(0.1f, 0.05f, 0.1f), Vector3f(0.2f, 0.05f, 0.2f),
                                                 Vector3f(5.1f, 0.05f, 5.1f)},
                                      Vector3f(0, -5, 0), 1);
    ParticleStore& store = system->GetParticles();
    CollisionModule& collision = system->GetCollisionModule();
    // The emitter transform has to be current before the module is called without the usual update
    // around it.
    system->UpdateEmitterTransform(0.02f);
    // The step moved them below the top.
    for (size_t i = 0; i < 3; ++i)
        store.position[i].y -= 0.1f;
    // A budget of 0 leaves the lookup in the cache as the only source of hits, and nothing has
    // filled it yet.
    system->GetState().raycastBudget = 0;
    system->GetState().raycastCursor = 0;
    collision.Update(*system, store, 0, 0.02f);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(store.velocity[i].y, -5.0f, 1e-5f) << i << ": no ray, and an empty cache misses";

    // A budget of one: particle 0 casts, particle 1 finds its hit in the cache, particle 2 misses.
    system->GetState().raycastBudget = 1;
    // The call without rays changed no velocity or position, so the same step can be tested again,
    // from 0.05 to -0.05.
    collision.Update(*system, store, 0, 0.02f);
    EXPECT_NEAR(store.velocity[0].y, 5.0f, 1e-4f);
    EXPECT_NEAR(store.velocity[1].y, 5.0f, 1e-4f);
    EXPECT_NEAR(store.velocity[2].y, -5.0f, 1e-5f);
    EXPECT_EQ(system->GetState().raycastBudget, 0) << "one ray was cast";
    // The cursor points at the particle whose turn it is to cast next, which spreads a small
    // budget over all particles in the course of several updates.
    EXPECT_EQ(system->GetState().raycastCursor, 1);
    // Only the ray of particle 0 added an entry. Particle 1 shared it, and the miss of particle 2
    // stored nothing.
    EXPECT_EQ(collision.voxelCache.Size(), 1u);
    system->FinishUpdate();
}

// Five particles hit the floor in the same step. The system sends one message for the collider and
// not one per hit, while all five events stay available for copying.
TEST_F(WorldCollisionTest, ThreeHitsOnOneColliderSendOneMessageToEachSideAndScriptsCopyPerObject)
{
    ScopedTimeManager time(0.02f);
    ParticleSystem* system = MakeRain("Rain", {Vector3f(-1, 0.05f, 0), Vector3f(0, 0.05f, 0), Vector3f(1, 0.05f, 0),
                                               Vector3f(2, 0.05f, 0), Vector3f(3, 0.05f, 0)},
                                      Vector3f(0, -5, 0));
    // The wall has no collider, so it can be neither hit nor told of a hit.
    Vorta::GameObject* wall = MakeGameObject("Wall");
    ParticleMessageRecorder* own = Listen(*system->GetGameObject());
    ParticleMessageRecorder* hit = Listen(*floor);
    ParticleMessageRecorder* untouched = Listen(*wall);
    Frame(time);
    EXPECT_EQ(own->received, std::vector<std::string>{"Floor"});
    EXPECT_EQ(hit->received, std::vector<std::string>{"Rain"});
    EXPECT_TRUE(untouched->received.empty());

    const ParticleCollisionEvents& events = system->GetParticles().collisionEvents;
    ASSERT_EQ(events.GetCompletedCount(), 5u);
    std::vector<uint8_t> records(10 * ParticleCollisionEvents::kScriptRecordSize);
    // The lookup takes the game object's ID, not the collider's. The last argument limits the
    // number of records written, so 2 come back out of 5, and the buffer must have room for that
    // many.
    EXPECT_EQ(events.CopyForGameObject(floor->GetInstanceID(), records.data(), 2), 2u);
    EXPECT_EQ(events.CopyForGameObject(floor->GetInstanceID(), records.data(), 10), 5u);
    EXPECT_EQ(events.CopyForGameObject(wall->GetInstanceID(), records.data(), 10), 0u);
    // The next frame has no hits: its swap leaves nothing to send.
    Frame(time);
    EXPECT_EQ(events.GetCompletedCount(), 0u);
    EXPECT_EQ(own->received.size(), 1u);
}

TEST_F(WorldCollisionTest, ReceiversMayDestroyTheSystemsWhoseMessagesAreBeingSent)
{
    ScopedTimeManager time(0.02f);
    ParticleSystem* first = MakeRain("First", {Vector3f(0, 0.05f, 0)}, Vector3f(0, -5, 0));
    ParticleSystem* second = MakeRain("Second", {Vector3f(1, 0.05f, 0)}, Vector3f(0, -5, 0));
    ParticleSystem* third = MakeRain("Third", {Vector3f(2, 0.05f, 0)}, Vector3f(0, -5, 0));
    // The ID is kept because the pointer dangles once the system is destroyed, whereas a lookup by
    // ID then gives null.
    const int secondID = second->GetInstanceID();
    // The first system's own receiver destroys its system and the next listed one; the floor's
    // receiver therefore hears only from the third.
    ParticleMessageRecorder* firstListener = Listen(*first->GetGameObject());
    firstListener->onMessage = [&](Vorta::GameObject*) {
        // Destroys the component alone. Its game object and the recorder on it live on, so
        // firstListener can still be read after the frame. The captured pointer is good for one
        // call, which is enough because a destroyed system sends nothing more.
        DestroyObjectImmediateChecked(first, false);
        if (auto* next = dynamic_cast<ParticleSystem*>(Object::FindLoaded(secondID)))
            DestroyObjectImmediateChecked(next, false);
    };
    ParticleMessageRecorder* floorListener = Listen(*floor);
    Frame(time);
    EXPECT_EQ(firstListener->received, std::vector<std::string>{"Floor"});
    // The system's own side is told before the collider's side. As the first system is gone after
    // its own message, the floor never hears of it.
    EXPECT_EQ(floorListener->received, std::vector<std::string>{"Third"});
    EXPECT_EQ(Object::FindLoaded(secondID), nullptr);
    EXPECT_EQ(ParticleSystem::GetPlayingCount(), 1u);
    EXPECT_EQ(ParticleSystem::GetPlaying(0), third);
    // Another frame shows that the playing list holds no entry of a destroyed system.
    Frame(time);
}

// A legacy emitter that emits nothing by itself, with a world particle collider.
EllipsoidParticleEmitter* MakeLegacyRain(Vorta::GameObject& gameObject)
{
    auto* emitter = static_cast<EllipsoidParticleEmitter*>(
        AddComponentByClassName(gameObject, "EllipsoidParticleEmitter", nullptr));
    emitter->m_Emit = false;
    AddComponentByClassName(gameObject, "WorldParticleCollider", nullptr);
    return emitter;
}

// Expects an emitter from MakeLegacyRain, which puts the collider on the same game object; without
// one the result could not be used.
WorldParticleCollider* ColliderOf(ParticleEmitter& emitter)
{
    return static_cast<WorldParticleCollider*>(
        emitter.GetGameObject()->FindComponentDerived(WorldParticleCollider::kClassID));
}

LegacyParticle Falling(const Vector3f& position, const Vector3f& velocity, float size = 0.1f)
{
    LegacyParticle p{};
    p.position = position;
    p.velocity = velocity;
    p.size = size;
    // Energy is the life left in seconds. The value of 5 is matched by the energy loss of 5 in the
    // test below, which uses up all of it in one hit.
    p.energy = p.startEnergy = 5.0f;
    return p;
}

TEST_F(WorldCollisionTest, LegacyParticlesBounceOffTheFloorAndDieAsTheColliderSays)
{
    struct Case
    {
        const char* name;
        float bounce, energyLoss, minKill;
        uint32_t mask;
        Vector3f velocity;
        bool alive;
        Vector3f velocityAfter;
    };
    const Case cases[] = {
        // The step ends 0.1 below the top: bounced at half speed, 0.51 x size above the hit.
        {"bounce 0.5", 0.5f, 0.0f, 0.0f, ~0u, Vector3f(0, -10, 0), true, Vector3f(0, 5, 0)},
        {"bounce 1 keeps the speed", 1.0f, 0.0f, 0.0f, ~0u, Vector3f(0, -10, 0), true, Vector3f(0, 10, 0)},
        {"bounce 0 stops at the surface", 0.0f, 0.0f, 0.0f, ~0u, Vector3f(0, -10, 0), true, Vector3f::zero},
        {"bounce 0 with a kill speed dies", 0.0f, 0.0f, 0.1f, ~0u, Vector3f(0, -10, 0), false, Vector3f::zero},
        {"the whole energy lost dies", 0.5f, 5.0f, 0.0f, ~0u, Vector3f(0, -10, 0), false, Vector3f::zero},
        {"a mask of 0 hits nothing", 0.5f, 0.0f, 0.0f, 0u, Vector3f(0, -10, 0), true, Vector3f(0, -10, 0)},
        {"a still particle is never tested", 0.5f, 0.0f, 0.0f, ~0u, Vector3f::zero, true, Vector3f::zero},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vorta::GameObject* gameObject = MakeGameObject("Legacy");
        EllipsoidParticleEmitter* emitter = MakeLegacyRain(*gameObject);
        WorldParticleCollider* collider = ColliderOf(*emitter);
        collider->m_BounceFactor = c.bounce;
        collider->m_CollisionEnergyLoss = c.energyLoss;
        collider->m_MinKillVelocity = c.minKill;
        collider->m_CollidesWith = c.mask;
        // Where the animator would have left it: the step of 0.02 s already taken.
        const Vector3f end = c.velocity == Vector3f::zero ? Vector3f(0, -0.01f, 0) : Vector3f(0, -0.1f, 0);
        emitter->GetParticles() = {Falling(end, c.velocity)};
        // There is no animator on the object, so the step itself does not move the particle and
        // the position changes only through a collision.
        emitter->StepFrame(0.02f);
        ASSERT_EQ(emitter->GetParticles().size(), c.alive ? 1u : 0u);
        if (c.alive)
        {
            const LegacyParticle& p = emitter->GetParticles()[0];
            EXPECT_NEAR(p.velocity.y, c.velocityAfter.y, 1e-4f);
            // A changed velocity means there was a hit, and then the position must be lifted off
            // the surface. Otherwise it must be exactly the one put in.
            if (c.velocityAfter != c.velocity)
                EXPECT_NEAR(p.position.y, 0.51f * 0.1f, 1e-4f);
            else
                EXPECT_EQ(p.position, end);
        }
        DestroyGameObjectHierarchy(*gameObject);
    }
}

// Unlike the modular system, the legacy collider sends a pair of messages for every hit, so three
// hits on one floor give three to each side.
TEST_F(WorldCollisionTest, ThreeLegacyHitsSendThreePairsAfterTheStepAndReceiversMayDestroyAnything)
{
    ScopedTimeManager time(0.02f);
    Vorta::GameObject* firstObject = MakeGameObject("First");
    EllipsoidParticleEmitter* first = MakeLegacyRain(*firstObject);
    ColliderOf(*first)->m_SendCollisionMessage = true;
    first->GetParticles() = {Falling(Vector3f(0, -0.1f, 0), Vector3f(0, -10, 0)),
                             Falling(Vector3f(1, -0.1f, 0), Vector3f(0, -10, 0)),
                             Falling(Vector3f(2, -0.1f, 0), Vector3f(0, -10, 0))};
    ParticleMessageRecorder* own = Listen(*firstObject);
    ParticleMessageRecorder* hit = Listen(*floor);
    first->StepFrame(0.02f);
    EXPECT_EQ(own->received, (std::vector<std::string>{"Floor", "Floor", "Floor"}));
    EXPECT_EQ(hit->received, (std::vector<std::string>{"First", "First", "First"}));

    // During the frame's walk the first emitter's receiver destroys its own emitter, the next
    // listed emitter and a particle system; the walk goes on with what is left.
    Vorta::GameObject* secondObject = MakeGameObject("Second");
    EllipsoidParticleEmitter* second = MakeLegacyRain(*secondObject);
    Vorta::GameObject* thirdObject = MakeGameObject("Third");
    EllipsoidParticleEmitter* third = MakeLegacyRain(*thirdObject);
    ColliderOf(*third)->m_SendCollisionMessage = true;
    ParticleSystem* system = MakeSystem("Modular");
    // The callback looks objects up by these IDs, as it runs once per message and the objects are
    // gone from the second run on.
    const int firstID = first->GetInstanceID(), secondID = second->GetInstanceID(), systemID = system->GetInstanceID();
    first->GetParticles() = {Falling(Vector3f(0, -0.1f, 0), Vector3f(0, -10, 0)),
                             Falling(Vector3f(1, -0.1f, 0), Vector3f(0, -10, 0))};
    second->GetParticles() = {Falling(Vector3f(3, 1, 0), Vector3f(0, 0, 0))};
    third->GetParticles() = {Falling(Vector3f(4, -0.1f, 0), Vector3f(0, -10, 0))};
    own->received.clear();
    hit->received.clear();
    own->onMessage = [&](Vorta::GameObject*) {
        // The emitter is gone after the first message: only its ID may be used.
        if (Object* self = Object::FindLoaded(firstID))
            DestroyObjectImmediateChecked(self, false);
        // The second emitter is destroyed before the walk reaches it, so the walk must not hold on
        // to a pointer to it.
        if (Object* next = Object::FindLoaded(secondID))
            DestroyObjectImmediateChecked(next, false);
        if (Object* modular = Object::FindLoaded(systemID))
            DestroyObjectImmediateChecked(modular, false);
    };
    // The walk over the emitters takes no delta as an argument, so the time manager has to supply
    // the frame's length.
    time.Advance();
    UpdateLegacyParticleEmitters();
    // Both pairs of the first emitter go out (its game object lives on), then the third's.
    EXPECT_EQ(own->received, (std::vector<std::string>{"Floor", "Floor"}));
    // The second pair still arrives although the emitter died during the first, so the pairs must
    // not depend on the emitter once sending has begun.
    EXPECT_EQ(hit->received, (std::vector<std::string>{"First", "First", "Third"}));
    EXPECT_EQ(Object::FindLoaded(secondID), nullptr);
    EXPECT_EQ(Object::FindLoaded(systemID), nullptr);
    // The third emitter was stepped normally: its particle bounced and is still alive.
    EXPECT_EQ(third->GetParticles().size(), 1u);
}
} // namespace
