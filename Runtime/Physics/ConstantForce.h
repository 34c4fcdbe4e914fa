/*
 * Keeps two forces and two torques, one of each in world axes and one in the body's, and a node
 * that ties the object to the fixed-step manager. The setters only store a vector; the next
 * FixedUpdate reads it, so a change takes effect from that step on.
 */
#pragma once

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/BehaviourManager.h"
#include "Runtime/Core/Math/Vector3.h"

// Adds the same forces and torques to its game object's rigid body in every fixed step while
// enabled (in world and in the body's own axes).
class ConstantForce : public Behaviour
{
public:
    static constexpr int kClassID = 75;

    ConstantForce(MemLabelId label, int mode) : Behaviour(label, mode) {}

    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void FixedUpdate() override;
    // Queues the node with the fixed-step manager; RemoveFromManager takes it out again and so
    // ends the calls to FixedUpdate.
    void AddToManager() override;
    void RemoveFromManager() override;

    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The base part goes first, and the names and order below belong to the stored layout.
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_Force, "m_Force");
        transfer.Transfer(m_RelativeForce, "m_RelativeForce");
        transfer.Transfer(m_Torque, "m_Torque");
        transfer.Transfer(m_RelativeTorque, "m_RelativeTorque");
    }

    const Vector3f& GetForce() const { return m_Force; }
    void SetForce(const Vector3f& force) { m_Force = force; }
    const Vector3f& GetRelativeForce() const { return m_RelativeForce; }
    void SetRelativeForce(const Vector3f& force) { m_RelativeForce = force; }
    const Vector3f& GetTorque() const { return m_Torque; }
    void SetTorque(const Vector3f& torque) { m_Torque = torque; }
    const Vector3f& GetRelativeTorque() const { return m_RelativeTorque; }
    void SetRelativeTorque(const Vector3f& torque) { m_RelativeTorque = torque; }

protected:
    ~ConstantForce() override = default;

private:
    Vector3f m_Force = Vector3f(0, 0, 0);
    Vector3f m_RelativeForce = Vector3f(0, 0, 0);
    Vector3f m_Torque = Vector3f(0, 0, 0);
    Vector3f m_RelativeTorque = Vector3f(0, 0, 0);
    // Bound to this object for its whole life.
    BehaviourManagerNode m_FixedUpdateNode{this};
};
