/*
 * Keeps the playback of one clip: its time, weight, fades, event position and the curves it lends
 * to sampling. An update advances the unwrapped time, maps it into the clip's range by wrap mode,
 * fires the events passed on the way and then moves the fades, which may stop the state. Event
 * handlers can change the state in the middle of that, so the event code compares time, speed and
 * cursor with their values on entry. Setters that move the time or reverse the direction make the
 * cursor search again. Changes that affect bindings or sort order are only recorded as dirty bits,
 * which the owning component collects later.
 */
#include "Runtime/Animation/AnimationState.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include <mono/metadata/object.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

int Sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

// floor((time - start) / length) in float, negative quotients rounded down.
int CycleOf(double time, const std::pair<float, float>& range)
{
    const float length = range.second - range.first;
    float quotient = static_cast<float>(time - range.first) / length;
    if (quotient < 0.0f)
        quotient += -0.99999994f;
    return static_cast<int>(quotient);
}

// False for an empty or reversed range and for one with an infinite or undefined end.
bool HasUsableRange(const std::pair<float, float>& range)
{
    return std::isfinite(range.first) && std::isfinite(range.second) && range.second > range.first;
}

} // namespace

double GetAnimationTime()
{
    TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the clock reads 0.
    return time != nullptr ? time->GetCurTime() : 0.0;
}

float WrapTime(float time, const std::pair<float, float>& range, int wrapMode)
{
    const float start = range.first;
    const float stop = range.second;
    // Times inside the range are the same in every mode. The end itself is not inside: looping
    // maps it to the start, the other wrapping modes leave it at the end.
    if (time >= start && time < stop)
        return time;
    switch (wrapMode)
    {
    case kWrapOnce:
    case kWrapClampForever:
        return time >= stop ? stop : start;
    case kWrapLoop:
    case kWrapPingPong:
    {
        // A range without length (or without numbers) has nothing to repeat over.
        if (!HasUsableRange(range))
            return start;
        const float length = stop - start;
        const float t = time - start;
        if (wrapMode == kWrapLoop)
            return start + (t - length * std::floor(t / length));
        // Goes up for one length and down for the next. In a range of 0 to 2, time 3 gives 0 + 2 -
        // |3 - 0 - 2| = 1, on the way back; time -1 gives 1 as well.
        return start + length - std::fabs(t - 2.0f * length * std::floor(t / (2.0f * length)) - length);
    }
    default:
        return time;
    }
}

AnimationState::~AnimationState()
{
    // The wrapper is cut off first, while the state is still whole; the clip's list lets go of the
    // node last, so that OnClipChanged cannot reach a dead state.
    ReleaseWrapper();
    m_Clip = nullptr;
    m_MixingTransforms.clear();
    FreeCurves();
    m_ClipNode.RemoveFromList();
}

void AnimationState::ReleaseWrapper()
{
    if (m_WrapperHandle == 0)
        return;
    // Scripts that still hold the wrapper find no state behind it.
    if (MonoObject* wrapper = GetScriptingGCHandleTarget(m_WrapperHandle))
        if (MonoClassField* pointer = mono_class_get_field_from_name(mono_object_get_class(wrapper), "m_Ptr"))
        {
            void* none = nullptr;
            mono_field_set_value(wrapper, pointer, &none);
        }
    // The handle is freed even if its target is already gone, and zeroing it makes a second call
    // do nothing.
    FreeScriptingGCHandle(m_WrapperHandle);
    m_WrapperHandle = 0;
}

