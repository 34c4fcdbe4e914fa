/*
 * Focus changes pause and resume the player through SetHostPause, and s_PausedByFocus remembers
 * between them that a resume is due.
 */
#include "Classes/PlayerHost.h"

#include "Platform/Foundation/UserDefaults.h"
#include "Runtime/Loading/EngineServices.h"
#include "Runtime/Loading/Player.h"
#include "Runtime/Loading/PlayerLoop.h"

namespace
{
bool s_PausedByFocus = false;
} // namespace

void SetHostPause(bool pause)
{
    SetPauseState(pause ? kPlayerPaused : kPlayerRunning);
    HostPreferences::SynchronizePlayerPrefs();
}

void HostFocusLost()
{
    if (s_PausedByFocus || GetRunInBackground())
        return;
    SetHostPause(true);
    s_PausedByFocus = true;
}

void HostFocusGained()
{
    if (!s_PausedByFocus)
        return;
    s_PausedByFocus = false;
    SetHostPause(false);
}

bool IsHostPausedByFocus()
{
    return s_PausedByFocus;
}

bool RunFrame()
{
    // A paused player answers true, so the host keeps ticking; a quit request is read only after a
    // pass that ran.
    if (GetPauseState() != kPlayerRunning)
        return true;
    PlayerLoop();
    return !EngineServices::GetShouldQuit();
}
