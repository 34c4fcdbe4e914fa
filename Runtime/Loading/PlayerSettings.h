#pragma once

#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/PPtr.h"

#include <cstdint>
#include <string>

// The graphics device facts the player settings read. A null entry answers false: no device,
// capability clear.
struct PlayerSettingsGraphicsQueries
{
    bool (*isGfxDevicePresent)() = nullptr;
    // The capability flag that lets the stored colour space through.
    bool (*hasColorSpaceCapability)() = nullptr;
};

// Main thread, at graphics start-up.
void SetPlayerSettingsGraphicsQueries(const PlayerSettingsGraphicsQueries& queries);

// The project's player configuration: names, default screen and orientation choices,
// rendering choices, the default cursor and the per-platform options of the build. Preloaded
// from "mainData" before the graphics device exists.
class PlayerSettings : public GlobalGameManager
{
public:
    static constexpr int kClassID = 129;

    struct AspectRatios
    {
        bool ratio4by3 = true;
        bool ratio5by4 = true;
        bool ratio16by10 = true;
        bool ratio16by9 = true;
        bool others = true;
    };

    PlayerSettings(MemLabelId label, int mode) : GlobalGameManager(label, mode) {}

    int GetClassID() const override { return kClassID; }
    // Sets the default cursor when the object was read from a file and a graphics device exists.
    void AwakeAfterLoad(int awakeMode) override;
    // Clamps the rendering path to 0..2 and the colour space to 0..1.
    void CheckConsistency() override;

    // Orientation 0 portrait, 1 portrait upside down, 2 landscape right, 3 landscape left.
    bool GetAutoRotationAllowed(int orientation) const;
    int GetMobileRenderingPath() const { return m_MobileRenderingPath; }
    // The stored colour space while the device has the capability, else 0.
    int GetActiveColorSpace() const;

    const std::string& GetAbsoluteURL() const { return m_AbsoluteURL; }
    const std::string& GetSrcValue() const { return m_SrcValue; }
    void SetAbsoluteURL(const std::string& url) { m_AbsoluteURL = url; }
    void SetSrcValue(const std::string& value) { m_SrcValue = value; }

    // The stored value 2 becomes 0 and 1 becomes 6; every transfer applies it right after the
    // field.
    static int ConvertTargetResolution(int stored);

    static void RegisterClass();
    // Takes the place of the core's stand-in; after the core classes are enrolled.
    static void EnrolClass();
    static void InitializeClass();
    // Applies the default cursor once the graphics device exists; nothing while slot 0 is empty.
    static void PostInitializeClass();
    static void CleanupClass() {}

    bool AndroidProfiler = false;
    int defaultScreenOrientation = 0;
    int targetDevice = 2;
    int targetGlesGraphics = 1;
    int targetResolution = 0;
    int accelerometerFrequency = 60;
    std::string companyName;
    std::string productName;
    // A Texture2D.
    PPtr<Object> defaultCursor;
    Vector2f cursorHotspot;
    int defaultScreenWidth = 1024;
    int defaultScreenHeight = 768;
    int defaultScreenWidthWeb = 960;
    int defaultScreenHeightWeb = 600;
    int m_RenderingPath = 1;
    int m_MobileRenderingPath = 1;
    int m_ActiveColorSpace = 0;
    bool m_MTRendering = true;
    bool m_MobileMTRendering = false;
    bool m_UseDX11 = false;
    int iosShowActivityIndicatorOnLoading = -1;
    int androidShowActivityIndicatorOnLoading = -1;
    int displayResolutionDialog = 1;
    bool allowedAutorotateToPortrait = true;
    bool allowedAutorotateToPortraitUpsideDown = true;
    bool allowedAutorotateToLandscapeRight = true;
    bool allowedAutorotateToLandscapeLeft = true;
    bool useOSAutorotation = true;
    bool use32BitDisplayBuffer = true;
    bool use24BitDepthBuffer = true;
    bool defaultIsFullScreen = true;
    bool defaultIsNativeResolution = true;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    // Stored as "Override IPod Music".
    bool overrideIPodMusic = false;
    // Stored as "Prepare IOS For Recording".
    bool prepareIOSForRecording = false;
    bool enableHWStatistics = true;
    bool usePlayerLog = true;
    bool stripPhysics = false;
    bool forceSingleInstance = false;
    bool resizableWindow = false;
    uint8_t m_Reserved = 0;
    bool gpuSkinning = false;
    bool xboxPIXTextureCapture = false;
    bool xboxEnableAvatar = false;
    bool xboxEnableKinect = false;
    bool xboxEnableKinectAutoTracking = false;
    bool xboxEnableFitness = false;
    int macFullscreenMode = 2;
    uint32_t xboxSpeechDB = 0;
    bool xboxEnableHeadOrientation = false;
    bool xboxEnableGuest = false;
    int wiiHio2Usage = -1;
    int wiiLoadingScreenRectPlacement = 0;
    ColorRGBAf wiiLoadingScreenBackground = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    int wiiLoadingScreenPeriod = 1000;
    std::string wiiLoadingScreenFileName;
    Rectf wiiLoadingScreenRect;
    AspectRatios m_SupportedAspectRatios;
    std::string iPhoneBundleIdentifier = "com.Company.ProductName";

protected:
    ~PlayerSettings() override = default;

private:
    void ApplyDefaultCursor() const;

    std::string m_AbsoluteURL;
    std::string m_SrcValue;
};

// The manager of slot 0; null until the global managers are preloaded (callers test for it).
PlayerSettings* GetPlayerSettingsPtr();
// For callers that run once the managers are preloaded; logs and gives null when not.
PlayerSettings* GetPlayerSettings();
