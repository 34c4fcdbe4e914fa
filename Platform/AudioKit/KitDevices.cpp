/*
 * Answers which output or capture devices there are, and mutes ALSA's messages while no output
 * device is open. SetListedDevices and ClearListedDevices set or drop a list for one direction;
 * ListDevices returns that list when there is one and otherwise asks SDL. The listed names and the
 * open-device count each have their own mutex, and neither is held while SDL is called.
 */
#include "Platform/AudioKit/KitInternal.h"

#include <SDL.h>

#include <dlfcn.h>

#include <optional>

namespace AudioKit
{
namespace Detail
{
namespace
{
struct ListedDevices
{
    std::mutex mutex;
    // An empty optional means that nothing was listed and SDL is asked; a present but empty vector
    // is itself an answer, no devices.
    std::optional<std::vector<std::string>> names[2]; // output, capture
    uint64_t generation = 0;
};

ListedDevices& Listed()
{
    static ListedDevices listed;
    return listed;
}

// ALSA's error handler type and its setter (null restores the library's own handler, which
// writes to standard error). The library is the one SDL loads; it stays loaded.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

AlsaSetErrorHandler AlsaErrorHandlerSetter()
{
    // The lookup runs once; a failed one is kept too, and the handler is then never changed.
    static const AlsaSetErrorHandler setter = [] {
        void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        return library != nullptr ? reinterpret_cast<AlsaSetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"))
                                  : nullptr;
    }();
    return setter;
}

struct OpenOutputDevices
{
    std::mutex mutex;
    int count = 0;
    bool quiet = false;
};

OpenOutputDevices& OpenDevices()
{
    static OpenOutputDevices devices;
    return devices;
}

// The caller holds `devices.mutex`.
void SetAudioLibraryQuiet(OpenOutputDevices& devices, bool quiet)
{
    if (devices.quiet == quiet)
        return;
    if (const AlsaSetErrorHandler setter = AlsaErrorHandlerSetter())
        setter(quiet ? IgnoreAlsaError : nullptr);
    devices.quiet = quiet;
}
} // namespace

void QuietAudioLibraryWhileNoDeviceIsOpen()
{
    OpenOutputDevices& devices = OpenDevices();
    std::lock_guard<std::mutex> lock(devices.mutex);
    if (devices.count == 0)
        SetAudioLibraryQuiet(devices, true);
}

void OutputDeviceOpened()
{
    OpenOutputDevices& devices = OpenDevices();
    std::lock_guard<std::mutex> lock(devices.mutex);
    ++devices.count;
    SetAudioLibraryQuiet(devices, false);
}

void OutputDeviceClosed()
{
    OpenOutputDevices& devices = OpenDevices();
    std::lock_guard<std::mutex> lock(devices.mutex);
    // The test for a positive count keeps an unmatched close from going below zero. With two
    // devices open, the first close leaves 1 and the messages on; the second reaches 0 and mutes
    // them.
    if (devices.count > 0 && --devices.count == 0)
        SetAudioLibraryQuiet(devices, true);
}

DeviceNames ListDevices(bool capture)
{
    DeviceNames devices;
    {
        ListedDevices& listed = Listed();
        std::lock_guard<std::mutex> lock(listed.mutex);
        if (listed.names[capture ? 1 : 0].has_value())
        {
            devices.names = *listed.names[capture ? 1 : 0];
            devices.fromSDL = false;
            return devices;
        }
    }
    QuietAudioLibraryWhileNoDeviceIsOpen();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return devices;
    // SDL may answer -1 when it cannot tell; the loop then adds nothing.
    const int count = SDL_GetNumAudioDevices(capture ? 1 : 0);
    for (int i = 0; i < count; ++i)
    {
        const char* name = SDL_GetAudioDeviceName(i, capture ? 1 : 0);
        // A nameless device keeps its place, so that an index in the list stays SDL's device
        // index.
        devices.names.emplace_back(name != nullptr ? name : "");
    }
    // SDL counts the starts of a subsystem, so this undoes only the one above.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return devices;
}

uint64_t ListedDevicesGeneration()
{
    ListedDevices& listed = Listed();
    std::lock_guard<std::mutex> lock(listed.mutex);
    return listed.generation;
}
} // namespace Detail

Result SetListedDevices(bool capture, const char* const* names, int count)
{
    if (count < 0 || (count > 0 && names == nullptr))
        return kResultInvalidParameter;
    // Copied and checked before the lock: a null entry leaves the earlier list and the generation
    // as they were.
    std::vector<std::string> copied;
    for (int i = 0; i < count; ++i)
    {
        if (names[i] == nullptr)
            return kResultInvalidParameter;
        copied.emplace_back(names[i]);
    }
    Detail::ListedDevices& listed = Detail::Listed();
    std::lock_guard<std::mutex> lock(listed.mutex);
    listed.names[capture ? 1 : 0] = std::move(copied);
    ++listed.generation;
    return kResultOk;
}

Result ClearListedDevices(bool capture)
{
    Detail::ListedDevices& listed = Detail::Listed();
    std::lock_guard<std::mutex> lock(listed.mutex);
    listed.names[capture ? 1 : 0].reset();
    ++listed.generation;
    return kResultOk;
}
} // namespace AudioKit
