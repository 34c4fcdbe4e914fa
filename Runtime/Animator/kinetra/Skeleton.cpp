/*
 * Builds skeletons and their poses, converts poses between parent-relative and global xforms, and
 * translates joint rotations to and from limit-scaled values per axis. Nearly everything rests on
 * the order that ValidateSkeleton checks, with parents before their children and node 0 the only
 * root, because the passes run straight through the arrays. SkeletonSetupAxes derives each joint's
 * pre and post rotations, limits and signs from a template and a global reference pose.
 * SkeletonSetAxesValues and SkeletonGetAxesValues then use these to go from values to a local
 * rotation and back, so the axes must be set up first.
 */
#include "Runtime/Animator/kinetra/Skeleton.h"

#include "Runtime/Animator/kinetra/MathOps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kinetra::skeleton
{
using math::float4;
using math::xform;

namespace
{
constexpr float kZeroScalar = 9.99999997e-7f; // stands for a zero w when dividing by it
constexpr float kHalfPi = 1.5707964f;
// Compared with half the sine of the middle Euler angle, so the pole cases take over within about
// 0.12 degrees of a quarter turn.
constexpr float kPoleThreshold = 0.499998987f;
constexpr float kHalfAngleMin = -1.57079542f;
constexpr float kHalfAngleMax = 1.57079732f;

// A pose for a skeleton without nodes has a null reference, for which this returns the field's own
// address; check the count before indexing. The xforms are writable even through a const pose.
xform* Poses(const SkeletonPose& pose)
{
    return pose.m_X.Get();
}

std::int32_t ParentOf(const Skeleton& skeleton, std::int32_t node)
{
    return skeleton.m_Node.Get()[node].m_ParentId;
}

// Null for a node without axes, which callers treat as a case of its own.
const Axes* AxesOf(const Skeleton& skeleton, std::int32_t node)
{
    const std::int32_t index = skeleton.m_Node.Get()[node].m_AxesId;
    return index < 0 ? nullptr : skeleton.m_AxesArray.Get() + index;
}

// Lanes 0 to 3 are x to w. This relies on the four floats lying next to each other, and the lane
// is not checked.
float Lane(const float4& v, int lane)
{
    return (&v.x)[lane];
}

float& Lane(float4& v, int lane)
{
    return (&v.x)[lane];
}

// Never returns 0, so multiplying by it cannot wipe out an angle; a sign of -0.0 counts as
// negative.
float SignBit(float v)
{
    return std::signbit(v) ? -1.0f : 1.0f;
}

// Angle to limit-normalised value, per lane; an inverted range passes the angle through.
float NormaliseByLimit(float angle, float minimum, float maximum)
{
    // Each side is scaled by its own limit: with a range of -0.5 to 1, -0.25 becomes -0.5 and 0.5
    // stays 0.5. A limit of 0 gives 0 on that side. Nothing is clamped, so an angle past its limit
    // gives a value beyond 1.
    if (angle < 0.0f)
        return minimum < 0.0f ? angle / -minimum : (minimum > 0.0f ? angle : 0.0f);
    return maximum > 0.0f ? angle / maximum : (maximum < 0.0f ? angle : 0.0f);
}

// The reverse of NormaliseByLimit: 1 gives the maximum and -1 the minimum, and larger values go
// past the limit unclamped. A side whose limit is 0 cannot be restored and stays 0.
float ScaleByLimit(float value, float minimum, float maximum)
{
    if (value < 0.0f)
        return minimum < 0.0f ? value * -minimum : (minimum > 0.0f ? value : 0.0f);
    return maximum > 0.0f ? value * maximum : (maximum < 0.0f ? value : 0.0f);
}

// tan(h) for |h| up to a quarter turn, by a rational approximation.
float HalfAngleTangent(float angle)
{
    // The clamp keeps angles beyond half a turn from running through the pole of the tangent. The
    // denominator is still about 0.0003 at a quarter turn, so the result stays finite, near 3800
    // at most.
    const float h = std::clamp(angle * 0.5f, kHalfAngleMin, kHalfAngleMax);
    const float h2 = h * h;
    const float denominator = 1.0f - 0.429116189f * h2 + 0.00970993657f * h2 * h2;
    return (h - 0.0957823023f * h2 * h) * math::Reciprocal(denominator);
}

float4 XAxis(const float4& q)
{
    return math::QuatRotate(q, float4{1.0f, 0.0f, 0.0f, 0.0f});
}

// The sum of |a||b| and the dot product as w, with the cross product as x, y, z, normalises to the
// half-angle rotation, so neither vector has to be unit length. For perpendicular unit vectors w
// is 1 and the cross product has length 1, which gives 0.7071 each: a quarter turn.
float4 ShortestArc(const float4& a, const float4& b)
{
    const float lengths = math::Dot3(a, a) * math::Dot3(b, b);
    const float magnitude = lengths > 0.0f ? math::Sqrt(lengths) : 0.0f;
    const float4 c = math::Cross(a, b);
    return math::Normalize(float4{c.x, c.y, c.z, magnitude + math::Dot3(a, b)});
}

// The rotation whose matrix has the columns x, y, z (trace-based).
float4 QuaternionFromFrame(const float4& x, const float4& y, const float4& z)
{
    const float m00 = x.x, m11 = y.y, m22 = z.z;
    const float trace = m00 + m11 + m22;
    float4 q;
    // Each branch divides by a component known to be large. With the trace at or below zero w may
    // be near 0, so the largest diagonal element picks x, y or z instead, and s is four times that
    // component. A half turn about x has the diagonal 1, -1, -1, hence s = 4 and q.x = 1.
    if (trace > 0.0f)
    {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        q = float4{(y.z - z.y) * s, (z.x - x.z) * s, (x.y - y.x) * s, 0.25f / s};
    }
    else if (m00 > m11 && m00 > m22)
    {
        const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        q = float4{0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
    }
    else if (m11 > m22)
    {
        const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        q = float4{(y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s};
    }
    else
    {
        const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        q = float4{(z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s};
    }
    return math::Normalize(q);
}

// Selector 0 gives the zero vector, which SkeletonSetupAxes takes as no fixed direction.
float4 SelectorAxis(std::int32_t selector)
{
    switch (selector)
    {
    case 1: return float4{1, 0, 0, 0};
    case 2: return float4{0, 1, 0, 0};
    case 3: return float4{0, 0, 1, 0};
    case -1: return float4{-1, 0, 0, 0};
    case -2: return float4{0, -1, 0, 0};
    default: return float4{0, 0, 0, 0};
    }
}

// A bone frame: x along the bone, z towards the secondary axis made orthogonal to it. A
// secondary axis along the bone falls back to the first unit axis that is not.
float4 BoneFrame(const float4& bone, const float4& secondary)
{
    const float4 x = math::Normalize3(bone);
    float4 y = math::Normalize3(math::Cross(secondary, x));
    // A zero cross product means the secondary axis lies along the bone. The fallbacks are tried
    // in the order z, x, y, and a bone can lie along only one of them, so the second try succeeds
    // at the latest. With bone and secondary both (0, 0, 1), z fails too and x gives y = (0, -1,
    // 0) and z = (1, 0, 0).
    for (int axis = 0; axis < 3 && math::Dot3(y, y) == 0.0f; ++axis)
    {
        float4 fallback{};
        Lane(fallback, (axis + 2) % 3) = 1.0f;
        y = math::Normalize3(math::Cross(fallback, x));
    }
    // With x and y already unit and perpendicular, this completes a right-handed frame, which
    // QuaternionFromFrame needs to yield a rotation.
    const float4 z = math::Cross(x, y);
    return QuaternionFromFrame(x, y, z);
}
} // namespace

// All or nothing: if any allocation that was needed fails, whatever was obtained goes back to the
// allocator and the result is null. A null array counts as a failure only when its count is not 0.
// The caller fills in the nodes, identifiers and axes.
Skeleton* CreateSkeleton(std::uint32_t nodeCount, std::uint32_t axesCount, memory::Allocator& allocator)
{
    Skeleton* skeleton = memory::Construct<Skeleton>(allocator, alignof(Skeleton));
    if (skeleton == nullptr)
        return nullptr;
    Node* nodes = memory::ConstructArray<Node>(allocator, nodeCount, memory::kDefaultAlignment);
    std::uint32_t* ids = memory::ConstructArray<std::uint32_t>(allocator, nodeCount, memory::kDefaultAlignment);
    Axes* axes = memory::ConstructArray<Axes>(allocator, axesCount, memory::kVectorAlignment);
    if ((nodeCount != 0 && (nodes == nullptr || ids == nullptr)) || (axesCount != 0 && axes == nullptr))
    {
        allocator.Deallocate(nodes);
        allocator.Deallocate(ids);
        allocator.Deallocate(axes);
        allocator.Deallocate(skeleton);
        return nullptr;
    }
    skeleton->m_NodeCount = nodeCount;
    skeleton->m_Node.Set(nodes);
    skeleton->m_ID.Set(ids);
    skeleton->m_AxesCount = axesCount;
    skeleton->m_AxesArray.Set(axes);
    return skeleton;
}

void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator)
{
    if (skeleton == nullptr)
        return;
    // The counts decide, not the pointers: Get on a null reference returns the field's own
    // address, which must not reach the allocator. The counts must therefore still be those set at
    // creation, and the allocator the same one.
    if (skeleton->m_NodeCount != 0)
    {
        allocator.Deallocate(skeleton->m_Node.Get());
        allocator.Deallocate(skeleton->m_ID.Get());
    }
    if (skeleton->m_AxesCount != 0)
        allocator.Deallocate(skeleton->m_AxesArray.Get());
    allocator.Deallocate(skeleton);
}

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    SkeletonPose* pose = memory::Construct<SkeletonPose>(allocator, alignof(SkeletonPose));
    // A skeleton without nodes yields a pose that owns no array.
    if (pose == nullptr || skeleton.m_NodeCount == 0)
        return pose;
    xform* xforms = memory::ConstructArray<xform>(allocator, skeleton.m_NodeCount, memory::kVectorAlignment);
    if (xforms == nullptr)
    {
        allocator.Deallocate(pose);
        return nullptr;
    }
    pose->m_Count = skeleton.m_NodeCount;
    pose->m_X.Set(xforms);
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    if (pose->m_Count != 0)
        allocator.Deallocate(pose->m_X.Get());
    allocator.Deallocate(pose);
}

// Stops at the first bad node and writes error only then. The parent rule lets
// SkeletonPoseComputeGlobal finish in one forward pass and guarantees that walks up the parents
// end: node 3 may have parent 0, 1 or 2, but not 3 or -1.
bool ValidateSkeleton(const Skeleton& skeleton, std::string& error)
{
    for (std::uint32_t i = 0; i < skeleton.m_NodeCount; ++i)
    {
        const Node& node = skeleton.m_Node.Get()[i];
        char text[160];
        if (node.m_ParentId >= static_cast<std::int32_t>(i) || node.m_ParentId < -1 || (i > 0 && node.m_ParentId < 0))
        {
            snprintf(text, sizeof text, "node %u has the parent %d, which does not come before it", i, node.m_ParentId);
            error = text;
            return false;
        }
        if (node.m_AxesId < -1 || (node.m_AxesId >= 0 && std::uint32_t(node.m_AxesId) >= skeleton.m_AxesCount))
        {
            snprintf(text, sizeof text, "node %u names axes %d of %u", i, node.m_AxesId, skeleton.m_AxesCount);
            error = text;
            return false;
        }
    }
    return true;
}

// Copies by position, not by identifier, up to the smaller count; further nodes of the destination
// keep their xforms.
void SkeletonPoseCopy(const SkeletonPose& source, SkeletonPose& destination)
{
    const std::uint32_t count = std::min(source.m_Count, destination.m_Count);
    std::copy_n(Poses(source), count, Poses(destination));
}

// Takes a map as SkeletonBuildIndexArray writes it, where entry i is the destination node for
// source node i. Neither count nor the indices are checked against the poses.
void SkeletonPoseCopyToIndices(const SkeletonPose& source, SkeletonPose& destination, std::uint32_t count,
                               const std::int32_t* indices)
{
    // A node without a counterpart (-1) is left out rather than written before the pose.
    for (std::uint32_t i = 0; i < count; ++i)
        if (indices[i] >= 0)
            Poses(destination)[indices[i]] = Poses(source)[i];
}

// A linear search that returns the first match, so a later node with the same identifier is never
// found.
std::int32_t SkeletonFindNode(const Skeleton& skeleton, std::uint32_t id)
{
    for (std::uint32_t i = 0; i < skeleton.m_NodeCount; ++i)
        if (skeleton.m_ID.Get()[i] == id)
            return static_cast<std::int32_t>(i);
    return -1;
}

// The result needs room for one entry per node of a. Each entry costs a search through b, so a map
// that is used repeatedly is worth keeping.
void SkeletonBuildIndexArray(std::int32_t* result, const Skeleton& a, const Skeleton& b)
{
    for (std::uint32_t i = 0; i < a.m_NodeCount; ++i)
        result[i] = SkeletonFindNode(b, a.m_ID.Get()[i]);
}

void SkeletonBuildReverseIndexArray(std::int32_t* result, const std::int32_t* indices, const Skeleton& a,
                                    const Skeleton& b)
{
    // Fill first, since the loop reaches only nodes of b that have a counterpart. With indices {1,
    // -1, 0} and three nodes in b the result is {2, 0, -1}. If two nodes of a name the same
    // target, the later one wins.
    std::fill_n(result, b.m_NodeCount, -1);
    for (std::uint32_t i = 0; i < a.m_NodeCount; ++i)
        if (indices[i] != -1)
            result[indices[i]] = static_cast<std::int32_t>(i);
}

// Does the work of an index array and a mapped copy without storing the map, at the cost of a
// search per node on each call. Nodes of b that are not matched keep their xforms.
void SkeletonPoseCopyById(const Skeleton& a, const SkeletonPose& poseA, const Skeleton& b, SkeletonPose& poseB)
{
    for (std::uint32_t i = 0; i < a.m_NodeCount; ++i)
    {
        const std::int32_t j = SkeletonFindNode(b, a.m_ID.Get()[i]);
        if (j != -1)
            Poses(poseB)[j] = Poses(poseA)[i];
    }
}

void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    if (skeleton.m_NodeCount == 0)
        return;
    const xform* l = Poses(local);
    xform* g = Poses(global);
    g[0] = l[0];
    // Parents come first, so g at the parent is already global here. One pose may serve as both
    // local and global, because l[i] is read before g[i] replaces it.
    for (std::uint32_t i = 1; i < skeleton.m_NodeCount; ++i)
        g[i] = math::Compose(g[ParentOf(skeleton, std::int32_t(i))], l[i], 1);
}

void SkeletonPoseComputeLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local)
{
    // Without this return, the unsigned count minus one below would wrap round to a huge index.
    if (skeleton.m_NodeCount == 0)
        return;
    const xform* g = Poses(global);
    xform* l = Poses(local);
    // Runs from the last node to the first so that, when both arguments are the same pose, a
    // parent is still global while its children are converted. The root comes last for the same
    // reason.
    for (std::uint32_t i = skeleton.m_NodeCount - 1; i >= 1; --i)
        l[i] = math::Relative(g[ParentOf(skeleton, std::int32_t(i))], g[i]);
    l[0] = g[0];
}

