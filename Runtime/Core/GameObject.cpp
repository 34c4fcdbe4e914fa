/*
 * Keeps a scene node's component list and derives two cached results: whether the node is active,
 * from its own flag and its parents, and which messages its components support. A change of active
 * state walks down through the children, deactivating components on the spot and queueing those to
 * wake until the walk has ended. Messages go through the dispatch table by the class ID stored in
 * each entry, so a component is resolved only when its class has a handler. CheckConsistency makes
 * those stored IDs agree with the loaded components. The active lists are shared by all nodes and
 * exist between InitializeClass and CleanupClass.
 */
#include "Runtime/Core/GameObject.h"

#include "Runtime/Core/AwakeQueue.h"
#include "Runtime/Core/ComponentRequirements.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/PersistentManagerInterface.h"
#include "Runtime/Core/Transform.h"

#include <cstring>
#include <vector>

namespace Vorta
{
namespace
{
ActiveGameObjectLists* s_ActiveLists = nullptr;
constexpr int kOrphanHideFlags = 13;

// The mask is computed twice for every game object loaded and mostly comes out unchanged: what
// a change calls is kept out of the computation's way.
__attribute__((noinline)) void NotifySupportedMessagesChanged(GameObject::Container& components, uint32_t mask)
{
    for (size_t i = 0; i < components.size(); ++i)
        if (Component* component = components[i].component.Resolve())
            component->OnSupportedMessagesChanged(mask);
}

// Only for an entry whose class has the message's bit, which the scan before it mostly finds
// clear.
__attribute__((noinline)) bool EntryWillHandle(const MessageDispatchTable& table, GameObject::ComponentPair& entry,
                                               int messageID)
{
    // The handler row speaks for the whole class; WillHandle asks about this one component, so it
    // has to be resolved first.
    Component* component = entry.component.Resolve();
    return component != nullptr && table.WillHandle(component, entry.classID, messageID);
}
} // namespace

ActiveGameObjectLists* GetActiveGameObjectListsPtr()
{
    return s_ActiveLists;
}

ActiveGameObjectLists& GetActiveGameObjectLists()
{
    // Dereferences without a test, so callers must be inside the span between InitializeClass and
    // CleanupClass.
    return *s_ActiveLists;
}

GameObject::GameObject(MemLabelId label, int mode) : EditorExtension(label, mode), m_ActiveListNode(this) {}

GameObject::~GameObject()
{
    // The node is a member of this object: left in a list, it would be a link into freed memory.
    m_ActiveListNode.RemoveFromList();
}

void GameObject::RegisterClass()
{
    if (Object::FindClassInfo(EditorExtension::kClassID) == nullptr)
        EditorExtension::RegisterClass();
    Object::RegisterClassType(kClassID, EditorExtension::kClassID, "GameObject", sizeof(GameObject),
                              ProduceObject<GameObject>, false);
}

void GameObject::InitializeClass()
{
    // The test makes a second call do nothing. The lists are built in place in separately
    // allocated memory, which is why CleanupClass runs the destructor by hand before freeing.
    if (s_ActiveLists == nullptr)
        s_ActiveLists = new (VORTA_MALLOC(kMemBaseObject, sizeof(ActiveGameObjectLists))) ActiveGameObjectLists();
}

void GameObject::CleanupClass()
{
    if (s_ActiveLists != nullptr)
    {
        s_ActiveLists->tagged.Clear();
        s_ActiveLists->untagged.Clear();
        s_ActiveLists->~ActiveGameObjectLists();
        VORTA_FREE(kMemBaseObject, s_ActiveLists);
        // Back to null, so that UpdateActiveListMembership skips the lists from here on and
        // InitializeClass can build new ones.
        s_ActiveLists = nullptr;
    }
    MessageDispatchTable::Destroy();
}

void GameObject::Reset()
{
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name)
{
    m_Name.Assign(name != nullptr ? name : "", GetMemoryLabel());
}

void GameObject::SetHideFlags(int flags)
{
    EditorExtension::SetHideFlags(flags);
    for (size_t i = 0; i < m_Components.size(); ++i)
        if (Component* component = m_Components[i].component.Resolve())
            component->SetHideFlags(flags);
}

void GameObject::AwakeAfterLoad(int awakeMode)
{
    // Neither result is serialized: the mask is rebuilt from the components, the list membership
    // from the active state and the tag.
    UpdateSupportedMessages();
    UpdateActiveListMembership();
}

Component* GameObject::GetComponentAt(size_t index)
{
    return index < m_Components.size() ? m_Components[index].component.Resolve() : nullptr;
}

// Callers cast what these find to the class asked for. An entry read from a damaged file may
// name another class than its component's (until the game object's check gives it the right
// one, and components woken while that check resolves them look up their game object's before
// it ends), so the component's own class is checked too.
Component* GameObject::FindComponentExact(int classID)
{
    for (ComponentPair& pair : m_Components)
        if (pair.classID == classID)
        {
            Component* component = pair.component.Resolve();
            // An entry that does not resolve ends the search with null, even if a later entry
            // names the class; one that resolves to another class is passed over.
            if (component == nullptr || component->GetCachedClassID() == classID)
                return component;
        }
    return nullptr;
}

Component* GameObject::FindComponentDerived(int classID)
{
    for (ComponentPair& pair : m_Components)
        if (Object::IsDerivedFrom(pair.classID, classID))
        {
            Component* component = pair.component.Resolve();
            if (component == nullptr || Object::IsDerivedFrom(component->GetCachedClassID(), classID))
                return component;
        }
    return nullptr;
}

// Goes by the class IDs stored in the entries and resolves nothing, so it also counts entries
// whose component cannot be loaded.
int GameObject::CountComponentsDerived(int classID) const
{
    int count = 0;
    for (const ComponentPair& pair : m_Components)
        if (Object::IsDerivedFrom(pair.classID, classID))
            ++count;
    return count;
}

Component* GameObject::FindConflictingComponent(int classID)
{
    const std::vector<int>& conflicts = GetConflictingComponents(classID);
    if (conflicts.empty())
        return nullptr;
    for (ComponentPair& pair : m_Components)
        for (int conflicting : conflicts)
            if (Object::IsDerivedFrom(pair.classID, conflicting))
                return pair.component.Resolve();
    return nullptr;
}

int GameObject::IndexOfComponent(const Component* component)
{
    for (size_t i = 0; i < m_Components.size(); ++i)
        if (m_Components[i].component.Resolve() == component)
            return static_cast<int>(i);
    return -1;
}

Transform* GameObject::GetTransform()
{
    return static_cast<Transform*>(FindComponentExact(Transform::kClassID));
}

// Only links the two. Unlike AttachComponent it does not wake the component, pass on the hide
// flags, send a message or refresh the mask, so a caller that needs these must see to them.
void GameObject::AppendComponent(Component& component)
{
    m_Components.push_back({component.GetCachedClassID(), LazyPPtr<Component>(&component)});
    component.SetGameObjectInternal(this);
}

void GameObject::AttachComponent(Component& component)
{
    m_Components.push_back({component.GetCachedClassID(), LazyPPtr<Component>(&component)});
    component.SetHideFlags(GetHideFlags());
    component.SetGameObjectInternal(this);
    // The entry and the owner pointer are set by now, so the component can find its game object
    // and its siblings while it wakes.
    component.AwakeAfterLoad(IsActive() ? kAwakeActivated : kAwakeDefault);
    MessageData data = MessageData::Object(Component::kClassID, &component);
    // Goes to the whole list, the new component included. The dispatch reads the table and not
    // m_SupportedMessages, so the mask can wait until the handlers have finished.
    SendMessageToComponents(kOnDidAddComponent, data);
    UpdateSupportedMessages();
}

void GameObject::RemoveComponentAt(size_t index)
{
    VORTA_FAIL_COND(index >= m_Components.size(), "Component index %zu is out of range (%zu components)", index,
                    m_Components.size());
    // Resolved before the erase, since the entry is what leads to it. The component is only
    // detached here, not destroyed.
    Component* component = m_Components[index].component.Resolve();
    m_Components.erase(m_Components.begin() + static_cast<std::ptrdiff_t>(index));
    if (component != nullptr)
        component->SetGameObjectInternal(nullptr);
    UpdateSupportedMessages();
}

bool GameObject::EvaluateActive()
{
    // A persistent object or a prefab is inactive whatever its flag. If the own state is 1, the
    // parent's answer replaces it, and the parent evaluates itself in turn when it has nothing
    // cached: a set flag under an inactive parent gives 1 here and 0 below.
    m_ActiveCache = (m_IsActive && !IsPersistent() && !IsPrefab()) ? 1 : 0;
    Transform* transform = GetTransform();
    if (transform != nullptr)
    {
        Transform* parent = transform->GetParent();
        if (parent != nullptr && m_ActiveCache != 0)
        {
            GameObject* parentObject = parent->GetGameObject();
            if (parentObject != nullptr)
                m_ActiveCache = parentObject->IsActive() ? 1 : 0;
        }
    }
    return m_ActiveCache != 0;
}

void GameObject::ApplyActiveState(int deactivateMode, AwakeQueue& queue)
{
    // Component code run by the walk can call back into this object; the nested call is refused so
    // that it does not restart a half-finished change.
    if (m_IsActivating)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "GameObject is already being activated or deactivated.");
        return;
    }
    m_IsActivating = true;

    bool changed;
    bool nowActive;
    // With no earlier answer to compare with, the state counts as changed, so the components of an
    // inactive object get Deactivate too.
    if (m_ActiveCache == kActiveUnknown)
    {
        nowActive = IsActive();
        changed = true;
    }
    else
    {
        bool wasActive = m_ActiveCache != 0;
        // The cache must be emptied or IsActive would return the old answer. It is refilled before
        // the children are visited, because they take their state from it.
        m_ActiveCache = kActiveUnknown;
        nowActive = IsActive();
        changed = nowActive != wasActive;
    }

    // Done whether or not this object changed, because flags further down may have:
    // SetActiveRecursively sets them all before a single walk.
    if (Transform* transform = GetTransform())
    {
        // A child's deactivation runs component code, which may destroy one of its siblings and
        // so move the others down the list: the children are taken as the pass found them, and
        // each one still here is visited.
        std::vector<int> children;
        children.reserve(transform->GetChildrenCount());
        for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
            if (Transform* child = transform->GetChild(i))
                children.push_back(child->GetInstanceID());
        // An ID can be looked up after its object is gone, where a stored pointer would dangle. A
        // child that has moved to another parent is skipped as well.
        for (int childID : children)
        {
            Transform* child = ObjectCast<Transform>(Object::FindLoaded(childID));
            if (child == nullptr || child->GetParent() != transform)
                continue;
            if (GameObject* childObject = child->GetGameObject())
                childObject->ApplyActiveState(deactivateMode, queue);
        }
    }

    if (changed)
    {
        // Deactivation runs component code, which may change the list: walk it by index.
        for (size_t i = 0; i < m_Components.size(); ++i)
        {
            Component* component = m_Components[i].component.Resolve();
            if (component == nullptr)
                continue;
            if (nowActive)
            {
                component->SetGameObjectInternal(this);
                queue.Add(*component);
            }
            else
            {
                component->Deactivate(deactivateMode);
            }
        }
        if (nowActive)
            UpdateActiveListMembership();
        else
            m_ActiveListNode.RemoveFromList();
    }
    m_IsActivating = false;
}

