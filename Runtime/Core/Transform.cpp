#include "Runtime/Core/Transform.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MessageDispatchTable.h"

using Vorta::GameObject;

Transform::Transform(MemLabelId label, int mode) : Vorta::Component(label, mode) {}

void Transform::RegisterClass()
{
    if (Object::FindClassInfo(Vorta::Component::kClassID) == nullptr)
        Vorta::Component::RegisterClass();
    Object::RegisterClassType(kClassID, Vorta::Component::kClassID, "Transform", sizeof(Transform),
                              ProduceObject<Transform>, false);
}

Transform* Transform::GetChild(size_t index) const
{
    return index < m_Children.size() ? m_Children[index].Resolve() : nullptr;
}

size_t Transform::FindChildSlot(const Transform* child) const
{
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (m_Children[i].Resolve() == child)
            return i;
    return m_Children.size();
}

void Transform::RemoveFromParent()
{
    Transform* father = GetParent();
    if (father == nullptr)
        return;
    ChildContainer& siblings = father->m_Children;
    if (!siblings.empty() && siblings.back().Resolve() == this)
    {
        siblings.pop_back();
        return;
    }
    size_t slot = father->FindChildSlot(this);
    if (slot < siblings.size())
        siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(slot));
}

Transform* Transform::GetRoot()
{
    Transform* root = this;
    while (Transform* parent = root->GetParent())
        root = parent;
    return root;
}

bool Transform::IsChildOf(const Transform* other) const
{
    for (const Transform* walk = this; walk != nullptr; walk = walk->GetParent())
        if (walk == other)
            return true;
    return false;
}

int Transform::GetDepth() const
{
    int depth = 0;
    for (const Transform* walk = GetParent(); walk != nullptr; walk = walk->GetParent())
        ++depth;
    return depth;
}

void Transform::SendMessageToHierarchy(const MessageDescriptor& message, MessageData& data)
{
    if (GameObject* gameObject = GetGameObject())
        gameObject->SendMessageToComponents(message, data);
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = GetChild(i))
            child->SendMessageToHierarchy(message, data);
}

void Transform::MarkHierarchyChanged()
{
    m_CacheValid = false;
    m_HasChanged = true;
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = GetChild(i))
            child->MarkHierarchyChanged();
}

void Transform::NotifyTransformChanged(int changeBits)
{
    m_CacheValid = false;
    m_HasChanged = true;
    GameObject* gameObject = GetGameObject();
    if (m_WantsChangeMessage && gameObject != nullptr)
    {
        MessageData data = MessageData::Int(changeBits);
        gameObject->SendMessageToComponents(kOnTransformChanged, data);
    }
    if ((changeBits & kParentChanged) != 0 && gameObject != nullptr)
        gameObject->ReevaluateActiveState();
    // Children learn that something above them moved: bit 0 is set, the other bits kept.
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = GetChild(i))
            child->NotifyTransformChanged(changeBits | 1);
}

bool Transform::SetParent(Transform* newParent, int options)
{
    GameObject* gameObject = GetGameObject();
    GameObject* newParentObject = newParent != nullptr ? newParent->GetGameObject() : nullptr;
    if ((gameObject != nullptr && gameObject->IsDestroying()) ||
        (newParentObject != nullptr && newParentObject->IsDestroying()))
        return false;
    Transform* father = GetParent();
    GameObject* fatherObject = father != nullptr ? father->GetGameObject() : nullptr;
    if ((fatherObject != nullptr && fatherObject->IsActivating()) ||
        (newParentObject != nullptr && newParentObject->IsActivating()))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Cannot change GameObject hierarchy while activating or deactivating the parent.");
        return false;
    }
    for (Transform* walk = newParent; walk != nullptr; walk = walk->GetParent())
        if (walk == this)
            return false;

    if (father != nullptr)
    {
        size_t slot = father->FindChildSlot(this);
        if (slot < father->m_Children.size())
            father->m_Children.erase(father->m_Children.begin() + static_cast<std::ptrdiff_t>(slot));
    }
    if (newParent != nullptr)
        newParent->m_Children.push_back(LazyPPtr<Transform>(this));
    m_Father = newParent;

    if ((options & kDisableNotification) == 0)
        NotifyTransformChanged(kParentChanged | kPositionChanged | kRotationChanged | kScaleChanged);
    MarkHierarchyChanged();
    return true;
}
