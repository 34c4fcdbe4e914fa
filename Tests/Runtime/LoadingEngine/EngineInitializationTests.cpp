#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Textures/Texture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Runtime/LoadingEngine/EngineEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
size_t CountOf(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

int s_Announced = 0;
void CountAnnouncement()
{
    ++s_Announced;
}

TEST(EngineInitializationTest, StartupRegistersEveryLibrarysClassesAndTheManagerSlots)
{
    // A core class, the loading library's resource manager and their bases.
    EXPECT_NE(Object::FindClassInfo(4), nullptr);
    ASSERT_NE(Object::FindClassInfo(ResourceManager::kClassID), nullptr);
    EXPECT_TRUE(Object::IsDerivedFrom(ResourceManager::kClassID, 6));
    EXPECT_EQ(ManagerTable::GetClassID(kResourceManagerSlot), ResourceManager::kClassID);
    EXPECT_EQ(ManagerTable::GetClassID(kPlayerSettingsSlot), 129);
    EXPECT_TRUE(GetMessageDispatchTable().IsFinalized());
    EXPECT_TRUE(IsEngineGraphicsInitialized());
    EXPECT_GE(GetJobScheduler().GetWorkerCount(), 0);
}

// The code of a base class (its message handlers, its stored form, its virtual calls) acts on
// every object registered under it: no class may be smaller than its base, and an object made
// for a class under a renderer, texture or material is one of those in C++.
TEST(EngineInitializationTest, EveryClassIsAtLeastTheSizeOfItsBaseAndProducesAnObjectOfIt)
{
    std::vector<std::string> smaller, notOfTheirBase;
    for (int classID = 0; classID < kMaxClassIDCount; ++classID)
    {
        const ClassInfo* info = Object::FindClassInfo(classID);
        if (info == nullptr || info->base == nullptr)
            continue;
        if (info->size < info->base->size)
            smaller.push_back(std::string(info->name) + " (" + std::to_string(info->size) + " bytes) under " +
                              info->base->name + " (" + std::to_string(info->base->size) + ")");
        if (info->isAbstract)
            continue;
        const bool renderer = Object::IsDerivedFrom(classID, Renderer::kClassID);
        const bool texture = Object::IsDerivedFrom(classID, Texture::kClassID);
        const bool material = Object::IsDerivedFrom(classID, Material::kClassID);
        if (!renderer && !texture && !material)
            continue;
        LogCapture quiet;
        Object* object = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
        if (object == nullptr)
        {
            notOfTheirBase.push_back(std::string(info->name) + " (none made)");
            continue;
        }
        EXPECT_EQ(object->GetClassID(), classID);
        if ((renderer && dynamic_cast<Renderer*>(object) == nullptr) ||
            (texture && dynamic_cast<Texture*>(object) == nullptr) ||
            (material && dynamic_cast<Material*>(object) == nullptr))
            notOfTheirBase.push_back(info->name);
        DestroyObjectNow(object);
    }
    EXPECT_EQ(smaller, std::vector<std::string>{});
    EXPECT_EQ(notOfTheirBase, std::vector<std::string>{});
    // The classes this player has no module for are among them.
    for (const char* name : {"SkinnedMeshRenderer", "ParticleRenderer", "ProceduralMaterial", "ProceduralTexture"})
        EXPECT_NE(Object::ClassIDOfCString(name), -1) << name;
}

TEST(EngineInitializationTest, StartupRegistersTheFieldRenamesOfTheClassesItEnrols)
{
    // The script component class's: a GUI skin stored with the earlier field name still reads.
    EXPECT_EQ(FindFieldNameConversions("GUISkin", "m_CustomStyles"), (std::set<std::string>{"customStyles"}));
    EXPECT_EQ(FindFieldNameConversions("PlayerSettings", "defaultScreenWidthWeb"),
              (std::set<std::string>{"defaultWebScreenWidth"}));
    // The skinned mesh renderer's: its mesh and off-screen animation flag under their earlier names.
    EXPECT_EQ(FindFieldNameConversions("SkinnedMeshRenderer", "m_Mesh"), (std::set<std::string>{"m_LodMesh"}));
    EXPECT_EQ(FindFieldNameConversions("SkinnedMeshRenderer", "m_DisableAnimationWhenOffscreen"),
              (std::set<std::string>{"m_Animation"}));
}

TEST(EngineInitializationTest, GraphicsStartupPrintsTheVersionOnceAndRunsOnce)
{
    EXPECT_EQ(CountOf(EngineEnvironment::StartupConsole(), "Initialize engine version: 4.3.1f1 (cebd4d9b5122)\n"), 1u);

    s_Announced = 0;
    GlobalCallbacks::Get().initializedGraphics.Register(CountAnnouncement);
    LogCapture console;
    EXPECT_TRUE(InitializeEngineGraphics());
    EXPECT_TRUE(InitializeEngineGraphics());
    EXPECT_EQ(console.Text(), "");
    EXPECT_EQ(s_Announced, 0);
    GlobalCallbacks::Get().initializedGraphics.Unregister(CountAnnouncement);
}

TEST(EngineInitializationTest, HostTicksAreNanosecondsOfTheMonotonicClock)
{
    EXPECT_EQ(TicksToNanoseconds(0), 0u);
    EXPECT_EQ(TicksToNanoseconds(1234567890123ull), 1234567890123ull);
    const uint64_t first = GetHostClockTicks();
    const uint64_t second = GetHostClockTicks();
    EXPECT_GE(second, first);
}
} // namespace
