// Frame-sheet files for the frame sequence's loader, inside the embedded runtime started as the
// engine host starts it (from the test bundle's engine assembly and game scripts). The first
// input byte picks the entry to load (-1 to 2); the rest is written to a file of its own and
// loaded against a 256 x 128 texture. Nothing may escape the loader. A load that is refused must
// leave the sequence's tables as they were; one that is taken must give as many origins as sizes,
// no more frames than the file can hold, and only finite texture coordinates.

#include "Fuzz/Game/GameScriptFuzzing.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThread.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <unistd.h>

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
using fuzz::Check;
using fuzz::Fail;
using fuzz::Method;

// A frame-sheet file's header, and the bytes of one frame record.
constexpr size_t kHeaderBytes = 16;
constexpr size_t kFrameBytes = 8;

MonoClass* s_Sequence = nullptr;
MonoMethod* s_Construct = nullptr;
MonoMethod* s_BuildGrid = nullptr;
MonoMethod* s_Load = nullptr;
MonoClassField* s_Positions = nullptr;
MonoClassField* s_Sizes = nullptr;
MonoObject* s_Texture = nullptr;
uint32_t s_TextureHandle = 0;
std::string s_Path;

void StartLoader()
{
    RecordMainThread();
    // The list's second place is the engine's own, which the runtime leaves unloaded.
    StartScriptingTestRuntime({"VortaEngine.dll", "", "Assembly-CSharp.dll"});
    MonoImage* game = FindLoadedImage("Assembly-CSharp.dll");
    MonoImage* engine = FindLoadedImage("VortaEngine.dll");
    s_Sequence = game != nullptr ? mono_class_from_name(game, "Ovx", "FrameSequence") : nullptr;
    MonoClass* texture = engine != nullptr ? mono_class_from_name(engine, "VortaEngine", "Texture2D") : nullptr;
    if (s_Sequence == nullptr || texture == nullptr)
    {
        std::fprintf(stderr, "Ovx.FrameSequence or VortaEngine.Texture2D is missing\n");
        std::exit(1);
    }
    s_Construct = Method(s_Sequence, ".ctor", 0);
    s_BuildGrid = Method(s_Sequence, "BuildGrid", 7);
    s_Load = Method(s_Sequence, "LoadFromFile", 3);
    s_Positions = mono_class_get_field_from_name(s_Sequence, "FramePositions");
    s_Sizes = mono_class_get_field_from_name(s_Sequence, "FrameSizes");
    if (s_Positions == nullptr || s_Sizes == nullptr)
    {
        std::fprintf(stderr, "a field of the frame sequence is missing\n");
        std::exit(1);
    }
    s_Texture = mono_object_new(mono_domain_get(), texture);
    s_TextureHandle = mono_gchandle_new(s_Texture, 1);
    int32_t width = 256;
    int32_t height = 128;
    void* size[] = {&width, &height};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(Method(texture, ".ctor", 2), s_Texture, size, &exception);
    Check(exception, "the texture's constructor");
    s_Path = "/tmp/FrameSheetFuzzer." + std::to_string(getpid()) + ".sheet";
    SetConsolePrintHook(&fuzz::DropConsoleOutput);
}

// A sequence holding a two-frame grid, so that a refused load shows whether it kept the tables.
MonoObject* NewSequence()
{
    MonoObject* sequence = mono_object_new(mono_domain_get(), s_Sequence);
    MonoObject* exception = nullptr;
    mono_runtime_invoke(s_Construct, sequence, nullptr, &exception);
    Check(exception, "the sequence's constructor");
    float x = 0, y = 0, w = 0.5F, h = 0.5F;
    int32_t columns = 2, rows = 1, count = 2;
    void* grid[] = {&x, &y, &w, &h, &columns, &rows, &count};
    mono_runtime_invoke(s_BuildGrid, sequence, grid, &exception);
    Check(exception, "BuildGrid");
    return sequence;
}

MonoArray* Table(MonoObject* sequence, MonoClassField* field)
{
    MonoArray* table = nullptr;
    mono_field_get_value(sequence, field, &table);
    return table;
}

void CheckFinite(MonoArray* table, const char* what)
{
    const float* values = mono_array_addr(table, float, 0);
    for (size_t i = 0; i < 2 * mono_array_length(table); ++i)
        if (!std::isfinite(values[i]))
            Fail(what);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (s_Sequence == nullptr)
        StartLoader();
    if (size == 0)
        return 0;
    int32_t entry = data[0] % 4 - 1;
    FILE* file = std::fopen(s_Path.c_str(), "wb");
    if (file == nullptr || (size > 1 && std::fwrite(data + 1, 1, size - 1, file) != size - 1) || std::fclose(file) != 0)
        Fail("the input cannot be written to its file");
    const size_t fileBytes = size - 1;

    MonoObject* sequence = NewSequence();
    MonoArray* positions = Table(sequence, s_Positions);
    MonoArray* sizes = Table(sequence, s_Sizes);
    MonoString* path = mono_string_new(mono_domain_get(), s_Path.c_str());
    void* arguments[] = {path, &entry, s_Texture};
    MonoObject* exception = nullptr;
    MonoObject* loaded = mono_runtime_invoke(s_Load, sequence, arguments, &exception);
    Check(exception, "LoadFromFile");
    if (!*static_cast<bool*>(mono_object_unbox(loaded)))
    {
        if (Table(sequence, s_Positions) != positions || Table(sequence, s_Sizes) != sizes)
            Fail("a refused load replaced the tables");
        return 0;
    }
    positions = Table(sequence, s_Positions);
    sizes = Table(sequence, s_Sizes);
    if (positions == nullptr || sizes == nullptr || mono_array_length(positions) != mono_array_length(sizes))
        Fail("a load gave tables of different lengths");
    if (fileBytes < kHeaderBytes || mono_array_length(positions) > (fileBytes - kHeaderBytes) / kFrameBytes)
        Fail("a load gave more frames than the file holds");
    CheckFinite(positions, "a frame origin is not finite");
    CheckFinite(sizes, "a frame size is not finite");
    return 0;
}
