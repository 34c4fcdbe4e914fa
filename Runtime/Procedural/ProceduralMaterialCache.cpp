// The disk cache of a procedural material's generated outputs. The folder's file list and last use
// are kept by the download cache (its "__info" file), which also evicts old folders for room.
#include "Runtime/Core/File.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/WebCache.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Sum of the stored fields: 4 unused bytes, 2 for the width, 2 for the height, 4 single-byte
// fields and 4 for the data size. EncodeCacheHeader and DecodeCacheHeader must keep the same
// offsets, or files already on disk stop matching.
constexpr size_t kCacheHeaderSize = 16;
constexpr size_t kCachePixelAlignment = 16;

// Bytes 0-3 held the writer's pixel pointer in older files; they are written as 0 and never read.
void EncodeCacheHeader(const SubstanceOutputData& output, uint32_t dataSize, uint8_t header[kCacheHeaderSize])
{
    std::memset(header, 0, kCacheHeaderSize);
    // Values are split into bytes, low byte first, so the layout does not depend on the processor
    // or on struct padding: a width of 1024 is stored as 0, 4 and a data size of 70000 as 0x70,
    // 0x11, 0x01, 0x00.
    header[4] = uint8_t(output.width);
    header[5] = uint8_t(output.width >> 8);
    header[6] = uint8_t(output.height);
    header[7] = uint8_t(output.height >> 8);
    header[8] = output.format;
    header[9] = output.kitByte;
    header[10] = output.mipCount;
    header[11] = output.spare;
    for (int i = 0; i < 4; ++i)
        header[12 + i] = uint8_t(dataSize >> (8 * i));
}

// Does not set the record's pixels and checks nothing: ReadCacheFile compares the result with the
// texture before it trusts the size.
SubstanceOutputData DecodeCacheHeader(const uint8_t header[kCacheHeaderSize], uint32_t& dataSize)
{
    SubstanceOutputData output;
    output.width = uint16_t(header[4] | header[5] << 8);
    output.height = uint16_t(header[6] | header[7] << 8);
    output.format = header[8];
    output.kitByte = header[9];
    output.mipCount = header[10];
    output.spare = header[11];
    dataSize = uint32_t(header[12]) | uint32_t(header[13]) << 8 | uint32_t(header[14]) << 16 | uint32_t(header[15]) << 24;
    return output;
}

void RemoveCacheFileName(std::vector<std::string>& files, const std::string& name)
{
    files.erase(std::remove(files.begin(), files.end(), name), files.end());
}

std::vector<std::string> ReadCacheFileList(const std::string& folder)
{
    std::vector<std::string> files;
    // A failed read counts as an empty list, whatever it had already put there.
    if (!ReadCacheEntryInfo(folder, nullptr, &files))
        files.clear();
    return files;
}
} // namespace

std::string ProceduralMaterial::GetCacheFolderName(const Hash128& hash)
{
    std::string name;
    // Room for the longest byte value, "255", and its terminator. Bytes are not padded: 0, 7, 255
    // give "07255".
    char digits[4];
    for (uint8_t byte : hash.bytes)
    {
        snprintf(digits, sizeof digits, "%d", int(byte));
        name += digits;
    }
    return name;
}

std::string ProceduralMaterial::GetCacheFolder() const
{
    return GetCachedEntryPath(GetWebCacheManager().GetActiveCache(), GetCacheFolderName(m_Hash), true);
}

std::string ProceduralMaterial::GetCacheFileName(const ProceduralTexture& texture)
{
    char name[32];
    snprintf(name, sizeof name, "%u.cache", texture.GetOutputIdentifier());
    return name;
}

bool ProceduralMaterial::ReadCacheFile(ProceduralTexture& texture, const std::string& path,
                                       std::map<ProceduralTexture*, SubstanceOutputData>& outputs)
{
    File file;
    if (!file.Open(path, kFileReadMode, kFileOpenSilent))
        return false;
    uint8_t header[kCacheHeaderSize];
    if (file.Read(header, kCacheHeaderSize) != kCacheHeaderSize)
        return false;
    uint32_t dataSize = 0;
    SubstanceOutputData output = DecodeCacheHeader(header, dataSize);
    // The stated size is allocated only when the header describes the texture's output exactly
    // and the file holds those bytes and no more.
    const int64_t expected = texture.GetOutputDataSize(output);
    // For an expected 4096 bytes the file must be exactly 4112 long. Comparing in 64 bits keeps a
    // large stored size from turning negative.
    if (expected <= 0 || int64_t(dataSize) != expected || FileSizeAtPath(path) != int64_t(kCacheHeaderSize) + expected)
        return false;
    void* pixels = SubstanceSystem::OnMalloc(nullptr, dataSize, kCachePixelAlignment);
    if (pixels == nullptr)
        return false;
    uint8_t extra = 0;
    // The one-byte read past the pixels must find the end of the file, which also catches a file
    // that grew after its size was taken. The pixels are not in the map yet, so they are freed
    // here.
    if (file.Read(pixels, dataSize) != dataSize || file.Read(&extra, 1) != 0)
    {
        VORTA_FREE(kMemSubstance, pixels);
        return false;
    }
    output.pixels = pixels;
    // From here the map's record owns the pixels. emplace leaves an existing record as it was, so
    // its old pixels are freed before it is replaced.
    auto [at, added] = outputs.emplace(&texture, output);
    if (!added)
    {
        if (at->second.pixels != nullptr)
            VORTA_FREE(kMemSubstance, at->second.pixels);
        at->second = output;
    }
    return true;
}

