/*
 * Keeps a position, rotation and scale relative to a parent and derives world values by walking
 * the parent chain. Setters store local values, then NotifyTransformChanged drops the cached world
 * matrix here and in the children below, sets the changed flag and may message the game object.
 * GetLocalToWorldMatrix refills those caches from the topmost stale ancestor down, so a change of
 * local values or parent must be followed by a notification or MarkHierarchyChanged. Parent and
 * children links describe the same tree from both ends; SetParent keeps them in step and
 * CheckConsistency repairs them after loading. The remaining code searches and builds
 * slash-separated name paths.
 */
#include "Runtime/Core/Transform.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/MessageDispatchTable.h"

#include <cmath>
#include <cstring>

using Vorta::GameObject;

namespace
{
constexpr float kScaleKindEpsilon = 1e-4F;
constexpr float kInverseScaleEpsilon = 1e-5F;
constexpr float kQuaternionEpsilon = 1e-5F;
// Compared with a squared length, so axes shorter than about 0.0032 count as zero.
constexpr float kAxisEpsilon = 1e-5F;
constexpr float kRadiansToDegrees = 57.295776F;
constexpr float kDegreesToRadians = 0.017453294F;

// Resolving a child entry may load the child, and a loaded child's own check may add itself to
// this very list, which can move its entries: a copy is resolved and written back only while the
// list and the entry stayed where they were.
template <class List>
Transform* ResolveEntry(List& list, size_t i)
{
    // Most entries are resolved already, and the walks of every frame come through here.
    if (list[i].IsResolved())
        return list[i].Resolve();
    // The copy matters because Resolve may run code that reallocates the list, which would leave a
    // reference into it dangling.
    auto entry = list[i];
    const uintptr_t word = entry.GetWord();
    const auto* data = list.data();
    const size_t size = list.size();
    Transform* resolved = entry.Resolve();
    // When the check fails the resolved pointer is still returned; the slot merely stays
    // unresolved, and a later call resolves it again.
    if (list.data() == data && list.size() == size && list[i].GetWord() == word)
        list[i] = entry;
    return resolved;
}

// Returns a unit quaternion even for input too short to have a direction.
Quaternionf NormalizeOrIdentity(const Quaternionf& q)
{
    float length = Magnitude(q);
    // Written as a negated comparison so that a NaN length, which fails every comparison, also
    // ends in the identity.
    if (!(length >= kQuaternionEpsilon))
        return Quaternionf::identity();
    return q / length;
}

// Divides by the scale per axis. An axis scaled to almost nothing has no inverse and gives 0
// instead of infinity: v = (4, 4, 4) with scale (2, 0, 1) gives (2, 0, 4).
Vector3f InverseScale(const Vector3f& v, const Vector3f& scale)
{
    Vector3f result;
    for (int i = 0; i < 3; ++i)
        result[i] = std::fabs(scale[i]) > kInverseScaleEpsilon ? v[i] / scale[i] : 0.0F;
    return result;
}

bool IsFiniteFloat(float value)
{
    return std::isfinite(value);
}
} // namespace

// The scale starts at zero here; Reset is what gives the identity placement with unit scale.
Transform::Transform(MemLabelId label, int mode)
    : Vorta::Component(label, mode), m_LocalPosition(0.0F, 0.0F, 0.0F), m_LocalScale(0.0F, 0.0F, 0.0F)
{
}

// Sorts a scale into the kind bits that later decide how matrices are built. (1, 1, 1) is no
// scale, (2, 2, 2) is uniform, (1, 2, 1) is non-uniform, and (-1, 1, 1) is non-uniform and
// mirrored.
int Transform::ComputeLocalScaleKind(const Vector3f& s)
{
    bool uniform = std::fabs(s.x - s.y) < kScaleKindEpsilon && std::fabs(s.y - s.z) < kScaleKindEpsilon;
    if (uniform)
    {
        if (std::fabs(s.x - 1.0F) < kScaleKindEpsilon)
            return kNoScale;
        // A uniform negative scale is non-uniform and mirrored.
        return s.x >= 0.0F ? kUniformScale : (kNonUniformScale | kOddNegativeScale);
    }
    // The sign of the product tells whether an odd number of axes is negative. Two negative axes
    // amount to a rotation: (-1, -1, 1) has product 1 and gets no mirroring bit.
    return s.x * s.y * s.z < 0.0F ? (kNonUniformScale | kOddNegativeScale) : kNonUniformScale;
}

void Transform::Reset()
{
    m_LocalRotation = Quaternionf::identity();
    m_LocalPosition = Vector3f(0.0F, 0.0F, 0.0F);
    m_LocalScale = Vector3f(1.0F, 1.0F, 1.0F);
    m_LocalScaleKind = static_cast<uint8_t>(ComputeLocalScaleKind(m_LocalScale));
    m_CacheValid = false;
    m_HasChanged = true;
    // Without a game object nobody is told and the children are not visited; only this transform's
    // own cache and flag have been updated above.
    if (GetGameObject() != nullptr)
        NotifyTransformChanged(kParentChanged | kPositionChanged | kRotationChanged | kScaleChanged);
}

