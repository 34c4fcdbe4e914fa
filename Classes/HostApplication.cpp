/*
 * Takes one run of the player from launch to clean-up. Run() installs the hooks, starts scripting
 * and graphics, loads the first level, shows two start-up frames and then ticks until a quit, a
 * close, a signal or the frame limit. Tick() settles orientation, surface and input before the
 * engine draws, because the frame relies on all three. The engine presents through a callback into
 * PresentMainDisplay(), which m_NoPresent and m_Inactive can hold back. Window resizes and
 * rotations are recorded as requests and applied between frames, so the surface is not rebuilt
 * while events are being pumped.
 */
#include "Classes/HostApplication.h"
#include "Classes/HardwareStatistics.h"

#include "Classes/DisplayManager.h"
#include "Classes/ExternalDisplay.h"
#include "Classes/GameControllerInput.h"
#include "Classes/HostDeviceServices.h"
#include "Classes/HostInput.h"
#include "Classes/HostNotificationCenter.h"
#include "Classes/HostScreenManager.h"
#include "Classes/LaunchScreen.h"
#include "Classes/PlatformEvents.h"
#include "Classes/PlayerHost.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/RenderingSurface.h"
#include "Platform/Host/FrameClock.h"
#include "Platform/Host/HostFolders.h"
#include "Platform/Host/HostViews.h"
#include "Platform/Host/HostSystem.h"
#include "Platform/Host/PngFile.h"
#include "Platform/Host/TerminationSignals.h"
#include "Platform/Host/TouchTable.h"
#include "Platform/Host/UrlOpener.h"
#include "Platform/Services/AccountService.h"
#include "Platform/Services/GameCenterService.h"
#include "Runtime/Bindings/GameCenterServices.h"
#include "Runtime/Core/DeviceServices.h"
#include "Runtime/Bindings/ScriptRandom.h"
#include "Runtime/Core/DisplayServices.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Platform/Host/DeviceIdentity.h"
#include "Runtime/Loading/EngineServices.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/LevelCompletion.h"
#include "Runtime/Loading/Player.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Scene/ScreenshotCapture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Networking/NetworkServiceSettings.h"

#include <algorithm>
#include <cstdlib>

// Set in the constructor and cleared as the last step of the destructor, so the free functions and
// callbacks here can find the application. A second instance would take the place of the first.
HostApplication* HostApplication::s_Instance = nullptr;

namespace
{
// Game time per unpaced headless frame: 1 / this.
constexpr int kHeadlessFrameRate = 60;

// The device setup takes a plain function for presenting, so the instance is looked up at the time
// of the call. With no application alive, the present is dropped.
void PresentThroughApplication()
{
    if (HostApplication* application = HostApplication::Get())
        application->PresentMainDisplay();
}

// The configuration the main display's surface is to have: the screen manager's size (the
// scripts' resolution requests), the quality level's anti-aliasing (0 to 4) and the player
// settings' buffer depths.
RenderingSurfaceParams RequestedSurfaceParams()
{
    RenderingSurfaceParams params;
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        params.renderW = screen->GetWidth();
        params.renderH = screen->GetHeight();
    }
    // The clamp turns a setting of 8 into 4 and a negative one into 0. With no quality settings,
    // or settings without levels, the sample count stays at the structure's own default.
    if (QualitySettings* quality = GetQualitySettingsPtr(); quality != nullptr && quality->GetLevelCount() > 0)
        params.msaaSampleCount = std::clamp(quality->GetCurrent().antiAliasing, 0, 4);
    if (PlayerSettings* settings = GetPlayerSettings())
    {
        params.use32bitColor = settings->use32BitDisplayBuffer;
        params.use24bitDepth = settings->use24BitDepthBuffer;
    }
    params.useCVTextureCache = false;
    return params;
}

// The pointer is the "this" that PresentMainDisplay() hands to Present(), so the cast holds for
// that caller; any other user of this callback has to pass a HostApplication too.
void CaptureThroughApplication(void* application)
{
    static_cast<HostApplication*>(application)->CaptureRenderedFrame();
}

void PrintLoadedLevel()
{
    std::vector<int> sceneObjects;
    CollectSceneGameObjectIDs(sceneObjects);
    PrintConsole("Vorta player: level %d \"%s\" loaded with %zu scene game objects\n", GetLoadedLevel(),
                 GetLoadedLevelName().c_str(), sceneObjects.size());
}

// Gives 0 while there is no screen manager, so callers need no check of their own before passing
// the height to the input.
float ScreenHeight()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0F;
}
} // namespace

// The scripts' Display members reach the displays of this host through their addresses: the
// main display, and the connections of further screens.
static void InstallDisplayServices(HostDisplay* display)
{
    DisplayServices services;
    services.mainDisplay = display;
    services.getSurfaceSize = [](void* handle, int& width, int& height) {
        if (handle == nullptr)
            return false;
        // A handle arrives from scripts as a bare address. It is looked up among the external
        // displays before it is cast, and a display that is known but not available reports
        // failure with width and height left untouched.
        if (FindExternalDisplay(handle) != nullptr)
        {
            if (!IsDisplayAvailable(handle))
                return false;
            const VortaRenderingSurface& surface = static_cast<ExternalDisplay*>(handle)->GetSurface();
            width = static_cast<int>(surface.targetW);
            height = static_cast<int>(surface.targetH);
            return true;
        }
        // An address that is neither an external display nor the registered main display is turned
        // away here, before the casts below would read through it.
        if (handle != GetDisplayServices().mainDisplay)
            return false;
        width = static_cast<HostDisplay*>(handle)->GetWidth();
        height = static_cast<HostDisplay*>(handle)->GetHeight();
        return true;
    };
    // Every display's buffers, the main one's included, are the device's records of its surface
    // (what a camera's SetTargetBuffers takes).
    services.getSurfaceBuffers = [](void* handle, uintptr_t& colorBuffer, uintptr_t& depthBuffer) {
        if (handle == nullptr || (FindExternalDisplay(handle) == nullptr && handle != GetDisplayServices().mainDisplay))
            return false;
        RenderColorSurface* color = nullptr;
        RenderDepthSurface* depth = nullptr;
        GetDisplayRenderingBuffers(handle, &color, &depth);
        colorBuffer = reinterpret_cast<uintptr_t>(color);
        depthBuffer = reinterpret_cast<uintptr_t>(depth);
        // Success depends on the colour buffer alone: the depth buffer can come back as 0 while
        // the call still returns true.
        return color != nullptr;
    };
    services.findSurfaceBuffer = &FindDisplayBuffer;
    // The main display's handle is ignored here. Its rendering size comes from the screen manager,
    // which RecreateSurfaceIfNeeded() reads on each active tick.
    services.setRenderingResolution = [](void* handle, int width, int height) {
        if (FindExternalDisplay(handle) != nullptr)
            SetDisplayRenderingResolution(handle, width, height);
    };
    SetDisplayServices(services);
}

