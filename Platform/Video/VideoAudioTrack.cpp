/*
 * Decodes a movie's sound on demand and feeds it to a stream of the audio kit. Open builds the
 * decoder and the stream, then starts the voice paused. From then on the kit pulls sound through
 * the read callback into Fill, which calls DecodeMore whenever its store of decoded floats runs
 * out. A change of position arrives through the second callback, which restarts decoding in Seek.
 * The track's own methods touch only the voice, never the decoder, so the two threads need no lock
 * between them here.
 */
#include "Platform/Video/VideoAudioTrack.h"

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Core/Log.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Frames each callback of the stream asks for.
constexpr uint32_t kStreamChunkFrames = 2048;

void ReportAudioError(const std::string& text)
{
    PrintConsole("[prepareReader]Error: %s\n", text.c_str());
}

std::string AudioTrackErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// One sample of any decoded layout as a float in -1..1.
float SampleAt(const AVFrame& frame, AVSampleFormat format, int channels, int index, int channel)
{
    // Planar sound has one plane for each channel, packed sound a single plane with the channels
    // side by side. Frame 10 of a stereo track's second channel is item 10 of plane 1 when planar,
    // item 21 of plane 0 when packed.
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const uint8_t* plane = frame.extended_data[planar ? channel : 0];
    const int at = planar ? index : index * channels + channel;
    // Mapping to the packed format lets one case serve both layouts, as only the indexing above
    // differs.
    switch (av_get_packed_sample_fmt(format))
    {
    case AV_SAMPLE_FMT_U8:
        // Unsigned bytes have their silence at 128: 0 gives -1, 128 gives 0 and 255 gives about
        // 0.992.
        return (plane[at] - 128) / 128.0F;
    case AV_SAMPLE_FMT_S16:
        return reinterpret_cast<const int16_t*>(plane)[at] / 32768.0F;
    case AV_SAMPLE_FMT_S32:
        return static_cast<float>(reinterpret_cast<const int32_t*>(plane)[at] / 2147483648.0);
    case AV_SAMPLE_FMT_S64:
        return static_cast<float>(static_cast<double>(reinterpret_cast<const int64_t*>(plane)[at]) / 9223372036854775808.0);
    case AV_SAMPLE_FMT_FLT:
        // Float sound is passed on unscaled and is not clamped, so a loud track can go beyond 1.
        return reinterpret_cast<const float*>(plane)[at];
    case AV_SAMPLE_FMT_DBL:
        return static_cast<float>(reinterpret_cast<const double*>(plane)[at]);
    default:
        // A sample format not listed plays as silence.
        return 0.0F;
    }
}

AudioKit::Channel VoiceOf(AudioKit::System* system, uint32_t handle)
{
    return AudioKit::Channel::FromHandleValue(system, handle);
}
} // namespace

// The open file, the track's decoder and the decoded sound not yet handed to the stream. Used on
// the kit's stream thread only once the stream exists.
struct VideoAudioTrack::Decoder
{
    // The null defaults let the destructor run at whatever step Open gives up, since FFmpeg's free
    // functions accept null pointers.
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    int channels = 0;
    int rate = 0;
    // Set once the decoder has been told that no more packets follow; only a seek clears it.
    bool drained = false;
    // False until a decoded frame has fixed pendingStart from its timestamp.
    bool anchored = false;
    // Interleaved floats; `pendingRead` frames of them are already handed on, and the first of
    // them is the stream's frame `pendingStart`.
    std::vector<float> pending;
    size_t pendingRead = 0;
    int64_t pendingStart = 0;
    // The stream's frame the next callback starts at.
    int64_t position = 0;

    ~Decoder()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // The decoder a stream's sound was made with.
    static Decoder* Of(AudioKit::Sound* sound)
    {
        void* data = nullptr;
        sound->GetUserData(&data);
        return static_cast<Decoder*>(data);
    }

    // Counts frames, not floats: with 2 channels, 4096 floats and 500 frames handed on, 2048 - 500
    // = 1548 are left.
    size_t PendingFrames() const { return pending.size() / channels - pendingRead; }

