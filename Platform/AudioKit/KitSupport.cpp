/*
 * Support code for the kit: result texts, memory and debug hooks, the KitBuffer block, conversion
 * to float, byte sources and a ring of recent samples. The file, memory and user sources share one
 * contract: Read may deliver a short count together with kResultEndOfFile, and ReadFully repeats
 * Read to fill a request, waiting out kResultNotReady if told to. The file and user sources come
 * from functions that return null and set `result` on failure.
 */
#include "Platform/AudioKit/KitInternal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace AudioKit
{
namespace
{
// Shared by the whole process; while g_Alloc and g_Free are null, malloc and free are used.
AllocCallback g_Alloc = nullptr;
ReallocCallback g_Realloc = nullptr;
FreeCallback g_Free = nullptr;
std::atomic<int> g_DebugLevel{0};
} // namespace

const char* ResultText(int result)
{
    switch (result)
    {
    case kResultOk: return "No errors.";
    case kResultInvalidParameter: return "An invalid parameter was passed to this function.";
    case kResultInvalidHandle: return "An invalid object handle was used (the channel ended or was taken by another sound).";
    case kResultNotReady: return "The data is not ready yet; try again later.";
    case kResultEndOfFile: return "The end of the file was reached.";
    case kResultOutOfMemory: return "Not enough memory or resources.";
    case kResultFileNotFound: return "File not found.";
    case kResultFileBad: return "Error loading file: the data is damaged or truncated.";
    case kResultFileCouldNotSeek: return "Could not seek in the file.";
    case kResultNotInitialized: return "The system has not been initialised.";
    case kResultAlreadyInitialized: return "This can only be done before the system is initialised.";
    case kResultOutputFailed: return "The output device could not be opened or failed.";
    case kResultNoDriver: return "There is no output or recording driver with that index.";
    case kResultNotAStream: return "This operation needs a stream.";
    case kResultIsAStream: return "This operation cannot be done on a stream.";
    case kResultDSPInUse: return "The DSP unit is already in use.";
    case kResultNotRecording: return "The driver is not recording.";
    case kResultRecordFailed: return "The recording device could not be opened.";
    case kResultUnsupported: return "This setting is not supported.";
    case kResultBadName: return "The name is not valid text.";
    case kResultUnsupportedFormat: return "Unsupported file or audio format.";
    default: return "Unknown error.";
    }
}

// `alloc` and `free` come as a pair, or both null to go back to the C library. KitFree uses
// whatever is set when it runs, so change them only while no block is held, or a block goes back
// to the wrong allocator.
Result SetMemoryCallbacks(AllocCallback alloc, ReallocCallback realloc, FreeCallback free)
{
    if ((alloc == nullptr) != (free == nullptr))
        return kResultInvalidParameter;
    g_Alloc = alloc;
    g_Realloc = realloc;
    g_Free = free;
    return kResultOk;
}

Result SetDebugLevel(int level)
{
    if (level < 0)
        return kResultInvalidParameter;
    g_DebugLevel = level;
    return kResultOk;
}

int GetDebugLevel()
{
    return g_DebugLevel;
}

namespace Detail
{
void* KitAlloc(size_t bytes, const char* label)
{
    if (g_Alloc != nullptr)
        return g_Alloc(bytes, 0, label);
    return std::malloc(bytes);
}

// The null test keeps a user callback from being called without a block.
void KitFree(void* block, const char* label)
{
    if (block == nullptr)
        return;
    if (g_Free != nullptr)
        g_Free(block, 0, label);
    else
        std::free(block);
}

void DebugMessage(const char* format, ...)
{
    if (g_DebugLevel <= 0)
        return;
    va_list args;
    va_start(args, format);
    std::fputs("audio kit: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

// The old contents are dropped first, so they are gone even if the allocation fails. Zero bytes
// succeed with a null pointer, and new bytes are not cleared.
bool KitBuffer::Allocate(uint64_t bytes, const char* label)
{
    Reset();
    if (bytes == 0)
        return true;
    if (bytes > static_cast<uint64_t>(SIZE_MAX / 2))
        return false;
    m_Data = static_cast<uint8_t*>(KitAlloc(static_cast<size_t>(bytes), label));
    if (m_Data == nullptr)
        return false;
    m_Size = bytes;
    return true;
}

// Does not keep the old contents: on success the buffer is all zero.
bool KitBuffer::Resize(uint64_t bytes, const char* label)
{
    if (!Allocate(bytes, label))
        return false;
    if (bytes != 0)
        std::memset(m_Data, 0, static_cast<size_t>(bytes));
    return true;
}

// Makes a buffer of the first keptBytes followed by `more`: keeping 400 bytes and adding 100 gives
// 500. It is built beside the old one, so a failure leaves this buffer as it was.
bool KitBuffer::Reshape(uint64_t keptBytes, const uint8_t* more, uint64_t moreBytes, const char* label)
{
    keptBytes = std::min(keptBytes, m_Size);
    // Written as a subtraction so that the sum cannot wrap; keptBytes is within m_Size, which
    // Allocate holds to the same bound.
    if (moreBytes > static_cast<uint64_t>(SIZE_MAX / 2) - keptBytes)
        return false;
    KitBuffer shaped;
    if (!shaped.Allocate(keptBytes + moreBytes, label))
        return false;
    if (keptBytes != 0)
        std::memcpy(shaped.m_Data, m_Data, static_cast<size_t>(keptBytes));
    if (moreBytes != 0)
        std::memcpy(shaped.m_Data + keptBytes, more, static_cast<size_t>(moreBytes));
    // After the swap `shaped` holds the old block.
    std::swap(m_Data, shaped.m_Data);
    std::swap(m_Size, shaped.m_Size);
    return true;
}

void KitBuffer::Reset()
{
    KitFree(m_Data, "sound data");
    m_Data = nullptr;
    m_Size = 0;
}

// 0 marks an unknown format, which ValidPCMLayout relies on.
int BytesPerSample(SoundFormat format)
{
    switch (format)
    {
    case kFormatPCM8: return 1;
    case kFormatPCM16: return 2;
    case kFormatPCM24: return 3;
    case kFormatPCM32: return 4;
    case kFormatFloat: return 4;
    default: return 0;
    }
}

// Integer formats are divided by their negative full scale: 16-bit -32768 becomes -1 and 16384
// becomes 0.5. `count` is in samples, not frames.
void ConvertToFloat(const void* source, SoundFormat format, float* target, uint64_t count)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    switch (format)
    {
    // 8-bit samples are taken as signed, so byte 0x80 is -1 and 0 is silence.
    case kFormatPCM8:
        for (uint64_t i = 0; i < count; ++i)
            target[i] = static_cast<float>(static_cast<int8_t>(bytes[i])) * (1.0F / 128.0F);
        break;
    case kFormatPCM16:
        for (uint64_t i = 0; i < count; ++i)
        {
            int16_t v;
            // Copied out because the source need not be aligned for int16_t.
            std::memcpy(&v, bytes + i * 2, 2);
            target[i] = static_cast<float>(v) * (1.0F / 32768.0F);
        }
        break;
    case kFormatPCM24:
        for (uint64_t i = 0; i < count; ++i)
        {
            const uint8_t* p = bytes + i * 3;
            // The little-endian bytes go into the top 24 bits, and the shift back down extends the
            // sign: 00 00 80 gives -8388608, which scales to -1.
            int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 24) >> 8;
            target[i] = static_cast<float>(v) * (1.0F / 8388608.0F);
        }
        break;
    case kFormatPCM32:
        for (uint64_t i = 0; i < count; ++i)
        {
            int32_t v;
            std::memcpy(&v, bytes + i * 4, 4);
            // A double holds any 32-bit value exactly, so the only rounding is the last step to
            // float.
            target[i] = static_cast<float>(static_cast<double>(v) * (1.0 / 2147483648.0));
        }
        break;
    case kFormatFloat:
        std::memcpy(target, bytes, static_cast<size_t>(count * 4));
        break;
    default:
        std::memset(target, 0, static_cast<size_t>(count * 4));
        break;
    }
}

// Repeats Read until the request is filled, or the source ends, fails or stays not ready. `*got`
// is set on each way out, and those bytes have left the source, so a caller must keep them even
// when the result is not Ok.
Result ByteSource::ReadFully(void* buffer, uint32_t bytes, uint32_t* got)
{
    uint8_t* target = static_cast<uint8_t*>(buffer);
    uint32_t total = 0;
    // Taken once, so m_WaitLimitMs covers the whole call and not each pause.
    auto started = std::chrono::steady_clock::now();
    while (total < bytes)
    {
        uint32_t n = 0;
        Result r = Read(target + total, bytes - total, &n);
        // Adding a count above the request would make the next `bytes - total` wrap round.
        if (n > bytes - total)
        {
            *got = total;
            return kResultFileBad;
        }
        total += n;
        if (r == kResultOk)
            continue;
        if (r == kResultEndOfFile)
        {
            *got = total;
            return kResultEndOfFile;
        }
        if (r == kResultNotReady)
        {
            m_SawNotReady = true;
            // Tested on each not-ready turn, so setting m_Cancel ends even a wait without a time
            // limit.
            if (!m_WaitForData || (m_Cancel != nullptr && m_Cancel->load()))
            {
                *got = total;
                return kResultNotReady;
            }
            // A limit of 0 waits for good.
            if (m_WaitLimitMs > 0 && std::chrono::steady_clock::now() - started > std::chrono::milliseconds(m_WaitLimitMs))
            {
                *got = total;
                return kResultNotReady;
            }
            if (m_RetryMicroseconds > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(m_RetryMicroseconds));
            continue;
        }
        *got = total;
        return kResultFileBad;
    }
    *got = total;
    return kResultOk;
}

namespace
{
// Reads one section of a file: positions count from m_Offset, and m_Length bounds them. It owns
// m_File and closes it.
class FileSource final : public ByteSource
{
public:
    ~FileSource() override
    {
        if (m_File != nullptr)
            std::fclose(m_File);
    }
    Result Read(void* buffer, uint32_t bytes, uint32_t* got) override
    {
        uint64_t left = m_Length - m_Position;
        uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(bytes, left));
        size_t n = want == 0 ? 0 : std::fread(buffer, 1, want, m_File);
        m_Position += n;
        *got = static_cast<uint32_t>(n);
        // With 10 bytes left, asking for 20 gives 10 and end of file. Asking for 10 gives Ok, and
        // the next read reports the end with 0 bytes.
        if (n < bytes)
            return std::ferror(m_File) ? kResultFileBad : kResultEndOfFile;
        return kResultOk;
    }
    Result Seek(uint64_t position) override
    {
        if (position > m_Length)
            return kResultFileCouldNotSeek;
        if (fseeko(m_File, static_cast<off_t>(m_Offset + position), SEEK_SET) != 0)
            return kResultFileCouldNotSeek;
        m_Position = position;
        return kResultOk;
    }
    uint64_t Tell() const override { return m_Position; }
    uint64_t Size() const override { return m_Length; }

    FILE* m_File = nullptr;
    uint64_t m_Offset = 0, m_Length = 0, m_Position = 0;
};

// Reads bytes it does not own, so m_Data must outlive the source.
class MemorySource final : public ByteSource
{
public:
    Result Read(void* buffer, uint32_t bytes, uint32_t* got) override
    {
        uint64_t left = m_Size - m_Position;
        uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(bytes, left));
        if (n > 0)
            std::memcpy(buffer, m_Data + m_Position, n);
        m_Position += n;
        *got = n;
        return n < bytes ? kResultEndOfFile : kResultOk;
    }
    Result Seek(uint64_t position) override
    {
        if (position > m_Size)
            return kResultFileCouldNotSeek;
        m_Position = position;
        return kResultOk;
    }
    uint64_t Tell() const override { return m_Position; }
    uint64_t Size() const override { return m_Size; }

    const uint8_t* m_Data = nullptr;
    uint64_t m_Size = 0, m_Position = 0;
};

// Puts the user's callbacks behind ByteSource and narrows the results of a read to Ok, end of
// file, not ready or bad.
class UserSource final : public ByteSource
{
public:
    ~UserSource() override
    {
        // m_Open is set only after fileOpen succeeded, so a failed open is not followed by a
        // close.
        if (m_Open && m_Info.fileClose != nullptr)
            m_Info.fileClose(m_Handle, m_Info.fileUserData);
    }
    // An Ok with 0 bytes would keep ReadFully turning without a pause or a look at m_Cancel, which
    // is why it is reported as not ready.
    Result Read(void* buffer, uint32_t bytes, uint32_t* got) override
    {
        uint32_t n = 0;
        Result r = m_Info.fileRead(m_Handle, buffer, bytes, &n, m_Info.fileUserData);
        if (n > bytes)
            n = 0, r = kResultFileBad;
        // Bytes that come with not ready do not count, so the callback has to deliver them again.
        if (r == kResultNotReady)
            n = 0;
        // A short read is fine (more follows); nothing at all is taken as not ready yet.
        if (r == kResultOk && n == 0 && bytes > 0)
            r = kResultNotReady;
        m_Position += n;
        *got = n;
        if (r != kResultOk && r != kResultEndOfFile && r != kResultNotReady)
            r = kResultFileBad;
        return r;
    }
    Result Seek(uint64_t position) override
    {
        if (m_Info.fileSeek == nullptr)
            return kResultFileCouldNotSeek;
        // A size of 0 means that the user gave none, so there is no bound to test.
        if (m_Size != 0 && position > m_Size)
            return kResultFileCouldNotSeek;
        if (m_Info.fileSeek(m_Handle, position, m_Info.fileUserData) != kResultOk)
            return kResultFileCouldNotSeek;
        m_Position = position;
        return kResultOk;
    }
    uint64_t Tell() const override { return m_Position; }
    uint64_t Size() const override { return m_Size; }

    CreateSoundInfo m_Info;
    void* m_Handle = nullptr;
    bool m_Open = false;
    uint64_t m_Size = 0, m_Position = 0;
};
} // namespace