// Recurses up to stop, then composes on the way back down, so each parent is ready before its
// child. The node stop is itself recomputed, from a parent whose global xform must already be
// right. In a chain 0, 1, 2, 3 with node 3 and stop 2, nodes 2 and 3 are written and node 1 is
// only read. If stop is not on the way up, the walk goes on to the root.
void SkeletonPoseComputeGlobalNode(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                   std::int32_t node, std::int32_t stop)
{
    const std::int32_t parent = ParentOf(skeleton, node);
    if (parent < 0)
    {
        Poses(global)[node] = Poses(local)[node];
        return;
    }
    if (node != stop)
        SkeletonPoseComputeGlobalNode(skeleton, local, global, parent, stop);
    Poses(global)[node] = math::Compose(Poses(global)[parent], Poses(local)[node]);
}

void SkeletonPoseComputeGlobalRotationNode(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                           std::int32_t node, std::int32_t stop)
{
    const std::int32_t parent = ParentOf(skeleton, node);
    if (parent < 0)
    {
        Poses(global)[node].q = Poses(local)[node].q;
        return;
    }
    if (node != stop)
        SkeletonPoseComputeGlobalRotationNode(skeleton, local, global, parent, stop);
    // Only rotations are read and written; translations and scales in global keep what they held.
    // Normalising at each joint stops rounding errors from growing along the chain.
    Poses(global)[node].q = math::Normalize(math::QuatMul(Poses(global)[parent].q, Poses(local)[node].q));
}

