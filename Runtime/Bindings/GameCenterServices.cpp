/*
 * Bridges the managed game-centre classes and the platform's Game Center service. Requests go out
 * through GetPlatformGameCenter, and the service's answers are packed into queue entries instead
 * of calling managed code from the completion. DeliverQueuedGameCenterCallback then runs one entry
 * per call, building the managed strings, arrays and textures and invoking the managed methods.
 * Players and achievement descriptions come in stages: records first, then images by index, with
 * the final trigger attached to the last image to arrive. The queue, the achievement cache and the
 * table of leaderboard requests are shared state, each under its own lock.
 */
#include "Runtime/Bindings/GameCenterServices.h"

#include "Runtime/Core/DeviceServices.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Textures/Texture2D.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace GameCenterServices
{
namespace
{
// Serves the error text alone; the classes themselves are found through the common-class table.
const char* const kNamespace = "VortaEngine.SocialPlatforms.GameCenter";
// Side in pixels of the square blank texture that stands in where no usable picture exists.
constexpr int kEmptyImageSize = 76;

// The managed records, field for field; references are pointer-sized.
struct GcUserProfileData
{
    MonoString* alias;
    MonoString* playerID;
    int32_t isFriend;
    // Null when the record is handed over; the photo follows in a later delivery, matched by
    // index.
    MonoObject* image;
};

struct GcAchievementDescriptionData
{
    MonoString* identifier;
    MonoString* title;
    // Also null at first; SetAchievementDescriptionImage supplies it by index once the image has
    // loaded.
    MonoObject* image;
    MonoString* achievedDescription;
    MonoString* unachievedDescription;
    int32_t hidden;
    int32_t maximumPoints;
};

struct GcAchievementData
{
    MonoString* identifier;
    double percentComplete;
    int32_t completed;
    int32_t hidden;
    int32_t lastReportedDate;
};

struct GcScoreData
{
    MonoString* category;
    // The 64-bit score travels as two 32-bit halves, split in FillScore.
    int32_t valueLow;
    int32_t valueHigh;
    int32_t date;
    MonoString* formattedValue;
    MonoString* playerID;
    int32_t rank;
};

// One queued delivery: the data calls of a completion, then its final signal (none for a
// completion that only hands over data).
struct QueuedCall
{
    // May be empty for a bare signal. It runs at delivery time, so whatever it needs must be
    // captured by value or by shared pointer.
    std::function<void()> data;
    // Only the pointer is kept, so the name must outlive the entry; the callers here pass string
    // literals.
    const char* method = nullptr;
    // kNoValue means the method is invoked without arguments, which is different from passing 0.
    int value = kNoValue;
};

// Appends and the delivery hold it; recursive, so that a delivered callback may queue again.
std::recursive_mutex s_QueueLock;
// First in, first out: a clear queued before a trigger reaches managed code before it.
std::deque<QueuedCall> s_Queue;

// Answers remembered between calls. Reset replaces the whole struct, so the defaults here are also
// the state after a reset.
struct State
{
    bool decided = false;
    bool supported = false;
    // The local user's image, by instance ID; 0 for none.
    int userImage = 0;
};
State s_State;
// Read at the moment a report is sent, so a change affects later reports and not those already
// with the service.
std::atomic<bool> s_ShowsBanner{false};

// Achievement identifier to its reported percentage; absent until the first load or report.
std::mutex s_CacheLock;
// A present but empty map is a valid cache: the load succeeded and returned no achievements. Only
// an absent one makes ReportProgress load first.
std::optional<std::map<std::string, double>> s_AchievementCache;

// A leaderboard load in flight or done, for one managed GcLeaderboard. Pending completions
// keep their own reference, so a disposed request stays valid until they are delivered.
struct NativeLeaderboard
{
    // Turns false when the service answers, whether it succeeded or not. That is before the queued
    // scores reach the managed object.
    std::atomic<bool> loading{true};
    // Weak: the managed request lives as its platform keeps it.
    uint32_t managed = 0;
};
// The managed request's finaliser disposes of its native partner on the collector's thread.
std::mutex s_LeaderboardLock;
// Keyed by the raw pointer stored in the managed object, so that pointer can be checked by lookup
// without being dereferenced.
std::unordered_map<NativeLeaderboard*, std::shared_ptr<NativeLeaderboard>> s_Leaderboards;

// Asks the platform about support on first use and remembers the answer, so the warning is printed
// once until Reset.
State& GetState()
{
    if (!s_State.decided)
    {
        s_State.decided = true;
        s_State.supported = GetPlatformGameCenter().IsSupported();
        if (!s_State.supported)
            PrintConsole("Warning, GameCenter is not supported on this device\n");
    }
    return s_State;
}

// A class of the game-centre namespace, from the engine's common-class table.
MonoClass* RecordClass(MonoClass* CommonScriptingClasses::*entry, const char* name)
{
    MonoManager* manager = GetMonoManagerPtr();
    // A null manager and an empty table entry end the same way: an error is logged and null
    // returned, which callers have to test. The name parameter only feeds that message.
    MonoClass* klass = manager != nullptr ? manager->GetCommonClasses().*entry : nullptr;
    if (klass == nullptr)
        VORTA_ERROR("The game-centre class %s.%s is missing from the engine assembly", kNamespace, name);
    return klass;
}

// Calls the static method of GameCenterPlatform with these arguments.
void Invoke(const char* method, void** arguments)
{
    // With no platform class the call is dropped, after RecordClass has logged the error.
    if (MonoClass* platform = RecordClass(&CommonScriptingClasses::gameCenterPlatform, "GameCenterPlatform"))
        CallStaticMethodByName(platform, method, arguments);
}

void InvokeWithValue(const char* method, int value)
{
    // The sentinel selects a call without arguments. A value of 0 is not the sentinel and is
    // passed on, usually as a failure flag.
    if (value == kNoValue)
    {
        Invoke(method, nullptr);
        return;
    }
    // Value types go to managed methods by address and references as the object pointer itself.
    // The parameter is a local copy, so its address holds for the whole call.
    void* arguments[] = {&value};
    Invoke(method, arguments);
}

// Callable from a service completion on another thread; nothing managed is touched here, the entry
// just waits for its delivery.
void Queue(QueuedCall call)
{
    std::lock_guard<std::recursive_mutex> lock(s_QueueLock);
    s_Queue.push_back(std::move(call));
}

void QueueCallback(const char* method, int value = kNoValue)
{
    Queue({nullptr, method, value});
}

// Can return null when the texture can't be created or initialised, so callers that use the result
// must allow for that.
MonoObject* NewEmptyImage()
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    if (!texture->InitTexture(kEmptyImageSize, kEmptyImageSize, kTexFormatRGBA32, 0, 1, 0))
    {
        // No managed wrapper has been made for the texture yet, so nothing else would release it
        // on this path.
        DestroyObjectNow(texture);
        return nullptr;
    }
    texture->AwakeAfterLoad(4);
    return GetManagedWrapperForObject(texture);
}

// Sides a service's image may have before its pixels are allocated.
constexpr int kMaxImageSide = 4096;

// The service's image as a new texture (its top row last, as textures count rows up), or the
// empty one for an image of no or too large a size.
MonoObject* NewImage(const GameCenterImage& image)
{
    // The byte count has to match exactly, because the row copies below trust it: a 2 by 3 image
    // needs 2 * 3 * 4 = 24 bytes. Sides are tested first, so a negative one is never turned into a
    // huge unsigned size.
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxImageSide || image.height > kMaxImageSide ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4u)
        return NewEmptyImage();
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    if (!texture->InitTexture(image.width, image.height, kTexFormatRGBA32, 0, 1, 0))
    {
        DestroyObjectNow(texture);
        return NewEmptyImage();
    }
    // Four bytes per RGBA pixel with no padding between rows, so a width of 100 gives 400 bytes.
    const size_t row = static_cast<size_t>(image.width) * 4u;
    uint8_t* pixels = texture->GetRawImageData();
    // Flips the image vertically. With a height of 3, source row 0 lands in row 2, row 1 stays in
    // place and row 2 lands in row 0.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(pixels + row * (image.height - 1 - y), image.rgba.data() + row * y, row);
    // The pixels must be in place before this, since it passes the raw data on to the texture.
    texture->UpdateImageData();
    texture->AwakeAfterLoad(4);
    return GetManagedWrapperForObject(texture);
}

