/*
 * Does arithmetic on whole human poses: copying, adding, subtracting, weighting, mirroring and
 * blending. A pose is handled as five transforms (the root and four goals) plus the body and hand
 * muscles; helper templates walk both groups, and most operations supply just the rule for one
 * element. SubtractHumanPose makes a difference that WeightHumanPose can scale and AddHumanPose or
 * BlendHumanPoseAdditive can put back on a base pose. Goal weights and look-at data are left
 * untouched throughout.
 */
#include "Runtime/Animator/kinetra/HumanPoseOperations.h"

#include "Runtime/Animator/kinetra/MathOps.h"

#include <algorithm>
#include <utility>

namespace kinetra::human
{
using math::float4;
using math::xform;

namespace
{
constexpr std::uint32_t kGoals = HumanPose::kGoalCount;
constexpr std::uint32_t kBodyMuscles = HumanPose::kDoFCount;
constexpr std::uint32_t kHandMuscles = HandPose::kDoFCount;

// The mask's bits for the parts of a pose.
constexpr std::uint32_t kRootBit = 0;
// Muscle i is bit 1 + i, so 52 body muscles fill bits 1 to 52 and the goals follow at 53 to 56.
// Each hand has a single bit for all its muscles. A change in either count moves every later bit.
constexpr std::uint32_t kFirstMuscleBit = 1;
constexpr std::uint32_t kFirstGoalBit = 53;
constexpr std::uint32_t kLeftHandBit = 57;
constexpr std::uint32_t kRightHandBit = 58;
// Bits 0 to 58 set, one for each selectable part.
constexpr HumanPoseMaskBits kFullMask = 0x07FFFFFFFFFFFFFFull;

bool Has(HumanPoseMaskBits mask, std::uint32_t bit)
{
    return (mask >> bit) & 1u;
}

// Calls f(destination transform, source transform) for the root and the four goals the mask selects.
template <class Pose, class Source, class F>
void ForEachTransform(Pose& destination, Source& source, HumanPoseMaskBits mask, F f)
{
    if (Has(mask, kRootBit))
        f(destination.m_RootX, source.m_RootX);
    for (std::uint32_t g = 0; g < kGoals; ++g)
        if (Has(mask, kFirstGoalBit + g))
            f(destination.m_GoalArray[g].m_X, source.m_GoalArray[g].m_X);
}

// Calls f(destination muscle, source muscle) for every muscle the mask selects.
template <class F>
void ForEachMuscle(HumanPose& destination, const HumanPose& source, HumanPoseMaskBits mask, F f)
{
    for (std::uint32_t i = 0; i < kBodyMuscles; ++i)
        if (Has(mask, kFirstMuscleBit + i))
            f(destination.m_DoFArray[i], source.m_DoFArray[i]);
    if (Has(mask, kLeftHandBit))
        for (std::uint32_t i = 0; i < kHandMuscles; ++i)
            f(destination.m_LeftHandPose.m_DoFArray[i], source.m_LeftHandPose.m_DoFArray[i]);
    if (Has(mask, kRightHandBit))
        for (std::uint32_t i = 0; i < kHandMuscles; ++i)
            f(destination.m_RightHandPose.m_DoFArray[i], source.m_RightHandPose.m_DoFArray[i]);
}

// Every muscle of three poses, element by element: d = f(a, b).
template <class F>
void CombineMuscles(HumanPose& destination, const HumanPose& a, const HumanPose& b, F f)
{
    // Each element is read before it is written and no other element is needed, so the destination
    // may be one of the inputs; BlendPoses uses this to accumulate in place.
    for (std::uint32_t i = 0; i < kBodyMuscles; ++i)
        destination.m_DoFArray[i] = f(a.m_DoFArray[i], b.m_DoFArray[i]);
    for (std::uint32_t i = 0; i < kHandMuscles; ++i)
    {
        destination.m_LeftHandPose.m_DoFArray[i] = f(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i]);
        destination.m_RightHandPose.m_DoFArray[i] =
            f(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i]);
    }
}

