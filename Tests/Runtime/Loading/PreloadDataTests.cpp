/*
 * Checks which objects end up in memory when preload lists are loaded, and which leave it when
 * unused assets are unloaded. The helper writes asset files into a test folder through a temporary
 * persistent manager, then puts the fixture's manager back so that the files can be loaded by
 * instance ID. Level and unload operations advance only while the main thread keeps calling the
 * preload manager, so the tests pump them until done. Each test then compares loaded and unloaded
 * objects by file and path ID.
 */
#include "Runtime/Core/Thread.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/EngineServices.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/TypeTree.h"
#include "Runtime/Loading/UnloadUnusedAssetsOperation.h"
#include "Tests/Runtime/Loading/PersistentManagerTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using LoadTestClassIDs::kAsset;

// Shared-assets files with a preload data object at path ID 1, written through the engine's
// own write transfer.
class PreloadDataTest : public PersistentManagerTest
{
protected:
    void TearDown() override
    {
        // The preload manager goes first, so that no operation is left to work on objects while
        // they are being destroyed.
        DestroyPreloadManager();
        std::vector<Object*> preloads;
        // The objects are gathered into an array before the loop, because destroying them changes
        // the set being searched.
        Object::FindObjectsOfTypeArray(PreloadData::kClassID, &preloads, 0);
        for (Object* object : preloads)
            DestroyObjectNow(object);
        PersistentManagerTest::TearDown();
    }

