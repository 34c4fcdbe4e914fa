/*
 * Tests a game's preferences: strings, ints and floats held in memory and kept in a text file in
 * the game's Library folder. SynchronizePlayerPrefs writes the changes and ReloadPlayerPrefs
 * forgets what is in memory, so the next access reads the file again. A value checked after a
 * reload therefore proves the file, and one checked without it only the memory. This state belongs
 * to the whole process, so the fixture moves the data folder through XDG_DATA_HOME and reloads at
 * both ends of a test. Some tests put damaged contents or an obstacle in the folder themselves and
 * watch the log as well.
 */
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Host/HostFolders.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
        // The value is copied into m_Old at once, because the setenv below may invalidate the
        // pointer from getenv. The flag tells a variable that was not set from one that was set to
        // nothing.
        const char* old = getenv("XDG_DATA_HOME");
        m_HadOld = old != nullptr;
        if (m_HadOld)
            m_Old = old;
        setenv("XDG_DATA_HOME", m_Folder.Path().c_str(), 1);
        // After the variable is set, so that the next access reads from the new folder.
        ReloadPlayerPrefs();
    }
    void TearDown() override
    {
        // Drops whatever the test left unsaved before the folder changes back, so it cannot be
        // written to the store found there.
        ReloadPlayerPrefs();
        if (m_HadOld)
            setenv("XDG_DATA_HOME", m_Old.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    // Binary, so that the bytes compare exactly, NULs and line ends included. A file that cannot
    // be opened gives an empty string.
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream contents;
        contents << in.rdbuf();
        return contents.str();
    }
    static void WriteFile(const std::string& path, const std::string& contents)
    {
        // The folder may not exist yet, or the test may have removed it. The stream is a temporary
        // and closes at the end of its statement, so the file is complete on return.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }

    TemporaryFolder m_Folder;
    bool m_HadOld = false;
    std::string m_Old;
};

TEST_F(UserDefaultsTest, FileLivesInTheGamesOwnLibraryFolder)
{
    EXPECT_EQ(PreferencesFilePath(),
              m_Folder.Path() + "/Vorta/Games/" + GetGameFolderName() + "/Library/Preferences/UserDefaults.txt");
}

// Another game's player settings name other folders: what one game saves and deletes the other
// never sees, and changes not yet saved go to the store they were made against.
TEST_F(UserDefaultsTest, EachGameHasAStoreOfItsOwn)
{
    const std::string first = GetGameFolderName();
    SetPreferenceString("name", "first game");
    // Neither value is saved by hand before the identity changes; the test depends on the switch
    // to look after them.
    SetPreferenceInt("unsaved", 1);
    SetGameIdentity("com.Company.ProductName", "Other Company", "Other Game");
    EXPECT_NE(GetGameFolderName(), first);
    EXPECT_EQ(GetPreferenceString("name", "none"), "none");
    SetPreferenceString("name", "second game");
    // Deletes in the second game's store only. "own" is set afterwards, so the deletion must not
    // take it along when both are saved together.
    DeleteAllPreferences();
    SetPreferenceString("own", "kept");
    ASSERT_TRUE(SynchronizePlayerPrefs());
    const std::string second = PreferencesFilePath();

    SetGameIdentity("com.Company.ProductName", "", "");
    ASSERT_EQ(GetGameFolderName(), first);
    EXPECT_EQ(GetPreferenceString("name", "none"), "first game");
    EXPECT_EQ(GetPreferenceInt("unsaved", 0), 1);
    EXPECT_FALSE(HasPreferenceKey("own"));
    // Forgets the memory, so the name can now come only from the first game's file.
    ReloadPlayerPrefs();
    EXPECT_EQ(GetPreferenceString("name", "none"), "first game") << "written when the other game's store was read";
    // An entry is one line of key, kind and value, divided by tabs; s marks a string.
    EXPECT_NE(ReadFile(second).find("own\ts\tkept"), std::string::npos);
}

// Two players of one game, in two processes: each save keeps the keys the other saved and this
// one did not change.
TEST_F(UserDefaultsTest, TwoPlayersOfOneGameKeepEachOthersKeys)
{
    SetPreferenceString("shared", "before");
    SetPreferenceString("gone", "x");
    ASSERT_TRUE(SynchronizePlayerPrefs());
    // These two changes are still unsaved at the fork. The parent has to carry them through the
    // other process's save.
    SetPreferenceString("mine", "first player");
    DeletePreferenceKey("gone");

    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0)
    {
        // The child starts with a copy of the parent's memory, unsaved changes included. Reloading
        // drops them, so it acts as a separate player who knows only the file.
        ReloadPlayerPrefs();
        SetPreferenceString("theirs", "second player");
        SetPreferenceString("shared", "changed by the second");
        // Leaves without running the exit handlers and destructors inherited from the test
        // program. The child's own assertions would not reach the parent, so the result of the
        // save travels in the exit status.
        _exit(SynchronizePlayerPrefs() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The file now holds the child's "shared" and "theirs", and still holds "gone". The save
    // applies only what this process changed: it adds "mine" and removes "gone", and does not put
    // its older "before" back into "shared".
    ASSERT_TRUE(SynchronizePlayerPrefs());
    EXPECT_EQ(GetPreferenceString("theirs", "none"), "second player") << "seen after the save";
    ReloadPlayerPrefs();
    EXPECT_EQ(GetPreferenceString("mine", "none"), "first player");
    EXPECT_EQ(GetPreferenceString("theirs", "none"), "second player");
    EXPECT_EQ(GetPreferenceString("shared", "none"), "changed by the second");
    EXPECT_FALSE(HasPreferenceKey("gone"));

    // Deleting everything deletes what the other saved too.
    DeleteAllPreferences();
    ASSERT_TRUE(SynchronizePlayerPrefs());
    ReloadPlayerPrefs();
    EXPECT_FALSE(HasPreferenceKey("theirs"));
    EXPECT_FALSE(HasPreferenceKey("mine"));
}

TEST_F(UserDefaultsTest, StringsAndIntsSurviveAWriteAndAReread)
{
    SetPreferenceString("name", "player one");
    SetPreferenceString("empty", "");
    SetPreferenceInt("score", -42);
    SetPreferenceInt("big", 2147483647);
    // Written as a difference because 2147483648 does not fit an int, so the negated literal would
    // have a wider type.
    SetPreferenceInt("small", -2147483647 - 1);
    ASSERT_TRUE(SynchronizePlayerPrefs());
    ASSERT_TRUE(std::filesystem::exists(PreferencesFilePath()));

    // The defaults asked for below differ from the stored values, so a lost key cannot pass for a
    // kept one.
    ReloadPlayerPrefs();
    EXPECT_EQ(GetPreferenceString("name", "x"), "player one");
    EXPECT_EQ(GetPreferenceString("empty", "x"), "");
    EXPECT_EQ(GetPreferenceInt("score", 0), -42);
    EXPECT_EQ(GetPreferenceInt("big", 0), 2147483647);
    EXPECT_EQ(GetPreferenceInt("small", 0), -2147483647 - 1);
}

TEST_F(UserDefaultsTest, FloatsAreAKindOfTheirOwnAndSurviveAReread)
{
    // The values are compared exactly, so the text must carry enough digits to give back the same
    // float. 0.1 has no exact binary form, 3.4028235e38 is the largest float, and 16777217 is 2^24
    // + 1, which a float already rounds to 16777216 here in the array.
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
    // An entry of another kind is not converted: the caller gets its default, exactly as for a
    // missing key.
    EXPECT_EQ(GetPreferenceInt("f0", 9), 9);
    EXPECT_EQ(GetPreferenceString("f0", "none"), "none");
}

TEST_F(UserDefaultsTest, SubnormalFloatsSurviveAWriteAndAReadAlongsideTheRest)
{
    // The C library reports these as out of range when it reads them back, though they are exact.
    const float values[] = {1.0e-40F, 1.4e-45F, -1.17549421e-38F};
    // The array runs from the smallest subnormal, 1.4e-45, to the largest in size, just below the
    // least normal float of about 1.17549435e-38.
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i)
        SetPreferenceFloat(("tiny" + std::to_string(i)).c_str(), values[i]);
    SetPreferenceString("name", "kept");
    ASSERT_TRUE(SynchronizePlayerPrefs());
    ReloadPlayerPrefs();
    // Set up after the reload but before the first get, because that get is what reads the file
    // and would log any complaint about it.
    LogCapture log;
    EXPECT_EQ(GetPreferenceString("name", "lost"), "kept");
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i)
        EXPECT_EQ(GetPreferenceFloat(("tiny" + std::to_string(i)).c_str(), 9.0F), values[i]) << i;
    // An empty log shows that the tiny values were not taken for damage.
    EXPECT_TRUE(log.Texts().empty()) << log.AllMessages();
}