void AnimationState::Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool isClone)
{
    m_Flags &= ~(kClipHasEvents | kIsClone);
    SetFlag(kIsClone, isClone);
    m_Clip = clip;
    if (clip != nullptr)
    {
        m_Range = clip->GetRange();
        m_ClipNode.RemoveFromList();
        clip->GetAnimationStateList().PushBack(m_ClipNode);
        SetFlag(kClipHasEvents, clip->HasEvents());
    }
    m_Name = name;
    m_BlendMode = kBlend;
    m_Weight = 0.0f;
    m_AutoFadeLength = 0.0f;
    m_WrappedTime = 0.0f;
    m_EventIndex = -1;
    m_Time = 0.0;
    m_LastGlobalTime = globalTime;
    m_Layer = 0;
    m_Speed = 1.0f;
    m_PlaybackSpeed = 1.0f;
    m_Flags &= ~(kFading | kEnabled | kStopWhenFaded | kDeleteWhenStopped | kAutoFadeStarted | kMarkedForRemoval | 0x600u);
    SetCursorState(kCursorSearch);
    // Needs the range, time and speed set above, because it derives both the wrapped time and the
    // stop time from them.
    SetWrapMode(wrapMode);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f, m_Range, m_WrapMode);
    SetCursorState(kCursorSearch);
    // Both bits are raised, so a new state causes new bindings as well as a new sort.
    m_DirtyMask = 3;
}

// The stop time is the end that playback runs towards: for a range of 0 to 2 it is 2 forwards and
// 0 backwards. The repeating and clamping modes have none, hence infinity. It has to be called
// again whenever speed, range or wrap mode change.
void AnimationState::RecomputeStopTime()
{
    if (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce)
        m_StopTime = m_Speed >= 0.0f ? m_Range.second : m_Range.first;
    else
        m_StopTime = m_Speed >= 0.0f ? kInfinity : -kInfinity;
}

void AnimationState::SetTime(float time)
{
    m_Time = time;
    m_WrappedTime = WrapTime(time, m_Range, m_WrapMode);
    // The event index belonged to the old time. The next update looks for the first event from the
    // new one, and events jumped over do not fire.
    SetCursorState(kCursorSearch);
}

void AnimationState::SetWrapMode(int wrapMode)
{
    m_WrapMode = wrapMode;
    m_WrappedTime = WrapTime(static_cast<float>(m_Time), m_Range, m_WrapMode);
    RecomputeStopTime();
}

void AnimationState::SetSpeed(float speed)
{
    // A parked cursor sits on an event that has already fired and whose handler set the speed to
    // 0. Resuming steps over it so that it does not fire twice.
    if (GetCursorState() == kCursorParked && speed != 0.0f)
    {
        int direction = speed > 0.0f ? 1 : -1;
        // On odd ping-pong cycles the clip runs against the sign of the speed. With the cursor on
        // event 2 and a speed of 1, the next event is then 1, not 3.
        if (m_WrapMode == kWrapPingPong && HasUsableRange(m_Range) && (CycleOf(m_Time, m_Range) & 1) != 0)
            direction = -direction;
        SetCursorState(kCursorValid);
        m_EventIndex += direction > 0 ? 1 : -1;
    }
    else if (Sign(m_Speed) != Sign(speed))
        SetCursorState(kCursorSearch);
    m_Speed = speed;
    m_PlaybackSpeed = speed;
    RecomputeStopTime();
}

void AnimationState::SetEnabled(bool enabled)
{
    // The clock is not followed while the state is disabled. Without this restart, the first
    // update would jump by the whole time spent disabled.
    if (enabled && !GetEnabled())
        m_LastGlobalTime = GetAnimationTime();
    SetFlag(kEnabled, enabled);
}

void AnimationState::SetLayer(int layer)
{
    m_Layer = layer;
    // States are sorted by layer, so the order has to be renewed before the next blend.
    m_DirtyMask |= 2;
}

