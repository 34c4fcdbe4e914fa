/*
 * Turns a renderer's skinned vertices into constraints for a kit cloth and writes the simulated
 * result back into the same buffers. Create builds the cloth from the renderer's current mesh, and
 * SetSkinnedVertices stores the frame's skin, its buffers and the root's inverse rotation.
 * WriteSkinnedVertices must come after that hand-over, as it needs those pointers and that
 * rotation. LateUpdate separately turns root motion into acceleration and advances a fade, which
 * reaches the cloth as scaled maxDistance values in ApplyCoefficients.
 */
#include "Runtime/Physics/SkinnedCloth.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/ISkinnedMeshModule.h"

#include <algorithm>
#include <cstring>

namespace
{
Vector3f ReadVector(const uint8_t* buffer, size_t index, int stride)
{
    Vector3f value;
    // The stride may leave a vector unaligned for Vector3f, so the bytes are copied rather than
    // read through a cast pointer. With a stride of 24, index 2 reads from byte 48.
    std::memcpy(&value, buffer + index * static_cast<size_t>(stride), sizeof(value));
    return value;
}

void WriteVector(uint8_t* buffer, size_t index, int stride, const Vector3f& value)
{
    std::memcpy(buffer + index * static_cast<size_t>(stride), &value, sizeof(value));
}

float FrameDeltaTime()
{
    // Without a time manager the frame counts as taking no time, which LateUpdate handles without
    // dividing by it.
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0F;
}
} // namespace

SkinnedCloth::SkinnedCloth(MemLabelId label, int mode) : Cloth(label, mode)
{
}

SkinnedCloth::~SkinnedCloth()
{
    // A game object destroyed whole may be freed before its components: nothing here reaches it.
    // The renderer needs no unlinking, as it finds its cloth by instance ID.
    ReleaseKitCloth();
    m_LateUpdateNode.RemoveFromManager();
}

void SkinnedCloth::RegisterClass()
{
    // The base class has to be known before this one names it as parent; the check keeps it from
    // being registered twice.
    if (Object::FindClassInfo(Cloth::kClassID) == nullptr)
        Cloth::RegisterClass();
    Object::RegisterClassType(kClassID, Cloth::kClassID, "SkinnedCloth", sizeof(SkinnedCloth),
                              ProduceObject<SkinnedCloth>, false);
    ::RegisterTransferFunctions<SkinnedCloth>();
}

void SkinnedCloth::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void SkinnedCloth::Reset()
{
    Cloth::Reset();
    m_WorldVelocityScale = 0.5F;
    m_WorldAccelerationScale = 1.0F;
    // One default record per simulated vertex: a reset of a live cloth (adding a component resets
    // it again after its first awake) keeps a record for each of its vertices.
    std::fill(m_Coefficients.begin(), m_Coefficients.end(), ClothConstrainCoefficients());
    // Hands the default records to a live cloth at once; without one this returns early and the
    // list keeps its size.
    ApplyCoefficients();
}

void SkinnedCloth::AddToManager()
{
    GetLateBehaviourManager().QueueAdd(m_LateUpdateNode, 0);
}

void SkinnedCloth::RemoveFromManager()
{
    m_LateUpdateNode.RemoveFromManager();
}

Vorta::Component* SkinnedCloth::FindRenderer() const
{
    Vorta::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->FindComponentDerived(kSkinnedMeshRendererClassID) : nullptr;
}

Transform* SkinnedCloth::ActualRootBone(Vorta::Component& renderer) const
{
    // An unset bone, one that isn't loaded and an ID of another type all end as null in the cast,
    // and fall through to the renderer's own Transform.
    if (ISkinnedMeshModule* module = GetISkinnedMeshModule())
        if (auto* bone = dynamic_cast<Transform*>(Object::FindLoaded(module->GetRootBone(renderer))))
            return bone;
    return renderer.GetGameObject() != nullptr ? renderer.GetGameObject()->GetTransform() : nullptr;
}

