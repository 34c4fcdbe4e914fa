/*
 * Runs a HostApplication on a headless display and checks from outside what it renders, presents,
 * announces and passes on to the input and touch tables. The fixture puts four managers in the
 * ManagerTable, launches the application, creates the display and loads the first level; a test
 * then shows the first frame where it needs one and steps on with Tick. Progress is read from two
 * counters, frames run by the player loop and frames presented, which differ whenever a frame is
 * rendered unshown. The pause state, render delegate, default notification centre and platform
 * events are reached through globals, so what a test registers there must be taken out before its
 * locals go. Two further suites use no application: one posts through a notification centre of its
 * own, the other tries the choice of display mode.
 */
#include "Classes/HostApplication.h"
#include "Classes/DisplayManager.h"
#include "Classes/HostDisplay.h"
#include "Runtime/Core/DisplayServices.h"
#include "Classes/HostNotificationCenter.h"
#include "Runtime/Bindings/GameCenterServices.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Classes/LaunchScreen.h"
#include "Classes/PlatformEvents.h"
#include "Classes/WebViewController.h"
#include "Platform/Host/TouchTable.h"
#include "Platform/Services/NotificationService.h"
#include "Runtime/Core/DeviceServices.h"
#include "Classes/RenderPluginDelegate.h"
#include "Runtime/Loading/ScreenManager.h"
#include "Tests/Support/LogCapture.h"

#include <GLES2/gl2.h>

#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/Player.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/TimeManager.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace
{
// The application on the loading tests' managers with a headless display that keeps its
// frames, cleared to one colour; the first level is the empty one of no build settings.
class HostApplicationTest : public ::testing::Test
{
protected:
    // The managers go into their slots before the application is built, and the display is made
    // before the first level is loaded. A constructor cannot use ASSERT macros, since they return
    // a value-less result, so a failed display is only recorded in created and the test bodies
    // stop on it.
    HostApplicationTest()
    {
        ManagerTable::SetManager(kPlayerSettingsSlot, settings.get());
        ManagerTable::SetManager(kInputManagerSlot, input.get());
        ManagerTable::SetManager(kBuildSettingsSlot, build.get());
        ManagerTable::SetManager(kTimeManagerSlot, time.get());
        // Batch mode gives a headless display even on a machine with a window system;
        // AWindowNeedsADisplayAndNoBatchMode shows the same choice on its own.
        options.batchMode = true;
        options.screenshot = "kept frames";
        // Red makes a drawn pixel easy to tell: its first byte is 255 and its second 0, which the
        // pixel checks below rely on.
        options.clearColor[0] = 1.0F;
        options.clearColor[1] = 0.0F;
        options.clearColor[2] = 0.0F;
        application = std::make_unique<HostApplication>(options);
        application->DidFinishLaunching();
        std::string error;
        created = application->CreateMainDisplay(&error);
        EXPECT_TRUE(created) << error;
        application->LoadFirstLevel();
    }
    // The application goes first, while its managers are still in the table. The slots are then
    // emptied before the managers themselves are destroyed, because members outlive this body;
    // otherwise the table would point at dead objects. The pause state is put back because a test
    // may leave the player paused.
    ~HostApplicationTest() override
    {
        SetPauseState(kPlayerRunning);
        application.reset();
        for (int slot : {kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot, kTimeManagerSlot})
            ManagerTable::SetManager(slot, nullptr);
        DestroyPreloadManager();
    }

    // Member order matters: dataHome reads folder.Path() when it is built, so the folder must be
    // declared first, and it is then also destroyed after the variable.
    TemporaryFolder folder;
    ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", folder.Path()};
    ScopedManager<PlayerSettings> settings;
    ScopedManager<InputManager> input;
    ScopedManager<BuildSettings> build;
    ScopedManager<TimeManager> time;
    HostOptions options;
    std::unique_ptr<HostApplication> application;
    // Tests assert this before they touch the display, so a machine where it cannot be created
    // gives one clear failure instead of a crash on GetDisplay().
    bool created = false;
};
} // namespace

// ShowFirstFrame alone accounts for two player loop frames and one present: the first frame is
// rendered but kept back, and the tick that follows runs and shows its own.
TEST_F(HostApplicationTest, TheFirstFrameRendersUnshownAndTheNextTickPresents)
{
    ASSERT_TRUE(created);
    EXPECT_EQ(application->GetDisplay()->GetMode(), HostDisplay::Mode::kHeadless);
    const uint64_t frames = GetPlayerLoopFrameCount();
    application->ShowFirstFrame();
    EXPECT_EQ(GetPlayerLoopFrameCount(), frames + 2);
    EXPECT_EQ(application->GetPresentCount(), 1);

    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    // Reading works because the screenshot option set in the fixture makes the display keep its
    // frames. Pixels come as four bytes each, so indexes 0 and 1 are the red and green of the
    // first pixel.
    ASSERT_TRUE(application->GetDisplay()->ReadLastFrame(pixels, width, height));
    EXPECT_EQ(width, HostApplication::kDefaultWidth);
    EXPECT_EQ(height, HostApplication::kDefaultHeight);
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 0);
}

