#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Host/HostFolders.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace HostPreferences
{
namespace
{

// Points the Library folder into a fresh temporary folder and starts each test from no
// preferences in memory.
class UserDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_Folder.Path().empty());
        const char* old = getenv("XDG_DATA_HOME");
        m_HadOld = old != nullptr;
        if (m_HadOld)
            m_Old = old;
        setenv("XDG_DATA_HOME", m_Folder.Path().c_str(), 1);
        ReloadPlayerPrefs();
    }
    void TearDown() override
    {
        ReloadPlayerPrefs();
        if (m_HadOld)
            setenv("XDG_DATA_HOME", m_Old.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream contents;
        contents << in.rdbuf();
        return contents.str();
    }
    static void WriteFile(const std::string& path, const std::string& contents)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }

    TemporaryFolder m_Folder;
    bool m_HadOld = false;
    std::string m_Old;
};

TEST_F(UserDefaultsTest, FileLivesInTheLibraryFolder)
{
    EXPECT_EQ(PreferencesFilePath(), m_Folder.Path() + "/Vorta/Library/Preferences/UserDefaults.txt");
}

TEST_F(UserDefaultsTest, StringsAndIntsSurviveAWriteAndAReread)
{
    SetPreferenceString("name", "player one");
    SetPreferenceString("empty", "");
    SetPreferenceInt("score", -42);
    SetPreferenceInt("big", 2147483647);
    SetPreferenceInt("small", -2147483647 - 1);
    ASSERT_TRUE(SynchronizePlayerPrefs());
    ASSERT_TRUE(std::filesystem::exists(PreferencesFilePath()));

    ReloadPlayerPrefs();
    EXPECT_EQ(GetPreferenceString("name", "x"), "player one");
    EXPECT_EQ(GetPreferenceString("empty", "x"), "");
    EXPECT_EQ(GetPreferenceInt("score", 0), -42);
    EXPECT_EQ(GetPreferenceInt("big", 0), 2147483647);
    EXPECT_EQ(GetPreferenceInt("small", 0), -2147483647 - 1);
}

TEST_F(UserDefaultsTest, FloatsAreAKindOfTheirOwnAndSurviveAReread)
{
    const float values[] = {0.5F, -1.0e-30F, 3.4028235e38F, 0.1F, 16777217.0F};
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i)
        SetPreferenceFloat(("f" + std::to_string(i)).c_str(), values[i]);
    SetPreferenceInt("three", 3);
    ASSERT_TRUE(SynchronizePlayerPrefs());
    ReloadPlayerPrefs();
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i)
        EXPECT_EQ(GetPreferenceFloat(("f" + std::to_string(i)).c_str(), 9.0F), values[i]) << i;
    // 3 stored as an integer is no float, and 0.5 stored as a float no integer.
    EXPECT_EQ(GetPreferenceFloat("three", 9.0F), 9.0F);
    EXPECT_EQ(GetPreferenceInt("f0", 9), 9);
    EXPECT_EQ(GetPreferenceString("f0", "none"), "none");
}

TEST_F(UserDefaultsTest, SubnormalFloatsSurviveAWriteAndAReadAlongsideTheRest)
{
    // The C library reports these as out of range when it reads them back, though they are exact.
    const float values[] = {1.0e-40F, 1.4e-45F, -1.17549421e-38F};
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i)
        SetPreferenceFloat(("tiny" + std::to_string(i)).c_str(), values[i]);
    SetPreferenceString("name", "kept");
    ASSERT_TRUE(SynchronizePlayerPrefs());
    ReloadPlayerPrefs();
    LogCapture log;
    EXPECT_EQ(GetPreferenceString("name", "lost"), "kept");
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i)
        EXPECT_EQ(GetPreferenceFloat(("tiny" + std::to_string(i)).c_str(), 9.0F), values[i]) << i;
    EXPECT_TRUE(log.Texts().empty()) << log.AllMessages();
}

TEST_F(UserDefaultsTest, KeysDifferingOnlyInAtSignsAndUnderscoresStayApart)
{
    SetPreferenceInt("a@b", 1);
    SetPreferenceInt("a_b", 2);
    ASSERT_TRUE(SynchronizePlayerPrefs());
    ReloadPlayerPrefs();
    EXPECT_EQ(GetPreferenceInt("a@b", 0), 1);
    EXPECT_EQ(GetPreferenceInt("a_b", 0), 2);
}

TEST_F(UserDefaultsTest, DeletedKeysAreGoneAfterAReread)
{
    SetPreferenceInt("kept", 1);
    SetPreferenceString("dropped", "x");
    SetPreferenceString("StatsDone", "yes");
    ASSERT_TRUE(SynchronizePlayerPrefs());
    DeletePreferenceKey("dropped");
    EXPECT_FALSE(HasPreferenceKey("dropped"));
    EXPECT_TRUE(HasPreferenceKey("kept"));
    ASSERT_TRUE(SynchronizePlayerPrefs());
    ReloadPlayerPrefs();
    EXPECT_FALSE(HasPreferenceKey("dropped"));
    EXPECT_TRUE(HasPreferenceKey("kept"));

    DeleteAllPreferences();
    ASSERT_TRUE(SynchronizePlayerPrefs());
    ReloadPlayerPrefs();
    EXPECT_FALSE(HasPreferenceKey("kept"));
    EXPECT_FALSE(HasPreferenceKey("StatsDone"));
}

TEST_F(UserDefaultsTest, UnsavedChangesAreNotOnDisk)
{
    SetPreferenceInt("score", 7);
    ReloadPlayerPrefs();
    EXPECT_EQ(GetPreferenceInt("score", 1), 1);
}

