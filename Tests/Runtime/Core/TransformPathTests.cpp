/*
 * Checks how transforms are found by slash-separated names and how such paths are built. Node sets
 * up small hierarchies, which are then searched from a given transform with FindByRelativePath or
 * across the active objects with FindActiveByPath. Several tests repeat a name on purpose, so that
 * the order of the search and its return to other candidates decide the result.
 */
#include "Runtime/Core/Transform.h"

#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

using Vorta::GameObject;

class TransformPathTest : public ObjectTest
{
protected:
    Transform* Node(const char* name, Transform* parent, bool active = true)
    {
        GameObject* gameObject = MakeGameObject(name, active);
        if (parent != nullptr)
            gameObject->GetTransform()->SetParent(parent);
        return gameObject->GetTransform();
    }
};

TEST_F(TransformPathTest, RelativePathsWalkChildrenAndParents)
{
    Transform* root = Node("root", nullptr);
    Transform* a1 = Node("a", root);
    Transform* a2 = Node("a", root);
    Transform* b = Node("b", a2);
    Transform* sibling = Node("sibling", root);
    EXPECT_EQ(root->FindByRelativePath(""), root);
    EXPECT_EQ(root->FindByRelativePath("a"), a1);
    // The first "a" has no children, so the search has to back out of it and go on with a2.
    EXPECT_EQ(root->FindByRelativePath("a/b"), b) << "the second 'a' is tried when the first has no 'b'";
    EXPECT_EQ(root->FindByRelativePath(".."), nullptr);
    EXPECT_EQ(a1->FindByRelativePath(".."), root);
    EXPECT_EQ(a1->FindByRelativePath("../sibling"), sibling);
    EXPECT_EQ(b->FindByRelativePath("../../sibling"), sibling);
    // A segment must equal the whole name; "a" being a prefix of "ab" is not enough.
    EXPECT_EQ(root->FindByRelativePath("ab"), nullptr);
    EXPECT_EQ(root->FindByRelativePath("a/c"), nullptr);
}

TEST_F(TransformPathTest, GlobalSearchMatchesWholeFirstSegmentsOfActiveObjects)
{
    Transform* ab = Node("Ab", nullptr);
    Transform* c = Node("c", ab);
    Transform* nestedAb = Node("Ab", ab);
    EXPECT_EQ(Transform::FindActiveByPath("Ab/c"), c);
    // Without the slash, "Abc" must not be read as "Ab" followed by its child "c".
    EXPECT_EQ(Transform::FindActiveByPath("Abc"), nullptr);
    EXPECT_EQ(Transform::FindActiveByPath(""), nullptr);
    EXPECT_EQ(Transform::FindActiveByPath("/"), nullptr);
    EXPECT_EQ(Transform::FindActiveByPath("Ab"), ab);
    ab->GetGameObject()->SetTag(0);
    // Gives the nested object a nonzero tag while the root has 0, which reverses the order in
    // which the two are tried.
    nestedAb->GetGameObject()->SetTag(6);
    EXPECT_EQ(Transform::FindActiveByPath("Ab"), nestedAb) << "tagged objects are tried first";
    EXPECT_EQ(Transform::FindActiveByPath("/Ab"), ab) << "a leading slash accepts only roots";
    // The leading slash restarts at the roots even in a relative search; looking among the
    // children of ab would have given nestedAb.
    EXPECT_EQ(ab->FindByRelativePath("/Ab"), ab);
}

TEST_F(TransformPathTest, InactiveMatchesAreSkippedAndTheSearchGoesOn)
{
    Transform* first = Node("Door", nullptr);
    Transform* firstHandle = Node("Handle", first, false);
    Transform* second = Node("Door", nullptr);
    Transform* secondHandle = Node("Handle", second);
    // The first Door is active but its Handle is not, so failing on the last segment must not end
    // the search.
    EXPECT_EQ(Transform::FindActiveByPath("Door/Handle"), secondHandle);
    first->GetGameObject()->Deactivate(kDeactivateNormal);
    EXPECT_EQ(Transform::FindActiveByPath("Door"), second);
    (void)firstHandle;
}

TEST_F(TransformPathTest, PathsAreBuiltFromTheTopDown)
{
    Transform* root = Node("root", nullptr);
    Transform* arm = Node("arm", root);
    Transform* hand = Node("hand", arm);
    EXPECT_EQ(hand->BuildPathFromAncestor(root), "arm/hand");
    EXPECT_EQ(hand->BuildPathFromAncestor(nullptr), "root/arm/hand");
    // A transform that is not an ancestor is never met on the way up, so the path runs to the
    // root, as with null.
    EXPECT_EQ(hand->BuildPathFromAncestor(Node("elsewhere", nullptr)), "root/arm/hand");
    EXPECT_EQ(hand->BuildPathFromAncestor(hand), "");
    std::string path;
    // The first segment goes into an empty path and gets no slash in front.
    Transform::AppendPathSegment(path, "a");
    Transform::AppendPathSegment(path, "b");
    EXPECT_EQ(path, "a/b");
}

TEST_F(TransformPathTest, VeryDeepSearchesGiveUp)
{
    Transform* top = Node("n", nullptr);
    Transform* walk = top;
    std::string path;
    for (int i = 0; i < 2100; ++i)
    {
        walk = Node("n", walk);
        Transform::AppendPathSegment(path, "n");
    }
    // The hierarchy does contain all 2100 segments, so null can only come from a depth limit. The
    // 1000 segments below stay within it; the test leaves the exact limit open.
    EXPECT_EQ(top->FindByRelativePath(path.c_str()), nullptr);
    std::string shorter;
    for (int i = 0; i < 1000; ++i)
        Transform::AppendPathSegment(shorter, "n");
    EXPECT_NE(top->FindByRelativePath(shorter.c_str()), nullptr);
}
