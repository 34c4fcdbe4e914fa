#include "Tools/DataBuilder/DataBuilder.h"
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
constexpr int kPreloadDataClassID = 150;
constexpr size_t kPreloadedManagerSlots[] = {kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot,
                                             kGraphicsSettingsSlot, kQualitySettingsSlot};

std::string SharedAssetsFileName(size_t levelIndex)
{
    return "sharedassets" + std::to_string(levelIndex) + ".assets";
}

// Writes the pieces as the file: beside it first and renamed over it, so that a reader never sees
// half a file. False (logged) when it cannot be written.
bool ReplaceFile(const std::string& path, BytePieces pieces)
{
    const std::string temporary = path + ".writing";
    FILE* out = fopen(temporary.c_str(), "wb");
    bool written = out != nullptr;
    for (const auto& [data, size] : pieces)
        written = written && (size == 0 || fwrite(data, 1, size, out) == size);
    const bool closed = out != nullptr && fclose(out) == 0;
    std::error_code error;
    if (!written || !closed)
    {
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
    const int out = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    bool written = out >= 0;
    size_t done = 0;
    while (written && done < size)
    {
        const ssize_t put = ::pwrite(out, data + done, size - done, off_t(at + done));
        if (put < 0 && errno == EINTR)
            continue;
        written = put > 0;
        done += written ? size_t(put) : 0;
    }
    const bool closed = out >= 0 && ::close(out) == 0;
    if (!written || !closed)
    {
        VORTA_ERROR("Cannot write %s", path.c_str());
        return false;
    }
    return true;
}

// Everything a page's file is made of: the atlas's inputs and how the page is stored.
uint64_t PageFileKey(const AtlasDescription& atlas, uint64_t atlasKey, size_t page)
{
    InputHash key;
    key.Add(std::string("page-file"));
    key.Add(atlasKey);
    key.Add(uint64_t(page));
    key.Add(atlas.format);
    key.Add(uint64_t(atlas.mipMap));
    key.Add(uint64_t(atlas.filterMode));
    key.Add(AtlasPageName(atlas.name, page));
    return key.value;
}

std::string AtlasPageFileName(size_t levelIndex, size_t atlasIndex, size_t page)
{
    return "sharedassets" + std::to_string(levelIndex) + ".atlas" + std::to_string(atlasIndex) + ".page" +
           std::to_string(page) + ".assets";
}

// The cache's record of a file it gave the Data folder: the artefact's key, the file's size and
// its modification time, each 8 bytes.
uint64_t StampKeyOf(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    InputHash key;
    key.Add(std::string("stamp"));
    key.Add(error ? path : absolute.lexically_normal().string());
    return key.value;
}

bool FileSizeAndTime(const std::string& path, uint64_t& size, uint64_t& time)
{
    std::error_code error;
    size = std::filesystem::file_size(path, error);
    if (error)
        return false;
    time = uint64_t(std::filesystem::last_write_time(path, error).time_since_epoch().count());
    return !error;
}

std::string LevelFileName(size_t levelIndex)
{
    return levelIndex == 0 ? std::string("mainData") : "level" + std::to_string(levelIndex - 1);
}

// Every object of a game-object hierarchy: each game object, then its components, then its
// children's, depth first.
void CollectHierarchy(GameObject& gameObject, std::vector<Object*>& out)
{
    out.push_back(&gameObject);
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Vorta::Component* component = gameObject.GetComponentAt(i))
            out.push_back(component);
    Transform* transform = gameObject.GetTransform();
    if (transform == nullptr)
        return;
    for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
        if (Transform* child = transform->GetChild(i))
            if (GameObject* childObject = child->GetGameObject())
                CollectHierarchy(*childObject, out);
}
} // namespace

DataBuilder::DataBuilder() = default;

DataBuilder::~DataBuilder()
{
    DestroyCreatedObjects();
}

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
    for (int id : m_Created)
        if (Object* object = Object::FindLoaded(id))
            DestroyObjectNow(object);
    m_Created.clear();
}

size_t DataBuilder::AddFile(const std::string& fileName, const std::string& externalName)
{
    BuiltFile& file = m_Files.emplace_back();
    file.fileName = fileName;
    file.externalName = externalName;
    m_NextPathID.push_back(1);
    return m_Files.size() - 1;
}

const BuiltFile* DataBuilder::FindFile(const std::string& fileName) const
{
    for (const BuiltFile& file : m_Files)
        if (file.fileName == fileName)
            return &file;
    return nullptr;
}

bool DataBuilder::LocationOf(int instanceID, size_t& fileIndex, int32_t& pathID) const
{
    auto found = m_Locations.find(instanceID);
    if (found == m_Locations.end())
        return false;
    fileIndex = found->second.fileIndex;
    pathID = found->second.pathID;
    return true;
}

void DataBuilder::Place(size_t fileIndex, Object& object, int32_t pathID)
{
    m_Files[fileIndex].objects.push_back({pathID, object.GetInstanceID()});
    m_Locations[object.GetInstanceID()] = {fileIndex, pathID};
    m_NextPathID[fileIndex] = std::max(m_NextPathID[fileIndex], pathID + 1);
}

void DataBuilder::PlaceNext(size_t fileIndex, Object& object)
{
    Place(fileIndex, object, m_NextPathID[fileIndex]);
}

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
        m_Created.push_back(manager->GetInstanceID());
        if (auto* scriptManager = ObjectCast<MonoManager>(manager))
        {
            // The assemblies load when the manager wakes, as in the player; the builder reads the
            // script classes through it.
            scriptManager->Reset();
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
        const std::string where = (m_Source.empty() ? std::string() : m_Source + ": ") + description.where;
        // The manager's own table first; every other name it serializes is set once the scene's
        // assets exist (a render settings' "m_SkyboxMaterial" names a material of the scene).
        DescribedFields tableFields;
        PendingManagerFields serialized{manager->GetInstanceID(), {}, where, m_Source};
        const std::vector<std::string> serializedNames = SerializedFieldNames(*manager);
        for (const auto& [name, value] : description.fields)
        {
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
        PlaceNext(fileIndex, *manager);
    }
    return true;
}