// Stale world matrices are dropped in either mode, but an awake that comes from reading a file
// neither recomputes the scale kind here nor sends change messages.
void Transform::AwakeAfterLoad(int awakeMode)
{
    Vorta::Component::AwakeAfterLoad(awakeMode);
    MarkHierarchyChanged();
    if ((awakeMode & kAwakeReadFromFile) == 0)
    {
        m_LocalScaleKind = static_cast<uint8_t>(ComputeLocalScaleKind(m_LocalScale));
        NotifyTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
    }
}

// Repairs loaded data in an order that matters: numbers first, then a ring of parents, then the
// link to the parent, then the children list. The later steps walk the hierarchy and need the
// earlier ones done.
void Transform::CheckConsistency()
{
    float* values[] = {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w,
                       &m_LocalPosition.x, &m_LocalPosition.y, &m_LocalPosition.z,
                       &m_LocalScale.x, &m_LocalScale.y, &m_LocalScale.z};
    // Must run before the normalization. A rotation of (NaN, 0, 0, 0) becomes all zeros here,
    // which NormalizeOrIdentity then turns into the identity; normalizing first would also throw
    // away the finite components.
    for (float* value : values)
        if (!IsFiniteFloat(*value))
            *value = 0.0F;
    m_LocalRotation = NormalizeOrIdentity(m_LocalRotation);

    // A damaged file can chain parents into a ring (a transform its own parent, or two each
    // other's); every walk up or down the hierarchy would go round it for ever. A ring above this
    // transform is found by two walkers up the chain at different speeds, and the member where
    // they meet is cut from its parent.
    for (Transform* slow = this, *fast = this;;)
    {
        // The fast walker takes two steps for each one of the slow walker. For a transform that is
        // its own parent they meet after the first round; for A and B as each other's parent,
        // starting at A, they meet at A in the second.
        slow = slow->GetParent();
        fast = fast->GetParent();
        if (fast != nullptr)
            fast = fast->GetParent();
        if (slow == nullptr || fast == nullptr)
            break;
        if (slow == fast)
        {
            // The meeting point lies on the ring, so it has a parent. It need not be this
            // transform, which may merely hang below the ring.
            Transform* ringParent = slow->GetParent();
            // The parent's list may not name this member at all, since the two links are stored
            // separately; FindChildSlot then returns the list size and there is nothing to erase.
            const size_t slot = ringParent->FindChildSlot(slow);
            if (slot < ringParent->m_Children.size())
                ringParent->m_Children.erase(ringParent->m_Children.begin() + static_cast<std::ptrdiff_t>(slot));
            slow->m_Father = static_cast<Transform*>(nullptr);
            VORTA_ERROR_OBJECT(slow->GetInstanceID(), "CheckConsistency: Transform is its own ancestor; removed from its parent");
            break;
        }
    }

    // Attaching to the game object tells the hierarchy below that it changed: only once no ring
    // is left above this transform.
    Vorta::Component::CheckConsistency();

    // Read again after the ring check, which may have cleared this very link. The parent link is
    // taken as the truth: a parent whose list lacks this transform gets it appended.
    Transform* father = GetParent();
    if (father != nullptr && father->FindChildSlot(this) == father->m_Children.size())
        father->m_Children.push_back(LazyPPtr<Transform>(this));

    // The index advances only past entries that are kept, because erasing moves the next entry
    // into the current slot.
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = ResolveEntry(m_Children, i);
        if (child == nullptr)
        {
            VORTA_ERROR_OBJECT(GetInstanceID(), "CheckConsistency: Transform child can't be loaded");
            m_Children.erase(m_Children.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Only the list entry goes; the child keeps the parent it names.
        if (child->GetParent() != this)
        {
            m_Children.erase(m_Children.begin() + static_cast<std::ptrdiff_t>(i));
            VORTA_ERROR_OBJECT(child->GetInstanceID(), "CheckConsistency: Transform child has another parent");
            continue;
        }
        bool removed = false;
        // Keeps the first occurrence and erases the later ones. With children [A, B, A, A] the
        // pass for the first A leaves [A, B] and reports once, however many links were removed.
        for (size_t j = i + 1; j < m_Children.size();)
        {
            if (ResolveEntry(m_Children, j) == child)
            {
                m_Children.erase(m_Children.begin() + static_cast<std::ptrdiff_t>(j));
                removed = true;
                continue;
            }
            ++j;
        }
        if (removed)
            VORTA_ERROR_OBJECT(child->GetInstanceID(), "CheckConsistency: Transform child is linked multiple times to "
                                                       "parent; removed extraneous links from parent");
        ++i;
    }
}

void Transform::SetLocalPosition(const Vector3f& position)
{
    m_LocalPosition = position;
    NotifyTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    m_LocalRotation = NormalizeOrIdentity(rotation);
    NotifyTransformChanged(kRotationChanged);
}

// Normalizes a copy before the conversion, as a stored rotation can be off unit length after one
// of the setters that skip normalization.
Vector3f Transform::GetLocalEulerAngles() const
{
    Vector3f angles;
    QuaternionToEuler(NormalizeOrIdentity(m_LocalRotation), angles);
    return angles * kRadiansToDegrees;
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    SetLocalRotation(EulerToQuaternion(degrees * kDegreesToRadians));
}

// The kind has to be updated before the notification: CalculateLocalMatrix goes by the kind, and a
// message handler may ask for a matrix at once.
void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    m_LocalScaleKind = static_cast<uint8_t>(ComputeLocalScaleKind(scale));
    NotifyTransformChanged(kScaleChanged);
}

