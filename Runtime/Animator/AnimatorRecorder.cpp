// The animator's recorder: snapshots of its avatar memory frame by frame, and playback that copies
// one back so the next update continues from exactly that state.
#include "Runtime/Animator/AnimatorRecorder.h"

#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/kinetra/BlendTree.h"
#include "Runtime/Animator/kinetra/ControllerConstant.h"
#include "Runtime/Animator/kinetra/RootMotion.h"
#include "Runtime/Animator/kinetra/StateMachine.h"
#include "Runtime/Animator/kinetra/ValueArray.h"
#include "Runtime/Core/Log.h"

#include <cstring>

using namespace kinetra;

namespace
{
// Each record starts at a multiple of this, and the blocks that receive a snapshot are requested
// with the same alignment, so records stay aligned after the copy.
constexpr std::size_t kSnapshotAlignment = 16;

// Appends records to one growing buffer and points the copies' references at the copies of
// their targets. Offsets, not addresses, name the records: the buffer moves as it grows.
class SnapshotWriter
{
public:
    std::vector<std::uint8_t> bytes;

    // Rounds the end of the buffer up to a multiple of 16, zero-fills the gap and copies the bytes
    // raw: with 20 bytes present the record goes to (20 + 15) / 16 * 16 = 32. `source` must lie
    // outside the buffer, since resize may move it. References inside the copied bytes are still
    // the source's until the caller sets them anew.
    template <class T>
    std::size_t Put(const T* source, std::uint32_t count = 1)
    {
        const std::size_t at = (bytes.size() + kSnapshotAlignment - 1) / kSnapshotAlignment * kSnapshotAlignment;
        bytes.resize(at + sizeof(T) * count, 0);
        std::memcpy(bytes.data() + at, source, sizeof(T) * count);
        return at;
    }
    // The pointer holds only until the next Put; ask again after each one.
    template <class T>
    T* At(std::size_t offset)
    {
        return reinterpret_cast<T*>(bytes.data() + offset);
    }

    // A plain array behind `field` of record `at` (a copy of `source`).
    template <class R, class T>
    void Array(std::size_t at, const R& source, OffsetPtr<T> R::*field, std::uint32_t count)
    {
        const OffsetPtr<T>& from = source.*field;
        // A zero count gives null even when the source reference is set, so that its raw copy does
        // not linger in the record.
        if (from.IsNull() || count == 0)
        {
            (At<R>(at)->*field).Set(nullptr);
            return;
        }
        // Put runs before At, because it may move the buffer and would leave an earlier pointer
        // dangling. The reference set afterwards is relative, so it survives later moves of the
        // whole buffer.
        const std::size_t to = Put(from.Get(), count);
        (At<R>(at)->*field).Set(At<T>(to));
    }
    template <class R, class T>
    void Array(std::size_t at, const R& source, OffsetArray<T> R::*field)
    {
        const OffsetArray<T>& from = source.*field;
        if (from.m_Size == 0 || from.m_Data.IsNull())
        {
            (At<R>(at)->*field).m_Data.Set(nullptr);
            return;
        }
        // The size came across with the raw copy of the record; only the data reference has to be
        // set.
        const std::size_t to = Put(from.m_Data.Get(), from.m_Size);
        (At<R>(at)->*field).m_Data.Set(At<T>(to));
    }
    // One record behind `field`, written by `write` (which returns where it put it).
    template <class R, class T, class Write>
    void Record(std::size_t at, const R& source, OffsetPtr<T> R::*field, Write write)
    {
        const OffsetPtr<T>& from = source.*field;
        if (from.IsNull())
        {
            (At<R>(at)->*field).Set(nullptr);
            return;
        }
        // `write` may add many records and move the buffer, so it has to finish before At is
        // evaluated.
        const std::size_t to = write(*from.Get());
        (At<R>(at)->*field).Set(At<T>(to));
    }
    // `count` references to records, each written by `write`, behind the reference table at `table`.
    template <class T, class Write>
    void References(std::size_t table, const OffsetPtr<T>* source, std::uint32_t count, Write write)
    {
        // The table already holds a raw copy of the references. Each is set again, null ones
        // included, and the table is looked up anew every round because `write` may have moved it.
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (source[i].IsNull())
            {
                At<OffsetPtr<T>>(table)[i].Set(nullptr);
                continue;
            }
            const std::size_t to = write(*source[i].Get());
            At<OffsetPtr<T>>(table)[i].Set(At<T>(to));
        }
    }

