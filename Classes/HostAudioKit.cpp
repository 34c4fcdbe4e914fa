/*
 * Puts the AudioKit library behind the engine's IAudioKit interface and decides where the player's
 * sound goes: the device, a WAV file or nowhere. HostAudioOutputFor turns the command line into a
 * HostAudioOutput, InstallHostAudioKit builds the adapter around it and registers it, and the
 * front end then calls CreateSystem, Init and Update through the interface. Calls go down as thin
 * conversions of handles, vectors and enums; the kit's callbacks come back up through static
 * functions that read the shared s_Callbacks. The kit's system exists from CreateSystem to
 * ReleaseSystem, and most methods need it. With a manual clock, Update also moves the mixer's time
 * forward by a fixed step.
 */
#include "Classes/HostAudioKit.h"

#include "Classes/HostCommandLine.h"

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/IAudioKit.h"
#include "Runtime/Core/Log.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{
using namespace AudioKit;

// The front end's handle types are only other names for the kit's own pointers: this cast undoes
// the one made when the object was handed out. A null handle stays null, and nothing checks that
// the handle still lives.
AudioKit::Sound* S(KitSound* sound)
{
    return reinterpret_cast<AudioKit::Sound*>(sound);
}
AudioKit::ChannelGroup* G(KitChannelGroup* group)
{
    return reinterpret_cast<AudioKit::ChannelGroup*>(group);
}
AudioKit::DSP* D(KitDSP* dsp)
{
    return reinterpret_cast<AudioKit::DSP*>(dsp);
}
AudioKit::Reverb* R(KitReverb* reverb)
{
    return reinterpret_cast<AudioKit::Reverb*>(reverb);
}
// Returns a value, so callers that must pass the kit an address first keep the result in a local.
AudioKit::Vector V(const Vector3f& v)
{
    return AudioKit::Vector{v.x, v.y, v.z};
}

// SetReverbProperties and GetReverbProperties copy one struct over the other byte by byte. This
// checks the sizes only, so a field added, moved or retyped in one struct has to be changed alike
// in the other.
static_assert(sizeof(KitReverbProperties) == sizeof(ReverbProperties));

// The kit's callbacks have no user data of their own for the system; one system exists at a time,
// so its front-end callbacks are kept here.
KitCallbacks s_Callbacks;

// Owns at most one kit system. Results go back as plain ints with the kit's own values, and where
// the kit returns an object through a pointer, a local of the kit's type receives it before it is
// cast to the front end's type.
class HostAudioKit final : public IAudioKit
{
public:
    // Keeps the settings only; no system is made until the front end asks for one, so building a
    // new adapter while an old one still has its system does not make two.
    explicit HostAudioKit(const HostAudioOutput& output) : m_Output(output) {}
    ~HostAudioKit() override { ReleaseSystem(); }

    // Moves the mixer's clock by whole frames, apart from the steps Update makes, and leaves the
    // fraction kept in m_ClockRemainder alone. False without a system or when the kit refuses.
    bool Advance(uint64_t frames) { return m_System != nullptr && m_System->AdvanceClock(frames) == kResultOk; }

    // The AudioKit:: prefix matters here and in the next two methods: without it the name would
    // find the member itself. None of the three needs a system.
    const char* ResultText(int result) override { return AudioKit::ResultText(result); }
    int SetMemoryCallbacks(KitAllocCallback a, KitReallocCallback r, KitFreeCallback f) override
    {
        return AudioKit::SetMemoryCallbacks(a, r, f);
    }
    int SetDebugLevel(int level) override { return AudioKit::SetDebugLevel(level); }

