/*
 * Turns the frame's touches into mouse keys, position and delta in the InputManager, then into GUI
 * events for the sink. Update works in a fixed order: keys, mean position, move or drag, button
 * changes; the later steps read back what the earlier ones stored. Changes are measured against
 * the finger count, mean and reported buttons kept from the previous call.
 */
#include "Classes/MouseEmulation.h"

#include "Runtime/Loading/GUIInputEvent.h"
#include "Runtime/Loading/InputManager.h"

#include <algorithm>
#include <limits>

// Clears only the records: no release event goes out, the InputManager's keys stay as they are and
// the sink is kept.
void MouseEmulation::Reset()
{
    m_PreviousTouchCount = 0;
    m_PreviousAverage[0] = m_PreviousAverage[1] = 0.0F;
    m_ButtonDown[0] = m_ButtonDown[1] = false;
}

void MouseEmulation::Update(PlatformInput& touches, InputManager& input, float screenHeight)
{
    const int active = touches.GetActiveTouchCount();
    for (int i = 0; i < 3; ++i)
    {
        // A key is released only if touches held it on the previous call, so with no fingers down
        // its state is otherwise left alone. Going from three fingers to one sets key 0 again and
        // releases 1 and 2.
        if (active > i)
            input.SetKeyState(kMouseButtonKeyCode + i, 1);
        else if (m_PreviousTouchCount > i)
            input.SetKeyState(kMouseButtonKeyCode + i, 0);
    }
    m_PreviousTouchCount = active;

    const int visible = touches.GetTouchCount();
    if (visible > 0)
    {
        float sum[2] = {0.0F, 0.0F};
        int counted = 0;
        for (int i = 0; i < visible; ++i)
        {
            PlatformInput::Touch touch;
            if (!touches.GetTouch(i, touch))
                continue;
            sum[0] += touch.position[0];
            sum[1] += touch.position[1];
            ++counted;
        }
        // Without a readable touch the position and the previous mean stay. Touches at (100, 200)
        // and (300, 400) give (200, 300); after a mean of (190, 300) the delta is (10, 0).
        if (counted > 0)
        {
            const float average[2] = {sum[0] / static_cast<float>(counted), sum[1] / static_cast<float>(counted)};
            input.m_MousePos[0] = average[0];
            input.m_MousePos[1] = average[1];
            input.m_MouseDelta[0] = average[0] - m_PreviousAverage[0];
            input.m_MouseDelta[1] = average[1] - m_PreviousAverage[1];
            input.m_MouseDelta[2] = 0.0F;
            m_PreviousAverage[0] = average[0];
            m_PreviousAverage[1] = average[1];
        }
    }

    const float dx = input.m_MouseDelta[0];
    const float dy = input.m_MouseDelta[1];
    if (dx * dx + dy * dy > 0.000001F)
    {
        GUIInputEvent event;
        FillEvent(touches, input, screenHeight, event);
        event.type = kMouseMove;
        event.button = 0;
        // m_ButtonDown still holds what earlier calls reported, so the frame of a press sends a
        // move before its down event, and drags start on a later frame. With both buttons held,
        // button 1 wins.
        if (input.GetKey(kMouseButtonKeyCode) && m_ButtonDown[0])
            event.type = kMouseDrag;
        if (input.GetKey(kMouseButtonKeyCode + 1) && m_ButtonDown[1])
        {
            event.type = kMouseDrag;
            event.button = 1;
        }
        if (m_Sink != nullptr)
            m_Sink(event);
    }
    // Only buttons 0 and 1 reach the GUI; the third finger's key changes the InputManager alone.
    for (int button = 0; button < 2; ++button)
    {
        const bool held = input.GetKey(kMouseButtonKeyCode + button);
        if (held != m_ButtonDown[button])
        {
            SendButtonEvent(touches, input, screenHeight, button, held);
            m_ButtonDown[button] = held;
        }
    }
}

void MouseEmulation::FillEvent(PlatformInput& touches, const InputManager& input, float screenHeight, GUIInputEvent& event) const
{
    event = GUIInputEvent();
    event.mousePosition.x = input.m_MousePos[0];
    // With a height of 1000, a mouse y of 300 becomes 700.
    event.mousePosition.y = screenHeight - input.m_MousePos[1];
    event.delta.x = input.m_MouseDelta[0];
    event.delta.y = input.m_MouseDelta[1];
    event.pressure = 1.0F;
    // The largest tap count within the active count, at least 1; a release with no finger left
    // therefore reports 1.
    int clicks = 1;
    const int active = touches.GetActiveTouchCount();
    for (int i = 0; i < touches.GetTouchCount() && i < active; ++i)
    {
        PlatformInput::Touch touch;
        if (touches.GetTouch(i, touch))
            clicks = std::max(clicks, touch.tapCount);
    }
    event.clickCount = clicks;
}

void MouseEmulation::SendButtonEvent(PlatformInput& touches, const InputManager& input, float screenHeight, int button, bool down)
{
    GUIInputEvent event;
    FillEvent(touches, input, screenHeight, event);
    // Must follow FillEvent, which resets the whole event, type and button included.
    event.type = down ? kMouseDown : kMouseUp;
    event.button = button;
    if (m_Sink != nullptr)
        m_Sink(event);
    if (down)
        return;
    // A second release far outside the screen, so that no GUI control stays under the pointer.
    FillEvent(touches, input, screenHeight, event);
    event.type = kMouseUp;
    event.button = button;
    event.mousePosition.x = std::numeric_limits<float>::max();
    event.mousePosition.y = std::numeric_limits<float>::max();
    if (m_Sink != nullptr)
        m_Sink(event);
}
