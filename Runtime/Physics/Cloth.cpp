/*
 * Prepares a mesh for cloth simulation, steers the kit cloth while it lives and carries its
 * results back to render buffers. SetupMeshData sizes and fills the buffers, FillClothDesc cooks
 * them and describes the cloth, AdoptKitCloth takes over the result, and ProcessMeshForRenderer
 * follows any tearing. These steps share counters and buffers and build on each other in that
 * order; Cleanup zeroes the counters before another round. Settings live in members that the
 * setters update, while FixedUpdate feeds in the acceleration. Pausing is a counter that keeps the
 * kit cloth asleep while it is not zero.
 */
#include "Runtime/Physics/Cloth.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Physics/MeshCooking.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Rendering/Mesh.h"

#include <algorithm>
#include <cmath>

namespace
{
// State of a xorshift generator shared by all cloths. It must not be all zero, since the generator
// would then return zero forever.
struct ClothRandomState
{
    uint32_t x, y, z, w;
};

constexpr ClothRandomState kClothRandomSeed = {1U, 0x6C078966U, 0x714ACB3FU, 0xDBFFE6DCU};
ClothRandomState s_ClothRandom = kClothRandomSeed;

constexpr float kSmallestTangent = 0.00001F;

// Copies the first count values of a mesh channel into a buffer of capacity entries; frees the
// buffer when the mesh lacks the channel.
template <class T, class Read>
void FillAttribute(std::vector<T>& buffer, bool present, size_t meshVertices, size_t capacity, size_t count,
                   Read read)
{
    if (!present)
    {
        buffer.clear();
        buffer.shrink_to_fit();
        return;
    }
    // The whole channel is read into a full-size temporary and cut afterwards. Entries between
    // count and capacity stay default, as room for vertices made by tearing.
    std::vector<T> all(meshVertices);
    read(all.data());
    buffer.assign(capacity, T());
    std::copy_n(all.begin(), std::min(count, meshVertices), buffer.begin());
}

// Entry b + j becomes a copy of entry parents[j], for attributes split off with their vertex.
template <class T>
void CopyFromParents(std::vector<T>& buffer, size_t b, const uint16_t* parents, size_t n)
{
    if (buffer.empty())
        return;
    // Ascending order matters, because a parent may itself have been filled earlier in this loop.
    // With b = 4 and parents {1, 4}, entry 4 copies entry 1 and entry 5 then copies the finished
    // entry 4.
    for (size_t j = 0; j < n && b + j < buffer.size(); ++j)
        if (parents[j] < buffer.size())
            buffer[b + j] = buffer[parents[j]];
}
} // namespace

void ResetClothRandom()
{
    s_ClothRandom = kClothRandomSeed;
}

// One xorshift step: the oldest word leaves, the others move down and the mixed result becomes the
// newest. The low 23 bits, scaled by about 2 to the power -23, give a value from 0 to 1.
float ClothRandomValue()
{
    ClothRandomState& s = s_ClothRandom;
    const uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return static_cast<float>(s.w & 0x7FFFFFU) * 1.1920930e-7F;
}

Cloth::Cloth(MemLabelId label, int mode) : Behaviour(label, mode)
{
}

// The kit cloth carries this object as its user data, so it has to be released before the object
// goes away; the update node leaves its manager for the same reason.
Cloth::~Cloth()
{
    Cloth::Cleanup();
    m_FixedUpdateNode.RemoveFromManager();
}

void Cloth::RegisterClass()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "Cloth", sizeof(Cloth), nullptr, true);
}

// Restarting the sequence on each level load makes a level's random accelerations begin from the
// same seed. CleanupClass has to unregister the same function.
void Cloth::InitializeClass()
{
    ResetClothRandom();
    GlobalCallbacks::Get().didLoadLevel.Register(ResetClothRandom);
}

void Cloth::CleanupClass()
{
    GlobalCallbacks::Get().didLoadLevel.Unregister(ResetClothRandom);
}

void Cloth::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, CleanupClass);
}

void Cloth::Reset()
{
    Behaviour::Reset();
    m_BendingStiffness = 0.0F;
    m_StretchingStiffness = 1.0F;
    m_Damping = 0.0F;
    m_Thickness = 0.2F;
    m_UseGravity = true;
    m_SelfCollision = false;
    m_ExternalAcceleration = Vector3f(0, 0, 0);
    m_RandomAcceleration = Vector3f(0, 0, 0);
}