// Stores all three parts and then notifies once, so handlers see the finished state rather than a
// half-changed one.
void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    m_LocalPosition = position;
    m_LocalRotation = NormalizeOrIdentity(rotation);
    m_LocalScale = scale;
    m_LocalScaleKind = static_cast<uint8_t>(ComputeLocalScaleKind(scale));
    NotifyTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

// The local position is already in the parent's space, so the walk starts at the parent and this
// transform's own rotation and scale play no part. With a parent at (10, 0, 0) scaled by 2 and a
// local position of (1, 0, 0) the result is (12, 0, 0).
Vector3f Transform::GetPosition() const
{
    Vector3f position = m_LocalPosition;
    for (const Transform* parent = GetParent(); parent != nullptr; parent = parent->GetParent())
        position = RotateVectorByQuat(parent->m_LocalRotation, Scale(parent->m_LocalScale, position)) +
                   parent->m_LocalPosition;
    return position;
}

// Unlike GetPosition the walk includes this transform, because the point is given in its own
// space. At each level the order is scale, rotate, translate.
Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f result = point;
    for (const Transform* walk = this; walk != nullptr; walk = walk->GetParent())
        result = RotateVectorByQuat(walk->m_LocalRotation, Scale(walk->m_LocalScale, result)) + walk->m_LocalPosition;
    return result;
}

// Undoes TransformPoint from the root down: the recursion first brings the point into the parent's
// space, then this level removes translation, rotation and scale, in that order. Along an
// unrotated axis, a parent at 10 with scale 2 and a child at 1 take 14 to 2 and then to 1.
Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    Vector3f result = point;
    if (const Transform* father = GetParent())
        result = father->InverseTransformPoint(result);
    // The conjugate equals the inverse only for a unit quaternion.
    result = RotateVectorByQuat(Conjugate(m_LocalRotation), result - m_LocalPosition);
    if (m_LocalScaleKind != kNoScale)
        result = InverseScale(result, m_LocalScale);
    return result;
}

// Leaves the cached matrix and the changed flag as they are; a notification has to follow before
// the cached world matrix reflects the new position.
void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    const Transform* father = GetParent();
    m_LocalPosition = father != nullptr ? father->InverseTransformPoint(position) : position;
}

void Transform::SetPosition(const Vector3f& position)
{
    SetPositionWithoutNotification(position);
    NotifyTransformChanged(kPositionChanged);
}

// Multiplies the local rotations with the root leftmost. Scale is left out, so mirroring in the
// chain does not show in the result.
Quaternionf Transform::GetRotation() const
{
    Quaternionf rotation = m_LocalRotation;
    for (const Transform* parent = GetParent(); parent != nullptr; parent = parent->GetParent())
        rotation = parent->m_LocalRotation * rotation;
    return rotation;
}

// Removes the parent's world rotation from the left. With a parent turned 90 degrees and a target
// of 120 about the same axis, the local rotation is 30. Without `normalize` the product is stored
// as it comes, including any length error of the inputs.
void Transform::SetRotationInternal(const Quaternionf& rotation, bool normalize)
{
    const Transform* father = GetParent();
    Quaternionf local = father != nullptr ? Conjugate(father->GetRotation()) * rotation : rotation;
    m_LocalRotation = normalize ? NormalizeOrIdentity(local) : local;
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetRotationInternal(rotation, true);
    NotifyTransformChanged(kRotationChanged);
}

void Transform::SetRotationUnnormalized(const Quaternionf& rotation)
{
    SetRotationInternal(rotation, false);
    NotifyTransformChanged(kRotationChanged);
}

// Neither normalizes nor drops the cached matrix, in contrast to SetRotation.
void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    SetRotationInternal(rotation, false);
}

// Stores the rotation without normalizing it; SetPositionAndRotationSafe is the normalizing
// counterpart. Both send one notification for the two changes.
void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionWithoutNotification(position);
    SetRotationInternal(rotation, false);
    NotifyTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetPositionAndRotationSafe(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionWithoutNotification(position);
    SetRotationInternal(rotation, true);
    NotifyTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionWithoutNotification(position);
    SetRotationInternal(rotation, true);
}

