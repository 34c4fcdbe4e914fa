/*
 * Binds an animator to its avatar and controller, then carries each frame from state machines to
 * transforms. CreateRuntime builds the run-time set in two halves, avatar first and controller on
 * top, and the frame steps work on that shared set. A frame prepares its input, evaluates machines
 * and layers, fires events, applies root motion, evaluates the pose and IK, and writes the values
 * out. While a manager pass runs, jobs may read the set, so rebuilds and clears are marked stale
 * and queued by instance ID until the pass ends. Event handlers and messages can destroy the
 * animator, so code running after them finds its objects again by ID.
 */
#include "Runtime/Animator/Animator.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animator/AnimationSetBindings.h"
#include "Runtime/Animator/AnimatorGenericBindings.h"
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Animator/AnimatorModule.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/KinetraAnimation.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animator/kinetra/HumanoidCurveNames.h"
#include "Runtime/Animator/kinetra/MathOps.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/ClassStandIns.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Core/RootMotionRecord.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Scene/Renderer.h"

#include <algorithm>
#include <vector>

using namespace kinetra;

namespace
{
// The event an animator raises to its listeners as its run-time set goes.
constexpr int kEventRuntimeCleared = 3;
// The supported-messages bits of a game object whose scripts take these messages.
constexpr std::uint32_t kSupportsOnAnimatorMove = 64;

// The caller picks w by meaning: 0 for a position, so that it adds nothing, and 1 for a scale, so
// that products and reciprocals keep w a neutral factor.
math::float4 ToFloat4(const Vector3f& v, float w)
{
    return {v.x, v.y, v.z, w};
}
math::float4 ToFloat4(const Quaternionf& q)
{
    return {q.x, q.y, q.z, q.w};
}
Vector3f ToVector3(const math::float4& v)
{
    return Vector3f(v.x, v.y, v.z);
}
Quaternionf ToQuaternion(const math::float4& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// Null when the animator sits on no game object; callers treat that as nothing to place or write.
Transform* OwnerTransform(const Animator& animator)
{
    Vorta::GameObject* gameObject = animator.GetGameObject();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

Animator* FindAnimator(int instanceID)
{
    return ObjectCast<Animator>(Object::FindLoaded(instanceID));
}

// Pre-order: the transform, then each child's subtree in child order.
void ListHierarchy(Transform& transform, std::vector<Transform*>& list)
{
    list.push_back(&transform);
    for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            ListHierarchy(*child, list);
}

// Continues the running hash of a slash-separated path, so the parent's text is not hashed again.
// From the start state "Hips" adds just "Hips"; adding "Spine" to that state then hashes "/Spine",
// giving the hash of "Hips/Spine". The top of a path thus gets no leading slash.
std::uint32_t ExtendPath(std::uint32_t state, const char* name)
{
    if (state != CRC32Begin())
        state = CRC32UpdateText(state, "/");
    return CRC32UpdateText(state, name);
}

// The skeleton nodes reachable from `transform` (as node `node`) by name paths below it.
int ScoreByPaths(const skeleton::Skeleton& skeleton, Transform& transform, std::int32_t node, std::uint32_t state)
{
    int score = 0;
    int matched = 0;
    const size_t childCount = transform.GetChildrenCount();
    // The scan starts after `node`, which relies on the skeleton listing a parent before its
    // children. The name of the starting transform itself is not compared, only the paths below
    // it.
    for (std::uint32_t n = std::uint32_t(node + 1); n < skeleton.m_NodeCount && childCount > 0; ++n)
    {
        if (skeleton.m_Node.Get()[n].m_ParentId != node)
            continue;
        // Children usually come in the skeleton's order: the search starts past those matched.
        for (size_t k = 0; k < childCount; ++k)
        {
            // With the first child matched to the first node, matched is 1 and the next node's
            // search begins at child 1, wrapping round to child 0 at the end. An unordered
            // hierarchy still matches, only with more hashing.
            Transform* child = transform.GetChild((size_t(matched) + k) % childCount);
            if (child == nullptr)
                continue;
            const std::uint32_t childState = ExtendPath(state, child->GetName());
            if (CRC32End(childState) == skeleton.m_ID.Get()[n])
            {
                // A matched child counts 1 plus whatever matches beneath it. A branch whose own
                // name differs is not entered, since the hashes of its descendants contain that
                // name too.
                score += 1 + ScoreByPaths(skeleton, *child, std::int32_t(n), childState);
                ++matched;
                break;
            }
        }
    }
    return score;
}

// Looks at direct children only and ignores where a name stands in the skeleton. The caller must
// pass one name hash for each skeleton node, as the inner loop reads nameIDs up to the node count.
int ScoreByNames(const skeleton::Skeleton& skeleton, const std::uint32_t* nameIDs, Transform& transform)
{
    int score = 0;
    for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
        {
            const std::uint32_t hash = ComputeCRC32(child->GetName());
            for (std::uint32_t n = 0; n < skeleton.m_NodeCount; ++n)
                score += nameIDs[n] == hash;
        }
    return score;
}

// Fires the clip's events whose times lie in [from, to) going forward (across the loop's end when
// `to` came round below `from`), or in (to, from] going back. False when the receiver is gone.
bool FireClipEvents(AnimationClip& clip, float from, float to, bool reverse, int receiverID)
{
    const int clipID = clip.GetInstanceID();
    auto fire = [&](float low, float high, bool lowOpen, bool highOpen) {
        // The handler may edit the clip or destroy it: each event fires a copy, found again by index.
        for (size_t i = 0;; ++i)
        {
            auto* current = dynamic_cast<AnimationClip*>(Object::FindLoaded(clipID));
            // A clip that is gone or has run out of events ends the scan with true, so the caller
            // goes on to its next clip. False is kept for a missing receiver, which ends all
            // firing.
            if (current == nullptr || i >= current->GetEvents().size())
                return true;
            const float t = current->GetEvents()[i].time;
            const bool inside = (lowOpen ? t > low : t >= low) && (highOpen ? t < high : t <= high);
            if (!inside)
                continue;
            Animator* receiver = FindAnimator(receiverID);
            if (receiver == nullptr)
                return false;
            // The copy keeps the handler's event valid even if the handler changes the clip's
            // event list while it runs.
            AnimationEvent event = current->GetEvents()[i];
            FireAnimationEvent(event, nullptr, *receiver);
        }
    };
    // Ranges are half-open so that neighbouring frames share no event. Going from 0.2 to 0.3
    // leaves an event at exactly 0.3 to the next frame, whose range starts with it. Across the
    // loop's end, from 0.9 to 0.1, an event at 0.95 fires in the first call and one at 0.05 in the
    // second.
    if (!reverse)
    {
        if (to >= from)
            return fire(from, to, false, true);
        // Came round the loop's end.
        return fire(from, 3.4e38f, false, false) && fire(-3.4e38f, to, false, true);
    }
    // Backwards the closed end moves to `from`: going from 0.5 to 0.3 fires an event at 0.5 and
    // leaves 0.3 to the following frame. If `to` lies above `from`, the clip wrapped at its start,
    // so the events down to the start go first and those above `to` follow.
    if (to <= from)
        return fire(to, from, true, false);
    return fire(-3.4e38f, from, false, false) && fire(to, 3.4e38f, true, false);
}
} // namespace

// Tries each transform of the hierarchy as the skeleton's root and returns the one with the
// highest score, or null when nothing matched. Without a transform hierarchy direct children are
// compared by name hash; lacking those hashes too, every score is 0.
Transform* FindAvatarRoot(const skeleton::Skeleton& skeleton, const std::uint32_t* nameIDs, Transform& transform,
                          bool hasTransformHierarchy)
{
    std::vector<Transform*> list;
    ListHierarchy(transform, list);
    Transform* best = nullptr;
    int bestScore = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const int score = hasTransformHierarchy ? ScoreByPaths(skeleton, *list[i], 0, CRC32Begin())
                          : nameIDs != nullptr   ? ScoreByNames(skeleton, nameIDs, *list[i])
                                                 : 0;
        // The strict comparison keeps the earliest transform in pre-order on a tie, so the one
        // nearest the top of its branch wins. A score of 0 never becomes the best.
        if (score > bestScore)
        {
            bestScore = score;
            best = list[i];
        }
        // No transform left can score more than the transforms below it.
        if (size_t(bestScore) >= list.size() - i - 1)
            break;
    }
    return best;
}

Animator::Animator(MemLabelId label, int mode) : Behaviour(label, mode), m_RuntimeAllocator(kMemAnimation)
{
}

Animator::~Animator()
{
    // Leaves the manager's list first, so that no later pass is handed an animator whose set is
    // being taken down.
    AnimatorManager* manager = AnimatorManager::Get();
    if (manager != nullptr)
        manager->RemoveAnimator(*this);
    // Even inside a pass: the object goes now, and the pass finds it gone by its instance ID.
    m_PendingRuntimeChange = kNoPendingChange;
    m_RuntimeStale = false;
    // FreeRuntime is called directly because ClearRuntime would put the work off during a pass,
    // and no object would be left to do it afterwards.
    FreeRuntime();
    // The renderers hold this animator as the user data of their events, so those registrations
    // must end before it does.
    ClearCullingRenderers();
    m_AvatarUser.Detach();
    m_ControllerUser.Detach();
}

void Animator::RegisterClass()
{
    // The base class type has to exist before a type deriving from it is registered.
    EnsureClassTypeRegistered(Behaviour::kClassID);
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "Animator", sizeof(Animator), ProduceObject<Animator>,
                              false);
    ::RegisterTransferFunctions<Animator>();
}

