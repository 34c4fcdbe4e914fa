#pragma once

// An extension string (names between blanks, as the driver gives it) with one name left out, for
// an override that opens a device as on a driver without that extension. The other names keep
// their order, one blank apart.
#include <sstream>
#include <string>

inline std::string WithoutExtension(const std::string& extensions, const std::string& name)
{
    std::istringstream in(extensions);
    std::string out, word;
    while (in >> word)
        if (word != name)
            out += (out.empty() ? "" : " ") + word;
    return out;
}
