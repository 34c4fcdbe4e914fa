/*
 * Carries script calls on the camera texture, wind zone and game-centre classes to their native
 * counterparts and enters each function under its full managed name. Camera and wind calls on an
 * object first look up its native side; a null result ends the call with a zero, false or null
 * value. Pixel reads turn 32-bit BGRA camera data into script colours. Game-centre calls convert
 * their arguments and forward to GameCenterServices. RegisterDeviceMediaBindings fills one shared
 * list of names, which GetDeviceMediaBindingOrder hands out, so the list is empty until
 * registration has run.
 */
#include "Runtime/Bindings/DeviceMediaBindings.h"

#include "Runtime/Audio/WebCamTexture.h"
#include "Runtime/Bindings/GameCenterServices.h"
#include "Runtime/Bindings/InternalCalls.h"
#include "Runtime/Bindings/WindZoneBindings.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Scene/WindZone.h"

#include <mono/metadata/object.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// VortaEngine.WebCamTexture, VortaEngine.WindZone and the game-centre classes VortaEngine.SocialPlatforms.GameCenter
// .GameCenterPlatform and .GcLeaderboard.

// ---- WebCamTexture -----------------------------------------------------------------------------

namespace
{
// The script's WebCamDevice.
struct WebCamDeviceRecord
{
    // The fields must keep the order and sizes of the managed struct, because
    // WebCamTexture_get_devices copies this record straight over an array element.
    MonoString* name;
    // Bit 0: the camera faces the user.
    int32_t flags;
};

constexpr const char* kNotRunning = "Cannot get pixels when webcam is not running";
constexpr const char* kNotReadable = "Cannot get pixels when webcam is non-readable";
// Pixel blocks a script may ask for at once (a 16384 x 16384 image).
constexpr int64_t kMaxBlockPixels = int64_t(1) << 28;

// Callers must test the result for null and stop: raising does not by itself end the native
// function that asked.
WebCamTexture* CameraOrRaise(MonoObject* self)
{
    return ScriptingObjectToNativeOrRaise<WebCamTexture>(&self);
}

// The script's size, rate and device are set last, so neither Reset nor AwakeAfterLoad can
// overwrite them.
void WebCamTexture_Internal_CreateWebCamTexture(MonoObject* self, MonoString* device, int width, int height, int fps)
{
    WebCamTexture* texture = CreateObjectFromCode<WebCamTexture>(kMemTexture);
    // On failure the managed object stays without a native texture, and nothing is raised here.
    if (texture == nullptr)
        return;
    texture->Reset();
    // A null self still gives a native texture, only one with no managed wrapper tied to it.
    if (self != nullptr)
        ConnectManagedWrapper(self, *texture);
    texture->AwakeAfterLoad(4);
    texture->SetRequestedWidth(width);
    texture->SetRequestedHeight(height);
    // The constructor takes whole frames per second, while the requestedFPS property works in
    // float.
    texture->SetRequestedFPS(static_cast<float>(fps));
    texture->SetDevice(ScriptingStringToUTF8(device));
}

void WebCamTexture_INTERNAL_CALL_Play(MonoObject* self)
{
    if (WebCamTexture* texture = CameraOrRaise(self))
        texture->Play();
}

void WebCamTexture_INTERNAL_CALL_Pause(MonoObject* self)
{
    if (WebCamTexture* texture = CameraOrRaise(self))
        texture->Pause();
}

void WebCamTexture_INTERNAL_CALL_Stop(MonoObject* self)
{
    if (WebCamTexture* texture = CameraOrRaise(self))
        texture->Stop();
}

MonoBoolean WebCamTexture_get_isPlaying(MonoObject* self)
{
    WebCamTexture* texture = CameraOrRaise(self);
    // The null test comes first, so IsPlaying is not called without a texture and the script gets
    // false. The other boolean getters rely on the same order.
    return texture != nullptr && texture->IsPlaying();
}

// The result is the chosen device, else the first camera found, else a fixed message. A script
// therefore cannot take every returned string for a device name.
MonoString* WebCamTexture_get_deviceName(MonoObject* self)
{
    WebCamTexture* texture = CameraOrRaise(self);
    if (texture == nullptr)
        return nullptr;
    if (!texture->GetDevice().empty())
        return NewScriptingStringFromStdString(texture->GetDevice());
    // Cameras are listed again on each call made while no device is chosen. The list must stay in
    // a local, because the string made below reads the first name through a pointer into it.
    const std::vector<CameraDevice> devices = WebCamTexture::GetWebCamDevices();
    return NewScriptingString(devices.empty() ? "no camera available." : devices[0].name.c_str());
}

void WebCamTexture_set_deviceName(MonoObject* self, MonoString* name)
{
    if (WebCamTexture* texture = CameraOrRaise(self))
        texture->SetDevice(ScriptingStringToUTF8(name));
}

// Defines a getter and setter pair. The second argument forms the script-side name and the third
// the native accessor: (float, requestedFPS, RequestedFPS) gives WebCamTexture_get_requestedFPS,
// which calls GetRequestedFPS. Without a texture the getter returns Type(), which is 0 for both
// types used. A new property also needs its two lines in RegisterDeviceMediaBindings.
#define VORTA_CAMERA_PROPERTY(Type, name, Name)                          \
    Type WebCamTexture_get_##name(MonoObject* self)                      \
    {                                                                    \
        WebCamTexture* texture = CameraOrRaise(self);                    \
        return texture != nullptr ? texture->Get##Name() : Type();       \
    }                                                                    \
    void WebCamTexture_set_##name(MonoObject* self, Type value)          \
    {                                                                    \
        if (WebCamTexture* texture = CameraOrRaise(self))                \
            texture->Set##Name(value);                                   \
    }

VORTA_CAMERA_PROPERTY(float, requestedFPS, RequestedFPS)
VORTA_CAMERA_PROPERTY(int, requestedWidth, RequestedWidth)
VORTA_CAMERA_PROPERTY(int, requestedHeight, RequestedHeight)

MonoBoolean WebCamTexture_get_isReadable(MonoObject* self)
{
    WebCamTexture* texture = CameraOrRaise(self);
    return texture != nullptr && texture->IsReadable();
}

// No binding registered here turns reading on again. Afterwards ReadablePixels refuses the
// texture, so GetPixel returns a zero colour and GetPixels a zeroed array.
void WebCamTexture_MarkNonReadable(MonoObject* self)
{
    if (WebCamTexture* texture = CameraOrRaise(self))
        texture->SetReadable(false);
}

MonoArray* WebCamTexture_get_devices()
{
    const std::vector<CameraDevice> devices = WebCamTexture::GetWebCamDevices();
    MonoManager* manager = GetMonoManagerPtr();
    // Without the manager or the class no array can be typed, so the script gets null; having no
    // cameras gives an empty array instead.
    MonoClass* klass = manager != nullptr ? manager->GetCommonClasses().webCamDevice : nullptr;
    if (klass == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), klass, devices.size());
    for (size_t i = 0; i < devices.size(); ++i)
    {
        WebCamDeviceRecord record{NewScriptingStringFromStdString(devices[i].name), devices[i].frontFacing ? 1 : 0};
        // The record holds a managed string, so it must be stored through the collector's write
        // barrier. A plain memory copy could hide the new reference from a generational
        // collection.
        mono_gc_wbarrier_value_copy(mono_array_addr_with_size(array, sizeof(record), i), &record, 1, klass);
    }
    return array;
}

