// The Animation component's per-frame work: advancing the states, starting queued plays, and
// sampling: evaluating the playing states' curves and blending them, layer by layer, into the
// bound targets, then the additive pass, then telling the animated transforms.
#include "Runtime/Animation/Animation.h"

#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// A state counts only when its weight is strictly above this, so the weight used by
// PrepareFinalSample must stay slightly larger. The same limit decides when a total of weights is
// too small to divide by.
constexpr float kWeightThreshold = 1e-4f;
constexpr float kFinalSampleWeight = 0.0001001f;

bool Contributes(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.GetEnabled() && state.GetWeight() > kWeightThreshold;
}

bool ContributesTo(const AnimationState& state, int blendMode)
{
    return Contributes(state) && state.GetBlendMode() == blendMode;
}

// Three-way comparison over the shorter length; on a tie the longer name is greater.
int CompareNames(const std::string& a, const std::string& b)
{
    // Bytes are compared as unsigned values, so the order does not depend on the locale.
    const int common = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (common != 0)
        return common;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Weights of `count` states in sort order of which those flagged contribute: higher layers are
// served first, each taking what its weights add up to of what is left, then the weights are
// normalised to add up to 1 (all 0 when they add up to almost nothing).
// Working arrays of the weight calculation: on the stack up to the cached state count (every
// frame of the common case), on the heap beyond it.
template <typename T>
class LayerScratch
{
public:
    // Every element starts at zero on either path. CalculateLayerWeights relies on that: it adds
    // into the sums and leaves the group of a state that does not contribute at 0.
    explicit LayerScratch(size_t size)
    {
        if (size > kInline)
        {
            m_Heap.assign(size, T());
            m_Data = m_Heap.data();
        }
        else
            std::fill_n(m_Inline, size, T());
    }
    T& operator[](size_t i) { return m_Data[i]; }

private:
    // The extra slot is for the sums, which are requested with one element more than there are
    // states.
    static constexpr size_t kInline = Animation::kMaxCachedStates + 1;
    T m_Inline[kInline];
    std::vector<T> m_Heap;
    // Points into the object itself unless the heap is used, so an instance must not be copied:
    // the copy would read and write the first one's array.
    T* m_Data = m_Inline;
};

// Say the top layer has one state at 0.25 and the layer below has two at 1. The first group gets
// factor 1 and leaves 0.75; the second adds up to 2, so its factor is 0.75 / 2 = 0.375. The
// weights become 0.25, 0.375 and 0.375. With the top state as the only contributor the total is
// 0.25, and the last step scales it up to 1.
void CalculateLayerWeights(AnimationState* const* states, const bool* contributing, int count, float* weights)
{
    if (count == 1)
    {
        // The steps below for one state, in the same float operations.
        if (!contributing[0])
        {
            weights[0] = 0.0f;
            return;
        }
        // A weight of 0.5 keeps divisor 1 and is then scaled by 1 / 0.5 to 1; a weight of 2 is
        // halved to 1 first. A lone state above the threshold therefore ends at about 1 whatever
        // its weight.
        const float weight = states[0]->GetWeight();
        const float divisor = std::max(0.0f + weight, 1.0f);
        const float scaled = weight * (divisor == 1.0f ? 1.0f : 1.0f / divisor);
        const float total = 0.0f + scaled;
        weights[0] = total == 1.0f ? scaled : (total > kWeightThreshold ? scaled * (1.0f / total) : 0.0f);
        return;
    }
    LayerScratch<float> sums(static_cast<size_t>(count) + 1);
    LayerScratch<int> groups(static_cast<size_t>(count));
    int group = 0;
    int previousLayer = count > 0 ? states[0]->GetLayer() : 0;
    for (int i = 0; i < count; ++i)
    {
        const AnimationState& state = *states[i];
        if (contributing[i])
        {
            if (state.GetLayer() != previousLayer)
                ++group;
            sums[static_cast<size_t>(group)] += state.GetWeight();
            weights[i] = state.GetWeight();
            groups[static_cast<size_t>(i)] = group;
        }
        else
            weights[i] = 0.0f;
        previousLayer = state.GetLayer();
    }
    LayerScratch<float> factors(static_cast<size_t>(group) + 1);
    float remaining = 1.0f;
    for (int g = 0; g <= group; ++g)
    {
        const float sum = sums[static_cast<size_t>(g)];
        // Dividing by 1 is exact: skipping it keeps every bit of the result.
        const float divisor = std::max(sum, 1.0f);
        factors[static_cast<size_t>(g)] = divisor == 1.0f ? remaining : remaining / divisor;
        // A group whose weights add up to 1 or more leaves nothing for the groups after it. The
        // clamp keeps a sum such as 2 from handing down a negative share.
        remaining = std::max(remaining - remaining * sum, 0.0f);
    }
    float total = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // A state that does not contribute has group 0 here, but its weight is already 0, so the
        // factor makes no difference.
        weights[i] *= factors[static_cast<size_t>(groups[static_cast<size_t>(i)])];
        total += weights[i];
    }
    if (total == 1.0f)
        return;
    const float scale = total > kWeightThreshold ? 1.0f / total : 0.0f;
    for (int i = 0; i < count; ++i)
        weights[i] = total > kWeightThreshold ? weights[i] * scale : 0.0f;
}

