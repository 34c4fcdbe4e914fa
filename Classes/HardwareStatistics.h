#pragma once

#include <string>

class WWW;

// The once-per-installation report of the device's hardware and graphics facts, posted as a form
// to the statistics endpoint. The endpoint comes from the player's "-stats-endpoint URL" flag;
// while it is empty (the default) nothing is reported and nothing is marked as done.

// The facts the report sends, gathered from the device, the graphics device and the settings.
struct HardwareFacts
{
    std::string operatingSystem;
    std::string processor;
    std::string renderer;
    std::string vendor;
    std::string version;
    std::string driver;
    float videoMemoryMB = 0.0F;
    bool nativeDepthTexture = false;
    bool nativeShadowMaps = false;
    int processorCount = 0;
    int memoryMB = 0;
    unsigned screenWidth = 0;
    unsigned screenHeight = 0;
    std::string uniqueIdentifier;
    std::string model;
    // Empty: none available, and the form has no "&adid=" field.
    std::string advertisingIdentifier;
    bool advertisingTracking = false;
    std::string bundleIdentifier;
    bool hasBuildSettings = false;
    std::string buildVersion;
};

// The form-encoded copy of a text: a blank becomes "+", a byte outside 0x20 to 0x7E or one of
// @&;:<>=?"'/\!#%+ becomes "%" and two lowercase hex digits.
std::string UrlEscapeFormValue(const std::string& text);

// The version text without the driver text and the character before it, when the driver text
// is found at position 2 or later.
std::string TrimGraphicsVersion(const std::string& version, const std::string& driver);

// The report's form body, fields in their fixed order.
std::string BuildHardwareStatisticsForm(const HardwareFacts& facts);

HardwareFacts GatherHardwareFacts();

void SetHardwareStatisticsEndpoint(const std::string& url);
const std::string& GetHardwareStatisticsEndpoint();

// Sends the report unless the run is batch-mode or automated, the player settings turn it off,
// the endpoint is empty or the "StatsDone" preference is already "yes"; the holder keeps the
// request (one reference) until ReleaseHardwareStatistics.
void SendHardwareStatistics(WWW*& holder);
// The engine's hooks: the report with the host's holder, and its release at shut-down.
void InstallHardwareStatisticsHooks();
