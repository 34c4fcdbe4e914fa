#include "Runtime/Bindings/ComponentAccessors.h"
#include "Runtime/Bindings/ObjectReferenceBindingSupport.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <algorithm>
#include <cstdint>

// VortaEngine.ParticleSystem and VortaEngine.ParticleSystemRenderer. Every system member but the
// collider lookup and the collision events waits for the frame's threaded particle update first
// and resolves its receiver again afterwards (the update may run scripts' messages); the
// renderer members read and write the renderer's fields as they are.

namespace
{
constexpr int kColliderClassID = 56;

using InternalCalls::Add;
using InternalCalls::GetValue;
using InternalCalls::SetValue;

ParticleSystem* SystemOf(MonoObject* self)
{
    if (ScriptingObjectToNativeOrRaise<ParticleSystem>(&self) == nullptr)
        return nullptr;
    ParticleSystem::SyncJobs();
    return ScriptingObjectToNativeOrRaise<ParticleSystem>(&self);
}

ParticleSystemRenderer* RendererOf(MonoObject* self)
{
    return ScriptingObjectToNativeOrRaise<ParticleSystemRenderer>(&self);
}

template <class T, T (ParticleSystem::*Get)()>
T Getter(MonoObject* self)
{
    ParticleSystem* system = SystemOf(self);
    return system != nullptr ? (system->*Get)() : T();
}

template <class T, void (ParticleSystem::*Set)(T)>
void Setter(MonoObject* self, T value)
{
    if (ParticleSystem* system = SystemOf(self))
        (system->*Set)(value);
}

template <bool (ParticleSystem::*Get)()>
MonoBoolean BoolGetter(MonoObject* self)
{
    ParticleSystem* system = SystemOf(self);
    return system != nullptr && (system->*Get)() ? 1 : 0;
}

template <void (ParticleSystem::*Set)(bool)>
void BoolSetter(MonoObject* self, MonoBoolean value)
{
    if (ParticleSystem* system = SystemOf(self))
        (system->*Set)(value != 0);
}

MonoObject* ParticleSystem_InstanceIDToCollider(int instanceID)
{
    // The managed type is Collider: only a collider's object is handed out.
    return instanceID == 0 ? nullptr : ManagedObjectOfClass(instanceID, kColliderClassID);
}

int ParticleSystem_get_particleCount(MonoObject* self)
{
    ParticleSystem* system = SystemOf(self);
    return system != nullptr ? static_cast<int>(system->GetParticleCount()) : 0;
}

int ParticleSystem_get_safeCollisionEventSize(MonoObject* self)
{
    ParticleSystem* system = ScriptingObjectToNativeOrRaise<ParticleSystem>(&self);
    return system != nullptr ? static_cast<int>(system->GetParticles().collisionEvents.GetCompletedCount()) : 0;
}

void ParticleSystem_INTERNAL_get_startColor(MonoObject* self, ColorRGBAf* value)
{
    ParticleSystem* system = SystemOf(self);
    if (system == nullptr)
        return;
    const ColorRGBA32 c = system->GetStartColor();
    *value = ColorRGBAf(c.r / 255.0F, c.g / 255.0F, c.b / 255.0F, c.a / 255.0F);
}

void ParticleSystem_INTERNAL_set_startColor(MonoObject* self, const ColorRGBAf* value)
{
    if (ParticleSystem* system = SystemOf(self))
        system->SetStartColor(ColorRGBA32(UnitFloatToByte(value->r), UnitFloatToByte(value->g), UnitFloatToByte(value->b),
                                          UnitFloatToByte(value->a)));
}

int ParticleSystem_get_simulationSpace(MonoObject* self)
{
    ParticleSystem* system = SystemOf(self);
    return system != nullptr ? system->GetSimulationSpace() : 0;
}

void ParticleSystem_set_simulationSpace(MonoObject* self, int space)
{
    if (ParticleSystem* system = SystemOf(self))
        system->SetSimulationSpace(space);
}

// The array's records, never past its end: a negative size or one beyond the length is the
// whole array.
void ParticleSystem_SetParticles(MonoObject* self, MonoArray* particles, int size)
{
    ParticleSystem* system = SystemOf(self);
    if (system == nullptr)
        return;
    const size_t length = particles != nullptr ? GetScriptingArrayLength(particles) : 0;
    const size_t count = size < 0 || static_cast<size_t>(size) > length ? length : static_cast<size_t>(size);
    const auto* records =
        count > 0 ? static_cast<const ManagedParticle*>(GetScriptingArrayElementAddress(particles, 0, sizeof(ManagedParticle)))
                  : nullptr;
    system->SetParticles(records, count);
}

int ParticleSystem_GetParticles(MonoObject* self, MonoArray* particles)
{
    ParticleSystem* system = SystemOf(self);
    if (system == nullptr || particles == nullptr)
        return 0;
    const size_t length = GetScriptingArrayLength(particles);
    if (length == 0)
        return 0;
    auto* records = static_cast<ManagedParticle*>(GetScriptingArrayElementAddress(particles, 0, sizeof(ManagedParticle)));
    return static_cast<int>(system->GetParticles(records, length));
}

// Events recorded against the game object from the last completed update, grouped by object.
int ParticleSystem_GetCollisionEvents(MonoObject* self, MonoObject* gameObject, MonoArray* events)
{
    ParticleSystem* system = ScriptingObjectToNativeOrRaise<ParticleSystem>(&self);
    if (system == nullptr)
        return 0;
    auto* target = ScriptingObjectToNativeOrRaise<Vorta::GameObject>(&gameObject);
    if (target == nullptr || events == nullptr)
        return 0;
    const size_t capacity = GetScriptingArrayLength(events);
    void* out = capacity > 0 ? GetScriptingArrayElementAddress(events, 0, ParticleCollisionEvents::kScriptRecordSize)
                             : nullptr;
    const size_t copied =
        out != nullptr ? system->GetParticles().collisionEvents.CopyForGameObject(target->GetInstanceID(), out, capacity)
                       : 0;
    return static_cast<int>(copied);
}

void ParticleSystem_Internal_Simulate(MonoObject* self, float t, MonoBoolean restart)
{
    if (ParticleSystem* system = SystemOf(self))
        system->Simulate(t, restart != 0);
}

void ParticleSystem_Internal_Play(MonoObject* self)
{
    if (ParticleSystem* system = SystemOf(self))
        system->Play(true);
}

void ParticleSystem_Internal_Stop(MonoObject* self)
{
    if (ParticleSystem* system = SystemOf(self))
        system->Stop();
}

void ParticleSystem_Internal_Pause(MonoObject* self)
{
    if (ParticleSystem* system = SystemOf(self))
        system->Pause();
}

void ParticleSystem_Internal_Clear(MonoObject* self)
{
    if (ParticleSystem* system = SystemOf(self))
        system->Clear(true);
}

MonoBoolean ParticleSystem_Internal_IsAlive(MonoObject* self)
{
    ParticleSystem* system = SystemOf(self);
    return system != nullptr && system->IsAlive() ? 1 : 0;
}

void ParticleSystem_INTERNAL_CALL_Emit(MonoObject* self, int count)
{
    if (ParticleSystem* system = SystemOf(self))
        system->Emit(count);
}

void ParticleSystem_Internal_Emit(MonoObject* self, const ManagedParticle* particle)
{
    if (ParticleSystem* system = SystemOf(self))
        system->EmitParticle(*particle);
}

MonoObject* ParticleSystemRenderer_get_mesh(MonoObject* self)
{
    ParticleSystemRenderer* renderer = RendererOf(self);
    return renderer != nullptr ? ManagedObjectOfClass(renderer->GetMeshID(0), Mesh::kClassID) : nullptr;
}

// The managed mesh's instance ID as it is (0 for null); the cached meshes follow.
void ParticleSystemRenderer_set_mesh(MonoObject* self, MonoObject* mesh)
{
    if (ParticleSystemRenderer* renderer = RendererOf(self))
        renderer->SetMeshID(0, mesh != nullptr ? GetManagedObjectInstanceID(mesh) : 0);
}
} // namespace