void SkinnedCloth::LinkRenderer(Vorta::Component* cloth)
{
    ISkinnedMeshModule* module = GetISkinnedMeshModule();
    if (Vorta::Component* renderer = FindRenderer(); renderer != nullptr && module != nullptr)
        module->SetSkinnedCloth(*renderer, cloth);
}

// Starts the fade from 0, where every maxDistance is scaled to zero and the cloth is held to the
// skin. The root position is sampled again and its velocity cleared, so movement made while
// disabled doesn't arrive as one huge acceleration in the next LateUpdate.
void SkinnedCloth::RestartFadeIn()
{
    m_Fade = 0.0F;
    m_FadeTarget = 1.0F;
    m_FadeTime = 0.1F;
    m_FirstFrame = true;
    LinkRenderer(this);
    m_PreviousRootPosition = Vector3f(0, 0, 0);
    if (Vorta::Component* renderer = FindRenderer())
        if (Transform* root = ActualRootBone(*renderer))
            m_PreviousRootPosition = root->GetPosition();
    m_PreviousRootVelocity = Vector3f(0, 0, 0);
}

void SkinnedCloth::Create()
{
    // The old cloth goes first, so every early return below leaves no kit cloth behind, and
    // callers test m_Cloth to learn whether the build worked.
    Cleanup();
    Vorta::Component* renderer = FindRenderer();
    ISkinnedMeshModule* module = GetISkinnedMeshModule();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (renderer == nullptr || module == nullptr)
        return;
    const int meshID = module->GetMesh(*renderer);
    if (dynamic_cast<Mesh*>(Object::FindLoaded(meshID)) == nullptr)
        return;

    Transform* root = ActualRootBone(*renderer);
    m_PreviousRootPosition = root != nullptr ? root->GetPosition() : Vector3f(0, 0, 0);
    m_PreviousRootVelocity = Vector3f(0, 0, 0);
    LinkRenderer(this);
    m_Mesh = PPtr<Mesh>(meshID);
    // Mesh space, the welded vertices only; the render mapping leads each mesh vertex to its
    // welded one for the hand-over.
    if (!SetupMeshData(false, true, 1))
        return;

    PhysicsKit::ClothDesc desc;
    FillClothDesc(desc, false);
    // A skinned cloth follows its constraints and never collides.
    desc.flags |= PhysicsKit::kClothDisableCollision;
    PhysicsKit::Scene* scene = manager != nullptr ? manager->CreateSkinnedClothScene() : nullptr;
    PhysicsKit::Cloth* cloth = nullptr;
    if (scene != nullptr && desc.mesh != nullptr)
    {
        // The physics world lock is held just for the kit call that adds the cloth to the scene.
        Mutex::AutoLock worldLock(GetPhysicsWorldLock());
        cloth = scene->CreateCloth(desc);
    }
    AdoptKitCloth(cloth, scene, desc);
    // A cloth can exist only if the manager supplied its scene, so manager needs no null test
    // here.
    if (m_Cloth != nullptr)
        manager->AddSkinnedCloth(*this);
    ApplyCoefficients();
}

void SkinnedCloth::Cleanup()
{
    ReleaseKitCloth();
    if (GetGameObject() != nullptr)
        LinkRenderer(nullptr);
}

void SkinnedCloth::ReleaseKitCloth()
{
    // The manager drops its entry while m_Cloth is still set, before the base class cleans up;
    // m_Cloth also tells whether there is an entry to drop.
    if (m_Cloth != nullptr)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->RemoveSkinnedCloth(*this);
    Cloth::Cleanup();
    ForgetSkinnedBuffers();
}

void SkinnedCloth::ApplyCoefficients()
{
    // Without a kit cloth the count of simulated vertices is not known: the stored records stay.
    if (m_Cloth == nullptr)
        return;
    // Growing the list appends default records and shrinking it drops the tail, so the count
    // matches the cloth's vertices.
    m_Coefficients.resize(m_NumSimulatedVertices);
    const auto count = static_cast<uint32_t>(m_Coefficients.size());
    // The exact comparison works because LateUpdate clamps the fade to its target, landing on 1
    // itself.
    if (m_Fade == 1.0F)
    {
        m_Cloth->SetConstrainCoefficients(m_Coefficients.data(), count);
        return;
    }
    // Scaling works on a copy, so the stored records keep their full distances for later frames. A
    // maxDistance of 0.05 at a fade of 0.4 is sent as 0.02.
    m_FadedCoefficients = m_Coefficients;
    for (ClothConstrainCoefficients& record : m_FadedCoefficients)
        record.maxDistance *= m_Fade;
    m_Cloth->SetConstrainCoefficients(m_FadedCoefficients.data(), count);
}

