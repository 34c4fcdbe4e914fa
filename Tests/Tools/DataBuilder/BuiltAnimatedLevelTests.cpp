// A level with a generic clip, built by the data builder and loaded by the engine's level loading
// on the real device: the clip's generic bindings are bound below the level's root through the
// animator's binding cache, its muscle clip is evaluated at 0, 0.5 and 1 s and the values are
// written back (the transforms by a small driver of this test, by their path hashes; floats and
// object references through the bound curves). Transforms, the blend weight, the script float and
// the active flag match the scipy model (Tests/Tools/DataBuilder/animated_level_model.py), and the
// drawn frame, read back, shows the keyed alpha and the keyed sprite.

#include "Tools/DataBuilder/DataBuilder.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/AnimatorModule.h"
#include "Runtime/Animator/GenericAnimationBindingCache.h"
#include "Runtime/Animator/kinetra/ChainedAllocator.h"
#include "Runtime/Animator/kinetra/ClipEvaluation.h"
#include "Runtime/Animator/kinetra/ClipMuscleEvaluation.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/RenderLoop.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Scene/SkinnedMeshRenderer.h"
#include "Runtime/Scene/SpriteRenderer.h"
#include "Runtime/Textures/PNGEncoding.h"
#include "Runtime/Textures/PixelImage.h"
#include "Runtime/Textures/Sprite.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/BuilderScriptRuntime.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace BuiltAnimatedLevel
{
// The view is 4 units high, so 32 rows give 8 pixels a unit, and 64 columns then span 8 units, x
// from -4 to 4. PixelAt repeats these numbers, so the size, the camera's orthographicSize and
// PixelAt have to change together.
constexpr int kWidth = 64, kHeight = 32; // 8 pixels a unit under the camera's half height of 2

// The material colour blended over the black background: a pixel's grey is the keyed alpha.
constexpr const char* kTintShader = "Shader \"Test/Tint\" { Properties { _Color (\"c\", Color) = (1,1,1,1) } "
                                    "SubShader { Pass { Cull Off Blend SrcAlpha OneMinusSrcAlpha Color [_Color] } } }";

// Ball is the left half of the texture (red), Ring the right half (green).
constexpr const char* kAssets = R"("textures": [{"name": "Pair", "image": "pair.png", "format": "RGBA32"}],
    "sprites": [{"name": "Ball", "texture": "Pair", "rect": [0, 0, 8, 8], "pixelsToUnits": 8, "meshType": 0},
                {"name": "Ring", "texture": "Pair", "rect": [8, 0, 8, 8], "pixelsToUnits": 8, "meshType": 0}],
    "shaders": [{"file": "Tint.shader"}, {"file": "Sprite.shader"}],
    "materials": [{"name": "Tint", "shader": "Test/Tint"}, {"name": "SpriteLook", "shader": "Test/Sprite"}],
    "meshes": [{"name": "Quad", "vertices": [[-0.5, -0.5, 0], [0.5, -0.5, 0], [0.5, 0.5, 0], [-0.5, 0.5, 0]],
                "triangles": [0, 1, 2, 0, 2, 3],
                "blendShapes": [{"name": "Smile", "frames": [{"weight": 100, "vertices": [{"index": 2, "dv": [0, 0.5, 0]}]}]}]}],
    "gameObjects": [
      {"name": "Camera", "transform": {"position": [0, 0, -10]}, "components": [{"class": "Camera", "fields":
          {"orthographic": true, "orthographicSize": 2, "clearFlags": 2, "backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "Root", "children": [
        {"name": "Body", "components": [{"class": "MeshFilter", "fields": {"mesh": "Quad"}},
                                        {"class": "MeshRenderer", "fields": {"materials": ["Tint"]}}],
         "children": [{"name": "Fin", "transform": {"position": [2, 0, 0]}, "components": [{"class": "SpriteRenderer",
             "fields": {"m_Sprite": {"asset": "Ball", "class": "Sprite"}, "materials": ["SpriteLook"]}}]}]},
        {"name": "Skin", "transform": {"position": [100, 0, 0]}, "components": [{"class": "SkinnedMeshRenderer",
            "fields": {"m_Mesh": "Quad", "materials": ["Tint"]}}]},
        {"name": "Driver", "scripts": [{"class": "BuilderTests.AnimatedLevelFields"}]},
        {"name": "Marker"}]}],
    )";

// A file that cannot be opened gives an empty string and no failure here; it shows up only where
// the text is used.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A curve's target as this test writes it: a transform by its attribute, or a bound curve.
struct Target
{
    // Either transform is set and transformAttribute says which part of it is written, or
    // transform stays null and bound holds the curve. The test also takes the number of floats a
    // target consumes from this: 3 or 4 for a transform, 1 for a bound curve.
    Transform* transform = nullptr;
    uint32_t transformAttribute = 0;
    animator::BoundCurve bound;
};

// Does the whole build and load in SetUp, so a test body starts with the level loaded and the
// device ready. Whatever is looked up by name is searched only among the objects made after the
// m_Before snapshot.
class BuiltAnimatedLevelTest : public testing::Test
{
protected:
    // The order matters: the model's files go into the folder before the project that embeds them,
    // the build comes before the snapshot, and device, animator and file manager stand before the
    // level loads. A failed ASSERT leaves SetUp early, and TearDown still runs on what was set up
    // so far.
    void SetUp() override
    {
        ASSERT_TRUE(StartBuilderScriptRuntime());
        const std::string model = std::string(SourceFolder()) + "/Tests/Tools/DataBuilder/animated_level_model.py";
        // The script gets the temporary folder as its argument; clip.json and expected.json are
        // read from there afterwards, so it has to finish first. The quotes keep paths with spaces
        // in one piece.
        ASSERT_EQ(std::system(("/usr/bin/python3 '" + model + "' '" + m_Folder.Path() + "'").c_str()), 0);
        std::vector<uint8_t> rgba;
        // All 8 rows are alike, so the image reads the same whichever way up it is stored; only
        // left (red) and right (green) matter. Alpha is 255 throughout.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                rgba.insert(rgba.end(), {uint8_t(x < 8 ? 255 : 0), uint8_t(x < 8 ? 0 : 255), 0, 255});
        ASSERT_TRUE(EncodeImageToPNGFile(PixelImage(16, 8, 16 * 4, kTexFormatRGBA32, rgba.data()), m_Folder / "pair.png"));
        WriteTextFile(m_Folder / "Tint.shader", kTintShader);
        // The game's sprite shader under a name of the test's own.
        std::string sprite = ReadWhole(std::string(SourceFolder()) + "/Content/Shaders/Sprite.shader");
        // Only the first occurrence is replaced, the one that names the shader. The SpriteLook
        // material asks for it as Test/Sprite.
        sprite.replace(sprite.find("Sprites/Default"), std::string("Sprites/Default").size(), "Test/Sprite");
        WriteTextFile(m_Folder / "Sprite.shader", sprite);
        // The animated scene is level 1, so its behaviour's script is read from another level's
        // shared assets.
        WriteTextFile(m_Folder / "Empty.json", "{}");
        // kAssets ends with a comma after its last array, so the clip's text can follow as one
        // more member before the closing brace.
        WriteTextFile(m_Folder / "S.json",
                      std::string("{") + kAssets + R"("animationClips": )" + ReadWhole(m_Folder / "clip.json") + "}");
        ProjectDescription project;
        ASSERT_TRUE(ParseBuilderTestProject(m_Folder.Path(), R"(["Empty.json", "S.json"])", project,
                                            R"(["BuilderTestScripts.dll"])", R"(, {"class": "ScriptMapper"})"));
        {
            LogCapture quiet;
            // The files are written only if the objects could be created. The captured log is
            // shown just when this fails.
            ASSERT_TRUE(m_Builder.CreateObjects(project) && m_Builder.WriteFiles(m_Folder.Path())) << quiet.Text();
        }
        // Taken after the build, so the builder's own objects, which bear the same names as the
        // loaded ones, count as already there. Taken any earlier, Loaded could return a builder's
        // object in place of the one read from the files.
        m_Before = std::make_unique<ObjectsBefore>();

        std::string error;
        m_Surface = HeadlessDisplaySurface::Create(kWidth, kHeight, &error);
        ASSERT_NE(m_Surface, nullptr) << error;
        {
            LogCapture quiet;
            ASSERT_TRUE(InitializeGfxDevice(GfxDeviceSetup{m_Surface.get(), 1024}));
        }
        GetCameraManager().SetWindowRect(Rectf{0, 0, float(kWidth), float(kHeight)});
        InstallForwardRenderPath();
        // Another test in the process may have started the animator already. The flag records
        // whether this fixture did, so that TearDown takes down only what was started here.
        if (GetGenericAnimationBindingCache() == nullptr)
        {
            InitializeAnimatorRuntime();
            m_StartedAnimator = true;
        }

        m_Base = std::make_unique<BaseFolderScope>(m_Folder.Path());
        // Remembered before the new manager is made, because TearDown has to put it back once the
        // new one is deleted.
        m_PreviousFiles = GetPersistentManagerPtr();
        m_Files = new PathNamePersistentManager(2);
        LogCapture log;
        // Level 1's scene is the file "level0".
        ASSERT_TRUE(LoadBuiltLevelAdditively("level0", "sharedassets1.assets", 1));
        EXPECT_FALSE(log.AnyMessageContains("error")) << log.Text();
    }

    // Undoes SetUp from the loaded objects down to the surface. Each step checks that its part was
    // reached, since SetUp may have stopped halfway.
    void TearDown() override
    {
        // The loaded objects go first, while the file manager, the animator and the graphics
        // device they may use still exist.
        if (m_Before != nullptr)
            m_Before->DestroyMadeSince();
        if (m_Files != nullptr)
        {
            delete m_Files;
            SetPersistentManager(m_PreviousFiles);
        }
        m_Base.reset();
        // Runs after the loaded objects are gone, and leaves an animator alone that was running
        // before the fixture.
        if (m_StartedAnimator)
            CleanupAnimatorRuntime();
        if (m_Surface != nullptr)
        {
            UninstallForwardRenderPath();
            GetCameraManager().SetCurrentCamera(nullptr);
            // The device was given a raw pointer to the surface, so it is destroyed before the
            // surface is released.
            DestroyGfxDeviceGLES20();
        }
        m_Surface.reset();
    }

    // Returns the first loaded object of the class with this name. The cast relies on MadeSince
    // having filtered by T's class ID. Finding none adds a failure but does not stop the test, so
    // callers check for null before they use the result.
    template <class T>
    T* Loaded(const char* name) const
    {
        for (Object* object : m_Before->MadeSince(T::kClassID))
            if (std::string(object->GetName()) == name)
                return static_cast<T*>(object);
        ADD_FAILURE() << "nothing named " << name << " was loaded";
        return nullptr;
    }
    // Goes by the game object's name, which is unique in kAssets. A missing game object is
    // reported by Loaded; a missing component is just a null result, which the caller has to
    // check.
    template <class T>
    T* Component(const char* gameObject) const
    {
        Vorta::GameObject* found = Loaded<Vorta::GameObject>(gameObject);
        return found != nullptr ? found->GetComponent<T>() : nullptr;
    }

    // The transforms below the root by their path hashes (the root's own is 0).
    static void CollectPaths(Transform& transform, const std::string& path, std::map<uint32_t, Transform*>& out)
    {
        // The path is relative to the transform the walk began with: Fin under Body is entered as
        // "Body/Fin", without the root's name. Siblings of one name would share a hash and the
        // later one would replace the earlier.
        out[ComputeCRC32(path.c_str())] = &transform;
        for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
        {
            Transform* child = transform.GetChild(i);
            const std::string name = child->GetGameObject()->GetName();
            CollectPaths(*child, path.empty() ? name : path + "/" + name, out);
        }
    }

    // The frame the level's camera draws now, bottom row first.
    std::vector<uint8_t> DrawFrame()
    {
        // Renderer changes still pending from the values just written are applied first, so that
        // the frame shows this time's values and not the last one's.
        FlushRendererUpdates();
        RenderAllCameras();
        // Rendering may leave another framebuffer bound, so the surface's own is bound before
        // reading. A row is 64 * 4 = 256 bytes, a multiple of GL's default pack alignment of 4, so
        // the rows lie in the buffer without gaps.
        glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->GetFramebuffer());
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // The framebuffer was bound by a direct GL call, which the device did not see; what it
        // remembers of the GL state is dropped before the next frame.
        static_cast<GfxDeviceGLES20&>(GetGfxDevice()).InvalidateState();
        return pixels;
    }
    // The pixel under a world position (x in [-4, 4], y in [-2, 2]).
    static const uint8_t* PixelAt(const std::vector<uint8_t>& frame, const Vector3f& world)
    {
        // For (2, 0) the column is 6 * 8 = 48 and the row 2 * 8 = 16, so the offset is (16 * 64 +
        // 48) * 4 = 4288. Nothing is clamped: x = 4 would already give column 64, so the point has
        // to lie inside the upper edges.
        const int column = int(std::floor((world.x + 4.0f) * 8.0f));
        const int row = int(std::floor((world.y + 2.0f) * 8.0f));
        return &frame[(size_t(row) * kWidth + size_t(column)) * 4];
    }

    // Declared first and therefore destroyed last, after the builder and the other members that
    // worked on its files.
    TemporaryFolder m_Folder;
    DataBuilder m_Builder;
    std::unique_ptr<ObjectsBefore> m_Before;
    std::unique_ptr<HeadlessDisplaySurface> m_Surface;
    std::unique_ptr<BaseFolderScope> m_Base;
    PersistentManagerInterface* m_PreviousFiles = nullptr;
    // Owned by the fixture through a raw pointer, because TearDown must delete it at a set moment,
    // between destroying the loaded objects and restoring the previous manager.
    PathNamePersistentManager* m_Files = nullptr;
    bool m_StartedAnimator = false;
};
} // namespace BuiltAnimatedLevel

