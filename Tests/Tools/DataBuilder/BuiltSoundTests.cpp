// Sounds of a scene as the builder stores them: a WAV source kept as it is, or encoded as Ogg
// Vorbis (in every load type, the streamed one into the level's resource file), the encoding
// taken from the cache while its source and quality are unchanged.
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/SoundConversion.h"
#include "Tests/Tools/DataBuilder/SoundTestSupport.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Runtime/Audio/WavOutputAudio.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/BuilderScriptRuntime.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
// A second of a 440 Hz tone at half of full scale, mono.
PcmSound Tone()
{
    // One channel at 22050 Hz. The tests' figures follow from this shape: 22050 samples of two
    // bytes are the 44100 bytes that the refusal messages name for the data chunk.
    PcmSound sound{1, 22050, {}};
    // The second holds 440 whole periods, so the tone's level does not depend on where it is cut.
    // The peak of 16000 leaves room for a codec to overshoot without clipping at 32767.
    for (int f = 0; f < 22050; ++f)
        sound.samples.push_back(int16_t(std::lround(16000.0 * std::sin(2 * M_PI * 440.0 * f / 22050.0))));
    return sound;
}

// The stream serial of every Ogg page of the bytes, in order; empty unless the pages cover the
// bytes exactly.
std::vector<uint32_t> OggPageSerials(const std::vector<uint8_t>& bytes)
{
    // Walks from page to page by the lengths each header gives. Empty input also yields an empty
    // list, so a caller has to check the size before looping over the serials.
    std::vector<uint32_t> serials;
    size_t at = 0;
    while (at < bytes.size())
    {
        // The order of the checks matters: a page header is 27 bytes, so byte 26, the segment
        // count, is read only once that many bytes are known to be left. The third check then
        // covers the segment table, which the loop below reads.
        if (bytes.size() - at < 27 || std::string(bytes.begin() + at, bytes.begin() + at + 4) != "OggS" ||
            bytes.size() - at < 27 + size_t(bytes[at + 26]))
            return {};
        // The serial is stored little-endian in bytes 14 to 17 of the page header, so it is put
        // together byte by byte, whatever the host's byte order.
        serials.push_back(uint32_t(bytes[at + 14]) | uint32_t(bytes[at + 15]) << 8 | uint32_t(bytes[at + 16]) << 16 |
                          uint32_t(bytes[at + 17]) << 24);
        const size_t segments = bytes[at + 26];
        // A page's body length is the sum of its segment table. With two segments of 255 and 10
        // bytes, the body is 265 bytes and the next page starts 27 + 2 + 265 = 294 bytes further
        // on.
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += bytes[at + 27 + i];
        at += 27 + segments + body;
    }
    // The body length is not checked in the loop. A last page whose body runs past the end leaves
    // the position beyond the size, which ends the loop and gives the empty result here.
    return at == bytes.size() ? serials : std::vector<uint32_t>();
}

// Gives each test a content folder holding the tone as Tone.wav, and the builder of the latest
// Build. Clip looks in that builder's files, so it needs a Build that got as far as making one.
class BuiltSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test goes on without the
        // script runtime.
        ASSERT_TRUE(StartBuilderScriptRuntime());
        const std::vector<uint8_t> wav = WriteWav16(Tone());
        WriteTextFile(m_Content / "Tone.wav", std::string(wav.begin(), wav.end()));
    }
    // Builds a scene of the clips (JSON objects) into the folder; the clips by name.
    bool Build(const std::string& clips, const std::string& output, const std::string& cache, LogCapture& log,
               size_t* made = nullptr, size_t* taken = nullptr)
    {
        // Each call overwrites the same scene file, so a test can build several scenes in turn
        // from one content folder.
        WriteTextFile(m_Content / "S.json", R"({"audioClips": [)" + clips + "]}");
        ProjectDescription project;
        // A description that does not read returns before the builder is replaced: the counts are
        // left unset and Clip would still look in the previous build.
        if (!ParseBuilderTestProject(m_Content.Path(), R"(["S.json"])", project, ""))
            return false;
        // A new builder for each call makes the cache counts below those of this build alone. It
        // also replaces the previous builder, so tests copy the bytes they want to compare across
        // builds.
        m_Builder = std::make_unique<DataBuilder>();
        m_Builder->SetCacheFolder(cache);
        // Files are written only if the objects could be created. The counts below are taken
        // either way, so they are set for a refused build too.
        const bool built = m_Builder->CreateObjects(project) && m_Builder->WriteFiles(output);
        if (made != nullptr)
            *made = m_Builder->GetCache().GetMisses();
        if (taken != nullptr)
            *taken = m_Builder->GetCache().GetHits();
        // A build that reports success but logged a message containing "error" counts as failed.
        return built && !log.AnyMessageContains("error");
    }
    // Goes through the objects listed in the built files and returns the first clip of that name.
    // A missing one records a failure and returns null without ending the test, so callers that
    // can go on assert the pointer.
    AudioClip* Clip(const std::string& name)
    {
        for (const BuiltFile& file : m_Builder->GetFiles())
            for (const BuiltFile::Entry& entry : file.objects)
                if (auto* clip = ObjectCast<AudioClip>(Object::FindLoaded(entry.instanceID)))
                    if (name == clip->GetName())
                        return clip;
        ADD_FAILURE() << "no clip " << name;
        return nullptr;
    }

    // Declared before the builder, so it is destroyed after it: the sources stay on disk for the
    // builder's whole life.
    TemporaryFolder m_Content;
    std::unique_ptr<DataBuilder> m_Builder;
};

