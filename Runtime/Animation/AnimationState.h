#pragma once

#include "Runtime/Core/LinkedList.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

class Animation;
class AnimationClip;
class Transform;

// Wrap modes of states and clips.
enum AnimationWrapMode
{
    kWrapDefault = 0,
    kWrapOnce = 1,
    kWrapLoop = 2,
    kWrapPingPong = 4,
    kWrapClampForever = 8,
};

// Time mapped into [start, stop] by the wrap mode; inside the range, and for wrap modes other
// than once, loop, ping-pong and clamp forever, the time unchanged. An empty or non-finite range
// maps every time outside it to its start for loop and ping-pong.
float WrapTime(float time, const std::pair<float, float>& range, int wrapMode);

// The time manager's current time (0 without one): where new and re-enabled states start.
double GetAnimationTime();

// The playing state of one clip in one Animation component: play and wrapped time, speed,
// weight and its fade, layer, blend mode, the event cursor, the transforms it may animate and
// its curve for each of the component's bound curves. Created and deleted by its component.
class AnimationState
{
public:
    enum Flags : uint32_t
    {
        kFading = 0x1,
        kEnabled = 0x2,
        kStopWhenFaded = 0x4,
        kDeleteWhenStopped = 0x8,
        kOwnsCurves = 0x10,
        kAutoFadeStarted = 0x20,
        kMarkedForRemoval = 0x40,
        kClipHasEvents = 0x80,
        kIsClone = 0x100,
    };
    enum CursorState
    {
        kCursorValid = 0,
        kCursorSearch = 1,
        kCursorNoEvent = 2,
        kCursorParked = 3,
    };
    enum BlendMode
    {
        kBlend = 0,
        kAdditive = 1,
    };

    AnimationState() = default;
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool isClone);

    void SetTime(float time);
    double GetTime() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    float GetPlaybackSpeed() const { return m_PlaybackSpeed; }
    // Speed and playback speed directly, as the normalised speed property writes them.
    void SetSpeedDirect(float speed) { m_Speed = m_PlaybackSpeed = speed; }
    void SetPlaybackSpeed(float speed) { m_PlaybackSpeed = speed; }
    void SetWrapMode(int wrapMode);
    int GetWrapMode() const { return m_WrapMode; }
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return (m_Flags & kEnabled) != 0; }
    void SetWeight(float weight) { m_Weight = weight; }
    float GetWeight() const { return m_Weight; }
    void SetWeightTarget(float target, float length, bool stopWhenFaded);
    void SetWeightImmediate(float weight, bool stopWhenFaded);
    void SetAutoFadeLength(float length) { m_AutoFadeLength = length; }
    void SetLayer(int layer);
    int GetLayer() const { return m_Layer; }
    void SetBlendMode(int mode) { m_BlendMode = mode; }
    int GetBlendMode() const { return m_BlendMode; }
    float GetStopTime() const { return m_StopTime; }
    float GetFadeTarget() const { return m_FadeTarget; }
    float GetFadeSpeed() const { return m_FadeSpeed; }

    void Stop();
    // Advances to the global time, fires events and fades; true when a completed fade stopped it.
    bool UpdateAnimationState(double globalTime, Animation& owner);
    bool UpdateFading(float deltaTime);
    bool UpdateFadeWeight(float deltaTime, bool forceEnd);

    void AddMixingTransform(Transform* transform, bool recursive);
    void RemoveMixingTransform(Transform* transform);
    bool ShouldMixTransform(Transform& transform) const;

    // Per bound curve of the owner: this state's curve (a float, Vector3 or rotation curve, by the
    // bound curve's kind) or null.
    void AllocateCurves(size_t count);
    void FreeCurves();
    void ShareCurves(const AnimationState& other);
    void** GetCurves() const { return m_Curves; }
    void SetCurve(size_t index, void* curve) { m_Curves[index] = curve; }

    uint32_t GetFlags() const { return m_Flags; }
    bool HasFlag(uint32_t flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(uint32_t flag, bool on) { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~flag); }
    int GetCursorState() const { return static_cast<int>((m_Flags >> 9) & 3u); }
    void SetCursorState(int state) { m_Flags = (m_Flags & ~0x600u) | (static_cast<uint32_t>(state & 3) << 9); }
    int GetEventIndex() const { return m_EventIndex; }
    uint32_t TakeDirtyMask()
    {
        const uint32_t mask = m_DirtyMask;
        m_DirtyMask = 0;
        return mask;
    }
    void SetDirty(uint32_t bits) { m_DirtyMask |= bits; }
    void ClearDirtyMask() { m_DirtyMask = 0; }

    AnimationClip* GetClip() const { return m_Clip; }
    const std::pair<float, float>& GetRange() const { return m_Range; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }

    // The final sample of a state stopped by a fade: its pose at the time it stopped, at a weight
    // just above the blend threshold.
    void PrepareFinalSample();
    void RestoreAfterFinalSample();

    uint32_t GetWrapperHandle() const { return m_WrapperHandle; }
    void SetWrapperHandle(uint32_t handle) { m_WrapperHandle = handle; }

    // The clip system's callback: the clip was modified, or (null) it is going.
    static void OnClipChanged(AnimationClip* clip, List<AnimationState>& states);

private:
    void RecomputeStopTime();
    void ReleaseWrapper();
    void RefreshFromClip();
    void ForgetClip();
    bool FireEvents(float to, bool forward, Animation& owner, float passStart, double passStartTime, bool reversed);

    // First: the managed wrapper cache reads the handle here (CachedManagedWrapper).
    uint32_t m_WrapperHandle = 0;
    void** m_Curves = nullptr;
    float m_Weight = 0.0f;
    float m_WrappedTime = 0.0f;
    double m_Time = 0.0;
    double m_LastGlobalTime = 0.0;
    int m_Layer = 0;
    float m_Speed = 1.0f;
    float m_PlaybackSpeed = 1.0f;
    float m_StopTime = 0.0f;
    float m_AutoFadeLength = 0.0f;
    float m_FadeTarget = 0.0f;
    uint32_t m_Flags = 0;
    int m_EventIndex = -1;
    uint32_t m_DirtyMask = 0;
    int m_WrapMode = 0;
    int m_BlendMode = kBlend;
    float m_FadeSpeed = 0.0f;
    float m_WrappedTimeAtStop = 0.0f;
    float m_SavedWeight = 0.0f;
    std::pair<float, float> m_Range{0.0f, 0.0f};
    AnimationClip* m_Clip = nullptr;
    ListNode<AnimationState> m_ClipNode{this};
    std::string m_Name;
    std::string m_ParentName;
    std::map<int, bool> m_MixingTransforms;
    // "Unknown wrapMode" is reported once per state, not at every advance.
    bool m_ReportedWrapMode = false;
};
