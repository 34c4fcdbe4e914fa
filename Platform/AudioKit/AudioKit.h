#pragma once

// The audio kit: a software mixer with its own objects (system, sounds, channels, channel groups,
// DSP units, reverbs), result codes and handles. It needs nothing of the engine; the audio front
// end reaches it through an interface of its own. README.md ("Audio kit") writes down the mixing
// arithmetic.
//
// Ownership: the caller creates one `System` with `System::Create` and owns it until
// `System::Release`. Every object the system creates (sound, channel group, DSP unit, reverb) is
// owned by the system and lives until its own `Release` or the system's; the caller must not use
// its pointer afterwards. Channels are handles: a value that names a voice and its generation, so
// a handle of a voice that ended or was taken by another play answers kResultInvalidHandle.
//
// Threads: every call may come from any thread; the system serialises them with the mixer. The
// kit's mixer thread ("AudioKitMixer") runs DSP read callbacks, its stream thread
// ("AudioKitStream") runs PCM read and set-position callbacks and file callbacks of streams.
// The device-list callback runs in `System::update` on the caller's thread. The 3-D rolloff
// callback runs on the caller's thread too, never the mixer's: in `System::update`, and in the
// calls that start or resume a voice or change its 3-D settings or the listener's, so that the
// next block mixed already has the voice's 3-D gain, pan and Doppler.

#include <cstddef>
#include <cstdint>