// The camera whose pixels may be read now; null, with the reason logged, otherwise.
const uint32_t* ReadablePixels(const WebCamTexture& texture)
{
    // The order decides the message: a camera that is both closed and non-readable logs only that
    // it is not running.
    if (!texture.IsCaptureOpen())
    {
        VORTA_ERROR("%s", kNotRunning);
        return nullptr;
    }
    if (!texture.IsReadable())
    {
        VORTA_ERROR("%s", kNotReadable);
        return nullptr;
    }
    // A null buffer reaches the callers just like a refusal, but with no reason logged here.
    return texture.GetPixelBuffer();
}

// A coordinate inside the image: clamped, or wrapped for a repeating texture.
int Place(int value, int size, bool clamp)
{
    // With size 4, -1 becomes 0 and 7 becomes 3. The size must be at least 1 for either branch to
    // give a valid position.
    if (clamp)
        return value < 0 ? 0 : (value >= size ? size - 1 : value);
    // The C++ remainder takes the sign of the dividend, so a negative result needs one size added:
    // with size 4, -1 stays -1 and then becomes 3, while 5 becomes 1.
    const int wrapped = value % size;
    return wrapped < 0 ? wrapped + size : wrapped;
}

ColorRGBAf PixelAt(const WebCamTexture& texture, const uint32_t* pixels, int x, int y)
{
    // Only the clamp mode clamps; any other wrap mode repeats the image, on both axes alike.
    const bool clamp = texture.GetSettings().m_WrapMode == kTexWrapClamp;
    const int px = Place(x, texture.GetDataWidth(), clamp), py = Place(y, texture.GetDataHeight(), clamp);
    // Coordinates are limited by the data size, but rows lie a buffer width apart, and the two
    // widths can differ. With a buffer width of 8 and a data width of 6, pixel (2, 3) is at index
    // 3 * 8 + 2 = 26.
    const uint8_t* bgra = reinterpret_cast<const uint8_t*>(pixels + static_cast<size_t>(py) * texture.GetBufferWidth() + px);
    // Bytes are stored blue, green, red, alpha, hence the indices 2, 1, 0, 3. Dividing by 255 maps
    // 0 to 0.0, 51 to 0.2 and 255 to 1.0.
    return ColorRGBAf(bgra[2] / 255.0F, bgra[1] / 255.0F, bgra[0] / 255.0F, bgra[3] / 255.0F);
}

