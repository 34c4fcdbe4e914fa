/*
 * Follows an asset bundle through its whole life: written in memory, wrapped in a web stream,
 * opened from a file, a stream, raw bytes or the download cache, checked for compatibility, read
 * by name and unloaded. BundleLayout describes the content, BundleFileBytes turns it into a
 * serialized file and StreamBytes wraps such files. The stored values derive from path IDs, which
 * is how a test tells which object came back. The fixtures build on one another, adding a
 * temporary cache folder and then a loopback server. Asynchronous work runs through one shared
 * preload manager and finishes once a test waits for it or polls it.
 */
#include "Runtime/Loading/AssetBundle.h"

#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/VortaWebStream.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/HostServices.h"
#include "Runtime/Core/StreamHashes.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Loading/AssetBundleLoading.h"
#include "Runtime/Loading/AsyncCachedVortaWebStream.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/WebCache.h"
#include "Runtime/Loading/DownloadModule.h"
#include "Runtime/Loading/WWW.h"
#include "Runtime/Loading/WWWCached.h"
#include "Classes/HostWebTransfers.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/LoopbackWebServer.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Tests/Runtime/Core/StreamFileCases.h"
#include "Tests/Runtime/Loading/PersistentManagerTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Support/LibraryFolderOverride.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"
#include "Tools/SerializedFileWriter/WebStreamFileWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Matches by engine class, as the bindings match by managed class.
class ClassFilter : public AssetTypeFilter
{
public:
    explicit ClassFilter(int classID) : m_ClassID(classID) {}
    bool IsOfType(Object& object) const override { return object.IsDerivedFromClass(m_ClassID); }
    // These tests load no game objects for the sake of a component, so a lookup by component finds
    // nothing.
    Object* FindComponentOfType(Vorta::GameObject&) const override { return nullptr; }

private:
    int m_ClassID;
};

// Used where the class must not matter, such as reading managers and assets together with LoadAll.
const ClassFilter kAnyObject(0);
const ClassFilter kTestAssets(LoadTestClassIDs::kAsset);
const ClassFilter kTestManagers(LoadTestClassIDs::kManager);

// One named entry of a bundle. The index and size select a slice of the preload table: {"Reef", 4,
// 0, 2} names the object with path ID 4 and needs table entries 0 and 1 loaded with it. The
// default slice is empty.
struct ContainerEntry
{
    std::string key;
    int32_t pathID;
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
};

// A bundle's first file: the AssetBundle object (at bundleLocalID, 0 for none) over assets of the
// same file, referenced by path ID.
struct BundleLayout
{
    // Path ID under which the bundle object itself is stored, so no asset of the layout may use
    // the same one.
    int32_t bundleLocalID = 1;
    std::vector<TestFileObject> assets;
    std::vector<ContainerEntry> container;
    std::vector<int32_t> preload;
    // The key stays empty because the main asset is stored as a plain AssetInfo, without a name.
    ContainerEntry mainAsset{"", 0};
    std::vector<AssetBundleScriptInfo> scripts;
    std::vector<std::pair<int32_t, uint32_t>> classes;
    // 1 passes the runtime stage of the compatibility check, 0 fails it.
    uint32_t runtimeCompatibility = 1;
};

