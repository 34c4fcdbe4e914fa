#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Material;
class RenderTexture;
class Texture;
struct Vector2f;
namespace Vorta
{
class Component;
}

// Called with the filter's component and the chain's source and destination (either null for
// the back buffer).
using ImageFilterCallback = void (*)(Vorta::Component& component, RenderTexture* source, RenderTexture* destination);

// One registered image filter: a behaviour of the camera's game object and its render call.
struct ImageFilter
{
    // The component by instance ID: one destroyed without being removed is skipped.
    int componentInstanceID = 0;
    ImageFilterCallback callback = nullptr;
    bool transformsToLDR = false;
    bool afterOpaque = false;
};

// A camera's image filters, kept in the order of their components on the game object, and the
// temporary render textures the camera's picture passes through on its way to the target.
// Main thread only.
class ImageFilters
{
public:
    ~ImageFilters();

    void AddFilter(const ImageFilter& filter);
    void RemoveFilter(int componentInstanceID, ImageFilterCallback callback);
    bool IsEmpty() const { return m_AfterOpaque.empty() && m_Normal.empty(); }
    bool HasAfterOpaqueFilters() const { return !m_AfterOpaque.empty(); }
    bool HasNormalFilters() const { return !m_Normal.empty(); }
    size_t GetFilterCount() const { return m_AfterOpaque.size() + m_Normal.size(); }

    // Before the camera draws: takes the first (with depth) and second (without) textures of the
    // screen's size when there are filters or force is set.
    void Prepare(bool force, bool hdr, int antiAliasing);
    RenderTexture* GetFirstTexture() const { return m_FirstTexture; }
    RenderTexture* GetSecondTexture() const { return m_SecondTexture; }
    RenderTexture* GetLastResult() const { return m_LastResult; }
    // The texture the normal chain reads: the second when after-opaque filters hand their result
    // over there (forGrab: the texture a picture copied off the screen goes into).
    RenderTexture* GetSourceTexture(bool needsIntermediate, bool forGrab) const;
    // Runs the after-opaque or the normal chain into finalTarget (null: the back buffer).
    void DoRender(RenderTexture* finalTarget, bool needsIntermediate, bool afterOpaquePass, bool grabbed, bool hdr);
    // Gives back the first and second textures (the end of the camera's render).
    void ReleaseTextures();

    // Copies source to destination through the "Hidden/BlitCopy" shader, all passes: the build's,
    // or the engine's own when the build has none.
    static void Blit(Texture* source, RenderTexture* destination);
    // Draws a full-screen quad with the material's pass (-1: all passes) reading source as
    // "_MainTex"; setTarget makes destination the target first.
    static void BlitMaterial(Texture* source, RenderTexture* destination, Material* material, int pass,
                             bool setTarget);
    // Draws a full-screen quad with every pass of the material into destination, reading source
    // as "_MainTex" through one texture coordinate per offset (offset k on unit k, in texels of
    // the source); each pass finds the first offset in "_BlurOffsets". At least one offset.
    static void BlitMultiTap(Texture* source, RenderTexture* destination, Material* material, const Vector2f* offsets,
                             int offsetCount);
    static void SetBlitTarget(RenderTexture* destination, uint32_t flags);

private:
    void ReleaseIfSpare(RenderTexture* texture);

    std::vector<ImageFilter> m_AfterOpaque;
    std::vector<ImageFilter> m_Normal;
    RenderTexture* m_FirstTexture = nullptr;
    RenderTexture* m_SecondTexture = nullptr;
    RenderTexture* m_LastResult = nullptr;
    // While a chain runs: the run's flag, set when these filters are destroyed under it (a
    // filter's script may destroy the camera they belong to).
    bool* m_DestroyedDuringRun = nullptr;
};
