// Clips of a scene's "animationClips": fields by serialized name through the clip's own transfer,
// compressed rotations, refusals with the path of the bad key.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/kinetra/ChainedAllocator.h"
#include "Runtime/Animator/kinetra/ClipEvaluation.h"
#include "Runtime/Animator/kinetra/ClipMuscleEvaluation.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
bool ParseClipProject(TemporaryFolder& folder, const std::string& clips, ProjectDescription& project)
{
    std::ofstream(folder / "S.json") << R"({"animationClips": )" << clips << "}";
    return ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project, "");
}

// Builds the project; the clip named `name` read back from its file (destroyed by the caller),
// or null when the build fails (its log in `log`).
AnimationClip* BuildAndRead(TemporaryFolder& folder, const std::string& clips, const char* name, std::string& log,
                            std::vector<uint8_t>* storedBytes = nullptr)
{
    ProjectDescription project;
    if (!ParseClipProject(folder, clips, project))
        return nullptr;
    DataBuilder builder;
    LogCapture capture;
    if (!builder.CreateObjects(project) || !builder.WriteFiles(folder.Path()))
    {
        log = capture.AllMessages();
        return nullptr;
    }
    for (size_t fileIndex = 0; fileIndex < builder.GetFiles().size(); ++fileIndex)
        for (const BuiltFile::Entry& entry : builder.GetFiles()[fileIndex].objects)
        {
            Object* object = Object::FindLoaded(entry.instanceID);
            if (object->GetCachedClassID() != AnimationClip::kClassID || std::string(object->GetName()) != name)
                continue;
            SerializedFile file;
            EXPECT_TRUE(file.OpenFromPath(folder / builder.GetFiles()[fileIndex].fileName, nullptr,
                                          kSerializedFileCacheBlockSize, 2, 0, 0));
            BuiltReferences references(builder, file, fileIndex);
            const SerializedObjectInfo& info = *file.FindObject(entry.pathID);
            if (storedBytes != nullptr)
            {
                std::ifstream in(folder / builder.GetFiles()[fileIndex].fileName, std::ios::binary);
                std::vector<uint8_t> all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                const size_t start = info.byteStart;
                storedBytes->assign(all.begin() + std::ptrdiff_t(start),
                                    all.begin() + std::ptrdiff_t(start + info.byteSize));
            }
            return ReadBack<AnimationClip>(file, info);
        }
    ADD_FAILURE() << "no clip " << name << " was built";
    return nullptr;
}

TEST(DataBuilderAnimationClipTest, ClipFieldsAreSetByTheirSerializedNames)
{
    TemporaryFolder folder;
    std::string log;
    std::vector<uint8_t> stored;
    AnimationClip* clip = BuildAndRead(folder, R"([{"name": "Flash", "fields": {"m_WrapMode": 1,
        "m_FloatCurves": [{"path": "", "classID": 21, "attribute": "_Color.a",
            "curve": {"m_Curve": [{"time": 0, "value": 1}, {"time": 1, "value": 0, "inSlope": -1}]}}],
        "m_Events": [{"time": 0.5, "functionName": "OnHalf"}]}}])",
                                       "Flash", log, &stored);
    ASSERT_NE(clip, nullptr) << log;
    EXPECT_EQ(clip->GetWrapMode(), 1);
    ASSERT_EQ(clip->GetFloatCurves().size(), 1u);
    const FloatCurve& curve = clip->GetFloatCurves()[0];
    EXPECT_EQ(curve.attribute, "_Color.a");
    EXPECT_EQ(curve.classID, 21);
    ASSERT_EQ(curve.curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.curve.GetKey(1).inSlope, -1.0f);
    EXPECT_EQ(clip->GetEvents()[0].functionName, "OnHalf");
    clip->AwakeAfterLoad(0);
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.0f, 1.0f));
    // An uncompressed built clip read and written again gives the stored bytes.
    EXPECT_EQ(WriteObject(*clip, kReadWriteFromSerializedFile), stored);
    DestroyObjectNow(clip);
}

