/*
 * Opens, reads and writes files through C library streams, in two styles. File keeps a handle open
 * with a cached offset, and its positioned calls pass through SeekTo, which skips the seek when
 * the offset already matches. The free functions at the end open a file, do one transfer or size
 * query, and close it before they return. Both styles open through OpenFileWithMode, which makes
 * the path absolute and turns folders away. A failed transfer in File marks the cached offset as
 * unknown.
 */
#include "Runtime/Core/File.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/PathNameUtility.h"

#include <cerrno>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace
{
void SleepSeconds(double seconds)
{
    // Splits the time into whole seconds and nanoseconds: 0.2 gives 0 seconds and about
    // 200,000,000 nanoseconds.
    timespec request;
    request.tv_sec = static_cast<time_t>(seconds);
    request.tv_nsec = static_cast<long>((seconds - static_cast<double>(request.tv_sec)) * 1e9);
    // nanosleep writes the time still left into its second argument, so an interrupted sleep goes
    // on with the rest instead of starting over.
    while (nanosleep(&request, &request) != 0 && errno == EINTR)
    {
    }
}

// Open calls this without a null check; SetFileRetrySleepFunction keeps that valid by storing
// SleepSeconds in place of null.
FileRetrySleepFunction s_RetrySleep = SleepSeconds;

const char* ModeString(int mode)
{
    switch (mode)
    {
        case kFileReadMode: return "rb";
        case kFileWriteMode: return "wb";
        case kFileReadWriteMode: return "r+b";
        case kFileAppendMode: return "ab";
        default: return nullptr;
    }
}

// The size by seeking to the end; leaves the file positioned at its end. -1 on failure.
int64_t SizeBySeekingToEnd(FILE* file)
{
    if (fseeko(file, 0, SEEK_END) != 0)
        return -1;
    // ftello reports failure as -1 too, so both failures look the same to the caller.
    return static_cast<int64_t>(ftello(file));
}
}

void SetFileRetrySleepFunction(FileRetrySleepFunction function)
{
    s_RetrySleep = function != nullptr ? function : SleepSeconds;
}

FILE* OpenFileWithMode(std::string_view path, int mode)
{
    const char* modeString = ModeString(mode);
    if (modeString == nullptr)
    {
        // A string_view need not end in a NUL, so the message passes its length along with its
        // data.
        VORTA_ERROR("Unknown file open mode %d for %.*s", mode, static_cast<int>(path.size()),
                    path.data());
        return nullptr;
    }
    std::string absolute = PathToAbsolutePath(path);
    FILE* file = fopen(absolute.c_str(), modeString);
    // The C library opens a folder for reading too; its "size" would be meaningless.
    struct stat status;
    if (file != nullptr && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode))
    {
        fclose(file);
        // Set after fclose, which may change errno itself.
        errno = EISDIR;
        return nullptr;
    }
    return file;
}

File::~File()
{
    if (m_Handle != nullptr)
        Close();
}

bool File::Open(std::string_view path, int mode, int options)
{
    if (m_Handle != nullptr)
        Close();
    m_Path.assign(path);
    // Checked ahead of the loop: an unknown mode cannot succeed on a later attempt, and it is
    // logged even with kFileOpenSilent.
    if (ModeString(mode) == nullptr)
    {
        VORTA_ERROR("Unknown file open mode %d for %s", mode, m_Path.c_str());
        return false;
    }

    // With kFileOpenRetry a lasting failure takes five attempts and four pauses of 0.2 seconds, so
    // about 0.8 seconds of sleep.
    for (int attempt = 1; attempt <= kFileOpenAttempts; ++attempt)
    {
        m_Handle = OpenFileWithMode(path, mode);
        if (m_Handle != nullptr)
        {
            // setvbuf has to come before any other operation on the stream, so it precedes the
            // seek below.
            if ((options & kFileOpenUnbuffered) != 0)
                setvbuf(m_Handle, nullptr, _IONBF, 0);
            m_Position = 0;
            // Appended bytes go to the end of the file, so the cached offset starts there: 100 for
            // a file that already holds 100 bytes.
            if (mode == kFileAppendMode)
                m_Position = SizeBySeekingToEnd(m_Handle);
            return true;
        }
        if ((options & kFileOpenRetry) == 0 || attempt == kFileOpenAttempts)
            break;
        s_RetrySleep(kFileOpenRetryDelay);
    }

    if ((options & kFileOpenSilent) == 0)
        VORTA_ERROR_AT_LINE(293, "Failed to open file at path: %s", m_Path.c_str());
    return false;
}

bool File::Close()
{
    if (m_Handle != nullptr)
    {
        if (fclose(m_Handle) != 0)
            VORTA_ERROR_AT_LINE(312, "Closing file %s", m_Path.c_str());
        // The stream may not be used again once fclose was called, even when it failed, so the
        // handle is dropped either way.
        m_Handle = nullptr;
    }
    m_Path.clear();
    return true;
}