    // Serves both the value array and its mask, which share these member names. An array added to
    // either type needs a line here, or the copy keeps a reference that is only right at the
    // source.
    template <class Values>
    std::size_t ValueArrays(const Values& v)
    {
        const std::size_t at = Put(&v);
        Array(at, v, &Values::m_BoolValues, v.m_BoolCount);
        Array(at, v, &Values::m_IntValues, v.m_IntCount);
        Array(at, v, &Values::m_FloatValues, v.m_FloatCount);
        Array(at, v, &Values::m_PositionValues, v.m_PositionCount);
        Array(at, v, &Values::m_QuaternionValues, v.m_QuaternionCount);
        Array(at, v, &Values::m_ScaleValues, v.m_ScaleCount);
        return at;
    }
    std::size_t BlendTree(const animation::BlendTreeMemory& m)
    {
        const std::size_t at = Put(&m);
        Array(at, m, &animation::BlendTreeMemory::m_NodeDurationArray);
        return at;
    }
    // Writes the record, then the table of references, then each blend tree, whose slot in the
    // table is pointed at the new copy.
    std::size_t State(const statemachine::StateMemory& m)
    {
        const std::size_t at = Put(&m);
        const auto& trees = m.m_BlendTreeMemoryArray;
        if (trees.m_Size == 0 || trees.m_Data.IsNull())
        {
            At<statemachine::StateMemory>(at)->m_BlendTreeMemoryArray.m_Data.Set(nullptr);
            return at;
        }
        const std::size_t table = Put(trees.m_Data.Get(), trees.m_Size);
        At<statemachine::StateMemory>(at)->m_BlendTreeMemoryArray.m_Data.Set(
            At<OffsetPtr<animation::BlendTreeMemory>>(table));
        References(table, trees.m_Data.Get(), trees.m_Size,
                   [this](const animation::BlendTreeMemory& tree) { return BlendTree(tree); });
        return at;
    }
    // The same pattern as State one level up: each state memory brings its own blend trees along.
    std::size_t StateMachine(const statemachine::StateMachineMemory& m)
    {
        using statemachine::StateMachineMemory;
        const std::size_t at = Put(&m);
        Array(at, m, &StateMachineMemory::m_MotionSetAutoWeightArray);
        const auto& states = m.m_StateMemoryArray;
        if (states.m_Size == 0 || states.m_Data.IsNull())
        {
            At<StateMachineMemory>(at)->m_StateMemoryArray.m_Data.Set(nullptr);
            return at;
        }
        const std::size_t table = Put(states.m_Data.Get(), states.m_Size);
        At<StateMachineMemory>(at)->m_StateMemoryArray.m_Data.Set(At<OffsetPtr<statemachine::StateMemory>>(table));
        References(table, states.m_Data.Get(), states.m_Size,
                   [this](const statemachine::StateMemory& state) { return State(state); });
        return at;
    }
    // `at` names a record already in the buffer, because the blending states lie side by side in
    // one array and are copied together. Only their references are left to follow here.
    std::size_t Blending(std::size_t at, const controller::BlendingState& b)
    {
        using controller::BlendingState;
        Record(at, b, &BlendingState::m_DynamicValuesBlending,
               [this](const animation::ValueArray& v) { return ValueArrays(v); });
        Record(at, b, &BlendingState::m_DynamicValuesBlendingMask,
               [this](const animation::ValueArrayMask& v) { return ValueArrays(v); });
        // Motion output and human pose are copied flat; a reference added to either type would
        // need a writer of its own.
        Record(at, b, &BlendingState::m_MotionBlending, [this](const animation::MotionOutput& o) { return Put(&o); });
        Record(at, b, &BlendingState::m_HumanPoseBlending, [this](const human::HumanPose& p) { return Put(&p); });
        return at;
    }
    // State machines are reached through a table of references counted by m_StateMachineCount,
    // while the interrupted blending states are one array of records counted by m_LayerCount.
    std::size_t Controller(const controller::ControllerMemory& m)
    {
        using controller::ControllerMemory;
        const std::size_t at = Put(&m);
        if (m.m_StateMachineCount == 0 || m.m_StateMachineMemory.IsNull())
            At<ControllerMemory>(at)->m_StateMachineMemory.Set(nullptr);
        else
        {
            const std::size_t table = Put(m.m_StateMachineMemory.Get(), m.m_StateMachineCount);
            At<ControllerMemory>(at)->m_StateMachineMemory.Set(At<OffsetPtr<statemachine::StateMachineMemory>>(table));
            References(table, m.m_StateMachineMemory.Get(), m.m_StateMachineCount,
                       [this](const statemachine::StateMachineMemory& machine) { return StateMachine(machine); });
        }
        if (m.m_LayerCount == 0 || m.m_InteruptedTransitionsBlendingStateArray.IsNull())
            At<ControllerMemory>(at)->m_InteruptedTransitionsBlendingStateArray.Set(nullptr);
        else
        {
            const controller::BlendingState* states = m.m_InteruptedTransitionsBlendingStateArray.Get();
            const std::size_t table = Put(states, m.m_LayerCount);
            At<ControllerMemory>(at)->m_InteruptedTransitionsBlendingStateArray.Set(
                At<controller::BlendingState>(table));
            // Offsets count bytes, so the copy for layer l starts l whole records after the table;
            // the references to follow are read from the original array.
            for (std::uint32_t l = 0; l < m.m_LayerCount; ++l)
                Blending(table + l * sizeof(controller::BlendingState), states[l]);
        }
        Array(at, m, &ControllerMemory::m_LayerWeights, m.m_LayerCount);
        Record(at, m, &ControllerMemory::m_Values, [this](const animation::ValueArray& v) { return ValueArrays(v); });
        return at;
    }
};
} // namespace

