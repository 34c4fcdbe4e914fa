// The builder's output read back by the engine's own level loading: the preload thread reads the
// files of a built folder and the main thread activates what it read.

#include "Tools/DataBuilder/DataBuilder.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/AnimatorModule.h"
#include "Runtime/Animator/GenericAnimationBindingCache.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Scene/Camera.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/BuilderScriptRuntime.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"

#include <gtest/gtest.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
// Level 0 of the base folder's built files, loaded additively so that the test program's own scene
// stays.
void LoadLevelZeroAdditively()
{
    // Additive loading of the scene file and its shared assets, driven by hand because no player
    // loop runs here. The caller must already have set the base folder and made the persistent
    // manager that reads the files.
    PreloadLevelOperation* operation =
        CreateLevelOperation("mainData", "sharedassets0.assets", 0, kLoadAdditiveLevel, false);
    for (int frame = 0; frame < 5000 && !operation->IsDone(); ++frame)
    {
        // Activation happens in this call on the main thread, and the short sleep lets the preload
        // thread read on. 5000 rounds of at least 1 ms bound the wait, so a load that hangs ends
        // as a failed expectation.
        GetPreloadManager().UpdatePreloading();
        Thread::Sleep(0.001);
    }
    EXPECT_TRUE(operation->IsDone());
    // Gives up the reference this function held on the operation. The preload manager goes next,
    // before the caller deletes the persistent manager that it reads through.
    operation->Release();
    DestroyPreloadManager();
}

// Builds a one-level project of the scene description, loads its level 0 with a persistent manager
// of its own and hands the check the objects that existed before; then destroys what was loaded
// and expects no error on the way.
void BuildAndLoadLevelZero(const std::string& scene, const std::function<void(const ObjectsBefore&)>& check)
{
    ASSERT_TRUE(StartBuilderScriptRuntime());
    TemporaryFolder folder;
    WriteTextFile(folder / "S.json", scene);
    ProjectDescription project;
    ASSERT_TRUE(ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project));
    DataBuilder builder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project) && builder.WriteFiles(folder.Path())) << quiet.Text();
    }
    // Taken after the build: the builder is still alive here, and its objects must not be mistaken
    // for loaded ones.
    const ObjectsBefore before;
    PersistentManagerInterface* previous = GetPersistentManagerPtr();
    {
        BaseFolderScope base(folder.Path());
        auto* files = new PathNamePersistentManager(2);
        // Stays open over the load, the check and the destruction, so an error logged in any of
        // the three is noticed.
        LogCapture log;
        LoadLevelZeroAdditively();
        // An ASSERT that fails inside the check leaves only the check itself; the loaded objects
        // and the manager are still cleaned up below.
        check(before);
        before.DestroyMadeSince();
        EXPECT_FALSE(log.AnyMessageContains("error")) << log.Text();
        delete files;
    }
    // The previous manager becomes current again only after the temporary one is deleted and the
    // base folder's scope has ended.
    SetPersistentManager(previous);
}

// LinkTo("a", "b") describes a script labelled a whose next field points at the Link on the object
// with the id b; once loaded it is listed as "a->b". Both strings go into the JSON unescaped, so
// they must not contain quotes or backslashes.
std::string LinkTo(const char* label, const char* target)
{
    return std::string(R"({"class": "BuilderTests.Link", "fields": {"label": ")") + label +
           R"(", "next": {"ref": ")" + target + R"(", "component": "BuilderTests.Link"}}})";
}

