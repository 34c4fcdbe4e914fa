// VORTA_OWN_UNIT: the socket headers' names stay out of the other audio tests' unit.
#include "Tests/Runtime/Audio/AudioTestSupport.h"

#include "Runtime/Audio/AudioModule.h"
#include "Tests/Support/LogCapture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

// Sounds made from downloads: a real HTTP exchange on a loopback socket feeds the download, whose
// bytes the clip's file callbacks hand to the kit as they arrive.

namespace
{
using namespace std::chrono_literals;

// Serves one body to one GET on a loopback port: the first `firstPart` bytes at once, the rest
// when SendRest is called. Without a length header the body ends with the connection.
class LoopbackHttpServer
{
public:
    // Members are initialised in declaration order, so m_Body is already filled when its size
    // bounds m_FirstPart. That bound keeps the subtraction m_Body.size() - m_FirstPart in Serve
    // from wrapping around when a test asks for more than the body holds.
    LoopbackHttpServer(std::vector<uint8_t> body, size_t firstPart, bool sendLength)
        : m_Body(std::move(body)), m_FirstPart(std::min(firstPart, m_Body.size())), m_SendLength(sendLength)
    {
        m_Listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, which getsockname then writes back into
        // address. Tests running side by side therefore do not compete for a fixed number.
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        if (m_Listener < 0 || bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(m_Listener, 1) != 0 || getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        {
            ADD_FAILURE() << "no loopback listener: " << std::strerror(errno);
            return;
        }
        m_Port = ntohs(address.sin_port);
        // The thread starts last, when the socket is listening and the members declared below
        // m_Thread exist too. A client that connects before Serve reaches accept waits in the
        // listen queue.
        m_Thread = std::thread([this] { Serve(); });
    }
    // SendRest has to come before the join, because Serve may be waiting for m_Rest and would
    // otherwise never end. The join also counts on one client having connected, since accept has
    // no time limit. The listener is closed last because Serve uses it.
    ~LoopbackHttpServer()
    {
        SendRest();
        if (m_Thread.joinable())
            m_Thread.join();
        if (m_Listener >= 0)
            close(m_Listener);
    }
    int Port() const { return m_Port; }
    void SendRest()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The flag stays set, so a call made before Serve reaches its wait still counts. Setting
        // it under the mutex keeps the notification from slipping in between the waiter's check
        // and its sleep.
        m_Rest = true;
        m_Go.notify_all();
    }
    std::string Request()
    {
        // Serve writes the request from its own thread, so a copy is taken under the lock. It is
        // empty until the request has been read.
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Request;
    }

private:
    void Serve()
    {
        const int client = accept(m_Listener, nullptr, nullptr);
        if (client < 0)
            return;
        std::string request;
        char buffer[1024];
        // TCP may deliver the header in pieces, even splitting the blank line that ends it, so the
        // search runs over all that has been collected and not just the newest piece.
        while (request.find("\r\n\r\n") == std::string::npos)
        {
            const ssize_t n = recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            request.append(buffer, static_cast<size_t>(n));
        }
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Request = request;
        }
        std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
        if (m_SendLength)
            head += "Content-Length: " + std::to_string(m_Body.size()) + "\r\n";
        head += "\r\n";
        SendAll(client, head.data(), head.size());
        SendAll(client, m_Body.data(), m_FirstPart);
        {
            // The lock is released while waiting, which lets SendRest and Request in. If SendRest
            // has already been called, the wait returns at once.
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Go.wait(lock, [this] { return m_Rest; });
        }
        SendAll(client, m_Body.data() + m_FirstPart, m_Body.size() - m_FirstPart);
        // Ending the sending side is what tells the client that the body is over: its recv returns
        // 0. Without a length header there is no other sign.
        shutdown(client, SHUT_WR);
        close(client);
    }
    static void SendAll(int socket, const void* data, size_t size)
    {
        const auto* at = static_cast<const uint8_t*>(data);
        // send may take fewer bytes than offered, so the loop moves on by what was accepted.
        // MSG_NOSIGNAL turns a connection closed by the peer into an error return, which ends the
        // loop, where a SIGPIPE would end the test process.
        while (size > 0)
        {
            const ssize_t n = send(socket, at, size, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            at += n;
            size -= static_cast<size_t>(n);
        }
    }

    std::vector<uint8_t> m_Body;
    size_t m_FirstPart;
    bool m_SendLength;
    int m_Listener = -1;
    int m_Port = 0;
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Go;
    bool m_Rest = false;
    std::string m_Request;
};

// A download of one URL on 127.0.0.1 by HTTP GET, received on its own thread. Progress is the
// share of the announced length, 1 once the body is complete, and 0 while the length is unknown.
// Made with one reference, the test's; the last Release deletes it.
class HttpAudioDownload final : public AudioDownload
{
public:
    HttpAudioDownload(int port, const std::string& path)
        : m_URL("http://127.0.0.1:" + std::to_string(port) + path)
    {
        // The port and path are captured by value because the thread outlives the constructor's
        // arguments.
        m_Thread = std::thread([this, port, path] { Receive(port, path); });
    }
    void Retain() override { ++m_References; }
    // The last Release runs the destructor, which joins the receiving thread, and that thread ends
    // when the server closes the connection. A test therefore calls SendRest before its last
    // Release, or the two would wait for each other.
    void Release() override
    {
        if (--m_References == 0)
            delete this;
    }
    std::string GetURL() override { return m_URL; }
    // The receiving thread appends to m_Body under this same mutex, and an append may move the
    // bytes. A pointer from GetData therefore holds only between LockData and UnlockData. The
    // getters below take no lock themselves, as std::mutex cannot be locked twice by one thread.
    void LockData() override { m_Mutex.lock(); }
    void UnlockData() override { m_Mutex.unlock(); }
    const uint8_t* GetData() override { return m_Body.data(); }
    size_t GetReceivedBytes() override { return m_Body.size(); }
    float GetProgress() override
    {
        if (m_Done)
            return 1.0F;
        // With 16428 of 32812 announced bytes received, this gives about 0.5007. The test for zero
        // keeps an unknown length from being a divisor.
        return m_Length > 0 ? static_cast<float>(static_cast<double>(m_Body.size()) / static_cast<double>(m_Length))
                            : 0.0F;
    }
    void SetAudioClip(AudioClip* clip) override { m_Clip = clip; }
    AudioClip* GetAudioClip() const { return m_Clip; }
    int References() const { return m_References; }