TEST_F(UserDefaultsTest, KeysDifferingOnlyInAtSignsAndUnderscoresStayApart)
{
    SetPreferenceInt("a@b", 1);
    SetPreferenceInt("a_b", 2);
    ASSERT_TRUE(SynchronizePlayerPrefs());
    // If the two names shared an entry in the file, both would now answer with the same number.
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
    // The deletion shows in memory at once. The same checks after the save and reload prove that
    // it reached the file.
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
    // Nothing was synchronised, so the reload throws the 7 away and the default of 1 comes back.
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
    // The string "12" could be read as a number, but the kind decides and the default is returned.
    EXPECT_EQ(GetPreferenceInt("text", 5), 5);
    EXPECT_EQ(GetPreferenceString("number", "fallback"), "fallback");

    // Storing under a key of the other kind replaces it.
    SetPreferenceInt("text", 3);
    EXPECT_EQ(GetPreferenceInt("text", 5), 3);
    EXPECT_EQ(GetPreferenceString("text", "fallback"), "fallback");
}

TEST_F(UserDefaultsTest, AwkwardKeysAndValuesSurviveAWriteAndAReread)
{
    // Tabs and line breaks divide the file's fields and entries, so they must be escaped, and then
    // so must the backslash. The text of a backslash and a t must not come back as a tab. The
    // strings with a NUL give their length, since without it they would stop at the NUL.
    const std::string cases[] = {
        "tab\there", "new\nline", "back\\slash", "\\t not a tab", "carriage\rreturn",
        "trailing\\", "\t\n\\", "Grüße, 日本語, 🎮", " spaced ",
        std::string("a\0b", 3), std::string("\0", 1), "\\0 not a NUL",
    };
    // Every text serves as key and as part of its value, so both sides of an entry are tried. The
    // suffix makes the value differ from the key.
    for (const std::string& text : cases)
        SetPreferenceString(text, text + "|value");
    ASSERT_TRUE(SynchronizePlayerPrefs());
    ReloadPlayerPrefs();
    for (const std::string& text : cases)
        EXPECT_EQ(GetPreferenceString(text, "missing"), text + "|value") << text;
    // "a\0b" was stored, so a key "a" could exist only if the name had been cut short.
    EXPECT_FALSE(HasPreferenceKey("a")) << "a key cut at its NUL";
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
    // The old file is compared byte for byte: a failed save must not have opened or shortened it.
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(GetPreferenceString("name", ""), "new");

    // With the obstacle gone the same change is saved without being set again, so the failed save
    // must have kept it marked as unsaved.
    std::filesystem::remove(path + ".tmp");
    ASSERT_TRUE(SynchronizePlayerPrefs());
    ReloadPlayerPrefs();
    EXPECT_EQ(GetPreferenceString("name", ""), "new");
}

