/*
 * Compares transform placement, caching and hierarchy changes with independently computed results.
 * Placements are set as local position, rotation and scale, and the world values read back are
 * held against the same products worked out with GLM. Other tests record the change messages and
 * log entries that edits produce, or write parent and child links directly to give
 * CheckConsistency something to repair. The two sides of a link, the child's parent ID and the
 * parent's child list, are stored separately, so the tests that bypass SetParent have to treat
 * both.
 */
#include "Runtime/Core/Transform.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <random>
#include <vector>

using Vorta::GameObject;

namespace
{
// One local placement, fed both to the transforms under test and to the GLM reference so that the
// two start from the same numbers.
struct TRS
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
};

glm::quat ToGlm(const Quaternionf& q)
{
    // GLM's constructor takes w first, while Quaternionf takes it last.
    return glm::quat(q.w, q.x, q.y, q.z);
}

glm::vec3 ToGlm(const Vector3f& v)
{
    return glm::vec3(v.x, v.y, v.z);
}

// Builds translation * rotation * scale, so a point is scaled first and moved last. With scale 2,
// a quarter turn about z and an offset of (0, 0, 5), the point (1, 0, 0) becomes (2, 0, 0), then
// (0, 2, 0), then (0, 2, 5).
glm::mat4 LocalMatrix(const TRS& trs)
{
    glm::mat4 m = glm::translate(glm::mat4(1.0F), ToGlm(trs.position));
    m = m * glm::mat4_cast(ToGlm(trs.rotation));
    return glm::scale(m, ToGlm(trs.scale));
}

// Fixed-seed random placements, scales kept near 1 so that 40 levels stay well conditioned.
std::vector<TRS> RandomChain(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> offset(-2.0F, 2.0F);
    std::uniform_real_distribution<float> component(-1.0F, 1.0F);
    std::uniform_real_distribution<float> scale(0.8F, 1.25F);
    std::vector<TRS> chain(count);
    for (TRS& trs : chain)
    {
        trs.position = Vector3f(offset(random), offset(random), offset(random));
        // Four independent components seldom have length 1, and only a unit quaternion converts to
        // a pure rotation matrix.
        trs.rotation = Normalize(Quaternionf(component(random), component(random), component(random), component(random)));
        trs.scale = Vector3f(scale(random), scale(random), scale(random));
    }
    return chain;
}

// The tolerance grows with the length of the expected vector but never drops below its plain
// value: at 1e-4, a length of 50 allows 0.005 per component, while a length of 0.1 still allows
// 1e-4. This keeps float rounding far from the origin from failing a test.
void ExpectNear(const Vector3f& actual, const glm::vec3& expected, float tolerance, const std::string& what)
{
    float magnitude = std::max(1.0F, glm::length(expected));
    EXPECT_NEAR(actual.x, expected.x, tolerance * magnitude) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance * magnitude) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance * magnitude) << what;
}

// A quaternion and its negative describe the same rotation, so the sign of the dot product is
// dropped. Both inputs must have unit length; only then does a magnitude of 1 mean equal
// rotations.
void ExpectSameRotation(const Quaternionf& actual, const Quaternionf& expected, float tolerance)
{
    float dot = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
    EXPECT_NEAR(std::fabs(dot), 1.0F, tolerance);
}
} // namespace

class TransformTest : public ObjectTest
{
protected:
    // Passes 0 as the option, so attaching does not ask for the world placement to be kept.
    Transform* Node(const char* name, Transform* parent = nullptr)
    {
        GameObject* gameObject = MakeGameObject(name, true);
        Transform* transform = gameObject->GetTransform();
        if (parent != nullptr)
            transform->SetParent(parent, 0);
        return transform;
    }
    // Hangs each link under the one before it, so the index in the result is also the depth. The
    // placement is set after attaching and is therefore relative to the parent.
    std::vector<Transform*> Chain(const std::vector<TRS>& placements)
    {
        std::vector<Transform*> chain;
        Transform* parent = nullptr;
        for (const TRS& trs : placements)
        {
            Transform* transform = Node("link", parent);
            transform->SetLocalTRS(trs.position, trs.rotation, trs.scale);
            chain.push_back(transform);
            parent = transform;
        }
        return chain;
    }
};

