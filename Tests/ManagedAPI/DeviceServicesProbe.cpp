// Internal calls through which the managed tests drive the host's device services as a user and
// the platform would: typing into the on-screen keyboard, display-link ticks, a clock for the
// notification centre, taps on ads, pushes arriving, and the platform events of a frame.

#include "Classes/HostDeviceServices.h"
#include "Classes/HostScreenManager.h"
#include "Classes/PlatformEvents.h"
#include "Platform/Host/HostFolders.h"
#include "Platform/Host/HostSystem.h"
#include "Platform/Host/OnScreenKeyboard.h"
#include "Platform/Services/AdService.h"
#include "Platform/Services/NotificationService.h"
#include "Platform/Video/MoviePlayer.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/Player.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include <string>

namespace
{
// The screen manager slot owns its manager: one made here goes with the uninstall, one found
// there gets its size back.
bool s_MadeScreen = false;
int s_PreviousWidth = 0;
int s_PreviousHeight = 0;
// The player pauses only with build settings, and keeps the activity indicator's style in the
// player settings: managers made here for a test go with its uninstall.
int s_MadeManagers[3] = {0, 0, 0};
double s_Now = 0.0;
int s_Tick = 0;
std::string s_PreviousBundle;

// The host's services on a 480 x 320 screen, every service as at the start, the clock at 0.
void DeviceServicesProbe_Install()
{
    s_MadeScreen = GetScreenManagerPtr() == nullptr;
    if (s_MadeScreen)
        SetScreenManager(new HostScreenManager());
    s_PreviousWidth = GetScreenManagerPtr()->GetWidth();
    s_PreviousHeight = GetScreenManagerPtr()->GetHeight();
    GetScreenManagerPtr()->SetWidthHeight(480.0F, 320.0F);
    if (ManagerTable::GetManager(kPlayerSettingsSlot) == nullptr)
    {
        Object* settings = CreateObjectFromCode<PlayerSettings>();
        ManagerTable::SetManager(kPlayerSettingsSlot, settings);
        s_MadeManagers[0] = settings->GetInstanceID();
    }
    if (ManagerTable::GetManager(kBuildSettingsSlot) == nullptr)
    {
        Object* settings = CreateObjectFromCode<BuildSettings>();
        ManagerTable::SetManager(kBuildSettingsSlot, settings);
        s_MadeManagers[1] = settings->GetInstanceID();
    }
    if (ManagerTable::GetManager(kQualitySettingsSlot) == nullptr)
    {
        // The project's default table of six levels.
        QualitySettings* settings = CreateObjectFromCode<QualitySettings>();
        settings->Reset();
        ManagerTable::SetManager(kQualitySettingsSlot, settings);
        s_MadeManagers[2] = settings->GetInstanceID();
    }
    AdService::Instance().Reset();
    NotificationService::Instance().Reset();
    s_Now = 0.0;
    NotificationService::Instance().SetClock([] { return s_Now; });
    GetPlatformEvents() = PlatformEvents();
    GetHostKeyboard() = OnScreenKeyboard();
    GetHostKeyboardScript() = KeyboardScript();
    GetHostMoviePlayer() = MoviePlayer();
    InstallHostDeviceServices();
    AdService::Instance().SetParentSize(480.0F, 320.0F);
    s_Tick = 0;
    s_PreviousBundle = GetBundleFolder();
    SetPauseState(kPlayerRunning);
}

void DeviceServicesProbe_Uninstall()
{
    UninstallHostDeviceServices();
    AdService::Instance().Reset();
    NotificationService::Instance().Reset();
    GetPlatformEvents() = PlatformEvents();
    if (s_MadeScreen)
        SetScreenManager(nullptr);
    else if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetWidthHeight(static_cast<float>(s_PreviousWidth), static_cast<float>(s_PreviousHeight));
    SetBundleFolder(s_PreviousBundle);
    SetPauseState(kPlayerRunning);
    const int slots[3] = {kPlayerSettingsSlot, kBuildSettingsSlot, kQualitySettingsSlot};
    for (int i = 0; i < 3; ++i)
    {
        if (s_MadeManagers[i] == 0)
            continue;
        Object* made = Object::FindLoaded(s_MadeManagers[i]);
        if (made != nullptr && ManagerTable::GetManager(slots[i]) == made)
            ManagerTable::SetManager(slots[i], nullptr);
        if (made != nullptr)
            DestroyObjectNow(made);
        s_MadeManagers[i] = 0;
    }
}

void DeviceServicesProbe_Ticks(int count)
{
    for (int i = 0; i < count; ++i)
        TickHostDeviceServices(s_Tick++);
}

// The level a quality manager loaded at the start of a run begins at (from the preferences).
int DeviceServicesProbe_LoadedQualityLevel()
{
    QualitySettings* loaded = CreateObjectFromCode<QualitySettings>();
    loaded->Reset();
    loaded->AwakeAfterLoad(1);
    const int level = loaded->GetCurrentLevel();
    DestroyObjectNow(loaded);
    return level;
}

// The screen manager's once-a-frame step that carries out resolution requests.
void DeviceServicesProbe_ApplyScreenRequests()
{
    GetScreenManagerPtr()->ApplyRequestedResolution();
}

// The main view's new size, as after a rotation.
void DeviceServicesProbe_SetScreenSize(int width, int height)
{
    GetScreenManagerPtr()->SetWidthHeight(static_cast<float>(width), static_cast<float>(height));
}

void DeviceServicesProbe_SetClock(double secondsSince2001)
{
    s_Now = secondsSince2001;
}

MonoBoolean DeviceServicesProbe_Type(MonoString* text)
{
    return HostDeviceServicesTakeText(ScriptingStringToUTF8(text).c_str());
}

MonoBoolean DeviceServicesProbe_Key(int keyCode)
{
    const bool taken = HostDeviceServicesTakeKey(keyCode, true);
    HostDeviceServicesTakeKey(keyCode, false);
    return taken;
}

// The text the scripted source types; empty when accepted, else what was wrong.
MonoString* DeviceServicesProbe_PlayKeyboardScript(MonoString* text)
{
    std::string error;
    s_Tick = 0;
    if (!GetHostKeyboardScript().Parse(ScriptingStringToUTF8(text), "keyboard", error))
        return NewScriptingStringFromStdString(error);
    return NewScriptingString("");
}

// What the last opened keyboard was asked for: "multiline secure text".
MonoString* DeviceServicesProbe_KeyboardRequest()
{
    const OnScreenKeyboard::Request& request = GetHostKeyboard().GetRequest();
    const std::string described = std::string(request.multiline ? "1 " : "0 ") + (request.secure ? "1 " : "0 ") + request.text;
    return NewScriptingStringFromStdString(described);
}

MonoBoolean DeviceServicesProbe_Touch(int phase)
{
    return HostDeviceServicesTakeTouch(phase);
}

int DeviceServicesProbe_PauseState()
{
    return GetPauseState();
}

void DeviceServicesProbe_SetBundleFolder(MonoString* folder)
{
    SetBundleFolder(ScriptingStringToUTF8(folder));
}

void DeviceServicesProbe_SetMovieTicks(int ticks)
{
    GetHostMoviePlayer().SetPlayTicks(ticks);
}

MonoString* DeviceServicesProbe_MovieLocation()
{
    return NewScriptingStringFromStdString(GetHostMoviePlayer().IsPlaying() ? GetHostMoviePlayer().GetMovie().location : "");
}

int DeviceServicesProbe_MovieControlStyle()
{
    return GetHostMoviePlayer().GetMovie().controlStyle;
}

// A channel of the playing movie's background as a byte.
int DeviceServicesProbe_MovieBackgroundByte(int channel)
{
    return static_cast<int>(GetHostMoviePlayer().GetMovie().background[channel & 3] * 255.0F + 0.5F);
}

void DeviceServicesProbe_LeaveApplication()
{
    StopHostMovie();
}

int DeviceServicesProbe_Vibrations()
{
    return GetHostVibrationCount();
}

int DeviceServicesProbe_ActivityIndicatorStyle()
{
    return GetHostActivityIndicatorStyle();
}

void DeviceServicesProbe_SetAdLoadTicks(int ticks)
{
    AdService::Instance().SetLoadTicks(ticks);
}

void DeviceServicesProbe_SetInterstitialsAvailable(MonoBoolean available)
{
    AdService::Instance().SetInterstitialsAvailable(available != 0);
}

// Script handles are the ad service's identities.
AdService::Banner* Banner(void* handle)
{
    return AdService::Instance().FindBanner(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle)));
}

