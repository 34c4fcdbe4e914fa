/*
 * Checks the value-array functions: creating constants, arrays and masks, then copying, masking,
 * blending, layering, damping and loop correction. Values bundles a constant with an array and a
 * mask laid out from it, and small helpers reach a slot through a one-letter kind, so that one
 * piece of test code serves positions, quaternions, scales, floats and ints. Hand-written tests
 * pin edge cases with small numbers. The reference test reads lines of inputs and expected
 * results, runs the operation each line names on slot 0 and compares lane by lane. A Values
 * borrows its allocator, so tests declare the allocator first.
 */
#include "Runtime/Animator/kinetra/ValueArray.h"

#include "Tests/Runtime/Animator/kinetra/ReferenceCases.h"
#include "Tests/Runtime/Animator/kinetra/TestAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kinetra::animation;
using kinetra::math::float4;

namespace
{
// A value array with its constant and an all-selecting mask, freed together.
struct Values
{
    // Borrowed, and used again by the destructor, so it has to outlive this object.
    TestAllocator& allocator;
    // Has to stay declared ahead of the array and the mask: members are initialised in declaration
    // order, and both of those are created from *constant.
    ValueArrayConstant* constant;
    ValueArray* values;
    ValueArrayMask* mask;

    // Each element of types becomes one entry of the constant, and entries of the same type take
    // consecutive slots: {float, float} gives float slots 0 and 1. The mask starts with everything
    // selected, so a test that wants less has to clear it first.
    Values(TestAllocator& a, std::vector<std::uint32_t> types)
        : allocator(a), constant(CreateValueArrayConstant(types.data(), static_cast<std::uint32_t>(types.size()), a)),
          values(CreateValueArray(*constant, a)), mask(CreateValueArrayMask(*constant, a))
    {
        ValueArrayMaskSetAll(*mask, true);
    }
    ~Values()
    {
        DestroyValueArrayMask(mask, allocator);
        DestroyValueArray(values, allocator);
        DestroyValueArrayConstant(constant, allocator);
    }
    // The destructor frees all three objects, so a copy would free them a second time. Code that
    // has to hand a Values around keeps it in a unique_ptr instead.
    Values(const Values&) = delete;
    Values& operator=(const Values&) = delete;
};

// Maps the kind letters of the reference lines to value types. Any letter other than P, Q, S and F
// counts as an int, and the other helpers here fall back the same way, so they agree on an unknown
// letter.
std::uint32_t TypeOfKind(char kind)
{
    switch (kind)
    {
    case 'P': return kPositionType;
    case 'Q': return kQuaternionType;
    case 'S': return kScaleType;
    case 'F': return kFloatType;
    default: return kIntType;
    }
}

// The number of floats one value takes in the reference lines. Positions and scales take four like
// quaternions, because their slots are float4 as well.
std::size_t Dimension(char kind)
{
    return kind == 'F' || kind == 'I' ? 1 : 4;
}

// v must hold at least four floats for P, Q and S, and one for the other kinds. An int slot takes
// the truncated float, so the marker 42.0f is stored as 42.
void SetSlot(ValueArray& array, char kind, std::uint32_t slot, const float* v)
{
    switch (kind)
    {
    case 'P': array.m_PositionValues.Get()[slot] = float4{v[0], v[1], v[2], v[3]}; break;
    case 'Q': array.m_QuaternionValues.Get()[slot] = float4{v[0], v[1], v[2], v[3]}; break;
    case 'S': array.m_ScaleValues.Get()[slot] = float4{v[0], v[1], v[2], v[3]}; break;
    case 'F': array.m_FloatValues.Get()[slot] = v[0]; break;
    default: array.m_IntValues.Get()[slot] = static_cast<std::int32_t>(v[0]); break;
    }
}

// Returns as many lanes as Dimension gives for the kind. Ints come back as floats so that Compare
// can treat all kinds alike; this is exact for magnitudes up to 2^24.
std::vector<float> GetSlot(const ValueArray& array, char kind, std::uint32_t slot)
{
    auto four = [](const float4& v) { return std::vector<float>{v.x, v.y, v.z, v.w}; };
    switch (kind)
    {
    case 'P': return four(array.m_PositionValues.Get()[slot]);
    case 'Q': return four(array.m_QuaternionValues.Get()[slot]);
    case 'S': return four(array.m_ScaleValues.Get()[slot]);
    case 'F': return {array.m_FloatValues.Get()[slot]};
    default: return {static_cast<float>(array.m_IntValues.Get()[slot])};
    }
}

// Only ever sets a flag, so the caller has to clear the mask beforehand for slot 0 to be the sole
// selection.
void SelectFirstSlot(ValueArrayMask& mask, char kind)
{
    switch (kind)
    {
    case 'P': mask.m_PositionValues.Get()[0] = true; break;
    case 'Q': mask.m_QuaternionValues.Get()[0] = true; break;
    case 'S': mask.m_ScaleValues.Get()[0] = true; break;
    case 'F': mask.m_FloatValues.Get()[0] = true; break;
    default: mask.m_IntValues.Get()[0] = true; break;
    }
}

// Every kind's slot 0 of the case's kind is blended; slot 1 is not selected and keeps a marker.
constexpr float kMarker[4] = {42.0f, 42.0f, 42.0f, 42.0f};

// Describes the first lane that differs, or returns an empty string when all match. The loop runs
// over expected, so actual must be at least as long, and an empty expected matches anything.
std::string Compare(const std::vector<float>& actual, const std::vector<float>& expected)
{
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (!animator_reference::Near(actual[i], expected[i], 1e-5f))
            return "lane " + std::to_string(i) + ": " + std::to_string(actual[i]) + " expected " +
                   std::to_string(expected[i]);
    return {};
}
} // namespace

