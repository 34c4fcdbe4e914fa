/*
 * Checks the folder and path helpers against a real file system: listing, deleting, creating,
 * detecting use through advisory locks, and finding the application's own folders. Two helper
 * classes change the conditions around a test: one drops root rights so that permissions bind, the
 * other forks a child that holds a lock and reports over a pipe. A second fixture redirects the
 * folder variables of the environment and puts them back afterwards, because they and the bundle
 * folder are shared by the whole process.
 */
#include "Runtime/Core/FileUtilities.h"

#include "Platform/Host/HostFolders.h"
#include "Runtime/Core/File.h"
#include "Tests/Runtime/Core/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
class FileUtilitiesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(m_Folder.Path().empty()); }

    void MakeFolder(const std::string& name) { ASSERT_EQ(mkdir((m_Folder / name).c_str(), 0755), 0); }
    void MakeFile(const std::string& name, const std::string& text = "x")
    {
        WriteTextFile(m_Folder / name, text);
    }
    // Looks at the name itself and does not follow links, so a link counts as present even when
    // its target is gone.
    bool Exists(const std::string& name) const
    {
        struct stat status;
        return lstat((m_Folder / name).c_str(), &status) == 0;
    }

    TemporaryFolder m_Folder;
    LogCapture m_Log;
};

TEST_F(FileUtilitiesTest, ListingSkipsHiddenVersionControlBackupAndTemporaryNames)
{
    MakeFolder("list");
    // The first five are to be skipped, whatever their case (x.TMP, and the folder cvs below).
    // Most of the others are near misses that must be kept, such as tmp without a dot or a~b with
    // the tilde inside.
    for (const char* name : {".hidden", "CVS", "backup~", "x.TMP", "y.tmp", "keep.txt", "tmp",
                             "x.tmpl", "cvsfile", "a~b"})
        MakeFile(std::string("list/") + name);
    MakeFolder("list/cvs");
    MakeFolder("list/sub");
    MakeFolder("list/.git");

    // A relative folder stays relative in the entries it yields.
    BaseFolderScope base(m_Folder.Path());
    // Starts with an entry to show that listing adds to the set and does not clear it.
    std::set<std::string> entries = {"already/there"};
    ASSERT_TRUE(ListDirectoryEntries("list", entries));
    EXPECT_EQ(entries, (std::set<std::string>{"already/there", "list/a~b", "list/cvsfile",
                                              "list/keep.txt", "list/sub", "list/tmp",
                                              "list/x.tmpl"}));

    std::set<std::string> absolute;
    ASSERT_TRUE(ListDirectoryEntries(m_Folder / "list/", absolute));
    EXPECT_EQ(absolute.count(m_Folder / "list/keep.txt"), 1u);
    EXPECT_EQ(absolute.size(), 6u);
}

TEST_F(FileUtilitiesTest, ListingAMissingFolderOrAFileFails)
{
    MakeFile("plain");
    std::set<std::string> entries;
    EXPECT_FALSE(ListDirectoryEntries(m_Folder / "missing", entries));
    EXPECT_FALSE(ListDirectoryEntries(m_Folder / "plain", entries));
    EXPECT_TRUE(entries.empty());
}

TEST_F(FileUtilitiesTest, DeletingAFolderRemovesTheWholeTreeButNotWhatLinksPointTo)
{
    MakeFolder("outside");
    MakeFile("outside/precious", "keep me");
    MakeFolder("tree");
    MakeFolder("tree/a");
    MakeFolder("tree/a/b");
    MakeFolder("tree/a/b/c");
    MakeFolder("tree/empty");
    MakeFile("tree/top.txt");
    // Hidden and backup names are passed over by the listing but must be found here, because a
    // folder with anything left in it cannot be removed.
    MakeFile("tree/.hidden");
    MakeFile("tree/a/b/c/deep.bin", "deep");
    MakeFile("tree/a/b/backup~");
    // If deletion followed this link it would empty the folder outside the tree; only the link
    // itself may go.
    ASSERT_EQ(symlink((m_Folder / "outside").c_str(), (m_Folder / "tree/a/linked-folder").c_str()), 0);
    ASSERT_EQ(symlink((m_Folder / "outside/precious").c_str(), (m_Folder / "tree/linked-file").c_str()), 0);

    EXPECT_TRUE(DeleteFileOrDirectory(m_Folder / "tree"));
    EXPECT_FALSE(Exists("tree"));
    EXPECT_TRUE(Exists("outside/precious"));

    MakeFile("single");
    EXPECT_TRUE(DeleteFileOrDirectory(m_Folder / "single"));
    EXPECT_FALSE(Exists("single"));
    EXPECT_FALSE(DeleteFileOrDirectory(m_Folder / "single")) << "nothing left to delete";
}

