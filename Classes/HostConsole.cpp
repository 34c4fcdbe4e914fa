#include "Classes/HostConsole.h"

#include "Runtime/Core/Log.h"

#include <syslog.h>
#include <unistd.h>

bool IsPositionedFile(FILE* output)
{
    if (output == nullptr)
        return false;
    const int fd = fileno(output);
    return fd >= 0 && lseek(fd, 0, SEEK_CUR) != -1;
}

int SystemLogPrintHook(int /*type*/, const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    vsyslog(LOG_USER | LOG_INFO, format, copy);
    va_end(copy);
    return 1;
}

bool RouteConsoleToSystemLogUnlessFile(FILE* output)
{
    if (IsPositionedFile(output))
        return false;
    SetConsolePrintHook(&SystemLogPrintHook);
    return true;
}
