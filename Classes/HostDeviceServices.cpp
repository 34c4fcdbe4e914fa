#include "Classes/HostDeviceServices.h"

#include "Classes/HostApplication.h"
#include "Platform/Video/CameraCapture.h"

#include "Classes/PlatformEvents.h"
#include "Classes/PlayerHost.h"
#include "Classes/HostScreenManager.h"
#include "Platform/Host/DeviceIdentity.h"
#include "Platform/Host/HostFolders.h"
#include "Platform/Host/OnScreenKeyboard.h"
#include "Platform/Host/TouchTable.h"
#include "Platform/Services/AdService.h"
#include "Platform/Services/CrashReports.h"
#include "Platform/Services/NotificationService.h"
#include "Platform/Video/MoviePlayer.h"
#include "Runtime/Core/DeviceServices.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/EngineServices.h"
#include "Runtime/Loading/ScreenManager.h"

namespace
{
OnScreenKeyboard s_Keyboard;
KeyboardScript s_KeyboardScript;
MoviePlayer s_MoviePlayer;
int s_Vibrations = 0;
int s_ActivityIndicatorStyle = -1;

void SetKeyboardViewFromScreen()
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr || screen->GetWidth() <= 0 || screen->GetHeight() <= 0)
        return;
    s_Keyboard.SetViewSize(static_cast<float>(screen->GetWidth()), static_cast<float>(screen->GetHeight()), screen->GetDPI(), 0.0F);
}

class HostKeyboard final : public PlatformKeyboard
{
public:
    void Show(const KeyboardRequest& request) override
    {
        SetKeyboardViewFromScreen();
        OnScreenKeyboard::Request shown;
        shown.text = request.text;
        shown.placeholder = request.placeholder;
        shown.keyboardType = request.keyboardType;
        shown.autocorrection = request.autocorrection;
        shown.multiline = request.multiline;
        shown.secure = request.secure;
        shown.alert = request.alert;
        s_Keyboard.Show(shown);
    }
    void Hide() override { s_Keyboard.Hide(); }
    std::string GetText() override { return s_Keyboard.GetText(); }
    void SetText(const std::string& text) override { s_Keyboard.SetText(text); }
    bool IsActive() override { return s_Keyboard.IsActive(); }
    bool IsDone() override { return s_Keyboard.IsDone(); }
    bool WasCanceled() override { return s_Keyboard.WasCanceled(); }
    void SetInputHidden(bool hidden) override { s_Keyboard.SetInputHiddenSetting(hidden); }
    bool GetInputHidden() override { return s_Keyboard.GetInputHiddenSetting(); }
    bool IsOnScreen() const override { return true; }
    void GetArea(float out[4]) override
    {
        const OnScreenKeyboard::Frame area = s_Keyboard.GetArea();
        out[0] = area.x;
        out[1] = area.y;
        out[2] = area.width;
        out[3] = area.height;
    }
};

class HostHandheld final : public PlatformHandheld
{
public:
    bool PlayFullScreenMovie(const std::string& path, const uint8_t color[4], int controlMode, int scalingMode) override
    {
        if (s_MoviePlayer.IsPlaying() || path.empty())
            return false;
        MoviePlayer::Movie movie;
        const bool url = path.find("://") != std::string::npos;
        if (url)
            movie.location = path;
        else
            movie.location = GetBundleFolder() + (path[0] == '/' ? path : "/Data/Raw/" + path);
        for (int i = 0; i < 4; ++i)
            movie.background[i] = static_cast<float>(color[i]) / 255.0F;
        static const int kControlStyles[] = {2, 1, 0, 0};
        movie.controlStyle = controlMode >= 0 && controlMode < 4 ? kControlStyles[controlMode] : 2;
        movie.scalingMode = scalingMode;
        movie.cancelOnTouch = controlMode == 2;
        s_Keyboard.Hide();
        std::string error;
        if (!s_MoviePlayer.Play(movie, error))
        {
            VORTA_ERROR("The movie %s did not play: %s", path.c_str(), error.c_str());
            return false;
        }
        SetHostPause(true);
        return true;
    }
    void Vibrate() override { ++s_Vibrations; }
    void StartActivityIndicator(int style) override
    {
        if (style < 0 || s_ActivityIndicatorStyle >= 0)
            return;
        s_ActivityIndicatorStyle = style;
        ShowActivityIndicator(style);
    }
    void StopActivityIndicator() override
    {
        s_ActivityIndicatorStyle = -1;
        HideActivityIndicator();
    }
};

