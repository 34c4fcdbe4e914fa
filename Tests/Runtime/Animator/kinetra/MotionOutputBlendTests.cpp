/*
 * Checks the weighted, override and additive blends of motion outputs, first on small hand-worked
 * inputs and then on a thousand reference cases. The helpers share kFields: ReadOutput fills an
 * output from a run of floats, Filled builds one from a single number, and Difference describes
 * the first lane that disagrees. The reference test parses a case, runs the blend chosen by its
 * first field and compares the result with the expected record.
 */
#include "Runtime/Animator/kinetra/MotionOutputBlend.h"

#include "Runtime/Animator/kinetra/MathOps.h"

#include "Tests/Runtime/Animator/kinetra/ReferenceCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace kinetra::animation;
using kinetra::math::float4;
using kinetra::math::xform;

namespace
{
// This is the order of the transforms in a reference record and the index that Difference reports.
// Filled depends on it too: m_MotionX, at 1, gets x = base + 1 and m_TargetX, at 7, gets base + 7.
xform MotionOutput::*const kFields[] = {&MotionOutput::m_DX,           &MotionOutput::m_MotionX,
                                        &MotionOutput::m_MotionStartX, &MotionOutput::m_MotionStopX,
                                        &MotionOutput::m_PrevRootX,    &MotionOutput::m_PrevLeftFootX,
                                        &MotionOutput::m_PrevRightFootX, &MotionOutput::m_TargetX};

void ReadOutput(const std::vector<float>& v, std::size_t first, MotionOutput& out)
{
    for (int i = 0; i < 8; ++i)
    {
        // Ten floats per transform: translation, rotation, scale. After eight transforms the
        // gravity weight follows at 80, so a record is 81 floats long.
        const float* x = v.data() + first + std::size_t(i) * 10;
        out.*kFields[i] = xform{{x[0], x[1], x[2], 0}, {x[3], x[4], x[5], x[6]}, {x[7], x[8], x[9], 1}};
    }
    out.m_GravityWeight = v[first + 80];
}

std::string Difference(const MotionOutput& actual, const MotionOutput& expected)
{
    for (int i = 0; i < 8; ++i)
    {
        const xform& a = actual.*kFields[i];
        const xform& e = expected.*kFields[i];
        const float av[10] = {a.t.x, a.t.y, a.t.z, a.q.x, a.q.y, a.q.z, a.q.w, a.s.x, a.s.y, a.s.z};
        const float ev[10] = {e.t.x, e.t.y, e.t.z, e.q.x, e.q.y, e.q.z, e.q.w, e.s.x, e.s.y, e.s.z};
        for (int j = 0; j < 10; ++j)
            if (!animator_reference::Near(av[j], ev[j], 1e-5f))
                return "transform " + std::to_string(i) + " lane " + std::to_string(j) + ": " + std::to_string(av[j]) +
                       " expected " + std::to_string(ev[j]);
    }
    if (!animator_reference::Near(actual.m_GravityWeight, expected.m_GravityWeight, 1e-5f))
        return "gravity weight " + std::to_string(actual.m_GravityWeight);
    // An empty string means that the two outputs match.
    return {};
}

MotionOutput Filled(float base)
{
    MotionOutput out;
    // The rotation has a half angle of 0.2, a turn of 0.4 radians about z. The negative z scale
    // makes a lost sign visible.
    for (int i = 0; i < 8; ++i)
        out.*kFields[i] = xform{{base + i, 0, 0, 0}, {0, 0, std::sin(0.2f), std::cos(0.2f)}, {2, 2, -2, 1}};
    out.m_GravityWeight = base;
    return out;
}
} // namespace

