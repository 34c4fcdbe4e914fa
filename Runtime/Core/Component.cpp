#include "Runtime/Core/Component.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"

namespace Vorta
{
GameObject* Component::ResolveGameObject() const
{
    return m_GameObject.Resolve();
}

void Component::SetGameObjectInternal(GameObject* gameObject)
{
    m_GameObject = gameObject;
}

void Component::SetGameObjectInstanceID(int instanceID)
{
    m_GameObject.SetInstanceID(instanceID);
}

int Component::GetGameObjectInstanceID() const
{
    return m_GameObject.GetInstanceID();
}

void Component::AwakeAfterLoad(int awakeMode)
{
    m_GameObject.Resolve();
}

const char* Component::GetName() const
{
    GameObject* owner = GetGameObject();
    return owner != nullptr ? owner->GetName() : GetClassName();
}

void Component::SetName(const char* name)
{
    if (GameObject* owner = GetGameObject())
        owner->SetName(name);
}

void Component::CheckConsistency()
{
    GameObject* owner = GetGameObject();
    if (owner == nullptr)
        return;
    for (size_t i = 0; i < owner->GetComponentCount(); ++i)
        if (owner->GetComponentAt(i) == this)
            return;
    VORTA_ERROR_OBJECT(owner->GetInstanceID(), "CheckConsistency: GameObject does not reference component %s. Fixing.",
                       GetClassName());
    owner->AttachComponent(*this);
}

void Component::SendMessageToGameObject(const MessageDescriptor& message, MessageData& data)
{
    if (GameObject* owner = GetGameObject())
        owner->SendMessageToComponents(message, data);
}

void Component::RegisterClass()
{
    if (Object::FindClassInfo(EditorExtension::kClassID) == nullptr)
        EditorExtension::RegisterClass();
    Object::RegisterClassType(kClassID, EditorExtension::kClassID, "Component", sizeof(Component),
                              ProduceObject<Component>, false);
}
} // namespace Vorta
