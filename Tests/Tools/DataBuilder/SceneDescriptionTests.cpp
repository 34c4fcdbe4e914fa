/*
 * Feeds literal text to the parsers for OBJ meshes, scene JSON and project JSON, then checks
 * either the filled result or the exact wording of the refusal. The parsers share one shape: they
 * take the text and a file name, fill an output object and an error string, and return whether
 * they succeeded. The file name is a label that the tests expect back at the head of the message.
 * Mistakes sit in tables that a loop runs through, while valid input is checked field by field.
 * Tests that touch the disk build their files in a TemporaryFolder, and its path goes to the
 * parser as the content folder.
 */
#include "Tools/DataBuilder/SceneDescription.h"

#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
// One refused input with the message it must give. How strictly the message is compared depends on
// the loop using the table: the OBJ test wants it equal, the table of scene mistakes wants it
// contained, and the folder test appends a path before comparing.
struct BadScene
{
    // Points at a string literal, so the table owns nothing and entries can be copied freely.
    const char* text;
    // May be only a part of the message where the loop searches for it, so an entry can stop once
    // the place and the reason are clear.
    const char* expected;
};

// Covers how corners become vertices: two corners share an output vertex only when both their
// position and their texture coordinate match. The second half reuses the same outputs for broken
// files.
TEST(ObjMeshTest, FacesShareCornersAndMistakesNameTheLine)
{
    // The comment, the "o" statement and the one line ending in \r\n must all be accepted.
    // Negative indices count back from the latest definition: with six positions read, -2 is the
    // fifth and -1 the sixth, so the second face runs over positions 2, 5, 6 and 3.
    const char* text = "# two quads sharing an edge\n"
                       "o Strip\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\n"
                       "vt 0 0\nvt 1 1\r\n"
                       "f 1/1 2/2 3/2 4/1\nf 2/2 -2/1 -1/1 3/2\n";
    MeshGeometry geometry;
    std::string error;
    ASSERT_TRUE(ParseObjMesh(text, "strip.obj", geometry, error)) << error;
    // The two faces have eight corners, but 2/2 and 3/2 occur in both, which leaves six distinct
    // pairs and so six output vertices.
    EXPECT_EQ(geometry.positions.size(), 6u);
    // Texture coordinates run parallel to the positions, so the two "vt" lines are spread over six
    // entries.
    EXPECT_EQ(geometry.uv.size(), 6u);
    EXPECT_TRUE(geometry.normals.empty());
    // Output vertices are numbered in order of first use, and each face is split as a fan from its
    // first corner. The first quad is 0, 1, 2, 3 and gives 0 1 2 and 0 2 3. The second is 1, 4, 5,
    // 2, because its outer corners reuse earlier vertices, and gives 1 4 5 and 1 5 2.
    EXPECT_EQ(geometry.triangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2}));

    // Line numbers start at 1 and name the statement at fault. A face is checked against what was
    // defined above it, so with one vertex "f 1 2 3" stops at corner 2. The first corner decides
    // which channels the rest must give. A file without faces has no line to blame, so that
    // message carries the file name alone.
    const BadScene cases[] = {
        {"v 0 0\n", "bad.obj:1: a vertex needs three finite numbers"},
        {"v 0 0 0\nv 1 0 0\nf 1 2\n", "bad.obj:3: a face needs at least three corners"},
        {"v 0 0 0\nf 1 2 3\n", "bad.obj:2: the face corner 2 names no defined vertex"},
        {"v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1/1 2 3\n", "bad.obj:4: the face corner 1/1 names no defined texture coordinate"},
        {"v 0 0 0\nv 1 0 0\nv 1 1 0\nvn 0 0 1\nf 1//1 2 3\n",
         "bad.obj:5: the face corner 2 gives other channels than the first corner"},
        {"v 0 0 0\nl 1 2\n", "bad.obj:2: unknown statement \"l\""},
        {"v 0 0 0\n", "bad.obj: the file has no faces"},
    };
    // The geometry and error from the successful parse are passed in again, so a failing call has
    // to replace the error text rather than add to it, and triangles left from before must not
    // count as faces of the new file.
    for (const BadScene& c : cases)
    {
        EXPECT_FALSE(ParseObjMesh(c.text, "bad.obj", geometry, error)) << c.text;
        EXPECT_EQ(error, c.expected);
    }
}

