#pragma once

// The engine's side of a benchmark against the hand-written sprite batcher: the engine started
// on a headless display of the batcher's virtual space, a camera that sees that space as the
// batcher draws it, the content's sprite shader, and the read-back of a frame. Included by one
// source file of a benchmark program that defines VORTA_SOURCE_DIR.
#include "Bench/Runtime/Scene/BatcherPairing.h"

#include "Platform/Host/EngineHostServices.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Modules/RegisterModules.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Shading/Shader.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"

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
    InstallEngineHostServices();
    RunStartupCallbacks();
    RegisterModules();
    SetConsoleFile(fopen("/dev/null", "w"));
    InitializeEngine();
    GetMemoryManager().SetupThreadTempAllocatorDefault();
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
    std::ifstream file(std::string(VORTA_SOURCE_DIR) + "/Content/Shaders/Sprite.shader", std::ios::binary);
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
} // namespace BatcherPairing
