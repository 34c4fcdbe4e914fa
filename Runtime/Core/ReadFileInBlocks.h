#pragma once

// A whole file read in blocks through the stream's read, which marks a failed read as a bad
// stream: a folder opens like a file and fails only when read, where inserting the whole buffer
// would only leave the target stream failed (the same as for an empty file) and a stream buffer
// iterator would let the failure escape as an exception.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

enum class FileReadResult
{
    kRead,
    // The file does not open; errno says why.
    kCannotOpen,
    kCannotRead
};

// Replaces `bytes` (a std::string or a std::vector of bytes) with the file's bytes; on failure it
// is left as it was.
template <class Bytes>
FileReadResult ReadFileInBlocks(const std::string& path, Bytes& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return FileReadResult::kCannotOpen;
    Bytes read;
    char block[16384];
    while (file.read(block, sizeof block) || file.gcount() > 0)
        read.insert(read.end(), block, block + file.gcount());
    if (file.bad())
        return FileReadResult::kCannotRead;
    bytes = std::move(read);
    return FileReadResult::kRead;
}

// The same with the reason in `error` on failure: "<path>: cannot be read (<the system's
// reason>)" when the file does not open, "<path>: cannot be read" when reading it fails.
template <class Bytes>
bool ReadFileInBlocks(const std::string& path, Bytes& bytes, std::string& error)
{
    switch (ReadFileInBlocks(path, bytes))
    {
        case FileReadResult::kRead:
            return true;
        case FileReadResult::kCannotOpen:
            error = path + ": cannot be read (" + std::strerror(errno) + ")";
            return false;
        case FileReadResult::kCannotRead:
            break;
    }
    error = path + ": cannot be read";
    return false;
}
