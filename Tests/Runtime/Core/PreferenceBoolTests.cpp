/*
 * Runs the bool and integer preference calls against in-memory maps that stand behind four
 * callbacks. SetUp empties the maps and installs the callbacks, and TearDown replaces them with a
 * default-constructed store. The callbacks are free functions, so they share their state with the
 * tests through file-level variables.
 */
#include "Runtime/Core/PreferenceBool.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
// Stands in for the host's preference file, which is a later layer.
std::map<std::string, std::string> s_Stored;
// Separate from the string map, so a key stored as a string is still missing as an integer.
std::map<std::string, int> s_StoredInts;
// While true, both setters report failure and leave the maps untouched.
bool s_Refuse = false;

bool GetStored(std::string_view key, std::string& value)
{
    // The map's default comparison takes only std::string, so the view is copied for the lookup.
    auto it = s_Stored.find(std::string(key));
    if (it == s_Stored.end())
        return false;
    value = it->second;
    return true;
}

bool SetStored(std::string_view key, std::string_view value)
{
    if (s_Refuse)
        return false;
    s_Stored[std::string(key)] = value;
    return true;
}

bool GetStoredInt(std::string_view key, int& value)
{
    auto it = s_StoredInts.find(std::string(key));
    if (it == s_StoredInts.end())
        return false;
    value = it->second;
    return true;
}

bool SetStoredInt(std::string_view key, int value)
{
    if (s_Refuse)
        return false;
    s_StoredInts[std::string(key)] = value;
    return true;
}

class PreferenceBoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Stored.clear();
        s_StoredInts.clear();
        s_Refuse = false;
        PreferenceStringStore store;
        store.getString = GetStored;
        store.setString = SetStored;
        store.getInt = GetStoredInt;
        store.setInt = SetStoredInt;
        SetPreferenceStringStore(store);
    }
    void TearDown() override { SetPreferenceStringStore(PreferenceStringStore()); }
};
}

TEST_F(PreferenceBoolTest, OnlyYesAndNoOverrideTheDefault)
{
    struct Case
    {
        const char* stored; // null: key missing
        bool fallback;
        bool expected;
    };
    // Only the exact lower-case words count. "YES" and "1" with a false default stay false, and an
    // empty string with a true default stays true.
    const Case cases[] = {
        {"yes", false, true}, {"no", true, false},  {"YES", false, false}, {"1", false, false},
        {"", true, true},     {nullptr, true, true}, {nullptr, false, false},
    };
    for (const Case& c : cases)
    {
        // Rows share one key, so a null row would otherwise find the previous row's value.
        s_Stored.clear();
        if (c.stored != nullptr)
            s_Stored["key"] = c.stored;
        EXPECT_EQ(GetPreferenceBool("key", c.fallback), c.expected)
            << (c.stored ? c.stored : "(missing)") << " / " << c.fallback;
    }
}

TEST_F(PreferenceBoolTest, SetStoresYesOrNo)
{
    EXPECT_TRUE(SetPreferenceBool("sound", true));
    EXPECT_EQ(s_Stored["sound"], "yes");
    EXPECT_TRUE(SetPreferenceBool("sound", false));
    EXPECT_EQ(s_Stored["sound"], "no");
    // The default is the opposite of the stored value, so false can only come from the store.
    EXPECT_FALSE(GetPreferenceBool("sound", true));
}

TEST_F(PreferenceBoolTest, WithoutHostPreferencesKeysAreMissingAndSetsFail)
{
    LogCapture log;
    SetPreferenceStringStore(PreferenceStringStore());
    EXPECT_TRUE(GetPreferenceBool("key", true));
    EXPECT_FALSE(GetPreferenceBool("key", false));
    EXPECT_FALSE(SetPreferenceBool("key", true));
    EXPECT_TRUE(log.Contains("preference \"key\" not stored")) << log.Text();

    // Puts back the callbacks removed above. It also resets s_Refuse, so the refusal must be
    // switched on after it.
    SetUp();
    s_Refuse = true;
    EXPECT_FALSE(SetPreferenceBool("key", true));
    EXPECT_TRUE(log.Contains("the host did not store preference \"key\"")) << log.Text();
}

TEST_F(PreferenceBoolTest, IntegersRoundTripAndStringsAreNotIntegers)
{
    EXPECT_EQ(GetPreferenceInt("quality", 3), 3);
    EXPECT_TRUE(SetPreferenceInt("quality", -7));
    EXPECT_EQ(GetPreferenceInt("quality", 3), -7);
    // Goes into the string map only, so the integer lookup finds nothing and the default 5 comes
    // back.
    s_Stored["name"] = "12";
    EXPECT_EQ(GetPreferenceInt("name", 5), 5);
}

TEST_F(PreferenceBoolTest, IntegerSetsFailWithoutOrRefusedByTheHost)
{
    LogCapture log;
    // Refusal needs a store that is installed; the second half removes the store and expects a
    // different message.
    s_Refuse = true;
    EXPECT_FALSE(SetPreferenceInt("quality", 1));
    EXPECT_TRUE(log.Contains("the host did not store preference \"quality\"")) << log.Text();
    SetPreferenceStringStore(PreferenceStringStore());
    EXPECT_FALSE(SetPreferenceInt("quality", 1));
    EXPECT_TRUE(log.Contains("preference \"quality\" not stored")) << log.Text();
    EXPECT_EQ(GetPreferenceInt("quality", 4), 4);
}