void Animator::InitializeClass()
{
    // An animation interface that is already installed stays in place. CleanupClass deletes the
    // interface only if it is a KinetraAnimation.
    if (GetIAnimation() == nullptr)
        SetIAnimation(new KinetraAnimation());
    MessageDispatchTable& table = GetMessageDispatchTable();
    table.RegisterClassHandler(
        kClassID, kOnTransformChanged,
        [](Object* o, int, MessageData& data) { static_cast<Animator*>(o)->TransformChanged(data.GetInt()); },
        kMessageParameterInt);
    // A changed controller, motion or avatar only drops the set, since its bindings may describe
    // the old data. The next EnsureRuntime builds it again, so several changes in a row cost one
    // rebuild.
    for (const MessageDescriptor* message : {&kOnDidModifyAnimatorController, &kOnDidModifyMotion, &kOnDidModifyAvatar})
        table.RegisterClassHandler(
            kClassID, *message, [](Object* o, int, MessageData&) { static_cast<Animator*>(o)->ClearRuntime(); }, 0);
    table.RegisterClassHandler(
        kClassID, kOnDidAddComponent,
        [](Object* o, int, MessageData& data) {
            auto* added = data.GetObject<Object>();
            // A new renderer may have to take part in visibility culling, so the list of watched
            // renderers is collected afresh.
            if (added != nullptr && added->IsDerivedFromClass(Renderer::kClassID))
                static_cast<Animator*>(o)->InitializeVisibilityCulling();
        },
        kOnDidAddComponent.parameterClass);
    AnimatorManager::Create();
    // Stored names of earlier versions; the avatar registers the same ones, and a repeat is harmless.
    RegisterFieldNameConversion("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterFieldNameConversion("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    RegisterFieldNameConversion("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterFieldNameConversion("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
    RegisterStateConstantRename();
    InitializeCRC32Table();
    animation::InitializeHumanoidCurveNames();
}

void Animator::CleanupClass()
{
    if (auto* animation = dynamic_cast<KinetraAnimation*>(GetIAnimation()))
    {
        // The interface pointer is cleared before the delete, so nobody can fetch a deleted object
        // through it.
        SetIAnimation(nullptr);
        delete animation;
    }
    AnimatorManager::Destroy();
}

void Animator::EnrolClass()
{
    Object::RegisterClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, CleanupClass);
}

void Animator::Reset()
{
    Behaviour::Reset();
    m_CullingMode = kCullAlwaysAnimate;
    m_ApplyRootMotion = true;
    m_AnimatePhysics = false;
    m_HasTransformHierarchy = true;
}

// The set is built before the animator is listed, and visibility is settled by then as well, so a
// pass that picks it up finds both ready.
void Animator::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    CreateRuntime();
    InitializeVisibilityCulling();
    UpdateManagerRegistration();
}

// The set is dropped, not kept for later: AwakeAfterLoad or EnsureRuntime builds it anew, with
// whatever transforms exist by then.
void Animator::Deactivate(int deactivateMode)
{
    Behaviour::Deactivate(deactivateMode);
    ClearRuntime();
    ClearCullingRenderers();
}

// An animator without a controller has nothing to evaluate and stays off the list, even when
// enabled on an active object. UpdateManagerRegistration adds it once a controller is set.
void Animator::AddToManager()
{
    AnimatorManager* manager = AnimatorManager::Get();
    Vorta::GameObject* gameObject = GetGameObject();
    if (manager == nullptr || !GetEnabled() || gameObject == nullptr || !gameObject->IsActive() ||
        m_Controller.GetInstanceID() == 0)
        return;
    manager->AddAnimator(*this);
}

void Animator::RemoveFromManager()
{
    if (AnimatorManager* manager = AnimatorManager::Get())
        manager->RemoveAnimator(*this);
}

// A behaviour can count as added while it is not listed, namely when it has no controller.
// Comparing the wanted state with IsListed keeps repeated calls from listing it twice.
void Animator::UpdateManagerRegistration()
{
    const bool should = m_Controller.GetInstanceID() != 0 && IsAddedToManager();
    if (should && !IsListed())
        AddToManager();
    else if (!should && IsListed())
        RemoveFromManager();
}

