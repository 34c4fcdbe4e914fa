#pragma once

// The engine's side of a benchmark against the hand-written sprite batcher: the engine started
// on a headless display of the batcher's virtual space, a camera that sees that space as the
// batcher draws it, the content's sprite shader, and the read-back of a frame. Included by one
// source file of a benchmark program that is given SourceFolder() (vorta_add_build_paths).
#include "Bench/Runtime/Scene/BatcherPairing.h"
#include "Bench/Support/EngineStart.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"
#include "Tests/Support/BuildPaths.h"

#include <fstream>
#include <memory>
#include <sstream>

namespace BatcherPairing
{
// The batcher's heap tuning (its README, finding 1), before anything allocates much.
inline void TuneHeapAsTheBatcher()
{
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
}

// The whole engine with its graphics device on a headless display of the virtual space's size;
// null, with the reason printed, when there is no display or device.
inline std::unique_ptr<HeadlessDisplaySurface> StartEngineOnVirtualDisplay()
{
    bench::StartEngine(bench::EngineConsole::kDiscarded);
    std::string error;
    std::unique_ptr<HeadlessDisplaySurface> display = HeadlessDisplaySurface::Create(
        static_cast<int>(batcher::kVirtualW), static_cast<int>(batcher::kVirtualH), &error);
    if (display == nullptr)
    {
        fprintf(stderr, "no headless GL surface: %s\n", error.c_str());
        return nullptr;
    }
    if (!InitializeGfxDevice(GfxDeviceSetup{display.get(), 0, nullptr}))
        return nullptr;
    InitializeEngineGraphics();
    return display;
}

// A game object with the orthographic camera that sees the virtual space (y up) as the batcher
// draws it (y down), and clears to the batcher's background.
inline Vorta::GameObject* MakeVirtualSpaceCamera()
{
    using batcher::kClear;
    Vorta::GameObject* cameraObject = CreateGameObjectWithFlags("Camera", 1, 0, {"Transform"});
    cameraObject->GetTransform()->SetPosition(Vector3f(batcher::kVirtualW / 2, batcher::kVirtualH / 2, -100.0F));
    auto* camera = static_cast<Camera*>(AddComponentByClassName(*cameraObject, "Camera", nullptr));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(batcher::kVirtualH / 2);
    camera->SetNear(0.3F);
    camera->SetFar(1000.0F);
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(kClear[0] / 255.0F, kClear[1] / 255.0F, kClear[2] / 255.0F, 1.0F));
    return cameraObject;
}

// The content's "Sprites/Default" shader; null, with a message, when it cannot be loaded.
inline Shader* LoadContentSpriteShader()
{
    std::ifstream file(std::string(SourceFolder()) + "/Content/Shaders/Sprite.shader", std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    const std::string text = contents.str();
    Shader* shader = CreateObjectFromCode<Shader>(kMemShader);
    shader->Reset();
    if (text.empty() || !shader->SetScript(LabeledString(text.c_str(), text.size())))
    {
        fprintf(stderr, "cannot load Content/Shaders/Sprite.shader\n");
        return nullptr;
    }
    return shader;
}

// The RGBA pixels of a framebuffer of the virtual space's size, bottom row first.
inline std::vector<uint8_t> ReadVirtualFramebuffer(GLuint framebuffer)
{
    const auto width = static_cast<GLsizei>(batcher::kVirtualW), height = static_cast<GLsizei>(batcher::kVirtualH);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
// The batcher's first `count` material textures (its atlas and its recoloured copies), linear and
// clamped, each drawn as "_MainTex" by a material of `shader` put in materials[m]; false when a
// texture cannot be made. They are made last to first: the engine draws equal-depth sprites by
// material in the order of the materials' instance IDs, which is then the batcher's (material 0
// first).
inline bool MakeBatcherMaterials(const batcher::Renderer& renderer, Shader* shader, int count, Material** materials)
{
    for (int m = count - 1; m >= 0; --m)
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
        texture->Reset();
        if (!texture->InitTexture(batcher::kAtlasSize, batcher::kAtlasSize, kTexFormatRGBA32))
            return false;
        texture->SetFilterMode(kTexFilterBilinear);
        texture->SetWrapMode(kTexWrapClamp);
        std::vector<ColorRGBA32> colours(size_t(batcher::kAtlasSize) * batcher::kAtlasSize);
        const std::vector<uint8_t>& rgba = renderer.material_images[m].rgba;
        for (size_t i = 0; i < colours.size(); ++i)
            colours[i] = ColorRGBA32(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]);
        texture->SetPixels32(0, colours.data(), static_cast<int>(colours.size()));
        texture->Apply(false, false);
        materials[m] = Material::CreateMaterial(shader, 0);
        materials[m]->SetTexture(FastPropertyName("_MainTex"), texture);
    }
    return true;
}