// An incoming notification goes two ways: it is posted to the notification centre with the
// application as its sender, and recorded in the platform events. The three functions after this
// one follow the same pattern, the last two with the outcome of registering.
void ApplicationDidReceiveLocalNotification(const LocalNotificationData& notification)
{
    HostNotificationCenter::Default().Post(kVortaDidReceiveLocalNotification, HostApplication::Get(), {}, notification);
    GetPlatformEvents().AddReceivedLocalNotification(notification);
}

void ApplicationDidReceiveRemoteNotification(const RemoteNotificationData& notification)
{
    HostNotificationCenter::Default().Post(kVortaDidReceiveRemoteNotification, HostApplication::Get(), {}, notification);
    GetPlatformEvents().AddReceivedRemoteNotification(notification);
}

void ApplicationDidRegisterForRemoteNotifications(const std::vector<uint8_t>& deviceToken)
{
    HostNotificationCenter::Default().Post(kVortaDidRegisterForRemoteNotificationsWithDeviceToken, HostApplication::Get(), {},
                                           deviceToken);
    GetPlatformEvents().SetRemoteNotificationDeviceToken(deviceToken);
}

void ApplicationDidFailToRegisterForRemoteNotifications(const std::string& description)
{
    HostNotificationCenter::Default().Post(kVortaDidFailToRegisterForRemoteNotificationsWithError, HostApplication::Get(), {},
                                           description);
    GetPlatformEvents().SetRemoteNotificationError(description);
}

// True means that the address was well formed and was posted, not that an observer acted on it.
// The source and annotation keys are left out when their text is empty, so observers have to test
// for them; the calls from Run() and Tick() carry just "url".
bool ApplicationOpenURL(const std::string& url, const std::string& sourceApplication, const std::string& annotation)
{
    if (!IsWellFormedURL(url))
    {
        // Not echoed: the text came from outside and may hold anything.
        VORTA_WARNING("The application was asked to open an address that is not well formed (%zu bytes); ignored",
                      url.size());
        return false;
    }
    std::map<std::string, std::string> userInfo{{"url", url}};
    if (!sourceApplication.empty())
        userInfo["sourceApplication"] = sourceApplication;
    if (!annotation.empty())
        userInfo["annotation"] = annotation;
    HostNotificationCenter::Default().Post(kVortaOnOpenURL, HostApplication::Get(), std::move(userInfo));
    return true;
}

HostApplication::HostApplication(const HostOptions& options) : m_Options(options)
{
    s_Instance = this;
}

// The order follows who points at whom. What is drawn over the display and the external screens go
// first, then the display's surface while the graphics device still exists, then the device, which
// was set up with a pointer to m_Display, and only then the display object itself.
HostApplication::~HostApplication()
{
    StopScreenshotWriter();
    StopActivityIndicator();
    HideSplashScreen();
    UnregisterAllExternalScreens();
    if (m_Display != nullptr)
        m_Display->DestroySurface();
    SetMainDisplaySurface(nullptr);
    DestroyGfxDeviceGLES20();
    // The display services hold the address of m_Display as the main display, so they are emptied
    // before that object is freed.
    SetDisplayServices(DisplayServices());
    m_Display.reset();
    // Another manager may have been installed since; the global pointer is cleared only while it
    // still refers to the one made here.
    if (GetScreenManagerPtr() == m_ScreenManager)
        SetScreenManager(nullptr);
    SetPlatformInput(nullptr);
    GetHostInputCalls().resetTouches = nullptr;
    GetHostInput().SetGameControllers(nullptr, nullptr);
    GetPlayerLoopSubsystemCalls().deliverPlatformEvents = nullptr;
    GetPlayerLoopSubsystemCalls().applyResolutionChange = nullptr;
    GetPlayerLoopSubsystemCalls().deliverGameCenterCallback = nullptr;
    SetPlatformGameCenter(nullptr);
    UninstallHostDeviceServices();
    s_Instance = nullptr;
}

// Does not return: exit() ends the process with status 1 and does not unwind the callers.
// StartEngine() relies on this and goes on after each call as if the stage had succeeded, and the
// orderly QuitEngine() path is not taken.
void HostApplication::FailStage(const char* text)
{
    PrintConsole("   %s\n", text);
    exit(1);
}

// Once per frame: the scripts' resolution requests of the frame.
static void ApplyRequestedScreenResolution()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->ApplyRequestedResolution();
}

static void ResetHostTouches()
{
    GetHostInput().ResetTouches();
}

