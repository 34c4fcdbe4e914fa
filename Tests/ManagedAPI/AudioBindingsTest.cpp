// The audio binding file against the audio classes' member list: each call registered once, in
// the list's order, and each served through the runtime: the engine assembly declares them all.

#include "Runtime/Bindings/AudioBindings.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Pairs one managed class with its internal calls. The test flattens these rows into full names to
// compare with the binding list, then walks the same rows again to look each method up through
// Mono, so an edit here changes both checks.
struct ClassMembers
{
    const char* className;
    // Kept in registration order within the class. The pointers refer to string literals, so
    // nothing here owns or frees them.
    std::vector<const char*> members;
};

// Row order counts as well as member order, since positions in the flattened list are compared:
// AudioSettings fills indexes 0 to 7, so AudioClip::get_length must be registration 8. Spellings
// such as get_lowpassResonaceQ are matched letter for letter, so changing one here alone fails the
// test.
const ClassMembers kAudioMembers[] = {
    {"AudioSettings", {
        "get_driverCaps", "get_speakerMode", "set_speakerMode", "get_dspTime", "get_outputSampleRate",
        "set_outputSampleRate", "SetDSPBufferSize", "GetDSPBufferSize",
    }},
    {"AudioClip", {
        "get_length", "get_samples", "get_channels", "get_frequency", "get_isReadyToPlay", "GetData", "SetData",
        "Construct_Internal", "Init_Internal",
    }},
    {"AudioListener", {
        "get_volume", "set_volume", "get_pause", "set_pause", "get_velocityUpdateMode", "set_velocityUpdateMode",
        "GetOutputDataHelper", "GetSpectrumDataHelper",
    }},
    {"AudioSource", {
        "get_volume", "set_volume", "get_pitch", "set_pitch", "get_time", "set_time", "get_timeSamples",
        "set_timeSamples", "get_clip", "set_clip", "Play", "PlayDelayed", "PlayScheduled", "SetScheduledStartTime",
        "SetScheduledEndTime", "Stop", "INTERNAL_CALL_Pause", "get_isPlaying", "PlayOneShot", "get_loop", "set_loop",
        "get_ignoreListenerVolume", "set_ignoreListenerVolume", "get_playOnAwake", "set_playOnAwake",
        "get_ignoreListenerPause", "set_ignoreListenerPause", "get_velocityUpdateMode", "set_velocityUpdateMode",
        "get_panLevel", "set_panLevel", "get_bypassEffects", "set_bypassEffects", "get_bypassListenerEffects",
        "set_bypassListenerEffects", "get_bypassReverbZones", "set_bypassReverbZones", "get_dopplerLevel",
        "set_dopplerLevel", "get_spread", "set_spread", "get_priority", "set_priority", "get_mute", "set_mute",
        "get_minDistance", "set_minDistance", "get_maxDistance", "set_maxDistance", "get_pan", "set_pan",
        "get_rolloffMode", "set_rolloffMode", "GetOutputDataHelper", "GetSpectrumDataHelper", "get_minVolume",
        "set_minVolume", "get_maxVolume", "set_maxVolume", "get_rolloffFactor", "set_rolloffFactor",
    }},
    {"AudioReverbZone", {
        "get_minDistance", "set_minDistance", "get_maxDistance", "set_maxDistance", "get_reverbPreset",
        "set_reverbPreset", "get_room", "set_room", "get_roomHF", "set_roomHF", "get_roomLF", "set_roomLF",
        "get_decayTime", "set_decayTime", "get_decayHFRatio", "set_decayHFRatio", "get_reflections",
        "set_reflections", "get_reflectionsDelay", "set_reflectionsDelay", "get_reverb", "set_reverb",
        "get_reverbDelay", "set_reverbDelay", "get_HFReference", "set_HFReference", "get_LFReference",
        "set_LFReference", "get_roomRolloffFactor", "set_roomRolloffFactor", "get_diffusion", "set_diffusion",
        "get_density", "set_density",
    }},
    {"AudioLowPassFilter", {
        "get_cutoffFrequency", "set_cutoffFrequency", "get_lowpassResonaceQ", "set_lowpassResonaceQ",
    }},
    {"AudioHighPassFilter", {
        "get_cutoffFrequency", "set_cutoffFrequency", "get_highpassResonaceQ", "set_highpassResonaceQ",
    }},
    {"AudioDistortionFilter", {
        "get_distortionLevel", "set_distortionLevel",
    }},
    {"AudioEchoFilter", {
        "get_delay", "set_delay", "get_decayRatio", "set_decayRatio", "get_dryMix", "set_dryMix", "get_wetMix",
        "set_wetMix",
    }},
    {"AudioChorusFilter", {
        "get_dryMix", "set_dryMix", "get_wetMix1", "set_wetMix1", "get_wetMix2", "set_wetMix2", "get_wetMix3",
        "set_wetMix3", "get_delay", "set_delay", "get_rate", "set_rate", "get_depth", "set_depth", "get_feedback",
        "set_feedback",
    }},
    {"AudioReverbFilter", {
        "get_reverbPreset", "set_reverbPreset", "get_dryLevel", "set_dryLevel", "get_room", "set_room", "get_roomHF",
        "set_roomHF", "get_roomRolloff", "set_roomRolloff", "get_decayTime", "set_decayTime", "get_decayHFRatio",
        "set_decayHFRatio", "get_reflectionsLevel", "set_reflectionsLevel", "get_reflectionsDelay",
        "set_reflectionsDelay", "get_reverbLevel", "set_reverbLevel", "get_reverbDelay", "set_reverbDelay",
        "get_diffusion", "set_diffusion", "get_density", "set_density", "get_hfReference", "set_hfReference",
        "get_roomLF", "set_roomLF", "get_lFReference", "set_lFReference",
    }},
    {"Microphone", {
        "Start", "End", "get_devices", "IsRecording", "GetPosition", "GetDeviceCaps",
    }},
};

