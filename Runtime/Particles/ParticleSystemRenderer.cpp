/*
 * Draws particle systems as quads or as small meshes, together with any child systems that have no
 * renderer of their own. Render serves one renderer and RenderMultiple a run of them; both call
 * SyncJobs first, count the particles and pass that count to ParticleDraw::Draw. Draw gathers and
 * sorts the particles and computes their colours and sizes, then builds quads in view space or
 * hands over to DrawMeshes. DrawMeshes relies on the index lists that UpdateCachedMeshes rebuilds
 * on load and on SetMeshID. SetBoundsFromSystem supplies the local box from which
 * UpdateTransformInfo derives the world box.
 */
#include "Runtime/Particles/ParticleSystemRenderer.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Stripify.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Particles/ParticleQuadGeneration.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/VertexData.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/FrustumGeometry.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cmath>
#include <vector>

namespace
{
// Position, normal, colour, texture coordinate 0 and tangent.
constexpr uint32_t kQuadChannels = (1u << kVertexChannelPosition) | (1u << kVertexChannelNormal) |
                                   (1u << kVertexChannelColor) | (1u << kVertexChannelUV0) |
                                   (1u << kVertexChannelTangent);

// One list shared by all renderers. Each entry is the number of particles in one drawn chunk, not
// its vertices, in draw order. Render and RenderMultiple empty it before they draw, so it
// describes the latest of those calls that got that far.
dynamic_array<uint32_t>& LastChunkSizes()
{
    static dynamic_array<uint32_t> s_Sizes(kMemDynamicArray);
    return s_Sizes;
}

ParticleSystem* SystemOf(const Vorta::GameObject* gameObject)
{
    return gameObject != nullptr ? const_cast<Vorta::GameObject*>(gameObject)->GetComponent<ParticleSystem>() : nullptr;
}

bool HasOwnRenderer(Vorta::GameObject& gameObject)
{
    return gameObject.FindComponentExact(ParticleSystemRenderer::kClassID) != nullptr;
}

// Calls visit(system, transform) for every renderer-less child system below the transform, depth
// first; a child with a renderer of its own draws its own subtree.
template <class Visit>
void ForEachDrawnChild(Transform& transform, Visit visit)
{
    // A child without a particle system is still descended into, so a plain grouping object
    // between two systems does not cut off the lower one. A child with its own renderer ends the
    // walk for its whole branch.
    for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        Vorta::GameObject* gameObject = child != nullptr ? child->GetGameObject() : nullptr;
        if (gameObject == nullptr || HasOwnRenderer(*gameObject))
            continue;
        if (ParticleSystem* system = SystemOf(gameObject))
            visit(*system, *child);
        // The visitor is passed by value and copied at each level, so anything it accumulates must
        // be captured by reference, as the callers here do.
        ForEachDrawnChild(*child, visit);
    }
}

// Draw compares this total with the system's own count to decide whether children must be
// gathered, so both have to walk the children by the same rule, ForEachDrawnChild.
size_t CountParticlesToRender(ParticleSystem& system)
{
    size_t count = system.GetParticles().Count();
    if (Vorta::GameObject* gameObject = system.GetGameObject())
        if (Transform* transform = gameObject->GetTransform())
            ForEachDrawnChild(*transform, [&](ParticleSystem& child, Transform&) { count += child.GetParticles().Count(); });
    return count;
}

// Particles that do not move with the transform are already in world space, so they get the
// identity matrix, as does a system without a transform.
Matrix4x4f SimulationToWorld(ParticleSystem& system)
{
    Vorta::GameObject* gameObject = system.GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (!system.GetSettings().moveWithTransform || transform == nullptr)
        return Matrix4x4f();
    Matrix4x4f matrix;
    transform->GetLocalToWorldMatrix(matrix);
    return matrix;
}

// The renderer-side copy of a frame's draw values.
struct RenderBuffers
{
    std::vector<ColorRGBA32> colors;
    std::vector<float> sizes;
    // Texture-sheet frame values; the sheet is on for the draw when they exist.
    std::vector<float> frames;
    // Set once by EnableFrames and never cleared. While it is false, frames stays empty, Resize
    // leaves it alone and Data hands out a null frame pointer.
    bool hasFrames = false;
    void Resize(size_t n)
    {
        colors.resize(n);
        sizes.resize(n);
        if (hasFrames)
            frames.resize(n, 0.0f);
    }
    // Can be called once per gathered system: only the first call fills the array, so frames
    // already written for earlier systems survive later calls. Systems without a texture sheet
    // keep frame 0.
    void EnableFrames(size_t n)
    {
        if (hasFrames)
            return;
        hasFrames = true;
        frames.assign(n, 0.0f);
    }
    ParticleRenderData Data() const
    {
        return ParticleRenderData{colors.data(), sizes.data(), hasFrames ? frames.data() : nullptr};
    }
};

// Turns a sort key into an integer that std::sort can order strictly. The negated comparison also
// catches NaN, which becomes 0; a NaN left in the keys would break the ordering the sort requires.
int32_t ClampedKey(float value)
{
    // A far particle's key beyond 32 bits has no defined conversion: clamp first.
    if (!(value > static_cast<float>(INT_MIN)))
        return value != value ? 0 : INT_MIN;
    // INT_MAX is not representable as a float and rounds up to 2147483648, so the test is >= : a
    // value equal to that limit would already overflow the cast.
    if (value >= static_cast<float>(INT_MAX))
        return INT_MAX;
    return static_cast<int32_t>(value);
}

