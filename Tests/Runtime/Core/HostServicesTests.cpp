/*
 * Checks the table of host callbacks in two states: empty, where the Host functions must fall back
 * to answers of their own, and filled, where they must pass on what the entries return. The table
 * is global to the process, so the fixture restores it after each test.
 */
#include "Runtime/Core/HostServices.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace
{
// Runs each test with the table it sets and puts the host's back afterwards.
class HostServicesTest : public ::testing::Test
{
protected:
    void TearDown() override { SetHostServices(m_Saved); }

private:
    // Initialised while the fixture is constructed, before the test body can replace the table, so
    // it holds the table from before the test.
    HostServices m_Saved = GetHostServices();
};

// Written by a lambda that captures nothing, hence a static rather than a local.
int s_ToldRate = 0;

TEST_F(HostServicesTest, AnEmptyTableAnswersWithoutAHost)
{
    SetHostServices(HostServices{});
    EXPECT_GE(HostProcessorCount(), 1);
    const double first = HostTimeSinceStartup();
    EXPECT_GE(first, 0.0);
    EXPECT_GE(HostTimeSinceStartup(), first);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    EXPECT_EQ(HostBundleFolder(), std::string(cwd));
    EXPECT_EQ(HostDocumentsFolder(), "");
    EXPECT_EQ(HostUserDocumentsFolder(), "");
    EXPECT_EQ(HostUserCachesFolder(), "");
    // With no entry to receive the rate, the call must simply return.
    NotifyHostTargetFrameRate(30);
}

TEST_F(HostServicesTest, FilledEntriesAnswerForTheHost)
{
    HostServices services;
    services.getProcessorCount = [] { return 3; };
    services.getTimeSinceStartup = [] { return 12.5; };
    services.getBundleFolder = [] { return std::string("/bundle"); };
    services.getDocumentsFolder = [] { return std::string("/data/Documents"); };
    services.getUserDocumentsFolder = [] { return std::string("/user/Documents"); };
    services.getUserCachesFolder = [] { return std::string("/user/caches"); };
    services.targetFrameRateChanged = [](int rate) { s_ToldRate = rate; };
    SetHostServices(services);

    EXPECT_EQ(HostProcessorCount(), 3);
    EXPECT_EQ(HostTimeSinceStartup(), 12.5);
    EXPECT_EQ(HostBundleFolder(), "/bundle");
    EXPECT_EQ(HostDocumentsFolder(), "/data/Documents");
    EXPECT_EQ(HostUserDocumentsFolder(), "/user/Documents");
    EXPECT_EQ(HostUserCachesFolder(), "/user/caches");
    NotifyHostTargetFrameRate(45);
    EXPECT_EQ(s_ToldRate, 45);
}
} // namespace
