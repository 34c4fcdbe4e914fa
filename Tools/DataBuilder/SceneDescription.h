#pragma once

#include "Runtime/Core/Math/Vector4.h"
#include "Tools/DataBuilder/MeshAssetDescription.h"

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

#include <map>
#include <array>
#include <string>
#include <vector>

// The plain records a project description in Content/ is read into. Reading checks the shape
// and the value ranges; class names are checked against the engine when the objects are made.

struct TransformDescription
{
    Vector3f position{0.0F, 0.0F, 0.0F};
    Quaternionf rotation = Quaternionf::identity();
    // Given in degrees instead of the rotation; applied through the transform's Euler setter.
    bool hasEulerAngles = false;
    Vector3f eulerAngles{0.0F, 0.0F, 0.0F};
    Vector3f scale{1.0F, 1.0F, 1.0F};
};

// A value as a description gives it, for a script field or a manager field. Numbers include
// true (1) and false (0); a list holds numbers for vectors, quaternions and matrices as well as
// the elements of lists and arrays; an object holds a nested serializable object's fields; a
// reference names a game object by its "id" and, optionally, one of its components by class.
struct DescribedValue
{
    enum Kind
    {
        kNumber,
        kString,
        kList,
        kObject,
        kReference,
        kNullReference,
        // {"prefab": name, "component": class}: the prefab asset's root or one of its components.
        kPrefab,
    };
    Kind kind = kNumber;
    double number = 0.0;
    std::string text;
    std::vector<DescribedValue> elements;
    std::map<std::string, DescribedValue> fields;
    std::string referenceID;
    std::string referenceComponent;
    // Where the value stands in its file, for messages.
    std::string where;
};
using DescribedFields = std::map<std::string, DescribedValue>;

// A script component: a class of the project's script assemblies ("Mover" or "Game.Mover") and
// values for some of its serialized fields; the others keep what the class's constructor gives.
struct ScriptComponentDescription
{
    std::string className;
    DescribedFields fields;
    std::string where;
};

struct GameObjectDescription
{
    std::string name;
    // Optional, unique in the project: the name references use.
    std::string id;
    uint32_t layer = 0;
    uint16_t tag = 0;
    bool active = true;
    TransformDescription transform;
    // Further components by engine class name, attached after the transform in this order.
    std::vector<std::string> components;
    // Fields of those components, by index in `components`: an entry given as
    // {"class": name, "fields": {...}} instead of a bare class name.
    std::map<size_t, DescribedFields> componentFields;
    // Script components, attached after the engine components in this order.
    std::vector<ScriptComponentDescription> scripts;
    std::vector<GameObjectDescription> children;
    // Shared assets only: the path under which the resource manager lists the asset (lower case).
    std::string resourcePath;
};

// A manager by class name, with the defaults its class resets to and the fields given.
struct ManagerDescription
{
    std::string className;
    DescribedFields fields;
    std::string where;
};

// A Texture2D asset: from a PNG file converted into the format, or from prepared data in the
// format (compressed formats the builder cannot encode). Paths are relative to the content folder.
struct TextureDescription
{
    std::string name;
    std::string image;    // a PNG file
    std::string prepared; // raw data in the format, levels bottom row first
    int width = 0;        // prepared data only
    int height = 0;
    std::string format = "RGBA32";
    bool mipMap = false;
    bool readable = true;
    bool linear = false;
    int filterMode = 1;
    int wrapMode = 0;
    int anisoLevel = 1;
    // The path under which the resource manager lists the texture (lower case), if any.
    std::string resourcePath;
    std::string where;
};

// A Shader asset from a text file of the content folder; it is listed in the script mapper under
// the name its text gives.
// A dynamic font: the bytes of a TTF (or OTF) file of the content folder, or of a system font
// under "/usr/share/fonts" (a Debian font package), rasterised at run time at `size` pixels into
// an atlas texture that the scene's materials can name by the font's name.
struct FontDescription
{
    std::string name;
    std::string file;   // relative to the content folder
    std::string system; // relative to /usr/share/fonts
    int size = 16;
    std::vector<std::string> names; // families to fall back on; the file's own comes first
    std::string material;           // a material of the scene, drawn with by default
    std::string where;
};