TEST_F(FileUtilitiesTest, DeletingResolvesRelativePathsAgainstTheBaseFolder)
{
    MakeFolder("rel");
    MakeFile("rel/file");
    BaseFolderScope base(m_Folder.Path());
    EXPECT_TRUE(DeleteFileOrDirectory("rel"));
    EXPECT_FALSE(Exists("rel"));
}

namespace
{
// Permissions do not bind the super-user, so permission tests run as "nobody" when the suite
// runs as root (as CI does). The test folder is handed over to that user first.
class UnprivilegedScope
{
public:
    explicit UnprivilegedScope(const std::string& folder)
    {
        if (geteuid() != 0)
            return;
        const uid_t nobody = 65534;
        // The order matters: once the user id is dropped, the process may no longer change the
        // folder's owner or take on another group.
        m_Dropped = chown(folder.c_str(), nobody, nobody) == 0 && setegid(nobody) == 0 &&
                    seteuid(nobody) == 0;
    }
    ~UnprivilegedScope()
    {
        // The user goes first, since the group can be set back freely only as root. Nothing is
        // undone when the suite was not root to begin with.
        if (m_Dropped)
        {
            (void)seteuid(0);
            (void)setegid(0);
        }
    }
    // Also true when the suite was started by an ordinary user and nothing had to be dropped.
    bool Bound() const { return geteuid() != 0; }

private:
    bool m_Dropped = false;
};
}

TEST_F(FileUtilitiesTest, DeletingStopsAtTheFirstFailure)
{
    UnprivilegedScope unprivileged(m_Folder.Path());
    ASSERT_TRUE(unprivileged.Bound());
    MakeFolder("locked");
    MakeFolder("locked/inner");
    MakeFile("locked/inner/file");
    // Mode 0555 lets the folder be listed but not changed, so its file cannot be removed and the
    // folders above it must stay too.
    ASSERT_EQ(chmod((m_Folder / "locked/inner").c_str(), 0555), 0);
    EXPECT_FALSE(DeleteFileOrDirectory(m_Folder / "locked"));
    EXPECT_TRUE(Exists("locked/inner/file"));
    chmod((m_Folder / "locked/inner").c_str(), 0755);
}

TEST_F(FileUtilitiesTest, ExistenceTestsTellFilesFromFolders)
{
    MakeFile("file");
    MakeFolder("folder");
    ASSERT_EQ(symlink((m_Folder / "folder").c_str(), (m_Folder / "link").c_str()), 0);
    EXPECT_TRUE(FileExists(m_Folder / "file"));
    EXPECT_FALSE(DirectoryExists(m_Folder / "file"));
    EXPECT_TRUE(DirectoryExists(m_Folder / "folder"));
    EXPECT_FALSE(FileExists(m_Folder / "folder"));
    EXPECT_TRUE(DirectoryExists(m_Folder / "link"));
    EXPECT_FALSE(FileExists(m_Folder / "missing"));
    EXPECT_FALSE(DirectoryExists(m_Folder / "missing"));

    BaseFolderScope base(m_Folder.Path());
    EXPECT_TRUE(FileExists("file"));
    EXPECT_TRUE(DirectoryExists("folder"));
}

TEST_F(FileUtilitiesTest, CreateDirectoryAtPathMakesOneLevelAndRefusesAFileOfThatName)
{
    MakeFile("taken");
    MakeFolder("existing");
    EXPECT_FALSE(CreateDirectoryAtPath(m_Folder / "taken"));
    EXPECT_TRUE(CreateDirectoryAtPath(m_Folder / "existing"));
    EXPECT_TRUE(CreateDirectoryAtPath(m_Folder / "new"));
    EXPECT_TRUE(DirectoryExists(m_Folder / "new"));
    EXPECT_FALSE(CreateDirectoryAtPath(m_Folder / "no/parent")) << "parents are not created";
    EXPECT_FALSE(Exists("no"));

    struct stat status;
    ASSERT_EQ(stat((m_Folder / "new").c_str(), &status), 0);
    // The mask can only be read by setting it, so it is set to 0 and put back at once. With a mask
    // of 027 the folder is expected to have 0755 & ~027 = 0750.
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(status.st_mode & 0777, 0755 & ~mask);
}

