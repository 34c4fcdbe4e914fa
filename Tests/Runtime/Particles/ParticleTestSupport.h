#pragma once

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <string>

class PhysicsManager;
class TimeManager;

// The physics module with physics settings of the given gravity, while it lives; particles read
// their gravity from it. Without one they have none.
class ScopedPhysicsGravity
{
public:
    explicit ScopedPhysicsGravity(const Vector3f& gravity);
    ~ScopedPhysicsGravity();
    ScopedPhysicsGravity(const ScopedPhysicsGravity&) = delete;
    ScopedPhysicsGravity& operator=(const ScopedPhysicsGravity&) = delete;

private:
    PhysicsManager* m_Manager;
};

// A time manager in its table slot whose every frame lasts the given delta, for the threaded
// update (which reads the frame delta); destroyed with the holder.
class ScopedTimeManager
{
public:
    explicit ScopedTimeManager(float delta);
    ~ScopedTimeManager();
    ScopedTimeManager(const ScopedTimeManager&) = delete;
    ScopedTimeManager& operator=(const ScopedTimeManager&) = delete;
    // One frame.
    void Advance();
    TimeManager& Get() { return *m_Time; }

private:
    TimeManager* m_Time;
};

// Every particle test starts with an empty playing list, the seed counter at its start and no
// time manager (fixed step 0.02 s); systems step on the calling thread unless a test asks.
class ParticleTest : public ObjectTest
{
public:
    // Sets a curve to the constant value.
    static void SetConstant(MinMaxCurve& curve, float value)
    {
        curve.minMaxState = kMMCScalar;
        curve.SetScalar(value);
    }

protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object with a particle system (and, unless asked not to, its renderer),
    // awake at run time; play on awake as given.
    ParticleSystem* MakeSystem(const char* name = "Particles", bool playOnAwake = false, bool renderer = true,
                               Transform* parent = nullptr);
    static ParticleSystemRenderer* RendererOf(ParticleSystem& system) { return system.GetRenderer(); }
};
