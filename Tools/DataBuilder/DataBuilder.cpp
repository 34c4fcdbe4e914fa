/*
 * Turns a project's descriptions into live engine objects and writes those objects as the player's
 * data files. CreateObjects lays out the files, makes managers, scenes and shared assets level by
 * level, and only then fills in fields that name other objects; WriteFiles serializes what it
 * left, so it comes second. The two halves meet in m_Files, which lists the objects of a file by
 * path ID, and m_Locations, which leads from an instance ID back to file and path ID. Objects are
 * held by instance ID, and m_Created remembers what DestroyCreatedObjects must take down. Values
 * that need objects not made yet wait in the m_Pending lists. On the way out, the cache and its
 * stamps decide whether a page file is left alone, redrawn in part or made in full.
 */
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/LevelAssets.h"
#include "Tools/DataBuilder/FontAssetBuilder.h"
#include "Runtime/Rendering/Font.h"

#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/AtlasBuilder.h"
#include "Tools/DataBuilder/BitmapFontBuilder.h"
#include "Tools/DataBuilder/BuildJobs.h"
#include "Tools/DataBuilder/BuiltinTextureBuilder.h"
#include "Tools/DataBuilder/SkinAssetWriter.h"
#include "Tools/DataBuilder/TextureAssetBuilder.h"
#include "Tools/TextureTool/TextureConversion.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/PrimitiveMeshes.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Shading/Glyphon/GlyphonParser.h"
#include "Runtime/Shading/Glyphon/ShaderErrors.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Shading/ShaderRendererKind.h"
#include "Tools/DataBuilder/ComponentFieldWriter.h"
#include "Tools/DataBuilder/ContentRules.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Tools/DataBuilder/ManagerFieldWriter.h"
#include "Tools/DataBuilder/ObjectWriter.h"

#include <fstream>
#include "Tools/DataBuilder/SerializedFieldWriter.h"
#include "Tools/DataBuilder/SoundConversion.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Vorta::GameObject;

