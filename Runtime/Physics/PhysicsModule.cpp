#include "Runtime/Physics/PhysicsModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"

void EnrolPhysicsClasses()
{
    PhysicsManager::EnrolClass();
    PhysicMaterial::EnrolClass();
    Rigidbody::EnrolClass();
    ConstantForce::EnrolClass();
    Collider::EnrolClass();
    BoxCollider::EnrolClass();
    SphereCollider::EnrolClass();
    CapsuleCollider::EnrolClass();
}

void RegisterPhysicsModule()
{
    AddModuleClassEnrolment(EnrolPhysicsClasses);
}