// Has to run before StartEngine(), which uses m_ScreenManager without a null check, and before the
// player loop, whose hooks are filled in here. A hook added here needs its counterpart in the
// destructor.
void HostApplication::DidFinishLaunching()
{
    PrintConsole("-> applicationDidFinishLaunching()\n");
    SetPlatformInput(&GetHostInput());
    GetHostInputCalls().resetTouches = &ResetHostTouches;
    SetHardwareStatisticsEndpoint(m_Options.statsEndpoint);
    NetworkServiceSettings services;
    services.masterServerHost = m_Options.masterServerHost;
    services.facilitatorHost = m_Options.facilitatorHost;
    services.proxyHost = m_Options.proxyHost;
    services.connectionTesterHost = m_Options.connectionTesterHost;
    services.localAddressProbe = m_Options.localAddressProbe;
    SetNetworkServiceSettings(services);
    InstallHardwareStatisticsHooks();
    GetHostInput().SetGameControllers(&PollHostGameControllers, &HostGameControllerNames);
    GetPlayerLoopSubsystemCalls().deliverPlatformEvents = &DeliverPlatformEvents;
    GetPlayerLoopSubsystemCalls().applyResolutionChange = &ApplyRequestedScreenResolution;
    GetPlayerLoopSubsystemCalls().deliverGameCenterCallback = &GameCenterServices::DeliverQueuedGameCenterCallback;
    InstallHostDeviceServices();
    // The exact text "simulated" selects the built-in service; with any other value no platform
    // game centre is set here.
    if (m_Options.gameCentre == "simulated")
        SetPlatformGameCenter(&GameCenterService::Instance());
    // Scripts' resolution requests change the screen manager's size; the display's surface
    // follows on the next tick.
    m_ScreenManager = new HostScreenManager();
    SetScreenManager(m_ScreenManager);
    if (!m_Options.storeLogin.empty())
        AccountService::Instance().SetLoginBehaviourByName(m_Options.storeLogin.c_str());
    // A separate flag marks that a seed was given, so a seed of 0 is as usable as any other
    // number.
    if (m_Options.hasRandomSeed)
        SeedScriptRandom(m_Options.randomSeed);
}

// Returns false in one case: the graphics started but a script assembly failed to load, which
// leaves an engine that the caller must take down with QuitEngine(). The other failures end the
// process through FailStage(). The non-graphics start comes before the display because the
// display's size, colour depth and orientation are read from the player settings.
bool HostApplication::StartEngine(const std::string& bundleFolder)
{
    const std::string dataFolder = JoinPathComponents(bundleFolder, "Data");
    const std::string managedFolder = JoinPathComponents(dataFolder, "Managed");
    if (!InitializeScriptingRuntime({managedFolder}, managedFolder))
        FailStage("mono intialization failed");
    if (!PlayerInitEngineNoGraphics(dataFolder, bundleFolder))
        FailStage("engine intialization failed");
    if (PlayerSettings* settings = GetPlayerSettings())
    {
        m_ScreenManager->InitAutorotation(settings->allowedAutorotateToPortrait, settings->allowedAutorotateToPortraitUpsideDown,
                                          settings->allowedAutorotateToLandscapeRight, settings->allowedAutorotateToLandscapeLeft);
        // A default of 4 selects automatic rotation, which CheckOrientation() then leaves alone.
        // Other values go through the manager's own conversion from the settings' numbering.
        if (settings->defaultScreenOrientation == 4)
            m_ScreenManager->SetRequestedOrientation(ScreenManager::kAutoRotation);
        else
            m_ScreenManager->SetRequestedOrientationFromDefault(settings->defaultScreenOrientation);
    }
    std::string error;
    if (!CreateMainDisplay(&error))
    {
        VORTA_ERROR("The main display could not be created: %s", error.c_str());
        FailStage("gfx device intialization failed");
    }
    // Shown as soon as there is a display and before the graphics managers start, so it covers
    // that start and the loading of the first level. ShowFirstFrame() takes it down.
    ShowLaunchScreen(bundleFolder);
    const bool graphicsStarted = PlayerInitEngineGraphics();
    // The global managers loaded the script assemblies: a player without its engine assembly,
    // or with a game assembly that is there but does not load, would run its levels without
    // their scripts.
    if (MonoManager* manager = GetMonoManagerPtr(); manager != nullptr && !manager->GetFailedAssemblies().empty())
    {
        const std::string line = "script assembly \"" + manager->GetFailedAssemblies().front() + "\" could not be loaded";
        if (!graphicsStarted)
            FailStage(line.c_str());
        // The engine is whole: it is taken down in order, as at the end of a run.
        PrintConsole("   %s\n", line.c_str());
        return false;
    }
    if (!graphicsStarted)
        FailStage("gfx intialization failed");
    PlayerSettings* settings = GetPlayerSettings();
    GetHostInput().StartMotionUpdates(settings != nullptr ? static_cast<float>(settings->accelerometerFrequency) : 0.0F);
    GetHostInput().InitTouches();
    return true;
}