// A damaged file gives what can still be read of it and goes aside, under a name of its own that
// the log names, before the next save writes a new file.
TEST_F(UserDefaultsTest, DamagedFilesKeepTheirReadableEntriesAndAreMovedAside)
{
    // The file's bytes, and whether the entry "name" can still be read from them.
    struct Case
    {
        std::string contents;
        bool nameKept;
    };
    // A line that cannot be read costs only itself: after the unknown escape \q, the next line
    // still gives "name". 99999999999 is too large for an int and 1e39 is above the largest float,
    // so both are refused, not clamped. The length of 36 in the last case is 20 bytes of header,
    // 12 of entry and four NULs, the fourth being the literal's own terminator.
    const Case cases[] = {
        {"", false},
        {"garbage", false},
        {"VortaUserDefaults 2\nname\ts\tkept\n", true},
        {"name\ts\tkept\n", true}, // the header lost
        {"VortaUserDefaults 1\nname\ts\tkept", false}, // truncated: the cut line may be short
        {"VortaUserDefaults 1\nname\ts\tkept\nnotabs\n", true},
        {"VortaUserDefaults 1\nnotabs\nname\ts\tkept\n", true},
        {"VortaUserDefaults 1\nname\tx\tkept\n", false},
        {"VortaUserDefaults 1\nname\ts\tbad\\qescape\nname\ts\tkept\n", true},
        {"VortaUserDefaults 1\nname\ts\tkept\nother\ts\tends\\\n", true},
        {"VortaUserDefaults 1\nname\ts\tkept\nnumber\ti\t12abc\n", true},
        {"VortaUserDefaults 1\nnumber\ti\t99999999999\nname\ts\tkept\n", true},
        {"VortaUserDefaults 1\nnumber\ti\t\n", false},
        {"VortaUserDefaults 1\nnumber\tf\t1e39\n", false},
        {std::string("VortaUserDefaults 1\nname\ts\tkept\n\0\0\0", 36), true},
    };
    const std::string path = PreferencesFilePath();
    const std::string folder = std::filesystem::path(path).parent_path();
    for (const Case& c : cases)
    {
        // Starts the case without the files of the one before, so exactly one file set aside can
        // be expected.
        std::filesystem::remove_all(folder);
        WriteFile(path, c.contents);
        ReloadPlayerPrefs();
        // In place before the get below, which is the access that reads the file, moves it and
        // logs.
        LogCapture log;
        EXPECT_EQ(GetPreferenceString("name", "none"), c.nameKept ? "kept" : "none") << c.contents;
        // None of the damaged numbers may give a value, not even the 12 at the front of "12abc".
        EXPECT_EQ(GetPreferenceInt("number", -1), -1) << c.contents;

        std::vector<std::string> aside;
        for (const auto& file : std::filesystem::directory_iterator(folder))
            if (file.path().filename().string().rfind("UserDefaults.damaged-", 0) == 0)
                aside.push_back(file.path().string());
        ASSERT_EQ(aside.size(), 1U) << c.contents;
        EXPECT_EQ(ReadFile(aside[0]), c.contents);
        EXPECT_FALSE(std::filesystem::exists(path)) << "moved before anything is written";
        EXPECT_TRUE(log.AnyMessageContains("The preferences file " + path + " is damaged")) << log.AllMessages();
        EXPECT_TRUE(log.AnyMessageContains("moved to " + aside[0])) << log.AllMessages();

        // This save writes a new file, since the damaged one has left its path. It has to contain
        // the recovered "name" as well as the new number, or the reload would lose what had been
        // rescued.
        SetPreferenceInt("number", 3);
        ASSERT_TRUE(SynchronizePlayerPrefs());
        ReloadPlayerPrefs();
        EXPECT_EQ(GetPreferenceString("name", "none"), c.nameKept ? "kept" : "none") << "after a save: " << c.contents;
        EXPECT_EQ(ReadFile(aside[0]), c.contents) << "the damaged file is never written over";
    }
}

