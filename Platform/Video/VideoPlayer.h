#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace AudioKit
{
class System;
}
class VideoAudioTrack;
class VideoPlayerView;

// What a video player tells its host.
class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void OnPlayerReady() = 0;
    // Once, when the clock reaches the video's end.
    virtual void OnPlayerDidFinishPlayingVideo() = 0;
};

// Plays a video file into an OpenGL ES texture: the first video track is decoded in step with
// the player's clock and each new frame is uploaded into the second of two GL texture names,
// which then swap, so that the frame just written is the one answered. Planar 4:2:0 frames are
// converted through the video colour tables, other formats by the scaling library. With an audio
// output, the first audio track plays on it beside the picture, at the movie's time: paused,
// sought and stopped with the movie, and placed again at the clock's time when the two drift
// apart. A view played into (`VideoPlayerView`) draws the same frames over its drawable. Loading
// prepares the file at once and tells the delegate it is ready. Main thread only, with the GL
// context current.
class VideoPlayer
{
public:
    // Seconds on the host's clock; the player runs its own from it.
    using Clock = std::function<double()>;

    VideoPlayer();
    ~VideoPlayer();

    // File addresses ("file://" or a plain path) only.
    static bool CanPlayToTexture(const std::string& url);

    // Not owned; must outlive its use.
    void SetDelegate(VideoPlayerDelegate* delegate) { m_Delegate = delegate; }
    void SetClock(Clock clock);
    // The audio kit system the sound plays on (not owned; it must outlive the reader, which the
    // next `PlayToTexture` prepares). None: the movie plays without sound.
    void SetAudioOutput(AudioKit::System* system) { m_AudioOutput = system; }

    // False for an empty address; else true, with a failure printed under "prepareAsset".
    bool LoadVideo(const std::string& url);
    bool PlayToTexture();
    // As `PlayToTexture`, and the view (not owned) shows the frames: it becomes this player's
    // view, leaving any player it had. Null plays to the texture only.
    bool PlayToView(VideoPlayerView* view);
    // The texture of the frame the clock has reached, or 0 without frames to show.
    uint32_t CurFrameTexture();

    bool IsPlaying() const;
    void Pause();
    void Resume();
    void Rewind();
    // Whole seconds only: the time is made with one tick a second.
    void SeekTo(float seconds);
    void SeekToTimestamp(double seconds);
    // The sound's volume, kept across readers; false until ready.
    bool SetAudioVolume(float volume);
    bool ReadyToPlay() const { return m_PlayerReady; }
    void GetVideoSize(float& width, float& height) const;
    double GetDurationSeconds() const;
    // Also clears this player from its view.
    void UnloadPlayer();
    VideoPlayerView* GetView() const { return m_View; }
    // The view's word that it no longer shows this player.
    void ViewDropped(const VideoPlayerView* view);

private:
    bool Play(VideoPlayerView* view);
    struct Decoder;

    bool PrepareReader();
    void CleanupReader();
    void CleanupTextures();
    double Now() const;
    // Decodes the next frame into the look-ahead; false at the end of the track.
    bool ReadNextFrame();
    void SeekClockTo(double seconds);
    uint32_t SampleFrame();

    VideoPlayerDelegate* m_Delegate = nullptr;
    Clock m_Clock;
    std::string m_URL;
    bool m_IsFile = false;
    std::unique_ptr<Decoder> m_Decoder;
    AudioKit::System* m_AudioOutput = nullptr;
    VideoPlayerView* m_View = nullptr;
    std::unique_ptr<VideoAudioTrack> m_Audio;
    bool m_Reading = false;
    // The two texture names; the first holds the last frame sampled.
    uint32_t m_Textures[2] = {0, 0};
    double m_Duration = 0.0;
    double m_CurTime = -1.0;
    double m_ShownTimestamp = -1.0;
    float m_VideoSize[2] = {0.0F, 0.0F};
    float m_Volume = 1.0F;
    bool m_PlayerReady = false;
    bool m_Finished = false;
    // The player's clock: `m_ClockBase` seconds when the host clock read `m_ClockStart`.
    double m_ClockBase = 0.0;
    double m_ClockStart = 0.0;
    bool m_Running = false;
};
