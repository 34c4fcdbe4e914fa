#pragma once

#include "Runtime/Core/MemoryLabels.h"
#include "Tools/DataBuilder/DerivedCache.h"
#include "Tools/DataBuilder/SceneDescription.h"
#include "Tools/DataBuilder/ScriptComponentWriter.h"
#include "Tools/DataBuilder/SerializedFieldWriter.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

struct AtlasPage;
struct BakedFont;
struct PreparedPageTexture;
struct PackedAtlas;
class BuildJobs;
class Material;
class Object;
class ResourceManager;
class ScriptMapper;
class TerrainData;
class Texture;
class Texture2D;
namespace Vorta
{
class GameObject;
}

// One file of the Data folder as the builder lays it out: the objects it holds, each under its
// path ID, in ascending path-ID order.
struct BuiltFile
{
    struct Entry
    {
        int32_t pathID;
        int instanceID;
    };
    // The file's name inside the Data folder.
    std::string fileName;
    // The name other files' externals use for it.
    std::string externalName;
    std::vector<Entry> objects;
    // The bytes of its ".resS" companion (stream-from-file clips), written beside it when any.
    std::vector<uint8_t> streamedResource;
    // An atlas page's file, whose bytes follow from the atlas's inputs alone: kept in the cache
    // under this key (0: not cached). With bytesFromCache its object is a stand-in that other
    // files refer to, and the bytes are the cache's.
    uint64_t cachedBytesKey = 0;
    bool bytesFromCache = false;
    // Gives the stand-in its pixels, for when the cached bytes turn out damaged.
    std::function<bool()> fillStandIn;
    // A page drawn again over an earlier build's file of it, kept under redrawBaseKey (0: not
    // redrawn): that file with its rows from redrawFirstRow on (counted from the bottom,
    // redrawRowCount of them, given to drawRows) drawn again. Its object is a stand-in as well.
    uint64_t redrawBaseKey = 0;
    uint64_t redrawBaseAtlasKey = 0; // the earlier build's atlas
    int redrawWidth = 0, redrawHeight = 0, redrawFirstRow = 0, redrawRowCount = 0;
    std::function<void(uint8_t* rows)> drawRows;
};

// A clip's stored bytes and their type (20 WAV, 14 Ogg Vorbis, 13 MP3), or the error that
// stopped them.
struct PreparedAudioClip
{
    std::vector<uint8_t> bytes;
    int type = 0;
    std::string error;
};

// The clip's bytes from its file (below the content folder), a WAV source with a Vorbis quality
// encoded as Ogg Vorbis (taken from the cache when kept there, and kept when made). Touches no
// engine object, so jobs run it side by side. False with out.error naming the clip's place.
bool PrepareAudioClipBytes(const AudioClipDescription& description, const std::string& where,
                           const std::string& contentFolder, DerivedCache* cache, PreparedAudioClip& out);

// Turns a project description into live engine objects and writes them as the player's Data
// folder: "mainData" (the global managers and level 0), "level%d" for level 1 on (level i in
// file i - 1), "sharedassets%d.assets" for every level with its preload data at path ID 1,
// "sharedassets%d.atlas%d.page%d.assets" for each page of each atlas of a level (its texture
// alone, so that a change rewrites only the pages it reached), and the built-in resource file
// with every built-in resource at its fixed local ID.
//
// The objects are made by the object model's factories and stay owned by it; the builder
// destroys what it made when it is destroyed. Failures are logged and returned as false.
struct HeightmapData;

class DataBuilder
{
public:
    DataBuilder();
    ~DataBuilder();
    DataBuilder(const DataBuilder&) = delete;
    DataBuilder& operator=(const DataBuilder&) = delete;

    bool CreateObjects(const ProjectDescription& project);
    // Writes every file into the folder (created when missing). The object system must be
    // running and CreateObjects must have succeeded.
    bool WriteFiles(const std::string& outputFolder);

