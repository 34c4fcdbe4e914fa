/*
 * Turns a blend tree's parameters into a weighted list of clips, and creates, destroys and
 * validates the records this needs. Evaluation is one pass over the node array: node 0 starts with
 * weight 1, a blend node multiplies its weight into its children, and a leaf copies its share to
 * the output. That works only when children stand after their parent, which validation checks. The
 * freeform blends also read pair tables, which must be built with the same index layout and angle
 * sign as the code reading them. Leaves are numbered by their order in the node array, and the
 * stored durations use that numbering.
 */
#include "Runtime/Animator/kinetra/BlendTree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kinetra::animation
{
namespace
{
constexpr float kPi = 3.14159265f;
// Starting score when looking for the best direction. Dot products of samples shorter than 100000
// lie above it, so the first candidate on a side wins.
constexpr float kNoScore = -100000.0f;

// Needs an index inside the array and an entry that is not null; validation checks the entries
// before it calls this.
const BlendTreeNodeConstant& NodeAt(const BlendTreeConstant& constant, std::uint32_t index)
{
    return *constant.m_NodeArray[index].Get();
}

// The clip identifier alone decides: a node with a clip is a leaf even if it lists children, and
// evaluation then ignores those children.
bool IsLeaf(const BlendTreeNodeConstant& node)
{
    return node.m_ClipID != kNoClip;
}

// An exact comparison: a child merely close to the origin still counts as having a direction.
// Callers use it before dividing by a length.
bool IsZero(const Vector2f& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

float Length(const Vector2f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// A float parameter of the tree; 0 for one its event constant lacks (a validated tree has them all).
float Parameter(const BlendTreeConstant& constant, const BlendTreeInput& input, std::uint32_t id)
{
    if (constant.m_BlendEventArrayConstant.IsNull() || input.m_BlendValueArray == nullptr)
        return 0.0f;
    const ValueArrayConstant* events = constant.m_BlendEventArrayConstant.Get();
    const std::int32_t entry = FindValueIndex(events, id);
    if (entry < 0)
        return 0.0f;
    // The entry number finds the description, but the value sits at the entry's own m_Index among
    // the floats. A slot past the end reads as 0.
    const std::uint32_t slot = events->m_ValueArray[std::uint32_t(entry)].m_Index;
    const ValueArray& values = *input.m_BlendValueArray;
    return slot < values.m_FloatCount ? values.m_FloatValues.Get()[slot] : 0.0f;
}

// Linear blend between the two thresholds around x, which must be in ascending order. With
// thresholds 0, 1, 3 and x = 2, child 0 gets 0, child 1 gets (2 - 3) / (1 - 3) = 0.5 and child 2
// gets (2 - 1) / (3 - 1) = 0.5.
void Weights1d(const Blend1dDataConstant& data, std::uint32_t n, float* w, float x)
{
    const float* t = data.m_ChildThresholdArray.data();
    n = std::min(n, data.m_ChildThresholdArray.size());
    if (n == 0)
        return;
    // Clamping gives an end child the full weight outside the range; without it the line through
    // the end pair would be extended past 1 and below 0.
    if (x < t[0])
        x = t[0];
    if (x > t[n - 1])
        x = t[n - 1];
    for (std::uint32_t i = 0; i < n; ++i)
    {
        // Children at or below x look at the threshold above them, the others at the one below.
        // Both sides use the same pair, so its two weights add up to 1.
        if (x >= t[i])
        {
            if (i == n - 1)
                w[i] = 1.0f;
            else if (t[i + 1] < x)
                w[i] = 0.0f;
            else // equal thresholds hand the whole weight to the pair's higher child
                w[i] = t[i] == t[i + 1] ? 0.0f : (x - t[i + 1]) / (t[i] - t[i + 1]);
        }
        else if (i == 0)
            w[i] = 1.0f;
        else if (t[i - 1] > x)
            w[i] = 0.0f;
        else
            w[i] = (x - t[i - 1]) / (t[i] - t[i - 1]);
    }
}

// Finds the child nearest in direction on each side of the sample, writes the sample as a mix of
// those two positions, and gives what is left to the child at the centre, or evenly to all
// children when there is none.
void WeightsSimpleDirectional(const Blend2dDataConstant& data, std::uint32_t n, float* w, float x, float y)
{
    n = std::min(n, data.m_ChildPositionArray.size());
    if (n == 0)
        return;
    std::fill_n(w, n, 0.0f);
    if (n == 1)
    {
        w[0] = 1.0f;
        return;
    }
    const Vector2f* p = data.m_ChildPositionArray.data();
    // A sample at the origin has no direction to compare. The first centre child takes everything;
    // without one all children share equally, so four children get 0.25 each.
    if (x == 0.0f && y == 0.0f)
    {
        for (std::uint32_t i = 0; i < n; ++i)
            if (IsZero(p[i]))
            {
                w[i] = 1.0f;
                return;
            }
        std::fill_n(w, n, 1.0f / float(n));
        return;
    }
    std::int32_t centre = -1, a = -1, b = -1;
    float bestA = kNoScore, bestB = kNoScore;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        if (IsZero(p[i]))
        {
            if (centre != -1)
                return; // two children at the centre: no weights
            centre = std::int32_t(i);
            continue;
        }
        const float length = Length(p[i]);
        const float dx = p[i].x / length, dy = p[i].y / length;
        // The sign tells the side: above 0 the sample lies counterclockwise of the child, which
        // makes the child a candidate for b; otherwise, including when the two are in line, for a.
        const float cross = dx * y - dy * x;
        // The child's direction has unit length, so the largest dot product means the smallest
        // angle to the sample, however far out the child is.
        const float dot = dx * x + dy * y;
        if (cross > 0.0f && dot > bestB)
        {
            b = std::int32_t(i);
            bestB = dot;
        }
        if (cross <= 0.0f && dot > bestA)
        {
            a = std::int32_t(i);
            bestA = dot;
        }
    }
    // Stays 1 when a side has no child, so the whole weight then goes to the centre child or is
    // spread evenly.
    float rest = 1.0f;
    if (a != -1 && b != -1)
    {
        const Vector2f pa = p[a], pb = p[b];
        const float det = pa.y * pb.x - pa.x * pb.y;
        // Two children on one line through the centre span nothing: as if one side had none.
        if (det != 0.0f)
        {
            // Solves sample = wa * pa + wb * pb. With pa = (0, 1), pb = (1, 0) and the sample
            // (0.25, 0.5), det is 1, wb 0.25 and wa 0.5, leaving 0.25 as the rest.
            float wb = (pa.y * x - pa.x * y) / det;
            float wa = (pb.x * y - pb.y * x) / det;
            rest = 1.0f - wa - wb;
            // The sample lies beyond the line joining the two children, so only their ratio is
            // kept. For the sample (1, 1) between (0, 1) and (1, 0) both weights are 1 and become
            // 0.5 each.
            if (rest < 0.0f)
            {
                const float sum = wa + wb;
                wa /= sum;
                wb /= sum;
                rest = 0.0f;
            }
            else if (rest > 1.0f)
            {
                // Happens when the gap around the sample is wider than half a turn: the solution
                // is then negative, and negative weights must not reach the children.
                wa = wb = 0.0f;
                rest = 1.0f;
            }
            w[a] = wa;
            w[b] = wb;
        }
    }
    // The centre child was skipped in the search, so it is neither a nor b and can be assigned.
    // The even spread has to add instead, because a and b may already hold a weight.
    if (centre != -1)
        w[centre] = rest;
    else
        for (std::uint32_t i = 0; i < n; ++i)
            w[i] += rest / float(n);
}

// Makes the weights add up to 1. When all are 0 there is no ratio to keep and each child gets 1 /
// n; callers return early for n = 0.
void Normalise(float* w, std::uint32_t n)
{
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < n; ++i)
        sum += w[i];
    if (sum > 0.0f)
    {
        const float inverse = 1.0f / sum;
        for (std::uint32_t i = 0; i < n; ++i)
            w[i] *= inverse;
    }
    else
        std::fill_n(w, n, 1.0f / float(n));
}

// Checked before the tables are indexed, since they hold one entry per child or per ordered pair
// of children. If it fails, the weights stay as the caller set them.
bool Has2dData(const Blend2dDataConstant& data, std::uint32_t n)
{
    return data.m_ChildPositionArray.size() >= n && data.m_ChildMagnitudeArray.size() >= n &&
           data.m_ChildPairVectorArray.size() >= n * n && data.m_ChildPairAvgMagInvArray.size() >= n * n &&
           data.m_ChildNeighborListArray.size() >= n;
}

// Compares children by angle and distance from the centre instead of by x and y. Each neighbour
// limits a child's weight by how far the sample has moved from the child toward that neighbour,
// and the smallest limit stands until the final normalisation.
void WeightsFreeformDirectional(const Blend2dDataConstant& data, std::uint32_t n, float* w, Vector2f* u, float x,
                                float y)
{
    if (n == 0 || !Has2dData(data, n))
        return;
    const Vector2f* p = data.m_ChildPositionArray.data();
    const float* magnitude = data.m_ChildMagnitudeArray.data();
    const float e = std::sqrt(x * x + y * y);
    const bool atCentre = x == 0.0f && y == 0.0f;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        // u holds the sample as seen from child i: y is the difference in distance from the
        // centre, x the signed angle, positive counterclockwise. It is filled for all children
        // first because the loop below also reads u[j].
        u[i].y = e - magnitude[i];
        if (atCentre || IsZero(p[i]))
            u[i].x = 0.0f;
        else
        {
            // Rounding can push the quotient just past 1 or -1, where acos would return NaN and
            // spoil the weights in the normalisation.
            const float cosine = std::clamp((y * p[i].y + x * p[i].x) / (e * Length(p[i])), -1.0f, 1.0f);
            const float angle = std::acos(cosine);
            u[i].x = y * p[i].x - x * p[i].y < 0.0f ? -angle : angle;
        }
    }
    for (std::uint32_t i = 0; i < n; ++i)
    {
        float weight = 1.0f - std::fabs(std::trunc(u[i].x)) / kPi;
        const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
        for (std::uint32_t k = 0; k < neighbours.m_NeighborArray.size(); ++k)
        {
            const std::uint32_t j = neighbours.m_NeighborArray[k];
            if (j >= n)
                continue;
            // The entry i + j * n describes the way from child i to child j; swapping the two
            // would reverse its sign.
            const Vector2f v = data.m_ChildPairVectorArray[i + j * n];
            const float s = data.m_ChildPairAvgMagInvArray[i + j * n];
            float a = u[i].x;
            const float m = u[i].y * s;
            // A child at the centre has no angle, so the stored pair angle is 0 and the sample's
            // angle to the other child stands in for it. For two children in the same direction
            // the angle is dropped and only distance counts. A sample at the centre has no angle
            // either; it takes the pair's own, leaving the distance to tell the children apart.
            float vx = v.x;
            if (IsZero(p[i]))
                vx = u[j].x;
            else if (IsZero(p[j]))
                vx = u[i].x;
            else if (v.x == 0.0f)
                a = 0.0f;
            else if (atCentre)
                a = v.x;
            const float denominator = vx * vx + v.y * v.y;
            // A pair without extent sets no bound.
            const float h = denominator > 0.0f ? 1.0f - (vx * a + v.y * m) / denominator : 1.0f;
            weight = std::min(weight, h);
            // The sample is at or past this neighbour as seen from child i. No later neighbour can
            // raise the weight again, so the search ends.
            if (h <= 0.0f)
            {
                weight = 0.0f;
                break;
            }
        }
        w[i] = weight;
    }
    Normalise(w, n);
}

// The same limiting by neighbours, but on plain x and y. The limit falls linearly from 1 at the
// child to 0 at the neighbour.
void WeightsFreeformCartesian(const Blend2dDataConstant& data, std::uint32_t n, float* w, Vector2f* u, float x,
                              float y)
{
    if (n == 0 || !Has2dData(data, n))
        return;
    const Vector2f* p = data.m_ChildPositionArray.data();
    for (std::uint32_t i = 0; i < n; ++i)
        u[i] = Vector2f{x - p[i].x, y - p[i].y};
    for (std::uint32_t i = 0; i < n; ++i)
    {
        float weight = 1.0f;
        const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
        for (std::uint32_t k = 0; k < neighbours.m_NeighborArray.size(); ++k)
        {
            const std::uint32_t j = neighbours.m_NeighborArray[k];
            if (j == i || j >= n)
                continue;
            const Vector2f v = data.m_ChildPairVectorArray[i + j * n];
            const float s = data.m_ChildPairAvgMagInvArray[i + j * n];
            // s is 1 over the squared distance of the pair. For children at (0, 0) and (2, 0) and
            // the sample (0.5, 0), the first gets 1 - 0.25 * 1 = 0.75 and the second 1 - 0.25 * 3
            // = 0.25. Children at the same position have s = 0, so h is 1 and neither limits the
            // other.
            const float h = 1.0f - s * (u[i].x * v.x + u[i].y * v.y);
            if (h < 0.0f)
            {
                weight = 0.0f;
                break;
            }
            weight = std::min(weight, h);
        }
        w[i] = weight;
    }
    Normalise(w, n);
}

// Upper bound of the leaves below a node that can have weight at once. The recursion ends because
// children come later in the array; a blend node without children counts 0.
std::uint32_t MaxBlendCount(const BlendTreeConstant& constant, std::uint32_t index)
{
    const BlendTreeNodeConstant& node = NodeAt(constant, index);
    if (IsLeaf(node))
        return 1;
    const std::uint32_t n = node.m_ChildIndices.size();
    std::uint32_t result = 0, previous = 0;
    for (std::uint32_t k = 0; k < n; ++k)
    {
        const std::uint32_t count = MaxBlendCount(constant, node.m_ChildIndices[k]);
        // A 2-D node may use all its children together, but a 1-D node blends only two adjacent
        // ones, so the largest adjacent sum counts. Children with 1, 3 and 2 leaves give max(1, 4,
        // 5) = 5 in 1-D and 6 in 2-D.
        if (node.m_BlendType != kBlend1d)
            result += count;
        else
            result = std::max(result, count + previous);
        previous = count;
    }
    return result;
}

// Size 0 means that no block is held, so a block must not be left behind in an array whose size is
// 0.
template <typename T>
void FreeArray(OffsetArray<T>& array, memory::Allocator& allocator)
{
    if (array.size() != 0)
        allocator.Deallocate(array.data());
}

// Returns false so that a check can report and fail in one statement. The long long parameters
// convert the callers' 32-bit numbers to what %lld expects; a format with one number ignores b.
// Text beyond the buffer is cut off.
bool FailTree(std::string& error, const char* format, long long a, long long b = 0)
{
    char text[200];
    snprintf(text, sizeof text, format, a, b);
    error = text;
    return false;
}

bool HasFloatParameter(const BlendTreeConstant& constant, std::uint32_t id)
{
    if (constant.m_BlendEventArrayConstant.IsNull())
        return false;
    const ValueArrayConstant* events = constant.m_BlendEventArrayConstant.Get();
    const std::int32_t entry = FindValueIndex(events, id);
    return entry >= 0 && events->m_ValueArray[std::uint32_t(entry)].m_Type == kFloatType;
}
} // namespace