// Each mistake must be reported with the path of the entry that holds it, such as
// gameObjects[0].children[0].layer, so that it can be found in a large scene.
TEST(SceneDescriptionTest, MistakesAreRefusedNamingTheFileAndTheEntry)
{
    // Many entries sit just past a limit. Layer 32 follows the last valid 31, and 4294967296 is
    // one more than 32 bits hold. The scale 1e39 fits a double but not a float, whose largest
    // value is about 3.4e38, so it counts as not finite. The render queue 4294969296 is 2^32 +
    // 2000 and would wrap to 2000. Two blend shape frames of weight 50 fail because weights must
    // rise strictly. Changing a limit or a message in the parser means changing its entry here.
    const BadScene cases[] = {
        {"{", "Scenes/A.json: not valid JSON"},
        // A number too large for a double is an error of the file, not the end of the builder.
        {R"({"managers": [1E999999]})", "Scenes/A.json: not valid JSON"},
        {"[]", "Scenes/A.json: top level: expected an object"},
        {R"({"gameObject": []})", "top level: unknown key \"gameObject\""},
        {R"({"fonts": [{"file": "a.ttf"}]})", "fonts[0]: a font needs a \"name\""},
        {R"({"fonts": [{"name": "F"}]})", "fonts[0]: give either \"file\""},
        {R"({"fonts": [{"name": "F", "file": "a.ttf", "system": "b.ttf"}]})", "fonts[0]: give either \"file\""},
        {R"({"fonts": [{"name": "F", "system": "../../etc/passwd"}]})", "fonts[0].system: expected a path inside /usr/share/fonts"},
        {R"({"bitmapFonts": [{"name": "F", "shader": "S", "system": "a.ttf", "maxPageSize": 9000}]})",
         "bitmapFonts[0].maxPageSize: expected a whole number from 16 to 8192"},
        {R"({"atlases": [{"name": "A", "shader": "S", "images": [], "maxPageSize": 9000}]})",
         "atlases[0].maxPageSize: expected a power of two from 16 to 8192"},
        {R"({"atlases": [{"name": "A", "shader": "S", "images": [], "maxPageSize": -16}]})",
         "atlases[0].maxPageSize: expected a power of two from 16 to 8192"},
        {R"({"fonts": [{"name": "F", "file": "a.ttf", "size": 0}]})", "fonts[0].size: expected a size of 1 to 4096"},
        {R"({"fonts": [{"name": "F", "file": "a.ttf", "size": 5000}]})", "fonts[0].size"},
        {R"({"fonts": [{"name": "F", "file": "a.ttf", "names": "Arial"}]})", "fonts[0].names: expected an array"},
        {R"({"gameObjects": [{}]})", "gameObjects[0]: a game object needs a \"name\""},
        {R"({"gameObjects": [{"name": ""}]})", "gameObjects[0].name: must not be empty"},
        {R"({"gameObjects": [{"name": "A", "layer": 32}]})", "gameObjects[0].layer: expected a whole number from 0 to 31"},
        {R"({"gameObjects": [{"name": "A", "layer": -1}]})", "gameObjects[0].layer"},
        {R"({"gameObjects": [{"name": "A", "tag": 1.5}]})", "gameObjects[0].tag"},
        {R"({"gameObjects": [{"name": "A", "active": 1}]})", "gameObjects[0].active: expected true or false"},
        {R"({"gameObjects": [{"name": "A", "transform": {"position": [1, 2]}}]})",
         "gameObjects[0].transform.position: expected an array of 3 finite numbers"},
        {R"({"gameObjects": [{"name": "A", "transform": {"scale": [1, 1, 1e39]}}]})",
         "gameObjects[0].transform.scale: expected an array of 3 finite numbers"},
        {R"({"gameObjects": [{"name": "A", "transform": {"rotation": [0, 0, 0, 2]}}]})",
         "gameObjects[0].transform.rotation: must be a unit quaternion"},
        {R"({"gameObjects": [{"name": "A", "transform": {"rotation": [0, 0, 0, 1], "eulerAngles": [0, 0, 0]}}]})",
         "gameObjects[0].transform: give either \"rotation\" or \"eulerAngles\", not both"},
        {R"({"gameObjects": [{"name": "A", "children": [{"name": "B", "layer": "x"}]}]})",
         "gameObjects[0].children[0].layer"},
        {R"({"gameObjects": [{"name": "A", "resourcePath": "a"}]})", "gameObjects[0]: unknown key \"resourcePath\""},
        {R"({"sharedAssets": [{"name": "A", "resourcePath": "Icons/A"}]})",
         "sharedAssets[0].resourcePath: resource paths are looked up in lower case; write \"icons/a\""},
        {R"({"meshes": [{"vertices": [], "triangles": []}]})", "meshes[0]: a mesh needs a \"name\""},
        {R"({"meshes": [{"name": "M"}]})", "meshes[0]: a mesh needs \"obj\", or \"vertices\" and \"triangles\""},
        {R"({"meshes": [{"name": "M", "obj": "a.obj", "vertices": []}]})",
         "meshes[0]: give either \"obj\" or \"vertices\", not both"},
        {R"({"meshes": [{"name": "M", "obj": "../outside.obj"}]})", "meshes[0].obj: expected a path inside the content folder"},
        {R"({"textures": [{"name": "T", "image": "../outside.png"}]})",
         "textures[0].image: expected a path inside the content folder"},
        {R"({"textures": [{"name": "T", "prepared": "Textures/../../outside.pvr", "width": 8, "height": 8}]})",
         "textures[0].prepared: expected a path inside the content folder"},
        {R"({"meshes": [{"name": "M", "vertices": [[0, 0]], "triangles": []}]})",
         "meshes[0].vertices[0]: expected an array of 3 finite numbers"},
        {R"({"meshes": [{"name": "M", "vertices": [], "triangles": [-1]}]})", "meshes[0].triangles[0]"},
        {R"({"meshes": [{"name": "M", "compression": 4, "vertices": [], "triangles": []}]})",
         "meshes[0].compression: expected a whole number from 0 to 3"},
        {R"({"meshes": [{"name": "M", "vertices": [], "triangles": [], "tangents": [[0, 0, 0]]}]})",
         "meshes[0].tangents[0]: expected an array of 4 finite numbers"},
        {R"({"meshes": [{"name": "M", "vertices": [], "triangles": [], "bindposes": [[1, 0, 0]]}]})",
         "meshes[0].bindposes[0]: expected an array of 16 finite numbers"},
        {R"({"meshes": [{"name": "M", "vertices": [], "triangles": [], "boneNameHashes": [4294967296]}]})",
         "meshes[0].boneNameHashes[0]: expected a whole number from 0 to 4294967295"},
        {R"({"meshes": [{"name": "M", "vertices": [], "triangles": [], "boneWeights": {}}]})",
         "meshes[0].boneWeights: expected an array"},
        {R"({"meshes": [{"name": "M", "vertices": [], "triangles": [], "boneWeights": [{"w": [1, 0, 0, 0]}]}]})",
         "meshes[0].boneWeights[0]: a bone weight needs \"w\" (four weights) and \"i\" (four bone indices)"},
        {R"({"meshes": [{"name": "M", "vertices": [], "triangles": [], "boneWeights": [{"w": [1, 0, 0], "i": [0, 0, 0, 0]}]}]})",
         "meshes[0].boneWeights[0].w: expected an array of 4 finite numbers"},
        {R"({"meshes": [{"name": "M", "vertices": [], "triangles": [], "boneWeights": [{"w": [1, 0, 0, 0], "i": [0, 0, 0, -1]}]}]})",
         "meshes[0].boneWeights[0].i[3]: expected a whole number from 0 to 2147483647"},
        {R"({"meshes": [{"name": "M", "vertices": [], "triangles": [], "boneWeights": [{"w": [1, 0, 0, 0], "i": [0, 0]}]}]})",
         "meshes[0].boneWeights[0].i: expected an array of 4 bone indices"},
        {R"({"meshes": [{"name": "M", "vertices": [], "triangles": [], "boneWeights": [{"w": [1, 0, 0, 0], "i": [0, 0, 0, 0], "x": 1}]}]})",
         "meshes[0].boneWeights[0]: unknown key \"x\""},
        {R"({"meshes": [{"name": "M", "vertices": [], "triangles": [], "blendShapes": [{"frames": []}]}]})",
         "meshes[0].blendShapes[0]: a blend shape needs a \"name\""},
        {R"({"meshes": [{"name": "M", "vertices": [], "triangles": [], "blendShapes": [{"name": "S", "frames": []}]}]})",
         "meshes[0].blendShapes[0].frames: expected an array of at least one frame"},
        {R"({"meshes": [{"name": "M", "vertices": [], "triangles": [], "blendShapes": [{"name": "S", "frames": [{"vertices": []}]}]}]})",
         "meshes[0].blendShapes[0].frames[0]: a frame needs the \"weight\" it applies fully at"},
        {R"({"meshes": [{"name": "M", "vertices": [], "triangles": [], "blendShapes": [{"name": "S", "frames": [{"weight": 0, "vertices": []}]}]}]})",
         "meshes[0].blendShapes[0].frames[0].weight: expected a full weight above 0"},
        {R"({"meshes": [{"name": "M", "vertices": [], "triangles": [], "blendShapes": [{"name": "S", "frames": [
             {"weight": 50, "vertices": []}, {"weight": 50, "vertices": []}]}]}]})",
         "meshes[0].blendShapes[0].frames[1].weight: expected a full weight above the previous frame's"},
        {R"({"meshes": [{"name": "M", "vertices": [], "triangles": [], "blendShapes": [{"name": "S", "frames": [{"weight": 50}]}]}]})",
         "meshes[0].blendShapes[0].frames[0]: a frame needs the \"vertices\" it moves"},
        {R"({"meshes": [{"name": "M", "vertices": [], "triangles": [], "blendShapes": [{"name": "S", "frames": [
             {"weight": 50, "vertices": [{"dv": [0, 0, 0]}]}]}]}]})",
         "meshes[0].blendShapes[0].frames[0].vertices[0]: a moved vertex needs its \"index\""},
        {R"({"meshes": [{"name": "M", "vertices": [], "triangles": [], "blendShapes": [{"name": "S", "frames": [
             {"weight": 50, "vertices": [{"index": -1}]}]}]}]})",
         "meshes[0].blendShapes[0].frames[0].vertices[0].index: expected a whole number"},
        {R"({"meshes": [{"name": "M", "vertices": [], "triangles": [], "blendShapes": [{"name": "S", "frames": [
             {"weight": 50, "vertices": [{"index": 0, "dn": [0, 0]}]}]}]}]})",
         "meshes[0].blendShapes[0].frames[0].vertices[0].dn: expected an array of 3 finite numbers"},
        {R"({"meshes": [{"name": "M", "vertices": [], "triangles": [], "blendShapes": [{"name": "S", "frames": [
             {"weight": 50, "vertices": [{"index": 0, "dw": [0, 0, 0]}]}]}]}]})",
         "meshes[0].blendShapes[0].frames[0].vertices[0]: unknown key \"dw\""},
        {R"({"managers": [{"class": "RenderSettings"}, {"class": "RenderSettings"}]})",
         "managers[1].class: \"RenderSettings\" is listed twice"},
        {R"({"managers": [{"class": "RenderSettings", "values": {}}]})", "managers[0]: unknown key \"values\""},
        {R"({"managers": [{"class": "RenderSettings", "fields": [1]}]})",
         "managers[0].fields: expected an object of field names and values"},
        {R"({"gameObjects": [{"name": "A", "scripts": [{"fields": {}}]}]})",
         "gameObjects[0].scripts[0]: a script component needs a \"class\""},
        {R"({"gameObjects": [{"name": "A", "scripts": [{"class": "M", "m_Enabled": 0}]}]})",
         "gameObjects[0].scripts[0].m_Enabled: expected true or false"},
        {R"({"gameObjects": [{"name": "A", "scripts": [{"class": "M", "enabled": false}]}]})",
         "gameObjects[0].scripts[0]: unknown key \"enabled\""},
        {R"({"gameObjects": [{"name": "A", "scripts": {"class": "Mover"}}]})",
         "gameObjects[0].scripts: expected an array of script components"},
        {R"({"gameObjects": [{"name": "A", "scripts": [{"class": "M", "fields": {"t": {"ref": "b", "file": 1}}}]}]})",
         "gameObjects[0].scripts[0].fields.t: unknown key \"file\""},
        {R"({"gameObjects": [{"name": "A", "scripts": [{"class": "M", "fields": {"t": {"ref": ""}}}]}]})",
         "gameObjects[0].scripts[0].fields.t.ref: must not be empty"},
        {R"({"gameObjects": [{"name": "A", "id": 3}]})", "gameObjects[0].id: expected a string"},
        // A queue beyond 32 bits would wrap into another queue.
        {R"({"materials": [{"name": "M", "shader": "S", "renderQueue": 4294969296}]})",
         "materials[0].renderQueue: expected a whole number (-1 for the shader's queue)"},
        {R"({"materials": [{"name": "M", "shader": "S", "renderQueue": -2}]})", "materials[0].renderQueue"},
    };
    for (const BadScene& scene : cases)
    {
        // A fresh description and error for each entry keep one case from hiding the outcome of
        // another.
        SceneDescription description;
        std::string error;
        EXPECT_FALSE(ParseSceneDescription(scene.text, "Scenes/A.json", description, error)) << scene.text;
        // A search instead of equality lets an entry give just the place, as "fonts[0].size" does
        // for the size 5000 after the entry above it has pinned the full wording.
        EXPECT_NE(error.find(scene.expected), std::string::npos) << scene.text << "\n  gave: " << error;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: the file name must lead the message even where the entry leaves it out.
        EXPECT_EQ(error.rfind("Scenes/A.json: ", 0), 0u) << error;
    }
}