// The value of a Hermite segment from its end values and slopes (the basis form, not the
// coefficients the builder writes).
float HermiteValue(float t0, float v0, float m0, float t1, float v1, float m1, float t)
{
    const double h = double(t1) - t0, s = (t - double(t0)) / h;
    const double h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s;
    const double h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
    return static_cast<float>(h00 * v0 + h10 * h * m0 + h01 * v1 + h11 * h * m1);
}

TEST(DataBuilderAnimationClipTest, AGenericClipGetsItsMuscleClipFromItsCurves)
{
    TemporaryFolder folder;
    std::string log;
    AnimationClip* clip = BuildAndRead(folder, R"([{"name": "Swim", "fields": {"m_AnimationType": 2,
        "m_FloatCurves": [
          {"path": "Fin", "classID": 108, "attribute": "m_Intensity", "curve": {"m_Curve": [
            {"time": 0, "value": 1, "outSlope": 2}, {"time": 0.5, "value": 0, "inSlope": -1, "outSlope": 1},
            {"time": 1, "value": 3, "inSlope": 0.5}]}},
          {"path": "", "classID": 95, "attribute": "MotionT.x", "curve": {"m_Curve": [
            {"time": 0, "value": 0, "outSlope": 1}, {"time": 1, "value": 1, "inSlope": 1}]}},
          {"path": "Fin", "classID": 108, "attribute": "m_Range", "curve": {"m_Curve": [
            {"time": 0, "value": 4}, {"time": 1, "value": 4}]}}]}}])",
                                       "Swim", log);
    ASSERT_NE(clip, nullptr) << log;
    const kinetra::animation::ClipMuscleConstant* muscle = clip->GetRuntimeAsset();
    ASSERT_NE(muscle, nullptr);
    std::string fault;
    EXPECT_TRUE(kinetra::animation::ValidateClipMuscleConstant(*muscle, fault)) << fault;
    const kinetra::animation::Clip& record = *muscle->m_Clip.Get();
    EXPECT_EQ(record.m_StreamedClip.curveCount, 2u);
    EXPECT_EQ(record.m_ConstantClip.data.size(), 1u) << "the flat curve is a constant";
    EXPECT_EQ(muscle->m_StopTime, 1.0f);
    EXPECT_EQ(muscle->m_IndexArray[0], 1) << "MotionT.x is the second curve";
    EXPECT_EQ(muscle->m_ValueArrayDelta[0].m_Stop, 3.0f);

    const std::vector<GenericBinding>& bindings = clip->GetBindingConstant().genericBindings;
    ASSERT_EQ(bindings.size(), 3u);
    EXPECT_EQ(bindings[0].path, ComputeCRC32("Fin"));
    EXPECT_EQ(bindings[0].attribute, ComputeCRC32("m_Intensity"));
    EXPECT_EQ(bindings[2].attribute, ComputeCRC32("m_Range"));
    EXPECT_EQ(bindings[1].path, 0u);

    kinetra::memory::ChainedAllocator allocator(1024);
    kinetra::animation::ClipMemory* memory = kinetra::animation::CreateClipMemory(record, 3, allocator);
    kinetra::animation::ClipOutput* output = kinetra::animation::CreateClipOutput(3, allocator);
    for (int frame = 0; frame <= 60; ++frame)
    {
        const float t = float(frame) / 60.0f;
        kinetra::animation::EvaluateClip(record, t, *memory, *output);
        const float expected =
            t < 0.5f ? HermiteValue(0, 1, 2, 0.5f, 0, -1, t) : HermiteValue(0.5f, 0, 1, 1, 3, 0.5f, t);
        EXPECT_NEAR(output->m_Values[0], expected, 1e-5f) << "time " << t;
        EXPECT_NEAR(output->m_Values[1], HermiteValue(0, 0, 1, 1, 1, 1, t), 1e-5f) << "time " << t;
        EXPECT_EQ(output->m_Values[2], 4.0f);
    }
    DestroyObjectNow(clip);
}

