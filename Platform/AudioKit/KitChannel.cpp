/*
 * Puts the methods of a voice handle into effect by reading and writing fields of the voice it
 * names. Each method that gets as far as the voice does so through one macro, which locks the
 * system, resolves the handle and returns early if it names no voice; the lock then lasts until
 * the method returns. Setters mostly check their arguments first, store the value for the mixer to
 * pick up and, for most 3-D settings, recompute the voice's 3-D state before unlocking. Playing
 * position is the exception to plain storing: a stream is asked to seek through its own lock,
 * while a sample just gets a new cursor.
 */
#include "Platform/AudioKit/KitObjects.h"

#include <algorithm>
#include <cmath>

namespace AudioKit
{
using namespace Detail;

namespace
{
// The voice a handle names, with the system locked for the rest of the call.
struct Access
{
    // Releases the mutex when the Access goes out of scope. The mutex is recursive, so a kit call
    // made on the thread that already holds it, for example from a callback, does not deadlock.
    std::unique_lock<std::recursive_mutex> lock;
    SystemImpl* system = nullptr;
    Voice* voice = nullptr;
};

// Fills `access` in place so that its lock outlives this function. The handle is resolved only
// after locking; a voice looked up earlier could end or be reused before the caller touched it. On
// a stale handle the lock is still held, and goes when the caller returns and drops its Access.
Result Open(System* system, uint32_t handle, Access* access)
{
    if (system == nullptr)
        return kResultInvalidHandle;
    access->system = static_cast<SystemImpl*>(system);
    access->lock = std::unique_lock<std::recursive_mutex>(access->system->m_Mutex);
    access->voice = access->system->Resolve(handle);
    return access->voice != nullptr ? kResultOk : kResultInvalidHandle;
}

// False if any component is NaN or infinite.
bool Finite(const Vector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

// Must stay a bare statement list: inside a do-while block the Access would be destroyed at once,
// and the method would run unlocked with `voice` out of scope. It can return from the enclosing
// method, and it fits once per scope because it declares `voice`. The void cast quiets the unused
// warning in methods that need only the handle check.
#define KIT_VOICE(access)                                                  \
    Access access;                                                         \
    if (Result r_ = Open(m_System, m_Handle, &access); r_ != kResultOk)   \
        return r_;                                                         \
    Voice& voice = *access.voice;                                          \
    (void)voice

Result Channel::SetPaused(bool paused)
{
    KIT_VOICE(a);
    // Only a real change from paused to playing recomputes, so the first block after resuming uses
    // the present listener and position; repeated calls with the same state cost nothing extra.
    if (voice.m_Paused && !paused)
        a.system->Recompute3D(voice);
    voice.m_Paused = paused;
    return kResultOk;
}

Result Channel::GetPaused(bool* paused) const
{
    if (paused == nullptr)
        return kResultInvalidParameter;
    KIT_VOICE(a);
    *paused = voice.m_Paused;
    return kResultOk;
}

Result Channel::Stop()
{
    KIT_VOICE(a);
    // `voice` must not be used after this.
    a.system->FreeVoice(voice);
    return kResultOk;
}

Result Channel::IsPlaying(bool* playing) const
{
    // The answer is set to false before the handle check, so a caller that ignores the result
    // still reads false for an ended voice. A voice that is paused counts as playing, since only
    // the handle is tested.
    if (playing == nullptr)
        return kResultInvalidParameter;
    *playing = false;
    KIT_VOICE(a);
    *playing = true;
    return kResultOk;
}

Result Channel::SetVolume(float volume)
{
    // NaN has to be refused here, because std::max would let it through. Negative values become 0,
    // and there is no upper limit.
    if (!std::isfinite(volume))
        return kResultInvalidParameter;
    KIT_VOICE(a);
    voice.m_Volume = std::max(volume, 0.0F);
    return kResultOk;
}

Result Channel::GetVolume(float* volume) const
{
    if (volume == nullptr)
        return kResultInvalidParameter;
    KIT_VOICE(a);
    *volume = voice.m_Volume;
    return kResultOk;
}

Result Channel::SetFrequency(float frequency)
{
    // The limit holds in both directions, and 0 is accepted.
    if (!std::isfinite(frequency) || std::fabs(frequency) > 4.0F * kMaxRate)
        return kResultInvalidParameter;
    KIT_VOICE(a);
    if (frequency < 0 && voice.m_Stream != nullptr)
        return kResultIsAStream; // streams play forwards only
    voice.m_Frequency = frequency;
    return kResultOk;
}

Result Channel::GetFrequency(float* frequency) const
{
    if (frequency == nullptr)
        return kResultInvalidParameter;
    KIT_VOICE(a);
    *frequency = voice.m_Frequency;
    return kResultOk;
}

Result Channel::SetPan(float pan)
{
    if (!std::isfinite(pan))
        return kResultInvalidParameter;
    KIT_VOICE(a);
    // Out-of-range pans are clamped, not refused: 1.5 is stored as 1.
    voice.m_Pan = std::clamp(pan, -1.0F, 1.0F);
    return kResultOk;
}

Result Channel::GetPan(float* pan) const
{
    if (pan == nullptr)
        return kResultInvalidParameter;
    KIT_VOICE(a);
    *pan = voice.m_Pan;
    return kResultOk;
}

Result Channel::SetMute(bool mute)
{
    KIT_VOICE(a);
    voice.m_Mute = mute;
    return kResultOk;
}

Result Channel::GetMute(bool* mute) const
{
    if (mute == nullptr)
        return kResultInvalidParameter;
    KIT_VOICE(a);
    *mute = voice.m_Mute;
    return kResultOk;
}

Result Channel::SetPriority(int priority)
{
    // Refused rather than clamped, unlike volume and pan.
    if (priority < 0 || priority > 255)
        return kResultInvalidParameter;
    KIT_VOICE(a);
    voice.m_Priority = priority;
    return kResultOk;
}

Result Channel::GetPriority(int* priority) const
{
    if (priority == nullptr)
        return kResultInvalidParameter;
    KIT_VOICE(a);
    *priority = voice.m_Priority;
    return kResultOk;
}

Result Channel::SetMode(uint32_t mode)
{
    // Loop and space are two separate pairs of bits. Naming both bits of a pair is a contradiction
    // and is refused; naming neither leaves that pair alone. For example, kModeLoopOff on a
    // looping 3-D voice clears kModeLoopNormal, sets kModeLoopOff and keeps kMode3D.
    const uint32_t loop = kModeLoopOff | kModeLoopNormal, space = kMode2D | kMode3D;
    if ((mode & loop) == loop || (mode & space) == space)
        return kResultInvalidParameter;
    KIT_VOICE(a);
    if ((mode & loop) != 0)
        voice.m_Mode = (voice.m_Mode & ~loop) | (mode & loop);
    if ((mode & space) != 0)
        voice.m_Mode = (voice.m_Mode & ~space) | (mode & space);
    // This bit is only ever added here; a mode without it leaves the voice's bit as it was.
    if ((mode & kMode3DCustomRolloff) != 0)
        voice.m_Mode |= kMode3DCustomRolloff;
    // The stream has to be told separately, and it gets the merged mode, so a call that changes
    // only 2-D/3-D passes on the loop state already in force.
    if (voice.m_Stream != nullptr)
        voice.m_Stream->SetLoop((voice.m_Mode & kModeLoopNormal) != 0);
    a.system->Recompute3D(voice);
    return kResultOk;
}

Result Channel::GetMode(uint32_t* mode) const
{
    if (mode == nullptr)
        return kResultInvalidParameter;
    KIT_VOICE(a);
    *mode = voice.m_Mode;
    return kResultOk;
}

Result Channel::SetPosition(uint64_t position, TimeUnit unit)
{
    KIT_VOICE(a);
    float rate = voice.m_Sound != nullptr ? voice.m_Sound->m_Frequency : static_cast<float>(a.system->m_Rate);
    uint64_t frame = 0;
    // Each unit is turned into whole frames, rounding down. At 44100 Hz, 1500 ms gives frame
    // 66150, and 1 ms gives 44. With 16-bit stereo a frame is 4 bytes, so byte 1003 gives frame
    // 250.
    if (unit == kTimeUnitPCM)
        frame = position;
    else if (unit == kTimeUnitMilliseconds)
        frame = static_cast<uint64_t>(static_cast<double>(position) * rate / 1000.0);
    else if (unit == kTimeUnitPCMBytes && voice.m_Sound != nullptr)
        frame = position / (static_cast<uint64_t>(voice.m_Sound->m_Channels) * BytesPerSample(voice.m_Sound->m_Format));
    else
        return kResultInvalidParameter;
    if (voice.m_Sound == nullptr)
        return kResultInvalidParameter;
    uint64_t length = voice.m_Sound->m_LengthFrames;
    // A length of 0 turns the range check off. Otherwise the last valid position is length - 1;
    // the length itself is refused, even for a looping voice.
    if (length != 0 && frame >= length)
        return kResultInvalidParameter;
    if (voice.m_Stream != nullptr)
    {
        // The stream's mutex is taken while the system's is held; code that needs both must keep
        // this order or risk deadlock.
        std::lock_guard<std::mutex> lock(voice.m_Stream->m_Mutex);
        voice.m_Stream->m_PendingSeek = static_cast<int64_t>(frame);
        // What the voice had buffered belongs to the old position, so the window is emptied and
        // the cursor restarts at 0 on a new base frame. These change together with the pending
        // seek, so GetPosition answers the new frame at once, before the seek is carried out.
        voice.m_WindowFrames = 0;
        voice.m_Position = 0;
        voice.m_StreamFrame = frame;
        a.system->m_Streams->Wake();
        return kResultOk;
    }
    // The cursor is fixed point with 32 fraction bits: frame 3 is stored as 3 << 32, and the low
    // half holds the place between two frames.
    voice.m_Position = static_cast<int64_t>(frame) << 32;
    return kResultOk;
}

Result Channel::GetPosition(uint64_t* position, TimeUnit unit) const
{
    if (position == nullptr)
        return kResultInvalidParameter;
    KIT_VOICE(a);
    if (voice.m_Sound == nullptr)
        return kResultInvalidParameter;
    uint64_t frame;
    if (voice.m_Stream != nullptr)
    {
        // The cursor counts from the base frame, so the two are added; a negative cursor counts as
        // 0. Past the end of a loop the sum is wrapped: base 900 plus 200 frames in a sound of
        // 1000 answers 100. With length 0 there is nothing to wrap by.
        frame = voice.m_StreamFrame + static_cast<uint64_t>(std::max<int64_t>(voice.m_Position, 0) >> 32);
        if (voice.m_Sound->m_LengthFrames != 0)
            frame %= voice.m_Sound->m_LengthFrames;
    }
    else
    {
        frame = static_cast<uint64_t>(std::max<int64_t>(voice.m_Position, 0) >> 32);
    }
    // Rounds down again, so milliseconds may not survive a round trip: 1 ms at 44100 Hz was set as
    // frame 44, which reads back as 0 ms.
    if (unit == kTimeUnitPCM)
        *position = frame;
    else if (unit == kTimeUnitMilliseconds)
        *position = static_cast<uint64_t>(static_cast<double>(frame) * 1000.0 / voice.m_Sound->m_Frequency);
    else if (unit == kTimeUnitPCMBytes)
        *position = frame * voice.m_Sound->m_Channels * BytesPerSample(voice.m_Sound->m_Format);
    else
        return kResultInvalidParameter;
    return kResultOk;
}

Result Channel::SetDelay(uint64_t startClock, uint64_t endClock)
{
    // An end of 0 means none and passes with any start. Otherwise the end must come after the
    // start: 1000 to 1000 is refused.
    if (endClock != 0 && endClock <= startClock)
        return kResultInvalidParameter;
    KIT_VOICE(a);
    voice.m_StartClock = startClock;
    voice.m_EndClock = endClock;
    return kResultOk;
}

Result Channel::GetDelay(uint64_t* startClock, uint64_t* endClock) const
{
    KIT_VOICE(a);
    if (startClock != nullptr)
        *startClock = voice.m_StartClock;
    if (endClock != nullptr)
        *endClock = voice.m_EndClock;
    return kResultOk;
}

Result Channel::SetChannelGroup(ChannelGroup* group)
{
    KIT_VOICE(a);
    // Null means the master group, so a voice is never left without a group by this call.
    voice.m_Group = group != nullptr ? static_cast<GroupImpl*>(group) : a.system->m_Master;
    return kResultOk;
}

Result Channel::GetChannelGroup(ChannelGroup** group) const
{
    if (group == nullptr)
        return kResultInvalidParameter;
    KIT_VOICE(a);
    *group = voice.m_Group;
    return kResultOk;
}

Result Channel::SetReverbSend(int room)
{
    if (room < -10000 || room > 0)
        return kResultInvalidParameter;
    KIT_VOICE(a);
    voice.m_ReverbRoom = room;
    return kResultOk;
}

Result Channel::GetReverbSend(int* room) const
{
    if (room == nullptr)
        return kResultInvalidParameter;
    KIT_VOICE(a);
    *room = voice.m_ReverbRoom;
    return kResultOk;
}

Result Channel::Set3DAttributes(const Vector* position, const Vector* velocity)
{
    // Both vectors are checked before either is stored, so a refused call changes nothing. A null
    // pointer leaves that value as it is.
    if ((position != nullptr && !Finite(*position)) || (velocity != nullptr && !Finite(*velocity)))
        return kResultInvalidParameter;
    KIT_VOICE(a);
    if (position != nullptr)
        voice.m_Position3D = *position;
    if (velocity != nullptr)
        voice.m_Velocity3D = *velocity;
    a.system->Recompute3D(voice);
    return kResultOk;
}

Result Channel::Get3DAttributes(Vector* position, Vector* velocity) const
{
    KIT_VOICE(a);
    if (position != nullptr)
        *position = voice.m_Position3D;
    if (velocity != nullptr)
        *velocity = voice.m_Velocity3D;
    return kResultOk;
}

Result Channel::Set3DMinMaxDistance(float minDistance, float maxDistance)
{
    // The comparisons are negated so that NaN, which fails every comparison, is refused. Equal
    // distances are allowed, and a finite maximum also bounds the minimum.
    if (!(minDistance >= 0) || !(maxDistance >= minDistance) || !std::isfinite(maxDistance))
        return kResultInvalidParameter;
    KIT_VOICE(a);
    voice.m_MinDistance = minDistance;
    voice.m_MaxDistance = maxDistance;
    a.system->Recompute3D(voice);
    return kResultOk;
}

Result Channel::Get3DMinMaxDistance(float* minDistance, float* maxDistance) const
{
    KIT_VOICE(a);
    if (minDistance != nullptr)
        *minDistance = voice.m_MinDistance;
    if (maxDistance != nullptr)
        *maxDistance = voice.m_MaxDistance;
    return kResultOk;
}

Result Channel::Set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    // Angles are in degrees and the outside cone may not be narrower than the inside one; equal
    // angles pass.
    if (!(insideAngle >= 0 && insideAngle <= 360) || !(outsideAngle >= insideAngle && outsideAngle <= 360) || !(outsideVolume >= 0 && outsideVolume <= 1))
        return kResultInvalidParameter;
    KIT_VOICE(a);
    voice.m_ConeInside = insideAngle;
    voice.m_ConeOutside = outsideAngle;
    voice.m_ConeOutsideVolume = outsideVolume;
    a.system->Recompute3D(voice);
    return kResultOk;
}

Result Channel::Set3DConeOrientation(const Vector* orientation)
{
    if (orientation == nullptr || !Finite(*orientation))
        return kResultInvalidParameter;
    KIT_VOICE(a);
    // Stored as given, without normalising; a zero vector is accepted.
    voice.m_ConeOrientation = *orientation;
    a.system->Recompute3D(voice);
    return kResultOk;
}

Result Channel::Set3DSpread(float degrees)
{
    if (!(degrees >= 0 && degrees <= 360))
        return kResultInvalidParameter;
    KIT_VOICE(a);
    voice.m_Spread = degrees;
    a.system->Recompute3D(voice);
    return kResultOk;
}

Result Channel::Get3DSpread(float* degrees) const
{
    if (degrees == nullptr)
        return kResultInvalidParameter;
    KIT_VOICE(a);
    *degrees = voice.m_Spread;
    return kResultOk;
}

Result Channel::Set3DPanLevel(float level)
{
    if (!(level >= 0 && level <= 1))
        return kResultInvalidParameter;
    KIT_VOICE(a);
    voice.m_PanLevel = level;
    return kResultOk;
}

Result Channel::Get3DPanLevel(float* level) const
{
    if (level == nullptr)
        return kResultInvalidParameter;
    KIT_VOICE(a);
    *level = voice.m_PanLevel;
    return kResultOk;
}

Result Channel::Set3DDopplerLevel(float level)
{
    if (!(level >= 0 && level <= 5))
        return kResultInvalidParameter;
    KIT_VOICE(a);
    voice.m_DopplerLevel = level;
    a.system->Recompute3D(voice);
    return kResultOk;
}

Result Channel::Get3DDopplerLevel(float* level) const
{
    if (level == nullptr)
        return kResultInvalidParameter;
    KIT_VOICE(a);
    *level = voice.m_DopplerLevel;
    return kResultOk;
}

Result Channel::SetUserData(void* userData)
{
    KIT_VOICE(a);
    voice.m_UserData = userData;
    return kResultOk;
}

Result Channel::GetUserData(void** userData) const
{
    if (userData == nullptr)
        return kResultInvalidParameter;
    KIT_VOICE(a);
    *userData = voice.m_UserData;
    return kResultOk;
}

Result Channel::GetCurrentSound(Sound** sound) const
{
    if (sound == nullptr)
        return kResultInvalidParameter;
    // A voice that plays no sound answers kResultOk with a null pointer, so callers must check
    // both.
    KIT_VOICE(a);
    *sound = voice.m_Sound;
    return kResultOk;
}

Result Channel::GetWaveData(float* values, int count, int outputChannel) const
{
    KIT_VOICE(a);
    // The handle is checked before the other arguments, which go on unchecked to the helper; its
    // result is the answer. The lock stays held while the history is read.
    return HistoryWave(voice.m_History, a.system->m_OutputChannels, values, count, outputChannel);
}

Result Channel::GetSpectrum(float* values, int count, int outputChannel, int window) const
{
    KIT_VOICE(a);
    return HistorySpectrum(voice.m_History, a.system->m_OutputChannels, values, count, outputChannel, window);
}

#undef KIT_VOICE

} // namespace AudioKit