// Builds a tree whose node 0 is the leaf itself. It therefore gets weight 1, and with the
// multiplier 1 the output duration is the length stored for the clip.
BlendTreeConstant* CreateSingleClipBlendTree(std::uint32_t clipID, memory::Allocator& allocator)
{
    BlendTreeConstant* constant = memory::Construct<BlendTreeConstant>(allocator, alignof(BlendTreeConstant));
    if (constant == nullptr)
        return nullptr;
    auto* nodes = memory::ConstructArray<OffsetPtr<BlendTreeNodeConstant>>(allocator, 1, alignof(OffsetPtr<int>));
    BlendTreeNodeConstant* leaf = memory::Construct<BlendTreeNodeConstant>(allocator, alignof(BlendTreeNodeConstant));
    // Both blocks are requested before either is checked, so this one branch gives back whatever
    // was obtained.
    if (nodes == nullptr || leaf == nullptr)
    {
        allocator.Deallocate(leaf);
        allocator.Deallocate(nodes);
        allocator.Deallocate(constant);
        return nullptr;
    }
    leaf->m_ClipID = clipID;
    leaf->m_Duration = 1.0f;
    nodes[0].Set(leaf);
    constant->m_NodeArray.m_Size = 1;
    constant->m_NodeArray.m_Data.Set(nodes);
    return constant;
}

