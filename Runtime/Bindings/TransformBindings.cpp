#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <string>

// VortaEngine.Transform. Structures cross by address.

namespace
{
constexpr float kLookEpsilon = 0.00001F;

#define VORTA_TRANSFORM_OR_RETURN(result)                                    \
    Transform* transform = ScriptingObjectToNativeOrRaise<Transform>(&self); \
    if (transform == nullptr)                                                \
    return result

void Transform_get_position(MonoObject* self, Vector3f* value)
{
    VORTA_TRANSFORM_OR_RETURN();
    *value = transform->GetPosition();
}

void Transform_set_position(MonoObject* self, const Vector3f* value)
{
    VORTA_TRANSFORM_OR_RETURN();
    transform->SetPosition(*value);
}

void Transform_get_localPosition(MonoObject* self, Vector3f* value)
{
    VORTA_TRANSFORM_OR_RETURN();
    *value = transform->GetLocalPosition();
}

void Transform_set_localPosition(MonoObject* self, const Vector3f* value)
{
    VORTA_TRANSFORM_OR_RETURN();
    transform->SetLocalPosition(*value);
}

void Transform_get_localEulerAngles(MonoObject* self, Vector3f* value)
{
    VORTA_TRANSFORM_OR_RETURN();
    *value = transform->GetLocalEulerAngles();
}

void Transform_set_localEulerAngles(MonoObject* self, const Vector3f* value)
{
    VORTA_TRANSFORM_OR_RETURN();
    transform->SetLocalEulerAngles(*value);
}

void Transform_get_rotation(MonoObject* self, Quaternionf* value)
{
    VORTA_TRANSFORM_OR_RETURN();
    *value = transform->GetRotation();
}

void Transform_set_rotation(MonoObject* self, const Quaternionf* value)
{
    VORTA_TRANSFORM_OR_RETURN();
    transform->SetRotation(*value);
}

void Transform_get_localRotation(MonoObject* self, Quaternionf* value)
{
    VORTA_TRANSFORM_OR_RETURN();
    *value = transform->GetLocalRotation();
}

void Transform_set_localRotation(MonoObject* self, const Quaternionf* value)
{
    VORTA_TRANSFORM_OR_RETURN();
    transform->SetLocalRotation(*value);
}

void Transform_get_localScale(MonoObject* self, Vector3f* value)
{
    VORTA_TRANSFORM_OR_RETURN();
    *value = transform->GetLocalScale();
}

void Transform_set_localScale(MonoObject* self, const Vector3f* value)
{
    VORTA_TRANSFORM_OR_RETURN();
    transform->SetLocalScale(*value);
}

MonoObject* Transform_get_parent(MonoObject* self)
{
    VORTA_TRANSFORM_OR_RETURN(nullptr);
    return GetManagedWrapperForObject(transform->GetParent());
}

// A null or dead parent makes the transform a root. The transforms of stored assets keep their
// hierarchy: a script reparenting into or out of one would change the asset itself.
void Transform_set_parent(MonoObject* self, MonoObject* parent)
{
    VORTA_TRANSFORM_OR_RETURN();
    Transform* newParent = ScriptingObjectToNative<Transform>(&parent);
    if (transform->IsPersistent() || (newParent != nullptr && newParent->IsPersistent()))
    {
        VORTA_ERROR_OBJECT(transform->GetInstanceID(),
                           "Setting the parent of a transform which resides in a prefab is disabled to prevent data corruption.");
        return;
    }
    transform->SetParent(newParent, Transform::kWorldPositionStays);
}

void Transform_get_worldToLocalMatrix(MonoObject* self, Matrix4x4f* value)
{
    VORTA_TRANSFORM_OR_RETURN();
    *value = transform->GetWorldToLocalMatrix();
}

void Transform_get_localToWorldMatrix(MonoObject* self, Matrix4x4f* value)
{
    VORTA_TRANSFORM_OR_RETURN();
    transform->GetLocalToWorldMatrix(*value);
}

void Transform_RotateAround(MonoObject* self, const Vector3f* axis, float angle)
{
    VORTA_TRANSFORM_OR_RETURN();
    transform->RotateAround(*axis, angle);
}

// The axis is normalised first; one too short to have a direction changes nothing.
void Transform_RotateAroundLocal(MonoObject* self, const Vector3f* axis, float angle)
{
    VORTA_TRANSFORM_OR_RETURN();
    transform->RotateAroundLocalSafe(*axis, angle);
}

void Transform_LookAt(MonoObject* self, const Vector3f* worldPosition, const Vector3f* worldUp)
{
    VORTA_TRANSFORM_OR_RETURN();
    Vector3f direction = *worldPosition - transform->GetPosition();
    Quaternionf rotation;
    if (LookRotationToQuaternion(direction, *worldUp, rotation))
    {
        transform->SetRotation(rotation);
        return;
    }
    float length = Magnitude(direction);
    if (length > kLookEpsilon)
    {
        Matrix3x3f fromTo;
        fromTo.SetFromToRotation(Vector3f(0.0F, 0.0F, 1.0F), direction / length);
        transform->SetRotation(MatrixToQuaternion(fromTo));
    }
}

Vector3f Transform_TransformDirection(MonoObject* self, const Vector3f* direction)
{
    VORTA_TRANSFORM_OR_RETURN(Vector3f::zero);
    return transform->TransformDirection(*direction);
}

Vector3f Transform_InverseTransformDirection(MonoObject* self, const Vector3f* direction)
{
    VORTA_TRANSFORM_OR_RETURN(Vector3f::zero);
    return transform->InverseTransformDirection(*direction);
}

Vector3f Transform_TransformPoint(MonoObject* self, const Vector3f* position)
{
    VORTA_TRANSFORM_OR_RETURN(Vector3f::zero);
    return transform->TransformPoint(*position);
}

Vector3f Transform_InverseTransformPoint(MonoObject* self, const Vector3f* position)
{
    VORTA_TRANSFORM_OR_RETURN(Vector3f::zero);
    return transform->InverseTransformPoint(*position);
}

MonoObject* Transform_get_root(MonoObject* self)
{
    VORTA_TRANSFORM_OR_RETURN(nullptr);
    return GetManagedWrapperForObject(transform->GetRoot());
}

int Transform_get_childCount(MonoObject* self)
{
    VORTA_TRANSFORM_OR_RETURN(0);
    return static_cast<int>(transform->GetChildrenCount());
}

void Transform_DetachChildren(MonoObject* self)
{
    VORTA_TRANSFORM_OR_RETURN();
    while (transform->GetChildrenCount() > 0)
    {
        Transform* child = transform->GetChild(0);
        // A refused move would leave the first child in place for ever.
        if (child == nullptr || !child->SetParent(nullptr, Transform::kWorldPositionStays))
            break;
    }
}

MonoObject* Transform_Find(MonoObject* self, MonoString* name)
{
    VORTA_TRANSFORM_OR_RETURN(nullptr);
    std::string path = ScriptingStringToUTF8(name);
    return GetManagedWrapperForObject(transform->FindByRelativePath(path.c_str()));
}

void Transform_get_lossyScale(MonoObject* self, Vector3f* value)
{
    VORTA_TRANSFORM_OR_RETURN();
    *value = transform->GetLossyScale();
}

MonoBoolean Transform_IsChildOf(MonoObject* self, MonoObject* parent)
{
    VORTA_TRANSFORM_OR_RETURN(0);
    Transform* other = ScriptingObjectToNativeOrRaise<Transform>(&parent);
    if (other == nullptr)
        return 0;
    return BoolToScriptingBool(transform->IsChildOf(other));
}

MonoBoolean Transform_get_hasChanged(MonoObject* self)
{
    VORTA_TRANSFORM_OR_RETURN(0);
    return BoolToScriptingBool(transform->GetHasChanged());
}

void Transform_set_hasChanged(MonoObject* self, MonoBoolean value)
{
    VORTA_TRANSFORM_OR_RETURN();
    transform->SetHasChanged(ScriptingBoolToBool(value));
}

MonoObject* Transform_GetChild(MonoObject* self, int index)
{
    VORTA_TRANSFORM_OR_RETURN(nullptr);
    if (index < 0 || static_cast<size_t>(index) >= transform->GetChildrenCount())
    {
        RaiseVortaException("Transform child out of bounds");
        return nullptr;
    }
    return GetManagedWrapperForObject(transform->GetChild(static_cast<size_t>(index)));
}

#undef VORTA_TRANSFORM_OR_RETURN

using InternalCalls::Add;
}