// On failure it returns false with m_Display null and, if error is given, a text for the log. The
// order inside is fixed: window or headless display, graphics device on it, surface made with that
// device, and then the services that hand the display to scripts.
bool HostApplication::CreateMainDisplay(std::string* error)
{
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    // Both sides must be given. A width of 800 with a height of 0 is ignored as a pair, and the
    // size comes from the player settings' target resolution, or from the defaults when there are
    // no settings.
    if (m_Options.screenWidth > 0 && m_Options.screenHeight > 0)
    {
        width = m_Options.screenWidth;
        height = m_Options.screenHeight;
    }
    else if (PlayerSettings* playerSettings = GetPlayerSettings())
        GetTargetResolutionSize(playerSettings->targetResolution, GetDeviceGeneration("Linux"), kDefaultWidth, kDefaultHeight, width,
                                height);
    const HostDisplay::Mode mode = HostDisplay::ChooseMode(m_Options.batchMode, getenv("DISPLAY"), getenv("WAYLAND_DISPLAY"));
    PlayerSettings* settings = GetPlayerSettings();
    const bool color32 = settings == nullptr || settings->use32BitDisplayBuffer;
    // Whether a screenshot is wanted has to be known at creation, since a headless run reads its
    // last frame back from the display when it ends.
    m_Display = HostDisplay::Create(mode, width, height, !m_Options.screenshot.empty(), error, color32);
    if (m_Display == nullptr)
        return false;
    if (WindowGLSurface* window = m_Display->GetWindow())
        window->SetSwapInterval(0); // the display link paces the frames
    // The screen manager learns the display's size before RequestedSurfaceParams() asks it for the
    // rendering size further down.
    m_ScreenManager->SetNativeScreenSize(m_Display->GetWidth(), m_Display->GetHeight());
    GetTouchTable().SetMainViewSize(static_cast<float>(m_Display->GetWidth()), static_cast<float>(m_Display->GetHeight()));
    GetTouchTable().SetScreenSize(static_cast<float>(m_Display->GetWidth()), static_cast<float>(m_Display->GetHeight()));
    GfxDeviceSetup setup;
    setup.surface = m_Display.get();
    setup.physicalMemoryMB = GetPhysicalMemoryMB();
    setup.present = &PresentThroughApplication;
    // Without a device the display is dropped again, so callers that test m_Display for null do
    // not meet a half-made one.
    if (!InitializeGfxDevice(setup))
    {
        if (error != nullptr)
            *error = "no OpenGL ES 2.0 device could be made on the display";
        m_Display.reset();
        return false;
    }
    InitGLExtensionFlags();
    // These two calls belong together: whenever the surface is recreated the graphics device has
    // to be told, as RecreateSurfaceIfNeeded() does too.
    m_Display->RecreateSurface(RequestedSurfaceParams());
    NotifyGfxDisplaySurfaceChanged();
    SetMainDisplaySurface(&m_Display->GetSurface());
    if (RenderPluginDelegate* delegate = GetRenderDelegate())
        delegate->MainDisplayInited(&m_Display->GetSurface());
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetViewport(0, 0, m_Display->GetWidth(), m_Display->GetHeight());
    InstallDisplayServices(m_Display.get());
    // Every further screen of the window system gets its connection; its view comes with the
    // first display call that needs it.
    if (WindowGLSurface* window = m_Display->GetWindow())
    {
        const int mainScreen = window->GetDisplayIndex();
        // With three screens and the window on screen 1, screens 0 and 2 are registered. The
        // window's own screen is skipped because it is already the main display.
        for (int screen = 0; screen < WindowGLSurface::CountDisplays(); ++screen)
        {
            if (screen != mainScreen)
                RegisterExternalScreen(screen);
        }
    }
    // Set last, because RecreateSurfaceIfNeeded() takes this flag as its proof that m_Display
    // exists and does not check the pointer again.
    m_MainDisplayInitialized = true;
    return true;
}

// Needs m_Display and m_ScreenManager to exist. A negative indicator style means that no activity
// indicator is started; the splash screen is requested either way, with default launch information
// when there are no player settings.
void HostApplication::ShowLaunchScreen(const std::string& bundleFolder)
{
    PlayerSettings* settings = GetPlayerSettings();
    const LaunchInfo info = settings != nullptr ? LaunchInfoFromPlayerSettings(*settings) : LaunchInfo();
    if (info.loadingIndicatorStyle >= 0)
        StartActivityIndicatorOnView(m_Display->GetWidth(), m_Display->GetHeight(), info.loadingIndicatorStyle);
    ShowSplashScreen(*m_Display, bundleFolder, info, m_ScreenManager->GetScreenOrientation());
}

void ShowActivityIndicator(int style)
{
    HostApplication* application = HostApplication::Get();
    if (application == nullptr || application->GetDisplay() == nullptr)
        return;
    StartActivityIndicatorOnView(application->GetDisplay()->GetWidth(), application->GetDisplay()->GetHeight(), style);
}

void HideActivityIndicator()
{
    StopActivityIndicator();
}

// Called once before the first level, so its scripts find the displays listed, and again after a
// further screen comes or goes. The platform events are signalled even when the script classes
// have no method for rebuilding the list.
void HostApplication::UpdateDisplayListInScripts()
{
    GetPlatformEvents().SignalDisplaysUpdated();
    MonoManager* manager = GetMonoManagerPtr();
    const ScriptingMethod* recreate = manager != nullptr ? manager->GetCommonClasses().recreateDisplayList : nullptr;
    if (recreate == nullptr)
        return;
    // The main display first, then the further screens; each handle is its connection's address.
    const std::vector<void*> displays = GetDisplayHandles();
    // Each slot of the managed array is an IntPtr holding a display's address. These are the same
    // values that scripts later hand back as handles to the functions set in
    // InstallDisplayServices().
    MonoArray* handles = mono_array_new(mono_domain_get(), mono_get_intptr_class(), displays.size());
    for (size_t i = 0; i < displays.size(); ++i)
        mono_array_set(handles, void*, i, displays[i]);
    ScriptingInvocation invocation(recreate);
    invocation.arguments.AddArray(handles);
    invocation.Invoke();
}

// The frame statistics are reset after loading so that they start with the first real frame.
// m_Started then lets surface changes draw a filler frame and makes rotations wait for the
// rendering to finish.
void HostApplication::LoadFirstLevel()
{
    LoadFirstLevelAtStartup();
    if (GfxDevice* device = GetGfxDevicePtr())
        device->ResetFrameStats();
    m_Started = true;
}

// Runs two frames before the display link starts: the first is drawn but held back from the
// screen, the second is an ordinary Tick(). If the first one asks to quit, the second is skipped.
void HostApplication::ShowFirstFrame()
{
    StopActivityIndicator();
    HideSplashScreen();
    FrameClock& displayLink = GetHostFrameClock();
    // A window is shown at the display's pace; headless frames come as fast as they are made
    // unless pacing was asked for, and then each is a fixed step of game time, from the first
    // frame on. Set after the first level's reset of the clock, which clears it.
    displayLink.SetPaced(m_Display->GetMode() == HostDisplay::Mode::kWindowed || m_Options.paced);
    // At 60 frames per second of game time, 300 unpaced frames cover exactly five seconds of game
    // time, however quickly or slowly the machine makes them.
    if (TimeManager* time = GetTimeManagerPtr(); time != nullptr && !displayLink.IsPaced())
        time->SetCaptureFramerate(kHeadlessFrameRate);

    m_NoPresent = true;
    RunFrameAndCheckQuit();
    m_NoPresent = false;
    if (!m_QuitRequested)
        Tick();
}