void Cloth::AddToManager()
{
    GetFixedBehaviourManager().QueueAdd(m_FixedUpdateNode, 0);
}

void Cloth::RemoveFromManager()
{
    m_FixedUpdateNode.RemoveFromManager();
}

// An inactive owner loses its kit cloth, an existing cloth is only marked for waking in the next
// FixedUpdate, and a missing one is created. The pause count restarts after Create, so that a
// disabled component can put the new cloth to sleep at once.
void Cloth::AwakeAfterLoad(int awakeMode)
{
    if (m_Cloth != nullptr)
    {
        // Through the setters, so that loaded values reach the kit cloth.
        const float thickness = m_Thickness, bending = m_BendingStiffness, stretching = m_StretchingStiffness,
                    damping = m_Damping;
        const Vector3f external = m_ExternalAcceleration, random = m_RandomAcceleration;
        const bool gravity = m_UseGravity, selfCollision = m_SelfCollision;
        SetThickness(thickness);
        SetBendingStiffness(bending);
        SetStretchingStiffness(stretching);
        SetDamping(damping);
        SetExternalAcceleration(external);
        SetRandomAcceleration(random);
        SetUseGravity(gravity);
        SetSelfCollision(selfCollision);
    }
    Behaviour::AwakeAfterLoad(awakeMode);
    Vorta::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        Cleanup();
    else if (m_Cloth != nullptr)
        m_NeedsWakeUp = true;
    else
        Create();
    m_PauseCount = 0;
    if (!GetEnabled())
        ChangePauseCount(true);
}

void Cloth::Deactivate(int deactivateMode)
{
    Behaviour::Deactivate(deactivateMode);
    Cleanup();
}

void Cloth::SetEnabled(bool enabled)
{
    // Without this early return, a repeated SetEnabled(false) would raise the pause count to 2,
    // and a single enable would no longer bring it back to zero.
    if (GetEnabled() == enabled)
        return;
    Behaviour::SetEnabled(enabled);
    ChangePauseCount(!enabled);
}

// The count changes even with no kit cloth; only the sleep and wake calls need one. Disabling
// takes it from 0 to 1 and pauses, enabling takes it back to 0 and resumes.
void Cloth::ChangePauseCount(bool pause)
{
    m_PauseCount += pause ? 1 : -1;
    if (m_Cloth == nullptr)
        return;
    if (m_PauseCount != 0)
        PauseSimulation();
    else
        ResumeSimulation();
}

void Cloth::PauseSimulation()
{
    // A cloth that fell asleep by itself is not marked as paused here, so ResumeSimulation will
    // not wake it.
    if (m_Cloth->IsSleeping())
        return;
    m_PausedByCloth = true;
    m_Cloth->PutToSleep();
}

void Cloth::ResumeSimulation()
{
    if (!m_PausedByCloth)
        return;
    m_PausedByCloth = false;
    WakeUpKitCloth();
}

void Cloth::WakeUpKitCloth()
{
    m_Cloth->WakeUp(kWakeCounter);
}

Vector3f Cloth::RandomizedAcceleration() const
{
    // Separate statements fix the draw order for x, y and z, which function arguments would not.
    // Each component adds a(1 - 2r), between a and -a: with a = 4 and r = 0.25 that is 3 - 1 = 2.
    const float r1 = ClothRandomValue();
    const float r2 = ClothRandomValue();
    const float r3 = ClothRandomValue();
    const Vector3f& a = m_RandomAcceleration;
    return m_ExternalAcceleration +
           Vector3f(a.x * (1.0F - r1) - a.x * r1, a.y * (1.0F - r2) - a.y * r2, a.z * (1.0F - r3) - a.z * r3);
}

void Cloth::FixedUpdate()
{
    if (m_Cloth != nullptr)
    {
        m_Cloth->SetExternalAcceleration(RandomizedAcceleration());
        // A pending wake-up must not undo a pause; the request is dropped at the end of the step
        // either way.
        if (m_NeedsWakeUp && !m_PausedByCloth)
            WakeUpKitCloth();
    }
    m_NeedsWakeUp = false;
}

