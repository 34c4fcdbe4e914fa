// Feeds outside bytes through the audio kit's decoders: the first byte picks the type the sound
// is opened as (or probing), the second whether the bytes come from memory or through file
// callbacks that split reads at random and answer not-ready in bursts; the rest is the file.
// Each input is decoded to its end and then seeked at random positions and read again; every
// answer must be a result code and every frame count within what was asked. The same bytes then
// go through the kit's own front door: a sound made by `System::CreateSound` as a sample (its
// decoded data read back through `Sound::lock` at random ranges), as a compressed sample and as a
// stream, each played for a few blocks on the manual clock, and the data builder's check of them.

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/KitInternal.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using namespace AudioKit;
using namespace AudioKit::Detail;

struct Feed
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    uint32_t random = 1;
    int calls = 0;
    int notReadyEvery = 4;
    uint32_t Next()
    {
        random = random * 1664525u + 1013904223u;
        return random >> 8;
    }
};

Result FeedOpen(const char*, int, uint64_t* size, void** handle, void* user)
{
    auto* feed = static_cast<Feed*>(user);
    *size = feed->size;
    *handle = feed;
    return kResultOk;
}
Result FeedClose(void*, void*)
{
    return kResultOk;
}
Result FeedRead(void* handle, void* buffer, uint32_t bytes, uint32_t* read, void*)
{
    auto* feed = static_cast<Feed*>(handle);
    *read = 0;
    if (++feed->calls % feed->notReadyEvery == 0)
        return kResultNotReady;
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(bytes, feed->size - feed->position));
    if (n > 1)
        n = 1 + feed->Next() % n;
    std::memcpy(buffer, feed->data + feed->position, n);
    feed->position += n;
    *read = n;
    return feed->position == feed->size ? kResultEndOfFile : kResultOk;
}
Result FeedSeek(void* handle, uint64_t position, void*)
{
    auto* feed = static_cast<Feed*>(handle);
    if (position > feed->size)
        return kResultFileCouldNotSeek;
    feed->position = static_cast<size_t>(position);
    return kResultOk;
}

const SoundType kTypes[] = {kSoundTypeUnknown, kSoundTypeWAV, kSoundTypeRaw, kSoundTypeOggVorbis, kSoundTypeMPEG,
                            kSoundTypeMOD, kSoundTypeIT, kSoundTypeS3M, kSoundTypeXM, kSoundTypeAudioQueue};

void Drain(Decoder& decoder, std::vector<uint8_t>& buffer, uint32_t frames, uint64_t limit)
{
    uint64_t total = 0;
    while (total < limit)
    {
        uint32_t got = 0;
        Result r = decoder.Read(buffer.data(), frames, &got);
        if (got > frames)
            std::abort();
        if (decoder.m_Format == kFormatFloat)
        {
            const float* samples = reinterpret_cast<const float*>(buffer.data());
            for (uint64_t i = 0; i < static_cast<uint64_t>(got) * decoder.m_Channels; ++i)
                if (!std::isfinite(samples[i]))
                    std::abort();
        }
        total += got;
        if (r != kResultOk || got == 0)
            break;
    }
}

// One system for the whole session (the kit allows one at a time): no sound output, mixing only
// when told.
System* FuzzSystem()
{
    static System* system = [] {
        System* made = nullptr;
        if (System::Create(&made) != kResultOk || made->SetOutput(kOutputNoSound) != kResultOk ||
            made->SetManualClock(true) != kResultOk || made->SetDSPBufferSize(256, 4) != kResultOk ||
            made->init(8, 0, nullptr) != kResultOk)
            std::abort();
        return made;
    }();
    return system;
}

// Every byte of a locked region is read, so that a region outside the sound's data is caught;
// float samples read from the start of the sound must be numbers.
void Touch(const void* region, uint64_t length, bool floatSamples)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(region);
    uint32_t sum = 0;
    for (uint64_t i = 0; i < length; ++i)
        sum += bytes[i];
    if (floatSamples)
        for (uint64_t i = 0; i + 4 <= length; i += 4)
        {
            float v;
            std::memcpy(&v, bytes + i, 4);
            if (!std::isfinite(v))
                std::abort();
        }
    volatile uint32_t sink = sum;
    (void)sink;
}

void LockAtRandom(Sound& sound, Feed& feed)
{
    uint64_t bytes = 0;
    SoundFormat format = kFormatNone;
    if (sound.GetLength(&bytes, kTimeUnitPCMBytes) != kResultOk || sound.GetFormat(nullptr, &format, nullptr, nullptr) != kResultOk)
        std::abort();
    for (int i = 0; i < 4; ++i)
    {
        // The whole sound first, then ranges that may wrap past its end or lie outside it.
        const uint64_t offset = i == 0 ? 0 : feed.Next() % (bytes + 8);
        const uint64_t length = i == 0 ? bytes : feed.Next() % (bytes + 8);
        void *first = nullptr, *second = nullptr;
        uint64_t firstLength = 0, secondLength = 0;
        if (sound.lock(offset, length, &first, &second, &firstLength, &secondLength) != kResultOk)
            continue;
        if (first == nullptr || firstLength + secondLength > length || firstLength + secondLength > bytes || (second == nullptr) != (secondLength == 0))
            std::abort();
        Touch(first, firstLength, format == kFormatFloat && offset == 0);
        if (second != nullptr)
            Touch(second, secondLength, format == kFormatFloat);
        if (sound.unlock(first, second, firstLength, secondLength) != kResultOk)
            std::abort();
    }
}

