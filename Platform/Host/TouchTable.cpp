/*
 * Turns platform touch events into per-frame touch records that scripts read. ProcessTouches files
 * events by touch identity in a fixed set of slots and stamps each slot it updates with the frame
 * counter. AdvanceFrame then carries on the live slots that had no event and raises the counter,
 * which makes that frame's stamps the visible ones: events taken while the counter is N are read
 * once it is N + 1. An ended touch keeps its slot until ProcessTouches runs in a later frame.
 */
#include "Platform/Host/TouchTable.h"

#include "Runtime/Core/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Scales by proportion and flips y. With a 100 by 200 view and a 200 by 400 screen, (25, 50)
// becomes x = 50 and y = 400 * (1 - 0.25) = 300.
void ViewPointToScreenPixels(float x, float y, float viewWidth, float viewHeight, float screenWidth,
                             float screenHeight, float& outX, float& outY)
{
    if (viewWidth <= 0.0F || viewHeight <= 0.0F)
    {
        outX = 0.0F;
        outY = 0.0F;
        return;
    }
    outX = x / viewWidth * screenWidth;
    outY = screenHeight * (1.0F - y / viewHeight);
}

void TouchTable::Init()
{
    // Must be above 0: reset slots carry stamp 0, and ProcessTouches takes a stamp below the
    // counter to mean no event yet this frame.
    m_Counter = 1;
    Reset();
}

void TouchTable::Reset()
{
    for (int i = 0; i < kSlotCount; ++i)
    {
        Slot& slot = m_Slots[i];
        slot.record.fingerId = i;
        slot.record.phase = kTouchCanceled;
        slot.identity = 0;
        slot.stamp = 0;
        slot.pendingEnd = 0;
    }
}

void TouchTable::SetMainViewSize(float width, float height)
{
    m_MainViewWidth = width;
    m_MainViewHeight = height;
}

void TouchTable::SetScreenSize(float width, float height)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
}

// Looks for the slot already following the identity before claiming a free one, so a touch in
// progress does not get a second slot. Null when all sixteen are taken; the caller then drops the
// event.
TouchTable::Slot* TouchTable::FindSlot(uintptr_t identity)
{
    const uint32_t frame = m_Counter;
    for (Slot& slot : m_Slots)
    {
        if (slot.identity != identity || IsEnd(slot.pendingEnd))
            continue;
        // A touch that ended this frame must stay readable, so if its identity begins again in the
        // same frame the new touch gets another slot.
        if (slot.stamp == frame && IsEnd(slot.record.phase))
            continue;
        return &slot;
    }
    for (Slot& slot : m_Slots)
    {
        if (slot.identity == 0)
        {
            slot.identity = identity;
            return &slot;
        }
    }
    return nullptr;
}

void TouchTable::ProcessTouches(const PlatformTouch* changed, size_t changedCount, const uintptr_t* all, size_t allCount)
{
    const uint32_t frame = m_Counter;
    for (Slot& slot : m_Slots)
    {
        // The stamp test keeps an ending from the current frame until AdvanceFrame has made it
        // visible.
        if (slot.stamp < frame && slot.identity != 0 && IsEnd(slot.record.phase))
            slot.identity = 0;
    }

    for (size_t i = 0; i < changedCount; ++i)
    {
        const PlatformTouch& touch = changed[i];
        if (touch.identity == 0 || m_IgnoredViews.count(touch.viewId) != 0)
            continue;
        Slot* slot = FindSlot(touch.identity);
        if (slot == nullptr)
            continue;
        TouchRecord& record = slot->record;
        if (touch.phase == kTouchBegan)
        {
            slot->lastTimestamp = static_cast<float>(touch.timestamp);
            record.tapCount = 0;
            record.deltaTime = 0.0F;
            record.deltaX = record.deltaY = 0.0F;
            record.phase = kTouchBegan;
            slot->pendingEnd = 0;
        }
        else if (slot->stamp < frame)
        {
            // First event this frame for the slot: deltas start from zero, and later events in the
            // frame add to them.
            record.tapCount = 0;
            record.deltaTime = 0.0F;
            record.deltaX = record.deltaY = 0.0F;
            record.phase = touch.phase;
            slot->pendingEnd = 0;
        }
        else if (IsEnd(touch.phase))
        {
            // An end must not hide a beginning from the same frame. Begun and ended at counter 5,
            // the touch reads as began at 6; the AdvanceFrame call that leaves 6 applies the
            // pending end, which is read at 7.
            if (record.phase == kTouchBegan)
                slot->pendingEnd = touch.phase;
            else
                record.phase = touch.phase;
        }
        else if (touch.phase == kTouchMoved && record.phase == kTouchStationary)
        {
            record.phase = kTouchMoved;
        }

        // The host has one view: every view is measured in the main view's size.
        float x = 0.0F;
        float y = 0.0F;
        float previousX = 0.0F;
        float previousY = 0.0F;
        ViewPointToScreenPixels(touch.x, touch.y, m_MainViewWidth, m_MainViewHeight, m_ScreenWidth, m_ScreenHeight, x, y);
        ViewPointToScreenPixels(touch.previousX, touch.previousY, m_MainViewWidth, m_MainViewHeight, m_ScreenWidth,
                                m_ScreenHeight, previousX, previousY);
        record.positionX = x;
        record.positionY = y;
        record.rawPositionX = touch.x;
        record.rawPositionY = touch.y;
        record.deltaX += x - previousX;
        record.deltaY += y - previousY;
        record.tapCount = touch.tapCount;
        const double sinceLast = std::max(0.0, touch.timestamp - static_cast<double>(slot->lastTimestamp));
        record.deltaTime = std::max(0.0F, record.deltaTime + static_cast<float>(sinceLast));
        slot->stamp = frame;
        slot->lastTimestamp = std::max(0.0F, static_cast<float>(touch.timestamp));
    }

    for (Slot& slot : m_Slots)
    {
        if (slot.identity == 0 || IsEnd(slot.record.phase) || IsEnd(slot.pendingEnd))
            continue;
        if (std::find(all, all + allCount, slot.identity) != all + allCount)
            continue;
        slot.record.phase = kTouchCanceled;
        VORTA_ERROR("Stale touch detected!");
    }
}