// Serializes one object by creating a temporary instance of its class, filling it in and writing
// it. A class the factory cannot create gives an empty vector.
std::vector<uint8_t> TestObjectBytes(const TestFileObject& entry)
{
    Object* scratch = Object::CreateByClassID(entry.classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (scratch == nullptr)
        return {};
    // The value follows from the path ID, so reading it back identifies the object. A class
    // without test fields, such as PreloadData, is written with its defaults.
    if (LoadTestFields* fields = FieldsOf(scratch))
        fields->value = StoredValueOf(entry.pathID);
    std::vector<uint8_t> bytes = WriteObject(*scratch, kReadWriteFromSerializedFile);
    DestroyObjectNow(scratch);
    return bytes;
}

// The serialized file of the layout, written with the engine's own write transfer.
std::vector<uint8_t> BundleFileBytes(const BundleLayout& layout, PersistentManager* restore)
{
    // Declared outside the block below because the collected objects are written to memory after
    // the saving manager is gone.
    SerializedFileWriter writer;
    {
        LocationPersistentManager saving;
        // Placeholder instance IDs stand for the file's own objects: 2 x path ID + 500001.
        auto local = [&](int32_t pathID)
        {
            // Path ID 0 means no object; it becomes a null reference and is not mapped.
            if (pathID == 0)
                return PPtr<Object>();
            // Path ID 5 becomes 500011 and path ID 6 becomes 500013, so different objects never
            // share a placeholder. Asking twice for one path ID, as for an asset that is both in
            // the container and the main asset, maps the same pair again.
            const int id = 500001 + 2 * pathID;
            // The mapping must exist before the bundle is written, since the write looks up the
            // file index and path ID of each reference through the saving manager.
            saving.Map(id, 0, pathID);
            return PPtr<Object>(id);
        };
        // With local ID 0 the file holds the assets alone, which the tests use for files that
        // bring no bundle object of their own.
        if (layout.bundleLocalID != 0)
        {
            auto* bundle = static_cast<AssetBundle*>(
                Object::CreateByClassID(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            for (int32_t pathID : layout.preload)
                bundle->m_PreloadTable.push_back(local(pathID));
            for (const ContainerEntry& entry : layout.container)
                bundle->m_Container.insert(
                    {entry.key, AssetInfo{entry.preloadIndex, entry.preloadSize, local(entry.pathID)}});
            bundle->m_MainAsset =
                AssetInfo{layout.mainAsset.preloadIndex, layout.mainAsset.preloadSize, local(layout.mainAsset.pathID)};
            bundle->m_ScriptCompatibility = layout.scripts;
            bundle->m_ClassCompatibility = layout.classes;
            bundle->m_RuntimeCompatibility = layout.runtimeCompatibility;
            std::vector<uint8_t> bytes = WriteObject(*bundle, kReadWriteFromSerializedFile);
            DestroyObjectNow(bundle);
            EXPECT_TRUE(writer.AddObject(layout.bundleLocalID, AssetBundle::kClassID, bytes.data(), bytes.size()));
        }
        // The references in the bundle are path IDs, so the assets can be added after the bundle
        // that names them.
        for (const TestFileObject& asset : layout.assets)
        {
            std::vector<uint8_t> bytes = TestObjectBytes(asset);
            EXPECT_TRUE(writer.AddObject(asset.pathID, asset.classID, bytes.data(), bytes.size()));
        }
    }
    // Runs after the block has destroyed the saving manager, so that the caller's manager is the
    // current one again for whatever is loaded next.
    SetPersistentManager(restore);
    std::vector<uint8_t> file;
    EXPECT_TRUE(writer.WriteToMemory(file));
    return file;
}

// Three assets, the first two under "fish" (two entries of one key, of two classes), the third
// the main asset under "Reef" (stored with a capital), which needs assets 5 and 6 preloaded.
BundleLayout ThreeAssetBundle()
{
    BundleLayout layout;
    // The path IDs start at 2 because the bundle object takes 1 by default.
    layout.assets = {{2, LoadTestClassIDs::kManager},
                     {3, LoadTestClassIDs::kAsset},
                     {4, LoadTestClassIDs::kAsset},
                     {5, LoadTestClassIDs::kAsset},
                     {6, LoadTestClassIDs::kAsset}};
    layout.preload = {5, 6};
    // Both "fish" entries have an empty slice; the slice (0, 2) of "Reef" covers both entries of
    // the preload table. The main asset repeats the same object and slice.
    layout.container = {{"fish", 2}, {"fish", 3}, {"Reef", 4, 0, 2}};
    layout.mainAsset = {"", 4, 0, 2};
    return layout;
}

// Wraps the files in a web stream, either stored as they are or compressed. Bundles opened
// straight from a file need the stored form.
std::vector<uint8_t> StreamBytes(const std::vector<WebStreamFileEntry>& files, bool compressed)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(WriteWebStreamFile(files, compressed, bytes));
    return bytes;
}

// A stream fed all the bytes and decompressed; the caller releases it.
VortaWebStream* DecodedStream(const std::vector<uint8_t>& bytes)
{
    auto* stream = new VortaWebStream(nullptr, 0, 0);
    // Takes the reference that the caller later gives back with Release.
    stream->Retain();
    stream->FeedDownloadedData(bytes.data(), bytes.size(), 1);
    // Blocks until the data is unpacked, so the caller can create a bundle from the stream
    // straight away.
    stream->WaitForDecompression();
    return stream;
}

int32_t StoredValue(Object* object)
{
    LoadTestFields* fields = FieldsOf(object);
    // An object without test fields gives -1, so a wrong object shows up as a plain mismatch of
    // values.
    return fields != nullptr ? fields->value : -1;
}

// The stored values of every asset LoadAll gives, in its order.
std::vector<int32_t> AllStoredValues(AssetBundle& bundle)
{
    // The order is kept because tests compare it with the order of the container's keys.
    std::vector<Object*> all;
    LoadAllFromAssetBundle(bundle, kAnyObject, all);
    std::vector<int32_t> values;
    for (Object* object : all)
        values.push_back(StoredValue(object));
    return values;
}

class AssetBundleTest : public PersistentManagerTest
{
protected:
    // Bundles go first, while the persistent manager that has to close their files still exists.
    // The build settings slot is cleared before its object is destroyed, so the table never points
    // at a destroyed object. The script hash lookup is global and would otherwise stay in force
    // for later tests.
    void TearDown() override
    {
        for (AssetBundle* bundle : Bundles())
            UnloadAssetBundle(*bundle, true);
        DestroyPreloadManager();
        ManagerTable::SetManager(kBuildSettingsSlot, nullptr);
        if (m_BuildSettings != nullptr)
            DestroyObjectNow(m_BuildSettings);
        SetLoadedScriptHashLookup(nullptr);
        PersistentManagerTest::TearDown();
    }

    // Returns a copied list, so a caller may unload bundles while walking through it.
    static std::vector<AssetBundle*> Bundles()
    {
        std::vector<Object*> found;
        Object::FindObjectsOfTypeArray(AssetBundle::kClassID, &found, 0);
        std::vector<AssetBundle*> bundles;
        for (Object* object : found)
            bundles.push_back(static_cast<AssetBundle*>(object));
        return bundles;
    }

    std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // The temporary stream is destroyed at the end of the statement below, which closes the
        // file before its path is returned. A file of the same name is overwritten.
        const std::string path = folder / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::string WriteUncompressedBundle(const std::string& name, const std::vector<WebStreamFileEntry>& files)
    {
        return WriteBytes(name, StreamBytes(files, false));
    }

    BuildSettings& InstallClassHashes(std::vector<std::pair<int32_t, uint32_t>> hashes)
    {
        // Call this once per test: TearDown destroys just the object that m_BuildSettings holds at
        // the end.
        m_BuildSettings = CreateObjectFromCode<BuildSettings>();
        m_BuildSettings->runtimeClassHashes = std::move(hashes);
        ManagerTable::SetManager(kBuildSettingsSlot, m_BuildSettings);
        return *m_BuildSettings;
    }

    BuildSettings* m_BuildSettings = nullptr;
};

TEST(AssetBundleLayout, TheStoredLayoutListsEachFieldInOrderAndReadingMarksTheBundleIncompatibleFirst)
{
    LocationPersistentManager saving;
    // Instance 1001 stands for path ID 7 in the file itself, 1003 for path ID 9 in the file with
    // index 2. Each reference below is therefore expected as two numbers, (0, 7) or (2, 9).
    saving.Map(1001, 0, 7);
    saving.Map(1003, 2, 9);
    auto* bundle = static_cast<AssetBundle*>(
        Object::CreateByClassID(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(bundle->GetHideFlags(), 4) << "made by the factory";
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 1u);
    bundle->SetName("b");
    bundle->m_PreloadTable = {PPtr<Object>(1003)};
    // Inserted as "zz" before "a" on purpose: the expected bytes hold "a" first, which shows that
    // the container is written in key order and not in the order of insertion.
    bundle->m_Container.insert({"zz", AssetInfo{0, 1, PPtr<Object>(1001)}});
    bundle->m_Container.insert({"a", AssetInfo{1, 0, PPtr<Object>(1003)}});
    bundle->m_MainAsset = AssetInfo{0, 1, PPtr<Object>(1001)};
    bundle->m_ScriptCompatibility = {{"Fish", "Game", "Assembly-CSharp.dll", 0xABCD1234u}};
    bundle->m_ClassCompatibility = {{28, 0x11223344u}};
    bundle->m_RuntimeCompatibility = 1;

    // Built by hand, field by field, so that a change to the order or width of a stored field
    // fails here before existing bundles stop loading.
    LayoutBytes expected;
    expected.String("b");
    expected.U32(1).U32(2).U32(9);                           // preload table
    expected.U32(2).String("a").U32(1).U32(0).U32(2).U32(9); // container in key order
    expected.String("zz").U32(0).U32(1).U32(0).U32(7);
    expected.U32(0).U32(1).U32(0).U32(7); // main asset
    expected.U32(1).String("Fish").String("Game").String("Assembly-CSharp.dll").U32(0xABCD1234u);
    expected.U32(1).U32(28).U32(0x11223344u); // class compatibility
    expected.U32(1);                          // runtime compatibility
    const std::vector<uint8_t> written = WriteObject(*bundle, kReadWriteFromSerializedFile);
    EXPECT_EQ(written, expected.Get());

    // A stored mark of 0 reads as 0, whatever the object held before.
    std::vector<uint8_t> incompatible = written;
    // The runtime mark is the last field written, so the final four bytes are the ones to
    // overwrite.
    std::memset(incompatible.data() + incompatible.size() - 4, 0, 4);
    // Reads back into the object that was just written. Its mark was 1 and must become 0, and the
    // container must hold two entries again rather than four, so reading replaces old content.
    ASSERT_TRUE(ReadObject(*bundle, incompatible, kReadWriteFromSerializedFile));
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 0u);
    ASSERT_EQ(bundle->m_Container.size(), 2u);
    EXPECT_EQ(bundle->m_Container.begin()->first, "a");
    EXPECT_EQ(bundle->m_ScriptCompatibility.at(0).assemblyName, "Assembly-CSharp.dll");
    DestroyObjectNow(bundle);
}

TEST_F(AssetBundleTest, NamesAreLoweredForLookupAndEqualKeysKeepTheirStoredOrder)
{
    // The names asked for are lowered before the lookup, but stored keys are compared as they are.
    // That makes "FiSh" find "fish" and leaves "Reef" out of reach, as it is looked up as "reef".
    const std::string path =
        WriteUncompressedBundle("lookup.vorta3d", {{"CAB-lookup", BundleFileBytes(ThreeAssetBundle(), manager)}});
    AssetBundle* bundle = CreateAssetBundleFromFile(path);
    ASSERT_NE(bundle, nullptr);

    // "fish" holds a manager first, then an asset: the type decides which one Load gives.
    EXPECT_EQ(StoredValue(LoadNamedObjectFromAssetBundle(*bundle, "FiSh", kAnyObject)), StoredValueOf(2));
    EXPECT_EQ(StoredValue(LoadNamedObjectFromAssetBundle(*bundle, "fish", kTestAssets)), StoredValueOf(3));
    EXPECT_EQ(StoredValue(LoadNamedObjectFromAssetBundle(*bundle, "FISH", kTestManagers)), StoredValueOf(2));
    // A key stored with a capital is never found by name, in any case.
    EXPECT_EQ(LoadNamedObjectFromAssetBundle(*bundle, "Reef", kAnyObject), nullptr);
    EXPECT_EQ(LoadNamedObjectFromAssetBundle(*bundle, "reef", kAnyObject), nullptr);
    // An empty range, with both ends equal, is how a name without entries is reported.
    EXPECT_EQ(bundle->GetPathRange("reef").first, bundle->GetPathRange("reef").second);

    // LoadAll: key order ("Reef" sorts before "fish" bytewise), both "fish" entries.
    EXPECT_EQ(AllStoredValues(*bundle), (std::vector<int32_t>{StoredValueOf(4), StoredValueOf(2), StoredValueOf(3)}));
    std::vector<Object*> all;
    // The filter applies to LoadAll as well: of the three entries just the object with path ID 2
    // is a manager.
    LoadAllFromAssetBundle(*bundle, kTestManagers, all);
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(AssetBundleTest, TheMainAssetAndAnAssetWithASliceBringTheirPreloadedObjects)
{
    const std::string path =
        WriteUncompressedBundle("main.vorta3d", {{"CAB-main", BundleFileBytes(ThreeAssetBundle(), manager)}});
    AssetBundle* bundle = CreateAssetBundleFromFile(path);
    ASSERT_NE(bundle, nullptr);
    // Gives the instance IDs of the two objects without loading them, which the check on the next
    // line confirms; otherwise their presence after the main asset is loaded would prove nothing.
    const int preloaded[] = {IDOf("CAB-main", 5), IDOf("CAB-main", 6)};
    EXPECT_EQ(Object::FindLoaded(preloaded[0]), nullptr);
    Object* main = LoadMainObjectFromAssetBundle(*bundle);
    EXPECT_EQ(StoredValue(main), StoredValueOf(4));
    EXPECT_NE(Object::FindLoaded(preloaded[0]), nullptr);
    EXPECT_NE(Object::FindLoaded(preloaded[1]), nullptr);
}

TEST_F(AssetBundleTest, UnloadingKeepsOrDestroysLoadedObjectsAndClosesTheFiles)
{
    for (bool unloadAll : {false, true})
    {
        SCOPED_TRACE(unloadAll ? "unload all" : "keep loaded objects");
        // Both rounds write and open the same file name, so the second one also depends on the
        // first having closed its files.
        const std::string path =
            WriteUncompressedBundle("unload.vorta3d", {{"CAB-unload", BundleFileBytes(ThreeAssetBundle(), manager)}});
        AssetBundle* bundle = CreateAssetBundleFromFile(path);
        ASSERT_NE(bundle, nullptr);
        const int bundleID = bundle->GetInstanceID();
        Object* loaded = LoadNamedObjectFromAssetBundle(*bundle, "fish", kTestAssets);
        ASSERT_NE(loaded, nullptr);
        const int loadedID = loaded->GetInstanceID();
        // Worked out while the file is still registered, for an object that nothing has loaded, so
        // that the check after unloading can try to load it.
        const int notLoadedID = IDOf("CAB-unload", 6);
        EXPECT_TRUE(manager->IsFileOpen("CAB-unload"));

        // With false the loaded object outlives the bundle; with true it is destroyed along with
        // it. The bundle object itself and the open file go away in both cases.
        UnloadAssetBundle(*bundle, unloadAll);
        EXPECT_EQ(Object::FindLoaded(bundleID), nullptr);
        EXPECT_FALSE(manager->IsFileOpen("CAB-unload"));
        EXPECT_EQ(Object::FindLoaded(loadedID) != nullptr, !unloadAll);
        EXPECT_EQ(PPtr<Object>(notLoadedID).Deref(), nullptr) << "no longer resolved from the file";
        // After an unload that keeps objects, no bundle is left to destroy this one, so the test
        // does it before the next round.
        if (Object* kept = Object::FindLoaded(loadedID))
            DestroyObjectNow(kept);
    }
}

TEST_F(AssetBundleTest, ABundleWithoutFilesIsNotUnloadedTwice)
{
    // Created in code, without any file behind it, which is the state an unloaded bundle would be
    // in.
    auto* bundle = CreateObjectFromCode<AssetBundle>();
    LogCapture log;
    UnloadAssetBundle(*bundle, true);
    EXPECT_EQ(log.Count("Resource file has already been unloaded."), 1);
    EXPECT_EQ(Object::FindLoaded(bundle->GetInstanceID()), bundle) << "left in place";
    // Destroyed by hand because UnloadAssetBundle, which TearDown also uses, leaves a bundle
    // without files in place.
    DestroyObjectNow(bundle);
}

TEST_F(AssetBundleTest, ASecondBundleOfTheSameFilesIsRefusedWhileTheFirstLives)
{
    const std::vector<uint8_t> file = BundleFileBytes(ThreeAssetBundle(), manager);
    const std::string path = WriteUncompressedBundle("twice.vorta3d", {{"CAB-twice", file}});
    AssetBundle* first = CreateAssetBundleFromFile(path);
    ASSERT_NE(first, nullptr);
    {
        LogCapture log;
        EXPECT_EQ(CreateAssetBundleFromFile(path), nullptr);
        EXPECT_EQ(log.Count("The asset bundle '" + path +
                            "' can't be loaded because another asset bundle with the same files are already loaded."),
                  1);
    }
    // A compressed copy of the same serialized file. The refusal depends on the names of the files
    // inside, not on where they come from, so the stream is turned down just like the stored file.
    VortaWebStream* stream = DecodedStream(StreamBytes({{"CAB-twice", file}}, true));
    {
        LogCapture log;
        EXPECT_EQ(CreateAssetBundleFromStream(stream, "http://x/twice", true), nullptr);
        EXPECT_EQ(log.Count("The asset bundle 'http://x/twice' can't be loaded because another asset bundle with the "
                            "same files are already loaded"),
                  1)
            << "from a stream the text has no final period";
    }
    EXPECT_EQ(Bundles().size(), 1u);
    // Unloading frees the file names, so the same stream that was refused above can now give a
    // bundle.
    UnloadAssetBundle(*first, true);
    AssetBundle* again = CreateAssetBundleFromStream(stream, "http://x/twice", true);
    EXPECT_NE(again, nullptr) << "once the first is unloaded";
    EXPECT_EQ(CreateAssetBundleFromStream(stream, "http://x/twice", true), again) << "the stream's bundle again";
    stream->Release();
}

TEST_F(AssetBundleTest, StreamsStoredAndCompressedGiveTheSameAssets)
{
    const std::vector<uint8_t> file = BundleFileBytes(ThreeAssetBundle(), manager);
    // A second file with no bundle object, just one asset. It uses path ID 2 as the first file
    // does, which works because path IDs count per file.
    BundleLayout second;
    second.bundleLocalID = 0;
    second.assets = {{2, LoadTestClassIDs::kAsset}};
    const std::vector<uint8_t> secondFile = BundleFileBytes(second, manager);
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed ? "VortaWeb" : "VortaRaw");
        VortaWebStream* stream =
            DecodedStream(StreamBytes({{"CAB-stream", file}, {"CAB-stream-2", secondFile}}, compressed));
        ASSERT_FALSE(stream->HasError()) << stream->GetErrorMessage();
        AssetBundle* bundle = CreateAssetBundleFromStream(stream, "<unknown>", true);
        ASSERT_NE(bundle, nullptr);
        // The link runs both ways: the bundle holds the stream, and the stream remembers the
        // bundle by its instance ID.
        EXPECT_EQ(bundle->GetWebStream(), stream);
        EXPECT_EQ(stream->GetAssetBundleInstanceID(), bundle->GetInstanceID());
        EXPECT_EQ(StoredValue(LoadMainObjectFromAssetBundle(*bundle)), StoredValueOf(4));
        EXPECT_EQ(bundle->GetFileNames(), (std::vector<std::string>{"CAB-stream", "CAB-stream-2"}));
        EXPECT_EQ(StoredValue(PPtr<Object>(IDOf("CAB-stream-2", 2)).Deref()), StoredValueOf(2)) << "every file opened";
        // Gives up the test's reference before the bundle is unloaded; the bundle's own reference
        // has to keep the data alive until then.
        stream->Release(); // the bundle keeps the stream
        UnloadAssetBundle(*bundle, true);
        EXPECT_FALSE(manager->IsFileOpen("CAB-stream"));
        EXPECT_FALSE(manager->IsFileOpen("CAB-stream-2"));
    }
}

TEST_F(AssetBundleTest, OnlyNamesThatMarkABundleAreAccepted)
{
    const std::vector<uint8_t> file = BundleFileBytes(ThreeAssetBundle(), manager);
    struct Case
    {
        std::vector<std::string> names;
        bool fromStream;
        bool accepted;
    };
    // The prefixes accepted here are CAB-, CustomAssetBundle- and BuildPlayer-, with case taken
    // into account, so "cab-a" fails. In a stream a later file name may mark the bundle, whereas
    // for a file on disk the first name decides, which the fourth and fifth rows show with the
    // same names.
    const Case cases[] = {
        {{"CAB-a"}, true, true},
        {{"CustomAssetBundle-a"}, false, true},
        {{"BuildPlayer-a"}, false, true},
        {{"data.assets", "BuildPlayer-a"}, true, true},
        {{"data.assets", "BuildPlayer-a"}, false, false}, // a file's second name never marks it
        {{"cab-a"}, true, false},
        {{"level0"}, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.names.front() + (c.fromStream ? " from a stream" : " from a file"));
        std::vector<WebStreamFileEntry> files;
        for (const std::string& name : c.names)
            files.push_back({name, file});
        LogCapture log;
        AssetBundle* bundle = nullptr;
        VortaWebStream* stream = nullptr;
        if (c.fromStream)
        {
            stream = DecodedStream(StreamBytes(files, false));
            // Compatibility checks are off for streams, so the name alone decides the result. The
            // file route has no such switch, but the layout passes the checks.
            bundle = CreateAssetBundleFromStream(stream, "s", false);
        }
        else
            bundle = CreateAssetBundleFromFile(WriteUncompressedBundle("names.vorta3d", files));
        EXPECT_EQ(bundle != nullptr, c.accepted);
        EXPECT_EQ(log.Count("The vorta3d file is not a valid asset bundle."), c.accepted ? 0 : 1);
        if (bundle != nullptr)
            UnloadAssetBundle(*bundle, true);
        if (stream != nullptr)
            stream->Release();
    }
}

TEST_F(AssetBundleTest, AFirstFileWithoutABundleObjectFailsTheRuntimeStageUnlessChecksAreOff)
{
    BundleLayout layout = ThreeAssetBundle();
    // Without a stored bundle object a fresh one is made in memory. Its runtime mark is 0, so the
    // runtime stage refuses it, and its container is empty, so with checks off the bundle loads
    // but offers no names.
    layout.bundleLocalID = 0;
    const std::vector<uint8_t> stream = StreamBytes({{"CAB-bare", BundleFileBytes(layout, manager)}}, true);
    for (bool checks : {true, false})
    {
        SCOPED_TRACE(checks ? "checks on" : "checks off");
        VortaWebStream* decoded = DecodedStream(stream);
        LogCapture log;
        AssetBundle* bundle = CreateAssetBundleFromStream(decoded, "bare", checks);
        EXPECT_EQ(bundle != nullptr, !checks);
        EXPECT_EQ(log.Count("The asset bundle 'bare' could not be loaded because it is not compatible with this newer "
                            "version of the Vorta runtime. Rebuild the AssetBundle to fix this error."),
                  checks ? 1 : 0);
        if (bundle != nullptr)
        {
            EXPECT_EQ(bundle->m_RuntimeCompatibility, 0u);
            EXPECT_TRUE(bundle->m_Container.empty());
            EXPECT_EQ(bundle->GetHideFlags(), 4);
            UnloadAssetBundle(*bundle, true);
        }
        // Holds in both rounds: a failed check cleans up by itself, and otherwise the bundle was
        // unloaded just above. The second round needs the file name to be free again.
        EXPECT_TRUE(Bundles().empty()) << "a failed check leaves no bundle";
        EXPECT_FALSE(manager->IsFileOpen("CAB-bare")) << "nor an open file";
        decoded->Release();
    }
}

TEST_F(AssetBundleTest, TheBundleObjectMayStandAtLocalIdentifierTwo)
{
    BundleLayout layout = ThreeAssetBundle();
    // The bundle sits behind the assets 2 to 6, so nothing is stored at local ID 1, and local ID 2
    // holds a test manager instead of a bundle.
    layout.bundleLocalID = 7;
    AssetBundle* at7 = CreateAssetBundleFromFile(
        WriteUncompressedBundle("seven.vorta3d", {{"CAB-seven", BundleFileBytes(layout, manager)}}));
    EXPECT_EQ(at7, nullptr) << "local ID 7 is not looked at: a fresh bundle fails the runtime stage";

    layout.assets.erase(layout.assets.begin()); // path ID 2 is the bundle's now
    // The asset with path ID 2 was removed, so the entries that named it have to go as well.
    layout.container = {{"fish", 3}};
    layout.bundleLocalID = 2;
    AssetBundle* at2 = CreateAssetBundleFromFile(
        WriteUncompressedBundle("two.vorta3d", {{"CAB-two", BundleFileBytes(layout, manager)}}));
    ASSERT_NE(at2, nullptr);
    // Having the ID of the stored object shows that the bundle was read from the file and not made
    // afresh.
    EXPECT_EQ(at2->GetInstanceID(), IDOf("CAB-two", 2));
}

TEST_F(AssetBundleTest, CompatibilityStagesRunInOrderAndStopAtTheFirstThatFails)
{
    // The hashes this build supports. A class that is not listed, such as 28 in the second case,
    // is not compared.
    InstallClassHashes({{LoadTestClassIDs::kAsset, 0x1111u}, {LoadTestClassIDs::kManager, 0x2222u}});
    // Stands in for the loaded scripts. Returning false means that the script is not loaded, which
    // the check lets pass; for "Fish" the hash depends on the namespace, so the two scripts of
    // that name can be told apart.
    SetLoadedScriptHashLookup(
        [](const std::string& className, const std::string& nameSpace, const std::string&, uint32_t& hash)
        {
            if (className != "Fish")
                return false; // not loaded
            hash = nameSpace == "Game" ? 0xAAAAu : 0xBBBBu;
            return true;
        });
    const std::string scriptsError = "The asset bundle 'x' could not be loaded because it references scripts that "
                                     "are not compatible with the currently loaded ones. Rebuild the AssetBundle to "
                                     "fix this error.";
    const std::string classesError = "The asset bundle 'x' could not be loaded because it contains run-time classes "
                                     "of incompatible version. Rebuild the AssetBundle to fix this error.";
    const std::string runtimeError = "The asset bundle 'x' could not be loaded because it is not compatible with this "
                                     "newer version of the Vorta runtime. Rebuild the AssetBundle to fix this error.";
    // Hashes are printed as eight hexadecimal digits, and the namespace comes first with a dot
    // when there is one.
    const std::string gameFish = "AssetBundle loading failed because the Game.Fish script serialization hash does not "
                                 "match. Supported: 0000aaaa, loading: 00000001\n";
    const std::string fish = "AssetBundle loading failed because the Fish script serialization hash does not match. "
                             "Supported: 0000bbbb, loading: 00000002\n";
    const std::string assetClass = "AssetBundle loading failed because the LoadTestAsset class serialization hash does "
                                   "not match. Supported: 00001111, loading: 00000003\n";
    struct Case
    {
        const char* what;
        std::vector<AssetBundleScriptInfo> scripts;
        std::vector<std::pair<int32_t, uint32_t>> classes;
        uint32_t runtime;
        std::string error;
        // The warnings in the order they are logged, one for each script or class that differs.
        std::vector<std::string> warnings;
    };
    // The third row has two wrong scripts, a wrong class and a missing runtime mark. It expects
    // both script warnings but no class warning, so a stage runs to its end before it fails and
    // later stages do not run at all. The fourth row has matching scripts and stops at the classes
    // in the same way.
    const Case cases[] = {
        {"everything matches", {{"Fish", "Game", "A.dll", 0xAAAAu}}, {{LoadTestClassIDs::kAsset, 0x1111u}}, 1, "", {}},
        {"a script that is not loaded and a class the build does not list",
         {{"Shark", "", "A.dll", 5}},
         {{28, 0x9999u}},
         1,
         "",
         {}},
        {"two scripts differ: each is named, then the scripts stage fails",
         {{"Fish", "Game", "A.dll", 1}, {"Fish", "", "A.dll", 2}},
         {{LoadTestClassIDs::kAsset, 3}},
         0,
         scriptsError,
         {gameFish, fish}},
        {"a class differs",
         {{"Fish", "Game", "A.dll", 0xAAAAu}},
         {{LoadTestClassIDs::kAsset, 3}},
         0,
         classesError,
         {assetClass}},
        {"only the runtime mark is missing", {}, {{LoadTestClassIDs::kManager, 0x2222u}}, 0, runtimeError, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* bundle = CreateObjectFromCode<AssetBundle>();
        bundle->m_ScriptCompatibility = c.scripts;
        bundle->m_ClassCompatibility = c.classes;
        bundle->m_RuntimeCompatibility = c.runtime;
        LogCapture log;
        // Filled beforehand so that a successful check is seen to clear the text; the first two
        // cases expect it empty.
        std::string error = "left over";
        EXPECT_EQ(CheckAssetBundleCompatibility(*bundle, "x", error), c.error.empty());
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(log.Texts(kLogTypeWarning), c.warnings);
        EXPECT_TRUE(log.Texts(kLogTypeError).empty()) << "the caller logs the error text";
        DestroyObjectNow(bundle);
    }
}

TEST_F(AssetBundleTest, AFailedCheckLogsTheErrorAndUnloadsTheBundleWithItsObjects)
{
    InstallClassHashes({{LoadTestClassIDs::kAsset, 0x1111u}});
    BundleLayout layout = ThreeAssetBundle();
    // The build supports 0x1111 for this class and the bundle was built with 0x2222, so the class
    // stage fails. Here the check runs as part of opening the file, and the opener has to log the
    // text and clean up.
    layout.classes = {{LoadTestClassIDs::kAsset, 0x2222u}};
    const std::string path = WriteUncompressedBundle("old.vorta3d", {{"CAB-old", BundleFileBytes(layout, manager)}});
    LogCapture log;
    EXPECT_EQ(CreateAssetBundleFromFile(path), nullptr);
    EXPECT_EQ(log.Count("The asset bundle '" + path +
                        "' could not be loaded because it contains run-time classes of incompatible version. Rebuild "
                        "the AssetBundle to fix this error."),
              1);
    EXPECT_TRUE(Bundles().empty());
    EXPECT_FALSE(manager->IsFileOpen("CAB-old"));
}

TEST_F(AssetBundleTest, UncompressedFilesThatDoNotHoldTogetherFailWithTheirMessages)
{
    // A valid bundle file; each case below changes one field of it, so the failure can be put down
    // to that field.
    const std::vector<uint8_t> good = StreamBytes({{"CAB-f", BundleFileBytes(ThreeAssetBundle(), manager)}}, false);
    auto withBigEndian = [&](size_t at, uint32_t value)
    {
        std::vector<uint8_t> bytes = good;
        // Writes the value with its highest byte first, as the stream stores it: 0x20000000
        // becomes 20 00 00 00.
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
        return bytes;
    };
    // Byte 31 holds the header size (64, padded), 39 the level count, 55 the directory size, 64
    // the directory's file count, 74 and 78 the first file's offset and size; the file itself
    // begins at 88.
    const std::string notRaw = "This asset bundle was not created with UncompressedAssetBundle flag, expected id "
                               "'VortaRaw', got 'VortaWeb'";
    std::vector<uint8_t> compressed = StreamBytes({{"CAB-f", BundleFileBytes(ThreeAssetBundle(), manager)}}, true);
    std::vector<uint8_t> badSerializedFile = good;
    for (size_t i = 88; i < 88 + 16; ++i)
        badSerializedFile[i] = 0xFF; // the serialized file's header
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message; // empty: null without a message
    };
    // The first case is one byte short of the 43 that are needed. In the wrapping case the offset
    // 0xFFFFFFF0 plus the file's size overflows 32 bits and comes out small, so a sum taken in 32
    // bits would seem to lie inside the file.
    const Case cases[] = {
        {"shorter than 43 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 42),
         "Error while reading asset bundle header!"},
        {"a compressed file", compressed, notRaw},
        {"a header size beyond the file", withBigEndian(31, 0x7FFFFFF0u), ""},
        {"a level count the header cannot hold", withBigEndian(39, 0x20000000u), ""},
        {"a directory beyond the file", withBigEndian(55, 0x7FFFFFF0u), "Failed to parsed asset bundle header"},
        {"more files than the directory holds", withBigEndian(64, 1000000u), "Failed to parsed asset bundle header"},
        {"a file beyond the bundle file", withBigEndian(78, 0x7FFFFFF0u), "Failed to parsed asset bundle header"},
        {"an offset that wraps 32 bits", withBigEndian(74, 0xFFFFFFF0u), "Failed to parsed asset bundle header"},
        {"a file that is no serialized file", badSerializedFile, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file, and the one inside is called CAB-f each time, so a
        // case that left it open would disturb the next.
        const std::string path = WriteBytes("bad.vorta3d", c.bytes);
        LogCapture log;
        EXPECT_EQ(CreateAssetBundleFromFile(path), nullptr);
        const std::vector<std::string> errors = log.Texts(kLogTypeError);
        // An empty message means no error text, except for the broken serialized file, whose
        // reader may log errors of its own. errors.front() is evaluated just when the expectation
        // fails, and then the list is not empty.
        if (c.message.empty())
            EXPECT_TRUE(errors.empty() || std::string(c.what) == "a file that is no serialized file") << errors.front();
        else
            EXPECT_EQ(errors, std::vector<std::string>{c.message});
        if (std::string(c.what) == "a file that is no serialized file")
            EXPECT_EQ(log.Count("The asset bundle '" + path +
                                "' can't be loaded because it was not built with the right version or build target."),
                      1);
        // Whatever the stage that failed, neither a bundle object nor an open file may remain.
        EXPECT_TRUE(Bundles().empty());
        EXPECT_FALSE(manager->IsFileOpen("CAB-f"));
    }
    LogCapture log;
    EXPECT_EQ(CreateAssetBundleFromFile(folder / "missing.vorta3d"), nullptr);
    EXPECT_TRUE(log.Texts().empty()) << "a file that cannot be opened says nothing";
}

namespace
{
// The stored stream of one file named "CAB-f" (at byte 88) with the file moved on by shift bytes:
// its directory offset, the level's sizes and the complete size (bytes 74, 43, 47 and 51,
// big-endian) grow by as much.
std::vector<uint8_t> WithTheFileShifted(std::vector<uint8_t> stream, uint32_t shift)
{
    // Reads each big-endian number, adds the shift and writes it back: bytes 00 00 01 00 with a
    // shift of 3 become 00 00 01 03. The size at byte 78 is left alone because the file keeps its
    // length.
    for (size_t at : {43u, 47u, 51u, 74u})
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | stream[at + i];
        value += shift;
        for (int i = 0; i < 4; ++i)
            stream[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
    // Done after the numbers are changed. They lie before byte 88, so the inserted zeros move the
    // file but not the fields.
    stream.insert(stream.begin() + 88, shift, 0);
    return stream;
}
} // namespace

// Fields are aligned from the serialized file's own start, wherever in its source the file
// lies: the builder places files on 8-byte boundaries, other writers need not.
TEST_F(AssetBundleTest, AFileAtAnyOffsetOfItsBundleLoadsTheSameObjects)
{
    const std::vector<uint8_t> stream =
        StreamBytes({{"CAB-f", BundleFileBytes(ThreeAssetBundle(), manager)}}, false);
    // 0 is the unchanged stream for comparison; 1 to 3 break the four-byte alignment, and 4 keeps
    // it but leaves the eight-byte boundary.
    for (uint32_t shift : {0u, 1u, 2u, 3u, 4u})
    {
        SCOPED_TRACE("the file at offset 88 + " + std::to_string(shift));
        const std::vector<uint8_t> bytes = WithTheFileShifted(stream, shift);
        for (bool fromFile : {true, false})
        {
            SCOPED_TRACE(fromFile ? "from a file" : "from a stream in memory");
            LogCapture log;
            // Null when the round reads from a file, so that the release further down is skipped.
            VortaWebStream* memory = fromFile ? nullptr : DecodedStream(bytes);
            AssetBundle* bundle = fromFile ? CreateAssetBundleFromFile(WriteBytes("shift.vorta3d", bytes))
                                           : CreateAssetBundleFromStream(memory, "<unknown>", true);
            ASSERT_NE(bundle, nullptr) << log.Text();
            EXPECT_EQ(AllStoredValues(*bundle),
                      (std::vector<int32_t>{StoredValueOf(4), StoredValueOf(2), StoredValueOf(3)}));
            EXPECT_EQ(StoredValue(LoadMainObjectFromAssetBundle(*bundle)), StoredValueOf(4));
            EXPECT_TRUE(log.Texts(kLogTypeError).empty()) << log.Text();
            if (memory != nullptr)
                memory->Release();
            // Needed in each round, since the next one opens a file of the same name.
            UnloadAssetBundle(*bundle, true);
        }
    }
}

TEST_F(AssetBundleTest, StreamsWithoutADirectoryGiveNullSilently)
{
    LogCapture log;
    EXPECT_EQ(CreateAssetBundleFromStream(nullptr, "n", true), nullptr);
    // A stream that was never fed any data has no directory yet, so it is treated like a missing
    // stream: null and no message.
    auto* idle = new VortaWebStream(nullptr, 0, 0);
    idle->Retain();
    EXPECT_EQ(CreateAssetBundleFromStream(idle, "n", true), nullptr);
    idle->Release();
    EXPECT_TRUE(log.Texts().empty());
}

TEST_F(AssetBundleTest, CreationRequestsFromBytesCompleteThroughThePreloadManager)
{
    const std::vector<uint8_t> bytes = StreamBytes({{"CAB-mem", BundleFileBytes(ThreeAssetBundle(), manager)}}, true);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string error;
    };
    // Neither input can become a stream, and Create finds that out at once. The first does not
    // begin like a stream; the second is a valid one cut after 30 bytes, which counts as
    // incomplete and not as malformed.
    const Case failures[] = {
        {"no stream", {'P', 'N', 'G', 0, 1, 2}, "Error parsing asset bundle"},
        {"a cut header", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 30), "Asset bundle is incomplete"},
    };
    for (const Case& c : failures)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        AssetBundleCreateRequest* request = AssetBundleCreateRequest::Create(c.bytes.data(), c.bytes.size());
        EXPECT_TRUE(request->IsDone()) << "done at once";
        EXPECT_EQ(request->GetProgress(), 1.0F);
        // 0 is the ID of a request without a bundle. Failing during Create also means that no
        // operation is queued, so nobody has to wait for it.
        EXPECT_EQ(request->GetAssetBundleInstanceID(), 0);
        EXPECT_EQ(log.Texts(kLogTypeError), std::vector<std::string>{c.error});
        EXPECT_EQ(GetPreloadManager().QueuedCount(), 0u) << "not queued";
        request->Release();
    }

    AssetBundleCreateRequest* request = AssetBundleCreateRequest::Create(bytes.data(), bytes.size());
    // Valid bytes are unpacked and opened by a queued operation, so the request cannot be done yet
    // when Create returns.
    EXPECT_FALSE(request->IsDone());
    GetPreloadManager().WaitForAllOperations();
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->GetProgress(), 1.0F);
    auto* bundle = ObjectCast<AssetBundle>(PPtr<Object>(request->GetAssetBundleInstanceID()).Deref());
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(StoredValue(LoadNamedObjectFromAssetBundle(*bundle, "fish", kTestAssets)), StoredValueOf(3));
    request->Release();

    // Without a bundle object the checks fail the request's bundle, unless they were turned off.
    BundleLayout bare = ThreeAssetBundle();
    bare.bundleLocalID = 0;
    const std::vector<uint8_t> bareBytes = StreamBytes({{"CAB-bare", BundleFileBytes(bare, manager)}}, false);
    for (bool disable : {false, true})
    {
        SCOPED_TRACE(disable ? "checks turned off" : "checks on");
        LogCapture log;
        AssetBundleCreateRequest* bareRequest = AssetBundleCreateRequest::Create(bareBytes.data(), bareBytes.size());
        // Called after Create but before the manager is waited for, which is early enough, as the
        // check comes when the operation completes.
        if (disable)
            bareRequest->DisableCompatibilityChecks();
        GetPreloadManager().WaitForAllOperations();
        // In the first round the failed check also closes CAB-bare; otherwise the second round
        // would be refused for a file name already in use.
        EXPECT_EQ(bareRequest->GetAssetBundleInstanceID() != 0, disable);
        EXPECT_EQ(log.Count("The asset bundle '<unknown>' could not be loaded because it is not compatible with this "
                            "newer version of the Vorta runtime. Rebuild the AssetBundle to fix this error."),
                  disable ? 0 : 1);
        bareRequest->Release();
    }
}

