// libFuzzer target over the stream reader's disk-cached kinds: the input is a whole stream file,
// written into a download cache under a scratch Library folder. Its header is parsed as the
// worker parses a first chunk; the payload goes to the disk-cached file stream of its kind in
// pieces whose sizes come from the input's last byte, then Finish. A committed entry must list
// only files inside its folder, and nothing may be left in the temporary folders.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/HostServices.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Core/VortaWebStream.h"
#include "Runtime/Loading/DiskCacheFileStream.h"
#include "Runtime/Loading/WebCache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
std::string s_Library;

void UseScratchLibrary()
{
    if (!s_Library.empty())
        return;
    char pattern[] = "/tmp/DiskCacheStreamFuzzer.XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        abort();
    s_Library = pattern;
    atexit([] { DeleteFileOrDirectory(s_Library); });
    HostServices services = GetHostServices();
    services.getLibraryFolder = [] { return s_Library; };
    SetHostServices(services);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UseScratchLibrary();
    SetWebStreamMaxDataSize(16u * 1024u * 1024u);
    WebStreamHeader header;
    if (size < 2 || VortaWebStream::ParseHeader(header, data, data + size - 1) != VortaWebStream::kHeaderComplete)
        return 0;
    if (!header.compressed && (header.completeFileSize < header.headerSize ||
                               header.completeFileSize - header.headerSize > GetWebStreamMaxDataSize()))
        return 0;
    const uint8_t* payload = data + header.headerSize;
    const size_t payloadSize = size - 1 - header.headerSize;
    const size_t piece = 1 + data[size - 1] * 37;
    const std::string url = "http://127.0.0.1/fuzzed.vorta3d";
    {
        std::unique_ptr<FileStream> stream(CreateDiskCacheFileStream(
            header.compressed, url, 1, header.completeFileSize - header.headerSize));
        for (size_t at = 0; at < payloadSize && !stream->HasError(); at += piece)
        {
            const size_t length = payloadSize - at < piece ? payloadSize - at : piece;
            stream->Process(payload + at, static_cast<uint32_t>(length));
        }
        stream->Finish();
    }
    const std::string entry =
        GetCachedEntryPath(GetWebCacheManager().GetActiveCache(), GetCachedEntryFolderName(url, 1), false);
    std::vector<std::string> files;
    if (ReadCacheEntryInfo(entry, nullptr, &files))
        for (const std::string& name : files)
            if (!IsSafeFileStreamEntryName(name))
                __builtin_trap();
    std::set<std::string> left;
    ListDirectoryEntries(GetCacheFolder("Temp", false), left);
    if (!left.empty())
        __builtin_trap();
    DeleteFileOrDirectory(GetCacheFolder("Shared", false));
    GetWebCacheManager().GetActiveCache().Clean();
    return 0;
}