// Rewrites the local xforms from node up to and including stop, or up to the root if stop is not
// met. The global xform of the parent of stop must be valid too, as the last step reads it.
void SkeletonPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                   std::int32_t node, std::int32_t stop)
{
    for (;;)
    {
        const std::int32_t parent = ParentOf(skeleton, node);
        if (parent < 0)
        {
            Poses(local)[node] = Poses(global)[node];
            return;
        }
        Poses(local)[node] = math::Relative(Poses(global)[parent], Poses(global)[node]);
        if (node == stop)
            return;
        node = parent;
    }
}

// The rotation-only counterpart of SkeletonPoseComputeLocalChain; local translations and scales
// stay as they are.
void SkeletonPoseComputeLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                           std::int32_t node, std::int32_t stop)
{
    for (;;)
    {
        const std::int32_t parent = ParentOf(skeleton, node);
        if (parent < 0)
        {
            Poses(local)[node].q = Poses(global)[node].q;
            return;
        }
        Poses(local)[node].q =
            math::Normalize(math::QuatMul(math::QuatConj(Poses(global)[parent].q), Poses(global)[node].q));
        if (node == stop)
            return;
        node = parent;
    }
}

math::float4 SkeletonGetAxesValues(const Skeleton& skeleton, const SkeletonPose& local, std::int32_t node)
{
    const float4 q = Poses(local)[node].q;
    const Axes* axes = AxesOf(skeleton, node);
    // Without axes the values are the plain half-angle tangents x/w, y/w, z/w, with no limits
    // applied; SkeletonSetAxesValues reads them back the same way.
    if (axes == nullptr)
    {
        const float w = q.w != 0.0f ? q.w : kZeroScalar;
        return float4{q.x / w, q.y / w, q.z / w, 0.0f};
    }
    // Undoes the product pre * r * conjugate(post) that SkeletonSetAxesValues forms, leaving the
    // rotation r in the joint's own axes.
    const float4 r =
        math::Normalize(math::QuatMul(math::QuatMul(math::QuatConj(axes->m_PreQ), q), axes->m_PostQ));
    float4 v;
    if (axes->m_Type == kAxesEulerZYX)
    {
        // Equal to minus half the sine of the middle angle. Near either pole the outer two angles
        // turn about the same line and cannot be told apart, so z is set to 0 and x takes the
        // whole turn.
        const float p = r.x * r.z - r.w * r.y;
        if (p >= kPoleThreshold)
            v = float4{std::atan2(r.w * r.x - r.y * r.z, -(r.x * r.z + r.w * r.y)), -kHalfPi, 0.0f, 0.0f};
        else if (p <= -kPoleThreshold)
            v = float4{std::atan2(r.x * r.y - r.w * r.z, r.w * r.w + r.y * r.y - 0.5f), kHalfPi, 0.0f, 0.0f};
        else
            v = float4{std::atan2(r.w * r.x + r.y * r.z, r.w * r.w + r.z * r.z - 0.5f),
                       static_cast<float>(-std::asin(2.0 * double(p))),
                       std::atan2(r.x * r.y + r.w * r.z, r.w * r.w + r.x * r.x - 0.5f), 0.0f};
    }
    else
    {
        const float w = r.w != 0.0f ? r.w : kZeroScalar;
        const float tx = r.x / w, ty = r.y / w, tz = r.z / w;
        float4 a{tx, ty, tz, 0.0f};
        // Separates twist from swing. With swing * twist the ratios are y = sy + tx * sz and z =
        // sz - tx * sy, and solving for sy and sz brings in the factor 1 / (1 + tx * tx). Ratios
        // (1, 1, -1) give twist 1 and swing (1, 0). The other order only flips the signs of the
        // cross terms.
        const float inverse = 1.0f / (1.0f + tx * tx);
        if (axes->m_Type == kAxesTwistSwing)
            a = float4{tx, (ty - tx * tz) * inverse, (tz + tx * ty) * inverse, 0.0f};
        else if (axes->m_Type == kAxesSwingTwist)
            a = float4{tx, (ty + tx * tz) * inverse, (tz - tx * ty) * inverse, 0.0f};
        for (int lane = 0; lane < 3; ++lane)
            Lane(v, lane) = 2.0f * std::atan(Lane(a, lane) * SignBit(Lane(axes->m_Sgn, lane)));
    }
    float4 result{};
    for (int lane = 0; lane < 3; ++lane)
        Lane(result, lane) =
            NormaliseByLimit(Lane(v, lane), Lane(axes->m_Limit.m_Min, lane), Lane(axes->m_Limit.m_Max, lane));
    return result;
}

