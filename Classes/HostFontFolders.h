#pragma once

#include <string>
#include <vector>

// The folders whose font files serve the engine's system fonts: the system's font tree
// ("/usr/share/fonts") and every folder below it, in path order; none when it does not exist.
std::vector<std::string> ListHostFontFolders(const std::string& root = "/usr/share/fonts");
// Hands them to the engine's dynamic fonts.
void InstallHostFontFolders();
