#pragma once

// The kit's inner classes. Included by this folder's sources, the kit's tests, benchmark and
// fuzz targets only; the decoders' library headers stay in KitDecoders.cpp.

#include "Platform/AudioKit/AudioKit.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace AudioKit
{
namespace Detail
{
// Large buffers through the memory callbacks.
void* KitAlloc(size_t bytes, const char* label);
void KitFree(void* block, const char* label);
void DebugMessage(const char* format, ...);

// A byte buffer from KitAlloc; zero-filled on Resize.
class KitBuffer
{
public:
    KitBuffer() = default;
    KitBuffer(const KitBuffer&) = delete;
    KitBuffer& operator=(const KitBuffer&) = delete;
    ~KitBuffer() { Reset(); }
    bool Resize(uint64_t bytes, const char* label);
    // Like Resize, but the bytes are left for the caller to write.
    bool Allocate(uint64_t bytes, const char* label);
    // The first `keptBytes` (at most the size), then `moreBytes` from `more`, in a buffer of
    // exactly that size. False, with the buffer unchanged, when it cannot be allocated.
    bool Reshape(uint64_t keptBytes, const uint8_t* more, uint64_t moreBytes, const char* label);
    void Reset();
    uint8_t* Data() { return m_Data; }
    const uint8_t* Data() const { return m_Data; }
    uint64_t Size() const { return m_Size; }

private:
    uint8_t* m_Data = nullptr;
    uint64_t m_Size = 0;
};

// The output or capture devices the kit lists, by name: the listed ones, else SDL's (read with
// its audio subsystem held for the call). `fromSDL` tells which; SDL's list is empty when its
// audio cannot start or its driver names no devices.
struct DeviceNames
{
    std::vector<std::string> names;
    bool fromSDL = true;
    bool operator==(const DeviceNames& other) const = default;
};
DeviceNames ListDevices(bool capture);
// Changes with every SetListedDevices or ClearListedDevices.
uint64_t ListedDevicesGeneration();
// While no output device is open, the sound library under SDL (ALSA) keeps its diagnostics to
// itself: probing a machine without a sound card makes it print a dozen lines that say only
// that there is no device, which the caller learns from the result. Call before starting SDL's
// audio; once a device is open its library errors are reported again, until the last one closes.
void QuietAudioLibraryWhileNoDeviceIsOpen();
void OutputDeviceOpened();
void OutputDeviceClosed();

int BytesPerSample(SoundFormat format);
// Converts `count` samples of `format` to floats (the mixer's scale: PCM16 x 2^-15 and so on).
void ConvertToFloat(const void* source, SoundFormat format, float* target, uint64_t count);

// Where a decoder's bytes come from. Read answers kResultOk (some or all bytes), kResultEndOfFile
// (fewer, and no more follow), kResultNotReady (nothing read) or kResultFileBad.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual Result Read(void* buffer, uint32_t bytes, uint32_t* got) = 0;
    virtual Result Seek(uint64_t position) = 0;
    virtual uint64_t Tell() const = 0;
    virtual uint64_t Size() const = 0; // 0 when unknown
    // Reads until `bytes` are there or the end: not-ready answers are retried (after
    // m_RetryMicroseconds) while m_WaitForData is set and m_Cancel is not, else returned.
    Result ReadFully(void* buffer, uint32_t bytes, uint32_t* got);
    bool m_WaitForData = false;
    bool m_SawNotReady = false;
    const std::atomic<bool>* m_Cancel = nullptr;
    int m_WaitLimitMs = 0; // 0: no limit
    int m_RetryMicroseconds = 1000;
};

std::unique_ptr<ByteSource> OpenFileSource(const std::string& path, uint64_t offset, uint64_t length, Result* result);
std::unique_ptr<ByteSource> OpenMemorySource(const uint8_t* data, uint64_t size);
std::unique_ptr<ByteSource> OpenUserSource(const CreateSoundInfo& info, const char* name, Result* result);

// A decoder gives frames in its native format (`format`).
class Decoder
{
public:
    virtual ~Decoder() = default;
    // Fills up to `frames` frames; `*got` less than asked with kResultEndOfFile at the end.
    virtual Result Read(void* target, uint32_t frames, uint32_t* got) = 0;
    virtual Result Seek(uint64_t frame) = 0;
    SoundType m_Type = kSoundTypeUnknown;
    SoundFormat m_Format = kFormatNone;
    int m_Channels = 0;
    int m_Rate = 0;
    int m_Bits = 0; // of the encoded data
    uint64_t m_LengthFrames = 0;
    bool m_LengthKnown = false;
    std::unique_ptr<ByteSource> m_Source;
};

struct DecoderRequest
{
    uint32_t mode = 0;
    SoundType suggestedType = kSoundTypeUnknown;
    int rawChannels = 0;
    int rawRate = 0;
    SoundFormat rawFormat = kFormatNone;
    int trackerRate = 48000;
    // When set, what is wrong with data a decoder refuses, or plays only in part, is written here.
    std::string* problem = nullptr;
};
// Probes the bytes (the suggested type first) and opens the decoder, or answers why not.
Result OpenDecoder(std::unique_ptr<ByteSource> source, const DecoderRequest& request, std::unique_ptr<Decoder>* decoder);

// Limits of what a WAV or raw sound may declare.
constexpr int kMaxInputChannels = 8;
constexpr int kMinRate = 100;
constexpr int kMaxRate = 768000;

// Decoded frames of one stream between the stream thread (writer) and the mixer (reader).
struct StreamState
{
    std::mutex m_Mutex;
    // The bytes the decoder reads, when the stream keeps them alive (a compressed sample's voice);
    // declared first, so that they outlive the decoder.
    std::shared_ptr<const std::vector<uint8_t>> m_Bytes;
    std::unique_ptr<Decoder> m_Decoder;
    // PCM callback streams have no decoder.
    Sound* m_PCMSound = nullptr;
    PCMReadCallback m_PCMRead = nullptr;
    PCMSetPositionCallback m_PCMSetPosition = nullptr;
    SoundFormat m_PCMFormat = kFormatNone;
    uint32_t m_ChunkFrames = 4096;

    int m_Channels = 0;
    uint64_t m_LengthFrames = 0; // 0 when unknown (played to the decoder's end)
    std::vector<float> m_Ring;   // capacity x channels
    uint64_t m_Capacity = 0;     // frames
    uint64_t m_ReadIndex = 0;    // absolute frame counts; ring slot = index % capacity
    uint64_t m_WriteIndex = 0;
    uint64_t m_DecodeFrame = 0;  // position in the sound of the next decoded frame
    bool m_DecoderAtEnd = false; // everything decoded (not looping)
    bool m_Failed = false;
    bool m_LastAnswerNotReady = false; // PCM callback's latest answer
    uint64_t m_Attempts = 0;           // PCM callback calls so far
    std::atomic<bool> m_Loop{false};
    std::atomic<bool> m_Cancel{false};
    std::atomic<bool> m_Active{false}; // a voice reads it
    uint64_t m_SeekGeneration = 0;
    int64_t m_PendingSeek = -1;  // frame to seek to before decoding on
    bool m_RewindPending = false; // the loop came on after the decoder's end: start again
    std::atomic<uint64_t> m_Starved{0};

    uint64_t Available() const { return m_WriteIndex - m_ReadIndex; }
    // Decoded far enough, or it cannot be: at its end, failed, unplayed, or its PCM callback
    // answered not-ready to a call made after `attemptsBefore`.
    bool Settled(uint64_t needFrames, uint64_t attemptsBefore) const
    {
        return m_PendingSeek < 0 &&
               (Available() >= needFrames || m_DecoderAtEnd || m_Failed || !m_Active || (m_LastAnswerNotReady && m_Attempts > attemptsBefore));
    }
    // The loop may come on after the stream thread decoded a short sound to its end (it starts
    // decoding when the sound is created): the thread then goes back to the start, after the
    // frames it decoded, instead of the stream ending there.
    void SetLoop(bool loop)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Loop = loop;
        if (loop && m_DecoderAtEnd && !m_Failed && m_DecodeFrame != 0)
        {
            m_DecoderAtEnd = false;
            m_RewindPending = true;
        }
    }
};