template <class F>
void CombineTransforms(HumanPose& destination, const HumanPose& a, const HumanPose& b, F f)
{
    // f returns a finished transform before the assignment, so here too the destination may be `a`
    // or `b`, as when EvaluateHumanClip adds a weighted pose onto itself.
    for (std::uint32_t g = 0; g < kGoals; ++g)
        destination.m_GoalArray[g].m_X = f(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
    destination.m_RootX = f(a.m_RootX, b.m_RootX);
}

xform BlendXformOver(const xform& d, const xform& s, float w)
{
    xform r;
    r.t = d.t + (s.t - d.t) * w;
    r.q = math::QuatLerpShort(d.q, s.q, w);
    r.s = math::ScaleBlend(d.s, s.s, w);
    return r;
}

// Per component of a mirrored transform: t.x, q.y and q.z change sign.
constexpr float4 kMirrorT{-1.0f, 1.0f, 1.0f, 1.0f};
constexpr float4 kMirrorQ{1.0f, -1.0f, -1.0f, 1.0f};

// The reflected goal rotation (x, -y, -z, w) times the half-turn that brings the goal frame back
// to a right-handed one: (0, 1, 0, 0) for the feet, (0, 0, 1, 0) for the hands. The product is a
// signed permutation of the components, written out so that it neither rounds nor loses the sign
// of a zero: it keeps a unit rotation unit (no normalisation needed), and a second mirror undoes
// the first bit for bit.
float4 MirrorGoalRotation(const float4& q, bool foot)
{
    // The identity (0, 0, 0, 1) becomes (0, 1, 0, 0) for a foot and (0, 0, 1, 0) for a hand, so a
    // cleared goal does not stay the identity when mirrored.
    return foot ? float4{q.z, q.w, q.x, q.y} : float4{-q.y, -q.x, q.w, q.z};
}
// For the muscles 0 to 17, which are not swapped between sides: front-back, up-down and jaw close
// keep their sign, while left-right, twist and the eyes' in-out change it.
constexpr float kMirrorSigns[18] = {1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
// Limb muscles are measured relative to their own side, in-out rather than left-right, so
// mirroring swaps the two ranges without changing signs.
constexpr std::uint32_t kLeftLeg = 18, kRightLeg = 26, kLegMuscles = 8;
constexpr std::uint32_t kLeftArm = 34, kRightArm = 43, kArmMuscles = 9;
} // namespace

void ClearHumanPose(HumanPose& pose)
{
    pose.m_RootX = xform{};
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = xform{};
    std::fill(pose.m_DoFArray.begin(), pose.m_DoFArray.end(), 0.0f);
    std::fill(pose.m_LeftHandPose.m_DoFArray.begin(), pose.m_LeftHandPose.m_DoFArray.end(), 0.0f);
    std::fill(pose.m_RightHandPose.m_DoFArray.begin(), pose.m_RightHandPose.m_DoFArray.end(), 0.0f);
}

void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool musclesOnly)
{
    if (!musclesOnly)
    {
        destination.m_RootX = source.m_RootX;
        for (std::uint32_t g = 0; g < kGoals; ++g)
            destination.m_GoalArray[g].m_X = source.m_GoalArray[g].m_X;
    }
    destination.m_DoFArray = source.m_DoFArray;
    destination.m_LeftHandPose.m_DoFArray = source.m_LeftHandPose.m_DoFArray;
    destination.m_RightHandPose.m_DoFArray = source.m_RightHandPose.m_DoFArray;
}

void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, HumanPoseMaskBits mask)
{
    // Bits above 58 are ignored in this test. The shortcut gives the same values as the masked
    // path below without clearing first.
    if ((mask & kFullMask) == kFullMask)
    {
        CopyHumanPose(destination, source, false);
        return;
    }
    // Parts outside the mask end up cleared, not kept as BlendHumanPoseOver keeps them. As this
    // happens before the source is read, the source must be a different pose whenever the mask is
    // partial.
    ClearHumanPose(destination);
    ForEachMuscle(destination, source, mask, [](float& d, float s) { d = s; });
    ForEachTransform(destination, source, mask, [](xform& d, const xform& s) { d = s; });
}

void AddHumanPose(HumanPose& destination, const HumanPose& a, const HumanPose& b)
{
    // `b` is applied in the frame of `a`, so the order of the two matters for transforms, though
    // not for muscles.
    CombineTransforms(destination, a, b, [](const xform& x, const xform& y) { return math::Compose(x, y); });
    CombineMuscles(destination, a, b, [](float x, float y) { return x + y; });
}

