#include "Runtime/Core/PersistentManagerInterface.h"

namespace
{
PersistentManagerInterface* s_PersistentManager = nullptr;
}

PersistentManagerInterface* GetPersistentManagerPtr()
{
    return s_PersistentManager;
}

void SetPersistentManager(PersistentManagerInterface* manager)
{
    s_PersistentManager = manager;
}
