/*
 * Gives scripts the loaded level, the level count and the start of a level load. The getters read
 * engine state directly; LoadLevelAsync first resolves the level to its files, then creates a
 * native operation and returns it in a managed handle. RegisterApplicationLevelBindings has to run
 * before scripts can call these members.
 */
#include "Runtime/Bindings/BehaviourBindings.h"

#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Loading/Player.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <string>

// VortaEngine.Application: the level-loading members.

namespace
{
int Application_get_loadedLevel()
{
    return GetLoadedLevel();
}

MonoString* Application_get_loadedLevelName()
{
    return NewScriptingStringFromStdString(GetLoadedLevelName());
}

MonoBoolean Application_get_isLoadingLevel()
{
    return BoolToScriptingBool(IsLoadingLevel());
}

int Application_get_levelCount()
{
    BuildSettings* buildSettings = GetBuildSettingsPtr();
    // Reads as 0 levels while no build settings exist.
    return buildSettings != nullptr ? buildSettings->GetLevelCount() : 0;
}

// Null, with the refusal logged, when the level cannot be loaded.
MonoObject* Application_LoadLevelAsync(MonoString* levelName, int index, MonoBoolean additive,
                                       MonoBoolean mustCompleteNextFrame)
{
    // A null name becomes an empty one, so LoadPlayerLevel decides from the name and the index
    // together.
    const std::string name = levelName != nullptr ? ScriptingStringToUTF8(levelName) : std::string();
    std::string levelPath;
    std::string sharedAssetsPath;
    // LoadPlayerLevel fills in both paths and this index; they are used only when it returns true.
    int levelIndex = -1;
    if (!LoadPlayerLevel(name, index, levelPath, sharedAssetsPath, levelIndex))
        return nullptr;
    // The additive flag picks the mode: true adds the level to what is loaded, false asks for a
    // single level.
    PreloadLevelOperation* operation =
        CreateLevelOperation(levelPath, sharedAssetsPath, levelIndex,
                             ScriptingBoolToBool(additive) ? kLoadAdditiveLevel : kLoadSingleLevel,
                             ScriptingBoolToBool(mustCompleteNextFrame));
    return WrapAsyncOperation(operation);
}

using InternalCalls::Add;
} // namespace

void RegisterApplicationLevelBindings()
{
    Add("VortaEngine.Application::get_loadedLevel", reinterpret_cast<const void*>(&Application_get_loadedLevel));
    Add("VortaEngine.Application::get_loadedLevelName", reinterpret_cast<const void*>(&Application_get_loadedLevelName));
    Add("VortaEngine.Application::get_isLoadingLevel", reinterpret_cast<const void*>(&Application_get_isLoadingLevel));
    Add("VortaEngine.Application::get_levelCount", reinterpret_cast<const void*>(&Application_get_levelCount));
    Add("VortaEngine.Application::LoadLevelAsync", reinterpret_cast<const void*>(&Application_LoadLevelAsync));
}
