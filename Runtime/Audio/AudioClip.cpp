// VORTA_OWN_UNIT: its file-local helpers (Manager, Kit, Add) share names with the sources beside it.
#include "Runtime/Audio/AudioClip.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Runtime/Mono/ScriptingRuntime.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// IsReadyToPlay compares m_LoadState with kLoaded and calls LoadSound again for any other value,
// so kNotLoaded means "try again at the next query", not a permanent failure.
constexpr int kLoaded = 0;
constexpr int kNotLoaded = 3;

// Gives the manager only while it has a running sound system. Callers can therefore use GetKit on
// a non-null result without a second check, and treat null as "no audio at all".
AudioManager* Manager()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->HasSystem() ? manager : nullptr;
}

// These are the types TypeFromExtension gives for it, mod, s3m and xm. InitFromDownload uses the
// test to refuse playing them while they are still arriving.
bool IsTracker(int type)
{
    return type == 10 || type == 12 || type == 17 || type == 21;
}

// Bytes per sample of one channel, not per frame. ReadSample and WriteSample use the same format
// numbers: 1 to 3 are signed integers of that many bytes, 4 is a 32-bit integer and 5 a 32-bit
// float. A result of 0 means the samples cannot be converted, and LockSamples then refuses the
// clip.
int BytesOfFormat(int format)
{
    switch (format)
    {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    case 5: return 4;
    default: return 0;
    }
}

// The PCM reader's request position inside one callback (the kit's buffer), per thread: a request
// above the shared array's capacity is served in parts.
struct DownloadHandle
{
    // A plain pointer without a Retain of its own: the clip's reference keeps the download alive,
    // so the sound has to be released before that reference is given up.
    AudioDownload* download;
    // Byte offset of the next read, moved on by DownloadRead and set by DownloadSeek.
    uint64_t position;
    // Total size as estimated when the handle was opened. DownloadSeek uses it as the upper bound,
    // and it is not updated as more data arrives.
    uint64_t size;
};
} // namespace

AudioClip::AudioClip(MemLabelId label, int mode) : NamedObject(label, mode), m_AudioData(kMemAudioData)
{
}

// The sounds go first, because an open sound may still hold a DownloadHandle pointing at the
// download. After that the download's back pointer is cleared, so it no longer refers to a dying
// clip, and the clip's reference is dropped.
AudioClip::~AudioClip()
{
    ReleaseSounds();
    if (m_Download != nullptr)
    {
        m_Download->SetAudioClip(nullptr);
        m_Download->Release();
        m_Download = nullptr;
    }
}

void AudioClip::RegisterClass()
{
    // The parent class has to be known before AudioClip is registered under it, so it is
    // registered here if nothing else has done so yet.
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "AudioClip", sizeof(AudioClip),
                              ProduceObject<AudioClip>, false);
    ::RegisterTransferFunctions<AudioClip>();
}

void AudioClip::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

// The order of the calls is the stored layout, so reading and writing have to follow the same
// sequence, Align calls included. The end of the record has two shapes: size and offset for a
// streamed resource, or the sample bytes themselves.
template <class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_3D, "m_3D");
    transfer.Transfer(m_UseHardware, "m_UseHardware");
    transfer.Align();
    transfer.Transfer(m_LoadType, "m_Stream");
    // A stream-from-file clip keeps its bytes in the file's resource companion: its size and
    // offset there stand in place of the bytes.
    bool streamed = transfer.IsWriting() && m_LoadType == kStreamFromFile && m_ResourceSize != 0;
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        // When reading, the choice depends on whether the reader supplies a resource path, since
        // m_ResourceSize has not been read yet at this point. The path itself is not part of the
        // record; it is taken from the reader.
        const std::string* resource = transfer.GetStreamedResourcePath();
        streamed = m_LoadType == kStreamFromFile && resource != nullptr;
        if (streamed)
            m_ResourcePath = *resource;
    }
    if (streamed)
    {
        transfer.Transfer(m_ResourceSize, "m_Size");
        transfer.Transfer(m_ResourceOffset, "m_Offset");
        return;
    }
    transfer.Transfer(m_AudioData, "m_AudioData");
    transfer.Align();
}

void AudioClip::Reset()
{
    NamedObject::Reset();
    m_3D = true;
    m_UseHardware = false;
    m_LoadType = kDecompressOnLoad;
}

// With kAwakeReadThreaded set, the sound is left to AwakeAfterLoadThreaded. Loading here as well
// would release the sound and build it a second time.
void AudioClip::AwakeAfterLoad(int awakeMode)
{
    NamedObject::AwakeAfterLoad(awakeMode);
    if ((awakeMode & kAwakeReadThreaded) == 0)
        LoadSound();
}

void AudioClip::AwakeAfterLoadThreaded()
{
    LoadSound();
}

// Starts from the object's size and adds what the sound costs for its load type. Without a manager
// or a sound, only the object's size is reported.
size_t AudioClip::GetMemoryUsage() const
{
    size_t usage = sizeof(AudioClip);
    AudioManager* manager = Manager();
    if (manager == nullptr || m_Sound == nullptr)
        return usage;
    uint64_t kitBytes = 0;
    manager->GetKit()->GetSoundMemoryUsed(m_Sound, &kitBytes);
    // A stream from a file is charged with the kit's stream buffer size instead of the memory
    // figure of the sound.
    if (m_LoadType == kStreamFromFile)
    {
        uint32_t streamBytes = 0;
        manager->GetKit()->GetStreamBufferSize(&streamBytes);
        return usage + streamBytes;
    }
    // Clips kept compressed still hold m_AudioData. Types 9 and 22 count that buffer alone, while
    // type 14 (ogg) counts the buffer plus the kit's own bytes. Other types fall through to the
    // kit's figure.
    if (m_LoadType == kCompressedInMemory)
    {
        if (m_Type == 9 || m_Type == 22)
            return usage + m_AudioData.capacity();
        if (m_Type == 14)
            return usage + m_AudioData.capacity() + kitBytes;
    }
    return usage + kitBytes;
}

