/*
 * Serves managed light probe sets by forwarding to the light-probe module, and occlusion areas and
 * portals by reading and writing their components directly. A probe member first resolves its
 * receiver and the module through ModuleOf, then sizes or checks its array from the module's probe
 * count before any floats are copied. Occlusion members need no module and have external linkage,
 * so other C++ code can call them through the header. RegisterLightProbesAndOcclusionBindings
 * makes both groups reachable from managed code.
 */
#include "Runtime/Bindings/LightProbesAndOcclusionBindings.h"

#include "Runtime/Bindings/ObjectReferenceBindingSupport.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Scene/ILightProbesModule.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Scene/SceneSettings.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <cstring>

// VortaEngine.LightProbes over the light-probe module's interface, and the occlusion area's and
// portal's stored values. Without the light-probe module every member says so in the log, reads
// give 0 or empty arrays and writes change nothing.

namespace
{
// Floats stored per probe. The exception texts below spell it out as 9*3, so they have to change
// together with it.
constexpr int kPerProbe = ILightProbesModule::kCoefficientsPerProbe;

using InternalCalls::Add;

// The receiver's set and the module, or null (said in the log, or raised for a missing receiver).
ILightProbesModule* ModuleOf(MonoObject* self, const char* member, Object*& probes)
{
    // The receiver is resolved before the module and handed back even when the module is missing.
    // The array getters depend on this: a null probes means an exception was raised, while a set
    // with a null module means an empty array.
    probes = ObjectOfClassOrRaise(&self, ILightProbesModule::kLightProbesClassID);
    if (probes == nullptr)
        return nullptr;
    ILightProbesModule* module = GetILightProbesModule();
    if (module == nullptr)
        VORTA_ERROR("LightProbes.%s: the light-probe module is not part of this player", member);
    return module;
}

// Copies raw bytes, so it suits only value-type elements such as floats and vectors, never object
// references. elementSize must equal the managed element's size: 4 floats at 4 bytes copy 16
// bytes. A null class gives null, and without data the new array keeps the zeros Mono fills it
// with.
MonoArray* NewArray(MonoClass* element, size_t length, const void* data, size_t elementSize)
{
    MonoArray* array = element != nullptr ? mono_array_new(mono_domain_get(), element, length) : nullptr;
    if (array != nullptr && length != 0 && data != nullptr)
        std::memcpy(mono_array_addr_with_size(array, int(elementSize), 0), data, length * elementSize);
    return array;
}

// Prefers the class the manager already holds and looks it up by name only when that is null. The
// result can be null without a manager, which NewArray accepts.
MonoClass* Vector3Class()
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return nullptr;
    MonoClass* common = manager->GetCommonClasses().vector3;
    return common != nullptr ? common : manager->GetEngineClass("Vector3", true);
}

void LightProbes_INTERNAL_CALL_GetInterpolatedLightProbe(MonoObject* self, const Vector3f* position,
                                                         MonoObject* renderer, MonoArray* coefficients)
{
    // The array is checked before the receiver, so a wrong length raises the argument exception
    // even when the probe set is dead too.
    if (coefficients == nullptr || mono_array_length(coefficients) != size_t(kPerProbe))
    {
        RaiseArgumentException("Coefficients array must have 9*3 elements");
        return;
    }
    Object* probes = nullptr;
    ILightProbesModule* module = ModuleOf(self, "GetInterpolatedLightProbe", probes);
    if (module == nullptr)
        return;
    // The module writes into a zeroed local buffer, and the managed array is changed only after it
    // returns. The length check above guarantees that the copy of kPerProbe floats fits exactly.
    float light[kPerProbe] = {};
    // The renderer is optional: it goes through the conversion that does not raise, so null is
    // passed on to the module.
    module->GetInterpolatedLightProbe(*probes, *position, ScriptingObjectToNative<Renderer>(&renderer), light);
    std::memcpy(mono_array_addr_with_size(coefficients, sizeof(float), 0), light, sizeof(light));
}

MonoArray* LightProbes_get_positions(MonoObject* self)
{
    Object* probes = nullptr;
    ILightProbesModule* module = ModuleOf(self, "positions", probes);
    // Tests probes and not module, so a missing module still falls through to an empty array.
    if (probes == nullptr)
        return nullptr;
    // A null module forces count to 0, and the next line asks the module for data only when count
    // is not 0, so the null pointer is never used.
    const size_t count = module != nullptr ? size_t(module->GetCount(*probes)) : 0;
    return NewArray(Vector3Class(), count, count != 0 ? module->GetPositions(*probes) : nullptr, sizeof(Vector3f));
}

// Returns one flat float array for all probes, with each probe's values in a run of kPerProbe.
MonoArray* LightProbes_get_coefficients(MonoObject* self)
{
    Object* probes = nullptr;
    ILightProbesModule* module = ModuleOf(self, "coefficients", probes);
    if (probes == nullptr)
        return nullptr;
    // Counts floats, not probes: 4 probes at 27 floats each give a length of 108.
    const size_t count = module != nullptr ? size_t(module->GetCount(*probes)) * kPerProbe : 0;
    return NewArray(mono_get_single_class(), count, count != 0 ? module->GetCoefficients(*probes) : nullptr,
                    sizeof(float));
}

