/*
 * Tests a network manager on its own, with no session running: its class registration and
 * defaults, the bytes its settings and prefab table are written as, the type tree describing them,
 * the lookups between prefabs and GUIDs, and the level that filters its log. The networking
 * classes are registered first, then the time manager and two sets of test classes. The fixture
 * gives each test a fresh manager. A test may put that manager in the process-wide slot, because
 * the fixture empties the slot again before destroying it.
 */
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkingModule.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Loading/TypeTree.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

void EnrolNetworkSessionTestClasses();
void EnrolMasterServerTestClasses();

void EnrolTestProgramClasses()
{
    RegisterNetworkingClasses();
    TimeManager::EnrolClass();
    EnrolNetworkSessionTestClasses();
    EnrolMasterServerTestClasses();
}

namespace
{
GUID MakeGUID(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    GUID guid;
    guid.data[0] = a;
    guid.data[1] = b;
    guid.data[2] = c;
    guid.data[3] = d;
    return guid;
}

class NetworkManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Manager = CreateObjectFromCode<NetworkManager>(); }
    // The slot is emptied only if it still holds this fixture's manager, and before that manager
    // is destroyed; otherwise the table would keep a pointer to a destroyed object for the next
    // test.
    void TearDown() override
    {
        if (ManagerTable::GetManager(kNetworkManagerSlot) == m_Manager)
            ManagerTable::SetManager(kNetworkManagerSlot, nullptr);
        DestroyObjectNow(m_Manager);
    }
    NetworkManager* m_Manager = nullptr;
};
} // namespace

TEST_F(NetworkManagerTest, RegisteredUnderItsClassIDWithItsSettingsDefaults)
{
    // The fixture's manager is made directly from code, so a second one is made here by class ID
    // to exercise the registration itself.
    Object* made = Object::CreateByClassID(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<NetworkManager*>(made), nullptr);
    EXPECT_TRUE(made->IsDerivedFromClass(GlobalGameManager::kClassID));
    DestroyObjectNow(made);
    EXPECT_EQ(m_Manager->GetDebugLevel(), 0);
    EXPECT_EQ(m_Manager->GetSendRate(), 15.0F);
}

// Level, rate, then the table in ascending GUID order (word by word, unsigned), each entry's GUID
// words and its prefab as file ID and path ID; a repeated GUID read back keeps its first entry.
TEST_F(NetworkManagerTest, SettingsAndThePrefabTableKeepTheirSerializedLayout)
{
    LocationPersistentManager locations;
    Vorta::GameObject* ball = MakeGameObject("Ball");
    Vorta::GameObject* crate = MakeGameObject("Crate");
    // The map fixes how each reference is written: ball as file 0, path 5 and crate as file 1,
    // path 9, whatever instance IDs they were given.
    locations.Map(ball->GetInstanceID(), 0, 5);
    locations.Map(crate->GetInstanceID(), 1, 9);
    m_Manager->SetDebugLevel(2);
    m_Manager->SetSendRate(30.0F);
    NetworkManager::AssetToPrefab table;
    // Put in first and with its top bit set, this GUID must still be written last. Compared as
    // signed words it would be negative and come before the one starting with 1.
    table[MakeGUID(0x80000000u, 0, 0, 0)] = PPtr<Vorta::GameObject>(crate);
    table[MakeGUID(1, 2, 3, 4)] = PPtr<Vorta::GameObject>(ball);
    m_Manager->SetAssetToPrefab(table);
    const std::vector<uint8_t> bytes = WriteObject(*m_Manager, kReadWriteFromSerializedFile);
    LayoutBytes expected;
    expected.U32(2).F32(30.0F).U32(2);
    expected.U32(1).U32(2).U32(3).U32(4).U32(0).U32(5);
    expected.U32(0x80000000u).U32(0).U32(0).U32(0).U32(1).U32(9);
    EXPECT_EQ(bytes, expected.Get());

    LayoutBytes repeated;
    repeated.U32(1).F32(5.0F).U32(2);
    // Both entries carry the GUID 7, 0, 0, 0. The first refers to path 5, the ball, and the second
    // to the crate, so one entry pointing at the ball must remain.
    repeated.U32(7).U32(0).U32(0).U32(0).U32(0).U32(5);
    repeated.U32(7).U32(0).U32(0).U32(0).U32(1).U32(9);
    NetworkManager* read = CreateObjectFromCode<NetworkManager>();
    ASSERT_TRUE(ReadObject(*read, repeated.Get(), kReadWriteFromSerializedFile));
    EXPECT_EQ(read->GetDebugLevel(), 1);
    EXPECT_EQ(read->GetSendRate(), 5.0F);
    ASSERT_EQ(read->GetAssetToPrefab().size(), 1u);
    EXPECT_EQ(read->GetAssetToPrefab().begin()->second.GetInstanceID(), ball->GetInstanceID());
    DestroyObjectNow(read);
    DestroyObjectNow(ball);
    DestroyObjectNow(crate);
}