// Derived from the clip's settings, not from the live sound. It is true for every clip with
// m_FromDownload set, even one whose sound CreateSound builds as a sample, so LockSamples refuses
// all of those.
bool AudioClip::IsStream() const
{
    return (GetCreateMode() & kKitCreateStream) != 0;
}

// Picks how the sound is opened by testing the sources in a fixed order: download, script reader,
// resource file, then bytes in memory. CreateSound tests them in the same order, and the two must
// stay in step. For example, an mp3 (type 13) kept compressed in memory gets kKitOpenMemory,
// kKitCreateCompressedSample and kKitAccurateTime, while an ogg (type 14) gets kKitOpenMemory and
// kKitCreateStream.
uint32_t AudioClip::GetCreateMode() const
{
    uint32_t mode = kKitLoopNormal | kKitSoftware | kKitMPEGSearch | kKit3DCustomRolloff | (m_3D ? kKit3D : kKit2D);
    if (m_FromDownload)
        mode |= kKitCreateStream;
    else if (m_PCMReaderClip)
        mode |= kKitOpenUser | (m_ReaderStreams ? kKitCreateStream : 0);
    else if (!m_ResourcePath.empty())
        mode |= kKitCreateStream;
    else if (m_LoadType == kCompressedInMemory)
    {
        mode |= kKitOpenMemory;
        switch (m_Type)
        {
        case 2: case 9: case 10: case 12: case 13: case 17: case 20: case 21: case 22:
            mode |= kKitCreateCompressedSample;
            break;
        default:
            mode |= kKitCreateStream;
        }
    }
    else
        mode |= kKitOpenMemory | kKitCreateSample;
    // Asks for accurate timing for mp2/mp3 and the four tracker types, whatever source the clip
    // has.
    if (m_Type == 10 || m_Type == 12 || m_Type == 13 || m_Type == 17 || m_Type == 21)
        mode |= kKitAccurateTime;
    return mode;
}

// Builds m_Sound from whichever source the clip has and returns false if there is none or the kit
// refuses. It overwrites m_Sound without releasing the old one, so callers first release it, as
// LoadSound does, or set it aside, as CreateInstanceSound does.
bool AudioClip::CreateSound()
{
    AudioManager* manager = Manager();
    if (manager == nullptr)
        return false;
    const uint32_t mode = GetCreateMode();
    KitSoundInfo info;
    if (m_FromDownload)
    {
        if (m_Download != nullptr)
        {
            // A clip that does not stream needs the complete download. Until then this returns
            // false, and IsReadyToPlay tries again on a later call.
            if (!m_StreamWhileDownloading && m_Download->GetProgress() != 1.0F)
                return false;
            // Downloads build their own mode instead of using the one from GetCreateMode, because
            // here m_StreamWhileDownloading decides between a stream and a decoded sample.
            uint32_t downloadMode = kKitLoopNormal | kKit3DCustomRolloff | kKitSoftware | (m_3D ? kKit3D : kKit2D) |
                                    kKitOpenUser;
            downloadMode |= m_Type == 16 ? kKitOpenRaw : 0;
            downloadMode |= m_Type == 13 ? kKitMPEGSearch : kKitIgnoreTags;
            downloadMode |= m_StreamWhileDownloading ? kKitCreateStream : kKitCreateSample;
            info.decodeBufferSize = 16384;
            info.suggestedSoundType = m_Type;
            info.format = m_Format;
            info.defaultFrequency = m_Frequency;
            info.channels = m_Channels;
            info.fileCallbacks = true;
            // DownloadOpen and DownloadSeek cast this pointer back to AudioClip, so it has to be
            // the clip itself.
            info.fileUserData = this;
            info.userData = this;
            m_Sound = manager->CreateSound("", downloadMode, info, false, false);
            return m_Sound != nullptr;
        }
        if (m_QueuedDataClip)
        {
            // Queued clips have a fixed layout of 22050 Hz, one channel and format 2, which is two
            // bytes per sample. One second of sound therefore takes 44100 bytes, and the data
            // passed to QueueData has to match.
            m_Frequency = 22050;
            m_Channels = 1;
            info.pcmCallbacks = true;
            info.format = 2;
            info.defaultFrequency = m_Frequency;
            info.channels = m_Channels;
            info.decodeBufferSize = 4096;
            info.userData = this;
            m_Sound = manager->CreateSound(nullptr, kKitOpenUser | kKitCreateStream | kKitLoopNormal | kKitSoftware |
                                                        (m_3D ? kKit3D : kKit2D) | kKit3DCustomRolloff,
                                           info, false, false);
            return m_Sound != nullptr;
        }
        return m_Sound != nullptr;
    }
    if (m_PCMReaderClip)
    {
        // Length in bytes, with four per float sample: 2 channels and 44100 frames give 2 x 44100
        // x 4 = 352800. Both factors are widened first so that a long clip does not overflow a
        // 32-bit product.
        info.length = static_cast<uint64_t>(m_Channels) * static_cast<uint64_t>(m_ReaderLength) * 4u;
        info.channels = m_Channels;
        info.defaultFrequency = m_Frequency;
        info.format = 5;
        info.pcmCallbacks = true;
        info.userData = this;
        m_Sound = manager->CreateSound(GetName(), mode, info, false, false);
        return m_Sound != nullptr;
    }
    if (!m_ResourcePath.empty())
    {
        // Offset and length select this clip's bytes within the resource file, so the file can be
        // larger than the clip.
        info.fileOffset = m_ResourceOffset;
        info.length = m_ResourceSize;
        info.suggestedSoundType = m_Type;
        info.userData = this;
        m_Sound = manager->CreateSound(m_ResourcePath.c_str(), mode, info, true, m_UseHardware);
        return m_Sound != nullptr;
    }
    // This is also where a rebuild ends up if the bytes were dropped after an earlier load.
    if (m_AudioData.empty())
        return false;
    info.length = m_AudioData.size();
    info.suggestedSoundType = m_Type;
    info.userData = this;
    m_Sound = manager->CreateSound(m_AudioData.data(), mode, info, false, m_UseHardware);
    // A decoded sample holds its own copy; a rebuild reloads the clip from its file.
    if (m_Sound != nullptr && (mode & kKitCreateStream) == 0 && (mode & kKitCreateCompressedSample) == 0 && IsPersistent())
        m_AudioData.clear();
    return m_Sound != nullptr;
}

