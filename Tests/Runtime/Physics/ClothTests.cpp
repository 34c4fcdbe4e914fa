/*
 * Exercises InteractiveCloth on small sheets, from welding the mesh through simulation to the
 * buffers that are drawn. MakeSheetMesh builds a sheet, MakeCloth puts it on a component, and
 * setting a usable mesh creates the kit cloth at once. Step then runs the scene, the kit writes
 * the simulation buffers, and ProcessMeshForRenderer carries them on to the render buffers.
 * KitDesc reads back what the kit holds, to compare with the component's settings. Vertices are
 * numbered along x, then z: in a 2 x 2 sheet, 0 is the corner at (-0.5, -0.5), 4 the middle and 8
 * the opposite corner.
 */
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// A square sheet of cells x cells quads in the x-z plane, centred on the origin, side 1, facing
// up, with texture coordinates. seamCopies repeats that many of the first vertices at the end
// with other texture coordinates (a seam) and moves the triangles that used them onto the copies.
Mesh* MakeSheetMesh(int cells, int seamCopies = 0, bool normals = true, bool seamKeepsAttributes = false)
{
    std::vector<Vector3f> positions;
    std::vector<Vector2f> uvs;
    // A row of n quads needs n + 1 vertices. Two cells give 9 vertices and 8 triangles (24
    // indices), four give 25 vertices and 96 indices; the tests below expect these counts.
    const int side = cells + 1;
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x)
        {
            // Both operands are ints, so without the cast 1 / 2 would be 0 and the middle vertices
            // would fall onto the edge.
            positions.push_back(Vector3f(x / float(cells) - 0.5F, 0.0F, z / float(cells) - 0.5F));
            uvs.push_back(Vector2f{x / float(cells), z / float(cells)});
        }
    std::vector<int32_t> triangles;
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x)
        {
            const int a = z * side + x, b = a + 1, c = a + side, d = c + 1;
            // Both triangles are wound a, c, b and b, c, d so that (second - first) x (third -
            // first) points along +y, the same way as the normals set below.
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
    // Taken before the copies are appended, so the copy of vertex i has index base + i. With 2 x 2
    // cells and two copies base is 9, and the first triangle goes from {0, 3, 1} to {9, 3, 10}.
    // The later triangles still use vertex 1, so the sheet holds both it and its copy.
    const int base = static_cast<int>(positions.size());
    for (int i = 0; i < seamCopies; ++i)
    {
        // The same position as the original lets the copy weld back onto it, which makes it a seam
        // and not a separate vertex of the simulation.
        positions.push_back(positions[i]);
        // Shifting u by 1 is the one difference between a copy and its original. With the
        // attributes kept, the copy repeats the original in full and needs no render vertex of its
        // own.
        uvs.push_back(seamKeepsAttributes ? uvs[i] : Vector2f{uvs[i].x + 1.0F, uvs[i].y});
    }
    // The first triangle that uses a copied vertex takes its copy.
    for (int t = 0; t < 3 && seamCopies > 0; ++t)
        if (triangles[t] < seamCopies)
            triangles[t] = base + triangles[t];
    Mesh* mesh = MakeTestMesh(positions, triangles);
    mesh->SetUV(0, uvs.data(), uvs.size());
    if (normals)
    {
        // Sized after the copies were added, so they get a normal as well and a seam never differs
        // by its normals.
        std::vector<Vector3f> up(positions.size(), Vector3f(0, 1, 0));
        mesh->SetNormals(up.data(), up.size());
    }
    return mesh;
}

// Adds cloth helpers to PhysicsTest. Clothes made through MakeCloth stay in the scene until they
// are deactivated, destroyed or the fixture ends, so tests that loop over cases destroy theirs
// where a leftover would collide with the next one.
class ClothTest : public PhysicsTest
{
protected:
    // An interactive cloth on a new game object at the position, made from the mesh.
    InteractiveCloth* MakeCloth(Mesh* mesh, const Vector3f& position = Vector3f(0, 0, 0), float tearFactor = 0.0F)
    {
        Vorta::GameObject* gameObject = MakeGameObject("Cloth");
        // The position goes in before the mesh because creation turns the mesh's vertices into
        // world space: a sheet placed at y = 5 starts with its simulation positions at y = 5.
        gameObject->GetTransform()->SetPosition(position);
        auto* cloth = Add<InteractiveCloth>(*gameObject, "InteractiveCloth");
        // Also before the mesh: whether a cloth can tear is settled when it is created, so setting
        // a factor above 0 afterwards would create it a second time.
        cloth->SetTearFactor(tearFactor);
        cloth->SetMesh(PPtr<Mesh>(mesh));
        return cloth;
    }
    // Asks the live kit cloth for its description, so the result shows what reached the kit and
    // not what the component stores. The cloth must have a kit cloth, since the pointer is used
    // unchecked.
    static PhysicsKit::ClothDesc KitDesc(const Cloth& cloth)
    {
        PhysicsKit::ClothDesc desc;
        cloth.GetKitCloth()->SaveToDesc(desc);
        return desc;
    }
};

