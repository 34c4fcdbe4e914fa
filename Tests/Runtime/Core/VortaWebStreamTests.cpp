#include "Runtime/Core/StreamHashes.h"
#include "Runtime/Core/VortaWebStream.h"

#include "Tests/Support/BuildPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    if (hex == "-")
        return bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::vector<std::string> Cases(const char* kind)
{
    std::ifstream file(std::string(TestDataFolder()) + "/StreamReference/StreamCases.txt");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line))
        if (line.rfind(kind, 0) == 0)
            lines.push_back(line.substr(strlen(kind) + 1));
    return lines;
}

TEST(StreamHashes, CRC32AndSHA1AgreeWithZlibAndHashlib)
{
    const auto cases = Cases("hash");
    ASSERT_EQ(cases.size(), 16u);
    for (const std::string& line : cases)
    {
        std::istringstream fields(line);
        std::string hex, crc, sha;
        fields >> hex >> crc >> sha;
        const std::vector<uint8_t> data = FromHex(hex);
        const uint32_t ours = CRC32End(CRC32Update(CRC32Begin(), data.data(), data.size()));
        EXPECT_EQ(ours, static_cast<uint32_t>(std::stoul(crc, nullptr, 16))) << data.size() << " bytes";
        EXPECT_EQ(ComputeSHA1Hex(data.data(), data.size()), sha) << data.size() << " bytes";
        // In two pieces the CRC is the same.
        if (data.size() > 2)
        {
            const uint32_t half = CRC32Update(CRC32Begin(), data.data(), data.size() / 2);
            EXPECT_EQ(CRC32End(CRC32Update(half, data.data() + data.size() / 2, data.size() - data.size() / 2)), ours);
        }
    }
}

TEST(VortaWebStream, AHeaderNeedsItsBytesUpToTheHeaderSizeThenParses)
{
    const auto cases = Cases("header 0");
    ASSERT_EQ(cases.size(), 6u);
    for (const std::string& line : cases)
    {
        std::istringstream fields(line);
        std::string hex;
        uint32_t version = 0, compressed = 0, complete = 0, size = 0;
        fields >> hex >> version >> compressed >> complete >> size;
        const std::vector<uint8_t> data = FromHex(hex);
        ASSERT_EQ(data.size(), size);
        for (size_t prefix = 0; prefix < size; ++prefix)
        {
            WebStreamHeader header;
            ASSERT_EQ(VortaWebStream::ParseHeader(header, data.data(), data.data() + prefix),
                      VortaWebStream::kHeaderNeedsMoreBytes)
                << "version " << version << ", " << prefix << " of " << size << " bytes";
            ASSERT_FALSE(header.parsed);
        }
        WebStreamHeader header;
        ASSERT_EQ(VortaWebStream::ParseHeader(header, data.data(), data.data() + size), VortaWebStream::kHeaderComplete);
        EXPECT_TRUE(header.parsed);
        EXPECT_EQ(header.formatVersion, version);
        EXPECT_EQ(header.compressed, compressed != 0);
        EXPECT_EQ(header.completeFileSize, complete);
        EXPECT_EQ(header.headerSize, size);
        EXPECT_EQ(header.firstVersion, "1.0.0a");
        EXPECT_EQ(header.secondVersion, "1.0.0b");
        EXPECT_EQ(header.levelsToDownload, 1u);
        ASSERT_EQ(header.levels.size(), 2u);
        EXPECT_EQ(header.levels[1].payloadEnd, 350u);
        EXPECT_EQ(header.levels[1].uncompressedEnd, 9000u);
    }
}

TEST(VortaWebStream, OtherSignaturesAndTooManyLevelsToDownloadAreNoStream)
{
    const auto cases = Cases("header 2");
    ASSERT_EQ(cases.size(), 2u);
    for (const std::string& hex : cases)
    {
        const std::vector<uint8_t> data = FromHex(hex);
        WebStreamHeader header;
        EXPECT_EQ(VortaWebStream::ParseHeader(header, data.data(), data.data() + data.size()), VortaWebStream::kNotAStream);
        EXPECT_FALSE(header.parsed);
    }
    // A level count the bytes cannot hold asks for more, with nothing sized for it.
    std::vector<uint8_t> data = FromHex(Cases("header 0")[0].substr(0, Cases("header 0")[0].find(' ')));
    // The level count follows the levels to download, after the two strings and three words.
    const size_t count = 9 + 4 + 7 + 7 + 4 + 4 + 4;
    data[count] = 0x7F;
    WebStreamHeader header;
    EXPECT_EQ(VortaWebStream::ParseHeader(header, data.data(), data.data() + data.size()),
              VortaWebStream::kHeaderNeedsMoreBytes);
    EXPECT_TRUE(header.levels.empty());
}
} // namespace
