/*
 * Creates, describes and releases sounds. CreateSound locks the system mutex and hands over to
 * CreateSoundInternal, which either lets a user callback supply PCM or opens a byte source and
 * puts a decoder on it. The result is a decoded sample, encoded bytes kept for later plays, or a
 * stream handed to m_Streams. The system's m_Sounds list owns a finished sound, and the caller
 * gets a plain pointer that stays good until Sound::Release. The Sound methods cast to SoundImpl
 * and, with few exceptions, work under the same recursive mutex.
 */
#include "Platform/AudioKit/KitObjects.h"

#include <algorithm>

namespace AudioKit
{
namespace Detail
{
namespace
{
// Samples are addressed by a 32.32 position: at most 2^31 frames.
constexpr uint64_t kMaxSampleFrames = 1ull << 31;
// Encoded bytes read into memory for a compressed sample.
constexpr uint64_t kMaxEncodedBytes = 1ull << 31;

// Converts zero-terminated UTF-16 to UTF-8. An unpaired surrogate makes it return false, with the
// text converted so far left in `out`.
bool Utf16ToUtf8(const char16_t* text, std::string* out)
{
    out->clear();
    for (size_t i = 0; text[i] != 0; ++i)
    {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF)
        {
            // At the end of the text this reads the terminator, which is no low surrogate, so a
            // lone high one fails here and nothing past the terminator is read.
            uint32_t low = text[i + 1];
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            // Each half carries ten bits on top of 0x10000: D83D DE00 gives 0x10000 + 0xF400 +
            // 0x200 = 0x1F600, written below as F0 9F 98 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            // Skip the low half, or the next turn would meet it alone and fail.
            ++i;
        }
        else if (c >= 0xDC00 && c <= 0xDFFF)
        {
            return false;
        }
        if (c < 0x80)
            out->push_back(static_cast<char>(c));
        else if (c < 0x800)
        {
            out->push_back(static_cast<char>(0xC0 | c >> 6));
            out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else if (c < 0x10000)
        {
            out->push_back(static_cast<char>(0xE0 | c >> 12));
            out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else
        {
            out->push_back(static_cast<char>(0xF0 | c >> 18));
            out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return true;
}

// Appends everything left in the source to `bytes`. The first size check refuses a source that
// announces too much before a byte is read; the one in the loop covers a size that is unknown or
// wrong.
Result ReadAll(ByteSource& source, std::vector<uint8_t>* bytes)
{
    uint64_t size = source.Size();
    if (size > kMaxEncodedBytes)
        return kResultOutOfMemory;
    uint8_t chunk[65536];
    while (true)
    {
        uint32_t got = 0;
        Result r = source.ReadFully(chunk, sizeof chunk, &got);
        if (bytes->size() + got > kMaxEncodedBytes)
            return kResultOutOfMemory;
        // Stored before the result is looked at, because the last piece arrives together with
        // kResultEndOfFile: 70000 bytes come as 65536 with Ok, then 4464 with end of file.
        bytes->insert(bytes->end(), chunk, chunk + got);
        if (r == kResultEndOfFile)
            return kResultOk;
        if (r != kResultOk)
            return r;
    }
}

// Decodes all of `decoder` into `data`, `frames` long. A length the decoder announces sizes the
// buffer up front (up to 256 MiB) and is decoded into directly; it is not trusted: a sound that
// ends sooner is cut to what decoded, and one that goes on, claims more or cannot be allocated
// carries on through a growing copy, so that a file's claim never costs an allocation of its size.
Result DecodeAll(Decoder& decoder, KitBuffer& data, uint64_t* frames)
{
    // Bytes for one sample across the channels: 16-bit stereo gives 4, so the 256 MiB limit stands
    // for 67108864 frames.
    const uint64_t frameBytes = static_cast<uint64_t>(decoder.m_Channels) * BytesPerSample(decoder.m_Format);
    constexpr uint32_t kChunkFrames = 4096;
    constexpr uint64_t kMaxUpFrontBytes = 256ull << 20;
    uint64_t done = 0;
    *frames = 0;
    data.Reset();
    if (decoder.m_LengthKnown && decoder.m_LengthFrames > 0 && decoder.m_LengthFrames * frameBytes <= kMaxUpFrontBytes &&
        data.Allocate(decoder.m_LengthFrames * frameBytes, "sample"))
    {
        while (done < decoder.m_LengthFrames)
        {
            // At most 65536 frames a call: an announced 100000 frames are asked for as 65536 and
            // then 34464 if the decoder fills the first request.
            const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(decoder.m_LengthFrames - done, 16 * kChunkFrames));
            uint32_t got = 0;
            const Result r = decoder.Read(data.Data() + done * frameBytes, want, &got);
            // A decoder that reports more than it was asked for must not push `done` past the
            // announced length, since the next write position comes from it.
            done += std::min(got, want);
            if (r == kResultEndOfFile)
            {
                *frames = done;
                // Ending exactly on the announced length needs no copy; ending early moves the
                // decoded part into a buffer of just that size.
                return done == decoder.m_LengthFrames || data.Reshape(done * frameBytes, nullptr, 0, "sample") ? kResultOk : kResultOutOfMemory;
            }
            // Not ready is passed on so that the caller can tell it from damaged data; other
            // failures become one result.
            if (r != kResultOk)
                return r == kResultNotReady ? kResultNotReady : kResultFileBad;
        }
    }
    // Past the announced length, or without one.
    std::vector<uint8_t> more;
    std::vector<uint8_t> chunk(static_cast<size_t>(kChunkFrames * frameBytes));
    // Also reached when the announced length was filled without an end of file. The first read
    // then finds either the end, which leaves `more` empty, or extra frames.
    while (true)
    {
        uint32_t got = 0;
        const Result r = decoder.Read(chunk.data(), kChunkFrames, &got);
        got = std::min(got, kChunkFrames);
        // Both parts count towards the limit, and the test comes before the new piece is kept.
        if (done + more.size() / frameBytes + got > kMaxSampleFrames)
            return kResultOutOfMemory;
        more.insert(more.end(), chunk.data(), chunk.data() + static_cast<size_t>(got * frameBytes));
        if (r == kResultEndOfFile)
            break;
        if (r != kResultOk)
            return r == kResultNotReady ? kResultNotReady : kResultFileBad;
    }
    // Joins the `done` frames already in `data` with the tail. If there was no up-front buffer,
    // `done` is 0 and the tail becomes the whole sample.
    if (!more.empty() && !data.Reshape(done * frameBytes, more.data(), more.size(), "sample"))
        return kResultOutOfMemory;
    *frames = done + more.size() / frameBytes;
    return kResultOk;
}

// BytesPerSample gives 0 for a format it does not know, which refuses it here. Passing this check
// therefore also means that the frame size is not zero and the caller can divide by it.
bool ValidPCMLayout(int channels, int rate, SoundFormat format)
{
    return channels >= 1 && channels <= kMaxInputChannels && rate >= kMinRate && rate <= kMaxRate && BytesPerSample(format) != 0;
}
} // namespace

SoundImpl::SoundImpl(SystemImpl* system) : Sound(system) {}
SoundImpl::~SoundImpl() = default;

// Voices refer to their sound by plain pointer, so this must run before the sound is destroyed.
// Release calls it with m_Mutex held.
void SystemImpl::StopVoicesOf(SoundImpl* sound)
{
    for (Voice& voice : m_Voices)
        if (voice.m_InUse && voice.m_Sound == sound)
            FreeVoice(voice);
}

// The sound is built in a unique_ptr and published through `out` and m_Sounds only at the end, so
// a failed return frees the half-built sound and leaves `*out` null. CreateSound holds m_Mutex
// around this call; the mutex is recursive, so a callback made from here can lock it again on the
// same thread.
Result SystemImpl::CreateSoundInternal(const void* nameOrData, uint32_t mode, const CreateSoundInfo* info, Sound** out)
{
    if (out == nullptr)
        return kResultInvalidParameter;
    *out = nullptr;
    if (!m_Initialized)
        return kResultNotInitialized;
    CreateSoundInfo none;
    const CreateSoundInfo& ex = info != nullptr ? *info : none;
    bool stream = (mode & kModeCreateStream) != 0;
    // Streaming wins when both flags are set.
    bool compressed = !stream && (mode & kModeCreateCompressedSample) != 0;
    auto sound = std::make_unique<SoundImpl>(this);
    sound->m_Mode = mode;
    // Each missing choice gets a default, so m_Mode names a space and a loop setting whatever the
    // caller left out.
    if ((mode & (kMode2D | kMode3D)) == 0)
        sound->m_Mode |= kMode2D;
    if ((mode & (kModeLoopOff | kModeLoopNormal)) == 0)
        sound->m_Mode |= kModeLoopOff;
    sound->m_UserData = ex.userData;

    // kModeOpenUser has two uses: with fileOpen the user supplies a file through callbacks,
    // without it the user supplies raw PCM.
    bool userPCM = (mode & kModeOpenUser) != 0 && ex.fileOpen == nullptr;
    if (userPCM)
    {
        if (!ValidPCMLayout(ex.channels, ex.defaultFrequency, ex.format))
            return kResultInvalidParameter;
        uint32_t frameBytes = static_cast<uint32_t>(BytesPerSample(ex.format) * ex.channels);
        // A trailing partial frame is dropped: 1002 bytes of 16-bit stereo are 250 frames.
        uint64_t frames = ex.length / frameBytes;
        sound->m_Type = kSoundTypeRaw;
        sound->m_Format = ex.format;
        sound->m_Channels = ex.channels;
        sound->m_Bits = BytesPerSample(ex.format) * 8;
        sound->m_Frequency = static_cast<float>(ex.defaultFrequency);
        sound->m_LengthFrames = frames;
        // Frames per callback: 4096 unless given, and capped at 65536.
        uint32_t chunk = ex.decodeBufferSize != 0 ? std::min<uint32_t>(ex.decodeBufferSize, 65536) : 4096;
        if (stream)
        {
            if (ex.pcmReadCallback == nullptr)
                return kResultInvalidParameter;
            auto state = std::make_shared<StreamState>();
            // A plain pointer back to the sound, which is why Release takes the stream out of
            // m_Streams before it destroys the sound.
            state->m_PCMSound = sound.get();
            state->m_PCMRead = ex.pcmReadCallback;
            state->m_PCMSetPosition = ex.pcmSetPositionCallback;
            state->m_PCMFormat = ex.format;
            state->m_ChunkFrames = chunk;
            state->m_Channels = ex.channels;
            state->m_LengthFrames = frames;
            // Ring size in frames. The byte setting is counted at two bytes a sample although the
            // ring holds floats: 65536 bytes of stereo give 16384 frames. The second term is a
            // floor of eight blocks plus one chunk, so blocks of 1024 and a chunk of 4096 need at
            // least 12288.
            state->m_Capacity = std::max<uint64_t>(m_StreamBufferBytes / (2u * ex.channels), 8ull * m_BlockLength + chunk);
            state->m_Ring.assign(static_cast<size_t>(state->m_Capacity) * ex.channels, 0.0F);
            sound->m_Kind = SoundKind::Stream;
            sound->m_Stream = state;
            m_Streams->Add(state);
        }
        else
        {
            // Unlike a stream, a sample must have a length, since its memory is allocated here.
            if (frames == 0)
                return kResultInvalidParameter;
            // Resize clears the memory, so without a callback the sound starts as silence, which
            // can be filled through Sound::lock.
            if (frames > kMaxSampleFrames || !sound->m_Data.Resize(frames * frameBytes, "user sound"))
                return kResultOutOfMemory;
            if (ex.pcmReadCallback != nullptr)
            {
                uint64_t total = frames * frameBytes;
                // 10000 frames with the default chunk are requested as 4096, 4096 and 1808. The
                // callback runs before `*out` is set, so it must use the sound pointer it is
                // handed.
                for (uint64_t done = 0; done < total;)
                {
                    uint32_t bytes = static_cast<uint32_t>(std::min<uint64_t>(total - done, static_cast<uint64_t>(chunk) * frameBytes));
                    Result r = ex.pcmReadCallback(sound.get(), sound->m_Data.Data() + done, bytes);
                    if (r != kResultOk)
                        return r == kResultNotReady ? kResultNotReady : kResultFileBad;
                    done += bytes;
                }
            }
        }
        *out = sound.get();
        m_Sounds.push_back(std::move(sound));
        return kResultOk;
    }

    // Where the bytes come from.
    Result r = kResultOk;
    std::unique_ptr<ByteSource> source;
    std::string path;
    if ((mode & kModeOpenUser) != 0)
    {
        // The name is optional here, since it is only passed on to fileOpen; a null one leaves
        // `path` empty.
        if ((mode & kModeUnicode) != 0 && nameOrData != nullptr && !Utf16ToUtf8(static_cast<const char16_t*>(nameOrData), &path))
            return kResultBadName;
        if ((mode & kModeUnicode) == 0 && nameOrData != nullptr)
            path = static_cast<const char*>(nameOrData);
        source = OpenUserSource(ex, path.c_str(), &r);
    }
    else if ((mode & kModeOpenMemory) != 0)
    {
        if (nameOrData == nullptr || ex.length == 0)
            return kResultInvalidParameter;
        const uint8_t* bytes = static_cast<const uint8_t*>(nameOrData);
        // A stream reads the caller's memory in place, so that memory must stay valid as long as
        // the stream does. Other sounds take a copy first.
        if (stream)
            source = OpenMemorySource(bytes, ex.length);
        else
        {
            if (ex.length > kMaxEncodedBytes)
                return kResultOutOfMemory;
            sound->m_Encoded->assign(bytes, bytes + ex.length);
            // The source points into the vector, so the vector must not be resized while a decoder
            // reads from it.
            source = OpenMemorySource(sound->m_Encoded->data(), sound->m_Encoded->size());
        }
    }
    else
    {
        if (nameOrData == nullptr)
            return kResultInvalidParameter;
        if ((mode & kModeUnicode) != 0)
        {
            if (!Utf16ToUtf8(static_cast<const char16_t*>(nameOrData), &path))
                return kResultBadName;
        }
        else
        {
            path = static_cast<const char*>(nameOrData);
        }
        source = OpenFileSource(path, ex.fileOffset, ex.length, &r);
    }
    // The file and user openers have left their reason in `r`.
    if (source == nullptr)
        return r;
    // Creation waits a little for a source that is not ready; a stream's thread waits for good.
    source->m_WaitForData = true;
    source->m_WaitLimitMs = 200;

    DecoderRequest request;
    request.mode = mode;
    request.suggestedType = ex.suggestedSoundType;
    request.rawChannels = ex.channels;
    request.rawRate = ex.defaultFrequency;
    request.rawFormat = ex.format;
    request.trackerRate = m_Rate;

    // Sounds opened from memory have filled m_Encoded already and skip this.
    if (compressed && sound->m_Encoded->empty())
    {
        // Keep the encoded bytes; each play decodes them on its own.
        r = ReadAll(*source, sound->m_Encoded.get());
        if (r != kResultOk)
            return r;
        if (sound->m_Encoded->empty())
            return kResultFileBad;
        // Decoding goes on from the copy; the source that supplied the bytes is destroyed by this
        // assignment.
        source = OpenMemorySource(sound->m_Encoded->data(), sound->m_Encoded->size());
    }
    std::unique_ptr<Decoder> decoder;
    r = OpenDecoder(std::move(source), request, &decoder);
    if (r != kResultOk)
        return r;
    sound->m_Type = decoder->m_Type;
    sound->m_Format = decoder->m_Format;
    sound->m_Channels = decoder->m_Channels;
    sound->m_Bits = BytesPerSample(decoder->m_Format) * 8;
    sound->m_Frequency = static_cast<float>(decoder->m_Rate);
    // 0 stands for an unknown length. The compressed branch then measures it, and the sample
    // branch replaces it with the decoded count.
    sound->m_LengthFrames = decoder->m_LengthKnown ? decoder->m_LengthFrames : 0;
    sound->m_Request = request;
    sound->m_EncodedBytes = decoder->m_Source != nullptr ? decoder->m_Source->Size() : 0;
    // The channel count comes from the data, so it is checked before a ring or a sample is sized
    // by it.
    if (decoder->m_Channels > m_MaxInputChannels)
        return kResultUnsupportedFormat;

    if (stream)
    {
        auto state = std::make_shared<StreamState>();
        state->m_Channels = decoder->m_Channels;
        state->m_LengthFrames = sound->m_LengthFrames;
        state->m_Capacity = std::max<uint64_t>(m_StreamBufferBytes / (2u * decoder->m_Channels), 8ull * m_BlockLength + state->m_ChunkFrames);
        state->m_Ring.assign(static_cast<size_t>(state->m_Capacity) * decoder->m_Channels, 0.0F);
        // From here the source waits with no time limit, so ReadFully needs m_Cancel to get out of
        // a wait. The flag sits in the same state that takes over the decoder.
        decoder->m_Source->m_WaitLimitMs = 0;
        decoder->m_Source->m_Cancel = &state->m_Cancel;
        state->m_Decoder = std::move(decoder);
        sound->m_Kind = SoundKind::Stream;
        sound->m_Stream = state;
        m_Streams->Add(state);
    }
    else if (compressed)
    {
        sound->m_Kind = SoundKind::CompressedSample;
        if (sound->m_LengthFrames == 0)
        {
            // The length comes from decoding it once.
            std::vector<uint8_t> scratch(static_cast<size_t>(4096) * decoder->m_Channels * BytesPerSample(decoder->m_Format));
            uint64_t frames = 0;
            while (true)
            {
                uint32_t got = 0;
                // Any result but Ok ends the count, so damaged data does not fail the creation:
                // the length is what decoded up to there.
                Result d = decoder->Read(scratch.data(), 4096, &got);
                frames += got;
                if (d != kResultOk)
                    break;
            }
            sound->m_LengthFrames = frames;
        }
    }
    else
    {
        // Decode everything into a sample.
        sound->m_Kind = SoundKind::Sample;
        uint64_t frames = 0;
        if (Result d = DecodeAll(*decoder, sound->m_Data, &frames); d != kResultOk)
            return d;
        // The count that really decoded replaces the announced length.
        sound->m_LengthFrames = frames;
        // A sample needs no encoded copy.
        sound->m_Encoded = std::make_shared<std::vector<uint8_t>>();
    }
    *out = sound.get();
    // Moving the unique_ptr leaves the object where it is, so the pointers already given to `out`
    // and to a stream state stay right.
    m_Sounds.push_back(std::move(sound));
    return kResultOk;
}

} // namespace Detail

using namespace Detail;

// An unchecked cast: it relies on the Sound being a SoundImpl, which is what CreateSoundInternal
// makes.
static SoundImpl* Impl(Sound* sound)
{
    return static_cast<SoundImpl*>(sound);
}
static const SoundImpl* Impl(const Sound* sound)
{
    return static_cast<const SoundImpl*>(sound);
}

Result System::CreateSound(const void* nameOrData, uint32_t mode, const CreateSoundInfo* info, Sound** sound)
{
    auto* s = static_cast<SystemImpl*>(this);
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    Result r = s->CreateSoundInternal(nameOrData, mode, info, sound);
    if (r != kResultOk)
        DebugMessage("creating a sound failed: %s", ResultText(r));
    return r;
}

// Only adds the flag; locking, checks and logging happen in CreateSound.
Result System::CreateStream(const void* nameOrData, uint32_t mode, const CreateSoundInfo* info, Sound** sound)
{
    return CreateSound(nameOrData, mode | kModeCreateStream, info, sound);
}

// Takes the sound down in order: the recorders and voices that use it, then its stream, then the
// object itself. The caller's pointer is dead afterwards, and no code after the erase may touch a
// member.
Result Sound::Release()
{
    SoundImpl* sound = Impl(this);
    SystemImpl* system = sound->Owner();
    std::unique_lock<std::recursive_mutex> lock(system->m_Mutex);
    system->StopRecorders(-2, sound, lock);
    system->StopVoicesOf(sound);
    // This copy keeps the stream state alive while the lock is off.
    std::shared_ptr<StreamState> stream = sound->m_Stream;
    if (stream != nullptr && system->m_Streams != nullptr)
    {
        // The stream thread may be inside this sound's callbacks: wait for it without the lock.
        lock.unlock();
        system->m_Streams->Remove(stream);
        lock.lock();
    }
    auto& sounds = system->m_Sounds;
    // Erasing the owning unique_ptr destroys the sound.
    sounds.erase(std::remove_if(sounds.begin(), sounds.end(), [&](const std::unique_ptr<SoundImpl>& s) { return s.get() == sound; }), sounds.end());
    return kResultOk;
}

// A stream whose decoder announced no length reports 0 in each supported unit.
Result Sound::GetLength(uint64_t* length, TimeUnit unit) const
{
    const SoundImpl* sound = Impl(this);
    if (length == nullptr)
        return kResultInvalidParameter;
    std::lock_guard<std::recursive_mutex> lock(sound->Owner()->m_Mutex);
    switch (unit)
    {
    // Rounded down at the sound's own rate: 100000 frames at 44100 Hz give 2267 ms.
    case kTimeUnitMilliseconds:
        *length = sound->m_Frequency > 0 ? static_cast<uint64_t>(static_cast<double>(sound->m_LengthFrames) * 1000.0 / sound->m_Frequency) : 0;
        return kResultOk;
    case kTimeUnitPCM: *length = sound->m_LengthFrames; return kResultOk;
    // The size as decoded PCM, not as encoded: 100000 frames of 16-bit stereo are 400000 bytes.
    case kTimeUnitPCMBytes: *length = sound->m_LengthFrames * static_cast<uint64_t>(sound->m_Channels) * BytesPerSample(sound->m_Format); return kResultOk;
    default: return kResultInvalidParameter;
    }
}

// Each pointer is optional; a null one is skipped.
Result Sound::GetFormat(SoundType* type, SoundFormat* format, int* channels, int* bits) const
{
    const SoundImpl* sound = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(sound->Owner()->m_Mutex);
    if (type != nullptr)
        *type = sound->m_Type;
    if (format != nullptr)
        *format = sound->m_Format;
    if (channels != nullptr)
        *channels = sound->m_Channels;
    if (bits != nullptr)
        *bits = sound->m_Bits;
    return kResultOk;
}

Result Sound::GetDefaults(float* frequency, int* priority) const
{
    const SoundImpl* sound = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(sound->Owner()->m_Mutex);
    if (frequency != nullptr)
        *frequency = sound->m_Frequency;
    if (priority != nullptr)
        *priority = sound->m_Priority;
    return kResultOk;
}

Result Sound::GetMode(uint32_t* mode) const
{
    if (mode == nullptr)
        return kResultInvalidParameter;
    const SoundImpl* sound = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(sound->Owner()->m_Mutex);
    *mode = sound->m_Mode;
    return kResultOk;
}

// Loop and space settings change independently: a group with no flag in `mode` keeps its value,
// and naming both flags of a group is refused before anything changes. Bits other than these and
// the rolloff flag are ignored.
Result Sound::SetMode(uint32_t mode)
{
    SoundImpl* sound = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(sound->Owner()->m_Mutex);
    const uint32_t loop = kModeLoopOff | kModeLoopNormal, space = kMode2D | kMode3D;
    if ((mode & loop) == loop || (mode & space) == space)
        return kResultInvalidParameter;
    if ((mode & loop) != 0)
        sound->m_Mode = (sound->m_Mode & ~loop) | (mode & loop);
    if ((mode & space) != 0)
        sound->m_Mode = (sound->m_Mode & ~space) | (mode & space);
    // This flag can be added here but not taken away.
    if ((mode & kMode3DCustomRolloff) != 0)
        sound->m_Mode |= kMode3DCustomRolloff;
    return kResultOk;
}

// Counts the object, its PCM, its encoded bytes and the stream's ring, but not what a decoder
// allocates for itself.
Result Sound::GetMemoryUsed(uint64_t* bytes) const
{
    if (bytes == nullptr)
        return kResultInvalidParameter;
    const SoundImpl* sound = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(sound->Owner()->m_Mutex);
    // m_Encoded is used without a null test. That holds because a decoded sample gets a fresh
    // empty vector, not a null pointer.
    uint64_t total = sizeof(SoundImpl) + sound->m_Data.Size() + sound->m_Encoded->capacity();
    if (sound->m_Stream != nullptr)
        total += sound->m_Stream->m_Ring.capacity() * sizeof(float);
    *bytes = total;
    return kResultOk;
}

// Gives direct access to a sample's bytes, treated as a ring. In a sample of 1000 bytes, offset
// 900 and length 300 give 100 bytes at 900 and then 200 bytes at the start. If nothing wraps, the
// second region is null with length 0.
Result Sound::lock(uint64_t offset, uint64_t length, void** region1, void** region2, uint64_t* length1, uint64_t* length2)
{
    SoundImpl* sound = Impl(this);
    std::lock_guard<std::recursive_mutex> guard(sound->Owner()->m_Mutex);
    if (region1 == nullptr || region2 == nullptr || length1 == nullptr || length2 == nullptr)
        return kResultInvalidParameter;
    *region1 = *region2 = nullptr;
    *length1 = *length2 = 0;
    if (sound->m_Kind == SoundKind::Stream)
        return kResultIsAStream;
    // A compressed sample holds no decoded bytes to hand out.
    if (sound->m_Kind != SoundKind::Sample)
        return kResultUnsupported;
    uint64_t size = sound->m_Data.Size();
    if (offset >= size || length == 0)
        return kResultInvalidParameter;
    // No more than one full turn, so the two regions cannot overlap.
    length = std::min(length, size);
    uint64_t first = std::min(length, size - offset);
    *region1 = sound->m_Data.Data() + offset;
    *length1 = first;
    if (length > first)
    {
        *region2 = sound->m_Data.Data();
        *length2 = length - first;
    }
    sound->m_Locked = true;
    sound->m_LockRegion1 = *region1;
    sound->m_LockRegion2 = *region2;
    return kResultOk;
}

// The two addresses must be those that lock handed out, including a null second region. The
// lengths take no part in the check.
Result Sound::unlock(void* region1, void* region2, uint64_t length1, uint64_t length2)
{
    SoundImpl* sound = Impl(this);
    std::lock_guard<std::recursive_mutex> guard(sound->Owner()->m_Mutex);
    if (!sound->m_Locked || region1 != sound->m_LockRegion1 || region2 != sound->m_LockRegion2)
        return kResultInvalidParameter;
    sound->m_Locked = false;
    sound->m_LockRegion1 = sound->m_LockRegion2 = nullptr;
    return kResultOk;
}

// Replaces the value taken from CreateSoundInfo::userData at creation.
Result Sound::SetUserData(void* userData)
{
    SoundImpl* sound = Impl(this);
    std::lock_guard<std::recursive_mutex> guard(sound->Owner()->m_Mutex);
    sound->m_UserData = userData;
    return kResultOk;
}

Result Sound::GetUserData(void** userData) const
{
    if (userData == nullptr)
        return kResultInvalidParameter;
    const SoundImpl* sound = Impl(this);
    std::lock_guard<std::recursive_mutex> guard(sound->Owner()->m_Mutex);
    *userData = sound->m_UserData;
    return kResultOk;
}

// The counter is read atomically, without taking the mutex.
Result Sound::GetStarvedBlocks(uint64_t* blocks) const
{
    if (blocks == nullptr)
        return kResultInvalidParameter;
    const SoundImpl* sound = Impl(this);
    if (sound->m_Stream == nullptr)
        return kResultNotAStream;
    *blocks = sound->m_Stream->m_Starved.load();
    return kResultOk;
}

} // namespace AudioKit
