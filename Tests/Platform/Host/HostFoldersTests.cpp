#include "Platform/Host/HostFolders.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
struct Identity
{
    std::string bundleIdentifier;
    std::string companyName;
    std::string productName;
};
} // namespace

// The bundle identifier names the folder unless it is the default; then the company and the
// product do. Every name is one safe path component.
TEST(GameFolderNameTest, TheIdentifierOrElseTheCompanyAndProductNameTheFolder)
{
    struct Case
    {
        Identity identity;
        std::string name;
    };
    const Case cases[] = {
        {{"com.fish.arcade", "Fish Co", "Arcade"}, "com.fish.arcade"},
        {{"com.Company.ProductName", "Fish Co", "Arcade"}, "Fish Co+Arcade"},
        {{"", "Fish Co", "Arcade"}, "Fish Co+Arcade"},
        {{"com.Company.ProductName", "", ""}, "+"},
        {{"a/b", "", ""}, "a%2Fb"},
        {{"com.Company.ProductName", "../..", "x"}, "%2E.%2F..+x"},
        {{".", "", ""}, "%2E"},
        {{"..", "", ""}, "%2E."},
        {{"com.Company.ProductName", "a+b", "c"}, "a%2Bb+c"},
        {{"100%", "", ""}, "100%25"},
        {{std::string("nul\0tab\t", 8), "", ""}, "nul%00tab%09"},
        {{"Grüße.日本", "", ""}, "Grüße.日本"},
    };
    for (const Case& c : cases)
    {
        const std::string name = MakeGameFolderName(c.identity.bundleIdentifier, c.identity.companyName, c.identity.productName);
        EXPECT_EQ(name, c.name) << c.identity.bundleIdentifier << " / " << c.identity.companyName << " / " << c.identity.productName;
    }
    // "a/b" once read as a path would be "a%2Fb"'s folder: the escapes keep them apart.
    const std::string path = MakeGameFolderName("com.Company.ProductName", "..", "");
    EXPECT_EQ(path.find('/'), std::string::npos);
}

// Settings that differ, in whatever part, never share a folder; long ones are cut with a digest
// of the whole.
TEST(GameFolderNameTest, DifferentSettingsNeverShareAFolder)
{
    const std::string longName(300, 'x');
    const Identity identities[] = {
        {"a+b", "", ""},          {"com.Company.ProductName", "a", "b"}, {"com.Company.ProductName", "a+b", ""},
        {"com.Company.ProductName", "", "a+b"}, {"a%2Bb", "", ""},     {"a b", "", ""},
        {"com.Company.ProductName", "a b", ""}, {"com.Company.ProductName", "", ""}, {"+", "", ""},
        {longName, "", ""},       {longName + "y", "", ""},             {"com.Company.ProductName", longName, ""},
        {"com.Company.ProductName", "", longName},                      {std::string(160, 'x') + "#", "", ""},
        {std::string(159, 'x') + "日本語" + std::string(100, 'y'), "", ""},
    };
    std::set<std::string> names;
    for (const Identity& identity : identities)
    {
        const std::string name = MakeGameFolderName(identity.bundleIdentifier, identity.companyName, identity.productName);
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_FALSE(name.empty());
        EXPECT_NE(name, ".");
        EXPECT_NE(name, "..");
        EXPECT_NE(name[0], '.');
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
        EXPECT_EQ(name.find('\0'), std::string::npos) << name;
        EXPECT_LE(name.size(), 200U) << name;
    }
    const std::string cut = MakeGameFolderName(std::string(159, 'x') + "日本語" + std::string(100, 'y'), "", "");
    EXPECT_EQ(cut.substr(0, 159), std::string(159, 'x')) << "cut before the character, not inside it";
    EXPECT_EQ(cut[159], '#');
}

// The game the folders answer follows the player settings the host is told of.
TEST(GameFolderNameTest, TheFoldersFollowTheGameIdentity)
{
    SetGameIdentity("com.fish.arcade", "", "");
    EXPECT_EQ(GetGameFolderName(), "com.fish.arcade");
    EXPECT_NE(GetLibraryFolder().find("/Vorta/Games/com.fish.arcade/Library"), std::string::npos) << GetLibraryFolder();
    EXPECT_NE(GetDocumentsFolder().find("/Vorta/Games/com.fish.arcade/Documents"), std::string::npos);
    EXPECT_NE(GetUserCachesFolder().find("/Vorta/Games/com.fish.arcade"), std::string::npos);
    SetGameIdentity("com.Company.ProductName", "", "");
    EXPECT_EQ(GetGameFolderName(), "+");
}