TEST_F(TransformTest, WorldPlacementOfADeepChainMatchesTheReference)
{
    std::vector<TRS> placements = RandomChain(40, 20240611);
    std::vector<Transform*> chain = Chain(placements);
    glm::mat4 world(1.0F);
    glm::quat rotation(1.0F, 0.0F, 0.0F, 0.0F);
    for (size_t level = 0; level < chain.size(); ++level)
    {
        Transform* transform = chain[level];
        // The parent's matrix stands on the left, so after this line world covers the placements
        // from the root down to this level.
        world = world * LocalMatrix(placements[level]);
        // Rotations are multiplied apart from the matrices: uneven scales under rotated parents
        // skew the world matrix, and a clean rotation could no longer be read from it.
        rotation = rotation * ToGlm(placements[level].rotation);
        std::string what = "level " + std::to_string(level);
        ExpectNear(transform->GetPosition(), glm::vec3(world[3]), 1e-4F, what);
        Quaternionf actual = transform->GetRotation();
        glm::quat expected = glm::normalize(rotation);
        ExpectSameRotation(actual, Quaternionf(expected.x, expected.y, expected.z, expected.w), 1e-4F);

        Matrix4x4f matrix;
        transform->GetLocalToWorldMatrix(matrix);
        // GLM indexes by column and then row, Get by row and then column. Only the upper three
        // rows are compared, because the bottom row of such a matrix is constant.
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 3; ++row)
                ASSERT_NEAR(matrix.Get(row, column), world[column][row],
                            2e-4F * std::max(1.0F, std::fabs(world[column][row])))
                    << what << " element " << row << "," << column;

        // For a rotation matrix the transpose is the inverse. Taking the rotation out of the world
        // matrix leaves scale plus skew, and the diagonal of that is what GetLossyScale has to
        // report.
        glm::mat3 inverseRotation = glm::transpose(glm::mat3_cast(expected));
        glm::mat3 scaleMatrix = inverseRotation * glm::mat3(world);
        ExpectNear(transform->GetLossyScale(), glm::vec3(scaleMatrix[0][0], scaleMatrix[1][1], scaleMatrix[2][2]), 2e-4F,
                   what + " lossy scale");

        glm::vec3 point(0.3F, -1.2F, 2.5F);
        ExpectNear(transform->TransformPoint(Vector3f(point.x, point.y, point.z)), glm::vec3(world * glm::vec4(point, 1.0F)),
                   1e-4F, what + " point");
        // The round trip gathers rounding errors from both directions, hence a tolerance ten times
        // wider than for the forward point.
        Vector3f back = transform->InverseTransformPoint(transform->TransformPoint(Vector3f(point.x, point.y, point.z)));
        ExpectNear(back, point, 1e-3F, what + " inverse point");
        glm::mat4 inverse = glm::inverse(world);
        Matrix4x4f worldToLocal = transform->GetWorldToLocalMatrix();
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 3; ++row)
                ASSERT_NEAR(worldToLocal.Get(row, column), inverse[column][row],
                            1e-3F * std::max(1.0F, std::fabs(inverse[column][row])))
                    << what << " inverse element " << row << "," << column;
    }
}

TEST_F(TransformTest, FirstMatrixQueryOnADeepLeafCachesThirtyTwoLevels)
{
    std::vector<Transform*> chain = Chain(RandomChain(40, 7));
    // Building the chain must leave the caches unfilled, or the query below would not be the
    // first.
    for (Transform* transform : chain)
        ASSERT_FALSE(transform->IsCacheValid());
    Matrix4x4f matrix;
    chain.back()->GetLocalToWorldMatrix(matrix);
    // The leaf is level 39 and 32 levels are cached counting from it upwards, so levels 8 to 39
    // are valid and 0 to 7 are not.
    for (size_t level = 0; level < chain.size(); ++level)
        EXPECT_EQ(chain[level]->IsCacheValid(), level >= 8) << "level " << level;
    Matrix4x4f fresh;
    // Invalidates level 20 and what hangs below it, but not its ancestors. Nothing has moved, so
    // the matrix computed again must agree with the first one.
    chain[20]->MarkHierarchyChanged();
    EXPECT_FALSE(chain.back()->IsCacheValid());
    EXPECT_TRUE(chain[19]->IsCacheValid());
    chain.back()->GetLocalToWorldMatrix(fresh);
    EXPECT_TRUE(MatricesNearlyEqual(matrix, fresh, 1e-6F));
}

