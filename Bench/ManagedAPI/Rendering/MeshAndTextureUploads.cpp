// What the managed rendering API adds to an upload and a draw. Mesh: C# sets 65,000 vertices
// (positions, normals, uv, colours) and the triangles on a Mesh and draws it once
// (Material.SetPass, Renderer.Render), against C++ putting the same vertex and index bytes into a
// device buffer and drawing it once with the same pass. Texture: C# SetPixels32 and Apply(false)
// of a 1024 x 1024 RGBA32 texture, against the same 4 MB handed to the device's texture upload.
// Every iteration ends with glFinish, so the device's own work is in both sides; ManagedPart/ splits
// the managed texture side into its copy and its upload, and Native/...CopyIntoKeptPixelsAndUpload
// is the same work done from C++ by a texture that keeps its pixels. Run interleaved:
//   BenchMeshAndTextureUploads --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true

#include "Bench/ManagedAPI/Rendering/BenchScripts.h"
#include "Platform/Host/HeadlessGLSurface.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Material.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int kColumns = 250, kRows = 260, kVertices = kColumns * kRows;
constexpr int kTextureSide = 1024;

using Thunk = void* (*)(MonoObject**);

MonoMethod* ScriptMethod(const char* name)
{
    return BenchScriptMethod("UploadScripts", name);
}

// The mesh's vertex layout: position, normal, colour, uv, interleaved in 36 bytes.
struct MeshVertex
{
    float position[3];
    float normal[3];
    uint8_t color[4];
    float uv[2];
};

struct NativeSide
{
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<uint8_t> pixels;
    // What a readable texture keeps of its pixels.
    std::vector<uint8_t> keptPixels;
    VertexBufferData vertexData;
    IndexBufferData indexData;
    VBO* vbo = nullptr;
    Material* material = nullptr;
    TextureID texture;
};

NativeSide s_Native;
Thunk s_ManagedMesh = nullptr;
Thunk s_ManagedTexture = nullptr;
Thunk s_ManagedFill = nullptr;
Thunk s_ManagedApply = nullptr;

// The same values the managed side builds, in the mesh's own interleaved form.
void PrepareNative(GfxDevice& device)
{
    s_Native.vertices.resize(kVertices);
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x)
        {
            MeshVertex& v = s_Native.vertices[size_t(y * kColumns + x)];
            v = {{x / float(kColumns) * 2 - 1, y / float(kRows) * 2 - 1, 0},
                 {0, 0, -1},
                 {uint8_t(x), uint8_t(y), 128, 255},
                 {x / float(kColumns), y / float(kRows)}};
        }
    for (int y = 0; y + 1 < kRows; ++y)
        for (int x = 0; x + 1 < kColumns; ++x)
        {
            const uint16_t i = uint16_t(y * kColumns + x);
            for (uint16_t index : {i, uint16_t(i + 1), uint16_t(i + kColumns + 1), i, uint16_t(i + kColumns + 1),
                                   uint16_t(i + kColumns)})
                s_Native.indices.push_back(index);
        }
    VertexBufferData& data = s_Native.vertexData;
    data.channels[kGfxChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kGfxChannelNormal] = {0, 12, kChannelFormatFloat, 3};
    data.channels[kGfxChannelColor] = {0, 24, kChannelFormatColor, 1};
    data.channels[kGfxChannelTexCoord0] = {0, 28, kChannelFormatFloat, 2};
    const uint32_t mask = GfxChannelBit(kGfxChannelVertex) | GfxChannelBit(kGfxChannelNormal) |
                          GfxChannelBit(kGfxChannelColor) | GfxChannelBit(kGfxChannelTexCoord0);
    data.streams[0] = {mask, 0, 0, sizeof(MeshVertex), 0};
    data.data = reinterpret_cast<const uint8_t*>(s_Native.vertices.data());
    data.vertexCount = kVertices;
    s_Native.indexData.indices = s_Native.indices.data();
    s_Native.indexData.count = uint32_t(s_Native.indices.size());
    s_Native.vbo = device.CreateVBO();

    s_Native.pixels.resize(size_t(kTextureSide) * kTextureSide * 4);
    for (size_t i = 0; i < size_t(kTextureSide) * kTextureSide; ++i)
    {
        s_Native.pixels[i * 4 + 0] = uint8_t(i);
        s_Native.pixels[i * 4 + 1] = uint8_t(i >> 8);
        s_Native.pixels[i * 4 + 2] = uint8_t(i >> 16);
        s_Native.pixels[i * 4 + 3] = 255;
    }
    s_Native.keptPixels.resize(s_Native.pixels.size());
    s_Native.texture = device.CreateTextureID();
}

void CallManaged(benchmark::State& state, Thunk thunk)
{
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        thunk(&exception);
        glFinish();
        if (exception != nullptr)
        {
            state.SkipWithError("the managed side threw");
            return;
        }
    }
}

