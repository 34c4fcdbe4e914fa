/*
 * Starts particles at the vertices or on the triangles of a mesh. SpawnParticles collects the
 * frame's transforms and the mesh's channel pointers in a Placement, then picks a start for each
 * new particle: the next vertex, a random triangle point or a random vertex. The SpawnFrom methods
 * set the particle's energy first, read the point and normal, and hand both to FinishFromPoint,
 * which sets position, velocity and looks. Random values come from one generator shared by all
 * these emitters, so adding or reordering a draw changes every later result.
 */
#include "Runtime/Particles/MeshParticleEmitter.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/ClassStandIns.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Rendering/Mesh.h"

#include <cmath>
#include <cstring>

namespace
{

Vector3f ReadMeshVector(const uint8_t* channel, size_t stride, size_t vertex)
{
    // Copied bytewise because a channel inside an interleaved vertex buffer need not be aligned
    // for Vector3f. A stride of 0 yields the same vector for any vertex.
    Vector3f v;
    std::memcpy(&v, channel + vertex * stride, sizeof(v));
    return v;
}

// The single vertex (0, 0, 0) that stands for an unusable mesh.
const Vector3f kOrigin = Vector3f::zero;
} // namespace

ParticleRandom& MeshParticleEmitter::GetRandom()
{
    // Built once, on the first call, from a fixed seed, and shared by all emitters of this class.
    // How many particles one emitter starts therefore affects the draws of the next.
    static ParticleRandom s_Random(4);
    return s_Random;
}

MeshParticleEmitter::MeshParticleEmitter(MemLabelId label, int mode) : ParticleEmitter(label, mode) {}

void MeshParticleEmitter::RegisterClass()
{
    // The abstract base first, when it is not registered yet.
    EnsureClassTypeRegistered(ParticleEmitter::kClassID);
    Object::RegisterClassType(kClassID, ParticleEmitter::kClassID, "MeshParticleEmitter", sizeof(MeshParticleEmitter),
                              ProduceObject<MeshParticleEmitter>, false);
    ::RegisterTransferFunctions<MeshParticleEmitter>();
}

void MeshParticleEmitter::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void MeshParticleEmitter::Reset()
{
    // m_Mesh and m_VertexIndex are not touched below, so they keep their values through a reset.
    ParticleEmitter::Reset();
    m_InterpolateTriangles = false;
    m_Systematic = false;
    m_MinNormalVelocity = 0.0f;
    m_MaxNormalVelocity = 0.0f;
}

template <class TransferFunction>
void MeshParticleEmitter::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the order of the data, with the base class first; reading and
    // writing share it. Align comes between the two bools and the floats. m_VertexIndex is not
    // transferred.
    ParticleEmitter::Transfer(transfer);
    transfer.Transfer(m_InterpolateTriangles, "m_InterpolateTriangles");
    transfer.Transfer(m_Systematic, "m_Systematic");
    transfer.Align();
    transfer.Transfer(m_MinNormalVelocity, "m_MinNormalVelocity");
    transfer.Transfer(m_MaxNormalVelocity, "m_MaxNormalVelocity");
    transfer.Transfer(m_Mesh, "m_Mesh");
}

// The template's body is in this source file, so a transfer type used from elsewhere needs its
// instantiation here to link.
template void MeshParticleEmitter::Transfer(BinaryReadTransfer&);
template void MeshParticleEmitter::Transfer(BinaryWriteTransfer&);
template void MeshParticleEmitter::Transfer(PPtrRemapTransfer&);
template void MeshParticleEmitter::Transfer(TypeTreeTransfer&);