void AnimationState::SetWeightTarget(float target, float length, bool stopWhenFaded)
{
    // Going from 0.25 to 1 in 0.5 seconds gives a speed of 1.5 per second. Lengths up to a
    // millisecond get a speed so high that the next update practically completes the fade.
    float speed = static_cast<double>(length) > 0.001 ? (target - m_Weight) / length : (target - m_Weight) * 100000.0f;
    const bool sameTarget = HasFlag(kFading) && std::fabs(m_FadeTarget - target) < 1e-4f;
    // Asking again for the same target must not slow the fade down. Halfway through a one-second
    // fade from 0 to 1, the same request yields 0.5 per second, and the running speed of 1 is
    // kept.
    if (!(sameTarget && std::fabs(m_FadeSpeed) > std::fabs(speed)))
        m_FadeSpeed = speed;
    // A weight already at its target would give speed 0, and such a fade would never count as
    // complete, nor stop the state if asked to. The high speed overshoots in the next update with
    // time in it and ends there.
    if (std::fabs(m_FadeSpeed) < 1e-4f)
        m_FadeSpeed = 100000.0f;
    m_FadeTarget = target;
    m_Flags |= kFading;
    SetFlag(kStopWhenFaded, stopWhenFaded);
    m_Flags &= ~kAutoFadeStarted;
}

void AnimationState::SetWeightImmediate(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    m_Flags &= ~(kFading | kStopWhenFaded | kAutoFadeStarted);
    SetFlag(kStopWhenFaded, stopWhenFaded);
}

void AnimationState::Stop()
{
    // Only a state that was still enabled is marked; stopping it again has no such effect.
    // UpdateAnimation does the deleting.
    if (GetEnabled() && HasFlag(kDeleteWhenStopped))
        m_Flags |= kMarkedForRemoval;
    m_Flags &= ~kEnabled;
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f, m_Range, m_WrapMode);
    m_Flags &= ~(kFading | kStopWhenFaded);
    SetCursorState(kCursorSearch);
}

// Returns true only if the end of the fade also stopped the state. The weight counts as arrived
// once it has passed the target, and is then set to it exactly.
bool AnimationState::UpdateFadeWeight(float deltaTime, bool forceEnd)
{
    m_Weight += m_FadeSpeed * deltaTime;
    const bool complete = forceEnd || (m_FadeSpeed > 0.0f && m_Weight > m_FadeTarget) ||
                          (m_FadeSpeed <= 0.0f && m_Weight < m_FadeTarget);
    if (!complete)
        return false;
    m_Weight = m_FadeTarget;
    m_Flags &= ~(kFading | kAutoFadeStarted);
    if (HasFlag(kStopWhenFaded))
    {
        // Stop rewinds the time, so the time reached is saved first; PrepareFinalSample needs it
        // for the last pose.
        m_WrappedTimeAtStop = m_WrappedTime;
        Stop();
        return true;
    }
    return false;
}

bool AnimationState::UpdateFading(float deltaTime)
{
    bool result = false;
    if (!HasFlag(kAutoFadeStarted) && (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce))
    {
        // How far playback is past the point where the automatic fade begins. With a stop time of
        // 2 and a fade length of 0.5, a time of 1.6 is 0.1 past it. Backwards the point lies above
        // the stop time.
        const float overshoot = m_Speed >= 0.0f
                                    ? static_cast<float>(m_Time - (static_cast<double>(m_StopTime) - m_AutoFadeLength))
                                    : static_cast<float>(static_cast<double>(m_StopTime) + m_AutoFadeLength - m_Time);
        if (overshoot > 0.0f)
        {
            SetWeightTarget(0.0f, m_AutoFadeLength, true);
            // SetWeightTarget clears this flag, so it can only be set afterwards.
            m_Flags |= kAutoFadeStarted;
            // A length of 0 ends the fade here. Stop then clears kFading, so the step below is
            // skipped and the result stays true.
            result = UpdateFadeWeight(overshoot, m_AutoFadeLength == 0.0f);
        }
    }
    if (HasFlag(kFading))
        result = UpdateFadeWeight(deltaTime, false);
    return result;
}