// The root is written first and so lands at offset 0, which lets a block holding these bytes be
// cast to AvatarMemory. The bytes can be copied as a whole to another aligned block, as the
// recorder and playback do.
std::vector<std::uint8_t> avatar_snapshot::Write(const avatar::AvatarMemory& memory)
{
    SnapshotWriter writer;
    const std::size_t at = writer.Put(&memory);
    writer.Record(at, memory, &avatar::AvatarMemory::m_ControllerMemory,
                  [&writer](const controller::ControllerMemory& m) { return writer.Controller(m); });
    // A return does not move a member by itself; without the move the whole buffer would be
    // copied.
    return std::move(writer.bytes);
}

// --- The recorder ---

AnimatorRecorder::~AnimatorRecorder()
{
    FreeFrames();
}

void AnimatorRecorder::FreeFrames()
{
    // Slots of a ring that have not been filled yet hold a null block.
    for (Frame& frame : m_Frames)
        if (frame.block != nullptr)
            m_FrameAllocator.Deallocate(frame.block);
    m_Frames.clear();
}

// Starts an empty recording. A positive count makes a ring of that many slots, capped at
// kMaximumFrameCount; zero or less gives capacity 0, with which RecordFrame appends instead. An
// index of -1 means that there is no frame.
void AnimatorRecorder::Init(int frameCount)
{
    FreeFrames();
    if (frameCount > 0)
    {
        if (frameCount > kMaximumFrameCount)
            LogFormatted(kLogModeWarning, __LINE__, 0,
                         "Could not allocate requested frameCount for Animator Recording. 10000 frames where allocated.");
        m_Frames.assign(size_t(std::min(frameCount, kMaximumFrameCount)), Frame{});
        m_Capacity = int(m_Frames.size());
    }
    else
        m_Capacity = 0;
    m_Start = m_Stop = m_Cursor = -1;
}

