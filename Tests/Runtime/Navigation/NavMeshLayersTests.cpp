// The project's navigation layers: the default table, lookups, refused indices, the stored form
// and the cost reaching the crowd's agents.
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/TypeTree.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Runtime/Navigation/NavTestFixtures.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Each test gets a freshly reset layer table installed as the global manager, so code that looks
// the table up by its manager slot sees the test's own object. The tests read the table through
// its lookups, send it through a binary write and read, and check the generated type tree against
// the edit types. The last one also builds a crowd, because a cost set in the table has to be
// pushed on to agents that already exist. Teardown undoes the setup in reverse.
class NavMeshLayersTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        m_Layers = CreateObjectFromCode<NavMeshLayers>();
        m_Layers->Reset();
        ManagerTable::SetManager(kNavMeshLayersSlot, m_Layers);
    }
    void TearDown() override
    {
        // The slot is emptied before the table is destroyed, so the manager table does not hold a
        // dead object in between.
        ManagerTable::SetManager(kNavMeshLayersSlot, nullptr);
        DestroyObjectNow(m_Layers);
        ObjectTest::TearDown();
    }
    NavMeshLayers* m_Layers = nullptr;
};

TEST_F(NavMeshLayersTest, TheDefaultTableNamesThreeLayersAndLookupsFindTheFirstOfAName)
{
    EXPECT_EQ(GetNavMeshLayers(), m_Layers);
    // A name that is not in the table gives -1. "jump" against "Jump" shows that the comparison is
    // case-sensitive.
    const struct
    {
        const char* name;
        int layer;
    } cases[] = {{"Default", 0}, {"Not Walkable", 1}, {"Jump", 2}, {"", 3}, {"Road", -1}, {"jump", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(m_Layers->GetNavMeshLayerFromName(c.name), c.layer) << '"' << c.name << '"';
    EXPECT_EQ(m_Layers->GetLayerCost(0), 1.0F);
    EXPECT_EQ(m_Layers->GetLayerCost(2), 2.0F);
    EXPECT_EQ(m_Layers->GetLayerCost(31), 1.0F);
    EXPECT_EQ(m_Layers->GetLayer(1).editType, 0) << "not walkable: nothing to edit";
    EXPECT_EQ(m_Layers->GetLayer(2).editType, NavMeshLayers::kEditableCost);
    EXPECT_EQ(m_Layers->GetLayer(3).editType, NavMeshLayers::kEditableName | NavMeshLayers::kEditableCost);
}

TEST_F(NavMeshLayersTest, AnIndexOf32OrMoreIsRefusedWithTheMessage)
{
    // 32 is the first index past the table, and -1 converts to 4294967295, so a negative index
    // from a signed caller is refused as too large.
    for (unsigned index : {32u, 33u, static_cast<unsigned>(-1)})
    {
        LogCapture log;
        m_Layers->SetLayerCost(index, 7.0F);
        EXPECT_TRUE(log.Contains("Index out of bounds")) << index;
        // The getter gets a capture of its own, so the setter's message cannot satisfy the check
        // on the getter.
        LogCapture second;
        EXPECT_EQ(m_Layers->GetLayerCost(index), 0.0F) << index;
        EXPECT_TRUE(second.Contains("Index out of bounds")) << index;
    }
    // A refused index that was wrapped or clamped would leave the 7 somewhere in the table: 33
    // modulo 32, for instance, is layer 1.
    for (unsigned layer = 0; layer < NavMeshLayers::kLayerCount; ++layer)
        EXPECT_NE(m_Layers->GetLayerCost(layer), 7.0F) << "layer " << layer << " unchanged";
}

TEST_F(NavMeshLayersTest, AWrittenTableReadsBackWithItsFieldsNamedAndMarkedByTheirEditTypes)
{
    // Both values differ from the defaults of 2 and 1, so a copy that merely held defaults would
    // fail the comparison.
    m_Layers->SetLayerCost(2, 3.5F);
    m_Layers->SetLayerCost(31, 0.25F);
    const std::vector<uint8_t> bytes = WriteWith([&](BinaryWriteTransfer& t) { m_Layers->Transfer(t); });
    NavMeshLayers* copy = CreateObjectFromCode<NavMeshLayers>();
    ASSERT_TRUE(ReadWith(bytes, [&](BinaryReadTransfer& t) { copy->Transfer(t); }));
    for (unsigned layer = 0; layer < NavMeshLayers::kLayerCount; ++layer)
    {
        EXPECT_EQ(copy->GetLayer(layer).name, m_Layers->GetLayer(layer).name) << layer;
        EXPECT_EQ(copy->GetLayer(layer).cost, m_Layers->GetLayer(layer).cost) << layer;
        EXPECT_EQ(copy->GetLayer(layer).editType, m_Layers->GetLayer(layer).editType) << layer;
    }
    DestroyObjectNow(copy);

    // "Jump" (4 bytes of name, no padding), then the cost and the edit type.
    LayoutBytes jump;
    jump.U32(4).U8('J').U8('u').U8('m').U8('p').F32(3.5F).U32(NavMeshLayers::kEditableCost);
    const std::vector<uint8_t>& expected = jump.Get();
    // The 16 bytes may lie at any offset, so the test does not depend on what is written ahead of
    // this layer.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), expected.begin(), expected.end()), bytes.end());

    TypeTree tree;
    GenerateTypeTreeOf(*m_Layers, tree, 0);
    // Layer 1 has edit type 0 and carries 16 on both its name and its cost, while the user layers'
    // editable fields carry 0.
    const struct
    {
        const char* path;
        uint32_t flags;
    } nodes[] = {
        {"Built-in Layer 0.name", 16}, {"Built-in Layer 0.cost", 0},  {"Built-in Layer 1.name", 16},
        {"Built-in Layer 1.cost", 16}, {"Built-in Layer 2.editType", 17}, {"User Layer 0.name", 0},
        {"User Layer 28.cost", 0},     {"User Layer 28.editType", 17},
    };
    for (const auto& n : nodes)
    {
        const TypeTree* node = tree.FindByPath(n.path);
        ASSERT_NE(node, nullptr) << n.path;
        // Just the low byte of the flags is compared; higher bits may differ without failing the
        // test.
        EXPECT_EQ(node->m_MetaFlag & 0xFFu, n.flags) << n.path;
    }
    EXPECT_EQ(tree.FindByPath("User Layer 0")->m_Type, "NavMeshLayerData");
    EXPECT_EQ(tree.FindByPath("User Layer 29"), nullptr) << "32 layers: user layers 0 to 28";
}

TEST_F(NavMeshLayersTest, ACostChangeReachesEveryAgentOfTheCrowd)
{
    NavTest::MeshPtr mesh = NavTest::LoadGrid();
    ASSERT_NE(mesh, nullptr);
    NavMeshManager* manager = GetNavMeshManager();
    ASSERT_NE(manager, nullptr) << "made by the settings' class initialiser";
    manager->LoadNavMesh(mesh.get(), nullptr);
    NavCrowd* crowd = manager->GetCrowd();
    ASSERT_NE(crowd, nullptr);
    const NavCrowdAgentParams params{0.5F, 2.0F, 8.0F, 3.5F, 50, 0, 0, 0xFFFFFFFFu};
    const float positions[2][3] = {{2, 0, 2}, {7, 0, 7}};
    int agents[2] = {-1, -1};
    // Both agents are added before the cost changes, so they cannot have picked up the 6 while
    // being added.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(crowd->AddAgent(agents[i], positions[i], params));
    m_Layers->SetLayerCost(2, 6.0F);
    for (int agent : agents)
        EXPECT_EQ(crowd->GetAgentFilter(agent)->areaCost[2], 6.0F) << "agent " << agent;
    EXPECT_EQ(m_Layers->GetLayerCost(2), 6.0F);
    // This drops the crowd, so the pointer taken above must not be used from here on.
    manager->OnMeshDestroyed(mesh.get());
    EXPECT_EQ(manager->GetCrowd(), nullptr);
    m_Layers->SetLayerCost(2, 4.0F);
    EXPECT_EQ(m_Layers->GetLayerCost(2), 4.0F) << "without a crowd the table still changes";
}
} // namespace
