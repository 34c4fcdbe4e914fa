#pragma once

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Scene/Renderer.h"

#include <cstddef>
#include <cstdint>

class Camera;
class GfxDevice;
class ParticleEmitter;
struct LegacyParticle;

// The tile grid of a legacy particle texture sheet, and how often it plays over one life.
struct ParticleUVAnimation
{
    int32_t xTile = 1;
    int32_t yTile = 1;
    float cycles = 1.0f;

    static const char* GetTypeString() { return "UVAnimation"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(xTile, "x Tile", 0x800);
        transfer.Transfer(yTile, "y Tile", 0x800);
        transfer.Transfer(cycles, "cycles", 0x800);
    }
};

// Draws the particles of the legacy emitter on its game object: one quad per particle built on
// the processor in view space (camera-facing, streaked along the motion relative to the camera,
// or in a fixed plane), limited to a share of the view, optionally depth-sorted in the emitter's
// own array, with texture coordinates stepping over a tile grid during each life. It is in the
// scene exactly while its emitter has particles. Main thread only.
class ParticleRenderer final : public Renderer
{
public:
    static constexpr int kClassID = 26;

    // The stored render modes (the values files and scripts exchange).
    enum RenderMode
    {
        kCameraFacing = 0,
        kStreakAhead = 1,
        kSortedCameraFacing = 2,
        kStreakBehind = 3,
        kFlatXZ = 4,
        kUprightFacingCamera = 5,
        // Older files' names of modes 0 and 4.
        kCameraFacingAlias = 1000,
        kFlatXZAlias = 1001,
    };

    // Bytes of one drawn vertex: position, normal, colour, texture coordinate.
    static constexpr size_t kVertexBytes = 36;

    ParticleRenderer(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    void UpdateTransformInfo() override;
    void UpdateSceneRegistration() override;
    // The sub-mesh index is ignored: all particles go in one draw.
    void Render(int subMeshIndex, const VertexChannelMap& channels) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int GetRenderMode() const { return m_StretchParticles; }
    void SetRenderMode(int mode) { m_StretchParticles = mode; }
    float GetLengthScale() const { return m_LengthScale; }
    void SetLengthScale(float scale) { m_LengthScale = scale; }
    float GetVelocityScale() const { return m_VelocityScale; }
    void SetVelocityScale(float scale) { m_VelocityScale = scale; }
    float GetCameraVelocityScale() const { return m_CameraVelocityScale; }
    void SetCameraVelocityScale(float scale) { m_CameraVelocityScale = scale; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    void SetMaxParticleSize(float size) { m_MaxParticleSize = size; }

    int GetXTile() const { return m_UVAnimation.xTile; }
    int GetYTile() const { return m_UVAnimation.yTile; }
    float GetCycles() const { return m_UVAnimation.cycles; }
    // A count of 0 or less becomes 1; a changed count rebuilds the tile list.
    void SetXTile(int count);
    void SetYTile(int count);
    // max(value, 0), stored when it differs.
    void SetCycles(float cycles);
    // Replaces the tiles by a copy of the rectangles. A count whose bytes do not fit 32 bits, or
    // whose copy cannot be allocated, leaves no tiles (the whole texture).
    void SetUVTiles(const Rectf* tiles, size_t count);
    // The tile list from the grid; a 1 x 1 grid, or one too large to hold, gives no list.
    void RebuildUVTiles();
    const Rectf* GetUVTiles() const { return m_UVTiles; }
    size_t GetUVTileCount() const { return m_UVTileCount; }

    // The tile a particle shows: its age over its life times the frames, wrapped by the count.
    // Any cycles, energy or start energy gives an index below the count.
    static size_t TileIndex(const LegacyParticle& particle, float frames, size_t tileCount);

protected:
    ~ParticleRenderer() override;

private:
    ParticleEmitter* FindEmitter() const;
    void FreeUVTiles();
    void ComputeBounds(const ParticleEmitter* emitter);

    float m_CameraVelocityScale = 0.0f;
    int32_t m_StretchParticles = kCameraFacing;
    float m_LengthScale = 2.0f;
    float m_VelocityScale = 0.0f;
    float m_MaxParticleSize = 0.25f;
    ParticleUVAnimation m_UVAnimation;
    // Owned by the renderer; null with a count of 0 for the whole texture.
    Rectf* m_UVTiles = nullptr;
    size_t m_UVTileCount = 0;
};
