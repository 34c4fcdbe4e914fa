/*
 * Exercises the resource manager's path table, dependency preloading and serialization on an
 * instance built in code, then the separate lookup of built-in resources by class and name.
 * In-memory files stand behind the loading tests and count the reads per object, which shows what
 * was loaded and how often. The built-in table is global and shared between tests, so the fixture
 * registers it again on the way in and out, and a test that changes its flag sets it back.
 */
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/MemoryCacheReader.h"
#include "Runtime/Loading/MemoryCacheWriter.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Runtime/LoadingEngine/EngineEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kShader = 48;
constexpr int kTexture2D = 28;
constexpr int kFont = 128;
constexpr int kMaterial = 21;
constexpr int kMesh = 43;
constexpr int kTextAsset = 49;

// A resource manager made from code; destroyed with the fixture.
class ResourceManagerTest : public ::testing::Test
{
protected:
    ResourceManagerTest()
        : manager(static_cast<ResourceManager*>(
              Object::CreateByClassID(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault)))
    {
    }
    ~ResourceManagerTest() override { DestroyObjectNowLocked(manager); }

    // Collects the IDs in the equal range of one path, in container order; a path that is not
    // found gives an empty range and so an empty list.
    std::vector<int> PathIDs(std::string_view path)
    {
        std::vector<int> ids;
        auto range = manager->GetPathRange(path);
        for (auto it = range.first; it != range.second; ++it)
            ids.push_back(it->second.GetInstanceID());
        return ids;
    }

    ResourceManager* manager;
};

// Two assets may share one path, and both come back in the order they were added. "ui/icon" is a
// prefix of "ui/icons" and "ui/ico" a prefix of both, which shows that the whole key has to match.
TEST_F(ResourceManagerTest, PathLookupLowersTheQueryAndReturnsEverySubAssetInOrder)
{
    manager->AddAsset("ui/icons", PPtr<Object>(20));
    manager->AddAsset("ui/icons", PPtr<Object>(22));
    manager->AddAsset("ui/icon", PPtr<Object>(24));
    manager->AddAsset("Ui/Upper", PPtr<Object>(26));

    EXPECT_EQ(PathIDs("UI/Icons"), (std::vector<int>{20, 22}));
    EXPECT_EQ(PathIDs("ui/icon"), (std::vector<int>{24}));
    EXPECT_TRUE(PathIDs("ui/ico").empty());
    // The stored keys are not lowered, so an upper-case key is never found.
    EXPECT_TRUE(PathIDs("Ui/Upper").empty());
}

TEST_F(ResourceManagerTest, ContainerOrdersKeysByBytesThenLength)
{
    // The keys go in unsorted, so the order read back comes from the container's comparison.
    for (const char* path : {"b", "ab", "a", "\xc3\xa9", "a/b"})
        manager->AddAsset(path, PPtr<Object>(2));
    std::vector<std::string> keys;
    auto range = manager->GetContainerRange();
    for (auto it = range.first; it != range.second; ++it)
        keys.push_back(it->first);
    // "a" is a prefix of "a/b" and "ab", so it comes first; '/' (47) sorts before 'b' (98). The
    // byte 0xC3 has to compare as unsigned 195 to land last, since as a signed char it would be
    // negative and come first.
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "a/b", "ab", "b", "\xc3\xa9"}));
}

