/*
 * Sends messages through LogMessage, the error macro and the console printers, and compares what
 * reaches the console file, the log callback and the listeners. Console output goes to a temporary
 * file for the length of a test, while the recording functions append to file-level vectors
 * because plain functions carry no state of their own. The fixture marks the running thread as the
 * main one and empties the callback and listener records before a test, then takes the hooks out
 * afterwards, since hooks are shared by the whole program and would otherwise see the next test's
 * messages.
 */
#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MainThread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Captures everything printed to the console file for the test's lifetime.
class ConsoleCapture
{
public:
    ConsoleCapture() : m_File(tmpfile()) { SetConsoleFile(m_File); }
    // Detaches the file before closing it; in the other order a print could reach a closed stream.
    ~ConsoleCapture()
    {
        SetConsoleFile(nullptr);
        fclose(m_File);
    }
    // Returns everything printed since construction, not just since the last call, and leaves the
    // stream ready for more printing.
    std::string Text()
    {
        fflush(m_File);
        // The position equals the size only while the stream stands at its end, which holds after
        // a print and after the seek that closes this method.
        long size = ftell(m_File);
        std::string text(static_cast<size_t>(size), '\0');
        rewind(m_File);
        size_t read = fread(text.data(), 1, text.size(), m_File);
        // A short read would otherwise leave zero bytes at the end of the text.
        text.resize(read);
        // C asks for a seek between reading and writing on one stream; going to the end also keeps
        // the size taken by the next call right.
        fseek(m_File, 0, SEEK_END);
        return text;
    }

private:
    FILE* m_File;
};

struct CallbackRecord
{
    std::string message;
    int logType;
};
std::vector<CallbackRecord> s_Callbacks;

void RecordingCallback(const char* message, const char*, int logType)
{
    s_Callbacks.push_back({message, logType});
}

// Records first and logs second, so a nested message that got through would show up as a further
// record.
void ReentrantCallback(const char* message, const char*, int logType)
{
    s_Callbacks.push_back({message, logType});
    LogMessage("logged from inside the callback", 0, "", 7, kLogModeError, 0, 0);
}

std::vector<int> s_RemovedIdentifiers;
void RecordingRemoval(int identifier)
{
    s_RemovedIdentifiers.push_back(identifier);
}

std::vector<std::string> s_ListenerTexts;
void RecordingListener(int, const char* format, va_list args)
{
    char buffer[256];
    // Cuts the text at 255 characters, which is enough for the short messages these tests send.
    vsnprintf(buffer, sizeof(buffer), format, args);
    s_ListenerTexts.push_back(buffer);
}

class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordMainThread();
        s_Callbacks.clear();
        s_ListenerTexts.clear();
    }
    // Leaves the preprocess hook alone; the test that installs one removes it itself.
    void TearDown() override
    {
        SetLogCallback(nullptr, false);
        SetConsolePrintHook(nullptr);
        SetRemoveLogEntriesCallback(nullptr);
        CleanupLogListeners();
    }
};
}

TEST_F(LogTest, ErrorPrintsMessageBlankLinePositionAndEmptyLine)
{
    ConsoleCapture console;
    LogMessage("Something broke", 0, "", 42, kLogModeError, 0, 0);
    EXPECT_EQ(console.Text(), "Something broke\n \n(Filename:  Line: 42)\n\n");
}

TEST_F(LogTest, NonZeroErrorNumberAddsTheErrorToThePositionLine)
{
    ConsoleCapture console;
    LogMessage("Open failed", 13, "", 9, kLogModeError, 0, 0);
    // The number 13 is shown ahead of the file name; an error number of 0, as in the test above,
    // leaves that part out.
    EXPECT_EQ(console.Text(), "Open failed\n \n(Error: 13 Filename:  Line: 9)\n\n");
}

TEST_F(LogTest, FormattedGuardUsesTheGivenLine)
{
    ConsoleCapture console;
    // The macro takes the line as an argument, so the expected text doesn't depend on where this
    // call stands.
    VORTA_ERROR_AT_LINE(1018, "value %d of %s", 3, "five");
    EXPECT_EQ(console.Text(), "value 3 of five\n \n(Filename:  Line: 1018)\n\n");
}