// Follows one cloth from creation through ten steps to deactivation, and checks the component's
// buffers and counts at each stage.
TEST_F(ClothTest, AnInteractiveClothLivesInTheMainSceneAndTheKitWritesItsVerticesEachStep)
{
    Mesh* mesh = MakeSheetMesh(4);
    InteractiveCloth* cloth = MakeCloth(mesh, Vector3f(0, 5, 0));
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(cloth->GetKitScene(), GetDynamicsScene());
    EXPECT_EQ(GetDynamicsScene()->GetClothCount(), 1);
    EXPECT_EQ(cloth->GetKitCloth()->GetParticleCount(), 25u);
    EXPECT_EQ(cloth->GetSimulatedVertexCount(), 25u);
    // 4 x 4 quads of two triangles with three corners each: 96.
    EXPECT_EQ(cloth->GetProcessedIndexCount(), 96u);
    // The set-up positions are in world space and count as new output.
    EXPECT_EQ(cloth->GetKitVertexCount(), 25u);
    EXPECT_EQ(cloth->GetSimulationPositions()[0], Vector3f(-0.5F, 5.0F, -0.5F));

    // Takes the set-up output away first, so that the counts checked after the steps stand for
    // output the kit has written since.
    cloth->ConsumeKitOutput();
    Step(10);
    EXPECT_EQ(cloth->GetKitVertexCount(), 25u);
    EXPECT_EQ(cloth->GetKitIndexCount(), 96u);
    // Falling under gravity for 0.2 s.
    EXPECT_LT(cloth->GetSimulationPositions()[12].y, 5.0F - 0.1F);
    std::vector<Vector3f> kitPositions;
    cloth->GetKitCloth()->GetPositions(kitPositions);
    // Compared exactly, as the component's buffer must hold the very values the kit has and not a
    // recomputed version.
    EXPECT_EQ(kitPositions[12], cloth->GetSimulationPositions()[12]);

    // Deactivation cleans up: no kit cloth, counts zero, the buffers kept.
    cloth->GetGameObject()->SetActive(false);
    EXPECT_EQ(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(GetDynamicsScene()->GetClothCount(), 0);
    EXPECT_EQ(cloth->GetSimulatedVertexCount(), 0u);
    EXPECT_EQ(cloth->GetKitVertexCount(), 0u);
    // The buffers keep their size while the counts are zero, so it is the counts that tell how
    // much of a buffer is valid, not its size().
    EXPECT_EQ(cloth->GetSimulationPositions().size(), 25u);
}

TEST_F(ClothTest, DestroyingTheClothReleasesItsKitCloth)
{
    InteractiveCloth* cloth = MakeCloth(MakeSheetMesh(2));
    ASSERT_EQ(GetDynamicsScene()->GetClothCount(), 1);
    DestroyObjectImmediateChecked(cloth->GetGameObject(), false);
    // The component has gone with its game object and its pointer must not be used any more, so
    // the scene's count is what can still show the release.
    EXPECT_EQ(GetDynamicsScene()->GetClothCount(), 0);
}

// Deactivation drops the kit cloth but not the mesh reference, so activation alone is enough to
// build a new one with the same 9 vertices.
TEST_F(ClothTest, ReactivatingTheGameObjectCreatesTheClothAgain)
{
    InteractiveCloth* cloth = MakeCloth(MakeSheetMesh(2));
    cloth->GetGameObject()->SetActive(false);
    ASSERT_EQ(cloth->GetKitCloth(), nullptr);
    cloth->GetGameObject()->SetActive(true);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(cloth->GetSimulatedVertexCount(), 9u);
    EXPECT_EQ(GetDynamicsScene()->GetClothCount(), 1);
}

// Loading has two phases: Transfer overwrites the fields and leaves the running kit cloth as it
// is, then AwakeAfterLoad sees to it that the kit cloth matches them.
TEST_F(ClothTest, LoadingAnotherMeshIntoALiveClothCreatesItAgainAtTheAwakeStep)
{
    InteractiveCloth* cloth = MakeCloth(MakeSheetMesh(2));
    InteractiveCloth* source = MakeCloth(MakeSheetMesh(4));
    // A setting other than the default of 0.5, to show that the new kit cloth takes the loaded
    // settings along with the loaded mesh.
    source->SetFriction(0.75F);
    const std::vector<uint8_t> bytes = WriteWith([&](BinaryWriteTransfer& t) { source->Transfer(t); });
    ASSERT_TRUE(ReadWith(bytes, [&](BinaryReadTransfer& t) { cloth->Transfer(t); }));
    // Still the old 2 x 2 sheet here, although the component already refers to the 4 x 4 one.
    EXPECT_EQ(cloth->GetSimulatedVertexCount(), 9u);
    cloth->AwakeAfterLoad(kAwakeDefault);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(cloth->GetSimulatedVertexCount(), 25u);
    EXPECT_FLOAT_EQ(KitDesc(*cloth).friction, 0.75F);
}

TEST_F(ClothTest, ATearableClothKeepsRoomForTornVerticesAndPassesTheKitItsTearFactorPlusOne)
{
    // Tearing splits vertices, so a tearable cloth gets buffers of twice the size: 9 vertices
    // become room for 18, and 24 indices room for 48. The kit's factor is the component's plus
    // one, so 0.5 arrives as 1.5. For the cloth that cannot tear, kitTearFactor is not compared.
    const struct
    {
        float tearFactor;
        size_t capacity;
        bool tearable;
        float kitTearFactor;
    } cases[] = {
        {0.0F, 9, false, 0.0F},
        {0.5F, 18, true, 1.5F},
    };
    for (const auto& c : cases)
    {
        InteractiveCloth* cloth = MakeCloth(MakeSheetMesh(2), Vector3f(0, 0, 0), c.tearFactor);
        ASSERT_NE(cloth->GetKitCloth(), nullptr) << c.tearFactor;
        EXPECT_EQ(cloth->GetSimulationPositions().size(), c.capacity) << c.tearFactor;
        EXPECT_EQ(cloth->GetSimulationIndices().size(), (c.tearable ? 2u : 1u) * 24u) << c.tearFactor;
        const PhysicsKit::ClothDesc desc = KitDesc(*cloth);
        EXPECT_EQ((desc.flags & PhysicsKit::kClothTearable) != 0, c.tearable) << c.tearFactor;
        if (c.tearable)
            EXPECT_FLOAT_EQ(desc.tearFactor, c.kitTearFactor);
        // The kit writes only what it has, not the room kept.
        Step();
        EXPECT_EQ(cloth->GetKitVertexCount(), 9u) << c.tearFactor;
    }
}

// Each change of the tear factor is followed by a look at the friction planted in the kit cloth:
// 0.9 means the same kit cloth is still there, 0.5 (the component's own value) means a new one was
// made from the component.
TEST_F(ClothTest, ATearFactorCrossingZeroCreatesTheClothAgainAndOneStayingAboveOnlyReachesTheKit)
{
    InteractiveCloth* cloth = MakeCloth(MakeSheetMesh(2));
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    // A value only the kit cloth holds tells whether it is still the same one.
    cloth->GetKitCloth()->SetFriction(0.9F);
    cloth->SetTearFactor(0.5F);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_FLOAT_EQ(KitDesc(*cloth).friction, 0.5F);
    EXPECT_NE(KitDesc(*cloth).flags & PhysicsKit::kClothTearable, 0u);
    EXPECT_EQ(cloth->GetSimulationPositions().size(), 18u);

    // The cloth just created has the component's friction again, so the mark has to be planted
    // anew before the next change.
    cloth->GetKitCloth()->SetFriction(0.9F);
    cloth->SetTearFactor(2.0F);
    EXPECT_FLOAT_EQ(KitDesc(*cloth).friction, 0.9F);
    EXPECT_FLOAT_EQ(KitDesc(*cloth).tearFactor, 3.0F);

    // Back to 0 crosses the border the other way: the cloth is created again, loses the tearable
    // flag and gives up the extra room, from 18 positions to 9.
    cloth->SetTearFactor(0.0F);
    EXPECT_FLOAT_EQ(KitDesc(*cloth).friction, 0.5F);
    EXPECT_EQ(KitDesc(*cloth).flags & PhysicsKit::kClothTearable, 0u);
    EXPECT_EQ(cloth->GetSimulationPositions().size(), 9u);
}

TEST_F(ClothTest, ADensityTheKitClothDoesNotHaveCreatesItAgain)
{
    InteractiveCloth* cloth = MakeCloth(MakeSheetMesh(2));
    cloth->GetKitCloth()->SetFriction(0.9F);
    // The kit cloth already has density 1, the default, so nothing is rebuilt and the planted
    // friction of 0.9 survives.
    cloth->SetDensity(1.0F);
    EXPECT_FLOAT_EQ(KitDesc(*cloth).friction, 0.9F);
    cloth->SetDensity(2.5F);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_FLOAT_EQ(cloth->GetKitCloth()->GetDensity(), 2.5F);
    EXPECT_FLOAT_EQ(KitDesc(*cloth).friction, 0.5F);
    // A negative density is stored as 0, which the kit cannot make a cloth of: the running one
    // stays, with only the setter's message.
    ObjectLog log;
    cloth->SetDensity(-1.0F);
    EXPECT_EQ(cloth->GetDensity(), 0.0F);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_FLOAT_EQ(cloth->GetKitCloth()->GetDensity(), 2.5F);
    // A single entry means that no attempt was made to create a cloth of density 0, which would
    // have logged its own failure.
    EXPECT_EQ(log.Entries().size(), 1u);
    // The comparison is with the density the running kit cloth has (2.5), not with the stored 0,
    // so a usable value brings the two together again.
    cloth->SetDensity(1.0F);
    EXPECT_FLOAT_EQ(cloth->GetKitCloth()->GetDensity(), 1.0F);
}

// Runs each setter on a fresh component, checking the value stored, the message logged and whether
// a wake-up is asked for.
TEST_F(ClothTest, SettersOutsideTheirRangeLogTheBoundAndStoreIt)
{
    using Set = void (*)(InteractiveCloth&, float);
    using Get = float (*)(const InteractiveCloth&);
    // VORTA_CLOTH_SETTING fills the first three members: the name, and two lambdas that convert to
    // plain function pointers because they capture nothing. A null message stands for a value that
    // is accepted silently. For the settings that must be greater than 0, the bound itself draws
    // the message and is stored all the same, as with a thickness of 0.
    const struct
    {
        const char* name;
        Set set;
        Get get;
        float value;
        float stored;
        const char* message;
    } cases[] = {
#define VORTA_CLOTH_SETTING(Name) \
    #Name, [](InteractiveCloth& c, float v) { c.Set##Name(v); }, [](const InteractiveCloth& c) { return c.Get##Name(); }
        {VORTA_CLOTH_SETTING(BendingStiffness), -0.5F, 0.0F, "value must be greater than or equal to 0"},
        {VORTA_CLOTH_SETTING(BendingStiffness), 1.5F, 1.0F, "value must be smaller than or equal to 1"},
        {VORTA_CLOTH_SETTING(BendingStiffness), 0.25F, 0.25F, nullptr},
        {VORTA_CLOTH_SETTING(StretchingStiffness), 0.0F, 0.0F, "value must be greater than 0"},
        {VORTA_CLOTH_SETTING(StretchingStiffness), 1.5F, 1.0F, "value must be smaller than or equal to 1"},
        {VORTA_CLOTH_SETTING(StretchingStiffness), 0.5F, 0.5F, nullptr},
        {VORTA_CLOTH_SETTING(Damping), -1.0F, 0.0F, "value must be greater than or equal to 0"},
        {VORTA_CLOTH_SETTING(Damping), 2.0F, 1.0F, "value must be smaller than or equal to 1"},
        {VORTA_CLOTH_SETTING(Thickness), 0.0F, 0.0F, "value must be greater than 0"},
        {VORTA_CLOTH_SETTING(Thickness), 3.0F, 3.0F, nullptr},
        {VORTA_CLOTH_SETTING(Friction), -0.1F, 0.0F, "value must be greater than or equal to 0"},
        {VORTA_CLOTH_SETTING(Friction), 1.1F, 1.0F, "value must be smaller than or equal to 1"},
        {VORTA_CLOTH_SETTING(Density), -1.0F, 0.0F, "value must be greater than 0"},
        {VORTA_CLOTH_SETTING(Pressure), -1.0F, 0.0F, "value must be greater than or equal to 0"},
        {VORTA_CLOTH_SETTING(Pressure), 5.0F, 5.0F, nullptr},
        {VORTA_CLOTH_SETTING(CollisionResponse), -1.0F, 0.0F, "value must be greater than or equal to 0"},
        {VORTA_CLOTH_SETTING(TearFactor), -1.0F, 0.0F, "value must be greater than or equal to 0"},
        {VORTA_CLOTH_SETTING(AttachmentTearFactor), -1.0F, 0.0F, "value must be greater than or equal to 0"},
        {VORTA_CLOTH_SETTING(AttachmentResponse), -1.0F, 0.0F, "value must be greater than or equal to 0"},
        {VORTA_CLOTH_SETTING(AttachmentResponse), 1.5F, 1.0F, "value must be smaller than or equal to 1"},
#undef VORTA_CLOTH_SETTING
    };
    for (const auto& c : cases)
    {
        // Without a mesh: the setters need no kit cloth.
        Vorta::GameObject* gameObject = MakeGameObject("Cloth");
        auto* cloth = Add<InteractiveCloth>(*gameObject, "InteractiveCloth");
        // Read before the setter runs, because whether a wake-up is due depends on the default.
        // Friction starts at 0.5, so 1.1, stored as 1, is a change; a bad value whose bound equals
        // the default logs its message but changes nothing.
        const float previous = c.get(*cloth);
        ObjectLog log;
        c.set(*cloth, c.value);
        EXPECT_EQ(c.get(*cloth), c.stored) << c.name << " " << c.value;
        if (c.message != nullptr)
        {
            ASSERT_EQ(log.Entries().size(), 1u) << c.name << " " << c.value;
            EXPECT_TRUE(log.Contains(c.message)) << c.name << " " << c.value;
        }
        else
        {
            EXPECT_TRUE(log.Entries().empty()) << c.name << " " << c.value;
        }
        // Only a change of the stored value needs the kit cloth woken.
        EXPECT_EQ(cloth->GetNeedsWakeUp(), c.stored != previous) << c.name << " " << c.value;
        // FixedUpdate clears the request, even without a kit cloth. Setting the same value again
        // then has to leave it clear, which holds for out-of-range values only if the bounded
        // value is what gets compared: 1.1 becomes 1 and equals the stored 1.
        cloth->FixedUpdate();
        c.set(*cloth, c.value);
        EXPECT_FALSE(cloth->GetNeedsWakeUp()) << c.name << " " << c.value;
    }
}

// Changes one setting at a time on a running cloth and checks the kit's description straight
// after, without a step in between.
TEST_F(ClothTest, SettersReachTheLiveKitCloth)
{
    InteractiveCloth* cloth = MakeCloth(MakeSheetMesh(2));
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    using PhysicsKit::ClothDesc;
    // The order of the cases matters: they share one cloth, and each "off" case follows its "on"
    // case, so that the flag it expects to be gone had really been set. Exact float comparison
    // works because the values are handed on unchanged; the attachment tear factor is the
    // exception, as it gets one added (0.75 becomes 1.75).
    const struct
    {
        const char* name;
        void (*apply)(InteractiveCloth&);
        bool (*holds)(const ClothDesc&);
    } cases[] = {
        {"bending on", [](InteractiveCloth& c) { c.SetBendingStiffness(0.5F); },
         [](const ClothDesc& d) { return d.bendingStiffness == 0.5F && (d.flags & PhysicsKit::kClothBending) != 0; }},
        {"bending off", [](InteractiveCloth& c) { c.SetBendingStiffness(0.0F); },
         [](const ClothDesc& d) { return (d.flags & PhysicsKit::kClothBending) == 0; }},
        {"damping on", [](InteractiveCloth& c) { c.SetDamping(0.3F); },
         [](const ClothDesc& d) { return d.dampingCoefficient == 0.3F && (d.flags & PhysicsKit::kClothDamping) != 0; }},
        {"damping off", [](InteractiveCloth& c) { c.SetDamping(0.0F); },
         [](const ClothDesc& d) { return (d.flags & PhysicsKit::kClothDamping) == 0; }},
        {"stretching", [](InteractiveCloth& c) { c.SetStretchingStiffness(0.7F); },
         [](const ClothDesc& d) { return d.stretchingStiffness == 0.7F; }},
        {"thickness", [](InteractiveCloth& c) { c.SetThickness(0.05F); },
         [](const ClothDesc& d) { return d.thickness == 0.05F && d.selfCollisionThickness == 0.05F; }},
        {"no gravity", [](InteractiveCloth& c) { c.SetUseGravity(false); },
         [](const ClothDesc& d) { return (d.flags & PhysicsKit::kClothGravity) == 0; }},
        {"self-collision", [](InteractiveCloth& c) { c.SetSelfCollision(true); },
         [](const ClothDesc& d) { return (d.flags & PhysicsKit::kClothSelfCollision) != 0; }},
        {"friction", [](InteractiveCloth& c) { c.SetFriction(0.25F); },
         [](const ClothDesc& d) { return d.friction == 0.25F; }},
        {"pressure on", [](InteractiveCloth& c) { c.SetPressure(2.0F); },
         [](const ClothDesc& d) { return d.pressure == 2.0F && (d.flags & PhysicsKit::kClothPressure) != 0; }},
        {"pressure off", [](InteractiveCloth& c) { c.SetPressure(0.0F); },
         [](const ClothDesc& d) { return (d.flags & PhysicsKit::kClothPressure) == 0; }},
        {"collision response on", [](InteractiveCloth& c) { c.SetCollisionResponse(0.4F); },
         [](const ClothDesc& d) {
             return d.collisionResponseCoefficient == 0.4F && (d.flags & PhysicsKit::kClothCollisionTwoWay) != 0;
         }},
        {"collision response off", [](InteractiveCloth& c) { c.SetCollisionResponse(0.0F); },
         [](const ClothDesc& d) { return (d.flags & PhysicsKit::kClothCollisionTwoWay) == 0; }},
        {"attachment tear factor", [](InteractiveCloth& c) { c.SetAttachmentTearFactor(0.75F); },
         [](const ClothDesc& d) { return d.attachmentTearFactor == 1.75F; }},
        {"attachment response", [](InteractiveCloth& c) { c.SetAttachmentResponse(0.6F); },
         [](const ClothDesc& d) { return d.attachmentResponseCoefficient == 0.6F; }},
    };
    for (const auto& c : cases)
    {
        c.apply(*cloth);
        EXPECT_TRUE(c.holds(KitDesc(*cloth))) << c.name;
    }
}

// Makes all its settings while there is no mesh, and so no kit cloth. What the kit reports
// afterwards can therefore come only from creation and not from the setters' direct path to a live
// cloth.
TEST_F(ClothTest, CreationCarriesTheSettingsIntoTheKitDescription)
{
    Vorta::GameObject* gameObject = MakeGameObject("Cloth");
    gameObject->SetLayer(9);
    auto* cloth = Add<InteractiveCloth>(*gameObject, "InteractiveCloth");
    cloth->SetBendingStiffness(0.5F);
    cloth->SetDamping(0.25F);
    cloth->SetUseGravity(false);
    cloth->SetPressure(3.0F);
    cloth->SetCollisionResponse(0.5F);
    cloth->SetAttachmentTearFactor(1.0F);
    cloth->SetDensity(2.0F);
    cloth->SetMesh(PPtr<Mesh>(MakeSheetMesh(2)));
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    const PhysicsKit::ClothDesc d = KitDesc(*cloth);
    // The game object's layer becomes the kit's collision group, so the layer is set before the
    // mesh.
    EXPECT_EQ(d.collisionGroup, 9);
    EXPECT_EQ(d.solverIterations, 5);
    // Converted to Cloth* before void*, because the address of a base can differ from that of the
    // derived object. Code that turns userData back into a Cloth* needs exactly this pointer.
    EXPECT_EQ(d.userData, static_cast<void*>(static_cast<Cloth*>(cloth)));
    // Compared as a whole and not bit by bit, so a flag that should be off fails the test too:
    // gravity was switched off above, and tearing and self-collision were never switched on.
    EXPECT_EQ(d.flags, PhysicsKit::kClothBending | PhysicsKit::kClothDamping | PhysicsKit::kClothPressure |
                           PhysicsKit::kClothCollisionTwoWay);
    EXPECT_FLOAT_EQ(d.density, 2.0F);
    EXPECT_FLOAT_EQ(d.pressure, 3.0F);
    EXPECT_FLOAT_EQ(d.attachmentTearFactor, 2.0F);
    // No thickness was set, so this is the default of 0.2, which serves for self-collision as
    // well.
    EXPECT_FLOAT_EQ(d.selfCollisionThickness, 0.2F);
}

TEST_F(ClothTest, AClothCollidesOnlyWithTheLayersItsLayerCollidesWith)
{
    for (bool ignored : {false, true})
    {
        // Set before the cloth exists, so that creation already sees the rule for the pair of
        // layers.
        m_Manager->IgnoreLayerCollision(8, 9, ignored);
        Vorta::GameObject* floor = MakeObject("Floor", Vector3f(0, -0.5F, 0), kStatic);
        floor->SetLayer(9);
        // A box 1 high centred at -0.5 has its top at y = 0, which puts the cloth 0.3 above it.
        Add<BoxCollider>(*floor, "BoxCollider")->SetSize(Vector3f(4, 1, 4));
        Vorta::GameObject* gameObject = MakeGameObject("Cloth");
        gameObject->SetLayer(8);
        gameObject->GetTransform()->SetPosition(Vector3f(0, 0.3F, 0));
        auto* cloth = Add<InteractiveCloth>(*gameObject, "InteractiveCloth");
        cloth->SetMesh(PPtr<Mesh>(MakeSheetMesh(2)));
        // 50 steps are 1 s. Falling freely, the cloth would drop about 4.9 units and end far below
        // -1; held by the floor it stays near 0, so the two limits cannot be confused.
        Step(50);
        const float y = cloth->GetSimulationPositions()[4].y;
        if (ignored)
            EXPECT_LT(y, -1.0F);
        else
            EXPECT_GT(y, -0.2F);
        // Without this the floor and cloth of the first round would still be there to collide in
        // the second.
        DestroyGameObjectHierarchy(*floor);
        DestroyGameObjectHierarchy(*gameObject);
    }
    // The last round leaves the two layers ignoring each other, so the rule is put back.
    m_Manager->IgnoreLayerCollision(8, 9, false);
}

TEST_F(ClothTest, ADisabledClothSleepsStaticWithoutCollisionUntilEnabled)
{
    InteractiveCloth* cloth = MakeCloth(MakeSheetMesh(2), Vector3f(0, 5, 0));
    // Kept across the pause on purpose: disabling and enabling act on this same kit cloth and do
    // not create another.
    PhysicsKit::Cloth* kit = cloth->GetKitCloth();
    ASSERT_NE(kit, nullptr);
    cloth->SetEnabled(false);
    EXPECT_EQ(cloth->GetPauseCount(), 1);
    EXPECT_TRUE(cloth->IsPausedByCloth());
    EXPECT_TRUE(kit->IsSleeping());
    const uint32_t paused = PhysicsKit::kClothStatic | PhysicsKit::kClothDisableCollision;
    EXPECT_EQ(kit->GetFlags() & paused, paused);
    const Vector3f before = cloth->GetSimulationPositions()[4];
    Step(10);
    // Exactly equal, since a paused cloth must not move at all in ten steps that would otherwise
    // drop it by about 0.2.
    EXPECT_EQ(cloth->GetSimulationPositions()[4], before);

    cloth->SetEnabled(true);
    EXPECT_EQ(cloth->GetPauseCount(), 0);
    EXPECT_FALSE(cloth->IsPausedByCloth());
    EXPECT_FALSE(kit->IsSleeping());
    EXPECT_EQ(kit->GetFlags() & paused, 0u);
    Step(10);
    EXPECT_LT(cloth->GetSimulationPositions()[4].y, before.y - 0.1F);

    // The count is rebuilt at every awake step: a disabled cloth awakes paused.
    cloth->SetEnabled(false);
    cloth->AwakeAfterLoad(kAwakeDefault);
    // The cloth was already paused when it awoke, so a count that was added to would now be 2.
    EXPECT_EQ(cloth->GetPauseCount(), 1);
    EXPECT_EQ(kit->GetFlags() & paused, paused);
}

// Calls FixedUpdate directly and never steps the scene: each call draws a new acceleration and
// hands it to the kit cloth, where it can be read back.
TEST_F(ClothTest, RandomAccelerationSpreadsEachAxisAndRepeatsAfterALevelLoads)
{
    InteractiveCloth* cloth = MakeCloth(MakeSheetMesh(2));
    // One axis with a spread of 1 and two with 0, so the same draws also show that an axis without
    // a spread stays at exactly 0.
    cloth->SetRandomAcceleration(Vector3f(1, 0, 0));
    cloth->SetExternalAcceleration(Vector3f(0, 0, 0));
    auto run = [&] {
        std::vector<Vector3f> accelerations;
        for (int i = 0; i < 20; ++i)
        {
            cloth->FixedUpdate();
            accelerations.push_back(cloth->GetKitCloth()->GetExternalAcceleration());
        }
        return accelerations;
    };
    // Loading a level puts the random sequence back to its seed. Without this the first draw would
    // depend on how many had been made before.
    GlobalCallbacks::Get().didLoadLevel.Invoke();
    // A draw r between 0 and 1 becomes 1 - 2r times the axis's spread. The first r is close to 1,
    // so the first x lands near -1, at about -0.999.
    const std::vector<Vector3f> first = run();
    // The seed's first draw: w = 0xDBFFF5AA, (w & 0x7FFFFF) / 8388607 = 0.999688...
    EXPECT_NEAR(first[0].x, 1.0F - 2.0F * (0x7FF5AA * 1.1920930e-7F), 1e-6F);
    float lowest = 1.0F, highest = -1.0F;
    for (const Vector3f& a : first)
    {
        EXPECT_EQ(a.y, 0.0F);
        EXPECT_EQ(a.z, 0.0F);
        EXPECT_GE(a.x, -1.0F);
        EXPECT_LE(a.x, 1.0F);
        lowest = std::min(lowest, a.x);
        highest = std::max(highest, a.x);
    }
    // Both signs have to turn up within the 20 draws, which shows that the range is centred on 0
    // and does not run from 0 to the spread.
    EXPECT_LT(lowest, 0.0F);
    EXPECT_GT(highest, 0.0F);
    GlobalCallbacks::Get().didLoadLevel.Invoke();
    EXPECT_EQ(run(), first);

    cloth->SetExternalAcceleration(Vector3f(0, 2, 0));
    GlobalCallbacks::Get().didLoadLevel.Invoke();
    // Starting from the same seed makes the random part identical, so the constant acceleration
    // shows up as a plain sum on top of it.
    const std::vector<Vector3f> offset = run();
    EXPECT_EQ(offset[0], first[0] + Vector3f(0, 2, 0));
}

// The simulation works on welded vertices, 9 in both cases. Copies that differ in their texture
// coordinates still have to be drawn separately, so the cloth then keeps 11 render vertices and a
// mapping from each to its simulated vertex.
TEST_F(ClothTest, SeamVerticesWithOtherTextureCoordinatesKeepARenderMapping)
{
    const struct
    {
        const char* name;
        bool seamKeepsAttributes;
        bool mapped;
    } cases[] = {
        {"seam with its own texture coordinates", false, true},
        {"seam repeating every attribute", true, false},
    };
    for (const auto& c : cases)
    {
        InteractiveCloth* cloth = MakeCloth(MakeSheetMesh(2, 2, true, c.seamKeepsAttributes), Vector3f(0, 5, 0));
        ASSERT_NE(cloth->GetKitCloth(), nullptr) << c.name;
        EXPECT_EQ(cloth->GetSimulatedVertexCount(), 9u) << c.name;
        EXPECT_EQ(cloth->UsesRenderBuffers(), c.mapped) << c.name;
        EXPECT_EQ(cloth->GetRenderVertexCount(), c.mapped ? 11u : 9u) << c.name;
        EXPECT_EQ(cloth->GetUV0().size(), c.mapped ? 11u : 9u) << c.name;
        if (!c.mapped)
        {
            EXPECT_TRUE(cloth->GetRenderMapping().empty()) << c.name;
            continue;
        }
        // The copies show the first two welded vertices, with their own texture coordinates.
        EXPECT_EQ(cloth->GetRenderMapping()[9], 0u);
        // Copies are appended in order, so render vertices 9 and 10 stand for simulated vertices 0
        // and 1. Their u is one more than the original's, which makes it 1 for vertex 9.
        EXPECT_EQ(cloth->GetRenderMapping()[10], 1u);
        EXPECT_FLOAT_EQ(cloth->GetUV0()[9].x, 1.0F);
        // The render triangles are the mesh's own, copies included.
        EXPECT_EQ(cloth->GetRenderIndices()[0], 9u);
        Step(5);
        // The steps move the simulated vertices; this call copies the result through the mapping
        // to the render vertices. Without it the render positions would not follow the steps just
        // taken.
        cloth->ProcessMeshForRenderer();
        for (uint32_t r = 0; r < cloth->GetRenderVertexCount(); ++r)
            EXPECT_EQ(cloth->GetRenderPositions()[r], cloth->GetSimulationPositions()[cloth->GetRenderMapping()[r]]);
        EXPECT_LT(cloth->GetRenderPositions()[9].y, 5.0F);
    }
}

TEST_F(ClothTest, AMeshWithoutNormalsWarnsOncePerSetUpAndStillMakesACloth)
{
    Mesh* mesh = MakeSheetMesh(2, 0, false);
    ObjectLog log;
    InteractiveCloth* cloth = MakeCloth(mesh);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    // Counts the one warning by its text, so other messages in the log would not disturb the
    // check. Missing normals do not stop creation; they are filled with zeros, as the loop below
    // shows.
    size_t warnings = 0;
    for (const auto& entry : log.Entries())
        warnings += entry.text.find("Cloth simulation requires normals!") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1u);
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(cloth->GetSimulationNormals()[i], Vector3f(0, 0, 0));
}

