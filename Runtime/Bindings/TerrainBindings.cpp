/*
 * Connects the managed Terrain and Tree classes to their native objects. Construct makes a
 * TerrainInstance for the component's game object and hands its address to managed code, which
 * passes it back in later calls until Cleanup deletes it. Simple settings are read and written by
 * templates over member pointers; many of the other calls just forward to the instance. Enabling
 * and disabling also tell the terrain manager, through which the active-terrain queries find the
 * managed components again. RegisterAll records the names with their functions, and
 * GetTerrainBindingNames hands the recorded names out.
 */
#include "Runtime/Bindings/TerrainBindings.h"

#include "Runtime/Bindings/RecordedInternalCalls.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/Tree.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

// VortaEngine.Terrain and VortaEngine.Tree. The managed terrain keeps the address of its native
// TerrainInstance and passes it to every call but Construct and the two static ones; the managed
// class guarantees the address is one Construct returned and Cleanup has not freed, so the calls
// use it unchecked. Booleans are one byte.

namespace TerrainBinding
{
namespace
{
using InternalCalls::Fn;

// Built at first use, so registration and GetTerrainBindingNames reach the same object whichever
// runs first.
InternalCalls::RecordedCalls& Calls()
{
    static InternalCalls::RecordedCalls s_Calls;
    return s_Calls;
}

void Add(const char* name, const void* function)
{
    Calls().Add(name, function);
}

// The managed Terrain component on the game object, null without one (or without the class).
MonoObject* TerrainComponentOf(Vorta::GameObject* gameObject)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* terrainClass = manager != nullptr ? manager->GetCommonClasses().terrain : nullptr;
    if (gameObject == nullptr || terrainClass == nullptr)
        return nullptr;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        // Components that are not MonoBehaviours cast to null and are passed over, as are
        // behaviours without a class.
        auto* behaviour = ObjectCast<MonoBehaviour>(gameObject->GetComponentAt(i));
        MonoClass* klass = behaviour != nullptr ? behaviour->GetClass() : nullptr;
        // mono_class_is_subclass_of accepts the class itself as well as classes derived from it;
        // false leaves interfaces out. The first match in component order wins, so a second
        // terrain component on the object is not reported.
        if (klass != nullptr && mono_class_is_subclass_of(klass, terrainClass, false))
            return behaviour->GetInstance();
    }
    return nullptr;
}

// Shared by the two active-terrain queries, which get native instances from the manager and reach
// the managed component through the game object.
MonoObject* GetActiveTerrainComponent(TerrainInstance* terrain)
{
    return terrain != nullptr ? TerrainComponentOf(terrain->GetGameObject()) : nullptr;
}

// ---- Lifetime ---------------------------------------------------------------------------------

TerrainInstance* Terrain_Construct(MonoObject* self)
{
    MonoBehaviour* behaviour = ScriptingObjectToNativeOrRaise<MonoBehaviour>(&self);
    if (behaviour == nullptr)
        return nullptr;
    // Owned by the managed component, freed by Cleanup.
    return new TerrainInstance(behaviour->GetGameObject());
}

// Ends the life that Construct began; the managed side has to drop the address with this call.
void Terrain_Cleanup(MonoObject*, TerrainInstance* terrain)
{
    delete terrain;
}

int Terrain_GetEditorRenderFlags(MonoObject*, TerrainInstance* terrain)
{
    return terrain->editorRenderFlags;
}

void Terrain_SetEditorRenderFlags(MonoObject*, TerrainInstance* terrain, int flags)
{
    terrain->editorRenderFlags = flags;
}

MonoObject* Terrain_Internal_GetTerrainData(MonoObject*, TerrainInstance* terrain)
{
    return GetManagedWrapperForObject(terrain->GetTerrainData());
}

