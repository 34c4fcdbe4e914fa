#pragma once

// The object system a fuzz target reads its inputs into, started once as the player starts it,
// with the calling thread as the main thread and the log silenced: most inputs are refused, each
// with a message, and printing them all would slow a session down.
#include "Runtime/Core/CoreClassList.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/TagManager.h"

#include <cstdarg>

enum class FuzzObjectSystemParts
{
    // The classes, registered and initialised.
    kClassesOnly,
    // Also the tag tables, the manager table's class IDs and the message dispatch table, which
    // game objects, components and managers need.
    kWithTagsManagersAndMessages,
};

inline int DiscardFuzzLogLine(int, const char*, va_list)
{
    return 0;
}

// Registers the core classes, then the target's own through enrolClasses, and calls the classes'
// initialisers. What a target sets up beyond that (settings objects, kits) it does after this.
inline void StartFuzzObjectSystem(void (*enrolClasses)(),
                                  FuzzObjectSystemParts parts = FuzzObjectSystemParts::kWithTagsManagersAndMessages)
{
    const bool withTables = parts == FuzzObjectSystemParts::kWithTagsManagersAndMessages;
    SetConsolePrintHook(DiscardFuzzLogLine);
    RecordMainThread();
    GetMemoryManager().SetupThreadTempAllocatorDefault();
    Object::StaticInitialize();
    if (withTables)
        InitializeTagTables();
    RegisterAllCoreClasses();
    enrolClasses();
    Object::RegisterAllClassTypes();
    if (withTables)
    {
        InitializeManagerTableClassIDs();
        MessageDispatchTable::Create();
    }
    Object::CallClassInitializers();
}