// A RenderTexture asset (a camera's "m_TargetTexture" names it): its fields by the names the class
// serializes ("m_Width", "m_Height", "m_DepthFormat").
struct RenderTextureDescription
{
    std::string name;
    DescribedFields fields;
    std::string where;
};

struct ShaderDescription
{
    std::string file;
    std::string text;
    std::string where;
    // The shader may be written with errors (it then draws with what is left of it, or with the
    // error shader); without it an error stops the build.
    bool allowFallback = false;
};

// A Material asset: a shader found by name (an unknown one leaves the material to draw with the
// error shader) and the values it saves for the shader's properties.
struct MaterialDescription
{
    struct TextureSlot
    {
        std::string property;
        // A texture of the same scene, by name; empty for none.
        std::string texture;
        float scale[2] = {1, 1};
        float offset[2] = {0, 0};
    };
    std::string name;
    std::string shader;
    std::vector<std::pair<std::string, float>> floats;
    std::vector<std::pair<std::string, std::array<float, 4>>> colors;
    std::vector<TextureSlot> textures;
    std::vector<std::string> keywords;
    int renderQueue = -1;
    std::string resourcePath;
    std::string where;
};

struct SceneDescription
{
    // The scene's path as the build settings list it, relative to the content folder.
    std::string path;
    std::vector<ManagerDescription> managers;
    std::vector<GameObjectDescription> gameObjects;
    // Written to the level's shared-assets file and listed in its preload data; the scene's
    // "clipLibraries" are read into shared assets after its "sharedAssets".
    std::vector<GameObjectDescription> sharedAssets;
    // Mesh assets, written to the level's shared-assets file after the game objects.
    std::vector<MeshDescription> meshes;
    // Written to the level's shared-assets file and listed in its preload data.
    std::vector<TextureDescription> textures;
    // Written to the level's shared-assets file after the textures, each with its atlas.
    std::vector<FontDescription> fonts;
    // Written to the level's shared-assets file after the fonts.
    std::vector<RenderTextureDescription> renderTextures;
    // Written to the level's shared-assets file after the textures, shaders first.
    std::vector<ShaderDescription> shaders;
    std::vector<MaterialDescription> materials;
    // Prefabs that fields of this scene name ({"prefab": "Fish/Clown"}), with their game objects
    // as read from "Prefabs/<name>.json", in the order first named. A prefab is written once, into
    // the shared assets of the first level naming it (with its resource path, listed by the
    // resource manager); later levels refer to that copy.
    std::vector<std::pair<std::string, GameObjectDescription>> prefabs;
};

struct ProjectDescription
{
    std::vector<ManagerDescription> globalManagers;
    // The game's script assemblies (file names in Data/Managed), loaded after the engine's.
    std::vector<std::string> scriptAssemblies;
    // Level 0 first; it is written into "mainData" with the global managers.
    std::vector<SceneDescription> levels;
    // The folder the project file is in; asset files are found relative to it.
    std::string contentFolder;
};

// Reads the project file and the scene files it names (paths relative to the project file's
// folder). False with the reason in errorText, naming the file and the offending entry.
bool ReadProjectDescription(const std::string& projectPath, ProjectDescription& out, std::string& errorText);
// The same for text already in memory; scene files are still read from disk relative to
// contentFolder.
bool ParseProjectDescription(const std::string& text, const std::string& sourceName, const std::string& contentFolder,
                             ProjectDescription& out, std::string& errorText);
// A mesh's "obj" file is read relative to contentFolder.
bool ParseSceneDescription(const std::string& text, const std::string& sourceName, SceneDescription& out,
                           std::string& errorText, const std::string& contentFolder = std::string());

// A whole file of the content folder; false when it cannot be opened or read (a folder included).
bool ReadTextFile(const std::string& path, std::string& out);