// Reorders the store in place, and the side buffers with it when given, so that index i still
// means the same particle in all of them. Pass null for side when the render data is computed only
// after the sort.
void SortParticles(const Matrix4x4f& toView, ParticleStore& store, int mode, RenderBuffers* side)
{
    const size_t count = store.Count();
    if (count < 2)
        return;
    std::vector<std::pair<int32_t, uint32_t>> keys(count);
    // Only the rotation part of the view depth row is used. The translation would add the same
    // amount to every key and so cannot change the order.
    const Vector3f row(toView.Get(2, 0), toView.Get(2, 1), toView.Get(2, 2));
    for (size_t i = 0; i < count; ++i)
    {
        float key;
        // View space looks down negative z, so the farthest particle has the lowest key and is
        // drawn first. The factor keeps fractions apart in the integer key: depths -2.0 and -2.001
        // become -80000 and -80040. Depths past about 53687 units clamp to the same key.
        if (mode == ParticleSystemRenderer::kSortByDistance)
            key = 40000.0f * Dot(store.position[i], row);
        else
        {
            // The lifetime field counts down, so this difference is the age. Later ranks are drawn
            // on top: with oldest in front, ages 1 and 3 give keys 40000 and 120000 and the older
            // one is drawn last. Any other mode negates the key and puts the youngest in front.
            const float age = store.startLifetime[i] - store.lifetime[i];
            key = mode == ParticleSystemRenderer::kSortOldestInFront ? 40000.0f * age : -40000.0f * age;
        }
        keys[i] = {ClampedKey(key), static_cast<uint32_t>(i)};
    }
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // destination[i]: the rank of the particle that was at index i.
    std::vector<uint32_t> destination(count);
    for (size_t rank = 0; rank < count; ++rank)
        destination[keys[rank].second] = static_cast<uint32_t>(rank);
    // Applies the permutation with swaps instead of a second store. Each swap puts the particle at
    // i into its final slot j. For destination {2, 0, 1}, swapping 0 with 2 gives {1, 0, 2}, then
    // 0 with 1 gives {0, 1, 2}, so the loop ends after two swaps.
    for (size_t i = 0; i < count; ++i)
        while (destination[i] != i)
        {
            const uint32_t j = destination[i];
            store.Swap(i, j);
            if (side != nullptr)
            {
                std::swap(side->colors[i], side->colors[j]);
                std::swap(side->sizes[i], side->sizes[j]);
                if (side->hasFrames)
                    std::swap(side->frames[i], side->frames[j]);
            }
            std::swap(destination[i], destination[j]);
        }
}

// Width of the visible area at the near plane, in world units. The field of view is a vertical
// angle in degrees, hence the multiplication by aspect. An orthographic size of 5 with aspect 2
// gives 20.
float NearPlaneViewportWidth(Camera& camera)
{
    const float aspect = camera.GetAspect();
    if (camera.GetOrthographic())
        return 2.0f * camera.GetOrthographicSize() * aspect;
    const float halfAngle = camera.GetFieldOfView() * 0.5f * 0.017453292f;
    return 2.0f * camera.GetNear() * std::tan(halfAngle) * aspect;
}

struct MeshParticleSource
{
    const Mesh* mesh = nullptr;
    // Points into the renderer's cached index list, so the source is usable only until
    // UpdateCachedMeshes or OnMeshDeleted next changes that list.
    const dynamic_array<uint16_t>* indices = nullptr;
    std::vector<Vector3f> positions, normals;
    std::vector<Vector4f> tangents;
    std::vector<ColorRGBA32> colors;
    std::vector<Vector2f> uvs;
};

// The mesh a particle's seed picks among n.
int PickMesh(uint32_t seed, int n)
{
    uint32_t x = seed + 0xbc524e5fu;
    const uint32_t y = x * 0x6ab51b9du + 0x714acb3fu;
    x = x ^ (x << 11);
    // The first part is masked to 23 bits and y >> 19 leaves 13, so r stays within 23 bits and u
    // falls in [0, 1). The result depends only on the seed and n, so a particle keeps its mesh
    // from frame to frame while the number of meshes is unchanged.
    const uint32_t r = ((x ^ y ^ (x >> 8)) & 0x7fffffu) ^ (y >> 19);
    const float u = static_cast<float>(r) * 1.1920930e-07f;
    // Splits [0, 1] into n equal bands. With n = 4, u = 0.6 lies in 0.5 to 0.75 and picks 2. Both
    // ends are inclusive, so u = 0.25 goes to the lower band, 0. The final return covers a u that
    // rounding leaves between two bands.
    for (int k = 0; k < n; ++k)
        if (static_cast<float>(k) / n <= u && u <= static_cast<float>(k + 1) / n)
            return k;
    return n - 1;
}
} // namespace

// One draw of one renderer's particles (own store or gathered children).
struct ParticleDraw
{
    // With a null output the particles are drawn here, in as many chunks as needed. Otherwise 4 *
    // particleCount vertices are written to output and nothing is drawn; the caller owns the chunk
    // and issues the draw.
    static void Draw(ParticleSystemRenderer& renderer, ParticleSystem& system, const VertexChannelMap& channels,
                     ParticleQuadVertex* output, size_t particleCount);
    static void DrawMeshes(ParticleSystemRenderer& renderer, const ParticleStore& store, const RenderBuffers& buffers,
                           const Matrix4x4f& localToWorld, const VertexChannelMap& channels);
};

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelId label, int mode)
    : Renderer(kRendererParticleSystem, label, mode)
{
    // Stays hidden until UpdateSceneRegistration finds a particle system on the same object.
    SetVisible(false);
    for (ListNode<Object>& link : m_MeshLinks)
        link.SetOwner(this);
}