// The root object sets nearly all its values to something other than the default and the child
// gives only a name, so one parse shows both that values are kept and that missing ones are filled
// in.
TEST(SceneDescriptionTest, AValidSceneKeepsEveryValueAndDefaultsTheRest)
{
    // The script fields cover the kinds of value a field can take: number, boolean, string, nested
    // list, nested object, reference and null.
    const char* text = R"({
        "managers": [{"class": "RenderSettings"}],
        "gameObjects": [{"name": "Root", "layer": 5, "tag": 7, "active": false,
                         "transform": {"position": [1, 2, 3], "eulerAngles": [0, 90, 0], "scale": [2, 2, 2]},
                         "components": ["MeshFilter"], "id": "root",
                         "scripts": [{"class": "Game.Mover", "fields": {"speed": 2.5, "on": true, "label": "x",
                                      "path": [[1, 2, 3]], "inner": {"count": 2}, "target": {"ref": "root",
                                      "component": "Transform"}, "none": null}}],
                         "children": [{"name": "Child"}]}],
        "sharedAssets": [{"name": "Prefab", "resourcePath": "prefabs/one"}]
    })";
    SceneDescription scene;
    std::string error;
    ASSERT_TRUE(ParseSceneDescription(text, "Scenes/A.json", scene, error)) << error;
    // Sizes are asserted before indexing, because a failed ASSERT leaves the test instead of
    // reading past the end of the vector.
    ASSERT_EQ(scene.gameObjects.size(), 1u);
    const GameObjectDescription& root = scene.gameObjects[0];
    EXPECT_EQ(root.name, "Root");
    EXPECT_EQ(root.layer, 5u);
    EXPECT_EQ(root.tag, 7);
    EXPECT_FALSE(root.active);
    EXPECT_EQ(root.transform.position, Vector3f(1, 2, 3));
    // Angles are kept as written, with a flag saying that they were given, since a transform may
    // hold either "rotation" or "eulerAngles" but not both.
    EXPECT_TRUE(root.transform.hasEulerAngles);
    EXPECT_EQ(root.transform.eulerAngles, Vector3f(0, 90, 0));
    EXPECT_EQ(root.components, (std::vector<std::string>{"MeshFilter"}));
    EXPECT_EQ(root.id, "root");
    ASSERT_EQ(root.scripts.size(), 1u);
    EXPECT_EQ(root.scripts[0].className, "Game.Mover");
    const DescribedFields& fields = root.scripts[0].fields;
    // The null field "none" is one of the seven, so a null is stored rather than dropped.
    ASSERT_EQ(fields.size(), 7u);
    EXPECT_EQ(fields.at("speed").kind, DescribedValue::kNumber);
    EXPECT_EQ(fields.at("speed").number, 2.5);
    // Booleans share the number member, with true stored as 1.
    EXPECT_EQ(fields.at("on").number, 1.0);
    EXPECT_EQ(fields.at("label").text, "x");
    ASSERT_EQ(fields.at("path").kind, DescribedValue::kList);
    // The value of "path" is a list holding one list, so elements[0].elements[2] is the third
    // number of [1, 2, 3].
    EXPECT_EQ(fields.at("path").elements[0].elements[2].number, 3.0);
    // A value remembers its own place down to the inner index, so a complaint made after parsing
    // can still name the entry.
    EXPECT_EQ(fields.at("path").elements[0].elements[2].where, "gameObjects[0].scripts[0].fields.path[0][2]");
    EXPECT_EQ(fields.at("inner").kind, DescribedValue::kObject);
    EXPECT_EQ(fields.at("inner").fields.at("count").number, 2.0);
    // An object with a "ref" key is read as a reference, while "inner", which has none, stays a
    // plain object with its own fields.
    EXPECT_EQ(fields.at("target").kind, DescribedValue::kReference);
    EXPECT_EQ(fields.at("target").referenceID, "root");
    EXPECT_EQ(fields.at("target").referenceComponent, "Transform");
    EXPECT_EQ(fields.at("none").kind, DescribedValue::kNullReference);
    ASSERT_EQ(root.children.size(), 1u);
    const GameObjectDescription& child = root.children[0];
    // The parent is inactive and scaled by 2, so an active child with scale 1 shows that defaults
    // are fixed and not taken from the parent.
    EXPECT_TRUE(child.active);
    EXPECT_EQ(child.transform.scale, Vector3f(1, 1, 1));
    EXPECT_EQ(child.transform.rotation, Quaternionf::identity());
    EXPECT_EQ(scene.managers[0].className, "RenderSettings");
    EXPECT_EQ(scene.sharedAssets[0].resourcePath, "prefabs/one");
}

