#include "Runtime/Core/BehaviourManager.h"

#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/dynamic_array.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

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
// reads as little as it can. The target's low bit tells a plain method call from the rest:
// - clear: the behaviour (the target) was asked and gave no direct call; the entry is its method
//   for its class, found when it was asked, so that the call needs no look into the object;
// - set, an entry: the behaviour's direct call, called with its object (the target, bit cleared);
// - set, no entry, a behaviour: not asked for a direct call yet; its method is called, then it is
//   asked;
// - set, neither: removed (the next tick closes the hole), or the terminator after the last slot.
using AnyCall = void (*)();
using MethodCall = void (*)(Behaviour*);
constexpr uintptr_t kNotMethodBit = 1;

struct BehaviourCallSlot
{
    AnyCall entry;
    uintptr_t target;
};

namespace
{
constexpr BehaviourCallSlot kEmptySlot{nullptr, kNotMethodBit};

BehaviourCallSlot NotAskedSlot(Behaviour* behaviour)
{
    return {nullptr, reinterpret_cast<uintptr_t>(behaviour) | kNotMethodBit};
}

void* SlotObject(uintptr_t target)
{
    return reinterpret_cast<void*>(target & ~kNotMethodBit);
}

#if !defined(__GNUC__) || defined(__clang__)
// The method called through the object's table, where the compiler cannot name the override.
template <void (Behaviour::*Method)()>
void CallThroughTable(Behaviour* behaviour)
{
    (behaviour->*Method)();
}
#endif

// The class's own override of the method, for calls that skip the object's table. Only GCC can
// take it out of a bound member-function pointer; other compilers (the fuzzing build's) call
// through the table.
template <void (Behaviour::*Method)()>
MethodCall ResolveMethod(Behaviour* behaviour)
{
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    return (MethodCall)(behaviour->*Method);
#pragma GCC diagnostic pop
#else
    (void)behaviour;
    return &CallThroughTable<Method>;
#endif
}
} // namespace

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
    // Call arrays replaced while a pass walked them, emptied, freed when the outermost pass ends.
    std::vector<dynamic_array<BehaviourCallSlot>> retired;
};

void BehaviourManagerNode::RemoveFromManager()
{
    m_PendingLink.RemoveFromList();
    if (m_Queue == nullptr)
        return;
    m_Queue->slots[m_Slot] = kEmptySlot;
    m_Queue->records[m_Slot].node = nullptr;
    ++m_Queue->holes;
    m_Queue = nullptr;
}

void BehaviourManagerNode::ResetDirectCall()
{
    if (m_Queue == nullptr)
        return;
    m_Queue->slots[m_Slot] = NotAskedSlot(m_Owner);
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

namespace
{
// The slot after the last is kept empty, so that a pass's run over the slots needs no bound.
void TerminateSlots(dynamic_array<BehaviourCallSlot>& slots)
{
    slots.data()[slots.size()] = kEmptySlot;
}
} // namespace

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
            TerminateSlots(slots);
            queue->holes = 0;
        }
        if (queue->pending.IsEmpty())
            continue;
        // On failure (logged) the behaviours stay pending and join at a later tick.
        const size_t joined = slots.size() + queue->pending.Count();
        if (!records.reserve(joined))
            continue;
        if (m_PassDepth == 0)
        {
            if (!slots.reserve(joined + 1))
                continue;
        }
        else
        {
            // A pass is walking these slots and bounds its run by the terminator, which joiners
            // would overwrite: they go into a new array. The old one is emptied, so that the
            // walking pass leaves its run and finds the new array, and is kept until the
            // outermost pass ends.
            dynamic_array<BehaviourCallSlot> moved{kMemBaseObject};
            if (!moved.reserve(joined + 1) || !moved.assign(slots.begin(), slots.end()))
                continue;
            if (slots.data() != nullptr)
                std::fill(slots.data(), slots.data() + slots.size() + 1, kEmptySlot);
            queue->retired.push_back(std::move(slots));
            slots = std::move(moved);
            m_HasRetiredSlots = true;
        }
        while (ListNode<BehaviourManagerNode>* link = queue->pending.First())
        {
            link->RemoveFromList();
            BehaviourManagerNode* node = link->GetOwner();
            node->m_Queue = queue;
            node->m_Slot = static_cast<uint32_t>(slots.size());
            Behaviour* owner = node->GetOwner();
            slots.push_back(NotAskedSlot(owner));
            records.push_back(BehaviourSlotRecord{node, nullptr, owner->GetInstanceID()});
        }
        TerminateSlots(slots);
    }
}

void BaseBehaviourManager::ReleaseRetiredSlots()
{
    for (auto& [order, queue] : m_Queues)
        queue->retired.clear();
    m_HasRetiredSlots = false;
}

