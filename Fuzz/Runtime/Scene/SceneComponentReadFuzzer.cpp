// libFuzzer target over the stored forms of the scene's LOD groups, projectors, halos, flares,
// lens flares and light-probe sets: each input is read, as one object's bytes, into a fresh object
// of each class, which then wakes as a loaded object and does its share of a frame without a
// device: the LOD group's bounds and levels, the projector's matrices, the halo's and the flare's
// vertices (every element of the flare, in every atlas layout the input names), and light-probe
// queries at a few positions, each starting from the cell the last one ended in.
#include "Fuzz/Support/FuzzObjectSystem.h"
#include "Fuzz/Support/ReadIntoEachClass.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Scene/Flare.h"
#include "Runtime/Scene/FlareManager.h"
#include "Runtime/Scene/Halo.h"
#include "Runtime/Scene/HaloManager.h"
#include "Runtime/Scene/LODGroup.h"
#include "Runtime/Scene/LensFlare.h"
#include "Runtime/Scene/LightProbes.h"
#include "Runtime/Scene/Projector.h"

#include <vector>

namespace
{
constexpr int kAwakeFromFile = 1;

bool StartObjectSystem()
{
    StartFuzzObjectSystem([] {
        LODGroup::EnrolClass();
        Projector::EnrolClass();
        Halo::EnrolClass();
        Flare::EnrolClass();
        LensFlare::EnrolClass();
        FlareLayer::EnrolClass();
        LightProbes::EnrolClass();
    });
    return true;
}

const int kClassIDs[] = {LODGroup::kClassID,  Projector::kClassID, Halo::kClassID,
                         Flare::kClassID,     LensFlare::kClassID, LightProbes::kClassID};
const uint32_t kFlags[] = {kNoTransferFlags, kReadWriteFromSerializedFile};

void DoFrameWork(Object& object)
{
    if (auto* group = ObjectCast<LODGroup>(&object))
    {
        (void)group->GetWorldReferencePoint();
        (void)group->GetWorldSize();
        for (int i = 0; i < group->GetLODCount(); ++i)
            (void)group->GetLOD(i).renderers.size();
        group->ForceLOD(group->GetLODCount() - 1);
    }
    else if (auto* projector = ObjectCast<Projector>(&object))
    {
        (void)projector->SetupMatrices();
    }
    else if (auto* halo = ObjectCast<Halo>(&object))
    {
        HaloVertex vertices[kHaloVerticesPerHalo];
        WriteHaloVertices(Vector3f(0.0F, 0.0F, -3.0F * halo->GetSize()), halo->GetColor(), halo->GetSize(), 1, ~0U,
                          vertices);
    }
    else if (auto* flare = ObjectCast<Flare>(&object))
    {
        const size_t elements = flare->GetElements().size();
        if (elements > 4096)
            return;
        std::vector<FlareVertex> vertices(elements * kFlareVerticesPerElement + 1);
        float hx = 0.0F, hy = 0.0F;
        flare->GetHalfTexel(hx, hy);
        WriteFlareVertices(*flare, Vector3f(1.0F, 2.0F, -10.0F), 0.5F, ColorRGBAf(1, 1, 1, 1), hx, hy,
                           vertices.data());
    }
    else if (auto* lensFlare = ObjectCast<LensFlare>(&object))
    {
        lensFlare->UpdateFlare();
    }
    else if (auto* probes = ObjectCast<LightProbes>(&object))
    {
        float light[LightProbeCoefficients::kCount];
        float weights[4];
        float extrusion = 0.0F;
        int cell = 1000;
        for (const Vector3f& at : {Vector3f(0, 0, 0), Vector3f(0.5F, 0.25F, -1), Vector3f(100, -50, 3)})
            probes->GetInterpolatedLightProbe(at, nullptr, light, cell, weights, extrusion);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = StartObjectSystem();
    (void)s_Started;

    ReadIntoEachClass(data, size, kClassIDs, kFlags, [](Object& object, bool read) {
        if (!read)
            return;
        object.AwakeAfterLoad(kAwakeFromFile);
        object.CheckConsistency();
        DoFrameWork(object);
    });
    FlareManager::Destroy();
    return 0;
}