bool DataBuilder::CreateScriptComponents(const GameObjectDescription& description, size_t fileIndex,
                                         const std::string& file, std::vector<int>& behaviours)
{
    for (const ScriptComponentDescription& scriptDescription : description.scripts)
    {
        const std::string where = file + ": " + scriptDescription.where;
        // Scripts are global assets: "mainData" holds them, next to the manager that lists them.
        MonoScript* script = m_ScriptWriter.ScriptForClass(scriptDescription.className, where, [this](Object& made) {
            m_Created.push_back(made.GetInstanceID());
            PlaceNext(0, made);
        });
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
        m_PendingScriptFields.push_back({behaviour->GetInstanceID(), &scriptDescription, m_Source, file});
    }
    return true;
}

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
    int32_t pathID = 0;
    if (LocationOf(found->second, targetFile, pathID) && fromFile < m_LevelOfFile.size())
    {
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
    if (value.referenceComponent.empty())
    {
        instanceID = found->second;
        return true;
    }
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

bool DataBuilder::ApplyScriptFields()
{
    bool ok = true;
    for (const PendingScriptFields& pending : m_PendingScriptFields)
    {
        size_t fromFile = m_Files.size();
        int32_t pathID = 0;
        LocationOf(pending.behaviourID, fromFile, pathID);
        const std::string& source = pending.source;
        const ScriptComponentWriter::ReferenceResolver resolve =
            [this, fromFile, &source](const DescribedValue& value, MonoClass* fieldClass, int& instanceID,
                                      std::string& reason) {
                if (value.kind == DescribedValue::kAsset)
                    return ResolveScriptFieldAsset(value, fieldClass, source, instanceID, reason);
                return ResolveReference(value, fromFile, instanceID, reason);
            };
        auto* behaviour = ObjectCastToMonoBehaviour(Object::FindLoaded(pending.behaviourID));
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
    const Rectf& rect = camera.GetNormalizedViewportRect();
    if (rect.width <= 0.00001F || rect.height <= 0.00001F)
    {
        VORTA_ERROR("%s: the camera's rect is %g x %g: a camera needs a width and a height above 0 to draw",
                    where.c_str(), rect.width, rect.height);
        return false;
    }
    if (rect.x >= 1.0F || rect.x + rect.width <= 0.0F || rect.y >= 1.0F || rect.y + rect.height <= 0.0F)
    {
        VORTA_ERROR("%s: the camera's rect (%g, %g, %g x %g) lies outside the screen (0 to 1 each way)", where.c_str(),
                    rect.x, rect.y, rect.width, rect.height);
        return false;
    }
    const float nearClip = camera.GetNear(), farClip = camera.GetFar();
    if (camera.GetOrthographic())
    {
        if (nearClip >= farClip)
        {
            VORTA_ERROR("%s: the orthographic camera's near distance %g is not below its far distance %g",
                        where.c_str(), nearClip, farClip);
            return false;
        }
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
    const float repairedNear = std::max(nearClip, 0.01F);
    const float repairedFar = std::max(farClip, repairedNear + 0.01F);
    if (repairedNear != nearClip || repairedFar != farClip)
        VORTA_WARNING("%s: the perspective camera's near and far distances (%g, %g) cannot project; the player "
                      "loads them as (%g, %g)",
                      where.c_str(), nearClip, farClip, repairedNear, repairedFar);
    return true;
}
} // namespace

void DataBuilder::NoteNamedAsset(const std::string& source, const std::string& name, Object& asset)
{
    m_AssetsByName[{source, name}].push_back(asset.GetInstanceID());
}

bool DataBuilder::CreateAtlasAsset(const SceneDescription& scene, const AtlasDescription& atlas, PackedAtlas& packed,
                                   const std::string* preparedError, size_t fileIndex, ResourceManager* resources,
                                   std::vector<int>& preloadAssets)
{
    std::string error = preparedError != nullptr ? *preparedError : std::string();
    if (preparedError != nullptr ? !error.empty()
                                 : !PackAtlas(atlas, m_ContentFolder, &m_Cache, packed, error, true, m_Jobs))
    {
        VORTA_ERROR("%s: %s", scene.path.c_str(), error.c_str());
        return false;
    }
    m_Reports.push_back(scene.path + ": atlas " + DescribePacking(atlas.name, packed));
    DescribedFields fields;
    fields["definitions"].kind = DescribedValue::kList;
    // The definitions are not needed again: the pages need only the packing.
    fields["definitions"].elements = std::move(packed.definitions);
    for (const char* list : {"materials", "textures"})
    {
        DescribedValue& assets = fields[list];
        assets.kind = DescribedValue::kList;
        assets.where = atlas.where;
        for (size_t p = 0; p < packed.pages.size(); ++p)
        {
            DescribedValue& asset = assets.elements.emplace_back();
            asset.kind = DescribedValue::kAsset;
            asset.text = AtlasPageName(atlas.name, p);
            asset.referenceComponent = std::string(list) == "materials" ? "Material" : "Texture2D";
            asset.where = atlas.where;
        }
    }
    fields["atlasName"].kind = DescribedValue::kString;
    fields["atlasName"].text = atlas.name;
    fields["dataVersion"].number = 3;
    fields["orthoSizeReciprocal"].number = packed.orthoSizeReciprocal;
    fields["targetHalfHeight"].number = packed.targetHalfHeight;
    fields["buildStamp"].number = packed.buildStamp;
    return CreateBehaviourAsset(scene, atlas.name, atlas.resourcePath, atlas.className, atlas.where, std::move(fields),
                                fileIndex, resources, preloadAssets);
}

bool DataBuilder::CreateBehaviourAsset(const SceneDescription& scene, const std::string& name,
                                       const std::string& resourcePath, const std::string& className,
                                       const std::string& where, DescribedFields fields, size_t fileIndex,
                                       ResourceManager* resources, std::vector<int>& preloadAssets)
{
    GameObjectDescription& holder = m_MadeDescriptions.emplace_back();
    holder.name = name;
    holder.resourcePath = resourcePath;
    ScriptComponentDescription& behaviour = holder.scripts.emplace_back();
    behaviour.className = className;
    behaviour.where = where;
    behaviour.fields = std::move(fields);
    GameObject* made = CreateSharedAsset(holder, scene.path, scene.path + ": " + where, fileIndex, resources, preloadAssets);
    if (made == nullptr)
        return false;
    NoteNamedBehaviours(scene.path, name, *made);
    return true;
}

void DataBuilder::NoteNamedBehaviours(const std::string& source, const std::string& name, GameObject& holder)
{
    for (size_t i = 0; i < holder.GetComponentCount(); ++i)
        if (MonoBehaviour* component = ObjectCastToMonoBehaviour(holder.GetComponentAt(i)))
            NoteNamedAsset(source, name, *component);
}

Texture2D* DataBuilder::CreateNamedTexture(const SceneDescription& scene, const AtlasDescription& atlas,
                                           const std::string& name)
{
    auto* texture =
        ObjectCast<Texture2D>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
    {
        VORTA_ERROR("%s: %s: the textures module is not registered", scene.path.c_str(), atlas.where.c_str());
        return nullptr;
    }
    m_Created.push_back(texture->GetInstanceID());
    texture->Reset();
    texture->SetName(name.c_str());
    NoteNamedAsset(scene.path, name, *texture);
    return texture;
}

// A page's pixels in its texture's format, converted by the job that made the page (or the
// conversion's error), for the main thread to put into the texture.
struct PreparedPageTexture
{
    bool converted = false;
    ConvertedTexture texture;
    std::string error;
};

namespace
{
// Converts a page with pixels; one without (from the cache, or redrawn) or of an unknown format
// is left to the main thread, which reports that format where it always did.
void ConvertPreparedPage(AtlasPage& page, const std::string& formatName, bool mipMap, PreparedPageTexture& out)
{
    const int format = TextureFormatFromName(formatName);
    if (page.rgba.empty() || format == 0)
        return;
    out.converted = true;
    if (ConvertRGBA32ToTexture(page.rgba, page.width, page.height, format, mipMap, out.texture, out.error))
    {
        // The pixels are not needed again, and the texture holds a copy of them.
        page.rgba.clear();
        page.rgba.shrink_to_fit();
    }
}
} // namespace

Texture2D* DataBuilder::CreatePageTexture(const SceneDescription& scene, const AtlasDescription& atlas,
                                          const AtlasPage& page, const std::string& name,
                                          const PreparedPageTexture* converted)
{
    Texture2D* texture = CreateNamedTexture(scene, atlas, name);
    return texture != nullptr && FillPageTexture(*texture, scene.path + ": " + atlas.where, atlas, page, converted)
               ? texture
               : nullptr;
}

bool DataBuilder::FillPageTexture(Texture2D& texture, const std::string& where, const AtlasDescription& atlas,
                                  const AtlasPage& page, const PreparedPageTexture* prepared)
{
    const int format = TextureFormatFromName(atlas.format);
    if (format == 0)
    {
        VORTA_ERROR("%s.format: unknown texture format \"%s\"", where.c_str(), atlas.format.c_str());
        return false;
    }
    ConvertedTexture convertedHere;
    std::string error;
    const bool convertedBefore = prepared != nullptr && prepared->converted;
    if (convertedBefore ? !prepared->error.empty()
                        : !ConvertRGBA32ToTexture(page.rgba, page.width, page.height, format, atlas.mipMap,
                                                  convertedHere, error))
    {
        VORTA_ERROR("%s.format: %s", where.c_str(), convertedBefore ? prepared->error.c_str() : error.c_str());
        return false;
    }
    const ConvertedTexture& converted = convertedBefore ? prepared->texture : convertedHere;
    if (!texture.InitTexture(converted.width, converted.height, format, atlas.mipMap ? kTextureInitMipMap : 0, 1))
        return false;
    std::memcpy(texture.GetRawImageData(), converted.data.data(), converted.data.size());
    texture.GetSettingsForEdit().m_FilterMode = atlas.filterMode;
    texture.SetStoredColorSpaceNoApply(1);
    return true;
}

Texture2D* DataBuilder::CreateStandInPage(const SceneDescription& scene, const AtlasDescription& atlas, size_t page,
                                           BuiltFile& file)
{
    Texture2D* texture = CreateNamedTexture(scene, atlas, AtlasPageName(atlas.name, page));
    if (texture == nullptr)
        return nullptr;
    const int textureID = texture->GetInstanceID();
    file.fillStandIn = [this, where = scene.path + ": " + atlas.where, atlas, page, textureID]() {
        PackedAtlas repacked;
        std::string error;
        auto* standIn = ObjectCast<Texture2D>(Object::FindLoaded(textureID));
        if (standIn == nullptr || !PackAtlas(atlas, m_ContentFolder, nullptr, repacked, error, false, m_Jobs) ||
            page >= repacked.pages.size())
        {
            VORTA_ERROR("%s: %s", where.c_str(), error.empty() ? "the atlas cannot be packed again" : error.c_str());
            return false;
        }
        return FillPageTexture(*standIn, where, atlas, repacked.pages[page]);
    };
    return texture;
}

Texture2D* DataBuilder::CreateAtlasPage(const SceneDescription& scene, const AtlasDescription& atlas,
                                        size_t atlasIndex, PackedAtlas& packed, size_t page, size_t level)
{
    const std::string name = AtlasPageName(atlas.name, page);
    const std::string fileName = AtlasPageFileName(level, atlasIndex, page);
    const size_t fileIndex = AddFile(fileName, fileName);
    m_LevelOfFile.push_back(static_cast<int>(level));
    BuiltFile& file = m_Files[fileIndex];
    file.cachedBytesKey = m_Cache.IsEnabled() && packed.key != 0 ? PageFileKey(atlas, packed.key, page) : 0;
    Texture2D* texture = nullptr;
    if (file.cachedBytesKey != 0 && m_Cache.Has("page-file", file.cachedBytesKey))
    {
        // Nothing reads the texture but references to it: no pixels are needed.
        texture = CreateStandInPage(scene, atlas, page, file);
        if (texture == nullptr)
            return nullptr;
        file.bytesFromCache = true;
    }
    else if (file.cachedBytesKey != 0 && packed.redraw.baseKey != 0 &&
             TextureFormatFromName(atlas.format) == kTexFormatRGBA32 && !atlas.mipMap)
    {
        // The file ends in the texture's image data, which for RGBA32 without mipmaps is the
        // page's pixels as drawn: the rows the changed images reach are drawn again over it.
        texture = CreateStandInPage(scene, atlas, page, file);
        if (texture == nullptr)
            return nullptr;
        const AtlasPage& size = packed.pages[page];
        const int bleed = atlas.padding / 2;
        struct Change
        {
            AtlasImageRecord record;
            PackedRect place;
            AtlasImagePixels pixels;
        };
        std::vector<Change> changes;
        int first = size.height, end = 0;
        for (size_t i = 0; i < packed.redraw.images.size(); ++i)
        {
            const size_t image = packed.redraw.images[i];
            if (size_t(packed.packing.places[image].page) != page)
                continue;
            changes.push_back({packed.images[image], packed.packing.places[image], std::move(packed.redraw.pixels[i])});
            // Drawing reads the record's size and kept rectangle, not its traced collider.
            changes.back().record.collider = {};
            int imageFirst = 0, imageEnd = 0;
            AtlasImageRows(changes.back().record, changes.back().place, size.height, bleed, imageFirst, imageEnd);
            first = std::min(first, imageFirst);
            end = std::max(end, imageEnd);
        }
        file.redrawBaseKey = PageFileKey(atlas, packed.redraw.baseKey, page);
        file.redrawBaseAtlasKey = packed.redraw.baseKey;
        file.redrawWidth = size.width;
        file.redrawHeight = size.height;
        file.redrawFirstRow = first < end ? first : 0;
        file.redrawRowCount = first < end ? end - first : 0;
        file.drawRows = [changes = std::move(changes), size, bleed, first = file.redrawFirstRow,
                         count = file.redrawRowCount](uint8_t* rows) {
            for (const Change& change : changes)
                DrawAtlasImage(change.record, change.place, change.pixels, size.width, size.height, bleed, rows, first,
                               count);
        };
    }
    else
    {
        const PreparedPageTexture* converted =
            m_Prepared.empty() || !m_Prepared[level].atlasPages[atlasIndex][page].converted
                ? nullptr
                : &m_Prepared[level].atlasPages[atlasIndex][page];
        if (converted == nullptr && packed.pages[page].rgba.empty() && !LoadAtlasPixels(m_Cache, packed))
        {
            // The cache lost the pixels: pack again.
            std::string error;
            const uint64_t atlasKey = packed.key;
            if (!PackAtlas(atlas, m_ContentFolder, nullptr, packed, error, false, m_Jobs))
            {
                VORTA_ERROR("%s: %s", scene.path.c_str(), error.c_str());
                return nullptr;
            }
            packed.key = atlasKey;
        }
        texture = CreatePageTexture(scene, atlas, packed.pages[page], name, converted);
        if (texture == nullptr)
            return nullptr;
    }
    PlaceNext(fileIndex, *texture);
    return texture;
}

bool DataBuilder::WriteRedrawnPage(const BuiltFile& file, const std::string& path)
{
    uint64_t stamped = 0;
    const bool asMade = ReadStamp(path, stamped) && stamped == file.redrawBaseKey;
    const MappedInputFile base(asMade ? path : m_Cache.ArtefactPath("page-file", file.redrawBaseKey));
    const size_t rowBytes = size_t(file.redrawWidth) * 4;
    const size_t pixels = rowBytes * size_t(file.redrawHeight);
    if (!base.IsOpen() || base.Size() < pixels ||
        (!asMade && !m_Cache.HashHolds("page-file", file.redrawBaseKey, base.Data(), base.Size())))
        return false;
    const size_t rowsAt = base.Size() - pixels + size_t(file.redrawFirstRow) * rowBytes;
    std::vector<uint8_t> rows(base.Data() + rowsAt, base.Data() + rowsAt + rowBytes * size_t(file.redrawRowCount));
    file.drawRows(rows.data());
    const size_t restAt = rowsAt + rows.size();
    const BytePieces pieces = {
        {base.Data(), rowsAt}, {rows.data(), rows.size()}, {base.Data() + restAt, base.Size() - restAt}};
    // A page the change did not reach keeps its file, its time included.
    // (No rows redrawn: no bytes to compare, and no pointer to give memcmp.)
    bool same = asMade && (rows.empty() || std::memcmp(rows.data(), base.Data() + rowsAt, rows.size()) == 0);
    if (!asMade)
    {
        const MappedInputFile current(path);
        same = current.Size() == base.Size();
        size_t at = 0;
        for (const auto& [data, size] : pieces)
        {
            same = same && (size == 0 || std::memcmp(current.Data() + at, data, size) == 0);
            at += size;
        }
    }
    const uint64_t hash = HashOfPieces(pieces);
    if (!same)
    {
        // Only the rows change where the file is the earlier page as made.
        if (!(asMade && RedrawInPlace(file, path, rowsAt, rows)) && !ReplaceFile(path, pieces))
            return false;
        ++m_FilesWritten;
    }
    StampFile(file, path);
    m_Cache.StoreHashedFile("page-file", file.cachedBytesKey, path, hash);
    return true;
}

bool DataBuilder::RedrawInPlace(const BuiltFile& file, const std::string& path, size_t at,
                                const std::vector<uint8_t>& rows)
{
    // A file of other names (a copy linked elsewhere, the cache's copies of other builds) keeps
    // its bytes: the page is written beside it instead.
    struct stat status = {};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    const bool cachedCopy = m_Cache.IsNameOf("page-file", file.redrawBaseKey, path);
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

bool DataBuilder::IsStampCurrent(const BuiltFile& file, const std::string& path)
{
    uint64_t stamped = 0;
    return ReadStamp(path, stamped) && stamped == file.cachedBytesKey;
}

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
            if (bytes.size() != sizeof stamp)
                return false;
            std::memcpy(stamp, bytes.data(), sizeof stamp);
            current = stamp[1] == size && stamp[2] == time;
            stampedKey = stamp[0];
            return true;
        },
        false);
    return current;
}

