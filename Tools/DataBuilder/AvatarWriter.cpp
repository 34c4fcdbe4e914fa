/*
 * Builds an Avatar for each avatar description of a scene from a game object hierarchy that
 * already exists. CreateAvatars finds the root by its described id, lets AvatarBuilder fill the
 * new object, then places it in the shared file and lists it for preloading. The game objects must
 * therefore be created and entered in m_DescribedIDs before it runs.
 */
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/AvatarBuilder.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Transform.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/LevelAssets.h"

#include <string>
#include <vector>

namespace
{
// A humanoid described without skeleton bones takes the hierarchy's current local pose.
void TakeCurrentPose(Vorta::GameObject& root, HumanDescription& description)
{
    std::vector<AvatarBuilder::TransformRecord> records;
    AvatarBuilder::CollectTransforms(*root.GetTransform(), {}, records);
    for (const AvatarBuilder::TransformRecord& record : records)
    {
        const Transform& t = *record.transform;
        // Local values are taken, so each bone is described relative to its parent, as the
        // hierarchy stands at this moment.
        description.m_Skeleton.push_back({record.name, t.GetLocalPosition(), t.GetLocalRotation(), t.GetLocalScale()});
    }
}
} // namespace

bool DataBuilder::CreateAvatars(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    for (const AvatarDescription& description : scene.avatars)
    {
        const std::string where = scene.path + ": " + description.where;
        const auto found = m_DescribedIDs.find(description.root);
        // An unknown id, an object no longer loaded and one that is not a game object all end as
        // null and share the error below.
        Vorta::GameObject* root = found == m_DescribedIDs.end()
                                      ? nullptr
                                      : ObjectCast<Vorta::GameObject>(Object::FindLoaded(found->second));
        if (root == nullptr || root->GetTransform() == nullptr)
        {
            VORTA_ERROR("%s.root: no game object has the id \"%s\"", where.c_str(), description.root.c_str());
            return false;
        }
        auto* avatar = CreateBuiltObject<Avatar>(kMemAnimation, where, "animator");
        if (avatar == nullptr)
            return false;
        ResetAndAwakeNewObject(*avatar);
        avatar->SetName(description.name.c_str());
        // A copy, because TakeCurrentPose appends bones and the scene's description is const.
        HumanDescription human = description.description;
        if (description.human && !description.skeletonBonesGiven)
            TakeCurrentPose(*root, human);
        // BuildAvatar returns its complaint as text; an empty message means success.
        const std::string message = AvatarBuilder::BuildAvatar(
            *avatar, *root, human, description.human ? AvatarBuilder::kHuman : AvatarBuilder::kGeneric);
        if (!message.empty())
        {
            VORTA_ERROR("%s: %s", where.c_str(), message.c_str());
            return false;
        }
        avatar->AwakeAfterLoad(4);
        // Reached only after a successful build, so a failed avatar is neither placed, preloaded
        // nor findable by name.
        PlaceNext(assets.sharedFile, *avatar);
        assets.preloadAssets.push_back(avatar->GetInstanceID());
        NoteNamedAsset(scene.path, description.name, *avatar);
    }
    return true;
}