    const std::vector<BuiltFile>& GetFiles() const { return m_Files; }
    const BuiltFile* FindFile(const std::string& fileName) const;
    // The (file index, path ID) an instance ID is written under; false when it is not written.
    bool LocationOf(int instanceID, size_t& fileIndex, int32_t& pathID) const;
    // The roots of each level's scene, level 0 first.
    const std::vector<std::vector<int>>& GetLevelRoots() const { return m_LevelRoots; }

    // An asset bundle as CreateObjects made it: its AssetBundle object, written at local ID 1 of
    // "CAB-<name>", and the objects it takes along, from local ID 2 on in this order.
    struct BuiltBundle
    {
        std::string name;
        bool compressed = true;
        int bundleID = 0;
        std::vector<int> objects;
    };
    const std::vector<BuiltBundle>& GetBundles() const { return m_Bundles; }

    // Writes one file; the externals it needs are named by the files the references point into.
    // A file that already holds exactly these bytes is not touched.
    bool WriteFile(size_t fileIndex, const std::string& outputFolder);
    // The clip's bytes from its file, in the clip or (load type 2) in the file's resource companion.
    bool BuildAudioClip(const AudioClipDescription& description, const std::string& where, size_t fileIndex,
                        class AudioClip& clip);
    bool BuildAudioClip(const AudioClipDescription& description, const std::string& where, size_t fileIndex,
                        PreparedAudioClip prepared, class AudioClip& clip);
    static bool WriteStreamedResource(const BuiltFile& file, const std::string& path);
    // Files WriteFiles changed or made (the others held their bytes already).
    size_t GetFilesWritten() const { return m_FilesWritten; }
    // What the build reports besides errors: how each atlas packed.
    const std::vector<std::string>& GetReports() const { return m_Reports; }
    // Where packed atlases and baked fonts are kept between builds (none: every build makes them).
    void SetCacheFolder(const std::string& folder) { m_Cache.SetFolder(folder); }
    // Builds as another version of the builder would (kDataBuilderVersion unless set): it takes
    // nothing from the cache that this version kept. For tests of the cache.
    void SetCacheVersion(const std::string& version) { m_Cache.SetVersion(version); }
    const DerivedCache& GetCache() const { return m_Cache; }
    // The jobs that make the derived artefacts (atlases, bitmap fonts, encoded sounds) side by
    // side before the objects that hold them; none (the default) makes each where it is used.
    // Owned by the caller, which keeps them until CreateObjects returns.
    void SetJobs(const BuildJobs* jobs) { m_Jobs = jobs; }
    // Every encoded clip is one logical stream of this serial: the same sound, the same bytes.
    static constexpr int kVorbisStreamSerial = 1;

private:
    // The steps of CreateObjects. A step that fails has logged why.
    struct LevelAssets;
    // A new object of class T for the build, kept among the objects it made; null, with
    // "<where>: the <module> module is not registered", when its class is not (LevelAssets.h).
    template <class T>
    T* CreateBuiltObject(MemLabelId label, const std::string& where, const char* module);
    bool CheckRulesFile(const ProjectDescription& project);
    // Adds every level's file and shared-assets file, then the built-in resource file, whose index
    // it answers.
    size_t LayOutFiles(const ProjectDescription& project, std::vector<size_t>& levelFiles,
                       std::vector<size_t>& sharedFiles);
    // The global managers into the file; the resource manager and script mapper among them (null
    // when absent).
    bool CreateGlobalManagers(const ProjectDescription& project, size_t fileIndex, ResourceManager*& resources,
                              ScriptMapper*& shaderNames);
    bool CreateScene(const SceneDescription& scene, size_t level, size_t fileIndex);
    Object* CreatePreloadData(const LevelAssets& assets);
    // Each asset kind's step, in its writer's file.
    bool CreateSharedAssets(LevelAssets& assets);
    bool CreateScriptAssets(LevelAssets& assets);
    bool CreatePrefabAssets(LevelAssets& assets);
    bool CreateAtlasAssets(LevelAssets& assets);
    bool CreateAtlasPages(LevelAssets& assets);
    bool CreateMeshes(LevelAssets& assets);
    bool CreateTextures(LevelAssets& assets);
    bool CreateSprites(LevelAssets& assets);
    bool CreateRenderTextures(LevelAssets& assets);
    bool CreateAnimationClips(LevelAssets& assets);
    // Each avatar built on its scene's hierarchy; a builder's message stops the build.
    bool CreateAvatars(LevelAssets& assets);
    // Each controller built from its compact form, then each override controller on its base; a
    // name that finds nothing stops the build.
    bool CreateAnimatorControllers(LevelAssets& assets);
    bool CreateFlares(LevelAssets& assets);
    bool CreateLightProbes(LevelAssets& assets);
    bool CreateSceneFieldAssets(LevelAssets& assets, const std::vector<FieldAssetDescription>& list, int classID,
                                const char* what);
    bool CreateBitmapFonts(LevelAssets& assets);
    bool CreateDynamicFonts(LevelAssets& assets);
    bool SetFontMaterials(LevelAssets& assets);
    bool CreateAudioClips(LevelAssets& assets);
    // The scene's shaders and materials, the atlas pages' and bitmap fonts' materials after them.
    bool CreateLevelShaders(LevelAssets& assets);
    // The scene's procedural packages, then its procedural materials with their output textures,
    // after the materials (a procedural material's shader and texture slots are a material's).
    bool CreateProceduralAssets(LevelAssets& assets);
    bool CreateTerrainData(LevelAssets& assets);
    bool CreateNavMeshes(LevelAssets& assets);
    bool TerrainHeightmaps(const SceneDescription& scene, const NavMeshDescription& description,
                           std::vector<HeightmapData>& out) const;
    bool CreateAlphamaps(LevelAssets& assets, const TerrainDataDescription& description, const std::string& where,
                         TerrainData& data);
    // A material's saved properties, keywords, queue and shader from its description; a slot's
    // texture is found by name through findTexture (null: none of that name, an error).
    bool ApplyMaterialDescription(Material& material, const MaterialDescription& description, ScriptMapper* shaderNames,
                                  const std::function<Texture*(const std::string&)>& findTexture);
    bool ListLevelsInBuildSettings(const ProjectDescription& project, size_t fileIndex);
    // The project's asset bundles, once every object exists; written by WriteFiles after the files.
    bool CreateAssetBundles(const ProjectDescription& project);
    bool CreateAssetBundle(const AssetBundleDescription& description);
    // The object a bundle's asset entry names; false with the reason.
    bool ResolveBundleAsset(const DescribedValue& value, int& instanceID, std::string& reason) const;
    // Adds the object and, transitively, what it references to the bundle's objects (managers and
    // built-in resources stay in their files); the objects newly added or already there, in the
    // order first reached, go to `closure`.
    bool CollectBundleObjects(int instanceID, BuiltBundle& bundle, std::vector<int>& closure) const;
    bool WriteAssetBundle(const BuiltBundle& bundle, const std::string& outputFolder);
    std::vector<BuiltBundle> m_Bundles;