// Expects each array and record to be a separate block of this allocator and each node to be
// listed once. Contents go before their container, because the pointers to them are read from it.
void DestroyBlendTreeConstant(BlendTreeConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    for (std::uint32_t i = 0; i < constant->m_NodeArray.size(); ++i)
    {
        if (constant->m_NodeArray[i].IsNull())
            continue;
        BlendTreeNodeConstant* node = constant->m_NodeArray[i].Get();
        FreeArray(node->m_ChildIndices, allocator);
        if (!node->m_Blend1dData.IsNull())
        {
            FreeArray(node->m_Blend1dData.Get()->m_ChildThresholdArray, allocator);
            allocator.Deallocate(node->m_Blend1dData.Get());
        }
        if (!node->m_Blend2dData.IsNull())
        {
            Blend2dDataConstant* data = node->m_Blend2dData.Get();
            // The lists own blocks of their own, so they are freed while the array holding them
            // still exists.
            for (MotionNeighborList& list : data->m_ChildNeighborListArray)
                FreeArray(list.m_NeighborArray, allocator);
            FreeArray(data->m_ChildPositionArray, allocator);
            FreeArray(data->m_ChildMagnitudeArray, allocator);
            FreeArray(data->m_ChildPairVectorArray, allocator);
            FreeArray(data->m_ChildPairAvgMagInvArray, allocator);
            FreeArray(data->m_ChildNeighborListArray, allocator);
            allocator.Deallocate(data);
        }
        allocator.Deallocate(node);
    }
    FreeArray(constant->m_NodeArray, allocator);
    if (!constant->m_BlendEventArrayConstant.IsNull())
        DestroyValueArrayConstant(constant->m_BlendEventArrayConstant.Get(), allocator);
    allocator.Deallocate(constant);
}