    bool HasSystem() override { return m_System != nullptr; }
    // A second call while a system exists succeeds and changes nothing; in particular it does not
    // apply the output again, so a switch to no sound made in between stays.
    int CreateSystem() override
    {
        if (m_System != nullptr)
            return kResultOk;
        Result r = System::Create(&m_System);
        if (r != kResultOk)
            return r;
        // The output is chosen here, ahead of Init, which leaves the front end room to replace it
        // with SetOutputNoSound before starting the system.
        return ApplyOutput();
    }
    int ReleaseSystem() override
    {
        if (m_System == nullptr)
            return kResultOk;
        Result r = m_System->Release();
        // Cleared whatever Release answered, so HasSystem turns false and a later call, such as
        // the destructor's, does not release the same system twice.
        m_System = nullptr;
        return r;
    }
    int SetOutputNoSound() override { return Sys()->SetOutput(kOutputNoSound); }
    // True only for an output that plays through a device. The WAV file and no-sound outputs
    // answer false, and so do a missing system and a query that fails.
    bool IsDeviceOutput() override
    {
        OutputType output = kOutputNoSound;
        return m_System != nullptr && m_System->GetOutput(&output) == kResultOk &&
               (output == kOutputAuto || output == kOutputSDL);
    }
    int GetNumDrivers(int* count) override
    {
        const Result r = Sys()->GetNumDrivers(count);
        // Finding no drivers is not an error to the kit, so the reason is noted here while the
        // device output is still selected. Init prints it once the no-sound output has started.
        if (r == kResultOk && *count == 0 && IsDeviceOutput())
            m_WhyNoSound = "no audio device found";
        return r;
    }
    int GetDriver(int* driver) override { return Sys()->GetDriver(driver); }
    int SetDriver(int driver) override { return Sys()->SetDriver(driver); }
    int GetDriverCaps(int driver, unsigned* caps, int* speakerMode) override
    {
        // The front end does not ask for the frequency range, but the kit's call has places for
        // it, so it lands in locals that are dropped.
        int minFrequency = 0, maxFrequency = 0;
        return Sys()->GetDriverCaps(driver, caps, &minFrequency, &maxFrequency, speakerMode);
    }
    int SetSpeakerMode(int mode) override { return Sys()->SetSpeakerMode(mode); }
    int SetDSPBufferSize(uint32_t length, int count) override { return Sys()->SetDSPBufferSize(length, count); }
    int GetDSPBufferSize(uint32_t* length, int* count) override { return Sys()->GetDSPBufferSize(length, count); }
    int SetStreamBufferSize(uint32_t bytes) override { return Sys()->SetStreamBufferSize(bytes); }
    int GetStreamBufferSize(uint32_t* bytes) override { return Sys()->GetStreamBufferSize(bytes); }
    // The front end chooses the rate and the channel counts; 16-bit samples and linear resampling
    // are fixed here. GetSoftwareFormat drops the same two values when it reads the format back.
    int SetSoftwareFormat(int rate, int outputChannels, int maxInputChannels) override
    {
        return Sys()->SetSoftwareFormat(rate, kFormatPCM16, outputChannels, maxInputChannels, kResamplerLinear);
    }
    int GetSoftwareFormat(int* rate, int* outputChannels, int* maxInputChannels) override
    {
        SoundFormat format = kFormatNone;
        Resampler resampler = kResamplerLinear;
        return Sys()->GetSoftwareFormat(rate, &format, outputChannels, maxInputChannels, &resampler);
    }
    int SetCallbacks(const KitCallbacks& callbacks) override
    {
        // Stored before anything is registered, because the static functions look the target up
        // here at the moment the kit calls them. If registering the rolloff fails, the new set is
        // still in place, though the device-list step was not reached.
        s_Callbacks = callbacks;
        // The kit gets a function only when the front end supplied one; otherwise null is passed
        // in its place.
        Result r = Sys()->Set3DRolloffCallback(callbacks.rolloff != nullptr ? Rolloff : nullptr);
        if (r != kResultOk)
            return r;
        return Sys()->SetDeviceListChangedCallback(callbacks.deviceListChanged != nullptr ? DeviceListChanged : nullptr,
                                                   nullptr);
    }
    // The front end falls back to the no-sound output when the device cannot be had; the player
    // then says so, once, with the reason.
    int Init(int maxChannels, unsigned flags, void* platformData) override
    {
        // A fraction left from an earlier run must not add to the first step of this one.
        m_ClockRemainder = 0.0;
        // Asked before init, so that it describes the output this attempt starts with.
        const bool device = IsDeviceOutput();
        const Result r = Sys()->init(maxChannels, flags, platformData);
        // Only a failed output records a reason here. For example, a first Init on the device
        // fails and stores the text; the front end selects no sound and calls Init again, which
        // succeeds, prints the line and clears the text, so a third Init prints nothing.
        if (device && r == kResultOutputFailed)
            m_WhyNoSound = WhyTheDeviceFailed();
        else if (r == kResultOk && !device && !m_WhyNoSound.empty())
        {
            PrintConsole("Vorta player: audio output: no sound (%s)\n", m_WhyNoSound.c_str());
            m_WhyNoSound.clear();
        }
        return r;
    }
    int Close() override { return Sys()->Close(); }
    // Runs the kit's own update first, and advances the clock only if that succeeded and the
    // output asked for a manual clock with a positive step.
    int Update() override
    {
        Result r = Sys()->update();
        if (r == kResultOk && m_Output.manualClock && m_Output.secondsPerUpdate > 0.0)
        {
            int rate = 0, outputs = 0, inputs = 0;
            // The step is given in seconds but the clock counts frames, so the current mixing rate
            // is needed. If it cannot be read, this update leaves the clock where it is and still
            // reports success.
            if (GetSoftwareFormat(&rate, &outputs, &inputs) == kResultOk)
            {
                // The clock takes whole frames, so the fraction is carried over. At 44100 Hz a
                // step of 1/60 second is 735 frames; at 22050 Hz it is 367.5, so one update
                // advances 367 and keeps 0.5, and the next advances 368. Dropping the fraction
                // would make the sound fall behind the updates.
                const double frames = m_Output.secondsPerUpdate * rate + m_ClockRemainder;
                const double whole = std::floor(frames);
                m_ClockRemainder = frames - whole;
                r = m_System->AdvanceClock(static_cast<uint64_t>(whole));
            }
        }
        return r;
    }
    int Set3DSettings(float doppler, float distance, float rolloff) override
    {
        return Sys()->Set3DSettings(doppler, distance, rolloff);
    }
    int Set3DListenerAttributes(int listener, const Vector3f& p, const Vector3f& v, const Vector3f& f,
                                const Vector3f& u) override
    {
        // Named locals, since the kit takes the four vectors by address.
        AudioKit::Vector position = V(p), velocity = V(v), forward = V(f), up = V(u);
        return Sys()->Set3DListenerAttributes(listener, &position, &velocity, &forward, &up);
    }
    int GetDSPClock(uint64_t* clock) override { return Sys()->GetDSPClock(clock); }

