/*
 * Bytes from a producer are packed into fixed-size chunks on a per-stream queue, and a worker
 * thread drains that queue. The first chunk must hold the whole header; what follows it goes to a
 * file stream chosen from the header and the cache name. The main thread compares the file
 * stream's processed size with the level table to decide when levels are ready. Atomic flags carry
 * state between the threads, the queue and the chunk pool each have their own mutex, and a
 * process-wide mutex guards the list, the reference counts and the file stream pointers. A stream
 * ends normally only after a feed call with last set to 1.
 */
#include "Runtime/Core/VortaWebStream.h"

#include "Runtime/Core/FileStream.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"

#include <algorithm>
#include <cstring>

namespace
{
// A cursor over [at, end) whose reads fail, leaving the value untouched, when the bytes run out.
struct Cursor
{
    const uint8_t* at;
    const uint8_t* end;

    bool ReadU32(uint32_t& value)
    {
        if (end - at < 4)
            return false;
        // Each byte is widened before the shift: as a promoted int, 0x80 << 24 would reach the
        // sign bit. The bytes 00 02 00 00 give 131072.
        value = (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | uint32_t{at[3]};
        at += 4;
        return true;
    }

    bool ReadString(std::string& value)
    {
        // The search is bounded by end, so a string whose terminator has not arrived fails instead
        // of reading on. The cursor then steps past the zero byte to the next field.
        const void* nul = memchr(at, 0, static_cast<size_t>(end - at));
        if (nul == nullptr)
            return false;
        value.assign(reinterpret_cast<const char*>(at), static_cast<const uint8_t*>(nul) - at);
        at = static_cast<const uint8_t*>(nul) + 1;
        return true;
    }
};
} // namespace

// Fields are written into header as they are read, so after any result but kHeaderComplete it may
// be half filled.
VortaWebStream::ParseResult VortaWebStream::ParseHeader(WebStreamHeader& header, const uint8_t* begin,
                                                         const uint8_t* end)
{
    if (begin == nullptr || end < begin)
        return kHeaderNeedsMoreBytes;
    Cursor cursor{begin, end};
    std::string signature;
    if (!cursor.ReadString(signature))
        return kHeaderNeedsMoreBytes;
    if (signature != "VortaWeb" && signature != "VortaRaw")
        return kNotAStream;
    header.compressed = signature == "VortaWeb";
    if (!cursor.ReadU32(header.formatVersion) || !cursor.ReadString(header.firstVersion) ||
        !cursor.ReadString(header.secondVersion) || !cursor.ReadU32(header.unusedSize) ||
        !cursor.ReadU32(header.headerSize))
        return kHeaderNeedsMoreBytes;
    // headerSize counts from begin, not from the cursor. ConsumeHeader relies on this check when
    // it subtracts headerSize from the chunk's length.
    if (header.headerSize > static_cast<size_t>(end - begin))
        return kHeaderNeedsMoreBytes;
    // The count is widened to 64 bits for the size check below: 0x20000000 levels times 8 is 2^32,
    // which would be 0 in 32 bits and pass.
    uint32_t levelCount = 0;
    if (!cursor.ReadU32(header.levelsToDownload) || !cursor.ReadU32(levelCount))
        return kHeaderNeedsMoreBytes;
    // More bytes could not mend this, so it is not a request for more. GetProgress uses
    // levelsToDownload - 1 as an index into the table.
    if (header.levelsToDownload > levelCount)
        return kNotAStream;
    // Eight bytes a level: a count the bytes cannot hold asks for more bytes before any is sized.
    if (static_cast<uint64_t>(levelCount) * 8 > static_cast<uint64_t>(cursor.end - cursor.at))
        return kHeaderNeedsMoreBytes;
    header.levels.resize(levelCount);
    for (WebStreamLevel& level : header.levels)
        if (!cursor.ReadU32(level.payloadEnd) || !cursor.ReadU32(level.uncompressedEnd))
            return kHeaderNeedsMoreBytes;
    header.completeFileSize = 0;
    if (header.formatVersion >= 2)
    {
        if (!cursor.ReadU32(header.completeFileSize))
            return kHeaderNeedsMoreBytes;
        uint32_t directorySize = 0;
        if (header.formatVersion >= 3 && !cursor.ReadU32(directorySize))
            return kHeaderNeedsMoreBytes;
    }
    // Set last, so it is true only when every field was read; CreateFileStream does nothing
    // without it.
    header.parsed = true;
    return kHeaderComplete;
}

// ---------------------------------------------------------------------------------------------
// The list of web streams, the chunk pool and the stream object

namespace
{
// One thread may lock this mutex again while holding it: UpdateWebStreams calls UpdateProgress,
// which calls Unlink, and each takes the lock. It must therefore stay a mutex its holder can
// re-enter.
Mutex& WebStreamMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}

// At most 4 free chunk buffers are kept; made on first use, emptied at shut-down.
struct WebStreamChunkPool
{
    static constexpr int kCapacity = 4;
    int count = 0;
    // Used as a stack shared by all streams: only the first count entries are valid, and buffers
    // are taken and returned at the end.
    uint8_t* buffers[kCapacity] = {};
    Mutex mutex;
};

WebStreamChunkPool& ChunkPool()
{
    static WebStreamChunkPool s_Pool;
    return s_Pool;
}

void DestroyChunkPool()
{
    WebStreamChunkPool& pool = ChunkPool();
    Mutex::AutoLock lock(pool.mutex);
    for (int i = 0; i < pool.count; ++i)
        VORTA_FREE(kMemFile, pool.buffers[i]);
    // With the count back at 0 a second call frees nothing, and the pool can be filled again.
    pool.count = 0;
}

StartupShutdownRegistration s_ChunkPoolRegistration(nullptr, DestroyChunkPool, 0);

const char* const kCantParseHeader = "Invalid Vorta Web File (Can't parse header).";
// Used for both waits: a producer with no free slot in AcquireChunk, and the worker between
// rounds.
constexpr double kWorkerSleep = 0.05;
} // namespace

