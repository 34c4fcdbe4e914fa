// What rendering from scripts adds to a frame, over 1,000 sprites of 32 pixels (fixed-seed places,
// turns and sizes, the content's "Sprites/Default" shader, one 64 x 64 texture) seen by an
// orthographic camera on a 1024 x 768 headless display. Every frame ends with glFinish.
//   Managed/CameraRender         C# calls Camera.Render on the (disabled) sprite camera.
//   Native/CameraFrame           the same camera enabled, rendered by the camera manager's frame
//                                render (what the player does each frame).
//   Native/CameraRenderCall      C++ calls the function Camera.Render's binding calls.
//   Managed/ImageFilterFrame     a camera drawing to the display with one C# image filter whose
//                                OnRenderImage blits the 1024 x 768 picture through pass 0 of a
//                                material (Graphics.BlitWithMaterial).
//   Native/TextureAndBlitFrame   the same scene rendered by a camera into a 1024 x 768 render
//                                texture made in C++, then blitted to the display with the same
//                                material pass.
// Before the benchmarks, the pictures of each pair are compared and the program stops with status
// 1 when they differ. Run both sides interleaved:
//   BenchCameraAndImageFilter --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true

#include "Bench/ManagedAPI/Rendering/BenchScripts.h"
#include "Platform/Host/HeadlessGLSurface.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/ImageFilters.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// One size serves the display, the render texture, the window rectangle, the camera view and the
// area the sprites spread over. The pixel-by-pixel comparison in Differing relies on both sides
// sharing it.
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kSprites = 1000;
constexpr float kSpritePixels = 32.0F;
constexpr int kTextureSide = 64;

using Thunk = void* (*)(MonoObject**);

// Owns the surface while the graphics device holds only a raw pointer to it. Being static, it is
// destroyed after main returns, by which time main has destroyed the device.
std::unique_ptr<HeadlessDisplaySurface> s_Display;
// BuildScene sets the three cameras, and EnableOnly dereferences all of them, so no frame may run
// before BuildScene has succeeded.
Camera* s_SpriteCamera = nullptr;
Camera* s_FilteredCamera = nullptr;
Camera* s_TextureCamera = nullptr;
RenderTexture* s_Picture = nullptr;
Material* s_FilterMaterial = nullptr;
Thunk s_ManagedRender = nullptr;

MonoMethod* ScriptMethod(const char* name)
{
    return BenchScriptMethod("FrameScripts", name);
}

// A file that cannot be opened gives an empty string, not an error, so the caller has to test for
// empty text.
std::string ReadTextFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

Camera* MakeCamera(const char* name)
{
    Vorta::GameObject* object = CreateGameObjectWithFlags(name, 1, 0, {"Transform"});
    // Centres the view on (512, 384), so it runs from 0 to 1024 and 0 to 768, the same range the
    // sprite positions are drawn from. The sprites lie at z 0, 100 units from the camera and well
    // inside the 0.3 to 1000 clip range.
    object->GetTransform()->SetPosition(Vector3f(kWidth / 2.0F, kHeight / 2.0F, -100.0F));
    auto* camera = static_cast<Camera*>(AddComponentByClassName(*object, "Camera", nullptr));
    camera->SetOrthographic(true);
    // The orthographic size is half the view's height: 384 units up and down make 768 units over
    // 768 pixels, so one world unit is one pixel and a sprite's scale is its size in pixels.
    camera->SetOrthographicSize(kHeight / 2.0F);
    camera->SetNear(0.3F);
    camera->SetFar(1000.0F);
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.1F, 0.2F, 0.3F, 1.0F));
    // Starts disabled so that the camera manager's frame render skips it until EnableOnly picks
    // it.
    camera->SetEnabled(false);
    return camera;
}