// Builds one source four ways and compares bytes, not just sound: the kept clip with the WAV
// itself, and the three encoded ones with a direct call of the encoder.
TEST_F(BuiltSoundTest, AWavSourceIsHeldAsOggVorbisInEveryLoadTypeAndDecodesToItsSource)
{
    // Used for both builds of this test, since the second one has to find the first one's resource
    // file in place.
    TemporaryFolder out;
    LogCapture log;
    ASSERT_TRUE(Build(R"({"name": "Kept", "file": "Tone.wav"},
        {"name": "Decoded", "file": "Tone.wav", "vorbisQuality": 0.4},
        {"name": "Compressed", "file": "Tone.wav", "loadType": 1, "vorbisQuality": 0.4},
        {"name": "Streamed", "file": "Tone.wav", "loadType": 2, "vorbisQuality": 0.4})",
                      out.Path(), "", log))
        << log.Text();
    AudioClip* kept = Clip("Kept");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetType(), 20) << "without a quality the WAV stays a WAV";
    const std::vector<uint8_t> wav = WriteWav16(Tone());
    EXPECT_EQ(std::vector<uint8_t>(kept->GetAudioData().begin(), kept->GetAudioData().end()), wav);

    // The whole file is taken as the streamed clip's bytes. This holds because one clip in the
    // scene is streamed; a second one would add its own bytes and the comparisons below would
    // fail.
    std::vector<uint8_t> resource;
    {
        std::string bytes;
        ASSERT_TRUE(ReadTextFile(out / "sharedassets0.assets.resS", bytes));
        resource.assign(bytes.begin(), bytes.end());
    }
    for (const char* name : {"Decoded", "Compressed", "Streamed"})
    {
        SCOPED_TRACE(name);
        AudioClip* clip = Clip(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->GetType(), 14);
        // The streamed clip's bytes are in the resource file, the others' in the clip, so the same
        // checks run on whichever holds them.
        const std::vector<uint8_t> encoded = clip->GetLoadType() == AudioClip::kStreamFromFile
                                                 ? resource
                                                 : std::vector<uint8_t>(clip->GetAudioData().begin(),
                                                                        clip->GetAudioData().end());
        PcmSound decoded;
        std::string error;
        ASSERT_TRUE(DecodeOggVorbis(encoded, decoded, error)) << error;
        EXPECT_EQ(decoded.channels, 1);
        EXPECT_EQ(decoded.frequency, 22050);
        EXPECT_EQ(decoded.FrameCount(), 22050u);
        // The codec is lossy, so the decoded samples are compared by their noise against the
        // source and not for equality.
        EXPECT_GT(SignalToNoise(Tone(), decoded), 20.0) << "within the codec's tolerance";

        // One logical stream under the builder's fixed serial, at the described quality: the
        // bytes are those of encoding the source so, whatever build made them.
        const std::vector<uint32_t> serials = OggPageSerials(encoded);
        // A Vorbis stream has its identification header alone on the first page, the other headers
        // after it, and audio starting on a fresh page, so three is the least possible. The check
        // also stops an empty list, which would pass the loop below without testing anything.
        ASSERT_GE(serials.size(), 3u) << "the pages do not cover the clip's bytes";
        for (uint32_t serial : serials)
            EXPECT_EQ(serial, uint32_t(DataBuilder::kVorbisStreamSerial));
        // Encoding again with the same samples, quality and serial must give the same bytes. A
        // serial chosen at random for each build would break this, and with it the unchanged
        // resource file checked below.
        std::vector<uint8_t> expected;
        ASSERT_TRUE(EncodeOggVorbis(Tone(), 0.4f, DataBuilder::kVorbisStreamSerial, expected, error)) << error;
        EXPECT_EQ(encoded, expected);
    }
    EXPECT_EQ(std::vector<uint8_t>(Clip("Decoded")->GetAudioData().begin(), Clip("Decoded")->GetAudioData().end()),
              resource)
        << "one sound, one encoding: the same bytes wherever they are held";

    // The same build again leaves the resource file as it is, its time included.
    const std::string resourcePath = out / "sharedassets0.assets.resS";
    // An hour back is far enough that a rewrite would show however coarse the file system's times
    // are.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(resourcePath, old);
    // The scene now has just the streamed clip. The other three put nothing into the resource
    // file, so its expected content is the same as before.
    ASSERT_TRUE(Build(R"({"name": "Streamed", "file": "Tone.wav", "loadType": 2, "vorbisQuality": 0.4})", out.Path(), "",
                      log))
        << log.Text();
    EXPECT_EQ(std::filesystem::last_write_time(resourcePath), old);
    // The time alone would not show a rewrite that restored it, so the bytes are compared as well.
    std::string rebuilt;
    ASSERT_TRUE(ReadTextFile(resourcePath, rebuilt));
    EXPECT_EQ(std::vector<uint8_t>(rebuilt.begin(), rebuilt.end()), resource);
}