void HostApplication::StartDisplayLink()
{
    GetHostFrameClock().Start(FrameClock::StartFrameInterval(GetTargetFrameRate()));
}

// Returns false when the run is to end. The order matters: a rotation is applied before the
// surface is compared with the requested size, so both happen in one tick, and input is updated
// after them, with the screen height that results. A surface rebuild may run a frame of its own,
// so one tick can count two frames.
bool HostApplication::Tick()
{
    // Warnings and addresses are told whether or not the application is active.
    if (m_MemoryPressure.TakeWarning())
        DidReceiveMemoryWarning();
    for (const std::string& url : m_UrlInbox.TakeAddresses())
        ApplicationOpenURL(url, "", "");
    // An inactive application runs no frames but still returns true, which keeps the loop pumping
    // events and able to notice that the focus came back.
    if (m_Inactive || m_Terminating)
        return !m_QuitRequested;
    TickHostDeviceServices(m_Tick);
    CheckOrientation();
    RecreateSurfaceIfNeeded();
    UpdateInputBeforeFrame();
    const bool keepRunning = RunFrameAndCheckQuit();
    // The further screens show what was drawn for them this tick.
    PresentAllButMain();
    return keepRunning;
}

// Does nothing in a headless run, which has no window. A connect message for the window's own
// screen is ignored because that screen is the main display, not a further one.
void HostApplication::OnDisplayChanged(int index, bool connected)
{
    WindowGLSurface* window = m_Display != nullptr ? m_Display->GetWindow() : nullptr;
    if (window == nullptr)
        return;
    if (connected)
    {
        if (index == window->GetDisplayIndex())
            return;
        RegisterExternalScreen(index);
    }
    else
        UnregisterExternalScreen(index);
    UpdateDisplayListInScripts();
}

void HostApplication::CheckOrientation()
{
    // One pending from a full-screen view first; else the orientation the scripts asked for,
    // unless they leave it to automatic rotation.
    if (m_PendingOrientation != 0)
    {
        // Cleared before it is applied, so a pending orientation is used once even when it equals
        // the current one. Returning afterwards leaves the scripts' request for a later tick and
        // keeps this to one rotation per tick at most.
        const int pending = m_PendingOrientation;
        m_PendingOrientation = 0;
        if (pending != m_ScreenManager->GetScreenOrientation())
            ApplyOrientation(pending);
        return;
    }
    const int requested = m_ScreenManager->GetRequestedOrientation();
    if (requested != 0 && requested != ScreenManager::kAutoRotation && requested != m_ScreenManager->GetScreenOrientation())
        ApplyOrientation(requested);
}

// Rendering is finished first, so no drawing for the old orientation is still under way when it
// changes. The will-rotate post comes before the screen manager is updated and the did-rotate post
// after it, so GetCurrentOrientation() gives the old value at the first and the new one at the
// second.
void HostApplication::ApplyOrientation(int orientation)
{
    if (m_Started)
    {
        if (GfxDevice* device = GetGfxDevicePtr())
            device->FinishRendering();
    }
    HostNotificationCenter::Default().Post(kVortaViewWillRotate, this);
    HostDeviceServicesOrientationWillChange();
    m_ScreenManager->SetScreenOrientation(orientation);
    HostDeviceServicesOrientationDidChange();
    if (RenderPluginDelegate* delegate = GetRenderDelegate())
        delegate->OnOrientationChange(orientation);
    HostNotificationCenter::Default().Post(kVortaViewDidRotate, this);
}

// Accepts 1 to 4. A value such as 5 or -1 is stored as 0, which CheckOrientation() reads as
// nothing pending, so it also cancels an orientation set earlier.
void HostApplication::SetPendingOrientation(int orientation)
{
    m_PendingOrientation = orientation >= 1 && orientation <= 4 ? orientation : 0;
}

int HostApplication::GetCurrentOrientation() const
{
    return m_ScreenManager != nullptr ? m_ScreenManager->GetScreenOrientation() : 0;
}

// While the player is paused the input is not advanced; this is the same pause test that
// RunFrameAndCheckQuit() uses for clearing and counting.
void HostApplication::UpdateInputBeforeFrame()
{
    if (GetPauseState() != kPlayerRunning)
        return;
    GetHostInput().UpdateBeforeFrame(GetInputManagerPtr(), ScreenHeight());
}

void HostApplication::ClearDisplay()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || m_Display == nullptr)
        return;
    const float color[4] = {m_Options.clearColor[0], m_Options.clearColor[1], m_Options.clearColor[2], 1.0F};
    device->SetViewport(0, 0, m_Display->GetWidth(), m_Display->GetHeight());
    device->Clear(kClearAll, color, 1.0F, 0);
}

// The pause state is read once, before the frame, because the frame's scripts may change it; the
// clearing and the count then agree. A paused player still goes through RunFrame().
// m_QuitRequested stays set once set, so callers that ignore the result, such as the filler
// frame's, do not lose a quit.
bool HostApplication::RunFrameAndCheckQuit()
{
    const bool running = GetPauseState() == kPlayerRunning;
    if (running)
        ClearDisplay();
    const bool keepRunning = RunFrame();
    if (running)
        ++m_FramesRun;
    if (!keepRunning)
        m_QuitRequested = true;
    return keepRunning;
}

// Only records the size; the surface follows in RecreateSurfaceIfNeeded(). Several resizes between
// two ticks collapse into the last: 800 x 600 followed by 1024 x 768 causes one rebuild, at 1024 x
// 768. A size with a side of zero or less is dropped and leaves an earlier request standing.
void HostApplication::RequestDisplaySize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    m_SurfaceSizeRequested = true;
    m_RequestedWidth = width;
    m_RequestedHeight = height;
}

