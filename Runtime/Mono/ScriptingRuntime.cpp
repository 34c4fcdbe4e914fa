#include "Runtime/Mono/ScriptingRuntime.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/MainThread.h"

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoScriptingHost.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/PathNameUtility.h"

#include <mono/metadata/mono-config.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/threads.h>
#include <mono/metadata/metadata.h>

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace
{
std::vector<std::string>* s_AssemblyFolders = nullptr;
MonoScriptingHost s_ScriptingHost;
MonoDomain* s_RootDomain = nullptr;
bool s_SocketSecurityEnabled = false;
bool s_PlatformCodeChecksEnabled = false;

struct AttachedThread
{
    uintptr_t thread;
    MonoThread* runtimeThread;
    int count;
};
std::mutex s_AttachMutex;
AttachedThread s_AttachedThreads[kMaxAttachedScriptingThreads];

uintptr_t CurrentThreadIdentifier()
{
    return static_cast<uintptr_t>(pthread_self());
}

MonoBoolean Environment_get_SocketSecurityEnabled()
{
    return s_SocketSecurityEnabled ? 1 : 0;
}

MonoString* Environment_get_EmbeddingHostName()
{
    return NewScriptingString("mono");
}

void RuntimeLogWriter_WriteStringToVortaLog(MonoString* text)
{
    std::string utf8 = ScriptingStringToUTF8(text);
    fwrite(utf8.data(), 1, utf8.size(), stdout);
    fflush(stdout);
}

void RegisterRuntimeInternalCalls()
{
    // Calls a patched class library would route here; the system library never makes them.
    mono_add_internal_call("System.Environment::get_SocketSecurityEnabled",
                           reinterpret_cast<const void*>(&Environment_get_SocketSecurityEnabled));
    mono_add_internal_call("System.Environment::get_EmbeddingHostName",
                           reinterpret_cast<const void*>(&Environment_get_EmbeddingHostName));
    mono_add_internal_call("System.IO.VortaLogWriter::WriteStringToVortaLog",
                           reinterpret_cast<const void*>(&RuntimeLogWriter_WriteStringToVortaLog));
}
}

bool InitializeScriptingRuntime(const std::vector<std::string>& assemblyFolders, const std::string& configFolder)
{
    if (s_RootDomain != nullptr)
    {
        VORTA_ERROR("The scripting runtime is already running");
        return false;
    }
    // Engine code holds managed objects in locals and in internal-call frames and calls entry
    // points that do not switch the thread's collector state. Under the runtime's default
    // (hybrid) suspension the starting thread and every internal call run in the blocking state:
    // a collection on another thread neither stops nor scans them, and a runtime lock found taken
    // aborts the process ("Cannot transition thread ... with DO_BLOCKING"). Suspending by signal
    // stops every thread wherever it is and scans its whole stack. The runtime reads this setting
    // once, when it starts.
    setenv("MONO_THREADS_SUSPEND", "preemptive", 1);
    delete s_AssemblyFolders;
    s_AssemblyFolders = new std::vector<std::string>();
    for (size_t i = 0; i < assemblyFolders.size(); ++i)
        PrintConsole("Mono path[%d] = '%s'\n", static_cast<int>(i), assemblyFolders[i].c_str());
    PrintConsole("Mono config path = '%s'\n", configFolder.c_str());

    // The system runtime keeps its own class library folders; ours are searched in addition.
    std::string joined;
    for (const std::string& folder : assemblyFolders)
    {
        if (!joined.empty())
            joined += ":";
        joined += folder;
    }
    mono_set_assemblies_path(joined.c_str());
    *s_AssemblyFolders = assemblyFolders;
    mono_config_parse(nullptr);

    // Scripts expect float arithmetic with double intermediates rounded at each store.
    const char* options[] = {"--optimize=-float32"};
    mono_jit_parse_options(1, const_cast<char**>(options));
    mono_debug_init(MONO_DEBUG_FORMAT_MONO);

    s_RootDomain = mono_jit_init_version("Vorta Root Domain", "v4.0.30319");
    if (s_RootDomain == nullptr)
        return false;

    mono_thread_set_main(mono_thread_current());
    // The legacy policy for exceptions nobody catches: one on another thread ends that thread
    // and is reported (the engine's handler logs it), not the process. This runtime offers the
    // switch only through its configuration.
    mono_config_parse_memory("<configuration><legacyUnhandledExceptionPolicy enabled=\"1\"/></configuration>");
    SetScriptingHost(&s_ScriptingHost);
    RegisterRuntimeInternalCalls();
    RegisterAllInternalCalls();
    return true;
}

