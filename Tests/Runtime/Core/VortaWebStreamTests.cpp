#include "Runtime/Core/FileStream.h"
#include "Runtime/Core/StreamHashes.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Core/VortaWebStream.h"

#include "Tests/Runtime/Core/StreamFileCases.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    if (hex == "-")
        return bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::vector<std::string> Cases(const char* kind)
{
    std::ifstream file(std::string(TestDataFolder()) + "/StreamReference/StreamCases.txt");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line))
        if (line.rfind(kind, 0) == 0)
            lines.push_back(line.substr(strlen(kind) + 1));
    return lines;
}

TEST(StreamHashes, CRC32AndSHA1AgreeWithZlibAndHashlib)
{
    const auto cases = Cases("hash");
    ASSERT_EQ(cases.size(), 16u);
    for (const std::string& line : cases)
    {
        std::istringstream fields(line);
        std::string hex, crc, sha;
        fields >> hex >> crc >> sha;
        const std::vector<uint8_t> data = FromHex(hex);
        const uint32_t ours = CRC32End(CRC32Update(CRC32Begin(), data.data(), data.size()));
        EXPECT_EQ(ours, static_cast<uint32_t>(std::stoul(crc, nullptr, 16))) << data.size() << " bytes";
        EXPECT_EQ(ComputeSHA1Hex(data.data(), data.size()), sha) << data.size() << " bytes";
        // In two pieces the CRC is the same.
        if (data.size() > 2)
        {
            const uint32_t half = CRC32Update(CRC32Begin(), data.data(), data.size() / 2);
            EXPECT_EQ(CRC32End(CRC32Update(half, data.data() + data.size() / 2, data.size() - data.size() / 2)), ours);
        }
    }
}

TEST(VortaWebStream, AHeaderNeedsItsBytesUpToTheHeaderSizeThenParses)
{
    const auto cases = Cases("header 0");
    ASSERT_EQ(cases.size(), 6u);
    for (const std::string& line : cases)
    {
        std::istringstream fields(line);
        std::string hex;
        uint32_t version = 0, compressed = 0, complete = 0, size = 0;
        fields >> hex >> version >> compressed >> complete >> size;
        const std::vector<uint8_t> data = FromHex(hex);
        ASSERT_EQ(data.size(), size);
        for (size_t prefix = 0; prefix < size; ++prefix)
        {
            WebStreamHeader header;
            ASSERT_EQ(VortaWebStream::ParseHeader(header, data.data(), data.data() + prefix),
                      VortaWebStream::kHeaderNeedsMoreBytes)
                << "version " << version << ", " << prefix << " of " << size << " bytes";
            ASSERT_FALSE(header.parsed);
        }
        WebStreamHeader header;
        ASSERT_EQ(VortaWebStream::ParseHeader(header, data.data(), data.data() + size), VortaWebStream::kHeaderComplete);
        EXPECT_TRUE(header.parsed);
        EXPECT_EQ(header.formatVersion, version);
        EXPECT_EQ(header.compressed, compressed != 0);
        EXPECT_EQ(header.completeFileSize, complete);
        EXPECT_EQ(header.headerSize, size);
        EXPECT_EQ(header.firstVersion, "1.0.0a");
        EXPECT_EQ(header.secondVersion, "1.0.0b");
        EXPECT_EQ(header.levelsToDownload, 1u);
        ASSERT_EQ(header.levels.size(), 2u);
        EXPECT_EQ(header.levels[1].payloadEnd, 350u);
        EXPECT_EQ(header.levels[1].uncompressedEnd, 9000u);
    }
}

TEST(VortaWebStream, OtherSignaturesAndTooManyLevelsToDownloadAreNoStream)
{
    const auto cases = Cases("header 2");
    ASSERT_EQ(cases.size(), 2u);
    for (const std::string& hex : cases)
    {
        const std::vector<uint8_t> data = FromHex(hex);
        WebStreamHeader header;
        EXPECT_EQ(VortaWebStream::ParseHeader(header, data.data(), data.data() + data.size()), VortaWebStream::kNotAStream);
        EXPECT_FALSE(header.parsed);
    }
    // A level count the bytes cannot hold asks for more, with nothing sized for it.
    std::vector<uint8_t> data = FromHex(Cases("header 0")[0].substr(0, Cases("header 0")[0].find(' ')));
    // The level count follows the levels to download, after the two strings and three words.
    const size_t count = 9 + 4 + 7 + 7 + 4 + 4 + 4;
    data[count] = 0x7F;
    WebStreamHeader header;
    EXPECT_EQ(VortaWebStream::ParseHeader(header, data.data(), data.data() + data.size()),
              VortaWebStream::kHeaderNeedsMoreBytes);
    EXPECT_TRUE(header.levels.empty());
}

