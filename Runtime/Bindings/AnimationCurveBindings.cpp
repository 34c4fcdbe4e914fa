/*
 * Lets scripts create, read and edit a native curve through small handlers that are bound to
 * managed method names at the end. Handlers that need an existing curve first resolve the receiver
 * through OwnedCurve::OrRaise or CurveForIndexOrRaise, and on a null result they do nothing or
 * return a neutral value. Whole key arrays enter through SetKeysFromArray, which Init and SetKeys
 * share, and leave through GetKeys as one block copy. Init has to run before the other handlers
 * find a curve, and Cleanup ends its life.
 */
#include "Runtime/Animation/CurveEditing.h"
#include "Runtime/Bindings/OwnedNativeRecord.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <cstring>

// VortaEngine.AnimationCurve: the managed object owns one native float curve through its
// first field, m_Ptr. Keys cross as raw 16-byte records (time, value, inSlope, outSlope), the
// layout of both sides.

namespace
{
// The array paths step through key storage by this size: at 16 bytes, key 3 starts at byte 48. A
// field added on one side only would shift every key after the first.
static_assert(sizeof(Keyframe) == 16, "managed keys are copied byte for byte");

using OwnedCurve = OwnedNativeRecord<AnimationCurve>;

// Shared by both range checks below, so a negative index and one past the end raise the same
// exception.
void RaiseBadIndex() { RaiseIndexOutOfRangeException("%s", ""); }

// A negative index is refused before the curve is looked at, then a missing curve, then an
// index beyond the keys.
AnimationCurve* CurveForIndexOrRaise(MonoObject* self, int index)
{
    // Index -1 on an object without a curve therefore reports the index, while index 0 on the same
    // object reports the missing curve.
    if (index < 0)
    {
        RaiseBadIndex();
        return nullptr;
    }
    AnimationCurve* curve = OwnedCurve::OrRaise(self);
    if (curve == nullptr)
        return nullptr;
    // With three keys, 0 to 2 pass and 3 is refused; an empty curve refuses every index that gets
    // this far.
    if (index >= curve->GetKeyCount())
    {
        RaiseBadIndex();
        return nullptr;
    }
    return curve;
}

// Replaces the keys by a copy of the array (none for null) and sorts them.
void SetKeysFromArray(AnimationCurve& curve, MonoArray* keys)
{
    auto& storage = curve.GetKeysForEditing();
    // The length call does not check its argument, so null is sorted out first. The address of
    // element 0 is likewise taken only when there is an element 0.
    size_t count = keys != nullptr ? GetScriptingArrayLengthNoCheck(keys) : 0;
    const Keyframe* first =
        count > 0 ? static_cast<const Keyframe*>(GetScriptingArrayElementAddress(keys, 0, sizeof(Keyframe))) : nullptr;
    // Null and an empty array both clear the keys. When assign reports failure the function leaves
    // before the sort.
    if (count == 0)
        storage.clear();
    else if (!storage.assign(first, first + count))
        return;
    // The array arrives in whatever order the script filled it, and nothing above checks that
    // order.
    SortCurveKeys(curve);
}

void AnimationCurve_Init(MonoObject* self, MonoArray* keys)
{
    // A null array skips the key step and leaves the curve as Create made it, whereas SetKeys with
    // null removes the keys.
    AnimationCurve* curve = OwnedCurve::Create(self);
    if (keys != nullptr)
        SetKeysFromArray(*curve, keys);
}

void AnimationCurve_Cleanup(MonoObject* self)
{
    OwnedCurve::Destroy(self);
}

float AnimationCurve_Evaluate(MonoObject* self, float time)
{
    AnimationCurve* curve = OwnedCurve::OrRaise(self);
    return curve != nullptr ? curve->Evaluate(time) : 0.0F;
}

// Takes no slopes: the helper works out the tangents. AddKey_Internal below stores a full key with
// the slopes the script gave.
int AnimationCurve_AddKey(MonoObject* self, float time, float value)
{
    AnimationCurve* curve = OwnedCurve::OrRaise(self);
    return curve != nullptr ? AddKeySmoothTangents(*curve, time, value) : 0;
}

int AnimationCurve_AddKey_Internal(MonoObject* self, const Keyframe* key)
{
    AnimationCurve* curve = OwnedCurve::OrRaise(self);
    return curve != nullptr ? curve->AddKey(*key) : 0;
}

int AnimationCurve_MoveKey(MonoObject* self, int index, const Keyframe* key)
{
    AnimationCurve* curve = CurveForIndexOrRaise(self, index);
    return curve != nullptr ? MoveCurveKey(*curve, index, *key) : 0;
}

void AnimationCurve_RemoveKey(MonoObject* self, int index)
{
    // The range is half open: index 2 passes 2 and 3, which removes key 2 alone.
    if (AnimationCurve* curve = CurveForIndexOrRaise(self, index))
        curve->RemoveKeys(index, index + 1);
}

void AnimationCurve_SmoothTangents(MonoObject* self, int index, float weight)
{
    if (AnimationCurve* curve = CurveForIndexOrRaise(self, index))
        SmoothTangents(*curve, index, weight);
}

Keyframe AnimationCurve_GetKey_Internal(MonoObject* self, int index)
{
    AnimationCurve* curve = CurveForIndexOrRaise(self, index);
    return curve != nullptr ? curve->GetKey(index) : Keyframe();
}

int AnimationCurve_get_length(MonoObject* self)
{
    AnimationCurve* curve = OwnedCurve::OrRaise(self);
    return curve != nullptr ? curve->GetKeyCount() : 0;
}

// Builds a new array on each call, so changes a script makes to it reach the curve only through
// SetKeys.
MonoArray* AnimationCurve_GetKeys(MonoObject* self)
{
    AnimationCurve* curve = OwnedCurve::OrRaise(self);
    if (curve == nullptr)
        return nullptr;
    // Looked up in the image that holds the receiver's own class, so the element type comes from
    // the same assembly as AnimationCurve.
    MonoClass* keyClass = mono_class_from_name(mono_class_get_image(mono_object_get_class(self)), "VortaEngine", "Keyframe");
    const size_t count = static_cast<size_t>(curve->GetKeyCount());
    MonoArray* array = mono_array_new(mono_domain_get(), keyClass, count);
    // Keys hold only floats, so a raw copy needs no garbage collector bookkeeping. Three keys copy
    // 48 bytes.
    if (count > 0)
        std::memcpy(GetScriptingArrayElementAddress(array, 0, sizeof(Keyframe)), curve->GetKeys().data(),
                    count * sizeof(Keyframe));
    return array;
}

void AnimationCurve_SetKeys(MonoObject* self, MonoArray* keys)
{
    if (AnimationCurve* curve = OwnedCurve::OrRaise(self))
        SetKeysFromArray(*curve, keys);
}

// The managed wrap modes are the native infinity settings, passed as plain integers without
// translation in either direction.
int AnimationCurve_get_preWrapMode(MonoObject* self)
{
    AnimationCurve* curve = OwnedCurve::OrRaise(self);
    return curve != nullptr ? curve->GetPreInfinity() : 0;
}

void AnimationCurve_set_preWrapMode(MonoObject* self, int mode)
{
    if (AnimationCurve* curve = OwnedCurve::OrRaise(self))
        curve->SetPreInfinity(mode);
}

int AnimationCurve_get_postWrapMode(MonoObject* self)
{
    AnimationCurve* curve = OwnedCurve::OrRaise(self);
    return curve != nullptr ? curve->GetPostInfinity() : 0;
}

void AnimationCurve_set_postWrapMode(MonoObject* self, int mode)
{
    if (AnimationCurve* curve = OwnedCurve::OrRaise(self))
        curve->SetPostInfinity(mode);
}

using InternalCalls::Add;
} // namespace