// Level 0: a parent whose two children and itself point round a ring of three (the last child
// at its parent), and two root siblings pointing at each other. Its shared assets hold x and z,
// level 1's hold y, and x -> y -> z -> x crosses between the two files twice.
bool BuildRings(TemporaryFolder& folder, DataBuilder& builder)
{
    // In a ring no order of declaration puts every target before the reference to it: a names b,
    // which follows, and b names p, which encloses it. References to later objects therefore have
    // to work in the build as well as in the load.
    WriteTextFile(folder / "S.json", std::string(R"({"gameObjects": [
        {"name": "Parent", "id": "p", "scripts": [)") + LinkTo("p", "a") + R"(], "children": [
          {"name": "ChildA", "id": "a", "scripts": [)" + LinkTo("a", "b") + R"(]},
          {"name": "ChildB", "id": "b", "scripts": [)" + LinkTo("b", "p") + R"(]}]},
        {"name": "Twin1", "id": "t1", "scripts": [)" + LinkTo("t1", "t2") + R"(]},
        {"name": "Twin2", "id": "t2", "scripts": [)" + LinkTo("t2", "t1") + R"(]}],
      "sharedAssets": [
        {"name": "X", "id": "x", "scripts": [)" + LinkTo("x", "y") + R"(]},
        {"name": "Z", "id": "z", "scripts": [)" + LinkTo("z", "x") + R"(]}]})");
    // Being the second scene of the list, this one makes Y part of level 1's shared assets, so the
    // third ring leaves level 0's files and comes back.
    WriteTextFile(folder / "T.json", std::string(R"({"sharedAssets": [
        {"name": "Y", "id": "y", "scripts": [)") + LinkTo("y", "z") + R"(]}]})");
    ProjectDescription project;
    ParseBuilderTestProject(folder.Path(), R"(["S.json", "T.json"])", project);
    LogCapture quiet;
    return builder.CreateObjects(project) && builder.WriteFiles(folder.Path());
}

// Loads level 0 alone and compares every behaviour's label and target with the three rings. A
// reference left null, or pointing at another object, changes its text.
TEST(BuiltDataLoadTest, ScriptReferencesRoundRingsWithinAndAcrossFilesAllResolveAtLoad)
{
    ASSERT_TRUE(StartBuilderScriptRuntime());
    TemporaryFolder folder;
    DataBuilder builder;
    ASSERT_TRUE(BuildRings(folder, builder));
    // Everything that exists now is the builder's or the test program's; the rest is loaded.
    const ObjectsBefore before;

    PersistentManagerInterface* previous = GetPersistentManagerPtr();
    // Kept as text, because the behaviours are destroyed before the comparison.
    std::vector<std::string> links;
    {
        BaseFolderScope base(folder.Path());
        auto* files = new PathNamePersistentManager(2);
        LogCapture log;
        LoadLevelZeroAdditively();

        // Only level 0 is asked for, yet y from level 1's shared assets is expected too: it is
        // loaded because x refers to it.
        for (Object* behaviour : before.MadeSince(MonoBehaviour::kClassID))
            links.push_back(Describe(*static_cast<MonoBehaviour*>(behaviour)));
        before.DestroyMadeSince();
        EXPECT_FALSE(log.AnyMessageContains("error")) << log.Text();
        delete files;
    }
    SetPersistentManager(previous);

    // The order in which objects are found is not part of the test. Sorted, the list has to hold
    // exactly 3 + 2 + 3 entries, so a behaviour that is missing or loaded twice also fails.
    std::sort(links.begin(), links.end());
    EXPECT_EQ(links, (std::vector<std::string>{"a->b", "b->p", "p->a", "t1->t2", "t2->t1", "x->y", "y->z", "z->x"}));
}

