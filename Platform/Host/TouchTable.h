#pragma once

#include <cstddef>
#include <cstdint>
#include <set>

// Touch phases as the platform numbers them; scripts see them unchanged.
enum TouchPhase : int32_t
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCanceled = 4,
};

// What a script's Touch value holds: the first ten fields of a slot, 40 bytes in this order.
struct TouchRecord
{
    int32_t fingerId = 0;
    float positionX = 0.0F;
    float positionY = 0.0F;
    float rawPositionX = 0.0F;
    float rawPositionY = 0.0F;
    float deltaX = 0.0F;
    float deltaY = 0.0F;
    float deltaTime = 0.0F;
    int32_t tapCount = 0;
    int32_t phase = kTouchCanceled;
};
static_assert(sizeof(TouchRecord) == 40, "scripts copy Touch values byte for byte");

// One platform touch event as a view reports it. Locations are view points, origin at the
// top left. The identity names the platform's touch object for as long as the finger is down
// (and until it is reused); 0 is no touch.
struct PlatformTouch
{
    uintptr_t identity = 0;
    int32_t phase = kTouchBegan;
    int viewId = 0;
    float x = 0.0F;
    float y = 0.0F;
    float previousX = 0.0F;
    float previousY = 0.0F;
    int32_t tapCount = 1;
    double timestamp = 0.0;
};

// View point to screen pixel, origin at the bottom left. A view without area (a minimised
// window) maps everything to the origin rather than dividing by zero.
void ViewPointToScreenPixels(float x, float y, float viewWidth, float viewHeight, float screenWidth,
                             float screenHeight, float& outX, float& outY);

// Tap counts for touches whose platform reports none (fingers, replayed touches), counted as a
// mouse counts its clicks: a touch that begins within the double-click time of the previous
// one's beginning, and no farther than the double-click distance from it on either axis, is one
// tap more; any other touch is a first tap.
class TapCounter
{
public:
    static constexpr double kDefaultDoubleClickSeconds = 0.5;
    static constexpr float kDefaultDoubleClickDistance = 32.0F;

    // The count of a touch beginning at the time (seconds) and view point.
    int32_t CountBegin(double timestamp, float x, float y, double doubleClickSeconds = kDefaultDoubleClickSeconds,
                       float doubleClickDistance = kDefaultDoubleClickDistance);

private:
    bool m_Any = false;
    double m_LastTime = 0.0;
    float m_LastX = 0.0F;
    float m_LastY = 0.0F;
    int32_t m_Count = 0;
};

// The sixteen touch slots scripts read once per frame. Events arrive from the main view and the
// frame driver advances the table once per displayed frame; everything runs on the main thread.
class TouchTable
{
public:
    static constexpr int kSlotCount = 16;
    // The view touches normally come from; other views are measured in it only when registered
    // main-relative.
    static constexpr int kMainViewId = 0;

    // Counter 1, every slot free and cancelled.
    void Init();
    // The slot reset of Init; the counter keeps its value.
    void Reset();

    // Sizes used to turn view points into screen pixels.
    void SetMainViewSize(float width, float height);
    void SetScreenSize(float width, float height);

    // changed: the touches this event changed; all: the identities of every touch the event
    // knows of. Touches that the table holds and the event no longer knows are cancelled
    // ("Stale touch detected!").
    void ProcessTouches(const PlatformTouch* changed, size_t changedCount, const uintptr_t* all, size_t allCount);
    // Once per displayed frame before the player loop.
    void AdvanceFrame();

    // Touches visible this frame, in slot order.
    int GetTouchCount() const;
    // False, leaving out as it is, when there is no index-th visible touch.
    bool GetTouch(int index, TouchRecord& out) const;
    // Slots that hold a touch that has neither ended nor been cancelled.
    int GetActiveTouchCount() const;
    uint32_t GetFrameCounter() const { return m_Counter; }

    // Mode 0 ignores the view's touches, mode 1 measures them in the main view, any other mode
    // treats the view normally.
    void SetTouchViewMode(int viewId, int mode);
    void RemoveTouchView(int viewId);

private:
    struct Slot
    {
        TouchRecord record;
        uintptr_t identity = 0;
        uint32_t stamp = 0;
        float lastTimestamp = 0.0F;
        int32_t pendingEnd = 0;
    };

    static bool IsEnd(int32_t phase) { return phase == kTouchEnded || phase == kTouchCanceled; }
    bool IsVisible(const Slot& slot) const { return slot.identity != 0 && slot.stamp == m_Counter - 1; }
    Slot* FindSlot(uintptr_t identity);

    Slot m_Slots[kSlotCount];
    uint32_t m_Counter = 1;
    float m_MainViewWidth = 0.0F;
    float m_MainViewHeight = 0.0F;
    float m_ScreenWidth = 0.0F;
    float m_ScreenHeight = 0.0F;
    std::set<int> m_IgnoredViews;
    std::set<int> m_MainRelativeViews;
};

// The host's table.
TouchTable& GetTouchTable();
