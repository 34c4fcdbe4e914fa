/*
 * Turns a web file that arrives in pieces into a data area held in fixed-size blocks, with a
 * directory of named ranges at its front. The compressed stream decodes each piece with LZMA and
 * the uncompressed one copies it as it is; both raise an atomic byte count after the copy.
 * ReadDirectory takes that count first and parses the start of the area up to it, listing the
 * entries whose bytes have arrived. In the streams that hold blocks, Finish reads the directory a
 * last time and then checks the CRC over the listed entries. Failures are kept as a message beside
 * an atomic flag.
 */
#include "Runtime/Core/FileStream.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Core/StreamHashes.h"

#include <lzma/LzmaDec.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Relaxed access is enough, as the limit stands alone and publishes no other data.
std::atomic<uint32_t> s_MaxDataSize{kDefaultWebStreamMaxDataSize};

const char* const kCantReadDirectory = "Invalid Vorta Web File (Can't read Directory).";

// Asks for null rather than a fatal stop when memory runs out, so callers have to test the result.
void* AllocateFileMemory(size_t size)
{
    return MallocWithLabelAndOptions(size, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                     __LINE__);
}

// One more than the number of full blocks, so even a size of 0 has a block 0 for the directory
// parser. A size of exactly two blocks gets three.
uint32_t BlockCountFor(uint32_t dataSize) { return dataSize / kFileStreamBlockSize + 1; }

// The block table and every block, or null (with the console message) when one cannot be had.
uint8_t** AllocateBlocks(uint32_t dataSize, uint32_t& count)
{
    count = BlockCountFor(dataSize);
    uint8_t** blocks = static_cast<uint8_t**>(AllocateFileMemory(sizeof(uint8_t*) * count));
    if (blocks == nullptr)
    {
        PrintConsole("Could not allocate decompress buffer blocks array (size %d)\n", static_cast<int>(dataSize));
        count = 0;
        return nullptr;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        blocks[i] = static_cast<uint8_t*>(AllocateFileMemory(kFileStreamBlockSize));
        if (blocks[i] == nullptr)
        {
            PrintConsole("Could not allocate small decompress buffer block (size %d)\n",
                         static_cast<int>(kFileStreamBlockSize));
            // Gives back blocks 0 to i - 1, the ones obtained before the failure, so the caller
            // has nothing to release.
            for (uint32_t j = 0; j < i; ++j)
                VORTA_FREE(kMemFile, blocks[j]);
            VORTA_FREE(kMemFile, blocks);
            count = 0;
            return nullptr;
        }
    }
    return blocks;
}

// Takes both by reference and resets them, which makes a second call do nothing.
void FreeBlocks(uint8_t**& blocks, uint32_t& count)
{
    if (blocks == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
        VORTA_FREE(kMemFile, blocks[i]);
    VORTA_FREE(kMemFile, blocks);
    blocks = nullptr;
    count = 0;
}

// Copies bytes to a data-area offset across block boundaries.
void CopyIntoBlocks(uint8_t* const* blocks, uint32_t offset, const uint8_t* bytes, uint32_t length)
{
    while (length > 0)
    {
        // Were a block 100 bytes, 30 bytes for offset 90 would go as 10 into block 0 and 20 into
        // block 1. The range is not checked here: callers must keep it inside the allocated area.
        const uint32_t inBlock = offset % kFileStreamBlockSize;
        const uint32_t step = std::min(length, kFileStreamBlockSize - inBlock);
        memcpy(blocks[offset / kFileStreamBlockSize] + inBlock, bytes, step);
        offset += step;
        bytes += step;
        length -= step;
    }
}

uint32_t ReadBigEndian(const uint8_t* at)
{
    // Widened before the shift, since a first byte of 0x80 or more would not fit a signed int. The
    // bytes 00 00 01 02 give 258.
    return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | uint32_t{at[3]};
}

// The shared 8 MB dictionary: taken and given back under its own mutex.
Mutex s_DictionaryMutex;
// Allocated at the first request for its size and then kept for later decoders, so they need not
// allocate it again.
void* s_SharedDictionary = nullptr;
// Marks the dictionary as lent out. It serves one decoder at a time; another that asks meanwhile
// gets memory of its own.
bool s_SharedDictionaryInUse = false;

void FreeSharedDictionary()
{
    Mutex::AutoLock lock(s_DictionaryMutex);
    // A dictionary still in use is left alone, because a decoder may be writing to it.
    if (s_SharedDictionary != nullptr && !s_SharedDictionaryInUse)
    {
        VORTA_FREE(kMemFile, s_SharedDictionary);
        s_SharedDictionary = nullptr;
    }
}

// The first callback is null because nothing has to be prepared: the dictionary is allocated on
// first use.
StartupShutdownRegistration s_DictionaryRegistration(nullptr, FreeSharedDictionary, 0);

void* LzmaAlloc(void*, size_t size) { return AllocateLzmaBuffer(size); }
void LzmaFree(void*, void* address) { FreeLzmaBuffer(address); }
// LzmaDec_Allocate and LzmaDec_Free must both be given this table, so that a borrowed shared
// dictionary is handed back rather than freed.
ISzAlloc s_LzmaAllocator = {LzmaAlloc, LzmaFree};

CLzmaDec* Decoder(void* state) { return static_cast<CLzmaDec*>(state); }
} // namespace

