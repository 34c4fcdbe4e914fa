/*
 * Checks the hardware report from its text helpers up to the request that is sent. The escaping
 * and version-trimming tests compare against tables; the form test has Python decode the whole
 * form and compute its hash independently, so the encoder is not checked against itself. The last
 * test sends real requests to a loopback server and counts them, with an in-memory preference
 * store holding the flag that stops a second report.
 */
#include "Classes/HardwareStatistics.h"
#include "Classes/HostWebTransfers.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/PreferenceBool.h"
#include "Runtime/Loading/WWW.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/LoopbackWebServer.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// One map for the whole process, shared by the store's callbacks and the tests that inspect it, so
// a test has to clear it before relying on its contents. The transparent comparator lets find take
// a string_view without building a string.
std::map<std::string, std::string, std::less<>>& Preferences()
{
    static std::map<std::string, std::string, std::less<>> preferences;
    return preferences;
}

// A missing key returns false and leaves the caller's value untouched, which keeps "not set"
// distinct from an empty string.
PreferenceStringStore MapStore()
{
    PreferenceStringStore store;
    store.getString = [](std::string_view key, std::string& value) {
        auto found = Preferences().find(key);
        if (found == Preferences().end())
            return false;
        value = found->second;
        return true;
    };
    store.setString = [](std::string_view key, std::string_view value) {
        Preferences()[std::string(key)] = std::string(value);
        return true;
    };
    return store;
}

// Python's reading of the form: the fields in order, as urllib.parse.parse_qsl decodes them,
// and hashlib.md5 of the given text.
nlohmann::json PythonReading(const std::string& form, const std::string& hashed)
{
    TemporaryFolder folder;
    const std::string formFile = folder.Path() + "/form";
    const std::string hashFile = folder.Path() + "/hashed";
    // Both texts travel through files, so their quotes, blanks and ampersands never meet the
    // shell. Binary mode keeps the hashed bytes exact.
    for (const auto& [path, text] : {std::pair{formFile, form}, std::pair{hashFile, hashed}})
    {
        FILE* file = fopen(path.c_str(), "wb");
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
    }
    // Without keep_blank_values parse_qsl drops fields with an empty value, and a blank field
    // would go unnoticed in the comparison.
    const std::string command =
        "python3 -c 'import sys, json, hashlib, urllib.parse; "
        "form = open(sys.argv[1]).read(); "
        "print(json.dumps({\"fields\": urllib.parse.parse_qsl(form, keep_blank_values=True), "
        "\"md5\": hashlib.md5(open(sys.argv[2], \"rb\").read()).hexdigest()}))' " +
        formFile + " " + hashFile;
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, got);
        pclose(pipe);
    }
    // With exceptions off, output that is not JSON, such as none at all when Python does not
    // start, gives a discarded value the caller asserts on.
    return nlohmann::json::parse(output, nullptr, false);
}

HardwareFacts Facts()
{
    HardwareFacts facts;
    facts.operatingSystem = "Linux 6.1.0-18-amd64";
    facts.processor = "x86_64";
    facts.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    facts.vendor = "Mesa/X.org";
    facts.version = "OpenGL ES 2.0 Mesa 22.3.6";
    facts.driver = "Mesa 22.3.6";
    // The fraction is dropped, not rounded: the form is expected to say 255.
    facts.videoMemoryMB = 255.9F;
    facts.nativeDepthTexture = true;
    facts.processorCount = 15;
    facts.memoryMB = 32000;
    facts.screenWidth = 854;
    facts.screenHeight = 480;
    facts.uniqueIdentifier = "0123abcd";
    facts.model = "x86_64";
    // The blank and the slash make this value depend on escaping; they travel as "+" and "%2f".
    facts.bundleIdentifier = "com.vorta.fish game/1";
    return facts;
}
} // namespace

