// VORTA_OWN_UNIT: the GL headers stay out of the other audio tests' unit.
// Camera textures on the real OpenGL ES 2.0 device over the headless surface, fed by camera
// capture over the in-process double of the kernel's video devices.
#include "Platform/Video/CameraCapture.h"
#include "Runtime/Audio/WebCamTexture.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Runtime/Loading/EngineServices.h"
#include "Runtime/Loading/ScreenManager.h"
#include "Tests/Runtime/Audio/VideoTextureReadback.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/V4L2CameraDouble.h"

#include <GLES2/gl2.h>

#include <array>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Puts a camera capture over the device double in place of the platform's, next to a real graphics
// device, and undoes both after each test.
class WebCamTextureTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        std::string error;
        m_Surface = HeadlessDisplaySurface::Create(16, 16, &error);
        ASSERT_NE(m_Surface, nullptr) << error;
        LogCapture quiet;
        ASSERT_TRUE(InitializeGfxDevice(GfxDeviceSetup{m_Surface.get(), 1024}));
        m_Device = static_cast<GfxDeviceGLES20*>(GetGfxDevicePtr());
        // One camera is there by default; tests that need others replace the list before they call
        // Play.
        V4L2CameraDouble::Instance().SetCameras({{"Webcam"}});
        // The global capture now points at a member of this fixture, so TearDown has to clear it
        // before the fixture goes.
        SetPlatformCameraCapture(&m_Capture);
    }
    void TearDown() override
    {
        // A texture may still be capturing when a test ends, so the textures are destroyed while
        // the capture, its cameras and the graphics device are all in place.
        for (WebCamTexture* texture : m_Textures)
            DestroyObjectNow(texture);
        SetPlatformCameraCapture(nullptr);
        V4L2CameraDouble::Instance().SetCameras({});
        DestroyGfxDeviceGLES20();
        m_Surface.reset();
        ObjectTest::TearDown();
    }
    // With no device name, Play opens a camera from those present, as the tests with the single
    // default camera rely on.
    WebCamTexture* Make(const std::string& device = std::string())
    {
        auto* texture = CreateObjectFromCode<WebCamTexture>(kMemTexture);
        texture->Reset();
        texture->SetDevice(device);
        m_Textures.push_back(texture);
        return texture;
    }
    // The player loop's video step until a frame arrived; false after a minute.
    static bool UpdateUntilAFrameArrives(WebCamTexture& texture)
    {
        // The minute is 30000 rounds of 2 ms sleep; the time spent in the updates comes on top.
        for (int i = 0; i < 30000; ++i)
        {
            BaseVideoTexture::UpdateAll();
            // The flag speaks for the latest UpdateAll alone, so it is read in the same round. The
            // buffer is checked too because callers go on to read the pixels.
            if (texture.GetPixelBuffer() != nullptr && texture.DidUpdateThisFrame())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    std::vector<uint32_t> Read(const BaseVideoTexture& texture, int width, int height)
    {
        return ReadVideoTexture(texture, width, height, *m_Surface, *m_Device);
    }

    std::unique_ptr<HeadlessDisplaySurface> m_Surface;
    GfxDeviceGLES20* m_Device = nullptr;
    // Built on the double's calls, so no camera of the machine is touched.
    CameraCapture m_Capture{V4L2CameraDouble::Calls()};
    std::vector<WebCamTexture*> m_Textures;
};

// The model's RGBA of each bar, as glReadPixels gives them (R, G, B, A in memory).
std::array<uint32_t, 8> ModelBars()
{
    std::array<uint32_t, 8> bars{};
    std::ifstream file(std::string(TestDataFolder()) + "/CameraReference/bars.txt");
    for (uint32_t& bar : bars)
    {
        // R goes into the lowest byte to match the byte order of the read-back: the values 255 0 0
        // 255 become 0xFF0000FF.
        uint32_t r = 0, g = 0, b = 0, a = 0;
        file >> r >> g >> b >> a;
        bar = r | g << 8 | b << 16 | a << 24;
    }
    // One check after the loop is enough, since a stream that fails once stays failed; a file that
    // is absent or too short is caught here.
    EXPECT_TRUE(file) << "the model's table";
    return bars;
}

TEST_F(WebCamTextureTest, TheCamerasBarsReachTheDeviceAsTheConversionModelHasThem)
{
    WebCamTexture* texture = Make();
    texture->SetRequestedWidth(0);
    texture->Play();
    ASSERT_TRUE(texture->IsCaptureOpen());
    ASSERT_TRUE(UpdateUntilAFrameArrives(*texture));
    ASSERT_EQ(texture->GetDataWidth(), 192) << "a request of width 0 takes the smallest preset";
    ASSERT_EQ(texture->GetDataHeight(), 144);
    const std::vector<uint32_t> pixels = Read(*texture, 192, 144);
    const std::array<uint32_t, 8> model = ModelBars();
    // Which frame arrived tells how far the bars moved; every bar then matches the model.
    const int bar0 = static_cast<int>(std::find(model.begin(), model.end(), pixels[0]) - model.begin());
    // A first pixel that is in no bar makes find return the end, index 8. Stopping here shows that
    // pixel in hex instead of a mismatch at every position.
    ASSERT_LT(bar0, 8) << std::hex << pixels[0];
    // The first, a middle and the last row stand for the image. A bar is 192 / 8 = 24 pixels wide:
    // at x = 50 the quotient 50 * 8 / 192 is 2, and with bar0 = 3 the pixel must be model[5].
    for (int y : {0, 71, 143})
        for (int x = 0; x < 192; ++x)
            ASSERT_EQ(pixels[static_cast<size_t>(y) * 192 + x], model[(x * 8 / 192 + bar0) % 8]) << x << ", " << y;
    // Stop, unlike Pause, closes the capture and lets go of the buffer, so the pixels must be read
    // before it.
    texture->Stop();
    EXPECT_FALSE(texture->IsCaptureOpen());
    EXPECT_EQ(texture->GetPixelBuffer(), nullptr) << "Stop frees the readable copy";
}

TEST_F(WebCamTextureTest, PausingKeepsTheLastFrameAndPlayingAgainGoesOn)
{
    WebCamTexture* texture = Make();
    texture->Play();
    ASSERT_TRUE(UpdateUntilAFrameArrives(*texture));
    texture->Pause();
    EXPECT_FALSE(texture->IsPlaying());
    EXPECT_TRUE(texture->IsCaptureOpen()) << "the capture stays open";
    // The first row is copied out, because the pointer itself leads to the live buffer and would
    // compare equal to itself.
    const std::vector<uint32_t> kept(texture->GetPixelBuffer(), texture->GetPixelBuffer() + texture->GetBufferWidth());
    // The capture is still open during this wait; the update after it must nevertheless take no
    // frame into the paused texture.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    BaseVideoTexture::UpdateAll();
    EXPECT_FALSE(texture->DidUpdateThisFrame());
    EXPECT_EQ(std::vector<uint32_t>(texture->GetPixelBuffer(), texture->GetPixelBuffer() + texture->GetBufferWidth()), kept);
    texture->Play();
    ASSERT_TRUE(UpdateUntilAFrameArrives(*texture)) << "frames come again";
}

TEST_F(WebCamTextureTest, AnUnknownOrMissingCameraOpensNothingYetTheTexturePlays)
{
    struct Case
    {
        std::vector<V4L2CameraDouble::Camera> cameras;
        const char* device;
        const char* message;
    };
    // First a camera is present but under another name, then there is none and no name is asked
    // for; the two are told apart by their messages.
    const Case cases[] = {
        {{{"Webcam"}}, "Elsewhere", "Cannot find webcam device Elsewhere."},
        {{}, "", "No available webcams are found. Either there is no webcam connected, or they are all in use by other "
                 "applications (like Skype)."},
    };
    for (const Case& c : cases)
    {
        V4L2CameraDouble::Instance().SetCameras(c.cameras);
        WebCamTexture* texture = Make(c.device);
        // Begun after the texture is made, so the text searched comes from Play.
        LogCapture log;
        texture->Play();
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        EXPECT_FALSE(texture->IsCaptureOpen());
        EXPECT_TRUE(texture->IsPlaying()) << "it still reports playing";
        EXPECT_EQ(V4L2CameraDouble::Instance().GetOpenCount(), 0);
    }
}

TEST_F(WebCamTextureTest, WithoutATextureCacheTheTextureStaysReadable)
{
    WebCamTexture* texture = Make();
    {
        // The block ends this capture before the second one below begins.
        LogCapture log;
        texture->SetReadable(false);
        EXPECT_TRUE(log.Contains("Can't change readable state because CVOpenGLESTextureCache is not supported.")) << log.Text();
        EXPECT_TRUE(texture->IsReadable());
    }
    texture->Play();
    LogCapture log;
    // The texture is readable already, yet the call is still refused with a message: while
    // playing, even a request that changes nothing is turned down.
    texture->SetReadable(true);
    EXPECT_TRUE(log.Contains("Can't change readable state while already playing.")) << log.Text();
}

TEST_F(WebCamTextureTest, TheRotationFollowsTheScreenAndWhereTheCapturedCameraFaces)
{
    V4L2CameraDouble::Camera front;
    front.card = "Front";
    front.orientation = 0; // the orientation control's "front"
    V4L2CameraDouble::Instance().SetCameras({{"Webcam"}, front});
    WebCamTexture* away = Make("Webcam");
    WebCamTexture* facing = Make("Front");
    // Both cameras are captured at the same time, so each texture has to look at the facing of its
    // own camera.
    away->Play();
    facing->Play();
    ASSERT_TRUE(facing->IsCaptureOpen());
    // The manager below lives on this test's stack, so the former one must be put back before the
    // test returns. Past this point there are only EXPECT checks, which do not leave the function
    // early.
    ScreenManager* saved = GetScreenManagerPtr();
    ScreenManager screen;
    SetScreenManager(&screen);
    // Screen orientation, then the angle for a camera facing away and for one facing the user.
    const int expected[][3] = {{0, 0, 0}, {1, 90, 90}, {2, 270, 270}, {3, 0, 180}, {4, 180, 0}, {5, 0, 0}};
    // The two cameras differ just for orientations 3 and 4, where 0 and 180 change places.
    for (const auto& c : expected)
    {
        screen.SetScreenOrientation(c[0]);
        EXPECT_EQ(away->GetVideoRotationAngle(), c[1]) << "orientation " << c[0];
        EXPECT_EQ(facing->GetVideoRotationAngle(), c[2]) << "orientation " << c[0] << ", front camera";
    }
    facing->Stop();
    // Orientation 3 gives 180 for a captured front camera, so the 0 below can come only from the
    // capture having ended.
    screen.SetScreenOrientation(3);
    EXPECT_EQ(facing->GetVideoRotationAngle(), 0) << "stopped: no camera is being captured";
    SetScreenManager(saved);
}

// A row of odd width ends in half a pair (Y U). Its last pixel converts as it would in the even
// row that repeats that Y and takes the V of the pair before (a lone pixel: V 128).
TEST(WebCamFrameConversion, TheLastPixelOfAnOddWidthRowIsConvertedWithTheNearestChroma)
{
    struct Case
    {
        std::vector<uint8_t> odd;  // the odd row
        std::vector<uint8_t> even; // the even row it converts like
    };
    // In the first row the last pixel has Y 210 and U 30; the even row repeats 210 and takes V 200
    // from the pair before. The lone pixel 180, 40 has no such pair and is completed with 180,
    // 128.
    const Case cases[] = {
        {{90, 60, 150, 200, 210, 30}, {90, 60, 150, 200, 210, 30, 210, 200}},
        {{180, 40}, {180, 40, 180, 128}},
        {{50, 100, 60, 110, 70, 120, 80, 130, 235, 16}, {50, 100, 60, 110, 70, 120, 80, 130, 235, 16, 235, 130}},
    };
    for (const Case& c : cases)
    {
        // The format takes two bytes a pixel, so 6 bytes make a row of 3 pixels and its even
        // partner has 4.
        const int width = static_cast<int>(c.odd.size() / 2);
        CameraFrame odd{CameraFrame::kYUYV, width, 1, c.odd}, even{CameraFrame::kYUYV, width + 1, 1, c.even};
        // The two buffers start with different values, so a last pixel that the conversion leaves
        // unwritten cannot pass as equal.
        std::vector<uint32_t> got(width, 0xDEADBEEFu), expected(width + 1, 0);
        WebCamTexture::ConvertFrame(odd, got.data(), width);
        WebCamTexture::ConvertFrame(even, expected.data(), width + 1);
        // The even row's extra pixel is the repeated one and has no counterpart, so the comparison
        // ends at the odd width.
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(got[x], expected[x]) << "width " << width << ", pixel " << x;
    }
}
} // namespace
