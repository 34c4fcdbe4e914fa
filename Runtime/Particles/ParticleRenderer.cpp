/*
 * Draws the particles of the emitter on the same game object as quads in one dynamic vertex chunk.
 * UpdateSceneRegistration shows or hides the renderer by whether particles exist and marks the
 * bounds dirty, and UpdateTransformInfo then recomputes them through ComputeBounds. Render gathers
 * the camera, space and mode into a DrawSetup, has Corners place each quad in view space, and
 * draws with the device's view matrix replaced. Texture animation reads an owned array of
 * rectangles, derived from the tile counts or set from outside; without one the whole texture is
 * used.
 */
#include "Runtime/Particles/ParticleRenderer.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/FrustumGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace
{
// Position, normal, colour and texture coordinate 0.
constexpr uint32_t kChannelMask = 0xF;
// Half the diagonal of a unit square.
constexpr float kHalfDiagonal = 0.70710677f;
// Below this squared length a velocity or an axis counts as none.
constexpr float kTinySquared = 1e-5f;
// The most tiles whose rectangles' bytes still fit 32 bits.
constexpr uint64_t kMaxTileCount = (uint64_t{1} << 32) / sizeof(Rectf);

// Written directly into the mapped chunk, so the members must follow the channels of kChannelMask
// without padding: 12 + 12 + 4 + 8 = 36 bytes.
struct QuadVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float uv[2];
};
static_assert(sizeof(QuadVertex) == ParticleRenderer::kVertexBytes);

// The view depths of the sorted mode, kept from call to call for every renderer.
std::vector<float>& SortDepths()
{
    static std::vector<float> s_Depths;
    return s_Depths;
}

// Far to near (ascending depth), in place: an array sorted last frame is almost sorted now.
void GnomeSortByDepth(LegacyParticleArray& particles, const Matrix4x4f& toView)
{
    std::vector<float>& depth = SortDepths();
    const size_t count = particles.size();
    // The buffer grows but never shrinks here, so entries past count may be left over from a
    // larger emitter.
    if (depth.size() < count)
        depth.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f& p = particles[i].position;
        // This is the z row of the matrix without its translation, which is the same for every
        // particle and cannot change the order.
        depth[i] = toView.m_Data[2] * p.x + toView.m_Data[6] * p.y + toView.m_Data[10] * p.z;
    }
    size_t i = 0;
    // Swaps a wrong pair and steps back until it fits. Depths {-1, -3, -2} become {-3, -1, -2},
    // then {-3, -2, -1}. Equal depths count as ordered, which keeps their order and lets the walk
    // end. Writing i + 1 < count also copes with an empty array, where count - 1 would wrap.
    while (i + 1 < count)
    {
        if (depth[i] <= depth[i + 1])
        {
            ++i;
            continue;
        }
        std::swap(depth[i], depth[i + 1]);
        // Depth and particle must move together, or later comparisons would read another
        // particle's depth.
        std::swap(particles[i], particles[i + 1]);
        if (i > 0)
            --i;
    }
}

// The values shared by all quads of one draw. The matrix, the camera velocity and the axes all
// belong to the space the particles are stored in, world or emitter local. The two axes are filled
// in for the flat and upright modes and are not read by the others.
struct DrawSetup
{
    Matrix4x4f toView;
    Vector3f cameraVelocity;
    Vector3f axisA, axisB;
    int mode = ParticleRenderer::kCameraFacing;
    bool orthographic = false;
    // Perspective: the limit is depth x slope; orthographic: the limit itself.
    float sizeLimit = 0.0f;
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 0.0f;

    float Limited(float size, float depth) const
    {
        // View depth is negative in front of the camera and so is the perspective sizeLimit, which
        // makes their product a positive size.
        const float limit = orthographic ? sizeLimit : depth * sizeLimit;
        return std::min(size, limit);
    }
};

