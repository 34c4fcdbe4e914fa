/*
 * Builds a kit cloth from the stored settings and keeps the two in step. Create drops the old kit
 * cloth, fills a description from the fields and ties the result to the listed colliders. The
 * float setters store a range-checked value first, then either pass it to the live kit cloth or,
 * where the change needs a different cloth, go back to Create. Tearing is noticed by comparing
 * vertex counts, after the fixed step and before the renderer's mesh is processed, and m_IsTeared
 * then keeps the pressure off until a later Create clears it.
 */
#include "Runtime/Physics/InteractiveCloth.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Rendering/Mesh.h"

namespace
{
constexpr uint32_t kPausedFlags = PhysicsKit::kClothStatic | PhysicsKit::kClothDisableCollision;
constexpr uint32_t kAttachmentTwoWay = 0x1;
constexpr uint32_t kAttachmentTearable = 0x2;
} // namespace

void InteractiveCloth::RegisterClass()
{
    // Registration below names Cloth as the base, so Cloth goes first if nothing has registered it
    // yet.
    if (Object::FindClassInfo(Cloth::kClassID) == nullptr)
        Cloth::RegisterClass();
    Object::RegisterClassType(kClassID, Cloth::kClassID, "InteractiveCloth", sizeof(InteractiveCloth),
                              ProduceObject<InteractiveCloth>, false);
    ::RegisterTransferFunctions<InteractiveCloth>();
}

void InteractiveCloth::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void InteractiveCloth::Reset()
{
    Cloth::Reset();
    m_Mesh = PPtr<Mesh>();
    m_Friction = 0.5F;
    m_Density = 1.0F;
    m_Pressure = 0.0F;
    m_CollisionResponse = 0.0F;
    m_AttachmentTearFactor = 0.5F;
    m_AttachmentResponse = 0.2F;
    m_TearFactor = 0.0F;
    m_AttachedColliders.clear();
}

// Brings a live kit cloth up to date with freshly loaded fields; without one only the base class
// runs. A changed mesh comes first, because the kit cloth is built from it. The settings then go
// through their setters, which check the range and may call Create again for tearing or density.
void InteractiveCloth::AwakeAfterLoad(int awakeMode)
{
    if (m_Cloth != nullptr)
    {
        if (m_Mesh.GetInstanceID() != m_CreatedFromMesh)
            Create();
        const float friction = m_Friction, pressure = m_Pressure, collisionResponse = m_CollisionResponse,
                    attachmentTearFactor = m_AttachmentTearFactor, attachmentResponse = m_AttachmentResponse,
                    tearFactor = m_TearFactor, density = m_Density;
        SetFriction(friction);
        SetPressure(pressure);
        SetCollisionResponse(collisionResponse);
        SetAttachmentTearFactor(attachmentTearFactor);
        SetAttachmentResponse(attachmentResponse);
        SetTearFactor(tearFactor);
        SetDensity(density);
    }
    Cloth::AwakeAfterLoad(awakeMode);
}

