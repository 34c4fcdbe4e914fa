/*
 * Plays a movie's picture into OpenGL textures, timed by a clock of its own. LoadVideo reads the
 * size and length and marks the player ready; Play then opens the reader and starts the clock.
 * Each call of CurFrameTexture compares the clock with the timestamps of the decoded frames,
 * uploads the newest one due and closes the reader at the end. The sound runs beside it in a
 * VideoAudioTrack, which is nudged back to the clock when it drifts. Playing, drawing and closing
 * the reader make GL calls, so they need the context current.
 */
#include "Platform/Video/VideoPlayer.h"

#include "Platform/Video/VideoAudioTrack.h"
#include "Platform/Video/VideoPlayerView.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/VideoColorTables.h"

#include <GLES2/gl2.h>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
const char* const kVideoFilePrefix = "file://";
// Sides a frame may have before its pixels are allocated.
constexpr int kMaxVideoSide = 8192;

bool IsVideoFileURL(const std::string& url)
{
    return url.compare(0, 7, kVideoFilePrefix) == 0 || url.find("://") == std::string::npos;
}

std::string VideoPathOf(const std::string& url)
{
    return url.compare(0, 7, kVideoFilePrefix) == 0 ? url.substr(7) : url;
}

void ReportVideoError(const char* category, const std::string& text)
{
    PrintConsole("[%s]Error: %s\n", category, text.c_str());
}

std::string AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// glGetError also returns an error left by an earlier unchecked call, so the name printed is where
// it was noticed, not always where it arose.
void CheckVideoGL(const char* call)
{
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        PrintConsole("OpenGL error 0x%04X after %s\n", error, call);
}

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Planar 4:2:0 into R, G, B, A through the shared tables.
void ConvertPlanar420(const AVFrame& frame, uint8_t* rgba)
{
    const VideoColorTables& t = GetVideoColorTables();
    // The sums below can fall under 0 or over 255. Starting inside the table lets a negative sum
    // index it directly, without a branch for each pixel.
    const uint8_t* clamp = t.clamp + 384;
    for (int y = 0; y < frame.height; ++y)
    {
        const uint8_t* lumaRow = frame.data[0] + static_cast<ptrdiff_t>(y) * frame.linesize[0];
        const uint8_t* uRow = frame.data[1] + static_cast<ptrdiff_t>(y / 2) * frame.linesize[1];
        const uint8_t* vRow = frame.data[2] + static_cast<ptrdiff_t>(y / 2) * frame.linesize[2];
        uint8_t* out = rgba + static_cast<size_t>(y) * frame.width * 4u;
        for (int x = 0; x < frame.width; ++x, out += 4)
        {
            // One U and one V sample serve a block of 2 x 2 pixels: the pixel at x 5, y 3 uses
            // chroma column 2 of row 1.
            const int luma = t.luma[lumaRow[x]], u = uRow[x / 2], v = vRow[x / 2];
            out[0] = clamp[luma + t.redFromV[v]];
            out[1] = clamp[luma - t.greenFromV[v] - t.greenFromU[u]];
            out[2] = clamp[luma + t.blueFromU[u]];
            out[3] = 255;
        }
    }
}
} // namespace

// The open file and its video track's decoder, with the frame shown and the one after it.
struct VideoPlayer::Decoder
{
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // Made by ReadNextFrame only when a frame is not planar 4:2:0, and then reused.
    SwsContext* scaler = nullptr;
    int stream = -1;
    bool drained = false;
    // RGBA pixels of the frame decoded ahead, valid while hasNext is true. CurFrameTexture swaps
    // this buffer with `current`, so the two allocations are reused.
    std::vector<uint8_t> next;
    double nextTimestamp = 0.0;
    bool hasNext = false;
    std::vector<uint8_t> current;
    double currentTimestamp = 0.0;
    bool hasCurrent = false;

    ~Decoder()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    double FrameInterval() const
    {
        // The inverse of the average rate: 25/1 gives 0.04 s. A file that states no rate gives 0,
        // so its last frame adds no time of its own.
        const AVRational rate = format->streams[stream]->avg_frame_rate;
        return rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 0.0;
    }