// Builds one camera for each row of the table and compares its distances after loading with the
// row's last two numbers.
TEST(BuiltDataLoadTest, CamerasSavedWithDistancesThatCannotProjectAreRepairedAsTheyLoad)
{
    ASSERT_TRUE(StartBuilderScriptRuntime());
    TemporaryFolder folder;
    // name | fields | near and far after loading
    struct Case
    {
        const char* name;
        const char* fields;
        float nearAfter, farAfter;
    };
    // Near is settled first and far is then measured against it: with both at 0, near becomes 0.01
    // and far 0.01 + 0.01 = 0.02. A far of 0.2 below a near of 0.5 becomes 0.51. An orthographic
    // camera keeps its near of -1, and distances that can project stay as they are.
    const Case cases[] = {
        {"NearZero", R"("near": 0, "far": 100)", 0.01f, 100.0f},
        {"FarBelowNear", R"("near": 0.5, "far": 0.2)", 0.5f, 0.51f},
        {"BothZero", R"("near": 0, "far": 0)", 0.01f, 0.02f},
        {"OrthographicNearBelowZero", R"("orthographic": true, "near": -1, "far": 5)", -1.0f, 5.0f},
        {"Sound", R"("near": 0.3, "far": 1000)", 0.3f, 1000.0f},
    };
    std::string objects;
    // Each row becomes a game object that carries the row's name, by which its camera is
    // recognised after loading. The comma goes before every object but the first.
    for (const Case& c : cases)
        objects += std::string(objects.empty() ? "" : ", ") + R"({"name": ")" + c.name +
                   R"(", "components": [{"class": "Camera", "fields": {)" + c.fields + "}}]}";
    WriteTextFile(folder / "S.json", R"({"gameObjects": [)" + objects + "]}");
    ProjectDescription project;
    ASSERT_TRUE(ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project));
    DataBuilder builder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project) && builder.WriteFiles(folder.Path())) << quiet.Text();
    }
    // Instance IDs are kept, not pointers, so that an ID can still be looked up after its object
    // has been destroyed.
    std::set<int> before;
    {
        std::vector<Object*> existing;
        Object::FindObjectsOfTypeArray(Object::kClassID, &existing, 0);
        for (Object* object : existing)
            before.insert(object->GetInstanceID());
    }
    PersistentManagerInterface* previous = GetPersistentManagerPtr();
    {
        BaseFolderScope base(folder.Path());
        auto* files = new PathNamePersistentManager(2);
        LogCapture log;
        LoadLevelZeroAdditively();

        std::vector<Object*> cameras;
        Object::FindObjectsOfTypeArray(Camera::kClassID, &cameras, 0);
        int found = 0;
        for (Object* object : cameras)
        {
            // The builder's cameras have the same names and are still in memory, holding the
            // distances as described, so they must be passed over.
            if (before.count(object->GetInstanceID()) != 0)
                continue;
            auto* camera = static_cast<Camera*>(object);
            for (const Case& c : cases)
                if (std::string(camera->GetName()) == c.name)
                {
                    ++found;
                    // Near is compared exactly, as it is either the saved number or the fixed
                    // lower bound; far may be the result of an addition and gets a small
                    // tolerance.
                    EXPECT_EQ(camera->GetNear(), c.nearAfter) << c.name;
                    EXPECT_NEAR(camera->GetFar(), c.farAfter, 1e-6f) << c.name;
                    EXPECT_TRUE(camera->IsValidToRender()) << c.name;
                }
        }
        // Without this count, a load that brought in no camera at all would pass, because the loop
        // above would have nothing to check.
        EXPECT_EQ(found, int(std::size(cases)));
        // Everything loaded goes again, game objects first (they take their components).
        for (int classID : {int(Vorta::GameObject::kClassID), int(Object::kClassID)})
        {
            // Listed anew in each pass, so the second sees only what is left once the game objects
            // have taken their components with them.
            std::vector<int> loaded;
            Object::FindObjectsOfType(classID, &loaded, 0);
            // Destroying one object can take others of this list along, so each ID is looked up
            // again just before use, and what existed before the load is left alone.
            for (int id : loaded)
                if (Object* object = Object::FindLoaded(id); object != nullptr && before.count(id) == 0)
                    classID == Object::kClassID ? DestroyObjectNow(object) : DestroyObjectImmediateChecked(object, true);
        }
        EXPECT_FALSE(log.AnyMessageContains("error")) << log.Text();
        delete files;
    }
    SetPersistentManager(previous);
}

