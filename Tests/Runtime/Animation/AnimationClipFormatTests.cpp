// The clip's stored form against an independent Python writer and packer (clip_format_model.py),
// compression bounds, the muscle clip's storage, and damaged clips.
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/TypeTree.h"
#include "Runtime/Rendering/CompressedAnimationCurve.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using AnimationClipFormatTest = AnimationClipTest;
using kinetra::animation::ClipMuscleConstant;

// Nine significant digits tell any two floats apart, so the Python writer can rebuild the same
// bits from this text. The longest output, such as -1.17549435e-38, fits easily in 32 characters.
// Values must be finite, since printf would write inf or nan, which JSON has no number for.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    return text;
}

// Writes the first `count` components as a JSON array, for example [1,2,0.5]. The vector types are
// only indexed here, so the caller passes the component count, and it must not exceed what the
// type holds.
template <class Vector>
std::string Components(const Vector& v, int count)
{
    std::string text = "[";
    for (int c = 0; c < count; ++c)
        text += (c ? "," : "") + Number(v[c]);
    return text + "]";
}

// Serves the rotation, position and scale records alike, with 4 or 3 components per key. Each key
// becomes [time,value,inSlope,outSlope], and an empty list gives []. Paths go in unescaped, so a
// test path must hold no quotes or backslashes.
template <class Record>
std::string DescribeCompound(const std::vector<Record>& records, int components)
{
    std::string text = "[";
    for (size_t i = 0; i < records.size(); ++i)
    {
        const auto& curve = records[i].curve;
        // The std::string around the conditional is needed: without it the expression would add
        // two plain character pointers, which does not compile.
        text += std::string(i ? "," : "") + "{\"path\":\"" + records[i].path + "\",\"pre\":" +
                std::to_string(curve.GetStoredPreInfinity()) + ",\"post\":" + std::to_string(curve.GetStoredPostInfinity()) +
                ",\"keys\":[";
        for (int k = 0; k < curve.GetKeyCount(); ++k)
        {
            const auto& key = curve.GetKey(k);
            text += std::string(k ? "," : "") + "[" + Number(key.time) + "," + Components(key.value, components) + "," +
                    Components(key.inSlope, components) + "," + Components(key.outSlope, components) + "]";
        }
        text += "]}";
    }
    return text + "]";
}

// The description the Python writer takes, of the clip's curves, events and settings (its
// object references are all null, its muscle clip the default one).
std::string Describe(AnimationClip& clip)
{
    std::ostringstream out;
    out << "{\"name\":\"" << clip.GetName() << "\",\"animationType\":" << clip.GetAnimationType()
        << ",\"compressed\":" << (clip.IsCompressed() ? "true" : "false")
        << ",\"rotationCurves\":" << DescribeCompound(clip.GetRotationCurves(), 4)
        << ",\"positionCurves\":" << DescribeCompound(clip.GetPositionCurves(), 3)
        << ",\"scaleCurves\":" << DescribeCompound(clip.GetScaleCurves(), 3) << ",\"floatCurves\":[";
    // Float records need a loop of their own because they also carry an attribute and a class ID,
    // and their keys hold single numbers instead of component arrays.
    for (size_t i = 0; i < clip.GetFloatCurves().size(); ++i)
    {
        const FloatCurve& record = clip.GetFloatCurves()[i];
        out << (i ? "," : "") << "{\"path\":\"" << record.path << "\",\"attribute\":\"" << record.attribute
            << "\",\"classID\":" << record.classID << ",\"pre\":" << record.curve.GetStoredPreInfinity()
            << ",\"post\":" << record.curve.GetStoredPostInfinity() << ",\"keys\":[";
        for (int k = 0; k < record.curve.GetKeyCount(); ++k)
        {
            const Keyframe& key = record.curve.GetKey(k);
            out << (k ? "," : "") << "[" << Number(key.time) << "," << Number(key.value) << "," << Number(key.inSlope)
                << "," << Number(key.outSlope) << "]";
        }
        out << "]}";
    }
    // The bounds go out as six numbers in a fixed order, the three of the centre and then the
    // three of the extent.
    out << "],\"sampleRate\":" << Number(clip.GetSampleRate()) << ",\"wrapMode\":" << clip.GetWrapMode()
        << ",\"bounds\":[" << Number(clip.GetBounds().m_Center.x) << "," << Number(clip.GetBounds().m_Center.y) << ","
        << Number(clip.GetBounds().m_Center.z) << "," << Number(clip.GetBounds().m_Extent.x) << ","
        << Number(clip.GetBounds().m_Extent.y) << "," << Number(clip.GetBounds().m_Extent.z) << "],\"events\":[";
    for (size_t i = 0; i < clip.GetEvents().size(); ++i)
    {
        const AnimationEvent& event = clip.GetEvents()[i];
        out << (i ? "," : "") << "{\"time\":" << Number(event.time) << ",\"functionName\":\"" << event.functionName
            << "\",\"data\":\"" << event.data << "\",\"float\":" << Number(event.floatParameter)
            << ",\"int\":" << event.intParameter << ",\"options\":" << event.messageOptions << "}";
    }
    out << "]}";
    return out.str();
}