TEST(DataBuilderAnimationClipTest, CompressedClipsStoreTheirRotationsPacked)
{
    TemporaryFolder folder;
    std::string log;
    AnimationClip* clip = BuildAndRead(folder, R"([{"name": "Spin", "fields": {"m_Compressed": true,
        "m_RotationCurves": [{"path": "Arm", "curve": {"m_Curve": [
            {"time": 0, "value": [0, 0, 0, 1]}, {"time": 0.5, "value": [0, 0, 0.6, 0.8]}]}}]}}])",
                                       "Spin", log);
    ASSERT_NE(clip, nullptr) << log;
    EXPECT_TRUE(clip->IsCompressed());
    ASSERT_EQ(clip->GetRotationCurves().size(), 1u);
    const AnimationCurveQuaternion& curve = clip->GetRotationCurves()[0].curve;
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(1).time, 0.5f);
    EXPECT_NEAR(curve.GetKey(1).value.z, 0.6f, 2.0f / 511.0f);
    EXPECT_NEAR(curve.GetKey(1).value.w, 0.8f, 2.0f / 511.0f);
    DestroyObjectNow(clip);
}

TEST(DataBuilderAnimationClipTest, AnimationComponentsNameTheirClipsByName)
{
    TemporaryFolder folder;
    std::ofstream(folder / "S.json") << R"({"animationClips": [{"name": "Flash"}, {"name": "Other"}],
        "gameObjects": [{"name": "Overlay", "components": [{"class": "Animation", "fields": {"m_Animation": "Flash",
            "m_Animations": ["Flash", "Other"], "m_PlayAutomatically": false, "m_CullingType": 3}}]}]})";
    ProjectDescription project;
    ASSERT_TRUE(ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project, ""));
    DataBuilder builder;
    LogCapture log;
    ASSERT_TRUE(builder.CreateObjects(project)) << log.AllMessages();
    Animation* animation = nullptr;
    for (const BuiltFile& built : builder.GetFiles())
        for (const BuiltFile::Entry& entry : built.objects)
            if (auto* found = ObjectCast<Animation>(Object::FindLoaded(entry.instanceID)))
                animation = found;
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(animation->GetClip(), nullptr);
    EXPECT_STREQ(animation->GetClip()->GetName(), "Flash");
    ASSERT_EQ(animation->GetClipCount(), 2);
    EXPECT_STREQ(animation->GetClips()[1].Deref()->GetName(), "Other");
    EXPECT_FALSE(animation->GetPlayAutomatically());
    // A culling type of 3 is kept as "only while visible".
    EXPECT_EQ(animation->GetCullingType(), Animation::kAnimateOnlyIfVisible);
}

TEST(DataBuilderAnimationClipTest, BadKeysAreRefusedWithTheirPath)
{
    const struct
    {
        const char* fields;
        const char* message;
    } cases[] = {
        {R"("m_FloatCurves": [{"classID": 21, "attribute": "a", "curve": {"m_Curve": [
             {"time": 1, "value": 0}, {"time": 0.5, "value": 0}]}}])",
         "animationClips[0].fields.m_FloatCurves[0].curve.m_Curve[1]: the key at 0.5 comes after one at 1"},
        {R"("m_PositionCurves": [{"path": "A", "curve": {"m_Curve": [{"time": 0, "value": [0, 1e39, 0]}]}}])",
         "animationClips[0].fields.m_PositionCurves[0].curve.m_Curve[0]"},
        {R"("m_Events": [{"time": 2}, {"time": 1}])",
         "animationClips[0].fields.m_Events[1]"},
        {R"("m_Frames": 3)", "m_Frames"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fields);
        TemporaryFolder folder;
        std::string log;
        EXPECT_EQ(BuildAndRead(folder, std::string(R"([{"name": "Bad", "fields": {)") + c.fields + "}}]", "Bad", log),
                  nullptr);
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
}
} // namespace