// Holds one duration per leaf, in node order. They start at 0, so until real lengths are stored
// the leaves add nothing to the output duration. A tree without leaves gets a valid record with no
// array.
BlendTreeMemory* CreateBlendTreeMemory(const BlendTreeConstant& constant, memory::Allocator& allocator)
{
    BlendTreeMemory* memory = memory::Construct<BlendTreeMemory>(allocator, alignof(BlendTreeMemory));
    if (memory == nullptr)
        return nullptr;
    const std::uint32_t leaves = GetBlendTreeLeafCount(constant);
    if (leaves == 0)
        return memory;
    float* durations = memory::ConstructArray<float>(allocator, leaves, memory::kDefaultAlignment);
    if (durations == nullptr)
    {
        allocator.Deallocate(memory);
        return nullptr;
    }
    std::fill_n(durations, leaves, 0.0f);
    memory->m_NodeDurationArray.m_Size = leaves;
    memory->m_NodeDurationArray.m_Data.Set(durations);
    return memory;
}

void DestroyBlendTreeMemory(BlendTreeMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    FreeArray(memory->m_NodeDurationArray, allocator);
    allocator.Deallocate(memory);
}

// A tree without parameters still gets an input, just without values of its own; null means that
// an allocation failed.
BlendTreeInput* CreateBlendTreeInput(const BlendTreeConstant& constant, memory::Allocator& allocator)
{
    BlendTreeInput* input = memory::Construct<BlendTreeInput>(allocator, alignof(BlendTreeInput));
    if (input == nullptr || constant.m_BlendEventArrayConstant.IsNull())
        return input;
    input->m_BlendValueArray = CreateValueArray(*constant.m_BlendEventArrayConstant.Get(), allocator);
    if (input->m_BlendValueArray == nullptr)
    {
        allocator.Deallocate(input);
        return nullptr;
    }
    return input;
}