// Makes a sound of the bytes in each of the three modes, from memory or through the feed's
// callbacks, and plays it for a few blocks.
void ThroughCreateSound(const DecoderRequest& request, bool callbacks, Feed& feed)
{
    System* system = FuzzSystem();
    const uint32_t modes[] = {kModeCreateSample, kModeCreateCompressedSample, kModeCreateStream};
    for (uint32_t create : modes)
    {
        // The kit waits a millisecond after each not-ready answer, and a decoder that syncs reads
        // a byte at a time: rarer bursts keep an input quick.
        Feed fresh = feed;
        fresh.position = 0;
        fresh.calls = 0;
        fresh.notReadyEvery = 64;
        CreateSoundInfo info;
        info.suggestedSoundType = request.suggestedType;
        info.channels = request.rawChannels;
        info.defaultFrequency = request.rawRate;
        info.format = request.rawFormat;
        uint32_t mode = create | request.mode | kModeLoopOff | kMode2D;
        if (request.suggestedType == kSoundTypeRaw)
            mode |= kModeOpenRaw;
        const void* nameOrData = nullptr;
        if (callbacks)
        {
            info.fileOpen = &FeedOpen;
            info.fileClose = &FeedClose;
            info.fileRead = &FeedRead;
            info.fileSeek = &FeedSeek;
            info.fileUserData = &fresh;
            mode |= kModeOpenUser;
            nameOrData = "fuzz";
        }
        else
        {
            if (fresh.size == 0)
                continue;
            info.length = fresh.size;
            mode |= kModeOpenMemory;
            nameOrData = fresh.data;
        }
        Sound* sound = nullptr;
        if (system->CreateSound(nameOrData, mode, &info, &sound) != kResultOk)
        {
            if (sound != nullptr)
                std::abort();
            continue;
        }
        if (create == kModeCreateSample)
            LockAtRandom(*sound, fresh);
        Channel channel;
        if (system->PlaySound(sound, nullptr, false, &channel) == kResultOk)
        {
            system->AdvanceClock(1024);
            channel.SetPosition(fresh.Next() % 4096, kTimeUnitPCM);
            system->AdvanceClock(512);
            float wave[256];
            if (system->GetWaveData(wave, 256, 0) == kResultOk)
                for (float v : wave)
                    if (!std::isfinite(v))
                        std::abort();
        }
        if (sound->Release() != kResultOk)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    DecoderRequest request;
    request.suggestedType = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
    request.mode = (data[0] & 0x80) != 0 ? static_cast<uint32_t>(kModeAccurateTime) : 0u;
    request.rawChannels = 1 + data[1] % 8;
    request.rawRate = 8000 + 1000 * (data[1] >> 3);
    request.rawFormat = static_cast<SoundFormat>(1 + data[2] % 5);
    request.trackerRate = 44100;
    bool callbacks = (data[1] & 1) != 0;
    Feed feed;
    feed.data = data + 3;
    feed.size = size - 3;
    feed.random = data[2] | 0x100u;

    ThroughCreateSound(request, callbacks, feed);
    // The data builder's check of a clip's bytes: a problem said exactly when it does not pass.
    if (!callbacks)
    {
        EncodedSoundCheck check;
        const Result checked = CheckEncodedSound(feed.data, feed.size, request.suggestedType, &check);
        if ((checked == kResultOk) != (check.problem[0] == 0))
            std::abort();
    }

    std::unique_ptr<ByteSource> source;
    if (callbacks)
    {
        CreateSoundInfo info;
        info.fileOpen = &FeedOpen;
        info.fileClose = &FeedClose;
        info.fileRead = &FeedRead;
        info.fileSeek = &FeedSeek;
        info.fileUserData = &feed;
        Result r = kResultOk;
        source = OpenUserSource(info, "fuzz", &r);
        if (source == nullptr)
            return 0;
    }
    else
    {
        source = OpenMemorySource(feed.data, feed.size);
    }
    source->m_WaitForData = true;
    source->m_RetryMicroseconds = 0;
    source->m_WaitLimitMs = 50;
    std::unique_ptr<Decoder> decoder;
    if (OpenDecoder(std::move(source), request, &decoder) != kResultOk)
        return 0;
    if (decoder->m_Channels < 1 || decoder->m_Channels > kMaxInputChannels || BytesPerSample(decoder->m_Format) == 0)
        std::abort();
    const uint32_t frames = 1024;
    std::vector<uint8_t> buffer(static_cast<size_t>(frames) * decoder->m_Channels * 4);
    // Bounded so that a module that loops for minutes still finishes.
    const uint64_t limit = 44100ull * 30;
    Drain(*decoder, buffer, frames, limit);
    for (int i = 0; i < 4; ++i)
    {
        uint64_t target = feed.Next() % (decoder->m_LengthFrames + 1 + (feed.Next() % 4096));
        decoder->Seek(target);
        Drain(*decoder, buffer, 1 + feed.Next() % frames, 8192);
    }
    return 0;
}
