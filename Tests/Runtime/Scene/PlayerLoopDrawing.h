#pragma once

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/RenderLoop.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"
#include "Tests/Runtime/Scene/PlayerFrameSteps.h"
#include "Tests/Support/LogCapture.h"

#include <memory>
#include <string>

// What the tests that draw through the real player loop stand on: the real device on a headless
// display of the given size keeping the frames it presents, the forward render path and the
// loop's frame steps. Close undoes it (after the test has destroyed its materials and shaders).
class PlayerLoopDrawing
{
public:
    // Empty when the device is up, else why not.
    std::string Open(int width, int height)
    {
        std::string error;
        m_Surface = HeadlessDisplaySurface::Create(width, height, &error);
        if (m_Surface == nullptr)
            return error.empty() ? "no headless display" : error;
        {
            LogCapture quiet;
            if (!InitializeGfxDevice(GfxDeviceSetup{m_Surface.get(), 1024}))
                return "the device did not start";
        }
        m_Surface->Host().SetKeepsPresentedFrames(true);
        GetCameraManager().SetWindowRect(Rectf{0, 0, float(width), float(height)});
        InstallForwardRenderPath();
        m_Steps = std::make_unique<ScopedPlayerFrameSteps>();
        return "";
    }

    void Close()
    {
        if (m_Surface == nullptr)
            return;
        m_Steps.reset();
        UninstallForwardRenderPath();
        DestroyPreloadManager();
        GetCameraManager().SetCurrentCamera(nullptr);
        DestroyGfxDeviceGLES20();
        m_Surface.reset();
    }

    // An orthographic camera at z = -10 seeing `halfHeight` units up and down, clearing to the
    // colour; the caller destroys its game object.
    static Vorta::GameObject* MakeCamera(float halfHeight, const ColorRGBAf& background)
    {
        Vorta::GameObject* cameraObject = CreateGameObjectWithComponents("Camera", {"Transform"});
        cameraObject->GetComponent<Transform>()->SetPosition(Vector3f(0, 0, -10));
        auto* camera = static_cast<Camera*>(AddComponentByClassName(*cameraObject, "Camera", nullptr));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(halfHeight);
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(background);
        return cameraObject;
    }

    const std::vector<uint8_t>& LastFrame() const { return m_Surface->Host().GetLastPresentedFrame(); }

private:
    std::unique_ptr<HeadlessDisplaySurface> m_Surface;
    std::unique_ptr<ScopedPlayerFrameSteps> m_Steps;
};
