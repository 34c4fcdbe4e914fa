/*
 * Evaluates small clips built by ClipFixture, and one clip read from reference lines, and compares
 * the curve values with results worked out by hand or listed beside the times. Evaluation ties a
 * fixture to one ClipMemory and one ClipOutput; the memory keeps the stream cursor and the cached
 * coefficients between calls, so the order of the times in a test is part of what it checks.
 * Further tests cut the key stream short and make the create functions fail.
 */
#include "Runtime/Animator/kinetra/ClipEvaluation.h"

#include "Tests/Runtime/Animator/kinetra/ClipFixture.h"
#include "Tests/Runtime/Animator/kinetra/ReferenceCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <sstream>

using namespace kinetra::animation;

namespace
{
// Two curves: curve 0 linear from 1 at t = 0 (slope 2), curve 1 keyed at 0 and again at 1.
std::vector<StreamBlock> TwoCurveBlocks()
{
    // Curve 0 is 2t + 1. Curve 1 is 5 until t = 1 and 7 + (t - 1)^2 from then on. The blocks take
    // 12, 7 and 2 words, and the last one, without keys, closes the stream.
    return {{0.0f, {{0, 0, 0, 2, 1}, {1, 0, 0, 0, 5}}}, {1.0f, {{1, 0, 1, 0, 7}}}, {10.0f, {}}};
}

// Memory and output come from the fixture's allocator and are returned to it, so the fixture must
// outlive this object.
struct Evaluation
{
    ClipFixture& fixture;
    ClipMemory* memory;
    ClipOutput* output;

    explicit Evaluation(ClipFixture& f)
        : fixture(f),
          memory(CreateClipMemory(f.clip, static_cast<std::int32_t>(GetClipCurveCount(f.clip)), f.allocator)),
          output(CreateClipOutput(static_cast<std::int32_t>(GetClipCurveCount(f.clip)), f.allocator))
    {
    }
    ~Evaluation()
    {
        DestroyClipOutput(output, fixture.allocator);
        DestroyClipMemory(memory, fixture.allocator);
    }
    // Returns the same output buffer on each call, so values read through an earlier pointer
    // change with the next one.
    const float* At(float time)
    {
        EvaluateClip(fixture.clip, time, *memory, *output);
        return output->m_Values;
    }
};
} // namespace

TEST(ClipEvaluationTest, TheCursorAppliesEachBlockOnceForwardAndRewindsBackward)
{
    ClipFixture fixture(2, StreamWords(TwoCurveBlocks()), 0, 0, 0, 0, {}, {});
    Evaluation evaluation(fixture);
    // Minus infinity lies before any clip time, so the first evaluation counts as a step forward.
    EXPECT_EQ(evaluation.memory->m_Streamed.m_Time, -INFINITY);

    const float* values = evaluation.At(0.5f);
    EXPECT_FLOAT_EQ(values[0], 2.0f);
    EXPECT_FLOAT_EQ(values[1], 5.0f);
    const std::int32_t afterFirst = evaluation.memory->m_Streamed.m_ReadOffset;
    // The offset counts bytes: a header of two words is 8, and each key of five words is 20, which
    // gives 48 after the first block.
    EXPECT_EQ(afterFirst, 8 + 2 * 20);

    // The same time again applies nothing: a damaged cache would show if it did.
    evaluation.memory->m_Streamed.m_Caches[1].m_Coefficient0 = 99.0f;
    values = evaluation.At(0.5f);
    EXPECT_FLOAT_EQ(values[1], 99.0f);
    EXPECT_EQ(evaluation.memory->m_Streamed.m_ReadOffset, afterFirst);

    values = evaluation.At(1.0f); // exactly the block's time applies it
    EXPECT_FLOAT_EQ(values[1], 7.0f);
    values = evaluation.At(1.5f);
    EXPECT_FLOAT_EQ(values[0], 4.0f);
    EXPECT_FLOAT_EQ(values[1], 7.25f);

    values = evaluation.At(0.25f); // earlier: back to the first block, which overwrites the damage
    EXPECT_FLOAT_EQ(values[1], 5.0f);
    EXPECT_EQ(evaluation.memory->m_Streamed.m_ReadOffset, afterFirst);
    // Evaluating a single curve moves the same cursor: from 0.25 it goes forward over the block at
    // t = 1 again and gives 7 + 0.5^2.
    EXPECT_FLOAT_EQ(EvaluateClipCurve(fixture.clip, 1.5f, *evaluation.memory, 1), 7.25f);
}

