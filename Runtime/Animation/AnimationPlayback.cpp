// The Animation component's playback: play, cross-fade, blend, queue, stop, rewind, and the
// queue and layer synchronisation that the per-frame update runs.
#include "Runtime/Animation/Animation.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/TimeManager.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr const char* kNotFoundMessage =
    "The animation state %s could not be played because it couldn't be found!\nPlease attach an animation clip "
    "with the name '%s' or call this function only for existing animations.";
constexpr const char* kNotAttachedMessage =
    "The animation state %s could not be played because it is not attached to the animation component!\nYou have "
    "to provide an animation state that is attached to the same animation component.";
// A fade of this length or shorter is applied at once instead of being spread over time.
constexpr float kShortestFade = 0.001f;


// The mode is tested as a bit mask: mode 0 affects only states on the same layer, while a mode
// with the kPlayAllLayers bit affects every layer.
bool AffectsLayer(int mode, const AnimationState& a, const AnimationState& b)
{
    return (mode & Animation::kPlayAllLayers) != 0 || a.GetLayer() == b.GetLayer();
}
} // namespace

bool Animation::Play(const std::string& name, int mode)
{
    // The two zeros ask QueueCrossFade to wait for the playing states instead of starting now, and
    // to affect only the state's own layer when its turn comes.
    if (mode == kPlayQueued)
        QueueCrossFade(name, 0.0f, 0, 0);
    else
        CrossFade(name, 0.0f, mode);
    return true;
}

bool Animation::Play(AnimationState& state, int mode)
{
    if (mode == kPlayQueued)
        QueueCrossFade(state, 0.0f, 0, 0);
    else
        CrossFade(state, 0.0f, mode, true);
    return true;
}

bool Animation::PlayDefaultAnimation(int mode)
{
    AnimationClip* clip = m_Animation.Deref();
    if (clip == nullptr)
        return false;
    if (AnimationState* state = GetStateWithClip(clip))
    {
        Play(*state, mode);
        return true;
    }
    VORTA_LOG("Default clip could not be found in attached animations list.");
    return false;
}

void Animation::CrossFade(const std::string& name, float fadeLength, int mode)
{
    if (AnimationState* state = GetState(name))
        CrossFade(*state, fadeLength, mode, true);
    else
        VORTA_ERROR_OBJECT(GetInstanceID(), kNotFoundMessage, name.c_str(), name.c_str());
}

void Animation::CrossFade(AnimationState& target, float fadeLength, int mode, bool clearQueued)
{
    bool found = false;
    for (AnimationState* state : m_States)
    {
        if (!AffectsLayer(mode, *state, target))
            continue;
        if (state == &target)
        {
            found = true;
            state->SetEnabled(true);
            if (fadeLength > kShortestFade)
                state->SetWeightTarget(1.0f, fadeLength, false);
            else
                state->SetWeightImmediate(1.0f, false);
            state->SetAutoFadeLength(fadeLength);
        }
        else if (fadeLength > kShortestFade)
            state->SetWeightTarget(0.0f, fadeLength, true);
        else
        {
            state->Stop();
            state->SetWeight(0.0f);
        }
    }
    if (clearQueued)
    {
        // The index advances only past items that are kept, because erasing moves the next item
        // into the current slot.
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* queued = m_Queue[i].state;
            if (!AffectsLayer(mode, *queued, target))
            {
                ++i;
                continue;
            }
            queued->Stop();
            // The queue only borrows the clone, which is also in m_States, so it is flagged for
            // removal there rather than deleted here.
            queued->SetFlag(AnimationState::kMarkedForRemoval | AnimationState::kDeleteWhenStopped, true);
            m_Queue.erase(m_Queue.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (!found)
        VORTA_ERROR_OBJECT(GetInstanceID(), kNotAttachedMessage, target.GetName().c_str());
}

void Animation::Blend(const std::string& name, float targetWeight, float fadeLength)
{
    if (AnimationState* state = GetState(name))
        Blend(*state, targetWeight, fadeLength);
    else
        VORTA_ERROR_OBJECT(GetInstanceID(), kNotFoundMessage, name.c_str(), name.c_str());
}

void Animation::Blend(AnimationState& state, float targetWeight, float fadeLength)
{
    if (!HasState(&state))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), kNotAttachedMessage, state.GetName().c_str());
        return;
    }
    // Unlike CrossFade, this leaves the weights of the other states and the queue alone.
    state.SetEnabled(true);
    state.SetWeightTarget(targetWeight, fadeLength, false);
    state.SetAutoFadeLength(fadeLength);
}