TEST_F(AssetBundleTest, AsynchronousLoadsQueueOnlyASliceThatIsStillToBeRead)
{
    const std::string path =
        WriteUncompressedBundle("async.vorta3d", {{"CAB-async", BundleFileBytes(ThreeAssetBundle(), manager)}});
    AssetBundle* bundle = CreateAssetBundleFromFile(path);
    ASSERT_NE(bundle, nullptr);
    // Nothing under the name; an entry with an empty slice: both done at once.
    for (const char* name : {"shark", "fish"})
    {
        // In both cases there is nothing to read ahead, so the operation is done when it is
        // returned and never enters the queue.
        SCOPED_TRACE(name);
        PreloadLevelOperation* operation = LoadAssetBundleObjectAsync(*bundle, name, true);
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(GetPreloadManager().QueuedCount(), 0u);
        operation->Release();
    }
    // The main asset's slice is read on the loading thread.
    PreloadLevelOperation* operation = LoadAssetBundleObjectAsync(*bundle, "", false);
    // The slice (0, 2) turned into instance IDs, in table order. The operation loads these objects
    // and not the main asset itself, which the next step does.
    EXPECT_EQ(operation->m_PreloadInstanceIDs, (std::vector<int>{IDOf("CAB-async", 5), IDOf("CAB-async", 6)}));
    GetPreloadManager().WaitForAllOperations();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_NE(Object::FindLoaded(IDOf("CAB-async", 5)), nullptr);
    operation->Release();
    // Once the main asset is loaded, nothing more is queued for it.
    ASSERT_NE(LoadMainObjectFromAssetBundle(*bundle), nullptr);
    // With the main asset already in memory its slice is not read again, so this operation is done
    // without any wait.
    operation = LoadAssetBundleObjectAsync(*bundle, "", false);
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
}
// Cached bundles: the download cache's root lies in a temporary Library folder.
class CachedAssetBundleTest : public AssetBundleTest
{
protected:
    void SetUp() override
    {
        // The folder is redirected before a test can touch the web cache, so that cache entries
        // land in the temporary folder.
        AssetBundleTest::SetUp();
        m_LibraryOverride.Redirect(m_Library.Path());
    }
    void TearDown() override
    {
        // The base class unloads the bundles first, which releases their locks on files in the
        // temporary folder; the real folder is put back after that.
        AssetBundleTest::TearDown();
        m_LibraryOverride.Restore();
    }