TEST(ClipEvaluationTest, DenseAndConstantCurvesFollowTheirRules)
{
    // Frames 0, 1, 2 of one curve at 10 frames a second from t = 1.
    ClipFixture fixture(0, {}, 1, 3, 10.0f, 1.0f, {0.0f, 1.0f, 3.0f}, {7.0f, 8.0f});
    Evaluation evaluation(fixture);
    struct Case
    {
        float time, value;
    };
    // The position in frames is (time - 1) * 10, so 1.15 gives 1.5, halfway between the samples 1
    // and 3. Past the last frame the last sample holds. Half a frame before the start, the line of
    // the first segment is carried back to -0.5, but five frames before it the result is the first
    // sample.
    for (const Case& row : {Case{1.05f, 0.5f}, Case{1.15f, 2.0f}, Case{1.2f, 3.0f}, Case{9.0f, 3.0f},
                            Case{0.95f, -0.5f}, Case{0.5f, 0.0f}})
    {
        const float* values = evaluation.At(row.time);
        EXPECT_NEAR(values[0], row.value, 1e-5f) << "time " << row.time;
        EXPECT_EQ(values[1], 7.0f);
        EXPECT_EQ(values[2], 8.0f);
        EXPECT_NEAR(EvaluateClipCurve(fixture.clip, row.time, *evaluation.memory, 0), row.value, 1e-5f);
    }
    // Curves are numbered streamed first, then dense, then constant. The dense curve is 0 here, so
    // curve 2 is the second constant.
    EXPECT_EQ(EvaluateClipCurve(fixture.clip, 0.0f, *evaluation.memory, 1 + 1), 8.0f);

    ClipFixture streamedOnly(2, StreamWords(TwoCurveBlocks()), 0, 0, 0, 0, {}, {});
    Evaluation noConstants(streamedOnly);
    EXPECT_EQ(noConstants.memory->m_ConstantCount, 0);
    noConstants.output->m_Values[1] = 0.0f;
    EXPECT_FLOAT_EQ(noConstants.At(0.0f)[0], 1.0f);
}

TEST(ClipEvaluationTest, AStreamThatEndsEarlyStopsAtItsEnd)
{
    const std::vector<std::uint32_t> words = StreamWords(TwoCurveBlocks());
    ASSERT_EQ(words.size(), 21u);
    struct Case
    {
        std::size_t keep; // words of the stream left
        float curve1AtFive;
    };
    // Without the last block (the second still applies); cut inside the second block's key; cut
    // inside its header.
    for (const Case& row : {Case{19, 7.0f + 16.0f}, Case{17, 5.0f}, Case{13, 5.0f}})
    {
        ClipFixture fixture(2, std::vector<std::uint32_t>(words.begin(), words.begin() + std::ptrdiff_t(row.keep)), 0, 0,
                            0, 0, {}, {});
        Evaluation evaluation(fixture);
        const float* values = evaluation.At(5.0f);
        EXPECT_FLOAT_EQ(values[0], 11.0f);
        EXPECT_FLOAT_EQ(values[1], row.curve1AtFive) << "words kept " << row.keep;
        EXPECT_LE(evaluation.memory->m_Streamed.m_ReadOffset, std::int32_t(row.keep * 4));
    }
}

