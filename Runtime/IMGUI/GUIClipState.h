#pragma once

// The clip stack of the immediate-mode GUI: the nested clip rectangles that groups, scroll views
// and windows push, the GUI matrix, the absolute mouse and what every control derives from them
// (the local mouse, the visible rectangle, whether the mouse is inside it). On a repaint it also
// loads the projection from local GUI units to target pixels and the GUI shaders' clip matrix.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

#include <vector>

class GUIInputEvent;

struct GUIClipEntry
{
    // Screen coordinates, cut by the enclosing clip.
    Rectf physicalRect;
    // As pushed, in the enclosing clip's local coordinates.
    Rectf rect;
    Vector2f scrollOffset;
    Vector2f globalScrollOffset;
    Vector2f renderOffset;
};

class GUIClipState
{
public:
    // The mouse inside the innermost clip's visible area.
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

    void Begin(GUIInputEvent& event);
    void End(GUIInputEvent& event);
    // After a script exception: whatever the GUI code pushed is dropped.
    void Clear() { m_Stack.clear(); }
    // The event's mouse position and delta from the absolute values, as End leaves them.
    void RestoreEventMouse(GUIInputEvent& event) const;
    void Push(GUIInputEvent& event, const Rectf& rect, Vector2f scrollOffset, Vector2f renderOffset, bool resetOffset);
    void Pop(GUIInputEvent& event);
    void Reapply(GUIInputEvent& event);
    void SetMatrix(GUIInputEvent& event, const Matrix4x4f& matrix);
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }

    Rectf GetTopRect() const { return m_Stack.empty() ? Rectf() : m_Stack.back().rect; }
    Rectf GetTopmostRect() const { return m_Stack.empty() ? Rectf() : m_Stack.back().physicalRect; }
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    Vector2f GetAbsoluteMousePosition() const { return m_AbsoluteMouse; }
    size_t GetCount() const { return m_Stack.size(); }

    Vector2f Clip(Vector2f absolute) const;
    Vector2f Unclip(Vector2f local) const;
    Rectf ClipRect(const Rectf& absolute) const;
    Rectf UnclipRect(const Rectf& local) const;

private:
    void Apply(GUIInputEvent& event, const GUIClipEntry& entry);
    void LoadDrawingTransform(const GUIClipEntry& entry);

    std::vector<GUIClipEntry> m_Stack;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMouse;
    Vector2f m_AbsoluteLastMouse;
    Rectf m_VisibleRect;
    // True from the start: until a clip says otherwise the mouse may be anywhere, so no event is
    // filtered away before the first clip exists.
    bool m_Enabled = true;
};

// The rectangle most recently handed to SetGUIClipRect; (0, 0, 1, 1) at start.
const Rectf& GetGUIClipRect();
// Maps the rectangle onto the opaque interior of the 16 x 16 clip texture, in the device's
// built-in GUI clip matrix. A rectangle of no width or height maps every point onto the
// transparent ring.
void SetGUIClipRect(const Rectf& rect);
