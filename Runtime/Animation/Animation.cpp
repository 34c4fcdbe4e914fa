// VORTA_OWN_UNIT: its file-local helpers share names with the binder and the manager beside it.
#include "Runtime/Animation/Animation.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/CurveEditing.h"
#include "Runtime/Core/ClassStandIns.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Scene/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{


// Folds 2 and 3 into kAnimateOnlyIfVisible and passes other values through. Loading and
// SetCullingType both use it, so the same number gives the same mode either way.
int StoredCullingType(int type)
{
    return type == 2 || type == 3 ? Animation::kAnimateOnlyIfVisible : type;
}
} // namespace

Animation::Animation(MemLabelId label, int mode) : Behaviour(label, mode)
{
}

Animation::~Animation()
{
    // The renderers hold this object as their callback data, so they must let go of it first.
    // DeleteAllStates may only park states when an update is running, which is why the deferred
    // list is flushed right after it.
    ForgetCullingRenderers();
    DeleteAllStates();
    FlushDeferredDeletions();
    ClearBindings();
    m_Queue.clear();
    m_Animations.clear();
    m_SyncLayers.clear();
    m_ManagerNode.RemoveFromList();
}

void Animation::RegisterClass()
{
    EnsureClassTypeRegistered(Behaviour::kClassID);
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "Animation", sizeof(Animation), ProduceObject<Animation>,
                              false);
    ::RegisterTransferFunctions<Animation>();
}

void Animation::InitializeClass()
{
    AnimationClip::SetClipChangedCallback(AnimationState::OnClipChanged);
    AnimationManager::Create();
    // Data that stores the flag under the first name is read into m_AnimatePhysics, the name
    // Transfer uses.
    RegisterFieldNameConversion("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterFieldNameConversion("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::CleanupClass()
{
    AnimationClip::SetClipChangedCallback(nullptr);
    AnimationManager::Destroy();
}

void Animation::EnrolClass()
{
    Object::RegisterClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, CleanupClass);
}

// The order of the calls is the stored layout, so fields cannot be reordered freely. Align pads
// after the two bools, before the integer that follows. The culling type is normalised on reading
// only.
template <class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    Behaviour::Transfer(transfer);
    transfer.Transfer(m_Animation, "m_Animation", 0x800);
    transfer.Transfer(m_Animations, "m_Animations", 0x800);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", 0x800);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    if (transfer.IsReading())
        m_CullingType = StoredCullingType(m_CullingType);
}

void Animation::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    // Registrations are dropped and made afresh, as the hierarchy or the culling type may differ
    // now. Without states nothing is gathered here; BuildAnimationStates does it when it creates
    // them.
    ForgetCullingRenderers();
    if (m_CullingType == kAnimateOnlyIfVisible && !m_States.empty())
        GatherCullingRenderers();
    Vorta::GameObject* gameObject = GetGameObject();
    // Playback starts by itself only if one of the bits 1, 4 or 8 is set: a mode of 5 qualifies,
    // while 0 or 2 does not.
    if (m_PlayAutomatically && (awakeMode & (0x1 | 0x4 | 0x8)) != 0 && gameObject != nullptr && gameObject->IsActive())
        PlayDefaultAnimation(kPlayAllLayers);
}

void Animation::Deactivate(int deactivateMode)
{
    Behaviour::Deactivate(deactivateMode);
    // Mode 1 leaves playback and bindings as they are. Other modes stop playback and drop the
    // bindings, and the dirty bit records that they have to be made again.
    if (deactivateMode == 1)
        return;
    Stop();
    if (!m_BoundCurves.empty())
    {
        ClearBindings();
        m_DirtyMask |= kRebindDirty;
    }
}

// Works as a re-check as much as an addition: it unlinks first, so a component that fails any
// condition ends up off the manager's list. It can therefore be called after any change to those
// conditions, as SetVisible does.
void Animation::AddToManager()
{
    m_ManagerNode.RemoveFromList();
    Vorta::GameObject* gameObject = GetGameObject();
    AnimationManager* manager = AnimationManager::Get();
    if (manager == nullptr || !GetEnabled() || !(m_CullingType == kAlwaysAnimate || m_Visible) ||
        gameObject == nullptr || !gameObject->IsActive() || m_States.empty())
        return;
    manager->Add(*this, m_AnimatePhysics);
}

