#include "Classes/PlayerHost.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Host/EngineHostServices.h"
#include "Platform/Host/FrameClock.h"
#include "Platform/Host/HostFolders.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/GraphicsDevice/NullGfxDevice.h"
#include "Runtime/Loading/LevelCompletion.h"
#include "Runtime/Loading/Player.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Modules/RegisterModules.h"
#include "Runtime/Mono/ScriptingRuntime.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Headless runs make this many frames unless "-frames N" says otherwise.
constexpr int kDefaultHeadlessFrames = 300;
constexpr int kHeadlessWidth = 480;
constexpr int kHeadlessHeight = 320;
// Game time per unpaced headless frame: 1 / this.
constexpr int kHeadlessFrameRate = 60;

[[noreturn]] void FailStage(const char* text)
{
    PrintConsole("   %s\n", text);
    exit(1);
}

int HeadlessFrameCount()
{
    const std::string value = GetFirstCommandLineValue("frames");
    if (value.empty())
        return kDefaultHeadlessFrames;
    char* end = nullptr;
    const long frames = strtol(value.c_str(), &end, 10);
    if (end == value.c_str() || *end != '\0' || frames < 0 || frames > 100000000)
    {
        PrintConsole("Ignoring -frames %s: not a frame count\n", value.c_str());
        return kDefaultHeadlessFrames;
    }
    return static_cast<int>(frames);
}

void StartEngine(const std::string& bundleFolder)
{
    const std::string dataFolder = JoinPathComponents(bundleFolder, "Data");
    const std::string managedFolder = JoinPathComponents(dataFolder, "Managed");
    if (!InitializeScriptingRuntime({managedFolder}, managedFolder))
        FailStage("mono intialization failed");
    if (!PlayerInitEngineNoGraphics(dataFolder, bundleFolder))
        FailStage("engine intialization failed");
    if (!CreateNullGfxDevice(kHeadlessWidth, kHeadlessHeight))
        FailStage("gfx device intialization failed");
    if (!PlayerInitEngineGraphics())
        FailStage("gfx intialization failed");
}
void PrintLoadedLevel()
{
    std::vector<int> sceneObjects;
    CollectSceneGameObjectIDs(sceneObjects);
    PrintConsole("Vorta player: level %d \"%s\" loaded with %zu scene game objects\n", GetLoadedLevel(),
                 GetLoadedLevelName().c_str(), sceneObjects.size());
}
} // namespace

#if defined(VORTA_SANITIZE)
// The managed runtime keeps some of its start-up allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0.so\nleak:libmono-2.0.so\n";
}
#endif

// The player: "-bundle PATH" names the folder that holds Data (the working directory by
// default); without a display it runs "-frames N" display-link ticks headless and quits. Headless
// ticks come as fast as the frames run unless "-paced" asks for the display link's pace (60
// refreshes a second at the interval the target frame rate gives).
int main(int argc, char** argv)
{
    InstallEngineHostServices();
    RegisterModules();
    StartupRuntime();
    SetupCommandLine(argc, argv);
    // Scoped, so that it is freed before the runtime shuts its memory manager down.
    {
        const std::string bundle = GetFirstCommandLineValue("bundle");
        if (!bundle.empty())
            SetBundleFolder(bundle);
    }
    SetPreferenceStringStore(HostPreferences::MakePreferenceStringStore());

    StartEngine(GetBundleFolder());
    LoadFirstLevelAtStartup();
    PrintLoadedLevel();

    // Ticks, not frames, are counted: nothing resumes a paused headless player.
    const int ticks = HeadlessFrameCount();
    FrameClock& displayLink = GetHostFrameClock();
    displayLink.SetPaced(HasCommandLineFlag("paced"));
    // Unpaced frames take no real time worth measuring; each advances game time by a fixed
    // step instead, so that runs are reproducible. Set after the start-up reset of the clock,
    // which clears it.
    if (TimeManager* time = GetTimeManagerPtr(); time != nullptr && !displayLink.IsPaced())
        time->SetCaptureFramerate(kHeadlessFrameRate);
    displayLink.Start(FrameClock::StartFrameInterval(GetTargetFrameRate()));
    int ran = 0;
    for (int tick = 0; tick < ticks; ++tick)
    {
        displayLink.WaitForNextTick();
        const bool running = GetPauseState() == kPlayerRunning;
        const bool keepRunning = RunFrame();
        if (running)
            ++ran;
        if (!keepRunning)
            break;
    }
    PrintConsole("Vorta player: %d frames headless\n", ran);

    QuitAndCleanUpPlayer(true, true);
    DestroyNullGfxDevice();
    HostPreferences::SynchronizePlayerPrefs();
    // Frees the entries before the runtime shuts its memory manager down.
    HostPreferences::ReloadPlayerPrefs();
    SetPreferenceStringStore(PreferenceStringStore());
    ShutdownRuntime();
    return 0;
}
