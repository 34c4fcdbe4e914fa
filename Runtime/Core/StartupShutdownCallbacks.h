#pragma once

#include <cstddef>
#include <cstdint>

// Process-wide registries are made in a start-up callback and released in the matching shut-down
// callback, so that they exist only while the memory manager does and go away in a fixed order.
using StartupShutdownCallback = void (*)();

struct StartupShutdownEntry
{
    int32_t order; // smaller orders start earlier and shut down later
    StartupShutdownCallback startup;
    StartupShutdownCallback shutdown;
};

// A fixed table, filled from static initialisers: it must be usable before any dynamic
// initialisation has run, so it has no constructor that does work and takes no memory.
class StartupShutdownCallbackTable
{
public:
    static constexpr int kCapacity = 40;

    constexpr StartupShutdownCallbackTable() = default;

    // Refuses (and logs) a registration once the table is full.
    bool Register(StartupShutdownCallback startup, StartupShutdownCallback shutdown, int32_t order);
    // Sorts the table by order, keeping registration order among equal orders, then calls every
    // start-up callback. A callback may register further entries; they run in the same pass.
    void RunStartup();
    // Calls every shut-down callback from the last entry to the first.
    void RunShutdown();

    int GetCount() const { return m_Count; }
    const StartupShutdownEntry& GetEntry(int index) const { return m_Entries[index]; }

private:
    StartupShutdownEntry m_Entries[kCapacity] = {};
    int m_Count = 0;
};

// The table the engine runs at start-up and shut-down.
StartupShutdownCallbackTable& GetStartupShutdownCallbacks();

// The static a module keeps for its registration; constructing it registers the pair:
//     static StartupShutdownRegistration s_Registration(CreateRegistry, DestroyRegistry, 0);
struct StartupShutdownRegistration
{
    StartupShutdownRegistration(StartupShutdownCallback startup, StartupShutdownCallback shutdown,
                                int32_t order);
    bool registered = false;
};

// Appends an entry to the engine's table and returns the registration object it initialised.
StartupShutdownRegistration& RegisterStartupShutdownCallbacks(
    StartupShutdownRegistration& registration, StartupShutdownCallback startup,
    StartupShutdownCallback shutdown, int32_t order);

// Called once by the engine's one-time initialisation, after the main thread's temporary
// allocator exists.
void RunStartupCallbacks();
// Called once by engine shut-down, before the final frame maintenance.
void RunShutdownCallbacks();
