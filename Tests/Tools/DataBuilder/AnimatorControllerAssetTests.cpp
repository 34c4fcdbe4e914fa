// A scene's "animatorControllers" in their compact form and its "overrideControllers": the built
// controller read back from its file, its constant, names, clips and bindings, and descriptions
// the builder refuses with their path.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/AnimationSetBindings.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/AnimatorOverrideController.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
namespace statemachine = kinetra::statemachine;
using Json = nlohmann::json;

// A generic clip animating the position of one transform.
Json Clip(const std::string& name, const std::string& path)
{
    // The name and the path are pasted into the JSON text unescaped, so a quote or a backslash in
    // either would make the parse throw. The curve moves one unit along x between time 0 and time
    // 1.
    return Json::parse(R"({"name": ")" + name + R"(", "fields": {"m_AnimationType": 2, "m_PositionCurves": [{"path": ")" +
                       path + R"(", "curve": {"m_Curve": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 0, 0]}]}}]}})");
}

// Several expectations below follow from this text. The states are found by position, Move as 0
// and Jump as 1. "Jump" names a parameter, a state and a clip at once. The layer "Upper" gives a
// motion for Move and none for Jump. Base states no weight, which leaves its default to the
// parser.
const char* kHero = R"({"name": "Hero", "parameters": [{"name": "Speed", "type": "float", "default": 0},
  {"name": "Jump", "type": "trigger"}],
  "layers": [{"name": "Base", "stateMachine": {"default": "Move", "states": [
      {"name": "Move", "motion": {"blend1d": "Speed", "children": [{"clip": "Walk", "threshold": 0},
        {"clip": "Run", "threshold": 1}]},
       "transitions": [{"to": "Jump", "duration": 0.1, "conditions": [{"mode": "if", "parameter": "Jump"}]}]},
      {"name": "Jump", "motion": {"clip": "Jump"},
       "transitions": [{"to": "Move", "duration": 0.2, "conditions": [{"mode": "exitTime", "value": 0.9}]}]}],
     "anyState": []}},
   {"name": "Upper", "weight": 1, "blending": "override", "mask": {"body": [0, 1, 2, 3],
     "transforms": [{"path": "Hips/Spine", "weight": 1}]}, "ikPass": true, "syncedWith": "Base",
    "motions": {"Move": {"clip": "Wave"}}}]})";