MonoBoolean DeviceServicesProbe_TapBanner(void* handle, MonoBoolean leavesApplication)
{
    AdService::Banner* banner = Banner(handle);
    return banner != nullptr && AdService::Instance().TapBanner(banner, leavesApplication != 0);
}

void DeviceServicesProbe_FinishBannerAction(void* handle)
{
    if (AdService::Banner* banner = Banner(handle))
        AdService::Instance().FinishBannerAction(banner);
}

void DeviceServicesProbe_CloseInterstitial(void* handle)
{
    AdService::Interstitial* ad = AdService::Instance().FindInterstitial(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle)));
    if (ad != nullptr)
        AdService::Instance().CloseInterstitial(ad);
}

int DeviceServicesProbe_BannerCount()
{
    return static_cast<int>(AdService::Instance().GetBannerCount());
}

// The player loop's step for the platform's events.
void DeviceServicesProbe_DeliverPlatformEvents()
{
    DeliverPlatformEvents();
}

// A push: "aps" with the alert text (none when null) and badge, and one extra key holding a
// 64-bit and one a 32-bit number.
void DeviceServicesProbe_Push(MonoString* alert, int badge, MonoString* key, int32_t small, int64_t big)
{
    NotificationValue aps = NotificationValue::Dictionary();
    if (alert != nullptr)
        aps.Set("alert", NotificationValue::String(ScriptingStringToUTF8(alert)));
    aps.Set("badge", NotificationValue::Int32(badge));
    NotificationValue payload = NotificationValue::Dictionary();
    payload.Set("aps", aps);
    if (key != nullptr)
    {
        const std::string name = ScriptingStringToUTF8(key);
        payload.Set(name, NotificationValue::Int32(small));
        payload.Set(name + "64", NotificationValue::Int64(big));
    }
    NotificationService::Instance().DeliverRemotePayload(payload);
}

