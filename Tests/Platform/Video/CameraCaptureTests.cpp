// Camera capture over the kernel's video protocol, against the in-process device double (this
// machine has no camera and cannot load a loopback video module).

#include "Platform/Video/CameraCapture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/V4L2CameraDouble.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
// A JPEG of a width x height picture of one colour, through the JPEG library at full quality.
std::vector<uint8_t> SolidJpeg(int width, int height, const uint8_t rgb[3])
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The error handler has to be in place before jpeg_create_compress, which already reports its
    // failures through it. The standard handler ends the process on a fatal error, so there is no
    // error path below.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 the library allocates the output itself and enlarges it as
    // needed. `out` and `size` are final only after jpeg_finish_compress, so the copy waits for
    // that, and the buffer is the caller's to free because jpeg_destroy_compress leaves it alone.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults are derived from in_color_space, so that is set first. They also reset the
    // quantisation tables, so the quality has to come after them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    for (int x = 0; x < width; ++x)
        std::copy(rgb, rgb + 3, row.begin() + x * 3);
    // One row buffer serves the whole picture, since all rows are alike. jpeg_write_scanlines
    // advances next_scanline, which ends the loop.
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&info);
    free(out);
    return bytes;
}

class CameraCaptureTest : public ::testing::Test
{
protected:
    // The double is one instance shared by all tests, so its cameras and frame rate would
    // otherwise carry over into the next test. Sessions are locals of the test bodies and are gone
    // by the time this runs.
    void TearDown() override
    {
        V4L2CameraDouble::Instance().SetCameras({});
        V4L2CameraDouble::Instance().SetFrameRate(0);
    }