TEST_F(ClothTest, WithoutAUsableMeshThereIsNoKitCloth)
{
    {
        // Each block has a log of its own, opened just before the cloth is made, so a message is
        // matched to its own mesh. No mesh at all is a normal state and stays silent; the other
        // two say why there is no cloth.
        ObjectLog log;
        InteractiveCloth* cloth = MakeCloth(nullptr);
        EXPECT_EQ(cloth->GetKitCloth(), nullptr);
        EXPECT_TRUE(log.Entries().empty());
    }
    {
        Mesh* mesh = MakeSheetMesh(2);
        mesh->SetIsReadable(false);
        ObjectLog log;
        InteractiveCloth* cloth = MakeCloth(mesh);
        EXPECT_EQ(cloth->GetKitCloth(), nullptr);
        EXPECT_TRUE(log.Contains("marked as non-accessible"));
    }
    {
        // Points without triangles weld, but the kit cooks no cloth of them.
        Mesh* mesh = MakeTestMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)}, {});
        ObjectLog log;
        InteractiveCloth* cloth = MakeCloth(mesh);
        EXPECT_EQ(cloth->GetKitCloth(), nullptr);
        EXPECT_TRUE(log.Contains("Failed cooking cloth"));
    }
    // All three components still exist, so a count of 0 shows that none of the failed attempts
    // left a kit cloth in the scene.
    EXPECT_EQ(GetDynamicsScene()->GetClothCount(), 0);
}

