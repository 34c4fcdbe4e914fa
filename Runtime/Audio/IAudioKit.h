#pragma once

#include "Runtime/Core/Math/Vector3.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

// What the audio front end asks of the audio kit: one mixing system with its output, sounds,
// voices (channels), channel groups, DSP units, reverbs and recording devices. The host installs
// a kit at start-up (tests install the same one); without one the audio manager has no system
// and every audio operation does nothing.
//
// Every call answers the kit's result code: 0 is success, any other code has a text from
// ResultText, which the callers log. The handles are the kit's own objects, opaque here: the kit
// owns each until its Release or until the system closes. A KitChannel is a value naming one
// voice; a voice that ended answers kKitInvalidHandle.
//
// Threads: calls come from the main thread. The kit calls the PCM and file callbacks of a sound
// on its stream thread (or the caller's thread on a manual clock) and the DSP read callback on its
// mixer thread; the device-list callback runs inside Update, on the caller's thread; the rolloff
// callback runs on the caller's thread in Update and in the calls that start, resume or move a
// voice or the listener (a starting voice may have no user data yet).

struct KitSound;
struct KitChannelGroup;
struct KitDSP;
struct KitReverb;

struct KitChannel
{
    uint64_t value = 0;
    bool IsNull() const { return value == 0; }
    bool operator==(const KitChannel& other) const { return value == other.value; }
};

enum KitResult : int
{
    kKitOk = 0,
    kKitInvalidParameter = 1,
    kKitInvalidHandle = 2,
    kKitNotReady = 3,
    kKitEndOfFile = 4,
    kKitFileCouldNotSeek = 8,
    kKitOutputFailed = 11,
    kKitNoDriver = 12,
    kKitUnsupportedFormat = 25,
};

// Mode bits of sounds and channels.
enum KitMode : uint32_t
{
    kKitLoopOff = 1u << 0,
    kKitLoopNormal = 1u << 1,
    kKit2D = 1u << 3,
    kKit3D = 1u << 4,
    kKitSoftware = 1u << 6,
    kKitCreateStream = 1u << 7,
    kKitCreateSample = 1u << 8,
    kKitCreateCompressedSample = 1u << 9,
    kKitOpenUser = 1u << 10,
    kKitOpenMemory = 1u << 11,
    kKitOpenRaw = 1u << 12,
    kKitAccurateTime = 1u << 14,
    kKitMPEGSearch = 1u << 15,
    kKitIgnoreTags = 1u << 17,
    kKitUnicode = 1u << 19,
    kKit3DCustomRolloff = 1u << 26,
};

enum KitTimeUnit : int
{
    kKitMilliseconds = 1,
    kKitPCM = 2,
    kKitPCMBytes = 4,
};

// Record-format capability bits of a recording device.
enum KitRecordCaps : unsigned
{
    kKitCapsInputPCM8 = 1u << 3,
    kKitCapsInputPCM16 = 1u << 4,
    kKitCapsInputFloat = 1u << 5,
};

constexpr int kKitSpeakerModeStereo = 2;
constexpr unsigned kKitInitProfile = 0x20;

using KitPCMReadCallback = int (*)(KitSound* sound, void* data, uint32_t dataBytes);
using KitPCMSetPositionCallback = int (*)(KitSound* sound, uint64_t positionFrames);
using KitFileOpenCallback = int (*)(uint64_t* fileSize, void** handle, void* userData);
using KitFileCloseCallback = int (*)(void* handle, void* userData);
using KitFileReadCallback = int (*)(void* handle, void* buffer, uint32_t sizeBytes, uint32_t* bytesRead, void* userData);
using KitFileSeekCallback = int (*)(void* handle, uint64_t position, void* userData);
// `length` frames of `channels` interleaved floats in, the same out.
using KitDSPReadCallback = int (*)(KitDSP* dsp, const float* in, float* out, uint32_t length, int channels);
using KitRolloffCallback = float (*)(KitChannel channel, float distance);
using KitDeviceListChangedCallback = void (*)();
using KitAllocCallback = void* (*)(size_t size, unsigned type, const char* label);
using KitReallocCallback = void* (*)(void* block, size_t size, unsigned type, const char* label);
using KitFreeCallback = void (*)(void* block, unsigned type, const char* label);

