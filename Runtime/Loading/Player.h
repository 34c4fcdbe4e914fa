#pragma once

#include "Runtime/Core/LabeledString.h"

#include <cstdint>
#include <string>
#include <vector>

class Object;

// The level last loaded and the objects that survive level loads. One per process.
struct PlayerState
{
    // Index in the build settings' level list; -1 before the first level and for a level
    // loaded by a path outside the list.
    int32_t loadedLevel = -1;
    std::vector<int32_t> survivors;
    bool hasLoadedLevelName = false;
    LabeledString loadedLevelName;
    // A streamed level file's name, which becomes the loaded name when the level is activated.
    LabeledString pendingLevelName;

    void Reset(int32_t levelIndex);
};

PlayerState& GetPlayerState();

enum PauseState
{
    kPlayerRunning = 0,
    kPlayerPaused = 2,
};

// Once per process: records the calling thread as the main thread, gives it its temporary
// allocator and runs the start-up callbacks. A second call does nothing.
void StartupRuntime();
// Only after StartupRuntime, and only once: stops the engine's own threads, then runs the
// shut-down callbacks and releases the main thread's temporary allocator.
void ShutdownRuntime();
bool IsRuntimeStarted();

// Each failing step prints its line to the console and returns false.
bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder);
bool PlayerInitEngineGraphics();
void LoadFirstLevelAtStartup();
void RemapBuiltinResourcePaths(const std::string& applicationFolder);

// True when the player is to quit; false when a script cleared the request and the quit is not
// forced.
bool RequestPlayerQuit(bool force);
// False when a script cancelled the quit: the player keeps running. Once the player is cleaned
// up, later calls do nothing and answer true.
bool QuitAndCleanUpPlayer(bool unloadEverything, bool force);
bool IsPlayerCleanedUp();

void SetPauseState(int state);
int GetPauseState();

// Application properties of the managed API.
void DontDestroyOnLoad(Object* object);
int GetLoadedLevel();
std::string GetLoadedLevelName();
bool IsLoadingLevel();
// The player settings' flag; false while there are none.
bool GetRunInBackground();
// Stores the flag in the player settings (nothing without them); true also resumes the player.
void SetRunInBackground(bool run);
// -1 until set: no target.
int GetTargetFrameRate();
// Stores the target and has the host recompute its display-link interval.
void SetTargetFrameRate(int rate);

// A screenshot asked for by a script, taken at the end of the frame. The super-size factor is
// kept within 0..16.
struct ScreenshotRequest
{
    std::string path;
    int superSize = 0;
};
void RequestScreenshot(const std::string& path, int superSize);
// True when a request is pending; the request is handed over and cleared.
bool TakeScreenshotRequest(ScreenshotRequest& request);
