/*
 * Turns nested GUI clips into a local mouse position, a hit flag, a visible rectangle and, on
 * repaint, a projection. Begin saves the event's absolute mouse and pushes a root clip; Push, Pop,
 * SetMatrix and Reapply then lead to Apply, which rewrites the event for the clip on top of the
 * stack. End drops the root and puts the absolute mouse back, so Begin and End must enclose the
 * other calls. The mouse is derived afresh from the saved absolute values each time, so nested
 * changes do not accumulate in it.
 */
#include "Runtime/IMGUI/GUIClipState.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/GUIInputEvent.h"
#include "Runtime/Loading/ScreenManager.h"
#include "Runtime/Scene/ViewportMatrices.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int kClipRepaintType = 7;
constexpr int kClipScrollWheelType = 6;
constexpr int kClipIgnoreType = 11;
constexpr int kClipUsedType = 12;
// "_GUIClipTextureMatrix" among the device's built-in matrices.
constexpr int kGUIClipTextureMatrix = 13;
// The root spans -10000 to 30000 on both axes. Its scroll offset of 10000 cancels the origin, so
// local and absolute coordinates agree in the root under an identity matrix.
constexpr float kRootOrigin = -10000.0F;
constexpr float kRootSize = 40000.0F;

Rectf s_GUIClipRect{0.0F, 0.0F, 1.0F, 1.0F};

// The point through the matrix with the projective divide; (0, 0) when w is (nearly) zero.
Vector2f Project(const Matrix4x4f& m, float x, float y)
{
    // The point lies in the plane z = 0, so the matrix's third column has no part in the result.
    const float w = m.Get(3, 0) * x + m.Get(3, 1) * y + m.Get(3, 3);
    if (std::fabs(w) <= 1e-7F)
        return Vector2f();
    const float px = m.Get(0, 0) * x + m.Get(0, 1) * y + m.Get(0, 3);
    const float py = m.Get(1, 0) * x + m.Get(1, 1) * y + m.Get(1, 3);
    return Vector2f(px / w, py / w);
}

Vector2f ToVector(const GUIInputEvent::Vector2& v)
{
    return Vector2f(v.x, v.y);
}

GUIInputEvent::Vector2 ToEventVector(Vector2f v)
{
    GUIInputEvent::Vector2 out;
    out.x = v.x;
    out.y = v.y;
    return out;
}
} // namespace

void GUIClipState::Begin(GUIInputEvent& event)
{
    // Both positions must be saved before Apply below overwrites the event with local values. A
    // mouse at 110 with a delta of 10 gives a last position of 100.
    m_AbsoluteMouse = ToVector(event.mousePosition);
    m_AbsoluteLastMouse = Vector2f(event.mousePosition.x - event.delta.x, event.mousePosition.y - event.delta.y);
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
    m_Stack.clear();
    GUIClipEntry root;
    root.physicalRect = Rectf{kRootOrigin, kRootOrigin, kRootSize, kRootSize};
    root.rect = root.physicalRect;
    root.scrollOffset = Vector2f(-kRootOrigin, -kRootOrigin);
    m_Stack.push_back(root);
    Apply(event, m_Stack.back());
}