// The Python writer's bytes for a description; empty (and a failure) when it does not run.
std::vector<uint8_t> PythonBytes(const std::string& description)
{
    // The variable must name the root of the source tree. EXPECT_NE only records the failure, so
    // the explicit return is what keeps a null pointer out of the string built below.
    const char* source = std::getenv("VORTA_SOURCE_DIR");
    EXPECT_NE(source, nullptr);
    if (source == nullptr)
        return {};
    TemporaryFolder folder;
    // The stream is a temporary that closes at the end of this statement, so the description is
    // fully on disk before Python starts.
    std::ofstream(folder / "clip.json") << description;
    // The paths are joined into a shell command without quotes, so neither the source directory
    // nor the temporary folder may have spaces in its path.
    const std::string command = std::string("/usr/bin/python3 ") + source +
                                "/Tests/Runtime/Animation/clip_format_model.py " + (folder / "clip.json") + " " +
                                (folder / "clip.bin");
    // A failing script does not stop the function. If no output file was made, the read below
    // yields an empty vector and the caller's comparison fails as well.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(folder / "clip.bin", std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Four independent normal samples scaled to length 1 give rotations spread evenly over all
// directions. The compiler chooses the order in which the four arguments are drawn, so one seed
// may give other keys on another toolchain; tests should compare against the clip they built, not
// against fixed numbers.
Quaternionf RandomRotation(std::mt19937& random)
{
    std::normal_distribution<float> normal;
    Quaternionf q(normal(random), normal(random), normal(random), normal(random));
    const float length = Magnitude(q);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

// Rotation curves of random unit keys at increasing random times and random slopes; every other
// curve has out-slopes of their own.
void AddRandomRotationCurves(AnimationClip& clip, std::mt19937& random, int curves, int keys, float firstTime = 0.0f)
{
    // The smallest step is above zero, so key times strictly increase within a curve.
    std::uniform_real_distribution<float> step(0.01f, 0.4f);
    std::uniform_real_distribution<float> slope(-3.0f, 3.0f);
    for (int c = 0; c < curves; ++c)
    {
        QuaternionCurve record;
        // Numbering starts again at Bone0 on each call, so several calls on one clip add separate
        // records with the same path.
        record.path = "Bone" + std::to_string(c);
        float time = firstTime;
        for (int k = 0; k < keys; ++k)
        {
            const Quaternionf in(slope(random), slope(random), slope(random), slope(random));
            // Even curves reuse the in-slope as the out-slope and odd ones draw a second set, so a
            // clip with two or more curves covers both the shared and the separate storage of
            // slopes.
            const Quaternionf out = c % 2 ? Quaternionf(slope(random), slope(random), slope(random), slope(random)) : in;
            record.curve.AddKey(KeyframeTpl<Quaternionf>(time, RandomRotation(random), in, out));
            time += step(random);
        }
        // Curves 0, 1 and 2 get the pairs (0,2), (1,1) and (2,0). Since the two sides differ in
        // most of them, a reader or writer that swaps pre and post infinity is caught.
        record.curve.SetStoredInfinity(c % 3, 2 - c % 3);
        clip.GetRotationCurves().push_back(std::move(record));
    }
}

// Gives the clip at least one curve of each kind, an event and settings, so that a field stored in
// the wrong place or order changes the bytes compared with the Python writer's.
void FillClip(AnimationClip& clip, std::mt19937& random)
{
    AddRandomRotationCurves(clip, random, 3, 6);
    const AnimationCurve x = MakeCurve({{0.0f, 1.0f}, {0.75f, -2.0f}, {1.5f, 0.5f}});
    clip.SetCurve("Bone0", 4, 0, "localPosition.x", &x);
    clip.SetCurve("Bone1", 4, 0, "localScale.y", &x);
    // The round-trip test expects this to be the first float curve, so the two transform edits
    // above must end up in the position and scale lists instead.
    clip.SetCurve("", 21, 0, "_Color.a", &x);
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = "OnStep";
    event.data = "left";
    event.floatParameter = 1.5f;
    event.intParameter = 3;
    clip.AddEvent(event);
    clip.SetSampleRate(30.0f);
    clip.SetWrapMode(2);
    clip.SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(0.5f, 0.5f, 0.5f)));
}

