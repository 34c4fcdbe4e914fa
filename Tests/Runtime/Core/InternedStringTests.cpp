/*
 * Checks a string holder that points at a built-in table for known names and shares a
 * reference-counted heap copy for others. The tests tell the two apart with IsHeapCopy and the
 * count, which stays 0 for a table name and equals the number of holders for a heap copy.
 */
#include "Runtime/Core/InternedString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
TEST(InternedStringTest, ConstantNamesCostNoAllocation)
{
    for (const char* text : {"", "TextMesh"})
    {
        InternedString name;
        name.Assign(text, kMemBaseObject);
        EXPECT_FALSE(name.IsHeapCopy()) << text;
        EXPECT_STREQ(name.c_str(), text);
        EXPECT_EQ(name.GetReferenceCount(), 0);
    }
    ASSERT_EQ(GetConstantNameCount(), 2U);
    EXPECT_STREQ(GetConstantName(0), "");
    EXPECT_STREQ(GetConstantName(1), "TextMesh");
}

TEST(InternedStringTest, OtherNamesShareOneCountedCopy)
{
    InternedString name;
    name.Assign("Player", kMemBaseObject);
    ASSERT_TRUE(name.IsHeapCopy());
    EXPECT_EQ(name.GetReferenceCount(), 1);
    {
        InternedString copy = name;
        // Equal addresses, not just equal text, prove that the copy shares the storage.
        EXPECT_EQ(copy.c_str(), name.c_str());
        EXPECT_EQ(name.GetReferenceCount(), 2);
        InternedString assigned;
        assigned = copy;
        EXPECT_EQ(name.GetReferenceCount(), 3);
    }
    EXPECT_EQ(name.GetReferenceCount(), 1);
    EXPECT_STREQ(name.c_str(), "Player");
}

TEST(InternedStringTest, ANameSharedByMoreThan65535HoldersKeepsItsText)
{
    InternedString name;
    name.Assign("Bullet(Clone)", kMemBaseObject);
    {
        std::vector<InternedString> clones(70000, name);
        // 70000 clones and the original. In 16 bits this would read 70001 - 65536 = 4465.
        EXPECT_EQ(name.GetReferenceCount(), 70001);
    }
    // With a 16-bit count the copies above would have wrapped it and freed the text.
    EXPECT_EQ(name.GetReferenceCount(), 1);
    EXPECT_STREQ(name.c_str(), "Bullet(Clone)");
}
} // namespace