void DataBuilder::StampFile(const BuiltFile& file, const std::string& path)
{
    uint64_t stamp[3] = {file.cachedBytesKey, 0, 0};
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
    const int classID = Object::ClassIDOfName(className);
    if (classID >= 0 && object.IsDerivedFromClass(classID))
        return true;
    const auto* behaviour = ObjectCastToMonoBehaviour(const_cast<Object*>(&object));
    return behaviour != nullptr &&
           (behaviour->GetScriptClassName() == className || behaviour->GetScriptFullClassName() == className);
}

std::string ClassOf(const Object& object)
{
    const auto* behaviour = ObjectCastToMonoBehaviour(const_cast<Object*>(&object));
    return behaviour != nullptr ? behaviour->GetScriptClassName() : std::string(object.GetClassName());
}
} // namespace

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
    if (!classes.empty())
    {
        reason = "\"" + value.text + "\" is a " + classes + ", not a " + value.referenceComponent;
        return false;
    }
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
    if (behaviour != nullptr && behaviour->GetClass() != nullptr &&
        mono_class_is_subclass_of(behaviour->GetClass(), declared, false))
        return true;
    if (std::strcmp(mono_class_get_namespace(declared), "VortaEngine") != 0)
        return false;
    const int classID = Object::ClassIDOfCString(mono_class_get_name(declared));
    return classID < 0 || object.IsDerivedFromClass(classID);
}
} // namespace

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
    if (found != m_AssetsByName.end() || !value.referenceComponent.empty())
        return ResolveNamedAsset(value, source, instanceID, reason);
    const std::string nearest = NearestNames(
        value.text, AssetNamesWhere(source, [fieldClass](const Object& asset) { return FitsManagedClass(asset, fieldClass); }));
    reason = std::string("the scene has no ") + fieldClassName + " \"" + value.text + "\"" +
             (nearest.empty() ? "" : "; nearest: " + nearest);
    return false;
}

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
        other = other != nullptr ? other : asset;
    }
    reason = "\"" + value.text + "\" is a " + (other != nullptr ? other->GetClassName() : "missing object") +
             ", but the field holds a " + fieldClass;
    return false;
}

