/*
 * Carries mixed float blocks to one of three ends: dropped, written to a WAV file, or played by
 * SDL. A sink comes from a Make function, copies the settings it needs from the system in Open,
 * and then takes blocks through Write. The WAV sink writes to its file during that call, while the
 * SDL sink converts into a ring that SDL's audio thread drains. The ring has its own mutex,
 * separate from the system's, so playback can go on while a block is being mixed.
 */
#include "Platform/AudioKit/KitObjects.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

namespace AudioKit
{
namespace Detail
{
namespace
{
class NullSink final : public OutputSink
{
public:
    Result Open(SystemImpl&) override { return kResultOk; }
    void Close() override {}
    void Write(const float*, uint32_t, int) override {}
};

// Goes byte by byte from the low end, so the header is little-endian on any host: 44100 (0xAC44)
// becomes 44 AC 00 00.
void PutLE32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
void PutLE16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Writes 16-bit or float samples. Open puts down a header with a data size of zero, and Close goes
// back to fill in the real size.
class WavSink final : public OutputSink
{
public:
    ~WavSink() override { Close(); }
    Result Open(SystemImpl& system) override
    {
        m_File = std::fopen(system.m_OutputPath.c_str(), "wb");
        if (m_File == nullptr)
            return kResultOutputFailed;
        m_Float = system.m_OutputFloat;
        m_Channels = system.m_OutputChannels;
        m_Rate = system.m_Rate;
        m_DataBytes = 0;
        WriteHeader();
        return std::ferror(m_File) ? kResultOutputFailed : kResultOk;
    }
    void Close() override
    {
        if (m_File == nullptr)
            return;
        // The header has the same 44 bytes as before, so rewriting it leaves the samples behind it
        // untouched.
        std::fseek(m_File, 0, SEEK_SET);
        WriteHeader();
        std::fclose(m_File);
        m_File = nullptr;
    }
    void Write(const float* block, uint32_t frames, int channels) override
    {
        if (m_File == nullptr)
            return;
        size_t samples = static_cast<size_t>(frames) * channels;
        if (m_Float)
        {
            std::fwrite(block, sizeof(float), samples, m_File);
            m_DataBytes += samples * 4;
        }
        else
        {
            m_Converted.resize(samples);
            for (size_t i = 0; i < samples; ++i)
                m_Converted[i] = ToPCM16(block[i]);
            std::fwrite(m_Converted.data(), sizeof(int16_t), samples, m_File);
            m_DataBytes += samples * 2;
        }
    }

private:
    void WriteHeader()
    {
        uint8_t h[44];
        int bytes = m_Float ? 4 : 2;
        // The size fields hold 32 bits and 36 is added to this count below, so it is capped to
        // keep that sum from wrapping.
        uint32_t data = static_cast<uint32_t>(std::min<uint64_t>(m_DataBytes, 0xFFFFFFFFull - 36));
        std::memcpy(h, "RIFF", 4);
        PutLE32(h + 4, 36 + data);
        std::memcpy(h + 8, "WAVEfmt ", 8);
        PutLE32(h + 16, 16);
        PutLE16(h + 20, m_Float ? 3 : 1);
        PutLE16(h + 22, static_cast<uint16_t>(m_Channels));
        PutLE32(h + 24, static_cast<uint32_t>(m_Rate));
        // For 16-bit stereo at 48000 Hz this is 48000 * 2 * 2 = 192000 bytes per second, and the
        // frame size below is 4.
        PutLE32(h + 28, static_cast<uint32_t>(m_Rate * m_Channels * bytes));
        PutLE16(h + 32, static_cast<uint16_t>(m_Channels * bytes));
        PutLE16(h + 34, static_cast<uint16_t>(bytes * 8));
        std::memcpy(h + 36, "data", 4);
        PutLE32(h + 40, data);
        std::fwrite(h, 1, sizeof h, m_File);
    }