// --- Binding ---

void Animator::CreateRuntime()
{
    // An inactive object gets no set, and one it already has is left alone here; Deactivate is
    // what clears it.
    Vorta::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    if (AnimatorManager::IsInPass())
    {
        // A pass may still use the set: it is rebuilt once the pass is over.
        DeferRuntimeChange(kPendingCreate);
        return;
    }
    // No pass is running at this point, so the old set is freed at once and its asset links are
    // detached. The new links must therefore be made after this call.
    ClearRuntime();
    const avatar::AvatarConstant* avatarConstant = nullptr;
    if (Avatar* avatar = m_Avatar.Deref())
    {
        avatarConstant = avatar->GetConstant();
        avatar->AddUser(m_AvatarUser);
    }
    // A null constant is fine: an avatar without nodes is made in its place, so that generic clips
    // can still play on plain transforms.
    InitializeAvatar(avatarConstant, m_RuntimeAllocator, m_RuntimeSet);
    RuntimeAnimatorController* controller = m_Controller.Deref();
    // Without a controller the avatar half stays in place alone. EnsureRuntime reports such an
    // animator as not ready, because it asks for controller memory as well.
    if (controller == nullptr)
        return;
    controller->GetUsers().AddNode(m_ControllerUser);
    const controller::ControllerConstant* constant = controller->GetControllerConstant();
    const AnimationSetBindings* bindings = controller->GetAnimationSetBindings();
    // The controller half hangs its workspace, values and inputs on the avatar half, so it is
    // attempted only if that half was built whole.
    if (constant != nullptr && bindings != nullptr && m_RuntimeSet.m_AvatarMemory != nullptr)
        InitializeController(*constant, *bindings, m_RuntimeAllocator, m_RuntimeSet);
}

namespace
{
// Takes sets in any state of completion, including an empty one, which happens when an animator is
// bound for the first time.
void DestroyRuntimeSet(AnimatorRuntimeSet& set, memory::Allocator& allocator)
{
    controller::DestroyAnimationSetMemory(set.m_AnimationSetMemory, allocator);
    controller::DestroyControllerMemory(set.m_ControllerMemory, allocator);
    DestroyAnimatorGenericBindingConstant(set.m_GenericBindings, allocator);
    DestroySkeletonTransformBindings(set.m_SkeletonBindings, allocator);
    // The controller workspace is reached through the avatar workspace, so it has to go first.
    if (set.m_AvatarWorkspace != nullptr)
        controller::DestroyControllerWorkspace(set.m_AvatarWorkspace->m_ControllerWorkspace, allocator);
    avatar::DestroyAvatarOutput(set.m_AvatarOutput, allocator);
    avatar::DestroyAvatarInput(set.m_AvatarInput, allocator);
    avatar::DestroyAvatarMemory(set.m_AvatarMemory, allocator);
    avatar::DestroyAvatarWorkspace(set.m_AvatarWorkspace, allocator);
    // A constant taken from an avatar asset belongs to that asset; only the substitute made by
    // InitializeAvatar is freed here. It goes last, after everything that was created from it.
    if (set.m_OwnsAvatarConstant)
        avatar::DestroyAvatarConstant(set.m_AvatarConstant, allocator);
    // Emptying the whole set leaves no dangling pointers and makes a second call find nothing to
    // free.
    set = AnimatorRuntimeSet{};
}
} // namespace

void Animator::ClearRuntime()
{
    // A set already marked stale also goes through the deferral, so a clear that follows a queued
    // rebind cannot free memory in the middle of the pass. If nothing is bound and nothing queued,
    // no job has anything to read and the call proceeds directly.
    if (AnimatorManager::IsInPass() && (m_RuntimeSet.m_AvatarMemory != nullptr || m_RuntimeStale))
    {
        // Jobs and the pass's later steps may still read the set: it goes once the pass is over.
        DeferRuntimeChange(kPendingClear);
        return;
    }
    FreeRuntime();
}

void Animator::DeferRuntimeChange(PendingRuntimeChange change)
{
    // Stale makes EnsureRuntime refuse the set from now on, although its memory remains valid
    // until the pass is over.
    m_RuntimeStale = true;
    // The instance ID is queued at the first request only, so this test must come before the
    // pending value changes. Clear then create ends as create, and create then clear stays create;
    // either way the ID is queued once.
    if (m_PendingRuntimeChange == kNoPendingChange)
        AnimatorManager::AddPendingRuntimeChange(GetInstanceID());
    // A rebind asked for after a clear still rebinds; a clear after a rebind changes nothing.
    if (change == kPendingCreate || m_PendingRuntimeChange == kNoPendingChange)
        m_PendingRuntimeChange = change;
}

void Animator::FreeRuntime()
{
    // Listeners hear of it while the set still exists, so this call has to stay ahead of the
    // destruction.
    InvokeEvent(kEventRuntimeCleared);
    DestroyRuntimeSet(m_RuntimeSet, m_RuntimeAllocator);
    m_ControllerUser.Detach();
    m_AvatarUser.Detach();
    ClearSamplingSet();
}

void Animator::ApplyPendingRuntimeChange()
{
    // The request is taken out and the fields reset before anything is freed, so that the
    // CreateRuntime below starts from a clean state and a new request raised by a listener is not
    // overwritten.
    const PendingRuntimeChange change = m_PendingRuntimeChange;
    m_PendingRuntimeChange = kNoPendingChange;
    m_RuntimeStale = false;
    // The set may name assets freed during the pass: it goes whatever comes next.
    FreeRuntime();
    if (change == kPendingCreate)
        CreateRuntime();
}

void Animator::ClearSamplingSet()
{
    // The sampling allocator goes as a whole: only the bound objects' events need leaving.
    UnregisterGenericBindingEvents(m_SamplingSet.m_GenericBindings);
    UnregisterSkeletonBindingEvents(m_SamplingSet.m_SkeletonBindings);
    // The set's pointers lead into the sampling allocator's memory, so they are dropped together
    // with it. The two calls above must run earlier because they still read the bindings.
    m_SamplingSet = AnimatorRuntimeSet{};
    m_SamplingAllocator.Reset();
}

// Tells whether the set can be evaluated, building it on demand. Both halves are needed. Within a
// pass CreateRuntime merely queues the build and marks the set stale, which is why staleness is
// tested again at the end.
bool Animator::EnsureRuntime()
{
    if (m_RuntimeStale)
        return false;
    if (m_RuntimeSet.m_AvatarMemory == nullptr || m_RuntimeSet.m_ControllerMemory == nullptr)
        CreateRuntime();
    return m_RuntimeSet.m_AvatarMemory != nullptr && m_RuntimeSet.m_ControllerMemory != nullptr && !m_RuntimeStale;
}

