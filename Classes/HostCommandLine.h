#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The player's command line: flags are "-" and a name, letter case ignored. The flags, their
// values and what they do are one table in HostCommandLine.cpp, which both the parser and the
// usage text read.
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
    // "simulated": the game centre is the host's simulated service; else the device has none.
    std::string gameCentre;
    std::string openURL;
    std::string audioWav;
    // Where the once-per-installation hardware report goes; empty: it is not sent.
    std::string statsEndpoint;
    // The network services' default hosts and the local-address probe; empty: none.
    std::string masterServerHost;
    std::string facilitatorHost;
    std::string proxyHost;
    std::string connectionTesterHost;
    std::string localAddressProbe;
    float clearColor[3] = {0.125F, 0.25F, 0.5F};
    // -screen-size: the display's size in pixels; 0 x 0 when not given (the player's default).
    int screenWidth = 0;
    int screenHeight = 0;
    // Not given: the scripts' generator is seeded from the system's entropy.
    bool hasRandomSeed = false;
    uint32_t randomSeed = 0;
    // -help, -h or --help: the player prints its usage and starts nothing.
    bool help = false;
};

// Fills options from the arguments after the program's name. Every argument it cannot use (an
// unknown flag, a missing or bad value, a stray word) gives one line in problems and is
// otherwise ignored.
void ParseHostCommandLine(int argc, const char* const* argv, HostOptions& options, std::vector<std::string>& problems);

// The usage text -help prints: one line a flag, with its value and what it does.
std::string HostCommandLineUsage();