// The reference is built from an instance ID, so a null or destroyed asset becomes ID 0, an empty
// reference.
void Terrain_Internal_SetTerrainData(MonoObject*, TerrainInstance* terrain, MonoObject* data)
{
    Object* native = ScriptingObjectToNative<Object>(&data);
    terrain->SetTerrainData(PPtr<TerrainData>(native != nullptr ? native->GetInstanceID() : 0));
}

// The settings stored as they are, one getter and setter per field.
template <class Value, Value TerrainInstance::*Field>
Value GetField(MonoObject*, TerrainInstance* terrain)
{
    // The member pointer is a template argument, so each field gets a function of its own with a
    // plain signature that the runtime can call.
    return terrain->*Field;
}

template <class Value, Value TerrainInstance::*Field>
void SetField(MonoObject*, TerrainInstance* terrain, Value value)
{
    terrain->*Field = value;
}

// Converts between a C++ bool and the one-byte managed boolean. SetFlag takes any non-zero byte as
// true, so a 2 passed in reads back as 1.
template <bool TerrainInstance::*Field>
MonoBoolean GetFlag(MonoObject*, TerrainInstance* terrain)
{
    return terrain->*Field ? 1 : 0;
}

template <bool TerrainInstance::*Field>
void SetFlag(MonoObject*, TerrainInstance* terrain, MonoBoolean value)
{
    terrain->*Field = value != 0;
}

// Density goes through the instance's methods instead of the field templates, so the instance
// decides what is kept and returned.
float Terrain_Internal_GetDetailObjectDensity(MonoObject*, TerrainInstance* terrain)
{
    return terrain->GetDetailObjectDensity();
}

void Terrain_Internal_SetDetailObjectDensity(MonoObject*, TerrainInstance* terrain, float density)
{
    terrain->SetDetailObjectDensity(density);
}

int Terrain_Internal_GetLightmapIndex(MonoObject*, TerrainInstance* terrain)
{
    return terrain->GetLightmapIndex();
}

void Terrain_Internal_SetLightmapIndex(MonoObject*, TerrainInstance* terrain, int index)
{
    terrain->SetLightmapIndex(index);
}

int Terrain_Internal_GetLightmapSize(MonoObject*, TerrainInstance* terrain)
{
    return terrain->GetLightmapSize();
}

// The size is not stored: the instance keeps its own.
void Terrain_Internal_SetLightmapSize(MonoObject*, TerrainInstance*, int)
{
}

MonoObject* Terrain_Internal_GetMaterialTemplate(MonoObject*, TerrainInstance* terrain)
{
    return GetManagedWrapperForObject(terrain->materialTemplate.Deref());
}

// The argument is read as a plain Object and then cast, so null and an object of another type both
// end as a null reference, and the template material is cleared without an exception.
void Terrain_Internal_SetMaterialTemplate(MonoObject*, TerrainInstance* terrain, MonoObject* material)
{
    Material* native = ObjectCast<Material>(ScriptingObjectToNative<Object>(&material));
    terrain->materialTemplate = PPtr<Material>(native);
}

// ---- Queries and edits ------------------------------------------------------------------------

float Terrain_INTERNAL_CALL_Internal_SampleHeight(MonoObject*, TerrainInstance* terrain, const Vector3f* position)
{
    // Structs come by address in the INTERNAL_CALL functions, so the managed declaration must pass
    // them by reference.
    return terrain->SampleHeight(*position);
}

void Terrain_Internal_ApplyDelayedHeightmapModification(MonoObject*, TerrainInstance* terrain)
{
    terrain->ApplyDelayedHeightmapModification();
}

void Terrain_INTERNAL_CALL_Internal_AddTreeInstance(MonoObject*, TerrainInstance* terrain, const TreeInstance* tree)
{
    terrain->AddTreeInstance(*tree);
}

// The neighbours are native addresses too, passed on without being followed here. The order is
// left, top, right, bottom; as the four share one type, a swapped pair would still compile.
void Terrain_Internal_SetNeighbors(MonoObject*, TerrainInstance* terrain, TerrainInstance* left, TerrainInstance* top,
                                   TerrainInstance* right, TerrainInstance* bottom)
{
    terrain->SetNeighbors(left, top, right, bottom);
}

