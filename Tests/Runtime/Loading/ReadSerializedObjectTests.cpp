// Objects read out of serialized files written with the container writer.

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Tests/Runtime/Loading/LoadingTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
constexpr int kMonoBehaviourClassID = 114;

// Path IDs name the entries inside the file, while instance IDs name loaded objects. The entries
// are added in this order, which the table-order test relies on.
enum TestPathIDs
{
    kHeroPath = 1,
    kHeroTransformPath = 2,
    kCorruptPath = 3,
    kLongEntryPath = 4,
    kScriptPath = 5,
    kAbstractPath = 6,
    kDestroyedPath = 7,
};

// Instance IDs the reading side gives the file's objects.
constexpr int kHeroID = 5002;
constexpr int kHeroTransformID = 5004;

// Each test starts with a freshly written file of seven entries: two sound ones, four that are odd
// in some way, and one marked destroyed after opening.
class ReadSerializedObjectTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        {
            // The scene as it was saved: a game object and its transform, in file form.
            LocationPersistentManager saving;
            GameObject* hero = MakeGameObject("Hero");
            hero->SetLayer(9);
            hero->SetTag(5);
            Transform* transform = hero->GetTransform();
            transform->SetLocalPosition(Vector3f(1, -2, 3.5f));
            transform->SetLocalRotation(Quaternionf(0.6f, 0, 0, 0.8f));
            transform->SetLocalScale(Vector3f(1, 1, 4));
            // Both objects are mapped before either is written, because each refers to the other
            // and the references are stored through these locations.
            saving.Map(hero->GetInstanceID(), 0, kHeroPath);
            saving.Map(transform->GetInstanceID(), 0, kHeroTransformPath);
            m_HeroBytes = WriteObject(*hero, kReadWriteFromSerializedFile);
            m_TransformBytes = WriteObject(*transform, kReadWriteFromSerializedFile);
            // Destroyed once its bytes are kept, so the hero and transform found later are the
            // ones read from the file.
            DestroyGameObjectHierarchy(*hero);
        }

        SerializedFileWriter writer;
        ASSERT_TRUE(writer.AddObject(kHeroPath, GameObject::kClassID, m_HeroBytes.data(), m_HeroBytes.size()));
        ASSERT_TRUE(writer.AddObject(kHeroTransformPath, Transform::kClassID, m_TransformBytes.data(),
                                     m_TransformBytes.size()));
        // A game object whose name claims more bytes than its entry holds.
        const std::vector<uint8_t> corrupt = LayoutBytes().U32(0).U32(7).U32(4000).Text("Broken").Pad().Get();
        ASSERT_TRUE(writer.AddObject(kCorruptPath, GameObject::kClassID, corrupt.data(), corrupt.size()));
        // A game object with 8 bytes its transfer does not read.
        std::vector<uint8_t> longEntry = LayoutBytes().U32(0).U32(1).String("Long").U16(0).U8(1).Get();
        // The transfer reads 4 + 4 + 8 + 2 + 1 = 19 bytes, so the entry is 27 bytes long.
        longEntry.resize(longEntry.size() + 8, 0);
        ASSERT_TRUE(writer.AddObject(kLongEntryPath, GameObject::kClassID, longEntry.data(), longEntry.size()));
        // 4 + 4 + 1 bytes padded to 12, plus 8 that are not read, make 20.
        std::vector<uint8_t> script = LayoutBytes().U32(0).U32(0).U8(1).Pad().Get();
        script.resize(script.size() + 8, 0);
        ASSERT_TRUE(writer.AddObject(kScriptPath, kMonoBehaviourClassID, script.data(), script.size()));
        // The entry itself is well formed, but no object of class 130 can be produced.
        const std::vector<uint8_t> named = LayoutBytes().String("Abstract").Get();
        ASSERT_TRUE(writer.AddObject(kAbstractPath, 130, named.data(), named.size()));
        // Reuses the bytes of the long entry, which do load, so a failed read of this path comes
        // from the destroyed mark alone.
        ASSERT_TRUE(writer.AddObject(kDestroyedPath, GameObject::kClassID, longEntry.data(), longEntry.size()));
        m_Path = m_Folder / "level0";
        ASSERT_TRUE(writer.WriteToFile(m_Path));

        m_Reading = std::make_unique<LocationPersistentManager>();
        // Maps the same path IDs as the saving side but to new instance IDs, so references in the
        // file lead to 5002 and 5004.
        m_Reading->Map(kHeroID, 0, kHeroPath);
        m_Reading->Map(kHeroTransformID, 0, kHeroTransformPath);
        m_File = Open();
        ASSERT_NE(m_File, nullptr);
        m_File->MarkObjectDestroyed(kDestroyedPath);
    }
    void TearDown() override
    {
        // The file and then the manager go before the base class cleans up.
        m_File.reset();
        m_Reading.reset();
        ObjectTest::TearDown();
    }
    // Returns null if the file cannot be opened, so callers have to check. A test can open the
    // same file again with other options.
    std::unique_ptr<SerializedFile> Open(uint32_t options = 0)
    {
        auto file = std::make_unique<SerializedFile>();
        if (!file->OpenFromPath(m_Path, nullptr, kSerializedFileCacheBlockSize, 2, options, 0))
            return nullptr;
        return file;
    }

    TemporaryFolder m_Folder;
    std::string m_Path;
    // The bytes as saved, kept to compare with what the read objects write.
    std::vector<uint8_t> m_HeroBytes;
    std::vector<uint8_t> m_TransformBytes;
    // Kept for the whole test, since references are resolved and written through it.
    std::unique_ptr<LocationPersistentManager> m_Reading;
    std::unique_ptr<SerializedFile> m_File;
};
} // namespace