// Pausing must stop both counters, not just the presents, and returning must resume them one for
// one.
TEST_F(HostApplicationTest, WhileInactiveTicksRunNoFrameAndPresentNothing)
{
    ASSERT_TRUE(created);
    application->ShowFirstFrame();
    application->WillResignActive();
    EXPECT_TRUE(application->IsInactive());
    EXPECT_EQ(GetPauseState(), kPlayerPaused);
    const uint64_t frames = GetPlayerLoopFrameCount();
    // Tick still answers true while inactive: it means the run goes on, not that a frame was made.
    // Only with a quit does the answer change.
    EXPECT_TRUE(application->Tick());
    EXPECT_EQ(GetPlayerLoopFrameCount(), frames);
    EXPECT_EQ(application->GetPresentCount(), 1);

    application->DidBecomeActive();
    EXPECT_EQ(GetPauseState(), kPlayerRunning);
    EXPECT_TRUE(application->Tick());
    EXPECT_EQ(GetPlayerLoopFrameCount(), frames + 1);
    // unused
    EXPECT_EQ(application->GetPresentCount(), 2);
}

// DidBecomeActive undoes only the pause that WillResignActive made. Here the pause was set
// directly, as a game might do, so it has to survive the activation.
TEST_F(HostApplicationTest, BecomingActiveWithoutHavingResignedResumesNothing)
{
    ASSERT_TRUE(created);
    SetPauseState(kPlayerPaused);
    application->DidBecomeActive();
    EXPECT_EQ(GetPauseState(), kPlayerPaused);
}

// The last tick answers false and yet raises the present count from 1 to 2, so a caller that
// leaves its loop on false has still shown the final frame.
TEST_F(HostApplicationTest, AQuitEndsTheRunAfterTheFrameIsPresented)
{
    ASSERT_TRUE(created);
    application->ShowFirstFrame();
    input->SetShouldQuit(true);
    EXPECT_FALSE(application->Tick());
    EXPECT_EQ(application->GetPresentCount(), 2);
    input->SetShouldQuit(false);
}

// The new size is taken up within the next tick, which runs two frames and presents one, just as
// at the start.
TEST_F(HostApplicationTest, AResizeRecreatesTheSurfaceAndItsFirstFrameIsNotShown)
{
    ASSERT_TRUE(created);
    application->ShowFirstFrame();
    const uint64_t frames = GetPlayerLoopFrameCount();
    application->RequestDisplaySize(200, 100);
    EXPECT_TRUE(application->Tick());
    EXPECT_EQ(application->GetDisplay()->GetWidth(), 200);
    EXPECT_EQ(application->GetDisplay()->GetHeight(), 100);
    // One frame for the new surface, unshown, then the tick's own.
    EXPECT_EQ(GetPlayerLoopFrameCount(), frames + 2);
    // One present came from ShowFirstFrame and one from this tick; the unshown frame adds none.
    EXPECT_EQ(application->GetPresentCount(), 2);
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(application->GetDisplay()->ReadLastFrame(pixels, width, height));
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
    // Red byte of the last pixel of a 200 x 100 frame: row 99, column 199, so (19800 + 199) * 4 =
    // 79996 in a buffer of 80000 bytes.
    EXPECT_EQ(pixels[(99 * 200 + 199) * 4], 255) << "the far corner is drawn too";
}

TEST_F(HostApplicationTest, AResolutionRequestOfAFrameRendersAtThatSizeOverTheWholeDisplayFromTheNextTick)
{
    ASSERT_TRUE(created);
    application->ShowFirstFrame();
    ScreenManager* screen = GetScreenManagerPtr();
    ASSERT_NE(screen, nullptr);
    // Landscape is settled by a tick of its own before the request, as the orientation decides
    // which of the two numbers becomes the width: 200 x 300 turns into 300 x 200.
    screen->SetScreenOrientation(ScreenManager::kLandscapeLeft);
    application->Tick();
    screen->RequestResolution(200, 300, false, 60);
    // The sizes are looked at only after two ticks; nothing here promises the new size after the
    // first one.
    application->Tick();
    application->Tick();
    // In landscape the width is the larger side.
    EXPECT_EQ(application->GetDisplay()->GetWidth(), 300);
    EXPECT_EQ(application->GetDisplay()->GetHeight(), 200);
    EXPECT_EQ(screen->GetWidth(), 300);
    // The drawable keeps its size; the frame rendered at 300 x 200 covers all of it.
    EXPECT_EQ(application->GetDisplay()->GetSystemWidth(), HostApplication::kDefaultWidth);
    // A framebuffer other than 0 means the frame goes to a target of its own and is then brought
    // to the drawable. TurningToPortraitTurnsTheDrawable has the opposite case, where both sizes
    // agree and this is 0.
    EXPECT_NE(application->GetDisplay()->GetSurface().targetFB, 0U);
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(application->GetDisplay()->ReadLastFrame(pixels, width, height));
    ASSERT_EQ(width, HostApplication::kDefaultWidth);
    // Byte offset of the bottom right pixel of the drawable. A frame copied at 300 x 200 without
    // stretching would miss this corner on a larger drawable. The casts make the multiplication
    // run in size_t.
    const size_t corner = (static_cast<size_t>(height - 1) * static_cast<size_t>(width) + static_cast<size_t>(width - 1)) * 4;
    EXPECT_EQ(pixels[corner], 255);
    EXPECT_EQ(pixels[corner + 1], 0);
}