void InteractiveCloth::Create()
{
    Cleanup();
    // Recorded before the checks below, so a creation that fails also counts for this mesh:
    // SetMesh with the same mesh returns without another try.
    m_CreatedFromMesh = m_Mesh.GetInstanceID();
    Mesh* mesh = m_Mesh;
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (mesh == nullptr || scene == nullptr)
        return;
    m_IsTeared = false;
    const bool tearable = m_TearFactor > 0.0F;
    if (!SetupMeshData(true, false, tearable ? 2 : 1))
        return;

    // The vertices are already in world space: the pose stays the identity.
    PhysicsKit::ClothDesc desc;
    desc.solverIterations = 5;
    desc.flags = PhysicsKit::kClothGravity;
    FillClothDesc(desc, true);
    desc.density = m_Density;
    desc.pressure = m_Pressure;
    desc.friction = m_Friction;
    // One is added to the stored factor, so 0.5 goes out as 1.5. A factor of 0 means not tearable,
    // and the description then keeps its own value.
    if (tearable)
        desc.tearFactor = m_TearFactor + 1.0F;
    desc.collisionResponseCoefficient = m_CollisionResponse;
    desc.attachmentTearFactor = m_AttachmentTearFactor + 1.0F;
    desc.attachmentResponseCoefficient = m_AttachmentResponse;
    // Sets or clears a single bit and leaves the others, such as gravity, as they are.
    auto flag = [&desc](uint32_t bit, bool on) { desc.flags = on ? desc.flags | bit : desc.flags & ~bit; };
    flag(PhysicsKit::kClothPressure, m_Pressure > 0.0F);
    flag(PhysicsKit::kClothCollisionTwoWay, m_CollisionResponse > 0.0F);
    flag(PhysicsKit::kClothTearable, tearable);

    // Without a cooked mesh the kit would refuse the description anyway.
    PhysicsKit::Cloth* cloth = nullptr;
    if (desc.mesh != nullptr)
    {
        // The lock covers the creation call alone and is released before the cloth is adopted.
        Mutex::AutoLock worldLock(GetPhysicsWorldLock());
        cloth = scene->CreateCloth(desc);
    }
    AdoptKitCloth(cloth, scene, desc);
    if (m_Cloth == nullptr)
        return;
    // A new kit cloth has none of the old one's ties, so the stored list is applied again. Ties
    // made by a direct AttachToCollider call are not in that list and do not come back.
    for (const ClothAttachment& attachment : m_AttachedColliders)
        AttachToCollider(attachment.m_Collider, attachment.m_Tearable, attachment.m_TwoWayInteraction);
}

void InteractiveCloth::FixedUpdate()
{
    // The base step runs first, so the check sees the vertex counts it leaves behind.
    Cloth::FixedUpdate();
    if (m_Cloth != nullptr)
        CheckTearing();
}

// With 100 vertices set up, a kit count of 100 returns at once and 101 marks the cloth as torn.
// Just the flag has to go, with no value to send, hence the empty function.
void InteractiveCloth::CheckTearing()
{
    if (m_NumKitVertices <= m_NumSimulatedVertices)
        return;
    m_IsTeared = true;
    ApplyToKit(false, PhysicsKit::kClothPressure, [](PhysicsKit::Cloth&) {});
}

void InteractiveCloth::ProcessMeshForRenderer()
{
    // Checked before the base class does its work, so m_IsTeared is current by then.
    CheckTearing();
    Cloth::ProcessMeshForRenderer();
}

void InteractiveCloth::PauseSimulation()
{
    Cloth::PauseSimulation();
    m_Cloth->SetFlags(m_Cloth->GetFlags() | kPausedFlags);
}

void InteractiveCloth::ResumeSimulation()
{
    Cloth::ResumeSimulation();
    m_Cloth->SetFlags(m_Cloth->GetFlags() & ~kPausedFlags);
}

void InteractiveCloth::SetMesh(PPtr<Mesh> mesh)
{
    if (mesh.GetInstanceID() == m_CreatedFromMesh)
        return;
    m_Mesh = mesh;
    Create();
}

void InteractiveCloth::SetFriction(float value)
{
    StoreSetting(m_Friction, ClothSettingInRange(GetInstanceID(), value, ClothSettingRange::kUnit));
    if (m_Cloth != nullptr)
        m_Cloth->SetFriction(m_Friction);
}

// Density takes effect by building the cloth anew, which also clears the torn state and loses ties
// missing from m_AttachedColliders. Comparing with the kit's own density avoids that cost when
// nothing has changed.
void InteractiveCloth::SetDensity(float value)
{
    StoreSetting(m_Density, ClothSettingInRange(GetInstanceID(), value, ClothSettingRange::kPositive));
    // The kit makes no cloth of density 0: the running one stays rather than vanishing.
    if (m_Cloth != nullptr && m_Density > 0.0F && m_Cloth->GetDensity() != m_Density)
        Create();
}