// The casts drop the function types, so the compiler cannot notice a mismatch: a changed parameter
// list here needs the same change in the managed declaration.
void RegisterAnimationCurveBindings()
{
    Add("VortaEngine.AnimationCurve::Init", reinterpret_cast<const void*>(&AnimationCurve_Init));
    Add("VortaEngine.AnimationCurve::Cleanup", reinterpret_cast<const void*>(&AnimationCurve_Cleanup));
    Add("VortaEngine.AnimationCurve::Evaluate", reinterpret_cast<const void*>(&AnimationCurve_Evaluate));
    Add("VortaEngine.AnimationCurve::AddKey", reinterpret_cast<const void*>(&AnimationCurve_AddKey));
    Add("VortaEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal", reinterpret_cast<const void*>(&AnimationCurve_AddKey_Internal));
    Add("VortaEngine.AnimationCurve::INTERNAL_CALL_MoveKey", reinterpret_cast<const void*>(&AnimationCurve_MoveKey));
    Add("VortaEngine.AnimationCurve::RemoveKey", reinterpret_cast<const void*>(&AnimationCurve_RemoveKey));
    Add("VortaEngine.AnimationCurve::SmoothTangents", reinterpret_cast<const void*>(&AnimationCurve_SmoothTangents));
    Add("VortaEngine.AnimationCurve::GetKey_Internal", reinterpret_cast<const void*>(&AnimationCurve_GetKey_Internal));
    Add("VortaEngine.AnimationCurve::get_length", reinterpret_cast<const void*>(&AnimationCurve_get_length));
    Add("VortaEngine.AnimationCurve::GetKeys", reinterpret_cast<const void*>(&AnimationCurve_GetKeys));
    Add("VortaEngine.AnimationCurve::SetKeys", reinterpret_cast<const void*>(&AnimationCurve_SetKeys));
    Add("VortaEngine.AnimationCurve::get_preWrapMode", reinterpret_cast<const void*>(&AnimationCurve_get_preWrapMode));
    Add("VortaEngine.AnimationCurve::set_preWrapMode", reinterpret_cast<const void*>(&AnimationCurve_set_preWrapMode));
    Add("VortaEngine.AnimationCurve::get_postWrapMode", reinterpret_cast<const void*>(&AnimationCurve_get_postWrapMode));
    Add("VortaEngine.AnimationCurve::set_postWrapMode", reinterpret_cast<const void*>(&AnimationCurve_set_postWrapMode));
}