TEST(ClipEvaluationTest, AWrittenClipMatchesHermiteSplinesForwardBackwardAndOnJumps)
{
    const std::vector<std::string> lines = animator_reference::ReadLines("clip_model");
    // The lines below are indexed without a further check, so a missing or short reference has to
    // stop the test here.
    ASSERT_GT(lines.size(), 100u) << "the reference clip was not written";
    std::istringstream header(lines[0]);
    std::string word;
    std::uint32_t s = 0, d = 0, c = 0;
    header >> word >> s >> d >> c;
    std::vector<std::uint32_t> words;
    const auto streamGroups = animator_reference::Groups(lines[1]);
    for (const std::string& w : streamGroups[0])
        if (w != "stream")
            words.push_back(static_cast<std::uint32_t>(std::stoul(w, nullptr, 16)));
    const auto dense = animator_reference::Groups(lines[2]);
    const std::vector<float> samples = animator_reference::Floats(dense[1]);
    const std::vector<float> constants = animator_reference::Floats(animator_reference::Groups(lines[3])[1]);
    ClipFixture fixture(s, words, d, std::stoi(dense[0][1]), animator_reference::HexFloat(dense[0][2]),
                        animator_reference::HexFloat(dense[0][3]), samples, constants);
    ASSERT_EQ(GetClipCurveCount(fixture.clip), s + d + c);
    Evaluation evaluation(fixture);
    // A second memory has its own cursor, so the evaluations of single curves cannot lean on
    // blocks that the full evaluation has already applied.
    ClipMemory* curveMemory = CreateClipMemory(fixture.clip, std::int32_t(s + d + c), fixture.allocator);
    std::mt19937 random(31121);
    int failures = 0;
    for (std::size_t i = 4; i < lines.size(); ++i)
    {
        const auto groups = animator_reference::Groups(lines[i]);
        const float time = animator_reference::HexFloat(groups[0][1]);
        const std::vector<float> expected = animator_reference::Floats(groups[1]);
        const float* values = evaluation.At(time);
        const std::uint32_t curve = random() % (s + d + c);
        const float single = EvaluateClipCurve(fixture.clip, time, *curveMemory, curve);
        // The count goes up only on a mismatch. The limit of ten affects just the printing, and
        // the full count is checked after the loop.
        for (std::uint32_t j = 0; j < s + d + c; ++j)
            if (!animator_reference::Near(values[j], expected[j], 1e-5f) && ++failures <= 10)
                ADD_FAILURE() << "time " << time << " curve " << j << ": " << values[j] << " expected " << expected[j];
        if (!animator_reference::Near(single, expected[curve], 1e-5f) && ++failures <= 10)
            ADD_FAILURE() << "time " << time << " curve " << curve << " alone: " << single;
    }
    EXPECT_EQ(failures, 0);
    DestroyClipMemory(curveMemory, fixture.allocator);
}

TEST(ClipEvaluationTest, CreateFunctionsRefusedAtAnyStepReturnNullAndLeakNothing)
{
    ClipFixture fixture(2, StreamWords(TwoCurveBlocks()), 0, 0, 0, 0, {}, {3.0f});
    // Two streamed curves and one constant make the count of 3. The lambda takes its memory from
    // the allocator it is handed, not from the fixture's, so that the helper controls whether a
    // request succeeds.
    EXPECT_EQ(CheckCreateFailsCleanly([&](TestAllocator& a) { return CreateClipMemory(fixture.clip, 3, a); },
                                      [](ClipMemory* m, TestAllocator& a) { DestroyClipMemory(m, a); }),
              2);
    EXPECT_EQ(CheckCreateFailsCleanly([&](TestAllocator& a) { return CreateClipOutput(3, a); },
                                      [](ClipOutput* o, TestAllocator& a) { DestroyClipOutput(o, a); }),
              2);
    // Destroying null has to be accepted, because a failed create returns null.
    DestroyClipMemory(nullptr, fixture.allocator);
    DestroyClipOutput(nullptr, fixture.allocator);
}
