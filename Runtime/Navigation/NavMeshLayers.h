#pragma once

#include "Runtime/Core/GameManager.h"

#include <cstdint>
#include <string>

// The project's 32 navigation layers (the area codes of the mesh's polygons and links): a name
// and a traversal cost each. Path queries price their layers from here, and a cost change
// reaches every agent of the crowd. Main thread only.
class NavMeshLayers : public GlobalGameManager
{
public:
    static constexpr int kClassID = 126;
    static constexpr unsigned kLayerCount = 32;
    static constexpr unsigned kBuiltinLayerCount = 3;

    // Bits of a layer's edit type.
    enum EditType : int
    {
        kEditableName = 1,
        kEditableCost = 2,
    };

    struct NavMeshLayerData
    {
        std::string name;
        float cost = 1.0F;
        int editType = 0;

        static const char* GetTypeString() { return "NavMeshLayerData"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    NavMeshLayers(MemLabelId label, int mode) : GlobalGameManager(label, mode) {}

    int GetClassID() const override { return kClassID; }
    // The default table: "Default" (cost 1), "Not Walkable" (1, fixed), "Jump" (2), then
    // unnamed user layers of cost 1.
    void Reset() override;
    void AwakeAfterLoad(int) override {}
    void CheckConsistency() override {}

    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // An index of 32 or more is refused with "Index out of bounds" (the cost then stays, and
    // the getter answers 0).
    void SetLayerCost(unsigned layer, float cost);
    float GetLayerCost(unsigned layer) const;
    // A layer's name, as the data builder sets it (an index of 32 or more changes nothing).
    void SetLayerName(unsigned layer, const std::string& name);
    // The first layer of that exact name, or -1.
    int GetNavMeshLayerFromName(const std::string& name) const;
    const NavMeshLayerData& GetLayer(unsigned layer) const { return m_Layers[layer < kLayerCount ? layer : 0]; }

protected:
    ~NavMeshLayers() override = default;

private:
    NavMeshLayerData m_Layers[kLayerCount];
};

// The manager in its slot, or null before the global managers are loaded.
NavMeshLayers* GetNavMeshLayers();

template <class TransferFunction>
void NavMeshLayers::NavMeshLayerData::Transfer(TransferFunction& transfer)
{
    // Fields that may not be edited are marked so (16); the edit type itself is also hidden (17).
    constexpr uint32_t kNotEditable = 16, kHiddenAndNotEditable = 17;
    transfer.Transfer(name, "name", (editType & kEditableName) != 0 ? 0u : kNotEditable);
    transfer.Transfer(cost, "cost", (editType & kEditableCost) != 0 ? 0u : kNotEditable);
    transfer.Transfer(editType, "editType", kHiddenAndNotEditable);
}

template <class TransferFunction>
void NavMeshLayers::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    char name[32];
    for (unsigned i = 0; i < kLayerCount; ++i)
    {
        if (i < kBuiltinLayerCount)
            std::snprintf(name, sizeof(name), "Built-in Layer %u", i);
        else
            std::snprintf(name, sizeof(name), "User Layer %u", i - kBuiltinLayerCount);
        transfer.Transfer(m_Layers[i], name);
    }
}
