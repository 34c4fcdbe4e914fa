/*
 * Builds small scenes with the data builder and checks which fields reach the serialized files, or
 * which message is logged. A scene in JSON goes to a temporary folder, is parsed into a project
 * description and handed to a builder, which creates live objects and then writes them out. The
 * successful cases look up where an object was written and read a second copy from there, so one
 * check covers both setting and writing. References in a copy resolve to the builder's live
 * objects, so the builder must outlive the checks, while the copies are destroyed by the test.
 * Refusals come from creating the objects, not from parsing.
 */
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/CharacterJoint.h"
#include "Runtime/Physics/ConfigurableJoint.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/Flare.h"
#include "Runtime/Scene/Halo.h"
#include "Runtime/Scene/LensFlare.h"
#include "Runtime/Scene/LightProbes.h"
#include "Runtime/Textures/LightmapSettings.h"
#include "Runtime/Scene/LODGroup.h"
#include "Runtime/Scene/Projector.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Shading/Material.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
// A piece of a JSON list without its brackets, pasted into the project text by ParseProject. The
// order of the sorting layers matters: "Front" stands one place after "Default", which is the
// offset a renderer is expected to store.
const char* kManagers = R"({"class": "PlayerSettings"}, {"class": "InputManager"}, {"class": "BuildSettings"},
                           {"class": "GraphicsSettings"}, {"class": "QualitySettings"}, {"class": "ScriptMapper"},
                           {"class": "TagManager", "fields": {"sortingLayers": ["Back", "Default", "Front"]}})";
// Two materials of the scene; "Quad" is also the name of a mesh, so lookups must go by class.
const char* kMaterials = R"("shaders": [{"file": "Plain.shader"}],
                           "materials": [{"name": "Quad", "shader": "Test/Plain"}, {"name": "Other", "shader": "Test/Plain"}])";
// Four corners and two triangles that share the diagonal from corner 0 to corner 2. Tests paste it
// into a mesh list, and one pastes it twice to get two meshes of one name.
const char* kQuad = R"({"name": "Quad", "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]],
                        "triangles": [0, 1, 2, 0, 2, 3]})";

// Writes the shader and the scene into the folder and parses a project with that scene as its one
// level. A parse error is reported here as a test failure, so callers need only assert the result.
// Scenes the builder should refuse must still parse, or their tests would stop before reaching the
// builder.
bool ParseProject(TemporaryFolder& folder, const std::string& sceneText, ProjectDescription& project)
{
    // The shader file is written for all scenes, so a scene can use kMaterials without preparing
    // anything; scenes that name no shader leave it unread.
    FILE* shader = fopen((folder / "Plain.shader").c_str(), "wb");
    fputs("Shader \"Test/Plain\" { SubShader { Pass { } } }", shader);
    fclose(shader);
    FILE* scene = fopen((folder / "S.json").c_str(), "wb");
    fputs(sceneText.c_str(), scene);
    // The text is buffered until the file is closed, so closing has to come before the parser
    // opens it.
    fclose(scene);
    std::string error;
    const std::string projectText = std::string(R"({"globalManagers": [)") + kManagers + R"(], "levels": ["S.json"]})";
    const bool parsed = ParseProjectDescription(projectText, "Project.json", folder.Path(), project, error);
    EXPECT_TRUE(parsed) << error;
    return parsed;
}

// Covers the short field names such as "depth" and "sortingLayer", together with references by
// asset name. The ID of each live object is found first, then the copies are read from the built
// file and compared with those IDs.
TEST(DataBuilderComponentsTest, CamerasMeshFiltersAndMeshRenderersAreWrittenWithTheirFields)
{
    TemporaryFolder folder;
    ProjectDescription project;
    ASSERT_TRUE(ParseProject(folder, std::string(R"({"meshes": [)") + kQuad + "], " + kMaterials + R"(, "gameObjects": [
        {"name": "Eye", "components": [{"class": "Camera", "fields": {"orthographic": true, "orthographicSize": 3,
            "depth": 2, "clearFlags": 2, "backgroundColor": [0, 0, 0, 1], "rect": [0, 0, 0.5, 1]}}]},
        {"name": "Shown", "components": [{"class": "MeshFilter", "fields": {"mesh": "Quad"}},
                                         {"class": "MeshRenderer", "fields": {"sortingOrder": 5,
                                          "sortingLayer": "Front", "materials": ["Other", null, "Quad"]}}]}]})",
                             project));
    // Lives to the end of the test: the IDs collected below belong to its objects, and the copies'
    // references are compared with them.
    DataBuilder builder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project));
        ASSERT_TRUE(builder.WriteFiles(folder.Path()));
    }
    // Zero stands for "not found", which the assertions after the loop check for the objects the
    // later steps depend on.
    int cameraID = 0, filterID = 0, rendererID = 0, meshID = 0, quadMaterialID = 0, otherMaterialID = 0;
    for (const BuiltFile& built : builder.GetFiles())
        for (const BuiltFile::Entry& entry : built.objects)
        {
            Object* object = Object::FindLoaded(entry.instanceID);
            // The class is compared before the name, because "Quad" is both a mesh and a material
            // and the name alone would mix up their IDs.
            const int classID = object->GetCachedClassID();
            if (classID == Camera::kClassID)
                cameraID = entry.instanceID;
            else if (classID == MeshFilter::kClassID)
                filterID = entry.instanceID;
            else if (classID == MeshRenderer::kClassID)
                rendererID = entry.instanceID;
            else if (classID == Mesh::kClassID && std::string(object->GetName()) == "Quad")
                meshID = entry.instanceID;
            else if (classID == Material::kClassID && std::string(object->GetName()) == "Quad")
                quadMaterialID = entry.instanceID;
            else if (classID == Material::kClassID && std::string(object->GetName()) == "Other")
                otherMaterialID = entry.instanceID;
        }
    ASSERT_NE(cameraID, 0);
    ASSERT_NE(filterID, 0);
    ASSERT_NE(meshID, 0);

    size_t fileIndex = 0;
    int32_t pathID = 0;
    // Turns an instance ID into the index of the built file and the object's path ID within it.
    // The camera's file is opened for all three components.
    ASSERT_TRUE(builder.LocationOf(cameraID, fileIndex, pathID));
    SerializedFile file;
    ASSERT_TRUE(file.OpenFromPath(folder / builder.GetFiles()[fileIndex].fileName, nullptr,
                                  kSerializedFileCacheBlockSize, 2, 0, 0));
    // Has to exist while objects are read: it ties references stored in this file to the builder's
    // objects, which is why the filter's mesh ID below can be compared with the ID of the live
    // mesh.
    BuiltReferences references(builder, file, fileIndex);
    // Finds an object's entry in the one open file. A component written to another file would be
    // looked up in the wrong place, so the file index is checked against the camera's.
    auto readBack = [&](int instanceID) {
        int32_t at = 0;
        size_t in = 0;
        EXPECT_TRUE(builder.LocationOf(instanceID, in, at));
        EXPECT_EQ(in, fileIndex);
        return file.FindObject(at);
    };
    Camera* camera = ReadBack<Camera>(file, *readBack(cameraID));
    EXPECT_TRUE(camera->GetOrthographic());
    EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 3.0F);
    EXPECT_FLOAT_EQ(camera->GetDepth(), 2.0F);
    EXPECT_EQ(camera->GetClearFlags(), 2);
    EXPECT_EQ(camera->GetNormalizedViewportRect(), (Rectf{0, 0, 0.5F, 1}));
    auto* filter = ReadBack<MeshFilter>(file, *readBack(filterID));
    EXPECT_EQ(filter->GetMeshID(), meshID);
    auto* renderer = ReadBack<MeshRenderer>(file, *readBack(rendererID));
    EXPECT_EQ(renderer->GetSortingOrder(), 5);
    // "Front" is one layer above the default one; the sorting layer is stored relative to it.
    EXPECT_EQ(renderer->GetSortingLayer(), 1);
    // The null in the middle of the list keeps its slot with ID 0. Dropping it would move "Quad"
    // from index 2 to index 1, and submeshes would be drawn with the wrong material.
    ASSERT_EQ(renderer->GetMaterialCount(), 3);
    EXPECT_EQ(renderer->GetMaterialInstanceID(0), otherMaterialID);
    EXPECT_EQ(renderer->GetMaterialInstanceID(1), 0);
    EXPECT_EQ(renderer->GetMaterialInstanceID(2), quadMaterialID);
    // These are the copies read back, separate from the builder's objects, so the test has to
    // destroy them itself.
    for (Object* object : {static_cast<Object*>(camera), static_cast<Object*>(filter), static_cast<Object*>(renderer)})
        DestroyObjectNowLocked(object);
}