    // Copies the front end's description into the kit's. The mode and the format and type numbers
    // pass through unconverted, so both sides have to number them alike. Without info the kit gets
    // a null description, not an empty one.
    int CreateSound(const void* nameOrData, uint32_t mode, const KitSoundInfo* info, KitSound** sound) override
    {
        CreateSoundInfo kit;
        if (info != nullptr)
        {
            kit.length = info->length;
            kit.fileOffset = info->fileOffset;
            kit.channels = info->channels;
            kit.defaultFrequency = info->defaultFrequency;
            kit.format = static_cast<SoundFormat>(info->format);
            kit.decodeBufferSize = info->decodeBufferSize;
            kit.suggestedSoundType = static_cast<SoundType>(info->suggestedSoundType);
            kit.audioQueuePolicy = info->audioQueuePolicy;
            // The two callback members of info are switches, not functions: the functions are
            // those given to SetCallbacks, reached through the static ones below. A sound that
            // needs them therefore relies on SetCallbacks having been called.
            if (info->pcmCallbacks)
            {
                kit.pcmReadCallback = PCMRead;
                kit.pcmSetPositionCallback = PCMSetPosition;
            }
            if (info->fileCallbacks)
            {
                kit.fileOpen = FileOpen;
                kit.fileClose = FileClose;
                kit.fileRead = FileRead;
                kit.fileSeek = FileSeek;
                // This pointer comes back as the last argument of the file functions, and is how
                // the front end tells one open file from another.
                kit.fileUserData = info->fileUserData;
            }
            kit.userData = info->userData;
        }
        // Starts as null, so the caller's handle is overwritten even on failure, with null unless
        // the kit stored something. The other creating methods work the same way.
        AudioKit::Sound* made = nullptr;
        Result r = Sys()->CreateSound(nameOrData, mode, info != nullptr ? &kit : nullptr, &made);
        *sound = reinterpret_cast<KitSound*>(made);
        return r;
    }
    int CreateDSPByType(int type, KitDSP** dsp) override
    {
        AudioKit::DSP* made = nullptr;
        Result r = Sys()->CreateDSPByType(type, &made);
        *dsp = reinterpret_cast<KitDSP*>(made);
        return r;
    }
    int CreateCustomDSP(void* userData, KitDSP** dsp) override
    {
        DSPDescription description;
        // Custom effects share this one function, which passes the DSP's handle on so that the
        // front end can tell which effect is to be processed.
        description.read = DSPRead;
        description.userData = userData;
        AudioKit::DSP* made = nullptr;
        Result r = Sys()->CreateDSP(&description, &made);
        *dsp = reinterpret_cast<KitDSP*>(made);
        return r;
    }
    int CreateChannelGroup(const char* name, KitChannelGroup** group) override
    {
        AudioKit::ChannelGroup* made = nullptr;
        Result r = Sys()->CreateChannelGroup(name, &made);
        *group = reinterpret_cast<KitChannelGroup*>(made);
        return r;
    }
    int GetMasterChannelGroup(KitChannelGroup** group) override
    {
        AudioKit::ChannelGroup* master = nullptr;
        Result r = Sys()->GetMasterChannelGroup(&master);
        *group = reinterpret_cast<KitChannelGroup*>(master);
        return r;
    }
    int CreateReverb(KitReverb** reverb) override
    {
        AudioKit::Reverb* made = nullptr;
        Result r = Sys()->CreateReverb(&made);
        *reverb = reinterpret_cast<KitReverb*>(made);
        return r;
    }
    int PlaySound(KitSound* sound, KitChannelGroup* group, bool paused, KitChannel* channel) override
    {
        Channel kit;
        Result r = Sys()->PlaySound(S(sound), G(group), paused, &kit);
        // A failed start gives handle value 0, so the caller is not left holding the channel of an
        // earlier sound. PlayDSP keeps the same rule.
        channel->value = r == kResultOk ? kit.GetHandleValue() : 0;
        return r;
    }
    int PlayDSP(KitDSP* dsp, KitChannelGroup* group, bool paused, KitChannel* channel) override
    {
        Channel kit;
        Result r = Sys()->PlayDSP(D(dsp), G(group), paused, &kit);
        channel->value = r == kResultOk ? kit.GetHandleValue() : 0;
        return r;
    }
    int GetWaveData(float* values, int count, int outputChannel) override
    {
        return Sys()->GetWaveData(values, count, outputChannel);
    }
    int GetSpectrum(float* values, int count, int outputChannel, int window) override
    {
        return Sys()->GetSpectrum(values, count, outputChannel, window);
    }

