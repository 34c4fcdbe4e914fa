// libFuzzer target over the stored forms of the lighting and level-settings classes: each input
// is read, as one object's bytes, into a fresh light, skybox, render settings, scene settings
// (its occlusion block kept by a kit that stores bytes and names objects and portals from them),
// occlusion area and portal, and lightmap settings; then each object's consistency check runs and
// the scene settings resolve their kit IDs against their arrays.
#include "Fuzz/Support/FuzzObjectSystem.h"
#include "Fuzz/Support/ReadIntoEachClass.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Scene/IOcclusionKit.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Scene/SceneSettings.h"
#include "Runtime/Textures/LightmapSettings.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstring>

namespace
{
// Keeps the bytes; every fourth byte from the start names an object, the others' count portals.
class ByteKit : public IOcclusionKit
{
public:
    struct Block
    {
        std::vector<uint8_t> bytes;
    };
    static const Block& Of(const OcclusionData& data) { return *reinterpret_cast<const Block*>(&data); }
    OcclusionData* LoadData(const uint8_t* bytes, size_t size) override
    {
        auto* block = new Block();
        block->bytes.assign(bytes, bytes + size);
        return reinterpret_cast<OcclusionData*>(block);
    }
    bool IsDeprecated(const OcclusionData& data) override { return !Of(data).bytes.empty() && Of(data).bytes[0] == 0xFF; }
    void Serialize(const OcclusionData& data, std::vector<uint8_t>& out) override { out = Of(data).bytes; }
    void Release(OcclusionData* data) override { delete reinterpret_cast<Block*>(data); }
    int GetObjectCount(const OcclusionData& data) override { return static_cast<int>(Of(data).bytes.size() / 4); }
    int GetObjectUserID(const OcclusionData& data, int index) override
    {
        return static_cast<int8_t>(Of(data).bytes[static_cast<size_t>(index) * 4]);
    }
    int GetPortalCount(const OcclusionData& data) override { return static_cast<int>(Of(data).bytes.size() % 4); }
    int GetPortalUserID(const OcclusionData& data, int index) override
    {
        return static_cast<int8_t>(Of(data).bytes[static_cast<size_t>(index)]) * 1000;
    }
    size_t GetGateStateSize(const OcclusionData& data) override { return Of(data).bytes.size() % 4; }
    void SetGate(uint8_t* gates, int index, bool open) override { gates[index] = open; }
    int QueryPortalVisibility(const OcclusionData&, const uint8_t*, const Matrix4x4f&, const Vector3f&, const Plane*,
                              int, std::vector<int>& out) override
    {
        out.clear();
        return kQueryFailed;
    }
    bool TestAABB(const OcclusionData&, const Vector3f&, const Vector3f&) override { return true; }
};

ByteKit s_Kit;

bool StartObjectSystem()
{
    StartFuzzObjectSystem([] {
        Texture2D::EnrolClass();
        RenderSettings::EnrolClass();
        Skybox::EnrolClass();
        Light::EnrolClass();
        SceneSettings::EnrolClass();
        OcclusionArea::EnrolClass();
        OcclusionPortal::EnrolClass();
        LightmapSettings::EnrolClass();
    });
    SetOcclusionKit(&s_Kit);
    return true;
}

const int kClassIDs[] = {Light::kClassID,       Skybox::kClassID,          RenderSettings::kClassID,
                         SceneSettings::kClassID, OcclusionArea::kClassID, OcclusionPortal::kClassID,
                         LightmapSettings::kClassID};
const uint32_t kFlags[] = {kNoTransferFlags, kReadWriteFromSerializedFile};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = StartObjectSystem();
    (void)s_Started;

    // Whether its read succeeded or not, each object must stand its consistency check and use.
    ReadIntoEachClass(data, size, kClassIDs, kFlags, [](Object& object, bool) {
        object.CheckConsistency();
        if (auto* settings = ObjectCast<SceneSettings>(&object))
        {
            settings->ResolveStaticObjects();
            settings->ResolvePortals();
            (void)settings->GetSerializedPVSData();
        }
        if (auto* lightmaps = ObjectCast<LightmapSettings>(&object))
            lightmaps->RebuildLightmapTextureIDs();
        if (auto* light = ObjectCast<Light>(&object))
        {
            light->UpdateDerivedData();
            VertexLightRecord record;
            light->ComputeVertexLightData(record, 1.0F);
        }
    });
    return 0;
}
