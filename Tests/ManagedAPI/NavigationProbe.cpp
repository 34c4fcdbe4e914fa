// What the managed navigation tests ask of the engine beyond the API: a level whose settings name
// a NavMesh asset made from one of the tile fixtures the Python writer makes at build time, and
// writes at the native offsets of the hit record.

#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshHit.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshPath.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Tests/Support/BuildPaths.h"

#include <mono/metadata/loader.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
NavMeshSettings* s_Settings = nullptr;
NavMesh* s_Asset = nullptr;

void NavigationProbe_UnloadLevel()
{
    if (s_Settings != nullptr)
    {
        ManagerTable::SetManager(kNavMeshSettingsSlot, nullptr);
        DestroyObjectNow(s_Settings);
        s_Settings = nullptr;
    }
    if (s_Asset != nullptr)
    {
        DestroyObjectNow(s_Asset);
        s_Asset = nullptr;
    }
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->UnloadNavMesh();
}

// A level with settings; with a fixture name, they name an asset of that tile set. False when
// the fixture cannot be read or the mesh is refused.
MonoBoolean NavigationProbe_LoadLevel(MonoString* fixture)
{
    NavigationProbe_UnloadLevel();
    s_Settings = CreateObjectFromCode<NavMeshSettings>();
    ManagerTable::SetManager(kNavMeshSettingsSlot, s_Settings);
    const std::string name = fixture != nullptr ? ScriptingStringToUTF8(fixture) : std::string();
    if (name.empty())
        return 1;
    std::ifstream file(std::string(TestDataFolder()) + "/NavigationReference/" + name, std::ios::binary);
    std::vector<uint8_t> set((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (set.empty())
        return 0;
    s_Asset = CreateObjectFromCode<NavMesh>();
    s_Asset->SetMeshData(std::move(set));
    s_Asset->AwakeAfterLoad(kAwakeDefault);
    s_Settings->SetNavMesh(PPtr<NavMesh>(s_Asset));
    s_Settings->AwakeAfterLoad(kAwakeDefault);
    return s_Asset->GetTileMesh() != nullptr ? 1 : 0;
}

// The hit word at its native offset.
void NavigationProbe_SetHitWord(NavMeshHit* hit, int word)
{
    std::memcpy(reinterpret_cast<unsigned char*>(hit) + offsetof(NavMeshHit, hit), &word, sizeof(word));
}

int NavigationProbe_GetHitWord(const NavMeshHit* hit)
{
    return hit->hit;
}

// Gives a path's record (its address from the managed path) a polygon list made by hand, so that
// a script can hand an agent a path over a baked connection.
void NavigationProbe_FillPath(NavMeshPath* record, MonoArray* polygons, const Vector3f* source, const Vector3f* target)
{
    const size_t count = GetScriptingArrayLength(polygons);
    if (record == nullptr || count > size_t(NavMeshPath::kMaxPolygons))
        return;
    for (size_t i = 0; i < count; ++i)
        record->polygons[i] = *static_cast<const NavPolyRef*>(GetScriptingArrayElementAddress(polygons, i, sizeof(NavPolyRef)));
    record->count = static_cast<int32_t>(count);
    record->source = *source;
    record->target = *target;
    record->status = NavMeshPath::kComplete;
}
} // namespace

void RegisterNavigationProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.NavigationProbe::LoadLevel",
                           reinterpret_cast<const void*>(&NavigationProbe_LoadLevel));
    mono_add_internal_call("VortaEngineTests.NavigationProbe::UnloadLevel",
                           reinterpret_cast<const void*>(&NavigationProbe_UnloadLevel));
    mono_add_internal_call("VortaEngineTests.NavigationProbe::SetHitWord",
                           reinterpret_cast<const void*>(&NavigationProbe_SetHitWord));
    mono_add_internal_call("VortaEngineTests.NavigationProbe::GetHitWord",
                           reinterpret_cast<const void*>(&NavigationProbe_GetHitWord));
    mono_add_internal_call("VortaEngineTests.NavigationProbe::FillPath",
                           reinterpret_cast<const void*>(&NavigationProbe_FillPath));
}
