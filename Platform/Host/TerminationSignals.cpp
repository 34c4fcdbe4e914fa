#include "Platform/Host/TerminationSignals.h"

#include <SDL.h>

#include <atomic>
#include <csignal>

namespace
{
constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, taken by the loop: lock-free, so safe inside a handler.
std::atomic<int> s_Requested{0};
static_assert(std::atomic<int>::is_always_lock_free);
bool s_Installed = false;

void RecordTerminationSignal(int signal)
{
    s_Requested.store(signal);
}
} // namespace

void InstallTerminationSignalHandlers()
{
    if (s_Installed)
        return;
    s_Installed = true;
    // SDL's own handlers turn these signals into a quit event that only a window's event pump
    // reads; a headless run would never see it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    for (const int signal : kTerminationSignals)
    {
        struct sigaction inherited = {};
        if (sigaction(signal, nullptr, &inherited) != 0 || inherited.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = &RecordTerminationSignal;
        sigemptyset(&action.sa_mask);
        // System calls under way go on; the loop sees the flag at its next turn.
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
}

int TakeTerminationSignal()
{
    return s_Requested.exchange(0);
}

const char* TerminationSignalName(int signal)
{
    switch (signal)
    {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal";
    }
}
