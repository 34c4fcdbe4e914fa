/*
 * Records from SDL capture devices straight into the sample memory of a decoded sound. RecordStart
 * checks the target, opens a device in the sound's own format and adds a Recorder to the system's
 * list. SDL's capture thread then copies bytes in and advances the recorder's position, which the
 * query methods read under the same system mutex. Because the capture callback takes that mutex,
 * StopRecorders closes devices with it released.
 */
#include "Platform/AudioKit/KitObjects.h"

#include <SDL.h>

#include <algorithm>

namespace AudioKit
{
namespace Detail
{
namespace
{
// SDL's capture thread: the recorded bytes go into the sound at the record position.
void CaptureCallback(void* self, Uint8* stream, int length)
{
    auto* recorder = static_cast<SystemImpl::Recorder*>(self);
    std::lock_guard<std::recursive_mutex> lock(recorder->m_System->m_Mutex);
    // StopRecorders clears the flag under the mutex before closing the device, so a callback that
    // was waiting for the lock leaves the sound alone.
    if (!recorder->m_Recording || recorder->m_Sound == nullptr)
        return;
    SoundImpl& sound = *recorder->m_Sound;
    uint64_t frameBytes = static_cast<uint64_t>(sound.m_Channels) * BytesPerSample(sound.m_Format);
    uint64_t size = sound.m_LengthFrames * frameBytes;
    uint64_t left = static_cast<uint64_t>(length);
    const Uint8* from = stream;
    while (left > 0 && recorder->m_Recording)
    {
        uint64_t at = recorder->m_Position * frameBytes;
        // Copies up to the end of the sound, in whole frames. Take a 16-bit mono sound of 48000
        // frames at position 47500 and 2048 incoming bytes: 1000 bytes fill the last 500 frames. A
        // looping recorder then goes back to 0 and stores the other 1048 bytes, ending at 524;
        // otherwise recording stops and they are dropped.
        uint64_t n = std::min(left, size - at);
        n -= n % frameBytes;
        if (n == 0)
            break;
        std::memcpy(sound.m_Data.Data() + at, from, static_cast<size_t>(n));
        from += n;
        left -= n;
        recorder->m_Position += n / frameBytes;
        if (recorder->m_Position >= sound.m_LengthFrames)
        {
            if (recorder->m_Loop)
                recorder->m_Position = 0;
            else
                recorder->m_Recording = false;
        }
    }
}

SDL_AudioFormat SDLFormatOf(SoundFormat format)
{
    switch (format)
    {
    case kFormatPCM8: return AUDIO_S8;
    case kFormatPCM16: return AUDIO_S16SYS;
    case kFormatPCM32: return AUDIO_S32SYS;
    case kFormatFloat: return AUDIO_F32SYS;
    default: return 0;
    }
}

// Takes at most one SDL audio reference per system and keeps it across recordings until
// StopRecorders runs with -1. SDL counts these references, so the output sink's own one is
// independent.
bool EnsureSDL(SystemImpl& system)
{
    if (system.m_SDLRecordInit)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    system.m_SDLRecordInit = true;
    return true;
}
} // namespace

void SystemImpl::StopRecorders(int driver, SoundImpl* sound, std::unique_lock<std::recursive_mutex>& lock)
{
    std::vector<std::unique_ptr<Recorder>> stopped;
    for (auto it = m_Recorders.begin(); it != m_Recorders.end();)
    {
        if (driver == -1 || (*it)->m_Driver == driver || (sound != nullptr && (*it)->m_Sound == sound))
        {
            (*it)->m_Recording = false;
            // The callback holds a raw pointer to the recorder, so it is moved here, not
            // destroyed, and outlives the closing of its device.
            stopped.push_back(std::move(*it));
            it = m_Recorders.erase(it);
        }
        else
        {
            ++it;
        }
    }
    // With -1 there may be no recorder left but still an SDL reference to drop.
    if (stopped.empty() && !(driver == -1 && m_SDLRecordInit))
        return;
    // SDL_CloseAudioDevice waits for the capture thread, whose callback may itself be waiting for
    // this mutex. unlock() gives up one level of the recursive mutex, so the caller must hold it
    // exactly once or the close can deadlock.
    lock.unlock();
    for (auto& recorder : stopped)
        if (recorder->m_Device != 0)
            SDL_CloseAudioDevice(recorder->m_Device);
    lock.lock();
    if (driver == -1 && m_SDLRecordInit)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_SDLRecordInit = false;
    }
}

} // namespace Detail

using namespace Detail;

Result System::GetRecordNumDrivers(int* count)
{
    auto* s = static_cast<SystemImpl*>(this);
    if (count == nullptr)
        return kResultInvalidParameter;
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    *count = 0;
    if (!s->m_Initialized)
        return kResultNotInitialized;
    *count = static_cast<int>(ListDevices(true).names.size());
    return kResultOk;
}

