#pragma once

#include "Runtime/Core/LinkedList.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstddef>
#include <cstdint>

class MonoBehaviour;
class Object;
class AsyncOperation;
class PreloadManagerOperation;

// One running script coroutine: a managed enumerator that the engine steps over several frames.
// Reference counted by whoever steps it next (a running step, a scheduled continuation, the
// coroutine waiting on it, an asynchronous operation). The record is deleted when the count
// reaches 0, unless a managed Coroutine object still refers to it; then the managed object's
// release deletes it. Main thread only.
struct Coroutine
{
    // Links in the owning behaviour's list of active coroutines.
    ListNode<Coroutine> m_CoroutineListNode{this};
    MonoObject* m_CoroutineEnumerator = nullptr;
    // Pinned, so m_CoroutineEnumerator stays valid; 0 once the coroutine has finished.
    uint32_t m_CoroutineEnumeratorGCHandle = 0;
    // The script method that returned the enumerator; null when started from an enumerator
    // object. Its name is what stopping by name matches.
    ScriptingMethod* m_CoroutineMethod = nullptr;
    ScriptingMethod* m_MoveNext = nullptr;
    ScriptingMethod* m_Current = nullptr;
    // Null once the coroutine has been removed from its behaviour.
    MonoBehaviour* m_Behaviour = nullptr;
    int32_t m_RefCount = 1;
    int32_t m_IsReferencedByMono = 0;
    bool m_DoneRunning = false;
    // The coroutine waiting for this one to finish, and the one this one waits for.
    Coroutine* m_WaitingCoroutine = nullptr;
    Coroutine* m_AwaitedCoroutine = nullptr;
    // Holds one reference on the operation while set.
    AsyncOperation* m_AsyncOperation = nullptr;

    bool IsInList() const { return m_CoroutineListNode.IsInList(); }
    const char* GetMethodName() const;
};

using CoroutineList = List<Coroutine>;

// The first step runs inside this call. Null when the coroutine finished in that step or could
// not be started; otherwise the record, which the behaviour's list and its waits keep alive.
Coroutine* CreateCoroutine(MonoBehaviour& behaviour, MonoObject* enumerator, ScriptingMethod* method);
// When the method is declared to return IEnumerator, runs the returned enumerator as a
// coroutine; null otherwise.
Coroutine* StartCoroutineIfEnumerator(MonoBehaviour& behaviour, ScriptingMethod* method, MonoObject* returned);
// The internal calls' starters: they log why a coroutine could not start and give null.
MonoObject* StartCoroutineFromEnumerator(MonoBehaviour& behaviour, MonoObject* enumerator);
Coroutine* StartCoroutineByName(MonoBehaviour& behaviour, const char* name, MonoObject* argument);
// Null for null; else a new managed Coroutine pointing at the record.
MonoObject* WrapCoroutine(Coroutine* coroutine);

void CoroutineStep(Coroutine& coroutine);
void ReleaseCoroutine(Coroutine& coroutine);
void RemoveCoroutine(Coroutine& coroutine);
// The delayed-call continuation of every wait, and its cleanup.
void CoroutineContinueCallback(Object* object, void* userData);
void ReleaseCoroutineCallback(void* userData);

// The managed Coroutine object is being finalised. On the main thread the release happens at
// once; from any other thread (the finaliser's) it is queued for the main thread, which alone
// touches the records.
void ReleaseCoroutineFromManaged(Coroutine* coroutine);
// Main thread: performs the releases queued by other threads.
void ProcessQueuedCoroutineReleases();
// The number of releases waiting for the main thread.
size_t GetQueuedCoroutineReleaseCount();
// Whether a release of the record waits for the main thread.
bool IsCoroutineReleaseQueued(const Coroutine* coroutine);

// Field offsets of the managed yield classes, looked up by name when the engine assembly loads.
void LookUpCoroutineFieldOffsets();
// The native pointer held by a managed Coroutine or AsyncOperation (null for null).
void* GetCoroutineNativePointer(MonoObject* managed);
void* GetAsyncOperationNativePointer(MonoObject* managed);
void SetAsyncOperationNativePointer(MonoObject* managed, void* operation);
// A new managed AsyncOperation of the class (the plain one when null) that takes over the
// caller's reference on the operation; null for null, and then nothing is taken over.
MonoObject* WrapAsyncOperation(PreloadManagerOperation* operation, MonoClass* klass = nullptr);