void Animator::InitializeAvatar(const avatar::AvatarConstant* constant, memory::Allocator& allocator,
                                AnimatorRuntimeSet& set)
{
    if (constant == nullptr)
    {
        constant = avatar::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::xform{},
                                                allocator);
        if (constant == nullptr)
            return;
        // The ownership mark is set before any later step can fail, so the cleanup below frees the
        // substitute constant too.
        set.m_OwnsAvatarConstant = true;
    }
    // The set stores a non-const pointer because it may own the constant. One that came from an
    // avatar asset is shared with that asset and must not be changed through it.
    set.m_AvatarConstant = const_cast<avatar::AvatarConstant*>(constant);
    set.m_CompactMemorySize = 0;
    set.m_AvatarMemory = avatar::CreateAvatarMemory(*constant, allocator);
    set.m_AvatarInput = avatar::CreateAvatarInput(*constant, allocator);
    set.m_AvatarWorkspace = avatar::CreateAvatarWorkspace(*constant, allocator);
    set.m_AvatarOutput = avatar::CreateAvatarOutput(*constant, m_HasTransformHierarchy, allocator);
    Transform* root = GetAvatarRoot();
    if (root != nullptr)
        set.m_SkeletonBindings = m_HasTransformHierarchy
                                     ? CreateSkeletonTransformBindingsWithHierarchy(*root, *constant, allocator)
                                     : CreateSkeletonTransformBindingsWithoutHierarchy(*root, *constant, allocator);
    // All or nothing: if one block or the root is missing, the whole set is destroyed. A null
    // m_AvatarMemory is then the sign by which CreateRuntime and EnsureRuntime recognise the
    // failure.
    if (set.m_AvatarMemory == nullptr || set.m_AvatarInput == nullptr || set.m_AvatarWorkspace == nullptr ||
        set.m_AvatarOutput == nullptr || root == nullptr || set.m_SkeletonBindings == nullptr)
    {
        DestroyRuntimeSet(set, allocator);
        return;
    }
    Transform* owner = OwnerTransform(*this);
    if (owner != nullptr)
    {
        // The avatar starts where the object stands, so the first frame's root motion continues
        // from there and not from the origin.
        set.m_AvatarMemory->m_AvatarX.t = ToFloat4(owner->GetPosition(), 0.0f);
        set.m_AvatarMemory->m_AvatarX.q = ToFloat4(owner->GetRotation());
        set.m_AvatarMemory->m_AvatarX.s = ToFloat4(owner->GetLossyScale(), 1.0f);
    }
}

bool Animator::InitializeController(const controller::ControllerConstant& constant, const AnimationSetBindings& bindings,
                                    memory::Allocator& allocator, AnimatorRuntimeSet& set)
{
    Transform* root = GetAvatarRoot();
    if (root == nullptr || bindings.m_AnimationSet == nullptr || set.m_AvatarConstant == nullptr)
        return false;
    const avatar::AvatarConstant& avatarConstant = *set.m_AvatarConstant;
    // Only the address is kept. The constant stays the controller's, and the set must be cleared
    // before the controller gives it up.
    set.m_ControllerConstant = &constant;
    set.m_GenericBindings =
        m_HasTransformHierarchy
            ? CreateGenericBindingsWithHierarchy(bindings, *root, avatarConstant, constant, allocator)
            : CreateGenericBindingsWithoutHierarchy(bindings, *root, avatarConstant, constant, allocator);
    if (set.m_GenericBindings == nullptr)
        return false;
    // The generic bindings come first because memory, workspace and output values are all laid out
    // from their evaluated values.
    const animation::ValueArrayConstant& values = *set.m_GenericBindings->m_EvaluatedValues;
    const controller::AnimationSet& animationSet = *bindings.m_AnimationSet;
    controller::ControllerWorkspace* workspace = nullptr;
    set.m_ControllerMemory =
        controller::CreateControllerMemory(constant, avatarConstant, animationSet, values, allocator);
    set.m_AnimationSetMemory =
        controller::CreateAnimationSetMemory(animationSet, set.m_GenericBindings->m_AllDefaultsMatch, allocator);
    workspace = controller::CreateControllerWorkspace(constant, avatarConstant, animationSet, values, allocator);
    set.m_AvatarWorkspace->m_ControllerWorkspace = workspace;
    set.m_AvatarOutput->m_Values = animation::CreateValueArray(values, allocator);
    set.m_AvatarInput->m_GotoStateInfos =
        memory::ConstructArray<statemachine::GotoStateInfo>(allocator, constant.m_LayerCount, memory::kDefaultAlignment);
    // Results are checked together after all the allocations. A controller with zero layers may
    // have no goto-state array, so null counts as failure only when there are layers.
    if (set.m_ControllerMemory == nullptr || set.m_AnimationSetMemory == nullptr || workspace == nullptr ||
        set.m_AvatarOutput->m_Values == nullptr ||
        (constant.m_LayerCount > 0 && set.m_AvatarInput->m_GotoStateInfos == nullptr))
    {
        // Back to the avatar half: the animator stays unbound.
        controller::DestroyAnimationSetMemory(set.m_AnimationSetMemory, allocator);
        controller::DestroyControllerMemory(set.m_ControllerMemory, allocator);
        controller::DestroyControllerWorkspace(workspace, allocator);
        animation::DestroyValueArray(set.m_AvatarOutput->m_Values, allocator);
        allocator.Deallocate(set.m_AvatarInput->m_GotoStateInfos);
        DestroyAnimatorGenericBindingConstant(set.m_GenericBindings, allocator);
        // The pointers are nulled because the avatar half lives on, and a later DestroyRuntimeSet
        // would otherwise free the same blocks again.
        set.m_AnimationSetMemory = nullptr;
        set.m_ControllerMemory = nullptr;
        set.m_AvatarWorkspace->m_ControllerWorkspace = nullptr;
        set.m_AvatarOutput->m_Values = nullptr;
        set.m_AvatarInput->m_GotoStateInfos = nullptr;
        set.m_GenericBindings = nullptr;
        set.m_ControllerConstant = nullptr;
        return false;
    }
    set.m_AvatarMemory->m_ControllerMemory.Set(set.m_ControllerMemory);
    // Needs the controller memory just created, since the initial durations are written into it.
    controller::InitializeBlendTreeDurations(constant, animationSet, *set.m_ControllerMemory);
    return true;
}

// Finds the transform that the skeleton's node 0 stands for, which may lie below the animator's
// own object. The owner is the answer whenever there is no skeleton or nothing under it matches.
Transform* Animator::GetAvatarRoot()
{
    Transform* owner = OwnerTransform(*this);
    if (owner == nullptr)
        return nullptr;
    Avatar* avatar = m_Avatar.Deref();
    const avatar::AvatarConstant* constant = avatar != nullptr ? avatar->GetConstant() : nullptr;
    const skeleton::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr)
        return owner;
    // The name hashes are used only if there is one for every node, because ScoreByNames reads as
    // many as the skeleton has nodes.
    const std::uint32_t* nameIDs =
        constant->m_SkeletonNameIDCount >= skeleton->m_NodeCount ? constant->m_SkeletonNameIDArray.Get() : nullptr;
    Transform* root = FindAvatarRoot(*skeleton, nameIDs, *owner, m_HasTransformHierarchy);
    return root != nullptr ? root : owner;
}

