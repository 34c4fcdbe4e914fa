/*
 * Evaluates root motion on small hand-made clips and compares the step between two times and the
 * current pose with worked numbers, then with cases from a reference file. MotionClip joins a
 * dense seven-curve clip, the muscle constant that points at it and the evaluation memory; its
 * Evaluate runs one step into a fresh output. Tests change the switches on the constant between
 * calls, so a switch stays on for later steps until it is reset. WorkedPath supplies a path whose
 * values can be computed by hand at any time.
 */
#include "Runtime/Animator/kinetra/RootMotion.h"

#include "Runtime/Animator/kinetra/ClipEvaluation.h"
#include "Runtime/Animator/kinetra/MathOps.h"

#include "Tests/Runtime/Animator/kinetra/ClipFixture.h"
#include "Tests/Runtime/Animator/kinetra/ReferenceCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace kinetra::animation;
using kinetra::math::float4;
using kinetra::math::xform;

namespace
{
// A muscle constant whose seven motion curves are dense frames at `rate` frames a second.
struct MotionClip
{
    std::unique_ptr<ClipFixture> fixture;
    std::unique_ptr<ClipMuscleConstant> constant = std::make_unique<ClipMuscleConstant>();
    ClipMemory* memory = nullptr;

    // Seven floats make one frame, so the 35 floats of WorkedPath become five frames, which at 4
    // frames a second span 0 to 1 second and fit the stop time set below.
    MotionClip(const std::vector<float>& frames, float rate)
        : fixture(std::make_unique<ClipFixture>(0, std::vector<std::uint32_t>{}, 7,
                                                static_cast<std::int32_t>(frames.size() / 7), rate, 0.0f, frames,
                                                std::vector<float>{}))
    {
        constant->m_Clip.Set(&fixture->clip);
        // Motion curve k reads clip curve k: three lanes of translation, then four of rotation,
        // the order in which WorkedPath writes a frame.
        for (std::uint32_t k = 0; k < 7; ++k)
            constant->m_IndexArray[k] = static_cast<std::int32_t>(k);
        constant->m_StartTime = 0.0f;
        constant->m_StopTime = 1.0f;
        constant->m_KeepOriginalPositionY = false;
        memory = CreateClipMemory(fixture->clip, 7, fixture->allocator);
    }
    // The body runs before the members are destroyed, so the fixture's allocator still exists when
    // the memory is given back to it.
    ~MotionClip() { DestroyClipMemory(memory, fixture->allocator); }

    MotionOutput Evaluate(float previous, float current)
    {
        ClipMuscleInput input;
        input.m_PreviousTime = previous;
        input.m_Time = current;
        MotionOutput output;
        EvaluateGenericRootMotion(*constant, input, output, *memory);
        return output;
    }
};

// A quaternion holds half the angle: 90 degrees gives y = w = sin(45 degrees), about 0.7071.
float4 Yaw(float degrees)
{
    const float half = degrees * 0.5f * 3.14159265f / 180.0f;
    return float4{0.0f, std::sin(half), 0.0f, std::cos(half)};
}

// The path T(u) = (1 + u, 0.5 + 0.25 u, 0.3 + 2 u) with a yaw of 30 + 90 u degrees and a tilt,
// keyed at u = 0, 0.25, 0.5, 0.75, 1.
std::vector<float> WorkedPath()
{
    std::vector<float> frames;
    // A turn of 0.2 radians about x. Multiplied on the right of a yaw, it scales the yaw's y and w
    // by the same cosine, so dropping x and z and normalising gives the plain yaw back.
    const float4 tilt{std::sin(0.1f), 0.0f, 0.0f, std::cos(0.1f)};
    for (int k = 0; k < 5; ++k)
    {
        const float u = 0.25f * float(k);
        const float4 q = kinetra::math::QuatMul(Yaw(30.0f + 90.0f * u), tilt);
        frames.insert(frames.end(), {1 + u, 0.5f + 0.25f * u, 0.3f + 2 * u, q.x, q.y, q.z, q.w});
    }
    return frames;
}
} // namespace

