#pragma once

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Animator/kinetra/ChainedAllocator.h"
#include "Runtime/Animator/kinetra/ClipMuscle.h"
#include "Runtime/Loading/AnimationBinding.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/dynamic_array.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class AnimationState;
class CompressedAnimationCurve;
class MonoScript;

// Curve records: each names its target by a transform path relative to the animated object
// ("" for the object itself, names joined by "/"). The binding hash is the binder's cache, 0
// until the curve is first bound, and never stored.
template <class Curve>
struct TransformCurveRecord
{
    std::string path;
    Curve curve;
    uint32_t hash = 0;

    static const char* GetTypeString()
    {
        return std::is_same_v<Curve, AnimationCurveQuaternion> ? "QuaternionCurve" : "Vector3Curve";
    }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};
using QuaternionCurve = TransformCurveRecord<AnimationCurveQuaternion>;
using Vector3Curve = TransformCurveRecord<AnimationCurveVector3>;

struct FloatCurve
{
    std::string path;
    std::string attribute;
    int classID = 0;
    PPtr<MonoScript> script;
    AnimationCurve curve;
    uint32_t hash = 0;

    static const char* GetTypeString() { return "FloatCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
    }
};

struct PPtrKeyframe
{
    float time = 0.0f;
    PPtr<Object> value;

    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
    }
};

struct PPtrCurve
{
    std::string path;
    std::string attribute;
    int classID = 0;
    PPtr<MonoScript> script;
    std::vector<PPtrKeyframe> curve;

    static const char* GetTypeString() { return "PPtrCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
    }
};

struct AnimationClipBindingConstant
{
    std::vector<GenericBinding> genericBindings;
    std::vector<PPtr<Object>> pptrCurveMapping;

    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(genericBindings, "genericBindings");
        transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
    }
};

// The keyframed animation asset: transform curves by path, float and object-reference curves of
// any component property, events in time order and, for the animator, a precomputed muscle clip
// that lives in the clip's own block allocator. Main thread, except its read on the loading
// thread before anything else sees it.
class AnimationClip : public Motion
{
public:
    static constexpr int kClassID = 74;
    static constexpr uint32_t kClipBlockSize = 4096;

    enum AnimationType
    {
        kLegacy = 1,
        kGeneric = 2,
        kHumanoid = 3,
    };

    using StateList = List<AnimationState>;
    // (the clip when it was modified or null when it goes, the states playing it).
    using ClipChangedCallback = void (*)(AnimationClip* clip, StateList& states);
    static void SetClipChangedCallback(ClipChangedCallback callback);

    using QuaternionCurves = std::vector<QuaternionCurve>;
    using Vector3Curves = std::vector<Vector3Curve>;
    using FloatCurves = std::vector<FloatCurve>;
    using PPtrCurves = std::vector<PPtrCurve>;
    using Events = std::vector<AnimationEvent>;

    AnimationClip(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    virtual bool IsAnimatorMotion() const { return m_AnimationType == kGeneric || m_AnimationType == kHumanoid; }

    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Adds, replaces or (with null) removes one curve; see the clip's editing rules.
    void SetCurve(const std::string& relativePath, int classID, int script, const std::string& attribute,
                  const AnimationCurve* curve);
    void ClearCurves();
    void EnsureQuaternionContinuity();
    void AddEvent(const AnimationEvent& event);
    void ClipWasModified(bool cleanupMuscleClip);

    // (start, stop), cached until the next edit or load; (0, 1) for a clip with nothing in it.
    std::pair<float, float> GetRange();
    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int wrapMode) { m_WrapMode = wrapMode; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }
    bool IsCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    bool GetUseHighQualityCurve() const { return m_UseHighQualityCurve; }
    int GetAnimationType() const { return m_AnimationType; }
    void SetAnimationType(int type) { m_AnimationType = type; }

    bool HasEvents() const { return !m_Events.empty(); }
    const Events& GetEvents() const { return m_Events; }

    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    PPtrCurves& GetPPtrCurves() { return m_PPtrCurves; }
    StateList& GetAnimationStateList() { return m_AnimationStateList; }

    // The muscle clip when it is usable (set and of a non-zero size), else null.
    const kinetra::animation::ClipMuscleConstant* GetRuntimeAsset() const
    {
        return m_MuscleClip != nullptr && m_MuscleClipSize != 0 ? m_MuscleClip : nullptr;
    }
    const kinetra::animation::ClipMuscleConstant* GetMuscleClip() const { return m_MuscleClip; }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    const kinetra::memory::ChainedAllocator& GetClipAllocator() const { return m_ClipAllocator; }
    const AnimationClipBindingConstant& GetBindingConstant() const { return m_ClipBindingConstant; }
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }
    // Replaces the muscle clip with a new default one built in the clip's own block allocator, for
    // a builder to fill from that allocator (`storedSize` is the size hint written with it). Null,
    // with the clip left without a muscle clip, when no block can be had.
    kinetra::animation::ClipMuscleConstant* CreateMuscleClip(uint32_t storedSize);
    kinetra::memory::Allocator& GetMuscleClipAllocator() { return m_ClipAllocator; }

    // Packs every rotation curve into the destination (written clips with compression on); logs
    // once when a curve starts before 0.
    void CompressRotationCurves(std::vector<CompressedAnimationCurve>& destination) const;
    // False when an entry is inconsistent; the rotation curves are then those rebuilt so far.
    bool DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& source);

protected:
    ~AnimationClip() override;

private:
    void DropMuscleClip();
    template <class TransferFunction>
    void TransferRotationCurves(TransferFunction& transfer);
    template <class TransferFunction>
    void TransferMuscleClip(TransferFunction& transfer);

    kinetra::memory::ChainedAllocator m_ClipAllocator{kClipBlockSize};
    StateList m_AnimationStateList;
    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int m_WrapMode = 0;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    PPtrCurves m_PPtrCurves;
    Events m_Events;
    int m_AnimationType = kLegacy;
    kinetra::animation::ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    AnimationClipBindingConstant m_ClipBindingConstant;
    std::pair<float, float> m_CachedRange{0.0f, 0.0f};
    AABB m_Bounds;
};
