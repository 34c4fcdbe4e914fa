/*
 * Keeps a table of start-up and shut-down function pairs that static initialisers fill before the
 * engine starts. RunStartup sorts the table and calls it front to back; RunShutdown walks the same
 * table backwards and relies on the order that sort left behind.
 */
#include "Runtime/Core/StartupShutdownCallbacks.h"

#include "Runtime/Core/LogAssert.h"

namespace
{
// Constant-initialised, so registrations from any translation unit's static initialisers find
// it ready whatever order those initialisers run in.
constinit StartupShutdownCallbackTable s_Table;
}

bool StartupShutdownCallbackTable::Register(StartupShutdownCallback startup,
                                            StartupShutdownCallback shutdown, int32_t order)
{
    VORTA_FAIL_COND_V(m_Count >= kCapacity, false,
                      "start-up callback table is full (%d entries); registration refused",
                      kCapacity);
    // Entries are appended unsorted and duplicates are not detected, so a pair registered twice
    // runs twice.
    m_Entries[m_Count] = {order, startup, shutdown};
    ++m_Count;
    return true;
}

void StartupShutdownCallbackTable::RunStartup()
{
    if (m_Count == 0)
        return;

    // Insertion sort: stable, in place, and needs no memory from a manager that may not be up.
    for (int i = 1; i < m_Count; ++i)
    {
        // Copied out because the shifting below overwrites its slot. The strict comparison keeps
        // equal orders in registration order: 5, 0, 5 becomes 0, 5, 5 with the two fives
        // unswapped.
        const StartupShutdownEntry entry = m_Entries[i];
        int j = i;
        while (j > 0 && m_Entries[j - 1].order > entry.order)
        {
            m_Entries[j] = m_Entries[j - 1];
            --j;
        }
        m_Entries[j] = entry;
    }

    // m_Count is read again on each turn, so entries added by a callback are reached. They run
    // last, whatever their order value, because the sort is over.
    for (int i = 0; i < m_Count; ++i)
    {
        if (m_Entries[i].startup != nullptr)
            m_Entries[i].startup();
    }
}

void StartupShutdownCallbackTable::RunShutdown()
{
    // The starting index is taken once, so an entry registered by a shut-down callback is not
    // called.
    for (int i = m_Count - 1; i >= 0; --i)
    {
        if (m_Entries[i].shutdown != nullptr)
            m_Entries[i].shutdown();
    }
}

StartupShutdownCallbackTable& GetStartupShutdownCallbacks() { return s_Table; }

StartupShutdownRegistration::StartupShutdownRegistration(StartupShutdownCallback startup,
                                                         StartupShutdownCallback shutdown,
                                                         int32_t order)
{
    RegisterStartupShutdownCallbacks(*this, startup, shutdown, order);
}

StartupShutdownRegistration& RegisterStartupShutdownCallbacks(
    StartupShutdownRegistration& registration, StartupShutdownCallback startup,
    StartupShutdownCallback shutdown, int32_t order)
{
    // Stays false when the table was full, which lets a module see that its callbacks will not
    // run.
    registration.registered = s_Table.Register(startup, shutdown, order);
    return registration;
}

void RunStartupCallbacks() { s_Table.RunStartup(); }

void RunShutdownCallbacks() { s_Table.RunShutdown(); }