// Input nested far too deep has to end in an ordinary error, because code that recurses once per
// level could exhaust the stack. A deep but sensible hierarchy must still load.
TEST(SceneDescriptionTest, NestingTooDeepToWalkIsRefused)
{
    // Builds a chain of depth objects named A, each the only child of the one before, with B at
    // the bottom. hierarchy(1) gives one A whose children array holds B. Each A adds two levels of
    // JSON nesting, its object and its children array.
    const auto hierarchy = [](int depth) {
        std::string text = R"({"gameObjects": [)";
        for (int i = 0; i < depth; ++i)
            text += R"({"name": "A", "children": [)";
        text += R"({"name": "B"})";
        for (int i = 0; i < depth; ++i)
            text += "]}";
        // Closes the gameObjects array and the top-level object, after the loop has closed one
        // array and one object for each A.
        return text + "]}";
    };
    // Game objects in children and a value of lists in lists, each too deep to walk.
    const int tooDeep = 100000;
    // Puts the number 1 inside 100000 arrays where a float belongs. The nesting error must win
    // over any complaint about the type of the value.
    const std::string lists = R"({"materials": [{"name": "M", "shader": "S", "floats": {"_X": )" +
                              std::string(tooDeep, '[') + "1" + std::string(tooDeep, ']') + "}}]}";
    for (const std::string& text : {hierarchy(tooDeep), lists})
    {
        SceneDescription scene;
        std::string error;
        EXPECT_FALSE(ParseSceneDescription(text, "Scenes/A.json", scene, error));
        // The limit concerns the document as a whole, so the message has the file name but no
        // entry path, and it is the same for both texts.
        EXPECT_EQ(error, "Scenes/A.json: arrays and objects are nested more than 2000 deep");
    }

    // A hierarchy as deep as any scene has is read as given.
    SceneDescription scene;
    std::string error;
    // With 400 levels the brackets go 803 deep: 2 for the top object and its array, 800 for the A
    // objects and their arrays, and 1 for B. That is well under the limit of 2000.
    ASSERT_TRUE(ParseSceneDescription(hierarchy(400), "Scenes/A.json", scene, error)) << error;
    int depth = 0;
    // Follows the first child until an object has none. One step is counted for each A and the
    // walk stops at B, so the count equals the depth asked for. The pointer stays valid because
    // the scene is not changed meanwhile.
    for (const GameObjectDescription* at = &scene.gameObjects.at(0); !at->children.empty(); at = &at->children[0])
        ++depth;
    EXPECT_EQ(depth, 400);
}

