// Clips of a scene's "animationClips": fields by serialized name through the clip's own transfer,
// compressed rotations, refusals with the path of the bad key.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/kinetra/ChainedAllocator.h"
#include "Runtime/Animator/kinetra/ClipEvaluation.h"
#include "Runtime/Animator/kinetra/ClipMuscleEvaluation.h"
#include "Runtime/Animator/kinetra/HumanoidCurveNames.h"
#include "Runtime/Animator/kinetra/MathOps.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/PNGEncoding.h"
#include "Runtime/Textures/PixelImage.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// `assets`: the scene's other assets, each list followed by a comma.
bool ParseClipProject(TemporaryFolder& folder, const std::string& clips, ProjectDescription& project,
                      const std::string& assets = "", const std::string& assemblies = "")
{
    // The stream is a temporary, closed at the end of the statement, so the scene is complete on
    // disk before the project is parsed. The assets go first, which is why they must bring their
    // own trailing comma.
    std::ofstream(folder / "S.json") << "{" << assets << R"("animationClips": )" << clips << "}";
    // Shaders are found by name through the script mapper.
    return ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project, assemblies,
                                   assets.empty() ? "" : R"(, {"class": "ScriptMapper"})");
}

// Builds the project; the clip named `name` read back from its file (destroyed by the caller),
// or null when the build fails (its log in `log`). `builtFile` receives the path of its file.
AnimationClip* BuildAndRead(TemporaryFolder& folder, const std::string& clips, const char* name, std::string& log,
                            std::vector<uint8_t>* storedBytes = nullptr, const std::string& assets = "",
                            std::string* builtFile = nullptr)
{
    ProjectDescription project;
    // A project that fails to parse returns before the log is captured, so `log` stays as the
    // caller passed it. Only failures in creating the objects or writing the files fill it.
    if (!ParseClipProject(folder, clips, project, assets))
        return nullptr;
    DataBuilder builder;
    LogCapture capture;
    if (!builder.CreateObjects(project) || !builder.WriteFiles(folder.Path()))
    {
        log = capture.AllMessages();
        return nullptr;
    }
    // Searches the builder's live objects for the clip by class and name, then uses that entry's
    // file and path ID to read the clip from disk. What the caller gets therefore comes from the
    // written bytes and not from the object the builder made.
    for (size_t fileIndex = 0; fileIndex < builder.GetFiles().size(); ++fileIndex)
        for (const BuiltFile::Entry& entry : builder.GetFiles()[fileIndex].objects)
        {
            Object* object = Object::FindLoaded(entry.instanceID);
            if (object->GetCachedClassID() != AnimationClip::kClassID || std::string(object->GetName()) != name)
                continue;
            SerializedFile file;
            // An expectation and not an assertion: gtest's fatal assertions return without a value
            // and do not compile in a function that returns a pointer.
            EXPECT_TRUE(file.OpenFromPath(folder / builder.GetFiles()[fileIndex].fileName, nullptr,
                                          kSerializedFileCacheBlockSize, 2, 0, 0));
            // A named object and not a temporary, so it stays alive while the clip is read back
            // below.
            BuiltReferences references(builder, file, fileIndex);
            const SerializedObjectInfo& info = *file.FindObject(entry.pathID);
            if (builtFile != nullptr)
                *builtFile = folder / builder.GetFiles()[fileIndex].fileName;
            // Cuts the object's own bytes out of the file, from byteStart up to but not including
            // byteStart + byteSize: a start of 4096 and a size of 300 give bytes 4096 to 4395.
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

// Sets three kinds of member through the description, a plain number, a curve and an event, and
// reads them through the clip's getters. The slope of -1 on the second key shows that optional key
// fields arrive as well.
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
    // The range is read after this call and spans the curve's keys, from 0 to 1. The clip is
    // written again only after it too, so the byte comparison also shows that waking the clip
    // leaves its stored fields unchanged.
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
    // The time is scaled to s between 0 and 1, so the segment's ends must differ or this divides
    // by zero. Slopes are per second and are multiplied by the length h. For the first segment of
    // the test below at t = 0.25, s and h are both 0.5 and the sum is 0.5 + 0.125 + 0 + 0.0625 =
    // 0.6875.
    const double h = double(t1) - t0, s = (t - double(t0)) / h;
    const double h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s;
    const double h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
    return static_cast<float>(h00 * v0 + h10 * h * m0 + h01 * v1 + h11 * h * m1);
}

// Three curves cover the cases: one bends through an inner key, one is a straight line on the
// root, and one has the same value at both keys. The first two are streamed and the last becomes a
// constant.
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
    // The muscle clip and the record taken from it belong to the clip, so the clip is destroyed
    // only after the last evaluation.
    const kinetra::animation::ClipMuscleConstant* muscle = clip->GetRuntimeAsset();
    ASSERT_NE(muscle, nullptr);
    std::string fault;
    EXPECT_TRUE(kinetra::animation::ValidateClipMuscleConstant(*muscle, fault)) << fault;
    const kinetra::animation::Clip& record = *muscle->m_Clip.Get();
    EXPECT_EQ(record.m_StreamedClip.curveCount, 2u);
    EXPECT_EQ(record.m_ConstantClip.data.size(), 1u) << "the flat curve is a constant";
    EXPECT_EQ(muscle->m_StopTime, 1.0f);
    // The index array is looked up by the place of a known curve name and holds that curve's
    // number in the clip, counted from 0.
    EXPECT_EQ(muscle->m_IndexArray[0], 1) << "MotionT.x is the second curve";
    // The stop is the curve's value at its last key, 3 at time 1.
    EXPECT_EQ(muscle->m_ValueArrayDelta[0].m_Stop, 3.0f);

    // Bindings hold hashes of the path and attribute, not the names. They stand in the order of
    // the evaluated values, streamed curves before constants, so binding 2 describes output value
    // 2.
    const std::vector<GenericBinding>& bindings = clip->GetBindingConstant().genericBindings;
    ASSERT_EQ(bindings.size(), 3u);
    EXPECT_EQ(bindings[0].path, ComputeCRC32("Fin"));
    EXPECT_EQ(bindings[0].attribute, ComputeCRC32("m_Intensity"));
    EXPECT_EQ(bindings[2].attribute, ComputeCRC32("m_Range"));
    EXPECT_EQ(bindings[1].path, 0u);

    // The memory and output come from this allocator and are not freed one by one; it has to
    // outlive the loop that uses them.
    kinetra::memory::ChainedAllocator allocator(1024);
    kinetra::animation::ClipMemory* memory = kinetra::animation::CreateClipMemory(record, 3, allocator);
    kinetra::animation::ClipOutput* output = kinetra::animation::CreateClipOutput(3, allocator);
    // Samples 61 times, both ends included, with one memory passed through all the frames as in
    // forward playback. Frame 30 falls exactly on the inner key at 0.5 and takes the second
    // segment, whose start value is the same 0. The second curve has slope 1 throughout, so its
    // expected value is simply t.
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

// Two sprites of one texture and a material, for the reference curves of a clip to name.
void WriteClipAssets(TemporaryFolder& folder)
{
    // 16 by 8 pixels of 4 bytes, all white and opaque: 512 bytes, with 64 to a row.
    std::vector<uint8_t> rgba(16 * 8 * 4, 255);
    ASSERT_TRUE(EncodeImageToPNGFile(PixelImage(16, 8, 16 * 4, kTexFormatRGBA32, rgba.data()), folder / "pair.png"));
    std::ofstream(folder / "Plain.shader") << "Shader \"Test/Plain\" { SubShader { Pass { } } }";
}
// The file names must match those WriteClipAssets writes. The two sprites share the picture's left
// and right halves, each 8 by 8, and the text ends in a comma because "animationClips" follows it
// in the scene.
constexpr const char* kClipAssets = R"("textures": [{"name": "Pair", "image": "pair.png"}],
    "sprites": [{"name": "Ball", "texture": "Pair", "rect": [0, 0, 8, 8], "meshType": 0},
                {"name": "Ring", "texture": "Pair", "rect": [8, 0, 8, 8], "meshType": 0}],
    "shaders": [{"file": "Plain.shader"}], "materials": [{"name": "Red", "shader": "Test/Plain"}], )";

