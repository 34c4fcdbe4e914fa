/*
 * Keeps the set of enabled GUI elements, draws them for a camera in depth order and finds the one
 * under a screen point. Elements queue their instance IDs through AddToManager and
 * RemoveFromManager; a layer's Render applies the queue, sorts by depth and draws those whose game
 * object layer is in the camera's culling mask. HitTest reads the same set without applying the
 * queue. The set lives in one manager that InitializeClass creates and CleanupClass destroys, so
 * its users test for null first.
 */
#include "Runtime/Scene/GUIElement.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Math/SortKey.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace
{
std::unique_ptr<GUIElementManager> s_Manager;

Camera* CameraOf(Behaviour& behaviour)
{
    Vorta::GameObject* gameObject = behaviour.GetGameObject();
    return gameObject != nullptr ? static_cast<Camera*>(gameObject->FindComponentExact(Camera::kClassID)) : nullptr;
}

uint32_t LayerOf(const GUIElement& element)
{
    Vorta::GameObject* gameObject = element.GetGameObject();
    return gameObject != nullptr ? gameObject->GetLayer() : 0;
}
} // namespace

GUIElementManager* GetGUIElementManagerPtr()
{
    return s_Manager.get();
}

void GUIElementManager::ApplyPendingChanges()
{
    // Replayed in the order queued, so the last change to an ID wins: an add followed by a remove
    // between two draws leaves it out. Adding a present ID or removing an absent one changes
    // nothing.
    for (const auto& [add, id] : m_Pending)
    {
        if (add)
            m_Elements.insert(id);
        else
            m_Elements.erase(id);
    }
    m_Pending.clear();
}

void GUIElement::RegisterClass()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    // The null producer fits a class with pure virtual methods, which cannot be instantiated.
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "GUIElement", sizeof(GUIElement), nullptr, true);
}

void GUIElement::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void GUIElement::AddToManager()
{
    if (s_Manager)
        s_Manager->Add(GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    if (s_Manager)
        s_Manager->Remove(GetInstanceID());
}

bool GUIElement::HitTest(const Vector2f& point, const Rectf& cameraRect)
{
    const Rectf r = GetScreenRect(cameraRect);
    // A rectangle of zero or negative width or height contains no point, and two that meet at an
    // edge never both contain a point on it.
    return r.x <= point.x && point.x < r.x + r.width && r.y <= point.y && point.y < r.y + r.height;
}

float GUIElement::GetDepth() const
{
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

Rectf GetScreenViewportRect(Camera* camera)
{
    if (camera != nullptr)
        return camera->GetPixelRect(false);
    const Rectf& window = GetCameraManager().GetWindowRect();
    return Rectf{0, 0, window.width, window.height};
}

void GUILayer::RegisterClass()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "GUILayer", sizeof(GUILayer), ProduceObject<GUILayer>,
                              false);
    ::RegisterTransferFunctions<GUILayer>();
}

void GUILayer::InitializeClass()
{
    s_Manager = std::make_unique<GUIElementManager>();
}

void GUILayer::CleanupClass()
{
    s_Manager.reset();
}

void GUILayer::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, CleanupClass);
}

void GUILayer::Render()
{
    if (!s_Manager)
        return;
    // Applied before the early returns below, so the queue is emptied even when this layer turns
    // out to have no camera.
    s_Manager->ApplyPendingChanges();
    if (s_Manager->GetElements().empty())
        return;
    std::vector<GUIElement*> elements;
    for (int id : s_Manager->GetElements())
        if (auto* element = ObjectCast<GUIElement>(Object::FindLoaded(id)))
            elements.push_back(element);
    // A NaN depth (a script's) draws behind everything, as the hit test never picks it.
    const auto drawDepth = [](const GUIElement* element) { return SortKeyWithNaNLowest(element->GetDepth()); };
    // The sort needs a strict weak order, which comparing raw NaN depths would break.
    std::sort(elements.begin(), elements.end(),
              [&](const GUIElement* a, const GUIElement* b) { return drawDepth(a) < drawDepth(b); });
    Camera* camera = CameraOf(*this);
    if (camera == nullptr)
        return;
    const uint32_t mask = camera->GetCullingMask();
    const Rectf rect = camera->GetPixelRect(false);
    // By instance ID: an element's drawing may run code that destroys others.
    std::vector<int> ids;
    for (GUIElement* element : elements)
        ids.push_back(element->GetInstanceID());
    // Each ID is looked up again just before its draw, so an element destroyed by an earlier one
    // is skipped. The & 31 keeps the shift within the 32 bits of the mask; with mask 5, layers 0
    // and 2 draw and layer 1 does not.
    for (int id : ids)
        if (auto* element = ObjectCast<GUIElement>(Object::FindLoaded(id)))
            if ((mask >> (LayerOf(*element) & 31)) & 1)
                element->RenderGUIElement(rect);
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPosition)
{
    Camera* camera = CameraOf(*this);
    if (camera == nullptr || !s_Manager)
        return nullptr;
    const Vector3f viewport = camera->ScreenToViewportPoint(Vector3f(screenPosition.x, screenPosition.y, camera->GetNear()));
    // Written as a negated conjunction so that a NaN coordinate is rejected too.
    if (!(viewport.x >= 0 && viewport.x < 1 && viewport.y >= 0 && viewport.y < 1))
        return nullptr;
    const Rectf rect = camera->GetPixelRect(false);
    const Rectf& window = GetCameraManager().GetWindowRect();
    const Vector2f point(viewport.x * window.width, viewport.y * window.height);
    // Layer 2 can be drawn but is never hit, since its bit is cleared here.
    const uint32_t mask = camera->GetCullingMask() & ~(1u << 2);
    GUIElement* best = nullptr;
    float bestDepth = -std::numeric_limits<float>::infinity();
    // The set as the last draw left it, in ascending ID order.
    for (int id : s_Manager->GetElements())
    {
        auto* element = ObjectCast<GUIElement>(Object::FindLoaded(id));
        if (element == nullptr || ((mask >> (LayerOf(*element) & 31)) & 1) == 0 || !element->HitTest(point, rect))
            continue;
        const float depth = element->GetDepth();
        // Strictly greater, so among equal depths the lowest ID wins, and a NaN or negative
        // infinite depth is never chosen.
        if (depth > bestDepth)
        {
            best = element;
            bestDepth = depth;
        }
    }
    return best;
}
