// Bytes from a cabinet board, fed to the board protocol's two parsers inside the embedded
// runtime, started as the engine host starts it (from the test bundle's engine assembly and game
// scripts). The first input byte seeds the chunking: the rest is cut into chunks of 1 to 64 bytes
// (a report's data) and fed to `ParseFrames`, and again, each chunk followed by empty ones until
// no frame is left, to `ParseStream`. Nothing may escape either, and every frame they give must
// be whole: L at most 256, L + 6 bytes long, the start marker first and a good check byte last;
// both must give the same frames while the buffered entry's 512 bytes are not exceeded. Each
// frame is then dispatched (no subscribers: only the payload checks run).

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
#include <string>
#include <vector>

namespace
{
using fuzz::Check;
using fuzz::Fail;
using fuzz::Method;

constexpr size_t kMaxPayload = 256;
constexpr size_t kChunkBytes = 64;

MonoClass* s_Protocol = nullptr;
MonoMethod* s_ParseFrames = nullptr;
MonoMethod* s_ParseStream = nullptr;
MonoMethod* s_Dispatch = nullptr;
MonoMethod* s_ToArray = nullptr;
MonoClassField* s_Data = nullptr;
MonoClassField* s_PayloadOffset = nullptr;

void StartProtocol()
{
    RecordMainThread();
    // The list's second place is the engine's own, which the runtime leaves unloaded.
    StartScriptingTestRuntime({"VortaEngine.dll", "", "Assembly-CSharp.dll"});
    MonoImage* image = FindLoadedImage("Assembly-CSharp.dll");
    s_Protocol = image != nullptr ? mono_class_from_name(image, "", "ArcadeIO_Orin") : nullptr;
    MonoClass* package = image != nullptr ? mono_class_from_name(image, "", "DaskUsbHid/Package") : nullptr;
    if (s_Protocol == nullptr || package == nullptr)
    {
        std::fprintf(stderr, "ArcadeIO_Orin or DaskUsbHid+Package is missing\n");
        std::exit(1);
    }
    s_ParseFrames = Method(s_Protocol, "ParseFrames", 1);
    s_ParseStream = Method(s_Protocol, "ParseStream", 1);
    s_Dispatch = Method(s_Protocol, "DispatchPackage", 1);
    s_Data = mono_class_get_field_from_name(package, "Data");
    s_PayloadOffset = mono_class_get_field_from_name(s_Protocol, "payloadOffset");
    s_ToArray = Method(mono_class_from_mono_type(mono_signature_get_return_type(mono_method_signature(s_ParseFrames))), "ToArray", 0);
    if (s_Data == nullptr || s_PayloadOffset == nullptr)
    {
        std::fprintf(stderr, "a field of the protocol is missing\n");
        std::exit(1);
    }
    SetConsolePrintHook(&fuzz::DropConsoleOutput);
}

// A protocol object as its constructor leaves it; the behaviour's engine side is not needed by
// the parsers, which make their buffers on first use.
MonoObject* NewProtocol()
{
    MonoObject* protocol = mono_object_new(mono_domain_get(), s_Protocol);
    int32_t offset = 5;
    mono_field_set_value(protocol, s_PayloadOffset, &offset);
    return protocol;
}

MonoArray* Bytes(const uint8_t* data, size_t size)
{
    MonoArray* bytes = mono_array_new(mono_domain_get(), mono_get_byte_class(), size);
    if (size > 0)
        std::memcpy(mono_array_addr(bytes, uint8_t, 0), data, size);
    return bytes;
}

// The frame's bytes, checked whole.
std::string FrameBytes(MonoObject* frame)
{
    MonoArray* data = nullptr;
    mono_field_get_value(frame, s_Data, &data);
    if (data == nullptr)
        Fail("a frame without bytes");
    size_t size = mono_array_length(data);
    const uint8_t* b = mono_array_addr(data, uint8_t, 0);
    if (size < 6 || b[0] != 0xFB)
        Fail("a frame shorter than a header and a check byte, or without its start marker");
    size_t length = size_t(b[3]) * 256 + b[4];
    if (length > kMaxPayload)
        Fail("a frame declaring more than 256 payload bytes");
    if (size != length + 6)
        Fail("a frame whose size is not its payload length + 6");
    if (b[size - 1] != (b[1] ^ b[2]))
        Fail("a frame with a wrong check byte");
    return std::string(reinterpret_cast<const char*>(b), size);
}

void Dispatch(MonoObject* protocol, MonoObject* frame)
{
    void* arguments[] = {frame};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(s_Dispatch, protocol, arguments, &exception);
    Check(exception, "DispatchPackage");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (s_Protocol == nullptr)
        StartProtocol();
    if (size == 0)
        return 0;
    uint32_t seed = data[0] * 2654435761u + 1;
    ++data;
    --size;
    std::vector<size_t> cuts;
    for (size_t at = 0; at < size;)
    {
        seed = seed * 1103515245u + 12345u;
        size_t chunk = 1 + (seed >> 16) % kChunkBytes;
        cuts.push_back(chunk < size - at ? chunk : size - at);
        at += cuts.back();
    }

    MonoObject* frames = NewProtocol();
    MonoObject* stream = NewProtocol();
    std::vector<std::string> framed;
    std::vector<std::string> streamed;
    MonoObject* exception = nullptr;
    size_t at = 0;
    for (size_t chunk : cuts)
    {
        MonoArray* bytes = Bytes(data + at, chunk);
        at += chunk;
        void* arguments[] = {bytes};
        MonoObject* list = mono_runtime_invoke(s_ParseFrames, frames, arguments, &exception);
        Check(exception, "ParseFrames");
        MonoArray* found = reinterpret_cast<MonoArray*>(mono_runtime_invoke(s_ToArray, list, nullptr, &exception));
        Check(exception, "the frame list");
        for (size_t i = 0; i < mono_array_length(found); ++i)
        {
            MonoObject* frame = mono_array_get(found, MonoObject*, i);
            framed.push_back(FrameBytes(frame));
            Dispatch(frames, frame);
        }
        void* next[] = {bytes};
        MonoArray* empty = Bytes(nullptr, 0);
        for (MonoObject* frame = mono_runtime_invoke(s_ParseStream, stream, next, &exception); frame != nullptr;
             frame = mono_runtime_invoke(s_ParseStream, stream, next, &exception))
        {
            Check(exception, "ParseStream");
            streamed.push_back(FrameBytes(frame));
            next[0] = empty;
        }
        Check(exception, "ParseStream");
    }
    // Each chunk is drained before the next, so the buffered entry never holds more than one
    // chunk and both entries see the same bytes in the same states.
    if (framed != streamed)
        Fail("the two parsers gave different frames");
    return 0;
}
