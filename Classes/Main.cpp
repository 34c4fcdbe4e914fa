#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Host/HostFolders.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/GraphicsDevice/NullGfxDevice.h"
#include "Runtime/Loading/EngineServices.h"
#include "Runtime/Loading/LevelCompletion.h"
#include "Runtime/Loading/Player.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/TimeManager.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Headless runs make this many frames unless "-frames N" says otherwise.
constexpr int kDefaultHeadlessFrames = 300;
constexpr int kHeadlessWidth = 480;
constexpr int kHeadlessHeight = 320;
// Headless frames take no real time worth measuring; each advances game time by 1 / this, so
// that runs are reproducible.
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
    if (!EngineServices::InitializeScriptingRuntime(managedFolder))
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
// default); without a display it runs "-frames N" frames headless and quits.
int main(int argc, char** argv)
{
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
    // After the start-up reset of the clock, which clears it.
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetCaptureFramerate(kHeadlessFrameRate);

    const int frames = HeadlessFrameCount();
    int ran = 0;
    while (ran < frames)
    {
        if (GetPauseState() == kPlayerRunning)
        {
            PlayerLoop();
            ++ran;
        }
        if (EngineServices::GetShouldQuit())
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
