#pragma once

// The desktop's requests to end the program: SIGTERM (a service manager, `timeout`, `kill`),
// SIGINT (Ctrl-C) and SIGHUP (the terminal went away). Each is turned into a flag that the
// program's loop takes and answers as it answers a closed window, so that the run ends in order
// (the termination told, the preferences written) whatever its mode. A signal the process was
// started with ignored (under `nohup`, SIGINT in a script's background job) stays ignored.

// Installs the handlers; call before any SDL subsystem starts (SDL then leaves the signals to
// this program). Calling it again does nothing.
void InstallTerminationSignalHandlers();

// The signal that asked to end the program since the last call, or 0; the request is taken.
int TakeTerminationSignal();

// "SIGTERM", "SIGINT" or "SIGHUP"; "signal" for any other.
const char* TerminationSignalName(int signal);