    int ReleaseSound(KitSound* sound) override { return S(sound)->Release(); }
    int GetSoundLength(KitSound* sound, uint64_t* length, KitTimeUnit unit) override
    {
        return S(sound)->GetLength(length, static_cast<TimeUnit>(unit));
    }
    int GetSoundFormat(KitSound* sound, int* type, int* format, int* channels, int* bits) override
    {
        // The kit writes enums while the interface wants ints, so both go through locals. They are
        // copied out on failure too, as unknown type and no format unless the kit changed them.
        SoundType t = kSoundTypeUnknown;
        SoundFormat f = kFormatNone;
        Result r = S(sound)->GetFormat(&t, &f, channels, bits);
        *type = t;
        *format = f;
        return r;
    }
    int GetSoundDefaultFrequency(KitSound* sound, float* frequency) override
    {
        // The kit returns the default priority together with the frequency; it is dropped.
        int priority = 0;
        return S(sound)->GetDefaults(frequency, &priority);
    }
    int GetSoundMode(KitSound* sound, uint32_t* mode) override { return S(sound)->GetMode(mode); }
    int SetSoundMode(KitSound* sound, uint32_t mode) override { return S(sound)->SetMode(mode); }
    int GetSoundMemoryUsed(KitSound* sound, uint64_t* bytes) override { return S(sound)->GetMemoryUsed(bytes); }
    int LockSound(KitSound* sound, uint64_t offset, uint64_t length, void** r1, void** r2, uint64_t* l1,
                  uint64_t* l2) override
    {
        return S(sound)->lock(offset, length, r1, r2, l1, l2);
    }
    int UnlockSound(KitSound* sound, void* r1, void* r2, uint64_t l1, uint64_t l2) override
    {
        return S(sound)->unlock(r1, r2, l1, l2);
    }
    int SetSoundUserData(KitSound* sound, void* userData) override { return S(sound)->SetUserData(userData); }
    // An error and a sound without user data both come back as null; callers cannot tell them
    // apart. GetDSPUserData answers in the same way.
    void* GetSoundUserData(KitSound* sound) override
    {
        void* userData = nullptr;
        return S(sound)->GetUserData(&userData) == kResultOk ? userData : nullptr;
    }