// Build fills the folder and the builder, and ReadBuilt then needs both: the builder to find an
// object by class and name, the folder to read its stored copy. Build therefore has to succeed
// before ReadBuilt is called.
class AnimatorControllerAssetTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // These are the copies that ReadBuilt made from the files, not the objects the builder
        // created. TearDown runs before the fixture's members are destroyed, so the builder and
        // the folder still exist here.
        for (Object* object : m_ReadBack)
            DestroyObjectNow(object);
    }
    // Builds a scene of the clips and the controllers in a fresh folder with a fresh builder; false
    // with the builder's log.
    bool Build(const Json& controllers, const Json& overrides, std::string& log)
    {
        // Assigning replaces the folder and the builder of an earlier call, so a test that builds
        // in a loop starts each round with a builder that has created nothing yet.
        m_Folder = std::make_unique<TemporaryFolder>();
        m_Builder = std::make_unique<DataBuilder>();
        TemporaryFolder& folder = *m_Folder;
        DataBuilder& builder = *m_Builder;
        // In these nested braces a list of pairs that start with a string becomes a JSON object,
        // and the list of Clip results becomes an array. The same five clips go into each scene,
        // so a test that needs a missing clip uses a name outside them, such as "Swim".
        Json scene = {{"animationClips", {Clip("Walk", "Hips"), Clip("Run", "Hips"), Clip("Jump", "Hips"),
                                          Clip("Wave", "Hips/Spine"), Clip("Sneak", "Hips")}},
                      {"animatorControllers", controllers}};
        // A default constructed Json is null. A caller passing it gets a scene without the
        // "overrideControllers" key, rather than one whose key holds null.
        if (!overrides.is_null())
            scene["overrideControllers"] = overrides;
        // An animator naming the first controller.
        scene["gameObjects"] = Json::parse(R"([{"name": "Knight", "components": [{"class": "Animator",
            "fields": {"m_Controller": ""}}]}])");
        // Indexing a const Json does not check the element, so callers have to pass a non-empty
        // array whose first controller has a "name". Assigning the value, instead of pasting it
        // into the text above, leaves the escaping to dump().
        scene["gameObjects"][0]["components"][0]["fields"]["m_Controller"] = controllers[0]["name"];
        // The stream is a temporary that is destroyed at the end of this statement. That flushes
        // and closes the file before the parser opens it.
        std::ofstream(folder / "S.json") << scene.dump();
        ProjectDescription project;
        LogCapture capture;
        // The steps run in this order and stop at the first that fails, with the capture already
        // open for the first of them. A false result does not tell which step refused, so the
        // tests look for the message in the log. On success the log is left as it was.
        if (!ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project, "", "") ||
            !builder.CreateObjects(project) || !builder.WriteFiles(folder.Path()))
        {
            log = capture.AllMessages();
            return false;
        }
        return true;
    }
    // The built object of the class and name, read back from its file.
    template <typename T>
    T* ReadBuilt(const char* name)
    {
        // The search runs over the builder's entries in file order and returns the first match. An
        // entry ties the live object (instanceID) to its stored form (pathID): the match is made
        // on the live one, the result is read from the file.
        TemporaryFolder& folder = *m_Folder;
        DataBuilder& builder = *m_Builder;
        for (size_t fileIndex = 0; fileIndex < builder.GetFiles().size(); ++fileIndex)
            for (const BuiltFile::Entry& entry : builder.GetFiles()[fileIndex].objects)
            {
                Object* object = Object::FindLoaded(entry.instanceID);
                // The class is compared exactly as well as the name, because objects of different
                // classes may share a name. A derived class would not match its base here.
                if (object->GetCachedClassID() != T::kClassID || std::string(object->GetName()) != name)
                    continue;
                SerializedFile file;
                // An EXPECT is used since the fatal ASSERT macros return without a value and so
                // compile only in functions returning void.
                EXPECT_TRUE(file.OpenFromPath(folder / builder.GetFiles()[fileIndex].fileName, nullptr,
                                              kSerializedFileCacheBlockSize, 2, 0, 0));
                // Nothing uses this variable by name. It is declared before the read and stays in
                // scope until the read is over.
                BuiltReferences references(builder, file, fileIndex);
                T* read = ReadBack<T>(file, *file.FindObject(entry.pathID));
                // Recorded at once so that TearDown destroys the copy even when the test stops at
                // a later assertion.
                m_ReadBack.push_back(read);
                return read;
            }
        // The failure is recorded without leaving the function. The null result then lets the
        // caller stop with its own ASSERT_NE before using the pointer.
        ADD_FAILURE() << "nothing named " << name << " was built";
        return nullptr;
    }
    // An unresolved reference gives "(none)", so a comparison of clip lists shows which entry is
    // empty instead of crashing. The other result points into the clip and lasts no longer than
    // the clip's name does.
    const char* ClipName(const PPtr<AnimationClip>& clip) const
    {
        return clip.Deref() != nullptr ? clip.Deref()->GetName() : "(none)";
    }

    // Members are destroyed in reverse order, so the builder goes before the folder it wrote into.
    std::unique_ptr<TemporaryFolder> m_Folder;
    std::unique_ptr<DataBuilder> m_Builder;
    std::vector<Object*> m_ReadBack;
};
} // namespace

