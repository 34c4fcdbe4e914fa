/*
 * Supplies the managers and the fixture the particle tests run on. Each scoped class creates a
 * manager, keeps it in its ManagerTable slot while it lives, and empties the slot before
 * destroying it. The fixture brings the static particle state to a known start, and MakeSystem
 * builds the systems.
 */
#include "Tests/Runtime/Particles/ParticleTestSupport.h"

#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"

#include <cmath>

ScopedPhysicsGravity::ScopedPhysicsGravity(const Vector3f& gravity) : m_Manager(CreateObjectFromCode<PhysicsManager>())
{
    ManagerTable::SetManager(kPhysicsManagerSlot, m_Manager);
    m_Manager->SetGravity(gravity);
    // The module is created once the manager is in place with its gravity; the destructor goes the
    // opposite way.
    CreatePhysicsModule();
}

ScopedPhysicsGravity::~ScopedPhysicsGravity()
{
    DestroyPhysicsModule();
    ManagerTable::SetManager(kPhysicsManagerSlot, nullptr);
    DestroyObjectNow(m_Manager);
}

ScopedTimeManager::ScopedTimeManager(float delta) : m_Time(CreateObjectFromCode<TimeManager>())
{
    ManagerTable::SetManager(kTimeManagerSlot, m_Time);
    m_Time->ResetTime();
    // The rate is a whole number: 0.1 gives 10 frames a second exactly, but 0.03 would round to 33
    // and step by about 0.0303 s.
    m_Time->SetCaptureFramerate(static_cast<int>(std::lround(1.0f / delta)));
}

ScopedTimeManager::~ScopedTimeManager()
{
    ManagerTable::SetManager(kTimeManagerSlot, nullptr);
    DestroyObjectNow(m_Time);
}

void ScopedTimeManager::Advance()
{
    m_Time->Update();
}

void ParticleTest::SetUp()
{
    ResetRandomSeedCounter();
    ParticleSystem::SetUseJobs(false);
}

void ParticleTest::TearDown()
{
    // Jobs must be finished before the base class destroys the systems they work on.
    ParticleSystem::SyncJobs();
    ObjectTest::TearDown();
    ParticleSystem::SetUseJobs(true);
    EXPECT_EQ(ParticleSystem::GetPlayingCount(), 0u) << "destroyed systems leave the playing list";
}

ParticleSystem* ParticleTest::MakeSystem(const char* name, bool playOnAwake, bool renderer, Transform* parent)
{
    Vorta::GameObject* gameObject = MakeGameObject(name);
    if (parent != nullptr)
        gameObject->GetTransform()->SetParent(parent);
    // The renderer is added first, so it is already there when the system is attached.
    if (renderer)
        AddComponentByClassName(*gameObject, "ParticleSystemRenderer", nullptr);
    auto* system = static_cast<ParticleSystem*>(CreateObjectFromCode<ParticleSystem>());
    // Set before attaching, so the flag is in place by the time the component joins its object.
    system->GetSettings().playOnAwake = playOnAwake;
    gameObject->AttachComponent(*system);
    return system;
}
