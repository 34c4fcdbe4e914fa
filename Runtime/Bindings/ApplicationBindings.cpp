/*
 * Answers the managed Application class with small free functions that convert the managed
 * arguments, ask an engine service and convert the answer back. RegisterApplicationBindings enters
 * their addresses under the managed names and ends with RegisterApplicationPlayerMembers for the
 * second group. The functions keep no state of their own: settings, quit flag and loading priority
 * live in managers looked up on each call, and a missing manager gives a default or no effect. The
 * one path from engine to script is CallManagedLogCallback, which SetLogCallbackDefined installs
 * and removes.
 */
#include "Runtime/Bindings/BehaviourBindings.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Mono/ScriptingRuntime.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/HostServices.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Core/VersionString.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Loading/Player.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <cstdio>
#include <cstdlib>

// VortaEngine.Application: the members whose engine side exists in this player.

namespace
{
// get_platform hands this number to scripts unchanged, so script code that branches on the
// platform depends on it.
constexpr int kPlatformCode = 8;

// The engine's log hook: every logged message goes to Application.CallLogCallback.
void CallManagedLogCallback(const char* message, const char* stackTrace, int logType)
{
    // Both can be absent while the runtime is not set up; the message then simply does not reach
    // script code.
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr || manager->GetCommonClasses().callLogCallback == nullptr)
        return;
    // Remembers whether this call did the attaching. A thread that was attached before must stay
    // attached afterwards, because its managed callers still need the runtime.
    bool attached = false;
    if (!IsCurrentThreadAttachedToScripting())
    {
        // Attaching comes before any managed string is made, since a thread must be known to the
        // runtime before it allocates managed objects. A result of 0 means it failed, and the
        // message is dropped for script code.
        if (AttachScriptingThread(GetScriptingRootDomain()) == 0)
            return;
        attached = true;
    }
    // mono_runtime_invoke takes a value-type argument by address and a reference argument as the
    // object itself, hence &type beside two plain string pointers. The array order must match the
    // parameters of the managed method: message, stack trace, type.
    int type = logType;
    void* arguments[3] = {NewScriptingString(message), NewScriptingString(stackTrace != nullptr ? stackTrace : ""),
                          &type};
    // Passing an exception slot makes the invoke hand back what the callback threw instead of
    // letting it unwind through the native code that was logging. The null receiver means the
    // method is called as a static one.
    MonoObject* exception = nullptr;
    mono_runtime_invoke(manager->GetCommonClasses().callLogCallback->monoMethod, nullptr, arguments, &exception);
    if (exception != nullptr)
        LogManagedException(exception, 0, "");
    if (attached)
        DetachScriptingThread();
}

// Ends nothing by itself: it raises a flag on the InputManager and returns, so script code after
// the call still runs. CancelQuit lowers the same flag. Without an InputManager neither has an
// effect.
void Application_Quit()
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetShouldQuit(true);
}

void Application_CancelQuit()
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetShouldQuit(false);
}

MonoBoolean Application_get_isPlaying()
{
    return BoolToScriptingBool(IsPlayingFlagSet());
}

// Shared by get_isEditor, get_isWebPlayer and get_webSecurityEnabled. To change the answer of one
// of them, give it a function of its own, or the other two change with it.
MonoBoolean Application_AlwaysFalse()
{
    return 0;
}

int Application_get_platform()
{
    return kPlatformCode;
}

void Application_OpenURL(MonoString* url)
{
    HostOpenURL(ScriptingStringToUTF8(url));
}

int Application_get_systemLanguage()
{
    return HostSystemLanguage();
}

int Application_get_internetReachability()
{
    return HostInternetReachability();
}

int Application_get_streamedBytes()
{
    return 0;
}

// Answers 1 for whatever name is passed, even one that is not in the build; the variant by index
// answers 0 for an index outside the build.
float Application_GetStreamProgressForLevelByName(MonoString*)
{
    return 1.0F;
}

MonoString* Application_get_dataPath()
{
    return NewScriptingStringFromStdString(GetDataFolder());
}

