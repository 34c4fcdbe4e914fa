/*
 * Puts the physics code behind the engine's IPhysics interface. One PhysicsModule object is
 * created and installed through SetIPhysics, and its methods pass calls on to rigid bodies,
 * colliders, cloth, the mesh cooking functions or the physics kit. The methods here keep no state
 * of their own: the manager and the kit are fetched anew at each call that needs them, so a
 * missing one gives a fallback, null, false or no action. Enrolling the classes is a separate
 * path, handed to engine initialisation as a callback.
 */
#include "Runtime/Physics/PhysicsModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/CharacterJoint.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ConfigurableJoint.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/MeshCooking.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Physics/WheelCollider.h"

namespace
{
// Owned here: null until CreatePhysicsModule and again after DestroyPhysicsModule, which is what
// lets the two run in repeated pairs.
PhysicsModule* s_PhysicsModule = nullptr;
} // namespace

// A class added to the module needs its own line here to be enrolled with the others.
void RegisterPhysicsClasses()
{
    PhysicsManager::EnrolClass();
    PhysicMaterial::EnrolClass();
    Rigidbody::EnrolClass();
    ConstantForce::EnrolClass();
    Collider::EnrolClass();
    BoxCollider::EnrolClass();
    SphereCollider::EnrolClass();
    CapsuleCollider::EnrolClass();
    MeshCollider::EnrolClass();
    CharacterController::EnrolClass();
    RaycastCollider::EnrolClass();
    WheelCollider::EnrolClass();
    Vorta::Joint::EnrolClass();
    Vorta::FixedJoint::EnrolClass();
    Vorta::HingeJoint::EnrolClass();
    Vorta::SpringJoint::EnrolClass();
    Vorta::CharacterJoint::EnrolClass();
    Vorta::ConfigurableJoint::EnrolClass();
    Cloth::EnrolClass();
    InteractiveCloth::EnrolClass();
    ClothRenderer::EnrolClass();
    SkinnedCloth::EnrolClass();
}

void RegisterPhysicsModule()
{
    // Passes the function itself instead of calling it, so the engine initialisation code decides
    // when the classes are enrolled.
    AddModuleClassEnrolment(RegisterPhysicsClasses);
}

void CreatePhysicsModule()
{
    // A second call keeps the existing module; making another would leak the first and replace the
    // one callers may already hold.
    if (s_PhysicsModule != nullptr)
        return;
    s_PhysicsModule = new PhysicsModule();
    SetIPhysics(s_PhysicsModule);
}

void DestroyPhysicsModule()
{
    // Uninstalls before the delete so that GetIPhysics never hands out a dangling pointer. If a
    // different implementation has been installed meanwhile, it stays in place.
    if (GetIPhysics() == s_PhysicsModule)
        SetIPhysics(nullptr);
    delete s_PhysicsModule;
    s_PhysicsModule = nullptr;
}

// Writes the same four values that GetRigidbodyState reads, so a state taken from one body can be
// applied to another.
void PhysicsModule::SetRigidbodyState(Rigidbody& rigidbody, const RigidbodyState& state)
{
    rigidbody.SetPosition(state.position);
    rigidbody.SetRotation(state.rotation);
    rigidbody.SetVelocity(state.velocity);
    rigidbody.SetAngularVelocity(state.angularVelocity);
}

RigidbodyState PhysicsModule::GetRigidbodyState(const Rigidbody& rigidbody)
{
    RigidbodyState state;
    state.position = rigidbody.GetPosition();
    state.rotation = rigidbody.GetRotation();
    state.velocity = rigidbody.GetVelocity();
    state.angularVelocity = rigidbody.GetAngularVelocity();
    return state;
}

Vector3f PhysicsModule::GetRigidbodyVelocity(const Rigidbody& rigidbody)
{
    return rigidbody.GetVelocity();
}

Vector3f PhysicsModule::GetGravity()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    // The fallback equals the initial value of the manager's m_Gravity; change both together, or
    // callers see gravity jump once the manager exists.
    return manager != nullptr ? manager->GetGravity() : Vector3f(0.0F, -9.81F, 0.0F);
}

KitMeshHandle PhysicsModule::CreateKitMeshFromStream(bool convex, MemoryStream& stream)
{
    // The leading :: is essential here and in the other forwarders of the same name: without it
    // the call would find this member first and recurse without end.
    return ::CreateKitMeshFromStream(convex, stream);
}

