#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/HostServices.h"
#include "Runtime/Core/VortaWebStream.h"
#include "Runtime/Loading/DiskCacheFileStream.h"
#include "Runtime/Loading/DownloadModule.h"
#include "Runtime/Loading/WebCache.h"

#include "Tests/Runtime/Core/StreamFileCases.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LibraryFolderOverride.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

uint64_t FolderSize(const std::string& folder)
{
    uint64_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            total += entry.file_size();
    return total;
}

// flock(1) holding an exclusive lock on the file from another process while it lives (-o: only
// flock itself holds it, not the command it runs).
class ForeignLock
{
public:
    explicit ForeignLock(const std::string& file) : m_File(file)
    {
        m_Process = fork();
        if (m_Process == 0)
        {
            setpgid(0, 0);
            execlp("flock", "flock", "-o", "-x", file.c_str(), "sleep", "120", static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 2000 && !IsPathInUse(file); ++i)
            usleep(5000);
    }
    ~ForeignLock()
    {
        if (m_Process > 0)
        {
            kill(-m_Process, SIGKILL);
            waitpid(m_Process, nullptr, 0);
        }
        for (int i = 0; i < 2000 && IsPathInUse(m_File); ++i)
            usleep(5000);
    }
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

private:
    std::string m_File;
    pid_t m_Process = -1;
};

class WebCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_Library.Path().empty());
        m_LibraryOverride.Redirect(m_Library.Path());
    }
    void TearDown() override
    {
        m_LibraryOverride.Restore();
        SetDiskCacheFileStreamFactory(nullptr);
    }

    std::string Root() const { return m_Library / "VortaCache"; }
    std::string Shared() const { return Root() + "/Shared"; }

    // An entry folder with its files and, when time is given, its "__info".
    std::string MakeEntry(const std::string& name, const std::map<std::string, std::string>& files,
                          const int64_t* time)
    {
        const std::string folder = Shared() + "/" + name;
        fs::create_directories(folder);
        std::vector<std::string> names;
        for (const auto& [file, contents] : files)
        {
            WriteText(folder + "/" + file, contents);
            names.push_back(file);
        }
        if (time != nullptr)
        {
            EXPECT_GT(WriteCacheEntryInfo(folder, names, *time), 0u);
        }
        return folder;
    }

    TemporaryFolder m_Library;
    LibraryFolderOverride m_LibraryOverride;
};

TEST_F(WebCacheTest, EntryFolderNamesAreTheDigestOfTheFileNameAndVersion)
{
    // Digests from hashlib.sha1 of the texts noted beside them.
    struct Case
    {
        const char* url;
        int version;
        const char* digest;
    };
    const Case cases[] = {
        {"http://127.0.0.1/bundles/bundle.vorta3d", 0, "136ad164c6065bcd09ebcbbe97f6518c8ef420fc"}, // "bundle.vorta3d"
        {"https://other.example/a/b/bundle.vorta3d", 0, "136ad164c6065bcd09ebcbbe97f6518c8ef420fc"},
        {"http://127.0.0.1/bundle.vorta3d?session=12&x", 0, "136ad164c6065bcd09ebcbbe97f6518c8ef420fc"},
        {"bundle.vorta3d", 0, "136ad164c6065bcd09ebcbbe97f6518c8ef420fc"},
        {"http://127.0.0.1/bundles/bundle.vorta3d", 3, "140948cac2376c13e0cb182a68deb0cb72972929"}, // "...@3"
        {"http://127.0.0.1/x/bundle.vorta3d?v=9", 3, "140948cac2376c13e0cb182a68deb0cb72972929"},
        {"http://127.0.0.1/x/a", 0, "86f7e437faa5a7fce15d1ddcb9eaeaea377667b8"},           // "a"
        {"http://127.0.0.1/x/?a", 7, "a8f53139b7565a4bdf8d26504deb3a5ea4246ba2"},          // "@7"
        {"http://127.0.0.1/x/", 0, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},            // ""
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetCachedEntryFolderName(c.url, c.version), c.digest) << c.url << " " << c.version;
}

