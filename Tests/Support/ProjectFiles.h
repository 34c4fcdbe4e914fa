#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// A file of the source tree as text (the tests run with VORTA_SOURCE_DIR set to the tree; the
// working folder otherwise); empty when it cannot be read.
inline std::string ReadProjectFile(const std::string& relative)
{
    const char* source = std::getenv("VORTA_SOURCE_DIR");
    std::ifstream in(std::string(source != nullptr ? source : ".") + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
