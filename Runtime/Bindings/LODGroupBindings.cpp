#include "Runtime/Bindings/ObjectModelBindingSupport.h"
#include "Runtime/Core/Component.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Scene/ILODGroupModule.h"
#include "Runtime/Bindings/InternalCalls.h"

// VortaEngine.LODGroup: the component and its manager belong to the level-of-detail module,
// reached through its interface holder. The binding itself checks what scripts hand over
// (receiver, level list); without the module every member says so in the log, reads give a
// new group's values and writes change nothing.

using Vorta::Component;

namespace
{
// VortaEngine.LOD as it lies in a managed array: the height, then the renderer array.
struct ScriptLOD
{
    float screenRelativeHeight;
    MonoArray* renderers;
};

// The warning's position line is part of the engine's fixed output.
constexpr int kForceLODNotRegisteredLine = 80;

Component* LODGroupOrRaise(MonoObject* const* self)
{
    Component* group = ScriptingObjectToNative<Component>(self);
    if (group == nullptr || !group->IsDerivedFromClass(ILODGroupModule::kLODGroupClassID))
    {
        RaiseNullReferenceExceptionNoMessage();
        return nullptr;
    }
    return group;
}

// The module's answer for a live group; without the module the absence is logged and the value
// a new group has is given (a pending exception makes the value unused).
template <class Result, class Call>
Result Ask(MonoObject* self, const char* member, Result absent, Call call)
{
    Component* group = LODGroupOrRaise(&self);
    if (group == nullptr)
        return absent;
    ILODGroupModule* module = GetILODGroupModule();
    if (module == nullptr)
    {
        VORTA_ERROR("LODGroup.%s: the level-of-detail module is not part of this player", member);
        return absent;
    }
    return call(*module, *group);
}

template <class Call>
void Tell(MonoObject* self, const char* member, Call call)
{
    Ask(self, member, 0, [&call](ILODGroupModule& module, Component& group) {
        call(module, group);
        return 0;
    });
}

// Negative gives 0, above 1 (and NaN) gives 1.
float ClampHeight(float height)
{
    if (height < 0.0F)
        return 0.0F;
    return height <= 1.0F ? height : 1.0F;
}

int32_t RendererInstanceID(MonoArray* renderers, size_t index)
{
    MonoObject* const* slot = GetScriptingArrayElementPtr(renderers, index);
    Component* renderer = slot != nullptr ? ScriptingObjectToNative<Component>(slot) : nullptr;
    if (renderer == nullptr || !renderer->IsDerivedFromClass(ShortcutClassIDs::kRenderer))
        return 0;
    return renderer->GetInstanceID();
}

// The levels of a script's array, or false (logged) when the array is refused.
bool ReadLODs(MonoArray* array, std::vector<LOD>& lods)
{
    if (array == nullptr)
    {
        VORTA_ERROR("SetLODs: Invalid input LOD array");
        return false;
    }
    size_t count = GetScriptingArrayLengthNoCheck(array);
    if (count > static_cast<size_t>(ILODGroupModule::kMaximumLODs))
    {
        VORTA_WARNING("SetLODs: Attempting to set more then the maximum number of LODS (%i) clamping",
                      ILODGroupModule::kMaximumLODs);
        count = ILODGroupModule::kMaximumLODs;
    }
    lods.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const auto* entry = static_cast<const ScriptLOD*>(GetScriptingArrayElementAddress(array, i, sizeof(ScriptLOD)));
        lods[i].screenRelativeHeight = ClampHeight(entry->screenRelativeHeight);
        if (i >= 1 && lods[i].screenRelativeHeight >= lods[i - 1].screenRelativeHeight)
        {
            VORTA_ERROR("SetLODs: Attempting to set LOD where the screen relative size is greater then or equal to a "
                        "higher detail LOD level.");
            return false;
        }
        const size_t renderers = entry->renderers != nullptr ? GetScriptingArrayLengthNoCheck(entry->renderers) : 0;
        lods[i].renderers.resize(renderers);
        for (size_t r = 0; r < renderers; ++r)
            lods[i].renderers[r] = RendererInstanceID(entry->renderers, r);
    }
    return true;
}

