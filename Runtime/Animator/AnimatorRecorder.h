#pragma once

#include "Runtime/Animator/kinetra/AvatarConstant.h"
#include "Runtime/Animator/kinetra/KinetraAllocator.h"

#include <cstdint>
#include <vector>

// Relocatable copies of an avatar memory and everything it reaches (the controller memory, every
// state-machine, state and blend-tree memory, the parameters and the blending states), laid out
// record after record in visiting order, each at 16 bytes. The references are self-relative, so a
// byte copy of the whole block is a working avatar memory wherever it lands.
namespace avatar_snapshot
{
// The snapshot's bytes; the avatar memory comes first.
std::vector<std::uint8_t> Write(const kinetra::avatar::AvatarMemory& memory);
} // namespace avatar_snapshot

// An animator's recorded frames: a list that grows without end (capacity 0) or a ring of
// `capacity` frames. Each frame's block belongs to the recorder's own allocator.
class AnimatorRecorder
{
public:
    static constexpr int kMaximumFrameCount = 10000;

    struct Frame
    {
        void* block = nullptr; // an avatar memory snapshot
        float time = 0.0f;
    };

    explicit AnimatorRecorder(MemLabelId label) : m_FrameAllocator(label) {}
    ~AnimatorRecorder();
    AnimatorRecorder(const AnimatorRecorder&) = delete;
    AnimatorRecorder& operator=(const AnimatorRecorder&) = delete;

    // Frees every frame; a count above 0 makes a ring of at most kMaximumFrameCount frames
    // (warning when more were asked for), otherwise the list grows without end.
    void Init(int frameCount);
    // False with a warning when the recorder was never initialized or no block can be had.
    bool RecordFrame(float deltaTime, const kinetra::avatar::AvatarMemory& memory);
    // The frame at or before `time` (the first when all are later, the last when none is); it
    // becomes the cursor. Null when nothing is recorded.
    const Frame* FindFrame(float time);
    // The cursor frame's time, -1 when the cursor is -1.
    float CurrentTime() const;
    float StartTime() const { return m_Cursor == -1 ? -1.0f : m_Frames[size_t(m_Start)].time; }
    float StopTime() const { return m_Cursor == -1 ? -1.0f : m_Frames[size_t(m_Stop)].time; }
    int GetCapacity() const { return m_Capacity; }
    int GetStart() const { return m_Start; }
    int GetStop() const { return m_Stop; }
    int GetCursor() const { return m_Cursor; }
    const std::vector<Frame>& GetFrames() const { return m_Frames; }

private:
    void FreeFrames();
    int Next(int index) const { return m_Capacity > 0 ? (index + 1) % m_Capacity : index + 1; }

    std::vector<Frame> m_Frames;
    int m_Capacity = -1; // -1 never initialized
    int m_Start = -1;
    int m_Stop = -1;
    int m_Cursor = -1;
    kinetra::memory::KinetraAllocator m_FrameAllocator;
};
