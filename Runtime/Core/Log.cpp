/*
 * Routes each message to the managed callback, the registered listeners and the console.
 * LogFormatted builds the text and calls LogMessage, which lets the preprocess hook supply stack
 * traces and a new position before LogMessageCore delivers to the three outputs in that order.
 * Console text then goes through PrintConsoleWithType, where the print hook can end the print
 * before anything reaches the stream. The hooks, the stream and the listener ring are shared by
 * all threads, while the recursion flag is kept per thread.
 */
#include "Runtime/Core/Log.h"

#include "Runtime/Core/MainThread.h"

#include <cstdlib>
#include <cstring>

namespace
{
LogCallback s_LogCallback = nullptr;
bool s_LogCallbackThreaded = false;
LogPreprocessHook s_PreprocessHook = nullptr;
ConsolePrintHook s_ConsolePrintHook = nullptr;
FILE* s_ConsoleFile = nullptr;

// Circular list with a sentinel; the sentinel itself is never a listener.
struct ListenerNode
{
    LogListener listener;
    ListenerNode* previous;
    ListenerNode* next;
};
// Pointing at itself makes an empty ring, so adding and removing need no null checks. The
// addresses are constants, so the ring is ready before any dynamic initialiser runs.
ListenerNode s_ListenerSentinel = {nullptr, &s_ListenerSentinel, &s_ListenerSentinel};

thread_local int t_InsideLogMessage = 0;

int PrintConsoleTyped(int type, const char* format, ...) __attribute__((format(printf, 2, 3)));
int PrintConsoleTyped(int type, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int result = PrintConsoleWithType(type, format, args);
    va_end(args);
    return result;
}
}

// The order of the tests decides when several flags are set. kLogModeScriptingException (0x20104)
// also has 0x100, which is in the error mask, so the exception test must come first.
// kLogModeErrorWithInfo (0x8011) matches the error mask through 0x10 and 0x1.
int LogTypeFromMode(int mode)
{
    if (mode & 0x20000)
        return kLogTypeException;
    if (mode & 0x102951)
        return kLogTypeError;
    if (mode & 0x2)
        return kLogTypeAssert;
    if (mode & 0x1280)
        return kLogTypeWarning;
    return kLogTypeLog;
}

// Precedence differs from LogTypeFromMode: the log bits are tested first and errors are what
// remains. A mode of 0x5 therefore prints as type 3 although it is classified as an error, and
// 0x20104 also gives 3 through its 0x4 bit.
int ConsolePrinterTypeFromMode(int mode)
{
    if (mode & 0x404)
        return 3;
    if (mode & 0x280)
        return 2;
    if (mode & 0x2)
        return 1;
    return 0;
}

void SetLogCallback(LogCallback callback, bool threaded)
{
    s_LogCallback = callback;
    s_LogCallbackThreaded = threaded;
}

void SetLogPreprocessHook(LogPreprocessHook hook) { s_PreprocessHook = hook; }

void SetConsolePrintHook(ConsolePrintHook hook) { s_ConsolePrintHook = hook; }
ConsolePrintHook GetConsolePrintHook() { return s_ConsolePrintHook; }

namespace
{
RemoveLogEntriesCallback s_RemoveLogEntriesCallback = nullptr;
}

void SetRemoveLogEntriesCallback(RemoveLogEntriesCallback callback) { s_RemoveLogEntriesCallback = callback; }

void RemoveLogEntriesWithIdentifier(int identifier)
{
    if (s_RemoveLogEntriesCallback != nullptr)
        s_RemoveLogEntriesCallback(identifier);
}

void SetConsoleFile(FILE* file) { s_ConsoleFile = file; }

const char* GetConsoleLogPath() { return ""; }

