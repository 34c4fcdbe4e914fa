// Reading a serialized 100,000-vertex mesh (position, normal, UV, colour) into a mesh, checks
// and awake included, against copying the same bytes once; and the same read with the awake's
// upload into the device's vertex and index buffers (real device, headless), against copying the
// bytes and one glBufferData of all of them. Run interleaved with repetitions:
//   BenchMeshLoad --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include "Runtime/Core/CoreClassList.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/MeshGpuBuffers.h"
#include "Bench/Runtime/GraphicsDevice/BenchDeviceMain.h"

#include <GLES2/gl2.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kVertexCount = 100000;

void StartObjectSystem()
{
    RecordMainThread();
    GetMemoryManager().SetupThreadTempAllocatorDefault();
    Object::StaticInitialize();
    InitializeTagTables();
    RegisterAllCoreClasses();
    Mesh::EnrolClass();
    Object::RegisterAllClassTypes();
    InitializeManagerTableClassIDs();
    MessageDispatchTable::Create();
    Object::CallClassInitializers();
}

const dynamic_array<uint8_t>& MeshBytes()
{
    static const dynamic_array<uint8_t> bytes = [] {
        StartObjectSystem();
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        const uint32_t mask = VertexChannelBit(kVertexChannelPosition) | VertexChannelBit(kVertexChannelNormal) |
                              VertexChannelBit(kVertexChannelUV0) | VertexChannelBit(kVertexChannelColor);
        mesh->ReallocateVertices(kVertexCount, mask, kDefaultVertexStreamLayout, GetVertexChannelFormatTable(0));
        const VertexData& data = mesh->GetVertexData();
        for (uint32_t v = 0; v < kVertexCount; ++v)
        {
            data.GetPositions()[v] = Vector3f(float(v % 317), float(v / 317), 0.5F);
            data.GetNormals()[v] = Vector3f(0, 0, 1);
            data.GetUV(0)[v] = Vector2f(float(v % 317) / 317.0F, float(v / 317) / 317.0F);
            data.GetColors()[v] = ColorRGBA32(uint8_t(v), uint8_t(v >> 8), 200, 255);
        }
        std::vector<int32_t> triangles;
        for (int32_t v = 0; v + 2 < 60000; v += 3)
            triangles.insert(triangles.end(), {v, v + 1, v + 2});
        mesh->SetIndicesFromScript(triangles.data(), triangles.size(), 0, kPrimitiveTriangles);
        dynamic_array<uint8_t> out;
        WriteObjectToMemory(*mesh, out, kNoTransferFlags);
        DestroyObjectNow(mesh);
        return out;
    }();
    return bytes;
}

void MeshReadAndAwake(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = MeshBytes();
    SetMeshBufferHooks(nullptr);
    for (auto _ : state)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        ReadObjectFromMemory(*mesh, bytes, kNoTransferFlags);
        mesh->AwakeAfterLoad(0);
        benchmark::DoNotOptimize(mesh->GetVertexData().GetBuffer());
        DestroyObjectNow(mesh);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(MeshReadAndAwake)->Unit(benchmark::kMicrosecond);

void CopySameBytes(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = MeshBytes();
    for (auto _ : state)
    {
        std::vector<uint8_t> copy(bytes.size());
        memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(CopySameBytes)->Unit(benchmark::kMicrosecond);

// The awake uploads the vertices and indices into a new buffer; destroying the mesh deletes it.
void MeshReadAwakeAndUpload(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = MeshBytes();
    InstallMeshGpuBufferHooks();
    for (auto _ : state)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        ReadObjectFromMemory(*mesh, bytes, kNoTransferFlags);
        mesh->AwakeAfterLoad(0);
        if (mesh->GetGpuBuffer() == nullptr || mesh->GetGpuBuffer()->vbo == nullptr)
        {
            state.SkipWithError("the mesh has no buffer after its awake");
            break;
        }
        DestroyObjectNow(mesh);
    }
    glFinish();
    SetMeshBufferHooks(nullptr);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(MeshReadAwakeAndUpload)->Unit(benchmark::kMicrosecond);

// The reference: the same bytes copied once and sent in one glBufferData to a new buffer.
void CopySameBytesAndOneBufferData(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = MeshBytes();
    for (auto _ : state)
    {
        std::vector<uint8_t> copy(bytes.size());
        memcpy(copy.data(), bytes.data(), bytes.size());
        GLuint buffer = 0;
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(copy.size()), copy.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDeleteBuffers(1, &buffer);
        benchmark::DoNotOptimize(copy.data());
    }
    glFinish();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(CopySameBytesAndOneBufferData)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // The mesh bytes are made before the device so that the object system starts first.
    MeshBytes();
    return RunDeviceBenchmarks(argc, argv, [](GfxDeviceGLES20&) {});
}
