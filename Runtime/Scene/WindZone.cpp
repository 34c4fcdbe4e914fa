/*
 * Computes the wind that zones exert on a bounding box and keeps the global list of enabled zones.
 * Each zone carries its own list node, linked by AddToManager and unlinked by RemoveFromManager,
 * and ComputeTotalWind walks the list and sums the zones' forces. Position and direction are read
 * from the game object's transform on each call, so nothing has to be updated when a zone moves.
 */
#include "Runtime/Scene/WindZone.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"

#include <cmath>

namespace
{
constexpr float kPi = 3.14159265F;

// 0 inside the box.
float SqrDistanceToBox(const Vector3f& point, const AABB& box)
{
    // Sums the squared overshoot per axis: a point 3 from the centre along x, with an extent of 1,
    // gives (3 - 1) squared = 4.
    float sum = 0.0F;
    for (int i = 0; i < 3; ++i)
    {
        float d = point[i] - box.m_Center[i];
        float extent = box.m_Extent[i];
        if (d < -extent)
            sum += (d + extent) * (d + extent);
        else if (d > extent)
            sum += (d - extent) * (d - extent);
    }
    return sum;
}

// Without a game object or transform the result is the zero vector: a spherical zone then sits at
// the origin and a directional one has no direction.
Vector3f TransformOf(const WindZone& zone, Vector3f (*read)(const Transform&))
{
    Vorta::GameObject* gameObject = zone.GetGameObject();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    return transform != nullptr ? read(*transform) : Vector3f::zero;
}
}

WindZone::WindZone(MemLabelId label, int mode) : Behaviour(label, mode), m_Node(this)
{
}

void WindZone::RegisterClass()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "WindZone", sizeof(WindZone), ProduceObject<WindZone>,
                              false);
    ::RegisterTransferFunctions<WindZone>();
}

void WindZone::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void WindZone::AddToManager()
{
    GetWindZoneList().PushBack(m_Node);
}

void WindZone::RemoveFromManager()
{
    m_Node.RemoveFromList();
}

Vector4f WindZone::ComputeWindForce(const AABB& bounds, float time) const
{
    const Vector3f& c = bounds.m_Center;
    // The x and z terms put boxes at different places out of step; height has no influence. The
    // first cosine repeats every 2 / frequency seconds, 200 at the default 0.01.
    const float a = time * kPi * m_WindPulseFrequency + 0.1F * c.x + 0.1F * c.z;
    // The cosines sum to between -3 and 3, so the pulse stays within about 1 plus or minus the
    // magnitude: 0.5 to 1.5 for 0.5.
    float pulse = 1.0F + 0.333F * m_WindPulseMagnitude * (std::cos(a) + std::cos(0.05F * a) + std::cos(0.375F * a));

    Vector3f direction;
    if (m_Mode == kDirectional)
    {
        direction = NormalizeSafe(
            TransformOf(*this, [](const Transform& t) { return t.TransformDirection(Vector3f::zAxis); }));
    }
    else
    {
        const Vector3f position = TransformOf(*this, [](const Transform& t) { return t.GetPosition(); });
        // Falls off with the square of the distance to the box: radius 20 and distance 10 give 1 -
        // 100 / 400 = 0.75.
        const float f = 1.0F - SqrDistanceToBox(position, bounds) / (m_Radius * m_Radius);
        // Also refuses a NaN falloff (a zero radius with the box on the zone).
        if (!(f > 0.0F))
            return Vector4f();
        // A box point on the zone's own position blows nowhere rather than in a NaN direction.
        direction = NormalizeSafe(Vector3f(c.x, c.y + 0.5F * bounds.m_Extent.y, c.z) - position);
        // Scaling the pulse fades the wind and the turbulence together.
        pulse *= f;
    }
    const Vector3f wind = direction * (m_WindMain * pulse);
    return Vector4f(wind.x, wind.y, wind.z, m_WindTurbulence * pulse);
}

WindZoneList& GetWindZoneList()
{
    // Never destroyed: zones destroyed at shut-down unlink themselves from it.
    static WindZoneList* s_Zones = new WindZoneList();
    return *s_Zones;
}

Vector4f ComputeTotalWind(const WindZoneList& zones, const AABB& bounds, float time)
{
    Vector4f total;
    // Opposite winds cancel in x, y and z, while the turbulence in w still adds up.
    for (const ListNode<WindZone>* node = zones.Begin(); node != zones.End(); node = node->GetNext())
        total += node->GetOwner()->ComputeWindForce(bounds, time);
    return total;
}

Vector4f ComputeTotalWind(const WindZoneList& zones, const AABB& bounds)
{
    TimeManager* timeManager = GetTimeManagerPtr();
    const float time = timeManager != nullptr ? static_cast<float>(timeManager->GetCurTime()) : 0.0F;
    return ComputeTotalWind(zones, bounds, time);
}