    // The entry of the URL and version as a finished download leaves it; its folder.
    std::string MakeEntry(const std::string& url, int version, const std::vector<WebStreamFileEntry>& files)
    {
        // The folder name depends on the URL and version through the engine's own function, so the
        // entry is found where a load looks for it.
        const std::string folder = m_Library / ("VortaCache/Shared/" + GetCachedEntryFolderName(url, version));
        std::filesystem::create_directories(folder);
        std::vector<std::string> names;
        for (const WebStreamFileEntry& file : files)
        {
            std::ofstream(folder + "/" + file.name, std::ios::binary)
                .write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
            names.push_back(file.name);
        }
        // Written last, once the files it lists exist. The time lies 100 seconds back, so a later
        // load that marks the entry as used changes it visibly.
        EXPECT_GT(WriteCacheEntryInfo(folder, names, GetCacheTime() - 100), 0u);
        return folder;
    }

    // One checksum runs over the contents of all files in their order; file names do not count,
    // and a different order gives a different result.
    static uint32_t CRCOf(const std::vector<WebStreamFileEntry>& files)
    {
        uint32_t crc = CRC32Begin();
        for (const WebStreamFileEntry& file : files)
            crc = CRC32Update(crc, file.bytes.data(), file.bytes.size());
        return CRC32End(crc);
    }

