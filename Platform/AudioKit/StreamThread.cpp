/*
 * Decodes audio ahead of playback on one background thread, filling the ring buffer of each
 * registered stream. Run copies the stream list, gives each stream one Step, and sleeps for at
 * most 5 ms when a pass gained nothing and nobody asked for another. The thread's m_Mutex guards
 * the list, the flags and m_Busy, while each stream's own m_Mutex guards its indices and state.
 * The two are not held together here, and source reads run with neither held. Remove and WaitFor
 * rely on m_Progress, which Run signals after each Step.
 */
#include "Platform/AudioKit/KitInternal.h"

#include <algorithm>
#include <chrono>
#include <pthread.h>

namespace AudioKit
{
namespace Detail
{
StreamThread::StreamThread()
{
    // Started in the body rather than the initialiser list, so the mutex, conditions and flags
    // that Run uses are already constructed.
    m_Thread = std::thread([this] { Run(); });
}

StreamThread::~StreamThread()
{
    {
        // Run tests m_Quit under this lock before it sleeps, so the flag cannot slip in between
        // that test and the wait.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Quit = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
}

void StreamThread::Add(const std::shared_ptr<StreamState>& stream)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Adding a stream twice keeps one entry, but still asks for another pass.
        if (std::find(m_Streams.begin(), m_Streams.end(), stream) == m_Streams.end())
            m_Streams.push_back(stream);
        m_Pending = true;
    }
    m_Wake.notify_all();
}

void StreamThread::Remove(const std::shared_ptr<StreamState>& stream, bool wait)
{
    // Set before taking the lock, so a Step already reading from the source drops its frames when
    // it checks again.
    stream->m_Cancel = true;
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Streams.erase(std::remove(m_Streams.begin(), m_Streams.end(), stream), m_Streams.end());
    // m_Busy is the stream inside Step. Once the wait ends, this thread no longer calls the
    // stream's source. Waiting from a PCM callback of the same stream would block forever, since
    // m_Busy is cleared only after that callback returns.
    if (wait)
        m_Progress.wait(lock, [&] { return m_Busy != stream.get(); });
}

void StreamThread::Wake()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Pending = true;
    }
    m_Wake.notify_all();
}

bool StreamThread::WaitFor(const std::shared_ptr<StreamState>& stream, uint64_t frames, int timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    uint64_t attempts = 0;
    {
        std::lock_guard<std::mutex> lock(stream->m_Mutex);
        // Read before Wake, so Settled can tell PCM reads finished during this wait from earlier
        // ones.
        attempts = stream->m_Attempts;
    }
    Wake();
    while (true)
    {
        {
            std::lock_guard<std::mutex> lock(stream->m_Mutex);
            // A PCM callback asked again that still has nothing: the block starves.
            if (stream->Settled(frames, attempts))
                return true;
        }
        std::unique_lock<std::mutex> lock(m_Mutex);
        // Tested after Settled, so a timeout of 0 still gets one check and can succeed.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        m_Pending = true;
        m_Wake.notify_all();
        // A notification may fire between the Settled check and taking m_Mutex; the 1 ms limit
        // bounds the delay that a missed one costs.
        m_Progress.wait_for(lock, std::chrono::milliseconds(1));
    }
}

namespace
{
// Back to the sound's first frame for the next loop; false when the source cannot go there.
bool RewindToStart(StreamState& stream)
{
    // Stays OK when there is neither a decoder nor a position callback: the callback is simply
    // asked for more, and only m_DecodeFrame returns to 0.
    Result r = kResultOk;
    if (stream.m_Decoder != nullptr)
        r = stream.m_Decoder->Seek(0);
    else if (stream.m_PCMSetPosition != nullptr)
        r = stream.m_PCMSetPosition(stream.m_PCMSound, 0, 0, kTimeUnitPCM);
    if (r != kResultOk)
        return false;
    stream.m_DecodeFrame = 0;
    return true;
}
} // namespace

