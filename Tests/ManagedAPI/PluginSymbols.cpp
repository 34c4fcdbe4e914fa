// The plug-in functions scripts import from "__Internal" are found in the program itself, each
// its own function, in the table's order.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// Looks up each listed name with dlsym in the running process and requires a non-null address that
// no earlier name returned. Names in the waiting set take the opposite path: they must not resolve
// yet, so the test fails as soon as one of them appears. The table's length is checked before the
// loop and the number of distinct addresses after it.
const char* const kPluginSymbols[] = {
    "_SetAppVersion", "_GetAgentVersion", "_SetLogEnabled", "_SetCrashReportEnabled", "_StartWithAppKey",
    "_StartWithAppKeyAndReportPolicyAndChannelId", "_SetLogSendInterval", "_Event", "_EventWithDuration",
    "_EventWithLabelAndDuration", "_EventWithAttributesAndDuration", "_EventWithLabel", "_EventWithAccumulation",
    "_EventWithLabelAndAccumulation", "_EventWithAttributes", "_BeginEventWithLabel", "_EndEventWithLabel",
    "_BeginEventWithPrimarykeyAndAttributes", "_EndEventWithPrimarykey", "_CheckUpdate", "_CheckUpdateWithDelegate",
    "_CheckUpdateAndCancelButtonTitleAndOtherButtonTitles", "_UpdateOnlineConfig", "_GetConfigParamsForKey",
    "_GetConfigParams", "_LogPageViewWithSeconds", "_BeginLogPageView", "_EndLogPageView", "_GetDeviceID",
    "_SetUserLevel", "_SetUserInfo", "_StartLevel", "_FinishLevel", "_FailLevel", "_PayCashForCoin", "_PayCashForItem",
    "_Buy", "_Use", "_BonusCoin", "_BonusItem", "_InitSDK", "_UserLogin", "_LoginOut", "_UserSetting",
    "_SetWrapperTypeAndVersion", "VortaNSObject_RetainObject", "VortaNSObject_ReleaseObject", "VortaNSError_Code",
    "VortaNSError_Description", "VortaNSError_Reason", "VortaNSNotification_Name",
};

// Functions whose module has not landed yet.
const std::set<std::string> kWaitingForTheirModule = {};
} // namespace

TEST(PluginSymbolsTest, EveryPluginFunctionIsExportedAsAFunctionOfItsOwn)
{
    // Adding or removing a name means changing this number and the one after the loop.
    ASSERT_EQ(sizeof(kPluginSymbols) / sizeof(kPluginSymbols[0]), 51U);
    std::set<void*> addresses;
    for (const char* name : kPluginSymbols)
    {
        void* address = dlsym(RTLD_DEFAULT, name);
        if (kWaitingForTheirModule.count(name) != 0)
        {
            EXPECT_EQ(address, nullptr) << name << " is exported now: take it off the waiting list";
            continue;
        }
        // The assertion ends the test at the first missing name, so later names go unchecked in
        // that run.
        ASSERT_NE(address, nullptr) << name;
        EXPECT_TRUE(addresses.insert(address).second) << name << " shares its function with another";
    }
    // A waiting name adds no address, so the full count is reached only with an empty waiting set.
    EXPECT_EQ(addresses.size(), 51U);
}
