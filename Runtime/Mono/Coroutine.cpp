/*
 * Runs managed enumerators in steps: MoveNext is called, then Current is read to choose what to
 * wait for. CreateCoroutine makes a record, links it to its behaviour and runs the first step at
 * once; later steps come from delayed calls, completed operations or requests, or a coroutine that
 * ends. A registered wait holds one reference on the record, and dropping the last reference ends
 * the coroutine. A record wrapped for script stays allocated until the managed side lets go, and
 * such releases are queued when they come from other threads.
 */
#include "Runtime/Mono/Coroutine.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"

#include "Runtime/Core/DelayedCallManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Loading/WWW.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

namespace
{
// Yielding null resumes in the pass after Update of the next frame.
constexpr int kContinueNextFrame = kRunDynamicFrameRate | kWaitForNextFrame;

// Offsets of the fields the engine reads in the managed yield classes; 0 until looked up.
size_t s_WaitForSecondsOffset = 0;
size_t s_CoroutinePtrOffset = 0;
size_t s_AsyncOperationPtrOffset = 0;
size_t s_WWWPtrOffset = 0;

// Releases arriving from other threads (the finaliser's) wait here for the main thread.
std::atomic<size_t> s_QueuedReleaseCount{0};

// A function-local static is built on first use, and C++ makes that initialisation thread-safe, so
// the first caller may be on another thread.
Mutex& QueuedReleasesMutex()
{
    static Mutex mutex;
    return mutex;
}

// Read and changed only while QueuedReleasesMutex is held. The pointers in it stay valid because
// m_IsReferencedByMono keeps ReleaseCoroutine from deleting their records.
std::vector<Coroutine*>& QueuedReleases()
{
    static std::vector<Coroutine*> releases;
    return releases;
}

// Null as long as there is no MonoManager. The result points into the manager, so the callers here
// fetch it again each time instead of storing it.
const CommonScriptingClasses* Common()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

// Pairs raw memory with placement new, so the record must go through DeleteCoroutineRecord and not
// through plain delete. Returns null when the allocation fails.
Coroutine* NewCoroutineRecord()
{
    void* memory = VORTA_MALLOC(kMemMono, sizeof(Coroutine));
    return memory != nullptr ? new (memory) Coroutine() : nullptr;
}

void DeleteCoroutineRecord(Coroutine* coroutine)
{
    coroutine->~Coroutine();
    VORTA_FREE(kMemMono, coroutine);
}

// Mono counts the object header into the offset of a class's instance field, so a found field does
// not give 0 (the first one typically lies at 16 on a 64-bit build). That leaves 0 free to mean
// "not available".
size_t FieldOffset(MonoClass* klass, const char* name)
{
    if (klass == nullptr)
        return 0;
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    if (field == nullptr)
    {
        VORTA_ERROR("The managed class %s lacks its field %s", mono_class_get_name(klass), name);
        return 0;
    }
    return mono_field_get_offset(field);
}

// A raw read with no check of the object, the offset or the type: T must have the size and layout
// of the managed field.
template <typename T>
T ReadField(MonoObject* object, size_t offset)
{
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + offset);
}

void Schedule(Coroutine& coroutine, float delay, int mode)
{
    // Script code that ran since the step (an enumerator's Current, a log callback) may have
    // destroyed the behaviour, which removed the coroutine: nothing is left to continue.
    if (coroutine.m_Behaviour == nullptr)
        return;
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    VORTA_FAIL_COND(calls == nullptr, "A coroutine cannot wait: there is no delayed-call manager");
    // Taken on behalf of the pending call, which gives it back through ReleaseCoroutineCallback.
    // Without it the record would be deleted as soon as the current step's holder releases it.
    ++coroutine.m_RefCount;
    calls->ScheduleCall(&CoroutineContinueCallback, coroutine.m_Behaviour->GetInstanceID(), delay, &coroutine, 0.0F,
                        &ReleaseCoroutineCallback, mode);
}

// The operation's reference and registration go as soon as it has completed, so that a
// coroutine yielding several operations in turn holds none of the earlier ones.
void ReleaseAwaitedOperation(Coroutine& coroutine, bool clearRegistration)
{
    AsyncOperation* operation = coroutine.m_AsyncOperation;
    if (operation == nullptr)
        return;
    // Cleared before the calls below, so that a nested release of the same coroutine finds nothing
    // and the operation is released once.
    coroutine.m_AsyncOperation = nullptr;
    if (clearRegistration)
        operation->ClearCompletionCallback();
    operation->Release();
}