void ParticleSystemRenderer::OnMeshDeleted(const Mesh& mesh)
{
    // The mesh is on its way out and may no longer answer to its ID: a slot goes when its mesh
    // is this one or is gone already.
    for (int k = 0; k < m_CachedMeshCount; ++k)
        if (const Object* cached = Object::FindLoaded(m_CachedMeshIDs[k]); cached == nullptr || cached == &mesh)
        {
            // The slot keeps its place and m_CachedMeshCount is not lowered, so DrawMeshes has to
            // test each slot itself; the emptied index list is enough to make it stop there.
            m_CachedMeshIDs[k] = 0;
            m_CachedIndices[k].resize_uninitialized(0);
            m_MeshLinks[k].RemoveFromList();
        }
}

void ParticleSystemRenderer::RegisterClass()
{
    // The parent class must be known before this one names it as its base. The check keeps it from
    // being registered twice when another subclass got there first.
    if (Object::FindClassInfo(Renderer::kClassID) == nullptr)
        Renderer::RegisterClass();
    Object::RegisterClassType(kClassID, Renderer::kClassID, "ParticleSystemRenderer", sizeof(ParticleSystemRenderer),
                              ProduceObject<ParticleSystemRenderer>, false);
    ::RegisterTransferFunctions<ParticleSystemRenderer>();
}

void ParticleSystemRenderer::InitializeClass()
{
    RegisterBatchRenderMultiple(kRendererParticleSystem, &ParticleSystemRenderer::RenderMultiple);
    // Connects mesh deletion to OnMeshDeleted. Message data that holds no mesh is ignored.
    GetMessageDispatchTable().RegisterClassHandler(
        kClassID, kOnDidModifyMeshDelete,
        [](Object* o, int, MessageData& data) {
            if (const Mesh* mesh = data.GetObject<Mesh>())
                static_cast<ParticleSystemRenderer*>(o)->OnMeshDeleted(*mesh);
        },
        kOnDidModifyMeshDelete.parameterClass);
}

void ParticleSystemRenderer::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

template <class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    // The base fields go first, and reading and writing run through these same calls, so both see
    // the fields in one order. The strings are the stored names, which is why slot 0 is "m_Mesh"
    // and the numbering starts with slot 1.
    Renderer::Transfer(transfer);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_NormalDirection, "m_NormalDirection");
    transfer.Transfer(m_SortMode, "m_SortMode");
    transfer.Transfer(m_Meshes[0], "m_Mesh");
    transfer.Transfer(m_Meshes[1], "m_Mesh1");
    transfer.Transfer(m_Meshes[2], "m_Mesh2");
    transfer.Transfer(m_Meshes[3], "m_Mesh3");
}

// The template body lives in this source file, so each transfer type used elsewhere needs an
// explicit instantiation here; leaving one out shows up as a link error.
template void ParticleSystemRenderer::Transfer(BinaryReadTransfer&);
template void ParticleSystemRenderer::Transfer(BinaryWriteTransfer&);
template void ParticleSystemRenderer::Transfer(PPtrRemapTransfer&);
template void ParticleSystemRenderer::Transfer(TypeTreeTransfer&);

void ParticleSystemRenderer::Reset()
{
    Renderer::Reset();
    m_RenderMode = kBillboard;
    m_SortMode = kSortNone;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    for (PPtr<Mesh>& mesh : m_Meshes)
        mesh.SetInstanceID(0);
    m_LocalBounds = AABB(Vector3f::zero, Vector3f::zero);
}

void ParticleSystemRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    // Written as negated comparisons so that NaN, which fails every comparison, also ends up as 0.
    // After this the size limit is never negative and the normal direction lies in 0 to 1, which
    // Draw scales to an angle of 0 to 90 degrees.
    if (!(m_MaxParticleSize > 0.0f))
        m_MaxParticleSize = 0.0f;
    if (!(m_NormalDirection >= 0.0f))
        m_NormalDirection = 0.0f;
    if (m_NormalDirection > 1.0f)
        m_NormalDirection = 1.0f;
}

// Only the mesh references are transferred, not the cached IDs and index lists, so the cache has
// to be rebuilt once the fields are loaded.
void ParticleSystemRenderer::AwakeAfterLoad(int awakeMode)
{
    Renderer::AwakeAfterLoad(awakeMode);
    UpdateCachedMeshes();
}

// The slot is 0 to 3 and is used directly as an index. The whole cache is rebuilt because a change
// in one slot can shift the cached position of the later ones.
void ParticleSystemRenderer::SetMeshID(int slot, int instanceID)
{
    m_Meshes[slot].SetInstanceID(instanceID);
    UpdateCachedMeshes();
}

// Packs the usable meshes to the front of the cache, so cached slot k need not be mesh slot k.
// With slots {none, A, B with two submeshes, C} the cache becomes {A, C} and the count 2.
// Everything is cleared and unlinked first, so each link is off its old list before AddUser
// receives it.
void ParticleSystemRenderer::UpdateCachedMeshes()
{
    m_CachedMeshCount = 0;
    for (int j = 0; j < 4; ++j)
    {
        m_CachedMeshIDs[j] = 0;
        m_CachedIndices[j].resize_uninitialized(0);
        m_MeshLinks[j].RemoveFromList();
    }
    for (int j = 0; j < 4; ++j)
    {
        Mesh* mesh = m_Meshes[j].Deref();
        if (mesh == nullptr || mesh->GetSubMeshCount() != 1)
            continue;
        const int k = m_CachedMeshCount++;
        m_CachedMeshIDs[k] = mesh->GetInstanceID();
        mesh->AddUser(m_MeshLinks[k]);
        std::vector<uint32_t> indices;
        mesh->GetIndices(indices, 0);
        const int topology = mesh->GetSubMesh(0).topology;
        // Strips are expanded so that DrawMeshes only ever handles triangle lists. Any other
        // topology leaves the list empty, and DrawMeshes stops at such a slot.
        dynamic_array<uint32_t> triangles(kMemDynamicArray);
        if (topology == kPrimitiveTriangles)
            triangles.assign(indices.data(), indices.data() + indices.size());
        else if (topology == kPrimitiveTriangleStripDeprecated)
            StripToTriangleList(indices.data(), indices.size(), triangles);
        m_CachedIndices[k].resize_uninitialized(triangles.size());
        for (size_t i = 0; i < triangles.size(); ++i)
            m_CachedIndices[k][i] = static_cast<uint16_t>(triangles[i]);
    }
}