void Cloth::Cleanup()
{
    // Once the module has shut down its scenes are gone, and the kit cloths with them.
    PhysicsKit::Kit* kit = GetPhysicsSDK();
    if (m_Cloth != nullptr && kit != nullptr)
    {
        // The mesh pointer is fetched while the cloth still exists, and the mesh is released after
        // the cloth that uses it. The world lock covers just the release from the scene.
        PhysicsKit::ClothMesh* mesh = m_Cloth->GetClothMesh();
        {
            Mutex::AutoLock worldLock(GetPhysicsWorldLock());
            m_ClothScene->ReleaseCloth(*m_Cloth);
        }
        if (mesh != nullptr)
            kit->ReleaseClothMesh(*mesh);
    }
    // Runs even without a kit, dropping pointers to objects that went with it. Zeroed counts keep
    // a later SetupMeshData from sizing its buffers by the old cloth.
    m_Cloth = nullptr;
    m_ClothScene = nullptr;
    m_PausedByCloth = false;
    m_NumSimulatedVertices = 0;
    m_NumKitVertices = 0;
    m_NumRenderVertices = 0;
    m_NumProcessedIndices = 0;
    m_NumKitIndices = 0;
    m_NumRenderIndices = 0;
    m_NumKitParentIndices = 0;
}

// Takes over a created cloth together with its cooked mesh, which Cleanup later finds through the
// cloth. When creation failed nothing would own the mesh, so it is released here and its pointer
// cleared.
void Cloth::AdoptKitCloth(PhysicsKit::Cloth* cloth, PhysicsKit::Scene* scene, PhysicsKit::ClothDesc& desc)
{
    if (cloth == nullptr)
    {
        if (PhysicsKit::Kit* kit = GetPhysicsSDK(); kit != nullptr && desc.mesh != nullptr)
            kit->ReleaseClothMesh(*desc.mesh);
        desc.mesh = nullptr;
        return;
    }
    m_Cloth = cloth;
    m_ClothScene = scene;
    m_PausedByCloth = false;
}

