#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The player's command line. Flags are "-" and a name (letter case ignored); these take one
// value: -bundle PATH (the folder holding Data), -frames N (ticks to run, then quit),
// -screenshot FILE (headless: the last presented frame as a PNG), -touches FILE (headless:
// touches played back), -keyboard FILE (headless: what the on-screen keyboard is typed),
// -store-login succeed|fail|never (the simulated account service),
// -clear-color R,G,B (0 to 255: the colour the host clears the display to), -random-seed N
// (a whole number that fixes the scripts' random sequence, for tests), -open-url ADDRESS (the
// application was launched to open the address: a desktop's handler passes it; a malformed one
// is refused and not echoed), -audio-wav FILE (the mix goes to a WAV file instead of the sound
// device; headless and unpaced, each frame mixes 1/60 s). These take none:
// -paced (headless ticks at the display link's pace), -batchmode (headless even with a
// display; not an interactive run), -automated (not an interactive run).
struct HostOptions
{
    std::string bundle;
    // -1: not given.
    int frames = -1;
    bool paced = false;
    bool batchMode = false;
    bool automated = false;
    std::string screenshot;
    std::string touches;
    std::string keyboard;
    std::string storeLogin;
    std::string openURL;
    std::string audioWav;
    float clearColor[3] = {0.125F, 0.25F, 0.5F};
    // Not given: the scripts' generator is seeded from the system's entropy.
    bool hasRandomSeed = false;
    uint32_t randomSeed = 0;
};

// Fills options from the arguments after the program's name. Every argument it cannot use (an
// unknown flag, a missing or bad value, a stray word) gives one line in problems and is
// otherwise ignored.
void ParseHostCommandLine(int argc, const char* const* argv, HostOptions& options, std::vector<std::string>& problems);