// Gathers both values in one walk. The position is updated with the parent's own local values, so
// it does not depend on the rotation gathered so far.
void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    for (const Transform* parent = GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        position = RotateVectorByQuat(parent->m_LocalRotation, Scale(parent->m_LocalScale, position)) +
                   parent->m_LocalPosition;
        rotation = parent->m_LocalRotation * rotation;
    }
}

// Turns kind bits that were ORed along the chain into a valid world kind. OR cannot show that two
// mirrorings cancel, so the mirroring bit is recounted as a parity: a parent and child that both
// have scale (-1, 1, 1) give 1 ^ 1 = 0 and the bit is cleared. A clear bit needs no walk.
int Transform::FixWorldScaleKind(int kindBits) const
{
    if ((kindBits & kOddNegativeScale) != 0)
    {
        int parity = 0;
        for (const Transform* walk = this; walk != nullptr; walk = walk->GetParent())
            parity ^= walk->m_LocalScaleKind & kOddNegativeScale;
        kindBits = (kindBits & ~kOddNegativeScale) | parity;
    }
    // One non-uniform level makes the whole chain non-uniform, so the two kinds are kept
    // exclusive.
    if ((kindBits & kNonUniformScale) != 0)
        kindBits &= ~kUniformScale;
    return kindBits;
}

int Transform::CombinedScaleKind() const
{
    int bits = 0;
    for (const Transform* walk = this; walk != nullptr; walk = walk->GetParent())
        bits |= walk->m_LocalScaleKind;
    return FixWorldScaleKind(bits);
}

int Transform::GetPositionAndRotationWithKind(Vector3f& position, Quaternionf& rotation) const
{
    GetPositionAndRotation(position, rotation);
    return CombinedScaleKind();
}

// Applies rotation only: neither position nor scale affects a direction, and a unit rotation keeps
// its length.
Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

// Builds the product recursively with the root leftmost. A non-uniform scale above a rotated child
// puts shear into the result, which a rotation and three scale factors cannot express.
Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    Matrix3x3f scale;
    scale.SetScale(m_LocalScale);
    Matrix3x3f local = QuaternionToMatrix3x3(m_LocalRotation) * scale;
    if (const Transform* father = GetParent())
        return father->GetWorldRotationAndScale() * local;
    return local;
}

// Takes the world rotation off the left of the combined matrix. What remains is the scale, with
// off-diagonal terms where the chain contains shear.
Matrix3x3f Transform::GetWorldScaleMatrix() const
{
    return QuaternionToMatrix3x3(Conjugate(GetRotation())) * GetWorldRotationAndScale();
}

// Reads only the diagonal, so any shear is dropped; the result is exact only when the world scale
// matrix is diagonal.
Vector3f Transform::GetLossyScale() const
{
    Matrix3x3f m = GetWorldScaleMatrix();
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

// Solves for the local scale only; the local rotation must already have its final value, since it
// is part of the matrix that gets inverted.
void Transform::SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale)
{
    // With the own scale set to one, the matrix below holds just the parents and the local
    // rotation. Its inverse times the target leaves the local scale: under a parent scaled by 2, a
    // target of 6 gives 3. Off-diagonal terms are discarded.
    m_LocalScale = Vector3f(1.0F, 1.0F, 1.0F);
    Matrix3x3f inverse = GetWorldRotationAndScale();
    inverse.Invert();
    Matrix3x3f local = inverse * worldRotationAndScale;
    m_LocalScale = Vector3f(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2));
    m_LocalScaleKind = static_cast<uint8_t>(ComputeLocalScaleKind(m_LocalScale));
    NotifyTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

