#pragma once

#include <string>

// Who the device is, as the engine and the scripts ask: identifiers, names and versions,
// processor and memory, the preferred language, network reachability and the process's copy
// buffer. Answers are worked out once and kept, except where noted.
//
// The unique identifier is a random one made at the first run and kept in the device's Library
// folder, which every game shares (the vendor identifier is the same); it is made from no
// hardware address, and there is no advertising identifier.

std::string GetDeviceUniqueIdentifier();
std::string GetVendorIdentifier();
// Empty: this host has no advertising identifier.
std::string GetAdvertisingIdentifier();
bool IsAdvertisingTrackingEnabled();

// The host name; "Linux"; the kernel release.
std::string GetDeviceName();
std::string GetSystemName();
std::string GetSystemVersion();
// "<system name> <system version>".
std::string GetOperatingSystemString();
// The machine architecture, or "UNKNOWN".
std::string GetProcessorType();
std::string GetHardwareModel();
int GetPhysicalMemoryMB();

// The engine's system-language number for a language code (its first two letters, any case;
// 40 for a code the table does not know or shorter than two letters).
int SystemLanguageFromCode(const std::string& code);
// From the first language the user prefers: LANGUAGE's first entry, else LC_ALL, LC_MESSAGES,
// LANG; 40 without one.
int GetSystemLanguage();

// 2 when a network interface other than loopback is up with an address, else 0. Asked anew
// each time.
int GetInternetReachability();

// Process-wide, never the desktop's clipboard.
std::string GetCopyBuffer();
void SetCopyBuffer(const std::string& text);

// Whether the version text (dot-separated numbers) compares at least lowest and below limit.
bool IsSystemVersionInRange(const std::string& version, const std::string& lowest, const std::string& limit);
// Numeric comparison of dot-separated versions (a suffix after the numbers is ignored; missing
// numbers count as 0): -1, 0 or 1.
int CompareVersions(const std::string& left, const std::string& right);