bool ProceduralMaterial::WriteCacheFile(ProceduralTexture& texture, const std::string& path, const SubstanceOutputData& output)
{
    const int state = texture.GetState();
    // An existing file is kept for a baked or generated texture, and true lets SaveToCache keep
    // its name listed.
    if (FileExists(path) && (state == ProceduralTexture::kStateBaked || state == ProceduralTexture::kStateGenerated))
        return true;
    const int64_t dataSize = texture.GetOutputDataSize(output);
    // The header holds the size in 32 bits, so a larger output cannot be stored.
    if (output.pixels == nullptr || dataSize <= 0 || dataSize > int64_t(UINT32_MAX))
        return false;
    if (!GetWebCacheManager().GetActiveCache().MakeSpace(uint64_t(dataSize) + kCacheHeaderSize))
        return false;
    File file;
    if (!file.Open(path, kFileWriteMode, kFileOpenSilent))
        return false;
    uint8_t header[kCacheHeaderSize];
    EncodeCacheHeader(output, uint32_t(dataSize), header);
    const bool written = file.Write(header, 12) && file.Write(header + 12, 4) && file.Write(output.pixels, size_t(dataSize));
    // Close runs first so that the file is closed even after a failed write; a failing close also
    // makes the result false, and SaveToCache then deletes the file.
    return file.Close() && written;
}

// Runs before the kit job. Outputs read here stay in `outputs` and `cached` even when the result
// is false, so StartComputation leaves them out of the job and SaveToCache does not write them
// again.
bool ProceduralMaterial::LoadFromCache(const std::vector<ProceduralTexture*>& textures, std::set<uint32_t>& cached,
                                       std::map<ProceduralTexture*, SubstanceOutputData>& outputs)
{
    if (m_LoadingBehavior != kCached)
        return false;
    const std::string folder = GetCacheFolder();
    if (folder.empty())
        return false;
    std::vector<std::string> files = ReadCacheFileList(folder);
    if (files.empty())
        return false;
    bool readAll = true;
    for (ProceduralTexture* texture : textures)
    {
        if (texture == nullptr)
            continue;
        const std::string name = GetCacheFileName(*texture);
        const std::string path = folder + "/" + name;
        if (ReadCacheFile(*texture, path, outputs))
        {
            cached.insert(texture->GetOutputIdentifier());
            continue;
        }
        // The bad file must go: WriteCacheFile could otherwise find it and count it as already
        // written. The loop continues, so the remaining outputs can still be read.
        DeleteFileOrDirectory(path);
        RemoveCacheFileName(files, name);
        readAll = false;
    }
    if (files.empty())
    {
        DeleteFileOrDirectory(folder);
        return false;
    }
    // The folder's info file and the active cache get the same time of last use.
    const int64_t now = GetCacheTime();
    WriteCacheEntryInfo(folder, files, now);
    GetWebCacheManager().GetActiveCache().TouchEntry(folder, now);
    // After a partial read the behaviour stays kCached, which is what lets SaveToCache write the
    // missing outputs after the computation.
    if (!readAll)
        return false;
    m_LoadingBehavior = kGenerate;
    return true;
}

void ProceduralMaterial::SaveToCache(const std::map<ProceduralTexture*, SubstanceOutputData>& outputs,
                                     const std::set<uint32_t>& cached)
{
    if (m_LoadingBehavior != kCached)
        return;
    // Set before anything can fail, so a folder or file that cannot be written is not tried again
    // at each later computation.
    m_LoadingBehavior = kGenerate;
    const std::string folder = GetCacheFolder();
    if (folder.empty())
        return;
    // Read again from disk, because LoadFromCache may have dropped names. Outputs skipped below as
    // cached keep their entries through this list.
    std::vector<std::string> files = ReadCacheFileList(folder);
    for (const auto& [texture, output] : outputs)
    {
        if (texture == nullptr || cached.count(texture->GetOutputIdentifier()) != 0)
            continue;
        const std::string name = GetCacheFileName(*texture);
        const std::string path = folder + "/" + name;
        if (WriteCacheFile(*texture, path, output))
        {
            // A file written over an existing one may already be listed; its name must not appear
            // twice.
            if (std::find(files.begin(), files.end(), name) == files.end())
                files.push_back(name);
            continue;
        }
        // Removes what a failed write may have left, so no listed name stands for an incomplete
        // file.
        DeleteFileOrDirectory(path);
        RemoveCacheFileName(files, name);
    }
    // With no file left the folder goes too, rather than staying as an entry without outputs.
    if (files.empty())
        DeleteFileOrDirectory(folder);
    else
        WriteCacheEntryInfoNow(folder, files);
}