    // The preload data lists the given (file ID, path ID) references; then the given test assets.
    // Files are named relative to the Data folder, as the player names them.
    std::string WriteSharedAssets(const std::string& name, const std::vector<FileIdentifier>& listed,
                                  const std::vector<int32_t>& assetPathIDs, const std::vector<const char*>& externals)
    {
        // The order of the externals decides the file IDs used in the list: 0 is the file itself
        // and 1 the first external. The pair (1, 5) therefore means path ID 5 in the first
        // external file.
        SerializedFileWriter writer;
        for (const char* external : externals)
            writer.AddExternal(external);
        {
            // While this manager lives, it turns the placeholder instance IDs below into the
            // wanted file and path IDs as the object is written.
            LocationPersistentManager saving;
            auto* preload = static_cast<PreloadData*>(
                Object::CreateByClassID(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            EXPECT_NE(preload, nullptr);
            preload->SetName("Preload");
            // Placeholders only have to be distinct; no object needs to exist behind them. The
            // references (0, 2), (1, 5) and (0, 0) give a list of 800002, 800004 and 0, as a path
            // ID of 0 stands for a null reference.
            int placeholder = 800000;
            for (const FileIdentifier& reference : listed)
            {
                placeholder += 2;
                saving.Map(placeholder, reference.fileID, reference.pathID);
                preload->m_Assets.emplace_back(reference.pathID == 0 ? 0 : placeholder);
            }
            std::vector<uint8_t> bytes = WriteObject(*preload, kReadWriteFromSerializedFile);
            // The bytes are all the writer needs. Destroying the object now means that a later
            // load has to create its own from the file.
            DestroyObjectNow(preload);
            EXPECT_TRUE(writer.AddObject(1, PreloadData::kClassID, bytes.data(), bytes.size()));
            for (int32_t pathID : assetPathIDs)
            {
                Object* asset = Object::CreateByClassID(kAsset, 0, kMemBaseObject, kCreateObjectDefault);
                FieldsOf(asset)->value = StoredValueOf(pathID);
                bytes = WriteObject(*asset, kReadWriteFromSerializedFile);
                DestroyObjectNow(asset);
                EXPECT_TRUE(writer.AddObject(pathID, kAsset, bytes.data(), bytes.size()));
            }
        }
        // The temporary manager ended with the block above, so the fixture's own is made current
        // again before anything is loaded.
        SetPersistentManager(manager);
        EXPECT_TRUE(writer.WriteToFile(folder / name));
        return name;
    }

    static bool IsLoaded(int instanceID) { return Object::FindLoaded(instanceID) != nullptr; }

    // Operations need both the main thread's update calls and time for work elsewhere, hence the
    // short sleep in each round. The limit of 5000 rounds makes a stuck operation fail instead of
    // hanging. The assertion leaves only this helper, so the calling test carries on.
    static void RunUntilDone(PreloadManagerOperation& operation)
    {
        for (int frame = 0; frame < 5000 && !operation.IsDone(); ++frame)
        {
            GetPreloadManager().UpdatePreloading();
            Thread::Sleep(0.001);
        }
        ASSERT_TRUE(operation.IsDone());
    }
};

TEST_F(PreloadDataTest, NameAndAssetListRoundTripThroughAFileWithEveryReferenceResolved)
{
    WriteFile("other.assets", {{5, kAsset}});
    const std::string other = "other.assets";
    const std::string shared =
        WriteSharedAssets("sharedassets1.assets", {{0, 2}, {1, 5}, {0, 0}}, {2}, {"other.assets"});

    // Dereferencing the ID loads the object from its file on demand.
    Object* loaded = PPtr<Object>(IDOf(shared, 1)).Deref();
    auto* preload = ObjectCast<PreloadData>(loaded);
    ASSERT_NE(preload, nullptr);
    EXPECT_STREQ(preload->GetName(), "Preload");
    EXPECT_TRUE(preload->HasClassTrait());
    std::vector<int> listed;
    preload->GetAssetInstanceIDs(listed);
    // The null entry keeps its place, so the list still has three elements in stored order.
    EXPECT_EQ(listed, (std::vector<int>{IDOf(shared, 2), IDOf(other, 5), 0}));

    // The reference visitor sees every element.
    std::vector<int> visited;
    EngineServices::VisitObjectReferences(*preload, [&](int instanceID) { visited.push_back(instanceID); });
    // Only the two real references are looked up, and the search accepts other IDs in between, so
    // the test does not depend on visiting order.
    for (int instanceID : {IDOf(shared, 2), IDOf(other, 5)})
        EXPECT_NE(std::find(visited.begin(), visited.end(), instanceID), visited.end()) << instanceID;

    TypeTree tree;
    GenerateTypeTreeOf(*preload, tree, kReadWriteFromSerializedFile);
    EXPECT_EQ(tree.m_Type, "PreloadData");
    ASSERT_NE(tree.FindByPath("m_Name"), nullptr);
    const TypeTree* assets = tree.FindByPath("m_Assets");
    ASSERT_NE(assets, nullptr);
    EXPECT_EQ(assets->m_Type, "vector");
    const TypeTree* element = tree.FindByPath("m_Assets.Array.data");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_Type, "PPtr<Object>");
}

TEST_F(PreloadDataTest, ALevelLoadReadsWhatTheSharedAssetsPreloadDataLists)
{
    // Only the preload list reaches into the other file; the level and shared files are read whole.
    WriteFile("extra.assets", {{7, kAsset}, {8, kAsset}});
    const std::string extra = "extra.assets";
    // The list names only path ID 7 of the external file. Asset 8 in that same file is the
    // counterpart that shows the file itself is not read whole.
    const std::string shared = WriteSharedAssets("sharedassets1.assets", {{1, 7}}, {2}, {"extra.assets"});
    WriteFile("level1", {{1, kAsset}});
    const std::string level = "level1";

    PreloadLevelOperation* operation = CreateLevelOperation(level, shared, 1, kLoadAdditiveLevel, false);
    RunUntilDone(*operation);

    EXPECT_TRUE(IsLoaded(IDOf(extra, 7))) << "listed by the preload data";
    EXPECT_FALSE(IsLoaded(IDOf(extra, 8))) << "not listed";
    EXPECT_TRUE(IsLoaded(IDOf(shared, 2))) << "the shared assets file is read whole";
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0F);
    // Ends the test's use of the operation, so its progress has to be read before this.
    operation->Release();
}

