#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Device services that scripts reach through their bindings and the host carries out: the
// on-screen keyboard, full-screen movies, vibration and the activity indicator, ads, local and
// remote notifications, and the crash reports a collector left behind. The host installs its
// implementations at start-up; until then, and for every member it leaves alone, the answers
// are those of a device without the service (nothing shown, nothing loaded, nothing kept).
// Main thread only.

// One value of a notification's user information, as the platform keeps it. Dictionaries keep
// their entries in the order they were added; a date is seconds since 2001-01-01 00:00:00 UTC.
struct NotificationValue
{
    enum Kind
    {
        kNull,
        kBool,
        kInt32,
        kInt64,
        kFloat,
        kDouble,
        kString,
        kData,
        kDate,
        kArray,
        kDictionary,
    };

    Kind kind = kNull;
    bool boolean = false;
    int64_t integer = 0;
    // Float, double and date values.
    double real = 0.0;
    std::string text;
    std::vector<uint8_t> data;
    // Array elements, or dictionary values with their keys at the same index.
    std::vector<NotificationValue> values;
    std::vector<std::string> keys;

    static NotificationValue Bool(bool value);
    static NotificationValue Int32(int32_t value);
    static NotificationValue Int64(int64_t value);
    static NotificationValue Float(float value);
    static NotificationValue Double(double value);
    static NotificationValue String(const std::string& value);
    static NotificationValue Data(const std::vector<uint8_t>& value);
    static NotificationValue Date(double secondsSince2001);
    static NotificationValue Array();
    static NotificationValue Dictionary();

    // Dictionaries: the value under the key, or null.
    const NotificationValue* Find(const std::string& key) const;
    // Dictionaries: replaces the value under the key, or adds the entry at the end.
    void Set(const std::string& key, const NotificationValue& value);
    bool operator==(const NotificationValue& other) const;
};

// One local notification as the platform keeps it. Copies share the identity, by which a
// cancel finds the scheduled copy.
struct LocalNotificationData
{
    uint64_t identity = 0;
    // Seconds since 2001-01-01 00:00:00 UTC; none fires at once.
    std::optional<double> fireDate;
    std::optional<std::string> timeZone;
    // The calendar unit of the repetition; 0 for none.
    int64_t repeatInterval = 0;
    // Index in the calendar table; none means the current calendar.
    std::optional<int> repeatCalendar;
    std::optional<std::string> alertBody;
    std::optional<std::string> alertAction;
    std::optional<std::string> alertLaunchImage;
    std::optional<std::string> soundName;
    bool hasAction = true;
    int badgeNumber = 0;
    // A dictionary, or null when there is none.
    NotificationValue userInfo;
};

// A received remote notification, made from its payload.
struct RemoteNotificationData
{
    std::string alertBody;
    bool hasAction = true;
    int badgeNumber = 0;
    std::string soundName;
    // A dictionary of the payload's entries other than "aps", or null when there were none.
    NotificationValue userInfo;
};

struct KeyboardRequest
{
    std::string text;
    std::string placeholder;
    // 0 to 7, the platform's keyboard types.
    int keyboardType = 0;
    bool autocorrection = true;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
};

// The one on-screen keyboard.
class PlatformKeyboard
{
public:
    virtual ~PlatformKeyboard() = default;
    virtual void Show(const KeyboardRequest& request) {}
    virtual void Hide() {}
    virtual std::string GetText() { return std::string(); }
    virtual void SetText(const std::string& text) {}
    virtual bool IsActive() { return false; }
    virtual bool IsDone() { return false; }
    virtual bool WasCanceled() { return false; }
    virtual void SetInputHidden(bool hidden) {}
    virtual bool GetInputHidden() { return false; }
    // x, y, width, height in the main view's coordinates; zeros while no keyboard is shown.
    virtual void GetArea(float out[4]) { out[0] = out[1] = out[2] = out[3] = 0.0F; }
    // False where no keyboard can be opened on screen: typed text then arrives only through the
    // input manager's typed-text string.
    virtual bool IsOnScreen() const { return false; }
};

class PlatformHandheld
{
public:
    virtual ~PlatformHandheld() = default;
    // True when a movie started; false when nothing plays (no player, an empty path, a movie
    // already playing, a file that is not there). The colour is red, green, blue, alpha.
    virtual bool PlayFullScreenMovie(const std::string& path, const uint8_t color[4], int controlMode, int scalingMode) { return false; }
    virtual void Vibrate() {}
    // A negative style shows nothing.
    virtual void StartActivityIndicator(int style) {}
    virtual void StopActivityIndicator() {}
};