// Keeps the avatar's place in step when something else moves the object. Each bit refreshes one
// part: a mask of 3 takes over position and rotation and leaves the scale as it was.
void Animator::TransformChanged(int changeMask)
{
    if (!IsBound())
        return;
    Transform* owner = OwnerTransform(*this);
    if (owner == nullptr)
        return;
    math::xform& x = m_RuntimeSet.m_AvatarMemory->m_AvatarX;
    if ((changeMask & 1) != 0)
        x.t = ToFloat4(owner->GetPosition(), 0.0f);
    if ((changeMask & 2) != 0)
        x.q = ToFloat4(owner->GetRotation());
    if ((changeMask & 8) != 0)
        x.s = ToFloat4(owner->GetLossyScale(), 1.0f);
}

// --- Assets and settings ---

Avatar* Animator::GetAvatar() const
{
    return m_Avatar.Deref();
}

void Animator::SetAvatar(Avatar* avatar)
{
    // Instance IDs are compared, so setting the same avatar again costs no rebuild, and neither
    // does null over an empty reference.
    if (m_Avatar.GetInstanceID() == (avatar != nullptr ? avatar->GetInstanceID() : 0))
        return;
    m_Avatar = avatar;
    UpdateManagerRegistration();
    CreateRuntime();
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller.Deref();
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    if (m_Controller.GetInstanceID() == (controller != nullptr ? controller->GetInstanceID() : 0))
        return;
    m_Controller = controller;
    // Registration looks at m_Controller, so the new value must be stored first. Setting null
    // takes the animator off the list.
    UpdateManagerRegistration();
    CreateRuntime();
}

void Animator::SetCullingMode(int mode)
{
    if (mode == m_CullingMode)
        return;
    m_CullingMode = mode;
    InitializeVisibilityCulling();
}

void Animator::SetAnimatePhysics(bool animatePhysics)
{
    if (animatePhysics == m_AnimatePhysics)
        return;
    m_AnimatePhysics = animatePhysics;
    // Taken off and listed again, so that the manager takes the animator in with the new flag.
    // AddToManager checks its own conditions, so a disabled animator stays unlisted.
    RemoveFromManager();
    AddToManager();
}

bool Animator::IsHumanAvatar() const
{
    Avatar* avatar = m_Avatar.Deref();
    return avatar != nullptr && avatar->IsHuman();
}

bool Animator::HasRootMotionAvatar() const
{
    Avatar* avatar = m_Avatar.Deref();
    return avatar != nullptr && avatar->HasRootMotion();
}

void Animator::Warn(const char* message) const
{
    if (m_LogWarnings)
        LogFormatted(kLogModeWarning, __LINE__, GetInstanceID(), "%s", message);
}

// --- Culling ---

void Animator::OnRendererEvent(void* userData, Object* renderer, int eventKind)
{
    // The user data is the animator that InitializeVisibilityCulling registered with the renderer.
    auto* animator = static_cast<Animator*>(userData);
    auto anyVisible = [animator] {
        for (Renderer* r : animator->m_CullingRenderers)
            if (r->IsVisibleInScene())
                return true;
        return false;
    };
    switch (eventKind)
    {
    case kEventBecameVisible:
        animator->SetVisible(true);
        break;
    case kEventBecameInvisible:
        // One renderer going out of view is not enough: with three renderers and one hidden, the
        // animator stays visible through the other two.
        animator->SetVisible(anyVisible());
        break;
    case kEventWillDestroy:
    {
        // The dying renderer must leave the list before visibility is asked again, or it would be
        // queried and later unregistered after its end. The order of the list does not matter, so
        // the last entry fills the gap.
        auto& renderers = animator->m_CullingRenderers;
        auto found = std::find(renderers.begin(), renderers.end(), renderer);
        if (found != renderers.end())
        {
            *found = renderers.back();
            renderers.pop_back();
        }
        animator->SetVisible(anyVisible());
        break;
    }
    default:
        break;
    }
}

void Animator::ClearCullingRenderers()
{
    for (Renderer* renderer : m_CullingRenderers)
        renderer->RemoveEvent(OnRendererEvent, this);
    m_CullingRenderers.clear();
}

void Animator::InitializeVisibilityCulling()
{
    Vorta::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    ClearCullingRenderers();
    // In the other modes no renderer is watched, so no event could ever turn visibility back on;
    // it is set to true for good.
    if (m_CullingMode != kCullBasedOnRenderers)
    {
        m_Visible = true;
        return;
    }
    std::vector<Transform*> list;
    if (Transform* owner = gameObject->GetTransform())
        ListHierarchy(*owner, list);
    for (Transform* transform : list)
        if (Vorta::GameObject* holder = transform->GetGameObject())
            if (auto* renderer = static_cast<Renderer*>(holder->FindComponentDerived(Renderer::kClassID)))
            {
                m_CullingRenderers.push_back(renderer);
                renderer->AddEvent(OnRendererEvent, this);
            }
    // With no renderer to report anything, the animator counts as hidden. If there are some, the
    // previous value stands until the next event arrives.
    if (m_CullingRenderers.empty())
        m_Visible = false;
}

void Animator::SetVisible(bool visible)
{
    const bool was = m_Visible;
    m_Visible = visible;
    // Only the change from hidden to visible, on a listed animator, goes on to an update;
    // otherwise storing the flag is enough.
    if (was || !visible || !IsListed())
        return;
    TimeManager* time = GetTimeManagerPtr();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // A zero step would advance nothing, and an update must not start inside a running pass.
    // EnsureRuntime comes last because it may build the whole set.
    if (deltaTime == 0.0f || AnimatorManager::IsInPass() || !EnsureRuntime())
        return;
    // Brought up to date at once: the first pass only when it never ran.
    avatar::AvatarMemory& memory = *m_RuntimeSet.m_AvatarMemory;
    // Read before it is overwritten: the argument passed below must tell whether the set has never
    // finished a frame, while the flag in memory is forced on for this one evaluation.
    const bool firstEval = memory.m_FirstEval;
    memory.m_FirstEval = true;
    memory.m_SkeletonPoseOutputReady = false;
    Animator* self = this;
    AnimatorManager::UpdateAnimatorList(&self, 1, deltaTime, firstEval, true);
}

// --- Target matching ---

