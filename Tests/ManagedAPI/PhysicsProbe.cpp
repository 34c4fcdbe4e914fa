// What the managed physics tests ask of the engine beyond the API: a physics manager on the
// player's kit, fixed steps, and access to a managed object's two engine words.

#include "Classes/HostPhysicsKit.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/PhysicsManager.h"

#include <mono/metadata/loader.h>

#include <cstring>

namespace
{
void PhysicsProbe_Step(int count)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        for (int i = 0; i < count; ++i)
            manager->FixedUpdate();
}

void PhysicsProbe_ClearCachedPointer(MonoObject* object)
{
    if (object != nullptr)
        SetManagedObjectCachedPtr(object, nullptr);
}

void PhysicsProbe_SetInstanceID(MonoObject* object, int instanceID)
{
    if (object != nullptr)
        SetManagedObjectInstanceID(object, instanceID);
}

// Writes a known value at each native offset of the hit record, so that the managed side can
// read them back through its own fields.
void PhysicsProbe_FillHitAtNativeOffsets(unsigned char* hit)
{
    const float point[3] = {1, 2, 3};
    const float normal[3] = {4, 5, 6};
    const int32_t face = 7;
    const float distance = 8;
    const float uv[2] = {0.25F, 0.5F};
    std::memcpy(hit + 0, point, sizeof(point));
    std::memcpy(hit + 12, normal, sizeof(normal));
    std::memcpy(hit + 24, &face, sizeof(face));
    std::memcpy(hit + 28, &distance, sizeof(distance));
    std::memcpy(hit + 32, uv, sizeof(uv));
}

// The player loop's mouse step, as the loop calls it.
void PhysicsProbe_SendMouseEvents(MonoBoolean mouseUsed)
{
    if (auto send = GetPlayerLoopSubsystemCalls().sendMouseEvents)
        send(mouseUsed != 0);
}

MonoObject* PhysicsProbe_ConvertContactRecord(int receivingSide, int collider0, int collider1, int rigidbody0,
                                              int rigidbody1, const Vector3f* relativeVelocity, const Vector3f* point,
                                              const Vector3f* normal)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return nullptr;
    ContactRecord record;
    record.receivingSide = receivingSide;
    record.collider[0] = collider0;
    record.collider[1] = collider1;
    record.rigidbody[0] = rigidbody0;
    record.rigidbody[1] = rigidbody1;
    record.relativeVelocity = *relativeVelocity;
    ContactPointRecord contact;
    contact.collider0 = collider0;
    contact.collider1 = collider1;
    contact.point = *point;
    contact.normal = *normal;
    record.points.push_back(contact);
    return physics->ConvertContactRecordToCollision(record);
}

// A boolean argument as the runtime hands it over: one byte, whatever lies above it.
int PhysicsProbe_BoolByte(MonoBoolean value)
{
    return static_cast<int>(value);
}
// The hinge's native motor record's free-spin word, all four bytes of it.
int PhysicsProbe_HingeMotorFreeSpinWord(MonoObject* hinge)
{
    auto* joint = ScriptingObjectToNative<Vorta::HingeJoint>(&hinge);
    return joint != nullptr ? joint->GetMotor().freeSpin : -1;
}
} // namespace

void InstallPhysicsKitForManagedTests()
{
    InstallHostPhysicsKit();
}

void StartPhysicsForManagedTests()
{
    if (GetPhysicsManagerPtr() != nullptr || GetPhysicsSDK() == nullptr)
        return;
    auto* manager = CreateObjectFromCode<PhysicsManager>();
    ManagerTable::SetManager(kPhysicsManagerSlot, manager);
    manager->Reset();
    manager->AwakeAfterLoad(kAwakeDefault);
}

void RegisterPhysicsProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.PhysicsProbe::Step", reinterpret_cast<const void*>(&PhysicsProbe_Step));
    mono_add_internal_call("VortaEngineTests.PhysicsProbe::ClearCachedPointer",
                           reinterpret_cast<const void*>(&PhysicsProbe_ClearCachedPointer));
    mono_add_internal_call("VortaEngineTests.PhysicsProbe::SetInstanceID",
                           reinterpret_cast<const void*>(&PhysicsProbe_SetInstanceID));
    mono_add_internal_call("VortaEngineTests.PhysicsProbe::FillHitAtNativeOffsets",
                           reinterpret_cast<const void*>(&PhysicsProbe_FillHitAtNativeOffsets));
    mono_add_internal_call("VortaEngineTests.PhysicsProbe::SendMouseEvents",
                           reinterpret_cast<const void*>(&PhysicsProbe_SendMouseEvents));
    mono_add_internal_call("VortaEngineTests.PhysicsProbe::BoolByte", reinterpret_cast<const void*>(&PhysicsProbe_BoolByte));
    mono_add_internal_call("VortaEngineTests.PhysicsProbe::HingeMotorFreeSpinWord",
                           reinterpret_cast<const void*>(&PhysicsProbe_HingeMotorFreeSpinWord));
    mono_add_internal_call("VortaEngineTests.PhysicsProbe::ConvertContactRecord",
                           reinterpret_cast<const void*>(&PhysicsProbe_ConvertContactRecord));
}