TEST_F(AnimationClipFormatTest, NewClipMatchesTheIndependentWriterAndReadsBack)
{
    AnimationClip* clip = NewClip("Empty");
    const std::vector<uint8_t> bytes = WriteObject(*clip);
    // The description holds only a name, so every other stored field is compared with the default
    // the Python writer keeps for itself.
    EXPECT_EQ(bytes, PythonBytes("{\"name\":\"Empty\"}"));
    AnimationClip* read = NewClip();
    ASSERT_TRUE(ReadObject(*read, bytes));
    // A legacy clip stored with size 0 still holds a whole default muscle clip, but no runtime asset.
    ASSERT_NE(read->GetMuscleClip(), nullptr);
    // Entry 133 is the last of the 134 in the index array, so this also shows that the array was
    // read to its end.
    EXPECT_EQ(read->GetMuscleClip()->m_IndexArray[133], -1);
    EXPECT_EQ(read->GetRuntimeAsset(), nullptr);
}

TEST_F(AnimationClipFormatTest, FilledClipsMatchTheIndependentWriterPlainAndCompressed)
{
    for (const bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        std::mt19937 random(compressed ? 7 : 11);
        AnimationClip* clip = NewClip("Filled");
        FillClip(*clip, random);
        clip->SetCompressed(compressed);
        const std::vector<uint8_t> bytes = WriteObject(*clip);
        // The expected bytes come from the curves in memory, passed as text, and not from anything
        // the C++ writer produced, so a mistake shared by the C++ reader and writer still shows up
        // here.
        ASSERT_EQ(bytes, PythonBytes(Describe(*clip)));

        AnimationClip* read = NewClip();
        ASSERT_TRUE(ReadObject(*read, bytes));
        ASSERT_EQ(read->GetRotationCurves().size(), 3u);
        EXPECT_EQ(read->GetFloatCurves()[0].attribute, "_Color.a");
        EXPECT_EQ(read->GetEvents()[0].data, "left");
        // Uncompressed clips read and written again give the same bytes.
        if (!compressed)
            EXPECT_EQ(WriteObject(*read), bytes);
    }
}

TEST_F(AnimationClipFormatTest, FullMuscleClipFromTheIndependentWriterRoundTripsWhole)
{
    // The stored size is exact for the 32-bit layout: too small for this one, whose records then
    // spill into a second block and still resolve.
    const std::string description =
        "{\"name\":\"Run\",\"animationType\":3,\"muscle\":\"full\",\"muscleClipSize\":600,"
        "\"genericBindings\":[[11,22,[0,0],4,1,0],[33,44,[0,0],21,0,1]],\"pptrCurveMapping\":[[0,0]]}";
    const std::vector<uint8_t> bytes = PythonBytes(description);
    AnimationClip* clip = NewClip();
    ASSERT_TRUE(ReadObject(*clip, bytes));
    const ClipMuscleConstant* muscle = clip->GetRuntimeAsset();
    ASSERT_NE(muscle, nullptr);
    // A second block proves that the stored 600 bytes were not enough and that the reader carried
    // on past them.
    EXPECT_NE(clip->GetClipAllocator().GetFirstChunk()->next, nullptr);
    EXPECT_EQ(muscle->m_StopTime, 2.5f);
    EXPECT_EQ(muscle->m_IndexArray[5], 5);
    EXPECT_EQ(muscle->m_IndexArray[133], -1);
    EXPECT_EQ(muscle->m_DeltaPose.m_GoalArray[3].m_WeightR, 0.75f);
    // The expected value is 29.5, which a float holds exactly. It depends on the index, so an
    // array read one entry off would not match.
    EXPECT_EQ(muscle->m_DeltaPose.m_RightHandPose.m_DoFArray[19], 20 + 19 * 0.5f);
    const kinetra::animation::Clip& record = *muscle->m_Clip.Get();
    EXPECT_EQ(record.m_DenseClip.m_SampleArray.size(), 5u);
    EXPECT_EQ(record.m_DenseClip.m_SampleArray[4], 5.0f);
    EXPECT_EQ(record.m_StreamedClip.data[6], 14u);
    const kinetra::animation::ValueArrayConstant& binding = *record.m_Binding.Get();
    ASSERT_EQ(binding.m_ValueArray.size(), 6u);
    EXPECT_EQ(binding.m_ValueArray[2].m_Type, 9u);
    EXPECT_EQ(muscle->m_ValueArrayDelta[1].m_Stop, 3.0f);
    EXPECT_TRUE(muscle->m_Mirror && muscle->m_LoopTime && !muscle->m_LoopBlend && !muscle->m_HeightFromFeet);
    EXPECT_EQ(clip->GetBindingConstant().genericBindings[1].isPPtrCurve, 1);
    // This must come before the edit below. It asks for every byte back, the stored size included,
    // however much memory the blocks really took.
    EXPECT_EQ(WriteObject(*clip), bytes);

    // An edit drops the muscle clip and the bindings.
    AnimationEvent event;
    // Even a default event counts as an edit. The edit also frees the blocks that `muscle`,
    // `record` and `binding` point into, so none of them may be used after this line.
    clip->AddEvent(event);
    EXPECT_EQ(clip->GetRuntimeAsset(), nullptr);
    EXPECT_TRUE(clip->GetBindingConstant().genericBindings.empty());
    EXPECT_EQ(clip->GetClipAllocator().GetFirstChunk(), nullptr);
}