MonoString* Application_get_streamingAssetsPath()
{
    return NewScriptingStringFromStdString(GetStreamingAssetsFolder());
}

MonoString* Application_get_persistentDataPath()
{
    return NewScriptingStringFromStdString(GetPersistentDataFolder());
}

MonoString* Application_get_temporaryCachePath()
{
    return NewScriptingStringFromStdString(GetTemporaryCacheFolder());
}

MonoString* Application_get_vortaVersion()
{
    return NewScriptingString(kSerializedFileEngineVersion);
}

// Parses the text that is passed in, not the running engine's version. The parsed number is
// narrowed to int because that is what the managed side receives.
int Application_GetNumericVortaVersion(MonoString* version)
{
    return static_cast<int>(ParseVersionString(ScriptingStringToUTF8(version).c_str()));
}

MonoString* Application_get_webSecurityHostUrl()
{
    return NewScriptingString("");
}

// Modes 0 and 2 end the process through abort, and mode 0 prints a line first. Mode 1 reports an
// error through the log macro, and any other mode does nothing.
void Application_CommitSuicide(int mode)
{
    switch (mode)
    {
    case 0:
        PrintConsole("Committing suicide -- Intentionally Dereferencing NULL pointer\n");
        // No break is needed here, as abort does not return.
        std::abort();
    case 1:
        VORTA_ERROR("Intentionally caused fatal error");
        break;
    case 2:
        std::abort();
    default:
        break;
    }
}

int Application_get_targetFrameRate()
{
    return GetTargetFrameRate();
}

void Application_set_targetFrameRate(int rate)
{
    SetTargetFrameRate(rate);
}

MonoBoolean Application_get_runInBackground()
{
    return GetRunInBackground() ? 1 : 0;
}

void Application_set_runInBackground(MonoBoolean run)
{
    SetRunInBackground(ScriptingBoolToBool(run));
}

void Application_SetLogCallbackDefined(MonoBoolean defined, MonoBoolean threaded)
{
    // With defined false the threaded argument is ignored and the hook is removed. Calling again
    // with defined true installs the same function with the new threaded value.
    if (ScriptingBoolToBool(defined))
        SetLogCallback(&CallManagedLogCallback, ScriptingBoolToBool(threaded));
    else
        SetLogCallback(nullptr, false);
}

// The script text is only written to the log; nothing is run.
void Application_Internal_ExternalCall(MonoString* script)
{
    VORTA_LOG("External Call: %s", ScriptingStringToUTF8(script).c_str());
}

using InternalCalls::Add;
} // namespace

// The player's settings, streaming answers, screenshots, frame rate and loading priority.

namespace
{
// Counts 0 without build settings, which makes the two index checks below refuse every index
// without a null test of their own.
int LevelCount()
{
    BuildSettings* buildSettings = GetBuildSettingsPtr();
    return buildSettings != nullptr ? buildSettings->GetLevelCount() : 0;
}

float Application_GetStreamProgressForLevel(int levelIndex)
{
    // Streaming is all or nothing here: with 3 levels in the build, index 2 gives 1, while 3 and
    // -1 give 0.
    return levelIndex >= 0 && levelIndex < LevelCount() ? 1.0F : 0.0F;
}

MonoBoolean Application_CanStreamedLevelBeLoaded(int levelIndex)
{
    return BoolToScriptingBool(levelIndex >= 0 && levelIndex < LevelCount());
}

MonoBoolean Application_CanStreamedLevelBeLoadedByName(MonoString* levelName)
{
    std::string name = ScriptingStringToUTF8(levelName);
    BuildSettings* buildSettings = GetBuildSettingsPtr();
    // The build's level list is asked first, and a negative index means the name is not in it.
    // Only then is the name tried as a streamed level file, so such a level is found even without
    // build settings.
    bool inBuild = buildSettings != nullptr && buildSettings->GetLevelIndexByName(name) >= 0;
    return BoolToScriptingBool(inBuild || IsStreamedLevelFile(name));
}

// Screenshots go into the documents folder and nowhere else: a name that is empty, holds a path
// separator or is "." or ".." is refused, as is any name while the host has no such folder.
void Application_CaptureScreenshot(MonoString* fileName, int superSize)
{
    // The checks work on the UTF-8 text. Both slash kinds are refused whatever the host uses, so
    // "shot.png" passes while "a/shot.png" and "a\shot.png" do not. An embedded zero character is
    // refused too, because a C-style path would end there and name a different file.
    const std::string name = ScriptingStringToUTF8(fileName);
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
        name.find('\0') != std::string::npos)
    {
        VORTA_ERROR("CaptureScreenshot: \"%s\" is not a file name of the documents folder (no path separators, no \"..\")",
                    name.c_str());
        return;
    }
    // Asked only after the name has passed, so a bad name is reported as such even on a host
    // without the folder.
    const std::string documents = HostDocumentsFolder();
    if (documents.empty())
    {
        VORTA_ERROR("CaptureScreenshot: this host has no documents folder to write \"%s\" to", name.c_str());
        return;
    }
    // On a first run nothing may have made the folder yet.
    if (!CreateDirectoryRecursive(documents))
    {
        VORTA_ERROR("CaptureScreenshot: the documents folder %s could not be made, so \"%s\" is not written",
                    documents.c_str(), name.c_str());
        return;
    }
    // This only files a request with the full path, for example the documents folder joined with
    // "shot.png". superSize is passed on unchecked by this function.
    RequestScreenshot(JoinPathComponents(documents, name), superSize);
}

