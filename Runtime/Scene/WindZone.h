#pragma once

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector4.h"

// A wind source: directional (blowing along its forward axis everywhere) or spherical (blowing
// outward from its position, fading to nothing at its radius). While enabled on an active game
// object it is linked into the global wind-zone list, which particle forces and vegetation ask
// for the summed wind on an object's bounds.
class WindZone : public Behaviour
{
public:
    static constexpr int kClassID = 182;

    enum Mode
    {
        kDirectional = 0,
        kSpherical = 1,
    };

    WindZone(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    // Takes the place of the core's stand-in for class 182; after the core classes are enrolled.
    static void EnrolClass();

    void AddToManager() override;
    void RemoveFromManager() override;

    // The wind of this zone on a box at a time in seconds: the direction times the main strength
    // and the pulse in x, y, z, the turbulence times the pulse in w.
    Vector4f ComputeWindForce(const AABB& bounds, float time) const;

    int GetMode() const { return m_Mode; }
    void SetMode(int mode) { m_Mode = mode; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius; }
    float GetWindMain() const { return m_WindMain; }
    void SetWindMain(float strength) { m_WindMain = strength; }
    float GetWindTurbulence() const { return m_WindTurbulence; }
    void SetWindTurbulence(float strength) { m_WindTurbulence = strength; }
    float GetWindPulseMagnitude() const { return m_WindPulseMagnitude; }
    void SetWindPulseMagnitude(float magnitude) { m_WindPulseMagnitude = magnitude; }
    float GetWindPulseFrequency() const { return m_WindPulseFrequency; }
    void SetWindPulseFrequency(float frequency) { m_WindPulseFrequency = frequency; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_Mode, "m_Mode");
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_WindMain, "m_WindMain");
        transfer.Transfer(m_WindTurbulence, "m_WindTurbulence");
        transfer.Transfer(m_WindPulseMagnitude, "m_WindPulseMagnitude");
        transfer.Transfer(m_WindPulseFrequency, "m_WindPulseFrequency");
    }

protected:
    ~WindZone() override = default;

private:
    int m_Mode = kDirectional;
    float m_Radius = 20.0F;
    float m_WindMain = 1.0F;
    float m_WindTurbulence = 1.0F;
    float m_WindPulseMagnitude = 0.5F;
    float m_WindPulseFrequency = 0.01F;
    ListNode<WindZone> m_Node;
};

using WindZoneList = List<WindZone>;

// The zones enabled on active game objects, in the order they were enabled. Main thread only.
WindZoneList& GetWindZoneList();

// The sum over the list, in order, at the time manager's current time (0 before there is one);
// (0, 0, 0, 0) for an empty list.
Vector4f ComputeTotalWind(const WindZoneList& zones, const AABB& bounds);
Vector4f ComputeTotalWind(const WindZoneList& zones, const AABB& bounds, float time);