// Built clips of each load type, read back by the engine's level loading, make their kind of
// sound and play the tone: a stream-from-file clip from the level's resource file.
TEST_F(BuiltSoundTest, ClipsOfEveryLoadTypeLoadFromTheBuiltFolderAndPlayTheirTone)
{
    TemporaryFolder out;
    // The manager writes all that is played into this one file. The cases follow each other in it
    // and are told apart by their position alone.
    const std::string mixPath = out / "mix.wav";
    AudioManager* manager = StartWavOutputAudioManager(mixPath);
    ASSERT_TRUE(manager->HasSystem());

    struct Case
    {
        const char* name;
        int loadType;
        bool stream;
        // A fraction of the expected level: with about 0.244 expected, 0.005 allows 0.0012 either
        // way and 0.08 allows 0.0195.
        double tolerance; // of the tone's level: the resampler's, and the codecs'
        bool exactLength;  // an MP3 encoder pads the sound
    };
    // Ogg Vorbis held in memory plays as a stream from memory, MP3 as a compressed sample. The MP3
    // encoder's own decoder gives this tone 5% below its source.
    const Case cases[] = {
        {"Decompressed", AudioClip::kDecompressOnLoad, false, 0.005, true},
        {"Compressed", AudioClip::kCompressedInMemory, true, 0.03, true},
        {"Streamed", AudioClip::kStreamFromFile, true, 0.03, true},
        {"Mp3Decompressed", AudioClip::kDecompressOnLoad, false, 0.08, false},
        {"Mp3Compressed", AudioClip::kCompressedInMemory, false, 0.08, false},
        {"Mp3Streamed", AudioClip::kStreamFromFile, true, 0.08, false},
    };
    // Needs the lame command on the machine running the tests. It has to run before the build,
    // which reads Tone.mp3 as a source.
    ASSERT_TRUE(AudioKitTest::RunCommand("lame --quiet -b 128 " + (m_Content / "Tone.wav") + " " + (m_Content / "Tone.mp3")));
    {
        LogCapture log;
        ASSERT_TRUE(Build(R"({"name": "Decompressed", "file": "Tone.wav"},
            {"name": "Compressed", "file": "Tone.wav", "loadType": 1, "vorbisQuality": 0.6},
            {"name": "Streamed", "file": "Tone.wav", "loadType": 2, "vorbisQuality": 0.6},
            {"name": "Mp3Decompressed", "file": "Tone.mp3"},
            {"name": "Mp3Compressed", "file": "Tone.mp3", "loadType": 1},
            {"name": "Mp3Streamed", "file": "Tone.mp3", "loadType": 2})",
                          out.Path(), "", log))
            << log.Text();
    }
    // The builder's own clips are still loaded and have the same names as the ones about to be
    // read back. These ids tell the two sets apart, and later limit the clean-up to what was
    // loaded here.
    std::set<int> before;
    {
        std::vector<int> existing;
        Object::FindObjectsOfType(Object::kClassID, &existing, 0);
        before.insert(existing.begin(), existing.end());
    }

    // Kept so that it can be put back once the test's own persistent manager is deleted.
    PersistentManagerInterface* previous = GetPersistentManagerPtr();
    // Read now because the manager is destroyed before the mix is measured, and the positions in
    // the mix are computed from this rate.
    int rate = manager->GetOutputSampleRate();
    std::vector<std::string> played;
    {
        // Covers playback as well as loading, as the streamed clips take their data from the built
        // folder while they play.
        BaseFolderScope base(out.Path());
        auto* files = new PathNamePersistentManager(2);
        LogCapture log;
        EXPECT_TRUE(LoadBuiltLevelAdditively());

        Vorta::GameObject* speaker = CreateGameObjectWithFlags("Speaker", 1, 0, {"Transform"});
        std::string error;
        auto* source = static_cast<AudioSource*>(AddComponentByClassName(*speaker, "AudioSource", &error));
        ASSERT_NE(source, nullptr) << error;
        for (const Case& c : cases)
        {
            AudioClip* clip = nullptr;
            std::vector<int> clips;
            Object::FindObjectsOfType(AudioClip::kClassID, &clips, 0);
            // The name alone would also match the builder's clip, which was not read from the
            // built files. Skipping the earlier ids leaves the loaded one.
            for (int id : clips)
                if (before.count(id) == 0 && std::string(Object::FindLoaded(id)->GetName()) == c.name)
                    clip = static_cast<AudioClip*>(Object::FindLoaded(id));
            ASSERT_NE(clip, nullptr) << c.name << " was loaded";
            EXPECT_EQ(clip->GetLoadType(), c.loadType) << c.name;
            EXPECT_EQ(clip->IsStream(), c.stream) << c.name;
            const int samples = clip->GetSampleCount();
            // The tone has 22050 samples. The Vorbis and WAV clips must give just that number,
            // while an MP3 clip may be longer by its encoder's padding but not shorter.
            EXPECT_TRUE(c.exactLength ? samples == 22050 : samples >= 22050) << c.name << ": " << samples;
            source->SetClip(clip);
            source->Play();
            // The update comes before the clock moves, so the started voice is in place for the
            // half second that follows. The same order is used after Stop for the silent gap.
            manager->Update();
            // Half a second is less than the tone's one second, so no clip reaches its end while
            // it is measured.
            AdvanceHostAudioClock(static_cast<uint64_t>(rate) / 2);
            source->Stop();
            manager->Update();
            AdvanceHostAudioClock(static_cast<uint64_t>(rate) / 10);
            played.push_back(c.name);
        }
        // The sound system is closed before the clips and the speaker are destroyed, so nothing is
        // still playing from them, and before the mix is read further down.
        manager->CloseSystem();
        EXPECT_FALSE(log.AnyMessageContains("error")) << log.Text();
        DestroyObjectImmediateChecked(speaker, true);
        std::vector<int> loaded;
        Object::FindObjectsOfType(Object::kClassID, &loaded, 0);
        // Each id is looked up again at its turn: destroying one object may already have taken
        // another with it, and that one then comes back as null and is skipped.
        for (int id : loaded)
            if (Object* object = Object::FindLoaded(id); object != nullptr && before.count(id) == 0)
                DestroyObjectNow(object);
        delete files;
    }
    SetPersistentManager(previous);
    // The slot is cleared before the manager is destroyed, so no later lookup finds a destroyed
    // object.
    ManagerTable::SetManager(kAudioManagerSlot, nullptr);
    DestroyObjectNow(manager);
    RemoveHostAudioKit();
    ASSERT_EQ(played.size(), std::size(cases));

    // Each play's middle fifth of a second: the tone at 16000/32768 of full scale, a centred mono
    // voice reaching each side at cos(pi/4).
    const AudioKitTest::WavSamples wav = AudioKitTest::ReadOutputWav(mixPath);
    // A sine's effective level is its peak divided by the square root of two: 0.4883 * 0.7071 /
    // 1.4142 is about 0.2441.
    const double expected = 16000.0 / 32768.0 * std::cos(M_PI / 4) / std::sqrt(2.0);
    // Each term is divided on its own, just as the clock was advanced, so the rounding agrees and
    // the cases do not drift. At a rate of 48000 a case takes 24000 + 4800 = 28800 frames.
    const size_t each = static_cast<size_t>(rate) / 2 + static_cast<size_t>(rate) / 10;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // Starts 0.2 s into the play and ends at 0.4 s of its 0.5 s, clear of the start and the
        // stop. At 48000 the second case is measured from 28800 + 9600 = 38400 up to 48000. The
        // window holds 88 whole periods of the tone, so its phase does not matter.
        const size_t from = i * each + static_cast<size_t>(rate) / 5;
        double sum = 0;
        for (size_t f = from; f < from + static_cast<size_t>(rate) / 5 && f < wav.Frames(); ++f)
            sum += double(wav.At(f, 0)) * wav.At(f, 0);
        // Divides by the full window even if the mix ended early, so missing frames lower the
        // level and fail the check.
        const double rms = std::sqrt(sum / (rate / 5.0));
        EXPECT_NEAR(rms, expected, expected * cases[i].tolerance) << cases[i].name;
    }
}