// Checks the loaded fields and references first, then plays the system, since the sub emitter
// shows its effect only when particles die.
TEST(BuiltDataLoadTest, ParticleModulesDescribedByFieldNameLoadWithTheirReferencesAndPlay)
{
    // Both systems have no emission rate and do not play on awake, so the only particles are those
    // the test emits and the bursts they set off. A puff lives 5 s, far longer than the test
    // plays, so none is lost before the count.
    const char* scene = R"({"gameObjects": [
        {"name": "Floor", "id": "floor"},
        {"name": "Puff", "id": "puff", "components": [{"class": "ParticleSystem", "fields": {"playOnAwake": false,
            "bursts": [[0, 30]], "emissionRate": 0, "startLifetime": 5}}]},
        {"name": "Sparks", "components": [{"class": "ParticleSystem", "fields": {"playOnAwake": false,
            "emissionRate": 0, "startLifetime": 0.05,
            "CollisionModule": {"enabled": true, "plane0": {"ref": "floor", "component": "Transform"}, "bounce": 0.5,
                                "collidesWith": {"m_Bits": 5}},
            "SubModule": {"enabled": true, "subEmitterDeath": {"ref": "puff", "component": "ParticleSystem"}},
            "UVModule": {"enabled": true, "tilesX": 4, "tilesY": 2, "cycles": 2.7}}}]}]})";
    BuildAndLoadLevelZero(scene, [](const ObjectsBefore& before) {
        ParticleSystem* sparks = nullptr;
        ParticleSystem* puff = nullptr;
        Vorta::GameObject* floor = nullptr;
        for (Object* object : before.MadeSince(ParticleSystem::kClassID))
        {
            auto* system = static_cast<ParticleSystem*>(object);
            // The scene has just these two systems, so whichever is not Sparks is taken to be the
            // puff.
            const std::string name = system->GetGameObject()->GetName();
            (name == "Sparks" ? sparks : puff) = system;
        }
        for (Object* object : before.MadeSince(Vorta::GameObject::kClassID))
            if (std::string(object->GetName()) == "Floor")
                floor = static_cast<Vorta::GameObject*>(object);
        ASSERT_NE(sparks, nullptr);
        ASSERT_NE(puff, nullptr);
        ASSERT_NE(floor, nullptr);
        const CollisionModule& collision = sparks->GetCollisionModule();
        EXPECT_TRUE(collision.enabled);
        // The plane has to be the loaded floor's transform itself, not the builder's object of the
        // same name.
        EXPECT_EQ(collision.planes[0].Deref(), floor->GetTransform());
        EXPECT_EQ(collision.collidesWith, 5u);
        EXPECT_FLOAT_EQ(collision.bounce, 0.5f);
        // Room for two emitters, although the scene sets only one; the returned count says how
        // many entries are filled, so deaths[1] is not read.
        ParticleSystem* deaths[2];
        ASSERT_EQ(sparks->GetSubModule().GetDeathSubEmitters(deaths), 1);
        EXPECT_EQ(deaths[0], puff);
        int tilesX = 0, tilesY = 0;
        sparks->GetTextureSheetTiles(tilesX, tilesY);
        // 4 * 10 + 2 = 42 checks both counts at once, and swapped ones would give 24.
        EXPECT_EQ(tilesX * 10 + tilesY, 42);
        EXPECT_EQ(sparks->GetUVModule().cycles, 2.0f) << "cut to its whole part as it loads";

        // Played: three sparks die within the frames and each leaves a puff of 30.
        sparks->Play();
        sparks->Emit(3);
        // Five steps of 0.02 s make 0.1 s, twice the sparks' lifetime of 0.05 s, so all three die
        // within the loop.
        for (int frame = 0; frame < 5; ++frame)
            sparks->Update(0.02f, kParticleStepFrame);
        EXPECT_EQ(sparks->GetParticleCount(), 0u);
        // Only sparks is updated here, so new puffs may still be staged and not yet among the
        // system's particles; the two counts are added. Three deaths with a burst of 30 each give
        // 90.
        EXPECT_EQ(puff->GetParticles().Count() + puff->GetStagedParticles().Count(), 90u);
    });
}

