// A 16 MB data area of 8 files from a "VortaWeb" payload, decoded through the engine's memory
// file stream (Process in 128 KB pieces, then Finish with the directory and the CRC of the 8
// files), against the same work done by hand: the LZMA SDK's LzmaDec_DecodeToBuf in 262144-byte
// steps into one 262144-byte buffer, copied into 102400-byte blocks allocated as the stream
// allocates them, the directory read from the first block and zlib's crc32 over the same files.
// Both sides' outputs are checked equal to the data area before anything is timed.
#include "Bench/Support/RatioReport.h"
#include "Runtime/Core/FileStream.h"
#include "Tools/SerializedFileWriter/WebStreamFileWriter.h"

#include <lzma/LzmaDec.h>
#include <zlib.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kPieceSize = 131072;
constexpr size_t kFileCount = 8;
constexpr size_t kAreaSize = 16u << 20;

struct Payload
{
    std::vector<uint8_t> area;    // the data area, as the stream must rebuild it
    std::vector<uint8_t> payload; // the LZMA payload with its 13-byte header
    uint32_t crc = 0;
};

// Eight files of text-like runs and noise (about 3:1 under LZMA), filling 16 MB with the directory.
const Payload& MakePayload()
{
    static Payload made;
    if (!made.payload.empty())
        return made;
    std::mt19937 random(20261231);
    std::vector<WebStreamFileEntry> files(kFileCount);
    const size_t fileSize = (kAreaSize - 4096) / kFileCount;
    for (size_t i = 0; i < kFileCount; ++i)
    {
        files[i].name = "CAB-bench-" + std::to_string(i);
        files[i].bytes.resize(fileSize);
        for (size_t at = 0; at < fileSize;)
        {
            const size_t run = std::min<size_t>(fileSize - at, 64 + random() % 512);
            if (random() % 3 == 0)
                for (size_t k = 0; k < run; ++k)
                    files[i].bytes[at + k] = static_cast<uint8_t>(random());
            else
            {
                const std::string word = "fish " + std::to_string(random() % 97) + " swims ";
                for (size_t k = 0; k < run; ++k)
                    files[i].bytes[at + k] = static_cast<uint8_t>(word[k % word.size()]);
            }
            at += run;
        }
    }
    std::vector<uint8_t> stream;
    if (!WriteWebStreamFile(files, true, stream))
        std::abort();
    const uint32_t headerSize = (uint32_t(stream[31]) << 24) | (uint32_t(stream[32]) << 16) |
                                (uint32_t(stream[33]) << 8) | uint32_t(stream[34]);
    made.payload.assign(stream.begin() + headerSize, stream.end());
    std::vector<uint8_t> raw;
    if (!WriteWebStreamFile(files, false, raw))
        std::abort();
    made.area.assign(raw.begin() + headerSize, raw.end());
    uLong crc = crc32(0, nullptr, 0);
    for (const WebStreamFileEntry& file : files)
        crc = crc32(crc, file.bytes.data(), static_cast<uInt>(file.bytes.size()));
    made.crc = static_cast<uint32_t>(crc);
    return made;
}

// The engine's side; false when the stream failed or its CRC check did, and with compare when a
// file read back from the blocks differs from its bytes in the data area.
bool DecodeWithFileStream(const Payload& input, bool compare)
{
    CompressedFileStreamMemory stream;
    stream.SetExpectedCRC(input.crc);
    for (size_t at = 0; at < input.payload.size(); at += kPieceSize)
        stream.Process(input.payload.data() + at,
                       static_cast<uint32_t>(std::min<size_t>(kPieceSize, input.payload.size() - at)));
    stream.Finish();
    const std::vector<FileStreamEntry> directory = stream.GetDirectory();
    if (stream.HasError() || directory.size() != kFileCount)
        return false;
    if (compare)
    {
        for (const FileStreamEntry& entry : directory)
        {
            std::vector<uint8_t> bytes(entry.GetSize());
            if (entry.end > input.area.size() || !entry.Read(0, entry.GetSize(), bytes.data()) ||
                std::memcmp(bytes.data(), input.area.data() + entry.start, bytes.size()) != 0)
                return false;
        }
    }
    benchmark::DoNotOptimize(directory.data());
    return true;
}

void* ReferenceAlloc(void*, size_t size)
{
    return std::malloc(size);
}
void ReferenceFree(void*, void* address)
{
    std::free(address);
}
ISzAlloc kReferenceAllocator = {ReferenceAlloc, ReferenceFree};

uint32_t BigEndian(const uint8_t* at)
{
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | uint32_t(at[3]);
}

// The same work by hand. The decoder (with its dictionary) is made once, as the stream takes the
// process's shared dictionary; its blocks are allocated and freed each time, as the stream's are.
struct Reference
{
    Reference()
    {
        LzmaDec_Construct(&decoder);
        if (LzmaDec_Allocate(&decoder, MakePayload().payload.data(), LZMA_PROPS_SIZE, &kReferenceAllocator) != SZ_OK)
            std::abort();
        output.resize(kFileStreamDecodeStep);
    }
    ~Reference() { LzmaDec_Free(&decoder, &kReferenceAllocator); }