TEST_F(AnimationClipFormatTest, CompressedReadIgnoresTheStoredPlainRotationCurves)
{
    // The second key is a unit rotation, as 0.36 + 0.64 = 1, and its time is a whole number of
    // hundredths, so compression does not change it.
    const std::string curve = "{\"path\":\"P\",\"keys\":[[0,[0,0,0,1],[0,0,0,0],[0,0,0,0]],[1.25,[0,0.6,0,0.8],"
                              "[0,0,0,0],[0,0,0,0]]]}";
    const std::string description = "{\"compressed\":true,\"rotationCurves\":[" + curve +
                                    "],\"storedRotationCurves\":[" + curve + "," + curve + "]}";
    AnimationClip* clip = NewClip();
    ASSERT_TRUE(ReadObject(*clip, PythonBytes(description)));
    // The description stores one compressed curve and two plain ones, so a count of 1 shows which
    // list the reader used.
    ASSERT_EQ(clip->GetRotationCurves().size(), 1u);
    EXPECT_EQ(clip->GetRotationCurves()[0].path, "P");
    EXPECT_EQ(clip->GetRotationCurves()[0].curve.GetKey(1).time, 1.25f);
}

TEST_F(AnimationClipFormatTest, CompressedRotationsStayWithinThePackingBounds)
{
    std::mt19937 random(2024);
    AnimationClip* clip = NewClip();
    AddRandomRotationCurves(*clip, random, 8, 12);
    clip->SetCompressed(true);
    AnimationClip* read = NewClip();
    ASSERT_TRUE(ReadObject(*read, WriteObject(*clip)));
    ASSERT_EQ(read->GetRotationCurves().size(), clip->GetRotationCurves().size());
    for (size_t c = 0; c < clip->GetRotationCurves().size(); ++c)
    {
        const QuaternionCurve& original = clip->GetRotationCurves()[c];
        const QuaternionCurve& back = read->GetRotationCurves()[c];
        ASSERT_EQ(back.path, original.path);
        ASSERT_EQ(back.curve.GetKeyCount(), original.curve.GetKeyCount());
        EXPECT_EQ(back.curve.GetStoredPreInfinity(), original.curve.GetStoredPreInfinity());
        EXPECT_EQ(back.curve.GetStoredPostInfinity(), original.curve.GetStoredPostInfinity());
        // The slope range is taken over all keys and all four components, in and out together,
        // because the whole curve shares one range when packed.
        float slopeLow = INFINITY, slopeHigh = -INFINITY;
        for (int k = 0; k < original.curve.GetKeyCount(); ++k)
            for (int i = 0; i < 4; ++i)
                for (float s : {original.curve.GetKey(k).inSlope[i], original.curve.GetKey(k).outSlope[i]})
                {
                    slopeLow = std::min(slopeLow, s);
                    slopeHigh = std::max(slopeHigh, s);
                }
        // Slopes are checked against 63 steps over that range, which is what 6 bits can number.
        // Slopes from -3 to 3 would give a step of 6 / 63, about 0.095, and a decoded slope may be
        // off by one step.
        const float slopeStep = (slopeHigh - slopeLow) / 63.0f;
        for (int k = 0; k < original.curve.GetKeyCount(); ++k)
        {
            const auto& a = original.curve.GetKey(k);
            const auto& b = back.curve.GetKey(k);
            // Times are cut down to a hundredth, never rounded up, so the error runs from 0 to
            // just under 0.01. It is the same bound for the last key as for the first: the error
            // must not add up along the curve.
            const float timeError = a.time - b.time;
            EXPECT_GE(timeError, -1e-6f) << c << " " << k;
            EXPECT_LT(timeError, 0.01f + 1e-6f) << c << " " << k;
            // The component with the largest magnitude is not stored but rebuilt from the other
            // three. The strict comparison gives a tie to the lowest index.
            int largest = 0;
            for (int i = 1; i < 4; ++i)
                if (std::fabs(a.value[i]) > std::fabs(a.value[largest]))
                    largest = i;
            double sum = 0.0;
            for (int i = 0; i < 4; ++i)
            {
                if (i == largest)
                    continue;
                // The component after the largest, wrapping from 3 to 0, has 9 bits and the other
                // two have 10. Over the range -1 to 1 that makes steps of 2 / 511, about 0.0039,
                // and 2 / 1023, about 0.002. Decoded values lie at or below the original, less
                // than one step away.
                const float m = i == (largest + 1) % 4 ? 511.0f : 1023.0f;
                EXPECT_LE(b.value[i], a.value[i] + 1e-6f) << c << " " << k << " " << i;
                EXPECT_GT(b.value[i], a.value[i] - 2.0f / m - 1e-6f) << c << " " << k << " " << i;
                // The sum uses the decoded components, because those are what the reader has when
                // it rebuilds the missing one as the square root of 1 - sum.
                sum += double(b.value[i]) * b.value[i];
            }
            EXPECT_NEAR(std::fabs(b.value[largest]), std::sqrt(std::max(0.0, 1.0 - sum)), 1e-6);
            // A rotation and its negation turn an object the same way, but the sign must still
            // survive: a packer that negated a key to make its largest component positive would
            // fail here.
            EXPECT_EQ(b.value[largest] < 0, a.value[largest] < 0);
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_NEAR(b.inSlope[i], a.inSlope[i], slopeStep + 1e-5f);
                EXPECT_NEAR(b.outSlope[i], a.outSlope[i], slopeStep + 1e-5f);
            }
        }
    }
}