    // Channels travel as plain numbers, not pointers. This method and those after it that take a
    // KitChannel rebuild the kit's Channel from the number for the one call, so there is nothing
    // to keep or free.
    int SetPaused(KitChannel c, bool paused) override { return C(c).SetPaused(paused); }
    int GetPaused(KitChannel c, bool* paused) override { return C(c).GetPaused(paused); }
    int Stop(KitChannel c) override { return C(c).Stop(); }
    int IsPlaying(KitChannel c, bool* playing) override { return C(c).IsPlaying(playing); }
    int SetVolume(KitChannel c, float volume) override { return C(c).SetVolume(volume); }
    int GetVolume(KitChannel c, float* volume) override { return C(c).GetVolume(volume); }
    int SetFrequency(KitChannel c, float frequency) override { return C(c).SetFrequency(frequency); }
    int GetFrequency(KitChannel c, float* frequency) override { return C(c).GetFrequency(frequency); }
    int SetPan(KitChannel c, float pan) override { return C(c).SetPan(pan); }
    int SetMute(KitChannel c, bool mute) override { return C(c).SetMute(mute); }
    int SetPriority(KitChannel c, int priority) override { return C(c).SetPriority(priority); }
    int SetMode(KitChannel c, uint32_t mode) override { return C(c).SetMode(mode); }
    int GetMode(KitChannel c, uint32_t* mode) override { return C(c).GetMode(mode); }
    int SetPosition(KitChannel c, uint64_t position, KitTimeUnit unit) override
    {
        // The time unit is cast, not translated, so KitTimeUnit has to keep the same numbers as
        // the kit's TimeUnit.
        return C(c).SetPosition(position, static_cast<TimeUnit>(unit));
    }
    int GetPosition(KitChannel c, uint64_t* position, KitTimeUnit unit) override
    {
        return C(c).GetPosition(position, static_cast<TimeUnit>(unit));
    }
    int SetDelay(KitChannel c, uint64_t start, uint64_t end) override { return C(c).SetDelay(start, end); }
    int GetDelay(KitChannel c, uint64_t* start, uint64_t* end) override { return C(c).GetDelay(start, end); }
    int SetChannelGroup(KitChannel c, KitChannelGroup* group) override { return C(c).SetChannelGroup(G(group)); }
    int GetChannelGroup(KitChannel c, KitChannelGroup** group) override
    {
        AudioKit::ChannelGroup* current = nullptr;
        Result r = C(c).GetChannelGroup(&current);
        *group = reinterpret_cast<KitChannelGroup*>(current);
        return r;
    }
    int SetReverbSend(KitChannel c, int room) override { return C(c).SetReverbSend(room); }
    int Set3DAttributes(KitChannel c, const Vector3f& p, const Vector3f& v) override
    {
        AudioKit::Vector position = V(p), velocity = V(v);
        return C(c).Set3DAttributes(&position, &velocity);
    }
    int Set3DMinMaxDistance(KitChannel c, float minDistance, float maxDistance) override
    {
        return C(c).Set3DMinMaxDistance(minDistance, maxDistance);
    }
    int Set3DConeSettings(KitChannel c, float inside, float outside, float volume) override
    {
        return C(c).Set3DConeSettings(inside, outside, volume);
    }
    int Set3DSpread(KitChannel c, float degrees) override { return C(c).Set3DSpread(degrees); }
    int Get3DSpread(KitChannel c, float* degrees) override { return C(c).Get3DSpread(degrees); }
    int Set3DPanLevel(KitChannel c, float level) override { return C(c).Set3DPanLevel(level); }
    int Get3DPanLevel(KitChannel c, float* level) override { return C(c).Get3DPanLevel(level); }
    int Set3DDopplerLevel(KitChannel c, float level) override { return C(c).Set3DDopplerLevel(level); }
    int SetUserData(KitChannel c, void* userData) override { return C(c).SetUserData(userData); }
    int GetUserData(KitChannel c, void** userData) override { return C(c).GetUserData(userData); }
    int GetCurrentSound(KitChannel c, KitSound** sound) override
    {
        AudioKit::Sound* current = nullptr;
        Result r = C(c).GetCurrentSound(&current);
        *sound = reinterpret_cast<KitSound*>(current);
        return r;
    }
    // The overload with a channel reads that channel alone; the one without it asks the system.
    int GetWaveData(KitChannel c, float* values, int count, int outputChannel) override
    {
        return C(c).GetWaveData(values, count, outputChannel);
    }
    int GetSpectrum(KitChannel c, float* values, int count, int outputChannel, int window) override
    {
        return C(c).GetSpectrum(values, count, outputChannel, window);
    }

