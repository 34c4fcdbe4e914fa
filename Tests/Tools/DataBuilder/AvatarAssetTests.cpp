// Avatars of a scene's "avatars", built on its hierarchy at build time: the stored avatar read back,
// and a description the avatar builder refuses stopping the build with the entry's path.
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Tests/Runtime/Animator/HumanoidRigFixture.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// The rig as the scene's game objects, each joint a child of its parent, the root with an id.
nlohmann::json RigObject(const char* name)
{
    // The position comes from the kHumanoidRig row whose name equals this one; a name with no row
    // simply gets no "transform".
    nlohmann::json object = {{"name", name}};
    for (const RigJoint& joint : kHumanoidRig)
        if (std::string(joint.name) == name)
            object["transform"] = {{"position", {joint.position.x, joint.position.y, joint.position.z}}};
    // The table is flat, so each level scans all of it for rows that name this object as parent
    // and recurses into them. The recursion ends at a joint no row names as parent, which needs
    // unique names and no cycles. The null check comes first because a std::string cannot be made
    // from a null parent.
    nlohmann::json children = nlohmann::json::array();
    for (const RigJoint& joint : kHumanoidRig)
        if (joint.parent != nullptr && std::string(joint.parent) == name)
            children.push_back(RigObject(joint.name));
    // A leaf leaves the key out instead of storing an empty array.
    if (!children.empty())
        object["children"] = children;
    return object;
}

// The human mapping of the rig: joints without a human name stay in the hierarchy but get no
// entry. skip is compared with the human name, not the joint name, and null keeps every mapped
// joint.
nlohmann::json HumanBones(const char* skip = nullptr)
{
    nlohmann::json bones = nlohmann::json::array();
    for (const RigJoint& joint : kHumanoidRig)
        if (joint.humanName != nullptr && (skip == nullptr || std::string(joint.humanName) != skip))
            bones.push_back({{"boneName", joint.name}, {"humanName", joint.humanName}});
    return bones;
}

// Owns the avatar it holds, so it is filled through a reference: a copy would destroy the same
// object twice.
struct BuiltAvatar
{
    Avatar* avatar = nullptr; // read back from its file; destroyed with the fixture
    // The avatar's own bytes, cut out of the built file, for comparison with a fresh write of the
    // read-back object.
    std::vector<uint8_t> stored;

    ~BuiltAvatar()
    {
        // Still null when the build was refused before anything was read back.
        if (avatar != nullptr)
            DestroyObjectNow(avatar);
    }
};

// Builds a scene of the rig and the avatars; false with the builder's log when it fails.
bool BuildAvatars(TemporaryFolder& folder, const nlohmann::json& avatars, const char* name, BuiltAvatar& out,
                  std::string& log)
{
    nlohmann::json scene = {{"gameObjects", {RigObject("Rig")}}, {"avatars", avatars}};
    // Only the root carries an id; it is what the "root": "rig" of an avatar entry resolves to.
    scene["gameObjects"][0]["id"] = "rig";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the project is parsed.
    std::ofstream(folder / "S.json") << scene.dump();
    ProjectDescription project;
    if (!ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project, "", ""))
        return false;
    DataBuilder builder;
    // Must exist before CreateObjects, since the refusal text handed back in log is what it
    // captures.
    LogCapture capture;
    const std::string data = folder / "Data";
    std::filesystem::create_directories(data);
    // Files are written only once every object was created; either step failing ends with the
    // captured messages.
    if (!builder.CreateObjects(project) || !builder.WriteFiles(data))
    {
        log = capture.AllMessages();
        return false;
    }
    // The builder's objects are still loaded, so the entry is found in memory by class and name.
    // That object only tells which file and path ID to open; the avatar handed out is read anew
    // from disk.
    for (size_t fileIndex = 0; fileIndex < builder.GetFiles().size(); ++fileIndex)
        for (const BuiltFile::Entry& entry : builder.GetFiles()[fileIndex].objects)
        {
            Object* object = Object::FindLoaded(entry.instanceID);
            if (object->GetCachedClassID() != Avatar::kClassID || std::string(object->GetName()) != name)
                continue;
            SerializedFile file;
            const std::string path = data + "/" + builder.GetFiles()[fileIndex].fileName;
            EXPECT_TRUE(file.OpenFromPath(path, nullptr,
                                          kSerializedFileCacheBlockSize, 2, 0, 0));
            const SerializedObjectInfo& info = *file.FindObject(entry.pathID);
            std::ifstream in(path, std::ios::binary);
            std::vector<uint8_t> all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // byteStart counts from the beginning of the whole file, so the slice can be taken
            // straight from its bytes.
            out.stored.assign(all.begin() + std::ptrdiff_t(info.byteStart),
                              all.begin() + std::ptrdiff_t(info.byteStart + info.byteSize));
            out.avatar = ReadBack<Avatar>(file, info);
            return true;
        }
    // Reached when the build succeeded but held no such avatar, so a caller printing the log sees
    // that and not an empty text.
    log = "no avatar named " + std::string(name);
    return false;
}