TEST(MotionOutputBlendTest, WeightDeficitsAndSelectionsFollowTheFlags)
{
    const MotionOutput a = Filled(1.0f), b = Filled(3.0f);
    const MotionOutput* sources[] = {&a, &b};
    const MotionOutputSelection all{true, true, ~0ull};
    MotionOutput out;

    // The weights add up to 0.5. m_MotionX has x = 2 and 4, which gives 1.5, whereas the gravity
    // weight is divided by the sum: (0.25 * 1 + 0.25 * 3) / 0.5 = 2.
    const float quarter[] = {0.25f, 0.25f};
    MotionOutputWeightedBlend(out, sources, quarter, 2, all);
    EXPECT_FLOAT_EQ(out.m_MotionX.t.x, 0.25f * 2 + 0.25f * 4) << "translations are not divided by the weight sum";
    const float4 expectedQ = kinetra::math::Normalize(float4{0, 0, 0.5f * std::sin(0.2f), 0.5f * std::cos(0.2f) + 0.5f});
    EXPECT_NEAR(out.m_MotionX.q.z, expectedQ.z, 1e-6f) << "half the identity fills the deficit";
    EXPECT_FLOAT_EQ(out.m_GravityWeight, 2.0f);

    const float heavy[] = {0.6f, 0.6f};
    MotionOutputWeightedBlend(out, sources, heavy, 2, all);
    EXPECT_NEAR(out.m_MotionX.q.z, std::sin(0.2f), 1e-6f) << "no identity added";
    EXPECT_FLOAT_EQ(out.m_GravityWeight, 2.0f) << "the weighted mean";

    // Human root only: the delta, the target and the gravity weight change; the rest stay reset.
    MotionOutputWeightedBlend(out, sources, heavy, 2, MotionOutputSelection{false, true, kHumanPoseMaskRoot});
    EXPECT_NE(out.m_DX.t.x, 0.0f);
    EXPECT_NE(out.m_TargetX.t.x, 0.0f);
    // out held the previous blend's values before this call, so 0 here shows that the weighted
    // blend resets its output.
    EXPECT_EQ(out.m_MotionX.t.x, 0.0f);
    EXPECT_EQ(out.m_MotionX.q.w, 0.0f) << "unselected transforms keep their zero rotation";
    EXPECT_EQ(out.m_PrevRootX.t.x, 0.0f);

    // Override: weight 1 copies, 0.3 keeps the destination's scale sign, 0.7 takes the source's.
    MotionOutput destination = Filled(0.0f);
    MotionOutput source = Filled(5.0f);
    source.m_MotionX.s = float4{2, -2, 2, 1};
    MotionOutputOverrideBlend(destination, source, 1.0f, all);
    EXPECT_EQ(destination.m_TargetX.t.x, 12.0f);
    // The y scales are 2 in the destination and -2 in the source. Plain interpolation at 0.3 would
    // give 0.8; the result must keep magnitude 2 and take its sign from the side with more weight.
    for (const float w : {0.3f, 0.7f})
    {
        MotionOutput d = Filled(0.0f);
        MotionOutputOverrideBlend(d, source, w, all);
        EXPECT_EQ(d.m_MotionX.s.y > 0, w < 0.5f) << w;
        EXPECT_NEAR(std::fabs(d.m_MotionX.s.y), 2.0f, 1e-5f);
    }

    // Additive at weight 1 composes the whole source.
    MotionOutput base;
    // Adding a to a cleared output must give a back, negative z scale included.
    MotionOutputClear(base);
    MotionOutputAdditiveBlend(base, a, 1.0f, all);
    EXPECT_NEAR(base.m_MotionX.t.x, 2.0f, 1e-6f);
    EXPECT_NEAR(base.m_MotionX.q.z, std::sin(0.2f), 1e-6f);
    EXPECT_EQ(base.m_MotionX.s.z, -2.0f);
}

TEST(MotionOutputBlendTest, SeededBlendsMatchTheReference)
{
    const std::vector<std::string> lines = animator_reference::ReadLines("motion_blend_model");
    ASSERT_EQ(lines.size(), 1000u) << "the reference cases were not written";
    int failures = 0;
    for (const std::string& line : lines)
    {
        const auto groups = animator_reference::Groups(line);
        const std::vector<std::string>& head = groups[0];
        // The head holds the blend letter, two flags and the pose mask in hexadecimal, then the
        // source count for W or the weight for the other blends.
        const MotionOutputSelection selection{head[1] == "1", head[2] == "1", std::stoull(head[3], nullptr, 16)};
        auto out = std::make_unique<MotionOutput>();
        auto expected = std::make_unique<MotionOutput>();
        if (head[0] == "W")
        {
            const std::uint32_t count = std::uint32_t(std::stoul(head[4]));
            const std::vector<float> weights = animator_reference::Floats(groups[1]);
            const std::vector<float> all = animator_reference::Floats(groups[2]);
            // Sized in full before addresses are taken, since growing it later could invalidate
            // the pointers.
            std::vector<MotionOutput> sources(count);
            std::vector<const MotionOutput*> pointers;
            for (std::uint32_t k = 0; k < count; ++k)
            {
                ReadOutput(all, k * 81, sources[k]);
                pointers.push_back(&sources[k]);
            }
            MotionOutputWeightedBlend(*out, pointers.data(), weights.data(), count, selection);
            ReadOutput(animator_reference::Floats(groups[3]), 0, *expected);
        }
        else
        {
            const float weight = animator_reference::HexFloat(head[4]);
            // These blends work in place: out is read as the destination and then overwritten.
            ReadOutput(animator_reference::Floats(groups[1]), 0, *out);
            MotionOutput source;
            ReadOutput(animator_reference::Floats(groups[2]), 0, source);
            if (head[0] == "A")
                MotionOutputAdditiveBlend(*out, source, weight, selection);
            else
                MotionOutputOverrideBlend(*out, source, weight, selection);
            ReadOutput(animator_reference::Floats(groups[3]), 0, *expected);
        }
        const std::string difference = Difference(*out, *expected);
        // Each mismatch is counted, but only the first ten are printed.
        if (!difference.empty() && ++failures <= 10)
            ADD_FAILURE() << line.substr(0, 60) << "\n" << difference;
    }
    EXPECT_EQ(failures, 0);
}