void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator)
{
    if (input == nullptr)
        return;
    DestroyValueArray(input->m_BlendValueArray, allocator);
    allocator.Deallocate(input);
}

BlendTreeOutput* CreateBlendTreeOutput(std::uint32_t leafCapacity, memory::Allocator& allocator)
{
    BlendTreeOutput* output = memory::Construct<BlendTreeOutput>(allocator, alignof(BlendTreeOutput));
    if (output == nullptr || leafCapacity == 0)
        return output;
    output->m_Leaves = memory::ConstructArray<BlendTreeLeaf>(allocator, leafCapacity, memory::kDefaultAlignment);
    if (output->m_Leaves == nullptr)
    {
        allocator.Deallocate(output);
        return nullptr;
    }
    // Set only once the array exists, because evaluation clears and writes as many leaves as the
    // capacity says.
    output->m_Capacity = leafCapacity;
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    allocator.Deallocate(output->m_Leaves);
    allocator.Deallocate(output);
}

// One block set serves the whole tree: the node weights last for a full evaluation, while the
// child arrays are reused by each blend node in turn.
BlendTreeWorkspace* CreateBlendTreeWorkspace(const BlendTreeConstant& constant, memory::Allocator& allocator)
{
    BlendTreeWorkspace* workspace = memory::Construct<BlendTreeWorkspace>(allocator, alignof(BlendTreeWorkspace));
    const std::uint32_t n = constant.m_NodeArray.size();
    if (workspace == nullptr || n == 0)
        return workspace;
    workspace->m_NodeWeights = memory::ConstructArray<float>(allocator, n, memory::kDefaultAlignment);
    workspace->m_ChildWeights = memory::ConstructArray<float>(allocator, n, memory::kDefaultAlignment);
    workspace->m_ChildVectors = memory::ConstructArray<Vector2f>(allocator, n, memory::kDefaultAlignment);
    // All three pointers are assigned before the check, so the destroy function can give back a
    // partly built workspace.
    if (workspace->m_NodeWeights == nullptr || workspace->m_ChildWeights == nullptr ||
        workspace->m_ChildVectors == nullptr)
    {
        DestroyBlendTreeWorkspace(workspace, allocator);
        return nullptr;
    }
    workspace->m_Count = n;
    std::fill_n(workspace->m_NodeWeights, n, 0.0f);
    std::fill_n(workspace->m_ChildWeights, n, 0.0f);
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    allocator.Deallocate(workspace->m_NodeWeights);
    allocator.Deallocate(workspace->m_ChildWeights);
    allocator.Deallocate(workspace->m_ChildVectors);
    allocator.Deallocate(workspace);
}