// The fixture content's streamed clip (Surf, in its first level), built as a project is built and
// loaded as the player loads the level: the clip streams from the level's resource file, which
// holds its bytes, and they decode to the fixture's WAV within the codec's tolerance.
TEST_F(BuiltSoundTest, TheFixtureContentsStreamedClipLoadsFromItsLevelsResourceFileAndDecodesToItsSource)
{
    const std::string content = std::string(SourceFolder()) + "/Tests/Tools/DataBuilder/PrefabContent";
    std::string projectText, error;
    ASSERT_TRUE(ReadTextFile(content + "/Project.json", projectText));
    ProjectDescription project;
    ASSERT_TRUE(ParseProjectDescription(projectText, "Project.json", content, project, error)) << error;
    TemporaryFolder out;
    // The builder's script manager stays while the level loads: the loaded scripts find their classes through it.
    DataBuilder builder;
    {
        LogCapture log;
        ASSERT_TRUE(builder.CreateObjects(project) && builder.WriteFiles(out.Path())) << log.Text();
    }
    // Both files are read as raw bytes into strings; the WAV gives the reference that the clip and
    // the decoded resource are compared with.
    std::string wav, resource;
    ASSERT_TRUE(ReadTextFile(content + "/Sounds/Surf.wav", wav));
    PcmSound source;
    ASSERT_TRUE(ReadWav16(std::vector<uint8_t>(wav.begin(), wav.end()), source, error)) << error;
    ASSERT_TRUE(ReadTextFile(out / "sharedassets0.assets.resS", resource));

    // With a sound system, as the player runs: the loaded clip opens its stream from the file.
    TemporaryFolder mix;
    AudioManager* manager = StartWavOutputAudioManager(mix / "mix.wav");
    ASSERT_TRUE(manager->HasSystem());
    // Taken after the build, so the builder's own Surf is not among the objects made since and the
    // search below finds the loaded one.
    const ObjectsBefore before;
    PersistentManagerInterface* previous = GetPersistentManagerPtr();
    {
        BaseFolderScope base(out.Path());
        auto* files = new PathNamePersistentManager(2);
        LogCapture log;
        EXPECT_TRUE(LoadBuiltLevelAdditively()) << log.Text();
        AudioClip* surf = nullptr;
        for (Object* object : before.MadeSince(AudioClip::kClassID))
            if (std::string(object->GetName()) == "Surf")
                surf = static_cast<AudioClip*>(object);
        // Not a fatal check, so that a missing clip still lets the clean-up below run. The
        // condition after it guards the uses of the pointer.
        EXPECT_NE(surf, nullptr) << "the level's clip was loaded";
        if (surf != nullptr)
        {
            EXPECT_EQ(surf->GetLoadType(), AudioClip::kStreamFromFile);
            EXPECT_TRUE(surf->IsStream());
            EXPECT_EQ(surf->GetType(), 14);
            EXPECT_TRUE(surf->GetAudioData().empty()) << "a streamed clip's bytes stay in the resource file";
            EXPECT_TRUE(surf->GetResourcePath().ends_with("sharedassets0.assets.resS")) << surf->GetResourcePath();
            EXPECT_EQ(surf->GetSampleCount(), int(source.FrameCount()));
            EXPECT_EQ(surf->GetFrequency(), source.frequency);
        }
        // Closes the sound system first, as the loaded clip has a stream open on the resource
        // file. The log is checked after the objects are destroyed, so an error logged while
        // destroying them counts too.
        manager->CloseSystem();
        before.DestroyMadeSince();
        EXPECT_FALSE(log.AnyMessageContains("error")) << log.Text();
        delete files;
    }
    SetPersistentManager(previous);
    ManagerTable::SetManager(kAudioManagerSlot, nullptr);
    DestroyObjectNow(manager);
    RemoveHostAudioKit();

    PcmSound decoded;
    // Decodes the file from its first byte to its last as one stream, which relies on Surf being
    // the only sound stored in it.
    ASSERT_TRUE(DecodeOggVorbis(std::vector<uint8_t>(resource.begin(), resource.end()), decoded, error)) << error;
    EXPECT_EQ(decoded.FrameCount(), source.FrameCount());
    EXPECT_GT(SignalToNoise(source, decoded), 20.0) << "within the codec's tolerance";
}

