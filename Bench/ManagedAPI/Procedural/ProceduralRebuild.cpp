// What a script's immediate rebuild of a procedural material costs beyond the work itself.
// C#: SetProceduralFloat on the "Shade" input of a ramp material and RebuildTexturesImmediately;
// the real procedural texture system has linked the material, its worker runs the kit's job (a
// 1024 x 1024 RGBA8 gradient with its full mip chain, docs/procedural-kit.md), and the main
// thread waits, polling every millisecond, and uploads the levels to the device on Mesa. C++:
// the same kit calls in the same order on the calling thread, through the same kit, on a handle
// of the same linked binary, then the same GL calls through the device's table. Before anything
// is timed, both sides run under the recording kit and the device trace: the kit calls (and the
// resources records), the GL calls (pixels by hash, names by first use) and the first level read
// back must be equal, and equal to the documented gradient, or the program stops with status 1.
// Run interleaved, pinned to two processors (the worker and the main thread):
//   taskset -c 0,1 BenchProceduralRebuild --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

#include "Bench/Support/RatioReport.h"
#include "Platform/SubstanceKit/SubstanceFormat.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/GLES20/GLESCallTrace.h"
#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"
#include "Tests/Runtime/Procedural/RecordingSubstanceKit.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <benchmark/benchmark.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kLog2Side = 10;
constexpr int kSide = 1 << kLog2Side;
constexpr int kLevels = kLog2Side + 1;
// The ramp graph: output 10 is the gradient from the grey "Shade" (1) to the colour "Tone" (2).
constexpr uint32_t kShadeId = 1, kToneId = 2, kRampId = 10;
constexpr float kTone[4] = {0.9F, 0.6F, 0.3F, 0.0F};
// The values each side alternates between, so that every job computes other pixels.
constexpr float kShades[2] = {0.2F, 0.8F};

using RebuildThunk = void (*)(float shade, MonoObject** exception);

RecordingSubstanceKit s_Kit;

std::vector<uint8_t> RampPackageBytes()
{
    using namespace SubstanceFormat;
    Graph graph;
    graph.prototype = "Ramp";
    graph.log2Width = kLog2Side;
    graph.log2Height = kLog2Side;
    Input shade;
    shade.id = kShadeId;
    shade.name = "Shade";
    shade.internalType = 0;
    Input tone;
    tone.id = kToneId;
    tone.name = "Tone";
    tone.internalType = 2;
    std::memcpy(tone.defaults, kTone, sizeof(kTone));
    graph.inputs = {shade, tone};
    Output ramp;
    ramp.id = kRampId;
    ramp.name = "Ramp";
    ramp.operation = kOperationGradient;
    ramp.parameters[0] = kShadeId;
    ramp.parameters[1] = kToneId;
    graph.outputs = {ramp};
    Package package;
    package.graphs = {graph};
    return WritePackage(package);
}

// The first level as the kit documents it: per channel (A (w - 1 - x) + B x + (w - 1) / 2) / (w - 1)
// with A the grey of the shade and B the tone, both opaque.
std::vector<uint8_t> ExpectedFirstLevel(float shade)
{
    auto toByte = [](float v) { return int(std::floor(double(v) * 255.0 + 0.5)); };
    const int a[4] = {toByte(shade), toByte(shade), toByte(shade), 255};
    const int b[4] = {toByte(kTone[0]), toByte(kTone[1]), toByte(kTone[2]), 255};
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    const int span = kSide - 1;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            for (int c = 0; c < 4; ++c)
                pixels[(size_t(y) * kSide + x) * 4 + c] = uint8_t((a[c] * (span - x) + b[c] * x + span / 2) / span);
    return pixels;
}