// Rebuilds the main surface when the drawable was resized, or when the size, anti-aliasing or
// buffer depths asked for differ from what the surface has. With nothing changed it returns after
// the comparison, so it is cheap enough to run on each active tick.
void HostApplication::RecreateSurfaceIfNeeded()
{
    if (!m_MainDisplayInitialized)
        return;
    bool recreate = false;
    if (m_SurfaceSizeRequested)
    {
        // The drawable changed size: the rendering follows it.
        m_SurfaceSizeRequested = false;
        recreate = true;
        if (m_RequestedWidth != m_Display->GetSystemWidth() || m_RequestedHeight != m_Display->GetSystemHeight())
        {
            if (!m_Display->Resize(m_RequestedWidth, m_RequestedHeight))
                VORTA_ERROR("The main display could not be resized to %d x %d", m_RequestedWidth, m_RequestedHeight);
        }
        // The size is read back from the display instead of taken from the request, so after a
        // failed resize the screen manager still matches the real drawable.
        m_ScreenManager->SetWidthHeight(static_cast<float>(m_Display->GetSystemWidth()),
                                        static_cast<float>(m_Display->GetSystemHeight()));
    }
    RenderingSurfaceParams params = RequestedSurfaceParams();
    // A rotation turns the drawable with the screen: when the size to render at turned to the
    // other orientation, the drawable takes its sides swapped.
    const int systemW = m_Display->GetSystemWidth();
    const int systemH = m_Display->GetSystemHeight();
    // With a drawable of 960 x 640 and a rendering size of 640 x 960, one is wide and the other
    // tall, so the drawable is resized to 640 x 960. A square on either side has no orientation to
    // compare and is left alone.
    if (params.renderW > 0 && params.renderH > 0 && params.renderW != params.renderH && systemW != systemH &&
        (params.renderW > params.renderH) != (systemW > systemH))
    {
        if (!m_Display->Resize(systemH, systemW))
            VORTA_ERROR("The main display could not be turned to %d x %d", systemH, systemW);
    }
    const VortaRenderingSurface& surface = m_Display->GetSurface();
    // Sample counts are compared only where the device supports multisampling; elsewhere a
    // requested count that the surface cannot take would look like a change on each tick and
    // rebuild it endlessly. The system framebuffer is compared as well, since a surface made on
    // another one is out of date even at an equal size.
    const bool same = surface.use32bitColor == params.use32bitColor && surface.use24bitDepth == params.use24bitDepth &&
                      static_cast<int>(surface.targetW) == params.renderW &&
                      static_cast<int>(surface.targetH) == params.renderH &&
                      (!GetGLExtensionFlags().multisampling || surface.msaaSamples == params.msaaSampleCount) &&
                      static_cast<int>(surface.systemW) == m_Display->GetSystemWidth() &&
                      static_cast<int>(surface.systemH) == m_Display->GetSystemHeight() &&
                      surface.systemFB == m_Display->GetSystemFramebuffer();
    if (same && !recreate)
        return;
    RenderPluginDelegate* delegate = GetRenderDelegate();
    // The delegate gets the address of the parameters before they are used, so what it writes
    // there is what the surface is made with.
    if (delegate != nullptr)
        delegate->OnBeforeMainDisplaySurfaceRecreate(&params);
    m_Display->RecreateSurface(params);
    NotifyGfxDisplaySurfaceChanged();
    if (delegate != nullptr)
        delegate->OnAfterMainDisplaySurfaceRecreate();
    // Touches arrive in drawable pixels and reach scripts in rendering pixels.
    GetTouchTable().SetMainViewSize(static_cast<float>(m_Display->GetSystemWidth()),
                                    static_cast<float>(m_Display->GetSystemHeight()));
    GetTouchTable().SetScreenSize(static_cast<float>(m_Display->GetWidth()), static_cast<float>(m_Display->GetHeight()));
    // Before the first level is loaded there is nothing to draw into the new surface.
    if (!m_Started)
        return;
    // The new surface gets content before it is shown.
    m_NoPresent = true;
    RunFrameAndCheckQuit();
    // The filler frame is finished while presenting is still held back; the tick's regular frame
    // is the one that reaches the screen.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->FinishRendering();
    m_NoPresent = false;
}

// A present that is held back leaves no trace: it is not counted, not captured and not timed. The
// activity indicator is drawn last, over the finished frame and just before it is shown.
void HostApplication::PresentMainDisplay()
{
    if (m_NoPresent || m_Inactive || m_Display == nullptr)
        return;
    if (ActivityIndicator::Instance().IsAnimating())
        ActivityIndicator::Instance().Draw(m_Display->GetFramebuffer(), m_Display->GetWidth(), m_Display->GetHeight());
    m_Display->Present(&CaptureThroughApplication, this);
    ++m_PresentCount;
    const double now = GetTimeSinceStartup();
    // A negative time means that no frame has been shown yet, so the first present records no
    // interval. Presents at 1.00, 1.02 and 1.05 seconds leave the two intervals 0.02 and 0.03.
    if (m_LastPresentTime >= 0.0)
        m_PresentIntervals.push_back(now - m_LastPresentTime);
    m_LastPresentTime = now;
}

void HostApplication::CaptureRenderedFrame()
{
    // A script's screenshot, and the run's last frame when it is to be kept: read from the
    // rendered frame before the window's swap, after which its back buffer holds nothing
    // defined.
    ScreenshotRequest request;
    if (TakeScreenshotRequest(request))
        CaptureScreenshot(request.path, request.superSize);
    if (m_KeepPresentedFrames)
    {
        // Four bytes per pixel: 1920 x 1080 takes 8,294,400 bytes. The sides are widened before
        // they are multiplied, so the product is not worked out in int.
        std::vector<uint8_t> pixels(static_cast<size_t>(m_Display->GetWidth()) * static_cast<size_t>(m_Display->GetHeight()) * 4);
        GfxDevice* device = GetGfxDevicePtr();
        // A failed read leaves an empty buffer, which then replaces the frame kept before.
        // WriteScreenshot() reports an empty buffer as having no frame, so an older picture is not
        // passed off as the last one.
        if (device == nullptr || !device->CaptureScreenshot(0, 0, m_Display->GetWidth(), m_Display->GetHeight(), pixels.data()))
            pixels.clear();
        m_CapturedFrame = std::move(pixels);
        m_CapturedWidth = m_Display->GetWidth();
        m_CapturedHeight = m_Display->GetHeight();
    }
}