// Used from inside queued deliveries, so managed strings are allocated when the queue is run and
// not in the service's completion.
MonoString* Text(const std::string& text)
{
    return NewScriptingStringFromStdString(text);
}

// An array of a record class filled by `fill` (element address, index).
template <class Record, class Source, class Fill>
MonoArray* NewRecordArray(MonoClass* CommonScriptingClasses::*entry, const char* className, const std::vector<Source>& sources,
                          Fill fill)
{
    MonoClass* klass = RecordClass(entry, className);
    if (klass == nullptr)
        return nullptr;
    // The elements are value types stored inline, so sizeof(Record) must equal the managed element
    // size or the addresses below drift. No sources gives an array of length zero; null is
    // returned only when the class isn't found.
    MonoArray* array = mono_array_new(mono_domain_get(), klass, sources.size());
    for (size_t i = 0; i < sources.size(); ++i)
    {
        // Zeroed first, so a reference that `fill` leaves alone is null and not a stray pointer.
        Record record{};
        fill(record, sources[i]);
        // A plain memory copy would hide the record's string references from the garbage
        // collector; this copy tells it about them.
        mono_gc_wbarrier_value_copy(mono_array_addr_with_size(array, sizeof(Record), i), &record, 1, klass);
    }
    return array;
}

void FillScore(GcScoreData& record, const GameCenterScore& score)
{
    // Made unsigned before splitting so that the shift and mask work on plain bits. 5000000000
    // becomes high 1 and low 705032704, since 1 * 4294967296 + 705032704 gives it back; -1 becomes
    // -1 in both halves.
    const uint64_t value = static_cast<uint64_t>(score.value);
    record.category = Text(score.category);
    record.valueLow = static_cast<int32_t>(static_cast<uint32_t>(value & 0xFFFFFFFFU));
    record.valueHigh = static_cast<int32_t>(static_cast<uint32_t>(value >> 32));
    record.date = static_cast<int32_t>(score.date);
    record.formattedValue = Text(score.formattedValue);
    record.playerID = Text(score.playerID);
    record.rank = score.rank;
}