// Opening a folder may succeed, so checking the open alone would let it pass as an empty file. The
// project's level list, a shader file and a mesh's OBJ file must each notice the failed read.
TEST(SceneDescriptionTest, AFolderNamedAsAFileIsRefusedAsUnreadable)
{
    // A folder opens like a file and fails only when read.
    TemporaryFolder content;
    ASSERT_TRUE(std::filesystem::create_directory(content / "Folder"));
    ProjectDescription project;
    std::string error;
    EXPECT_FALSE(ParseProjectDescription(R"({"levels": ["Folder"]})", "Project.json", content.Path(), project, error));
    EXPECT_EQ(error, "Project.json: levels[0]: cannot read the scene file " + (content / "Folder"));

    // These messages end in a space because the folder's path is known only at run time and is
    // appended in the loop.
    const BadScene cases[] = {
        {R"({"shaders": [{"file": "Folder"}]})", "Scenes/A.json: shaders[0].file: cannot read "},
        {R"({"meshes": [{"name": "M", "obj": "Folder"}]})", "Scenes/A.json: meshes[0].obj: cannot read "},
    };
    for (const BadScene& c : cases)
    {
        SceneDescription scene;
        // The content folder is passed here, unlike in the other scene tests, so that the relative
        // name "Folder" leads to the directory just created.
        EXPECT_FALSE(ParseSceneDescription(c.text, "Scenes/A.json", scene, error, content.Path())) << c.text;
        EXPECT_EQ(error, c.expected + (content / "Folder"));
    }
}