// The four view-space corners of one particle, in the order the texture corners follow.
void Corners(const DrawSetup& s, const LegacyParticle& particle, Vector3f corners[4])
{
    const Vector3f& p = particle.position;
    const float r = particle.rotation;
    switch (s.mode)
    {
    case ParticleRenderer::kCameraFacing:
    case ParticleRenderer::kSortedCameraFacing:
    {
        const Vector3f q = s.toView.MultiplyPoint3(p);
        const float h = s.Limited(particle.size, q.z) * 0.5f;
        // A shortcut without trigonometry that agrees with the general form below at cos 1 and sin
        // 0.
        if (r == 0.0f)
        {
            corners[0] = q + Vector3f(-h, h, 0);
            corners[1] = q + Vector3f(h, h, 0);
            corners[2] = q + Vector3f(h, -h, 0);
            corners[3] = q + Vector3f(-h, -h, 0);
            return;
        }
        // Positive rotation turns clockwise on screen: at a quarter turn corner 0 moves from (-h,
        // h) to (h, h).
        const float hc = h * std::cos(r), hs = h * std::sin(r);
        corners[0] = q + Vector3f(-hc + hs, hs + hc, 0);
        corners[1] = q + Vector3f(hc + hs, -hs + hc, 0);
        corners[2] = q + Vector3f(hc - hs, -hs - hc, 0);
        corners[3] = q + Vector3f(-hc - hs, hs - hc, 0);
        return;
    }
    case ParticleRenderer::kFlatXZ:
    case ParticleRenderer::kUprightFacingCamera:
    {
        Vector3f a = s.axisA, b = s.axisB;
        float depth = s.toView.MultiplyPoint3(p).z;
        // Subtracting moves the depth away from the camera, which raises the perspective limit:
        // size 2 at depth -10 is limited as if at about -11.41. The orthographic limit ignores
        // depth.
        if (r == 0.0f)
            depth -= kHalfDiagonal * particle.size;
        else
        {
            const float c = std::cos(r), sn = std::sin(r);
            // Turns both axes within their own plane, so the quad spins without leaving it.
            a = s.axisA * c + s.axisB * sn;
            b = s.axisB * c - s.axisA * sn;
        }
        const float h = s.Limited(particle.size, depth) * 0.5f;
        a = a * h;
        b = b * h;
        // The offsets are added in particle space and then transformed, so these quads keep their
        // orientation in that space instead of turning to the screen.
        corners[0] = s.toView.MultiplyPoint3(p - a + b);
        corners[1] = s.toView.MultiplyPoint3(p + a + b);
        corners[2] = s.toView.MultiplyPoint3(p + a - b);
        corners[3] = s.toView.MultiplyPoint3(p - a - b);
        return;
    }
    case ParticleRenderer::kStreakAhead:
    case ParticleRenderer::kStreakBehind:
    {
        // Subtracting a share of the camera's velocity makes streaks follow apparent motion; both
        // velocities must be in particle space.
        const Vector3f relative = particle.velocity - s.cameraVelocity * s.cameraVelocityScale;
        const float squared = SqrMagnitude(relative);
        // Multiplied by the velocity, this gives a length of speed * velocityScale + lengthScale *
        // size. Speed 2, scales 1 and 3 and size 2 give k = 4 and a streak 8 long. Below the
        // threshold k is 0, so head and end coincide and the quad has no area.
        const float k = squared > kTinySquared
                            ? s.velocityScale + s.lengthScale * particle.size / std::sqrt(squared)
                            : 0.0f;
        const Vector3f stretch = relative * k;
        const Vector3f head = s.toView.MultiplyPoint3(p);
        const Vector3f end =
            s.toView.MultiplyPoint3(s.mode == ParticleRenderer::kStreakAhead ? p + stretch : p - stretch);
        // The width is limited at the depth of the far end of the streak, not at the particle
        // itself.
        const float h = s.Limited(particle.size, end.z) * 0.5f;
        // Perpendicular to both the line of sight and the band.
        Vector3f side = Cross(end, head);
        const float sideSquared = SqrMagnitude(side);
        // The cross product is zero for an unstretched particle or one moving exactly along the
        // line of sight. Skipping the division then leaves a zero side instead of NaN corners.
        if (sideSquared != 0.0f)
            side = side / std::sqrt(sideSquared);
        side = side * h;
        corners[0] = head + side;
        corners[1] = end + side;
        corners[2] = end - side;
        corners[3] = head - side;
        return;
    }
    default:
        // A mode no quad style answers to: nothing visible, at the camera.
        for (int k = 0; k < 4; ++k)
            corners[k] = Vector3f::zero;
        return;
    }
}
} // namespace

ParticleRenderer::ParticleRenderer(MemLabelId label, int mode) : Renderer(kRendererLegacyParticle, label, mode)
{
    // Stays hidden until UpdateSceneRegistration finds an emitter with particles.
    SetVisible(false);
}

