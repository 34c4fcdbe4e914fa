#pragma once

#include <cstddef>

// Up to six plain functions per engine event, called in slot order.
class CallbackArray
{
public:
    using Function = void (*)();
    static constexpr size_t kCapacity = 6;

    // When all slots are taken the function is not stored and an error names the array, so a
    // hook that would never run does not go unnoticed.
    void Register(Function function);
    void Unregister(Function function);
    void Invoke() const;

    bool IsRegistered(Function function) const;

private:
    Function m_Slots[kCapacity] = {};
};

// The eight arrays, in their fixed order; those without an event stay empty or are never invoked.
struct GlobalCallbacks
{
    CallbackArray didLoadLevel;               // 0: after a newly loaded level is integrated
    CallbackArray terrainRegistration;        // 1: script-class clean-ups, run before script classes go
    CallbackArray didUnloadPreviousLevel;     // 2: while the previous level's objects are unloaded
    CallbackArray unused3;                    // 3
    CallbackArray willValidateGlobalManagers; // 4: after the global managers are loaded
    CallbackArray unused5;                    // 5
    CallbackArray initializedGraphics;        // 6: during graphics start-up
    CallbackArray unused7;                    // 7

    static constexpr int kArrayCount = 8;
    CallbackArray& operator[](int index) { return (&didLoadLevel)[index]; }

    static GlobalCallbacks& Get();
};
