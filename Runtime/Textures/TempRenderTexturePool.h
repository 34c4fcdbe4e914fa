#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <set>

class RenderTexture;

enum TempRenderTextureFlags : uint32_t
{
    kTempRenderTextureCube = 1,
    // A script's request: the texture is marked script-created and old contents are discarded.
    kTempRenderTextureFromScript = 2,
    kTempRenderTextureDepthOption = 4,
};

// Scratch render targets handed out by description and taken back for reuse; a returned texture
// that stays unused for more than the collection's maximum age is destroyed. The pool names its
// textures but owns them only through the object system: a texture destroyed elsewhere fails to
// resolve and is skipped. Main thread only.
class TempRenderTexturePool
{
public:
    ~TempRenderTexturePool();

    // Null for an impossible request (a cube of the wrong shape, anti-aliasing not 1, 2, 4 or 8,
    // no size and no camera rendering). The texture is created on the device when first active.
    RenderTexture* GetTemporary(int width, int height, int depthFormat, int colorFormat, uint32_t flags,
                                int readWrite, int antiAliasing);
    // Null is ignored; a texture the pool did not hand out is refused with an error.
    void ReleaseTemporary(RenderTexture* texture);
    // Advances the frame counter, then destroys the free textures older than maxAge frames.
    void Collect(int maxAge);
    void DestroyAll();

    size_t GetFreeCount() const { return m_Free.size(); }
    size_t GetTakenCount() const { return m_Taken.size(); }

    // The size of the camera rendering now (its rounded pixel rectangle); false without one.
    using CurrentCameraSize = bool (*)(int& width, int& height);
    static void SetCurrentCameraSizeProvider(CurrentCameraSize provider);

private:
    struct FreeEntry
    {
        int releasedFrame;
        int instanceID;
    };
    std::list<FreeEntry> m_Free;
    std::set<int> m_Taken;
    int m_NameCounter = 0;
    int m_FrameCounter = 0;
};

void CreateTempRenderTexturePool();
void DestroyTempRenderTexturePool();
// Null before creation and after destruction.
TempRenderTexturePool* GetTempRenderTexturePool();