void MeshParticleEmitter::SpawnParticles(LegacyParticleArray& particles, const Vector3f& baseVelocity,
                                         const Matrix3x3f& rotation, size_t firstIndex)
{
    Placement placement;
    placement.baseVelocity = baseVelocity;
    placement.rotation = rotation;
    Vorta::GameObject* owner = GetGameObject();
    Transform* transform = owner != nullptr ? owner->GetTransform() : nullptr;
    placement.scale = transform != nullptr ? transform->GetWorldScaleMatrix() : Matrix3x3f();
    // Normals need the inverse transpose to stay perpendicular under uneven scale. With x scaled
    // by 2, the surface direction (1, -1, 0) becomes (2, -1, 0) and the normal (1, 1, 0) becomes
    // (0.5, 1, 0); their dot product is still 0.
    placement.normalMatrix = rotation * placement.scale;
    placement.normalMatrix.InvertTranspose();
    placement.deltaTime = FrameDeltaTime();
    placement.normals = nullptr;
    placement.normalStride = 0;
    placement.indices = nullptr;
    placement.vertexCount = 1;

    const Mesh* mesh = m_Mesh.Deref();
    // The null test must stay first and the sub-mesh count must precede GetSubMesh(0), as the
    // later terms depend on them.
    const bool usable = mesh != nullptr && mesh->GetSubMeshCount() > 0 && mesh->GetSubMesh(0).indexCount > 0 &&
                        mesh->GetVertexData().GetBuffer() != nullptr &&
                        mesh->GetVertexData().HasChannel(kVertexChannelPosition);
    if (!usable)
    {
        // Particles start at the emitter's own origin, without normal velocity because normals is
        // still null. kOrigin lives as long as the program, so the pointer stays valid.
        placement.positions = reinterpret_cast<const uint8_t*>(&kOrigin);
        placement.positionStride = 0;
        for (size_t i = firstIndex; i < particles.size(); ++i)
        {
            SpawnFromVertex(particles[i], 0, placement);
            GetFrameInfo().Widen(particles[i].position);
        }
        return;
    }
    const VertexData& data = mesh->GetVertexData();
    const StrideIterator<Vector3f> positions = data.GetPositions();
    placement.positions = positions.pointer;
    placement.positionStride = positions.stride;
    if (const StrideIterator<Vector3f> normals = data.GetNormals(); normals.IsValid())
    {
        placement.normals = normals.pointer;
        placement.normalStride = normals.stride;
    }
    const SubMesh& subMesh = mesh->GetSubMesh(0);
    const std::vector<uint8_t>& indexBuffer = mesh->GetIndexBuffer();
    // Sub-mesh 0's 16-bit indices, as many as the buffer really holds.
    const size_t available =
        subMesh.firstByte < indexBuffer.size() ? (indexBuffer.size() - subMesh.firstByte) / sizeof(uint16_t) : 0;
    // A sub-mesh may claim more indices than are stored. With 20 bytes in the buffer and firstByte
    // 12, four indices are available, so a claimed 6 becomes 4.
    const int indexCount = static_cast<int>(std::min<size_t>(subMesh.indexCount, available));
    // The offset is capped as well, so the pointer never goes past the buffer's end.
    placement.indices = reinterpret_cast<const uint16_t*>(indexBuffer.data() + std::min<size_t>(subMesh.firstByte, indexBuffer.size()));
    const int vertexCount = static_cast<int>(mesh->GetVertexCount());
    placement.vertexCount = static_cast<uint32_t>(vertexCount);
    ParticleRandom& random = GetRandom();
    for (size_t i = firstIndex; i < particles.size(); ++i)
    {
        LegacyParticle& particle = particles[i];
        // m_Systematic takes precedence: when it is set, m_InterpolateTriangles has no effect.
        // Both vertex modes range over the whole mesh's vertices, not just those sub-mesh 0 uses.
        if (m_Systematic)
        {
            if (vertexCount == 0)
                continue;
            // The index persists between calls, and the mesh may have changed to one with fewer
            // vertices since.
            if (m_VertexIndex >= vertexCount || m_VertexIndex < 0)
                m_VertexIndex = 0;
            SpawnFromVertex(particle, m_VertexIndex, placement);
            m_VertexIndex = m_VertexIndex + 1 == vertexCount ? 0 : m_VertexIndex + 1;
        }
        else if (m_InterpolateTriangles)
        {
            if (subMesh.topology == kPrimitiveTriangles)
            {
                // The division drops an incomplete last triangle: 8 indices make 2 triangles.
                if (!SpawnFromTriangleList(particle, indexCount / 3, placement))
                    continue;
            }
            else if (subMesh.topology == kPrimitiveTriangleStripDeprecated)
            {
                if (!SpawnFromTriangleStrip(particle, indexCount, placement))
                    continue;
            }
            else
                continue;
        }
        else
        {
            if (vertexCount == 0)
                continue;
            SpawnFromVertex(particle, static_cast<int>(random.Get() % static_cast<uint32_t>(vertexCount)), placement);
        }
        // The continue statements above keep particles that were not placed out of the frame's
        // info.
        GetFrameInfo().Widen(particle.position);
    }
}