// Angles are in radians; the turn about x applies first, then y, then z.
math::float4 EulerZYXToQuaternion(const math::float4& angles)
{
    const float4 rx{std::sin(angles.x * 0.5f), 0.0f, 0.0f, std::cos(angles.x * 0.5f)};
    const float4 ry{0.0f, std::sin(angles.y * 0.5f), 0.0f, std::cos(angles.y * 0.5f)};
    const float4 rz{0.0f, 0.0f, std::sin(angles.z * 0.5f), std::cos(angles.z * 0.5f)};
    return math::QuatMul(rz, math::QuatMul(ry, rx));
}

void SkeletonSetAxesValues(const Skeleton& skeleton, SkeletonPose& local, const math::float4& values,
                           std::int32_t node)
{
    float4& q = Poses(local)[node].q;
    const Axes* axes = AxesOf(skeleton, node);
    if (axes == nullptr)
    {
        // Takes the values as half-angle tangents, so (0, 0, 0) gives the identity and (1, 0, 0) a
        // quarter turn about x.
        q = math::Normalize(float4{values.x, values.y, values.z, 1.0f});
        return;
    }
    float4 r;
    if (axes->m_Type == kAxesEulerZYX)
        r = EulerZYXToQuaternion(values);
    else
    {
        float4 t{};
        for (int lane = 0; lane < 3; ++lane)
        {
            // The value is scaled to radians by the limit on its side and then signed. With a
            // maximum of 1.5708 and a positive sign, 0.5 gives 0.7854, whose half-angle tangent is
            // 0.4142.
            const float angle =
                ScaleByLimit(Lane(values, lane), Lane(axes->m_Limit.m_Min, lane), Lane(axes->m_Limit.m_Max, lane)) *
                SignBit(Lane(axes->m_Sgn, lane));
            Lane(t, lane) = HalfAngleTangent(angle);
        }
        if (axes->m_Type == kAxesTwistSwing || axes->m_Type == kAxesSwingTwist)
        {
            // The twist turns about x alone and the swing has no x part; this split is what lets
            // SkeletonGetAxesValues recover the three values from the product.
            const float4 twist = math::Normalize(float4{t.x, 0.0f, 0.0f, 1.0f});
            const float4 swing = math::Normalize(float4{0.0f, t.y, t.z, 1.0f});
            r = axes->m_Type == kAxesTwistSwing ? math::QuatMul(swing, twist) : math::QuatMul(twist, swing);
        }
        else
            r = math::Normalize(float4{t.x, t.y, t.z, 1.0f});
    }
    q = math::Normalize(math::QuatMul(math::QuatMul(axes->m_PreQ, r), math::QuatConj(axes->m_PostQ)));
}

