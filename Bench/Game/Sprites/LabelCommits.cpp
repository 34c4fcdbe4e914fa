// A frame of 200 toolkit labels (Game/Sprites) whose texts all change, rebuilt by the label commit
// queue (each label's text set from C#, then the queue's flush: word-wrap pass, geometry, tint
// and the mesh's vertices, UVs and colours), against the engine's own text-mesh generation (the
// text generator behind TextMesh and GUI text, over Liberation Sans at 16 pixels with its glyphs
// in the atlas already) laying out the same 200 strings into meshes. The strings are seat
// numbers and scores ("Seat 3  1,234,567"), 32 frames of them in turn; both sides build every
// string of a frame anew, no cache hit. The labels' font has the printable ASCII glyphs at the
// metrics of a 16-pixel face; the labels hold 24 characters each.
//
// Rows (microseconds per frame of 200 strings; counter us_per_char: per character of the frame):
//   LabelCommits        the labels' frame.
//   TextMeshGeneration  the engine's frame.
//   TextMeshGenerationAndLabelMeshWork  the engine's frame and, for each string, the mesh work a
//                       label's commit asks of the engine's mesh: vertices and UVs assigned to a
//                       mesh of the labels' capacity, its bounds (and its sub-mesh's) recalculated,
//                       read and stored at the layer's depth.
// With the ratio report, run interleaved with repetitions:
//   BenchLabelCommits --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
// With VORTA_LABEL_COMMITS_JIT_MAP=<file>, the script methods compiled are mapped there for a
// profile (Bench/Support/JitMap.h).
#include "Bench/Game/Sprites/ToolkitBenchMethod.h"
#include "Bench/Support/JitMap.h"
#include "Bench/Support/RatioReport.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Rendering/TextMeshCache.h"
#include "Runtime/Rendering/TextMeshGenerator.h"
#include "Runtime/Rendering/UTF16String.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kLabels = 200;
constexpr int kFrames = 32;
constexpr int kCapacity = 24;
constexpr int kSortingOrder = 0; // the labels'
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

using FrameThunk = void (*)(int, MonoObject**);

std::vector<std::string> s_Texts; // kFrames x kLabels, frame after frame
size_t s_CharactersPerRound = 0;  // the characters of all frames
FrameThunk s_LabelFrame = nullptr;
Font* s_Font = nullptr;
std::vector<std::unique_ptr<CachedTextMesh>> s_Entries;
std::vector<std::vector<uint16_t>> s_Utf16;