namespace AudioKit
{
// 0 is success; every other value has a text from `ResultText`.
enum Result : int
{
    kResultOk = 0,
    kResultInvalidParameter = 1,
    kResultInvalidHandle = 2,
    kResultNotReady = 3,
    kResultEndOfFile = 4,
    kResultOutOfMemory = 5,
    kResultFileNotFound = 6,
    kResultFileBad = 7,
    kResultFileCouldNotSeek = 8,
    kResultNotInitialized = 9,
    kResultAlreadyInitialized = 10,
    kResultOutputFailed = 11,
    kResultNoDriver = 12,
    kResultNotAStream = 13,
    kResultIsAStream = 14,
    kResultDSPInUse = 15,
    kResultNotRecording = 16,
    kResultRecordFailed = 17,
    kResultUnsupported = 18,
    kResultBadName = 19,
    kResultUnsupportedFormat = 25,
};

// The kit's message for a result code; "Unknown error." for a code it does not know.
const char* ResultText(int result);

// Memory: the kit takes the data of its samples (the bulk of its memory) from these functions once
// they are set (before the first system is created); the defaults are malloc, realloc and free.
using AllocCallback = void* (*)(size_t size, unsigned type, const char* label);
using ReallocCallback = void* (*)(void* block, size_t size, unsigned type, const char* label);
using FreeCallback = void (*)(void* block, unsigned type, const char* label);
Result SetMemoryCallbacks(AllocCallback alloc, ReallocCallback realloc, FreeCallback free);

// Debug level: 0 is silent; 1 and above write the kit's failures to standard error.
Result SetDebugLevel(int level);
int GetDebugLevel();

struct Vector
{
    float x = 0, y = 0, z = 0;
};

// Sound type codes.
enum SoundType : int
{
    kSoundTypeUnknown = 0,
    kSoundTypeIT = 10,
    kSoundTypeMOD = 12,
    kSoundTypeMPEG = 13,
    kSoundTypeOggVorbis = 14,
    kSoundTypeRaw = 16,
    kSoundTypeS3M = 17,
    kSoundTypeWAV = 20,
    kSoundTypeXM = 21,
    kSoundTypeAudioQueue = 24, // decoded in software as MPEG
};

// Sample format codes; a decoded compressed sound plays as float.
enum SoundFormat : int
{
    kFormatNone = 0,
    kFormatPCM8 = 1, // signed
    kFormatPCM16 = 2,
    kFormatPCM24 = 3, // 3 little-endian bytes
    kFormatPCM32 = 4,
    kFormatFloat = 5,
};

// Mode bits of sounds and channels.
enum Mode : uint32_t
{
    kModeDefault = 0,
    kModeLoopOff = 1u << 0,
    kModeLoopNormal = 1u << 1,
    kMode2D = 1u << 3,
    kMode3D = 1u << 4,
    kModeSoftware = 1u << 6,
    kModeCreateStream = 1u << 7,
    kModeCreateSample = 1u << 8,
    kModeCreateCompressedSample = 1u << 9,
    kModeOpenUser = 1u << 10,
    kModeOpenMemory = 1u << 11,
    kModeOpenRaw = 1u << 12,
    kModeAccurateTime = 1u << 14,
    kModeMPEGSearch = 1u << 15,
    kModeIgnoreTags = 1u << 17,
    kModeUnicode = 1u << 19,
    kMode3DCustomRolloff = 1u << 26,
};

enum TimeUnit : int
{
    kTimeUnitMilliseconds = 1,
    kTimeUnitPCM = 2,       // sample frames
    kTimeUnitPCMBytes = 4,  // frames x channels x bytes of the sound's format
};

// File callbacks of a sound opened with kModeOpenUser and file callbacks. Each answers kResultOk
// (a read may give fewer bytes than asked; `*bytesRead` says how many), kResultNotReady (nothing
// now, try again later), kResultEndOfFile (read: the bytes given are the last) or another code
// (the sound fails with kResultFileBad).
using FileOpenCallback = Result (*)(const char* name, int unicode, uint64_t* fileSize, void** handle, void* userData);
using FileCloseCallback = Result (*)(void* handle, void* userData);
using FileReadCallback = Result (*)(void* handle, void* buffer, uint32_t sizeBytes, uint32_t* bytesRead, void* userData);
using FileSeekCallback = Result (*)(void* handle, uint64_t position, void* userData);

class Sound;
// PCM callbacks of a user sound: fill `data` with `dataBytes` bytes of the sound's format, or
// answer kResultNotReady (the stream waits and plays silence meanwhile).
using PCMReadCallback = Result (*)(Sound* sound, void* data, uint32_t dataBytes);
using PCMSetPositionCallback = Result (*)(Sound* sound, int subSound, uint64_t position, TimeUnit unit);

struct CreateSoundInfo
{
    uint64_t length = 0;          // memory: bytes of data; user sound: bytes of PCM; named file: bytes from fileOffset (0 to its end)
    uint64_t fileOffset = 0;      // named file: where the sound's bytes start
    int channels = 0;             // raw and user sounds, 1-8
    int defaultFrequency = 0;     // raw and user sounds, Hz
    SoundFormat format = kFormatNone; // raw and user sounds
    uint32_t decodeBufferSize = 0;    // frames per PCM callback of a stream (0: 4096)
    SoundType suggestedSoundType = kSoundTypeUnknown;
    int audioQueuePolicy = 0;     // accepted; MPEG is always decoded in software
    PCMReadCallback pcmReadCallback = nullptr;
    PCMSetPositionCallback pcmSetPositionCallback = nullptr;
    FileOpenCallback fileOpen = nullptr;
    FileCloseCallback fileClose = nullptr;
    FileReadCallback fileRead = nullptr;
    FileSeekCallback fileSeek = nullptr;
    void* fileUserData = nullptr;
    void* userData = nullptr;     // the sound's user data
};

class System;
class ChannelGroup;
class DSP;
class Reverb;
namespace Detail
{
class SystemImpl;
}

// A voice handle. The default value names no voice.
class Channel
{
public:
    Channel() = default;
    // The voice a handle value of this system names (a value that names none answers
    // kResultInvalidHandle), for callers that keep handles as plain numbers.
    static Channel FromHandleValue(System* system, uint32_t handle) { return Channel(system, handle); }
    bool IsNull() const { return m_System == nullptr; }
    uint32_t GetHandleValue() const { return m_Handle; }
    bool operator==(const Channel& other) const { return m_System == other.m_System && m_Handle == other.m_Handle; }