void GameObject::ApplyActiveStateAndAwake(int deactivateMode)
{
    // One queue serves the whole subtree, so components wake only after the objects the walk
    // reached have their new state.
    AwakeQueue queue(kMemTempAlloc);
    ApplyActiveState(deactivateMode, queue);
    queue.AwakeAll(kAwakeActivated);
}

void GameObject::Activate()
{
    // IsActive also fills the cache, so the walk has a known state to compare with. Under an
    // inactive parent the flag is set but the object stays inactive, and it becomes active
    // together with the parent.
    if (IsActive())
        return;
    m_IsActive = true;
    ApplyActiveStateAndAwake(kDeactivateNormal);
}

void GameObject::Deactivate(int deactivateMode)
{
    if (IsActive())
    {
        m_IsActive = false;
        ApplyActiveStateAndAwake(deactivateMode);
    }
    else
    {
        // Already inactive through a parent or its own flag, so no component has to be told. The
        // cleared flag keeps the object off when the parent comes on.
        m_IsActive = false;
    }
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(kDeactivateNormal);
}

namespace
{
void SetSelfActiveDepthFirst(GameObject& gameObject, bool active, void (*set)(GameObject&, bool))
{
    if (Transform* transform = gameObject.GetTransform())
    {
        for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Transform* child = transform->GetChild(i);
            GameObject* childObject = child != nullptr ? child->GetGameObject() : nullptr;
            if (childObject != nullptr)
                SetSelfActiveDepthFirst(*childObject, active, set);
        }
    }
    set(gameObject, active);
}
} // namespace

