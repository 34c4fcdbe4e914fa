/*
 * Collects accelerometer samples under one lock and hands them out by index or as the latest
 * vector. Old samples are dropped lazily, by the first push that sees a new frame number, so a
 * frame without any push still reads the earlier ones.
 */
#include "Platform/Host/AccelerationQueue.h"

void AccelerationQueue::Push(float x, float y, float z, double timestamp)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    const uint32_t frame = m_Frame.load(std::memory_order_acquire);
    if (frame != m_LastPushFrame)
    {
        m_Events.clear();
        m_Current[0] = m_Current[1] = m_Current[2] = 0.0F;
    }
    AccelerationEvent event;
    event.x = x;
    event.y = y;
    event.z = z;
    // The previous timestamp outlives both a frame change and Clear, so the next sample still
    // measures the gap to the last one pushed: 10.00 then 10.02 gives about 0.02. A stored value
    // of zero or less counts as no previous sample.
    event.deltaTime = m_PreviousTimestamp > 0.0 ? static_cast<float>(timestamp - m_PreviousTimestamp) : 0.0F;
    m_Events.push_back(event);
    m_Current[0] = x;
    m_Current[1] = y;
    m_Current[2] = z;
    m_PreviousTimestamp = timestamp;
    m_LastPushFrame = frame;
}

void AccelerationQueue::Clear()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_Events.clear();
    m_Current[0] = m_Current[1] = m_Current[2] = 0.0F;
}

int AccelerationQueue::GetCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return static_cast<int>(m_Events.size());
}

bool AccelerationQueue::GetEvent(int index, AccelerationEvent& out) const
{
    out = AccelerationEvent();
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (index < 0 || static_cast<size_t>(index) >= m_Events.size())
        return false;
    out = m_Events[static_cast<size_t>(index)];
    return true;
}

void AccelerationQueue::GetAcceleration(float& x, float& y, float& z) const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    x = m_Current[0];
    y = m_Current[1];
    z = m_Current[2];
}

AccelerationQueue& GetAccelerationQueue()
{
    static AccelerationQueue queue;
    return queue;
}
