/*
 * Keeps cameras as instance IDs in two depth-sorted lists and, once per RenderAllCameras, walks
 * the texture list and then the screen list, culling and rendering one camera at a time. IDs are
 * resolved at each use, so a camera destroyed in between shows up as null instead of a dangling
 * pointer. While a walk runs, AddCamera and RemoveCamera only fill pending queues, which
 * ApplyPendingChanges carries out after the walk has lowered its flag. A single manager, created
 * on first use, holds this state.
 */
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/GrabPassSupport.h"

#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Loading/ScreenManager.h"

#include <algorithm>
#include <memory>

namespace
{
std::unique_ptr<CameraManager> s_CameraManager;
// Lives outside the manager, so an installed call survives DestroyCameraManager and a later
// re-creation.
CameraManager::RenderObjectCall s_RenderObjectCall = nullptr;

void Erase(std::vector<int>& list, int id)
{
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

Camera* ResolveCamera(int id)
{
    return ObjectCast<Camera>(Object::FindLoaded(id));
}
} // namespace

CameraManager::CameraManager() = default;
CameraManager::~CameraManager() = default;

// Also re-sorts a camera that is already listed: its ID leaves both lists before it goes back into
// one, so it is never listed twice. It is placed before the first camera of greater depth, which
// keeps equal depths in the order they were added: a new depth 1 among 0, 1, 2 lands between 1 and
// 2. IDs that no longer resolve are stepped over by the search.
void CameraManager::AddCamera(Camera& camera)
{
    const int id = camera.GetInstanceID();
    if (m_InsideRenderOrCull)
    {
        // The latest request wins: an add cancels a queued removal here, just as RemoveCamera
        // cancels a queued add, so no ID waits in both queues.
        Erase(m_PendingRemove, id);
        m_PendingAdd.push_back(id);
        return;
    }
    Erase(m_PendingAdd, id);
    Erase(m_PendingRemove, id);
    Erase(m_ScreenCameras, id);
    Erase(m_OffscreenCameras, id);
    std::vector<int>& list = camera.GetTargetTexture() != nullptr ? m_OffscreenCameras : m_ScreenCameras;
    auto position = std::find_if(list.begin(), list.end(), [&](int other) {
        Camera* otherCamera = ResolveCamera(other);
        return otherCamera != nullptr && otherCamera->GetDepth() > camera.GetDepth();
    });
    list.insert(position, id);
}

void CameraManager::RemoveCamera(Camera& camera)
{
    const int id = camera.GetInstanceID();
    Erase(m_PendingAdd, id);
    Erase(m_PendingRemove, id);
    if (m_InsideRenderOrCull)
        m_PendingRemove.push_back(id);
    else
    {
        Erase(m_ScreenCameras, id);
        Erase(m_OffscreenCameras, id);
    }
    if (m_CurrentCamera == id)
        m_CurrentCamera = m_ScreenCameras.empty() ? 0 : m_ScreenCameras.front();
}

// Has to run with no walk in progress, as AddCamera and RemoveCamera would otherwise just queue
// the same changes again.
void CameraManager::ApplyPendingChanges()
{
    if (m_PendingRemove.empty() && m_PendingAdd.empty())
        return;
    // Swapped out first because RemoveCamera erases from m_PendingRemove, which would invalidate a
    // loop running over it. The additions below are swapped out for the same reason.
    std::vector<int> removals;
    removals.swap(m_PendingRemove);
    for (int id : removals)
    {
        if (Camera* camera = ResolveCamera(id))
            RemoveCamera(*camera);
        else
        {
            // A destroyed camera leaves no object to hand to RemoveCamera, but its ID can still
            // sit in a list.
            Erase(m_ScreenCameras, id);
            Erase(m_OffscreenCameras, id);
        }
    }
    std::vector<int> additions;
    additions.swap(m_PendingAdd);
    for (int id : additions)
        if (Camera* camera = ResolveCamera(id))
            AddCamera(*camera);
}

void CameraManager::RenderCameras(const std::vector<int>& list, bool screen)
{
    // No camera to walk: nothing to cull into, only the changes queued meanwhile to apply.
    if (list.empty())
    {
        ApplyPendingChanges();
        return;
    }
    m_InsideRenderOrCull = true;
    const RectInt savedViewport = m_CurrentViewport;
    // A copy: the lists do not change while inside, but a camera destroyed meanwhile must not
    // move the walk.
    std::vector<int> cameras;
    cameras.swap(m_SpareWalk);
    cameras.assign(list.begin(), list.end());
    std::unique_ptr<CullResults> results = std::move(m_SpareResults);
    if (!results)
        results = std::make_unique<CullResults>();
    CullingScene& scene = GetCullingScene();
    for (int id : cameras)
    {
        // Only the screen walk brackets its cameras with BeginCamera, which may rebuild the static
        // nodes, and EndCamera, which carries out deferred renderer removals. The pair also runs
        // for an ID that no longer resolves.
        if (screen)
            scene.BeginCamera();
        Camera* camera = ResolveCamera(id);
        if (camera == nullptr)
            m_CurrentCamera = 0;
        else
        {
            m_CurrentCamera = id;
            results->Reset();
            if (camera->GetEnabled())
            {
                // The ID is resolved again after this call, and comparing the result with the
                // pointer notices a destroyed camera without touching it.
                camera->Cull(*results);
                // OnPreCull may have disabled it.
                if (ResolveCamera(id) == camera && camera->GetEnabled())
                    camera->Render(*results, kRenderFlagSetRenderTarget);
            }
        }
        if (screen)
            scene.EndCamera();
    }
    // Texture cameras leave the viewport as they found it, while the screen walk keeps whatever
    // its cameras set.
    if (!screen)
        m_CurrentViewport = savedViewport;
    m_InsideRenderOrCull = false;
    // Emptied before it waits for the next walk: what it pointed at may be gone by then.
    results->Reset();
    m_SpareResults = std::move(results);
    m_SpareWalk.swap(cameras);
    ApplyPendingChanges();
}

void CameraManager::RenderOffscreenCameras()
{
    RenderCameras(m_OffscreenCameras, false);
}

void CameraManager::RenderScreenCameras()
{
    RenderCameras(m_ScreenCameras, true);
}

Camera* CameraManager::GetCurrentCamera() const
{
    return ResolveCamera(m_CurrentCamera);
}

void CameraManager::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0;
}

