#pragma once

// The host's side of running the player: one display-link tick, the pause that the host's focus
// changes and movie playback give, and the pause state written out with the preferences. Main
// thread only.

// Pause state 2 when pausing, 0 when resuming, then the player preferences go to storage.
void SetHostPause(bool pause);

// The host lost focus: the player pauses unless it runs in the background. Focus coming back
// resumes it only when losing focus paused it.
void HostFocusLost();
void HostFocusGained();
bool IsHostPausedByFocus();

// One player-loop iteration, skipped while the player is paused. False when the frame
// requested the quit: the host then cleans up and ends.
bool RunFrame();
