/*
 * Makes repeatable noise pictures and encodes them, with optional sound, into a Matroska file
 * through libavcodec and libavformat. Write sets up both streams before the header, as the muxer
 * must know them by then, and sends all pictures, then the sound, through Drain, which moves
 * finished packets from an encoder to the file. A running ok flag skips the remaining steps after
 * a failure, yet still reaches the common cleanup.
 */
#include "Tests/Support/VideoFixture.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <random>

namespace VideoFixture
{
std::vector<Planes> SeededFrames(int width, int height, int count, uint32_t seed)
{
    // One generator runs through all frames, so the same seed and size give the same pictures, and
    // a larger count only adds frames at the end. The distribution's algorithm is left to the
    // standard library, so values can differ between implementations.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> luma(40, 200), chroma(90, 166);
    std::vector<Planes> frames(static_cast<size_t>(count));
    for (Planes& p : frames)
    {
        p.y.resize(width * height);
        // Chroma is halved both ways: 64 x 48 has 3072 luma and 768 values in each chroma plane.
        // Width and height must be even.
        p.u.resize(width * height / 4);
        p.v.resize(width * height / 4);
        for (uint8_t& value : p.y)
            value = static_cast<uint8_t>(luma(random));
        for (size_t i = 0; i < p.u.size(); ++i)
        {
            p.u[i] = static_cast<uint8_t>(chroma(random));
            p.v[i] = static_cast<uint8_t>(chroma(random));
        }
    }
    return frames;
}

namespace
{
// Run after each frame sent. The receive loop normally ends when the encoder wants more input or,
// after a flush, has no more packets; false means that a write failed.
bool Drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream)
{
    AVPacket* packet = av_packet_alloc();
    while (avcodec_receive_packet(codec, packet) == 0)
    {
        // Writing the header may change the stream's time base. Matroska counts milliseconds, so
        // picture 3 at 25 frames a second goes from 3 to 120.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves it blank, ready for the next receive.
        if (av_interleaved_write_frame(format, packet) < 0)
            return av_packet_free(&packet), false;
    }
    av_packet_free(&packet);
    return true;
}

// The sound's stream and encoder, made before the header is written.
AVCodecContext* OpenSound(AVFormatContext* format, const Sound& sound, AVStream** stream)
{
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    *stream = avformat_new_stream(format, nullptr);
    AVCodecContext* codec = avcodec_alloc_context3(encoder);
    codec->sample_fmt = AV_SAMPLE_FMT_S16;
    codec->sample_rate = sound.rate;
    av_channel_layout_default(&codec->ch_layout, sound.channels);
    codec->time_base = AVRational{1, sound.rate};
    // Freeing also sets codec to null, which is how the caller learns of the failure. The stream
    // stays with the format context.
    if (avcodec_open2(codec, encoder, nullptr) != 0 || avcodec_parameters_from_context((*stream)->codecpar, codec) < 0)
        avcodec_free_context(&codec);
    (*stream)->time_base = AVRational{1, sound.rate};
    return codec;
}

// The sound as PCM packets of 1024 frames.
bool WriteSound(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, const Sound& sound)
{
    AVFrame* frame = av_frame_alloc();
    // Counts samples per channel: 5000 stereo values make 2500, sent as 1024, 1024 and 452 with
    // timestamps 0, 1024 and 2048.
    const int total = static_cast<int>(sound.samples.size()) / sound.channels;
    bool ok = true;
    for (int at = 0; ok && at < total; at += 1024)
    {
        frame->format = AV_SAMPLE_FMT_S16;
        frame->sample_rate = sound.rate;
        frame->nb_samples = std::min(1024, total - at);
        ok = av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) == 0 && av_frame_get_buffer(frame, 0) >= 0;
        if (ok)
            std::copy_n(&sound.samples[static_cast<size_t>(at) * sound.channels], static_cast<size_t>(frame->nb_samples) * sound.channels,
                        reinterpret_cast<int16_t*>(frame->data[0]));
        frame->pts = at;
        ok = ok && avcodec_send_frame(codec, frame) == 0 && Drain(codec, format, stream);
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    // A null frame tells the encoder that the input has ended, so that it releases what it still
    // holds.
    return ok && avcodec_send_frame(codec, nullptr) == 0 && Drain(codec, format, stream);
}
} // namespace

bool Write(const std::string& path, int width, int height, int framesPerSecond, const std::vector<Planes>& frames, const Sound* sound)
{
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "matroska", path.c_str()) < 0)
        return false;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_FFV1);
    AVStream* stream = avformat_new_stream(format, nullptr);
    AVCodecContext* codec = avcodec_alloc_context3(encoder);
    codec->width = width;
    codec->height = height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = AVRational{1, framesPerSecond};
    codec->framerate = AVRational{framesPerSecond, 1};
    // Has to be set before the encoder is opened, which is when it builds its setup data. The
    // parameters are copied to the stream after that, so that they include it.
    if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    bool ok = avcodec_open2(codec, encoder, nullptr) == 0 && avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
    stream->time_base = codec->time_base;
    AVStream* soundStream = nullptr;
    AVCodecContext* soundCodec = sound != nullptr ? OpenSound(format, *sound, &soundStream) : nullptr;
    ok = ok && (sound == nullptr || soundCodec != nullptr);
    ok = ok && avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(format, nullptr) >= 0;
    AVFrame* frame = av_frame_alloc();
    for (int k = 0; ok && k < static_cast<int>(frames.size()); ++k)
    {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = width;
        frame->height = height;
        ok = av_frame_get_buffer(frame, 0) >= 0 && av_frame_make_writable(frame) >= 0;
        for (int y = 0; ok && y < height; ++y)
        {
            // Copied row by row because linesize may be wider than the picture.
            std::copy_n(&frames[k].y[y * width], width, frame->data[0] + y * frame->linesize[0]);
            if (y % 2 == 0)
            {
                // Every second row carries chroma. At width 64, y = 6 reads from 6 / 2 * 64 / 2 =
                // 96, the start of chroma row 3.
                std::copy_n(&frames[k].u[y / 2 * width / 2], width / 2, frame->data[1] + y / 2 * frame->linesize[1]);
                std::copy_n(&frames[k].v[y / 2 * width / 2], width / 2, frame->data[2] + y / 2 * frame->linesize[2]);
            }
        }
        frame->pts = k;
        ok = ok && avcodec_send_frame(codec, frame) == 0 && Drain(codec, format, stream);
        av_frame_unref(frame);
    }
    ok = ok && avcodec_send_frame(codec, nullptr) == 0 && Drain(codec, format, stream);
    // The trailer comes last, after both encoders are flushed, and only if all went well.
    ok = ok && (soundCodec == nullptr || WriteSound(format, soundCodec, soundStream, *sound)) && av_write_trailer(format) == 0;
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avcodec_free_context(&soundCodec);
    // avformat_free_context does not close the output, so that is done first. After a failure, a
    // file already created stays on disk.
    avio_closep(&format->pb);
    avformat_free_context(format);
    return ok;
}

} // namespace VideoFixture