// A `length` of 0 means up to the end. In a file of 1000 bytes, offset 200 leaves 800, and a
// length of 900 is refused.
std::unique_ptr<ByteSource> OpenFileSource(const std::string& path, uint64_t offset, uint64_t length, Result* result)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        *result = errno == ENOENT ? kResultFileNotFound : kResultFileBad;
        return nullptr;
    }
    auto source = std::make_unique<FileSource>();
    // The source owns the file from here, so the failed returns below close it too.
    source->m_File = file;
    if (fseeko(file, 0, SEEK_END) != 0)
    {
        *result = kResultFileBad;
        return nullptr;
    }
    uint64_t size = static_cast<uint64_t>(ftello(file));
    // `offset` is tested first, which keeps `size - offset` from wrapping.
    if (offset > size || (length != 0 && length > size - offset))
    {
        *result = kResultFileBad;
        return nullptr;
    }
    source->m_Offset = offset;
    source->m_Length = length != 0 ? length : size - offset;
    // Measuring left the file at its end; this moves it to m_Offset.
    if (source->Seek(0) != kResultOk)
    {
        *result = kResultFileCouldNotSeek;
        return nullptr;
    }
    *result = kResultOk;
    return source;
}

std::unique_ptr<ByteSource> OpenMemorySource(const uint8_t* data, uint64_t size)
{
    auto source = std::make_unique<MemorySource>();
    source->m_Data = data;
    source->m_Size = size;
    return source;
}

