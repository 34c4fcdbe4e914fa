#pragma once

#include "Runtime/Core/LabeledString.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

enum FileOpenMode
{
    kFileReadMode = 0,      // "rb"
    kFileWriteMode = 1,     // "wb": create or truncate
    kFileReadWriteMode = 2, // "r+b": the file must exist
    kFileAppendMode = 3,    // "ab"
};

enum FileOpenOptions
{
    kFileOpenNoOptions = 0,
    kFileOpenSilent = 1 << 0, // no message when the open finally fails
    kFileOpenRetry = 1 << 1,  // up to kFileOpenAttempts attempts, kFileOpenRetryDelay apart
    // No C library buffer: for callers that move whole blocks, which then take one system call
    // each and are not copied through the buffer.
    kFileOpenUnbuffered = 1 << 2,
};

constexpr int kFileOpenAttempts = 5;
constexpr double kFileOpenRetryDelay = 0.2; // seconds

// The pause between retried opens. Null restores the real sleep; tests install one that records.
using FileRetrySleepFunction = void (*)(double seconds);
void SetFileRetrySleepFunction(FileRetrySleepFunction function);

// The C library file for the absolute form of the path, or null (also for an unknown mode).
// The caller owns the file and closes it with fclose.
FILE* OpenFileWithMode(std::string_view path, int mode);

// A C library file with a cached position, so that positioned reads and writes at the current
// position need no seek. Used by one thread at a time.
class File
{
public:
    File() = default;
    // Closes a handle that is still open, so that buffered writes are not lost.
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(std::string_view path, int mode, int options = kFileOpenNoOptions);
    bool Close();

    // Return the number of bytes read; 0 on failure (and at the end of the file).
    size_t Read(void* buffer, size_t length);
    size_t ReadAt(int64_t offset, void* buffer, size_t length);
    // Return true when every byte was written.
    bool Write(const void* data, size_t length);
    bool WriteAt(int64_t offset, const void* data, size_t length);

    bool IsOpen() const { return m_Handle != nullptr; }
    // The offset the next plain read or write uses; -1 when unknown after a failure.
    int64_t GetPosition() const { return m_Position; }
    // The path as given to Open, not made absolute.
    const BasicLabeledString<kMemFile>& GetPath() const { return m_Path; }

private:
    bool SeekTo(int64_t offset);

    int64_t m_Position = 0;
    BasicLabeledString<kMemFile> m_Path;
    FILE* m_Handle = nullptr;
};

// The file's size in bytes, 0 when it cannot be opened.
int64_t FileSizeAtPath(std::string_view path);

// Replaces the string with the file's bytes; on failure the string is left empty.
bool ReadWholeFile(TempString& contents, std::string_view path);

// True when the file holds at least length bytes and its first length bytes were read.
bool ReadFileBytes(std::string_view path, void* buffer, size_t length);

// Creates or truncates the file and writes the data.
bool WriteWholeFile(const void* data, size_t length, std::string_view path);