namespace
{
// CreatePreloadData makes its object by this number, through Object::CreateByClassID, because no
// class of this name is used here that could supply a kClassID.
constexpr int kPreloadDataClassID = 150;
// CreateGlobalManagers refuses a project whose global managers do not include the class of each of
// these slots. Adding a slot here therefore makes that manager mandatory for projects.
constexpr size_t kPreloadedManagerSlots[] = {kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot,
                                             kGraphicsSettingsSlot, kQualitySettingsSlot};

// The number is the level's own index, so level 1 has "sharedassets1.assets" beside a scene file
// called "level0"; LevelFileName counts differently.
std::string SharedAssetsFileName(size_t levelIndex)
{
    return "sharedassets" + std::to_string(levelIndex) + ".assets";
}

// Writes the pieces as the file: beside it first and renamed over it, so that a reader never sees
// half a file. False (logged) when it cannot be written.
bool ReplaceFile(const std::string& path, BytePieces pieces)
{
    // The temporary name lies in the same folder as the target, so the rename below stays within
    // one file system and swaps the name in a single step.
    const std::string temporary = path + ".writing";
    FILE* out = fopen(temporary.c_str(), "wb");
    bool written = out != nullptr;
    // Once `written` is false nothing more is written, which also keeps fwrite away from a null
    // `out`. A piece of size 0 is passed over because its pointer may be null, as the data() of an
    // empty vector can be.
    for (const auto& [data, size] : pieces)
        written = written && (size == 0 || fwrite(data, 1, size, out) == size);
    // fclose flushes what is still buffered, so a full disk may show up only here. Its result
    // counts as much as that of the writes, and the file must be closed before it is renamed.
    const bool closed = out != nullptr && fclose(out) == 0;
    std::error_code error;
    if (!written || !closed)
    {
        // Whatever stood at the path before is untouched at this point; only the half-made
        // temporary goes. A failure to remove it is ignored, since the write error is the one
        // worth reporting.
        std::filesystem::remove(temporary, error);
        VORTA_ERROR("Cannot write %s", path.c_str());
        return false;
    }
    std::filesystem::rename(temporary, path, error);
    if (error)
    {
        std::filesystem::remove(temporary, error);
        VORTA_ERROR("Cannot write %s: %s", path.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

// Writes the bytes over part of the file, in place. False (logged) when it cannot be written.
bool WriteInPlace(const std::string& path, size_t at, const uint8_t* data, size_t size)
{
    // Opened without O_CREAT and O_TRUNC: the file has to exist already, and the bytes outside the
    // given range keep their values.
    const int out = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    bool written = out >= 0;
    size_t done = 0;
    while (written && done < size)
    {
        // pwrite may take fewer bytes than offered, so the loop goes on from where it stopped.
        // With size 10 and a first result of 6, `done` becomes 6 and the next call writes the last
        // 4 bytes at offset at + 6. An interrupted call is simply repeated.
        const ssize_t put = ::pwrite(out, data + done, size - done, off_t(at + done));
        if (put < 0 && errno == EINTR)
            continue;
        // A result of 0 is treated as a failure like a negative one; otherwise the loop could go
        // round forever without progress.
        written = put > 0;
        done += written ? size_t(put) : 0;
    }
    // The descriptor is closed after a failed write too. Such a failure can leave part of the
    // range changed; WriteRedrawnPage, when it gets false back, writes the whole page through
    // ReplaceFile instead.
    const bool closed = out >= 0 && ::close(out) == 0;
    if (!written || !closed)
    {
        VORTA_ERROR("Cannot write %s", path.c_str());
        return false;
    }
    return true;
}

// The cache's record of a file it gave the Data folder: the artefact's key, the file's size and
// its modification time, each 8 bytes.
uint64_t StampKeyOf(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    InputHash key;
    // The key comes from the absolute, normalised path, so "Data/x" and "./Data/x" given from the
    // same folder share one stamp. When no absolute path can be formed, the path is hashed as it
    // was given.
    key.Add(std::string("stamp"));
    key.Add(error ? path : absolute.lexically_normal().string());
    return key.value;
}

// The outputs mean something only when the result is true: `size` may already be set when reading
// the time fails. The time is a raw tick count of the file clock, which the stamps compare for
// equality and nothing else.
bool FileSizeAndTime(const std::string& path, uint64_t& size, uint64_t& time)
{
    std::error_code error;
    size = std::filesystem::file_size(path, error);
    if (error)
        return false;
    time = uint64_t(std::filesystem::last_write_time(path, error).time_since_epoch().count());
    return !error;
}

// Level 0 is "mainData", level 1 is "level0" and level 2 is "level1": after the first, the number
// in the name is one less than the index.
std::string LevelFileName(size_t levelIndex)
{
    return levelIndex == 0 ? std::string("mainData") : "level" + std::to_string(levelIndex - 1);
}

} // namespace

DataBuilder::DataBuilder() = default;

// The objects live exactly as long as the builder, so WriteFiles has to run on the same builder
// before it goes out of scope.
DataBuilder::~DataBuilder()
{
    DestroyCreatedObjects();
}

// Takes down what the builder made, in an order that matters: first the manager slots that point
// at its objects, then the game objects, then the remainder. A slot is cleared only when its
// manager is in m_Created, so a manager that somebody else put there stays in place.
void DataBuilder::DestroyCreatedObjects()
{
    // The script mapper's slot stops naming the builder's mapper before it goes.
    // So does the tag manager's, which renderers' sorting layers are found in.
    for (const int slot : {kScriptMapperSlot, kTagManagerSlot})
        if (Object* manager = ManagerTable::GetManager(slot))
            if (std::find(m_Created.begin(), m_Created.end(), manager->GetInstanceID()) != m_Created.end())
                ManagerTable::SetManager(slot, nullptr);
    // Game objects take their components with them; whatever is left goes one by one.
    for (int id : m_Created)
        if (auto* gameObject = ObjectCast<GameObject>(Object::FindLoaded(id)))
            DestroyObjectImmediateChecked(gameObject, true);
    // Components destroyed along with their game objects are still listed in m_Created. FindLoaded
    // no longer finds them, so this pass reaches only objects that are still alive.
    for (int id : m_Created)
        if (Object* object = Object::FindLoaded(id))
            DestroyObjectNow(object);
    m_Created.clear();
}

// The returned index is how other methods name the file. m_NextPathID grows in step with m_Files,
// so both can be read with the same index. Numbering starts at 1 because path ID 0, together with
// file ID 0, is what WriteFile writes for an empty reference.
size_t DataBuilder::AddFile(const std::string& fileName, const std::string& externalName)
{
    BuiltFile& file = m_Files.emplace_back();
    file.fileName = fileName;
    file.externalName = externalName;
    m_NextPathID.push_back(1);
    return m_Files.size() - 1;
}

// Compares the name on disk, not the external name other files refer to it by. The result points
// into m_Files and is null when no file has that name.
const BuiltFile* DataBuilder::FindFile(const std::string& fileName) const
{
    for (const BuiltFile& file : m_Files)
        if (file.fileName == fileName)
            return &file;
    return nullptr;
}

// Leaves both outputs alone when the object has not been placed. Callers rely on that: they preset
// the file index to m_Files.size(), which then reads as "in no file".
bool DataBuilder::LocationOf(int instanceID, size_t& fileIndex, int32_t& pathID) const
{
    auto found = m_Locations.find(instanceID);
    if (found == m_Locations.end())
        return false;
    fileIndex = found->second.fileIndex;
    pathID = found->second.pathID;
    return true;
}

// Records the object in the file's list and in m_Locations, so that writing and reference lookup
// agree. The caller must choose a path ID that is free in that file. The next free number only
// moves up: placing 12000 while the next is 5 makes it 12001, while placing 1 when the next is 2
// leaves it at 2.
void DataBuilder::Place(size_t fileIndex, Object& object, int32_t pathID)
{
    m_Files[fileIndex].objects.push_back({pathID, object.GetInstanceID()});
    m_Locations[object.GetInstanceID()] = {fileIndex, pathID};
    m_NextPathID[fileIndex] = std::max(m_NextPathID[fileIndex], pathID + 1);
}

// Takes the number after the highest one placed so far; gaps below a fixed path ID given to Place
// are not filled afterwards.
void DataBuilder::PlaceNext(size_t fileIndex, Object& object)
{
    Place(fileIndex, object, m_NextPathID[fileIndex]);
}

// Handed to m_ScriptWriter.ScriptForClass as the callback for script assets it makes. They land in
// m_ScriptFile, the shared assets of level 0, whichever level uses the class, so LayOutFiles must
// have run before.
void DataBuilder::PlaceScript(Object& script)
{
    m_Created.push_back(script.GetInstanceID());
    PlaceNext(m_ScriptFile, script);
}

// Makes one manager per description and places them in the order described. A description's fields
// go three ways: table fields are set at once, serialized fields wait for ApplyManagerFields, and
// a network manager's prefab list waits for ApplyNetworkPrefabs. The first error ends the call;
// managers made until then stay recorded for destruction.
bool DataBuilder::CreateManagers(const std::vector<ManagerDescription>& managers, bool global, size_t fileIndex,
                                 const std::string& source)
{
    const int baseClassID = global ? GlobalGameManager::kClassID : LevelGameManager::kClassID;
    for (const ManagerDescription& description : managers)
    {
        const int classID = Object::ClassIDOfCString(description.className.c_str());
        if (classID < 0)
        {
            VORTA_ERROR("%s: manager class \"%s\" is not a class of this engine", source.c_str(),
                        description.className.c_str());
            return false;
        }
        if (!Object::IsDerivedFrom(classID, baseClassID))
        {
            VORTA_ERROR("%s: \"%s\" is not a %s manager", source.c_str(), description.className.c_str(),
                        global ? "global" : "level");
            return false;
        }
        Object* manager = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
        if (manager == nullptr)
        {
            VORTA_ERROR("%s: cannot create a \"%s\"", source.c_str(), description.className.c_str());
            return false;
        }
        // Recorded before any of the steps below can fail, so that DestroyCreatedObjects finds the
        // manager on each early return.
        m_Created.push_back(manager->GetInstanceID());
        if (auto* scriptManager = ObjectCast<MonoManager>(manager))
        {
            // The assemblies load when the manager wakes, as in the player; the builder reads the
            // script classes through it.
            scriptManager->Reset();
            // The assembly list has to be stored, and the manager put in its slot, before it wakes
            // further down, since waking is what loads the assemblies.
            if (!SetScriptAssemblies(*scriptManager, ScriptComponentWriter::AssemblyList(m_ScriptAssemblies)))
                return false;
            ManagerTable::SetManager(kMonoManagerSlot, scriptManager);
            scriptManager->AwakeAfterLoad(kAwakeCreatedAtRuntime);
        }
        else
        {
            ResetAndAwakeNewObject(*manager);
        }
        // Renderers name their sorting layers as the project's tag manager lists them.
        if (global && ObjectCast<TagManager>(manager) != nullptr)
            ManagerTable::SetManager(kTagManagerSlot, manager);
        manager->SetName(description.className.c_str());
        // m_Source is still empty while the global managers are made, so their messages begin with
        // the description's own place. For a level's managers CreateScene has set it to the
        // scene's path.
        const std::string where = (m_Source.empty() ? std::string() : m_Source + ": ") + description.where;
        // The manager's own table first; every other name it serializes is set once the scene's
        // assets exist (a render settings' "m_SkyboxMaterial" names a material of the scene).
        DescribedFields tableFields;
        // The scene path is kept with the pending fields because m_Source will have moved on to a
        // later level by the time ApplyManagerFields looks up asset names.
        PendingManagerFields serialized{manager->GetInstanceID(), {}, where, m_Source};
        const std::vector<std::string> serializedNames = SerializedFieldNames(*manager);
        for (const auto& [name, value] : description.fields)
        {
            // Prefabs are made level by level after the managers, so their instance IDs are not
            // known yet. Only the names and their place in the description are stored.
            if (name == "networkPrefabs" && ObjectCast<NetworkManager>(manager) != nullptr)
            {
                m_PendingNetworkPrefabs.push_back({manager->GetInstanceID(), value, where + ".fields." + name});
                continue;
            }
            // A name known to both sides goes to the manager's table. So does a name known to
            // neither, which leaves it to SetManagerFields to answer for unknown names.
            if (!IsManagerTableField(*manager, name) &&
                std::find(serializedNames.begin(), serializedNames.end(), name) != serializedNames.end())
                serialized.fields.emplace(name, value);
            else
                tableFields.emplace(name, value);
        }
        if (!SetManagerFields(*manager, tableFields, where))
            return false;
        if (!serialized.fields.empty())
            m_PendingManagerFields.push_back(std::move(serialized));
        // Placed last, so a manager whose fields were refused never appears in the file's list.
        // CreateGlobalManagers later walks that list to find the managers it needs.
        PlaceNext(fileIndex, *manager);
    }
    return true;
}

namespace
{
// Fixed path ID of the terrain script in the built-in resource file. CreateBuiltinResources passes
// over the definition with this ID when a level's component has already had the script made.
constexpr int32_t kBuiltinTerrainScriptFileID = 12000;
} // namespace

// Accepts the short and the full class name. Components of this class take their script from the
// built-in resource file instead of m_ScriptFile.
bool DataBuilder::IsBuiltinTerrainScript(const std::string& className)
{
    return className == "Terrain" || className == "VortaEngine.Terrain";
}

// Makes the script at first need and remembers its instance ID in m_TerrainScript, where 0 means
// not made yet, so that terrains in several levels share one asset. It is placed in
// m_ResourcesFile, which LayOutFiles must have set. Null, with the reason logged, when the engine
// class cannot be found.
MonoScript* DataBuilder::BuiltinTerrainScript(const std::string& where)
{
    if (m_TerrainScript != 0)
        return ObjectCast<MonoScript>(Object::FindLoaded(m_TerrainScript));
    MonoScript* script = ScriptComponentWriter::CreateEngineScript("Terrain");
    if (script == nullptr)
    {
        VORTA_ERROR("%s: the built-in script \"Terrain\" needs the engine's Terrain class; the project has no "
                    "MonoManager that loads the engine assembly",
                    where.c_str());
        return nullptr;
    }
    m_Created.push_back(script->GetInstanceID());
    Place(m_ResourcesFile, *script, kBuiltinTerrainScriptFileID);
    m_TerrainScript = script->GetInstanceID();
    return script;
}

// Makes the object's behaviours without attaching them, and returns their instance IDs in the
// order described; CreateGameObject appends them at its very end. Their field values are not read
// here, since a field may name an object that does not exist yet.
bool DataBuilder::CreateScriptComponents(const GameObjectDescription& description, size_t fileIndex,
                                         const std::string& file, std::vector<int>& behaviours)
{
    for (const ScriptComponentDescription& scriptDescription : description.scripts)
    {
        const std::string where = file + ": " + scriptDescription.where;
        MonoScript* script =
            IsBuiltinTerrainScript(scriptDescription.className)
                ? BuiltinTerrainScript(where)
                : m_ScriptWriter.ScriptForClass(scriptDescription.className, where,
                                                [this](Object& made) { PlaceScript(made); });
        if (script == nullptr)
            return false;
        MonoBehaviour* behaviour = m_ScriptWriter.CreateBehaviour(*script, where);
        if (behaviour == nullptr)
            return false;
        // Not yet on its game object: the flag is only stored, no script method runs.
        if (!scriptDescription.enabled)
            behaviour->SetEnabled(false);
        m_Created.push_back(behaviour->GetInstanceID());
        PlaceNext(fileIndex, *behaviour);
        behaviours.push_back(behaviour->GetInstanceID());
        // Keeps a pointer to the description rather than its contents, so the project description
        // must stay where it is until ApplyScriptFields has run.
        m_PendingScriptFields.push_back({behaviour->GetInstanceID(), &scriptDescription, m_Source, file});
    }
    return true;
}

// Finds the object a reference means: first the game object or prefab root by name, then for a
// prefab the inner object at the path in value.text, then the component of the class named in
// referenceComponent. Nothing is logged; the caller gets the reason and adds the place. instanceID
// is written only on success, and the objects must have been made and placed before.
bool DataBuilder::ResolveReference(const DescribedValue& value, size_t fromFile, int& instanceID,
                                   std::string& reason) const
{
    const bool prefab = value.kind == DescribedValue::kPrefab;
    const std::map<std::string, int>& roots = prefab ? m_PrefabAssets : m_DescribedIDs;
    auto found = roots.find(value.referenceID);
    if (found == roots.end())
    {
        reason = prefab ? "the prefab \"" + value.referenceID + "\" was not built"
                        : "the reference names \"" + value.referenceID + "\", but no game object has that id";
        return false;
    }
    // A level's scene objects exist only while that level is loaded: from another level the
    // player could only read a lone, inactive copy of the object back from the level's file.
    size_t targetFile = 0;
    // A holder that was never placed arrives with an index past the end of m_LevelOfFile, so the
    // level test does not apply to it. The same holds for a target without a location.
    int32_t pathID = 0;
    if (LocationOf(found->second, targetFile, pathID) && fromFile < m_LevelOfFile.size())
    {
        // Only targets in a scene file are restricted; those in shared assets or in the built-in
        // file (level -1) pass. An object in "sharedassets1.assets" may name a game object of
        // "level0", as both belong to level 1, while one in "mainData" may not. Global managers
        // lie in level 0's file and count as level 0.
        const int targetLevel = m_LevelOfFile[targetFile];
        if (targetLevel >= 0 && m_SceneFileOfLevel[size_t(targetLevel)] == targetFile &&
            m_LevelOfFile[fromFile] != targetLevel)
        {
            reason = "the reference names \"" + value.referenceID + "\", a game object of the scene of level " +
                     std::to_string(targetLevel) + "; a scene's game objects can be referenced only from that level";
            return false;
        }
    }
    auto* gameObject = ObjectCast<GameObject>(Object::FindLoaded(found->second));
    // For a prefab, value.text is a path from its root to an inner object. A missing root,
    // transform or part all end in the same message, and from here on `gameObject` is the inner
    // object.
    if (prefab && !value.text.empty())
    {
        Transform* root = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
        Transform* part = root != nullptr ? root->FindByRelativePath(value.text.c_str()) : nullptr;
        if (part == nullptr)
        {
            reason = "the prefab \"" + value.referenceID + "\" has no object at \"" + value.text + "\"";
            return false;
        }
        gameObject = part->GetGameObject();
    }
    // Without a component class the reference means the game object itself. Should the recorded
    // object not be a game object, its own instance ID is returned unchanged.
    if (value.referenceComponent.empty())
    {
        instanceID = gameObject != nullptr ? gameObject->GetInstanceID() : found->second;
        return true;
    }
    // An engine class also matches components derived from it, whereas a script class must have
    // exactly the given short or full name. With several matches, the first in component order is
    // taken.
    const int classID = Object::ClassIDOfName(value.referenceComponent);
    for (size_t i = 0; gameObject != nullptr && i < gameObject->GetComponentCount(); ++i)
    {
        Vorta::Component* component = gameObject->GetComponentAt(i);
        const bool engineMatch = classID >= 0 && component->IsDerivedFromClass(classID);
        auto* behaviour = ObjectCastToMonoBehaviour(component);
        const bool scriptMatch = behaviour != nullptr && (behaviour->GetScriptClassName() == value.referenceComponent ||
                                                          behaviour->GetScriptFullClassName() == value.referenceComponent);
        if (engineMatch || scriptMatch)
        {
            instanceID = component->GetInstanceID();
            return true;
        }
    }
    reason = std::string(prefab ? "the prefab \"" : "the game object \"") + value.referenceID + "\" has no " +
             value.referenceComponent + " component";
    return false;
}

// Fills the fields of the behaviours CreateScriptComponents queued, once the objects they may name
// exist. A value naming an asset is resolved by the field's declared class within the behaviour's
// own scene; other references go through ResolveReference, which needs the file the behaviour lies
// in.
bool DataBuilder::ApplyScriptFields()
{
    bool ok = true;
    for (const PendingScriptFields& pending : m_PendingScriptFields)
    {
        // One past the last file stands for "not placed" and stays so when LocationOf finds
        // nothing.
        size_t fromFile = m_Files.size();
        int32_t pathID = 0;
        LocationOf(pending.behaviourID, fromFile, pathID);
        const std::string& source = pending.source;
        // The callback holds `source` by reference into the pending entry, so it is good only for
        // the ApplyFields call of this round and must not be stored.
        const ScriptComponentWriter::ReferenceResolver resolve =
            [this, fromFile, &source](const DescribedValue& value, MonoClass* fieldClass, int& instanceID,
                                      std::string& reason) {
                if (value.kind == DescribedValue::kAsset)
                    return ResolveScriptFieldAsset(value, fieldClass, source, instanceID, reason);
                return ResolveReference(value, fromFile, instanceID, reason);
            };
        auto* behaviour = ObjectCastToMonoBehaviour(Object::FindLoaded(pending.behaviourID));
        // `ok` stands at the end of the condition on purpose: the fields of later behaviours are
        // still applied after a failure, so one run reports the problems of all of them.
        ok = behaviour != nullptr && m_ScriptWriter.ApplyFields(*behaviour, *pending.description, pending.file, resolve) && ok;
    }
    return ok;
}

namespace
{
// A camera the player could never draw with is refused; near and far distances of a perspective
// camera that loading repairs are only warned about.
bool CheckCameraCanRender(const Camera& camera, const std::string& where)
{
    // Runs after the described fields are in the camera, as ApplyComponentFields calls it; what it
    // tests are the camera's own values, defaults included.
    const Rectf& rect = camera.GetNormalizedViewportRect();
    // Sizes up to 0.00001 count as none, and so does a negative width or height.
    if (rect.width <= 0.00001F || rect.height <= 0.00001F)
    {
        VORTA_ERROR("%s: the camera's rect is %g x %g: a camera needs a width and a height above 0 to draw",
                    where.c_str(), rect.width, rect.height);
        return false;
    }
    // A rect that only touches the screen's edge counts as outside. With x = -0.5 and width 0.5
    // the right side is at 0 and the camera is refused; with x = -0.25 and the same width a
    // quarter of the screen is covered and it passes.
    if (rect.x >= 1.0F || rect.x + rect.width <= 0.0F || rect.y >= 1.0F || rect.y + rect.height <= 0.0F)
    {
        VORTA_ERROR("%s: the camera's rect (%g, %g, %g x %g) lies outside the screen (0 to 1 each way)", where.c_str(),
                    rect.x, rect.y, rect.width, rect.height);
        return false;
    }
    const float nearClip = camera.GetNear(), farClip = camera.GetFar();
    if (camera.GetOrthographic())
    {
        // For an orthographic camera only the order of the two distances matters: a negative near
        // distance is accepted. Nothing is repaired here, so a wrong order is an error and not a
        // warning.
        if (nearClip >= farClip)
        {
            VORTA_ERROR("%s: the orthographic camera's near distance %g is not below its far distance %g",
                        where.c_str(), nearClip, farClip);
            return false;
        }
        // The magnitude is tested, so a negative size passes and only one within 0.000001 of 0 is
        // refused.
        if (std::fabs(camera.GetOrthographicSize()) < 0.000001F)
        {
            VORTA_ERROR("%s: the orthographic camera's size is 0", where.c_str());
            return false;
        }
        return true;
    }
    if (std::fabs(camera.GetFieldOfView()) < 0.000001F)
    {
        VORTA_ERROR("%s: the perspective camera's field of view is 0", where.c_str());
        return false;
    }
    // Near is raised to at least 0.01, then far to at least 0.01 beyond that. Near 0 and far 0.005
    // become 0.01 and 0.02. Values already in order come back from std::max unchanged, so the
    // exact comparison below is reliable and near 0.3 with far 1000 gives no warning.
    const float repairedNear = std::max(nearClip, 0.01F);
    const float repairedFar = std::max(farClip, repairedNear + 0.01F);
    if (repairedNear != nearClip || repairedFar != farClip)
        VORTA_WARNING("%s: the perspective camera's near and far distances (%g, %g) cannot project; the player "
                      "loads them as (%g, %g)",
                      where.c_str(), nearClip, farClip, repairedNear, repairedFar);
    return true;
}
} // namespace

// The key pairs the scene's path with the name, so two scenes can use one name for different
// assets. Within a scene a name may stand for several assets, such as a texture and a sprite, and
// the resolvers below tell them apart by class.
void DataBuilder::NoteNamedAsset(const std::string& source, const std::string& name, Object& asset)
{
    m_AssetsByName[{source, name}].push_back(asset.GetInstanceID());
}

// Claims the path for this asset and then registers it with the resource manager. The claims span
// the levels, because m_ResourcePathOwners belongs to the builder and not to a scene. `where` is
// kept as the owner so that a later clash can name both places.
bool DataBuilder::AddResource(ResourceManager* resources, const std::string& path, Object& asset, const std::string& where)
{
    if (resources == nullptr)
    {
        VORTA_ERROR("%s has a resource path but the project has no ResourceManager", where.c_str());
        return false;
    }
    // Resources.Load finds one asset by a path: a second would never be found.
    const auto [owner, added] = m_ResourcePathOwners.emplace(path, where);
    // emplace leaves the first owner in place, which is what lets the message say who holds the
    // path.
    if (!added)
    {
        VORTA_ERROR("%s: the resource path \"%s\" is already that of %s", where.c_str(), path.c_str(),
                    owner->second.c_str());
        return false;
    }
    resources->AddAsset(path, PPtr<Object>(asset.GetInstanceID()));
    return true;
}





// Makes a page file from an earlier version by drawing only the rows that changed. The base is the
// file at `path` if its stamp says it is that earlier page, otherwise the cache's copy under
// redrawBaseKey. False when neither can be used or the write fails; WriteFile then makes the page
// in full.
bool DataBuilder::WriteRedrawnPage(const BuiltFile& file, const std::string& path)
{
    uint64_t stamped = 0;
    // True when the output file itself is the earlier page, unchanged since it was stamped. It
    // then serves as the base, and an update in place becomes possible.
    const bool asMade = ReadStamp(path, stamped) && stamped == file.redrawBaseKey;
    const MappedInputFile base(asMade ? path : m_Cache.ArtefactPath("page-file", file.redrawBaseKey));
    // Pixels take 4 bytes each and form the tail of the file, whatever precedes them. A page of
    // 256 x 128 has rows of 1024 bytes and 131072 bytes of pixels, so in a file of 135168 bytes
    // they begin at 4096.
    const size_t rowBytes = size_t(file.redrawWidth) * 4;
    const size_t pixels = rowBytes * size_t(file.redrawHeight);
    // The size test also keeps the subtraction below from wrapping round. A copy from the cache
    // must still match its recorded hash, while the stamped file is accepted on its size and time.
    if (!base.IsOpen() || base.Size() < pixels ||
        (!asMade && !m_Cache.HashHolds("page-file", file.redrawBaseKey, base.Data(), base.Size())))
        return false;
    // Going on with the 256 x 128 page: redrawFirstRow 10 gives 4096 + 10 * 1024 = 14336. With 4
    // rows redrawn, the untouched rest starts at 18432.
    const size_t rowsAt = base.Size() - pixels + size_t(file.redrawFirstRow) * rowBytes;
    // drawRows works on a copy that starts out with the old pixels and holds just the changed
    // rows, its first byte being that of redrawFirstRow. The base stays as it was, because the
    // comparison below needs its old rows.
    std::vector<uint8_t> rows(base.Data() + rowsAt, base.Data() + rowsAt + rowBytes * size_t(file.redrawRowCount));
    file.drawRows(rows.data());
    const size_t restAt = rowsAt + rows.size();
    // The three pieces in sequence are the complete new file: everything before the rows, the
    // redrawn rows, and the remainder. Only the middle one is held in memory of its own.
    const BytePieces pieces = {
        {base.Data(), rowsAt}, {rows.data(), rows.size()}, {base.Data() + restAt, base.Size() - restAt}};
    // A page the change did not reach keeps its file, its time included.
    // (No rows redrawn: no bytes to compare, and no pointer to give memcmp.)
    bool same = asMade && (rows.empty() || std::memcmp(rows.data(), base.Data() + rowsAt, rows.size()) == 0);
    // With a base from the cache, the file at `path` can be anything, so the new page is compared
    // with it in full instead of by its rows alone.
    if (!asMade)
    {
        const MappedInputFile current(path);
        // Equal sizes are required before any memcmp, as the pieces add up to the size of the base
        // and would otherwise reach past the end of the current file.
        same = current.Size() == base.Size();
        size_t at = 0;
        for (const auto& [data, size] : pieces)
        {
            same = same && (size == 0 || std::memcmp(current.Data() + at, data, size) == 0);
            at += size;
        }
    }
    // Taken over the pieces, so the finished file need not be read back to give the cache its
    // hash.
    const uint64_t hash = HashOfPieces(pieces);
    if (!same)
    {
        // Only the rows change where the file is the earlier page as made.
        if (!(asMade && RedrawInPlace(file, path, rowsAt, rows)) && !ReplaceFile(path, pieces))
            return false;
        // Counts only files whose bytes really changed; a page found to be the same already is
        // stamped and stored below without being counted.
        ++m_FilesWritten;
    }
    // The stamp records the size and time of the file as it stands, so it has to follow the write.
    // An unchanged page gets a new one as well, because its key is now cachedBytesKey.
    StampFile(file, path);
    m_Cache.StoreHashedFile("page-file", file.cachedBytesKey, path, hash);
    return true;
}

// Overwrites the changed rows inside the existing page file. False means the caller should write
// the page anew: the file has names it should not share its new bytes with, or the write did not
// complete.
bool DataBuilder::RedrawInPlace(const BuiltFile& file, const std::string& path, size_t at,
                                const std::vector<uint8_t>& rows)
{
    // A file of other names (a copy linked elsewhere, the cache's copies of other builds) keeps
    // its bytes: the page is written beside it instead.
    struct stat status = {};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    const bool cachedCopy = m_Cache.IsNameOf("page-file", file.redrawBaseKey, path);
    // Two links are expected when the cache's copy is the same file under another name, and one
    // when the page stands alone. A further link would belong to a file that must not change along
    // with this one.
    if (status.st_nlink != (cachedCopy ? 2u : 1u))
        return false;
    if (cachedCopy)
    {
        // The cache lets go of the earlier page before it changes, and of the earlier atlas, whose
        // page it no longer holds: a later build of those inputs draws again from this one.
        m_Cache.Remove("page-file", file.redrawBaseKey);
        m_Cache.Remove("atlas", file.redrawBaseAtlasKey);
    }
    return WriteInPlace(path, at, rows.data(), rows.size());
}

// True when the file is as it was when stamped and was made under the very key this build wants,
// in which case WriteFile need not open it at all.
bool DataBuilder::IsStampCurrent(const BuiltFile& file, const std::string& path)
{
    uint64_t stamped = 0;
    return ReadStamp(path, stamped) && stamped == file.cachedBytesKey;
}

// Reads the cache's record for the path and compares it with the file's present size and time.
// stampedKey is to be read only when the result is true: a record that no longer fits the file
// still fills it in.
bool DataBuilder::ReadStamp(const std::string& path, uint64_t& stampedKey)
{
    uint64_t size = 0, time = 0;
    if (!FileSizeAndTime(path, size, time))
        return false;
    bool current = false;
    m_Cache.Load(
        "stamp", StampKeyOf(path),
        [&](const std::vector<uint8_t>& bytes) {
            uint64_t stamp[3] = {};
            // A record is three 8-byte values, 24 bytes; one of any other length is refused before
            // it is copied.
            if (bytes.size() != sizeof stamp)
                return false;
            std::memcpy(stamp, bytes.data(), sizeof stamp);
            current = stamp[1] == size && stamp[2] == time;
            stampedKey = stamp[0];
            return true;
        },
        false);
    // The callback returns true for a well-formed record even when it is out of date, so the
    // answer is carried by `current` and not by the result of Load.
    return current;
}

// Call it once the file has its final bytes, since any later write changes the time and makes the
// stamp out of date. The values are stored as they lie in memory, which is also how ReadStamp
// takes them back.
void DataBuilder::StampFile(const BuiltFile& file, const std::string& path)
{
    uint64_t stamp[3] = {file.cachedBytesKey, 0, 0};
    // Without size and time no stamp is stored. That costs only speed: the next build finds no
    // matching stamp and goes by the file's contents.
    if (!FileSizeAndTime(path, stamp[1], stamp[2]))
        return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(stamp);
    m_Cache.Store("stamp", StampKeyOf(path), std::vector<uint8_t>(bytes, bytes + sizeof stamp));
}

namespace
{
// An engine class, or a script class by its name or full name.
bool IsOfClass(const Object& object, const std::string& className)
{
    // An engine class name also fits objects of derived classes, while a script class must match
    // by name exactly. The const_cast further down is there because ObjectCastToMonoBehaviour
    // takes a pointer to a non-const object; nothing is changed through it.
    const int classID = Object::ClassIDOfName(className);
    if (classID >= 0 && object.IsDerivedFromClass(classID))
        return true;
    const auto* behaviour = ObjectCastToMonoBehaviour(const_cast<Object*>(&object));
    return behaviour != nullptr &&
           (behaviour->GetScriptClassName() == className || behaviour->GetScriptFullClassName() == className);
}

// Used for messages: a behaviour is called by its script's class, the name a scene's author gave
// it, and not by the engine class all behaviours share.
std::string ClassOf(const Object& object)
{
    const auto* behaviour = ObjectCastToMonoBehaviour(const_cast<Object*>(&object));
    return behaviour != nullptr ? behaviour->GetScriptClassName() : std::string(object.GetClassName());
}
} // namespace

// Looks an asset up by name within one scene and succeeds only when exactly one fits.
// value.referenceComponent, if given, narrows the choice by class. `classes` collects the class of
// each loaded asset of that name, fitting or not, for the messages.
bool DataBuilder::ResolveNamedAsset(const DescribedValue& value, const std::string& source, int& instanceID,
                                    std::string& reason) const
{
    std::vector<int> matches;
    std::string classes;
    auto found = m_AssetsByName.find({source, value.text});
    if (found != m_AssetsByName.end())
        for (int id : found->second)
        {
            const Object* asset = Object::FindLoaded(id);
            if (asset == nullptr)
                continue;
            classes += (classes.empty() ? "" : ", ") + ClassOf(*asset);
            if (value.referenceComponent.empty() || IsOfClass(*asset, value.referenceComponent))
                matches.push_back(id);
        }
    // Suppose "Coin" is both a texture and a sprite. Without a class there are two matches and the
    // description is asked to give one; with the class "Sprite" a single match is left and its ID
    // is returned.
    if (matches.size() == 1)
    {
        instanceID = matches[0];
        return true;
    }
    if (matches.size() > 1)
    {
        reason = "\"" + value.text + "\" names assets of several classes (" + classes + "); give its \"class\"";
        return false;
    }
    // No match although the name exists means that the given class ruled out every asset of that
    // name, so the message says what the name really stands for.
    if (!classes.empty())
    {
        reason = "\"" + value.text + "\" is a " + classes + ", not a " + value.referenceComponent;
        return false;
    }
    // Suggestions come from the same scene only, since a name from another scene could not be
    // resolved here either.
    std::vector<std::string> names;
    for (const auto& [key, ids] : m_AssetsByName)
        if (key.first == source)
            names.push_back(key.second);
    const std::string nearest = NearestNames(value.text, names);
    reason = "the scene has no asset \"" + value.text + "\"" + (nearest.empty() ? "" : "; nearest: " + nearest);
    return false;
}

namespace
{
// Whether a script field declared of the managed class can hold the object: a script class
// takes behaviours of it or of a class derived from it, an engine class objects of its engine
// class. An engine class the engine does not know by name is left to the field walk.
bool FitsManagedClass(const Object& object, MonoClass* declared)
{
    const auto* behaviour = ObjectCastToMonoBehaviour(const_cast<Object*>(&object));
    // Holds for the declared class itself and for classes derived from it. The last argument
    // leaves interfaces out, so a field declared as an interface finds no match here. A behaviour
    // whose class is not available goes on to the engine test below.
    if (behaviour != nullptr && behaviour->GetClass() != nullptr &&
        mono_class_is_subclass_of(behaviour->GetClass(), declared, false))
        return true;
    // What did not pass as a behaviour can only fit an engine class. The namespace has to be
    // exactly "VortaEngine"; one nested below it does not count.
    if (std::strcmp(mono_class_get_namespace(declared), "VortaEngine") != 0)
        return false;
    const int classID = Object::ClassIDOfCString(mono_class_get_name(declared));
    return classID < 0 || object.IsDerivedFromClass(classID);
}
} // namespace

// Collects the names of a scene's loaded assets that pass the test, for the "nearest" hints. A
// name is listed once even if several fitting assets share it.
std::vector<std::string> DataBuilder::AssetNamesWhere(const std::string& source,
                                                      const std::function<bool(const Object&)>& fits) const
{
    std::vector<std::string> names;
    for (const auto& [key, ids] : m_AssetsByName)
        if (key.first == source)
            for (int id : ids)
                if (Object::FindLoaded(id) != nullptr && fits(*Object::FindLoaded(id)) &&
                    std::find(names.begin(), names.end(), key.second) == names.end())
                    names.push_back(key.second);
    return names;
}

// Resolves an asset name for a script field, letting the field's declared class pick among assets
// of one name: with "Coin" as both texture and sprite, a sprite field needs no "class" in the
// description. Without a class to go by it falls back on ResolveNamedAsset. Two or more fitting
// assets are still refused as ambiguous.
bool DataBuilder::ResolveScriptFieldAsset(const DescribedValue& value, MonoClass* fieldClass,
                                          const std::string& source, int& instanceID, std::string& reason) const
{
    if (fieldClass == nullptr)
        return ResolveNamedAsset(value, source, instanceID, reason);
    const char* const fieldClassName = mono_class_get_name(fieldClass);
    std::vector<int> fitting;
    std::string classes, others;
    auto found = m_AssetsByName.find({source, value.text});
    if (found != m_AssetsByName.end())
        for (int id : found->second)
        {
            const Object* asset = Object::FindLoaded(id);
            // Assets ruled out by the description's own "class" go into neither list, so the
            // messages about what fits speak only of assets the description could have meant.
            if (asset == nullptr || (!value.referenceComponent.empty() && !IsOfClass(*asset, value.referenceComponent)))
                continue;
            const bool fits = FitsManagedClass(*asset, fieldClass);
            std::string& list = fits ? classes : others;
            list += (list.empty() ? "" : ", ") + ClassOf(*asset);
            if (fits)
                fitting.push_back(id);
        }
    if (fitting.size() == 1)
    {
        instanceID = fitting[0];
        return true;
    }
    if (fitting.size() > 1)
    {
        reason = "\"" + value.text + "\" names assets of several classes the field can hold (" + classes +
                 "); give its \"class\"";
        return false;
    }
    if (!others.empty())
    {
        reason = "\"" + value.text + "\" is a " + others + ", but the field holds a " + fieldClassName;
        return false;
    }
    // No asset was listed. If the name is known or a class was given, ResolveNamedAsset words the
    // reason; otherwise the name is unknown and the hints below are limited to names whose asset
    // the field could hold.
    if (found != m_AssetsByName.end() || !value.referenceComponent.empty())
        return ResolveNamedAsset(value, source, instanceID, reason);
    const std::string nearest = NearestNames(
        value.text, AssetNamesWhere(source, [fieldClass](const Object& asset) { return FitsManagedClass(asset, fieldClass); }));
    reason = std::string("the scene has no ") + fieldClassName + " \"" + value.text + "\"" +
             (nearest.empty() ? "" : "; nearest: " + nearest);
    return false;
}

// Resolves a value for a serialized field that holds a known engine class. References and prefabs
// go through ResolveReference, and assets with an explicit class through ResolveNamedAsset; both
// results are then checked against the field's class. A plain name is looked up with the field's
// class as the filter. instanceID holds a usable answer only when the result is true.
bool DataBuilder::ResolveTypedReference(const DescribedValue& value, int fieldClassID, const std::string& source,
                                        size_t fromFile, int& instanceID, std::string& reason) const
{
    const char* fieldClass = Object::ClassNameOf(fieldClassID);
    if (value.kind == DescribedValue::kReference || value.kind == DescribedValue::kPrefab)
    {
        if (!ResolveReference(value, fromFile, instanceID, reason))
            return false;
        const Object* target = Object::FindLoaded(instanceID);
        if (target != nullptr && !target->IsDerivedFromClass(fieldClassID))
        {
            reason = std::string("the reference names the ") + target->GetClassName() + " of \"" + value.referenceID +
                     "\", but the field holds a " + fieldClass;
            return false;
        }
        return true;
    }
    if (value.kind == DescribedValue::kAsset && !value.referenceComponent.empty())
    {
        if (!ResolveNamedAsset(value, source, instanceID, reason))
            return false;
        const Object* target = Object::FindLoaded(instanceID);
        if (target != nullptr && !target->IsDerivedFromClass(fieldClassID))
        {
            reason = "\"" + value.text + "\" is a " + ClassOf(*target) + ", but the field holds a " + fieldClass;
            return false;
        }
        return true;
    }
    // Unlike ResolveNamedAsset, this search does not treat several fitting assets as ambiguous:
    // the first one noted under the name whose class fits the field is taken.
    auto found = m_AssetsByName.find({source, value.text});
    if (found == m_AssetsByName.end())
    {
        const std::string nearest = NearestNames(value.text, AssetNamesWhere(source, [fieldClassID](const Object& asset) {
                                                     return asset.IsDerivedFromClass(fieldClassID);
                                                 }));
        reason = std::string("names no ") + fieldClass + " of this scene (\"" + value.text + "\")" +
                 (nearest.empty() ? "" : "; nearest: " + nearest);
        return false;
    }
    const Object* other = nullptr;
    for (int id : found->second)
    {
        const Object* asset = Object::FindLoaded(id);
        if (asset == nullptr)
            continue;
        if (asset->IsDerivedFromClass(fieldClassID))
        {
            instanceID = id;
            return true;
        }
        // Remembers the first asset that does not fit, so the message can say what the name stands
        // for instead.
        other = other != nullptr ? other : asset;
    }
    reason = "\"" + value.text + "\" is a " + (other != nullptr ? other->GetClassName() : "missing object") +
             ", but the field holds a " + fieldClass;
    return false;
}


// Packs a holder's scene and file into a callback for SetSerializedFields and SetComponentFields.
// The source is copied, but the builder is held by pointer and has to outlive the callback.
SerializedReferenceResolver DataBuilder::ReferencesFrom(int objectID, const std::string& source) const
{
    // The holder's file is looked up now and not when the callback runs, so the holder must
    // already be placed for the check on references between levels to apply.
    size_t fromFile = m_Files.size();
    int32_t pathID = 0;
    LocationOf(objectID, fromFile, pathID);
    return [this, source, fromFile](const DescribedValue& value, int fieldClassID, int& instanceID,
                                    std::string& reason) {
        return ResolveTypedReference(value, fieldClassID, source, fromFile, instanceID, reason);
    };
}

// Turns the prefab names a network manager was described with into its table of GUIDs and prefabs.
// It needs the prefabs of all levels, hence its place after the level loop. A manager receives its
// table only when complete; an unknown or repeated name ends the build first.
bool DataBuilder::ApplyNetworkPrefabs()
{
    for (const PendingNetworkPrefabs& pending : m_PendingNetworkPrefabs)
    {
        auto* manager = ObjectCast<NetworkManager>(Object::FindLoaded(pending.managerID));
        if (manager == nullptr)
            return false;
        NetworkManager::AssetToPrefab table;
        for (const DescribedValue& name : pending.names.elements)
        {
            const auto prefab = m_PrefabAssets.find(name.text);
            if (prefab == m_PrefabAssets.end())
            {
                VORTA_ERROR("%s: the prefab \"%s\" was not built", pending.where.c_str(), name.text.c_str());
                return false;
            }
            // The key is computed from the prefab's name, so naming a prefab twice gives the same
            // key and emplace reports it. Without this test the second entry would be dropped
            // silently.
            if (!table.emplace(NetworkPrefabGUID(name.text), PPtr<Vorta::GameObject>(prefab->second)).second)
            {
                VORTA_ERROR("%s: names the prefab \"%s\" twice", pending.where.c_str(), name.text.c_str());
                return false;
            }
        }
        manager->SetAssetToPrefab(std::move(table));
    }
    return true;
}

// Sets the serialized fields CreateManagers put aside, now that the assets they name exist. Asset
// names are looked up in the scene that described the manager, and the first failure ends the
// pass.
bool DataBuilder::ApplyManagerFields()
{
    for (const PendingManagerFields& pending : m_PendingManagerFields)
    {
        Object* manager = Object::FindLoaded(pending.managerID);
        if (manager == nullptr ||
            !SetSerializedFields(*manager, pending.fields, pending.where, ReferencesFrom(pending.managerID, pending.source)))
            return false;
    }
    return true;
}

namespace
{
// The place of the entry that gave a component's field, from the value's own place in its file
// ("gameObjects[0].overrides[1]" for "gameObjects[0].overrides[1].fields.m_Range"); empty when the
// value carries none.
std::string DescribedEntry(const std::string& name, const DescribedValue& value)
{
    // With name "m_Size" and place "gameObjects[0].components[2].fields.m_Size", the tail
    // ".fields.m_Size" is cut off and "gameObjects[0].components[2]" remains. A place made of
    // nothing but the tail gives an empty result too.
    const std::string tail = ".fields." + name;
    if (value.where.size() <= tail.size() || !value.where.ends_with(tail))
        return {};
    return value.where.substr(0, value.where.size() - tail.size());
}
} // namespace

// Sets the described fields of engine components, which CreateGameObject had only queued because
// they may name assets and objects made later. Each component's fields are grouped by the entry
// they came from, for the sake of the messages alone. A camera is checked as soon as its fields
// are in.
bool DataBuilder::ApplyComponentFields()
{
    for (const PendingComponentFields& pending : m_PendingComponentFields)
    {
        Object* component = Object::FindLoaded(pending.componentID);
        // Picks the name table by class: materials, fonts and audio clips have their own, and any
        // other class is looked for among the meshes. Names count only within the scene that
        // described the component, and 0 means not found.
        const AssetByName findAsset = [this, &pending](int classID, const std::string& name) {
            const auto& byName = classID == Material::kClassID    ? m_MaterialsByName
                                 : classID == Font::kClassID      ? m_FontsByName
                                 : classID == AudioClip::kClassID ? m_AudioClipsByName
                                                                  : m_MeshesByName;
            auto found = byName.find({pending.source, name});
            return found != byName.end() ? found->second : 0;
        };
        if (component == nullptr)
            return false;
        // A prefab's copy takes fields from the prefab's file and from the instance's overrides:
        // each set goes in with the place of the entry that gave it, so that a message names that
        // entry ("Scenes/Start.json: gameObjects[2].overrides[0].fields.m_Colour: ...").
        const std::string first = pending.fields->empty() ? std::string()
                                                          : DescribedEntry(pending.fields->begin()->first,
                                                                           pending.fields->begin()->second);
        // Usually all fields come from one entry, and the description's map is then passed on as
        // it is. Copies grouped by entry are made only when at least two entries contributed.
        bool oneEntry = true;
        for (const auto& [name, value] : *pending.fields)
            oneEntry = oneEntry && DescribedEntry(name, value) == first;
        std::map<std::string, DescribedFields> byEntry;
        if (!oneEntry)
            for (const auto& [name, value] : *pending.fields)
                byEntry[DescribedEntry(name, value)].emplace(name, value);
        // A field without a recorded place is reported at the component's own place; otherwise the
        // entry is put after the file's name, which is how an override gets blamed instead of the
        // prefab's component.
        const auto apply = [&](const std::string& entry, const DescribedFields& fields) {
            const std::string at = entry.empty() ? pending.where : pending.file + ": " + entry;
            return SetComponentFields(*component, fields, at, findAsset,
                                      ReferencesFrom(pending.componentID, pending.source));
        };
        if (oneEntry ? !apply(first, *pending.fields)
                     : !std::all_of(byEntry.begin(), byEntry.end(),
                                    [&](const auto& entry) { return apply(entry.first, entry.second); }))
            return false;
        // Only now are the camera's values final, as near, far and rect may each have come from a
        // different entry.
        const Camera* camera = ObjectCast<Camera>(component);
        if (camera != nullptr && !CheckCameraCanRender(*camera, pending.where))
            return false;
    }
    return true;
}

// Builds a described game object and, by calling itself, its children. Engine components are made
// and placed first, then the script components, then the children. `hierarchy`, if given, collects
// the IDs of components and descendants, but not that of the outermost object, which the caller
// has from the result. Null ends the whole build; what was made so far stays in m_Created.
GameObject* DataBuilder::CreateGameObject(const GameObjectDescription& description, GameObject* parent,
                                          size_t fileIndex, const std::string& file, const std::string& where,
                                          std::vector<int>* hierarchy)
{
    GameObject* gameObject = CreateGameObjectWithFlags(description.name.c_str(), 0, 0, {"Transform"});
    if (gameObject == nullptr)
    {
        VORTA_ERROR("%s: cannot create the game object \"%s\"", where.c_str(), description.name.c_str());
        return nullptr;
    }
    m_Created.push_back(gameObject->GetInstanceID());
    // Every built game object is an object of a file, as the player will see it: a file's game
    // objects never become active, so no script method or engine message runs on anything in
    // its hierarchy while it is built, written or destroyed, whatever its depth.
    gameObject->SetIsPersistent(true);
    Transform* transform = gameObject->GetTransform();
    if (transform == nullptr)
    {
        VORTA_ERROR("%s: the game object \"%s\" did not get a transform", where.c_str(), description.name.c_str());
        return nullptr;
    }
    m_Created.push_back(transform->GetInstanceID());
    if (!description.id.empty())
    {
        // The ids share one table over everything this builder makes, so the same id in two scenes
        // is refused just as it is within one.
        if (!m_DescribedIDs.emplace(description.id, gameObject->GetInstanceID()).second)
        {
            VORTA_ERROR("%s: the id \"%s\" is given to two game objects", where.c_str(), description.id.c_str());
            return nullptr;
        }
    }
    gameObject->SetLayer(description.layer);
    gameObject->SetTag(description.tag);

    // The parent is set before the placement, whose values are local to it; whatever SetParent
    // does to the local values is overwritten by the lines that follow.
    if (parent != nullptr)
        transform->SetParent(parent->GetTransform(), 0);
    const TransformDescription& placement = description.transform;
    transform->SetLocalPosition(placement.position);
    if (placement.hasEulerAngles)
        transform->SetLocalEulerAngles(placement.eulerAngles);
    else
        transform->SetLocalRotation(placement.rotation);
    transform->SetLocalScale(placement.scale);

    // Components already there at this point, such as the transform, are never taken for ones that
    // a described component brought along.
    const int componentsBefore = static_cast<int>(gameObject->GetComponentCount());
    for (size_t i = 0; i < description.components.size(); ++i)
    {
        std::string errorText;
        // A component that another described one brought with it (a particle system its renderer)
        // takes the description's fields instead of a second one of its class.
        const int classID = Object::ClassIDOfName(description.components[i]);
        Vorta::Component* component = classID >= 0 ? gameObject->FindComponentExact(classID) : nullptr;
        // Three things must hold: the exact class is present, it was added after the starting
        // components, and no entry has claimed it yet. Say a particle system at index 1 brings a
        // renderer at index 2. The renderer's own entry finds index 2, not below 1 and not in
        // m_Created, so its fields go to that component and no second one is added.
        const bool broughtAlong = component != nullptr && gameObject->IndexOfComponent(component) >= componentsBefore &&
                                  std::find(m_Created.begin(), m_Created.end(), component->GetInstanceID()) == m_Created.end();
        if (!broughtAlong)
            component = AddComponentByClassName(*gameObject, description.components[i], &errorText);
        if (component == nullptr)
        {
            VORTA_ERROR("%s: %s", where.c_str(), errorText.c_str());
            return nullptr;
        }
        // Recording the component also claims it: a further entry of the same class no longer
        // finds it unclaimed and has one added through AddComponentByClassName.
        if (std::find(m_Created.begin(), m_Created.end(), component->GetInstanceID()) == m_Created.end())
            m_Created.push_back(component->GetInstanceID());
        // The fields are keyed by the entry's position in the component list, not by class name.
        // The queue holds a pointer into the description, so the description must not move before
        // ApplyComponentFields.
        auto fields = description.componentFields.find(i);
        if (fields != description.componentFields.end())
            m_PendingComponentFields.push_back({component->GetInstanceID(), &fields->second,
                                                where + ".components[" + std::to_string(i) + "]", m_Source, file});
    }

    // The game object and its components take consecutive path IDs, the script components last.
    PlaceNext(fileIndex, *gameObject);
    // Places the engine components, transform first, including those that were brought along and
    // never described. The behaviours are not attached yet and so are missing here;
    // CreateScriptComponents places them next.
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
        PlaceNext(fileIndex, *gameObject->GetComponentAt(i));
    if (hierarchy != nullptr)
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
            hierarchy->push_back(gameObject->GetComponentAt(i)->GetInstanceID());
    std::vector<int> behaviours;
    if (!CreateScriptComponents(description, fileIndex, file, behaviours))
        return nullptr;
    if (hierarchy != nullptr)
        hierarchy->insert(hierarchy->end(), behaviours.begin(), behaviours.end());

    // A child is built completely before the next one starts, so path IDs run depth first. If an
    // object takes 10 and has a transform, one more component and one script, these take 11 to 13
    // and its first child begins at 14.
    for (size_t i = 0; i < description.children.size(); ++i)
    {
        GameObject* child = CreateGameObject(description.children[i], gameObject, fileIndex, file,
                                             where + ".children[" + std::to_string(i) + "]", hierarchy);
        if (child == nullptr)
            return nullptr;
        if (hierarchy != nullptr)
            hierarchy->push_back(child->GetInstanceID());
    }
    if (description.active)
        gameObject->SetActive(true);
    // The script components come last, as the player reads them; the player wakes them when
    // it loads the level.
    for (int id : behaviours)
        gameObject->AppendComponent(*static_cast<Vorta::Component*>(Object::FindLoaded(id)));
    return gameObject;
}

namespace
{
// The built-in shaders whose role a project shader fills, by their lookup name, with the file of
// the content folder that holds its text. The other built-in shaders (the shadow blurs, the
// clear) have no path here that draws with them and stay out of the file.
struct BuiltinShaderSource
{
    // Compared with the definition's name in the built-in resource table, by exact text.
    const char* name;
    // Relative to the content folder; CreateBuiltinResources puts the folder in front.
    const char* file;
};
// The lookup name and the file need not agree: "Font.shader" is read from "Shaders/Text.shader". A
// built-in shader with no row here is left out of the resource file.
constexpr BuiltinShaderSource kBuiltinShaderSources[] = {
    {"Camera-DepthTexture.shader", "Shaders/Camera-DepthTexture.shader"},
    {"Camera-DepthNormalTexture.shader", "Shaders/Camera-DepthNormalTexture.shader"},
    {"Internal-BlitCopy.shader", "Shaders/Internal-BlitCopy.shader"},
    {"Font.shader", "Shaders/Text.shader"},
    {"Internal-GUITexture.shader", "Shaders/GUI.shader"},
    {"Sprites-Default.shader", "Shaders/Sprite.shader"},
    {"Internal-GUITextureClip.shader", "Shaders/Internal-GUITextureClip.shader"},
    {"Internal-GUITextureClipText.shader", "Shaders/Internal-GUITextureClipText.shader"},
    {"Internal-GUITextureBlit.shader", "Shaders/Internal-GUITextureBlit.shader"},
    {"Internal-PrePassLighting.shader", "Shaders/Internal-PrePassLighting.shader"},
    {"Internal-CombineDepthNormals.shader", "Shaders/Internal-CombineDepthNormals.shader"},
    {"Internal-PrePassCollectShadows.shader", "Shaders/Internal-PrePassCollectShadows.shader"},
    {"Internal-Halo.shader", "Shaders/Internal-Halo.shader"},
    {"Internal-Flare.shader", "Shaders/Internal-Flare.shader"},
};


// Null when no row has the name, which the caller takes as a reason to leave the shader out and
// not as an error.
const char* FindBuiltinShaderSource(const char* name)
{
    for (const BuiltinShaderSource& source : kBuiltinShaderSources)
        if (std::strcmp(source.name, name) == 0)
            return source.file;
    return nullptr;
}
} // namespace

// The built-in "Arial.ttf": a dynamic font of Liberation Sans at 16 pixels with its atlas
// texture and its material of "Font.shader", under the local IDs the resource table gives them.
namespace
{
// Built-in resources the builder fills: the font, the GUI skin and the skin's script asset.
constexpr int32_t kBuiltinFontFileID = 10102;
// This ID and the next get special treatment only when the content folder has a skin description;
// without one, the two definitions are made like any others.
constexpr int32_t kBuiltinSkinFileID = 11000;
constexpr int32_t kBuiltinSkinScriptFileID = 12001;
} // namespace

// Fills the font, atlas texture and material that CreateBuiltinResources has already made as empty
// objects, so it runs after that loop. If one of the three is missing there is nothing to fill and
// the call succeeds. The shader is not required, because its text may be absent from the content
// folder.
bool DataBuilder::CreateBuiltinFont(const std::map<int32_t, Object*>& builtins)
{
    auto find = [&](int32_t localFileID) {
        auto it = builtins.find(localFileID);
        return it != builtins.end() ? it->second : nullptr;
    };
    Font* font = ObjectCast<Font>(find(kBuiltinFontFileID));
    Texture2D* atlas = ObjectCast<Texture2D>(find(10103));
    Material* material = ObjectCast<Material>(find(10100));
    if (font == nullptr || atlas == nullptr || material == nullptr)
        return true; // a resource table without the built-in font
    std::vector<uint8_t> data;
    if (!ReadFontFile(kBuiltinFontFile, data))
    {
        VORTA_ERROR("vorta default resources: Arial.ttf: cannot read %s (Debian package fonts-liberation2)",
                    kBuiltinFontFile);
        return false;
    }
    return BuildDynamicFontAsset(data, 16, {"Arial"}, *font, *atlas, material, ObjectCast<Shader>(find(10101)),
                                 "vorta default resources: Arial.ttf", &m_Cache);
}

// Makes the objects of the built-in resource file under the fixed path IDs of the definition
// table. `builtins` and `skinPictures` gather what exists so far, and the skin takes its font and
// pictures from them, so it can use only what the table lists before it. shaderNames may be null
// when the project has no script mapper.
bool DataBuilder::CreateBuiltinResources(size_t fileIndex, ScriptMapper* shaderNames)
{
    std::map<int32_t, Object*> builtins;
    std::map<std::string, int> skinPictures;
    // With a skin description, the built-in skin is a behaviour of the engine's skin class, and
    // its script asset is made with it.
    const bool describedSkin = SkinAssetWriter::HasSkinDescription(m_ContentFolder);
    MonoScript* skinScript = nullptr;
    for (const BuiltinResourceDefinition& definition : GetBuiltinResourceDefinitions())
    {
        // A level's terrain component made it already.
        if (definition.localFileID == kBuiltinTerrainScriptFileID && m_TerrainScript != 0)
            continue;
        const bool isSkin = describedSkin && definition.localFileID == kBuiltinSkinFileID;
        const bool isSkinScript = describedSkin && definition.localFileID == kBuiltinSkinScriptFileID;
        // The skin's definition makes the script as well, because the behaviour needs it; a script
        // definition reached afterwards has nothing left to do.
        if (isSkinScript && skinScript != nullptr)
            continue;
        if (isSkin || isSkinScript)
        {
            skinScript = SkinAssetWriter::CreateSkinScript();
            if (skinScript == nullptr)
                return false;
            m_Created.push_back(skinScript->GetInstanceID());
            Place(fileIndex, *skinScript, kBuiltinSkinScriptFileID);
            builtins[kBuiltinSkinScriptFileID] = skinScript;
            if (isSkinScript)
                continue;
            auto* skin = static_cast<MonoBehaviour*>(
                Object::CreateByClassID(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            if (skin == nullptr)
                return false;
            m_Created.push_back(skin->GetInstanceID());
            skin->Reset();
            skin->SetScript(PPtr<MonoScript>(skinScript->GetInstanceID()));
            skin->SetName(definition.name);
            // Found only if the font's definition came earlier in the table; otherwise the skin
            // description is applied with font ID 0.
            const auto font = builtins.find(kBuiltinFontFileID);
            if (!SkinAssetWriter::ApplySkinDescription(*skin, m_ContentFolder, skinPictures,
                                                       font != builtins.end() ? font->second->GetInstanceID() : 0))
                return false;
            Place(fileIndex, *skin, definition.localFileID);
            builtins[definition.localFileID] = skin;
            continue;
        }
        // Filled only for shaders. A shader without a source row, or whose file cannot be read, is
        // passed over here without a message, before any object is made for it.
        ShaderDescription shaderSource;
        if (std::strcmp(definition.className, "Shader") == 0)
        {
            const char* file = FindBuiltinShaderSource(definition.name);
            shaderSource.file = file != nullptr ? file : "";
            shaderSource.where = std::string("vorta default resources: ") + definition.name;
            const std::string path = m_ContentFolder.empty() ? shaderSource.file : m_ContentFolder + "/" + shaderSource.file;
            if (file == nullptr || !ReadTextFile(path, shaderSource.text))
                continue;
        }
        const int classID = Object::ClassIDOfCString(definition.className);
        Object* object = classID < 0 ? nullptr
                                     : Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
        if (object == nullptr)
        {
            VORTA_ERROR("vorta default resources: cannot create the %s \"%s\"", definition.className, definition.name);
            return false;
        }
        m_Created.push_back(object->GetInstanceID());
        // A shader wakes by parsing its text, which it gets below.
        if (ObjectCast<Shader>(object) != nullptr)
            object->Reset();
        else
            ResetAndAwakeNewObject(*object);
        object->SetName(definition.name);
        // The primitive meshes carry their geometry, the builder's own textures their pixels;
        // the other meshes and textures stay empty.
        if (Mesh* mesh = ObjectCast<Mesh>(object))
            BuildPrimitiveMesh(*mesh, definition.name);
        // FillSkinPicture's result tells of failure, and `picture` tells whether the texture
        // belongs to the skin. One that does is remembered by name for the skin's description; the
        // others get their pixels from BuildBuiltinTexture.
        if (Texture2D* texture = ObjectCast<Texture2D>(object))
        {
            bool picture = false;
            if (!SkinAssetWriter::FillSkinPicture(*texture, definition.name, m_ContentFolder, picture))
                return false;
            if (picture)
                skinPictures[definition.name] = texture->GetInstanceID();
            else
                BuildBuiltinTexture(*texture, definition.name);
        }
        if (Shader* shader = ObjectCast<Shader>(object))
        {
            // The asset's own name stays the lookup name; the shader's name is its text's.
            ShaderErrors errors;
            // The text has to be stored before Parse, which is given it back through GetScript.
            // Parsing happens on the spot so that errors in the text stop the build.
            shader->SetScriptToParseLater(LabeledString(shaderSource.text.c_str(), shaderSource.text.size()));
            shader->Parse(shader->GetScript().c_str(), shader->GetScript().size(), &errors);
            shader->PostParse();
            ReportShaderErrors(shaderSource, errors);
            // The findings have been reported whatever their kind; only errors end the build here.
            if (errors.HasErrors())
            {
                VORTA_ERROR("%s: %s has errors", shaderSource.where.c_str(), shaderSource.file.c_str());
                return false;
            }
            // The engine draws with the hidden ones by name (pre-pass lighting, halos, flares, the
            // depth textures): no level has to list them.
            const std::string& shaderName = shader->GetShaderName();
            // rfind with start position 0 can match only at the very beginning, so this asks
            // whether the name starts with "Hidden/".
            if (shaderNames != nullptr && shaderName.rfind("Hidden/", 0) == 0)
                shaderNames->AddShader(shader, shaderName);
        }
        Place(fileIndex, *object, definition.localFileID);
        builtins[definition.localFileID] = object;
    }
    // Left until after the loop because it needs four objects of the table together, in whatever
    // order they are listed.
    if (!CreateBuiltinFont(builtins))
        return false;
    BuiltFile& file = m_Files[fileIndex];
    // The table need not be in path ID order, and a terrain script made by a level already sits at
    // the front of the list although its ID is high.
    std::sort(file.objects.begin(), file.objects.end(),
              [](const BuiltFile::Entry& a, const BuiltFile::Entry& b) { return a.pathID < b.pathID; });
    return true;
}


// Does the slow work on atlases, bitmap fonts and clips for all levels side by side, ahead of the
// level loop. The results go to m_Prepared by level and index, and CreateObjects hands each level
// its own part through LevelAssets. Nothing is placed in a file here, so path IDs do not depend on
// which job finishes first.
void DataBuilder::PrepareDerivedArtefacts(const ProjectDescription& project)
{
    // One list of pieces over every level, the atlases (the slowest) first. A piece that fails
    // keeps its error; the level reports it where a build without jobs would have stopped.
    struct Piece
    {
        size_t level;
        int kind; // 0 atlas, 1 bitmap font, 2 clip
        size_t index;
    };
    m_Prepared.assign(project.levels.size(), PreparedLevel());
    for (size_t level = 0; level < project.levels.size(); ++level)
    {
        const SceneDescription& scene = project.levels[level];
        PreparedLevel& prepared = m_Prepared[level];
        // The lists get their final size before the first job starts. Jobs then write only to the
        // elements of their own piece and no list is moved under them, which is why no lock is
        // needed.
        prepared.atlases.resize(scene.atlases.size());
        prepared.atlasErrors.resize(scene.atlases.size());
        prepared.fonts.resize(scene.bitmapFonts.size());
        prepared.fontErrors.resize(scene.bitmapFonts.size());
        prepared.clips.resize(scene.audioClips.size());
        prepared.atlasOutput.resize(scene.atlases.size());
        prepared.fontOutput.resize(scene.bitmapFonts.size());
        prepared.clipOutput.resize(scene.audioClips.size());
        prepared.atlasPages.resize(scene.atlases.size());
        prepared.fontTextures.resize(scene.bitmapFonts.size());
    }
    std::vector<Piece> pieces;
    // The kind is the outer loop, so atlases of all levels come before any font or clip. Two
    // levels with one atlas each, and a clip in level 0, give {0, 0, 0}, {1, 0, 0}, {0, 2, 0} as
    // level, kind and index.
    for (int kind = 0; kind < 3; ++kind)
        for (size_t level = 0; level < project.levels.size(); ++level)
        {
            const PreparedLevel& prepared = m_Prepared[level];
            const size_t count = kind == 0 ? prepared.atlases.size() : kind == 1 ? prepared.fonts.size()
                                                                                 : prepared.clips.size();
            for (size_t i = 0; i < count; ++i)
                pieces.push_back({level, kind, i});
        }
    std::vector<std::string> output;
    // `output` ends up with one entry per piece, in the order of `pieces`, whatever order the jobs
    // ran in; the loop after it moves each entry to its level.
    m_Jobs->ForEachHeld(pieces.size(), [&](size_t n) {
        const Piece& piece = pieces[n];
        const SceneDescription& scene = project.levels[piece.level];
        PreparedLevel& prepared = m_Prepared[piece.level];
        if (piece.kind == 0)
        {
            const AtlasDescription& atlas = scene.atlases[piece.index];
            PackedAtlas& packed = prepared.atlases[piece.index];
            std::string& error = prepared.atlasErrors[piece.index];
            // A piece that fails always leaves a non-empty error, with a general text put in when
            // the packer gave none.
            if (!PackAtlas(atlas, m_ContentFolder, &m_Cache, packed, error, true, m_Jobs))
            {
                if (error.empty())
                    error = atlas.where + ": the atlas cannot be packed";
                return;
            }
            std::vector<PreparedPageTexture>& pages = prepared.atlasPages[piece.index];
            pages.resize(packed.pages.size());
            // The pages of an atlas are shared out over the jobs again, so one large atlas does
            // not keep the others waiting. `pages` has its final size by now, and each page writes
            // only its own element.
            ForEachBuildPiece(m_Jobs, pages.size(), [&](size_t p) {
                ConvertPreparedPage(packed.pages[p], atlas.format, atlas.mipMap, pages[p]);
                return true;
            });
        }
        else if (piece.kind == 1)
        {
            const BitmapFontDescription& font = scene.bitmapFonts[piece.index];
            std::string& error = prepared.fontErrors[piece.index];
            if (!BakeBitmapFont(font, m_ContentFolder, &m_Cache, prepared.fonts[piece.index], error))
            {
                if (error.empty())
                    error = font.where + ": the font cannot be baked";
                return;
            }
            // A bitmap font has a single texture and is converted without mip maps, whereas an
            // atlas follows its description on that point.
            ConvertPreparedPage(prepared.fonts[piece.index].texture, font.format, false,
                                prepared.fontTextures[piece.index]);
        }
        else
        {
            const AudioClipDescription& clip = scene.audioClips[piece.index];
            PrepareAudioClipBytes(clip, scene.path + ": " + clip.where, m_ContentFolder, &m_Cache,
                                  prepared.clips[piece.index]);
        }
    }, output);
    // Text held back while the jobs ran is filed under its own atlas, font or clip, so that a
    // level can deal with it in the order in which it makes its assets.
    for (size_t n = 0; n < pieces.size(); ++n)
    {
        PreparedLevel& prepared = m_Prepared[pieces[n].level];
        (pieces[n].kind == 0   ? prepared.atlasOutput
         : pieces[n].kind == 1 ? prepared.fontOutput
                               : prepared.clipOutput)[pieces[n].index] = std::move(output[n]);
    }
}

// Checks the descriptions against the project's own rules. A project without a rules file passes;
// one that names a file which cannot be read or parsed does not. The design values go along
// because the rules may refer to them.
bool DataBuilder::CheckRulesFile(const ProjectDescription& project)
{
    if (project.rulesFile.empty())
        return true;
    const std::string path =
        project.contentFolder.empty() ? project.rulesFile : project.contentFolder + "/" + project.rulesFile;
    std::string text, error;
    std::vector<ContentRule> rules;
    if (!ReadTextFile(path, text))
    {
        VORTA_ERROR("rules: cannot read the rules file %s", path.c_str());
        return false;
    }
    if (!ParseContentRules(text, project.rulesFile, rules, error, project.design.get()))
    {
        VORTA_ERROR("%s", error.c_str());
        return false;
    }
    // All broken rules are logged before the result is given, so one run shows the complete list.
    const std::vector<std::string> failures = CheckContentRules(project, rules);
    for (const std::string& failure : failures)
        VORTA_ERROR("%s", failure.c_str());
    return failures.empty();
}

// Sets up the file list and the tables that relate files to levels. Two levels give 0 "mainData",
// 1 "sharedassets0.assets", 2 "level0", 3 "sharedassets1.assets" and 4 the built-in resources.
// m_LevelOfFile is then {0, 0, 1, 1, -1} and m_SceneFileOfLevel is {0, 2}.
size_t DataBuilder::LayOutFiles(const ProjectDescription& project, std::vector<size_t>& levelFiles,
                                std::vector<size_t>& sharedFiles)
{
    // Files in the order they are written; level i's shared assets follow its level file.
    for (size_t level = 0; level < project.levels.size(); ++level)
    {
        levelFiles.push_back(AddFile(LevelFileName(level), LevelFileName(level)));
        sharedFiles.push_back(AddFile(SharedAssetsFileName(level), SharedAssetsFileName(level)));
        // Path ID 1 is the preload data's, whichever object of the file is made first.
        m_NextPathID[sharedFiles.back()] = 2;
    }
    // Needs at least one level, which CreateObjects has made sure of before calling.
    m_ScriptFile = sharedFiles[0];
    const size_t resourcesFile = AddFile(kBuiltinResourceFileName, kBuiltinResourceFilePath);
    m_ResourcesFile = resourcesFile;
    // Files that belong to no level keep -1, and ResolveReference lets references into them pass
    // from anywhere.
    m_LevelOfFile.assign(m_Files.size(), -1);
    for (size_t level = 0; level < project.levels.size(); ++level)
        m_LevelOfFile[levelFiles[level]] = m_LevelOfFile[sharedFiles[level]] = static_cast<int>(level);
    m_SceneFileOfLevel = levelFiles;
    return resourcesFile;
}

// Makes the project's global managers in level 0's file, starts the script writer and checks that
// the managers the player needs are there. `resources` and `shaderNames` keep the caller's null
// when the project describes no such manager.
bool DataBuilder::CreateGlobalManagers(const ProjectDescription& project, size_t fileIndex,
                                       ResourceManager*& resources, ScriptMapper*& shaderNames)
{
    if (!CreateManagers(project.globalManagers, true, fileIndex, "globalManagers"))
        return false;
    // Has to follow CreateManagers: the script writer works through the MonoManager, which loaded
    // its assemblies when it woke there.
    if (!m_ScriptWriter.Begin(GetMonoManagerPtr(), m_ScriptAssemblies))
        return false;
    // A manager counts only if its class ID equals that of the slot, and only if it was placed in
    // this file; one that merely sits in the global table does not help.
    for (size_t slot : kPreloadedManagerSlots)
    {
        const int classID = ManagerTable::GetClassID(static_cast<int>(slot));
        bool present = false;
        for (const BuiltFile::Entry& entry : m_Files[fileIndex].objects)
            present = present || Object::FindLoaded(entry.instanceID)->GetCachedClassID() == classID;
        if (!present)
        {
            VORTA_ERROR("globalManagers: the player cannot start without a %s; add it to the project",
                        ManagerTable::GetSlotClassName(static_cast<int>(slot)));
            return false;
        }
    }
    for (const BuiltFile::Entry& entry : m_Files[fileIndex].objects)
    {
        if (auto* found = ObjectCast<ResourceManager>(Object::FindLoaded(entry.instanceID)))
            resources = found;
        if (auto* found = ObjectCast<ScriptMapper>(Object::FindLoaded(entry.instanceID)))
            shaderNames = found;
    }
    // Shaders find the shaders their texts name through the manager's slot, as in the player.
    if (shaderNames != nullptr)
        ManagerTable::SetManager(kScriptMapperSlot, shaderNames);
    return true;
}

// Makes a level's managers and its tree of game objects. Path IDs in the level's file follow the
// description's order, managers first, except that level 0's file already begins with the global
// managers.
bool DataBuilder::CreateScene(const SceneDescription& scene, size_t level, size_t fileIndex)
{
    // Also the scope for asset names: what is queued from now on carries this path, which stays in
    // force while the level's shared assets are made, until the next level replaces it.
    m_Source = scene.path;
    if (!CreateManagers(scene.managers, false, fileIndex, scene.path + ": managers"))
        return false;
    for (size_t i = 0; i < scene.gameObjects.size(); ++i)
    {
        GameObject* root = CreateGameObject(scene.gameObjects[i], nullptr, fileIndex, scene.path,
                                            scene.path + ": gameObjects[" + std::to_string(i) + "]", nullptr);
        if (root == nullptr)
            return false;
        m_LevelRoots[level].push_back(root->GetInstanceID());
    }
    return true;
}

// Makes the level's preload object while its list is still empty; CreateObjects fills it through
// SetPreloadAssets when the level's assets are done.
Object* DataBuilder::CreatePreloadData(const LevelAssets& assets)
{
    Object* preload = Object::CreateByClassID(kPreloadDataClassID, 0, kMemBaseObject, kCreateObjectDefault);
    if (preload == nullptr)
    {
        VORTA_ERROR("%s: cannot create the preload data of %s", assets.scene.path.c_str(),
                    SharedAssetsFileName(assets.level).c_str());
        return nullptr;
    }
    m_Created.push_back(preload->GetInstanceID());
    ResetAndAwakeNewObject(*preload);
    // Path ID 1 is still free even if script assets went into this file earlier, because
    // LayOutFiles made the numbering start at 2.
    Place(assets.sharedFile, *preload, 1);
    return preload;
}

// Hands the scenes' paths to the build settings in level order, the order in which LayOutFiles
// made the files, so that an index means the same level in both. The settings object is found by
// class among the objects of the given file.
bool DataBuilder::ListLevelsInBuildSettings(const ProjectDescription& project, size_t fileIndex)
{
    std::vector<std::string> levelPaths;
    for (const SceneDescription& scene : project.levels)
        levelPaths.push_back(scene.path);
    for (const BuiltFile::Entry& entry : m_Files[fileIndex].objects)
    {
        Object* object = Object::FindLoaded(entry.instanceID);
        if (object->GetCachedClassID() == ManagerTable::GetClassID(kBuildSettingsSlot) &&
            !SetBuildSettingsLevels(*object, levelPaths))
            return false;
    }
    return true;
}

// Runs the whole build in memory; nothing reaches the output folder until WriteFiles. The order of
// the steps is binding, since each relies on objects or slots the earlier ones left behind. After
// a false result the builder may hold part of the objects, and these go when it is destroyed.
bool DataBuilder::CreateObjects(const ProjectDescription& project)
{
    // A non-empty file list is the mark of an earlier run. The rules are checked before any file
    // is added, so a project that fails them leaves this mark unset.
    VORTA_FAIL_COND_V(!m_Files.empty(), false, "The data builder has created its objects already");
    VORTA_FAIL_COND_V(project.levels.empty(), false, "A project needs at least one level");
    // Step 1: the project's content rules hold, before anything is made.
    if (!CheckRulesFile(project))
        return false;
    // Step 2: the files; level 0's file holds the global managers.
    std::vector<size_t> levelFiles;
    std::vector<size_t> sharedFiles;
    const size_t resourcesFile = LayOutFiles(project, levelFiles, sharedFiles);
    m_ScriptAssemblies = project.scriptAssemblies;
    m_ContentFolder = project.contentFolder;
    // Step 3: the global managers, then the script classes their scenes' components name.
    ResourceManager* resources = nullptr;
    ScriptMapper* shaderNames = nullptr;
    if (!CreateGlobalManagers(project, levelFiles[0], resources, shaderNames))
        return false;
    // Step 4: with jobs, every level's atlases, bitmap fonts and clips side by side.
    if (m_Jobs != nullptr && m_Jobs->GetJobCount() > 1)
        PrepareDerivedArtefacts(project);
    // CreateScene adds to the entry of its level, so the entries must exist before the loop.
    m_LevelRoots.resize(project.levels.size());
    for (size_t level = 0; level < project.levels.size(); ++level)
    {
        // Step 5: the level's scene: its managers and game objects.
        const SceneDescription& scene = project.levels[level];
        if (!CreateScene(scene, level, levelFiles[level]))
            return false;
        // Step 6: the level's shared assets, kind by kind, in the order of their objects in the
        // file. The preload data comes first and lists every asset after it; the textures come
        // before the sprites cut from them, every texture (fonts' and pages' included) before the
        // materials, the materials before the dynamic fonts take theirs, and the clips last, after
        // the sprites and materials their reference curves name.
        LevelAssets assets{scene, level, sharedFiles[level], resources, shaderNames,
                           m_Prepared.empty() ? nullptr : &m_Prepared[level]};
        // The preload object is made first but filled last: the steps between add to
        // assets.preloadAssets, and SetPreloadAssets at the end of the chain copies that list in.
        // The chain stops at the first step that fails.
        Object* preload = CreatePreloadData(assets);
        if (preload == nullptr || !CreateSharedAssets(assets) || !CreateScriptAssets(assets) || !CreatePrefabAssets(assets) ||
            !CreateAtlasAssets(assets) || !CreateMeshes(assets) || !CreateTextures(assets) ||
            !CreateSprites(assets) || !CreateBitmapFonts(assets) || !CreateAtlasPages(assets) ||
            !CreateAudioClips(assets) || !CreateDynamicFonts(assets) || !CreateRenderTextures(assets) ||
            !CreateFlares(assets) || !CreateLightProbes(assets) || !CreateLevelShaders(assets) ||
            !CreateProceduralAssets(assets) || !CreateTerrainData(assets) || !CreateNavMeshes(assets) || !SetFontMaterials(assets) ||
            !CreateAnimationClips(assets) || !CreateAvatars(assets) || !CreateAnimatorControllers(assets) ||
            !SetPreloadAssets(*preload, assets.preloadAssets))
            return false;
    }
    // Step 7: every object exists now, so references between script components and across files
    // resolve.
    if (!ApplyScriptFields() || !ApplyManagerFields() || !ApplyNetworkPrefabs() || !ApplyComponentFields())
        return false;
    // Step 8: the build settings list the levels; the built-in resources close the build.
    if (!ListLevelsInBuildSettings(project, levelFiles[0]) || !CreateBuiltinResources(resourcesFile, shaderNames))
        return false;
    // Step 9: the asset bundles copy what they hold from the finished files.
    return CreateAssetBundles(project);
}


// Writes the file's streamed data beside it, under the same name with ".resS" added. The caller
// must do this for each build, even when there is no such data.
bool DataBuilder::WriteStreamedResource(const BuiltFile& file, const std::string& path)
{
    const std::string resourcePath = path + ".resS";
    std::error_code error;
    // An earlier build may have left such a file; without streamed data it would be a leftover, so
    // it is removed. That there was none is not an error.
    if (file.streamedResource.empty())
    {
        std::filesystem::remove(resourcePath, error);
        return true;
    }
    // Left as it is (its time included) while it holds these bytes already.
    const MappedInputFile existing(resourcePath);
    // Sizes are compared first, which keeps memcmp within both buffers.
    if (existing.Size() == file.streamedResource.size() &&
        std::memcmp(existing.Data(), file.streamedResource.data(), existing.Size()) == 0)
        return true;
    return ReplaceFile(resourcePath, {{file.streamedResource.data(), file.streamedResource.size()}});
}

// Brings one file up to date by the cheapest way open: redraw part of an earlier page, leave or
// copy a cached page, or serialize the objects. When a shortcut fails, fillStandIn has to succeed
// before the objects are serialized; without it the file cannot be made. The stamps and the cache
// are brought up to date along the way.
bool DataBuilder::WriteFile(size_t fileIndex, const std::string& outputFolder)
{
    const BuiltFile& file = m_Files[fileIndex];
    const std::string path = outputFolder + "/" + file.fileName;
    std::vector<uint8_t> contents;
    // A key of 0 means that no earlier page is known to start from.
    if (file.redrawBaseKey != 0)
    {
        // Without the earlier page at hand, the page is made in full.
        if (WriteRedrawnPage(file, path))
            return true;
        if (!file.fillStandIn || !file.fillStandIn())
            return false;
    }
    else if (file.bytesFromCache)
    {
        // The cache made this file and the Data folder still holds it as made: nothing to read.
        if (IsStampCurrent(file, path))
            return true;
        // The cached bytes end in their own hash; damaged ones are made again from the content.
        if (m_Cache.LoadHashed("page-file", file.cachedBytesKey, contents, false))
            return WriteFileContents(file, path, contents);
        if (!file.fillStandIn || !file.fillStandIn())
            return false;
    }
    // Declared ahead of the callback below, which adds the files it meets to this writer while
    // objects are being turned into bytes.
    SerializedFileWriter writer;
    std::vector<uint8_t> bytes;
    // Translates an instance ID into the pair of numbers stored in the file. Instance ID 0 becomes
    // 0 and 0, the empty reference, and counts as success.
    const ReferenceToFile toFileReference = [&](int instanceID, int32_t& fileID, int32_t& pathID) {
        if (instanceID == 0)
        {
            fileID = 0;
            pathID = 0;
            return true;
        }
        // An object that was never placed has no address in any file, so the callback reports
        // failure instead of making up a number.
        auto found = m_Locations.find(instanceID);
        if (found == m_Locations.end())
            return false;
        pathID = found->second.pathID;
        // File ID 0 means the file being written. Any other file is entered among the externals
        // when a reference to it is met, so a file lists only those its objects refer to. From
        // "mainData", a texture in "sharedassets0.assets" gets the number AddExternal returns and
        // keeps its own path ID.
        fileID = found->second.fileIndex == fileIndex
                     ? 0
                     : writer.AddExternal(m_Files[found->second.fileIndex].externalName);
        return true;
    };
    for (const BuiltFile::Entry& entry : file.objects)
    {
        Object* object = Object::FindLoaded(entry.instanceID);
        if (object == nullptr)
        {
            VORTA_ERROR("%s: object with path ID %d no longer exists", file.fileName.c_str(), entry.pathID);
            return false;
        }
        // The buffer is shared by all objects of the file to save allocations, and so has to be
        // emptied before each one.
        bytes.clear();
        if (!WriteObjectBytes(*object, toFileReference, bytes, file.fileName))
            return false;
        if (!writer.AddObject(entry.pathID, object->GetCachedClassID(), bytes.data(), bytes.size()))
            return false;
    }
    // Comes before the file itself, so that a failure here leaves the earlier version of the main
    // file in place.
    if (!WriteStreamedResource(file, path))
        return false;
    if (!writer.WriteToMemory(contents))
    {
        VORTA_ERROR("Cannot lay out %s", path.c_str());
        return false;
    }
    if (!WriteFileContents(file, path, contents))
        return false;
    // A key of 0 means that the file is not kept in the cache. The others are stored only once the
    // file stands at `path`, because the path is handed over with the bytes.
    if (file.cachedBytesKey != 0)
        m_Cache.StoreHashed("page-file", file.cachedBytesKey, contents, path);
    return true;
}

// Puts finished bytes in place, unless the file holds them already. Used both for pages taken from
// the cache and for freshly serialized files, so both count and stamp in the same way.
bool DataBuilder::WriteFileContents(const BuiltFile& file, const std::string& path,
                                    const std::vector<uint8_t>& contents)
{
    // A file whose bytes would not change is left as it is (its time included), so what reads
    // the Data folder sees only the files a change reached. A page the cache stamped as made from
    // other inputs is not read to find that out.
    std::error_code error;
    uint64_t stamped = 0;
    // A current stamp with a different key says the file was made from other inputs, so it is
    // replaced without a comparison. With no stamp, or an outdated one, nothing is known about the
    // file and its bytes are compared.
    const bool otherInputs = file.cachedBytesKey != 0 && ReadStamp(path, stamped) && stamped != file.cachedBytesKey;
    if (!otherInputs)
    {
        const MappedInputFile current(path);
        if (current.Size() == contents.size() && std::memcmp(current.Data(), contents.data(), contents.size()) == 0)
        {
            // Reached when the bytes are right but the stamp may be missing or out of date.
            // Renewing it lets IsStampCurrent answer for this file in the next build without
            // reading it.
            if (file.cachedBytesKey != 0)
                StampFile(file, path);
            return true;
        }
    }
    if (!ReplaceFile(path, {{contents.data(), contents.size()}}))
        return false;
    // Files found to be the same already returned above, so the count covers real changes only.
    ++m_FilesWritten;
    if (file.cachedBytesKey != 0)
        StampFile(file, path);
    return true;
}

// Writes the files CreateObjects laid out and then the asset bundles, creating the folder if need
// be. The first failure ends the call, and files written before it stay as they are.
bool DataBuilder::WriteFiles(const std::string& outputFolder)
{
    VORTA_FAIL_COND_V(m_Files.empty(), false, "The data builder has no objects to write");
    std::error_code error;
    std::filesystem::create_directories(outputFolder, error);
    VORTA_FAIL_COND_V(error, false, "Cannot create the output folder %s: %s", outputFolder.c_str(),
                      error.message().c_str());
    for (size_t i = 0; i < m_Files.size(); ++i)
    {
        // Objects are written by rising path ID, while the lists are in the order of placing. The
        // two differ wherever Place was given a fixed ID: the preload data has 1 but can come
        // after script assets with higher numbers.
        std::sort(m_Files[i].objects.begin(), m_Files[i].objects.end(),
                  [](const BuiltFile::Entry& a, const BuiltFile::Entry& b) { return a.pathID < b.pathID; });
        if (!WriteFile(i, outputFolder))
            return false;
    }
    // Bundles come last, when each of the plain files has been written without error.
    for (const BuiltBundle& bundle : m_Bundles)
        if (!WriteAssetBundle(bundle, outputFolder))
            return false;
    return true;
}
