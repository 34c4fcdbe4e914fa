// VORTA_OWN_UNIT: the GL headers stay out of the other platform tests' unit.
// The video player on the real OpenGL ES 2.0 device over a headless surface, playing a lossless
// fixture (FFV1 in Matroska, planar 4:2:0, with a PCM tone for the sound) written at test time
// from seeded frames by the same libraries' encoder and muxer, on a clock the test moves. The
// sound plays on the audio kit's mixer, on its manual-clock WAV output, moved with the clock.

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/Host/HeadlessGLSurface.h"
#include "Platform/Video/VideoPlayer.h"
#include "Platform/Video/VideoPlayerView.h"
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/VideoFixture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int kWidth = 32;
constexpr int kHeight = 16;
constexpr int kFrames = 10;
// Four frames a second: frame k is shown from k / 4 s.
constexpr int kRate = 4;

using VideoFixture::Planes;

// The studio-range conversion in real numbers, rounded: the tables' integer steps stay within 2.
uint8_t Channel(double value)
{
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

std::vector<uint8_t> ExpectedRGBA(const Planes& p)
{
    std::vector<uint8_t> rgba(kWidth * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const double c = p.y[y * kWidth + x] - 16.0, d = p.u[y / 2 * kWidth / 2 + x / 2] - 128.0,
                         e = p.v[y / 2 * kWidth / 2 + x / 2] - 128.0;
            uint8_t* out = &rgba[(y * kWidth + x) * 4];
            out[0] = Channel(1.164 * c + 1.596 * e);
            out[1] = Channel(1.164 * c - 0.392 * d - 0.813 * e);
            out[2] = Channel(1.164 * c + 2.017 * d);
            out[3] = 255;
        }
    return rgba;
}

class Listener : public VideoPlayerDelegate
{
public:
    void OnPlayerReady() override { ++ready; }
    void OnPlayerDidFinishPlayingVideo() override { ++finished; }
    int ready = 0;
    int finished = 0;
};

class VideoPlayerTest : public ::testing::Test
{
protected:
    // The movie's sound; none unless a test asks for one.
    virtual const VideoFixture::Sound* Sound() const { return nullptr; }
    void SetUp() override
    {
        std::string error;
        m_Surface = HeadlessGLSurface::Create(16, 16, &error);
        ASSERT_NE(m_Surface, nullptr) << error;
        m_Frames = VideoFixture::SeededFrames(kWidth, kHeight, kFrames, 108);
        m_Path = m_Folder / "seeded.mkv";
        ASSERT_TRUE(VideoFixture::Write(m_Path, kWidth, kHeight, kRate, m_Frames, Sound()));
        m_Player.SetDelegate(&m_Listener);
        m_Player.SetClock([this]() { return m_Time; });
    }
    void TearDown() override { m_Player.UnloadPlayer(); }

    std::vector<uint8_t> Read(uint32_t texture)
    {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        std::vector<uint8_t> pixels(kWidth * kHeight * 4, 0xEE);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->GetFramebuffer());
        glDeleteFramebuffers(1, &framebuffer);
        return pixels;
    }
    // The largest difference of any channel from frame k's model.
    int Distance(uint32_t texture, int k)
    {
        const std::vector<uint8_t> got = Read(texture), expected = ExpectedRGBA(m_Frames[k]);
        int worst = 0;
        for (size_t i = 0; i < got.size(); ++i)
            worst = std::max(worst, std::abs(got[i] - expected[i]));
        return worst;
    }
    void Start()
    {
        ASSERT_TRUE(m_Player.LoadVideo("file://" + m_Path));
        ASSERT_TRUE(m_Player.ReadyToPlay());
        ASSERT_TRUE(m_Player.PlayToTexture());
    }

    TemporaryFolder m_Folder;
    std::unique_ptr<HeadlessGLSurface> m_Surface;
    std::vector<Planes> m_Frames;
    std::string m_Path;
    Listener m_Listener;
    VideoPlayer m_Player;
    double m_Time = 0.0;
};