Result System::GetRecordDriverInfo(int driver, char* name, int nameSize)
{
    if (name == nullptr || nameSize <= 0)
        return kResultInvalidParameter;
    if (Result r = CheckDriver(this, driver, true); r != kResultOk)
        return r;
    const DeviceNames devices = ListDevices(true);
    // This list is fetched after the check above, so the index is tested again; one past the end
    // is reported as "Default input", as is an empty name.
    const std::string device = static_cast<size_t>(driver) < devices.names.size() ? devices.names[static_cast<size_t>(driver)] : "";
    std::snprintf(name, static_cast<size_t>(nameSize), "%s", device.empty() ? "Default input" : device.c_str());
    return kResultOk;
}

Result System::GetRecordDriverCaps(int driver, unsigned* caps, int* minFrequency, int* maxFrequency)
{
    if (Result r = CheckDriver(this, driver, true); r != kResultOk)
        return r;
    // SDL converts to whatever the sound holds.
    if (caps != nullptr)
        *caps = kCapsInputFormatPCM16 | kCapsInputFormatPCM8 | kCapsInputFormatFloat;
    if (minFrequency != nullptr)
        *minFrequency = 8000;
    if (maxFrequency != nullptr)
        *maxFrequency = 96000;
    return kResultOk;
}

Result System::RecordStart(int driver, Sound* target, bool loop)
{
    auto* s = static_cast<SystemImpl*>(this);
    if (Result r = CheckDriver(this, driver, true); r != kResultOk)
        return r;
    auto* sound = static_cast<SoundImpl*>(target);
    std::unique_lock<std::recursive_mutex> lock(s->m_Mutex);
    // Captured bytes go directly into m_Data, so only a decoded sample with room for at least one
    // frame will do.
    if (sound == nullptr || sound->m_Kind != SoundKind::Sample || sound->m_LengthFrames == 0)
        return kResultInvalidParameter;
    SDL_AudioFormat format = SDLFormatOf(sound->m_Format);
    if (format == 0)
        return kResultUnsupportedFormat;
    // Ends the recording already running on this driver. The null sound means that other drivers
    // are left alone, even one filling the same sound.
    s->StopRecorders(driver, nullptr, lock);
    auto recorder = std::make_unique<SystemImpl::Recorder>();
    recorder->m_System = s;
    recorder->m_Driver = driver;
    recorder->m_Sound = sound;
    recorder->m_Loop = loop;
    recorder->m_Recording = true;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(sound->m_Frequency);
    want.format = format;
    want.channels = static_cast<Uint8>(sound->m_Channels);
    want.samples = 1024;
    want.callback = &CaptureCallback;
    want.userdata = recorder.get();
    if (!EnsureSDL(*s))
    {
        DebugMessage("SDL audio: %s", SDL_GetError());
        return kResultRecordFailed;
    }
    const DeviceNames devices = ListDevices(true);
    if (static_cast<size_t>(driver) >= devices.names.size())
        return kResultNoDriver;
    SDL_AudioSpec have{};
    // No format changes are allowed, so SDL converts and the callback can copy bytes as they come.
    recorder->m_Device = SDL_OpenAudioDevice(devices.names[static_cast<size_t>(driver)].c_str(), 1, &want, &have, 0);
    if (recorder->m_Device == 0)
    {
        DebugMessage("SDL capture device: %s", SDL_GetError());
        return kResultRecordFailed;
    }
    // Copied out because the move below empties the pointer. SDL opens devices paused, so no
    // callback runs until the recorder is in the list.
    SDL_AudioDeviceID device = recorder->m_Device;
    s->m_Recorders.push_back(std::move(recorder));
    SDL_PauseAudioDevice(device, 0);
    return kResultOk;
}

Result System::RecordStop(int driver)
{
    auto* s = static_cast<SystemImpl*>(this);
    std::unique_lock<std::recursive_mutex> lock(s->m_Mutex);
    // A recorder that filled its sound without looping is still listed, so stopping it succeeds
    // and closes its device, though IsRecording already reports false.
    bool found = std::any_of(s->m_Recorders.begin(), s->m_Recorders.end(), [&](const auto& r) { return r->m_Driver == driver; });
    if (!found)
        return kResultNotRecording;
    s->StopRecorders(driver, nullptr, lock);
    return kResultOk;
}

Result System::IsRecording(int driver, bool* recording)
{
    auto* s = static_cast<SystemImpl*>(this);
    if (recording == nullptr)
        return kResultInvalidParameter;
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    *recording = std::any_of(s->m_Recorders.begin(), s->m_Recorders.end(), [&](const auto& r) { return r->m_Driver == driver && r->m_Recording; });
    return kResultOk;
}

Result System::GetRecordPosition(int driver, uint64_t* frames)
{
    auto* s = static_cast<SystemImpl*>(this);
    if (frames == nullptr)
        return kResultInvalidParameter;
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    *frames = 0;
    // After a full non-looping recording the position stays at the sound's length. A driver
    // without a recorder gives 0 and kResultOk.
    for (const auto& recorder : s->m_Recorders)
        if (recorder->m_Driver == driver)
        {
            *frames = recorder->m_Position;
            return kResultOk;
        }
    return kResultOk;
}

} // namespace AudioKit
