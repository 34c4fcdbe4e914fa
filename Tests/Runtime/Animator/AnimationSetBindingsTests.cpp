// A controller's clips merged into one animation set: the value lists, the clip entries' maps and
// evaluated curve counts, the layer masks and the parameter routes.
#include "Runtime/Animator/AnimationSetBindings.h"

#include "Runtime/Animator/kinetra/KinetraAllocator.h"
#include "Runtime/Animator/kinetra/PlugNames.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Runtime/Animator/ControllerAssetFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using namespace controller_asset_fixture;
namespace controller = kinetra::controller;
namespace animation = kinetra::animation;

// Transform bindings sort by these numbers before paths, so positions come before rotations and
// rotations before scales.
constexpr std::uint32_t kPosition = 1, kRotation = 2, kScale = 3;
constexpr std::uint32_t kRendererClass = 23, kAnimatorClass = 95, kSpriteRendererClass = 212;

// Holds one set of bindings at a time, made and released with the same allocator. The reference
// that Bind returns is good only until the next Bind or the teardown.
class AnimationSetBindingsTest : public AnimationClipTest
{
protected:
    // Bindings go before the clips because their clip entries point into the clips' runtime data,
    // and the base teardown destroys those clips.
    void TearDown() override
    {
        DestroyAnimationSetBindings(m_Bindings, m_Allocator);
        AnimationClipTest::TearDown();
    }
    // Wraps live clips into references. Tests that need a reference to a destroyed clip call
    // BindReferences themselves.
    const AnimationSetBindings& Bind(const controller_rig::ControllerRig& rig, const std::vector<AnimationClip*>& clips)
    {
        std::vector<PPtr<AnimationClip>> references;
        for (AnimationClip* clip : clips)
            references.emplace_back(clip);
        return BindReferences(rig, references);
    }
    const AnimationSetBindings& BindReferences(const controller_rig::ControllerRig& rig,
                                               const std::vector<PPtr<AnimationClip>>& references)
    {
        // Lets a test bind repeatedly in a loop. On the first call there is nothing bound yet and
        // the pointer is null.
        DestroyAnimationSetBindings(m_Bindings, m_Allocator);
        m_Bindings = CreateAnimationSetBindings(rig.constant, references, m_Allocator);
        // A fatal assertion needs a function that returns void, so this one only records the
        // failure.
        EXPECT_NE(m_Bindings, nullptr);
        return *m_Bindings;
    }

    kinetra::memory::KinetraAllocator m_Allocator{kMemAnimation};
    AnimationSetBindings* m_Bindings = nullptr;
};

// A null map becomes an empty list, which differs from any expected map and fails the comparison
// without being read. The count is the number of merged values, not of the clip's curves.
std::vector<std::int16_t> Map(const std::int16_t* map, std::uint32_t count)
{
    return map == nullptr ? std::vector<std::int16_t>{} : std::vector<std::int16_t>(map, map + count);
}

// The index counts within one type, not along the whole list: two positions get 0 and 1 even with
// a rotation between them.
struct ValueEntry
{
    std::uint32_t id, type, index;
    bool operator==(const ValueEntry& o) const { return id == o.id && type == o.type && index == o.index; }
};

std::vector<ValueEntry> Entries(const animation::ValueArrayConstant& values)
{
    std::vector<ValueEntry> entries;
    for (const animation::ValueConstant& v : values.m_ValueArray)
        entries.push_back({v.m_ID, v.m_Type, v.m_Index});
    return entries;
}
} // namespace

