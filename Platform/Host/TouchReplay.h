#pragma once

#include "Platform/Host/TouchTable.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Touches played back from a file, for runs without a display. One event a line:
//   FRAME ID PHASE X Y [TAPS]
// FRAME: the displayed frame (0 is the first) the event arrives before; frames never go back.
// ID: the finger, 0 or more. PHASE: began, moved, stationary, ended or canceled. X, Y: view
// points, origin at the top left. TAPS: the touch's tap count from this event on, 1 or more;
// without it a touch's count is the one its began line gave, or, when that gave none, counted
// as the window counts fingers' taps (within the double-click time and distance of the previous
// touch's beginning). Blank lines and lines starting with '#' are skipped. A finger must begin
// before anything else happens to it and cannot begin again while it is down.
// Keys come in the same file, ordered by frame with the touches:
//   FRAME key CODE down|up
// CODE: the engine's key code (27 is Escape). A key goes down before it comes up and cannot go
// down again while it is down.
class TouchReplay
{
public:
    struct Event
    {
        int frame = 0;
        int finger = 0;
        int32_t phase = kTouchBegan;
        float x = 0.0F;
        float y = 0.0F;
        int tapCount = 0; // 0: none given
    };

    struct KeyEvent
    {
        int frame = 0;
        int key = 0;
        bool down = true;
    };

    // False, with error set to "FILE:LINE: what was wrong" (or "FILE: why it cannot be read"),
    // when the file cannot be read or a line is bad; the replay is then left empty.
    bool LoadFile(const std::string& path, std::string& error);
    // The same for text already in memory; name stands for the file in messages.
    bool Parse(std::string_view text, const std::string& name, std::string& error);

    const std::vector<Event>& GetEvents() const { return m_Events; }
    const std::vector<KeyEvent>& GetKeyEvents() const { return m_KeyEvents; }

    // The events of the frame as the platform would report them, and the identities of every
    // finger down after them. Frames are asked for in order; each is delivered once.
    void EventsForFrame(int frame, std::vector<PlatformTouch>& changed, std::vector<uintptr_t>& all);
    // The key changes of the frame, in the file's order; each frame is delivered once.
    void KeysForFrame(int frame, std::vector<KeyEvent>& keys);

private:
    struct Finger
    {
        float x = 0.0F;
        float y = 0.0F;
        int32_t tapCount = 1;
    };

    std::vector<Event> m_Events;
    size_t m_Next = 0;
    std::vector<KeyEvent> m_KeyEvents;
    size_t m_NextKey = 0;
    std::map<int, Finger> m_Down;
    TapCounter m_Taps;
};