Vector3f Terrain_Internal_GetPosition(MonoObject*, TerrainInstance* terrain)
{
    return terrain->GetPosition();
}

void Terrain_Internal_Flush(MonoObject*, TerrainInstance* terrain)
{
    terrain->Flush();
}

int Terrain_INTERNAL_CALL_Internal_RemoveTrees(MonoObject*, TerrainInstance* terrain, const Vector2f* position,
                                               float radius, int prototypeIndex)
{
    return terrain->RemoveTrees(*position, radius, prototypeIndex);
}

void Terrain_Internal_OnTerrainChanged(MonoObject*, TerrainInstance* terrain, int flags)
{
    terrain->OnTerrainChanged(flags);
}

void Terrain_Internal_OnEnable(MonoObject*, TerrainInstance* terrain)
{
    // The instance is enabled before the manager lists it and makes it the active terrain. Without
    // a manager the instance is still enabled, but the active-terrain queries then answer with
    // null or an empty array.
    terrain->OnEnable();
    if (ITerrainManager* manager = GetITerrainManager())
        manager->AddTerrainAndSetActive(*terrain);
}

void Terrain_Internal_OnDisable(MonoObject*, TerrainInstance* terrain)
{
    // Undoes OnEnable in reverse: the terrain leaves the manager's list first, so the manager does
    // not list a terrain that this call has already disabled. Flush comes last, after OnDisable.
    if (ITerrainManager* manager = GetITerrainManager())
        manager->RemoveTerrain(*terrain);
    terrain->OnDisable();
    terrain->Flush();
}

// Null has several causes here: no manager, no active terrain, or a game object without a managed
// terrain component.
MonoObject* Terrain_get_activeTerrain()
{
    ITerrainManager* manager = GetITerrainManager();
    return manager != nullptr ? GetActiveTerrainComponent(manager->GetActiveTerrain()) : nullptr;
}

MonoArray* Terrain_get_activeTerrains()
{
    // Without the Terrain class no array can be typed, so the result is null; without a manager it
    // is an empty array.
    MonoManager* mono = GetMonoManagerPtr();
    MonoClass* terrainClass = mono != nullptr ? mono->GetCommonClasses().terrain : nullptr;
    if (terrainClass == nullptr)
        return nullptr;
    ITerrainManager* manager = GetITerrainManager();
    const size_t count = manager != nullptr ? manager->GetActiveTerrains().size() : 0;
    // The length follows the manager's list, and a terrain without a managed component leaves a
    // null entry. With three terrains of which the second has none, the array has length 3 and
    // null at index 1.
    MonoArray* terrains = mono_array_new(mono_domain_get(), terrainClass, count);
    for (size_t i = 0; i < count; ++i)
        SetScriptingArrayElement(terrains, i, GetActiveTerrainComponent(manager->GetActiveTerrains()[i]));
    return terrains;
}

// ---- Tree -------------------------------------------------------------------------------------

Tree* TreeOrRaise(MonoObject* self)
{
    // Null, a destroyed object and an object that is not a Tree are treated alike. The function
    // still returns null after raising, so a caller that goes on must test the result.
    Tree* tree = ObjectCast<Tree>(ScriptingObjectToNative<Object>(&self));
    if (tree == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    return tree;
}

// A tree keeps no data object of its own.
MonoObject* Tree_get_data(MonoObject* self)
{
    // Called for its exception alone; the answer is null either way.
    TreeOrRaise(self);
    return nullptr;
}

void Tree_set_data(MonoObject* self, MonoObject* value)
{
    if (TreeOrRaise(self) == nullptr)
        return;
    // The value is read as the engine reads any object argument, and dropped.
    (void)ScriptingObjectToNative<Object>(&value);
}
} // namespace