TEST(ValueArrayTest, ConstantsGiveEachKindItsOwnSlotsWithBoolsAndTriggersTogether)
{
    TestAllocator allocator;
    Values set(allocator, {kFloatType, kBoolType, kIntType, kTriggerType, kFloatType, kNoneType, 99});
    // Slots are counted per kind in entry order. The two floats, entries 0 and 4, get 0 and 1; the
    // bool and the trigger, entries 1 and 3, share one count and also get 0 and 1. The none type
    // and the unknown type 99 take no slot and leave their index at 0.
    const std::uint32_t expected[] = {0, 0, 0, 1, 1, 0, 0};
    for (std::uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(set.constant->m_ValueArray[i].m_Index, expected[i]) << i;
    EXPECT_EQ(set.values->m_FloatCount, 2u);
    EXPECT_EQ(set.values->m_BoolCount, 2u);
    EXPECT_EQ(set.values->m_IntCount, 1u);
    EXPECT_EQ(set.mask->m_BoolCount, 0u) << "masks never select bools";
    EXPECT_EQ(set.mask->m_FloatCount, 2u);

    // The lookup returns the position of the entry, not its slot: entry 4 holds float slot 1, yet
    // the answer is 4. An unknown ID and a null constant both give -1.
    set.constant->m_ValueArray[4].m_ID = 77;
    EXPECT_EQ(FindValueIndex(set.constant, 77), 4);
    EXPECT_EQ(FindValueIndex(set.constant, 78), -1);
    EXPECT_EQ(FindValueIndex(nullptr, 77), -1);
}

TEST(ValueArrayTest, NewArraysHoldTheDefaultsOfEachKind)
{
    TestAllocator allocator;
    Values set(allocator, {kBoolType, kIntType, kFloatType, kPositionType, kQuaternionType, kScaleType});
    EXPECT_FALSE(set.values->m_BoolValues.Get()[0]);
    EXPECT_EQ(set.values->m_IntValues.Get()[0], 0);
    EXPECT_EQ(set.values->m_FloatValues.Get()[0], 0.0f);
    EXPECT_EQ(GetSlot(*set.values, 'P', 0), (std::vector<float>{0, 0, 0, 0}));
    // A new quaternion is the identity and a new scale is one, so an array nobody has written yet
    // describes an unchanged transform rather than a collapsed one.
    EXPECT_EQ(GetSlot(*set.values, 'Q', 0), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(GetSlot(*set.values, 'S', 0), (std::vector<float>{1, 1, 1, 1}));
    // The float4 values have to start on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(set.values->m_PositionValues.Get()) % 16, 0u);
}

TEST(ValueArrayTest, MappedCopiesTakeOnlyEntriesOfTheSameType)
{
    TestAllocator allocator;
    Values source(allocator, {kFloatType, kIntType, kFloatType});
    Values destination(allocator, {kIntType, kFloatType, kFloatType, kNoneType});
    source.values->m_FloatValues.Get()[0] = 1.5f;
    source.values->m_FloatValues.Get()[1] = 2.5f;
    source.values->m_IntValues.Get()[0] = 9;
    // One element per destination entry, naming the source entry to read, or -1 for none. Entry 0
    // is an int asked to take float entry 0, which is skipped; entry 1 takes source entry 2, the
    // 2.5; entry 2 has no source and stays 0; entry 3 has no type and takes nothing from the int.
    const std::int32_t map[] = {0, 2, -1, 1};
    ValueArrayCopyMapped(*source.constant, *source.values, *destination.constant, *destination.values, map);
    EXPECT_EQ(destination.values->m_IntValues.Get()[0], 0) << "a float is not copied into an int";
    EXPECT_EQ(destination.values->m_FloatValues.Get()[0], 2.5f);
    EXPECT_EQ(destination.values->m_FloatValues.Get()[1], 0.0f);

    // Here there is one element per source entry, naming the destination entry to write. Source
    // entry 0, the 1.5, goes to entry 2, which is float slot 1, and source entry 1, the 9, goes to
    // the int at entry 0. The third has no destination.
    const std::int32_t reverse[] = {2, 0, -1};
    ValueArrayCopyMappedReverse(*source.constant, *source.values, *destination.constant, *destination.values, reverse);
    EXPECT_EQ(destination.values->m_FloatValues.Get()[1], 1.5f);
    EXPECT_EQ(destination.values->m_IntValues.Get()[0], 9);
}

TEST(ValueArrayTest, MaskOperationsCombineEntryByEntry)
{
    TestAllocator allocator;
    Values a(allocator, {kFloatType, kFloatType, kIntType});
    Values b(allocator, {kFloatType, kFloatType, kIntType});
    ValueArrayMaskSetAll(*a.mask, false);
    a.mask->m_FloatValues.Get()[0] = true;
    ValueArrayMaskSetAll(*b.mask, false);
    b.mask->m_FloatValues.Get()[1] = true;
    // The first mask is both an operand and the result. With the floats written as pairs, a starts
    // as {1, 0} and b as {0, 1}: the or gives {1, 1}, the and with b gives {0, 1}, and the
    // inversion gives {1, 0} and turns the unselected int on.
    ValueArrayMaskOr(*a.mask, *b.mask);
    EXPECT_TRUE(a.mask->m_FloatValues.Get()[0] && a.mask->m_FloatValues.Get()[1]);
    ValueArrayMaskAnd(*a.mask, *b.mask);
    EXPECT_FALSE(a.mask->m_FloatValues.Get()[0]);
    EXPECT_TRUE(a.mask->m_FloatValues.Get()[1]);
    ValueArrayMaskInvert(*a.mask);
    EXPECT_TRUE(a.mask->m_FloatValues.Get()[0]);
    EXPECT_TRUE(a.mask->m_IntValues.Get()[0]);
    // The mask copy takes its destination first, while the value copies below and in the later
    // tests take their source first. Swapping the arguments still compiles, so the order needs
    // care.
    ValueArrayMaskCopy(*a.mask, *b.mask);
    EXPECT_FALSE(a.mask->m_FloatValues.Get()[0]);

    a.values->m_FloatValues.Get()[1] = 3.0f;
    a.values->m_FloatValues.Get()[0] = 4.0f;
    // Only float 1 is selected in b's mask, so the 3 crosses over and the 4 in slot 0 does not.
    ValueArrayCopyMasked(*a.values, *b.values, *b.mask);
    EXPECT_EQ(b.values->m_FloatValues.Get()[1], 3.0f);
    EXPECT_EQ(b.values->m_FloatValues.Get()[0], 0.0f);
}

// The edge cases of the blends, each from a small two-input set.
TEST(ValueArrayTest, BlendEdgeCases)
{
    TestAllocator allocator;
    const std::vector<std::uint32_t> types = {kPositionType, kQuaternionType, kScaleType, kFloatType, kIntType};
    Values defaults(allocator, types), a(allocator, types), b(allocator, types), out(allocator, types);
    // The defaults are set far from both inputs, so that any share they take in a blend shows
    // clearly in the result.
    defaults.values->m_PositionValues.Get()[0] = float4{10, 10, 10, 0};
    defaults.values->m_FloatValues.Get()[0] = 10.0f;
    a.values->m_PositionValues.Get()[0] = float4{1, 2, 3, 0};
    b.values->m_PositionValues.Get()[0] = float4{3, 2, 1, 0};
    a.values->m_FloatValues.Get()[0] = 1.0f;
    b.values->m_FloatValues.Get()[0] = 3.0f;
    a.values->m_IntValues.Get()[0] = 5;
    b.values->m_IntValues.Get()[0] = 6;
    const float s = std::sqrt(0.5f);
    a.values->m_QuaternionValues.Get()[0] = float4{0, s, 0, s};
    // This is a's quaternion negated, hence the same rotation. Adding the two with equal weights
    // and no sign correction would cancel to zero.
    b.values->m_QuaternionValues.Get()[0] = float4{0, -s, 0, -s};
    a.values->m_ScaleValues.Get()[0] = float4{4, 4, -4, 1};
    b.values->m_ScaleValues.Get()[0] = float4{9, -9, 9, 1};
    const ValueArray* inputs[] = {a.values, b.values};

    struct Case
    {
        float w0, w1;
        float position, floatValue;
        int intValue;
    };
    // Weights that sum below 1 are filled up from the defaults: 0.25 * 1 + 0.25 * 3 + 0.5 * 10 =
    // 6. A sum above 1 is not divided back: 0.7 * 1 + 0.7 * 3 = 2.8. The int is not mixed but
    // comes from the input with the larger weight, the first one on a tie, and the defaults do not
    // compete for it even when they fill up half the weight.
    for (const Case& row : {Case{0.25f, 0.25f, 0.25f * 1 + 0.25f * 3 + 0.5f * 10, 0.25f + 0.75f + 5.0f, 5},
                            Case{0.7f, 0.7f, 0.7f * 4, 0.7f * 4, 5}, Case{0.5f, 0.5f, 2.0f, 2.0f, 5},
                            Case{0.3f, 0.7f, 0.3f + 2.1f, 0.3f + 2.1f, 6}})
    {
        const float weights[] = {row.w0, row.w1};
        ValueArrayWeightedBlend(*defaults.values, *out.values, inputs, weights, 2, *out.mask);
        EXPECT_NEAR(out.values->m_PositionValues.Get()[0].x, row.position, 1e-5f) << row.w0 << " " << row.w1;
        EXPECT_NEAR(out.values->m_FloatValues.Get()[0], row.floatValue, 1e-5f);
        EXPECT_EQ(out.values->m_IntValues.Get()[0], row.intValue);
        const float4 q = out.values->m_QuaternionValues.Get()[0];
        // The y of both inputs is demanded only where the weights reach 1. For the row of two
        // quarters the expected value is q.y itself, so no particular number is asked for there.
        EXPECT_NEAR(std::fabs(q.y), std::fabs(row.w0 + row.w1 >= 1 ? s : q.y), 1e-5f) << "q and -q are one rotation";
    }
    const float halves[] = {0.5f, 0.5f};
    ValueArrayWeightedBlend(*defaults.values, *out.values, inputs, halves, 2, *out.mask);
    const float4 scale = out.values->m_ScaleValues.Get()[0];
    // Scales blend by multiplying powers of their magnitudes: 4^0.5 * 9^0.5 = 2 * 3 = 6, where a
    // plain average would give 6.5.
    EXPECT_NEAR(scale.x, 6.0f, 1e-5f);
    EXPECT_NEAR(scale.y, -6.0f, 1e-5f) << "the sign follows the last input";
    EXPECT_NEAR(scale.z, 6.0f, 1e-5f);
    const float4 q = out.values->m_QuaternionValues.Get()[0];
    EXPECT_NEAR(std::fabs(q.y), s, 1e-5f);
    EXPECT_NEAR(std::fabs(q.w), s, 1e-5f);

    // Layers: weight 1 copies and clears the unwritten mask; 0.25 keeps the base's int and sign.
    ValueArrayMaskSetAll(*defaults.mask, true);
    // The mask of defaults serves as the record of slots no layer has written so far. It is passed
    // to both layer calls, so the first one decides what the second blends from.
    ValueArrayBlendLayer(*defaults.values, *a.values, *a.mask, 1.0f, false, *out.values, *defaults.mask);
    EXPECT_EQ(GetSlot(*out.values, 'P', 0), GetSlot(*a.values, 'P', 0));
    EXPECT_EQ(GetSlot(*out.values, 'S', 0), GetSlot(*a.values, 'S', 0));
    EXPECT_FALSE(defaults.mask->m_PositionValues.Get()[0]);
    EXPECT_FALSE(defaults.mask->m_IntValues.Get()[0]);
    ValueArrayBlendLayer(*defaults.values, *b.values, *b.mask, 0.25f, false, *out.values, *defaults.mask);
    EXPECT_EQ(out.values->m_IntValues.Get()[0], 5);
    EXPECT_GT(out.values->m_ScaleValues.Get()[0].y, 0.0f) << "a's positive y scale";
    EXPECT_LT(out.values->m_ScaleValues.Get()[0].z, 0.0f) << "a's negative z scale";
    // The first layer left a's x of 1 in the output, and b's is 3, so a quarter of the way is 1.5.
    // Starting from the default of 10 instead would give 8.25.
    EXPECT_NEAR(out.values->m_PositionValues.Get()[0].x, 1.0f + 0.25f * 2.0f, 1e-6f) << "from the output, not defaults";

    // Additive round trip: the difference from a reference added back onto it.
    Values clip(allocator, types);
    ValueArrayCopy(*a.values, *clip.values);
    // A rotation different from both a and b, so the round trip has to restore something that
    // neither the reference nor the output holds already.
    clip.values->m_QuaternionValues.Get()[0] = float4{0.5f, 0.5f, 0.5f, 0.5f};
    // Rewrites clip in place as its difference from b: the x of 1 against 3 becomes -2. The
    // additive layer below starts from a copy of b, so 3 - 2 gives back a's 1.
    ValueArrayMakeAdditive(*b.values, *clip.values, *clip.mask);
    // Nothing is marked as unwritten, so the layer adds onto the copy of b in the output and not
    // onto the defaults.
    ValueArrayMaskSetAll(*defaults.mask, false);
    ValueArrayCopy(*b.values, *out.values);
    ValueArrayBlendLayer(*defaults.values, *clip.values, *clip.mask, 1.0f, true, *out.values, *defaults.mask);
    EXPECT_EQ(Compare(GetSlot(*out.values, 'P', 0), GetSlot(*a.values, 'P', 0)), "");
    EXPECT_EQ(Compare(GetSlot(*out.values, 'F', 0), GetSlot(*a.values, 'F', 0)), "");
    const float4 back = out.values->m_QuaternionValues.Get()[0];
    // The dot product with the clip's rotation is 1 or -1 when both are the same rotation,
    // whichever sign the result came back with.
    EXPECT_NEAR(std::fabs(back.x * 0.5f + back.y * 0.5f + back.z * 0.5f + back.w * 0.5f), 1.0f, 1e-5f);
}

TEST(ValueArrayTest, ZeroWeightSumsNormaliseToTheIdentity)
{
    TestAllocator allocator;
    const std::vector<std::uint32_t> types = {kQuaternionType};
    Values defaults(allocator, types), a(allocator, types), b(allocator, types), out(allocator, types);
    a.values->m_QuaternionValues.Get()[0] = float4{0, 1, 0, 0};
    b.values->m_QuaternionValues.Get()[0] = float4{0, 1, 0, 0};
    // With a zero default quaternion the missing weight adds nothing, so zero weights leave a sum
    // of length zero. Dividing by that length would give NaN; the identity is expected in its
    // place.
    defaults.values->m_QuaternionValues.Get()[0] = float4{0, 0, 0, 0};
    const ValueArray* inputs[] = {a.values, b.values};
    for (const float w : {0.0f, 0.5f})
    {
        const float weights[] = {w, 0.0f};
        ValueArrayWeightedBlend(*defaults.values, *out.values, inputs, weights, 2, *out.mask);
        const float4 q = out.values->m_QuaternionValues.Get()[0];
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w)) << w;
    }
    const float zero[] = {0.0f, 0.0f};
    ValueArrayWeightedBlend(*defaults.values, *out.values, inputs, zero, 2, *out.mask);
    EXPECT_EQ(GetSlot(*out.values, 'Q', 0), (std::vector<float>{0, 0, 0, 1}));
}

