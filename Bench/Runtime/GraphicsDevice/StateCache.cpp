// The device's state cache against issuing GL directly: what a state change or texture bind
// costs through the device when it repeats the current one (no GL call), when it changes it, and
// what the same GL calls cost issued by hand. The fixed frame sequence also reports the GL calls
// it issued, counted by the call-counting layer.

#include "Bench/Runtime/GraphicsDevice/BenchDeviceMain.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GLES20/GLESCallCounter.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace
{
GfxDeviceGLES20* s_Device = nullptr;
const CachedBlendState* s_Blends[2];
const CachedDepthState* s_Depths[2];
TextureID s_Textures[2];

BlendStateDesc Blend(int source, int destination)
{
    BlendStateDesc desc{};
    desc.srcBlend = source;
    desc.dstBlend = destination;
    desc.srcBlendAlpha = kBlendOne;
    desc.dstBlendAlpha = kBlendZero;
    desc.renderTargetWriteMask = kColorWriteAll;
    return desc;
}

void Prepare()
{
    s_Blends[0] = s_Device->CreateBlendState(Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha));
    s_Blends[1] = s_Device->CreateBlendState(Blend(kBlendOne, kBlendOne));
    DepthStateDesc depth{};
    depth.depthWrite = true;
    depth.depthFunc = kFuncLEqual;
    s_Depths[0] = s_Device->CreateDepthState(depth);
    depth.depthFunc = kFuncLess;
    s_Depths[1] = s_Device->CreateDepthState(depth);
    for (TextureID& texture : s_Textures)
    {
        texture = s_Device->CreateTextureID();
        s_Device->GetOrCreateGLTexture(texture);
    }
}

// The blend object that is current, set again: the cache answers without GL.
void BM_SetBlendStateRepeated(benchmark::State& state)
{
    s_Device->SetBlendState(s_Blends[0], 0.0f);
    for (auto _ : state)
        s_Device->SetBlendState(s_Blends[0], 0.0f);
}
BENCHMARK(BM_SetBlendStateRepeated);

// Two blend objects in turn through the device: each call issues glBlendFuncSeparate.
void BM_SetBlendStateAlternating(benchmark::State& state)
{
    int pick = 0;
    for (auto _ : state)
    {
        s_Device->SetBlendState(s_Blends[pick], 0.0f);
        pick ^= 1;
    }
}
BENCHMARK(BM_SetBlendStateAlternating);

// The GL call the alternating case issues, made directly.
void BM_DirectBlendFunc(benchmark::State& state)
{
    int pick = 0;
    for (auto _ : state)
    {
        if (pick == 0)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
        else
            glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ZERO);
        pick ^= 1;
    }
    s_Device->InvalidateState();
}
BENCHMARK(BM_DirectBlendFunc);

// The GL call issued directly every time although the value is the same.
void BM_DirectBlendFuncRepeated(benchmark::State& state)
{
    for (auto _ : state)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
    s_Device->InvalidateState();
}
BENCHMARK(BM_DirectBlendFuncRepeated);

void BM_SetDepthStateRepeated(benchmark::State& state)
{
    s_Device->SetDepthState(s_Depths[0]);
    for (auto _ : state)
        s_Device->SetDepthState(s_Depths[0]);
}
BENCHMARK(BM_SetDepthStateRepeated);

void BM_DirectDepthFuncRepeated(benchmark::State& state)
{
    for (auto _ : state)
        glDepthFunc(GL_LEQUAL);
    s_Device->InvalidateState();
}
BENCHMARK(BM_DirectDepthFuncRepeated);

void BM_SetTextureRepeated(benchmark::State& state)
{
    s_Device->SetTexture(2, 0, 0, s_Textures[0], kTexDim2D, 0.0f);
    for (auto _ : state)
        s_Device->SetTexture(2, 0, 0, s_Textures[0], kTexDim2D, 0.0f);
}
BENCHMARK(BM_SetTextureRepeated);

void BM_SetTextureAlternating(benchmark::State& state)
{
    int pick = 0;
    for (auto _ : state)
    {
        s_Device->SetTexture(2, 0, 0, s_Textures[pick], kTexDim2D, 0.0f);
        pick ^= 1;
    }
}
BENCHMARK(BM_SetTextureAlternating);

void BM_DirectBindTextureRepeated(benchmark::State& state)
{
    const GLuint name = s_Device->GetOrCreateGLTexture(s_Textures[0]);
    glActiveTexture(GL_TEXTURE0);
    for (auto _ : state)
        glBindTexture(GL_TEXTURE_2D, name);
    s_Device->InvalidateState();
}
BENCHMARK(BM_DirectBindTextureRepeated);

// The fixed frame: 1,000 state changes and 1,000 texture binds, every other one repeating the
// one before. Reports the GL calls the frame issued and those its repeats issued (must be 0).
void BM_FixedFrameSequence(benchmark::State& state)
{
    GLESCallCounter counter;
    uint64_t frames = 0;
    uint64_t repeatCalls = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i)
        {
            const int pair = i / 2;
            const uint64_t before = counter.Total();
            if (pair % 2 == 0)
                s_Device->SetBlendState(s_Blends[(pair / 2) % 2], 0.0f);
            else
                s_Device->SetDepthState(s_Depths[(pair / 2) % 2]);
            s_Device->SetTexture(2, pair % 2, 0, s_Textures[(pair / 2) % 2], kTexDim2D, 0.0f);
            if (i % 2 == 1)
                repeatCalls += counter.Total() - before;
        }
        ++frames;
    }
    state.counters["GLCallsPerFrame"] = static_cast<double>(counter.Total()) / static_cast<double>(frames);
    state.counters["RedundantGLCallsPerFrame"] = static_cast<double>(repeatCalls) / static_cast<double>(frames);
}
BENCHMARK(BM_FixedFrameSequence);
} // namespace

int main(int argc, char** argv)
{
    return RunDeviceBenchmarks(argc, argv, [](GfxDeviceGLES20& device) {
        s_Device = &device;
        Prepare();
    });
}
