#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Which engine objects managed code still references, for the unused-asset collection. The
// collector's own marks are not reachable through the runtime's public interface, so the pass
// asks the collector itself: the linked counterparts of the candidate objects are held only
// weakly while a full collection runs, and those that survive it are referenced from managed
// code (a static field, a script's field, a coroutine's locals, a stack). Script components and
// coroutine enumerators stay strongly held throughout, so everything they reach survives: they
// are the roots. Script objects (script instances without a game object) are candidates too, but
// their managed instances hold script state and must outlive the pass whatever it finds: each is
// handed to a finalizable sentinel that nothing references, so the collection tells apart
// instances reached from managed code (short weak handle kept) from those only the sentinel
// keeps (short weak handle cleared, instance kept for finalization), and every instance is held
// strongly again right after. Main thread only.

// (managed objects, count, user data): results in batches of at most 64. The callback runs
// while candidates are held weakly: it must not allocate managed memory or run managed code.
using LivenessCallback = void (*)(MonoObject** objects, size_t count, void* userData);

struct LivenessState
{
    // Reached results already reported, as the index into candidates where a step began.
    size_t startIndex = 0;
    // Candidate engine objects (by instance ID) and the handles on their counterparts: a short
    // weak one (cleared once only finalization keeps the counterpart) and a long one (cleared
    // when the counterpart is gone).
    std::vector<int> candidates;
    std::vector<uint32_t> weakHandles;
    std::vector<uint32_t> longWeakHandles;
    std::vector<bool> isScriptObject;
    // Filled by the collection: whether each candidate's counterpart was reached from managed
    // code, and whether it is still alive at all.
    std::vector<bool> survived;
    std::vector<bool> alive;
    // Script objects whose instances only their sentinels kept, by instance ID.
    std::vector<int> sentinelOnlyScriptObjects;
    bool sentinelOnlyReported = false;
    // Script objects left strongly held because the sentinels were unavailable: reported as
    // reached by LivenessFromStatics.
    std::vector<int> unwatchedScriptObjects;
    // Strong handles on the sentinels until the collection, then long weak ones; and the strong
    // handle on the sentinels' rescue slots.
    std::vector<uint32_t> sentinelHandles;
    uint32_t rescueHandle = 0;
    bool collected = false;
    MonoClass* wantedClass = nullptr;
    void* userData = nullptr;
    LivenessCallback callback = nullptr;
};

// The counterparts of every loaded engine object except script components (roots) whose
// managed class is the wanted class or derives from it (null: every class) become candidates;
// their pinned handles are swapped for weak ones (a script object's for its sentinel's). The
// object-count hint sizes the lists.
LivenessState* LivenessBegin(MonoClass* wantedClass, size_t objectCountHint, LivenessCallback callback,
                             void* userData);
// Runs the full collection and reports the candidates managed code reaches. Script objects hold
// their instances strongly again when it returns.
void LivenessFromStatics(LivenessState* state);
// The collection already followed every root the engine holds, this one included; reports
// what was reached and not yet reported. A root that is the instance of a script object no
// managed code reaches was not followed by the collection: the first such root reports every
// candidate that only such instances (or other finalizable garbage) keep, which may keep some
// for one collection longer than needed but never frees what a kept script object references.
void LivenessFromRoot(MonoObject* root, LivenessState* state);
// Survivors get their pinned handles back (at their new addresses); engine objects whose
// counterpart was collected lose the link (a new counterpart is made on demand). Frees the state.
void LivenessEnd(LivenessState* state);

constexpr size_t kLivenessBatchSize = 64;