    bool Decode(const Payload& input, std::vector<uint8_t>* area)
    {
        const uint8_t* header = input.payload.data();
        uint64_t size = 0;
        for (int i = 0; i < 8; ++i)
            size |= uint64_t(header[5 + i]) << (8 * i);
        const uint32_t blockCount = static_cast<uint32_t>((size + kFileStreamBlockSize - 1) / kFileStreamBlockSize);
        uint8_t** blocks = static_cast<uint8_t**>(std::malloc(sizeof(uint8_t*) * blockCount));
        for (uint32_t i = 0; i < blockCount; ++i)
            blocks[i] = static_cast<uint8_t*>(std::malloc(kFileStreamBlockSize));

        LzmaDec_Init(&decoder);
        const uint8_t* in = header + kLzmaHeaderSize;
        size_t inLeft = input.payload.size() - kLzmaHeaderSize;
        uint64_t written = 0;
        bool ok = true;
        while (ok && written < size)
        {
            SizeT room = static_cast<SizeT>(std::min<uint64_t>(kFileStreamDecodeStep, size - written));
            SizeT consumed = inLeft;
            ELzmaStatus status;
            const ELzmaFinishMode finish = written + room == size ? LZMA_FINISH_END : LZMA_FINISH_ANY;
            ok = LzmaDec_DecodeToBuf(&decoder, output.data(), &room, in, &consumed, finish, &status) == SZ_OK &&
                 room > 0;
            in += consumed;
            inLeft -= consumed;
            // Into the blocks, as the stream stores what it decodes.
            for (SizeT copied = 0; copied < room;)
            {
                const uint64_t at = written + copied;
                const size_t inBlock = at % kFileStreamBlockSize;
                const size_t step = std::min<size_t>(room - copied, kFileStreamBlockSize - inBlock);
                std::memcpy(blocks[at / kFileStreamBlockSize] + inBlock, output.data() + copied, step);
                copied += step;
            }
            written += room;
        }

        // The directory from the first block, then the CRC over its files in order.
        struct Entry
        {
            uint32_t start, size;
        };
        std::vector<Entry> entries;
        const uint8_t* directory = blocks[0];
        const uint32_t count = ok ? BigEndian(directory) : 0;
        size_t at = 4;
        for (uint32_t i = 0; i < count; ++i)
        {
            at += std::strlen(reinterpret_cast<const char*>(directory + at)) + 1;
            entries.push_back({BigEndian(directory + at), BigEndian(directory + at + 4)});
            at += 8;
        }
        uLong crc = crc32(0, nullptr, 0);
        for (const Entry& entry : entries)
            for (uint32_t done = 0; done < entry.size;)
            {
                const uint32_t offset = entry.start + done;
                const uint32_t inBlock = offset % kFileStreamBlockSize;
                const uint32_t step = std::min(entry.size - done, kFileStreamBlockSize - inBlock);
                crc = crc32(crc, blocks[offset / kFileStreamBlockSize] + inBlock, step);
                done += step;
            }
        ok = ok && entries.size() == kFileCount && static_cast<uint32_t>(crc) == input.crc;
        if (ok && area != nullptr)
        {
            area->assign(size, 0);
            for (uint64_t offset = 0; offset < size; offset += kFileStreamBlockSize)
                std::memcpy(area->data() + offset, blocks[offset / kFileStreamBlockSize],
                            static_cast<size_t>(std::min<uint64_t>(kFileStreamBlockSize, size - offset)));
        }
        for (uint32_t i = 0; i < blockCount; ++i)
            std::free(blocks[i]);
        std::free(blocks);
        return ok;
    }

    CLzmaDec decoder;
    std::vector<uint8_t> output;
};

Reference& GetReference()
{
    static Reference reference;
    return reference;
}

void BM_FileStream(benchmark::State& state)
{
    const Payload& input = MakePayload();
    for (auto _ : state)
        if (!DecodeWithFileStream(input, false))
            state.SkipWithError("the file stream failed");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(input.area.size()));
}

void BM_Reference(benchmark::State& state)
{
    const Payload& input = MakePayload();
    for (auto _ : state)
        if (!GetReference().Decode(input, nullptr))
            state.SkipWithError("the reference failed");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(input.area.size()));
}
} // namespace

BENCHMARK(BM_FileStream)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Reference)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    const Payload& input = MakePayload();
    std::vector<uint8_t> reference;
    if (!DecodeWithFileStream(input, true) || !GetReference().Decode(input, &reference))
    {
        std::fprintf(stderr, "a side failed to decode the payload or gave other bytes\n");
        return 1;
    }
    if (reference != input.area)
    {
        std::fprintf(stderr, "a side's data area differs from the one encoded\n");
        return 1;
    }
    std::printf("data area %zu bytes, payload %zu bytes\n", input.area.size(), input.payload.size());
    return bench::RunBenchmarksWithRatios(argc, argv, {{"BM_FileStream/real_time", "BM_Reference/real_time", 1.1}});
}
