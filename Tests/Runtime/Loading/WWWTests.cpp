#include "Classes/HostWebTransfers.h"
#include "Platform/Foundation/HttpTransfers.h"
#include "Runtime/Core/FileStream.h"
#include "Runtime/Core/VortaWebStream.h"
#include "Runtime/Loading/WWW.h"
#include "Runtime/Loading/iPhoneWWW.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackWebServer.h"
#include "Tests/Support/ScopedAddressSpaceLimit.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

namespace
{
struct Releaser
{
    void operator()(WWW* request) const
    {
        if (request != nullptr)
            request->Release();
    }
};
using RequestPtr = std::unique_ptr<WWW, Releaser>;

std::string ServerScript()
{
    return std::string(SourceFolder()) + "/Tests/Runtime/Loading/Reference/web_server.py";
}

class WWWRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallHostWebTransfers();
        m_Server = std::make_unique<LoopbackWebServer>(ServerScript(), m_Folder.Path() + "/requests.jsonl");
        ASSERT_NE(m_Server->Port(), 0) << "the loopback web server did not start";
    }
    void TearDown() override
    {
        m_Server.reset();
        RemoveHostWebTransfers();
    }

    static RequestPtr Get(const std::string& url, const WWWHeaders& headers = {})
    {
        return RequestPtr(WWW::Create(url.c_str(), nullptr, -1, headers, false, false, 0, 0));
    }
    static RequestPtr Post(const std::string& url, const std::string& body, const WWWHeaders& headers = {})
    {
        return RequestPtr(WWW::Create(url.c_str(), body.data(), static_cast<int>(body.size()), headers, false,
                                      false, 0, 0));
    }

    // Moves the transfers along as the main thread's blocking waits do, for at most 20 s (a bound
    // against hanging the run, not a time the request must meet).
    template <typename Condition>
    static bool RunUntil(Condition condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            PerformWWWTransfers(10);
            // The player loop's step after the transfers: the streams' levels and progress.
            UpdateWebStreams();
        }
        return true;
    }
    static bool RunUntilDone(WWW& request)
    {
        return RunUntil([&] { return request.IsDone(); });
    }

    static std::string Error(WWW& request) { return request.GetError() != nullptr ? request.GetError() : ""; }

    TemporaryFolder m_Folder;
    std::unique_ptr<LoopbackWebServer> m_Server;
};

TEST_F(WWWRequestTest, AGetSendsNoHeadersAndAPostSendsItsBodyHeadersAndOwnLength)
{
    const WWWHeaders headers{{"Content-Length", "999"}, {"X-Test", "yes"}};
    RequestPtr get = Get(m_Server->Url("/echo"), headers);
    RequestPtr post = Post(m_Server->Url("/echo"), "a=1&b=2", headers);
    ASSERT_TRUE(get && post);
    ASSERT_TRUE(RunUntilDone(*get));
    ASSERT_TRUE(RunUntilDone(*post));
    EXPECT_EQ(Error(*get), "");
    EXPECT_EQ(Error(*post), "");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(post->GetData()), post->GetSize()), "echo 7");

    const auto requests = m_Server->Requests();
    ASSERT_EQ(requests.size(), 2U);
    const auto& sentGet = requests[0].method == "GET" ? requests[0] : requests[1];
    const auto& sentPost = requests[0].method == "POST" ? requests[0] : requests[1];
    EXPECT_EQ(sentGet.method, "GET");
    EXPECT_FALSE(sentGet.HasHeader("X-Test"));
    EXPECT_FALSE(sentGet.HasHeader("Content-Length"));
    EXPECT_EQ(sentPost.method, "POST");
    EXPECT_EQ(sentPost.body, "a=1&b=2");
    EXPECT_EQ(sentPost.Header("X-Test"), "yes");
    // The header map cannot replace the body's length.
    EXPECT_EQ(sentPost.Header("Content-Length"), "7");
}

TEST_F(WWWRequestTest, AHeaderThatCouldEndItsLineIsNotSent)
{
    LogCapture log;
    RequestPtr post = Post(m_Server->Url("/echo"), "x", {{"X-Good", "1"}, {"X-Bad", "1\r\nX-Injected: 1"}});
    ASSERT_TRUE(post && RunUntilDone(*post));
    const auto requests = m_Server->Requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].Header("X-Good"), "1");
    EXPECT_FALSE(requests[0].HasHeader("X-Bad"));
    EXPECT_FALSE(requests[0].HasHeader("X-Injected"));
    EXPECT_TRUE(log.Contains("'X-Bad' is not sent"));
}

