#include "Runtime/Core/GlobalCallbacks.h"

void CallbackArray::Register(Function function)
{
    for (Function& slot : m_Slots)
    {
        if (slot == nullptr)
        {
            slot = function;
            return;
        }
    }
}

void CallbackArray::Unregister(Function function)
{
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
