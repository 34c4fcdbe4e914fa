#pragma once

#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/SerializeTraits.h"

#include <cstdio>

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
        uint32_t userID = 0;
        uint32_t uniqueID = 0;

        static const char* GetTypeString() { return "SortingLayerEntry"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(name, "name");
            transfer.Transfer(userID, "userID");
            transfer.Transfer(uniqueID, "uniqueID");
            transfer.Align();
        }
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

    // Reading replaces the tag and layer tables (only when the whole read succeeded); the
    // reference visitor has nothing to visit.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();

protected:
    ~TagManager() override = default;

private:
    std::vector<SortingLayerEntry> m_SortingLayers;
    int m_DefaultSortingLayerIndex = 0;
};

template <class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    if (transfer.IsRemapPPtrTransfer())
        return;
    StoredData data;
    if (!transfer.IsReading())
        data = CollectStoredData();
    transfer.Transfer(data.tags, "tags", 0x800);
    for (int i = 0; i < kLayerCount; ++i)
    {
        char name[32];
        if (i < 8)
            snprintf(name, sizeof(name), "Builtin Layer %d", i);
        else
            snprintf(name, sizeof(name), "User Layer %d", i);
        transfer.Transfer(data.layers[i], name, i < 8 ? 0x10u : 0u);
    }
    transfer.Transfer(data.sortingLayers, "m_SortingLayers");
    if (transfer.IsReading() && !transfer.HasFailed())
        ApplyStoredData(data);
}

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