// The first level of a GL texture, read through a framebuffer of its own (outside any trace).
std::vector<uint8_t> ReadFirstLevel(GLuint texture)
{
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<uint8_t> pixels;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
    {
        pixels.resize(size_t(kSide) * kSide * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

// The engine's side: a package, a material of its ramp graph and the material's one raw output,
// made as the data builder stores them and awoken as loaded ones are.
struct EngineSide
{
    SubstanceArchive* package = nullptr;
    ProceduralMaterial* material = nullptr;
    ProceduralTexture* texture = nullptr;
    RebuildThunk rebuild = nullptr;

    bool Prepare()
    {
        package = CreateObjectFromCode<SubstanceArchive>();
        package->SetName("Ramp");
        package->SetPackageData(RampPackageBytes());
        material = CreateObjectFromCode<ProceduralMaterial>();
        material->SetName("Ramp");
        material->SetPrototypeName("Ramp");
        material->SetSubstancePackage(PPtr<SubstanceArchive>(package->GetInstanceID()));
        texture = CreateObjectFromCode<ProceduralTexture>(kMemTexture);
        texture->Reset();
        texture->SetName("Ramp_Diffuse");
        texture->SetSubstanceMaterial(PPtr<ProceduralMaterial>(material->GetInstanceID()));
        texture->SetSubstanceTextureUID(uint64_t(kRampId) << 32);
        texture->SetFormat(ProceduralTexture::kFormatRaw);
        texture->SetType(1);
        texture->AwakeAfterLoad(0);
        material->SetTextures({PPtr<ProceduralTexture>(texture->GetInstanceID())});
        uint32_t index = 0;
        for (uint32_t id : {kShadeId, kToneId})
        {
            SubstanceInput input;
            input.name = id == kShadeId ? "Shade" : "Tone";
            input.internalType = id == kShadeId ? 0 : 2;
            input.internalIndex = index++;
            input.internalIdentifier = id;
            if (id == kToneId)
                std::memcpy(input.value.scalar, kTone, sizeof(kTone));
            input.flags = SubstanceInput::kReapply;
            input.alteredTexturesUID = {kRampId};
            material->GetInputs().push_back(input);
        }
        material->SetLoadingBehavior(ProceduralMaterial::kGenerate);
        material->AwakeAfterLoad(0);
        SubstanceSystem::Get()->WaitForMaterial(material);
        if (material->IsInvalid() || material->GetHandleRecord() == nullptr || !texture->HasBeenGenerated())
        {
            std::fprintf(stderr, "the ramp material was not linked and generated\n");
            return false;
        }
        MonoClass* klass = mono_class_from_name(FindLoadedImage("ProceduralBenchScripts.dll"), "ProceduralBench", "RebuildScripts");
        MonoMethod* prepare = klass != nullptr ? mono_class_get_method_from_name(klass, "Prepare", 1) : nullptr;
        MonoMethod* rebuildMethod = klass != nullptr ? mono_class_get_method_from_name(klass, "SetShadeAndRebuild", 1) : nullptr;
        if (prepare == nullptr || rebuildMethod == nullptr)
        {
            std::fprintf(stderr, "ProceduralBench.RebuildScripts is missing\n");
            return false;
        }
        void* arguments[] = {GetManagedWrapperForObject(material)};
        MonoObject* exception = nullptr;
        mono_runtime_invoke(prepare, nullptr, arguments, &exception);
        if (exception != nullptr)
        {
            std::fprintf(stderr, "ProceduralBench.RebuildScripts.Prepare failed\n");
            return false;
        }
        rebuild = reinterpret_cast<RebuildThunk>(mono_method_get_unmanaged_thunk(rebuildMethod));
        return true;
    }

    bool Run(float shade) const
    {
        MonoObject* exception = nullptr;
        rebuild(shade, &exception);
        return exception == nullptr;
    }

    GLuint GLTexture() const { return GLuint(GetGfxDevice().GetNativeTextureID(texture->GetTextureID())); }

    void Destroy()
    {
        // Material first, then its output, then the package: the order scripts may destroy them in.
        for (Object* object : std::initializer_list<Object*>{material, texture, package})
            if (object != nullptr)
                DestroyObjectImmediateChecked(object, false);
    }
};

// The reference: its own kit context and a handle of the engine's linked binary, the job's kit
// calls in the engine's order on the calling thread, and the upload's GL calls in the device's.
class ReferenceSide
{
public:
    bool Prepare(const SubstanceHandleRecord& record, uint32_t outputId)
    {
        // The binary states its length in its second word.
        uint32_t length = 0;
        std::memcpy(&length, static_cast<const uint8_t*>(record.linkedData) + 4, sizeof(length));
        const uint8_t* bytes = static_cast<const uint8_t*>(record.linkedData);
        m_Binary.assign(bytes, bytes + length);
        m_OutputId = outputId;
        ISubstanceKit& kit = s_Kit;
        if (kit.CreateContext(&m_Context, this, ISubstanceKit::kContextVersion, 0) != 0)
            return false;
        ISubstanceKit::Callback callback;
        callback.allocate = [](void*, size_t size, size_t alignment) -> void* {
            const size_t boundary = std::max<size_t>(alignment, 16);
            return std::aligned_alloc(boundary, (size + boundary - 1) / boundary * boundary);
        };
        kit.SetCallback(m_Context, ISubstanceKit::kCallbackMalloc, callback);
        callback.release = [](void*, void* pointer) { std::free(pointer); };
        kit.SetCallback(m_Context, ISubstanceKit::kCallbackFree, callback);
        callback.outputCompleted = OutputCompleted;
        kit.SetCallback(m_Context, ISubstanceKit::kCallbackOutputCompleted, callback);
        if (kit.CreateHandle(&m_Handle, m_Context, m_Binary.data(), m_Binary.size(), 0) != 0)
            return false;
        // Processor 0 only and the first working budget, as the system's first processor usage
        // and a new handle record give.
        for (int i = 0; i < 32; ++i)
            m_Resources.processors[i] = i == 0 ? SubstanceResources::kProcessorMayUse : SubstanceResources::kProcessorMustNotUse;
        m_Resources.memoryBudget = 134217728;
        if (kit.SetInput(m_Handle, 0, kToneIndex, 2, kTone, 0) != 0)
            return false;
        glGenTextures(1, &m_Texture);
        return true;
    }

    // One rebuild with the shade: the kit's job, then the levels and the sampling state.
    bool Run(float shade)
    {
        ISubstanceKit& kit = s_Kit;
        kit.SetResources(m_Handle, 0, &m_Resources, 0, 0);
        kit.Start(m_Handle, 0);
        const float value[4] = {shade, 0.0F, 0.0F, 0.0F};
        kit.SetInput(m_Handle, 0, kShadeIndex, 0, value, 0);
        kit.PushOutputs(m_Handle, ISubstanceKit::kOutputsCompute, &m_OutputId, 1, 0);
        kit.SetInput(m_Handle, ISubstanceKit::kInputHint, kShadeIndex, 0, nullptr, 0);
        kit.PushOutputs(m_Handle, ISubstanceKit::kOutputsHint, &m_OutputId, 1, 0);
        m_Output = SubstanceOutputData();
        kit.Start(m_Handle, 0);
        kit.End(m_Handle);
        if (m_Output.pixels == nullptr)
            return false;

        g_GLES.ActiveTexture(GL_TEXTURE0);
        g_GLES.BindTexture(GL_TEXTURE_2D, m_Texture);
        g_GLES.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const uint8_t* level = static_cast<const uint8_t*>(m_Output.pixels);
        for (int i = 0, side = kSide; i < kLevels; ++i, side = std::max(1, side / 2))
        {
            g_GLES.TexImage2D(GL_TEXTURE_2D, i, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, level);
            level += size_t(side) * side * 4;
        }
        g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, kLevels - 1);
        g_GLES.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0F);
        g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        std::free(m_Output.pixels);
        m_Output.pixels = nullptr;
        return true;
    }

    GLuint GLTexture() const { return m_Texture; }

    void Destroy()
    {
        if (m_Handle != nullptr)
            s_Kit.ReleaseHandle(m_Handle);
        if (m_Context != nullptr)
            s_Kit.ReleaseContext(m_Context);
        glDeleteTextures(1, &m_Texture);
    }

private:
    // Handle input indices: the graph's inputs in order.
    static constexpr uint32_t kShadeIndex = 0, kToneIndex = 1;

    static void OutputCompleted(void* userData, SubstanceHandle* handle, uint32_t outputIndex, size_t)
    {
        ReferenceSide& self = *static_cast<ReferenceSide*>(userData);
        SubstanceOutputDesc description;
        if (s_Kit.GetOutputDesc(handle, outputIndex, &description) != 0 || description.outputId != self.m_OutputId)
            return;
        s_Kit.GetOutput(handle, 2, description.outputId, 1, &self.m_Output);
    }

    std::vector<uint8_t> m_Binary;
    uint32_t m_OutputId = 0;
    SubstanceContext* m_Context = nullptr;
    SubstanceHandle* m_Handle = nullptr;
    SubstanceResources m_Resources;
    SubstanceOutputData m_Output;
    GLuint m_Texture = 0;
};

EngineSide s_Engine;
ReferenceSide s_Reference;

// One rebuild of a side under the recording kit and the device trace.
struct Recorded
{
    std::vector<std::string> kitCalls;
    std::vector<SubstanceResources> resources;
    std::vector<GLESTracedCall> glCalls;
    std::vector<uint8_t> firstLevel;
};

template <class Side>
bool Record(Side& side, float shade, Recorded& out)
{
    s_Kit.ClearCalls();
    bool ran;
    {
        GLESCallTrace trace;
        ran = side.Run(shade);
        out.glCalls = trace.Take();
    }
    out.kitCalls = s_Kit.Calls();
    out.resources = s_Kit.Resources();
    out.firstLevel = ReadFirstLevel(side.GLTexture());
    return ran;
}

std::string Join(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

bool SameResources(const std::vector<SubstanceResources>& a, const std::vector<SubstanceResources>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].memoryBudget != b[i].memoryBudget || std::memcmp(a[i].processors, b[i].processors, 32) != 0)
            return false;
    return true;
}

