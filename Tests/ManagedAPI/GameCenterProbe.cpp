// What the managed game-centre tests ask of the engine: the device with or without its
// simulated service, the service's data, waiting for its thread, and the end-of-frame delivery.

#include "Platform/Services/GameCenterService.h"
#include "Runtime/Bindings/GameCenterServices.h"
#include "Runtime/Core/DeviceServices.h"

#include <mono/metadata/loader.h>

#include <chrono>

namespace
{
// A local player with two friends (one with a photo) and a stranger, two descriptions (one with
// an image), one achievement at 60 % and a leaderboard whose local score needs all 64 bits' low
// half unsigned (2147483648).
GameCenterService::Data SampleData()
{
    GameCenterService::Data data;
    data.localPlayer = {"Captain", "G:100", false};
    data.players = {{"Angler", "G:201", true}, {"Diver", "G:202", true}, {"Stranger", "G:300", false}};
    data.descriptions = {{"first-catch", "First catch", "Caught one", "Catch one", false, 10},
                         {"secret-reef", "Secret reef", "Found it", "Find it", true, 25}};
    data.achievements = {{"first-catch", 60.0, false, false, 86400}};
    data.leaderboardTitles = {{"reef", "Reef records"}};
    // A photo of two pixels, red then blue, for the first friend only; an image of two rows, green
    // over black, for the first description only.
    data.photos["G:201"] = {2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};
    data.achievementImages["first-catch"] = {1, 2, {0, 255, 0, 255, 0, 0, 0, 255}};
    data.scores = {{"reef", 2147483648LL, 86400, "2147483648 pts", "G:100", 0},
                   {"reef", 500, 0, "500 pts", "G:201", 0},
                   {"reef", 9000000000LL, 0, "9000000000 pts", "G:300", 0},
                   {"reef", 70, 0, "70 pts", "G:202", 0}};
    return data;
}

// 0: a device without a game centre; 1: the simulated service, answering without delay.
void GameCenterProbe_UseService(int mode)
{
    GameCenterService& service = GameCenterService::Instance();
    service.WaitUntilIdle(std::chrono::seconds(60));
    GameCenterServices::Reset();
    service.SetDelay(std::chrono::milliseconds(0));
    service.SetData(SampleData());
    SetPlatformGameCenter(mode == 1 ? &service : nullptr);
}

void GameCenterProbe_RefuseLogin(MonoBoolean refuse)
{
    GameCenterService::Data data = SampleData();
    data.acceptsLogin = refuse == 0;
    GameCenterService::Instance().SetData(data);
}

// Until every operation started has completed and queued its result; false after a minute.
MonoBoolean GameCenterProbe_WaitForService()
{
    return GameCenterService::Instance().WaitUntilIdle(std::chrono::seconds(60));
}

void GameCenterProbe_SetDelay(int milliseconds)
{
    GameCenterService::Instance().SetDelay(std::chrono::milliseconds(milliseconds));
}

int GameCenterProbe_Queued()
{
    return static_cast<int>(GameCenterServices::GetQueuedCount());
}

// The end-of-frame step of the player loop.
void GameCenterProbe_EndFrame()
{
    GameCenterServices::DeliverQueuedGameCenterCallback();
}
} // namespace

void RegisterGameCenterProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.GameCenterProbe::UseService", reinterpret_cast<const void*>(&GameCenterProbe_UseService));
    mono_add_internal_call("VortaEngineTests.GameCenterProbe::RefuseLogin", reinterpret_cast<const void*>(&GameCenterProbe_RefuseLogin));
    mono_add_internal_call("VortaEngineTests.GameCenterProbe::WaitForService",
                           reinterpret_cast<const void*>(&GameCenterProbe_WaitForService));
    mono_add_internal_call("VortaEngineTests.GameCenterProbe::SetDelay", reinterpret_cast<const void*>(&GameCenterProbe_SetDelay));
    mono_add_internal_call("VortaEngineTests.GameCenterProbe::Queued", reinterpret_cast<const void*>(&GameCenterProbe_Queued));
    mono_add_internal_call("VortaEngineTests.GameCenterProbe::EndFrame", reinterpret_cast<const void*>(&GameCenterProbe_EndFrame));
}