bool IsSafeFileStreamEntryName(const std::string& name)
{
    // Refuses path separators, two dots in a row and embedded NULs, so a name cannot lead out of
    // its folder. The test is broad: "a.b" passes but "a..b" does not.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

uint32_t GetWebStreamMaxDataSize() { return s_MaxDataSize.load(std::memory_order_relaxed); }
void SetWebStreamMaxDataSize(uint32_t bytes) { s_MaxDataSize.store(bytes, std::memory_order_relaxed); }

void* AllocateLzmaBuffer(size_t size)
{
    // An exact match is required, so a smaller buffer does not occupy the shared one.
    if (size == kSharedLzmaDictionarySize)
    {
        Mutex::AutoLock lock(s_DictionaryMutex);
        if (!s_SharedDictionaryInUse)
        {
            if (s_SharedDictionary == nullptr)
                s_SharedDictionary = AllocateFileMemory(kSharedLzmaDictionarySize);
            if (s_SharedDictionary != nullptr)
            {
                s_SharedDictionaryInUse = true;
                return s_SharedDictionary;
            }
        }
    }
    // Reached for other sizes, while the shared dictionary is lent out, and when it could not be
    // allocated.
    return AllocateFileMemory(size);
}

void FreeLzmaBuffer(void* pointer)
{
    if (pointer == nullptr)
        return;
    {
        Mutex::AutoLock lock(s_DictionaryMutex);
        if (pointer == s_SharedDictionary)
        {
            // The memory stays allocated for the next decoder; clearing the flag is the whole
            // release.
            s_SharedDictionaryInUse = false;
            return;
        }
    }
    // Outside the scope above, so the mutex is not held while ordinary memory is freed.
    VORTA_FREE(kMemFile, pointer);
}

bool IsSharedLzmaDictionary(const void* pointer)
{
    Mutex::AutoLock lock(s_DictionaryMutex);
    // Before the first allocation the shared pointer is null, and without the first test a null
    // argument would match it.
    return pointer != nullptr && pointer == s_SharedDictionary;
}

bool FileStreamEntry::Read(uint32_t offset, uint32_t size, uint8_t* out) const
{
    // Compares by subtraction because offset + size could wrap: 10 + 0xFFFFFFFF is 9 in 32 bits.
    // The offset test comes first so that the subtraction cannot wrap either.
    if (blocks == nullptr || offset > GetSize() || size > GetSize() - offset)
        return false;
    // Offsets of the caller count from the entry's start, the blocks from the start of the data
    // area.
    uint32_t at = start + offset;
    while (size > 0)
    {
        const uint32_t inBlock = at % kFileStreamBlockSize;
        const uint32_t step = std::min(size, kFileStreamBlockSize - inBlock);
        memcpy(out, blocks[at / kFileStreamBlockSize] + inBlock, step);
        at += step;
        out += step;
        size -= step;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// FileStream

bool FileStream::ParseDirectory(const uint8_t* bytes, size_t length, bool recordError)
{
    // Held for the whole parse, so GetDirectory cannot copy a half-built list. SetError locks the
    // same mutex from inside, which relies on Mutex letting one thread lock it twice.
    Mutex::AutoLock lock(m_Mutex);
    // Each parse builds the list anew, so entries whose data arrived since the last one appear
    // without duplicates.
    ClearEntries();
    const uint8_t* at = bytes;
    const uint8_t* end = bytes + length;
    auto fail = [&]() {
        if (recordError)
            SetError(kCantReadDirectory);
        return false;
    };
    if (bytes == nullptr || length < 4)
        return fail();
    const uint32_t count = ReadBigEndian(at);
    at += 4;
    // Each file needs at least its NUL and two words: a count the bytes cannot hold fails before
    // anything is reserved for it.
    if (static_cast<uint64_t>(count) * 9 > static_cast<uint64_t>(end - at))
        return fail();
    // The full size of the data area, not the bytes received so far: an entry may lie in data
    // still to come.
    const uint64_t dataSize = GetExpectedSize();
    for (uint32_t i = 0; i < count; ++i)
    {
        // The search is bounded by the remaining bytes, so a name cut off by partial data fails
        // instead of running past the end.
        const void* nul = memchr(at, 0, static_cast<size_t>(end - at));
        if (nul == nullptr)
            return fail();
        std::string name(reinterpret_cast<const char*>(at), static_cast<const uint8_t*>(nul) - at);
        at = static_cast<const uint8_t*>(nul) + 1;
        if (end - at < 8)
            return fail();
        const uint32_t offset = ReadBigEndian(at);
        const uint32_t size = ReadBigEndian(at + 4);
        at += 8;
        // Names become cache file names, and offsets index the blocks: both are outside input.
        if (!IsSafeFileStreamEntryName(name) || uint64_t{offset} + size > dataSize)
            return fail();
        // The stored form is start and end, where the file holds offset and size. AddEntry may
        // leave the entry out when its data is not complete yet.
        AddEntry(name, offset, offset + size);
    }
    return true;
}

void FileStream::CheckCRC()
{
    // Zero stands for no expected checksum, so nothing is computed or compared.
    if (m_ExpectedCRC == 0)
        return;
    uint32_t crc = CRC32Begin();
    {
        Mutex::AutoLock lock(m_Mutex);
        for (const FileStreamEntry& entry : m_Directory)
        {
            // The sum covers the entries' bytes in directory order, leaving out the directory
            // itself and gaps between entries. It therefore depends on the directory having been
            // read with the data complete.
            if (entry.blocks == nullptr || entry.start >= entry.end)
                continue;
            for (uint32_t at = entry.start; at < entry.end;)
            {
                // Steps end at block boundaries. Were a block 100 bytes, an entry from 50 to 230
                // would be summed as 50-100, 100-200 and 200-230.
                const uint32_t blockEnd = (at / kFileStreamBlockSize + 1) * kFileStreamBlockSize;
                const uint32_t stepEnd = std::min(entry.end, blockEnd);
                crc = CRC32Update(crc, entry.blocks[at / kFileStreamBlockSize] + at % kFileStreamBlockSize,
                                  stepEnd - at);
                at = stepEnd;
            }
        }
    }
    crc = CRC32End(crc);
    if (crc != m_ExpectedCRC)
    {
        char message[128];
        snprintf(message, sizeof message, "CRC Mismatch. Expected %lx, got %lx. Will not load AssetBundle",
                 static_cast<unsigned long>(m_ExpectedCRC), static_cast<unsigned long>(crc));
        SetError(message);
    }
}

std::vector<FileStreamEntry> FileStream::GetDirectory() const
{
    Mutex::AutoLock lock(m_Mutex);
    // A copy, so the caller can walk it while a later parse rebuilds the list. Its block pointers
    // still refer to the stream's table and are valid only as long as that is.
    return m_Directory;
}

std::string FileStream::GetError() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Error;
}

void FileStream::SetError(const std::string& message)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Error = message;
    // Set after the text with release order. An empty message clears the error.
    m_HasError.store(!message.empty(), std::memory_order_release);
}

// Takes no lock itself; ParseDirectory calls it with m_Mutex held.
void FileStream::ClearEntries() { m_Directory.clear(); }

void FileStream::AppendEntry(const std::string& name, uint32_t start, uint32_t end, uint8_t* const* blocks)
{
    FileStreamEntry entry;
    entry.name = name;
    entry.start = start;
    entry.end = end;
    // Borrowed: the entry points to the stream's block table and does not free it.
    entry.blocks = blocks;
    m_Directory.push_back(std::move(entry));
}

bool FileStream::ReadDirectoryFromBlocks(uint8_t* const* blocks, uint32_t processed, bool discardErrors)
{
    // No data yet is not an error, so the caller can simply try again later.
    if (blocks == nullptr)
        return true;
    // A directory read from partial data is tried again on the next update; it records an error
    // only when asked to keep it, or when one was there before.
    const bool record = !discardErrors || HasError();
    // Parses block 0 alone, as the blocks are not contiguous in memory. The directory has to end
    // within that block.
    return ParseDirectory(blocks[0], std::min(processed, kFileStreamBlockSize), record);
}

// ---------------------------------------------------------------------------------------------
// CompressedFileStream

CompressedFileStream::CompressedFileStream() = default;

CompressedFileStream::~CompressedFileStream() { FreeDecoder(); }

void CompressedFileStream::FreeDecoder()
{
    if (m_Output != nullptr)
    {
        VORTA_FREE(kMemFile, m_Output);
        m_Output = nullptr;
    }
    if (m_Decoder != nullptr)
    {
        // The decoder's inner buffers exist only once LzmaDec_Allocate has succeeded, which this
        // flag records. Freeing them also returns a borrowed shared dictionary.
        if (m_DecoderInitialized)
            LzmaDec_Free(Decoder(m_Decoder), &s_LzmaAllocator);
        VORTA_FREE(kMemFile, m_Decoder);
        m_Decoder = nullptr;
    }
    // With the pointers null and the flag down, a further call, such as the destructor's after
    // Finish, does nothing.
    m_DecoderInitialized = false;
}

void CompressedFileStream::Process(const uint8_t* bytes, uint32_t length)
{
    if (HasError())
        return;
    if (!m_DecoderInitialized)
    {
        char message[160];
        // The header is not collected over several calls, so the first piece must contain all of
        // it.
        if (length < kLzmaHeaderSize)
        {
            snprintf(message, sizeof message, "Invalid Vorta Web File (LZMA header to short, got %d, needed %d).",
                     static_cast<int>(length), static_cast<int>(kLzmaHeaderSize));
            SetError(message);
            return;
        }
        // LZMA headers store numbers low byte first, unlike the directory: the bytes 00 10 00 00
        // give 4096.
        auto littleEndian = [bytes](int at) {
            return bytes[at] | (uint32_t{bytes[at + 1]} << 8) | (uint32_t{bytes[at + 2]} << 16) |
                   (uint32_t{bytes[at + 3]} << 24);
        };
        const uint32_t size = littleEndian(5);
        // 0xFFFFFFFF (size unknown) and every other size above the setting end here, before the
        // blocks for it are asked for; a dictionary above it would be allocated whole.
        if (size > GetWebStreamMaxDataSize())
        {
            snprintf(message, sizeof message,
                     "Invalid Vorta Web File (uncompressed size %u is above the limit of %u bytes).", size,
                     GetWebStreamMaxDataSize());
            SetError(message);
            return;
        }
        // Bytes 1 to 4 hold the dictionary size. One above the limit takes the same error path as
        // a header the decoder refuses.
        SRes result = littleEndian(1) > GetWebStreamMaxDataSize() ? SZ_ERROR_UNSUPPORTED : SZ_OK;
        if (result == SZ_OK && m_Decoder == nullptr)
            m_Decoder = AllocateFileMemory(sizeof(CLzmaDec));
        if (result == SZ_OK && m_Decoder == nullptr)
            result = SZ_ERROR_MEM;
        if (result == SZ_OK)
        {
            // The memory is raw. Construct nulls the decoder's pointers, which LzmaDec_Allocate
            // would otherwise take for buffers to free.
            LzmaDec_Construct(Decoder(m_Decoder));
            result = LzmaDec_Allocate(Decoder(m_Decoder), bytes, LZMA_PROPS_SIZE, &s_LzmaAllocator);
        }
        if (result != SZ_OK)
        {
            snprintf(message, sizeof message,
                     "Invalid Vorta Web File (Couldn't Decode LZMA Header, Error %d, props: %02x%02x%02x%02x%02x)",
                     static_cast<int>(result), bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]);
            SetError(message);
            return;
        }
        LzmaDec_Init(Decoder(m_Decoder));
        // Set before the output buffer is requested, so that if this fails FreeDecoder still
        // releases the decoder's inner buffers.
        m_DecoderInitialized = true;
        m_Output = static_cast<uint8_t*>(AllocateFileMemory(kFileStreamDecodeStep));
        if (m_Output == nullptr)
        {
            SetError("Invalid Vorta Web File (out of memory for the LZMA output buffer).");
            return;
        }
        m_UncompressedSize.store(size, std::memory_order_release);
        // The rest of the first piece is already compressed data and goes straight into the loop
        // below.
        bytes += kLzmaHeaderSize;
        length -= kLzmaHeaderSize;
    }
    const uint32_t total = m_UncompressedSize.load(std::memory_order_relaxed);
    // One piece can expand to many decode steps, so the loop runs until its input is used up, the
    // data area is complete or an error is set.
    while (length > 0 && !HasError())
    {
        const uint32_t decompressed = m_Decompressed.load(std::memory_order_relaxed);
        const uint32_t missing = total - decompressed;
        if (missing == 0)
            break; // what follows the whole data area is ignored
        SizeT room = kFileStreamDecodeStep;
        ELzmaFinishMode finish = LZMA_FINISH_ANY;
        // On the last step the room shrinks to what is missing, so the decoder cannot produce more
        // than the header announced. LZMA_FINISH_END tells it that the stream should end there.
        if (missing <= kFileStreamDecodeStep)
        {
            room = missing;
            finish = LZMA_FINISH_END;
        }
        // Both room and consumed go in as limits and come back as the amounts produced and used.
        SizeT consumed = length;
        ELzmaStatus status;
        if (LzmaDec_DecodeToBuf(Decoder(m_Decoder), m_Output, &room, bytes, &consumed, finish, &status) != SZ_OK)
        {
            SetError("Invalid Vorta Web File (Decompression Failure).");
            return;
        }
        // A step that neither reads nor writes would repeat forever.
        if (room == 0 && consumed == 0)
            break;
        // Must run before the count is raised, because the in-memory stream uses the old count as
        // the offset to write to.
        StoreDecompressed(static_cast<uint32_t>(room));
        if (HasError())
            return;
        // Release order makes the copied bytes visible to a thread that sees the new count.
        m_Decompressed.store(decompressed + static_cast<uint32_t>(room), std::memory_order_release);
        bytes += consumed;
        length -= static_cast<uint32_t>(consumed);
    }
}