TEST(AvatarAssets, HumanAndGenericAvatarsAreBuiltOnTheHierarchyAndReadBackWhole)
{
    TemporaryFolder folder;
    // Both avatars go into one build, because the Python reader below is asked for both from the
    // same folder.
    const nlohmann::json avatars = {
        {{"name", "Body"}, {"root", "rig"}, {"human", {{"humanBones", HumanBones()}, {"feetSpacing", 0.02}}}},
        {{"name", "Plain"}, {"root", "rig"}, {"generic", {{"rootMotion", "Hips"}}}},
    };
    std::string log;
    BuiltAvatar body;
    ASSERT_TRUE(BuildAvatars(folder, avatars, "Body", body, log)) << log;
    ASSERT_TRUE(body.avatar->IsHuman());
    EXPECT_EQ(body.avatar->GetConstant()->m_Human.Get()->m_FeetSpacing, 0.02f);
    // Human bone 0 is the hips; node 0 is the added root, which puts them at node 1.
    EXPECT_EQ(body.avatar->GetHumanBoneNodeIndex(0), 1) << "the hips under the added root";
    EXPECT_EQ(body.avatar->StringFromID(body.avatar->GetConstant()->m_AvatarSkeleton.Get()->m_ID.Get()[2]), "Root/Hips");
    // Without skeleton bones the reference pose is the hierarchy's: the hips a metre up.
    EXPECT_EQ(body.avatar->GetConstant()->m_AvatarSkeletonPose.Get()->m_X.Get()[2].t.y, 1.0f);
    EXPECT_GT(body.avatar->GetHumanScale(), 0.5f);
    // A field lost, reordered or changed in reading would alter the bytes written here, even one
    // that no expectation above looks at.
    EXPECT_EQ(WriteObject(*body.avatar, kReadWriteFromSerializedFile), body.stored)
        << "read and written again, the built avatar keeps its bytes";

    // The independent reader decodes both from the folder, every count and index checked.
    const std::string reader = std::string("/usr/bin/python3 ") + SourceFolder() +
                               "/Tests/Tools/read_serialized_file.py --avatars --avatar Body:human --avatar Plain " +
                               (folder / "Data");
    // The result is 0 only when the script ran and exited with success, so a missing interpreter
    // fails here as well.
    EXPECT_EQ(std::system(reader.c_str()), 0) << reader;

    // The second build writes the same file names, so it gets its own folder and leaves the first
    // one's files alone.
    TemporaryFolder other;
    BuiltAvatar plain;
    ASSERT_TRUE(BuildAvatars(other, avatars, "Plain", plain, log)) << log;
    EXPECT_FALSE(plain.avatar->IsHuman());
    EXPECT_TRUE(plain.avatar->HasRootMotion());
    // The description names the transform "Hips"; the avatar stores its index, 2, the same place
    // where the human avatar's skeleton has "Root/Hips".
    EXPECT_EQ(plain.avatar->GetConstant()->m_RootMotionBoneIndex, 2);
}

TEST(AvatarAssets, ARefusedAvatarStopsTheBuildWithItsPath)
{
    // The first two cases are refused by the avatar builder, whose message follows the entry's
    // path. The third fails while its "root" is resolved, so the path goes down to that key and no
    // builder is named.
    const struct
    {
        const char* what;
        nlohmann::json avatar;
        const char* message;
    } cases[] = {
        {"a required bone missing",
         {{"name", "Body"}, {"root", "rig"}, {"human", {{"humanBones", HumanBones("Head")}}}},
         "S.json: avatars[0]: AvatarBuilder 'Rig': Required human bone 'Head' not found"},
        {"a root motion transform that is not there",
         {{"name", "Plain"}, {"root", "rig"}, {"generic", {{"rootMotion", "Tail"}}}},
         "S.json: avatars[0]: AvatarBuilder 'Rig': Cannot find root motion transform 'Tail'"},
        {"a root no game object has", {{"name", "Plain"}, {"root", "nobody"}, {"generic", nlohmann::json::object()}},
         "S.json: avatars[0].root: no game object has the id \"nobody\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        std::string log;
        BuiltAvatar built;
        // The explicit array keeps the single entry a list, which is why each expected path says
        // avatars[0]. The name "Plain" serves the "Body" case too, since it is looked up only
        // after a build that succeeds.
        EXPECT_FALSE(BuildAvatars(folder, nlohmann::json::array({c.avatar}), "Plain", built, log));
        // Needed beside the false result: had the "Body" case built, the lookup would also return
        // false, but with "no avatar named Plain" in the log.
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
}
} // namespace