// The scenes parse, but creating the objects must fail, and the log must lead from the scene file
// down to the field at fault. Wrong names, wrong kinds of value, values out of range and missing
// assets are covered.
TEST(DataBuilderComponentsTest, ComponentFieldsTheBuilderCannotSetAreRefused)
{
    struct Case
    {
        const char* components;
        const char* expected;
    };
    // Some values look plausible and are still refused: 40000 is a whole number but above the
    // 16-bit limit of 32767, the colour [1, 0] lacks two parts, one material name must still be
    // given as a list, and a sorting layer is given by name, not by its index 2.
    const Case cases[] = {
        {R"([{"class": "Camera", "fields": {"zoom": 2}}])",
         "S.json: gameObjects[0].components[0].fields.zoom: Camera has no field \"zoom\""},
        {R"([{"class": "Camera", "fields": {"clearFlags": 7}}])",
         "S.json: gameObjects[0].components[0].fields.clearFlags: expects 1 (skybox), 2 (solid colour), 3 (depth "
         "only) or 4 (nothing)"},
        {R"([{"class": "Camera", "fields": {"backgroundColor": [1, 0]}}])", "fields.backgroundColor: expects [r, g, b, a]"},
        {R"([{"class": "MeshFilter", "fields": {"mesh": "Missing"}}])",
         "fields.mesh: names no mesh of this scene (\"Missing\")"},
        {R"([{"class": "MeshRenderer", "fields": {"sortingOrder": 40000}}])",
         "fields.sortingOrder: expects a whole number from -32768 to 32767"},
        {R"([{"class": "MeshRenderer", "fields": {"materials": ["Other", "Missing"]}}])",
         "fields.materials: names no material of this scene (\"Missing\")"},
        {R"([{"class": "MeshRenderer", "fields": {"materials": "Other"}}])",
         "fields.materials: expects a list of names of materials of this scene"},
        {R"([{"class": "MeshRenderer", "fields": {"sortingLayer": "Middle"}}])",
         "fields.sortingLayer: names no sorting layer of the project's TagManager (\"Middle\")"},
        {R"([{"class": "MeshRenderer", "fields": {"sortingLayer": 2}}])",
         "fields.sortingLayer: expects the name of a sorting layer"},
    };
    for (const Case& c : cases)
    {
        TemporaryFolder folder;
        ProjectDescription project;
        ASSERT_TRUE(ParseProject(folder,
                                 std::string(R"({"meshes": [)") + kQuad + "], " + kMaterials +
                                     R"(, "gameObjects": [{"name": "A", "components": )" +
                                     c.components + "}]}",
                                 project));
        // Capturing starts after parsing, so the log holds what the builder reports.
        LogCapture log;
        {
            // The inner block destroys the builder before the next case makes one, so objects
            // named alike in different cases do not live side by side.
            DataBuilder builder;
            EXPECT_FALSE(builder.CreateObjects(project)) << c.expected;
        }
        EXPECT_TRUE(log.Contains(c.expected)) << log.Text();
    }
}
} // namespace

namespace
{
// Checks rules that need more than one field or entry: names that must be unique within an asset
// class, and cameras whose values do not work together. Some cameras are refused, others are built
// with a warning, and one gives no message at all.
TEST(DataBuilderComponentsTest, AssetsOfOneNameAndCamerasThatCannotDrawAreRefusedWithTheirEntries)
{
    // Wraps the fields in a scene with a single camera, so messages for it start at
    // gameObjects[0].components[0].
    const auto camera = [](const std::string& fields) {
        return R"({"gameObjects": [{"name": "Eye", "components": [{"class": "Camera", "fields": )" + fields + "}]}]}";
    };
    struct Case
    {
        std::string scene;
        // Whether creation succeeds. A case with true and an expected text is a warning.
        bool built;
        // Part of the log text, or null when nothing about a camera may be logged.
        const char* expected;
    };
    // The rect is x, y, width, height on a screen from 0 to 1. A rect starting at x = 1.25
    // therefore lies wholly beyond the right edge, and a width of 0 or a height of -0.5 leaves
    // nothing to draw on. For an orthographic camera equal distances such as 5 and 5 are refused
    // too, while for a perspective one a near of 0 becomes 0.01 and a far of 5 behind a near of 10
    // becomes 10.01.
    const Case cases[] = {
        {std::string(R"({"meshes": [)") + kQuad + ", " + kQuad + "], " + kMaterials + "}", false,
         "S.json: meshes[1]: a second mesh is named \"Quad\" (the first is S.json: meshes[0])"},
        {R"({"shaders": [{"file": "Plain.shader"}], "materials": [{"name": "M", "shader": "Test/Plain"},
             {"name": "N", "shader": "Test/Plain"}, {"name": "M", "shader": "Test/Plain"}]})",
         false, "S.json: materials[2]: a second material is named \"M\" (the first is S.json: materials[0])"},
        {camera(R"({"rect": [0, 0, 0, 1]})"), false,
         "S.json: gameObjects[0].components[0]: the camera's rect is 0 x 1: a camera needs a width and a height"},
        {camera(R"({"rect": [0, 0, 1, -0.5]})"), false, "the camera's rect is 1 x -0.5"},
        {camera(R"({"rect": [1.25, 0, 0.5, 1]})"), false,
         "the camera's rect (1.25, 0, 0.5 x 1) lies outside the screen"},
        {camera(R"({"fieldOfView": 0})"), false,
         "S.json: gameObjects[0].components[0]: the perspective camera's field of view is 0"},
        {camera(R"({"orthographic": true, "near": 5, "far": 5})"), false,
         "the orthographic camera's near distance 5 is not below its far distance 5"},
        {camera(R"({"orthographic": true, "orthographicSize": 0})"), false,
         "the orthographic camera's size is 0"},
        // Loading repairs a perspective camera's distances: the builder only warns.
        {camera(R"({"near": 0, "far": 100})"), true,
         "S.json: gameObjects[0].components[0]: the perspective camera's near and far distances (0, 100) cannot "
         "project; the player loads them as (0.01, 100)"},
        {camera(R"({"near": 10, "far": 5})"), true, "(10, 5) cannot project; the player loads "
                                                                          "them as (10, 10.01)"},
        // A field of view of 0 does not matter to an orthographic camera.
        {camera(R"({"orthographic": true, "fieldOfView": 0})"), true, nullptr},
    };
    for (const Case& c : cases)
    {
        TemporaryFolder folder;
        ProjectDescription project;
        ASSERT_TRUE(ParseProject(folder, c.scene, project)) << c.scene;
        LogCapture log;
        {
            DataBuilder builder;
            // The result is compared with the case rather than expected to be false, since
            // warnings must not stop a build.
            EXPECT_EQ(builder.CreateObjects(project), c.built) << c.scene << "\n" << log.Text();
        }
        if (c.expected != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.expected)) << c.expected << "\n" << log.Text();
        }
        else
        {
            // The word alone is searched for, so a warning in any wording fails the case.
            EXPECT_FALSE(log.AnyMessageContains("camera")) << log.Text();
        }
    }
}
} // namespace

