/*
 * Checks which addresses pass the two filters and how one is handed to the desktop.
 * IsWellFormedURL accepts any scheme with valid characters, IsOpenableURL only http and https with
 * a host, and OpenURLOnDesktop starts xdg-open from PATH once a display is set and the address is
 * openable.
 */
#include "Platform/Host/UrlOpener.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

TEST(UrlOpenerTest, OnlyPrintableHttpAndHttpsAddressesAreHandedOn)
{
    // The scheme matches in any letter case and a host must follow the two slashes. The entry with
    // a semicolon fails for its space; a semicolon alone is accepted, as the opener test below
    // shows.
    const std::pair<const char*, bool> cases[] = {
        {"http://example.org/", true},   {"HTTPS://example.org/a?b=c&d", true}, {"https://example.org", true},
        {"file:///etc/passwd", false},   {"javascript:alert(1)", false},       {"ftp://example.org", false},
        {"http://", false},              {"http:///path", false},              {"https://a b", false},
        {"https://a\nb", false},         {"https://a;rm -rf", false},          {"", false},
        {"-https://example.org", false}, {"http:example.org", false},
    };
    for (const auto& [url, openable] : cases)
        EXPECT_EQ(IsOpenableURL(url), openable) << url;
    EXPECT_FALSE(IsOpenableURL("https://" + std::string(3000, 'a')));
}

TEST(UrlOpenerTest, AWellFormedAddressHasASchemeAndOnlyAddressCharacters)
{
    // The strings are std::string so that the entry with a null byte keeps its full length of 10.
    // A percent sign needs two hex digits after it, and bytes outside ASCII are refused.
    const std::pair<std::string, bool> cases[] = {
        {"fishgame://room/7?seat=2#top", true},
        {"mailto:a@b.org", true},
        {"x-game+v1.2:%41%7e", true},
        {"https://example.org/a%20b", true},
        {"", false},
        {"no-scheme-here", false},
        {":empty-scheme", false},
        {"1game://x", false},
        {"ga me://x", false},
        {"game://a b", false},
        {"game://a\nb", false},
        {std::string("game://a\0b", 10), false},
        {"game://a\\b", false},
        {"game://a\"b", false},
        {"game://a<b>", false},
        {"game://caf\xc3\xa9", false},
        {"game://%4", false},
        {"game://%zz", false},
        {"game://x%", false},
    };
    for (const auto& [url, wellFormed] : cases)
        EXPECT_EQ(IsWellFormedURL(url), wellFormed) << url;
    // The scheme part has 7 bytes, so 8185 letters make exactly 8192, the longest accepted, and
    // one more makes 8193.
    EXPECT_TRUE(IsWellFormedURL("game://" + std::string(8185, 'a')));
    EXPECT_FALSE(IsWellFormedURL("game://" + std::string(8186, 'a'))) << "longer than 8192 bytes";
}

// The opener found on PATH is a stand-in that writes down the arguments it got.
TEST(UrlOpenerTest, TheAddressReachesTheOpenerAsOneArgumentAndNothingWithoutADisplay)
{
    TemporaryFolder folder;
    const std::string record = folder.Path() + "/arguments.txt";
    const std::string opener = folder.Path() + "/xdg-open";
    // The script writes to a temporary name and renames it at the end, so the record exists only
    // when it is complete and the wait below cannot read half of it.
    std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record << ".tmp'\nmv '"
                          << record << ".tmp' '" << record << "'\n";
    chmod(opener.c_str(), 0755);
    // The test folder comes first so that its xdg-open is found before an installed one; the
    // system folders are still needed for mv.
    ScopedEnvironmentVariable path{"PATH", folder.Path() + ":/usr/bin:/bin"};
    {
        ScopedEnvironmentVariable display{"DISPLAY", ""};
        ScopedEnvironmentVariable wayland{"WAYLAND_DISPLAY", ""};
        LogCapture log;
        EXPECT_FALSE(OpenURLOnDesktop("https://example.org/"));
        EXPECT_TRUE(log.AnyMessageContains("no display"));
    }
    ScopedEnvironmentVariable display{"DISPLAY", ":77"};
    {
        LogCapture log;
        EXPECT_FALSE(OpenURLOnDesktop("file:///etc/passwd"));
        EXPECT_TRUE(log.AnyMessageContains("only http and https"));
    }
    // A shell would run the substitutions and create a file named x in the working directory.
    // ${IFS} stands where a space would be, because an address with a space is refused before it
    // reaches the opener.
    const std::string url = "https://example.org/a?b=c&d=$(touch${IFS}x);`touch${IFS}x`";
    ASSERT_TRUE(OpenURLOnDesktop(url));
    // The opener may still be running when the call returns, so the test waits up to about two
    // seconds for the record.
    for (int i = 0; i < 200 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line))
        lines.push_back(line);
    EXPECT_EQ(lines, std::vector<std::string>{url});
    EXPECT_FALSE(std::filesystem::exists("x")) << "no shell ran the address";
}
