/*
 * Reads the screen's pixels back on the calling thread and leaves PNG encoding and file writing to
 * a writer thread. A plain capture is one read-back, while a super-sized one renders the cameras n
 * x n times with shifted projections and interleaves the results. The pixels pass to the writer
 * through the one shared s_Job, which has no lock. The previous writer must therefore be joined
 * before the job is filled again.
 */
#include "Runtime/Scene/ScreenshotCapture.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Textures/PNGEncoding.h"
#include "Runtime/Textures/PixelImage.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace
{
constexpr int kMaxSuperSize = 16;

// One image for the writer: RGBA rows bottom-up as the device reads them.
struct ScreenshotJob
{
    std::string path;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

Thread s_Writer;
ScreenshotJob s_Job;

uint32_t WriteScreenshotJob(void*)
{
    PixelImage source(s_Job.width, s_Job.height, s_Job.width * 4, kTexFormatRGBA32, s_Job.rgba.data());
    OwnedPixelImage rgb(s_Job.width, s_Job.height, kTexFormatRGB24);
    bool stored = rgb.IsValid();
    if (stored)
    {
        rgb.BlitFrom(source, 0);
        stored = EncodeImageToPNGFile(rgb, s_Job.path);
    }
    if (!stored)
        VORTA_ERROR("Failed to store screen shot");
    // Frees the pixel buffer as soon as the file is done. It has to come last, because source
    // reads from that buffer.
    s_Job = ScreenshotJob();
    return 0;
}

// Room for width x height RGBA pixels, sized in 64 bits; false when it cannot be had.
bool Allocate(std::vector<uint8_t>& pixels, int64_t width, int64_t height)
{
    // Dividing the limit instead of multiplying the sizes means the test itself cannot overflow.
    // The sign tests come first, so the casts to unsigned keep their values and height is not
    // zero.
    if (width <= 0 || height <= 0 || static_cast<uint64_t>(width) > pixels.max_size() / 4U / static_cast<uint64_t>(height))
        return false;
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4U;
    try
    {
        pixels.resize(static_cast<size_t>(bytes));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

// The n x n renders: every screen camera's projection moved by a fraction of a pixel per tile,
// each picture's pixels spread into the large image at their tile's place. Textures sample one
// mip level finer per doubling and at full anisotropy meanwhile.
bool CaptureSuperSized(GfxDevice& device, int x, int y, int width, int height, int n, std::vector<uint8_t>& large)
{
    std::vector<uint8_t> small;
    // Both buffers are obtained before any camera or texture is changed, so this return has
    // nothing to restore.
    if (!Allocate(large, int64_t(width) * n, int64_t(height) * n) || !Allocate(small, width, height))
        return false;
    CameraManager& manager = GetCameraManager();
    std::vector<Camera*> cameras = manager.GetAllCameras();
    std::vector<Rectf> viewports;
    for (Camera* camera : cameras)
        viewports.push_back(camera->GetNormalizedViewportRect());

    std::vector<Object*> textures;
    Object::FindObjectsOfTypeArray(Texture::kClassID, &textures, 0);
    std::vector<float> biases;
    // For n = 2 this is 1 + 1 = 2 levels, for n = 4 it is 1 + 2 = 3.
    const float lower = 1.0F + std::log2(static_cast<float>(n));
    for (Object* object : textures)
    {
        auto* texture = static_cast<Texture*>(object);
        // Saved for textures without mips too, so that biases[i] always belongs to textures[i].
        biases.push_back(texture->GetSettings().m_MipBias);
        if (texture->HasMipMap())
            texture->SetMipMapBias(texture->GetSettings().m_MipBias - lower);
    }
    int anisoMinimum = 0, anisoMaximum = 0;
    Texture::GetUserAnisoLimits(anisoMinimum, anisoMaximum);
    Texture::SetUserAnisoLimits(16, 16);

    bool captured = true;
    // o is the tile's row and j its column. A failed read-back ends both loops through captured
    // rather than a return, so the restoring code below still runs.
    for (int o = 0; o < n && captured; ++o)
        for (int j = 0; j < n && captured; ++j)
        {
            for (Camera* camera : cameras)
            {
                // Drops the previous tile's offset; otherwise the shifts would add up from tile to
                // tile.
                camera->ResetProjectionMatrix();
                const Rectf pixels = camera->GetPixelRect();
                Matrix4x4f projection = camera->GetProjectionMatrix();
                // Clip space is 2 units wide, so one pixel is 2 / width. With a width of 200 and n
                // = 2, j = 0 gives -0.5 / 100 = -0.005, half a pixel, and j = 1 gives 0.
                const float dx = (static_cast<float>(j) / n - 0.5F) / (pixels.width * 0.5F);
                const float dy = (static_cast<float>(o) / n - 0.5F) / (pixels.height * 0.5F);
                // An orthographic w is 1, so the shift goes straight into the translation terms.
                // In a perspective projection w is -z, so the shift goes into the terms multiplied
                // by z and the divide flips its sign. Hence the opposite signs for the same
                // movement.
                if (camera->GetOrthographic())
                {
                    projection[12] -= dx;
                    projection[13] -= dy;
                }
                else
                {
                    projection[8] += dx;
                    projection[9] += dy;
                }
                camera->SetProjectionMatrix(projection);
            }
            manager.RenderScreenCameras();
            captured = device.CaptureScreenshot(x, y, width, height, small.data());
            for (int py = 0; py < height && captured; ++py)
                for (int px = 0; px < width; ++px)
                {
                    const size_t from = (size_t(py) * size_t(width) + size_t(px)) * 4;
                    // With width 100, n = 2, o = 1 and j = 1, source pixel (3, 2) lands in row 5,
                    // column 7: (5 * 200 + 7) * 4 = byte 4028.
                    const size_t to = ((size_t(py) * n + o) * size_t(width) * n + size_t(px) * n + j) * 4;
                    std::copy(small.begin() + from, small.begin() + from + 4, large.begin() + to);
                }
        }

    Texture::SetUserAnisoLimits(anisoMinimum, anisoMaximum);
    for (size_t i = 0; i < textures.size(); ++i)
        if (Object::FindLoaded(textures[i]->GetInstanceID()) == textures[i])
            static_cast<Texture*>(textures[i])->SetMipMapBias(biases[i]);
    for (size_t i = 0; i < cameras.size(); ++i)
    {
        cameras[i]->SetNormalizedViewportRect(viewports[i]);
        cameras[i]->ResetProjectionMatrix();
    }
    return captured;
}
} // namespace

void CaptureScreenshot(const std::string& path, int superSize)
{
    // Negative values become 0, and both 0 and 1 mean a plain capture; 100 becomes 16.
    const int n = std::clamp(superSize, 0, kMaxSuperSize);
    GfxDevice* device = GetGfxDevicePtr();
    const Rectf screen = GetCameraManager().GetWindowRect();
    const int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);
    const int width = static_cast<int>(screen.width), height = static_cast<int>(screen.height);
    std::vector<uint8_t> pixels;
    bool captured = false;
    if (device != nullptr && n >= 2)
        captured = CaptureSuperSized(*device, x, y, width, height, n, pixels);
    else if (device != nullptr)
        captured = Allocate(pixels, width, height) && device->CaptureScreenshot(x, y, width, height, pixels.data());
    if (!captured)
    {
        VORTA_ERROR("Failed to capture screen shot");
        return;
    }
    // The old writer may still be reading s_Job, so it has to finish first. Coming after the
    // failure check, this wait is skipped when there is nothing new to store.
    StopScreenshotWriter();
    s_Job.path = path;
    // n can be 0 here, so a plain capture must not multiply by it.
    s_Job.width = n >= 2 ? width * n : width;
    s_Job.height = n >= 2 ? height * n : height;
    s_Job.rgba = std::move(pixels);
    s_Writer.SetName("Screenshot writer");
    // If the thread cannot start, the image is written on the calling thread and is not lost.
    if (!s_Writer.Run(&WriteScreenshotJob, nullptr))
        WriteScreenshotJob(nullptr);
}

void StopScreenshotWriter()
{
    s_Writer.StopAndJoin(false);
}
