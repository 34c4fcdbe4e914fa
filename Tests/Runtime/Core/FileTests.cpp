/*
 * Exercises the File class and the whole-file helpers on real files in a temporary folder: open
 * modes and retries, positioned reads and writes, end of file and sizes beyond 32 bits. The
 * fixture puts a recorder in place of the sleep between open attempts, so retries cost no time and
 * a test can make a file appear during a chosen pause. Log output is captured as well, and several
 * tests count the messages, so an extra or missing message fails them just as a wrong result does.
 */
#include "Runtime/Core/File.h"

#include "Tests/Runtime/Core/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_Folder.Path().empty());
        // These are static because the sleep function is called without an object, so they outlive
        // a test and have to be reset before the next.
        s_Sleeps.clear();
        s_FileToCreateOnSleep.clear();
        s_CreateOnSleepNumber = 0;
        SetFileRetrySleepFunction(RecordSleep);
    }
    // Takes the recorder out again, so that opens outside this fixture do not end up in its list.
    void TearDown() override { SetFileRetrySleepFunction(nullptr); }

    static void RecordSleep(double seconds)
    {
        s_Sleeps.push_back(seconds);
        // Pauses count from one, since the new one is already in the list; the default of 0
        // therefore never creates a file.
        if (static_cast<int>(s_Sleeps.size()) == s_CreateOnSleepNumber)
            WriteTextFile(s_FileToCreateOnSleep, "late");
    }

    static std::string ReadBack(const std::string& path)
    {
        TempString contents;
        EXPECT_TRUE(ReadWholeFile(contents, path));
        // Built with its length so that zero bytes in the file survive the copy.
        return std::string(contents.data(), contents.size());
    }

    static inline std::vector<double> s_Sleeps;
    static inline std::string s_FileToCreateOnSleep;
    static inline int s_CreateOnSleepNumber = 0;

    TemporaryFolder m_Folder;
    LogCapture m_Log;
};

double TotalOf(const std::vector<double>& values)
{
    double total = 0;
    for (double value : values)
        total += value;
    return total;
}

TEST_F(FileTest, RetriedOpenOfAMissingFileMakesFiveAttemptsOverPointEightSecondsAndLogsOnce)
{
    // Relative through the base folder, so the message shows the path as given.
    BaseFolderScope base(m_Folder.Path());
    File file;
    EXPECT_FALSE(file.Open("missing.bin", kFileReadMode, kFileOpenRetry));
    EXPECT_FALSE(file.IsOpen());

    // Five attempts leave four pauses between them.
    EXPECT_EQ(s_Sleeps, (std::vector<double>{0.2, 0.2, 0.2, 0.2}));
    EXPECT_NEAR(TotalOf(s_Sleeps), 0.8, 1e-9);
    ASSERT_EQ(m_Log.Messages().size(), 1u);
    EXPECT_EQ(m_Log.Messages()[0].text, "Failed to open file at path: missing.bin");
    // The message's source line is checked too, so moving the logging statement means changing
    // this number.
    EXPECT_EQ(m_Log.Messages()[0].line, 293);
    EXPECT_EQ(m_Log.Messages()[0].mode, kLogModeError);
}

TEST_F(FileTest, TheFifthAttemptStillOpensAFileThatAppearedDuringTheLastPause)
{
    s_FileToCreateOnSleep = m_Folder / "late.bin";
    // The fourth pause lies between attempts four and five, so only the last attempt can find the
    // file.
    s_CreateOnSleepNumber = 4;
    File file;
    ASSERT_TRUE(file.Open(s_FileToCreateOnSleep, kFileReadMode, kFileOpenRetry));
    EXPECT_EQ(s_Sleeps.size(), 4u);
    EXPECT_TRUE(m_Log.Messages().empty());
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 4u);
    EXPECT_STREQ(buffer, "late");
    file.Close();
}

