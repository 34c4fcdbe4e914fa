/*
 * Keeps the process-wide tables that translate tags and layers between names and numbers, and
 * answers questions about the sorting layers held by the TagManager in its manager slot. The
 * tables live in s_Tables from start-up to shut-down; lookups made outside that time return -1 or
 * an empty string. Loading goes through ApplyStoredData, which resets everything to the built-ins
 * before adding stored entries, and CollectStoredData gathers the same data for writing. Sorting
 * layers are addressed relative to the default layer, so indices handed to callers can be
 * negative.
 */
#include "Runtime/Core/TagManager.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"

#include <map>

namespace
{
// Each direction of a lookup has its own container, and the two can differ: a name registered
// twice keeps its first number in one map while both numbers lead to the name in the other.
struct TagTables
{
    std::map<std::string, int> tagNames;
    std::map<int, std::string> tagNumbers;
    std::map<std::string, int> layerNames;
    std::string layers[kLayerCount];
};

TagTables* s_Tables = nullptr;

int TagManagerInstanceID()
{
    TagManager* manager = GetTagManagerPtr();
    // Messages carry 0 while no manager is in its slot, which is possible because the tables do
    // not depend on it.
    return manager != nullptr ? manager->GetInstanceID() : 0;
}

void LogRegistration(const std::string& text)
{
    LogFormatted(kLogModeLog, __LINE__, TagManagerInstanceID(), "%s", text.c_str());
}

bool IsValidLayer(int layer)
{
    return layer >= 0 && layer < kLayerCount;
}
} // namespace

static StartupShutdownRegistration s_TagTablesRegistration(InitializeTagTables, CleanupTagTables, 0);

void InitializeTagTables()
{
    // Built in place in labelled memory, so CleanupTagTables has to call the destructor and free
    // the block itself. A repeated call keeps the existing tables.
    if (s_Tables == nullptr)
        s_Tables = new (VORTA_MALLOC(kMemBaseObject, sizeof(TagTables))) TagTables();
}

void CleanupTagTables()
{
    if (s_Tables == nullptr)
        return;
    s_Tables->~TagTables();
    VORTA_FREE(kMemBaseObject, s_Tables);
    s_Tables = nullptr;
}

TagManager* GetTagManagerPtr()
{
    return ObjectCast<TagManager>(ManagerTable::GetManager(kTagManagerSlot));
}

int StringToTag(const std::string& name)
{
    if (s_Tables == nullptr)
        return -1;
    auto found = s_Tables->tagNames.find(name);
    // Unknown names give -1 because 0 is a real tag, "Untagged".
    return found != s_Tables->tagNames.end() ? found->second : -1;
}

std::string TagToString(int tag)
{
    if (s_Tables == nullptr)
        return std::string();
    auto found = s_Tables->tagNumbers.find(tag);
    return found != s_Tables->tagNumbers.end() ? found->second : std::string();
}

int StringToLayer(const std::string& name)
{
    if (s_Tables == nullptr)
        return -1;
    auto found = s_Tables->layerNames.find(name);
    return found != s_Tables->layerNames.end() ? found->second : -1;
}

std::string LayerToString(int layer)
{
    if (!IsValidLayer(layer))
    {
        VORTA_ERROR("Layer index out of bounds");
        return std::string();
    }
    return s_Tables != nullptr ? s_Tables->layers[layer] : std::string();
}

void RegisterDefaultTag(int tag, const std::string& name)
{
    VORTA_FAIL_COND(s_Tables == nullptr, "Tag tables are not created");
    // The first registration of a name wins. Registering "Player" again as 20000 leaves the name
    // at 6 and logs it, yet 20000 is still entered below and reads back as "Player". Empty names
    // may repeat without a message, as stored lists contain blank entries.
    if (!s_Tables->tagNames.emplace(name, tag).second && !name.empty())
        LogRegistration("Default GameObject Tag: " + name + " already registered");
    if (!s_Tables->tagNumbers.emplace(tag, name).second)
        LogRegistration("Default GameObject Tag for name: " + name + " already registered");
}

void RegisterDefaultLayer(int layer, const std::string& name)
{
    VORTA_FAIL_COND(s_Tables == nullptr, "Tag tables are not created");
    VORTA_FAIL_COND(!IsValidLayer(layer), "Layer index out of bounds");
    if (!s_Tables->layerNames.emplace(name, layer).second && !name.empty())
        LogRegistration("Default GameObject BitMask: " + name + " already registered");
    // An empty string means the layer is unnamed and can still be filled; a layer that has a name
    // keeps it.
    if (s_Tables->layers[layer].empty())
        s_Tables->layers[layer] = name;
    else
        LogRegistration("Default GameObject BitMask for name: " + name + " already registered");
}

