/*
 * Turns a scene's described sounds into AudioClip objects of the level. PrepareAudioClipBytes
 * reads a file, encodes it as Ogg Vorbis if a quality is given, and has CheckPlayerDecodes confirm
 * that the player can decode the outcome. It touches no DataBuilder state and hands its error back
 * in the PreparedAudioClip, so it can run before the clips are created. BuildAudioClip then logs
 * that error or stores the bytes, either in the clip or in the level's streamed resource.
 * CreateAudioClips drives this in scene order and registers each finished clip.
 */
#include "Tools/DataBuilder/LevelAssets.h"

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/LogAssert.h"
#include "Tools/DataBuilder/BuildJobs.h"
#include "Tools/DataBuilder/SoundConversion.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>

namespace
{
const char* TypeName(int type)
{
    return type == AudioKit::kSoundTypeWAV ? "WAV" : type == AudioKit::kSoundTypeOggVorbis ? "Ogg Vorbis"
           : type == AudioKit::kSoundTypeMPEG ? "MPEG" : "other";
}

// The bytes a clip is written with, decoded whole by the decoders the player makes its sounds
// with: what they refuse, or would play only in part, is refused here with the reason. With a
// cache, bytes of a type that decoded whole once are kept as decoding (a mark under the hash of
// the type and the bytes) and not decoded again: the same bytes decode the same way under the
// builder version the cache keys its artefacts with.
bool CheckPlayerDecodes(const AudioClipDescription& description, const std::string& where, PreparedAudioClip& out,
                        DerivedCache* cache)
{
    InputHash key;
    // The leading word keeps these keys apart from the encoding keys below, and the type is part
    // of the key because the same bytes under another extension must be checked anew.
    key.Add(std::string("decodes"));
    key.Add(uint64_t(out.type));
    key.Add(out.bytes.data(), out.bytes.size());
    constexpr const char* kKind = "decodes";
    // Accepts exactly what the Store below writes, a single byte 1.
    const auto marked = [](const std::vector<uint8_t>& bytes) { return bytes.size() == 1 && bytes[0] == 1; };
    if (cache != nullptr && cache->IsEnabled() && cache->Load(kKind, key.value, marked, false))
        return true;
    AudioKit::EncodedSoundCheck check;
    const AudioKit::Result result =
        AudioKit::CheckEncodedSound(out.bytes.data(), out.bytes.size(), static_cast<AudioKit::SoundType>(out.type), &check);
    std::string problem = check.problem;
    // Bytes that decode well are still refused when they are of another type than the clip would
    // claim: WAV data in a file named .ogg gives "holds WAV data, not Ogg Vorbis".
    if (result == AudioKit::kResultOk && check.type != out.type)
        problem = std::string("holds ") + TypeName(check.type) + " data, not " + TypeName(out.type);
    else if (result == AudioKit::kResultOk)
    {
        // Only success is marked, so a refused file is decoded again in the next build and gives
        // its reason again.
        if (cache != nullptr && cache->IsEnabled())
            cache->Store(kKind, key.value, {1});
        return true;
    }
    out.error = where + ".file: " + description.file + ": the player cannot play it: " + problem;
    return false;
}
} // namespace

// Every path that returns false also sets out.error, and the callers rely on that text rather than
// on the result.
bool PrepareAudioClipBytes(const AudioClipDescription& description, const std::string& where,
                           const std::string& contentFolder, DerivedCache* cache, PreparedAudioClip& out)
{
    out = PreparedAudioClip();
    const std::string path = contentFolder + "/" + description.file;
    // Only a file that exists but cannot be read is reported here; a missing one goes on with no
    // bytes to the next test, which names it as missing or empty.
    if (!ReadInputFile(path, out.bytes) && std::filesystem::exists(path))
    {
        out.error = where + ".file: cannot read " + path;
        return false;
    }
    if (out.bytes.empty())
    {
        out.error = where + ".file: " + path + " is missing or empty";
        return false;
    }
    std::string extension = std::filesystem::path(description.file).extension().string();
    // std::tolower is undefined for negative values, which a plain char can hold for bytes outside
    // ASCII; hence the cast.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    out.type = extension == ".wav" ? 20 : extension == ".ogg" ? 14 : extension == ".mp3" ? 13 : 0;
    if (out.type == 0)
    {
        out.error = where + ".file: " + description.file + " is not a WAV, Ogg Vorbis or MP3 file (by its extension)";
        return false;
    }
    // NaN stands for no quality given: the file's own bytes are kept, whichever of the three types
    // they are.
    if (std::isnan(description.vorbisQuality))
        return CheckPlayerDecodes(description, where, out, cache);
    if (out.type != 20)
    {
        out.error = where + ".vorbisQuality: only a WAV source is encoded as Ogg Vorbis; " + description.file +
                    " is not one";
        return false;
    }
    // Encoding is the slow part of a sound: kept in the cache under the source and the quality.
    InputHash key;
    // Source bytes and quality together name the encoding, so a change to either one makes a new
    // artefact.
    key.Add(std::string("vorbis"));
    key.Add(double(description.vorbisQuality));
    key.Add(out.bytes.data(), out.bytes.size());
    // Another job encoding the same source at the same quality finishes first; this one takes its encoding.
    const DerivedCache::Making making(cache, "sound", key.value);
    // The lookup has to come after `making`: once the wait is over, it finds what the other job
    // stored. `making` lives until the function returns, so it also covers the encoding and the
    // store below.
    std::vector<uint8_t> encoded;
    // A damaged artefact counts as absent: its hash tells, without decoding it.
    if (cache != nullptr && cache->LoadHashed("sound", key.value, encoded))
    {
        // From here on the bytes are Ogg Vorbis and no longer the WAV source, so the type changes
        // with them, as it does after a fresh encoding.
        out.bytes = std::move(encoded);
        out.type = 14;
        return CheckPlayerDecodes(description, where, out, cache);
    }
    PcmSound sound;
    std::string error;
    if (!ReadWav16(out.bytes, sound, error))
    {
        out.error = where + ".file: " + description.file + ": " + error;
        return false;
    }
    // The stream serial is a constant of the builder, so it brings no difference between two
    // encodings of the same source.
    if (!EncodeOggVorbis(sound, description.vorbisQuality, DataBuilder::kVorbisStreamSerial, encoded, error))
    {
        out.error = where + ".vorbisQuality: " + error;
        return false;
    }
    if (cache != nullptr)
        cache->StoreHashed("sound", key.value, encoded);
    out.bytes = std::move(encoded);
    out.type = 14;
    return CheckPlayerDecodes(description, where, out, cache);
}