// The front end's callbacks, one set for the system (the per-sound and per-unit data travels in
// their user data).
struct KitCallbacks
{
    KitRolloffCallback rolloff = nullptr;
    KitDeviceListChangedCallback deviceListChanged = nullptr;
    KitPCMReadCallback pcmRead = nullptr;
    KitPCMSetPositionCallback pcmSetPosition = nullptr;
    KitFileOpenCallback fileOpen = nullptr;
    KitFileCloseCallback fileClose = nullptr;
    KitFileReadCallback fileRead = nullptr;
    KitFileSeekCallback fileSeek = nullptr;
    KitDSPReadCallback dspRead = nullptr;
};

struct KitSoundInfo
{
    uint64_t length = 0;     // memory: bytes; user sound: bytes of PCM; named file: bytes from fileOffset
    uint64_t fileOffset = 0; // named file: where the sound's bytes start
    int channels = 0;
    int defaultFrequency = 0;
    int format = 0;          // sample format code
    uint32_t decodeBufferSize = 0;
    int suggestedSoundType = 0;
    int audioQueuePolicy = 0;
    bool pcmCallbacks = false;  // user sound fed by the system's PCM callbacks
    bool fileCallbacks = false; // opened through the system's file callbacks with fileUserData
    void* fileUserData = nullptr;
    void* userData = nullptr;   // the sound's user data
};

// The reverb record, twenty 4-byte fields in this order; levels in millibels.
struct KitReverbProperties
{
    int instance = 0;
    int environment = -1;
    float environmentDiffusion = 1.0F;
    int room = -10000;
    int roomHF = 0;
    int roomLF = 0;
    float decayTime = 1.0F;
    float decayHFRatio = 0.5F;
    float decayLFRatio = 1.0F;
    int reflections = -10000;
    float reflectionsDelay = 0.02F;
    int reverb = 0;
    float reverbDelay = 0.04F;
    float modulationTime = 0.25F;
    float modulationDepth = 0.0F;
    float hfReference = 5000.0F;
    float lfReference = 250.0F;
    float diffusion = 100.0F;
    float density = 100.0F;
    uint32_t flags = 0;
};
static_assert(sizeof(KitReverbProperties) == 80, "twenty 4-byte fields");

class IAudioKit
{
public:
    virtual ~IAudioKit() = default;

    virtual const char* ResultText(int result) = 0;
    virtual int SetMemoryCallbacks(KitAllocCallback alloc, KitReallocCallback realloc, KitFreeCallback free) = 0;
    virtual int SetDebugLevel(int level) = 0;

