#include "Classes/HardwareStatistics.h"

#include "Platform/Host/DeviceIdentity.h"
#include "Platform/Host/Md5.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/HostServices.h"
#include "Runtime/Core/PreferenceBool.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/EngineServices.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/ScreenManager.h"
#include "Runtime/Loading/WWW.h"

#include <cstdio>
#include <cstring>

namespace
{
// Put in front of the hashed facts, so that the hash names no device outside this report.
constexpr char kSalt[] = "VortaHardwareReportSaltText-";
static_assert(sizeof kSalt - 1 == 28, "the salt is 28 characters");

constexpr const char* kDoneKey = "StatsDone";
constexpr const char* kEngineVersion = "4.3.1f1";
constexpr int kPlatform = 8;

std::string s_Endpoint;
WWW* s_Report = nullptr;

bool IsEscapedPunctuation(unsigned char c)
{
    return std::strchr("@&;:<>=?\"'/\\!#%+", c) != nullptr && c != '\0';
}

int Flags(const HardwareFacts& facts)
{
    int flags = (1 << 6) | (1 << 7) | (1 << 11);
    if (facts.hasBuildSettings)
        flags |= 1 << 1;
    if (facts.nativeDepthTexture)
        flags |= 1 << 24;
    if (facts.nativeShadowMaps)
        flags |= 1 << 25;
    return flags;
}

void SendWithHostHolder()
{
    SendHardwareStatistics(s_Report);
}

void ReleaseHostHolder()
{
    if (s_Report != nullptr)
        s_Report->Release();
    s_Report = nullptr;
}
} // namespace

std::string UrlEscapeFormValue(const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (unsigned char c : text)
    {
        if (c == ' ')
            escaped += '+';
        else if (c < 0x20 || c > 0x7E || IsEscapedPunctuation(c))
        {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
        else
            escaped += static_cast<char>(c);
    }
    return escaped;
}

std::string TrimGraphicsVersion(const std::string& version, const std::string& driver)
{
    if (driver.empty())
        return version;
    const size_t at = version.find(driver);
    if (at == std::string::npos || at < 2)
        return version;
    return version.substr(0, at - 1) + version.substr(at + driver.size());
}

std::string BuildHardwareStatisticsForm(const HardwareFacts& facts)
{
    const std::string version = TrimGraphicsVersion(facts.version, facts.driver);
    const std::string hashed = std::string(kSalt) + facts.uniqueIdentifier + facts.operatingSystem + facts.processor +
                               facts.renderer + facts.vendor + version;
    char screen[48];
    snprintf(screen, sizeof screen, "%u x %u", facts.screenWidth, facts.screenHeight);

    std::string form;
    form += "os=" + UrlEscapeFormValue(facts.operatingSystem);
    form += "&cpu=" + UrlEscapeFormValue(facts.processor);
    form += "&gfxname=" + UrlEscapeFormValue(facts.renderer);
    form += "&gfxvendor=" + UrlEscapeFormValue(facts.vendor);
    form += "&gfxversion=" + UrlEscapeFormValue(version);
    form += "&gfxdriver=" + UrlEscapeFormValue(facts.driver);
    form += "&cpucount=" + std::to_string(facts.processorCount);
    form += "&ram=" + std::to_string(facts.memoryMB);
    form += "&vram=" + std::to_string(static_cast<int>(facts.videoMemoryMB));
    form += "&screen=" + UrlEscapeFormValue(screen);
    form += "&platform=" + std::to_string(kPlatform);
    form += "&flags=" + std::to_string(Flags(facts));
    form += "&hash=" + MD5Hex(hashed.data(), hashed.size());
    form += "&appId=" + UrlEscapeFormValue(facts.bundleIdentifier);
    form += "&uuid=" + facts.uniqueIdentifier;
    form += "&model=" + facts.model;
    if (!facts.advertisingIdentifier.empty())
        form += "&adid=" + facts.advertisingIdentifier;
    form += std::string("&adtrack=") + (facts.advertisingTracking ? "1" : "0");
    form += std::string("&vorta=") + kEngineVersion;
    form += "&build=" + (facts.hasBuildSettings ? facts.buildVersion : std::string("0.0.0"));
    return form;
}

HardwareFacts GatherHardwareFacts()
{
    HardwareFacts facts;
    facts.operatingSystem = GetOperatingSystemString();
    facts.processor = GetProcessorType();
    const DeviceCapabilities& caps = GetGraphicsCaps();
    facts.renderer = caps.rendererName;
    facts.vendor = caps.vendorName;
    facts.version = caps.deviceVersion;
    facts.driver = caps.driverVersion;
    facts.videoMemoryMB = caps.videoMemoryMB;
    facts.nativeDepthTexture = caps.hasNativeDepthTexture;
    facts.nativeShadowMaps = caps.hasShadowSamplers;
    facts.processorCount = HostProcessorCount();
    facts.memoryMB = GetPhysicalMemoryMB();
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        facts.screenWidth = static_cast<unsigned>(screen->GetWidth());
        facts.screenHeight = static_cast<unsigned>(screen->GetHeight());
    }
    facts.uniqueIdentifier = GetDeviceUniqueIdentifier();
    facts.model = GetHardwareModel();
    facts.advertisingIdentifier = GetAdvertisingIdentifier();
    facts.advertisingTracking = IsAdvertisingTrackingEnabled();
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        facts.bundleIdentifier = settings->iPhoneBundleIdentifier;
    if (BuildSettings* build = GetBuildSettingsPtr())
    {
        facts.hasBuildSettings = true;
        facts.buildVersion = build->m_Version;
    }
    return facts;
}

void SetHardwareStatisticsEndpoint(const std::string& url)
{
    s_Endpoint = url;
}

const std::string& GetHardwareStatisticsEndpoint()
{
    return s_Endpoint;
}

void SendHardwareStatistics(WWW*& holder)
{
    if (HasCommandLineFlag("batchmode") || HasCommandLineFlag("automated"))
        return;
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings != nullptr && !settings->enableHWStatistics)
        return;
    // Without an endpoint there is nowhere to report to; the done flag stays as it is, so that a
    // later run with an endpoint still reports once.
    if (s_Endpoint.empty())
        return;
    if (GetPreferenceBool(kDoneKey, false))
        return;
    SetPreferenceBool(kDoneKey, true);

    const std::string form = BuildHardwareStatisticsForm(GatherHardwareFacts());
    const WWWHeaders headers{{"Content-Type", "application/x-www-form-urlencoded"}};
    WWW* request = WWW::Create(s_Endpoint.c_str(), form.data(), static_cast<int>(form.size()), headers, false, false,
                               0, 0);
    if (holder != nullptr)
        holder->Release();
    holder = request;
}

void InstallHardwareStatisticsHooks()
{
    GetHostStatisticsCalls().sendHardwareStatistics = &SendWithHostHolder;
    GetHostStatisticsCalls().releaseHardwareStatistics = &ReleaseHostHolder;
}
