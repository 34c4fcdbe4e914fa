// Internal calls through which the managed tests run a network session in one process: the
// script's own network manager (manager slot 13) and two more for the other peers, each on its
// own kit peer on loopback. Scripts act as another peer while its manager is in the slot.

#include "Classes/HostNetKit.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Networking/NetworkManager.h"

#include <unistd.h>

#include <mono/metadata/loader.h>

#include <chrono>
#include <thread>

namespace
{
// The script's own manager first, then the other peers'.
constexpr int kPeerCount = 3;
NetworkManager* s_Managers[kPeerCount] = {};

void NetworkProbe_Install()
{
    InstallHostNetKit();
    for (NetworkManager*& manager : s_Managers)
        manager = CreateObjectFromCode<NetworkManager>();
    ManagerTable::SetManager(kNetworkManagerSlot, s_Managers[0]);
}

void NetworkProbe_Uninstall()
{
    ManagerTable::SetManager(kNetworkManagerSlot, nullptr);
    for (NetworkManager*& manager : s_Managers)
        if (manager != nullptr)
        {
            DestroyObjectNow(manager);
            manager = nullptr;
        }
    RemoveHostNetKit();
}

// Puts peer 0 (the script's own), 1 or 2 in the slot; other numbers leave the slot as it is.
void NetworkProbe_Use(int peer)
{
    if (peer >= 0 && peer < kPeerCount && s_Managers[peer] != nullptr)
        ManagerTable::SetManager(kNetworkManagerSlot, s_Managers[peer]);
}

void NetworkProbe_UsePeer(MonoBoolean peer)
{
    NetworkProbe_Use(peer ? 1 : 0);
}

// Updates the managers of the peers whose bits are set (bit 0: the script's own), each from the
// slot, for about the given time; the slot is put back. The others' kit peers keep their
// connections and hold what arrives.
void NetworkProbe_PumpPeers(int peers, int milliseconds)
{
    Object* current = ManagerTable::GetManager(kNetworkManagerSlot);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do
    {
        for (int peer = 0; peer < kPeerCount; ++peer)
            if ((peers & (1 << peer)) != 0 && s_Managers[peer] != nullptr)
            {
                ManagerTable::SetManager(kNetworkManagerSlot, s_Managers[peer]);
                s_Managers[peer]->FrameUpdate();
            }
        ManagerTable::SetManager(kNetworkManagerSlot, current);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
}

void NetworkProbe_Pump(int milliseconds)
{
    NetworkProbe_PumpPeers((1 << kPeerCount) - 1, milliseconds);
}

// Names the game object as a network prefab of every peer, under a GUID made of the key, as a
// built level's prefab table would; false without its native object.
MonoBoolean NetworkProbe_NameAsPrefab(MonoObject* gameObject, int key)
{
    auto* prefab = ScriptingObjectToNative<Vorta::GameObject>(&gameObject);
    if (prefab == nullptr)
        return false;
    const GUID guid{{static_cast<uint32_t>(key), 1, 2, 3}};
    for (NetworkManager* manager : s_Managers)
    {
        NetworkManager::AssetToPrefab table = manager->GetAssetToPrefab();
        table[guid] = PPtr<Vorta::GameObject>(prefab);
        manager->SetAssetToPrefab(table);
        manager->AwakeAfterLoad(kAwakeDefault);
    }
    return true;
}

// A view identifier placed in a scene, which both processes of a session know.
NetworkViewID NetworkProbe_SceneViewID(int number)
{
    return NetworkViewID::MakeSceneID(static_cast<uint32_t>(number));
}

// This program, for a test that runs its other peer as a second process.
MonoString* NetworkProbe_HostProgram()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return NewScriptingStringWithLength(path, length > 0 ? static_cast<size_t>(length) : 0);
}
} // namespace

void RegisterNetworkProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.NetworkProbe::SceneViewID",
                           reinterpret_cast<const void*>(&NetworkProbe_SceneViewID));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::HostProgram",
                           reinterpret_cast<const void*>(&NetworkProbe_HostProgram));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::Install", reinterpret_cast<const void*>(&NetworkProbe_Install));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::Uninstall",
                           reinterpret_cast<const void*>(&NetworkProbe_Uninstall));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::UsePeer", reinterpret_cast<const void*>(&NetworkProbe_UsePeer));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::Pump", reinterpret_cast<const void*>(&NetworkProbe_Pump));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::Use", reinterpret_cast<const void*>(&NetworkProbe_Use));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::PumpPeers",
                           reinterpret_cast<const void*>(&NetworkProbe_PumpPeers));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::NameAsPrefab",
                           reinterpret_cast<const void*>(&NetworkProbe_NameAsPrefab));
}