// ---------------------------------------------------------------------------------------------
// The stream object over whole stream files written by Python (struct and lzma)

// The directory the stream's file stream lists equals the Python one, byte for byte.
void ExpectDataArea(VortaWebStream& stream, const StreamFileCase& c)
{
    ASSERT_NE(stream.GetFileStream(), nullptr);
    const std::vector<FileStreamEntry> directory = stream.GetFileStream()->GetDirectory();
    ASSERT_EQ(directory.size(), c.entries.size()) << c.name;
    for (size_t i = 0; i < directory.size(); ++i)
    {
        const FileStreamEntry& entry = directory[i];
        EXPECT_EQ(entry.name, c.entries[i].name);
        ASSERT_EQ(entry.start, c.entries[i].offset);
        ASSERT_EQ(entry.GetSize(), c.entries[i].size);
        std::vector<uint8_t> bytes(entry.GetSize());
        ASSERT_TRUE(entry.Read(0, entry.GetSize(), bytes.data()));
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), c.data.begin() + entry.start))
            << c.name << " " << entry.name;
    }
}

TEST(VortaWebStream, StreamsFedInRandomChunksDecodeIntoMemoryWithProgress)
{
    const std::vector<StreamFileCase> cases = StreamFiles();
    ASSERT_EQ(cases.size(), 6u);
    std::mt19937 random(7);
    for (const StreamFileCase& c : cases)
        for (uint32_t crc : {0u, 1u})
        {
            SCOPED_TRACE(c.name + (crc ? " with its CRC" : " without CRC"));
            StreamHolder stream(nullptr, crc ? c.crc : 0);
            LogCapture log;
            std::vector<float> progress;
            std::uniform_int_distribution<size_t> pieceSize(1, 300 * 1024);
            for (size_t at = 0; at < c.stream.size();)
            {
                const size_t piece = std::min(pieceSize(random), c.stream.size() - at);
                stream->FeedDownloadedData(c.stream.data() + at, piece, at + piece == c.stream.size());
                at += piece;
                UpdateWebStreams();
                if (c.levelsToDownload > 0)
                    progress.push_back(stream->GetProgress());
            }
            UpdateUntilDone(*stream);
            ASSERT_TRUE(stream->IsDone());
            ASSERT_FALSE(stream->HasError()) << stream->GetErrorMessage();
            stream->WaitForDecompression();
            EXPECT_TRUE(stream->IsFinished());
            EXPECT_TRUE(stream->AreLevelsReady());
            EXPECT_EQ(stream->GetFileStream()->GetKind(), c.compressed ? kCompressedFileStreamMemory : kUncompressedFileStream);
            EXPECT_EQ(stream->GetFileStream()->GetProcessedSize(), c.data.size());
            ExpectDataArea(*stream, c);
            // Every level complete: the stream has left the list, and each level reads 1.
            EXPECT_EQ(stream->GetLevelsDone(), 3);
            EXPECT_FALSE(stream->IsLinked());
            for (int level = 0; level < 3; ++level)
                EXPECT_EQ(stream->GetProgressForLevel(level), 1.0f);
            EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
            for (float p : progress)
                EXPECT_TRUE(p >= 0.0f && p <= 1.0f) << p;
            if (c.levelsToDownload > 0)
                EXPECT_EQ(stream->GetProgress(), 1.0f);
            else
            {
                // Levels to download 0 asks for level -1: out of range, logged, 0.
                EXPECT_EQ(stream->GetProgress(), 0.0f);
                EXPECT_TRUE(log.Contains("GetProgressForLevel level index is out of range"));
            }
            EXPECT_EQ(stream->GetCompleteFileSize(), c.name == "web1" ? 0u : c.stream.size());
        }
}