// Fires the events from the cursor up to and including the time `to`. Returns true when the caller
// may go on with the next pass, also when there was nothing to fire, and false when a handler
// changed the course of playback or took the clip away.
bool AnimationState::FireEvents(float to, bool forward, Animation& owner, float passStart, double passStartTime,
                                bool reversed)
{
    if (m_Clip == nullptr)
        return true;
    const float entryWrapped = m_WrappedTime;
    const float entrySpeed = m_PlaybackSpeed;
    const AnimationClip::Events& events = m_Clip->GetEvents();
    const int count = static_cast<int>(events.size());
    if (GetCursorState() == kCursorSearch)
    {
        // Events must be sorted by time. One exactly at the present time is included, so an event
        // at 0 fires when playback starts from 0.
        int found = -1;
        if (forward)
        {
            for (int i = 0; i < count && found < 0; ++i)
                if (events[static_cast<size_t>(i)].time >= entryWrapped)
                    found = i;
        }
        else
        {
            for (int i = count - 1; i >= 0 && found < 0; --i)
                if (events[static_cast<size_t>(i)].time <= entryWrapped)
                    found = i;
        }
        if (found < 0)
            SetCursorState(kCursorNoEvent);
        else
        {
            m_EventIndex = found;
            SetCursorState(kCursorValid);
        }
    }
    if (GetCursorState() != kCursorValid)
        return true;
    // Size and entry are read from the clip in each round, because a handler may have added or
    // removed events.
    while (m_EventIndex >= 0 && m_EventIndex < static_cast<int>(m_Clip->GetEvents().size()))
    {
        const float eventTime = m_Clip->GetEvents()[static_cast<size_t>(m_EventIndex)].time;
        if ((forward && eventTime > to) || (!forward && eventTime < to))
            return true;
        // The handler may edit the clip: it fires a copy.
        AnimationEvent event = m_Clip->GetEvents()[static_cast<size_t>(m_EventIndex)];
        FireAnimationEvent(event, this, owner);
        if (m_Clip == nullptr)
            return false;
        // Only a handler can have asked for a new search here, by moving the time, stopping the
        // state or changing the speed's sign. If the time moved or the direction is unchanged, the
        // handler's position stands.
        if (GetCursorState() == kCursorSearch)
        {
            if (Sign(m_PlaybackSpeed) == Sign(entrySpeed) || m_WrappedTime != entryWrapped)
                return false;
            // The event reversed or stopped playback without moving the time: the state stays on
            // the event.
            const double offset = static_cast<double>(eventTime) - passStart;
            // Turns the event's clip time into unwrapped time. If the pass began at unwrapped time
            // 4 with clip time 0, an event at 0.5 puts the state at 4.5.
            m_Time = reversed ? passStartTime - offset : passStartTime + offset;
            m_WrappedTime = eventTime;
            if (m_PlaybackSpeed == 0.0f)
                SetCursorState(kCursorParked);
            else
            {
                SetCursorState(kCursorValid);
                // Playback now runs the other way, so the next event is the one before this one;
                // the event itself does not fire again.
                m_EventIndex += forward ? -1 : 1;
            }
            return false;
        }
        m_EventIndex += forward ? 1 : -1;
    }
    return true;
}

