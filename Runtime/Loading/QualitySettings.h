#pragma once

#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/SerializeTraits.h"

#include <string>
#include <vector>

// One quality level: the rendering trade-offs the renderers, cameras, shadows, particles,
// textures and the GL surface read.
struct QualitySetting
{
    std::string name;
    int pixelLightCount = 0;
    int shadows = 0;
    int shadowResolution = 0;
    int shadowProjection = 1;
    int shadowCascades = 1;
    float shadowDistance = 15.0f;
    int blendWeights = 1;
    int textureQuality = 1;
    int anisotropicTextures = 0;
    int antiAliasing = 0;
    int vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    float lodBias = 0.3f;
    int maximumLODLevel = 0;
    int particleRaycastBudget = 4;

    // Brings every field into its range.
    void CheckConsistency();

    static const char* GetTypeString() { return "QualitySetting"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

template <class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    constexpr uint32_t kLevelField = 0x800;
    transfer.SetVersion(2);
    transfer.Transfer(name, "name", kLevelField);
    transfer.Transfer(pixelLightCount, "pixelLightCount", kLevelField);
    transfer.Transfer(shadows, "shadows", kLevelField);
    transfer.Transfer(shadowResolution, "shadowResolution", kLevelField);
    transfer.Transfer(shadowProjection, "shadowProjection", kLevelField);
    transfer.Transfer(shadowCascades, "shadowCascades", kLevelField);
    transfer.Transfer(shadowDistance, "shadowDistance", kLevelField);
    transfer.Transfer(blendWeights, "blendWeights", kLevelField);
    transfer.Transfer(textureQuality, "textureQuality", kLevelField);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", kLevelField);
    transfer.Transfer(antiAliasing, "antiAliasing", kLevelField);
    transfer.Transfer(softParticles, "softParticles", kLevelField);
    transfer.Transfer(softVegetation, "softVegetation", kLevelField | 1);
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount", kLevelField);
    transfer.Transfer(lodBias, "lodBias", kLevelField);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", kLevelField);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", kLevelField);
    transfer.Align();
}

// The screen manager's current resolution.
struct ScreenResolution
{
    int width = 0;
    int height = 0;
    bool fullScreen = false;
    int refreshRate = 0;
};

// Where the current level is pushed. A null entry stands for a service that does not exist; the
// push skips it.
struct QualitySettingsServices
{
    // Mode 0 to 3.
    void (*setAnisotropicFilteringMode)(int mode) = nullptr;
    // With reload set, a changed limit removes every texture from the device and uploads it
    // again, then refreshes the procedural materials.
    void (*setMasterTextureLimit)(int limit, bool reload) = nullptr;
    // Answers false while the level-of-detail group manager does not exist.
    bool (*setLODBiasAndMaximumLevel)(float bias, int maximumLevel) = nullptr;
    bool (*getCurrentResolution)(ScreenResolution& resolution) = nullptr;
    void (*requestResolution)(int width, int height, bool fullScreen, int refreshRate) = nullptr;
};

// Main thread, when the services start.
void SetQualitySettingsServices(const QualitySettingsServices& services);
// The installed services, so that a subsystem can fill its own entries and keep the others.
const QualitySettingsServices& GetQualitySettingsServices();

// The project's quality levels and the index of the current one, which is remembered across
// runs in the preference "VortaGraphicsQuality" and applied when the settings wake and whenever
// the level or one of its values changes. An empty list has no current level: the index stays 0,
// nothing is applied or stored, and the current-level values read as those of a fresh level.
class QualitySettings : public GlobalGameManager
{
public:
    static constexpr int kClassID = 47;
    static constexpr const char* kPreferenceKey = "VortaGraphicsQuality";
    static constexpr int kDefaultLevelCount = 6;

    QualitySettings(MemLabelId label, int mode) : GlobalGameManager(label, mode) {}

    int GetClassID() const override { return kClassID; }
    // Restores the level from the preference and applies it without expensive changes.
    void AwakeAfterLoad(int awakeMode) override;
    // Gives an empty list the default levels, brings every level into range, clamps the index.
    void CheckConsistency() override;
    // The six default levels, current level "Good".
    void Reset() override;

    // Clamps the level into the list, stores it in the preference and applies it.
    void SetCurrentLevel(int level, bool applyExpensiveChanges);
    int GetCurrentLevel() const { return m_CurrentQuality; }
    int GetLevelCount() const { return static_cast<int>(m_QualitySettings.size()); }
    void IncreaseLevel(bool applyExpensiveChanges) { SetCurrentLevel(m_CurrentQuality + 1, applyExpensiveChanges); }
    void DecreaseLevel(bool applyExpensiveChanges) { SetCurrentLevel(m_CurrentQuality - 1, applyExpensiveChanges); }
    // Pushes the current level to its consumers; previousLevel -1 when there is none.
    void ApplySettings(int previousLevel, bool applyExpensiveChanges);
    std::vector<std::string> GetLevelNames() const;
    const QualitySetting& GetCurrent() const;
    float GetCurrentShadowDistance() const { return GetCurrent().shadowDistance; }

    // Setters of the current level; each does nothing while the list is empty.
    void SetPixelLightCount(int count);
    void SetSoftVegetation(bool enabled);
    void SetShadowProjection(int projection);
    void SetShadowCascades(int cascades);
    void SetShadowDistance(float distance);
    void SetAnisotropicTextures(int mode);
    void SetLODBias(float bias);
    void SetMaximumLODLevel(int level);
    void SetParticleRaycastBudget(int budget);
    void SetBlendWeights(int weights);
    void SetTextureQuality(int limit);
    void SetVSyncCount(int count);
    void SetAntiAliasing(int samples);

    // Stored layout version 5; references: none.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        GlobalGameManager::Transfer(transfer);
        transfer.SetVersion(5);
        transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", 0x800);
        transfer.Transfer(m_QualitySettings, "m_QualitySettings", 0x800);
        transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
    }

    static void RegisterClass();
    // Takes the place of the core's stand-in; after the core classes are enrolled.
    static void EnrolClass();
    static std::vector<QualitySetting> MakeDefaultLevels();

    std::vector<QualitySetting> m_QualitySettings;
    int m_StrippedMaximumLODLevel = 0;
    int m_CurrentQuality = 0;

protected:
    ~QualitySettings() override = default;

private:
    QualitySetting* CurrentForChange();
    // Stores a changed value, checks consistency, then applies cheaply.
    template <typename T>
    void ChangeAndApply(T QualitySetting::*field, T value);
    // Stores a changed value, checks consistency, then asks for the GL surface to be rebuilt.
    void ChangeAndRebuildSurface(int QualitySetting::*field, int value);
    int ClampedLevel(int level) const;
};

// The manager of slot 11; null until the global managers are preloaded.
QualitySettings* GetQualitySettingsPtr();
// For callers that run once the managers are preloaded; logs and gives null when not.
QualitySettings* GetQualitySettings();