ParticleRenderer::~ParticleRenderer()
{
    FreeUVTiles();
}

void ParticleRenderer::RegisterClass()
{
    // The registration below names Renderer as the parent class, so the parent is registered
    // first, unless that has already happened.
    if (Object::FindClassInfo(Renderer::kClassID) == nullptr)
        Renderer::RegisterClass();
    Object::RegisterClassType(kClassID, Renderer::kClassID, "ParticleRenderer", sizeof(ParticleRenderer),
                              ProduceObject<ParticleRenderer>, false);
    ::RegisterTransferFunctions<ParticleRenderer>();
}

void ParticleRenderer::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

// The strings, their order and the field types form the serialized layout, so changing them
// affects stored data. The rectangle array is not written; AwakeAfterLoad derives it from the tile
// counts.
template <class TransferFunction>
void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_StretchParticles, "m_StretchParticles", 0x800);
    transfer.Transfer(m_LengthScale, "m_LengthScale", 0x800);
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_UVAnimation, "UV Animation");
}

// The template body lives in this source file, so every transfer type used elsewhere needs an
// instantiation here.
template void ParticleRenderer::Transfer(BinaryReadTransfer&);
template void ParticleRenderer::Transfer(BinaryWriteTransfer&);
template void ParticleRenderer::Transfer(PPtrRemapTransfer&);
template void ParticleRenderer::Transfer(TypeTreeTransfer&);

void ParticleRenderer::Reset()
{
    Renderer::Reset();
    m_StretchParticles = kCameraFacing;
    m_LengthScale = 2.0f;
    m_VelocityScale = 0.0f;
    m_MaxParticleSize = 0.25f;
    // This resets the tile counts but leaves the rectangle array alone; the array follows at the
    // next RebuildUVTiles.
    m_UVAnimation = ParticleUVAnimation();
    m_CameraVelocityScale = 0.0f;
}

void ParticleRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    // Negated comparisons, here and for cycles, also catch NaN, which a plain test for <= 0 would
    // let through.
    if (!(m_MaxParticleSize > 0.0f))
        m_MaxParticleSize = 0.0f;
    if (m_UVAnimation.xTile < 2)
        m_UVAnimation.xTile = 1;
    if (m_UVAnimation.yTile < 2)
        m_UVAnimation.yTile = 1;
    if (!(m_UVAnimation.cycles > 0.0f))
        m_UVAnimation.cycles = 0.0f;
}

void ParticleRenderer::AwakeAfterLoad(int awakeMode)
{
    Renderer::AwakeAfterLoad(awakeMode);
    // Runs after the settings are loaded, because the rectangles depend on the tile counts.
    RebuildUVTiles();
}

// Searches by base class, since the emitter on the object is a subclass of the abstract
// ParticleEmitter. The result is looked up on every call and not stored, so no pointer outlives a
// removed emitter. Null means no game object or no emitter.
ParticleEmitter* ParticleRenderer::FindEmitter() const
{
    Vorta::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? static_cast<ParticleEmitter*>(gameObject->FindComponentDerived(ParticleEmitter::kClassID))
                                 : nullptr;
}

void ParticleRenderer::SetXTile(int count)
{
    count = std::max(count, 1);
    // An unchanged count returns before the rebuild, so rectangles given through SetUVTiles
    // survive; a changed count replaces them with a regular grid.
    if (count == m_UVAnimation.xTile)
        return;
    m_UVAnimation.xTile = count;
    RebuildUVTiles();
}

void ParticleRenderer::SetYTile(int count)
{
    count = std::max(count, 1);
    if (count == m_UVAnimation.yTile)
        return;
    m_UVAnimation.yTile = count;
    RebuildUVTiles();
}

void ParticleRenderer::SetCycles(float cycles)
{
    // Negative values and NaN become 0. No rebuild is needed, as Render reads cycles at every
    // draw.
    cycles = cycles > 0.0f ? cycles : 0.0f;
    if (cycles != m_UVAnimation.cycles)
        m_UVAnimation.cycles = cycles;
}

// Leaves a null pointer and a count of 0, so calling it twice is harmless and Render falls back to
// the whole texture.
void ParticleRenderer::FreeUVTiles()
{
    delete[] m_UVTiles;
    m_UVTiles = nullptr;
    m_UVTileCount = 0;
}