    // The system. Create makes the one system (it keeps the outputs the host chose); Close takes
    // it back to before Init, releasing every object; Release ends it.
    virtual bool HasSystem() = 0;
    virtual int CreateSystem() = 0;
    virtual int ReleaseSystem() = 0;
    virtual int SetOutputNoSound() = 0;
    // Whether the system plays on a sound device (not into a file or nowhere).
    virtual bool IsDeviceOutput() = 0;
    virtual int GetNumDrivers(int* count) = 0;
    virtual int GetDriver(int* driver) = 0;
    virtual int SetDriver(int driver) = 0;
    virtual int GetDriverCaps(int driver, unsigned* caps, int* speakerMode) = 0;
    virtual int SetSpeakerMode(int mode) = 0;
    virtual int SetDSPBufferSize(uint32_t length, int count) = 0;
    virtual int GetDSPBufferSize(uint32_t* length, int* count) = 0;
    virtual int SetStreamBufferSize(uint32_t bytes) = 0;
    virtual int GetStreamBufferSize(uint32_t* bytes) = 0;
    // 16-bit output, linear resampling; outputChannels 0 leaves them to the kit.
    virtual int SetSoftwareFormat(int sampleRate, int outputChannels, int maxInputChannels) = 0;
    virtual int GetSoftwareFormat(int* sampleRate, int* outputChannels, int* maxInputChannels) = 0;
    virtual int SetCallbacks(const KitCallbacks& callbacks) = 0;
    virtual int Init(int maxChannels, unsigned flags, void* platformData) = 0;
    virtual int Close() = 0;
    virtual int Update() = 0;
    virtual int Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) = 0;
    virtual int Set3DListenerAttributes(int listener, const Vector3f& position, const Vector3f& velocity,
                                        const Vector3f& forward, const Vector3f& up) = 0;
    virtual int GetDSPClock(uint64_t* clock) = 0;

    virtual int CreateSound(const void* nameOrData, uint32_t mode, const KitSoundInfo* info, KitSound** sound) = 0;
    virtual int CreateDSPByType(int type, KitDSP** dsp) = 0;
    // A unit whose blocks go to the system's DSP read callback.
    virtual int CreateCustomDSP(void* userData, KitDSP** dsp) = 0;
    virtual int CreateChannelGroup(const char* name, KitChannelGroup** group) = 0;
    virtual int GetMasterChannelGroup(KitChannelGroup** group) = 0;
    virtual int CreateReverb(KitReverb** reverb) = 0;
    virtual int PlaySound(KitSound* sound, KitChannelGroup* group, bool paused, KitChannel* channel) = 0;
    virtual int PlayDSP(KitDSP* dsp, KitChannelGroup* group, bool paused, KitChannel* channel) = 0;
    virtual int GetWaveData(float* values, int count, int outputChannel) = 0;
    virtual int GetSpectrum(float* values, int count, int outputChannel, int window) = 0;

    // Sounds.
    virtual int ReleaseSound(KitSound* sound) = 0;
    virtual int GetSoundLength(KitSound* sound, uint64_t* length, KitTimeUnit unit) = 0;
    virtual int GetSoundFormat(KitSound* sound, int* type, int* format, int* channels, int* bits) = 0;
    virtual int GetSoundDefaultFrequency(KitSound* sound, float* frequency) = 0;
    virtual int GetSoundMode(KitSound* sound, uint32_t* mode) = 0;
    virtual int SetSoundMode(KitSound* sound, uint32_t mode) = 0;
    virtual int GetSoundMemoryUsed(KitSound* sound, uint64_t* bytes) = 0;
    virtual int LockSound(KitSound* sound, uint64_t offset, uint64_t length, void** region1, void** region2,
                          uint64_t* length1, uint64_t* length2) = 0;
    virtual int UnlockSound(KitSound* sound, void* region1, void* region2, uint64_t length1, uint64_t length2) = 0;
    virtual int SetSoundUserData(KitSound* sound, void* userData) = 0;
    virtual void* GetSoundUserData(KitSound* sound) = 0;

    // Channels.
    virtual int SetPaused(KitChannel channel, bool paused) = 0;
    virtual int GetPaused(KitChannel channel, bool* paused) = 0;
    virtual int Stop(KitChannel channel) = 0;
    virtual int IsPlaying(KitChannel channel, bool* playing) = 0;
    virtual int SetVolume(KitChannel channel, float volume) = 0;
    virtual int GetVolume(KitChannel channel, float* volume) = 0;
    virtual int SetFrequency(KitChannel channel, float frequency) = 0;
    virtual int GetFrequency(KitChannel channel, float* frequency) = 0;
    virtual int SetPan(KitChannel channel, float pan) = 0;
    virtual int SetMute(KitChannel channel, bool mute) = 0;
    virtual int SetPriority(KitChannel channel, int priority) = 0;
    virtual int SetMode(KitChannel channel, uint32_t mode) = 0;
    virtual int GetMode(KitChannel channel, uint32_t* mode) = 0;
    virtual int SetPosition(KitChannel channel, uint64_t position, KitTimeUnit unit) = 0;
    virtual int GetPosition(KitChannel channel, uint64_t* position, KitTimeUnit unit) = 0;
    virtual int SetDelay(KitChannel channel, uint64_t startClock, uint64_t endClock) = 0;
    virtual int GetDelay(KitChannel channel, uint64_t* startClock, uint64_t* endClock) = 0;
    virtual int SetChannelGroup(KitChannel channel, KitChannelGroup* group) = 0;
    virtual int GetChannelGroup(KitChannel channel, KitChannelGroup** group) = 0;
    virtual int SetReverbSend(KitChannel channel, int room) = 0;
    virtual int Set3DAttributes(KitChannel channel, const Vector3f& position, const Vector3f& velocity) = 0;
    virtual int Set3DMinMaxDistance(KitChannel channel, float minDistance, float maxDistance) = 0;
    virtual int Set3DConeSettings(KitChannel channel, float insideAngle, float outsideAngle, float outsideVolume) = 0;
    virtual int Set3DSpread(KitChannel channel, float degrees) = 0;
    virtual int Get3DSpread(KitChannel channel, float* degrees) = 0;
    virtual int Set3DPanLevel(KitChannel channel, float level) = 0;
    virtual int Get3DPanLevel(KitChannel channel, float* level) = 0;
    virtual int Set3DDopplerLevel(KitChannel channel, float level) = 0;
    virtual int SetUserData(KitChannel channel, void* userData) = 0;
    virtual int GetUserData(KitChannel channel, void** userData) = 0;
    virtual int GetCurrentSound(KitChannel channel, KitSound** sound) = 0;
    virtual int GetWaveData(KitChannel channel, float* values, int count, int outputChannel) = 0;
    virtual int GetSpectrum(KitChannel channel, float* values, int count, int outputChannel, int window) = 0;

    // Channel groups.
    virtual int ReleaseGroup(KitChannelGroup* group) = 0;
    virtual int AddGroup(KitChannelGroup* parent, KitChannelGroup* child) = 0;
    virtual int GetParentGroup(KitChannelGroup* group, KitChannelGroup** parent) = 0;
    virtual int SetGroupVolume(KitChannelGroup* group, float volume) = 0;
    virtual int GetGroupVolume(KitChannelGroup* group, float* volume) = 0;
    virtual int AddDSP(KitChannelGroup* group, KitDSP* dsp) = 0;
    virtual int GetDSPHead(KitChannelGroup* group, KitDSP** head) = 0;
    virtual int GetGroupWaveData(KitChannelGroup* group, float* values, int count, int outputChannel) = 0;
    virtual int GetGroupSpectrum(KitChannelGroup* group, float* values, int count, int outputChannel, int window) = 0;

    // DSP units.
    virtual int ReleaseDSP(KitDSP* dsp) = 0; // returns once the mixer is out of its callback
    virtual int SetParameter(KitDSP* dsp, int index, float value) = 0;
    virtual int GetParameter(KitDSP* dsp, int index, float* value) = 0;
    virtual int SetBypass(KitDSP* dsp, bool bypass) = 0;
    virtual int GetBypass(KitDSP* dsp, bool* bypass) = 0;
    virtual int RemoveDSP(KitDSP* dsp) = 0;
    virtual int DisconnectOutputs(KitDSP* dsp) = 0;
    virtual void* GetDSPUserData(KitDSP* dsp) = 0;

    // Reverbs.
    virtual int ReleaseReverb(KitReverb* reverb) = 0;
    virtual int SetReverb3DAttributes(KitReverb* reverb, const Vector3f& position, float minDistance,
                                      float maxDistance) = 0;
    virtual int SetReverbProperties(KitReverb* reverb, const KitReverbProperties& properties) = 0;
    virtual int GetReverbProperties(KitReverb* reverb, KitReverbProperties* properties) = 0;
    virtual int SetReverbActive(KitReverb* reverb, bool active) = 0;

    // Recording.
    virtual int GetRecordNumDrivers(int* count) = 0;
    virtual int GetRecordDriverName(int driver, char* name, int nameSize) = 0;
    virtual int GetRecordDriverCaps(int driver, unsigned* caps, int* minFrequency, int* maxFrequency) = 0;
    virtual int RecordStart(int driver, KitSound* sound, bool loop) = 0;
    virtual int RecordStop(int driver) = 0;
    virtual int IsRecording(int driver, bool* recording) = 0;
    virtual int GetRecordPosition(int driver, uint64_t* frames) = 0;
};

// Null until the host installs a kit; the kit stays owned by the host.
IAudioKit* GetAudioKit();
void SetAudioKit(IAudioKit* kit);

// Copies samples a script made into a buffer the kit mixes: NaN and infinities become 0, which
// the kit's filters and delay lines would otherwise keep in their state for the rest of the run.
inline void CopyScriptSamples(float* out, const float* in, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out[i] = std::isfinite(in[i]) ? in[i] : 0.0F;
}