void CleanupScriptingRuntime()
{
    if (s_RootDomain == nullptr)
        return;
    // Native tables that refer to script classes go before the classes do.
    GlobalCallbacks::Get().terrainRegistration.Invoke();
    SetLogPreprocessHook(nullptr);
    if (GetScriptingHost() == &s_ScriptingHost)
        SetScriptingHost(nullptr);
    mono_jit_cleanup(s_RootDomain);
    s_RootDomain = nullptr;
    delete s_AssemblyFolders;
    s_AssemblyFolders = nullptr;
}

MonoDomain* GetScriptingRootDomain()
{
    return s_RootDomain;
}

uintptr_t AttachScriptingThread(MonoDomain* domain)
{
    std::lock_guard<std::mutex> lock(s_AttachMutex);
    uintptr_t self = CurrentThreadIdentifier();
    for (AttachedThread& entry : s_AttachedThreads)
    {
        if (entry.thread == self)
        {
            ++entry.count;
            return self;
        }
    }
    for (AttachedThread& entry : s_AttachedThreads)
    {
        if (entry.thread == 0)
        {
            entry.thread = self;
            entry.runtimeThread = mono_thread_attach(domain);
            entry.count = 1;
            return self;
        }
    }
    return 0;
}

extern "C" {
// Exported by the runtime, absent from its installed headers.
void* mono_threads_enter_gc_safe_region(void** stackdata);
void mono_threads_exit_gc_safe_region(void* cookie, void** stackdata);
}

void* EnterScriptingBlockingRegion(void** stackMark)
{
    // The main thread reaches engine code from managed code through internal calls, which the
    // runtime already runs as blocking regions; they do not nest.
    if (CurrentThreadIsMainThread() || !IsCurrentThreadAttachedToScripting())
        return nullptr;
    return mono_threads_enter_gc_safe_region(stackMark);
}

void LeaveScriptingBlockingRegion(void* cookie, void** stackMark)
{
    if (cookie != nullptr)
        mono_threads_exit_gc_safe_region(cookie, stackMark);
}

bool DetachScriptingThread()
{
    std::lock_guard<std::mutex> lock(s_AttachMutex);
    uintptr_t self = CurrentThreadIdentifier();
    for (AttachedThread& entry : s_AttachedThreads)
    {
        if (entry.thread != self)
            continue;
        if (--entry.count == 0)
        {
            mono_thread_detach(entry.runtimeThread);
            entry = AttachedThread{};
        }
        return true;
    }
    return false;
}

bool IsPlatformAssembly(const char* path)
{
    std::string normalized = path != nullptr ? path : "";
    for (char& c : normalized)
        if (c == '\\')
            c = '/';
    std::string folder = DeleteLastPathComponent(normalized);
    bool platform = false;
    if (s_AssemblyFolders != nullptr)
        for (const std::string& candidate : *s_AssemblyFolders)
            platform = platform || candidate == folder;
    if (platform)
        PrintConsole("Platform assembly: %s (this message is harmless)\n", path);
    else
        PrintConsole("Non platform assembly: %s (this message is harmless)\n", path);
    return platform;
}

void ConfigureRuntimeForScripts()
{
    // This runtime has no core-CLR security mode to install IsPlatformAssembly into or to
    // switch off; only the engine's own switches remain.
    SetPlatformCodeChecksEnabled(false);
    SetSocketSecurityEnabled(false);
}

void SetSocketSecurityEnabled(bool enabled)
{
    s_SocketSecurityEnabled = enabled;
}

void SetPlatformCodeChecksEnabled(bool enabled)
{
    s_PlatformCodeChecksEnabled = enabled;
}

bool IsScriptingClassInterface(MonoClass* klass)
{
    if (klass == nullptr)
        return false;
    if (mono_class_get_flags(klass) & 0x20)
        return true;
    int kind = mono_type_get_type(mono_class_get_type(klass));
    return kind == MONO_TYPE_VAR || kind == MONO_TYPE_MVAR;
}

bool IsScriptingClassAbstract(MonoClass* klass)
{
    return klass != nullptr && (mono_class_get_flags(klass) & 0x80) != 0;
}