std::string ReadClipModelText(const std::string& path)
{
    // A file that cannot be opened gives an empty string. For the expected values this shows at
    // once, as parsing empty text as JSON throws.
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The model (muscle_clip_model.py) writes a generic clip of transform, float and reference curves
// and what its muscle clip must give; the built clip, read back, evaluates to it in the runtime,
// and the independent reader's decoding of the built file evaluates to it too.
TEST(DataBuilderAnimationClipTest, AGenericClipsTransformFloatAndReferenceCurvesEvaluateAsTheModelSays)
{
    TemporaryFolder folder;
    const std::string model = std::string(SourceFolder()) + "/Tests/Tools/DataBuilder/muscle_clip_model.py";
    // The model writes both clips.json, which is built, and expected.json, which the result is
    // held against, so it has to run first. The quotes keep a folder with spaces as one argument
    // for the shell.
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + model + "' write '" + folder.Path() + "'").c_str()), 0);
    // Must come before the build, whose scene names the picture and the shader file.
    WriteClipAssets(folder);
    std::string log, builtFile;
    AnimationClip* clip =
        BuildAndRead(folder, ReadClipModelText(folder / "clips.json"), "Swim", log, nullptr, kClipAssets, &builtFile);
    ASSERT_NE(clip, nullptr) << log;
    const nlohmann::json expected = nlohmann::json::parse(ReadClipModelText(folder / "expected.json"));
    const kinetra::animation::ClipMuscleConstant* muscle = clip->GetRuntimeAsset();
    ASSERT_NE(muscle, nullptr);
    const kinetra::animation::Clip& record = *muscle->m_Clip.Get();
    // The three counts are in the order of the evaluated values: streamed, dense, constant.
    EXPECT_EQ(record.m_StreamedClip.curveCount, expected["counts"][0].get<uint32_t>());
    EXPECT_EQ(record.m_DenseClip.m_CurveCount, expected["counts"][1].get<uint32_t>());
    EXPECT_EQ(record.m_ConstantClip.data.size(), expected["counts"][2].get<uint32_t>());
    EXPECT_EQ(record.m_DenseClip.m_SampleRate, expected["rate"].get<float>());
    EXPECT_EQ(muscle->m_StopTime, expected["stop"].get<float>());
    // Each expected transform is seven numbers, the translation's x, y, z and then the rotation's
    // x, y, z, w, the order in which `got` is filled.
    for (const auto& [x, name] : {std::pair{&muscle->m_MotionStartX, "motionStart"}, std::pair{&muscle->m_MotionStopX, "motionStop"}})
    {
        const float got[7] = {x->t.x, x->t.y, x->t.z, x->q.x, x->q.y, x->q.z, x->q.w};
        for (size_t c = 0; c < 7; ++c)
            EXPECT_NEAR(got[c], expected[name][c].get<float>(), 1e-5f) << name << " " << c;
    }

    const AnimationClipBindingConstant& bindings = clip->GetBindingConstant();
    ASSERT_EQ(bindings.genericBindings.size(), expected["bindings"].size());
    for (size_t i = 0; i < bindings.genericBindings.size(); ++i)
    {
        const GenericBinding& got = bindings.genericBindings[i];
        // An expected row is path hash, attribute hash, class, custom type and the reference flag.
        // The attribute may be null, and it is then not compared.
        const nlohmann::json& want = expected["bindings"][i];
        EXPECT_EQ(got.path, want[0].get<uint32_t>()) << "binding " << i;
        if (!want[1].is_null())
            EXPECT_EQ(got.attribute, want[1].get<uint32_t>()) << "binding " << i;
        EXPECT_EQ(got.classID, want[2].get<int>()) << "binding " << i;
        EXPECT_EQ(got.customType, want[3].get<int>()) << "binding " << i;
        EXPECT_EQ(got.isPPtrCurve, want[4].get<int>()) << "binding " << i;
    }
    // Which assets the table names, the independent reader checks below.
    ASSERT_EQ(bindings.pptrCurveMapping.size(), expected["table"].size());
    for (const PPtr<Object>& reference : bindings.pptrCurveMapping)
        EXPECT_NE(reference.GetInstanceID(), 0);

    // The total over all kinds of curves. It sizes both the evaluation's memory and its output,
    // and must equal the number of values the model lists for each time.
    const int curves = static_cast<int>(kinetra::animation::GetClipCurveCount(*muscle));
    kinetra::memory::ChainedAllocator allocator(4096);
    kinetra::animation::ClipMemory* memory = kinetra::animation::CreateClipMemory(record, curves, allocator);
    kinetra::animation::ClipOutput* output = kinetra::animation::CreateClipOutput(curves, allocator);
    for (size_t k = 0; k < expected["times"].size(); ++k)
    {
        const float t = expected["times"][k].get<float>();
        kinetra::animation::EvaluateClip(record, t, *memory, *output);
        const nlohmann::json& values = expected["values"][k];
        ASSERT_EQ(values.size(), size_t(curves));
        for (int c = 0; c < curves; ++c)
        {
            const float want = values[size_t(c)].get<float>();
            // The tolerance grows with the value, since a float's precision is relative: 1e-5 for
            // values up to 1 in size, 0.002 for a value of 200.
            ASSERT_NEAR(output->m_Values[c], want, 1e-5f * std::max(1.0f, std::fabs(want))) << "curve " << c << " at " << t;
        }
    }
    DestroyObjectNow(clip);
    // The second check works on the built file alone, so it can run after the clip is destroyed.
    // It needs the temporary folder, which lasts until the end of the test.
    EXPECT_EQ(std::system(("/usr/bin/python3 '" + model + "' check '" + folder.Path() + "' '" + builtFile + "'").c_str()), 0)
        << "the independent reader's decoding of the built clip";
}