    // Until the session hands over a frame; false after a minute.
    static bool WaitForFrame(PlatformCameraSession& session, CameraFrame& frame)
    {
        // 30000 tries with 2 ms between them make up the minute. The loop returns at the first
        // frame, so the long limit costs time only when a test fails.
        for (int i = 0; i < 30000; ++i)
        {
            if (session.TakeFrame(frame))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // The capture reaches devices through the double's calls, so the cameras a test sets on the
    // instance are the ones listed and opened here.
    CameraCapture m_Capture{V4L2CameraDouble::Calls()};
};

TEST_F(CameraCaptureTest, CamerasAreTheStreamingCaptureDevicesWithTheirNamesMadeUniqueFacingAsTheirControlSays)
{
    V4L2CameraDouble::Camera codec;
    codec.card = "Encoder";
    // A device that cannot capture must be left out of the list, so five devices give four
    // entries.
    codec.captures = false;
    // Orientation control values: 0 front, 1 back, 2 external; -1 no control.
    auto camera = [](const char* card, int orientation) {
        V4L2CameraDouble::Camera c;
        c.card = card;
        c.orientation = orientation;
        return c;
    };
    V4L2CameraDouble::Instance().SetCameras(
        {camera("Webcam", -1), codec, camera("Webcam", 0), camera("Webcam", 1), camera("Document camera", 2)});
    const std::vector<CameraDevice> devices = m_Capture.ListDevices();
    // A suffix is added to the name already tried, not to the original: the second "Webcam"
    // becomes "Webcam 1", and the third, finding both taken, "Webcam 1 2". Only orientation 0
    // counts as front; 1, 2 and a missing control all give false.
    const struct
    {
        const char* name;
        bool front;
    } expected[] = {{"Webcam", false}, {"Webcam 1", true}, {"Webcam 1 2", false}, {"Document camera", false}};
    // This must stop the test on a mismatch, because the loop below indexes `expected` by the
    // device count.
    ASSERT_EQ(devices.size(), 4u);
    for (size_t i = 0; i < devices.size(); ++i)
    {
        EXPECT_EQ(devices[i].name, expected[i].name);
        EXPECT_EQ(devices[i].frontFacing, expected[i].front) << expected[i].name;
    }
    EXPECT_EQ(V4L2CameraDouble::Instance().GetOpenCount(), 0) << "listing leaves no device open";

    // Having no camera empties the list but does not make capture unavailable.
    V4L2CameraDouble::Instance().SetCameras({});
    EXPECT_TRUE(m_Capture.ListDevices().empty());
    EXPECT_TRUE(m_Capture.IsAvailable());
}

TEST_F(CameraCaptureTest, TheSizeIsThePresetWidthClosestToTheRequestAmongThoseTheCameraOffers)
{
    struct Case
    {
        std::vector<std::pair<uint32_t, uint32_t>> offered;
        int width;
        uint32_t chosenWidth;
        uint32_t chosenHeight;
    };
    // For 500, width 480 is 20 away and 640 is 140 away, so 480 wins. For 1000, 1280 is 280 away
    // and 640 is 360 away. In the last case 800 is nearer to 1280 than 640 is, but it is not a
    // preset width, so 640 is chosen.
    const Case cases[] = {
        {{{192, 144}, {480, 360}, {640, 480}, {1280, 720}}, 500, 480, 360},
        {{{192, 144}, {480, 360}, {640, 480}, {1280, 720}}, 1000, 1280, 720},
        {{{192, 144}, {480, 360}, {640, 480}, {1280, 720}}, 0, 192, 144},
        // 560 lies halfway between 480 and 640: the earlier preset stays.
        {{{192, 144}, {480, 360}, {640, 480}, {1280, 720}}, 560, 480, 360},
        {{{640, 480}, {800, 600}}, 1280, 640, 480},
    };
    for (const Case& c : cases)
    {
        V4L2CameraDouble::Camera camera;
        camera.card = "Webcam";
        camera.sizes = c.offered;
        V4L2CameraDouble::Instance().SetCameras({camera});
        // The requested height is 0 in every case, so the width alone decides. The session ends
        // with each pass, before the next pass replaces the cameras.
        std::unique_ptr<PlatformCameraSession> session = m_Capture.Open(0, c.width, 0, 30);
        ASSERT_NE(session, nullptr) << c.width;
        const V4L2CameraDouble::Request request = V4L2CameraDouble::Instance().GetLastRequest();
        EXPECT_EQ(request.width, c.chosenWidth) << c.width;
        EXPECT_EQ(request.height, c.chosenHeight) << c.width;
        EXPECT_EQ(request.rate, 30u) << "the rate is set as one frame per 1/30 s";
    }
}

TEST_F(CameraCaptureTest, FramesFlowBetweenStartAndPauseAndTheSessionClosesItsDevice)
{
    V4L2CameraDouble::Instance().SetCameras({{"Webcam"}});
    std::unique_ptr<PlatformCameraSession> session = m_Capture.Open(0, 192, 144, 0);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(V4L2CameraDouble::Instance().GetOpenCount(), 1);
    CameraFrame frame;
    EXPECT_FALSE(session->TakeFrame(frame)) << "nothing before the start";
    ASSERT_TRUE(session->Start());
    ASSERT_TRUE(WaitForFrame(*session, frame));
    EXPECT_EQ(frame.format, CameraFrame::kYUYV);
    EXPECT_EQ(frame.width, 192);
    EXPECT_EQ(frame.height, 144);
    // The frame is one the device filled, whole.
    bool matched = false;
    // The capture thread may have moved on by several frames before the take, so the test cannot
    // know which pattern it got and compares with each of the eight.
    for (uint64_t k = 0; k < 8 && !matched; ++k)
        matched = frame.bytes == V4L2CameraDouble::BarsFrame(192, 144, k);
    EXPECT_TRUE(matched) << "a frame of the device's bars";

    session->Pause();
    // The count is read after Pause has returned, so any later increase would be a frame delivered
    // while paused.
    const uint64_t delivered = V4L2CameraDouble::Instance().GetFramesDelivered();
    // A frame captured before the pause may still be waiting. This take discards it, whatever the
    // result, so that the later take can be expected to find nothing.
    session->TakeFrame(frame);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(V4L2CameraDouble::Instance().GetFramesDelivered(), delivered) << "no frames while paused";
    EXPECT_FALSE(session->TakeFrame(frame));

    ASSERT_TRUE(session->Start()) << "a paused session starts again";
    ASSERT_TRUE(WaitForFrame(*session, frame));
    // The session is destroyed while still streaming, so its destructor has to stop the capture as
    // well as close the device.
    session.reset();
    EXPECT_EQ(V4L2CameraDouble::Instance().GetOpenCount(), 0) << "the device is closed with its session";
}

// A camera that offers only motion JPEG hands over its frames decoded to RGBA; a frame whose
// picture is not of the answered size is dropped.
TEST_F(CameraCaptureTest, MotionJpegFramesArriveDecoded)
{
    const uint8_t orange[3] = {240, 130, 20};
    V4L2CameraDouble::Camera camera;
    camera.card = "Document camera";
    camera.sizes = {{192, 144}};
    camera.jpeg = SolidJpeg(192, 144, orange);
    V4L2CameraDouble::Instance().SetCameras({camera});
    std::unique_ptr<PlatformCameraSession> session = m_Capture.Open(0, 192, 144, 0);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->Start());
    CameraFrame frame;
    ASSERT_TRUE(WaitForFrame(*session, frame));
    EXPECT_EQ(frame.format, CameraFrame::kRGBA);
    ASSERT_EQ(frame.bytes.size(), 192u * 144u * 4u);
    for (size_t i = 0; i < frame.bytes.size(); i += 4)
    {
        // JPEG is lossy even at full quality through its colour conversion and rounding, hence the
        // tolerance of 3. Alpha is not in the JPEG and must be exactly 255.
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(frame.bytes[i + c], orange[c], 3) << "pixel " << i / 4 << " channel " << c;
        ASSERT_EQ(frame.bytes[i + 3], 255);
    }
    session.reset();

    // Only the picture changes; `sizes` still says 192 x 144, so the device's answer and the
    // decoded picture disagree.
    camera.jpeg = SolidJpeg(64, 48, orange);
    V4L2CameraDouble::Instance().SetCameras({camera});
    session = m_Capture.Open(0, 192, 144, 0);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->Start());
    // No take can signal a dropped frame, so the wait watches the device's delivery count instead.
    // A false from TakeFrame means little until frames have been delivered.
    for (int i = 0; i < 30000 && V4L2CameraDouble::Instance().GetFramesDelivered() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(V4L2CameraDouble::Instance().GetFramesDelivered(), 3u);
    EXPECT_FALSE(session->TakeFrame(frame)) << "a 64 x 48 picture from a 192 x 144 camera is dropped";
}

TEST_F(CameraCaptureTest, AnIndexOutsideTheListOpensNothing)
{
    V4L2CameraDouble::Instance().SetCameras({{"Webcam"}});
    LogCapture log;
    // Indices start at 0, so with one camera 1 is the first index past the end.
    EXPECT_EQ(m_Capture.Open(1, 640, 480, 0), nullptr);
    EXPECT_TRUE(log.Contains("There is no camera 1 (1 listed)")) << log.Text();
    EXPECT_EQ(V4L2CameraDouble::Instance().GetOpenCount(), 0);
}

// The capture thread fills its own frame and the main thread takes the newest under the lock:
// a fast camera and a reader that takes as fast as it can see only whole frames.
TEST_F(CameraCaptureTest, AFastCameraHandsOverOnlyWholeFrames)
{
    V4L2CameraDouble::Instance().SetCameras({{"Webcam"}});
    V4L2CameraDouble::Instance().SetFrameRate(120);
    std::unique_ptr<PlatformCameraSession> session = m_Capture.Open(0, 192, 144, 120);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->Start());
    std::vector<std::vector<uint8_t>> frames;
    // A frame mixed from two different patterns would equal none of these, which is how a torn
    // copy shows up.
    for (uint64_t k = 0; k < 8; ++k)
        frames.push_back(V4L2CameraDouble::BarsFrame(192, 144, k));
    int taken = 0;
    CameraFrame frame;
    // Only a miss sleeps, so the reader takes again at once after a success. If the attempts run
    // out first, the count check after the loop fails.
    for (int attempt = 0; attempt < 60000 && taken < 20; ++attempt)
    {
        if (!session->TakeFrame(frame))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        ++taken;
        ASSERT_TRUE(std::find(frames.begin(), frames.end(), frame.bytes) != frames.end()) << "frame " << taken << " is whole";
    }
    EXPECT_EQ(taken, 20);
}
} // namespace