TEST(RootMotionTest, TheWorkedPathGivesItsDeltaAndCurrentYaw)
{
    struct Case
    {
        float offsetY;
        float4 deltaT;
        float currentYaw;
    };
    // From u = 0.25 to 0.5 the path moves by (0.25, 0.0625, 0.5) while the yaw goes from 52.5 to
    // 75 degrees. The delta is that move seen from the earlier yaw: x = 0.25 * cos 52.5 - 0.5 *
    // sin 52.5 = -0.24449. An offset of -30 makes the earlier yaw 22.5, giving x = 0.03963, and
    // the current one 45.
    for (const Case& row : {Case{0.0f, {-0.24449f, 0.0625f, 0.50272f, 0}, 75.0f},
                            Case{-30.0f, {0.03963f, 0.0625f, 0.55761f, 0}, 45.0f}})
    {
        MotionClip clip(WorkedPath(), 4.0f);
        clip.constant->m_OrientationOffsetY = row.offsetY;
        const MotionOutput out = clip.Evaluate(0.25f, 0.5f);
        EXPECT_NEAR(out.m_DX.t.x, row.deltaT.x, 1e-4f) << row.offsetY;
        EXPECT_NEAR(out.m_DX.t.y, row.deltaT.y, 1e-4f);
        EXPECT_NEAR(out.m_DX.t.z, row.deltaT.z, 1e-4f);
        // The offset shifts both yaws alike, so the turn between them stays 75 - 52.5 = 22.5
        // degrees in both rows.
        const float4 yaw = Yaw(22.5f);
        EXPECT_NEAR(out.m_DX.q.y, yaw.y, 1e-5f);
        EXPECT_NEAR(out.m_DX.q.w, yaw.w, 1e-5f);
        const float4 current = Yaw(row.currentYaw);
        // The absolute value is taken because q and -q are the same rotation and either may come
        // out.
        EXPECT_NEAR(std::fabs(out.m_MotionX.q.y), current.y, 1e-5f) << "tilt removed";
        EXPECT_EQ(out.m_MotionX.q.x, 0.0f);
        EXPECT_NEAR(out.m_MotionX.t.z, 0.3f + 1.0f, 1e-5f) << "translations are not turned";
    }
}

TEST(RootMotionTest, SwitchesAndTheirEdgeCases)
{
    MotionClip clip(WorkedPath(), 4.0f);
    clip.constant->m_MotionStartX.t = float4{1.0f, 0.5f, 0.3f, 0.0f};
    clip.constant->m_KeepOriginalPositionY = true;
    clip.constant->m_Level = 0.5f;
    MotionOutput out = clip.Evaluate(0.25f, 0.5f);
    EXPECT_NEAR(out.m_MotionStartX.t.y, 0.5f, 1e-6f) << "the start's height is 0 before the level";
    // The height at u = 0.5 is 0.625; the start's 0.5 is taken off and the level of 0.5 added.
    EXPECT_NEAR(out.m_MotionX.t.y, 0.625f - 0.5f + 0.5f, 1e-6f);

    clip.constant->m_KeepOriginalPositionY = false;
    clip.constant->m_Level = 0.0f;
    clip.constant->m_LoopBlendPositionXZ = true;
    out = clip.Evaluate(0.25f, 0.5f);
    EXPECT_EQ(out.m_DX.t.x, 0.0f);
    EXPECT_EQ(out.m_DX.t.z, 0.0f);
    EXPECT_EQ(out.m_MotionX.t.x, 1.0f) << "current at the start's horizontal position";
    clip.constant->m_LoopBlendPositionXZ = false;

    clip.constant->m_OrientationOffsetY = 200.0f; // acts as a half turn
    out = clip.Evaluate(0.5f, 0.5f);
    // The expected yaw is 180 + 75 = 255 degrees, whose half angle has a sine of 0.793. An offset
    // used as the full 200 would give 0.676, far outside the tolerance.
    const float4 turned = kinetra::math::QuatMul(Yaw(180.0f), Yaw(75.0f));
    EXPECT_NEAR(std::fabs(out.m_MotionX.q.y), std::fabs(turned.y), 2e-3f);
    EXPECT_EQ(out.m_DX.q.w, 1.0f) << "equal times give the identity delta";

    // A root rotation without y and w projects to the identity instead of dividing by zero.
    const xform projected = MotionProjection(xform{{1, 2, 3, 0}, {1, 0, 0, 0}, {1, 1, 1, 1}});
    // The input has only an x part in its rotation, so the y and w that a yaw is built from have
    // length zero. The translation passes through unchanged.
    EXPECT_EQ(projected.q.w, 1.0f);
    EXPECT_EQ(projected.t.y, 2.0f);

    // Without motion curves: identity delta and current, start and stop untouched.
    clip.constant->m_IndexArray[0] = -1;
    // The fields are filled with marker values first, which tells a field that was written (the
    // delta, back to 0) from one left alone (the start, still 9). A fresh output from Evaluate
    // could not show this.
    MotionOutput untouched;
    untouched.m_MotionStartX.t.x = 9.0f;
    untouched.m_DX.t.x = 4.0f;
    ClipMuscleInput input;
    input.m_Time = 0.5f;
    EvaluateGenericRootMotion(*clip.constant, input, untouched, *clip.memory);
    EXPECT_EQ(untouched.m_DX.t.x, 0.0f);
    EXPECT_EQ(untouched.m_MotionStartX.t.x, 9.0f);
}

