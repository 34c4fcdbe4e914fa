#pragma once

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Scene/RectInt.h"

#include <vector>

class Camera;

// The enabled cameras in two lists by ascending depth: those rendering into textures and those
// rendering to the screen. Changes that arrive while a list is being rendered wait until the
// list is done, removals first. Main thread only.
class CameraManager
{
public:
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    void ApplyPendingChanges();

    void RenderOffscreenCameras();
    void RenderScreenCameras();

    Camera* GetCurrentCamera() const;
    void SetCurrentCamera(Camera* camera);
    const Rectf& GetWindowRect() const { return m_WindowRect; }
    void SetWindowRect(const Rectf& rect);
    const RectInt& GetCurrentViewport() const { return m_CurrentViewport; }
    void SetCurrentViewport(const RectInt& viewport) { m_CurrentViewport = viewport; }
    bool IsInsideRenderOrCull() const { return m_InsideRenderOrCull; }

    const std::vector<int>& GetScreenCameras() const { return m_ScreenCameras; }
    const std::vector<int>& GetOffscreenCameras() const { return m_OffscreenCameras; }
    // Screen cameras, then texture cameras.
    std::vector<Camera*> GetAllCameras() const;

private:
    void RenderCameras(const std::vector<int>& cameras, bool screen);

    int m_CurrentCamera = 0;
    std::vector<int> m_ScreenCameras;
    std::vector<int> m_OffscreenCameras;
    std::vector<int> m_PendingAdd;
    std::vector<int> m_PendingRemove;
    bool m_InsideRenderOrCull = false;
    Rectf m_WindowRect{0, 0, 128, 128};
    RectInt m_CurrentViewport{0, 0, 128, 128};
};

void CreateCameraManager();
void DestroyCameraManager();
// Created on first use when missing.
CameraManager& GetCameraManager();
CameraManager* GetCameraManagerPtr();
// The player loop's camera step: texture cameras, then screen cameras.
void RenderAllCameras();