    // Until at least `bytes` of the body (or all of it) have arrived.
    bool WaitFor(size_t bytes)
    {
        // The wait gives up the mutex while it sleeps, so the receiver can go on appending. The
        // result is false only when ten seconds pass; a transfer that ends short of `bytes` also
        // returns true.
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Arrived.wait_for(lock, 10s, [&] { return m_Body.size() >= bytes || m_Done; });
    }
    bool WaitUntilDone()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Arrived.wait_for(lock, 10s, [&] { return m_Done.load(); });
    }

private:
    // Being private, the destructor rules out a local variable or an outside delete, which leaves
    // Release as the way to end the object. The join comes before the members go, since Receive
    // uses them to its end.
    ~HttpAudioDownload() override
    {
        if (m_Thread.joinable())
            m_Thread.join();
    }
    void Receive(int port, const std::string& path)
    {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        if (s < 0 || connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        {
            if (s >= 0)
                close(s);
            // A failed connection also counts as finished, so waiting tests wake at once and do
            // not sit out their ten seconds.
            Finish();
            return;
        }
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        send(s, request.data(), request.size(), MSG_NOSIGNAL);
        std::string head;
        bool inBody = false;
        char buffer[4096];
        while (true)
        {
            const ssize_t n = recv(s, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            const char* bytes = buffer;
            size_t count = static_cast<size_t>(n);
            if (!inBody)
            {
                // Until the blank line is found, the pieces are gathered in head. The piece that
                // completes the header may already carry the first bytes of the body.
                head.append(buffer, count);
                const size_t end = head.find("\r\n\r\n");
                if (end == std::string::npos)
                    continue;
                const size_t length = head.find("Content-Length: ");
                std::lock_guard<std::mutex> lock(m_Mutex);
                // The comparison with end ignores the same words if they turn up in body bytes
                // behind the header. 16 is the length of "Content-Length: ", and strtoull stops at
                // the carriage return after the digits.
                if (length != std::string::npos && length < end)
                    m_Length = std::strtoull(head.c_str() + length + 16, nullptr, 10);
                inBody = true;
                // The four characters of the blank line's "\r\n\r\n" are skipped. What follows
                // them in head is the start of the body, possibly nothing.
                const size_t bodyStart = end + 4;
                m_Body.insert(m_Body.end(), head.begin() + static_cast<std::ptrdiff_t>(bodyStart), head.end());
                m_Arrived.notify_all();
                continue;
            }
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Body.insert(m_Body.end(), bytes, bytes + count);
            m_Arrived.notify_all();
        }
        close(s);
        Finish();
    }
    void Finish()
    {
        // m_Done is set under the mutex although it is atomic, so that a waiter cannot check it,
        // miss this notification and then sleep on.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Done = true;
        m_Arrived.notify_all();
    }

    std::string m_URL;
    std::atomic<int> m_References{1};
    std::mutex m_Mutex;
    std::condition_variable m_Arrived;
    std::vector<uint8_t> m_Body;
    uint64_t m_Length = 0;
    // Atomic because GetProgress reads it without taking the mutex, while the receiving thread may
    // be setting it.
    std::atomic<bool> m_Done{false};
    AudioClip* m_Clip = nullptr;
    std::thread m_Thread;
};

class AudioDownloadTest : public AudioTest
{
protected:
    // 16-bit mono WAV at the output rate: `frames` at 0.25, then `frames` at 0.5.
    std::vector<uint8_t> TwoLevelWav(size_t frames)
    {
        // In 16 bits, 8192 / 32768 is 0.25 and 16384 / 32768 is 0.5. Two distinct levels let a
        // test tell from the mix which half of the file a frame came from.
        std::vector<int16_t> pcm(frames * 2, 8192);
        std::fill(pcm.begin() + static_cast<std::ptrdiff_t>(frames), pcm.end(), int16_t{16384});
        return AudioKitTest::MakeWav16(pcm, 1, Rate());
    }
    IAudio& Audio()
    {
        // A missing module fails the expectation, and the calls then go to a default IAudio, so
        // the test reports the failure and does not crash on a null reference.
        IAudio* audio = GetIAudio();
        EXPECT_NE(audio, nullptr) << "the audio manager's class start-up publishes the module";
        static IAudio none;
        return audio != nullptr ? *audio : none;
    }
    // Frames of the left channel at the level (within a sample's rounding) in [from, to).
    static size_t FramesAt(const AudioKitTest::WavSamples& wav, double level, size_t from, size_t to)
    {
        // Frames beyond the end of the mix are not counted, so a mix that is too short gives a
        // smaller count and fails the comparison. The levels looked for, about 0.177, 0.354 and 0,
        // lie much further apart than the tolerance.
        size_t count = 0;
        for (size_t i = from; i < to && i < wav.Frames(); ++i)
            if (std::abs(wav.At(i, 0) - level) < 1e-3)
                ++count;
        return count;
    }
    // What a 2-D mono source at full volume puts on each side for a sample value.
    static double OnEachSide(double sample) { return sample * std::cos(M_PI / 4); }
};

// The file is 44 + 4096 * 2 * 2 = 16428 bytes, of which 8214 are sent at first. Waiting for
// exactly those fixes the state in which the clip is made, however the threads are scheduled.
TEST_F(AudioDownloadTest, AClipThatWaitsForItsDownloadHasNoSoundUntilTheLastByteArrives)
{
    const size_t frames = 4096;
    const std::vector<uint8_t> wav = TwoLevelWav(frames);
    LoopbackHttpServer server(wav, wav.size() / 2, true);
    auto* download = new HttpAudioDownload(server.Port(), "/sounds/Two%20Levels.WAV");
    ASSERT_TRUE(download->WaitFor(wav.size() / 2));

    auto* clip = static_cast<AudioClip*>(Audio().CreateAudioClipFromDownload(download, false, 0, 0));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetType(), 20) << "a capital WAV extension is a WAV";
    EXPECT_EQ(download->GetAudioClip(), clip);
    EXPECT_EQ(download->References(), 2) << "the clip holds the download";
    EXPECT_EQ(clip->GetSound(), nullptr) << "half the bytes: no sound yet";
    EXPECT_FALSE(clip->IsReadyToPlay());

    server.SendRest();
    ASSERT_TRUE(download->WaitUntilDone());
    EXPECT_NE(server.Request().find("GET /sounds/Two%20Levels.WAV HTTP/1.1"), std::string::npos);
    ASSERT_TRUE(clip->IsReadyToPlay());
    ASSERT_NE(clip->GetSound(), nullptr);
    EXPECT_EQ(clip->GetSampleCount(), static_cast<int>(frames * 2));
    EXPECT_EQ(clip->GetFrequency(), Rate());

    AudioSource* source = MakeSource("source", clip);
    source->Play();
    // Three times 4096 frames cover both levels and as much silence after them, so a clip that ran
    // on too long would show.
    Step(frames * 3);
    // The test keeps its own reference past the clip's destruction, because the next two checks
    // still read the download.
    DestroyObjectNow(clip);
    EXPECT_EQ(download->References(), 1) << "a destroyed clip lets its download go";
    EXPECT_EQ(download->GetAudioClip(), nullptr);
    download->Release();
    const AudioKitTest::WavSamples mix = Finish();
    EXPECT_EQ(FramesAt(mix, OnEachSide(0.25), 0, frames), frames) << "the first half, every frame";
    EXPECT_EQ(FramesAt(mix, OnEachSide(0.5), frames, frames * 2), frames) << "the second half, every frame";
    EXPECT_EQ(FramesAt(mix, 0.0, frames * 2, frames * 3), frames) << "then nothing";
}

// The first part is 44 + 16384 = 16428 of 32812 bytes, which ends exactly where the second level
// begins. Playing starts before SendRest, so the stream is opened on half a file, and the clock is
// stepped after the rest has arrived, so the mix does not depend on network timing.
TEST_F(AudioDownloadTest, AClipThatStreamsWhileDownloadingStartsOnWhatHasArrivedAndPlaysOnPastIt)
{
    const size_t frames = 8192;
    const std::vector<uint8_t> wav = TwoLevelWav(frames);
    const size_t firstPart = 44 + frames * 2; // the header and the first level
    LoopbackHttpServer server(wav, firstPart, true);
    auto* download = new HttpAudioDownload(server.Port(), "/two-levels.wav");
    ASSERT_TRUE(download->WaitFor(firstPart));

    auto* clip = static_cast<AudioClip*>(Audio().CreateAudioClipFromDownload(download, false, 1, 0));
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(clip->GetSound(), nullptr) << "a stream starts on the bytes there are";
    EXPECT_TRUE(clip->IsStream());
    AudioSource* source = MakeSource("source", clip);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    server.SendRest();
    ASSERT_TRUE(download->WaitUntilDone());
    Step(frames * 3);
    download->Release();
    const AudioKitTest::WavSamples mix = Finish();
    // The stream started on the first half and went on past it, every frame in its place.
    EXPECT_EQ(FramesAt(mix, OnEachSide(0.25), 0, frames), frames);
    EXPECT_EQ(FramesAt(mix, OnEachSide(0.5), frames, frames * 2), frames);
    EXPECT_EQ(FramesAt(mix, 0.0, frames * 2, frames * 3), frames);
}

TEST_F(AudioDownloadTest, AStreamWithoutAnnouncedLengthWaitsWithoutEstimatingASize)
{
    // At progress 0 the size cannot be estimated: the open waits (and divides by nothing).
    const size_t frames = 2048;
    const std::vector<uint8_t> wav = TwoLevelWav(frames);
    // The false leaves out the length header, so m_Length stays 0 and GetProgress returns exactly
    // 0 although half the bytes are there.
    LoopbackHttpServer server(wav, wav.size() / 2, false);
    auto* download = new HttpAudioDownload(server.Port(), "/unannounced.wav");
    ASSERT_TRUE(download->WaitFor(wav.size() / 2));
    EXPECT_EQ(download->GetProgress(), 0.0F);

    auto* clip = static_cast<AudioClip*>(Audio().CreateAudioClipFromDownload(download, false, 1, 0));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetSound(), nullptr);
    EXPECT_FALSE(clip->IsReadyToPlay());
    server.SendRest();
    ASSERT_TRUE(download->WaitUntilDone());
    EXPECT_TRUE(clip->IsReadyToPlay()) << "complete, the size is what arrived";
    EXPECT_NE(clip->GetSound(), nullptr);
    download->Release();
}

