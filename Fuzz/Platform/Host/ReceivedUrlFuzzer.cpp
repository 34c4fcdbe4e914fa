// Addresses the application is asked to open, of any shape: the check must answer without fault,
// and an address it accepts holds a scheme, a colon and only printable address characters.

#include "Platform/Host/UrlOpener.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string url(reinterpret_cast<const char*>(data), size);
    if (!IsWellFormedURL(url))
        return 0;
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || isalpha(static_cast<unsigned char>(url[0])) == 0)
        __builtin_trap();
    for (const char c : url)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '"' || c == '\\' || c == '<' || c == '>' || c == '`')
            __builtin_trap();
    }
    return 0;
}