// Level 0's scene is read with instance IDs of its own while its shared assets keep theirs, so a
// script that both name must live outside the scene's file for the two to meet in one object: a
// clip's script curve finds its behaviour by that object's instance ID.
TEST(BuiltDataLoadTest, ALevelZeroBehaviourAndTheSharedAssetsNamingItsScriptMeetInOneScriptAndTheClipBindsIt)
{
    // The animator may be running already from another test; only one started here is cleaned up
    // at the end.
    const bool startedAnimator = GetGenericAnimationBindingCache() == nullptr;
    if (startedAnimator)
        InitializeAnimatorRuntime();
    // The script is named three times: by the scene's Driver, by Spare in the shared assets and by
    // the clip's curve. All three must lead to one MonoScript object.
    const char* scene = R"({"gameObjects": [
        {"name": "Root", "children": [{"name": "Driver", "scripts": [{"class": "BuilderTests.AnimatedLevelFields"}]}]}],
      "sharedAssets": [{"name": "Spare", "scripts": [{"class": "BuilderTests.AnimatedLevelFields"}]}],
      "animationClips": [{"name": "Play", "fields": {"m_AnimationType": 2, "m_FloatCurves": [
        {"path": "Driver", "classID": 114, "script": "BuilderTests.AnimatedLevelFields", "attribute": "speed",
         "curve": {"m_Curve": [{"time": 0, "value": 2}, {"time": 1, "value": 2}]}}]}}]})";
    BuildAndLoadLevelZero(scene, [](const ObjectsBefore& before) {
        // Filtered by class name and gathered in a list, so that a second copy of the script shows
        // up as a size of 2.
        std::vector<int> scripts;
        for (Object* object : before.MadeSince(MonoScript::kClassID))
            if (static_cast<MonoScript*>(object)->GetScriptClassName() == "AnimatedLevelFields")
                scripts.push_back(object->GetInstanceID());
        MonoBehaviour* driver = nullptr;
        MonoBehaviour* spare = nullptr;
        for (Object* object : before.MadeSince(MonoBehaviour::kClassID))
        {
            auto* behaviour = static_cast<MonoBehaviour*>(object);
            (std::string(behaviour->GetGameObject()->GetName()) == "Driver" ? driver : spare) = behaviour;
        }
        AnimationClip* clip = nullptr;
        // The scene has a single clip, so the last one found is also the only one.
        for (Object* object : before.MadeSince(AnimationClip::kClassID))
            clip = static_cast<AnimationClip*>(object);
        ASSERT_TRUE(driver != nullptr && spare != nullptr && clip != nullptr);
        ASSERT_EQ(clip->GetBindingConstant().genericBindings.size(), 1u);
        const GenericBinding& binding = clip->GetBindingConstant().genericBindings[0];

        EXPECT_EQ(scripts.size(), 1u) << "one script object for the class";
        // Two comparisons against the driver's script are enough: if spare's and the binding's IDs
        // both equal it, they equal each other.
        EXPECT_EQ(driver->GetScript().GetInstanceID(), spare->GetScript().GetInstanceID());
        EXPECT_EQ(driver->GetScript().GetInstanceID(), binding.script.GetInstanceID());

        animator::BoundCurve bound;
        // The driver's own transform is passed directly, so what is tested is the match by script
        // and attribute, not the search for the path "Driver".
        GetGenericAnimationBindingCache()->BindFloatCurve(binding, *driver->GetGameObject()->GetTransform(), bound);
        ASSERT_NE(bound.targetType, kUnboundCurve) << "the clip's script curve binds the level's behaviour";
        EXPECT_EQ(bound.targetObject, driver);
        // The clip's curve holds 2 throughout, so reading back 2.5 shows that this write reached
        // the managed field. 2.5 is exact in binary, so it can be compared without a tolerance.
        SetBoundCurveFloatValue(bound, 2.5f);
        float speed = 0.0f;
        mono_field_get_value(driver->GetInstance(), mono_class_get_field_from_name(driver->GetClass(), "speed"), &speed);
        EXPECT_EQ(speed, 2.5f);
    });
    // Comes after the helper has destroyed the loaded clip and behaviours, and is reached even if
    // an ASSERT inside it failed.
    if (startedAnimator)
        CleanupAnimatorRuntime();
}
} // namespace