std::unique_ptr<ByteSource> OpenUserSource(const CreateSoundInfo& info, const char* name, Result* result)
{
    if (info.fileOpen == nullptr || info.fileRead == nullptr)
    {
        *result = kResultInvalidParameter;
        return nullptr;
    }
    auto source = std::make_unique<UserSource>();
    // Kept as a copy, because the callbacks are needed until the source is closed.
    source->m_Info = info;
    uint64_t size = 0;
    Result r = info.fileOpen(name != nullptr ? name : "", 0, &size, &source->m_Handle, info.fileUserData);
    if (r != kResultOk)
    {
        *result = r == kResultNotReady ? kResultNotReady : (r == kResultFileNotFound ? kResultFileNotFound : kResultFileBad);
        return nullptr;
    }
    source->m_Open = true;
    source->m_Size = size;
    *result = kResultOk;
    return source;
}

// Writes interleaved frames into a ring of kFrames. m_Write is the next slot to fill and so holds
// the oldest frame. A new channel count clears the history, since the old layout no longer fits.
void History::Push(const float* block, uint32_t frames, int channels)
{
    if (m_Channels != channels || m_Samples.empty())
    {
        m_Channels = channels;
        m_Samples.assign(static_cast<size_t>(kFrames) * channels, 0.0F);
        m_Write = 0;
    }
    for (uint32_t f = 0; f < frames; ++f)
    {
        std::memcpy(&m_Samples[static_cast<size_t>(m_Write) * channels], block + static_cast<size_t>(f) * channels, sizeof(float) * channels);
        m_Write = (m_Write + 1) % kFrames;
    }
}

// Copies the latest `count` samples of one channel, oldest first. Before the first Push it gives
// silence, whatever channel is asked for.
bool History::Latest(int outputChannel, float* values, int count) const
{
    if (count < 0 || static_cast<uint32_t>(count) > kFrames)
        return false;
    if (m_Samples.empty())
    {
        std::fill(values, values + count, 0.0F);
        return true;
    }
    if (outputChannel < 0 || outputChannel >= m_Channels)
        return false;
    // kFrames is added so that the unsigned subtraction cannot go below zero. In a ring of 8,
    // m_Write 2 and count 4 start at 6 and read slots 6, 7, 0 and 1.
    uint32_t start = (m_Write + kFrames - static_cast<uint32_t>(count)) % kFrames;
    for (int i = 0; i < count; ++i)
        values[i] = m_Samples[static_cast<size_t>((start + i) % kFrames) * m_Channels + outputChannel];
    return true;
}

} // namespace Detail
} // namespace AudioKit
