#include "Tools/DataBuilder/ObjectWriter.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"

bool WriteObjectBytes(Object& object, const ReferenceToFile& toFileReference, std::vector<uint8_t>& bytes,
                      const std::string& fileName)
{
    VORTA_ERROR("%s: the engine has no binary write transfer yet; cannot write the %s \"%s\"", fileName.c_str(),
                object.GetClassName(), object.GetName());
    return false;
}

bool ApplyObjectFields(Object& object, const nlohmann::json& fields, const std::string& where)
{
    VORTA_ERROR("%s: setting fields by name needs the class's transfer, which the engine does not have yet",
                where.c_str());
    return false;
}

bool SetPreloadAssets(Object& preloadData, const std::vector<int>& assetInstanceIDs)
{
    VORTA_WARNING("PreloadData has no asset list in this engine yet; its %zu assets are not listed",
                  assetInstanceIDs.size());
    return true;
}

bool SetBuildSettingsLevels(Object& buildSettings, const std::vector<std::string>& levelPaths)
{
    VORTA_WARNING("BuildSettings has no level list in this engine yet; its %zu levels are not listed",
                  levelPaths.size());
    return true;
}
