#pragma once

#include <string>
#include <vector>

// The running player's inbox for addresses it is asked to open: a local socket in the user's
// runtime folder. A later launch asked to open an address hands it to the running player and
// ends. Only the same user's processes reach the socket (its folder is the user's own, the
// socket is the user's alone) and each sender's credentials are checked again. An address is
// one message of at most 8192 bytes; what is not a well-formed address is dropped. Main thread.
class UrlInbox
{
public:
    static constexpr size_t kMaxMessage = 8192;

    UrlInbox() = default;
    ~UrlInbox();
    UrlInbox(const UrlInbox&) = delete;
    UrlInbox& operator=(const UrlInbox&) = delete;

    // Listens at the path. A socket file nobody listens on (left by a player that ended) is
    // replaced; false with the reason when another player listens there or the socket cannot
    // be made.
    bool Open(const std::string& path, std::string* error);
    // Stops listening and removes the socket file.
    void Close();
    bool IsOpen() const { return m_Listener >= 0; }

    // Takes the senders waiting and what they sent so far, without waiting for any; the
    // addresses complete since the last call, in arrival order.
    std::vector<std::string> TakeAddresses();

private:
    struct Sender
    {
        int fd = -1;
        std::string data;
        int polls = 0;
    };
    int m_Listener = -1;
    std::string m_Path;
    std::vector<Sender> m_Senders;
};

// Hands the address to the player listening at the path: true once it is sent; false with the
// reason when none listens there.
bool SendAddressToRunningPlayer(const std::string& path, const std::string& url, std::string* error);

// The inbox of the player of a bundle: in $XDG_RUNTIME_DIR, named from the bundle folder; empty
// when the user has no runtime folder.
std::string UrlInboxPathForBundle(const std::string& bundleFolder);
