#pragma once

#include "Runtime/Animator/kinetra/Human.h"
#include "Runtime/Animator/kinetra/MathOps.h"
#include "Tests/Runtime/Animator/kinetra/ReferenceCases.h"
#include "Tests/Runtime/Animator/kinetra/TestAllocator.h"

#include <cmath>
#include <string>
#include <vector>

// The fixture humanoid of the human pose reference (human_pose_model.py): an avatar root, the 24
// body bones and both hands' 15 finger bones, in one of the reference's variants (0 the T-pose at
// identity rotations; 1 jittered with random joint orientations; 2 that turned 90 degrees about y;
// 3 variant 1 mirrored; 4 that turned). Built as the avatar builder builds a human: masses of
// missing bones moved, then the body and hand axes from the global reference pose.
namespace human_fixture
{
using kinetra::math::float4;
using kinetra::math::xform;
namespace human = kinetra::human;
namespace skeleton = kinetra::skeleton;

inline std::vector<int> Ints(const std::vector<std::string>& words, std::size_t first = 0)
{
    std::vector<int> values;
    for (std::size_t i = first; i < words.size(); ++i)
        values.push_back(std::stoi(words[i]));
    return values;
}

// About the angle between two unit rotations (q and -q are the same turn), precise near 0.
inline float RotationDistance(const float4& a, const float4& b)
{
    const float4 aligned = kinetra::math::Dot(a, b) < 0.0f ? -b : b;
    const float4 d = a - aligned;
    return 2.0f * std::sqrt(kinetra::math::Dot(d, d));
}

struct Fixture
{
    TestAllocator allocator;
    std::vector<int> parents;
    std::vector<xform> referenceGlobal;
    std::vector<int> bodyNodes, leftNodes, rightNodes;
    skeleton::Skeleton* skeleton = nullptr;
    skeleton::SkeletonPose* reference = nullptr; // local reference pose, owned by the human's builder
    skeleton::SkeletonPose* local = nullptr;
    skeleton::SkeletonPose* global = nullptr;
    skeleton::SkeletonPose* scratch = nullptr;
    human::Human* human = nullptr;
    human::Hand* leftHand = nullptr;
    human::Hand* rightHand = nullptr;

    explicit Fixture(int variant, std::uint32_t unmappedBones = 0)
    {
        const std::string tag = std::to_string(variant);
        for (const std::string& line : animator_reference::ReadLines("human_pose_model"))
        {
            const auto groups = animator_reference::Groups(line);
            if (groups[0].size() < 2 || groups[0][1] != tag)
                continue;
            if (groups[0][0] == "N")
            {
                parents.push_back(std::stoi(groups[0][3]));
                const auto t = animator_reference::Floats(groups[1]);
                const auto q = animator_reference::Floats(groups[2]);
                xform x;
                x.t = float4{t[0], t[1], t[2], 0.0f};
                x.q = float4{q[0], q[1], q[2], q[3]};
                referenceGlobal.push_back(x);
            }
            else if (groups[0][0] == "B")
            {
                bodyNodes = Ints(groups[1]);
                leftNodes = Ints(groups[2]);
                rightNodes = Ints(groups[3]);
            }
        }
        const std::uint32_t count = static_cast<std::uint32_t>(parents.size());
        skeleton = skeleton::CreateSkeleton(count, count, allocator);
        for (std::uint32_t node = 0; node < count; ++node)
        {
            skeleton->m_Node.Get()[node] = skeleton::Node{parents[node], node == 0 ? -1 : std::int32_t(node)};
            skeleton->m_ID.Get()[node] = node;
        }
        reference = skeleton::CreateSkeletonPose(*skeleton, allocator);
        local = skeleton::CreateSkeletonPose(*skeleton, allocator);
        global = skeleton::CreateSkeletonPose(*skeleton, allocator);
        scratch = skeleton::CreateSkeletonPose(*skeleton, allocator);
        std::copy(referenceGlobal.begin(), referenceGlobal.end(), global->m_X.Get());

        human = human::CreateHuman(skeleton, reference, 0, count, allocator); // one collider per node, as built
        for (int bone = 0; bone < human::kBodyBoneCount; ++bone)
            human->m_HumanBoneIndex[bone] = (unmappedBones >> bone) & 1u ? -1 : bodyNodes[bone];
        leftHand = human::CreateHand(allocator);
        rightHand = human::CreateHand(allocator);
        for (std::uint32_t bone = 0; bone < human::kHandBoneCount; ++bone)
        {
            leftHand->m_HandBoneIndex[bone] = leftNodes[bone];
            rightHand->m_HandBoneIndex[bone] = rightNodes[bone];
        }
        human->m_LeftHand.Set(leftHand);
        human->m_RightHand.Set(rightHand);
        human->m_HasLeftHand = human->m_HasRightHand = true;
        human::MoveMassOfMissingBones(*human);
        human::BuildHumanAxes(*human, *global);
        human::BuildHandAxes(*leftHand, *global, *skeleton, true, human->m_RootX.q);
        human::BuildHandAxes(*rightHand, *global, *skeleton, false, human->m_RootX.q);
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    int Node(int bone) const { return bodyNodes[bone]; }
    xform& L(int node) { return local->m_X.Get()[node]; }
    xform& G(int node) { return global->m_X.Get()[node]; }
    std::uint32_t NodeCount() const { return skeleton->m_NodeCount; }
    void ComputeGlobal() { skeleton::SkeletonPoseComputeGlobal(*skeleton, *local, *global); }
};
} // namespace human_fixture