MonoArray* NewScoreArray(const std::vector<GameCenterScore>& scores)
{
    return NewRecordArray<GcScoreData>(&CommonScriptingClasses::gcScoreData, "GcScoreData", scores, FillScore);
}

// Friends (true) or other users (false): the clear, each profile, then the trigger.
void ProcessPlayers(bool ok, const std::vector<GameCenterPlayer>& players, bool friends)
{
    const char* trigger = friends ? "TriggerFriendsCallbackWrapper" : "TriggerUsersCallbackWrapper";
    // The friends trigger takes a flag, while the users trigger is called without arguments.
    const int signal = friends ? 1 : kNoValue;
    // Without players no photo would arrive to carry the trigger, so it is queued here or the
    // managed side would wait for ever.
    if (!ok || players.empty())
    {
        PrintConsole("Error while loading user list\n");
        QueueCallback(trigger, signal);
        return;
    }
    // The players are captured by copy because the entry runs after the completion has returned.
    // Clearing and filling share one entry, so no other delivery can come between them.
    Queue({[players, friends]() {
               InvokeWithValue(friends ? "ClearFriends" : "ClearUsers", static_cast<int>(players.size()));
               for (size_t i = 0; i < players.size(); ++i)
               {
                   GcUserProfileData record{Text(players[i].alias), Text(players[i].playerID),
                                            players[i].isFriend ? 1 : 0, nullptr};
                   int index = static_cast<int>(i);
                   void* arguments[] = {&record, &index};
                   Invoke(friends ? "SetFriends" : "SetUser", arguments);
               }
           },
           nullptr, kNoValue});
    // Each photo as it arrives; this load's own count of arrivals tells when the last one came.
    auto arrivals = std::make_shared<std::atomic<size_t>>(0);
    const size_t count = players.size();
    for (size_t i = 0; i < count; ++i)
    {
        GetPlatformGameCenter().LoadPlayerPhoto(
            players[i].playerID, [arrivals, count, i, friends, trigger, signal](bool ok, const GameCenterImage& photo, const std::string& error) {
                if (!ok)
                    PrintConsole("Failed to download image: %s\n", error.c_str());
                // Counts answers, not indices, because photos may arrive in a different order. If
                // 3 players answer as 2, 0, 1, the answer for index 1 raises the count to 3 and
                // carries the trigger. A failed download counts too, or the trigger would never
                // come.
                const bool last = ++*arrivals == count;
                Queue({[ok, photo, i, friends]() {
                           // Textures are made here, at delivery; a failed photo still gets the
                           // blank image, so the player isn't left without one.
                           MonoObject* texture = ok ? NewImage(photo) : NewEmptyImage();
                           int index = static_cast<int>(i);
                           void* arguments[] = {texture, &index};
                           Invoke(friends ? "SetFriendImage" : "SetUserImage", arguments);
                       },
                       last ? trigger : nullptr, last ? signal : kNoValue});
            });
    }
}

