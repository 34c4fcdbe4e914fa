#pragma once

#include <string>

// The usage-analytics service, kept local on this host: every report is one line appended to
// <Library folder>/Analytics.log, and nothing is sent anywhere.
namespace AnalyticsLog
{
// Appends "name arguments" as one line (control characters in the arguments become spaces).
// False (logged once) when the file cannot be written.
bool Append(const std::string& name, const std::string& arguments);
// The file the lines go to; empty without a Library folder.
std::string LogFilePath();
} // namespace AnalyticsLog