void ParticleSystemRenderer::UpdateSceneRegistration()
{
    Vorta::GameObject* gameObject = GetGameObject();
    if (SystemOf(gameObject) != nullptr)
    {
        // Visibility and the dirty bounds are set before the base class call, so registration
        // already sees them.
        SetVisible(true);
        MarkBoundsDirty();
    }
    Renderer::UpdateSceneRegistration();
}

// Together with RendererBecameInvisible this passes visibility on to the system on the same
// object, which decides there whether it can be culled.
void ParticleSystemRenderer::RendererBecameVisible()
{
    Renderer::RendererBecameVisible();
    if (ParticleSystem* system = SystemOf(GetGameObject()))
        system->Uncull();
}

void ParticleSystemRenderer::RendererBecameInvisible()
{
    Renderer::RendererBecameInvisible();
    if (ParticleSystem* system = SystemOf(GetGameObject()))
        system->CullIfPossible();
}

// Only stores the box and flags the work; the world box follows when UpdateTransformInfo runs,
// hence both the dirty mark and the request to be queued.
void ParticleSystemRenderer::SetLocalAABB(const AABB& bounds)
{
    m_LocalBounds = bounds;
    MarkBoundsDirty();
    SetQueuedForUpdate(true);
}

void ParticleSystemRenderer::UpdateLocalAABB()
{
    m_TransformInfo.localAABB = m_LocalBounds;
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    // The local bounds are in the transform's position-and-rotation space; the scale of the
    // particles drawn with the transform is already in them (SetBoundsFromSystem).
    Transform* transform = GetTransform();
    if (transform != nullptr)
    {
        // The matrix leaves out the scale to match the space of m_LocalBounds. Using the full
        // matrix would apply the scale a second time, and for the same reason invScale is 1.
        m_TransformInfo.worldMatrix = transform->GetLocalToWorldMatrixNoScale();
        m_TransformInfo.transformType = 0;
        m_TransformInfo.worldAABB =
            TransformAABBByPositionRotation(m_LocalBounds, transform->GetPosition(), transform->GetRotation());
    }
    else
    {
        m_TransformInfo.worldMatrix.SetIdentity();
        m_TransformInfo.transformType = 0;
        m_TransformInfo.worldAABB = m_LocalBounds;
    }
    m_TransformInfo.invScale = 1.0f;
    m_TransformInfo.localAABB = m_LocalBounds;
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

// Draw calls this in mesh mode before it gathers, because the axis arrays of the system and of
// each drawn child are read or copied from then on.
void ParticleSystemRenderer::EnableAxisOfRotationForDrawnSystems(ParticleSystem& system)
{
    system.EnableAxisOfRotationArrays();
    if (Vorta::GameObject* gameObject = system.GetGameObject())
        if (Transform* transform = gameObject->GetTransform())
            ForEachDrawnChild(*transform, [](ParticleSystem& child, Transform&) { child.EnableAxisOfRotationArrays(); });
}

// Builds one box around the system and its drawn children and stores it as the local bounds. The
// system's own box is always the starting point, even when it holds no particles.
void ParticleSystemRenderer::SetBoundsFromSystem(ParticleSystem& system)
{
    Transform* root = GetTransform();
    // Local-space particles are drawn with their transform's whole matrix, scale included, so
    // their box takes the scale; the renderer's bounds are in its position-and-rotation space.
    auto boxOf = [&](ParticleSystem& s) {
        const PlaybackState& state = s.GetState();
        AABB box((state.boundsMin + state.boundsMax) * 0.5f, (state.boundsMax - state.boundsMin) * 0.5f);
        if (root == nullptr)
            return box;
        if (&s == &system && s.GetSettings().moveWithTransform)
        {
            // A negative scale mirrors the centre, but an extent must stay positive. The span 2 to
            // 4 has centre 3 and extent 1; scaled by -2 it becomes centre -6 and extent 2, which
            // is -8 to -4.
            const Vector3f scale = root->GetLossyScale();
            return AABB(Scale(box.m_Center, scale),
                        Scale(box.m_Extent, Vector3f(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z))));
        }
        // Into world space, then into the renderer's position-and-rotation space.
        if (s.GetSettings().moveWithTransform)
            box = TransformAABB(box, SimulationToWorld(s));
        return InverseTransformAABBByPositionRotation(box, root->GetPosition(), root->GetRotation());
    };
    AABB bounds = boxOf(system);
    if (root != nullptr)
        ForEachDrawnChild(*root, [&](ParticleSystem& child, Transform&) {
            // An empty child is skipped so that its box, which encloses nothing drawn, cannot
            // stretch the union.
            if (child.GetParticles().Count() == 0)
                return;
            const AABB box = boxOf(child);
            const Vector3f lo = Min(bounds.GetMin(), box.GetMin());
            const Vector3f hi = Max(bounds.GetMax(), box.GetMax());
            bounds = AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
        });
    SetLocalAABB(bounds);
}

const dynamic_array<uint32_t>& ParticleSystemRenderer::GetLastChunkSizes()
{
    return LastChunkSizes();
}