TEST(HardwareStatistics, FormValuesEscapeBlanksTheirSixteenCharactersAndBytesOutsidePrintableAscii)
{
    const std::string escaped = "@&;:<>=?\"'/\\!#%+";
    for (int c = 0; c < 256; ++c)
    {
        // Built by length, so that for c = 0 the string holds one NUL byte and is not empty.
        const std::string one(1, static_cast<char>(c));
        char hex[4];
        snprintf(hex, sizeof hex, "%%%02x", c);
        const bool escapes = c < 0x20 || c > 0x7E || escaped.find(static_cast<char>(c)) != std::string::npos;
        // The blank is decided first because it lies inside the printable range and would
        // otherwise be expected unchanged. A real plus sign becomes "%2b", so a decoder can tell
        // the two apart.
        const std::string expected = c == ' ' ? "+" : escapes ? hex : one;
        EXPECT_EQ(UrlEscapeFormValue(one), expected) << c;
    }
    EXPECT_EQ(UrlEscapeFormValue("a b/c"), "a+b%2fc");
}

TEST(HardwareStatistics, TheGraphicsVersionLosesTheDriverTextOnlyFromItsThirdCharacterOn)
{
    struct Case
    {
        const char* version;
        const char* driver;
        const char* trimmed;
    };
    // The character before the driver text goes with it. In the first case the driver starts at
    // index 14 and the cut at 13, which also takes the blank; in "abMesa" it starts at index 2, so
    // the b is lost and "a" remains. At index 0 or 1 the version stays whole.
    const Case cases[] = {
        {"OpenGL ES 2.0 Mesa 22.3.6", "Mesa 22.3.6", "OpenGL ES 2.0"},
        {"OpenGL ES 2.0 Mesa 22.3.6 (core)", "Mesa 22.3.6", "OpenGL ES 2.0 (core)"},
        {"Mesa 22.3.6 first", "Mesa 22.3.6", "Mesa 22.3.6 first"},
        {"xMesa", "Mesa", "xMesa"},
        {"abMesa", "Mesa", "a"},
        {"OpenGL ES 2.0", "other", "OpenGL ES 2.0"},
        {"OpenGL ES 2.0", "", "OpenGL ES 2.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimGraphicsVersion(c.version, c.driver), c.trimmed) << c.version;
}

TEST(HardwareStatistics, TheFormReadsBackUnderPythonsDecoderInItsOrder)
{
    for (const bool withBuild : {false, true})
    {
        SCOPED_TRACE(withBuild);
        HardwareFacts facts = Facts();
        facts.hasBuildSettings = withBuild;
        facts.buildVersion = "2.1.0";
        const std::string form = BuildHardwareStatisticsForm(facts);
        // Without an advertising identifier the adid field is left out entirely, not sent empty,
        // so adtrack directly follows model.
        EXPECT_EQ(form.find("&adid="), std::string::npos);
        EXPECT_NE(form.find("&model=x86_64&adtrack=0&"), std::string::npos);

        // The hash is taken over the unescaped values joined without separators, and over the
        // trimmed graphics version, not the full one in the facts.
        const std::string hashed = std::string("VortaHardwareReportSaltText-") + facts.uniqueIdentifier +
                                   facts.operatingSystem + facts.processor + facts.renderer + facts.vendor +
                                   "OpenGL ES 2.0";
        const nlohmann::json python = PythonReading(form, hashed);
        ASSERT_FALSE(python.is_discarded());
        // Comes to 16779456 without build settings and 16779458 with them; 2240 leaves that bit
        // clear, so adding 2 equals setting it.
        const std::string flags = std::to_string(2240 + (1 << 24) + (withBuild ? 2 : 0));
        // A list of pairs and not a map, because the order of the fields is compared too.
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"os", facts.operatingSystem},
            {"cpu", "x86_64"},
            {"gfxname", facts.renderer},
            {"gfxvendor", facts.vendor},
            {"gfxversion", "OpenGL ES 2.0"},
            {"gfxdriver", facts.driver},
            {"cpucount", "15"},
            {"ram", "32000"},
            {"vram", "255"},
            {"screen", "854 x 480"},
            {"platform", "8"},
            {"flags", flags},
            {"hash", python["md5"].get<std::string>()},
            {"appId", facts.bundleIdentifier},
            {"uuid", facts.uniqueIdentifier},
            {"model", "x86_64"},
            {"adtrack", "0"},
            {"vorta", "4.3.1f1"},
            {"build", withBuild ? "2.1.0" : "0.0.0"},
        };
        // Has to stop the test on a mismatch, since the loop indexes both lists by the expected
        // size.
        ASSERT_EQ(python["fields"].size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(python["fields"][i][0].get<std::string>(), expected[i].first);
            EXPECT_EQ(python["fields"][i][1].get<std::string>(), expected[i].second) << expected[i].first;
        }
    }
    HardwareFacts advertised = Facts();
    advertised.advertisingIdentifier = "AD-1";
    advertised.advertisingTracking = true;
    EXPECT_NE(BuildHardwareStatisticsForm(advertised).find("&model=x86_64&adid=AD-1&adtrack=1&"), std::string::npos);
}