    int ReleaseGroup(KitChannelGroup* group) override { return G(group)->Release(); }
    int AddGroup(KitChannelGroup* parent, KitChannelGroup* child) override { return G(parent)->AddGroup(G(child)); }
    int GetParentGroup(KitChannelGroup* group, KitChannelGroup** parent) override
    {
        AudioKit::ChannelGroup* found = nullptr;
        Result r = G(group)->GetParentGroup(&found);
        *parent = reinterpret_cast<KitChannelGroup*>(found);
        return r;
    }
    int SetGroupVolume(KitChannelGroup* group, float volume) override { return G(group)->SetVolume(volume); }
    int GetGroupVolume(KitChannelGroup* group, float* volume) override { return G(group)->GetVolume(volume); }
    int AddDSP(KitChannelGroup* group, KitDSP* dsp) override { return G(group)->AddDSP(D(dsp)); }
    int GetDSPHead(KitChannelGroup* group, KitDSP** head) override
    {
        AudioKit::DSP* found = nullptr;
        Result r = G(group)->GetDSPHead(&found);
        *head = reinterpret_cast<KitDSP*>(found);
        return r;
    }
    int GetGroupWaveData(KitChannelGroup* group, float* values, int count, int outputChannel) override
    {
        return G(group)->GetWaveData(values, count, outputChannel);
    }
    int GetGroupSpectrum(KitChannelGroup* group, float* values, int count, int outputChannel, int window) override
    {
        return G(group)->GetSpectrum(values, count, outputChannel, window);
    }

    int ReleaseDSP(KitDSP* dsp) override { return D(dsp)->Release(); }
    int SetParameter(KitDSP* dsp, int index, float value) override { return D(dsp)->SetParameter(index, value); }
    int GetParameter(KitDSP* dsp, int index, float* value) override { return D(dsp)->GetParameter(index, value); }
    int SetBypass(KitDSP* dsp, bool bypass) override { return D(dsp)->SetBypass(bypass); }
    int GetBypass(KitDSP* dsp, bool* bypass) override { return D(dsp)->GetBypass(bypass); }
    int RemoveDSP(KitDSP* dsp) override { return D(dsp)->Remove(); }
    int DisconnectOutputs(KitDSP* dsp) override { return D(dsp)->DisconnectOutputs(); }
    void* GetDSPUserData(KitDSP* dsp) override
    {
        void* userData = nullptr;
        return D(dsp)->GetUserData(&userData) == kResultOk ? userData : nullptr;
    }

    int ReleaseReverb(KitReverb* reverb) override { return R(reverb)->Release(); }
    int SetReverb3DAttributes(KitReverb* reverb, const Vector3f& p, float minDistance, float maxDistance) override
    {
        AudioKit::Vector position = V(p);
        return R(reverb)->Set3DAttributes(&position, minDistance, maxDistance);
    }
    int SetReverbProperties(KitReverb* reverb, const KitReverbProperties& properties) override
    {
        ReverbProperties kit;
        // A plain byte copy, which is valid only while the two structs have the same layout; the
        // size check near the top guards part of that.
        std::memcpy(&kit, &properties, sizeof kit);
        return R(reverb)->SetProperties(&kit);
    }
    int GetReverbProperties(KitReverb* reverb, KitReverbProperties* properties) override
    {
        ReverbProperties kit;
        Result r = R(reverb)->GetProperties(&kit);
        // Copied whatever the result, so on failure the caller's struct is overwritten as well;
        // look at the result before using the values.
        std::memcpy(properties, &kit, sizeof kit);
        return r;
    }
    int SetReverbActive(KitReverb* reverb, bool active) override { return R(reverb)->SetActive(active); }