// Turns rotation by the smallest angle that brings the node's bone direction onto the one it would
// have under target. Roll about the bone is not matched to the target. Both rotations must be in
// the same space, and a node without axes leaves rotation unchanged.
void SkeletonAlignBoneAxis(const Skeleton& skeleton, const math::float4& target, math::float4& rotation,
                           std::int32_t node)
{
    const Axes* axes = AxesOf(skeleton, node);
    if (axes == nullptr)
        return;
    const float4 a = XAxis(math::QuatMul(rotation, axes->m_PostQ));
    const float4 b = XAxis(math::QuatMul(target, axes->m_PostQ));
    rotation = math::Normalize(math::QuatMul(ShortestArc(a, b), rotation));
}

// Makes the file-local conversion available to other code. The columns must be unit length,
// mutually perpendicular and right-handed.
float4 QuaternionFromColumns(const float4& x, const float4& y, const float4& z)
{
    return QuaternionFromFrame(x, y, z);
}

// Uses the identity as frame, so the template's axes are read in the space of the global pose.
void SkeletonSetupAxes(Skeleton& skeleton, const SkeletonPose& global, const AxesTemplate& axesTemplate,
                       std::int32_t node, std::int32_t child, bool mirror, float lengthFactor)
{
    SkeletonSetupAxes(skeleton, global, axesTemplate, node, child, mirror, lengthFactor, math::Identity());
}