TEST_F(VideoPlayerTest, EachFrameIsShownFromItsTimeThroughTwoAlternatingTextures)
{
    Start();
    EXPECT_EQ(m_Listener.ready, 1);
    float width = 0.0F, height = 0.0F;
    m_Player.GetVideoSize(width, height);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    // The container's length: its last frame's time, or the end of that frame.
    EXPECT_GE(m_Player.GetDurationSeconds(), 2.25 - 0.01);
    EXPECT_LE(m_Player.GetDurationSeconds(), 2.5 + 0.01);
    std::vector<uint32_t> names;
    for (int k = 0; k < kFrames; ++k)
    {
        m_Time = k / static_cast<double>(kRate) + 0.01;
        const uint32_t texture = m_Player.CurFrameTexture();
        ASSERT_NE(texture, 0u) << "frame " << k;
        EXPECT_LE(Distance(texture, k), 2) << "frame " << k;
        names.push_back(texture);
        EXPECT_EQ(m_Player.CurFrameTexture(), texture) << "no clock advance: the same texture";
    }
    for (size_t k = 2; k < names.size(); ++k)
    {
        EXPECT_NE(names[k], names[k - 1]) << "successive frames alternate";
        EXPECT_EQ(names[k], names[k - 2]);
    }
}

TEST_F(VideoPlayerTest, PausingHoldsTheClockAndSeeksReachWholeSecondsOrExactTimes)
{
    Start();
    m_Time = 0.3;
    EXPECT_LE(Distance(m_Player.CurFrameTexture(), 1), 2);
    m_Player.Pause();
    EXPECT_FALSE(m_Player.IsPlaying());
    m_Time = 2.0;
    EXPECT_LE(Distance(m_Player.CurFrameTexture(), 1), 2) << "paused: still frame 1";
    m_Player.Resume();
    m_Time = 2.25;
    EXPECT_LE(Distance(m_Player.CurFrameTexture(), 2), 2) << "a quarter second on: frame 2";

    m_Player.SeekTo(1.9F);
    EXPECT_LE(Distance(m_Player.CurFrameTexture(), 4), 2) << "1.9 s seeks to 1 s: frame 4";
    m_Player.SeekToTimestamp(1.75);
    EXPECT_LE(Distance(m_Player.CurFrameTexture(), 7), 2) << "1.75 s exactly: frame 7";
    m_Player.Rewind();
    EXPECT_LE(Distance(m_Player.CurFrameTexture(), 0), 2) << "back to frame 0";
}

TEST_F(VideoPlayerTest, TheEndAnswersNoTextureAndTellsTheDelegateOnce)
{
    Start();
    m_Time = 2.3;
    EXPECT_NE(m_Player.CurFrameTexture(), 0u) << "the last frame";
    EXPECT_EQ(m_Listener.finished, 0);
    m_Time = 2.6;
    EXPECT_EQ(m_Player.CurFrameTexture(), 0u) << "past the end";
    m_Time = 3.0;
    EXPECT_EQ(m_Player.CurFrameTexture(), 0u);
    EXPECT_EQ(m_Listener.finished, 1) << "once";
}

TEST_F(VideoPlayerTest, OnlyFilesPlayToATexture)
{
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture("file:///tmp/a.mkv"));
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture("/tmp/a.mkv"));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("http://example.invalid/a.mkv"));
    EXPECT_FALSE(m_Player.LoadVideo(""));

    LogCapture log;
    ASSERT_TRUE(m_Player.LoadVideo("http://example.invalid/a.mkv"));
    EXPECT_TRUE(m_Player.PlayToTexture());
    EXPECT_TRUE(log.Contains("[prepareReader]Error: non-file url. no video to texture.")) << log.Text();
    m_Time = 1.0;
    EXPECT_EQ(m_Player.CurFrameTexture(), 0u);

    ASSERT_TRUE(m_Player.LoadVideo(m_Folder / "missing.mkv"));
    EXPECT_TRUE(log.Contains("[prepareAsset]Error:")) << log.Text();
    EXPECT_FALSE(m_Player.ReadyToPlay());
    EXPECT_FALSE(m_Player.PlayToTexture());
    EXPECT_FALSE(m_Player.SetAudioVolume(0.5F)) << "not ready";
}

