/*
 * Carries script access to a skinned renderer over to the skinned-mesh module. Getters go through
 * Ask and setters through Tell, which wraps Ask; there the receiver is checked, then the module is
 * looked up, and only then does the member's lambda run with both. Bones and the shared mesh cross
 * the module interface as instance IDs: setters turn managed objects into IDs, getters turn IDs
 * back into managed objects. BakeMesh instead hands over a native mesh it has checked itself.
 * Nothing is cached here, so each read asks the module anew.
 */
#include "Runtime/Bindings/ObjectReferenceBindingSupport.h"
#include "Runtime/Core/Component.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/ISkinnedMeshModule.h"
#include "Runtime/Bindings/InternalCalls.h"

// VortaEngine.SkinnedMeshRenderer: the renderer's skinning state belongs to the skinned-mesh
// module, reached through its interface holder. The binding checks what scripts hand over
// (receiver, bake target) and converts objects to instance IDs and back; without the module
// every member says so in the log, reads give a new renderer's values and writes change nothing.

using Vorta::Component;

namespace
{
using InternalCalls::Add;

// Matches by class ID and returns a plain Component, as the skinning state is the module's own.
// Null means the receiver was refused and the caller has to stop.
Component* SkinnedRendererOrRaise(MonoObject* const* self)
{
    return ComponentOfClassOrRaise(self, ISkinnedMeshModule::kSkinnedMeshRendererClassID);
}

// Runs call with the module and the renderer, or returns absent when either is missing. Result is
// deduced from absent, so its type matters: 0.0F makes the weight getter work in float, where a
// plain 0 would cut a weight of 0.75 down to 0. The member name serves the log text only.
template <class Result, class Call>
Result Ask(MonoObject* self, const char* member, Result absent, Call call)
{
    Component* renderer = SkinnedRendererOrRaise(&self);
    if (renderer == nullptr)
        return absent;
    // Looked up after the receiver check, so a bad receiver is reported as such even without the
    // module.
    ISkinnedMeshModule* module = GetISkinnedMeshModule();
    if (module == nullptr)
    {
        VORTA_ERROR("SkinnedMeshRenderer.%s: the skinned-mesh module is not part of this player", member);
        return absent;
    }
    return call(*module, *renderer);
}

template <class Call>
void Tell(MonoObject* self, const char* member, Call call)
{
    // Ask needs a value to return, so the lambda gives a dummy 0 that is dropped. It runs before
    // Tell returns, so callers may capture their locals by reference.
    Ask(self, member, 0, [&call](ISkinnedMeshModule& module, Component& renderer) {
        call(module, renderer);
        return 0;
    });
}

// The script gets a new array on each read, so writing to its elements changes nothing on the
// renderer until the array is assigned back. When Ask falls back, the array has length 0 rather
// than being null.
MonoArray* SkinnedMeshRenderer_get_bones(MonoObject* self)
{
    const std::vector<int32_t> bones =
        Ask(self, "bones", std::vector<int32_t>(),
            [](ISkinnedMeshModule& module, Component& renderer) { return module.GetBones(renderer); });
    MonoArray* array = mono_array_new(mono_domain_get(), ClassIDToScriptingClass(Transform::kClassID), bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
        SetScriptingArrayElement(array, i, ManagedObjectOfClass(bones[i], Transform::kClassID));
    return array;
}

// A null array clears the bones; null or destroyed elements are kept as 0.
void SkinnedMeshRenderer_set_bones(MonoObject* self, MonoArray* bones)
{
    // The length call does no check of its own, so null is ruled out first; the empty list then
    // skips the loop.
    std::vector<int32_t> ids(bones != nullptr ? GetScriptingArrayLengthNoCheck(bones) : 0, 0);
    for (size_t i = 0; i < ids.size(); ++i)
    {
        MonoObject* element = GetScriptingArrayElement(bones, i);
        Transform* transform = ScriptingObjectToNative<Transform>(&element);
        // Positions are kept: a bone with ID 12, a null and a bone with ID 30 give {12, 0, 30}, so
        // later bones do not shift.
        ids[i] = transform != nullptr ? transform->GetInstanceID() : 0;
    }
    Tell(self, "bones", [&ids](ISkinnedMeshModule& module, Component& renderer) { module.SetBones(renderer, ids); });
}

MonoObject* SkinnedMeshRenderer_get_rootBone(MonoObject* self)
{
    const int32_t id = Ask(self, "rootBone", 0, [](ISkinnedMeshModule& module, Component& renderer) {
        return module.GetRootBone(renderer);
    });
    return ManagedObjectOfClass(id, Transform::kClassID);
}

void SkinnedMeshRenderer_set_rootBone(MonoObject* self, MonoObject* transform)
{
    const int32_t id = GetManagedObjectInstanceID(transform);
    Tell(self, "rootBone", [id](ISkinnedMeshModule& module, Component& renderer) { module.SetRootBone(renderer, id); });
}

int SkinnedMeshRenderer_get_quality(MonoObject* self)
{
    return Ask(self, "quality", 0,
               [](ISkinnedMeshModule& module, Component& renderer) { return module.GetQuality(renderer); });
}

void SkinnedMeshRenderer_set_quality(MonoObject* self, int quality)
{
    Tell(self, "quality",
         [quality](ISkinnedMeshModule& module, Component& renderer) { module.SetQuality(renderer, quality); });
}

MonoObject* SkinnedMeshRenderer_get_sharedMesh(MonoObject* self)
{
    const int32_t id = Ask(self, "sharedMesh", 0,
                           [](ISkinnedMeshModule& module, Component& renderer) { return module.GetMesh(renderer); });
    return ManagedObjectOfClass(id, Mesh::kClassID);
}

void SkinnedMeshRenderer_set_sharedMesh(MonoObject* self, MonoObject* mesh)
{
    const int32_t id = GetManagedObjectInstanceID(mesh);
    Tell(self, "sharedMesh", [id](ISkinnedMeshModule& module, Component& renderer) { module.SetMesh(renderer, id); });
}

MonoBoolean SkinnedMeshRenderer_get_updateWhenOffscreen(MonoObject* self)
{
    // Passing false makes Result a bool; the conditional then maps it to the 1 or 0 of a
    // MonoBoolean.
    return Ask(self, "updateWhenOffscreen", false, [](ISkinnedMeshModule& module, Component& renderer) {
               return module.GetUpdateWhenOffscreen(renderer);
           })
               ? 1
               : 0;
}

void SkinnedMeshRenderer_set_updateWhenOffscreen(MonoObject* self, MonoBoolean update)
{
    // Any nonzero value from the managed side counts as true.
    Tell(self, "updateWhenOffscreen", [update](ISkinnedMeshModule& module, Component& renderer) {
        module.SetUpdateWhenOffscreen(renderer, update != 0);
    });
}

// out is written on the fallback path too; it then holds a default AABB.
void SkinnedMeshRenderer_INTERNAL_get_localBounds(MonoObject* self, AABB* out)
{
    *out = Ask(self, "localBounds", AABB(), [](ISkinnedMeshModule& module, Component& renderer) {
        return module.GetLocalBounds(renderer);
    });
}

void SkinnedMeshRenderer_INTERNAL_set_localBounds(MonoObject* self, const AABB* bounds)
{
    // Copied before the call; the lambda refers to this local, which outlives Tell.
    const AABB value = *bounds;
    Tell(self, "localBounds",
         [&value](ISkinnedMeshModule& module, Component& renderer) { module.SetLocalBounds(renderer, value); });
}

// A missing target mesh raises, as a missing receiver does.
void SkinnedMeshRenderer_BakeMesh(MonoObject* self, MonoObject* mesh)
{
    // Tested here although Tell tests it again: otherwise a call with neither receiver nor mesh
    // would complain about the mesh first.
    if (SkinnedRendererOrRaise(&self) == nullptr)
        return;
    Mesh* target = ScriptingObjectToNativeOrRaise<Mesh>(&mesh);
    if (target == nullptr)
        return;
    // The lambda dereferences target, which is why null has to be ruled out above.
    Tell(self, "BakeMesh", [target](ISkinnedMeshModule& module, Component& renderer) { module.BakeMesh(renderer, *target); });
}

float SkinnedMeshRenderer_GetBlendShapeWeight(MonoObject* self, int index)
{
    return Ask(self, "GetBlendShapeWeight", 0.0F, [index](ISkinnedMeshModule& module, Component& renderer) {
        return module.GetBlendShapeWeight(renderer, index);
    });
}

void SkinnedMeshRenderer_SetBlendShapeWeight(MonoObject* self, int index, float weight)
{
    Tell(self, "SetBlendShapeWeight", [index, weight](ISkinnedMeshModule& module, Component& renderer) {
        module.SetBlendShapeWeight(renderer, index, weight);
    });
}
} // namespace

void RegisterSkinnedMeshRendererBindings()
{
    Add("VortaEngine.SkinnedMeshRenderer::get_bones", reinterpret_cast<const void*>(&SkinnedMeshRenderer_get_bones));
    Add("VortaEngine.SkinnedMeshRenderer::set_bones", reinterpret_cast<const void*>(&SkinnedMeshRenderer_set_bones));
    Add("VortaEngine.SkinnedMeshRenderer::get_rootBone", reinterpret_cast<const void*>(&SkinnedMeshRenderer_get_rootBone));
    Add("VortaEngine.SkinnedMeshRenderer::set_rootBone", reinterpret_cast<const void*>(&SkinnedMeshRenderer_set_rootBone));
    Add("VortaEngine.SkinnedMeshRenderer::get_quality", reinterpret_cast<const void*>(&SkinnedMeshRenderer_get_quality));
    Add("VortaEngine.SkinnedMeshRenderer::set_quality", reinterpret_cast<const void*>(&SkinnedMeshRenderer_set_quality));
    Add("VortaEngine.SkinnedMeshRenderer::get_sharedMesh",
        reinterpret_cast<const void*>(&SkinnedMeshRenderer_get_sharedMesh));
    Add("VortaEngine.SkinnedMeshRenderer::set_sharedMesh",
        reinterpret_cast<const void*>(&SkinnedMeshRenderer_set_sharedMesh));
    Add("VortaEngine.SkinnedMeshRenderer::get_updateWhenOffscreen",
        reinterpret_cast<const void*>(&SkinnedMeshRenderer_get_updateWhenOffscreen));
    Add("VortaEngine.SkinnedMeshRenderer::set_updateWhenOffscreen",
        reinterpret_cast<const void*>(&SkinnedMeshRenderer_set_updateWhenOffscreen));
    // The bounds travel through a pointer in both directions, so the managed declarations must
    // pass the struct by reference.
    Add("VortaEngine.SkinnedMeshRenderer::INTERNAL_get_localBounds",
        reinterpret_cast<const void*>(&SkinnedMeshRenderer_INTERNAL_get_localBounds));
    Add("VortaEngine.SkinnedMeshRenderer::INTERNAL_set_localBounds",
        reinterpret_cast<const void*>(&SkinnedMeshRenderer_INTERNAL_set_localBounds));
    Add("VortaEngine.SkinnedMeshRenderer::BakeMesh", reinterpret_cast<const void*>(&SkinnedMeshRenderer_BakeMesh));
    Add("VortaEngine.SkinnedMeshRenderer::GetBlendShapeWeight",
        reinterpret_cast<const void*>(&SkinnedMeshRenderer_GetBlendShapeWeight));
    Add("VortaEngine.SkinnedMeshRenderer::SetBlendShapeWeight",
        reinterpret_cast<const void*>(&SkinnedMeshRenderer_SetBlendShapeWeight));
}
