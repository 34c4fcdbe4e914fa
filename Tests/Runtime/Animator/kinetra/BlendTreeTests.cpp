/*
 * Tests blend-tree evaluation from the constant through to the weight of each clip. Most tests
 * describe a root with one leaf per child, wrap it in a fixture that creates all the runtime
 * records, and read back one weight per child. Expected weights come from hand-worked cases, from
 * properties that must hold for seeded random trees, and from a file of reference cases. The
 * remaining tests cover durations, the validator's refusals and the behaviour of the Create
 * functions when allocation fails.
 */
#include "Runtime/Animator/kinetra/BlendTree.h"

#include "Tests/Runtime/Animator/kinetra/BlendTreeFixture.h"
#include "Tests/Runtime/Animator/kinetra/ReferenceCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

using namespace kinetra::animation;

namespace
{
// Arbitrary identifiers that differ from each other. Their order in the parameter list puts speed
// in float 0 and direction in float 1.
constexpr std::uint32_t kSpeed = 11, kDirection = 12;

// A tree with its runtime records, evaluated with parameters (x, y).
struct EvaluatedTree
{
    // The order of these members matters: the allocator and then the tree must be initialized
    // before the records whose creation uses them.
    TestAllocator allocator;
    BlendTreeConstant* tree;
    BlendTreeMemory* memory;
    BlendTreeInput* input;
    BlendTreeOutput* output;
    BlendTreeWorkspace* workspace;

    // At least one output leaf is asked for, even if the tree reports that it blends nothing.
    // Callers pass one clip length per leaf.
    EvaluatedTree(const std::vector<TreeNode>& nodes, const std::vector<float>& clipLengths)
        : tree(BuildTree(nodes, {kSpeed, kDirection}, allocator)), memory(CreateBlendTreeMemory(*tree, allocator)),
          input(CreateBlendTreeInput(*tree, allocator)),
          output(CreateBlendTreeOutput(std::max(1u, GetBlendTreeMaxBlendCount(*tree)), allocator)),
          workspace(CreateBlendTreeWorkspace(*tree, allocator))
    {
        for (std::size_t i = 0; i < clipLengths.size(); ++i)
            memory->m_NodeDurationArray[std::uint32_t(i)] = clipLengths[i];
    }
    ~EvaluatedTree()
    {
        DestroyBlendTreeWorkspace(workspace, allocator);
        DestroyBlendTreeOutput(output, allocator);
        DestroyBlendTreeInput(input, allocator);
        DestroyBlendTreeMemory(memory, allocator);
        DestroyBlendTreeConstant(tree, allocator);
    }
    // Weight per clip identifier 1..count, 0 for leaves not written.
    std::vector<float> Evaluate(float x, float y, std::uint32_t clips)
    {
        input->m_BlendValueArray->m_FloatValues.Get()[0] = x;
        input->m_BlendValueArray->m_FloatValues.Get()[1] = y;
        EvaluateBlendTree(*tree, *input, *memory, *output, *workspace);
        std::vector<float> weights(clips, 0.0f);
        // Written leaves are packed at the front and the first entry without a clip ends them.
        // When the output is full there is no such entry, so the capacity has to end the loop.
        // Weights are added up, so a clip that appears in two leaves reports its total.
        for (std::uint32_t i = 0; i < output->m_Capacity && output->m_Leaves[i].m_ID != kNoClip; ++i)
            weights[output->m_Leaves[i].m_ID - 1] += output->m_Leaves[i].m_Weight;
        return weights;
    }
};

// The root is node 0 and child i is node i + 1 with clip i + 1, so a weight's index in the result
// is the child's index.
std::vector<TreeNode> Root2d(std::uint32_t type, const std::vector<Vector2f>& positions)
{
    TreeNode root;
    root.type = type;
    root.eventX = kSpeed;
    root.eventY = kDirection;
    root.positions = positions;
    std::vector<TreeNode> nodes{root};
    for (std::uint32_t i = 0; i < positions.size(); ++i)
    {
        // The root was copied into the list, so its children have to be added to that copy.
        nodes[0].children.push_back(i + 1);
        TreeNode leaf;
        leaf.clip = i + 1;
        nodes.push_back(leaf);
    }
    return nodes;
}

// Lays out nodes and clips as in the 2-D case. The root keeps its default type, which is 1-D, and
// needs only one parameter.
std::vector<TreeNode> Root1d(const std::vector<float>& thresholds)
{
    TreeNode root;
    root.eventX = kSpeed;
    root.thresholds = thresholds;
    std::vector<TreeNode> nodes{root};
    for (std::uint32_t i = 0; i < thresholds.size(); ++i)
    {
        nodes[0].children.push_back(i + 1);
        TreeNode leaf;
        leaf.clip = i + 1;
        nodes.push_back(leaf);
    }
    return nodes;
}

void ExpectWeights(const std::vector<float>& actual, const std::vector<float>& expected, const std::string& what)
{
    // A wrong size ends just this helper, before the loop could read past the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " child " << i;
}
} // namespace

