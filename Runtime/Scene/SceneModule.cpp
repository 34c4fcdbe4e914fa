/*
 * Connects the scene's classes and rendering to the rest of the player. RegisterSceneModule is the
 * single entry point: it hands over the class enrolment and stores the small functions above it as
 * callbacks in the player loop, screen manager, texture pool and script class. Those functions
 * look up the camera manager, culling scene or screen manager at each call, so no pointer to them
 * is kept here. Screen size reaches the cameras by two routes, the size-changed hook and the
 * render step, which share FollowScreenSize.
 */
#include "Runtime/Scene/SceneModule.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/ScreenManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Scene/GraphicsSettings.h"
#include "Runtime/Scene/GrabPassSupport.h"
#include "Runtime/Scene/LODGroup.h"
#include "Runtime/Scene/Projector.h"
#include "Runtime/Scene/Flare.h"
#include "Runtime/Scene/LensFlare.h"
#include "Runtime/Scene/LightProbes.h"
#include "Runtime/Scene/Halo.h"
#include "Runtime/Scene/HaloManager.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/RenderLoop.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Scene/SceneSettings.h"
#include "Runtime/Scene/SkinnedMeshRenderer.h"
#include "Runtime/Scene/SpriteRenderer.h"
#include "Runtime/Scene/GUIElement.h"
#include "Runtime/Scene/GUIText.h"
#include "Runtime/Scene/GUITexture.h"
#include "Runtime/Scene/LineRenderer.h"
#include "Runtime/Scene/TextMesh.h"
#include "Runtime/Scene/TrailRenderer.h"
#include "Runtime/Scene/ViewportMatrices.h"
#include "Runtime/Scene/WindZone.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"

