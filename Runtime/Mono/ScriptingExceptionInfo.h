#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <string>

// What a managed exception tells the log. The caller starts the strings empty; fields that
// extraction does not reach keep their values.
struct ExceptionInfo
{
    std::string message;
    std::string processedStackTrace;
    std::string stackTrace;
    int errorNumber = 0;
    std::string file;
    int line = -1;
};

void ExtractManagedExceptionInfo(MonoObject* exception, ExceptionInfo& info);

// Picks the source position to report from a processed stack trace: the first frame, unless it
// names an absolute file outside the working folder and a later frame names a relative one.
// Leaves the outputs alone when the text has no "(at " with a ":" after it.
void ExtractFileAndLineFromStackTrace(const std::string& stackTrace, int& line, std::string& file);

void ConvertSeparatorsToSlashes(std::string& text);

// Runs StackTraceUtility.PostprocessStacktrace on the text (strip on); empty when the manager
// or the method is missing.
void PostprocessStackTraceText(const char* text, std::string& out);