    // Runs the operation to its end; the caller releases it.
    static AsyncCachedVortaWebStream* Load(const std::string& url, int version, uint32_t crc)
    {
        // Waiting on the preload manager runs both the loading and the integration part, so the
        // operation is done, with success or an error, when this returns.
        AsyncCachedVortaWebStream* operation = LoadCachedAssetBundleAsync(url, version, crc);
        GetPreloadManager().WaitForAllOperations();
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(operation->GetProgress(), 1.0F);
        return operation;
    }

    TemporaryFolder m_Library;
    // Declared after the folder it points to, so it is destroyed first.
    LibraryFolderOverride m_LibraryOverride;
};

TEST_F(CachedAssetBundleTest, ACachedEntryOpensAsABundleWhoseFilesStayInUseUntilItIsUnloaded)
{
    BundleLayout second;
    second.bundleLocalID = 0;
    second.assets = {{2, LoadTestClassIDs::kAsset}};
    const std::vector<WebStreamFileEntry> files = {{"CAB-cached", BundleFileBytes(ThreeAssetBundle(), manager)},
                                                   {"CAB-cached-2", BundleFileBytes(second, manager)}};
    // The entry is made for one host and path with a query and loaded below under another host.
    // Both give the same folder, since just the file name and the version count.
    const std::string folder = MakeEntry("http://127.0.0.1/x/cached.vorta3d?s=1", 4, files);
    // A CRC of 0 asks for no check.
    for (uint32_t crc : {0u, CRCOf(files)})
    {
        SCOPED_TRACE(crc == 0 ? "no check" : "a matching CRC");
        AsyncCachedVortaWebStream* operation = Load("http://other/cached.vorta3d", 4, crc);
        EXPECT_FALSE(operation->HasFailed()) << operation->GetError();
        auto* bundle = ObjectCast<AssetBundle>(PPtr<Object>(operation->GetAssetBundleInstanceID()).Deref());
        // The operation is released before the bundle is used; the bundle has to live on without
        // it.
        operation->Release();
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(bundle->GetInstanceID(), IDOf("CAB-cached", 1)) << "the file's own bundle object";
        ASSERT_NE(bundle->GetCachedFiles(), nullptr);
        EXPECT_EQ(bundle->GetCachedFiles()->version, 4);
        EXPECT_EQ(bundle->GetFileNames(), (std::vector<std::string>{"CAB-cached", "CAB-cached-2"}));
        EXPECT_EQ(StoredValue(LoadMainObjectFromAssetBundle(*bundle)), StoredValueOf(4));
        EXPECT_TRUE(IsPathInUse(folder + "/CAB-cached")) << "held under a shared lock";
        EXPECT_TRUE(IsPathInUse(folder)) << "so the cache cannot evict the entry";
        int64_t used = 0;
        ASSERT_TRUE(ReadCacheEntryInfo(folder, &used, nullptr));
        // The entry was stamped 100 seconds in the past, so a tolerance of 5 seconds can be met
        // just when the load has renewed the time.
        EXPECT_NEAR(static_cast<double>(used), static_cast<double>(GetCacheTime()), 5.0) << "marked used";

        UnloadAssetBundle(*bundle, true);
        EXPECT_FALSE(manager->IsFileOpen("CAB-cached"));
        EXPECT_FALSE(manager->IsFileOpen("CAB-cached-2"));
        // The second round opens the same entry again, which needs the files closed and the locks
        // gone.
        EXPECT_FALSE(IsPathInUse(folder)) << "the locks go with the bundle";
    }
}

