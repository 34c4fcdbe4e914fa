#pragma once

// The whole stream files that Tests/Runtime/Core/Reference/stream_files.py writes (struct and
// lzma), with their data areas and manifests, for the stream object's and the file streams' tests:
// the sound ones in "StreamFiles.txt", those whose level tables the data cannot meet in
// "UnmeetableStreamFiles.txt".

#include "Runtime/Core/Thread.h"
#include "Runtime/Core/VortaWebStream.h"

#include "Tests/Support/BuildPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

struct StreamEntryCase
{
    std::string name;
    uint32_t offset = 0;
    uint32_t size = 0;
};

struct StreamFileCase
{
    std::string name;
    bool compressed = false;
    uint32_t crc = 0;
    uint32_t headerSize = 0;
    uint32_t levelsToDownload = 0;
    std::vector<WebStreamLevel> levels;
    std::vector<StreamEntryCase> entries;
    std::vector<uint8_t> stream;
    std::vector<uint8_t> data;
};

inline std::vector<uint8_t> ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

inline std::vector<StreamFileCase> StreamFiles(const char* manifestName = "StreamFiles.txt")
{
    const std::string folder = std::string(TestDataFolder()) + "/StreamReference/";
    std::ifstream manifest(folder + manifestName);
    std::vector<StreamFileCase> cases;
    std::string line;
    while (std::getline(manifest, line))
    {
        std::istringstream fields(line);
        StreamFileCase c;
        std::string crc;
        int compressed = 0;
        size_t levelCount = 0, entryCount = 0;
        fields >> c.name >> compressed >> crc >> c.headerSize >> c.levelsToDownload >> levelCount;
        c.compressed = compressed != 0;
        c.crc = static_cast<uint32_t>(std::stoul(crc, nullptr, 16));
        c.levels.resize(levelCount);
        for (WebStreamLevel& level : c.levels)
            fields >> level.payloadEnd >> level.uncompressedEnd;
        fields >> entryCount;
        c.entries.resize(entryCount);
        for (StreamEntryCase& entry : c.entries)
            fields >> entry.name >> entry.offset >> entry.size;
        c.stream = ReadWhole(folder + c.name + ".stream");
        c.data = ReadWhole(folder + c.name + ".data");
        cases.push_back(std::move(c));
    }
    return cases;
}

inline StreamFileCase StreamFile(const std::string& name)
{
    for (const char* manifest : {"StreamFiles.txt", "UnmeetableStreamFiles.txt"})
        for (StreamFileCase& c : StreamFiles(manifest))
            if (c.name == name)
                return c;
    ADD_FAILURE() << "no stream file " << name;
    return {};
}

// Drives the main thread's side until the stream is done (or a generous number of frames passed).
inline void UpdateUntilDone(VortaWebStream& stream)
{
    for (int frame = 0; frame < 4000 && !stream.IsDone(); ++frame)
    {
        UpdateWebStreams();
        Thread::Sleep(0.005);
    }
}


// Holds the first reference of a new stream (cache version 1) and releases it at the end.
struct StreamHolder
{
    VortaWebStream* stream;
    StreamHolder(const char* cacheName, uint32_t crc) : stream(new VortaWebStream(cacheName, 1, crc))
    {
        stream->Retain();
    }
    ~StreamHolder() { stream->Release(); }
    VortaWebStream* operator->() { return stream; }
    VortaWebStream& operator*() { return *stream; }
};