TEST_F(WWWRequestTest, AnErrorStatusFinishesTheRequestWithItsCodeFirst)
{
    struct Case
    {
        int code;
        const char* text;
    };
    for (const Case& c : {Case{404, "404 Not Found"}, Case{403, "403 Forbidden"},
                          Case{500, "500 Internal Server Error"}})
    {
        SCOPED_TRACE(c.code);
        RequestPtr request = Get(m_Server->Url("/status/" + std::to_string(c.code)));
        ASSERT_TRUE(request && RunUntilDone(*request));
        EXPECT_TRUE(request->IsDownloadFinished());
        EXPECT_EQ(Error(*request), c.text);
    }
}

TEST_F(WWWRequestTest, UrlCredentialsAreSentOnlyAfterAChallengeAndInItsScheme)
{
    struct Case
    {
        const char* path;
        const char* password;
        const char* scheme;
        const char* error;
    };
    for (const Case& c : {Case{"/basic", "secret", "Basic ", ""}, Case{"/digest", "secret", "Digest ", ""},
                          Case{"/basic", "wrong", "Basic ", "401 Unauthorized"},
                          Case{"/digest", "wrong", "Digest ", "401 Unauthorized"}})
    {
        SCOPED_TRACE(std::string(c.path) + " " + c.password);
        const size_t before = m_Server->Requests().size();
        const std::string url =
            "http://user:" + std::string(c.password) + "@127.0.0.1:" + std::to_string(m_Server->Port()) + c.path;
        RequestPtr request = Get(url);
        ASSERT_TRUE(request && RunUntilDone(*request));
        EXPECT_EQ(std::string(request->GetUrl()), m_Server->Url(c.path));
        EXPECT_EQ(Error(*request), c.error);

        const auto requests = m_Server->Requests();
        // One try without credentials, one with them; a refused credential is not tried again.
        ASSERT_EQ(requests.size() - before, 2U);
        EXPECT_FALSE(requests[before].HasHeader("Authorization"));
        EXPECT_EQ(requests[before + 1].Header("Authorization").rfind(c.scheme, 0), 0U)
            << requests[before + 1].Header("Authorization");
    }
}

TEST_F(WWWRequestTest, CredentialsDoNotFollowARedirectToAnotherHost)
{
    const std::string port = std::to_string(m_Server->Port());
    const std::string url = "http://user:secret@127.0.0.1:" + port + "/redirect?to=http://localhost:" + port + "/basic";
    RequestPtr request = Get(url);
    ASSERT_TRUE(request && RunUntilDone(*request));
    EXPECT_EQ(Error(*request).rfind("401 ", 0), 0U) << Error(*request);
    bool reachedOtherHost = false;
    for (const auto& sent : m_Server->Requests())
    {
        EXPECT_FALSE(sent.HasHeader("Authorization")) << sent.host << sent.path;
        reachedOtherHost |= sent.host.rfind("localhost", 0) == 0;
    }
    EXPECT_TRUE(reachedOtherHost);
}

TEST_F(WWWRequestTest, RedirectsAreFollowedTenTimesOverHttpOnly)
{
    RequestPtr followed = Get(m_Server->Url("/redirect?to=/data%3Fsize%3D10"));
    RequestPtr loop = Get(m_Server->Url("/loop"));
    RequestPtr toFile = Get(m_Server->Url("/redirect?to=file:///etc/hostname"));
    ASSERT_TRUE(followed && loop && toFile);
    ASSERT_TRUE(RunUntilDone(*followed) && RunUntilDone(*loop) && RunUntilDone(*toFile));
    EXPECT_EQ(Error(*followed), "");
    EXPECT_EQ(followed->GetSize(), 10U);
    EXPECT_NE(Error(*loop), "");
    EXPECT_NE(Error(*toFile), "");
    EXPECT_EQ(toFile->GetSize(), 0U);
    size_t loops = 0;
    for (const auto& sent : m_Server->Requests())
        loops += sent.path == "/loop";
    // The first request and ten redirects.
    EXPECT_EQ(loops, 11U);
}

