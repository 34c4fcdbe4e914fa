#include "Runtime/Mono/MonoLiveness.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"

#include <mono/metadata/mono-gc.h>

#include <algorithm>

namespace
{
// Kept out of line so that no candidate's address lingers in this frame or its registers while
// the collection scans the stack conservatively.
__attribute__((noinline)) void WeakenCandidate(Object& object, LivenessState& state)
{
    MonoObject* managed = reinterpret_cast<MonoObject*>(object.GetManagedObject());
    uint32_t weak = mono_gchandle_new_weakref(managed, false);
    FreeScriptingGCHandle(object.GetManagedHandle());
    object.ReplaceManagedHandle(0, nullptr);
    state.candidates.push_back(object.GetInstanceID());
    state.weakHandles.push_back(weak);
}

bool IsCandidateClass(Object& object, MonoClass* wantedClass)
{
    if (object.GetManagedObject() == nullptr || object.IsDerivedFromClass(MonoBehaviour::kClassID))
        return false;
    if (wantedClass == nullptr)
        return true;
    MonoClass* klass = mono_object_get_class(reinterpret_cast<MonoObject*>(object.GetManagedObject()));
    return mono_class_is_subclass_of(klass, wantedClass, false);
}

// Stale copies of candidate addresses in dead stack slots would be read as references by the
// conservative stack scan: the stack below this frame is cleared before collecting.
__attribute__((noinline)) void ClearStackBelow()
{
    volatile char scratch[16 * 1024];
    for (size_t i = 0; i < sizeof(scratch); ++i)
        scratch[i] = 0;
}

__attribute__((noinline)) void CollectAndRecord(LivenessState& state)
{
    mono_gc_collect(mono_gc_max_generation());
    state.survived.assign(state.weakHandles.size(), false);
    for (size_t i = 0; i < state.weakHandles.size(); ++i)
        state.survived[i] = mono_gchandle_get_target(state.weakHandles[i]) != nullptr;
    state.collected = true;
}

void ReportFrom(LivenessState& state, size_t start)
{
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
    state.startIndex = state.survived.size();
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
    for (Object* object : objects)
        if (IsCandidateClass(*object, wantedClass))
            WeakenCandidate(*object, *state);
    return state;
}

void LivenessFromStatics(LivenessState* state)
{
    VORTA_FAIL_COND(state == nullptr, "The liveness pass has not begun");
    if (!state->collected)
    {
        ClearStackBelow();
        CollectAndRecord(*state);
    }
    if (state->callback != nullptr)
        ReportFrom(*state, state->startIndex);
}

void LivenessFromRoot(MonoObject* root, LivenessState* state)
{
    VORTA_FAIL_COND(state == nullptr, "The liveness pass has not begun");
    (void)root;
    LivenessFromStatics(state);
}

void LivenessEnd(LivenessState* state)
{
    if (state == nullptr)
        return;
    for (size_t i = 0; i < state->candidates.size(); ++i)
    {
        MonoObject* target = mono_gchandle_get_target(state->weakHandles[i]);
        mono_gchandle_free(state->weakHandles[i]);
        Object* object = Object::FindLoaded(state->candidates[i]);
        if (object == nullptr)
            continue;
        if (target != nullptr)
            object->ReplaceManagedHandle(NewScriptingGCHandle(target),
                                         reinterpret_cast<ScriptingObjectPtr>(target));
    }
    delete state;
}