// The model (humanoid_clip_model.py) writes a humanoid clip of body root, foot goal and muscle
// curves; the built clip's start transforms and delta pose, decoded by the independent reader, are
// the model's, and the delta pose carries the clip's stop onto its start in the runtime.
TEST(DataBuilderAnimationClipTest, AHumanoidClipsStartAndDeltaPoseComeFromItsNamedCurves)
{
    TemporaryFolder folder;
    const std::string model = std::string(SourceFolder()) + "/Tests/Tools/DataBuilder/humanoid_clip_model.py";
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + model + "' write '" + folder.Path() + "'").c_str()), 0);
    std::string log, builtFile;
    AnimationClip* clip =
        BuildAndRead(folder, ReadClipModelText(folder / "clips.json"), "Walk", log, nullptr, "", &builtFile);
    ASSERT_NE(clip, nullptr) << log;
    const kinetra::animation::ClipMuscleConstant* muscle = clip->GetRuntimeAsset();
    ASSERT_NE(muscle, nullptr);
    std::string fault;
    EXPECT_TRUE(kinetra::animation::ValidateClipMuscleConstant(*muscle, fault)) << fault;
    // Turns a curve's name into its place in the index array, by way of the name's hash.
    const auto position = [](const char* name) {
        return kinetra::animation::FindHumanoidCurvePosition(ComputeCRC32(name));
    };
    // The names cover the body root, the foot goals, a body muscle and a finger muscle. An entry
    // of 0 or more is the number of the clip's curve, and -1 marks a name with no curve.
    for (const char* name : {"RootT.x", "RootQ.w", "LeftFootQ.x", "RightFootT.z", "Spine Front-Back", "LeftHand.Index.Spread"})
        EXPECT_GE(muscle->m_IndexArray[static_cast<uint32_t>(position(name))], 0) << name << " is indexed";
    EXPECT_EQ(muscle->m_IndexArray[static_cast<uint32_t>(position("LeftHandT.x"))], -1) << "a curve the clip lacks";
    // The stop pose composed with the delta gives the start pose.
    kinetra::human::HumanPose stopPose;
    // Collects each curve's stop value in curve order, the layout an evaluation would give.
    // GetHumanPose can then build the pose at the clip's end without evaluating the clip.
    std::vector<float> stopValues;
    for (const kinetra::animation::ValueDelta& delta : muscle->m_ValueArrayDelta)
        stopValues.push_back(delta.m_Stop);
    kinetra::animation::GetHumanPose(*muscle, stopValues.data(), stopPose);
    // The order of the arguments matters, because composing transforms does not commute: the delta
    // is applied within the stop pose's frame.
    const kinetra::math::xform start = kinetra::math::Compose(stopPose.m_RootX, muscle->m_DeltaPose.m_RootX);
    EXPECT_NEAR(start.t.x, muscle->m_StartX.t.x, 1e-5f);
    EXPECT_NEAR(start.t.z, muscle->m_StartX.t.z, 1e-5f);
    // A quaternion and its negative are the same rotation, so the size of the dot product is
    // compared with 1 and not the components.
    EXPECT_NEAR(std::fabs(kinetra::math::Dot(start.q, muscle->m_StartX.q)), 1.0f, 1e-5f);
    DestroyObjectNow(clip);
    EXPECT_EQ(std::system(("/usr/bin/python3 '" + model + "' check '" + folder.Path() + "' '" + builtFile + "'").c_str()), 0)
        << "the independent reader's decoding of the built clip";
}