void CoroutineOperationCompleted(Object* object, void* userData)
{
    // The operation must be let go before the step: the step may yield another operation and store
    // it in m_AsyncOperation, and a release afterwards would drop that new one. The registration
    // is left alone because it is the one now being run.
    ReleaseAwaitedOperation(*static_cast<Coroutine*>(userData), false);
    CoroutineContinueCallback(object, userData);
}

// Needs a coroutine that still has its behaviour. A finished operation, or one that already has a
// callback, turns into a plain wait for the next frame, so the coroutine goes on in both cases.
void WaitForOperation(Coroutine& coroutine, PreloadManagerOperation& operation)
{
    if (operation.IsDone())
    {
        Schedule(coroutine, 0.0F, kContinueNextFrame);
        return;
    }
    if (operation.HasCompletionCallback())
    {
        VORTA_ERROR_OBJECT(coroutine.m_Behaviour->GetInstanceID(), "%s",
                           "This asynchronous operation is already being yielded from another coroutine. An "
                           "asynchronous operation can only be yielded once.");
        Schedule(coroutine, 0.0F, kContinueNextFrame);
        return;
    }
    // The reference the operation's registration holds; its cleanup releases it.
    ++coroutine.m_RefCount;
    operation.SetCompletionCallback(&CoroutineOperationCompleted, coroutine.m_Behaviour->GetInstanceID(), &coroutine,
                                    &ReleaseCoroutineCallback);
    // Keeps the operation alive while the coroutine points to it; ReleaseAwaitedOperation gives
    // this reference back.
    operation.Retain();
    coroutine.m_AsyncOperation = &operation;
}

// A request a coroutine yielded is done. A coroutine stopped while it waited has no behaviour
// left: nothing is stepped, and the wait's cleanup releases the reference it held.
void CoroutineDownloadDone(Object* object, void* userData)
{
    if (static_cast<Coroutine*>(userData)->m_Behaviour == nullptr)
        return;
    CoroutineContinueCallback(object, userData);
}

// True when MoveNext returned true; a thrown exception is logged and reported through threw.
bool StepCoroutineEnumerator(Coroutine& coroutine, bool& threw)
{
    ScriptingInvocation invocation(coroutine.m_MoveNext);
    invocation.object = coroutine.m_CoroutineEnumerator;
    // The instance ID is only context for a logged exception, so a coroutine without a behaviour
    // passes 0 instead of failing.
    invocation.objectInstanceIDContextForException =
        coroutine.m_Behaviour != nullptr ? coroutine.m_Behaviour->GetInstanceID() : 0;
    invocation.logException = true;
    bool more = invocation.InvokeAndGetBool();
    threw = invocation.exception != nullptr;
    return more && !threw;
}

