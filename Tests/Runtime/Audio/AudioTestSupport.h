#pragma once

#include "Classes/HostAudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <string>
#include <vector>

// Every test starts with an audio manager in its table slot, awake on the host's kit, which mixes
// into a float WAV file on the manual clock. Finish closes the system and reads the file.
class AudioTest : public ObjectTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts (again) with the given output; the manager is made and woken by the first call.
    void StartAudio(HostAudioOutput output);
    AudioKitTest::WavSamples Finish();

    // A game object at the position with a component of the class.
    Vorta::GameObject* MakeObject(const char* name, const Vector3f& position = Vector3f(0, 0, 0));
    template <typename T>
    T* Add(Vorta::GameObject& gameObject, const char* className)
    {
        std::string error;
        auto* component = static_cast<T*>(AddComponentByClassName(gameObject, className, &error));
        if (component == nullptr)
            ADD_FAILURE() << className << ": " << error;
        return component;
    }
    AudioSource* MakeSource(const char* name, AudioClip* clip, bool playOnAwake = false);
    // A 2-D clip of 16-bit mono samples at the rate, decoded on load from WAV bytes.
    AudioClip* MakeClip(const std::vector<float>& samples, int rate, int loadType = AudioClip::kDecompressOnLoad,
                        bool is3D = false);
    // One audio update, then `frames` of mixing.
    void Step(uint64_t frames);
    int Rate() const { return m_Manager->GetOutputSampleRate(); }

    AudioManager* m_Manager = nullptr;
    IAudioKit* m_Kit = nullptr;
    TemporaryFolder m_Folder;
    std::string m_OutputPath;
};
