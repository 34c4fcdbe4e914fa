/*
 * Keeps a position, rotation and scale relative to a parent transform and offers them in local and
 * world terms. Parent and child links are lazily resolved references, and world results come from
 * combining the local values along that chain. A local-to-world matrix is cached next to a valid
 * flag and a scale kind. The inline setters without notification change the local values and leave
 * cache and change flags alone, so their caller has to announce the change afterwards. One
 * Transfer function serves reading and writing, and after reading it rebuilds what is derived from
 * the loaded values.
 */
#pragma once

#include "Runtime/Core/Component.h"
#include "Runtime/Core/LabelAllocator.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/SerializeTraits.h"

#include <cstdint>
#include <string>
#include <vector>

// Places a game object in the position hierarchy. Main thread only.
class Transform : public Vorta::Component
{
public:
    static constexpr int kClassID = 4;

    // Separate bits, passed to SetParent as one int; both together are 1 + 8 = 9.
    enum SetParentOption
    {
        kWorldPositionStays = 1,
        kDisableNotification = 8,
    };

    // Bits to be combined into the mask given to NotifyTransformChanged. Position, rotation and
    // scale together make 1 + 2 + 8 = 11, and a new parent adds 0x20.
    enum ChangeBits
    {
        kPositionChanged = 1,
        kRotationChanged = 2,
        kScaleChanged = 8,
        kParentChanged = 0x20,
    };

    using ChildContainer = std::vector<LazyPPtr<Transform>, LabelAllocator<LazyPPtr<Transform>, kMemDynamicArray>>;

    Transform(MemLabelId label, int mode);

    // Scale kinds: bit values 1 uniform, 2 non-uniform, 4 odd negative (mirroring).
    enum TransformScaleKind
    {
        kNoScale = 0,
        kUniformScale = 1,
        kNonUniformScale = 2,
        // An odd number of negative axes turns a shape inside out: (-1, 1, 1) mirrors, while (-1,
        // -1, 1) equals a half turn about z and does not.
        kOddNegativeScale = 4,
    };

    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;

    // Depends on nothing but the given scale, so it can run before or after the scale is stored.
    // The result is a set of TransformScaleKind bits, at most 1 + 2 + 4 = 7, which is why a
    // uint8_t field can hold it.
    static int ComputeLocalScaleKind(const Vector3f& scale);

    // Local values; the setters notify.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    int GetLocalScaleKind() const { return m_LocalScaleKind; }
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    Vector3f GetLocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3f& degrees);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // For writers of many values that notify once afterwards (the animation sampler): the value is
    // stored as given (the rotation already normalised).
    void SetLocalPositionWithoutNotification(const Vector3f& position) { m_LocalPosition = position; }
    void SetLocalRotationWithoutNotification(const Quaternionf& rotation) { m_LocalRotation = rotation; }
    void SetLocalScaleWithoutNotification(const Vector3f& scale)
    {
        m_LocalScale = scale;
        // The kind is derived from the scale and has to change with it. Left alone,
        // GetLocalScaleKind would go on describing the previous scale.
        m_LocalScaleKind = static_cast<uint8_t>(ComputeLocalScaleKind(scale));
    }

    // World values, by walking the parents.
    Vector3f GetPosition() const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    void SetPosition(const Vector3f& position);
    void SetPositionWithoutNotification(const Vector3f& position);
    Quaternionf GetRotation() const;
    void SetRotation(const Quaternionf& rotation);
    void SetRotationUnnormalized(const Quaternionf& rotation);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationSafe(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    int GetPositionAndRotationWithKind(Vector3f& position, Quaternionf& rotation) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Matrix3x3f GetWorldScaleMatrix() const;
    // Three numbers cannot express shear, which appears when a rotated child sits below a
    // non-uniformly scaled parent. Where that matters, work with the full matrix from
    // GetWorldRotationAndScale.
    Vector3f GetLossyScale() const;
    void SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale);
    void RotateAroundLocal(const Vector3f& axis, float radians);
    void RotateAroundLocalSafe(const Vector3f& axis, float radians);
    void RotateAround(const Vector3f& worldAxis, float radians);
    // The local point comes first here and second in PlaceLocalPointAt. Both are Vector3f, so the
    // compiler accepts swapped arguments without a word.
    void MoveLocalPointTo(const Vector3f& localPoint, const Vector3f& worldPoint);
    Vector3f PositionForLocalPointAt(const Vector3f& localPoint, const Vector3f& worldPoint) const;
    // The same two with the world point first: the position that puts `localPoint` on `worldPoint`
    // (set with the usual notification, or only returned).
    void PlaceLocalPointAt(const Vector3f& worldPoint, const Vector3f& localPoint) { MoveLocalPointTo(localPoint, worldPoint); }
    Vector3f PositionPlacingLocalPointAt(const Vector3f& worldPoint, const Vector3f& localPoint) const
    {
        return PositionForLocalPointAt(localPoint, worldPoint);
    }

    // Matrices. The local-to-world matrix is cached per transform; the result is the world
    // scale kind.
    int GetLocalToWorldMatrix(Matrix4x4f& out);
    int CalculateLocalToWorldMatrix(Matrix4x4f& out) { return GetLocalToWorldMatrix(out); }
    int CalculateLocalMatrix(Matrix4x4f& out) const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    int GetLocalToWorldMatrixSplitScale(Matrix4x4f& world, Matrix4x4f& scale, float& uniformScale) const;
    Matrix4x4f GetWorldScaleOnlyMatrix();
    // Ask this before using GetCachedWorldScaleKind, which returns the stored kind without
    // checking that it is current.
    bool IsCacheValid() const { return m_CacheValid; }
    int GetCachedWorldScaleKind() const { return m_CachedWorldScaleKind; }

    Transform* GetParent() const { return m_Father.Resolve(); }
    Transform* GetChild(size_t index) const;
    size_t GetChildrenCount() const { return m_Children.size(); }
    // Gives direct access to the list. Adding or removing an entry through it does not change the
    // child's own father link, so the caller has to keep both sides in step.
    ChildContainer& GetChildrenInternal() { return m_Children; }
    // Writes this side of the link only: the father's child list, the cached matrix and the change
    // flags stay as they were.
    void SetFatherInstanceIDInternal(int instanceID) { m_Father.SetInstanceID(instanceID); }
    // An explicit argument replaces the default instead of adding to it. Passing
    // kDisableNotification alone gives 8, without the kWorldPositionStays bit; pass 9 to have
    // both.
    bool SetParent(Transform* newParent, int options = kWorldPositionStays);
    void RemoveFromParent();
    size_t FindChildSlot(const Transform* child) const;
    Transform* GetRoot();
    bool IsChildOf(const Transform* other) const;
    int GetDepth() const;
    void SendMessageToHierarchy(const MessageDescriptor& message, MessageData& data);

    void NotifyTransformChanged(int changeBits);
    void MarkHierarchyChanged();
    bool GetHasChanged() const { return m_HasChanged; }
    void SetHasChanged(bool changed) { m_HasChanged = changed; }

    uint32_t GetSupportedMessagesMask() override;
    void OnSupportedMessagesChanged(uint32_t mask) override;
    bool WantsChangeMessage() const { return m_WantsChangeMessage; }

    // Paths of game-object names separated by "/".
    Transform* FindByRelativePath(const char* path);
    static Transform* FindActiveByPath(const char* path);
    std::string BuildPathFromAncestor(const Transform* ancestor) const;
    static void AppendPathSegment(std::string& path, const std::string& name);

    // Copying through memory leaves the hierarchy links alone.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();

