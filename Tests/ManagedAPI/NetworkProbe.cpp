// Internal calls through which the managed tests run a network session in one process: the
// script's own network manager (manager slot 13) and a second one for the other peer, each on
// its own kit peer on loopback. Scripts act as the other peer while it is in the slot.

#include "Classes/HostNetKit.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Networking/NetworkManager.h"

#include <unistd.h>

#include <mono/metadata/loader.h>

#include <chrono>
#include <thread>

namespace
{
NetworkManager* s_Own = nullptr;
NetworkManager* s_Peer = nullptr;

void NetworkProbe_Install()
{
    InstallHostNetKit();
    s_Own = CreateObjectFromCode<NetworkManager>();
    s_Peer = CreateObjectFromCode<NetworkManager>();
    ManagerTable::SetManager(kNetworkManagerSlot, s_Own);
}

void NetworkProbe_Uninstall()
{
    ManagerTable::SetManager(kNetworkManagerSlot, nullptr);
    for (NetworkManager** manager : {&s_Own, &s_Peer})
        if (*manager != nullptr)
        {
            DestroyObjectNow(*manager);
            *manager = nullptr;
        }
    RemoveHostNetKit();
}

void NetworkProbe_UsePeer(MonoBoolean peer)
{
    ManagerTable::SetManager(kNetworkManagerSlot, peer ? s_Peer : s_Own);
}

// Updates both managers, each from the slot, for about the given time; the slot is put back.
void NetworkProbe_Pump(int milliseconds)
{
    Object* current = ManagerTable::GetManager(kNetworkManagerSlot);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do
    {
        for (NetworkManager* manager : {s_Own, s_Peer})
        {
            ManagerTable::SetManager(kNetworkManagerSlot, manager);
            manager->FrameUpdate();
        }
        ManagerTable::SetManager(kNetworkManagerSlot, current);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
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
}
