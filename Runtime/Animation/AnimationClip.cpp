/*
 * Stores a clip's curves and events, edits them, works out the time range they cover and moves the
 * clip through serialization. Edits by SetCurve, ClearCurves and AddEvent end in ClipWasModified,
 * which drops the muscle clip, notifies the clip's users, resets the cached range and calls the
 * process-wide callback with the clip's state list. The muscle clip lives in the clip's own
 * allocator, so its pointer is cleared whenever that allocator is reset. Loading fills the lists
 * through Transfer, and AwakeAfterLoad then announces the new content without discarding the
 * muscle clip just read.
 */
#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/Animation/CurveEditing.h"
#include "Runtime/Animator/kinetra/ClipMuscleEvaluation.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Rendering/CompressedAnimationCurve.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
constexpr int kTransformClassID = 4;
constexpr uint32_t kMuscleClipAlignment = 16;
// A small tolerance, so that a first key a rounding error below zero, such as -0.000001, does not
// count as negative.
constexpr float kNegativeTimeLimit = -0.00001f;
constexpr uint32_t kStoredFlag = 1;
constexpr uint32_t kHiddenFlag = 16;

// One callback serves all clips. It receives the changed clip, or null from the destructor,
// together with the list of states that use it.
AnimationClip::ClipChangedCallback s_ClipChangedCallback = nullptr;

// An inverted range cannot come from real keys, so it serves as the "not computed" mark. It is
// also the neutral start for min and max: the first time seen replaces both ends.
constexpr std::pair<float, float> kRangeToCompute{std::numeric_limits<float>::infinity(),
                                                  -std::numeric_limits<float>::infinity()};

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The component a transform attribute's last letter names; -1 for any other letter.
int TransformComponent(const std::string& attribute, bool allowW)
{
    // Only the last letter is looked at, so "m_LocalPosition.y" and "localPosition.y" both give 1.
    // The letter w is valid for rotations alone.
    switch (attribute.empty() ? '\0' : attribute.back())
    {
    case 'x': return 0;
    case 'y': return 1;
    case 'z': return 2;
    case 'w': return allowW ? 3 : -1;
    default: return -1;
    }
}

template <class Record>
typename std::vector<Record>::iterator FindByPath(std::vector<Record>& records, const std::string& path)
{
    return std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.path == path; });
}

// One transform curve list's part of SetCurve. False when nothing changed and nothing more is to
// be done (the removal errors and a removal without a record).
template <class Record, class Writer>
bool SetTransformCurve(std::vector<Record>& records, const std::string& path, const std::string& attribute,
                       const AnimationCurve* curve, const char* storedName, const char* scriptName,
                       const char* removalError, bool allowW, Writer write)
{
    if (curve == nullptr)
    {
        // The components share one curve, so a single one cannot be taken out: "m_LocalScale"
        // removes the record, while "m_LocalScale.x" is reported and refused.
        if (attribute != storedName && attribute != scriptName)
        {
            VORTA_ERROR(removalError, attribute.c_str());
            return false;
        }
        auto found = FindByPath(records, path);
        if (found == records.end())
            return false;
        records.erase(found);
        return true;
    }
    // A record is added only when the path has none yet, so setting x, y and z in turn fills one
    // shared curve instead of making three.
    auto found = FindByPath(records, path);
    if (found == records.end())
    {
        records.emplace_back();
        records.back().path = path;
        found = records.end() - 1;
    }
    const int component = TransformComponent(attribute, allowW);
    if (component < 0)
    {
        VORTA_ERROR("Can't assign curve because %s is not a valid Transform property.", attribute.c_str());
        return true;
    }
    // Only the named component is handed on; the writer, chosen by the caller, merges it into the
    // vector or quaternion curve.
    write(*curve, component, found->curve);
    return true;
}

template <class Record>
void ExtendRange(const std::vector<Record>& records, float& start, float& stop)
{
    // The bounds only ever widen, so the lists can be passed through in any order.
    for (const Record& record : records)
    {
        const auto [first, last] = record.curve.GetTimeRange();
        start = std::min(start, first);
        stop = std::max(stop, last);
    }
}
} // namespace

