#pragma once

#include "Runtime/Core/GUID.h"
#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/MapSerializeTraits.h"
#include "Runtime/Core/PPtr.h"

#include <map>

namespace Vorta
{
class GameObject;
}

// The multiplayer session's global manager, in manager slot 13. Its serialized settings: the
// logging level every network message is filtered by, the rate at which views send their state,
// and the table naming each prefab network instantiation may send by its asset GUID.
class NetworkManager : public GlobalGameManager
{
public:
    static constexpr int kClassID = 149;
    using AssetToPrefab = std::map<GUID, PPtr<Vorta::GameObject>>;

    NetworkManager(MemLabelId label, int mode) : GlobalGameManager(label, mode) {}

    int GetClassID() const override { return kClassID; }
    // Rebuilds the prefab-to-GUID table from the stored one: the lowest GUID of a prefab wins.
    void AwakeAfterLoad(int awakeMode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        GlobalGameManager::Transfer(transfer);
        transfer.Transfer(m_DebugLevel, "m_DebugLevel");
        transfer.Transfer(m_Sendrate, "m_Sendrate");
        transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab", 1);
    }

    static void RegisterClass();
    // Replaces the core's stand-in for the class; before Object::RegisterAllClassTypes.
    static void EnrolClass();

    // logLevel: errors at 0 or above, notes at 1, full detail at 2 or more.
    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    // sendRate: state sends per second.
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }

    const AssetToPrefab& GetAssetToPrefab() const { return m_AssetToPrefab; }
    void SetAssetToPrefab(AssetToPrefab table) { m_AssetToPrefab = std::move(table); }
    // The GUID network instantiation sends for a prefab; null when the table does not name it.
    const GUID* GetAssetGUIDOfPrefab(int prefabInstanceID) const;
    // The prefab a received GUID names; null reference when none.
    PPtr<Vorta::GameObject> GetPrefabOfAssetGUID(const GUID& guid) const;

protected:
    ~NetworkManager() override = default;

private:
    int m_DebugLevel = 0;
    float m_Sendrate = 15.0F;
    AssetToPrefab m_AssetToPrefab;
    // Never serialized: rebuilt after each load.
    std::map<int, GUID> m_PrefabToAsset;
};

// Null when no network manager is loaded.
NetworkManager* GetNetworkManagerPtr();

// The network messages, filtered by the manager's logging level (0 without a manager): errors at
// level 0 or above, notes at 1 or above, full-detail notes at 2 or above. `context` names the
// object (0 for none).
void NetworkError(int context, const char* format, ...) __attribute__((format(printf, 2, 3)));
void NetworkInfo(int context, const char* format, ...) __attribute__((format(printf, 2, 3)));
void NetworkFullInfo(int context, const char* format, ...) __attribute__((format(printf, 2, 3)));
