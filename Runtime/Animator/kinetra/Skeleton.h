#pragma once

#include "Runtime/Animator/kinetra/Allocator.h"
#include "Runtime/Animator/kinetra/MathTypes.h"
#include "Runtime/Animator/kinetra/OffsetArray.h"
#include "Runtime/Animator/kinetra/OffsetPtr.h"

#include <cstdint>
#include <string>

// A skeleton's node hierarchy with per-node axes, its poses, and the conversions between local and
// global poses, rotations and axes values. Every parent index is below its node's own, which makes
// the whole-pose conversions work in place.
namespace kinetra::skeleton
{
struct Node
{
    std::int32_t m_ParentId = -1;
    std::int32_t m_AxesId = -1;

    static const char* GetTypeString() { return "Node"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ParentId, "m_ParentId");
        transfer.Transfer(m_AxesId, "m_AxesId");
    }
};

// Angles in radians per lane. The new range is inverted (min 1, max -1): no limit.
struct alignas(16) Limit
{
    math::float4 m_Min{1.0f, 1.0f, 1.0f, 1.0f};
    math::float4 m_Max{-1.0f, -1.0f, -1.0f, -1.0f};

    static const char* GetTypeString() { return "Limit"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Min, "m_Min");
        transfer.Transfer(m_Max, "m_Max");
    }
};

enum AxesType : std::uint32_t
{
    kAxesTangents = 0, // every value twice the arctangent of a half-angle tangent
    kAxesTwistSwing = 1,
    kAxesSwingTwist = 2,
    kAxesEulerZYX = 3,
};

struct alignas(16) Axes
{
    math::float4 m_PreQ{0.0f, 0.0f, 0.0f, 1.0f};
    math::float4 m_PostQ{0.0f, 0.0f, 0.0f, 1.0f}; // its x axis is the bone axis
    math::float4 m_Sgn{1.0f, 1.0f, 1.0f, 1.0f};   // only the sign bits count
    Limit m_Limit;
    float m_Length = 1.0f;
    std::uint32_t m_Type = kAxesEulerZYX;

    static const char* GetTypeString() { return "Axes"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PreQ, "m_PreQ");
        transfer.Transfer(m_PostQ, "m_PostQ");
        transfer.Transfer(m_Sgn, "m_Sgn");
        transfer.Transfer(m_Limit, "m_Limit");
        transfer.Transfer(m_Length, "m_Length");
        transfer.Transfer(m_Type, "m_Type");
    }
};

struct Skeleton
{
    std::uint32_t m_NodeCount = 0;
    OffsetPtr<Node> m_Node;
    OffsetPtr<std::uint32_t> m_ID; // one name identifier per node
    std::uint32_t m_AxesCount = 0;
    OffsetPtr<Axes> m_AxesArray;

    static const char* GetTypeString() { return "Skeleton"; }
    // The identifiers are stored as an array of their own; a count that is not the node count
    // fails the read.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferCountedArray(transfer, m_NodeCount, m_Node, "m_Node");
        std::uint32_t idCount = m_NodeCount;
        TransferCountedArray(transfer, idCount, m_ID, "m_ID");
        if (transfer.IsReading() && !transfer.HasFailed() && idCount != m_NodeCount)
        {
            VORTA_ERROR("A skeleton of %u nodes holds %u node identifiers", m_NodeCount, idCount);
            detail::FailRead(transfer);
        }
        TransferCountedArray(transfer, m_AxesCount, m_AxesArray, "m_AxesArray");
    }
};

struct SkeletonPose
{
    std::uint32_t m_Count = 0;
    OffsetPtr<math::xform> m_X;

    static const char* GetTypeString() { return "SkeletonPose"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferCountedArray(transfer, m_Count, m_X, "m_X");
    }
};

// What SkeletonSetupAxes builds a node's axes from; angles in degrees.
struct alignas(16) AxesTemplate
{
    math::float4 m_PreQ{0.0f, 0.0f, 0.0f, 1.0f};
    math::float4 m_SecondaryAxis{0.0f, 0.0f, 1.0f, 0.0f};
    math::float4 m_Min;
    math::float4 m_Max;
    math::float4 m_Signs{1.0f, 1.0f, 1.0f, 0.0f};
    std::int32_t m_Type = kAxesEulerZYX;
    // 1 = +x, 2 = +y, 3 = +z, -1 = -x, -2 = -y: the bone direction, whatever the child;
    // 0: towards the child, or no bone direction (the template rotation alone) without one.
    std::int32_t m_BoneAxis = 1;
};