void LoadPlayers(const std::vector<std::string>& playerIDs, bool friends)
{
    // With no IDs there is nothing to ask the service, but the trigger still goes through the
    // queue, as it does after a real load.
    if (playerIDs.empty())
    {
        QueueCallback(friends ? "TriggerFriendsCallbackWrapper" : "TriggerUsersCallbackWrapper", friends ? 1 : kNoValue);
        return;
    }
    GetPlatformGameCenter().LoadPlayers(playerIDs, [friends](bool ok, const std::vector<GameCenterPlayer>& players) {
        ProcessPlayers(ok, players, friends);
    });
}

// Reports a percentage the cache allows; false when it was refused as already reported.
bool UpdateCacheForReport(const std::string& identifier, double percent)
{
    std::lock_guard<std::mutex> lock(s_CacheLock);
    PrintConsole("Looking for %s, cache count is %d\n", identifier.c_str(), static_cast<int>(s_AchievementCache->size()));
    auto found = s_AchievementCache->find(identifier);
    if (found != s_AchievementCache->end())
    {
        // Progress may only rise. With 40 cached, 40 is refused and 55 accepted; once 100 is
        // cached, nothing more is accepted.
        if (found->second >= 100.0 || percent <= found->second)
        {
            PrintConsole("Already reported %s\n", identifier.c_str());
            return false;
        }
        // Stored before the service is asked, so repeating the same percentage while the first
        // report is under way is refused.
        found->second = percent;
        return true;
    }
    s_AchievementCache->emplace(identifier, percent);
    return true;
}

void FillCache(const std::vector<GameCenterAchievement>& achievements, bool printEach)
{
    std::lock_guard<std::mutex> lock(s_CacheLock);
    // Starts a new map, dropping what was cached before, so the service's list replaces local
    // values. It also marks the cache as present when the list is empty.
    s_AchievementCache.emplace();
    for (const GameCenterAchievement& achievement : achievements)
    {
        if (printEach)
            PrintConsole("Adding to cache %s - %f\n", achievement.identifier.c_str(), achievement.percentComplete);
        (*s_AchievementCache)[achievement.identifier] = achievement.percentComplete;
    }
}

bool HasCache()
{
    std::lock_guard<std::mutex> lock(s_CacheLock);
    return s_AchievementCache.has_value();
}

// Returns a shared reference, so the request stays valid for the caller even if it is disposed of
// meanwhile. A null or stale pointer in the field simply isn't found in the table.
std::shared_ptr<NativeLeaderboard> RequestOf(MonoObject* leaderboard)
{
    MonoClass* klass = mono_object_get_class(leaderboard);
    MonoClassField* field = mono_class_get_field_from_name(klass, "nativeRequest");
    if (field == nullptr)
        return nullptr;
    NativeLeaderboard* pointer = nullptr;
    // Copies the pointer-sized field into the local. It serves only as a lookup key until the
    // table confirms it.
    mono_field_get_value(leaderboard, field, &pointer);
    std::lock_guard<std::mutex> lock(s_LeaderboardLock);
    auto found = s_Leaderboards.find(pointer);
    return found != s_Leaderboards.end() ? found->second : nullptr;
}

// The setter expects the address of the value, hence the address of the pointer and not the
// pointer itself. Storing null cuts the managed object off from its request.
void SetRequestField(MonoObject* leaderboard, NativeLeaderboard* pointer)
{
    if (MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(leaderboard), "nativeRequest"))
        mono_field_set_value(leaderboard, field, &pointer);
}

void InvokeOnLeaderboard(MonoObject* leaderboard, const char* name, void** arguments)
{
    // Matches by name and exactly one parameter, so the managed setters must keep that shape.
    MonoMethod* method = mono_class_get_method_from_name(mono_object_get_class(leaderboard), name, 1);
    if (method == nullptr)
    {
        VORTA_ERROR("Couldn't call method %s in class GcLeaderboard because it wasn't found.", name);
        return;
    }
    MonoObject* exception = nullptr;
    // A managed exception is caught and logged, so one failing setter doesn't stop the remaining
    // ones.
    mono_runtime_invoke(method, leaderboard, arguments, &exception);
    if (exception != nullptr)
        LogManagedException(exception, 0, "");
}