// The handle type does not tell a triangle mesh from a convex one, and the cast is unchecked. The
// caller must remember the convex flag used at creation and pick the matching release method.
void PhysicsModule::ReleaseTriangleMesh(KitMeshHandle mesh)
{
    PhysicsKit::Kit* kit = GetPhysicsSDK();
    // Without a kit the call does nothing, even for a non-null handle.
    if (kit != nullptr && mesh != nullptr)
        kit->ReleaseTriangleMesh(*static_cast<PhysicsKit::TriangleMesh*>(mesh));
}

void PhysicsModule::ReleaseConvexMesh(KitMeshHandle mesh)
{
    PhysicsKit::Kit* kit = GetPhysicsSDK();
    if (kit != nullptr && mesh != nullptr)
        kit->ReleaseConvexMesh(*static_cast<PhysicsKit::ConvexMesh*>(mesh));
}

void PhysicsModule::SetCapsuleHeight(CapsuleCollider& collider, float height)
{
    collider.SetHeight(height);
}

// The component must really be a SkinnedCloth, since the static_cast does no run-time check. One
// stride serves all three vertex streams.
void PhysicsModule::SetSkinnedClothVertices(Vorta::Component& cloth, uint8_t* positions, uint8_t* normals,
                                            uint8_t* tangents, int stride)
{
    // What a skinned mesh renderer hands over is the skinned cloth it was given (SetSkinnedCloth).
    static_cast<SkinnedCloth&>(cloth).SetSkinnedVertices(positions, normals, tangents, stride);
}

MonoObject* PhysicsModule::ConvertContactRecordToCollision(const ContactRecord& record)
{
    return ::ConvertContactRecordToCollision(record);
}

// Gives an instance ID, not a pointer, so the caller has to look the mesh up itself.
int PhysicsModule::GetMeshColliderMesh(const MeshCollider& collider)
{
    return collider.GetSharedMesh().GetInstanceID();
}

int PhysicsModule::GetColliderMaterial(const Collider& collider)
{
    return collider.GetMaterial().GetInstanceID();
}

bool PhysicsModule::CookMeshIntoStream(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformFlags,
                                       MemoryStream& stream)
{
    return ::CookMeshIntoStream(mesh, convex, matrix, transformFlags, stream);
}

KitMeshHandle PhysicsModule::CookAndCreateKitMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix,
                                                  int transformFlags)
{
    return ::CookAndCreateKitMesh(mesh, convex, matrix, transformFlags);
}

MemoryStream* PhysicsModule::CookMeshIntoNewStream(const Mesh& mesh, bool convex)
{
    return ::CookMeshIntoNewStream(mesh, convex);
}

// Uses plain delete, so it accepts only streams allocated with new; null is harmless.
void PhysicsModule::DeleteMemoryStream(MemoryStream* stream)
{
    delete stream;
}

void PhysicsModule::ReleaseHeightField(PhysicsKit::HeightField* heightField)
{
    PhysicsKit::Kit* kit = GetPhysicsSDK();
    if (kit != nullptr && heightField != nullptr)
        kit->ReleaseHeightField(*heightField);
}

// Null without a kit, so callers must test the result before using it as a reference in the
// methods below.
PhysicsKit::HeightField* PhysicsModule::CreateHeightField(const PhysicsKit::HeightFieldDesc& desc)
{
    PhysicsKit::Kit* kit = GetPhysicsSDK();
    return kit != nullptr ? kit->CreateHeightField(desc) : nullptr;
}

bool PhysicsModule::ReloadHeightField(PhysicsKit::HeightField& heightField, const PhysicsKit::HeightFieldDesc& desc)
{
    PhysicsKit::Kit* kit = GetPhysicsSDK();
    // The && stops before the kit is dereferenced when there is none; false therefore means either
    // no kit or a reload the kit reported as failed.
    return kit != nullptr && kit->ReloadHeightField(heightField, desc);
}

// The block's position and size and both sample arrays go to the kit unchecked; the caller must
// keep them consistent with each other and with the height field.
bool PhysicsModule::ModifyHeightFieldSamples(PhysicsKit::HeightField& heightField, uint32_t firstRow,
                                             uint32_t firstColumn, uint32_t rowCount, uint32_t columnCount,
                                             const int16_t* heights, const uint8_t* materials)
{
    PhysicsKit::Kit* kit = GetPhysicsSDK();
    return kit != nullptr &&
           kit->ModifyHeightFieldSamples(heightField, firstRow, firstColumn, rowCount, columnCount, heights, materials);
}