AnimationState* Animation::QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode)
{
    if (AnimationState* state = GetState(name))
        return QueueCrossFade(*state, fadeLength, queueMode, playMode);
    VORTA_ERROR_OBJECT(GetInstanceID(), kNotFoundMessage, name.c_str(), name.c_str());
    return nullptr;
}

// Always works on a clone, so the original can keep playing while its copy waits or fades in. A
// non-zero queueMode starts the clone now, which also clears affected queue items; zero leaves it
// to ProcessQueue.
AnimationState* Animation::QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode)
{
    AnimationState* clone = CreateQueuedClone(state);
    if (clone == nullptr)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), kNotAttachedMessage, state.GetName().c_str());
        return nullptr;
    }
    clone->SetFlag(AnimationState::kDeleteWhenStopped, true);
    if (queueMode != 0)
        CrossFade(*clone, fadeLength, playMode, true);
    else
        m_Queue.push_back(QueuedItem{playMode, 0, fadeLength, clone});
    return clone;
}

AnimationState* Animation::CreateQueuedClone(AnimationState& state)
{
    BuildAnimationStates();
    if (!HasState(&state))
        return nullptr;
    auto* clone = new AnimationState();
    clone->Init(state.GetName() + " - Queued Clone", state.GetClip(), GetAnimationTime(), state.GetWrapMode(), true);
    // The clone has a name of its own, so the parent name is what lets Stop and IsPlaying find it
    // under the name the caller knows.
    clone->SetParentName(state.GetName());
    clone->SetLayer(state.GetLayer());
    clone->ShareCurves(state);
    clone->ClearDirtyMask();
    m_States.push_back(clone);
    // The clone was appended at the end, so the states have to be sorted again.
    m_DirtyMask |= kSortDirty;
    return clone;
}

void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
    m_Queue.clear();
}

void Animation::Stop(const std::string& name)
{
    for (AnimationState* state : m_States)
    {
        // A clone answers to its parent's name, so stopping "walk" also stops its queued copies.
        const std::string& own = state->HasFlag(AnimationState::kIsClone) ? state->GetParentName() : state->GetName();
        if (own == name)
            state->Stop();
    }
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                 [&](const QueuedItem& item) { return item.state->GetParentName() == name; }),
                  m_Queue.end());
}

void Animation::Rewind()
{
    for (AnimationState* state : m_States)
        state->SetTime(0.0f);
}

void Animation::Rewind(const std::string& name)
{
    if (m_States.empty())
        return;
    // Only the first state with exactly this name is rewound; clones, which carry a suffix, are
    // not matched.
    for (AnimationState* state : m_States)
        if (state->GetName() == name)
        {
            state->SetTime(0.0f);
            return;
        }
}

bool Animation::IsPlaying()
{
    for (AnimationState* state : m_States)
        if (state->GetEnabled())
            return true;
    return false;
}

bool Animation::IsPlaying(const std::string& name)
{
    for (AnimationState* state : m_States)
        if (state->GetEnabled() &&
            (state->GetName() == name || (state->HasFlag(AnimationState::kIsClone) && state->GetParentName() == name)))
            return true;
    return false;
}

void Animation::SyncLayer(int layer)
{
    m_SyncLayers.insert(layer);
}

