#pragma once

#include "Runtime/Physics/Cloth.h"

class Collider;

// A collider the cloth is tied to when it is created.
struct ClothAttachment
{
    PPtr<Collider> m_Collider;
    bool m_TwoWayInteraction = false;
    bool m_Tearable = false;

    static const char* GetTypeString() { return "ClothAttachment"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Collider, "m_Collider");
        transfer.Transfer(m_TwoWayInteraction, "m_TwoWayInteraction");
        transfer.Transfer(m_Tearable, "m_Tearable");
    }
};

// A free-standing cloth in the main scene: its mesh (m_Mesh) is welded and put in world space,
// and the kit cloth can be pressurised, attached to colliders and pushed by forces. A positive
// tear factor sets it up with room for torn vertices and makes the kit cloth tearable; once the kit
// reports more vertices than were set up, the cloth counts as torn and loses its pressure.
class InteractiveCloth : public Cloth
{
public:
    static constexpr int kClassID = 160;

    InteractiveCloth(MemLabelId label, int mode) : Cloth(label, mode) {}

    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void FixedUpdate() override;
    void ProcessMeshForRenderer() override;
    // Also makes the kit cloth static and without collision while paused.
    void PauseSimulation() override;
    void ResumeSimulation() override;
    void Create() override;

    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Cloth::Transfer(transfer);
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(m_Friction, "m_Friction");
        transfer.Transfer(m_Density, "m_Density");
        transfer.Transfer(m_Pressure, "m_Pressure");
        transfer.Transfer(m_CollisionResponse, "m_CollisionResponse");
        transfer.Transfer(m_AttachmentTearFactor, "m_AttachmentTearFactor");
        transfer.Transfer(m_AttachmentResponse, "m_AttachmentResponse");
        transfer.Transfer(m_TearFactor, "m_TearFactor");
        transfer.Transfer(m_AttachedColliders, "m_AttachedColliders");
    }

    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    // Creates the cloth again when the mesh is not the one it was last created from.
    void SetMesh(PPtr<Mesh> mesh);
    float GetFriction() const { return m_Friction; }
    void SetFriction(float value);
    float GetDensity() const { return m_Density; }
    // Creates the cloth again when the live kit cloth has another density (not for a density of
    // 0, which the kit cannot take: the running cloth then keeps its own).
    void SetDensity(float value);
    float GetPressure() const { return m_Pressure; }
    void SetPressure(float value);
    float GetCollisionResponse() const { return m_CollisionResponse; }
    void SetCollisionResponse(float value);
    float GetTearFactor() const { return m_TearFactor; }
    // Creates the cloth again when the value turns tearing on or off.
    void SetTearFactor(float value);
    float GetAttachmentTearFactor() const { return m_AttachmentTearFactor; }
    void SetAttachmentTearFactor(float value);
    float GetAttachmentResponse() const { return m_AttachmentResponse; }
    void SetAttachmentResponse(float value);
    bool GetIsTeared() const { return m_IsTeared; }
    std::vector<ClothAttachment>& GetAttachedColliders() { return m_AttachedColliders; }

    // Ties the cloth to the collider's kit shape (made first for an enabled collider on an active
    // game object). Nothing for a null collider, one without a shape, or without a kit cloth; the
    // attachment is not stored in m_AttachedColliders.
    void AttachToCollider(Collider* collider, bool tearable, bool twoWayInteraction);
    // Nothing for a null collider, one on a missing or inactive game object, or without a kit cloth.
    void DetachFromCollider(Collider* collider);
    // A force on the kit cloth's particles within the radius of the position; nothing without a
    // kit cloth.
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, float radius, int forceMode);
    // Torn once the kit has more vertices than were set up; the kit then loses its pressure flag.
    void CheckTearing();

protected:
    ~InteractiveCloth() override = default;

private:
    float m_Friction = 0.5F;
    float m_Density = 1.0F;
    float m_Pressure = 0.0F;
    float m_CollisionResponse = 0.0F;
    float m_AttachmentTearFactor = 0.5F;
    float m_AttachmentResponse = 0.2F;
    float m_TearFactor = 0.0F;
    std::vector<ClothAttachment> m_AttachedColliders;
    bool m_IsTeared = false;
    int m_CreatedFromMesh = 0;
};
