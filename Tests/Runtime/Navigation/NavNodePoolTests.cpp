/*
 * Checks the two containers behind a path search: a pool that hands out one node for each polygon
 * reference, and a queue that orders nodes by their total. The pool owns its nodes and finds them
 * again by reference, while the queue holds only pointers, so nodes must outlive their stay in it.
 * Both are unusable until Construct succeeds, and the tests end with Release. Clear empties either
 * one and leaves it ready for use.
 */
#include "Runtime/Navigation/NavNodePool.h"

#include "Tests/Support/BuildPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
TEST(NavNodePool, TheReferenceHashAgreesWithThePythonModel)
{
    std::ifstream file(std::string(TestDataFolder()) + "/NavigationReference/NodeHashCases.txt");
    uint64_t reference = 0, hash = 0;
    int count = 0;
    while (file >> reference >> hash)
    {
        EXPECT_EQ(NavNodePool::HashReference(static_cast<NavPolyRef>(reference)), hash) << reference;
        ++count;
    }
    // A missing or unreadable file would end the loop at once with nothing compared; the count
    // turns that into a failure.
    EXPECT_GT(count, 1000);
}

TEST(NavNodePool, AcquiringFindsTheSameNodeAndAFullPoolGivesNull)
{
    NavNodePool pool;
    // There is room for three nodes, so 42, 0 and 7 fill the pool. After that a new reference gets
    // null, while one already held is still found.
    ASSERT_TRUE(pool.Construct(3, 2));
    NavSearchNode* first = pool.Acquire(42);
    ASSERT_NE(first, nullptr);
    first->cost = 5;
    EXPECT_EQ(pool.Acquire(42), first);
    EXPECT_EQ(pool.Find(42), first);
    EXPECT_EQ(pool.GetNodeCount(), 1);
    // 0 is a key like any other.
    NavSearchNode* zero = pool.Acquire(0);
    NavSearchNode* third = pool.Acquire(7);
    ASSERT_NE(zero, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(pool.Find(0), zero);
    EXPECT_EQ(pool.Acquire(8), nullptr);
    EXPECT_EQ(pool.Find(8), nullptr);
    EXPECT_EQ(pool.Acquire(7), third);
    // Node indices start at 1, in the order of acquiring, and 0 stands for no node in both
    // directions.
    EXPECT_EQ(pool.GetNodeIndex(first), 1u);
    EXPECT_EQ(pool.GetNodeIndex(third), 3u);
    EXPECT_EQ(pool.GetNodeAtIndex(3), third);
    EXPECT_EQ(pool.GetNodeAtIndex(0), nullptr);
    EXPECT_EQ(pool.GetNodeIndex(nullptr), 0u);
    pool.Release();
}

TEST(NavNodePool, AfterClearAReferenceIsNewAgain)
{
    NavNodePool pool;
    ASSERT_TRUE(pool.Construct(4, 4));
    NavSearchNode* node = pool.Acquire(9);
    node->cost = 3;
    node->total = 4;
    node->SetParentIndex(2);
    // The parent index and the state bits share one field, so the flag is added with OR to keep
    // the index just set.
    node->parentAndState |= NavSearchNode::kClosed;
    pool.Clear();
    EXPECT_EQ(pool.Find(9), nullptr);
    EXPECT_EQ(pool.GetNodeCount(), 0);
    // Clear forgets the reference, and acquiring it again must give zeroed fields, or costs and
    // states of one search would leak into the next.
    NavSearchNode* again = pool.Acquire(9);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->cost, 0);
    EXPECT_EQ(again->total, 0);
    EXPECT_EQ(again->GetParentIndex(), 0u);
    EXPECT_FALSE(again->IsOpen());
    EXPECT_FALSE(again->IsClosed());
    pool.Release();
}

TEST(NavNodePool, ConstructionRefusesSizesTheIndicesCannotHold)
{
    NavNodePool pool;
    EXPECT_FALSE(pool.Construct(0, 4));
    // One more than the largest count accepted below, 65535.
    EXPECT_FALSE(pool.Construct(65536, 4));
    EXPECT_FALSE(pool.Construct(8, 0));
    // 6 is refused while 1, 2 and 4 are accepted in these tests: the second size has to be a power
    // of two.
    EXPECT_FALSE(pool.Construct(8, 6));
    // A pool whose construction was refused acts as a full one, and can still be constructed with
    // good sizes afterwards.
    EXPECT_EQ(pool.Acquire(1), nullptr);
    EXPECT_TRUE(pool.Construct(65535, 1));
    pool.Release();
}

// A queue of nodes with the given totals, pushed in order.
struct Nodes
{
    // All zero at first, so a test needs to set only the totals.
    NavSearchNode nodes[8] = {};
};

TEST(NavNodeQueue, EqualTotalsKeepTheOlderEntryAboveAndTheLeftChildWins)
{
    NavNodeQueue queue;
    ASSERT_TRUE(queue.Construct(8));
    Nodes n;
    n.nodes[0].total = 1;
    n.nodes[1].total = 1;
    queue.Push(&n.nodes[0]);
    queue.Push(&n.nodes[1]);
    // Equal to its parent: stays below.
    EXPECT_EQ(queue.Top(), &n.nodes[0]);

    queue.Clear();
    n.nodes[2].total = 0;
    n.nodes[3].total = 5;
    n.nodes[4].total = 5;
    queue.Push(&n.nodes[2]);
    queue.Push(&n.nodes[3]);
    queue.Push(&n.nodes[4]);
    EXPECT_EQ(queue.Pop(), &n.nodes[2]);
    // The root's two children had equal totals: the left one comes up.
    EXPECT_EQ(queue.Pop(), &n.nodes[3]);
    EXPECT_EQ(queue.Pop(), &n.nodes[4]);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.Pop(), nullptr);
    queue.Release();
}

TEST(NavNodeQueue, PopsInTotalOrderAndModifyRaisesALoweredNode)
{
    NavNodeQueue queue;
    ASSERT_TRUE(queue.Construct(8));
    Nodes n;
    const float totals[] = {7, 3, 9, 1, 4, 8, 2, 6};
    for (int i = 0; i < 8; ++i)
    {
        n.nodes[i].total = totals[i];
        queue.Push(&n.nodes[i]);
    }
    n.nodes[2].total = 0.5f;
    // The total is changed first and then reported: the queue does not watch its nodes, and
    // without this call node 2 would stay where its old total of 9 had put it.
    queue.Modify(&n.nodes[2]);
    EXPECT_EQ(queue.Top(), &n.nodes[2]);
    // Lower than every total in the queue, so the first comparison holds.
    float last = -1;
    while (!queue.IsEmpty())
    {
        const float total = queue.Pop()->total;
        EXPECT_LE(last, total);
        last = total;
    }
    queue.Release();
}
} // namespace