    size_t AddFile(const std::string& fileName, const std::string& externalName);
    void Place(size_t fileIndex, Object& object, int32_t pathID);
    void PlaceNext(size_t fileIndex, Object& object);
    // A script asset the builder has just made, kept with the objects it made and placed in level
    // 0's shared assets: a level's scene is read with instance IDs of its own, so a script in
    // "mainData" would become a second object of the same script whenever level 0 loads.
    void PlaceScript(Object& script);
    bool CreateManagers(const std::vector<ManagerDescription>& managers, bool global, size_t fileIndex,
                        const std::string& source);
    // `file` is the description's file (a scene's, or a prefab's for a prefab asset), `where` the
    // game object's place for messages.
    Vorta::GameObject* CreateGameObject(const GameObjectDescription& description, Vorta::GameObject* parent,
                                        size_t fileIndex, const std::string& file, const std::string& where,
                                        std::vector<int>* hierarchy);
    // The built-in resources; the hidden shaders among them are listed with the script mapper
    // (when the project has one), so that the engine finds them by name whatever the levels list.
    bool CreateBuiltinResources(size_t fileIndex, ScriptMapper* shaderNames);
    bool CreateBuiltinFont(const std::map<int32_t, Object*>& builtins);
    // The scene's shaders (listed in the script mapper by the names their texts give) and
    // materials, into its shared-assets file.
    bool CreateShadersAndMaterials(const SceneDescription& scene, ScriptMapper* shaderNames, ResourceManager* resources,
                                   const std::map<std::string, Texture2D*>& texturesByName, size_t fileIndex,
                                   std::vector<int>& preloadAssets);
    // `file`: the file that described the game object, which messages name.
    bool CreateScriptComponents(const GameObjectDescription& description, size_t fileIndex, const std::string& file,
                                std::vector<int>& behaviours);
    // The engine's terrain component ("Terrain" or "VortaEngine.Terrain") is the built-in script of
    // the resource file (local ID 12000), which every level's terrain shares; it is made the first
    // time a level names it.
    static bool IsBuiltinTerrainScript(const std::string& className);
    MonoScript* BuiltinTerrainScript(const std::string& where);
    bool ApplyScriptFields();
    // fromFile: the file of the component whose field holds the reference.
    bool ResolveReference(const DescribedValue& value, size_t fromFile, int& instanceID, std::string& reason) const;
    void DestroyCreatedObjects();
    // An atlas packed into `packed`, its behaviour made as a shared asset of the file.
    // With preparedError, the atlas was packed into `packed` already, failing with that error
    // when it is not empty.
    bool CreateAtlasAsset(const SceneDescription& scene, const AtlasDescription& atlas, PackedAtlas& packed,
                          const std::string* preparedError, size_t fileIndex, ResourceManager* resources,
                          std::vector<int>& preloadAssets);
    // A shared asset holding one behaviour of the class with the fields, noted under its name.
    bool CreateBehaviourAsset(const SceneDescription& scene, const std::string& name, const std::string& resourcePath,
                              const std::string& className, const std::string& where, DescribedFields fields,
                              size_t fileIndex, ResourceManager* resources, std::vector<int>& preloadAssets);
    // An empty texture of the name, noted among the scene's assets.
    Texture2D* CreateNamedTexture(const SceneDescription& scene, const AtlasDescription& atlas, const std::string& name);
    // With `converted`, the page's pixels converted to the texture's format by a job already.
    Texture2D* CreatePageTexture(const SceneDescription& scene, const AtlasDescription& atlas,
                                 const AtlasPage& page, const std::string& name,
                                 const PreparedPageTexture* converted = nullptr);
    bool FillPageTexture(Texture2D& texture, const std::string& where, const AtlasDescription& atlas,
                         const AtlasPage& page, const PreparedPageTexture* converted = nullptr);
    // A page texture without pixels, which only references to it read, with what gives it its
    // pixels should they be needed after all.
    Texture2D* CreateStandInPage(const SceneDescription& scene, const AtlasDescription& atlas, size_t page,
                                 BuiltFile& file);
    // Writes a redrawn page from the earlier file: the Data folder's while the cache's stamp says
    // it is as made, else the cache's copy while its hash holds; false when neither is at hand.
    bool WriteRedrawnPage(const BuiltFile& file, const std::string& path);
    // The redrawn rows written over the Data folder's file as made, when no name but the cache's
    // copy of the earlier build shares it; false (nothing written) when another name does or
    // the file cannot be written.
    bool RedrawInPlace(const BuiltFile& file, const std::string& path, size_t at, const std::vector<uint8_t>& rows);
    // The texture of an atlas page in a file of its own, made from the pixels or, when the cache
    // holds the file's bytes or the page is redrawn over its last build, as a stand-in for references.
    Texture2D* CreateAtlasPage(const SceneDescription& scene, const AtlasDescription& atlas, size_t atlasIndex,
                               PackedAtlas& packed, size_t page, size_t level);
    // A cached file that is still what the Data folder holds (as the cache's stamp of it says).
    bool IsStampCurrent(const BuiltFile& file, const std::string& path);
    // True when the cache stamped the file as it is now, with the key it was made from.
    bool ReadStamp(const std::string& path, uint64_t& stampedKey);
    // Packs the atlases, bakes the bitmap fonts and prepares the clips of every level with the
    // jobs, into m_Prepared; each is taken, error included, where the level makes it.
    void PrepareDerivedArtefacts(const ProjectDescription& project);
    // Writes the bytes as the file unless it already holds them (then untouched).
    bool WriteFileContents(const BuiltFile& file, const std::string& path, const std::vector<uint8_t>& contents);
    void StampFile(const BuiltFile& file, const std::string& path);

