#pragma once

#include <deque>
#include <string>

// Registers the internal calls of the managed audio classes (AudioSettings, AudioClip,
// AudioListener, AudioSource, AudioReverbZone, the six filters and Microphone).
void RegisterAudioBindings();
// Every internal call of the audio binding file, in registration order.
const std::deque<std::string>& GetAudioBindingNames();