TEST_F(FileTest, OpenRetriesOnlyWithTheRetryOptionAndKeepsQuietOnlyWhenSilent)
{
    struct Case
    {
        int options;
        size_t pauses;
        size_t messages;
    };
    // The two options are bits that act on their own: retry decides the pauses, silent the
    // message, and together they give four pauses without a message.
    const Case cases[] = {
        {kFileOpenNoOptions, 0, 1},
        {kFileOpenSilent, 0, 0},
        {kFileOpenRetry, 4, 1},
        {kFileOpenRetry | kFileOpenSilent, 4, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        // Pauses and messages pile up across rows, so both are cleared to count one row alone.
        s_Sleeps.clear();
        m_Log.Clear();
        File file;
        EXPECT_FALSE(file.Open(m_Folder / "missing", kFileReadMode, c.options));
        EXPECT_EQ(s_Sleeps.size(), c.pauses);
        EXPECT_EQ(m_Log.Messages().size(), c.messages);
    }
}

TEST_F(FileTest, ModesCreateTruncateUpdateAndAppend)
{
    std::string path = m_Folder / "modes.txt";
    File file;
    EXPECT_FALSE(file.Open(path, kFileReadWriteMode, kFileOpenSilent)) << "r+b needs the file";

    ASSERT_TRUE(file.Open(path, kFileWriteMode));
    EXPECT_TRUE(file.Write("hello world", 11));
    EXPECT_EQ(file.GetPosition(), 11);
    file.Close();

    ASSERT_TRUE(file.Open(path, kFileReadWriteMode));
    EXPECT_EQ(file.GetPosition(), 0);
    // Offset 6 is the start of "world"; five bytes are replaced in place and the length stays 11.
    EXPECT_TRUE(file.WriteAt(6, "WORLD", 5));
    file.Close();
    EXPECT_EQ(ReadBack(path), "hello WORLD");

    ASSERT_TRUE(file.Open(path, kFileAppendMode));
    EXPECT_EQ(file.GetPosition(), 11) << "append starts at the file's length";
    EXPECT_TRUE(file.Write("!", 1));
    EXPECT_EQ(file.GetPosition(), 12);
    file.Close();
    EXPECT_EQ(ReadBack(path), "hello WORLD!");

    ASSERT_TRUE(file.Open(path, kFileWriteMode));
    file.Close();
    EXPECT_EQ(FileSizeAtPath(path), 0) << "wb truncates";
}

TEST_F(FileTest, AnUnknownModeIsRefusedOnceWithAMessageEvenWhenSilentOrRetrying)
{
    WriteTextFile(m_Folder / "a", "a");
    EXPECT_EQ(OpenFileWithMode(m_Folder / "a", 4), nullptr);
    EXPECT_EQ(m_Log.Messages().size(), 1u);
    m_Log.Clear();
    File file;
    // Neither option applies to a bad mode: no pause is made, and the message comes although
    // silent was asked for.
    EXPECT_FALSE(file.Open(m_Folder / "a", -1, kFileOpenSilent | kFileOpenRetry));
    EXPECT_TRUE(s_Sleeps.empty());
    EXPECT_EQ(m_Log.Messages().size(), 1u);
}

TEST_F(FileTest, AFolderDoesNotOpenAsAFile)
{
    File file;
    // Linux lets a folder be opened for reading, so the refusal has to come from a check of its
    // own.
    EXPECT_FALSE(file.Open(m_Folder.Path(), kFileReadMode, kFileOpenSilent));
    EXPECT_EQ(FileSizeAtPath(m_Folder.Path()), 0);
    TempString contents;
    EXPECT_FALSE(ReadWholeFile(contents, m_Folder.Path()));
}

TEST_F(FileTest, OpenKeepsThePathAsGivenAndCloseForgetsIt)
{
    BaseFolderScope base(m_Folder.Path());
    WriteTextFile(m_Folder / "rel.txt", "abc");
    File file;
    ASSERT_TRUE(file.Open("rel.txt", kFileReadMode));
    EXPECT_EQ(file.GetPath(), "rel.txt");
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(file.GetPath(), "");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Close()) << "closing a closed file is harmless";
}

