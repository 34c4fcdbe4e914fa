/*
 * Connects script calls on three legacy particle components to native functions that read or write
 * the component directly. Each body defined here turns the managed receiver into its native
 * component through one lookup per component type, and falls back to zero, null or no action when
 * that gives nothing. Plain fields share accessor templates that take the member pointer as a
 * template argument, while arrays, emission and properties with their own native accessors have
 * separate functions. Registration passes every binding through one helper that also records its
 * name, so the order can be read back afterwards. That list is the only state kept here, and it is
 * empty until registration has run.
 */
#include "Runtime/Bindings/LegacyParticleBindings.h"

#include "Runtime/Bindings/ComponentAccessors.h"
#include "Runtime/Bindings/InternalCalls.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/ParticleRenderer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// VortaEngine.ParticleEmitter, VortaEngine.ParticleAnimator and VortaEngine.ParticleRenderer: the
// legacy particle components' settings, particle list, explicit emission and simulation, forces,
// colour animation, render mode, stretching, size limit and texture-sheet tiles.

namespace
{
using InternalCalls::GetValue;
using InternalCalls::SetValue;

std::vector<const char*>& RegisteredNames()
{
    // Built on first use, so it does not depend on the order in which static objects of different
    // sources are initialised. It holds bare pointers, which stay valid because the names passed
    // in are string literals.
    static std::vector<const char*> s_Names;
    return s_Names;
}

void AddInOrder(const char* name, const void* function)
{
    // The name is recorded in the same step as the registration, so the list cannot drift from the
    // real order. A binding added by calling InternalCalls::Add directly would be missing from it.
    RegisteredNames().push_back(name);
    InternalCalls::Add(name, function);
}

// The record Emit3 is given by address: 14 floats.
struct InternalEmitParticleArguments
{
    // Field order and types are the layout the caller fills in, so moving a field would make Emit3
    // read the wrong values without any error.
    Vector3f position;
    Vector3f velocity;
    float size;
    float energy;
    // Four float channels here; Emit3 reduces each to a byte before the particle is made.
    ColorRGBAf color;
    float rotation;
    float angularVelocity;
};
// 3 + 3 + 1 + 1 + 4 + 1 + 1 = 14 floats of 4 bytes give 56. The check catches a changed size or
// padding, but not two fields of equal size that swap places.
static_assert(sizeof(InternalEmitParticleArguments) == 56);

ParticleEmitter* EmitterOf(MonoObject* self)
{
    // The lookup takes the address of the reference, hence &self on the parameter. Callers must
    // test the result for null before using it.
    return ScriptingObjectToNativeOrRaise<ParticleEmitter>(&self);
}

ParticleAnimator* AnimatorOf(MonoObject* self)
{
    return ScriptingObjectToNativeOrRaise<ParticleAnimator>(&self);
}

// Scripts' ranges are never negative: max(value, 0), not a number becoming 0.
float NotBelowZero(float value)
{
    // The comparison is written so that NaN fails it and becomes 0; std::max(value, 0.0f) would
    // return the NaN. So -2 gives 0, 0.5 stays 0.5, and positive infinity passes through.
    return value > 0.0f ? value : 0.0f;
}

// The field is a template argument, not a run-time one, because a registered body is a bare
// function address with no room for extra data. Each field therefore gets a function of its own.
template <float ParticleEmitter::*Field>
float EmitterFloat(MonoObject* self)
{
    ParticleEmitter* emitter = EmitterOf(self);
    return emitter != nullptr ? emitter->*Field : 0.0f;
}

// Clamped is chosen per property at registration: with it a script's -2 is stored as 0, without it
// as -2. Only the one field is written, so a minimum is not compared with its maximum here.
template <float ParticleEmitter::*Field, bool Clamped>
void SetEmitterFloat(MonoObject* self, float value)
{
    if (ParticleEmitter* emitter = EmitterOf(self))
        emitter->*Field = Clamped ? NotBelowZero(value) : value;
}

template <bool ParticleEmitter::*Field>
MonoBoolean EmitterFlag(MonoObject* self)
{
    ParticleEmitter* emitter = EmitterOf(self);
    // The conditional applies to the whole && expression, so a null emitter is never dereferenced
    // and reads as false.
    return emitter != nullptr && emitter->*Field ? 1 : 0;
}

template <bool ParticleEmitter::*Field>
void SetEmitterFlag(MonoObject* self, MonoBoolean value)
{
    // Any non-zero byte counts as true, so the native bool only ever receives a proper true or
    // false.
    if (ParticleEmitter* emitter = EmitterOf(self))
        emitter->*Field = value != 0;
}

// The vector goes back through an address instead of a return value. For a null emitter *out is
// not written and keeps what the caller put there.
template <Vector3f ParticleEmitter::*Field>
void EmitterVector(MonoObject* self, Vector3f* out)
{
    if (ParticleEmitter* emitter = EmitterOf(self))
        *out = emitter->*Field;
}

template <Vector3f ParticleEmitter::*Field>
void SetEmitterVector(MonoObject* self, const Vector3f* value)
{
    if (ParticleEmitter* emitter = EmitterOf(self))
        emitter->*Field = *value;
}

MonoBoolean ParticleEmitter_get_emit(MonoObject* self)
{
    ParticleEmitter* emitter = EmitterOf(self);
    // Goes through the emitter's accessor, unlike the flags that the template reads straight from
    // a field.
    return emitter != nullptr && emitter->GetEmit() ? 1 : 0;
}

void ParticleEmitter_set_emit(MonoObject* self, MonoBoolean value)
{
    if (ParticleEmitter* emitter = EmitterOf(self))
        emitter->SetEmit(value != 0);
}

MonoBoolean ParticleEmitter_get_enabled(MonoObject* self)
{
    ParticleEmitter* emitter = EmitterOf(self);
    return emitter != nullptr && emitter->GetEnabled() ? 1 : 0;
}

void ParticleEmitter_set_enabled(MonoObject* self, MonoBoolean value)
{
    if (ParticleEmitter* emitter = EmitterOf(self))
        emitter->SetEnabled(value != 0);
}

MonoArray* ParticleEmitter_get_particles(MonoObject* self)
{
    // The receiver is looked up before the class is tested, so a bad receiver is dealt with by the
    // lookup even when there is no manager.
    ParticleEmitter* emitter = EmitterOf(self);
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* particleClass = manager != nullptr ? manager->GetCommonClasses().particle : nullptr;
    if (emitter == nullptr || particleClass == nullptr)
        return nullptr;
    const int count = static_cast<int>(emitter->GetParticles().size());
    // Each call allocates a new array of exactly the current count, so a script that reads the
    // property in a loop allocates every time. With no particles the result is an empty array, not
    // null.
    MonoArray* array = mono_array_new(mono_domain_get(), particleClass, static_cast<uintptr_t>(count));
    if (count > 0)
        emitter->ReadParticles(
            reinterpret_cast<ManagedLegacyParticle*>(mono_array_addr_with_size(array, sizeof(ManagedLegacyParticle), 0)),
            0, count);
    return array;
}

// A null array counts as an empty one: every particle goes.
void ParticleEmitter_set_particles(MonoObject* self, MonoArray* particles)
{
    ParticleEmitter* emitter = EmitterOf(self);
    if (emitter == nullptr)
        return;
    // The receiver has already been checked, so a dead emitter takes precedence over whatever
    // array was passed.
    const size_t length = particles != nullptr ? mono_array_length(particles) : 0;
    // The element address is taken only when there is an element. The stride is the native
    // record's size, so ManagedLegacyParticle must match the managed struct byte for byte.
    const auto* records =
        length > 0 ? reinterpret_cast<const ManagedLegacyParticle*>(
                         mono_array_addr_with_size(particles, sizeof(ManagedLegacyParticle), 0))
                   : nullptr;
    emitter->WriteParticles(records, length);
}

int ParticleEmitter_get_particleCount(MonoObject* self)
{
    ParticleEmitter* emitter = EmitterOf(self);
    // Uses the same list size as the particles getter, so the two agree as long as nothing changes
    // the list in between.
    return emitter != nullptr ? static_cast<int>(emitter->GetParticles().size()) : 0;
}

void ParticleEmitter_INTERNAL_CALL_ClearParticles(MonoObject* self)
{
    if (ParticleEmitter* emitter = EmitterOf(self))
        emitter->ClearParticles();
}

void ParticleEmitter_Emit2(MonoObject* self, int count)
{
    // The count is handed on as the script gave it; no range is applied here.
    if (ParticleEmitter* emitter = EmitterOf(self))
        emitter->EmitFromScript(count);
}

void ParticleEmitter_Emit3(MonoObject* self, const InternalEmitParticleArguments* arguments)
{
    ParticleEmitter* emitter = EmitterOf(self);
    // A null record emits nothing and raises nothing itself, whereas the receiver lookup has
    // already run by this point.
    if (emitter == nullptr || arguments == nullptr)
        return;
    const ColorRGBAf& c = arguments->color;
    // Size and energy go on unclamped, unlike the emitter's minimum and maximum settings, which
    // cut negative values to 0.
    emitter->EmitParticle(arguments->position, arguments->velocity, arguments->size, arguments->energy,
                          ColorRGBA32(LegacyColorByte(c.r), LegacyColorByte(c.g), LegacyColorByte(c.b),
                                      LegacyColorByte(c.a)),
                          arguments->rotation, arguments->angularVelocity);
}

void ParticleEmitter_Simulate(MonoObject* self, float deltaTime)
{
    // The script's time step is passed on unchanged, negative or zero included.
    if (ParticleEmitter* emitter = EmitterOf(self))
        emitter->StepFrame(deltaTime);
}

template <bool ParticleAnimator::*Field>
MonoBoolean AnimatorFlag(MonoObject* self)
{
    ParticleAnimator* animator = AnimatorOf(self);
    return animator != nullptr && animator->*Field ? 1 : 0;
}

template <bool ParticleAnimator::*Field>
void SetAnimatorFlag(MonoObject* self, MonoBoolean value)
{
    if (ParticleAnimator* animator = AnimatorOf(self))
        animator->*Field = value != 0;
}

template <float ParticleAnimator::*Field>
float AnimatorFloat(MonoObject* self)
{
    ParticleAnimator* animator = AnimatorOf(self);
    return animator != nullptr ? animator->*Field : 0.0f;
}

template <float ParticleAnimator::*Field>
void SetAnimatorFloat(MonoObject* self, float value)
{
    // There is no clamped variant as there is for the emitter: negative values and NaN are stored
    // as they come.
    if (ParticleAnimator* animator = AnimatorOf(self))
        animator->*Field = value;
}

template <Vector3f ParticleAnimator::*Field>
void AnimatorVector(MonoObject* self, Vector3f* out)
{
    // As with the emitter's vectors, *out stays untouched when there is no animator.
    if (ParticleAnimator* animator = AnimatorOf(self))
        *out = animator->*Field;
}

template <Vector3f ParticleAnimator::*Field>
void SetAnimatorVector(MonoObject* self, const Vector3f* value)
{
    if (ParticleAnimator* animator = AnimatorOf(self))
        animator->*Field = *value;
}

MonoBoolean ParticleAnimator_get_autodestruct(MonoObject* self)
{
    ParticleAnimator* animator = AnimatorOf(self);
    return animator != nullptr && animator->GetAutodestruct() ? 1 : 0;
}

void ParticleAnimator_set_autodestruct(MonoObject* self, MonoBoolean value)
{
    if (ParticleAnimator* animator = AnimatorOf(self))
        animator->SetAutodestruct(value != 0);
}

MonoArray* ParticleAnimator_get_colorAnimation(MonoObject* self)
{
    ParticleAnimator* animator = AnimatorOf(self);
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* colorClass = manager != nullptr ? manager->GetCommonClasses().color : nullptr;
    if (animator == nullptr || colorClass == nullptr)
        return nullptr;
    // The length is fixed at kColorKeys because GetColorAnimation receives only an address and no
    // length, so the array has to be big enough beforehand.
    MonoArray* array = mono_array_new(mono_domain_get(), colorClass, ParticleAnimator::kColorKeys);
    animator->GetColorAnimation(reinterpret_cast<ColorRGBAf*>(mono_array_addr_with_size(array, sizeof(ColorRGBAf), 0)));
    return array;
}

// The array is checked before the receiver: a dead receiver with a bad array raises the array's
// exception.
void ParticleAnimator_set_colorAnimation(MonoObject* self, MonoArray* colors)
{
    if (colors == nullptr)
    {
        // Raising does not leave this function, so the return after it is what keeps the null
        // array from being used below.
        RaiseNullReferenceException("(null)");
        return;
    }
    // SetColorAnimation is given no length either, so this test is what guarantees the array holds
    // the number of keys it expects. Both shorter and longer arrays are refused, and the animator
    // keeps its old colours.
    if (mono_array_length(colors) != ParticleAnimator::kColorKeys)
    {
        // The count is spelled out in the text and does not follow kColorKeys, so the two have to
        // be changed together.
        RaiseVortaException(" Array needs to contain exactly 5 Colors for colorAnimation.");
        return;
    }
    if (ParticleAnimator* animator = AnimatorOf(self))
        animator->SetColorAnimation(
            reinterpret_cast<const ColorRGBAf*>(mono_array_addr_with_size(colors, sizeof(ColorRGBAf), 0)));
}

ParticleRenderer* RendererOf(MonoObject* self)
{
    return ScriptingObjectToNativeOrRaise<ParticleRenderer>(&self);
}

MonoArray* ParticleRenderer_get_uvTiles(MonoObject* self)
{
    ParticleRenderer* renderer = RendererOf(self);
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* rectClass = manager != nullptr ? manager->GetCommonClasses().rect : nullptr;
    if (renderer == nullptr || rectClass == nullptr)
        return nullptr;
    const size_t count = renderer->GetUVTileCount();
    // The array is sized from the same count that bounds the copy below, so the copy fills it
    // exactly. Rectf must have the layout of the managed rect, since elements are copied as raw
    // native values.
    MonoArray* array = mono_array_new(mono_domain_get(), rectClass, count);
    if (array != nullptr && count != 0)
        std::copy(renderer->GetUVTiles(), renderer->GetUVTiles() + count,
                  reinterpret_cast<Rectf*>(mono_array_addr_with_size(array, sizeof(Rectf), 0)));
    return array;
}

// The array is checked before the receiver, as for the colour animation.
void ParticleRenderer_set_uvTiles(MonoObject* self, MonoArray* tiles)
{
    // Null is an error here, in contrast to the particle list, where it means empty. An array of
    // length 0 does pass and reaches the renderer with a count of 0.
    if (tiles == nullptr)
    {
        RaiseNullReferenceException("(null)");
        return;
    }
    if (ParticleRenderer* renderer = RendererOf(self))
        renderer->SetUVTiles(reinterpret_cast<const Rectf*>(mono_array_addr_with_size(tiles, sizeof(Rectf), 0)),
                             mono_array_length(tiles));
}
} // namespace

