#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <map>
#include <vector>

class Camera;
class Flare;
class Material;
namespace Glyphon
{
struct VertexChannelMap;
} // namespace Glyphon

// One flare source: a lens flare component or a light with a flare.
struct FlareEntry
{
    ColorRGBAf color = ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F);
    // The world position, or for a directional source its forward direction.
    Vector3f position = Vector3f(0.0F, 0.0F, 0.0F);
    // Instance ID of the Flare, 0 none.
    int flare = 0;
    // 1 << the source game object's layer.
    uint32_t layerBit = ~0U;
    uint32_t ignoreMask = ~0U;
    float brightness = 0.0F;
    float fadeSpeed = 3.0F;
    bool directional = false;
    bool used = true;
};

// One flare sprite's vertex, in camera space.
struct FlareVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
constexpr int kFlareVerticesPerElement = 4;

// Writes the four vertices of each element of the flare seen at view position `p` with brightness
// `brightness` (fog not applied) and the entry's colour; `halfTexel` is the atlas's. Returns the
// vertices written (4 per element).
int WriteFlareVertices(const Flare& flare, const Vector3f& p, float brightness, const ColorRGBAf& entryColor,
                       float halfTexelX, float halfTexelY, FlareVertex* out);

// The flare sources of the process and, per flare-drawing camera, how visible each source is
// (0 hidden to 1 fully visible); cameras are keyed by instance ID, so a freed camera's values are
// never read for a new one. Handles are stable indices: a removed entry is free until the next
// registration takes it. Main thread only.
class FlareManager
{
public:
    // Creates the manager (and the flare material when the shader exists) on first use.
    static FlareManager& Get();
    // Null before the first Get and after Destroy.
    static FlareManager* GetPtr();
    static void Destroy();

    int AddFlare();
    // Nothing for a handle no entry has.
    void UpdateFlare(int handle, int flare, const Vector3f& positionOrDirection, bool directional, float brightness,
                     const ColorRGBAf& color, float fadeSpeed, uint32_t layerBit, uint32_t ignoreMask);
    void RemoveFlare(int handle);

    // The camera's visibility values start at 0 for every entry.
    void AddCamera(const Camera& camera);
    void RemoveCamera(const Camera& camera);
    void RemoveCameraByID(int cameraInstanceID);
    bool HasCamera(const Camera& camera) const { return m_Cameras.count(CameraKey(camera)) != 0; }

    // Moves the camera's visibility values towards what it sees now.
    void UpdateVisibility(Camera& camera);
    // Draws every visible flare for the current camera.
    void RenderFlares();

    const std::vector<FlareEntry>& GetEntries() const { return m_Entries; }
    // The camera's visibility values, null when it draws no flares.
    const std::vector<float>* GetVisibility(const Camera& camera) const;

private:
    static int CameraKey(const Camera& camera);
    // All elements in one chunk and one draw, with the pass already set.
    void DrawFlare(Flare& flare, const Vector3f& viewPosition, float brightness, const FlareEntry& entry,
                   const Glyphon::VertexChannelMap& channels);

    std::vector<FlareEntry> m_Entries;
    std::map<int, std::vector<float>> m_Cameras;
};

// The material of "Hidden/Internal-Flare", made on first use; null without the shader.
// (Reported once when the shader is missing unless asked not to, as the early calls do.)
Material* GetFlareMaterial(bool reportMissing = true);