#define VORTA_SYSTEM(member, function) Add("VortaEngine.ParticleSystem::" #member, reinterpret_cast<const void*>(function))
// Variadic: the accessor templates' arguments hold commas.
#define VORTA_RENDERER(member, ...) \
    Add("VortaEngine.ParticleSystemRenderer::" #member, reinterpret_cast<const void*>(__VA_ARGS__))

void RegisterParticleSystemBindings()
{
    using PS = ParticleSystem;
    VORTA_SYSTEM(InstanceIDToCollider, &ParticleSystem_InstanceIDToCollider);
    VORTA_SYSTEM(get_startDelay, (&Getter<float, &PS::GetStartDelay>));
    VORTA_SYSTEM(set_startDelay, (&Setter<float, &PS::SetStartDelay>));
    VORTA_SYSTEM(get_isPlaying, &BoolGetter<&PS::IsPlaying>);
    VORTA_SYSTEM(get_isStopped, &BoolGetter<&PS::IsStopped>);
    VORTA_SYSTEM(get_isPaused, &BoolGetter<&PS::IsPaused>);
    VORTA_SYSTEM(get_loop, &BoolGetter<&PS::GetLoop>);
    VORTA_SYSTEM(set_loop, &BoolSetter<&PS::SetLoop>);
    VORTA_SYSTEM(get_playOnAwake, &BoolGetter<&PS::GetPlayOnAwake>);
    VORTA_SYSTEM(set_playOnAwake, &BoolSetter<&PS::SetPlayOnAwake>);
    VORTA_SYSTEM(get_time, (&Getter<float, &PS::GetTime>));
    VORTA_SYSTEM(set_time, (&Setter<float, &PS::SetTime>));
    VORTA_SYSTEM(get_duration, (&Getter<float, &PS::GetDuration>));
    VORTA_SYSTEM(get_playbackSpeed, (&Getter<float, &PS::GetPlaybackSpeed>));
    VORTA_SYSTEM(set_playbackSpeed, (&Setter<float, &PS::SetPlaybackSpeed>));
    VORTA_SYSTEM(get_particleCount, &ParticleSystem_get_particleCount);
    VORTA_SYSTEM(get_safeCollisionEventSize, &ParticleSystem_get_safeCollisionEventSize);
    VORTA_SYSTEM(get_enableEmission, &BoolGetter<&PS::GetEnableEmission>);
    VORTA_SYSTEM(set_enableEmission, &BoolSetter<&PS::SetEnableEmission>);
    VORTA_SYSTEM(get_emissionRate, (&Getter<float, &PS::GetEmissionRate>));
    VORTA_SYSTEM(set_emissionRate, (&Setter<float, &PS::SetEmissionRate>));
    VORTA_SYSTEM(get_startSpeed, (&Getter<float, &PS::GetStartSpeed>));
    VORTA_SYSTEM(set_startSpeed, (&Setter<float, &PS::SetStartSpeed>));
    VORTA_SYSTEM(get_startSize, (&Getter<float, &PS::GetStartSize>));
    VORTA_SYSTEM(set_startSize, (&Setter<float, &PS::SetStartSize>));
    VORTA_SYSTEM(INTERNAL_get_startColor, &ParticleSystem_INTERNAL_get_startColor);
    VORTA_SYSTEM(INTERNAL_set_startColor, &ParticleSystem_INTERNAL_set_startColor);
    VORTA_SYSTEM(get_startRotation, (&Getter<float, &PS::GetStartRotation>));
    VORTA_SYSTEM(set_startRotation, (&Setter<float, &PS::SetStartRotation>));
    VORTA_SYSTEM(get_startLifetime, (&Getter<float, &PS::GetStartLifetime>));
    VORTA_SYSTEM(set_startLifetime, (&Setter<float, &PS::SetStartLifetime>));
    VORTA_SYSTEM(get_gravityModifier, (&Getter<float, &PS::GetGravityModifier>));
    VORTA_SYSTEM(set_gravityModifier, (&Setter<float, &PS::SetGravityModifier>));
    VORTA_SYSTEM(get_maxParticles, (&Getter<int, &PS::GetMaxParticles>));
    VORTA_SYSTEM(set_maxParticles, (&Setter<int, &PS::SetMaxParticles>));
    VORTA_SYSTEM(get_simulationSpace, &ParticleSystem_get_simulationSpace);
    VORTA_SYSTEM(set_simulationSpace, &ParticleSystem_set_simulationSpace);
    VORTA_SYSTEM(get_randomSeed, (&Getter<uint32_t, &PS::GetRandomSeed>));
    VORTA_SYSTEM(set_randomSeed, (&Setter<uint32_t, &PS::SetRandomSeed>));
    VORTA_SYSTEM(SetParticles, &ParticleSystem_SetParticles);
    VORTA_SYSTEM(GetParticles, &ParticleSystem_GetParticles);
    VORTA_SYSTEM(GetCollisionEvents, &ParticleSystem_GetCollisionEvents);
    VORTA_SYSTEM(Internal_Simulate, &ParticleSystem_Internal_Simulate);
    VORTA_SYSTEM(Internal_Play, &ParticleSystem_Internal_Play);
    VORTA_SYSTEM(Internal_Stop, &ParticleSystem_Internal_Stop);
    VORTA_SYSTEM(Internal_Pause, &ParticleSystem_Internal_Pause);
    VORTA_SYSTEM(Internal_Clear, &ParticleSystem_Internal_Clear);
    VORTA_SYSTEM(Internal_IsAlive, &ParticleSystem_Internal_IsAlive);
    VORTA_SYSTEM(INTERNAL_CALL_Emit, &ParticleSystem_INTERNAL_CALL_Emit);
    VORTA_SYSTEM(Internal_Emit, &ParticleSystem_Internal_Emit);

    using PR = ParticleSystemRenderer;
    VORTA_RENDERER(get_renderMode, &GetValue<PR, int, &PR::GetRenderMode>);
    VORTA_RENDERER(set_renderMode, &SetValue<PR, int, &PR::SetRenderMode>);
    VORTA_RENDERER(get_lengthScale, &GetValue<PR, float, &PR::GetLengthScale>);
    VORTA_RENDERER(set_lengthScale, &SetValue<PR, float, &PR::SetLengthScale>);
    VORTA_RENDERER(get_velocityScale, &GetValue<PR, float, &PR::GetVelocityScale>);
    VORTA_RENDERER(set_velocityScale, &SetValue<PR, float, &PR::SetVelocityScale>);
    VORTA_RENDERER(get_cameraVelocityScale, &GetValue<PR, float, &PR::GetCameraVelocityScale>);
    VORTA_RENDERER(set_cameraVelocityScale, &SetValue<PR, float, &PR::SetCameraVelocityScale>);
    VORTA_RENDERER(get_maxParticleSize, &GetValue<PR, float, &PR::GetMaxParticleSize>);
    VORTA_RENDERER(set_maxParticleSize, &SetValue<PR, float, &PR::SetMaxParticleSize>);
    VORTA_RENDERER(get_mesh, &ParticleSystemRenderer_get_mesh);
    VORTA_RENDERER(set_mesh, &ParticleSystemRenderer_set_mesh);
}
