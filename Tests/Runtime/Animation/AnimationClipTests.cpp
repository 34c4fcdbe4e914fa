// The clip's editing operations, its time range and its change notifications.
#include "Tests/Runtime/Animation/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using AnimationClipEditTest = AnimationClipTest;

// Edits clips through their public calls and checks what the clips then hold: the curve records,
// the time range, the event order, the animation type and the messages logged. Each test works on
// clips from the fixture's NewClip, so no clip passes from one test to the next. Data is either
// given to SetCurve and AddEvent or written straight into the clip's arrays, and after a direct
// write the clip has to be told with ClipWasModified before its range is read again. Change
// notifications arrive through a plain function, which counts them in one static shared by the
// file.
struct ChangeLog
{
    int modified = 0;
    int destroyed = 0;
};
ChangeLog s_Changes;

// A null clip stands for a destroyed one, so the two counters are told apart by the pointer alone.
void RecordChange(AnimationClip* clip, AnimationClip::StateList&)
{
    if (clip == nullptr)
        ++s_Changes.destroyed;
    else
        ++s_Changes.modified;
}

TEST_F(AnimationClipEditTest, RangeCoversCurvesObjectReferenceFramesAndEvents)
{
    AnimationClip* empty = NewClip();
    // With no curves and no events the range falls back to one second from 0, not to an empty
    // range.
    EXPECT_EQ(empty->GetRange(), std::make_pair(0.0f, 1.0f));

    AnimationClip* references = NewClip();
    PPtrCurve curve;
    curve.curve.resize(2);
    curve.curve[0].time = 0.0f;
    curve.curve[1].time = 2.0f;
    references->GetPPtrCurves().push_back(std::move(curve));
    // The frames went straight into the clip's array, so this call makes the clip work out its
    // range afresh.
    references->ClipWasModified(false);
    EXPECT_FLOAT_EQ(references->GetRange().first, 0.0f);
    // The last reference is shown for one more frame: at the new clip's rate of 60 the end is 2 +
    // 1/60, about 2.0167.
    EXPECT_FLOAT_EQ(references->GetRange().second, 2.0f + 1.0f / 60.0f);

    // A sample rate of 0 gives the last reference no frame rather than an infinite stop.
    references->SetSampleRate(0.0f);
    references->ClipWasModified(false);
    EXPECT_FLOAT_EQ(references->GetRange().second, 2.0f);

    AnimationClip* mixed = NewClip();
    const AnimationCurve position = MakeCurve({{0.5f, 0.0f}, {1.5f, 1.0f}});
    mixed->SetCurve("", 4, 0, "localPosition.x", &position);
    AnimationEvent late;
    late.time = 3.0f;
    mixed->AddEvent(late);
    // The curve spans 0.5 to 1.5 and the event at 3 stretches the end only. The start stays at 0.5
    // and is not pulled down to 0.
    EXPECT_EQ(mixed->GetRange(), std::make_pair(0.5f, 3.0f));
}

TEST_F(AnimationClipEditTest, RangeIsCachedUntilTheClipIsModified)
{
    AnimationClip* clip = NewClip();
    const AnimationCurve curve = MakeCurve({{0.0f, 0.0f}, {2.0f, 1.0f}});
    clip->SetCurve("", 23, 0, "m_Enabled", &curve);
    EXPECT_EQ(clip->GetRange().second, 2.0f);
    // This moves the last key behind the clip's back, so the next read still gives the cached end
    // of 2. The new end of 4 shows after ClipWasModified.
    clip->GetFloatCurves()[0].curve.GetKeysForEditing()[1].time = 4.0f;
    EXPECT_EQ(clip->GetRange().second, 2.0f);
    clip->ClipWasModified(false);
    EXPECT_EQ(clip->GetRange().second, 4.0f);
}

// Each case: the attribute, whether a curve is given, the curves expected afterwards as
// (rotation, position, scale, float) counts, and the error logged (empty for none).
struct SetCurveCase
{
    const char* attribute;
    bool withCurve;
    int rotations, positions, scales, floats;
    const char* error;
};

