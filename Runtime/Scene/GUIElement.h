#pragma once

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

#include <set>
#include <utility>
#include <vector>

class Camera;

// A screen-space element drawn by the GUI layer of a camera: a text or a texture placed by its
// transform in viewport units. Rectangles are in pixels from the camera viewport's bottom left.
class GUIElement : public Behaviour
{
public:
    static constexpr int kClassID = 133;

    GUIElement(MemLabelId label, int mode) : Behaviour(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    void AddToManager() override;
    void RemoveFromManager() override;
    virtual void RenderGUIElement(const Rectf& cameraRect) = 0;
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;
    // Left and bottom edges inside, right and top edges outside.
    bool HitTest(const Vector2f& point, const Rectf& cameraRect);
    // Depth: the z of the transform's local position (greater is nearer and draws later).
    float GetDepth() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
    }

protected:
    ~GUIElement() override = default;
};

// The camera rectangle the managed element calls measure against: the camera's pixel rectangle
// without the window offset, or the whole window without a camera.
Rectf GetScreenViewportRect(Camera* camera);

// The process-wide set of enabled elements, patched from the pending list only when a GUI layer
// draws, so that hit tests see the set as the last draw left it.
class GUIElementManager
{
public:
    void Add(int instanceID) { m_Pending.emplace_back(true, instanceID); }
    void Remove(int instanceID) { m_Pending.emplace_back(false, instanceID); }
    void ApplyPendingChanges();
    const std::set<int>& GetElements() const { return m_Elements; }

private:
    std::set<int> m_Elements;
    std::vector<std::pair<bool, int>> m_Pending;
};

GUIElementManager* GetGUIElementManagerPtr();

// On a camera's game object: draws the enabled elements the camera culls in by depth, and
// answers which element lies under a screen point.
class GUILayer : public Behaviour
{
public:
    static constexpr int kClassID = 92;

    GUILayer(MemLabelId label, int mode) : Behaviour(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static void EnrolClass();

    void AddToManager() override {}
    void RemoveFromManager() override {}
    void Render();
    // Screen position in window pixels from the bottom left; null when nothing is hit.
    GUIElement* HitTest(const Vector2f& screenPosition);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
    }

protected:
    ~GUILayer() override = default;
};