GameObject* DataBuilder::CreateSharedAsset(const GameObjectDescription& description, const std::string& file,
                                           const std::string& where, size_t fileIndex, ResourceManager* resources,
                                           std::vector<int>& preloadAssets)
{
    std::vector<int> parts;
    GameObject* asset = CreateGameObject(description, nullptr, fileIndex, file, where, &parts);
    if (asset == nullptr)
        return nullptr;
    preloadAssets.push_back(asset->GetInstanceID());
    preloadAssets.insert(preloadAssets.end(), parts.begin(), parts.end());
    if (description.resourcePath.empty())
        return asset;
    if (resources == nullptr)
    {
        VORTA_ERROR("%s has a resource path but the project has no ResourceManager", where.c_str());
        return nullptr;
    }
    std::vector<Object*> hierarchy;
    CollectHierarchy(*asset, hierarchy);
    std::vector<PPtr<Object>> dependencies;
    for (size_t j = 1; j < hierarchy.size(); ++j)
        dependencies.emplace_back(hierarchy[j]->GetInstanceID());
    resources->AddAsset(description.resourcePath, PPtr<Object>(asset->GetInstanceID()));
    resources->SetDependencies(PPtr<Object>(asset->GetInstanceID()), std::move(dependencies));
    return asset;
}

SerializedReferenceResolver DataBuilder::ReferencesFrom(int objectID, const std::string& source) const
{
    size_t fromFile = m_Files.size();
    int32_t pathID = 0;
    LocationOf(objectID, fromFile, pathID);
    return [this, source, fromFile](const DescribedValue& value, int fieldClassID, int& instanceID,
                                    std::string& reason) {
        return ResolveTypedReference(value, fieldClassID, source, fromFile, instanceID, reason);
    };
}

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
    const std::string tail = ".fields." + name;
    if (value.where.size() <= tail.size() || !value.where.ends_with(tail))
        return {};
    return value.where.substr(0, value.where.size() - tail.size());
}
} // namespace

bool DataBuilder::ApplyComponentFields()
{
    for (const PendingComponentFields& pending : m_PendingComponentFields)
    {
        Object* component = Object::FindLoaded(pending.componentID);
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
        bool oneEntry = true;
        for (const auto& [name, value] : *pending.fields)
            oneEntry = oneEntry && DescribedEntry(name, value) == first;
        std::map<std::string, DescribedFields> byEntry;
        if (!oneEntry)
            for (const auto& [name, value] : *pending.fields)
                byEntry[DescribedEntry(name, value)].emplace(name, value);
        const auto apply = [&](const std::string& entry, const DescribedFields& fields) {
            const std::string at = entry.empty() ? pending.where : pending.file + ": " + entry;
            return SetComponentFields(*component, fields, at, findAsset,
                                      ReferencesFrom(pending.componentID, pending.source));
        };
        if (oneEntry ? !apply(first, *pending.fields)
                     : !std::all_of(byEntry.begin(), byEntry.end(),
                                    [&](const auto& entry) { return apply(entry.first, entry.second); }))
            return false;
        const Camera* camera = ObjectCast<Camera>(component);
        if (camera != nullptr && !CheckCameraCanRender(*camera, pending.where))
            return false;
    }
    return true;
}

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
        if (!m_DescribedIDs.emplace(description.id, gameObject->GetInstanceID()).second)
        {
            VORTA_ERROR("%s: the id \"%s\" is given to two game objects", where.c_str(), description.id.c_str());
            return nullptr;
        }
    }
    gameObject->SetLayer(description.layer);
    gameObject->SetTag(description.tag);

    if (parent != nullptr)
        transform->SetParent(parent->GetTransform(), 0);
    const TransformDescription& placement = description.transform;
    transform->SetLocalPosition(placement.position);
    if (placement.hasEulerAngles)
        transform->SetLocalEulerAngles(placement.eulerAngles);
    else
        transform->SetLocalRotation(placement.rotation);
    transform->SetLocalScale(placement.scale);

    const int componentsBefore = static_cast<int>(gameObject->GetComponentCount());
    for (size_t i = 0; i < description.components.size(); ++i)
    {
        std::string errorText;
        // A component that another described one brought with it (a particle system its renderer)
        // takes the description's fields instead of a second one of its class.
        const int classID = Object::ClassIDOfName(description.components[i]);
        Vorta::Component* component = classID >= 0 ? gameObject->FindComponentExact(classID) : nullptr;
        const bool broughtAlong = component != nullptr && gameObject->IndexOfComponent(component) >= componentsBefore &&
                                  std::find(m_Created.begin(), m_Created.end(), component->GetInstanceID()) == m_Created.end();
        if (!broughtAlong)
            component = AddComponentByClassName(*gameObject, description.components[i], &errorText);
        if (component == nullptr)
        {
            VORTA_ERROR("%s: %s", where.c_str(), errorText.c_str());
            return nullptr;
        }
        if (std::find(m_Created.begin(), m_Created.end(), component->GetInstanceID()) == m_Created.end())
            m_Created.push_back(component->GetInstanceID());
        auto fields = description.componentFields.find(i);
        if (fields != description.componentFields.end())
            m_PendingComponentFields.push_back({component->GetInstanceID(), &fields->second,
                                                where + ".components[" + std::to_string(i) + "]", m_Source, file});
    }

    // The game object and its components take consecutive path IDs, the script components last.
    PlaceNext(fileIndex, *gameObject);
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
// the content folder that holds its text. The other built-in shaders (shadows, pre-pass, halos,
// flares, GUI textures) have no path here that draws with them yet and stay out of the file.
struct BuiltinShaderSource
{
    const char* name;
    const char* file;
};
constexpr BuiltinShaderSource kBuiltinShaderSources[] = {
    {"Camera-DepthTexture.shader", "Shaders/Camera-DepthTexture.shader"},
    {"Camera-DepthNormalTexture.shader", "Shaders/Camera-DepthNormalTexture.shader"},
    {"Internal-BlitCopy.shader", "Shaders/Internal-BlitCopy.shader"},
    {"Font.shader", "Shaders/Text.shader"},
    {"Internal-GUITexture.shader", "Shaders/GUI.shader"},
    {"Sprites-Default.shader", "Shaders/Sprite.shader"},
};

// Each message with the shader's file and line, as the shader tool prints them.
void ReportShaderErrors(const ShaderDescription& description, const ShaderErrors& errors)
{
    for (const ShaderError& error : errors.GetErrors())
    {
        const std::string line = FormatShaderError(description.file, error);
        if (error.warning)
            VORTA_WARNING("%s", line.c_str());
        else
            VORTA_ERROR("%s", line.c_str());
    }
}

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
bool DataBuilder::CreateBuiltinFont(const std::map<int32_t, Object*>& builtins)
{
    auto find = [&](int32_t localFileID) {
        auto it = builtins.find(localFileID);
        return it != builtins.end() ? it->second : nullptr;
    };
    Font* font = ObjectCast<Font>(find(10102));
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
                                 "vorta default resources: Arial.ttf");
}

bool DataBuilder::CreateBuiltinResources(size_t fileIndex)
{
    std::map<int32_t, Object*> builtins;
    for (const BuiltinResourceDefinition& definition : GetBuiltinResourceDefinitions())
    {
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
        if (Texture2D* texture = ObjectCast<Texture2D>(object))
            BuildBuiltinTexture(*texture, definition.name);
        if (Shader* shader = ObjectCast<Shader>(object))
        {
            // The asset's own name stays the lookup name; the shader's name is its text's.
            ShaderErrors errors;
            shader->SetScriptToParseLater(LabeledString(shaderSource.text.c_str(), shaderSource.text.size()));
            shader->Parse(shader->GetScript().c_str(), shader->GetScript().size(), &errors);
            shader->PostParse();
            ReportShaderErrors(shaderSource, errors);
            if (errors.HasErrors())
            {
                VORTA_ERROR("%s: %s has errors", shaderSource.where.c_str(), shaderSource.file.c_str());
                return false;
            }
        }
        Place(fileIndex, *object, definition.localFileID);
        builtins[definition.localFileID] = object;
    }
    if (!CreateBuiltinFont(builtins))
        return false;
    BuiltFile& file = m_Files[fileIndex];
    std::sort(file.objects.begin(), file.objects.end(),
              [](const BuiltFile::Entry& a, const BuiltFile::Entry& b) { return a.pathID < b.pathID; });
    return true;
}

