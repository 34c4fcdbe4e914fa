#pragma once

#include "Runtime/Animator/AvatarBuilder.h"

#include "Runtime/Core/Math/Vector4.h"
#include "Tools/DataBuilder/MeshAssetDescription.h"
#include "Tools/DataBuilder/NavTileSetWriter.h"

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

#include <map>
#include <memory>
#include <array>
#include <limits>
#include <string>
#include <vector>

// The plain records a project description in Content/ is read into. Reading checks the shape
// and the value ranges; class names are checked against the engine when the objects are made.

class DesignValues;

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
        // {"prefab": name, "path": "Child/Grandchild", "component": class}: the prefab asset's root,
        // or the object at the path below it (in `text`), or one of its components. A prefab that
        // names itself so refers to its own parts, and every copy to the copy's.
        kPrefab,
        // {"asset": name, "class": class}: an asset of the scene by name (text), of the class when
        // several share the name (referenceComponent).
        kAsset,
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
    // A vector the builder made for a vector field (Vector2, Vector3, ...): a list whose numbers
    // are held in `components` instead of as elements, and go to the field as its components.
    bool isComponents = false;
    std::vector<double> components;
};
using DescribedFields = std::map<std::string, DescribedValue>;

// A script component: a class of the project's script assemblies ("Mover" or "Game.Mover") and
// values for some of its serialized fields; the others keep what the class's constructor gives.
struct ScriptComponentDescription
{
    std::string className;
    DescribedFields fields;
    // The behaviour's own "m_Enabled": a disabled behaviour is written with its flag off.
    bool enabled = true;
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
    // Shared assets only: script fields can name the object's behaviours by the object's name, as
    // they name an atlas (a clip library).
    bool namedBehaviours = false;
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

// An asset given only by its name and its fields by the names the class serializes: a
// RenderTexture (a camera's "m_TargetTexture" names it; "m_Width", "m_Height", "m_DepthFormat") or
// an AnimationClip ("m_WrapMode", "m_FloatCurves", "m_Compressed"; components and script fields
// name it).
struct FieldAssetDescription
{
    std::string name;
    DescribedFields fields;
    std::string where;
};
using RenderTextureDescription = FieldAssetDescription;

// An avatar built at build time on the scene's hierarchy below the game object "root" names: a
// humanoid from its bone mapping, or a generic skeleton with an optional root-motion bone. A
// humanoid without skeleton bones takes every transform's current local pose.
struct AvatarDescription
{
    std::string name;
    std::string root; // a game object's "id"
    bool human = false;
    bool skeletonBonesGiven = false;
    HumanDescription description;
    std::string where;
};

// A state's motion in an animator controller: a clip of the scene, a 1-D blend of child motions by
// a float parameter, each child at its threshold (ascending), or a 2-D blend by two float
// parameters, each child at its position.
struct ControllerMotionDescription
{
    std::string clip; // empty for a blend
    std::string blendParameter;
    std::string blendParameterY; // 2-D blends only
    uint32_t blendType = 0;      // 0 1-D, 1 simple directional, 2 freeform directional, 3 freeform Cartesian
    std::vector<ControllerMotionDescription> children;
    std::vector<float> thresholds;
    std::vector<std::array<float, 2>> positions;
};

struct ControllerConditionDescription
{
    std::string mode;      // "if", "ifNot", "greater", "less", "equals", "notEqual", "exitTime"
    std::string parameter; // none for "exitTime"
    float value = 0.0F;    // the threshold, or the normalised exit time
};

struct ControllerTransitionDescription
{
    std::string to; // a state of the same layer
    float duration = 0.0F;
    float offset = 0.0F;
    bool atomic = true;
    std::vector<ControllerConditionDescription> conditions;
};

struct ControllerStateDescription
{
    std::string name;
    float speed = 1.0F;
    bool hasMotion = false;
    ControllerMotionDescription motion;
    std::vector<ControllerTransitionDescription> transitions;
};

// A layer owns a state machine, or with "syncedWith" plays another layer's machine with motions
// of its own by state name.
struct ControllerLayerDescription
{
    std::string name;
    float weight = 0.0F;
    bool additive = false;
    bool hasBodyMask = false;
    std::vector<uint32_t> bodyParts; // bits of the human pose mask
    std::vector<std::pair<std::string, float>> maskTransforms;
    bool ikPass = false;
    std::string syncedWith;
    bool syncedTiming = false;
    std::map<std::string, ControllerMotionDescription> motions;
    std::string defaultState;
    std::vector<ControllerStateDescription> states;
    std::vector<ControllerTransitionDescription> anyState;
};

struct ControllerParameterDescription
{
    std::string name;
    std::string type; // "float", "int", "bool" or "trigger"
    float defaultValue = 0.0F;
};

// An animator controller in the compact form the builder turns into the controller's constant.
struct AnimatorControllerDescription
{
    std::string name;
    std::vector<ControllerParameterDescription> parameters;
    std::vector<ControllerLayerDescription> layers;
    std::string where;
};

// An override controller: a base controller of the scene and (original clip, replacement) names.
struct OverrideControllerDescription
{
    std::string name;
    std::string controller;
    std::vector<std::pair<std::string, std::string>> clips;
    std::string where;
};

// A script data object without a game object: a class of the script assemblies that derives from
// ScriptableObject and values for some of its fields. Script fields name it by its name
// ({"asset": name}); with a resource path Resources.Load finds it too.
struct ScriptAssetDescription
{
    std::string name;
    std::string resourcePath;
    ScriptComponentDescription script;
};
using AnimationClipDescription = FieldAssetDescription;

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
    // An atlas's or font's page material: without its shader it draws nothing of the page, so an
    // unknown shader name is an error rather than the error shader.
    bool pageMaterial = false;
};