// Replaces all coefficients at once; a partial update is refused.
void LightProbes_set_coefficients(MonoObject* self, MonoArray* coefficients)
{
    Object* probes = nullptr;
    ILightProbesModule* module = ModuleOf(self, "coefficients", probes);
    if (module == nullptr)
        return;
    // A null array counts as length 0. It is therefore accepted for a set without probes, where
    // SetCoefficients gets a null pointer and length 0, and raises the argument exception for any
    // other set.
    const size_t length = coefficients != nullptr ? mono_array_length(coefficients) : 0;
    if (length != size_t(module->GetCount(*probes)) * kPerProbe)
    {
        RaiseArgumentException("Coefficients array must have probeCount*9*3 elements");
        return;
    }
    module->SetCoefficients(*probes,
                            length != 0 ? reinterpret_cast<const float*>(
                                              mono_array_addr_with_size(coefficients, sizeof(float), 0))
                                        : nullptr,
                            length);
}

// 0 can mean an empty set, a missing module or a raised exception; the log or the exception tells
// them apart.
int LightProbes_get_count(MonoObject* self)
{
    Object* probes = nullptr;
    ILightProbesModule* module = ModuleOf(self, "count", probes);
    return module != nullptr ? module->GetCount(*probes) : 0;
}

int LightProbes_get_cellCount(MonoObject* self)
{
    Object* probes = nullptr;
    ILightProbesModule* module = ModuleOf(self, "cellCount", probes);
    return module != nullptr ? module->GetCellCount(*probes) : 0;
}

// The static cast relies on the helper having checked the class ID, so the ID and the cast type
// must stay the same class.
OcclusionArea* AreaOf(MonoObject* self)
{
    return static_cast<OcclusionArea*>(ComponentOfClassOrRaise(&self, OcclusionArea::kClassID));
}

OcclusionPortal* PortalOf(MonoObject* self)
{
    return static_cast<OcclusionPortal*>(ComponentOfClassOrRaise(&self, OcclusionPortal::kClassID));
}
} // namespace

// Writes the output on both paths, so a C++ caller gets zero, not an uninitialised vector, when
// there is no area.
void OcclusionArea_INTERNAL_get_center(MonoObject* self, Vector3f* value)
{
    const OcclusionArea* area = AreaOf(self);
    *value = area != nullptr ? area->GetCenter() : Vector3f::zero;
}

void OcclusionArea_INTERNAL_set_center(MonoObject* self, const Vector3f* value)
{
    if (OcclusionArea* area = AreaOf(self))
        area->SetCenter(*value);
}

void OcclusionArea_INTERNAL_get_size(MonoObject* self, Vector3f* value)
{
    const OcclusionArea* area = AreaOf(self);
    *value = area != nullptr ? area->GetSize() : Vector3f::zero;
}

void OcclusionArea_INTERNAL_set_size(MonoObject* self, const Vector3f* value)
{
    if (OcclusionArea* area = AreaOf(self))
        area->SetSize(*value);
}

// Without a portal the answer is 0, the same as for a closed one.
MonoBoolean OcclusionPortal_get_open(MonoObject* self)
{
    const OcclusionPortal* portal = PortalOf(self);
    return portal != nullptr && portal->GetOpen() ? 1 : 0;
}

void OcclusionPortal_set_open(MonoObject* self, MonoBoolean open)
{
    if (OcclusionPortal* portal = PortalOf(self))
        portal->SetOpen(open != 0);
}

// The occlusion functions sit outside the anonymous namespace because the header declares them;
// the probe functions can be reached only through the names added here.
void RegisterLightProbesAndOcclusionBindings()
{
    Add("VortaEngine.OcclusionArea::INTERNAL_get_center", reinterpret_cast<const void*>(&OcclusionArea_INTERNAL_get_center));
    Add("VortaEngine.OcclusionArea::INTERNAL_set_center", reinterpret_cast<const void*>(&OcclusionArea_INTERNAL_set_center));
    Add("VortaEngine.OcclusionArea::INTERNAL_get_size", reinterpret_cast<const void*>(&OcclusionArea_INTERNAL_get_size));
    Add("VortaEngine.OcclusionArea::INTERNAL_set_size", reinterpret_cast<const void*>(&OcclusionArea_INTERNAL_set_size));
    Add("VortaEngine.OcclusionPortal::get_open", reinterpret_cast<const void*>(&OcclusionPortal_get_open));
    Add("VortaEngine.OcclusionPortal::set_open", reinterpret_cast<const void*>(&OcclusionPortal_set_open));
    Add("VortaEngine.LightProbes::INTERNAL_CALL_GetInterpolatedLightProbe",
        reinterpret_cast<const void*>(&LightProbes_INTERNAL_CALL_GetInterpolatedLightProbe));
    Add("VortaEngine.LightProbes::get_positions", reinterpret_cast<const void*>(&LightProbes_get_positions));
    Add("VortaEngine.LightProbes::get_coefficients", reinterpret_cast<const void*>(&LightProbes_get_coefficients));
    Add("VortaEngine.LightProbes::set_coefficients", reinterpret_cast<const void*>(&LightProbes_set_coefficients));
    Add("VortaEngine.LightProbes::get_count", reinterpret_cast<const void*>(&LightProbes_get_count));
    Add("VortaEngine.LightProbes::get_cellCount", reinterpret_cast<const void*>(&LightProbes_get_cellCount));
}
