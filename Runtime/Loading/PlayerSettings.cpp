#include "Runtime/Loading/PlayerSettings.h"

#include "Runtime/Core/CursorState.h"
#include "Runtime/Core/HostServices.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"

#include <algorithm>

namespace
{
constexpr int kTexture2DClassID = 28;

PlayerSettingsGraphicsQueries s_Queries;

bool Ask(bool (*query)())
{
    return query != nullptr && query();
}
} // namespace

void SetPlayerSettingsGraphicsQueries(const PlayerSettingsGraphicsQueries& queries)
{
    s_Queries = queries;
}

void PlayerSettings::AwakeAfterLoad(int awakeMode)
{
    // The game's preferences and folders are its own; the host names them before any other
    // manager reads a preference.
    NotifyHostGameIdentity(iPhoneBundleIdentifier, companyName, productName);
    if ((awakeMode == kAwakeReadFromFile || awakeMode == kAwakeReadThreaded) && Ask(s_Queries.isGfxDevicePresent))
        ApplyDefaultCursor();
}

void PlayerSettings::CheckConsistency()
{
    m_RenderingPath = std::clamp(m_RenderingPath, 0, 2);
    m_ActiveColorSpace = std::clamp(m_ActiveColorSpace, 0, 1);
}

bool PlayerSettings::GetAutoRotationAllowed(int orientation) const
{
    switch (orientation)
    {
    case 0:
        return allowedAutorotateToPortrait;
    case 1:
        return allowedAutorotateToPortraitUpsideDown;
    case 2:
        return allowedAutorotateToLandscapeRight;
    case 3:
        return allowedAutorotateToLandscapeLeft;
    default:
        VORTA_ERROR("orientation out of range");
        return false;
    }
}

int PlayerSettings::GetActiveColorSpace() const
{
    return Ask(s_Queries.hasColorSpaceCapability) ? m_ActiveColorSpace : 0;
}

int PlayerSettings::ConvertTargetResolution(int stored)
{
    if (stored == 2)
        return 0;
    if (stored == 1)
        return 6;
    return stored;
}

void PlayerSettings::ApplyDefaultCursor() const
{
    Object* texture = defaultCursor.Deref();
    if (texture == nullptr || !texture->IsDerivedFromClass(kTexture2DClassID))
        return;
    CursorState::Get().SetDefaultCursor(texture->GetInstanceID(), cursorHotspot.x, cursorHotspot.y);
}

void PlayerSettings::RegisterClass()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClassType(kClassID, GlobalGameManager::kClassID, "PlayerSettings", sizeof(PlayerSettings),
                              ProduceObject<PlayerSettings>, false);
    ::RegisterTransferFunctions<PlayerSettings>();
}

void PlayerSettings::InitializeClass()
{
    RegisterFieldNameConversion("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterFieldNameConversion("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
}

std::string PlayerSettings::StoredTextureReference::GetTypeString()
{
    return MakePPtrTypeString(kTexture2DClassID);
}

void PlayerSettings::PostInitializeClass()
{
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->ApplyDefaultCursor();
}

void PlayerSettings::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, PostInitializeClass, CleanupClass);
}

PlayerSettings* GetPlayerSettingsPtr()
{
    return ObjectCast<PlayerSettings>(ManagerTable::GetManager(kPlayerSettingsSlot));
}

PlayerSettings* GetPlayerSettings()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    VORTA_FAIL_COND_V(settings == nullptr, nullptr, "the player settings are not loaded");
    return settings;
}