// One build serves the whole test: the read-back constant is checked from the parameters down to
// the blend nodes, then the clip list and its bindings, then the two other objects that refer to
// the controller.
TEST_F(AnimatorControllerAssetTest, TheCompactControllerIsBuiltIntoItsConstantAndReadsBackWhole)
{
    std::string log;
    // The extra braces round the original and override pair make "clips" an array holding one
    // object.
    ASSERT_TRUE(Build(Json::array({Json::parse(kHero)}),
                      Json::array({{{"name", "Sneaky"},
                                    {"controller", "Hero"},
                                    {"clips", {{{"original", "Walk"}, {"override", "Sneak"}}}}}}),
                      log))
        << log;
    AnimatorController* hero = ReadBuilt<AnimatorController>("Hero");
    ASSERT_NE(hero, nullptr);
    const kinetra::controller::ControllerConstant* constant = hero->GetControllerConstant();
    ASSERT_NE(constant, nullptr) << "the built constant passes the load-time checks";

    // Parameters by name identifier, with their defaults.
    const kinetra::animation::ValueArrayConstant& parameters = *constant->m_Values.Get();
    // The parameters keep the order of the description: Speed is 0 and Jump is 1. Later parts of
    // the constant refer to them by the CRC32 of the name, which is also what the checks on
    // conditions and blends compare.
    ASSERT_EQ(parameters.m_ValueArray.size(), 2u);
    EXPECT_EQ(parameters.m_ValueArray[0].m_ID, ComputeCRC32("Speed"));
    EXPECT_EQ(parameters.m_ValueArray[0].m_Type, kinetra::animation::kFloatType);
    EXPECT_EQ(parameters.m_ValueArray[1].m_Type, kinetra::animation::kTriggerType);

    // One machine with two motion sets: the upper layer plays the base layer's states.
    ASSERT_EQ(constant->m_LayerCount, 2u);
    // Upper is synced with Base and has no machine of its own, so two layers still give one
    // machine. It is told apart below by machine index 0 with motion set 1.
    ASSERT_EQ(constant->m_StateMachineCount, 1u);
    const kinetra::controller::LayerConstant& base = *constant->m_LayerArray.Get()[0].Get();
    const kinetra::controller::LayerConstant& upper = *constant->m_LayerArray.Get()[1].Get();
    // The description of Base has no "weight", so this is the default, while Upper states its 1
    // explicitly.
    EXPECT_EQ(base.m_DefaultWeight, 1.0f);
    EXPECT_EQ(upper.m_StateMachineIndex, 0u);
    EXPECT_EQ(upper.m_StateMachineMotionSetIndex, 1u);
    EXPECT_TRUE(upper.m_IKPass);
    // Body parts 0, 1, 2 and 3 set one bit each: 1 + 2 + 4 + 8 = 15, which is 0xF. None of them
    // reaches the second word.
    EXPECT_EQ(upper.m_BodyMask.word0, 0xFu);
    EXPECT_EQ(upper.m_BodyMask.word1, 0u);
    ASSERT_FALSE(upper.m_SkeletonMask.IsNull());
    EXPECT_EQ(upper.m_SkeletonMask.Get()->m_Data.Get()[0].m_PathHash, ComputeCRC32("Hips/Spine"));
    EXPECT_EQ(hero->StringFromID(upper.m_Binding), "Upper");

    const statemachine::StateMachineConstant& machine = *constant->m_StateMachineArray.Get()[0].Get();
    EXPECT_EQ(machine.m_MotionSetCount, 2u);
    // The description names the default state "Move", and the constant holds its position in the
    // state array.
    EXPECT_EQ(machine.m_DefaultState, 0u);
    const statemachine::StateConstant& move = *machine.m_StateConstantArray[0].Get();
    const statemachine::StateConstant& jump = *machine.m_StateConstantArray[1].Get();
    EXPECT_EQ(hero->StringFromID(move.m_NameID), "Move");
    // The path is the layer's name, a dot and the state's name. The layer is Base, which owns the
    // machine, although Upper plays the same states.
    EXPECT_EQ(hero->StringFromID(move.m_PathID), "Base.Move");
    ASSERT_EQ(move.m_TransitionConstantArray.size(), 1u);
    const statemachine::TransitionConstant& toJump = *move.m_TransitionConstantArray[0].Get();
    // The target "Jump" is resolved from its name to index 1, the position of that state in the
    // description.
    EXPECT_EQ(toJump.m_DestinationState, 1u);
    // 0.1 has no exact binary form, so equality here means that the value was rounded to the same
    // float as the literal and then stored unchanged.
    EXPECT_EQ(toJump.m_TransitionDuration, 0.1f);
    ASSERT_EQ(toJump.m_ConditionConstantArray.size(), 1u);
    EXPECT_EQ(toJump.m_ConditionConstantArray[0].Get()->m_ConditionMode, statemachine::kConditionIf);
    EXPECT_EQ(toJump.m_ConditionConstantArray[0].Get()->m_EventID, ComputeCRC32("Jump"));
    // For an exit time the description's "value" lands in m_ExitTime. It is a time in the state,
    // not a parameter to compare with, so no parameter is named.
    const statemachine::ConditionConstant& exit = *jump.m_TransitionConstantArray[0].Get()->m_ConditionConstantArray[0].Get();
    EXPECT_EQ(exit.m_ConditionMode, statemachine::kConditionExitTime);
    EXPECT_EQ(exit.m_ExitTime, 0.9f);
    // Move blends two leaves by Speed in the base set; the upper set has Wave, Jump nothing.
    const kinetra::animation::BlendTreeConstant& blend =
        *move.m_BlendTreeConstantArray[std::uint32_t(move.m_BlendTreeConstantIndexArray[0])].Get();
    // One root and two leaves, Walk and Run. The root is node 0, which is why the blend parameter
    // and the thresholds are read from there.
    ASSERT_EQ(blend.m_NodeArray.size(), 3u);
    EXPECT_EQ(blend.m_NodeArray[0].Get()->m_BlendEventID, ComputeCRC32("Speed"));
    EXPECT_EQ(blend.m_NodeArray[0].Get()->m_Blend1dData.Get()->m_ChildThresholdArray[1], 1.0f);
    // The index array has one entry per motion set, and -1 stands for no blend tree. Code that
    // indexes the tree array with such an entry has to test for it first.
    EXPECT_EQ(jump.m_BlendTreeConstantIndexArray[1], -1);

    // The clips, layer by layer in the animation set's entry order, bound once the controller wakes.
    std::vector<std::string> clips;
    // Sneak is in the scene but missing from the expected list, because it is used by the override
    // controller and not by Hero.
    for (const PPtr<AnimationClip>& clip : hero->GetAnimationClips())
        clips.push_back(ClipName(clip));
    EXPECT_EQ(clips, (std::vector<std::string>{"Walk", "Run", "Jump", "Wave"}));
    // The bindings are fetched after this call, since waking the controller is what makes them.
    hero->AwakeAfterLoad(0);
    const AnimationSetBindings* bindings = hero->GetAnimationSetBindings();
    ASSERT_NE(bindings, nullptr);
    // Base contributes Walk, Run and Jump, and Upper contributes Wave: 3 + 1 are the four clips
    // listed above.
    EXPECT_EQ(bindings->m_AnimationSet->m_ClipCounts[0], 3u);
    EXPECT_EQ(bindings->m_AnimationSet->m_ClipCounts[1], 1u);
    // Walk, Run and Jump animate the same transform, so four clips give two bindings rather than
    // four.
    EXPECT_EQ(bindings->m_TransformBindingCount, 2u) << "Hips and Hips/Spine positions";

    // The animator names the controller in the generic fields form.
    int animators = 0;
    for (const BuiltFile& file : m_Builder->GetFiles())
        for (const BuiltFile::Entry& entry : file.objects)
            if (auto* animator = ObjectCast<Animator>(Object::FindLoaded(entry.instanceID)))
            {
                // Counted so that the loop cannot pass by finding no animator: the scene has one,
                // on the Knight.
                ++animators;
                ASSERT_NE(animator->GetRuntimeAnimatorController(), nullptr);
                EXPECT_STREQ(animator->GetRuntimeAnimatorController()->GetName(), "Hero");
            }
    EXPECT_EQ(animators, 1);

    AnimatorOverrideController* sneaky = ReadBuilt<AnimatorOverrideController>("Sneaky");
    ASSERT_NE(sneaky, nullptr);
    // Both lookups go through references stored in the file: the base controller named "Hero" and
    // the clip that replaces "Walk".
    EXPECT_STREQ(sneaky->GetBase().Deref()->GetName(), "Hero");
    EXPECT_STREQ(ClipName(sneaky->GetClipByName("Walk", false)), "Sneak");
}