TEST_F(VideoPlayerTest, AViewShowsTheFrameFittedToItsDrawableBetweenBlackBars)
{
    // A 32 x 16 movie in a 32 x 32 window: rows 8 to 23 (counted from the bottom) show it.
    ASSERT_TRUE(m_Surface->Resize(kWidth, 2 * kHeight));
    VideoPlayerView view;
    EXPECT_FALSE(view.Draw(kWidth, 2 * kHeight)) << "no player";
    ASSERT_TRUE(m_Player.LoadVideo(m_Path));
    ASSERT_TRUE(m_Player.PlayToView(&view));
    EXPECT_EQ(view.GetPlayer(), &m_Player);
    m_Time = 0.26;
    glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->GetFramebuffer());
    ASSERT_TRUE(view.Draw(kWidth, 2 * kHeight));
    std::vector<uint8_t> pixels(kWidth * 2 * kHeight * 4, 0xEE);
    glReadPixels(0, 0, kWidth, 2 * kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const std::vector<uint8_t> frame = ExpectedRGBA(m_Frames[1]);
    int worst = 0;
    for (int row = 0; row < 2 * kHeight; ++row)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 4; ++c)
            {
                const int got = pixels[(row * kWidth + x) * 4 + c];
                if (row < kHeight / 2 || row >= kHeight / 2 + kHeight)
                    ASSERT_EQ(got, c == 3 ? 255 : 0) << "a bar at row " << row << ", column " << x;
                else
                    worst = std::max(worst, std::abs(got - frame[((kHeight / 2 + kHeight - 1 - row) * kWidth + x) * 4 + c]));
            }
    EXPECT_LE(worst, 2) << "frame 1, its first row at the top";

    // The view follows the last player played into it; an unloaded player leaves it empty.
    VideoPlayer other;
    other.SetClock([this]() { return m_Time; });
    ASSERT_TRUE(other.LoadVideo(m_Path));
    ASSERT_TRUE(other.PlayToView(&view));
    EXPECT_EQ(view.GetPlayer(), &other);
    EXPECT_EQ(m_Player.GetView(), nullptr);
    other.UnloadPlayer();
    EXPECT_EQ(view.GetPlayer(), nullptr);
    {
        VideoPlayerView shortLived;
        ASSERT_TRUE(m_Player.PlayToView(&shortLived));
        EXPECT_EQ(m_Player.GetView(), &shortLived);
    }
    EXPECT_EQ(m_Player.GetView(), nullptr) << "a view that goes clears itself from its player";
}

// Output frames mixed for each step of the clock: 12 blocks of 256, 64 ms.
constexpr uint32_t kStepFrames = 3072;
constexpr int kSoundRate = 48000;
constexpr double kStepSeconds = kStepFrames / static_cast<double>(kSoundRate);

// A tone whose loudness steps up each quarter second (the left channel at 480 Hz, the right at
// half of it at 960 Hz), so that any stretch of output says which time of the movie it is.
VideoFixture::Sound SteppedTone(double seconds)
{
    VideoFixture::Sound sound;
    const int frames = static_cast<int>(seconds * kSoundRate);
    for (int i = 0; i < frames; ++i)
    {
        const double t = i / static_cast<double>(kSoundRate), loudness = 0.1 + 0.08 * std::floor(t * 4.0);
        sound.samples.push_back(static_cast<int16_t>(std::lround(32767.0 * loudness * std::sin(2.0 * M_PI * 480.0 * t))));
        sound.samples.push_back(static_cast<int16_t>(std::lround(32767.0 * loudness / 2.0 * std::sin(2.0 * M_PI * 960.0 * t))));
    }
    return sound;
}

