/*
 * Keeps a stack of rectangular views, offers them touches and paints their backgrounds with
 * scissored clears. The window holds plain pointers and owns no view; m_InWindow on the view
 * mirrors its presence in m_Views, so both change together in AddSubview and Remove. A touch goes
 * from the window to the view under it, and later phases follow m_TouchOwner rather than the
 * position. HostButton adds its own tracking on top, to tell a press released inside from one
 * released elsewhere.
 */
#include "Platform/Host/HostViews.h"

#include "Platform/Host/TouchTable.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

// Leaving the window here keeps it from holding a pointer to a destroyed view, in the stack or as
// touch owner.
HostView::~HostView()
{
    RemoveFromSuperview();
}

void HostView::SetBackgroundColor(float r, float g, float b, float a)
{
    m_Background[0] = r;
    m_Background[1] = g;
    m_Background[2] = b;
    m_Background[3] = a;
}

void HostView::RemoveFromSuperview()
{
    if (m_InWindow)
        HostKeyWindow::Instance().Remove(*this);
}

void HostButton::SetTitle(const std::string& title, int state)
{
    for (auto& entry : m_Titles)
    {
        if (entry.first == state)
        {
            entry.second = title;
            return;
        }
    }
    // Each state has at most one entry, which lets GetTitle stop at the first match.
    m_Titles.emplace_back(state, title);
}

std::string HostButton::GetTitle(int state) const
{
    for (const auto& entry : m_Titles)
    {
        if (entry.first == state)
            return entry.second;
    }
    // A state without a title gives an empty string; it does not fall back to state 0.
    return std::string();
}

bool HostButton::AddTarget(std::function<void(HostButton&)> action, int controlEvents)
{
    // An empty function is refused here because calling it on release would throw.
    if (controlEvents != kTouchUpInside || !action)
        return false;
    m_Actions.push_back(std::move(action));
    return true;
}

bool HostButton::HandleTouch(int32_t phase, float x, float y)
{
    const bool inside = GetFrame().Contains(x, y);
    if (phase == kTouchBegan)
    {
        // Set on each began phase, so a press that starts outside also clears an earlier one.
        m_Tracking = inside;
        return inside;
    }
    if (!m_Tracking)
        return false;
    if (phase == kTouchEnded || phase == kTouchCanceled)
    {
        // Cleared before the actions run, as one of them may destroy the button. Moves do not
        // clear it: a finger may slide off and come back before it lifts.
        m_Tracking = false;
        if (phase == kTouchEnded && inside)
        {
            // An action may remove the button, or destroy what owns it: run copies.
            const std::vector<std::function<void(HostButton&)>> actions = m_Actions;
            for (const auto& action : actions)
                action(*this);
        }
    }
    return true;
}

HostKeyWindow& HostKeyWindow::Instance()
{
    static HostKeyWindow window;
    return window;
}

void HostKeyWindow::AddSubview(HostView& view)
{
    // Erasing first keeps each view in the list once and moves a known one to the end, which is
    // the top.
    m_Views.erase(std::remove(m_Views.begin(), m_Views.end(), &view), m_Views.end());
    m_Views.push_back(&view);
    view.m_InWindow = true;
}

void HostKeyWindow::Remove(HostView& view)
{
    m_Views.erase(std::remove(m_Views.begin(), m_Views.end(), &view), m_Views.end());
    view.m_InWindow = false;
    if (m_TouchOwner == &view)
        m_TouchOwner = nullptr;
}

bool HostKeyWindow::HandleTouch(int32_t phase, float x, float y)
{
    if (phase != kTouchBegan && m_TouchOwner != nullptr)
    {
        HostView* owner = m_TouchOwner;
        // The owner is let go before its handler runs, since the handler may remove or destroy the
        // view; only the local pointer is used for the call.
        if ((phase == kTouchEnded || phase == kTouchCanceled))
            m_TouchOwner = nullptr;
        owner->HandleTouch(phase, x, y);
        return true;
    }
    // A touch that began on no view is left to the game, even when it slides onto one.
    if (phase != kTouchBegan)
        return false;
    // Copies: a view's handling may change the window.
    const std::vector<HostView*> views = m_Views;
    // Backwards, because the last view added is on top.
    for (auto view = views.rbegin(); view != views.rend(); ++view)
    {
        if (!(*view)->GetFrame().Contains(x, y))
            continue;
        // A view under the touch takes it, whether or not it acts on it: the game below does
        // not see touches on a shown view.
        (*view)->HandleTouch(phase, x, y);
        m_TouchOwner = *view;
        return true;
    }
    return false;
}

void HostKeyWindow::Draw(unsigned int framebuffer, int width, int height) const
{
    if (m_Views.empty() || width <= 0 || height <= 0)
        return;
    // glClear obeys the scissor box and the colour mask, so both are set for the fills, and the
    // caller's values are saved here to be put back at the end.
    GLboolean scissorWasOn = glIsEnabled(GL_SCISSOR_TEST);
    GLint scissor[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    GLfloat clear[4] = {0.0F, 0.0F, 0.0F, 0.0F};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glEnable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    for (const HostView* view : m_Views)
    {
        const float* color = view->GetBackgroundColor();
        // A clear replaces pixels without blending, so a clear background must be skipped or it
        // would wipe the frame beneath.
        if (color[3] <= 0.0F)
            continue;
        // Points from the top left to pixels from the bottom left, clipped to the framebuffer.
        const ViewRect& frame = view->GetFrame();
        // Edges are rounded, not the width: x 10.4 and width 20.3 give 10 to 31, and a neighbour
        // starting at 30.7 also starts at 31, without a gap.
        const int left = std::clamp(static_cast<int>(std::lround(frame.x)), 0, width);
        const int right = std::clamp(static_cast<int>(std::lround(frame.x + frame.width)), 0, width);
        const int top = std::clamp(static_cast<int>(std::lround(frame.y)), 0, height);
        const int bottom = std::clamp(static_cast<int>(std::lround(frame.y + frame.height)), 0, height);
        if (right <= left || bottom <= top)
            continue;
        // In a framebuffer 600 high, a view from 50 to 150 below the top gets the scissor origin
        // 450 and height 100.
        glScissor(left, height - bottom, right - left, bottom - top);
        glClearColor(color[0], color[1], color[2], color[3]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    if (scissorWasOn == GL_FALSE)
        glDisable(GL_SCISSOR_TEST);
}
