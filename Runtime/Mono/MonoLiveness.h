#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Which engine objects managed code still references, for the unused-asset collection. The
// collector's own marks are not reachable through the runtime's public interface, so the pass
// asks the collector itself: the linked counterparts of the candidate objects are held only
// weakly while a full collection runs, and those that survive it are referenced from managed
// code (a static field, a script's field, a coroutine's locals, a stack). Script instances and
// coroutine enumerators stay strongly held throughout, so everything they reach survives: they
// are the roots. Main thread only.

// (managed objects, count, user data): results in batches of at most 64. The callback runs
// while candidates are held weakly: it must not allocate managed memory or run managed code.
using LivenessCallback = void (*)(MonoObject** objects, size_t count, void* userData);

struct LivenessState
{
    // Reached results already reported, as the index into candidates where a step began.
    size_t startIndex = 0;
    // Candidate engine objects (by instance ID) and the weak handles on their counterparts.
    std::vector<int> candidates;
    std::vector<uint32_t> weakHandles;
    // Filled by the collection: whether each candidate's counterpart survived.
    std::vector<bool> survived;
    bool collected = false;
    MonoClass* wantedClass = nullptr;
    void* userData = nullptr;
    LivenessCallback callback = nullptr;
};

// The counterparts of every loaded engine object except script components (roots) whose
// managed class is the wanted class or derives from it (null: every class) become candidates;
// their pinned handles are swapped for weak ones. The object-count hint sizes the lists.
LivenessState* LivenessBegin(MonoClass* wantedClass, size_t objectCountHint, LivenessCallback callback,
                             void* userData);
// Runs the full collection and reports the candidates that survived it.
void LivenessFromStatics(LivenessState* state);
// The collection already followed every root the engine holds, this one included; reports
// what was reached and not yet reported (nothing, after LivenessFromStatics).
void LivenessFromRoot(MonoObject* root, LivenessState* state);
// Survivors get their pinned handles back (at their new addresses); engine objects whose
// counterpart was collected lose the link (a new counterpart is made on demand). Frees the state.
void LivenessEnd(LivenessState* state);

constexpr size_t kLivenessBatchSize = 64;
