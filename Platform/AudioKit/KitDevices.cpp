#include "Platform/AudioKit/KitInternal.h"

#include <SDL.h>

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
    std::optional<std::vector<std::string>> names[2]; // output, capture
    uint64_t generation = 0;
};

ListedDevices& Listed()
{
    static ListedDevices listed;
    return listed;
}
} // namespace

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
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return devices;
    const int count = SDL_GetNumAudioDevices(capture ? 1 : 0);
    for (int i = 0; i < count; ++i)
    {
        const char* name = SDL_GetAudioDeviceName(i, capture ? 1 : 0);
        devices.names.emplace_back(name != nullptr ? name : "");
    }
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