namespace
{
// Follows a particle system and its renderer from the short field names into the modules of the
// copy. The system's values end up in several modules, so the checks go through settings, initial,
// emission and shape in turn.
TEST(DataBuilderComponentsTest, ParticleSystemsAndTheirRenderersAreWrittenWithTheirFields)
{
    TemporaryFolder folder;
    ProjectDescription project;
    ASSERT_TRUE(ParseProject(folder, R"({"gameObjects": [
        {"name": "Burst", "components": [
            {"class": "ParticleSystem", "fields": {"duration": 2, "looping": false, "playOnAwake": false,
             "startLifetime": 0.5, "startSpeed": 4, "startSize": 0.25, "startColor": [1, 0.5, 0, 1],
             "emissionRate": 0, "bursts": [[0, 30], [1, 12]], "maxParticles": 200, "randomSeed": 7,
             "shapeType": 0, "shapeRadius": 0.5}},
            {"class": "ParticleSystemRenderer", "fields": {"renderMode": 1, "sortMode": 2, "lengthScale": 3}}]}]})",
                             project));
    DataBuilder builder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project));
        ASSERT_TRUE(builder.WriteFiles(folder.Path()));
    }
    // Counting the renderers shows whether the described one was merged with the one that comes
    // with the system. A second one would leave the described fields on a component of its own.
    int systemID = 0, rendererID = 0, renderers = 0;
    for (const BuiltFile& built : builder.GetFiles())
        for (const BuiltFile::Entry& entry : built.objects)
        {
            const int classID = Object::FindLoaded(entry.instanceID)->GetCachedClassID();
            if (classID == ParticleSystem::kClassID)
                systemID = entry.instanceID;
            else if (classID == ParticleSystemRenderer::kClassID)
            {
                rendererID = entry.instanceID;
                ++renderers;
            }
        }
    ASSERT_NE(systemID, 0);
    EXPECT_EQ(renderers, 1) << "the described renderer is the one the system brings";
    size_t fileIndex = 0;
    int32_t systemPath = 0, rendererPath = 0;
    ASSERT_TRUE(builder.LocationOf(systemID, fileIndex, systemPath));
    // Both lookups write fileIndex, and one file is opened for the two objects. That works because
    // they belong to the same game object and lie in the same file.
    ASSERT_TRUE(builder.LocationOf(rendererID, fileIndex, rendererPath));
    SerializedFile file;
    ASSERT_TRUE(file.OpenFromPath(folder / builder.GetFiles()[fileIndex].fileName, nullptr,
                                  kSerializedFileCacheBlockSize, 2, 0, 0));
    BuiltReferences references(builder, file, fileIndex);
    auto* system = ReadBack<ParticleSystem>(file, *file.FindObject(systemPath));
    EXPECT_FLOAT_EQ(system->GetSettings().lengthInSec, 2.0F);
    EXPECT_FALSE(system->GetSettings().looping);
    EXPECT_EQ(system->GetSettings().randomSeed, 7u);
    EXPECT_FLOAT_EQ(system->GetInitialModule().startSpeed.GetScalar(), 4.0F);
    // The colour is stored in bytes: 0.5 times 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(system->GetInitialModule().startColor.maxColor, ColorRGBA32(255, 128, 0, 255));
    EXPECT_EQ(system->GetInitialModule().maxNumParticles, 200);
    // Two [time, count] pairs were given, [0, 30] and [1, 12], so the burst count is 2 and the
    // count at index 1 is 12.
    EXPECT_EQ(system->GetEmissionModule().m_BurstCount, 2);
    EXPECT_EQ(system->GetEmissionModule().cnt[1], 12);
    // The shape type 0 of the description is the sphere.
    EXPECT_EQ(system->GetShapeModule().type, ShapeModule::kSphere);
    auto* renderer = ReadBack<ParticleSystemRenderer>(file, *file.FindObject(rendererPath));
    EXPECT_EQ(renderer->GetRenderMode(), 1);
    EXPECT_EQ(renderer->GetSortMode(), 2);
    EXPECT_FLOAT_EQ(renderer->GetLengthScale(), 3.0F);
    DestroyObjectNowLocked(system);
    DestroyObjectNowLocked(renderer);
}
} // namespace

