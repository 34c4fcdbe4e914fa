#pragma once

#include "Runtime/Core/Mutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A file stream turns the payload of a web stream (the bytes after its header) into the stream's
// data area: a directory of named files followed by their bytes. The decompression worker of the
// web stream is the only caller of Process and Finish; the main thread re-reads the directory
// while data arrives, under the stream's mutex.

enum FileStreamKind
{
    kCompressedFileStreamMemory = 0,
    kCompressedFileStreamDiskCache = 1,
    kUncompressedFileStream = 2,
    kUncompressedFileStreamDiskCache = 3,
};

// Memory kinds keep the data area in fixed blocks, allocated once at the first bytes, so that
// pointers into them stay valid while more data arrives.
constexpr uint32_t kFileStreamBlockSize = 102400;
// The LZMA decoder's output step and its reused output buffer.
constexpr uint32_t kFileStreamDecodeStep = 262144;
// The SDK's .lzma header: the property byte, the dictionary size and the uncompressed size.
constexpr uint32_t kLzmaHeaderSize = 13;

struct FileStreamEntry
{
    std::string name;
    uint32_t end = 0;
    // The stream's table of memory blocks; null for disk-cached kinds. Owned by the stream, valid
    // while the stream lives.
    uint8_t* const* blocks = nullptr;
    uint32_t start = 0;

    uint32_t GetSize() const { return end - start; }
    // Copies size bytes from the file's offset into out; false (nothing copied) when the entry
    // has no blocks or the range leaves the file.
    bool Read(uint32_t offset, uint32_t size, uint8_t* out) const;
};

// A directory name becomes a file name in the download cache: refused when empty or when it could
// leave the entry's folder ("/", "\\", "..", NUL).
bool IsSafeFileStreamEntryName(const std::string& name);

// The largest data area a stream may announce: an LZMA uncompressed size, or a stored stream's
// complete size less its header, above it fails before anything is allocated for it. Downloads
// also cap what they reserve ahead from a Content-Length at it.
uint32_t GetWebStreamMaxDataSize();
void SetWebStreamMaxDataSize(uint32_t bytes);
constexpr uint32_t kDefaultWebStreamMaxDataSize = 512u * 1024u * 1024u;

class FileStream
{
public:
    FileStream() = default;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    virtual void AddEntry(const std::string& name, uint32_t start, uint32_t end) = 0;
    virtual ~FileStream() = default;
    virtual void Finish() = 0;
    virtual void Process(const uint8_t* bytes, uint32_t length) = 0;
    virtual FileStreamKind GetKind() const = 0;
    virtual uint32_t GetExpectedSize() const = 0;
    virtual uint32_t GetProcessedSize() const = 0;

    // Reads the directory from the given bytes, replacing the entries. Entries added before a
    // failure stay. A failure is recorded as the stream's error only when recordError is set.
    bool ParseDirectory(const uint8_t* bytes, size_t length, bool recordError = true);
    // Compares the CRC-32 of the entries' bytes with the expected CRC (0: no check).
    void CheckCRC();

    // The entries as they are now (a copy: the worker may replace them meanwhile).
    std::vector<FileStreamEntry> GetDirectory() const;
    std::string GetError() const;
    bool HasError() const { return m_HasError.load(std::memory_order_acquire); }
    void SetExpectedCRC(uint32_t crc) { m_ExpectedCRC = crc; }
    uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }

protected:
    void SetError(const std::string& message);
    void ClearEntries();
    void AppendEntry(const std::string& name, uint32_t start, uint32_t end, uint8_t* const* blocks);
    // ParseDirectory's reader over the first block of a memory kind.
    bool ReadDirectoryFromBlocks(uint8_t* const* blocks, uint32_t processed, bool discardErrors);

    std::vector<FileStreamEntry> m_Directory;
    mutable Mutex m_Mutex;

private:
    std::string m_Error;
    std::atomic<bool> m_HasError{false};
    uint32_t m_ExpectedCRC = 0;
};

// LZMA-compressed payloads, decoded in steps of at most 262144 bytes into one reused buffer.
class CompressedFileStream : public FileStream
{
public:
    CompressedFileStream();
    ~CompressedFileStream() override;

    void Process(const uint8_t* bytes, uint32_t length) override;
    void Finish() override;
    uint32_t GetExpectedSize() const override { return m_UncompressedSize.load(std::memory_order_acquire); }
    uint32_t GetProcessedSize() const override { return m_Decompressed.load(std::memory_order_acquire); }

    // Keeps the next decoded bytes (the output buffer's first length bytes), to be placed at the
    // data-area offset of the decompressed count.
    virtual void StoreDecompressed(uint32_t length) = 0;

protected:
    void FreeDecoder();

    bool m_DecoderInitialized = false;
    void* m_Decoder = nullptr; // the LZMA SDK's decoder state
    std::atomic<uint32_t> m_UncompressedSize{0};
    std::atomic<uint32_t> m_Decompressed{0};
    uint8_t* m_Output = nullptr;
};

class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    CompressedFileStreamMemory() = default;
    ~CompressedFileStreamMemory() override;

    void AddEntry(const std::string& name, uint32_t start, uint32_t end) override;
    void Finish() override;
    FileStreamKind GetKind() const override { return kCompressedFileStreamMemory; }
    void StoreDecompressed(uint32_t length) override;

    // The directory over the first block, at most min(processed bytes, 102400) of it; true at once
    // before any block exists. With discardErrors, a failure on partial data records nothing.
    bool ReadDirectory(bool discardErrors);

private:
    uint8_t** m_Blocks = nullptr;
    uint32_t m_BlockCount = 0;
};

// Stored payloads, copied into blocks as they arrive.
class UncompressedFileStream : public FileStream
{
public:
    UncompressedFileStream() = default;
    ~UncompressedFileStream() override;

    void AddEntry(const std::string& name, uint32_t start, uint32_t end) override;
    void Finish() override;
    void Process(const uint8_t* bytes, uint32_t length) override;
    FileStreamKind GetKind() const override { return kUncompressedFileStream; }
    uint32_t GetExpectedSize() const override { return m_ExpectedSize; }
    uint32_t GetProcessedSize() const override { return m_Received.load(std::memory_order_acquire); }

    void SetExpectedSize(uint32_t size) { m_ExpectedSize = size; }
    bool ReadDirectory(bool discardErrors);

protected:
    uint32_t m_ExpectedSize = 0;
    std::atomic<uint32_t> m_Received{0};

private:
    uint32_t m_BlockCount = 0;
    uint8_t** m_Blocks = nullptr;
};

// The decoder's allocations: an 8 MB dictionary takes one process-wide buffer while it is free,
// every other size (and a second 8 MB dictionary meanwhile) an ordinary allocation. The shared
// buffer is freed at shut-down.
constexpr size_t kSharedLzmaDictionarySize = 8388608;
void* AllocateLzmaBuffer(size_t size);
void FreeLzmaBuffer(void* pointer);
bool IsSharedLzmaDictionary(const void* pointer);