// Hands a leaderboard's answer to its managed request: scores, local score, range and title.
void DeliverLeaderboard(const std::shared_ptr<NativeLeaderboard>& request, const GameCenterLeaderboard& board)
{
    MonoObject* leaderboard = nullptr;
    {
        // The lock keeps DisposeLeaderboard from freeing the handle between the test and the
        // lookup.
        std::lock_guard<std::mutex> lock(s_LeaderboardLock);
        leaderboard = request->managed != 0 ? mono_gchandle_get_target(request->managed) : nullptr;
    }
    // The managed object was disposed of or collected while the answer waited. Its data is
    // dropped, but the entry's LeaderboardCallbackWrapper signal still follows.
    if (leaderboard == nullptr)
        return;
    void* scores[] = {NewScoreArray(board.scores)};
    InvokeOnLeaderboard(leaderboard, "SetScores", scores);
    if (board.localPlayerScore.has_value())
    {
        GcScoreData record{};
        FillScore(record, *board.localPlayerScore);
        void* arguments[] = {&record};
        InvokeOnLeaderboard(leaderboard, "SetLocalScore", arguments);
    }
    else
    {
        PrintConsole("No local player score found\n");
    }
    uint32_t maxRange = board.maxRange;
    void* range[] = {&maxRange};
    InvokeOnLeaderboard(leaderboard, "SetMaxRange", range);
    void* title[] = {Text(board.title)};
    InvokeOnLeaderboard(leaderboard, "SetTitle", title);
}

void StartLeaderboard(MonoObject* leaderboard, const GameCenterLeaderboardQuery& query)
{
    // A leaderboard may be loaded again. Its old request is released first, so its table entry
    // isn't left behind and a late answer to it finds no managed object.
    if (RequestOf(leaderboard) != nullptr)
        DisposeLeaderboard(leaderboard);
    auto request = std::make_shared<NativeLeaderboard>();
    // Weak, so an unfinished load doesn't keep the managed leaderboard alive.
    request->managed = mono_gchandle_new_weakref(leaderboard, false);
    {
        std::lock_guard<std::mutex> lock(s_LeaderboardLock);
        s_Leaderboards.emplace(request.get(), request);
    }
    // The table entry and the field are set before the load starts, so a service that answers at
    // once still finds everything connected, and IsLeaderboardLoading works from here on.
    SetRequestField(leaderboard, request.get());
    // Capturing the shared pointer keeps the request alive until the answer is in, even after
    // disposal has removed it from the table.
    GetPlatformGameCenter().LoadScores(query, [request](bool ok, const GameCenterLeaderboard& board) {
        request->loading = false;
        if (!ok)
        {
            PrintConsole("Failed to load scores\n");
            QueueCallback("LeaderboardCallbackWrapper", 0);
            return;
        }
        for (size_t i = 0; i < board.scores.size(); ++i)
            PrintConsole("Nr %d: %s - %s - %lld\n", static_cast<int>(i), board.scores[i].playerID.c_str(),
                         board.scores[i].formattedValue.c_str(), static_cast<long long>(board.scores[i].date));
        // The board is copied for later delivery, and the scores reach the managed object before
        // the success signal fires.
        Queue({[request, board]() { DeliverLeaderboard(request, board); }, "LeaderboardCallbackWrapper", 1});
    });
}
} // namespace

// Answers known straight away are given inside this call; only the service's own answer goes
// through the queue, so callers must cope with both.
void Authenticate()
{
    if (!GetState().supported)
    {
        InvokeWithValue("AuthenticateCallbackWrapper", 0);
        return;
    }
    if (GetPlatformGameCenter().IsAuthenticated())
    {
        InvokeWithValue("AuthenticateCallbackWrapper", 1);
        return;
    }
    GetPlatformGameCenter().Authenticate([](bool ok, const std::string& error) {
        if (!ok)
        {
            PrintConsole("Failed to authenticate local user %s\n", error.c_str());
            QueueCallback("AuthenticateCallbackWrapper", 0);
            return;
        }
        PrintConsole("User authenticated\n");
        // This service gives no photos: the local user's image is the empty one.
        Queue({[]() {
                   MonoObject* image = NewEmptyImage();
                   s_State.userImage = image != nullptr ? GetManagedObjectInstanceID(image) : 0;
               },
               "AuthenticateCallbackWrapper", 1});
    });
}