namespace
{
// The built object of the class and name, read back from the file the builder wrote it to; null
// (with a failure) when there is none. The caller destroys it.
template <typename T>
T* ReadBuilt(const DataBuilder& builder, TemporaryFolder& folder, const char* name)
{
    // Goes through the live objects of all built files, because the caller knows neither the file
    // nor the path ID. The first match is read and returned, so a test that needs a certain object
    // must give it a name unique within its class.
    for (size_t fileIndex = 0; fileIndex < builder.GetFiles().size(); ++fileIndex)
        for (const BuiltFile::Entry& entry : builder.GetFiles()[fileIndex].objects)
        {
            Object* object = Object::FindLoaded(entry.instanceID);
            // The class has to match exactly; an object of a derived class is passed over.
            if (object->GetCachedClassID() != T::kClassID)
                continue;
            // Components are looked up by the name of their game object, as scenes give names to
            // game objects and not to components. Assets and managers fail this cast and are
            // looked up by their own name.
            const auto* component = dynamic_cast<const Vorta::Component*>(object);
            const std::string objectName = component != nullptr && component->GetGameObject() != nullptr
                                               ? component->GetGameObject()->GetName()
                                               : object->GetName();
            // A null name takes the first object of the class, which suits managers, of which a
            // scene has one.
            if (name != nullptr && objectName != name)
                continue;
            // The file is opened anew for each call and closed on return, together with the
            // reference table. The object returned does not depend on them, but its references
            // still lead to the builder's live objects.
            SerializedFile file;
            EXPECT_TRUE(file.OpenFromPath(folder / builder.GetFiles()[fileIndex].fileName, nullptr,
                                          kSerializedFileCacheBlockSize, 2, 0, 0));
            BuiltReferences references(builder, file, fileIndex);
            return ReadBack<T>(file, *file.FindObject(entry.pathID));
        }
    // The failure is recorded here with the class and name, so a caller's assertion on the null
    // pointer needs no message of its own.
    ADD_FAILURE() << "no " << Object::ClassNameOf(T::kClassID) << " " << (name ? name : "") << " was built";
    return nullptr;
}

// Covers the generic way of setting fields, by the names under which a class serializes them. One
// scene mixes flags, nested records, colours, references by name and by id, and managers, so that
// the same path is tried on very different classes.
TEST(DataBuilderComponentsTest, FieldsGivenBySerializedNameAreSetThroughTheClassTransfer)
{
    TemporaryFolder folder;
    ProjectDescription project;
    // The records are given in part: the light's shadows name the strength alone, and the particle
    // system reaches one number three records deep. "Eye" mixes the serialized m_TargetTexture
    // with the short name "orthographic", so both kinds must work within one component.
    ASSERT_TRUE(ParseProject(folder, std::string(R"({"meshes": [)") + kQuad + "], " + kMaterials + R"(,
        "renderTextures": [{"name": "Mini", "fields": {"m_Width": 128, "m_Height": 64}}],
        "managers": [{"class": "RenderSettings", "fields": {"m_SkyboxMaterial": "Quad", "m_FogColor": [1, 0, 0, 1]}}],
        "gameObjects": [
        {"name": "Lamp", "components": [{"class": "Light", "fields": {"m_Color": [1, 0.5, 0, 1], "m_Intensity": 2,
            "m_Shadows": {"m_Strength": 0.25}, "m_Enabled": false}}]},
        {"name": "Eye", "components": [{"class": "Camera", "fields": {"m_TargetTexture": "Mini", "orthographic": true}}]},
        {"name": "Shown", "components": [{"class": "MeshFilter", "fields": {"m_Mesh": "Quad"}},
            {"class": "MeshRenderer", "fields": {"m_Enabled": false, "materials": ["Other"]}}]},
        {"name": "Wall", "components": [{"class": "BoxCollider", "fields": {"m_Enabled": false, "m_Size": [2, 3, 4]}}]},
        {"name": "Sparks", "components": [{"class": "ParticleSystem", "fields":
            {"ColorModule": {"gradient": {"maxGradient": {"m_NumColorKeys": 3}}}}}]},
        {"name": "Ball", "id": "ball", "components": [{"class": "NetworkView", "fields": {"m_StateSynchronization": 2,
            "m_Observed": {"ref": "ball", "component": "Transform"}, "m_ViewID": {"m_ID": 7, "m_Type": 1}}}]}]})",
                             project));
    DataBuilder builder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project)) << quiet.Text();
        ASSERT_TRUE(builder.WriteFiles(folder.Path()));
    }
    // Collects the copies for the loop at the end. Their references are checked up to then, so
    // none is destroyed along the way.
    std::vector<Object*> made;
    // IDs of the builder's live assets. The copies have to refer to exactly these, and the class
    // is checked with the name because "Quad" stands for two assets.
    int materialQuad = 0, meshQuad = 0, mini = 0;
    for (const BuiltFile& built : builder.GetFiles())
        for (const BuiltFile::Entry& entry : built.objects)
        {
            const Object* object = Object::FindLoaded(entry.instanceID);
            const std::string name = object->GetName();
            if (object->GetCachedClassID() == Material::kClassID && name == "Quad")
                materialQuad = entry.instanceID;
            if (object->GetCachedClassID() == Mesh::kClassID && name == "Quad")
                meshQuad = entry.instanceID;
            if (object->GetCachedClassID() == RenderTexture::kClassID && name == "Mini")
                mini = entry.instanceID;
        }

    Light* light = ReadBuilt<Light>(builder, folder, "Lamp");
    ASSERT_NE(light, nullptr);
    made.push_back(light);
    EXPECT_EQ(light->GetColor(), (ColorRGBAf{1, 0.5F, 0, 1}));
    EXPECT_FLOAT_EQ(light->GetIntensity(), 2.0F);
    EXPECT_FLOAT_EQ(light->GetShadowStrength(), 0.25F);
    // The parts of a record the description leaves out keep their values.
    EXPECT_FLOAT_EQ(light->GetShadowBias(), 0.05F);
    EXPECT_FALSE(light->GetEnabled());

    Camera* camera = ReadBuilt<Camera>(builder, folder, "Eye");
    ASSERT_NE(camera, nullptr);
    made.push_back(camera);
    EXPECT_TRUE(camera->GetOrthographic());
    ASSERT_NE(camera->GetTargetTexture(), nullptr);
    // Comparing IDs shows that the reference found the live texture itself; its width of 128 shows
    // that the texture's own serialized fields were set too.
    EXPECT_EQ(camera->GetTargetTexture()->GetInstanceID(), mini);
    EXPECT_EQ(camera->GetTargetTexture()->GetWidth(), 128);

    auto* filter = ReadBuilt<MeshFilter>(builder, folder, "Shown");
    auto* renderer = ReadBuilt<MeshRenderer>(builder, folder, "Shown");
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(renderer, nullptr);
    made.push_back(filter);
    made.push_back(renderer);
    EXPECT_EQ(filter->GetMeshID(), meshQuad);
    EXPECT_FALSE(renderer->GetEnabled());
    EXPECT_EQ(renderer->GetMaterialCount(), 1);

    // Colliders keep their own flag, not a behaviour's.
    auto* wall = ReadBuilt<BoxCollider>(builder, folder, "Wall");
    ASSERT_NE(wall, nullptr);
    made.push_back(wall);
    EXPECT_FALSE(wall->GetEnabled());
    EXPECT_EQ(wall->GetSize(), Vector3f(2, 3, 4));

    // A record deep inside a module: the rest of the system's stream is kept as it was.
    auto* sparks = ReadBuilt<ParticleSystem>(builder, folder, "Sparks");
    ASSERT_NE(sparks, nullptr);
    made.push_back(sparks);
    EXPECT_EQ(sparks->GetColorModule().gradient.maxGradient.GetNumColorKeys(), 3);

    // A view placed in a scene: its mode, its observed transform and its scene identifier.
    auto* view = ReadBuilt<NetworkView>(builder, folder, "Ball");
    ASSERT_NE(view, nullptr);
    made.push_back(view);
    // Mode 2 of the description is the unreliable one.
    EXPECT_EQ(view->GetStateSynchronization(), NetworkView::kUnreliable);
    // The nested record with m_ID 7 and m_Type 1 has to equal what the engine makes for scene view
    // 7, so the type marks a scene identifier.
    EXPECT_EQ(view->GetViewID(), NetworkViewID::MakeSceneID(7));
    ASSERT_NE(view->GetObserved(), nullptr);
    // Class ID 4 is the Transform. The reference named the component as well as the object;
    // without the component it would lead to the game object.
    EXPECT_EQ(view->GetObserved()->GetCachedClassID(), 4);
    EXPECT_STREQ(view->GetObserved()->GetGameObject()->GetName(), "Ball");

    // "Quad" names a mesh and a material: the skybox field takes the material.
    auto* settings = ReadBuilt<RenderSettings>(builder, folder, nullptr);
    ASSERT_NE(settings, nullptr);
    made.push_back(settings);
    // The field's class decides between assets of one name: taking the first "Quad" found could
    // put a mesh here.
    EXPECT_EQ(settings->GetSkyboxMaterialInstanceID(), materialQuad);
    EXPECT_EQ(settings->GetFogColor(), (ColorRGBAf{1, 0, 0, 1}));
    for (Object* object : made)
        DestroyObjectNowLocked(object);
}

