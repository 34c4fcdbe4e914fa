#pragma once

#include "Runtime/Core/ScriptingHost.h"

#include <initializer_list>
#include <set>
#include <string>

class Object;
namespace Vorta
{
class Component;
class GameObject;
} // namespace Vorta

constexpr int kMonoBehaviourClassID = 114;
constexpr int kAssetBundleClassID = 142;

using VisitedScriptSet = std::set<ScriptingClassPtr>;

// Checked adds. Refusals go into errorText when one is given (silent otherwise); failures of
// nested adds of required components are logged. The result belongs to the object model.
Vorta::Component* AddComponentToGameObject(Vorta::GameObject& gameObject, int classID, Object* script,
                                           std::string* errorText);
Vorta::Component* AddComponentWithRequirements(Vorta::GameObject& gameObject, int classID, Object* script,
                                               VisitedScriptSet& visitedScripts, std::string* errorText);
Vorta::Component* AddComponentByClassName(Vorta::GameObject& gameObject, const std::string& name,
                                          std::string* errorText);
// Each failure is logged and the next name is still added.
void AddComponentsByName(Vorta::GameObject& gameObject, std::initializer_list<const char*> names);
// Creates and attaches without any rule check.
Vorta::Component* ProduceAndAttachComponent(Vorta::GameObject& gameObject, int classID, Object* script,
                                            std::string* errorText);
bool CheckRequiredClassIsConcrete(Vorta::GameObject& gameObject, int classID, std::string* errorText);

// A new, active game object with the named components.
Vorta::GameObject* CreateGameObjectWithComponents(const char* name, std::initializer_list<const char*> components);
// Activated only when activate is 1.
Vorta::GameObject* CreateGameObjectWithFlags(const char* name, int activate, int hideFlags,
                                             std::initializer_list<const char*> components);
void ResetAndAwakeNewObject(Object& object);

// False, with the reason in errorText, when the component may not be removed.
bool CanRemoveComponent(Vorta::Component& component, std::string& errorText);
// Destroys a component, game object or asset now, or logs why it refuses.
void DestroyObjectImmediateChecked(Object* object, bool skipDependencyCheck);
void DestroyGameObjectHierarchy(Vorta::GameObject& gameObject);
// IDs that are not loaded are ignored; nothing is loaded.
void DestroyObjectsByInstanceID(const int* instanceIDs, size_t count);

Vorta::Component* CastToMonoBehaviour(Vorta::Component* component);
bool IsComponentOfScriptingType(Vorta::Component& component, ScriptingClassPtr scriptingClass);