// Kind 0 is a scale within tolerance of 1, kind 1 an equal positive scale on the three axes, and
// kind 2 an uneven one. An odd number of negative axes gives 6, even when the sizes are equal, as
// in (-2, -2, -2). Two negative axes amount to a rotation, so (-1, -1, 2) stays at 2.
TEST_F(TransformTest, ScaleKindsFollowTheTable)
{
    struct Case
    {
        Vector3f scale;
        int kind;
    } cases[] = {
        {{1.00005F, 1.0F, 1.0F}, 0}, {{2.0F, 2.0F, 2.0F}, 1}, {{-2.0F, -2.0F, -2.0F}, 6},
        {{-1.0F, -1.0F, 2.0F}, 2},   {{-1.0F, 2.0F, 3.0F}, 6}, {{1.0F, 2.0F, 3.0F}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Transform::ComputeLocalScaleKind(c.scale), c.kind) << c.scale.x << "," << c.scale.y << "," << c.scale.z;

    Transform* parent = Node("parent");
    parent->SetLocalScale(Vector3f(-1.0F, 2.0F, 3.0F));
    Transform* child = Node("child", parent);
    // Parent and child each have one negative axis and would be kind 6 alone; together the signs
    // multiply out, leaving an uneven scale without a mirror.
    child->SetLocalScale(Vector3f(-2.0F, 1.0F, 1.5F));
    Matrix4x4f matrix;
    EXPECT_EQ(child->GetLocalToWorldMatrix(matrix), 2) << "two mirrors cancel";
    // Reads the cache only, so it relies on the child's matrix query above having filled in the
    // parent.
    EXPECT_EQ(parent->GetCachedWorldScaleKind(), 6);

    // Splitting the scale off reports the same world kind, for a root of each kind (a stretched
    // root takes a shorter way) and for a child of it.
    Transform* root = Node("root");
    Transform* leaf = Node("leaf", root);
    // A single negative axis flips the mirroring inherited from the root, so the leaf meets both
    // mirrored and unmirrored results over the cases.
    leaf->SetLocalScale(Vector3f(-1.0F, 1.0F, 1.0F));
    for (const Case& c : cases)
    {
        // The same two transforms serve all cases, so changing the root's scale must also
        // invalidate the values cached for the leaf.
        root->SetLocalScale(c.scale);
        Matrix4x4f world, scale;
        float uniformScale = 0.0F;
        EXPECT_EQ(root->GetLocalToWorldMatrixSplitScale(world, scale, uniformScale), c.kind)
            << c.scale.x << "," << c.scale.y << "," << c.scale.z;
        // The plain matrix query supplies the expected kind for the leaf, which makes this a
        // comparison of two paths instead of a fixed table.
        const int leafKind = leaf->GetLocalToWorldMatrix(matrix);
        EXPECT_EQ(leaf->GetLocalToWorldMatrixSplitScale(world, scale, uniformScale), leafKind)
            << c.scale.x << "," << c.scale.y << "," << c.scale.z;
    }
}

TEST_F(TransformTest, ScaleWithinToleranceIsLeftOutOfMatricesButNotOutOfPositions)
{
    Transform* parent = Node("parent");
    parent->SetLocalScale(Vector3f(1.00005F, 1.0F, 1.0F));
    Transform* child = Node("child", parent);
    child->SetLocalPosition(Vector3f(1000.0F, 0.0F, 0.0F));
    Matrix4x4f matrix;
    parent->GetLocalToWorldMatrix(matrix);
    EXPECT_FLOAT_EQ(matrix.Get(0, 0), 1.0F);
    // The position uses the exact scale: 1000 * 1.00005 = 1000.05. Going through the matrix above
    // would give 1000, an error of 0.05 and well outside the tolerance.
    EXPECT_NEAR(child->GetPosition().x, 1000.05F, 1e-3F);
}

TEST_F(TransformTest, KeepWorldReparentingKeepsThePlacement)
{
    Transform* parent = Node("parent");
    // The parent's scale is uniform on purpose: an uneven one under a rotation would add skew,
    // which a child's position, rotation and scale cannot undo.
    parent->SetLocalTRS(Vector3f(3, -1, 2), Normalize(Quaternionf(0.2F, 0.5F, -0.3F, 0.8F)), Vector3f(2, 2, 2));
    Transform* child = Node("child");
    child->SetLocalTRS(Vector3f(-4, 5, 1), Normalize(Quaternionf(-0.1F, 0.3F, 0.6F, 0.7F)), Vector3f(1.5F, 0.5F, 3));
    Vector3f position = child->GetPosition();
    Quaternionf rotation = child->GetRotation();
    Vector3f scale = child->GetLossyScale();
    Vector3f localBefore = child->GetLocalPosition();
    ASSERT_TRUE(child->SetParent(parent, Transform::kWorldPositionStays));
    ExpectNear(child->GetPosition(), ToGlm(position), 1e-5F, "position");
    ExpectSameRotation(child->GetRotation(), rotation, 1e-5F);
    // The child's local scale has to be halved to make up for the parent, from (1.5, 0.5, 3) to
    // (0.75, 0.25, 1.5).
    ExpectNear(child->GetLossyScale(), ToGlm(scale), 1e-5F, "scale");
    // Guards against a reparenting that did nothing, which would pass the world checks as well.
    EXPECT_FALSE(CompareApproximately(child->GetLocalPosition(), localBefore)) << "the local values change";
    ASSERT_TRUE(child->SetParent(nullptr, Transform::kWorldPositionStays));
    ExpectNear(child->GetPosition(), ToGlm(position), 1e-5F, "position back at the root");
    // Without a parent the local scale is the world scale, so the starting values have to return
    // after being divided and multiplied by 2.
    ExpectNear(child->GetLocalScale(), ToGlm(Vector3f(1.5F, 0.5F, 3)), 1e-5F, "scale back at the root");
}

TEST_F(TransformTest, CyclesAreRefusedAndTheSameParentMovesToTheEnd)
{
    Transform* root = Node("root");
    Transform* a = Node("a", root);
    Transform* b = Node("b", root);
    Transform* grandchild = Node("g", a);
    EXPECT_FALSE(root->SetParent(root));
    // A descendant as parent would close a ring, so the call returns false and leaves the links as
    // they were.
    EXPECT_FALSE(root->SetParent(grandchild));
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(grandchild->GetRoot(), root);
    EXPECT_EQ(grandchild->GetDepth(), 2);
    EXPECT_TRUE(grandchild->IsChildOf(root));
    EXPECT_FALSE(root->IsChildOf(grandchild));
    // Cleared first, so that the flag found set at the end can only come from the move.
    a->SetHasChanged(false);
    // Naming the current parent again succeeds and puts the child last: the order a, b becomes b,
    // a.
    EXPECT_TRUE(a->SetParent(root));
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(root->GetChild(1), a);
    EXPECT_TRUE(a->GetHasChanged());
}

// In these messages 1 stands for position, 2 for rotation and 8 for scale; setting all three gives
// 0xB. A child also moves when its parent turns or scales, so bit 0 is added on the way down: 2
// arrives as 3 and 8 as 9, while 1 and 0xB already contain it.
TEST_F(TransformTest, ChildrenReceiveTheChangeBitsWithBitZeroSet)
{
    Transform* parent = Node("parent");
    Transform* child = Node("child", parent);
    // The handlers record what arrives; having one on the object is also what the check of
    // WantsChangeMessage depends on.
    auto* parentHandler = AddTestComponent<HandlerComponent>(*parent->GetGameObject());
    auto* childHandler = AddTestComponent<HandlerComponent>(*child->GetGameObject());
    EXPECT_TRUE(child->WantsChangeMessage());
    struct Case
    {
        std::function<void()> change;
        int parentBits;
        int childBits;
    } cases[] = {
        {[&] { parent->SetLocalRotation(Quaternionf(0, 1, 0, 0)); }, 2, 3},
        {[&] { parent->SetLocalScale(Vector3f(2, 2, 2)); }, 8, 9},
        {[&] { parent->SetLocalTRS(Vector3f(1, 0, 0), Quaternionf::identity(), Vector3f(1, 1, 1)); }, 0xB, 0xB},
        {[&] { parent->SetLocalPosition(Vector3f(0, 1, 0)); }, 1, 1},
    };
    for (const Case& c : cases)
    {
        // The cases build on each other's state, but the records are emptied so that exactly one
        // message per object can be demanded for each change.
        parentHandler->received.clear();
        childHandler->received.clear();
        c.change();
        ASSERT_EQ(parentHandler->received.size(), 1u);
        ASSERT_EQ(childHandler->received.size(), 1u);
        EXPECT_EQ(parentHandler->received[0].second, c.parentBits);
        EXPECT_EQ(childHandler->received[0].second, c.childBits);
    }
    Transform* other = Node("other");
    childHandler->received.clear();
    child->SetParent(other, 0);
    ASSERT_FALSE(childHandler->received.empty());
    // 0x2B is 0xB for position, rotation and scale plus 0x20 for the new parent. Only the last
    // message is compared, so earlier ones may precede it.
    EXPECT_EQ(childHandler->received.back().second, 0x2B);
    childHandler->received.clear();
    child->SetParent(parent, Transform::kWorldPositionStays);
    EXPECT_EQ(childHandler->received.back().second, 0x20) << "restored placements end with the parent bit alone";
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivates)
{
    Transform* sleeping = Node("sleeping");
    sleeping->GetGameObject()->Deactivate(kDeactivateNormal);
    Transform* child = Node("child");
    // Makes sure the child starts out active; otherwise the final check would prove nothing.
    ASSERT_TRUE(child->GetGameObject()->IsActive());
    child->SetParent(sleeping);
    EXPECT_FALSE(child->GetGameObject()->IsActive());
}

TEST_F(TransformTest, ReparentingDuringAnActivationIsRefusedWithAMessage)
{
    Transform* parent = Node("parent");
    Transform* child = Node("child", parent);
    Transform* elsewhere = Node("elsewhere");
    auto* recorder = CreateObjectFromCode<RecorderComponent>();
    // Starts as true, so the test also fails if the callback is never run.
    bool result = true;
    // Runs in the middle of the parent's deactivation and tries to move a child away while the
    // hierarchy is being processed.
    recorder->onDeactivate = [&](int) { result = child->SetParent(elsewhere); };
    parent->GetGameObject()->AttachComponent(*recorder);
    ObjectLog log;
    parent->GetGameObject()->Deactivate(kDeactivateNormal);
    EXPECT_FALSE(result);
    EXPECT_EQ(child->GetParent(), parent);
    const ObjectLog::Entry* entry = log.Find("Cannot change GameObject hierarchy while activating or deactivating the parent.");
    ASSERT_NE(entry, nullptr);
    // The message is tied to the child that was to be moved, not to the parent being deactivated.
    EXPECT_EQ(entry->instanceID, child->GetInstanceID());
}

TEST_F(TransformTest, ConsistencyCheckRepairsValuesAndChildLinks)
{
    Transform* parent = Node("parent");
    Transform* child = Node("child", parent);
    Transform* stranger = Node("stranger");
    Transform::ChildContainer& children = parent->GetChildrenInternal();
    // The child is already listed once, so these two make three entries. The stranger has no
    // parent of its own, and the last ID belongs to no object. After the check only one entry for
    // the child may remain.
    children.push_back(LazyPPtr<Transform>(child));
    children.push_back(LazyPPtr<Transform>(child));
    children.push_back(LazyPPtr<Transform>(stranger));
    children.push_back(LazyPPtr<Transform>::FromInstanceID(-999990));
    ObjectLog log;
    parent->CheckConsistency();
    EXPECT_EQ(parent->GetChildrenCount(), 1u);
    // Two surplus links still give a single message.
    EXPECT_EQ(log.Count("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links "
                        "from parent"),
              1);
    EXPECT_EQ(log.Count("CheckConsistency: Transform child has another parent"), 1);
    EXPECT_EQ(log.Count("CheckConsistency: Transform child can't be loaded"), 1);

    // Components that are not finite become 0 while the valid 1 is kept, and a quaternion of
    // length zero, which describes no rotation, becomes the identity.
    child->SetLocalTRS(Vector3f(NAN, 1, INFINITY), Quaternionf(0, 0, 0, 0), Vector3f(1, 1, 1));
    // Breaks the link on one side only: the child still names its parent, and its own check has to
    // restore the missing entry.
    parent->GetChildrenInternal().clear();
    child->CheckConsistency();
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(0, 1, 0));
    EXPECT_EQ(child->GetLocalRotation(), Quaternionf::identity());
    EXPECT_EQ(parent->GetChildrenCount(), 1u) << "the father lists its child again";
}