ColorRGBAf WebCamTexture_GetPixel(MonoObject* self, int x, int y)
{
    WebCamTexture* texture = CameraOrRaise(self);
    const uint32_t* pixels = texture != nullptr ? ReadablePixels(*texture) : nullptr;
    // Every failure gives transparent black, so a script cannot tell it from a real pixel of that
    // colour by the value alone.
    if (pixels == nullptr)
        return ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F);
    return PixelAt(*texture, pixels, x, y);
}

// The block may reach past the image, since each pixel goes through PixelAt. In an image 4 wide, a
// block 4 wide from x = 2 reads columns 2, 3, 3, 3 when clamped and 2, 3, 0, 1 when repeating.
MonoArray* WebCamTexture_GetPixels(MonoObject* self, int x, int y, int blockWidth, int blockHeight)
{
    WebCamTexture* texture = CameraOrRaise(self);
    if (texture == nullptr)
        return nullptr;
    // The class is looked up before the size check because a refused block also returns an array
    // of this type.
    MonoClass* color = GetEngineScriptingClass("Color", false);
    if (color == nullptr)
        return nullptr;
    // Negative sizes are refused first, as two of them would multiply to a positive count. The
    // product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass. Exactly
    // 16384 x 16384 is still accepted.
    if (blockWidth < 0 || blockHeight < 0 || int64_t(blockWidth) * blockHeight > kMaxBlockPixels)
    {
        VORTA_ERROR("WebCamTexture.GetPixels: a block of %d x %d pixels cannot be read", blockWidth, blockHeight);
        return mono_array_new(mono_domain_get(), color, 0);
    }
    // Allocated before the camera is checked, so a camera that cannot be read still yields an
    // array of the requested length. The runtime zeroes new arrays, which makes its colours
    // transparent black.
    MonoArray* array = mono_array_new(mono_domain_get(), color, static_cast<uintptr_t>(blockWidth) * blockHeight);
    // An empty block needs no pixels, so it returns without logging an error even when the camera
    // is stopped.
    if (blockWidth == 0 || blockHeight == 0)
        return array;
    const uint32_t* pixels = ReadablePixels(*texture);
    if (pixels == nullptr)
        return array;
    // Colours are written directly into the array's storage, so ColorRGBAf must match the managed
    // Color in size and field order.
    ColorRGBAf* out = reinterpret_cast<ColorRGBAf*>(mono_array_addr_with_size(array, sizeof(ColorRGBAf), 0));
    for (int row = 0; row < blockHeight; ++row)
    {
        // Rows follow one another without gaps: in a block 4 wide, row 1, column 2 lands at 1 * 4
        // + 2 = 6.
        for (int column = 0; column < blockWidth; ++column)
            out[static_cast<size_t>(row) * blockWidth + column] = PixelAt(*texture, pixels, x + column, y + row);
    }
    return array;
}

