/*
 * Turns short descriptions of nodes into complete blend-tree constants for the tests. BuildTree
 * creates the nodes in the order given, adds the data for 1-D or 2-D blending where a description
 * has it, and finally attaches the node array and the parameter list. It does not check the
 * description, so damaged trees can be built as well, and all the memory comes from the allocator
 * passed in.
 */
#pragma once

#include "Runtime/Animator/kinetra/BlendTree.h"

#include "Tests/Runtime/Animator/kinetra/TestAllocator.h"

#include <cstring>
#include <vector>

// Builds blend-tree constants from plain descriptions in one allocator; DestroyBlendTreeConstant
// gives every part back.
struct TreeNode
{
    std::uint32_t clip = kinetra::animation::kNoClip;
    float duration = 1.0f;
    std::uint32_t type = kinetra::animation::kBlend1d;
    std::uint32_t eventX = kinetra::animation::kNoBlendEvent;
    std::uint32_t eventY = kinetra::animation::kNoBlendEvent;
    // Indices into the node list given to BuildTree. In a sound tree each child comes after its
    // parent.
    std::vector<std::uint32_t> children;
    std::vector<float> thresholds;
    std::vector<kinetra::animation::Vector2f> positions; // 2-D nodes get the pair data of the written rule
    float cycleOffset = 0.0f;
    bool mirror = false;
};

template <typename T>
void FillArray(kinetra::OffsetArray<T>& array, const std::vector<T>& values, kinetra::memory::Allocator& allocator)
{
    // An empty list takes no memory and leaves the array as it was constructed.
    if (values.empty())
        return;
    T* elements = kinetra::memory::ConstructArray<T>(allocator, std::uint32_t(values.size()), 16);
    for (std::size_t i = 0; i < values.size(); ++i)
        elements[i] = values[i];
    array.m_Size = std::uint32_t(values.size());
    array.m_Data.Set(elements);
}

inline kinetra::animation::BlendTreeConstant* BuildTree(const std::vector<TreeNode>& nodes,
                                                        const std::vector<std::uint32_t>& parameterIDs,
                                                        kinetra::memory::Allocator& allocator)
{
    using namespace kinetra::animation;
    auto* tree = kinetra::memory::Construct<BlendTreeConstant>(allocator, 16);
    std::vector<kinetra::OffsetPtr<BlendTreeNodeConstant>> pointers(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
    {
        const TreeNode& d = nodes[i];
        auto* node = kinetra::memory::Construct<BlendTreeNodeConstant>(allocator, 16);
        node->m_ClipID = d.clip;
        node->m_Duration = d.duration;
        node->m_BlendType = d.type;
        node->m_BlendEventID = d.eventX;
        node->m_BlendEventYID = d.eventY;
        node->m_CycleOffset = d.cycleOffset;
        node->m_Mirror = d.mirror;
        FillArray(node->m_ChildIndices, d.children, allocator);
        // Which data record is made depends on the lists that are filled and not on the type, so a
        // test can describe a node whose type and data disagree.
        if (!d.thresholds.empty())
        {
            auto* data = kinetra::memory::Construct<Blend1dDataConstant>(allocator, 16);
            FillArray(data->m_ChildThresholdArray, d.thresholds, allocator);
            node->m_Blend1dData.Set(data);
        }
        if (!d.positions.empty())
        {
            // The pair arrays have an entry for every ordered pair of children, so 3 positions
            // need 9 entries, while the magnitudes need just 3.
            const std::uint32_t n = std::uint32_t(d.positions.size());
            std::vector<float> magnitudes(n), scales(n * n);
            std::vector<Vector2f> vectors(n * n);
            ComputeBlend2dPairData(d.type, d.positions.data(), n, magnitudes.data(), vectors.data(), scales.data());
            auto* data = kinetra::memory::Construct<Blend2dDataConstant>(allocator, 16);
            FillArray(data->m_ChildPositionArray, d.positions, allocator);
            FillArray(data->m_ChildMagnitudeArray, magnitudes, allocator);
            FillArray(data->m_ChildPairVectorArray, vectors, allocator);
            FillArray(data->m_ChildPairAvgMagInvArray, scales, allocator);
            // The lists are stored empty first and then filled where they lie in the tree.
            std::vector<MotionNeighborList> lists(n);
            FillArray(data->m_ChildNeighborListArray, lists, allocator);
            for (std::uint32_t c = 0; c < n; ++c)
            {
                // Every other child counts as a neighbour, so with 3 children the list of child 1
                // is 0 and 2.
                std::vector<std::uint32_t> others;
                for (std::uint32_t o = 0; o < n; ++o)
                    if (o != c)
                        others.push_back(o);
                FillArray(data->m_ChildNeighborListArray[c].m_NeighborArray, others, allocator);
            }
            node->m_Blend2dData.Set(data);
        }
        pointers[i].Set(node);
    }
    // The array keeps the order of the descriptions, which is what makes the child indices valid.
    FillArray(tree->m_NodeArray, pointers, allocator);
    if (!parameterIDs.empty())
    {
        ValueArrayConstant* events =
            CreateValueArrayConstantOfType(kFloatType, std::uint32_t(parameterIDs.size()), allocator);
        // A parameter's place in the list is also the place of its float in the input, so callers
        // must set values in the same order.
        for (std::size_t i = 0; i < parameterIDs.size(); ++i)
            events->m_ValueArray[std::uint32_t(i)].m_ID = parameterIDs[i];
        tree->m_BlendEventArrayConstant.Set(events);
    }
    return tree;
}