void GUIClipState::End(GUIInputEvent& event)
{
    // An unbalanced stack is not reported for ignored or used events. With clips left over, one
    // entry is popped here and the next Begin clears the rest.
    if (m_Stack.size() != 1 && event.type != kClipIgnoreType && event.type != kClipUsedType)
    {
        if (m_Stack.size() < 2)
        {
            VORTA_ERROR("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
            return;
        }
        VORTA_ERROR("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    }
    if (!m_Stack.empty())
        m_Stack.pop_back();
    RestoreEventMouse(event);
}

void GUIClipState::RestoreEventMouse(GUIInputEvent& event) const
{
    event.mousePosition = ToEventVector(m_AbsoluteMouse);
    event.delta = ToEventVector(Vector2f(m_AbsoluteMouse.x - m_AbsoluteLastMouse.x, m_AbsoluteMouse.y - m_AbsoluteLastMouse.y));
}

// Places the rectangle in the parent's space, cuts it to the parent and moves what was cut off at
// the left or top into the scroll offset, so the content stays where it was. With a parent at y
// 50, height 100 and scroll -30, a rectangle at y 10 of height 40 starts at 30. It is cut to 50,
// its scroll becomes -20 and its visible height is 70 - 50 = 20.
void GUIClipState::Push(GUIInputEvent& event, const Rectf& rect, Vector2f scroll, Vector2f renderOffset, bool resetOffset)
{
    if (m_Stack.empty())
    {
        VORTA_ERROR("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClipEntry parent = m_Stack.back();
    const Rectf& pp = parent.physicalRect;
    float x = rect.x + pp.x + parent.scrollOffset.x;
    float y = rect.y + pp.y + parent.scrollOffset.y;
    if (x < pp.x)
    {
        scroll.x += x - pp.x;
        x = pp.x;
    }
    if (y < pp.y)
    {
        scroll.y += y - pp.y;
        y = pp.y;
    }
    // The far edges come from the uncut position, so cutting the near edge shrinks the clip
    // instead of shifting it.
    const float right = std::min(parent.scrollOffset.x + pp.x + rect.x + rect.width, pp.x + pp.width);
    const float bottom = std::min(parent.scrollOffset.y + pp.y + rect.y + rect.height, pp.y + pp.height);
    GUIClipEntry entry;
    // A rectangle wholly outside its parent gets size 0, never a negative one; Apply's test then
    // finds no mouse inside it.
    entry.physicalRect = Rectf{x, y, std::max(x, right) - x, std::max(y, bottom) - y};
    entry.rect = rect;
    entry.scrollOffset = scroll;
    entry.globalScrollOffset = Vector2f(parent.globalScrollOffset.x + scroll.x, parent.globalScrollOffset.y + scroll.y);
    // A reset offset includes the clip's own position, which LoadDrawingTransform subtracts again:
    // the clip is drawn relative to the target's origin, not at its place on screen. Otherwise the
    // parent's offset carries on.
    if (resetOffset)
        entry.renderOffset = Vector2f(scroll.x + x + renderOffset.x, scroll.y + y + renderOffset.y);
    else
        entry.renderOffset = Vector2f(parent.renderOffset.x + renderOffset.x, parent.renderOffset.y + renderOffset.y);
    m_Stack.push_back(entry);
    Apply(event, m_Stack.back());
}

void GUIClipState::Pop(GUIInputEvent& event)
{
    // The root entry cannot be popped here; End removes it.
    if (m_Stack.size() < 2)
    {
        VORTA_ERROR("Invalid GUIClip stack popping");
        return;
    }
    m_Stack.pop_back();
    // The parent's mouse, hit flag and visible rectangle must return at once, since the code that
    // follows works in its coordinates.
    Apply(event, m_Stack.back());
}

void GUIClipState::Reapply(GUIInputEvent& event)
{
    if (!m_Stack.empty())
        Apply(event, m_Stack.back());
}

void GUIClipState::SetMatrix(GUIInputEvent& event, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    // Inverting into a local keeps the matrix and its inverse a matching pair: a singular matrix
    // leaves both as they were.
    if (!InvertMatrixByElimination(matrix, inverse))
    {
        VORTA_WARNING("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
                      "scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    Reapply(event);
}

Vector2f GUIClipState::Clip(Vector2f absolute) const
{
    if (m_Stack.empty())
        return Vector2f();
    const GUIClipEntry& top = m_Stack.back();
    // The GUI matrix is undone first, because the clip's position and scroll are in the space
    // before it. With a scale of 2 and a clip at x 50 without scroll, absolute x 120 becomes 60
    // and then 10.
    const Vector2f p = Project(m_InverseMatrix, absolute.x, absolute.y);
    return Vector2f(p.x - top.physicalRect.x - top.scrollOffset.x, p.y - top.physicalRect.y - top.scrollOffset.y);
}

Vector2f GUIClipState::Unclip(Vector2f local) const
{
    if (m_Stack.empty())
        return Vector2f();
    const GUIClipEntry& top = m_Stack.back();
    const Vector2f p = Project(m_Matrix, local.x, local.y);
    return Vector2f(p.x + top.scrollOffset.x + top.physicalRect.x, p.y + top.scrollOffset.y + top.physicalRect.y);
}

Rectf GUIClipState::ClipRect(const Rectf& absolute) const
{
    if (m_Stack.empty())
        return Rectf();
    const GUIClipEntry& top = m_Stack.back();
    // Only offsets are removed; the GUI matrix plays no part and the size is kept.
    return Rectf{absolute.x - top.globalScrollOffset.x - top.physicalRect.x,
                 absolute.y - top.globalScrollOffset.y - top.physicalRect.y, absolute.width, absolute.height};
}

Rectf GUIClipState::UnclipRect(const Rectf& local) const
{
    if (m_Stack.empty())
        return Rectf();
    const GUIClipEntry& top = m_Stack.back();
    return Rectf{local.x + top.scrollOffset.x + top.physicalRect.x, local.y + top.scrollOffset.y + top.physicalRect.y,
                 local.width, local.height};
}

// Expects the entry to be the top of the stack, because Clip reads the top itself.
void GUIClipState::Apply(GUIInputEvent& event, const GUIClipEntry& entry)
{
    if (!m_Stack.empty())
    {
        const Vector2f mouse = Clip(m_AbsoluteMouse);
        event.mousePosition = ToEventVector(mouse);
        const Vector2f inverse = Project(m_InverseMatrix, m_AbsoluteMouse.x, m_AbsoluteMouse.y);
        const Rectf& r = entry.physicalRect;
        // The test uses the mouse before the clip offsets are taken off, as physicalRect is in
        // that space. The right and bottom edges are outside, so of two touching clips just one
        // holds the mouse.
        m_Enabled = inverse.x >= r.x && inverse.y >= r.y && inverse.x < r.x + r.width && inverse.y < r.y + r.height;
        // A wheel event keeps the delta it has. For other types the delta is the difference of two
        // clipped points, so a matrix that scales by 2 turns a move of 10 into 5.
        if (event.type != kClipScrollWheelType)
        {
            const Vector2f last = Clip(m_AbsoluteLastMouse);
            event.delta = ToEventVector(Vector2f(mouse.x - last.x, mouse.y - last.y));
        }
    }
    // In local coordinates the visible area starts at minus the scroll: a scroll of -20 shows
    // content from 20 on. It must be set before LoadDrawingTransform, which passes it on to the
    // shaders.
    m_VisibleRect = Rectf{-entry.scrollOffset.x, -entry.scrollOffset.y, entry.physicalRect.width, entry.physicalRect.height};
    if (event.type == kClipRepaintType)
        LoadDrawingTransform(entry);
}

// Builds a projection that puts the clip's local corner at its rounded pixel position while the
// viewport stays the whole target. For a 200-wide clip at x 100 on an 800-wide target, with no
// offsets and an identity matrix, the scale is 0.25 and the shift 25. Local x 10 becomes 27.5, and
// the 200-unit projection spread over 800 pixels puts it at pixel 110.
void GUIClipState::LoadDrawingTransform(const GUIClipEntry& entry)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // A group that rounds to no pixels has no projection to load (it would be degenerate); the
    // empty clip rectangle alone keeps what is drawn inside it from showing.
    const float pixelWidth = std::floor(entry.physicalRect.width + 0.5F);
    const float pixelHeight = std::floor(entry.physicalRect.height + 0.5F);
    // Written as a negated test so that a NaN size is caught as well.
    if (!(pixelWidth > 0.0F && pixelHeight > 0.0F))
    {
        SetGUIClipRect(m_VisibleRect);
        return;
    }
    const float rx = std::floor(entry.physicalRect.x - entry.renderOffset.x + 0.5F);
    const float ry = std::floor(entry.physicalRect.y - entry.renderOffset.y + 0.5F);
    const float rw = std::round(std::max(0.0F, entry.physicalRect.width));
    const float rh = std::round(std::max(0.0F, entry.physicalRect.height));
    float width = 0.0F;
    float height = 0.0F;
    // An active render texture takes precedence over the screen as the size of the target.
    if (RenderTexture* active = RenderTexture::GetActive())
    {
        width = static_cast<float>(active->GetWidth());
        height = static_cast<float>(active->GetHeight());
    }
    else if (ScreenManager* screen = GetScreenManagerPtr())
    {
        width = static_cast<float>(screen->GetWidth());
        height = static_cast<float>(screen->GetHeight());
    }
    // Without a target size the divisions below have no meaning, so nothing is loaded.
    if (width <= 0.0F || height <= 0.0F)
        return;
    const Vector3f scale(rw / width, rh / height, 1.0F);
    const Vector2f p = Project(m_Matrix, rx, ry);
    Matrix4x4f translate;
    translate.SetTranslate(Vector3f(p.x * scale.x, p.y * scale.y, 0.0F));
    Matrix4x4f scaling;
    scaling.SetScale(scale);
    const Matrix4x4f transform = translate * scaling;
    device->SetViewport(0, 0, static_cast<int>(width), static_cast<int>(height));
    // The local point at minus the scroll is the clip's top left corner. Making it the
    // projection's left and top edge lets the shift alone decide where the corner lands.
    const Vector2f q = Project(m_Matrix, -entry.scrollOffset.x, -entry.scrollOffset.y);
    const float left = q.x * scale.x;
    const float top = q.y * scale.y;
    const float right = left + pixelWidth;
    const float bottom = top + pixelHeight;
    Matrix4x4f ortho;
    // The larger y is passed as the bottom, so y grows downwards.
    ortho.SetOrtho(left, right, bottom, top, -1.0F, 100.0F);
    // Applied from right to left: the GUI matrix, then scale and shift, then the projection.
    Matrix4x4f projection = ortho * transform * m_Matrix;
    ApplyHalfTexelOffset(*device, false, projection);
    device->SetProjectionMatrix(projection.GetPtr());
    device->SetViewMatrix(Matrix4x4f().GetPtr());
    SetGUIClipRect(m_VisibleRect);
}

const Rectf& GetGUIClipRect()
{
    return s_GUIClipRect;
}

void SetGUIClipRect(const Rectf& rect)
{
    // Recorded even without a device, so GetGUIClipRect still returns the latest rectangle.
    s_GUIClipRect = rect;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // A rectangle of no size would need an infinite scale, whose products with 0 and with
    // infinity are NaN; scale 0 and translation 0 instead land every point on texel 0, which is
    // transparent.
    float xScale = 0.0F;
    float yScale = 0.0F;
    float xTranslate = 0.0F;
    float yTranslate = 0.0F;
    if (rect.width > 0.0F && rect.height > 0.0F)
    {
        // The rectangle maps onto 1/16 to 15/16 of the texture, leaving one texel of ring on each
        // side. For x 20 and width 140 the scale is 0.00625 and the translation -0.0625, so 20
        // maps to 0.0625 and 160 to 0.9375.
        xScale = 0.875F / rect.width;
        yScale = 0.875F / rect.height;
        xTranslate = 0.0625F - xScale * rect.x;
        yTranslate = 0.0625F - yScale * rect.y;
    }
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix.Get(0, 0) = xScale;
    matrix.Get(1, 1) = yScale;
    // With this zero and the translation of 1 below, the third output is 1 whatever z comes in.
    matrix.Get(2, 2) = 0.0F;
    matrix.Get(0, 3) = xTranslate;
    matrix.Get(1, 3) = yTranslate;
    matrix.Get(2, 3) = 1.0F;
    matrix.Get(3, 3) = 1.0F;
    device->GetBuiltinParamValues().matrices[kGUIClipTextureMatrix] = matrix;
    // The fixed-function stages read their texture matrix from the shader properties.
    static const FastPropertyName s_MatrixName("_GUIClipTextureMatrix");
    Glyphon::GetGlobalPropertySheet().SetFloatArray(s_MatrixName, 16, matrix.GetPtr());
}