// The handle of the main display is the address of its HostDisplay. A local int lends an address
// that belongs to no display, and null is tried for availability too.
TEST_F(HostApplicationTest, DisplayCallsAnswerTheMainDisplayAndZerosForAnyOtherHandle)
{
    ASSERT_TRUE(created);
    application->ShowFirstFrame();
    GetScreenManagerPtr()->SetScreenOrientation(ScreenManager::kLandscapeLeft);
    application->Tick();
    void* main = application->GetDisplay();
    int other = 0;
    EXPECT_TRUE(IsDisplayAvailable(main));
    EXPECT_FALSE(IsDisplayAvailable(&other));
    EXPECT_FALSE(IsDisplayAvailable(nullptr));

    // The capture starts before the refused request, so the absence of the log line shows that an
    // unknown handle asks for nothing at all.
    LogCapture log;
    SetDisplayRenderingResolution(&other, 100, 100);
    EXPECT_FALSE(log.Contains("Requesting Resolution"));
    SetDisplayRenderingResolution(main, 240, 160);
    EXPECT_TRUE(log.Contains("Requesting Resolution: 240x160\n"));
    application->Tick();
    application->Tick();
    EXPECT_EQ(application->GetDisplay()->GetWidth(), 240);

    // Starting from -1 shows that the call writes both values; the later zeros for the unknown
    // handle likewise replace the real extent left by this call.
    int width = -1;
    int height = -1;
    GetDisplaySystemExtent(main, &width, &height);
    EXPECT_EQ(width, HostApplication::kDefaultWidth) << "the drawable's size, not the rendering size";
    EXPECT_EQ(height, HostApplication::kDefaultHeight);
    GetDisplaySystemExtent(&other, &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);

    RenderColorSurface* color = nullptr;
    RenderDepthSurface* depth = nullptr;
    GetDisplayRenderingBuffers(main, &color, &depth);
    EXPECT_EQ(color, application->GetDisplay()->GetSurface().vortaColorBuffer);
    EXPECT_NE(color, nullptr);
    EXPECT_EQ(depth, application->GetDisplay()->GetSurface().vortaDepthBuffer);
    // Either output may be left out by passing null. This call leaves color as it was, still not
    // null, so the null found after the next call proves that an unknown handle clears it.
    GetDisplayRenderingBuffers(main, nullptr, &depth);
    GetDisplayRenderingBuffers(&other, &color, &depth);
    EXPECT_EQ(color, nullptr);
    EXPECT_EQ(depth, nullptr);

    // What scripts get for the main display are those records too, as for any other display.
    const DisplayServices& services = GetDisplayServices();
    // The services are function pointers in a table, so each is asserted before it is called; a
    // call through a null one would crash the whole test run.
    ASSERT_NE(services.getSurfaceBuffers, nullptr);
    uintptr_t colorBuffer = 0;
    uintptr_t depthBuffer = 0;
    ASSERT_TRUE(services.getSurfaceBuffers(main, colorBuffer, depthBuffer));
    EXPECT_EQ(colorBuffer, reinterpret_cast<uintptr_t>(application->GetDisplay()->GetSurface().vortaColorBuffer));
    EXPECT_EQ(depthBuffer, reinterpret_cast<uintptr_t>(application->GetDisplay()->GetSurface().vortaDepthBuffer));
    EXPECT_FALSE(services.getSurfaceBuffers(&other, colorBuffer, depthBuffer));

    // A camera's buffers from a script are looked up among those records, never followed.
    ASSERT_NE(services.findSurfaceBuffer, nullptr);
    RenderSurfaceBase* record = nullptr;
    // The second argument says whether a colour or a depth buffer is wanted, and the kind has to
    // match: the colour address asked for as depth, further down, gives kNone.
    EXPECT_EQ(services.findSurfaceBuffer(colorBuffer, true, &record), DisplayBufferKind::kMainDisplay);
    EXPECT_EQ(services.findSurfaceBuffer(depthBuffer, false, &record), DisplayBufferKind::kMainDisplay);
    EXPECT_EQ(record, nullptr) << "the main display is drawn as the back buffer";
    EXPECT_EQ(services.findSurfaceBuffer(colorBuffer, false, &record), DisplayBufferKind::kNone);
    EXPECT_EQ(services.findSurfaceBuffer(reinterpret_cast<uintptr_t>(&other), true, &record), DisplayBufferKind::kNone);
}

