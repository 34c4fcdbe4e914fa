#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace AudioKit
{
class System;
class Sound;
} // namespace AudioKit

// The sound of a movie: its first audio track decoded into a user stream of the audio kit, whose
// voice runs on the kit's mixer beside the movie's picture. The stream's frame f is the track's
// sound at f / rate seconds of the movie, so placing the voice at a movie time places the sound
// there; time before the track's first sound and past its end plays as silence. The stream's
// callbacks decode on the kit's stream thread; every other call is the player's, on its thread.
class VideoAudioTrack
{
public:
    // The first audio track of the file at `path` on `system` (which must outlive the track),
    // with its voice paused at the movie's start. Null, silently, for a file without one; null
    // with the reason printed under "prepareReader" when the track cannot be played. The caller
    // owns the result.
    static std::unique_ptr<VideoAudioTrack> Open(const std::string& path, AudioKit::System* system);
    ~VideoAudioTrack();

    VideoAudioTrack(const VideoAudioTrack&) = delete;
    VideoAudioTrack& operator=(const VideoAudioTrack&) = delete;

    void SetPaused(bool paused);
    // Volumes below 0 play as 0.
    void SetVolume(float volume);
    // The voice goes to `seconds` of the movie (0 for times before it).
    void SeekTo(double seconds);
    // Keeps the sound with the movie's clock: a voice that is more than the drift limit away
    // from `seconds` (an output that stalled or ran ahead of the clock) is placed there again.
    void Follow(double seconds);
    // Where the voice is, in seconds of the movie; -1 without a voice.
    double GetPositionSeconds() const;

    // Seconds between the voice and the clock that `Follow` lets pass: more than a mixer's
    // buffering ahead of what is heard, less than a gap a viewer notices.
    static constexpr double kDriftLimitSeconds = 0.2;

private:
    struct Decoder;
    VideoAudioTrack();

    AudioKit::System* m_System = nullptr;
    AudioKit::Sound* m_Sound = nullptr;
    uint32_t m_Channel = 0;
    int m_Rate = 0;
    std::unique_ptr<Decoder> m_Decoder;
};