// The axis must have unit length. Since the turn is multiplied from the left, the axis is taken in
// the parent's space, not in this transform's own rotated axes.
void Transform::RotateAroundLocal(const Vector3f& axis, float radians)
{
    float half = radians * 0.5F;
    float s = std::sin(half);
    Quaternionf turn(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
    Quaternionf rotated = turn * m_LocalRotation;
    // Dividing by the length keeps rounding errors from building up over many small turns.
    m_LocalRotation = rotated / Magnitude(rotated);
    NotifyTransformChanged(kRotationChanged);
}

// Accepts an axis of any length by normalizing it first; one that is nearly zero has no direction
// and leaves the rotation as it is, without a notification.
void Transform::RotateAroundLocalSafe(const Vector3f& axis, float radians)
{
    float squared = SqrMagnitude(axis);
    if (squared <= kAxisEpsilon)
        return;
    RotateAroundLocal(axis / std::sqrt(squared), radians);
}

// Brings the world axis into this transform's own space and multiplies from the right, which has
// the same effect as turning the world rotation from the left but needs no parent rotation to be
// undone afterwards.
void Transform::RotateAround(const Vector3f& worldAxis, float radians)
{
    Vector3f axis = InverseTransformDirection(worldAxis);
    float squared = SqrMagnitude(axis);
    if (squared <= kAxisEpsilon)
        return;
    axis = axis / std::sqrt(squared);
    float half = radians * 0.5F;
    float s = std::sin(half);
    Quaternionf rotated = m_LocalRotation * Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
    m_LocalRotation = rotated / Magnitude(rotated);
    NotifyTransformChanged(kRotationChanged);
}

// Gives the position this transform needs for `localPoint` to land on `worldPoint`, with rotation
// and scale unchanged. With the transform at 5 and the point now at 7, a target of 10 gives 10 - 7
// + 5 = 8.
Vector3f Transform::PositionForLocalPointAt(const Vector3f& localPoint, const Vector3f& worldPoint) const
{
    return worldPoint - TransformPoint(localPoint) + GetPosition();
}

void Transform::MoveLocalPointTo(const Vector3f& localPoint, const Vector3f& worldPoint)
{
    SetPosition(PositionForLocalPointAt(localPoint, worldPoint));
}

int Transform::CalculateLocalMatrix(Matrix4x4f& out) const
{
    // Scale deviations below the kind's tolerance are left out of matrices.
    if (m_LocalScaleKind == kNoScale)
        out.SetTR(m_LocalPosition, m_LocalRotation);
    else
        out.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    return m_LocalScaleKind;
}

// Fills this transform's cache without storing the ancestors' matrices, so it needs no array and
// works at any depth. GetLocalToWorldMatrix uses it above the part of the chain it can hold.
void Transform::CalculateLocalToWorldMatrixIterative()
{
    Matrix4x4f world;
    int bits = CalculateLocalMatrix(world);
    for (Transform* walk = GetParent(); walk != nullptr; walk = walk->GetParent())
    {
        // A valid cache already covers everything above it, so the walk can stop here.
        if (walk->m_CacheValid)
        {
            // The result is written over the right operand; this relies on MultiplyMatrices4x4
            // allowing that overlap.
            MultiplyMatrices4x4(&walk->m_CachedLocalToWorld, &world, &world);
            bits |= walk->m_CachedWorldScaleKind;
            break;
        }
        Matrix4x4f local;
        bits |= walk->CalculateLocalMatrix(local);
        MultiplyMatrices4x4(&local, &world, &world);
    }
    m_CachedLocalToWorld = world;
    m_CachedWorldScaleKind = static_cast<uint8_t>(FixWorldScaleKind(bits));
    m_CacheValid = true;
}

// Collects the stale transforms from here upwards, then computes them from the top down and caches
// each one, so siblings asked later find their parent ready. It trusts the first valid cache it
// meets, which is why a change must invalidate all descendants.
int Transform::GetLocalToWorldMatrix(Matrix4x4f& out)
{
    if (!m_CacheValid)
    {
        Transform* chain[kMaxCachedChain];
        int count = 0;
        Transform* base = nullptr;
        for (Transform* walk = this; walk != nullptr; walk = walk->GetParent())
        {
            if (walk->m_CacheValid)
            {
                base = walk;
                break;
            }
            // The array is full and `walk` is the first transform that does not fit. Its matrix is
            // computed on its own and serves as the base for the collected ones.
            if (count == kMaxCachedChain)
            {
                base = walk;
                base->CalculateLocalToWorldMatrixIterative();
                break;
            }
            chain[count++] = walk;
        }
        // Runs from the topmost collected transform to this one, so `base` is the parent with a
        // valid cache by the time its child needs it. It is null only when the topmost one is a
        // root, whose world matrix is its local matrix.
        for (int i = count - 1; i >= 0; --i)
        {
            Transform* transform = chain[i];
            Matrix4x4f local;
            int bits = transform->CalculateLocalMatrix(local);
            if (base != nullptr)
            {
                MultiplyMatrices4x4(&base->m_CachedLocalToWorld, &local, &transform->m_CachedLocalToWorld);
                bits |= base->m_CachedWorldScaleKind;
            }
            else
            {
                transform->m_CachedLocalToWorld = local;
            }
            transform->m_CachedWorldScaleKind = static_cast<uint8_t>(transform->FixWorldScaleKind(bits));
            transform->m_CacheValid = true;
            base = transform;
        }
    }
    out = m_CachedLocalToWorld;
    return m_CachedWorldScaleKind;
}

// Multiplies the inverses in reverse order: the parents' on the right act first, then translation
// and rotation, then scale. The result is not cached, and an axis with almost no scale gets a zero
// factor through InverseScale.
Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f result;
    result.SetInverseOfTR(m_LocalPosition, m_LocalRotation);
    if (m_LocalScaleKind != kNoScale)
    {
        Matrix4x4f inverseScale;
        inverseScale.SetScale(InverseScale(Vector3f(1.0F, 1.0F, 1.0F), m_LocalScale));
        result = inverseScale * result;
    }
    if (const Transform* father = GetParent())
        result = result * father->GetWorldToLocalMatrix();
    return result;
}

// The position still includes the effect of the parents' scales; only the axes of the matrix are
// free of scale.
Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f result;
    result.SetTR(position, rotation);
    return result;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f result;
    result.SetInverseOfTR(position, rotation);
    return result;
}