// Fills and returns the caller's array when one is passed, which lets a script reuse it between
// frames; a null argument makes a new array.
MonoArray* WebCamTexture_GetPixels32(MonoObject* self, MonoArray* colors)
{
    WebCamTexture* texture = CameraOrRaise(self);
    if (texture == nullptr)
        return nullptr;
    const int width = texture->GetDataWidth(), height = texture->GetDataHeight();
    // Both sides are widened before multiplying, so the count is not limited to the range of int.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The length must match exactly; a longer array is refused too. The caller's array is then
    // left untouched and null is returned.
    if (colors != nullptr && mono_array_length(colors) != count)
    {
        VORTA_ERROR("Input color array length needs to match width * height, but %d != %d * %d",
                    static_cast<int>(mono_array_length(colors)), width, height);
        return nullptr;
    }
    if (colors == nullptr)
    {
        MonoClass* color32 = GetEngineScriptingClass("Color32", false);
        if (color32 == nullptr)
            return nullptr;
        colors = mono_array_new(mono_domain_get(), color32, count);
    }
    const uint32_t* pixels = texture->GetPixelBuffer();
    // With nothing to copy, a new array stays zeroed and a passed one keeps its earlier contents.
    if (pixels == nullptr || count == 0)
        return colors;
    uint8_t* out = reinterpret_cast<uint8_t*>(mono_array_addr_with_size(colors, 4, 0));
    for (int y = 0; y < height; ++y)
    {
        // The source restarts at each row to skip whatever the buffer width adds beyond the data
        // width, while the output runs on without gaps.
        const uint8_t* bgra = reinterpret_cast<const uint8_t*>(pixels + static_cast<size_t>(y) * texture->GetBufferWidth());
        for (int x = 0; x < width; ++x, bgra += 4, out += 4)
        {
            // Red and blue change places and the bytes are not scaled: 10, 20, 30, 255 becomes 30,
            // 20, 10, 255.
            out[0] = bgra[2];
            out[1] = bgra[1];
            out[2] = bgra[0];
            out[3] = bgra[3];
        }
    }
    return colors;
}

int WebCamTexture_get_videoRotationAngle(MonoObject* self)
{
    WebCamTexture* texture = CameraOrRaise(self);
    return texture != nullptr ? texture->GetVideoRotationAngle() : 0;
}

MonoBoolean WebCamTexture_get_videoVerticallyMirrored(MonoObject* self)
{
    WebCamTexture* texture = CameraOrRaise(self);
    return texture != nullptr && texture->IsVideoVerticallyMirrored();
}

MonoBoolean WebCamTexture_get_didUpdateThisFrame(MonoObject* self)
{
    WebCamTexture* texture = CameraOrRaise(self);
    return texture != nullptr && texture->DidUpdateThisFrame();
}
} // namespace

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

// These functions are defined outside the unnamed namespace, so unlike the camera ones they have
// external linkage. Without a native zone a getter returns 0 and a setter does nothing.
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
    // A null array counts as empty. Otherwise order and duplicates are kept, and the result holds
    // native copies independent of the managed array.
    const size_t count = array != nullptr ? mono_array_length(array) : 0;
    strings.reserve(count);
    for (size_t i = 0; i < count; ++i)
        strings.push_back(ScriptingStringToUTF8(mono_array_get(array, MonoString*, i)));
    return strings;
}

// Authenticate and the Load calls return nothing, so a script cannot learn their outcome from the
// call itself.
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
    // MonoBoolean is an integer type, so any nonzero value counts as true.
    GameCenterServices::SetShowsDefaultAchievementBanner(shows != 0);
}

void GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(MonoString* category, int timeScope)
{
    GameCenterServices::ShowSpecificLeaderboardUI(ScriptingStringToUTF8(category), timeScope);
}