TEST(BlendTreeTest, LeavesAndDurations)
{
    TestAllocator allocator;
    BlendTreeConstant* single = CreateSingleClipBlendTree(7, allocator);
    BlendTreeMemory* memory = CreateBlendTreeMemory(*single, allocator);
    memory->m_NodeDurationArray[0] = 2.0f;
    BlendTreeInput* input = CreateBlendTreeInput(*single, allocator);
    // Room for two leaves when the tree has one, so the unused entry must carry the end mark.
    BlendTreeOutput* output = CreateBlendTreeOutput(2, allocator);
    BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(*single, allocator);
    EvaluateBlendTree(*single, *input, *memory, *output, *workspace);
    EXPECT_EQ(output->m_Leaves[0].m_ID, 7u);
    EXPECT_EQ(output->m_Leaves[0].m_Weight, 1.0f);
    EXPECT_EQ(output->m_Leaves[1].m_ID, kNoClip);
    EXPECT_EQ(output->m_Duration, 2.0f);

    // A negative duration plays the clip backwards, and its size still scales the clip's length:
    // 1.5 * 2 seconds is 3.
    single->m_NodeArray[0].Get()->m_Duration = -1.5f; // backwards
    EvaluateBlendTree(*single, *input, *memory, *output, *workspace);
    EXPECT_TRUE(output->m_Leaves[0].m_Reverse);
    EXPECT_EQ(output->m_Duration, 3.0f);
    DestroyBlendTreeWorkspace(workspace, allocator);
    DestroyBlendTreeOutput(output, allocator);
    DestroyBlendTreeInput(input, allocator);
    DestroyBlendTreeMemory(memory, allocator);
    DestroyBlendTreeConstant(single, allocator);

    // An empty tree must be evaluated without any arrays behind its records, and reports a
    // duration of 1 instead of 0.
    BlendTreeConstant empty;
    BlendTreeOutput none;
    BlendTreeInput noInput;
    BlendTreeMemory noMemory;
    BlendTreeWorkspace noWorkspace;
    EvaluateBlendTree(empty, noInput, noMemory, none, noWorkspace);
    EXPECT_EQ(none.m_Duration, 1.0f);
    EXPECT_EQ(GetBlendTreeMaxBlendCount(empty), 0u);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);

    EvaluatedTree oneD(Root1d({0, 1, 2}), {1, 1, 1});
    // A 1-D node blends at most the two children around the value, however many it has. The
    // freeform node further down can give weight to all three of its children.
    EXPECT_EQ(GetBlendTreeMaxBlendCount(*oneD.tree), 2u);
    EXPECT_EQ(GetBlendTreeLeafCount(*oneD.tree), 3u);
    std::uint32_t ids[3];
    GetBlendTreeLeafClipIDs(*oneD.tree, ids);
    EXPECT_EQ(ids[2], 3u);
    EvaluatedTree twoD(Root2d(kBlendFreeformCartesian2d, {{0, 0}, {1, 0}, {0, 1}}), {1, 1, 1});
    EXPECT_EQ(GetBlendTreeMaxBlendCount(*twoD.tree), 3u);
}