void RegisterTransformBindings()
{
    Add("VortaEngine.Transform::INTERNAL_get_position", reinterpret_cast<const void*>(&Transform_get_position));
    Add("VortaEngine.Transform::INTERNAL_set_position", reinterpret_cast<const void*>(&Transform_set_position));
    Add("VortaEngine.Transform::INTERNAL_get_localPosition", reinterpret_cast<const void*>(&Transform_get_localPosition));
    Add("VortaEngine.Transform::INTERNAL_set_localPosition", reinterpret_cast<const void*>(&Transform_set_localPosition));
    Add("VortaEngine.Transform::INTERNAL_get_localEulerAngles",
        reinterpret_cast<const void*>(&Transform_get_localEulerAngles));
    Add("VortaEngine.Transform::INTERNAL_set_localEulerAngles",
        reinterpret_cast<const void*>(&Transform_set_localEulerAngles));
    Add("VortaEngine.Transform::INTERNAL_get_rotation", reinterpret_cast<const void*>(&Transform_get_rotation));
    Add("VortaEngine.Transform::INTERNAL_set_rotation", reinterpret_cast<const void*>(&Transform_set_rotation));
    Add("VortaEngine.Transform::INTERNAL_get_localRotation", reinterpret_cast<const void*>(&Transform_get_localRotation));
    Add("VortaEngine.Transform::INTERNAL_set_localRotation", reinterpret_cast<const void*>(&Transform_set_localRotation));
    Add("VortaEngine.Transform::INTERNAL_get_localScale", reinterpret_cast<const void*>(&Transform_get_localScale));
    Add("VortaEngine.Transform::INTERNAL_set_localScale", reinterpret_cast<const void*>(&Transform_set_localScale));
    Add("VortaEngine.Transform::get_parent", reinterpret_cast<const void*>(&Transform_get_parent));
    Add("VortaEngine.Transform::set_parent", reinterpret_cast<const void*>(&Transform_set_parent));
    Add("VortaEngine.Transform::INTERNAL_get_worldToLocalMatrix",
        reinterpret_cast<const void*>(&Transform_get_worldToLocalMatrix));
    Add("VortaEngine.Transform::INTERNAL_get_localToWorldMatrix",
        reinterpret_cast<const void*>(&Transform_get_localToWorldMatrix));
    Add("VortaEngine.Transform::INTERNAL_CALL_RotateAroundInternal", reinterpret_cast<const void*>(&Transform_RotateAround));
    Add("VortaEngine.Transform::INTERNAL_CALL_LookAt", reinterpret_cast<const void*>(&Transform_LookAt));
    Add("VortaEngine.Transform::INTERNAL_CALL_TransformDirection",
        reinterpret_cast<const void*>(&Transform_TransformDirection));
    Add("VortaEngine.Transform::INTERNAL_CALL_InverseTransformDirection",
        reinterpret_cast<const void*>(&Transform_InverseTransformDirection));
    Add("VortaEngine.Transform::INTERNAL_CALL_TransformPoint", reinterpret_cast<const void*>(&Transform_TransformPoint));
    Add("VortaEngine.Transform::INTERNAL_CALL_InverseTransformPoint",
        reinterpret_cast<const void*>(&Transform_InverseTransformPoint));
    Add("VortaEngine.Transform::get_root", reinterpret_cast<const void*>(&Transform_get_root));
    Add("VortaEngine.Transform::get_childCount", reinterpret_cast<const void*>(&Transform_get_childCount));
    Add("VortaEngine.Transform::DetachChildren", reinterpret_cast<const void*>(&Transform_DetachChildren));
    Add("VortaEngine.Transform::Find", reinterpret_cast<const void*>(&Transform_Find));
    Add("VortaEngine.Transform::INTERNAL_get_lossyScale", reinterpret_cast<const void*>(&Transform_get_lossyScale));
    Add("VortaEngine.Transform::IsChildOf", reinterpret_cast<const void*>(&Transform_IsChildOf));
    Add("VortaEngine.Transform::get_hasChanged", reinterpret_cast<const void*>(&Transform_get_hasChanged));
    Add("VortaEngine.Transform::set_hasChanged", reinterpret_cast<const void*>(&Transform_set_hasChanged));
    Add("VortaEngine.Transform::INTERNAL_CALL_RotateAround", reinterpret_cast<const void*>(&Transform_RotateAround));
    Add("VortaEngine.Transform::INTERNAL_CALL_RotateAroundLocal", reinterpret_cast<const void*>(&Transform_RotateAroundLocal));
    Add("VortaEngine.Transform::GetChild", reinterpret_cast<const void*>(&Transform_GetChild));
    Add("VortaEngine.Transform::GetChildCount", reinterpret_cast<const void*>(&Transform_get_childCount));
}