// Joints, controllers, wheels and cloths take the generic form: every field given by serialized
// name comes back from the built file, a joint's connected body as a reference to the other
// object's rigid body. A wheel transfers no collider material or trigger flag, so it is built
// without them and the builder refuses those names for it.
TEST(DataBuilderComponentsTest, JointsControllersWheelsAndClothsTakeTheirFieldsBySerializedName)
{
    TemporaryFolder folder;
    ProjectDescription project;
    // Apart from the door and its frame, each object tries one class on its own. The frame's name
    // and its id "door" differ on purpose of the reference check: the joint refers to the id,
    // while the test later asks for the name.
    ASSERT_TRUE(ParseProject(folder, std::string(R"({"meshes": [)") + kQuad + "], " + kMaterials + R"(,
        "gameObjects": [
        {"name": "Frame", "id": "door", "components": [{"class": "Rigidbody", "fields": {"m_IsKinematic": true}}]},
        {"name": "Door", "components": [{"class": "HingeJoint", "fields": {
            "m_ConnectedBody": {"ref": "door", "component": "Rigidbody"}, "m_Anchor": [0, 1, 0],
            "m_UseLimits": true, "m_Limits": {"min": -30, "max": 60}, "m_BreakForce": 500}}]},
        {"name": "Weight", "components": [{"class": "SpringJoint", "fields": {"m_Spring": 40, "m_MaxDistance": 2}}]},
        {"name": "Weld", "components": [{"class": "FixedJoint", "fields": {"m_BreakTorque": 25}}]},
        {"name": "Shoulder", "components": [{"class": "CharacterJoint", "fields": {
            "m_Swing1Limit": {"limit": 30, "spring": 5}}}]},
        {"name": "Rail", "components": [{"class": "ConfigurableJoint", "fields": {"m_XMotion": 1,
            "m_LinearLimit": {"limit": 0.5}, "m_ProjectionMode": 2, "m_ProjectionDistance": 0.05}}]},
        {"name": "Walker", "components": [{"class": "CharacterController", "fields": {"m_Radius": 0.4,
            "m_SlopeLimit": 50, "m_StepOffset": 0.25}}]},
        {"name": "Car", "components": [{"class": "Rigidbody", "fields": {"m_Mass": 1200}}]},
        {"name": "Tyre", "components": [{"class": "WheelCollider", "fields": {"m_Radius": 0.35,
            "m_SuspensionDistance": 0.2, "m_SuspensionSpring": {"spring": 35000, "damper": 4500},
            "m_ForwardFriction": {"stiffnessFactor": 0.8}}}]},
        {"name": "Probe", "components": [{"class": "RaycastCollider", "fields": {"m_Length": 0.75}}]},
        {"name": "Sheet", "components": [{"class": "InteractiveCloth", "fields": {"m_Mesh": "Quad",
            "m_Friction": 0.25, "m_Thickness": 0.05, "m_SelfCollision": true}}]},
        {"name": "Cape", "components": [{"class": "SkinnedMeshRenderer", "fields": {"m_Mesh": "Quad"}},
            {"class": "SkinnedCloth", "fields": {"m_WorldVelocityScale": 0.25, "m_Coefficients": [
                {"maxDistance": 0, "maxDistanceBias": 0, "collisionSphereRadius": 0.5, "collisionSphereDistance": 0},
                {"maxDistance": 0.2, "maxDistanceBias": 0.1, "collisionSphereRadius": 0.5, "collisionSphereDistance": 0}]}}]}]})",
                             project));
    DataBuilder builder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project)) << quiet.Text();
        ASSERT_TRUE(builder.WriteFiles(folder.Path()));
    }
    std::vector<Object*> made;
    // Notes a copy for destruction and tells whether there is one, so several can be asserted in
    // one expression. The chain stops at the first null, and the assertion then ends the test
    // before the cleanup loop.
    auto keep = [&](Object* object) {
        made.push_back(object);
        return object != nullptr;
    };

    auto* frame = ReadBuilt<Rigidbody>(builder, folder, "Frame");
    auto* hinge = ReadBuilt<Vorta::HingeJoint>(builder, folder, "Door");
    ASSERT_TRUE(keep(frame) && keep(hinge));
    EXPECT_EQ(hinge->GetAnchor(), Vector3f(0, 1, 0));
    EXPECT_TRUE(hinge->GetUseLimits());
    EXPECT_FLOAT_EQ(hinge->GetLimits().min, -30.0F);
    EXPECT_FLOAT_EQ(hinge->GetLimits().max, 60.0F);
    EXPECT_FLOAT_EQ(hinge->GetBreakForce(), 500.0F);
    ASSERT_NE(hinge->GetConnectedBody(), nullptr);
    // The reference used the id "door", and what it reaches is the body of the object named
    // "Frame", so ids and names are kept apart.
    EXPECT_STREQ(hinge->GetConnectedBody()->GetGameObject()->GetName(), "Frame");

    auto* spring = ReadBuilt<Vorta::SpringJoint>(builder, folder, "Weight");
    auto* weld = ReadBuilt<Vorta::FixedJoint>(builder, folder, "Weld");
    auto* shoulder = ReadBuilt<Vorta::CharacterJoint>(builder, folder, "Shoulder");
    auto* rail = ReadBuilt<Vorta::ConfigurableJoint>(builder, folder, "Rail");
    ASSERT_TRUE(keep(spring) && keep(weld) && keep(shoulder) && keep(rail));
    // The scene gives "Weight" a spring joint and nothing else; the rigid body is there because a
    // joint needs one.
    EXPECT_TRUE(keep(ReadBuilt<Rigidbody>(builder, folder, "Weight"))) << "a joint brings its rigid body";
    EXPECT_FLOAT_EQ(spring->GetSpring(), 40.0F);
    EXPECT_FLOAT_EQ(spring->GetMaxDistance(), 2.0F);
    EXPECT_FLOAT_EQ(weld->GetBreakTorque(), 25.0F);
    // Limit and spring come from one nested record, whose remaining parts are left out of the
    // description.
    EXPECT_FLOAT_EQ(shoulder->GetSwing1Limit().limit, 30.0F);
    EXPECT_FLOAT_EQ(shoulder->GetSwing1Limit().spring, 5.0F);
    EXPECT_EQ(rail->GetXMotion(), 1);
    EXPECT_FLOAT_EQ(rail->GetLinearLimit().limit, 0.5F);
    EXPECT_EQ(rail->GetProjectionMode(), 2);
    EXPECT_FLOAT_EQ(rail->GetProjectionDistance(), 0.05F);

    auto* walker = ReadBuilt<CharacterController>(builder, folder, "Walker");
    auto* tyre = ReadBuilt<WheelCollider>(builder, folder, "Tyre");
    auto* probe = ReadBuilt<RaycastCollider>(builder, folder, "Probe");
    ASSERT_TRUE(keep(walker) && keep(tyre) && keep(probe));
    EXPECT_FLOAT_EQ(walker->GetRadius(), 0.4F);
    EXPECT_FLOAT_EQ(walker->GetSlopeLimit(), 50.0F);
    EXPECT_FLOAT_EQ(walker->GetStepOffset(), 0.25F);
    EXPECT_FLOAT_EQ(tyre->GetRadius(), 0.35F);
    EXPECT_FLOAT_EQ(tyre->GetSuspensionDistance(), 0.2F);
    EXPECT_FLOAT_EQ(tyre->GetSuspensionSpring().spring, 35000.0F);
    EXPECT_FLOAT_EQ(tyre->GetSuspensionSpring().damper, 4500.0F);
    EXPECT_FLOAT_EQ(tyre->GetForwardFriction().stiffnessFactor, 0.8F);
    // With no material or trigger flag in the wheel's stream, the copy shows the values it was
    // created with: no material and no trigger.
    EXPECT_EQ(tyre->GetMaterial().GetInstanceID(), 0);
    EXPECT_FALSE(tyre->GetIsTrigger());
    EXPECT_FLOAT_EQ(probe->GetLength(), 0.75F);

    auto* sheet = ReadBuilt<InteractiveCloth>(builder, folder, "Sheet");
    auto* cape = ReadBuilt<SkinnedCloth>(builder, folder, "Cape");
    ASSERT_TRUE(keep(sheet) && keep(cape));
    // The ID is checked first, because the next line follows the reference without another test.
    ASSERT_NE(sheet->GetMesh().GetInstanceID(), 0);
    EXPECT_STREQ(sheet->GetMesh()->GetName(), "Quad");
    EXPECT_FLOAT_EQ(sheet->GetFriction(), 0.25F);
    EXPECT_FLOAT_EQ(sheet->GetThickness(), 0.05F);
    EXPECT_TRUE(sheet->GetSelfCollision());
    EXPECT_FLOAT_EQ(cape->GetWorldVelocityScale(), 0.25F);
    // The array is written as given, with two elements, although the mesh has four corners; index
    // 1 is the one with values other than zero in both distance fields.
    ASSERT_EQ(cape->GetCoefficients().size(), 2u);
    EXPECT_FLOAT_EQ(cape->GetCoefficients()[1].maxDistance, 0.2F);
    EXPECT_FLOAT_EQ(cape->GetCoefficients()[1].maxDistanceBias, 0.1F);
    for (Object* object : made)
        DestroyObjectNowLocked(object);

    // Other colliders take these names, so the refusal shows that fields are matched against what
    // the wheel itself transfers and not against a list common to all colliders.
    for (const char* name : {"m_IsTrigger", "m_Material"})
    {
        // Adds the field name to failures reported inside the loop, where the lines are the same
        // for both names.
        SCOPED_TRACE(name);
        TemporaryFolder other;
        ProjectDescription refused;
        ASSERT_TRUE(ParseProject(other, std::string(R"({"gameObjects": [{"name": "Car", "components": [
            {"class": "Rigidbody"}, {"class": "WheelCollider", "fields": {")") + name + R"(": true}}]}]})", refused));
        DataBuilder refusing;
        LogCapture log;
        EXPECT_FALSE(refusing.CreateObjects(refused));
        EXPECT_NE(log.Text().find(name), std::string::npos) << log.Text();
    }
}