const std::vector<const char*>& GetLegacyParticleBindingOrder()
{
    // Returns the live list, not a copy: a later registration empties and refills it, which
    // invalidates iterators a caller still holds.
    return RegisteredNames();
}

void RegisterLegacyParticleBindings()
{
    // Starting from empty keeps a second registration from listing every name twice.
    RegisteredNames().clear();
// #member turns the first argument into text that joins the class prefix, so get_emit becomes
// "VortaEngine.ParticleEmitter::get_emit". The first argument must therefore be spelled exactly as
// the managed method's name.
#define VORTA_EMITTER(member, function) \
    AddInOrder("VortaEngine.ParticleEmitter::" #member, reinterpret_cast<const void*>(function))
    using PE = ParticleEmitter;
    VORTA_EMITTER(get_emit, &ParticleEmitter_get_emit);
    VORTA_EMITTER(set_emit, &ParticleEmitter_set_emit);
    VORTA_EMITTER(get_minSize, &EmitterFloat<&PE::minSize>);
    // The extra parentheses are needed: without them the preprocessor would split the template
    // arguments at their comma and see three macro arguments.
    VORTA_EMITTER(set_minSize, (&SetEmitterFloat<&PE::minSize, true>));
    VORTA_EMITTER(get_maxSize, &EmitterFloat<&PE::maxSize>);
    VORTA_EMITTER(set_maxSize, (&SetEmitterFloat<&PE::maxSize, true>));
    VORTA_EMITTER(get_minEnergy, &EmitterFloat<&PE::minEnergy>);
    VORTA_EMITTER(set_minEnergy, (&SetEmitterFloat<&PE::minEnergy, true>));
    VORTA_EMITTER(get_maxEnergy, &EmitterFloat<&PE::maxEnergy>);
    VORTA_EMITTER(set_maxEnergy, (&SetEmitterFloat<&PE::maxEnergy, true>));
    VORTA_EMITTER(get_minEmission, &EmitterFloat<&PE::minEmission>);
    VORTA_EMITTER(set_minEmission, (&SetEmitterFloat<&PE::minEmission, true>));
    VORTA_EMITTER(get_maxEmission, &EmitterFloat<&PE::maxEmission>);
    VORTA_EMITTER(set_maxEmission, (&SetEmitterFloat<&PE::maxEmission, true>));
    VORTA_EMITTER(get_emitterVelocityScale, &EmitterFloat<&PE::emitterVelocityScale>);
    // Unclamped, so a script may set a negative scale.
    VORTA_EMITTER(set_emitterVelocityScale, (&SetEmitterFloat<&PE::emitterVelocityScale, false>));
    VORTA_EMITTER(INTERNAL_get_worldVelocity, &EmitterVector<&PE::worldVelocity>);
    VORTA_EMITTER(INTERNAL_set_worldVelocity, &SetEmitterVector<&PE::worldVelocity>);
    VORTA_EMITTER(INTERNAL_get_localVelocity, &EmitterVector<&PE::localVelocity>);
    VORTA_EMITTER(INTERNAL_set_localVelocity, &SetEmitterVector<&PE::localVelocity>);
    VORTA_EMITTER(INTERNAL_get_rndVelocity, &EmitterVector<&PE::rndVelocity>);
    VORTA_EMITTER(INTERNAL_set_rndVelocity, &SetEmitterVector<&PE::rndVelocity>);
    VORTA_EMITTER(get_useWorldSpace, &EmitterFlag<&PE::m_UseWorldSpace>);
    VORTA_EMITTER(set_useWorldSpace, &SetEmitterFlag<&PE::m_UseWorldSpace>);
    VORTA_EMITTER(get_rndRotation, &EmitterFlag<&PE::rndRotation>);
    VORTA_EMITTER(set_rndRotation, &SetEmitterFlag<&PE::rndRotation>);
    VORTA_EMITTER(get_angularVelocity, &EmitterFloat<&PE::angularVelocity>);
    // The base angular velocity keeps its sign, while the random amount registered after it is cut
    // at 0.
    VORTA_EMITTER(set_angularVelocity, (&SetEmitterFloat<&PE::angularVelocity, false>));
    VORTA_EMITTER(get_rndAngularVelocity, &EmitterFloat<&PE::rndAngularVelocity>);
    VORTA_EMITTER(set_rndAngularVelocity, (&SetEmitterFloat<&PE::rndAngularVelocity, true>));
    VORTA_EMITTER(get_particles, &ParticleEmitter_get_particles);
    VORTA_EMITTER(set_particles, &ParticleEmitter_set_particles);
    VORTA_EMITTER(get_particleCount, &ParticleEmitter_get_particleCount);
    VORTA_EMITTER(INTERNAL_CALL_ClearParticles, &ParticleEmitter_INTERNAL_CALL_ClearParticles);
    VORTA_EMITTER(Emit2, &ParticleEmitter_Emit2);
    VORTA_EMITTER(Emit3, &ParticleEmitter_Emit3);
    VORTA_EMITTER(Simulate, &ParticleEmitter_Simulate);
    VORTA_EMITTER(get_enabled, &ParticleEmitter_get_enabled);
    VORTA_EMITTER(set_enabled, &ParticleEmitter_set_enabled);
#undef VORTA_EMITTER

#define VORTA_ANIMATOR(member, function) \
    AddInOrder("VortaEngine.ParticleAnimator::" #member, reinterpret_cast<const void*>(function))
    using PA = ParticleAnimator;
    // No parentheses are needed in this group, as the animator templates take a single argument
    // and so contain no comma.
    VORTA_ANIMATOR(get_doesAnimateColor, &AnimatorFlag<&PA::m_DoesAnimateColor>);
    VORTA_ANIMATOR(set_doesAnimateColor, &SetAnimatorFlag<&PA::m_DoesAnimateColor>);
    VORTA_ANIMATOR(INTERNAL_get_worldRotationAxis, &AnimatorVector<&PA::worldRotationAxis>);
    VORTA_ANIMATOR(INTERNAL_set_worldRotationAxis, &SetAnimatorVector<&PA::worldRotationAxis>);
    VORTA_ANIMATOR(INTERNAL_get_localRotationAxis, &AnimatorVector<&PA::localRotationAxis>);
    VORTA_ANIMATOR(INTERNAL_set_localRotationAxis, &SetAnimatorVector<&PA::localRotationAxis>);
    VORTA_ANIMATOR(get_sizeGrow, &AnimatorFloat<&PA::sizeGrow>);
    VORTA_ANIMATOR(set_sizeGrow, &SetAnimatorFloat<&PA::sizeGrow>);
    VORTA_ANIMATOR(INTERNAL_get_rndForce, &AnimatorVector<&PA::rndForce>);
    VORTA_ANIMATOR(INTERNAL_set_rndForce, &SetAnimatorVector<&PA::rndForce>);
    VORTA_ANIMATOR(INTERNAL_get_force, &AnimatorVector<&PA::force>);
    VORTA_ANIMATOR(INTERNAL_set_force, &SetAnimatorVector<&PA::force>);
    VORTA_ANIMATOR(get_damping, &AnimatorFloat<&PA::damping>);
    VORTA_ANIMATOR(set_damping, &SetAnimatorFloat<&PA::damping>);
    VORTA_ANIMATOR(get_autodestruct, &ParticleAnimator_get_autodestruct);
    VORTA_ANIMATOR(set_autodestruct, &ParticleAnimator_set_autodestruct);
    VORTA_ANIMATOR(get_colorAnimation, &ParticleAnimator_get_colorAnimation);
    VORTA_ANIMATOR(set_colorAnimation, &ParticleAnimator_set_colorAnimation);
#undef VORTA_ANIMATOR

// Variadic: the accessor templates' arguments hold commas.
#define VORTA_RENDERER(member, ...) \
    AddInOrder("VortaEngine.ParticleRenderer::" #member, reinterpret_cast<const void*>(__VA_ARGS__))
    using PR = ParticleRenderer;
    // The render mode crosses to scripts as a plain int through the shared accessors, which work
    // with getter and setter methods instead of fields.
    VORTA_RENDERER(get_particleRenderMode, &GetValue<PR, int, &PR::GetRenderMode>);
    VORTA_RENDERER(set_particleRenderMode, &SetValue<PR, int, &PR::SetRenderMode>);
    VORTA_RENDERER(get_lengthScale, &GetValue<PR, float, &PR::GetLengthScale>);
    VORTA_RENDERER(set_lengthScale, &SetValue<PR, float, &PR::SetLengthScale>);
    VORTA_RENDERER(get_velocityScale, &GetValue<PR, float, &PR::GetVelocityScale>);
    VORTA_RENDERER(set_velocityScale, &SetValue<PR, float, &PR::SetVelocityScale>);
    VORTA_RENDERER(get_cameraVelocityScale, &GetValue<PR, float, &PR::GetCameraVelocityScale>);
    VORTA_RENDERER(set_cameraVelocityScale, &SetValue<PR, float, &PR::SetCameraVelocityScale>);
    VORTA_RENDERER(get_maxParticleSize, &GetValue<PR, float, &PR::GetMaxParticleSize>);
    VORTA_RENDERER(set_maxParticleSize, &SetValue<PR, float, &PR::SetMaxParticleSize>);
    VORTA_RENDERER(get_uvAnimationXTile, &GetValue<PR, int, &PR::GetXTile>);
    VORTA_RENDERER(set_uvAnimationXTile, &SetValue<PR, int, &PR::SetXTile>);
    VORTA_RENDERER(get_uvAnimationYTile, &GetValue<PR, int, &PR::GetYTile>);
    VORTA_RENDERER(set_uvAnimationYTile, &SetValue<PR, int, &PR::SetYTile>);
    VORTA_RENDERER(get_uvAnimationCycles, &GetValue<PR, float, &PR::GetCycles>);
    VORTA_RENDERER(set_uvAnimationCycles, &SetValue<PR, float, &PR::SetCycles>);
    // Tiles are an array that has to be allocated and copied, so they use their own functions in
    // place of the shared value accessors.
    VORTA_RENDERER(get_uvTiles, &ParticleRenderer_get_uvTiles);
    VORTA_RENDERER(set_uvTiles, &ParticleRenderer_set_uvTiles);
#undef VORTA_RENDERER
}