// Every test runs in a home of its own below the build folder, so that the folders worked out
// from it (preferences, documents, caches, the device identifier) are never the user's, and the
// sound library's client leaves no folder of its own in /tmp.
TEST(TestHomeTest, TestsRunWithAHomeOfTheirOwn)
{
    const std::string homes = std::string(TestHomesFolder()) + "/";
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "PULSE_RUNTIME_PATH"})
    {
        const char* value = getenv(variable);
        ASSERT_NE(value, nullptr) << variable;
        EXPECT_EQ(std::string(value).rfind(homes, 0), 0U) << variable << "=" << value;
    }
    EXPECT_EQ(GetDeviceLibraryFolder().rfind(homes, 0), 0U) << GetDeviceLibraryFolder();
}

// The homes fixture of a second run in the same build folder (Tests/ClearTestHomes.cmake) removes
// only what no running test uses: this program's home (locked while it runs) and a plain test's
// home whose process still runs stay; a home a crashed program left goes. A program removes its
// own home when it ends.
TEST(TestHomeTest, TheHomesFixtureOfAnotherRunKeepsTheHomesInUseAndAProgramRemovesItsOwn)
{
    namespace fs = std::filesystem;
    const fs::path homes = TestHomesFolder();
    const fs::path own = fs::path(getenv("HOME")).parent_path();
    ASSERT_TRUE(fs::exists(own / "lock")) << own;

    std::string leftPattern = (homes / "Crashed.XXXXXX").string();
    ASSERT_NE(mkdtemp(leftPattern.data()), nullptr);
    const fs::path left = leftPattern;
    fs::create_directories(left / "home");
    std::ofstream(left / "lock").put('\n');

    const fs::path plain = homes / ("PlainTest." + std::to_string(getpid()));
    fs::create_directories(plain / "home");
    // The plain test's process: a cat that runs with its home there until its input closes.
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    const std::string homeVariable = "HOME=" + (plain / "home").string();
    char* const catArguments[] = {const_cast<char*>("cat"), nullptr};
    char* const catEnvironment[] = {const_cast<char*>(homeVariable.c_str()), nullptr};
    pid_t cat = 0;
    ASSERT_EQ(posix_spawn(&cat, "/bin/cat", &actions, nullptr, catArguments, catEnvironment), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);

    // Run with an empty environment: this program's own variables name its home.
    const std::string clear = std::string("env -i ") + CMakeProgram() + " -DHOMES=" + homes.string() + " -P " +
                              SourceFolder() + "/Tests/ClearTestHomes.cmake";
    const int status = std::system(clear.c_str());
    close(input[1]);
    waitpid(cat, nullptr, 0);
    EXPECT_EQ(status, 0) << clear;
    EXPECT_TRUE(fs::exists(own / "lock")) << "this program's home is in use";
    EXPECT_TRUE(fs::exists(plain / "home")) << "the plain test's process runs in it";
    EXPECT_FALSE(fs::exists(left)) << "nothing holds a crashed program's home";
    std::error_code error;
    fs::remove_all(plain, error);

    // A second home of this process, made and left as a program does it.
    const TestHomeDetail::Owned kept = TestHomeDetail::s_Home;
    const char* const variables[] = {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "PULSE_RUNTIME_PATH"};
    std::vector<std::string> values;
    for (const char* variable : variables)
        values.emplace_back(getenv(variable));
    UseTestHome("Leaving");
    const fs::path made = fs::path(getenv("HOME")).parent_path();
    EXPECT_NE(made, own);
    EXPECT_TRUE(fs::exists(made / "lock"));
    LeaveTestHome();
    EXPECT_FALSE(fs::exists(made));
    TestHomeDetail::s_Home = kept;
    for (size_t i = 0; i < values.size(); ++i)
        setenv(variables[i], values[i].c_str(), 1);
}