namespace
{
// The slot's first call: the behaviour's method, then the question for its direct call.
template <void (Behaviour::*Method)()>
void CallAndAsk(BehaviourQueue& queue, size_t i, BehaviourCall call)
{
    Behaviour* owner = static_cast<Behaviour*>(SlotObject(queue.slots[i].target));
    (owner->*Method)();
    // Asked already (by a nested pass) or removed by the call: nothing to ask.
    const BehaviourCallSlot after = queue.slots[i];
    if (after.entry != nullptr || SlotObject(after.target) == nullptr)
        return;
    const MethodCall method = ResolveMethod<Method>(owner);
    queue.slots[i] = BehaviourCallSlot{reinterpret_cast<AnyCall>(method), reinterpret_cast<uintptr_t>(owner)};
    BehaviourDirectCall direct;
    // An object whose address would not leave the slot's mark bit free is called as a method.
    if (!owner->GetDirectCall(call, direct) || direct.entry == nullptr || direct.onException == nullptr ||
        (reinterpret_cast<uintptr_t>(direct.object) & kNotMethodBit) != 0)
        return;
    // Unless the question removed the behaviour or reset its call.
    BehaviourCallSlot& asked = queue.slots[i];
    if (asked.entry != reinterpret_cast<AnyCall>(method))
        return;
    asked = BehaviourCallSlot{reinterpret_cast<AnyCall>(direct.entry),
                              reinterpret_cast<uintptr_t>(direct.object) | kNotMethodBit};
    queue.records[i].onException = direct.onException;
}

void ReportException(const BehaviourQueue& queue, size_t i, void* exception)
{
    const BehaviourSlotRecord& record = queue.records[i];
    record.onException(exception, record.instanceID);
}

void CallDirect(const BehaviourQueue& queue, size_t i, AnyCall entry, uintptr_t target)
{
    void* exception = nullptr;
    reinterpret_cast<BehaviourDirectCall::Entry>(entry)(SlotObject(target), &exception);
    if (exception != nullptr) [[unlikely]]
        ReportException(queue, i, exception);
}

// Slots [first, count) of a queue whose arrays moved during this pass: every slot is read
// afresh after each call, as a call may move them again.
template <void (Behaviour::*Method)()>
void RunMovedSlots(BehaviourQueue& queue, size_t first, size_t count, BehaviourCall call)
{
    for (size_t i = first; i < count; ++i)
    {
        const BehaviourCallSlot slot = queue.slots[i];
        if ((slot.target & kNotMethodBit) == 0)
            reinterpret_cast<MethodCall>(slot.entry)(static_cast<Behaviour*>(SlotObject(slot.target)));
        else if (slot.entry != nullptr)
            CallDirect(queue, i, slot.entry, slot.target);
        else if (SlotObject(slot.target) != nullptr)
            CallAndAsk<Method>(queue, i, call);
    }
}
} // namespace

template <void (Behaviour::*Method)()>
void BaseBehaviourManager::RunQueuesOf(BehaviourCall call)
{
    // A manager nobody ever joined has neither queues to merge nor to walk.
    if (m_Queues.empty())
        return;
    MergePendingAdds();
    ++m_PassDepth;
    for (auto& [order, entry] : m_Queues)
    {
        // A queue stays where it is while the manager lives. Behaviours joining during the pass
        // wait in the pending list: the count is this pass's. Its call array stays too unless a
        // nested pass merges joiners into it, which moves it and clears the old array, so the walk
        // below leaves its run at the next slot and goes on where the array went.
        BehaviourQueue& queue = *entry;
        const size_t count = queue.slots.size();
        if (count == 0)
            continue;
        BehaviourCallSlot* const slots = queue.slots.data();
        const BehaviourCallSlot* slot = slots;
        for (;;)
        {
            // The slot after the last is an empty terminator: the run needs no bound of its own.
            const uintptr_t target = slot->target;
            if ((target & kNotMethodBit) == 0) [[likely]]
            {
                reinterpret_cast<MethodCall>(slot->entry)(reinterpret_cast<Behaviour*>(target));
                ++slot;
                continue;
            }
            if (slot->entry != nullptr)
            {
                void* exception = nullptr;
                reinterpret_cast<BehaviourDirectCall::Entry>(slot->entry)(SlotObject(target), &exception);
                if (exception != nullptr) [[unlikely]]
                    ReportException(queue, static_cast<size_t>(slot - slots), exception);
                ++slot;
                continue;
            }
            // The terminator, a hole, a behaviour not asked yet, or the array moved and emptied.
            const size_t i = static_cast<size_t>(slot - slots);
            if (queue.slots.data() != slots)
            {
                RunMovedSlots<Method>(queue, i, count, call);
                break;
            }
            if (i == count)
                break;
            if (SlotObject(target) != nullptr)
                CallAndAsk<Method>(queue, i, call);
            ++slot;
        }
    }
    if (--m_PassDepth == 0 && m_HasRetiredSlots)
        ReleaseRetiredSlots();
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