TEST_F(FileTest, ReadsAndWritesOnAClosedFileAreRefusedWithTheirMessages)
{
    File file;
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), 0u);
    EXPECT_EQ(file.ReadAt(0, buffer, 4), 0u);
    EXPECT_FALSE(file.Write("abcd", 4));
    EXPECT_FALSE(file.WriteAt(0, "abcd", 4));

    // One message for each call, in call order. Read and ReadAt share their text, as do Write and
    // WriteAt, so only the line number tells which call logged it.
    ASSERT_EQ(m_Log.Messages().size(), 4u);
    const char* reading = "Reading failed because the file was not opened";
    const char* writing = "Writing failed because the file was not opened";
    EXPECT_EQ(m_Log.Messages()[0].text, reading);
    EXPECT_EQ(m_Log.Messages()[0].line, 348);
    EXPECT_EQ(m_Log.Messages()[1].text, reading);
    EXPECT_EQ(m_Log.Messages()[1].line, 390);
    EXPECT_EQ(m_Log.Messages()[2].text, writing);
    EXPECT_EQ(m_Log.Messages()[2].line, 422);
    EXPECT_EQ(m_Log.Messages()[3].text, writing);
    EXPECT_EQ(m_Log.Messages()[3].line, 464);
}

TEST_F(FileTest, ReadAtTheCurrentPositionDoesNotSeek)
{
    // A pipe cannot seek: a read there succeeds only when no seek is made.
    std::string path = m_Folder / "pipe";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Opening a pipe waits for the other end, so the writer needs its own thread; a single thread
    // would hang in its first open.
    std::thread writer([&path] {
        int descriptor = open(path.c_str(), O_WRONLY);
        if (descriptor >= 0)
        {
            ssize_t written = write(descriptor, "abcdefgh", 8);
            (void)written;
            close(descriptor);
        }
    });

    File file;
    ASSERT_TRUE(file.Open(path, kFileReadMode));
    char buffer[5] = {};
    // Offset 0 is where a fresh open stands, and the 4 bytes read move the position to 4, the
    // offset of the next call.
    EXPECT_EQ(file.ReadAt(0, buffer, 4), 4u);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(file.ReadAt(4, buffer, 4), 4u);
    EXPECT_STREQ(buffer, "efgh");
    EXPECT_EQ(file.GetPosition(), 8);

    // Another offset needs a seek, which fails here and leaves the position unknown.
    EXPECT_EQ(file.ReadAt(0, buffer, 4), 0u);
    EXPECT_EQ(file.GetPosition(), -1);
    file.Close();
    writer.join();
    EXPECT_TRUE(m_Log.Messages().empty());
}

TEST_F(FileTest, AFailedSeekLeavesThePositionUnknownSoTheNextPositionedReadSeeksAgain)
{
    std::string path = m_Folder / "data.bin";
    WriteTextFile(path, "0123456789");
    File file;
    ASSERT_TRUE(file.Open(path, kFileReadMode));
    char buffer[4] = {};
    // A negative offset cannot be sought. The position becomes -1, which matches no valid offset,
    // so the read at 2 has to seek and ends at 2 + 3 = 5.
    EXPECT_EQ(file.ReadAt(-1, buffer, 3), 0u);
    EXPECT_EQ(file.GetPosition(), -1);
    EXPECT_EQ(file.ReadAt(2, buffer, 3), 3u);
    EXPECT_STREQ(buffer, "234");
    EXPECT_EQ(file.GetPosition(), 5);
    EXPECT_FALSE(file.WriteAt(-5, "x", 1));
    EXPECT_EQ(file.GetPosition(), -1);
    file.Close();
}

TEST_F(FileTest, ReadingPastTheEndReturnsWhatArrivedAndSeesDataAppendedLater)
{
    std::string path = m_Folder / "growing.bin";
    WriteTextFile(path, "abc");
    File reader;
    ASSERT_TRUE(reader.Open(path, kFileReadMode));
    char buffer[8] = {};
    EXPECT_EQ(reader.Read(buffer, 8), 3u);
    EXPECT_EQ(reader.GetPosition(), 3);
    EXPECT_EQ(reader.Read(buffer, 8), 0u);

    File writer;
    ASSERT_TRUE(writer.Open(path, kFileAppendMode));
    EXPECT_TRUE(writer.Write("de", 2));
    // Closing flushes the two bytes into the file, where the reader can see them.
    writer.Close();

    // The same position, so no seek: only a cleared end-of-file state lets the bytes through.
    memset(buffer, 0, sizeof(buffer));
    EXPECT_EQ(reader.ReadAt(3, buffer, 8), 2u);
    EXPECT_STREQ(buffer, "de");
    reader.Close();
}

