#include "Runtime/Core/BehaviourManager.h"

#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/dynamic_array.h"

#include <new>

namespace
{
BehaviourManager* s_BehaviourManager = nullptr;
FixedBehaviourManager* s_FixedBehaviourManager = nullptr;
LateBehaviourManager* s_LateBehaviourManager = nullptr;
UpdateManager* s_UpdateManager = nullptr;

template <typename T>
T* CreateManager()
{
    return new (VORTA_MALLOC(kMemBaseObject, sizeof(T))) T();
}

template <typename T>
void DestroyManager(T*& manager)
{
    if (manager == nullptr)
        return;
    manager->~T();
    VORTA_FREE(kMemBaseObject, manager);
    manager = nullptr;
}
} // namespace

// What a pass reads for one call, in call order, two words so that a frame over many behaviours
// reads as little as it can:
// - no entry, a target: the behaviour (the target) has not been asked for a direct call yet; its
//   method is called, then it is asked;
// - the entry CallMethodOf<Method> of the manager's pass, a target: asked, it gave no direct call;
//   the pass calls the behaviour's method itself;
// - any other entry: the behaviour's direct call, called with its object (the target);
// - neither: removed; the next tick closes the hole.
struct BehaviourCallSlot
{
    BehaviourDirectCall::Entry entry;
    void* target;
};

// The rest of a slot, read only when a direct call reports an exception or when slots move. A
// removed behaviour's record keeps its instance ID and handler, for an exception its own call
// reports after removing it.
struct BehaviourSlotRecord
{
    BehaviourManagerNode* node;
    BehaviourDirectCall::ExceptionHandler onException;
    int instanceID;
};

struct BehaviourQueue
{
    dynamic_array<BehaviourCallSlot> slots{kMemBaseObject};
    dynamic_array<BehaviourSlotRecord> records{kMemBaseObject}; // same size as slots
    List<BehaviourManagerNode> pending;
    size_t holes = 0;
};

namespace
{
// The mark of a behaviour asked already that gave no direct call (called as an entry, it does
// what the pass does for such a behaviour).
template <void (Behaviour::*Method)()>
void CallMethodOf(void* behaviour, void**)
{
    (static_cast<Behaviour*>(behaviour)->*Method)();
}
} // namespace

void BehaviourManagerNode::RemoveFromManager()
{
    m_PendingLink.RemoveFromList();
    if (m_Queue == nullptr)
        return;
    m_Queue->slots[m_Slot] = BehaviourCallSlot{nullptr, nullptr};
    m_Queue->records[m_Slot].node = nullptr;
    ++m_Queue->holes;
    m_Queue = nullptr;
}

void BehaviourManagerNode::ResetDirectCall()
{
    if (m_Queue == nullptr)
        return;
    m_Queue->slots[m_Slot] = BehaviourCallSlot{nullptr, m_Owner};
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& [order, queue] : m_Queues)
    {
        for (BehaviourSlotRecord& record : queue->records)
            if (record.node != nullptr)
                record.node->m_Queue = nullptr;
        queue->~BehaviourQueue();
        VORTA_FREE(kMemBaseObject, queue);
    }
}

void BaseBehaviourManager::QueueAdd(BehaviourManagerNode& node, int executionOrder)
{
    node.RemoveFromManager();
    auto found = m_Queues.find(executionOrder);
    if (found == m_Queues.end())
        found = m_Queues
                    .emplace(executionOrder,
                             new (VORTA_MALLOC(kMemBaseObject, sizeof(BehaviourQueue))) BehaviourQueue())
                    .first;
    found->second->pending.PushBack(node.m_PendingLink);
}

bool BaseBehaviourManager::HasBehaviours() const
{
    for (const auto& [order, queue] : m_Queues)
        if (queue->slots.size() != queue->holes || !queue->pending.IsEmpty())
            return true;
    return false;
}