TEST(VortaWebStream, ProgressFollowsThePayloadUpToTheLevelAndLevelsCountOnlyWhenTheirDataIsIn)
{
    const StreamFileCase c = StreamFile("raw3");
    StreamHolder stream(nullptr, 0);
    EXPECT_EQ(stream->GetProgress(), 0.0f); // no header yet
    // Two full chunks: the worker takes them before the data is complete.
    const size_t fed = 2 * VortaWebStream::kChunkSize;
    stream->FeedDownloadedData(c.stream.data(), fed, 0);
    const uint32_t payload = static_cast<uint32_t>(fed - c.headerSize);
    for (int frame = 0; frame < 2000 && stream->GetFileStream() == nullptr; ++frame)
        Thread::Sleep(0.005);
    for (int frame = 0; frame < 2000 && stream->GetFileStream()->GetProcessedSize() < payload; ++frame)
        Thread::Sleep(0.005);
    UpdateWebStreams();
    // Level 0 ends at 220154 bytes of the data area; 262069 are in.
    EXPECT_EQ(stream->GetLevelsDone(), 1);
    EXPECT_FALSE(stream->AreLevelsReady());
    EXPECT_FALSE(stream->IsDone());
    EXPECT_EQ(stream->GetProgressForLevel(0), 1.0f);
    EXPECT_FLOAT_EQ(stream->GetProgressForLevel(1), static_cast<float>(payload) / 480184.0f);
    EXPECT_FLOAT_EQ(stream->GetProgress(), static_cast<float>(payload) / 480184.0f);
    // The files of level 0 are listed; those beyond the data that arrived are not.
    const std::vector<FileStreamEntry> listed = stream->GetFileStream()->GetDirectory();
    ASSERT_EQ(listed.size(), 4u); // the two files, then the 9-byte and empty ones that end by 220184
    EXPECT_EQ(listed[3].name, "file3.resS");
    {
        LogCapture log;
        EXPECT_EQ(stream->GetProgressForLevel(3), 0.0f);
        EXPECT_EQ(stream->GetProgressForLevel(-1), 0.0f);
        EXPECT_EQ(log.TakeTexts().size(), 2u);
    }
    stream->FeedDownloadedData(c.stream.data() + fed, c.stream.size() - fed, 1);
    UpdateUntilDone(*stream);
    EXPECT_TRUE(stream->IsDone());
    EXPECT_EQ(stream->GetProgress(), 1.0f);
}

TEST(VortaWebStream, DoneNeedsTheCheckedCRCOnlyWhenOneIsGiven)
{
    const StreamFileCase c = StreamFile("raw3");
    struct Row
    {
        const char* what;
        uint32_t crc;
        bool doneBeforeTheEnd;
        const char* error;
    };
    char mismatch[128];
    snprintf(mismatch, sizeof mismatch, "CRC Mismatch. Expected %lx, got %lx. Will not load AssetBundle",
             static_cast<unsigned long>(c.crc ^ 0x10u), static_cast<unsigned long>(c.crc));
    const Row rows[] = {
        {"no CRC", 0, true, ""},
        {"the right CRC", c.crc, false, ""},
        {"a wrong CRC", c.crc ^ 0x10u, false, mismatch},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        StreamHolder stream(nullptr, row.crc);
        // Up to level 1's end (levels to download is 2), not the whole payload.
        const size_t fed = 4 * VortaWebStream::kChunkSize;
        stream->FeedDownloadedData(c.stream.data(), fed, 0);
        for (int frame = 0; frame < 2000 && stream->GetLevelsDone() < 2; ++frame)
        {
            UpdateWebStreams();
            Thread::Sleep(0.005);
        }
        ASSERT_EQ(stream->GetLevelsDone(), 2);
        EXPECT_TRUE(stream->AreLevelsReady());
        EXPECT_EQ(stream->IsDone(), row.doneBeforeTheEnd);
        EXPECT_FALSE(stream->IsFinished());
        stream->FeedDownloadedData(c.stream.data() + fed, c.stream.size() - fed, 1);
        stream->WaitForDecompression();
        EXPECT_TRUE(stream->IsDone());
        EXPECT_EQ(stream->GetErrorMessage(), row.error);
        EXPECT_EQ(stream->HasError(), row.error[0] != 0);
    }
}

