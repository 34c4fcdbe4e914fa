// Decrypted configuration documents of any shape, fed to the game's attribute reader inside the
// embedded runtime, started as the engine host starts it (from the test bundle's engine assembly
// and game scripts): the reader must answer (a reason or none) and never let an exception out,
// crash or hang. Each input byte becomes one character, so the mutations keep the markup's shape
// and also reach the characters beyond ASCII. The runtime starts with the first input, so that
// the replay program, which calls no initialiser, runs the harness as the fuzzer does.

#include "Fuzz/Game/GameScriptFuzzing.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Mono/ScriptingExceptionInfo.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
MonoMethod* s_CheckDocument = nullptr;
MonoString* s_Path = nullptr;

void StartReader()
{
    RecordMainThread();
    // The list's second place is the engine's own, which the runtime leaves unloaded.
    StartScriptingTestRuntime({"VortaEngine.dll", "", "Assembly-CSharp.dll"});
    MonoImage* image = FindLoadedImage("Assembly-CSharp.dll");
    MonoClass* loader = image != nullptr ? mono_class_from_name(image, "", "ConfigFileLoader") : nullptr;
    s_CheckDocument = loader != nullptr ? mono_class_get_method_from_name(loader, "CheckDocument", 2) : nullptr;
    if (s_CheckDocument == nullptr)
    {
        std::fprintf(stderr, "ConfigFileLoader.CheckDocument is missing\n");
        std::exit(1);
    }
    s_Path = mono_string_new(mono_domain_get(), "fuzzed.cfg");
    mono_gchandle_new(reinterpret_cast<MonoObject*>(s_Path), true);
    SetConsolePrintHook(&fuzz::DropConsoleOutput);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (s_CheckDocument == nullptr)
        StartReader();
    std::vector<mono_unichar2> characters(data, data + size);
    MonoString* text = mono_string_new_utf16(mono_domain_get(), characters.data(), static_cast<int32_t>(size));
    void* arguments[] = {text, s_Path};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(s_CheckDocument, nullptr, arguments, &exception);
    if (exception != nullptr)
    {
        ExceptionInfo info;
        ExtractManagedExceptionInfo(exception, info);
        std::fprintf(stderr, "the attribute reader threw: %s\n%s\n", info.message.c_str(),
                     info.processedStackTrace.c_str());
        __builtin_trap();
    }
    return 0;
}
