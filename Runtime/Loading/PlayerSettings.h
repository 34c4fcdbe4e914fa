#pragma once

#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/MathSerializeTraits.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/SerializeTraits.h"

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

        static const char* GetTypeString() { return "AspectRatios"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(ratio4by3, "4:3");
            transfer.Transfer(ratio5by4, "5:4");
            transfer.Transfer(ratio16by10, "16:10");
            transfer.Transfer(ratio16by9, "16:9");
            transfer.Transfer(others, "Others");
        }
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

    // Stored layout version 2. Reading converts targetResolution (ConvertTargetResolution).
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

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
    // The default cursor stored as a reference to a Texture2D.
    struct StoredTextureReference
    {
        PPtr<Object>& reference;

        static std::string GetTypeString();
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.TransferPPtr(reference);
        }
    };

    void ApplyDefaultCursor() const;

    std::string m_AbsoluteURL;
    std::string m_SrcValue;
};

template <class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(AndroidProfiler, "AndroidProfiler");
    transfer.Align();
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    transfer.Transfer(targetGlesGraphics, "targetGlesGraphics");
    transfer.Transfer(targetResolution, "targetResolution");
    // Writing and copying keep the value as it is, so that the same object always stores the same.
    if (transfer.IsReading())
        targetResolution = ConvertTargetResolution(targetResolution);
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(companyName, "companyName");
    transfer.Transfer(productName, "productName");
    StoredTextureReference cursor{defaultCursor};
    transfer.Transfer(cursor, "defaultCursor");
    transfer.Transfer(cursorHotspot, "cursorHotspot");
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_MobileRenderingPath, "m_MobileRenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Transfer(m_MobileMTRendering, "m_MobileMTRendering");
    transfer.Transfer(m_UseDX11, "m_UseDX11");
    transfer.Align();
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(use24BitDepthBuffer, "use24BitDepthBuffer");
    transfer.Align();
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(enableHWStatistics, "enableHWStatistics");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(stripPhysics, "stripPhysics");
    transfer.Transfer(forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(resizableWindow, "resizableWindow");
    transfer.Transfer(m_Reserved, "m_Reserved");
    transfer.Transfer(gpuSkinning, "gpuSkinning");
    transfer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Align();
    transfer.Transfer(macFullscreenMode, "macFullscreenMode");
    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    transfer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation");
    transfer.Transfer(xboxEnableGuest, "xboxEnableGuest");
    transfer.Align();
    transfer.Transfer(wiiHio2Usage, "wiiHio2Usage");
    transfer.Transfer(wiiLoadingScreenRectPlacement, "wiiLoadingScreenRectPlacement");
    transfer.Transfer(wiiLoadingScreenBackground, "wiiLoadingScreenBackground");
    transfer.Transfer(wiiLoadingScreenPeriod, "wiiLoadingScreenPeriod");
    transfer.Transfer(wiiLoadingScreenFileName, "wiiLoadingScreenFileName");
    transfer.Transfer(wiiLoadingScreenRect, "wiiLoadingScreenRect");
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    transfer.Align();
    transfer.Transfer(iPhoneBundleIdentifier, "iPhoneBundleIdentifier");
}

// The manager of slot 0; null until the global managers are preloaded (callers test for it).
PlayerSettings* GetPlayerSettingsPtr();
// For callers that run once the managers are preloaded; logs and gives null when not.
PlayerSettings* GetPlayerSettings();