bool HostApplication::WriteScreenshot(const std::string& path, const std::vector<uint8_t>& pixels, int width, int height)
{
    if (pixels.empty())
    {
        VORTA_ERROR("No frame to write to the screenshot %s", path.c_str());
        return false;
    }
    std::string error;
    if (!WritePngRGBA(path, width, height, pixels, &error))
    {
        VORTA_ERROR("The screenshot could not be written: %s", error.c_str());
        return false;
    }
    return true;
}

// The screenshot writer is stopped before the engine is cleaned up. The destructor stops it again,
// so stopping has to tolerate being repeated.
void HostApplication::QuitEngine()
{
    StopScreenshotWriter();
    QuitAndCleanUpPlayer(true, true);
}

void HostApplication::WillResignActive()
{
    PrintConsole("-> applicationWillResignActive()\n");
    if (RenderPluginDelegate* delegate = GetRenderDelegate())
        delegate->OnWillResignActive();
    StopHostMovie();
    HostFocusLost();
    // Losing the focus makes the application inactive only if it paused the player. A player that
    // keeps running without focus goes on ticking and presenting.
    m_Inactive = IsHostPausedByFocus();
}

void HostApplication::DidBecomeActive()
{
    PrintConsole("-> applicationDidBecomeActive()\n");
    if (RenderPluginDelegate* delegate = GetRenderDelegate())
        delegate->OnDidBecomeActive();
    // The focus gain is passed on only when the loss had paused the player. m_Inactive is cleared
    // afterwards, so presenting stays held back until the player has been told.
    if (m_Inactive)
        HostFocusGained();
    m_Inactive = false;
}

void HostApplication::DidEnterBackground()
{
    PrintConsole("-> applicationDidEnterBackground()\n");
    if (RenderPluginDelegate* delegate = GetRenderDelegate())
        delegate->OnDidEnterBackground();
}

void HostApplication::WillEnterForeground()
{
    PrintConsole("-> applicationWillEnterForeground()\n");
    if (RenderPluginDelegate* delegate = GetRenderDelegate())
        delegate->OnWillEnterForeground();
    // Checked at once instead of on the next tick, so a surface that changed while the window was
    // minimised is rebuilt and drawn before it is shown again. Does nothing until the main display
    // is initialised.
    RecreateSurfaceIfNeeded();
}

void HostApplication::DidReceiveMemoryWarning()
{
    PrintConsole("WARNING -> applicationDidReceiveMemoryWarning()\n");
    if (RenderPluginDelegate* delegate = GetRenderDelegate())
        delegate->OnDidReceiveMemoryWarning();
}

void HostApplication::WillTerminate()
{
    // A closed window comes as a close of the window and then the quit of the application;
    // a signal may come on top: the termination is told once.
    if (m_Terminating)
        return;
    PrintConsole("-> applicationWillTerminate()\n");
    if (RenderPluginDelegate* delegate = GetRenderDelegate())
        delegate->OnWillTerminate();
    // This flag ends the run: Run() leaves its loop on it before waiting for the next tick, and
    // Tick() runs no frame while it is set.
    m_Terminating = true;
}

void HostApplication::OnCloseRequested()
{
    WillTerminate();
}

void HostApplication::OnFocusChanged(bool focused)
{
    if (focused)
        DidBecomeActive();
    else
        WillResignActive();
}

void HostApplication::OnMinimized(bool minimized)
{
    if (minimized)
        DidEnterBackground();
    else
        WillEnterForeground();
}

void HostApplication::OnResized(int width, int height)
{
    RequestDisplaySize(width, height);
}

// A touch is offered in order to the device services, then to a view lying over the display, then
// to the touch table; the first taker ends it, so the game does not see touches meant for
// something on top of it.
void HostApplication::OnTouch(const PlatformTouch& touch, const std::vector<uintptr_t>& down)
{
    if (HostDeviceServicesTakeTouch(touch.phase))
        return;
    // Views shown over the display (an in-app web page) take the touches on them.
    if (HostKeyWindow::Instance().HandleTouch(touch.phase, touch.x, touch.y))
        return;
    GetTouchTable().ProcessTouches(&touch, 1, down.data(), down.size());
}

void HostApplication::OnKey(int keyCode, bool down)
{
    if (HostDeviceServicesTakeKey(keyCode, down))
        return;
    if (InputManager* input = GetInputManagerPtr())
        input->SetKeyState(keyCode, down ? 1 : 0);
}

void HostApplication::OnText(const char* text)
{
    if (HostDeviceServicesTakeText(text))
        return;
    // Text is appended, so several pieces that arrive between two frames are kept in the order
    // they came.
    if (InputManager* input = GetInputManagerPtr())
        input->GetInputString() += text;
}

