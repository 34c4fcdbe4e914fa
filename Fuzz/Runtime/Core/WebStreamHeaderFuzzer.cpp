// libFuzzer target over the stream header parser: each input is parsed whole and in every prefix
// up to 64 bytes. Reads must stay inside the input, and no level table may be sized beyond what
// the input could hold.
#include "Runtime/Core/VortaWebStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WebStreamHeader header;
    const VortaWebStream::ParseResult result = VortaWebStream::ParseHeader(header, data, data + size);
    if (result == VortaWebStream::kHeaderComplete && header.levels.size() * 8 > size)
        __builtin_trap();
    for (size_t prefix = 0; prefix < size && prefix < 64; ++prefix)
    {
        WebStreamHeader partial;
        VortaWebStream::ParseHeader(partial, data, data + prefix);
    }
    return 0;
}
