/*
 * Finds which engine objects managed code still references by weakening their links, running one
 * full collection and looking at what survives. LivenessBegin picks the candidates and swaps their
 * strong handles for weak ones, the first LivenessFromStatics collects and reports,
 * LivenessFromRoot can add what only finalization keeps, and LivenessEnd restores the remaining
 * links and frees the state. The per-candidate lists in the state run in parallel, so one index
 * means the same object in each of them.
 */
#include "Runtime/Mono/MonoLiveness.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Component.h"
#include "Runtime/Core/Object.h"

#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>

#include <algorithm>

namespace
{
struct SentinelFields
{
    MonoClass* klass = nullptr;
    MonoClassField* target = nullptr;
    MonoClassField* rescued = nullptr;
    MonoClassField* index = nullptr;
};

// A null klass means the sentinel cannot be used. It is also cleared when a field is missing, so
// LivenessBegin has only klass to test.
SentinelFields FindSentinel()
{
    SentinelFields sentinel;
    MonoManager* manager = GetMonoManagerPtr();
    MonoImage* image = manager != nullptr ? manager->GetEngineImage() : nullptr;
    if (image == nullptr)
        return sentinel;
    sentinel.klass = mono_class_from_name(image, "VortaEngine", "LivenessSentinel");
    if (sentinel.klass == nullptr)
        return sentinel;
    sentinel.target = mono_class_get_field_from_name(sentinel.klass, "target");
    sentinel.rescued = mono_class_get_field_from_name(sentinel.klass, "rescued");
    sentinel.index = mono_class_get_field_from_name(sentinel.klass, "index");
    if (sentinel.target == nullptr || sentinel.rescued == nullptr || sentinel.index == nullptr)
        sentinel.klass = nullptr;
    return sentinel;
}

bool IsScriptObject(Object& object)
{
    // The class test comes first because the cast to Component is valid only once the object is
    // known to be a MonoBehaviour.
    return object.IsDerivedFromClass(MonoBehaviour::kClassID) &&
           static_cast<Vorta::Component&>(object).GetGameObject() == nullptr;
}

// Kept out of line so that no candidate's address lingers in this frame or its registers while
// the collection scans the stack conservatively.
__attribute__((noinline)) void WeakenCandidate(Object& object, LivenessState& state)
{
    MonoObject* managed = reinterpret_cast<MonoObject*>(object.GetManagedObject());
    state.candidates.push_back(object.GetInstanceID());
    // Both weak handles exist before the strong one is freed, so the counterpart is tracked
    // without a gap.
    state.weakHandles.push_back(mono_gchandle_new_weakref(managed, false));
    state.longWeakHandles.push_back(mono_gchandle_new_weakref(managed, true));
    state.isScriptObject.push_back(false);
    FreeScriptingGCHandle(object.GetManagedHandle());
    object.ReplaceManagedHandle(0, nullptr);
}

// The sentinel is held strongly until just before the collection, so that no earlier collection
// finds it unreferenced and queues it for finalization too soon.
__attribute__((noinline)) void HandScriptObjectToSentinel(Object& object, const SentinelFields& sentinel,
                                                          MonoArray* rescued, LivenessState& state)
{
    MonoObject* managed = reinterpret_cast<MonoObject*>(object.GetManagedObject());
    MonoObject* holder = mono_object_new(mono_domain_get(), sentinel.klass);
    if (holder == nullptr)
        return;
    // Taken before the push below, so the first sentinel gets 0 and the third gets 2.
    // LivenessBegin sizes the rescued array by the number of script objects, which leaves a slot
    // for each index.
    int32_t index = static_cast<int32_t>(state.sentinelHandles.size());
    mono_field_set_value(holder, sentinel.target, managed);
    mono_field_set_value(holder, sentinel.rescued, rescued);
    // A value-type field takes the address of the value, whereas the reference fields above take
    // the object itself.
    mono_field_set_value(holder, sentinel.index, &index);
    state.sentinelHandles.push_back(NewScriptingGCHandle(holder));
    state.candidates.push_back(object.GetInstanceID());
    state.weakHandles.push_back(mono_gchandle_new_weakref(managed, false));
    state.longWeakHandles.push_back(mono_gchandle_new_weakref(managed, true));
    state.isScriptObject.push_back(true);
    FreeScriptingGCHandle(object.GetManagedHandle());
    object.ReplaceManagedHandle(0, nullptr);
}

bool IsCandidateClass(Object& object, MonoClass* wantedClass)
{
    if (object.GetManagedObject() == nullptr)
        return false;
    // Script components are the roots of the pass and must keep their strong handles, whatever
    // class is wanted.
    if (object.IsDerivedFromClass(MonoBehaviour::kClassID) && !IsScriptObject(object))
        return false;
    if (wantedClass == nullptr)
        return true;
    MonoClass* klass = mono_object_get_class(reinterpret_cast<MonoObject*>(object.GetManagedObject()));
    // The last argument leaves interfaces out, so a class matches by being the wanted one or by
    // inheriting from it.
    return mono_class_is_subclass_of(klass, wantedClass, false);
}

// Stale copies of candidate addresses in dead stack slots would be read as references by the
// conservative stack scan: the stack below this frame is cleared before collecting.
__attribute__((noinline)) void ClearStackBelow()
{
    // Volatile keeps the compiler from dropping writes to an array that is never read.
    volatile char scratch[16 * 1024];
    for (size_t i = 0; i < sizeof(scratch); ++i)
        scratch[i] = 0;
}

__attribute__((noinline)) void ReleaseSentinels(LivenessState& state)
{
    for (uint32_t& handle : state.sentinelHandles)
    {
        uint32_t strong = handle;
        // The new handle tracks the sentinel through finalization, so the collection is free to
        // find it unreferenced while RelinkScriptObjects can still reach it afterwards. It is made
        // before the strong handle goes.
        handle = mono_gchandle_new_weakref(mono_gchandle_get_target(strong), true);
        mono_gchandle_free(strong);
    }
}

// Script objects hold their instances strongly again at once: from here on only the rescue slot
// would keep an instance whose sentinel the finalizer thread has already run.
void RelinkScriptObjects(LivenessState& state, const SentinelFields& sentinel)
{
    for (size_t i = 0; i < state.candidates.size(); ++i)
    {
        // Other candidates stay weakly held until LivenessEnd.
        if (!state.isScriptObject[i])
            continue;
        MonoObject* target = mono_gchandle_get_target(state.longWeakHandles[i]);
        // Engine objects are remembered by ID and looked up again, so one destroyed during the
        // pass is skipped rather than reached through a stale pointer.
        Object* object = Object::FindLoaded(state.candidates[i]);
        if (target == nullptr || object == nullptr)
        {
            if (target == nullptr && object != nullptr)
                VORTA_ERROR("The managed instance of script object %d was lost in the liveness pass",
                            state.candidates[i]);
            continue;
        }
        object->ReplaceManagedHandle(NewScriptingGCHandle(target), reinterpret_cast<ScriptingObjectPtr>(target));
        // The target is alive although its short weak handle was cleared, so no managed reference
        // led to it.
        if (!state.survived[i])
            state.sentinelOnlyScriptObjects.push_back(state.candidates[i]);
    }
    // The engine objects hold the instances again, so the sentinels that are still alive let go of
    // them.
    for (uint32_t handle : state.sentinelHandles)
        if (MonoObject* holder = mono_gchandle_get_target(handle))
            mono_field_set_value(holder, sentinel.target, nullptr);
}

__attribute__((noinline)) void CollectAndRecord(LivenessState& state)
{
    ReleaseSentinels(state);
    // Cleared after the release, which itself reads sentinel addresses and may leave copies on the
    // stack.
    ClearStackBelow();
    // The highest generation makes this a full collection. A lesser one would leave old
    // unreferenced objects in place, and they would count as survivors.
    mono_gc_collect(mono_gc_max_generation());
    state.survived.assign(state.weakHandles.size(), false);
    state.alive.assign(state.weakHandles.size(), false);
    for (size_t i = 0; i < state.weakHandles.size(); ++i)
    {
        // A counterpart reached from managed code gives true and true, one kept only for
        // finalization gives false and true, and one that is gone gives false and false.
        state.survived[i] = mono_gchandle_get_target(state.weakHandles[i]) != nullptr;
        state.alive[i] = mono_gchandle_get_target(state.longWeakHandles[i]) != nullptr;
    }
    // Keeps later calls from collecting again, and tells LivenessEnd that the script objects have
    // been dealt with.
    state.collected = true;
    if (!state.sentinelHandles.empty())
        RelinkScriptObjects(state, FindSentinel());
}

void ReportFrom(LivenessState& state, size_t start)
{
    // Results leave in full batches and one partial batch at the end: 150 survivors go out as 64,
    // 64 and 22.
    MonoObject* batch[kLivenessBatchSize];
    size_t count = 0;
    for (size_t i = start; i < state.survived.size(); ++i)
    {
        if (!state.survived[i])
            continue;
        batch[count++] = mono_gchandle_get_target(state.weakHandles[i]);
        if (count == kLivenessBatchSize)
        {
            state.callback(batch, count, state.userData);
            count = 0;
        }
    }
    if (count != 0)
        state.callback(batch, count, state.userData);
    // Moves past the last candidate, so a repeated call finds nothing left and reports no object
    // twice.
    state.startIndex = state.survived.size();
}
// Script objects the pass could not watch are reported as reached, rather than freed unseen.
void ReportUnwatched(LivenessState& state)
{
    MonoObject* batch[kLivenessBatchSize];
    size_t count = 0;
    for (int id : state.unwatchedScriptObjects)
    {
        Object* object = Object::FindLoaded(id);
        MonoObject* managed = object != nullptr ? reinterpret_cast<MonoObject*>(object->GetManagedObject()) : nullptr;
        if (managed == nullptr)
            continue;
        batch[count++] = managed;
        if (count == kLivenessBatchSize)
        {
            state.callback(batch, count, state.userData);
            count = 0;
        }
    }
    if (count != 0)
        state.callback(batch, count, state.userData);
    // Emptied so that the next LivenessFromStatics does not report the same objects again.
    state.unwatchedScriptObjects.clear();
}
} // namespace