void ParticleSystemRenderer::Render(int, const VertexChannelMap& channels)
{
    // The stores are read below and may be sorted in place, so this has to come before the first
    // access to them.
    ParticleSystem::SyncJobs();
    ParticleSystem* system = SystemOf(GetGameObject());
    if (system == nullptr || GetCameraManager().GetCurrentCamera() == nullptr)
        return;
    LastChunkSizes().resize_uninitialized(0);
    const size_t count = CountParticlesToRender(*system);
    if (count > 0)
        ParticleDraw::Draw(*this, *system, channels, nullptr, count);
}

void ParticleDraw::Draw(ParticleSystemRenderer& renderer, ParticleSystem& system, const VertexChannelMap& channels,
                        ParticleQuadVertex* output, size_t particleCount)
{
    GfxDevice* device = GetGfxDevicePtr();
    Camera* camera = GetCameraManager().GetCurrentCamera();
    if (device == nullptr || camera == nullptr)
        return;
    // The view comes from the device, not from the camera. RenderMultiple therefore has to leave
    // the device's view untouched until every Draw of a batch has returned.
    const Matrix4x4f view(device->GetViewMatrix());
    Matrix4x4f inverseView;
    InvertAffineMatrix(view, inverseView);
    const bool meshMode = renderer.m_RenderMode == ParticleSystemRenderer::kMesh;
    if (meshMode)
        renderer.EnableAxisOfRotationForDrawnSystems(system);

    ParticleStore& own = system.GetParticles();
    ParticleStore gathered;
    RenderBuffers buffers;
    ParticleStore* store = &own;
    Matrix4x4f localToWorld;
    // A smaller own count means that children contribute: with 100 own particles and 30 in a
    // child, particleCount is 130 and all are copied into a temporary store. On equality the
    // system's own store is used directly, without a copy.
    if (own.Count() < particleCount)
    {
        // Renderer-less children draw with this system, in world space.
        if (meshMode)
            gathered.EnableAxisOfRotation();
        gathered.Resize(particleCount);
        buffers.Resize(particleCount);
        size_t at = 0;
        auto append = [&](ParticleSystem& s) {
            const ParticleStore& source = s.GetParticles();
            const size_t n = source.Count();
            if (n == 0)
                return;
            // Positions are transformed as points, with translation, and velocities and axes as
            // directions, without it. Once everything is in world space localToWorld can stay
            // identity, and the sort below uses the view matrix alone.
            ParticleStore::CopyRange(gathered, source, at, meshMode, false);
            if (s.GetSettings().moveWithTransform)
            {
                const Matrix4x4f toWorld = SimulationToWorld(s);
                for (size_t i = at; i < at + n; ++i)
                {
                    gathered.position[i] = toWorld.MultiplyPoint3(gathered.position[i]);
                    gathered.velocity[i] = toWorld.MultiplyVector3(gathered.velocity[i]);
                    gathered.animatedVelocity[i] = toWorld.MultiplyVector3(gathered.animatedVelocity[i]);
                    if (gathered.UsesAxisOfRotation())
                        gathered.axisOfRotation[i] = toWorld.MultiplyVector3(gathered.axisOfRotation[i]);
                }
            }
            // The render data of the appended range, computed by the system it came from.
            std::vector<ColorRGBA32> colors(n);
            std::vector<float> sizes(n);
            std::vector<float> frames;
            if (s.GetUVModule().enabled)
            {
                buffers.EnableFrames(buffers.colors.size());
                frames.resize(n);
            }
            s.UpdateRenderData(source, colors.data(), sizes.data(), frames.empty() ? nullptr : frames.data(), 0, n);
            std::copy(colors.begin(), colors.end(), buffers.colors.begin() + at);
            std::copy(sizes.begin(), sizes.end(), buffers.sizes.begin() + at);
            if (!frames.empty())
                std::copy(frames.begin(), frames.end(), buffers.frames.begin() + at);
            at += n;
        };
        append(system);
        if (Vorta::GameObject* gameObject = system.GetGameObject())
            if (Transform* transform = gameObject->GetTransform())
                ForEachDrawnChild(*transform, [&](ParticleSystem& child, Transform&) { append(child); });
        gathered.Resize(at);
        buffers.Resize(at);
        particleCount = at;
        // Colours, sizes and frames were already computed per system, so the sort must carry the
        // buffers along or they would end up on other particles.
        if (renderer.m_SortMode != ParticleSystemRenderer::kSortNone)
            SortParticles(view, gathered, renderer.m_SortMode, &buffers);
        store = &gathered;
    }
    else
    {
        localToWorld = SimulationToWorld(system);
        // Here the system's own store is reordered, and the render data is computed only
        // afterwards, so it lines up by index and no side buffers are passed.
        if (renderer.m_SortMode != ParticleSystemRenderer::kSortNone)
            SortParticles(view * localToWorld, own, renderer.m_SortMode, nullptr);
        if (system.GetUVModule().enabled)
            buffers.EnableFrames(own.Count());
        buffers.Resize(own.Count());
        system.UpdateRenderData(own, buffers.colors.data(), buffers.sizes.data(),
                                buffers.hasFrames ? buffers.frames.data() : nullptr, 0, own.Count());
    }
    if (meshMode)
    {
        DrawMeshes(renderer, *store, buffers, localToWorld, channels);
        return;
    }
    // A render mode read from a file that names no quad style draws nothing.
    if (renderer.m_RenderMode < ParticleSystemRenderer::kBillboard ||
        renderer.m_RenderMode > ParticleSystemRenderer::kFixedVerticalPlane)
        return;

    ParticleQuadParameters p;
    p.renderMode = renderer.m_RenderMode;
    p.cameraVelocity = view.MultiplyVector3(camera->GetVelocity());
    p.cameraVelocityScale = renderer.m_CameraVelocityScale;
    p.velocityScale = renderer.m_VelocityScale;
    p.lengthScale = renderer.m_LengthScale;
    const float width = NearPlaneViewportWidth(*camera);
    if (camera->GetOrthographic())
    {
        // The limit is a share of the viewport width, which in an orthographic view is the same at
        // every depth, so only the offset is set.
        p.sizeSlope = 0.0f;
        p.sizeOffset = width * renderer.m_MaxParticleSize;
    }
    else
    {
        // In perspective the visible width grows with distance, and depth is negative in front of
        // the camera, hence the minus sign. With near 0.3, a 60 degree field of view, aspect 1 and
        // a share of 0.5 the slope is about -0.577; at depth -10 that gives 5.77, half of the
        // 11.55 units visible there.
        p.sizeSlope = -(width * renderer.m_MaxParticleSize) / camera->GetNear();
        p.sizeOffset = 0.0f;
    }
    int tilesX = 1, tilesY = 1;
    // The tile grid is taken from the root system and applies to the gathered children as well. A
    // 4 by 2 sheet gives 8 frames, each 0.25 wide and 0.5 high.
    system.GetTextureSheetTiles(tilesX, tilesY);
    p.tilesX = tilesX;
    p.frameCount = static_cast<float>(tilesX) * static_cast<float>(tilesY);
    p.tileWidth = 1.0f / static_cast<float>(tilesX);
    p.tileHeight = 1.0f / static_cast<float>(tilesY);
    Vector3f axisU(-1, 0, 0), axisW(0, 0, 1);
    if (p.renderMode == ParticleSystemRenderer::kFixedVerticalPlane)
    {
        // Chooses a horizontal U axis that follows the camera's heading while W stays world up.
        // Looking along +Z, t is (0, 0, -1) and U becomes (-1, 0, 0). Looking straight down, t.x
        // and t.z vanish, and U is set to zero instead of dividing by a length near zero.
        const Vector3f t = view.MultiplyVector3(Vector3f(0, 0, 1));
        const Vector3f first(t.z, 0.0f, -t.x);
        const float length = Magnitude(first);
        axisU = length > 1e-5f ? first / length : Vector3f::zero;
        axisW = Vector3f(0, 1, 0);
    }
    p.planeU = view.MultiplyVector3(axisU);
    p.planeW = view.MultiplyVector3(axisW);
    Vector3f facing(0, 0, 1);
    if (p.renderMode >= ParticleSystemRenderer::kFixedHorizontalPlane)
    {
        const Vector3f cross = Cross(p.planeU, p.planeW);
        const float length = Magnitude(cross);
        facing = view.MultiplyVector3(length > 1e-5f ? cross / length : Vector3f::zero);
    }
    // Blends between normals spread towards the corners and normals along the facing direction. At
    // 0 the angle is 0, so the corner weight is full and facing is zero; at 1 the angle is 90
    // degrees and only facing remains.
    const float a = renderer.m_NormalDirection * 90.0f * 0.017453292f;
    p.cornerWeight = std::cos(a) * (p.renderMode == ParticleSystemRenderer::kBillboard ? 0.70710677f : 1.0f);
    p.facing = inverseView.MultiplyVector3(facing) * std::sin(a);
    const Matrix4x4f particleToView = view * localToWorld;
    const ParticleRenderData data = buffers.Data();
    p.textureSheet = data.frames != nullptr;

    // Batched case: the vertices go into the caller's chunk, and no matrices, properties or chunk
    // sizes are touched.
    if (output != nullptr)
    {
        GenerateQuadVertices(output, p, *store, data, 0, particleCount, particleToView, inverseView);
        return;
    }
    DynamicVBO* vbo = device->GetDynamicVBOPtr();
    if (vbo == nullptr)
        return;
    // The vertices are in view space: drawn with a world matrix that undoes the view.
    for (size_t first = 0; first < particleCount; first += ParticleSystemRenderer::kMaxParticlesPerChunk)
    {
        const size_t end = std::min(particleCount, first + ParticleSystemRenderer::kMaxParticlesPerChunk);
        void* vertices = nullptr;
        if (!vbo->GetChunk(kQuadChannels, static_cast<uint32_t>(4 * (end - first)), 0, kDrawQuads, &vertices, nullptr))
            return;
        GenerateQuadVertices(static_cast<ParticleQuadVertex*>(vertices), p, *store, data, first, end, particleToView,
                             inverseView);
        vbo->ReleaseChunk(static_cast<uint32_t>(4 * (end - first)), 0);
        device->SetWorldMatrix(inverseView.m_Data);
        renderer.ApplyCustomProperties(*device);
        vbo->DrawChunk(channels);
        LastChunkSizes().push_back(static_cast<uint32_t>(end - first));
    }
}

