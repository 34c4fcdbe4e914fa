#pragma once

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/PPtr.h"

#include <cstdint>
#include <vector>

class AwakeQueue;
class Texture2D;

enum LightmapsMode
{
    kSingleLightmapsMode = 0,
    kDualLightmapsMode = 1,
    kDirectionalLightmapsMode = 2,
    kRNMMode = 3,
};

// The display name of a mode for messages ("Single Lightmaps" ...); "Unknown" outside 0..3.
const char* LightmapsModeName(int mode);

struct LightmapData
{
    static const char* GetTypeString() { return "LightmapData"; }

    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;
    // Not stored; none in the running game.
    PPtr<Texture2D> m_ThirdLightmap;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};

// The baked lightmaps of the loaded scene (manager slot 20), its lightmap mode, baked colour
// space and light-probe set. Renderers refer to a lightmap by index into the list; the render
// loops bind them through the cache of device texture IDs (three per entry) kept here.
class LightmapSettings : public LevelGameManager
{
public:
    static constexpr int kClassID = 157;
    // Levels appended together hold at most this many lightmaps (indices 0..253).
    static constexpr int kMaxLightmaps = 254;

    LightmapSettings(MemLabelId label, int mode) : LevelGameManager(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    void AwakeAfterLoad(int awakeMode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        LevelGameManager::Transfer(transfer);
        transfer.Transfer(m_LightProbes, "m_LightProbes");
        transfer.Transfer(m_Lightmaps, "m_Lightmaps");
        transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
        transfer.Transfer(m_BakedColorSpace, "m_BakedColorSpace");
        transfer.Transfer(m_UseDualLightmapsInForward, "m_UseDualLightmapsInForward");
        transfer.Align();
    }

    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const std::vector<LightmapData>& lightmaps);
    // Appends the entries of a level loaded in addition, up to the limit (logged when cut).
    void AppendLightmaps(const std::vector<LightmapData>& lightmaps);
    int GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }
    int GetBakedColorSpace() const { return m_BakedColorSpace; }
    void SetBakedColorSpace(int space) { m_BakedColorSpace = space; }
    bool GetUseDualLightmapsInForward() const
    {
        return m_LightmapsMode == kDualLightmapsMode && m_UseDualLightmapsInForward;
    }
    void SetUseDualLightmapsInForwardFlag(bool use) { m_UseDualLightmapsInForward = use; }
    // The light-probe set (class LightProbes), loaded when needed; null for none.
    Object* GetLightProbes() const;
    void SetLightProbes(Object* probes);

    // Three device texture IDs per entry (0 for none), rebuilt on every change of the list.
    const std::vector<uint32_t>& GetLightmapTextureIDs() const { return m_TextureIDs; }
    int GetCachedLightmapCount() const { return m_CachedCount; }
    void RebuildLightmapTextureIDs();

protected:
    ~LightmapSettings() override = default;

private:
    std::vector<uint32_t> m_TextureIDs;
    int m_CachedCount = 0;
    PPtr<Object> m_LightProbes;
    std::vector<LightmapData> m_Lightmaps;
    int m_LightmapsMode = kDualLightmapsMode;
    int m_BakedColorSpace = 0;
    bool m_UseDualLightmapsInForward = false;
};

// Null while the current level has none.
LightmapSettings* GetLightmapSettingsPtr();

// The level-completion step of an additive load: appends the loaded settings' lightmaps to the
// current ones, warning when the modes differ (the current mode stays) and shifting the lightmap
// index of the loaded objects by the current count through the "ShiftLightmapIndex" message.
void MergeLoadedLightmapsIntoCurrent(Object& loadedLightmapSettings, AwakeQueue& queue);

// Marks where probes were placed when the scene was made; carries no probe data in the player
// and is never registered for updates.
class LightProbeGroup : public Behaviour
{
public:
    static constexpr int kClassID = 220;

    LightProbeGroup(MemLabelId label, int mode) : Behaviour(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
    }

protected:
    ~LightProbeGroup() override = default;
};