    // Appends the next decoded frame of the track; false at its end or on a decoding error.
    bool DecodeMore()
    {
        for (;;)
        {
            // The decoder is asked for output before it is fed, because one packet can yield
            // several frames and a full decoder refuses more input.
            const int received = avcodec_receive_frame(codec, frame);
            if (received == 0)
                break;
            // EAGAIN means the decoder wants another packet. Any other code is the end of the
            // track or an error, and both end the sound.
            if (received != AVERROR(EAGAIN) || drained)
                return false;
            const int read = av_read_frame(format, packet);
            if (read < 0)
            {
                // A null packet puts the decoder into draining, so the frames it still holds come
                // out before it reports the end.
                avcodec_send_packet(codec, nullptr);
                drained = true;
                continue;
            }
            if (packet->stream_index == stream)
                avcodec_send_packet(codec, packet);
            // Each packet read holds a reference that must be dropped, also when it belonged to
            // another stream.
            av_packet_unref(packet);
        }
        const AVSampleFormat sampleFormat = static_cast<AVSampleFormat>(frame->format);
        // The stream was created with one channel count and one rate, so a frame that differs in
        // either is dropped. The method still returns true, as later frames may fit again.
        const bool usable = frame->ch_layout.nb_channels == channels && frame->sample_rate == rate;
        if (usable)
        {
            if (!anchored)
            {
                // The first frame after opening or a seek places the sound by its own time
                // (containers round times, so later frames simply follow it).
                pending.clear();
                pendingRead = 0;
                // Converts the timestamp to a frame number: 45000 in units of 1/90000 s is 0.5 s,
                // which at 48000 Hz is frame 24000. Without a timestamp the sound is taken to
                // start at the position asked for.
                pendingStart = frame->best_effort_timestamp != AV_NOPTS_VALUE
                                   ? std::llround(frame->best_effort_timestamp * av_q2d(format->streams[stream]->time_base) * rate)
                                   : position;
                anchored = true;
            }
            else if (pendingRead > 0)
            {
                // Drops what was handed on so that the store does not grow through the movie.
                // pendingStart moves by the same number of frames, which keeps it the frame number
                // of the first float left.
                pending.erase(pending.begin(), pending.begin() + static_cast<ptrdiff_t>(pendingRead * channels));
                pendingStart += static_cast<int64_t>(pendingRead);
                pendingRead = 0;
            }
            const size_t first = pending.size();
            pending.resize(first + static_cast<size_t>(frame->nb_samples) * channels);
            for (int i = 0; i < frame->nb_samples; ++i)
                for (int c = 0; c < channels; ++c)
                    pending[first + static_cast<size_t>(i) * channels + c] = SampleAt(*frame, sampleFormat, channels, i, c);
        }
        av_frame_unref(frame);
        return true;
    }

    // `frames` interleaved frames of the sound from `position` on.
    void Fill(float* out, uint32_t frames)
    {
        uint32_t filled = 0;
        bool more = true;
        while (filled < frames)
        {
            // Decodes only when the store is empty. Once DecodeMore has failed, `more` stays false
            // and it is not called again in this callback.
            if (PendingFrames() == 0 && !(more = more && DecodeMore()))
            {
                // The stream has no end of its own, so the rest of the buffer must be written as
                // silence.
                std::fill(out + static_cast<size_t>(filled) * channels, out + static_cast<size_t>(frames) * channels, 0.0F);
                break;
            }
            // DecodeMore may succeed without adding sound, when it dropped a frame of another
            // layout.
            if (PendingFrames() == 0)
                continue;
            const int64_t at = pendingStart + static_cast<int64_t>(pendingRead);
            if (at > position)
            {
                // A gap before the sound resumes.
                const uint32_t gap = static_cast<uint32_t>(std::min<int64_t>(at - position, frames - filled));
                // With position 0 and the first sound at frame 1024, a request for 2048 frames
                // gets 1024 frames of silence and then sound.
                std::fill_n(out + static_cast<size_t>(filled) * channels, static_cast<size_t>(gap) * channels, 0.0F);
                filled += gap;
                position += gap;
                continue;
            }
            // Sound from before the position (a seek lands after a packet's start) is passed over.
            const size_t skip = static_cast<size_t>(std::min<int64_t>(position - at, static_cast<int64_t>(PendingFrames())));
            // With position 48000 and a store of 1024 frames starting at 47500, 500 are passed
            // over and 524 remain to be copied.
            pendingRead += skip;
            const uint32_t take = static_cast<uint32_t>(std::min<size_t>(PendingFrames(), frames - filled));
            std::memcpy(out + static_cast<size_t>(filled) * channels, &pending[pendingRead * channels], sizeof(float) * take * channels);
            pendingRead += take;
            filled += take;
            position += take;
        }
    }

