#include "Classes/HostDeviceServices.h"
#include "Platform/Host/HostFolders.h"
#include "Platform/Services/CrashReports.h"
#include "Runtime/Core/DeviceServices.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"
#include "Tests/Support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

// The engine reads crash reports through the host: from the user's caches folder and
// "CrashReports", names confined to that folder.
TEST(HostDeviceServicesTest, CrashReportsAreReadFromTheCachesFolderAndNamesStayInIt)
{
    TemporaryFolder home;
    ScopedEnvironmentVariable caches("XDG_CACHE_HOME", home.Path());
    InstallHostDeviceServices();
    PlatformCrashReports& reports = GetPlatformCrashReports();
    EXPECT_TRUE(reports.ListCrashReports().empty()) << "no folder yet";
    const std::string folder = GetUserCachesFolder() + "/CrashReports";
    ASSERT_EQ(folder.rfind(home.Path(), 0), 0U) << folder;
    ASSERT_TRUE(CrashReports(folder).Write("fish.crash", 1700000000, "Thread 0 crashed\n"));
    std::ofstream(std::filesystem::path(GetUserCachesFolder()) / "outside.crash") << CrashReports::kMagic << "\n\nsecret\n";
    EXPECT_EQ(reports.ListCrashReports(), (std::vector<std::string>{"fish.crash"}));
    int64_t time = 0;
    std::string text;
    ASSERT_TRUE(reports.ReadCrashReport("fish.crash", time, text));
    EXPECT_EQ(time, 1700000000);
    EXPECT_NE(text.find("Thread 0 crashed"), std::string::npos);
    {
        LogCapture log;
        text.clear();
        EXPECT_FALSE(reports.ReadCrashReport("../outside.crash", time, text));
        EXPECT_TRUE(text.empty());
        EXPECT_FALSE(reports.RemoveCrashReport("../outside.crash"));
    }
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(GetUserCachesFolder()) / "outside.crash"));
    EXPECT_TRUE(reports.RemoveCrashReport("fish.crash"));
    EXPECT_TRUE(reports.ListCrashReports().empty());
    UninstallHostDeviceServices();
    EXPECT_FALSE(GetPlatformCrashReports().RemoveCrashReport("fish.crash")) << "no host: no reports";
}