void AnimationClip::SetClipChangedCallback(ClipChangedCallback callback)
{
    s_ClipChangedCallback = callback;
}

AnimationClip::AnimationClip(MemLabelId label, int mode) : Motion(label, mode)
{
}

AnimationClip::~AnimationClip()
{
    // The states are told first, while the state list still exists. The null clip tells them that
    // there is no clip to go back to.
    if (s_ClipChangedCallback != nullptr)
        s_ClipChangedCallback(nullptr, m_AnimationStateList);
    // Cleared before the users are notified, so none of them finds a muscle clip on a clip that is
    // going away.
    m_MuscleClip = nullptr;
    NotifyUsers(kOnDidModifyMotion);
    m_ClipBindingConstant = AnimationClipBindingConstant();
    m_Events.clear();
    m_PPtrCurves.clear();
    m_FloatCurves.clear();
    m_ScaleCurves.clear();
    m_PositionCurves.clear();
    m_RotationCurves.clear();
    m_AnimationStateList.Clear();
    // The allocator's memory backed the muscle clip, so it is released only after the pointer to
    // it has been cleared.
    m_ClipAllocator.Reset();
}

void AnimationClip::RegisterClass()
{
    // The parent class has to be known before a class that names it as its base is registered, and
    // it may already have been registered by another class.
    if (Object::FindClassInfo(Motion::kClassID) == nullptr)
        Motion::RegisterClass();
    Object::RegisterClassType(kClassID, Motion::kClassID, "AnimationClip", sizeof(AnimationClip),
                              ProduceObject<AnimationClip>, false);
    ::RegisterTransferFunctions<AnimationClip>();
}

