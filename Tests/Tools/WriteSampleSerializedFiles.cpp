// Writes sample serialized files with the container writer into a folder, each with a manifest
// of what the engine's reader reads from it, and hand-corrupted copies of one of them into the
// folder's "corrupt" sub-folder. The independent reader checks both. Given a folder the data
// builder wrote, it writes only the manifests of the files in it.
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Modules/RegisterModules.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Object bytes the independent reader can recognise: byte i of the object with path ID p is
// (p * 31 + i) mod 256.
std::vector<uint8_t> PatternBytes(int32_t pathID, size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(pathID) * 31u + i);
    return bytes;
}

bool Add(SerializedFileWriter& writer, int32_t pathID, int classID, size_t size)
{
    const std::vector<uint8_t> bytes = PatternBytes(pathID, size);
    return writer.AddObject(pathID, classID, bytes.data(), bytes.size());
}

std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) < 0x20)
        {
            char escaped[8];
            snprintf(escaped, sizeof(escaped), "\\u%04x", c);
            out += escaped;
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// Opens the file with the engine's reader and writes its view of the file next to it.
bool WriteManifest(const std::string& path)
{
    SerializedFile file;
    if (!file.OpenFromPath(path, nullptr, kSerializedFileCacheBlockSize, 2, 0, 0))
    {
        fprintf(stderr, "The engine's reader refuses %s\n", path.c_str());
        return false;
    }
    std::string json = "{\n  \"targetPlatform\": " + std::to_string(file.GetTargetPlatform()) +
                       ",\n  \"objects\": [";
    const dynamic_array<SerializedObjectInfo>& table = file.GetObjectTable();
    for (size_t i = 0; i < table.size(); ++i)
    {
        const SerializedObjectInfo& info = table[i];
        json += std::string(i == 0 ? "\n" : ",\n") + "    {\"pathID\": " +
                std::to_string(info.pathID) + ", \"byteStart\": " + std::to_string(info.byteStart) +
                ", \"byteSize\": " + std::to_string(info.byteSize) +
                ", \"typeID\": " + std::to_string(info.typeID) +
                ", \"classID\": " + std::to_string(info.classID) +
                ", \"isDestroyed\": " + std::to_string(info.isDestroyed) + "}";
    }
    json += "\n  ],\n  \"externals\": [";
    for (size_t i = 0; i < file.GetExternalCount(); ++i)
        json += std::string(i == 0 ? "\n    " : ",\n    ") +
                JsonString(std::string(file.GetExternal(i).pathName));
    json += "\n  ]\n}\n";
    FILE* out = fopen((path + ".manifest.json").c_str(), "wb");
    if (out == nullptr)
        return false;
    fwrite(json.data(), 1, json.size(), out);
    return fclose(out) == 0;
}

bool WriteSample(const std::string& folder, const std::string& name,
                 const SerializedFileWriter& writer)
{
    const std::string path = folder + "/" + name;
    if (!writer.WriteToFile(path))
        return false;
    return WriteManifest(path);
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value, bool bigEndian)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (bigEndian ? 24 - 8 * i : 8 * i));
}

bool WriteCorruptCopies(const std::string& folder, const SerializedFileWriter& writer)
{
    std::vector<uint8_t> valid;
    if (!writer.WriteToMemory(valid))
        return false;
    // The writer's layout: metadata at 20, the version string "4.3.1f1" and its terminator, then
    // platform, type-tree count, identifier width, object count at 40 and 20-byte entries at 44.
    const size_t entry = 44;
    struct Copy
    {
        const char* name;
        void (*corrupt)(std::vector<uint8_t>&);
    };
    const Copy copies[] = {
        {"truncated-header", [](std::vector<uint8_t>& f) { f.resize(19); }},
        {"truncated-body", [](std::vector<uint8_t>& f) { f.resize(f.size() - 5); }},
        {"format-10", [](std::vector<uint8_t>& f) { Put32(f, 8, 10, true); }},
        {"big-endian", [](std::vector<uint8_t>& f) { f[16] = 1; }},
        {"other-platform", [](std::vector<uint8_t>& f) { Put32(f, 28, 2, false); }},
        {"type-trees", [](std::vector<uint8_t>& f) { Put32(f, 32, 1, false); }},
        {"unsorted", [](std::vector<uint8_t>& f) { Put32(f, entry + 20, 0x7FFFFFFF, false); }},
        {"duplicate", [](std::vector<uint8_t>& f) { Put32(f, entry + 20, 1, false); }},
        {"misaligned", [](std::vector<uint8_t>& f) { Put32(f, entry + 20 + 4, 44, false); }},
        {"past-end", [](std::vector<uint8_t>& f) { Put32(f, entry + 20 + 8, 100000, false); }},
        {"object-count", [](std::vector<uint8_t>& f) { Put32(f, 40, 1000000, false); }},
        {"version", [](std::vector<uint8_t>& f) { f[20] = '5'; }},
    };
    const std::string corruptFolder = folder + "/corrupt";
    std::filesystem::create_directories(corruptFolder);
    for (const Copy& copy : copies)
    {
        std::vector<uint8_t> bytes = valid;
        copy.corrupt(bytes);
        FILE* out = fopen((corruptFolder + "/" + copy.name).c_str(), "wb");
        if (out == nullptr)
            return false;
        if (!bytes.empty())
            fwrite(bytes.data(), 1, bytes.size(), out);
        if (fclose(out) != 0)
            return false;
    }
    return true;
}
}

int main(int argc, char** argv)
{
    RegisterModules();
    // With --manifests, only the engine's reading of every file already in the folder.
    if (argc == 3 && std::string(argv[1]) == "--manifests")
    {
        bool ok = true;
        for (const auto& entry : std::filesystem::directory_iterator(argv[2]))
        {
            const std::string path = entry.path().string();
            if (entry.is_regular_file() && !path.ends_with(".manifest.json"))
                ok = WriteManifest(path) && ok;
        }
        return ok ? 0 : 1;
    }
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <output folder> | --manifests <folder of built files>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    bool ok = true;

    SerializedFileWriter empty;
    ok = ok && WriteSample(folder, "empty", empty);

    SerializedFileWriter shared;
    ok = ok && Add(shared, 1, 150, 20) && WriteSample(folder, "sharedassets0.assets", shared);

    // Sizes that leave every remainder modulo 8, an empty object, and path IDs out of order.
    SerializedFileWriter level;
    const int32_t ids[] = {9, 2, 1, 4, 3, 7, 12, 100, 6};
    for (size_t i = 0; i < sizeof(ids) / sizeof(ids[0]); ++i)
        ok = ok && Add(level, ids[i], i % 2 == 0 ? 1 : 4, i * 5);
    level.AddExternal("sharedassets0.assets");
    level.AddExternal("library/vorta default resources");
    ok = ok && WriteSample(folder, "level0", level);

    // Objects larger than the reader's cache blocks, many of them, and many externals.
    SerializedFileWriter large;
    for (int32_t i = 0; i < 600; ++i)
        ok = ok && Add(large, 1 + i * 3, 21 + i % 7, static_cast<size_t>((i * 7919) % 9000));
    ok = ok && Add(large, 5000, 28, 3 * kSerializedFileCacheBlockSize + 1);
    for (int i = 0; i < 40; ++i)
        large.AddExternal("level" + std::to_string(i));
    ok = ok && WriteSample(folder, "sharedassets1.assets", large);

    ok = ok && WriteCorruptCopies(folder, level);

    if (!ok)
    {
        fprintf(stderr, "Writing the sample files into %s failed\n", folder.c_str());
        return 1;
    }
    return 0;
}