TEST(VortaWebStream, BadStreamsEndWithTheirMessages)
{
    const StreamFileCase raw = StreamFile("raw3");
    const StreamFileCase web = StreamFile("web3");
    auto patched = [](std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> with) {
        std::copy(with.begin(), with.end(), bytes.begin() + at);
        return bytes;
    };
    auto cut = [](const std::vector<uint8_t>& bytes, size_t size) {
        return std::vector<uint8_t>(bytes.begin(), bytes.begin() + size);
    };
    auto appended = [](std::vector<uint8_t> bytes, size_t extra) {
        bytes.resize(bytes.size() + extra, 0x11);
        return bytes;
    };
    // The complete size of version 3 headers sits 8 bytes before the header's end (then the
    // directory size); "raw3" has no padding.
    const size_t completeAt = raw.headerSize - 8;
    // The LZMA header follows the stream header.
    const size_t lzmaAt = web.headerSize;
    std::vector<uint8_t> versionOne = raw.stream;
    versionOne[12] = 1; // a stored stream of version 1 has no complete size
    struct Row
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
        const char* logged;
    };
    const Row rows[] = {
        {"another signature", patched(raw.stream, 5, {'Z'}), "Invalid Vorta Web File (Can't parse header).", ""},
        {"a header cut short", cut(raw.stream, 40), "Invalid Vorta Web File (Can't parse header).", ""},
        {"a stored stream of version 1", versionOne, "Invalid Vorta Web File (Can't parse header).", ""},
        {"a complete size below the header", patched(raw.stream, completeAt, {0, 0, 0, 10}),
         "Invalid Vorta Web File (Can't parse header).", ""},
        {"a complete size above the setting", patched(raw.stream, completeAt, {0x7F, 0xFF, 0xFF, 0xFF}),
         "Invalid Vorta Web File (Can't parse header).", ""},
        {"a stored stream cut short", cut(raw.stream, raw.stream.size() - 100), "Bad file length.", ""},
        {"a stored stream with more than its size", appended(raw.stream, 3000), "Bad file length.",
         "Processing more than expected, 723213 < 720213"},
        {"a compressed stream cut short", cut(web.stream, web.stream.size() - 5000), "Bad file length.", ""},
        {"12 bytes of LZMA header", cut(web.stream, lzmaAt + 12),
         "Invalid Vorta Web File (LZMA header to short, got 12, needed 13).", ""},
        {"property byte 225", patched(web.stream, lzmaAt, {225}),
         "Invalid Vorta Web File (Couldn't Decode LZMA Header, Error 4, props: e100008000)", ""},
        {"an unknown uncompressed size", patched(web.stream, lzmaAt + 5, {0xFF, 0xFF, 0xFF, 0xFF}),
         "Invalid Vorta Web File (uncompressed size 4294967295 is above the limit of 536870912 bytes).", ""},
        {"coded data that is not LZMA", patched(web.stream, lzmaAt + 13, std::vector<uint8_t>(64, 0xFF)),
         "Invalid Vorta Web File (Decompression Failure).", ""},
        {"a directory entry past the data area", patched(raw.stream, raw.headerSize + 4 + 11, {0x7F}),
         "Invalid Vorta Web File (Can't read Directory).", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        LogCapture log;
        StreamHolder stream(nullptr, 0);
        stream->FeedDownloadedData(row.bytes.data(), row.bytes.size(), 1);
        stream->WaitForDecompression();
        EXPECT_TRUE(stream->IsDone());
        EXPECT_TRUE(stream->HasError());
        EXPECT_EQ(stream->GetErrorMessage(), row.error);
        if (row.logged[0] != 0)
        {
            EXPECT_TRUE(log.Contains(row.logged)) << log.Text();
        }
        // A failed stream counts no level.
        UpdateWebStreams();
        EXPECT_FALSE(stream->AreLevelsReady());
    }
}

// Level tables the data can never meet, no level at all or levels ending past the data: once
// the worker has ended the stream is done, with the header's error, instead of waiting for ever.
TEST(VortaWebStream, AStreamWhoseLevelsTheDataCannotMeetEndsWithTheHeadersError)
{
    for (const char* name : {"nolevels3", "pastend3"})
    {
        SCOPED_TRACE(name);
        const StreamFileCase c = StreamFile(name);
        StreamHolder stream(nullptr, 0);
        stream->FeedDownloadedData(c.stream.data(), c.stream.size(), 1);
        stream->WaitForDecompression();
        EXPECT_TRUE(stream->IsDone());
        EXPECT_EQ(stream->GetErrorMessage(), "Invalid Vorta Web File (Can't parse header).");
        EXPECT_FALSE(stream->AreLevelsReady());
    }
}

TEST(VortaWebStream, AFailedStreamTakesNineChunksThenDropsTheRestWithoutWaiting)
{
    StreamHolder stream(nullptr, 0);
    std::vector<uint8_t> garbage(VortaWebStream::kChunkSize, 0x41);
    stream->FeedDownloadedData(garbage.data(), garbage.size(), 0);
    for (int frame = 0; frame < 2000 && !stream->HasError(); ++frame)
        Thread::Sleep(0.005);
    ASSERT_TRUE(stream->HasError());
    EXPECT_EQ(stream->GetErrorMessage(), "Invalid Vorta Web File (Can't parse header).");
    // The worker has ended: nothing takes chunks off the queue any more. Twenty chunks' worth
    // fill nine and the rest is dropped (were it waited for, this call would never return).
    std::vector<uint8_t> more(20 * VortaWebStream::kChunkSize, 0x42);
    stream->FeedDownloadedData(more.data(), more.size(), 1);
    EXPECT_EQ(stream->GetChunksInFlight(), VortaWebStream::kMaxChunksInFlight);
}

