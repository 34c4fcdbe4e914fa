#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

#include <string>
#include <vector>

class Avatar;
class Transform;
namespace Vorta
{
class GameObject;
}

// Joint limits a description gives one human bone, in degrees.
struct HumanLimit
{
    Vector3f m_Min = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_Max = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_Center = Vector3f(0.0f, 0.0f, 0.0f); // carried, not used
    float m_AxisLength = 0.0f;                        // carried, not used
    bool m_UseCustomLimit = false;                    // false keeps the model's default limits
};

// Which transform (by name) plays which human bone (one of the 54 names scripts use).
struct HumanBone
{
    std::string m_BoneName;
    std::string m_HumanName;
    HumanLimit m_Limit;
};

// The reference pose of one transform, by name.
struct SkeletonBone
{
    std::string m_Name;
    Vector3f m_Position = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_Rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    bool m_TransformModified = false; // carried, not used
};

struct HumanDescription
{
    std::vector<HumanBone> m_Human;
    std::vector<SkeletonBone> m_Skeleton;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    std::string m_RootMotionBoneName; // generic avatars only
};

// Builds avatars from a game object hierarchy: a humanoid from a description mapping human bones
// onto its transforms, or a plain skeleton with an optional root-motion bone. Main thread.
class AvatarBuilder
{
public:
    enum Kind
    {
        kHuman,
        kGeneric,
    };

    // One transform of the hierarchy, in depth-first pre-order (a parent before its children).
    struct TransformRecord
    {
        std::string name;
        std::string path; // names from below the scene's top-most ancestor, joined by "/"
        Transform* transform;
    };

    // Builds into `avatar` (which adopts the constant and tells its users). The empty message on
    // success; otherwise the first problem, "AvatarBuilder '<root name>': ...", with the avatar
    // untouched.
    static std::string BuildAvatar(Avatar& avatar, Vorta::GameObject& root, const HumanDescription& description,
                                   Kind kind);

    // The checks that run before anything is built; the records collected for the skeleton.
    static std::string CollectAndValidate(Vorta::GameObject& root, const HumanDescription& description, Kind kind,
                                          std::vector<TransformRecord>& records);
    static std::string ValidateDescription(const HumanDescription& description);
    static std::string ValidateHumanTransforms(const HumanDescription& description,
                                               const std::vector<TransformRecord>& records);
    // Every transform from `root` down whose name the filter holds (every one when it is empty).
    static void CollectTransforms(Transform& root, const std::vector<std::string>& filter,
                                  std::vector<TransformRecord>& records);
};