// Fills one weight per child, with y ignored by a 1-D node. A node without its data, or with
// another blend type, leaves childWeights untouched, so the caller has to clear it first. The
// freeform blends also overwrite the workspace's m_ChildVectors.
void ComputeBlendNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* childWeights,
                             float x, float y)
{
    const std::uint32_t n = node.m_ChildIndices.size();
    if (node.m_BlendType == kBlend1d)
    {
        if (!node.m_Blend1dData.IsNull())
            Weights1d(*node.m_Blend1dData.Get(), n, childWeights, x);
        return;
    }
    if (node.m_Blend2dData.IsNull())
        return;
    const Blend2dDataConstant& data = *node.m_Blend2dData.Get();
    switch (node.m_BlendType)
    {
    case kBlendSimpleDirectional2d: WeightsSimpleDirectional(data, n, childWeights, x, y); break;
    case kBlendFreeformDirectional2d:
        WeightsFreeformDirectional(data, n, childWeights, workspace.m_ChildVectors, x, y);
        break;
    case kBlendFreeformCartesian2d:
        WeightsFreeformCartesian(data, n, childWeights, workspace.m_ChildVectors, x, y);
        break;
    default: break;
    }
}

void EvaluateBlendTree(const BlendTreeConstant& constant, const BlendTreeInput& input, const BlendTreeMemory& memory,
                       BlendTreeOutput& output, BlendTreeWorkspace& workspace)
{
    // Clears the leaves of the previous evaluation; entries left at kNoClip are the unused ones.
    for (std::uint32_t i = 0; i < output.m_Capacity; ++i)
        output.m_Leaves[i].m_ID = kNoClip;
    output.m_Duration = 0.0f;
    const std::uint32_t nodeCount = std::min(constant.m_NodeArray.size(), workspace.m_Count);
    std::uint32_t written = 0;
    if (nodeCount != 0)
    {
        // Weights from an earlier evaluation must go, since a node not reached this time would
        // otherwise keep its old share.
        std::fill_n(workspace.m_NodeWeights, nodeCount, 0.0f);
        workspace.m_NodeWeights[0] = 1.0f;
        std::uint32_t leaf = 0;
        for (std::uint32_t j = 0; j < nodeCount; ++j)
        {
            const BlendTreeNodeConstant& node = NodeAt(constant, j);
            const float weight = workspace.m_NodeWeights[j];
            if (IsLeaf(node))
            {
                // Leaves without weight take no output entry. Once the output is full, further
                // leaves are dropped along with their part of the duration.
                if (weight > 0.0f && written < output.m_Capacity)
                {
                    const float length =
                        leaf < memory.m_NodeDurationArray.size() ? memory.m_NodeDurationArray[leaf] : 0.0f;
                    // The node's duration is a factor on the clip's length, and its sign gives the
                    // direction of play. Two leaves of weight 0.5 with d = 2 and d = -1 give 0.5 *
                    // 2 + 0.5 * 1 = 1.5, the second marked as reversed.
                    const float d = node.m_Duration * length;
                    output.m_Leaves[written++] = {weight, node.m_ClipID, d < 0.0f, node.m_Mirror, node.m_CycleOffset};
                    output.m_Duration += std::fabs(d) * weight;
                }
                // Counted for leaves without weight too; otherwise the next leaf would read the
                // wrong entry of the duration array.
                ++leaf;
                continue;
            }
            const std::uint32_t children = node.m_ChildIndices.size();
            if (children == 0)
                continue;
            const float x = Parameter(constant, input, node.m_BlendEventID);
            const float y = node.m_BlendType == kBlend1d ? 0.0f : Parameter(constant, input, node.m_BlendEventYID);
            std::fill_n(workspace.m_ChildWeights, std::min(children, workspace.m_Count), 0.0f);
            ComputeBlendNodeWeights(node, workspace, workspace.m_ChildWeights, x, y);
            for (std::uint32_t k = 0; k < children && k < workspace.m_Count; ++k)
            {
                const std::uint32_t child = node.m_ChildIndices[k];
                // The child is read when the loop reaches it later, so the product must be stored
                // now, before the next blend node reuses the child weights. A node at 0.5 gives a
                // child with the share 0.4 a weight of 0.2.
                if (child < nodeCount)
                    workspace.m_NodeWeights[child] = weight * workspace.m_ChildWeights[k];
            }
        }
    }
    // Without a written leaf the sum would be 0; the duration is reported as 1 instead.
    if (written == 0)
        output.m_Duration = 1.0f;
}