// The scripts' handles are the service's identities, never reused: a handle of a banner that
// is gone finds nothing.
class HostAds final : public PlatformAds, public AdServiceDelegate
{
public:
    static uint64_t Id(void* handle) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle)); }
    static void* Handle(uint64_t id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }
    AdService& S() { return AdService::Instance(); }
    AdService::Banner* B(void* handle) { return S().FindBanner(Id(handle)); }
    AdService::Interstitial* I(void* handle) { return S().FindInterstitial(Id(handle)); }

    bool IsBannerTypeAvailable(int type) override { return S().IsBannerTypeAvailable(type); }
    void* CreateBanner(int type, int layout) override
    {
        if (ScreenManager* screen = GetScreenManagerPtr(); screen != nullptr && screen->GetWidth() > 0)
            S().SetParentSize(static_cast<float>(screen->GetWidth()), static_cast<float>(screen->GetHeight()));
        return Handle(S().CreateBanner(type, layout)->id);
    }
    void ShowBanner(void* banner, bool show) override
    {
        if (AdService::Banner* b = B(banner))
            S().ShowBanner(b, show);
    }
    void MoveBanner(void* banner, float y) override
    {
        if (AdService::Banner* b = B(banner))
            S().MoveBanner(b, y);
    }
    void LayoutBanner(void* banner, int layout) override
    {
        if (AdService::Banner* b = B(banner))
            S().LayoutBanner(b, layout);
    }
    void GetBannerPosition(void* banner, float out[2]) override
    {
        if (AdService::Banner* b = B(banner))
            S().GetBannerPosition(b, out);
    }
    void GetBannerSize(void* banner, float out[2]) override
    {
        if (AdService::Banner* b = B(banner))
            S().GetBannerSize(b, out);
    }
    bool IsBannerLoaded(void* banner) override
    {
        AdService::Banner* b = B(banner);
        return b != nullptr && b->loaded;
    }
    bool IsBannerVisible(void* banner) override
    {
        AdService::Banner* b = B(banner);
        return b != nullptr && b->showing;
    }
    // From any thread.
    void DestroyBanner(void* banner) override { S().DestroyBanner(Id(banner)); }
    bool IsInterstitialAvailable() override { return S().AreInterstitialsAvailable(); }
    void* CreateInterstitial(bool autoReload) override
    {
        AdService::Interstitial* ad = S().CreateInterstitial(autoReload);
        return ad != nullptr ? Handle(ad->id) : nullptr;
    }
    void ShowInterstitial(void* ad) override
    {
        if (AdService::Interstitial* i = I(ad))
            S().ShowInterstitial(i);
    }
    void ReloadInterstitial(void* ad) override
    {
        if (AdService::Interstitial* i = I(ad))
            S().ReloadInterstitial(i);
    }
    bool IsInterstitialLoaded(void* ad) override
    {
        AdService::Interstitial* i = I(ad);
        return i != nullptr && i->hasAd && i->loaded;
    }
    void DestroyInterstitial(void* ad) override
    {
        if (ad != nullptr)
            S().DestroyInterstitial(Id(ad));
    }

    void PausePlayer(bool pause) override { SetHostPause(pause); }
    void BannerClicked() override { GetPlatformEvents().SignalBannerClicked(); }
    void BannerLoaded() override { GetPlatformEvents().SignalBannerLoaded(); }
    void InterstitialLoaded() override { GetPlatformEvents().SignalInterstitialLoaded(); }
};

class HostNotifications final : public PlatformNotifications, public NotificationReceiver
{
public:
    NotificationService& S() { return NotificationService::Instance(); }

    bool HasLocalNotifications() override { return true; }
    uint64_t NewLocalNotificationIdentity() override { return S().NewIdentity(); }
    void ScheduleLocalNotification(const LocalNotificationData& n) override { S().Schedule(n); }
    void PresentLocalNotificationNow(const LocalNotificationData& n) override { S().PresentNow(n); }
    void CancelLocalNotification(const LocalNotificationData& n) override { S().Cancel(n); }
    void CancelAllLocalNotifications() override { S().CancelAll(); }
    std::vector<LocalNotificationData> GetScheduledLocalNotifications() override { return S().GetScheduled(); }
    std::optional<std::string> GetDefaultSoundName() override { return std::string(NotificationService::kDefaultSoundName); }
    bool IsCalendarAvailable(int index) override { return index >= 0 && index < NotificationService::kCalendarCount; }