TEST(BlendTreeTest, WeightsOfTheSpecifiedCases)
{
    struct Case
    {
        std::function<std::vector<TreeNode>()> tree;
        float x, y;
        std::vector<float> weights;
        const char* what;
    };
    // The star has a child at the centre, which can take up the remaining weight. The ring has
    // none, so there the remainder is shared among all its children.
    const std::vector<Vector2f> star = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const std::vector<Vector2f> ring = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    // In 1-D, 0.25 lies a quarter of the way from threshold 0 to 1, giving 0.75 and 0.25, and on
    // equal thresholds the later child wins. The star at (2, 1) lies outside its children, so 2
    // and 1 are divided by their sum of 3. For the ring at (0.2, 0.1) the remainder is 0.7, or
    // 0.175 for each of the 4 children, which makes 0.375, 0.275, 0.175 and 0.175.
    const Case cases[] = {
        {[] { return Root1d({0, 1, 2}); }, 0.25f, 0, {0.75f, 0.25f, 0}, "1-D 0.25"},
        {[] { return Root1d({0, 1, 2}); }, 1.5f, 0, {0, 0.5f, 0.5f}, "1-D 1.5"},
        {[] { return Root1d({0, 1, 2}); }, -5, 0, {1, 0, 0}, "1-D clamped low"},
        {[] { return Root1d({0, 1, 2}); }, 7, 0, {0, 0, 1}, "1-D clamped high"},
        {[] { return Root1d({0, 1, 1, 2}); }, 1, 0, {0, 0, 1, 0}, "1-D on equal thresholds"},
        {[&] { return Root2d(kBlendSimpleDirectional2d, star); }, 0.5f, 0.5f, {0, 0.5f, 0.5f, 0, 0}, "star (0.5, 0.5)"},
        {[&] { return Root2d(kBlendSimpleDirectional2d, star); }, 2, 1, {0, 2.0f / 3, 1.0f / 3, 0, 0}, "star (2, 1)"},
        {[&] { return Root2d(kBlendSimpleDirectional2d, star); }, 0, 0, {1, 0, 0, 0, 0}, "star centre"},
        {[&] { return Root2d(kBlendSimpleDirectional2d, ring); }, 0.2f, 0.1f, {0.375f, 0.275f, 0.175f, 0.175f}, "ring"},
        {[] { return Root2d(kBlendSimpleDirectional2d, {{0, 0}, {0, 0}, {1, 0}}); }, 0.3f, 0.2f, {0, 0, 0}, "two centres"},
        {[] { return Root2d(kBlendSimpleDirectional2d, {{1, 0}, {0, 2}}); }, -0.3f, -0.3f, {0.5f, 0.5f}, "rest above 1"},
        {[] { return Root2d(kBlendSimpleDirectional2d, {{1, 0}, {-1, 0}}); }, 0.5f, 0.5f, {0.5f, 0.5f}, "collinear"},
    };
    for (const Case& row : cases)
    {
        const std::vector<TreeNode> nodes = row.tree();
        EvaluatedTree tree(nodes, std::vector<float>(nodes.size() - 1, 1.0f));
        std::string error;
        // Every row has to pass the validator, including the one with two centres whose weights
        // are all 0.
        EXPECT_TRUE(ValidateBlendTreeConstant(*tree.tree, error)) << row.what << ": " << error;
        ExpectWeights(tree.Evaluate(row.x, row.y, std::uint32_t(nodes.size() - 1)), row.weights, row.what);
    }

    // Freeform directional at the centre: every angle is 0, so the pair values alone bound each child.
    EvaluatedTree directional(Root2d(kBlendFreeformDirectional2d, ring), {1, 1, 1, 1});
    const std::vector<float> weights = directional.Evaluate(0, 0, 4);
    float sum = 0;
    for (float w : weights)
        sum += w;
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
    for (float w : weights)
        EXPECT_TRUE(std::isfinite(w));
}

