/*
 * Checks how normalized times turn into clip times, how transforms and human poses are gathered
 * from a clip's curves, and how damaged constants are refused. The pose and transform tests use
 * clips of constant curves, so each result can be traced through m_IndexArray, which maps an entry
 * of the pose to a curve number, to one known value. Entries the tests leave unset stand for
 * missing curves and must give defaults. The damage test starts each row from a good constant,
 * changes one thing and looks for that fault in the error text.
 */
#include "Runtime/Animator/kinetra/ClipMuscleEvaluation.h"

#include "Tests/Runtime/Animator/kinetra/ClipFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace kinetra::animation;

TEST(ClipTimeTest, NormalizedTimesBecomeClipTimesWithTheirCycles)
{
    struct Case
    {
        float n, offset;
        bool loop, reverse;
        float u, cycles;
        bool negativeZeroCycles;
    };
    // The offset is added only when looping. The sum is cut toward zero to give the cycles, and
    // the rest is u: 1.25 + 0.5 = 1.75 gives 1 and 0.75. Without a loop u is held to 0..1 while
    // the cycles still count, so -2 gives u = 0 and -2 cycles. Reversing then turns u into 1 - u.
    const Case cases[] = {
        {1.5f, 0.25f, false, false, 1.0f, 1.0f, false},   // the offset does not apply without a loop
        {1.25f, 0.5f, true, false, 0.75f, 1.0f, false},
        {-0.5f, 0.25f, true, false, -0.25f, -0.0f, true}, // before the start: -0 cycles
        {1.75f, 0.0f, true, true, 0.25f, 1.0f, false},
        {-2.0f, 0.0f, false, false, 0.0f, -2.0f, false},
        {0.4f, 0.0f, false, true, 0.6f, 0.0f, false},
    };
    for (const Case& row : cases)
    {
        float u = 0, cycles = 0;
        const float time = ComputeClipTime(row.n, 1.0f, 3.0f, row.offset, row.loop, row.reverse, u, cycles);
        EXPECT_FLOAT_EQ(u, row.u) << row.n << " " << row.offset;
        // The clip runs from 1 to 3, so u = 0.75 is time 2.5, and the negative u of -0.25 is time
        // 0.5, before the start.
        EXPECT_FLOAT_EQ(time, 1.0f + 2.0f * row.u);
        EXPECT_FLOAT_EQ(cycles, row.cycles);
        // Minus zero compares equal to zero, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(cycles), row.negativeZeroCycles || row.cycles < 0) << row.n;
    }
}

namespace
{
// A muscle constant over a clip of constant curves only, curve i holding values[i].
struct ConstantMuscleClip
{
    std::unique_ptr<ClipFixture> fixture;
    std::unique_ptr<ClipMuscleConstant> constant = std::make_unique<ClipMuscleConstant>();
    std::vector<ValueDelta> deltas;

    explicit ConstantMuscleClip(const std::vector<float>& values)
        : fixture(std::make_unique<ClipFixture>(0, std::vector<std::uint32_t>{}, 0, 0, 0.0f, 0.0f,
                                                std::vector<float>{}, values))
    {
        constant->m_Clip.Set(&fixture->clip);
        // The first member is the start value. It is twice the curve's value, so a pose taken from
        // the deltas cannot be confused with one taken from the curves.
        for (float v : values)
            deltas.push_back({v * 2.0f, v});
        fixture->Fill(constant->m_ValueArrayDelta, deltas);
    }
    // The fixture does not free the delta block. This body runs before the members are destroyed,
    // so the fixture's allocator still exists.
    ~ConstantMuscleClip() { fixture->allocator.Deallocate(constant->m_ValueArrayDelta.data()); }
};
} // namespace