// A sum of weighted quaternions is generally not of unit length. One that is nearly zero has no
// usable direction, and dividing by its length would give huge or undefined values, so the
// identity is used.
inline Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    const float length = std::sqrt(Dot(q, q));
    if (length < 1e-5f)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

// The after-write notification of float and bool targets, once per run of curves on one object.
class AwakeTracker
{
public:
    // Transform curves are ignored and do not end a run. An object is notified when a float or
    // bool curve of another object follows, so its whole run is written by then. Objects in the
    // order A, A, B, A give three notifications: A, B and A.
    void Wrote(const BoundCurve& curve)
    {
        const uint32_t kind = curve.boundType & 0xF;
        if (kind != kBoundFloat && kind != kBoundBool)
            return;
        if (m_Last != nullptr && m_Last->targetObject != curve.targetObject)
            AnimationBinder::SetValueAwakeGeneric(*m_Last);
        // The curve is kept by address, so the array of bound curves must not be reallocated while
        // the tracker lives.
        m_Last = &curve;
    }
    // No later curve ends the last run, so the end of the blend loop's scope does.
    ~AwakeTracker()
    {
        if (m_Last != nullptr)
            AnimationBinder::SetValueAwakeGeneric(*m_Last);
    }

private:
    const BoundCurve* m_Last = nullptr;
};

// Blends bound curve k over the states that adds(j) accepts, in their order, and writes the sum
// to the curve's target. Each kind's sum is a local of its own, so that it stays in registers.
// Unless AlwaysWrite, a curve that no state added to is left as it is.
template <bool AlwaysWrite, typename Adds>
void BlendCurve(const BoundCurve& curve, size_t k, AnimationState* const* states, int count, const float* weights,
                Adds adds, AwakeTracker& awake)
{
    bool any = false;
    const uint32_t kind = curve.boundType & 0xF;
    switch (kind)
    {
    case kBoundLocalPosition:
    case kBoundLocalScale:
    {
        Vector3f sum = Vector3f::zero;
        for (int j = 0; j < count; ++j)
            if (adds(j))
            {
                any = true;
                // Slot k of a state's array must hold a curve that fits bound curve k, or null.
                // The bound kind alone decides what the untyped pointer is cast to, and adds(j)
                // has to reject null slots.
                auto* vectors = static_cast<AnimationCurveVector3*>(states[j]->GetCurves()[k]);
                sum = sum + vectors->SampleClamped(states[j]->GetWrappedTime()) * weights[j];
            }
        if (!AlwaysWrite && !any)
            return;
        auto* transform = static_cast<Transform*>(curve.targetObject);
        if (kind == kBoundLocalPosition)
            transform->SetLocalPositionWithoutNotification(sum);
        else
            transform->SetLocalScaleWithoutNotification(sum);
        return;
    }
    case kBoundLocalRotation:
    {
        Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
        for (int j = 0; j < count; ++j)
            if (adds(j))
            {
                any = true;
                auto* rotations = static_cast<AnimationCurveQuaternion*>(states[j]->GetCurves()[k]);
                const Quaternionf q = rotations->SampleClamped(states[j]->GetWrappedTime());
                // q and -q are the same rotation, but adding them would cancel out. Flipping q to
                // the side of the sum avoids that: with a sum of (0, 0, 0, 0.5), a q of (0, 0, 0,
                // -1) is added as (0, 0, 0, 1) times its weight. The first state meets a zero sum,
                // gets dot 0 and keeps its sign.
                const float sign = Dot(q, sum) >= 0.0f ? 1.0f : -1.0f;
                sum = sum + q * (weights[j] * sign);
            }
        if (!AlwaysWrite && !any)
            return;
        static_cast<Transform*>(curve.targetObject)->SetLocalRotationWithoutNotification(NormalizedOrIdentity(sum));
        return;
    }
    default:
    {
        float sum = 0.0f;
        for (int j = 0; j < count; ++j)
            if (adds(j))
            {
                any = true;
                auto* values = static_cast<AnimationCurve*>(states[j]->GetCurves()[k]);
                sum += values->SampleClamped(states[j]->GetWrappedTime()) * weights[j];
            }
        if (!AlwaysWrite && !any)
            return;
        AnimationBinder::SetFloatValue(curve, sum);
        awake.Wrote(curve);
        return;
    }
    }
}
} // namespace