TEST(VortaWebStream, AProducerAheadOfTheWorkerWaitsAtNineChunksAndResumes)
{
    // 3 MB, 24 chunks, in one call: the worker looks at its queue every 0.05 s, so the producer
    // fills nine chunks and waits for each one the worker gives back.
    const StreamFileCase c = StreamFile("big3");
    ASSERT_GT(c.stream.size(), 20u * VortaWebStream::kChunkSize);
    // The watcher only samples: on a loaded machine it can be kept off the processor for the
    // whole feed and see nothing. Never more than a tenth chunk may be seen in any run, and the
    // nine must be seen in one of a few.
    int mostSeen = 0;
    for (int run = 0; run < 5 && mostSeen < VortaWebStream::kMaxChunksInFlight; ++run)
    {
        StreamHolder stream(nullptr, c.crc);
        std::atomic<bool> feeding{true};
        std::atomic<bool> watching{false};
        std::atomic<int> most{0};
        std::thread watcher([&] {
            watching.store(true);
            while (feeding.load())
            {
                most.store(std::max(most.load(), stream->GetChunksInFlight()));
                std::this_thread::yield();
            }
        });
        // The watcher must be looking before the feed starts: on a loaded machine a new thread
        // can start after a short feed has ended.
        while (!watching.load())
            std::this_thread::yield();
        stream->FeedDownloadedData(c.stream.data(), c.stream.size(), 1);
        feeding.store(false);
        watcher.join();
        stream->WaitForDecompression();
        ASSERT_FALSE(stream->HasError()) << stream->GetErrorMessage();
        ExpectDataArea(*stream, c);
        // A tenth chunk is counted for a moment when it is tried, and given back at once.
        EXPECT_LE(most.load(), VortaWebStream::kMaxChunksInFlight + 1);
        mostSeen = std::max(mostSeen, most.load());
        EXPECT_LE(VortaWebStream::GetPooledChunkCount(), 4);
    }
    EXPECT_GE(mostSeen, VortaWebStream::kMaxChunksInFlight);
}

TEST(VortaWebStream, ReleasingAWaitingStreamStopsItsWorkerAndReturnsItsChunks)
{
    const StreamFileCase c = StreamFile("raw3");
    const int linkedBefore = VortaWebStream::GetLinkedStreamCount();
    VortaWebStream* stream = new VortaWebStream(nullptr, 0, 0);
    stream->Retain();
    EXPECT_EQ(VortaWebStream::GetLinkedStreamCount(), linkedBefore + 1);
    // One and a half chunks: the worker takes the full one and waits for the rest.
    stream->FeedDownloadedData(c.stream.data(), VortaWebStream::kChunkSize * 3 / 2, 0);
    for (int frame = 0; frame < 2000 && stream->GetChunksInFlight() > 1; ++frame)
        Thread::Sleep(0.005);
    EXPECT_EQ(stream->GetChunksInFlight(), 1);
    stream->Retain();
    stream->Release();
    EXPECT_EQ(VortaWebStream::GetLinkedStreamCount(), linkedBefore + 1); // still held once
    stream->Release();
    EXPECT_EQ(VortaWebStream::GetLinkedStreamCount(), linkedBefore);
    EXPECT_GE(VortaWebStream::GetPooledChunkCount(), 1);
}

TEST(VortaWebStream, ACachedStreamWithoutADiskCacheKeepsItsDataInMemory)
{
    const StreamFileCase c = StreamFile("web3");
    // The program may have registered the download module, which installs the disk cache.
    const DiskCacheFileStreamFactory installed = GetDiskCacheFileStreamFactory();
    SetDiskCacheFileStreamFactory(nullptr);
    struct Restore
    {
        DiskCacheFileStreamFactory factory;
        ~Restore() { SetDiskCacheFileStreamFactory(factory); }
    } restore{installed};
    StreamHolder stream("http://127.0.0.1/bundle.vorta3d", c.crc);
    EXPECT_TRUE(stream->HasCacheName());
    stream->FeedDownloadedData(c.stream.data(), c.stream.size(), 1);
    stream->WaitForDecompression();
    ASSERT_FALSE(stream->HasError()) << stream->GetErrorMessage();
    EXPECT_FALSE(stream->HasCacheName());
    EXPECT_EQ(stream->GetFileStream()->GetKind(), kCompressedFileStreamMemory);
    ExpectDataArea(*stream, c);
}
} // namespace
