#pragma once

// Game time as the core's own services read it. The time manager lives in a module above the
// core: it installs these hooks when its class is initialised and removes them at its cleanup.
// Without hooks the time reads 0 and the frame count 0.
struct GameTimeHooks
{
    // The time every reader sees, in seconds: the fixed clock during a fixed step, else the
    // frame clock.
    double (*currentTime)() = nullptr;
    // Frames since the last reset of the clocks.
    int (*frameCount)() = nullptr;
};

void SetGameTimeHooks(const GameTimeHooks& hooks);
double GetGameTime();
int GetGameFrameCount();