void TouchTable::AdvanceFrame()
{
    const uint32_t frame = m_Counter;
    for (Slot& slot : m_Slots)
    {
        // Slots with an event this frame keep it; ended ones are not restamped, so they drop out
        // of sight after one frame.
        if (slot.stamp >= frame || slot.identity == 0 || IsEnd(slot.record.phase))
            continue;
        if (IsEnd(slot.pendingEnd))
        {
            slot.record.phase = slot.pendingEnd;
            slot.pendingEnd = 0;
        }
        else
        {
            slot.record.phase = kTouchStationary;
        }
        slot.record.deltaX = slot.record.deltaY = 0.0F;
        slot.stamp = frame;
    }
    m_Counter = frame + 1;
}

int TouchTable::GetTouchCount() const
{
    return static_cast<int>(std::count_if(std::begin(m_Slots), std::end(m_Slots), [this](const Slot& slot) { return IsVisible(slot); }));
}

bool TouchTable::GetTouch(int index, TouchRecord& out) const
{
    if (index < 0)
        return false;
    for (const Slot& slot : m_Slots)
    {
        if (!IsVisible(slot))
            continue;
        // Counts down over visible slots only: with slots 0, 2 and 5 visible, index 1 gives slot
        // 2.
        if (index-- == 0)
        {
            out = slot.record;
            return true;
        }
    }
    return false;
}

int TouchTable::GetActiveTouchCount() const
{
    // Goes by phase, not by stamp, so a touch whose end is still pending counts as active.
    return static_cast<int>(std::count_if(std::begin(m_Slots), std::end(m_Slots),
                                          [](const Slot& slot) { return slot.identity != 0 && !IsEnd(slot.record.phase); }));
}

void TouchTable::SetTouchViewMode(int viewId, int mode)
{
    RemoveTouchView(viewId);
    if (mode == 1)
        m_MainRelativeViews.insert(viewId);
    else if (mode == 0)
        m_IgnoredViews.insert(viewId);
}

void TouchTable::RemoveTouchView(int viewId)
{
    m_IgnoredViews.erase(viewId);
    m_MainRelativeViews.erase(viewId);
}

int32_t TapCounter::CountBegin(double timestamp, float x, float y, double doubleClickSeconds, float doubleClickDistance)
{
    // Measures from the previous beginning, not the first of the run: begins at 1.0, 1.4 and 1.8
    // seconds in one spot count 1, 2, 3, and one at 2.5 is 1 again.
    const bool again = m_Any && timestamp >= m_LastTime && timestamp - m_LastTime <= doubleClickSeconds &&
                       std::fabs(x - m_LastX) <= doubleClickDistance && std::fabs(y - m_LastY) <= doubleClickDistance;
    m_Count = again && m_Count < INT32_MAX ? m_Count + 1 : 1;
    m_Any = true;
    m_LastTime = timestamp;
    m_LastX = x;
    m_LastY = y;
    return m_Count;
}

TouchTable& GetTouchTable()
{
    static TouchTable table;
    return table;
}