// A named point on an atlas image: pixels from the image's anchor (x to the right, y down as the
// image's rows run) and an angle in degrees about z.
struct AtlasAttachPointDescription
{
    std::string name;
    float position[2] = {0, 0};
    float angle = 0.0F;
};

// One image of a sprite atlas: its sprite's name (ids follow the order of the list), the PNG
// file, whether fully transparent rows and columns at its edges are cut off, its anchor (the
// origin, in pixels of the untrimmed image from its top-left corner), collider settings and
// attach points.
struct AtlasImageDescription
{
    std::string name;
    std::string image;
    bool trim = true;
    // One of the nine reference points (0 lower left .. 8 upper right), or a pixel position.
    int anchorPoint = 4;
    bool anchorInPixels = false;
    float anchor[2] = {0, 0};
    // The sprite definition's collider kind (0 unset, 1 none, 2 box, 3 a mesh traced from the
    // opaque pixels) and physics (0 3-D, 1 2-D).
    int colliderKind = 0;
    int physicsMode = 0;
    // Depth of a 3-D box or mesh collider, local units.
    float colliderDepth = 1.0F;
    std::vector<AtlasAttachPointDescription> attachPoints;
    std::string where;
};

// A sprite atlas packed from images: pages of at most maxPageSize pixels in the format, a
// material per page (the shader named, the page as "_MainTex"), and a shared asset holding the
// atlas behaviour (className) with its definitions, made for an orthographic size and a target
// screen height (the pixel-perfect factors).
struct AtlasDescription
{
    std::string name;
    std::string className = "qirnSpriteAtlas";
    std::string resourcePath;
    std::string format = "RGBA32";
    std::string shader;
    int maxPageSize = 2048;
    int padding = 2;
    int filterMode = 1;
    bool mipMap = false;
    float orthoSize = 3.2F;
    float targetHeight = 640.0F;
    std::vector<AtlasImageDescription> images;
    std::string where;
};

// A bitmap font baked from a font file (of the content folder, or under /usr/share/fonts) at a
// size in pixels: the characters given (code points) and glyph 0, looked up through an array
// indexed by code or through a map; kerning pairs between the characters when asked.
struct BitmapFontDescription
{
    std::string name;
    std::string className = "qirnBitmapFont";
    std::string file;
    std::string system;
    int size = 32;
    std::vector<uint32_t> characters;
    bool lookupByMap = false;
    bool kerning = true;
    int padding = 1;
    int maxPageSize = 1024;
    std::string shader;
    std::string format = "RGBA32";
    float orthoSize = 3.2F;
    float targetHeight = 640.0F;
    std::string resourcePath;
    std::string where;
};

