#include "Runtime/Bindings/ObjectModelBindingSupport.h"

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectQueries.h"
#include "Runtime/Core/TagManager.h"

#include <string>

Vorta::Component* FindComponentForShortcut(Vorta::GameObject& gameObject, int classID, bool exact)
{
    return exact ? gameObject.FindComponentExact(classID) : gameObject.FindComponentDerived(classID);
}

MonoString* GameObjectTagName(Vorta::GameObject& gameObject)
{
    std::string name = TagToString(gameObject.GetTag());
    if (name.empty())
    {
        RaiseVortaException("GameObject has undefined tag!");
        return nullptr;
    }
    return NewScriptingStringFromStdString(name);
}

void SetGameObjectTagByName(Vorta::GameObject& gameObject, MonoString* name)
{
    int tag = ScriptingStringToTag(reinterpret_cast<ScriptingStringPtr>(name));
    if (tag != -1)
        gameObject.SetTag(static_cast<uint16_t>(tag));
}

MonoBoolean CompareGameObjectTag(Vorta::GameObject& gameObject, MonoString* name)
{
    int tag = ScriptingStringToTag(reinterpret_cast<ScriptingStringPtr>(name));
    return BoolToScriptingBool(tag != -1 && tag == gameObject.GetTag());
}
