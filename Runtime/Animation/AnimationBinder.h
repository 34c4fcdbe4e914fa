#pragma once

#include "Runtime/Animation/Animation.h"

#include <cstdint>
#include <string>

class AnimationClip;
class Transform;

// Value kinds of a bound curve (bits 0-3 of its bound type).
enum BoundCurveKind : uint32_t
{
    kBoundNone = 0,
    kBoundLocalPosition = 1,
    kBoundLocalRotation = 2,
    kBoundLocalScale = 3,
    kBoundFloat = 5,
    kBoundBool = 6,
    kBoundBlendShape = 7,
    kBoundGameObjectActive = 8,
    kBoundMaterialReference = 9,
    kBoundSpriteReference = 10,
    kBoundMaterialFloat = 11,
    kBoundMaterialVector = 12,
    kBoundMaterialScaleOffset = 13,
};

// One curve of a clip as the binder keys it.
struct CurveKey
{
    std::string path;
    int classID = 0;
    std::string attribute;
    int script = 0;
    uint32_t hash = 0;

    bool operator==(const CurveKey& other) const
    {
        return hash == other.hash && classID == other.classID && path == other.path && attribute == other.attribute &&
               script == other.script;
    }
};

// Resolves curve keys to targets and writes sampled values into them. Stateless apart from the
// per-class type trees the generic field lookup generates once.
namespace AnimationBinder
{
// ELF hash of the path, XOR 4, XOR the ELF hash of the attribute; at least 2.
uint32_t HashCurve(const std::string& path, const std::string& attribute);

// Address and kind of the attribute on a resolved target; false (kind 0) when it cannot be bound.
bool CalculateTargetPtr(int classID, Object& target, const std::string& attribute, void*& address, uint32_t& type);
// The key's target from the root transform; false when the path, the component or the attribute
// is not found.
bool BindCurve(const CurveKey& key, Transform& root, BoundCurve& record);
// False when nothing was written.
bool SetFloatValue(const BoundCurve& record, float value);
// Float and bool fields: the target re-reads its fields (awake with mode 0).
void SetValueAwakeGeneric(const BoundCurve& record);
// The clip's transform and float curves at the time wrapped by the wrap mode, written onto the
// game object's hierarchy (rotations normalised, a rotation shorter than 0.00001 the identity).
void SampleAnimationClip(Vorta::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode);
// The descendant named by a '/'-separated path of names; the root for an empty path.
Transform* FindRelativeTransform(Transform& root, const std::string& path);
} // namespace AnimationBinder