bool IsAuthenticated()
{
    // Support is tested first, so an unsupported platform isn't asked about sign-in.
    return GetState().supported && GetPlatformGameCenter().IsAuthenticated();
}

std::string GetUserName()
{
    return GetState().supported ? GetPlatformGameCenter().GetAlias() : std::string();
}

std::string GetUserID()
{
    return GetState().supported ? GetPlatformGameCenter().GetPlayerID() : std::string();
}

bool IsUnderage()
{
    return GetState().supported && GetPlatformGameCenter().IsUnderage();
}

// Reuses the remembered texture only while the user is signed in and it still exists. Otherwise a
// new blank one is made and its ID takes the old one's place.
MonoObject* GetUserImage()
{
    State& state = GetState();
    if (IsAuthenticated() && state.userImage != 0)
    {
        // An ID is stored instead of a pointer because the texture can be destroyed in the
        // meantime; the lookup then gives null.
        if (Object* image = Object::FindLoaded(state.userImage))
            return GetManagedWrapperForObject(image);
    }
    MonoObject* image = NewEmptyImage();
    state.userImage = image != nullptr ? GetManagedObjectInstanceID(image) : 0;
    return image;
}

// Works in three steps: friend IDs, then their profiles, then a photo for each. The managed side
// is triggered only at the end.
void LoadFriends()
{
    if (!IsAuthenticated())
    {
        PrintConsole("Must authenticate first\n");
        InvokeWithValue("TriggerFriendsCallbackWrapper", 0);
        return;
    }
    GetPlatformGameCenter().LoadFriendIDs([](bool ok, const std::vector<std::string>& ids) {
        if (!ok)
        {
            // An empty list with a failed flag takes the early exit of ProcessPlayers, which
            // queues the trigger.
            ProcessPlayers(false, {}, true);
            return;
        }
        LoadPlayers(ids, true);
    });
}

void LoadUsers(const std::vector<std::string>& playerIDs)
{
    // Called for its side effect: the first use settles platform support and prints the warning.
    GetState();
    LoadPlayers(playerIDs, false);
}

void LoadAchievementDescriptions()
{
    GetState();
    GetPlatformGameCenter().LoadAchievementDescriptions([](bool ok, const std::vector<GameCenterAchievementDescription>& list) {
        if (!ok)
        {
            PrintConsole("Failed to load achievement descriptions\n");
            // Two separate entries, so this takes two deliveries; the queue's order guarantees the
            // clear comes before the trigger.
            QueueCallback("ClearAchievementDescriptions", 0);
            QueueCallback("TriggerAchievementDescriptionCallback");
            return;
        }
        if (list.empty())
            PrintConsole("Achievement description loading was successful but none were returned\n");
        // When the list is empty this entry carries the trigger itself, as no image will arrive to
        // do so. Otherwise the trigger is left to the image entries.
        Queue({[list]() {
                   InvokeWithValue("ClearAchievementDescriptions", static_cast<int>(list.size()));
                   for (size_t i = 0; i < list.size(); ++i)
                   {
                       const GameCenterAchievementDescription& d = list[i];
                       GcAchievementDescriptionData record{Text(d.identifier), Text(d.title), nullptr,
                                                           Text(d.achievedDescription), Text(d.unachievedDescription),
                                                           d.hidden ? 1 : 0, d.maximumPoints};
                       int index = static_cast<int>(i);
                       void* arguments[] = {&record, &index};
                       Invoke("SetAchievementDescription", arguments);
                   }
               },
               list.empty() ? "TriggerAchievementDescriptionCallback" : nullptr, kNoValue});
        // Each image as it arrives, counted for this load alone; the trigger follows the last.
        auto arrivals = std::make_shared<std::atomic<size_t>>(0);
        const size_t count = list.size();
        for (size_t i = 0; i < count; ++i)
        {
            GetPlatformGameCenter().LoadAchievementImage(list[i].identifier, [arrivals, count, i](bool ok, const GameCenterImage& image) {
                if (!ok)
                    PrintConsole("Failed to load achievement image nr %d\n", static_cast<int>(i));
                // Failed images are counted as well, so the trigger doesn't depend on every
                // download succeeding.
                const bool last = ++*arrivals == count;
                Queue({[ok, image, i]() {
                           // A failed image leaves the description's null in place. The entry is
                           // queued all the same, because it may be the one that carries the
                           // trigger.
                           if (!ok)
                               return;
                           int index = static_cast<int>(i);
                           void* arguments[] = {NewImage(image), &index};
                           Invoke("SetAchievementDescriptionImage", arguments);
                       },
                       last ? "TriggerAchievementDescriptionCallback" : nullptr, kNoValue});
            });
        }
    });
}