    double Seconds(int64_t timestamp) const
    {
        // Example: timestamp 180000 with a time base of 1/90000 is 2.0 s. A frame without a
        // timestamp counts as time 0 and is due at once.
        return timestamp == AV_NOPTS_VALUE ? 0.0 : timestamp * av_q2d(format->streams[stream]->time_base);
    }
};

VideoPlayer::VideoPlayer() : m_Clock(SteadySeconds)
{
}

VideoPlayer::~VideoPlayer()
{
    UnloadPlayer();
}

bool VideoPlayer::CanPlayToTexture(const std::string& url)
{
    return !url.empty() && IsVideoFileURL(url);
}

void VideoPlayer::SetClock(Clock clock)
{
    m_Clock = clock ? std::move(clock) : Clock(SteadySeconds);
}

double VideoPlayer::Now() const
{
    // While running, the time is the base plus what the clock has gained since the start: base 3,
    // start 100 and a reading of 104.5 give 7.5. While paused it is the base alone.
    return m_Running ? m_ClockBase + (m_Clock() - m_ClockStart) : m_ClockBase;
}

bool VideoPlayer::LoadVideo(const std::string& url)
{
    // Tested before the unload, so an empty address leaves the loaded video as it is.
    if (url.empty())
        return false;
    UnloadPlayer();
    m_URL = url;
    m_IsFile = IsVideoFileURL(url);
    if (m_IsFile)
    {
        // Opened here only to learn the track's size and length; the reader opens its own.
        AVFormatContext* format = nullptr;
        const int opened = avformat_open_input(&format, VideoPathOf(url).c_str(), nullptr, nullptr);
        // avformat_open_input frees the context itself when it fails, so there is nothing to close
        // here. The method returns true but the player stays not ready, and Play will refuse.
        if (opened < 0)
        {
            ReportVideoError("prepareAsset", AvError(opened));
            return true;
        }
        const int found = avformat_find_stream_info(format, nullptr);
        const int stream = found < 0 ? found : av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream < 0)
        {
            avformat_close_input(&format);
            ReportVideoError("prepareAsset", "Item cannot be played");
            return true;
        }
        const AVCodecParameters* parameters = format->streams[stream]->codecpar;
        m_VideoSize[0] = static_cast<float>(parameters->width);
        m_VideoSize[1] = static_cast<float>(parameters->height);
        // FFmpeg gives the length in units of 1/AV_TIME_BASE s: 12500000 becomes 12.5 s. An
        // unknown length is kept as 0, and the end then follows from the last frame alone.
        m_Duration = format->duration != AV_NOPTS_VALUE ? format->duration / static_cast<double>(AV_TIME_BASE) : 0.0;
        avformat_close_input(&format);
    }
    // An address that is not a file becomes ready as well, with size and length 0; PrepareReader
    // is where it is turned down.
    m_PlayerReady = true;
    // Told last, so that the delegate finds the size, the length and the ready state already set.
    if (m_Delegate != nullptr)
        m_Delegate->OnPlayerReady();
    return true;
}

