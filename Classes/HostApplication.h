#pragma once

#include "Classes/HostCommandLine.h"
#include "Classes/HostDisplay.h"
#include "Platform/Host/MemoryPressure.h"
#include "Platform/Host/TouchReplay.h"
#include "Platform/Host/UrlInbox.h"
#include "Platform/Host/WindowGLSurface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HostScreenManager;
struct LocalNotificationData;
struct RemoteNotificationData;

// The loading indicator over the main display with the style (nothing for a negative one or
// while one is shown), for scripts; and its removal.
void ShowActivityIndicator(int style);
void HideActivityIndicator();

// What the system delivers to the application: each is first announced on the host's default
// notification centre (the application, when there is one, as object; the record, token or
// error as payload), then handed to the received lists that scripts read.
void ApplicationDidReceiveLocalNotification(const LocalNotificationData& notification);
void ApplicationDidReceiveRemoteNotification(const RemoteNotificationData& notification);
void ApplicationDidRegisterForRemoteNotifications(const std::vector<uint8_t>& deviceToken);
void ApplicationDidFailToRegisterForRemoteNotifications(const std::string& description);
// An address the application is asked to open. It comes from outside: only a well-formed one
// (IsWellFormedURL) is announced, with "url" and, when not empty, "sourceApplication" and
// "annotation" as user information; nothing opens or runs it. False (logged) when refused.
bool ApplicationOpenURL(const std::string& url, const std::string& sourceApplication, const std::string& annotation);

// The application around the engine: launch, the engine's start in four stages, the first
// frame, the display link's ticks, pausing and resuming, the window's events, the present of
// the main display and the end of the run. Main thread only; one per process.
class HostApplication final : public WindowEventHandler
{
public:
    // The display's size before the player settings say otherwise.
    static constexpr int kDefaultWidth = 480;
    static constexpr int kDefaultHeight = 320;
    // Headless runs make this many ticks unless "-frames N" says otherwise.
    static constexpr int kDefaultHeadlessFrames = 300;

    explicit HostApplication(const HostOptions& options);
    ~HostApplication() override;

    // The whole run after the runtime's start-up and the command line: returns the exit status
    // (0 after a quit, 1 when a script assembly did not load); a start-up stage that fails ends
    // the process with status 1 and its line.
    int Run();

    // The pieces of the run, in their order.
    void DidFinishLaunching();
    // The four stages; each failure prints its line ("   %s") and ends the process, status 1.
    // A script assembly that did not load (the engine's, or a game's that is there) prints its
    // line too, after the loader's; when the stages themselves succeeded, the answer is false
    // and the caller takes the engine down and ends with status 1.
    bool StartEngine(const std::string& bundleFolder);
    // Stage 3's display: the window or the headless surface of the target resolution, the
    // device drawing into it, the touch table's sizes. False with the reason in error.
    bool CreateMainDisplay(std::string* error);
    // The launch image (and the loading indicator when the settings ask for it) on the new
    // display while the engine loads; gone at the first frame.
    void ShowLaunchScreen(const std::string& bundleFolder);
    // Scripts get the list of displays (the main one) and hear that it changed.
    void UpdateDisplayListInScripts();
    void LoadFirstLevel();
    // The first frame renders but is not shown; then one full tick that presents.
    void ShowFirstFrame();
    void StartDisplayLink();
    // One display-link tick: nothing while the application is inactive. False once the frame
    // asked the player to quit (it has been rendered and presented).
    bool Tick();
    // Cleans the player up after a quit or a termination; the runtime goes down in Run.
    void QuitEngine();

    void WillResignActive();
    void DidBecomeActive();
    void DidEnterBackground();
    void WillEnterForeground();
    void DidReceiveMemoryWarning();
    // Memory warnings come from this watcher (started with the engine); each tick takes them.
    MemoryPressureWatcher& GetMemoryPressure() { return m_MemoryPressure; }
    // Addresses handed over by later launches (opened at launch where the user has a runtime
    // folder); each tick announces what came.
    UrlInbox& GetUrlInbox() { return m_UrlInbox; }
    void WillTerminate();

    // The host's present step, which the graphics device calls at the end of each rendered
    // frame: skipped for a frame that must not be shown and while inactive.
    void PresentMainDisplay();
    // Within the present, with the rendered frame's framebuffer bound: a script's screenshot
    // and the kept last frame.
    void CaptureRenderedFrame();
    // An orientation to apply on the next tick ahead of the scripts' request (a full-screen
    // view rotated); values outside 1 to 4 clear it.
    void SetPendingOrientation(int orientation);
    int GetCurrentOrientation() const;
    // The display gets this size; the surface is re-created on the next tick and its first
    // frame renders without being shown.
    void RequestDisplaySize(int width, int height);

    // WindowEventHandler.
    void OnCloseRequested() override;
    void OnFocusChanged(bool focused) override;
    void OnMinimized(bool minimized) override;
    void OnResized(int width, int height) override;
    void OnTouch(const PlatformTouch& touch, const std::vector<uintptr_t>& down) override;
    void OnKey(int keyCode, bool down) override;
    void OnText(const char* text) override;
    // A further screen gets (or loses) its connection; scripts get the new display list.
    void OnDisplayChanged(int index, bool connected) override;

    HostDisplay* GetDisplay() const { return m_Display.get(); }
    bool IsStarted() const { return m_Started; }
    bool IsInactive() const { return m_Inactive; }
    bool IsTerminating() const { return m_Terminating; }
    int GetPresentCount() const { return m_PresentCount; }
    // Ticks that ran a frame.
    int GetFramesRun() const { return m_FramesRun; }
    // Seconds between consecutive presents, from the monotonic clock.
    const std::vector<double>& GetPresentIntervals() const { return m_PresentIntervals; }

    // The one application; null outside its lifetime.
    static HostApplication* Get() { return s_Instance; }

private:
    [[noreturn]] void FailStage(const char* text);
    void RecreateSurfaceIfNeeded();
    void CheckOrientation();
    void ApplyOrientation(int orientation);
    void UpdateInputBeforeFrame();
    bool RunFrameAndCheckQuit();
    // The host's background: the display cleared to the set colour before each frame draws.
    void ClearDisplay();
    void DeliverReplayedTouches();
    bool WriteScreenshot(const std::string& path, const std::vector<uint8_t>& pixels, int width, int height);

    HostOptions m_Options;
    // The system's memory warnings, taken at each tick.
    MemoryPressureWatcher m_MemoryPressure;
    UrlInbox m_UrlInbox;
    std::unique_ptr<HostDisplay> m_Display;
    HostScreenManager* m_ScreenManager = nullptr;
    TouchReplay m_Replay;
    bool m_Started = false;
    bool m_NoPresent = false;
    bool m_MainDisplayInitialized = false;
    bool m_Inactive = false;
    bool m_Terminating = false;
    bool m_QuitRequested = false;
    bool m_SurfaceSizeRequested = false;
    int m_RequestedWidth = 0;
    int m_RequestedHeight = 0;
    int m_PendingOrientation = 0;
    int m_Tick = 0;
    int m_FramesRun = 0;
    int m_PresentCount = 0;
    double m_LastPresentTime = -1.0;
    std::vector<double> m_PresentIntervals;
    bool m_KeepPresentedFrames = false;
    std::vector<uint8_t> m_CapturedFrame;
    int m_CapturedWidth = 0;
    int m_CapturedHeight = 0;

    static HostApplication* s_Instance;
};
