#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <string>
#include <vector>

class MonoManager;

// Starts the real runtime once per process from the test bundle (its Managed folder holds the
// engine assembly and the test assemblies), registers every internal call, starts the object
// system with its class initialisers and message table, puts a time manager and a delayed-call
// manager in their slots, and loads the given assemblies through a MonoManager, whose list
// starts with "VortaEngine.dll". Console output
// during start goes to standard error so that test listings stay clean.
MonoManager& StartScriptingTestRuntime(const std::vector<std::string>& assemblyNames);
std::string GetTestDataFolder();
MonoImage* FindLoadedImage(const char* assemblyName);
// The class's member of that name whose body is an internal call (overloads may be managed);
// null when it declares none.
MonoMethod* FindInternalCallMember(MonoClass* klass, const char* name);