void CameraManager::SetWindowRect(const Rectf& rect)
{
    m_WindowRect = rect;
    for (int id : m_ScreenCameras)
        if (Camera* camera = ResolveCamera(id))
            camera->UpdateImplicitAspect();
}

std::vector<Camera*> CameraManager::GetAllCameras() const
{
    std::vector<Camera*> cameras;
    for (const std::vector<int>* list : {&m_ScreenCameras, &m_OffscreenCameras})
        for (int id : *list)
            if (Camera* camera = ResolveCamera(id))
                cameras.push_back(camera);
    return cameras;
}

void CameraManager::SetRenderObjectCall(RenderObjectCall call)
{
    s_RenderObjectCall = call;
}

CameraManager::RenderObjectCall CameraManager::GetRenderObjectCall()
{
    return s_RenderObjectCall;
}

void CameraManager::CallOnRenderObject()
{
    if (m_RenderObjectBehaviours.IsEmpty() || s_RenderObjectCall == nullptr)
        return;
    // Detaching iteration: the nodes wait on a private head and each goes back just before its
    // call, so that behaviours added, removed or destroyed by the calls are handled.
    List<Behaviour> pending;
    pending.AppendAllFrom(m_RenderObjectBehaviours);
    while (ListNode<Behaviour>* node = pending.First())
    {
        // PushBack takes the node out of pending, which is what ends the loop, and going one by
        // one restores the original order. A behaviour added by a call joins the main list, not
        // pending, so its first call comes in the next round.
        m_RenderObjectBehaviours.PushBack(*node);
        if (Behaviour* behaviour = node->GetOwner())
            s_RenderObjectCall(*behaviour);
    }
}

void CameraManager::AddRenderable(int queue, Renderable* renderable)
{
    if (renderable != nullptr)
        m_Renderables.emplace(queue, renderable);
}

// The map is keyed by queue, so finding a renderable means a pass over all entries. The iterator
// returned by erase is used because the erased one is no longer valid.
void CameraManager::RemoveRenderable(Renderable* renderable)
{
    for (auto it = m_Renderables.begin(); it != m_Renderables.end();)
        it = it->second == renderable ? m_Renderables.erase(it) : std::next(it);
}

// Replaces an existing manager together with its lists. Without a screen of positive size the
// window rectangle keeps its 128 by 128 default.
void CreateCameraManager()
{
    s_CameraManager = std::make_unique<CameraManager>();
    // Cameras made before the first frame already see the screen they will render to.
    if (const ScreenManager* screen = GetScreenManagerPtr(); screen != nullptr && screen->GetWidth() > 0 &&
                                                             screen->GetHeight() > 0)
        s_CameraManager->SetWindowRect(
            Rectf{0, 0, static_cast<float>(screen->GetWidth()), static_cast<float>(screen->GetHeight())});
}

void DestroyCameraManager()
{
    s_CameraManager.reset();
}

CameraManager& GetCameraManager()
{
    if (!s_CameraManager)
        CreateCameraManager();
    return *s_CameraManager;
}

// Null before the first use and after DestroyCameraManager, since unlike GetCameraManager it
// creates nothing.
CameraManager* GetCameraManagerPtr()
{
    return s_CameraManager.get();
}

void RenderAllCameras()
{
    CameraManager& manager = GetCameraManager();
    // Texture cameras go first, so that screen cameras can show what was drawn into those textures
    // in this same frame.
    manager.RenderOffscreenCameras();
    manager.RenderScreenCameras();
    // What grab passes copied this frame goes back to the pool.
    ReleaseFrameGrabTextures();
}