TEST_F(FileUtilitiesTest, CreateDirectoryRecursiveMakesEveryMissingLevel)
{
    EXPECT_TRUE(CreateDirectoryRecursive(m_Folder / "a/b/c/d"));
    EXPECT_TRUE(DirectoryExists(m_Folder / "a/b/c/d"));
    EXPECT_TRUE(CreateDirectoryRecursive(m_Folder / "a/b")) << "already there";

    MakeFile("blocker");
    EXPECT_FALSE(CreateDirectoryRecursive(m_Folder / "blocker/x/y"));
    EXPECT_FALSE(CreateDirectoryRecursive(m_Folder / "blocker"));
    EXPECT_FALSE(CreateDirectoryRecursive("no-slash-and-no-base-folder-here"));
}

// A child process that holds an advisory lock on a file until told to let go. The two pipes
// order the steps: the child reports once it holds the lock, the parent says when to release.
class LockingChild
{
public:
    LockingChild(const std::string& path, int operation)
    {
        if (pipe(m_Ready) != 0 || pipe(m_Release) != 0)
            return;
        m_Child = fork();
        if (m_Child == 0)
        {
            // The child drops the ends it does not use. Keeping the write end of m_Release would
            // stop its own read from ever seeing end of file.
            close(m_Ready[0]);
            close(m_Release[1]);
            // Opened after the fork, so the lock belongs to the child's own open file and not to
            // one shared with the parent.
            int descriptor = open(path.c_str(), O_RDONLY);
            char report = (descriptor >= 0 && flock(descriptor, operation) == 0) ? 'L' : 'E';
            ssize_t ignored = write(m_Ready[1], &report, 1);
            (void)ignored;
            char release;
            // Returns on the parent's byte, or at end of file when the parent is gone.
            ignored = read(m_Release[0], &release, 1);
            // Leaves without running exit handlers or flushing output buffers copied from the
            // parent, which would otherwise take effect twice.
            _exit(0);
        }
        // With the parent's copy of the write end closed, its read ends when the child dies
        // without reporting.
        close(m_Ready[1]);
        m_Ready[1] = -1;
        close(m_Release[0]);
        m_Release[0] = -1;
    }
    ~LockingChild() { Release(); }

    bool WaitUntilLocked()
    {
        if (m_Child <= 0)
            return false;
        char report = 0;
        ssize_t count;
        do
            count = read(m_Ready[0], &report, 1);
        while (count < 0 && errno == EINTR);
        // A count of 0 means that the child ended without a report; E means that it could not open
        // or lock the file.
        return count == 1 && report == 'L';
    }

    // Returns once the child has exited, so its lock is gone.
    void Release()
    {
        // Each handle is set to -1 once done with, so the destructor's call after an explicit one
        // does nothing.
        if (m_Release[1] >= 0)
        {
            char release = 'R';
            ssize_t ignored = write(m_Release[1], &release, 1);
            (void)ignored;
            close(m_Release[1]);
            m_Release[1] = -1;
        }
        if (m_Ready[0] >= 0)
        {
            close(m_Ready[0]);
            m_Ready[0] = -1;
        }
        if (m_Child > 0)
        {
            int status;
            while (waitpid(m_Child, &status, 0) < 0 && errno == EINTR)
            {
            }
            m_Child = -1;
        }
    }

private:
    int m_Ready[2] = {-1, -1};
    int m_Release[2] = {-1, -1};
    pid_t m_Child = -1;
};