namespace
{
// Keeps each orientation it is told, repeats included, so a change announced twice would show up
// as an extra entry.
class OrientationListener : public RenderPluginDelegate
{
public:
    void OnOrientationChange(int orientation) override { heard.push_back(orientation); }
    std::vector<int> heard;
};
} // namespace

namespace
{
// Writes the events into one string, so that a single comparison checks their order, their number
// and that nothing else came between.
class LifeCycleListener : public RenderPluginDelegate
{
public:
    void OnDidBecomeActive() override { heard += "active;"; }
    void OnWillResignActive() override { heard += "resign;"; }
    void OnDidEnterBackground() override { heard += "background;"; }
    void OnWillEnterForeground() override { heard += "foreground;"; }
    void OnDidReceiveMemoryWarning() override { heard += "memory;"; }
    void OnWillTerminate() override { heard += "terminate;"; }
    std::string heard;
};
} // namespace

// Window events are turned into life cycle calls: losing focus gives resign, minimising gives
// background, and the way back gives foreground and then active. A close request ends in
// terminate.
TEST_F(HostApplicationTest, TheRenderDelegateHearsTheLifeCycleInOrder)
{
    ASSERT_TRUE(created);
    application->ShowFirstFrame();
    LifeCycleListener listener;
    // The delegate is a plain pointer to a local. It must be set back to null before the test
    // returns, because the application is torn down later, in the fixture's destructor, when the
    // listener is gone.
    SetRenderDelegate(&listener);
    application->OnFocusChanged(false);
    application->OnMinimized(true);
    application->OnMinimized(false);
    application->OnFocusChanged(true);
    application->DidReceiveMemoryWarning();
    application->OnCloseRequested();
    SetRenderDelegate(nullptr);
    EXPECT_EQ(listener.heard, "resign;background;foreground;active;memory;terminate;");
}