void GameObject::SetActiveRecursively(bool active)
{
    if (IsPrefab())
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Prefab GameObject's can not be made active! (%s)", GetName());
        return;
    }
    // The lambda is written here because a member function's lambda may touch the private flag,
    // which the free function may not. Setting the flags first lets one walk apply them all.
    SetSelfActiveDepthFirst(*this, active, [](GameObject& gameObject, bool value) { gameObject.m_IsActive = value; });
    ApplyActiveStateAndAwake(kDeactivateNormal);
}

void GameObject::ReevaluateActiveState()
{
    // An unknown cache needs no work: the next IsActive computes it.
    if (m_ActiveCache != kActiveUnknown)
        ApplyActiveStateAndAwake(kDeactivateNormal);
}

bool GameObject::UpdateActiveListMembership()
{
    // Removing first lets one path serve every case: the object goes to the end of the list its
    // tag calls for, or stays out when inactive.
    m_ActiveListNode.RemoveFromList();
    bool active = IsActive();
    if (active && s_ActiveLists != nullptr)
    {
        if (m_Tag != 0)
            s_ActiveLists->tagged.PushBack(m_ActiveListNode);
        else
            s_ActiveLists->untagged.PushBack(m_ActiveListNode);
    }
    return active;
}

void GameObject::SetLayer(uint32_t layer)
{
    if (layer >= 32)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(),
                           "A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    m_Layer = layer;
    MessageData data;
    SendMessageToComponents(kOnLayersChanged, data);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    // A tag going from 0 to 5 moves an active object from the untagged to the tagged list; going
    // from 5 to 6 sends it to the end of the tagged one.
    UpdateActiveListMembership();
    MessageData data;
    SendMessageToComponents(kOnLayersChanged, data);
}