TEST_F(WWWRequestTest, ProgressFollowsTheAnnouncedLengthAndUploadEndsWithTheResponse)
{
    RequestPtr request = Get(m_Server->Url("/data?size=400000&chunk=40000&pause=0.05"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->GetProgress(), 0.0F);
    EXPECT_EQ(request->GetUploadProgress(), 0.0F);
    ASSERT_TRUE(RunUntil([&] { return request->GetSize() > 0 && !request->IsDone(); }));
    EXPECT_EQ(request->GetUploadProgress(), 1.0F);
    EXPECT_EQ(request->GetEstimatedSize(), 400000U);
    EXPECT_GT(request->GetProgress(), 0.0F);
    EXPECT_LT(request->GetProgress(), 1.0F);
    EXPECT_GT(request->GetETA(), 0.0);
    ASSERT_TRUE(RunUntilDone(*request));
    EXPECT_EQ(request->GetProgress(), 1.0F);
    EXPECT_EQ(request->GetETA(), 0.0);
    const std::string expected = [] {
        std::string bytes(400000, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(((i % 65536) * 7 + 3) & 0xFF);
        return bytes;
    }();
    ASSERT_EQ(request->GetSize(), expected.size());
    EXPECT_EQ(std::memcmp(request->GetData(), expected.data(), expected.size()), 0);

    RequestPtr unknown = Get(m_Server->Url("/nolength?size=5000"));
    ASSERT_TRUE(unknown && RunUntilDone(*unknown));
    EXPECT_EQ(unknown->GetSize(), 5000U);
    EXPECT_EQ(unknown->GetProgress(), 0.0F);
    EXPECT_EQ(unknown->GetEstimatedSize(), 0U);
}

TEST_F(WWWRequestTest, ResponseHeadersAreNameColonValueLines)
{
    RequestPtr request = Get(m_Server->Url("/headers"));
    ASSERT_TRUE(request && RunUntilDone(*request));
    const std::string headers = request->GetResponseHeaders();
    EXPECT_NE(headers.find("X-One: 1\n"), std::string::npos) << headers;
    EXPECT_NE(headers.find("X-Two: two words\n"), std::string::npos) << headers;
    EXPECT_EQ(headers.find("HTTP/1."), std::string::npos) << headers;
}

TEST_F(WWWRequestTest, CancelEndsAStalledRequestAtOnceAndLeavesAFinishedOneAlone)
{
    RequestPtr stalled = Get(m_Server->Url("/stall?size=100000"));
    ASSERT_TRUE(stalled && RunUntil([&] { return stalled->GetSize() == 25000; }));
    EXPECT_FALSE(stalled->IsDone());
    stalled->Cancel();
    EXPECT_TRUE(stalled->IsDone());
    EXPECT_TRUE(stalled->IsDownloadFinished());
    EXPECT_EQ(stalled->GetSize(), 25000U);
    EXPECT_EQ(Error(*stalled), "");
    PerformWWWTransfers(0);
    EXPECT_EQ(stalled->GetSize(), 25000U);

    RequestPtr finished = Get(m_Server->Url("/status/404"));
    ASSERT_TRUE(finished && RunUntilDone(*finished));
    const std::string error = Error(*finished);
    finished->Cancel();
    EXPECT_EQ(Error(*finished), error);
    EXPECT_TRUE(finished->IsDone());
}

// A server that sends its headers and goes silent, and a listener that never takes the
// connection, end their requests with libcurl's time-out text once the limits (shortened here)
// pass; the bytes that did arrive stay.
TEST_F(WWWRequestTest, ASilentServerEndsTheRequestWithATimeOutError)
{
    Foundation::HttpTransfers* transfers = GetHostHttpTransfers();
    ASSERT_NE(transfers, nullptr);
    Foundation::HttpTimeLimits limits;
    limits.connectMilliseconds = 500;
    // Long enough for a loaded machine's server to send its first bytes before it goes silent.
    limits.lowSpeedSeconds = 3;
    transfers->SetTimeLimits(limits);

    RequestPtr stalled = Get(m_Server->Url("/stall?size=100000"));
    ASSERT_TRUE(stalled && RunUntilDone(*stalled));
    EXPECT_EQ(stalled->GetSize(), 25000U);
    EXPECT_EQ(Error(*stalled), "Operation too slow. Less than 1 bytes/sec transferred the last 3 seconds");

    // A listener with no room in its queue: once one connection fills it, the kernel leaves
    // further connection requests unanswered.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    std::vector<int> fillers;
    for (int i = 0; i < 2; ++i)
    {
        fillers.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
        connect(fillers.back(), reinterpret_cast<sockaddr*>(&address), sizeof(address));
    }
    RequestPtr unanswered = Get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/");
    const bool done = unanswered && RunUntilDone(*unanswered);
    const std::string error = unanswered ? Error(*unanswered) : "";
    for (int filler : fillers)
        close(filler);
    close(listener);
    ASSERT_TRUE(done);
    // The transfer library words a connect that runs out of time by where it was stopped:
    // "Failed to connect to 127.0.0.1 port N after M ms: Timeout was reached" or, on a busy
    // machine, "Connection timeout after M ms". Either is the time-out error.
    const bool connectFailed = error.rfind("Failed to connect to 127.0.0.1 port ", 0) == 0 &&
                               error.find(" ms: Timeout was reached") != std::string::npos;
    const bool connectTimedOut = error.rfind("Connection timeout after ", 0) == 0;
    EXPECT_TRUE(connectFailed || connectTimedOut) << error;
    EXPECT_EQ(unanswered->GetSize(), 0U);
}

TEST_F(WWWRequestTest, OnlyADownloadWithAStreamSignatureFeedsAWebStream)
{
    const std::string stream = std::string(TestDataFolder()) + "/StreamReference/raw3.stream";
    RequestPtr signed_ = Get(m_Server->Url("/file?path=" + stream));
    RequestPtr plain = Get(m_Server->Url("/data?size=3000"));
    ASSERT_TRUE(signed_ && plain);
    ASSERT_TRUE(RunUntilDone(*signed_) && RunUntilDone(*plain));
    EXPECT_EQ(plain->GetWebStream(), nullptr);
    ASSERT_NE(signed_->GetWebStream(), nullptr);
    EXPECT_TRUE(signed_->CompleteWebStream());
    EXPECT_FALSE(signed_->GetWebStream()->HasError()) << signed_->GetWebStream()->GetErrorMessage();
    EXPECT_EQ(signed_->GetEstimatedSize(), signed_->GetSize());
}

TEST_F(WWWRequestTest, WhatIsReservedAheadFromAnAnnouncedLengthIsCapped)
{
    const uint32_t limit = GetWebStreamMaxDataSize();
    SetWebStreamMaxDataSize(1u << 20);
    RequestPtr request = Get(m_Server->Url("/lie?length=4294967296&size=3000"));
    ASSERT_TRUE(request && RunUntilDone(*request));
    SetWebStreamMaxDataSize(limit);
    auto* plain = static_cast<iPhoneWWW*>(request.get());
    EXPECT_LE(plain->GetCapacity(), size_t{1u << 20});
    EXPECT_EQ(plain->GetSize(), 3000U);
    // The connection closed short of what it announced.
    EXPECT_NE(Error(*request), "");
}

TEST_F(WWWRequestTest, ABufferThatCannotGrowFinishesTheRequestWithOutOfMemory)
{
    // The announced length is reserved ahead at the first bytes (up to the stream limit, 512 MB
    // by default), which an address space with 64 MB of room cannot give.
    ScopedAddressSpaceLimit limit(64u << 20);
    if (!limit.Active())
        GTEST_SKIP() << "no address-space limit in this build";
    LogCapture log;
    RequestPtr request = Get(m_Server->Url("/lie?length=" + std::to_string(kDefaultWebStreamMaxDataSize) + "&size=3000"));
    ASSERT_TRUE(request && RunUntilDone(*request));
    EXPECT_EQ(Error(*request), "WWW: out of memory");
    EXPECT_TRUE(request->IsDownloadFinished());
    EXPECT_EQ(request->GetSize(), 0U);
    EXPECT_TRUE(log.Contains("WWW: out of memory"));
}

TEST(WWWRequest, WithoutWebTransfersNoRequestIsMade)
{
    LogCapture log;
    ASSERT_EQ(GetWebTransfers(), nullptr);
    EXPECT_EQ(WWW::Create("http://127.0.0.1:1/", nullptr, -1, {}, false, false, 0, 0), nullptr);
    EXPECT_TRUE(log.Contains("this host has no web transfer"));
}

TEST(WWWRequest, HttpsVerifiesTheServerCertificate)
{
    TemporaryFolder folder;
    InstallHostWebTransfers();
    {
        LoopbackWebServer server(ServerScript(), folder.Path() + "/requests.jsonl", folder.Path());
        ASSERT_NE(server.Port(), 0);
        auto run = [](const std::string& url) {
            RequestPtr request(WWW::Create(url.c_str(), nullptr, -1, {}, false, false, 0, 0));
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (request && !request->IsDone() && std::chrono::steady_clock::now() < end)
                PerformWWWTransfers(10);
            return request;
        };
        RequestPtr untrusted = run(server.Url("/data?size=10", "https"));
        ASSERT_TRUE(untrusted && untrusted->IsDone());
        EXPECT_NE(std::string(untrusted->GetError() != nullptr ? untrusted->GetError() : ""), "");
        EXPECT_EQ(untrusted->GetSize(), 0U);

        // The same server, once its certificate is trusted: the failure above is the verification.
        GetHostHttpTransfers()->SetCertificateAuthorities(folder.Path() + "/cert.pem");
        RequestPtr trusted = run(server.Url("/data?size=10", "https"));
        ASSERT_TRUE(trusted && trusted->IsDone());
        EXPECT_EQ(trusted->GetError(), nullptr) << trusted->GetError();
        EXPECT_EQ(trusted->GetSize(), 10U);
    }
    RemoveHostWebTransfers();
}

TEST(WWWRequest, CredentialsAreReadFromTheAuthorityOnly)
{
    struct Case
    {
        const char* url;
        bool present;
        const char* user;
        const char* passwd;
        const char* stripped;
    };
    const std::string longUser(300, 'u');
    const Case cases[] = {
        {"http://u:p@host/x", true, "u", "p", "http://host/x"},
        {"https://u:p@host:8080/x?y=1", true, "u", "p", "https://host:8080/x?y=1"},
        {"http://u@host/", true, "u", "", "http://host/"},
        {"http://u:@host", true, "u", "", "http://host"},
        {"http://host/x@y", false, "", "", "http://host/x@y"},
        {"http://host/?q=a@b", false, "", "", "http://host/?q=a@b"},
        {"http://host#a@b", false, "", "", "http://host#a@b"},
        {"u:p@host/x", true, "u", "p", "host/x"},
        {"host/a@b", false, "", "", "host/a@b"},
        {"http://u:p:q@host/", true, "u", "p:q", "http://host/"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        const URLCredentials parsed = ParseURLCredentials(c.url);
        EXPECT_EQ(parsed.present, c.present);
        EXPECT_EQ(parsed.user, c.user);
        EXPECT_EQ(parsed.passwd, c.passwd);
        EXPECT_EQ(parsed.url, c.stripped);
    }
    const URLCredentials parsed = ParseURLCredentials("http://" + longUser + ":p@host/");
    EXPECT_EQ(parsed.user.size(), 255U);
    EXPECT_EQ(parsed.url, "http://host/");
}

TEST(WWWRequest, ResponseHeaderLinesBuildTheTextOfTheLastResponse)
{
    Foundation::ResponseHeaderParser parser;
    auto feed = [&parser](std::initializer_list<const char*> lines) {
        for (const char* line : lines)
            EXPECT_FALSE(parser.AddLine(line, std::strlen(line))) << line;
        EXPECT_TRUE(parser.AddLine("\r\n", 2));
    };
    feed({"HTTP/1.1 302 Found\r\n", "Location: /x\r\n"});
    EXPECT_EQ(parser.status, 302);
    EXPECT_TRUE(parser.hasLocation);
    feed({"HTTP/1.1 200 OK\r\n", "Content-Length:  12 \r\n", "X-Long: a\r\n", "\t b\r\n", "no colon here\r\n",
          ": no name\r\n"});
    EXPECT_FALSE(parser.hasLocation);
    EXPECT_EQ(parser.status, 200);
    EXPECT_EQ(parser.reason, "OK");
    EXPECT_EQ(parser.contentLength, 12);
    EXPECT_EQ(parser.header, "Content-Length: 12\nX-Long: a b\n");

    parser.AddLine("HTTP/1.0 404\r\n", 14);
    EXPECT_EQ(parser.status, 404);
    EXPECT_EQ(parser.reason, "");
    EXPECT_EQ(parser.header, "");
    parser.AddLine("Content-Length: 99999999999999999999\r\n", 38);
    EXPECT_EQ(parser.contentLength, -1);

    parser.AddLine("HTTP/1.1 012 Odd\r\n", 18);
    EXPECT_EQ(parser.status, 0);

    // A bare carriage return or NUL inside a line cannot start a line of the text of its own.
    const char inner[] = "X-A: b\rX-Forged: c\0d\r\n";
    parser.AddLine(inner, sizeof(inner) - 1);
    EXPECT_EQ(parser.header, "X-A: b X-Forged: c d\n");
}
} // namespace