// The leaderboard request's receiver is the managed object itself.
bool LeaderboardOrRaise(MonoObject* self)
{
    // Control comes back here after raising, so the result tells the caller to skip its work.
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
    // Null player IDs become an empty list through StringsOf; only a null receiver stops the
    // request.
    if (LeaderboardOrRaise(self))
        GameCenterServices::LoadLeaderboardWithUsers(self, ScriptingStringToUTF8(category), timeScope, StringsOf(playerIDs));
}

MonoBoolean GcLeaderboard_Loading(MonoObject* self)
{
    // A null receiver gives false with the exception raised, and the services are not asked.
    return LeaderboardOrRaise(self) && GameCenterServices::IsLeaderboardLoading(self);
}

void GcLeaderboard_Dispose(MonoObject* self)
{
    if (LeaderboardOrRaise(self))
        GameCenterServices::DisposeLeaderboard(self);
}

std::vector<const char*>& RegisteredNames()
{
    // Created on first use, so it does not depend on the order of static initialisation. It stores
    // pointers and not copies, so the names must outlive it, as the string literals from the
    // macros do.
    static std::vector<const char*> names;
    return names;
}

// Recording the name and adding the call together keeps the list in step with registration. A
// direct InternalCalls::Add would leave the name out of GetDeviceMediaBindingOrder.
void AddInOrder(const char* name, const void* function)
{
    RegisteredNames().push_back(name);
    InternalCalls::Add(name, function);
}

// The cast drops the function's type, so the compiler cannot check its signature against the
// managed declaration.
#define VORTA_ADD(name, function) AddInOrder(name, reinterpret_cast<const void*>(&function))
// The member becomes both text and part of the function name: GetPixel gives
// "VortaEngine.WebCamTexture::GetPixel" and WebCamTexture_GetPixel. Renaming a function here
// therefore changes the name it is registered under.
#define VORTA_ADD_CAMERA(member) VORTA_ADD("VortaEngine.WebCamTexture::" #member, WebCamTexture_##member)
#define VORTA_ADD_GC(member) VORTA_ADD("VortaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" #member, GameCenterPlatform_##member)
#define VORTA_ADD_BOARD(member) VORTA_ADD("VortaEngine.SocialPlatforms.GameCenter.GcLeaderboard::" #member, GcLeaderboard_##member)
} // namespace

// Returns the live list and not a copy, so a later registration changes what a held reference
// shows.
const std::vector<const char*>& GetDeviceMediaBindingOrder()
{
    return RegisteredNames();
}

void RegisterDeviceMediaBindings()
{
    // Keeps a repeated registration from listing every name twice. Only this list is emptied, not
    // the internal call table.
    RegisteredNames().clear();
    VORTA_ADD_CAMERA(Internal_CreateWebCamTexture);
    VORTA_ADD_CAMERA(INTERNAL_CALL_Play);
    VORTA_ADD_CAMERA(INTERNAL_CALL_Pause);
    VORTA_ADD_CAMERA(INTERNAL_CALL_Stop);
    VORTA_ADD_CAMERA(get_isPlaying);
    VORTA_ADD_CAMERA(get_deviceName);
    VORTA_ADD_CAMERA(set_deviceName);
    VORTA_ADD_CAMERA(get_requestedFPS);
    VORTA_ADD_CAMERA(set_requestedFPS);
    VORTA_ADD_CAMERA(get_requestedWidth);
    VORTA_ADD_CAMERA(set_requestedWidth);
    VORTA_ADD_CAMERA(get_requestedHeight);
    VORTA_ADD_CAMERA(set_requestedHeight);
    VORTA_ADD_CAMERA(get_isReadable);
    VORTA_ADD_CAMERA(MarkNonReadable);
    VORTA_ADD_CAMERA(get_devices);
    VORTA_ADD_CAMERA(GetPixel);
    VORTA_ADD_CAMERA(GetPixels);
    VORTA_ADD_CAMERA(GetPixels32);
    VORTA_ADD_CAMERA(get_videoRotationAngle);
    VORTA_ADD_CAMERA(get_videoVerticallyMirrored);
    VORTA_ADD_CAMERA(get_didUpdateThisFrame);

    // Wind names are written out in full, so each string and its function must be paired by hand.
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