// Both sides do the same work and give the same pixels; else says why.
bool CheckSidesAgree()
{
    Recorded engine, reference;
    if (!s_Engine.Run(kShades[1]) || !s_Reference.Run(kShades[1]) || !Record(s_Engine, kShades[0], engine) ||
        !Record(s_Reference, kShades[0], reference))
    {
        std::fprintf(stderr, "a rebuild failed\n");
        return false;
    }
    bool agree = true;
    if (engine.kitCalls != reference.kitCalls)
    {
        std::fprintf(stderr, "kit calls differ:\n  engine:    %s\n  reference: %s\n", Join(engine.kitCalls).c_str(),
                     Join(reference.kitCalls).c_str());
        agree = false;
    }
    if (!SameResources(engine.resources, reference.resources))
    {
        std::fprintf(stderr, "the resources records differ\n");
        agree = false;
    }
    const std::string difference = GLESCallTrace::FirstDifference(engine.glCalls, reference.glCalls);
    if (!difference.empty())
    {
        std::fprintf(stderr, "GL calls differ: %s\n", difference.c_str());
        for (const GLESTracedCall& call : GLESCallTrace::WithNamesByFirstUse(engine.glCalls))
            std::fprintf(stderr, "  engine: %s\n", GLESCallTrace::Describe(call).c_str());
        agree = false;
    }
    const std::vector<uint8_t> expected = ExpectedFirstLevel(kShades[0]);
    if (engine.firstLevel != expected || reference.firstLevel != expected)
    {
        std::fprintf(stderr, "the first level read back differs from the documented gradient (engine %s, reference %s)\n",
                     engine.firstLevel == expected ? "equal" : "different", reference.firstLevel == expected ? "equal" : "different");
        agree = false;
    }
    if (agree)
        std::fprintf(stderr, "both sides make the same %zu kit calls (%s) and %zu GL calls and give the same pixels\n",
                     engine.kitCalls.size(), Join(engine.kitCalls).c_str(), engine.glCalls.size());
    return agree;
}