    std::vector<BuiltFile> m_Files;
    std::string m_ContentFolder;
    struct Location
    {
        size_t fileIndex;
        int32_t pathID;
    };
    std::map<int, Location> m_Locations;
    std::vector<int> m_Created;
    std::map<std::pair<std::string, std::string>, int> m_FontsByName;
    std::vector<std::vector<int>> m_LevelRoots;
    // Per file: the level whose scene or shared assets it holds, -1 for the built-in resources;
    // and per level, its scene file.
    std::vector<int> m_LevelOfFile;
    std::vector<size_t> m_SceneFileOfLevel;
    std::vector<int32_t> m_NextPathID;
    // Level 0's shared-assets file, which holds every script asset.
    size_t m_ScriptFile = 0;
    // The built-in resource file, and the terrain's built-in script once made (0 before).
    size_t m_ResourcesFile = 0;
    int m_TerrainScript = 0;
    bool m_Failed = false;
    size_t m_FilesWritten = 0;
    std::vector<std::string> m_Reports;
    DerivedCache m_Cache;
    const BuildJobs* m_Jobs = nullptr;
    // Per level, what PrepareDerivedArtefacts made, in description order (empty without jobs).
    struct PreparedLevel
    {
        std::vector<PackedAtlas> atlases;
        std::vector<std::string> atlasErrors;
        std::vector<BakedFont> fonts;
        std::vector<std::string> fontErrors;
        std::vector<PreparedAudioClip> clips;
        // What each printed on the console, printed when the level takes it.
        std::vector<std::string> atlasOutput, fontOutput, clipOutput;
        // Per atlas its pages, and per bitmap font its glyph texture, converted to the format.
        std::vector<std::vector<PreparedPageTexture>> atlasPages;
        std::vector<PreparedPageTexture> fontTextures;
    };
    std::vector<PreparedLevel> m_Prepared;
    // Descriptions the builder makes itself (atlas assets); pending fields point into them.
    std::list<GameObjectDescription> m_MadeDescriptions;
    // An asset of a scene by name, of the class when given; false with the reason.
    bool ResolveNamedAsset(const DescribedValue& value, const std::string& source, int& instanceID,
                           std::string& reason) const;
    // The same for a script field declared of fieldClass: of assets sharing the name, the one
    // the field can hold; one of another class is refused with both classes.
    bool ResolveScriptFieldAsset(const DescribedValue& value, MonoClass* fieldClass, const std::string& source,
                                 int& instanceID, std::string& reason) const;
    // The names of the source's assets that fit, each once, for the nearest names of a message.
    std::vector<std::string> AssetNamesWhere(const std::string& source,
                                             const std::function<bool(const Object&)>& fits) const;