void CompressedFileStream::Finish() { FreeDecoder(); }

// ---------------------------------------------------------------------------------------------
// CompressedFileStreamMemory

CompressedFileStreamMemory::~CompressedFileStreamMemory()
{
    FreeDecoder();
    FreeBlocks(m_Blocks, m_BlockCount);
}

void CompressedFileStreamMemory::AddEntry(const std::string& name, uint32_t start, uint32_t end)
{
    // Lists an entry once its last byte is there: one from 100 to 300 is left out at 250 processed
    // bytes and appears in a parse at 300 or later.
    if (GetProcessedSize() >= end)
        AppendEntry(name, start, end, m_Blocks);
}

void CompressedFileStreamMemory::StoreDecompressed(uint32_t length)
{
    // Allocated at the first output, because the size is known only after Process has read the
    // header.
    if (m_Blocks == nullptr)
    {
        m_Blocks = AllocateBlocks(GetExpectedSize(), m_BlockCount);
        if (m_Blocks == nullptr)
        {
            SetError("Invalid Vorta Web File (out of memory for the data area).");
            return;
        }
    }
    // The count still excludes this step, so it is the offset where the new bytes belong.
    CopyIntoBlocks(m_Blocks, m_Decompressed.load(std::memory_order_relaxed), m_Output, length);
}