namespace
{
// Strips translation and rotation from a world matrix. The translation should cancel in the
// product, so clearing the last column just removes rounding remainders.
Matrix4x4f ScaleOnly(const Matrix4x4f& world, const Vector3f& position, const Quaternionf& rotation)
{
    Matrix4x4f inverseTR;
    inverseTR.SetInverseOfTR(position, rotation);
    Matrix4x4f result;
    MultiplyMatrices4x4(&inverseTR, &world, &result);
    result.Get(0, 3) = 0.0F;
    result.Get(1, 3) = 0.0F;
    result.Get(2, 3) = 0.0F;
    return result;
}
} // namespace

// Splits off the scale only when it is non-uniform: `world` is then pure translation and rotation
// and `scale` holds the rest. For a uniform chain `world` keeps its scale, `scale` is the identity
// and `uniformScale` is the product of the factors, such as 6 for 3 under 2.
int Transform::GetLocalToWorldMatrixSplitScale(Matrix4x4f& world, Matrix4x4f& scale, float& uniformScale) const
{
    const bool root = GetParent() == nullptr;
    // A root's scale is its local scale: nothing to take apart. Its world scale kind is its
    // local kind, whose mirroring bit is already the parity of the chain.
    if (root && (m_LocalScaleKind & kNonUniformScale) != 0)
    {
        scale.SetScale(m_LocalScale);
        world.SetTR(m_LocalPosition, m_LocalRotation);
        uniformScale = 1.0F;
        return m_LocalScaleKind & ~kUniformScale;
    }
    // A root's cached matrix is its local matrix.
    if (m_CacheValid && root)
        world = m_CachedLocalToWorld;
    else
        CalculateLocalMatrix(world);
    uniformScale = m_LocalScale.x;
    for (const Transform* parent = GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        Matrix4x4f local;
        parent->CalculateLocalMatrix(local);
        world = local * world;
        uniformScale *= parent->m_LocalScale.x;
    }
    int kind = CombinedScaleKind();
    if ((kind & kNonUniformScale) != 0)
    {
        Vector3f position;
        Quaternionf rotation;
        GetPositionAndRotation(position, rotation);
        scale = ScaleOnly(world, position, rotation);
        world.SetTR(position, rotation);
        // The scale now lies wholly in `scale`, so the product gathered above would count it
        // twice.
        uniformScale = 1.0F;
    }
    else
    {
        scale.SetIdentity();
    }
    return kind;
}

// Extracts uniform scale as well, unlike GetLocalToWorldMatrixSplitScale. It is not const because
// fetching the world matrix may fill caches along the chain.
Matrix4x4f Transform::GetWorldScaleOnlyMatrix()
{
    Matrix4x4f world;
    int kind = GetLocalToWorldMatrix(world);
    Matrix4x4f result;
    if ((kind & (kUniformScale | kNonUniformScale)) != 0)
    {
        Vector3f position;
        Quaternionf rotation;
        GetPositionAndRotation(position, rotation);
        result = ScaleOnly(world, position, rotation);
    }
    return result;
}

// The base class must be known before a class derived from it is registered, so it is registered
// here if that has not happened yet.
void Transform::RegisterClass()
{
    if (Object::FindClassInfo(Vorta::Component::kClassID) == nullptr)
        Vorta::Component::RegisterClass();
    Object::RegisterClassType(kClassID, Vorta::Component::kClassID, "Transform", sizeof(Transform),
                              ProduceObject<Transform>, false);
}

// Null for an index past the end, and also for an entry that cannot be resolved. Despite being
// const, it may load the child and store the resolved entry in the list.
Transform* Transform::GetChild(size_t index) const
{
    return index < m_Children.size() ? ResolveEntry(m_Children, index) : nullptr;
}

// Returns the list size when the child is absent; callers compare with the size before erasing.
size_t Transform::FindChildSlot(const Transform* child) const
{
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (ResolveEntry(m_Children, i) == child)
            return i;
    return m_Children.size();
}

// Changes only the parent's list; m_Father still names the parent afterwards.
void Transform::RemoveFromParent()
{
    Transform* father = GetParent();
    if (father == nullptr)
        return;
    ChildContainer& siblings = father->m_Children;
    // Checking the last entry first spares the search when children are removed from the back.
    if (!siblings.empty() && siblings.back().Resolve() == this)
    {
        siblings.pop_back();
        return;
    }
    size_t slot = father->FindChildSlot(this);
    if (slot < siblings.size())
        siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(slot));
}

Transform* Transform::GetRoot()
{
    Transform* root = this;
    while (Transform* parent = root->GetParent())
        root = parent;
    return root;
}

// A transform counts as a child of itself. Null gives false, as the walk ends before comparing
// with it.
bool Transform::IsChildOf(const Transform* other) const
{
    for (const Transform* walk = this; walk != nullptr; walk = walk->GetParent())
        if (walk == other)
            return true;
    return false;
}

int Transform::GetDepth() const
{
    int depth = 0;
    for (const Transform* walk = GetParent(); walk != nullptr; walk = walk->GetParent())
        ++depth;
    return depth;
}