TEST_F(ClothTest, AttachedParticlesFollowTheColliderUntilDetached)
{
    Vorta::GameObject* post = MakeObject("Post", Vector3f(-0.5F, 5, 0), kStatic);
    auto* box = Add<BoxCollider>(*post, "BoxCollider");
    // Centred at x = -0.5, the box covers x from -0.6 to -0.4 and z from -1 to 1. It encloses the
    // edge vertices 0, 3 and 6, while the next row at x = 0 is outside.
    box->SetSize(Vector3f(0.2F, 0.2F, 2));
    InteractiveCloth* cloth = MakeCloth(MakeSheetMesh(2), Vector3f(0, 5, 0));
    // A null collider has to be passed over without effect, leaving the cloth ready for the real
    // attachment that follows.
    cloth->AttachToCollider(nullptr, false, false);
    cloth->AttachToCollider(box, false, false);
    EXPECT_TRUE(cloth->GetNeedsWakeUp());
    Step(30);
    // The edge at x = -0.5 is held; the far edge swings down.
    EXPECT_NEAR(cloth->GetSimulationPositions()[0].y, 5.0F, 1e-4F);
    EXPECT_LT(cloth->GetSimulationPositions()[2].y, 4.8F);
    // A collider on an inactive game object is not detached.
    post->SetActive(false);
    // Ignored, because the post is inactive at this moment. The edge is therefore still held after
    // the post comes back; the same call on the active post further down lets it go.
    cloth->DetachFromCollider(box);
    post->SetActive(true);
    Step(5);
    EXPECT_NEAR(cloth->GetSimulationPositions()[0].y, 5.0F, 1e-4F);
    cloth->DetachFromCollider(box);
    Step(20);
    EXPECT_LT(cloth->GetSimulationPositions()[0].y, 4.9F);
}

