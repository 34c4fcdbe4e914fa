#pragma once

// The kit's objects behind the public classes. Every member is guarded by the system's mutex
// unless it says otherwise.

#include "Platform/AudioKit/KitInternal.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace AudioKit
{
namespace Detail
{
class SystemImpl;
class GroupImpl;

enum class SoundKind
{
    Sample,           // decoded data in m_Data, in m_Format
    CompressedSample, // encoded bytes kept; each play decodes its own stream
    Stream,           // one stream, one voice at a time
};

class SoundImpl final : public Sound
{
public:
    explicit SoundImpl(SystemImpl* system);
    ~SoundImpl() override;
    SystemImpl* Owner() const;

    SoundKind m_Kind = SoundKind::Sample;
    uint32_t m_Mode = 0;
    SoundType m_Type = kSoundTypeUnknown;
    SoundFormat m_Format = kFormatNone; // what a voice reads (decoded)
    int m_Channels = 0;
    int m_Bits = 0;
    float m_Frequency = 0;
    int m_Priority = 128;
    uint64_t m_LengthFrames = 0;
    void* m_UserData = nullptr;
    KitBuffer m_Data;
    bool m_Locked = false;
    void* m_LockRegion1 = nullptr;
    void* m_LockRegion2 = nullptr;
    // Compressed samples: the encoded bytes and how to open them again. Shared with the streams
    // of the voices that play it, which the stream thread may still be decoding when the voice
    // ends or the sound is released.
    std::shared_ptr<std::vector<uint8_t>> m_Encoded = std::make_shared<std::vector<uint8_t>>();
    DecoderRequest m_Request;
    // Streams.
    std::shared_ptr<StreamState> m_Stream;
    uint64_t m_EncodedBytes = 0;
};

class DSPImpl final : public DSP
{
public:
    DSPImpl(SystemImpl* system, int type);
    ~DSPImpl() override;

    // Runs the unit over one block in place (`scratch` holds frames x channels floats).
    void Process(float* buffer, float* scratch, uint32_t frames, int channels, int rate);
    int ParameterCount() const;
    void Reset();

    SystemImpl* m_System;
    int m_Type;                      // DSPType, -1 custom, -2 group head
    float m_Parameters[16] = {};
    bool m_Bypass = false;
    bool m_Dirty = true;
    void* m_UserData = nullptr;
    DSPDescription m_Description;
    GroupImpl* m_Group = nullptr;    // the group whose chain holds it
    GroupImpl* m_HeadOf = nullptr;   // a group head's group
    bool m_Playing = false;          // played on a voice
    // State.
    int m_StateChannels = 0;
    int m_StateRate = 0;
    Biquad m_Biquad;
    std::vector<double> m_BiquadState;   // 4 per channel
    std::vector<float> m_Delay;          // echo and chorus lines, per channel
    uint32_t m_DelayLength = 0;
    uint32_t m_DelayPos = 0;
    double m_Phase = 0;
    ReverbEngine m_Reverb;
};

class GroupImpl final : public ChannelGroup
{
public:
    GroupImpl(SystemImpl* system, const char* name);
    ~GroupImpl() override;

    SystemImpl* m_System;
    std::string m_Name;
    GroupImpl* m_Parent = nullptr;
    std::vector<GroupImpl*> m_Children;
    std::vector<DSPImpl*> m_Chain;
    std::unique_ptr<DSPImpl> m_Head;
    bool m_Connected = true;
    float m_Volume = 1.0F;
    std::vector<float> m_Buffer;
    mutable std::unique_ptr<History> m_History;
};

class ReverbImpl final : public Reverb
{
public:
    explicit ReverbImpl(SystemImpl* system) : m_System(system) {}
    SystemImpl* m_System;
    Vector m_Position;
    float m_MinDistance = 0;
    float m_MaxDistance = 0;
    ReverbProperties m_Properties;
    bool m_Active = true;
};

struct Voice
{
    uint32_t m_Generation = 1;
    bool m_InUse = false;
    uint64_t m_Sequence = 0;
    SoundImpl* m_Sound = nullptr;
    DSPImpl* m_DSP = nullptr;
    std::shared_ptr<StreamState> m_Stream;
    GroupImpl* m_Group = nullptr;
    uint32_t m_Mode = 0;
    bool m_Paused = false;
    bool m_Mute = false;
    float m_Volume = 1.0F;
    float m_Frequency = 0;
    float m_Pan = 0;
    int m_Priority = 128;
    // Sample position in frames, 32.32 fixed point (signed for backward play).
    int64_t m_Position = 0;
    // Stream voices: frames taken from the ring, not yet passed (front = current frame).
    std::vector<float> m_Window;
    uint32_t m_WindowFrames = 0;
    uint64_t m_StreamFrame = 0; // sound position of the window's first frame
    uint64_t m_StartClock = 0;
    uint64_t m_EndClock = 0;
    int m_ReverbRoom = 0;
    Vector m_Position3D, m_Velocity3D;
    float m_MinDistance = 1.0F;
    float m_MaxDistance = 10000.0F;
    float m_ConeInside = 360.0F, m_ConeOutside = 360.0F, m_ConeOutsideVolume = 1.0F;
    Vector m_ConeOrientation{0, 0, 1};
    float m_Spread = 0;
    float m_PanLevel = 1.0F;
    float m_DopplerLevel = 1.0F;
    void* m_UserData = nullptr;
    // For 3-D voices: computed on the caller's thread when the voice starts or resumes, when its
    // 3-D settings or the listener change, and at every update; the mixer only reads them.
    float m_Gain3D = 1.0F;
    float m_Pan3D = 0;
    float m_Doppler = 1.0F;
    mutable std::unique_ptr<History> m_History;
};

class OutputSink;

class SystemImpl final : public System
{
public:
    SystemImpl();
    ~SystemImpl() override;

    // Everything below is guarded by m_Mutex (recursive: callbacks may call back in).
    mutable std::recursive_mutex m_Mutex;

    // Settings.
    OutputType m_Output = kOutputAuto;
    std::string m_OutputPath = "audiokit-output.wav";
    bool m_OutputFloat = false;
    bool m_ManualClock = false;
    int m_Driver = 0;
    int m_SpeakerMode = kSpeakerModeStereo;
    uint32_t m_BlockLength = 1024;
    int m_BlockCount = 4;
    uint32_t m_StreamBufferBytes = 64000;
    int m_Rate = 48000;
    SoundFormat m_SoftwareFormat = kFormatPCM16;
    int m_RawChannels = 2;
    int m_MaxInputChannels = 8;
    int m_OutputChannels = 2;

    bool m_Initialized = false;
    std::vector<Voice> m_Voices;
    uint64_t m_PlaySequence = 0;
    std::vector<std::unique_ptr<SoundImpl>> m_Sounds;
    std::vector<std::unique_ptr<DSPImpl>> m_DSPs;
    std::vector<std::unique_ptr<GroupImpl>> m_Groups; // [0] is the master
    std::vector<std::unique_ptr<ReverbImpl>> m_Reverbs;
    GroupImpl* m_Master = nullptr;

    // 3-D.
    RolloffCallback m_Rolloff = nullptr;
    float m_DopplerScale = 1.0F, m_DistanceFactor = 1.0F, m_RolloffScale = 1.0F;
    Vector m_ListenerPosition, m_ListenerVelocity, m_ListenerForward{0, 0, 1}, m_ListenerUp{0, 1, 0};
    DeviceListChangedCallback m_DeviceCallback = nullptr;
    void* m_DeviceCallbackData = nullptr;
    DeviceNames m_Devices; // the output devices as last listed
    uint64_t m_DeviceGeneration = 0;
    std::chrono::steady_clock::time_point m_DeviceCheckTime;

    // Mixer.
    std::atomic<uint64_t> m_Clock{0};
    uint64_t m_PendingManualFrames = 0;
    std::vector<float> m_Scratch, m_Scratch2, m_Scratch3, m_ReverbInput, m_Silence;
    ReverbEngine m_ZoneReverb;
    ReverbProperties m_ZoneProperties;
    float m_ZoneWeight = 0;
    bool m_ZoneConfigured = false;

    std::unique_ptr<OutputSink> m_Sink;
    std::unique_ptr<StreamThread> m_Streams;
    std::thread m_MixerThread;
    std::atomic<bool> m_MixerQuit{false};
    std::condition_variable_any m_MixerWake;

    // Recording: one capture device per record driver, filling a sample.
    struct Recorder
    {
        SystemImpl* m_System = nullptr;
        int m_Driver = 0;
        uint32_t m_Device = 0; // SDL device id
        SoundImpl* m_Sound = nullptr;
        bool m_Loop = false;
        bool m_Recording = false;
        uint64_t m_Position = 0; // frames written, within the sound
    };
    std::vector<std::unique_ptr<Recorder>> m_Recorders;
    bool m_SDLRecordInit = false;
    // Stops the recorders matching `driver` (any with -1) or `sound`, closing their devices
    // without holding the lock (the capture callback takes it).
    void StopRecorders(int driver, SoundImpl* sound, std::unique_lock<std::recursive_mutex>& lock);

    // Voices.
    Voice* Resolve(uint32_t handle);
    uint32_t HandleOf(uint32_t slot) const;
    void FreeVoice(Voice& voice);
    Result StartVoice(SoundImpl* sound, DSPImpl* dsp, GroupImpl* group, bool paused, Channel* channel);

    // Mixing one block into `out` (frames x output channels); caller holds m_Mutex.
    void MixBlock(float* out);
    void MixGroup(GroupImpl& group, uint64_t clock);
    void MixVoice(Voice& voice, uint64_t clock);
    // Frames a stream voice will take from its ring in the next block.
    uint64_t StreamNeed(const Voice& voice) const;
    void UpdateZoneReverb();

    Result OpenOutput();
    void CloseOutput();
    void MixerLoop();
    void ReleaseAll();
    Result CheckInitialized() const { return m_Initialized ? kResultOk : kResultNotInitialized; }
    Result CheckNotInitialized() const { return m_Initialized ? kResultAlreadyInitialized : kResultOk; }

    Result CreateSoundInternal(const void* nameOrData, uint32_t mode, const CreateSoundInfo* info, Sound** sound);
    void StopVoicesOf(SoundImpl* sound);
    void DetachDSP(DSPImpl* dsp);
    void Recompute3D(Voice& voice, uint32_t slot);
    void Recompute3D(Voice& voice) { Recompute3D(voice, static_cast<uint32_t>(&voice - m_Voices.data())); }
    void Recompute3DAll();
};

inline SystemImpl* SoundImpl::Owner() const
{
    return static_cast<SystemImpl*>(m_System);
}

// kResultOk when `driver` names an output (or recording) driver, else why not.
Result CheckDriver(System* system, int driver, bool recording);

// A voice's or group's latest output, kept from the first request on.
Result HistoryWave(std::unique_ptr<History>& history, int outputChannels, float* values, int count, int outputChannel);
Result HistorySpectrum(std::unique_ptr<History>& history, int outputChannels, float* values, int count, int outputChannel, int window);

// Where mixed blocks go.
class OutputSink
{
public:
    virtual ~OutputSink() = default;
    virtual Result Open(SystemImpl& system) = 0;
    virtual void Close() = 0;
    // WAV and no-sound: the block is written (or dropped) at once.
    virtual void Write(const float* block, uint32_t frames, int channels) = 0;
    // SDL2 output: space for more blocks in its ring.
    virtual bool WantsBlock() { return false; }
    virtual void WaitForSpace(std::unique_lock<std::recursive_mutex>& lock) {}
    virtual bool RealTimePaced() const { return true; }
    virtual uint64_t Underruns() const { return 0; }
};
std::unique_ptr<OutputSink> MakeNullSink();
std::unique_ptr<OutputSink> MakeWavSink();
std::unique_ptr<OutputSink> MakeSDLSink();

// 16-bit output conversion.
inline int16_t ToPCM16(float value)
{
    float v = value > 1.0F ? 1.0F : (value < -1.0F ? -1.0F : value);
    return static_cast<int16_t>(std::lrint(v * 32767.0F));
}

} // namespace Detail
} // namespace AudioKit