// An AudioClip asset: the bytes of a WAV, Ogg Vorbis or MP3 file (relative to the content folder),
// kept as they are for the kit to decode. Load type 0 decodes on load, 1 keeps the compressed
// bytes in memory, 2 streams them from the level's resource file (".resS").
struct AudioClipDescription
{
    std::string name;
    std::string file;
    int loadType = 0;
    bool is3D = false;
    // A 16-bit WAV source is held as Ogg Vorbis at this quality (-0.1 .. 1.0); NaN keeps the bytes.
    float vorbisQuality = std::numeric_limits<float>::quiet_NaN();
    std::string where;
};

// A Sprite asset over a rectangle (texels, from the bottom left) of one of the scene's textures:
// the pivot as fractions of the rectangle, texels per world unit, the extrusion of a tight mesh
// and the mesh type (0 a quad over the rectangle, 1 a mesh that follows the opaque texels).
struct SpriteDescription
{
    std::string name;
    std::string texture;
    float rect[4] = {0, 0, 0, 0};
    float pivot[2] = {0.5f, 0.5f};
    float pixelsToUnits = 100.0f;
    uint32_t extrude = 0;
    int meshType = 1;
    std::string where;
};

// A navigation mesh asset (NavMesh), which the level's NavMeshSettings names ({"asset": name}):
// "tileSet" a file of the tile set's bytes, stored as they are once the tile mesh accepts them, or
// the tiles declared by their polygons and off-mesh connections ("tiles"), written as a tile set.
struct NavMeshDescription
{
    std::string name;
    std::string tileSet;
    bool declared = false;
    NavMeshDeclaration declaration;
    // "heightmaps": [{"terrain": id}]: root game objects whose terrain collider names the terrain
    // data that refines the mesh's heights, at the object's position.
    std::vector<std::string> terrains;
    std::string where;
};

// A terrain asset (TerrainData), which terrain and terrain-collider components name by its name.
// "resolution" samples a side, adjusted as the engine's height map adjusts it (33, 65, 129 ...),
// over "size" [x, height, z]; "heights" a file of side x side 16-bit little-endian samples
// (0 ... 32766, x the slow index; absent: flat). The engine's height map computes the patch
// errors and heights' bounds. "splats" name textures of the scene with their tile size and
// offset; "alphamaps" a file of 8-bit layer weights, texel by texel (x fastest), one byte per
// layer, its side the square root of its texels; "treePrototypes" name prefabs; "trees" place
// instances in coordinates normalised to the terrain; "fields" sets other serialized fields by
// name.
struct TerrainDataDescription
{
    struct Splat
    {
        std::string texture;
        float tileSize[2] = {15.0F, 15.0F};
        float tileOffset[2] = {0.0F, 0.0F};
    };
    struct Tree
    {
        uint64_t prototype = 0;
        float position[3] = {0.0F, 0.0F, 0.0F};
        float widthScale = 1.0F;
        float heightScale = 1.0F;
    };
    std::string name;
    uint64_t resolution = 33;
    float size[3] = {100.0F, 30.0F, 100.0F};
    std::string heights;
    std::vector<Splat> splats;
    std::string alphamaps;
    std::vector<std::string> treePrototypes;
    std::vector<Tree> trees;
    DescribedFields fields;
    std::string where;
};

// A procedural package: the bytes of a package file of the procedural kit (below the content
// folder), stored as a SubstanceArchive of the name.
struct ProceduralPackageDescription
{
    std::string name;
    std::string file;
    std::string where;
};