// The sprites: one quad mesh, one material, fixed-seed places, turns and sizes over the view.
bool BuildScene()
{
    Shader* shader = CreateObjectFromCode<Shader>(kMemShader);
    shader->Reset();
    const std::string text = ReadTextFile(std::string(SourceFolder()) + "/Content/Shaders/Sprite.shader");
    if (text.empty() || !shader->SetScript(LabeledString(text.c_str(), text.size())))
    {
        std::fprintf(stderr, "cannot load Content/Shaders/Sprite.shader\n");
        return false;
    }
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    texture->Reset();
    if (!texture->InitTexture(kTextureSide, kTextureSide, kTexFormatRGBA32))
        return false;
    std::vector<ColorRGBA32> texels(size_t(kTextureSide) * kTextureSide);
    for (int y = 0; y < kTextureSide; ++y)
        for (int x = 0; x < kTextureSide; ++x)
        {
            // Offsets are taken from the texel's centre, in texture widths. Texels within half a
            // width (0.25 is that radius squared) are opaque and the rest have alpha 0. The corner
            // texel has dx = dy = -0.492, whose squares add up to 0.484, so it is transparent. The
            // colour ramps reach 63 * 4 = 252 and still fit a byte.
            const float dx = (x + 0.5F) / kTextureSide - 0.5F, dy = (y + 0.5F) / kTextureSide - 0.5F;
            const bool inside = dx * dx + dy * dy < 0.25F;
            texels[size_t(y * kTextureSide + x)] =
                ColorRGBA32(uint8_t(x * 4), uint8_t(y * 4), 200, inside ? 255 : 0);
        }
    texture->SetPixels32(0, texels.data(), static_cast<int>(texels.size()));
    texture->Apply(false, false);
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetTexture(FastPropertyName("_MainTex"), texture);

    Mesh* quad = CreateObjectFromCode<Mesh>();
    quad->Reset();
    // The quad is one unit wide and centred on its origin, so each sprite turns about its middle
    // and its scale alone sets its size.
    const Vector3f positions[4] = {{-0.5F, 0.5F, 0}, {0.5F, 0.5F, 0}, {0.5F, -0.5F, 0}, {-0.5F, -0.5F, 0}};
    const Vector2f uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const ColorRGBA32 white(255, 255, 255, 255);
    const ColorRGBA32 colours[4] = {white, white, white, white};
    const int32_t triangles[6] = {0, 1, 2, 2, 3, 0};
    quad->SetVertices(positions, 4);
    quad->SetUV(0, uvs, 4);
    quad->SetColors32(colours, 4);
    quad->SetIndicesFromScript(triangles, 6, 0, kPrimitiveTriangles);
    quad->RecalculateBounds();

    uint32_t seed = 20261219U;
    auto next = [&seed]() {
        // A linear congruential step; unsigned overflow wraps modulo 2^32 by definition. The top
        // 24 bits divided by 2^24 fit a float exactly, so the result is at least 0 and never
        // rounds up to 1.
        seed = seed * 1664525U + 1013904223U;
        return float(seed >> 8) / float(1U << 24);
    };
    for (int i = 0; i < kSprites; ++i)
    {
        Vorta::GameObject* sprite = CreateGameObjectWithFlags("Sprite", 1, 0, {"Transform"});
        auto* filter = static_cast<MeshFilter*>(AddComponentByClassName(*sprite, "MeshFilter", nullptr));
        auto* renderer = static_cast<MeshRenderer*>(AddComponentByClassName(*sprite, "MeshRenderer", nullptr));
        filter->SetMesh(quad);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material->GetInstanceID(), 0);
        // Maps 0..1 to a turn between -pi and pi.
        const float angle = (next() - 0.5F) * 6.2831853F;
        // Gives 24 to 40 pixels: 32 * 0.75 at the low end and just under 32 * 1.25 at the high
        // end.
        const float scale = kSpritePixels * (0.75F + next() * 0.5F);
        // The quaternion is a turn about z, which takes the sine and cosine of half the angle. A
        // quarter turn gives z = w = 0.707.
        sprite->GetTransform()->SetLocalTRS(Vector3f(next() * kWidth, next() * kHeight, 0.0F),
                                            Quaternionf(0.0F, 0.0F, std::sin(angle * 0.5F), std::cos(angle * 0.5F)),
                                            Vector3f(scale, scale, 1.0F));
    }

    // All three cameras get the same view and background, so a difference between two pictures
    // comes from how they were rendered.
    s_SpriteCamera = MakeCamera("Sprite camera");
    s_FilteredCamera = MakeCamera("Filtered camera");
    s_TextureCamera = MakeCamera("Texture camera");
    s_Picture = CreateObjectFromCode<RenderTexture>();
    s_Picture->Reset();
    s_Picture->SetWidth(kWidth);
    s_Picture->SetHeight(kHeight);
    s_Picture->SetDepthFormat(2);
    s_Picture->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    // Sends this camera's output to s_Picture instead of the display; TextureAndBlit then brings
    // it to the display.
    s_TextureCamera->SetTargetTexture(s_Picture);
    GetCameraManager().SetWindowRect(Rectf{0, 0, float(kWidth), float(kHeight)});
    return true;
}

