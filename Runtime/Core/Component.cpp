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
    // The check runs on a registered component, so an entry still holding this component's
    // instance ID resolves to it: the entry takes the pointer without a trip to the
    // instance-ID map (a loaded game object's entries all hold IDs when its transform wakes).
    // The entries before it resolve as usual, since resolving may load them.
    const uintptr_t ownWord = static_cast<uintptr_t>(static_cast<uint32_t>(GetInstanceID())) | 1u;
    GameObject::Container& entries = owner->GetComponentContainerInternal();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        LazyPPtr<Component>& entry = entries[i].component;
        if (entry.GetWord() == ownWord)
        {
            entry = this;
            return;
        }
        if (entry.Resolve() == this)
            return;
    }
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