TEST_F(WebCacheTest, EntryInfoFilesRoundTripAndMalformedOnesFail)
{
    const std::string folder = m_Library / "entry";
    fs::create_directories(folder);
    // Written and read back, a time beyond 2038 included.
    for (int64_t time : {int64_t{0}, int64_t{1767139200}, int64_t{4102444800}, int64_t{-5}})
    {
        const std::vector<std::string> names = {"CAB-bundle", "CAB-bundle.resS"};
        const size_t written = WriteCacheEntryInfo(folder, names, time);
        EXPECT_EQ(written, ReadText(folder + "/__info").size());
        EXPECT_EQ(ReadText(folder + "/__info"),
                  "-1\n" + std::to_string(time) + "\n2\nCAB-bundle\nCAB-bundle.resS\n");
        int64_t read = 99;
        std::vector<std::string> files;
        ASSERT_TRUE(ReadCacheEntryInfo(folder, &read, &files));
        EXPECT_EQ(read, time);
        EXPECT_EQ(files, names);
    }

    struct Case
    {
        const char* text;
        bool withFiles;
        bool reads;
        int64_t time;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"-1\n5\n2\na\nb\n", true, true, 5, {"a", "b"}},
        {"-1\n\n5\n\n1\n\nx\n", true, true, 5, {"x"}}, // empty lines are dropped
        {"-7\n5\n0\n", true, true, 5, {}},
        {"-1\n5", false, true, 5, {}},     // no file list wanted: no count needed
        {"-1\n5\n", true, false, 0, {}},   // no line after the time
        {"1\n5\n0\n", true, false, 0, {}}, // a positive first line
        {"0\n5\n0\n", false, false, 0, {}},
        {"-1\n5\n2\na\n", true, false, 0, {}}, // the count says 2, one name follows
        {"-1\n5\n99999999999\na\n", true, false, 0, {}},
        {"-1\nsoon\n0\n", true, false, 0, {}},
        {"-1\n5\n1\n../escape\n", true, false, 0, {}}, // names stay inside the folder
        {"-1\n5\n1\nsub/file\n", true, false, 0, {}},
        {"", false, false, 0, {}},
    };
    for (const Case& c : cases)
    {
        WriteText(folder + "/__info", c.text);
        int64_t time = -99;
        std::vector<std::string> files = {"unchanged"};
        const bool reads = ReadCacheEntryInfo(folder, &time, c.withFiles ? &files : nullptr);
        EXPECT_EQ(reads, c.reads) << c.text;
        if (reads)
        {
            EXPECT_EQ(time, c.time) << c.text;
            if (c.withFiles)
            {
                EXPECT_EQ(files, c.files) << c.text;
            }
        }
        else
        {
            EXPECT_EQ(time, -99) << c.text;
            EXPECT_EQ(files, std::vector<std::string>{"unchanged"}) << c.text;
        }
    }
    EXPECT_FALSE(ReadCacheEntryInfo(m_Library / "missing", nullptr, nullptr));
}

TEST_F(WebCacheTest, TheScanCountsEntriesDeletesExpiredOnesAndBecomesReady)
{
    const int64_t now = GetCacheTime();
    const int64_t recent = now - 100;
    const int64_t expired = now - kMaxCacheExpirationDelay - 100;
    const std::string kept = MakeEntry("kept", {{"CAB-a", std::string(1000, 'a')}, {"CAB-a.resS", "xyz"}}, &recent);
    const std::string old = MakeEntry("old", {{"CAB-b", std::string(5000, 'b')}}, &expired);
    const std::string noInfo = MakeEntry("noinfo", {{"CAB-c", std::string(70, 'c')}}, nullptr);
    WriteText(noInfo + "/nested/deeper/file", std::string(30, 'n'));
    const uint64_t expected = FolderSize(kept) + FolderSize(noInfo);

    WebCache& cache = GetWebCacheManager().GetActiveCache();
    EXPECT_EQ(cache.GetPath(), "Shared");
    EXPECT_EQ(cache.GetMaximumAvailableDiskSpace(), kUnlimitedCacheSpace);
    LibraryFolderOverride::WaitUntilReady(cache);
    EXPECT_TRUE(GetWebCacheManager().IsEnabled());
    EXPECT_EQ(cache.GetBytesUsed(), expected);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(kept) && fs::exists(noInfo));
    const std::vector<CacheEntryRecord> entries = cache.GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].time, 0); // unreadable "__info": time 0, the oldest
    EXPECT_EQ(entries[1].time, recent);
    // The cache "__info": the expiration, 1, and the oldest entry's time.
    const std::string info = ReadText(Shared() + "/__info");
    std::istringstream lines(info);
    int64_t expiration = 0, one = 0, oldest = -1;
    lines >> expiration >> one >> oldest;
    EXPECT_NEAR(static_cast<double>(expiration), static_cast<double>(now + kMaxCacheExpirationDelay), 5.0) << info;
    EXPECT_EQ(one, 1);
    EXPECT_EQ(oldest, 0);
    EXPECT_EQ(cache.GetExpirationTime(), expiration);
}