void Animation::RemoveFromManager()
{
    m_ManagerNode.RemoveFromList();
}

// --- Clips and states ---

bool Animation::IsLegacy(const AnimationClip& clip) const
{
    if (clip.GetAnimationType() == AnimationClip::kLegacy)
        return true;
    VORTA_WARNING("The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.",
                  clip.GetName(), GetName());
    return false;
}

// The new state belongs to m_States until it is deleted. A clip's own wrap mode wins, and 0 falls
// back to the component's. Setting the rebind bit is left to the caller.
AnimationState* Animation::CreateState(AnimationClip& clip, const std::string& name)
{
    auto* state = new AnimationState();
    m_States.push_back(state);
    state->Init(name, &clip, GetAnimationTime(), clip.GetWrapMode() != 0 ? clip.GetWrapMode() : m_WrapMode, false);
    return state;
}

// Creates the states on first demand, one for each legacy clip that resolves. Existing states make
// it return at once. If every clip is refused the list stays empty, so the next call goes through
// the clips again.
void Animation::BuildAnimationStates()
{
    if (!m_States.empty() || m_Animations.empty())
        return;
    DeleteAllStates();
    m_States.reserve(m_Animations.size());
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = reference.Deref();
        if (clip == nullptr || !IsLegacy(*clip))
            continue;
        CreateState(*clip, clip->GetName());
    }
    // The states must already exist here, because gathering ends in AddToManager, which turns away
    // a component without any.
    if (m_CullingType == kAnimateOnlyIfVisible)
        GatherCullingRenderers();
    m_DirtyMask |= kRebindDirty;
    AddToManager();
}

// Builds the states if needed, so a lookup can also link the component to the manager. Where names
// repeat, the first in list order is returned.
AnimationState* Animation::GetState(const std::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetStateWithClip(const AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

bool Animation::HasState(const AnimationState* state) const
{
    return std::find(m_States.begin(), m_States.end(), state) != m_States.end();
}

void Animation::RemoveQueueItemsOf(const AnimationState* state)
{
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(), [&](const QueuedItem& item) { return item.state == state; }),
                  m_Queue.end());
}

void Animation::DeleteState(AnimationState* state)
{
    auto found = std::find(m_States.begin(), m_States.end(), state);
    if (found != m_States.end())
        m_States.erase(found);
    // A queue item must never outlive its state.
    RemoveQueueItemsOf(state);
    // The cache of active states may hold this pointer, so it is emptied before the state can be
    // freed.
    m_ActiveStateCacheCount = 0;
    m_DirtyMask |= kRebindDirty;
    // A handler called from inside the update may delete the state the update is advancing.
    if (IsUpdating())
        m_DeferredDeletions.push_back(state);
    else
        delete state;
}

// Matches are collected first because DeleteState erases from m_States, which would invalidate a
// loop over it. The predicate is a plain function pointer, so whatever it compares against travels
// in context.
void Animation::DeleteStatesWhere(bool (*match)(const AnimationState&, const void*), const void* context)
{
    std::vector<AnimationState*> doomed;
    for (AnimationState* state : m_States)
        if (match(*state, context))
            doomed.push_back(state);
    for (AnimationState* state : doomed)
        DeleteState(state);
}

void Animation::FlushDeferredDeletions()
{
    std::vector<AnimationState*> deferred;
    // The swap empties the member before any destructor runs, so the loop walks a list that
    // nothing else can change.
    deferred.swap(m_DeferredDeletions);
    for (AnimationState* state : deferred)
        delete state;
}

// Follows the same deferral rule as DeleteState but does not set the rebind bit;
// BuildAnimationStates sets it itself.
void Animation::DeleteAllStates()
{
    std::vector<AnimationState*> states;
    states.swap(m_States);
    m_Queue.clear();
    m_ActiveStateCacheCount = 0;
    for (AnimationState* state : states)
    {
        if (IsUpdating())
            m_DeferredDeletions.push_back(state);
        else
            delete state;
    }
}