// Whether an engine frame and a batcher frame (RGBA, bottom row first) show the same quads where the
// two sample their textures a little differently: a mean difference of at most 2 a channel, at most
// 0.5% of the pixels off by more than 32 in a channel (a misplaced, missing or wrongly tinted quad is
// far above both), and quads over more than 5% of the frame. Prints the figures.
inline bool FramesMatchLoosely(const std::vector<uint8_t>& engine, const std::vector<uint8_t>& drawn)
{
    size_t far = 0, covered = 0;
    double difference = 0;
    for (size_t i = 0; i < engine.size(); i += 4)
    {
        int largest = 0;
        for (size_t c = 0; c < 3; ++c)
        {
            const int d = std::abs(int(engine[i + c]) - int(drawn[i + c]));
            difference += d;
            largest = std::max(largest, d);
        }
        far += largest > 32 ? 1 : 0;
        covered += batcher::is_background(&drawn[i]) ? 0 : 1;
    }
    const double pixels = static_cast<double>(engine.size() / 4);
    const double mean = difference / (3 * pixels);
    printf("check: the quads cover %.1f%% of the frame; mean difference %.2f a channel; %.3f%% of the pixels "
           "off by more than 32\n",
           100.0 * covered / pixels, mean, 100.0 * far / pixels);
    return mean <= 2.0 && far <= 0.005 * pixels && covered > 0.05 * pixels;
}
// The batcher's motion step (update_and_pack without the packing) for sprite i, written to its
// transform at depth z: the virtual space mirrored to y up, so the angle turns the other way. The
// batcher's 2-D scale goes to x and y, z left at 1 (a non-uniform scale to the engine, which its
// dynamic batches apply to the quad's positions).
inline void MoveLikeTheBatcher(batcher::Sprites& s, size_t i, float dt, float z, Transform& transform)
{
    using batcher::kPi;
    using batcher::kVirtualH;
    using batcher::kVirtualW;
    float x = s.x[i] + s.vx[i] * dt, y = s.y[i] + s.vy[i] * dt;
    if (x < 0.0F) { x = -x; s.vx[i] = -s.vx[i]; } else if (x > kVirtualW) { x = 2.0F * kVirtualW - x; s.vx[i] = -s.vx[i]; }
    if (y < 0.0F) { y = -y; s.vy[i] = -s.vy[i]; } else if (y > kVirtualH) { y = 2.0F * kVirtualH - y; s.vy[i] = -s.vy[i]; }
    s.x[i] = x;
    s.y[i] = y;
    float a = s.angle[i] + s.spin[i] * dt;
    if (a > kPi) a -= 2.0F * kPi; else if (a < -kPi) a += 2.0F * kPi;
    s.angle[i] = a;
    float ph = s.phase[i] + s.dphase[i] * dt;
    if (ph >= 1.0F) ph -= 1.0F;
    s.phase[i] = ph;
    const float scale = 0.75F + std::fabs(2.0F * ph - 1.0F) * 0.5F;
    float sn, cs;
    sincosf(-a * 0.5F, &sn, &cs);
    transform.SetLocalTRS(Vector3f(x, kVirtualH - y, z), Quaternionf(0.0F, 0.0F, sn, cs),
                          Vector3f(2.0F * s.half_w[i] * scale, 2.0F * s.half_h[i] * scale, 1.0F));
}
} // namespace BatcherPairing
