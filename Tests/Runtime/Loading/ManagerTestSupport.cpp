#include "Tests/Runtime/Loading/ManagerTestSupport.h"

#include "Runtime/Core/ComponentRequirements.h"
#include "Runtime/Core/CoreClassList.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Loading/TimeManager.h"

#include <gtest/gtest.h>

namespace
{
class ManagerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Object::StaticInitialize();
        InitializeTagTables();
        InitializeComponentRequirementTable();
        RegisterAllCoreClasses();
        TimeManager::EnrolClass();
        InputManager::EnrolClass();
        BuildSettings::EnrolClass();
        PlayerSettings::EnrolClass();
        QualitySettings::EnrolClass();
        Object::RegisterAllClassTypes();
        InitializeManagerTableClassIDs();
        MessageDispatchTable::Create();
        Object::CallClassInitializers();
        Object::CallClassPostInitializers();
        GetMessageDispatchTable().Finalize();
    }

    void TearDown() override
    {
        Object::CallClassCleanups();
        CleanupComponentRequirementTable();
        CleanupTagTables();
        Object::StaticDestroy();
        FreeMessageDescriptorList();
    }
};

[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new ManagerEnvironment);
} // namespace
