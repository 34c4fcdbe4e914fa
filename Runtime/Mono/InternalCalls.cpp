/*
 * Keeps the list of registration callbacks and runs them in the order added when the internal
 * calls are bound.
 */
#include "Runtime/Mono/InternalCalls.h"

#include <vector>

namespace
{
std::vector<InternalCallRegistration>& ModuleRegistrations()
{
    // Local to the function, so the list exists before the first add, even during static
    // initialisation.
    static std::vector<InternalCallRegistration> registrations;
    return registrations;
}
}

void AddModuleInternalCallRegistration(InternalCallRegistration registration)
{
    ModuleRegistrations().push_back(registration);
}

void CallModuleInternalCallRegistrations()
{
    for (InternalCallRegistration registration : ModuleRegistrations())
        registration();
}

void RegisterAllInternalCalls()
{
    CallModuleInternalCallRegistrations();
}
