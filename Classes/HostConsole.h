#pragma once

#include <cstdarg>
#include <cstdio>

// Console lines also go to the system log when standard output is not a file (a terminal, a
// pipe or closed), where nobody may be reading them; written to a file, they go there only.
// True when the system-log hook was installed.
bool RouteConsoleToSystemLogUnlessFile(FILE* output);
// Whether the stream can tell its position, as a file can and a terminal or a pipe cannot.
bool IsPositionedFile(FILE* output);
// The hook: the message into the system log, then on to the console file (answers 1).
int SystemLogPrintHook(int type, const char* format, va_list args);