    int GetReceivedLocalNotificationCount() override { return static_cast<int>(GetPlatformEvents().GetLocalNotifications().size()); }
    bool GetReceivedLocalNotification(int index, LocalNotificationData& out) override
    {
        const auto& list = GetPlatformEvents().GetLocalNotifications();
        if (index < 0 || static_cast<size_t>(index) >= list.size())
            return false;
        out = list[static_cast<size_t>(index)];
        return true;
    }
    void ClearReceivedLocalNotifications() override { GetPlatformEvents().ClearLocalNotifications(); }
    int GetReceivedRemoteNotificationCount() override { return static_cast<int>(GetPlatformEvents().GetRemoteNotifications().size()); }
    bool GetReceivedRemoteNotification(int index, RemoteNotificationData& out) override
    {
        const auto& list = GetPlatformEvents().GetRemoteNotifications();
        if (index < 0 || static_cast<size_t>(index) >= list.size())
            return false;
        out = list[static_cast<size_t>(index)];
        return true;
    }
    void ClearReceivedRemoteNotifications() override { GetPlatformEvents().ClearRemoteNotifications(); }

    void RegisterForRemoteNotificationTypes(int types) override
    {
        GetPlatformEvents().ClearRemoteNotificationRegistration();
        S().RegisterForRemoteNotificationTypes(types);
    }
    void UnregisterForRemoteNotifications() override
    {
        GetPlatformEvents().ClearRemoteNotificationRegistration();
        S().UnregisterForRemoteNotifications();
    }
    int GetEnabledRemoteNotificationTypes() override { return S().GetEnabledRemoteNotificationTypes(); }
    std::optional<std::vector<uint8_t>> GetDeviceToken() override { return GetPlatformEvents().GetRemoteNotificationDeviceToken(); }
    std::optional<std::string> GetRegistrationError() override
    {
        const std::string& error = GetPlatformEvents().GetRemoteNotificationError();
        if (error.empty())
            return std::nullopt;
        return error;
    }

    void ReceivedLocalNotification(const LocalNotificationData& n) override { ApplicationDidReceiveLocalNotification(n); }
    void ReceivedRemoteNotification(const RemoteNotificationData& n) override { ApplicationDidReceiveRemoteNotification(n); }
    void RegisteredForRemoteNotifications(const std::vector<uint8_t>& token) override
    {
        ApplicationDidRegisterForRemoteNotifications(token);
    }
    void FailedToRegisterForRemoteNotifications(const std::string& description) override
    {
        ApplicationDidFailToRegisterForRemoteNotifications(description);
    }
};

class HostCrashReports final : public PlatformCrashReports
{
public:
    static CrashReports Folder() { return CrashReports(GetUserCachesFolder() + "/CrashReports"); }
    std::vector<std::string> ListCrashReports() override { return Folder().List(); }
    bool ReadCrashReport(const std::string& name, int64_t& time, std::string& text) override
    {
        return Folder().Read(name, time, text);
    }
    bool RemoveCrashReport(const std::string& name) override { return Folder().Remove(name); }
};

class HostDevice final : public PlatformDevice
{
public:
    std::string GetUniqueIdentifier() override { return GetDeviceUniqueIdentifier(); }
    std::string GetVendorIdentifier() override { return ::GetVendorIdentifier(); }
    std::string GetAdvertisingIdentifier() override { return ::GetAdvertisingIdentifier(); }
    bool IsAdvertisingTrackingEnabled() override { return ::IsAdvertisingTrackingEnabled(); }
    std::string GetDeviceName() override { return ::GetDeviceName(); }
    std::string GetDeviceModel() override { return GetHardwareModel(); }
    std::string GetSystemName() override { return ::GetSystemName(); }
    std::string GetSystemVersion() override { return ::GetSystemVersion(); }
    int GetGeneration() override { return GetDeviceGeneration(GetHardwareModel()); }
    void ExcludeFromBackup(const std::string& path) override { ::ExcludeFromBackup(path); }
    void IncludeInBackup(const std::string& path) override { ::IncludeInBackup(path); }
};