    FILE* m_File = nullptr;
    bool m_Float = false;
    int m_Channels = 2;
    int m_Rate = 48000;
    uint64_t m_DataBytes = 0;
    std::vector<int16_t> m_Converted;
};

// SDL2 audio: the mixer thread fills a ring of blocks ahead; SDL's callback drains it.
class SDLSink final : public OutputSink
{
public:
    ~SDLSink() override { Close(); }
    Result Open(SystemImpl& system) override
    {
        QuietAudioLibraryWhileNoDeviceIsOpen();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        {
            DebugMessage("SDL audio: %s", SDL_GetError());
            return kResultOutputFailed;
        }
        m_SubsystemOpen = true;
        m_Channels = system.m_OutputChannels;
        m_CapacityFrames = static_cast<size_t>(system.m_BlockLength) * system.m_BlockCount;
        m_BlockLength = system.m_BlockLength;
        m_Ring.assign(m_CapacityFrames * m_Channels, 0);
        m_Read = m_Write = 0;
        SDL_AudioSpec want{};
        want.freq = system.m_Rate;
        want.format = AUDIO_S16SYS;
        want.channels = static_cast<Uint8>(m_Channels);
        want.samples = static_cast<Uint16>(system.m_BlockLength);
        want.callback = &SDLSink::Callback;
        want.userdata = this;
        const DeviceNames devices = ListDevices(false);
        const size_t driver = static_cast<size_t>(system.m_Driver);
        // A negative driver becomes a huge index, so, like one past the list, it gives a null
        // name, which asks SDL for its default device.
        const char* name = driver < devices.names.size() ? devices.names[driver].c_str() : nullptr;
        SDL_AudioSpec have{};
        // The last 0 allows no changes to the wanted format. SDL converts for the device, so
        // Callback can count on 16-bit samples in m_Channels channels.
        m_Device = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
        if (m_Device == 0)
        {
            DebugMessage("SDL audio device: %s", SDL_GetError());
            Close();
            return kResultOutputFailed;
        }
        OutputDeviceOpened();
        return kResultOk;
    }
    void Close() override
    {
        if (m_Device != 0)
        {
            // Returns only once the callback can no longer run, so the destructor can let the ring
            // go afterwards.
            SDL_CloseAudioDevice(m_Device);
            m_Device = 0;
            OutputDeviceClosed();
        }
        if (m_SubsystemOpen)
        {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            m_SubsystemOpen = false;
        }
        m_Space.notify_all();
    }
    // Call only after WantsBlock has returned true: there is no check for room here, and a block
    // too many would overwrite frames not yet played.
    void Write(const float* block, uint32_t frames, int channels) override
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (uint32_t f = 0; f < frames; ++f)
        {
            // m_Write and m_Read are running frame counts that are never wrapped; the modulo finds
            // the slot. In a ring of 4096 frames, frame 5120 lands in slot 1024.
            size_t slot = (m_Write + f) % m_CapacityFrames;
            for (int c = 0; c < channels; ++c)
                m_Ring[slot * m_Channels + c] = ToPCM16(block[static_cast<size_t>(f) * channels + c]);
        }
        m_Write += frames;
        // Start playing once the ring is full, so the first callbacks find their blocks.
        if (!m_Started && m_Write - m_Read >= m_CapacityFrames)
        {
            m_Started = true;
            // SDL_PauseAudioDevice takes the device lock that SDL holds while running Callback,
            // and Callback takes m_Mutex, so calling it with m_Mutex held could deadlock.
            lock.unlock();
            SDL_PauseAudioDevice(m_Device, 0);
        }
    }
    bool WantsBlock() override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // With 3500 of 4096 frames unplayed, 596 are free, too few for a block of 1024.
        return m_Device != 0 && m_CapacityFrames - (m_Write - m_Read) >= m_BlockLength;
    }
    void WaitForSpace(std::unique_lock<std::recursive_mutex>& systemLock) override
    {
        // Lets other threads use the system during the wait. The ring mutex is released before the
        // system mutex is taken again, so Callback is not held up by that second wait. After 20 ms
        // this returns even with no room, so the caller has to ask WantsBlock again.
        systemLock.unlock();
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Space.wait_for(lock, std::chrono::milliseconds(20), [&] { return m_CapacityFrames - (m_Write - m_Read) >= m_BlockLength; });
        }
        systemLock.lock();
    }
    bool RealTimePaced() const override { return false; }
    uint64_t Underruns() const override { return m_Underruns; }

private:
    static void Callback(void* self, Uint8* stream, int length)
    {
        auto* sink = static_cast<SDLSink*>(self);
        int16_t* out = reinterpret_cast<int16_t*>(stream);
        size_t frames = static_cast<size_t>(length) / (sizeof(int16_t) * sink->m_Channels);
        {
            std::lock_guard<std::mutex> lock(sink->m_Mutex);
            size_t available = static_cast<size_t>(sink->m_Write - sink->m_Read);
            size_t n = std::min(frames, available);
            for (size_t f = 0; f < n; ++f)
            {
                size_t slot = (sink->m_Read + f) % sink->m_CapacityFrames;
                std::memcpy(out + f * sink->m_Channels, &sink->m_Ring[slot * sink->m_Channels], sizeof(int16_t) * sink->m_Channels);
            }
            if (n < frames)
            {
                std::memset(out + n * sink->m_Channels, 0, (frames - n) * sizeof(int16_t) * sink->m_Channels);
                // Counts callbacks that came up short, not missing frames. It is atomic because
                // Underruns reads it without the mutex.
                sink->m_Underruns++;
            }
            sink->m_Read += n;
        }
        sink->m_Space.notify_all();
    }

    SDL_AudioDeviceID m_Device = 0;
    bool m_SubsystemOpen = false;
    bool m_Started = false;
    int m_Channels = 2;
    size_t m_CapacityFrames = 0;
    uint32_t m_BlockLength = 0;
    std::vector<int16_t> m_Ring;
    uint64_t m_Read = 0, m_Write = 0;
    std::atomic<uint64_t> m_Underruns{0};
    std::mutex m_Mutex;
    std::condition_variable m_Space;
};
} // namespace

std::unique_ptr<OutputSink> MakeNullSink()
{
    return std::make_unique<NullSink>();
}
std::unique_ptr<OutputSink> MakeWavSink()
{
    return std::make_unique<WavSink>();
}
std::unique_ptr<OutputSink> MakeSDLSink()
{
    return std::make_unique<SDLSink>();
}

} // namespace Detail
} // namespace AudioKit