// The counterpart of the generic setting above: a field must exist in the class, its value must be
// of the right kind, and a reference must lead to an object of the right class. A near miss in a
// name is answered with the nearest name that exists.
TEST(DataBuilderComponentsTest, SerializedNamesTheClassDoesNotTransferAndValuesOfTheWrongKindOrClassAreRefused)
{
    struct Case
    {
        const char* component;
        const char* expected;
    };
    // Three of the limits are easy to miss. A colour list needs all four parts, so [1, 1, 1] is
    // not taken as one. A bare "ref" means the game object even where a mesh is wanted. The
    // gradient counts are checked before they are turned into integers, so 1e30 and 8.5 appear in
    // the message as written, and 9 is the first whole number above the limit.
    const Case cases[] = {
        {R"({"class": "Light", "fields": {"m_Colour": [1, 1, 1, 1]}})",
         "S.json: gameObjects[0].components[0].fields.m_Colour: Light has no field \"m_Colour\" (nearest: \"m_Color\""},
        {R"({"class": "Light", "fields": {"m_Shadows": {"m_Strenght": 1}}})",
         "fields.m_Shadows.m_Strenght: the ShadowSettings has no field of this name (nearest: \"m_Strength\")"},
        {R"({"class": "Light", "fields": {"m_Intensity": "bright"}})", "fields.m_Intensity: expects a number"},
        {R"({"class": "Light", "fields": {"m_Color": [1, 1, 1]}})", "fields.m_Color: expects an object of its fields"},
        {R"({"class": "Light", "fields": {"m_Type": 2.5}})", "fields.m_Type: expects a whole number from"},
        {R"({"class": "Camera", "fields": {"m_TargetTexture": "Quad"}})",
         "fields.m_TargetTexture: \"Quad\" is a Mesh, but the field holds a RenderTexture"},
        {R"({"class": "MeshFilter", "fields": {"m_Mesh": "Qaud"}})",
         "fields.m_Mesh: names no Mesh of this scene (\"Qaud\"); nearest: \"Quad\""},
        {R"({"class": "ParticleSystem", "fields": {"ColorModule": {"gradient": {"minGradient": {"m_NumAlphaKeys": 9}}}}})",
         "fields.ColorModule.gradient.minGradient.m_NumAlphaKeys: is 9, but a gradient holds at most eight alpha keys"},
        {R"({"class": "ParticleSystem", "fields": {"ColorModule": {"gradient": {"maxGradient": {"m_NumColorKeys": 9}}}}})",
         "fields.ColorModule.gradient.maxGradient.m_NumColorKeys: is 9, but a gradient holds at most eight colour keys"},
        // Counts no integer holds, or fractions, are named as given.
        {R"({"class": "ParticleSystem", "fields": {"ColorModule": {"gradient": {"maxGradient": {"m_NumColorKeys": 1e30}}}}})",
         "fields.ColorModule.gradient.maxGradient.m_NumColorKeys: is 1e+30, but a gradient holds at most eight colour keys"},
        {R"({"class": "ParticleSystem", "fields": {"ColorModule": {"gradient": {"maxGradient": {"m_NumAlphaKeys": 8.5}}}}})",
         "fields.ColorModule.gradient.maxGradient.m_NumAlphaKeys: is 8.5, but a gradient holds at most eight alpha keys"},
        {R"({"class": "MeshFilter", "fields": {"m_Mesh": {"ref": "A"}}})",
         "fields.m_Mesh: the reference names the GameObject of \"A\", but the field holds a Mesh"},
    };
    for (const Case& c : cases)
    {
        TemporaryFolder folder;
        ProjectDescription project;
        // The scene always holds the mesh and materials named "Quad", which gives the misspelt
        // "Qaud" a nearest name and the texture field an asset of the wrong class. The object has
        // the id "A" so that one case can refer to it.
        ASSERT_TRUE(ParseProject(folder,
                                 std::string(R"({"meshes": [)") + kQuad + "], " + kMaterials +
                                     R"(, "gameObjects": [{"name": "A", "id": "A", "components": [)" + c.component +
                                     "]}]}",
                                 project));
        LogCapture log;
        {
            DataBuilder builder;
            EXPECT_FALSE(builder.CreateObjects(project)) << c.expected;
        }
        EXPECT_TRUE(log.Contains(c.expected)) << c.expected << "\n" << log.Text();
    }
}

// The older particle classes serialize some fields under names with spaces and even a question
// mark. These names have to be given exactly so, and differ from the members the test reads back.
TEST(DataBuilderComponentsTest, LegacyParticleComponentsAreWrittenByTheirSerializedNames)
{
    TemporaryFolder folder;
    ProjectDescription project;
    ASSERT_TRUE(ParseProject(folder, std::string(R"({"meshes": [)") + kQuad + "], " + kMaterials + R"(,
        "gameObjects": [
        {"name": "Sprinkler", "components": [
            {"class": "EllipsoidParticleEmitter", "fields": {"minEmission": 10, "m_Ellipsoid": [1, 2, 1],
             "Simulate in Worldspace?": false}},
            {"class": "ParticleAnimator", "fields": {"damping": 0.5, "autodestruct": true}},
            {"class": "ParticleRenderer", "fields": {"m_StretchParticles": 3, "m_MaxParticleSize": 0.5,
             "UV Animation": {"x Tile": 4, "y Tile": 2}}}]},
        {"name": "Shell", "components": [{"class": "MeshParticleEmitter", "fields": {"m_Mesh": "Quad",
            "m_Systematic": true}}]}]})",
                             project));
    DataBuilder builder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project)) << quiet.Text();
        ASSERT_TRUE(builder.WriteFiles(folder.Path()));
    }
    auto* ellipsoid = ReadBuilt<EllipsoidParticleEmitter>(builder, folder, "Sprinkler");
    ASSERT_NE(ellipsoid, nullptr);
    EXPECT_EQ(ellipsoid->minEmission, 10.0F);
    EXPECT_EQ(ellipsoid->m_Ellipsoid, Vector3f(1, 2, 1));
    // Set through "Simulate in Worldspace?", the serialized name of this member.
    EXPECT_FALSE(ellipsoid->m_UseWorldSpace);
    EXPECT_EQ(ellipsoid->maxEmission, 50.0F) << "what the description leaves out keeps its default";
    auto* animator = ReadBuilt<ParticleAnimator>(builder, folder, "Sprinkler");
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->damping, 0.5F);
    EXPECT_TRUE(animator->GetAutodestruct());
    auto* renderer = ReadBuilt<ParticleRenderer>(builder, folder, "Sprinkler");
    ASSERT_NE(renderer, nullptr);
    // The 3 given for m_StretchParticles is the mode that draws streaks behind the particles.
    EXPECT_EQ(renderer->GetRenderMode(), ParticleRenderer::kStreakBehind);
    EXPECT_EQ(renderer->GetMaxParticleSize(), 0.5F);
    EXPECT_EQ(renderer->GetXTile(), 4);
    EXPECT_EQ(renderer->GetYTile(), 2);
    // "UV Animation" gave the two tile counts and no cycles, so the cycles keep their default of 1
    // inside a record that was otherwise changed.
    EXPECT_EQ(renderer->GetCycles(), 1.0F);
    auto* shell = ReadBuilt<MeshParticleEmitter>(builder, folder, "Shell");
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(shell->m_Systematic);
    // The live mesh is looked up by class and name, since materials of the scene include another
    // "Quad".
    int meshQuad = 0;
    for (const BuiltFile& built : builder.GetFiles())
        for (const BuiltFile::Entry& entry : built.objects)
            if (const Object* object = Object::FindLoaded(entry.instanceID);
                object->GetCachedClassID() == Mesh::kClassID && std::string(object->GetName()) == "Quad")
                meshQuad = entry.instanceID;
    EXPECT_NE(meshQuad, 0);
    EXPECT_EQ(shell->m_Mesh.GetInstanceID(), meshQuad) << "the mesh by its name";
    for (Object* made : std::initializer_list<Object*>{ellipsoid, animator, renderer, shell})
        DestroyObjectNowLocked(made);
}
} // namespace