TEST(AudioBindingsTest, EveryMemberOfTheAudioClassesIsRegisteredOnceInListOrderAndReachesItsCall)
{
    // Counting by name makes a duplicate show up as 2, not merely as a shift in the order.
    std::map<std::string, int> registered;
    for (const std::string& name : GetAudioBindingNames())
        ++registered[name];
    // The class name is part of each key, which keeps AudioListener::get_volume and
    // AudioSource::get_volume apart.
    std::vector<std::string> expected;
    for (const ClassMembers& entry : kAudioMembers)
        for (const char* member : entry.members)
            expected.push_back(std::string("VortaEngine.") + entry.className + "::" + member);
    // Pins the size of the table itself: a member dropped from both the table and the bindings
    // would pass the comparisons below. Adding or removing a call means changing this number too.
    EXPECT_EQ(expected.size(), 192u) << "the member lists name 192 calls";
    // The map's operator[] inserts zero for an absent name, so an unregistered call fails as 0
    // against 1 with its name printed, and the loop goes on.
    for (const std::string& name : expected)
        EXPECT_EQ(registered[name], 1) << name;
    const std::deque<std::string>& order = GetAudioBindingNames();
    // Must stop the test on a mismatch, because the loop below indexes order by the length of
    // expected. It also catches a surplus registration, which the count loop does not look for.
    ASSERT_EQ(order.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(order[i], expected[i]) << "registration " << i;

    // A matching name only proves that a string was registered. This pass starts from the managed
    // declaration and asks Mono for the function behind it.
    for (const ClassMembers& entry : kAudioMembers)
    {
        MonoImage* image = FindLoadedImage("VortaEngine.dll");
        ASSERT_NE(image, nullptr) << entry.className;
        MonoClass* klass = mono_class_from_name(image, "VortaEngine", entry.className);
        ASSERT_NE(klass, nullptr) << entry.className;
        for (const char* member : entry.members)
        {
            MonoMethod* method = FindInternalCallMember(klass, member);
            // Ends the test at the first undeclared member, as the lookup below needs a method; a
            // missing function is only recorded, so the remaining members are still tried.
            ASSERT_NE(method, nullptr) << entry.className << "::" << member << " is declared an internal call";
            EXPECT_NE(mono_lookup_internal_call(method), nullptr) << entry.className << "::" << member;
        }
    }
}
} // namespace