TEST_F(FileUtilitiesTest, AFileLockedByAnotherProcessIsInUseUntilReleased)
{
    MakeFolder("cache");
    MakeFolder("cache/entry");
    MakeFolder("cache/entry/deeper");
    MakeFile("cache/other");
    MakeFile("cache/entry/deeper/bundle");
    std::string locked = m_Folder / "cache/entry/deeper/bundle";

    // A shared lock has to count as use as well. A probe that asked only for a shared lock would
    // be granted next to it and miss it.
    for (int operation : {LOCK_EX, LOCK_SH})
    {
        SCOPED_TRACE(operation == LOCK_EX ? "exclusive" : "shared");
        EXPECT_FALSE(IsPathInUse(locked));
        LockingChild child(locked, operation);
        // Without this wait the check could run before the child has its lock.
        ASSERT_TRUE(child.WaitUntilLocked());
        EXPECT_TRUE(IsPathInUse(locked));
        EXPECT_TRUE(IsPathInUse(m_Folder / "cache")) << "a folder is in use through any file below";
        EXPECT_FALSE(IsPathInUse(m_Folder / "cache/other"));
        child.Release();
        EXPECT_FALSE(IsPathInUse(locked));
        EXPECT_FALSE(IsPathInUse(m_Folder / "cache"));
    }
    EXPECT_TRUE(m_Log.Messages().empty());
}

