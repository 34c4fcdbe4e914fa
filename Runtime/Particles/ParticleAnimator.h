#pragma once

#include "Runtime/Core/Component.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Particles/ParticleEmitter.h"

// Ages, colours, pushes, turns and moves the legacy particles of the emitter on its game object,
// once per frame when that emitter steps; may destroy its game object once its particles are gone.
class ParticleAnimator : public Vorta::Component
{
public:
    static constexpr int kClassID = 12;
    static constexpr int kColorKeys = 5;

    ParticleAnimator(MemLabelId label, int mode);
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Animate(LegacyParticleArray& particles, ParticleFrameInfo& info, float deltaTime);
    bool ShouldSelfDestruct(const ParticleFrameInfo& info) const;
    void AnimateParticles(LegacyParticleArray& particles, ParticleFrameInfo& info, float deltaTime);

    // Colours as floats 0..1, five of them.
    void GetColorAnimation(ColorRGBAf out[kColorKeys]) const;
    void SetColorAnimation(const ColorRGBAf colors[kColorKeys]);
    bool GetAutodestruct() const { return m_AutodestructState != kOff; }
    void SetAutodestruct(bool armed) { m_AutodestructState = armed ? kArmed : kOff; }

    // The animator's generator, shared by every animator.
    static ParticleRandom& GetRandom();

    bool m_DoesAnimateColor = true;
    ColorRGBA32 colorAnimation[kColorKeys] = {ColorRGBA32(255, 255, 255, 10), ColorRGBA32(255, 255, 255, 180),
                                              ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 180),
                                              ColorRGBA32(255, 255, 255, 10)};
    // Radians per second about the axis direction.
    Vector3f worldRotationAxis = Vector3f::zero;
    Vector3f localRotationAxis = Vector3f::zero;
    // Relative growth per second, and the fraction of velocity kept per second.
    float sizeGrow = 0.0f;
    Vector3f rndForce = Vector3f::zero;
    Vector3f force = Vector3f::zero;
    float damping = 1.0f;
    bool stopSimulation = false;

private:
    enum AutodestructState
    {
        kOff = 0,
        kArmed = 1,
        // Armed, and particles have existed since.
        kArmedAndSeen = 2,
    };
    int m_AutodestructState = kOff;

protected:
    ~ParticleAnimator() override = default;
};