TEST_F(UserDefaultsTest, MissingKeysAndKeysOfTheOtherKindGiveTheDefault)
{
    SetPreferenceString("text", "12");
    SetPreferenceInt("number", 12);
    ASSERT_TRUE(SynchronizePlayerPrefs());
    ReloadPlayerPrefs();

    EXPECT_EQ(GetPreferenceString("missing", "fallback"), "fallback");
    EXPECT_EQ(GetPreferenceInt("missing", 5), 5);
    EXPECT_EQ(GetPreferenceInt("text", 5), 5);
    EXPECT_EQ(GetPreferenceString("number", "fallback"), "fallback");

    // Storing under a key of the other kind replaces it.
    SetPreferenceInt("text", 3);
    EXPECT_EQ(GetPreferenceInt("text", 5), 3);
    EXPECT_EQ(GetPreferenceString("text", "fallback"), "fallback");
}

TEST_F(UserDefaultsTest, AwkwardKeysAndValuesSurviveAWriteAndAReread)
{
    const std::string cases[] = {
        "tab\there", "new\nline", "back\\slash", "\\t not a tab", "carriage\rreturn",
        "trailing\\", "\t\n\\", "Grüße, 日本語, 🎮", " spaced ",
    };
    for (const std::string& text : cases)
        SetPreferenceString(text.c_str(), (text + "|value").c_str());
    ASSERT_TRUE(SynchronizePlayerPrefs());
    ReloadPlayerPrefs();
    for (const std::string& text : cases)
        EXPECT_EQ(GetPreferenceString(text.c_str(), "missing"), text + "|value") << text;
}

TEST_F(UserDefaultsTest, AFailedWriteLeavesTheOldFileIntactAndKeepsTheChanges)
{
    SetPreferenceString("name", "old");
    ASSERT_TRUE(SynchronizePlayerPrefs());
    const std::string path = PreferencesFilePath();
    const std::string before = ReadFile(path);

    // A folder where the temporary file should go makes the write fail, as a full or
    // read-only disk would.
    std::filesystem::create_directory(path + ".tmp");
    SetPreferenceString("name", "new");
    {
        LogCapture log;
        EXPECT_FALSE(SynchronizePlayerPrefs());
        EXPECT_TRUE(log.AnyMessageContains("Could not write the preferences file"));
    }
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(GetPreferenceString("name", ""), "new");

    std::filesystem::remove(path + ".tmp");
    ASSERT_TRUE(SynchronizePlayerPrefs());
    ReloadPlayerPrefs();
    EXPECT_EQ(GetPreferenceString("name", ""), "new");
}

TEST_F(UserDefaultsTest, DamagedFilesAreLoggedAndReadAsEmpty)
{
    const std::string good = "VortaUserDefaults 1\nname\ts\tkept\n";
    const std::string cases[] = {
        "",
        "garbage",
        "VortaUserDefaults 2\nname\ts\tkept\n",
        "VortaUserDefaults 1\nname\ts\tkept", // truncated: no final newline
        "VortaUserDefaults 1\nname\ts\tkept\nnotabs\n",
        "VortaUserDefaults 1\nname\tx\tkept\n",
        "VortaUserDefaults 1\nname\ts\tbad\\qescape\n",
        "VortaUserDefaults 1\nname\ts\tends\\\n",
        "VortaUserDefaults 1\nnumber\ti\t12abc\n",
        "VortaUserDefaults 1\nnumber\ti\t99999999999\n",
        "VortaUserDefaults 1\nnumber\ti\t\n",
        "VortaUserDefaults 1\nnumber\tf\t1e39\n",
        std::string("VortaUserDefaults 1\nname\ts\tkept\n\0\0\0", 36),
    };
    WriteFile(PreferencesFilePath(), good);
    EXPECT_EQ(GetPreferenceString("name", "none"), "kept");

    for (const std::string& contents : cases)
    {
        WriteFile(PreferencesFilePath(), contents);
        ReloadPlayerPrefs();
        LogCapture log;
        EXPECT_EQ(GetPreferenceString("name", "none"), "none") << contents;
        EXPECT_EQ(GetPreferenceInt("number", -1), -1) << contents;
        EXPECT_TRUE(log.AnyMessageContains("is damaged")) << contents;
    }
}

TEST_F(UserDefaultsTest, NullKeysAndValuesAreRefused)
{
    LogCapture log;
    SetPreferenceString(nullptr, "value");
    SetPreferenceString("key", nullptr);
    SetPreferenceInt(nullptr, 1);
    EXPECT_EQ(log.Texts().size(), 3u) << log.AllMessages();
    EXPECT_EQ(GetPreferenceString(nullptr, "fallback"), "fallback");
    EXPECT_EQ(GetPreferenceString("key", "fallback"), "fallback");
}

TEST_F(UserDefaultsTest, TheEngineReadsAndWritesThroughTheInstalledStore)
{
    SetPreferenceStringStore(MakePreferenceStringStore());
    EXPECT_TRUE(SetPreferenceBool("fullscreen", true));
    EXPECT_TRUE(::SetPreferenceInt("quality", 3));
    ASSERT_TRUE(SynchronizePlayerPrefs());
    ReloadPlayerPrefs();
    EXPECT_TRUE(GetPreferenceBool("fullscreen", false));
    EXPECT_EQ(::GetPreferenceInt("quality", 0), 3);
    EXPECT_EQ(HostPreferences::GetPreferenceString("fullscreen", ""), "yes");
    SetPreferenceStringStore(PreferenceStringStore());
}
} // namespace
} // namespace HostPreferences