TEST(BlendTreeTest, SeededTreesSumToOneAndAreExactAtTheirChildren)
{
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937 random(3114);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int c = 0; c < 60; ++c)
    {
        // 1-D over ascending thresholds.
        std::vector<float> thresholds(3 + c % 4);
        // Every threshold is at least 0.1 above the last, so no two are equal and each child can
        // reach the full weight at its own threshold.
        float t = unit(random);
        for (float& threshold : thresholds)
            threshold = t += 0.1f + std::fabs(unit(random));
        EvaluatedTree oneD(Root1d(thresholds), std::vector<float>(thresholds.size(), 1.0f));
        for (std::size_t k = 0; k < thresholds.size(); ++k)
        {
            const std::vector<float> w = oneD.Evaluate(thresholds[k], 0, std::uint32_t(thresholds.size()));
            EXPECT_NEAR(w[k], 1.0f, 1e-5f) << "1-D child " << k;
        }
        // The value ranges from -4 to 4 and can fall outside the thresholds, where clamping must
        // still give a sum of 1.
        const std::vector<float> between = oneD.Evaluate(unit(random) * 4, 0, std::uint32_t(thresholds.size()));
        float sum = 0;
        for (float w : between)
            sum += w;
        EXPECT_NEAR(sum, 1.0f, 1e-5f);

        // Simple directional with children all around (so every direction has both sides) and a centre.
        std::vector<Vector2f> around{{0, 0}};
        const int count = 4 + c % 4;
        for (int k = 0; k < count; ++k)
        {
            // Each child strays at most 0.3 of a step from its even place, so neighbours are at
            // most 1.6 steps apart. With 4 children that is 144 degrees, still under the 180 at
            // which some direction would lack a child on one side.
            const float angle = (float(k) + 0.3f * unit(random)) * 6.2831853f / float(count);
            const float radius = 1.0f + 0.5f * unit(random);
            around.push_back({radius * std::cos(angle), radius * std::sin(angle)});
        }
        EvaluatedTree simple(Root2d(kBlendSimpleDirectional2d, around), std::vector<float>(around.size(), 1.0f));
        for (std::size_t k = 0; k < around.size(); ++k)
        {
            const std::vector<float> w = simple.Evaluate(around[k].x, around[k].y, std::uint32_t(around.size()));
            EXPECT_NEAR(w[k], 1.0f, 1e-5f) << "simple directional child " << k;
        }
        const std::vector<float> inside = simple.Evaluate(0.5f * unit(random), 0.5f * unit(random), std::uint32_t(around.size()));
        sum = 0;
        for (float w : inside)
            sum += w;
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
    }
}

TEST(BlendTreeTest, FreeformWeightsMatchTheReference)
{
    const std::vector<std::string> lines = animator_reference::ReadLines("blend_tree_model");
    // Without this check a missing or empty file would compare nothing and the test would pass.
    ASSERT_EQ(lines.size(), 600u) << "the reference cases were not written";
    int failures = 0;
    for (const std::string& line : lines)
    {
        // A line has four groups: the blend type as the second item of the first, then the
        // positions as x and y pairs, the point to evaluate and the expected weight of each child.
        const auto groups = animator_reference::Groups(line);
        const std::uint32_t type = std::uint32_t(std::stoul(groups[0][1]));
        const std::vector<float> p = animator_reference::Floats(groups[1]);
        const std::vector<float> point = animator_reference::Floats(groups[2]);
        const std::vector<float> expected = animator_reference::Floats(groups[3]);
        std::vector<Vector2f> positions;
        for (std::size_t i = 0; i + 1 < p.size(); i += 2)
            positions.push_back({p[i], p[i + 1]});
        EvaluatedTree tree(Root2d(type, positions), std::vector<float>(positions.size(), 1.0f));
        const std::vector<float> w = tree.Evaluate(point[0], point[1], std::uint32_t(positions.size()));
        // The comparison is written as a negated "not more than", so a weight that is NaN counts
        // as a failure too. All failures are counted, but only the first ten are printed.
        for (std::size_t k = 0; k < expected.size(); ++k)
            if (!(std::fabs(w[k] - expected[k]) <= 1e-4f) && ++failures <= 10)
                ADD_FAILURE() << line.substr(0, 80) << "\nchild " << k << ": " << w[k] << " expected " << expected[k];
    }
    EXPECT_EQ(failures, 0);
}

