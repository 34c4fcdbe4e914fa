// One 640 x 360 video frame decoded, converted to RGBA and uploaded to the GL device (and the
// device waited for), through the video player on its clock (planar 4:2:0 through the shared
// colour tables, two texture names swapped), against a plain loop of the codec libraries'
// decoding, libswscale's conversion and glTexSubImage2D into one texture. The fixture is 60
// lossless frames written at start. Run the two interleaved:
//   build/Bench/Platform/Video/BenchVideoFrame --benchmark_repetitions=7 \
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include "Platform/Host/HeadlessGLSurface.h"
#include "Platform/Video/VideoPlayer.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/VideoFixture.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

// Times the same 60-frame clip through two routes, each ending with a finished GL upload. Both
// benchmarks get their surface and clip file from one lazily built setup, so whichever runs first
// pays for it before its timed loop. The player route is driven by a fake clock that the loop
// moves forward one frame at a time. The plain route pulls frames from a small decoder wrapper,
// converts them in CPU memory and overwrites one texture. Each rewinds with the timer paused when
// the clip runs out.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kFrames = 60;
constexpr int kRate = 30;

struct Setup
{
    std::unique_ptr<HeadlessGLSurface> surface;
    TemporaryFolder folder;
    std::string path;
};

Setup& Shared()
{
    static Setup shared;
    // The initialiser of this static runs once, on the first call, so later benchmarks and
    // repetitions reuse the surface and file. It returns the address of the static above, which
    // lives until the program exits.
    static Setup* setup = [] {
        Setup* s = &shared;
        std::string error;
        s->surface = HeadlessGLSurface::Create(16, 16, &error);
        s->path = s->folder / "bench.mkv";
        if (s->surface == nullptr ||
            !VideoFixture::Write(s->path, kWidth, kHeight, kRate, VideoFixture::SeededFrames(kWidth, kHeight, kFrames, 7)))
        {
            std::fprintf(stderr, "no GL surface or no fixture: %s\n", error.c_str());
            std::abort();
        }
        return s;
    }();
    return *setup;
}

void BM_VideoPlayerFrame(benchmark::State& state)
{
    Setup& setup = Shared();
    // Declared before the player because the clock lambda holds a reference to it and so must not
    // outlive it.
    double now = 0.0;
    VideoPlayer player;
    player.SetClock([&now]() { return now; });
    player.LoadVideo(setup.path);
    player.PlayToTexture();
    int frame = 0;
    int64_t shown = 0;
    uint32_t last = 0;
    for (auto _ : state)
    {
        // After 60 frames the clock goes back to 0 and playback starts again, outside the measured
        // time.
        if (frame == kFrames)
        {
            state.PauseTiming();
            now = 0.0;
            player.PlayToTexture();
            frame = 0;
            state.ResumeTiming();
        }
        // Half a frame into each frame's time, clear of the container's rounded timestamps.
        now = (frame++ + 0.5) / static_cast<double>(kRate);
        const uint32_t texture = player.CurFrameTexture();
        // Counts a frame only when the texture name is nonzero and differs from the previous
        // iteration's.
        shown += texture != 0 && texture != last ? 1 : 0;
        last = texture;
        // Blocks until the GL has completed its commands, so the upload falls inside the iteration
        // that issued it.
        glFinish();
    }
    // Every iteration showed a new frame (the texture names alternate).
    state.counters["shown"] = benchmark::Counter(static_cast<double>(shown) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_VideoPlayerFrame)->Unit(benchmark::kMicrosecond);

// The codec libraries used directly: read, decode, convert, upload.
struct PlainDecoder
{
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    int stream = -1;

    void Open(const std::string& path)
    {
        // Both calls accept null and reset the pointer to null, so Open serves for the first
        // opening and for a rewind.
        avformat_close_input(&format);
        avcodec_free_context(&codec);
        avformat_open_input(&format, path.c_str(), nullptr, nullptr);
        avformat_find_stream_info(format, nullptr);
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        codec = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
        avcodec_open2(codec, decoder, nullptr);
    }
    bool Next()
    {
        // A nonzero result normally means the decoder needs more input, so packets are fed until a
        // frame comes out. Returns false once the file has no more packets.
        while (avcodec_receive_frame(codec, frame) != 0)
        {
            if (av_read_frame(format, packet) < 0)
                return false;
            if (packet->stream_index == stream)
                avcodec_send_packet(codec, packet);
            // Each packet read holds a reference that must be dropped, including those of other
            // streams.
            av_packet_unref(packet);
        }
        return true;
    }
    ~PlainDecoder()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

void BM_PlainFrame(benchmark::State& state)
{
    Setup& setup = Shared();
    PlainDecoder decoder;
    decoder.Open(setup.path);
    std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4u);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Allocates the storage once with no data, so the loop only replaces the contents.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (auto _ : state)
    {
        if (!decoder.Next())
        {
            state.PauseTiming();
            decoder.Open(setup.path);
            // Leaves the first frame of the new pass in the decoder for the conversion below.
            decoder.Next();
            state.ResumeTiming();
        }
        // Returns the same context while size and formats stay the same, otherwise frees it and
        // makes another, so the result must be stored back.
        decoder.scaler = sws_getCachedContext(decoder.scaler, kWidth, kHeight, static_cast<AVPixelFormat>(decoder.frame->format),
                                              kWidth, kHeight, AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
        uint8_t* planes[1] = {rgba.data()};
        // Bytes per row: 640 * 4 = 2560, with no padding, which matches the tightly packed upload.
        const int strides[1] = {kWidth * 4};
        sws_scale(decoder.scaler, decoder.frame->data, decoder.frame->linesize, 0, kHeight, planes, strides);
        // Only after the conversion, which reads the frame's planes.
        av_frame_unref(decoder.frame);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glFinish();
    }
    glDeleteTextures(1, &texture);
}
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