LivenessState* LivenessBegin(MonoClass* wantedClass, size_t objectCountHint, LivenessCallback callback,
                             void* userData)
{
    LivenessState* state = new LivenessState;
    state->wantedClass = wantedClass;
    state->callback = callback;
    state->userData = userData;
    state->candidates.reserve(std::max<size_t>(objectCountHint, 1000));
    state->weakHandles.reserve(std::max<size_t>(objectCountHint, 1000));

    std::vector<Object*> objects;
    Object::FindObjectsOfTypeArray(Object::kClassID, &objects, 0);
    SentinelFields sentinel;
    MonoArray* rescued = nullptr;
    size_t scriptObjects = 0;
    // Counted ahead of the main loop because the rescue array has a fixed length and must exist
    // before the first sentinel refers to it.
    for (Object* object : objects)
        if (IsCandidateClass(*object, wantedClass) && IsScriptObject(*object))
            ++scriptObjects;
    if (scriptObjects != 0)
    {
        sentinel = FindSentinel();
        if (sentinel.klass != nullptr)
            rescued = mono_array_new(mono_domain_get(), mono_get_object_class(), scriptObjects);
        // The array gets a strong handle of its own, which lasts until LivenessEnd has emptied the
        // slots.
        if (rescued != nullptr)
            state->rescueHandle = NewScriptingGCHandle(reinterpret_cast<MonoObject*>(rescued));
        else
            VORTA_ERROR("The liveness pass cannot watch script objects: all of them count as referenced");
    }
    for (Object* object : objects)
    {
        if (!IsCandidateClass(*object, wantedClass))
            continue;
        if (!IsScriptObject(*object))
            WeakenCandidate(*object, *state);
        else if (rescued != nullptr)
            HandScriptObjectToSentinel(*object, sentinel, rescued, *state);
        else
            state->unwatchedScriptObjects.push_back(object->GetInstanceID());
    }
    return state;
}

