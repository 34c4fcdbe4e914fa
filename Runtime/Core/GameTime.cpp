/*
 * Forwards each clock read to a hook in one file-local table, testing that hook for null first.
 */
#include "Runtime/Core/GameTime.h"

namespace
{
GameTimeHooks s_Hooks;
} // namespace

void SetGameTimeHooks(const GameTimeHooks& hooks)
{
    s_Hooks = hooks;
}

double GetGameTime()
{
    return s_Hooks.currentTime != nullptr ? s_Hooks.currentTime() : 0.0;
}

int GetGameFrameCount()
{
    return s_Hooks.frameCount != nullptr ? s_Hooks.frameCount() : 0;
}