// Starts each queued item once the playing states it waits for have no more time left than its
// fade length. With a state of length 2 at time 1.75, 0.25 is left: a fade of 0.3 starts now, one
// of 0.2 waits. If nothing is playing, 0 is left and even a zero fade starts.
void Animation::ProcessQueue(bool& needSample)
{
    // Cached results of the scan below; -1 means not computed, which cannot clash with a result
    // because those start from 0.
    float allLayers = -1.0f;
    float oneLayer = -1.0f;
    int oneLayerOf = 0;
    auto remaining = [&](bool all, int layer) {
        float longest = 0.0f;
        for (AnimationState* state : m_States)
        {
            if (!state->GetEnabled() || (!all && state->GetLayer() != layer))
                continue;
            // Wrap modes from kWrapLoop upwards have no end to wait for, so a finite fade is held
            // back while such a state is enabled.
            if (state->GetWrapMode() >= kWrapLoop)
                return std::numeric_limits<float>::infinity();
            longest = std::max(longest, static_cast<float>(state->GetRange().second - state->GetTime()));
        }
        return longest;
    };
    for (size_t i = 0; i < m_Queue.size();)
    {
        const QueuedItem item = m_Queue[i];
        float left;
        if (item.playMode == kPlayAllLayers)
        {
            if (allLayers < 0.0f)
                allLayers = remaining(true, 0);
            left = allLayers;
        }
        else
        {
            if (oneLayer < 0.0f || oneLayerOf != item.state->GetLayer())
            {
                oneLayerOf = item.state->GetLayer();
                oneLayer = remaining(false, oneLayerOf);
            }
            left = oneLayer;
        }
        if (item.fadeLength >= left)
        {
            // Erased before the cross-fade, which works from the copy taken above. clearQueued is
            // false so that the items behind this one survive.
            m_Queue.erase(m_Queue.begin() + static_cast<std::ptrdiff_t>(i));
            CrossFade(*item.state, item.fadeLength, item.playMode, false);
            needSample = true;
            // The cross-fade changed which states are playing, so both cached times are stale. The
            // next item on that layer is then measured against the clone just started.
            allLayers = oneLayer = -1.0f;
        }
        else
            ++i;
    }
}

// Brings the enabled states of a layer into step by averaging speed and time as fractions of each
// length, weighted by state weight. Take lengths 2 and 1, equal weights, speeds of 1 and times 1
// and 0.25: the average speed is 0.75 and the average time 0.375, so the states get speeds 1.5 and
// 0.75 and times 0.75 and 0.375.
void Animation::SyncLayerTime(int layer)
{
    float weightSum = 0.0f, speedSum = 0.0f, timeSum = 0.0f;
    for (AnimationState* state : m_States)
    {
        if (!state->GetEnabled() || state->GetLayer() != layer)
            continue;
        const float length = state->GetRange().second;
        // A clip without length has no normalised time to share.
        if (!(length > 0.0f) || !std::isfinite(length))
            continue;
        // Negative weights count as zero, so they cannot cancel out the sum used as divisor.
        const float weight = std::max(state->GetWeight(), 0.0f);
        weightSum += weight;
        speedSum += weight * (state->GetSpeed() / length);
        timeSum += weight * static_cast<float>(state->GetTime() / length);
    }
    // With almost no total weight there is no meaningful average, so the states keep their own
    // time. The negated test also catches NaN.
    if (!(weightSum > 1e-4f))
        return;
    const float speed = speedSum / weightSum;
    const float time = timeSum / weightSum;
    for (AnimationState* state : m_States)
    {
        const float length = state->GetRange().second;
        if (!state->GetEnabled() || state->GetLayer() != layer || !(length > 0.0f) || !std::isfinite(length))
            continue;
        // States of zero weight are aligned too, although they did not influence the average, so
        // one that fades in later is already in step.
        state->SetPlaybackSpeed(length * speed);
        state->SetTime(length * time);
    }
}