TEST_F(CachedAssetBundleTest, AWrongCRCDeletesTheEntryAndSaysWhatItFound)
{
    WebCache& cache = GetWebCacheManager().GetActiveCache();
    // The cache gets ready in the background; this waits for at most 2000 x 5 ms = 10 seconds.
    for (int i = 0; i < 2000 && !cache.IsReady(); ++i)
        Thread::Sleep(0.005);
    ASSERT_TRUE(cache.IsReady());
    const std::vector<WebStreamFileEntry> files = {{"CAB-crc", BundleFileBytes(ThreeAssetBundle(), manager)}};
    const std::string folder = MakeEntry("http://h/crc.vorta3d", 0, files);
    // Registers the entry with a made-up size of 5000 bytes. The accounting below is checked
    // against that number and not against the size on disk.
    cache.AddEntry(folder, 5000);
    const uint32_t crc = CRCOf(files);
    // Flipping the lowest bit gives a CRC that is certain to differ from the right one.
    AsyncCachedVortaWebStream* operation = Load("http://h/crc.vorta3d", 0, crc ^ 1u);
    EXPECT_EQ(operation->GetError(), FormatString("CRC Mismatch. Expected %lx, got %lx. Will not load cached AssetBundle",
                                                  static_cast<unsigned long>(crc ^ 1u), static_cast<unsigned long>(crc)));
    EXPECT_EQ(operation->GetAssetBundleInstanceID(), 0);
    EXPECT_FALSE(operation->IsDuplicateFile());
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the entry is deleted";
    EXPECT_FALSE(manager->IsFileOpen("CAB-crc"));
    operation->Release();

    // Its bytes stay counted until eviction meets the record and finds the folder gone.
    EXPECT_EQ(cache.GetBytesUsed(), 5000u);
    // With 5000 bytes allowed and 5000 counted, making room for one more byte forces the record
    // out. Its folder is already gone, and the count must fall to 0 all the same.
    cache.SetMaximumAvailableDiskSpace(5000);
    EXPECT_TRUE(cache.MakeSpace(1));
    EXPECT_EQ(cache.GetBytesUsed(), 0u);
}