class VideoSoundTest : public VideoPlayerTest
{
protected:
    const VideoFixture::Sound* Sound() const override { return &m_Sound; }
    void SetUp() override
    {
        m_Sound = SteppedTone(2.5);
        VideoPlayerTest::SetUp();
        using namespace AudioKit;
        ASSERT_EQ(System::Create(&m_System), kResultOk);
        m_OutputPath = m_Folder / "out.wav";
        ASSERT_EQ(m_System->SetOutput(kOutputWavFile), kResultOk);
        ASSERT_EQ(m_System->SetOutputFile(m_OutputPath.c_str(), true), kResultOk);
        ASSERT_EQ(m_System->SetManualClock(true), kResultOk);
        ASSERT_EQ(m_System->SetSpeakerMode(kSpeakerModeStereo), kResultOk);
        ASSERT_EQ(m_System->SetDSPBufferSize(256, 4), kResultOk);
        ASSERT_EQ(m_System->SetSoftwareFormat(kSoundRate, kFormatPCM16, 0, 8, kResamplerLinear), kResultOk);
        ASSERT_EQ(m_System->init(32, kInitNormal, nullptr), kResultOk);
        m_Player.SetAudioOutput(m_System);
    }
    void TearDown() override
    {
        VideoPlayerTest::TearDown();
        if (m_System != nullptr)
            m_System->Release();
    }

    // The clock moves a step (unless `clockToo` is false), the host asks for the frame, and the
    // mixer mixes the step. What should be heard: the track from `m_Expected` on at
    // `m_ExpectedVolume` while `sounding` and the movie has not ended, else silence.
    void Step(bool sounding, bool clockToo = true)
    {
        if (clockToo)
            m_Time += kStepSeconds;
        m_Player.CurFrameTexture();
        ASSERT_EQ(m_System->AdvanceClock(kStepFrames), AudioKit::kResultOk);
        const bool heard = sounding && m_Listener.finished == 0;
        m_Model.push_back({heard ? m_Expected : -1, m_ExpectedVolume, m_Placed});
        m_Placed = false;
        if (heard)
            m_Expected += kStepFrames;
    }
    // The output sample expected at `frame` of a step whose sound starts at the track's frame
    // `first` (-1: silence), and the one the mixer wrote.
    float Expected(int64_t first, int64_t frame, int channel, float volume) const
    {
        const int64_t source = first < 0 ? -1 : first + frame;
        const size_t at = static_cast<size_t>(source) * 2 + channel;
        return source >= 0 && at < m_Sound.samples.size() ? m_Sound.samples[at] / 32768.0F * volume : 0.0F;
    }
    static float Worst(const AudioKitTest::WavSamples& out, size_t step, const std::function<float(int64_t, int)>& expected)
    {
        float worst = 0.0F;
        for (uint32_t i = 0; i < kStepFrames; ++i)
            for (int c = 0; c < 2; ++c)
                worst = std::max(worst, std::abs(out.At(step * kStepFrames + i, c) - expected(i, c)));
        return worst;
    }
    // Closes the mixer and compares every output sample with the model's. Where the sound was
    // placed anew (a seek), the container's times place it only to their precision (Matroska
    // keeps milliseconds), so the sound may start up to a millisecond either side.
    void CheckOutput()
    {
        m_Player.UnloadPlayer();
        m_System->Release();
        m_System = nullptr;
        const AudioKitTest::WavSamples out = AudioKitTest::ReadOutputWav(m_OutputPath);
        ASSERT_EQ(out.channels, 2);
        ASSERT_GE(out.Frames(), m_Model.size() * kStepFrames);
        constexpr float kTolerance = 2.0F / 32768.0F;
        constexpr int kPlacementFrames = kSoundRate / 1000;
        int64_t offset = 0;
        for (size_t step = 0; step < m_Model.size(); ++step)
        {
            const ModelStep& m = m_Model[step];
            const auto expected = [&](int64_t shift) {
                return [&, shift](int64_t frame, int channel) { return Expected(m.first < 0 ? -1 : m.first + shift, frame, channel, m.volume); };
            };
            if (m.placed)
            {
                int64_t best = 0;
                float bestError = 1e9F;
                for (int64_t shift = -kPlacementFrames; shift <= kPlacementFrames; ++shift)
                    if (const float error = Worst(out, step, expected(shift)); error < bestError)
                        bestError = error, best = shift;
                offset = best;
            }
            EXPECT_LE(Worst(out, step, expected(offset)), kTolerance)
                << "step " << step << ": the track from its frame " << m.first + offset << " at volume " << m.volume << (m.first < 0 ? " (silence)" : "");
        }
    }