void RegisterBuiltinTagsAndLayers()
{
    VORTA_FAIL_COND(s_Tables == nullptr, "Tag tables are not created");
    // The register functions never replace an entry, so old names must go before the defaults are
    // added.
    s_Tables->tagNames.clear();
    s_Tables->tagNumbers.clear();
    s_Tables->layerNames.clear();
    for (std::string& layer : s_Tables->layers)
        layer.clear();
    if (TagManager* manager = GetTagManagerPtr())
        manager->ResetSortingLayersToDefault();
    // Number 4 gets no tag, so TagToString(4) returns an empty string; layers 3 and 5 to 7
    // likewise stay unnamed.
    RegisterDefaultTag(0, "Untagged");
    RegisterDefaultTag(1, "Respawn");
    RegisterDefaultTag(2, "Finish");
    RegisterDefaultTag(3, "EditorOnly");
    RegisterDefaultTag(5, "MainCamera");
    RegisterDefaultTag(7, "GameController");
    RegisterDefaultTag(6, "Player");
    RegisterDefaultLayer(0, "Default");
    RegisterDefaultLayer(1, "TransparentFX");
    RegisterDefaultLayer(2, "Ignore Raycast");
    RegisterDefaultLayer(4, "Water");
}

void TagManager::ResetSortingLayersToDefault()
{
    m_SortingLayers.clear();
    m_SortingLayers.push_back({"Default", 0, 0});
    m_DefaultSortingLayerIndex = 0;
}

void TagManager::ApplyStoredData(const StoredData& data)
{
    RegisterBuiltinTagsAndLayers();
    // A stored tag's number is its position: the first entry becomes 20000, the third 20002.
    for (size_t i = 0; i < data.tags.size(); ++i)
        RegisterDefaultTag(kFirstUserTag + static_cast<int>(i), data.tags[i]);
    // Names stored for layers 0 to 7 are ignored; the built-in ones registered above stand.
    for (int layer = 8; layer < kLayerCount; ++layer)
        RegisterDefaultLayer(layer, data.layers[layer]);
    m_SortingLayers = data.sortingLayers;
    bool hasDefault = false;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        hasDefault = hasDefault || entry.userID == 0;
    // User ID 0 marks the default layer. Inserting it at the front moves the stored layers up by
    // one, so the index is searched for only afterwards.
    if (!hasDefault)
        m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry{"Default", 0, 0});
    m_DefaultSortingLayerIndex = 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        // With user IDs 7, 0, 9 the default index becomes 1, and callers see the layers as -1, 0
        // and 1.
        if (m_SortingLayers[i].userID == 0)
        {
            m_DefaultSortingLayerIndex = static_cast<int>(i);
            break;
        }
    }
}

TagManager::StoredData TagManager::CollectStoredData() const
{
    StoredData data;
    if (s_Tables != nullptr)
    {
        // The map is ordered by number, so this starts at the first user tag and skips the
        // built-ins.
        for (auto found = s_Tables->tagNumbers.lower_bound(kFirstUserTag);
             found != s_Tables->tagNumbers.end() && found->first <= kLastUserTag; ++found)
            data.tags.push_back(found->second);
        for (int layer = 0; layer < kLayerCount; ++layer)
            data.layers[layer] = s_Tables->layers[layer];
    }
    // The written list ends with a blank entry. One that already ends so is not extended, so
    // repeated loading and saving does not make it grow.
    if (data.tags.empty() || !data.tags.back().empty())
        data.tags.emplace_back();
    data.sortingLayers = m_SortingLayers;
    return data;
}

void TagManager::RegisterClass()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClassType(kClassID, GlobalGameManager::kClassID, "TagManager", sizeof(TagManager),
                              ProduceObject<TagManager>, false);
}

namespace
{
const TagManager::SortingLayerEntry* SortingLayerAt(int relativeIndex)
{
    TagManager* manager = GetTagManagerPtr();
    if (manager == nullptr)
        return nullptr;
    long index = static_cast<long>(relativeIndex) + manager->GetDefaultSortingLayerIndex();
    const auto& layers = manager->GetSortingLayers();
    if (index < 0 || index >= static_cast<long>(layers.size()))
        return nullptr;
    // Points into the manager's vector and is valid only until the sorting layers change; the
    // callers copy what they need at once.
    return &layers[static_cast<size_t>(index)];
}
} // namespace

std::string GetSortingLayerName(int relativeIndex)
{
    const TagManager::SortingLayerEntry* entry = SortingLayerAt(relativeIndex);
    return entry != nullptr ? entry->name : std::string();
}

uint32_t GetSortingLayerUserIDFromIndex(int relativeIndex)
{
    const TagManager::SortingLayerEntry* entry = SortingLayerAt(relativeIndex);
    // 0 is also the default layer's ID, so an index out of range looks like the default.
    return entry != nullptr ? entry->userID : 0;
}

int GetSortingLayerIndexFromUserID(uint32_t userID)
{
    TagManager* manager = GetTagManagerPtr();
    if (userID == 0 || manager == nullptr)
        return 0;
    const auto& layers = manager->GetSortingLayers();
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].userID == userID)
            return static_cast<int>(i) - manager->GetDefaultSortingLayerIndex();
    // An unknown ID falls back to relative index 0, the default layer.
    return 0;
}

int GetSortingLayerIndexFromName(const std::string& name)
{
    TagManager* manager = GetTagManagerPtr();
    if (name.empty() || manager == nullptr)
        return 0;
    const auto& layers = manager->GetSortingLayers();
    // When names repeat, the first match in layer order is returned.
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name)
            return static_cast<int>(i) - manager->GetDefaultSortingLayerIndex();
    return 0;
}