TEST_F(ClothTest, AttachmentsOfTheComponentAreMadeAtCreation)
{
    Vorta::GameObject* post = MakeObject("Post", Vector3f(-0.5F, 5, 0), kStatic);
    auto* box = Add<BoxCollider>(*post, "BoxCollider");
    box->SetSize(Vector3f(0.2F, 0.2F, 2));
    Vorta::GameObject* gameObject = MakeGameObject("Cloth");
    gameObject->GetTransform()->SetPosition(Vector3f(0, 5, 0));
    auto* cloth = Add<InteractiveCloth>(*gameObject, "InteractiveCloth");
    ClothAttachment attachment;
    attachment.m_Collider = PPtr<Collider>(box);
    // The list is read when the kit cloth is created, so it has to be filled before the mesh is
    // set.
    cloth->GetAttachedColliders().push_back(attachment);
    cloth->SetMesh(PPtr<Mesh>(MakeSheetMesh(2)));
    Step(30);
    EXPECT_NEAR(cloth->GetSimulationPositions()[0].y, 5.0F, 1e-4F);
    EXPECT_LT(cloth->GetSimulationPositions()[2].y, 4.8F);
    // Pausing and resuming (settings the kit applies again) keeps the attached particles held.
    cloth->SetEnabled(false);
    cloth->SetEnabled(true);
    Step(10);
    EXPECT_NEAR(cloth->GetSimulationPositions()[0].y, 5.0F, 1e-4F);
}