// Parsing a project also reaches for the scene files it lists, so a missing list, an unreadable
// file and a path that leaves the content folder are three separate refusals.
TEST(SceneDescriptionTest, AProjectNeedsLevelsThatCanBeRead)
{
    ProjectDescription project;
    std::string error;
    EXPECT_FALSE(ParseProjectDescription(R"({"globalManagers": []})", "Project.json", "/nonexistent", project, error));
    EXPECT_NE(error.find("a project needs \"levels\""), std::string::npos) << error;
    // The path is well formed and stays inside the folder, so the parser gets as far as reading
    // and reports the joined path.
    EXPECT_FALSE(ParseProjectDescription(R"({"levels": ["Missing.json"]})", "Project.json", "/nonexistent", project,
                                         error));
    EXPECT_NE(error.find("levels[0]: cannot read the scene file /nonexistent/Missing.json"), std::string::npos)
        << error;
    // Three ways out of the folder: a leading parent step, a climb hidden behind a subfolder,
    // where Scenes/../../Outside.json reduces to ../Outside.json, and an absolute path. The
    // message must be about the path and not about a failed read, even though the content folder
    // named here does not exist.
    for (const char* outside : {"../Outside.json", "Scenes/../../Outside.json", "/tmp/Outside.json"})
    {
        const std::string text = std::string(R"({"levels": [")") + outside + R"("]})";
        EXPECT_FALSE(ParseProjectDescription(text, "Project.json", "/nonexistent", project, error)) << outside;
        EXPECT_NE(error.find("Project.json: levels[0]: expected a path inside the content folder"), std::string::npos)
            << error;
    }
}
// A valid project with two bundles fixes the defaults, the order and the mapping of keys to
// members. The table after it then breaks one rule at a time.
TEST(SceneDescriptionTest, AssetBundlesNameTheirAssetsByLowerCasePathsAndFileNamesThatStayInTheFolder)
{
    TemporaryFolder content;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the parser reads it. An empty object is enough for a valid scene, so the level
    // never causes the errors tested below.
    std::ofstream(content / "A.json") << "{}";
    // Left open on purpose: the texts that follow supply the bundle entries and then close the
    // array and the object with "]}".
    const std::string prefix = R"({"levels": ["A.json"], "assetBundles": [)";
    ProjectDescription project;
    std::string error;
    ASSERT_TRUE(ParseProjectDescription(prefix + R"({"name": "reef", "assets": {"reef/b": {"prefab": "Fish"},
        "reef/a": {"asset": "Plate", "class": "Mesh"}}, "mainAsset": "reef/b"},
        {"name": "raw", "compressed": false, "assets": {"x": {"asset": "Plate"}}}]})",
                                        "Project.json", content.Path(), project, error))
        << error;
    ASSERT_EQ(project.assetBundles.size(), 2u);
    const AssetBundleDescription& reef = project.assetBundles[0];
    // The first bundle does not mention compression and comes out compressed; the second turns it
    // off explicitly.
    EXPECT_TRUE(reef.compressed);
    EXPECT_EQ(reef.mainAsset, "reef/b");
    ASSERT_EQ(reef.assets.size(), 2u);
    // Assets come out sorted by path, not in written order: the text lists reef/b before reef/a.
    EXPECT_EQ(reef.assets[0].first, "reef/a");
    // The key chooses the kind, "asset" or "prefab". Its value becomes referenceID, and an
    // optional "class" goes into referenceComponent, the member that holds the component name for
    // scene references.
    EXPECT_EQ(reef.assets[0].second.kind, DescribedValue::kAsset);
    EXPECT_EQ(reef.assets[0].second.referenceComponent, "Mesh");
    EXPECT_EQ(reef.assets[1].second.kind, DescribedValue::kPrefab);
    EXPECT_EQ(reef.assets[1].second.referenceID, "Fish");
    EXPECT_FALSE(project.assetBundles[1].compressed);

    // Each text is what goes inside the assetBundles array, so the duplicate-name case can hold
    // two entries, and its error names index 1, the later one. Names such as "../up" and ".." are
    // refused because a bundle's name must stay a plain file name within its folder.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"assets": {"a": {"asset": "P"}}})", "assetBundles[0]: an asset bundle needs a \"name\""},
        {R"({"name": "../up", "assets": {"a": {"asset": "P"}}})", "assetBundles[0].name: a bundle's name"},
        {R"({"name": "..", "assets": {"a": {"asset": "P"}}})", "assetBundles[0].name: a bundle's name"},
        {R"({"name": "b", "assets": {}})", "assetBundles[0].assets: expected an object"},
        {R"({"name": "b", "assets": {"Fish": {"asset": "P"}}})", "resource paths are looked up in lower case"},
        {R"({"name": "b", "assets": {"a": "P"}})", "assetBundles[0].assets.a: expected {\"prefab\""},
        {R"({"name": "b", "assets": {"a": {"asset": "P"}}, "mainAsset": "c"})",
         "assetBundles[0].mainAsset: \"c\" is not one of the bundle's assets"},
        {R"({"name": "b", "assets": {"a": {"asset": "P"}}}, {"name": "b", "assets": {"a": {"asset": "P"}}})",
         "assetBundles[1].name: \"b\" is the name of an earlier bundle"},
        {R"({"name": "b", "assets": {"a": {"asset": "P"}}, "level": 1})", "level"},
    };
    for (const auto& [text, expected] : cases)
    {
        // A new project for each case keeps bundles from an earlier parse out of the
        // duplicate-name check.
        ProjectDescription bad;
        EXPECT_FALSE(ParseProjectDescription(prefix + text + "]}", "Project.json", content.Path(), bad, error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}
} // namespace
