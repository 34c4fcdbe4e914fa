// Feeds outside bytes through the audio kit's decoders: the first byte picks the type the sound
// is opened as (or probing), the second whether the bytes come from memory or through file
// callbacks that split reads at random and answer not-ready in bursts; the rest is the file.
// Each input is decoded to its end and then seeked at random positions and read again; every
// answer must be a result code and every frame count within what was asked.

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
    if (++feed->calls % 4 == 0)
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