    void Seek(int64_t frameIndex)
    {
        const AVRational base = format->streams[stream]->time_base;
        const int64_t target = av_rescale_q(frameIndex, AVRational{1, rate}, base);
        // Seeks to a point at or before the target; Fill then passes over the surplus, so the
        // sound starts at the exact frame.
        av_seek_frame(format, stream, target, AVSEEK_FLAG_BACKWARD);
        // Frames from the old place must not come out after the seek, and a drained decoder takes
        // packets again only after a flush.
        avcodec_flush_buffers(codec);
        drained = false;
        // The seek may land earlier than asked, so the next frame's own timestamp has to place the
        // sound anew.
        anchored = false;
        pending.clear();
        pendingRead = 0;
        pendingStart = 0;
        position = frameIndex;
    }
};

VideoAudioTrack::VideoAudioTrack() = default;

std::unique_ptr<VideoAudioTrack> VideoAudioTrack::Open(const std::string& path, AudioKit::System* system)
{
    if (system == nullptr)
        return nullptr;
    auto decoder = std::make_unique<Decoder>();
    int result = avformat_open_input(&decoder->format, path.c_str(), nullptr, nullptr);
    if (result >= 0)
        result = avformat_find_stream_info(decoder->format, nullptr);
    if (result < 0)
    {
        ReportAudioError(AudioTrackErrorText(result));
        return nullptr;
    }
    const AVCodec* codec = nullptr;
    decoder->stream = av_find_best_stream(decoder->format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (decoder->stream == AVERROR_STREAM_NOT_FOUND)
        return nullptr;
    result = decoder->stream;
    if (result >= 0)
    {
        // Lets the demuxer drop the packets of the other streams, since this context is read for
        // its sound alone.
        for (unsigned i = 0; i < decoder->format->nb_streams; ++i)
            if (static_cast<int>(i) != decoder->stream)
                decoder->format->streams[i]->discard = AVDISCARD_ALL;
        decoder->codec = avcodec_alloc_context3(codec);
        result = decoder->codec != nullptr
                     ? avcodec_parameters_to_context(decoder->codec, decoder->format->streams[decoder->stream]->codecpar)
                     : AVERROR(ENOMEM);
    }
    if (result >= 0)
        result = avcodec_open2(decoder->codec, codec, nullptr);
    if (result < 0)
    {
        ReportAudioError("the audio track cannot be decoded: " + AudioTrackErrorText(result));
        return nullptr;
    }
    decoder->channels = decoder->codec->ch_layout.nb_channels;
    decoder->rate = decoder->codec->sample_rate;
    decoder->packet = av_packet_alloc();
    decoder->frame = av_frame_alloc();

    AudioKit::CreateSoundInfo info;
    info.channels = decoder->channels;
    info.defaultFrequency = decoder->rate;
    info.format = AudioKit::kFormatFloat;
    info.decodeBufferSize = kStreamChunkFrames;
    // The callbacks get this plain pointer. Moving the unique_ptr into the track later does not
    // move the object, so the pointer stays valid.
    info.userData = decoder.get();
    // Both run on the kit's stream thread, which owns the decoder while the sound lives.
    info.pcmReadCallback = [](AudioKit::Sound* sound, void* data, uint32_t bytes) {
        Decoder* d = Decoder::Of(sound);
        // The kit asks in bytes and Fill counts frames: 16384 bytes of stereo floats are 16384 / 8
        // = 2048 frames.
        d->Fill(static_cast<float*>(data), bytes / static_cast<uint32_t>(sizeof(float) * d->channels));
        return AudioKit::kResultOk;
    };
    info.pcmSetPositionCallback = [](AudioKit::Sound* sound, int, uint64_t position, AudioKit::TimeUnit unit) {
        if (unit != AudioKit::kTimeUnitPCM)
            return AudioKit::kResultInvalidParameter;
        Decoder::Of(sound)->Seek(static_cast<int64_t>(position));
        return AudioKit::kResultOk;
    };
    std::unique_ptr<VideoAudioTrack> track(new VideoAudioTrack());
    track->m_System = system;
    track->m_Rate = decoder->rate;
    // Length 0: the stream runs until the player stops it, so any time of the movie can be sought.
    AudioKit::Sound* sound = nullptr;
    AudioKit::Result created = system->CreateStream(nullptr, AudioKit::kModeOpenUser | AudioKit::kMode2D | AudioKit::kModeLoopOff, &info, &sound);
    if (created != AudioKit::kResultOk)
    {
        ReportAudioError("the audio track (" + std::to_string(decoder->channels) + " channels at " + std::to_string(decoder->rate) +
                         " Hz) cannot be played: " + AudioKit::ResultText(created));
        return nullptr;
    }
    track->m_Decoder = std::move(decoder);
    // Stored before the voice is started, so that the destructor releases the sound if PlaySound
    // fails.
    track->m_Sound = sound;
    AudioKit::Channel voice;
    // The voice starts paused, so nothing is heard until SetPaused(false).
    const AudioKit::Result played = system->PlaySound(sound, nullptr, true, &voice);
    if (played != AudioKit::kResultOk)
    {
        ReportAudioError(std::string("the audio track cannot be played: ") + AudioKit::ResultText(played));
        return nullptr;
    }
    track->m_Channel = voice.GetHandleValue();
    return track;
}

VideoAudioTrack::~VideoAudioTrack()
{
    // The sound's release waits for the stream thread to leave its callbacks, so the decoder
    // goes only after it.
    if (m_Sound != nullptr)
    {
        VoiceOf(m_System, m_Channel).Stop();
        // Members are destroyed after this body, so m_Decoder is still alive while the release
        // waits.
        m_Sound->Release();
    }
}

void VideoAudioTrack::SetPaused(bool paused)
{
    VoiceOf(m_System, m_Channel).SetPaused(paused);
}

void VideoAudioTrack::SetVolume(float volume)
{
    // The finite test comes first because std::max would let a NaN through; NaN and infinity both
    // become 0.
    VoiceOf(m_System, m_Channel).SetVolume(std::isfinite(volume) ? std::max(volume, 0.0F) : 0.0F);
}

void VideoAudioTrack::SeekTo(double seconds)
{
    // Rounds to the nearest frame: 1.5 s at 44100 Hz is frame 66150. Negative times and NaN fail
    // the comparison and give 0.
    const uint64_t frame = seconds > 0.0 ? static_cast<uint64_t>(std::llround(seconds * m_Rate)) : 0;
    VoiceOf(m_System, m_Channel).SetPosition(frame, AudioKit::kTimeUnitPCM);
}

void VideoAudioTrack::Follow(double seconds)
{
    // A result of -1 means there is no voice to correct. With the clock at 5.0 s, a voice at 5.15
    // s is left alone and one at 5.3 s is placed again.
    const double position = GetPositionSeconds();
    if (position >= 0.0 && std::abs(position - std::max(seconds, 0.0)) > kDriftLimitSeconds)
        SeekTo(seconds);
}

double VideoAudioTrack::GetPositionSeconds() const
{
    uint64_t frame = 0;
    if (VoiceOf(m_System, m_Channel).GetPosition(&frame, AudioKit::kTimeUnitPCM) != AudioKit::kResultOk)
        return -1.0;
    return static_cast<double>(frame) / m_Rate;
}
