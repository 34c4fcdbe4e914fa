/*
 * Makes the engine classes the particle tests work with known to the object system: time and
 * quality settings, scene and rendering classes, and the particle classes themselves. Each goes
 * through its own EnrolClass except PhysicsManager, whose callbacks are replaced instead.
 */
#include "Runtime/Core/Object.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Core/DelayedCallManager.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/WorldParticleCollider.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Scene/WindZone.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"

// The particle module's classes and what they draw with, in place of the core's stand-ins.
void EnrolTestProgramClasses()
{
    TimeManager::EnrolClass();
    QualitySettings::EnrolClass();
    Mesh::EnrolClass();
    WindZone::EnrolClass();
    // Renderer is enrolled ahead of MeshRenderer, ParticleSystemRenderer and ParticleRenderer;
    // keep it in front when adding another kind.
    Renderer::EnrolClass();
    MeshRenderer::EnrolClass();
    MeshFilter::EnrolClass();
    Camera::EnrolClass();
    RenderTexture::EnrolClass();
    Texture2D::EnrolClass();
    Shader::EnrolClass();
    Material::EnrolClass();
    // The tests add this class and ParticleSystemRenderer by class name as well, so both names
    // have to resolve.
    ParticleSystem::EnrolClass();
    ParticleSystemRenderer::EnrolClass();
    // ParticleEmitter likewise comes before its ellipsoid and mesh variants.
    ParticleEmitter::EnrolClass();
    EllipsoidParticleEmitter::EnrolClass();
    MeshParticleEmitter::EnrolClass();
    ParticleAnimator::EnrolClass();
    WorldParticleCollider::EnrolClass();
    ParticleRenderer::EnrolClass();
    // The physics settings only, for their gravity: no physics kit is started.
    Object::ReplaceClassCallbacks(PhysicsManager::kClassID, PhysicsManager::RegisterClass, nullptr, nullptr, nullptr);
}

