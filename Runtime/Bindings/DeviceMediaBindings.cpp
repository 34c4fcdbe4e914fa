#include "Runtime/Bindings/GameCenterServices.h"
#include "Runtime/Bindings/InternalCalls.h"
#include "Runtime/Bindings/WindZoneBindings.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Scene/WindZone.h"

#include <mono/metadata/object.h>

#include <string>
#include <vector>

// VortaEngine.WindZone and the game-centre classes VortaEngine.SocialPlatforms.GameCenter
// .GameCenterPlatform and .GcLeaderboard.

// ---- WindZone ---------------------------------------------------------------------------------

#define VORTA_WIND_ZONE_PROPERTY(Type, name, Name)                                \
    Type WindZone_get_##name(MonoObject* self)                                    \
    {                                                                             \
        WindZone* zone = ScriptingObjectToNativeOrRaise<WindZone>(&self);         \
        return zone != nullptr ? zone->Get##Name() : Type();                      \
    }                                                                             \
    void WindZone_set_##name(MonoObject* self, Type value)                        \
    {                                                                             \
        if (WindZone* zone = ScriptingObjectToNativeOrRaise<WindZone>(&self))     \
            zone->Set##Name(value);                                               \
    }

VORTA_WIND_ZONE_PROPERTY(int, mode, Mode)
VORTA_WIND_ZONE_PROPERTY(float, radius, Radius)
VORTA_WIND_ZONE_PROPERTY(float, windMain, WindMain)
VORTA_WIND_ZONE_PROPERTY(float, windTurbulence, WindTurbulence)
VORTA_WIND_ZONE_PROPERTY(float, windPulseMagnitude, WindPulseMagnitude)
VORTA_WIND_ZONE_PROPERTY(float, windPulseFrequency, WindPulseFrequency)

namespace
{

// ---- Game centre ------------------------------------------------------------------------------

std::vector<std::string> StringsOf(MonoArray* array)
{
    std::vector<std::string> strings;
    const size_t count = array != nullptr ? mono_array_length(array) : 0;
    strings.reserve(count);
    for (size_t i = 0; i < count; ++i)
        strings.push_back(ScriptingStringToUTF8(mono_array_get(array, MonoString*, i)));
    return strings;
}

void GameCenterPlatform_Internal_Authenticate() { GameCenterServices::Authenticate(); }
MonoBoolean GameCenterPlatform_Internal_Authenticated() { return GameCenterServices::IsAuthenticated(); }
MonoString* GameCenterPlatform_Internal_UserName() { return NewScriptingStringFromStdString(GameCenterServices::GetUserName()); }
MonoString* GameCenterPlatform_Internal_UserID() { return NewScriptingStringFromStdString(GameCenterServices::GetUserID()); }
MonoBoolean GameCenterPlatform_Internal_Underage() { return GameCenterServices::IsUnderage(); }
MonoObject* GameCenterPlatform_Internal_UserImage() { return GameCenterServices::GetUserImage(); }
void GameCenterPlatform_Internal_LoadFriends() { GameCenterServices::LoadFriends(); }
void GameCenterPlatform_Internal_LoadAchievementDescriptions() { GameCenterServices::LoadAchievementDescriptions(); }
void GameCenterPlatform_Internal_LoadAchievements() { GameCenterServices::LoadAchievements(); }

void GameCenterPlatform_Internal_ReportProgress(MonoString* identifier, double percent)
{
    GameCenterServices::ReportProgress(ScriptingStringToUTF8(identifier), percent);
}

void GameCenterPlatform_Internal_ReportScore(int64_t score, MonoString* category)
{
    GameCenterServices::ReportScore(score, ScriptingStringToUTF8(category));
}

void GameCenterPlatform_Internal_LoadScores(MonoString* category) { GameCenterServices::LoadScores(ScriptingStringToUTF8(category)); }
void GameCenterPlatform_Internal_ShowAchievementsUI() { GameCenterServices::ShowAchievementsUI(); }
void GameCenterPlatform_Internal_ShowLeaderboardUI() { GameCenterServices::ShowLeaderboardUI(); }
void GameCenterPlatform_Internal_LoadUsers(MonoArray* playerIDs) { GameCenterServices::LoadUsers(StringsOf(playerIDs)); }
void GameCenterPlatform_Internal_ResetAllAchievements() { GameCenterServices::ResetAllAchievements(); }

void GameCenterPlatform_Internal_ShowDefaultAchievementBanner(MonoBoolean shows)
{
    GameCenterServices::SetShowsDefaultAchievementBanner(shows != 0);
}

void GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(MonoString* category, int timeScope)
{
    GameCenterServices::ShowSpecificLeaderboardUI(ScriptingStringToUTF8(category), timeScope);
}

// The leaderboard request's receiver is the managed object itself.
bool LeaderboardOrRaise(MonoObject* self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    return self != nullptr;
}

void GcLeaderboard_Internal_LoadScores(MonoObject* self, MonoString* category, int from, int count, int playerScope, int timeScope)
{
    if (LeaderboardOrRaise(self))
        GameCenterServices::LoadLeaderboard(self, ScriptingStringToUTF8(category), from, count, playerScope, timeScope);
}

void GcLeaderboard_Internal_LoadScoresWithUsers(MonoObject* self, MonoString* category, int timeScope, MonoArray* playerIDs)
{
    if (LeaderboardOrRaise(self))
        GameCenterServices::LoadLeaderboardWithUsers(self, ScriptingStringToUTF8(category), timeScope, StringsOf(playerIDs));
}

MonoBoolean GcLeaderboard_Loading(MonoObject* self)
{
    return LeaderboardOrRaise(self) && GameCenterServices::IsLeaderboardLoading(self);
}

void GcLeaderboard_Dispose(MonoObject* self)
{
    if (LeaderboardOrRaise(self))
        GameCenterServices::DisposeLeaderboard(self);
}

using InternalCalls::Add;
#define VORTA_ADD(name, function) Add(name, reinterpret_cast<const void*>(&function))
#define VORTA_ADD_GC(member) VORTA_ADD("VortaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" #member, GameCenterPlatform_##member)
#define VORTA_ADD_BOARD(member) VORTA_ADD("VortaEngine.SocialPlatforms.GameCenter.GcLeaderboard::" #member, GcLeaderboard_##member)
} // namespace