// Tests the yielded object's class against the known wait types in turn and registers one wait for
// it. A branch that returns without registering anything takes no reference, so the coroutine then
// ends when its present holder releases it. The caller guarantees a non-null value and behaviour.
void CoroutineProcessYield(Coroutine& coroutine, MonoObject* value, const CommonScriptingClasses& common)
{
    MonoClass* klass = mono_object_get_class(value);
    MonoBehaviour& behaviour = *coroutine.m_Behaviour;
    if (IsScriptingClassSubclassOf(klass, common.waitForSeconds))
    {
        // The delay is combined with the next-frame flag, so even a wait of 0 seconds does not
        // resume within the current frame.
        Schedule(coroutine, ReadField<float>(value, s_WaitForSecondsOffset), kContinueNextFrame);
        return;
    }
    if (IsScriptingClassSubclassOf(klass, common.waitForFixedUpdate))
    {
        Schedule(coroutine, 0.0F, kRunFixedFrameRate);
        return;
    }
    if (IsScriptingClassSubclassOf(klass, common.waitForEndOfFrame))
    {
        Schedule(coroutine, 0.0F, kEndOfFrame);
        return;
    }
    if (IsScriptingClassSubclassOf(klass, common.coroutine))
    {
        Coroutine* awaited = static_cast<Coroutine*>(ReadField<void*>(value, s_CoroutinePtrOffset));
        if (awaited == nullptr || awaited->m_DoneRunning)
        {
            // Nothing is left to wait for, so the coroutine is stepped again right here, within
            // the same frame. Yielding several finished coroutines in a row nests these calls.
            CoroutineContinueCallback(&behaviour, &coroutine);
            return;
        }
        // There is a single waiter slot. A second waiter is not queued: it takes no reference and
        // so is abandoned after the message.
        if (awaited->m_WaitingCoroutine != nullptr)
        {
            LogFormatted(kLogModeLog, __LINE__, behaviour.GetInstanceID(), "%s",
                         "Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can "
                         "wait for another coroutine!");
            return;
        }
        // The reference belongs to the waiter, not to the awaited coroutine. It is dropped after
        // the waiter is stepped, when the awaited one ends without resuming it, or when the waiter
        // is removed.
        ++coroutine.m_RefCount;
        awaited->m_WaitingCoroutine = &coroutine;
        coroutine.m_AwaitedCoroutine = awaited;
        return;
    }
    if (common.www != nullptr && IsScriptingClassSubclassOf(klass, common.www))
    {
        // A disposed request has no native side: the coroutine is abandoned.
        WWW* request = s_WWWPtrOffset != 0 ? ReadField<WWW*>(value, s_WWWPtrOffset) : nullptr;
        if (request == nullptr)
            return;
        ++coroutine.m_RefCount;
        WWW::CallWhenDone(request, &CoroutineDownloadDone, &behaviour, &coroutine, &ReleaseCoroutineCallback);
        return;
    }
    if (IsScriptingClassSubclassOf(klass, common.asyncOperation))
    {
        auto* operation = static_cast<PreloadManagerOperation*>(GetAsyncOperationNativePointer(value));
        if (operation != nullptr)
        {
            WaitForOperation(coroutine, *operation);
            return;
        }
    }
    // An operation without native side or anything else goes on next frame.
    Schedule(coroutine, 0.0F, kContinueNextFrame);
}

// Called after MoveNext returned true, with the behaviour still present. If Current throws, no
// wait is registered and the coroutine ends with its last reference.
void CoroutineScheduleCurrent(Coroutine& coroutine)
{
    const CommonScriptingClasses* common = Common();
    if (common == nullptr || coroutine.m_Current == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(coroutine.m_Current);
    invocation.object = coroutine.m_CoroutineEnumerator;
    invocation.objectInstanceIDContextForException = coroutine.m_Behaviour->GetInstanceID();
    MonoObject* value = invocation.Invoke();
    // The getter is script code too: it may have destroyed the behaviour, removing the coroutine.
    if (invocation.exception != nullptr || coroutine.m_Behaviour == nullptr)
        return;
    if (value == nullptr)
        Schedule(coroutine, 0.0F, kContinueNextFrame);
    else
        CoroutineProcessYield(coroutine, value, *common);
}

// Drops the managed side's hold. A record with references left, say 1 for a pending delayed call,
// only loses its flag and is deleted later by ReleaseCoroutine; one at 0 has already ended and is
// deleted here.
void PerformRelease(Coroutine* coroutine)
{
    if (coroutine->m_IsReferencedByMono == 0)
        return;
    if (coroutine->m_RefCount != 0)
    {
        coroutine->m_IsReferencedByMono = 0;
        return;
    }
    if (coroutine->IsInList())
    {
        VORTA_ERROR("coroutine->IsInList()");
        coroutine->m_CoroutineListNode.RemoveFromList();
    }
    DeleteCoroutineRecord(coroutine);
}
} // namespace

const char* Coroutine::GetMethodName() const
{
    return m_CoroutineMethod != nullptr ? GetScriptingMethodName(m_CoroutineMethod) : "";
}

// Must run after the common class table is filled. Until then the offsets are 0 and the
// native-pointer accessors below return null.
void LookUpCoroutineFieldOffsets()
{
    const CommonScriptingClasses* common = Common();
    if (common == nullptr)
        return;
    s_WaitForSecondsOffset = FieldOffset(common->waitForSeconds, "seconds");
    s_CoroutinePtrOffset = FieldOffset(common->coroutine, "m_Ptr");
    s_AsyncOperationPtrOffset = FieldOffset(common->asyncOperation, "m_Ptr");
    s_WWWPtrOffset = common->www != nullptr ? FieldOffset(common->www, "m_Ptr") : 0;
}