// Nodes (parentless, without axes), ids left for the caller and new axes; the record belongs to
// the caller and goes with DestroySkeleton on the same allocator. Null when a block cannot be had.
Skeleton* CreateSkeleton(std::uint32_t nodeCount, std::uint32_t axesCount, memory::Allocator& allocator);
void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator);
// A pose of identity xforms, owned as above.
SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);

// False, with the fault in `error`, when a node's parent is not below its own index or an axes
// index lies outside the axes.
bool ValidateSkeleton(const Skeleton& skeleton, std::string& error);

void SkeletonPoseCopy(const SkeletonPose& source, SkeletonPose& destination);
void SkeletonPoseCopyToIndices(const SkeletonPose& source, SkeletonPose& destination, std::uint32_t count,
                               const std::int32_t* indices);
std::int32_t SkeletonFindNode(const Skeleton& skeleton, std::uint32_t id);
void SkeletonBuildIndexArray(std::int32_t* result, const Skeleton& a, const Skeleton& b);
void SkeletonBuildReverseIndexArray(std::int32_t* result, const std::int32_t* indices, const Skeleton& a,
                                    const Skeleton& b);
void SkeletonPoseCopyById(const Skeleton& a, const SkeletonPose& poseA, const Skeleton& b, SkeletonPose& poseB);

// Local and global may be the same pose.
void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
void SkeletonPoseComputeLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local);
// One node from its parents up to `stop` (whose global is already valid above it).
void SkeletonPoseComputeGlobalNode(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                   std::int32_t node, std::int32_t stop);
void SkeletonPoseComputeGlobalRotationNode(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                           std::int32_t node, std::int32_t stop);
// The chain from `node` up to `stop` (inclusive).
void SkeletonPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                   std::int32_t node, std::int32_t stop);
void SkeletonPoseComputeLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                           std::int32_t node, std::int32_t stop);

// The limit-normalised values of the node's local rotation (lane w 0).
math::float4 SkeletonGetAxesValues(const Skeleton& skeleton, const SkeletonPose& local, std::int32_t node);
// Writes the node's local rotation from values (translation and scale unchanged).
void SkeletonSetAxesValues(const Skeleton& skeleton, SkeletonPose& local, const math::float4& values,
                           std::int32_t node);
// Turns `rotation` by the shortest arc that brings its bone axis onto the target's.
void SkeletonAlignBoneAxis(const Skeleton& skeleton, const math::float4& target, math::float4& rotation,
                           std::int32_t node);
// Builds the node's axes from a template whose directions (secondary axis, bone-axis selector) and
// pre rotation are given in `frame`, a rotation of the global pose's space (its identity when not
// given; the human model passes the body's reference rotation):
// - bone direction: the selector's axis of the frame when the selector is not 0 (the child then only
//   gives the length); with selector 0 the direction towards the child, and with neither the bone
//   frame is the frame itself;
// - bone frame F (in the frame): x along the bone direction, z towards the secondary axis made
//   orthogonal to it;
// - m_PostQ = conj(global.q[node]) frame F and m_PreQ = conj(global.q[parent]) frame pre F, so a
//   bone frame value turns about the same body axis whatever the rig's joint orientations, and zero
//   values give the reference local rotation turned by `pre` about the node;
// - the mirror flag clear reflects the template through the frame's x = 0 plane first (pre (x, -y,
//   -z, w), the secondary axis' x negated) and negates the x and z signs: one template serves both
//   sides.
void SkeletonSetupAxes(Skeleton& skeleton, const SkeletonPose& global, const AxesTemplate& axesTemplate,
                       std::int32_t node, std::int32_t child, bool mirror, float lengthFactor);
void SkeletonSetupAxes(Skeleton& skeleton, const SkeletonPose& global, const AxesTemplate& axesTemplate,
                       std::int32_t node, std::int32_t child, bool mirror, float lengthFactor,
                       const math::float4& frame);

// The unit rotation whose matrix has the columns x, y, z (orthonormal).
math::float4 QuaternionFromColumns(const math::float4& x, const math::float4& y, const math::float4& z);

// The rotation of Euler angles (radians) applied x first, then y, then z: Rz Ry Rx.
math::float4 EulerZYXToQuaternion(const math::float4& angles);
} // namespace kinetra::skeleton
