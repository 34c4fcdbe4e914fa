#include "Runtime/Core/FileMapping.h"

#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
constexpr size_t kPage = 4096;

// No zero bytes, so a range that reads zeros cannot pass for file bytes.
std::vector<uint8_t> NonZeroPattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(1 + (i * 7 + i / 253) % 255);
    return bytes;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && written;
}

class FileMappingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Path = m_Folder / "mapped.bin";
        m_Bytes = NonZeroPattern(3 * kPage + 100);
        ASSERT_TRUE(WriteFile(m_Path, m_Bytes));
    }

    bool CopyMatches(const FileMapping& mapping, size_t offset, size_t size) const
    {
        std::vector<uint8_t> copy(size);
        return mapping.CopyOut(copy.data(), offset, size) &&
               std::equal(copy.begin(), copy.end(), m_Bytes.begin() + static_cast<ptrdiff_t>(offset));
    }

    TemporaryFolder m_Folder;
    std::string m_Path;
    std::vector<uint8_t> m_Bytes;
};
} // namespace

TEST_F(FileMappingTest, CopiesAnyRangeInsideTheMappingAndRefusesRangesOutsideIt)
{
    FileMapping mapping;
    ASSERT_TRUE(mapping.Map(m_Path.c_str(), m_Bytes.size()));
    EXPECT_EQ(mapping.GetLength(), m_Bytes.size());

    const size_t size = m_Bytes.size();
    struct Case
    {
        size_t offset;
        size_t length;
        bool inside;
    };
    const Case cases[] = {
        {0, 1, true},
        {0, size, true},
        {kPage - 3, 10, true}, // across a page boundary
        {size - 1, 1, true},
        {size, 0, true},
        {size, 1, false},
        {size - 1, 2, false},
        {size + 1, 0, false},
        {1, SIZE_MAX, false}, // the end would wrap
    };
    for (const Case& c : cases)
    {
        if (c.inside)
            EXPECT_TRUE(CopyMatches(mapping, c.offset, c.length)) << c.offset << "+" << c.length;
        else
        {
            uint8_t byte = 0;
            EXPECT_FALSE(mapping.CopyOut(&byte, c.offset, c.length)) << c.offset << "+" << c.length;
        }
    }
}

TEST_F(FileMappingTest, NothingIsMappedForAMissingFileOrNoBytesAndCopiesThenFail)
{
    const std::string empty = m_Folder / "empty.bin";
    ASSERT_TRUE(WriteFile(empty, {}));
    FileMapping mapping;
    EXPECT_FALSE(mapping.Map((m_Folder / "missing.bin").c_str(), 10));
    EXPECT_FALSE(mapping.Map(empty.c_str(), 0));
    EXPECT_FALSE(mapping.IsMapped());
    uint8_t byte = 0;
    EXPECT_FALSE(mapping.CopyOut(&byte, 0, 1));

    // A failed map also lets go of the mapping held before it.
    ASSERT_TRUE(mapping.Map(m_Path.c_str(), m_Bytes.size()));
    EXPECT_FALSE(mapping.Map((m_Folder / "missing.bin").c_str(), 10));
    EXPECT_FALSE(mapping.IsMapped());
    EXPECT_EQ(mapping.GetLength(), 0u);
}

// The file shrinks to the middle of its second page while mapped: pages past the new end raise
// bus errors, the rest of the page holding it reads as zeros. Neither may pass as file bytes, and
// neither may end the process.
TEST_F(FileMappingTest, AFileTruncatedUnderTheMappingFailsEveryCopyPastItsNewEnd)
{
    FileMapping mapping;
    ASSERT_TRUE(mapping.Map(m_Path.c_str(), m_Bytes.size()));
    const size_t newEnd = kPage + kPage / 2;
    ASSERT_EQ(truncate(m_Path.c_str(), static_cast<off_t>(newEnd)), 0);

    EXPECT_TRUE(CopyMatches(mapping, 0, 100));
    EXPECT_TRUE(CopyMatches(mapping, kPage, kPage / 2)) << "the bytes up to the new end are still there";
    std::vector<uint8_t> buffer(2 * kPage);
    uint8_t* copy = buffer.data();
    EXPECT_FALSE(mapping.CopyOut(copy, newEnd - 10, 20)) << "runs past the new end inside its page";
    EXPECT_FALSE(mapping.CopyOut(copy, 2 * kPage + 5, 20)) << "lies in a page past the new end";
    EXPECT_FALSE(mapping.CopyOut(copy, kPage - 8, 2 * kPage)) << "starts readable, faults later";

    // The guard is left ready: later copies still work and still fail where they should.
    EXPECT_TRUE(CopyMatches(mapping, 10, 20));
    EXPECT_FALSE(mapping.CopyOut(copy, 3 * kPage, 20));
}