void AnimationClip::InitializeClass()
{
    // Data stored under the first name is matched to the second, which is the name Transfer uses
    // for the compression flag.
    RegisterFieldNameConversion("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterFieldNameConversion("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}

void AnimationClip::EnrolClass()
{
    Object::RegisterClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

void AnimationClip::AwakeAfterLoad(int awakeMode)
{
    // Passing false keeps the muscle clip, which was loaded along with the curves and still
    // belongs to them.
    ClipWasModified(false);
}

void AnimationClip::CheckConsistency()
{
    // A type outside the three known values turns the clip into a legacy one, and its muscle clip
    // and bindings are dropped with the old type.
    if (m_AnimationType == kLegacy || m_AnimationType == kGeneric || m_AnimationType == kHumanoid)
        return;
    DropMuscleClip();
    m_AnimationType = kLegacy;
}

void AnimationClip::DropMuscleClip()
{
    // The pointer goes first because the reset takes away the memory behind it. Size and bindings
    // describe the same muscle clip, so they are cleared with it.
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ClipAllocator.Reset();
    m_ClipBindingConstant.genericBindings.clear();
    m_ClipBindingConstant.genericBindings.shrink_to_fit();
    m_ClipBindingConstant.pptrCurveMapping.clear();
    m_ClipBindingConstant.pptrCurveMapping.shrink_to_fit();
}

// Replaces the current muscle clip with a freshly created one, so pointers to the old one are
// invalid afterwards. When creation fails the result is null and the stored size stays 0.
kinetra::animation::ClipMuscleConstant* AnimationClip::CreateMuscleClip(uint32_t storedSize)
{
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ClipAllocator.Reset();
    m_MuscleClip = kinetra::animation::CreateClipMuscleConstant(m_ClipAllocator, kMuscleClipAlignment);
    if (m_MuscleClip != nullptr)
        m_MuscleClipSize = storedSize;
    return m_MuscleClip;
}

void AnimationClip::ClipWasModified(bool cleanupMuscleClip)
{
    if (cleanupMuscleClip)
        DropMuscleClip();
    NotifyUsers(kOnDidModifyMotion);
    // Reset before the callback, so that a state asking for the range from inside it gets one
    // computed from the new curves.
    m_CachedRange = kRangeToCompute;
    if (s_ClipChangedCallback != nullptr)
        s_ClipChangedCallback(this, m_AnimationStateList);
}

// The range is computed on the first call after a change and cached until ClipWasModified resets
// it. Code that alters keys directly must cause that reset, or the old range is returned.
std::pair<float, float> AnimationClip::GetRange()
{
    if (m_CachedRange != kRangeToCompute)
        return m_CachedRange;
    float start = kRangeToCompute.first;
    float stop = kRangeToCompute.second;
    ExtendRange(m_RotationCurves, start, stop);
    ExtendRange(m_PositionCurves, start, stop);
    ExtendRange(m_ScaleCurves, start, stop);
    ExtendRange(m_FloatCurves, start, stop);
    for (const PPtrCurve& curve : m_PPtrCurves)
    {
        if (curve.curve.empty())
            continue;
        start = std::min(start, curve.curve.front().time);
        // An object-reference curve shows its last key for one sample; a rate of 0 or below
        // (or none) gives it no such frame rather than an infinite one.
        const float frame = m_SampleRate > 0.0f && std::isfinite(m_SampleRate) ? 1.0f / m_SampleRate : 0.0f;
        // With a last key at 2.0 and a rate of 10, the curve ends at 2.1; with a rate of 0 it ends
        // at 2.0.
        stop = std::max(stop, curve.curve.back().time + frame);
    }
    // Reading just the first and last event relies on the list being sorted by time, an order
    // AddEvent keeps.
    if (!m_Events.empty())
    {
        start = std::min(start, m_Events.front().time);
        stop = std::max(stop, m_Events.back().time);
    }
    // Nothing contributed a time, so the clip gets a length of one second rather than an infinite,
    // inverted range.
    if (start == kRangeToCompute.first && stop == kRangeToCompute.second)
    {
        start = 0.0f;
        stop = 1.0f;
    }
    m_CachedRange = {start, stop};
    return m_CachedRange;
}

// Adds, replaces or, with a null curve, removes one curve. Rotation, position and scale of a
// transform go to their own lists; the rest, including other transform attributes, goes to the
// float curves.
void AnimationClip::SetCurve(const std::string& relativePath, int classID, int script, const std::string& attribute,
                             const AnimationCurve* curve)
{
    if (classID == kTransformClassID)
    {
        bool changed = true;
        bool isTransform = true;
        if (StartsWith(attribute, "m_LocalRotation") || StartsWith(attribute, "localRotation"))
            changed = SetTransformCurve(
                m_RotationCurves, relativePath, attribute, curve, "m_LocalRotation", "localRotation",
                "Can't remove individual animation rotation curve %s you must remove the entire animation curve "
                "with m_LocalRotation.",
                true, SetQuaternionCurveComponent);
        else if (StartsWith(attribute, "m_LocalPosition") || StartsWith(attribute, "localPosition"))
            changed = SetTransformCurve(
                m_PositionCurves, relativePath, attribute, curve, "m_LocalPosition", "localPosition",
                "Can't remove individual position animation curve %s you must remove the entire animation curve "
                "with m_LocalPosition.",
                false, SetVector3CurveComponent);
        else if (StartsWith(attribute, "m_LocalScale") || StartsWith(attribute, "localScale"))
            changed = SetTransformCurve(
                m_ScaleCurves, relativePath, attribute, curve, "m_LocalScale", "localScale",
                "Can't remove individual scale animation curve %s you must remove the entire animation curve "
                "with m_LocalScale.",
                false, SetVector3CurveComponent);
        else
            isTransform = false;
        if (isTransform)
        {
            // A refused or pointless removal changed nothing, so the muscle clip is kept and
            // nobody is notified.
            if (changed)
                ClipWasModified(true);
            return;
        }
    }
    if (classID == -1)
    {
        VORTA_ERROR("Can't assign curve because the type does not inherit from Component.");
        return;
    }
    // Path, class, attribute and script together identify a float curve. Two scripts on one object
    // may have a field of the same name, and only the script ID separates them.
    auto found = std::find_if(m_FloatCurves.begin(), m_FloatCurves.end(), [&](const FloatCurve& r) {
        return r.classID == classID && r.path == relativePath && r.attribute == attribute &&
               r.script.GetInstanceID() == script;
    });
    if (curve == nullptr)
    {
        if (found == m_FloatCurves.end())
            return;
        m_FloatCurves.erase(found);
    }
    else
    {
        if (found == m_FloatCurves.end())
        {
            m_FloatCurves.emplace_back();
            FloatCurve& added = m_FloatCurves.back();
            added.path = relativePath;
            added.attribute = attribute;
            added.classID = classID;
            added.script.SetInstanceID(script);
            found = m_FloatCurves.end() - 1;
        }
        found->curve.Assign(*curve);
    }
    ClipWasModified(true);
}

// Events are kept, so the range afterwards spans the events, or 0 to 1 when there are none.
void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    ClipWasModified(true);
}

void AnimationClip::EnsureQuaternionContinuity()
{
    for (QuaternionCurve& record : m_RotationCurves)
        EnsureQuaternionContinuityAndRecalculateSlope(record.curve);
    // Only the states are informed here: the muscle clip, the cached range and the motion's users
    // are left as they were.
    if (s_ClipChangedCallback != nullptr)
        s_ClipChangedCallback(this, m_AnimationStateList);
}

void AnimationClip::AddEvent(const AnimationEvent& event)
{
    // Finds the first event that is not earlier, so the list stays sorted. With events at 0.5 and
    // 1.0, a new one at 1.0 goes between them, ahead of the one with the equal time.
    auto position = std::lower_bound(m_Events.begin(), m_Events.end(), event.time,
                                     [](const AnimationEvent& e, float t) { return e.time < t; });
    AnimationEvent copy = event;
    // The sender belongs to a particular playback, so the event stored in the clip must not hold
    // on to one.
    copy.stateSender = nullptr;
    m_Events.insert(position, std::move(copy));
    ClipWasModified(true);
}

void AnimationClip::CompressRotationCurves(std::vector<CompressedAnimationCurve>& destination) const
{
    destination.resize(m_RotationCurves.size());
    bool reported = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const QuaternionCurve& record = m_RotationCurves[i];
        destination[i].CompressRotationCurve(record.curve, record.path);
        // Looking at the first key is enough for keys in time order. The flag limits the message
        // to one per call, however many curves are affected.
        if (!reported && record.curve.GetKeyCount() != 0 && record.curve.GetKey(0).time < kNegativeTimeLimit)
        {
            reported = true;
            LogFormatted(kLogModeLog, __LINE__, GetInstanceID(),
                         "Animation Clip %s contains negative time keys. This may cause your animation to look wrong, "
                         "as negative time keys are not supported in compressed animation clips!",
                         GetName());
        }
    }
}