TEST_F(FileTest, PositionsAndSizesBeyondFourGigabytesStayExact)
{
    // 5 GB and 7 bytes; cut to 32 bits it would be 1 GB and 7, so an offset narrowed on the way
    // would show up as a wrong size.
    const int64_t offset = (int64_t{5} << 30) + 7;
    std::string path = m_Folder / "sparse.bin";
    File file;
    ASSERT_TRUE(file.Open(path, kFileWriteMode));
    // Writing far past the end leaves a hole, so on file systems with sparse files the test takes
    // little disk space.
    ASSERT_TRUE(file.WriteAt(offset, "xyz", 3));
    EXPECT_EQ(file.GetPosition(), offset + 3);
    file.Close();
    EXPECT_EQ(FileSizeAtPath(path), offset + 3);

    ASSERT_TRUE(file.Open(path, kFileAppendMode));
    EXPECT_EQ(file.GetPosition(), offset + 3);
    file.Close();

    ASSERT_TRUE(file.Open(path, kFileReadMode));
    char buffer[4] = {};
    // Three bytes are asked for from the second of the last three, so only two arrive.
    EXPECT_EQ(file.ReadAt(offset + 1, buffer, 3), 2u);
    EXPECT_STREQ(buffer, "yz");
    file.Close();
}

TEST_F(FileTest, DestroyingAnOpenFileClosesItSoBufferedWritesLand)
{
    std::string path = m_Folder / "unclosed.txt";
    {
        File file;
        ASSERT_TRUE(file.Open(path, kFileWriteMode));
        ASSERT_TRUE(file.Write("buffered", 8));
    }
    EXPECT_EQ(ReadBack(path), "buffered");
}

TEST_F(FileTest, WholeFileHelpersReadWriteAndReportSizes)
{
    std::string path = m_Folder / "whole.bin";
    // The zero and the newline show that the length is what counts and that no line endings are
    // converted.
    const char data[] = {'a', '\0', 'b', '\n', 'c'};
    ASSERT_TRUE(WriteWholeFile(data, sizeof(data), path));
    EXPECT_EQ(FileSizeAtPath(path), 5);
    EXPECT_EQ(ReadBack(path), std::string(data, sizeof(data)));

    char prefix[3] = {};
    EXPECT_TRUE(ReadFileBytes(path, prefix, 3));
    EXPECT_EQ(std::string(prefix, 3), std::string(data, 3));
    char tooMany[6] = {};
    EXPECT_FALSE(ReadFileBytes(path, tooMany, 6)) << "the file holds only 5 bytes";

    ASSERT_TRUE(WriteWholeFile("z", 1, path));
    EXPECT_EQ(ReadBack(path), "z") << "rewriting truncates";

    // A null pointer is fine with length 0 and leaves an empty file.
    ASSERT_TRUE(WriteWholeFile(nullptr, 0, path));
    EXPECT_EQ(FileSizeAtPath(path), 0);
    EXPECT_EQ(ReadBack(path), "");
}

TEST_F(FileTest, WholeFileHelpersFailOnAMissingFileAndLeaveTheStringEmpty)
{
    std::string missing = m_Folder / "missing";
    // Starts filled, so that being empty afterwards proves that the failed read cleared it.
    TempString contents("old contents");
    EXPECT_FALSE(ReadWholeFile(contents, missing));
    EXPECT_TRUE(contents.empty());
    // A missing file reports 0 just like an empty one, so the size cannot tell them apart.
    EXPECT_EQ(FileSizeAtPath(missing), 0);
    char buffer[1];
    EXPECT_FALSE(ReadFileBytes(missing, buffer, 1));
    EXPECT_FALSE(WriteWholeFile("x", 1, m_Folder / "no/such/folder/file"));
    ASSERT_FALSE(m_Log.Messages().empty());
    EXPECT_EQ(m_Log.Messages()[0].text, "Failed to open file at path: " + missing);
}
}
