/*
 * Registers the class and, in each fixed step it is called for, applies four stored vectors to the
 * rigid body on the same game object. The body is looked up anew every time, so no pointer to it
 * is kept that could go stale.
 */
#include "Runtime/Physics/ConstantForce.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Physics/Rigidbody.h"

void ConstantForce::RegisterClass()
{
    // The base class has to be known before this one names it as its parent; the test avoids
    // registering it twice.
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "ConstantForce", sizeof(ConstantForce),
                              ProduceObject<ConstantForce>, false);
    ::RegisterTransferFunctions<ConstantForce>();
}

void ConstantForce::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void ConstantForce::Reset()
{
    Behaviour::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f(0, 0, 0);
}

void ConstantForce::AddToManager()
{
    GetFixedBehaviourManager().QueueAdd(m_FixedUpdateNode, 0);
}

void ConstantForce::RemoveFromManager()
{
    m_FixedUpdateNode.RemoveFromManager();
}

void ConstantForce::FixedUpdate()
{
    Vorta::GameObject* gameObject = GetGameObject();
    auto* body = gameObject != nullptr ? static_cast<Rigidbody*>(gameObject->FindComponentDerived(Rigidbody::kClassID))
                                       : nullptr;
    if (body == nullptr)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "ConstantForce requires a Rigidbody component, but non is present.");
        return;
    }
    // All four are applied as forces, not impulses, so the effect builds up over the steps and
    // depends on the body's mass.
    body->AddForce(m_Force, PhysicsKit::kForce);
    body->AddRelativeForce(m_RelativeForce, PhysicsKit::kForce);
    body->AddTorque(m_Torque, PhysicsKit::kForce);
    body->AddRelativeTorque(m_RelativeTorque, PhysicsKit::kForce);
}