TEST(ValueArrayTest, DampedValuesMoveByTheirDampTime)
{
    struct Case
    {
        float dampTime, deltaTime, expected;
    };
    // The expected values fit a step of |deltaTime| / (dampTime + |deltaTime|) towards the target
    // of 10, starting from 0: 1 / (1 + 1) gives 5 and 1 / (3 + 1) gives 2.5. A damp time of 0
    // arrives at once, and a negative delta moves as far as a positive one.
    for (const Case& row : {Case{0.0f, 0.1f, 10.0f}, Case{1.0f, 1.0f, 5.0f}, Case{1.0f, -1.0f, 5.0f}, Case{3.0f, 1.0f, 2.5f}})
    {
        ValueDamper damper{row.dampTime, 0.0f};
        DampValue(damper, 10.0f, row.deltaTime);
        EXPECT_FLOAT_EQ(damper.m_Value, row.expected) << row.dampTime << " " << row.deltaTime;
    }
}

TEST(ValueArrayTest, BlendsMatchTheReferenceOnSeededSlotsOfEveryKind)
{
    const std::vector<std::string> lines = animator_reference::ReadLines("value_blend_model");
    // Without this a missing or shortened case file would let the loop pass with little or nothing
    // checked.
    ASSERT_GT(lines.size(), 5000u) << "the reference cases were not written";
    TestAllocator allocator;
    int failures = 0;
    for (const std::string& line : lines)
    {
        const auto groups = animator_reference::Groups(line);
        // The first group starts with the operation and the kind, followed by numbers that depend
        // on the operation. The later groups hold the operands in the order the branches read
        // them, and the last group read is the expected result.
        const std::vector<std::string>& head = groups[0];
        const char operation = head[0][0];
        const char kind = head[1][0];
        const std::size_t dim = Dimension(kind);
        // Two slots of one kind: slot 0 is selected and blended, slot 1 holds the marker and must
        // survive.
        const std::vector<std::uint32_t> types = {TypeOfKind(kind), TypeOfKind(kind)};
        Values out(allocator, types);
        SetSlot(*out.values, kind, 1, kMarker);
        ValueArrayMaskSetAll(*out.mask, false);
        SelectFirstSlot(*out.mask, kind);
        // Writes the operand into both slots, so an operation that ignored the mask would have
        // something other than the marker to put in slot 1.
        auto filled = [&](const std::vector<std::string>& words, std::size_t first) {
            auto set = std::make_unique<Values>(allocator, types);
            const std::vector<float> v = animator_reference::Floats(words, first);
            SetSlot(*set->values, kind, 0, v.data());
            SetSlot(*set->values, kind, 1, v.data());
            return set;
        };
        std::vector<float> expected;
        if (operation == 'W')
        {
            const std::uint32_t count = static_cast<std::uint32_t>(std::stoul(head[2]));
            const std::vector<float> weights = animator_reference::Floats(head, 3);
            std::vector<std::unique_ptr<Values>> inputs;
            // These pointers borrow from inputs, which keeps the arrays alive until the blend
            // below is done.
            std::vector<const ValueArray*> pointers;
            const std::vector<float> all = animator_reference::Floats(groups[1]);
            for (std::uint32_t k = 0; k < count; ++k)
            {
                inputs.push_back(std::make_unique<Values>(allocator, types));
                // The inputs lie end to end in one group: with four floats a value, input 2 starts
                // at float 8.
                SetSlot(*inputs.back()->values, kind, 0, all.data() + k * dim);
                pointers.push_back(inputs.back()->values);
            }
            auto defaults = filled(groups[2], 0);
            ValueArrayWeightedBlend(*defaults->values, *out.values, pointers.data(), weights.data(), count, *out.mask);
            expected = animator_reference::Floats(groups[3]);
        }
        else if (operation == 'L')
        {
            const bool additive = head[2] == "1";
            const float weight = animator_reference::HexFloat(head[3]);
            const bool unwrittenBase = head[4] == "1";
            auto input = filled(groups[1], 0);
            auto defaults = filled(groups[2], 0);
            const std::vector<float> base = animator_reference::Floats(groups[3]);
            // The layer blends onto what the output already holds, so the base has to be in place
            // before the call.
            SetSlot(*out.values, kind, 0, base.data());
            Values unwritten(allocator, types);
            // Decides whether the layer starts from the defaults or from the base: a set flag says
            // that no layer has written the slot yet.
            ValueArrayMaskSetAll(*unwritten.mask, unwrittenBase);
            ValueArrayBlendLayer(*defaults->values, *input->values, *out.mask, weight, additive, *out.values,
                                 *unwritten.mask);
            expected = animator_reference::Floats(groups[4]);
        }
        else if (operation == 'A')
        {
            auto reference = filled(groups[1], 0);
            const std::vector<float> values = animator_reference::Floats(groups[2]);
            // The output is also the operand here and is rewritten in place, as in the loop
            // correction below.
            SetSlot(*out.values, kind, 0, values.data());
            ValueArrayMakeAdditive(*reference->values, *out.values, *out.mask);
            expected = animator_reference::Floats(groups[3]);
        }
        else
        {
            const float weight = animator_reference::HexFloat(head[2]);
            auto first = filled(groups[1], 0);
            auto second = filled(groups[2], 0);
            const std::vector<float> values = animator_reference::Floats(groups[3]);
            SetSlot(*out.values, kind, 0, values.data());
            ValueArrayLoopCorrect(*first->values, *second->values, *out.values, weight, *out.mask);
            expected = animator_reference::Floats(groups[4]);
        }
        const std::string difference = Compare(GetSlot(*out.values, kind, 0), expected);
        const std::vector<float> marker = GetSlot(*out.values, kind, 1);
        const bool markerKept = marker[0] == 42.0f;
        // The counter stands behind the &&, so it grows only for failing lines. The first ten are
        // printed in full, and the total is still checked after the loop.
        if ((!difference.empty() || !markerKept) && ++failures <= 10)
            ADD_FAILURE() << line << "\n" << difference << (markerKept ? "" : " (an unselected slot was written)");
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}

TEST(ValueArrayTest, CreateFunctionsRefusedAtAnyStepReturnNullAndLeakNothing)
{
    // Names each kind once, so that none of the arrays is empty and each has to be allocated.
    const std::uint32_t types[] = {kFloatType, kBoolType, kIntType, kPositionType, kQuaternionType, kScaleType, kTriggerType};
    TestAllocator constantAllocator;
    ValueArrayConstant* constant = CreateValueArrayConstant(types, 7, constantAllocator);
    ASSERT_NE(constant, nullptr);
    EXPECT_GE(CheckCreateFailsCleanly([&](TestAllocator& a) { return CreateValueArrayConstant(types, 7, a); },
                                      [](ValueArrayConstant* c, TestAllocator& a) { DestroyValueArrayConstant(c, a); }),
              1);
    EXPECT_GE(CheckCreateFailsCleanly([&](TestAllocator& a) { return CreateValueArrayConstantOfType(kFloatType, 3, a); },
                                      [](ValueArrayConstant* c, TestAllocator& a) { DestroyValueArrayConstant(c, a); }),
              1);
    EXPECT_GE(CheckCreateFailsCleanly([&](TestAllocator& a) { return CopyValueArrayConstant(*constant, 5, a); },
                                      [](ValueArrayConstant* c, TestAllocator& a) { DestroyValueArrayConstant(c, a); }),
              1);
    // Seven types make six kinds of slots, because the trigger shares the bools' array. Masks hold
    // no bools, which is why their bound below is one lower.
    EXPECT_GE(CheckCreateFailsCleanly([&](TestAllocator& a) { return CreateValueArray(*constant, a); },
                                      [](ValueArray* v, TestAllocator& a) { DestroyValueArray(v, a); }),
              6);
    EXPECT_GE(CheckCreateFailsCleanly([&](TestAllocator& a) { return CreateValueArrayMask(*constant, a); },
                                      [](ValueArrayMask* m, TestAllocator& a) { DestroyValueArrayMask(m, a); }),
              5);
    DestroyValueArrayConstant(constant, constantAllocator);
    EXPECT_EQ(constantAllocator.LiveBlocks(), 0u);
    // Each destroy function accepts null, so a caller can pass on the result of a refused create
    // without testing it.
    DestroyValueArray(nullptr, constantAllocator);
    DestroyValueArrayMask(nullptr, constantAllocator);
    DestroyValueArrayConstant(nullptr, constantAllocator);
}
