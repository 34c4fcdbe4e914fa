/*
 * Parses a text script of touches and key presses into two lists, then hands them out frame by
 * frame. Parse checks the whole script first, including that fingers and keys go down before they
 * come up. Each list has its own cursor that only moves forward during playback, so frames must be
 * asked for in rising order. Touch playback also keeps a record of the fingers now down, from
 * which it fills previous positions, tap counts and the list of all touches.
 */
#include "Platform/Host/TouchReplay.h"

#include "Runtime/Core/ReadFileInBlocks.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

namespace
{
// Replayed frames are this far apart in the touches' timestamps, in seconds.
constexpr double kReplayFrameSeconds = 1.0 / 60.0;

bool ParsePhase(const std::string& word, int32_t& phase)
{
    // The index is the phase number, 0 for began to 4 for canceled, so the order must agree with
    // the kTouch constants that Parse compares against.
    static const char* const kNames[] = {"began", "moved", "stationary", "ended", "canceled"};
    for (int32_t i = 0; i < 5; ++i)
    {
        if (word == kNames[i])
        {
            phase = i;
            return true;
        }
    }
    return false;
}

bool ParseInt(const std::string& word, long limit, int& out)
{
    // strtol accepts signs, so they are refused here, which also rules out negative values.
    if (word.empty() || word[0] == '-' || word[0] == '+')
        return false;
    char* end = nullptr;
    errno = 0;
    const long value = strtol(word.c_str(), &end, 10);
    // "12x" leaves end at the x, and a number too big for a long sets errno. The limit must itself
    // fit an int for the cast below.
    if (errno != 0 || *end != '\0' || value > limit)
        return false;
    out = static_cast<int>(value);
    return true;
}

bool ParseFloat(const std::string& word, float& out)
{
    if (word.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const float value = strtof(word.c_str(), &end);
    // strtof also reads "nan" and "inf", which the finite test refuses.
    if (errno != 0 || *end != '\0' || !std::isfinite(value))
        return false;
    out = value;
    return true;
}
} // namespace

bool TouchReplay::LoadFile(const std::string& path, std::string& error)
{
    m_Events.clear();
    m_KeyEvents.clear();
    std::string text;
    if (!ReadFileInBlocks(path, text, error))
        return false;
    return Parse(text, path, error);
}

bool TouchReplay::Parse(std::string_view text, const std::string& name, std::string& error)
{
    // Playback state is reset with the lists, so a newly parsed script starts with no finger down
    // and a fresh tap counter.
    m_Events.clear();
    m_Next = 0;
    m_KeyEvents.clear();
    m_NextKey = 0;
    m_Down.clear();
    m_Taps = TapCounter();
    std::vector<Event> events;
    std::vector<KeyEvent> keyEvents;
    // Fingers and keys down as of the current line, used only for checking; m_Down is the
    // playback's own record.
    std::set<int> down;
    std::set<int> keysDown;
    int lineNumber = 0;
    int lastFrame = 0;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        auto fail = [&](const std::string& what) {
            error = name + ":" + std::to_string(lineNumber) + ": " + what;
            return false;
        };
        // The number parsers read C strings and would take a word as ending at a NUL.
        if (line.find('\0') != std::string::npos)
            return fail("holds a NUL byte");
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;)
            fields.push_back(word);
        if (fields.empty() || fields[0][0] == '#')
            continue;
        int frame = 0;
        if (!ParseInt(fields[0], 100000000, frame))
            return fail("frame \"" + fields[0] + "\" is not a whole number from 0");
        if (frame < lastFrame)
            return fail("frame " + fields[0] + " comes after frame " + std::to_string(lastFrame));
        // Touch and key lines share this, so frames must not go back from one kind to the other
        // either.
        lastFrame = frame;
        // This cannot be a touch line, since its second field must be a number.
        if (fields.size() >= 2 && fields[1] == "key")
        {
            if (fields.size() != 4)
                return fail("expected FRAME key CODE down|up, found " + std::to_string(fields.size()) + " fields");
            KeyEvent key;
            key.frame = frame;
            if (!ParseInt(fields[2], 1000000, key.key))
                return fail("key code \"" + fields[2] + "\" is not a whole number from 0");
            if (fields[3] != "down" && fields[3] != "up")
                return fail("key action \"" + fields[3] + "\" is not down or up");
            key.down = fields[3] == "down";
            const bool isDown = keysDown.count(key.key) != 0;
            // Presses and releases of a key must alternate; a key still down at the end of the
            // script is accepted.
            if (key.down && isDown)
                return fail("key " + fields[2] + " goes down while it is down");
            if (!key.down && !isDown)
                return fail("key " + fields[2] + " comes up but is not down");
            if (key.down)
                keysDown.insert(key.key);
            else
                keysDown.erase(key.key);
            keyEvents.push_back(key);
            continue;
        }
        if (fields.size() != 5 && fields.size() != 6)
            return fail("expected FRAME ID PHASE X Y [TAPS], found " + std::to_string(fields.size()) + " fields");
        Event event;
        event.frame = frame;
        if (!ParseInt(fields[1], 1000000, event.finger))
            return fail("finger \"" + fields[1] + "\" is not a whole number from 0");
        if (!ParsePhase(fields[2], event.phase))
            return fail("phase \"" + fields[2] + "\" is not one of began, moved, stationary, ended, canceled");
        if (!ParseFloat(fields[3], event.x) || !ParseFloat(fields[4], event.y))
            return fail("position \"" + fields[3] + " " + fields[4] + "\" is not two finite numbers");
        // A given count must be above 0, because EventsForFrame lets only such a count override
        // its own.
        if (fields.size() == 6 && (!ParseInt(fields[5], 1000000, event.tapCount) || event.tapCount < 1))
            return fail("tap count \"" + fields[5] + "\" is not a whole number from 1");
        const bool isDown = down.count(event.finger) != 0;
        if (event.phase == kTouchBegan && isDown)
            return fail("finger " + fields[1] + " begins while it is down");
        if (event.phase != kTouchBegan && !isDown)
            return fail("finger " + fields[1] + " is " + fields[2] + " but is not down");
        // A finger number is free again after ended or canceled, so one number can serve several
        // touches in turn.
        if (event.phase == kTouchBegan)
            down.insert(event.finger);
        else if (event.phase == kTouchEnded || event.phase == kTouchCanceled)
            down.erase(event.finger);
        events.push_back(event);
    }
    // Reached only when no line failed; until then both members stay empty.
    m_Events = std::move(events);
    m_KeyEvents = std::move(keyEvents);
    return true;
}