TEST(ClipMuscleTest, XformsComeFromTheirCurvesWithMissingOnesAtTheirDefaults)
{
    ConstantMuscleClip muscle({1.0f, 2.0f, 3.0f, -2.0f, 0.5f});
    ClipMemory* memory = CreateClipMemory(muscle.fixture->clip, 5, muscle.fixture->allocator);
    // The motion has its translation and only a w curve; the root has nothing.
    for (std::int32_t k = 0; k < 3; ++k)
        muscle.constant->m_IndexArray[std::uint32_t(k)] = k;
    // A transform has seven entries: translation x, y, z, then rotation x, y, z, w. Entry 6 is
    // therefore w, and its curve holds -2, which normalises to -1.
    muscle.constant->m_IndexArray[6] = 3;
    muscle.constant->m_IndexArray[kGoalCurveStart + 7 * 2 + 4] = 4; // left hand rotation y
    const kinetra::math::xform motion = EvaluateMotionX(*muscle.constant, *memory, 0.0f);
    EXPECT_EQ(motion.t.x, 1.0f);
    EXPECT_EQ(motion.t.z, 3.0f);
    EXPECT_NEAR(motion.q.w, -1.0f, 1e-6f) << "the normalised (0, 0, 0, w)";
    const kinetra::math::xform root = EvaluateRootX(*muscle.constant, *memory, 0.0f);
    EXPECT_EQ(root.q.w, 1.0f);
    EXPECT_EQ(root.t.x, 0.0f);
    const kinetra::math::xform hand = EvaluateGoalX(*muscle.constant, *memory, 0.0f, 2);
    // A missing w counts as 1, so the rotation before normalising is (0, 0.5, 0, 1) with length
    // sqrt(1.25), and y comes out near 0.447.
    EXPECT_NEAR(hand.q.y, 0.5f / std::sqrt(1.25f), 1e-6f);
    EXPECT_EQ(GetClipCurveCount(*muscle.constant), 5u);
    DestroyClipMemory(memory, muscle.fixture->allocator);
}

TEST(ClipMuscleTest, HumanPosesTakeTheirMusclesAndZeroForMissingCurves)
{
    ConstantMuscleClip muscle({0.25f, 0.5f, 4.0f});
    muscle.constant->m_IndexArray[kRootCurveStart + 1] = 2;
    muscle.constant->m_IndexArray[kBodyMuscleCurveStart + 3] = 0;
    muscle.constant->m_IndexArray[kLeftHandCurveStart + 19] = 1;
    auto pose = std::make_unique<kinetra::human::HumanPose>();
    // Filled beforehand, so that the zeros expected below show the hand was written and not
    // skipped.
    for (float& dof : pose->m_RightHandPose.m_DoFArray)
        dof = 5.0f;
    pose->m_GoalArray[1].m_WeightT = 0.7f;
    // Indexed by curve number, like the values of an evaluated clip: the entry for the root's y
    // names curve 2, so t.y becomes 4.
    const float values[] = {0.25f, 0.5f, 4.0f};
    GetHumanPose(*muscle.constant, values, *pose);
    EXPECT_EQ(pose->m_RootX.t.y, 4.0f);
    EXPECT_EQ(pose->m_RootX.q.w, 1.0f);
    EXPECT_EQ(pose->m_DoFArray[3], 0.25f);
    EXPECT_EQ(pose->m_DoFArray[4], 0.0f);
    EXPECT_EQ(pose->m_LeftHandPose.m_DoFArray[19], 0.5f);
    for (float dof : pose->m_RightHandPose.m_DoFArray)
        EXPECT_EQ(dof, 0.0f) << "a clip without hand curves zeroes the hand";
    EXPECT_EQ(pose->m_GoalArray[1].m_WeightT, 0.7f) << "goal weights are not the clip's";

    GetHumanPoseAtStart(*muscle.constant, muscle.constant->m_ValueArrayDelta.data(), *pose);
    // Start values are double the curve values, so curve 2 gives 2 * 4 = 8 and curve 0 gives 2 *
    // 0.25 = 0.5.
    EXPECT_EQ(pose->m_RootX.t.y, 8.0f);
    EXPECT_EQ(pose->m_DoFArray[3], 0.5f);
}

