/*
 * Keeps the lightmap list of a level and, beside it, a flat array of device texture IDs taken from
 * that list. Loading, replacing and appending all end in RebuildLightmapTextureIDs, which keeps
 * the two in step. An additive load goes through MergeLoadedLightmapsIntoCurrent, which first
 * shifts the indices of the loaded objects and then appends their lightmaps to the current
 * settings. The probe group at the end only registers its class.
 */
#include "Runtime/Textures/LightmapSettings.h"

#include "Runtime/Core/AwakeQueue.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>

const char* LightmapsModeName(int mode)
{
    switch (mode)
    {
    case kSingleLightmapsMode:
        return "Single Lightmaps";
    case kDualLightmapsMode:
        return "Dual Lightmaps";
    case kDirectionalLightmapsMode:
        return "Directional Lightmaps";
    case kRNMMode:
        return "RNM";
    default:
        return "Unknown";
    }
}

void LightmapSettings::RegisterClass()
{
    Object::RegisterClassType(kClassID, LevelGameManager::kClassID, "LightmapSettings", sizeof(LightmapSettings),
                              ProduceObject<LightmapSettings>, false);
    ::RegisterTransferFunctions<LightmapSettings>();
}

void LightmapSettings::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void LightmapSettings::AwakeAfterLoad(int awakeMode)
{
    // The transfer writes the list directly, past the setters, so the ID cache has to be built
    // here.
    LevelGameManager::AwakeAfterLoad(awakeMode);
    RebuildLightmapTextureIDs();
}

void LightmapSettings::SetLightmaps(const std::vector<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    RebuildLightmapTextureIDs();
}

// The argument must not be this object's own list, because the insert below reads from it while
// the list grows.
void LightmapSettings::AppendLightmaps(const std::vector<LightmapData>& lightmaps)
{
    const int current = static_cast<int>(m_Lightmaps.size());
    int count = static_cast<int>(lightmaps.size());
    if (current + count > kMaxLightmaps)
    {
        // With 250 entries present and 10 offered, 4 fit. SetLightmaps applies no limit, so the
        // list may already be longer than the maximum; the lower bound of 0 keeps the count from
        // going negative.
        const int fits = std::max(kMaxLightmaps - current, 0);
        VORTA_ERROR("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. Appending only %i "
                    "lightmaps. Objects that use lightmaps past that limit won't get proper lightmaps.",
                    count, kMaxLightmaps, fits);
        count = fits;
    }
    if (count == 0)
        return;
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.begin() + count);
    RebuildLightmapTextureIDs();
}

void LightmapSettings::RebuildLightmapTextureIDs()
{
    // Starting from zeros means that an entry whose texture is unset or can't be resolved keeps ID
    // 0. The third texture of entry 2 lands at 2 * 3 + 2 = 8.
    m_TextureIDs.assign(m_Lightmaps.size() * 3, 0);
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        const PPtr<Texture2D>* textures[3] = {&m_Lightmaps[i].m_Lightmap, &m_Lightmaps[i].m_IndirectLightmap,
                                              &m_Lightmaps[i].m_ThirdLightmap};
        for (int t = 0; t < 3; ++t)
            if (Texture2D* texture = textures[t]->Deref())
                m_TextureIDs[i * 3 + static_cast<size_t>(t)] = static_cast<uint32_t>(texture->GetTextureID());
    }
    m_CachedCount = static_cast<int>(m_Lightmaps.size());
}

Object* LightmapSettings::GetLightProbes() const
{
    return m_LightProbes.Deref();
}

void LightmapSettings::SetLightProbes(Object* probes)
{
    // Instance ID 0 stands for no probe set.
    m_LightProbes.SetInstanceID(probes != nullptr ? probes->GetInstanceID() : 0);
}

LightmapSettings* GetLightmapSettingsPtr()
{
    return ObjectCast<LightmapSettings>(ManagerTable::GetManager(kLightmapSettingsSlot));
}

void MergeLoadedLightmapsIntoCurrent(Object& loadedObject, AwakeQueue& queue)
{
    auto* loaded = ObjectCast<LightmapSettings>(&loadedObject);
    LightmapSettings* current = GetLightmapSettingsPtr();
    // Merging settings into themselves would append the list to itself, so that case ends here, as
    // does a load that brings no lightmaps.
    if (loaded == nullptr || current == nullptr || current == loaded || loaded->GetLightmaps().empty())
        return;
    if (loaded->GetLightmapsMode() != current->GetLightmapsMode())
        VORTA_WARNING("The loaded level has a different lightmaps mode than the current one. Current: %s. Loaded: %s. "
                      "Will use: %s.",
                      LightmapsModeName(current->GetLightmapsMode()), LightmapsModeName(loaded->GetLightmapsMode()),
                      LightmapsModeName(current->GetLightmapsMode()));
    // Has to be read before the append. With 3 lightmaps present, the loaded level's lightmap 0
    // becomes entry 3, so its objects are shifted by 3.
    const int offset = static_cast<int>(current->GetLightmaps().size());
    for (int bucket = 0; bucket < AwakeQueue::kBucketCount; ++bucket)
        for (const AwakeQueue::Item& item : queue.Bucket(bucket))
            if (auto* gameObject = ObjectCast<Vorta::GameObject>(Object::FindLoaded(item.instanceID)))
            {
                MessageData data = MessageData::Int(offset);
                gameObject->SendMessageToComponents(kShiftLightmapIndex, data);
            }
    // The append may be cut at the limit, but the shift above has been sent to all the queued game
    // objects regardless.
    current->AppendLightmaps(loaded->GetLightmaps());
}

void LightProbeGroup::RegisterClass()
{
    // The base class has to be known before a class deriving from it is registered; the lookup
    // avoids registering it twice.
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "LightProbeGroup", sizeof(LightProbeGroup),
                              ProduceObject<LightProbeGroup>, false);
    ::RegisterTransferFunctions<LightProbeGroup>();
}

void LightProbeGroup::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}