namespace
{
void EnrolSceneClasses()
{
    WindZone::EnrolClass();
    LODGroup::EnrolClass();
    Projector::EnrolClass();
    Halo::EnrolClass();
    HaloLayer::EnrolClass();
    HaloManager::EnrolClass();
    Flare::EnrolClass();
    LensFlare::EnrolClass();
    FlareLayer::EnrolClass();
    LightProbes::EnrolClass();
    Renderer::EnrolClass();
    MeshRenderer::EnrolClass();
    MeshFilter::EnrolClass();
    TextMesh::EnrolClass();
    LineRenderer::EnrolClass();
    TrailRenderer::EnrolClass();
    SpriteRenderer::EnrolClass();
    SkinnedMeshRenderer::EnrolClass();
    GUIElement::EnrolClass();
    GUILayer::EnrolClass();
    GUIText::EnrolClass();
    GUITexture::EnrolClass();
    Camera::EnrolClass();
    GraphicsSettings::EnrolClass();
    RenderSettings::EnrolClass();
    Skybox::EnrolClass();
    Light::EnrolClass();
    SceneSettings::EnrolClass();
    OcclusionArea::EnrolClass();
    OcclusionPortal::EnrolClass();
}

// The counterpart of the MarkVisible call in CullScene, run by the player loop instead of by a
// camera.
void SendBecameInvisible()
{
    GetCullingScene().NotifyBecameInvisible();
}

// The screen's size changed (or a screen manager was set): screen cameras take it at once, so
// that scripts read the right pixel size and aspect before the first frame renders.
void FollowScreenSize(int width, int height)
{
    CameraManager* cameras = GetCameraManagerPtr();
    // Without a camera manager there is nothing to update, and an empty size is ignored so the
    // cameras keep their last usable rectangle.
    if (cameras == nullptr || width <= 0 || height <= 0)
        return;
    const Rectf screenRect{0, 0, static_cast<float>(width), static_cast<float>(height)};
    // The render step comes through here too, so an unchanged size, say 1920 by 1080 twice in a
    // row, does not set the rectangle again.
    if (!(cameras->GetWindowRect() == screenRect))
        cameras->SetWindowRect(screenRect);
}

// The player's render step: screen cameras cover the screen at the size it renders at now.
void RenderPlayerCameras()
{
    // Without a screen manager the cameras render with the window rectangle they already have. The
    // size is taken before rendering so that this step's cameras use it.
    if (const ScreenManager* screen = GetScreenManagerPtr())
        FollowScreenSize(screen->GetWidth(), screen->GetHeight());
    RenderAllCameras();
}

Rectf WindowRect()
{
    return GetCameraManager().GetWindowRect();
}

// Returns false when no camera is current and leaves width and height untouched, so the caller
// must check the result before reading them.
bool CurrentCameraSize(int& width, int& height)
{
    Camera* camera = GetCameraManager().GetCurrentCamera();
    if (camera == nullptr)
        return false;
    const RectInt rect = RoundRectToInt(camera->GetPixelRect(true));
    width = rect.width;
    height = rect.height;
    return true;
}
List<Behaviour>* RenderObjectBehaviours()
{
    // Hands out the camera manager's own list, not a copy, so changes made through the pointer are
    // seen by the manager.
    return &GetCameraManager().GetRenderObjectBehaviours();
}

void ScriptImageFilter(Vorta::Component& component, RenderTexture* source, RenderTexture* destination)
{
    // Image filters are called with a plain component, so the script type is recovered here; any
    // other component is ignored.
    if (auto* script = dynamic_cast<MonoBehaviour*>(&component))
        script->CallOnRenderImage(source, destination);
}

// A script with "OnRenderImage" filters the picture of its game object's camera while enabled.
void UpdateScriptImageFilter(MonoBehaviour& behaviour, bool added)
{
    Vorta::GameObject* gameObject = behaviour.GetGameObject();
    Camera* camera = gameObject != nullptr ? gameObject->GetComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return;
    // Removed first even when adding, so a repeated call does not register the script twice and
    // its LDR and after-opaque settings are read anew. Removal matches on instance ID and
    // function, so both must equal those passed to AddImageFilter.
    camera->RemoveImageFilter(behaviour.GetInstanceID(), ScriptImageFilter);
    if (added)
        camera->AddImageFilter(ImageFilter{behaviour.GetInstanceID(), ScriptImageFilter,
                                           behaviour.RenderImageTransformsToLDR(), behaviour.RenderImageAfterOpaque()});
}

void CallRenderObject(Behaviour& behaviour)
{
    if (auto* script = dynamic_cast<MonoBehaviour*>(&behaviour))
        script->CallOnRenderObject();
}
} // namespace

// Mostly stores function pointers, which run later when their owners call them.
void RegisterSceneModule()
{
    AddModuleClassEnrolment(EnrolSceneClasses);
    // A reference to the shared table: assigning a field replaces whatever call was set there
    // before.
    PlayerLoopSubsystemCalls& calls = GetPlayerLoopSubsystemCalls();
    calls.sendBecameInvisible = SendBecameInvisible;
    calls.endParticleUpdateAndFlushRenderers = FlushRendererUpdates;
    calls.renderCameras = RenderPlayerCameras;
    calls.clearIntermediateRenderers = ClearAllIntermediateRenderers;
    // The same flush is also offered outside the player loop, through the engine's own hooks.
    GetEngineSubsystemHooks().flushRendererUpdates = FlushRendererUpdates;
    RenderTexture::SetWindowRectProvider(WindowRect);
    ScreenManager::SetScreenSizeChangedHook(FollowScreenSize);
    TempRenderTexturePool::SetCurrentCameraSizeProvider(CurrentCameraSize);
    InstallForwardRenderPath();
    InstallGrabPassSupport();
    // This and the next call belong together: the first gives scripts the list of render-object
    // behaviours, the second tells the camera manager how to call an entry.
    MonoBehaviour::SetRenderObjectListProvider(RenderObjectBehaviours);
    CameraManager::SetRenderObjectCall(CallRenderObject);
    MonoBehaviour::SetImageFilterHook(UpdateScriptImageFilter);
    // The pool's textures are all destroyed: the grab textures of the frame are forgotten.
    GetEngineSubsystemHooks().forgetCurrentFrameTemporaryRenderTextures = ForgetFrameGrabTextures;
}