TEST_F(CachedAssetBundleTest, EntriesThatCannotBeOpenedGiveTheirErrorTexts)
{
    const std::vector<uint8_t> file = BundleFileBytes(ThreeAssetBundle(), manager);
    // A bundle of the same file name opened from a stored file first.
    AssetBundle* other = CreateAssetBundleFromFile(WriteUncompressedBundle("same.vorta3d", {{"CAB-same", file}}));
    ASSERT_NE(other, nullptr);
    MakeEntry("http://h/same.vorta3d", 1, {{"CAB-same", file}});
    // The first file is valid and the second is four bytes that are no serialized file, so the
    // load fails halfway and has to close what it has already opened.
    MakeEntry("http://h/broken.vorta3d", 1, {{"CAB-broken-ok", file}, {"CAB-broken", {1, 2, 3, 4}}});
    const std::string noInfo = MakeEntry("http://h/noinfo.vorta3d", 1, {{"CAB-noinfo", file}});
    std::filesystem::remove(noInfo + "/__info");
    struct Case
    {
        const char* url;
        std::string error;
        bool duplicate;
    };
    // A file name in use is reported apart from other failures, through its own text and the
    // duplicate flag. An entry without its info file and one that never existed give the same
    // error, as both are recognised by that file.
    const Case cases[] = {
        {"http://h/same.vorta3d",
         "Cannot load cached AssetBundle. A file of the same name is already loaded from another AssetBundle.", true},
        {"http://h/broken.vorta3d", "Cannot load cached AssetBundle.", false},
        {"http://h/noinfo.vorta3d", "Could not read __info file.", false},
        {"http://h/never.vorta3d", "Could not read __info file.", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        // Takes up whatever the failing loads log; the test looks at the operation's error
        // instead.
        LogCapture quiet;
        AsyncCachedVortaWebStream* operation = Load(c.url, 1, 0);
        EXPECT_EQ(operation->GetError(), c.error);
        EXPECT_EQ(operation->IsDuplicateFile(), c.duplicate);
        EXPECT_EQ(operation->GetAssetBundleInstanceID(), 0);
        operation->Release();
    }
    EXPECT_FALSE(manager->IsFileOpen("CAB-broken-ok")) << "a file opened before the failing one is closed again";
    EXPECT_EQ(Bundles().size(), 1u) << "only the stored file's bundle";

    // With the folder name emptied and the manager destroyed, the next load sets up a cache that
    // has no root folder.
    LibraryFolderOverride::Folder().clear();
    DestroyWebCacheManager();
    AsyncCachedVortaWebStream* rootless = Load("http://h/same.vorta3d", 1, 0);
    EXPECT_EQ(rootless->GetError(), "Cannot find cache folder for http://h/same.vorta3d");
    rootless->Release();
}

TEST_F(CachedAssetBundleTest, TheBundleObjectFollowsPreloadDataOrIsMadeWhenTheFileHasNone)
{
    BundleLayout afterPreload = ThreeAssetBundle();
    afterPreload.bundleLocalID = 2;
    // Puts a PreloadData object at path ID 1 in place of the asset at 2, so the bundle object can
    // take 2. This is the arrangement in which the first object of the file is not the bundle.
    afterPreload.assets.erase(afterPreload.assets.begin());
    afterPreload.assets.insert(afterPreload.assets.begin(), {1, PreloadData::kClassID});
    afterPreload.container = {{"fish", 3}};
    MakeEntry("http://h/preload.vorta3d", 0, {{"CAB-preload", BundleFileBytes(afterPreload, manager)}});
    BundleLayout bare = ThreeAssetBundle();
    bare.bundleLocalID = 0;
    MakeEntry("http://h/bare.vorta3d", 0, {{"CAB-bare", BundleFileBytes(bare, manager)}});

    AsyncCachedVortaWebStream* operation = Load("http://h/preload.vorta3d", 0, 0);
    EXPECT_EQ(operation->GetAssetBundleInstanceID(), IDOf("CAB-preload", 2));
    operation->Release();

    operation = Load("http://h/bare.vorta3d", 0, 0);
    // Looked up among loaded objects, because a bundle made at run time has no file from which it
    // could be loaded.
    auto* made = ObjectCast<AssetBundle>(Object::FindLoaded(operation->GetAssetBundleInstanceID()));
    operation->Release();
    ASSERT_NE(made, nullptr) << "a fresh bundle with a run-time instance ID";
    EXPECT_LT(made->GetInstanceID(), 0);
    // The cached route hands out such a bundle although its mark is 0; opened from a stream with
    // checks on, the same kind of file is refused.
    EXPECT_EQ(made->m_RuntimeCompatibility, 0u);
    EXPECT_EQ(made->GetFileNames(), std::vector<std::string>{"CAB-bare"});
}

// Cached downloads against the loopback web server, with the download module's hooks in place.
class WWWCachedTest : public CachedAssetBundleTest
{
protected:
    void SetUp() override
    {
        // The Library folder is redirected by the base class before the download module and the
        // transfers are installed, so that whatever they store goes to the temporary folder.
        CachedAssetBundleTest::SetUp();
        RegisterDownloadModule();
        InstallHostWebTransfers();
        m_Server = std::make_unique<LoopbackWebServer>(std::string(SourceFolder()) +
                                                           "/Tests/Runtime/Loading/Reference/web_server.py",
                                                       m_Library / "requests.jsonl");
        // Port 0 means that the server script did not come up; without it the downloads below
        // would fail for an unrelated reason.
        ASSERT_NE(m_Server->Port(), 0) << "the loopback web server did not start";
        ASSERT_TRUE(RunUntil([] { return GetWebCacheManager().GetActiveCache().IsReady(); }));
    }
    void TearDown() override
    {
        // The server and the hooks go first, in the reverse order of their setup, and then the
        // base class unloads bundles and restores the folder.
        m_Server.reset();
        RemoveHostWebTransfers();
        SetDiskCacheFileStreamFactory(nullptr);
        CachedAssetBundleTest::TearDown();
    }

    // The URL that serves the bytes, written to a file of that name.
    std::string Serve(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        return m_Server->Url("/file?path=" + WriteBytes(name, bytes));
    }
    std::string ServeBundle(const std::string& name)
    {
        // The inner file is named after the bundle, so bundles served under different names can be
        // loaded side by side without the check for equal file names refusing them.
        return Serve(name, StreamBytes({{"CAB-" + name, BundleFileBytes(ThreeAssetBundle(), manager)}}, true));
    }
    std::string EntryFolder(const std::string& url, int version) const
    {
        // Must build the same path as MakeEntry, so that a test can look for what a download left
        // there.
        return m_Library / ("VortaCache/Shared/" + GetCachedEntryFolderName(url, version));
    }

    // Polls as the player loop does (transfers, stream levels, the loading thread's integration)
    // for at most 20 s, a bound against hanging the run.
    template <typename Condition>
    static bool RunUntil(Condition condition)
    {
        // Uses the steady clock, so a change of the system time cannot shorten or extend the
        // limit.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The condition is tested before the first poll, so one that already holds returns without
        // driving any work; it is also tested once more before the time limit makes the function
        // give up.
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            PerformWWWTransfers(10);
            UpdateWebStreams();
            GetPreloadManager().UpdatePreloading();
        }
        return true;
    }

    static size_t Count(const std::string& text, const std::string& piece)
    {
        size_t count = 0;
        // Goes on one character behind each match, so overlapping matches count too: "aa" is found
        // twice in "aaa".
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
            ++count;
        return count;
    }
    // Turns a null error into an empty string, so that tests can compare success and failure
    // alike.
    static std::string Error(WWW& request) { return request.GetError() != nullptr ? request.GetError() : ""; }

    std::unique_ptr<LoopbackWebServer> m_Server;
};

TEST_F(WWWCachedTest, ABundleNotYetCachedIsDownloadedIntoTheCacheReadBackAndLaterServedWithoutADownload)
{
    const std::string url = ServeBundle("reef");
    AssetBundle* bundle = nullptr;
    {
        LogCapture log;
        WWW* request = WWW::CreateCached(url.c_str(), 3, 0);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->GetType(), WWW::kCachedRequest);
        bool sawReadBack = false;
        ASSERT_TRUE(RunUntil(
            [&]
            {
                // IsDone is asked before the log is searched and its answer is kept, so the checks
                // below describe the very round in which the message first shows up.
                const bool done = request->IsDone();
                if (!sawReadBack && log.Contains("loading from cache: " + url))
                {
                    sawReadBack = true;
                    EXPECT_FALSE(done) << "the cache read has only started";
                    EXPECT_EQ(request->GetProgress(), 1.0F) << "downloaded: only the read-back is left";
                    EXPECT_EQ(request->GetETA(), 0.0);
                }
                return done;
            }));
        // Without this the checks inside the condition could have been skipped without notice.
        EXPECT_TRUE(sawReadBack);
        EXPECT_EQ(Error(*request), "");
        const std::string text = log.Text();
        ASSERT_NE(text.find("starting www download: " + url + "\n"), std::string::npos);
        EXPECT_LT(text.find("starting www download: " + url), text.find("loading from cache: " + url));
        EXPECT_EQ(Count(text, "starting www download"), 1u);

        bundle = ObjectCast<AssetBundle>(request->GetAssetBundle());
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(request->GetAssetBundle(), bundle) << "the same bundle again";
        ASSERT_NE(bundle->GetCachedFiles(), nullptr) << "read back from the cache's files";
        EXPECT_EQ(bundle->GetCachedFiles()->version, 3);
        EXPECT_EQ(StoredValue(LoadMainObjectFromAssetBundle(*bundle)), StoredValueOf(4));
        EXPECT_TRUE(IsPathInUse(EntryFolder(url, 3)));

        // Only the bundle is offered.
        log.TakeTexts();
        EXPECT_EQ(request->GetData(), nullptr);
        EXPECT_EQ(request->GetSize(), 0u);
        EXPECT_EQ(log.TakeTexts(), (std::vector<std::string>{
                                       "WWWCached data can only be accessed using the assetBundle property!",
                                       "WWWCached data can only be accessed using the assetBundle property!"}));
        // The bundle was handed out, so it outlives the request and is unloaded separately.
        request->Release();
    }
    // Frees the file names and locks, so the second request has to open the cached files itself
    // and does not meet the first bundle.
    UnloadAssetBundle(*bundle, true);
    EXPECT_EQ(m_Server->Requests().size(), 1u);

    // Cached now: delivered from the cache, with no download at all.
    LogCapture log;
    WWW* again = WWW::CreateCached(url.c_str(), 3, 0);
    ASSERT_TRUE(RunUntil([&] { return again->IsDone(); }));
    auto* cached = ObjectCast<AssetBundle>(again->GetAssetBundle());
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(StoredValue(LoadMainObjectFromAssetBundle(*cached)), StoredValueOf(4));
    EXPECT_FALSE(log.Contains("starting www download"));
    // The server has still seen just the one request from the first download.
    EXPECT_EQ(m_Server->Requests().size(), 1u);
    again->Release();
}