// Tells a cached encoding from a new one by the builder's miss and hit counts, and checks that
// both give the same bytes.
TEST_F(BuiltSoundTest, TheEncodingComesFromTheCacheWhileItsSourceAndQualityAreUnchanged)
{
    // The cache is shared while the second build has its own output folder, so its hit cannot come
    // from files the first build wrote there.
    TemporaryFolder cache, first, second, third;
    const std::string clip = R"({"name": "Tone", "file": "Tone.wav", "vorbisQuality": 0.3})";
    size_t made = 0, taken = 0;
    LogCapture log;
    ASSERT_TRUE(Build(clip, first.Path(), cache.Path(), log, &made, &taken)) << log.Text();
    EXPECT_EQ(made, 1u);
    EXPECT_EQ(taken, 0u);
    // A copy, since the next Build replaces the builder whose clip holds these bytes.
    const std::vector<uint8_t> encoded(Clip("Tone")->GetAudioData().begin(), Clip("Tone")->GetAudioData().end());
    ASSERT_TRUE(Build(clip, second.Path(), cache.Path(), log, &made, &taken)) << log.Text();
    EXPECT_EQ(made, 0u);
    EXPECT_EQ(taken, 1u);
    EXPECT_EQ(std::vector<uint8_t>(Clip("Tone")->GetAudioData().begin(), Clip("Tone")->GetAudioData().end()), encoded);

    // Another quality is another encoding; a damaged artefact is made again, whether it is cut
    // short or has one byte changed (which could still decode).
    ASSERT_TRUE(Build(R"({"name": "Tone", "file": "Tone.wav", "vorbisQuality": 0.8})", third.Path(), cache.Path(), log,
                      &made, &taken));
    EXPECT_EQ(made, 1u);
    // The first damage changes the file's length. The second keeps it and flips one bit three
    // quarters of the way in, so a check of the size alone would miss it.
    const std::function<void(const std::filesystem::path&)> damages[] = {
        [](const std::filesystem::path& path) {
            std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
        },
        [](const std::filesystem::path& path) {
            std::string bytes;
            ASSERT_TRUE(ReadTextFile(path.string(), bytes));
            bytes[bytes.size() * 3 / 4] ^= 0x10;
            WriteTextFile(path.string(), bytes);
        },
    };
    for (const auto& damage : damages)
    {
        // Damages every file whose name starts with "sound-", so the encodings of both qualities
        // are hit and the test need not know which name belongs to which. Other files in the cache
        // are left as they are.
        for (const auto& entry : std::filesystem::directory_iterator(cache.Path()))
            if (entry.path().filename().string().rfind("sound-", 0) == 0)
                damage(entry.path());
        ASSERT_TRUE(Build(clip, third.Path(), cache.Path(), log, &made, &taken));
        // A damaged artefact counts as a miss, not as a hit or a failed build. The bytes made in
        // its place must equal the first encoding.
        EXPECT_EQ(made, 1u);
        EXPECT_EQ(std::vector<uint8_t>(Clip("Tone")->GetAudioData().begin(), Clip("Tone")->GetAudioData().end()),
                  encoded);
    }
}

