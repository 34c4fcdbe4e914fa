/*
 * Checks how flags and their values are looked up in the process-wide command line, and how two of
 * the flags decide whether a run is interactive. Each case installs its own arguments through the
 * fixture, then queries the free functions.
 */
#include "Runtime/Core/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class CommandLineTest : public ::testing::Test
{
protected:
    // Drops the pointer into m_Arguments before the fixture and its vector are destroyed.
    void TearDown() override { SetupCommandLine(0, nullptr); }

    // The command line keeps the vector, so it lives in the fixture.
    void Use(std::vector<const char*> arguments)
    {
        // The old array is released here, so the new one must be installed before any lookup.
        m_Arguments = std::move(arguments);
        SetupCommandLine(static_cast<int>(m_Arguments.size()), m_Arguments.data());
    }

    std::vector<const char*> m_Arguments;
};
}

// Exactly one leading dash is required and the whole name must match, so neither a longer nor a
// shorter name counts.
TEST_F(CommandLineTest, FlagNamesMatchWithoutRegardToAsciiCase)
{
    struct Case
    {
        const char* argument;
        bool matches;
    };
    const Case cases[] = {
        {"-BatchMode", true}, {"-batchmode", true}, {"-BATCHMODE", true},
        {"batchmode", false}, {"--batchmode", false}, {"-batchmode2", false},
        {"-batch", false},
    };
    for (const Case& c : cases)
    {
        Use({"player", c.argument});
        EXPECT_EQ(HasCommandLineFlag("batchmode"), c.matches) << c.argument;
    }
}

// Collection stops at -Fmoddebuglevel, and the second -logfile is ignored, so c.txt is not
// returned.
TEST_F(CommandLineTest, ValuesRunToTheNextDashArgumentAfterTheFirstAppearance)
{
    Use({"player", "-logfile", "a.txt", "b.txt", "-Fmoddebuglevel", "3", "-logfile", "c.txt"});
    EXPECT_EQ(GetCommandLineValues("logfile"), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(GetFirstCommandLineValue("fmoddebuglevel"), "3");
    EXPECT_EQ(GetCommandLineValues("LOGFILE"), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// A flag without a value is still present; its list is empty and its first value is an empty
// string.
TEST_F(CommandLineTest, MissingFlagOrValueGivesNothing)
{
    Use({"player", "-fmodprofiler", "-logfile"});
    EXPECT_TRUE(HasCommandLineFlag("fmodprofiler"));
    EXPECT_TRUE(GetCommandLineValues("fmodprofiler").empty());
    EXPECT_EQ(GetFirstCommandLineValue("logfile"), "");
    EXPECT_EQ(GetFirstCommandLineValue("absent"), "");
    EXPECT_FALSE(HasCommandLineFlag("absent"));
}

TEST_F(CommandLineTest, BatchModeOrAutomatedMakesTheRunNonInteractive)
{
    struct Case
    {
        std::vector<const char*> arguments;
        bool interactive;
    };
    // In the last case -automated follows -logfile but still counts as a flag, because a dash
    // argument is not taken as a value.
    const Case cases[] = {
        {{"player"}, true},
        {{"player", "-BatchMode"}, false},
        {{"player", "-AUTOMATED"}, false},
        {{"player", "batchmode", "automated"}, true},
        {{"player", "-logfile", "-automated"}, false},
    };
    for (const Case& c : cases)
    {
        Use(c.arguments);
        EXPECT_EQ(IsInteractiveRun(), c.interactive) << c.arguments.size();
    }
    // With no arguments at all the run counts as interactive, and nothing remains from the
    // previous case.
    SetupCommandLine(0, nullptr);
    EXPECT_TRUE(IsInteractiveRun());
    EXPECT_FALSE(HasCommandLineFlag("batchmode"));
}