TEST_F(WWWCachedTest, AFreshRequestAskedForItsBundleWaitsForTheDownloadAndTheReadBack)
{
    const std::string url = ServeBundle("fresh");
    WWW* request = WWW::CreateCached(url.c_str(), 1, 0);
    ASSERT_NE(request, nullptr);
    // No poll in between: the blocking wait drives the transfer and the loading thread itself.
    auto* bundle = ObjectCast<AssetBundle>(request->GetAssetBundle());
    ASSERT_NE(bundle, nullptr);
    EXPECT_NE(bundle->GetCachedFiles(), nullptr);
    // The blocking call leaves the request finished, so asking again needs no further polling.
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->CompleteWebStream());
    request->Release();
}

TEST_F(WWWCachedTest, ADownloadKeptInMemoryGivesItsOwnStreamsBundleWithoutAnotherDownload)
{
    struct Case
    {
        const char* name;
        std::function<void()> setUp;
    };
    // The settings are not undone between the cases: when caching is turned off, the cache still
    // has no room. Either way the download has nowhere to be stored and its stream is kept in
    // memory.
    const Case cases[] = {
        {"no room in the cache", [] { GetWebCacheManager().GetActiveCache().SetMaximumAvailableDiskSpace(0); }},
        {"caching turned off", [] { GetWebCacheManager().SetEnabled(false); }},
    };
    int version = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.setUp();
        // Each case gets its own name and version, so no entry or open file of the case before can
        // play a part.
        const std::string url = ServeBundle(std::string("kept") + std::to_string(++version));
        // The server counts requests over the whole test, so each case looks at the difference.
        const size_t before = m_Server->Requests().size();
        LogCapture log;
        WWW* request = WWW::CreateCached(url.c_str(), version, 0);
        ASSERT_TRUE(RunUntil([&] { return request->IsDone(); }));
        EXPECT_EQ(Error(*request), "");
        auto* bundle = ObjectCast<AssetBundle>(request->GetAssetBundle());
        ASSERT_NE(bundle, nullptr);
        // A bundle read back from the cache would carry cached files; this one was built from the
        // stream in memory, so no entry folder may appear either.
        EXPECT_EQ(bundle->GetCachedFiles(), nullptr) << "made from the download's stream";
        EXPECT_EQ(StoredValue(LoadMainObjectFromAssetBundle(*bundle)), StoredValueOf(4));
        EXPECT_EQ(Count(log.Text(), "starting www download"), 1u);
        EXPECT_FALSE(log.Contains("loading from cache"));
        EXPECT_EQ(m_Server->Requests().size() - before, 1u);
        EXPECT_FALSE(std::filesystem::exists(EntryFolder(url, version)));
        request->Release();
        UnloadAssetBundle(*bundle, true);
    }
}

TEST_F(WWWCachedTest, FailedDownloadsEndTheRequestWithTheirErrorABadStreamAfterOneMoreTry)
{
    // A stream whose directory claims more entries than any file holds.
    std::vector<uint8_t> bad = StreamBytes({{"CAB-bad", BundleFileBytes(ThreeAssetBundle(), manager)}}, false);
    WebStreamHeader header;
    // Parsing the header tells where the directory begins, namely right behind it, with the number
    // of files in its first four bytes. Setting them to 0xFF claims 4294967295 files while the
    // header stays valid.
    ASSERT_EQ(VortaWebStream::ParseHeader(header, bad.data(), bad.data() + bad.size()),
              VortaWebStream::kHeaderComplete);
    std::memset(bad.data() + header.headerSize, 0xFF, 4);
    struct Case
    {
        std::string url;
        std::string error;
        size_t downloads;
    };
    // A status error is final after one download, while data that cannot be read as a stream is
    // fetched once more before the request gives up.
    const Case cases[] = {
        {m_Server->Url("/status/404"), "404 Not Found", 1},
        {Serve("bad.vorta3d", bad), "Invalid Vorta Web File (Can't read Directory).", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        const size_t before = m_Server->Requests().size();
        LogCapture log;
        WWW* request = WWW::CreateCached(c.url.c_str(), 1, 0);
        ASSERT_TRUE(RunUntil([&] { return request->IsDone(); }));
        EXPECT_EQ(Error(*request), c.error);
        EXPECT_EQ(Count(log.Text(), "starting www download: " + c.url), c.downloads);
        EXPECT_EQ(m_Server->Requests().size() - before, c.downloads);
        EXPECT_FALSE(log.Contains("loading from cache"));
        EXPECT_EQ(request->GetAssetBundle(), nullptr);
        // Asking a failed request for its stream or bundle fails without waiting, and logs the
        // download error for the caller.
        EXPECT_FALSE(request->CompleteWebStream());
        EXPECT_TRUE(log.Contains("You are trying to load data from a www stream which had the following error when "
                                 "downloading.\n" +
                                 c.error));
        EXPECT_TRUE(request->IsDone()) << "it stays done";
        request->Release();
    }
    EXPECT_TRUE(Bundles().empty());
}

// Streams whose level tables the data cannot meet end the cached request with the header's
// error, polled or read at once through the blocking bundle read.
TEST_F(WWWCachedTest, AStreamWhoseLevelsCannotBeMetEndsTheRequestInsteadOfWaitingForEver)
{
    int version = 0;
    for (const char* name : {"nolevels3", "pastend3"})
    {
        SCOPED_TRACE(name);
        const std::string url = Serve(std::string(name) + ".vorta3d", StreamFile(name).stream);
        LogCapture log;
        // A new version for each request keeps the polled and the blocking one apart, so neither
        // can lean on a result of the other.
        WWW* polled = WWW::CreateCached(url.c_str(), ++version, 0);
        ASSERT_TRUE(RunUntil([&] { return polled->IsDone(); }));
        EXPECT_EQ(Error(*polled), "Invalid Vorta Web File (Can't parse header).");
        EXPECT_EQ(polled->GetAssetBundle(), nullptr);
        polled->Release();
        // No poll in between: the read drives the transfer and must come back.
        WWW* read = WWW::CreateCached(url.c_str(), ++version, 0);
        EXPECT_EQ(read->GetAssetBundle(), nullptr);
        EXPECT_TRUE(read->IsDone());
        EXPECT_EQ(Error(*read), "Invalid Vorta Web File (Can't parse header).");
        read->Release();
    }
    EXPECT_TRUE(Bundles().empty());
}

TEST_F(WWWCachedTest, CancellingUnloadsACachedBundleThatWasNeverHandedOut)
{
    const std::vector<WebStreamFileEntry> files = {{"CAB-cancel", BundleFileBytes(ThreeAssetBundle(), manager)}};
    const std::string url = "http://127.0.0.1:1/cancel.vorta3d";
    // The entry exists beforehand and nothing serves this URL, so the request can succeed from the
    // cache alone.
    const std::string folder = MakeEntry(url, 2, files);

    WWW* request = WWW::CreateCached(url.c_str(), 2, 0);
    ASSERT_TRUE(RunUntil([&] { return request->IsDone(); }));
    // The bundle is looked for among the loaded objects and not through GetAssetBundle, because
    // asking the request would hand it out and change what Cancel does.
    ASSERT_EQ(Bundles().size(), 1u) << "read from the cache";
    const int main = IDOf("CAB-cancel", 4);
    // Loads an object from the bundle so that the test can see whether cancelling destroys the
    // loaded objects as well as the bundle.
    LoadMainObjectFromAssetBundle(*Bundles().front());
    ASSERT_NE(Object::FindLoaded(main), nullptr);
    request->Cancel();
    EXPECT_TRUE(Bundles().empty()) << "unloaded";
    EXPECT_EQ(Object::FindLoaded(main), nullptr) << "with its objects";
    EXPECT_FALSE(manager->IsFileOpen("CAB-cancel"));
    EXPECT_FALSE(IsPathInUse(folder));
    EXPECT_TRUE(request->IsDone());
    request->Release();

    // Handed out, the bundle is the caller's: cancelling leaves it.
    WWW* handed = WWW::CreateCached(url.c_str(), 2, 0);
    // This call is what passes the ownership to the caller; from here on neither Cancel nor
    // Release may unload the bundle, and TearDown does it in the end.
    AssetBundle* bundle = ObjectCast<AssetBundle>(handed->GetAssetBundle());
    ASSERT_NE(bundle, nullptr);
    handed->Cancel();
    EXPECT_EQ(Bundles(), std::vector<AssetBundle*>{bundle});
    handed->Release();
    EXPECT_EQ(m_Server->Requests().size(), 0u) << "nothing was downloaded";
}

TEST_F(WWWCachedTest, AFileOfTheSameNameOpenFromAnotherBundleEndsTheRequestWithoutADownload)
{
    const std::vector<uint8_t> file = BundleFileBytes(ThreeAssetBundle(), manager);
    AssetBundle* other = CreateAssetBundleFromFile(WriteUncompressedBundle("same.vorta3d", {{"CAB-same", file}}));
    ASSERT_NE(other, nullptr);
    const std::string url = "http://127.0.0.1:1/same.vorta3d";
    // The entry is complete and readable, so the open bundle with the same inner file name is the
    // one reason for the failure. A download could not help against that, which is why none may
    // start.
    MakeEntry(url, 1, {{"CAB-same", file}});
    LogCapture log;
    WWW* request = WWW::CreateCached(url.c_str(), 1, 0);
    ASSERT_TRUE(RunUntil([&] { return request->IsDone(); }));
    EXPECT_EQ(Error(*request),
              "Cannot load cached AssetBundle. A file of the same name is already loaded from another AssetBundle.");
    EXPECT_FALSE(log.Contains("starting www download"));
    EXPECT_EQ(request->GetAssetBundle(), nullptr);
    request->Release();
}
} // namespace