void GameObject::PrepareComponentsForDestroy()
{
    // Set before the components are told, so that a mask update made from their code yields 0 and
    // notifies no one.
    m_IsDestroying = true;
    for (size_t i = 0; i < m_Components.size(); ++i)
        if (Component* component = m_Components[i].component.Resolve())
            component->PrepareForDestroy();
}

void GameObject::UpdateSupportedMessages()
{
    uint32_t oldMask = m_SupportedMessages;
    m_SupportedMessages = 0;
    if (m_IsDestroying)
        return;
    uint32_t mask = 0;
    for (size_t i = 0; i < m_Components.size(); ++i)
        if (Component* component = m_Components[i].component.Resolve())
            mask |= component->GetSupportedMessagesMask();
    // Stored before the callbacks, so they read the new value. Component masks 0x1 and 0x4 give
    // 0x5; if it was 0x5 already, nobody is told.
    m_SupportedMessages = mask;
    if (mask != oldMask)
        NotifySupportedMessagesChanged(m_Components, mask);
}

void GameObject::SendMessageToComponents(const MessageDescriptor& message, MessageData& data)
{
    MessageDispatchTable* table = GetMessageDispatchTablePtr();
    if (table == nullptr)
        return;
    const MessageCallback* handlers = table->GetHandlerRow(message.messageID);
    if (handlers == nullptr)
        return;
    const size_t classCount = static_cast<size_t>(table->GetClassCount());
    const int messageID = message.messageID;
    // A handler may add or remove components: the list is read again after every dispatch. It may
    // also destroy this game object, after which nothing of it may be read: the walk ends there.
    const int selfID = GetInstanceID();
    for (size_t i = 0; i < m_Components.size(); ++i)
    {
        // A negative ID wraps to a huge number and fails the same range test as one that is too
        // large: -1 becomes 4294967295.
        const size_t classID = static_cast<size_t>(static_cast<unsigned>(m_Components[i].classID));
        if (classID >= classCount || handlers[classID] == nullptr)
            continue;
        if (Component* component = m_Components[i].component.Resolve())
        {
            const uint64_t generation = Object::DestructionGeneration();
            handlers[classID](component, messageID, data);
            // The lookup runs only when the counter moved during the call. Comparing the result
            // with this, without reading through it, also catches an ID that now belongs to
            // another object.
            if (Object::DestructionGeneration() != generation && Object::FindLoaded(selfID) != this)
                return;
        }
    }
}

