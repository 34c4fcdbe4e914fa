#include "Runtime/Core/Transform.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MessageDispatchTable.h"

#include <cstring>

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

uint32_t Transform::GetSupportedMessagesMask()
{
    GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && gameObject->HandlesMessage(kOnTransformChanged) ? kScaleChanged : 0;
}

void Transform::OnSupportedMessagesChanged(uint32_t mask)
{
    m_WantsChangeMessage = (mask & kScaleChanged) != 0;
}

namespace
{
int s_FindRecursionDepth = 0;
constexpr int kMaxFindRecursionDepth = 2000;

struct RecursionGuard
{
    RecursionGuard() { ++s_FindRecursionDepth; }
    ~RecursionGuard() { --s_FindRecursionDepth; }
};

bool NameEquals(const char* name, const char* segment, size_t length)
{
    return strlen(name) == length && memcmp(name, segment, length) == 0;
}

Transform* MatchActivePathCandidate(GameObject& gameObject, const char* path, bool mustBeRoot)
{
    const char* slash = strchr(path, '/');
    size_t length = slash != nullptr ? static_cast<size_t>(slash - path) : strlen(path);
    if (!NameEquals(gameObject.GetName(), path, length))
        return nullptr;
    Transform* transform = gameObject.GetTransform();
    if (transform == nullptr || (mustBeRoot && transform->GetParent() != nullptr))
        return nullptr;
    const char* rest = path + length + (slash != nullptr ? 1 : 0);
    if (*rest == '\0')
        return gameObject.IsActive() ? transform : nullptr;
    Transform* found = transform->FindByRelativePath(rest);
    if (found == nullptr)
        return nullptr;
    GameObject* foundObject = found->GetGameObject();
    return foundObject != nullptr && foundObject->IsActive() ? found : nullptr;
}
} // namespace

Transform* Transform::FindByRelativePath(const char* path)
{
    RecursionGuard guard;
    if (s_FindRecursionDepth > kMaxFindRecursionDepth)
        return nullptr;
    if (*path == '\0')
        return this;
    if (path[0] == '.' && path[1] == '.')
    {
        if (path[2] == '\0')
            return GetParent();
        if (path[2] == '/')
        {
            Transform* father = GetParent();
            return father != nullptr ? father->FindByRelativePath(path + 3) : nullptr;
        }
    }
    if (path[0] == '/')
        return FindActiveByPath(path);
    const char* slash = strchr(path, '/');
    size_t length = slash != nullptr ? static_cast<size_t>(slash - path) : strlen(path);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = GetChild(i);
        if (child == nullptr || !NameEquals(child->GetName(), path, length))
            continue;
        if (slash == nullptr)
            return child;
        if (Transform* found = child->FindByRelativePath(slash + 1))
            return found;
    }
    return nullptr;
}

Transform* Transform::FindActiveByPath(const char* path)
{
    bool mustBeRoot = path[0] == '/';
    if (mustBeRoot)
        ++path;
    if (*path == '\0')
        return nullptr;
    Vorta::ActiveGameObjectLists* lists = Vorta::GetActiveGameObjectListsPtr();
    if (lists == nullptr)
        return nullptr;
    for (List<GameObject>* list : {&lists->tagged, &lists->untagged})
        for (ListNode<GameObject>* node = list->Begin(); node != list->End(); node = node->GetNext())
            if (Transform* found = MatchActivePathCandidate(*node->GetOwner(), path, mustBeRoot))
                return found;
    return nullptr;
}

std::string Transform::BuildPathFromAncestor(const Transform* ancestor) const
{
    std::vector<const Transform*> chain;
    for (const Transform* walk = this; walk != nullptr && walk != ancestor; walk = walk->GetParent())
        chain.push_back(walk);
    std::string path;
    for (size_t i = chain.size(); i-- > 0;)
        AppendPathSegment(path, chain[i]->GetName());
    return path;
}

void Transform::AppendPathSegment(std::string& path, const std::string& name)
{
    if (!path.empty())
        path += "/";
    path += name;
}