// Parents chained into a ring by a damaged file: the check cuts the ring, so walks of the
// hierarchy end.
TEST_F(TransformTest, ConsistencyCheckCutsARingOfParents)
{
    const struct
    {
        const char* name;
        int ringSize;
        bool checkFromBelow;
    } cases[] = {{"own parent", 1, false}, {"two each other's", 2, false}, {"three, checked from a child", 3, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Transform*> ring;
        for (int i = 0; i < c.ringSize; ++i)
            ring.push_back(Node("ring"));
        for (int i = 0; i < c.ringSize; ++i)
        {
            // Each member gets the next one as parent and the last gets the first: with three, 0
            // goes to 1, 1 to 2 and 2 to 0. With one member the index wraps to itself.
            Transform* parent = ring[static_cast<size_t>((i + 1) % c.ringSize)];
            // Written directly because SetParent refuses to close a ring. The child list is filled
            // to match, so the ring itself is the only damage.
            ring[static_cast<size_t>(i)]->SetFatherInstanceIDInternal(parent->GetInstanceID());
            parent->GetChildrenInternal().push_back(LazyPPtr<Transform>(ring[static_cast<size_t>(i)]));
        }
        // Hangs off the ring without being part of it. A walk up from here enters the ring but
        // never returns to its start, so comparing with the starting transform alone would not
        // detect it.
        Transform* below = Node("below");
        below->SetFatherInstanceIDInternal(ring[0]->GetInstanceID());
        ring[0]->GetChildrenInternal().push_back(LazyPPtr<Transform>(below));
        ObjectLog log;
        (c.checkFromBelow ? below : ring[0])->CheckConsistency();
        EXPECT_EQ(log.Count("CheckConsistency: Transform is its own ancestor; removed from its parent"), 1);
        int roots = 0;
        for (Transform* member : ring)
        {
            int depth = 0;
            // The count is capped, so an uncut ring reaches ringSize + 1 and fails the check below
            // instead of looping forever.
            for (Transform* up = member; up != nullptr && depth <= c.ringSize; up = up->GetParent())
                ++depth;
            EXPECT_LE(depth, c.ringSize) << "the walk up ends";
            roots += member->GetParent() == nullptr ? 1 : 0;
        }
        // Exactly one root means that a single link was cut and the other members kept their
        // parents.
        EXPECT_EQ(roots, 1);
        // Invalidation runs down through the children, so the ring must be gone from the child
        // lists as well as from the parent links.
        ring[0]->MarkHierarchyChanged();
        EXPECT_EQ(below->GetParent(), ring[0]);
    }
}

TEST_F(TransformTest, RotationHelpersTurnAboutTheRightAxes)
{
    Transform* parent = Node("parent");
    // A quarter turn about y, in radians, so that world axes and the child's local axes differ and
    // mixing them up would show.
    parent->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964F));
    Transform* child = Node("child", parent);
    child->SetLocalPosition(Vector3f(1, 0, 0));
    Vector3f before = child->GetPosition();
    child->RotateAround(Vector3f(0, 0, 1), 1.0F);
    ExpectNear(child->GetPosition(), ToGlm(before), 1e-5F, "rotating about its own position keeps it");
    // The new turn is multiplied on the left of the old world rotation, which means that the axis
    // passed to RotateAround is a world axis.
    glm::quat turned = glm::angleAxis(1.0F, glm::vec3(0, 0, 1)) * ToGlm(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964F));
    ExpectSameRotation(child->GetRotation(), Quaternionf(turned.x, turned.y, turned.z, turned.w), 1e-5F);
    child->SetLocalEulerAngles(Vector3f(0, 370, 0));
    // Euler angles are in degrees and come back without the full turn: 370 - 360 = 10.
    EXPECT_NEAR(child->GetLocalEulerAngles().y, 10.0F, 1e-3F);
    Quaternionf unchanged = child->GetLocalRotation();
    // An axis this short gives no reliable direction, so the call has to leave the rotation
    // exactly as it was.
    child->RotateAroundLocalSafe(Vector3f(0, 0, 0.001F), 1.0F);
    EXPECT_EQ(child->GetLocalRotation(), unchanged);
    // The local point is the origin, so moving it to the target puts the transform's own position
    // there.
    child->MoveLocalPointTo(Vector3f(0, 0, 0), Vector3f(5, 6, 7));
    ExpectNear(child->GetPosition(), glm::vec3(5, 6, 7), 1e-5F, "moved point");
}