    std::vector<std::string> m_ScriptAssemblies;
    ScriptComponentWriter m_ScriptWriter;
    // The scene being made, for messages.
    std::string m_Source;
    // Game objects by their described "id".
    std::map<std::string, int> m_DescribedIDs;
    struct PendingScriptFields
    {
        int behaviourID;
        const ScriptComponentDescription* description;
        // The scene whose assets its names resolve among, and the file that described it (the
        // scene or a prefab's), which messages name.
        std::string source;
        std::string file;
    };
    std::vector<PendingScriptFields> m_PendingScriptFields;
    // Engine component fields, set once every object (meshes included) exists.
    struct PendingComponentFields
    {
        int componentID;
        const DescribedFields* fields;
        std::string where;
        std::string source;
        // The file the fields were described in, which their own places are relative to.
        std::string file;
    };
    std::vector<PendingComponentFields> m_PendingComponentFields;
    // Mesh assets by scene path and name.
    std::map<std::pair<std::string, std::string>, int> m_MeshesByName;
    std::map<std::pair<std::string, std::string>, int> m_AudioClipsByName;
    // By (scene path, material name).
    std::map<std::pair<std::string, std::string>, int> m_MaterialsByName;
    bool ApplyComponentFields();
    // Manager fields given by serialized name, set once every asset exists.
    struct PendingManagerFields
    {
        int managerID;
        DescribedFields fields;
        std::string where;
        std::string source;
    };
    std::vector<PendingManagerFields> m_PendingManagerFields;
    bool ApplyManagerFields();
    // The network manager's prefab table, made once the prefab assets exist.
    struct PendingNetworkPrefabs
    {
        int managerID;
        DescribedValue names;
        std::string where;
    };
    std::vector<PendingNetworkPrefabs> m_PendingNetworkPrefabs;
    bool ApplyNetworkPrefabs();
    // Every named asset of a scene by (scene path, name), whatever its class: typed references
    // pick the one their field can hold.
    std::map<std::pair<std::string, std::string>, std::vector<int>> m_AssetsByName;
    // Prefab assets' roots by prefab name.
    std::map<std::string, int> m_PrefabAssets;
    // A game object asset of the level's shared-assets file, listed in its preload data (and, with
    // a resource path, by the resource manager with its hierarchy as dependencies).
    Vorta::GameObject* CreateSharedAsset(const GameObjectDescription& description, const std::string& file,
                                         const std::string& where, size_t fileIndex, ResourceManager* resources,
                                         std::vector<int>& preloadAssets);
    void NoteNamedAsset(const std::string& source, const std::string& name, Object& asset);
    // The scene's asset of that name derived from T, or null.
    template <class T>
    T* FindSceneAsset(const std::string& source, const std::string& name) const;
    // Lists the asset under its resource path; false, with the reason, without a resource manager
    // or when another asset (at `m_ResourcePathOwners`) already has the path.
    bool AddResource(ResourceManager* resources, const std::string& path, Object& asset, const std::string& where);
    std::map<std::string, std::string> m_ResourcePathOwners;
    // Each behaviour of a made shared asset, under the asset's name.
    void NoteNamedBehaviours(const std::string& source, const std::string& name, Vorta::GameObject& holder);
    bool ResolveTypedReference(const DescribedValue& value, int fieldClassID, const std::string& source,
                               size_t fromFile, int& instanceID, std::string& reason) const;
    // Resolves the references of the fields of an object placed in the builder's files, described in `source`.
    SerializedReferenceResolver ReferencesFrom(int objectID, const std::string& source) const;
    // A reference of a clip's description: an asset of the scene (a key of an object-reference
    // curve by its name, the class given when several share it), or a curve's script by its class
    // name; others as `typed` resolves them.
    bool ResolveClipReference(const DescribedValue& value, int fieldClassID, const std::string& source,
                              const std::string& where, const SerializedReferenceResolver& typed, int& instanceID,
                              std::string& reason);
};

// Starts the engine as the builder runs it; with a folder given, the managed runtime first, its
// script assemblies read from that folder's "Managed" folder (as the player reads them from
// Data/Managed). False (logged) when the runtime cannot start.
bool StartDataBuilderEngine(const std::string& assemblyFolder);
void StopDataBuilderEngine();

// The command line: vorta-data-builder <project file> <output folder> [<folder holding Managed>].
// The script assemblies come from the output folder's Managed folder unless another folder is
// given; the runtime starts only for projects with script assemblies. Returns the exit status.
int RunDataBuilder(int argc, char** argv);
