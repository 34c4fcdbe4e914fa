#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// One accelerometer sample: units of standard gravity, and seconds since the previous sample.
struct AccelerationEvent
{
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;
    float deltaTime = 0.0F;
};
static_assert(sizeof(AccelerationEvent) == 16, "scripts copy AccelerationEvent values byte for byte");

// The accelerometer samples of the current frame. Samples arrive on the sensor thread; the
// main thread reads them and moves the frame on. Every access, reads included, takes the lock,
// so that a read never sees half a sample.
class AccelerationQueue
{
public:
    // Appends a sample (timestamp in seconds). The first sample after the frame moved on empties
    // the list first; the first sample ever has time delta 0.
    void Push(float x, float y, float z, double timestamp);
    // Empties the list and zeroes the current acceleration; the previous timestamp stays.
    void Clear();
    // The main thread moves the frame on once per displayed frame.
    void SetFrame(uint32_t frame) { m_Frame.store(frame, std::memory_order_release); }

    int GetCount() const;
    // False, leaving out zeroed, when the index is not (or no longer) in the list.
    bool GetEvent(int index, AccelerationEvent& out) const;
    // The latest sample's vector.
    void GetAcceleration(float& x, float& y, float& z) const;

private:
    mutable std::recursive_mutex m_Mutex;
    std::vector<AccelerationEvent> m_Events;
    float m_Current[3] = {0.0F, 0.0F, 0.0F};
    double m_PreviousTimestamp = 0.0;
    uint32_t m_LastPushFrame = 0;
    std::atomic<uint32_t> m_Frame{0};
};

AccelerationQueue& GetAccelerationQueue();