void* GetCoroutineNativePointer(MonoObject* managed)
{
    return managed != nullptr && s_CoroutinePtrOffset != 0 ? ReadField<void*>(managed, s_CoroutinePtrOffset) : nullptr;
}

void* GetAsyncOperationNativePointer(MonoObject* managed)
{
    return managed != nullptr && s_AsyncOperationPtrOffset != 0 ? ReadField<void*>(managed, s_AsyncOperationPtrOffset)
                                                                 : nullptr;
}

// Does nothing for a null object or before the offset is known, so the header at offset 0 is not
// overwritten.
void SetAsyncOperationNativePointer(MonoObject* managed, void* operation)
{
    if (managed != nullptr && s_AsyncOperationPtrOffset != 0)
        *reinterpret_cast<void**>(reinterpret_cast<char*>(managed) + s_AsyncOperationPtrOffset) = operation;
}

MonoObject* WrapAsyncOperation(PreloadManagerOperation* operation, MonoClass* klass)
{
    const CommonScriptingClasses* common = Common();
    if (operation == nullptr || common == nullptr)
        return nullptr;
    if (klass == nullptr)
        klass = common->asyncOperation;
    MonoObject* managed = klass != nullptr ? InstantiateScriptingObject(klass) : nullptr;
    if (managed == nullptr)
    {
        // With no managed object to carry the pointer, the reference handed in is dropped here,
        // and the caller must not use the operation after a null result.
        operation->Release();
        return nullptr;
    }
    SetAsyncOperationNativePointer(managed, operation);
    return managed;
}

Coroutine* CreateCoroutine(MonoBehaviour& behaviour, MonoObject* enumerator, ScriptingMethod* method)
{
    // Deletes records whose managed objects were finalised on another thread before a new one is
    // allocated.
    ProcessQueuedCoroutineReleases();
    MonoManager* manager = GetMonoManagerPtr();
    const CommonScriptingClasses* common = Common();
    ScriptingMethod* moveNext = nullptr;
    ScriptingMethod* current = nullptr;
    if (manager != nullptr && common != nullptr && enumerator != nullptr && common->iEnumeratorMoveNext != nullptr &&
        common->iEnumeratorCurrent != nullptr)
    {
        moveNext = GetScriptingVirtualMethod(enumerator, common->iEnumeratorMoveNext, manager->GetScriptingMethodRegistry());
        current = GetScriptingVirtualMethod(enumerator, common->iEnumeratorCurrent, manager->GetScriptingMethodRegistry());
    }
    if (moveNext == nullptr || current == nullptr)
    {
        if (method != nullptr)
            LogFormatted(kLogModeLog, __LINE__, behaviour.GetInstanceID(), "Coroutine '%s' couldn't be started!",
                         GetScriptingMethodName(method));
        else
            LogFormatted(kLogModeLog, __LINE__, behaviour.GetInstanceID(), "Coroutine couldn't be started!");
        return nullptr;
    }

    Coroutine* coroutine = NewCoroutineRecord();
    VORTA_FAIL_COND_V(coroutine == nullptr, nullptr, "Out of memory for a coroutine");
    coroutine->m_CoroutineEnumerator = enumerator;
    // The collector does not see the pointer stored in native memory; the handle is what keeps the
    // enumerator alive between steps.
    coroutine->m_CoroutineEnumeratorGCHandle = NewScriptingGCHandle(enumerator);
    coroutine->m_CoroutineMethod = method;
    coroutine->m_MoveNext = moveNext;
    coroutine->m_Current = current;
    coroutine->m_Behaviour = &behaviour;
    // Linked before the first step, because script code run by that step may already stop the
    // coroutine or destroy the behaviour.
    behaviour.GetActiveCoroutines().PushBack(coroutine->m_CoroutineListNode);

    CoroutineStep(*coroutine);

    // Read before the release, which may delete the record. A coroutine that yields null goes 1, 2
    // during the step, 1, then 2 with the delayed call: count is 2 and it is returned. One that
    // finishes at once has count 1, is released to 0 and gives null.
    int count = coroutine->m_RefCount;
    ReleaseCoroutine(*coroutine);
    return count < 2 ? nullptr : coroutine;
}