    int GetRecordNumDrivers(int* count) override { return Sys()->GetRecordNumDrivers(count); }
    int GetRecordDriverName(int driver, char* name, int size) override
    {
        return Sys()->GetRecordDriverInfo(driver, name, size);
    }
    int GetRecordDriverCaps(int driver, unsigned* caps, int* minFrequency, int* maxFrequency) override
    {
        return Sys()->GetRecordDriverCaps(driver, caps, minFrequency, maxFrequency);
    }
    int RecordStart(int driver, KitSound* sound, bool loop) override { return Sys()->RecordStart(driver, S(sound), loop); }
    int RecordStop(int driver) override { return Sys()->RecordStop(driver); }
    int IsRecording(int driver, bool* recording) override { return Sys()->IsRecording(driver, recording); }
    int GetRecordPosition(int driver, uint64_t* frames) override { return Sys()->GetRecordPosition(driver, frames); }

private:
    // The front end calls these only between CreateSystem and ReleaseSystem.
    System* Sys() { return m_System; }
    // Needs the system as well as the number, because a handle means something only within the
    // system that issued it. The value is narrowed to the 32 bits the kit uses.
    Channel C(KitChannel channel) { return Channel::FromHandleValue(m_System, static_cast<uint32_t>(channel.value)); }

    // Applies the chosen output to a newly created system. A step runs only if the ones before it
    // succeeded, and the first error is what CreateSystem returns.
    int ApplyOutput()
    {
        Result r = kResultOk;
        switch (m_Output.kind)
        {
        case HostAudioOutput::kDevice:
            // Names SDL outright, not the automatic choice; IsDeviceOutput accepts both.
            r = m_System->SetOutput(kOutputSDL);
            break;
        case HostAudioOutput::kWavFile:
            r = m_System->SetOutput(kOutputWavFile);
            // The path and sample type belong to the WAV output, so they are set only after the
            // kit has accepted it.
            if (r == kResultOk)
                r = m_System->SetOutputFile(m_Output.path.c_str(), m_Output.floatSamples);
            break;
        case HostAudioOutput::kNoSound:
            r = m_System->SetOutput(kOutputNoSound);
            break;
        }
        // From here on time passes only through AdvanceClock, that is by Update's steps or by
        // AdvanceHostAudioClock.
        if (r == kResultOk && m_Output.manualClock)
            r = m_System->SetManualClock(true);
        return r;
    }

    // These functions are static because the kit takes plain function pointers. The target is
    // tested again at the call, since s_Callbacks may have been replaced after registration;
    // without one, the factor is 1.
    static float Rolloff(Channel channel, float distance)
    {
        KitChannel handle;
        handle.value = channel.GetHandleValue();
        return s_Callbacks.rolloff != nullptr ? s_Callbacks.rolloff(handle, distance) : 1.0F;
    }
    static Result DeviceListChanged(System*, void*)
    {
        if (s_Callbacks.deviceListChanged != nullptr)
            s_Callbacks.deviceListChanged();
        return kResultOk;
    }
    // With no reader set, the kit is told that the data is not ready, so the buffer is not taken
    // as filled.
    static Result PCMRead(AudioKit::Sound* sound, void* data, uint32_t bytes)
    {
        return s_Callbacks.pcmRead != nullptr
                   ? static_cast<Result>(s_Callbacks.pcmRead(reinterpret_cast<KitSound*>(sound), data, bytes))
                   : kResultNotReady;
    }
    // The front end counts positions in PCM frames only. A seek in another unit is reported as
    // done without being passed on, and the kit's integer argument is dropped.
    static Result PCMSetPosition(AudioKit::Sound* sound, int, uint64_t position, TimeUnit unit)
    {
        if (s_Callbacks.pcmSetPosition == nullptr || unit != kTimeUnitPCM)
            return kResultOk;
        return static_cast<Result>(s_Callbacks.pcmSetPosition(reinterpret_cast<KitSound*>(sound), position));
    }
    // The name and the integer the kit passes are dropped: the front end finds its file by
    // userData alone and fills in the size and its own handle, which the other three file
    // functions get back.
    static Result FileOpen(const char*, int, uint64_t* size, void** handle, void* userData)
    {
        return s_Callbacks.fileOpen != nullptr ? static_cast<Result>(s_Callbacks.fileOpen(size, handle, userData))
                                               : kResultFileNotFound;
    }
    static Result FileClose(void* handle, void* userData)
    {
        return s_Callbacks.fileClose != nullptr ? static_cast<Result>(s_Callbacks.fileClose(handle, userData))
                                                : kResultOk;
    }
    // Without a reader the answer is end of file, which ends the reading instead of leaving the
    // kit with a buffer nobody filled.
    static Result FileRead(void* handle, void* buffer, uint32_t size, uint32_t* read, void* userData)
    {
        return s_Callbacks.fileRead != nullptr
                   ? static_cast<Result>(s_Callbacks.fileRead(handle, buffer, size, read, userData))
                   : kResultEndOfFile;
    }
    static Result FileSeek(void* handle, uint64_t position, void* userData)
    {
        return s_Callbacks.fileSeek != nullptr ? static_cast<Result>(s_Callbacks.fileSeek(handle, position, userData))
                                               : kResultFileCouldNotSeek;
    }
    static Result DSPRead(AudioKit::DSP* dsp, const float* in, float* out, uint32_t length, int channels)
    {
        if (s_Callbacks.dspRead == nullptr)
        {
            // With no processing callback the effect passes its input through; otherwise the
            // output would stay unwritten. Samples are interleaved floats, so 1024 frames of 2
            // channels copy 1024 * 2 * 4 = 8192 bytes.
            std::memcpy(out, in, sizeof(float) * length * static_cast<size_t>(channels));
            return kResultOk;
        }
        return static_cast<Result>(s_Callbacks.dspRead(reinterpret_cast<KitDSP*>(dsp), in, out, length, channels));
    }