TEST_F(AudioDownloadTest, DownloadsTheTypeCannotServeAreRefusedWithTheirMessages)
{
    struct Case
    {
        const char* path;
        int streamMode;
        int type;
        const char* message; // null: accepted
    };
    const Case cases[] = {
        {"/a/sound", 0, 0, "Unable to determine the audio type from the URL (http://127.0.0.1:%d/a/sound) . Please specify the type."},
        {"/song.XM", 1, 0, "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play."},
        {"/voice.ogg", 0, 0, "Streaming of 'ogg' on this platform is not supported"},
        {"/voice.OGG", 1, 0, "Streaming of 'ogg' on this platform is not supported"},
        {"/a/sound", 0, 20, nullptr},
        {"/song.XM", 0, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // With a first part of 0, no body byte is sent until SendRest. The decision is thus made
        // from the URL, the stream mode and the type alone, and the same small WAV can serve for
        // all cases.
        LoopbackHttpServer server(TwoLevelWav(16), 0, true);
        auto* download = new HttpAudioDownload(server.Port(), c.path);
        LogCapture log;
        Object* clip = Audio().CreateAudioClipFromDownload(download, false, c.streamMode, c.type);
        if (c.message == nullptr)
        {
            EXPECT_NE(clip, nullptr);
            EXPECT_FALSE(log.Contains("Unable to determine"));
            DestroyObjectNow(clip);
        }
        else
        {
            char expected[512];
            // The message serves as the format because the port is known only at run time. The
            // messages without %d leave the extra argument unused, which snprintf allows.
            std::snprintf(expected, sizeof(expected), c.message, server.Port());
            EXPECT_EQ(clip, nullptr);
            EXPECT_TRUE(log.Contains(expected)) << log.Text();
            EXPECT_EQ(download->References(), 1) << "a refused download is not kept";
        }
        // Both outcomes leave the test holding the last reference: a refused download was not
        // kept, and an accepted one was let go with its clip. The transfer must end first, or the
        // Release below would block in its join.
        server.SendRest();
        download->WaitUntilDone();
        download->Release();
    }
    // The second column is a string because the array holds strings; "1" means the extension is
    // expected to be known. Upper and lower case are both tried, as is an empty extension.
    const char* extensions[][2] = {{"MP3", "1"}, {"wav", "1"}, {"xm", "1"}, {"ogg", "0"}, {"txt", "0"}, {"", "0"}};
    for (const auto& e : extensions)
        EXPECT_EQ(Audio().IsKnownNonOggExtension(e[0]), e[1][0] == '1') << e[0];
}

TEST_F(AudioDownloadTest, AnOggVorbisDownloadBecomesACompressedClipNamedAfterItsURL)
{
    const std::string source = m_Folder / "tone.wav";
    const std::string encoded = m_Folder / "tone.ogg";
    const std::vector<float> tone = AudioKitTest::Sine(441.0, 0.5, 22050, 22050);
    std::vector<int16_t> pcm(tone.size());
    for (size_t i = 0; i < tone.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(tone[i] * 32767.0F));
    const std::vector<uint8_t> wav = AudioKitTest::MakeWav16(pcm, 1, 22050);
    AudioKitTest::WriteFile(source, wav.data(), wav.size());
    // The encoding is left to the oggenc program, so the test needs it installed and stops here if
    // the command fails.
    ASSERT_TRUE(AudioKitTest::RunCommand("oggenc -Q -q 4 -o " + encoded + " " + source));
    const std::vector<uint8_t> ogg = AudioKitTest::ReadFile(encoded);
    LoopbackHttpServer server(ogg, ogg.size(), true);
    // Even with the whole body in the first part, Serve holds the connection open until SendRest.
    // Without this call WaitUntilDone would run into its time limit.
    server.SendRest();
    auto* download = new HttpAudioDownload(server.Port(), "/music/tone.ogg");
    ASSERT_TRUE(download->WaitUntilDone());
    auto* clip = static_cast<AudioClip*>(Audio().CreateOggVorbisClipFromDownload(download));
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip->GetName(), "tone.ogg");
    EXPECT_EQ(clip->GetType(), 14);
    EXPECT_EQ(clip->GetLoadType(), AudioClip::kCompressedInMemory);
    EXPECT_FALSE(clip->Is3D());
    EXPECT_EQ(clip->GetSampleCount(), 22050);
    EXPECT_EQ(download->References(), 1) << "the bytes are copied; the download is not kept";
    download->Release();

    // The transfer itself completes, so the null result can come only from the contents and not
    // from missing bytes.
    LoopbackHttpServer garbage(std::vector<uint8_t>(600, 0x55), 600, true);
    garbage.SendRest();
    auto* bad = new HttpAudioDownload(garbage.Port(), "/music/noise.ogg");
    ASSERT_TRUE(bad->WaitUntilDone());
    EXPECT_EQ(Audio().CreateOggVorbisClipFromDownload(bad), nullptr) << "bytes that are no Ogg Vorbis make no clip";
    bad->Release();
}
} // namespace