namespace
{
// A circular list with a sentinel; guarded by the web-stream mutex.
WebStreamListNode& Sentinel()
{
    // Its links stay null until the first Link closes the circle, which is why the list walks test
    // next for null.
    static WebStreamListNode s_Sentinel;
    return s_Sentinel;
}
} // namespace

Mutex& VortaWebStream::GetWebStreamMutex() { return WebStreamMutex(); }

int VortaWebStream::GetLinkedStreamCount()
{
    Mutex::AutoLock lock(WebStreamMutex());
    int count = 0;
    for (WebStreamListNode* node = Sentinel().next; node != nullptr && node != &Sentinel(); node = node->next)
        ++count;
    return count;
}

int VortaWebStream::GetPooledChunkCount()
{
    Mutex::AutoLock lock(ChunkPool().mutex);
    return ChunkPool().count;
}

// Adds the stream at the tail, so UpdateWebStreams visits streams in the order they were linked.
// In an empty list the sentinel is its own tail, and the same four assignments work.
void VortaWebStream::Link()
{
    Mutex::AutoLock lock(WebStreamMutex());
    WebStreamListNode& sentinel = Sentinel();
    if (sentinel.next == nullptr)
        sentinel.next = sentinel.previous = &sentinel;
    previous = sentinel.previous;
    next = &sentinel;
    // The old tail must be linked before sentinel.previous is overwritten, as that is the only way
    // to reach it here.
    sentinel.previous->next = this;
    sentinel.previous = this;
}

void VortaWebStream::Unlink()
{
    Mutex::AutoLock lock(WebStreamMutex());
    // A null next marks a stream that is not linked, so the destructor can call this after
    // UpdateProgress already did.
    if (next == nullptr)
        return;
    previous->next = next;
    next->previous = previous;
    previous = next = nullptr;
}