// Banners and interstitials are the platform's handles; null is none.
class PlatformAds
{
public:
    virtual ~PlatformAds() = default;
    virtual bool IsBannerTypeAvailable(int type) { return false; }
    virtual void* CreateBanner(int type, int layout) { return nullptr; }
    virtual void ShowBanner(void* banner, bool show) {}
    // The banner's top edge at this fraction of the parent's height, centred across.
    virtual void MoveBanner(void* banner, float y) {}
    virtual void LayoutBanner(void* banner, int layout) {}
    // Fractions of the parent's width and height.
    virtual void GetBannerPosition(void* banner, float out[2]) { out[0] = out[1] = 0.0F; }
    virtual void GetBannerSize(void* banner, float out[2]) { out[0] = out[1] = 0.0F; }
    virtual bool IsBannerLoaded(void* banner) { return false; }
    virtual bool IsBannerVisible(void* banner) { return false; }
    virtual void DestroyBanner(void* banner) {}
    virtual bool IsInterstitialAvailable() { return false; }
    virtual void* CreateInterstitial(bool autoReload) { return nullptr; }
    virtual void ShowInterstitial(void* ad) {}
    virtual void ReloadInterstitial(void* ad) {}
    virtual bool IsInterstitialLoaded(void* ad) { return false; }
    virtual void DestroyInterstitial(void* ad) {}
};

class PlatformNotifications
{
public:
    virtual ~PlatformNotifications() = default;
    // False on a platform without local notifications: records then hold none.
    virtual bool HasLocalNotifications() { return false; }
    // A fresh identity for a new notification.
    virtual uint64_t NewLocalNotificationIdentity() { return 0; }
    virtual void ScheduleLocalNotification(const LocalNotificationData& notification) {}
    virtual void PresentLocalNotificationNow(const LocalNotificationData& notification) {}
    virtual void CancelLocalNotification(const LocalNotificationData& notification) {}
    virtual void CancelAllLocalNotifications() {}
    virtual std::vector<LocalNotificationData> GetScheduledLocalNotifications() { return {}; }
    virtual std::optional<std::string> GetDefaultSoundName() { return std::nullopt; }
    // Whether the calendar of this index exists on the platform.
    virtual bool IsCalendarAvailable(int index) { return false; }

    // What the application received and keeps until cleared.
    virtual int GetReceivedLocalNotificationCount() { return 0; }
    virtual bool GetReceivedLocalNotification(int index, LocalNotificationData& out) { return false; }
    virtual void ClearReceivedLocalNotifications() {}
    virtual int GetReceivedRemoteNotificationCount() { return 0; }
    virtual bool GetReceivedRemoteNotification(int index, RemoteNotificationData& out) { return false; }
    virtual void ClearReceivedRemoteNotifications() {}

    virtual void RegisterForRemoteNotificationTypes(int types) {}
    virtual void UnregisterForRemoteNotifications() {}
    virtual int GetEnabledRemoteNotificationTypes() { return 0; }
    virtual std::optional<std::vector<uint8_t>> GetDeviceToken() { return std::nullopt; }
    virtual std::optional<std::string> GetRegistrationError() { return std::nullopt; }
};

class PlatformCrashReports
{
public:
    virtual ~PlatformCrashReports() = default;
    // The names of the reports in the reports folder; empty when there is none.
    virtual std::vector<std::string> ListCrashReports() { return {}; }
    // The report as text and its time in whole seconds since 1970 (0 when it has none); false,
    // with both outputs untouched, when it cannot be read as a report or the name is refused.
    virtual bool ReadCrashReport(const std::string& name, int64_t& time, std::string& text) { return false; }
    // True when the report was removed.
    virtual bool RemoveCrashReport(const std::string& name) { return false; }
};

// Who the device is, and its backup attribute on files.
class PlatformDevice
{
public:
    virtual ~PlatformDevice() = default;
    virtual std::string GetUniqueIdentifier() { return std::string(); }
    virtual std::string GetVendorIdentifier() { return std::string(); }
    virtual std::string GetAdvertisingIdentifier() { return std::string(); }
    virtual bool IsAdvertisingTrackingEnabled() { return false; }
    virtual std::string GetDeviceName() { return std::string(); }
    virtual std::string GetDeviceModel() { return std::string(); }
    virtual std::string GetSystemName() { return std::string(); }
    virtual std::string GetSystemVersion() { return std::string(); }
    // The host's device generation code; 0 unknown.
    virtual int GetGeneration() { return 0; }
    // The platform's backups skip a file or folder so marked; failures are ignored.
    virtual void ExcludeFromBackup(const std::string& path) {}
    virtual void IncludeInBackup(const std::string& path) {}
};

// The device's game-centre service: the local player, friends and other players, achievements
// and their descriptions, scores and leaderboards. Completions may run on any thread, once each.
// Dates are whole seconds since 1970-01-01 00:00:00.
struct GameCenterPlayer
{
    std::string alias;
    std::string playerID;
    bool isFriend = false;
};

struct GameCenterAchievementDescription
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int maximumPoints = 0;
};

struct GameCenterAchievement
{
    std::string identifier;
    double percentComplete = 0.0;
    bool completed = false;
    bool hidden = false;
    int64_t lastReportedDate = 0;
};

struct GameCenterScore
{
    std::string category;
    int64_t value = 0;
    int64_t date = 0;
    std::string formattedValue;
    std::string playerID;
    int rank = 0;
};

// A player's photo or an achievement's image: R, G, B, A bytes, the top row first.
struct GameCenterImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

