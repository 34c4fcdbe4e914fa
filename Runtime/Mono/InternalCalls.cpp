#include "Runtime/Mono/InternalCalls.h"

#include <vector>

// Thunks of the binding files, file by file in their declaration order.
void Register_VortaEngine_Object_CompareBaseObjectsInternal();
void Register_VortaEngine_Object_get_name();
void Register_VortaEngine_Object_set_name();
void Register_VortaEngine_Object_get_hideFlags();
void Register_VortaEngine_Object_set_hideFlags();
void Register_VortaEngine_Object_ToString();
void Register_VortaEngine_Object_DestroyImmediate();
void Register_VortaEngine_UnhandledExceptionHandler_HandleUnhandledException();
void Register_VortaEngine_VortaLogWriter_WriteStringToVortaLog();
// Whole binding files, each registering its members in its own order.
void RegisterMathBindings();

namespace
{
std::vector<InternalCallRegistration>& ModuleRegistrations()
{
    static std::vector<InternalCallRegistration> registrations;
    return registrations;
}
}

void RegisterBindingInternalCalls()
{
    Register_VortaEngine_Object_CompareBaseObjectsInternal();
    Register_VortaEngine_Object_get_name();
    Register_VortaEngine_Object_set_name();
    Register_VortaEngine_Object_get_hideFlags();
    Register_VortaEngine_Object_set_hideFlags();
    Register_VortaEngine_Object_ToString();
    Register_VortaEngine_Object_DestroyImmediate();
    Register_VortaEngine_UnhandledExceptionHandler_HandleUnhandledException();
    Register_VortaEngine_VortaLogWriter_WriteStringToVortaLog();
    RegisterMathBindings();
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
    RegisterBindingInternalCalls();
    CallModuleInternalCallRegistrations();
}
