#pragma once

// The hand-written GLES 2.0 sprite batcher of SpriteLimitReference/, as it is, in a namespace of
// its own (some of its names are the engine's too; its own main is not used), and what a
// benchmark needs to time engine frames against its frames in alternating blocks. Included by
// one source file of a benchmark program. The headers the batcher includes come first, so that
// they stay global.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <dirent.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/Support/ThreadClock.h"

namespace batcher
{
#define main sprite_limit_reference_main
#include "Bench/Runtime/Scene/SpriteLimitReference/sprite_limit.cpp"
#undef main
} // namespace batcher

namespace BatcherPairing
{
// The GL state the batcher sets once at start-up and then relies on; engine frames change it.
inline void UseBatcherState(const batcher::Renderer& renderer, const batcher::Target& target)
{
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glUseProgram(renderer.program);
    GLint attributes = 8;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
    for (GLint i = 0; i < attributes; ++i)
        glDisableVertexAttribArray(static_cast<GLuint>(i));
    glEnableVertexAttribArray(batcher::kAttrPos);
    glEnableVertexAttribArray(batcher::kAttrUv);
    glEnableVertexAttribArray(batcher::kAttrColor);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, renderer.ibo);
    glBindBuffer(GL_ARRAY_BUFFER, renderer.vbo);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFFU);
    glActiveTexture(GL_TEXTURE0);
}

// A block: a few frames to bring back the side's caches and GL state, then the timed frames.
constexpr int kPairedWarmupFrames = 3;
constexpr int kPairedTimedFrames = 8;

struct BlockTimes
{
    double wallMs = 0; // a timed frame's wall clock, on average
    double cpuMs = 0;  // and the calling thread's CPU time
};

// frame(timed) draws one frame.
template <typename Frame>
BlockTimes TimeBlock(Frame frame)
{
    using Clock = std::chrono::steady_clock;
    for (int f = 0; f < kPairedWarmupFrames; ++f)
        frame(false);
    const int64_t cpuBefore = bench::ThreadCpuNanoseconds();
    const Clock::time_point start = Clock::now();
    for (int f = 0; f < kPairedTimedFrames; ++f)
        frame(true);
    const Clock::time_point end = Clock::now();
    const int64_t cpuAfter = bench::ThreadCpuNanoseconds();
    BlockTimes times;
    times.wallMs = std::chrono::duration<double, std::milli>(end - start).count() / kPairedTimedFrames;
    times.cpuMs = static_cast<double>(cpuAfter - cpuBefore) / 1e6 / kPairedTimedFrames;
    return times;
}

// The value below which the given share of the values lie (nearest rank; the values are reordered).
inline double Quantile(std::vector<double>& values, double share)
{
    if (values.empty())
        return 0.0;
    const size_t rank = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank), values.end());
    return values[rank];
}
// The samples of a paired benchmark: one engine block and one batcher block a pair, the side
// that goes first alternating, so that both see the machine in nearly the same state.
class PairSamples
{
public:
    // Times the next pair; toBatcher and toEngine hand GL over between the sides. Returns the
    // engine's block and the batcher's.
    template <typename EngineFrame, typename BatcherFrame, typename ToBatcher, typename ToEngine>
    std::pair<BlockTimes, BlockTimes> TimePair(EngineFrame engineFrame, BatcherFrame batcherFrame, ToBatcher toBatcher,
                                              ToEngine toEngine)
    {
        BlockTimes engine, drawn;
        for (int side = 0; side < 2; ++side)
        {
            if ((side == 0) == m_EngineFirst)
            {
                engine = TimeBlock(engineFrame);
            }
            else
            {
                toBatcher();
                drawn = TimeBlock(batcherFrame);
                toEngine();
            }
        }
        m_EngineFirst = !m_EngineFirst;
        m_EngineMs.push_back(engine.wallMs);
        m_BatcherMs.push_back(drawn.wallMs);
        m_EngineCpuMs.push_back(engine.cpuMs);
        m_BatcherCpuMs.push_back(drawn.cpuMs);
        m_Ratios.push_back(engine.wallMs / drawn.wallMs);
        return {engine, drawn};
    }
    // Counters over the pairs: the medians of both sides' frames and thread CPU times, and of the
    // pair's ratio with its first and third quartiles.
    void Report(benchmark::State& state)
    {
        state.counters["engine_ms"] = Quantile(m_EngineMs, 0.5);
        state.counters["batcher_ms"] = Quantile(m_BatcherMs, 0.5);
        state.counters["engine_cpu_ms"] = Quantile(m_EngineCpuMs, 0.5);
        state.counters["batcher_cpu_ms"] = Quantile(m_BatcherCpuMs, 0.5);
        state.counters["ratio"] = Quantile(m_Ratios, 0.5);
        state.counters["ratio_q1"] = Quantile(m_Ratios, 0.25);
        state.counters["ratio_q3"] = Quantile(m_Ratios, 0.75);
        state.counters["pairs"] = static_cast<double>(m_Ratios.size());
    }

private:
    bool m_EngineFirst = true;
    std::vector<double> m_EngineMs, m_BatcherMs, m_EngineCpuMs, m_BatcherCpuMs, m_Ratios;
};
} // namespace BatcherPairing
