#pragma once

#include "Runtime/Core/Log.h"

// The engine's guards: report through the log sink, then return. Messages are printf formats.
#define VORTA_ERROR(...) LogFormatted(kLogModeError, __LINE__, 0, __VA_ARGS__)
#define VORTA_WARNING(...) LogFormatted(kLogModeWarning, __LINE__, 0, __VA_ARGS__)
#define VORTA_LOG(...) LogFormatted(kLogModeLog, __LINE__, 0, __VA_ARGS__)

// Where a message's position line is part of the engine's fixed output, the line is given.
#define VORTA_ERROR_AT_LINE(line, ...) LogFormatted(kLogModeError, line, 0, __VA_ARGS__)
#define VORTA_WARNING_AT_LINE(line, ...) LogFormatted(kLogModeWarning, line, 0, __VA_ARGS__)

// An error about a specific engine object, passed on to the hooks as context.
#define VORTA_ERROR_OBJECT(instanceID, ...) \
    LogFormatted(kLogModeError, __LINE__, instanceID, __VA_ARGS__)
#define VORTA_WARNING_OBJECT(instanceID, ...) LogFormatted(kLogModeWarning, __LINE__, instanceID, __VA_ARGS__)

#define VORTA_FAIL_COND(condition, ...) \
    do                                  \
    {                                   \
        if (condition)                  \
        {                               \
            VORTA_ERROR(__VA_ARGS__);   \
            return;                     \
        }                               \
    } while (0)

#define VORTA_FAIL_COND_V(condition, result, ...) \
    do                                            \
    {                                             \
        if (condition)                            \
        {                                         \
            VORTA_ERROR(__VA_ARGS__);             \
            return result;                        \
        }                                         \
    } while (0)