Coroutine* StartCoroutineIfEnumerator(MonoBehaviour& behaviour, ScriptingMethod* method, MonoObject* returned)
{
    const CommonScriptingClasses* common = Common();
    if (common == nullptr || common->iEnumerator == nullptr || returned == nullptr)
        return nullptr;
    // The declared return class decides, not the class of the returned object: a method declared
    // to return object starts nothing even if it hands back an enumerator.
    if (GetScriptingMethodReturnClass(method) != common->iEnumerator)
        return nullptr;
    return CreateCoroutine(behaviour, returned, method);
}

MonoObject* StartCoroutineFromEnumerator(MonoBehaviour& behaviour, MonoObject* enumerator)
{
    Vorta::GameObject* gameObject = behaviour.GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
    {
        VORTA_ERROR_OBJECT(behaviour.GetInstanceID(),
                           "Coroutine couldn't be started because the the game object '%s' is inactive!",
                           behaviour.GetName());
        return nullptr;
    }
    // Script gets null not only on failure but also when the enumerator finishes within its first
    // step, since there is no running coroutine left to wrap.
    return WrapCoroutine(CreateCoroutine(behaviour, enumerator, nullptr));
}

Coroutine* StartCoroutineByName(MonoBehaviour& behaviour, const char* name, MonoObject* argument)
{
    Vorta::GameObject* gameObject = behaviour.GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
    {
        VORTA_ERROR_OBJECT(behaviour.GetInstanceID(),
                           "Coroutine '%s' couldn't be started because the the game object '%s' is inactive!", name,
                           behaviour.GetName());
        return nullptr;
    }
    ScriptingMethod* method = behaviour.FindMethod(name);
    if (method == nullptr)
    {
        VORTA_ERROR_OBJECT(behaviour.GetInstanceID(), "Coroutine '%s' couldn't be started!", name);
        return nullptr;
    }
    return behaviour.InvokeMethodOrCoroutine(method, argument);
}

MonoObject* WrapCoroutine(Coroutine* coroutine)
{
    const CommonScriptingClasses* common = Common();
    if (coroutine == nullptr || common == nullptr || common->coroutine == nullptr)
        return nullptr;
    MonoObject* managed = InstantiateScriptingObject(common->coroutine);
    if (managed == nullptr)
        return nullptr;
    // From here on the end of the coroutine no longer deletes the record, so script can yield the
    // wrapper later and m_DoneRunning can still be read. The managed side must release it through
    // ReleaseCoroutineFromManaged.
    coroutine->m_IsReferencedByMono = 1;
    *reinterpret_cast<void**>(reinterpret_cast<char*>(managed) + s_CoroutinePtrOffset) = coroutine;
    return managed;
}

void CoroutineStep(Coroutine& coroutine)
{
    // Guards the record while script runs, since MoveNext may stop this very coroutine. With one
    // wait outstanding the count goes from 1 to 2; if that wait is dropped meanwhile, it is back
    // at 1 below.
    ++coroutine.m_RefCount;
    bool threw = false;
    bool more = StepCoroutineEnumerator(coroutine, threw);
    int count = coroutine.m_RefCount;
    ReleaseCoroutine(coroutine);
    // Only the step held it (it was stopped meanwhile), or it threw: it ends with its last
    // reference, and a waiter is not resumed.
    if (count == 1 || threw)
        return;
    if (more)
    {
        if (coroutine.m_Behaviour != nullptr)
            CoroutineScheduleCurrent(coroutine);
        return;
    }
    if (Coroutine* waiter = coroutine.m_WaitingCoroutine)
    {
        // Both links are cut before the waiter runs, because its step may start waiting for
        // another coroutine and set them anew. The release at the end drops the reference of the
        // wait that has just finished.
        waiter->m_AwaitedCoroutine = nullptr;
        coroutine.m_WaitingCoroutine = nullptr;
        if (waiter->m_Behaviour != nullptr)
            CoroutineStep(*waiter);
        ReleaseCoroutine(*waiter);
    }
}