void LoadAchievements()
{
    GetState();
    GetPlatformGameCenter().LoadAchievements([](bool ok, const std::vector<GameCenterAchievement>& list) {
        if (!ok)
            PrintConsole("Failed to load achievements\n");
        else
        {
            PrintConsole("Achievements loaded %d\n", static_cast<int>(list.size()));
            // Done only on success, so a failed load leaves an earlier cache as it was.
            FillCache(list, false);
            for (size_t i = 0; i < list.size(); ++i)
                PrintConsole("Nr %d: %s - %d - %lld\n", static_cast<int>(i), list[i].identifier.c_str(),
                             list[i].completed ? 1 : 0, static_cast<long long>(list[i].lastReportedDate));
        }
        // On failure an empty array is delivered, so the managed callback runs exactly once for
        // either outcome.
        const std::vector<GameCenterAchievement> delivered = ok ? list : std::vector<GameCenterAchievement>();
        Queue({[delivered]() {
                   void* arguments[] = {NewRecordArray<GcAchievementData>(
                       &CommonScriptingClasses::gcAchievementData, "GcAchievementData", delivered, [](GcAchievementData& record, const GameCenterAchievement& a) {
                           record = {Text(a.identifier), a.percentComplete, a.completed ? 1 : 0, a.hidden ? 1 : 0,
                                     static_cast<int32_t>(a.lastReportedDate)};
                       })};
                   Invoke("AchievementCallbackWrapper", arguments);
               },
               nullptr, kNoValue});
    });
}

void ReportProgress(const std::string& identifier, double percent)
{
    GetState();
    // The cache decides whether a report is worth sending, so it has to be loaded before the first
    // one.
    if (!HasCache())
    {
        GetPlatformGameCenter().LoadAchievements([identifier, percent](bool ok, const std::vector<GameCenterAchievement>& list) {
            if (!ok)
            {
                PrintConsole("Failed to populate achievement cache\n");
                return;
            }
            FillCache(list, true);
            // Starts again with the cache now present, so this second pass goes on to the report
            // instead of loading once more.
            ReportProgress(identifier, percent);
        });
        return;
    }
    if (!UpdateCacheForReport(identifier, percent))
    {
        // Refused locally: the managed side hears 0 without the service being contacted.
        QueueCallback("ProgressCallbackWrapper", 0);
        return;
    }
    PrintConsole("Reporting achievement %s, with %f\n", identifier.c_str(), percent);
    GetPlatformGameCenter().ReportAchievement(identifier, percent, s_ShowsBanner.load(),
                                              [](bool ok) { QueueCallback("ProgressCallbackWrapper", ok ? 1 : 0); });
}

void ReportScore(int64_t value, const std::string& category)
{
    GetState();
    // Scores are sent each time; there is no cache to filter repeats, unlike achievement progress.
    GetPlatformGameCenter().ReportScore(category, value, [](bool ok) { QueueCallback("ScoreCallbackWrapper", ok ? 1 : 0); });
}

void LoadScores(const std::string& category)
{
    GetState();
    // Needs no request object: the scores go to a static callback and not to a managed
    // leaderboard. Fields other than the category keep the query's defaults.
    GameCenterLeaderboardQuery query;
    query.category = category;
    GetPlatformGameCenter().LoadScores(query, [](bool ok, const GameCenterLeaderboard& board) {
        if (!ok)
            PrintConsole("Failed to load scores\n");
        // A failed load is delivered as an empty array, just like one that found no scores.
        const std::vector<GameCenterScore> scores = ok ? board.scores : std::vector<GameCenterScore>();
        Queue({[scores]() {
                   void* arguments[] = {NewScoreArray(scores)};
                   Invoke("ScoreLoaderCallbackWrapper", arguments);
               },
               nullptr, kNoValue});
    });
}

