#pragma once

#include "Runtime/Core/GameManager.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int kUntaggedTag = 0;
constexpr int kMainCameraTag = 5;
constexpr int kPlayerTag = 6;
constexpr int kFirstUserTag = 20000;
constexpr int kLastUserTag = 30000;
constexpr int kLayerCount = 32;

// The global manager whose stored data fills the tag and layer tables; it also owns the
// sorting layers of 2-D renderers.
class TagManager : public GlobalGameManager
{
public:
    static constexpr int kClassID = 78;

    struct SortingLayerEntry
    {
        std::string name;
        uint32_t userID;
        uint32_t uniqueID;
    };

    // The stored form, as the transfer functions read and write it.
    struct StoredData
    {
        std::vector<std::string> tags;
        std::string layers[kLayerCount];
        std::vector<SortingLayerEntry> sortingLayers;
    };

    TagManager(MemLabelId label, int mode) : GlobalGameManager(label, mode) {}

    int GetClassID() const override { return kClassID; }
    bool HasClassTrait() const override { return true; }

    // Reading resets the tables to the built-ins, then registers the stored tags and layers.
    void ApplyStoredData(const StoredData& data);
    StoredData CollectStoredData() const;

    const std::vector<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }
    int GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }
    void ResetSortingLayersToDefault();

    static void RegisterClass();

protected:
    ~TagManager() override = default;

private:
    std::vector<SortingLayerEntry> m_SortingLayers;
    int m_DefaultSortingLayerIndex = 0;
};

// Null while no tag manager is in its slot.
TagManager* GetTagManagerPtr();

int StringToTag(const std::string& name);
std::string TagToString(int tag);
int StringToLayer(const std::string& name);
std::string LayerToString(int layer);
void RegisterDefaultTag(int tag, const std::string& name);
void RegisterDefaultLayer(int layer, const std::string& name);
void RegisterBuiltinTagsAndLayers();

std::string GetSortingLayerName(int relativeIndex);
uint32_t GetSortingLayerUserIDFromIndex(int relativeIndex);
int GetSortingLayerIndexFromUserID(uint32_t userID);
int GetSortingLayerIndexFromName(const std::string& name);

// Created at start-up, released at shut-down.
void InitializeTagTables();
void CleanupTagTables();