void LivenessFromStatics(LivenessState* state)
{
    VORTA_FAIL_COND(state == nullptr, "The liveness pass has not begun");
    // Only the first call collects. Later ones, including those made by LivenessFromRoot, work
    // from the recorded result.
    if (!state->collected)
    {
        ClearStackBelow();
        CollectAndRecord(*state);
    }
    if (state->callback != nullptr)
        ReportFrom(*state, state->startIndex);
    if (state->callback != nullptr && !state->unwatchedScriptObjects.empty())
        ReportUnwatched(*state);
}

void LivenessFromRoot(MonoObject* root, LivenessState* state)
{
    VORTA_FAIL_COND(state == nullptr, "The liveness pass has not begun");
    // Ensures that the collection has run and its survivors are reported, so a root may be passed
    // without an earlier call for the statics.
    LivenessFromStatics(state);
    if (root == nullptr || state->sentinelOnlyReported || state->sentinelOnlyScriptObjects.empty())
        return;
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* engineObject = manager != nullptr ? manager->GetCommonClasses().engineObject : nullptr;
    // The instance ID below is read from a managed engine object, so a root of another class ends
    // here.
    if (engineObject == nullptr || mono_object_isinst(root, engineObject) == nullptr)
        return;
    const int rootID = GetManagedObjectInstanceID(root);
    if (std::find(state->sentinelOnlyScriptObjects.begin(), state->sentinelOnlyScriptObjects.end(), rootID) ==
        state->sentinelOnlyScriptObjects.end())
        return;
    // Set at the first matching root, so the report below goes out at most once in a pass.
    state->sentinelOnlyReported = true;
    if (state->callback == nullptr)
        return;
    MonoObject* batch[kLivenessBatchSize];
    size_t count = 0;
    for (size_t i = 0; i < state->candidates.size(); ++i)
    {
        // What remains was not reached from managed code but is still alive. It has to be fetched
        // through the long weak handle, as the short one is already cleared.
        if (state->survived[i] || !state->alive[i])
            continue;
        MonoObject* target = mono_gchandle_get_target(state->longWeakHandles[i]);
        if (target == nullptr)
            continue;
        batch[count++] = target;
        if (count == kLivenessBatchSize)
        {
            state->callback(batch, count, state->userData);
            count = 0;
        }
    }
    if (count != 0)
        state->callback(batch, count, state->userData);
}