// Copies what the kit actually opened back into the clip, so later sample access uses the real
// format and channel count. A type that is already set is kept, and a query that fails leaves its
// fields as they were.
void AudioClip::ReadBackProperties(KitSound* sound)
{
    IAudioKit* kit = GetAudioKit();
    int type = 0, format = 0, channels = 0, bits = 0;
    if (kit->GetSoundFormat(sound, &type, &format, &channels, &bits) == kKitOk)
    {
        m_Format = format;
        if (m_Type == 0)
            m_Type = type;
        m_Channels = channels;
        m_Bits = bits;
    }
    float frequency = 0.0F;
    if (kit->GetSoundDefaultFrequency(sound, &frequency) == kKitOk)
        m_Frequency = static_cast<int>(frequency);
    uint32_t mode = 0;
    if (kit->GetSoundMode(sound, &mode) == kKitOk)
        m_3D = (mode & kKit3D) != 0;
}

// Drops the old sounds and builds a new one. When CreateSound fails the clip is left without a
// sound and m_LoadState is not touched; IsReadyToPlay is what records the failure.
bool AudioClip::LoadSound()
{
    ReleaseSounds();
    if (!CreateSound())
        return false;
    m_LoadState = kLoaded;
    // The first sound of a software stream also becomes the first entry of the instance list, the
    // list CreateChannel searches. Hardware streams and downloads stay out of it, because
    // CreateChannel rebuilds their sound for each play.
    if (IsStream() && !m_UseHardware && !m_FromDownload)
        m_SoundInstances.push_back(SoundInstance{m_Sound, KitChannel()});
    ReadBackProperties(m_Sound);
    GetAudioKit()->SetSoundUserData(m_Sound, this);
    // A hardware stream is opened here only to read its properties. CreateChannel creates it again
    // when it is played, so this release has to come after ReadBackProperties.
    if (IsStream() && m_UseHardware)
    {
        GetAudioKit()->ReleaseSound(m_Sound);
        m_Sound = nullptr;
    }
    return true;
}

// Frees every sound the clip owns and can be called repeatedly, since it leaves the list empty and
// m_Sound null.
void AudioClip::ReleaseSounds()
{
    IAudioKit* kit = GetAudioKit();
    AudioManager* manager = GetAudioManagerPtr();
    if (kit == nullptr || manager == nullptr || !manager->HasSystem())
    {
        // With no running system there is nothing to hand the sounds back to, so the pointers are
        // only forgotten.
        m_SoundInstances.clear();
        m_Sound = nullptr;
        return;
    }
    // When the list is in use, m_Sound is the same pointer as its first entry. Releasing both
    // would free one sound twice, so m_Sound is released on its own only when the list is empty.
    if (!m_SoundInstances.empty())
    {
        for (SoundInstance& instance : m_SoundInstances)
        {
            if (!instance.channel.IsNull())
            {
                // The source that plays this channel is told to drop it before the channel is
                // stopped, so it does not keep a handle to a channel that is gone.
                if (AudioSource* owner = AudioSource::FromChannel(instance.channel))
                    owner->ForgetChannel(instance.channel);
                kit->Stop(instance.channel);
            }
            kit->ReleaseSound(instance.sound);
        }
    }
    else if (m_Sound != nullptr)
        kit->ReleaseSound(m_Sound);
    m_SoundInstances.clear();
    m_Sound = nullptr;
}

// Clips without a download or a queue always count as ready. For the others this is more than a
// query: each call retries LoadSound until it succeeds once, which is how a clip becomes playable
// when its download finishes.
bool AudioClip::IsReadyToPlay()
{
    const bool hasQueue = m_QueuedDataClip;
    if (m_Download == nullptr && !hasQueue)
        return true;
    if (m_LoadState == kLoaded)
        return true;
    m_LoadState = LoadSound() ? kLoaded : kNotLoaded;
    return m_LoadState == kLoaded;
}