TEST_F(ResourceManagerTest, PreloadingLoadsDependenciesTransitivelyOnceAndStopsAtCycles)
{
    InMemoryFiles files;
    const int a = files.Add("resources.assets", 1, kTextAsset);
    const int b = files.Add("resources.assets", 2, kTextAsset);
    const int c = files.Add("resources.assets", 3, kTextAsset);
    const int leaf = files.Add("resources.assets", 4, kTextAsset);
    const int unrelated = files.Add("resources.assets", 5, kTextAsset);
    // The graph is a -> b, leaf; b -> c, 999998; c -> a, b. It holds a cycle through all three
    // assets and a second, shorter one between b and c, so a walk that did not remember visited
    // assets would never end.
    manager->SetDependencies(PPtr<Object>(a), {PPtr<Object>(b), PPtr<Object>(leaf)});
    // No file holds 999998, so preloading has to get past a dependency that cannot be loaded and
    // still reach c.
    manager->SetDependencies(PPtr<Object>(b), {PPtr<Object>(c), PPtr<Object>(999998)});
    manager->SetDependencies(PPtr<Object>(c), {PPtr<Object>(a), PPtr<Object>(b)});

    manager->PreloadDependencies(a);

    EXPECT_NE(Object::FindLoaded(b), nullptr);
    EXPECT_NE(Object::FindLoaded(c), nullptr);
    EXPECT_NE(Object::FindLoaded(leaf), nullptr);
    // Nothing refers to this asset, so sharing a file with the others must not pull it in.
    EXPECT_EQ(Object::FindLoaded(unrelated), nullptr);
    EXPECT_EQ(files.reads[a], 1) << "the asset itself is loaded when the cycle comes back to it";
    EXPECT_EQ(files.reads[b], 1);
    EXPECT_EQ(files.reads[c], 1);

    // An asset without an entry is a leaf: nothing is loaded for it.
    files.reads.clear();
    manager->PreloadDependencies(unrelated);
    EXPECT_TRUE(files.reads.empty());
}

TEST_F(ResourceManagerTest, TransferWritesAndReadsTheTablesAndSortsDependenciesAfterReading)
{
    manager->AddAsset("levels/one", PPtr<Object>(40));
    manager->AddAsset("levels/one", PPtr<Object>(42));
    manager->AddAsset("audio", PPtr<Object>(44));
    // The entry for 40 is set before the one for 6, so the order found after reading shows whether
    // sorting took place.
    manager->SetDependencies(PPtr<Object>(40), {PPtr<Object>(42), PPtr<Object>(44)});
    manager->SetDependencies(PPtr<Object>(6), {PPtr<Object>(8)});

    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer write;
    write.GetWriter().Open(&sink);
    manager->SerializeWrite(write);
    // The sink's bytes are examined after Finish has reported success.
    ASSERT_TRUE(write.GetWriter().Finish());

    // Container: count, then (string, reference) pairs in key order.
    int32_t count = 0;
    memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 3);
    // The count takes bytes 0 to 3 and the length of the first string bytes 4 to 7, so "audio"
    // fills bytes 8 to 12 and at least 13 bytes are needed.
    ASSERT_GT(bytes.size(), 12u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 8, 5), "audio");

    auto* copy = static_cast<ResourceManager*>(
        Object::CreateByClassID(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    MemoryCacheReader source(bytes);
    BinaryReadTransfer read;
    read.GetReader().Open(&source, 0, bytes.size());
    copy->SerializeRead(read);
    EXPECT_FALSE(read.HasFailed());

    std::vector<std::pair<std::string, int>> entries;
    // Equal keys must keep their relative order through the round trip: 40 stays ahead of 42.
    for (const auto& [path, object] : copy->GetContainer())
        entries.emplace_back(path, object.GetInstanceID());
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, int>>{{"audio", 44}, {"levels/one", 40}, {"levels/one", 42}}));
    // The size is asserted because the next lines index both entries: 6 now comes first and 40
    // second.
    ASSERT_EQ(copy->GetDependentAssets().size(), 2u);
    EXPECT_EQ(copy->GetDependentAssets()[0].m_Object.GetInstanceID(), 6);
    EXPECT_EQ(copy->GetDependentAssets()[1].m_Dependencies,
              (std::vector<PPtr<Object>>{PPtr<Object>(42), PPtr<Object>(44)}));
    DestroyObjectNowLocked(copy);
}

TEST(BuiltinResourceTest, TableIsRegisteredByGraphicsStartupAndSortedByNameThenClass)
{
    const BuiltinResourceTable& table = GetBuiltinResourceTable();
    ASSERT_TRUE(table.registered);
    EXPECT_EQ(table.resourceFilePath, "Library/vorta default resources");
    EXPECT_EQ(table.entries.size(), 69u);
    // Class ID breaks ties between equal names, so entries that share a name, such as "Arial.ttf",
    // sit next to each other in a fixed order.
    EXPECT_TRUE(std::is_sorted(table.entries.begin(), table.entries.end(),
                               [](const BuiltinResourceEntry& a, const BuiltinResourceEntry& b) {
                                   const int byName = strcmp(a.name, b.name);
                                   return byName != 0 ? byName < 0 : a.classID < b.classID;
                               }));
    for (const BuiltinResourceEntry& entry : table.entries)
        EXPECT_GT(entry.classID, 0) << entry.name;
}