std::string Grouped(long value)
{
    std::string digits = std::to_string(value), out;
    for (size_t i = 0; i < digits.size(); ++i)
    {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

void MakeTexts()
{
    for (int f = 0; f < kFrames; ++f)
        for (int i = 0; i < kLabels; ++i)
        {
            const long score = (long(f) * 104729L + long(i) * 7919L * (i % 7 + 1)) % 10000000L;
            s_Texts.push_back("Seat " + std::to_string(i % 6 + 1) + "  " + Grouped(score));
            s_CharactersPerRound += s_Texts.back().size();
        }
    for (const std::string& text : s_Texts)
        s_Utf16.emplace_back(text.begin(), text.end());
}

MonoMethod* BenchMethod(const char* name, int arguments)
{
    return ToolkitBenchMethod("LabelBench", name, arguments);
}

bool MakeLabels()
{
    MonoArray* texts = mono_array_new(mono_domain_get(), mono_get_string_class(), s_Texts.size());
    for (size_t k = 0; k < s_Texts.size(); ++k)
        mono_array_setref(texts, k, mono_string_new(mono_domain_get(), s_Texts[k].c_str()));
    int count = kLabels, capacity = kCapacity;
    void* arguments[] = {&count, &capacity, texts};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(BenchMethod("MakeLabels", 3), nullptr, arguments, &exception);
    if (exception != nullptr)
        return false;
    s_LabelFrame = reinterpret_cast<FrameThunk>(mono_method_get_unmanaged_thunk(BenchMethod("Frame", 1)));
    return true;
}

bool MakeFont()
{
    GetGraphicsCaps().maxTextureSize = 2048;
    s_Font = CreateObjectFromCode<Font>();
    s_Font->Reset();
    Texture2D* atlas = CreateObjectFromCode<Texture2D>(kMemTexture);
    atlas->Reset();
    s_Font->SetConvertCase(Font::kDynamicFont);
    s_Font->SetFontSize(16);
    s_Font->SetAscent(14);
    s_Font->SetLineSpacingValue(18);
    s_Font->SetTextureID(atlas->GetInstanceID());
    std::ifstream in(kFontFile, std::ios::binary);
    s_Font->GetFontData().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (s_Font->GetFontData().empty())
        return false;
    s_Font->SetStoredFontNames({"Arial"});
    s_Font->AwakeAfterLoad(1);
    for (const std::vector<uint16_t>& text : s_Utf16)
        s_Font->RequestCharacters(text.data(), int(text.size()), 0, 0, nullptr);
    for (int i = 0; i < kLabels; ++i)
    {
        s_Entries.push_back(std::make_unique<CachedTextMesh>());
        s_Entries.back()->font = s_Font->GetInstanceID();
        s_Entries.back()->tabSize = 16;
    }
    return true;
}

void EngineFrame(int frame)
{
    const size_t first = size_t(frame % kFrames) * kLabels;
    for (int i = 0; i < kLabels; ++i)
    {
        const std::vector<uint16_t>& text = s_Utf16[first + size_t(i)];
        CachedTextMesh& entry = *s_Entries[size_t(i)];
        entry.text = UTF16String(text.data(), int(text.size()));
        TextMeshGenerator::Generate(entry);
    }
}

// A mesh of the labels' layout (kCapacity quads: positions, UVs, indices, colours) and the
// positions and UVs a commit assigns to it again.
struct LabelMeshWork
{
    Mesh* mesh = nullptr;
    std::vector<Vector3f> positions;
    std::vector<Vector2f> uvs;
};
std::vector<LabelMeshWork> s_MeshWork;

void MakeMeshWork()
{
    constexpr int kVertices = 4 * kCapacity;
    std::vector<int32_t> indices;
    for (int q = 0; q < kCapacity; ++q)
        indices.insert(indices.end(), {4 * q, 4 * q + 1, 4 * q + 3, 4 * q + 2, 4 * q, 4 * q + 3});
    const std::vector<ColorRGBA32> colors(kVertices, ColorRGBA32(255, 255, 255, 255));
    for (int i = 0; i < kLabels; ++i)
    {
        LabelMeshWork work;
        work.mesh = CreateObjectFromCode<Mesh>();
        work.mesh->Reset();
        work.mesh->AwakeAfterLoad(4);
        // Seventeen characters drawn, the rest of the capacity collapsed to the origin.
        work.positions.assign(kVertices, Vector3f(0, 0, 0));
        work.uvs.assign(kVertices, Vector2f(0, 0));
        for (int q = 0; q < 17; ++q)
            for (int v = 0; v < 4; ++v)
            {
                work.positions[size_t(4 * q + v)] = Vector3f(float(7 * q + (v & 1) * 6 + i % 3), float((v & 2) * 6), 0);
                work.uvs[size_t(4 * q + v)] = Vector2f(float(q) / 16.0F, float(v & 2) / 16.0F);
            }
        work.mesh->SetVertices(work.positions.data(), work.positions.size());
        work.mesh->SetUV(0, work.uvs.data(), work.uvs.size());
        work.mesh->SetIndicesFromScript(indices.data(), indices.size(), 0, kPrimitiveTriangles);
        work.mesh->SetColors32(colors.data(), colors.size());
        s_MeshWork.push_back(std::move(work));
    }
}

void EngineFrameAndLabelMeshWork(int frame)
{
    EngineFrame(frame);
    for (LabelMeshWork& work : s_MeshWork)
    {
        work.mesh->SetVertices(work.positions.data(), work.positions.size());
        work.mesh->SetUV(0, work.uvs.data(), work.uvs.size());
        work.mesh->RecalculateBounds();
        AABB bounds = work.mesh->GetBounds();
        bounds.m_Center.z = float(-kSortingOrder) * 0.01F;
        work.mesh->SetBounds(bounds);
    }
}

void LabelFrame(int frame)
{
    MonoObject* exception = nullptr;
    s_LabelFrame(frame, &exception);
    if (exception != nullptr)
    {
        fprintf(stderr, "a label frame raised an exception\n");
        std::exit(1);
    }
}

// Real time per character, from the loop's own clock.
void Report(benchmark::State& state, int frames, std::chrono::steady_clock::duration elapsed)
{
    const double characters = double(s_CharactersPerRound) / kFrames * frames;
    state.counters["us_per_char"] = std::chrono::duration<double, std::micro>(elapsed).count() / characters;
    state.counters["chars_per_frame"] = double(s_CharactersPerRound) / kFrames;
}

template <void (*Frame)(int)> void RunFrames(benchmark::State& state)
{
    int frame = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        Frame(frame++);
    Report(state, frame, std::chrono::steady_clock::now() - start);
}

void BM_LabelCommits(benchmark::State& state)
{
    RunFrames<LabelFrame>(state);
}

void BM_TextMeshGeneration(benchmark::State& state)
{
    RunFrames<EngineFrame>(state);
}

void BM_TextMeshGenerationAndLabelMeshWork(benchmark::State& state)
{
    RunFrames<EngineFrameAndLabelMeshWork>(state);
}
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "Assembly-CSharp.dll", "ToolkitBenchScripts.dll"});
    bench::StartJitMap("VORTA_LABEL_COMMITS_JIT_MAP");
    MakeTexts();
    MakeMeshWork();
    if (!MakeFont() || !MakeLabels())
    {
        fprintf(stderr, "the benchmark could not be set up\n");
        return 1;
    }
    // Both sides draw every frame's strings: one round of each before timing.
    for (int f = 0; f < kFrames; ++f)
    {
        LabelFrame(f);
        EngineFrame(f);
    }
    benchmark::RegisterBenchmark("LabelCommits", BM_LabelCommits)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("TextMeshGeneration", BM_TextMeshGeneration)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("TextMeshGenerationAndLabelMeshWork", BM_TextMeshGenerationAndLabelMeshWork)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    const int status = bench::RunBenchmarksWithRatios(
        argc, argv,
        {{"LabelCommits/real_time", "TextMeshGeneration/real_time", 1.5},
         {"LabelCommits/real_time", "TextMeshGenerationAndLabelMeshWork/real_time", 1.5}});
    bench::EndJitMap();
    return status;
}
