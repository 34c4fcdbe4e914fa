#pragma once

#include "Runtime/Core/File.h"
#include "Runtime/Core/FileStream.h"

#include <string>
#include <vector>

// The file streams that write a stream's files into the download cache while they arrive. Each
// writes into a fresh temporary folder holding a "__lock" file it keeps an exclusive lock on (so
// that the folder counts as in use); Finish commits the folder as the entry of the URL and
// version, replacing an older one, when every byte arrived without an error.

// The writing shared by both kinds: the pieces of the data area go into the entries' files.
class DiskCacheWriter
{
public:
    DiskCacheWriter(const std::string& url, int cacheVersion);
    ~DiskCacheWriter();
    DiskCacheWriter(const DiskCacheWriter&) = delete;
    DiskCacheWriter& operator=(const DiskCacheWriter&) = delete;

    // The temporary folder was made and its lock taken.
    bool IsReady() const { return m_LockHandle >= 0; }
    const std::string& GetTempFolder() const { return m_TempFolder; }

    // Writes the data-area bytes [offset, offset + length) into the files of the entries they
    // overlap; the error message, empty when none.
    std::string WritePiece(const std::vector<FileStreamEntry>& directory, uint32_t offset, const uint8_t* bytes,
                           uint32_t length);
    // Moves the folder into place as the cache entry; the error message, empty when none.
    std::string Commit(const std::vector<FileStreamEntry>& directory);

private:
    void CloseLock();

    File m_Output;
    int m_LockHandle = -1;
    std::string m_OpenName;
    std::string m_TempFolder;
    std::string m_URL;
    int m_CacheVersion = 0;
    uint32_t m_BytesWritten = 0;
};

class CompressedFileStreamDiskCache : public CompressedFileStream
{
public:
    CompressedFileStreamDiskCache(const std::string& url, int cacheVersion) : m_Writer(url, cacheVersion) {}

    void AddEntry(const std::string& name, uint32_t start, uint32_t end) override;
    void Finish() override;
    FileStreamKind GetKind() const override { return kCompressedFileStreamDiskCache; }
    void StoreDecompressed(uint32_t length) override;

    const std::string& GetTempFolder() const { return m_Writer.GetTempFolder(); }

private:
    DiskCacheWriter m_Writer;
    bool m_DirectoryRead = false;
};

class UncompressedFileStreamDiskCache : public UncompressedFileStream
{
public:
    UncompressedFileStreamDiskCache(const std::string& url, int cacheVersion) : m_Writer(url, cacheVersion) {}

    void AddEntry(const std::string& name, uint32_t start, uint32_t end) override;
    void Finish() override;
    void Process(const uint8_t* bytes, uint32_t length) override;
    FileStreamKind GetKind() const override { return kUncompressedFileStreamDiskCache; }

    const std::string& GetTempFolder() const { return m_Writer.GetTempFolder(); }

private:
    DiskCacheWriter m_Writer;
    bool m_DirectoryRead = false;
};

// The web streams' maker of disk-cached file streams (installed by the download module); the
// caller owns the new stream and deletes it.
FileStream* CreateDiskCacheFileStream(bool compressed, const std::string& url, int cacheVersion,
                                      uint32_t expectedSize);
