// The draw path: the GL calls of a run of draws that share their state (counted by the
// call-counting layer, with the calls named), dynamic batching of 2,000 sprite-sized quads against
// a plain loop that transforms and packs the same vertices and indices, and the draw calls of a
// frame of those quads batched and unbatched.

#include "Bench/Runtime/GraphicsDevice/BenchDeviceMain.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GraphicsDevice/GLES20/GLESCallCounter.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Runtime/GraphicsDevice/VBO.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// The batch has 8,000 vertices, so its highest index, 7,999, fits in 16 bits. That would fail
// above 16,384 quads.
constexpr int kQuads = 2000;
constexpr uint32_t kChannels =
    GfxChannelBit(kGfxChannelVertex) | GfxChannelBit(kGfxChannelColor) | GfxChannelBit(kGfxChannelTexCoord0);

// The members lie at byte offsets 0, 12 and 16, 24 bytes in all. Prepare writes these offsets out
// by hand, so a change here has to be repeated there.
struct SpriteVertex
{
    float position[3];
    uint8_t color[4];
    float uv[2];
};

// Borrowed from RunDeviceBenchmarks, which destroys the device after the benchmarks. It is set
// before Prepare, which already uses it.
GfxDeviceGLES20* s_Device = nullptr;
std::vector<SpriteVertex> s_Quad;
// Two triangles that share the edge from corner 0 to corner 2.
std::vector<uint16_t> s_QuadIndices = {0, 1, 2, 0, 2, 3};
std::vector<Matrix4x4f> s_Placements;
// Points into s_Quad and does not own the vertices, so s_Quad must not be resized or reassigned
// once Prepare has run.
VertexBufferData s_QuadData;
VertexChannelMap s_Map;