using namespace BuiltAnimatedLevel;

// Binds each curve once, then for every time in the model's list evaluates the clip, writes the
// values, and compares first the objects' state and then the drawn pixels.
TEST_F(BuiltAnimatedLevelTest, TheClipBoundBelowItsRootWritesTheModelsValuesAndTheFrameShowsTheKeyedAlphaAndSprite)
{
    AnimationClip* clip = Loaded<AnimationClip>("Play");
    Transform* root = Component<Transform>("Root");
    ASSERT_TRUE(clip != nullptr && root != nullptr);
    const kinetra::animation::ClipMuscleConstant* muscle = clip->GetRuntimeAsset();
    ASSERT_NE(muscle, nullptr) << "the loaded clip keeps its muscle clip";
    const AnimationClipBindingConstant& constant = clip->GetBindingConstant();

    std::map<uint32_t, Transform*> paths;
    CollectPaths(*root, "", paths);
    GenericAnimationBindingCache& cache = *GetGenericAnimationBindingCache();
    std::vector<Target> targets;
    // Targets are added one per binding and in the same order, because the loop below uses one
    // index for both lists and takes the clip's values in that order.
    for (const GenericBinding& binding : constant.genericBindings)
    {
        Target target;
        const auto found = paths.find(binding.path);
        ASSERT_NE(found, paths.end()) << "no transform has the path hash " << binding.path;
        // Transform curves are not bound through the cache here; the test keeps the transform and
        // the attribute and writes the values itself.
        if (binding.classID == Transform::kClassID)
        {
            target.transform = found->second;
            target.transformAttribute = binding.attribute;
        }
        else
        {
            if (binding.isPPtrCurve)
                cache.BindPPtrCurve(binding, *found->second, target.bound);
            else
                cache.BindFloatCurve(binding, *found->second, target.bound);
            // An unbound curve is reported but still added, so the later values keep their places
            // and every curve that fails to bind is named in one run.
            EXPECT_NE(target.bound.targetType, kUnboundCurve)
                << "class " << binding.classID << " attribute " << binding.attribute << " binds";
        }
        targets.push_back(target);
    }

    const kinetra::animation::Clip& record = *muscle->m_Clip.Get();
    const int curves = static_cast<int>(kinetra::animation::GetClipCurveCount(*muscle));
    // Memory and output are both taken from this allocator, so they are given back to it before it
    // goes out of scope.
    kinetra::memory::ChainedAllocator allocator(4096);
    kinetra::animation::ClipMemory* memory = kinetra::animation::CreateClipMemory(record, curves, allocator);
    kinetra::animation::ClipOutput* output = kinetra::animation::CreateClipOutput(curves, allocator);
    ASSERT_TRUE(memory != nullptr && output != nullptr);

    Transform* body = Component<Transform>("Body");
    Transform* fin = Component<Transform>("Fin");
    SpriteRenderer* sprite = Component<SpriteRenderer>("Fin");
    SkinnedMeshRenderer* skin = Component<SkinnedMeshRenderer>("Skin");
    Vorta::GameObject* marker = Loaded<Vorta::GameObject>("Marker");
    MonoBehaviour* driver = Component<MonoBehaviour>("Driver");
    // The behaviour needs its managed instance as well, since the speed is read from that object's
    // field.
    ASSERT_TRUE(body && fin && sprite && skin && marker && driver && driver->GetInstance() != nullptr);
    MonoClassField* speedField = mono_class_get_field_from_name(driver->GetClass(), "speed");
    ASSERT_NE(speedField, nullptr);

    const nlohmann::json expected = nlohmann::json::parse(ReadWhole(m_Folder / "expected.json"));
    for (const nlohmann::json& at : expected)
    {
        const float time = at["time"].get<float>();
        SCOPED_TRACE("at " + std::to_string(time) + " s");
        kinetra::animation::EvaluateClip(record, time, *memory, *output);
        // Walks through the evaluated floats, with no markers between the curves. A position, a
        // rotation and a float in a row begin at 0, 3 and 7, and the next curve at 8.
        const float* value = output->m_Values;
        for (size_t i = 0; i < targets.size(); ++i)
        {
            const Target& target = targets[i];
            // The branches sort the targets by kind. An object curve's value is an index stored as
            // a float: 1.0 rounds to 1 and picks the second entry of pptrCurveMapping, and at()
            // throws if the index lies outside the list.
            if (target.transform != nullptr && target.transformAttribute == kBindTransformPosition)
                target.transform->SetLocalPosition(Vector3f(value[0], value[1], value[2]));
            else if (target.transform != nullptr && target.transformAttribute == kBindTransformRotation)
            {
                // Interpolating the four components one by one does not keep unit length: halfway
                // from (0, 0, 0, 1) to (0, 0, 1, 0) lies (0, 0, 0.5, 0.5), of length about 0.707.
                // Dividing by the length makes it a rotation again.
                const float length = std::sqrt(value[0] * value[0] + value[1] * value[1] + value[2] * value[2] +
                                               value[3] * value[3]);
                target.transform->SetLocalRotation(
                    Quaternionf(value[0] / length, value[1] / length, value[2] / length, value[3] / length));
            }
            else if (target.transform != nullptr && target.transformAttribute == kBindTransformScale)
                target.transform->SetLocalScale(Vector3f(value[0], value[1], value[2]));
            else if (target.bound.targetType != kUnboundCurve && constant.genericBindings[i].isPPtrCurve)
                SetBoundCurvePPtrValue(target.bound,
                                       constant.pptrCurveMapping.at(size_t(std::lround(value[0]))).GetInstanceID());
            else if (target.bound.targetType != kUnboundCurve)
                SetBoundCurveFloatValue(target.bound, value[0]);
            // Advances for every target, whether or not a branch above wrote it; otherwise all the
            // curves after it would read their neighbours' values.
            value += target.transform == nullptr ? 1 : target.transformAttribute == kBindTransformRotation ? 4 : 3;
        }

        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(body->GetLocalPosition()[c], at["bodyPosition"][c].get<float>(), 1e-5f) << "component " << c;
        // q and -q are one rotation.
        const Quaternionf& q = fin->GetLocalRotation();
        // If the fin has w = -1 where the model has w = 1, the product is negative and all four
        // components are flipped before comparing.
        const float sign = q.w * at["finRotation"][3].get<float>() < 0.0f ? -1.0f : 1.0f;
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(sign * q[c], at["finRotation"][c].get<float>(), 1e-5f) << "component " << c;
        // The shape's full frame is at weight 100, so these values can be much larger than the
        // others, and the absolute tolerance is wider to match.
        EXPECT_NEAR(skin->GetBlendShapeWeight(0), at["smile"].get<float>(), 1e-4f);
        float speed = 0.0f;
        // Copies the raw field into speed, so the managed field has to be a 4-byte float.
        mono_field_get_value(driver->GetInstance(), speedField, &speed);
        EXPECT_NEAR(speed, at["speed"].get<float>(), 1e-5f);
        EXPECT_EQ(marker->IsSelfActive(), at["active"].get<bool>());
        const Object* shown = Object::FindLoaded(sprite->GetSprite().GetInstanceID());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(std::string(shown->GetName()), at["sprite"].get<std::string>());

        const std::vector<uint8_t> frame = DrawFrame();
        // The body is white over black, so an alpha of 0.5 gives 127.5, rounded to 128; the 2
        // steps of tolerance cover the blending's own rounding. Skin uses the same material but
        // stands at x = 100, outside the view, and cannot cover this pixel.
        const uint8_t* quad = PixelAt(frame, body->GetPosition());
        const int alpha = int(std::lround(at["alpha"].get<float>() * 255.0f));
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(quad[c], alpha, 2) << "the body's grey, channel " << c;
        // Fin is a child of Body, so its world position includes the body's movement at this time.
        // Both halves of the texture are opaque and fully saturated, which is why the colours are
        // compared exactly.
        const uint8_t* drawn = PixelAt(frame, fin->GetPosition());
        const bool ball = at["sprite"].get<std::string>() == "Ball";
        EXPECT_EQ(int(drawn[0]), ball ? 255 : 0) << "the fin's red";
        EXPECT_EQ(int(drawn[1]), ball ? 0 : 255) << "the fin's green";
    }
    kinetra::animation::DestroyClipOutput(output, allocator);
    kinetra::animation::DestroyClipMemory(memory, allocator);
}