// These faults are found by ParseSceneDescription from the text alone, with no project folder,
// builder or clips involved.
TEST(AnimatorControllerDescription, MalformedEntriesAreRefusedWithTheirPath)
{
    // A merge patch replaces an array as a whole and keeps the keys it does not mention. A patch
    // with "layers" therefore drops both of Hero's layers but keeps its parameters, so "Speed"
    // still exists in the cases that blend on it.
    const struct
    {
        const char* what;
        const char* change; // a JSON merge patch of the Hero controller
        const char* message;
    } cases[] = {
        {"decreasing thresholds",
         R"({"layers": [{"name": "Base", "stateMachine": {"states": [{"name": "Move", "motion": {"blend1d": "Speed",
             "children": [{"clip": "Walk", "threshold": 1}, {"clip": "Run", "threshold": 0}]}}]}}]})",
         "layers[0].stateMachine.states[0].motion.children[1].threshold: thresholds must not decrease"},
        {"a clip with children",
         R"({"layers": [{"name": "Base", "stateMachine": {"states": [{"name": "Move", "motion": {"clip": "Walk",
             "children": []}}]}}]})",
         "a clip motion has no \"children\""},
        {"a layer with a machine and a sync",
         R"({"layers": [{"name": "Base", "syncedWith": "Base", "stateMachine": {"states": [{"name": "Move"}]}}]})",
         "a layer has either a \"stateMachine\" or \"syncedWith\" another layer"},
        {"an unknown parameter type",
         R"({"parameters": [{"name": "Speed", "type": "vector"}]})", "parameters[0].type: expected \"float\""},
        {"an unknown blending",
         R"({"layers": [{"name": "Base", "blending": "multiply", "stateMachine": {"states": [{"name": "Move"}]}}]})",
         "layers[0].blending: expected \"override\" or \"additive\""},
        {"a 2-D blend on one parameter",
         R"({"layers": [{"name": "Base", "stateMachine": {"states": [{"name": "Move", "motion": {"blend2d": ["Speed"],
             "children": [{"clip": "Walk", "position": [0, 0]}]}}]}}]})",
         "motion.blend2d: expected the names of two float parameters"},
        {"a 2-D child without a position",
         R"({"layers": [{"name": "Base", "stateMachine": {"states": [{"name": "Move", "motion": {"blend2d": ["Speed",
             "Speed"], "children": [{"clip": "Walk", "threshold": 0}]}}]}}]})",
         "children[0]: a child needs a \"position\""},
        {"a body part past the mask", R"({"layers": [{"name": "Base", "mask": {"body": [64]},
             "stateMachine": {"states": [{"name": "Move"}]}}]})", "mask.body[0]: expected a whole number from 0 to 63"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Parsed anew for each case, so that one patch does not build on the one before.
        Json hero = Json::parse(kHero);
        hero.merge_patch(Json::parse(c.change));
        SceneDescription scene;
        std::string error;
        EXPECT_FALSE(ParseSceneDescription(Json{{"animatorControllers", {hero}}}.dump(), "S.json", scene, error));
        // The expected text may be a fragment of the error. Some cases give the path from the
        // layer down, others its end or the message alone.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// These descriptions have the right form but contain a name that leads nowhere, or to a parameter