    VideoFixture::Sound m_Sound;
    AudioKit::System* m_System = nullptr;
    std::string m_OutputPath;
    struct ModelStep
    {
        int64_t first; // the track's first frame heard, -1 for silence
        float volume;
        bool placed;   // the sound was sought to `first`
    };
    std::vector<ModelStep> m_Model;
    int64_t m_Expected = 0;
    bool m_Placed = false;
    float m_ExpectedVolume = 1.0F;
};

TEST_F(VideoSoundTest, TheSoundPlaysAtTheMoviesTimeWithItsVolumeAndStopsWithTheMovie)
{
    Start();
    ASSERT_TRUE(m_Player.SetAudioVolume(0.5F));
    m_ExpectedVolume = 0.5F;
    for (int k = 0; k < 10; ++k)
        Step(true);
    ASSERT_TRUE(m_Player.SetAudioVolume(1.0F));
    m_ExpectedVolume = 1.0F;
    for (int k = 0; k < 3; ++k)
        Step(true);

    m_Player.Pause();
    for (int k = 0; k < 4; ++k)
        Step(false);
    m_Player.Resume();
    for (int k = 0; k < 3; ++k)
        Step(true);

    m_Player.SeekTo(1.9F);
    m_Expected = kSoundRate;
    m_Placed = true;
    for (int k = 0; k < 3; ++k)
        Step(true);
    m_Player.SeekToTimestamp(0.25);
    m_Expected = kSoundRate / 4;
    m_Placed = true;
    for (int k = 0; k < 3; ++k)
        Step(true);

    // The output stalls while the clock runs on half a second: the sound is placed at the clock.
    m_Time += 0.5;
    m_Player.CurFrameTexture();
    m_Expected = std::llround((0.25 + 3 * kStepSeconds + 0.5) * kSoundRate);
    m_Placed = true;
    Step(true, false);

    // To the end: the picture ends after its last frame's time, and the sound with it.
    for (int k = 0; k < 40 && m_Listener.finished == 0; ++k)
        Step(true);
    EXPECT_EQ(m_Listener.finished, 1);
    EXPECT_EQ(m_Player.CurFrameTexture(), 0u);
    Step(false);

    // Played again, the sound starts over; unloaded mid-way, it stops.
    ASSERT_TRUE(m_Player.PlayToTexture());
    m_Listener.finished = 0;
    m_Expected = 0;
    m_Placed = true;
    for (int k = 0; k < 3; ++k)
        Step(true);
    m_Player.UnloadPlayer();
    Step(false);
    CheckOutput();
}

TEST_F(VideoSoundTest, AMovieWithoutSoundPlaysNoVoiceAndReportsNothing)
{
    const std::string silent = m_Folder / "silent.mkv";
    ASSERT_TRUE(VideoFixture::Write(silent, kWidth, kHeight, kRate, m_Frames));
    LogCapture log;
    ASSERT_TRUE(m_Player.LoadVideo(silent));
    ASSERT_TRUE(m_Player.PlayToTexture());
    int playing = -1;
    ASSERT_EQ(m_System->GetChannelsPlaying(&playing), AudioKit::kResultOk);
    EXPECT_EQ(playing, 0);
    EXPECT_FALSE(log.Contains("Error")) << log.Text();

    ASSERT_TRUE(m_Player.LoadVideo(m_Path));
    ASSERT_TRUE(m_Player.PlayToTexture());
    ASSERT_EQ(m_System->GetChannelsPlaying(&playing), AudioKit::kResultOk);
    EXPECT_EQ(playing, 1) << "the movie with sound has its voice";
}
} // namespace