protected:
    // Protected, so outside code can neither delete a transform directly nor create one on the
    // stack.
    ~Transform() override = default;

private:
    static constexpr int kMaxCachedChain = 31;

    void CalculateLocalToWorldMatrixIterative();
    int FixWorldScaleKind(int kindBits) const;
    int CombinedScaleKind() const;
    void SetRotationInternal(const Quaternionf& rotation, bool normalize);

    // What every change and every renderer refresh reads comes first, next to the object's
    // header; the cached matrix, which a stretched root's refresh never reads, comes last.
    uint8_t m_CachedWorldScaleKind = 0;
    // Starts false because no matrix has been computed yet. While it is false,
    // m_CachedLocalToWorld must not be read as the current matrix.
    bool m_CacheValid = false;
    bool m_HasChanged = false;
    // Not serialized. Code that writes m_LocalScale must refresh it, as
    // SetLocalScaleWithoutNotification and Transfer do.
    uint8_t m_LocalScaleKind = 0;
    bool m_WantsChangeMessage = false;
    mutable ChildContainer m_Children;
    // Mutable, like the child list, so that const methods such as GetParent may resolve a
    // reference in place.
    mutable LazyPPtr<Transform> m_Father;
    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    Matrix4x4f m_CachedLocalToWorld;
};

// Every game object of a scene has one.
template <>
inline constexpr bool kAllocateFromObjectPool<Transform> = true;

template <class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    // The base class's fields go first, and reading and writing run through this same sequence, so
    // a change of order here affects both directions.
    Vorta::Component::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", 0x800);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", 0x800);
    transfer.Transfer(m_LocalScale, "m_LocalScale", 0x800);
    if (transfer.IsReading())
    {
        // Has to follow the transfer of m_LocalScale, since it is computed from the value just
        // read.
        m_LocalScaleKind = static_cast<uint8_t>(ComputeLocalScaleKind(m_LocalScale));
        // A matrix built from the earlier local values no longer fits the ones just read.
        m_CacheValid = false;
    }
    // A memory copy that took the links would leave two transforms claiming the same children and
    // father, while those still point to the source.
    if (!transfer.IsCopyThroughMemory())
    {
        transfer.Transfer(m_Children, "m_Children", 0x10000 | kStrongPPtrMetaFlag | 1);
        transfer.Transfer(m_Father, "m_Father", 0x10001);
    }
}
