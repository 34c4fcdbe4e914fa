// Bytes from the game server, fed to the game's frame packer inside the embedded runtime,
// started as the engine host starts it (from the test bundle's engine assembly and game scripts):
// the packer must take any stream, whole or in pieces, without letting an exception out,
// crashing or hanging. The first input byte picks where the rest is cut into two pieces. The
// runtime starts with the first input, so that the replay program, which calls no initialiser,
// runs the harness as the fuzzer does.

#include "Fuzz/Game/GameScriptFuzzing.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThread.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
using fuzz::Check;
using fuzz::Method;

MonoObject* s_Packer = nullptr;
MonoMethod* s_OnData = nullptr;
MonoMethod* s_OnConnected = nullptr;
MonoMethod* s_OnDisconnected = nullptr;
// The connection record: a 64-bit id and a socket reference, left empty.
alignas(8) unsigned char s_Session[16] = {};

void StartPacker()
{
    RecordMainThread();
    // The list's second place is the engine's own, which the runtime leaves unloaded.
    StartScriptingTestRuntime({"VortaEngine.dll", "", "Assembly-CSharp.dll"});
    MonoImage* image = FindLoadedImage("Assembly-CSharp.dll");
    MonoClass* packer = image != nullptr ? mono_class_from_name(image, "tulServer", "Packager") : nullptr;
    if (packer == nullptr)
    {
        std::fprintf(stderr, "tulServer.Packager is missing\n");
        std::exit(1);
    }
    MonoDomain* domain = mono_domain_get();
    s_Packer = mono_object_new(domain, packer);
    mono_gchandle_new(s_Packer, true);
    void* noTransport[] = {nullptr};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(Method(packer, ".ctor", 1), s_Packer, noTransport, &exception);
    Check(exception, "the packer's constructor");
    MonoMethod* registerType = Method(packer, "RegisterType", 1);
    for (const char* kind : {"SC_AllocUserID", "SC_ResponRank", "SC_RewardDaily", "SC_RequestChangeNameResp"})
    {
        MonoClass* klass = mono_class_from_name(image, "tulServer", kind);
        if (klass == nullptr)
        {
            std::fprintf(stderr, "tulServer.%s is missing\n", kind);
            std::exit(1);
        }
        void* type[] = {mono_type_get_object(domain, mono_class_get_type(klass))};
        mono_runtime_invoke(registerType, s_Packer, type, &exception);
        Check(exception, "RegisterType");
    }
    s_OnData = Method(packer, "OnData", 3);
    s_OnConnected = Method(packer, "OnConnected", 1);
    s_OnDisconnected = Method(packer, "OnDisconnected", 1);
    SetConsolePrintHook(&fuzz::DropConsoleOutput);
}

void Feed(const uint8_t* data, size_t size)
{
    MonoArray* bytes = mono_array_new(mono_domain_get(), mono_get_byte_class(), size);
    if (size > 0)
        std::memcpy(mono_array_addr(bytes, uint8_t, 0), data, size);
    int32_t count = static_cast<int32_t>(size);
    void* arguments[] = {s_Session, bytes, &count};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(s_OnData, s_Packer, arguments, &exception);
    Check(exception, "OnData");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (s_Packer == nullptr)
        StartPacker();
    void* session[] = {s_Session};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(s_OnConnected, s_Packer, session, &exception);
    Check(exception, "OnConnected");
    if (size > 0)
    {
        size_t cut = size > 1 ? data[0] % size : 0;
        Feed(data + 1, cut > 0 ? cut - 1 : 0);
        Feed(data + (cut > 0 ? cut : 1), size - (cut > 0 ? cut : 1));
    }
    mono_runtime_invoke(s_OnDisconnected, s_Packer, session, &exception);
    Check(exception, "OnDisconnected");
    return 0;
}
