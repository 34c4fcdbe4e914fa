#include "Runtime/Loading/SerializationRenames.h"

#include "Tests/Runtime/Loading/LoadingTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class SerializationRenamesTest : public ::testing::Test
{
protected:
    void SetUp() override { SerializationRenames::Create(); }
    void TearDown() override { SerializationRenames::Destroy(); }
};
} // namespace

TEST_F(SerializationRenamesTest, BuiltinTypeNameConversionsKeepDuplicateFirstNamesInOrder)
{
    RegisterBuiltinTypeNameConversions();
    EXPECT_EQ(SerializationRenames::Get()->typeNames.size(), 31u);
    EXPECT_EQ(FindTypeNameConversions("PPtr<FileTexture>"),
              (std::vector<std::string>{"PPtr<Texture2D>", "PPtr<Texture>"}));
    EXPECT_EQ(FindTypeNameConversions("Generic Mono"),
              (std::vector<std::string>{"GUIStyle", "RectOffset", "GUIStyleState"}));
    EXPECT_TRUE(FindTypeNameConversions("Transform").empty());
}

TEST_F(SerializationRenamesTest, FieldRenamesCollectEarlierNamesUnderTheCurrentOne)
{
    RegisterFieldNameConversion("PlayerSettings", "m_OldName", "m_Name");
    RegisterFieldNameConversion("PlayerSettings", "m_OlderName", "m_Name");
    RegisterFieldNameConversion("PlayerSettings", "m_OldName", "m_Name");
    EXPECT_EQ(FindFieldNameConversions("PlayerSettings", "m_Name"),
              (std::set<std::string>{"m_OldName", "m_OlderName"}));
    ClearNameConversions();
    EXPECT_TRUE(FindFieldNameConversions("PlayerSettings", "m_Name").empty());
}

TEST(SerializationRenames, RegistrationsOutsideTheEnginesLifetimeAreRefused)
{
    LogCapture log;
    ASSERT_EQ(SerializationRenames::Get(), nullptr);
    RegisterTypeNameConversion("A", "B");
    EXPECT_TRUE(log.AnyMessageContains("outside the engine's lifetime"));
    EXPECT_TRUE(FindTypeNameConversions("A").empty());
}