// A second damaged file does not replace the first one set aside.
TEST_F(UserDefaultsTest, EachDamagedFileIsKeptAside)
{
    const std::string path = PreferencesFilePath();
    const std::string folder = std::filesystem::path(path).parent_path();
    std::vector<std::string> contents = {"first damage", "second damage"};
    for (const std::string& damaged : contents)
    {
        WriteFile(path, damaged);
        ReloadPlayerPrefs();
        LogCapture log;
        // The question itself makes the store read the file and set it aside; without an access
        // the second damaged text would simply overwrite the first.
        EXPECT_FALSE(HasPreferenceKey("x"));
    }
    std::vector<std::string> aside;
    for (const auto& file : std::filesystem::directory_iterator(folder))
        if (file.path().filename().string().rfind("UserDefaults.damaged-", 0) == 0)
            aside.push_back(ReadFile(file.path().string()));
    // A directory is listed in no fixed order. The expected texts are already in sorted order, so
    // sorting the found ones makes the two lists comparable.
    std::sort(aside.begin(), aside.end());
    EXPECT_EQ(aside, contents);
}

TEST_F(UserDefaultsTest, TheEngineReadsAndWritesThroughTheInstalledStore)
{
    SetPreferenceStringStore(MakePreferenceStringStore());
    EXPECT_TRUE(SetPreferenceBool("fullscreen", true));
    // The leading colons pick the engine's global function; inside this namespace the plain name
    // would find the HostPreferences one and go past the installed store.
    EXPECT_TRUE(::SetPreferenceInt("quality", 3));
    ASSERT_TRUE(SynchronizePlayerPrefs());
    ReloadPlayerPrefs();
    EXPECT_TRUE(GetPreferenceBool("fullscreen", false));
    EXPECT_EQ(::GetPreferenceInt("quality", 0), 3);
    // Read through the host's own function, the engine's bool turns out to be stored as the string
    // "yes".
    EXPECT_EQ(HostPreferences::GetPreferenceString("fullscreen", ""), "yes");
    // The installed store is global to the process, so an empty one is put in its place for the
    // tests that follow.
    SetPreferenceStringStore(PreferenceStringStore());
}
} // namespace
} // namespace HostPreferences