// A sound file is opened by the player's own decoders and decoded whole before it is written, in
// every load type: what they refuse, or would play only in part, stops the build with the file,
// the entry and what is wrong.
TEST_F(BuiltSoundTest, SoundFilesThePlayerCannotPlayWholeAreRefusedInEveryLoadType)
{
    const std::vector<uint8_t> wav = WriteWav16(Tone());
    // Starts each time from a fresh copy of the good WAV, so a file differs from it only in what
    // its change does.
    auto variant = [&](const char* name, const std::function<void(std::vector<uint8_t>&)>& change) {
        std::vector<uint8_t> bytes = wav;
        change(bytes);
        WriteTextFile(m_Content / name, std::string(bytes.begin(), bytes.end()));
    };
    // Writes little-endian, as WAV headers are stored: 9 at byte 22 becomes 09 00.
    auto put16 = [](std::vector<uint8_t>& b, size_t at, uint16_t v) { b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8); };
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
    };
    WriteTextFile(m_Content / "Text.wav", "a text file, not a sound");
    WriteTextFile(m_Content / "Text.mp3", "a text file, not a sound");
    // The whole file is 44 + 44100 = 44144 bytes. Half of it is 22072, while the data chunk's
    // header still promises 44100.
    variant("Cut.wav", [&](std::vector<uint8_t>& b) { b.resize(b.size() / 2); });
    // Byte 22 holds the channel count and byte 32 the block align. Both change, as 9 channels of
    // two bytes make 18; otherwise the block align could be refused in place of the channel count.
    variant("Nine.wav", [&](std::vector<uint8_t>& b) { put16(b, 22, 9), put16(b, 32, 18); });
    variant("Slow.wav", [&](std::vector<uint8_t>& b) { put32(b, 24, 50); });
    variant("Unaligned.wav", [&](std::vector<uint8_t>& b) { put16(b, 32, 0); });
    // Puts a chunk header right after the 12 bytes of RIFF, size and WAVE. Its size bytes read
    // little-endian as 0x7FFFFFFF, which is 2147483647, the largest signed 32-bit value, so a
    // signed sum of position and size would overflow.
    variant("Overrun.wav", [&](std::vector<uint8_t>& b) {
        const uint8_t list[] = {'L', 'I', 'S', 'T', 0xFF, 0xFF, 0xFF, 0x7F};
        b.insert(b.begin() + 12, list, list + 8);
    });
    std::vector<uint8_t> ogg;
    std::string error;
    ASSERT_TRUE(EncodeOggVorbis(Tone(), 0.3F, 1, ogg, error)) << error;
    // Real Ogg Vorbis data under a WAV name: the content decides, and the message names what was
    // found.
    WriteTextFile(m_Content / "Ogg.wav", std::string(ogg.begin(), ogg.end()));
    WriteTextFile(m_Content / "Headers.ogg", std::string(ogg.begin(), ogg.begin() + 200));
    struct Case
    {
        const char* file;
        const char* problem;
    };
    const Case cases[] = {
        {"Text.wav", "not a RIFF WAVE file"},
        {"Text.mp3", "no MPEG audio frame found"},
        {"Cut.wav", "the data chunk of 44100 bytes at byte 36 runs past the end of the file (22072 bytes)"},
        {"Nine.wav", "9 channels (1 to 8)"},
        {"Slow.wav", "a rate of 50 Hz (100 to 768000)"},
        {"Unaligned.wav", "a block align of 0 bytes, where 1 channels of 16-bit samples take 2"},
        {"Overrun.wav", "the \"LIST\" chunk of 2147483647 bytes at byte 12 runs past the end of the file"},
        {"Ogg.wav", "holds Ogg Vorbis data, not WAV"},
        {"Headers.ogg", "not an Ogg Vorbis stream, or its headers are cut short"},
    };
    for (const Case& c : cases)
        for (int loadType : {0, 1, 2})
        {
            SCOPED_TRACE(std::string(c.file) + ", load type " + std::to_string(loadType));
            TemporaryFolder out;
            LogCapture log;
            EXPECT_FALSE(Build(std::string(R"({"name": "T", "file": ")") + c.file + R"(", "loadType": )" +
                                   std::to_string(loadType) + "}",
                               out.Path(), "", log));
            // Build is also false when the description does not read, so the whole message is
            // matched to prove the refusal came from this file and for this reason.
            EXPECT_TRUE(log.Contains(std::string("S.json: audioClips[0].file: ") + c.file +
                                     ": the player cannot play it: " + c.problem))
                << log.Text();
        }
    // Encoded by the builder, the source is read by its own reader, which says the same.
    LogCapture log;
    TemporaryFolder out;
    // With a quality given, the message lacks the words about the player, since the source goes to
    // the encoder's WAV reader.
    EXPECT_FALSE(Build(R"({"name": "T", "file": "Unaligned.wav", "vorbisQuality": 0.4})", out.Path(), "", log));
    EXPECT_TRUE(log.Contains(
        "audioClips[0].file: Unaligned.wav: has a block align of 0 bytes, where 1 channels of 16-bit samples take 2"))
        << log.Text();
}