class StreamThread
{
public:
    StreamThread();
    ~StreamThread();
    void Add(const std::shared_ptr<StreamState>& stream);
    // With `wait`, returns once the thread is out of the stream's callbacks.
    void Remove(const std::shared_ptr<StreamState>& stream, bool wait = true);
    void Wake();
    // Waits until the stream holds `frames` decoded frames (or cannot get them); false on time-out.
    bool WaitFor(const std::shared_ptr<StreamState>& stream, uint64_t frames, int timeoutMs);
    // Runs one decoding step for a stream (the thread's work; also used by the fuzz targets).
    static bool Step(StreamState& stream);

private:
    void Run();
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Progress;
    std::vector<std::shared_ptr<StreamState>> m_Streams;
    StreamState* m_Busy = nullptr;
    bool m_Quit = false;
    bool m_Pending = false;
    std::thread m_Thread;
};

// Biquad section (direct form I) per channel.
struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    void SetLowPass(double rate, double cutoff, double q);
    void SetHighPass(double rate, double cutoff, double q);
};

// Feedback-delay-network reverb with early reflections, driven by the reverb record's fields.
class ReverbEngine
{
public:
    void Configure(const ReverbProperties& properties, int rate, int channels);
    // Adds the reverberated `in` into `out` (wet only).
    void Process(const float* in, float* out, uint32_t frames, int channels, float wetScale);
    void Clear();

private:
    static constexpr int kLines = 8;
    static constexpr int kDiffusers = 4;
    int m_Rate = 0;
    int m_Channels = 0;
    // Each line holds its length plus the most the modulation shortens it by.
    std::vector<float> m_Lines[kLines];
    uint32_t m_LineLength[kLines] = {};
    uint32_t m_LineCapacity[kLines] = {};
    uint32_t m_LinePos[kLines] = {};
    float m_LineGain[kLines] = {};
    // Extra gain of the band below the LF reference: its own decay minus the line's.
    float m_LineLFGain[kLines] = {};
    float m_Damp[kLines] = {};
    float m_DampState[kLines] = {};
    float m_LineLFState[kLines] = {};
    // Schroeder all-pass diffusers ahead of the lines.
    std::vector<float> m_Diffusers[kDiffusers];
    uint32_t m_DiffuserPos[kDiffusers] = {};
    float m_Diffusion = 0;
    std::vector<float> m_PreDelay;
    uint32_t m_PreDelayPos = 0;
    uint32_t m_ReflectionsDelay = 0;
    uint32_t m_ReverbDelay = 0;
    float m_RoomGain = 0;
    float m_ReflectionsGain = 0;
    float m_ReverbGain = 0;
    float m_InputHFCoefficient = 0;
    float m_InputHFState[kMaxInputChannels] = {};
    // The room LF shelf: the band below the LF reference is scaled by the room LF gain.
    float m_LFCoefficient = 0;
    float m_RoomLFGain = 1;
    float m_InputLFState = 0;
    // Delay modulation: the lines' reads move by up to this many frames, in turns of the period.
    float m_ModulationFrames = 0;
    double m_ModulationPhase = 0;
    double m_ModulationStep = 0;
    bool m_Configured = false;
};

// Spectrum arithmetic (in KitSpectrum.cpp).
float WindowValue(int window, int index, int size);
// Magnitudes of `count` bins from 2 x count samples; false when count is not a power of two in
// 64..8192.
bool ComputeSpectrum(const float* samples, int count, int window, float* values);

// The latest output of a voice or group, kept once asked for.
struct History
{
    static constexpr uint32_t kFrames = 16384;
    std::vector<float> m_Samples; // kFrames x channels
    uint32_t m_Write = 0;
    int m_Channels = 0;
    void Push(const float* block, uint32_t frames, int channels);
    bool Latest(int outputChannel, float* values, int count) const;
};

} // namespace Detail
} // namespace AudioKit
