#pragma once

#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/SerializeTraits.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What was built into the player: the levels in build order, the build's capability flags, the
// engine version the data was built with and the serialization hash of every engine class in
// the build. Read from "mainData" and never changed at run time.
class BuildSettings : public GlobalGameManager
{
public:
    static constexpr int kClassID = 141;

    BuildSettings(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    // Derives the level file names and the packed version number from the stored data.
    void AwakeAfterLoad(int awakeMode) override;

    // The level's serialized file; "" for an index outside the list.
    std::string GetLevelPathName(int levelIndex) const;
    // The last path component of the level's scene path without its extension; "" outside the list.
    std::string GetLevelName(int levelIndex) const;
    // The first level whose name equals the given one ignoring ASCII case; -1 when none.
    int GetLevelIndexByName(const std::string& name) const;
    // 0 for a class the build does not list.
    uint32_t GetClassHash(int classID) const;
    int GetLevelCount() const { return static_cast<int>(levels.size()); }
    uint32_t GetBuildVersionNumber() const { return m_VersionNumber; }

    // Stored layout version 2; references: none.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();
    // Takes the place of the core's stand-in; after the core classes are enrolled.
    static void EnrolClass();

    // Scene path of each level; the index is the level index.
    std::vector<std::string> levels;
    std::vector<std::string> m_LevelFileNames;
    // Ascending by class ID.
    std::vector<std::pair<int32_t, uint32_t>> runtimeClassHashes;
    bool hasRenderTexture = true;
    uint8_t m_ReservedA[2] = {};
    bool enableDynamicBatching = true;
    uint8_t m_ReservedB[5] = {};
    bool hasShadows = true;
    bool hasSoftShadows = true;
    bool hasLocalLightShadows = true;
    bool isDebugBuild = true;
    bool usesOnMouseEvents = true;
    std::string m_AuthToken;
    uint32_t m_VersionNumber;
    std::string m_Version;

protected:
    ~BuildSettings() override = default;

private:
    // The class hashes in their stored form, a "map" of (class ID, hash) pairs.
    struct StoredClassHashes
    {
        std::vector<std::pair<int32_t, uint32_t>>& entries;

        static const char* GetTypeString() { return "map"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.TransferSTLStyleArray(entries);
        }
    };

    // A map is sorted by its keys whatever order a file lists them in; the first of equal keys wins.
    void SortClassHashes();
};

template <class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(levels, "levels");
    transfer.Transfer(hasRenderTexture, "hasRenderTexture");
    transfer.Transfer(m_ReservedA[0], "m_Reserved0");
    transfer.Transfer(m_ReservedA[1], "m_Reserved1");
    transfer.Transfer(m_ReservedB[0], "m_Reserved2");
    transfer.Transfer(m_ReservedB[1], "m_Reserved3");
    transfer.Transfer(m_ReservedB[2], "m_Reserved4");
    transfer.Transfer(m_ReservedB[3], "m_Reserved5");
    transfer.Transfer(hasShadows, "hasShadows");
    transfer.Transfer(hasSoftShadows, "hasSoftShadows");
    transfer.Transfer(hasLocalLightShadows, "hasLocalLightShadows");
    transfer.Transfer(m_ReservedB[4], "m_Reserved6");
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(m_AuthToken, "m_AuthToken");
    StoredClassHashes hashes{runtimeClassHashes};
    transfer.Transfer(hashes, "runtimeClassHashes");
    if (transfer.IsReading())
        SortClassHashes();
}

// The manager of slot 10, which the loaders of the global managers fill; null before then.
BuildSettings* GetBuildSettingsPtr();
// For callers that run once the global managers are loaded; logs and gives null when not.
BuildSettings* GetBuildSettings();