void InteractiveCloth::SetPressure(float value)
{
    StoreSetting(m_Pressure, ClothSettingInRange(GetInstanceID(), value, ClothSettingRange::kNonNegative));
    // A torn cloth stays without pressure whatever is set here; the stored value is used by the
    // next Create.
    ApplyToKit(m_Pressure > 0.0F && !m_IsTeared, PhysicsKit::kClothPressure,
               [this](PhysicsKit::Cloth& kit) { kit.SetPressure(m_Pressure); });
}

void InteractiveCloth::SetCollisionResponse(float value)
{
    StoreSetting(m_CollisionResponse, ClothSettingInRange(GetInstanceID(), value, ClothSettingRange::kNonNegative));
    ApplyToKit(m_CollisionResponse > 0.0F, PhysicsKit::kClothCollisionTwoWay,
               [this](PhysicsKit::Cloth& kit) { kit.SetCollisionResponseCoefficient(m_CollisionResponse); });
}

void InteractiveCloth::SetTearFactor(float value)
{
    StoreSetting(m_TearFactor, ClothSettingInRange(GetInstanceID(), value, ClothSettingRange::kNonNegative));
    if (m_Cloth == nullptr)
        return;
    // Going from 0 to a positive factor, or back, changes how the mesh is set up and so needs a
    // new cloth. Going from 0.5 to 0.8 merely sends 1.8 to the kit.
    const bool tearable = m_TearFactor > 0.0F;
    if (tearable != ((m_Cloth->GetFlags() & PhysicsKit::kClothTearable) != 0))
        Create();
    else if (tearable)
        m_Cloth->SetTearFactor(m_TearFactor + 1.0F);
}

void InteractiveCloth::SetAttachmentTearFactor(float value)
{
    StoreSetting(m_AttachmentTearFactor,
                 ClothSettingInRange(GetInstanceID(), value, ClothSettingRange::kNonNegative));
    if (m_Cloth != nullptr && m_AttachmentTearFactor > 0.0F)
        m_Cloth->SetAttachmentTearFactor(m_AttachmentTearFactor + 1.0F);
}

void InteractiveCloth::SetAttachmentResponse(float value)
{
    StoreSetting(m_AttachmentResponse, ClothSettingInRange(GetInstanceID(), value, ClothSettingRange::kUnit));
    if (m_Cloth != nullptr)
        m_Cloth->SetAttachmentResponseCoefficient(m_AttachmentResponse);
}

void InteractiveCloth::AttachToCollider(Collider* collider, bool tearable, bool twoWayInteraction)
{
    if (collider == nullptr || m_Cloth == nullptr)
        return;
    collider->CreateIfNeeded();
    PhysicsKit::Shape* shape = collider->GetShape();
    if (shape == nullptr)
        return;
    const uint32_t flags = (twoWayInteraction ? kAttachmentTwoWay : 0) | (tearable ? kAttachmentTearable : 0);
    m_Cloth->AttachToShape(*shape, flags);
    m_NeedsWakeUp = true;
}

void InteractiveCloth::DetachFromCollider(Collider* collider)
{
    if (collider == nullptr || m_Cloth == nullptr)
        return;
    Vorta::GameObject* gameObject = collider->GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    if (PhysicsKit::Shape* shape = collider->GetShape())
        m_Cloth->DetachFromShape(*shape);
    m_NeedsWakeUp = true;
}

void InteractiveCloth::AddForceAtPosition(const Vector3f& force, const Vector3f& position, float radius,
                                          int forceMode)
{
    if (m_Cloth == nullptr)
        return;
    // While m_PausedByCloth is set the kit cloth is not woken, yet the force is still handed to
    // it.
    if (!m_PausedByCloth)
        WakeUpKitCloth();
    m_Cloth->AddForceAtPosition(position, force, radius, forceMode);
}