// Makes a further sound from the same source for another simultaneous play. CreateSound writes its
// result to m_Sound, so the current one is set aside and restored afterwards, also when creation
// fails. The caller owns the returned sound and stores it in the instance list.
KitSound* AudioClip::CreateInstanceSound()
{
    KitSound* previous = m_Sound;
    m_Sound = nullptr;
    const bool made = CreateSound();
    KitSound* made_ = made ? m_Sound : nullptr;
    m_Sound = previous;
    if (made_ != nullptr)
        GetAudioKit()->SetSoundUserData(made_, this);
    return made_;
}

// Starts the clip paused and returns its channel, or a null channel on failure. Samples share the
// one m_Sound, downloads and hardware streams rebuild it for each play, and software streams use
// one sound per simultaneous play.
KitChannel AudioClip::CreateChannel(AudioSource* source)
{
    AudioManager* manager = Manager();
    if (manager == nullptr)
        return KitChannel();
    IAudioKit* kit = manager->GetKit();
    KitChannel channel;
    const uint32_t mode = GetCreateMode();
    if ((mode & kKitCreateStream) == 0)
        channel = manager->PlaySoundPaused(m_Sound);
    else if (m_FromDownload || m_UseHardware)
    {
        // The old sound is released before the new one is made. If creation then fails, m_Sound
        // stays null and the returned channel is null.
        if (m_Sound != nullptr)
            kit->ReleaseSound(m_Sound);
        m_Sound = nullptr;
        if (CreateSound())
        {
            kit->SetSoundUserData(m_Sound, this);
            channel = manager->PlaySoundPaused(m_Sound);
        }
    }
    else
    {
        // Looks for an instance whose channel is neither playing nor paused. With one instance
        // already playing, a second play finds nothing free and adds a second instance; once
        // either has stopped, the next play reuses it and the list does not grow.
        for (SoundInstance& instance : m_SoundInstances)
        {
            bool playing = false, paused = false;
            if (!instance.channel.IsNull() && kit->IsPlaying(instance.channel, &playing) == kKitOk && playing)
                continue;
            if (!instance.channel.IsNull() && kit->GetPaused(instance.channel, &paused) == kKitOk && paused)
                continue;
            // The idle instance may still be recorded by the source that used it last. That source
            // has to forget the old channel before the sound is given a new one.
            if (!instance.channel.IsNull())
                if (AudioSource* owner = AudioSource::FromChannel(instance.channel))
                    owner->ForgetChannel(instance.channel);
            instance.channel = manager->PlaySoundPaused(instance.sound);
            if (!instance.channel.IsNull())
            {
                channel = instance.channel;
                break;
            }
        }
        if (channel.IsNull())
        {
            if (KitSound* sound = CreateInstanceSound())
            {
                channel = manager->PlaySoundPaused(sound);
                // Stored even if starting the channel failed, so that ReleaseSounds frees the
                // sound later and a following play can try it again.
                m_SoundInstances.push_back(SoundInstance{sound, channel});
            }
        }
    }
    if (!channel.IsNull())
    {
        uint32_t channelMode = 0;
        kit->GetMode(channel, &channelMode);
        // Both bits are cleared first, so that the channel ends up with exactly one of 2D and 3D,
        // following the clip's current m_3D.
        channelMode &= ~(kKit2D | kKit3D);
        kit->SetMode(channel, channelMode | (m_3D ? kKit3D : kKit2D));
    }
    return channel;
}

// Length in seconds, taken from the kit's whole milliseconds: 1500 gives 1.5. Queued clips have no
// fixed length and report 0, as does a clip without a sound.
float AudioClip::GetLength() const
{
    AudioManager* manager = Manager();
    // If m_Sound is null, the first instance stands in for it; the instances are all made from the
    // same source and have the same length.
    KitSound* sound = m_Sound != nullptr ? m_Sound : (m_SoundInstances.empty() ? nullptr : m_SoundInstances[0].sound);
    if (manager == nullptr || sound == nullptr || m_QueuedDataClip)
        return 0.0F;
    uint64_t ms = 0;
    manager->GetKit()->GetSoundLength(sound, &ms, kKitMilliseconds);
    return static_cast<float>(ms) / 1000.0F;
}

// Counts frames, not single values: one second of stereo at 44100 Hz gives 44100. Larger counts
// are capped at the greatest int instead of turning negative.
int AudioClip::GetSampleCount() const
{
    AudioManager* manager = Manager();
    KitSound* sound = m_Sound != nullptr ? m_Sound : (m_SoundInstances.empty() ? nullptr : m_SoundInstances[0].sound);
    if (manager == nullptr || sound == nullptr || m_QueuedDataClip)
        return 0;
    uint64_t frames = 0;
    manager->GetKit()->GetSoundLength(sound, &frames, kKitPCM);
    return static_cast<int>(std::min<uint64_t>(frames, 0x7FFFFFFF));
}

// ---- Sample access --------------------------------------------------------------------------

