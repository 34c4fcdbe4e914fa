/*
 * Holds the rules that keep quality levels in range and pushes the current level to the rest of
 * the engine. The targets are function pointers in one shared table, s_Services, and a null entry
 * is skipped, so levels can be loaded and changed before a service exists. Loading and level
 * switches end in ApplySettings, which pushes the cheap values and, on request, asks for the
 * screen resolution again when anti-aliasing or vertical sync differ. Setters edit the current
 * level in place: some just store the value, others correct all levels and push, and two request
 * the resolution again instead.
 */
#include "Runtime/Loading/QualitySettings.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/PreferenceBool.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"

#include <algorithm>

namespace
{
QualitySettingsServices s_Services;

// Cascades and blend weights come in 1, 2 or 4.
int OneTwoOrFour(int value)
{
    // Zero and negative values become 1, 3 drops to 2, and 5 or more becomes 4.
    if (value <= 0)
        return 1;
    if (value > 4)
        return 4;
    return value == 3 ? 2 : value;
}

// Rounds down to a supported sample count: 1 gives 0 (off), 3 gives 2, 6 gives 4 and 16 gives 8.
int MultisampleCount(int samples)
{
    if (samples < 2)
        return 0;
    if (samples < 4)
        return 2;
    if (samples < 8)
        return 4;
    return 8;
}

// Written so that a NaN from a file also lands on 0.
float AtLeastZero(float value)
{
    return value >= 0.0f ? value : 0.0f;
}

// Requests the resolution already in use, so the surface is set up again with the level's present
// anti-aliasing and vertical sync. Nothing is requested when either callback is absent or the
// current resolution can't be read.
void RequestCurrentResolutionAgain()
{
    ScreenResolution current;
    if (s_Services.getCurrentResolution == nullptr || s_Services.requestResolution == nullptr ||
        !s_Services.getCurrentResolution(current))
        return;
    s_Services.requestResolution(current.width, current.height, current.fullScreen, current.refreshRate);
}
} // namespace

void SetQualitySettingsServices(const QualitySettingsServices& services)
{
    // The whole table is replaced, so an entry left null in the argument switches off a service
    // installed earlier.
    s_Services = services;
}

const QualitySettingsServices& GetQualitySettingsServices()
{
    return s_Services;
}

void QualitySetting::CheckConsistency()
{
    pixelLightCount = std::max(pixelLightCount, 0);
    shadows = std::clamp(shadows, 0, 2);
    shadowResolution = std::clamp(shadowResolution, 0, 3);
    shadowProjection = std::clamp(shadowProjection, 0, 1);
    shadowCascades = OneTwoOrFour(shadowCascades);
    shadowDistance = AtLeastZero(shadowDistance);
    blendWeights = OneTwoOrFour(blendWeights);
    textureQuality = std::clamp(textureQuality, 0, 10);
    anisotropicTextures = std::clamp(anisotropicTextures, 0, 3);
    antiAliasing = MultisampleCount(antiAliasing);
    vSyncCount = std::clamp(vSyncCount, 0, 2);
    // The comparison is false for NaN, so a NaN bias becomes 0 here as well.
    lodBias = lodBias > 0.0f ? lodBias : 0.0f;
    maximumLODLevel = std::clamp(maximumLODLevel, 0, 7);
}

std::vector<QualitySetting> QualitySettings::MakeDefaultLevels()
{
    // One row of the table below. The rows are filled by position, so the order of these members
    // must match the order of the values. Shadow projection and maximum LOD level have no column
    // because they are the same for all the default levels; the loop sets them.
    struct Column
    {
        const char* name;
        int pixelLightCount, shadows, shadowResolution, shadowCascades;
        float shadowDistance;
        int blendWeights, textureQuality, anisotropicTextures, antiAliasing, vSyncCount;
        bool softParticles, softVegetation;
        float lodBias;
        int particleRaycastBudget;
    };
    // These values already satisfy QualitySetting::CheckConsistency, which leaves them unchanged.
    static const Column kColumns[kDefaultLevelCount] = {
        {"Fastest", 0, 0, 0, 1, 15.0f, 1, 1, 0, 0, 0, false, false, 0.3f, 4},
        {"Fast", 0, 0, 0, 1, 20.0f, 2, 0, 0, 0, 0, false, false, 0.4f, 16},
        {"Simple", 1, 1, 0, 1, 20.0f, 2, 0, 1, 0, 0, false, false, 0.7f, 64},
        {"Good", 2, 2, 1, 2, 40.0f, 2, 0, 1, 0, 1, false, true, 1.0f, 256},
        {"Beautiful", 3, 2, 2, 2, 70.0f, 4, 0, 2, 2, 1, true, true, 1.5f, 1024},
        {"Fantastic", 4, 2, 2, 4, 150.0f, 4, 0, 2, 2, 1, true, true, 2.0f, 4096},
    };
    std::vector<QualitySetting> levels(kDefaultLevelCount);
    for (int i = 0; i < kDefaultLevelCount; ++i)
    {
        const Column& column = kColumns[i];
        QualitySetting& level = levels[static_cast<size_t>(i)];
        level.name = column.name;
        level.pixelLightCount = column.pixelLightCount;
        level.shadows = column.shadows;
        level.shadowResolution = column.shadowResolution;
        level.shadowProjection = 1;
        level.shadowCascades = column.shadowCascades;
        level.shadowDistance = column.shadowDistance;
        level.blendWeights = column.blendWeights;
        level.textureQuality = column.textureQuality;
        level.anisotropicTextures = column.anisotropicTextures;
        level.antiAliasing = column.antiAliasing;
        level.vSyncCount = column.vSyncCount;
        level.softParticles = column.softParticles;
        level.softVegetation = column.softVegetation;
        level.lodBias = column.lodBias;
        level.maximumLODLevel = 0;
        level.particleRaycastBudget = column.particleRaycastBudget;
    }
    return levels;
}

