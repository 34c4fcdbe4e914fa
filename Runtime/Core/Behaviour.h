#pragma once

#include "Runtime/Core/Component.h"
#include "Runtime/Core/LinkedList.h"

#include <cstdint>

// Which per-frame method a behaviour manager calls.
enum class BehaviourCall
{
    kUpdate,
    kFixedUpdate,
    kLateUpdate,
};

// A per-frame call the behaviour managers may make without going through the behaviour: a
// compiled entry called with its object and an exception slot, and the handler told, with the
// behaviour's instance ID, when the call reports an exception.
struct BehaviourDirectCall
{
    using Entry = void (*)(void* object, void** exception);
    using ExceptionHandler = void (*)(void* exception, int instanceID);

    Entry entry = nullptr;
    void* object = nullptr;
    ExceptionHandler onException = nullptr;
};

// A component that can be switched on and off. It is registered with its behaviour managers
// exactly while it is enabled and its game object is active in the hierarchy.
class Behaviour : public Vorta::Component
{
public:
    static constexpr int kClassID = 8;

    Behaviour(MemLabelId label, int mode) : Vorta::Component(label, mode) {}

    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;

    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void SetEnabled(bool enabled);
    virtual void AddToManager() {}
    virtual void RemoveFromManager() {}
    // Asked by a manager once a registered behaviour has had its method called: a call that does
    // the same as that method from now on, for as long as the behaviour stays registered (a
    // behaviour whose call changes meanwhile resets it on its node). False: keep calling the method.
    virtual bool GetDirectCall(BehaviourCall, BehaviourDirectCall&) { return false; }

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_AddedToManager; }
    void UpdateManagerState(bool active);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Vorta::Component::Transfer(transfer);
        transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
        transfer.Align();
    }

    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();

protected:
    ~Behaviour() override = default;

private:
    uint8_t m_Enabled = 1;
    bool m_AddedToManager = false;
};

using BehaviourListNode = ListNode<Behaviour>;