namespace
{
// Converts one stored sample to a float, with integers mapped to the range from -1.0 up to just
// below 1.0. In format 2, for example, 16384 becomes 0.5. Wider values are read with memcpy, so p
// needs no particular alignment.
float ReadSample(const uint8_t* p, int format)
{
    switch (format)
    {
    case 1: return static_cast<float>(static_cast<int8_t>(p[0])) * (1.0F / 128.0F);
    case 2:
    {
        int16_t v;
        std::memcpy(&v, p, 2);
        return static_cast<float>(v) * (1.0F / 32768.0F);
    }
    case 3:
    {
        // The three bytes are placed at the top of the 32-bit word, so that the shift right by 8
        // carries the sign down. FF FF FF becomes FFFFFF00 and then -1, where plain assembly would
        // give 16777215.
        int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                         static_cast<uint32_t>(p[2]) << 24) >> 8;
        return static_cast<float>(v) * (1.0F / 8388608.0F);
    }
    case 4:
    {
        int32_t v;
        std::memcpy(&v, p, 4);
        // Scaled in double, since a float cannot hold every 32-bit integer; rounding happens once,
        // in the final cast.
        return static_cast<float>(static_cast<double>(v) * (1.0 / 2147483648.0));
    }
    default:
    {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

// Scaled by the width's full scale and clamped into it, so that 1.0 gives the largest sample
// rather than wrapping to the most negative one.
void WriteSample(uint8_t* p, int format, float value)
{
    // NaN and infinities become 0, as converting them to an integer below would be undefined.
    const double v = std::isfinite(value) ? value : 0.0;
    // Clamping comes after rounding and before the integer cast. For format 2, 1.0 scales to 32768
    // and is held at 32767, while -1.0 gives exactly -32768.
    auto scaled = [&](double scale, double low, double high) { return std::clamp(std::round(v * scale), low, high); };
    switch (format)
    {
    case 1: p[0] = static_cast<uint8_t>(static_cast<int8_t>(scaled(128.0, -128.0, 127.0))); break;
    case 2:
    {
        int16_t s = static_cast<int16_t>(scaled(32768.0, -32768.0, 32767.0));
        std::memcpy(p, &s, 2);
        break;
    }
    case 3:
    {
        int32_t s = static_cast<int32_t>(scaled(8388608.0, -8388608.0, 8388607.0));
        p[0] = static_cast<uint8_t>(s);
        p[1] = static_cast<uint8_t>(s >> 8);
        p[2] = static_cast<uint8_t>(s >> 16);
        break;
    }
    case 4:
    {
        int32_t s = static_cast<int32_t>(scaled(2147483648.0, -2147483648.0, 2147483647.0));
        std::memcpy(p, &s, 4);
        break;
    }
    default:
    {
        // Float samples are stored without clamping, so values beyond 1.0 survive a round trip
        // through SetData and GetData.
        float f = static_cast<float>(v);
        std::memcpy(p, &f, 4);
        break;
    }
    }
}
} // namespace

// Checks the request and locks the matching bytes of the sound for GetData and SetData. On true
// the caller has to call UnlockSamples with the same range; on false nothing is left locked. The
// count is in single values, offsetFrames in frames.
bool AudioClip::LockSamples(bool writing, const void* array, size_t count, int offsetFrames, SampleRange& out)
{
    AudioManager* manager = Manager();
    if (manager == nullptr || m_Sound == nullptr)
        return false;
    if (IsStream())
    {
        VORTA_ERROR("%s", writing ? "Cannot set data on streamed sample" : "Cannot get data from streamed sample");
        return false;
    }
    if (m_Channels <= 0 || array == nullptr)
    {
        VORTA_ERROR("Cannot %s data of an AudioClip without channels or without an array: %s", writing ? "set" : "get",
                    GetName());
        return false;
    }
    out.bytes = BytesOfFormat(m_Format);
    if (out.bytes == 0)
    {
        if (!writing)
            VORTA_ERROR("Conversion from this format NOT supported");
        return false;
    }
    const uint64_t clipFrames = static_cast<uint64_t>(GetSampleCount());
    // The lower limit of 1 lets offset 0 pass for a clip with no frames; the request is then cut
    // to zero frames below.
    if (offsetFrames < 0 || static_cast<uint64_t>(offsetFrames) >= std::max<uint64_t>(clipFrames, 1))
    {
        VORTA_ERROR("The offset %d lies outside the AudioClip %s (%llu sample frames)", offsetFrames, GetName(),
                    static_cast<unsigned long long>(clipFrames));
        return false;
    }
    // Only whole frames count: 10 values for 3 channels make 3 frames, and the last value is
    // ignored.
    out.frames = count / static_cast<size_t>(m_Channels);
    if (clipFrames < out.frames)
    {
        if (writing)
            VORTA_WARNING("Data too long to fit the audioclip: %s. %i sample(s) discarded", GetName(),
                          static_cast<int>(out.frames - clipFrames));
        else
            VORTA_WARNING("Data longer than the AudioClip: %s. %i sample(s) copied", GetName(),
                          static_cast<int>(clipFrames));
        out.frames = clipFrames;
    }
    // The kit works in bytes. For stereo format 2 a frame is 4 bytes, so offset 100 with 50 frames
    // locks 200 bytes starting at byte 400. The range may come back as two regions, which callers
    // go through in order.
    const uint64_t frameBytes = static_cast<uint64_t>(m_Channels) * out.bytes;
    const int result = manager->GetKit()->LockSound(m_Sound, frameBytes * offsetFrames, frameBytes * out.frames,
                                                    &out.region1, &out.region2, &out.length1, &out.length2);
    if (result != kKitOk)
    {
        VORTA_ERROR("%s", manager->GetKit()->ResultText(result));
        return false;
    }
    // GetData writes one float for every locked sample without checking count again. A larger lock
    // would overrun the caller's array, so it is given back and refused.
    if (out.length1 + out.length2 > frameBytes * out.frames)
    {
        VORTA_WARNING("Array can not hold the number of samples (%d)",
                      static_cast<int>((out.length1 + out.length2 - frameBytes * out.frames) / out.bytes));
        UnlockSamples(out);
        return false;
    }
    return true;
}

void AudioClip::UnlockSamples(const SampleRange& range)
{
    if (AudioManager* manager = Manager())
        manager->GetKit()->UnlockSound(m_Sound, range.region1, range.region2, range.length1, range.length2);
}

// Copies samples out as interleaved floats. A clip shorter than the array fills only its first
// part and leaves the rest of the array as it was.
bool AudioClip::GetData(float* data, size_t count, int offsetFrames)
{
    SampleRange range;
    if (!LockSamples(false, data, count, offsetFrames, range))
        return false;
    size_t written = 0;
    // Both regions feed one running index, so the output continues without a gap from the first
    // into the second. A null region or an incomplete last sample is skipped.
    for (auto [region, length] : {std::pair{static_cast<const uint8_t*>(range.region1), range.length1},
                                  std::pair{static_cast<const uint8_t*>(range.region2), range.length2}})
        for (uint64_t at = 0; region != nullptr && at + range.bytes <= length; at += range.bytes)
            data[written++] = ReadSample(region + at, m_Format);
    UnlockSamples(range);
    return true;
}

bool AudioClip::SetData(const float* data, size_t count, int offsetFrames)
{
    SampleRange range;
    if (!LockSamples(true, data, count, offsetFrames, range))
        return false;
    size_t read = 0;
    // Limits reading to the whole frames that LockSamples accepted, so the source array is never
    // read past its end.
    const size_t available = static_cast<size_t>(range.frames) * static_cast<size_t>(m_Channels);
    for (auto [region, length] : {std::pair{static_cast<uint8_t*>(range.region1), range.length1},
                                  std::pair{static_cast<uint8_t*>(range.region2), range.length2}})
        for (uint64_t at = 0; region != nullptr && at + range.bytes <= length && read < available; at += range.bytes)
            WriteSample(region + at, m_Format, data[read++]);
    UnlockSamples(range);
    return true;
}

// ---- Script-fed, downloaded, recorded and stored clips ---------------------------------------

void AudioClip::LookUpManagedCallbacks()
{
    m_ReaderMethod = m_SetPositionMethod = nullptr;
    ScriptingManager* scripting = GetScriptingManagerPtr();
    if (scripting == nullptr || GetManagedObject() == nullptr)
        return;
    ScriptingMethodRegistry& registry = scripting->GetScriptingMethodRegistry();
    m_ReaderMethod = registry.GetMethod("VortaEngine", "AudioClip", "InvokePCMReaderCallback_Internal", 0);
    m_SetPositionMethod = registry.GetMethod("VortaEngine", "AudioClip", "InvokePCMSetPositionCallback_Internal", 0);
}

// Sets up a clip whose samples come from a script callback. Bad arguments are logged and leave the
// clip configured but without a sound.
void AudioClip::InitPCMReader(const char* name, int lengthFrames, int channels, int frequency, bool is3D, bool stream)
{
    // Reset turns m_3D on, so it has to run before the caller's is3D is stored.
    Reset();
    ReleaseSounds();
    m_PCMReaderClip = true;
    m_ReaderLength = std::max(lengthFrames, 0);
    m_Channels = channels;
    m_Frequency = frequency;
    m_Format = 5;
    m_Bits = 32;
    m_3D = is3D;
    m_ReaderStreams = stream;
    SetName(name);
    // Done before LoadSound, so that a read arriving while the sound is being created already
    // finds its method.
    LookUpManagedCallbacks();
    if (channels <= 0 || frequency <= 0)
    {
        VORTA_ERROR("An AudioClip needs at least one channel and a frequency above 0 (%s: %d channels, %d Hz)", name,
                    channels, frequency);
        return;
    }
    // A streamed clip holds only its read-ahead; a sample clip all of its frames.
    if (!stream && !CheckScriptSampleSize("AudioClip.Create", name, static_cast<uint64_t>(m_ReaderLength), channels))
        return;
    LoadSound();
}

// Tests the size before anything is allocated: 48000 frames of 2 channels need 48000 x 2 x 4 =
// 384000 bytes. A channel count of 0 or less passes, as this checks only size; InitPCMReader
// rejects such counts beforehand.
bool AudioClip::CheckScriptSampleSize(const char* call, const char* name, uint64_t frames, int channels)
{
    if (channels <= 0 || frames * static_cast<uint64_t>(channels) * 4u <= kMaxScriptSampleBytes)
        return true;
    VORTA_ERROR("An AudioClip holds at most %llu bytes of samples, frames x channels x 4 (%s %s: %llu frames x %d "
                "channels)",
                static_cast<unsigned long long>(kMaxScriptSampleBytes), call, name,
                static_cast<unsigned long long>(frames), channels);
    return false;
}

namespace
{
// Attaches the calling thread to the runtime for one callback, and detaches it again when the
// callback attached it.
struct ScopedScriptingThread
{
    ScopedScriptingThread()
    {
        if (!IsCurrentThreadAttachedToScripting() && GetScriptingRootDomain() != nullptr)
            attached = AttachScriptingThread(GetScriptingRootDomain()) != 0;
    }
    ~ScopedScriptingThread()
    {
        if (attached)
            DetachScriptingThread();
    }
    bool attached = false;
};
} // namespace

// Fills a kit buffer with floats by calling the script's reader. Without a manager, method,
// managed object or shared buffer it writes silence and still reports success, so playback carries
// on.
int AudioClip::ReadPCM(void* data, uint32_t bytes)
{
    AudioManager* manager = GetAudioManagerPtr();
    MonoObject* managed = reinterpret_cast<MonoObject*>(GetManagedObject());
    if (manager == nullptr || m_ReaderMethod == nullptr || managed == nullptr)
    {
        std::memset(data, 0, bytes);
        return kKitOk;
    }
    ManagedSampleBuffers* buffers = manager->GetSampleBuffers();
    if (buffers == nullptr)
    {
        std::memset(data, 0, bytes);
        return kKitOk;
    }
    // The kit may call from a thread the scripting runtime does not know, and managed code can run
    // only on an attached one. The attachment has to last until the loop has finished with the
    // managed array.
    ScopedScriptingThread thread;
    // Requests above the shared array's capacity are served in parts of at most its size.
    auto* out = static_cast<uint8_t*>(data);
    // From here sizes are counted in floats, not bytes, and the reader capacity is in the same
    // unit.
    size_t remaining = bytes / sizeof(float);
    while (remaining > 0)
    {
        const size_t part = std::min(remaining, ManagedSampleBuffers::kReaderCapacity);
        MonoArray* array = buffers->GetReaderArray(part);
        if (array == nullptr)
            break;
        ScriptingInvocation invocation(m_ReaderMethod);
        invocation.object = managed;
        invocation.objectInstanceIDContextForException = GetInstanceID();
        invocation.arguments.AddArray(array);
        MonoObject* exception = nullptr;
        invocation.InvokeWithException(&exception);
        if (exception != nullptr)
            return kKitOk;
        CopyScriptSamples(reinterpret_cast<float*>(out),
                          static_cast<const float*>(GetScriptingArrayElementAddress(array, 0, sizeof(float))), part);
        out += part * sizeof(float);
        remaining -= part;
    }
    return kKitOk;
}

// Passes a new play position to the script. The managed side takes an int, so larger positions are
// held at its maximum, and an exception from the script does not become a kit error.
int AudioClip::SetPCMPosition(uint64_t position)
{
    MonoObject* managed = reinterpret_cast<MonoObject*>(GetManagedObject());
    if (m_SetPositionMethod == nullptr || managed == nullptr)
        return kKitOk;
    ScopedScriptingThread thread;
    ScriptingInvocation invocation(m_SetPositionMethod);
    invocation.object = managed;
    invocation.objectInstanceIDContextForException = GetInstanceID();
    invocation.arguments.AddInt(static_cast<int>(std::min<uint64_t>(position, 0x7FFFFFFF)));
    MonoObject* exception = nullptr;
    invocation.InvokeWithException(&exception);
    return kKitOk;
}

// Prepares a clip that plays whatever QueueData appends. m_FromDownload has to be set along with
// m_QueuedDataClip, because CreateSound looks at the queue only inside its download branch.
void AudioClip::InitQueuedData()
{
    ReleaseSounds();
    m_FromDownload = true;
    m_QueuedDataClip = true;
    m_Type = 16;
    m_Format = 2;
    m_Bits = 16;
    m_LoadState = LoadSound() ? kLoaded : kNotLoaded;
}

// Appends under the lock that ReadQueued also takes, so the two can run on different threads. The
// bytes are copied, and the queue has no upper limit.
void AudioClip::QueueData(const uint8_t* bytes, size_t size)
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    m_QueuedData.insert(m_QueuedData.end(), bytes, bytes + size);
}

// Delivers the full request or nothing. With 3000 bytes queued and 4096 asked for, it returns
// kKitNotReady and keeps the 3000 for the next call; taken bytes are removed from the front.
int AudioClip::ReadQueued(void* data, uint32_t bytes)
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    if (m_QueuedData.size() < bytes)
        return kKitNotReady;
    std::memcpy(data, m_QueuedData.data(), bytes);
    m_QueuedData.erase(m_QueuedData.begin(), m_QueuedData.begin() + bytes);
    return kKitOk;
}

