/*
 * Keeps callbacks in fixed slots where null means free, so adding, removing and invoking all scan
 * the same array.
 */
#include "Runtime/Core/GlobalCallbacks.h"

#include "Runtime/Core/LogAssert.h"

void CallbackArray::Register(Function function)
{
    // The first free slot wins, so a function added after a removal can run before older ones; one
    // added twice runs twice.
    for (Function& slot : m_Slots)
    {
        if (slot == nullptr)
        {
            slot = function;
            return;
        }
    }
    VORTA_ERROR("Global callback array is full (%d slots): the callback was not registered",
                static_cast<int>(kCapacity));
}

bool CallbackArray::IsRegistered(Function function) const
{
    for (Function slot : m_Slots)
        if (slot == function)
            return true;
    return false;
}

void CallbackArray::Unregister(Function function)
{
    // Clears every copy; the remaining functions keep their slots and order.
    for (Function& slot : m_Slots)
        if (slot == function)
            slot = nullptr;
}

void CallbackArray::Invoke() const
{
    for (Function slot : m_Slots)
        if (slot != nullptr)
            slot();
}

GlobalCallbacks& GlobalCallbacks::Get()
{
    static GlobalCallbacks callbacks;
    return callbacks;
}