    Result SetPaused(bool paused);
    Result GetPaused(bool* paused) const;
    Result Stop();
    Result IsPlaying(bool* playing) const;
    Result SetVolume(float volume);          // 0 and above
    Result GetVolume(float* volume) const;
    Result SetFrequency(float frequency);    // Hz; negative plays backwards (samples only)
    Result GetFrequency(float* frequency) const;
    Result SetPan(float pan);                // -1 left .. 1 right
    Result GetPan(float* pan) const;
    Result SetMute(bool mute);
    Result GetMute(bool* mute) const;
    Result SetPriority(int priority);        // 0 most important .. 255 least
    Result GetPriority(int* priority) const;
    Result SetMode(uint32_t mode);           // loop normal/off, 2-D/3-D, custom rolloff
    Result GetMode(uint32_t* mode) const;
    Result SetPosition(uint64_t position, TimeUnit unit);
    Result GetPosition(uint64_t* position, TimeUnit unit) const;
    // Start and end on the DSP clock (0: none). The voice sounds from its start clock and stops
    // (ends) at its end clock, both to the sample.
    Result SetDelay(uint64_t startClock, uint64_t endClock);
    Result GetDelay(uint64_t* startClock, uint64_t* endClock) const;
    Result SetChannelGroup(ChannelGroup* group);
    Result GetChannelGroup(ChannelGroup** group) const;
    // Reverb send in millibels: room 0 sends fully to the 3-D reverb, -10000 not at all.
    Result SetReverbSend(int room);
    Result GetReverbSend(int* room) const;
    Result Set3DAttributes(const Vector* position, const Vector* velocity);
    Result Get3DAttributes(Vector* position, Vector* velocity) const;
    Result Set3DMinMaxDistance(float minDistance, float maxDistance);
    Result Get3DMinMaxDistance(float* minDistance, float* maxDistance) const;
    Result Set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    Result Set3DConeOrientation(const Vector* orientation);
    Result Set3DSpread(float degrees);       // 0..360
    Result Get3DSpread(float* degrees) const;
    Result Set3DPanLevel(float level);       // 0 (2-D pan) .. 1 (3-D position)
    Result Get3DPanLevel(float* level) const;
    Result Set3DDopplerLevel(float level);   // 0..5
    Result Get3DDopplerLevel(float* level) const;
    Result SetUserData(void* userData);
    Result GetUserData(void** userData) const;
    Result GetCurrentSound(Sound** sound) const;
    // The latest `count` output samples of the voice on one output channel.
    Result GetWaveData(float* values, int count, int outputChannel) const;
    // `count` magnitudes (a power of two, 64..8192) of the latest 2 x count samples on one
    // output channel, under window 0-5.
    Result GetSpectrum(float* values, int count, int outputChannel, int window) const;

private:
    friend class Detail::SystemImpl;
    Channel(System* system, uint32_t handle) : m_System(system), m_Handle(handle) {}
    System* m_System = nullptr;
    uint32_t m_Handle = 0;
};

class Sound
{
public:
    Result Release();
    Result GetLength(uint64_t* length, TimeUnit unit) const;
    Result GetFormat(SoundType* type, SoundFormat* format, int* channels, int* bits) const;
    Result GetDefaults(float* frequency, int* priority) const;
    Result GetMode(uint32_t* mode) const;
    Result SetMode(uint32_t mode); // loop normal/off and 2-D/3-D of the next plays
    Result GetMemoryUsed(uint64_t* bytes) const;
    // A byte range of a sample's data; a range that runs past the end continues at the start in
    // the second region, and is clamped to the data's size.
    Result lock(uint64_t offset, uint64_t length, void** region1, void** region2, uint64_t* length1, uint64_t* length2);
    Result unlock(void* region1, void* region2, uint64_t length1, uint64_t length2);
    Result SetUserData(void* userData);
    Result GetUserData(void** userData) const;
    // Decoding statistics of a stream: blocks that found its ring empty and played silence.
    Result GetStarvedBlocks(uint64_t* blocks) const;
    System* GetSystem() const { return m_System; }

protected:
    Sound(System* system) : m_System(system) {}
    virtual ~Sound() = default;
    System* m_System;
    friend class System;
};

enum DSPType : int
{
    kDSPTypeLowPass = 3,    // 0 cutoff Hz (10..22000), 1 resonance Q (1..10)
    kDSPTypeHighPass = 5,   // 0 cutoff Hz (10..22000), 1 resonance Q (1..10)
    kDSPTypeEcho = 6,       // 0 delay ms (10..5000), 1 decay (0..1), 2 channels (0..16, unused), 3 dry (0..1), 4 wet (0..1)
    kDSPTypeDistortion = 8, // 0 level (0..1)
    kDSPTypeChorus = 12,    // 0 dry, 1-3 wet taps (0..1), 4 delay ms (0.1..100), 5 rate Hz (0..20), 6 depth (0..1)
    kDSPTypeSFXReverb = 17, // 14 parameters, see README.md
};

// A custom unit's read callback, on the mixer thread: `length` frames (never more than the DSP
// buffer length) of `channels` interleaved floats in, the same out.
using DSPReadCallback = Result (*)(DSP* dsp, const float* in, float* out, uint32_t length, int channels);

struct DSPDescription
{
    char name[32] = {};
    int channels = 0; // 0: any
    DSPReadCallback read = nullptr;
    void* userData = nullptr;
};

class DSP
{
public:
    Result Release(); // returns once the mixer is out of the unit's callback
    Result SetParameter(int index, float value); // clamped into the parameter's range
    Result GetParameter(int index, float* value) const;
    Result GetNumParameters(int* count) const;
    Result SetBypass(bool bypass);
    Result GetBypass(bool* bypass) const;
    Result Remove();            // out of the group or channel it is in
    Result DisconnectOutputs(); // a group's head unit: the group stops feeding its parent
    Result SetUserData(void* userData);
    Result GetUserData(void** userData) const;
    Result GetType(int* type) const; // a DSPType, or -1 for a custom unit and -2 for a group head

protected:
    DSP() = default;
    virtual ~DSP() = default;
    friend class System;
};

class ChannelGroup
{
public:
    Result Release(); // children and voices move to the master group
    Result AddGroup(ChannelGroup* child);
    Result GetParentGroup(ChannelGroup** parent) const;
    Result SetVolume(float volume);
    Result GetVolume(float* volume) const;
    Result AddDSP(DSP* dsp); // after the units already there
    Result GetDSPHead(DSP** head) const;
    Result GetName(char* name, int size) const;
    Result GetWaveData(float* values, int count, int outputChannel) const;
    Result GetSpectrum(float* values, int count, int outputChannel, int window) const;

protected:
    ChannelGroup() = default;
    virtual ~ChannelGroup() = default;
    friend class System;
};

// The reverb record, twenty 4-byte fields in this order. Levels are millibels.
struct ReverbProperties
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
static_assert(sizeof(ReverbProperties) == 80, "twenty 4-byte fields");

class Reverb
{
public:
    Result Release();
    Result Set3DAttributes(const Vector* position, float minDistance, float maxDistance);
    Result Get3DAttributes(Vector* position, float* minDistance, float* maxDistance) const;
    Result SetProperties(const ReverbProperties* properties);
    Result GetProperties(ReverbProperties* properties) const;
    Result SetActive(bool active);
    Result GetActive(bool* active) const;

protected:
    Reverb() = default;
    virtual ~Reverb() = default;
    friend class System;
};

enum OutputType : int
{
    kOutputAuto = 0,     // SDL2 audio
    kOutputNoSound = 1,  // mixes and discards in real time
    kOutputWavFile = 2,  // mixes into a WAV file in real time
    kOutputSDL = 3,
};

enum SpeakerMode : int
{
    kSpeakerModeRaw = 0, // the software format's channel count
    kSpeakerModeMono = 1,
    kSpeakerModeStereo = 2,
    kSpeakerModeQuad = 3,
    kSpeakerModeFive = 4,
    kSpeakerModeSix = 5,
    kSpeakerModeEight = 6,
    kSpeakerModeRefused = 7, // not supported: SetSpeakerMode answers kResultUnsupported
};

enum Resampler : int
{
    kResamplerLinear = 1,
};

enum DriverCaps : unsigned
{
    kCapsOutputMultichannel = 1u << 0,
    kCapsOutputFormatPCM16 = 1u << 1,
    kCapsOutputFormatFloat = 1u << 2,
    kCapsInputFormatPCM8 = 1u << 3,
    kCapsInputFormatPCM16 = 1u << 4,
    kCapsInputFormatFloat = 1u << 5,
};

enum InitFlags : unsigned
{
    kInitNormal = 0,
    kInitProfile = 0x20, // accepted; the kit has no profiler connection
};

// Called from `System::update`, without the system's lock held, when the output devices the kit
// lists are not the ones it listed before (checked about once a second, and at the next update
// after `SetListedDevices`); the callback may select a driver again.
using DeviceListChangedCallback = Result (*)(System* system, void* userData);
// Gain 0..1 of a 3-D voice whose mode has kMode3DCustomRolloff, at `distance` from the listener.
// Also called while the voice is being started, before its user data is set.
using RolloffCallback = float (*)(Channel channel, float distance);

// The devices the kit lists and opens, output or capture (`capture`), are SDL's unless a list of
// names stands in their place: the kit then counts and names those, notices changes to them as it
// notices SDL's, and opens a listed device through SDL by its name. For all systems of the
// process; the names are copied. Clearing goes back to SDL's own devices.
Result SetListedDevices(bool capture, const char* const* names, int count);
Result ClearListedDevices(bool capture);

// What the decoders sounds are made with make of encoded bytes (WAV, Ogg Vorbis, MPEG, tracker
// modules), decoded to their end, without a system.
struct EncodedSoundCheck
{
    SoundType type = kSoundTypeUnknown;
    int channels = 0;
    int rate = 0;
    uint64_t frames = 0;
    char problem[256] = {}; // what is wrong, empty when every byte plays
};
// Opens `size` bytes (`suggested` tried first, then what the bytes look like) and decodes them.
// kResultOk when the whole of them plays; else the result a sound of them would give, or
// kResultFileBad for data a sound would play only in part, with the problem said.
Result CheckEncodedSound(const void* data, uint64_t size, SoundType suggested, EncodedSoundCheck* check);

class System
{
public:
    // One system; the caller owns it until Release.
    static Result Create(System** system);
    Result Release();