TEST_F(NetworkManagerTest, TheTypeTreeNamesTheTableAMapOfGUIDsAndPrefabReferences)
{
    TypeTree root;
    GenerateTypeTreeOf(*m_Manager, root, 0);
    const struct
    {
        const char* path;
        const char* type;
    } fields[] = {
        {"m_DebugLevel", "int"},
        {"m_Sendrate", "float"},
        {"m_AssetToPrefab", "map"},
        {"m_AssetToPrefab.Array.data", "pair"},
        {"m_AssetToPrefab.Array.data.first", "GUID"},
        {"m_AssetToPrefab.Array.data.first.data[0]", "unsigned int"},
        {"m_AssetToPrefab.Array.data.first.data[3]", "unsigned int"},
        {"m_AssetToPrefab.Array.data.second", "PPtr<GameObject>"},
        {"m_AssetToPrefab.Array.data.second.m_FileID", "int"},
        {"m_AssetToPrefab.Array.data.second.m_PathID", "int"},
    };
    for (const auto& field : fields)
    {
        const TypeTree* node = root.FindByPath(field.path);
        ASSERT_NE(node, nullptr) << field.path;
        EXPECT_EQ(node->m_Type, field.type) << field.path;
    }
    // Only the lowest bit of the flags is compared; the others may change without failing the
    // test.
    EXPECT_EQ(root.FindByPath("m_AssetToPrefab")->m_MetaFlag & 1, 1);
}

TEST_F(NetworkManagerTest, APrefabNamedUnderTwoGUIDsSendsTheLowerAndAcceptsEither)
{
    Vorta::GameObject* ball = MakeGameObject("Ball");
    NetworkManager::AssetToPrefab table;
    // The higher GUID goes in first, so an answer of 3, 0, 0, 1 below cannot come from the order
    // of insertion.
    table[MakeGUID(9, 0, 0, 0)] = PPtr<Vorta::GameObject>(ball);
    table[MakeGUID(3, 0, 0, 1)] = PPtr<Vorta::GameObject>(ball);
    m_Manager->SetAssetToPrefab(table);
    m_Manager->AwakeAfterLoad(kAwakeReadFromFile);
    const GUID* sent = m_Manager->GetAssetGUIDOfPrefab(ball->GetInstanceID());
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(*sent, MakeGUID(3, 0, 0, 1));
    EXPECT_EQ(m_Manager->GetPrefabOfAssetGUID(MakeGUID(9, 0, 0, 0)).GetInstanceID(), ball->GetInstanceID());
    EXPECT_EQ(m_Manager->GetPrefabOfAssetGUID(MakeGUID(3, 0, 0, 1)).GetInstanceID(), ball->GetInstanceID());
    // The two lookups report a miss differently: an unknown GUID gives a reference whose instance
    // ID is 0, an unnamed prefab gives a null pointer.
    EXPECT_EQ(m_Manager->GetPrefabOfAssetGUID(MakeGUID(4, 0, 0, 0)).GetInstanceID(), 0);
    EXPECT_EQ(m_Manager->GetAssetGUIDOfPrefab(ball->GetInstanceID() + 2), nullptr);
    DestroyObjectNow(ball);
}

TEST_F(NetworkManagerTest, TheLoggingLevelFiltersErrorsNotesAndFullDetail)
{
    // The logging functions are not handed a manager. They go by the level of the one in this
    // slot, so the levels set below count only once it is installed.
    ManagerTable::SetManager(kNetworkManagerSlot, m_Manager);
    struct Case
    {
        int level;
        bool error, note, detail;
    };
    // Below 0 nothing is logged, 0 lets errors through, 1 adds notes and 2 adds details; 5 shows
    // that higher levels behave as 2.
    const Case cases[] = {{-1, false, false, false}, {0, true, false, false}, {1, true, true, false}, {2, true, true, true},
                          {5, true, true, true}};
    for (const Case& c : cases)
    {
        m_Manager->SetDebugLevel(c.level);
        // A new capture for each level keeps a message of the previous case from satisfying this
        // one.
        LogCapture log;
        NetworkError(0, "an error %d", c.level);
        NetworkInfo(m_Manager->GetInstanceID(), "a note %d", c.level);
        NetworkFullInfo(0, "a detail %d", c.level);
        EXPECT_EQ(log.AnyMessageContains("an error"), c.error) << c.level;
        EXPECT_EQ(log.AnyMessageContains("a note"), c.note) << c.level;
        EXPECT_EQ(log.AnyMessageContains("a detail"), c.detail) << c.level;
        // Whether the message was logged at all is settled above, so its object and type are
        // looked at only when it exists.
        if (const LoggedMessage* note = log.Find("a note " + std::to_string(c.level)))
        {
            EXPECT_EQ(note->instanceID, m_Manager->GetInstanceID());
            EXPECT_EQ(LogTypeFromMode(note->mode), kLogTypeLog);
        }
        if (const LoggedMessage* error = log.Find("an error " + std::to_string(c.level)))
        {
            EXPECT_EQ(LogTypeFromMode(error->mode), kLogTypeError);
        }
    }
}