// Exactly one camera enabled (or none), so that the frame render draws only that one.
void EnableOnly(Camera* camera)
{
    // A null argument matches none of the cameras and so disables all three, which is what the
    // sides that call the render function themselves pass.
    for (Camera* each : {s_SpriteCamera, s_FilteredCamera, s_TextureCamera})
        each->SetEnabled(each == camera);
}

void ManagedRender()
{
    MonoObject* exception = nullptr;
    s_ManagedRender(&exception);
    // A throw ends the process, because this function has no State to report through and the
    // picture check calls it as well.
    if (exception != nullptr)
    {
        std::fprintf(stderr, "the managed render threw\n");
        std::exit(1);
    }
}

void TextureAndBlit()
{
    // The render has to come first, since it fills s_Picture, which the blit reads. It does so
    // only while s_TextureCamera is the enabled camera. The null destination stands for the
    // display.
    RenderAllCameras();
    ImageFilters::BlitMaterial(s_Picture, nullptr, s_FilterMaterial, 0, true);
}

std::vector<uint8_t> ReadDisplay()
{
    // The last render may have left a render texture bound, so the display's framebuffer is made
    // current before reading. It stays bound afterwards, and Differing's clear relies on that.
    RenderTexture::SetActive(nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, s_Display->GetFramebuffer());
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The share of pixels that differ by more than one step in a channel between the two sides'
// pictures, and the share of the first picture the sprites cover.
double Differing(void (*first)(), Camera* firstCamera, void (*second)(), Camera* secondCamera, double& covered)
{
    EnableOnly(firstCamera);
    first();
    glFinish();
    const std::vector<uint8_t> a = ReadDisplay();
    // The background is the picture's most common colour.
    std::unordered_map<uint32_t, size_t> colours;
    // Holds the highest count reached by any colour so far, which ends as the count of the
    // commonest one. Alpha is left out of the key. A frame of a single colour gives a cover of 0.
    size_t background = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        background = std::max(background, ++colours[uint32_t(a[i]) | uint32_t(a[i + 1]) << 8 | uint32_t(a[i + 2]) << 16]);
    covered = 1.0 - double(background) / double(a.size() / 4);
    // Overwrites the first picture with magenta. Without this, a second side that drew nothing
    // would leave the first picture in place and pass as identical.
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EnableOnly(secondCamera);
    second();
    glFinish();
    const std::vector<uint8_t> b = ReadDisplay();
    size_t differing = 0;
    // A pixel counts once however many channels differ, hence the break. 100 against 101 is
    // accepted as rounding; 100 against 102 is a difference.
    for (size_t i = 0; i < a.size(); i += 4)
        for (size_t c = 0; c < 4; ++c)
            if (std::abs(int(a[i + c]) - int(b[i + c])) > 1)
            {
                ++differing;
                break;
            }
    return double(differing) / double(a.size() / 4);
}

void Frame(benchmark::State& state, void (*frame)(), Camera* enabled)
{
    // Switching cameras stays outside the timed loop. Inside it, glFinish makes each iteration
    // wait for the drawing itself, not just for the commands to be issued.
    EnableOnly(enabled);
    for (auto _ : state)
    {
        frame();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void ManagedCameraRender(benchmark::State& state) { Frame(state, ManagedRender, nullptr); }
void NativeCameraFrame(benchmark::State& state) { Frame(state, RenderAllCameras, s_SpriteCamera); }
void NativeCameraRenderCall(benchmark::State& state)
{
    // A lambda without captures converts to the plain function pointer Frame takes, so the camera
    // is read from the static at each call.
    Frame(state, [] { s_SpriteCamera->RenderFromScript(kRenderFlagSetRenderTarget); }, nullptr);
}
void ManagedImageFilterFrame(benchmark::State& state) { Frame(state, RenderAllCameras, s_FilteredCamera); }
void NativeTextureAndBlitFrame(benchmark::State& state) { Frame(state, TextureAndBlit, s_TextureCamera); }

// Real time is used so that rendering done on other threads, or waited for in glFinish, counts;
// the main thread's CPU time would miss it.
BENCHMARK(ManagedCameraRender)->Name("Managed/CameraRender")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(NativeCameraFrame)->Name("Native/CameraFrame")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(NativeCameraRenderCall)->Name("Native/CameraRenderCall")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ManagedImageFilterFrame)->Name("Managed/ImageFilterFrame")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(NativeTextureAndBlitFrame)->Name("Native/TextureAndBlitFrame")->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // The player's heap tuning for the software GL (see Platform/Host).
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // Together these keep freed memory in the process: blocks under 32 MiB come from the heap, the
    // heap's top is given back only beyond 256 MiB, and it grows with 16 MiB to spare. A 1024 x
    // 768 RGBA buffer is 3 MiB, so it can be reused between frames without fresh page faults.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "", "RenderingBenchScripts.dll"});
    std::string error;
    s_Display = HeadlessDisplaySurface::Create(kWidth, kHeight, &error);
    if (s_Display == nullptr)
    {
        std::fprintf(stderr, "no headless GL surface: %s\n", error.c_str());
        return 1;
    }
    if (!InitializeGfxDevice(GfxDeviceSetup{s_Display.get(), 0, nullptr}))
        return 1;
    // The pool is created once the device exists and is destroyed before it at the end of main.
    CreateTempRenderTexturePool();
    if (!BuildScene())
        return 1;

    MonoObject* exception = nullptr;
    mono_runtime_invoke(ScriptMethod("Prepare"), nullptr, nullptr, &exception);
    // The getter is called only if Prepare did not throw, so the check below sees the first
    // exception and not a later one.
    MonoObject* material = exception == nullptr ? mono_runtime_invoke(ScriptMethod("get_filterMaterial"), nullptr, nullptr,
                                                                      &exception)
                                                : nullptr;
    s_FilterMaterial = material != nullptr ? ScriptingObjectToNative<Material>(&material) : nullptr;
    if (exception != nullptr || s_FilterMaterial == nullptr)
    {
        std::fprintf(stderr, "the managed side did not prepare\n");
        return 1;
    }
    // The thunk calls the managed method directly, without the argument array and lookup work of
    // mono_runtime_invoke. For a static method without parameters its one argument is the place
    // for an exception, which is what Thunk declares.
    s_ManagedRender = reinterpret_cast<Thunk>(mono_method_get_unmanaged_thunk(ScriptMethod("RenderCamera")));

    double cameraCover = 0, filterCover = 0;
    const double cameras = Differing(ManagedRender, nullptr, RenderAllCameras, s_SpriteCamera, cameraCover);
    const double filters = Differing(RenderAllCameras, s_FilteredCamera, TextureAndBlit, s_TextureCamera, filterCover);
    std::printf("camera render: sprites cover %.1f%%, the sides differ in %.3f%% of the frame; image filter: %.1f%% "
                "and %.3f%%\n",
                cameraCover * 100.0, cameras * 100.0, filterCover * 100.0, filters * 100.0);
    // 0.0005 of 786,432 pixels allows 393 differing ones. The cover limits are needed because two
    // empty frames would agree perfectly; at least 5% of the first picture must be something other
    // than background.
    if (cameras > 0.0005 || filters > 0.0005 || cameraCover < 0.05 || filterCover < 0.05)
    {
        std::fprintf(stderr, "the two sides do not draw the same picture\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Tears down in reverse order of creation: the pool's textures go while the device still
    // exists.
    DestroyTempRenderTexturePool();
    DestroyGfxDeviceGLES20();
    return 0;
}
