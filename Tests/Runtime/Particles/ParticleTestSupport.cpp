#include "Tests/Runtime/Particles/ParticleTestSupport.h"

#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Scene/WindZone.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"

#include <cmath>

// The particle module's classes and what they draw with, in place of the core's stand-ins.
void EnrolTestProgramClasses()
{
    TimeManager::EnrolClass();
    Mesh::EnrolClass();
    WindZone::EnrolClass();
    Renderer::EnrolClass();
    MeshRenderer::EnrolClass();
    MeshFilter::EnrolClass();
    Camera::EnrolClass();
    RenderTexture::EnrolClass();
    Texture2D::EnrolClass();
    Shader::EnrolClass();
    Material::EnrolClass();
    ParticleSystem::EnrolClass();
    ParticleSystemRenderer::EnrolClass();
    // The physics settings only, for their gravity: no physics kit is started.
    Object::ReplaceClassCallbacks(PhysicsManager::kClassID, PhysicsManager::RegisterClass, nullptr, nullptr, nullptr);
}

ScopedPhysicsGravity::ScopedPhysicsGravity(const Vector3f& gravity) : m_Manager(CreateObjectFromCode<PhysicsManager>())
{
    ManagerTable::SetManager(kPhysicsManagerSlot, m_Manager);
    m_Manager->SetGravity(gravity);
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
    if (renderer)
        AddComponentByClassName(*gameObject, "ParticleSystemRenderer", nullptr);
    auto* system = static_cast<ParticleSystem*>(CreateObjectFromCode<ParticleSystem>());
    system->GetSettings().playOnAwake = playOnAwake;
    gameObject->AttachComponent(*system);
    return system;
}