// Replayed keys go through OnKey() like real ones. The touches of a frame are gathered and handed
// over in a single call, so touches that change together reach the table together.
void HostApplication::DeliverReplayedTouches()
{
    std::vector<TouchReplay::KeyEvent> keys;
    m_Replay.KeysForFrame(m_Tick, keys);
    for (const TouchReplay::KeyEvent& key : keys)
        OnKey(key.key, key.down);
    std::vector<PlatformTouch> changed;
    std::vector<uintptr_t> all;
    m_Replay.EventsForFrame(m_Tick, changed, all);
    bool movieTook = false;
    // The call stands left of the "||" so that the services see every touch of the frame; the
    // other way round, the first one taken would hide the rest. One taken touch withholds the
    // frame's whole batch from the game.
    for (const PlatformTouch& touch : changed)
        movieTook = HostDeviceServicesTakeTouch(touch.phase) || movieTook;
    if (!movieTook)
    {
        // Touches that a view over the display takes are removed one by one: of three changed
        // touches with one on a web page, two go on to the table. The list of all touches is
        // passed on unfiltered.
        changed.erase(std::remove_if(changed.begin(), changed.end(),
                                     [](const PlatformTouch& touch) {
                                         return HostKeyWindow::Instance().HandleTouch(touch.phase, touch.x, touch.y);
                                     }),
                      changed.end());
    }
    if (!changed.empty() && !movieTook)
        GetTouchTable().ProcessTouches(changed.data(), changed.size(), all.data(), all.size());
}

// Returns the process status: 0 for a completed run or an address handed over, 1 for a replay or
// keyboard file that does not load, a failed start or an unwritten screenshot. The returns before
// StartEngine() need no QuitEngine(), since no engine exists yet.
int HostApplication::Run()
{
    // Launched to open an address (a desktop's handler for the game's addresses passes it on the
    // command line) while this game's player runs: the running one gets it and this launch ends.
    const std::string inboxPath = UrlInboxPathForBundle(GetBundleFolder());
    if (!m_Options.openURL.empty() && !inboxPath.empty())
    {
        std::string error;
        // If the address cannot be handed over, for instance because no player is running, this
        // launch goes on as a normal one and opens the address itself.
        if (SendAddressToRunningPlayer(inboxPath, m_Options.openURL, &error))
        {
            PrintConsole("Vorta player: the address went to the player that runs already\n");
            return 0;
        }
    }
    DidFinishLaunching();
    if (!inboxPath.empty())
    {
        std::string error;
        if (!m_UrlInbox.Open(inboxPath, &error))
            VORTA_WARNING("Addresses from later launches will not arrive: %s", error.c_str());
    }
    // Launched to open an address: told once launching is done, as the system does.
    if (!m_Options.openURL.empty())
        ApplicationOpenURL(m_Options.openURL, "", "");
    if (!m_Options.touches.empty())
    {
        std::string error;
        // The replay and keyboard files are read before the engine starts, so a bad file ends the
        // run before a display is made.
        if (!m_Replay.LoadFile(m_Options.touches, error))
        {
            PrintConsole("Touch replay %s\n", error.c_str());
            return 1;
        }
    }
    if (!m_Options.keyboard.empty())
    {
        std::string error;
        if (!LoadHostKeyboardScript(m_Options.keyboard, error))
        {
            PrintConsole("Keyboard script %s\n", error.c_str());
            return 1;
        }
    }
    if (!StartEngine(GetBundleFolder()))
    {
        QuitEngine();
        return 1;
    }
    // Where the system has no memory pressure information no warnings come; nothing else changes.
    std::string pressureError;
    m_MemoryPressure.Start(&pressureError);
    // Has to follow StartEngine(), which creates the displays and loads the script classes, and
    // comes before the first level so that its scripts start with a full list.
    UpdateDisplayListInScripts();
    LoadFirstLevel();
    PrintLoadedLevel();
    ShowFirstFrame();
    // Started after ShowFirstFrame(), which decides whether this clock is paced.
    StartDisplayLink();
    // The count the run reports is of the display link's ticks; the two start-up frames are
    // not among them.
    m_FramesRun = 0;

    const bool windowed = m_Display->GetMode() == HostDisplay::Mode::kWindowed;
    // A window runs until it is closed unless a frame count is given; headless runs stop.
    const int ticks = m_Options.frames >= 0 ? m_Options.frames : (windowed ? -1 : kDefaultHeadlessFrames);
    FrameClock& displayLink = GetHostFrameClock();
    // A window's frames are gone after their swap, and the run may end at any tick (closed,
    // a signal, a script's quit): each presented frame is kept until the next replaces it.
    m_KeepPresentedFrames = !m_Options.screenshot.empty() && windowed;
    // A negative limit means no limit, as for a window without a frame count; a limit of 0 runs no
    // ticks and goes straight to the summary. If the start-up frames asked to quit, the loop is
    // not entered. m_Tick also selects the replayed events, so those of frame 0 arrive on the
    // first pass.
    for (m_Tick = 0; !m_QuitRequested && (ticks < 0 || m_Tick < ticks); ++m_Tick)
    {
        if (WindowGLSurface* window = m_Display->GetWindow())
            window->PumpEvents(*this);
        // Asked from outside to end: the run ends as when its window is closed, in every mode.
        if (const int signal = TakeTerminationSignal(); signal != 0)
        {
            PrintConsole("Vorta player: %s received, ending the run\n", TerminationSignalName(signal));
            OnCloseRequested();
        }
        // Tested before the wait, so a close or a signal ends the run without another frame
        // interval passing.
        if (m_Terminating)
            break;
        displayLink.WaitForNextTick();
        // Delivered after the wait and directly before the tick, so the frame that reads the input
        // is the one the replay names.
        DeliverReplayedTouches();
        if (!Tick())
            break;
    }
    PrintConsole("Vorta player: %d frames %s\n", m_FramesRun, windowed ? "windowed" : "headless");
    PrintConsole("Vorta player: %d frames shown\n", m_PresentCount);

    int status = 0;
    if (!m_Options.screenshot.empty())
    {
        // Headless, the display kept every presented frame; a window's last one was read at its
        // present.
        if (!windowed && !m_Display->ReadLastFrame(m_CapturedFrame, m_CapturedWidth, m_CapturedHeight))
            m_CapturedFrame.clear();
        // A screenshot that cannot be written changes the status but does not cut the run short:
        // QuitEngine() still follows. Reading and writing come before it, while the display and
        // its device are still in use.
        if (!WriteScreenshot(m_Options.screenshot, m_CapturedFrame, m_CapturedWidth, m_CapturedHeight))
            status = 1;
    }
    QuitEngine();
    return status;
}