void ShowAchievementsUI()
{
    GetPlatformGameCenter().ShowAchievements();
}

void ShowLeaderboardUI()
{
    GetPlatformGameCenter().ShowLeaderboard(std::string(), 2);
}

void ShowSpecificLeaderboardUI(const std::string& category, int timeScope)
{
    GetPlatformGameCenter().ShowLeaderboard(category, timeScope);
}

void ResetAllAchievements()
{
    GetState();
    GetPlatformGameCenter().ResetAchievements([](bool ok) { QueueCallback("TriggerResetAchievementCallback", ok ? 1 : 0); });
}

void SetShowsDefaultAchievementBanner(bool shows)
{
    s_ShowsBanner = shows;
}

void LoadLeaderboard(MonoObject* leaderboard, const std::string& category, int from, int count, int playerScope, int timeScope)
{
    GetState();
    GameCenterLeaderboardQuery query;
    query.category = category;
    query.from = from;
    query.count = count;
    query.playerScope = playerScope;
    query.timeScope = timeScope;
    StartLeaderboard(leaderboard, query);
}

void LoadLeaderboardWithUsers(MonoObject* leaderboard, const std::string& category, int timeScope,
                              const std::vector<std::string>& playerIDs)
{
    GetState();
    GameCenterLeaderboardQuery query;
    query.category = category;
    // Callers of this variant give no range or player scope, so fixed values fill those fields and
    // the player IDs select the scores.
    query.from = 1;
    query.count = 10;
    query.playerScope = 0;
    query.timeScope = timeScope;
    query.playerIDs = playerIDs;
    StartLeaderboard(leaderboard, query);
}

bool IsLeaderboardLoading(MonoObject* leaderboard)
{
    std::shared_ptr<NativeLeaderboard> request = RequestOf(leaderboard);
    // A leaderboard that was never loaded or has been disposed of has no request and counts as not
    // loading.
    return request != nullptr && request->loading;
}

void DisposeLeaderboard(MonoObject* leaderboard)
{
    // RequestOf takes s_LeaderboardLock itself and the mutex isn't recursive, so the lookup must
    // finish before the lock is taken below.
    if (std::shared_ptr<NativeLeaderboard> request = RequestOf(leaderboard))
    {
        std::lock_guard<std::mutex> lock(s_LeaderboardLock);
        // Tested under the lock: if two threads dispose of the same request, the second finds 0
        // and doesn't free the handle again.
        if (request->managed != 0)
            mono_gchandle_free(request->managed);
        request->managed = 0;
        // The local reference keeps the request alive past this erase, and a waiting completion
        // may hold it for longer.
        s_Leaderboards.erase(request.get());
    }
    // Cleared even when no request was found, so disposing twice does no harm and later lookups
    // come back empty.
    SetRequestField(leaderboard, nullptr);
}

// Delivers at most one entry per call, so it has to be called repeatedly to empty the queue.
void DeliverQueuedGameCenterCallback()
{
    // Held while managed code runs: other threads wait to queue, while a callback on this thread
    // can take the lock again.
    std::lock_guard<std::recursive_mutex> lock(s_QueueLock);
    if (s_Queue.empty())
        return;
    // Taken out before it runs. A callback that delivers again gets the next entry and not this
    // one, and clearing the queue from a callback doesn't destroy the entry in use.
    QueuedCall call = std::move(s_Queue.front());
    s_Queue.pop_front();
    // Data before signal, so the managed callback sees the records already in place.
    if (call.data)
        call.data();
    if (call.method != nullptr)
        InvokeWithValue(call.method, call.value);
}

// An entry being delivered is already out of the queue and isn't counted.
size_t GetQueuedCount()
{
    std::lock_guard<std::recursive_mutex> lock(s_QueueLock);
    return s_Queue.size();
}

void Reset()
{
    {
        // Waiting entries are dropped undelivered, so their managed callbacks won't come. Each
        // lock has its own scope, so this function never holds two at once.
        std::lock_guard<std::recursive_mutex> lock(s_QueueLock);
        s_Queue.clear();
    }
    {
        std::lock_guard<std::mutex> lock(s_CacheLock);
        // Makes the cache absent, not empty, so the next progress report loads it again from the
        // service.
        s_AchievementCache.reset();
    }
    // Forgets the support answer as well; the next GetState asks the platform afresh.
    s_State = State();
    s_ShowsBanner = false;
}
} // namespace GameCenterServices