void Animation::SortStates()
{
    // Highest layer first, because CalculateLayerWeights serves the states in list order. Names,
    // also descending, settle the order within a layer; states equal in both may end up either way
    // round.
    std::sort(m_States.begin(), m_States.end(), [](const AnimationState* a, const AnimationState* b) {
        if (a->GetLayer() != b->GetLayer())
            return a->GetLayer() > b->GetLayer();
        return CompareNames(a->GetName(), b->GetName()) > 0;
    });
    // The bits of stateMask stand for positions in the active cache, which sorting can change. A
    // count of 0 makes the next cache update that finds contributing states build the masks again.
    m_ActiveStateCacheCount = 0;
    m_DirtyMask &= ~kSortDirty;
}

// Sampling comes last so that it sees the outcome of layer syncing, the states' own advance with
// its event handlers, and the queue. States that stopped during this update are sampled one final
// time, in the same pass as those still playing.
void Animation::UpdateAnimation(double globalTime)
{
    // If a handler re-enters this method, only the outermost call flushes the deferred deletions,
    // when no update loop further up is still walking the states.
    ++m_UpdateDepth;
    for (int layer : m_SyncLayers)
        SyncLayerTime(layer);
    bool needSample = false;
    std::vector<AnimationState*> stopped;
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        // True means that a finished fade stopped the state during this call. One that is also
        // marked for removal gets no final sample and is deleted below.
        if (state->GetEnabled() && state->UpdateAnimationState(globalTime, *this) &&
            !state->HasFlag(AnimationState::kMarkedForRemoval))
            stopped.push_back(state);
        // A handler may have removed this state (or others before it) from the list.
        if (i >= m_States.size() || m_States[i] != state)
            continue;
        if (Contributes(*state))
            needSample = true;
        // The state's bits go straight into the component's mask, so both sides must give them the
        // same meaning. They are taken from states that do not contribute as well.
        m_DirtyMask |= state->TakeDirtyMask();
        if (state->HasFlag(AnimationState::kMarkedForRemoval))
        {
            DeleteState(state);
            m_DirtyMask |= kSortDirty;
        }
        else
            ++i;
    }
    ProcessQueue(needSample);
    // Handlers or the queue may have removed a state after it was put on this list, so its pointer
    // must be dropped before it is used.
    stopped.erase(std::remove_if(stopped.begin(), stopped.end(), [&](AnimationState* s) { return !HasState(s); }),
                  stopped.end());
    if (!stopped.empty())
    {
        // Each stopped state gets back the time it had reached and a weight just above the
        // threshold. Alone, that weight is normalised to 1 and the target ends on the pose of that
        // time; next to a state of weight 1 in the same layer it hardly shows.
        for (AnimationState* state : stopped)
            state->PrepareFinalSample();
        SampleInternal();
        for (AnimationState* state : stopped)
            state->RestoreAfterFinalSample();
    }
    else if (needSample)
        SampleInternal();
    if (--m_UpdateDepth == 0)
        FlushDeferredDeletions();
}

void Animation::PrefetchTargets() const
{
    // Only the binding records: their instance IDs are read once they have arrived, when the
    // update starts the lookups.
    const char* bytes = reinterpret_cast<const char*>(m_BoundCurves.data());
    const size_t size = m_BoundCurves.size() * sizeof(BoundCurve);
    for (size_t offset = 0; offset < size; offset += 64)
        __builtin_prefetch(bytes + offset);
}

void Animation::Sample()
{
    bool any = false;
    for (AnimationState* state : m_States)
    {
        // The test is skipped once one contributing state is found, but dirty bits are still
        // collected from every state.
        any = any || Contributes(*state);
        m_DirtyMask |= state->TakeDirtyMask();
    }
    if (any)
        SampleInternal();
}