TEST_F(WebCacheTest, TemporaryFoldersStayOnlyWhileTheirLockIsHeld)
{
    const std::string temp = Root() + "/Temp";
    WriteText(temp + "/nolock/CAB-a", "open but unlocked folder");
    WriteText(temp + "/held/__lock", "");
    WriteText(temp + "/held/CAB-b", "being written");
    WriteText(temp + "/abandoned/__lock", "");
    WriteText(temp + "/abandoned/CAB-c", "left by a crash");
    ForeignLock holdsFile(temp + "/nolock/CAB-a");
    ForeignLock holdsLock(temp + "/held/__lock");
    GetWebCacheManager();
    EXPECT_FALSE(fs::exists(temp + "/nolock"));
    EXPECT_TRUE(fs::exists(temp + "/held/CAB-b"));
    EXPECT_FALSE(fs::exists(temp + "/abandoned"));
}

TEST_F(WebCacheTest, MakeSpaceEvictsTheLeastRecentlyUsedAndNeverAnEntryInUse)
{
    WebCache& cache = GetWebCacheManager().GetActiveCache();
    LibraryFolderOverride::WaitUntilReady(cache);
    const int64_t now = GetCacheTime();
    std::vector<std::string> folders;
    for (int i = 0; i < 4; ++i)
    {
        const int64_t time = now - 400 + 100 * i;
        folders.push_back(MakeEntry("e" + std::to_string(i), {{"CAB-" + std::to_string(i), "data"}}, &time));
        cache.AddEntry(folders.back(), 1000);
    }
    EXPECT_EQ(cache.GetBytesUsed(), 4000u);
    cache.TouchEntry(folders[1], now); // e1 becomes the most recently used
    ForeignLock inUse(folders[0] + "/CAB-0");
    ASSERT_TRUE(IsPathInUse(folders[0]));

    cache.SetMaximumAvailableDiskSpace(4000);
    EXPECT_EQ(cache.GetFreeSpace(), 0u);
    EXPECT_TRUE(cache.MakeSpace(1500)); // e0 is in use: e2 and e3 go, e1 (touched) stays
    EXPECT_TRUE(fs::exists(folders[0]));
    EXPECT_TRUE(fs::exists(folders[1]));
    EXPECT_FALSE(fs::exists(folders[2]));
    EXPECT_FALSE(fs::exists(folders[3]));
    EXPECT_EQ(cache.GetBytesUsed(), 2000u);

    // More than the maximum: everything not in use goes, and it still is not enough.
    EXPECT_FALSE(cache.MakeSpace(5000));
    EXPECT_TRUE(fs::exists(folders[0]));
    EXPECT_FALSE(fs::exists(folders[1]));
    EXPECT_EQ(cache.GetBytesUsed(), 1000u);

    // A maximum below the bytes used leaves no free space rather than wrapping round.
    cache.SetMaximumAvailableDiskSpace(10);
    EXPECT_EQ(cache.GetFreeSpace(), 0u);
    EXPECT_FALSE(cache.MakeSpace(1));

    // A folder deleted behind the cache's back is dropped when eviction meets it.
    fs::remove_all(folders[0]);
    EXPECT_TRUE(cache.MakeSpace(10));
    EXPECT_EQ(cache.GetBytesUsed(), 0u);
    EXPECT_TRUE(cache.GetEntries().empty());
}

