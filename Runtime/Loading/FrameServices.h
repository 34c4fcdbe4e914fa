#pragma once

// What the player loop asks of the time manager, the input manager, the delayed calls and the
// build settings. Each answers neutrally while its manager does not exist.
namespace FrameServices
{
void UpdateTime();
bool StepFixedCadence();
bool IsTimeStopped();
void ResetTime();
void DidFinishLevelLoad();

void ProcessInput();
void NextInputFrame();
void ResetInput();
bool GetTextFieldInput();
bool GetShouldQuit();
void SetShouldQuit(bool quit);

void RunDelayedCalls(int modeMask);

bool UsesOnMouseEvents();
} // namespace FrameServices

// Delayed-call mode bits the loop's passes run.
constexpr int kDelayedCallFixedUpdate = 1;
constexpr int kDelayedCallUpdate = 2;
constexpr int kDelayedCallFrameStart = 4;
// Reserved: no call is scheduled with it, and its pass after a level load runs nothing.
constexpr int kDelayedCallAfterLevelLoad = 16;
constexpr int kDelayedCallEndOfFrame = 32;
