/*
 * Turns the stored build data into the forms the queries use and answers lookups by level index,
 * level name and class ID. Reading fills the stored fields and sorts the class hashes;
 * AwakeAfterLoad must then run, because the level file names and the packed version number come
 * from it. The level queries rely on two parallel lists, scene paths and file names, that share
 * one index. Lookups that find nothing return an empty string, -1 or 0 and log nothing.
 */
#include "Runtime/Loading/BuildSettings.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Core/VersionString.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"

#include <algorithm>

namespace
{
constexpr const char kDefaultVersion[] = "1.6.0";

// The last path component without its extension; a "." inside a directory name is no extension.
std::string LevelNameOfPath(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Searched after the directories are cut off, so "Scenes/v1.2/Intro" gives "Intro" and not
    // "Scenes/v1".
    size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

bool IsInside(int index, size_t count)
{
    return index >= 0 && static_cast<size_t>(index) < count;
}
} // namespace

BuildSettings::BuildSettings(MemLabelId label, int mode)
    : GlobalGameManager(label, mode), m_VersionNumber(ParseVersionString(kDefaultVersion)), m_Version(kDefaultVersion)
{
}

void BuildSettings::AwakeAfterLoad(int awakeMode)
{
    m_LevelFileNames = levels;
    if (m_LevelFileNames.empty())
    {
        // A build without levels still answers level 0 from the global-manager file.
        m_LevelFileNames.push_back("mainData");
        // The empty path keeps both lists at one entry, so the level count is 1 and level 0 has an
        // empty name.
        levels.push_back(std::string());
    }
    else
    {
        // The first level lives in the global-manager file, so numbering starts one later: three
        // levels become "mainData", "level0" and "level1".
        m_LevelFileNames[0] = "mainData";
        for (size_t i = 1; i < m_LevelFileNames.size(); ++i)
            m_LevelFileNames[i] = FormatString("level%d", static_cast<int>(i - 1));
    }
    // Reading may have replaced the default version text, so the number is derived again.
    m_VersionNumber = ParseVersionString(m_Version.c_str());
}

std::string BuildSettings::GetLevelPathName(int levelIndex) const
{
    return IsInside(levelIndex, m_LevelFileNames.size()) ? m_LevelFileNames[static_cast<size_t>(levelIndex)]
                                                         : std::string();
}

std::string BuildSettings::GetLevelName(int levelIndex) const
{
    return IsInside(levelIndex, levels.size()) ? LevelNameOfPath(levels[static_cast<size_t>(levelIndex)])
                                               : std::string();
}

int BuildSettings::GetLevelIndexByName(const std::string& name) const
{
    for (size_t i = 0; i < levels.size(); ++i)
        if (CompareIgnoringAsciiCase(LevelNameOfPath(levels[i]).c_str(), name.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

uint32_t BuildSettings::GetClassHash(int classID) const
{
    // The binary search needs the ascending order that SortClassHashes establishes after reading.
    auto found = std::lower_bound(runtimeClassHashes.begin(), runtimeClassHashes.end(), classID,
                                  [](const std::pair<int32_t, uint32_t>& entry, int key) { return entry.first < key; });
    return found != runtimeClassHashes.end() && found->first == classID ? found->second : 0;
}

void BuildSettings::SortClassHashes()
{
    auto byClassID = [](const std::pair<int32_t, uint32_t>& a, const std::pair<int32_t, uint32_t>& b) {
        return a.first < b.first;
    };
    // An ascending list is left as it is, repeated IDs included; GetClassHash still finds the
    // first of them.
    if (std::is_sorted(runtimeClassHashes.begin(), runtimeClassHashes.end(), byClassID))
        return;
    // The stable sort keeps equal IDs in file order, so unique retains the first: (5, a), (2, b),
    // (5, c) becomes (2, b), (5, a).
    std::stable_sort(runtimeClassHashes.begin(), runtimeClassHashes.end(), byClassID);
    auto sameClass = [](const std::pair<int32_t, uint32_t>& a, const std::pair<int32_t, uint32_t>& b) {
        return a.first == b.first;
    };
    runtimeClassHashes.erase(std::unique(runtimeClassHashes.begin(), runtimeClassHashes.end(), sameClass),
                             runtimeClassHashes.end());
}

void BuildSettings::RegisterClass()
{
    // The base class is registered first, and only when it has no class info yet.
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClassType(kClassID, GlobalGameManager::kClassID, "BuildSettings", sizeof(BuildSettings),
                              ProduceObject<BuildSettings>, false);
    ::RegisterTransferFunctions<BuildSettings>();
}

void BuildSettings::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

BuildSettings* GetBuildSettingsPtr()
{
    return ObjectCast<BuildSettings>(ManagerTable::GetManager(kBuildSettingsSlot));
}

BuildSettings* GetBuildSettings()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    VORTA_FAIL_COND_V(settings == nullptr, nullptr, "the build settings are not loaded");
    return settings;
}