void ManagedMesh(benchmark::State& state)
{
    CallManaged(state, s_ManagedMesh);
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void NativeMesh(benchmark::State& state)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f identity;
    for (auto _ : state)
    {
        s_Native.vbo->UpdateVertexData(s_Native.vertexData);
        s_Native.vbo->UpdateIndexData(s_Native.indexData);
        s_Native.material->SetPass(0);
        Glyphon::VertexChannelMap passChannels;
        if (!Material::GetActivePassChannels(passChannels))
        {
            state.SkipWithError("the pass did not apply");
            return;
        }
        VertexChannelMap channels;
        ToDeviceChannelMap(passChannels, channels);
        device.SetWorldMatrix(identity.m_Data);
        s_Native.vbo->DrawVBO(channels, 0, s_Native.indexData.count, kPrimitiveTriangles, 0, kVertices);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void ManagedTexture(benchmark::State& state)
{
    CallManaged(state, s_ManagedTexture);
    state.SetBytesProcessed(state.iterations() * int64_t(s_Native.pixels.size()));
}

// Where the managed texture side's time goes: the copy into the texture, and the upload of it.
void ManagedTextureFill(benchmark::State& state)
{
    CallManaged(state, s_ManagedFill);
    state.SetBytesProcessed(state.iterations() * int64_t(s_Native.pixels.size()));
}

void ManagedTextureApply(benchmark::State& state)
{
    CallManaged(state, s_ManagedApply);
    state.SetBytesProcessed(state.iterations() * int64_t(s_Native.pixels.size()));
}

void NativeTexture(benchmark::State& state)
{
    GfxDevice& device = GetGfxDevice();
    for (auto _ : state)
    {
        device.UploadTexture2D(s_Native.texture, kTexDim2D, s_Native.pixels.data(), int(s_Native.pixels.size()),
                               kTextureSide, kTextureSide, kTexFormatRGBA32, 1, 0, 0, 0, 0);
        glFinish();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(s_Native.pixels.size()));
}

// The least any texture that keeps its pixels readable can do: copy the 4 MB into the memory it
// keeps, then upload from there. Against Native/Texture1024Upload it shows what keeping the
// pixels costs; against Managed/Texture1024SetPixels32AndApply what the managed API adds on top.
void NativeTextureKeptCopy(benchmark::State& state)
{
    GfxDevice& device = GetGfxDevice();
    for (auto _ : state)
    {
        std::memcpy(s_Native.keptPixels.data(), s_Native.pixels.data(), s_Native.pixels.size());
        benchmark::ClobberMemory();
        device.UploadTexture2D(s_Native.texture, kTexDim2D, s_Native.keptPixels.data(),
                               int(s_Native.keptPixels.size()), kTextureSide, kTextureSide, kTexFormatRGBA32, 1, 0, 0,
                               0, 0);
        glFinish();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(s_Native.pixels.size()));
}

BENCHMARK(ManagedMesh)->Name("Managed/Mesh65000SetAndDraw")->Unit(benchmark::kMillisecond);
BENCHMARK(NativeMesh)->Name("Native/Mesh65000UploadAndDraw")->Unit(benchmark::kMillisecond);
BENCHMARK(ManagedTexture)->Name("Managed/Texture1024SetPixels32AndApply")->Unit(benchmark::kMillisecond);
BENCHMARK(NativeTexture)->Name("Native/Texture1024Upload")->Unit(benchmark::kMillisecond);
BENCHMARK(NativeTextureKeptCopy)->Name("Native/Texture1024CopyIntoKeptPixelsAndUpload")->Unit(benchmark::kMillisecond);
BENCHMARK(ManagedTextureFill)->Name("ManagedPart/Texture1024SetPixels32")->Unit(benchmark::kMillisecond);
BENCHMARK(ManagedTextureApply)->Name("ManagedPart/Texture1024Apply")->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "", "RenderingBenchScripts.dll"});
    std::string error;
    std::unique_ptr<HeadlessGLSurface> host = HeadlessGLSurface::Create(64, 64, &error);
    if (host == nullptr)
    {
        std::fprintf(stderr, "no headless GL surface: %s\n", error.c_str());
        return 1;
    }
    HeadlessDisplaySurface display(std::move(host));
    if (!InitializeGfxDevice(GfxDeviceSetup{&display, 0, nullptr}))
        return 1;
    MonoObject* exception = nullptr;
    mono_runtime_invoke(ScriptMethod("Prepare"), nullptr, nullptr, &exception);
    MonoObject* material = mono_runtime_invoke(ScriptMethod("get_material"), nullptr, nullptr, &exception);
    s_Native.material = material != nullptr ? ScriptingObjectToNative<Material>(&material) : nullptr;
    if (exception != nullptr || s_Native.material == nullptr)
    {
        std::fprintf(stderr, "the managed side did not prepare\n");
        return 1;
    }
    PrepareNative(GetGfxDevice());
    s_ManagedMesh = reinterpret_cast<Thunk>(mono_method_get_unmanaged_thunk(ScriptMethod("SetAndDrawMesh")));
    s_ManagedTexture = reinterpret_cast<Thunk>(mono_method_get_unmanaged_thunk(ScriptMethod("FillAndApplyTexture")));
    s_ManagedFill = reinterpret_cast<Thunk>(mono_method_get_unmanaged_thunk(ScriptMethod("FillTexture")));
    s_ManagedApply = reinterpret_cast<Thunk>(mono_method_get_unmanaged_thunk(ScriptMethod("ApplyTexture")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GetGfxDevice().DeleteVBO(s_Native.vbo);
    DestroyGfxDeviceGLES20();
    return 0;
}