TEST_F(WebCacheTest, TheExpirationDelayIsCappedWithOneMessageAndRefreshesTheCacheInfo)
{
    fs::create_directories(Shared());
    WebCache& cache = GetWebCacheManager().GetActiveCache();
    LibraryFolderOverride::WaitUntilReady(cache);
    LogCapture log;
    cache.SetExpirationDelay(20000000);
    EXPECT_EQ(cache.GetExpirationDelay(), 12960000);
    EXPECT_EQ(log.Count("Cache expiration may not be higher then 12960000"), 1);
    EXPECT_EQ(log.Messages().size(), 1u);
    cache.SetExpirationDelay(1000);
    EXPECT_EQ(cache.GetExpirationDelay(), 1000);
    EXPECT_EQ(log.Messages().size(), 1u);
    std::istringstream info(ReadText(Shared() + "/__info"));
    int64_t expiration = 0;
    info >> expiration;
    EXPECT_NEAR(static_cast<double>(expiration), static_cast<double>(GetCacheTime() + 1000), 5.0);
}

TEST_F(WebCacheTest, CleanDeletesTheCacheFolderUnlessItIsInUse)
{
    const int64_t now = GetCacheTime();
    const std::string folder = MakeEntry("entry", {{"CAB-a", "abc"}}, &now);
    WebCache& cache = GetWebCacheManager().GetActiveCache();
    LibraryFolderOverride::WaitUntilReady(cache);
    ASSERT_GT(cache.GetBytesUsed(), 0u);
    {
        ForeignLock inUse(folder + "/CAB-a");
        EXPECT_FALSE(cache.Clean());
        EXPECT_TRUE(fs::exists(folder));
        EXPECT_GT(cache.GetBytesUsed(), 0u);
    }
    EXPECT_TRUE(cache.Clean());
    EXPECT_FALSE(fs::exists(Shared()));
    EXPECT_EQ(cache.GetBytesUsed(), 0u);
    EXPECT_TRUE(cache.GetEntries().empty());
}

// ---------------------------------------------------------------------------------------------
// Disk-cached streams

class DiskCachedStreamTest : public WebCacheTest
{
protected:
    void SetUp() override
    {
        WebCacheTest::SetUp();
        RegisterDownloadModule();
        LibraryFolderOverride::WaitUntilReady(GetWebCacheManager().GetActiveCache());
    }

    std::string EntryFolder(const std::string& url) const
    {
        return Shared() + "/" + GetCachedEntryFolderName(url, 1);
    }
    std::vector<std::string> TempFolders() const
    {
        std::vector<std::string> folders;
        if (fs::exists(Root() + "/Temp"))
            for (const auto& entry : fs::directory_iterator(Root() + "/Temp"))
                folders.push_back(entry.path().string());
        return folders;
    }

    // Feeds the whole file in seeded random pieces of 1 B to 300 KB, a frame after each.
    static void FeedInPieces(VortaWebStream& stream, const std::vector<uint8_t>& bytes, std::mt19937& random,
                             size_t upTo, bool last)
    {
        std::uniform_int_distribution<size_t> pieceSize(1, 300 * 1024);
        for (size_t at = 0; at < upTo;)
        {
            const size_t piece = std::min(pieceSize(random), upTo - at);
            stream.FeedDownloadedData(bytes.data() + at, piece, last && at + piece == upTo);
            at += piece;
            UpdateWebStreams();
        }
    }