// Opens the clip's download as a file for the kit. With 500 bytes received at progress 0.25, the
// size is estimated as 2000. The handle allocated here is freed by DownloadClose.
int AudioClip::DownloadOpen(uint64_t* size, void** handle, void* userData)
{
    auto* clip = static_cast<AudioClip*>(userData);
    AudioDownload* download = clip != nullptr ? clip->m_Download : nullptr;
    if (download == nullptr)
        return kKitInvalidParameter;
    download->LockData();
    const size_t received = download->GetReceivedBytes();
    const float progress = download->GetProgress();
    int result = kKitNotReady;
    // The size is estimated from what has arrived; at progress 0 nothing can be estimated yet.
    if (received > 0 && progress > 0.0F)
    {
        // Rounded, not cut: the float progress makes the quotient fall just short of a whole
        // size, and a size one byte short would drop the sound's last sample.
        *size = static_cast<uint64_t>(std::llround(static_cast<double>(received) / progress));
        *handle = new DownloadHandle{download, 0, *size};
        result = kKitOk;
    }
    download->UnlockData();
    return result;
}

int AudioClip::DownloadClose(void* handle, void*)
{
    delete static_cast<DownloadHandle*>(handle);
    return kKitOk;
}

int AudioClip::DownloadRead(void* handle, void* buffer, uint32_t size, uint32_t* read, void*)
{
    auto* h = static_cast<DownloadHandle*>(handle);
    h->download->LockData();
    const uint64_t arrived = h->download->GetReceivedBytes();
    int result = kKitOk;
    if (arrived < h->position)
        result = kKitNotReady;
    else
    {
        // With 1000 bytes arrived, position 800 and 512 asked for, 200 are copied. That short read
        // succeeds while the download is running and reports the end of the file once it is
        // complete.
        const uint64_t count = std::min<uint64_t>(arrived - h->position, size);
        if (count > 0)
            std::memcpy(buffer, h->download->GetData() + h->position, static_cast<size_t>(count));
        h->position += count;
        *read = static_cast<uint32_t>(count);
        // The end of what has arrived is the end of the sound only once the download is complete;
        // before that a short read (nothing at all: not ready) lets a streaming clip wait for more.
        if (count < size && h->download->GetProgress() >= 1.0F)
            result = kKitEndOfFile;
        else if (count == 0 && size > 0)
            result = kKitNotReady;
    }
    h->download->UnlockData();
    return result;
}

