/*
 * Translates between prefabs and asset GUIDs, registers the manager's class with the object system
 * and filters the network log. Loading fills the stored GUID-to-prefab table, and AwakeAfterLoad
 * derives the reverse table from it, so lookups by prefab reflect the last load. The variadic log
 * functions pass their arguments to LogAtLevel, which reads the threshold from the manager on each
 * call, so a changed level applies from the next message.
 */
#include "Runtime/Networking/NetworkManager.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"

#include <cstdarg>
#include <cstdio>

void NetworkManager::AwakeAfterLoad(int awakeMode)
{
    GlobalGameManager::AwakeAfterLoad(awakeMode);
    m_PrefabToAsset.clear();
    // The map iterates in ascending GUID order and emplace keeps an existing entry: with GUIDs A <
    // B for one prefab, A stays.
    for (const auto& [guid, prefab] : m_AssetToPrefab)
        m_PrefabToAsset.emplace(prefab.GetInstanceID(), guid);
}

const GUID* NetworkManager::GetAssetGUIDOfPrefab(int prefabInstanceID) const
{
    const auto found = m_PrefabToAsset.find(prefabInstanceID);
    // The pointer leads into the table, so the next AwakeAfterLoad invalidates it.
    return found != m_PrefabToAsset.end() ? &found->second : nullptr;
}

PPtr<Vorta::GameObject> NetworkManager::GetPrefabOfAssetGUID(const GUID& guid) const
{
    const auto found = m_AssetToPrefab.find(guid);
    return found != m_AssetToPrefab.end() ? found->second : PPtr<Vorta::GameObject>();
}

void NetworkManager::RegisterClass()
{
    // Registers the base only when its lookup finds nothing, and before the class that names it as
    // parent.
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClassType(kClassID, GlobalGameManager::kClassID, "NetworkManager", sizeof(NetworkManager),
                              ProduceObject<NetworkManager>, false);
    ::RegisterTransferFunctions<NetworkManager>();
}

void NetworkManager::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

NetworkManager* GetNetworkManagerPtr()
{
    return static_cast<NetworkManager*>(ManagerTable::GetManager(kNetworkManagerSlot));
}

namespace
{
int DebugLevel()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetDebugLevel() : 0;
}

void LogAtLevel(int level, int mode, int context, const char* format, va_list arguments)
{
    // A level of -1 silences even errors, since -1 < 0.
    if (DebugLevel() < level)
        return;
    char message[4096];
    // Longer text is cut to 4095 characters plus the terminator.
    std::vsnprintf(message, sizeof(message), format, arguments);
    // The "%s" keeps percent signs in the finished text from being read as conversions.
    LogFormatted(mode, 0, context, "%s", message);
}
} // namespace

bool NetworkLogs(int level)
{
    return DebugLevel() >= level;
}

void NetworkError(int context, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogAtLevel(0, kLogModeError, context, format, arguments);
    va_end(arguments);
}

void NetworkInfo(int context, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogAtLevel(1, kLogModeLog, context, format, arguments);
    va_end(arguments);
}

void NetworkFullInfo(int context, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogAtLevel(2, kLogModeLog, context, format, arguments);
    va_end(arguments);
}