bool AnimationState::UpdateAnimationState(double globalTime, Animation& owner)
{
    const float delta = static_cast<float>(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    const float d = delta * m_PlaybackSpeed;
    // Fades go by elapsed time, not by playback speed, so a paused state still fades.
    if (d == 0.0f)
        return UpdateFading(delta);

    const double previousTime = m_Time;
    m_Time += d;
    const float w0 = m_WrappedTime;
    const float u = w0 + d;
    const float start = m_Range.first;
    const float stop = m_Range.second;
    const bool events = HasFlag(kClipHasEvents) && m_Clip != nullptr && m_Clip->HasEvents();
    const bool forward = m_PlaybackSpeed >= 0.0f;
    float newWrapped = u;
    switch (m_WrapMode)
    {
    case kWrapDefault:
        if (events)
            FireEvents(u, forward, owner, start, start, false);
        break;
    case kWrapOnce:
    case kWrapClampForever:
        newWrapped = static_cast<float>(std::clamp(m_Time, static_cast<double>(start), static_cast<double>(stop)));
        if (events)
            FireEvents(static_cast<float>(m_Time), forward, owner, start, start, false);
        break;
    case kWrapLoop:
    {
        const float length = stop - start;
        if (!HasUsableRange(m_Range))
        {
            newWrapped = start;
            break;
        }
        const double time = m_Time;
        auto loopMapping = [&] {
            const double t = time - start;
            return static_cast<float>(start + (t - length * std::floor(t / length)));
        };
        if (u >= stop)
        {
            newWrapped = loopMapping();
            if (events)
            {
                // The unwrapped time at which the ending pass began. In a range of 0 to 2, going
                // from 3.9 to 4.2 wraps to 0.2, and the pass began at 4.2 - 0.2 - 2 = 2.
                const double passStartTime = time - (newWrapped - start) - length;
                if (FireEvents(stop, forward, owner, start, passStartTime, false))
                {
                    // The new pass starts at the first event. A true result also means that the
                    // clip is still there. Whole passes skipped by one long step fire nothing:
                    // only the rest of the old pass and the beginning of the new one count.
                    m_EventIndex = 0;
                    SetCursorState(kCursorValid);
                    FireEvents(newWrapped, forward, owner, start, passStartTime + length, false);
                }
            }
        }
        else if (u < start)
        {
            newWrapped = loopMapping();
            if (events)
            {
                const double passStartTime = time + (stop - newWrapped);
                if (FireEvents(start, forward, owner, start, passStartTime, false))
                {
                    // Backwards, the new pass enters at the end of the clip, hence the last event.
                    m_EventIndex = static_cast<int>(m_Clip->GetEvents().size()) - 1;
                    SetCursorState(kCursorValid);
                    FireEvents(newWrapped, forward, owner, start, passStartTime - length, false);
                }
            }
        }
        else if (events)
            FireEvents(u, forward, owner, start, time - (u - start), false);
        break;
    }
    case kWrapPingPong:
    {
        newWrapped = WrapTime(static_cast<float>(m_Time), m_Range, kWrapPingPong);
        if (!events || !HasUsableRange(m_Range))
            break;
        const int oldCycle = CycleOf(previousTime, m_Range);
        const int newCycle = CycleOf(m_Time, m_Range);
        bool direction = forward;
        // In a range of 0 to 2, time 3 lies in cycle 1, so playing forwards moves down through the
        // clip.
        if ((newCycle & 1) != 0)
            direction = !direction;
        const double time = m_Time;
        if (oldCycle == newCycle)
            FireEvents(newWrapped, direction, owner, start, time - (newWrapped - start), false);
        else if (direction)
        {
            const double offset = newWrapped - start;
            const bool reversed = forward;
            if (FireEvents(start, false, owner, start, forward ? time - offset : time + offset, reversed))
            {
                const auto& list = m_Clip->GetEvents();
                // An event exactly at the turning point was fired by the pass that led there, so
                // the way back begins one further on.
                m_EventIndex = !list.empty() && list.front().time == start ? 1 : 0;
                SetCursorState(kCursorValid);
                FireEvents(newWrapped, true, owner, stop, forward ? time - offset : time + offset, !reversed);
            }
        }
        else
        {
            const double offset = stop - newWrapped;
            const bool reversed = !forward;
            if (FireEvents(stop, true, owner, stop, forward ? time - offset : time + offset, reversed))
            {
                const auto& list = m_Clip->GetEvents();
                const int last = static_cast<int>(list.size()) - 1;
                // The same at the upper turn: an event at the very end is not fired a second time.
                m_EventIndex = !list.empty() && list.back().time == stop ? last - 1 : last;
                SetCursorState(kCursorValid);
                FireEvents(newWrapped, false, owner, start, forward ? time - offset : time + offset, forward);
            }
        }
        break;
    }
    default:
        if (!m_ReportedWrapMode)
        {
            m_ReportedWrapMode = true;
            VORTA_ERROR("Unknown wrapMode");
        }
        break;
    }
    // A changed wrapped time means that a handler moved the state, and its position takes
    // precedence over the one computed before the events fired.
    if (m_WrappedTime == w0)
        m_WrappedTime = newWrapped;
    return UpdateFading(delta);
}

// Has to be paired with RestoreAfterFinalSample. The swap brings back the time saved at the stop
// and keeps the rewound one in its place; the weight is just above the sampling threshold, so the
// state takes part with next to no influence on others.
void AnimationState::PrepareFinalSample()
{
    std::swap(m_WrappedTime, m_WrappedTimeAtStop);
    m_SavedWeight = m_Weight;
    m_Weight = 0.0001001f;
    m_Flags |= kEnabled;
}

void AnimationState::RestoreAfterFinalSample()
{
    std::swap(m_WrappedTime, m_WrappedTimeAtStop);
    m_Weight = m_SavedWeight;
    m_Flags &= ~kEnabled;
}

void AnimationState::AddMixingTransform(Transform* transform, bool recursive)
{
    // A null transform is stored under ID 0.
    m_MixingTransforms.emplace(transform != nullptr ? transform->GetInstanceID() : 0, recursive);
    m_DirtyMask |= 1;
}

void AnimationState::RemoveMixingTransform(Transform* transform)
{
    const int key = transform != nullptr ? transform->GetInstanceID() : 0;
    if (m_MixingTransforms.erase(key) == 0)
        VORTA_ERROR("RemoveMixingTransform couldn't find transform '%s' in a list of mixing transforms. You can only "
                    "remove transforms that have been added through AddMixingTransform",
                    transform != nullptr ? transform->GetName() : "");
    m_DirtyMask |= 1;
}

bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    // An empty list means no restriction, so the state animates everything its clip reaches.
    if (m_MixingTransforms.empty())
        return true;
    for (const auto& [instanceID, recursive] : m_MixingTransforms)
    {
        if (recursive)
        {
            auto* mixing = ObjectCast<Transform>(Object::FindLoaded(instanceID));
            // A recursive entry covers the transform itself and whatever lies below it. One whose
            // transform is no longer loaded matches nothing.
            if (mixing != nullptr && (mixing == &transform || transform.IsChildOf(mixing)))
                return true;
        }
        else if (instanceID == transform.GetInstanceID())
            return true;
    }
    return false;
}

