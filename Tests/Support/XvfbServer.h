#pragma once

#include "Tests/Support/XServerProcess.h"

// A virtual X server for tests of windowed code (see XServerProcess for its life).
class XvfbServer : public XServerProcess
{
public:
    // A second screen makes the server show two X screens (":N.0" and ":N.1").
    explicit XvfbServer(const char* screen = "640x480x24", const char* secondScreen = nullptr)
    {
        std::vector<std::string> arguments = {"-screen", "0", screen};
        if (secondScreen != nullptr)
            arguments.insert(arguments.end(), {"-screen", "1", secondScreen});
        arguments.insert(arguments.end(), {"-nolisten", "tcp", "-noreset"});
        Start("Xvfb", arguments, 10000);
    }
};
