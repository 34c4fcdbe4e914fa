// VORTA_OWN_UNIT: its file-local helpers (Manager, Kit, Add) share names with the sources beside it.
#include "Runtime/Bindings/AudioBindings.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Bindings/ComponentAccessors.h"
#include "Runtime/Bindings/RecordedInternalCalls.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"

#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <string>

// The audio script bindings: AudioSettings, AudioClip, AudioListener, AudioSource, the reverb
// zone, the six filters and the microphone. Every member with a receiver converts it first with
// the raising conversion of its class (a destroyed or missing native object raises
// NullReferenceException with an empty message); booleans are one byte.

namespace
{
using InternalCalls::GetFlag;
using InternalCalls::GetValue;
using InternalCalls::Self;
using InternalCalls::SetFlag;
using InternalCalls::SetValue;

using InternalCalls::Fn;

// Holds the one recorder that both Add and GetAudioBindingNames use, so names registered through
// the first are the ones reported by the second. The function-local static is built on the first
// call, which lets registration run without depending on the order in which global objects are
// constructed.
InternalCalls::RecordedCalls& Calls()
{
    static InternalCalls::RecordedCalls s_Calls;
    return s_Calls;
}

// Shorthand that keeps the table in RegisterAudioBindings to one line per entry. The function
// arrives as an untyped pointer, so neither the compiler nor this helper can check that its
// parameters match the script declaration of that name.
void Add(const char* name, const void* function)
{
    Calls().Add(name, function);
}

// The result can be null, so callers test it before each use and supply their own fallback. The
// bindings fetch it afresh on each call and keep no copy between calls.
AudioManager* Manager()
{
    return GetAudioManagerPtr();
}

// Gives direct access to the storage of a script float array, without a copy, so whatever native
// code writes through the pointer lands in the script's own array. The array must hold floats,
// because the element size is fixed at sizeof(float). A null array and an empty one look the same
// to the caller: count 0 and a null pointer.
float* FloatsOf(MonoArray* array, size_t& count)
{
    count = array != nullptr ? GetScriptingArrayLength(array) : 0;
    // The address of element 0 is requested only when there is an element 0; an empty array yields
    // null instead.
    return count != 0 ? static_cast<float*>(GetScriptingArrayElementAddress(array, 0, sizeof(float))) : nullptr;
}

// ---- AudioSettings --------------------------------------------------------------------------

int AudioSettings_get_driverCaps()
{
    return Manager() != nullptr ? Manager()->GetDriverCaps() : 0;
}
int AudioSettings_get_speakerMode()
{
    // Without a manager the answer is 2 rather than the 0 that the other integer getters of
    // AudioSettings fall back to.
    return Manager() != nullptr ? Manager()->GetSpeakerMode() : 2;
}
void AudioSettings_set_speakerMode(int mode)
{
    // Without a manager the new mode is dropped silently; nothing is stored for later. The sample
    // rate and buffer size setters below behave the same way.
    if (Manager() != nullptr)
        Manager()->SetSpeakerMode(mode);
}
double AudioSettings_get_dspTime()
{
    return Manager() != nullptr ? Manager()->GetDSPTime() : 0.0;
}
int AudioSettings_get_outputSampleRate()
{
    return Manager() != nullptr ? Manager()->GetOutputSampleRate() : 0;
}
void AudioSettings_set_outputSampleRate(int rate)
{
    if (Manager() != nullptr)
        Manager()->SetOutputSampleRate(rate);
}
void AudioSettings_SetDSPBufferSize(int length, int count)
{
    if (Manager() != nullptr)
        Manager()->SetDSPBufferSize(length, count);
}
// Returns two values through out parameters. Both are zeroed before the manager is consulted, so
// script reads 0 and 0 rather than leftover values when there is no manager. Both pointers are
// written unconditionally and must therefore be valid.
void AudioSettings_GetDSPBufferSize(int* length, int* count)
{
    *length = *count = 0;
    if (Manager() != nullptr)
        Manager()->GetDSPBufferSize(*length, *count);
}

// ---- AudioClip ------------------------------------------------------------------------------

float AudioClip_get_length(MonoObject* self)
{
    AudioClip* clip = Self<AudioClip>(self);
    return clip != nullptr ? clip->GetLength() : 0.0F;
}
int AudioClip_get_samples(MonoObject* self)
{
    AudioClip* clip = Self<AudioClip>(self);
    return clip != nullptr ? clip->GetSampleCount() : 0;
}
int AudioClip_get_channels(MonoObject* self)
{
    AudioClip* clip = Self<AudioClip>(self);
    return clip != nullptr ? clip->GetChannelCount() : 0;
}
int AudioClip_get_frequency(MonoObject* self)
{
    AudioClip* clip = Self<AudioClip>(self);
    return clip != nullptr ? clip->GetFrequency() : 0;
}
MonoBoolean AudioClip_get_isReadyToPlay(MonoObject* self)
{
    AudioClip* clip = Self<AudioClip>(self);
    // && binds tighter than ?:, so the whole test selects 1 or 0, and IsReadyToPlay is reached
    // only with a clip.
    return clip != nullptr && clip->IsReadyToPlay() ? 1 : 0;
}
// Fills the script's array in place, starting from the given offset in the clip. The receiver is
// converted before the array is looked at, so with both missing it is the receiver that is
// reported. The array's length decides how many floats are requested.
void AudioClip_GetData(MonoObject* self, MonoArray* data, int offset)
{
    AudioClip* clip = Self<AudioClip>(self);
    if (clip == nullptr)
        return;
    // A null array has to be caught here, because FloatsOf would turn it into the same null
    // pointer and zero count as an empty one. An empty array raises nothing and goes on to the
    // clip with count 0.
    if (data == nullptr)
    {
        RaiseNullReferenceException("The array passed to AudioClip.GetData is null");
        return;
    }
    size_t count = 0;
    float* values = FloatsOf(data, count);
    clip->GetData(values, count, offset);
}
// Mirror of AudioClip_GetData with the same order of checks; here the clip reads straight from the
// script's array, through a pointer to const.
void AudioClip_SetData(MonoObject* self, MonoArray* data, int offset)
{
    AudioClip* clip = Self<AudioClip>(self);
    if (clip == nullptr)
        return;
    if (data == nullptr)
    {
        RaiseNullReferenceException("The array passed to AudioClip.SetData is null");
        return;
    }
    size_t count = 0;
    const float* values = FloatsOf(data, count);
    clip->SetData(values, count, offset);
}
// First half of building a clip from script: it makes a native clip and hands back its managed
// wrapper. Name, length and format are not set here; AudioClip_Init_Internal does that on an
// existing wrapper. Returns null if no native object could be created.
MonoObject* AudioClip_Construct_Internal()
{
    AudioClip* clip = CreateObjectFromCode<AudioClip>(kMemAudio);
    if (clip == nullptr)
        return nullptr;
    // Reset runs before the wrapper is made, so script never receives a clip that has not been
    // through it.
    clip->Reset();
    return GetManagedWrapperForObject(clip);
}
// Second half of building a clip: it needs a receiver that already has a native clip, such as the
// wrapper returned by AudioClip_Construct_Internal. The two one-byte booleans are turned into bool
// by comparing with 0, so any non-zero byte counts as true.
void AudioClip_Init_Internal(MonoObject* self, MonoString* name, int length, int channels, int frequency,
                             MonoBoolean is3D, MonoBoolean stream)
{
    AudioClip* clip = Self<AudioClip>(self);
    if (clip == nullptr)
        return;
    // A null name becomes an empty string. The local variable also keeps the characters alive
    // while InitPCMReader uses the c_str pointer; that pointer is no longer valid once this
    // function returns.
    const std::string utf8 = name != nullptr ? ScriptingStringToUTF8(name) : std::string();
    clip->InitPCMReader(utf8.c_str(), length, channels, frequency, is3D != 0, stream != 0);
}

// ---- AudioListener --------------------------------------------------------------------------

float AudioListener_get_volume()
{
    return Manager() != nullptr ? Manager()->GetVolume() : 1.0F;
}
void AudioListener_set_volume(float volume)
{
    if (Manager() != nullptr)
        Manager()->SetVolume(volume);
}
MonoBoolean AudioListener_get_pause()
{
    return Manager() != nullptr && Manager()->GetPause() ? 1 : 0;
}
void AudioListener_set_pause(MonoBoolean pause)
{
    if (Manager() != nullptr)
        Manager()->SetPause(pause != 0);
}
// Reads the wave data of the manager's master group into the script's array and returns the kit's
// own result. It returns 0, leaving the array untouched, if the manager, the kit, the master group
// or the array's contents are missing.
int AudioListener_GetOutputDataHelper(MonoArray* data, int channel)
{
    AudioManager* manager = Manager();
    size_t count = 0;
    float* values = FloatsOf(data, count);
    // The order matters: the manager is tested before GetKit and GetMasterGroup are called on it,
    // and || stops at the first failure. The last test covers both a null and an empty array,
    // since FloatsOf returns null for each.
    if (manager == nullptr || manager->GetKit() == nullptr || manager->GetMasterGroup() == nullptr || values == nullptr)
        return 0;
    return manager->GetKit()->GetGroupWaveData(manager->GetMasterGroup(), values, static_cast<int>(count), channel);
}
// Works as AudioListener_GetOutputDataHelper does, with the same guards and the same 0 on failure,
// but asks for the spectrum and passes on the window choice unchecked.
int AudioListener_GetSpectrumDataHelper(MonoArray* data, int channel, int window)
{
    AudioManager* manager = Manager();
    size_t count = 0;
    float* values = FloatsOf(data, count);
    if (manager == nullptr || manager->GetKit() == nullptr || manager->GetMasterGroup() == nullptr || values == nullptr)
        return 0;
    return manager->GetKit()->GetGroupSpectrum(manager->GetMasterGroup(), values, static_cast<int>(count), channel,
                                               window);
}

// ---- AudioSource ----------------------------------------------------------------------------

void AudioSource_set_pitch(MonoObject* self, float pitch)
{
    AudioSource* source = Self<AudioSource>(self);
    if (source == nullptr)
        return;
    // std::isinf is true for both signs, so negative infinity is rejected here too. NaN is not
    // infinite and needs its own test below.
    if (std::isinf(pitch))
    {
        LogFormatted(kLogModeWarning, __LINE__, source->GetInstanceID(),
                     "Attempt to set pitch to infinite value from script ignored!");
        return;
    }
    if (std::isnan(pitch))
    {
        LogFormatted(kLogModeWarning, __LINE__, source->GetInstanceID(),
                     "Attempt to set pitch to NaN value from script ignored!");
        return;
    }
    source->SetPitch(pitch);
}
// A source without a clip gives script a null reference; the wrapper lookup is made only for a
// real clip.
MonoObject* AudioSource_get_clip(MonoObject* self)
{
    AudioSource* source = Self<AudioSource>(self);
    AudioClip* clip = source != nullptr ? source->GetClip() : nullptr;
    return clip != nullptr ? GetManagedWrapperForObject(clip) : nullptr;
}
void AudioSource_set_clip(MonoObject* self, MonoObject* clip)
{
    // The converted clip goes to SetClip without a null test, unlike in AudioSource_PlayOneShot,
    // so a null result of the conversion is handed on as the new clip. The conversion takes the
    // address of the parameter, not its value.
    if (AudioSource* source = Self<AudioSource>(self))
        source->SetClip(ScriptingObjectToNative<AudioClip>(&clip));
}
// The native Play takes a single number whose sign carries the meaning: the delay variants pass
// zero or a negative number of seconds, and AudioSource_PlayScheduled passes zero or a positive
// time. Here the delay is a count of samples. A non-zero delay still works but logs a deprecation
// warning.
void AudioSource_Play(MonoObject* self, uint64_t delay)
{
    AudioSource* source = Self<AudioSource>(self);
    if (source == nullptr)
        return;
    if (delay != 0)
        LogFormatted(kLogModeWarning, __LINE__, source->GetInstanceID(),
                     "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!");
    // Samples become seconds at a fixed 44100 per second, whatever the clip's frequency or the
    // output rate. A delay of 22050 gives -0.5, and 0 gives negative zero, which compares equal to
    // 0. The cast must come before the minus sign: negating the unsigned value would wrap round to
    // a huge positive number.
    source->Play(-static_cast<double>(delay) / 44100.0);
}
// Takes the delay in seconds and negates it for the native Play, so 1.5 is passed as -1.5. A
// negative delay is replaced by 0; negated, -1.5 would become +1.5 and be taken as a scheduled
// time instead of a delay.
void AudioSource_PlayDelayed(MonoObject* self, float delay)
{
    if (AudioSource* source = Self<AudioSource>(self))
        source->Play(delay < 0.0F ? 0.0 : -static_cast<double>(delay));
}
// Passes the time on with its positive sign, which is what tells it apart from a delay. Negative
// times are raised to 0, because -2.0 would otherwise reach the native Play as a delay of two
// seconds.
void AudioSource_PlayScheduled(MonoObject* self, double time)
{
    if (AudioSource* source = Self<AudioSource>(self))
        source->Play(time < 0.0 ? 0.0 : time);
}
// The time goes through unchanged. Unlike AudioSource_PlayScheduled, neither this function nor the
// end time setter below replaces negative values.
void AudioSource_SetScheduledStartTime(MonoObject* self, double time)
{
    if (AudioSource* source = Self<AudioSource>(self))
        source->SetScheduledStartTime(time);
}
void AudioSource_SetScheduledEndTime(MonoObject* self, double time)
{
    if (AudioSource* source = Self<AudioSource>(self))
        source->SetScheduledEndTime(time);
}
void AudioSource_Stop(MonoObject* self)
{
    if (AudioSource* source = Self<AudioSource>(self))
        source->Stop(true);
}
void AudioSource_INTERNAL_CALL_Pause(MonoObject* self)
{
    if (AudioSource* source = Self<AudioSource>(self))
        source->Pause();
}
MonoBoolean AudioSource_get_isPlaying(MonoObject* self)
{
    AudioSource* source = Self<AudioSource>(self);
    return source != nullptr && source->IsPlaying() ? 1 : 0;
}
// Both objects are converted, but a missing clip is treated differently from a missing source: the
// call simply does nothing. The test is required because the native method takes the clip by
// reference, and a null pointer must not be dereferenced to form one.
void AudioSource_PlayOneShot(MonoObject* self, MonoObject* clip, float volumeScale)
{
    AudioSource* source = Self<AudioSource>(self);
    if (source == nullptr)
        return;
    if (AudioClip* native = ScriptingObjectToNative<AudioClip>(&clip))
        source->PlayOneShot(*native, volumeScale);
}
// Returns nothing, unlike the listener's helper of the same name. If the source is missing, or the
// array is null or empty, the script's array keeps its old contents and no error comes from the
// array check.
void AudioSource_GetOutputDataHelper(MonoObject* self, MonoArray* data, int channel)
{
    AudioSource* source = Self<AudioSource>(self);
    size_t count = 0;
    float* values = FloatsOf(data, count);
    if (source != nullptr && values != nullptr)
        source->GetOutputData(values, static_cast<int>(count), channel);
}
void AudioSource_GetSpectrumDataHelper(MonoObject* self, MonoArray* data, int channel, int window)
{
    AudioSource* source = Self<AudioSource>(self);
    size_t count = 0;
    float* values = FloatsOf(data, count);
    if (source != nullptr && values != nullptr)
        source->GetSpectrumData(values, static_cast<int>(count), channel, window);
}
float AudioSource_get_time(MonoObject* self)
{
    AudioSource* source = Self<AudioSource>(self);
    return source != nullptr ? source->GetTime() : 0.0F;
}
int AudioSource_get_timeSamples(MonoObject* self)
{
    AudioSource* source = Self<AudioSource>(self);
    // The cast fits the native sample position to the int that the script property returns.
    return source != nullptr ? static_cast<int>(source->GetTimeSamples()) : 0;
}
void AudioSource_set_timeSamples(MonoObject* self, int samples)
{
    // The clamp has to come before the cast to unsigned: -1 would otherwise turn into 4294967295.
    // As written, any negative position seeks to sample 0.
    if (AudioSource* source = Self<AudioSource>(self))
        source->SetTimeSamples(static_cast<uint32_t>(std::max(samples, 0)));
}

// The three properties that are no longer supported.
template <int Which>
float Unsupported_get(MonoObject* self)
{
    static const char* const kMessages[] = {
        "minVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.",
        "maxVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.",
        "rolloffFactor is not supported anymore. Use min-, maxDistance and rolloffMode instead."};
    // The receiver is converted even though no data is read from it, so a dead source fails as it
    // does on any other property. The message is passed as an argument to "%s", which keeps its
    // text from being parsed as a format string.
    if (Self<AudioSource>(self) != nullptr)
        VORTA_ERROR("%s", kMessages[Which]);
    return 0.0F;
}
// Writing only reports the same error as reading; the new value is ignored, and the getter's
// result is thrown away.
template <int Which>
void Unsupported_set(MonoObject* self, float)
{
    Unsupported_get<Which>(self);
}

// ---- Filters with indexed fields --------------------------------------------------------------

template <int Index>
float Chorus_get(MonoObject* self)
{
    AudioChorusFilter* filter = Self<AudioChorusFilter>(self);
    return filter != nullptr ? filter->GetField(Index) : 0.0F;
}
template <int Index>
void Chorus_set(MonoObject* self, float value)
{
    if (AudioChorusFilter* filter = Self<AudioChorusFilter>(self))
        filter->SetField(Index, value);
}
// Feedback has no field behind it: reading gives 0 for every filter. The conversion is kept for
// its side effect alone, so that a destroyed filter still raises as it does for the other
// properties.
float Chorus_get_feedback(MonoObject* self)
{
    Self<AudioChorusFilter>(self);
    return 0.0F;
}
// Accepts and discards the value, so a later read still gives 0. As in the getter, only the check
// of the receiver has an effect.
void Chorus_set_feedback(MonoObject* self, float)
{
    Self<AudioChorusFilter>(self);
}
// Same scheme as Chorus_get, except that the indices come from constants of AudioReverbFilter
// instead of bare numbers, which keeps the registration in step with the class.
template <int Index>
float Reverb_get(MonoObject* self)
{
    AudioReverbFilter* filter = Self<AudioReverbFilter>(self);
    return filter != nullptr ? filter->GetField(Index) : 0.0F;
}
template <int Index>
void Reverb_set(MonoObject* self, float value)
{
    if (AudioReverbFilter* filter = Self<AudioReverbFilter>(self))
        filter->SetField(Index, value);
}
int ReverbFilter_get_reverbPreset(MonoObject* self)
{
    AudioReverbFilter* filter = Self<AudioReverbFilter>(self);
    return filter != nullptr ? filter->GetReverbPreset() : 0;
}
// The preset goes through its own native method and not through SetField, so it is kept apart from
// the indexed float fields.
void ReverbFilter_set_reverbPreset(MonoObject* self, int preset)
{
    if (AudioReverbFilter* filter = Self<AudioReverbFilter>(self))
        filter->SetPreset(preset);
}
float Echo_get_delay(MonoObject* self)
{
    AudioEchoFilter* filter = Self<AudioEchoFilter>(self);
    // The native delay is converted to float to match the script property. The setter needs no
    // such adapter and is registered through the generic SetValue.
    return filter != nullptr ? static_cast<float>(filter->GetDelay()) : 0.0F;
}

// ---- Microphone -------------------------------------------------------------------------------

int DeviceIndex(MonoString* device)
{
    AudioManager* manager = Manager();
    if (manager == nullptr || device == nullptr)
        return 0;
    return manager->GetRecordDeviceIndex(ScriptingStringToUTF8(device));
}
// Starts a recording and returns the clip it goes into, or null if there is no manager or the
// recording did not yield a clip. Length and frequency are passed on as given.
MonoObject* Microphone_Start(MonoString* device, MonoBoolean loop, int seconds, int frequency)
{
    AudioManager* manager = Manager();
    if (manager == nullptr)
        return nullptr;
    // StartRecording reports the clip as an instance ID, not as a pointer. An ID of 0 means no
    // clip, so it is turned into a null reference before any wrapper is looked up.
    const int clip = manager->StartRecording(DeviceIndex(device), loop != 0, seconds, frequency);
    return clip != 0 ? GetManagedWrapperForInstanceID(clip) : nullptr;
}
void Microphone_End(MonoString* device)
{
    if (Manager() != nullptr)
        Manager()->EndRecording(DeviceIndex(device));
}
// With no manager the list stays empty but is still converted, so script goes through the same
// array conversion whether or not there are devices.
MonoArray* Microphone_get_devices()
{
    std::vector<std::string> names;
    if (Manager() != nullptr)
        names = Manager()->GetRecordDevices();
    return StringVectorToScriptingArray(names);
}
MonoBoolean Microphone_IsRecording(MonoString* device)
{
    // The manager test comes first, so neither the name conversion nor the query runs without one.
    return Manager() != nullptr && Manager()->IsRecording(DeviceIndex(device)) ? 1 : 0;
}
int Microphone_GetPosition(MonoString* device)
{
    return Manager() != nullptr ? Manager()->GetRecordPosition(DeviceIndex(device)) : 0;
}
// Both limits are zeroed first, so script reads 0 and 0 when there is no manager. As in
// AudioSettings_GetDSPBufferSize, the two pointers are written without a test and must be valid.
void Microphone_GetDeviceCaps(MonoString* device, int* minFrequency, int* maxFrequency)
{
    *minFrequency = *maxFrequency = 0;
    if (Manager() != nullptr)
        Manager()->GetRecordDeviceCaps(DeviceIndex(device), *minFrequency, *maxFrequency);
}
} // namespace