void ParticleDraw::DrawMeshes(ParticleSystemRenderer& renderer, const ParticleStore& store,
                              const RenderBuffers& buffers, const Matrix4x4f& localToWorld,
                              const VertexChannelMap& channels)
{
    GfxDevice* device = GetGfxDevicePtr();
    DynamicVBO* vbo = device != nullptr ? device->GetDynamicVBOPtr() : nullptr;
    if (vbo == nullptr)
        return;
    std::vector<MeshParticleSource> sources;
    for (int k = 0; k < renderer.m_CachedMeshCount; ++k)
    {
        // Looked up by ID on each draw, so a mesh that is no longer loaded shows up as null rather
        // than as a dangling pointer. The loop stops at the first unusable slot, so only the
        // leading run of usable meshes is shared out by PickMesh.
        const Mesh* mesh = dynamic_cast<Mesh*>(Object::FindLoaded(renderer.m_CachedMeshIDs[k]));
        if (mesh == nullptr || mesh->GetVertexCount() == 0 || renderer.m_CachedIndices[k].empty())
            break;
        MeshParticleSource source;
        source.mesh = mesh;
        source.indices = &renderer.m_CachedIndices[k];
        const uint32_t n = mesh->GetVertexCount();
        source.positions.assign(n, Vector3f::zero);
        source.normals.assign(n, Vector3f::zero);
        source.tangents.assign(n, Vector4f(0, 0, 0, 0));
        // The arrays are filled before the getters run, so wherever a getter writes nothing,
        // white, zero vectors and zero coordinates remain. White leaves the particle's colour
        // unchanged.
        source.colors.assign(n, ColorRGBA32(255, 255, 255, 255));
        source.uvs.assign(n, Vector2f(0, 0));
        mesh->GetVertices(source.positions.data());
        mesh->GetNormals(source.normals.data());
        mesh->GetTangents(source.tangents.data());
        mesh->GetColors32(source.colors.data());
        mesh->GetUV(0, source.uvs.data());
        sources.push_back(std::move(source));
    }
    if (sources.empty())
        return;
    // Mesh particles carry position, colour and texture coordinate 0; normals for passes that
    // read normals or tangents, tangents for passes that read tangents.
    const bool tangents = (channels.m_SourceMap & (1u << kVertexChannelTangent)) != 0;
    const bool normals = tangents || (channels.m_SourceMap & (1u << kVertexChannelNormal)) != 0;
    uint32_t mask = (1u << kVertexChannelPosition) | (1u << kVertexChannelColor) | (1u << kVertexChannelUV0);
    if (normals)
        mask |= 1u << kVertexChannelNormal;
    if (tangents)
        mask |= 1u << kVertexChannelTangent;
    // Has to equal the bytes written per vertex below, in the same order: position 12, normal 12,
    // colour 4, texture coordinate 8, tangent 16. That is 24 for the smallest layout and 52 with
    // normals and tangents.
    const int stride = GetVertexStrideForChannels(mask);
    const size_t count = store.Count();
    std::vector<uint8_t> vertexBytes;
    std::vector<uint16_t> indexWords;
    auto flush = [&](size_t particles) {
        if (indexWords.empty())
            return;
        void* vertices = nullptr;
        void* indices = nullptr;
        const uint32_t vertexCount = static_cast<uint32_t>(vertexBytes.size() / stride);
        if (!vbo->GetChunk(mask, vertexCount, static_cast<uint32_t>(indexWords.size()), kDrawIndexedTriangles,
                           &vertices, &indices))
            return;
        std::copy(vertexBytes.begin(), vertexBytes.end(), static_cast<uint8_t*>(vertices));
        std::copy(indexWords.begin(), indexWords.end(), static_cast<uint16_t*>(indices));
        vbo->ReleaseChunk(vertexCount, static_cast<uint32_t>(indexWords.size()));
        // Unlike quads, mesh vertices are in the store's own space, so they need the camera's view
        // and the system's matrix. For gathered particles localToWorld is identity, since they are
        // already in world space.
        if (Camera* camera = GetCameraManager().GetCurrentCamera())
            device->SetViewMatrix(camera->GetWorldToCameraMatrix().m_Data);
        device->SetWorldMatrix(localToWorld.m_Data);
        renderer.ApplyCustomProperties(*device);
        vbo->DrawChunk(channels);
        LastChunkSizes().push_back(static_cast<uint32_t>(particles));
        vertexBytes.clear();
        indexWords.clear();
    };
    size_t inChunk = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const MeshParticleSource& source = sources[static_cast<size_t>(PickMesh(store.randomSeed[i], static_cast<int>(sources.size())))];
        const size_t meshVertices = source.positions.size();
        // 65536 vertices means a highest index of 65535. A mesh with 24 vertices and 36 indices
        // reaches the index limit first: 888 particles use 31968 indices and one more would make
        // 32004. A mesh with more than 32000 indices of its own still goes out, alone in its
        // chunk, because flushing an empty chunk does nothing.
        const size_t chunkVertices = vertexBytes.size() / stride;
        // A chunk is closed before a mesh would take it past what 16-bit indices address.
        if (chunkVertices + meshVertices > 65536 || indexWords.size() + source.indices->size() > 32000)
        {
            flush(inChunk);
            inChunk = 0;
        }
        Vector3f axis = store.UsesAxisOfRotation() ? store.axisOfRotation[i] : Vector3f(0, 1, 0);
        // A zero or NaN axis cannot be normalised, so it falls back to the Y axis.
        if (!(Magnitude(axis) > 1e-5f))
            axis = Vector3f(0, 1, 0);
        const Quaternionf rotation = AxisAngleToQuaternion(Normalize(axis), store.rotation[i]);
        Matrix4x4f matrix;
        matrix.SetTR(store.position[i], rotation);
        const float size = buffers.sizes[i];
        // Scales only the 3 by 3 part, so the particle's position in the last column is
        // unaffected. Normals and tangents use the unscaled rotation below and keep their length.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                matrix.Get(r, c) *= size;
        Matrix4x4f rotationOnly;
        rotationOnly.SetTR(Vector3f::zero, rotation);
        // Read after a possible flush and before this particle's vertices are appended, so it is
        // the index of its first vertex. For the second particle of a 24-vertex mesh it is 24, and
        // mesh index 5 becomes 29.
        const uint16_t base = static_cast<uint16_t>(vertexBytes.size() / stride);
        const ColorRGBA32 tint = buffers.colors[i];
        for (size_t v = 0; v < meshVertices; ++v)
        {
            const size_t at = vertexBytes.size();
            vertexBytes.resize(at + stride);
            uint8_t* out = vertexBytes.data() + at;
            const Vector3f position = matrix.MultiplyPoint3(source.positions[v]);
            std::memcpy(out, &position, 12);
            out += 12;
            if (normals)
            {
                const Vector3f normal = rotationOnly.MultiplyVector3(source.normals[v]);
                std::memcpy(out, &normal, 12);
                out += 12;
            }
            const ColorRGBA32& m = source.colors[v];
            // Multiplies two 0 to 255 values without a division. Adding 1 makes white neutral: 255
            // * 256 >> 8 is 255. A tint of 200 on a mesh value of 127 gives 200 * 128 >> 8 = 100,
            // and a mesh value of 0 gives 0.
            const ColorRGBA32 color(static_cast<uint8_t>((tint.r * (m.r + 1)) >> 8),
                                    static_cast<uint8_t>((tint.g * (m.g + 1)) >> 8),
                                    static_cast<uint8_t>((tint.b * (m.b + 1)) >> 8),
                                    static_cast<uint8_t>((tint.a * (m.a + 1)) >> 8));
            std::memcpy(out, &color, 4);
            out += 4;
            std::memcpy(out, &source.uvs[v], 8);
            out += 8;
            if (tangents)
            {
                const Vector4f& t = source.tangents[v];
                const Vector3f xyz = rotationOnly.MultiplyVector3(Vector3f(t.x, t.y, t.z));
                // The fourth component is a handedness sign, not part of the direction, so it is
                // carried over without rotation.
                const Vector4f tangent(xyz.x, xyz.y, xyz.z, t.w);
                std::memcpy(out, &tangent, 16);
            }
        }
        for (uint16_t index : *source.indices)
            indexWords.push_back(static_cast<uint16_t>(base + index));
        ++inChunk;
    }
    flush(inChunk);
}