// Delivers to the own components first and then depth-first to the children. The list size is read
// anew on each round, because a handler may change the list while the loop runs.
void Transform::SendMessageToHierarchy(const MessageDescriptor& message, MessageData& data)
{
    if (GameObject* gameObject = GetGameObject())
        gameObject->SendMessageToComponents(message, data);
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = GetChild(i); child != nullptr && child->GetParent() == this)
            child->SendMessageToHierarchy(message, data);
}

// Invalidates caches and sets the changed flag through the subtree without sending messages, for
// changes that must not be announced or are announced separately.
void Transform::MarkHierarchyChanged()
{
    m_CacheValid = false;
    m_HasChanged = true;
    // Only children that name this transform as their parent: until every transform of a damaged
    // file has been checked, a children list can name an ancestor, and the walk would not end.
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = GetChild(i); child != nullptr && child->GetParent() == this)
            child->MarkHierarchyChanged();
}

// The silent work of MarkHierarchyChanged plus messages, from the parent down to the children.
void Transform::NotifyTransformChanged(int changeBits)
{
    // Cleared before the message goes out, so that a handler asking for the matrix gets a fresh
    // one.
    m_CacheValid = false;
    m_HasChanged = true;
    GameObject* gameObject = GetGameObject();
    if (m_WantsChangeMessage && gameObject != nullptr)
    {
        MessageData data = MessageData::Int(changeBits);
        gameObject->SendMessageToComponents(kOnTransformChanged, data);
    }
    // The parent bit is passed on to the children, so each object in the subtree re-evaluates its
    // active state, after the one above it.
    if ((changeBits & kParentChanged) != 0 && gameObject != nullptr)
        gameObject->ReevaluateActiveState();
    // Children learn that something above them moved: bit 0 is set, the other bits kept.
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = GetChild(i); child != nullptr && child->GetParent() == this)
            child->NotifyTransformChanged(changeBits | 1);
}

// Refuses, with false and nothing changed, when an object involved is being destroyed, when the
// old or new parent is being activated, or when the new parent is this transform or lies below it.
// A null parent makes this transform a root.
bool Transform::SetParent(Transform* newParent, int options)
{
    GameObject* gameObject = GetGameObject();
    GameObject* newParentObject = newParent != nullptr ? newParent->GetGameObject() : nullptr;
    if ((gameObject != nullptr && gameObject->IsDestroying()) ||
        (newParentObject != nullptr && newParentObject->IsDestroying()))
        return false;
    Transform* father = GetParent();
    GameObject* fatherObject = father != nullptr ? father->GetGameObject() : nullptr;
    if ((fatherObject != nullptr && fatherObject->IsActivating()) ||
        (newParentObject != nullptr && newParentObject->IsActivating()))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Cannot change GameObject hierarchy while activating or deactivating the parent.");
        return false;
    }
    // Starting at the new parent itself also catches a transform being made its own parent.
    for (Transform* walk = newParent; walk != nullptr; walk = walk->GetParent())
        if (walk == this)
            return false;

    // These must be taken before the links change, since they are computed through the old parent.
    Vector3f worldPosition = GetPosition();
    Quaternionf worldRotation = GetRotation();
    Matrix3x3f worldRotationAndScale = GetWorldRotationAndScale();

    // Unlinking before appending keeps the list free of duplicates when the new parent is the
    // present one; the transform then simply moves to the end.
    if (father != nullptr)
    {
        size_t slot = father->FindChildSlot(this);
        if (slot < father->m_Children.size())
            father->m_Children.erase(father->m_Children.begin() + static_cast<std::ptrdiff_t>(slot));
    }
    if (newParent != nullptr)
        newParent->m_Children.push_back(LazyPPtr<Transform>(this));
    m_Father = newParent;

    // Without notification the world placement is not restored either: the local values stay and
    // the transform takes its place relative to the new parent, whatever kWorldPositionStays says.
    if ((options & kDisableNotification) == 0)
    {
        if ((options & kWorldPositionStays) != 0)
        {
            // Rotation comes before scale because SetWorldRotationAndScale solves the scale
            // against the local rotation as it then stands.
            SetRotation(worldRotation);
            SetPosition(worldPosition);
            SetWorldRotationAndScale(worldRotationAndScale);
            NotifyTransformChanged(kParentChanged);
        }
        else
        {
            NotifyTransformChanged(kParentChanged | kPositionChanged | kRotationChanged | kScaleChanged);
        }
    }
    // Needed in particular when notifications are disabled, as the caches below were computed
    // through the old parent.
    MarkHierarchyChanged();
    return true;
}

// Uses the kScaleChanged bit to report interest in kOnTransformChanged; OnSupportedMessagesChanged
// tests the same bit, so the two must be changed together.
uint32_t Transform::GetSupportedMessagesMask()
{
    GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && gameObject->HandlesMessage(kOnTransformChanged) ? kScaleChanged : 0;
}

void Transform::OnSupportedMessagesChanged(uint32_t mask)
{
    m_WantsChangeMessage = (mask & kScaleChanged) != 0;
}

