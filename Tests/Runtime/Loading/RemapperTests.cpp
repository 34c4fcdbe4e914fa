#include "Runtime/Loading/Remapper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace
{
// Removal moves later entries of a probe run back; a slip shows as a pair that can no longer be
// found, or as a forgotten one that still is. Thousands of pairs over few files force long runs,
// growth and wrap-around at the end of the bucket array.
TEST(RemapperTable, RandomMappingAndForgettingAgreesWithAnOrderedMap)
{
    Remapper remapper;
    std::map<std::pair<int, int32_t>, int> expected;
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> file(0, 3);
    std::uniform_int_distribution<int32_t> pathID(-3000, 3000);
    for (int step = 0; step < 20000; ++step)
    {
        const std::pair<int, int32_t> key{file(random), pathID(random)};
        auto found = expected.find(key);
        ASSERT_EQ(remapper.FindInstanceID({key.first, key.second}), found != expected.end() ? found->second : 0)
            << "a look finds exactly the mapped pairs: a forgotten one gives 0";
        if (step % 3 == 2 && found != expected.end())
        {
            remapper.RemoveInstanceID(found->second);
            expected.erase(found);
            continue;
        }
        const int instanceID = remapper.IdentifierToInstanceID({key.first, key.second});
        if (found != expected.end())
            ASSERT_EQ(instanceID, found->second) << "a mapped pair keeps its ID";
        else
            expected[key] = instanceID;
    }
    ASSERT_EQ(remapper.MappedCount(), expected.size());
    for (const auto& [key, instanceID] : expected)
    {
        FileObjectIdentifier identifier;
        ASSERT_TRUE(remapper.InstanceIDToIdentifier(instanceID, identifier));
        EXPECT_EQ(identifier.serializedFileIndex, key.first);
        EXPECT_EQ(identifier.pathID, key.second);
    }
    const int counter = remapper.GetFileInstanceIDCounter();
    for (const auto& [key, instanceID] : expected)
        ASSERT_EQ(remapper.IdentifierToInstanceID({key.first, key.second}), instanceID);
    EXPECT_EQ(remapper.GetFileInstanceIDCounter(), counter) << "looking mapped pairs up hands out nothing";
}

TEST(RemapperTable, FileRemovalAndVisitsGoInPathIDOrderWhateverTheMappingOrder)
{
    Remapper remapper;
    const int32_t pathIDs[] = {40, -7, 3, 0, 1000000, 2};
    std::map<int32_t, int> byPathID;
    for (int32_t pathID : pathIDs)
    {
        byPathID[pathID] = remapper.IdentifierToInstanceID({0, pathID});
        remapper.IdentifierToInstanceID({1, pathID});
    }
    std::vector<std::pair<int, int32_t>> visited;
    remapper.ForEachOfFile(0, [&](int instanceID, int32_t pathID) { visited.emplace_back(instanceID, pathID); });
    std::vector<std::pair<int, int32_t>> expectedVisits;
    std::vector<int> expectedRemoved;
    for (const auto& [pathID, instanceID] : byPathID)
    {
        expectedVisits.emplace_back(instanceID, pathID);
        expectedRemoved.push_back(instanceID);
    }
    EXPECT_EQ(visited, expectedVisits);

    std::vector<int> removed;
    remapper.RemoveFile(0, &removed);
    EXPECT_EQ(removed, expectedRemoved);
    EXPECT_EQ(remapper.MappedCount(), 6u) << "the other file keeps its pairs";
    FileObjectIdentifier identifier;
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(byPathID[3], identifier));
    EXPECT_EQ(identifier.serializedFileIndex, -1);
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(0, identifier));
}

// Levels are mapped, read and unloaded in path-ID order, so lookups mostly land in the group of
// the one before; removals in between move groups back. Rounds of that pattern over two files,
// with growth on the way, must still find every pair and none of the forgotten ones.
TEST(RemapperTable, PathIDOrderWithRemovalsBetweenKeepsEveryPairFindable)
{
    Remapper remapper;
    std::map<std::pair<int, int32_t>, int> expected;
    std::vector<int> forgotten;
    for (int round = 0; round < 3; ++round)
    {
        for (int32_t pathID = 1; pathID <= 3000; ++pathID)
            for (int file = 0; file < 2; ++file)
            {
                const int instanceID = remapper.IdentifierToInstanceID({file, pathID});
                auto [entry, added] = expected.emplace(std::make_pair(file, pathID), instanceID);
                ASSERT_EQ(instanceID, entry->second) << "round " << round << " path ID " << pathID;
                // Every third pair goes again at once, and every fifth of the first file's at
                // the end of the round.
                if (pathID % 3 == round % 3)
                {
                    remapper.RemoveInstanceID(instanceID);
                    forgotten.push_back(instanceID);
                    expected.erase(entry);
                }
            }
        for (int32_t pathID = 5; pathID <= 3000; pathID += 5)
        {
            auto found = expected.find({0, pathID});
            if (found == expected.end())
                continue;
            remapper.RemoveInstanceID(found->second);
            forgotten.push_back(found->second);
            expected.erase(found);
        }
    }
    ASSERT_EQ(remapper.MappedCount(), expected.size());
    for (int instanceID : forgotten)
    {
        FileObjectIdentifier identifier;
        ASSERT_FALSE(remapper.InstanceIDToIdentifier(instanceID, identifier)) << instanceID;
    }
    for (int file = 0; file < 2; ++file)
        for (int32_t pathID = 1; pathID <= 3000; ++pathID)
        {
            FileObjectIdentifier identifier;
            auto found = expected.find({file, pathID});
            if (found == expected.end())
                continue;
            ASSERT_TRUE(remapper.InstanceIDToIdentifier(found->second, identifier)) << file << " " << pathID;
            EXPECT_EQ(identifier.serializedFileIndex, file);
            EXPECT_EQ(identifier.pathID, pathID);
        }
    const int counter = remapper.GetFileInstanceIDCounter();
    for (const auto& [key, instanceID] : expected)
        ASSERT_EQ(remapper.IdentifierToInstanceID({key.first, key.second}), instanceID);
    EXPECT_EQ(remapper.GetFileInstanceIDCounter(), counter) << "looking mapped pairs up hands out nothing";
}
} // namespace