void QualitySettings::Reset()
{
    GlobalGameManager::Reset();
    m_QualitySettings = MakeDefaultLevels();
    // Index 3 counts from 0 in the default table. Nothing is pushed to the services here; that
    // waits for AwakeAfterLoad or a later change.
    m_CurrentQuality = 3;
}

void QualitySettings::CheckConsistency()
{
    // The list is filled before the index is clamped, so the clamp sees the new length: an empty
    // list with a stored index of 9 ends with six levels and index 5.
    if (m_QualitySettings.empty())
        m_QualitySettings = MakeDefaultLevels();
    for (QualitySetting& level : m_QualitySettings)
        level.CheckConsistency();
    m_CurrentQuality = ClampedLevel(m_CurrentQuality);
}

int QualitySettings::ClampedLevel(int level) const
{
    // An empty list keeps index 0 rather than the last index, -1.
    int last = std::max(GetLevelCount() - 1, 0);
    return std::clamp(level, 0, last);
}

void QualitySettings::AwakeAfterLoad(int awakeMode)
{
    GlobalGameManager::AwakeAfterLoad(awakeMode);
    if (m_QualitySettings.empty())
    {
        m_CurrentQuality = 0;
        return;
    }
    // The preference wins over the index loaded with the settings. It is clamped after reading
    // because it may come from a longer list: 5 with three levels becomes 2. The clamped index is
    // not written back.
    m_CurrentQuality = ClampedLevel(GetPreferenceInt(kPreferenceKey, m_CurrentQuality));
    // No earlier level has been applied by this object, hence -1. With expensive changes off, no
    // resolution request follows.
    ApplySettings(-1, false);
}

void QualitySettings::SetCurrentLevel(int level, bool applyExpensiveChanges)
{
    if (m_QualitySettings.empty())
        return;
    // Read before the index changes, because ApplySettings compares the old level with the new
    // one.
    int previous = m_CurrentQuality;
    // IncreaseLevel on the last level passes an index one too high, which lands back on the last.
    // The level is then stored and pushed again, but the comparison finds no difference and
    // requests no resolution.
    m_CurrentQuality = ClampedLevel(level);
    SetPreferenceInt(kPreferenceKey, m_CurrentQuality);
    ApplySettings(previous, applyExpensiveChanges);
}

void QualitySettings::ApplySettings(int previousLevel, bool applyExpensiveChanges)
{
    if (m_QualitySettings.empty())
        return;
    const QualitySetting& current = GetCurrent();
    if (s_Services.setAnisotropicFilteringMode != nullptr)
        s_Services.setAnisotropicFilteringMode(current.anisotropicTextures);
    // Reload is requested on cheap pushes too, so the service must treat an unchanged limit as no
    // work.
    if (s_Services.setMasterTextureLimit != nullptr)
        s_Services.setMasterTextureLimit(current.textureQuality, true);
    // The larger of the two levels wins: a level asking for 0 with a stripped maximum of 2 pushes
    // 2. The service's answer is not needed here.
    if (s_Services.setLODBiasAndMaximumLevel != nullptr)
        s_Services.setLODBiasAndMaximumLevel(current.lodBias,
                                             std::max(current.maximumLODLevel, m_StrippedMaximumLODLevel));
    if (!applyExpensiveChanges)
        return;
    // Without a known previous level the surface's settings are unknown too.
    bool knownPrevious = previousLevel >= 0 && previousLevel < GetLevelCount();
    // The test for a known previous level must come first: it keeps -1 from being used as an
    // index.
    if (!knownPrevious || m_QualitySettings[static_cast<size_t>(previousLevel)].antiAliasing != current.antiAliasing ||
        m_QualitySettings[static_cast<size_t>(previousLevel)].vSyncCount != current.vSyncCount)
        RequestCurrentResolutionAgain();
}

// Names come in list order, so a position in the result is also the index SetCurrentLevel takes.
std::vector<std::string> QualitySettings::GetLevelNames() const
{
    std::vector<std::string> names;
    names.reserve(m_QualitySettings.size());
    for (const QualitySetting& level : m_QualitySettings)
        names.push_back(level.name);
    return names;
}

