/*
 * Pairs each transform of the record with a selection group in one table. Copying and blending
 * walk it through one filter, so they agree on what takes part, while clearing and the reset of
 * the weighted blend walk all of it. The gravity weight is not in the table, so each function
 * handles it beside the walk, and copies and blends do so under the delta's condition.
 */
#include "Runtime/Animator/kinetra/MotionOutputBlend.h"

#include "Runtime/Animator/kinetra/MathOps.h"

#include <algorithm>

namespace kinetra::animation
{
using math::float4;
using math::xform;

namespace
{
// The transforms of a motion output in field order, with which selection takes each.
enum class Group
{
    kDelta,
    kRootMotion,
    kHumanLegs,
    kTarget,
};

struct Member
{
    xform MotionOutput::*field;
    Group group;
};

// Clearing, copying and blending reach transforms only through this table; a field left out would
// be skipped by them all.
constexpr Member kMembers[] = {
    {&MotionOutput::m_DX, Group::kDelta},
    {&MotionOutput::m_MotionX, Group::kRootMotion},
    {&MotionOutput::m_MotionStartX, Group::kRootMotion},
    {&MotionOutput::m_MotionStopX, Group::kRootMotion},
    {&MotionOutput::m_PrevRootX, Group::kHumanLegs},
    {&MotionOutput::m_PrevLeftFootX, Group::kHumanLegs},
    {&MotionOutput::m_PrevRightFootX, Group::kHumanLegs},
    {&MotionOutput::m_TargetX, Group::kTarget},
};

bool Takes(Group group, const MotionOutputSelection& s)
{
    const bool humanRoot = s.human && (s.mask & kHumanPoseMaskRoot) != 0;
    switch (group)
    {
    case Group::kDelta: return s.rootMotion || humanRoot;
    case Group::kRootMotion: return s.rootMotion;
    // Equality with the whole leg set, not a non-zero test: a single masked-off leg muscle
    // excludes the previous root and both feet.
    case Group::kHumanLegs: return s.human && (s.mask & kHumanPoseMaskLegs) == kHumanPoseMaskLegs;
    default: return humanRoot;
    }
}

template <typename Visit>
void ForEachSelected(const MotionOutputSelection& selection, Visit visit)
{
    for (const Member& member : kMembers)
        if (Takes(member.group, selection))
            visit(member.field);
}

bool TakesDelta(const MotionOutputSelection& selection)
{
    return Takes(Group::kDelta, selection);
}
} // namespace

xform WeightXform(const xform& x, float weight)
{
    xform result;
    result.t = x.t * weight;
    result.q = math::QuatWeight(x.q, weight);
    // Scales combine by multiplying, so the weight is an exponent: 4 at weight 0.5 becomes 2. The
    // sign ignores the weight, so -4 at weight 0 gives -1, not 1.
    result.s = math::SignOf(x.s) * math::Pow(math::Abs(x.s), weight);
    return result;
}

void MotionOutputClear(MotionOutput& output)
{
    for (const Member& member : kMembers)
        output.*member.field = xform{};
    output.m_GravityWeight = 0.0f;
}

void MotionOutputCopy(MotionOutput& destination, const MotionOutput& source, const MotionOutputSelection& selection)
{
    ForEachSelected(selection, [&](xform MotionOutput::*field) { destination.*field = source.*field; });
    if (TakesDelta(selection))
        destination.m_GravityWeight = source.m_GravityWeight;
}

void MotionOutputWeightedBlend(MotionOutput& destination, const MotionOutput* const* sources, const float* weights,
                               std::uint32_t count, const MotionOutputSelection& selection)
{
    // Rotations start at zero, not the identity, so that they add nothing to the sum. The reset
    // comes before the sources are read, so the destination must not be one of them.
    for (const Member& member : kMembers)
        destination.*member.field = xform{{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}};
    destination.m_GravityWeight = 0.0f;
    float sum = 0.0f;
    for (std::uint32_t k = 0; k < count; ++k)
    {
        const float w = weights[k];
        sum += w;
        ForEachSelected(selection, [&](xform MotionOutput::*field) {
            xform& x = destination.*field;
            const xform& s = sources[k]->*field;
            // Scale is not summed and stays 1 from the reset.
            x.t = x.t + s.t * w;
            // Each rotation is added with the sign nearer the running sum, since opposite signs of
            // similar rotations would cancel.
            x.q = math::Dot(x.q, s.q) < 0.0f ? x.q - s.q * w : x.q + s.q * w;
        });
        if (TakesDelta(selection))
            destination.m_GravityWeight += w * sources[k]->m_GravityWeight;
    }
    // Weights 0.5 and 0.2 leave 0.3 for the identity; with no sources the rotation becomes the
    // identity. Translations are not rescaled, so a low sum shortens them.
    const float rest = std::clamp(1.0f - sum, 0.0f, 1.0f);
    ForEachSelected(selection, [&](xform MotionOutput::*field) {
        xform& x = destination.*field;
        x.q.w += rest;
        x.q = math::Normalize(x.q);
    });
    if (TakesDelta(selection) && sum > 0.0f)
        destination.m_GravityWeight /= sum;
}

void MotionOutputAdditiveBlend(MotionOutput& destination, const MotionOutput& source, float weight,
                               const MotionOutputSelection& selection)
{
    ForEachSelected(selection, [&](xform MotionOutput::*field) {
        // The weighted source is the right-hand operand, so its translation is rotated and scaled
        // by what the destination already holds.
        destination.*field = math::Compose(destination.*field, WeightXform(source.*field, weight));
    });
    if (TakesDelta(selection))
        destination.m_GravityWeight += weight * source.m_GravityWeight;
}

void MotionOutputOverrideBlend(MotionOutput& destination, const MotionOutput& source, float weight,
                               const MotionOutputSelection& selection)
{
    // Weights above 1 copy as well, so the blend below does not extrapolate past the source.
    if (weight >= 1.0f)
    {
        MotionOutputCopy(destination, source, selection);
        return;
    }
    ForEachSelected(selection, [&](xform MotionOutput::*field) {
        xform& d = destination.*field;
        const xform& s = source.*field;
        d.t = math::Lerp(d.t, s.t, weight);
        d.q = math::QuatLerpShort(d.q, s.q, weight);
        // Going from 1 to -4, weight 0.5 gives 2 and weight 0.75 about -2.83: the sign switches
        // past the midpoint without the scale passing through zero.
        d.s = math::ScaleBlend(d.s, s.s, weight);
    });
    if (TakesDelta(selection))
        destination.m_GravityWeight += weight * (source.m_GravityWeight - destination.m_GravityWeight);
}
} // namespace kinetra::animation
