/*
 * Exercises the Unix socket through which another process hands an address to a running player. An
 * inbox opens a socket file, SendAddressToRunningPlayer connects to it by path, and TakeAddresses
 * yields what passed the checks on the receiving side. The tests also cover who may own the path,
 * who may send, and where the path comes from.
 */
#include "Platform/Host/UrlInbox.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
// What the inbox gives within a few takes.
std::vector<std::string> Collect(UrlInbox& inbox, size_t expected)
{
    // Polls up to 100 times with 2 ms between takes and stops early once the expected number has
    // come. If too few arrive, the short list is returned and the caller's comparison fails.
    std::vector<std::string> all;
    for (int i = 0; i < 100 && all.size() < expected; ++i)
    {
        for (std::string& url : inbox.TakeAddresses())
            all.push_back(std::move(url));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A few more takes: nothing else may come.
    for (int i = 0; i < 5; ++i)
        for (std::string& url : inbox.TakeAddresses())
            all.push_back(std::move(url));
    return all;
}
} // namespace

TEST(UrlInboxTest, WellFormedAddressesArriveInOrderAndTheRestIsDropped)
{
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/inbox.sock";
    UrlInbox inbox;
    std::string error;
    ASSERT_TRUE(inbox.Open(path, &error)) << error;
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0U) << "the user's alone";

    // The scheme adds 11 characters to kMaxMessage letters, which puts the message over the limit.
    const std::string tooLong = "fishgame://" + std::string(UrlInbox::kMaxMessage, 'a');
    // All five sends succeed, since the sender learns only that the message was delivered. The
    // inbox drops three of them, and the one with a line break must not turn up cut in two.
    for (const std::string& url : {std::string("fishgame://room/7"), std::string("not an address"), tooLong,
                                   std::string("fishgame://a\nb"), std::string("https://example.org/x?y=1")})
        EXPECT_TRUE(SendAddressToRunningPlayer(path, url, &error)) << error;
    const std::vector<std::string> expected = {"fishgame://room/7", "https://example.org/x?y=1"};
    EXPECT_EQ(Collect(inbox, 2), expected);

    inbox.Close();
    EXPECT_NE(stat(path.c_str(), &info), 0) << "the socket file goes with the inbox";
    EXPECT_FALSE(SendAddressToRunningPlayer(path, "fishgame://late", &error));
    EXPECT_NE(error.find("no player listens"), std::string::npos) << error;
}

TEST(UrlInboxTest, OnePlayerListensAndALeftOverSocketIsReplacedButNothingElse)
{
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/inbox.sock";
    std::string error;
    {
        UrlInbox first;
        ASSERT_TRUE(first.Open(path, &error)) << error;
        UrlInbox second;
        EXPECT_FALSE(second.Open(path, &error));
        EXPECT_NE(error.find("another player listens"), std::string::npos) << error;
        EXPECT_TRUE(first.TakeAddresses().empty()) << "the probe brings no address";
    }
    // A socket left by a player that ended without removing it.
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating null is not copied; the zeroed structure supplies it.
    memcpy(address.sun_path, path.c_str(), path.size());
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // Closing a Unix socket does not remove its file, so the path stays behind with nobody
    // listening.
    close(stale);
    UrlInbox replaced;
    EXPECT_TRUE(replaced.Open(path, &error)) << error;
    replaced.Close();

    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // Open looks at the path.
    std::ofstream(path) << "a file of the user's";
    UrlInbox refused;
    EXPECT_FALSE(refused.Open(path, &error));
    std::ifstream kept(path);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "a file of the user's") << "left alone";
}

// Another user's process cannot hand over an address.
TEST(UrlInboxTest, AnotherUsersSenderIsRefused)
{
    if (getuid() != 0)
        GTEST_SKIP() << "becoming another user needs root";
    TemporaryFolder folder;
    // Lets the other user enter the folder, so that the refusal can come from the socket and not
    // from the path lookup.
    chmod(folder.Path().c_str(), 0755);
    const std::string path = folder.Path() + "/inbox.sock";
    UrlInbox inbox;
    std::string error;
    ASSERT_TRUE(inbox.Open(path, &error)) << error;
    const pid_t child = fork();
    if (child == 0)
    {
        // The group has to change first: after setuid the process no longer has the right to do
        // it.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        // The child leaves by _exit so that its copies of the inbox and the folder are not
        // destroyed, which could remove what the parent still uses. Status 0 means refused, 1
        // accepted, 2 that the user could not be changed.
        _exit(SendAddressToRunningPlayer(path, "fishgame://intruder", nullptr) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the socket refused the other user";
    // Nothing should arrive, so Collect polls for its full time before it returns.
    EXPECT_TRUE(Collect(inbox, 1).empty());
}

// The path depends on the bundle alone within one runtime folder, so a sender can work out where
// the player of the same bundle listens.
TEST(UrlInboxTest, EachBundleHasItsInboxInTheUsersRuntimeFolder)
{
    {
        ScopedEnvironmentVariable runtime{"XDG_RUNTIME_DIR", "/run/user/1000"};
        const std::string a = UrlInboxPathForBundle("/games/fish");
        EXPECT_EQ(a.rfind("/run/user/1000/vorta-player-", 0), 0U) << a;
        EXPECT_EQ(a, UrlInboxPathForBundle("/games/fish"));
        EXPECT_NE(a, UrlInboxPathForBundle("/games/other"));
    }
    ScopedEnvironmentVariable none{"XDG_RUNTIME_DIR", ""};
    EXPECT_EQ(UrlInboxPathForBundle("/games/fish"), "") << "no runtime folder, no inbox";
}