    void ExpectCachedFiles(const std::string& folder, const StreamFileCase& c)
    {
        std::vector<std::string> names;
        for (const StreamEntryCase& entry : c.entries)
        {
            names.push_back(entry.name);
            const std::string text = ReadText(folder + "/" + entry.name);
            const std::vector<uint8_t> bytes(text.begin(), text.end());
            ASSERT_EQ(bytes.size(), entry.size) << c.name << " " << entry.name;
            const auto differs = std::mismatch(bytes.begin(), bytes.end(), c.data.begin() + entry.offset).first;
            EXPECT_EQ(differs - bytes.begin(), static_cast<ptrdiff_t>(bytes.size()))
                << c.name << " " << entry.name << ": the first byte that differs";
        }
        std::vector<std::string> listed;
        int64_t time = 0;
        ASSERT_TRUE(ReadCacheEntryInfo(folder, &time, &listed));
        EXPECT_EQ(listed, names);
        EXPECT_NEAR(static_cast<double>(time), static_cast<double>(GetCacheTime()), 5.0);
        EXPECT_FALSE(fs::exists(folder + "/__lock"));
    }
};

TEST_F(DiskCachedStreamTest, StreamsFedInRandomPiecesAreWrittenIntoTheCache)
{
    std::mt19937 random(11);
    uint64_t bytesUsed = 0;
    for (const char* name : {"web3", "web1", "raw3", "raw2", "big3"})
    {
        SCOPED_TRACE(name);
        const StreamFileCase c = StreamFile(name);
        const std::string url = std::string("http://127.0.0.1/bundles/") + name + ".vorta3d?session=4";
        LogCapture log;
        {
            // Disk-cached streams are not checked against the CRC: the cache checks it on reading.
            StreamHolder stream(url.c_str(), c.crc ^ 1u);
            // Two full chunks first (the worker takes full chunks before the end), then the rest;
            // a file shorter than that comes in one go.
            const size_t first = std::min<size_t>(2 * VortaWebStream::kChunkSize, c.stream.size());
            FeedInPieces(*stream, c.stream, random, first, first == c.stream.size());
            if (first < c.stream.size())
            {
                for (int i = 0; i < 2000 && stream->GetFileStream() == nullptr; ++i)
                    usleep(2500);
                ASSERT_NE(stream->GetFileStream(), nullptr);
                const std::vector<std::string> temp = TempFolders();
                ASSERT_EQ(temp.size(), 1u);
                EXPECT_TRUE(IsPathInUse(temp[0])); // the download holds its "__lock"
                EXPECT_FALSE(stream->IsDone());
                EXPECT_EQ(stream->GetLevelsDone(), 0); // disk-cached levels count once finished
                std::vector<uint8_t> rest(c.stream.begin() + static_cast<ptrdiff_t>(first), c.stream.end());
                FeedInPieces(*stream, rest, random, rest.size(), true);
            }
            UpdateUntilDone(*stream);
            ASSERT_TRUE(stream->IsDone());
            ASSERT_FALSE(stream->HasError()) << stream->GetErrorMessage();
            EXPECT_EQ(stream->GetFileStream()->GetKind(),
                      c.compressed ? kCompressedFileStreamDiskCache : kUncompressedFileStreamDiskCache);
            EXPECT_TRUE(stream->IsFinished());
            EXPECT_EQ(stream->GetLevelsDone(), 3);
            EXPECT_TRUE(stream->AreLevelsReady());
            EXPECT_TRUE(stream->HasCacheName());
        }
        const std::string folder = EntryFolder(url);
        ExpectCachedFiles(folder, c);
        EXPECT_TRUE(TempFolders().empty());
        EXPECT_TRUE(log.Contains(url + " cached to " + folder));
        bytesUsed += FolderSize(folder);
        EXPECT_EQ(GetWebCacheManager().GetActiveCache().GetBytesUsed(), bytesUsed);
    }
    EXPECT_EQ(GetWebCacheManager().GetActiveCache().GetEntries().size(), 5u);
}

TEST_F(DiskCachedStreamTest, AShortOrAbandonedDownloadLeavesNoEntry)
{
    std::mt19937 random(12);
    for (const char* name : {"web3", "raw3"})
    {
        SCOPED_TRACE(name);
        const StreamFileCase c = StreamFile(name);
        const std::string url = std::string("http://127.0.0.1/") + name;
        {
            StreamHolder stream(url.c_str(), 0);
            FeedInPieces(*stream, c.stream, random, c.stream.size() - 1000, true);
            UpdateUntilDone(*stream);
            EXPECT_EQ(stream->GetErrorMessage(), "Bad file length.");
        }
        EXPECT_FALSE(fs::exists(EntryFolder(url)));
        EXPECT_TRUE(TempFolders().empty());
        {
            StreamHolder stream(url.c_str(), 0);
            FeedInPieces(*stream, c.stream, random, c.stream.size() / 2, false);
            UpdateWebStreams();
        } // released while the worker waits for more
        EXPECT_FALSE(fs::exists(EntryFolder(url)));
        EXPECT_TRUE(TempFolders().empty());
    }
}