void Application_DontDestroyOnLoad(MonoObject* target)
{
    // An argument that yields no native object is ignored here, and this function raises nothing
    // for it.
    if (Object* native = ScriptingObjectToNative<Object>(&target))
        DontDestroyOnLoad(native);
}

MonoString* Application_get_srcValue()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    // Without player settings the script gets an empty string rather than null; get_absoluteURL
    // does the same.
    return NewScriptingStringFromStdString(settings != nullptr ? settings->GetSrcValue() : std::string());
}

MonoString* Application_get_absoluteURL()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return NewScriptingStringFromStdString(settings != nullptr ? settings->GetAbsoluteURL() : std::string());
}

int Application_GetBuildVortaVersion()
{
    BuildSettings* buildSettings = GetBuildSettingsPtr();
    // 0 stands for "no build settings loaded".
    return buildSettings != nullptr ? static_cast<int>(buildSettings->GetBuildVersionNumber()) : 0;
}

int Application_get_backgroundLoadingPriority()
{
    PreloadManager* preload = GetPreloadManagerPtr();
    // Scripts read normal priority as long as there is no preload manager.
    return preload != nullptr ? preload->GetThreadPriority() : Thread::kNormalPriority;
}

void Application_set_backgroundLoadingPriority(int priority)
{
    // Without a preload manager the value is dropped, not stored for later, so a following read
    // still gives normal priority.
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->SetThreadPriority(priority);
}

// Uses the Add brought in by the using-declaration further up, which is visible here because both
// unnamed namespaces are one and the same within this source file.
void RegisterApplicationPlayerMembers()
{
    Add("VortaEngine.Application::GetStreamProgressForLevel",
        reinterpret_cast<const void*>(&Application_GetStreamProgressForLevel));
    Add("VortaEngine.Application::CanStreamedLevelBeLoadedByName",
        reinterpret_cast<const void*>(&Application_CanStreamedLevelBeLoadedByName));
    Add("VortaEngine.Application::CanStreamedLevelBeLoaded",
        reinterpret_cast<const void*>(&Application_CanStreamedLevelBeLoaded));
    Add("VortaEngine.Application::CaptureScreenshot", reinterpret_cast<const void*>(&Application_CaptureScreenshot));
    Add("VortaEngine.Application::DontDestroyOnLoad", reinterpret_cast<const void*>(&Application_DontDestroyOnLoad));
    Add("VortaEngine.Application::get_srcValue", reinterpret_cast<const void*>(&Application_get_srcValue));
    Add("VortaEngine.Application::get_absoluteURL", reinterpret_cast<const void*>(&Application_get_absoluteURL));
    Add("VortaEngine.Application::GetBuildVortaVersion",
        reinterpret_cast<const void*>(&Application_GetBuildVortaVersion));
    Add("VortaEngine.Application::get_backgroundLoadingPriority",
        reinterpret_cast<const void*>(&Application_get_backgroundLoadingPriority));
    Add("VortaEngine.Application::set_backgroundLoadingPriority",
        reinterpret_cast<const void*>(&Application_set_backgroundLoadingPriority));
}
} // namespace