std::uint32_t GetBlendTreeLeafCount(const BlendTreeConstant& constant)
{
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < constant.m_NodeArray.size(); ++i)
        count += IsLeaf(NodeAt(constant, i)) ? 1 : 0;
    return count;
}

// Needs room for GetBlendTreeLeafCount entries. The order matches the duration array, and a clip
// used by several leaves appears once for each.
void GetBlendTreeLeafClipIDs(const BlendTreeConstant& constant, std::uint32_t* destination)
{
    for (std::uint32_t i = 0; i < constant.m_NodeArray.size(); ++i)
        if (IsLeaf(NodeAt(constant, i)))
            *destination++ = NodeAt(constant, i).m_ClipID;
}

// Starts at node 0, the root, and unlike the leaf count leaves out 1-D children that cannot have
// weight together.
std::uint32_t GetBlendTreeMaxBlendCount(const BlendTreeConstant& constant)
{
    return constant.m_NodeArray.size() == 0 ? 0 : MaxBlendCount(constant, 0);
}

// Prepares the tables the freeform blends read. The two pair arrays need count * count entries,
// and the blend type must be the one used in evaluation, since the two layouts hold different
// quantities.
void ComputeBlend2dPairData(std::uint32_t blendType, const Vector2f* positions, std::uint32_t count,
                            float* magnitudes, Vector2f* pairVectors, float* pairScales)
{
    for (std::uint32_t i = 0; i < count; ++i)
        magnitudes[i] = Length(positions[i]);
    for (std::uint32_t j = 0; j < count; ++j)
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const Vector2f pi = positions[i], pj = positions[j];
            Vector2f v{};
            float s = 0.0f;
            if (blendType == kBlendFreeformCartesian2d)
            {
                // Offset from i to j with the inverse of its squared length: (1, 0) to (0, 2)
                // gives (-1, 2) and 1 / 5 = 0.2.
                v = Vector2f{pj.x - pi.x, pj.y - pi.y};
                const float lengthSquared = v.x * v.x + v.y * v.y;
                s = lengthSquared > 0.0f ? 1.0f / lengthSquared : 0.0f;
            }
            else
            {
                // The scale is 1 over the mean distance of the pair from the centre. For (1, 0)
                // and (0, 2) it is 2 / 3, and the vector is a quarter turn, about 1.571, with (2 -
                // 1) * 2 / 3 = 0.667.
                const float sum = magnitudes[i] + magnitudes[j];
                s = sum > 0.0f ? 2.0f / sum : 0.0f;
                float angle = 0.0f;
                if (!IsZero(pi) && !IsZero(pj))
                {
                    // Measured as the runtime measures a parameter point from child i.
                    const float cosine = std::clamp((pj.y * pi.y + pj.x * pi.x) / (magnitudes[i] * magnitudes[j]), -1.0f, 1.0f);
                    angle = std::acos(cosine);
                    if (pj.y * pi.x - pj.x * pi.y < 0.0f)
                        angle = -angle;
                }
                v = Vector2f{angle, (magnitudes[j] - magnitudes[i]) * s};
            }
            pairVectors[i + j * count] = v;
            pairScales[i + j * count] = s;
        }
}