// Each case: the first key times of three rotation curves, and whether the write logs the
// negative-time message (once at most, however many curves start before 0).
TEST_F(AnimationClipFormatTest, NegativeTimeMessageComesOncePerCompressedWrite)
{
    const struct
    {
        float firsts[3];
        int messages;
    } cases[] = {
        {{0.0f, -1.0f, -2.0f}, 1},
        {{-0.00001f, 0.0f, 0.0f}, 0},
        {{-0.5f, 0.0f, 0.0f}, 1},
        {{0.0f, 0.25f, 1.0f}, 0},
    };
    for (const auto& c : cases)
    {
        AnimationClip* clip = NewClip("Shifted");
        std::mt19937 random(5);
        // Each call adds a single curve of three keys, so the three curves differ in where they
        // start.
        for (float first : c.firsts)
            AddRandomRotationCurves(*clip, random, 1, 3, first);
        clip->SetCompressed(true);
        ObjectLog log;
        // Two writes tell once per write from once per clip. The first case has two curves that
        // start before 0 and must still log one message per write, so 2 in all. The start of
        // -0.00001 is close enough to 0 to log none.
        for (int write = 0; write < 2; ++write)
        {
            std::vector<CompressedAnimationCurve> packed;
            clip->CompressRotationCurves(packed);
            EXPECT_EQ(packed.size(), 3u);
        }
        const std::string message = "Animation Clip Shifted contains negative time keys. This may cause your animation "
                                    "to look wrong, as negative time keys are not supported in compressed animation "
                                    "clips!";
        EXPECT_EQ(log.Count(message), 2 * c.messages) << c.firsts[0] << " " << c.firsts[1];
        if (c.messages != 0)
            EXPECT_EQ(log.Find(message)->instanceID, clip->GetInstanceID());
    }
}