// The casts erase the function types, so the compiler cannot compare a signature with its managed
// declaration. When parameters or a return type change on one side, change the other side as well.
// The name text must match the managed member exactly.
void RegisterApplicationBindings()
{
    Add("VortaEngine.Application::Quit", reinterpret_cast<const void*>(&Application_Quit));
    Add("VortaEngine.Application::CancelQuit", reinterpret_cast<const void*>(&Application_CancelQuit));
    Add("VortaEngine.Application::get_isPlaying", reinterpret_cast<const void*>(&Application_get_isPlaying));
    Add("VortaEngine.Application::get_isEditor", reinterpret_cast<const void*>(&Application_AlwaysFalse));
    Add("VortaEngine.Application::get_isWebPlayer", reinterpret_cast<const void*>(&Application_AlwaysFalse));
    Add("VortaEngine.Application::get_webSecurityEnabled", reinterpret_cast<const void*>(&Application_AlwaysFalse));
    Add("VortaEngine.Application::get_webSecurityHostUrl",
        reinterpret_cast<const void*>(&Application_get_webSecurityHostUrl));
    Add("VortaEngine.Application::get_platform", reinterpret_cast<const void*>(&Application_get_platform));
    Add("VortaEngine.Application::OpenURL", reinterpret_cast<const void*>(&Application_OpenURL));
    Add("VortaEngine.Application::get_systemLanguage", reinterpret_cast<const void*>(&Application_get_systemLanguage));
    Add("VortaEngine.Application::get_internetReachability",
        reinterpret_cast<const void*>(&Application_get_internetReachability));
    Add("VortaEngine.Application::get_streamedBytes", reinterpret_cast<const void*>(&Application_get_streamedBytes));
    Add("VortaEngine.Application::GetStreamProgressForLevelByName",
        reinterpret_cast<const void*>(&Application_GetStreamProgressForLevelByName));
    Add("VortaEngine.Application::get_dataPath", reinterpret_cast<const void*>(&Application_get_dataPath));
    Add("VortaEngine.Application::get_streamingAssetsPath",
        reinterpret_cast<const void*>(&Application_get_streamingAssetsPath));
    Add("VortaEngine.Application::get_persistentDataPath",
        reinterpret_cast<const void*>(&Application_get_persistentDataPath));
    Add("VortaEngine.Application::get_temporaryCachePath",
        reinterpret_cast<const void*>(&Application_get_temporaryCachePath));
    Add("VortaEngine.Application::get_vortaVersion", reinterpret_cast<const void*>(&Application_get_vortaVersion));
    Add("VortaEngine.Application::GetNumericVortaVersion",
        reinterpret_cast<const void*>(&Application_GetNumericVortaVersion));
    Add("VortaEngine.Application::CommitSuicide", reinterpret_cast<const void*>(&Application_CommitSuicide));
    Add("VortaEngine.Application::get_targetFrameRate", reinterpret_cast<const void*>(&Application_get_targetFrameRate));
    Add("VortaEngine.Application::set_targetFrameRate", reinterpret_cast<const void*>(&Application_set_targetFrameRate));
    Add("VortaEngine.Application::get_runInBackground", reinterpret_cast<const void*>(&Application_get_runInBackground));
    Add("VortaEngine.Application::set_runInBackground", reinterpret_cast<const void*>(&Application_set_runInBackground));
    Add("VortaEngine.Application::SetLogCallbackDefined",
        reinterpret_cast<const void*>(&Application_SetLogCallbackDefined));
    Add("VortaEngine.Application::Internal_ExternalCall",
        reinterpret_cast<const void*>(&Application_Internal_ExternalCall));
    // The second group is registered from here, so callers need this one function for both groups.
    RegisterApplicationPlayerMembers();
}