TEST_F(LogTest, LongFormattedMessagesAreKeptWhole)
{
    ConsoleCapture console;
    std::string longText(5000, 'x');
    VORTA_ERROR_AT_LINE(1, "%s", longText.c_str());
    EXPECT_EQ(console.Text(), longText + "\n \n(Filename:  Line: 1)\n\n");
}

TEST_F(LogTest, ModeFlagsClassifyLogTypeAndPrinterType)
{
    struct Case
    {
        int mode;
        int logType;
        int printerType;
    };
    // Log type and printer type are worked out separately. 0x4 alone is a plain log with printer
    // type 3; with 0x800 added, 0x804 becomes an error but keeps printer type 3.
    const Case cases[] = {
        {0x20104, kLogTypeException, 3}, {0x20000, kLogTypeException, 0},
        {0x1, kLogTypeError, 0},         {0x8011, kLogTypeError, 0},
        {0x40001, kLogTypeError, 0},     {0x804, kLogTypeError, 3},
        {0x100000, kLogTypeError, 0},    {0x2, kLogTypeAssert, 1},
        {0x200, kLogTypeWarning, 2},     {0x1000, kLogTypeWarning, 0},
        {0x80, kLogTypeWarning, 2},      {0x4, kLogTypeLog, 3},
        {0x400, kLogTypeLog, 3},         {0x0, kLogTypeLog, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(LogTypeFromMode(c.mode), c.logType) << std::hex << c.mode;
        EXPECT_EQ(ConsolePrinterTypeFromMode(c.mode), c.printerType) << std::hex << c.mode;
    }
}

TEST_F(LogTest, MessageLoggedInsideTheCallbackIsDropped)
{
    ConsoleCapture console;
    AddLogListener(RecordingListener);
    SetLogCallback(ReentrantCallback, false);
    LogMessage("outer", 0, "", 1, kLogModeError, 0, 0);

    // The nested message was sent while the outer one was still being delivered, and callback,
    // listener and console each hold the outer one alone.
    ASSERT_EQ(s_Callbacks.size(), 1u);
    EXPECT_EQ(s_Callbacks[0].message, "outer");
    EXPECT_EQ(s_Callbacks[0].logType, kLogTypeError);
    ASSERT_EQ(s_ListenerTexts.size(), 1u);
    EXPECT_EQ(s_ListenerTexts[0], "outer\n\n");
    EXPECT_EQ(console.Text(), "outer\n \n(Filename:  Line: 1)\n\n");

    // The guard is released afterwards: the next message is logged normally.
    LogMessage("next", 0, "", 2, kLogModeLog, 0, 0);
    // The reentrant callback is still installed, so a count of 2 and not 3 shows that its second
    // nested message was dropped too.
    EXPECT_EQ(s_Callbacks.size(), 2u);
}

TEST_F(LogTest, UnthreadedCallbackSkipsOtherThreadsButStillPrints)
{
    ConsoleCapture console;
    SetLogCallback(RecordingCallback, false);
    std::thread worker([] { LogMessage("from worker", 0, "", 3, kLogModeLog, 0, 0); });
    // Joining first makes the worker's effects visible here and avoids a race on s_Callbacks.
    worker.join();
    EXPECT_TRUE(s_Callbacks.empty());
    EXPECT_EQ(console.Text(), "from worker\n \n(Filename:  Line: 3)\n\n");

    // Passing true lets messages from other threads through. The count of 1 below also shows that
    // the earlier worker message was dropped and not kept for later.
    SetLogCallback(RecordingCallback, true);
    std::thread threaded([] { LogMessage("threaded", 0, "", 4, kLogModeLog, 0, 0); });
    threaded.join();
    ASSERT_EQ(s_Callbacks.size(), 1u);
    EXPECT_EQ(s_Callbacks[0].message, "threaded");
}

TEST_F(LogTest, ListenersGetTheErrorNumberFormat)
{
    ConsoleCapture console;
    AddLogListener(RecordingListener);
    LogMessage("bad", 5, "", 1, kLogModeError, 0, 0);
    ASSERT_EQ(s_ListenerTexts.size(), 1u);
    // Listeners get the error number as part of the message, whereas the console puts it on the
    // position line.
    EXPECT_EQ(s_ListenerTexts[0], "bad (Error: 5)\n\n");
}

TEST_F(LogTest, PrintHookReturningOtherThanOneSuppressesTheConsole)
{
    ConsoleCapture console;
    // A lambda can use statics without capturing them, so it still converts to a plain function
    // pointer.
    static int s_HookCalls;
    static int s_HookResult;
    s_HookCalls = 0;
    SetConsolePrintHook([](int, const char*, va_list) {
        ++s_HookCalls;
        return s_HookResult;
    });
    s_HookResult = 0;
    PrintConsole("hidden %d\n", 1);
    EXPECT_EQ(console.Text(), "");
    s_HookResult = 1;
    PrintConsole("shown %d\n", 2);
    EXPECT_EQ(console.Text(), "shown 2\n");
    EXPECT_EQ(s_HookCalls, 2);
}

TEST_F(LogTest, PreprocessHookRewritesFileLineAndStackTrace)
{
    ConsoleCapture console;
    SetLogPreprocessHook([](const char*, std::string& stripped, std::string& stack, int,
                            std::string& file, int& line, int, int) {
        stripped = "frame";
        stack = "frame\nframe2";
        file = "Game.cs";
        line = 77;
    });
    LogMessage("hello", 0, "", 1, kLogModeLog, 0, 0);
    // The hook has to go before the test ends, since TearDown doesn't clear it.
    SetLogPreprocessHook(nullptr);
    EXPECT_EQ(console.Text(), "hello\nframe\nframe2 \n(Filename: Game.cs Line: 77)\n\n");
}

TEST_F(LogTest, PrintConsoleInLinesCutsLongLinesAndSkipsBreakRuns)
{
    struct Case
    {
        std::string text;
        int width;
        std::vector<size_t> lineLengths;
    };
    // A width of -1 selects the built-in limit: 3000 characters give 1023 + 1023 + 954. With width
    // 4, "abcdef" is cut into 4 and 2. A run of breaks counts as one, and a run at the start gives
    // no line at all.
    const Case cases[] = {
        {std::string(3000, 'a'), -1, {1023, 1023, 954}},
        {"\r\n\r\nA\r\nB", -1, {1, 1}},
        {"abcdef\n\n\nxy", 4, {4, 2, 2}},
        {"", -1, {}},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        PrintConsoleInLines(c.text.c_str(), c.width);
        std::string printed = console.Text();
        std::vector<size_t> lengths;
        size_t start = 0;
        for (size_t end; (end = printed.find('\n', start)) != std::string::npos; start = end + 1)
            lengths.push_back(end - start);
        // start stands just past the last newline, so equality means that nothing was printed
        // without a closing line break. For empty output both are 0.
        EXPECT_EQ(start, printed.size());
        EXPECT_EQ(lengths, c.lineLengths) << c.text.substr(0, 20);
    }
}

namespace
{
TEST_F(LogTest, RemovingEntriesByIdentifierReachesOnlyAnInstalledKeeper)
{
    // SetUp doesn't empty this vector.
    s_RemovedIdentifiers.clear();
    RemoveLogEntriesWithIdentifier(5);
    SetRemoveLogEntriesCallback(&RecordingRemoval);
    RemoveLogEntriesWithIdentifier(-1234);
    RemoveLogEntriesWithIdentifier(0);
    SetRemoveLogEntriesCallback(nullptr);
    RemoveLogEntriesWithIdentifier(7);
    // 5 and 7 were sent with no callback installed and leave no trace, while negative and zero
    // identifiers are passed on unchanged.
    EXPECT_EQ((std::vector<int>{-1234, 0}), s_RemovedIdentifiers);
}
} // namespace