// Only moves the handle's position; the next DownloadRead does the copying. A position equal to
// the size is allowed, one beyond it is not.
int AudioClip::DownloadSeek(void* handle, uint64_t position, void* userData)
{
    auto* h = static_cast<DownloadHandle*>(handle);
    auto* clip = static_cast<AudioClip*>(userData);
    if (position > h->size)
        return kKitFileCouldNotSeek;
    // The download keeps every byte it received, so a clip that streams while downloading can
    // go back (the kit rewinds a stream to its start when it plays) but not past what arrived.
    if (clip != nullptr && clip->m_StreamWhileDownloading)
    {
        h->download->LockData();
        const uint64_t arrived = h->download->GetReceivedBytes();
        h->download->UnlockData();
        if (position > arrived)
            return kKitFileCouldNotSeek;
    }
    h->position = position;
    return kKitOk;
}

// Expects the extension in lower case and without its dot. A result of 0 means unknown, which
// InitFromDownload turns into an error.
int AudioClip::TypeFromExtension(const std::string& ext)
{
    if (ext == "ogg")
        return 14;
    if (ext == "mp2" || ext == "mp3")
        return 13;
    if (ext == "wav")
        return 20;
    if (ext == "it")
        return 10;
    if (ext == "xm")
        return 21;
    if (ext == "s3m")
        return 17;
    if (ext == "mod")
        return 12;
    return 0;
}