bool AnimationClip::DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& source)
{
    m_RotationCurves.resize(source.size());
    for (size_t i = 0; i < source.size(); ++i)
    {
        QuaternionCurve& record = m_RotationCurves[i];
        // The path is about to change, so a hash computed for the old one must not survive; 0
        // makes the binder compute it again.
        record.hash = 0;
        // Stops at the first damaged curve. The list then holds only part of the data, and the
        // caller marks the read as failed.
        if (!source[i].DecompressRotationCurve(record.curve, record.path))
            return false;
    }
    return true;
}

// Both rotation fields are transferred in either mode, with the unused one normally empty, so the
// stream has the same layout whether or not the clip is compressed. Only binary reading and
// writing convert; other transfers handle the plain list.
template <class TransferFunction>
void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    std::vector<CompressedAnimationCurve> compressed;
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        if (m_Compressed)
        {
            QuaternionCurves ignored;
            // The plain list still has to be read to move the stream on to the compressed one,
            // although its content is not used.
            transfer.Transfer(ignored, "m_RotationCurves", kStoredFlag);
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kStoredFlag);
            if (!transfer.HasFailed() && !DecompressRotationCurves(compressed))
                transfer.GetReader().MarkFailed();
            return;
        }
    }
    else if constexpr (std::is_same_v<TransferFunction, BinaryWriteTransfer>)
    {
        if (m_Compressed)
        {
            QuaternionCurves empty;
            CompressRotationCurves(compressed);
            transfer.Transfer(empty, "m_RotationCurves", kStoredFlag);
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kStoredFlag);
            return;
        }
    }
    transfer.Transfer(m_RotationCurves, "m_RotationCurves", kStoredFlag);
    transfer.Transfer(compressed, "m_CompressedRotationCurves", kStoredFlag);
}

