/*
 * Checks the host's answers about the device: language numbers, version comparison, the install
 * identifier, the copy buffer and the system facts. The first two tests compare fixed inputs with
 * fixed results. The identifier test points the data folder at a temporary one, and the last test
 * accepts whatever the running Linux machine reports.
 */
#include "Platform/Host/DeviceIdentity.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(DeviceIdentityTest, LanguageCodesGiveTheEngineLanguageNumbers)
{
    // Case, region and encoding do not change the result: "PT" and "pt_BR.UTF-8" both give 28.
    // Codes with no match, the empty one included, give 40.
    const std::pair<const char*, int> cases[] = {
        {"pt_BR.UTF-8", 28}, {"PT", 28}, {"zh_TW", 6}, {"sr", 31}, {"hr_HR", 31}, {"nb_NO", 26}, {"iw", 17},
        {"en_US.UTF-8", 10}, {"de", 15},  {"vi", 39},   {"C", 40},  {"POSIX", 40}, {"xx", 40},    {"", 40},
    };
    for (const auto& [code, value] : cases)
        EXPECT_EQ(SystemLanguageFromCode(code), value) << code;
}

TEST(DeviceIdentityTest, VersionsCompareNumerically)
{
    EXPECT_TRUE(IsSystemVersionInRange("6.1.3", "6.0", "7.0"));
    // The upper bound is outside the range.
    EXPECT_FALSE(IsSystemVersionInRange("7.0", "6.0", "7.0"));
    EXPECT_FALSE(IsSystemVersionInRange("5.1", "6.0", "7.0"));
    // As text "10.0" would sort before "7.0".
    EXPECT_EQ(CompareVersions("10.0", "7.0"), 1);
    EXPECT_EQ(CompareVersions("4.3.1", "4.3"), 1);
    // A missing part counts as zero, and a suffix such as "-17-amd64" is ignored.
    EXPECT_EQ(CompareVersions("4.3", "4.3.0"), 0);
    EXPECT_EQ(CompareVersions("6.1.0-17-amd64", "6.1"), 0);
}

// The identifier is kept per install: one process makes it, and it is read back, not made anew.
TEST(DeviceIdentityTest, TheUniqueIdentifierIsARandomOneKeptInTheLibraryFolder)
{
    TemporaryFolder folder;
    // Set before the first identifier call, so that the file lands in the temporary folder.
    ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", folder.Path()};
    const std::string identifier = GetDeviceUniqueIdentifier();
    ASSERT_EQ(identifier.size(), 36U);
    // Eight digits, a hyphen, four digits and a hyphen come first, so index 14 holds the version
    // digit.
    EXPECT_EQ(identifier[14], '4') << "a random (version 4) identifier";
    EXPECT_EQ(GetVendorIdentifier(), identifier);
    EXPECT_EQ(GetAdvertisingIdentifier(), "");
    std::ifstream file(folder.Path() + "/Vorta/Library/DeviceIdentifier.txt");
    std::string kept;
    std::getline(file, kept);
    EXPECT_EQ(kept, identifier);
}

TEST(DeviceIdentityTest, TheCopyBufferKeepsItsTextAndTheSystemAnswersAreFilled)
{
    SetCopyBuffer("/path/to/file");
    EXPECT_EQ(GetCopyBuffer(), "/path/to/file");
    EXPECT_EQ(GetSystemName(), "Linux");
    EXPECT_FALSE(GetSystemVersion().empty());
    EXPECT_EQ(GetOperatingSystemString(), "Linux " + GetSystemVersion());
    EXPECT_GT(GetPhysicalMemoryMB(), 0);
    const int reachability = GetInternetReachability();
    EXPECT_TRUE(reachability == 0 || reachability == 2);
}
