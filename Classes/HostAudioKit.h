#pragma once

#include <cstdint>
#include <string>

class IAudioKit;

// Where the host's audio kit sends its mix.
struct HostAudioOutput
{
    enum Kind
    {
        kDevice,  // the SDL2 audio device (SDL_AUDIODRIVER chooses the driver)
        kWavFile, // a WAV file at `path`
        kNoSound,
    };
    Kind kind = kDevice;
    std::string path;
    bool floatSamples = false; // the WAV file's samples: 16-bit, or 32-bit float
    // WAV and no-sound outputs: mix only when told, not in real time. With `secondsPerUpdate`
    // above 0 every system update first mixes that much more (the player's frames are 1/60 s of
    // game time apart); tests leave it 0 and call AdvanceHostAudioClock.
    bool manualClock = false;
    double secondsPerUpdate = 0.0;
};

struct HostOptions;
// The player's output: the sound device, or with -audio-wav the file (on the manual clock, 1/60 s
// a frame, when the run is headless and unpaced: its frames are 1/60 s of game time apart).
HostAudioOutput HostAudioOutputFor(const HostOptions& options);

// The player's audio kit (Platform/AudioKit behind the engine's interface), installed before the
// global managers load; the output applies to every system made from then on.
void InstallHostAudioKit(const HostAudioOutput& output = HostAudioOutput());
void RemoveHostAudioKit();
IAudioKit* GetHostAudioKit();
// Manual clock: mixes `frames` more (whole DSP blocks).
bool AdvanceHostAudioClock(uint64_t frames);