void Animator::SetMatchTarget(int stateID, float startTime, const Vector3f& position, const Quaternionf& rotation,
                              const Vector3f& positionWeights, float rotationWeight)
{
    // Only the request is stored here; ApplyTargetMatching spreads it over the coming frames. The
    // start time is a normalized time of the state, compared with the base layer's machine.
    m_MatchState = stateID;
    m_MatchStartTime = startTime;
    m_MatchPosition = position;
    m_MatchRotation = rotation;
    m_MatchPositionWeights = positionWeights;
    m_MatchRotationWeight = rotationWeight;
}

// Gives the share of the remaining error to correct in this frame so that the way is split evenly.
// With a step of 0.1, a duration of 2 and 0.25 remaining, the step is 0.05 of the state and the
// result 0.2; the next frame has 0.2 remaining and gets 0.25 of a smaller error, the same
// distance. The result can exceed 1 or be negative, so the caller clamps it.
float TargetMatchFraction(float remaining, float deltaTime, float duration)
{
    if (remaining == 0.0f)
        return 1.0f;
    // A state without length is already at its end: there is no later frame to share the way with.
    if (duration == 0.0f)
        return 1.0f;
    return (deltaTime / duration) / remaining;
}

// Bends this frame's root delta so that the chosen body part arrives at the requested place by the
// target time. Only the machine of the first layer is followed. It changes the motion output, so
// it has to run before the delta is read for the avatar's root.
void Animator::ApplyTargetMatching(bool completeMatch)
{
    AnimatorRuntimeSet& set = m_RuntimeSet;
    if (!set.IsBound() || !IsMatchingTarget() || set.m_ControllerConstant == nullptr ||
        set.m_ControllerConstant->m_LayerCount == 0)
        return;
    const controller::LayerConstant* layer = set.m_ControllerConstant->m_LayerArray.Get()[0].Get();
    const std::uint32_t machine = layer != nullptr ? layer->m_StateMachineIndex : controller::kNoStateMachine;
    controller::ControllerWorkspace* workspace = set.m_AvatarWorkspace->m_ControllerWorkspace;
    if (machine >= set.m_ControllerMemory->m_StateMachineCount || workspace == nullptr)
        return;
    const statemachine::StateMachineMemory& machineMemory =
        *set.m_ControllerMemory->m_StateMachineMemory.Get()[machine].Get();
    // Stays 1 when the current state index lies outside the state array, which makes the raw step
    // count as normalized time.
    float duration = 1.0f;
    if (machineMemory.m_StateMemoryArray.m_Size > machineMemory.m_CurrentStateIndex)
        duration = machineMemory.m_StateMemoryArray.m_Data.Get()[machineMemory.m_CurrentStateIndex].Get()->m_Duration;
    const float time = workspace->m_StateMachineOutput[machine]->m_Left.m_StateNormalizedTime;
    // Before the start time the motion is left alone and the request stays pending.
    if (time < m_MatchStartTime)
        return;
    const avatar::AvatarInput& input = *set.m_AvatarInput;
    // Past the target time the remainder becomes 0, not negative, and TargetMatchFraction then
    // answers 1: the whole error is corrected at once.
    const float remaining = std::max(0.0f, input.m_TargetTime - time);
    float k = TargetMatchFraction(remaining, input.m_DeltaTime, duration);
    animation::MotionOutput& motion = *set.m_AvatarOutput->m_MotionOutput;
    math::xform target = motion.m_TargetX;
    if (completeMatch)
    {
        // Completing takes the full correction in one step and reads the target from the evaluated
        // human pose. Index 1 is the pose's root and 2 to 5 are goals 0 to 3, so index 4 reads
        // goal 2. Other indices keep the identity, which matches the root of the avatar itself.
        k = 1.0f;
        const human::HumanPose* pose = set.m_AvatarOutput->m_HumanPoseOutput;
        target = math::IdentityX();
        if (pose != nullptr && input.m_TargetIndex == 1)
            target = pose->m_RootX;
        else if (pose != nullptr && input.m_TargetIndex >= 2 && input.m_TargetIndex <= 5)
            target = pose->m_GoalArray[std::uint32_t(input.m_TargetIndex - 2)].m_X;
    }
    else
        k = std::clamp(k, 0.0f, 1.0f);
    const human::Human* human = set.m_AvatarConstant->m_Human.Get();
    const float humanScale = human != nullptr ? human->m_Scale : 1.0f;
    const math::xform& avatarX = set.m_AvatarMemory->m_AvatarX;
    math::xform delta = motion.m_DX;
    // A copy is scaled, because the motion's own delta stays in the human's units.
    delta.t = delta.t * humanScale;
    // Where the target would end up this frame without correction: the avatar's place, moved by
    // the delta, then out to the body part.
    const math::xform predicted = math::Compose(math::Compose(avatarX, delta), target);
    const math::float4 error = ToFloat4(m_MatchPosition, 0.0f) - predicted.t;
    // Weights work per axis: (1, 0, 1) corrects x and z and leaves the height to the animation.
    const math::float4 correction = error * ToFloat4(m_MatchPositionWeights, 0.0f) * k;
    const math::float4 rotation = math::Normalize(avatarX.q);
    // Back into the delta's frame: the avatar's rotation and scale, and the human's scale, undone.
    const math::float4 local = math::QuatRotate(math::QuatConj(rotation), correction) *
                               math::Reciprocal(avatarX.s * humanScale);
    motion.m_DX.t = motion.m_DX.t + math::float4{local.x, local.y, local.z, 0.0f};
    math::float4 turn = math::QuatMul(ToFloat4(m_MatchRotation), math::QuatConj(math::Normalize(predicted.q)));
    // A quaternion and its negation are the same rotation; a non-negative w picks the one that
    // turns the short way round.
    if (turn.w < 0.0f)
        turn = -turn;
    turn = math::QuatLerpShort(math::Identity(), turn, m_MatchRotationWeight * k);
    // The turn was measured in world space. Wrapping it in the avatar's rotation and its conjugate
    // expresses it in the avatar's frame, where the motion's delta lives.
    motion.m_DX.q = math::Normalize(
        math::QuatMul(math::QuatMul(math::QuatConj(rotation), math::QuatMul(turn, rotation)), motion.m_DX.q));
    // The full share was applied, so the request is finished and its state and start time go back
    // to -1.
    if (k >= 1.0f)
    {
        m_MatchStartTime = -1.0f;
        m_MatchState = -1;
    }
}

// Needs an avatar input, so the set must exist. The speed scales the step: 0.02 at speed -1 gives
// an input of -0.02.
void Animator::PrepareFrame(float deltaTime)
{
    avatar::AvatarInput& input = *m_RuntimeSet.m_AvatarInput;
    input.m_DeltaTime = deltaTime * m_Speed;
    // Rewinding a recording plays it back from the recorder's time moved back by the step.
    if (m_RecorderMode == kRecorderRecording && m_Speed < 0.0f)
        PlaybackAtTime(m_Recorder.CurrentTime() + deltaTime * m_Speed);
    if (m_RecorderMode == kRecorderPlayback || (m_RecorderMode == kRecorderRecording && m_Speed < 0.0f))
    {
        // The playback step is used once and zeroed, so a frame without a new playback request
        // stands still and does not repeat the last step.
        input.m_DeltaTime = m_PlaybackDelta;
        m_PlaybackDelta = 0.0f;
    }
}