bool CompressedFileStreamMemory::ReadDirectory(bool discardErrors)
{
    const uint32_t processed = GetProcessedSize(); // acquire: the blocks below it are written
    // While the count is 0, m_Blocks is not read at all, since the processing side may just be
    // setting it.
    return ReadDirectoryFromBlocks(processed > 0 ? m_Blocks : nullptr, processed, discardErrors);
}

void CompressedFileStreamMemory::Finish()
{
    // The data is final now, so a bad directory is recorded as an error. This has to precede
    // CheckCRC, which sums the entries found here.
    ReadDirectory(false);
    CheckCRC();
    FreeDecoder();
}

// ---------------------------------------------------------------------------------------------
// UncompressedFileStream

UncompressedFileStream::~UncompressedFileStream() { FreeBlocks(m_Blocks, m_BlockCount); }

void UncompressedFileStream::AddEntry(const std::string& name, uint32_t start, uint32_t end)
{
    if (GetProcessedSize() >= end)
        AppendEntry(name, start, end, m_Blocks);
}

void UncompressedFileStream::Process(const uint8_t* bytes, uint32_t length)
{
    // A failed allocation sets the error, which keeps later pieces from trying again; they return
    // at the check below.
    if (m_Blocks == nullptr && !HasError())
    {
        m_Blocks = AllocateBlocks(m_ExpectedSize, m_BlockCount);
        if (m_Blocks == nullptr)
            SetError("Invalid Vorta Web File (out of memory for the data area).");
    }
    if (m_Blocks == nullptr)
        return;
    const uint32_t received = m_Received.load(std::memory_order_relaxed);
    // Added in 64 bits, so a sum beyond 32 bits is seen as too much instead of wrapping to a small
    // number.
    const uint64_t after = uint64_t{received} + length;
    if (after > m_ExpectedSize)
    {
        // The count still grows, so that the length check at the end reports the mismatch.
        VORTA_ERROR("Processing more than expected, %d < %d", static_cast<int>(after),
                    static_cast<int>(m_ExpectedSize));
        // Capped at UINT32_MAX so that the count cannot wrap back into the valid range. None of
        // this piece is copied.
        m_Received.store(static_cast<uint32_t>(std::min<uint64_t>(after, UINT32_MAX)), std::memory_order_release);
        return;
    }
    CopyIntoBlocks(m_Blocks, received, bytes, length);
    // Published after the copy: the main thread reads the directory up to this count.
    m_Received.store(static_cast<uint32_t>(after), std::memory_order_release);
}

bool UncompressedFileStream::ReadDirectory(bool discardErrors)
{
    // After an overrun the count exceeds the data area, so it is cut back to the bytes the blocks
    // were allocated for.
    const uint32_t processed = std::min(GetProcessedSize(), m_ExpectedSize);
    return ReadDirectoryFromBlocks(processed > 0 ? m_Blocks : nullptr, processed, discardErrors);
}

void UncompressedFileStream::Finish()
{
    // Same order as in the compressed stream: the checksum runs over the entries that this last
    // read lists.
    ReadDirectory(false);
    CheckCRC();
}