TEST_F(FileUtilitiesTest, ALockHeldThroughAnotherOpenInThisProcessCountsAsInUse)
{
    MakeFile("held");
    int descriptor = open((m_Folder / "held").c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    // An flock lock belongs to the open file and not to the process, so a second open conflicts
    // with it even here. Closing the only descriptor gives it up.
    ASSERT_EQ(flock(descriptor, LOCK_EX), 0);
    EXPECT_TRUE(IsPathInUse(m_Folder / "held"));
    close(descriptor);
    EXPECT_FALSE(IsPathInUse(m_Folder / "held"));
}

TEST_F(FileUtilitiesTest, NothingIsInUseWhereNoFileIsLocked)
{
    MakeFolder("empty");
    // A pipe without a writer would block a plain open for reading, so the answer must come
    // without one.
    ASSERT_EQ(mkfifo((m_Folder / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(IsPathInUse(m_Folder / "missing"));
    EXPECT_FALSE(IsPathInUse(m_Folder / "empty"));
    EXPECT_FALSE(IsPathInUse(m_Folder / "fifo")) << "neither a file nor a folder";
}

TEST_F(FileUtilitiesTest, AFolderLinkLoopBelowTheTopIsNotFollowed)
{
    MakeFolder("loop");
    MakeFile("loop/file");
    // The link leads back to its own parent; following it would visit loop/again/again and so on.
    ASSERT_EQ(symlink((m_Folder / "loop").c_str(), (m_Folder / "loop/again").c_str()), 0);
    EXPECT_FALSE(IsPathInUse(m_Folder / "loop"));
}

TEST_F(FileUtilitiesTest, AnUnreadableFileIsInUseWithoutAMessage)
{
    UnprivilegedScope unprivileged(m_Folder.Path());
    ASSERT_TRUE(unprivileged.Bound());
    MakeFile("secret");
    // Mode 0 keeps the file from being opened, so whether it is locked cannot be found out, and
    // the answer is "in use" though nobody holds a lock.
    ASSERT_EQ(chmod((m_Folder / "secret").c_str(), 0), 0);
    EXPECT_TRUE(IsPathInUse(m_Folder / "secret"));
    EXPECT_TRUE(m_Log.Messages().empty());
}

// Points the platform's data and cache folders into the test's folder.
class ApplicationFoldersTest : public FileUtilitiesTest
{
protected:
    void SetUp() override
    {
        FileUtilitiesTest::SetUp();
        Save("XDG_DATA_HOME", m_DataHome);
        Save("XDG_CACHE_HOME", m_CacheHome);
        Save("HOME", m_Home);
        m_Bundle = GetBundleFolder();
        setenv("XDG_DATA_HOME", (m_Folder / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_Folder / "cache").c_str(), 1);
    }
    void TearDown() override
    {
        Restore("XDG_DATA_HOME", m_DataHome);
        Restore("XDG_CACHE_HOME", m_CacheHome);
        Restore("HOME", m_Home);
        SetBundleFolder(m_Bundle);
    }

    // Tells an unset variable from an empty one, so that Restore removes what was never there
    // instead of leaving an empty value.
    struct Saved
    {
        bool set = false;
        std::string value;
    };
    static void Save(const char* name, Saved& saved)
    {
        const char* value = getenv(name);
        saved.set = value != nullptr;
        // Copied at once, since a later setenv may invalidate the pointer from getenv.
        saved.value = value != nullptr ? value : "";
    }
    static void Restore(const char* name, const Saved& saved)
    {
        if (saved.set)
            setenv(name, saved.value.c_str(), 1);
        else
            unsetenv(name);
    }

    Saved m_DataHome;
    Saved m_CacheHome;
    Saved m_Home;
    std::string m_Bundle;
};

TEST_F(ApplicationFoldersTest, PersistentAndCacheFoldersLiveInTheGamesOwnFoldersAndAreCreated)
{
    const std::string game = "Games/" + GetGameFolderName();
    EXPECT_EQ(GetDocumentsFolder(), m_Folder / ("data/Vorta/" + game + "/Documents"));
    EXPECT_EQ(GetLibraryFolder(), m_Folder / ("data/Vorta/" + game + "/Library"));
    EXPECT_EQ(GetUserCachesFolder(), m_Folder / ("cache/Vorta/" + game));
    EXPECT_EQ(GetDeviceLibraryFolder(), m_Folder / "data/Vorta/Library");
    // The getters above only build paths; the folder appears with the next call.
    EXPECT_FALSE(Exists("data"));

    EXPECT_EQ(GetPersistentDataFolder(), m_Folder / ("data/Vorta/" + game + "/Documents"));
    EXPECT_TRUE(DirectoryExists(m_Folder / ("data/Vorta/" + game + "/Documents")));
    EXPECT_EQ(GetTemporaryCacheFolder(), m_Folder / ("cache/Vorta/" + game));
    EXPECT_TRUE(DirectoryExists(m_Folder / ("cache/Vorta/" + game)));
    EXPECT_EQ(GetPersistentDataFolder(), m_Folder / ("data/Vorta/" + game + "/Documents")) << "and again";
}

TEST_F(ApplicationFoldersTest, AFolderThatCannotBeCreatedGivesAnEmptyPath)
{
    MakeFolder("data");
    // A plain file stands where a folder is needed: one level down for the data, at the top for
    // the cache.
    MakeFile("data/Vorta");
    MakeFile("cache");
    EXPECT_EQ(GetPersistentDataFolder(), "");
    EXPECT_EQ(GetTemporaryCacheFolder(), "");
}

TEST_F(ApplicationFoldersTest, RelativeBaseFolderVariablesAreIgnoredInFavourOfHome)
{
    // The XDG rules call for absolute paths, so a relative value is treated like the unset one:
    // both fall back to HOME, whose trailing slash is not doubled.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    unsetenv("XDG_CACHE_HOME");
    setenv("HOME", (m_Folder / "home/").c_str(), 1);
    const std::string game = "Games/" + GetGameFolderName();
    EXPECT_EQ(GetDocumentsFolder(), m_Folder / ("home/.local/share/Vorta/" + game + "/Documents"));
    EXPECT_EQ(GetUserCachesFolder(), m_Folder / ("home/.cache/Vorta/" + game));
}

TEST_F(ApplicationFoldersTest, DataAndStreamingAssetsFoldersHangOffTheBundle)
{
    SetBundleFolder(m_Folder / "bundle/");
    EXPECT_EQ(GetBundleFolder(), m_Folder / "bundle");
    EXPECT_EQ(GetDataFolder(), m_Folder / "bundle/Data");
    EXPECT_EQ(GetStreamingAssetsFolder(), m_Folder / "bundle/Data/Raw");
}

TEST_F(ApplicationFoldersTest, BackupExclusionSetsAndClearsTheAttribute)
{
    MakeFile("cached");
    std::string path = m_Folder / "cached";
    unsigned char value[4] = {};
    ExcludeFromBackup(path);
    // The attribute is a single byte of value 1; the larger buffer lets a longer value show up as
    // a size other than 1.
    ssize_t size = getxattr(path.c_str(), kBackupExclusionAttribute, value, sizeof(value));
    if (size < 0 && errno == ENOTSUP)
        GTEST_SKIP() << "this file system keeps no user attributes";
    ASSERT_EQ(size, 1);
    EXPECT_EQ(value[0], 1);

    IncludeInBackup(path);
    EXPECT_LT(getxattr(path.c_str(), kBackupExclusionAttribute, value, sizeof(value)), 0);
    // ENODATA says that the attribute is absent, as opposed to a file that could not be read. It
    // has to be checked right after the call, before something else sets errno.
    EXPECT_EQ(errno, ENODATA);

    // Neither call has a result to report, even for a file that is not there.
    ExcludeFromBackup(m_Folder / "missing");
    IncludeInBackup(m_Folder / "missing");
    EXPECT_FALSE(Exists("missing"));
}
}