void LODGroup_get_localReferencePoint(MonoObject* self, Vector3f* value)
{
    *value = Ask(self, "localReferencePoint", Vector3f(0.0F, 0.0F, 0.0F),
                 [](ILODGroupModule& module, Component& group) { return module.GetLocalReferencePoint(group); });
}

void LODGroup_set_localReferencePoint(MonoObject* self, const Vector3f* value)
{
    Tell(self, "localReferencePoint", [value](ILODGroupModule& module, Component& group) {
        module.SetLocalReferencePoint(group, *value);
    });
}

float LODGroup_get_size(MonoObject* self)
{
    return Ask(self, "size", 1.0F, [](ILODGroupModule& module, Component& group) { return module.GetSize(group); });
}

void LODGroup_set_size(MonoObject* self, float size)
{
    Tell(self, "size", [size](ILODGroupModule& module, Component& group) {
        module.SetSize(group, size);
    });
}

int LODGroup_get_lodCount(MonoObject* self)
{
    return Ask(self, "lodCount", 0, [](ILODGroupModule& module, Component& group) { return module.GetLODCount(group); });
}

MonoBoolean LODGroup_get_enabled(MonoObject* self)
{
    return BoolToScriptingBool(
        Ask(self, "enabled", true, [](ILODGroupModule& module, Component& group) { return module.GetEnabled(group); }));
}

void LODGroup_set_enabled(MonoObject* self, MonoBoolean enabled)
{
    Tell(self, "enabled", [enabled](ILODGroupModule& module, Component& group) {
        module.SetEnabled(group, ScriptingBoolToBool(enabled));
    });
}

void LODGroup_RecalculateBounds(MonoObject* self)
{
    Tell(self, "RecalculateBounds", [](ILODGroupModule& module, Component& group) {
        module.RecalculateBounds(group);
    });
}

// A refused list leaves the group's previous levels.
void LODGroup_SetLODs(MonoObject* self, MonoArray* array)
{
    if (LODGroupOrRaise(&self) == nullptr)
        return;
    std::vector<LOD> lods;
    if (!ReadLODs(array, lods))
        return;
    Tell(self, "SetLODs", [&lods](ILODGroupModule& module, Component& group) {
        module.SetLODs(group, lods);
        module.RecalculateBounds(group);
    });
}

// Without the module no group is registered with a LOD group manager, which the module itself
// answers with the same warning.
void LODGroup_ForceLOD(MonoObject* self, int index)
{
    Component* group = LODGroupOrRaise(&self);
    if (group == nullptr)
        return;
    if (ILODGroupModule* module = GetILODGroupModule())
        module->ForceLOD(*group, index);
    else
        VORTA_WARNING_AT_LINE(kForceLODNotRegisteredLine,
                              "SetLODs: Attempting to force a LOD outside the number available LODs");
}

using InternalCalls::Add;
} // namespace

void RegisterLODGroupBindings()
{
    Add("VortaEngine.LODGroup::INTERNAL_get_localReferencePoint",
        reinterpret_cast<const void*>(&LODGroup_get_localReferencePoint));
    Add("VortaEngine.LODGroup::INTERNAL_set_localReferencePoint",
        reinterpret_cast<const void*>(&LODGroup_set_localReferencePoint));
    Add("VortaEngine.LODGroup::get_size", reinterpret_cast<const void*>(&LODGroup_get_size));
    Add("VortaEngine.LODGroup::set_size", reinterpret_cast<const void*>(&LODGroup_set_size));
    Add("VortaEngine.LODGroup::get_lodCount", reinterpret_cast<const void*>(&LODGroup_get_lodCount));
    Add("VortaEngine.LODGroup::get_enabled", reinterpret_cast<const void*>(&LODGroup_get_enabled));
    Add("VortaEngine.LODGroup::set_enabled", reinterpret_cast<const void*>(&LODGroup_set_enabled));
    Add("VortaEngine.LODGroup::RecalculateBounds", reinterpret_cast<const void*>(&LODGroup_RecalculateBounds));
    Add("VortaEngine.LODGroup::SetLODS", reinterpret_cast<const void*>(&LODGroup_SetLODs));
    Add("VortaEngine.LODGroup::ForceLOD", reinterpret_cast<const void*>(&LODGroup_ForceLOD));
}
