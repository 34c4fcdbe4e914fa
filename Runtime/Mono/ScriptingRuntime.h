#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// Starts the managed runtime once per process, with the given assembly folders searched for
// script assemblies, and registers every internal call. False when no root domain could be
// made; the host then prints "mono intialization failed" and ends the process.
bool InitializeScriptingRuntime(const std::vector<std::string>& assemblyFolders, const std::string& configFolder);
void CleanupScriptingRuntime();
MonoDomain* GetScriptingRootDomain();

// Threads other than the main thread attach before they call managed code. At most four are
// attached at a time; a thread that attaches n times detaches n times. The result is the
// thread's identifier, or 0 when the table is full.
uintptr_t AttachScriptingThread(MonoDomain* domain);
bool DetachScriptingThread();
constexpr int kMaxAttachedScriptingThreads = 4;

// An attached thread that blocks in native code (a wait, a sleep) must say so: a collection run
// by another thread waits for every attached thread that has not. Between enter and leave the
// thread touches no managed object; the stack mark is a local of the caller's frame, above every
// frame that holds managed references. Nothing happens on the main thread (internal calls
// already run as blocking regions) or on a thread that is not attached.
void* EnterScriptingBlockingRegion(void** stackMark);
void LeaveScriptingBlockingRegion(void* cookie, void** stackMark);

// The runtime's security and platform switches that scripts are run with.
void ConfigureRuntimeForScripts();
bool IsPlatformAssembly(const char* path);
void SetSocketSecurityEnabled(bool enabled);
void SetPlatformCodeChecksEnabled(bool enabled);
bool IsScriptingClassInterface(MonoClass* klass);
bool IsScriptingClassAbstract(MonoClass* klass);
