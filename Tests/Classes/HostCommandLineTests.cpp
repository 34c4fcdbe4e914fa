#include "Classes/HostCommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Parsed
{
    HostOptions options;
    std::vector<std::string> problems;
};

Parsed Parse(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "vorta-player");
    Parsed parsed;
    ParseHostCommandLine(static_cast<int>(arguments.size()), arguments.data(), parsed.options, parsed.problems);
    return parsed;
}
} // namespace

TEST(HostCommandLineTest, KnownFlagsSetTheirOptions)
{
    const Parsed parsed = Parse({"-bundle", "/games/fish", "-FRAMES", "12", "-paced", "-BatchMode", "-automated", "-screenshot",
                                 "shot.png", "-touches", "t.txt", "-keyboard", "k.txt", "-store-login", "never", "-game-centre", "simulated", "-clear-color", "255,0,51", "-random-seed", "-1",
                                 "-screen-size", "1024x768"});
    EXPECT_TRUE(parsed.problems.empty());
    EXPECT_EQ(parsed.options.bundle, "/games/fish");
    EXPECT_EQ(parsed.options.frames, 12);
    EXPECT_TRUE(parsed.options.paced);
    EXPECT_TRUE(parsed.options.batchMode);
    EXPECT_TRUE(parsed.options.automated);
    EXPECT_EQ(parsed.options.screenshot, "shot.png");
    EXPECT_EQ(parsed.options.touches, "t.txt");
    EXPECT_EQ(parsed.options.keyboard, "k.txt");
    EXPECT_EQ(parsed.options.storeLogin, "never");
    EXPECT_EQ(parsed.options.gameCentre, "simulated");
    EXPECT_FLOAT_EQ(parsed.options.clearColor[0], 1.0F);
    EXPECT_FLOAT_EQ(parsed.options.clearColor[1], 0.0F);
    EXPECT_FLOAT_EQ(parsed.options.clearColor[2], 0.2F);
    EXPECT_EQ(parsed.options.screenWidth, 1024);
    EXPECT_EQ(parsed.options.screenHeight, 768);
    EXPECT_TRUE(parsed.options.hasRandomSeed);
    EXPECT_EQ(parsed.options.randomSeed, 0xFFFFFFFFu) << "a negative seed is its 32-bit pattern";
    EXPECT_TRUE(Parse({"-random-seed", "4294967295"}).options.hasRandomSeed);
    EXPECT_EQ(Parse({"-random-seed", "0"}).options.randomSeed, 0u);

    EXPECT_EQ(Parse({"-open-url", "fishgame://room/7"}).options.openURL, "fishgame://room/7");

    const Parsed services = Parse({"-master-server", "directory.test", "-facilitator", "10.0.0.2", "-proxy", "relay.test",
                                   "-connection-tester", "tester.test", "-local-address-probe", "203.0.113.1"});
    EXPECT_TRUE(services.problems.empty());
    EXPECT_EQ(services.options.masterServerHost, "directory.test");
    EXPECT_EQ(services.options.facilitatorHost, "10.0.0.2");
    EXPECT_EQ(services.options.proxyHost, "relay.test");
    EXPECT_EQ(services.options.connectionTesterHost, "tester.test");
    EXPECT_EQ(services.options.localAddressProbe, "203.0.113.1");
    EXPECT_EQ(Parse({"-local-address-probe", "tester.test"}).problems.size(), 1u) << "the probe is an address";

    const Parsed none = Parse({});
    EXPECT_EQ(none.options.frames, -1);
    EXPECT_FALSE(none.options.hasRandomSeed) << "no flag: seeded from entropy";
    EXPECT_FALSE(none.options.batchMode);
    EXPECT_EQ(none.options.masterServerHost, "") << "no service has a default host";
    EXPECT_EQ(none.options.localAddressProbe, "");
}