TEST_F(ReadSerializedObjectTest, ObjectsReadBackFieldForFieldWithReferencesThroughTheManager)
{
    LogCapture log;
    Object* heroObject = nullptr;
    // The hero is read before its transform is loaded. The reference between them is checked after
    // both reads, when instance ID 5004 can be found.
    ASSERT_TRUE(ReadSerializedObject(*m_File, kHeroPath, kHeroID, kCreateObjectDefault, true, heroObject));
    Object* transformObject = nullptr;
    ASSERT_TRUE(
        ReadSerializedObject(*m_File, kHeroTransformPath, kHeroTransformID, kCreateObjectDefault, true, transformObject));
    EXPECT_TRUE(log.Messages().empty()) << log.AllMessages();

    GameObject* hero = ObjectCast<GameObject>(heroObject);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(Object::FindLoaded(kHeroID), hero);
    EXPECT_TRUE(hero->IsPersistent());
    EXPECT_STREQ(hero->GetName(), "Hero");
    EXPECT_EQ(hero->GetLayer(), 9u);
    EXPECT_EQ(hero->GetTag(), 5);
    auto* transform = ObjectCast<Transform>(transformObject);
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(hero->GetTransform(), transform) << "the component reference resolves to the read transform";
    EXPECT_EQ(transform->GetGameObject(), hero);
    EXPECT_EQ(transform->GetLocalPosition(), Vector3f(1, -2, 3.5f));
    EXPECT_EQ(transform->GetLocalRotation(), Quaternionf(0.6f, 0, 0, 0.8f));
    EXPECT_EQ(transform->GetLocalScale(), Vector3f(1, 1, 4));
    EXPECT_EQ(transform->GetParent(), nullptr);

    // Written again through the same locations, the objects give the bytes stored in the file.
    EXPECT_EQ(WriteObject(*hero, kReadWriteFromSerializedFile), m_HeroBytes);
    EXPECT_EQ(WriteObject(*transform, kReadWriteFromSerializedFile), m_TransformBytes);
}

TEST_F(ReadSerializedObjectTest, AnObjectWhoseReadLeavesItsBytesIsReportedAndNotKept)
{
    LogCapture log;
    Object* object = nullptr;
    // The name claims 4000 bytes in an entry of 20. The new object is discarded and the result
    // stays null.
    EXPECT_FALSE(ReadSerializedObject(*m_File, kCorruptPath, 5006, kCreateObjectDefault, true, object));
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(Object::FindLoaded(5006), nullptr) << "the half-read object is not left registered";
    EXPECT_TRUE(log.AnyMessageContains("level0")) << log.AllMessages();
    EXPECT_TRUE(log.AnyMessageContains("path ID 3 (class 'GameObject')")) << log.AllMessages();

    // A caller's object is kept, though the read is still reported as failed.
    GameObject* existing = MakeGameObject("Existing", false);
    existing->GetComponentContainerInternal().clear();
    Object* given = existing;
    // With false as the fifth argument the read goes into the given object. It belongs to the
    // caller, so a failure leaves both the pointer and the registration in place.
    EXPECT_FALSE(ReadSerializedObject(*m_File, kCorruptPath, 0, kCreateObjectDefault, false, given));
    EXPECT_EQ(given, existing);
    EXPECT_EQ(Object::FindLoaded(existing->GetInstanceID()), existing);
}