TEST_F(AnimationClipFormatTest, CompressedTimesAreHundredthsFromTheEarlierOfZeroAndTheFirstKey)
{
    // Stored items are differences between times already cut to hundredths. Times 0, 0.5 and 1.25
    // become 0, 50 and 125, stored as 0, 50 and 75. A curve starting at -1 is measured from there,
    // so its keys come back one second later. One starting at 0.257 is measured from 0 and stores
    // 25, then 50 - 25 = 25.
    const struct
    {
        std::vector<float> times;
        std::vector<uint32_t> stored;
        std::vector<float> decoded;
    } cases[] = {
        {{0.0f, 0.5f, 1.25f}, {0, 50, 75}, {0.0f, 0.5f, 1.25f}},
        {{-1.0f, 0.0f, 0.5f}, {0, 100, 50}, {0.0f, 1.0f, 1.5f}},
        {{0.257f, 0.5f}, {25, 25}, {0.25f, 0.5f}},
        // A key beyond what a stored step holds is kept at the end of the range.
        {{0.0f, 1e27f}, {0, 4294967295u}, {0.0f, 42949672.95f}},
    };
    for (const auto& c : cases)
    {
        AnimationCurveQuaternion curve;
        for (float t : c.times)
            curve.AddKey(KeyframeTpl<Quaternionf>(t, Quaternionf(0, 0, 0, 1)));
        CompressedAnimationCurve packed;
        packed.CompressRotationCurve(curve, "p");
        // Unpack writes into a plain buffer, so the vector must have its full size beforehand.
        std::vector<uint32_t> stored(packed.GetTimes().GetItemCount());
        packed.GetTimes().Unpack(stored.data());
        EXPECT_EQ(stored, c.stored);
        AnimationCurveQuaternion back;
        std::string path;
        ASSERT_TRUE(packed.DecompressRotationCurve(back, path));
        for (size_t i = 0; i < c.decoded.size(); ++i)
            EXPECT_FLOAT_EQ(back.GetKey(int(i)).time, c.decoded[i]);
        // Equal in- and out-slopes store four slope items per key.
        EXPECT_EQ(packed.GetSlopes().GetItemCount(), 4 * c.times.size());
    }
}

// The byte offset of the first occurrence of `pattern` at or after `from`; the test fails when
// there is none.
size_t Find(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& pattern, size_t from = 0)
{
    // `from` lets a caller skip earlier bytes that happen to match. EXPECT_NE does not leave the
    // function, so a miss returns bytes.size().
    auto at = std::search(bytes.begin() + std::ptrdiff_t(from), bytes.end(), pattern.begin(), pattern.end());
    EXPECT_NE(at, bytes.end());
    return size_t(at - bytes.begin());
}