// Turns the mesh into welded simulation vertices and prepares the buffers. vertexFactor leaves
// room for tearing: 100 welded vertices with a factor of 2 get at least 200 slots, and values
// below 1 count as 1. Without a mesh or usable geometry it returns false before any member has
// changed.
bool Cloth::SetupMeshData(bool transformToWorld, bool keepWeldedAttributes, int vertexFactor)
{
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr)
        return false;
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
    std::vector<int32_t> remap;
    if (!ExtractCollisionMeshData(*mesh, positions, indices, &remap))
        return false;
    const uint32_t n = mesh->GetVertexCount();
    const uint32_t w = static_cast<uint32_t>(positions.size());
    const uint32_t indexCount = static_cast<uint32_t>(indices.size());
    const uint32_t h = static_cast<uint32_t>(std::max(1, vertexFactor));
    m_NumSimulatedVertices = w;
    m_NumProcessedIndices = indexCount;

    const uint32_t channels = mesh->GetChannelMask();
    const bool hasNormals = (channels & VertexChannelBit(kVertexChannelNormal)) != 0;
    const bool hasUV0 = (channels & VertexChannelBit(kVertexChannelUV0)) != 0;
    const bool hasUV1 = (channels & VertexChannelBit(kVertexChannelUV1)) != 0;
    const bool hasColors = (channels & VertexChannelBit(kVertexChannelColor)) != 0;
    const bool hasTangents = (channels & VertexChannelBit(kVertexChannelTangent)) != 0;

    m_RenderMapping.assign(remap.begin(), remap.end());
    bool keepMapping = true;
    if (!keepWeldedAttributes)
    {
        // Render vertices can be the simulation vertices only when the first W mesh vertices are
        // the welded ones and every later vertex repeats its welded vertex's attributes.
        keepMapping = false;
        // Say 6 mesh vertices weld to 4 with remap {0, 1, 2, 3, 1, 2}: the first four match their
        // own index, so the mapping is dropped unless vertices 4 and 5 differ from 1 and 2 in UVs
        // or colours.
        for (uint32_t i = 0; i < w && !keepMapping; ++i)
            keepMapping = remap[i] != static_cast<int32_t>(i);
        auto differs = [&](auto read, auto dummy) {
            std::vector<decltype(dummy)> values(n);
            read(values.data());
            for (uint32_t i = w; i < n; ++i)
                if (!(values[i] == values[static_cast<size_t>(remap[i])]))
                    return true;
            return false;
        };
        if (!keepMapping && hasUV0)
            keepMapping = differs([&](Vector2f* out) { mesh->GetUV(0, out); }, Vector2f());
        if (!keepMapping && hasUV1)
            keepMapping = differs([&](Vector2f* out) { mesh->GetUV(1, out); }, Vector2f());
        if (!keepMapping && hasColors)
            keepMapping = differs([&](ColorRGBA32* out) { mesh->GetColors32(out); }, ColorRGBA32());
        // An empty m_RenderMapping is the sign, here and in ProcessMeshForRenderer, that render
        // and simulation vertices share their indices.
        if (!keepMapping)
            m_RenderMapping.clear();
    }

    const uint32_t capacity = std::max({w, m_NumKitVertices, w * h});
    m_Vertices.assign(capacity, Vector3f(0, 0, 0));
    std::copy(positions.begin(), positions.end(), m_Vertices.begin());
    m_Normals.assign(capacity, Vector3f(0, 0, 0));
    m_Indices.assign(static_cast<size_t>(indexCount) * h, 0);
    std::copy(indices.begin(), indices.end(), m_Indices.begin());
    // Parents matter only when there is room for split vertices; an empty array makes
    // FillMeshDataBuffers pass none.
    if (h >= 2)
        m_ParentIndices.assign(capacity, 0);
    else
        m_ParentIndices.clear();

    uint32_t attributeCapacity = capacity;
    if (!keepMapping || keepWeldedAttributes)
    {
        m_RenderVertices.clear();
        m_RenderNormals.clear();
        m_RenderIndices.clear();
        m_UseRenderBuffers = false;
        m_NumRenderVertices = w;
        m_NumRenderIndices = indexCount;
    }
    else
    {
        std::vector<uint32_t> meshIndices;
        mesh->GetTriangles(meshIndices);
        m_RenderIndices.assign(meshIndices.size() + static_cast<size_t>(h - 1) * indexCount, 0);
        std::copy(meshIndices.begin(), meshIndices.end(), m_RenderIndices.begin());
        // Render vertices start at the mesh's count and gain one for each split simulation vertex:
        // with n = 120, w = 100 and h = 2 there are 220 slots.
        attributeCapacity = n + (h - 1) * w;
        m_RenderVertices.assign(attributeCapacity, Vector3f(0, 0, 0));
        m_RenderNormals.assign(attributeCapacity, Vector3f(0, 0, 0));
        m_UseRenderBuffers = true;
        m_NumRenderVertices = n;
        m_NumRenderIndices = static_cast<uint32_t>(meshIndices.size());
    }

    // Missing normals only cause a warning, and m_Normals then stays zero. Where several mesh
    // vertices map to one simulation vertex, the last one read decides its normal.
    if (!hasNormals)
    {
        VORTA_WARNING("Cloth simulation requires normals!");
    }
    else
    {
        std::vector<Vector3f> normals(n);
        mesh->GetNormals(normals.data());
        if (!m_RenderMapping.empty())
            for (uint32_t i = 0; i < n; ++i)
                m_Normals[m_RenderMapping[i]] = normals[i];
        else
            std::copy_n(normals.begin(), w, m_Normals.begin());
    }

    if (!keepWeldedAttributes)
    {
        const size_t count = m_NumRenderVertices;
        FillAttribute(m_UV0, hasUV0, n, attributeCapacity, count, [&](Vector2f* out) { mesh->GetUV(0, out); });
        FillAttribute(m_UV1, hasUV1, n, attributeCapacity, count, [&](Vector2f* out) { mesh->GetUV(1, out); });
        FillAttribute(m_Colors, hasColors, n, attributeCapacity, count,
                      [&](ColorRGBA32* out) { mesh->GetColors32(out); });
        FillAttribute(m_Tangents, hasTangents, n, attributeCapacity, count,
                      [&](Vector4f* out) { mesh->GetTangents(out); });
    }

    Vorta::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    // Positions take the full matrix, normals and tangents the one without scale, so that scaling
    // does not affect their direction.
    if (transformToWorld && transform != nullptr)
    {
        Matrix4x4f world;
        transform->GetLocalToWorldMatrix(world);
        const Matrix4x4f rotation = transform->GetLocalToWorldMatrixNoScale();
        for (uint32_t i = 0; i < w; ++i)
            m_Vertices[i] = world.MultiplyPoint3(m_Vertices[i]);
        if (hasNormals)
            for (uint32_t i = 0; i < w; ++i)
                m_Normals[i] = rotation.MultiplyVector3(m_Normals[i]);
        // Every render vertex's tangent turns, seam copies included.
        const size_t tangents = std::min<size_t>(m_Tangents.size(), m_NumRenderVertices);
        for (size_t i = 0; i < tangents; ++i)
        {
            Vector4f& t = m_Tangents[i];
            const Vector3f turned = rotation.MultiplyVector3(Vector3f(t.x, t.y, t.z));
            const float length = Magnitude(turned);
            // A direction too short to normalise becomes zero rather than being divided; the
            // fourth component holds the tangent's handedness and is carried over unchanged.
            const Vector3f unit = length > kSmallestTangent ? turned / length : Vector3f(0, 0, 0);
            t = Vector4f(unit.x, unit.y, unit.z, t.w);
        }
        m_NumKitVertices = w;
    }
    return true;
}