void MeshParticleEmitter::SpawnFromVertex(LegacyParticle& particle, int vertex, const Placement& placement)
{
    // The vertex number is not checked here; the caller must pass one below placement.vertexCount.
    // The vertex loops and the one-point fallback both do.
    InitParticleEnergy(particle, GetRandom(), placement.deltaTime);
    const Vector3f point = ReadMeshVector(placement.positions, placement.positionStride, static_cast<size_t>(vertex));
    if (placement.normals != nullptr)
    {
        const Vector3f normal = ReadMeshVector(placement.normals, placement.normalStride, static_cast<size_t>(vertex));
        FinishFromPoint(particle, point, &normal, placement);
    }
    else
    {
        FinishFromPoint(particle, point, nullptr, placement);
    }
}

bool MeshParticleEmitter::SpawnFromTriangleList(LegacyParticle& particle, int triangles, const Placement& placement)
{
    ParticleRandom& random = GetRandom();
    InitParticleEnergy(particle, random, placement.deltaTime);
    // An empty list must not reach the modulo, which would divide by zero. It gets t = 0 and is
    // turned away below.
    const int t = triangles >= 1 ? static_cast<int>(random.Get() % static_cast<uint32_t>(triangles)) : 0;
    float u = random.Float(), w = random.Float();
    // Folds the unit square onto the triangle so that points spread evenly and no weight is
    // negative: (0.8, 0.5) becomes (0.2, 0.5), leaving 0.3 for the third corner.
    if (u + w > 1.0f)
    {
        u = 1.0f - u;
        w = 1.0f - w;
    }
    const uint16_t* index = placement.indices + 3 * t;
    // triangles < 1 is tested first so that index is not read when there is no triangle.
    if (triangles < 1 || index[0] >= placement.vertexCount || index[1] >= placement.vertexCount ||
        index[2] >= placement.vertexCount)
    {
        // Undoes the energy set above, so a failed particle does not live on without a position.
        particle = LegacyParticle{};
        return false;
    }
    const Vector3f point = ReadMeshVector(placement.positions, placement.positionStride, index[0]) * u +
                           ReadMeshVector(placement.positions, placement.positionStride, index[1]) * w +
                           ReadMeshVector(placement.positions, placement.positionStride, index[2]) * (1.0f - u - w);
    if (placement.normals == nullptr)
    {
        FinishFromPoint(particle, point, nullptr, placement);
        return true;
    }
    // The blend of unit normals is usually shorter than 1; FinishFromPoint restores the length.
    const Vector3f normal = ReadMeshVector(placement.normals, placement.normalStride, index[0]) * u +
                            ReadMeshVector(placement.normals, placement.normalStride, index[1]) * w +
                            ReadMeshVector(placement.normals, placement.normalStride, index[2]) * (1.0f - u - w);
    FinishFromPoint(particle, point, &normal, placement);
    return true;
}

