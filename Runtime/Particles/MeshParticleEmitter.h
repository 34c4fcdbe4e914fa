#pragma once

#include "Runtime/Core/PPtr.h"
#include "Runtime/Particles/ParticleEmitter.h"

class Mesh;

// A legacy emitter whose particles start at the vertices or on the triangles of a mesh.
class MeshParticleEmitter final : public ParticleEmitter
{
public:
    static constexpr int kClassID = 87;

    MeshParticleEmitter(MemLabelId label, int mode);
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static ParticleRandom& GetRandom();

    bool m_InterpolateTriangles = false;
    bool m_Systematic = false;
    float m_MinNormalVelocity = 0.0f;
    float m_MaxNormalVelocity = 0.0f;
    PPtr<Mesh> m_Mesh;
    int GetSystematicIndex() const { return m_VertexIndex; }

    // How one particle is placed: the frame's terms and the mesh's channels.
    struct Placement
    {
        Vector3f baseVelocity;
        Matrix3x3f rotation;
        Matrix3x3f scale;
        Matrix3x3f normalMatrix;
        float deltaTime;
        const uint8_t* positions;
        size_t positionStride;
        const uint8_t* normals;
        size_t normalStride;
        const uint16_t* indices;
        // Indices at or beyond it name no vertex: such a triangle starts no particle.
        uint32_t vertexCount;
    };
    void SpawnFromVertex(LegacyParticle& particle, int vertex, const Placement& placement);
    // False, the particle left unstarted, when the list has no triangle or names a missing vertex.
    bool SpawnFromTriangleList(LegacyParticle& particle, int triangles, const Placement& placement);
    // False when the strip has no triangle to start from (fewer than three indices, or all of
    // them degenerate): the particle is left unstarted and dies in the same frame.
    bool SpawnFromTriangleStrip(LegacyParticle& particle, int indexCount, const Placement& placement);

protected:
    ~MeshParticleEmitter() override = default;
    void SpawnParticles(LegacyParticleArray& particles, const Vector3f& baseVelocity, const Matrix3x3f& rotation,
                        size_t firstIndex) override;

private:
    // Everything after the point and normal: scale, path draws, normal velocity, ball, looks.
    void FinishFromPoint(LegacyParticle& particle, const Vector3f& point, const Vector3f* normal,
                         const Placement& placement);
    int m_VertexIndex = 0;
};