// Rebuilds alternating between the two shades, each ended with glFinish.
template <class Side>
void Rebuild(benchmark::State& state, Side& side, const char* failure)
{
    int i = 0;
    for (auto _ : state)
    {
        if (!side.Run(kShades[++i & 1]))
        {
            state.SkipWithError(failure);
            return;
        }
        glFinish();
    }
    s_Kit.ClearCalls();
}

void ManagedRebuild(benchmark::State& state)
{
    Rebuild(state, s_Engine, "the managed side threw");
}

void NativeRebuild(benchmark::State& state)
{
    Rebuild(state, s_Reference, "the reference's job gave no output");
}

BENCHMARK(ManagedRebuild)->Name("Managed/SetProceduralFloatAndRebuildTexturesImmediately")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(NativeRebuild)->Name("Native/SameKitCallsAndUpload")->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "", "ProceduralBenchScripts.dll"});
    std::string error;
    std::unique_ptr<HeadlessDisplaySurface> display = HeadlessDisplaySurface::Create(64, 64, &error);
    if (display == nullptr || !InitializeGfxDevice(GfxDeviceSetup{display.get(), 0, nullptr}))
    {
        std::fprintf(stderr, "no graphics device: %s\n", error.c_str());
        return 1;
    }
    // The system the package class made at start-up knows no kit; this one runs on the recording
    // kit, which passes every call on to the real one.
    SubstanceSystem::DestroyInstance();
    SubstanceSystem::CreateInstance(&s_Kit, PackSubstances);
    int status = 1;
    if (s_Engine.Prepare() && s_Reference.Prepare(*s_Engine.material->GetHandleRecord(), s_Engine.texture->GetLinkedIdentifier()) &&
        CheckSidesAgree())
        status = bench::RunBenchmarksWithRatios(
            argc, argv, {{"Managed/SetProceduralFloatAndRebuildTexturesImmediately/real_time", "Native/SameKitCallsAndUpload/real_time", 1.2}});
    s_Reference.Destroy();
    s_Engine.Destroy();
    SubstanceSystem::DestroyInstance();
    DestroyGfxDeviceGLES20();
    return status;
}