void Animator::EvaluateFirstPass()
{
    AnimatorRuntimeSet& set = m_RuntimeSet;
    const avatar::AvatarConstant& constant = *set.m_AvatarConstant;
    // Reset before anything can return, so an avatar without root motion reports no movement and
    // not that of an earlier frame.
    m_DeltaPosition = Vector3f(0, 0, 0);
    m_DeltaRotation = Quaternionf(0, 0, 0, 1);
    // The machines come before the layers, which blend the clips by the machine results left in
    // the shared workspace.
    controller::EvaluateStateMachines(constant, *set.m_AvatarInput, *set.m_AvatarOutput, *set.m_AvatarMemory,
                                      *set.m_AvatarWorkspace, set.m_ControllerConstant);
    controller::EvaluateLayers(set.m_GenericBindings->m_EvaluationConstant, *set.m_AvatarInput, *set.m_AvatarOutput,
                               *set.m_AvatarMemory, *set.m_AvatarWorkspace, *set.m_AnimationSetMemory);
    const bool human = constant.IsHuman();
    animation::MotionOutput* motion = set.m_AvatarOutput->m_MotionOutput;
    if (motion == nullptr || (!human && !constant.HasRootMotion()))
        return;
    const math::xform& avatarX = set.m_AvatarMemory->m_AvatarX;
    if (human)
    {
        // Brought to the human's real size before matching, because ApplyTargetMatching composes
        // this target with a delta that it scales itself.
        motion->m_TargetX.t = motion->m_TargetX.t * constant.m_Human.Get()->m_Scale;
        ApplyTargetMatching(m_CompleteMatch);
        // A request to complete holds for one evaluation, whether or not a match was in progress.
        m_CompleteMatch = false;
    }
    // Copied by value, as avatarX refers into the memory that UpdateAvatarRoot receives below. The
    // frame's delta must be turned by the rotation the avatar had before the move.
    const math::float4 rotation = math::Normalize(avatarX.q);
    m_DeltaPosition = ToVector3(math::QuatRotate(rotation, motion->m_DX.t * avatarX.s));
    m_DeltaRotation = ToQuaternion(math::Normalize(motion->m_DX.q));
    avatar::UpdateAvatarRoot(constant, *set.m_AvatarOutput, *set.m_AvatarMemory);
    if (!human)
        return;
    const math::xform& x = set.m_AvatarMemory->m_AvatarX;
    const math::float4 r = math::Normalize(x.q);
    // Target and pivot are stored relative to the avatar, so they are turned into world space with
    // its place after the root update.
    m_TargetPosition = ToVector3(x.t + math::QuatRotate(r, motion->m_TargetX.t * x.s));
    m_TargetRotation = ToQuaternion(math::Normalize(math::QuatMul(r, motion->m_TargetX.q)));
    m_PivotPosition = ToVector3(x.t + math::QuatRotate(r, set.m_AvatarMemory->m_Pivot * x.s));
}

void Animator::FireAnimationEvents()
{
    if (!m_FireEvents)
        return;
    RuntimeAnimatorController* controller = m_Controller.Deref();
    controller::ControllerWorkspace* workspace = m_RuntimeSet.m_AvatarWorkspace->m_ControllerWorkspace;
    if (controller == nullptr || workspace == nullptr || workspace->m_ClipInfoCount == 0)
        return;
    // Most frames fire nothing: nothing is copied until a clip of the frame has events.
    bool anyEvents = false;
    for (std::uint32_t i = 0; i < workspace->m_ClipInfoCount && !anyEvents; ++i)
    {
        const AnimationClip* clip = controller->GetAnimationClip(workspace->m_ClipInfos[i].m_ClipIndex);
        anyEvents = clip != nullptr && clip->HasEvents();
    }
    if (!anyEvents)
        return;
    // A handler may clear this animator's set or destroy it: the frame's clip infos are taken first.
    const std::vector<controller::ClipInfo> infos(workspace->m_ClipInfos,
                                                  workspace->m_ClipInfos + workspace->m_ClipInfoCount);
    // The list is copied as well, because a handler may replace the controller or make it drop its
    // clips.
    const std::vector<PPtr<AnimationClip>> clips = controller->GetAnimationClips();
    const int selfID = GetInstanceID();
    for (const controller::ClipInfo& info : infos)
    {
        // Checked against the copied list, since the clip info's index may be negative or no
        // longer fit.
        if (info.m_ClipIndex < 0 || size_t(info.m_ClipIndex) >= clips.size())
            continue;
        AnimationClip* clip = clips[size_t(info.m_ClipIndex)].Deref();
        if (clip == nullptr || !clip->HasEvents())
            continue;
        if (!FireClipEvents(*clip, info.m_PreviousTime, info.m_Time, info.m_Reverse, selfID))
            return;
        // After a handler has run, `this` may be gone, so the loop looks the animator up again and
        // touches no member directly. Being disabled or unbound by a handler also stops the
        // remaining clips.
        Animator* self = FindAnimator(selfID);
        if (self == nullptr || !self->IsBound() || !self->GetEnabled())
            return;
    }
}