bool DataBuilder::BuildAudioClip(const AudioClipDescription& description, const std::string& where, size_t fileIndex,
                                 AudioClip& clip)
{
    PreparedAudioClip prepared;
    // The result can be ignored because a failure leaves its text in `prepared`, which the
    // overload below tests first.
    PrepareAudioClipBytes(description, where, m_ContentFolder, &m_Cache, prepared);
    return BuildAudioClip(description, where, fileIndex, std::move(prepared), clip);
}

bool DataBuilder::BuildAudioClip(const AudioClipDescription& description, const std::string& where, size_t fileIndex,
                                 PreparedAudioClip prepared, AudioClip& clip)
{
    // Errors are logged here and not during preparation, so they appear in the order the clips are
    // built.
    if (!prepared.error.empty())
    {
        VORTA_ERROR("%s", prepared.error.c_str());
        return false;
    }
    const std::vector<uint8_t>& bytes = prepared.bytes;
    const int type = prepared.type;
    clip.Reset();
    clip.SetName(description.name.c_str());
    clip.Set3D(description.is3D);
    // A streamed clip stores only a range of the level's shared resource. If that holds 1000 bytes
    // and this clip has 500, the clip gets offset 1000 and size 500, and the next one starts at
    // 1500.
    if (description.loadType == AudioClip::kStreamFromFile)
    {
        std::vector<uint8_t>& resource = m_Files[fileIndex].streamedResource;
        // Offset and size are stored in 32 bits; testing the sum before appending keeps both casts
        // below exact.
        if (resource.size() + bytes.size() > UINT32_MAX)
        {
            VORTA_ERROR("%s: the level's resource file would pass 4 GB", where.c_str());
            return false;
        }
        const uint32_t offset = static_cast<uint32_t>(resource.size());
        resource.insert(resource.end(), bytes.begin(), bytes.end());
        clip.SetStoredData(nullptr, 0, type, 0, AudioClip::kStreamFromFile);
        clip.SetStreamedResource("", offset, static_cast<uint32_t>(bytes.size()));
        return true;
    }
    clip.SetStoredData(bytes.data(), bytes.size(), type, 0, description.loadType);
    return true;
}

bool DataBuilder::CreateAudioClips(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    for (size_t c = 0; c < scene.audioClips.size(); ++c)
    {
        const AudioClipDescription& description = scene.audioClips[c];
        const std::string where = scene.path + ": " + description.where;
        auto* clip = CreateBuiltObject<AudioClip>(kMemAudio, where, "audio");
        if (clip == nullptr)
            return false;
        // The prepared entries run parallel to scene.audioClips. Each clip's saved output is
        // emitted just before it is built, which keeps the messages in scene order.
        if (assets.prepared != nullptr)
            EmitBuildOutput(assets.prepared->clipOutput[c]);
        // The prepared bytes are moved out, so an entry can be built only once.
        if (assets.prepared != nullptr ? !BuildAudioClip(description, where, assets.sharedFile,
                                                  std::move(assets.prepared->clips[c]), *clip)
                                : !BuildAudioClip(description, where, assets.sharedFile, *clip))
            return false;
        NoteNamedAsset(scene.path, description.name, *clip);
        // The scene path is part of the key, so two scenes may use the same clip name; within one
        // scene a repeated name leaves the later clip's ID here.
        m_AudioClipsByName[{scene.path, description.name}] = clip->GetInstanceID();
        PlaceNext(assets.sharedFile, *clip);
        assets.preloadAssets.push_back(clip->GetInstanceID());
    }
    return true;
}