TEST_F(ClothTest, AForceMovesOnlyTheParticlesWithinItsRadius)
{
    InteractiveCloth* cloth = MakeCloth(MakeSheetMesh(2), Vector3f(0, 5, 0));
    cloth->SetUseGravity(false);
    // The point is where vertex 8 lies. Its nearest neighbours are 0.5 away, far outside the
    // radius of 0.1, so one particle takes the push. At 10 units a second it could rise 0.2 in one
    // step; the limit of 0.05 allows for the cloth holding it back. Gravity is off so that nothing
    // else moves the sheet.
    cloth->AddForceAtPosition(Vector3f(0, 10, 0), Vector3f(0.5F, 5, 0.5F), 0.1F, PhysicsKit::kVelocityChange);
    Step(1);
    EXPECT_GT(cloth->GetSimulationPositions()[8].y, 5.05F);
    EXPECT_NEAR(cloth->GetSimulationPositions()[0].y, 5.0F, 0.05F);
}

// Takes a tear all the way through: the kit splits vertices, FixedUpdate notices and drops the
// pressure, and ProcessMeshForRenderer gives the new vertices a place among the render vertices.
// The seam case repeats it with a render mapping in use.
TEST_F(ClothTest, AStretchedTearableClothTearsLosesItsPressureAndRendersItsNewVertices)
{
    const struct
    {
        const char* name;
        int seamCopies;
    } cases[] = {
        {"welded sheet", 0},
        {"sheet with a seam", 2},
    };
    for (const auto& c : cases)
    {
        Vorta::GameObject* post = MakeObject("Post", Vector3f(-0.5F, 5, 0), kStatic);
        auto* box = Add<BoxCollider>(*post, "BoxCollider");
        box->SetSize(Vector3f(0.2F, 0.2F, 2));
        InteractiveCloth* cloth = MakeCloth(MakeSheetMesh(2, c.seamCopies), Vector3f(0, 5, 0), 0.1F);
        cloth->SetPressure(1.0F);
        ASSERT_NE(cloth->GetKitCloth()->GetFlags() & PhysicsKit::kClothPressure, 0u) << c.name;
        cloth->SetStretchingStiffness(0.2F);
        cloth->AttachToCollider(box, false, false);
        // Yanked down at the middle of the free edge, step after step.
        for (int i = 0; i < 5; ++i)
        {
            // Vertex 5 lies at this point and is the only one within 0.3, so the pull works
            // against the edge the post holds and stretches the sheet between them.
            cloth->AddForceAtPosition(Vector3f(0, -50, 0), Vector3f(0.5F, 5, 0), 0.3F, PhysicsKit::kVelocityChange);
            Step();
        }
        // The kit tears while the room kept (twice the welded vertices) takes two more.
        EXPECT_EQ(cloth->GetKitVertexCount(), 17u) << c.name;
        // There is room for 18 vertices. At 17 two more would not fit, so tearing stops there, 8
        // above the original 9.
        EXPECT_GT(cloth->GetKitVertexCount(), 9u) << c.name;
        // The tear is taken up by the component here and not during the step, so the pressure flag
        // is checked after this call.
        cloth->FixedUpdate();
        EXPECT_TRUE(cloth->GetIsTeared()) << c.name;
        EXPECT_EQ(cloth->GetKitCloth()->GetFlags() & PhysicsKit::kClothPressure, 0u) << c.name;
        cloth->SetPressure(2.0F);
        EXPECT_EQ(cloth->GetKitCloth()->GetFlags() & PhysicsKit::kClothPressure, 0u) << c.name << ": stays off";

        // The number of render vertices before the tear is taken over: 9 for the welded sheet, 11
        // with the seam. New ones are appended from this index on.
        const uint32_t renderBefore = cloth->GetRenderVertexCount();
        cloth->ProcessMeshForRenderer();
        const uint32_t added = cloth->GetSimulatedVertexCount() - 9;
        EXPECT_GT(added, 0u) << c.name;
        EXPECT_EQ(cloth->GetRenderVertexCount(), renderBefore + added) << c.name;
        // A torn vertex is drawn with the texture coordinates of the vertex it was split from.
        const uint32_t firstNew = renderBefore;
        for (uint32_t j = 0; j < added; ++j)
        {
            // Finds the render vertex of the parent. Below 9 it is an original with the same index
            // in both buffers; from 9 on it is itself a torn vertex, placed after the old render
            // vertices. With the seam, parent 10 is the second torn vertex and is drawn as 11 +
            // (10 - 9) = 12.
            const uint16_t parent = cloth->GetParentIndices()[9 + j];
            const uint32_t parentRender = parent < 9 ? parent : firstNew + (parent - 9);
            EXPECT_EQ(cloth->GetUV0()[firstNew + j], cloth->GetUV0()[parentRender]) << c.name << " torn vertex " << j;
        }
        EXPECT_EQ(cloth->GetProcessedIndexCount(), cloth->GetKitIndexCount()) << c.name;
        EXPECT_GT(cloth->GetProcessedIndexCount(), 24u) << c.name;
        // Every drawn corner shows the simulation vertex of its triangle.
        const std::vector<uint16_t>& mapping = cloth->GetRenderMapping();
        for (uint32_t i = 0; i < cloth->GetRenderIndexCount(); ++i)
        {
            const uint16_t render = cloth->GetRenderIndices()[i];
            ASSERT_LT(render, cloth->GetRenderVertexCount()) << c.name << " corner " << i;
            // Without a seam the mapping is empty, and a render index is the simulation index
            // itself.
            const uint16_t shown = mapping.empty() ? render : mapping[render];
            EXPECT_EQ(cloth->GetRenderPositions()[render], cloth->GetSimulationPositions()[shown]) << c.name;
            // The simulation's index list is valid up to the processed count, so the corners are
            // compared only that far.
            if (!mapping.empty() && i < cloth->GetProcessedIndexCount())
                EXPECT_EQ(shown, cloth->GetSimulationIndices()[i]) << c.name << " corner " << i;
        }
        DestroyGameObjectHierarchy(*post);
        DestroyGameObjectHierarchy(*cloth->GetGameObject());
    }
}