// Hands over raw pointers into this object's vectors and counters. The vectors must therefore not
// be resized while the kit uses them; ProcessMeshForRenderer grows m_RenderMapping alone, which is
// not among them.
void Cloth::FillMeshDataBuffers(PhysicsKit::ClothMeshData& data)
{
    data.positions = m_Vertices.data();
    data.normals = m_Normals.empty() ? nullptr : m_Normals.data();
    data.maxVertices = static_cast<uint32_t>(m_Vertices.size());
    data.numVertices = &m_NumKitVertices;
    data.indices = m_Indices.data();
    data.maxIndices = static_cast<uint32_t>(m_Indices.size());
    data.numIndices = &m_NumKitIndices;
    if (!m_ParentIndices.empty())
    {
        data.parentIndices = m_ParentIndices.data();
        data.maxParentIndices = static_cast<uint32_t>(m_ParentIndices.size());
        data.numParentIndices = &m_NumKitParentIndices;
    }
    else
    {
        data.parentIndices = nullptr;
        data.maxParentIndices = 0;
        data.numParentIndices = nullptr;
    }
}

// Cooks the welded geometry into bytes and builds a kit mesh from them, using only the indices in
// use and not the spare room for tearing. Returns null without a kit or when cooking fails, so
// desc.mesh can be null after FillClothDesc; otherwise the mesh needs ReleaseClothMesh later.
PhysicsKit::ClothMesh* Cloth::CookClothMesh(bool)
{
    PhysicsKit::Kit* kit = GetPhysicsSDK();
    if (kit == nullptr)
        return nullptr;
    // The kit's cloth meshes take 32-bit indices and tear (or not) by the cloth's own flag.
    std::vector<uint32_t> triangles(m_Indices.begin(), m_Indices.begin() + m_NumProcessedIndices);
    PhysicsKit::MeshDesc desc;
    desc.points = m_Vertices.data();
    desc.pointCount = m_NumSimulatedVertices;
    desc.indices = triangles.data();
    desc.triangleCount = m_NumProcessedIndices / 3;
    std::vector<uint8_t> cooked;
    if (!kit->CookClothMesh(desc, cooked))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Failed cooking cloth");
        return nullptr;
    }
    return kit->CreateClothMesh(cooked.data(), cooked.size());
}

// Needs the buffers filled by SetupMeshData. One thickness serves both ordinary and self
// collision, a pairing that SetThickness keeps.
void Cloth::FillClothDesc(PhysicsKit::ClothDesc& desc, bool tearable)
{
    FillMeshDataBuffers(desc.meshData);
    Vorta::GameObject* gameObject = GetGameObject();
    desc.collisionGroup = gameObject != nullptr ? static_cast<int>(gameObject->GetLayer()) : 0;
    desc.mesh = CookClothMesh(tearable);
    desc.bendingStiffness = m_BendingStiffness;
    desc.stretchingStiffness = m_StretchingStiffness;
    desc.dampingCoefficient = m_Damping;
    desc.thickness = m_Thickness;
    desc.selfCollisionThickness = m_Thickness;
    desc.userData = this;
    // Sets or clears one bit and leaves the others, so flags already put in the description
    // survive. A stiffness or damping of zero turns its feature off.
    auto flag = [&desc](uint32_t bit, bool on) { desc.flags = on ? desc.flags | bit : desc.flags & ~bit; };
    flag(PhysicsKit::kClothBending, m_BendingStiffness > 0.0F);
    flag(PhysicsKit::kClothDamping, m_Damping > 0.0F);
    flag(PhysicsKit::kClothGravity, m_UseGravity);
    flag(PhysicsKit::kClothSelfCollision, m_SelfCollision);
}