void LogMessage(const char* message, int errorNumber, const char* file, int line, int mode,
                int instanceID, int identifier)
{
    // Null becomes empty text here because a std::string is built from file below, and
    // constructing one from null is undefined.
    if (message == nullptr)
        message = "";
    if (file == nullptr)
        file = "";

    if (s_PreprocessHook != nullptr)
    {
        std::string strippedStackTrace;
        std::string stackTrace;
        // The hook gets its own copies of file and line to rewrite; the message itself is passed
        // on unchanged.
        std::string fileCopy(file);
        int lineCopy = line;
        s_PreprocessHook(message, strippedStackTrace, stackTrace, errorNumber, fileCopy, lineCopy,
                         mode, instanceID);
        LogMessageCore(message, strippedStackTrace.c_str(), stackTrace.c_str(), errorNumber,
                       fileCopy.c_str(), lineCopy, mode, instanceID, identifier);
        return;
    }
    LogMessageCore(message, "", "", errorNumber, file, line, mode, instanceID, identifier);
}

void LogMessageCore(const char* message, const char* strippedStackTrace, const char* stackTrace,
                    int errorNumber, const char* file, int line, int mode, int instanceID,
                    int identifier)
{
    // Repeated from LogMessage because this function can also be called directly. stackTrace is
    // left alone, since null has its own meaning below: no trace is appended.
    if (message == nullptr)
        message = "";
    if (file == nullptr)
        file = "";
    if (strippedStackTrace == nullptr)
        strippedStackTrace = "";

    const int logType = LogTypeFromMode(mode);

    // A message logged while this thread is already logging (from a hook or the managed
    // callback) would recurse without end; it is dropped.
    if (t_InsideLogMessage == 1)
        return;
    t_InsideLogMessage = 1;

    // Until the main thread has been recorded, a callback that is not threaded receives nothing.
    if (s_LogCallback != nullptr && (s_LogCallbackThreaded || CurrentThreadIsMainThread()))
        s_LogCallback(message, strippedStackTrace, logType);

    std::string consoleText(message);
    // An empty trace still adds the newline, so a message from LogMessage without a hook takes the
    // multi-line format below. The single-line format needs a null trace and a message without
    // line breaks.
    if (stackTrace != nullptr)
    {
        consoleText += '\n';
        consoleText += stackTrace;
    }

    // Listeners get the message without the stack trace. It travels as an argument, never as the
    // format, so a percent sign in it is printed as it stands.
    if (errorNumber != 0)
        NotifyLogListeners(logType, "%s (Error: %d)\n\n", message, errorNumber);
    else
        NotifyLogListeners(logType, "%s\n\n", message);

    const int printerType = ConsolePrinterTypeFromMode(mode);
    const bool multiLine = consoleText.find('\n') != std::string::npos;
    // Widened to long to match the %li conversions.
    const long errorLong = errorNumber;
    const long lineLong = line;
    if (multiLine)
    {
        if (errorNumber != 0)
            PrintConsoleTyped(printerType, "%s \n(Error: %li Filename: %s Line: %li)\n\n",
                              consoleText.c_str(), errorLong, file, lineLong);
        else
            PrintConsoleTyped(printerType, "%s \n(Filename: %s Line: %li)\n\n",
                              consoleText.c_str(), file, lineLong);
    }
    else
    {
        if (errorNumber != 0)
            PrintConsoleTyped(printerType, "%s (Error: %li Filename: %s Line: %li)\n",
                              consoleText.c_str(), errorLong, file, lineLong);
        else
            PrintConsoleTyped(printerType, "%s (Filename: %s Line: %li)\n", consoleText.c_str(),
                              file, lineLong);
    }

    t_InsideLogMessage = 0;
}

int PrintConsoleWithType(int type, const char* format, va_list args)
{
    if (s_ConsolePrintHook != nullptr)
    {
        // The hook works on a copy because reading a va_list uses it up, and args is still needed
        // by vfprintf if the hook returns 1.
        va_list hookArgs;
        va_copy(hookArgs, args);
        int result = s_ConsolePrintHook(type, format, hookArgs);
        va_end(hookArgs);
        if (result != 1)
            return result;
    }
    FILE* file = s_ConsoleFile != nullptr ? s_ConsoleFile : stdout;
    vfprintf(file, format, args);
    fflush(file);
    return 0;
}