// Runs one seek, rewind or chunk read for a stream. True tells Run to start another pass without
// sleeping.
bool StreamThread::Step(StreamState& stream)
{
    std::unique_lock<std::mutex> lock(stream.m_Mutex);
    if (stream.m_Cancel)
        return false;
    if (stream.m_PendingSeek >= 0)
    {
        uint64_t frame = static_cast<uint64_t>(stream.m_PendingSeek);
        stream.m_PendingSeek = -1;
        // An explicit seek overrides a waiting rewind, which would otherwise move the source back
        // to 0 just below.
        stream.m_RewindPending = false;
        stream.m_ReadIndex = stream.m_WriteIndex;
        stream.m_SeekGeneration++;
        stream.m_DecoderAtEnd = false;
        stream.m_LastAnswerNotReady = false;
        Result r = kResultOk;
        if (stream.m_Decoder != nullptr)
            r = stream.m_Decoder->Seek(frame);
        else if (stream.m_PCMSetPosition != nullptr)
            r = stream.m_PCMSetPosition(stream.m_PCMSound, 0, frame, kTimeUnitPCM);
        stream.m_DecodeFrame = frame;
        if (r != kResultOk)
            stream.m_Failed = true;
    }
    if (stream.m_RewindPending)
    {
        stream.m_RewindPending = false;
        if (!RewindToStart(stream))
            stream.m_DecoderAtEnd = true;
    }
    if (stream.m_DecoderAtEnd || stream.m_Failed)
        return false;
    uint64_t space = stream.m_Capacity - stream.Available();
    uint64_t chunk = std::min<uint64_t>(space, stream.m_ChunkFrames);
    if (stream.m_Decoder == nullptr)
    {
        // A PCM callback fills its whole request: ask only when a full chunk fits.
        uint64_t want = stream.m_ChunkFrames;
        // With a length of 10000 and chunks of 4096, a stream at frame 8192 asks for 1808. The
        // inner min keeps the unsigned subtraction from wrapping once m_DecodeFrame passes the
        // length.
        if (stream.m_LengthFrames != 0)
            want = std::min<uint64_t>(want, stream.m_LengthFrames - std::min(stream.m_LengthFrames, stream.m_DecodeFrame));
        if (want > space)
            return false;
        chunk = want;
    }
    else if (chunk == 0)
    {
        return false;
    }
    // Copied under the lock, because a seek may change the stream while the source is read without
    // it.
    uint64_t generation = stream.m_SeekGeneration;
    int channels = stream.m_Channels;
    lock.unlock();

    // Kept between calls so that a chunk does not allocate once the buffers have grown.
    thread_local std::vector<uint8_t> native;
    thread_local std::vector<float> decoded;
    Result r = kResultOk;
    uint32_t got = 0;
    if (chunk > 0)
    {
        SoundFormat format = stream.m_Decoder != nullptr ? stream.m_Decoder->m_Format : stream.m_PCMFormat;
        size_t bytes = static_cast<size_t>(chunk) * channels * BytesPerSample(format);
        native.resize(bytes);
        if (stream.m_Decoder != nullptr)
        {
            r = stream.m_Decoder->Read(native.data(), static_cast<uint32_t>(chunk), &got);
            // Limits the count to what was requested, which is what native holds and the ring has
            // room for.
            got = std::min<uint32_t>(got, static_cast<uint32_t>(chunk));
        }
        else
        {
            r = stream.m_PCMRead(stream.m_PCMSound, native.data(), static_cast<uint32_t>(bytes));
            got = r == kResultOk ? static_cast<uint32_t>(chunk) : 0;
        }
        decoded.resize(static_cast<size_t>(got) * channels);
        ConvertToFloat(native.data(), format, decoded.data(), static_cast<uint64_t>(got) * channels);
    }
    else
    {
        // Only a PCM source whose length is used up gets here with a chunk of 0; it takes the end
        // and loop path below.
        r = kResultEndOfFile;
    }

    lock.lock();
    // A seek or cancel that arrived during the read makes these frames stale, so they are dropped
    // before the ring or m_DecodeFrame changes.
    if (generation != stream.m_SeekGeneration || stream.m_Cancel || stream.m_PendingSeek >= 0)
        return true;
    stream.m_LastAnswerNotReady = stream.m_Decoder == nullptr && r == kResultNotReady;
    if (stream.m_Decoder == nullptr && chunk > 0)
        stream.m_Attempts++;
    for (uint32_t f = 0; f < got; ++f)
    {
        // The write index keeps growing and the remainder picks the slot: with a capacity of 8 and
        // an index of 6, three frames go to slots 6, 7 and 0.
        uint64_t slot = (stream.m_WriteIndex + f) % stream.m_Capacity;
        std::memcpy(&stream.m_Ring[static_cast<size_t>(slot) * channels], &decoded[static_cast<size_t>(f) * channels], sizeof(float) * channels);
    }
    stream.m_WriteIndex += got;
    stream.m_DecodeFrame += got;
    bool atEnd = r == kResultEndOfFile || (stream.m_Decoder == nullptr && stream.m_LengthFrames != 0 && stream.m_DecodeFrame >= stream.m_LengthFrames);
    if (r == kResultFileBad || r == kResultFileCouldNotSeek)
        stream.m_Failed = true;
    else if (r == kResultNotReady)
        ; // the source is not ready (or the stream is being released): decode on later
    else if (atEnd)
    {
        // A source that ends at frame 0 has nothing to repeat; rewinding it would loop without
        // producing a frame.
        bool empty = stream.m_DecodeFrame == 0;
        stream.m_DecoderAtEnd = !(stream.m_Loop && !empty && RewindToStart(stream));
    }
    return got > 0 || r == kResultEndOfFile;
}

void StreamThread::Run()
{
    pthread_setname_np(pthread_self(), "AudioKitStream");
    std::vector<std::shared_ptr<StreamState>> streams;
    while (true)
    {
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            if (m_Quit)
                return;
            streams = m_Streams;
            // Cleared together with the list copy, so a request made during the pass stays set and
            // prevents the sleep.
            m_Pending = false;
        }
        bool progress = false;
        for (auto& stream : streams)
        {
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                // The list may have changed since the copy. Checking it and setting m_Busy under
                // one lock means Remove either finds the stream busy or keeps it from being
                // stepped.
                if (std::find(m_Streams.begin(), m_Streams.end(), stream) == m_Streams.end())
                    continue;
                m_Busy = stream.get();
            }
            progress |= Step(*stream);
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Busy = nullptr;
            }
            m_Progress.notify_all();
        }
        // Drops the references before sleeping, so a removed stream is not kept alive by the wait.
        streams.clear();
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (!progress && !m_Pending && !m_Quit)
            m_Wake.wait_for(lock, std::chrono::milliseconds(5));
    }
}

} // namespace Detail
} // namespace AudioKit
