/*
 * Serves the engine's occlusion interface from the platform's occlusion blocks. The engine's data
 * type is only a label here: loading returns a block's pointer under that type, and the calls that
 * need the contents cast it back. Loaded data has to be given back through Release on the same
 * kit.
 */
#include "Classes/HostOcclusionKit.h"

#include "Platform/OcclusionKit/OcclusionKit.h"
#include "Runtime/Scene/IOcclusionKit.h"

namespace
{
// Valid only for pointers that LoadData returned, since nothing checks what lies behind them.
OcclusionKit::Block* BlockOf(OcclusionData* data)
{
    return reinterpret_cast<OcclusionKit::Block*>(data);
}
const OcclusionKit::Block& BlockOf(const OcclusionData& data)
{
    return *reinterpret_cast<const OcclusionKit::Block*>(&data);
}

class HostOcclusionKit : public IOcclusionKit
{
public:
    OcclusionData* LoadData(const uint8_t* bytes, size_t size) override
    {
        return reinterpret_cast<OcclusionData*>(OcclusionKit::Load(bytes, size));
    }
    bool IsDeprecated(const OcclusionData&) override { return false; }
    void Serialize(const OcclusionData& data, std::vector<uint8_t>& outBytes) override
    {
        outBytes = OcclusionKit::StoredBytes(BlockOf(data));
    }
    void Release(OcclusionData* data) override { OcclusionKit::Release(BlockOf(data)); }
    int GetObjectCount(const OcclusionData& data) override { return OcclusionKit::ObjectCount(BlockOf(data)); }
    int GetObjectUserID(const OcclusionData&, int) override { return -1; }
    int GetPortalCount(const OcclusionData& data) override { return OcclusionKit::PortalCount(BlockOf(data)); }
    int GetPortalUserID(const OcclusionData&, int) override { return -1; }
    // With a gate state of 0 bytes there is nothing for SetGate to write, and the visibility query
    // does not read its gate argument.
    size_t GetGateStateSize(const OcclusionData&) override { return 0; }
    void SetGate(uint8_t*, int, bool) override {}
    int QueryPortalVisibility(const OcclusionData& data, const uint8_t*, const Matrix4x4f&, const Vector3f&,
                              const Plane*, int, std::vector<int>& outVisibleObjects) override
    {
        return OcclusionKit::QueryVisibility(BlockOf(data), outVisibleObjects);
    }
    bool TestAABB(const OcclusionData&, const Vector3f&, const Vector3f&) override { return true; }
};

HostOcclusionKit s_Kit;
} // namespace

void InstallHostOcclusionKit()
{
    SetOcclusionKit(&s_Kit);
}

void RemoveHostOcclusionKit()
{
    // A kit that someone else installed since is left in place.
    if (GetOcclusionKit() == &s_Kit)
        SetOcclusionKit(nullptr);
}