TEST(ClipMuscleTest, DamagedConstantsAreRefusedWithTheirFault)
{
    // Two streamed curves, one dense, one constant: four curves.
    const std::vector<std::uint32_t> words = StreamWords({{0.0f, {{0, 0, 0, 0, 1}, {1, 0, 0, 0, 2}}}, {5.0f, {}}});
    struct Case
    {
        const char* fault;
        std::function<void(ClipFixture&, ClipMuscleConstant&)> damage;
    };
    // The stream has 14 words; word 1 is the first block's key count and word 2 its first key's
    // curve. Three keys would need 2 + 3 * 5 = 17 words, and dropping a word leaves the closing
    // block one of its two header words. Two samples cannot cover three frames. Four curves allow
    // the numbers 0 to 3, so 4 is the first one out of range.
    const Case cases[] = {
        {"", [](ClipFixture&, ClipMuscleConstant&) {}},
        {"names curve 2", [](ClipFixture& f, ClipMuscleConstant&) { f.clip.m_StreamedClip.data[2] = 2; }},
        {"counts -1 keys", [](ClipFixture& f, ClipMuscleConstant&) { f.clip.m_StreamedClip.data[1] = 0xFFFFFFFFu; }},
        {"runs past", [](ClipFixture& f, ClipMuscleConstant&) { f.clip.m_StreamedClip.data[1] = 3; }},
        {"no room for its header", [](ClipFixture& f, ClipMuscleConstant&) { f.clip.m_StreamedClip.data.m_Size -= 1; }},
        {"counts -2 frames", [](ClipFixture& f, ClipMuscleConstant&) { f.clip.m_DenseClip.m_FrameCount = -2; }},
        {"samples for", [](ClipFixture& f, ClipMuscleConstant&) { f.clip.m_DenseClip.m_FrameCount = 3; }},
        {"but no frames", [](ClipFixture& f, ClipMuscleConstant&) { f.clip.m_DenseClip.m_FrameCount = 0; }},
        {"not a finite", [](ClipFixture& f, ClipMuscleConstant&) { f.clip.m_DenseClip.m_SampleRate = NAN; }},
        {"binding names 3", [](ClipFixture& f, ClipMuscleConstant&) { f.binding->m_ValueArray.m_Size = 3; }},
        {"start and stop", [](ClipFixture&, ClipMuscleConstant& c) { c.m_ValueArrayDelta.m_Size = 5; }},
        {"curve 4", [](ClipFixture&, ClipMuscleConstant& c) { c.m_IndexArray[12] = 4; }},
        {"curve -2", [](ClipFixture&, ClipMuscleConstant& c) { c.m_IndexArray[0] = -2; }},
    };
    for (const Case& row : cases)
    {
        // Built anew for each row, so that one row's damage cannot reach the next.
        ClipFixture fixture(2, words, 1, 2, 30.0f, 0.0f, {1.0f, 2.0f}, {3.0f});
        auto constant = std::make_unique<ClipMuscleConstant>();
        constant->m_Clip.Set(&fixture.clip);
        std::vector<ValueDelta> deltas(4);
        fixture.Fill(constant->m_ValueArrayDelta, deltas);
        constant->m_IndexArray[12] = 3;
        row.damage(fixture, *constant);
        std::string error;
        const bool valid = ValidateClipMuscleConstant(*constant, error);
        EXPECT_EQ(valid, *row.fault == '\0') << row.fault << ": " << error;
        // The message has to contain the row's own fault, so a constant refused for another reason
        // fails the row.
        EXPECT_NE(error.find(row.fault), std::string::npos) << error;
        // Sizes changed by the damage go back to the counts the arrays were made with before
        // anything is freed. The delta block is freed by hand because the fixture's destructor
        // does not cover it.
        constant->m_ValueArrayDelta.m_Size = 4;
        fixture.allocator.Deallocate(constant->m_ValueArrayDelta.data());
        fixture.clip.m_StreamedClip.data.m_Size = std::uint32_t(words.size());
        fixture.binding->m_ValueArray.m_Size = 4;
    }
}