TEST_F(AnimationClipEditTest, SetCurveOnTransformAttributes)
{
    // A wrong component letter is reported but still leaves a record: localScale.q logs its error
    // and yet counts one scale curve. Removing a single component logs an error and creates
    // nothing. A name outside the transform properties, such as m_IsActive, becomes a float curve.
    const SetCurveCase cases[] = {
        {"localPosition.x", true, 0, 1, 0, 0, ""},
        {"m_LocalRotation.w", true, 1, 0, 0, 0, ""},
        {"localScale.q", true, 0, 0, 1, 0,
         "Can't assign curve because localScale.q is not a valid Transform property."},
        {"localPosition.w", true, 0, 1, 0, 0,
         "Can't assign curve because localPosition.w is not a valid Transform property."},
        {"localRotation.x", false, 0, 0, 0, 0,
         "Can't remove individual animation rotation curve localRotation.x you must remove the entire animation "
         "curve with m_LocalRotation."},
        {"m_LocalPosition.y", false, 0, 0, 0, 0,
         "Can't remove individual position animation curve m_LocalPosition.y you must remove the entire "
         "animation curve with m_LocalPosition."},
        {"localScale.z", false, 0, 0, 0, 0,
         "Can't remove individual scale animation curve localScale.z you must remove the entire animation curve "
         "with m_LocalScale."},
        {"m_IsActive", true, 0, 0, 0, 1, ""},
    };
    const AnimationCurve curve = MakeCurve({{0.0f, 1.0f}, {1.0f, 2.0f}});
    for (const SetCurveCase& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        AnimationClip* clip = NewClip();
        // Made anew for each case, so the counts below cover the messages of this one SetCurve
        // call.
        ObjectLog log;
        clip->SetCurve("Child", 4, 0, c.attribute, c.withCurve ? &curve : nullptr);
        EXPECT_EQ(clip->GetRotationCurves().size(), size_t(c.rotations));
        EXPECT_EQ(clip->GetPositionCurves().size(), size_t(c.positions));
        EXPECT_EQ(clip->GetScaleCurves().size(), size_t(c.scales));
        EXPECT_EQ(clip->GetFloatCurves().size(), size_t(c.floats));
        if (*c.error != '\0')
            EXPECT_EQ(log.Count(c.error), 1) << log.AllMessages();
        else
            EXPECT_TRUE(log.Texts().empty()) << log.AllMessages();
        // The float curve keeps the class ID it was given, although its attribute is no transform
        // property.
        if (c.floats == 1)
            EXPECT_EQ(clip->GetFloatCurves()[0].classID, 4);
    }
}

TEST_F(AnimationClipEditTest, TransformComponentsShareOneRecordPerPath)
{
    AnimationClip* clip = NewClip();
    const AnimationCurve x = MakeCurve({{0.0f, 1.0f}, {1.0f, 2.0f}});
    const AnimationCurve y = MakeCurve({{0.0f, 5.0f}});
    clip->SetCurve("A", 4, 0, "localPosition.x", &x);
    clip->SetCurve("A", 4, 0, "localPosition.y", &y);
    clip->SetCurve("B", 4, 0, "localPosition.x", &x);
    ASSERT_EQ(clip->GetPositionCurves().size(), 2u);
    // This refers into the clip's own array, so it must not be read after the removal below.
    const AnimationCurveVector3& a = clip->GetPositionCurves()[0].curve;
    ASSERT_EQ(a.GetKeyCount(), 2);
    // The key times of both components are merged. At time 1, x has its own key with 2, y holds
    // its single key's 5, and z, which was not set, is 0.
    EXPECT_EQ(a.GetKey(1).value, Vector3f(2.0f, 5.0f, 0.0f));

    // Removing the whole curve of a path takes its record; the other path's stays in place.
    clip->SetCurve("A", 4, 0, "localPosition", nullptr);
    ASSERT_EQ(clip->GetPositionCurves().size(), 1u);
    EXPECT_EQ(clip->GetPositionCurves()[0].path, "B");
}

