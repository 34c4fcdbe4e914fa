/*
 * Writes the files of a downloaded stream into a temporary cache folder while the bytes arrive,
 * then moves the folder into place as a cache entry. Both stream kinds do this through a
 * DiskCacheWriter: their first piece secures the space and reads the directory, WritePiece spreads
 * each piece over the entries' files, and Commit describes and renames the folder. An error set on
 * the stream keeps Finish from committing, and the writer's destructor deletes a folder that was
 * never moved.
 */
#include "Runtime/Loading/DiskCacheFileStream.h"

#include "Runtime/Core/DeviceServices.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Loading/WebCache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>

namespace
{
const char* const kCantWriteCacheFile = "Couldn't write to cache file!";
const char* const kNotEnoughSpace = "Not enough space in cache to write file.";

// The first piece of a download: the space for the whole data area must be free, after eviction.
bool HasSpaceFor(uint32_t size)
{
    WebCache& cache = GetWebCacheManager().GetActiveCache();
    return cache.GetFreeSpace() >= size || cache.MakeSpace(size);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// DiskCacheWriter

DiskCacheWriter::DiskCacheWriter(const std::string& url, int cacheVersion) : m_URL(url), m_CacheVersion(cacheVersion)
{
    m_TempFolder = CreateCacheTempFolder();
    // Without a folder the lock handle stays -1, so IsReady is false and the stream reports the
    // error on its first piece.
    if (m_TempFolder.empty())
        return;
    const std::string lock = PathToAbsolutePath(JoinPathComponents(m_TempFolder, kCacheLockFileName));
    m_LockHandle = open(lock.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // LOCK_NB makes a lock held elsewhere fail at once instead of blocking; closing the handle
    // then leaves the writer not ready.
    if (m_LockHandle >= 0 && flock(m_LockHandle, LOCK_EX | LOCK_NB) != 0)
        CloseLock();
}

DiskCacheWriter::~DiskCacheWriter()
{
    m_Output.Close();
    CloseLock();
    // After a successful Commit the folder no longer exists under its temporary name, so the
    // finished entry is not touched.
    if (!m_TempFolder.empty() && DirectoryExists(m_TempFolder))
        DeleteFileOrDirectory(m_TempFolder);
}

void DiskCacheWriter::CloseLock()
{
    if (m_LockHandle >= 0)
        close(m_LockHandle);
    // Resetting the handle lets Commit and the destructor both call this without closing a
    // descriptor twice.
    m_LockHandle = -1;
}

std::string DiskCacheWriter::WritePiece(const std::vector<FileStreamEntry>& directory, uint32_t offset,
                                        const uint8_t* bytes, uint32_t length)
{
    std::string error;
    // Added in 64 bits, since an offset near 4 GiB plus the length would wrap in 32.
    const uint64_t pieceEnd = uint64_t{offset} + length;
    std::vector<const FileStreamEntry*> pending;
    for (const FileStreamEntry& entry : directory)
        pending.push_back(&entry);
    // Pass after pass, while an entry had to wait for the open file to be finished.
    while (!pending.empty())
    {
        std::vector<const FileStreamEntry*> deferred;
        for (const FileStreamEntry* entry : pending)
        {
            // An entry that starts exactly at the piece's end is let through, so that an empty one
            // there still gets its file: with the piece [200, 300), an entry [300, 300) is opened,
            // gets no bytes and is closed.
            if (entry->start > pieceEnd || entry->end <= offset)
                continue;
            if (entry->name != m_OpenName)
            {
                if (m_Output.IsOpen())
                {
                    // Only one file is open at a time. If the last piece left "b" open and "a" is
                    // listed first, "a" waits here, "b" is completed and closed later in this
                    // pass, and the next pass opens "a".
                    deferred.push_back(entry);
                    continue;
                }
                if (!m_Output.Open(JoinPathComponents(m_TempFolder, entry->name), kFileWriteMode))
                {
                    error = kCantWriteCacheFile;
                    continue;
                }
                m_OpenName = entry->name;
            }
            // For an entry [100, 300), the piece [50, 150) gives file position 0, piece offset 50
            // and count 50, and the file stays open. The piece [250, 350) gives file position 150,
            // piece offset 0 and count 50, which reaches the size of 200 and closes it.
            const uint32_t filePosition = offset > entry->start ? offset - entry->start : 0;
            const uint32_t pieceOffset = entry->start > offset ? entry->start - offset : 0;
            const uint32_t size = entry->end - entry->start;
            const uint32_t count = std::min(size - std::min(filePosition, size), length - pieceOffset);
            if (count > 0 && !m_Output.WriteAt(filePosition, bytes + pieceOffset, count))
                error = kCantWriteCacheFile;
            m_BytesWritten += count;
            if (filePosition + count >= size)
            {
                m_Output.Close();
                m_OpenName.clear();
            }
        }
        // A pass that could only wait means entries that overlap one another, which no written
        // stream has: a file the next piece continues would keep the others waiting for ever.
        if (deferred.size() == pending.size())
            return kCantWriteCacheFile;
        pending = std::move(deferred);
    }
    return error;
}

std::string DiskCacheWriter::Commit(const std::vector<FileStreamEntry>& directory)
{
    WebCache& cache = GetWebCacheManager().GetActiveCache();
    GetCachedEntryPath(cache, std::string(), true);
    std::vector<std::string> names;
    for (const FileStreamEntry& entry : directory)
        names.push_back(entry.name);
    m_Output.Close();
    m_OpenName.clear();
    // The info is written before the rename, so the entry appears at its final path already
    // described; its size counts towards the entry's bytes.
    const size_t infoSize = WriteCacheEntryInfoNow(m_TempFolder, names);
    if (infoSize == 0)
        return "Couldn't write cache header file.";
    m_BytesWritten += static_cast<uint32_t>(infoSize);
    const std::string final = GetCachedEntryPath(cache, GetCachedEntryFolderName(m_URL, m_CacheVersion), false);
    if (final.empty())
        return "Couldn't move cache data into place.";
    // A POSIX rename does not replace a directory that still has files in it, so an older entry
    // has to go first.
    if (DirectoryExists(final) && !DeleteFileOrDirectory(final))
        return "Couldn't remove existing cached file.";
    // The lock and its file are given up before the move, or the finished entry would carry the
    // mark of a folder in use.
    CloseLock();
    DeleteFileOrDirectory(JoinPathComponents(m_TempFolder, kCacheLockFileName));
    if (!RenamePath(m_TempFolder, final))
        return "Couldn't move cache data into place.";
    for (const std::string& name : names)
        GetPlatformDevice().ExcludeFromBackup(PathToAbsolutePath(JoinPathComponents(final, name)));
    PrintConsole("%s cached to %s\n", m_URL.c_str(), final.c_str());
    cache.AddEntry(final, m_BytesWritten);
    return std::string();
}

// ---------------------------------------------------------------------------------------------
// CompressedFileStreamDiskCache

void CompressedFileStreamDiskCache::AddEntry(const std::string& name, uint32_t start, uint32_t end)
{
    AppendEntry(name, start, end, nullptr);
}

void CompressedFileStreamDiskCache::StoreDecompressed(uint32_t length)
{
    if (!m_DirectoryRead)
    {
        if (!m_Writer.IsReady())
        {
            SetError(kCantWriteCacheFile);
            return;
        }
        if (!HasSpaceFor(GetExpectedSize()))
        {
            SetError(kNotEnoughSpace);
            return;
        }
        // Until the directory has been read m_DirectoryRead stays false, and Finish then commits
        // nothing.
        if (!ParseDirectory(m_Output, length))
            return;
        m_DirectoryRead = true;
    }
    // The decompressed count serves as the piece's offset in the data area, so it must not include
    // this piece yet.
    const std::string error =
        m_Writer.WritePiece(GetDirectory(), m_Decompressed.load(std::memory_order_relaxed), m_Output, length);
    if (!error.empty())
        SetError(error);
}

void CompressedFileStreamDiskCache::Finish()
{
    if (!HasError() && m_DirectoryRead && GetProcessedSize() == GetExpectedSize())
    {
        const std::string error = m_Writer.Commit(GetDirectory());
        if (!error.empty())
            SetError(error);
    }
    // The decoder is freed whether or not the entry was committed.
    FreeDecoder();
}

// ---------------------------------------------------------------------------------------------
// UncompressedFileStreamDiskCache

void UncompressedFileStreamDiskCache::AddEntry(const std::string& name, uint32_t start, uint32_t end)
{
    AppendEntry(name, start, end, nullptr);
}

void UncompressedFileStreamDiskCache::Process(const uint8_t* bytes, uint32_t length)
{
    if (HasError())
        return;
    if (!m_Writer.IsReady())
    {
        SetError(kCantWriteCacheFile);
        return;
    }
    while (length > 0)
    {
        const uint32_t received = m_Received.load(std::memory_order_relaxed);
        if (received > m_ExpectedSize)
            return; // the length check at the end reports it
        const uint32_t part = std::min(length, kFileStreamDecodeStep);
        if (!m_DirectoryRead)
        {
            if (!ParseDirectory(bytes, part))
                return;
            if (!HasSpaceFor(m_ExpectedSize))
            {
                SetError(kNotEnoughSpace);
                return;
            }
            m_DirectoryRead = true;
        }
        const std::string error = m_Writer.WritePiece(GetDirectory(), received, bytes, part);
        // Published only after WritePiece has returned. The sum is formed in 64 bits and capped,
        // so that an overlong download cannot wrap round to a smaller count that might equal the
        // expected size.
        m_Received.store(static_cast<uint32_t>(std::min<uint64_t>(uint64_t{received} + part, UINT32_MAX)),
                         std::memory_order_release);
        if (!error.empty())
        {
            SetError(error);
            return;
        }
        bytes += part;
        length -= part;
    }
}

void UncompressedFileStreamDiskCache::Finish()
{
    // A short download is not an entry: with 900 of 1000 bytes nothing is committed, and the
    // folder goes when the stream is destroyed.
    if (HasError() || !m_DirectoryRead || GetProcessedSize() != GetExpectedSize())
        return;
    const std::string error = m_Writer.Commit(GetDirectory());
    if (!error.empty())
        SetError(error);
}

FileStream* CreateDiskCacheFileStream(bool compressed, const std::string& url, int cacheVersion,
                                      uint32_t expectedSize)
{
    if (compressed)
        return new CompressedFileStreamDiskCache(url, cacheVersion);
    UncompressedFileStreamDiskCache* stream = new UncompressedFileStreamDiskCache(url, cacheVersion);
    stream->SetExpectedSize(expectedSize);
    return stream;
}
