#pragma once

#include "Runtime/Animator/kinetra/Allocator.h"
#include "Runtime/Animator/kinetra/OffsetArray.h"
#include "Runtime/Animator/kinetra/OffsetPtr.h"
#include "Runtime/Animator/kinetra/ValueArray.h"

#include <cstdint>
#include <string>

// Blend trees: leaves are clips, inner nodes blend their children by one or two float parameters.
// Evaluating a tree turns the parameters and the leaves' clip lengths into weighted leaves and a
// duration; it allocates nothing.
namespace kinetra::animation
{
enum BlendType : std::uint32_t
{
    kBlend1d = 0,
    kBlendSimpleDirectional2d = 1,
    kBlendFreeformDirectional2d = 2,
    kBlendFreeformCartesian2d = 3,
};

constexpr std::uint32_t kNoClip = 0xFFFFFFFFu;
constexpr std::uint32_t kNoBlendEvent = 0xFFFFFFFFu;

struct Vector2f
{
    float x = 0.0f;
    float y = 0.0f;

    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

struct Blend1dDataConstant
{
    OffsetArray<float> m_ChildThresholdArray; // ascending, one per child

    static const char* GetTypeString() { return "Blend1dDataConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ChildThresholdArray, "m_ChildThresholdArray");
    }
};

struct MotionNeighborList
{
    OffsetArray<std::uint32_t> m_NeighborArray;

    static const char* GetTypeString() { return "MotionNeighborList"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NeighborArray, "m_NeighborArray");
    }
};

// Pair entries (i, j) live at i + j * child count.
struct Blend2dDataConstant
{
    OffsetArray<Vector2f> m_ChildPositionArray;
    OffsetArray<float> m_ChildMagnitudeArray;
    OffsetArray<Vector2f> m_ChildPairVectorArray;
    OffsetArray<float> m_ChildPairAvgMagInvArray;
    OffsetArray<MotionNeighborList> m_ChildNeighborListArray;

    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ChildPositionArray, "m_ChildPositionArray");
        transfer.Transfer(m_ChildMagnitudeArray, "m_ChildMagnitudeArray");
        transfer.Transfer(m_ChildPairVectorArray, "m_ChildPairVectorArray");
        transfer.Transfer(m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray");
        transfer.Transfer(m_ChildNeighborListArray, "m_ChildNeighborListArray");
    }
};

struct BlendTreeNodeConstant
{
    std::uint32_t m_BlendType = kBlend1d;
    std::uint32_t m_BlendEventID = kNoBlendEvent;
    std::uint32_t m_BlendEventYID = kNoBlendEvent;
    OffsetArray<std::uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    std::uint32_t m_ClipID = kNoClip; // a leaf's clip; kNoClip for an inner node
    float m_Duration = 0.0f;          // signed factor on the leaf clip's length
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;

    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_BlendType, "m_BlendType");
        transfer.Transfer(m_BlendEventID, "m_BlendEventID");
        transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
        transfer.Transfer(m_ChildIndices, "m_ChildIndices");
        transfer.Transfer(m_Blend1dData, "m_Blend1dData");
        transfer.Transfer(m_Blend2dData, "m_Blend2dData");
        transfer.Transfer(m_ClipID, "m_ClipID");
        transfer.Transfer(m_Duration, "m_Duration");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Align();
    }
};

struct BlendTreeConstant
{
    OffsetArray<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray; // node 0 the root, parents first
    OffsetPtr<ValueArrayConstant> m_BlendEventArrayConstant;   // float parameters; may be null

    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NodeArray, "m_NodeArray");
        transfer.Transfer(m_BlendEventArrayConstant, "m_BlendEventArrayConstant");
    }
};

// Per leaf, in node order, its clip's length in seconds.
struct BlendTreeMemory
{
    OffsetArray<float> m_NodeDurationArray;
};

struct BlendTreeInput
{
    ValueArray* m_BlendValueArray = nullptr; // laid out by the tree's blend event constant
};

struct BlendTreeLeaf
{
    float m_Weight = 0.0f;
    std::uint32_t m_ID = 0; // kNoClip ends the written leaves
    bool m_Reverse = false;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
};

struct BlendTreeOutput
{
    BlendTreeLeaf* m_Leaves = nullptr;
    std::uint32_t m_Capacity = 0;
    float m_Duration = 0.0f;
};

struct BlendTreeWorkspace
{
    std::uint32_t m_Count = 0; // the tree's node count
    float* m_NodeWeights = nullptr;
    float* m_ChildWeights = nullptr;
    Vector2f* m_ChildVectors = nullptr;
};

// Each result belongs to the caller and goes back through its destroy function on the same
// allocator; null when a block cannot be had, with nothing left allocated.
BlendTreeConstant* CreateSingleClipBlendTree(std::uint32_t clipID, memory::Allocator& allocator);
// Frees a tree whose records all came from `allocator` (as the single-clip tree's do).
void DestroyBlendTreeConstant(BlendTreeConstant* constant, memory::Allocator& allocator);
BlendTreeMemory* CreateBlendTreeMemory(const BlendTreeConstant& constant, memory::Allocator& allocator);
void DestroyBlendTreeMemory(BlendTreeMemory* memory, memory::Allocator& allocator);
BlendTreeInput* CreateBlendTreeInput(const BlendTreeConstant& constant, memory::Allocator& allocator);
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator);
BlendTreeOutput* CreateBlendTreeOutput(std::uint32_t leafCapacity, memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(const BlendTreeConstant& constant, memory::Allocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);

// Fills the output's leaves (up to its capacity) and duration.
void EvaluateBlendTree(const BlendTreeConstant& constant, const BlendTreeInput& input, const BlendTreeMemory& memory,
                       BlendTreeOutput& output, BlendTreeWorkspace& workspace);
// The weights of one inner node's children at the parameter point (x, y).
void ComputeBlendNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* childWeights,
                             float x, float y);

std::uint32_t GetBlendTreeLeafCount(const BlendTreeConstant& constant);
void GetBlendTreeLeafClipIDs(const BlendTreeConstant& constant, std::uint32_t* destination);
std::uint32_t GetBlendTreeMaxBlendCount(const BlendTreeConstant& constant);

// The pair data of a freeform node's children (count n; arrays of n * n entries at i + j * n).
// Cartesian: v_ij = P_j - P_i and s_ij = 1 / |v_ij|^2. Directional: s_ij = 2 / (|P_i| + |P_j|) and
// v_ij = (the signed angle from P_i to P_j, (|P_j| - |P_i|) s_ij); its magnitudes |P_i| go to
// `magnitudes`. A zero pair gives zero entries. Every child's neighbours are all the others.
void ComputeBlend2dPairData(std::uint32_t blendType, const Vector2f* positions, std::uint32_t count,
                            float* magnitudes, Vector2f* pairVectors, float* pairScales);

// Checks a tree read from outside: nodes present, children after their parent and inside the
// array, one threshold per child (n positions and magnitudes, n * n pair entries and n neighbour
// lists of children for 2-D nodes), and every parameter an inner node reads present as a float.
bool ValidateBlendTreeConstant(const BlendTreeConstant& constant, std::string& error);
} // namespace kinetra::animation