// What a generic clip's description may not hold, each refused with its place.
TEST(DataBuilderAnimationClipTest, GenericClipCurvesTheRuntimeCannotPlayAreRefused)
{
    // A valid curve shared by several cases, so that what is refused there is the field around it
    // and not its keys.
    const std::string keys = R"("curve": {"m_Curve": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]})";
    const struct
    {
        // Each case breaks one rule. In the one with 100000001 samples, 100000 seconds at 1000
        // frames a second give 100000000 steps, plus one sample for the closing end.
        std::string curves;
        // Looked for as a part of the log, so it may stop early, as the one about two rates does
        // before the place of the second curve.
        const char* message;
    } cases[] = {
        {R"("m_PPtrCurves": [{"classID": 212, "attribute": "m_Color", "curve": [{"time": 0, "value": "Ball"}]}])",
         "m_PPtrCurves[0]: no object reference \"m_Color\" of class 212 can be animated"},
        {R"("m_FloatCurves": [{"classID": 108, "attribute": "m_Range", "dense": 0, )" + keys + "}]",
         "m_FloatCurves[0].dense: a dense curve's rate is a number of frames a second above 0"},
        {R"("m_FloatCurves": [{"classID": 108, "attribute": "m_Range", "dense": 30, )" + keys +
             R"(}], "m_PositionCurves": [{"dense": 60, "curve": {"m_Curve": [{"time": 0, "value": [0, 0, 0]}]}}])",
         "m_FloatCurves[0].dense: the clip samples its dense curves at one rate: 30 here, 60 at"},
        {R"("m_FloatCurves": [{"classID": 108, "attribute": "m_Range", "dense": 1000, "curve": {"m_Curve": [
             {"time": 0, "value": 0}, {"time": 100000, "value": 1}]}}])",
         "the dense curves would hold 100000001 samples"},
        {R"("m_PPtrCurves": [{"classID": 212, "attribute": "m_Sprite", "curve": [{"time": 0, "value": "Nothing"}]}])",
         "the scene has no asset \"Nothing\""},
    };
    for (const auto& c : cases)
    {
        // Each case builds in a folder of its own, so no file of an earlier case can affect it.
        TemporaryFolder folder;
        WriteClipAssets(folder);
        std::string log;
        LogCapture capture;
        AnimationClip* clip = BuildAndRead(folder, R"([{"name": "Bad", "fields": {"m_AnimationType": 2, )" + c.curves + "}}]",
                                           "Bad", log, nullptr, kClipAssets);
        EXPECT_EQ(clip, nullptr) << c.curves;
        // Since a parse failure leaves the log empty, a match also shows that the project parsed
        // and the refusal came from the build itself.
        EXPECT_NE(log.find(c.message), std::string::npos) << c.curves << "\n" << log;
        // The expectation above does not end the test, so a clip that was built after all still
        // has to be destroyed.
        if (clip != nullptr)
            DestroyObjectNow(clip);
    }
}

