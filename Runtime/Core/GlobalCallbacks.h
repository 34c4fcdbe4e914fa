#pragma once

#include <cstddef>

// Up to six plain functions per engine event, called in slot order.
class CallbackArray
{
public:
    using Function = void (*)();
    static constexpr size_t kCapacity = 6;

    // Ignored when all slots are taken.
    void Register(Function function);
    void Unregister(Function function);
    void Invoke() const;

private:
    Function m_Slots[kCapacity] = {};
};

struct GlobalCallbacks
{
    CallbackArray didLoadLevel;             // 0: after a level load
    CallbackArray didUnloadPreviousLevel;   // 1: after the previous level is unloaded
    CallbackArray unused2;                  // 2: no engine event uses it
    CallbackArray initializedGraphics;      // 3: during graphics start-up
    CallbackArray willValidateGlobalManagers; // 4: when the global managers are validated

    static GlobalCallbacks& Get();
};