// Keeps its own copy, so the caller's array may go away afterwards. The old array is freed first,
// so tiles must not point into it. A count of 0, too many tiles or a failed allocation leaves no
// tiles at all.
void ParticleRenderer::SetUVTiles(const Rectf* tiles, size_t count)
{
    FreeUVTiles();
    if (count == 0 || count >= kMaxTileCount)
        return;
    Rectf* copy = new (std::nothrow) Rectf[count];
    if (copy == nullptr)
        return;
    std::memcpy(copy, tiles, count * sizeof(Rectf));
    m_UVTiles = copy;
    m_UVTileCount = count;
}

void ParticleRenderer::RebuildUVTiles()
{
    const int64_t xTile = std::max<int64_t>(m_UVAnimation.xTile, 1);
    const int64_t yTile = std::max<int64_t>(m_UVAnimation.yTile, 1);
    // Counts from a script may be any positive int: the product is taken in 64 bits.
    const uint64_t count = static_cast<uint64_t>(xTile) * static_cast<uint64_t>(yTile);
    FreeUVTiles();
    // A single tile is the whole texture, which Render already handles without an array.
    if (count == 1 || count >= kMaxTileCount)
        return;
    Rectf* tiles = new (std::nothrow) Rectf[count];
    if (tiles == nullptr)
        return;
    const float width = 1.0f / static_cast<float>(xTile), height = 1.0f / static_cast<float>(yTile);
    for (uint64_t i = 0; i < count; ++i)
    {
        const float column = static_cast<float>(i % static_cast<uint64_t>(xTile));
        const float row = static_cast<float>(i / static_cast<uint64_t>(xTile));
        // Tiles run left to right from the top row, with y measured from the bottom. On a 2 x 2
        // grid tile 0 starts at (0, 0.5) and tile 3 at (0.5, 0).
        tiles[i] = Rectf{column / static_cast<float>(xTile), 1.0f - (row + 1.0f) / static_cast<float>(yTile), width,
                         height};
    }
    m_UVTiles = tiles;
    m_UVTileCount = static_cast<size_t>(count);
}

// Maps a particle's age to a tile, repeating the sequence when frames exceeds tileCount. With 4
// tiles and 8 frames, energy 1 of 4 gives age 0.75, frame 6 and tile 2. At age 1, frame 8 wraps to
// tile 0. The tileCount must not be 0.
size_t ParticleRenderer::TileIndex(const LegacyParticle& particle, float frames, size_t tileCount)
{
    const float t = particle.energy / particle.startEnergy;
    const float alive = t < 0.0f ? 0.0f : std::min(t, 1.0f);
    const float age = 1.0f - alive;
    // A huge cycles count, or a life of 0, may give a frame beyond any integer, or none at all.
    const double frame = std::trunc(static_cast<double>(age * frames));
    if (!(frame >= 0.0) || !std::isfinite(frame))
        return 0;
    // The remainder is taken in floating point, so the value is below tileCount before it is cast
    // to an integer.
    return static_cast<size_t>(std::fmod(frame, static_cast<double>(tileCount)));
}

