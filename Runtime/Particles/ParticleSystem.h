#pragma once

#include "Runtime/Core/Component.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystemModules.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ParticleSystemRenderer;

// Particles emitted in one step of an analytic catch-up, recreated in closed form at its end.
struct ProceduralBatch
{
    // Emission time within the cycle.
    float time;
    // Grows with every later step.
    float age;
    // The emission accumulator's remainder, and its spacing times the step.
    float remainder;
    float spacing;
    int count;
    int rateCount;
};

// One sub-emitter as an update of its parent sees it: a copy of its emission settings, its start
// lifetime, start delay and duration (the largest float when it loops; the last three for birth
// sub-emitters), and the system.
struct SubEmitterRecord
{
    EmissionModule emission;
    float startLifetime = 0.0f;
    float startDelay = 0.0f;
    float duration = 0.0f;
    ParticleSystem* system = nullptr;
};

// A sub-emission waiting for the main thread: accumulator (spacing, remainder), world position
// and velocity, kind and index within its kind's list, counts, the step, the start time within
// the sub-emitter's cycle and the age it has gathered since.
struct SubEmitterEvent
{
    float accumulator[2];
    Vector3f position;
    Vector3f velocity;
    int32_t kind;
    int32_t index;
    int32_t count;
    int32_t rateCount;
    float dt;
    float t0;
    float age;
};

// The run-time state of one particle system (not serialized).
struct PlaybackState
{
    float accumulatedTime = 0.0f;
    float delayRemaining = 0.0f;
    bool playing = false;
    bool needsRestart = true;
    bool stopEmitting = false;
    int raycastBudget = 0;
    bool isSubEmitter = false;
    bool collectEvents = false;
    bool supportsProcedural = true;
    bool proceduralInvalid = false;
    bool culled = false;
    double cullTime = 0.0;
    int loopCount = 0;
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    Vector3f emitterVelocity = Vector3f::zero;
    Vector3f emitterScale{1.0f, 1.0f, 1.0f};
    Vector3f boundsMin = Vector3f::zero;
    Vector3f boundsMax = Vector3f::zero;
    float maxParticleSize = 0.0f;
    float time = 0.0f;
    std::vector<WindZoneSample> windZones;
    // Emissions queued during an analytic catch-up, turned into particles at its end.
    std::vector<ProceduralBatch> proceduralBatches;
    // The emission accumulator: spacing, then remainder.
    float emissionState[2] = {0.0f, 0.0f};
    // The collision planes of the current update, and where the next budgeted rays start.
    std::vector<CollisionPlane> collisionPlanes;
    int raycastCursor = 0;
    // What each particle hit in a world-collision update; kept from update to update so that
    // none allocates once the store stopped growing.
    std::vector<CollisionResult> collisionResults;
    // The sub-emitters of the current update by kind (birth, collision, death).
    std::vector<SubEmitterRecord> subEmitters[3];
    // Sub-emissions of a threaded update, carried out when it finishes; at most eventCapacity.
    std::vector<SubEmitterEvent> events;
    size_t eventCapacity = 0;
};

// How a step cuts its delta: frame steps of at most 0.03 s, or the time manager's fixed step.
enum ParticleStepMode
{
    kParticleStepFrame = 0,
    kParticleStepFixed = 1,
};

// The component of one modular particle effect: settings, run-time state, the particle store
// and sixteen modules. Scripts drive it through the operations below; the playing ones are
// stepped once a frame by the threaded update (BeginUpdateAll / EndUpdateAll). Main thread only,
// except the step of a listed system inside a worker job.
class ParticleSystem final : public Vorta::Component
{
public:
    static constexpr int kClassID = 198;

