#pragma once

#include "Classes/HostAudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/ManagerTable.h"

#include <string>

// The host's kit mixing into a float WAV file at `path`, on the manual clock (AdvanceHostAudioClock
// mixes), for every system made from now on.
inline void InstallWavOutputAudioKit(const std::string& path)
{
    HostAudioOutput output;
    output.kind = HostAudioOutput::kWavFile;
    output.path = path;
    output.floatSamples = true;
    output.manualClock = true;
    InstallHostAudioKit(output);
}

// A new audio manager in its table slot, awake on that kit.
inline AudioManager* StartWavOutputAudioManager(const std::string& path)
{
    InstallWavOutputAudioKit(path);
    auto* manager = CreateObjectFromCode<AudioManager>();
    ManagerTable::SetManager(kAudioManagerSlot, manager);
    manager->Reset();
    manager->AwakeAfterLoad(kAwakeDefault);
    return manager;
}
