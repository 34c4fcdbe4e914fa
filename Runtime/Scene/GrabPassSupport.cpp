/*
 * Implements the host interface through which the pass code reaches the current camera, the
 * temporary texture pool and the global property sheet. A grab texture leaves here as an opaque
 * token made from its instance ID, and the copy, publish and release calls turn that token back
 * into a texture, doing nothing when it no longer resolves. The host keeps no state of its own, so
 * one static instance serves from install to uninstall.
 */
#include "Runtime/Scene/GrabPassSupport.h"

#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Shading/Glyphon/Pass.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"

#include <cstdint>

namespace
{
// Grab textures are handed to the pass code as instance IDs, so that one destroyed in between
// (the pool emptied, a level unloaded) is noticed instead of used.
Glyphon::GrabTexture* ToGrab(const RenderTexture* texture)
{
    // The value is a number in pointer form and must not be dereferenced. A negative ID survives
    // the trip: -12 is sign-extended to pointer width and narrowed back to -12 in FromGrab.
    return texture != nullptr ? reinterpret_cast<Glyphon::GrabTexture*>(static_cast<intptr_t>(texture->GetInstanceID()))
                              : nullptr;
}

RenderTexture* FromGrab(Glyphon::GrabTexture* texture)
{
    const int id = static_cast<int>(reinterpret_cast<intptr_t>(texture));
    return id != 0 ? ObjectCast<RenderTexture>(Object::FindLoaded(id)) : nullptr;
}

class SceneGrabPassHost final : public Glyphon::GrabPassHost
{
public:
    bool GetCurrentCamera(Camera& out) override
    {
        // Camera alone names the host's plain struct inside this class, so the scene's camera
        // class needs the leading colons.
        CameraManager* manager = GetCameraManagerPtr();
        ::Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
        if (camera == nullptr)
            return false;
        // The rectangle in the target, as the camera's viewport was set.
        const Rectf rect = camera->GetPixelRect(false);
        out.pixelRect[0] = rect.x;
        out.pixelRect[1] = rect.y;
        out.pixelRect[2] = rect.width;
        out.pixelRect[3] = rect.height;
        out.hdr = camera->GetUsingHDR();
        const Matrix4x4f projection = camera->GetProjectionMatrix();
        for (int i = 0; i < 16; ++i)
            out.projection[i] = projection.m_Data[i];
        return true;
    }

    bool GetActiveRenderTextureSize(int& width, int& height) override
    {
        const RenderTexture* active = RenderTexture::GetActive();
        if (active == nullptr)
            return false;
        width = active->GetWidth();
        height = active->GetHeight();
        return true;
    }

    Glyphon::GrabTexture* GetTemporary(int width, int height, int depthCode, int format, int antiAliasing) override
    {
        TempRenderTexturePool* pool = GetTempRenderTexturePool();
        if (pool == nullptr)
            return nullptr;
        return ToGrab(pool->GetTemporary(width, height, depthCode, format, 0, 0, antiAliasing));
    }

    void ReleaseTemporary(Glyphon::GrabTexture* texture) override
    {
        TempRenderTexturePool* pool = GetTempRenderTexturePool();
        RenderTexture* renderTexture = FromGrab(texture);
        if (pool != nullptr && renderTexture != nullptr)
            pool->ReleaseTemporary(renderTexture);
    }

    void CopyScreen(Glyphon::GrabTexture* texture, const int rect[4]) override
    {
        RenderTexture* renderTexture = FromGrab(texture);
        if (renderTexture == nullptr)
            return;
        renderTexture->GrabPixels(rect[0], rect[1], rect[2], rect[3]);
        RenderTexture::FixupTexelSizeSign(renderTexture, true);
    }

    void SetGlobalTexture(int32_t nameID, Glyphon::GrabTexture* texture, const float matrix[16]) override
    {
        RenderTexture* renderTexture = FromGrab(texture);
        if (renderTexture == nullptr)
            return;
        renderTexture->SetFilterMode(kTexFilterBilinear);
        RenderTexture::SetGlobalShaderProperty(renderTexture, nameID);
        // The caller passes an already resolved property index, so the name is filled in directly
        // instead of being looked up from a string.
        FastPropertyName name;
        name.index = nameID;
        // Looked up after the texture is published, so the matrix and eye-linear generation go to
        // the entry now under that name; with no entry they are skipped.
        if (Glyphon::TexEnv* environment = Glyphon::GetGlobalPropertySheet().GetTexEnv(name))
        {
            environment->SetMatrix(matrix);
            environment->SetTexGen(kTexGenEyeLinear);
        }
    }

    bool FlipsRenderTargetsVertically() override
    {
        GfxDevice* device = GetGfxDevicePtr();
        // Without a device the answer is false, as it is for one with OpenGL texture coordinates.
        return device != nullptr && !device->UsesOpenGLTextureCoords();
    }
};

SceneGrabPassHost s_Host;
} // namespace

void InstallGrabPassSupport()
{
    Glyphon::SetGrabPassHost(&s_Host);
}

void UninstallGrabPassSupport()
{
    // Drops the held textures without returning them to the pool, and does so while the host is
    // still installed.
    Glyphon::ReleaseGrabTextures(false);
    Glyphon::SetGrabPassHost(nullptr);
}

void ReleaseFrameGrabTextures()
{
    Glyphon::ReleaseGrabTextures(true);
}

void ForgetFrameGrabTextures()
{
    Glyphon::ReleaseGrabTextures(false);
}