// With a cache, bytes that decoded whole are marked and not decoded again; other bytes under the
// same name are decoded and refused as without a cache, the mark of the good ones kept.
TEST_F(BuiltSoundTest, ADecodedClipIsMarkedInTheCacheAndOtherBytesAreStillDecoded)
{
    TemporaryFolder cache;
    // Counts by file name, so it depends on the cache having "decodes" in the names of its marks.
    const auto marks = [&] {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(cache.Path()))
            count += entry.path().filename().string().find("decodes") != std::string::npos ? 1 : 0;
        return count;
    };
    const std::string clip = R"({"name": "Tone", "file": "Tone.wav"})";
    // The second build must find the mark of the first and add no other, so the count stays at
    // one.
    for (int build = 0; build < 2; ++build)
    {
        TemporaryFolder out;
        LogCapture log;
        ASSERT_TRUE(Build(clip, out.Path(), cache.Path(), log)) << log.Text();
        EXPECT_EQ(marks(), 1u) << "build " << build;
    }
    std::vector<uint8_t> cut = WriteWav16(Tone());
    cut.resize(cut.size() / 2);
    // Same name, other bytes: a mark tied to the file name would let this file through, so the
    // refusal shows that the content counts.
    WriteTextFile(m_Content / "Tone.wav", std::string(cut.begin(), cut.end()));
    TemporaryFolder out;
    LogCapture log;
    EXPECT_FALSE(Build(clip, out.Path(), cache.Path(), log));
    EXPECT_TRUE(log.Contains("S.json: audioClips[0].file: Tone.wav: the player cannot play it: the data chunk"))
        << log.Text();
    EXPECT_EQ(marks(), 1u) << "refused bytes are not marked";
}