    ParticleSystem(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    void AwakeAfterLoad(int awakeMode) override;
    void Reset() override;
    // The step after a reset (a component added to a game object): a system gets a renderer on
    // its game object when there is none.
    void CallScriptReset() override { EnsureRenderer(); }
    void EnsureRenderer();
    void Deactivate(int deactivateMode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Script-facing operations; each waits for the threaded update first.
    void Play(bool autoPrewarm = true);
    void Stop();
    void Pause();
    void Clear(bool updateBounds = true);
    void Simulate(float t, bool restart);
    bool IsAlive();
    bool IsPlaying();
    bool IsPaused();
    bool IsStopped();
    void Emit(int count);
    void EmitParticle(const ManagedParticle& particle);
    // Replaces every particle by the first count records.
    void SetParticles(const ManagedParticle* particles, size_t count);
    // Copies up to capacity live particles out; returns how many.
    size_t GetParticles(ManagedParticle* out, size_t capacity);
    size_t GetParticleCount();

    // Property accessors.
    float GetStartDelay() { return Synced().m_Settings.startDelay; }
    void SetStartDelay(float value) { Synced().m_Settings.startDelay = value; }
    bool GetLoop() { return Synced().m_Settings.looping; }
    void SetLoop(bool value) { Synced().m_Settings.looping = value; }
    bool GetPlayOnAwake() { return Synced().m_Settings.playOnAwake; }
    void SetPlayOnAwake(bool value) { Synced().m_Settings.playOnAwake = value; }
    int GetSimulationSpace() { return Synced().m_Settings.moveWithTransform ? 0 : 1; }
    void SetSimulationSpace(int space) { Synced().m_Settings.moveWithTransform = space == 0; }
    float GetTime() { return Synced().m_State.time; }
    void SetTime(float time) { Synced().m_State.time = time; }
    float GetPlaybackSpeed() { return Synced().m_Settings.speed; }
    void SetPlaybackSpeed(float speed) { Synced().m_Settings.speed = speed; }
    float GetDuration() { return Synced().m_Settings.lengthInSec; }
    uint32_t GetRandomSeed() { return Synced().m_Settings.randomSeed; }
    void SetRandomSeed(uint32_t seed) { Synced().m_Settings.randomSeed = seed; }
    bool GetEnableEmission() { return Synced().m_Emission.enabled; }
    void SetEnableEmission(bool value);
    float GetEmissionRate() { return Synced().m_Emission.rate.GetScalar(); }
    void SetEmissionRate(float value);
    float GetStartSpeed() { return Synced().m_Initial.startSpeed.GetScalar(); }
    void SetStartSpeed(float value);
    float GetStartLifetime() { return Synced().m_Initial.startLifetime.GetScalar(); }
    void SetStartLifetime(float value);
    float GetStartSize() { return Synced().m_Initial.startSize.GetScalar(); }
    void SetStartSize(float value) { Synced().m_Initial.startSize.SetScalar(value); }
    float GetStartRotation() { return Synced().m_Initial.startRotation.GetScalar(); }
    void SetStartRotation(float value) { Synced().m_Initial.startRotation.SetScalar(value); }
    ColorRGBA32 GetStartColor() { return Synced().m_Initial.startColor.maxColor; }
    void SetStartColor(const ColorRGBA32& color) { Synced().m_Initial.startColor.maxColor = color; }
    float GetGravityModifier() { return Synced().m_Initial.gravityModifier; }
    void SetGravityModifier(float value);
    int GetMaxParticles() { return Synced().m_Initial.maxNumParticles; }
    void SetMaxParticles(int value) { Synced().m_Initial.maxNumParticles = value; }

    // Renderer-facing operations.
    void Cull();
    void CullIfPossible();
    void Uncull();
    bool SupportsProcedural();
    bool IsProceduralCapable() const;
    void EnableAxisOfRotationArrays();
    float GetMaxSubEmitterLifetime(float parentLifetime);
    // The render colours and sizes (and frame values, when asked for) of [first, end).
    void UpdateRenderData(const ParticleStore& store, ColorRGBA32* colors, float* sizes, float* frames, size_t first,
                          size_t end) const;
    void GetTextureSheetTiles(int& tilesX, int& tilesY) const;

    // The threaded update of every listed system.
    static void BeginUpdateAll();
    static void SyncJobs();
    static void EndUpdateAll();
    // BeginUpdateAll and EndUpdateAll in one (the level-load step).
    static void UpdateAll();
    // Whether the systems step on the job scheduler (true) or all on the calling thread.
    static void SetUseJobs(bool use);
    static size_t GetPlayingCount();
    static ParticleSystem* GetPlaying(size_t index);
    void AddToPlayingList();
    void RemoveFromPlayingList();
    // The job body: the step of this system over its job delta, frame steps, no catch-up.
    void RunUpdateJob() { Step(m_JobDeltaTime, kParticleStepFrame, m_State.raycastBudget); }
    int GetPlayingIndex() const { return m_PlayingIndex; }
    // Whether this system casts budgeted world-collision rays this frame.
    bool UsesBudgetedWorldCollision() const;
    // Shares the quality level's ray budget among the listed systems (the frame's start).
    static void DistributeRaycastBudget();

    // The whole update on the calling thread, and its parts.
    // analytic: the particles are recreated in closed form from their births at the end
    // (fast-forwarding a system whose modules allow it).
    void Update(float delta, ParticleStepMode mode, bool analytic = false);
    void UpdateEmitterTransform(float delta, ParticleStepMode mode = kParticleStepFrame);
    void Step(float delta, ParticleStepMode mode, int raycastBudget, bool analytic = false);
    void FinishUpdate();
    void ComputeBounds();

    // The modules' hooks into the step: a particle's death (its death sub-emitters emit, the
    // last particle takes its slot, count shrinks by one), and the emission of one particle
    // into sub-emitter index of a kind over [t0, min(cycle, t0 + dt)); returns its count.
    void KillParticle(ParticleStore& store, size_t index, size_t& count);
    int EmitIntoSubEmitter(float accumulator[2], int kind, int index, const ParticleStore& store, size_t particle,
                           float t0, float dt, float cycle);
    // Carries out one sub-emission in this system (into its staging store when asked).
    void EmitFromEvent(const SubEmitterEvent& event, bool intoStaging);
    // Sends the completed collision events of the listed systems that ask for them.
    static void SendCollisionMessages();
    static float GetStepSize(ParticleStepMode mode, float delta);
    static float GetFixedDelta();

    // Direct access for the renderer, the bindings and the tests.
    ParticleStore& GetParticles() { return m_Particles; }
    const ParticleStore& GetParticles() const { return m_Particles; }
    ParticleStore& GetStagedParticles() { return m_StagedParticles; }
    SystemSettings& GetSettings() { return m_Settings; }
    const SystemSettings& GetSettings() const { return m_Settings; }
    PlaybackState& GetState() { return m_State; }
    const PlaybackState& GetState() const { return m_State; }
    InitialModule& GetInitialModule() { return m_Initial; }
    ShapeModule& GetShapeModule() { return m_Shape; }
    EmissionModule& GetEmissionModule() { return m_Emission; }
    SizeModule& GetSizeModule() { return *m_Size; }
    RotationModule& GetRotationModule() { return *m_Rotation; }
    ColorModule& GetColorModule() { return *m_Color; }
    UVModule& GetUVModule() { return *m_UV; }
    VelocityModule& GetVelocityModule() { return *m_Velocity; }
    ForceModule& GetForceModule() { return *m_Force; }
    ExternalForcesModule& GetExternalForcesModule() { return *m_ExternalForces; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocity; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_SizeBySpeed; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RotationBySpeed; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_ColorBySpeed; }
    CollisionModule& GetCollisionModule() { return *m_Collision; }
    SubModule& GetSubModule() { return *m_Sub; }
    ParticleSystemRenderer* GetRenderer() const;

protected:
    ~ParticleSystem() override;

private:
    ParticleSystem& Synced()
    {
        SyncJobs();
        return *this;
    }
    void AutoPrewarm();
    void WakeForEmit();
    bool ComputeSimulationWindow(float t, float& window);
    void StepLoop(float step, bool analytic);
    void QueueProceduralBatch(float toTime, float dt, int rateCount, int count);
    void EmitProceduralBatches();
    void AdvanceTime(float step);
    void SimulateParticles(ParticleStore& store, size_t first, float dt);
    void UpdateModules(ParticleStore& store, size_t first, size_t end, float dt);
    void AgeAndMove(ParticleStore& store, size_t first, float dt);
    void EmitParticles(float toTime, float dt, int rateCount, int count, int remainingSteps);
    // Start values and sub-step placement of the new particles [first, count) of store, with the
    // emission accumulator and emitter velocity given.
    void StartParticles(ParticleStore& store, size_t first, const float accumulator[2], const Vector3f& emitterVelocity,
                        float dt, float toTime, int rateCount, int remainingSteps, const Matrix4x4f& matrix);
    void MergeStaging();
    int PrepareSubEmitters();
    int EstimateEventSteps(float delta, ParticleStepMode mode);
    void ProcessSubEmitterEvents();
    void UpdateEventModules(ParticleStore& store, size_t first, float dt);
    void ComputeProceduralBounds(Vector3f& minimum, Vector3f& maximum);
    float MaxSubEmitterLifetime(float parentLifetime, std::vector<const ParticleSystem*>& chain);
    bool IsActiveInHierarchy() const;

    ParticleStore m_Particles;
    ParticleStore m_StagedParticles;
    SystemSettings m_Settings;
    PlaybackState m_State;
    InitialModule m_Initial;
    ShapeModule m_Shape;
    EmissionModule m_Emission;
    std::unique_ptr<SizeModule> m_Size;
    std::unique_ptr<RotationModule> m_Rotation;
    std::unique_ptr<ColorModule> m_Color;
    std::unique_ptr<UVModule> m_UV;
    std::unique_ptr<VelocityModule> m_Velocity;
    std::unique_ptr<ForceModule> m_Force;
    std::unique_ptr<ExternalForcesModule> m_ExternalForces;
    std::unique_ptr<ClampVelocityModule> m_ClampVelocity;
    std::unique_ptr<SizeBySpeedModule> m_SizeBySpeed;
    std::unique_ptr<RotationBySpeedModule> m_RotationBySpeed;
    std::unique_ptr<ColorBySpeedModule> m_ColorBySpeed;
    std::unique_ptr<CollisionModule> m_Collision;
    std::unique_ptr<SubModule> m_Sub;
    float m_JobDeltaTime = 1.0f;
    int m_PlayingIndex = -1;
    // The collision quality last seen, and the frame interval and countdown of budgeted rays.
    int m_CollisionQualitySeen = -1;
    int m_CollisionInterval = 0;
    int m_CollisionCountdown = 0;
};

// The raycast budget shares of the systems that cast budgeted world-collision rays: the first
// pass gives each min(count, total / n), the second hands what is left out in list order.
void DistributeRaycastShares(int total, const int* particleCounts, int* budgets, int count);