// Lists a clip under newName, replacing the first entry of that name. The source itself is listed
// only when it is taken whole under its own name; otherwise a copy is made, so the source is never
// renamed or cut.
void Animation::AddClip(AnimationClip& source, const std::string& newName, int firstFrame, int lastFrame,
                        bool addLoopFrame)
{
    if (!IsLegacy(source))
        return;
    const bool wholeClip = firstFrame == INT_MIN && lastFrame == INT_MAX && !addLoopFrame;
    AnimationClip* clip = &source;
    if (!(wholeClip && newName == source.GetName()))
    {
        float rate = source.GetSampleRate();
        // The rate divides the frame numbers below, so zero, negative, infinite and NaN rates are
        // refused before a copy is created. A whole clip needs no division and skips the test.
        if (!wholeClip && !(rate > 0.0f && std::isfinite(rate)))
        {
            VORTA_ERROR("The clip '%s' cannot be cut by frames: its sample rate %g is not a positive number",
                        source.GetName(), static_cast<double>(rate));
            return;
        }
        clip = CreateObjectFromCode<AnimationClip>(kMemAnimation);
        if (clip == nullptr)
            return;
        CopySerializedObject(source, *clip);
        clip->SetName(newName.c_str());
        clip->AwakeAfterLoad(0);
        if (!wholeClip)
        {
            // The serialized copy brought every curve along with the settings, so the curves are
            // cleared before the segment is filled in. Frames 30 to 60 at 30 samples a second
            // become seconds 1.0 to 2.0.
            clip->ClearCurves();
            CopyClipSegment(source, *clip, static_cast<float>(firstFrame) / rate, static_cast<float>(lastFrame) / rate,
                            addLoopFrame);
            clip->ClipWasModified(true);
        }
    }
    bool replaced = false;
    for (PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* listed = entry.Deref();
        if (listed != nullptr && newName == listed->GetName())
        {
            entry.SetInstanceID(clip->GetInstanceID());
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_Animations.emplace_back().SetInstanceID(clip->GetInstanceID());
    // With no states built yet the list entry is enough, as BuildAnimationStates will make the
    // state from it.
    if (m_States.empty())
        return;
    m_DirtyMask |= kRebindDirty;
    for (AnimationState* state : m_States)
        if (state->GetName() == newName)
        {
            DeleteState(state);
            // DeleteState has just erased from the vector being iterated, so the loop must end
            // here.
            break;
        }
    CreateState(*clip, newName);
    AddToManager();
}

void Animation::RemoveClip(AnimationClip& clip)
{
    bool removed = false;
    // Going backwards keeps the remaining indices valid after an erase, so repeated entries of the
    // clip all go.
    for (size_t i = m_Animations.size(); i-- > 0;)
        if (m_Animations[i].GetInstanceID() == clip.GetInstanceID())
        {
            m_Animations.erase(m_Animations.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    if (!removed)
        return;
    // States are matched by clip pointer, so one that plays this clip under another name is
    // deleted too.
    DeleteStatesWhere([](const AnimationState& s, const void* c) { return s.GetClip() == c; }, &clip);
    m_DirtyMask |= kRebindDirty;
}

void Animation::RemoveClip(const std::string& name)
{
    bool removed = false;
    for (size_t i = m_Animations.size(); i-- > 0;)
    {
        AnimationClip* clip = m_Animations[i].Deref();
        // A reference that does not resolve has no name to compare and stays in the list.
        if (clip != nullptr && name == clip->GetName())
        {
            m_Animations.erase(m_Animations.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    if (!removed)
        return;
    DeleteStatesWhere([](const AnimationState& s, const void* n) { return s.GetName() == *static_cast<const std::string*>(n); },
                      &name);
    m_DirtyMask |= kRebindDirty;
}

AnimationClip* Animation::GetClip() const
{
    return m_Animation.Deref();
}

void Animation::SetClip(AnimationClip* clip)
{
    m_Animation.SetInstanceID(clip != nullptr ? clip->GetInstanceID() : 0);
}

// Replaces the list only. States already built keep playing their clips, and the new list is read
// when states are next built from empty.
void Animation::SetClips(const std::vector<PPtr<AnimationClip>>& clips)
{
    m_Animations = clips;
}

// Overrides every existing state, including those that took their mode from their clip. States
// created later again prefer the clip's own mode.
void Animation::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    for (AnimationState* state : m_States)
        state->SetWrapMode(mode);
}

void Animation::SetAnimatePhysics(bool on)
{
    m_AnimatePhysics = on;
    // A linked component is added again so that the manager gets the new flag. An unlinked one
    // passes it on at its next AddToManager.
    if (m_ManagerNode.IsInList())
        if (AnimationManager* manager = AnimationManager::Get())
            manager->Add(*this, on);
}

// --- Culling ---

void Animation::OnRendererEvent(void* userData, Object* renderer, int eventKind)
{
    auto* animation = static_cast<Animation*>(userData);
    switch (eventKind)
    {
    case kEventBecameVisible:
        // One visible renderer is enough to animate, whereas losing one requires asking all the
        // others.
        animation->SetVisible(true);
        break;
    case kEventBecameInvisible:
        animation->EvaluateVisibility();
        break;
    case kEventWillDestroy:
    {
        // The dying renderer leaves the list before visibility is evaluated, so it is not queried.
        // Order does not matter here, so the last entry fills its place.
        auto& renderers = animation->m_CullingRenderers;
        auto found = std::find(renderers.begin(), renderers.end(), renderer);
        if (found != renderers.end())
        {
            *found = renderers.back();
            renderers.pop_back();
        }
        animation->EvaluateVisibility();
        break;
    }
    default:
        break;
    }
}

void Animation::ForgetCullingRenderers()
{
    // The function and user data must be the pair given to AddEvent for the registration to be
    // found.
    for (Renderer* renderer : m_CullingRenderers)
        renderer->RemoveEvent(OnRendererEvent, this);
    m_CullingRenderers.clear();
}

// Walks the whole hierarchy from this object's transform with an explicit stack, registering for
// events on at most one renderer per game object. Forgetting the old set first prevents double
// registration.
void Animation::GatherCullingRenderers()
{
    ForgetCullingRenderers();
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* root = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    std::vector<Transform*> pending;
    if (root != nullptr)
        pending.push_back(root);
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        if (Vorta::GameObject* owner = transform->GetGameObject())
            if (auto* renderer = static_cast<Renderer*>(owner->FindComponentDerived(Renderer::kClassID)))
            {
                m_CullingRenderers.push_back(renderer);
                renderer->AddEvent(OnRendererEvent, this);
            }
        // Children are pushed last to first, so they are popped in their own order.
        for (size_t i = transform->GetChildrenCount(); i-- > 0;)
            if (Transform* child = transform->GetChild(i))
                pending.push_back(child);
    }
    EvaluateVisibility();
}

// With no renderers at all the result is false, so a component that animates only when visible
// stays off the manager's list.
void Animation::EvaluateVisibility()
{
    bool visible = false;
    for (Renderer* renderer : m_CullingRenderers)
        visible = visible || renderer->IsVisibleInScene();
    SetVisible(visible);
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    const bool wasLinked = m_ManagerNode.IsInList();
    AddToManager();
    // Only the change from unlinked to linked updates at once, which brings the pose to the
    // current time without waiting for the manager. Repeated visible events do not trigger further
    // updates.
    if (m_ManagerNode.IsInList() && !wasLinked)
        UpdateAnimation(GetAnimationTime());
}

void Animation::SetCullingType(int type)
{
    // The old mode's hold is released before the new one is stored: the manager link for one, the
    // renderer events for the other. Going from always to only-if-visible unlinks first, and
    // gathering links again if some renderer is visible.
    if (m_CullingType == kAlwaysAnimate)
        m_ManagerNode.RemoveFromList();
    else if (m_CullingType == kAnimateOnlyIfVisible)
        ForgetCullingRenderers();
    m_CullingType = StoredCullingType(type);
    if (m_CullingType == kAnimateOnlyIfVisible && !m_States.empty())
        GatherCullingRenderers();
    else if (m_CullingType == kAlwaysAnimate && !m_ManagerNode.IsInList())
        AddToManager();
}