void SkinnedCloth::SetCoefficients(const ClothConstrainCoefficients* coefficients)
{
    // The block must hold at least as many records as the list does now, since no count is passed
    // in.
    std::copy_n(coefficients, m_Coefficients.size(), m_Coefficients.begin());
    ApplyCoefficients();
}

void SkinnedCloth::SetEnabled(bool enabled)
{
    // Enabling a cloth that is already enabled must not restart its fade.
    if (GetEnabled() == enabled)
        return;
    Cloth::SetEnabled(enabled);
    if (enabled)
        RestartFadeIn();
    else
        LinkRenderer(nullptr);
}

void SkinnedCloth::SetEnabledFading(bool enabled, float time)
{
    // Enabling comes first because RestartFadeIn sets its own target and a time of 0.1, which the
    // lines below then replace. A cloth still fading out simply turns back from its current fade.
    if (enabled && !GetEnabled())
        SetEnabled(true);
    m_FadeTarget = enabled ? 1.0F : 0.0F;
    m_FadeTime = time;
}

void SkinnedCloth::LateUpdate()
{
    const float dt = FrameDeltaTime();
    if (m_Cloth != nullptr)
    {
        const Vector3f acceleration = RandomizedAcceleration();
        Vorta::Component* renderer = FindRenderer();
        Transform* root = renderer != nullptr ? ActualRootBone(*renderer) : nullptr;
        const Vector3f p = root != nullptr ? root->GetPosition() : m_PreviousRootPosition;
        // A frame of no time moves nothing: no velocity comes of it.
        const float k = dt > 0.0F ? 1.0F / dt : 0.0F;
        // Previous minus current gives the velocity opposite to the root's motion, as inertia
        // would push the cloth.
        const Vector3f v = (m_PreviousRootPosition - p) * k;
        const Vector3f u = m_PreviousRootVelocity;
        m_PreviousRootPosition = p;
        m_PreviousRootVelocity = v;
        // The velocity term grows with the square of the speed, the other with the change of
        // velocity per second. If a resting root moves 0.1 along x in 0.02 s, k is 50 and v is -5;
        // with scales 0.5 and 1 the terms are -12.5 and -250.
        m_Cloth->SetExternalAcceleration(acceleration + v * (m_WorldVelocityScale * Magnitude(v)) +
                                         (v - u) * (m_WorldAccelerationScale * k));
    }
    if (m_Fade != m_FadeTarget)
    {
        // A zero fade time jumps to the target, avoiding the division. Otherwise a 0.1 s fade with
        // frames of 0.02 s moves by 0.2 per frame.
        if (m_FadeTime == 0.0F)
            m_Fade = m_FadeTarget;
        else if (m_Fade < m_FadeTarget)
            m_Fade = std::min(m_FadeTarget, m_Fade + dt / m_FadeTime);
        else
            m_Fade = std::max(m_FadeTarget, m_Fade - dt / m_FadeTime);
        ApplyCoefficients();
        // The target is tested too, because a fade-in still stands at 0 after a frame of no time
        // and must not disable the cloth.
        if (m_Fade == 0.0F && m_FadeTarget == 0.0F)
            SetEnabled(false);
    }
}