// Registers the table against in-memory files that hold the built-in resource file.
class BuiltinResourceLookupTest : public ::testing::Test
{
protected:
    // The files are filled before registration, so the table is registered while the objects it
    // refers to can already be found. Local ID 10001 is left out on purpose: its entry is in the
    // table, but no object can be loaded for it.
    BuiltinResourceLookupTest()
    {
        for (const BuiltinResourceDefinition& definition : GetBuiltinResourceDefinitions())
            if (definition.localFileID != 10001)
                files.Add(kBuiltinResourceFilePath, definition.localFileID,
                          Object::ClassIDOfCString(definition.className));
        ResourceManager::RegisterBuiltinResources();
    }
    ~BuiltinResourceLookupTest() override { ResourceManager::RegisterBuiltinResources(); }

    InMemoryFiles files;
};

TEST_F(BuiltinResourceLookupTest, OneNameUnderSeveralClassesGivesOneObjectPerClass)
{
    Object* font = ResourceManager::GetBuiltinResource(kFont, "Arial.ttf");
    Object* texture = ResourceManager::GetBuiltinResource(kTexture2D, "Arial.ttf");
    Object* material = ResourceManager::GetBuiltinResource(kMaterial, "Arial.ttf");
    ASSERT_NE(font, nullptr);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(material, nullptr);
    EXPECT_NE(font, texture);
    EXPECT_EQ(font->GetCachedClassID(), kFont);
    EXPECT_EQ(texture->GetCachedClassID(), kTexture2D);
    // Comparing with the ID derived from path and local ID proves that the lookup reached the
    // intended object and not just one of the right class.
    EXPECT_EQ(font->GetInstanceID(), files.InstanceIDForPathAndLocalID(kBuiltinResourceFilePath, 10102));
    Object* mesh = ResourceManager::GetBuiltinResource(kMesh, "icosahedron.fbx");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetInstanceID(), files.InstanceIDForPathAndLocalID(kBuiltinResourceFilePath, 10212));
    EXPECT_NE(ResourceManager::GetBuiltinResource(kShader, "Internal-Clear.shader"), nullptr);
}

TEST_F(BuiltinResourceLookupTest, UnknownNamesAndClassesGiveNullSilently)
{
    LogCapture log;
    // The name exists, but not under this class. The next three calls cover a difference in case,
    // a shortened name and an empty name: unlike path lookup in the manager, this one does not
    // lower its query.
    EXPECT_EQ(ResourceManager::GetBuiltinResource(kShader, "Arial.ttf"), nullptr);
    EXPECT_EQ(ResourceManager::GetBuiltinResource(kFont, "arial.ttf"), nullptr);
    EXPECT_EQ(ResourceManager::GetBuiltinResource(kFont, "Arial.tt"), nullptr);
    EXPECT_EQ(ResourceManager::GetBuiltinResource(kFont, ""), nullptr);
    EXPECT_EQ(log.Text(), "");
}

TEST_F(BuiltinResourceLookupTest, AnEntryWhoseObjectDoesNotLoadIsReported)
{
    LogCapture log;
    // This entry is in the table while its object was withheld by the fixture, so the failure is
    // logged, in contrast to an unknown name.
    EXPECT_EQ(ResourceManager::GetBuiltinResource(kTexture2D, "Soft.psd"), nullptr);
    EXPECT_TRUE(log.Contains("The resource Soft.psd could not be loaded from the resource file!"));
}

TEST_F(BuiltinResourceLookupTest, NothingIsFoundBeforeRegistration)
{
    // A reference is needed here, because the flag has to change in the shared table. Clearing it
    // hides the entries without removing them, so setting it again is enough to make the lookup
    // work.
    BuiltinResourceTable& table = GetBuiltinResourceTable();
    table.registered = false;
    EXPECT_EQ(ResourceManager::GetBuiltinResource(kShader, "Internal-Clear.shader"), nullptr);
    EXPECT_EQ(ResourceManager::GetBuiltinResource(kFont, "Arial.ttf"), nullptr);
    table.registered = true;
    EXPECT_NE(ResourceManager::GetBuiltinResource(kFont, "Arial.ttf"), nullptr);
}
} // namespace