void Animator::ApplyRootMotion()
{
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* owner = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (owner == nullptr)
        return;
    const avatar::AvatarMemory* memory = m_RuntimeSet.m_AvatarMemory;
    const math::float4 rotation = memory != nullptr ? math::Normalize(memory->m_AvatarX.q) : math::Identity();
    const Vector3f position = memory != nullptr ? ToVector3(memory->m_AvatarX.t) : Vector3f(0, 0, 0);
    // During playback the recorded place is applied as it is. No message goes out, so scripts
    // cannot steer the object away from the recording.
    if (m_RecorderMode == kRecorderPlayback || (m_RecorderMode == kRecorderRecording && m_Speed < 0.0f))
    {
        owner->SetPositionAndRotation(position, ToQuaternion(rotation));
        return;
    }
    const int selfID = GetInstanceID();
    const int ownerID = owner->GetInstanceID();
    // A script that takes the move message replaces the built-in motion completely, even when
    // m_ApplyRootMotion is on.
    if ((gameObject->GetSupportedMessages() & kSupportsOnAnimatorMove) != 0)
    {
        MessageData none;
        gameObject->SendMessageToComponents(kOnAnimatorMove, none);
    }
    else if (m_ApplyRootMotion)
    {
        RootMotionRecord record;
        record.deltaPosition = m_DeltaPosition;
        record.rotation = ToQuaternion(rotation);
        const animation::MotionOutput* motion =
            m_RuntimeSet.m_AvatarOutput != nullptr ? m_RuntimeSet.m_AvatarOutput->m_MotionOutput : nullptr;
        record.gravityWeight = motion != nullptr ? motion->m_GravityWeight : 0.0f;
        // A receiver that moves the object itself sets this flag; if none does, the position and
        // rotation are written directly below.
        record.handled = false;
        MessageData data = MessageData::Object(kMessageParameterAnimatorMove, &record);
        gameObject->SendMessageToComponents(kOnAnimatorMoveBuiltin, data);
        // A receiver may have taken the object away.
        auto* stillOwner = ObjectCast<Transform>(Object::FindLoaded(ownerID));
        if (!record.handled && stillOwner != nullptr)
            stillOwner->SetPositionAndRotation(position, record.rotation);
    }
    // The messages may have destroyed either object, so both are looked up again and no member is
    // used through `this` from here on.
    Animator* self = FindAnimator(selfID);
    auto* stillOwner = ObjectCast<Transform>(Object::FindLoaded(ownerID));
    if (self == nullptr || stillOwner == nullptr || !self->IsBound())
        return;
    // What moved the object (or did not) is the avatar's place from now on.
    math::xform& x = self->m_RuntimeSet.m_AvatarMemory->m_AvatarX;
    // If nothing moved the object, this puts the avatar back on it, so unapplied root motion does
    // not pile up from frame to frame. The scale is not read again.
    x.t = ToFloat4(stillOwner->GetPosition(), 0.0f);
    x.q = ToFloat4(stillOwner->GetRotation());
}

void Animator::EvaluateAvatarPose()
{
    AnimatorRuntimeSet& set = m_RuntimeSet;
    avatar::EvaluateAvatarPose(*set.m_AvatarConstant, *set.m_AvatarInput, *set.m_AvatarOutput, *set.m_AvatarMemory,
                               *set.m_AvatarWorkspace, set.m_ControllerConstant);
}

void Animator::EvaluateIK()
{
    // Without an IK pass the pose from EvaluateAvatarPose stands. The two calls belong together:
    // IK alters the pose first and the end step finishes it.
    if (!m_IKPassFlag)
        return;
    AnimatorRuntimeSet& set = m_RuntimeSet;
    avatar::EvaluateAvatarIK(*set.m_AvatarConstant, *set.m_AvatarInput, *set.m_AvatarOutput, *set.m_AvatarMemory,
                             *set.m_AvatarWorkspace, set.m_ControllerConstant);
    avatar::EvaluateAvatarEnd(*set.m_AvatarConstant, *set.m_AvatarInput, *set.m_AvatarOutput, *set.m_AvatarMemory,
                              *set.m_AvatarWorkspace);
}

void Animator::WriteValues(Transform* owner)
{
    // The flag is used up here, so a second call in the same frame writes nothing.
    if (!m_WritePassFlag)
        return;
    m_WritePassFlag = false;
    AnimatorRuntimeSet& set = m_RuntimeSet;
    const avatar::AvatarConstant& constant = *set.m_AvatarConstant;
    const bool human = constant.IsHuman();
    const bool rootMotion = human || constant.HasRootMotion();
    const animation::ValueArray& values = *set.m_AvatarOutput->m_Values;
    skeleton::SkeletonPose* pose = set.m_AvatarOutput->m_SkeletonPoseOutput;
    // With no transforms to write, the values become a pose of the whole skeleton, which
    // NotifyWrittenTransforms later copies to the exposed transforms.
    if (!m_HasTransformHierarchy)
    {
        const skeleton::Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
        const skeleton::SkeletonPose* fallback = constant.m_AvatarSkeletonPose.Get();
        if (skeleton == nullptr || skeleton->m_NodeCount == 0 || pose == nullptr || fallback == nullptr)
            return;
        avatar::ValuesToSkeletonPose(*skeleton, *fallback, values, set.m_GenericBindings->m_NodeValueIndices, *pose,
                                     human ? constant.m_HumanSkeletonReverseIndexArray.Get() : nullptr,
                                     rootMotion ? 1u : 0u);
        // Node 0 takes the avatar's world place, so the global pose computed from it comes out in
        // world space. It must be set before the global step, which works in place.
        if (!human)
            pose->m_X.Get()[0] = set.m_AvatarMemory->m_AvatarX;
        skeleton::SkeletonPoseComputeGlobal(*skeleton, *pose, *pose);
        // Set only once the pose is complete, as NotifyWrittenTransforms relies on it before
        // reading.
        set.m_AvatarMemory->m_SkeletonPoseOutputReady = true;
        return;
    }
    if (human && pose != nullptr && set.m_SkeletonBindings != nullptr)
        WriteSkeletonPoseToTransforms(*set.m_SkeletonBindings, *pose);
    WriteTransformValues(*set.m_GenericBindings, values, rootMotion ? owner : nullptr);
}

// Runs after WriteValues. With a hierarchy the transforms are already written and only their
// change is announced; without one this step does the writing, and only if a finished pose is
// there.
void Animator::NotifyWrittenTransforms()
{
    AnimatorRuntimeSet& set = m_RuntimeSet;
    Transform* owner = OwnerTransform(*this);
    if (owner == nullptr)
        return;
    if (m_HasTransformHierarchy)
        NotifyBoundTransformsChanged(*owner, set.m_GenericBindings, set.m_SkeletonBindings,
                                     IsHumanAvatar() || HasRootMotionAvatar());
    else if (set.m_AvatarConstant != nullptr && set.m_AvatarMemory->m_SkeletonPoseOutputReady &&
             set.m_SkeletonBindings != nullptr && set.m_AvatarOutput->m_SkeletonPoseOutput != nullptr)
        WriteGlobalPoseToExposedTransforms(*set.m_SkeletonBindings, *set.m_AvatarOutput->m_SkeletonPoseOutput);
}

// Dereferences the controller half without a check, so callers must have had a true answer from
// EnsureRuntime. The same holds for the object references below.
void Animator::WriteGenericFloats()
{
    SetGenericFloatValues(*m_RuntimeSet.m_GenericBindings, *m_RuntimeSet.m_AvatarOutput->m_Values);
}

void Animator::WriteGenericPPtrs()
{
    SetGenericPPtrValues(*m_RuntimeSet.m_GenericBindings, *m_RuntimeSet.m_AvatarOutput->m_Values);
}

void Animator::EndSecondPass(float deltaTime)
{
    // Only forward play is recorded, in scaled time: 0.02 at speed 2 is stored as 0.04. Rewinding
    // reads the recording instead, in PrepareFrame.
    if (m_RecorderMode == kRecorderRecording && m_Speed >= 0.0f)
        RecordFrame(deltaTime * m_Speed);
    // A frame with a zero step does not count as the first one, so the flag waits for a step that
    // moves time.
    if (deltaTime != 0.0f)
        m_RuntimeSet.m_AvatarMemory->m_FirstEval = false;
}