void BaseBehaviourManager::MergePendingAdds()
{
    for (auto& [order, queue] : m_Queues)
    {
        dynamic_array<BehaviourCallSlot>& slots = queue->slots;
        dynamic_array<BehaviourSlotRecord>& records = queue->records;
        // Slots move only while no pass is walking them.
        if (queue->holes != 0 && m_PassDepth == 0)
        {
            size_t kept = 0;
            for (size_t i = 0; i < records.size(); ++i)
            {
                if (records[i].node == nullptr)
                    continue;
                slots[kept] = slots[i];
                records[kept] = records[i];
                records[kept].node->m_Slot = static_cast<uint32_t>(kept);
                ++kept;
            }
            slots.resize_uninitialized(kept);
            records.resize_uninitialized(kept);
            queue->holes = 0;
        }
        if (queue->pending.IsEmpty())
            continue;
        // On failure (logged) the behaviours stay pending and join at a later tick.
        const size_t joined = slots.size() + queue->pending.Count();
        if (!slots.reserve(joined) || !records.reserve(joined))
            continue;
        while (ListNode<BehaviourManagerNode>* link = queue->pending.First())
        {
            link->RemoveFromList();
            BehaviourManagerNode* node = link->GetOwner();
            node->m_Queue = queue;
            node->m_Slot = static_cast<uint32_t>(slots.size());
            Behaviour* owner = node->GetOwner();
            slots.push_back(BehaviourCallSlot{nullptr, owner});
            records.push_back(BehaviourSlotRecord{node, nullptr, owner->GetInstanceID()});
        }
    }
}

template <void (Behaviour::*Method)()>
void BaseBehaviourManager::RunQueuesOf(BehaviourCall call)
{
    constexpr BehaviourDirectCall::Entry kCallMethod = &CallMethodOf<Method>;
    MergePendingAdds();
    ++m_PassDepth;
    for (auto& [order, entry] : m_Queues)
    {
        // A queue stays where it is while the manager lives; its arrays may move during a call,
        // which can run a nested tick, so they are indexed afresh after every call. Behaviours
        // joining during the pass wait in the pending list: the count is this pass's.
        BehaviourQueue* const queue = entry;
        const size_t count = queue->slots.size();
        for (size_t i = 0; i < count; ++i)
        {
            const BehaviourCallSlot slot = queue->slots[i];
            if (slot.entry == kCallMethod) [[likely]]
            {
                (static_cast<Behaviour*>(slot.target)->*Method)();
                continue;
            }
            if (slot.entry != nullptr)
            {
                void* exception = nullptr;
                slot.entry(slot.target, &exception);
                if (exception != nullptr)
                {
                    const BehaviourSlotRecord& record = queue->records[i];
                    record.onException(exception, record.instanceID);
                }
                continue;
            }
            if (slot.target == nullptr)
                continue;
            Behaviour* owner = static_cast<Behaviour*>(slot.target);
            (owner->*Method)();
            // Asked already (by a nested pass) or removed by the call: nothing to ask.
            if (queue->slots[i].entry != nullptr || queue->slots[i].target == nullptr)
                continue;
            queue->slots[i].entry = kCallMethod;
            BehaviourDirectCall direct;
            if (!owner->GetDirectCall(call, direct) || direct.entry == nullptr || direct.onException == nullptr)
                continue;
            // Unless the question removed the behaviour or reset its call.
            BehaviourCallSlot& asked = queue->slots[i];
            if (asked.entry != kCallMethod)
                continue;
            asked = BehaviourCallSlot{direct.entry, direct.object};
            queue->records[i].onException = direct.onException;
        }
    }
    --m_PassDepth;
}

void BehaviourManager::Update()
{
    RunQueuesOf<&Behaviour::Update>(BehaviourCall::kUpdate);
}

void FixedBehaviourManager::Update()
{
    RunQueuesOf<&Behaviour::FixedUpdate>(BehaviourCall::kFixedUpdate);
}

void LateBehaviourManager::Update()
{
    RunQueuesOf<&Behaviour::LateUpdate>(BehaviourCall::kLateUpdate);
}

void UpdateManager::Update()
{
    RunQueuesOf<&Behaviour::Update>(BehaviourCall::kUpdate);
}

BehaviourManager& GetBehaviourManager()
{
    return *s_BehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *s_FixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    return *s_LateBehaviourManager;
}

UpdateManager& GetUpdateManager()
{
    return *s_UpdateManager;
}

void CreateBehaviourManagers()
{
    if (s_BehaviourManager != nullptr)
        return;
    s_BehaviourManager = CreateManager<BehaviourManager>();
    s_FixedBehaviourManager = CreateManager<FixedBehaviourManager>();
    s_LateBehaviourManager = CreateManager<LateBehaviourManager>();
    s_UpdateManager = CreateManager<UpdateManager>();
}

void DestroyBehaviourManagers()
{
    DestroyManager(s_BehaviourManager);
    DestroyManager(s_FixedBehaviourManager);
    DestroyManager(s_LateBehaviourManager);
    DestroyManager(s_UpdateManager);
}
