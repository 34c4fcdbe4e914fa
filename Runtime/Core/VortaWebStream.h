#pragma once

#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/Thread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

class FileStream;

// The links of the list of web streams (the list's sentinel is one of these).
struct WebStreamListNode
{
    WebStreamListNode* previous = nullptr;
    WebStreamListNode* next = nullptr;
};

// The download cache makes the disk-cached file streams (it lives above the core); without one,
// or when it gives none, a cached stream keeps its data in memory. expectedSize is the stored
// payload's size (complete file size less the header).
using DiskCacheFileStreamFactory = FileStream* (*)(bool compressed, const std::string& url, int cacheVersion,
                                                   uint32_t expectedSize);
void SetDiskCacheFileStreamFactory(DiskCacheFileStreamFactory factory);
DiskCacheFileStreamFactory GetDiskCacheFileStreamFactory();

// One entry of a stream's level table: the payload bytes at which the level has arrived and the
// bytes of the data area at which it is complete.
struct WebStreamLevel
{
    uint32_t payloadEnd;
    uint32_t uncompressedEnd;
};

// The parsed header of a web or asset-bundle stream file.
struct WebStreamHeader
{
    uint32_t formatVersion = 0;
    std::string firstVersion;
    std::string secondVersion;
    uint32_t unusedSize = 0;
    uint32_t headerSize = 0;
    uint32_t completeFileSize = 0;
    uint32_t levelsToDownload = 0;
    std::vector<WebStreamLevel> levels;
    bool parsed = false;
    bool compressed = false;
};

// A stream file as it arrives: a big-endian header, then a payload stored as it is ("VortaRaw")
// or compressed with LZMA ("VortaWeb"). A producer feeds the bytes on its thread; a worker thread
// of the stream's own hands them in 128 KB chunks to a file stream, which keeps the data area;
// the main thread advances the levels and the progress once a frame (UpdateWebStreams).
//
// Reference counted: the creator takes the first reference with Retain, and the last Release
// destroys the stream, stopping its worker.
class VortaWebStream : private WebStreamListNode
{
public:
    enum ParseResult
    {
        kHeaderComplete = 0,
        kHeaderNeedsMoreBytes = 1,
        kNotAStream = 2,
    };

    static constexpr uint32_t kChunkSize = 131072;
    // A producer running ahead waits once this many chunks of one stream are queued or in work.
    static constexpr int kMaxChunksInFlight = 9;

    // Parses a header from the bytes [begin, end), which need not hold the whole payload: complete
    // and valid, more bytes needed, or not a stream at all. Every read checks its bound first, and
    // the level table is sized only after the bytes for it are known to be there.
    static ParseResult ParseHeader(WebStreamHeader& header, const uint8_t* begin, const uint8_t* end);

    // Starts the worker and links the stream into the list of web streams. The reference count
    // starts at 0. A cache name (null or empty: none) sends the data area to the download cache.
    VortaWebStream(const char* cacheName, int cacheVersion, uint32_t expectedCRC);
    ~VortaWebStream();
    VortaWebStream(const VortaWebStream&) = delete;
    VortaWebStream& operator=(const VortaWebStream&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* pointer);

    void Retain();
    void Release();

    // Queues bytes for the worker; last is 1 on the call with the final bytes. Waits while 9
    // chunks are in flight; once the stream has failed, bytes beyond those are dropped.
    void FeedDownloadedData(const uint8_t* data, size_t length, int last);

    bool IsDone() const;
    float GetProgressForLevel(int index) const;
    float GetProgress() const;
    // The main thread's step: levels completed so far, the directory of memory kinds.
    void UpdateProgress();
    // Blocks until the worker has ended, then updates once.
    void WaitForDecompression();

    Thread& GetThread() { return m_Thread; }
    bool HasError() const { return m_Error.load(std::memory_order_acquire); }
    std::string GetErrorMessage() const;
    bool IsFinished() const { return m_Finished.load(std::memory_order_acquire); }
    bool IsHeaderConsumed() const { return m_HeaderConsumed.load(std::memory_order_acquire); }
    // The complete file size, known once the header was consumed.
    uint32_t GetCompleteFileSize() const;
    bool HasCacheName() const;
    // Owned by the stream; null until the first chunk was processed. Read the directory only once
    // the stream is done.
    FileStream* GetFileStream() const;
    int GetAssetBundleInstanceID() const { return m_AssetBundleInstanceID; }
    void SetAssetBundleInstanceID(int instanceID) { m_AssetBundleInstanceID = instanceID; }
    int GetLevelsDone() const { return m_LevelsDone; }
    bool AreLevelsReady() const { return m_LevelsReady.load(std::memory_order_acquire); }
    bool IsLinked() const;
    int GetChunksInFlight() const { return m_ChunksInFlight.load(std::memory_order_acquire); }

    // The process-wide mutex of every stream's reference count, the list and the file streams.
    static Mutex& GetWebStreamMutex();
    static int GetLinkedStreamCount();
    // Free chunk buffers kept for reuse (at most 4).
    static int GetPooledChunkCount();

private:
    struct Chunk
    {
        uint32_t fill;
        uint8_t* buffer;
    };

    static uint32_t DecompressionThread(void* userData);
    uint8_t* AcquireChunk();
    void ReleaseChunk(uint8_t* buffer);
    bool ProcessChunk(const uint8_t* buffer, uint32_t length);
    bool ConsumeHeader(const uint8_t*& buffer, uint32_t& length);
    void CreateFileStream();
    bool CheckFileLength();
    void FinishFileStream();
    void Fail(const std::string& message);
    void Link();
    void Unlink();

    std::atomic<int> m_ChunksInFlight{0};
    std::string m_CacheName;
    int m_CacheVersion = 0;
    int m_LevelsDone = 0;
    int m_ReferenceCount = 0;
    std::atomic<uint32_t> m_PayloadProcessed{0};
    int m_AssetBundleInstanceID = 0;
    uint32_t m_ExpectedCRC = 0;
    std::atomic<bool> m_LevelsReady{false};
    std::atomic<bool> m_HeaderConsumed{false};
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_DataComplete{false};
    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_Error{false};
    std::string m_ErrorMessage;
    mutable Mutex m_ErrorMutex;
    WebStreamHeader m_Header;
    Thread m_Thread;
    FileStream* m_FileStream = nullptr;
    std::list<Chunk> m_Queue;
    Mutex m_QueueMutex;

    friend void UpdateWebStreams();
};

// Once a frame on the main thread: every linked stream's UpdateProgress.
void UpdateWebStreams();