bool AnimatorRecorder::RecordFrame(float deltaTime, const avatar::AvatarMemory& memory)
{
    if (m_Capacity == -1)
    {
        LogFormatted(kLogModeWarning, __LINE__, 0, "Could not record Animator. Frame allocation has failed.");
        return false;
    }
    // The first frame is stamped 0, whatever its step, and a later one adds its step to the frame
    // at the cursor: steps of 0.1 give 0, 0.1, 0.2. This has to be read before the cursor moves
    // on.
    const float time = m_Start == -1 ? 0.0f : m_Frames[size_t(m_Cursor)].time + deltaTime;
    const std::vector<std::uint8_t> bytes = avatar_snapshot::Write(memory);
    // Allocated before an index changes, so a failure leaves the frames recorded so far intact.
    void* block = m_FrameAllocator.Allocate(std::uint32_t(bytes.size()), kSnapshotAlignment);
    if (block == nullptr)
    {
        LogFormatted(kLogModeWarning, __LINE__, 0, "Could not record Animator. Frame allocation has failed.");
        return false;
    }
    std::memcpy(block, bytes.data(), bytes.size());
    m_Cursor = Next(m_Cursor);
    // With three slots holding times 0, 0.1 and 0.2, a fourth frame after 0.1 comes back to slot
    // 0: the block there is freed, the start moves to slot 1, and slot 0 then holds time 0.3.
    if (m_Cursor == m_Start || m_Start == -1)
    {
        if (m_Start != -1)
        {
            // The ring is full: the oldest frame goes.
            m_FrameAllocator.Deallocate(m_Frames[size_t(m_Cursor)].block);
            m_Frames[size_t(m_Cursor)].block = nullptr;
            m_Start = Next(m_Start);
        }
        else
            m_Start = 0;
    }
    m_Stop = m_Cursor;
    // A ring's slots exist since Init and are overwritten; with capacity 0 the list grows by one
    // frame.
    if (m_Capacity == 0)
        m_Frames.push_back({block, time});
    else
        m_Frames[size_t(m_Cursor)] = {block, time};
    return true;
}

// Picks the last frame not later than `time`, searching from the oldest: with frames at 0, 0.1 and
// 0.2, a time of 0.15 gives the one at 0.1. A time before the first frame gives the first, one
// past the end gives the last, and null means nothing is recorded. The search also moves the
// cursor, which CurrentTime reads.
const AnimatorRecorder::Frame* AnimatorRecorder::FindFrame(float time)
{
    if (m_Start == -1)
        return nullptr;
    int found = m_Stop;
    for (int index = m_Start, previous = m_Start;; previous = index, index = Next(index))
    {
        if (m_Frames[size_t(index)].time > time)
        {
            found = previous;
            break;
        }
        // Tested after the frame at m_Stop has been compared, so that frame is included, and a
        // recording of a single frame ends after one round.
        if (index == m_Stop)
            break;
    }
    m_Cursor = found;
    return &m_Frames[size_t(found)];
}

float AnimatorRecorder::CurrentTime() const
{
    return m_Cursor == -1 ? -1.0f : m_Frames[size_t(m_Cursor)].time;
}

// --- The animator's side ---

void Animator::StartRecording(int frameCount)
{
    CompactAvatarMemory();
    if (m_RecorderMode == kRecorderPlayback)
    {
        Warn("Can't call StartRecording while in playback mode. You must call StopPlayback.");
        return;
    }
    // Init frees the frames of the previous recording, also when one is still running.
    m_Recorder.Init(frameCount);
    m_RecorderMode = kRecorderRecording;
}

// The frames are kept, so playback can follow.
void Animator::StopRecording()
{
    m_RecorderMode = kRecorderNormal;
}

void Animator::StartPlayback()
{
    if (m_RecorderMode == kRecorderRecording)
    {
        Warn("Can't call StartPlayback while in record mode. You must call StopRecording.");
        return;
    }
    // Only the mode changes here; a frame is copied into the avatar memory when SetPlaybackTime
    // asks for one.
    m_RecorderMode = kRecorderPlayback;
}

// The avatar memory stays as the last playback left it.
void Animator::StopPlayback()
{
    m_RecorderMode = kRecorderNormal;
}

float Animator::GetPlaybackTime() const
{
    if (m_RecorderMode == kRecorderPlayback)
        return m_PlaybackTime;
    Warn("Can't call GetPlaybackTime while not in playback mode. You must call StartPlayback before.");
    return -1.0f;
}

void Animator::SetPlaybackTime(float time)
{
    if (m_RecorderMode == kRecorderPlayback)
        PlaybackAtTime(time);
    else
        Warn("Can't call SetPlaybackTime while not in playback mode. You must call StartPlayback before.");
}

float Animator::GetRecorderStartTime() const
{
    return m_Recorder.StartTime();
}

float Animator::GetRecorderStopTime() const
{
    return m_Recorder.StopTime();
}