// Needs an open handle; ReadAt and WriteAt check for one first.
bool File::SeekTo(int64_t offset)
{
    // After ReadAt(0, buffer, 4096) has filled its buffer, ReadAt(4096, ...) returns here without
    // a seek.
    if (offset == m_Position)
        return true;
    if (offset < 0 || fseeko(m_Handle, static_cast<off_t>(offset), SEEK_SET) != 0)
    {
        m_Position = -1;
        return false;
    }
    m_Position = offset;
    return true;
}

size_t File::Read(void* buffer, size_t length)
{
    if (m_Handle == nullptr)
    {
        VORTA_ERROR_AT_LINE(348, "Reading failed because the file was not opened");
        return 0;
    }
    // With an element size of 1 the result counts bytes, so a short read tells exactly how far the
    // stream moved.
    size_t count = fread(buffer, 1, length, m_Handle);
    if (count == length || !ferror(m_Handle))
    {
        // The end-of-file flag would otherwise stick and hide data appended later.
        if (count < length)
            clearerr(m_Handle);
        m_Position += static_cast<int64_t>(count);
        return count;
    }
    // Part of the bytes may have been consumed: the cached position no longer holds.
    clearerr(m_Handle);
    m_Position = -1;
    return 0;
}

size_t File::ReadAt(int64_t offset, void* buffer, size_t length)
{
    if (m_Handle == nullptr)
    {
        VORTA_ERROR_AT_LINE(390, "Reading failed because the file was not opened");
        return 0;
    }
    if (!SeekTo(offset))
        return 0;
    return Read(buffer, length);
}

bool File::Write(const void* data, size_t length)
{
    if (m_Handle == nullptr)
    {
        VORTA_ERROR_AT_LINE(422, "Writing failed because the file was not opened");
        return false;
    }
    // The zero test comes first, so data is not looked at for an empty write.
    if (length == 0 || fwrite(data, 1, length, m_Handle) == length)
    {
        m_Position += static_cast<int64_t>(length);
        return true;
    }
    clearerr(m_Handle);
    m_Position = -1;
    return false;
}

bool File::WriteAt(int64_t offset, const void* data, size_t length)
{
    if (m_Handle == nullptr)
    {
        VORTA_ERROR_AT_LINE(464, "Writing failed because the file was not opened");
        return false;
    }
    if (!SeekTo(offset))
        return false;
    return Write(data, length);
}

namespace
{
// Opens as File::Open does without options: a failure is logged.
FILE* OpenWholeFile(std::string_view path, int mode)
{
    FILE* handle = OpenFileWithMode(path, mode);
    if (handle == nullptr)
        VORTA_ERROR_AT_LINE(293, "Failed to open file at path: %.*s", static_cast<int>(path.size()),
                            path.data());
    return handle;
}
}

int64_t FileSizeAtPath(std::string_view path)
{
    FILE* handle = OpenWholeFile(path, kFileReadMode);
    if (handle == nullptr)
        return 0;
    int64_t size = SizeBySeekingToEnd(handle);
    fclose(handle);
    // A failed size query gives 0, the same as an empty file.
    return size < 0 ? 0 : size;
}

bool ReadWholeFile(TempString& contents, std::string_view path)
{
    contents.clear();
    FILE* handle = OpenWholeFile(path, kFileReadMode);
    if (handle == nullptr)
        return false;
    int64_t size = SizeBySeekingToEnd(handle);
    bool success = false;
    if (size > static_cast<int64_t>(kLabeledStringMaxLength))
        VORTA_ERROR("File %.*s is too large to read at once (%lld bytes)",
                    static_cast<int>(path.size()), path.data(), static_cast<long long>(size));
    else if (size >= 0 && fseeko(handle, 0, SEEK_SET) == 0)
    {
        contents.resize(static_cast<size_t>(size));
        // An empty file succeeds, as 0 bytes read equals a size of 0. A file that shrank since its
        // size was taken fails.
        success = fread(contents.data(), 1, contents.size(), handle) == contents.size();
    }
    fclose(handle);
    if (!success)
        contents.clear();
    return success;
}

bool ReadFileBytes(std::string_view path, void* buffer, size_t length)
{
    FILE* handle = OpenWholeFile(path, kFileReadMode);
    if (handle == nullptr)
        return false;
    int64_t size = SizeBySeekingToEnd(handle);
    // The order matters: a size of -1 must be ruled out before the unsigned cast would make it
    // huge, and a file that is too short fails before the buffer is touched.
    bool success = size >= 0 && static_cast<uint64_t>(size) >= length &&
                   fseeko(handle, 0, SEEK_SET) == 0 &&
                   fread(buffer, 1, length, handle) == length;
    fclose(handle);
    return success;
}

bool WriteWholeFile(const void* data, size_t length, std::string_view path)
{
    FILE* handle = OpenWholeFile(path, kFileWriteMode);
    if (handle == nullptr)
        return false;
    // With length 0 the open alone has done the work, leaving an empty file.
    bool written = length == 0 || fwrite(data, 1, length, handle) == length;
    // The buffered tail reaches the disk only at the close, so its failure is a failed write.
    if (fclose(handle) != 0)
    {
        VORTA_ERROR_AT_LINE(312, "Closing file %.*s", static_cast<int>(path.size()), path.data());
        written = false;
    }
    return written;
}