TEST(BlendTreeTest, DamagedTreesAreRefused)
{
    struct Case
    {
        const char* fault;
        std::function<void(std::vector<TreeNode>&)> damage;
    };
    // Each row breaks one rule of a sound 1-D tree with 3 leaves. The first makes node 2 a parent
    // of node 1, which comes before it, and also gives it a threshold and a parameter so that only
    // the order is wrong. The others use child 9 in a tree of 4 nodes, 2 thresholds for 3
    // children, an identifier that is no parameter, and 2 positions for 3 children.
    const Case cases[] = {
        {"does not come after", [](std::vector<TreeNode>& n) { n[2].children = {1}; n[2].clip = kNoClip; n[2].thresholds = {0}; n[2].eventX = kSpeed; }},
        {"inside the tree", [](std::vector<TreeNode>& n) { n[0].children[1] = 9; }},
        {"one threshold", [](std::vector<TreeNode>& n) { n[0].thresholds.pop_back(); }},
        {"does not hold as a float", [](std::vector<TreeNode>& n) { n[0].eventX = 99; }},
        {"n and n * n", [](std::vector<TreeNode>& n) {
             n[0].type = kBlendFreeformCartesian2d;
             n[0].eventY = kDirection;
             n[0].positions = {{0, 0}, {1, 0}};
         }},
    };
    for (const Case& row : cases)
    {
        std::vector<TreeNode> nodes = Root1d({0, 1, 2});
        row.damage(nodes);
        TestAllocator allocator;
        BlendTreeConstant* tree = BuildTree(nodes, {kSpeed, kDirection}, allocator);
        std::string error;
        EXPECT_FALSE(ValidateBlendTreeConstant(*tree, error)) << row.fault;
        // The message has to name the expected fault, so a tree refused for some other reason does
        // not pass.
        EXPECT_NE(error.find(row.fault), std::string::npos) << error;
        DestroyBlendTreeConstant(tree, allocator);
        EXPECT_EQ(allocator.LiveBlocks(), 0u);
    }
}

TEST(BlendTreeTest, CreateFunctionsRefusedAtAnyStepReturnNullAndLeakNothing)
{
    TestAllocator allocator;
    BlendTreeConstant* tree = BuildTree(Root1d({0, 1, 2}), {kSpeed}, allocator);
    // The numbers are exact here, so a change in how many allocations a Create function makes must
    // be matched in its row.
    EXPECT_EQ(CheckCreateFailsCleanly([](TestAllocator& a) { return CreateSingleClipBlendTree(3, a); },
                                      [](BlendTreeConstant* t, TestAllocator& a) { DestroyBlendTreeConstant(t, a); }),
              3);
    EXPECT_EQ(CheckCreateFailsCleanly([&](TestAllocator& a) { return CreateBlendTreeMemory(*tree, a); },
                                      [](BlendTreeMemory* m, TestAllocator& a) { DestroyBlendTreeMemory(m, a); }),
              2);
    EXPECT_EQ(CheckCreateFailsCleanly([&](TestAllocator& a) { return CreateBlendTreeInput(*tree, a); },
                                      [](BlendTreeInput* i, TestAllocator& a) { DestroyBlendTreeInput(i, a); }),
              3);
    EXPECT_EQ(CheckCreateFailsCleanly([](TestAllocator& a) { return CreateBlendTreeOutput(4, a); },
                                      [](BlendTreeOutput* o, TestAllocator& a) { DestroyBlendTreeOutput(o, a); }),
              2);
    EXPECT_EQ(CheckCreateFailsCleanly([&](TestAllocator& a) { return CreateBlendTreeWorkspace(*tree, a); },
                                      [](BlendTreeWorkspace* w, TestAllocator& a) { DestroyBlendTreeWorkspace(w, a); }),
              4);
    DestroyBlendTreeConstant(tree, allocator);
    // Covers the tree made at the top of the test; the creations that are made to fail use the
    // allocator handed to each lambda.
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}