// Read in place, outside any copy, a lost page turns to zeros from there to the end, the loss is
// counted, and the mapping is no longer read from at all.
TEST_F(FileMappingTest, APageLostUnderAReadInPlaceTurnsToZerosAndIsCounted)
{
    FileMapping mapping;
    ASSERT_TRUE(mapping.Map(m_Path.c_str(), m_Bytes.size()));
    ASSERT_TRUE(mapping.CanReadInPlace());
    EXPECT_EQ(mapping.GetLossCount(), 0u);
    ASSERT_EQ(truncate(m_Path.c_str(), static_cast<off_t>(kPage + 100)), 0);

    const volatile uint8_t* data = mapping.GetData();
    EXPECT_EQ(data[10], m_Bytes[10]) << "a page the file still holds reads as before";
    EXPECT_EQ(data[kPage + 99], m_Bytes[kPage + 99]);
    EXPECT_EQ(data[kPage + 100], 0) << "past the new end in its page: zeros, but nothing lost";
    EXPECT_EQ(mapping.GetLossCount(), 0u);
    EXPECT_EQ(data[2 * kPage + 7], 0) << "the lost page reads as zeros";
    EXPECT_EQ(mapping.GetLossCount(), 1u);
    EXPECT_EQ(data[3 * kPage + 50], 0) << "so do the pages after it, without another loss";
    EXPECT_EQ(mapping.GetLossCount(), 1u);
    EXPECT_FALSE(mapping.CanReadInPlace());
    uint8_t copy[16];
    EXPECT_FALSE(mapping.CopyOut(copy, 0, sizeof(copy))) << "once bytes are lost, copies fail too";

    // A fresh mapping of the shrunk file is whole again.
    ASSERT_TRUE(mapping.Map(m_Path.c_str(), kPage + 100));
    EXPECT_TRUE(mapping.CanReadInPlace());
    EXPECT_EQ(mapping.GetLossCount(), 0u);
    EXPECT_TRUE(CopyMatches(mapping, 0, kPage + 100));
}

TEST_F(FileMappingTest, AZeroLastByteIsFileDataWhileTheFileHoldsIt)
{
    m_Bytes[kPage - 1] = 0;
    ASSERT_TRUE(WriteFile(m_Path, m_Bytes));
    FileMapping mapping;
    ASSERT_TRUE(mapping.Map(m_Path.c_str(), m_Bytes.size()));
    EXPECT_TRUE(CopyMatches(mapping, kPage - 16, 16));
}

// The guard takes only faults of its own copies; a bus error anywhere else reaches the handler
// installed before it, or the default action. Each runs in a fresh process, where the guard is
// installed after the test's own handler.
TEST(FileMappingDeathTest, OtherBusErrorsReachTheHandlerThatWasThereBefore)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TemporaryFolder folder;
    const std::string path = folder / "mapped.bin";
    ASSERT_TRUE(WriteFile(path, NonZeroPattern(100)));
    EXPECT_EXIT(
        {
            struct sigaction recorder;
            memset(&recorder, 0, sizeof(recorder));
            recorder.sa_handler = [](int) { _exit(42); };
            sigaction(SIGBUS, &recorder, nullptr);
            FileMapping mapping;
            if (!mapping.Map(path.c_str(), 100))
                _exit(1);
            raise(SIGBUS);
            _exit(2);
        },
        ::testing::ExitedWithCode(42), "");

    const auto endedByTheError = [](int status) {
        return (WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS) ||
               (WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 2);
    };
    EXPECT_EXIT(
        {
            FileMapping mapping;
            if (!mapping.Map(path.c_str(), 100))
                _exit(0);
            raise(SIGBUS);
            _exit(2);
        },
        endedByTheError, "");
}
