#pragma once

#include "Runtime/Core/Component.h"
#include "Runtime/Core/EditorExtension.h"
#include "Runtime/Core/InlineArray.h"
#include "Runtime/Core/InternedString.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/SerializeTraits.h"

#include <cstdint>

class AwakeQueue;
class Transform;

namespace Vorta
{
// The scene node: an ordered list of components, a layer, a tag, a name, its own active flag
// and a cached active-in-hierarchy state. Main thread only.
class GameObject : public EditorExtension
{
public:
    static constexpr int kClassID = 1;
    static constexpr uint8_t kActiveUnknown = 255;

    struct ComponentPair
    {
        int classID;
        LazyPPtr<Component> component;

        static const char* GetTypeString() { return "pair"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(classID, "first");
            transfer.Transfer(component, "second");
        }
    };
    // Most game objects have a few components (a transform; a drawn one a filter and a renderer,
    // perhaps a script): those entries cost no allocation, and a transform's change reaches
    // them without a trip to a separate block.
    using Container = InlineArray<ComponentPair, 4, kMemBaseObject>;

    GameObject(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    void SetHideFlags(int flags) override;

    // Component list and queries; each resolves the entries it returns.
    size_t GetComponentCount() const { return m_Components.size(); }
    Component* GetComponentAt(size_t index);
    int GetComponentClassIDAt(size_t index) const { return m_Components[index].classID; }
    Container& GetComponentContainerInternal() { return m_Components; }
    Component* FindComponentExact(int classID);
    Component* FindComponentDerived(int classID);
    int CountComponentsDerived(int classID) const;
    Component* FindConflictingComponent(int classID);
    int IndexOfComponent(const Component* component);
    Transform* GetTransform();
    template <typename T>
    T* GetComponent()
    {
        return static_cast<T*>(FindComponentDerived(T::kClassID));
    }

    void AttachComponent(Component& component);
    void AppendComponent(Component& component);
    void RemoveComponentAt(size_t index);

    // Asked by every script call of every frame: the cached answer is read inline.
    bool IsActive() { return m_ActiveCache != kActiveUnknown ? m_ActiveCache != 0 : EvaluateActive(); }
    bool IsSelfActive() const { return m_IsActive; }
    uint8_t GetActiveCache() const { return m_ActiveCache; }
    void Activate();
    void Deactivate(int deactivateMode);
    void SetActive(bool active);
    void SetActiveRecursively(bool active);
    void ReevaluateActiveState();
    void ApplyActiveState(int deactivateMode, AwakeQueue& queue);
    void ApplyActiveStateAndAwake(int deactivateMode);
    bool UpdateActiveListMembership();
    bool IsInActiveList() const { return m_ActiveListNode.IsInList(); }
    ListNode<GameObject>& GetActiveListNode() { return m_ActiveListNode; }

    uint32_t GetLayer() const { return m_Layer; }
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    void SetTag(uint16_t tag);

    bool IsDestroying() const { return m_IsDestroying; }
    bool IsActivating() const { return m_IsActivating; }
    void PrepareComponentsForDestroy();

    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
    void UpdateSupportedMessages();

    void SendMessageToComponents(const MessageDescriptor& message, MessageData& data);
    bool HandlesMessage(const MessageDescriptor& message);

    // Copying through memory leaves the component list alone.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();

protected:
    ~GameObject() override;

private:
    bool EvaluateActive();
    // Step 1 of CheckConsistency for a list whose first entry is its only one not loaded:
    // checks and reads that entry in one call to the persistent manager, and is true when it
    // was loadable (the entry then holds what it resolved to). False when it does not apply or
    // the entry was not loadable (then dropped): the checks are made one by one.
    bool CheckAndReadOnlyUnloadedComponent();
    // Logs that the entry could not be loaded and removes it.
    void DropUnloadableComponent(size_t index);

    Container m_Components;
    uint32_t m_Layer = 0;
    uint16_t m_Tag = 0;
    bool m_IsActive = false;
    uint8_t m_ActiveCache = kActiveUnknown;
    bool m_IsDestroying = false;
    bool m_IsActivating = false;
    uint32_t m_SupportedMessages = 0;
    InternedString m_Name;
    ListNode<GameObject> m_ActiveListNode;
};

template <class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    EditorExtension::Transfer(transfer);
    transfer.SetVersion(4);
    if (!transfer.IsCopyThroughMemory())
        transfer.Transfer(m_Components, "m_Component", 0x10000 | kStrongPPtrMetaFlag | 1);
    transfer.Transfer(m_Layer, "m_Layer");
    TransferInternedName(transfer, m_Name, "m_Name", kNoMetaFlags, GetMemoryLabel());
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
}

// The game objects active in the hierarchy: tagged ones (tag not 0) first, then untagged,
// each in the order they became active.
struct ActiveGameObjectLists
{
    List<GameObject> tagged;
    List<GameObject> untagged;
};
// Null outside the lifetime of the GameObject class (its initialiser and cleanup).
ActiveGameObjectLists* GetActiveGameObjectListsPtr();
ActiveGameObjectLists& GetActiveGameObjectLists();

// A new, inactive game object without components, with a run-time instance ID. The object
// model owns it.
GameObject* CreateGameObject(int awakeMode, MemLabelId label = kMemBaseObject);
} // namespace Vorta

// A scene is made of game objects by the thousand.
template <>
inline constexpr bool kAllocateFromObjectPool<Vorta::GameObject> = true;