namespace
{
// Follows references in two steps: a flare asset refers to a texture, and components in turn refer
// to the flare. It also checks that an asset described by its name alone is still built.
TEST(DataBuilderComponentsTest, FlaresAreAssetsThatLensFlaresAndLightsName)
{
    TemporaryFolder folder;
    ProjectDescription project;
    // Lists of records are given in full here, with one element that sets eight fields. The layers
    // to ignore are bits, so the 8 stands for layer 3 alone.
    ASSERT_TRUE(ParseProject(folder, std::string(R"({)") + kMaterials + R"(,
        "renderTextures": [{"name": "Atlas", "fields": {"m_Width": 32, "m_Height": 32}}],
        "flares": [{"name": "Sun", "fields": {"m_FlareTexture": "Atlas", "m_TextureLayout": 3, "m_UseFog": false,
            "m_Elements": [{"m_ImageIndex": 2, "m_Position": 1.5, "m_Size": 0.25, "m_Color": [1, 0.5, 0, 1],
                            "m_UseLightColor": false, "m_Rotate": true, "m_Zoom": false, "m_Fade": true}]}},
                   {"name": "Plain"}],
        "gameObjects": [
        {"name": "Source", "components": [{"class": "LensFlare", "fields": {"m_Flare": "Sun", "m_Brightness": 0.5,
            "m_FadeSpeed": 6, "m_IgnoreLayers": {"m_Bits": 8}, "m_Directional": true}}]},
        {"name": "Lamp", "components": [{"class": "Light", "fields": {"m_Flare": "Plain"}}]},
        {"name": "Eye", "components": [{"class": "Camera"}, {"class": "FlareLayer"}]}]})",
                             project));
    DataBuilder builder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project)) << quiet.Text();
        ASSERT_TRUE(builder.WriteFiles(folder.Path()));
    }
    auto* sun = ReadBuilt<Flare>(builder, folder, "Sun");
    auto* plain = ReadBuilt<Flare>(builder, folder, "Plain");
    auto* source = ReadBuilt<LensFlare>(builder, folder, "Source");
    auto* lamp = ReadBuilt<Light>(builder, folder, "Lamp");
    auto* layer = ReadBuilt<FlareLayer>(builder, folder, "Eye");
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(lamp, nullptr);
    // Not asserted, because nothing below reads the layer; this is why the cleanup loop tests for
    // null.
    EXPECT_NE(layer, nullptr);
    ASSERT_NE(sun->GetTexture(), nullptr);
    EXPECT_STREQ(sun->GetTexture()->GetName(), "Atlas");
    EXPECT_EQ(sun->GetTextureLayout(), 3);
    EXPECT_FALSE(sun->GetUseFog());
    ASSERT_EQ(sun->GetElements().size(), 1U);
    const FlareElement& element = sun->GetElements()[0];
    EXPECT_EQ(element.m_ImageIndex, 2U);
    EXPECT_FLOAT_EQ(element.m_Position, 1.5F);
    EXPECT_FLOAT_EQ(element.m_Size, 0.25F);
    // The element's colour is kept in floats, so 0.5 comes back without the rounding to bytes that
    // a 32-bit colour has.
    EXPECT_FLOAT_EQ(element.m_Color.g, 0.5F);
    EXPECT_FALSE(element.m_UseLightColor);
    EXPECT_TRUE(element.m_Rotate);
    EXPECT_FALSE(element.m_Zoom);
    ASSERT_EQ(plain->GetElements().size(), 1U) << "a flare without fields has its reset element";
    EXPECT_TRUE(plain->GetUseFog());
    // The components hold instance IDs of the builder's flares. Turning an ID into a name, with a
    // text of its own for a missing object or one of another class, makes a failed comparison
    // readable and avoids following a null pointer.
    auto nameOf = [](int instanceID) {
        const Object* object = Object::FindLoaded(instanceID);
        return object != nullptr && object->GetCachedClassID() == Flare::kClassID ? std::string(object->GetName())
                                                                                   : std::string("(no flare)");
    };
    EXPECT_EQ(nameOf(source->GetFlareInstanceID()), "Sun");
    EXPECT_FLOAT_EQ(source->GetBrightness(), 0.5F);
    EXPECT_FLOAT_EQ(source->GetFadeSpeed(), 6.0F);
    EXPECT_EQ(source->GetIgnoreLayers(), 8U);
    EXPECT_TRUE(source->GetDirectional());
    // The light's flare goes through the same kind of reference as the lens flare's, in a
    // different class and to the other asset.
    EXPECT_EQ(nameOf(lamp->GetFlareInstanceID()), "Plain");
    for (Object* object : std::initializer_list<Object*>{sun, plain, source, lamp, layer})
        if (object != nullptr)
            DestroyObjectNowLocked(object);
}

// Builds the smallest useful probe set, four probes at the corners of one tetrahedron, and goes
// beyond comparing fields: the copy is asked for an interpolated probe, which works only if
// positions, cells, matrix and coefficients belong together.
TEST(DataBuilderComponentsTest, ALightProbeSetIsAnAssetTheLightmapSettingsName)
{
    // Every field of a new array element is given: coefficient k of probe p is p * 100 + k.
    std::string coefficients;
    // The number tells where it belongs: probe 1 has 101 at index 1 and probe 3 has 326 at index
    // 26. A probe or coefficient written to the wrong place therefore shows up as a wrong value.
    for (int p = 0; p < 4; ++p)
    {
        coefficients += p == 0 ? "{" : ", {";
        // The elements of a fixed array are separate fields whose serialized names include the
        // index, "sh[0]" to "sh[26]", so each is written as a quoted key.
        for (int k = 0; k < 27; ++k)
            coefficients += (k == 0 ? "" : ", ") + std::string("\"sh[") + std::to_string(k) + "]\": " +
                            std::to_string(p * 100 + k);
        coefficients += "}";
    }
    std::string matrix;
    // Gives the keys e00 to e23, three rows of four, with 1 on the diagonal and 0 elsewhere. The
    // sum r + c is 0 for the first element alone, so a comma precedes all the others.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            matrix += (r + c == 0 ? "" : ", ") + std::string("\"e") + std::to_string(r) + std::to_string(c) +
                      "\": " + (r == c ? "1" : "0");
    TemporaryFolder folder;
    ProjectDescription project;
    // The cell lists probes 1, 2, 3 and then 0. Those three lie one unit along x, y and z, and
    // probe 0 lies at the origin, so with the identity matrix a point's coordinates are already
    // the weights of probes 1, 2 and 3, and probe 0 takes the rest. All neighbours are -1, as
    // there is no second cell.
    ASSERT_TRUE(ParseProject(folder, std::string(R"({)") + kMaterials + R"(,
        "lightProbes": [{"name": "Baked", "fields": {
            "bakedPositions": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]],
            "bakedCoefficients": [)" + coefficients + R"(],
            "tetrahedra": [{"indices[0]": 1, "indices[1]": 2, "indices[2]": 3, "indices[3]": 0,
                            "neighbors[0]": -1, "neighbors[1]": -1, "neighbors[2]": -1, "neighbors[3]": -1,
                            "matrix": {)" + matrix + R"(}}],
            "hullRays": [[0, 0, 1], [0, 0, 1], [0, 0, 1], [0, 0, 1]]}}],
        "managers": [{"class": "LightmapSettings", "fields": {"m_LightProbes": "Baked"}}]})",
                             project));
    DataBuilder builder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project)) << quiet.Text();
        ASSERT_TRUE(builder.WriteFiles(folder.Path()));
    }
    auto* probes = ReadBuilt<LightProbes>(builder, folder, "Baked");
    ASSERT_NE(probes, nullptr);
    ASSERT_EQ(probes->GetProbeCount(), 4);
    ASSERT_EQ(probes->GetCellCount(), 1);
    EXPECT_EQ(probes->GetPositions()[2], Vector3f(0, 1, 0));
    // These two values separate the probe index from the coefficient index: 0 * 100 + 26 and 1 *
    // 100 + 1.
    EXPECT_EQ(probes->GetCoefficients()[0].sh[26], 26.0F);
    EXPECT_EQ(probes->GetCoefficients()[1].sh[1], 101.0F);
    EXPECT_EQ(probes->GetTetrahedra()[0].indices[3], 0);
    EXPECT_EQ(probes->GetTetrahedra()[0].matrix.e[1][1], 1.0F);
    float light[27], weights[4], t;
    // No cell is known before the search; the call writes the one it finds.
    int cell = -1;
    // At (0, 0, 0.5) the weights of probes 1, 2 and 3 are 0, 0 and 0.5, which leaves 0.5 for probe
    // 0. Coefficient 26 is then half of 26 plus half of 326, which is 176.
    probes->GetInterpolatedLightProbe(Vector3f(0, 0, 0.5F), nullptr, light, cell, weights, t);
    EXPECT_EQ(cell, 0);
    EXPECT_FLOAT_EQ(light[26], 0.5F * 26 + 0.5F * 326) << "half probe 0, half probe 3";
    // A manager is found by its class, so no name is given.
    auto* settings = ReadBuilt<LightmapSettings>(builder, folder, nullptr);
    ASSERT_NE(settings, nullptr);
    const Object* named = settings->GetLightProbes();
    ASSERT_NE(named, nullptr);
    EXPECT_STREQ(named->GetName(), "Baked");
    DestroyObjectNowLocked(probes);
    DestroyObjectNowLocked(settings);
}