// Drops one reference; at 0 the coroutine is over and its resources go. The record may be deleted
// on return, so a caller must not touch it unless another reference or the managed flag holds it.
void ReleaseCoroutine(Coroutine& coroutine)
{
    if (--coroutine.m_RefCount > 0)
        return;
    coroutine.m_DoneRunning = true;
    // A waiter still linked here was not resumed, for example because this coroutine threw or was
    // stopped. It loses its wait reference without being stepped, so the end can pass along a
    // chain of waiters.
    if (Coroutine* waiter = coroutine.m_WaitingCoroutine)
    {
        coroutine.m_WaitingCoroutine = nullptr;
        waiter->m_AwaitedCoroutine = nullptr;
        ReleaseCoroutine(*waiter);
    }
    if (Coroutine* awaited = coroutine.m_AwaitedCoroutine)
    {
        // The awaited coroutine may live on, and its pointer to this record would dangle after the
        // deletion.
        awaited->m_WaitingCoroutine = nullptr;
        coroutine.m_AwaitedCoroutine = nullptr;
    }
    coroutine.m_CoroutineListNode.RemoveFromList();
    ReleaseAwaitedOperation(coroutine, true);
    if (coroutine.m_CoroutineEnumeratorGCHandle != 0)
    {
        FreeScriptingGCHandle(coroutine.m_CoroutineEnumeratorGCHandle);
        coroutine.m_CoroutineEnumeratorGCHandle = 0;
        coroutine.m_CoroutineEnumerator = nullptr;
    }
    if (coroutine.m_IsReferencedByMono == 0)
        DeleteCoroutineRecord(&coroutine);
}

// Stops a coroutine from ever being stepped again by clearing its behaviour. Waits on a coroutine
// or an operation are undone at once; a delayed call or a request keeps its reference until its
// own cleanup callback runs. The record may be gone on return.
void RemoveCoroutine(Coroutine& coroutine)
{
    coroutine.m_CoroutineListNode.RemoveFromList();
    coroutine.m_Behaviour = nullptr;
    if (Coroutine* awaited = coroutine.m_AwaitedCoroutine)
    {
        awaited->m_WaitingCoroutine = nullptr;
        coroutine.m_AwaitedCoroutine = nullptr;
        ReleaseCoroutine(coroutine);
    }
    else if (coroutine.m_AsyncOperation != nullptr)
    {
        // The registration goes with the reference it held: the operation's completion must
        // neither step nor release the coroutine afterwards.
        ReleaseAwaitedOperation(coroutine, true);
        ReleaseCoroutine(coroutine);
    }
}

// Steps only if the object passed in is still the coroutine's behaviour. It drops no reference
// itself; the wait's cleanup does that separately.
void CoroutineContinueCallback(Object* object, void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (coroutine->m_Behaviour == nullptr || object != coroutine->m_Behaviour)
    {
        VORTA_ERROR("Coroutine continue failure");
        return;
    }
    CoroutineStep(*coroutine);
}

void ReleaseCoroutineCallback(void* userData)
{
    ReleaseCoroutine(*static_cast<Coroutine*>(userData));
}

void ReleaseCoroutineFromManaged(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    if (CurrentThreadIsMainThread())
    {
        // Earlier releases from other threads are handled first, then this one directly without
        // passing through the queue.
        ProcessQueuedCoroutineReleases();
        PerformRelease(coroutine);
        return;
    }
    QueuedReleasesMutex().Lock();
    QueuedReleases().push_back(coroutine);
    // Stored under the lock so that the count matches the list, and the main thread can test for
    // work without locking.
    s_QueuedReleaseCount.store(QueuedReleases().size(), std::memory_order_release);
    QueuedReleasesMutex().Unlock();
}

void ProcessQueuedCoroutineReleases()
{
    // The usual case of an empty queue costs one atomic load. A release queued just after this
    // test waits for the next call.
    if (s_QueuedReleaseCount.load(std::memory_order_acquire) == 0)
        return;
    std::vector<Coroutine*> releases;
    QueuedReleasesMutex().Lock();
    // Swapping empties the shared list in one step, so the records are deleted outside the lock
    // and other threads can go on queueing.
    releases.swap(QueuedReleases());
    s_QueuedReleaseCount.store(0, std::memory_order_release);
    QueuedReleasesMutex().Unlock();
    for (Coroutine* coroutine : releases)
        PerformRelease(coroutine);
}

size_t GetQueuedCoroutineReleaseCount()
{
    return s_QueuedReleaseCount.load(std::memory_order_acquire);
}

// Compares addresses only and does not read the record, so the pointer need not refer to a live
// coroutine.
bool IsCoroutineReleaseQueued(const Coroutine* coroutine)
{
    QueuedReleasesMutex().Lock();
    const std::vector<Coroutine*>& releases = QueuedReleases();
    const bool queued = std::find(releases.begin(), releases.end(), coroutine) != releases.end();
    QueuedReleasesMutex().Unlock();
    return queued;
}