bool MeshParticleEmitter::SpawnFromTriangleStrip(LegacyParticle& particle, int indexCount, const Placement& placement)
{
    ParticleRandom& random = GetRandom();
    InitParticleEnergy(particle, random, placement.deltaTime);
    // Fewer than three indices hold no triangle; neither does a strip whose every triangle has
    // two equal indices. Such a particle stays unstarted (energy 0) and dies in the same frame.
    if (indexCount < 3)
    {
        particle = LegacyParticle{};
        return false;
    }
    const uint16_t* indices = placement.indices;
    // Tests the triangle that ends at index j, so j must be at least 2.
    auto degenerate = [&](int j) {
        return indices[j - 2] == indices[j - 1] || indices[j - 1] == indices[j] || indices[j - 2] == indices[j];
    };
    // The search further down ends only if some triangle is usable, so that is settled first.
    bool any = false;
    for (int j = 2; j < indexCount && !any; ++j)
        any = !degenerate(j);
    if (!any)
    {
        particle = LegacyParticle{};
        return false;
    }
    // Each index from the third on ends a triangle: 5 indices give 3 starts, and j runs from 2 to
    // 4.
    const uint32_t starts = static_cast<uint32_t>(indexCount - 2);
    int j = 2 + static_cast<int>(random.Get() % starts);
    // Walks forward from a degenerate pick and draws again after running off the end. A triangle
    // that follows a degenerate run is thus picked more often.
    while (degenerate(j))
    {
        ++j;
        if (j >= indexCount)
            j = 2 + static_cast<int>(random.Get() % starts);
    }
    float u = random.Float(), w = random.Float();
    if (u + w > 1.0f)
    {
        u = 1.0f - u;
        w = 1.0f - w;
    }
    if (indices[j - 2] >= placement.vertexCount || indices[j - 1] >= placement.vertexCount ||
        indices[j] >= placement.vertexCount)
    {
        particle = LegacyParticle{};
        return false;
    }
    const Vector3f point = ReadMeshVector(placement.positions, placement.positionStride, indices[j - 2]) * u +
                           ReadMeshVector(placement.positions, placement.positionStride, indices[j - 1]) * w +
                           ReadMeshVector(placement.positions, placement.positionStride, indices[j]) * (1.0f - u - w);
    if (placement.normals == nullptr)
    {
        FinishFromPoint(particle, point, nullptr, placement);
        return true;
    }
    const Vector3f normal = ReadMeshVector(placement.normals, placement.normalStride, indices[j - 2]) * u +
                            ReadMeshVector(placement.normals, placement.normalStride, indices[j - 1]) * w +
                            ReadMeshVector(placement.normals, placement.normalStride, indices[j]) * (1.0f - u - w);
    FinishFromPoint(particle, point, &normal, placement);
    return true;
}

void MeshParticleEmitter::FinishFromPoint(LegacyParticle& particle, const Vector3f& point, const Vector3f* normal,
                                          const Placement& placement)
{
    ParticleRandom& random = GetRandom();
    const Vector3f scaled = placement.scale.MultiplyVector3(point);
    Vector3f n = Vector3f::zero;
    if (normal != nullptr)
    {
        // normalMatrix already contains the rotation, so n is not rotated again when it enters the
        // velocity.
        n = placement.normalMatrix.MultiplyVector3(*normal);
        const float squared = SqrMagnitude(n);
        // A zero normal stays zero instead of becoming NaN, and then adds no velocity.
        if (squared != 0.0f)
            n = n / std::sqrt(squared);
    }
    const Vector3f previous = GetPreviousEmitterPosition();
    const Vector3f current = GetEmitterPosition();
    // Two separate draws spread the particles: one over the distance baseVelocity covers in the
    // frame, one along the emitter's path from its previous to its current position. Without them
    // a frame's particles would start in clumps.
    particle.position = previous + placement.baseVelocity * random.Ranged(0.0f, placement.deltaTime);
    particle.position += (current - previous) * random.Float();
    particle.position += placement.rotation.MultiplyVector3(scaled);
    particle.velocity = placement.baseVelocity + n * random.Ranged(m_MinNormalVelocity, m_MaxNormalVelocity);
    particle.velocity += placement.rotation.MultiplyVector3(Scale(RandomBallPoint(random), rndVelocity));
    // Draws a number only when rndRotation is set, so switching it shifts the draws that follow.
    particle.rotation = rndRotation ? random.Ranged(0.0f, kLegacyTwoPi) : 0.0f;
    // Turns degrees into radians: 90 with a random part of 0 gives a quarter of kLegacyTwoPi.
    particle.angularVelocity =
        (angularVelocity + random.Ranged(-rndAngularVelocity, rndAngularVelocity)) / 360.0f * kLegacyTwoPi;
    particle.color = ColorRGBA32(255, 255, 255, 255);
    particle.size = random.Ranged(minSize, maxSize);
}