bool VideoPlayer::PrepareReader()
{
    CleanupReader();
    if (!m_IsFile)
    {
        ReportVideoError("prepareReader", "non-file url. no video to texture.");
        return false;
    }
    // Held locally until every step has succeeded. An early return destroys it, and the player
    // keeps no half-open reader.
    auto decoder = std::make_unique<Decoder>();
    int result = avformat_open_input(&decoder->format, VideoPathOf(m_URL).c_str(), nullptr, nullptr);
    if (result >= 0)
        result = avformat_find_stream_info(decoder->format, nullptr);
    const AVCodec* codec = nullptr;
    if (result >= 0)
        result = decoder->stream = av_find_best_stream(decoder->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (result >= 0)
    {
        decoder->codec = avcodec_alloc_context3(codec);
        result = decoder->codec != nullptr ? avcodec_parameters_to_context(decoder->codec, decoder->format->streams[decoder->stream]->codecpar)
                                           : AVERROR(ENOMEM);
    }
    if (result >= 0)
        result = avcodec_open2(decoder->codec, codec, nullptr);
    if (result < 0)
    {
        ReportVideoError("prepareReader", AvError(result));
        return false;
    }
    const int width = decoder->codec->width, height = decoder->codec->height;
    // Checked before any pixel buffer is sized from these numbers.
    if (width <= 0 || height <= 0 || width > kMaxVideoSide || height > kMaxVideoSide)
    {
        ReportVideoError("prepareReader", "the video track's size " + std::to_string(width) + " x " + std::to_string(height) + " is not usable");
        return false;
    }
    decoder->packet = av_packet_alloc();
    decoder->frame = av_frame_alloc();
    m_Decoder = std::move(decoder);
    // m_Reading is true only while m_Decoder is set; CurFrameTexture and SeekClockTo rely on it
    // before they use the decoder.
    m_Reading = true;
    // The track opens the file a second time, so its decoding thread shares no FFmpeg state with
    // the picture. Null is no error: the movie then plays without sound.
    m_Audio = VideoAudioTrack::Open(VideoPathOf(m_URL), m_AudioOutput);
    if (m_Audio != nullptr)
        m_Audio->SetVolume(m_Volume);
    glGenTextures(2, m_Textures);
    CheckVideoGL("glGenTextures");
    // Decodes one frame ahead, since CurFrameTexture must know the next frame's time to tell
    // whether it is due.
    m_Decoder->hasNext = ReadNextFrame();
    return true;
}

// Fills `next` and nextTimestamp but leaves hasNext to the caller, which stores the result there.
// False means the end of the track or a frame that cannot be used.
bool VideoPlayer::ReadNextFrame()
{
    Decoder& d = *m_Decoder;
    for (;;)
    {
        const int received = avcodec_receive_frame(d.codec, d.frame);
        if (received == 0)
            break;
        // EAGAIN asks for another packet; any other code, or a decoder already drained, ends the
        // reading.
        if (received != AVERROR(EAGAIN) || d.drained)
            return false;
        const int read = av_read_frame(d.format, d.packet);
        if (read < 0)
        {
            // The end: drain what the decoder still holds.
            avcodec_send_packet(d.codec, nullptr);
            d.drained = true;
            continue;
        }
        if (d.packet->stream_index == d.stream)
            avcodec_send_packet(d.codec, d.packet);
        av_packet_unref(d.packet);
    }
    const AVFrame& frame = *d.frame;
    if (frame.width != d.codec->width || frame.height != d.codec->height)
        return false;
    d.next.resize(static_cast<size_t>(frame.width) * frame.height * 4u);
    if (frame.format == AV_PIX_FMT_YUV420P)
        ConvertPlanar420(frame, d.next.data());
    else
    {
        // Returns the same scaler while size and format stay the same and makes a new one when
        // they change. Source and target sizes are equal, so only the pixel format is converted.
        d.scaler = sws_getCachedContext(d.scaler, frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), frame.width,
                                        frame.height, AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
        if (d.scaler == nullptr)
            return false;
        uint8_t* planes[1] = {d.next.data()};
        const int strides[1] = {frame.width * 4};
        sws_scale(d.scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
    }
    d.nextTimestamp = d.Seconds(frame.best_effort_timestamp);
    av_frame_unref(d.frame);
    return true;
}

bool VideoPlayer::PlayToTexture()
{
    return Play(nullptr);
}

bool VideoPlayer::PlayToView(VideoPlayerView* view)
{
    return Play(view);
}

void VideoPlayer::ViewDropped(const VideoPlayerView* view)
{
    // Compared first, so that a view already replaced by another cannot detach the new one.
    if (m_View == view)
        m_View = nullptr;
}

bool VideoPlayer::Play(VideoPlayerView* view)
{
    if (!m_PlayerReady)
        return false;
    if (view != nullptr && view != m_View)
    {
        // One view at a time: the one before stops showing this player.
        if (m_View != nullptr)
            m_View->SetPlayer(nullptr);
        view->SetPlayer(this);
        m_View = view;
    }
    // A view shows the frames the reader decodes, so it runs for both.
    PrepareReader();
    // No clock time from 0 on equals -1, so the first CurFrameTexture does its full work, and a
    // frame at time 0 counts as newer than the one shown.
    m_CurTime = -1.0;
    m_ShownTimestamp = -1.0;
    m_Finished = false;
    m_ClockBase = 0.0;
    // Read after PrepareReader, so the time spent opening the file and decoding the first frame is
    // not counted as playing time.
    m_ClockStart = m_Clock();
    m_Running = true;
    if (m_Audio != nullptr)
        m_Audio->SetPaused(false);
    return true;
}

uint32_t VideoPlayer::SampleFrame()
{
    const Decoder& d = *m_Decoder;
    // Uploads into the spare texture and then swaps, so the texture handed out last keeps its
    // picture until the next upload.
    glBindTexture(GL_TEXTURE_2D, m_Textures[1]);
    CheckVideoGL("glBindTexture");
    // Rows are width * 4 bytes long, so an alignment of 4 never adds padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, d.codec->width, d.codec->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, d.current.data());
    CheckVideoGL("glTexImage2D");
    std::swap(m_Textures[0], m_Textures[1]);
    // The swap does not change the binding: these calls still act on the texture just filled. It
    // has no mipmaps, so the default minifying filter would leave it incomplete, and OpenGL ES 2
    // needs clamping for sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    CheckVideoGL("glTexParameteri");
    glBindTexture(GL_TEXTURE_2D, 0);
    CheckVideoGL("glBindTexture");
    return m_Textures[0];
}

uint32_t VideoPlayer::CurFrameTexture()
{
    if (!m_Reading)
        return 0;
    Decoder& d = *m_Decoder;
    const double t = Now();
    // Several calls at the same clock time, as while paused, skip the decoding and get the same
    // texture.
    if (t != m_CurTime)
    {
        m_CurTime = t;
        if (m_Audio != nullptr && m_Running)
            m_Audio->Follow(t);
        // The frame shown is the last one whose time has come; the one after it waits decoded.
        while (d.hasNext && d.nextTimestamp <= t)
        {
            // With frames at 0.00, 0.04 and 0.08 and t at 0.05, the loop runs twice: 0.04 ends up
            // in `current` and 0.08 waits in `next`. After a long gap between calls each frame
            // passed is still decoded, but only the last is uploaded.
            std::swap(d.current, d.next);
            d.currentTimestamp = d.nextTimestamp;
            d.hasCurrent = true;
            d.hasNext = ReadNextFrame();
        }
        // A container may give its last frame's time as its length: the end is where the last
        // frame's own interval ends.
        if (!d.hasNext && t >= std::max(m_Duration, d.currentTimestamp + d.FrameInterval()))
        {
            // Destroys the decoder that `d` refers to, so `d` must not be used from here on. With
            // a length of 10.0 s and a last frame at 10.0 s of a 25 per second track, this happens
            // at 10.04 s.
            CleanupReader();
            if (!m_Finished && m_Delegate != nullptr)
            {
                m_Finished = true;
                m_Delegate->OnPlayerDidFinishPlayingVideo();
            }
            m_Finished = true;
            return 0;
        }
    }
    if (d.hasCurrent && d.currentTimestamp > m_ShownTimestamp)
    {
        // Remembers what was uploaded, so a frame that stays due over several calls goes to the
        // texture once.
        m_ShownTimestamp = d.currentTimestamp;
        return SampleFrame();
    }
    return m_Textures[0];
}

bool VideoPlayer::IsPlaying() const
{
    return m_PlayerReady && m_Running;
}

void VideoPlayer::Pause()
{
    if (!IsPlaying())
        return;
    // Now must be read while m_Running is still true; afterwards it would return the old base and
    // lose the time played since.
    m_ClockBase = Now();
    m_Running = false;
    if (m_Audio != nullptr)
        m_Audio->SetPaused(true);
}

void VideoPlayer::Resume()
{
    if (!m_PlayerReady || m_Running)
        return;
    // Restarts the count from this moment, so the length of the pause does not enter the movie's
    // time.
    m_ClockStart = m_Clock();
    m_Running = true;
    if (m_Audio != nullptr)
    {
        m_Audio->SetPaused(false);
        m_Audio->Follow(m_ClockBase);
    }
}

void VideoPlayer::SeekClockTo(double seconds)
{
    m_ClockBase = seconds;
    m_ClockStart = m_Clock();
    // Both marks are reset so that a seek works while paused and a seek backwards can show a frame
    // older than the last one.
    m_CurTime = -1.0;
    m_ShownTimestamp = -1.0;
    if (m_Audio != nullptr)
        m_Audio->SeekTo(seconds);
    // Without a reader only the clock is moved; Play sets it back to 0 when it starts.
    if (!m_Reading)
        return;
    Decoder& d = *m_Decoder;
    const AVRational base = d.format->streams[d.stream]->time_base;
    const int64_t target = static_cast<int64_t>(std::llround(seconds / av_q2d(base)));
    // Lands on a point at or before the target. The next CurFrameTexture decodes forward from
    // there to the frame due.
    av_seek_frame(d.format, d.stream, target, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(d.codec);
    d.drained = false;
    // The frame held is from the old place and must not be uploaded again; until a new one is due,
    // the old texture is still returned.
    d.hasCurrent = false;
    d.hasNext = ReadNextFrame();
}

void VideoPlayer::Rewind()
{
    SeekClockTo(0.0);
}

// 7.9 goes to 7.0; SeekToTimestamp keeps the fraction.
void VideoPlayer::SeekTo(float seconds)
{
    // A time of value `seconds` over a timescale of 1: the fraction is dropped.
    SeekClockTo(static_cast<double>(static_cast<int64_t>(seconds)));
}

void VideoPlayer::SeekToTimestamp(double seconds)
{
    SeekClockTo(seconds);
}

bool VideoPlayer::SetAudioVolume(float volume)
{
    if (!m_PlayerReady)
        return false;
    // Kept as well as applied, because each PrepareReader opens a new audio track and gives it
    // this volume.
    m_Volume = volume;
    if (m_Audio != nullptr)
        m_Audio->SetVolume(volume);
    return true;
}

void VideoPlayer::GetVideoSize(float& width, float& height) const
{
    width = m_VideoSize[0];
    height = m_VideoSize[1];
}

double VideoPlayer::GetDurationSeconds() const
{
    return m_Duration;
}

void VideoPlayer::CleanupTextures()
{
    // Makes no GL call when there are no textures, so a player that never played can be unloaded
    // without a context.
    if (m_Textures[0] != 0 || m_Textures[1] != 0)
    {
        glDeleteTextures(2, m_Textures);
        CheckVideoGL("glDeleteTextures");
    }
    m_Textures[0] = m_Textures[1] = 0;
}

void VideoPlayer::CleanupReader()
{
    CleanupTextures();
    // Waits for the kit's stream thread to leave the track's callbacks before it returns.
    m_Audio.reset();
    m_Decoder.reset();
    m_Reading = false;
}

// The address, the volume and the delegate are kept, so the next video loaded plays at the same
// volume. With m_PlayerReady false, Play, Resume and SetAudioVolume refuse until a video is loaded
// again.
void VideoPlayer::UnloadPlayer()
{
    if (m_View != nullptr)
        m_View->SetPlayer(nullptr);
    CleanupReader();
    m_Running = false;
    m_VideoSize[0] = m_VideoSize[1] = 0.0F;
    m_Duration = 0.0;
    m_ClockBase = 0.0;
    m_CurTime = -1.0;
    m_ShownTimestamp = -1.0;
    m_PlayerReady = false;
    m_Finished = false;
}