    // The kit calls SDL's default device "Default output" when SDL names no device at all.
    std::string WhyTheDeviceFailed()
    {
        // Builds the reason that Init stores. The device is named only when both queries succeed
        // and the name is a real one; any other case gives the general text, the same one
        // GetNumDrivers uses.
        int driver = 0;
        char name[256] = "";
        if (m_System->GetDriver(&driver) == kResultOk && m_System->GetDriverInfo(driver, name, sizeof name) == kResultOk &&
            std::strcmp(name, "Default output") != 0)
            return std::string("the audio device \"") + name + "\" could not be opened";
        return "no audio device found";
    }

    // A copy, so the settings outlive the caller's and are there again if the system is released
    // and created anew.
    HostAudioOutput m_Output;
    // Set when the device output failed; reported when the no-sound output that replaces it starts.
    std::string m_WhyNoSound;
    System* m_System = nullptr;
    // The part of a frame, from 0 up to but not including 1, that the manual clock still owes.
    double m_ClockRemainder = 0.0;
};

// Owns the adapter; the engine's registration holds only a bare pointer to it, so that pointer has
// to be withdrawn before this is reset or replaced.
std::unique_ptr<HostAudioKit> s_Kit;
} // namespace

// Without a WAV path the struct's defaults are returned and the other options do not matter. With
// one, the sound goes to the file, and the clock is manual only for a headless run that is not
// paced.
HostAudioOutput HostAudioOutputFor(const HostOptions& options)
{
    HostAudioOutput output;
    if (options.audioWav.empty())
        return output;
    output.kind = HostAudioOutput::kWavFile;
    output.path = options.audioWav;
    // Only the presence of a variable counts, so one set to an empty text still means there is a
    // display. Batch mode makes the run headless even where a display exists.
    const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    const bool headless = options.batchMode || !display;
    if (headless && !options.paced)
    {
        output.manualClock = true;
        // Sixty updates write one second of sound however fast they run, so the file's length
        // follows the number of updates and not the time the run took.
        output.secondsPerUpdate = 1.0 / 60.0;
    }
    return output;
}

// Safe to call again: the old adapter is unregistered first, then replaced, and its destructor
// releases its system. An adapter registered by someone else is not unregistered first, but the
// last line puts the new one in its place.
void InstallHostAudioKit(const HostAudioOutput& output)
{
    if (GetAudioKit() == s_Kit.get())
        SetAudioKit(nullptr);
    s_Kit = std::make_unique<HostAudioKit>(output);
    SetAudioKit(s_Kit.get());
}

// Unregisters before destroying, so the engine is not left with a dangling pointer, and leaves a
// different adapter registered. Handles from the removed system must not be used afterwards.
void RemoveHostAudioKit()
{
    if (GetAudioKit() == s_Kit.get())
        SetAudioKit(nullptr);
    s_Kit.reset();
}

// Null before InstallHostAudioKit and after RemoveHostAudioKit. The caller does not own the
// result.
IAudioKit* GetHostAudioKit()
{
    return s_Kit.get();
}

// For callers that drive the mixer's time themselves; false when no adapter is installed, when it
// has no system or when the kit refuses the step.
bool AdvanceHostAudioClock(uint64_t frames)
{
    return s_Kit != nullptr && s_Kit->Advance(frames);
}
