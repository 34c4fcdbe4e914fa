#pragma once

#include "Runtime/Loading/PlatformInput.h"

class GUIInputEvent;
class InputManager;

// The mouse that touches make on a device without one: buttons 0 to 2 from the number of
// fingers down, the position from their mean, and the GUI's mouse events (down, up, move,
// drag). Runs once per frame right after the touches advanced. Main thread only.
class MouseEmulation
{
public:
    using GUIEventSink = void (*)(const GUIInputEvent& event);

    // GUI event types.
    static constexpr int kMouseDown = 0;
    static constexpr int kMouseUp = 1;
    static constexpr int kMouseMove = 2;
    static constexpr int kMouseDrag = 3;

    // Where GUI mouse events go; null drops them.
    void SetGUIEventSink(GUIEventSink sink) { m_Sink = sink; }
    // Back to no fingers, no buttons recorded.
    void Reset();

    // screenHeight turns the mouse position into GUI coordinates, which run downwards.
    void Update(PlatformInput& touches, InputManager& input, float screenHeight);

private:
    void FillEvent(PlatformInput& touches, const InputManager& input, float screenHeight, GUIInputEvent& event) const;
    void SendButtonEvent(PlatformInput& touches, const InputManager& input, float screenHeight, int button, bool down);

    GUIEventSink m_Sink = nullptr;
    int m_PreviousTouchCount = 0;
    float m_PreviousAverage[2] = {0.0F, 0.0F};
    bool m_ButtonDown[2] = {false, false};
};