// Brings attributes, counts and render buffers up to date with the kit's results. New vertices are
// handled first, because re-pointing triangles relies on a mapping that already includes them. The
// counters move forward after each part, so a split is processed once.
void Cloth::ProcessMeshForRenderer()
{
    const uint32_t k = m_NumKitVertices;
    const uint32_t w = m_NumSimulatedVertices;
    const bool mapped = !m_RenderMapping.empty();
    // For each simulation vertex the first render vertex that shows it (made only when needed).
    std::vector<int32_t> shownBy;
    auto showing = [&](uint32_t simulated) -> uint16_t {
        if (shownBy.empty())
        {
            shownBy.assign(std::max<size_t>(m_Vertices.size(), 1), -1);
            // Walking backwards lets the lowest render index win when several show the same
            // vertex. A vertex that nothing shows yields 0.
            for (size_t r = m_RenderMapping.size(); r-- > 0;)
                if (m_RenderMapping[r] < shownBy.size())
                    shownBy[m_RenderMapping[r]] = static_cast<int32_t>(r);
        }
        return static_cast<uint16_t>(simulated < shownBy.size() ? std::max(shownBy[simulated], 0) : 0);
    };
    if (k > w && m_ParentIndices.size() >= k)
    {
        const uint32_t n = k - w;
        size_t b = w;
        std::vector<uint16_t> parents(m_ParentIndices.begin() + w, m_ParentIndices.begin() + k);
        if (mapped)
        {
            // Attributes are kept per render vertex: a parent is read where it is shown (one
            // split off in this batch just before its own split).
            b = m_RenderMapping.size();
            // With w = 4, six render vertices and new parents {1, 4}, b is 6: parent 1 becomes the
            // first render vertex showing 1, and parent 4, itself new, becomes 6 + (4 - 4) = 6.
            for (uint16_t& parent : parents)
                parent = parent < w ? showing(parent) : static_cast<uint16_t>(b + (parent - w));
            for (uint32_t j = 0; j < n; ++j)
                m_RenderMapping.push_back(static_cast<uint16_t>(w + j));
            // The mapping has just grown, so a table built from it is out of date and must be
            // rebuilt on its next use.
            shownBy.clear();
        }
        CopyFromParents(m_UV0, b, parents.data(), n);
        CopyFromParents(m_UV1, b, parents.data(), n);
        CopyFromParents(m_Colors, b, parents.data(), n);
        CopyFromParents(m_Tangents, b, parents.data(), n);
        m_NumSimulatedVertices = k;
        m_NumRenderVertices += n;
    }
    if (!m_UseRenderBuffers)
    {
        // With shared vertices the simulation's index list is drawn as it is, so following its
        // length is enough.
        if (m_NumKitIndices > m_NumProcessedIndices)
            m_NumProcessedIndices = m_NumRenderIndices = m_NumKitIndices;
        return;
    }
    if (m_NumKitIndices > m_NumProcessedIndices)
    {
        // Tearing moves corners of existing triangles onto new vertices and appends triangles:
        // every render corner that no longer shows its simulation vertex is pointed at one that
        // does, and new triangles are drawn through the first render vertex of each corner.
        const uint32_t kept = std::min(m_NumProcessedIndices, m_NumRenderIndices);
        // Position i names the same triangle corner in both index lists, which is what allows
        // comparing them entry by entry.
        for (uint32_t i = 0; i < kept; ++i)
        {
            const uint16_t simulated = m_Indices[i];
            const uint16_t render = m_RenderIndices[i];
            if (render >= m_RenderMapping.size() || m_RenderMapping[render] != simulated)
                m_RenderIndices[i] = showing(simulated);
        }
        // The second bound keeps the render list within the room SetupMeshData reserved.
        for (uint32_t i = m_NumProcessedIndices; i < m_NumKitIndices && m_NumRenderIndices < m_RenderIndices.size(); ++i)
            m_RenderIndices[m_NumRenderIndices++] = showing(m_Indices[i]);
        m_NumProcessedIndices = m_NumKitIndices;
    }
    // The smallest of the three sizes keeps r valid for the mapping and for both render arrays,
    // which are sized alike. Seam copies map to the same s and so receive the same position and
    // normal.
    const size_t count =
        std::min({static_cast<size_t>(m_NumRenderVertices), m_RenderMapping.size(), m_RenderVertices.size()});
    for (size_t r = 0; r < count; ++r)
    {
        const uint16_t s = m_RenderMapping[r];
        m_RenderVertices[r] = m_Vertices[s];
        m_RenderNormals[r] = m_Normals[s];
    }
}