TEST_F(AnimationClipEditTest, FloatCurvesAreKeyedByClassPathAttributeAndScript)
{
    AnimationClip* clip = NewClip();
    const AnimationCurve one = MakeCurve({{0.0f, 1.0f}});
    const AnimationCurve two = MakeCurve({{0.0f, 2.0f}, {1.0f, 3.0f}});
    clip->SetCurve("", 21, 0, "_Color.a", &one);
    clip->SetCurve("", 21, 0, "_Color.a", &two);
    clip->SetCurve("", 21, 7, "_Color.a", &one);
    clip->SetCurve("", 23, 0, "_Color.a", &one);
    // The second call has the same four parts as the first and replaces its curve, which now has
    // two keys. Script 7 and class 23 each differ in one part and add a curve, which makes three.
    ASSERT_EQ(clip->GetFloatCurves().size(), 3u);
    EXPECT_EQ(clip->GetFloatCurves()[0].curve.GetKeyCount(), 2);

    ObjectLog log;
    clip->SetCurve("", -1, 0, "value", &one);
    EXPECT_EQ(log.Count("Can't assign curve because the type does not inherit from Component."), 1);
    clip->SetCurve("", 21, 7, "_Color.a", nullptr);
    // The second removal finds nothing to remove and must leave the other curves alone: three
    // curves less one is two. The refused curve of class -1 is not among them either.
    clip->SetCurve("", 21, 7, "_Color.a", nullptr);
    ASSERT_EQ(clip->GetFloatCurves().size(), 2u);
    EXPECT_EQ(clip->GetFloatCurves()[1].classID, 23);
}

TEST_F(AnimationClipEditTest, EventsKeepTimeOrderWithLaterAdditionsFirstAmongEqualTimes)
{
    AnimationClip* clip = NewClip();
    for (const auto& [time, name] : {std::pair{1.0f, "b"}, {0.5f, "a"}, {1.0f, "c"}, {2.0f, "d"}})
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = name;
        clip->AddEvent(event);
    }
    std::string order;
    for (const AnimationEvent& event : clip->GetEvents())
        order += event.functionName;
    // The list grows as b, ab, acb, acbd: c has the same time as b and goes in before it.
    EXPECT_EQ(order, "acbd");
}

TEST_F(AnimationClipEditTest, EditsNotifyTheCallbackAndDropTheMuscleClip)
{
    AnimationClip* clip = NewClip();
    AnimationClip::SetClipChangedCallback(RecordChange);
    // The counters are static, so they are cleared after the clip is made and before the first
    // counted edit.
    s_Changes = {};
    const AnimationCurve curve = MakeCurve({{0.0f, 1.0f}});
    clip->SetCurve("", 21, 0, "_Color.a", &curve);
    clip->ClearCurves();
    EXPECT_TRUE(clip->GetFloatCurves().empty());
    // One notification comes from SetCurve and one from ClearCurves.
    EXPECT_EQ(s_Changes.modified, 2);
    DestroyObjectNow(clip);
    EXPECT_EQ(s_Changes.destroyed, 1);
    // The callback belongs to the class and not to a clip, so leaving it set would keep counting
    // clips of later tests.
    AnimationClip::SetClipChangedCallback(nullptr);
}

TEST_F(AnimationClipEditTest, CheckConsistencyResetsAnUnknownAnimationType)
{
    // Types 1 to 3 are kept, and values below or above them become 1. Of the kept types, 2 and 3
    // count as animator motion.
    for (const auto& [stored, kept] : {std::pair{1, 1}, {2, 2}, {3, 3}, {0, 1}, {7, 1}, {-2, 1}})
    {
        AnimationClip* clip = NewClip();
        clip->SetAnimationType(stored);
        clip->CheckConsistency();
        EXPECT_EQ(clip->GetAnimationType(), kept) << stored;
        EXPECT_EQ(clip->IsAnimatorMotion(), kept != 1) << stored;
    }
}

TEST_F(AnimationClipEditTest, QuaternionContinuityFlipsKeysOntoOneHemisphere)
{
    AnimationClip* clip = NewClip();
    QuaternionCurve record;
    const Quaternionf q(0.0f, 0.0f, 0.6f, 0.8f);
    record.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, q));
    // Both keys describe the same rotation, since q and -q turn alike, but interpolating from one
    // to the other by components would pass through zero.
    record.curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, -q));
    clip->GetRotationCurves().push_back(std::move(record));
    clip->EnsureQuaternionContinuity();
    const AnimationCurveQuaternion& curve = clip->GetRotationCurves()[0].curve;
    // Key 0 is compared with the last key first: both end as -q.
    EXPECT_EQ(curve.GetKey(0).value, -q);
    // The dot product of q with the last key, -q, is -1, so key 0 is flipped. Key 1 then agrees
    // with key 0 and stays as it is.
    EXPECT_EQ(curve.GetKey(1).value, -q);
}
} // namespace