int PrintConsole(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int result = PrintConsoleWithType(kConsoleTypePlain, format, args);
    va_end(args);
    return result;
}

void PrintConsoleInLines(const char* text, int width)
{
    if (text == nullptr)
        return;
    // A width of 0 or below -1 prints nothing; a limit of 0 would also keep the loop from ever
    // advancing.
    const size_t limit = width == -1 ? 1023 : (width < 0 ? 0 : static_cast<size_t>(width));
    if (limit == 0)
        return;

    auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
    const char* cursor = text;
    while (isBreak(*cursor))
        ++cursor;

    std::string piece;
    while (*cursor != '\0')
    {
        // With width 4, "abcdef\n\ngh" prints as "abcd", "ef" and "gh". The first piece is cut, so
        // the cursor stays inside the line; after "ef" the whole run of breaks is skipped, which
        // means blank lines are not printed.
        size_t length = strcspn(cursor, "\r\n");
        const bool cut = length > limit;
        if (cut)
            length = limit;
        piece.assign(cursor, length);
        PrintConsole("%s\n", piece.c_str());
        cursor += length;
        if (!cut)
        {
            while (isBreak(*cursor))
                ++cursor;
        }
    }
}

void AddLogListener(LogListener listener)
{
    // Linking in front of the sentinel puts the node last, which gives call order. The same
    // listener may be added twice and is then called twice.
    ListenerNode* node = new ListenerNode{listener, s_ListenerSentinel.previous, &s_ListenerSentinel};
    s_ListenerSentinel.previous->next = node;
    s_ListenerSentinel.previous = node;
}

// Removes the first match only, so a listener added twice needs two calls. An unknown listener is
// ignored.
void RemoveLogListener(LogListener listener)
{
    for (ListenerNode* node = s_ListenerSentinel.next; node != &s_ListenerSentinel; node = node->next)
    {
        if (node->listener == listener)
        {
            node->previous->next = node->next;
            node->next->previous = node->previous;
            delete node;
            return;
        }
    }
}

void NotifyLogListeners(int logType, const char* format, ...)
{
    for (ListenerNode* node = s_ListenerSentinel.next; node != &s_ListenerSentinel; node = node->next)
    {
        // The arguments are restarted for each listener, since the previous one may have consumed
        // them.
        va_list args;
        va_start(args, format);
        node->listener(logType, format, args);
        va_end(args);
    }
}

void CleanupLogListeners()
{
    ListenerNode* node = s_ListenerSentinel.next;
    while (node != &s_ListenerSentinel)
    {
        // The link is read before the node is deleted. Resetting the sentinel afterwards leaves an
        // empty ring that accepts new listeners.
        ListenerNode* next = node->next;
        delete node;
        node = next;
    }
    s_ListenerSentinel.next = &s_ListenerSentinel;
    s_ListenerSentinel.previous = &s_ListenerSentinel;
}

void LogFormatted(int mode, int line, int instanceID, const char* format, ...)
{
    char stackBuffer[1024];
    va_list args;
    va_start(args, format);
    va_list measureArgs;
    // Measuring consumes the copy and leaves args intact for the second pass over longer text.
    va_copy(measureArgs, args);
    int length = vsnprintf(stackBuffer, sizeof(stackBuffer), format, measureArgs);
    va_end(measureArgs);

    if (length < 0)
    {
        va_end(args);
        LogMessage("(unformattable log message)", 0, "", line, mode, instanceID, 0);
        return;
    }
    // The returned length excludes the terminator, so 1023 characters still fit the stack buffer,
    // while 1024 take the heap path with 1025 bytes.
    if (static_cast<size_t>(length) < sizeof(stackBuffer))
    {
        va_end(args);
        LogMessage(stackBuffer, 0, "", line, mode, instanceID, 0);
        return;
    }
    std::string text(static_cast<size_t>(length) + 1, '\0');
    vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    // Drops the extra character that held the terminator written by vsnprintf.
    text.resize(static_cast<size_t>(length));
    LogMessage(text.c_str(), 0, "", line, mode, instanceID, 0);
}
