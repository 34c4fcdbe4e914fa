// VORTA_OWN_UNIT: the GL headers stay out of the other platform tests' unit.
// The video player on the real OpenGL ES 2.0 device over a headless surface, playing a lossless
// fixture (FFV1 in Matroska, planar 4:2:0) written at test time from seeded frames by the same
// libraries' encoder and muxer, on a clock the test moves.

#include "Platform/Host/HeadlessGLSurface.h"
#include "Platform/Video/VideoPlayer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/VideoFixture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    void SetUp() override
    {
        std::string error;
        m_Surface = HeadlessGLSurface::Create(16, 16, &error);
        ASSERT_NE(m_Surface, nullptr) << error;
        m_Frames = VideoFixture::SeededFrames(kWidth, kHeight, kFrames, 108);
        m_Path = m_Folder / "seeded.mkv";
        ASSERT_TRUE(VideoFixture::Write(m_Path, kWidth, kHeight, kRate, m_Frames));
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
} // namespace
