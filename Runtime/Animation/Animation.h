#pragma once

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/PPtr.h"

#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class AnimationClip;
class Renderer;
class Transform;

// One curve key of the component's clips resolved to its target (Part of the binder's work):
// the value's address and kind, the object that owns it, and which cached states animate it.
struct BoundCurve
{
    int targetInstanceID = 0;
    void* targetAddress = nullptr;
    uint32_t boundType = 0;
    uint32_t stateMask = 0;
    Object* targetObject = nullptr;
};

// The legacy animation component: a list of clips with one state each, played, cross-faded,
// blended and queued, and sampled every frame into the transforms and properties of its game
// object's hierarchy. States belong to the component.
class Animation : public Behaviour
{
public:
    static constexpr int kClassID = 111;
    static constexpr int kMaxCachedStates = 32;
    static constexpr int kPlayAllLayers = 4;
    static constexpr int kPlayQueued = 1;

    enum CullingType
    {
        kAlwaysAnimate = 0,
        kAnimateOnlyIfVisible = 1,
    };
    enum DirtyBits : uint32_t
    {
        kRebindDirty = 1,
        kSortDirty = 2,
    };

    using States = std::vector<AnimationState*>;

    Animation(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Clips and states.
    void BuildAnimationStates();
    const States& GetStates()
    {
        BuildAnimationStates();
        return m_States;
    }
    AnimationState* GetState(const std::string& name);
    AnimationState* GetStateWithClip(const AnimationClip* clip);
    bool HasState(const AnimationState* state) const;
    void AddClip(AnimationClip& clip, const std::string& newName, int firstFrame = INT_MIN, int lastFrame = INT_MAX,
                 bool addLoopFrame = false);
    void RemoveClip(AnimationClip& clip);
    void RemoveClip(const std::string& name);
    int GetClipCount() const { return static_cast<int>(m_Animations.size()); }
    AnimationClip* GetClip() const;
    void SetClip(AnimationClip* clip);
    const std::vector<PPtr<AnimationClip>>& GetClips() const { return m_Animations; }
    void SetClips(const std::vector<PPtr<AnimationClip>>& clips);

    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool on) { m_PlayAutomatically = on; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode);
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool on);
    int GetCullingType() const { return m_CullingType; }
    void SetCullingType(int type);
    bool IsVisible() const { return m_Visible; }
    void SetVisible(bool visible);

    // Playback (names are looked up after the states are built).
    bool Play(const std::string& name, int mode);
    bool Play(AnimationState& state, int mode);
    bool PlayDefaultAnimation(int mode);
    void CrossFade(const std::string& name, float fadeLength, int mode);
    void CrossFade(AnimationState& state, float fadeLength, int mode, bool clearQueued);
    void Blend(const std::string& name, float targetWeight, float fadeLength);
    void Blend(AnimationState& state, float targetWeight, float fadeLength);
    AnimationState* QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode);
    AnimationState* QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode);
    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    void Rewind(const std::string& name);
    bool IsPlaying();
    bool IsPlaying(const std::string& name);
    void SyncLayer(int layer);
    size_t GetQueueLength() const { return m_Queue.size(); }

    // Per-frame work.
    void UpdateAnimation(double globalTime);
    // Starts the binding records on their way into the cache, for an update soon after; changes
    // nothing.
    void PrefetchTargets() const;
    void Sample();
    void SortStates();

    const std::vector<BoundCurve>& GetBoundCurves() const { return m_BoundCurves; }
    const std::vector<Transform*>& GetAnimatedTransforms() const { return m_AnimatedTransforms; }
    uint32_t GetTransformChangeMask() const { return m_TransformChangeMask; }
    uint32_t GetDirtyMask() const { return m_DirtyMask; }
    ListNode<Animation>& GetManagerNode() { return m_ManagerNode; }

    // States deleted while a handler runs inside the update wait for the update's end.
    bool IsUpdating() const { return m_UpdateDepth > 0; }

protected:
    ~Animation() override;

private:
    struct QueuedItem
    {
        int playMode = 0;
        int reserved = 0;
        float fadeLength = 0.0f;
        AnimationState* state = nullptr;
    };

    AnimationState* CreateState(AnimationClip& clip, const std::string& name);
    AnimationState* CreateQueuedClone(AnimationState& state);
    void DeleteState(AnimationState* state);
    void DeleteStatesWhere(bool (*match)(const AnimationState&, const void*), const void* context);
    void FlushDeferredDeletions();
    void RemoveQueueItemsOf(const AnimationState* state);
    void DeleteAllStates();
    void ProcessQueue(bool& needSample);
    void SyncLayerTime(int layer);
    void SampleInternal();
    // Drops the bindings (and marks them for rebinding) when a bound target is gone.
    void CheckTargetsAlive();
    bool UpdateActiveStateCache();
    void BlendCached();
    void BlendGeneric();
    void BlendAdditive();
    void RebuildBindings();
    void ClearBindings();
    void GatherCullingRenderers();
    void ForgetCullingRenderers();
    void EvaluateVisibility();
    static void OnRendererEvent(void* userData, Object* renderer, int eventKind);
    bool IsLegacy(const AnimationClip& clip) const;

    int m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    bool m_Visible = false;
    int m_CullingType = kAlwaysAnimate;
    std::vector<Transform*> m_AnimatedTransforms;
    uint32_t m_TransformChangeMask = 0;
    std::vector<Renderer*> m_CullingRenderers;
    std::vector<BoundCurve> m_BoundCurves;
    // The object model's destruction generation at which every bound target was last found alive
    // under its instance ID; 0 until the bindings have been checked.
    uint64_t m_TargetsAliveAt = 0;
    States m_States;
    AnimationState* m_ActiveStateCache[kMaxCachedStates] = {};
    int m_ActiveStateCacheCount = 0;
    uint32_t m_DirtyMask = 0;
    ListNode<Animation> m_ManagerNode{this};
    std::set<int> m_SyncLayers;
    PPtr<AnimationClip> m_Animation;
    std::vector<PPtr<AnimationClip>> m_Animations;
    std::vector<QueuedItem> m_Queue;
    // Inside UpdateAnimation (and the event handlers it calls); deletions wait in the list below.
    int m_UpdateDepth = 0;
    std::vector<AnimationState*> m_DeferredDeletions;
};