// Merges consecutive quad renderers into one draw. Their render modes may differ, because each
// node's vertices are generated with its own parameters into the same view space.
void ParticleSystemRenderer::RenderMultiple(const BatchInstance* instances, size_t count,
                                            const VertexChannelMap& channels)
{
    ParticleSystem::SyncJobs();
    LastChunkSizes().resize_uninitialized(0);
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || GetCameraManager().GetCurrentCamera() == nullptr)
        return;
    struct Node
    {
        ParticleSystemRenderer* renderer;
        ParticleSystem* system;
        // Counted once, when the node is collected. The same number sizes the shared chunk,
        // advances the write position and tells Draw whether to gather, so the stores must not
        // change in between.
        size_t particles;
    };
    std::vector<Node> batch;
    size_t total = 0;
    auto drawBatch = [&]() {
        if (batch.empty() || total == 0)
        {
            batch.clear();
            total = 0;
            return;
        }
        const Matrix4x4f savedView(device->GetViewMatrix());
        // The loop below starts a new batch before the total would pass the limit, so a larger
        // total can only come from a single node. A batch of one gains nothing from sharing and
        // takes the same path.
        if (total > kMaxParticlesPerChunk || batch.size() == 1)
        {
            // A single large node draws itself in chunks.
            for (const Node& node : batch)
                ParticleDraw::Draw(*node.renderer, *node.system, channels, nullptr, node.particles);
        }
        else
        {
            // The whole batch draws with the first renderer's custom properties, as there is only
            // one draw call.
            batch.front().renderer->ApplyCustomProperties(*device);
            DynamicVBO* vbo = device->GetDynamicVBOPtr();
            void* vertices = nullptr;
            if (vbo != nullptr &&
                vbo->GetChunk(kQuadChannels, static_cast<uint32_t>(4 * total), 0, kDrawQuads, &vertices, nullptr))
            {
                auto* out = static_cast<ParticleQuadVertex*>(vertices);
                for (const Node& node : batch)
                {
                    ParticleDraw::Draw(*node.renderer, *node.system, channels, out, node.particles);
                    out += 4 * node.particles;
                }
                vbo->ReleaseChunk(static_cast<uint32_t>(4 * total), 0);
                const Matrix4x4f identity;
                // The vertices are already in view space, so view and world are both identity.
                // This must wait until all nodes are generated, since Draw reads the view from the
                // device, and the saved view is put back for whatever draws next.
                device->SetViewMatrix(identity.m_Data);
                device->SetWorldMatrix(identity.m_Data);
                vbo->DrawChunk(channels);
                LastChunkSizes().push_back(static_cast<uint32_t>(total));
                if (batch.size() > 1)
                    device->AddBatchingStats(static_cast<int>(2 * total), static_cast<int>(4 * total),
                                             static_cast<int>(batch.size()));
                device->SetViewMatrix(savedView.m_Data);
            }
        }
        batch.clear();
        total = 0;
    };
    for (size_t i = 0; i < count; ++i)
    {
        auto* renderer = static_cast<ParticleSystemRenderer*>(instances[i].renderer);
        ParticleSystem* system = SystemOf(renderer->GetGameObject());
        if (system == nullptr)
            continue;
        if (renderer->m_RenderMode < kBillboard || renderer->m_RenderMode > kMesh)
            continue;
        const size_t particles = CountParticlesToRender(*system);
        // Mesh particles are never batched: each draws its own chunks with its own matrices.
        if (renderer->m_RenderMode == kMesh)
        {
            // What has been collected so far is drawn first, so the mesh renderer keeps its place
            // in the instance order.
            drawBatch();
            if (particles > 0)
                ParticleDraw::Draw(*renderer, *system, channels, nullptr, particles);
            continue;
        }
        // Tested before the node is added, so a node is never split between batches. A node too
        // large for one chunk is still accepted into an empty batch and is drawn in pieces by
        // Draw.
        if (total + particles >= kMaxParticlesPerChunk + 1 && !batch.empty())
            drawBatch();
        batch.push_back(Node{renderer, system, particles});
        total += particles;
    }
    // The loop draws only when a batch fills up or a mesh renderer interrupts it, so the last
    // batch is still pending here.
    drawBatch();
}
