/*
 * Maps a fixed set of body and finger bones onto skeleton nodes and derives mass shares, root,
 * scale and joint axes from one reference pose. Constant tables indexed by bone feed both the
 * lookup functions and the set-up. The order matters: the human is created, its bone indices are
 * filled in, the mass of missing bones is moved, the body axes are built, and then the hand axes
 * are built with the resulting root rotation. An index of -1 marks an unmapped bone, which the
 * set-up loops skip. The mass centre and body rotation functions take any global pose, but read
 * the human's indices, masses and reference root.
 */
#include "Runtime/Animator/kinetra/Human.h"

#include "Runtime/Animator/kinetra/MathOps.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace kinetra::human
{
using math::float4;
using math::xform;
using skeleton::AxesTemplate;

namespace
{
// The float literals of these tables are the model's own: 0.707107f is 0x3F3504F7 (not the float
// nearest the square root of one half) and 1/3 is 0x3EAAAAAB.
constexpr float kThird = 0.333333343f;
constexpr float kRootHalf = 0.707107f;
constexpr std::uint32_t kRequiredBones = 0x7E4FF; // bones 0 to 7, 10 and 13 to 18
// The sum of kDefaultMass. The two must change together, or the shares set by the Human
// constructor no longer add up to 1.
constexpr float kDefaultMassSum = 82.5f;

// In the order of BodyBone, like every table here with kBodyBoneCount rows; a new or moved bone
// has to be changed in all of them and in the kRequiredBones bits.
constexpr const char* kBodyBoneNames[kBodyBoneCount] = {
    "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot",
    "Spine", "Chest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm",
    "LeftLowerArm", "RightLowerArm", "LeftHand", "RightHand", "LeftToes", "RightToes", "LeftEye", "RightEye",
    "Jaw",
};
constexpr const char* kPhalanxNames[kPhalanxCount] = {"Proximal", "Intermediate", "Distal"};

// Eyes and jaw weigh nothing, so mapping them or leaving them out does not shift the centre of
// mass.
constexpr float kDefaultMass[kBodyBoneCount] = {12.0f, 10.0f, 10.0f, 4.0f, 4.0f, 0.8f, 0.8f, 2.5f,
                                                24.0f, 1.0f,  4.0f,  0.5f, 0.5f, 2.0f, 2.0f, 1.5f,
                                                1.5f,  0.5f,  0.5f,  0.2f, 0.2f, 0.0f, 0.0f, 0.0f};

// The muscle of each bone on its Z, Y and X axis, in that order.
constexpr std::int32_t kBodyMuscleOfBone[kBodyBoneCount][3] = {
    {-1, -1, -1}, {18, 19, 20}, {26, 27, 28}, {21, -1, 22}, {29, -1, 30}, {23, 24, -1},
    {31, 32, -1}, {0, 1, 2},    {3, 4, 5},    {6, 7, 8},    {9, 10, 11},  {34, 35, -1},
    {43, 44, -1}, {36, 37, 38}, {45, 46, 47}, {39, -1, 40}, {48, -1, 49}, {41, 42, -1},
    {50, 51, -1}, {25, -1, -1}, {33, -1, -1}, {12, 13, -1}, {14, 15, -1}, {16, 17, -1},
};
// Per phalanx, added to finger * 4: the muscle on Z, Y and X.
constexpr std::int32_t kHandMuscleOfPhalanx[kPhalanxCount][3] = {{0, 1, -1}, {2, -1, -1}, {3, -1, -1}};
// The inverse of kHandMuscleOfPhalanx: a finger's muscles 0 and 1 both turn the proximal phalanx,
// 2 the intermediate and 3 the distal.
constexpr std::int32_t kPhalanxOfFingerMuscle[kFingerMuscleCount] = {0, 0, 1, 2};

// Gives every template the same twist-swing axes type, so that the rows below hold just what
// differs from bone to bone.
constexpr AxesTemplate Template(float4 pre, float4 secondary, float4 minimum, float4 maximum, float4 signs,
                                std::int32_t boneAxis)
{
    return AxesTemplate{pre, secondary, minimum, maximum, signs, skeleton::kAxesTwistSwing, boneAxis};
}

// Left and right bones have rows of their own, and mirroring is done by the signs. Apart from the
// hips, which have no muscles, an axis without a muscle in kBodyMuscleOfBone has zero for both
// limits: the lower legs have no Y muscle and a Y range of 0 to 0.
const AxesTemplate kBodyAxes[kBodyBoneCount] = {
    Template({0, 0, 0, 1}, {-1, 0, 0, 0}, {-40, -40, -40, 0}, {40, 40, 40, 0}, {1, 1, 1, 0}, 0),
    Template({-0.268f, 0, 0, 1}, {1, 0, 0, 0}, {-60, -60, -90, 0}, {60, 60, 50, 0}, {1, 1, 1, 0}, 0),
    Template({-0.268f, 0, 0, 1}, {1, 0, 0, 0}, {-60, -60, -90, 0}, {60, 60, 50, 0}, {-1, -1, 1, 0}, 0),
    Template({0.839f, 0, 0, 1}, {1, 0, 0, 0}, {-90, 0, -80, 0}, {90, 0, 80, 0}, {1, 1, -1, 0}, 0),
    Template({0.839f, 0, 0, 1}, {1, 0, 0, 0}, {-90, 0, -80, 0}, {90, 0, 80, 0}, {-1, 1, -1, 0}, 0),
    Template({0, 0, 0, 1}, {1, 0, 0, 0}, {0, -30, -50, 0}, {0, 30, 50, 0}, {1, 1, 1, 0}, -2),
    Template({0, 0, 0, 1}, {1, 0, 0, 0}, {0, -30, -50, 0}, {0, 30, 50, 0}, {1, -1, 1, 0}, -2),
    Template({0, 0, 0, 1}, {-1, 0, 0, 0}, {-40, -40, -40, 0}, {40, 40, 40, 0}, {1, 1, 1, 0}, 0),
    Template({0, 0, 0, 1}, {-1, 0, 0, 0}, {-40, -40, -40, 0}, {40, 40, 40, 0}, {1, 1, 1, 0}, 0),
    Template({0, 0, 0, 1}, {-1, 0, 0, 0}, {-40, -40, -40, 0}, {40, 40, 40, 0}, {1, 1, 1, 0}, 0),
    Template({0, 0, 0, 1}, {-1, 0, 0, 0}, {-40, -40, -40, 0}, {40, 40, 40, 0}, {1, 1, 1, 0}, 2),
    Template({0, 0, 0, 1}, {0, 0, 1, 0}, {0, -15, -15, 0}, {0, 15, 30, 0}, {1, 1, -1, 0}, 0),
    Template({0, 0, 0, 1}, {0, 0, 1, 0}, {0, -15, -15, 0}, {0, 15, 30, 0}, {1, 1, 1, 0}, 0),
    Template({0, 0.268f, 0.364f, 1}, {0, 0, 1, 0}, {-90, -100, -60, 0}, {90, 100, 100, 0}, {1, 1, -1, 0}, 0),
    Template({0, -0.268f, -0.364f, 1}, {0, 0, 1, 0}, {-90, -100, -60, 0}, {90, 100, 100, 0}, {-1, 1, 1, 0}, 0),
    Template({0, 0.839f, 0, 1}, {0, 1, 0, 0}, {-90, 0, -80, 0}, {90, 0, 80, 0}, {1, 1, -1, 0}, 0),
    Template({0, -0.839f, 0, 1}, {0, 1, 0, 0}, {-90, 0, -80, 0}, {90, 0, 80, 0}, {-1, 1, 1, 0}, 0),
    Template({0, 0, 0, 1}, {0, 0, 1, 0}, {0, -40, -80, 0}, {0, 40, 80, 0}, {1, 1, -1, 0}, 0),
    Template({0, 0, 0, 1}, {0, 0, 1, 0}, {0, -40, -80, 0}, {0, 40, 80, 0}, {1, 1, 1, 0}, 0),
    Template({0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, -50, 0}, {0, 0, 50, 0}, {1, 1, 1, 0}, 3),
    Template({0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, -50, 0}, {0, 0, 50, 0}, {1, 1, 1, 0}, 3),
    Template({0, 0, 0, 1}, {1, 0, 0, 0}, {0, -20, -10, 0}, {0, 20, 15, 0}, {1, 1, -1, 0}, 3),
    Template({0, 0, 0, 1}, {1, 0, 0, 0}, {0, -20, -10, 0}, {0, 20, 15, 0}, {1, -1, -1, 0}, 3),
    Template({0.09f, 0, 0, 1}, {1, 0, 0, 0}, {0, -10, -10, 0}, {0, 10, 10, 0}, {1, 1, -1, 0}, 3),
};

// The intermediate and distal phalanges of the four fingers share one template.
constexpr AxesTemplate FingerJoint()
{
    return Template({0, 0, 0.33f, 1}, {0, 0, 1, 0}, {0, 0, -45, 0}, {0, 0, 45, 0}, {-1, 1, -1, 0}, 0);
}

// One set of rows, finger * 3 + phalanx, serves both hands; BuildHandAxes passes the side on,
// since these signs do not tell left from right. The first finger has templates of its own for all
// three phalanges. Only proximal rows have a Y range, as only that phalanx has a Y muscle.
const AxesTemplate kHandAxes[kHandBoneCount] = {
    Template({0, 0.125f, 0.125f, 1}, {0, 1, 0, 0}, {0, -25, -20, 0}, {0, 25, 20, 0}, {-1, -1, 1, 0}, 0),
    Template({0, -0.2f, 0, 1}, {0, 1, 0, 0}, {0, 0, -40, 0}, {0, 0, 35, 0}, {-1, 1, 1, 0}, 0),
    Template({0, -0.2f, 0, 1}, {0, 1, 0, 0}, {0, 0, -40, 0}, {0, 0, 35, 0}, {-1, 1, 1, 0}, 0),
    Template({0, 0.08f, 0.3f, 1}, {0, 0, 1, 0}, {0, -20, -50, 0}, {0, 20, 50, 0}, {-1, -1, -1, 0}, 0),
    FingerJoint(),
    FingerJoint(),
    Template({0, 0.04f, 0.3f, 1}, {0, 0, 1, 0}, {0, -7.5f, -50, 0}, {0, 7.5f, 50, 0}, {-1, -1, -1, 0}, 0),
    FingerJoint(),
    FingerJoint(),
    Template({0, -0.04f, 0.3f, 1}, {0, 0, 1, 0}, {0, -7.5f, -50, 0}, {0, 7.5f, 50, 0}, {-1, 1, -1, 0}, 0),
    FingerJoint(),
    FingerJoint(),
    Template({0, -0.08f, 0.3f, 1}, {0, 0, 1, 0}, {0, -20, -50, 0}, {0, 20, 50, 0}, {-1, 1, -1, 0}, 0),
    FingerJoint(),
    FingerJoint(),
};

// In the order of Goal: both feet share one rotation, while each hand has its own.
constexpr float4 kGoalAxesRotation[kGoalCount] = {
    {0.5f, -0.5f, 0.5f, 0.5f},
    {0.5f, -0.5f, 0.5f, 0.5f},
    {kRootHalf, 0.0f, kRootHalf, 0.0f},
    {0.0f, kRootHalf, 0.0f, kRootHalf},
};

bool IsMapped(const Human& human, std::int32_t bone)
{
    // The bone must lie in 0 to kBodyBoneCount - 1. A -1 from FirstMapped has to be caught before
    // it gets here, as it would read in front of the table.
    return human.m_HumanBoneIndex[bone] >= 0;
}

// The translation of the bone's node; zero for an unmapped bone, which only an incomplete human
// (one missing a required bone) would ask for.
float4 Position(const Human& human, const skeleton::SkeletonPose& global, std::int32_t bone)
{
    const std::int32_t node = human.m_HumanBoneIndex[bone];
    return node < 0 ? float4{} : global.m_X.Get()[node].t;
}

// Moves a share only when its bone is unmapped, and clears the source, so the total stays the same
// and a second call adds nothing.
void MoveMass(Human& human, std::int32_t from, std::int32_t to)
{
    if (IsMapped(human, from))
        return;
    human.m_HumanBoneMass[to] += human.m_HumanBoneMass[from];
    human.m_HumanBoneMass[from] = 0.0f;
}

// An unmapped end counts as the origin and would pull the result toward it, so callers choose
// bones that are expected to be mapped.
float4 Midpoint(const Human& human, const skeleton::SkeletonPose& global, std::int32_t a, std::int32_t b)
{
    return (Position(human, global, a) + Position(human, global, b)) * 0.5f;
}

// The first mapped bone of `bones`, -1 when none is.
std::int32_t FirstMapped(const Human& human, std::initializer_list<std::int32_t> bones)
{
    for (std::int32_t bone : bones)
        if (IsMapped(human, bone))
            return bone;
    return -1;
}

// Where a body bone's axes point: a body bone, not a skeleton node, and the factor handed to the
// axes set-up with it.
struct Aim
{
    std::int32_t bone; // -1: no aim node
    float lengthFactor;
};

// Picks the next bone along the limb or spine where there is one. The chosen bone may itself be
// unmapped; BuildHumanAxes then finds -1 as its node and passes no aim node.
Aim BodyAim(const Human& human, const skeleton::SkeletonPose& global, std::int32_t bone)
{
    switch (bone)
    {
    case kHips: return {kSpine, 1.0f};
    case kLeftUpperLeg: return {kLeftLowerLeg, 1.0f};
    case kRightUpperLeg: return {kRightLowerLeg, 1.0f};
    case kLeftLowerLeg: return {kLeftFoot, 1.0f};
    case kRightLowerLeg: return {kRightFoot, 1.0f};
    case kLeftFoot:
    // Without an aim node the factor carries a distance: a foot node at height 0.08 gives -0.08,
    // which is how the foot's axes length comes to be its height.
    case kRightFoot: return {-1, -Position(human, global, bone).y};
    // Chest and neck are optional, so the spine skips over the missing ones; with neither mapped
    // it aims at the head.
    case kSpine: return {FirstMapped(human, {kChest, kNeck, kHead}), 1.0f};
    case kChest: return {FirstMapped(human, {kNeck, kHead}), 1.0f};
    case kNeck: return {kHead, 1.0f};
    case kHead:
    {
        // Nothing lies beyond the head, so it uses the nearest mapped bone below with a negative
        // factor. The further down that bone is, the smaller the factor: -1 for the neck, -0.5 for
        // the chest and -0.25 for the spine.
        const std::int32_t below = FirstMapped(human, {kNeck, kChest, kSpine});
        return {below, below == kNeck ? -1.0f : (below == kChest ? -0.5f : -0.25f)};
    }
    case kLeftShoulder: return {kLeftUpperArm, 1.0f};
    case kRightShoulder: return {kRightUpperArm, 1.0f};
    case kLeftUpperArm: return {kLeftLowerArm, 1.0f};
    case kRightUpperArm: return {kRightLowerArm, 1.0f};
    case kLeftLowerArm: return {kLeftHand, 1.0f};
    case kRightLowerArm: return {kRightHand, 1.0f};
    // Hands use the bone behind them too, the lower arm, as finger bones are not body bones.
    case kLeftHand: return {kLeftLowerArm, -0.5f};
    case kRightHand: return {kRightLowerArm, -0.5f};
    case kLeftToes: return {kLeftFoot, 0.5f};
    case kRightToes: return {kRightFoot, 0.5f};
    // Eyes and jaw have no aim node, just a fixed factor.
    default: return {-1, 0.1f};
    }
}

// The aim node of a finger bone and its length factor: the next phalanx, else back along the
// finger at the previous one, else none.
std::pair<std::int32_t, float> FingerAim(const Hand& hand, std::uint32_t finger, std::uint32_t phalanx)
{
    // Only direct neighbours are tried. With finger 1 the nodes are entries 3 to 5: its distal
    // bone aims back at entry 4 with -0.75, and if entry 4 is unmapped it gets no aim node even
    // when entry 3 is mapped.
    const std::int32_t* nodes = hand.m_HandBoneIndex + finger * kPhalanxCount;
    if (phalanx + 1 < kPhalanxCount && nodes[phalanx + 1] >= 0)
        return {nodes[phalanx + 1], 1.0f};
    if (phalanx > 0 && nodes[phalanx - 1] >= 0)
        return {nodes[phalanx - 1], -0.75f};
    return {-1, 1.0f};
}
} // namespace

Hand::Hand()
{
    // Zero is a valid node index, so unmapped has to be written as -1 explicitly.
    std::fill(std::begin(m_HandBoneIndex), std::end(m_HandBoneIndex), -1);
}

Human::Human()
{
    std::fill(std::begin(m_HumanBoneIndex), std::end(m_HumanBoneIndex), -1);
    std::fill(std::begin(m_ColliderIndex), std::end(m_ColliderIndex), -1);
    // The hips, for example, get 12 / 82.5, about 0.145.
    for (std::int32_t bone = 0; bone < kBodyBoneCount; ++bone)
        m_HumanBoneMass[bone] = kDefaultMass[bone] / kDefaultMassSum;
}

const char* GetPhalanxName(std::uint32_t phalanx)
{
    // The index is not checked; it must be below kPhalanxCount.
    return kPhalanxNames[phalanx];
}

const char* GetBodyBoneName(std::uint32_t bone)
{
    return kBodyBoneNames[bone];
}

bool IsRequiredBodyBone(std::uint32_t bone)
{
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined.
    // Indices 24 to 31 pass it but find a clear bit.
    return bone < 32 && (kRequiredBones & (1u << bone)) != 0;
}

std::int32_t BodyMuscleOfBone(std::uint32_t bone, std::uint32_t axis)
{
    // The table runs Z, Y, X while axes run X, Y, Z, hence 2 - axis. The left lower leg on axis 0
    // reads its last entry, muscle 22, and on axis 1 gets -1. The axis must be 0 to 2, since the
    // unsigned subtraction wraps beyond that.
    return kBodyMuscleOfBone[bone][2 - axis];
}

std::int32_t BodyBoneOfMuscle(std::uint32_t muscle)
{
    // Muscles 0 to 51 each stand in exactly one cell, so the first match is the only one. Callers
    // must filter out a -1 from BodyMuscleOfBone first, because it would match the hips' empty
    // cells.
    for (std::int32_t bone = 0; bone < kBodyBoneCount; ++bone)
        for (std::int32_t entry : kBodyMuscleOfBone[bone])
            if (entry == static_cast<std::int32_t>(muscle))
                return bone;
    return -1;
}

std::int32_t HandMuscleOfBone(std::uint32_t handBone, std::uint32_t axis)
{
    const std::int32_t entry = kHandMuscleOfPhalanx[handBone % kPhalanxCount][2 - axis];
    // Dividing before multiplying drops the phalanx. Hand bone 7 is finger 2, phalanx 1: on axis 2
    // its entry is 2, giving 2 * 4 + 2 = 10.
    return entry < 0 ? -1 : static_cast<std::int32_t>(handBone / kPhalanxCount * kFingerMuscleCount) + entry;
}

std::int32_t HandBoneOfMuscle(std::uint32_t handMuscle)
{
    // Undoes HandMuscleOfBone: muscle 10 is finger 2 with remainder 2, so phalanx 1 and hand bone
    // 2 * 3 + 1 = 7.
    const std::uint32_t finger = handMuscle / kFingerMuscleCount;
    return static_cast<std::int32_t>(finger * kPhalanxCount) + kPhalanxOfFingerMuscle[handMuscle % kFingerMuscleCount];
}

const AxesTemplate& GetBodyDefaultAxes(std::uint32_t bone)
{
    return kBodyAxes[bone];
}

const AxesTemplate& GetHandDefaultAxes(std::uint32_t handBone)
{
    return kHandAxes[handBone];
}

float4 GetGoalAxesRotation(std::uint32_t goal)
{
    return kGoalAxesRotation[goal];
}

float GetFootBottomHeight(const Human& human, bool left)
{
    // Meaningful only after BuildHumanAxes has set the lengths. The foot must be mapped and its
    // node must have axes, as neither index is checked before use.
    const skeleton::Skeleton& skeleton = *human.m_Skeleton.Get();
    const std::int32_t node = human.m_HumanBoneIndex[left ? kLeftFoot : kRightFoot];
    const std::int32_t axes = skeleton.m_Node.Get()[node].m_AxesId;
    return skeleton.m_AxesArray.Get()[axes].m_Length;
}

void SetFullHumanPoseMask(animation::HumanPoseMaskBits& mask)
{
    // The 59 lowest bits: 1 for the root, 52 muscles, 4 goals and 2 hands.
    mask = 0x07FFFFFFFFFFFFFFull; // word 0 = 0xFFFFFFFF, word 1 = 0x07FFFFFF
}

bool HasAllLegMuscles(animation::HumanPoseMaskBits mask)
{
    // Compares with the whole leg mask, so a pose with just some of the leg bits does not pass.
    return (mask & animation::kHumanPoseMaskLegs) == animation::kHumanPoseMaskLegs;
}

Human* CreateHuman(skeleton::Skeleton* skeleton, skeleton::SkeletonPose* pose, std::uint32_t handleCount,
                   std::uint32_t colliderCount, memory::Allocator& allocator)
{
    Human* human = memory::Construct<Human>(allocator, memory::kVectorAlignment);
    if (human == nullptr)
        return nullptr;
    Handle* handles = memory::ConstructArray<Handle>(allocator, handleCount, memory::kVectorAlignment);
    Collider* colliders = memory::ConstructArray<Collider>(allocator, colliderCount, memory::kVectorAlignment);
    // A null array is a failure only if elements were asked for; a count of zero may come with no
    // block at all.
    if ((handleCount != 0 && handles == nullptr) || (colliderCount != 0 && colliders == nullptr))
    {
        allocator.Deallocate(colliders);
        allocator.Deallocate(handles);
        allocator.Deallocate(human);
        return nullptr;
    }
    // The human is filled in only once all blocks are there. Its hands stay unset and its bones
    // unmapped, which is for the caller to complete.
    human->m_Skeleton.Set(skeleton);
    human->m_SkeletonPose.Set(pose);
    human->m_HandlesCount = handleCount;
    human->m_Handles.Set(handles);
    human->m_ColliderCount = colliderCount;
    human->m_ColliderArray.Set(colliders);
    return human;
}

void DestroyHuman(Human* human, memory::Allocator& allocator)
{
    if (human == nullptr)
        return;
    // The arrays are reached through the human, so the human itself has to be freed last.
    if (!human->m_ColliderArray.IsNull())
        allocator.Deallocate(human->m_ColliderArray.Get());
    if (!human->m_Handles.IsNull())
        allocator.Deallocate(human->m_Handles.Get());
    allocator.Deallocate(human);
}

Hand* CreateHand(memory::Allocator& allocator)
{
    // Default alignment is enough for a table of 32-bit integers, unlike Human, which is declared
    // with 16-byte alignment.
    return memory::Construct<Hand>(allocator, memory::kDefaultAlignment);
}

void DestroyHand(Hand* hand, memory::Allocator& allocator)
{
    allocator.Deallocate(hand);
}

void CopyHandPoseMuscles(const HandPose& source, HandPose& destination)
{
    // Copies the muscle values alone; whatever else the destination holds stays as it was.
    destination.m_DoFArray = source.m_DoFArray;
}

// Has to run after the bone indices are set and before BuildHumanAxes, because ComputeHumanRootX
// leaves out unmapped bones and their mass would be lost from the centre.
void MoveMassOfMissingBones(Human& human)
{
    // A missing chest also hands on what it took from the neck and shoulders.
    MoveMass(human, kNeck, kChest);
    MoveMass(human, kLeftShoulder, kChest);
    MoveMass(human, kRightShoulder, kChest);
    // Must follow the three moves into the chest. With neck, shoulders and chest all missing, the
    // chest first grows from 24 to 26 and the spine then from 2.5 to 28.5, each over 82.5.
    MoveMass(human, kChest, kSpine);
    MoveMass(human, kLeftToes, kLeftFoot);
    MoveMass(human, kRightToes, kRightFoot);
}

// Bones with a neighbour further along use a point between the two; the others use their own
// position. The optional neighbours of spine and chest are tested first, since an unmapped one
// would count as the origin.
float4 ComputeBoneMassCenter(const Human& human, const skeleton::SkeletonPose& global, std::uint32_t bone)
{
    const auto p = [&](std::int32_t b) { return Position(human, global, b); };
    switch (bone)
    {
    case kHips: return (p(kLeftUpperLeg) + p(kRightUpperLeg) + p(kSpine)) * kThird;
    case kLeftUpperLeg: return Midpoint(human, global, kLeftUpperLeg, kLeftLowerLeg);
    case kRightUpperLeg: return Midpoint(human, global, kRightUpperLeg, kRightLowerLeg);
    case kLeftLowerLeg: return Midpoint(human, global, kLeftLowerLeg, kLeftFoot);
    case kRightLowerLeg: return Midpoint(human, global, kRightLowerLeg, kRightFoot);
    case kSpine:
        if (IsMapped(human, kChest))
            return Midpoint(human, global, kSpine, kChest);
        // Without a chest the upper arms stand for the top of the trunk. The weights 0.1 + 2 *
        // 0.45 add up to 1, so the result moves with the body.
        return p(kSpine) * 0.1f + (p(kLeftUpperArm) + p(kRightUpperArm)) * 0.45f;
    case kChest:
        // The four-point average needs all three optional neighbours; if one is missing, the upper
        // arms, which are required, replace them all.
        if (IsMapped(human, kNeck) && IsMapped(human, kLeftShoulder) && IsMapped(human, kRightShoulder))
            return (p(kChest) + p(kNeck) + p(kLeftShoulder) + p(kRightShoulder)) * 0.25f;
        return (p(kChest) + p(kLeftUpperArm) + p(kRightUpperArm)) * kThird;
    case kNeck: return Midpoint(human, global, kNeck, kHead);
    case kLeftShoulder: return Midpoint(human, global, kLeftShoulder, kLeftUpperArm);
    case kRightShoulder: return Midpoint(human, global, kRightShoulder, kRightUpperArm);
    case kLeftUpperArm: return Midpoint(human, global, kLeftUpperArm, kLeftLowerArm);
    case kRightUpperArm: return Midpoint(human, global, kRightUpperArm, kRightLowerArm);
    // The left side pairs the upper arm, not the lower arm, with the hand.
    case kLeftLowerArm: return Midpoint(human, global, kLeftUpperArm, kLeftHand);
    case kRightLowerArm: return Midpoint(human, global, kRightLowerArm, kRightHand);
    default: return p(static_cast<std::int32_t>(bone));
    }
}

float4 ComputeBodyRotation(const Human& human, const skeleton::SkeletonPose& global)
{
    const auto p = [&](std::int32_t b) { return Position(human, global, b); };
    // Right minus left, summed over hips and shoulders, so that a twist between the two is
    // averaged. The line from the middle of the hips to the middle of the shoulders gives up.
    float4 x = (p(kRightUpperLeg) - p(kLeftUpperLeg)) + (p(kRightUpperArm) - p(kLeftUpperArm));
    float4 y = (p(kLeftUpperArm) + p(kRightUpperArm)) * 0.5f - (p(kLeftUpperLeg) + p(kRightUpperLeg)) * 0.5f;
    x = math::Normalize3(x);
    y = math::Normalize3(y);
    // Parallel x and y leave no direction here. The test below is written as not greater than zero
    // so that a NaN also counts as having no frame.
    const float4 z = math::Normalize3(math::Cross(x, y));
    // Coincident hips and shoulders, or shoulders straight across from each other above nothing,
    // give no frame: the body keeps the reference rotation.
    if (!(math::Dot3(z, z) > 0.0f))
        return math::Identity();
    // The measured x need not be at right angles to y, so it is rebuilt from y and z. The up
    // direction is kept exactly, and x needs no normalizing as both factors are perpendicular unit
    // vectors.
    x = math::Cross(y, z);
    const float4 q = skeleton::QuaternionFromColumns(x, y, z);
    // Removing the reference rotation makes the reference pose itself come out as the identity,
    // whichever way the rig faces.
    return math::Normalize(math::QuatMul(q, math::QuatConj(human.m_RootX.q)));
}

xform ComputeHumanRootX(const Human& human, const skeleton::SkeletonPose& global)
{
    // The sum covers mapped bones only and divides the result, so the centre is a true average
    // even when the shares in use do not add up to 1.
    float massSum = 0.0f;
    float4 weighted{};
    for (std::int32_t bone = 0; bone < kBodyBoneCount; ++bone)
    {
        if (!IsMapped(human, bone))
            continue;
        const float mass = human.m_HumanBoneMass[bone];
        massSum += mass;
        weighted = weighted + ComputeBoneMassCenter(human, global, bone) * mass;
    }
    xform root;
    // Without any mass the centre is undefined; the hips stand for it.
    root.t = massSum > 0.0f ? weighted * math::Reciprocal(massSum) : Position(human, global, kHips);
    root.q = ComputeBodyRotation(human, global);
    return root;
}

void BuildHumanAxes(Human& human, const skeleton::SkeletonPose& global)
{
    // ComputeBodyRotation works relative to m_RootX, so that has to be the identity while the
    // reference itself is measured. With an old value left in, a second build would give a
    // relative rotation instead.
    human.m_RootX = math::IdentityX();
    human.m_RootX = ComputeHumanRootX(human, global);
    // A height above y = 0, so the reference pose has to stand on that plane for the scale to be
    // the body's.
    human.m_Scale = human.m_RootX.t.y;
    skeleton::Skeleton& skeleton = *human.m_Skeleton.Get();
    // Overwrites the human's own pose with the local form of the global one; m_SkeletonPose must
    // already point to a pose with room for every node.
    skeleton::SkeletonPoseComputeLocal(skeleton, global, *human.m_SkeletonPose.Get());
    for (std::int32_t bone = 0; bone < kBodyBoneCount; ++bone)
    {
        const std::int32_t node = human.m_HumanBoneIndex[bone];
        if (node < 0)
            continue;
        const Aim aim = BodyAim(human, global, bone);
        // Turns the aim bone into its node. Both a missing aim and an unmapped aim bone end up as
        // -1.
        const std::int32_t child = aim.bone < 0 ? -1 : human.m_HumanBoneIndex[aim.bone];
        // The side flag is true for right bones as well, because kBodyAxes already holds mirrored
        // rows for them.
        skeleton::SkeletonSetupAxes(skeleton, global, kBodyAxes[bone], node, child, true, aim.lengthFactor,
                                    human.m_RootX.q);
    }
}

void BuildHandAxes(const Hand& hand, const skeleton::SkeletonPose& global, skeleton::Skeleton& skeleton, bool left,
                   const float4& bodyRotation)
{
    for (std::uint32_t finger = 0; finger < kFingerCount; ++finger)
        for (std::uint32_t phalanx = 0; phalanx < kPhalanxCount; ++phalanx)
        {
            const std::uint32_t bone = finger * kPhalanxCount + phalanx;
            const std::int32_t node = hand.m_HandBoneIndex[bone];
            if (node < 0)
                continue;
            // Unlike BodyAim, this gives a skeleton node, which can be passed on without another
            // lookup.
            const auto [child, factor] = FingerAim(hand, finger, phalanx);
            skeleton::SkeletonSetupAxes(skeleton, global, kHandAxes[bone], node, child, left, factor, bodyRotation);
        }
}
} // namespace kinetra::human