void ParticleRenderer::Render(int, const VertexChannelMap& channels)
{
    ParticleEmitter* emitter = FindEmitter();
    if (emitter == nullptr || emitter->GetParticles().empty())
        return;
    Camera* camera = GetCameraManager().GetCurrentCamera();
    GfxDevice* device = GetGfxDevicePtr();
    DynamicVBO* vbo = device != nullptr ? device->GetDynamicVBOPtr() : nullptr;
    if (camera == nullptr || vbo == nullptr)
        return;
    // Taken by mutable reference because the sorted mode reorders the emitter's own array.
    LegacyParticleArray& particles = emitter->GetParticles();

    DrawSetup s;
    const Matrix4x4f view(device->GetViewMatrix());
    Vorta::GameObject* cameraObject = camera->GetGameObject();
    Transform* cameraTransform = cameraObject != nullptr ? cameraObject->GetTransform() : nullptr;
    const Quaternionf cameraRotation = cameraTransform != nullptr ? cameraTransform->GetRotation() : Quaternionf::identity();
    // The game object cannot be null here, since FindEmitter found the emitter through it.
    Transform* transform = GetGameObject()->GetTransform();
    if (emitter->m_UseWorldSpace || transform == nullptr)
    {
        s.toView = view;
        s.cameraVelocity = camera->GetVelocity();
    }
    else
    {
        Matrix4x4f toWorld;
        // Only position and rotation are used, so the transform's scale affects neither particle
        // positions nor sizes.
        toWorld.SetTR(transform->GetPosition(), transform->GetRotation());
        s.toView = view * toWorld;
        // Local particles have local velocities, so the camera's velocity is turned into the same
        // space before Corners subtracts it.
        s.cameraVelocity = RotateVectorByQuat(Inverse(transform->GetRotation()), camera->GetVelocity());
    }
    // Two stored mode values are aliases; folding them here lets the code below and Corners test
    // one value per style.
    s.mode = m_StretchParticles == kCameraFacingAlias ? kCameraFacing
             : m_StretchParticles == kFlatXZAlias     ? kFlatXZ
                                                      : m_StretchParticles;
    if (s.mode == kFlatXZ)
    {
        s.axisA = Vector3f(1, 0, 0);
        s.axisB = Vector3f(0, 0, 1);
    }
    else if (s.mode == kUprightFacingCamera)
    {
        const Vector3f forward = RotateVectorByQuat(cameraRotation, Vector3f(0, 0, 1));
        // The camera's forward turned a quarter about the vertical: (0, 0, 1) gives (1, 0, 0).
        // Looking straight up or down leaves no horizontal part, so the axis becomes zero and the
        // quads have no width.
        const Vector3f across(forward.z, 0.0f, -forward.x);
        const float length = Magnitude(across);
        s.axisA = length > 1e-5f ? across / length : Vector3f::zero;
        s.axisB = Vector3f(0, 1, 0);
    }
    const float width = camera->GetWorldViewportWidthAtFar();
    s.orthographic = camera->GetOrthographic();
    // Far width over far distance is the view width per unit of depth. With width 100, far 1000
    // and a maximum of 0.25 the factor is -0.025, so at depth -10 a particle may be 0.25 wide, a
    // quarter of the view there.
    s.sizeLimit = s.orthographic ? width * m_MaxParticleSize : -width * m_MaxParticleSize / camera->GetFar();
    s.cameraVelocityScale = m_CameraVelocityScale;
    s.velocityScale = m_VelocityScale;
    s.lengthScale = m_LengthScale;
    if (s.mode == kSortedCameraFacing)
        GnomeSortByDepth(particles, s.toView);

    const size_t count = particles.size();
    // Whole frames over a lifetime: 4 tiles at 1.5 cycles give 6. With 0 cycles every particle
    // stays on tile 0.
    const float frames = std::trunc(static_cast<float>(m_UVTileCount) * m_UVAnimation.cycles);
    void* memory = nullptr;
    // Without a chunk there is nothing to release or draw, and the view matrix has not been
    // touched yet. At the emitter's limit of 16250 particles this asks for 65000 vertices.
    if (!vbo->GetChunk(kChannelMask, static_cast<uint32_t>(4 * count), 0, kDrawQuads, &memory, nullptr))
        return;
    auto* out = static_cast<QuadVertex*>(memory);
    static const float kWholeTexture[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Quads are written in array order, so the sort above decides which are drawn first.
    for (const LegacyParticle& particle : particles)
    {
        Vector3f corners[4];
        Corners(s, particle, corners);
        float uv[4][2];
        if (m_UVTileCount == 0)
            std::memcpy(uv, kWholeTexture, sizeof(uv));
        else
        {
            const Rectf& tile = m_UVTiles[TileIndex(particle, frames, m_UVTileCount)];
            const float corner[4][2] = {{tile.x, tile.y + tile.height},
                                        {tile.x + tile.width, tile.y + tile.height},
                                        {tile.x + tile.width, tile.y},
                                        {tile.x, tile.y}};
            std::memcpy(uv, corner, sizeof(uv));
        }
        for (int k = 0; k < 4; ++k, ++out)
        {
            out->position = corners[k];
            out->normal = Vector3f(0, 0, 1);
            out->color = particle.color;
            out->uv[0] = uv[k][0];
            out->uv[1] = uv[k][1];
        }
    }
    // The chunk is handed back, with the count that was really written, before it can be drawn.
    vbo->ReleaseChunk(static_cast<uint32_t>(4 * count), 0);

    // The vertices are in view space already.
    const Matrix4x4f saved(device->GetViewMatrix());
    device->SetViewMatrix(Matrix4x4f().m_Data);
    ApplyCustomProperties(*device);
    vbo->DrawChunk(channels);
    // The view matrix is device state, so whatever draws next needs the camera's one back.
    device->SetViewMatrix(saved.m_Data);
}

// Builds the box in the space the particles live in, then derives the other box from it. The frame
// info covers particle positions, so streak ends and quad size have to be added here.
void ParticleRenderer::ComputeBounds(const ParticleEmitter* emitter)
{
    if (emitter == nullptr)
    {
        m_TransformInfo.worldAABB = m_TransformInfo.localAABB = AABB(Vector3f::zero, Vector3f::zero);
        return;
    }
    const ParticleFrameInfo& info = emitter->GetFrameInfo();
    Vector3f low = info.boundsMin, high = info.boundsMax;
    if (m_StretchParticles == kStreakBehind)
        for (const LegacyParticle& particle : emitter->GetParticles())
        {
            const float squared = SqrMagnitude(particle.velocity);
            // Uses the threshold of Corners: slower particles have no streak, and the division by
            // speed is avoided.
            if (!(squared > kTinySquared))
                continue;
            const Vector3f end =
                particle.position -
                particle.velocity * (m_VelocityScale + m_LengthScale * particle.size / std::sqrt(squared));
            low = Min(low, end);
            high = Max(high, end);
        }
    // An emitter that has never held a particle has an empty box: its bounds are a point.
    if (!(low.x <= high.x && low.y <= high.y && low.z <= high.z))
        low = high = Vector3f::zero;
    // A corner of a square quad lies at most half a diagonal from its centre at any rotation: size
    // 2 needs about 1.41 on every side.
    const float margin = info.maxParticleSize * kHalfDiagonal;
    low = low - Vector3f(margin, margin, margin);
    high = high + Vector3f(margin, margin, margin);
    // The box is held as centre and half extents: low 1 and high 5 give 3 and 2.
    const AABB box((low + high) * 0.5f, (high - low) * 0.5f);
    Transform* transform = GetGameObject() != nullptr ? GetGameObject()->GetTransform() : nullptr;
    if (transform == nullptr)
    {
        m_TransformInfo.worldAABB = m_TransformInfo.localAABB = box;
        return;
    }
    const Vector3f position = transform->GetPosition();
    const Quaternionf rotation = transform->GetRotation();
    if (emitter->m_UseWorldSpace)
    {
        m_TransformInfo.worldAABB = box;
        // The conversion uses position and rotation without scale, matching the matrix Render
        // builds.
        m_TransformInfo.localAABB = InverseTransformAABBByPositionRotation(box, position, rotation);
    }
    else
    {
        m_TransformInfo.localAABB = box;
        m_TransformInfo.worldAABB = TransformAABBByPositionRotation(box, position, rotation);
    }
}

// Two separate dirty flags: the matrix is refreshed when the transform changed, the bounds when
// particles may have moved, so neither forces work on the other.
void ParticleRenderer::UpdateTransformInfo()
{
    if (m_TransformDirty)
    {
        Transform* transform = GetTransform();
        if (transform != nullptr)
            m_TransformInfo.transformType = static_cast<uint32_t>(transform->GetLocalToWorldMatrix(m_TransformInfo.worldMatrix));
        else
        {
            m_TransformInfo.worldMatrix.SetIdentity();
            m_TransformInfo.transformType = 0;
        }
        m_TransformInfo.invScale = 1.0f;
        m_TransformDirty = false;
    }
    if (!m_BoundsDirty)
        return;
    ComputeBounds(FindEmitter());
    m_BoundsDirty = false;
}

void ParticleRenderer::UpdateSceneRegistration()
{
    if (const ParticleEmitter* emitter = FindEmitter())
    {
        const bool hasParticles = !emitter->GetParticles().empty();
        SetVisible(hasParticles);
        // Particles move without the transform changing, so the bounds are marked on every call
        // while any are alive.
        if (hasParticles)
            MarkBoundsDirty();
    }
    else
        SetQueuedForUpdate(false);
    // Comes last, so the base class works with the visibility and queue state settled above.
    Renderer::UpdateSceneRegistration();
}