// Returns true when the cache covers the whole state list, false when the caller has to walk the
// list itself. Masks are rebuilt only if the count or a cached pointer changed; weights are not
// compared, since BlendCached reads them afresh.
bool Animation::UpdateActiveStateCache()
{
    int count = 0;
    bool changed = false;
    size_t visited = 0;
    for (; visited < m_States.size() && count < kMaxCachedStates; ++visited)
    {
        AnimationState* state = m_States[visited];
        if (!ContributesTo(*state, AnimationState::kBlend))
            continue;
        changed = changed || m_ActiveStateCache[count] != state;
        m_ActiveStateCache[count++] = state;
    }
    // The cache filled up before the end of the list. States left over lead here even if they
    // would not contribute.
    if (visited < m_States.size())
        return false;
    if (count == m_ActiveStateCacheCount && !changed)
        return true;
    m_ActiveStateCacheCount = count;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        uint32_t mask = 0;
        for (int j = 0; j < count; ++j)
        {
            void** curves = m_ActiveStateCache[j]->GetCurves();
            // Bit j stands for cache slot j, so kMaxCachedStates can be at most 32. If the first
            // and third cached states animate curve k, the mask is 1 + 4 = 5.
            if (curves != nullptr && curves[k] != nullptr)
                mask |= 1u << j;
        }
        m_BoundCurves[k].stateMask = mask;
    }
    return true;
}

void Animation::CheckTargetsAlive()
{
    // Nothing destroyed and no instance ID released since every target was last found: they all
    // still are, and the lookups can wait until something is.
    const uint64_t generation = Object::DestructionGeneration();
    if (generation == m_TargetsAliveAt)
        return;
    // Curves of one target sit next to each other: one lookup per run of them, all of them started
    // together so that their cache misses overlap.
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
        if (k == 0 || m_BoundCurves[k].targetInstanceID != m_BoundCurves[k - 1].targetInstanceID)
            PrefetchLoadedInstanceID(m_BoundCurves[k].targetInstanceID);
    const BoundCurve* checked = nullptr;
    for (const BoundCurve& curve : m_BoundCurves)
    {
        if (checked != nullptr && checked->targetInstanceID == curve.targetInstanceID &&
            checked->targetObject == curve.targetObject)
            continue;
        // An ID that finds nothing, or a different object, means the stored pointer must not be
        // used again. The generation is not recorded on this path, so the next call checks the
        // targets anew.
        if (Object::FindLoaded(curve.targetInstanceID) != curve.targetObject)
        {
            ClearBindings();
            m_DirtyMask |= kRebindDirty;
            return;
        }
        checked = &curve;
    }
    m_TargetsAliveAt = generation;
}

void Animation::SampleInternal()
{
    // This can raise kRebindDirty, so it has to run before the rebuild. Sorting in turn precedes
    // the cache update, which fills its slots in list order.
    CheckTargetsAlive();
    if ((m_DirtyMask & kRebindDirty) != 0)
        RebuildBindings();
    if ((m_DirtyMask & kSortDirty) != 0)
        SortStates();
    if (m_BoundCurves.empty())
        return;
    if (UpdateActiveStateCache())
    {
        if (m_ActiveStateCacheCount > 0)
            BlendCached();
    }
    else
        BlendGeneric();
    // Additive states offset what the transforms hold at this moment, so the blended values must
    // already be written.
    BlendAdditive();
    const int changed = static_cast<int>(m_TransformChangeMask) | (m_AnimatePhysics ? 16 : 0);
    // The setters used by the blend passes do not notify, so a transform hears of its position,
    // rotation and scale changes together.
    for (Transform* transform : m_AnimatedTransforms)
        transform->NotifyTransformChanged(changed);
}

void Animation::BlendCached()
{
    const int count = m_ActiveStateCacheCount;
    float weights[kMaxCachedStates];
    bool contributing[kMaxCachedStates];
    bool computed = false;
    uint32_t previousMask = 0;
    AwakeTracker awake;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        const BoundCurve& curve = m_BoundCurves[k];
        const uint32_t kind = curve.boundType & 0xF;
        if (curve.stateMask == 0 || kind == kBoundNone)
            continue;
        // The weights depend on a curve only through the set of states that animate it, so a run
        // of curves with equal masks shares one calculation.
        if (!computed || curve.stateMask != previousMask)
        {
            for (int j = 0; j < count; ++j)
                contributing[j] = (curve.stateMask & (1u << j)) != 0;
            CalculateLayerWeights(m_ActiveStateCache, contributing, count, weights);
            previousMask = curve.stateMask;
            computed = true;
        }
        BlendCurve<true>(curve, k, m_ActiveStateCache, count, weights, [&](int j) { return contributing[j]; }, awake);
    }
}