// Covers the two places where a quality can be refused: while the description is read, for a bad
// value, and in the build, for a source that cannot be encoded.
TEST_F(BuiltSoundTest, QualitiesOutsideTheEncodersRangeAndSourcesItCannotReadAreRefused)
{
    WriteTextFile(m_Content / "Noise.ogg", "not an ogg file");
    // The RIFF and WAVE tags are in their places, but the 16 bytes end after a chunk's id with no
    // size or format, so looking at the tags alone is not enough.
    WriteTextFile(m_Content / "Bad.wav", "RIFF....WAVEjunk");
    struct Case
    {
        const char* clip;
        // Says which stage refuses, and so whether the message is looked for in the parser's error
        // or in the log.
        bool readable; // the description reads; the build refuses
        const char* message;
    };
    const Case cases[] = {
        {R"({"name": "T", "file": "Tone.wav", "vorbisQuality": 1.5})", false,
         "audioClips[0].vorbisQuality: expected a Vorbis quality from -0.1 to 1.0"},
        {R"({"name": "T", "file": "Tone.wav", "vorbisQuality": "high"})", false,
         "audioClips[0].vorbisQuality: expected a Vorbis quality from -0.1 to 1.0"},
        {R"({"name": "T", "file": "Noise.ogg", "vorbisQuality": 0.5})", true,
         "audioClips[0].vorbisQuality: only a WAV source is encoded as Ogg Vorbis; Noise.ogg is not one"},
        {R"({"name": "T", "file": "Bad.wav", "vorbisQuality": 0.5})", true, "audioClips[0].file: Bad.wav: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.clip);
        WriteTextFile(m_Content / "S.json", std::string(R"({"audioClips": [)") + c.clip + "]}");
        // The project is parsed here and not through Build, which gives back just false and would
        // lose the parser's error text.
        const std::string text = std::string(R"({"globalManagers": [)") + kBuilderTestManagers +
                                 R"(], "levels": ["S.json"]})";
        ProjectDescription project;
        std::string error;
        const bool read = ParseProjectDescription(text, "Project.json", m_Content.Path(), project, error);
        // Checked in both directions: a bad value that gets past the parser fails the test, as
        // does a good one the parser refuses.
        ASSERT_EQ(read, c.readable) << error;
        if (!read)
        {
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
            continue;
        }
        TemporaryFolder out;
        LogCapture log;
        DataBuilder builder;
        // Either step may refuse the source; what matters is that no complete build comes out and
        // that the log names the entry.
        EXPECT_FALSE(builder.CreateObjects(project) && builder.WriteFiles(out.Path()));
        EXPECT_TRUE(log.AnyMessageContains(c.message)) << log.Text();
    }
}
} // namespace