void SubtractHumanPose(HumanPose& destination, const HumanPose& a, const HumanPose& b)
{
    // Expresses x in the frame of y, the inverse of the composition in AddHumanPose: for unit
    // scales, adding the result onto `b` gives `a` back. With y unrotated at (1, 0, 0) and x at
    // (3, 0, 0), the translation is (2, 0, 0).
    CombineTransforms(destination, a, b, [](const xform& x, const xform& y) {
        const float4 inverse = math::QuatConj(y.q);
        xform r;
        r.t = math::QuatRotate(inverse, x.t - y.t);
        r.q = math::Normalize(math::QuatMul(inverse, x.q));
        return r; // unit scale: scales are not divided
    });
    CombineMuscles(destination, a, b, [](float x, float y) { return x - y; });
}

void WeightHumanPose(HumanPose& destination, const HumanPose& source, float weight)
{
    // The combining helper takes two inputs, so the source is passed twice and the second is
    // ignored.
    CombineTransforms(destination, source, source,
                      [weight](const xform& x, const xform&) { return animation::WeightXform(x, weight); });
    CombineMuscles(destination, source, source, [weight](float x, float) { return x * weight; });
}

// Each step undoes itself, so mirroring a pose twice restores its values.
void MirrorHumanPose(HumanPose& pose)
{
    for (std::uint32_t i = 0; i < 18; ++i)
        pose.m_DoFArray[i] *= kMirrorSigns[i];
    std::swap_ranges(&pose.m_DoFArray[kLeftLeg], &pose.m_DoFArray[kLeftLeg] + kLegMuscles,
                     &pose.m_DoFArray[kRightLeg]);
    std::swap_ranges(&pose.m_DoFArray[kLeftArm], &pose.m_DoFArray[kLeftArm] + kArmMuscles,
                     &pose.m_DoFArray[kRightArm]);
    // Feet trade only with feet and hands with hands. The reflection below depends only on which
    // of the two kinds a goal is, so it makes no difference that the swap comes first.
    std::swap(pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
    std::swap(pose.m_GoalArray[2].m_X, pose.m_GoalArray[3].m_X);
    for (std::uint32_t g = 0; g < kGoals; ++g)
        pose.m_GoalArray[g].m_X = MirrorHumanGoalX(pose.m_GoalArray[g].m_X, g);
    pose.m_RootX = MirrorHumanRootX(pose.m_RootX);
    std::swap(pose.m_LeftHandPose.m_DoFArray, pose.m_RightHandPose.m_DoFArray);
}

xform MirrorHumanRootX(const xform& x)
{
    xform r = x;
    // Reflects across the plane x = 0: a position (2, 1, 0) becomes (-2, 1, 0), and a turn of 30
    // degrees about y becomes -30. Scale is kept.
    r.t = x.t * kMirrorT;
    r.q = x.q * kMirrorQ;
    return r;
}

xform MirrorHumanGoalX(const xform& x, std::uint32_t goal)
{
    xform r = x;
    r.t = x.t * kMirrorT;
    r.q = MirrorGoalRotation(x.q, goal < 2);
    return r;
}

namespace
{
// `poseAt(k)` gives input k, so contiguous poses and separately made ones blend alike.
template <typename PoseAt>
void BlendPoses(HumanPose& destination, PoseAt poseAt, const float* weights, std::uint32_t count)
{
    xform* transforms[kGoals + 1] = {&destination.m_GoalArray[0].m_X, &destination.m_GoalArray[1].m_X,
                                     &destination.m_GoalArray[2].m_X, &destination.m_GoalArray[3].m_X,
                                     &destination.m_RootX};
    // Translations and rotations are summed and start at zero; scales are multiplied and start at
    // one. The destination is overwritten before any input is read, so it must not be one of the
    // inputs.
    for (xform* x : transforms)
        *x = xform{float4{}, float4{}, float4{1.0f, 1.0f, 1.0f, 1.0f}}; // a zero rotation to sum into
    std::fill(destination.m_DoFArray.begin(), destination.m_DoFArray.end(), 0.0f);
    std::fill(destination.m_LeftHandPose.m_DoFArray.begin(), destination.m_LeftHandPose.m_DoFArray.end(), 0.0f);
    std::fill(destination.m_RightHandPose.m_DoFArray.begin(), destination.m_RightHandPose.m_DoFArray.end(), 0.0f);

    float weightSum = 0.0f;
    for (std::uint32_t k = 0; k < count; ++k)
    {
        const HumanPose& pose = poseAt(k);
        const float w = weights[k];
        CombineMuscles(destination, destination, pose, [w](float sum, float value) { return sum + w * value; });
        const xform* sources[kGoals + 1] = {&pose.m_GoalArray[0].m_X, &pose.m_GoalArray[1].m_X,
                                            &pose.m_GoalArray[2].m_X, &pose.m_GoalArray[3].m_X, &pose.m_RootX};
        for (std::uint32_t i = 0; i <= kGoals; ++i)
        {
            xform& sum = *transforms[i];
            const xform& x = *sources[i];
            sum.t = sum.t + x.t * w;
            // q and -q are the same rotation but would cancel in a sum, so each input is added
            // with the sign that agrees with the sum so far. The first input meets a zero sum and
            // goes in unchanged.
            sum.q = math::Dot(sum.q, x.q) < 0.0f ? sum.q - x.q * w : sum.q + x.q * w;
            // A weighted geometric mean: scales 4 and 1 at weight 0.5 each give 2 x 1 = 2. The
            // sign is carried separately because a negative base has no real fractional power.
            sum.s = sum.s * math::SignOf(x.s) * math::Pow(math::Abs(x.s), w);
        }
        weightSum += w;
    }
    // Weight missing from 1 goes to the identity rotation: weights 0.25 and 0.25 add 0.5 to w.
    // Muscles and translations are not rescaled, so they fade towards zero in the same way. With
    // no inputs the deficit is 1 and the result is a cleared pose; a sum above 1 adds nothing.
    const float deficit = std::clamp(1.0f - weightSum, 0.0f, 1.0f);
    for (xform* x : transforms)
    {
        x->q.w += deficit;
        x->q = math::Normalize(x->q);
    }
}
} // namespace

void BlendHumanPoses(HumanPose& destination, const HumanPose* poses, const float* weights, std::uint32_t count)
{
    BlendPoses(destination, [poses](std::uint32_t k) -> const HumanPose& { return poses[k]; }, weights, count);
}

void BlendHumanPoses(HumanPose& destination, const HumanPose* const* poses, const float* weights, std::uint32_t count)
{
    BlendPoses(destination, [poses](std::uint32_t k) -> const HumanPose& { return *poses[k]; }, weights, count);
}

void BlendHumanPoseOver(HumanPose& destination, const HumanPose& source, float weight, HumanPoseMaskBits mask)
{
    // The negated comparison also sends a NaN weight out here, leaving the destination as it was.
    if (!(weight > 0.0f))
        return;
    // A plain copy gives the source's exact values and keeps weights above 1 from overshooting it.
    if (weight >= 1.0f)
    {
        ForEachMuscle(destination, source, mask, [](float& d, float s) { d = s; });
        ForEachTransform(destination, source, mask, [](xform& d, const xform& s) { d = s; });
        return;
    }
    const float keep = 1.0f - weight;
    // A muscle at 0.2 blended with 0.6 at weight 0.25 becomes 0.15 + 0.15 = 0.3.
    ForEachMuscle(destination, source, mask, [weight, keep](float& d, float s) { d = d * keep + s * weight; });
    ForEachTransform(destination, source, mask,
                     [weight](xform& d, const xform& s) { d = BlendXformOver(d, s, weight); });
}

void BlendHumanPoseAdditive(HumanPose& destination, const HumanPose& source, float weight, HumanPoseMaskBits mask)
{
    if (!(weight > 0.0f))
        return;
    // The source is read as a difference, such as SubtractHumanPose makes. The weight has no upper
    // limit here: 2 adds each muscle difference twice.
    ForEachMuscle(destination, source, mask, [weight](float& d, float s) { d += s * weight; });
    ForEachTransform(destination, source, mask, [weight](xform& d, const xform& s) {
        // Composing on the right applies the difference in the destination's own frame, matching
        // AddHumanPose.
        d = math::Compose(d, animation::WeightXform(s, weight));
    });
}
} // namespace kinetra::human
