// libFuzzer target over the 2-D physics components as stored and as scripts drive them. Each
// input builds one scene: a dynamic body with a box under a game object "Fuzzed" that holds a
// Rigidbody2D, a collider (the first byte picks box, circle, edge or polygon) and a joint (the
// second byte picks spring, distance, hinge, slider or none). The 2-D settings, the body, the
// collider, the joint and a material are each read from a slice of the input (a 16-bit length,
// then either bytes XORed into the component's own stored form when the slice's first byte is
// even, or the raw bytes otherwise), awoken as objects just read from a file, and the world
// steps. The rest of the input is read as floats for setters, forces, outlines and queries
// between further steps. Box2D keeps its assertions in this build: one that fires aborts the run,
// so every value the engine passes on must be one Box2D accepts. Stored iteration counts above 128
// are lowered to 128 (scripts' rounds set at most 127).
#include "Fuzz/Support/FuzzObjectSystem.h"
#include "Runtime/Core/AwakeQueue.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
bool StartObjectSystem()
{
    StartFuzzObjectSystem([] {
        EnrolPhysics2DClasses();
    });
    auto* settings = CreateObjectFromCode<Physics2DSettings>();
    ManagerTable::SetManager(kPhysics2DSettingsSlot, settings);
    return true;
}

// Hands out the input's bytes, zeros once it runs out.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    void Take(void* out, size_t count)
    {
        if (count == 0)
            return;
        std::memset(out, 0, count);
        const size_t taken = std::min(count, Left());
        std::memcpy(out, m_Data + m_Position, taken);
        m_Position += taken;
    }
    uint8_t Byte()
    {
        uint8_t value = 0;
        Take(&value, 1);
        return value;
    }
    float Float()
    {
        float value = 0.0F;
        Take(&value, sizeof(value));
        return value;
    }
    Vector2f Vector() { return Vector2f(Float(), Float()); }
    // A 16-bit length, then that many bytes (fewer at the end of the input).
    std::vector<uint8_t> Slice()
    {
        uint16_t length = 0;
        Take(&length, sizeof(length));
        std::vector<uint8_t> bytes(std::min<size_t>(length, Left()));
        Take(bytes.data(), bytes.size());
        return bytes;
    }
    size_t Left() const { return m_Position < m_Size ? m_Size - m_Position : 0; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

// The object's fields from a slice: its own stored form with the bytes XORed in, or the raw bytes.
// References stay instance IDs, and a component keeps its game object.
void ReadSlice(Object& object, const std::vector<uint8_t>& slice)
{
    dynamic_array<uint8_t> bytes;
    if (!slice.empty() && (slice[0] & 1) == 0)
    {
        WriteObjectToMemory(object, bytes, kCopyThroughMemory);
        for (size_t i = 1; i < slice.size() && i - 1 < bytes.size(); ++i)
            bytes[i - 1] ^= slice[i];
    }
    else if (!slice.empty())
        bytes.assign(slice.data() + 1, slice.data() + slice.size());
    ReadObjectFromMemory(object, bytes, kCopyThroughMemory);
}

template <class T>
T* ReadComponent(Vorta::GameObject& gameObject, const std::vector<uint8_t>& slice)
{
    auto* component = CreateObjectFromCode<T>();
    component->Reset();
    gameObject.AttachComponent(*component);
    ReadSlice(*component, slice);
    CallAwakeAfterLoad(*component, kAwakeReadFromFile);
    return component;
}

void StepWorld(int count)
{
    for (int i = 0; i < count; ++i)
        GetPhysics2DManager()->FixedUpdate();
}

std::vector<Vector2f> Outline(Reader& reader)
{
    std::vector<Vector2f> points(reader.Byte() % 12);
    for (Vector2f& point : points)
        point = reader.Vector();
    return points;
}

void DriveCollider(Collider2D& collider, Reader& reader)
{
    collider.SetIsTrigger((reader.Byte() & 1) != 0);
    if (auto* box = ObjectCast<BoxCollider2D>(&collider))
    {
        box->SetSize(reader.Vector());
        box->SetCenter(reader.Vector());
    }
    else if (auto* circle = ObjectCast<CircleCollider2D>(&collider))
    {
        circle->SetRadius(reader.Float());
        circle->SetCenter(reader.Vector());
    }
    else if (auto* edge = ObjectCast<EdgeCollider2D>(&collider))
    {
        const std::vector<Vector2f> points = Outline(reader);
        edge->SetPoints(points.data(), points.size());
    }
    else if (auto* polygon = ObjectCast<PolygonCollider2D>(&collider))
    {
        polygon->SetPathCount(static_cast<int8_t>(reader.Byte()) % 4);
        const int index = static_cast<int8_t>(reader.Byte()) % 4;
        const std::vector<Vector2f> points = Outline(reader);
        polygon->SetPath(index, points.data(), points.size());
        // The script binding lets only 3 to 65536 sides and a positive, finite scale through.
        const int sides = 3 + reader.Byte() % 20;
        const Vector2f scale(0.01F + reader.Byte() / 16.0F, 0.01F + reader.Byte() / 16.0F);
        if ((reader.Byte() & 1) != 0)
            polygon->CreatePrimitive(sides, scale, Vector2f(reader.Byte() / 8.0F, reader.Byte() / 8.0F));
    }
    collider.OverlapPoint(reader.Vector());
}

void DriveJoint(Joint2D& joint, Reader& reader)
{
    joint.SetAnchor(reader.Vector());
    joint.SetConnectedAnchor(reader.Vector());
    joint.SetCollideConnected((reader.Byte() & 1) != 0);
    JointMotor2D motor;
    motor.m_MotorSpeed = reader.Float();
    motor.m_MaximumMotorForce = reader.Float();
    if (auto* spring = ObjectCast<SpringJoint2D>(&joint))
    {
        spring->SetDistance(reader.Float());
        spring->SetDampingRatio(reader.Float());
        spring->SetFrequency(reader.Float());
    }
    else if (auto* distance = ObjectCast<DistanceJoint2D>(&joint))
        distance->SetDistance(reader.Float());
    else if (auto* hinge = ObjectCast<HingeJoint2D>(&joint))
    {
        JointAngleLimits2D limits;
        limits.m_LowerAngle = reader.Float();
        limits.m_UpperAngle = reader.Float();
        hinge->SetMotor(motor);
        hinge->SetLimits(limits);
        hinge->SetUseMotor((reader.Byte() & 1) != 0);
    }
    else if (auto* slider = ObjectCast<SliderJoint2D>(&joint))
    {
        JointTranslationLimits2D limits;
        limits.m_LowerTranslation = reader.Float();
        limits.m_UpperTranslation = reader.Float();
        slider->SetAngle(reader.Float());
        slider->SetMotor(motor);
        slider->SetLimits(limits);
        slider->SetUseLimits((reader.Byte() & 1) != 0);
    }
}

void DriveBody(Rigidbody2D& body, Reader& reader)
{
    body.SetMass(reader.Float());
    body.SetDrag(reader.Float());
    body.SetAngularDrag(reader.Float());
    body.SetGravityScale(reader.Float());
    body.SetVelocity(reader.Vector());
    body.SetAngularVelocity(reader.Float());
    body.AddForce(reader.Vector());
    body.AddTorque(reader.Float());
    body.AddForceAtPosition(reader.Vector(), reader.Vector());
    body.SetFixedAngle((reader.Byte() & 1) != 0);
    body.SetInterpolation(reader.Byte() % 4);
    body.SetSleepMode(reader.Byte() % 4);
    body.SetCollisionDetectionMode(reader.Byte() % 3);
    const uint8_t flags = reader.Byte();
    body.SetIsKinematic((flags & 1) != 0);
    body.SetSleeping((flags & 2) != 0);
}

void Query(Reader& reader)
{
    Physics2DManager& manager = *GetPhysics2DManager();
    std::vector<RaycastHit2D> hits;
    std::vector<Collider2D*> colliders;
    RaycastHit2D hit[3];
    Collider2D* found[3];
    const int mask = static_cast<int>(reader.Byte()) - 128;
    const float minDepth = reader.Float();
    const float maxDepth = reader.Float();
    const Vector2f a = reader.Vector();
    const Vector2f b = reader.Vector();
    const float distance = reader.Float();
    manager.Linecast(a, b, mask, minDepth, maxDepth, hit, 3);
    manager.LinecastAll(a, b, mask, minDepth, maxDepth, hits);
    manager.Raycast(a, b, distance, mask, minDepth, maxDepth, hit, 3);
    manager.RaycastAll(a, b, distance, mask, minDepth, maxDepth, hits);
    const Vector3f origin(a.x, a.y, reader.Float());
    const Vector3f direction(b.x, b.y, reader.Float());
    manager.GetRayIntersection(origin, direction, distance, mask, hit, 3);
    manager.GetRayIntersectionAll(origin, direction, distance, mask, hits);
    manager.OverlapPoint(a, mask, minDepth, maxDepth, found, 3);
    manager.OverlapPointAll(a, mask, minDepth, maxDepth, colliders);
    manager.OverlapCircle(a, distance, mask, minDepth, maxDepth, found, 3);
    manager.OverlapCircleAll(a, distance, mask, minDepth, maxDepth, colliders);
    manager.OverlapArea(a, b, mask, minDepth, maxDepth, found, 3);
    manager.OverlapAreaAll(a, b, mask, minDepth, maxDepth, colliders);
}

constexpr int kMaximumIterations = 128;

const char* const kColliders[] = {"BoxCollider2D", "CircleCollider2D", "EdgeCollider2D", "PolygonCollider2D"};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = StartObjectSystem();
    (void)s_Started;
    Reader reader(data, size);
    const uint8_t colliderKind = reader.Byte() % 4;
    const uint8_t jointKind = reader.Byte() % 5;

    Physics2DSettings& settings = *GetPhysics2DSettings();
    settings.Reset();
    ReadSlice(settings, reader.Slice());
    CallAwakeAfterLoad(settings, kAwakeReadFromFile);
    // Box2D runs every iteration it is given: a stored count in the millions is a step of seconds,
    // not a fault, and would spend the session in the solver's loops.
    settings.SetVelocityIterations(std::min(settings.GetVelocityIterations(), kMaximumIterations));
    settings.SetPositionIterations(std::min(settings.GetPositionIterations(), kMaximumIterations));

    Vorta::GameObject* other = CreateGameObjectWithComponents("Other", {"Transform", "Rigidbody2D", "BoxCollider2D"});
    other->GetTransform()->SetPosition(Vector3f(0.5F, -0.5F, 0.0F));

    Vorta::GameObject* fuzzed = CreateGameObjectWithComponents("Fuzzed", {"Transform"});
    auto* body = ReadComponent<Rigidbody2D>(*fuzzed, reader.Slice());
    Collider2D* collider = nullptr;
    {
        const std::vector<uint8_t> slice = reader.Slice();
        switch (colliderKind)
        {
        case 0: collider = ReadComponent<BoxCollider2D>(*fuzzed, slice); break;
        case 1: collider = ReadComponent<CircleCollider2D>(*fuzzed, slice); break;
        case 2: collider = ReadComponent<EdgeCollider2D>(*fuzzed, slice); break;
        default: collider = ReadComponent<PolygonCollider2D>(*fuzzed, slice); break;
        }
    }
    Joint2D* joint = nullptr;
    {
        const std::vector<uint8_t> slice = reader.Slice();
        switch (jointKind)
        {
        case 0: joint = ReadComponent<SpringJoint2D>(*fuzzed, slice); break;
        case 1: joint = ReadComponent<DistanceJoint2D>(*fuzzed, slice); break;
        case 2: joint = ReadComponent<HingeJoint2D>(*fuzzed, slice); break;
        case 3: joint = ReadComponent<SliderJoint2D>(*fuzzed, slice); break;
        default: break;
        }
    }
    auto* material = CreateObjectFromCode<PhysicsMaterial2D>();
    material->Reset();
    ReadSlice(*material, reader.Slice());
    CallAwakeAfterLoad(*material, kAwakeReadFromFile);
    collider->SetMaterial(PPtr<PhysicsMaterial2D>(material->GetInstanceID()));
    if (joint != nullptr && (reader.Byte() & 1) != 0)
        joint->SetConnectedBody(PPtr<Rigidbody2D>(other->FindComponentExact(Rigidbody2D::kClassID)->GetInstanceID()));
    StepWorld(3);

    // Scripts' turn, in rounds while the input lasts.
    for (int round = 0; round < 4 && reader.Left() > 0; ++round)
    {
        fuzzed->GetTransform()->SetPosition(Vector3f(reader.Float(), reader.Float(), reader.Float()));
        settings.SetGravity(reader.Vector());
        settings.SetVelocityIterations(static_cast<int8_t>(reader.Byte()));
        settings.SetPositionIterations(static_cast<int8_t>(reader.Byte()));
        settings.IgnoreLayerCollision(reader.Byte() % 40, reader.Byte() % 40, (reader.Byte() & 1) != 0);
        material->SetFriction(reader.Float());
        material->SetBounciness(reader.Float());
        DriveBody(*body, reader);
        DriveCollider(*collider, reader);
        if (joint != nullptr)
            DriveJoint(*joint, reader);
        const uint8_t toggles = reader.Byte();
        collider->SetEnabled((toggles & 1) == 0);
        if (joint != nullptr)
            joint->SetEnabled((toggles & 2) == 0);
        StepWorld(2);
        Query(reader);
    }

    DestroyGameObjectHierarchy(*fuzzed);
    DestroyGameObjectHierarchy(*other);
    DestroyObjectNow(material);
    return 0;
}