// Clip curves are numbered with the animated ones first and the constant ones after, each taking
// as many numbers as it has components. Merging sorts the bindings of both clips into shared
// values, and each clip's maps then lead from a value back to its own first curve.
TEST_F(AnimationSetBindingsTest, TwoClipsMergeIntoOneValueSetWithTheAnimatedTransformsFirst)
{
    const std::uint32_t parameter = controller_rig::kParameterBase; // the rig's float parameter
    AnimationClip* walk = NewClip("Walk");
    // Walk's numbering: position 11 takes curves 0 to 2, the two floats 3 and 4, the internal
    // curve 5, the constant rotation 6 to 9 and the constant scale 10 to 12.
    MakeGenericClip(*walk,
                    {TransformCurve(11, kPosition), PropertyCurve(kRendererClass, 7), PropertyCurve(kAnimatorClass, parameter),
                     [] {
                         GenericBinding internal = PropertyCurve(kAnimatorClass, 99);
                         // This custom type makes the curve animator-internal. It still takes up
                         // curve number 5 in Walk, which is why the rotation starts at 6, but it
                         // gets no merged value.
                         internal.customType = 8;
                         return internal;
                     }()},
                    {{TransformCurve(12, kRotation), {0.0f, 0.6f, 0.0f, 0.8f}}, {TransformCurve(13, kScale), {2, 2, 2}}});
    AnimationClip* run = NewClip("Run");
    // Run's numbering: rotation 12 takes curves 0 to 3, the object curve 4, the constant scale 5
    // to 7 and the constant position 8 to 10.
    MakeGenericClip(*run, {TransformCurve(12, kRotation), ObjectCurve(kSpriteRendererClass, 5)},
                    {{TransformCurve(13, kScale), {2, 2, 2}}, {TransformCurve(14, kPosition), {1, 2, 3}}});
    auto rig = MakeRig(2);
    const AnimationSetBindings& b = Bind(*rig, {walk, run});

    // Transforms by attribute then path: the rotation of 12 is animated because Run animates it.
    ASSERT_EQ(b.m_TransformBindingCount, 4u);
    // The order holds within two groups: first the animated 11 and 12, then the constant 14 and
    // 13. That is why a position follows a rotation here.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> transforms = {
        {11, kPosition}, {12, kRotation}, {14, kPosition}, {13, kScale}};
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(b.m_TransformBindings[i].m_Path, transforms[i].first) << i;
        EXPECT_EQ(b.m_TransformBindings[i].m_Attribute, transforms[i].second) << i;
    }
    // The first two transforms are animated, and the constant values that follow belong to the
    // rest in the same order: three for position 14, three for scale 13. The scale is stored once
    // though both clips hold it.
    EXPECT_EQ(b.m_AnimatedTransformCount, 2u);
    EXPECT_EQ(std::vector<float>(b.m_ConstantValues, b.m_ConstantValues + b.m_ConstantValueCount),
              (std::vector<float>{1, 2, 3, 2, 2, 2}));
    // Floats by class; the animator-internal curve takes no value.
    ASSERT_EQ(b.m_FloatBindingCount, 2u);
    EXPECT_EQ(b.m_FloatBindings[0].classID, kRendererClass);
    EXPECT_EQ(b.m_FloatBindings[1].classID, kAnimatorClass);
    ASSERT_EQ(b.m_PPtrBindingCount, 1u);
    EXPECT_EQ(b.m_PPtrBindings[0].classID, kSpriteRendererClass);

    const controller::AnimationSet& set = *b.m_AnimationSet;
    // Floats come first, then object references, then transforms in binding order. Each value's
    // index restarts for its type, so position 14 is number 1 after position 11.
    EXPECT_EQ(Entries(*set.m_DynamicFullValuesConstant),
              (std::vector<ValueEntry>{{7, 1, 0},
                                       {parameter, 1, 1},
                                       {5, 3, 0},
                                       {11, 6, 0},
                                       {12, 7, 0},
                                       {14, 6, 1},
                                       {13, 8, 0}}));
    // The route is an index among the float values. The renderer's float takes 0 because class 23
    // sorts before 95, which leaves 1 for the parameter.
    EXPECT_EQ(set.m_ParameterValueMap[0], 1) << "the animator float curve drives its parameter";
    for (std::uint32_t p = 1; p < set.m_ParameterCount; ++p)
        EXPECT_EQ(set.m_ParameterValueMap[p], -1) << p;
    EXPECT_EQ(set.m_GravityWeightIndex, -1);
    EXPECT_EQ(set.m_ObjectReferenceStride, 4);

    // Each clip's maps give the first curve of each value; the evaluated count ends after the last
    // animated curve.
    const struct
    {
        // A -1 stands for a value the clip has no curve for, as with position 14 in Walk and both
        // floats in Run.
        std::vector<std::int16_t> positions, rotations, scales, floats, ints;
        // Walk holds rotation 12 constant, but Run animates it, so Walk must evaluate its curves 6
        // to 9 as well: 10 in all. Run ends with object curve 4, so 5. The scale is constant in
        // both and is not counted.
        std::uint32_t evaluated;
    } expected[] = {
        {{0, -1}, {6}, {10}, {3, 4}, {-1}, 10},
        {{-1, 8}, {0}, {5}, {-1, -1}, {4}, 5},
    };
    ASSERT_EQ(set.m_ClipCounts[0], 2u);
    for (std::uint32_t c = 0; c < 2; ++c)
    {
        SCOPED_TRACE(c);
        const controller::AnimationSetClip& entry = set.m_ClipConstants[0][c];
        EXPECT_EQ(entry.m_ClipIndex, std::int32_t(c));
        // Pointer equality: the entry refers to the clip's own runtime data and holds no copy of
        // it.
        EXPECT_EQ(entry.m_Clip, (c == 0 ? walk : run)->GetRuntimeAsset());
        EXPECT_EQ(Map(entry.m_PositionMap, 2), expected[c].positions);
        EXPECT_EQ(Map(entry.m_RotationMap, 1), expected[c].rotations);
        EXPECT_EQ(Map(entry.m_ScaleMap, 1), expected[c].scales);
        EXPECT_EQ(Map(entry.m_FloatMap, 2), expected[c].floats);
        EXPECT_EQ(Map(entry.m_IntMap, 1), expected[c].ints);
        EXPECT_EQ(entry.m_TotalUsedOptimizedCurveCount, expected[c].evaluated);
    }
    // The targets point straight into Run's mapping table, so the clip has to outlive the
    // bindings.
    EXPECT_EQ(set.m_ClipConstants[0][1].m_ObjectReferenceTargets, run->GetBindingConstant().pptrCurveMapping.data());
}

