#pragma once

#include "Runtime/Core/PPtr.h"

#include <cstdint>
#include <string>

// What animation clips name and what they bind to, and the custom bindings that modules below the
// animator register for the attributes that are not plain serialized fields. The process-wide
// registry of custom bindings lives here so that the renderer, sprite, skinned-mesh and script
// modules can fill it without reaching the animator; the animator's binding cache reads it.

class Object;

// A clip's name of one curve: the transform path's and the attribute's CRC-32 hashes, the target
// class and, for a custom binding, its type index. Stored in clips as it is.
struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    PPtr<Object> script; // the script of a MonoBehaviour target, else null
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;

    static const char* GetTypeString() { return "GenericBinding"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(script, "script");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(customType, "customType");
        transfer.Transfer(isPPtrCurve, "isPPtrCurve");
    }
};

class IAnimationBinding;

enum BoundCurveType : uint32_t
{
    kUnboundCurve = 0,
    kBindTransformPosition = 1,
    kBindTransformRotation = 2,
    kBindTransformScale = 3,
    kBindFloat = 5,
    kBindFloatToBool = 6,
    kBindGameObjectActive = 7,
    // Custom binding types are their registered type index, 20 to 24.
};

// The animator's curves bound to their targets (the legacy animation's binder has a record of the
// same name of its own).
namespace animator
{
// A curve bound to its target; all zero is unbound. For a native field `target` is the field's
// address; for a script field (the target object a MonoBehaviour) it is the byte offset inside the
// managed instance, which the collector may move; a custom binding keeps its own data there.
struct BoundCurve
{
    void* target = nullptr;
    uint32_t targetType = kUnboundCurve;
    IAnimationBinding* customBinding = nullptr;
    Object* targetObject = nullptr;
};
} // namespace animator

// The value-type answers of IAnimationBinding::BindValue besides a referenced class ID.
constexpr int kAnimationBindingUnbound = -1;
constexpr int kAnimationBindingBoolValue = 100001;
constexpr int kAnimationBindingFloatValue = 100002;

// A custom binding: stateless, one per kind, owned by the module that registers it.
class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;
    virtual float GetFloatValue(const animator::BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const animator::BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const animator::BoundCurve& bound, int instanceID) const = 0;
    virtual int GetPPtrValue(const animator::BoundCurve& bound) const = 0;
    // True when the attribute is one of this binding's; `binding.attribute` is then set.
    virtual bool GenerateBinding(const std::string& attribute, bool pptrCurve, GenericBinding& binding) const = 0;
    // kAnimationBindingUnbound when the target cannot be bound; otherwise the value type.
    virtual int BindValue(Object& target, const GenericBinding& binding, animator::BoundCurve& bound) const = 0;
    virtual std::string SerializedPropertyPathToCurveAttribute(Object& target, const char* propertyPath) const;
    virtual std::string CurveAttributeToSerializedPath(const animator::BoundCurve& bound) const;
};

constexpr int kCustomBindingTypeCount = 25;

// Stores the binding in its type's slot (0 < customType < 25) for targets of the class; a later
// registration of a slot replaces it. The binding stays its module's.
void RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding);
// Empties the slot when it still holds the binding.
void UnregisterIAnimationBinding(int customType, IAnimationBinding* binding);
// The registered binding of a type, null when none.
IAnimationBinding* GetRegisteredAnimationBinding(int customType);
// The class a type was registered for, 0 when none.
int GetRegisteredAnimationBindingClass(int customType);