// Fills the shared quad, its layout, the placements and the device state. Call it once: the
// placements are appended, so a second call would double them.
void Prepare()
{
    const float s = 0.01f;
    s_Quad = {{{-s, -s, 0}, {255, 255, 255, 255}, {0, 0}},
              {{s, -s, 0}, {255, 255, 255, 255}, {1, 0}},
              {{s, s, 0}, {255, 255, 255, 255}, {1, 1}},
              {{-s, s, 0}, {255, 255, 255, 255}, {0, 1}}};
    // The second number is the byte offset in SpriteVertex: position at 0, colour at 12, texture
    // coordinates at 16. All three channels are in stream 0, whose stride is the size of the
    // struct.
    s_QuadData.channels[kGfxChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    s_QuadData.channels[kGfxChannelColor] = {0, 12, kChannelFormatColor, 1};
    s_QuadData.channels[kGfxChannelTexCoord0] = {0, 16, kChannelFormatFloat, 2};
    s_QuadData.streams[0] = {kChannels, 0, 0, sizeof(SpriteVertex), 0};
    s_QuadData.data = reinterpret_cast<const uint8_t*>(s_Quad.data());
    s_QuadData.vertexCount = 4;
    for (int i = 0; i < kQuads; ++i)
    {
        Matrix4x4f matrix;
        // A grid of 96 columns whose step of 0.02 equals the quad's width, so neighbours touch.
        // Quad 1999 is in column 79 of row 20, at x = 0.63 and y = 0.85; every centre stays
        // between -0.95 and 0.95.
        matrix.SetTranslate(Vector3f(-0.95f + 0.02f * static_cast<float>(i % 96), -0.95f + 0.09f * static_cast<float>(i / 96), 0));
        s_Placements.push_back(matrix);
    }
    s_Map.Bind(kGfxChannelVertex, kShaderInputVertex);
    s_Map.Bind(kGfxChannelColor, kShaderInputColor);
    s_Map.Bind(kGfxChannelTexCoord0, kShaderInputTexCoord0);

    // One and zero make the source replace the target, and the depth test below always passes, so
    // the result does not depend on what was drawn underneath.
    BlendStateDesc blend{};
    blend.srcBlend = kBlendOne;
    blend.dstBlend = kBlendZero;
    blend.srcBlendAlpha = kBlendOne;
    blend.dstBlendAlpha = kBlendZero;
    blend.renderTargetWriteMask = kColorWriteAll;
    s_Device->SetBlendState(s_Device->CreateBlendState(blend), 0.0f);
    DepthStateDesc depth{};
    depth.depthFunc = kFuncAlways;
    s_Device->SetDepthState(s_Device->CreateDepthState(depth));
    const Matrix4x4f identity;
    s_Device->SetViewMatrix(identity.m_Data);
    s_Device->SetProjectionMatrix(identity.m_Data);
}

// A run of draws of one buffer with the same state: the GL calls of each draw after the first.
void BM_SharedStateDrawRun(benchmark::State& state)
{
    VBO* vbo = s_Device->CreateVBO();
    vbo->UpdateVertexData(s_QuadData);
    vbo->UpdateIndexData({s_QuadIndices.data(), 6});
    // This draw is made before the counter exists, so the GL calls that first set up the state are
    // left out and only repeated draws are counted.
    vbo->DrawVBO(s_Map, 0, 6, kTopologyTriangles, 0, 4);
    GLESCallCounter counter;
    uint64_t draws = 0;
    for (auto _ : state)
    {
        vbo->DrawVBO(s_Map, 0, 6, kTopologyTriangles, 0, 4);
        ++draws;
    }
    // Total and description are read before FinishRendering, whose own GL calls would otherwise be
    // added to the count.
    state.counters["GLCallsPerDraw"] = static_cast<double>(counter.Total()) / static_cast<double>(draws);
    state.SetLabel(counter.Describe());
    s_Device->FinishRendering();
    s_Device->DeleteVBO(vbo);
}
BENCHMARK(BM_SharedStateDrawRun);

// 2,000 quads transformed into one dynamic batch (the chunk is drawn outside the timing).
void BM_DynamicBatch2000Quads(benchmark::State& state)
{
    for (auto _ : state)
    {
        // The two sizes cover the whole batch, 8,000 vertices and 12,000 indices, and must be at
        // least what the loop adds.
        s_Device->BeginDynamicBatching(s_Map, kChannels, kQuads * 4, kQuads * 6, kTopologyTriangles);
        const uint16_t* indices = s_QuadIndices.data();
        for (int i = 0; i < kQuads; ++i)
            s_Device->DynamicBatchMesh(s_Placements[i], s_QuadData, 0, 4, &indices, 0, 6);
        // Pausing leaves out the draw and the wait for the device, so the time covers opening the
        // batch and filling it, which is what the plain loop is compared with.
        state.PauseTiming();
        s_Device->EndDynamicBatching(0);
        s_Device->FinishRendering();
        state.ResumeTiming();
    }
    // The value is per iteration; this flag multiplies it by the iterations and divides by the
    // time, giving vertices per second.
    state.counters["Vertices"] = benchmark::Counter(static_cast<double>(kQuads * 4), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DynamicBatch2000Quads);

// The reference: the same vertices transformed and packed, and the same indices rebased, by a
// plain loop into plain memory.
void BM_PlainTransformAndPack2000Quads(benchmark::State& state)
{
    std::vector<SpriteVertex> vertices(kQuads * 4);
    std::vector<uint16_t> indices(kQuads * 6);
    for (auto _ : state)
    {
        SpriteVertex* out = vertices.data();
        uint16_t* index = indices.data();
        for (int i = 0; i < kQuads; ++i)
        {
            // Matrices are stored column by column, so m[12] to m[14] hold the translation. The
            // bottom row is ignored, which is enough because the placements are pure translations.
            const float* m = s_Placements[i].m_Data;
            for (const SpriteVertex& v : s_Quad)
            {
                const float* p = v.position;
                out->position[0] = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
                out->position[1] = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
                out->position[2] = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
                memcpy(out->color, v.color, 4);
                out->uv[0] = v.uv[0];
                out->uv[1] = v.uv[1];
                ++out;
            }
            // Each quad's indices move up by the four vertices of every quad before it: quad 3
            // gets 12, 13, 14, 12, 14, 15.
            for (uint16_t q : s_QuadIndices)
                *index++ = static_cast<uint16_t>(q + 4 * i);
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
    state.counters["Vertices"] = benchmark::Counter(static_cast<double>(kQuads * 4), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlainTransformAndPack2000Quads);

// Draw calls of a frame of the 2,000 quads: one buffer per quad drawn one by one, or one batch.
void BM_FrameDrawCalls(benchmark::State& state)
{
    // Argument 0 draws one buffer per quad, 1 draws a single batch.
    const bool batched = state.range(0) != 0;
    std::vector<VBO*> buffers;
    // Buffers are filled before the loop, so the unbatched frame pays for matrices and draws but
    // not for uploading vertices. In the batched case the list stays empty and there is nothing to
    // delete at the end.
    if (!batched)
        for (int i = 0; i < kQuads; ++i)
        {
            buffers.push_back(s_Device->CreateVBO());
            buffers.back()->UpdateVertexData(s_QuadData);
            buffers.back()->UpdateIndexData({s_QuadIndices.data(), 6});
        }
    uint64_t frames = 0, calls = 0;
    for (auto _ : state)
    {
        // Cleared at the start of each frame, so the number read after FinishRendering belongs to
        // that frame alone and can be added to the sum.
        s_Device->GetFrameStats().ClearDrawStats();
        if (batched)
        {
            s_Device->BeginDynamicBatching(s_Map, kChannels, kQuads * 4, kQuads * 6, kTopologyTriangles);
            const uint16_t* indices = s_QuadIndices.data();
            for (int i = 0; i < kQuads; ++i)
                s_Device->DynamicBatchMesh(s_Placements[i], s_QuadData, 0, 4, &indices, 0, 6);
            s_Device->EndDynamicBatching(0);
        }
        else
            for (int i = 0; i < kQuads; ++i)
            {
                // Every buffer holds the same quad around the origin, so the world matrix is what
                // places it. The batch needs no such call because it gets each matrix along with
                // its mesh.
                s_Device->SetWorldMatrix(s_Placements[i].m_Data);
                buffers[i]->DrawVBO(s_Map, 0, 6, kTopologyTriangles, 0, 4);
            }
        s_Device->FinishRendering();
        calls += s_Device->GetFrameStats().GetDrawStats().calls;
        ++frames;
    }
    state.counters["DrawCallsPerFrame"] = static_cast<double>(calls) / static_cast<double>(frames);
    for (VBO* vbo : buffers)
        s_Device->DeleteVBO(vbo);
}
BENCHMARK(BM_FrameDrawCalls)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // The callback runs once the device exists and before the first benchmark, so the pointer and
    // the shared data are ready for all of them.
    return RunDeviceBenchmarks(argc, argv, [](GfxDeviceGLES20& device) {
        s_Device = &device;
        Prepare();
    });
}