namespace
{
// Shared by all transforms, since a search passes from one to another and can re-enter through
// FindActiveByPath.
int s_FindRecursionDepth = 0;
constexpr int kMaxFindRecursionDepth = 2000;

// Lowers the count in its destructor, so each return path of the search restores it.
struct RecursionGuard
{
    RecursionGuard() { ++s_FindRecursionDepth; }
    ~RecursionGuard() { --s_FindRecursionDepth; }
};

// The segment is part of a longer path and not terminated at `length`. Comparing lengths first
// keeps the name "Arm" from matching the segment "Ar".
bool NameEquals(const char* name, const char* segment, size_t length)
{
    return strlen(name) == length && memcmp(name, segment, length) == 0;
}

// Matches the first path segment against the object's own name and leaves the rest to
// FindByRelativePath. Whether the object is active is checked on the final match, not on the ones
// passed on the way.
Transform* MatchActivePathCandidate(GameObject& gameObject, const char* path, bool mustBeRoot)
{
    const char* slash = strchr(path, '/');
    size_t length = slash != nullptr ? static_cast<size_t>(slash - path) : strlen(path);
    if (!NameEquals(gameObject.GetName(), path, length))
        return nullptr;
    Transform* transform = gameObject.GetTransform();
    if (transform == nullptr || (mustBeRoot && transform->GetParent() != nullptr))
        return nullptr;
    // Skips the slash when there is one, so "Arm" and "Arm/" both leave an empty rest and match
    // the object itself.
    const char* rest = path + length + (slash != nullptr ? 1 : 0);
    if (*rest == '\0')
        return gameObject.IsActive() ? transform : nullptr;
    Transform* found = transform->FindByRelativePath(rest);
    if (found == nullptr)
        return nullptr;
    GameObject* foundObject = found->GetGameObject();
    return foundObject != nullptr && foundObject->IsActive() ? found : nullptr;
}
} // namespace

// Resolves one segment per call and passes on the rest. An empty path is this transform, ".." is
// the parent, and a path starting with a slash is searched from the roots among active objects.
// Children are matched whether active or not.
Transform* Transform::FindByRelativePath(const char* path)
{
    RecursionGuard guard;
    if (s_FindRecursionDepth > kMaxFindRecursionDepth)
        return nullptr;
    if (*path == '\0')
        return this;
    if (path[0] == '.' && path[1] == '.')
    {
        if (path[2] == '\0')
            return GetParent();
        // A name that merely begins with two dots, such as "..x", falls through and is looked up
        // among the children.
        if (path[2] == '/')
        {
            Transform* father = GetParent();
            return father != nullptr ? father->FindByRelativePath(path + 3) : nullptr;
        }
    }
    if (path[0] == '/')
        return FindActiveByPath(path);
    const char* slash = strchr(path, '/');
    size_t length = slash != nullptr ? static_cast<size_t>(slash - path) : strlen(path);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = GetChild(i);
        if (child == nullptr || !NameEquals(child->GetName(), path, length))
            continue;
        if (slash == nullptr)
            return child;
        // A failed branch does not end the search: with two children named "A" of which only the
        // second has a "B", the path "A/B" is still found.
        if (Transform* found = child->FindByRelativePath(slash + 1))
            return found;
    }
    return nullptr;
}

// Tries each listed object as the start of the path, tagged ones first, and returns the first
// match. A leading slash restricts the start to objects without a parent; otherwise the path may
// begin anywhere in a hierarchy.
Transform* Transform::FindActiveByPath(const char* path)
{
    bool mustBeRoot = path[0] == '/';
    if (mustBeRoot)
        ++path;
    if (*path == '\0')
        return nullptr;
    Vorta::ActiveGameObjectLists* lists = Vorta::GetActiveGameObjectListsPtr();
    if (lists == nullptr)
        return nullptr;
    for (List<GameObject>* list : {&lists->tagged, &lists->untagged})
        for (ListNode<GameObject>* node = list->Begin(); node != list->End(); node = node->GetNext())
            if (Transform* found = MatchActivePathCandidate(*node->GetOwner(), path, mustBeRoot))
                return found;
    return nullptr;
}

// Collects names upwards and joins them in reverse, leaving the ancestor out: for Hand under Arm
// under Root, the ancestor Root gives "Arm/Hand". Passing this transform gives an empty string;
// null, or a transform that is not above this one, gives the full path from the root.
std::string Transform::BuildPathFromAncestor(const Transform* ancestor) const
{
    std::vector<const Transform*> chain;
    for (const Transform* walk = this; walk != nullptr && walk != ancestor; walk = walk->GetParent())
        chain.push_back(walk);
    std::string path;
    for (size_t i = chain.size(); i-- > 0;)
        AppendPathSegment(path, chain[i]->GetName());
    return path;
}

void Transform::AppendPathSegment(std::string& path, const std::string& name)
{
    if (!path.empty())
        path += "/";
    path += name;
}