struct GameCenterLeaderboardQuery
{
    std::string category;
    int from = 1;
    int count = 1;
    int playerScope = 0;
    // 0 today, 1 this week, 2 all time.
    int timeScope = 2;
    // Empty: everyone the scope covers.
    std::vector<std::string> playerIDs;
};

struct GameCenterLeaderboard
{
    std::vector<GameCenterScore> scores;
    std::optional<GameCenterScore> localPlayerScore;
    uint32_t maxRange = 0;
    std::string title;
};

class PlatformGameCenter
{
public:
    template <class... Results>
    using Done = std::function<void(bool ok, Results...)>;

    virtual ~PlatformGameCenter() = default;
    // False on a device without the service; every other member then answers empty or fails.
    virtual bool IsSupported() { return false; }
    virtual bool IsAuthenticated() { return false; }
    virtual std::string GetAlias() { return std::string(); }
    virtual std::string GetPlayerID() { return std::string(); }
    virtual bool IsUnderage() { return false; }
    // The text is the failure's description.
    virtual void Authenticate(Done<const std::string&> done) { done(false, "the game centre is not supported"); }
    virtual void LoadFriendIDs(Done<const std::vector<std::string>&> done) { done(false, {}); }
    virtual void LoadPlayers(const std::vector<std::string>& playerIDs, Done<const std::vector<GameCenterPlayer>&> done) { done(false, {}); }
    // The text is the failure's description (a player without a photo is a failure).
    virtual void LoadPlayerPhoto(const std::string& playerID, Done<const GameCenterImage&, const std::string&> done)
    {
        done(false, {}, "the game centre is not supported");
    }
    virtual void LoadAchievementDescriptions(Done<const std::vector<GameCenterAchievementDescription>&> done) { done(false, {}); }
    virtual void LoadAchievementImage(const std::string& identifier, Done<const GameCenterImage&> done) { done(false, {}); }
    virtual void LoadAchievements(Done<const std::vector<GameCenterAchievement>&> done) { done(false, {}); }
    // Stores the achievement's new percentage (and completion) with the service.
    virtual void ReportAchievement(const std::string& identifier, double percent, bool showsBanner, Done<> done) { done(false); }
    virtual void ReportScore(const std::string& category, int64_t value, Done<> done) { done(false); }
    virtual void ResetAchievements(Done<> done) { done(false); }
    virtual void LoadScores(const GameCenterLeaderboardQuery& query, Done<const GameCenterLeaderboard&> done) { done(false, {}); }
    virtual void ShowAchievements() {}
    // Without category: every leaderboard.
    virtual void ShowLeaderboard(const std::string& category, int timeScope) {}
};

// One camera as the platform lists it.
struct CameraDevice
{
    std::string name;
    bool frontFacing = false;
};

// One camera frame: 2 bytes a pixel in Y0 U Y1 V order (kYUYV), or 4 bytes a pixel in R, G, B,
// A order (kRGBA); rows top first, no padding.
struct CameraFrame
{
    enum Format
    {
        kYUYV,
        kRGBA,
    };
    Format format = kYUYV;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;
};

// An open capture of one camera. Frames arrive on the platform's own thread; the owner takes
// the newest on the main thread.
class PlatformCameraSession
{
public:
    virtual ~PlatformCameraSession() = default;
    // Frames flow between Start and Pause; the capture stays open until the session is destroyed.
    virtual bool Start() = 0;
    virtual void Pause() = 0;
    // Swaps the newest frame since the last call into `frame`; false when none came.
    virtual bool TakeFrame(CameraFrame& frame) = 0;
};

class PlatformCameraCapture
{
public:
    virtual ~PlatformCameraCapture() = default;
    // False where the platform has no camera capture at all.
    virtual bool IsAvailable() { return false; }
    // Every camera in the platform's order, names made unique.
    virtual std::vector<CameraDevice> ListDevices() { return {}; }
    // The index-th camera of the list at about this size and rate (0: the camera's choice);
    // null, with the reason logged, when it cannot be opened. Owned by the caller.
    virtual std::unique_ptr<PlatformCameraSession> Open(int index, int width, int height, int fps) { return nullptr; }
    // False where frames only reach the CPU (no texture cache): textures stay readable.
    virtual bool HasTextureCache() { return false; }
};

// Not owned; null puts back the answers of a device without the service.
void SetPlatformDevice(PlatformDevice* device);
PlatformDevice& GetPlatformDevice();
void SetPlatformKeyboard(PlatformKeyboard* keyboard);
PlatformKeyboard& GetPlatformKeyboard();
void SetPlatformHandheld(PlatformHandheld* handheld);
PlatformHandheld& GetPlatformHandheld();
void SetPlatformAds(PlatformAds* ads);
PlatformAds& GetPlatformAds();
void SetPlatformNotifications(PlatformNotifications* notifications);
PlatformNotifications& GetPlatformNotifications();
void SetPlatformCrashReports(PlatformCrashReports* reports);
PlatformCrashReports& GetPlatformCrashReports();
void SetPlatformGameCenter(PlatformGameCenter* gameCenter);
PlatformGameCenter& GetPlatformGameCenter();
void SetPlatformCameraCapture(PlatformCameraCapture* capture);
PlatformCameraCapture& GetPlatformCameraCapture();