TEST(HostCommandLineTest, WhatCannotBeUsedIsReportedAndLeavesTheOptionAlone)
{
    struct Case
    {
        std::vector<const char*> arguments;
        const char* problem;
    };
    const Case cases[] = {
        {{"-bogus"}, "Unknown command-line flag -bogus (ignored)"},
        {{"stray"}, "Unexpected command-line argument \"stray\" (ignored)"},
        {{"-frames"}, "-frames needs a frame count from 0"},
        {{"-frames", "abc"}, "-frames abc: not a frame count from 0 (ignored)"},
        {{"-frames", "-3"}, "-frames -3: not a frame count from 0 (ignored)"},
        {{"-frames", " -3"}, "-frames  -3: not a frame count from 0 (ignored)"},
        {{"-frames", "999999999999"}, "-frames 999999999999: not a frame count from 0 (ignored)"},
        {{"-store-login", "maybe"}, "-store-login maybe: not succeed, fail or never (ignored)"},
        {{"-game-centre", "real"}, "-game-centre real: not unsupported or simulated (ignored)"},
        {{"-clear-color", "1,2"}, "-clear-color 1,2: not R,G,B from 0 to 255 (ignored)"},
        {{"-clear-color", "1,2,256"}, "-clear-color 1,2,256: not R,G,B from 0 to 255 (ignored)"},
        {{"-clear-color", "1,-2,3"}, "-clear-color 1,-2,3: not R,G,B from 0 to 255 (ignored)"},
        {{"-screenshot"}, "-screenshot needs a file name"},
        {{"-screen-size", "1024"}, "-screen-size 1024: not WxH, each from 1 to 10000 (ignored)"},
        {{"-screen-size", "0x768"}, "-screen-size 0x768: not WxH, each from 1 to 10000 (ignored)"},
        {{"-screen-size", "1024x10001"}, "-screen-size 1024x10001: not WxH, each from 1 to 10000 (ignored)"},
        {{"-screen-size", "1024x-768"}, "-screen-size 1024x-768: not WxH, each from 1 to 10000 (ignored)"},
        {{"-screen-size", "1024x768x2"}, "-screen-size 1024x768x2: not WxH, each from 1 to 10000 (ignored)"},
        {{"-random-seed", "4294967296"}, "-random-seed 4294967296: not a 32-bit whole number (ignored)"},
        {{"-random-seed", "12x"}, "-random-seed 12x: not a 32-bit whole number (ignored)"},
        {{"-open-url", "game://a\x1b[2Jb"}, "-open-url: not a well-formed address (ignored)"},
        {{"-open-url"}, "-open-url needs a well-formed address"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.problem);
        const Parsed parsed = Parse(c.arguments);
        ASSERT_EQ(parsed.problems.size(), 1U);
        EXPECT_EQ(parsed.problems[0], c.problem);
        EXPECT_EQ(parsed.options.frames, -1);
        EXPECT_TRUE(parsed.options.storeLogin.empty());
        EXPECT_FLOAT_EQ(parsed.options.clearColor[0], HostOptions().clearColor[0]);
        EXPECT_FALSE(parsed.options.hasRandomSeed);
        EXPECT_TRUE(parsed.options.openURL.empty());
        EXPECT_EQ(parsed.options.screenWidth, 0);
    }
}

TEST(HostCommandLineTest, AnIgnoredValueKeepsWhatAnEarlierFlagGave)
{
    const Parsed parsed = Parse({"-bundle", "/games/fish", "-screenshot", "shot.png", "-touches", "t.txt", "-keyboard", "k.txt",
                                 "-frames", "12", "-clear-color", "255,0,51", "-bundle", "", "-screenshot", "", "-touches", "",
                                 "-keyboard", "", "-frames", "abc", "-clear-color", "1,2"});
    EXPECT_EQ(parsed.problems.size(), 6U);
    EXPECT_EQ(parsed.options.bundle, "/games/fish");
    EXPECT_EQ(parsed.options.screenshot, "shot.png");
    EXPECT_EQ(parsed.options.touches, "t.txt");
    EXPECT_EQ(parsed.options.keyboard, "k.txt");
    EXPECT_EQ(parsed.options.frames, 12);
    EXPECT_FLOAT_EQ(parsed.options.clearColor[0], 1.0F);
}

TEST(HostCommandLineTest, EveryFormOfHelpAsksForTheUsage)
{
    for (const char* form : {"-h", "-H", "-help", "-HELP", "--help", "--Help"})
    {
        SCOPED_TRACE(form);
        const Parsed parsed = Parse({form});
        EXPECT_TRUE(parsed.options.help);
        EXPECT_TRUE(parsed.problems.empty());
    }
    EXPECT_TRUE(Parse({"-bogus", "-frames", "3", "--help"}).options.help) << "wherever it stands";
    for (const char* near : {"-hel", "---help", "-helpme", "help"})
    {
        SCOPED_TRACE(near);
        const Parsed parsed = Parse({near});
        EXPECT_FALSE(parsed.options.help);
        EXPECT_EQ(parsed.problems.size(), 1U);
    }
}