namespace
{
// A setter's value inside its range, with the message of the bound it crossed.
float ClampSetting(int instanceID, float value, bool aboveZero, bool atMostOne)
{
    // The negated comparison also catches NaN, which fails every ordering test, when the value
    // must be above zero.
    if (aboveZero ? !(value > 0.0F) : value < 0.0F)
    {
        VORTA_ERROR_OBJECT(instanceID, aboveZero ? "value must be greater than 0"
                                                 : "value must be greater than or equal to 0");
        return 0.0F;
    }
    if (atMostOne && value > 1.0F)
    {
        VORTA_ERROR_OBJECT(instanceID, "value must be smaller than or equal to 1");
        return 1.0F;
    }
    return value;
}
} // namespace

float ClothSettingInRange(int instanceID, float value, ClothSettingRange range)
{
    switch (range)
    {
    case ClothSettingRange::kUnit:
        return ClampSetting(instanceID, value, false, true);
    case ClothSettingRange::kPositiveUpToOne:
        return ClampSetting(instanceID, value, true, true);
    case ClothSettingRange::kPositive:
        return ClampSetting(instanceID, value, true, false);
    case ClothSettingRange::kNonNegative:
        return ClampSetting(instanceID, value, false, false);
    }
    return value;
}

void Cloth::SetBendingStiffness(float value)
{
    StoreSetting(m_BendingStiffness, ClothSettingInRange(GetInstanceID(), value, ClothSettingRange::kUnit));
    // The flag test matches the one in FillClothDesc, so a cloth changed while alive and one
    // created later from the same value agree.
    ApplyToKit(m_BendingStiffness > 0.0F, PhysicsKit::kClothBending,
               [this](PhysicsKit::Cloth& kit) { kit.SetBendingStiffness(m_BendingStiffness); });
}

void Cloth::SetStretchingStiffness(float value)
{
    StoreSetting(m_StretchingStiffness,
                 ClothSettingInRange(GetInstanceID(), value, ClothSettingRange::kPositiveUpToOne));
    // Stretching has no on/off flag in FillClothDesc either, so just the value goes to the kit
    // cloth, if there is one.
    if (m_Cloth != nullptr)
        m_Cloth->SetStretchingStiffness(m_StretchingStiffness);
}

void Cloth::SetDamping(float value)
{
    StoreSetting(m_Damping, ClothSettingInRange(GetInstanceID(), value, ClothSettingRange::kUnit));
    ApplyToKit(m_Damping > 0.0F, PhysicsKit::kClothDamping,
               [this](PhysicsKit::Cloth& kit) { kit.SetDampingCoefficient(m_Damping); });
}

void Cloth::SetThickness(float value)
{
    StoreSetting(m_Thickness, ClothSettingInRange(GetInstanceID(), value, ClothSettingRange::kPositive));
    if (m_Cloth == nullptr)
        return;
    m_Cloth->SetThickness(m_Thickness);
    m_Cloth->SetSelfCollisionThickness(m_Thickness);
}

// The value is not sent to the kit cloth here; RandomizedAcceleration reads both acceleration
// members in the next FixedUpdate.
void Cloth::SetExternalAcceleration(const Vector3f& value)
{
    StoreSetting(m_ExternalAcceleration, value);
}

void Cloth::SetRandomAcceleration(const Vector3f& value)
{
    StoreSetting(m_RandomAcceleration, value);
}

void Cloth::SetUseGravity(bool value)
{
    StoreSetting(m_UseGravity, value);
    // Gravity is purely a flag with no value of its own to send, hence the empty callback; self
    // collision works the same way.
    ApplyToKit(value, PhysicsKit::kClothGravity, [](PhysicsKit::Cloth&) {});
}

void Cloth::SetSelfCollision(bool value)
{
    StoreSetting(m_SelfCollision, value);
    ApplyToKit(value, PhysicsKit::kClothSelfCollision, [](PhysicsKit::Cloth&) {});
}