    // Before init.
    Result SetOutput(OutputType output);
    Result GetOutput(OutputType* output) const;
    // The WAV output's file and sample kind (16-bit or 32-bit float).
    Result SetOutputFile(const char* path, bool floatSamples);
    // WAV and no-sound outputs: mix only when AdvanceClock is called.
    Result SetManualClock(bool manual);
    Result GetNumDrivers(int* count);
    Result GetDriverInfo(int driver, char* name, int nameSize);
    Result GetDriverCaps(int driver, unsigned* caps, int* minFrequency, int* maxFrequency, int* controlPanelSpeakerMode);
    Result SetDriver(int driver); // also after init: reopens the output
    Result GetDriver(int* driver) const;
    Result SetSpeakerMode(int mode);
    Result GetSpeakerMode(int* mode) const;
    Result SetDSPBufferSize(uint32_t length, int count); // length 64..4096, count 2..16
    Result GetDSPBufferSize(uint32_t* length, int* count) const;
    Result SetStreamBufferSize(uint32_t bytes);          // decoded bytes each stream keeps ahead
    Result GetStreamBufferSize(uint32_t* bytes) const;
    Result SetSoftwareFormat(int sampleRate, SoundFormat format, int outputChannels, int maxInputChannels, Resampler resampler);
    Result GetSoftwareFormat(int* sampleRate, SoundFormat* format, int* outputChannels, int* maxInputChannels, Resampler* resampler) const;