// A procedural material: one graph (the prototype) of a package of the scene. Its inputs come
// from the graph, with the values given here by input name (1 to 4 numbers, or for an image input
// the name of a texture of the scene); its output textures are named after the graph's outputs.
// "shader" and "textures" are a material's (a slot's texture names an output of this material or
// a texture of the scene), "outputs" gives serialized fields of output textures by output name
// ("Format": 1 raw, 0 compressed), "fields" the material's other serialized fields.
struct ProceduralMaterialDescription
{
    struct InputValue
    {
        std::string name;
        std::vector<float> scalars;
        std::string texture;
        std::string where;
    };
    MaterialDescription material;
    std::string package;
    std::string prototype;
    std::vector<InputValue> inputs;
    std::map<std::string, DescribedFields> outputs;
    DescribedFields fields;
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
    // Written to the level's shared-assets file after the textures.
    std::vector<AudioClipDescription> audioClips;
    // Written to the level's shared-assets file after the textures, with their geometry.
    std::vector<SpriteDescription> sprites;
    // Written to the level's shared-assets file after the textures, each with its atlas.
    std::vector<FontDescription> fonts;
    // Written to the level's shared-assets file after the fonts.
    std::vector<RenderTextureDescription> renderTextures;
    std::vector<AnimationClipDescription> animationClips;
    // Written to the level's shared-assets file after the animation clips.
    std::vector<AvatarDescription> avatars;
    // Written after the avatars: the controllers, then the override controllers.
    std::vector<AnimatorControllerDescription> animatorControllers;
    std::vector<OverrideControllerDescription> overrideControllers;
    // Script data objects, written to the level's shared-assets file after the shared assets.
    std::vector<ScriptAssetDescription> scriptAssets;
    // Flare assets by their serialized fields ("m_FlareTexture" names a texture of the scene).
    std::vector<FieldAssetDescription> flares;
    // Light-probe sets by their serialized fields; the lightmap settings' "m_LightProbes" names one.
    std::vector<FieldAssetDescription> lightProbes;
    // Written to the level's shared-assets file after the textures, shaders first.
    std::vector<ShaderDescription> shaders;
    std::vector<MaterialDescription> materials;
    // Written after the materials: packages, then the procedural materials with their textures.
    std::vector<ProceduralPackageDescription> proceduralPackages;
    std::vector<ProceduralMaterialDescription> proceduralMaterials;
    // After the textures and prefabs their splats and trees name.
    std::vector<TerrainDataDescription> terrainData;
    // Written to the level's shared-assets file after the terrain data.
    std::vector<NavMeshDescription> navMeshes;
    // Packed into pages and materials of the level's shared-assets file, each with its atlas
    // asset; clip libraries and fields name their sprites.
    std::vector<AtlasDescription> atlases;
    // Baked into a glyph texture and a material each, with the font asset, after the atlases.
    std::vector<BitmapFontDescription> bitmapFonts;
    // Prefabs that fields of this scene name ({"prefab": "Fish/Clown"}), with their game objects
    // as read from "Prefabs/<name>.json", in the order first named. A prefab is written once, into
    // the shared assets of the first level naming it (with its resource path, listed by the
    // resource manager); later levels refer to that copy. Level 0 also lists, after its own, the
    // prefabs with a resource path that no level names, by name, and the prefabs they name.
    std::vector<std::pair<std::string, GameObjectDescription>> prefabs;
};

// An asset bundle written beside the Data folder's files as "<name>.vorta3d": the assets under
// their paths (lower case), each a reference to a prefab or a named asset of a level. Each asset
// takes along the objects it references, except managers and built-in resources.
struct AssetBundleDescription
{
    std::string name;
    // "VortaWeb" (LZMA) when set, "VortaRaw" (loadable from a file) otherwise.
    bool compressed = true;
    // In the order given; paths are unique.
    std::vector<std::pair<std::string, DescribedValue>> assets;
    // One of the paths, or empty for none.
    std::string mainAsset;
    std::string where;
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
    // The game's rules for its own content ("rules": "Rules.json"), checked before the build.
    std::string rulesFile;
    // The game's design file ("design": "Design/GameDesign.json"), whose values the descriptions
    // and the rules take with {"design": "section.name"}; null without one.
    std::string designFile;
    std::shared_ptr<const DesignValues> design;
    std::vector<AssetBundleDescription> assetBundles;
};

// Reads the project file and the scene files it names (paths relative to the project file's
// folder). False with the reason in errorText, naming the file and the offending entry.
bool ReadProjectDescription(const std::string& projectPath, ProjectDescription& out, std::string& errorText);
// The same for text already in memory; scene files are still read from disk relative to
// contentFolder.
bool ParseProjectDescription(const std::string& text, const std::string& sourceName, const std::string& contentFolder,
                             ProjectDescription& out, std::string& errorText);
// A mesh's "obj" file is read relative to contentFolder. With design values, the scene's and its
// prefabs' {"design": ...} objects are replaced by them first.
bool ParseSceneDescription(const std::string& text, const std::string& sourceName, SceneDescription& out,
                           std::string& errorText, const std::string& contentFolder = std::string(),
                           const DesignValues* design = nullptr);

// A whole file of the content folder; false when it cannot be opened or read (a folder included).
bool ReadTextFile(const std::string& path, std::string& out);