TEST_F(ReadSerializedObjectTest, SizeMismatchesAreLoggedAndTheObjectIsKept)
{
    LogCapture log;
    Object* object = nullptr;
    // Reading too little is not a failure: the call succeeds and the 8 unread bytes only cause a
    // message.
    ASSERT_TRUE(ReadSerializedObject(*m_File, kLongEntryPath, 5008, kCreateObjectDefault, true, object));
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->GetName(), "Long");
    EXPECT_TRUE(log.AnyMessageContains("Mismatched serialization in the builtin class 'GameObject'. (Read 19 bytes but "
                               "expected 27 bytes)"))
        << log.AllMessages();

    Object* script = nullptr;
    // The same 8 spare bytes on a script entry give another message, with 12 read of 20.
    ASSERT_TRUE(ReadSerializedObject(*m_File, kScriptPath, 5010, kCreateObjectDefault, true, script));
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(log.AnyMessageContains("A script behaviour has a different serialization layout when loading. (Read 12 "
                               "bytes but expected 20 bytes)\nDid you #ifdef VORTA_EDITOR a section of your "
                               "serialized properties in any of your scripts?"))
        << log.AllMessages();
}

TEST_F(ReadSerializedObjectTest, MissingDestroyedAndUnproducibleEntries)
{
    LogCapture log;
    Object* object = nullptr;
    // A path with no entry and a destroyed entry both fail without a message. The log is checked
    // before the next read, which does write one.
    EXPECT_FALSE(ReadSerializedObject(*m_File, 99, 5012, kCreateObjectDefault, true, object));
    EXPECT_FALSE(ReadSerializedObject(*m_File, kDestroyedPath, 5012, kCreateObjectDefault, true, object));
    EXPECT_EQ(object, nullptr);
    EXPECT_TRUE(log.Messages().empty()) << log.AllMessages();

    EXPECT_FALSE(ReadSerializedObject(*m_File, kAbstractPath, 5012, kCreateObjectDefault, true, object));
    EXPECT_EQ(object, nullptr);
    EXPECT_TRUE(log.AnyMessageContains("Could not produce class with ID 130")) << log.AllMessages();
}

TEST_F(ReadSerializedObjectTest, LoadableObjectsAreTheLiveProducibleEntriesInTableOrder)
{
    std::vector<int32_t> pathIDs;
    m_File->CollectLoadableObjects(pathIDs);
    // Path 6 is left out because its class cannot be produced, path 7 because it is destroyed. The
    // corrupt entry stays in, as collecting does not show that its content is bad.
    EXPECT_EQ(pathIDs, (std::vector<int32_t>{kHeroPath, kHeroTransformPath, kCorruptPath, kLongEntryPath, kScriptPath}));
}

TEST_F(ReadSerializedObjectTest, LoadingThreadObjectsAreNotRegisteredAndBuiltinResourcesGetAllHideFlags)
{
    Object* threaded = nullptr;
    ASSERT_TRUE(
        ReadSerializedObject(*m_File, kHeroTransformPath, 5020, kCreateObjectFromLoadingThread, true, threaded));
    ASSERT_NE(threaded, nullptr);
    EXPECT_EQ(Object::FindLoaded(5020), nullptr);
    EXPECT_EQ(threaded->GetHideFlags(), 0);
    // Registers the object by hand, the step that creation for the loading thread leaves out.
    Object::InsertIntoInstanceIDMap(threaded);

    // The same file and the same entry, so the different hide flags come from the open option.
    std::unique_ptr<SerializedFile> builtin = Open(kSerializedFileOptionBuiltinResources);
    ASSERT_NE(builtin, nullptr);
    Object* resource = nullptr;
    ASSERT_TRUE(ReadSerializedObject(*builtin, kHeroTransformPath, 5022, kCreateObjectDefault, true, resource));
    EXPECT_EQ(resource->GetHideFlags(), 0xF);
    // The four hide flags sit in the header word from bit 15 up: 0xF shifted left by 15 is
    // 0x78000.
    EXPECT_EQ(resource->GetHeaderWord() & 0x78000u, 0x78000u);
}