TEST_F(PreloadDataTest, AnObjectsOnlyLoadReadsTheListAndASharedFileWithoutPreloadDataHasNone)
{
    const std::string shared = WriteSharedAssets("sharedassets2.assets", {{0, 3}}, {3, 4}, {});
    // An empty level name with index -1 loads no level, which leaves the shared file's preload
    // list as the only source of objects. Asset 4 is in the file but not in the list, so it stays
    // unloaded.
    PreloadLevelOperation* operation = CreateLevelOperation("", shared, -1, kLoadObjectsOnly, false);
    RunUntilDone(*operation);
    EXPECT_TRUE(IsLoaded(IDOf(shared, 3)));
    EXPECT_FALSE(IsLoaded(IDOf(shared, 4))) << "an objects-only load reads only the list";
    operation->Release();

    // Path ID 1 holds an ordinary asset here, where the helper would place the preload data. The
    // load must still finish, without treating that asset as a list.
    WriteFile("sharedassets3.assets", {{1, kAsset}, {2, kAsset}});
    const std::string plain = "sharedassets3.assets";
    operation = CreateLevelOperation("", plain, -1, kLoadObjectsOnly, false);
    RunUntilDone(*operation);
    EXPECT_FALSE(IsLoaded(IDOf(plain, 2))) << "no preload data, no preload list";
    operation->Release();
}

TEST_F(PreloadDataTest, UnloadingUnusedAssetsFreesUnreferencedFileObjectsAndClosesTheirFile)
{
    WriteFile("loose.assets", {{1, kAsset}, {2, kAsset, {0, 1}}});
    const std::string assets = "loose.assets";
    const int kept = IDOf(assets, 1);
    const int loose = IDOf(assets, 2);
    ASSERT_NE(PPtr<Object>(loose).Deref(), nullptr);
    Object* holder = Object::CreateByClassID(kAsset, 0, kMemBaseObject, kCreateObjectDefault);
    holder->SetHideFlags(4);
    // The holder was created in memory and not read from the file. Its reference is what lets
    // asset 1 survive the collection, while asset 2 has no such holder.
    FieldsOf(holder)->reference = PPtr<Object>(kept);
    ASSERT_NE(PPtr<Object>(kept).Deref(), nullptr);
    ASSERT_TRUE(manager->IsFileOpen(assets));

    UnloadUnusedAssetsOperation* operation = CreateUnloadUnusedAssetsOperation();
    EXPECT_FALSE(operation->IsDone()) << "the collection waits for the main thread's integration";
    // The capture starts before the operation is pumped, since both messages checked below are
    // logged during that run.
    LogCapture log;
    RunUntilDone(*operation);

    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0F);
    EXPECT_FALSE(IsLoaded(loose)) << "nothing references it";
    EXPECT_TRUE(IsLoaded(kept)) << "referenced from an object that stays loaded";
    EXPECT_TRUE(log.Contains("Unloading 1 unused Assets to reduce memory usage.")) << log.Text();
    // The file is closed although asset 1, which came from it, is still loaded: a loaded object
    // does not need its file to stay open.
    EXPECT_TRUE(log.Contains("Unloading 1 Unused Serialized files (Serialized files now loaded: 0 / Dirty serialized "
                             "files: 0)\n"))
        << log.Text();
    EXPECT_FALSE(manager->IsFileOpen(assets));
    // The instance ID keeps its link to file and path after the object is gone, so dereferencing
    // it reads the asset again.
    EXPECT_NE(PPtr<Object>(loose).Deref(), nullptr) << "a closed file reopens on demand";
    operation->Release();
    // The fixture's teardown collects only preload data objects itself, so the test destroys the
    // holder it made.
    DestroyObjectNow(holder);
}
} // namespace