void RegisterDeviceMediaBindings()
{
    VORTA_ADD("VortaEngine.WindZone::get_mode", WindZone_get_mode);
    VORTA_ADD("VortaEngine.WindZone::set_mode", WindZone_set_mode);
    VORTA_ADD("VortaEngine.WindZone::get_radius", WindZone_get_radius);
    VORTA_ADD("VortaEngine.WindZone::set_radius", WindZone_set_radius);
    VORTA_ADD("VortaEngine.WindZone::get_windMain", WindZone_get_windMain);
    VORTA_ADD("VortaEngine.WindZone::set_windMain", WindZone_set_windMain);
    VORTA_ADD("VortaEngine.WindZone::get_windTurbulence", WindZone_get_windTurbulence);
    VORTA_ADD("VortaEngine.WindZone::set_windTurbulence", WindZone_set_windTurbulence);
    VORTA_ADD("VortaEngine.WindZone::get_windPulseMagnitude", WindZone_get_windPulseMagnitude);
    VORTA_ADD("VortaEngine.WindZone::set_windPulseMagnitude", WindZone_set_windPulseMagnitude);
    VORTA_ADD("VortaEngine.WindZone::get_windPulseFrequency", WindZone_get_windPulseFrequency);
    VORTA_ADD("VortaEngine.WindZone::set_windPulseFrequency", WindZone_set_windPulseFrequency);

    VORTA_ADD_GC(Internal_Authenticate);
    VORTA_ADD_GC(Internal_Authenticated);
    VORTA_ADD_GC(Internal_UserName);
    VORTA_ADD_GC(Internal_UserID);
    VORTA_ADD_GC(Internal_Underage);
    VORTA_ADD_GC(Internal_UserImage);
    VORTA_ADD_GC(Internal_LoadFriends);
    VORTA_ADD_GC(Internal_LoadAchievementDescriptions);
    VORTA_ADD_GC(Internal_LoadAchievements);
    VORTA_ADD_GC(Internal_ReportProgress);
    VORTA_ADD_GC(Internal_ReportScore);
    VORTA_ADD_GC(Internal_LoadScores);
    VORTA_ADD_GC(Internal_ShowAchievementsUI);
    VORTA_ADD_GC(Internal_ShowLeaderboardUI);
    VORTA_ADD_GC(Internal_LoadUsers);
    VORTA_ADD_GC(Internal_ResetAllAchievements);
    VORTA_ADD_GC(Internal_ShowDefaultAchievementBanner);
    VORTA_ADD_GC(Internal_ShowSpecificLeaderboardUI);

    VORTA_ADD_BOARD(Internal_LoadScores);
    VORTA_ADD_BOARD(Internal_LoadScoresWithUsers);
    VORTA_ADD_BOARD(Loading);
    VORTA_ADD_BOARD(Dispose);
}
