/*
 * Turns a managed exception into an ExceptionInfo with message, raw and processed stack traces,
 * and a source position. ExtractManagedExceptionInfo calls a managed helper for the two strings,
 * passes the raw trace through a second managed helper, and then searches the processed text for a
 * file and line. Exceptions thrown by either helper are caught and logged here.
 */
#include "Runtime/Mono/ScriptingExceptionInfo.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/PathNameUtility.h"

#include <cstdlib>
#include <cstring>

namespace
{
const CommonScriptingClasses* GetLoadedCommonClasses()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix compares unequal, so no length check is needed.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// One "(at file:line" entry starting the search at position; false when there is none.
bool ParseFilePosition(const std::string& text, size_t& position, std::string& file, int& line)
{
    size_t at = text.find("(at ", position);
    if (at == std::string::npos)
        return false;
    // In "(at Assets/A.cs:12)" the name starts four characters in and ends at the colon, giving
    // Assets/A.cs. The number parse then stops at the bracket, giving 12.
    size_t colon = text.find(':', at + 4);
    if (colon == std::string::npos)
        return false;
    file = text.substr(at + 4, colon - (at + 4));
    ConvertSeparatorsToSlashes(file);
    line = std::atoi(text.c_str() + colon + 1);
    // Moves past this entry so that the next call finds the following one.
    position = colon + 1;
    return true;
}
}

void ConvertSeparatorsToSlashes(std::string& text)
{
    for (char& c : text)
        if (c == '\\')
            c = '/';
}

void ExtractFileAndLineFromStackTrace(const std::string& stackTrace, int& line, std::string& file)
{
    size_t position = 0;
    std::string firstFile;
    int firstLine = 0;
    // With no position in the trace, line and file keep the caller's values.
    if (!ParseFilePosition(stackTrace, position, firstFile, firstLine))
        return;
    file = firstFile;
    line = firstLine;

    const std::string& workingFolder = GetBaseFolder();
    // The first position stands if it lies in the working folder or is relative. Otherwise the
    // first relative one below replaces it: /build/Log.cs:5 followed by Assets/A.cs:12 gives
    // Assets/A.cs and 12. If none is relative, the first remains.
    if (StartsWith(firstFile, workingFolder) || !StartsWith(firstFile, "/"))
        return;

    std::string candidateFile;
    int candidateLine = 0;
    while (ParseFilePosition(stackTrace, position, candidateFile, candidateLine))
    {
        if (!StartsWith(candidateFile, "/"))
        {
            file = candidateFile;
            line = candidateLine;
            return;
        }
    }
}

void PostprocessStackTraceText(const char* text, std::string& out)
{
    // Cleared up front so that every early return leaves an empty text.
    out.clear();
    const CommonScriptingClasses* classes = GetLoadedCommonClasses();
    if (classes == nullptr || classes->postprocessStacktrace == nullptr)
        return;
    if (!CheckCurrentThreadAttachedToScripting())
        return;
    MonoBoolean strip = 1;
    // The runtime's invoke takes a reference as itself but a value type by address, hence the & on
    // strip alone.
    void* arguments[2] = {NewScriptingString(text), &strip};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(classes->postprocessStacktrace->monoMethod, nullptr, arguments, &exception);
    if (exception != nullptr)
    {
        PrintConsole("Failed to postprocess stacktrace\n");
        return;
    }
    out = ScriptingStringToUTF8(reinterpret_cast<MonoString*>(result));
}

void ExtractManagedExceptionInfo(MonoObject* exception, ExceptionInfo& info)
{
    MonoString* message = nullptr;
    MonoString* stackTrace = nullptr;
    const CommonScriptingClasses* classes = GetLoadedCommonClasses();
    if (classes != nullptr && classes->extractStringFromExceptionInternal != nullptr)
    {
        // The helper writes its two strings through these addresses, so both must outlive the
        // invoke.
        void* arguments[3] = {exception, &message, &stackTrace};
        MonoObject* secondary = nullptr;
        mono_runtime_invoke(classes->extractStringFromExceptionInternal->monoMethod, nullptr, arguments, &secondary);
        if (secondary != nullptr)
        {
            VORTA_ERROR("Couldn't extract exception string from exception (another exception of class '%s' "
                        "was thrown while processing the stack trace)",
                        mono_class_get_name(mono_object_get_class(secondary)));
            // Leaves info exactly as the caller passed it.
            return;
        }
    }

    std::string messageText = ScriptingStringToUTF8(message);
    std::string fullTrace = ScriptingStringToUTF8(stackTrace);
    std::string processedTrace;
    std::string file;
    // Stays -1, with an empty file, when there is no trace, when postprocessing gives no text, or
    // when that text holds no position.
    int line = -1;
    if (!fullTrace.empty())
    {
        PostprocessStackTraceText(fullTrace.c_str(), processedTrace);
        ExtractFileAndLineFromStackTrace(processedTrace, line, file);
    }
    info.message = messageText;
    info.processedStackTrace = processedTrace;
    info.stackTrace = fullTrace;
    info.errorNumber = 0;
    info.file = file;
    info.line = line;
}
