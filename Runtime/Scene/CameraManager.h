#pragma once

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Scene/RectInt.h"

#include <map>
#include <memory>
#include <vector>

class Camera;
struct CullResults;

// Something the render loops draw when they reach its render queue (halos, projectors).
class Renderable
{
public:
    virtual ~Renderable() = default;
    virtual void RenderRenderable(const CullResults& results) = 0;
};


// The enabled cameras in two lists by ascending depth: those rendering into textures and those
// rendering to the screen. Changes that arrive while a list is being rendered wait until the
// list is done, removals first. Main thread only.
class CameraManager
{
public:
    CameraManager();
    ~CameraManager();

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

    // Script behaviours that want "OnRenderObject" after each camera's scene; the list may change
    // during the calls.
    List<Behaviour>& GetRenderObjectBehaviours() { return m_RenderObjectBehaviours; }
    void CallOnRenderObject();
    using RenderObjectCall = void (*)(Behaviour& behaviour);
    // The scripting layer's call of a behaviour's "OnRenderObject".
    static void SetRenderObjectCall(RenderObjectCall call);
    static RenderObjectCall GetRenderObjectCall();

    // Extra renderables by render queue; equal queues keep the order they were added in.
    void AddRenderable(int queue, Renderable* renderable);
    // Removes every entry of the renderable.
    void RemoveRenderable(Renderable* renderable);
    using Renderables = std::multimap<int, Renderable*>;
    const Renderables& GetRenderables() const { return m_Renderables; }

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
    Renderables m_Renderables;
    List<Behaviour> m_RenderObjectBehaviours;
    // What the camera walk reuses from frame to frame (its copy of the list, the culling's
    // record), taken while a walk runs, so that a walk inside another would make its own.
    std::vector<int> m_SpareWalk;
    std::unique_ptr<CullResults> m_SpareResults;
};

void CreateCameraManager();
void DestroyCameraManager();
// Created on first use when missing.
CameraManager& GetCameraManager();
CameraManager* GetCameraManagerPtr();
// The player loop's camera step: texture cameras, then screen cameras.
void RenderAllCameras();
