/*
 * Checks a package object's two stores: its raw bytes, which are serialized after its name, and
 * the linked binaries it keeps by prototype name. The serialization test sends one object through
 * bytes into a second and back to bytes. The linked data test runs on one object from empty to
 * filled, so its later steps rely on the binary and the pointer the earlier ones left.
 */
#include "Runtime/Procedural/SubstanceArchive.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Procedural/ProceduralModule.h"

#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

void EnrolTestProgramClasses()
{
    RegisterProceduralClasses();
}

class SubstanceArchiveTest : public ObjectTest
{
};

TEST_F(SubstanceArchiveTest, StoresItsNameAndPackageBytesAlignedToFour)
{
    SubstanceArchive* archive = CreateObjectFromCode<SubstanceArchive>();
    archive->SetName("Tiles");
    archive->SetPackageData({1, 2, 3, 4, 5});
    const std::vector<uint8_t> bytes = WriteObject(*archive);
    // The count 5 comes first, then the five bytes, then three zeros that bring 5 up to 8, the
    // next multiple of four.
    EXPECT_EQ(bytes, LayoutBytes().String("Tiles").U32(5).U8(1).U8(2).U8(3).U8(4).U8(5).U8(0).U8(0).U8(0).Get());

    SubstanceArchive* copy = CreateObjectFromCode<SubstanceArchive>();
    ASSERT_TRUE(ReadObject(*copy, bytes));
    EXPECT_STREQ(copy->GetName(), "Tiles");
    EXPECT_EQ(copy->GetPackageData(), archive->GetPackageData());
    EXPECT_EQ(WriteObject(*copy), bytes);
    DestroyObjectImmediateChecked(archive, false);
    DestroyObjectImmediateChecked(copy, false);
}

TEST_F(SubstanceArchiveTest, KeepsOneCopyOfALinkedBinaryForEachPrototype)
{
    SubstanceArchive* archive = CreateObjectFromCode<SubstanceArchive>();
    const uint8_t first[] = {9, 8, 7, 6};
    const uint8_t second[] = {1, 1};
    LogCapture log;
    EXPECT_FALSE(archive->HasLinkedData("Brick"));
    EXPECT_EQ(archive->GetLinkedData("Brick"), nullptr);
    ASSERT_TRUE(archive->SaveLinkedData("Brick", first, sizeof(first)));
    const uint8_t* kept = archive->GetLinkedData("Brick");
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, first);
    EXPECT_EQ(std::memcmp(kept, first, sizeof(first)), 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(kept) % 32, 0U);
    EXPECT_EQ(log.Text(), "");

    // A second binary under the same name is refused and the first stays.
    EXPECT_FALSE(archive->SaveLinkedData("Brick", second, sizeof(second)));
    EXPECT_TRUE(log.Contains("Trying to save linked substance data to a package that already has it"));
    // The pointer itself must not change, because a handle record can point straight at the kept
    // binary.
    EXPECT_EQ(archive->GetLinkedData("Brick"), kept);
    EXPECT_EQ(kept[0], 9);

    // One that cannot be allocated is refused with a warning and nothing is kept.
    EXPECT_FALSE(archive->SaveLinkedData("Huge", second, size_t(1) << 60));
    // `second` has two bytes but the call claims 2^60, so the refusal must come before any
    // copying, which would read past the array.
    EXPECT_TRUE(log.Contains("Could not allocate memory for a Substance package linked data"));
    EXPECT_FALSE(archive->HasLinkedData("Huge"));

    EXPECT_TRUE(archive->SaveLinkedData("Stone", second, sizeof(second)));
    EXPECT_TRUE(archive->HasLinkedData("Stone"));
    DestroyObjectImmediateChecked(archive, false);
}