// of the wrong type. Each goes through Build and is looked for in the log.
TEST_F(AnimatorControllerAssetTest, DescriptionsTheBuilderCannotTurnIntoAConstantAreRefusedWithTheirPath)
{
    const struct
    {
        const char* what;
        const char* change; // a JSON merge patch of the Hero controller
        const char* message;
    } cases[] = {
        {"a transition to a missing state",
         R"({"layers": [{"name": "Base", "stateMachine": {"states": [{"name": "Move", "transitions": [{"to": "Fly"}]}]}}]})",
         "animatorControllers[0].layers[0].stateMachine.states[0].transitions[0].to: the layer has no state \"Fly\""},
        {"a blend on a trigger",
         R"({"layers": [{"name": "Base", "stateMachine": {"states": [{"name": "Move", "motion": {"blend1d": "Jump",
             "children": [{"clip": "Walk", "threshold": 0}]}}]}}]})",
         "\"Jump\" is not a float parameter"},
        {"a missing clip",
         R"({"layers": [{"name": "Base", "stateMachine": {"states": [{"name": "Move", "motion": {"clip": "Swim"}}]}}]})",
         "the scene has no animation clip \"Swim\""},
        {"a condition on a missing parameter",
         R"({"layers": [{"name": "Base", "stateMachine": {"states": [{"name": "Move", "transitions": [{"to": "Move",
             "conditions": [{"mode": "greater", "parameter": "Height"}]}]}]}}]})",
         "the controller has no parameter \"Height\""},
        {"a layer synced with nothing",
         R"({"layers": [{"name": "Base", "stateMachine": {"states": [{"name": "Move"}]}},
             {"name": "Upper", "syncedWith": "Lower"}]})",
         "no layer with a state machine is named \"Lower\""},
    };
    for (const auto& c : cases)
    {
        // Names the case in a failure, since the cases share the same assertions.
        SCOPED_TRACE(c.what);
        Json hero = Json::parse(kHero);
        hero.merge_patch(Json::parse(c.change));
        std::string log;
        // The null Json leaves the override controllers out, so the refusal comes from the patched
        // controller.
        EXPECT_FALSE(Build(Json::array({hero}), Json(), log));
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
    std::string log;
    // Here Hero itself is valid and the override is at fault. "Sneak" exists in the scene, but
    // "Swim" is not among the clips Hero plays, so there is nothing to replace.
    EXPECT_FALSE(Build(Json::array({Json::parse(kHero)}),
                       Json::array({{{"name", "Sneaky"}, {"controller", "Hero"},
                                     {"clips", {{{"original", "Swim"}, {"override", "Sneak"}}}}}}),
                       log));
    EXPECT_NE(log.find("\"Hero\" plays no clip \"Swim\""), std::string::npos) << log;
}