TEST(RootMotionTest, LoopsWrapForwardAndBackwardThroughTheirEnds)
{
    MotionClip clip(WorkedPath(), 4.0f);
    clip.constant->m_LoopTime = true;
    clip.constant->m_MotionStartX.t = float4{1.0f, 0.5f, 0.3f, 0.0f};
    clip.constant->m_MotionStartX.q = Yaw(30.0f);
    // Start and stop repeat the path's poses at u = 0 and u = 1, so a step through the end joins
    // the two pieces without a jump.
    clip.constant->m_MotionStopX.t = float4{2.0f, 0.75f, 2.3f, 0.0f};
    clip.constant->m_MotionStopX.q = Yaw(120.0f);
    // 0.8 to 0.2 through the end is a step of 0.4 forward (a yaw of 36 degrees), 1.1 to 0.9 one
    // of 0.2 backward through the start; a step of exactly half a cycle is no wrap.
    struct Case
    {
        float previous, current, yawDegrees;
    };
    // Yaw changes by 90 degrees over the cycle, hence 0.4 * 90 = 36 and -0.2 * 90 = -18. In the
    // last row 1.25 falls back to 0.25, and 0.25 - 0.75 = -0.5 is taken as it stands: -45 degrees.
    for (const Case& row : {Case{0.8f, 1.2f, 36.0f}, Case{1.1f, 0.9f, -18.0f}, Case{0.75f, 1.25f, -45.0f}})
    {
        const MotionOutput out = clip.Evaluate(row.previous, row.current);
        EXPECT_NEAR(out.m_DX.q.y, Yaw(row.yawDegrees).y, 5e-3f) << row.previous << " to " << row.current;
    }
    const MotionOutput whole = clip.Evaluate(0.5f, 1.5f);
    EXPECT_EQ(whole.m_DX.q.w, 1.0f) << "a whole cycle is no step";
    EXPECT_EQ(whole.m_DX.t.x, 0.0f);
}

TEST(RootMotionTest, SeededPathsMatchTheReference)
{
    const std::vector<std::string> lines = animator_reference::ReadLines("root_motion_model");
    // ReadLines returns an empty list when the file cannot be opened, so without this count the
    // loop would not run and the test would pass.
    ASSERT_EQ(lines.size(), 500u) << "the reference cases were not written";
    int failures = 0;
    for (const std::string& line : lines)
    {
        // Groups in order: switches, scalars, frames, start pose, stop pose, then the expected
        // delta, current, start and stop. The first word of the switches is not read.
        const auto groups = animator_reference::Groups(line);
        const std::vector<std::string>& flags = groups[0];
        const std::vector<float> scalars = animator_reference::Floats(groups[1]);
        MotionClip clip(animator_reference::Floats(groups[2]), 2.0f);
        ClipMuscleConstant& c = *clip.constant;
        c.m_LoopTime = flags[1] == "1";
        c.m_KeepOriginalOrientation = flags[2] == "1";
        c.m_KeepOriginalPositionY = flags[3] == "1";
        c.m_KeepOriginalPositionXZ = flags[4] == "1";
        c.m_LoopBlendOrientation = flags[5] == "1";
        c.m_LoopBlendPositionY = flags[6] == "1";
        c.m_LoopBlendPositionXZ = flags[7] == "1";
        c.m_OrientationOffsetY = scalars[0];
        c.m_Level = scalars[1];
        c.m_CycleOffset = scalars[2];
        c.m_StartTime = scalars[4];
        c.m_StopTime = scalars[5];
        // The file keeps seven floats a pose; the fourth translation lane is set to 0 and the
        // scale to 1.
        auto readX = [](const std::vector<float>& v) {
            return xform{{v[0], v[1], v[2], 0}, {v[3], v[4], v[5], v[6]}, {1, 1, 1, 1}};
        };
        c.m_MotionStartX = readX(animator_reference::Floats(groups[3]));
        c.m_MotionStopX = readX(animator_reference::Floats(groups[4]));
        ClipMuscleInput input;
        input.m_Reverse = flags[8] == "1";
        input.m_CycleOffset = scalars[3];
        input.m_PreviousTime = scalars[6];
        input.m_Time = scalars[7];
        MotionOutput out;
        EvaluateGenericRootMotion(c, input, out, *clip.memory);
        // The order must match groups 5 to 8, which are picked by the same k.
        const xform* actual[] = {&out.m_DX, &out.m_MotionX, &out.m_MotionStartX, &out.m_MotionStopX};
        const char* names[] = {"delta", "current", "start", "stop"};
        for (int k = 0; k < 4; ++k)
        {
            const std::vector<float> e = animator_reference::Floats(groups[std::size_t(5 + k)]);
            const float a[7] = {actual[k]->t.x, actual[k]->t.y, actual[k]->t.z, actual[k]->q.x,
                                actual[k]->q.y, actual[k]->q.z, actual[k]->q.w};
            // Written as "not within" so that a NaN lane counts as a failure. Each mismatch is
            // counted, but only the first ten print a message.
            for (int j = 0; j < 7; ++j)
                if (!(std::fabs(a[j] - e[std::size_t(j)]) <= 1e-4f) && ++failures <= 10)
                    ADD_FAILURE() << line.substr(0, 120) << "\n" << names[k] << " lane " << j << ": " << a[j]
                                  << " expected " << e[std::size_t(j)];
        }
    }
    EXPECT_EQ(failures, 0);
}