bool GameObject::HandlesMessage(const MessageDescriptor& message)
{
    const MessageDispatchTable* table = GetMessageDispatchTablePtr();
    if (table == nullptr)
        return false;
    // The message's row has a handler exactly where the message x class matrix has its bit, and
    // is read once for all entries.
    const MessageCallback* handlers = table->GetHandlerRow(message.messageID);
    if (handlers == nullptr)
        return false;
    const size_t classCount = static_cast<size_t>(table->GetClassCount());
    const int messageID = message.messageID;
    for (size_t i = 0; i < m_Components.size(); ++i)
    {
        const size_t classID = static_cast<size_t>(static_cast<unsigned>(m_Components[i].classID));
        if (classID < classCount && handlers[classID] != nullptr &&
            EntryWillHandle(*table, m_Components[i], messageID))
            return true;
    }
    return false;
}

bool GameObject::CheckAndReadOnlyUnloadedComponent()
{
    if (m_Components.empty() || m_Components[0].component.IsResolved())
        return false;
    const int instanceID = m_Components[0].component.GetInstanceID();
    if (instanceID <= 0 || Object::FindLoaded(instanceID) != nullptr)
        return false;
    // A second entry that is not loaded rules the shortcut out, since the first would then be read
    // before that entry was checked.
    for (size_t i = 1; i < m_Components.size(); ++i)
        if (Object::FindLoaded(m_Components[i].component.GetInstanceID()) == nullptr)
            return false;
    PersistentManagerInterface* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
        return false;
    Object* object = nullptr;
    if (manager->ReadObjectIfLoadable(instanceID, object))
    {
        m_Components[0].component = ObjectCast<Component>(object);
        return true;
    }
    DropUnloadableComponent(0);
    return false;
}

void GameObject::DropUnloadableComponent(size_t index)
{
    // Logged before the erase because the class name comes from the entry, there being no
    // component to ask.
    VORTA_ERROR_OBJECT(GetInstanceID(), "Component %s could not be loaded when loading game object. Cleaning up!",
                       Object::ClassNameOf(m_Components[index].classID));
    m_Components.erase(m_Components.begin() + static_cast<std::ptrdiff_t>(index));
}