TEST_F(AnimatorControllerAssetTest, AFreeformBlendTakesThePairDataOfItsChildrensPositions)
{
    // The three positions (0, 0), (1, 0) and (0, 2) are chosen so that the pair distances differ,
    // 1 and 2 from the origin, which shows up a mix-up of the children's indices.
    const Json strafe = Json::parse(R"({"name": "Strafe", "parameters": [{"name": "X", "type": "float"},
      {"name": "Y", "type": "float"}], "layers": [{"name": "Base", "stateMachine": {"states": [{"name": "Move",
      "motion": {"blend2d": ["X", "Y"], "children": [{"clip": "Walk", "position": [0, 0]},
        {"clip": "Run", "position": [1, 0]}, {"clip": "Sneak", "position": [0, 2]}]}}]}}]})");
    std::string log;
    ASSERT_TRUE(Build(Json::array({strafe}), Json(), log)) << log;
    AnimatorController* built = ReadBuilt<AnimatorController>("Strafe");
    ASSERT_NE(built, nullptr);
    ASSERT_NE(built->GetControllerConstant(), nullptr);
    const statemachine::StateConstant& move =
        *built->GetControllerConstant()->m_StateMachineArray.Get()[0].Get()->m_StateConstantArray[0].Get();
    const kinetra::animation::BlendTreeNodeConstant& root = *move.m_BlendTreeConstantArray[0].Get()->m_NodeArray[0].Get();
    // The description names no kind of 2-D blend, so a plain "blend2d" is built as the freeform
    // Cartesian one.
    EXPECT_EQ(root.m_BlendType, kinetra::animation::kBlendFreeformCartesian2d);
    EXPECT_EQ(root.m_BlendEventYID, ComputeCRC32("Y"));
    const kinetra::animation::Blend2dDataConstant& data = *root.m_Blend2dData.Get();
    // Cartesian pairs at i + 3j: the vector from child i to child j and its inverse squared length.
    EXPECT_EQ(data.m_ChildPairVectorArray[0 + 3 * 2].y, 2.0f);
    // From child 0 at (0, 0) to child 2 at (0, 2) the vector is (0, 2) with squared length 4, so
    // index 0 + 3 * 2 = 6 holds 1 / 4.
    EXPECT_EQ(data.m_ChildPairAvgMagInvArray[0 + 3 * 2], 0.25f);
    // The pair the other way round, from child 1 back to child 0, is stored as well: its vector is
    // (-1, 0), its squared length 1.
    EXPECT_EQ(data.m_ChildPairAvgMagInvArray[1 + 3 * 0], 1.0f);
    ASSERT_EQ(data.m_ChildNeighborListArray.size(), 3u);
    EXPECT_EQ(data.m_ChildNeighborListArray[1].m_NeighborArray.size(), 2u) << "every other child";
    std::vector<std::string> clips;
    for (const PPtr<AnimationClip>& clip : built->GetAnimationClips())
        clips.push_back(ClipName(clip));
    // The clips come in the order of the children. Jump and Wave are in the scene but not in this
    // controller, so they do not appear.
    EXPECT_EQ(clips, (std::vector<std::string>{"Walk", "Run", "Sneak"}));
}