// The bytes are in the machine's own order: on a little-endian machine 52 becomes 34 00 00 00 in
// hexadecimal.
std::vector<uint8_t> Int32(int32_t value)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// Overwrites four bytes in place and leaves the length alone, so a patched clip differs from the
// good one in a single field. The offset must leave room for all four bytes.
void Patch(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

TEST_F(AnimationClipFormatTest, DamagedClipsAreRefusedNotLoadedAsZeros)
{
    std::mt19937 random(3);
    AnimationClip* source = NewClip("Damaged");
    FillClip(*source, random);
    source->SetCompressed(true);
    const std::vector<uint8_t> good = WriteObject(*source);
    {
        ObjectLog quiet;
        AnimationClip* probe = NewClip();
        // Steps of 3 against mostly 4-byte fields put cuts inside fields as well as between them.
        // One probe takes all the failed reads in turn, so a refused read must leave the clip fit
        // for another.
        for (size_t cut = 0; cut < good.size(); cut += 3)
            EXPECT_FALSE(ReadObject(*probe, std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(cut))))
                << cut;
    }

    // Offsets of counts in the default muscle clip and the first compressed curve, found by the
    // fields around them.
    auto floats = [](std::initializer_list<float> values) {
        std::vector<uint8_t> bytes(values.size() * 4);
        std::memcpy(bytes.data(), values.begin(), bytes.size());
        return bytes;
    };
    auto concat = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The root transform's scale, both look-at vectors, then the goal count.
    const size_t goals = Find(good, concat(floats({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}), Int32(4))) + 48;
    // Both searches start at the goal count, which keeps an equal run of bytes earlier in the clip
    // from being taken for these fields. Each match begins with the count, so no offset is added.
    const size_t dof = Find(good, concat(Int32(52), floats({0})), goals);
    const size_t indices = Find(good, concat(Int32(134), Int32(-1)), goals);
    // Path "Bone0" (4 + 8 bytes), the time count, the time bytes and bit size, then the value count
    // and 6 rotations, then the slope count.
    const size_t times = Find(good, {'B', 'o', 'n', 'e', '0'}) + 8;
    int32_t timeBytes = 0;
    std::memcpy(&timeBytes, good.data() + times + 4, 4);
    // Skips the time count and byte length (8), the time bytes rounded up to a multiple of 4, and
    // the bit size (4). With 5 time bytes this is times + 8 + 8 + 4 = times + 20.
    const size_t values = times + 8 + (size_t(timeBytes) + 3) / 4 * 4 + 4;
    struct Damage
    {
        const char* what;
        size_t offset;
        int32_t value;
        const char* message;
    };
    // The index array's count and its 134 entries of 4 bytes are skipped to reach the next array's
    // count. In the compressed curve, 8 bytes of count and length and 6 rotations of 4 bytes lead
    // to the slope count. Bone0 has equal in- and out-slopes, so its 6 keys need 24 slopes and 20
    // cannot fit.
    const Damage damages[] = {
        {"goal count above its capacity", goals, 5, "A fixed muscle clip array holds 5 entries, more than its 4"},
        {"body degrees of freedom above capacity", dof, 53, "A fixed muscle clip array holds 53 entries, more than its 52"},
        {"index count above capacity", indices, 135, "A fixed muscle clip array holds 135 entries, more than its 134"},
        {"a muscle array count beyond the object", indices + 4 + 134 * 4, 0x10000000, "constant block array"},
        {"compressed slopes disagreeing with the times", values + 8 + 6 * 4, 20, "has 6 times, 6 values and 20 slopes"},
        {"compressed values without their bytes", values, 0x1000, "fewer bytes than its items need"},
    };
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.what);
        // Every case patches a fresh copy, so the damages never combine.
        std::vector<uint8_t> bytes = good;
        Patch(bytes, damage.offset, damage.value);
        ObjectLog log;
        AnimationClip* clip = NewClip();
        EXPECT_FALSE(ReadObject(*clip, bytes));
        if (*damage.message != '\0')
            EXPECT_TRUE(log.Contains(damage.message)) << log.AllMessages();
    }
}

TEST_F(AnimationClipFormatTest, ADamagedMuscleClipIsDroppedWithOneErrorNamingTheClip)
{
    const std::vector<uint8_t> good =
        PythonBytes("{\"name\":\"Walk\",\"animationType\":2,\"muscle\":\"full\",\"muscleClipSize\":600}");
    struct Damage
    {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*apply)(ClipMuscleConstant&);
        const char* fault;
    };
    // The clip has six curves, numbered 0 to 5, so 6 is the first number out of range and five
    // start and stop values are one too few. Each case changes one field only, which ties the
    // logged fault to that field.
    const Damage damages[] = {
        {"a humanoid curve past the curves", [](ClipMuscleConstant& m) { m.m_IndexArray[40] = 6; }, "names curve 6"},
        {"a key of a curve that is not streamed",
         [](ClipMuscleConstant& m) { m.m_Clip.Get()->m_StreamedClip.data[2] = 3; }, "names curve 3"},
        {"fewer start and stop values than curves", [](ClipMuscleConstant& m) { m.m_ValueArrayDelta.m_Size = 5; },
         "start and stop values"},
    };
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.what);
        AnimationClip* source = NewClip();
        ASSERT_TRUE(ReadObject(*source, good));
        // The good clip must have a runtime asset, or its absence after the damage would prove
        // nothing.
        ASSERT_NE(source->GetRuntimeAsset(), nullptr);
        // The damage is made in memory and then written out normally, so the bytes stay well
        // formed and can be read to the end. Only the check of the muscle clip's contents can
        // object to them.
        damage.apply(*const_cast<ClipMuscleConstant*>(source->GetMuscleClip()));
        const std::vector<uint8_t> bytes = WriteObject(*source);
        ObjectLog log;
        AnimationClip* clip = NewClip();
        // Unlike a count that breaks the reading of the object, this damage costs the clip just
        // its runtime asset.
        EXPECT_TRUE(ReadObject(*clip, bytes)) << "the clip itself loads";
        EXPECT_EQ(clip->GetRuntimeAsset(), nullptr);
        EXPECT_TRUE(log.Contains("The animation clip \"Walk\" has a damaged muscle clip")) << log.AllMessages();
        EXPECT_TRUE(log.Contains(damage.fault)) << log.AllMessages();
    }
}

