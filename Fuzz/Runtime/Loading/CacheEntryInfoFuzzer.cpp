// libFuzzer target over the download cache's entry "__info" reader: the input is the file. A
// read that succeeds must give a list whose names all stay inside the entry's folder.
#include "Runtime/Core/File.h"
#include "Runtime/Core/FileStream.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Loading/WebCache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const std::string& ScratchFolder()
{
    static std::string folder;
    if (folder.empty())
    {
        char pattern[] = "/tmp/CacheEntryInfoFuzzer.XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            abort();
        folder = pattern;
        atexit([] { DeleteFileOrDirectory(folder); });
    }
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = ScratchFolder();
    if (!WriteWholeFile(data, size, folder + "/__info"))
        return 0;
    int64_t time = 0;
    std::vector<std::string> files;
    if (ReadCacheEntryInfo(folder, &time, &files))
        for (const std::string& name : files)
            if (!IsSafeFileStreamEntryName(name))
                __builtin_trap();
    ReadCacheEntryInfo(folder, &time, nullptr);
    return 0;
}
