#pragma once

#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Scene/CameraManager.h"

#include <cstdint>
#include <vector>

class Material;
struct CullResults;

// One halo as the manager draws it.
struct HaloEntry
{
    Vector3f position = Vector3f(0.0F, 0.0F, 0.0F);
    ColorRGBA32 color = ColorRGBA32(0, 0, 0, 255);
    float size = 1.0F;
    int handle = 0;
    // 1 << the source's layer.
    int layerMask = 1;
};

// The glow vertices of one halo, in camera space: 21 strip vertices (position, colour, texture
// coordinate) whose eight triangles fan around a centre pulled a third of the size towards the
// camera, with doubled centres at both ends so that all halos share one strip.
struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
constexpr int kHaloVerticesPerHalo = 21;
// Halos beyond this many are not drawn: their vertices stay within 65,535.
constexpr int kMaximumHalos = 3120;

// Writes one halo's vertices, or nothing (false) when it is nearer than its size, behind the
// camera, or on a layer outside the mask. `viewPosition` is in camera space (looking along -z).
bool WriteHaloVertices(const Vector3f& viewPosition, const ColorRGBA32& color, float size, int layerMask,
                       uint32_t cullingMask, HaloVertex* out);

// The halos of the level (manager slot 19), drawn in one batch when a camera's render reaches
// queue 3000. Halos and lights with their draw-halo flag register here. Main thread only.
class HaloManager : public LevelGameManager, public Renderable
{
public:
    static constexpr int kClassID = 127;
    static constexpr int kRenderQueue = 3000;

    HaloManager(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    void AwakeAfterLoad(int awakeMode) override;
    void RenderRenderable(const CullResults& results) override;

    // The new entry's handle: one more than the last entry's (1 for an empty list).
    int AddHalo();
    // Nothing for a handle no entry has.
    void UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size, int layerMask);
    // The others keep their order.
    void RemoveHalo(int handle);

    const std::vector<HaloEntry>& GetHalos() const { return m_Halos; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        LevelGameManager::Transfer(transfer);
    }

protected:
    ~HaloManager() override;

private:
    std::vector<HaloEntry> m_Halos;
    bool m_Registered = false;
};

// Null while the level has none.
HaloManager* GetHaloManagerPtr();
// The material of "Hidden/Internal-Halo", made on first use; null without the shader (reported
// once unless asked not to, as the awake calls that make it early do).
Material* GetHaloMaterial(bool reportMissing = true);