void AnimationState::AllocateCurves(size_t count)
{
    FreeCurves();
    m_Flags |= kOwnsCurves;
    // The array is zeroed; an empty slot tells sampling that this state does not animate that
    // curve.
    m_Curves = count == 0 ? nullptr : new void*[count]();
}

void AnimationState::FreeCurves()
{
    // Only the array of pointers is released, not the curves, and only if it belongs to this
    // state.
    if (HasFlag(kOwnsCurves))
        delete[] m_Curves;
    m_Flags &= ~kOwnsCurves;
    m_Curves = nullptr;
}

void AnimationState::ShareCurves(const AnimationState& other)
{
    FreeCurves();
    // The array is borrowed, as the ownership flag is clear after FreeCurves. The other state must
    // keep it for as long as this one uses it.
    m_Curves = other.m_Curves;
}

void AnimationState::RefreshFromClip()
{
    if (m_Clip == nullptr)
        return;
    // Time and wrapped time stay as they are; only what derives from the clip is renewed.
    m_Range = m_Clip->GetRange();
    SetFlag(kClipHasEvents, m_Clip->HasEvents());
    RecomputeStopTime();
}

void AnimationState::ForgetClip()
{
    m_Clip = nullptr;
    m_Flags &= ~kClipHasEvents;
}

// A null clip means that the clip is going away. The states then survive without one and no longer
// contribute to sampling; the list is emptied after the walk, since the loop still needs its
// links.
void AnimationState::OnClipChanged(AnimationClip* clip, List<AnimationState>& states)
{
    for (ListNode<AnimationState>* node = states.Begin(); node != states.End();)
    {
        ListNode<AnimationState>* next = node->GetNext();
        AnimationState& state = *node->GetOwner();
        if (clip != nullptr)
            state.RefreshFromClip();
        else
            state.ForgetClip();
        state.m_DirtyMask |= 1;
        node = next;
    }
    if (clip == nullptr)
        states.Clear();
}
