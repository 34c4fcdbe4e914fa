/*
 * Keeps the table of layer names and costs and passes cost changes on to the live crowd.
 * SetLayerCost writes the table first and then calls the navigation manager, so the table holds
 * the new value even when there is no manager or crowd. Names live in the table alone, and a name
 * lookup walks it from index 0.
 */
#include "Runtime/Navigation/NavMeshLayers.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Navigation/NavMeshManager.h"

NavMeshLayers* GetNavMeshLayers()
{
    // The checked cast gives null for an empty slot and for a manager of another type, so callers
    // must test the result.
    return dynamic_cast<NavMeshLayers*>(ManagerTable::GetManager(kNavMeshLayersSlot));
}

void NavMeshLayers::RegisterClass()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClassType(kClassID, GlobalGameManager::kClassID, "NavMeshLayers", sizeof(NavMeshLayers),
                              ProduceObject<NavMeshLayers>, false);
    ::RegisterTransferFunctions<NavMeshLayers>();
}

void NavMeshLayers::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void NavMeshLayers::Reset()
{
    GlobalGameManager::Reset();
    // All entries are rewritten before the built-in ones are set, so a repeated reset leaves no
    // earlier user name or cost behind.
    for (NavMeshLayerData& layer : m_Layers)
        layer = {std::string(), 1.0F, kEditableName | kEditableCost};
    m_Layers[0] = {"Default", 1.0F, kEditableCost};
    m_Layers[1] = {"Not Walkable", 1.0F, 0};
    m_Layers[2] = {"Jump", 2.0F, kEditableCost};
}

void NavMeshLayers::SetLayerCost(unsigned layer, float cost)
{
    VORTA_FAIL_COND(layer >= kLayerCount, "Index out of bounds");
    m_Layers[layer].cost = cost;
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->SetLayerCost(layer, cost);
}

float NavMeshLayers::GetLayerCost(unsigned layer) const
{
    VORTA_FAIL_COND_V(layer >= kLayerCount, 0.0F, "Index out of bounds");
    return m_Layers[layer].cost;
}

void NavMeshLayers::SetLayerName(unsigned layer, const std::string& name)
{
    VORTA_FAIL_COND(layer >= kLayerCount, "Index out of bounds");
    m_Layers[layer].name = name;
}

int NavMeshLayers::GetNavMeshLayerFromName(const std::string& name) const
{
    for (unsigned i = 0; i < kLayerCount; ++i)
    {
        if (m_Layers[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}