void SkeletonSetupAxes(Skeleton& skeleton, const SkeletonPose& global, const AxesTemplate& axesTemplate,
                       std::int32_t node, std::int32_t child, bool mirror, float lengthFactor, const float4& frame)
{
    // A node without axes is passed over and nothing is written. Otherwise only its Axes record
    // changes; the pose and the node stay as they are.
    const std::int32_t axesIndex = skeleton.m_Node.Get()[node].m_AxesId;
    if (axesIndex < 0)
        return;
    Axes& axes = skeleton.m_AxesArray.Get()[axesIndex];
    for (int lane = 0; lane < 3; ++lane)
    {
        // The template's limits are in degrees, while the value conversions work in radians.
        Lane(axes.m_Limit.m_Min, lane) = Lane(axesTemplate.m_Min, lane) * math::kDegreesToRadians;
        Lane(axes.m_Limit.m_Max, lane) = Lane(axesTemplate.m_Max, lane) * math::kDegreesToRadians;
    }
    axes.m_Limit.m_Min.w = 0.0f;
    axes.m_Limit.m_Max.w = 0.0f;
    // The signs of x and z flip with the flag and that of y does not, matching the reflection of
    // the template further down.
    axes.m_Sgn = float4{mirror ? axesTemplate.m_Signs.x : -axesTemplate.m_Signs.x, axesTemplate.m_Signs.y,
                        mirror ? axesTemplate.m_Signs.z : -axesTemplate.m_Signs.z, mirror ? 1.0f : -1.0f};
    axes.m_Type = static_cast<std::uint32_t>(axesTemplate.m_Type);

    const xform& self = Poses(global)[node];
    float4 toChild{};
    if (child >= 0)
        toChild = Poses(global)[child].t - self.t;
    // Without a child the length is the absolute length factor alone.
    axes.m_Length = (child >= 0 ? math::Length3(toChild) : 1.0f) * std::fabs(lengthFactor);

    // Without the flag the template is reflected through the frame's x = 0 plane, which turns its
    // pre rotation (x, y, z, w) into (x, -y, -z, w) and negates the x of its secondary axis; the
    // selector keeps naming an axis of the frame as it is.
    float4 pre = math::Normalize(axesTemplate.m_PreQ);
    float4 secondary = axesTemplate.m_SecondaryAxis;
    float4 bone = SelectorAxis(axesTemplate.m_BoneAxis);
    if (!mirror)
    {
        pre = float4{pre.x, -pre.y, -pre.z, pre.w};
        secondary.x = -secondary.x;
    }
    // A selector fixes the bone direction in the frame (the aim node then only sets the length);
    // selector 0 aims at the child, and without a child the bone frame is the frame itself.
    if (axesTemplate.m_BoneAxis == 0 && math::Dot3(toChild, toChild) > 0.0f)
        bone = math::QuatRotate(math::QuatConj(frame), toChild);
    // The bone is still zero when neither a selector nor a child at a distance gives a direction,
    // and BoneFrame could not build axes from that.
    const float4 boneFrame = math::Dot3(bone, bone) > 0.0f ? BoneFrame(bone, secondary) : math::Identity();

    // The bone frame is fixed in the frame; the node's own rotation and its parent's are taken out,
    // so that a rig's joint orientations do not change what a value turns about, and zero values
    // give the reference local rotation turned by the template's pre rotation.
    const std::int32_t parent = ParentOf(skeleton, node);
    const float4 parentRotation = parent >= 0 ? Poses(global)[parent].q : math::Identity();
    // The node's global rotation times m_PostQ is then frame * boneFrame, whose x axis is the
    // bone; SkeletonAlignBoneAxis depends on this.
    axes.m_PostQ = math::Normalize(math::QuatMul(math::QuatConj(self.q), math::QuatMul(frame, boneFrame)));
    // With zero values the local rotation is m_PreQ * conjugate(m_PostQ), in which boneFrame
    // cancels out. If pre is the identity, frame cancels as well and conjugate(parent) * self
    // remains, the reference local rotation.
    axes.m_PreQ = math::Normalize(
        math::QuatMul(math::QuatConj(parentRotation), math::QuatMul(frame, math::QuatMul(pre, boneFrame))));
}
} // namespace kinetra::skeleton