// The comparison is on bytes, not on float equality. It is strict on purpose of the result: 0 and
// -0 compare equal as floats but differ in their sign bit, so they make the curve animated.
TEST_F(AnimationSetBindingsTest, ATransformCurveStaysConstantOnlyWhileEveryClipHoldsTheSameBytes)
{
    const float one = 1.0f;
    // The smallest float above 1, so a comparison with any tolerance would wrongly call the curve
    // constant.
    const float nextAfterOne = std::nextafter(one, 2.0f);
    const struct
    {
        const char* what;
        std::vector<float> first, second; // empty: the clip samples the curve
        bool constant;
    } cases[] = {
        {"equal in both clips", {one, 0, 0}, {one, 0, 0}, true},
        {"one ulp apart", {one, 0, 0}, {nextAfterOne, 0, 0}, false},
        {"0 against -0", {0, 0, 0}, {-0.0f, 0, 0}, false},
        {"sampled in the second clip", {one, 0, 0}, {}, false},
        {"sampled in the first clip", {}, {one, 0, 0}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        AnimationClip* clips[2] = {NewClip("A"), NewClip("B")};
        const std::vector<float>* values[2] = {&c.first, &c.second};
        for (int i = 0; i < 2; ++i)
        {
            // An empty list puts the curve in the clip's sampled part; otherwise the same binding
            // goes to its constant part.
            if (values[i]->empty())
                MakeGenericClip(*clips[i], {TransformCurve(21, kPosition)}, {});
            else
                MakeGenericClip(*clips[i], {}, {{TransformCurve(21, kPosition), *values[i]}});
        }
        auto rig = MakeRig(2);
        const AnimationSetBindings& b = Bind(*rig, {clips[0], clips[1]});
        ASSERT_EQ(b.m_TransformBindingCount, 1u);
        EXPECT_EQ(b.m_AnimatedTransformCount, c.constant ? 0u : 1u);
        // A position holds three floats, so it adds either three constant values or none.
        EXPECT_EQ(b.m_ConstantValueCount, c.constant ? 3u : 0u);
        // A curve animated anywhere is evaluated in every clip, even from a clip's constant part.
        EXPECT_EQ(b.m_AnimationSet->m_ClipConstants[0][0].m_TotalUsedOptimizedCurveCount, c.constant ? 0u : 3u);
    }
}

TEST_F(AnimationSetBindingsTest, MissingAndUnplayableClipsLeaveTheirEntriesEmptyAndTheOthersMerge)
{
    AnimationClip* gone = NewClip("Gone");
    // The reference is made while the clip exists and the clip is destroyed afterwards, so it
    // names an object that can no longer be found.
    const PPtr<AnimationClip> missing(gone);
    DestroyObjectNow(gone);
    AnimationClip* legacy = NewClip("Legacy"); // no muscle clip
    AnimationClip* walk = NewClip("Walk");
    MakeGenericClip(*walk, {TransformCurve(31, kRotation)}, {});
    // The controller expects four clips but gets three references, so entry 3 has none at all.
    auto rig = MakeRig(4);
    const AnimationSetBindings& b =
        BindReferences(*rig, {missing, PPtr<AnimationClip>(legacy), PPtr<AnimationClip>(walk)}); // one short

    const controller::AnimationSet& set = *b.m_AnimationSet;
    ASSERT_EQ(set.m_ClipCounts[0], 4u);
    for (std::uint32_t c : {0u, 1u, 3u})
    {
        SCOPED_TRACE(c);
        const controller::AnimationSetClip& entry = set.m_ClipConstants[0][c];
        EXPECT_EQ(entry.m_Clip, nullptr);
        // Empty entries keep their own number, so the clips after them do not move up.
        EXPECT_EQ(entry.m_ClipIndex, std::int32_t(c));
        EXPECT_EQ(entry.m_RotationMap, nullptr);
        EXPECT_EQ(entry.m_ObjectReferenceTargets, nullptr);
    }
    // Walk stays in slot 2, and its rotation is the only merged value, fed by curve 0.
    EXPECT_EQ(Map(set.m_ClipConstants[0][2].m_RotationMap, 1), (std::vector<std::int16_t>{0}));
    EXPECT_EQ(b.m_TransformBindingCount, 1u);
}

// The rig has two clip slots, but the reference list is empty. The value list must still exist,
// with no elements, so that readers need no null check for it.
TEST_F(AnimationSetBindingsTest, AControllerWithoutClipsGetsEmptyListsAndNoValues)
{
    auto rig = MakeRig(2);
    const AnimationSetBindings& b = Bind(*rig, {});
    EXPECT_EQ(b.m_FloatBindingCount + b.m_PPtrBindingCount + b.m_TransformBindingCount, 0u);
    EXPECT_EQ(b.m_ConstantValueCount, 0u);
    ASSERT_NE(b.m_AnimationSet->m_DynamicFullValuesConstant, nullptr);
    EXPECT_EQ(b.m_AnimationSet->m_DynamicFullValuesConstant->m_ValueArray.size(), 0u);
    // Without a controller there is nothing to bind, and the result is null instead of an empty
    // set.
    EXPECT_EQ(CreateAnimationSetBindings(nullptr, {}, m_Allocator), nullptr);
}

// For transforms a layer mask follows the skeleton mask's weight of the path. Floats stay on
// whatever the mask says, and object references are on only in the lower layer, which has no mask.
TEST_F(AnimationSetBindingsTest, LayerMasksKeepFloatsAndTheTransformsTheirSkeletonMaskWeights)
{
    AnimationClip* clip = NewClip("Wave");
    MakeGenericClip(*clip,
                    {TransformCurve(41, kPosition), TransformCurve(42, kRotation), PropertyCurve(kRendererClass, 7),
                     ObjectCurve(kSpriteRendererClass, 5)},
                    {});
    auto rig = MakeRig(1, true);
    // The upper layer weights path 41 and gives 42 weight 0; the lower has no mask at all.
    auto* mask = kinetra::memory::Construct<controller::SkeletonMask>(rig->allocator, 16);
    auto* elements = rig->Array<controller::SkeletonMaskElement>(2);
    elements[0] = {41, 0.5f};
    elements[1] = {42, 0.0f};
    mask->m_Count = 2;
    mask->m_Data.Set(elements);
    // Set on the upper layer before Bind, because the layer masks are worked out while the
    // bindings are created.
    rig->layers[1]->m_SkeletonMask.Set(mask);
    // The clip is listed twice, once for each layer's slot, but its curves merge into one value of
    // each kind. Index 0 below is therefore the only position, rotation, float and object
    // reference.
    const AnimationSetBindings& b = Bind(*rig, {clip, clip});

    const controller::AnimationSet& set = *b.m_AnimationSet;
    const struct
    {
        std::uint32_t layer;
        // In layer 1 the weight 0.5 turns the position of path 41 fully on, since a mask entry is
        // a plain yes or no, and weight 0 turns the rotation of path 42 off. One value left out is
        // enough to clear allOn.
        bool position, rotation, floatValue, objectReference, allOn;
    } cases[] = {{0, true, true, true, true, true}, {1, true, false, true, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.layer);
        const animation::ValueArrayMask& m = *set.m_LayerMasks[c.layer];
        EXPECT_EQ(m.m_PositionValues.Get()[0], c.position);
        EXPECT_EQ(m.m_QuaternionValues.Get()[0], c.rotation);
        EXPECT_EQ(m.m_FloatValues.Get()[0], c.floatValue);
        EXPECT_EQ(m.m_IntValues.Get()[0], c.objectReference);
        // A layer whose mask leaves one value out must still have its values and-ed with it.
        EXPECT_EQ(set.m_LayerMaskAllOn[c.layer], c.allOn);
    }
    EXPECT_EQ(set.m_ClipConstants[1][0].m_ClipIndex, 1) << "the synced layer's entries follow the first layer's";
}

// Three animator curves are bound: one named after nothing the rig knows, one named as the gravity
// weight and one named as the third parameter.
TEST_F(AnimationSetBindingsTest, AnimatorCurvesRouteOnlyToParametersAndTheGravityWeightIsFound)
{
    const std::uint32_t gravity = kinetra::GetPlugId(kinetra::kPlugGravityWeight);
    AnimationClip* clip = NewClip("Curves");
    MakeGenericClip(*clip,
                    {PropertyCurve(kAnimatorClass, 4242), PropertyCurve(kAnimatorClass, gravity),
                     PropertyCurve(kAnimatorClass, controller_rig::kParameterBase + 2)},
                    {});
    auto rig = MakeRig(1);
    const AnimationSetBindings& b = Bind(*rig, {clip});
    const controller::AnimationSet& set = *b.m_AnimationSet;
    EXPECT_EQ(b.m_FloatBindingCount, 3u) << "each animator curve gets a float value";
    std::vector<std::int32_t> routes(set.m_ParameterValueMap, set.m_ParameterValueMap + set.m_ParameterCount);
    // The expected index is looked up and not written down, because the place of the parameter's
    // curve among the sorted floats depends on the gravity weight's id.
    const std::int32_t third = static_cast<std::int32_t>(
        std::find_if(b.m_FloatBindings, b.m_FloatBindings + 3,
                     [](const GenericBinding& f) { return f.attribute == controller_rig::kParameterBase + 2; }) -
        b.m_FloatBindings);
    EXPECT_EQ(routes, (std::vector<std::int32_t>{-1, -1, third, -1, -1}))
        << "only the curve named as a parameter routes, whatever the parameter's type";
    const std::int32_t gravityValue = animation::FindValueIndex(set.m_DynamicFullValuesConstant, gravity);
    // Fatal, because the result is used as an array index just below.
    ASSERT_GE(gravityValue, 0);
    // The value's position in the whole list and its index among values of its type are two
    // different numbers. The set must store the second.
    EXPECT_EQ(set.m_GravityWeightIndex,
              std::int32_t(set.m_DynamicFullValuesConstant->m_ValueArray[gravityValue].m_Index));
}

// Maps hold signed 16-bit curve indices, whose largest value is 32767. With 32768 curves the last
// index just fits; with 32769 it would be 32768 and does not, so the whole clip is dropped instead
// of being cut short.
TEST_F(AnimationSetBindingsTest, AClipWhoseCurvesASixteenBitMapCannotIndexIsLeftOutWithOneWarning)
{
    const struct
    {
        std::uint32_t curves;
        bool kept;
    } cases[] = {{32768, true}, {32769, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.curves);
        std::vector<GenericBinding> floats;
        for (std::uint32_t i = 0; i < c.curves; ++i)
            floats.push_back(PropertyCurve(kRendererClass, 100 + i));
        AnimationClip* big = NewClip("Big");
        MakeGenericClip(*big, floats, {});
        AnimationClip* small = NewClip("Small");
        // Small animates the same property as Big's last curve. When Big is kept they share a
        // value; when it is left out, this is the only value and sits at index 0.
        MakeGenericClip(*small, {PropertyCurve(kRendererClass, 100 + c.curves - 1)}, {});
        auto rig = MakeRig(2);
        // A new log for each round, so the entry count starts from zero.
        ObjectLog log;
        const AnimationSetBindings& b = Bind(*rig, {big, small});
        const controller::AnimationSet& set = *b.m_AnimationSet;
        EXPECT_EQ(set.m_ClipConstants[0][0].m_Clip != nullptr, c.kept);
        EXPECT_EQ(log.Entries().size(), c.kept ? 0u : 1u) << log.Text();
        if (!c.kept)
        {
            EXPECT_TRUE(log.Contains("\"Big\" animates more curves than a controller can index")) << log.Text();
            EXPECT_EQ(b.m_FloatBindingCount, 1u) << "only the other clip's curve is merged";
            EXPECT_EQ(Map(set.m_ClipConstants[0][1].m_FloatMap, 1), (std::vector<std::int16_t>{0}));
        }
        else
            EXPECT_EQ(set.m_ClipConstants[0][0].m_FloatMap[c.curves - 1], 32767);
        // The bindings are released by hand because the clips they point into are destroyed right
        // after. Clearing the pointer keeps the next Bind and the teardown from releasing them a
        // second time.
        DestroyAnimationSetBindings(m_Bindings, m_Allocator);
        m_Bindings = nullptr;
        DestroyObjectNow(big);
        DestroyObjectNow(small);
    }
}

TEST_F(AnimationSetBindingsTest, TheEvaluatedCurveCountCoversTheClipsCurveIndexTable)
{
    AnimationClip* clip = NewClip("Root");
    MakeGenericClip(*clip, {TransformCurve(51, kPosition)}, {{TransformCurve(52, kPosition), {0, 0, 0}}});
    // Curve 4 belongs to the constant position of path 52, which takes curves 3 to 5. The animated
    // position alone would need 3 curves, but a table entry that names curve 4 raises the count to
    // 4 + 1 = 5. The cast is needed because the clip hands out its runtime data as const.
    const_cast<animation::ClipMuscleConstant*>(clip->GetRuntimeAsset())->m_IndexArray[7] = 4;
    auto rig = MakeRig(1);
    const AnimationSetBindings& b = Bind(*rig, {clip});
    EXPECT_EQ(b.m_AnimationSet->m_ClipConstants[0][0].m_TotalUsedOptimizedCurveCount, 5u);
}

// Every pair is compared both ways, since a sort needs an order in which exactly one of two
// different bindings comes first.
TEST(GenericBindingOrder, TransformsComeFirstByAttributeThenPathAndOthersByClassKindAndName)
{
    const struct
    {
        const char* what;
        // In most rows a less important field points the other way. Position of path 9 comes
        // before rotation of path 1, which shows that the attribute is compared before the path.
        GenericBinding before, after;
    } cases[] = {
        {"a transform before any other class", TransformCurve(9, kScale), PropertyCurve(1, 0)},
        {"transforms by attribute first", TransformCurve(9, kPosition), TransformCurve(1, kRotation)},
        {"then by path", TransformCurve(1, kRotation), TransformCurve(2, kRotation)},
        {"other classes by class", PropertyCurve(23, 9, 9), PropertyCurve(95, 0, 0)},
        {"float curves before object curves", PropertyCurve(23, 9, 9), ObjectCurve(23, 0)},
        {"then by path", PropertyCurve(23, 9, 1), PropertyCurve(23, 0, 2)},
        {"then by attribute", PropertyCurve(23, 1, 1), PropertyCurve(23, 2, 1)},
        {"an unsigned path", PropertyCurve(23, 0, 1), PropertyCurve(23, 0, 0x80000000u)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(GenericBindingLess(c.before, c.after));
        EXPECT_FALSE(GenericBindingLess(c.after, c.before));
    }
    // A binding is not less than its equal, which std::sort and similar algorithms require of a
    // comparison.
    EXPECT_FALSE(GenericBindingLess(PropertyCurve(23, 1, 1), PropertyCurve(23, 1, 1)));
}