HostKeyboard s_HostKeyboard;
HostDevice s_HostDevice;
HostHandheld s_HostHandheld;
HostAds s_HostAds;
HostNotifications s_HostNotifications;
HostCrashReports s_HostCrashReports;
// Over the kernel's video devices; a machine without one lists no camera.
CameraCapture s_CameraCapture;

void HideHostKeyboard()
{
    s_Keyboard.Hide();
}

void FinishMovie()
{
    SetHostPause(false);
}
} // namespace

void InstallHostDeviceServices()
{
    SetPlatformKeyboard(&s_HostKeyboard);
    SetPlatformHandheld(&s_HostHandheld);
    SetPlatformAds(&s_HostAds);
    SetPlatformNotifications(&s_HostNotifications);
    SetPlatformCrashReports(&s_HostCrashReports);
    SetPlatformDevice(&s_HostDevice);
    SetPlatformCameraCapture(&s_CameraCapture);
    AdService::Instance().SetDelegate(&s_HostAds);
    NotificationService::Instance().SetReceiver(&s_HostNotifications);
    GetHostInputCalls().hideKeyboard = &HideHostKeyboard;
}

void UninstallHostDeviceServices()
{
    SetPlatformKeyboard(nullptr);
    SetPlatformHandheld(nullptr);
    SetPlatformAds(nullptr);
    SetPlatformNotifications(nullptr);
    SetPlatformCrashReports(nullptr);
    SetPlatformDevice(nullptr);
    SetPlatformCameraCapture(nullptr);
    AdService::Instance().SetDelegate(nullptr);
    NotificationService::Instance().SetReceiver(nullptr);
    GetHostInputCalls().hideKeyboard = nullptr;
}

// Banners and the keyboard's input line follow the main view's size (a rotation or a resize).
static void FollowScreenSize()
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr || screen->GetWidth() <= 0 || screen->GetHeight() <= 0)
        return;
    const float width = static_cast<float>(screen->GetWidth());
    const float height = static_cast<float>(screen->GetHeight());
    const AdService::Size parent = AdService::Instance().GetParentSize();
    if (parent.width != width || parent.height != height)
        AdService::Instance().SetParentSize(width, height);
    SetKeyboardViewFromScreen();
}

void TickHostDeviceServices(int tick)
{
    FollowScreenSize();
    s_KeyboardScript.PlayFrame(tick, s_Keyboard);
    if (s_MoviePlayer.Tick())
        FinishMovie();
    AdService::Instance().Tick();
    NotificationService::Instance().Update();
}

bool HostDeviceServicesTakeTouch(int phase)
{
    if (!s_MoviePlayer.IsPlaying())
        return false;
    if (phase == kTouchEnded && s_MoviePlayer.Touch())
        FinishMovie();
    return true;
}

bool HostDeviceServicesTakeKey(int keyCode, bool down)
{
    return s_Keyboard.HandleKey(keyCode, down);
}

bool HostDeviceServicesTakeText(const char* utf8)
{
    return s_Keyboard.HandleText(utf8);
}

void HostDeviceServicesOrientationWillChange()
{
    AdService::Instance().OrientationWillChange();
    s_Keyboard.StartReorientation();
}

void HostDeviceServicesOrientationDidChange()
{
    FollowScreenSize();
    AdService::Instance().OrientationDidChange();
    s_Keyboard.FinishReorientation();
}

void StopHostMovie()
{
    if (s_MoviePlayer.Stop())
        FinishMovie();
}

bool LoadHostKeyboardScript(const std::string& path, std::string& error)
{
    return s_KeyboardScript.LoadFile(path, error);
}

OnScreenKeyboard& GetHostKeyboard()
{
    return s_Keyboard;
}

MoviePlayer& GetHostMoviePlayer()
{
    return s_MoviePlayer;
}

KeyboardScript& GetHostKeyboardScript()
{
    return s_KeyboardScript;
}

int GetHostVibrationCount()
{
    return s_Vibrations;
}

int GetHostActivityIndicatorStyle()
{
    return s_ActivityIndicatorStyle;
}
