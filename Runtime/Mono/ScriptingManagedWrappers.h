#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Behaviour;
class MonoScript;
class Object;
namespace Vorta
{
class Component;
class GameObject;
} // namespace Vorta

// Every engine object scripts can see has at most one managed counterpart, which carries the
// object's instance ID and a cached pointer to it. The engine object keeps its counterpart
// alive through a pinned handle; the counterpart never keeps the engine object alive.

// The linked counterpart, or a new one of the class registered for the object's class ID; null
// for null, for a script component without instance, and for classes without a managed class.
MonoObject* GetManagedWrapperForObject(Object* object);
MonoObject* GetManagedWrapperForInstanceID(int instanceID);
MonoObject* GetManagedWrapperForComponent(Vorta::Component* component);
// Links the managed object to the engine object under the object-creation lock; when the
// engine object already has a counterpart that one is returned and the given one stays unlinked.
MonoObject* ConnectManagedWrapper(MonoObject* managed, Object& object);
// A structure that is not an engine object but has a managed counterpart keeps a handle on it
// in its first field; the counterpart's first field points back at the structure.
struct CachedManagedWrapper
{
    uint32_t handle = 0;
};
MonoObject* GetOrCreateCachedManagedWrapper(CachedManagedWrapper* record, MonoClass* klass);

// Alive: a cached pointer, or an instance ID resolving (loading when needed) to an object that
// is not a script component.
bool IsManagedObjectAlive(MonoObject* object);
// Equality of managed engine objects: dead or null sides count as null.
bool CompareBaseObjects(MonoObject* left, MonoObject* right);
// The engine class of the first VortaEngine class up the chain whose name is an engine class
// ("ScriptableObject" counts as "MonoBehaviour"); -1 when there is none.
int ManagedTypeToClassID(MonoClass* klass);
MonoClass* ClassIDToScriptingClass(int classID);

// Strings.
void ManagedStringArgToUTF8(MonoString* const* text, std::string& out);
size_t ManagedStringArgLength(MonoString* const* text);
MonoArray* StringVectorToScriptingArray(const std::vector<std::string>& strings);
// The output has room for at least count units. A sequence cut off by the end of the input ends
// the conversion successfully; an ill-formed one fails it with no units.
bool ConvertUTF8ToUTF16(const char* bytes, size_t count, uint16_t* output, size_t& unitCount);
bool ConvertUTF8ToUTF16Array(const std::string& text, std::vector<uint16_t>& out);

// Messages by method name: true when a script component received the call.
bool SendMessageToGameObject(Vorta::GameObject& gameObject, const char* methodName, MonoObject* argument);
bool SendMessageUpwardsFromGameObject(Vorta::GameObject& gameObject, const char* methodName, MonoObject* argument);
bool BroadcastMessageFromGameObject(Vorta::GameObject& gameObject, const char* methodName, MonoObject* argument);

// Script objects (ScriptableObject) made from managed code; the results are managed instances
// whose native objects belong to the object model.
MonoScript* FindScriptForScriptableObjectClass(MonoClass* klass);
MonoObject* CreateScriptableObjectFromType(MonoObject* systemType);
MonoObject* CreateScriptableObjectFromName(const char* className);
void CreateScriptableObjectFromManaged(MonoObject* managed);

// Mode 0: loaded objects without hide flag 4; 1: scene objects only; 2: everything.
enum FindObjectsMode
{
    kFindObjectsIncludingAssets = 0,
    kFindSceneObjects = 1,
    kFindObjectsAll = 2,
};
MonoArray* FindAllObjectsOfType(MonoObject* systemType, int mode);
// The built-in resource of that name whose managed class derives from the type, or null. An
// empty path raises an argument exception before any lookup.
MonoObject* GetBuiltinResourceFromScript(MonoObject* systemType, const std::string& path);
MonoObject* GetComponentByClassNameFromScript(Vorta::GameObject& gameObject, const char* className);

// Destruction entry points of scripts.
void DestroyObjectAfterDelay(int instanceID, float delay);
// The checked immediate destruction, without permission to destroy assets.
void DestroyObjectImmediateFromScript(Object* object);
void UnloadAssetObject(Object* object);
void DisableBehavioursOfGameObject(Vorta::GameObject& gameObject);
Behaviour* ObjectCastToBehaviour(Object* object);