TEST(HardwareStatistics, TheReportGoesOnceAndNeverWithoutAnEndpointOrInBatchMode)
{
    TemporaryFolder folder;
    LoopbackWebServer server(std::string(SourceFolder()) + "/Tests/Runtime/Loading/Reference/web_server.py",
                             folder.Path() + "/requests.jsonl");
    ASSERT_NE(server.Port(), 0);
    InstallHostWebTransfers();
    SetPreferenceStringStore(MapStore());
    Preferences().clear();
    WWW* holder = nullptr;
    // Drives the transfers until the held one is done, and returns at once when there is none. The
    // 20 second limit keeps a stuck transfer from hanging the run. The holder is captured by
    // reference, so each call sees what the latest send stored.
    auto finish = [&holder] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (holder != nullptr && !holder->IsDone() && std::chrono::steady_clock::now() < end)
            PerformWWWTransfers(10);
    };

    SetHardwareStatisticsEndpoint("");
    SendHardwareStatistics(holder);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(Preferences().count("StatsDone"), 0U) << "an empty endpoint leaves the done flag alone";

    SetHardwareStatisticsEndpoint(server.Url("/echo"));
    // The endpoint is set by now, so only the command line flag can hold the report back.
    for (const char* flag : {"-batchmode", "-automated"})
    {
        const char* arguments[] = {"player", flag};
        SetupCommandLine(2, arguments);
        SendHardwareStatistics(holder);
        EXPECT_EQ(holder, nullptr) << flag;
        EXPECT_EQ(Preferences().count("StatsDone"), 0U) << flag;
    }
    const char* plain[] = {"player"};
    SetupCommandLine(1, plain);

    SendHardwareStatistics(holder);
    ASSERT_NE(holder, nullptr);
    // Checked before finish runs: the flag is written when the report is started, not when it
    // completes.
    EXPECT_EQ(Preferences()["StatsDone"], "yes");
    finish();
    // The plain command line and the endpoint are still in place, so the stored flag is what stops
    // this second send.
    SendHardwareStatistics(holder);
    finish();
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1U) << "two starts send one report";
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    // A search limited to position 0 gives 0 only when the body starts with the text.
    EXPECT_EQ(requests[0].body.rfind("os=", 0), 0U);

    Preferences().clear();
    SendHardwareStatistics(holder);
    finish();
    EXPECT_EQ(server.Requests().size(), 2U) << "deleted preferences report again";

    // The transfer is released while the host's transfer functions are still installed. The
    // endpoint and the store are then reset so that later tests do not inherit them.
    holder->Release();
    SetHardwareStatisticsEndpoint("");
    SetPreferenceStringStore(PreferenceStringStore());
    RemoveHostWebTransfers();
}