// Moves the avatar memory into one block in snapshot layout, which PlaybackAtTime can then
// overwrite with a single memcpy. A non-zero m_CompactMemorySize marks this as done and gives the
// room in the block, so a repeated call returns at once.
void Animator::CompactAvatarMemory()
{
    AnimatorRuntimeSet& set = m_RuntimeSet;
    if (set.m_CompactMemorySize != 0 || set.m_AvatarMemory == nullptr)
        return;
    const std::vector<std::uint8_t> bytes = avatar_snapshot::Write(*set.m_AvatarMemory);
    void* block = m_RuntimeAllocator.Allocate(std::uint32_t(bytes.size()), kSnapshotAlignment);
    // Without a block the memory stays as it was and the size stays 0, so a later call tries
    // again.
    if (block == nullptr)
        return;
    std::memcpy(block, bytes.data(), bytes.size());
    // The set's own controller memory stays (it goes with the set); evaluation and the script
    // operations read the compact copy from now on.
    avatar::DestroyAvatarMemory(set.m_AvatarMemory, m_RuntimeAllocator);
    set.m_AvatarMemory = static_cast<avatar::AvatarMemory*>(block);
    set.m_CompactMemorySize = std::uint32_t(bytes.size());
}

void Animator::RecordFrame(float deltaTime)
{
    if (m_RuntimeSet.m_AvatarMemory != nullptr)
        m_Recorder.RecordFrame(deltaTime, *m_RuntimeSet.m_AvatarMemory);
}

// Copies the recorded frame for `time` over the live avatar memory and keeps the time left over in
// m_PlaybackDelta. The recorder's own frame is only read, so the same moment can be played again.
void Animator::PlaybackAtTime(float time)
{
    const AnimatorRecorder::Frame* frame = m_Recorder.FindFrame(time);
    if (frame == nullptr)
    {
        Warn("Can't playback from recorder, no recorded data found");
        m_PlaybackDelta = m_PlaybackTime = 0.0f;
        return;
    }
    // A time outside the recording draws a warning, but playback still goes on with the first or
    // the last frame.
    if (time < frame->time)
        Warn(m_RecorderMode == kRecorderRecording && m_Speed < 0.0f
                 ? "Cannot rewind Animator Recorder anymore. No more recorded data"
                 : "Animator Recorder does not have recorded data at given time");
    else if (time > m_Recorder.StopTime())
        Warn("Animator Recorder does not have recorded data at given time, Animator will update based on current "
             "AnimatorParameters");
    // Compacting first provides the block whose room is compared below. If it fails, the size is
    // still 0 and the memory is replaced there.
    CompactAvatarMemory();
    m_PlaybackTime = time;
    // Writing the frame out again, rather than copying its block directly, also yields the number
    // of bytes.
    const std::vector<std::uint8_t> bytes =
        avatar_snapshot::Write(*static_cast<const avatar::AvatarMemory*>(frame->block));
    AnimatorRuntimeSet& set = m_RuntimeSet;
    // A block with enough room is reused; a missing or smaller one is replaced by one of exactly
    // the frame's size.
    if (set.m_AvatarMemory == nullptr || bytes.size() > set.m_CompactMemorySize)
    {
        if (set.m_AvatarMemory != nullptr)
            avatar::DestroyAvatarMemory(set.m_AvatarMemory, m_RuntimeAllocator);
        set.m_AvatarMemory =
            static_cast<avatar::AvatarMemory*>(m_RuntimeAllocator.Allocate(std::uint32_t(bytes.size()), kSnapshotAlignment));
        if (set.m_AvatarMemory == nullptr)
        {
            Warn("Can't playback from recorder, cannot allocate memory for recorded data.");
            // The former memory is already gone, so a null pointer and size 0 together mark the
            // set as empty, and a later playback allocates again.
            set.m_CompactMemorySize = 0;
            m_PlaybackDelta = m_PlaybackTime = 0.0f;
            return;
        }
    }
    std::memcpy(set.m_AvatarMemory, bytes.data(), bytes.size());
    // Records the room in the block, not the bytes in use: an 800-byte frame in a 1000-byte block
    // leaves 1000, so a 900-byte frame later fits without an allocation.
    set.m_CompactMemorySize = std::max(set.m_CompactMemorySize, std::uint32_t(bytes.size()));
    // The time from the frame to the requested moment: 0.15 on the frame at 0.1 leaves 0.05, 0.5
    // on a last frame at 0.2 leaves 0.3, and a time before the first frame leaves a negative
    // value.
    m_PlaybackDelta = time - frame->time;
}