TEST_F(AnimationClipFormatTest, MuscleClipSizeIsOnlyAHint)
{
    const struct
    {
        uint32_t stored;
        bool oneBlock;
    } cases[] = {
        {0xFFFFFFFFu, true},  // capped by what the object's bytes can describe
        {16, false},          // too small: the rest spills into further blocks
        {0, true},            // the first allocation's block of the clip's block size holds it
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        std::vector<uint8_t> bytes = PythonBytes("{\"animationType\":2,\"muscle\":\"full\",\"muscleClipSize\":" +
                                                 std::to_string(c.stored) + "}");
        AnimationClip* clip = NewClip();
        ASSERT_TRUE(ReadObject(*clip, bytes));
        const kinetra::memory::ChainedAllocatorChunk* first = clip->GetClipAllocator().GetFirstChunk();
        ASSERT_NE(first, nullptr);
        // A stored size of 0xFFFFFFFF must not lead to an allocation of that size: the limit
        // follows from the number of bytes in the object.
        EXPECT_LE(first->capacity, kinetra::animation::MaximumMuscleClipMemory(bytes.size()));
        EXPECT_EQ(first->next == nullptr, c.oneBlock);
        EXPECT_EQ(clip->GetMuscleClip()->m_Clip.Get()->m_StreamedClip.data[3], 11u);
        // The size still decides one thing: with 0 the muscle clip is read in full, as the line
        // above checks, but the clip offers no runtime asset.
        EXPECT_EQ(clip->GetRuntimeAsset() != nullptr, c.stored != 0);
    }
}

TEST_F(AnimationClipFormatTest, TypeTreeCarriesVersionsAndMetaflags)
{
    AnimationClip* clip = NewClip();
    TypeTree tree;
    GenerateTypeTreeOf(*clip, tree, 0);
    EXPECT_EQ(tree.m_Type, "AnimationClip");
    EXPECT_EQ(tree.m_Version, 4);
    // Paths go down the tree by member name, with Array.data standing for the element of an array.
    // Rotation and float curves share the type name AnimationCurve but differ in version, 2
    // against 1, so the table checks both.
    const struct
    {
        const char* path;
        const char* type;
        int version;
        uint32_t metaFlag;
    } nodes[] = {
        {"m_Compressed", "bool", 1, 16},
        {"m_UseHighQualityCurve", "bool", 1, 16},
        {"m_RotationCurves", "vector", 1, 1},
        {"m_RotationCurves.Array.data.curve", "AnimationCurve", 2, 1},
        {"m_RotationCurves.Array.data.curve.m_Curve", "vector", 1, 1},
        {"m_RotationCurves.Array.data.curve.m_PostInfinity", "int", 1, 1},
        {"m_FloatCurves.Array.data.curve", "AnimationCurve", 1, 1},
        {"m_CompressedRotationCurves.Array.data.m_Times", "PackedBitVector", 1, 1},
        {"m_SampleRate", "float", 1, 0},
        {"m_MuscleClip", "ClipMuscleConstant", 2, 0},
        {"m_MuscleClip.m_IndexArray", "staticvector", 1, 0},
        {"m_MuscleClip.m_Clip.data.m_Binding.data.m_ValueArray", "vector", 1, 0},
        {"m_MuscleClip.m_DeltaPose.m_GoalArray.Array.data.m_X.q", "float4", 1, 0},
        {"m_ClipBindingConstant.genericBindings.Array.data.script", "PPtr<Object>", 1, 0},
    };
    for (const auto& node : nodes)
    {
        SCOPED_TRACE(node.path);
        const TypeTree* found = tree.FindByPath(node.path);
        // This has to be an ASSERT, since the next lines read through the pointer.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->m_Type, node.type);
        EXPECT_EQ(found->m_Version, node.version);
        // The two alignment flags are masked out before comparing, so the table lists just the
        // remaining flags of each node.
        EXPECT_EQ(found->m_MetaFlag & ~uint32_t(kAlignBytesMetaFlag | kAnyChildUsesAlignBytesMetaFlag), node.metaFlag);
    }
}
} // namespace
