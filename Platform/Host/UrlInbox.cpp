/*
 * Passes an address from one launch of the player to another over a Unix stream socket. The sender
 * connects, writes the bytes and closes; that close is the only end mark a message has. On the
 * other side Open makes the socket, and repeated TakeAddresses calls gather each sender's bytes in
 * m_Senders until the stream ends, then check them with IsWellFormedURL. Both sides must use the
 * same path.
 */
#include "Platform/Host/UrlInbox.h"

#include "Platform/Host/UrlOpener.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// A sender that has not finished after this many takes (ticks) is dropped.
constexpr int kMaxSenderPolls = 120;

void SetError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

// The path must be shorter than the array, so that the zero fill leaves a terminator. On Linux the
// array has 108 bytes, which allows 107 characters.
bool MakeAddress(const std::string& path, sockaddr_un& address, std::string* error)
{
    memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
    {
        SetError(error, "the inbox path is empty or too long");
        return false;
    }
    memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// The kernel recorded these credentials when the peer connected, so nothing the sender writes
// alters them. A failed query counts as another user.
bool SameUser(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == getuid();
}
} // namespace

UrlInbox::~UrlInbox()
{
    Close();
}

bool UrlInbox::Open(const std::string& path, std::string* error)
{
    // Must come before the probe, which would otherwise reach this object's own listener.
    Close();
    sockaddr_un address;
    if (!MakeAddress(path, address, error))
        return false;
    std::string probeError;
    if (SendAddressToRunningPlayer(path, "", &probeError))
    {
        SetError(error, "another player listens at " + path);
        return false;
    }
    // Nobody listens: a socket file left behind goes; anything else at the path stays and the
    // inbox is not made.
    struct stat existing;
    // lstat looks at the entry itself, so a symbolic link is refused even if it points to a
    // socket. A stale socket file has to go because bind fails on an existing path.
    if (lstat(path.c_str(), &existing) == 0)
    {
        if (!S_ISSOCK(existing.st_mode) || existing.st_uid != getuid() || unlink(path.c_str()) != 0)
        {
            SetError(error, path + " is there and is not a socket of this user's");
            return false;
        }
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        SetError(error, std::string("socket: ") + strerror(errno));
        return false;
    }
    // The socket is the user's alone from the moment it exists.
    const mode_t mask = umask(0077);
    // The mask belongs to the whole process, so it is put back straight after bind, which creates
    // the file.
    const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    umask(mask);
    if (bound != 0 || listen(fd, 8) != 0)
    {
        SetError(error, path + ": " + strerror(errno));
        close(fd);
        return false;
    }
    // Set only on success: Close unlinks the path whenever a listener is held, so a failed Open
    // must not leave one.
    m_Listener = fd;
    m_Path = path;
    return true;
}

void UrlInbox::Close()
{
    for (Sender& sender : m_Senders)
        close(sender.fd);
    m_Senders.clear();
    if (m_Listener >= 0)
    {
        close(m_Listener);
        unlink(m_Path.c_str());
    }
    m_Listener = -1;
    m_Path.clear();
}

std::vector<std::string> UrlInbox::TakeAddresses()
{
    std::vector<std::string> addresses;
    if (m_Listener < 0)
        return addresses;
    for (;;)
    {
        // The listener does not block, so this fails once no sender is waiting.
        const int fd = accept4(m_Listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            break;
        if (!SameUser(fd))
        {
            close(fd);
            continue;
        }
        m_Senders.push_back(Sender{fd, std::string(), 0});
    }
    for (auto sender = m_Senders.begin(); sender != m_Senders.end();)
    {
        bool done = false;
        bool valid = true;
        char buffer[1024];
        for (;;)
        {
            const ssize_t got = read(sender->fd, buffer, sizeof(buffer));
            if (got > 0)
            {
                sender->data.append(buffer, static_cast<size_t>(got));
                if (sender->data.size() > kMaxMessage)
                {
                    done = true;
                    valid = false;
                    break;
                }
                continue;
            }
            // Zero means the sender closed and the message is complete. EAGAIN leaves done false,
            // so what came so far waits for the next call.
            if (got == 0)
                done = true;
            else if (errno == EINTR)
                continue;
            else if (errno != EAGAIN && errno != EWOULDBLOCK)
            {
                done = true;
                valid = false;
            }
            break;
        }
        // Only takes that leave the message unfinished count; the 121st drops the sender and its
        // partial data.
        if (!done && ++sender->polls > kMaxSenderPolls)
        {
            done = true;
            valid = false;
        }
        if (!done)
        {
            ++sender;
            continue;
        }
        if (valid && IsWellFormedURL(sender->data))
            addresses.push_back(sender->data);
        close(sender->fd);
        sender = m_Senders.erase(sender);
    }
    return addresses;
}

bool SendAddressToRunningPlayer(const std::string& path, const std::string& url, std::string* error)
{
    sockaddr_un address;
    if (!MakeAddress(path, address, error))
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        SetError(error, std::string("socket: ") + strerror(errno));
        return false;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    {
        SetError(error, "no player listens at " + path);
        close(fd);
        return false;
    }
    size_t sent = 0;
    while (sent < url.size())
    {
        // May take only part: if 3 of 10 bytes go, the next turn sends the other 7. Without
        // MSG_NOSIGNAL a closed peer would raise SIGPIPE, which by default ends the process.
        const ssize_t wrote = send(fd, url.data() + sent, url.size() - sent, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
        {
            SetError(error, std::string("the address could not be sent: ") + strerror(errno));
            close(fd);
            return false;
        }
        sent += static_cast<size_t>(wrote);
    }
    close(fd);
    return true;
}

std::string UrlInboxPathForBundle(const std::string& bundleFolder)
{
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime != '/')
        return std::string();
    char resolved[PATH_MAX];
    // Resolving links and relative parts gives different spellings of a folder the same name; a
    // folder that cannot be resolved is hashed as spelled.
    const std::string folder = realpath(bundleFolder.c_str(), resolved) != nullptr ? std::string(resolved) : bundleFolder;
    // FNV-1a of the folder: one inbox per bundle.
    uint64_t hash = 1469598103934665603ULL;
    for (const char c : folder)
    {
        // The cast stops bytes from 0x80 up from being sign-extended into the high bits.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    char name[64];
    // The name takes 35 characters (14 + 16 digits + 5), which leaves 72 of the 107 for the
    // runtime folder.
    snprintf(name, sizeof(name), "/vorta-player-%016llx.sock", static_cast<unsigned long long>(hash));
    return std::string(runtime) + name;
}