// Writes the component without and with attachments, then reads the longer form into a fresh
// component.
TEST_F(ClothTest, TheComponentsFieldsAreWrittenInTheirOrderWithTenBytesAnAttachment)
{
    Vorta::GameObject* gameObject = MakeGameObject("Cloth");
    auto* cloth = Add<InteractiveCloth>(*gameObject, "InteractiveCloth");
    cloth->SetBendingStiffness(0.5F);
    cloth->SetSelfCollision(true);
    cloth->SetRandomAcceleration(Vector3f(1, 2, 3));
    cloth->SetTearFactor(0.25F);
    const std::vector<uint8_t> none = WriteWith([&](BinaryWriteTransfer& t) { cloth->Transfer(t); });
    ClothAttachment attachment;
    attachment.m_Tearable = true;
    cloth->GetAttachedColliders().push_back(attachment);
    cloth->GetAttachedColliders().push_back(attachment);
    const std::vector<uint8_t> two = WriteWith([&](BinaryWriteTransfer& t) { cloth->Transfer(t); });
    // Everything but the two attachments is the same in both streams, so the rest cancels out and
    // the difference is twice the size of one attachment: 20 bytes.
    EXPECT_EQ(two.size(), none.size() + 2 * 10);

    Vorta::GameObject* other = MakeGameObject("Other");
    auto* copy = Add<InteractiveCloth>(*other, "InteractiveCloth");
    ASSERT_TRUE(ReadWith(two, [&](BinaryReadTransfer& t) { copy->Transfer(t); }));
    EXPECT_EQ(copy->GetBendingStiffness(), 0.5F);
    EXPECT_TRUE(copy->GetSelfCollision());
    EXPECT_EQ(copy->GetRandomAcceleration(), Vector3f(1, 2, 3));
    EXPECT_EQ(copy->GetTearFactor(), 0.25F);
    ASSERT_EQ(copy->GetAttachedColliders().size(), 2u);
    // The second attachment is checked because a wrong size for the first would shift it. One flag
    // is true and the other false, so reading them in the wrong order would show as well.
    EXPECT_TRUE(copy->GetAttachedColliders()[1].m_Tearable);
    EXPECT_FALSE(copy->GetAttachedColliders()[1].m_TwoWayInteraction);
}
} // namespace
