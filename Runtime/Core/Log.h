#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

// Log types, as the managed log callback receives them.
enum LogType
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
};

// Mode flags given with each message; LogTypeFromMode classifies them.
enum LogMode
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeWarning = 0x200,
    kLogModeErrorWithInfo = 0x8011,
    kLogModeScriptingException = 0x20104,
};

// Console output type of plain PrintConsole output (log messages use 0 to 3).
constexpr int kConsoleTypePlain = 5;

int LogTypeFromMode(int mode);
int ConsolePrinterTypeFromMode(int mode);

// The managed log callback: (message, stack trace, log type).
using LogCallback = void (*)(const char* message, const char* stackTrace, int logType);
// May fill both stack traces and rewrite file and line before the message is logged.
using LogPreprocessHook = void (*)(const char* message, std::string& strippedStackTrace,
                                   std::string& stackTrace, int errorNumber, std::string& file,
                                   int& line, int mode, int instanceID);
// Returns 1 to let the text through to the console file as well; any other value ends the print.
using ConsolePrintHook = int (*)(int type, const char* format, va_list args);
using LogListener = void (*)(int logType, const char* format, va_list args);

void LogMessage(const char* message, int errorNumber, const char* file, int line, int mode,
                int instanceID, int identifier);
void LogMessageCore(const char* message, const char* strippedStackTrace, const char* stackTrace,
                    int errorNumber, const char* file, int line, int mode, int instanceID,
                    int identifier);

// With threaded false the callback only runs for messages logged on the main thread.
void SetLogCallback(LogCallback callback, bool threaded);
void SetLogPreprocessHook(LogPreprocessHook hook);
void SetConsolePrintHook(ConsolePrintHook hook);
ConsolePrintHook GetConsolePrintHook();

// Whoever keeps logged messages (a console window, an editor) may install a callback that drops
// the earlier messages logged with a given identifier. Without one, removal has no effect.
using RemoveLogEntriesCallback = void (*)(int identifier);
void SetRemoveLogEntriesCallback(RemoveLogEntriesCallback callback);
void RemoveLogEntriesWithIdentifier(int identifier);

// The stream console output goes to; null restores standard output. The caller keeps ownership.
void SetConsoleFile(FILE* file);

int PrintConsoleWithType(int type, const char* format, va_list args);
int PrintConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints text line by line, cutting lines longer than width (-1 means 1023).
void PrintConsoleInLines(const char* text, int width);

// Listeners are called in the order they were added. The listener list owns its entries.
void AddLogListener(LogListener listener);
void RemoveLogListener(LogListener listener);
void NotifyLogListeners(int logType, const char* format, ...) __attribute__((format(printf, 2, 3)));
void CleanupLogListeners();

const char* GetConsoleLogPath();

// Formats a message and logs it with an empty file name and the given line.
void LogFormatted(int mode, int line, int instanceID, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