TEST_F(DiskCachedStreamTest, CommittingOverAnEntryOfTheSameURLAndVersionReplacesIt)
{
    const std::string url = "http://127.0.0.1/replaced.vorta3d";
    for (const char* name : {"raw2", "web3"})
    {
        const StreamFileCase c = StreamFile(name);
        StreamHolder stream(url.c_str(), 0);
        stream->FeedDownloadedData(c.stream.data(), c.stream.size(), 1);
        stream->WaitForDecompression();
        ASSERT_FALSE(stream->HasError()) << stream->GetErrorMessage();
    }
    const StreamFileCase second = StreamFile("web3");
    ExpectCachedFiles(EntryFolder(url), second);
    const std::vector<CacheEntryRecord> entries = GetWebCacheManager().GetActiveCache().GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].size, FolderSize(EntryFolder(url)));
    EXPECT_EQ(GetWebCacheManager().GetActiveCache().GetBytesUsed(), FolderSize(EntryFolder(url)));
}

TEST_F(DiskCachedStreamTest, WithoutRoomOrACacheFolderTheDownloadStaysInMemory)
{
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"no room", [] { GetWebCacheManager().GetActiveCache().SetMaximumAvailableDiskSpace(1000); }},
        {"no Library folder", [] { LibraryFolderOverride::Folder().clear(); }},
    };
    for (const Case& c : cases)
        for (const char* name : {"web3", "raw3"})
        {
            SCOPED_TRACE(std::string(c.what) + " " + name);
            c.setUp();
            const StreamFileCase file = StreamFile(name);
            const std::string url = std::string("http://127.0.0.1/") + name;
            StreamHolder stream(url.c_str(), file.crc);
            stream->FeedDownloadedData(file.stream.data(), file.stream.size(), 1);
            stream->WaitForDecompression();
            ASSERT_FALSE(stream->HasError()) << stream->GetErrorMessage();
            EXPECT_FALSE(stream->HasCacheName());
            EXPECT_EQ(stream->GetFileStream()->GetKind(),
                      file.compressed ? kCompressedFileStreamMemory : kUncompressedFileStream);
            EXPECT_EQ(stream->GetFileStream()->GetDirectory().size(), file.entries.size());
            EXPECT_TRUE(stream->IsDone());
            LibraryFolderOverride::Folder() = m_Library.Path();
            EXPECT_FALSE(fs::exists(EntryFolder(url)));
            EXPECT_TRUE(TempFolders().empty());
        }
}

TEST_F(DiskCachedStreamTest, OverlappingEntriesFailTheWriteInsteadOfWaitingForEver)
{
    // Two entries of which the first runs on past the first piece while the second lies inside
    // it: the second could only wait for a file that stays open.
    std::string area;
    auto word = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            area.push_back(static_cast<char>((v >> shift) & 0xFF));
    };
    word(2);
    area += std::string("CAB-a") + '\0';
    word(64);
    word(300000);
    area += std::string("CAB-b") + '\0';
    word(100);
    word(10);
    area.resize(300064 + 16, 'z');
    UncompressedFileStreamDiskCache stream("http://127.0.0.1/overlap", 1);
    stream.SetExpectedSize(static_cast<uint32_t>(area.size()));
    stream.Process(reinterpret_cast<const uint8_t*>(area.data()), static_cast<uint32_t>(area.size()));
    EXPECT_EQ(stream.GetError(), "Couldn't write to cache file!");
    stream.Finish();
    EXPECT_FALSE(fs::exists(Shared() + "/" + GetCachedEntryFolderName("http://127.0.0.1/overlap", 1)));
}
} // namespace