void Animation::BlendGeneric()
{
    const int count = static_cast<int>(m_States.size());
    std::vector<float> weights(static_cast<size_t>(count));
    // A std::vector<bool> packs its elements and cannot supply the bool pointer that
    // CalculateLayerWeights takes.
    std::unique_ptr<bool[]> contributing(new bool[static_cast<size_t>(count)]);
    AwakeTracker awake;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        const BoundCurve& curve = m_BoundCurves[k];
        const uint32_t kind = curve.boundType & 0xF;
        if (kind == kBoundNone)
            continue;
        for (int j = 0; j < count; ++j)
        {
            void** curves = m_States[static_cast<size_t>(j)]->GetCurves();
            contributing[static_cast<size_t>(j)] = ContributesTo(*m_States[static_cast<size_t>(j)], AnimationState::kBlend) &&
                                                   curves != nullptr && curves[k] != nullptr;
        }
        CalculateLayerWeights(m_States.data(), contributing.get(), count, weights.data());
        // A state whose share was used up by higher layers is passed over. If no state is left for
        // a curve, its target keeps its present value.
        BlendCurve<false>(curve, k, m_States.data(), count, weights.data(),
                          [&](int j) { return contributing[static_cast<size_t>(j)] && weights[static_cast<size_t>(j)] > kWeightThreshold; },
                          awake);
    }
}

void Animation::BlendAdditive()
{
    std::vector<AnimationState*> additive;
    for (AnimationState* state : m_States)
        if (ContributesTo(*state, AnimationState::kAdditive))
            additive.push_back(state);
    if (additive.empty())
        return;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        const BoundCurve& curve = m_BoundCurves[k];
        const uint32_t kind = curve.boundType & 0xF;
        // Float and bool targets take no additive animation and keep their blended value.
        if (kind != kBoundLocalPosition && kind != kBoundLocalScale && kind != kBoundLocalRotation)
            continue;
        auto* transform = static_cast<Transform*>(curve.targetObject);
        Vector3f vector = kind == kBoundLocalPosition ? transform->GetLocalPosition() : transform->GetLocalScale();
        Quaternionf rotation = transform->GetLocalRotation();
        bool any = false;
        for (AnimationState* state : additive)
        {
            void** curves = state->GetCurves();
            if (curves == nullptr || curves[k] == nullptr)
                continue;
            any = true;
            // Additive weights are not split between layers or normalised; each is only capped at
            // 1.
            const float w = std::min(state->GetWeight(), 1.0f);
            const float time = state->GetWrappedTime();
            if (kind == kBoundLocalRotation)
            {
                auto* rotations = static_cast<AnimationCurveQuaternion*>(curves[k]);
                // The clip acts as a difference from its first key, so the curve needs at least
                // one key.
                const Quaternionf reference = rotations->GetKey(0).value;
                Quaternionf d = Conjugate(reference) * rotations->SampleClamped(time);
                if (d.w < 0.0f)
                    d = -d;
                // Blends from the identity towards d. Half of a 180 degree turn about x, d = (1,
                // 0, 0, 0) with w = 0.5, gives (0.5, 0, 0, 0.5), which normalises to a 90 degree
                // turn.
                const Quaternionf scaled = NormalizedOrIdentity(Quaternionf(d.x * w, d.y * w, d.z * w, 1.0f + (d.w - 1.0f) * w));
                rotation = rotation * scaled;
            }
            else
            {
                auto* vectors = static_cast<AnimationCurveVector3*>(curves[k]);
                // With a first key of 2, a sample of 5 and a weight of 0.5, this adds 1.5.
                vector = vector + (vectors->SampleClamped(time) - vectors->GetKey(0).value) * w;
            }
        }
        if (!any)
            continue;
        if (kind == kBoundLocalRotation)
            transform->SetLocalRotationWithoutNotification(NormalizedOrIdentity(rotation));
        else if (kind == kBoundLocalPosition)
            transform->SetLocalPositionWithoutNotification(vector);
        else
            transform->SetLocalScaleWithoutNotification(vector);
    }
}