// Stops at the first fault. Nodes without a clip and without children need no blend data, because
// evaluation passes over them.
bool ValidateBlendTreeConstant(const BlendTreeConstant& constant, std::string& error)
{
    const std::uint32_t nodeCount = constant.m_NodeArray.size();
    for (std::uint32_t j = 0; j < nodeCount; ++j)
    {
        if (constant.m_NodeArray[j].IsNull())
            return FailTree(error, "node %lld is missing", j);
        const BlendTreeNodeConstant& node = NodeAt(constant, j);
        const std::uint32_t n = node.m_ChildIndices.size();
        for (std::uint32_t k = 0; k < n; ++k)
        {
            const std::uint32_t child = node.m_ChildIndices[k];
            // Keeps the single evaluation pass and the recursive leaf bound valid: a child at or
            // before its parent would be passed over with weight 0, or make the recursion run in a
            // circle.
            if (child <= j || child >= nodeCount)
                return FailTree(error, "node %lld has the child %lld, which does not come after it inside the tree", j,
                            child);
        }
        if (IsLeaf(node) || n == 0)
            continue;
        if (node.m_BlendType == kBlend1d)
        {
            if (node.m_Blend1dData.IsNull() || node.m_Blend1dData.Get()->m_ChildThresholdArray.size() != n)
                return FailTree(error, "the 1-D node %lld has not one threshold for each of its %lld children", j, n);
        }
        else
        {
            if (node.m_BlendType > kBlendFreeformCartesian2d)
                return FailTree(error, "node %lld has the blend type %lld", j, node.m_BlendType);
            if (node.m_Blend2dData.IsNull())
                return FailTree(error, "the 2-D node %lld has no positions", j);
            const Blend2dDataConstant& data = *node.m_Blend2dData.Get();
            if (data.m_ChildPositionArray.size() != n || data.m_ChildMagnitudeArray.size() != n ||
                data.m_ChildPairVectorArray.size() != n * n || data.m_ChildPairAvgMagInvArray.size() != n * n ||
                data.m_ChildNeighborListArray.size() != n)
                return FailTree(error, "the 2-D node %lld does not hold n and n * n entries for its %lld children", j, n);
            for (const MotionNeighborList& list : data.m_ChildNeighborListArray)
                for (std::uint32_t neighbour : list.m_NeighborArray)
                    if (neighbour >= n)
                        return FailTree(error, "the 2-D node %lld lists the neighbour %lld", j, neighbour);
            if (!HasFloatParameter(constant, node.m_BlendEventYID))
                return FailTree(error, "node %lld reads the parameter %lld, which the tree does not hold as a float", j,
                            node.m_BlendEventYID);
        }
        if (!HasFloatParameter(constant, node.m_BlendEventID))
            return FailTree(error, "node %lld reads the parameter %lld, which the tree does not hold as a float", j,
                        node.m_BlendEventID);
    }
    return true;
}
} // namespace kinetra::animation