// Pairs the managed names with functions. Add sees only a string and an untyped address, so no
// compiler check ties a signature to its C# declaration: a changed parameter or return type has to
// be changed on both sides together.
void RegisterAll()
{
    Add("VortaEngine.Terrain::Construct", Fn(&Terrain_Construct));
    Add("VortaEngine.Terrain::Cleanup", Fn(&Terrain_Cleanup));
    Add("VortaEngine.Terrain::GetEditorRenderFlags", Fn(&Terrain_GetEditorRenderFlags));
    Add("VortaEngine.Terrain::SetEditorRenderFlags", Fn(&Terrain_SetEditorRenderFlags));
    Add("VortaEngine.Terrain::Internal_GetTerrainData", Fn(&Terrain_Internal_GetTerrainData));
    Add("VortaEngine.Terrain::Internal_SetTerrainData", Fn(&Terrain_Internal_SetTerrainData));
    // The value type given here is also the type the managed method must declare: float for
    // distances, int for the counts and LOD limits further down.
    Add("VortaEngine.Terrain::Internal_GetTreeDistance", Fn(&GetField<float, &TerrainInstance::treeDistance>));
    Add("VortaEngine.Terrain::Internal_SetTreeDistance", Fn(&SetField<float, &TerrainInstance::treeDistance>));
    Add("VortaEngine.Terrain::Internal_GetTreeBillboardDistance",
        Fn(&GetField<float, &TerrainInstance::treeBillboardDistance>));
    Add("VortaEngine.Terrain::Internal_SetTreeBillboardDistance",
        Fn(&SetField<float, &TerrainInstance::treeBillboardDistance>));
    Add("VortaEngine.Terrain::Internal_GetTreeCrossFadeLength", Fn(&GetField<float, &TerrainInstance::treeCrossFadeLength>));
    Add("VortaEngine.Terrain::Internal_SetTreeCrossFadeLength", Fn(&SetField<float, &TerrainInstance::treeCrossFadeLength>));
    Add("VortaEngine.Terrain::Internal_GetTreeMaximumFullLODCount",
        Fn(&GetField<int, &TerrainInstance::treeMaximumFullLODCount>));
    Add("VortaEngine.Terrain::Internal_SetTreeMaximumFullLODCount",
        Fn(&SetField<int, &TerrainInstance::treeMaximumFullLODCount>));
    Add("VortaEngine.Terrain::Internal_GetDetailObjectDistance", Fn(&GetField<float, &TerrainInstance::detailObjectDistance>));
    Add("VortaEngine.Terrain::Internal_SetDetailObjectDistance", Fn(&SetField<float, &TerrainInstance::detailObjectDistance>));
    Add("VortaEngine.Terrain::Internal_GetDetailObjectDensity", Fn(&Terrain_Internal_GetDetailObjectDensity));
    Add("VortaEngine.Terrain::Internal_SetDetailObjectDensity", Fn(&Terrain_Internal_SetDetailObjectDensity));
    Add("VortaEngine.Terrain::Internal_GetHeightmapPixelError", Fn(&GetField<float, &TerrainInstance::heightmapPixelError>));
    Add("VortaEngine.Terrain::Internal_SetHeightmapPixelError", Fn(&SetField<float, &TerrainInstance::heightmapPixelError>));
    Add("VortaEngine.Terrain::Internal_GetHeightmapMaximumLOD", Fn(&GetField<int, &TerrainInstance::heightmapMaximumLOD>));
    Add("VortaEngine.Terrain::Internal_SetHeightmapMaximumLOD", Fn(&SetField<int, &TerrainInstance::heightmapMaximumLOD>));
    Add("VortaEngine.Terrain::Internal_GetBasemapDistance", Fn(&GetField<float, &TerrainInstance::basemapDistance>));
    Add("VortaEngine.Terrain::Internal_SetBasemapDistance", Fn(&SetField<float, &TerrainInstance::basemapDistance>));
    Add("VortaEngine.Terrain::Internal_GetLightmapIndex", Fn(&Terrain_Internal_GetLightmapIndex));
    Add("VortaEngine.Terrain::Internal_SetLightmapIndex", Fn(&Terrain_Internal_SetLightmapIndex));
    Add("VortaEngine.Terrain::Internal_GetLightmapSize", Fn(&Terrain_Internal_GetLightmapSize));
    // Bound although it does nothing, because Mono throws when managed code calls an internal call
    // that has no function.
    Add("VortaEngine.Terrain::Internal_SetLightmapSize", Fn(&Terrain_Internal_SetLightmapSize));
    Add("VortaEngine.Terrain::Internal_GetCastShadows", Fn(&GetFlag<&TerrainInstance::castShadows>));
    Add("VortaEngine.Terrain::Internal_SetCastShadows", Fn(&SetFlag<&TerrainInstance::castShadows>));
    Add("VortaEngine.Terrain::Internal_GetMaterialTemplate", Fn(&Terrain_Internal_GetMaterialTemplate));
    Add("VortaEngine.Terrain::Internal_SetMaterialTemplate", Fn(&Terrain_Internal_SetMaterialTemplate));
    Add("VortaEngine.Terrain::Internal_GetDrawTreesAndFoliage", Fn(&GetFlag<&TerrainInstance::drawTreesAndFoliage>));
    Add("VortaEngine.Terrain::Internal_SetDrawTreesAndFoliage", Fn(&SetFlag<&TerrainInstance::drawTreesAndFoliage>));
    Add("VortaEngine.Terrain::INTERNAL_CALL_Internal_SampleHeight", Fn(&Terrain_INTERNAL_CALL_Internal_SampleHeight));
    Add("VortaEngine.Terrain::Internal_ApplyDelayedHeightmapModification",
        Fn(&Terrain_Internal_ApplyDelayedHeightmapModification));
    Add("VortaEngine.Terrain::INTERNAL_CALL_Internal_AddTreeInstance", Fn(&Terrain_INTERNAL_CALL_Internal_AddTreeInstance));
    Add("VortaEngine.Terrain::Internal_SetNeighbors", Fn(&Terrain_Internal_SetNeighbors));
    Add("VortaEngine.Terrain::Internal_GetPosition", Fn(&Terrain_Internal_GetPosition));
    Add("VortaEngine.Terrain::Internal_Flush", Fn(&Terrain_Internal_Flush));
    Add("VortaEngine.Terrain::INTERNAL_CALL_Internal_RemoveTrees", Fn(&Terrain_INTERNAL_CALL_Internal_RemoveTrees));
    Add("VortaEngine.Terrain::Internal_OnTerrainChanged", Fn(&Terrain_Internal_OnTerrainChanged));
    Add("VortaEngine.Terrain::Internal_OnEnable", Fn(&Terrain_Internal_OnEnable));
    Add("VortaEngine.Terrain::Internal_OnDisable", Fn(&Terrain_Internal_OnDisable));
    Add("VortaEngine.Terrain::get_activeTerrain", Fn(&Terrain_get_activeTerrain));
    Add("VortaEngine.Terrain::get_activeTerrains", Fn(&Terrain_get_activeTerrains));
    // The managed Tree class is served from the same record, so its names appear in
    // GetTerrainBindingNames too.
    Add("VortaEngine.Tree::get_data", Fn(&Tree_get_data));
    Add("VortaEngine.Tree::set_data", Fn(&Tree_set_data));
}
} // namespace TerrainBinding

// The reference is to the recorded list itself, not a copy; it fills up when
// RegisterTerrainBindings runs.
const std::deque<std::string>& GetTerrainBindingNames()
{
    return TerrainBinding::Calls().Names();
}

void RegisterTerrainBindings()
{
    TerrainBinding::RegisterAll();
}
