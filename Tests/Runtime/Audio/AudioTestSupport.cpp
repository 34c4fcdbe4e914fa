/*
 * Builds and takes down the audio system around each test and makes the objects that tests play.
 * StartAudio installs a host kit, then creates and wakes a manager on it, and can be called again
 * to replace both. TearDown and Finish undo this in the same order: test objects, manager, kit.
 * Finish then also reads the mix back from the path that StartAudio stored.
 */
#include "Tests/Runtime/Audio/AudioTestSupport.h"

#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Transform.h"

#include <cmath>

void EnrolTestProgramClasses()
{
    RegisterAudioClasses();
}

void AudioTest::SetUp()
{
    HostAudioOutput output;
    output.kind = HostAudioOutput::kWavFile;
    output.floatSamples = true;
    output.manualClock = true;
    StartAudio(output);
}

void AudioTest::StartAudio(HostAudioOutput output)
{
    if (m_Manager != nullptr)
    {
        // The old system is closed and released before its manager goes, and before the new kit is
        // installed below.
        m_Manager->CloseSystem();
        m_Manager->ReleaseSystem();
        DestroyObjectNow(m_Manager);
        m_Manager = nullptr;
    }
    if (output.kind == HostAudioOutput::kWavFile && output.path.empty())
        output.path = m_Folder / "mix.wav";
    m_OutputPath = output.path;
    // The kit has to be installed before the manager wakes, and m_Kit is fetched after that; a
    // pointer kept from an earlier start must not be used.
    InstallHostAudioKit(output);
    m_Manager = CreateObjectFromCode<AudioManager>();
    ManagerTable::SetManager(kAudioManagerSlot, m_Manager);
    m_Manager->Reset();
    m_Manager->AwakeAfterLoad(kAwakeDefault);
    m_Kit = m_Manager->GetKit();
}

void AudioTest::TearDown()
{
    ObjectTest::TearDown();
    // Null when the test has already called Finish, which makes this second pass harmless for the
    // manager.
    if (m_Manager != nullptr)
        DestroyObjectNow(m_Manager);
    m_Manager = nullptr;
    RemoveHostAudioKit();
}

// After this call m_Manager is null, so Step and Rate need a new StartAudio first.
AudioKitTest::WavSamples AudioTest::Finish()
{
    // The file is complete once the system is released.
    ObjectTest::TearDown();
    if (m_Manager != nullptr)
        DestroyObjectNow(m_Manager);
    m_Manager = nullptr;
    RemoveHostAudioKit();
    return AudioKitTest::ReadOutputWav(m_OutputPath);
}

Vorta::GameObject* AudioTest::MakeObject(const char* name, const Vector3f& position)
{
    Vorta::GameObject* gameObject = MakeGameObject(name);
    gameObject->GetTransform()->SetPosition(position);
    return gameObject;
}

AudioSource* AudioTest::MakeSource(const char* name, AudioClip* clip, bool playOnAwake)
{
    // The object stays inactive until the clip and the play-on-awake flag are set, because
    // activation is what acts on them.
    Vorta::GameObject* gameObject = MakeGameObject(name, false);
    auto* source = Add<AudioSource>(*gameObject, "AudioSource");
    source->SetPlayOnAwake(playOnAwake);
    source->SetClip(clip);
    gameObject->Activate();
    return source;
}

AudioClip* AudioTest::MakeClip(const std::vector<float>& samples, int rate, int loadType, bool is3D)
{
    std::vector<int16_t> pcm(samples.size());
    // Rounds to the nearest step: 0.25 * 32767 = 8191.75 is stored as 8192. Clamping first keeps
    // the result within -32767 to 32767, so the cast can't overflow.
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0F, 1.0F) * 32767.0F));
    const std::vector<uint8_t> wav = AudioKitTest::MakeWav16(pcm, 1, rate);
    AudioClip* clip = CreateObjectFromCode<AudioClip>();
    clip->Reset();
    clip->Set3D(is3D);
    clip->SetStoredData(wav.data(), wav.size(), 20, 2, loadType);
    EXPECT_TRUE(clip->LoadSound());
    return clip;
}

void AudioTest::Step(uint64_t frames)
{
    m_Manager->Update();
    AdvanceHostAudioClock(frames);
}
