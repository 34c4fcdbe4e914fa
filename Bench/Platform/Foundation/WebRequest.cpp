/*
 * Measures how long the request class takes to fetch a fixed-size body from a local web server,
 * and how long bare libcurl takes for the same body. Both benchmarks take the URL from one server,
 * started on first use and kept until exit. On the raw side, ReadLength notes the announced length
 * in a RawBuffer, and AppendGrowing sizes that buffer by it as the body comes in. main hands the
 * two benchmark names to the ratio report as a pair.
 */
#include "Classes/HostWebTransfers.h"
#include "Runtime/Core/FileStream.h"
#include "Runtime/Loading/WWW.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/LoopbackWebServer.h"
#include "Tests/Support/TemporaryFolder.h"

#include "Bench/Support/RatioReport.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// A 32 MB GET from the loopback web server through WWW::Create and the host's transfers, against
// raw libcurl multi on the same URL appending into a buffer with the request's growth rule. Both
// sides wait in the same loop: curl_multi_poll for at most 1 ms, then curl_multi_perform.

namespace
{
constexpr size_t kBytes = 32u * 1024u * 1024u;
constexpr int kPollMilliseconds = 1;

struct Server
{
    // Declared before server, so it is destroyed after it and the folder outlives the server that
    // is given a log path inside it.
    TemporaryFolder folder;
    std::unique_ptr<LoopbackWebServer> server;
    std::string url;
};

Server& TheServer()
{
    static Server s_Server;
    if (!s_Server.server)
    {
        s_Server.server = std::make_unique<LoopbackWebServer>(
            std::string(SourceFolder()) + "/Tests/Runtime/Loading/Reference/web_server.py",
            s_Server.folder.Path() + "/requests.jsonl");
        s_Server.url = s_Server.server->Url("/data?size=" + std::to_string(kBytes));
    }
    return s_Server;
}

void BM_WWWGet32MB(benchmark::State& state)
{
    const std::string& url = TheServer().url;
    InstallHostWebTransfers();
    for (auto _ : state)
    {
        WWW* request = WWW::Create(url.c_str(), nullptr, -1, WWWHeaders(), false, false, 0, 0);
        while (!request->IsDone())
            PerformWWWTransfers(kPollMilliseconds);
        if (request->GetError() != nullptr || request->GetSize() != kBytes)
            state.SkipWithError("the download did not arrive whole");
        benchmark::DoNotOptimize(request->GetData());
        request->Release();
    }
    RemoveHostWebTransfers();
}

struct RawBuffer
{
    uint8_t* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;
    size_t expected = 0;
};

size_t AppendGrowing(char* bytes, size_t size, size_t count, void* userData)
{
    auto& buffer = *static_cast<RawBuffer*>(userData);
    const size_t chunk = size * count;
    if (buffer.size + chunk > buffer.capacity)
    {
        const size_t expected = std::min<size_t>(buffer.expected, GetWebStreamMaxDataSize());
        // An announced length that covers the need is allocated in one go. Without one, capacity
        // grows by half plus the chunk: from 2, a first chunk of 16384 bytes gives 2 + 1 + 16384 =
        // 16387.
        size_t capacity =
            expected >= buffer.capacity + chunk ? expected : buffer.capacity + buffer.capacity / 2 + chunk;
        capacity = std::max(capacity, buffer.size + chunk);
        // The result goes into grown first, so after a failure data still owns the old block and
        // the caller can free it. Returning 0 for a non-empty chunk makes libcurl abort the
        // transfer.
        auto* grown = static_cast<uint8_t*>(std::realloc(buffer.data, capacity));
        if (grown == nullptr)
            return 0;
        buffer.data = grown;
        buffer.capacity = capacity;
    }
    std::memcpy(buffer.data + buffer.size, bytes, chunk);
    buffer.size += chunk;
    return chunk;
}

size_t ReadLength(char* line, size_t size, size_t count, void* userData)
{
    const size_t length = size * count;
    static const char kName[] = "content-length:";
    // Header names may arrive in any letter case. strtoull skips the space after the colon and
    // stops at the line's end.
    if (length > sizeof kName - 1 && strncasecmp(line, kName, sizeof kName - 1) == 0)
        static_cast<RawBuffer*>(userData)->expected = std::strtoull(line + sizeof kName - 1, nullptr, 10);
    return length;
}

void BM_RawCurlMultiGet32MB(benchmark::State& state)
{
    const std::string& url = TheServer().url;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURLM* multi = curl_multi_init();
    for (auto _ : state)
    {
        RawBuffer buffer;
        buffer.data = static_cast<uint8_t*>(std::calloc(2, 1));
        buffer.capacity = 2;
        CURL* handle = curl_easy_init();
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, AppendGrowing);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &buffer);
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, ReadLength);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, &buffer);
        curl_multi_add_handle(multi, handle);
        int running = 1;
        while (running > 0)
        {
            curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
            curl_multi_perform(multi, &running);
        }
        int queued = 0;
        // The multi handle is reused, so finished-transfer messages are drained before the next
        // iteration.
        while (curl_multi_info_read(multi, &queued) != nullptr)
        {
        }
        // An easy handle has to leave the multi handle before it is cleaned up.
        curl_multi_remove_handle(multi, handle);
        curl_easy_cleanup(handle);
        if (buffer.size != kBytes)
            state.SkipWithError("the download did not arrive whole");
        benchmark::DoNotOptimize(buffer.data);
        std::free(buffer.data);
    }
    curl_multi_cleanup(multi);
    curl_global_cleanup();
}

// Real time is the measure because time spent waiting in the poll hardly shows as CPU time.
BENCHMARK(BM_WWWGet32MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RawCurlMultiGet32MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    // The suffixes come from Iterations(3) and UseRealTime(), so changing either registration
    // means changing these names.
    return bench::RunBenchmarksWithRatios(argc, argv, {{"BM_WWWGet32MB/iterations:3/real_time", "BM_RawCurlMultiGet32MB/iterations:3/real_time", 1.15}});
}