bool VortaWebStream::IsLinked() const
{
    Mutex::AutoLock lock(WebStreamMutex());
    return next != nullptr;
}

void* VortaWebStream::operator new(size_t size) { return VORTA_MALLOC(kMemFile, size); }
void VortaWebStream::operator delete(void* pointer) { VORTA_FREE(kMemFile, pointer); }

VortaWebStream::VortaWebStream(const char* cacheName, int cacheVersion, uint32_t expectedCRC)
    : m_CacheName(cacheName != nullptr ? cacheName : ""), m_CacheVersion(cacheVersion), m_ExpectedCRC(expectedCRC)
{
    m_Thread.SetName("WebStream");
    // Started in the body, not the initialiser list: the worker uses m_Queue and m_QueueMutex,
    // which are declared after m_Thread and would not exist yet.
    m_Thread.Run(DecompressionThread, this);
    Link();
}

VortaWebStream::~VortaWebStream()
{
    // The worker must be gone before anything else is torn down, since it uses the file stream
    // without a lock. It tests m_Stop only between rounds, so chunks the current round can take
    // are still processed before the join returns.
    m_Stop.store(true, std::memory_order_release);
    m_Thread.StopAndJoin(true);
    {
        Mutex::AutoLock lock(WebStreamMutex());
        delete m_FileStream;
        m_FileStream = nullptr;
    }
    std::list<Chunk> queued;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // The queue is swapped out so that the buffers are released without holding its mutex.
        queued.swap(m_Queue);
    }
    for (const Chunk& chunk : queued)
        ReleaseChunk(chunk.buffer);
    Unlink();
}

void VortaWebStream::Retain()
{
    Mutex::AutoLock lock(WebStreamMutex());
    ++m_ReferenceCount;
}

void VortaWebStream::Release()
{
    bool destroy = false;
    {
        Mutex::AutoLock lock(WebStreamMutex());
        // The decision is made under the lock, but the delete happens outside it: the destructor
        // joins the worker, which may be waiting for this same mutex in CreateFileStream, and
        // holding it would deadlock. A Release with no Retain before it takes the count to -1 and
        // destroys the stream too.
        destroy = --m_ReferenceCount <= 0;
    }
    if (destroy)
        delete this;
}