void TouchReplay::KeysForFrame(int frame, std::vector<KeyEvent>& keys)
{
    keys.clear();
    // Keys of frames that were passed over are dropped, not handed out late: with keys at 3 and 5,
    // a first call for 5 gives only the one at 5.
    while (m_NextKey < m_KeyEvents.size() && m_KeyEvents[m_NextKey].frame < frame)
        ++m_NextKey;
    for (; m_NextKey < m_KeyEvents.size() && m_KeyEvents[m_NextKey].frame == frame; ++m_NextKey)
        keys.push_back(m_KeyEvents[m_NextKey]);
}

void TouchReplay::EventsForFrame(int frame, std::vector<PlatformTouch>& changed, std::vector<uintptr_t>& all)
{
    changed.clear();
    all.clear();
    while (m_Next < m_Events.size() && m_Events[m_Next].frame < frame)
        ++m_Next;
    for (; m_Next < m_Events.size() && m_Events[m_Next].frame == frame; ++m_Next)
    {
        const Event& event = m_Events[m_Next];
        PlatformTouch touch;
        // Identity 0 means no touch.
        touch.identity = static_cast<uintptr_t>(event.finger) + 1;
        touch.phase = event.phase;
        touch.viewId = TouchTable::kMainViewId;
        touch.x = event.x;
        touch.y = event.y;
        auto found = m_Down.find(event.finger);
        // The position comes from the finger's last event, even one in this same frame: begun at
        // 10, 20 and moved to 15, 20, the move has 10, 20 as its previous position. A finger
        // without a record, as when it begins, gets its own position.
        touch.previousX = found != m_Down.end() ? found->second.x : event.x;
        touch.previousY = found != m_Down.end() ? found->second.y : event.y;
        // Taken from the frame number, not a clock, so a replay gives the same times on each run:
        // frame 30 is at 0.5 s.
        touch.timestamp = frame * kReplayFrameSeconds;
        if (event.phase == kTouchBegan)
        {
            // Called even when the script gives a count, so that m_Taps hears of every begin
            // played.
            const int32_t counted = m_Taps.CountBegin(touch.timestamp, event.x, event.y);
            touch.tapCount = event.tapCount > 0 ? event.tapCount : counted;
        }
        else
            touch.tapCount = event.tapCount > 0 ? event.tapCount : (found != m_Down.end() ? found->second.tapCount : 1);
        changed.push_back(touch);
        // The record changes only after its last use above, as the erase makes found invalid. The
        // tap count is stored with the position, so later events of the touch repeat it unless the
        // script gives another.
        if (event.phase == kTouchEnded || event.phase == kTouchCanceled)
            m_Down.erase(event.finger);
        else
            m_Down[event.finger] = Finger{event.x, event.y, touch.tapCount};
    }
    // A finger whose last event in this frame is ended or canceled is in changed but not here; one
    // held down without an event is here only.
    for (const auto& [finger, position] : m_Down)
        all.push_back(static_cast<uintptr_t>(finger) + 1);
}