// A memory warning from the system is told at the next tick, active or not, once.
TEST_F(HostApplicationTest, AMemoryWarningFromTheSystemIsToldAtTheNextTick)
{
    ASSERT_TRUE(created);
    application->ShowFirstFrame();
    LifeCycleListener listener;
    SetRenderDelegate(&listener);
    // A pipe takes the place of the system's source of memory warnings: a byte written to one end
    // makes the other readable, which is the POLLIN the watcher is told to wait for.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    MemoryPressureWatcher& pressure = application->GetMemoryPressure();
    // The watcher is stopped first so that it can be started again on the pipe.
    pressure.Stop();
    ASSERT_TRUE(pressure.StartOnDescriptor(fds[0], POLLIN));
    // The application is made inactive so that the test covers a warning that arrives while no
    // frames run.
    application->WillResignActive();
    // Drops the "resign;" just heard, leaving room for the warning alone in the comparison.
    listener.heard.clear();
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    // The warning is noticed some time after the write, so the test looks for it every 2 ms, at
    // most 500 times, which is about one second.
    for (int i = 0; i < 500 && !pressure.HasWarning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(pressure.HasWarning());
    // The first tick passes the warning on and uses it up; the second is there to show that it is
    // not told again.
    application->Tick();
    application->Tick();
    EXPECT_EQ(listener.heard, "memory;");
    application->DidBecomeActive();
    // The watcher stops before its descriptor is closed, or it could go on waiting on a number
    // that the system may hand to another file.
    pressure.Stop();
    close(fds[0]);
    close(fds[1]);
    SetRenderDelegate(nullptr);
}

// Both orientations are set before the first tick. That tick applies the pending one and uses it
// up, the second falls back to the requested one, and the third finds nothing to change, so the
// listener has two entries after three ticks.
TEST_F(HostApplicationTest, APendingOrientationGoesAheadOfTheRequestedOneForOneTick)
{
    ASSERT_TRUE(created);
    application->ShowFirstFrame();
    ScreenManager* screen = GetScreenManagerPtr();
    OrientationListener listener;
    SetRenderDelegate(&listener);
    screen->SetRequestedOrientation(ScreenManager::kLandscapeLeft);
    application->SetPendingOrientation(ScreenManager::kPortraitUpsideDown);
    application->Tick();
    EXPECT_EQ(application->GetCurrentOrientation(), ScreenManager::kPortraitUpsideDown);
    application->Tick();
    EXPECT_EQ(application->GetCurrentOrientation(), ScreenManager::kLandscapeLeft) << "then the requested one";
    application->Tick();
    const std::vector<int> expected = {ScreenManager::kPortraitUpsideDown, ScreenManager::kLandscapeLeft};
    EXPECT_EQ(listener.heard, expected) << "each applied orientation told once";
    // A pending value of 9 is not applied; landscape left stays in force.
    application->SetPendingOrientation(9);
    application->Tick();
    EXPECT_EQ(application->GetCurrentOrientation(), ScreenManager::kLandscapeLeft);
    SetRenderDelegate(nullptr);
}

TEST_F(HostApplicationTest, ARotationIsAnnouncedBeforeAndAfter)
{
    ASSERT_TRUE(created);
    application->ShowFirstFrame();
    std::vector<std::string> heard;
    HostNotificationCenter& center = HostNotificationCenter::Default();
    // The observer writes down the orientation the screen manager has at that moment, which shows
    // on which side of the change it was called: the old one in the first announcement, the new
    // one in the second.
    const int will = center.AddObserver(kVortaViewWillRotate, [&](const HostNotification& n) {
        heard.push_back(n.name + " " + std::to_string(GetScreenManagerPtr()->GetScreenOrientation()));
        EXPECT_EQ(n.object, application.get());
    });
    const int did = center.AddObserver(kVortaViewDidRotate, [&](const HostNotification& n) {
        heard.push_back(n.name + " " + std::to_string(GetScreenManagerPtr()->GetScreenOrientation()));
    });
    // The starting orientation is read rather than assumed, since the fixture does not set one.
    const int before = GetScreenManagerPtr()->GetScreenOrientation();
    application->SetPendingOrientation(ScreenManager::kPortraitUpsideDown);
    application->Tick();
    application->Tick(); // nothing requested: no rotation
    // The default centre outlives the test while the observers hold references to its locals, so
    // both are removed here.
    center.RemoveObserver(will);
    center.RemoveObserver(did);
    // The 2 is kPortraitUpsideDown as the screen manager reports it once turned. Two entries after
    // two ticks also show that the idle tick announced nothing.
    const std::vector<std::string> expected = {std::string(kVortaViewWillRotate) + " " + std::to_string(before),
                                               std::string(kVortaViewDidRotate) + " 2"};
    EXPECT_EQ(heard, expected);
}

// What the simulated notification centre delivers reaches observers of the application's
// announcements before the received lists have it, with the record as payload.
TEST_F(HostApplicationTest, DeliveredNotificationsAreAnnouncedBeforeScriptsCanReadThem)
{
    ASSERT_TRUE(created);
    PlatformEvents& events = GetPlatformEvents();
    // The received lists are shared by the whole process, so they are emptied first; otherwise
    // entries left by another test would spoil the counts of 0 and 1 below.
    events.ClearLocalNotifications();
    events.ClearRemoteNotifications();
    events.ClearRemoteNotificationRegistration();
    NotificationService& service = NotificationService::Instance();
    std::vector<std::string> heard;
    // An empty name subscribes to every announcement, which lets one list hold the order across
    // all four kinds.
    const int token = HostNotificationCenter::Default().AddObserver("", [&](const HostNotification& n) {
        EXPECT_EQ(n.object, application.get()) << n.name;
        // Each branch reads the platform events from inside the callback, so "listed 0" or "known
        // 0" proves that the record had not been stored yet. The any_cast must name the exact type
        // of the payload, as a different one throws.
        if (n.name == kVortaDidReceiveLocalNotification)
            heard.push_back(n.name + " " + *std::any_cast<LocalNotificationData>(n.payload).alertBody + " listed " +
                            std::to_string(events.GetLocalNotifications().size()));
        else if (n.name == kVortaDidReceiveRemoteNotification)
            heard.push_back(n.name + " " + std::any_cast<RemoteNotificationData>(n.payload).alertBody + " listed " +
                            std::to_string(events.GetRemoteNotifications().size()));
        else if (n.name == kVortaDidRegisterForRemoteNotificationsWithDeviceToken)
            heard.push_back(n.name + " " + std::to_string(std::any_cast<std::vector<uint8_t>>(n.payload).size()) +
                            " bytes, known " + std::to_string(events.GetRemoteNotificationDeviceToken().has_value()));
        else if (n.name == kVortaDidFailToRegisterForRemoteNotificationsWithError)
            heard.push_back(n.name + " " + std::any_cast<std::string>(n.payload) + ", known " +
                            std::to_string(!events.GetRemoteNotificationError().empty()));
    });
    LocalNotificationData local;
    local.alertBody = "fish";
    service.PresentNow(local);
    // Builds the payload {"aps": {"alert": "boss"}} from the inside out. Keys and values are
    // parallel lists, so the key at an index belongs to the value at the same index.
    NotificationValue aps;
    aps.kind = NotificationValue::kDictionary;
    aps.keys = {"alert"};
    NotificationValue alert;
    alert.kind = NotificationValue::kString;
    alert.text = "boss";
    aps.values = {alert};
    NotificationValue payload;
    payload.kind = NotificationValue::kDictionary;
    payload.keys = {"aps"};
    payload.values = {aps};
    service.DeliverRemotePayload(payload);
    // The answer is prepared before the registration that will receive it: first three token bytes
    // and no error, then no token and an error text. That gives "3 bytes" and "offline" in the
    // expected lines.
    service.SetRegistrationAnswer({1, 2, 3}, std::nullopt);
    service.RegisterForRemoteNotificationTypes(7);
    service.Update();
    service.SetRegistrationAnswer({}, std::string("offline"));
    service.RegisterForRemoteNotificationTypes(7);
    service.Update();
    HostNotificationCenter::Default().RemoveObserver(token);

    const std::vector<std::string> expected = {
        std::string(kVortaDidReceiveLocalNotification) + " fish listed 0",
        std::string(kVortaDidReceiveRemoteNotification) + " boss listed 0",
        std::string(kVortaDidRegisterForRemoteNotificationsWithDeviceToken) + " 3 bytes, known 0",
        std::string(kVortaDidFailToRegisterForRemoteNotificationsWithError) + " offline, known 0",
    };
    EXPECT_EQ(heard, expected);
    // After delivery the records are there for scripts to read, one of each kind, though the
    // observer saw both lists empty.
    EXPECT_EQ(events.GetLocalNotifications().size(), 1U);
    EXPECT_EQ(events.GetRemoteNotifications().size(), 1U);
    EXPECT_EQ(events.GetRemoteNotificationError(), "offline");
}

// Addresses come from outside: only well-formed ones are announced, with the keys given.
TEST_F(HostApplicationTest, AnAddressToOpenIsAnnouncedWithTheKeysItHasAndAMalformedOneIsNot)
{
    ASSERT_TRUE(created);
    // One address with what came along with it and the user info expected. The map is compared
    // whole, so a source or annotation that was not given must leave no key behind, not an empty
    // one.
    struct Case
    {
        const char* url;
        const char* source;
        const char* annotation;
        bool announced;
        std::map<std::string, std::string> userInfo;
    };
    const Case cases[] = {
        {"fishgame://room/7", "", "", true, {{"url", "fishgame://room/7"}}},
        {"fishgame://room/7", "launcher", "gift", true,
         {{"url", "fishgame://room/7"}, {"sourceApplication", "launcher"}, {"annotation", "gift"}}},
        {"fishgame://room/7; rm -rf ~", "", "", false, {}},
        {"not an address", "launcher", "", false, {}},
        {"", "", "", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        std::vector<HostNotification> heard;
        const int token = HostNotificationCenter::Default().AddObserver(
            kVortaOnOpenURL, [&](const HostNotification& n) { heard.push_back(n); });
        // A fresh capture for each case keeps the refusal message of one address from counting for
        // the next.
        LogCapture log;
        EXPECT_EQ(ApplicationOpenURL(c.url, c.source, c.annotation), c.announced);
        // Removed before the assertion below, which can leave the test early while the observer
        // still refers to heard, a local of this round of the loop.
        HostNotificationCenter::Default().RemoveObserver(token);
        ASSERT_EQ(heard.size(), c.announced ? 1U : 0U);
        if (c.announced)
        {
            EXPECT_EQ(heard[0].userInfo, c.userInfo);
            EXPECT_EQ(heard[0].object, application.get());
        }
        else
        {
            EXPECT_TRUE(log.AnyMessageContains("not well formed"));
            // An empty address is contained in any text, so looking for it in the log would prove
            // nothing.
            if (*c.url != '\0')
            {
                EXPECT_FALSE(log.AnyMessageContains(c.url)) << "the refused text is not echoed";
            }
        }
    }
}

// An address a later launch handed over is announced at the next tick, as one given at launch.
TEST_F(HostApplicationTest, AnAddressFromALaterLaunchIsAnnouncedAtTheNextTick)
{
    ASSERT_TRUE(created);
    application->ShowFirstFrame();
    // The socket lies in the test's own temporary folder, so a player running on the same machine
    // is not reached.
    const std::string path = folder.Path() + "/inbox.sock";
    std::string error;
    ASSERT_TRUE(application->GetUrlInbox().Open(path, &error)) << error;
    std::vector<std::string> heard;
    const int token = HostNotificationCenter::Default().AddObserver(
        kVortaOnOpenURL, [&](const HostNotification& n) { heard.push_back(n.userInfo.at("url")); });
    ASSERT_TRUE(SendAddressToRunningPlayer(path, "fishgame://room/9", &error)) << error;
    // The address travels over a socket and is taken up by Tick, so the loop ticks until it is
    // heard and gives up after 100 rounds of 2 ms.
    for (int i = 0; i < 100 && heard.empty(); ++i)
    {
        application->Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    HostNotificationCenter::Default().RemoveObserver(token);
    EXPECT_EQ(heard, std::vector<std::string>{"fishgame://room/9"});
    application->GetUrlInbox().Close();
}

// Observers run in the order they were added, with the empty name hearing both "a" and "b". The
// first post gives first, all, removed and url; "b" reaches only all; once first and all are taken
// out, the last post reaches only the url observer.
TEST(HostNotificationCenterTest, ObserversHearTheirNameInOrderAndNotAfterRemoval)
{
    HostNotificationCenter center;
    std::string heard;
    const int first = center.AddObserver("a", [&](const HostNotification& n) { heard += "first:" + n.name + ";"; });
    const int all = center.AddObserver("", [&](const HostNotification& n) { heard += "all:" + n.name + ";"; });
    int removed = 0;
    removed = center.AddObserver("a", [&](const HostNotification&) { heard += "removed;"; });
    center.AddObserver("a", [&](const HostNotification& n) {
        heard += "url=" + n.userInfo.at("url") + ";";
        // The last post runs this line again with a number that is already gone, so removing one
        // twice must do no harm.
        center.RemoveObserver(removed); // from inside a post: gone for later posts
    });
    center.Post("a", nullptr, {{"url", "http://x"}});
    center.Post("b", nullptr);
    center.RemoveObserver(first);
    center.RemoveObserver(all);
    center.Post("a", nullptr, {{"url", "y"}});
    EXPECT_EQ(heard, "first:a;all:a;removed;url=http://x;all:b;url=y;");
}

// The indicator is a single shared object that scripts start and stop through the handheld
// interface; both changes become visible in the frame of the next tick.
TEST_F(HostApplicationTest, ScriptsShowTheLoadingIndicatorOverTheDisplayFromTheNextFrame)
{
    ASSERT_TRUE(created);
    application->ShowFirstFrame();
    GetPlatformHandheld().StartActivityIndicator(0);
    ActivityIndicator& indicator = ActivityIndicator::Instance();
    ASSERT_TRUE(indicator.IsAnimating());
    EXPECT_EQ(indicator.GetCentreX(), HostApplication::kDefaultWidth / 2);
    application->Tick();
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(application->GetDisplay()->ReadLastFrame(pixels, width, height));
    // The lit mark right of the centre is white over the red background.
    const size_t mark = (static_cast<size_t>(height / 2) * static_cast<size_t>(width) + static_cast<size_t>(width / 2 + 14)) * 4;
    // Only the green byte separates the two colours: white and the red background both have 255 in
    // the first byte, but green is 255 in white and 0 in red.
    EXPECT_EQ(pixels[mark + 1], 255);
    GetPlatformHandheld().StopActivityIndicator();
    EXPECT_FALSE(indicator.IsAnimating());
    application->Tick();
    ASSERT_TRUE(application->GetDisplay()->ReadLastFrame(pixels, width, height));
    EXPECT_EQ(pixels[mark + 1], 0) << "gone from the next frame";
}

TEST_F(HostApplicationTest, TurningToPortraitTurnsTheDrawable)
{
    ASSERT_TRUE(created);
    application->ShowFirstFrame();
    ScreenManager* screen = GetScreenManagerPtr();
    // A tick in landscape gives the turn a known start, with the drawable at its default width.
    screen->SetScreenOrientation(ScreenManager::kLandscapeLeft);
    application->Tick();
    EXPECT_EQ(application->GetDisplay()->GetSystemWidth(), HostApplication::kDefaultWidth);
    application->SetPendingOrientation(ScreenManager::kPortrait);
    application->Tick();
    // Width and height change places for the screen and the drawable alike, so a turn needs no
    // scaling between the two.
    EXPECT_EQ(screen->GetWidth(), HostApplication::kDefaultHeight);
    EXPECT_EQ(application->GetDisplay()->GetSystemWidth(), HostApplication::kDefaultHeight);
    EXPECT_EQ(application->GetDisplay()->GetSystemHeight(), HostApplication::kDefaultWidth);
    EXPECT_EQ(application->GetDisplay()->GetSurface().targetFB, 0U) << "rendered at the drawable's size";
}

// The frame's end delivers the game centre's queued results; the device has no game centre unless
// the flag asks for the simulated one, and its cameras are the kernel's video devices.
TEST_F(HostApplicationTest, TheGameCentreIsTheFlagsAndItsResultsAreDeliveredByTheFrame)
{
    EXPECT_EQ(GetPlayerLoopSubsystemCalls().deliverGameCenterCallback, &GameCenterServices::DeliverQueuedGameCenterCallback);
    EXPECT_FALSE(GetPlatformGameCenter().IsSupported()) << "no game centre by default";
    EXPECT_TRUE(GetPlatformCameraCapture().IsAvailable()) << "camera capture over the kernel's devices";
    // Destroying the application has to take its services back out of the global tables; a
    // callback left behind would be called by the next frame. The fixture's destructor resets the
    // pointer again, which does nothing when it is already null.
    application.reset();
    EXPECT_EQ(GetPlayerLoopSubsystemCalls().deliverGameCenterCallback, nullptr);
    EXPECT_FALSE(GetPlatformCameraCapture().IsAvailable());

    // The option is read by a new application, built only after the old one is gone. No display is
    // created this time: the services are in place after DidFinishLaunching alone.
    options.gameCentre = "simulated";
    application = std::make_unique<HostApplication>(options);
    application->DidFinishLaunching();
    EXPECT_TRUE(GetPlatformGameCenter().IsSupported()) << "the simulated service";
    application.reset();
    EXPECT_FALSE(GetPlatformGameCenter().IsSupported()) << "gone with the application";
}

// Keys and text can be read straight after the event, with no tick between. The typed letter takes
// two bytes in UTF-8, so the comparison also shows that it arrives whole.
TEST_F(HostApplicationTest, KeysAndTypedTextReachTheInputManager)
{
    ASSERT_TRUE(created);
    application->OnKey(97, true);
    application->OnText("ä");
    EXPECT_TRUE(input->GetKeyDown(97));
    EXPECT_EQ(std::string(input->GetInputString().c_str()), "ä");
    application->OnKey(97, false);
    EXPECT_TRUE(input->GetKeyUp(97));
}

// A page shown over the display takes the touches on it; the game gets the others, and all of
// them again once the page is closed by its button.
TEST_F(HostApplicationTest, TouchesOnAShownPageAreThePagesAndTheRestReachTheGame)
{
    ASSERT_TRUE(created);
    ScopedEnvironmentVariable noDisplay{"DISPLAY", ""};
    ScopedEnvironmentVariable noWayland{"WAYLAND_DISPLAY", ""};
    TouchTable& touches = GetTouchTable();
    auto touch = [&](uintptr_t identity, int32_t phase, float x, float y) {
        PlatformTouch t;
        t.identity = identity;
        t.phase = phase;
        t.x = x;
        t.y = y;
        // The second argument of OnTouch lists the touches still down after the event: none once
        // this one has ended or been cancelled, otherwise just this one.
        const std::vector<uintptr_t> down = (phase == kTouchEnded || phase == kTouchCanceled) ? std::vector<uintptr_t>{} : std::vector<uintptr_t>{identity};
        application->OnTouch(t, down);
    };
    // The touch table is shared, so the checks compare with the count found here instead of with
    // zero.
    const int before = touches.GetActiveTouchCount();
    WebViewController page;
    page.Load("https://example.org/");
    // The point (100, 100) lies on the page and (400, 100) beside it, so only the second may raise
    // the game's count.
    touch(1, kTouchBegan, 100.0F, 100.0F);
    EXPECT_EQ(touches.GetActiveTouchCount(), before) << "on the page";
    touch(1, kTouchEnded, 100.0F, 100.0F);
    touch(2, kTouchBegan, 400.0F, 100.0F);
    EXPECT_EQ(touches.GetActiveTouchCount(), before + 1) << "beside the page: the game's";
    touch(2, kTouchEnded, 400.0F, 100.0F);
    // This tap lands on the page's own button. It needs both the beginning and the end of the
    // touch, after which the page has left the display and the point used first belongs to the
    // game.
    touch(3, kTouchBegan, 10.0F, 460.0F);
    touch(3, kTouchEnded, 10.0F, 460.0F);
    EXPECT_FALSE(page.GetWebView().HasSuperview()) << "closed by its button";
    touch(4, kTouchBegan, 100.0F, 100.0F);
    EXPECT_GT(touches.GetActiveTouchCount(), before) << "the game's again";
    touch(4, kTouchEnded, 100.0F, 100.0F);
}

TEST_F(HostApplicationTest, GLErrorsArePrintedWithTheirPlace)
{
    ASSERT_TRUE(created);
    // Must be false first: OpenGL keeps an error until it is read, so one left by the set-up would
    // otherwise be taken for the one made next.
    EXPECT_FALSE(CheckGLError("Here", 1));
    // An unknown capability makes glEnable record GL_INVALID_ENUM, which is the 0x0500 in the
    // expected message.
    glEnable(0x1234); // not a capability
    LogCapture log;
    EXPECT_TRUE(CheckGLError("Classes/Test", 42));
    EXPECT_TRUE(log.Contains("OpenGLES error 0x0500 in Classes/Test:42\n"));
}

// A close request does not destroy the application at once; it marks it as terminating, and a tick
// that still follows must run no frame.
TEST_F(HostApplicationTest, ClosingTheWindowTerminatesAndStopsTheTicks)
{
    ASSERT_TRUE(created);
    application->ShowFirstFrame();
    application->OnCloseRequested();
    EXPECT_TRUE(application->IsTerminating());
    const uint64_t frames = GetPlayerLoopFrameCount();
    application->Tick();
    EXPECT_EQ(GetPlayerLoopFrameCount(), frames);
}

TEST(HostDisplayModeTest, AWindowNeedsADisplayAndNoBatchMode)
{
    struct Case
    {
        bool batchMode;
        const char* x11;
        const char* wayland;
        HostDisplay::Mode mode;
    };
    // Either window system is enough for a window, batch mode overrules both, and an empty
    // variable counts the same as a missing one.
    const Case cases[] = {
        {false, ":0", nullptr, HostDisplay::Mode::kWindowed},   {false, nullptr, "wayland-0", HostDisplay::Mode::kWindowed},
        {true, ":0", "wayland-0", HostDisplay::Mode::kHeadless}, {false, nullptr, nullptr, HostDisplay::Mode::kHeadless},
        {false, "", "", HostDisplay::Mode::kHeadless},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostDisplay::ChooseMode(c.batchMode, c.x11, c.wayland), c.mode);
}
