/*
 * Connects two outside callers to the LOD code: script bindings reach single groups through a
 * stateless module object, and the quality settings reach the manager through a function hook.
 * Installing publishes both and remembers the hook it displaced; uninstalling takes back only what
 * is still its own.
 */
#include "Runtime/Scene/LODGroupModule.h"

#include "Runtime/Core/Object.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Scene/ILODGroupModule.h"
#include "Runtime/Scene/LODGroup.h"
#include "Runtime/Scene/LODGroupManager.h"
#include "Runtime/Scene/Renderer.h"

namespace
{
// The bindings hand over live components of class 205 only.
LODGroup& AsLODGroup(Vorta::Component& group)
{
    // The static cast makes no run-time check and relies on that rule.
    return static_cast<LODGroup&>(group);
}

class SceneLODGroupModule final : public ILODGroupModule
{
public:
    Vector3f GetLocalReferencePoint(Vorta::Component& group) override
    {
        return AsLODGroup(group).GetLocalReferencePoint();
    }
    void SetLocalReferencePoint(Vorta::Component& group, const Vector3f& point) override
    {
        AsLODGroup(group).SetLocalReferencePoint(point);
    }
    float GetSize(Vorta::Component& group) override { return AsLODGroup(group).GetSize(); }
    void SetSize(Vorta::Component& group, float size) override { AsLODGroup(group).SetSize(size); }
    int GetLODCount(Vorta::Component& group) override { return AsLODGroup(group).GetLODCount(); }
    bool GetEnabled(Vorta::Component& group) override { return AsLODGroup(group).IsEnabled(); }
    void SetEnabled(Vorta::Component& group, bool enabled) override { AsLODGroup(group).SetEnabled(enabled); }
    void RecalculateBounds(Vorta::Component& group) override { AsLODGroup(group).RecalculateBounds(); }
    void SetLODs(Vorta::Component& group, const std::vector<LOD>& lods) override
    {
        std::vector<LODLevel> levels(lods.size());
        for (size_t i = 0; i < lods.size(); ++i)
        {
            levels[i].screenRelativeHeight = lods[i].screenRelativeHeight;
            levels[i].renderers.resize(lods[i].renderers.size());
            // Renderers are passed on as instance IDs; nothing is looked up here, and the order of
            // levels and renderers is kept.
            for (size_t r = 0; r < lods[i].renderers.size(); ++r)
                levels[i].renderers[r].renderer.SetInstanceID(lods[i].renderers[r]);
        }
        AsLODGroup(group).SetLODs(levels);
    }
    void ForceLOD(Vorta::Component& group, int index) override { AsLODGroup(group).ForceLOD(index); }
};

SceneLODGroupModule s_Module;
bool (*s_PreviousQualityHook)(float, int) = nullptr;

// The new values take effect the next time masks are computed. False tells the caller that there
// is no manager to hold them.
bool SetLODBiasAndMaximumLevel(float bias, int maximumLevel)
{
    LODGroupManager* manager = GetLODGroupManagerPtr();
    if (manager == nullptr)
        return false;
    manager->SetLODBias(bias);
    manager->SetMaximumLODLevel(maximumLevel);
    return true;
}
} // namespace

void InstallLODGroupModule()
{
    SetILODGroupModule(&s_Module);
    // The whole structure is read, changed in one field and written back, so the other services
    // stay as they were.
    QualitySettingsServices services = GetQualitySettingsServices();
    // Without this check a second install would save our own hook as the previous one, and
    // uninstalling would then restore it.
    if (services.setLODBiasAndMaximumLevel != &SetLODBiasAndMaximumLevel)
        s_PreviousQualityHook = services.setLODBiasAndMaximumLevel;
    services.setLODBiasAndMaximumLevel = &SetLODBiasAndMaximumLevel;
    SetQualitySettingsServices(services);
}

void UninstallLODGroupModule()
{
    if (GetILODGroupModule() == &s_Module)
        SetILODGroupModule(nullptr);
    QualitySettingsServices services = GetQualitySettingsServices();
    // A hook that someone installed after ours is left in place.
    if (services.setLODBiasAndMaximumLevel == &SetLODBiasAndMaximumLevel)
    {
        services.setLODBiasAndMaximumLevel = s_PreviousQualityHook;
        SetQualitySettingsServices(services);
    }
}