// Exposes the names gathered by Add. They are recorded as RegisterAudioBindings runs, so this is
// meaningful only after that call.
const std::deque<std::string>& GetAudioBindingNames()
{
    return Calls().Names();
}

// Ties each script method, named as namespace, class and method, to its native function. Plain int
// and float properties use the GetValue and SetValue templates, booleans use GetFlag and SetFlag,
// and a handwritten function stands wherever a check, conversion or fallback is needed. To add a
// property, choose the template types to match the script signature, since Fn leaves nothing for a
// later type check.
void RegisterAudioBindings()
{
    Add("VortaEngine.AudioSettings::get_driverCaps", Fn(&AudioSettings_get_driverCaps));
    Add("VortaEngine.AudioSettings::get_speakerMode", Fn(&AudioSettings_get_speakerMode));
    Add("VortaEngine.AudioSettings::set_speakerMode", Fn(&AudioSettings_set_speakerMode));
    Add("VortaEngine.AudioSettings::get_dspTime", Fn(&AudioSettings_get_dspTime));
    Add("VortaEngine.AudioSettings::get_outputSampleRate", Fn(&AudioSettings_get_outputSampleRate));
    Add("VortaEngine.AudioSettings::set_outputSampleRate", Fn(&AudioSettings_set_outputSampleRate));
    Add("VortaEngine.AudioSettings::SetDSPBufferSize", Fn(&AudioSettings_SetDSPBufferSize));
    Add("VortaEngine.AudioSettings::GetDSPBufferSize", Fn(&AudioSettings_GetDSPBufferSize));

    Add("VortaEngine.AudioClip::get_length", Fn(&AudioClip_get_length));
    Add("VortaEngine.AudioClip::get_samples", Fn(&AudioClip_get_samples));
    Add("VortaEngine.AudioClip::get_channels", Fn(&AudioClip_get_channels));
    Add("VortaEngine.AudioClip::get_frequency", Fn(&AudioClip_get_frequency));
    Add("VortaEngine.AudioClip::get_isReadyToPlay", Fn(&AudioClip_get_isReadyToPlay));
    Add("VortaEngine.AudioClip::GetData", Fn(&AudioClip_GetData));
    Add("VortaEngine.AudioClip::SetData", Fn(&AudioClip_SetData));
    Add("VortaEngine.AudioClip::Construct_Internal", Fn(&AudioClip_Construct_Internal));
    Add("VortaEngine.AudioClip::Init_Internal", Fn(&AudioClip_Init_Internal));

    using L = AudioListener;
    Add("VortaEngine.AudioListener::get_volume", Fn(&AudioListener_get_volume));
    Add("VortaEngine.AudioListener::set_volume", Fn(&AudioListener_set_volume));
    Add("VortaEngine.AudioListener::get_pause", Fn(&AudioListener_get_pause));
    Add("VortaEngine.AudioListener::set_pause", Fn(&AudioListener_set_pause));
    // Unlike volume and pause above, this property belongs to a listener object, so it uses the
    // templates that convert a receiver.
    Add("VortaEngine.AudioListener::get_velocityUpdateMode", Fn(&GetValue<L, int, &L::GetVelocityUpdateMode>));
    Add("VortaEngine.AudioListener::set_velocityUpdateMode", Fn(&SetValue<L, int, &L::SetVelocityUpdateMode>));
    Add("VortaEngine.AudioListener::GetOutputDataHelper", Fn(&AudioListener_GetOutputDataHelper));
    Add("VortaEngine.AudioListener::GetSpectrumDataHelper", Fn(&AudioListener_GetSpectrumDataHelper));

    using S = AudioSource;
    Add("VortaEngine.AudioSource::get_volume", Fn(&GetValue<S, float, &S::GetVolume>));
    Add("VortaEngine.AudioSource::set_volume", Fn(&SetValue<S, float, &S::SetVolume>));
    Add("VortaEngine.AudioSource::get_pitch", Fn(&GetValue<S, float, &S::GetPitch>));
    // Only the setter is handwritten, for its infinity and NaN checks; the getter above needs none
    // and uses the template.
    Add("VortaEngine.AudioSource::set_pitch", Fn(&AudioSource_set_pitch));
    Add("VortaEngine.AudioSource::get_time", Fn(&AudioSource_get_time));
    Add("VortaEngine.AudioSource::set_time", Fn(&SetValue<S, float, &S::SetTime>));
    Add("VortaEngine.AudioSource::get_timeSamples", Fn(&AudioSource_get_timeSamples));
    Add("VortaEngine.AudioSource::set_timeSamples", Fn(&AudioSource_set_timeSamples));
    Add("VortaEngine.AudioSource::get_clip", Fn(&AudioSource_get_clip));
    Add("VortaEngine.AudioSource::set_clip", Fn(&AudioSource_set_clip));
    Add("VortaEngine.AudioSource::Play", Fn(&AudioSource_Play));
    Add("VortaEngine.AudioSource::PlayDelayed", Fn(&AudioSource_PlayDelayed));
    Add("VortaEngine.AudioSource::PlayScheduled", Fn(&AudioSource_PlayScheduled));
    Add("VortaEngine.AudioSource::SetScheduledStartTime", Fn(&AudioSource_SetScheduledStartTime));
    Add("VortaEngine.AudioSource::SetScheduledEndTime", Fn(&AudioSource_SetScheduledEndTime));
    Add("VortaEngine.AudioSource::Stop", Fn(&AudioSource_Stop));
    Add("VortaEngine.AudioSource::INTERNAL_CALL_Pause", Fn(&AudioSource_INTERNAL_CALL_Pause));
    Add("VortaEngine.AudioSource::get_isPlaying", Fn(&AudioSource_get_isPlaying));
    Add("VortaEngine.AudioSource::PlayOneShot", Fn(&AudioSource_PlayOneShot));
    // Booleans go through the flag templates rather than GetValue, because script exchanges them
    // as one byte.
    Add("VortaEngine.AudioSource::get_loop", Fn(&GetFlag<S, &S::GetLoop>));
    Add("VortaEngine.AudioSource::set_loop", Fn(&SetFlag<S, &S::SetLoop>));
    Add("VortaEngine.AudioSource::get_ignoreListenerVolume", Fn(&GetFlag<S, &S::GetIgnoreListenerVolume>));
    Add("VortaEngine.AudioSource::set_ignoreListenerVolume", Fn(&SetFlag<S, &S::SetIgnoreListenerVolume>));
    Add("VortaEngine.AudioSource::get_playOnAwake", Fn(&GetFlag<S, &S::GetPlayOnAwake>));
    Add("VortaEngine.AudioSource::set_playOnAwake", Fn(&SetFlag<S, &S::SetPlayOnAwake>));
    Add("VortaEngine.AudioSource::get_ignoreListenerPause", Fn(&GetFlag<S, &S::GetIgnoreListenerPause>));
    Add("VortaEngine.AudioSource::set_ignoreListenerPause", Fn(&SetFlag<S, &S::SetIgnoreListenerPause>));
    Add("VortaEngine.AudioSource::get_velocityUpdateMode", Fn(&GetValue<S, int, &S::GetVelocityUpdateMode>));
    Add("VortaEngine.AudioSource::set_velocityUpdateMode", Fn(&SetValue<S, int, &S::SetVelocityUpdateMode>));
    Add("VortaEngine.AudioSource::get_panLevel", Fn(&GetValue<S, float, &S::GetPanLevel>));
    Add("VortaEngine.AudioSource::set_panLevel", Fn(&SetValue<S, float, &S::SetPanLevel>));
    Add("VortaEngine.AudioSource::get_bypassEffects", Fn(&GetFlag<S, &S::GetBypassEffects>));
    Add("VortaEngine.AudioSource::set_bypassEffects", Fn(&SetFlag<S, &S::SetBypassEffects>));
    Add("VortaEngine.AudioSource::get_bypassListenerEffects", Fn(&GetFlag<S, &S::GetBypassListenerEffects>));
    Add("VortaEngine.AudioSource::set_bypassListenerEffects", Fn(&SetFlag<S, &S::SetBypassListenerEffects>));
    Add("VortaEngine.AudioSource::get_bypassReverbZones", Fn(&GetFlag<S, &S::GetBypassReverbZones>));
    Add("VortaEngine.AudioSource::set_bypassReverbZones", Fn(&SetFlag<S, &S::SetBypassReverbZones>));
    Add("VortaEngine.AudioSource::get_dopplerLevel", Fn(&GetValue<S, float, &S::GetDopplerLevel>));
    Add("VortaEngine.AudioSource::set_dopplerLevel", Fn(&SetValue<S, float, &S::SetDopplerLevel>));
    Add("VortaEngine.AudioSource::get_spread", Fn(&GetValue<S, float, &S::GetSpread>));
    Add("VortaEngine.AudioSource::set_spread", Fn(&SetValue<S, float, &S::SetSpread>));
    Add("VortaEngine.AudioSource::get_priority", Fn(&GetValue<S, int, &S::GetPriority>));
    Add("VortaEngine.AudioSource::set_priority", Fn(&SetValue<S, int, &S::SetPriority>));
    Add("VortaEngine.AudioSource::get_mute", Fn(&GetFlag<S, &S::GetMute>));
    Add("VortaEngine.AudioSource::set_mute", Fn(&SetFlag<S, &S::SetMute>));
    Add("VortaEngine.AudioSource::get_minDistance", Fn(&GetValue<S, float, &S::GetMinDistance>));
    Add("VortaEngine.AudioSource::set_minDistance", Fn(&SetValue<S, float, &S::SetMinDistance>));
    Add("VortaEngine.AudioSource::get_maxDistance", Fn(&GetValue<S, float, &S::GetMaxDistance>));
    Add("VortaEngine.AudioSource::set_maxDistance", Fn(&SetValue<S, float, &S::SetMaxDistance>));
    Add("VortaEngine.AudioSource::get_pan", Fn(&GetValue<S, float, &S::GetPan>));
    Add("VortaEngine.AudioSource::set_pan", Fn(&SetValue<S, float, &S::SetPan>));
    Add("VortaEngine.AudioSource::get_rolloffMode", Fn(&GetValue<S, int, &S::GetRolloffMode>));
    Add("VortaEngine.AudioSource::set_rolloffMode", Fn(&SetValue<S, int, &S::SetRolloffMode>));
    Add("VortaEngine.AudioSource::GetOutputDataHelper", Fn(&AudioSource_GetOutputDataHelper));
    Add("VortaEngine.AudioSource::GetSpectrumDataHelper", Fn(&AudioSource_GetSpectrumDataHelper));
    // The template numbers select the message text in Unsupported_get, so each getter and setter
    // pair must share the number of its property.
    Add("VortaEngine.AudioSource::get_minVolume", Fn(&Unsupported_get<0>));
    Add("VortaEngine.AudioSource::set_minVolume", Fn(&Unsupported_set<0>));
    Add("VortaEngine.AudioSource::get_maxVolume", Fn(&Unsupported_get<1>));
    Add("VortaEngine.AudioSource::set_maxVolume", Fn(&Unsupported_set<1>));
    Add("VortaEngine.AudioSource::get_rolloffFactor", Fn(&Unsupported_get<2>));
    Add("VortaEngine.AudioSource::set_rolloffFactor", Fn(&Unsupported_set<2>));

    using Z = AudioReverbZone;
    Add("VortaEngine.AudioReverbZone::get_minDistance", Fn(&GetValue<Z, float, &Z::GetMinDistance>));
    Add("VortaEngine.AudioReverbZone::set_minDistance", Fn(&SetValue<Z, float, &Z::SetMinDistance>));
    Add("VortaEngine.AudioReverbZone::get_maxDistance", Fn(&GetValue<Z, float, &Z::GetMaxDistance>));
    Add("VortaEngine.AudioReverbZone::set_maxDistance", Fn(&SetValue<Z, float, &Z::SetMaxDistance>));
    Add("VortaEngine.AudioReverbZone::get_reverbPreset", Fn(&GetValue<Z, int, &Z::GetReverbPreset>));
    Add("VortaEngine.AudioReverbZone::set_reverbPreset", Fn(&SetValue<Z, int, &Z::SetReverbPreset>));
    // The level properties of the zone, such as room, reflections and reverb, are registered as
    // int, while the ratios, delays and frequencies are float. The reverb filter further down
    // exposes all its indexed fields as float, so entries cannot be copied from one class to the
    // other unchanged.
    Add("VortaEngine.AudioReverbZone::get_room", Fn(&GetValue<Z, int, &Z::GetRoom>));
    Add("VortaEngine.AudioReverbZone::set_room", Fn(&SetValue<Z, int, &Z::SetRoom>));
    Add("VortaEngine.AudioReverbZone::get_roomHF", Fn(&GetValue<Z, int, &Z::GetRoomHF>));
    Add("VortaEngine.AudioReverbZone::set_roomHF", Fn(&SetValue<Z, int, &Z::SetRoomHF>));
    Add("VortaEngine.AudioReverbZone::get_roomLF", Fn(&GetValue<Z, int, &Z::GetRoomLF>));
    Add("VortaEngine.AudioReverbZone::set_roomLF", Fn(&SetValue<Z, int, &Z::SetRoomLF>));
    Add("VortaEngine.AudioReverbZone::get_decayTime", Fn(&GetValue<Z, float, &Z::GetDecayTime>));
    Add("VortaEngine.AudioReverbZone::set_decayTime", Fn(&SetValue<Z, float, &Z::SetDecayTime>));
    Add("VortaEngine.AudioReverbZone::get_decayHFRatio", Fn(&GetValue<Z, float, &Z::GetDecayHFRatio>));
    Add("VortaEngine.AudioReverbZone::set_decayHFRatio", Fn(&SetValue<Z, float, &Z::SetDecayHFRatio>));
    Add("VortaEngine.AudioReverbZone::get_reflections", Fn(&GetValue<Z, int, &Z::GetReflections>));
    Add("VortaEngine.AudioReverbZone::set_reflections", Fn(&SetValue<Z, int, &Z::SetReflections>));
    Add("VortaEngine.AudioReverbZone::get_reflectionsDelay", Fn(&GetValue<Z, float, &Z::GetReflectionsDelay>));
    Add("VortaEngine.AudioReverbZone::set_reflectionsDelay", Fn(&SetValue<Z, float, &Z::SetReflectionsDelay>));
    Add("VortaEngine.AudioReverbZone::get_reverb", Fn(&GetValue<Z, int, &Z::GetReverb>));
    Add("VortaEngine.AudioReverbZone::set_reverb", Fn(&SetValue<Z, int, &Z::SetReverb>));
    Add("VortaEngine.AudioReverbZone::get_reverbDelay", Fn(&GetValue<Z, float, &Z::GetReverbDelay>));
    Add("VortaEngine.AudioReverbZone::set_reverbDelay", Fn(&SetValue<Z, float, &Z::SetReverbDelay>));
    Add("VortaEngine.AudioReverbZone::get_HFReference", Fn(&GetValue<Z, float, &Z::GetHFReference>));
    Add("VortaEngine.AudioReverbZone::set_HFReference", Fn(&SetValue<Z, float, &Z::SetHFReference>));
    Add("VortaEngine.AudioReverbZone::get_LFReference", Fn(&GetValue<Z, float, &Z::GetLFReference>));
    Add("VortaEngine.AudioReverbZone::set_LFReference", Fn(&SetValue<Z, float, &Z::SetLFReference>));
    Add("VortaEngine.AudioReverbZone::get_roomRolloffFactor", Fn(&GetValue<Z, float, &Z::GetRoomRolloffFactor>));
    Add("VortaEngine.AudioReverbZone::set_roomRolloffFactor", Fn(&SetValue<Z, float, &Z::SetRoomRolloffFactor>));
    Add("VortaEngine.AudioReverbZone::get_diffusion", Fn(&GetValue<Z, float, &Z::GetDiffusion>));
    Add("VortaEngine.AudioReverbZone::set_diffusion", Fn(&SetValue<Z, float, &Z::SetDiffusion>));
    Add("VortaEngine.AudioReverbZone::get_density", Fn(&GetValue<Z, float, &Z::GetDensity>));
    Add("VortaEngine.AudioReverbZone::set_density", Fn(&SetValue<Z, float, &Z::SetDensity>));

    using LP = AudioLowPassFilter;
    Add("VortaEngine.AudioLowPassFilter::get_cutoffFrequency", Fn(&GetValue<LP, float, &LP::GetCutoffFrequency>));
    Add("VortaEngine.AudioLowPassFilter::set_cutoffFrequency", Fn(&SetValue<LP, float, &LP::SetCutoffFrequency>));
    // The string is the script-side name and is spelled differently from the native accessor
    // beside it. The two are independent, so renaming the accessor does not call for a change to
    // the string. The high-pass entries follow the same pattern.
    Add("VortaEngine.AudioLowPassFilter::get_lowpassResonaceQ", Fn(&GetValue<LP, float, &LP::GetLowpassResonanceQ>));
    Add("VortaEngine.AudioLowPassFilter::set_lowpassResonaceQ", Fn(&SetValue<LP, float, &LP::SetLowpassResonanceQ>));

    using HP = AudioHighPassFilter;
    Add("VortaEngine.AudioHighPassFilter::get_cutoffFrequency", Fn(&GetValue<HP, float, &HP::GetCutoffFrequency>));
    Add("VortaEngine.AudioHighPassFilter::set_cutoffFrequency", Fn(&SetValue<HP, float, &HP::SetCutoffFrequency>));
    Add("VortaEngine.AudioHighPassFilter::get_highpassResonaceQ", Fn(&GetValue<HP, float, &HP::GetHighpassResonanceQ>));
    Add("VortaEngine.AudioHighPassFilter::set_highpassResonaceQ", Fn(&SetValue<HP, float, &HP::SetHighpassResonanceQ>));

    using D = AudioDistortionFilter;
    Add("VortaEngine.AudioDistortionFilter::get_distortionLevel", Fn(&GetValue<D, float, &D::GetDistortionLevel>));
    Add("VortaEngine.AudioDistortionFilter::set_distortionLevel", Fn(&SetValue<D, float, &D::SetDistortionLevel>));

    using E = AudioEchoFilter;
    // The only echo property with a handwritten getter, because its native value needs a
    // conversion to float.
    Add("VortaEngine.AudioEchoFilter::get_delay", Fn(&Echo_get_delay));
    Add("VortaEngine.AudioEchoFilter::set_delay", Fn(&SetValue<E, float, &E::SetDelay>));
    Add("VortaEngine.AudioEchoFilter::get_decayRatio", Fn(&GetValue<E, float, &E::GetDecayRatio>));
    Add("VortaEngine.AudioEchoFilter::set_decayRatio", Fn(&SetValue<E, float, &E::SetDecayRatio>));
    Add("VortaEngine.AudioEchoFilter::get_dryMix", Fn(&GetValue<E, float, &E::GetDryMix>));
    Add("VortaEngine.AudioEchoFilter::set_dryMix", Fn(&SetValue<E, float, &E::SetDryMix>));
    Add("VortaEngine.AudioEchoFilter::get_wetMix", Fn(&GetValue<E, float, &E::GetWetMix>));
    Add("VortaEngine.AudioEchoFilter::set_wetMix", Fn(&SetValue<E, float, &E::SetWetMix>));

    // The chorus fields are numbered 0 for dryMix, 1 to 3 for the three wet mixes, 4 for delay, 5
    // for rate and 6 for depth. A getter and setter with different numbers would compile and
    // silently read one field while writing another.
    Add("VortaEngine.AudioChorusFilter::get_dryMix", Fn(&Chorus_get<0>));
    Add("VortaEngine.AudioChorusFilter::set_dryMix", Fn(&Chorus_set<0>));
    Add("VortaEngine.AudioChorusFilter::get_wetMix1", Fn(&Chorus_get<1>));
    Add("VortaEngine.AudioChorusFilter::set_wetMix1", Fn(&Chorus_set<1>));
    Add("VortaEngine.AudioChorusFilter::get_wetMix2", Fn(&Chorus_get<2>));
    Add("VortaEngine.AudioChorusFilter::set_wetMix2", Fn(&Chorus_set<2>));
    Add("VortaEngine.AudioChorusFilter::get_wetMix3", Fn(&Chorus_get<3>));
    Add("VortaEngine.AudioChorusFilter::set_wetMix3", Fn(&Chorus_set<3>));
    Add("VortaEngine.AudioChorusFilter::get_delay", Fn(&Chorus_get<4>));
    Add("VortaEngine.AudioChorusFilter::set_delay", Fn(&Chorus_set<4>));
    Add("VortaEngine.AudioChorusFilter::get_rate", Fn(&Chorus_get<5>));
    Add("VortaEngine.AudioChorusFilter::set_rate", Fn(&Chorus_set<5>));
    Add("VortaEngine.AudioChorusFilter::get_depth", Fn(&Chorus_get<6>));
    Add("VortaEngine.AudioChorusFilter::set_depth", Fn(&Chorus_set<6>));
    // Feedback is left out of the numbering and uses the two functions that touch no field.
    Add("VortaEngine.AudioChorusFilter::get_feedback", Fn(&Chorus_get_feedback));
    Add("VortaEngine.AudioChorusFilter::set_feedback", Fn(&Chorus_set_feedback));

    using R = AudioReverbFilter;
    Add("VortaEngine.AudioReverbFilter::get_reverbPreset", Fn(&ReverbFilter_get_reverbPreset));
    Add("VortaEngine.AudioReverbFilter::set_reverbPreset", Fn(&ReverbFilter_set_reverbPreset));
    // From here on the reverb filter's properties differ only in the field constant. Each constant
    // appears twice, once to read and once to write, and both must name the same field.
    Add("VortaEngine.AudioReverbFilter::get_dryLevel", Fn(&Reverb_get<R::kDryLevel>));
    Add("VortaEngine.AudioReverbFilter::set_dryLevel", Fn(&Reverb_set<R::kDryLevel>));
    Add("VortaEngine.AudioReverbFilter::get_room", Fn(&Reverb_get<R::kRoom>));
    Add("VortaEngine.AudioReverbFilter::set_room", Fn(&Reverb_set<R::kRoom>));
    Add("VortaEngine.AudioReverbFilter::get_roomHF", Fn(&Reverb_get<R::kRoomHF>));
    Add("VortaEngine.AudioReverbFilter::set_roomHF", Fn(&Reverb_set<R::kRoomHF>));
    Add("VortaEngine.AudioReverbFilter::get_roomRolloff", Fn(&Reverb_get<R::kRoomRolloff>));
    Add("VortaEngine.AudioReverbFilter::set_roomRolloff", Fn(&Reverb_set<R::kRoomRolloff>));
    Add("VortaEngine.AudioReverbFilter::get_decayTime", Fn(&Reverb_get<R::kDecayTime>));
    Add("VortaEngine.AudioReverbFilter::set_decayTime", Fn(&Reverb_set<R::kDecayTime>));
    Add("VortaEngine.AudioReverbFilter::get_decayHFRatio", Fn(&Reverb_get<R::kDecayHFRatio>));
    Add("VortaEngine.AudioReverbFilter::set_decayHFRatio", Fn(&Reverb_set<R::kDecayHFRatio>));
    Add("VortaEngine.AudioReverbFilter::get_reflectionsLevel", Fn(&Reverb_get<R::kReflectionsLevel>));
    Add("VortaEngine.AudioReverbFilter::set_reflectionsLevel", Fn(&Reverb_set<R::kReflectionsLevel>));
    Add("VortaEngine.AudioReverbFilter::get_reflectionsDelay", Fn(&Reverb_get<R::kReflectionsDelay>));
    Add("VortaEngine.AudioReverbFilter::set_reflectionsDelay", Fn(&Reverb_set<R::kReflectionsDelay>));
    Add("VortaEngine.AudioReverbFilter::get_reverbLevel", Fn(&Reverb_get<R::kReverbLevel>));
    Add("VortaEngine.AudioReverbFilter::set_reverbLevel", Fn(&Reverb_set<R::kReverbLevel>));
    Add("VortaEngine.AudioReverbFilter::get_reverbDelay", Fn(&Reverb_get<R::kReverbDelay>));
    Add("VortaEngine.AudioReverbFilter::set_reverbDelay", Fn(&Reverb_set<R::kReverbDelay>));
    Add("VortaEngine.AudioReverbFilter::get_diffusion", Fn(&Reverb_get<R::kDiffusion>));
    Add("VortaEngine.AudioReverbFilter::set_diffusion", Fn(&Reverb_set<R::kDiffusion>));
    Add("VortaEngine.AudioReverbFilter::get_density", Fn(&Reverb_get<R::kDensity>));
    Add("VortaEngine.AudioReverbFilter::set_density", Fn(&Reverb_set<R::kDensity>));
    Add("VortaEngine.AudioReverbFilter::get_hfReference", Fn(&Reverb_get<R::kHFReference>));
    Add("VortaEngine.AudioReverbFilter::set_hfReference", Fn(&Reverb_set<R::kHFReference>));
    Add("VortaEngine.AudioReverbFilter::get_roomLF", Fn(&Reverb_get<R::kRoomLF>));
    Add("VortaEngine.AudioReverbFilter::set_roomLF", Fn(&Reverb_set<R::kRoomLF>));
    // The capitals in these names differ from those of the reverb zone, which uses HFReference and
    // LFReference where the filter has hfReference and lFReference. The strings are specific to
    // each class and are not interchangeable.
    Add("VortaEngine.AudioReverbFilter::get_lFReference", Fn(&Reverb_get<R::kLFReference>));
    Add("VortaEngine.AudioReverbFilter::set_lFReference", Fn(&Reverb_set<R::kLFReference>));

    // The microphone functions have no receiver; script identifies a recording by its device name,
    // which DeviceIndex resolves again on each call.
    Add("VortaEngine.Microphone::Start", Fn(&Microphone_Start));
    Add("VortaEngine.Microphone::End", Fn(&Microphone_End));
    Add("VortaEngine.Microphone::get_devices", Fn(&Microphone_get_devices));
    Add("VortaEngine.Microphone::IsRecording", Fn(&Microphone_IsRecording));
    Add("VortaEngine.Microphone::GetPosition", Fn(&Microphone_GetPosition));
    Add("VortaEngine.Microphone::GetDeviceCaps", Fn(&Microphone_GetDeviceCaps));
}