    Result init(int maxChannels, unsigned flags, void* platformData);
    Result Close(); // back to before init; objects are released
    Result update(); // once per frame: 3-D, rolloff callbacks, device changes

    // Manual clock: mixes `frames` (whole DSP blocks; a partial block waits for the next call),
    // first letting every playing stream decode as far as the mix will read it.
    Result AdvanceClock(uint64_t frames);

    Result SetDeviceListChangedCallback(DeviceListChangedCallback callback, void* userData);
    Result Set3DRolloffCallback(RolloffCallback callback);
    Result Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    Result Get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale) const;
    Result Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity, const Vector* forward, const Vector* up);
    Result Get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward, Vector* up) const;

    // A name (UTF-8, or UTF-16 with kModeUnicode), a memory block (kModeOpenMemory, info->length
    // bytes, copied for samples and kept by reference for streams and compressed samples, which
    // must outlive the sound) or a user sound (kModeOpenUser).
    Result CreateSound(const void* nameOrData, uint32_t mode, const CreateSoundInfo* info, Sound** sound);
    Result CreateStream(const void* nameOrData, uint32_t mode, const CreateSoundInfo* info, Sound** sound);
    Result CreateDSPByType(int type, DSP** dsp);
    Result CreateDSP(const DSPDescription* description, DSP** dsp);
    Result CreateChannelGroup(const char* name, ChannelGroup** group);
    Result GetMasterChannelGroup(ChannelGroup** group);
    Result CreateReverb(Reverb** reverb);

    // On a free voice, or the least important one (greatest priority, then the oldest play).
    Result PlaySound(Sound* sound, ChannelGroup* group, bool paused, Channel* channel);
    Result PlayDSP(DSP* dsp, ChannelGroup* group, bool paused, Channel* channel);

    Result GetDSPClock(uint64_t* clock) const;
    Result GetChannelsPlaying(int* count) const;
    Result GetWaveData(float* values, int count, int outputChannel) const;
    Result GetSpectrum(float* values, int count, int outputChannel, int window) const;
    // Blocks the output asked for before the mixer had them ready (SDL2 output).
    Result GetOutputUnderruns(uint64_t* blocks) const;

    // Recording from SDL2 capture devices into a user sound of the device's frequency.
    Result GetRecordNumDrivers(int* count);
    Result GetRecordDriverInfo(int driver, char* name, int nameSize);
    Result GetRecordDriverCaps(int driver, unsigned* caps, int* minFrequency, int* maxFrequency);
    Result RecordStart(int driver, Sound* sound, bool loop);
    Result RecordStop(int driver);
    Result IsRecording(int driver, bool* recording);
    Result GetRecordPosition(int driver, uint64_t* frames);

protected:
    System() = default;
    virtual ~System() = default;
};

} // namespace AudioKit