// The next registration fails with this description (empty: an error that gave none).
void DeviceServicesProbe_SetRegistrationError(MonoString* error)
{
    NotificationService::Instance().SetRegistrationAnswer({1, 2, 3, 4}, ScriptingStringToUTF8(error));
}

// The processors the process's control groups allow, 0 for no quota.
int DeviceServicesProbe_ControlGroupProcessorLimit()
{
    return GetControlGroupProcessorLimit("/");
}

void Add(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
}

#define VORTA_PROBE(name) Add("VortaEngineTests.DeviceServicesProbe::" #name, reinterpret_cast<const void*>(&DeviceServicesProbe_##name))
} // namespace

void RegisterDeviceServicesProbeInternalCalls()
{
    VORTA_PROBE(Install);
    VORTA_PROBE(KeyboardRequest);
    VORTA_PROBE(Uninstall);
    VORTA_PROBE(Ticks);
    VORTA_PROBE(ApplyScreenRequests);
    VORTA_PROBE(LoadedQualityLevel);
    VORTA_PROBE(SetClock);
    VORTA_PROBE(SetScreenSize);
    VORTA_PROBE(Type);
    VORTA_PROBE(Key);
    VORTA_PROBE(PlayKeyboardScript);
    VORTA_PROBE(Touch);
    VORTA_PROBE(PauseState);
    VORTA_PROBE(SetBundleFolder);
    VORTA_PROBE(SetMovieTicks);
    VORTA_PROBE(MovieLocation);
    VORTA_PROBE(MovieControlStyle);
    VORTA_PROBE(LeaveApplication);
    VORTA_PROBE(MovieBackgroundByte);
    VORTA_PROBE(Vibrations);
    VORTA_PROBE(ActivityIndicatorStyle);
    VORTA_PROBE(SetAdLoadTicks);
    VORTA_PROBE(SetInterstitialsAvailable);
    VORTA_PROBE(TapBanner);
    VORTA_PROBE(FinishBannerAction);
    VORTA_PROBE(CloseInterstitial);
    VORTA_PROBE(BannerCount);
    VORTA_PROBE(DeliverPlatformEvents);
    VORTA_PROBE(Push);
    VORTA_PROBE(SetRegistrationError);
    VORTA_PROBE(ControlGroupProcessorLimit);
}