void SkinnedCloth::SetSkinnedVertices(uint8_t* positions, uint8_t* normals, uint8_t* tangents, int stride)
{
    Vorta::Component* renderer = FindRenderer();
    ISkinnedMeshModule* module = GetISkinnedMeshModule();
    if (renderer == nullptr || module == nullptr || positions == nullptr)
        return;
    const int meshID = module->GetMesh(*renderer);
    Mesh* mesh = dynamic_cast<Mesh*>(Object::FindLoaded(meshID));
    // A changed, unloaded or resized mesh forces a rebuild. The size matters because the loops
    // below read one buffer vertex per mapping entry. Create also forgets the old buffers, so the
    // new pointers are stored at the end.
    if (meshID != m_Mesh.GetInstanceID() || mesh == nullptr || mesh->GetVertexCount() != GetRenderMapping().size())
        Create();
    // No kit cloth to constrain: the renderer draws its skin as it is.
    if (m_Cloth == nullptr)
        return;

    Transform* root = ActualRootBone(*renderer);
    // Computed here and kept, so the later write-back needs no access to the Transform. The
    // conjugate of a unit rotation is its inverse.
    m_InverseRootRotation =
        QuaternionToMatrix3x3(Conjugate(root != nullptr ? root->GetRotation() : Quaternionf::identity()));
    const std::vector<uint16_t>& mapping = GetRenderMapping();
    for (size_t i = 0; i < mapping.size(); ++i)
    {
        // Mesh vertices welded together share a slot, and the last one read wins: with a mapping
        // of 0, 1, 0, vertex 2 overwrites what vertex 0 stored.
        m_Vertices[mapping[i]] = ReadVector(positions, i, stride);
        if (normals != nullptr)
            m_Normals[mapping[i]] = ReadVector(normals, i, stride);
    }
    const uint32_t w = m_NumSimulatedVertices;
    // On the first frame after enabling, the cloth's own positions are set to the skin, so it
    // starts from the current pose.
    if (m_FirstFrame)
    {
        m_FirstFrame = false;
        m_Cloth->SetPositions(m_Vertices.data(), w);
    }
    m_Cloth->SetConstrainPositions(m_Vertices.data(), w);
    if (normals != nullptr)
        m_Cloth->SetConstrainNormals(m_Normals.data(), w);
    m_SkinnedPositions = positions;
    m_SkinnedNormals = normals;
    m_SkinnedTangents = tangents;
    m_SkinnedStride = stride;
}

void SkinnedCloth::WriteSkinnedVertices()
{
    if (m_SkinnedPositions == nullptr)
        return;
    const uint32_t w = std::min<uint32_t>(m_NumSimulatedVertices, static_cast<uint32_t>(m_Vertices.size()));
    // Turns the results into the root's axes in place, once per welded vertex, before they are
    // spread over the mesh. Running this twice on the same data would rotate it twice.
    for (uint32_t j = 0; j < w; ++j)
    {
        m_Vertices[j] = m_InverseRootRotation.MultiplyVector3(m_Vertices[j]);
        m_Normals[j] = m_InverseRootRotation.MultiplyVector3(m_Normals[j]);
    }
    const std::vector<uint16_t>& mapping = GetRenderMapping();
    for (size_t i = 0; i < mapping.size(); ++i)
    {
        WriteVector(m_SkinnedPositions, i, m_SkinnedStride, m_Vertices[mapping[i]]);
        if (m_SkinnedNormals != nullptr)
            WriteVector(m_SkinnedNormals, i, m_SkinnedStride, m_Normals[mapping[i]]);
        // Tangents aren't simulated: the renderer's own values are read back from its buffer,
        // rotated and stored in the same place.
        if (m_SkinnedTangents != nullptr)
            WriteVector(m_SkinnedTangents, i, m_SkinnedStride,
                        m_InverseRootRotation.MultiplyVector3(ReadVector(m_SkinnedTangents, i, m_SkinnedStride)));
    }
    // The buffers belong to the renderer and live only until its next skinning (a new mesh makes
    // them again, a destroyed renderer frees them): a frame it hands nothing over writes nothing.
    ForgetSkinnedBuffers();
}

void SkinnedCloth::ForgetSkinnedBuffers()
{
    // A null position pointer is what marks the absence of a hand-over for WriteSkinnedVertices.
    m_SkinnedPositions = nullptr;
    m_SkinnedNormals = nullptr;
    m_SkinnedTangents = nullptr;
    m_SkinnedStride = 0;
}