// Claims one of the stream's slots, then takes a buffer from the pool or allocates one. Null means
// the stream has failed and no slot is held.
uint8_t* VortaWebStream::AcquireChunk()
{
    for (;;)
    {
        // Adding first and undoing on failure keeps two callers from both taking the last slot.
        // With 8 chunks in flight the sum is 9 and passes; with 9 it is 10 and is taken back.
        if (m_ChunksInFlight.fetch_add(1, std::memory_order_acq_rel) + 1 < kMaxChunksInFlight + 1)
            break;
        m_ChunksInFlight.fetch_sub(1, std::memory_order_acq_rel);
        // A worker that has failed releases no more chunks, so without this test the producer
        // would wait here forever.
        if (HasError())
            return nullptr;
        Thread::Sleep(kWorkerSleep);
    }
    WebStreamChunkPool& pool = ChunkPool();
    {
        Mutex::AutoLock lock(pool.mutex);
        if (pool.count > 0)
            return pool.buffers[--pool.count];
    }
    uint8_t* buffer = static_cast<uint8_t*>(MallocWithLabelAndOptions(
        kChunkSize, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (buffer == nullptr)
    {
        m_ChunksInFlight.fetch_sub(1, std::memory_order_acq_rel);
        Fail("Invalid Vorta Web File (out of memory for a download chunk).");
    }
    return buffer;
}

void VortaWebStream::ReleaseChunk(uint8_t* buffer)
{
    // The slot is freed before the buffer reaches the pool, so a waiting producer may find the
    // pool empty and allocate a new buffer.
    m_ChunksInFlight.fetch_sub(1, std::memory_order_acq_rel);
    WebStreamChunkPool& pool = ChunkPool();
    {
        Mutex::AutoLock lock(pool.mutex);
        if (pool.count < WebStreamChunkPool::kCapacity)
        {
            pool.buffers[pool.count++] = buffer;
            return;
        }
    }
    VORTA_FREE(kMemFile, buffer);
}

// Tops up the last queued chunk before starting another. Feeding 200000 bytes into an empty queue
// makes chunks of 131072 and 68928; if the second is still queued, a further 100000 puts 62144
// into it and 37856 into a third.
void VortaWebStream::FeedDownloadedData(const uint8_t* data, size_t length, int last)
{
    while (length > 0)
    {
        Chunk chunk{0, nullptr};
        {
            Mutex::AutoLock lock(m_QueueMutex);
            if (!m_Queue.empty() && m_Queue.back().fill < kChunkSize)
            {
                // The partial chunk leaves the queue while it is filled, so the copy needs no lock
                // and the worker cannot take it half written. This keeps the byte order only with
                // one producer at a time.
                chunk = m_Queue.back();
                m_Queue.pop_back();
            }
        }
        if (chunk.buffer == nullptr)
        {
            // May wait for the worker, so the queue mutex must not be held here: the worker needs
            // it to drain chunks.
            chunk.buffer = AcquireChunk();
            if (chunk.buffer == nullptr)
                break; // the stream has failed: the rest is dropped
        }
        const uint32_t step = static_cast<uint32_t>(std::min<size_t>(kChunkSize - chunk.fill, length));
        memcpy(chunk.buffer + chunk.fill, data, step);
        chunk.fill += step;
        data += step;
        length -= step;
        Mutex::AutoLock lock(m_QueueMutex);
        m_Queue.push_back(chunk);
    }
    // Set only after the bytes are queued, and also when the rest was dropped. A call with length
    // 0 and last 1 just ends the data.
    if (last == 1)
        m_DataComplete.store(true, std::memory_order_release);
}

// Runs until m_Stop is set, a chunk fails, or the data is complete and the queue empty. Waiting
// for full chunks means the first one holds either 131072 bytes or the entire download, which is
// all ConsumeHeader gets to find the header in.
uint32_t VortaWebStream::DecompressionThread(void* userData)
{
    VortaWebStream& stream = *static_cast<VortaWebStream*>(userData);
    while (!stream.m_Stop.load(std::memory_order_acquire))
    {
        // Read once a round: bytes queued before the flag was set are all seen below.
        const bool complete = stream.m_DataComplete.load(std::memory_order_acquire);
        for (;;)
        {
            Chunk chunk{0, nullptr};
            bool empty = false;
            bool partial = false;
            {
                Mutex::AutoLock lock(stream.m_QueueMutex);
                if (stream.m_Queue.empty())
                    empty = true;
                else if (!complete && stream.m_Queue.front().fill != kChunkSize)
                    partial = true; // only full chunks before the end of the data
                else
                {
                    chunk = stream.m_Queue.front();
                    stream.m_Queue.pop_front();
                }
            }
            if (empty && complete)
            {
                // A true result means the length was wrong and the failure is already recorded. A
                // download without a single byte ends there too, as no file stream was ever made.
                if (!stream.CheckFileLength())
                    stream.FinishFileStream();
                return 0;
            }
            if (empty || partial)
                break;
            const bool processed = stream.ProcessChunk(chunk.buffer, chunk.fill);
            // The buffer goes back even when processing failed; chunks still queued are left to
            // the destructor.
            stream.ReleaseChunk(chunk.buffer);
            if (!processed)
                return 0;
        }
        Thread::Sleep(kWorkerSleep);
    }
    // Only this thread creates and replaces the file stream, so it reads the pointer unlocked.
    if (stream.m_FileStream != nullptr)
        stream.m_FileStream->Finish();
    return 0;
}

void VortaWebStream::Fail(const std::string& message)
{
    {
        Mutex::AutoLock lock(m_ErrorMutex);
        // The message is stored before the flag is raised, so whoever sees HasError can read it. A
        // later failure replaces an earlier message.
        m_ErrorMessage = message;
    }
    m_Error.store(true, std::memory_order_release);
}

std::string VortaWebStream::GetErrorMessage() const
{
    Mutex::AutoLock lock(m_ErrorMutex);
    return m_ErrorMessage;
}

// Advances buffer and length past the header, so the caller goes on with payload bytes only.
bool VortaWebStream::ConsumeHeader(const uint8_t*& buffer, uint32_t& length)
{
    // A request for more bytes is a failure here: a header that does not fit in the first chunk is
    // not retried with the second.
    bool valid = ParseHeader(m_Header, buffer, buffer + length) == kHeaderComplete;
    // A stream without levels has none to complete: nothing would ever read its directory.
    if (valid && m_Header.levels.empty())
        valid = false;
    // A stored payload is as long as the complete size less the header: a complete size below
    // the header (always so for version 1, which has none) would wrap, one above the setting
    // would be allocated whole.
    if (valid && !m_Header.compressed)
        valid = m_Header.completeFileSize >= m_Header.headerSize &&
                m_Header.completeFileSize - m_Header.headerSize <= GetWebStreamMaxDataSize();
    if (!valid)
    {
        Fail(kCantParseHeader);
        m_Stop.store(true, std::memory_order_release);
        return false;
    }
    buffer += m_Header.headerSize;
    length -= m_Header.headerSize;
    // Raised once m_Header is final. The progress and size getters test this flag first, because
    // the worker writes the header without a lock.
    m_HeaderConsumed.store(true, std::memory_order_release);
    return true;
}

bool VortaWebStream::ProcessChunk(const uint8_t* buffer, uint32_t length)
{
    if (!IsHeaderConsumed() && !ConsumeHeader(buffer, length))
        return false;
    // Falling back to memory is possible only with the first chunk: later on, earlier chunks would
    // have gone to the failed stream and their buffers been released.
    bool createdNow = false;
    if (m_FileStream == nullptr)
    {
        CreateFileStream();
        createdNow = true;
    }
    FileStream* fileStream = m_FileStream;
    fileStream->Process(buffer, length);
    if (!fileStream->HasError())
    {
        // Counts payload bytes as they arrived, before any decompression, the same measure as
        // payloadEnd in the level table.
        m_PayloadProcessed.fetch_add(length, std::memory_order_acq_rel);
        return true;
    }
    if (createdNow && !m_CacheName.empty())
    {
        // A disk-cached stream that fails on its first data (no room in the cache, say) keeps
        // the data in memory instead.
        fileStream->Finish();
        {
            // Other threads read both the pointer and the cache name under this mutex. The empty
            // name makes CreateFileStream choose a memory kind.
            Mutex::AutoLock lock(WebStreamMutex());
            delete m_FileStream;
            m_FileStream = nullptr;
            m_CacheName.clear();
        }
        CreateFileStream();
        fileStream = m_FileStream;
        fileStream->Process(buffer, length);
        if (!fileStream->HasError())
        {
            m_PayloadProcessed.fetch_add(length, std::memory_order_acq_rel);
            return true;
        }
    }
    Fail(fileStream->GetError());
    fileStream->Finish();
    return false;
}

// Tries the disk cache when there is a cache name, then picks a memory kind by whether the payload
// is compressed.
void VortaWebStream::CreateFileStream()
{
    if (!m_Header.parsed)
        return;
    Mutex::AutoLock lock(WebStreamMutex());
    FileStream* created = nullptr;
    if (!m_CacheName.empty())
    {
        DiskCacheFileStreamFactory factory = GetDiskCacheFileStreamFactory();
        created = factory != nullptr ? factory(m_Header.compressed, m_CacheName, m_CacheVersion,
                                               m_Header.completeFileSize - m_Header.headerSize)
                                     : nullptr;
        if (created == nullptr)
            m_CacheName.clear(); // no cache to write to: the data stays in memory
    }
    if (created == nullptr && m_Header.compressed)
        created = new CompressedFileStreamMemory();
    else if (created == nullptr)
    {
        UncompressedFileStream* stored = new UncompressedFileStream();
        // ConsumeHeader has checked that this cannot wrap: a complete size of 1000 with a header
        // of 60 leaves 940.
        stored->SetExpectedSize(m_Header.completeFileSize - m_Header.headerSize);
        created = stored;
    }
    created->SetExpectedCRC(m_ExpectedCRC);
    // Published last, so a thread that takes the mutex and finds the pointer set gets a stream
    // with its size and CRC in place.
    m_FileStream = created;
}

// Returns true when it has failed the stream for a wrong length. An error already recorded gives
// false, so that its message is kept.
bool VortaWebStream::CheckFileLength()
{
    FileStream* fileStream = m_FileStream;
    if (HasError() || (fileStream != nullptr && fileStream->GetProcessedSize() == fileStream->GetExpectedSize()))
        return false;
    Fail("Bad file length.");
    m_Finished.store(true, std::memory_order_release);
    if (fileStream != nullptr)
        fileStream->Finish();
    return true;
}

void VortaWebStream::FinishFileStream()
{
    FileStream* fileStream = m_FileStream;
    fileStream->Finish();
    if (fileStream->HasError())
        Fail(fileStream->GetError());
    // Finish can still report an error, so this flag goes up after it.
    m_Finished.store(true, std::memory_order_release);
}

FileStream* VortaWebStream::GetFileStream() const
{
    Mutex::AutoLock lock(WebStreamMutex());
    return m_FileStream;
}

bool VortaWebStream::HasCacheName() const
{
    Mutex::AutoLock lock(WebStreamMutex());
    return !m_CacheName.empty();
}

uint32_t VortaWebStream::GetCompleteFileSize() const
{
    return IsHeaderConsumed() ? m_Header.completeFileSize : 0;
}

bool VortaWebStream::IsDone() const
{
    // A failed stream counts as done, so callers stop waiting; they need HasError to tell the two
    // apart.
    if (HasError())
        return true;
    // With an expected CRC of 0 the ready levels are enough, even while data still arrives.
    // Otherwise the worker must have finished as well.
    if (m_ExpectedCRC == 0 || IsFinished())
        return AreLevelsReady();
    return false;
}

float VortaWebStream::GetProgressForLevel(int index) const
{
    const int levelCount = IsHeaderConsumed() ? static_cast<int>(m_Header.levels.size()) : 0;
    if (index < 0 || index >= levelCount)
    {
        VORTA_ERROR("GetProgressForLevel level index is out of range");
        return 0.0f;
    }
    if (index < m_LevelsDone)
        return 1.0f;
    // With payloadEnd at 4000, 1000 processed bytes give 0.25, and 5000 give 1.25, capped below. A
    // payloadEnd of 0 with bytes processed divides to infinity and is capped to 1 too.
    const float progress = static_cast<float>(m_PayloadProcessed.load(std::memory_order_acquire)) /
                           static_cast<float>(m_Header.levels[index].payloadEnd);
    if (!(progress >= 0.0f))
        return 0.0f; // negative, or 0/0 for a level that ends at the header
    return std::min(progress, 1.0f);
}

float VortaWebStream::GetProgress() const
{
    if (!IsHeaderConsumed())
        return 0.0f;
    // Measures the last level that has to be downloaded: with levelsToDownload at 2 that is index
    // 1.
    return GetProgressForLevel(static_cast<int>(m_Header.levelsToDownload) - 1);
}

// Finds how many levels the data now covers, then reads the directory before counting them as
// done. The header is read without testing its flag, because a file stream exists only after the
// header was consumed.
void VortaWebStream::UpdateProgress()
{
    Mutex::AutoLock lock(WebStreamMutex());
    if (HasError() || m_FileStream == nullptr)
        return;
    const int levelCount = static_cast<int>(m_Header.levels.size());
    int done = m_LevelsDone;
    if (done >= levelCount)
        return;
    // Read before the size: once the worker has finished, no more data comes.
    const bool finished = IsFinished();
    // The worker reports its own failure before it finishes: that error stands.
    if (finished && HasError())
        return;
    const uint32_t processed = m_FileStream->GetProcessedSize();
    // Stops at the first level not yet covered: with ends at 100, 250 and 400 and 300 bytes
    // processed, done becomes 2.
    while (done < levelCount && m_Header.levels[done].uncompressedEnd <= processed)
        ++done;
    if (finished && static_cast<uint32_t>(done) < m_Header.levelsToDownload)
    {
        // The header promised levels that end past all the data: the stream could never be done.
        Fail(kCantParseHeader);
        Unlink();
        return;
    }
    if (done == m_LevelsDone)
    {
        // Levels beyond those to download that the data never reaches are not waited for.
        if (finished)
        {
            m_LevelsReady.store(static_cast<uint32_t>(done) >= m_Header.levelsToDownload, std::memory_order_release);
            Unlink();
        }
        return;
    }
    // A memory stream whose directory cannot be read yet returns with m_LevelsDone unchanged, so
    // the next update tries again. Any other kind has to wait until the worker has finished.
    switch (m_FileStream->GetKind())
    {
    case kCompressedFileStreamMemory:
        if (!static_cast<CompressedFileStreamMemory*>(m_FileStream)->ReadDirectory(true))
            return;
        break;
    case kUncompressedFileStream:
        if (!static_cast<UncompressedFileStream*>(m_FileStream)->ReadDirectory(true))
            return;
        break;
    default:
        if (!IsFinished())
            return;
        break;
    }
    m_LevelsDone = done;
    // With 3 levels and 2 to download, the stream is ready at 2 but stays linked so that the third
    // is still counted.
    m_LevelsReady.store(static_cast<uint32_t>(done) >= m_Header.levelsToDownload, std::memory_order_release);
    if (done >= levelCount)
        Unlink();
}

void VortaWebStream::WaitForDecompression()
{
    // m_Stop is not set here, so the worker ends only by failing or by reaching the end of the
    // data: the final feed must not depend on this thread. The caller must not hold the web-stream
    // mutex either, as the worker takes it to create the file stream.
    m_Thread.StopAndJoin(true);
    UpdateProgress();
}

void UpdateWebStreams()
{
    // Held for the whole walk, so no other thread can link or unlink a stream meanwhile.
    // UpdateProgress unlinks only its own stream, which keeps the saved following node valid.
    Mutex::AutoLock lock(WebStreamMutex());
    WebStreamListNode& sentinel = Sentinel();
    if (sentinel.next == nullptr)
        return;
    for (WebStreamListNode* node = sentinel.next; node != &sentinel;)
    {
        WebStreamListNode* following = node->next; // the stream may unlink itself
        static_cast<VortaWebStream*>(node)->UpdateProgress();
        node = following;
    }
}

namespace
{
// Atomic because workers read it while another thread may set it. A new factory affects only
// streams that have not yet created their file stream.
std::atomic<DiskCacheFileStreamFactory> s_DiskCacheFactory{nullptr};
}

void SetDiskCacheFileStreamFactory(DiskCacheFileStreamFactory factory) { s_DiskCacheFactory.store(factory); }
DiskCacheFileStreamFactory GetDiskCacheFileStreamFactory() { return s_DiskCacheFactory.load(); }
