#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// A read-only mapping of the first bytes of a file, for readers that copy pieces of it into
// buffers of their own or read it in place. Neither costs a system call, where a positioned read
// costs one per piece.
//
// A file may shrink while it is mapped. Its pages wholly past the new end then cannot be read:
// touching them raises a bus error, which a guard around every copy turns into a failed copy
// (bus errors anywhere else go on to whatever handled them before the guard). The page holding
// the new end reads as zeros past it, so a copy whose last byte is zero asks the file for its
// size before it counts as done. Either way a file truncated under the reader is a failed read,
// as it is for a positioned read, and never ends the process.
//
// Readers may also read the mapped bytes in place, outside any copy. A bus error there replaces
// the mapping's unreadable pages, and all after them, by zeros and counts the loss: the read goes
// on with zeros, and a reader that finds the loss count changed while it read knows to discard
// what it read. Once bytes are lost, copies out of the mapping fail and nothing reads in place.
class FileMapping
{
public:
    FileMapping() = default;
    ~FileMapping();
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    // Maps the first length bytes of the file at the absolute path. False, with nothing logged
    // and nothing mapped, when the file cannot be opened or mapped or length is 0: the caller
    // then reads the file instead. A mapping held before is released first.
    bool Map(const char* absolutePath, size_t length);
    void Unmap();

    bool IsMapped() const { return m_Data != nullptr; }
    size_t GetLength() const { return m_Length; }

    // True while the bytes may be read in place: mapped, watched for lost pages (a process
    // watches a bounded number of mappings at once) and nothing lost so far.
    bool CanReadInPlace() const
    {
        return m_Watched && m_LossCount.load(std::memory_order_acquire) == 0;
    }
    const uint8_t* GetData() const { return m_Data; }
    // How often pages of the mapping were found lost; it only grows.
    uint32_t GetLossCount() const { return m_LossCount.load(std::memory_order_acquire); }
    // True when the file still holds every byte of the range, so that it may be read in place:
    // its last byte is touched (a lost page there is counted) and, when it reads zero, the file
    // is asked for its size. False too when the range lies outside the mapping.
    bool HoldsRange(size_t offset, size_t size) const;

    // Copies size bytes from offset. False when the range does not lie inside the mapping or
    // the file no longer holds all of it; the destination's bytes are undefined then.
    bool CopyOut(void* destination, size_t offset, size_t size) const;

    // For the bus-error handler: replaces the lost page at address and every later one of the
    // mapping by zeros. False when the address is not in a watched mapping.
    static bool ReplaceLostPages(const void* address);

private:
    // Bytes past the end of a shrunk file read as zeros, so only a range ending in a zero byte
    // can lie past it.
    bool EndIsInFile(uint8_t lastByte, size_t end) const;

    int m_Descriptor = -1;
    bool m_Watched = false;
    std::atomic<uint32_t> m_LossCount{0};
    const uint8_t* m_Data = nullptr;
    size_t m_Length = 0;
};
