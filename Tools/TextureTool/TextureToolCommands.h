#pragma once

#include <string>
#include <vector>

// The commands of vorta-texture-tool; each returns the process exit status and prints its own
// one-line error.
int RunTextureTool(const std::vector<std::string>& arguments);