// Reading builds the muscle clip inside the clip's own allocator and checks it before use; other
// transfers pass on the existing one or a default.
template <class TransferFunction>
void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        if (transfer.HasFailed())
            return;
        if (m_MuscleClip == nullptr)
        {
            // The stored size is a hint: a damaged one must not reserve more than the rest of the
            // object could ever describe. A larger need spills into further blocks.
            const uint64_t most = kinetra::animation::MaximumMuscleClipMemory(transfer.GetBytesLeft());
            // Takes the smaller of the two sizes: a stored size of 1,000,000 with a computed limit
            // of 50,000 reserves 50,000 bytes.
            const uint32_t reserve = static_cast<uint32_t>(std::min<uint64_t>(m_MuscleClipSize, most));
            if (!m_ClipAllocator.Reserve(reserve))
            {
                VORTA_ERROR("The animation clip \"%s\" cannot reserve %u bytes for its muscle clip", GetName(),
                            reserve);
                transfer.GetReader().MarkFailed();
                return;
            }
        }
        // While this scope is alive, memory the transfer needs for the muscle clip's arrays comes
        // from the clip's allocator, so it shares the clip's lifetime and goes with the next
        // reset.
        kinetra::memory::TransferAllocatorScope scope(m_ClipAllocator);
        if (m_MuscleClip == nullptr)
            m_MuscleClip = kinetra::animation::CreateClipMuscleConstant(m_ClipAllocator, kMuscleClipAlignment);
        if (m_MuscleClip == nullptr)
        {
            VORTA_ERROR("The animation clip \"%s\" cannot allocate its muscle clip", GetName());
            transfer.GetReader().MarkFailed();
            return;
        }
        transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
        // Nothing evaluates a muscle clip whose counts and indices disagree: it goes, and the clip
        // plays without one.
        std::string fault;
        // Validation runs only on a complete read. A rejected muscle clip does not fail the
        // transfer, so the fields that follow are still read.
        if (!transfer.HasFailed() && !kinetra::animation::ValidateClipMuscleConstant(*m_MuscleClip, fault))
        {
            VORTA_ERROR("The animation clip \"%s\" has a damaged muscle clip, which is dropped: %s", GetName(),
                        fault.c_str());
            m_MuscleClip = nullptr;
            m_MuscleClipSize = 0;
            m_ClipAllocator.Reset();
        }
    }
    else if (m_MuscleClip != nullptr)
        transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
    else
    {
        // A clip without a muscle clip stores the default one.
        kinetra::memory::ChainedAllocator scratch(kClipBlockSize);
        // The defaults come from a local allocator, so writing a clip leaves its own allocator and
        // its null pointer untouched.
        kinetra::memory::TransferAllocatorScope scope(scratch);
        kinetra::animation::ClipMuscleConstant* defaults =
            kinetra::animation::CreateClipMuscleConstant(scratch, kMuscleClipAlignment);
        if (defaults != nullptr)
            transfer.Transfer(*defaults, "m_MuscleClip");
    }
}

// The order of the calls is the stored layout, and some values steer later ones: m_Compressed must
// be known before the rotation curves, and m_MuscleClipSize before the muscle clip it sizes.
template <class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(4);
    Motion::Transfer(transfer);
    transfer.Transfer(m_AnimationType, "m_AnimationType");
    transfer.Transfer(m_Compressed, "m_Compressed", kHiddenFlag);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kHiddenFlag);
    // The flags before this take single bytes, so the stream is padded before the curve lists
    // begin.
    transfer.Align();
    TransferRotationCurves(transfer);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kStoredFlag);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kStoredFlag);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kStoredFlag);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kStoredFlag);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    TransferMuscleClip(transfer);
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    transfer.Transfer(m_Events, "m_Events", kStoredFlag);
}