void GameObject::CheckConsistency()
{
    // 1. Entries that can neither be found nor loaded go first. The checks only ask, so when
    // the first entry is the only one not loaded (a game object read just before its
    // components, with its transform alone or the others loaded), nothing happens between its
    // check and its resolve in step 2: the persistent manager does both at once. Every other
    // entry was checked before that read, as the loop would have; after a failed check the
    // loop checks the remaining entries again, since the error's log output runs in between.
    if (!CheckAndReadOnlyUnloadedComponent())
    {
        // The index advances only past entries that stay, because an erase moves the next entry
        // into place i. The loops below work the same way.
        for (size_t i = 0; i < m_Components.size();)
        {
            if (!Object::IsInstanceIDPersistentOrLoaded(m_Components[i].component.GetInstanceID()))
            {
                DropUnloadableComponent(i);
                continue;
            }
            ++i;
        }
    }
    for (ComponentPair& pair : m_Components)
        pair.component.Resolve();

    // 3. Owner references must point back here.
    for (size_t i = 0; i < m_Components.size();)
    {
        Component* component = m_Components[i].component.Resolve();
        if (component != nullptr)
        {
            // The entry's class ID comes from the file; lookups by class trust it and cast, so
            // it is made the component's own (a damaged file could name a transform for any
            // other component).
            m_Components[i].classID = component->GetCachedClassID();
            GameObject* owner = component->GetGameObject();
            if (owner == this)
            {
                ++i;
                continue;
            }
            if (owner == nullptr)
            {
                component->SetGameObjectInternal(this);
                VORTA_ERROR_OBJECT(GetInstanceID(), "Component (%s) has a broken GameObject reference. Fixing!",
                                   component->GetClassName());
                // No step forward: the same entry is looked at again and now passes the owner
                // test.
                continue;
            }
            VORTA_ERROR_OBJECT(GetInstanceID(), "Failed to load component (%s)! Removing it!",
                               component->GetClassName());
            // The component belongs to another game object, so its owner pointer is left alone and
            // only this entry goes.
            component->SetHideFlags(kOrphanHideFlags);
        }
        else
        {
            VORTA_ERROR_OBJECT(GetInstanceID(), "Failed to load component (%s)! Removing it!",
                               Object::ClassNameOf(m_Components[i].classID));
        }
        m_Components.erase(m_Components.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // 4. One transform per game object.
    int transforms = 0;
    for (size_t i = 0; i < m_Components.size();)
    {
        // Step 3 has made each entry's class ID the component's own, so this test and the cast
        // below can rely on it.
        if (m_Components[i].classID != Transform::kClassID)
        {
            ++i;
            continue;
        }
        if (++transforms == 1)
        {
            ++i;
            continue;
        }
        // A persistent object keeps its extra transforms and is only reported. Otherwise the first
        // stays and each further one gets a game object of its own: three transforms leave one
        // here and make two orphans.
        if (IsPersistent())
        {
            VORTA_ERROR_OBJECT(GetInstanceID(), "Object has multiple transform components!");
            ++i;
            continue;
        }
        auto* extra = static_cast<Transform*>(m_Components[i].component.Resolve());
        m_Components.erase(m_Components.begin() + static_cast<std::ptrdiff_t>(i));
        if (extra == nullptr)
            continue;
        extra->SetParent(nullptr, Transform::kWorldPositionStays);
        GameObject* orphan = CreateGameObject(kAwakeCreatedAtRuntime, kMemBaseObject);
        if (orphan != nullptr)
        {
            orphan->SetName("!! ORPHAN TRANSFORM !!");
            orphan->AttachComponent(*extra);
        }
        VORTA_ERROR_OBJECT(GetInstanceID(),
                           "Object has multiple transform components. Created dummy GameObject and added transform to it!");
    }

    if (transforms == 0)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Transform component could not be found on game object. Adding one!");
        ProduceAndAttachComponent(*this, Transform::kClassID, nullptr, nullptr);
    }
    // Comes last, because the steps above may have dropped or added components.
    UpdateSupportedMessages();
}

GameObject* CreateGameObject(int awakeMode, MemLabelId label)
{
    GameObject* gameObject = NewObject<GameObject>(label, kCreateObjectDefault);
    if (gameObject == nullptr)
        return nullptr;
    Object::AssignNewRuntimeInstanceID(gameObject);
    gameObject->Reset();
    // The active flag starts false, so waking settles the cache at 0 and puts the object on no
    // list; it takes a later activation to do that.
    gameObject->AwakeAfterLoad(awakeMode);
    return gameObject;
}
} // namespace Vorta