const QualitySetting& QualitySettings::GetCurrent() const
{
    // Built once from the member initialisers and kept for the life of the program, so the
    // returned reference stays valid. A reference to a real level lasts only until the list is
    // replaced or resized.
    static const QualitySetting kFreshLevel;
    if (m_CurrentQuality < 0 || m_CurrentQuality >= GetLevelCount())
        return kFreshLevel;
    return m_QualitySettings[static_cast<size_t>(m_CurrentQuality)];
}

// Unlike GetCurrent, this gives null for an index outside the list, so no setter can write into
// the shared fallback level.
QualitySetting* QualitySettings::CurrentForChange()
{
    if (m_CurrentQuality < 0 || m_CurrentQuality >= GetLevelCount())
        return nullptr;
    return &m_QualitySettings[static_cast<size_t>(m_CurrentQuality)];
}

template <typename T>
void QualitySettings::ChangeAndApply(T QualitySetting::*field, T value)
{
    QualitySetting* current = CurrentForChange();
    // The value is compared as passed, before correction. Asking for texture quality 12 while 10
    // is stored counts as a change: 12 is stored, corrected to 10 and pushed again.
    if (current == nullptr || current->*field == value)
        return;
    current->*field = value;
    // The correction must run before the push, or the services would receive the raw value. It
    // covers all levels, not just this one.
    CheckConsistency();
    // The current index stands in as the previous level; with expensive changes off it is not
    // examined.
    ApplySettings(m_CurrentQuality, false);
}

// Used for the two values that ApplySettings hands to no service and merely compares to decide on
// a resolution request. The request comes after the correction, so whoever rebuilds the surface
// reads the corrected value.
void QualitySettings::ChangeAndRebuildSurface(int QualitySetting::*field, int value)
{
    QualitySetting* current = CurrentForChange();
    if (current == nullptr || current->*field == value)
        return;
    current->*field = value;
    CheckConsistency();
    RequestCurrentResolutionAgain();
}

// This setter and the next four write the field without a push, because ApplySettings passes none
// of these values to a service. Readers see the new value the next time they read the level.
void QualitySettings::SetPixelLightCount(int count)
{
    if (QualitySetting* current = CurrentForChange())
        current->pixelLightCount = count;
}

void QualitySettings::SetSoftVegetation(bool enabled)
{
    if (QualitySetting* current = CurrentForChange())
        current->softVegetation = enabled;
}

void QualitySettings::SetShadowProjection(int projection)
{
    if (QualitySetting* current = CurrentForChange())
        current->shadowProjection = std::clamp(projection, 0, 1);
}

void QualitySettings::SetShadowCascades(int cascades)
{
    // Corrected on the spot, since no CheckConsistency call follows: 3 is stored as 2.
    if (QualitySetting* current = CurrentForChange())
        current->shadowCascades = OneTwoOrFour(cascades);
}

void QualitySettings::SetShadowDistance(float distance)
{
    if (QualitySetting* current = CurrentForChange())
        current->shadowDistance = AtLeastZero(distance);
}

void QualitySettings::SetAnisotropicTextures(int mode)
{
    // The push that follows a change sends the texture limit and LOD values along with the
    // filtering mode.
    ChangeAndApply(&QualitySetting::anisotropicTextures, mode);
}

void QualitySettings::SetLODBias(float bias)
{
    ChangeAndApply(&QualitySetting::lodBias, bias);
}

void QualitySettings::SetMaximumLODLevel(int level)
{
    ChangeAndApply(&QualitySetting::maximumLODLevel, level);
}

void QualitySettings::SetParticleRaycastBudget(int budget)
{
    ChangeAndApply(&QualitySetting::particleRaycastBudget, budget);
}

void QualitySettings::SetBlendWeights(int weights)
{
    ChangeAndApply(&QualitySetting::blendWeights, weights);
}

void QualitySettings::SetTextureQuality(int limit)
{
    ChangeAndApply(&QualitySetting::textureQuality, limit);
}

void QualitySettings::SetVSyncCount(int count)
{
    ChangeAndRebuildSurface(&QualitySetting::vSyncCount, count);
}

void QualitySettings::SetAntiAliasing(int samples)
{
    // A request for 6 samples is stored as 4, and the resolution is requested again even if 4 was
    // already in place.
    ChangeAndRebuildSurface(&QualitySetting::antiAliasing, samples);
}

void QualitySettings::RegisterClass()
{
    // The base class must be known before a class that names it as parent is registered. The check
    // keeps it from being registered twice.
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClassType(kClassID, GlobalGameManager::kClassID, "QualitySettings", sizeof(QualitySettings),
                              ProduceObject<QualitySettings>, false);
    ::RegisterTransferFunctions<QualitySettings>();
}

void QualitySettings::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

QualitySettings* GetQualitySettingsPtr()
{
    return ObjectCast<QualitySettings>(ManagerTable::GetManager(kQualitySettingsSlot));
}

QualitySettings* GetQualitySettings()
{
    QualitySettings* settings = GetQualitySettingsPtr();
    VORTA_FAIL_COND_V(settings == nullptr, nullptr, "the quality settings are not loaded");
    return settings;
}