// Ties the clip to a download and tries to load it. All refusals come before the first change, so
// a false result leaves the clip and the download's reference count as they were. True means the
// setup was accepted, not that the sound exists yet.
bool AudioClip::InitFromDownload(AudioDownload* download, int streamMode, int type)
{
    if (download == nullptr)
        return false;
    const std::string url = download->GetURL();
    std::string last = url.substr(url.find_last_of('/') == std::string::npos ? 0 : url.find_last_of('/') + 1);
    const size_t dot = last.find_last_of('.');
    // A last path part of "Theme.WAV" gives "wav" once lowered, and so type 20. Without a dot the
    // extension is empty, and the caller has to pass a type.
    std::string ext = dot == std::string::npos ? "" : last.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (type == 0)
        type = TypeFromExtension(ext);
    if (type == 0)
    {
        VORTA_ERROR("Unable to determine the audio type from the URL (%s) . Please specify the type.", url.c_str());
        return false;
    }
    if (streamMode == 1 && IsTracker(type))
    {
        VORTA_ERROR("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before "
                    "they can play.");
        return false;
    }
    if (type == 14)
    {
        VORTA_ERROR("Streaming of '%s' on this platform is not supported", ext.c_str());
        return false;
    }
    // The clip holds its own reference from here on; the destructor gives it back.
    download->Retain();
    download->SetAudioClip(this);
    m_Download = download;
    m_Type = type;
    m_FromDownload = true;
    m_StreamWhileDownloading = streamMode == 1;
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        m_QueuedData.reserve(65536);
    }
    // The result is not used: a download that is not far enough along fails here, and
    // IsReadyToPlay tries again later.
    LoadSound();
    return true;
}

// Copies the bytes, so the caller may free its buffer afterwards. Null or empty input is refused
// before any field changes.
bool AudioClip::InitFromMemory(const uint8_t* bytes, size_t size, bool is3D, bool useHardware, int loadType,
                               bool fromDownload, int type, int format)
{
    if (bytes == nullptr || size == 0)
        return false;
    m_AudioData.assign(bytes, bytes + size);
    m_3D = is3D;
    m_UseHardware = useHardware;
    m_LoadType = loadType;
    m_FromDownload = fromDownload;
    m_Type = type;
    m_Format = format;
    return LoadSound();
}

// Takes over a sound made elsewhere: from here on the clip owns it, and ReleaseSounds frees it.
// The old sounds are released first, since that call also clears m_Sound.
void AudioClip::AttachSound(KitSound* sound)
{
    ReleaseSounds();
    LookUpManagedCallbacks();
    m_Sound = sound;
    m_LoadState = kLoaded;
    ReadBackProperties(sound);
    GetAudioKit()->SetSoundUserData(sound, this);
}

// Only stores the data and its description; no sound is built and an existing one stays as it is.
// Null bytes empty the buffer whatever size says.
void AudioClip::SetStoredData(const uint8_t* bytes, size_t size, int type, int format, int loadType)
{
    if (bytes != nullptr)
        m_AudioData.assign(bytes, bytes + size);
    else
        m_AudioData.clear();
    m_Type = type;
    m_Format = format;
    m_LoadType = loadType;
}

// Records where the bytes lie without opening anything. Transfer writes the size and offset in
// place of the sample bytes only if size is not 0.
void AudioClip::SetStreamedResource(const std::string& path, uint32_t offset, uint32_t size)
{
    // The builder gives no path: the reader supplies the file's own companion at load.
    m_ResourcePath = path;
    m_ResourceOffset = offset;
    m_ResourceSize = size;
    m_LoadType = kStreamFromFile;
}