// Covers references held inside lists of records, which the level-of-detail group has at two
// depths, next to a plain asset name for the projector and a packed colour for the halo.
TEST(DataBuilderComponentsTest, LODGroupsProjectorsAndHalosTakeTheirFieldsWithReferences)
{
    TemporaryFolder folder;
    ProjectDescription project;
    // Both renderers belong to objects of their own and are reached by id together with the
    // component class. The second level ends with an entry whose renderer is null, to see whether
    // empty entries survive.
    ASSERT_TRUE(ParseProject(folder, std::string(R"({"meshes": [)") + kQuad + "], " + kMaterials + R"(,
        "gameObjects": [
        {"name": "High", "id": "high", "components": [{"class": "MeshFilter", "fields": {"m_Mesh": "Quad"}},
            {"class": "MeshRenderer", "fields": {"materials": ["Other"]}}]},
        {"name": "Low", "id": "low", "components": [{"class": "MeshFilter", "fields": {"m_Mesh": "Quad"}},
            {"class": "MeshRenderer", "fields": {"materials": ["Other"]}}]},
        {"name": "Group", "components": [{"class": "LODGroup", "fields": {"m_Size": 2.5,
            "m_ScreenRelativeTransitionHeight": 0.05, "m_LODs": [
            {"screenRelativeHeight": 0.6, "renderers": [{"renderer": {"ref": "high", "component": "MeshRenderer"}}]},
            {"screenRelativeHeight": 0.2, "renderers": [{"renderer": {"ref": "low", "component": "MeshRenderer"}},
                                                        {"renderer": null}]}]}}]},
        {"name": "Slide", "components": [{"class": "Projector", "fields": {"m_Material": "Other",
            "m_Orthographic": true, "m_OrthographicSize": 3, "m_IgnoreLayers": {"m_Bits": 512}}}]},
        {"name": "Glow", "components": [{"class": "Halo", "fields": {"m_Color": {"rgba": 4278190335}, "m_Size": 2.5}}]}]})",
                             project));
    DataBuilder builder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project)) << quiet.Text();
        ASSERT_TRUE(builder.WriteFiles(folder.Path()));
    }
    auto* high = ReadBuilt<MeshRenderer>(builder, folder, "High");
    auto* low = ReadBuilt<MeshRenderer>(builder, folder, "Low");
    auto* group = ReadBuilt<LODGroup>(builder, folder, "Group");
    ASSERT_NE(high, nullptr);
    ASSERT_NE(low, nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->GetSize(), 2.5F);
    EXPECT_FLOAT_EQ(group->GetScreenRelativeTransitionHeight(), 0.05F);
    ASSERT_EQ(group->GetLODCount(), 2);
    EXPECT_FLOAT_EQ(group->GetLOD(0).screenRelativeHeight, 0.6F);
    ASSERT_EQ(group->GetLOD(0).renderers.size(), 1U);
    // References resolve to the builder's own objects of the names given.
    auto rendererName = [](const LODRenderer& entry) {
        // The stored reference leads to the live renderer in the builder, not to the copy read
        // above. A missing one gives a text instead of a null pointer, so the comparison fails
        // readably.
        const Renderer* renderer = entry.renderer.Deref();
        return renderer != nullptr ? std::string(renderer->GetName()) : std::string("(none)");
    };
    EXPECT_EQ(rendererName(group->GetLOD(0).renderers[0]), "High");
    ASSERT_EQ(group->GetLOD(1).renderers.size(), 2U);
    EXPECT_EQ(rendererName(group->GetLOD(1).renderers[0]), "Low");
    // The null entry stays in the list with ID 0, which is why the second level counts two
    // renderers.
    EXPECT_EQ(group->GetLOD(1).renderers[1].renderer.GetInstanceID(), 0);
    auto* slide = ReadBuilt<Projector>(builder, folder, "Slide");
    ASSERT_NE(slide, nullptr);
    // The settings hold the material as a bare instance ID, so a typed pointer is made from it to
    // reach the object.
    const Material* material = PPtr<Material>(slide->GetSettings().material).Deref();
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->GetName(), "Other");
    EXPECT_TRUE(slide->GetSettings().orthographic);
    EXPECT_FLOAT_EQ(slide->GetSettings().orthographicSize, 3.0F);
    EXPECT_FLOAT_EQ(slide->GetSettings().farClipPlane, 100.0F) << "the fields left out keep their defaults";
    // The mask is written as a number: 512 is bit 9, so one layer is ignored.
    EXPECT_EQ(slide->GetSettings().ignoreLayers, 512U);
    auto* glow = ReadBuilt<Halo>(builder, folder, "Glow");
    ASSERT_NE(glow, nullptr);
    // The colour was given as the packed number 4278190335, which is FF0000FF in hexadecimal. The
    // lowest byte is red and the highest is alpha, so it reads as opaque red.
    EXPECT_EQ(glow->GetColor(), ColorRGBA32(255, 0, 0, 255));
    EXPECT_FLOAT_EQ(glow->GetSize(), 2.5F);
    for (Object* object : std::initializer_list<Object*>{group, high, low, slide, glow})
        DestroyObjectNowLocked(object);
}
} // namespace

namespace
{
// A stored resolution outside the range is neither refused by the builder nor changed in the file;
// it is brought into the range 0 to 3 when the light is asked for it.
TEST(DataBuilderComponentsTest, ALightsStoredShadowResolutionIsReadWithinTheFourSizes)
{
    TemporaryFolder folder;
    ProjectDescription project;
    ASSERT_TRUE(ParseProject(folder, R"({"gameObjects": [
        {"name": "Below", "components": [{"class": "Light", "fields": {"m_Shadows": {"m_Resolution": -5}}}]},
        {"name": "Above", "components": [{"class": "Light", "fields": {"m_Shadows": {"m_Resolution": 7}}}]},
        {"name": "Within", "components": [{"class": "Light", "fields": {"m_Shadows": {"m_Resolution": 2}}}]}]})",
                             project));
    DataBuilder builder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project)) << quiet.Text();
        ASSERT_TRUE(builder.WriteFiles(folder.Path()));
    }
    // Pairs the stored number with the one the light reports: -5 is raised to 0, 7 is lowered to
    // 3, the last of the four sizes, and 2 lies within and passes unchanged.
    const struct
    {
        const char* name;
        int stored;
        int resolution;
    } cases[] = {{"Below", -5, 0}, {"Above", 7, 3}, {"Within", 2, 2}};
    for (const auto& c : cases)
    {
        Light* light = ReadBuilt<Light>(builder, folder, c.name);
        ASSERT_NE(light, nullptr) << c.name;
        // Reads the raw setting, as opposed to the getter on the next line. If the value were
        // limited while building or loading, this check would fail and the next one would still
        // pass.
        EXPECT_EQ(light->GetShadowSettings().m_Resolution, c.stored) << c.name << ": the stored value is kept";
        EXPECT_EQ(light->GetShadowResolution(), c.resolution) << c.name;
        DestroyObjectNowLocked(light);
    }
}
} // namespace