// The second rotation has length 1, as 0.36 + 0.64 = 1. Packing loses precision in the components,
// so they are compared within about 0.004, while the key's time has to come back exactly.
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

// Looks at the objects the builder creates in memory and writes no files. The default clip is also
// the first in the list, so one name is resolved in a single reference and in an array.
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
    // The loop runs on after a match and would keep the last component found; the scene has just
    // one.
    Animation* animation = nullptr;
    for (const BuiltFile& built : builder.GetFiles())
        for (const BuiltFile::Entry& entry : built.objects)
            if (auto* found = ObjectCast<Animation>(Object::FindLoaded(entry.instanceID)))
                animation = found;
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(animation->GetClip(), nullptr);
    EXPECT_STREQ(animation->GetClip()->GetName(), "Flash");
    ASSERT_EQ(animation->GetClipCount(), 2);
    // The second entry is checked because it differs from the default clip, which shows that the
    // list keeps its order.
    EXPECT_STREQ(animation->GetClips()[1].Deref()->GetName(), "Other");
    EXPECT_FALSE(animation->GetPlayAutomatically());
    // A culling type of 3 is kept as "only while visible".
    EXPECT_EQ(animation->GetCullingType(), Animation::kAnimateOnlyIfVisible);
}

// Each refusal must name the place as a path with indices from 0, so the second key or event of a
// list is [1]. The cases are keys out of order, a value of 1e39, which a double holds but a float
// does not, events out of order, and a field the clip does not have.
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
        // The case's fields are wrapped into a single clip, which is why the expected paths begin
        // with animationClips[0].
        EXPECT_EQ(BuildAndRead(folder, std::string(R"([{"name": "Bad", "fields": {)") + c.fields + "}}]", "Bad", log),
                  nullptr);
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
}
} // namespace