void LivenessEnd(LivenessState* state)
{
    if (state == nullptr)
        return;
    for (size_t i = 0; i < state->candidates.size(); ++i)
    {
        // Read before the handles are freed, since a freed handle can no longer be asked for its
        // target.
        MonoObject* target = mono_gchandle_get_target(state->longWeakHandles[i]);
        mono_gchandle_free(state->weakHandles[i]);
        mono_gchandle_free(state->longWeakHandles[i]);
        // RelinkScriptObjects has already given these a strong handle, and a second one would be
        // surplus. If the pass ends without a collection, script objects go on and get their links
        // back below.
        if (state->isScriptObject[i] && state->collected)
            continue;
        Object* object = Object::FindLoaded(state->candidates[i]);
        if (object == nullptr)
            continue;
        if (target != nullptr)
            object->ReplaceManagedHandle(NewScriptingGCHandle(target),
                                         reinterpret_cast<ScriptingObjectPtr>(target));
    }
    // These are strong handles if no collection ran and long weak ones otherwise; both kinds are
    // freed the same way.
    for (uint32_t handle : state->sentinelHandles)
        mono_gchandle_free(handle);
    if (state->rescueHandle != 0)
    {
        // Sentinels still waiting for the finalizer must not keep a rescued instance alive into
        // the next pass, where it would count as referenced.
        auto* rescued = reinterpret_cast<MonoArray*>(mono_gchandle_get_target(state->rescueHandle));
        for (uintptr_t i = 0; i < mono_array_length(rescued); ++i)
            mono_array_setref(rescued, i, nullptr);
        mono_gchandle_free(state->rescueHandle);
    }
    delete state;
}