bool DataBuilder::CreateShadersAndMaterials(const SceneDescription& scene, ScriptMapper* shaderNames,
                                            ResourceManager* resources,
                                            const std::map<std::string, Texture2D*>& texturesByName, size_t fileIndex,
                                            std::vector<int>& preloadAssets)
{
    if (!scene.shaders.empty() && shaderNames == nullptr)
    {
        VORTA_ERROR("%s: shaders are listed but the project has no ScriptMapper to find them by name",
                    scene.path.c_str());
        return false;
    }
    // Every shader is listed under its name before any is built, and is built on first use, so
    // fallbacks, "UsePass" and dependencies resolve (and are stored with the shader) whatever the
    // order of the list.
    std::vector<Shader*> shaders;
    for (const ShaderDescription& description : scene.shaders)
    {
        auto* shader = ObjectCast<Shader>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        if (shader == nullptr)
        {
            VORTA_ERROR("%s: the shading module is not registered", description.where.c_str());
            return false;
        }
        m_Created.push_back(shader->GetInstanceID());
        shader->Reset();
        const LabeledString text(description.text.c_str(), description.text.size());
        const std::string name = Glyphon::ReadShaderName(text.c_str(), text.size(), GetShaderRendererKind());
        if (name.empty())
        {
            ShaderErrors errors;
            shader->Parse(text.c_str(), text.size(), &errors);
            ReportShaderErrors(description, errors);
            VORTA_ERROR("%s: %s names no shader", description.where.c_str(), description.file.c_str());
            return false;
        }
        shader->SetScriptToParseLater(text);
        shader->SetName(name.c_str());
        shaderNames->AddShader(shader, name);
        shaders.push_back(shader);
        PlaceNext(fileIndex, *shader);
        preloadAssets.push_back(shader->GetInstanceID());
    }
    bool shadersBuild = true;
    for (size_t i = 0; i < shaders.size(); ++i)
    {
        Shader& shader = *shaders[i];
        const ShaderDescription& description = scene.shaders[i];
        ShaderErrors errors;
        shader.Parse(shader.GetScript().c_str(), shader.GetScript().size(), &errors);
        shader.PostParse();
        ReportShaderErrors(description, errors);
        if (errors.HasErrors() && !description.allowFallback)
        {
            VORTA_ERROR("%s: the shader \"%s\" of %s has errors (\"allowFallback\": true builds it as it is)",
                        description.where.c_str(), shader.GetShaderName().c_str(), description.file.c_str());
            shadersBuild = false;
        }
    }
    if (!shadersBuild)
        return false;

    std::map<std::string, std::string> materialNames;
    for (const MaterialDescription& description : scene.materials)
    {
        // A renderer names its materials: a second material of that name could never be reached.
        if (!materialNames.emplace(description.name, description.where).second)
        {
            VORTA_ERROR("%s: a second material is named \"%s\" (the first is %s); material names are unique in a "
                        "scene",
                        description.where.c_str(), description.name.c_str(), materialNames[description.name].c_str());
            return false;
        }
        auto* material =
            ObjectCast<Material>(Object::CreateByClassID(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (material == nullptr)
        {
            VORTA_ERROR("%s: the shading module is not registered", description.where.c_str());
            return false;
        }
        m_Created.push_back(material->GetInstanceID());
        material->Reset();
        material->SetName(description.name.c_str());
        VortaPropertySheet& saved = material->GetSavedProperties();
        for (const auto& [name, value] : description.floats)
            saved.m_Floats[FastPropertyName(name.c_str())] = value;
        for (const auto& [name, value] : description.colors)
        {
            ColorRGBAf color;
            color.r = value[0];
            color.g = value[1];
            color.b = value[2];
            color.a = value[3];
            saved.m_Colors[FastPropertyName(name.c_str())] = color;
        }
        for (const MaterialDescription::TextureSlot& slot : description.textures)
        {
            VortaTexEnv env;
            if (!slot.texture.empty())
            {
                auto found = texturesByName.find(slot.texture);
                if (found == texturesByName.end())
                {
                    VORTA_ERROR("%s: textures.%s: the scene has no texture named \"%s\"", description.where.c_str(),
                                slot.property.c_str(), slot.texture.c_str());
                    return false;
                }
                env.m_Texture = PPtr<Texture>(found->second);
            }
            env.m_Scale = Vector2f(slot.scale[0], slot.scale[1]);
            env.m_Offset = Vector2f(slot.offset[0], slot.offset[1]);
            saved.m_TexEnvs[FastPropertyName(slot.property.c_str())] = env;
        }
        material->SetShaderKeywords(description.keywords);
        material->SetCustomRenderQueue(description.renderQueue);
        Shader* shader = shaderNames != nullptr ? shaderNames->FindShader(description.shader) : nullptr;
        if (shader != nullptr)
            material->SetShader(shader);
        else
        {
            VORTA_WARNING("%s: no shader is named \"%s\"; the material draws with the error shader",
                          description.where.c_str(), description.shader.c_str());
            material->BuildProperties();
        }
        PlaceNext(fileIndex, *material);
        preloadAssets.push_back(material->GetInstanceID());
        m_MaterialsByName[{scene.path, description.name}] = material->GetInstanceID();
        NoteNamedAsset(scene.path, description.name, *material);
        if (!description.resourcePath.empty())
        {
            if (resources == nullptr)
            {
                VORTA_ERROR("%s has a resource path but the project has no ResourceManager", description.where.c_str());
                return false;
            }
            resources->AddAsset(description.resourcePath, PPtr<Object>(material->GetInstanceID()));
        }
    }
    return true;
}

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
    m_Jobs->ForEachHeld(pieces.size(), [&](size_t n) {
        const Piece& piece = pieces[n];
        const SceneDescription& scene = project.levels[piece.level];
        PreparedLevel& prepared = m_Prepared[piece.level];
        if (piece.kind == 0)
        {
            const AtlasDescription& atlas = scene.atlases[piece.index];
            PackedAtlas& packed = prepared.atlases[piece.index];
            std::string& error = prepared.atlasErrors[piece.index];
            if (!PackAtlas(atlas, m_ContentFolder, &m_Cache, packed, error, true, m_Jobs))
            {
                if (error.empty())
                    error = atlas.where + ": the atlas cannot be packed";
                return;
            }
            std::vector<PreparedPageTexture>& pages = prepared.atlasPages[piece.index];
            pages.resize(packed.pages.size());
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
    for (size_t n = 0; n < pieces.size(); ++n)
    {
        PreparedLevel& prepared = m_Prepared[pieces[n].level];
        (pieces[n].kind == 0   ? prepared.atlasOutput
         : pieces[n].kind == 1 ? prepared.fontOutput
                               : prepared.clipOutput)[pieces[n].index] = std::move(output[n]);
    }
}

bool DataBuilder::CreateObjects(const ProjectDescription& project)
{
    VORTA_FAIL_COND_V(!m_Files.empty(), false, "The data builder has created its objects already");
    VORTA_FAIL_COND_V(project.levels.empty(), false, "A project needs at least one level");
    if (!project.rulesFile.empty())
    {
        const std::string path =
            project.contentFolder.empty() ? project.rulesFile : project.contentFolder + "/" + project.rulesFile;
        std::string text, error;
        std::vector<ContentRule> rules;
        if (!ReadTextFile(path, text))
        {
            VORTA_ERROR("rules: cannot read the rules file %s", path.c_str());
            return false;
        }
        if (!ParseContentRules(text, project.rulesFile, rules, error))
        {
            VORTA_ERROR("%s", error.c_str());
            return false;
        }
        const std::vector<std::string> failures = CheckContentRules(project, rules);
        for (const std::string& failure : failures)
            VORTA_ERROR("%s", failure.c_str());
        if (!failures.empty())
            return false;
    }

    // Files in the order they are written; level i's shared assets follow its level file.
    std::vector<size_t> levelFiles;
    std::vector<size_t> sharedFiles;
    for (size_t level = 0; level < project.levels.size(); ++level)
    {
        levelFiles.push_back(AddFile(LevelFileName(level), LevelFileName(level)));
        sharedFiles.push_back(AddFile(SharedAssetsFileName(level), SharedAssetsFileName(level)));
    }
    const size_t resourcesFile = AddFile(kBuiltinResourceFileName, kBuiltinResourceFilePath);
    m_LevelOfFile.assign(m_Files.size(), -1);
    for (size_t level = 0; level < project.levels.size(); ++level)
        m_LevelOfFile[levelFiles[level]] = m_LevelOfFile[sharedFiles[level]] = static_cast<int>(level);
    m_SceneFileOfLevel = levelFiles;

    m_ScriptAssemblies = project.scriptAssemblies;
    m_ContentFolder = project.contentFolder;
    if (!CreateManagers(project.globalManagers, true, levelFiles[0], "globalManagers"))
        return false;
    if (!m_ScriptWriter.Begin(GetMonoManagerPtr(), m_ScriptAssemblies))
        return false;
    for (size_t slot : kPreloadedManagerSlots)
    {
        const int classID = ManagerTable::GetClassID(static_cast<int>(slot));
        bool present = false;
        for (const BuiltFile::Entry& entry : m_Files[levelFiles[0]].objects)
            present = present || Object::FindLoaded(entry.instanceID)->GetCachedClassID() == classID;
        if (!present)
        {
            VORTA_ERROR("globalManagers: the player cannot start without a %s; add it to the project",
                        ManagerTable::GetSlotClassName(static_cast<int>(slot)));
            return false;
        }
    }

    ResourceManager* resources = nullptr;
    ScriptMapper* shaderNames = nullptr;
    for (const BuiltFile::Entry& entry : m_Files[levelFiles[0]].objects)
    {
        if (auto* found = ObjectCast<ResourceManager>(Object::FindLoaded(entry.instanceID)))
            resources = found;
        if (auto* found = ObjectCast<ScriptMapper>(Object::FindLoaded(entry.instanceID)))
            shaderNames = found;
    }
    // Shaders find the shaders their texts name through the manager's slot, as in the player.
    if (shaderNames != nullptr)
        ManagerTable::SetManager(kScriptMapperSlot, shaderNames);

    if (m_Jobs != nullptr && m_Jobs->GetJobCount() > 1)
        PrepareDerivedArtefacts(project);
    m_LevelRoots.resize(project.levels.size());
    for (size_t level = 0; level < project.levels.size(); ++level)
    {
        const SceneDescription& scene = project.levels[level];
        m_Source = scene.path;
        if (!CreateManagers(scene.managers, false, levelFiles[level], scene.path + ": managers"))
            return false;
        for (size_t i = 0; i < scene.gameObjects.size(); ++i)
        {
            GameObject* root = CreateGameObject(scene.gameObjects[i], nullptr, levelFiles[level], scene.path,
                                                scene.path + ": gameObjects[" + std::to_string(i) + "]", nullptr);
            if (root == nullptr)
                return false;
            m_LevelRoots[level].push_back(root->GetInstanceID());
        }

        // The preload data comes first in the file; it lists every asset of the file.
        Object* preload = Object::CreateByClassID(kPreloadDataClassID, 0, kMemBaseObject, kCreateObjectDefault);
        if (preload == nullptr)
        {
            VORTA_ERROR("%s: cannot create the preload data of %s", scene.path.c_str(),
                        SharedAssetsFileName(level).c_str());
            return false;
        }
        m_Created.push_back(preload->GetInstanceID());
        ResetAndAwakeNewObject(*preload);
        Place(sharedFiles[level], *preload, 1);
        std::vector<int> preloadAssets;
        for (size_t i = 0; i < scene.sharedAssets.size(); ++i)
        {
            const GameObjectDescription& description = scene.sharedAssets[i];
            GameObject* made = CreateSharedAsset(description, scene.path,
                                                 scene.path + ": sharedAssets[" + std::to_string(i) + "]",
                                                 sharedFiles[level], resources, preloadAssets);
            if (made == nullptr)
                return false;
            if (description.namedBehaviours)
                NoteNamedBehaviours(scene.path, description.name, *made);
        }
        // Each prefab once, in the first level that names it; later levels refer to that copy.
        for (const auto& [name, description] : scene.prefabs)
        {
            if (m_PrefabAssets.count(name) != 0)
                continue;
            const std::string file = "Prefabs/" + name + ".json";
            GameObject* prefab = CreateSharedAsset(description, file, file, sharedFiles[level], resources, preloadAssets);
            if (prefab == nullptr)
                return false;
            m_PrefabAssets.emplace(name, prefab->GetInstanceID());
        }
        // Atlases: pages and definitions packed here; the atlas behaviour is a shared asset whose
        // fields name the pages and their materials, made with the scene's textures and materials.
        PreparedLevel* prepared = m_Prepared.empty() ? nullptr : &m_Prepared[level];
        std::vector<PackedAtlas> packedAtlases(scene.atlases.size());
        if (prepared != nullptr)
            packedAtlases = std::move(prepared->atlases);
        // What a prepared piece printed goes where making it here would have printed it.
        for (size_t i = 0; i < scene.atlases.size(); ++i)
        {
            if (prepared != nullptr)
                EmitBuildOutput(prepared->atlasOutput[i]);
            if (!CreateAtlasAsset(scene, scene.atlases[i], packedAtlases[i],
                                  prepared != nullptr ? &prepared->atlasErrors[i] : nullptr, sharedFiles[level],
                                  resources, preloadAssets))
                return false;
        }
        std::map<std::string, std::string> meshNames;
        for (size_t i = 0; i < scene.meshes.size(); ++i)
        {
            const MeshDescription& description = scene.meshes[i];
            auto* mesh = static_cast<Mesh*>(
                Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            if (mesh == nullptr)
            {
                VORTA_ERROR("%s: cannot create the mesh", description.where.c_str());
                return false;
            }
            m_Created.push_back(mesh->GetInstanceID());
            ResetAndAwakeNewObject(*mesh);
            std::string error;
            if (!BuildMeshAsset(description, *mesh, error))
            {
                VORTA_ERROR("%s", error.c_str());
                return false;
            }
            PlaceNext(sharedFiles[level], *mesh);
            preloadAssets.push_back(mesh->GetInstanceID());
            // A mesh filter names its mesh: a second mesh of that name could never be reached.
            if (!meshNames.emplace(description.name, description.where).second)
            {
                VORTA_ERROR("%s: a second mesh is named \"%s\" (the first is %s); mesh names are unique in a scene",
                            description.where.c_str(), description.name.c_str(), meshNames[description.name].c_str());
                return false;
            }
            m_MeshesByName[{scene.path, description.name}] = mesh->GetInstanceID();
            NoteNamedAsset(scene.path, description.name, *mesh);
            if (!description.resourcePath.empty())
            {
                if (resources == nullptr)
                {
                    VORTA_ERROR("%s has a resource path but the project has no ResourceManager",
                                description.where.c_str());
                    return false;
                }
                resources->AddAsset(description.resourcePath, PPtr<Object>(mesh->GetInstanceID()));
            }
        }
        std::map<std::string, Texture2D*> texturesByName;
        for (const TextureDescription& description : scene.textures)
        {
            auto* texture = ObjectCast<Texture2D>(
                Object::CreateByClassID(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
            if (texture == nullptr)
            {
                VORTA_ERROR("%s: %s: the textures module is not registered", scene.path.c_str(), description.where.c_str());
                return false;
            }
            m_Created.push_back(texture->GetInstanceID());
            texture->Reset();
            TextureDescription placed = description;
            placed.where = scene.path + ": " + description.where;
            if (!BuildTextureAsset(placed, m_ContentFolder, *texture))
                return false;
            texturesByName.emplace(description.name, texture);
            NoteNamedAsset(scene.path, description.name, *texture);
            PlaceNext(sharedFiles[level], *texture);
            preloadAssets.push_back(texture->GetInstanceID());
            if (!description.resourcePath.empty())
            {
                if (resources == nullptr)
                {
                    VORTA_ERROR("%s: a texture has a resource path but the project has no ResourceManager",
                                placed.where.c_str());
                    return false;
                }
                resources->AddAsset(description.resourcePath, PPtr<Object>(texture->GetInstanceID()));
            }
        }
        for (const SpriteDescription& description : scene.sprites)
        {
            const std::string where = scene.path + ": " + description.where;
            auto found = texturesByName.find(description.texture);
            if (found == texturesByName.end())
            {
                VORTA_ERROR("%s.texture: the scene has no texture named \"%s\"", where.c_str(),
                            description.texture.c_str());
                return false;
            }
            auto* sprite =
                ObjectCast<Sprite>(Object::CreateByClassID(Sprite::kClassID, 0, kMemSprites, kCreateObjectDefault));
            if (sprite == nullptr)
            {
                VORTA_ERROR("%s: the textures module is not registered", where.c_str());
                return false;
            }
            m_Created.push_back(sprite->GetInstanceID());
            sprite->Reset();
            sprite->SetName(description.name.c_str());
            const Rectf rect{description.rect[0], description.rect[1], description.rect[2], description.rect[3]};
            sprite->Initialize(found->second, rect, Vector2f(description.pivot[0], description.pivot[1]),
                               description.pixelsToUnits, description.extrude, description.meshType);
            NoteNamedAsset(scene.path, description.name, *sprite);
            PlaceNext(sharedFiles[level], *sprite);
            preloadAssets.push_back(sprite->GetInstanceID());
        }
        std::vector<MaterialDescription> pageMaterials;
        for (size_t f = 0; f < scene.bitmapFonts.size(); ++f)
        {
            const BitmapFontDescription& font = scene.bitmapFonts[f];
            BakedFont baked;
            std::string error;
            if (prepared != nullptr)
            {
                EmitBuildOutput(prepared->fontOutput[f]);
                baked = std::move(prepared->fonts[f]);
                error = prepared->fontErrors[f];
            }
            if (prepared != nullptr ? !error.empty() : !BakeBitmapFont(font, m_ContentFolder, &m_Cache, baked, error))
            {
                VORTA_ERROR("%s: %s", scene.path.c_str(), error.c_str());
                return false;
            }
            if (texturesByName.count(font.name) != 0)
            {
                VORTA_ERROR("%s: %s: the bitmap font's glyph texture would have the name of a texture of the scene "
                            "(\"%s\")",
                            scene.path.c_str(), font.where.c_str(), font.name.c_str());
                return false;
            }
            AtlasDescription settings;
            settings.format = font.format;
            settings.filterMode = 1;
            settings.where = font.where;
            Texture2D* glyphs = CreatePageTexture(scene, settings, baked.texture, font.name,
                                                  prepared != nullptr ? &prepared->fontTextures[f] : nullptr);
            if (glyphs == nullptr)
                return false;
            texturesByName.emplace(font.name, glyphs);
            PlaceNext(sharedFiles[level], *glyphs);
            preloadAssets.push_back(glyphs->GetInstanceID());
            MaterialDescription material;
            material.name = font.name;
            material.shader = font.shader;
            material.textures.push_back({"_MainTex", font.name, {1, 1}, {0, 0}});
            material.where = scene.path + ": " + font.where;
            pageMaterials.push_back(std::move(material));
            if (!CreateBehaviourAsset(scene, font.name, font.resourcePath, font.className, font.where,
                                      std::move(baked.fields), sharedFiles[level], resources, preloadAssets))
                return false;
            m_Reports.push_back(scene.path + ": bitmap font " + font.name + ": " + std::to_string(baked.glyphCount) +
                                " glyphs and " + std::to_string(baked.kerningPairs) + " kerning pairs on " +
                                std::to_string(baked.texture.width) + " x " + std::to_string(baked.texture.height) +
                                " pixels");
        }
        for (size_t i = 0; i < scene.atlases.size(); ++i)
            for (size_t p = 0; p < packedAtlases[i].pages.size(); ++p)
            {
                const AtlasDescription& atlas = scene.atlases[i];
                const std::string name = AtlasPageName(atlas.name, p);
                if (texturesByName.count(name) != 0)
                {
                    VORTA_ERROR("%s: %s: the page \"%s\" of the atlas has the name of a texture of the scene",
                                scene.path.c_str(), atlas.where.c_str(), name.c_str());
                    return false;
                }
                // The page is no asset of the shared-assets file, whose preload data lists only
                // its own: the page's material reaches it in its file.
                Texture2D* page = CreateAtlasPage(scene, atlas, i, packedAtlases[i], p, level);
                if (page == nullptr)
                    return false;
                texturesByName.emplace(name, page);
                MaterialDescription material;
                material.name = name;
                material.shader = atlas.shader;
                material.textures.push_back({"_MainTex", name, {1, 1}, {0, 0}});
                material.where = scene.path + ": " + atlas.where;
                pageMaterials.push_back(std::move(material));
            }
        for (size_t c = 0; c < scene.audioClips.size(); ++c)
        {
            const AudioClipDescription& description = scene.audioClips[c];
            const std::string where = scene.path + ": " + description.where;
            auto* clip = ObjectCast<AudioClip>(
                Object::CreateByClassID(AudioClip::kClassID, 0, kMemAudio, kCreateObjectDefault));
            if (clip == nullptr)
            {
                VORTA_ERROR("%s: the audio module is not registered", where.c_str());
                return false;
            }
            m_Created.push_back(clip->GetInstanceID());
            if (prepared != nullptr)
                EmitBuildOutput(prepared->clipOutput[c]);
            if (prepared != nullptr ? !BuildAudioClip(description, where, sharedFiles[level],
                                                      std::move(prepared->clips[c]), *clip)
                                    : !BuildAudioClip(description, where, sharedFiles[level], *clip))
                return false;
            NoteNamedAsset(scene.path, description.name, *clip);
            m_AudioClipsByName[{scene.path, description.name}] = clip->GetInstanceID();
            PlaceNext(sharedFiles[level], *clip);
            preloadAssets.push_back(clip->GetInstanceID());
        }
        std::vector<std::pair<Font*, const FontDescription*>> fonts;
        for (const FontDescription& description : scene.fonts)
        {
            const std::string where = scene.path + ": " + description.where;
            if (texturesByName.count(description.name) != 0)
            {
                VORTA_ERROR("%s: a texture or font is named \"%s\" already; the materials name the font's atlas by "
                            "the font's name",
                            where.c_str(), description.name.c_str());
                return false;
            }
            const std::string path = !description.file.empty() ? m_ContentFolder + "/" + description.file
                                                                : "/usr/share/fonts/" + description.system;
            std::vector<uint8_t> data;
            if (!ReadFontFile(path, data))
            {
                VORTA_ERROR("%s: cannot read the font file %s", where.c_str(), path.c_str());
                return false;
            }
            auto* font = ObjectCast<Font>(Object::CreateByClassID(Font::kClassID, 0, kMemFont, kCreateObjectDefault));
            auto* atlas = ObjectCast<Texture2D>(
                Object::CreateByClassID(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
            if (font == nullptr || atlas == nullptr)
            {
                VORTA_ERROR("%s: the rendering module is not registered", where.c_str());
                return false;
            }
            m_Created.push_back(font->GetInstanceID());
            m_Created.push_back(atlas->GetInstanceID());
            font->Reset();
            atlas->Reset();
            font->SetName(description.name.c_str());
            atlas->SetName(description.name.c_str());
            if (!BuildDynamicFontAsset(data, description.size, description.names, *font, *atlas, nullptr, nullptr,
                                       where))
                return false;
            texturesByName.emplace(description.name, atlas);
            PlaceNext(sharedFiles[level], *atlas);
            PlaceNext(sharedFiles[level], *font);
            preloadAssets.push_back(atlas->GetInstanceID());
            preloadAssets.push_back(font->GetInstanceID());
            m_FontsByName[{scene.path, description.name}] = font->GetInstanceID();
            NoteNamedAsset(scene.path, description.name, *font);
            NoteNamedAsset(scene.path, description.name, *atlas);
            fonts.emplace_back(font, &description);
        }
        for (const RenderTextureDescription& description : scene.renderTextures)
        {
            const std::string where = scene.path + ": " + description.where;
            Object* texture = Object::CreateByClassID(Object::ClassIDOfName("RenderTexture"), 0, kMemTexture,
                                                      kCreateObjectDefault);
            if (texture == nullptr)
            {
                VORTA_ERROR("%s: the textures module is not registered", where.c_str());
                return false;
            }
            m_Created.push_back(texture->GetInstanceID());
            ResetAndAwakeNewObject(*texture);
            texture->SetName(description.name.c_str());
            const SerializedReferenceResolver noReferences = [](const DescribedValue&, int, int&, std::string& reason) {
                reason = "a render texture's fields hold no references";
                return false;
            };
            if (!SetSerializedFields(*texture, description.fields, where, noReferences))
                return false;
            PlaceNext(sharedFiles[level], *texture);
            preloadAssets.push_back(texture->GetInstanceID());
            NoteNamedAsset(scene.path, description.name, *texture);
        }
        // The pages' materials follow the scene's own.
        const SceneDescription* shading = &scene;
        SceneDescription withPages;
        if (!pageMaterials.empty())
        {
            withPages.path = scene.path;
            withPages.shaders = scene.shaders;
            withPages.materials = scene.materials;
            withPages.materials.insert(withPages.materials.end(), pageMaterials.begin(), pageMaterials.end());
            shading = &withPages;
        }
        if (!CreateShadersAndMaterials(*shading, shaderNames, resources, texturesByName, sharedFiles[level],
                                       preloadAssets))
            return false;
        for (const auto& [font, description] : fonts)
        {
            if (description->material.empty())
                continue;
            auto found = m_MaterialsByName.find({scene.path, description->material});
            if (found == m_MaterialsByName.end())
            {
                VORTA_ERROR("%s: %s: the scene has no material named \"%s\"", scene.path.c_str(),
                            description->where.c_str(), description->material.c_str());
                return false;
            }
            font->SetMaterialID(found->second);
        }
        if (!SetPreloadAssets(*preload, preloadAssets))
            return false;
    }

    // Every object exists now, so references between script components and across files resolve.
    if (!ApplyScriptFields() || !ApplyManagerFields() || !ApplyComponentFields())
        return false;

    std::vector<std::string> levelPaths;
    for (const SceneDescription& scene : project.levels)
        levelPaths.push_back(scene.path);
    for (const BuiltFile::Entry& entry : m_Files[levelFiles[0]].objects)
    {
        Object* object = Object::FindLoaded(entry.instanceID);
        if (object->GetCachedClassID() == ManagerTable::GetClassID(kBuildSettingsSlot) &&
            !SetBuildSettingsLevels(*object, levelPaths))
            return false;
    }
    return CreateBuiltinResources(resourcesFile);
}

bool PrepareAudioClipBytes(const AudioClipDescription& description, const std::string& where,
                           const std::string& contentFolder, DerivedCache* cache, PreparedAudioClip& out)
{
    out = PreparedAudioClip();
    const std::string path = contentFolder + "/" + description.file;
    if (!ReadInputFile(path, out.bytes) && std::filesystem::exists(path))
    {
        out.error = where + ".file: cannot read " + path;
        return false;
    }
    if (out.bytes.empty())
    {
        out.error = where + ".file: " + path + " is missing or empty";
        return false;
    }
    std::string extension = std::filesystem::path(description.file).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    out.type = extension == ".wav" ? 20 : extension == ".ogg" ? 14 : extension == ".mp3" ? 13 : 0;
    if (out.type == 0)
    {
        out.error = where + ".file: " + description.file + " is not a WAV, Ogg Vorbis or MP3 file (by its extension)";
        return false;
    }
    if (std::isnan(description.vorbisQuality))
        return true;
    if (out.type != 20)
    {
        out.error = where + ".vorbisQuality: only a WAV source is encoded as Ogg Vorbis; " + description.file +
                    " is not one";
        return false;
    }
    // Encoding is the slow part of a sound: kept in the cache under the source and the quality.
    InputHash key;
    key.Add(std::string("vorbis"));
    key.Add(double(description.vorbisQuality));
    key.Add(out.bytes.data(), out.bytes.size());
    // Another job encoding the same source at the same quality finishes first; this one takes its encoding.
    const DerivedCache::Making making(cache, "sound", key.value);
    std::vector<uint8_t> encoded;
    // A damaged artefact counts as absent: its hash tells, without decoding it.
    if (cache != nullptr && cache->LoadHashed("sound", key.value, encoded))
    {
        out.bytes = std::move(encoded);
        out.type = 14;
        return true;
    }
    PcmSound sound;
    std::string error;
    if (!ReadWav16(out.bytes, sound, error))
    {
        out.error = where + ".file: " + description.file + ": " + error;
        return false;
    }
    if (!EncodeOggVorbis(sound, description.vorbisQuality, DataBuilder::kVorbisStreamSerial, encoded, error))
    {
        out.error = where + ".vorbisQuality: " + error;
        return false;
    }
    if (cache != nullptr)
        cache->StoreHashed("sound", key.value, encoded);
    out.bytes = std::move(encoded);
    out.type = 14;
    return true;
}

bool DataBuilder::BuildAudioClip(const AudioClipDescription& description, const std::string& where, size_t fileIndex,
                                 AudioClip& clip)
{
    PreparedAudioClip prepared;
    PrepareAudioClipBytes(description, where, m_ContentFolder, &m_Cache, prepared);
    return BuildAudioClip(description, where, fileIndex, std::move(prepared), clip);
}

bool DataBuilder::BuildAudioClip(const AudioClipDescription& description, const std::string& where, size_t fileIndex,
                                 PreparedAudioClip prepared, AudioClip& clip)
{
    if (!prepared.error.empty())
    {
        VORTA_ERROR("%s", prepared.error.c_str());
        return false;
    }
    const std::vector<uint8_t>& bytes = prepared.bytes;
    const int type = prepared.type;
    clip.Reset();
    clip.SetName(description.name.c_str());
    clip.Set3D(description.is3D);
    if (description.loadType == AudioClip::kStreamFromFile)
    {
        std::vector<uint8_t>& resource = m_Files[fileIndex].streamedResource;
        if (resource.size() + bytes.size() > UINT32_MAX)
        {
            VORTA_ERROR("%s: the level's resource file would pass 4 GB", where.c_str());
            return false;
        }
        const uint32_t offset = static_cast<uint32_t>(resource.size());
        resource.insert(resource.end(), bytes.begin(), bytes.end());
        clip.SetStoredData(nullptr, 0, type, 0, AudioClip::kStreamFromFile);
        clip.SetStreamedResource("", offset, static_cast<uint32_t>(bytes.size()));
        return true;
    }
    clip.SetStoredData(bytes.data(), bytes.size(), type, 0, description.loadType);
    return true;
}

bool DataBuilder::WriteStreamedResource(const BuiltFile& file, const std::string& path)
{
    const std::string resourcePath = path + ".resS";
    std::error_code error;
    if (file.streamedResource.empty())
    {
        std::filesystem::remove(resourcePath, error);
        return true;
    }
    // Left as it is (its time included) while it holds these bytes already.
    const MappedInputFile existing(resourcePath);
    if (existing.Size() == file.streamedResource.size() &&
        std::memcmp(existing.Data(), file.streamedResource.data(), existing.Size()) == 0)
        return true;
    return ReplaceFile(resourcePath, {{file.streamedResource.data(), file.streamedResource.size()}});
}

bool DataBuilder::WriteFile(size_t fileIndex, const std::string& outputFolder)
{
    const BuiltFile& file = m_Files[fileIndex];
    const std::string path = outputFolder + "/" + file.fileName;
    std::vector<uint8_t> contents;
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
    SerializedFileWriter writer;
    std::vector<uint8_t> bytes;
    const ReferenceToFile toFileReference = [&](int instanceID, int32_t& fileID, int32_t& pathID) {
        if (instanceID == 0)
        {
            fileID = 0;
            pathID = 0;
            return true;
        }
        auto found = m_Locations.find(instanceID);
        if (found == m_Locations.end())
            return false;
        pathID = found->second.pathID;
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
        bytes.clear();
        if (!WriteObjectBytes(*object, toFileReference, bytes, file.fileName))
            return false;
        if (!writer.AddObject(entry.pathID, object->GetCachedClassID(), bytes.data(), bytes.size()))
            return false;
    }
    if (!WriteStreamedResource(file, path))
        return false;
    if (!writer.WriteToMemory(contents))
    {
        VORTA_ERROR("Cannot lay out %s", path.c_str());
        return false;
    }
    if (!WriteFileContents(file, path, contents))
        return false;
    if (file.cachedBytesKey != 0)
        m_Cache.StoreHashed("page-file", file.cachedBytesKey, contents, path);
    return true;
}

bool DataBuilder::WriteFileContents(const BuiltFile& file, const std::string& path,
                                    const std::vector<uint8_t>& contents)
{
    // A file whose bytes would not change is left as it is (its time included), so what reads
    // the Data folder sees only the files a change reached. A page the cache stamped as made from
    // other inputs is not read to find that out.
    std::error_code error;
    uint64_t stamped = 0;
    const bool otherInputs = file.cachedBytesKey != 0 && ReadStamp(path, stamped) && stamped != file.cachedBytesKey;
    if (!otherInputs)
    {
        const MappedInputFile current(path);
        if (current.Size() == contents.size() && std::memcmp(current.Data(), contents.data(), contents.size()) == 0)
        {
            if (file.cachedBytesKey != 0)
                StampFile(file, path);
            return true;
        }
    }
    if (!ReplaceFile(path, {{contents.data(), contents.size()}}))
        return false;
    ++m_FilesWritten;
    if (file.cachedBytesKey != 0)
        StampFile(file, path);
    return true;
}

bool DataBuilder::WriteFiles(const std::string& outputFolder)
{
    VORTA_FAIL_COND_V(m_Files.empty(), false, "The data builder has no objects to write");
    std::error_code error;
    std::filesystem::create_directories(outputFolder, error);
    VORTA_FAIL_COND_V(error, false, "Cannot create the output folder %s: %s", outputFolder.c_str(),
                      error.message().c_str());
    for (size_t i = 0; i < m_Files.size(); ++i)
    {
        std::sort(m_Files[i].objects.begin(), m_Files[i].objects.end(),
                  [](const BuiltFile::Entry& a, const BuiltFile::Entry& b) { return a.pathID < b.pathID; });
        if (!WriteFile(i, outputFolder))
            return false;
    }
    return true;
}
