/*
 * Runs the central audio object: it configures and opens an output, starts voices for sounds and
 * DSPs, works out their 3D gain, pan and Doppler, and drives the mixing of blocks into a sink.
 * Settings are made first, init then sizes the buffers and opens the output, and Close undoes this
 * in reverse. Blocks come from a mixer thread or, with the manual clock, from AdvanceClock on the
 * caller's thread. Voices, groups, listener state and the sink are shared under one recursive
 * mutex, which has to be released wherever a thread is joined or a stream is waited for.
 */
#include "Platform/AudioKit/KitObjects.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <pthread.h>

namespace AudioKit
{
namespace Detail
{
namespace
{
// Guards g_SystemExists, which limits the process to one system at a time.
std::mutex g_CreateMutex;
bool g_SystemExists = false;

// Returns 0 for a mode it does not know, and for raw mode when raw is 0. SetSpeakerMode relies on
// that 0 to refuse a mode.
int ChannelsOfSpeakerMode(int mode, int raw)
{
    switch (mode)
    {
    case kSpeakerModeRaw: return raw;
    case kSpeakerModeMono: return 1;
    case kSpeakerModeStereo: return 2;
    case kSpeakerModeQuad: return 4;
    case kSpeakerModeFive: return 5;
    case kSpeakerModeSix: return 6;
    case kSpeakerModeEight: return 8;
    default: return 0;
    }
}

bool Finite(const Vector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

SystemImpl::SystemImpl() = default;

SystemImpl::~SystemImpl()
{
    Close();
}

// Packs the slot into the low 12 bits and the generation into the 20 above. Slot 5 at generation 3
// gives (3 << 12) | 5 = 12293.
uint32_t SystemImpl::HandleOf(uint32_t slot) const
{
    return (m_Voices[slot].m_Generation << 12) | slot;
}

// Turns a handle back into its voice, or null if the slot is out of range, free, or has been
// reused since. Handle 12293 means slot 5, generation 3; once that voice is freed the slot moves
// to generation 4 and the old handle no longer matches.
Voice* SystemImpl::Resolve(uint32_t handle)
{
    uint32_t slot = handle & 0xFFF;
    if (slot >= m_Voices.size())
        return nullptr;
    Voice& voice = m_Voices[slot];
    if (!voice.m_InUse || voice.m_Generation != (handle >> 12))
        return nullptr;
    return &voice;
}

// Ends a voice and makes its slot reusable. The sound and DSP pointers are read here, so both
// objects must still exist when a voice is freed.
void SystemImpl::FreeVoice(Voice& voice)
{
    if (voice.m_Stream != nullptr)
    {
        voice.m_Stream->m_Active = false;
        // A stream created for this voice alone, as StartVoice does for compressed samples, leaves
        // the stream thread with the voice. A stream that belongs to the sound itself stays
        // registered, because the sound can be played again.
        bool owned = voice.m_Sound == nullptr || voice.m_Sound->m_Stream != voice.m_Stream;
        if (owned && m_Streams != nullptr)
            m_Streams->Remove(voice.m_Stream, false);
    }
    if (voice.m_DSP != nullptr)
        voice.m_DSP->m_Playing = false;
    // The generation is kept to 20 bits, the room it has in a handle, and skips 0 on wrapping:
    // 0xFFFFF + 1 masks to 0 and becomes 1. A freed slot 0 therefore never yields handle 0.
    uint32_t generation = (voice.m_Generation + 1) & 0xFFFFF;
    // Assigning a fresh Voice drops the stream reference and every setting, so the generation has
    // to be saved before and put back after.
    voice = Voice();
    voice.m_Generation = generation == 0 ? 1 : generation;
}

// Claims a slot and fills it for either a sound or a DSP; the caller passes one of them and null
// for the other. Expects m_Mutex to be held and the system initialized, since it reads m_Voices
// and m_Master.
Result SystemImpl::StartVoice(SoundImpl* sound, DSPImpl* dsp, GroupImpl* group, bool paused, Channel* channel)
{
    if (channel == nullptr)
        return kResultInvalidParameter;
    *channel = Channel();
    if (group == nullptr)
        group = m_Master;
    std::shared_ptr<StreamState> stream;
    if (sound != nullptr && sound->m_Kind == SoundKind::Stream)
    {
        // A stream plays on one voice at a time: a new play takes it over from the start.
        for (Voice& other : m_Voices)
            if (other.m_InUse && other.m_Sound == sound)
                FreeVoice(other);
        stream = sound->m_Stream;
        std::lock_guard<std::mutex> lock(stream->m_Mutex);
        // Rewinds when something was already read, sought or failed. A stream that has not been
        // touched is at its start, so it needs no seek and keeps whatever it has decoded ahead.
        if (stream->m_ReadIndex != 0 || stream->m_SeekGeneration != 0 || stream->m_Failed)
        {
            stream->m_PendingSeek = 0;
            stream->m_Failed = false;
        }
    }
    else if (sound != nullptr && sound->m_Kind == SoundKind::CompressedSample)
    {
        // Each play of a compressed sample gets its own decoder and ring over the shared encoded
        // bytes, so several voices can play it at different positions. The decoder is opened
        // before a slot is chosen, so a failure here does not cost another voice its place.
        std::unique_ptr<Decoder> decoder;
        Result r = OpenDecoder(OpenMemorySource(sound->m_Encoded->data(), sound->m_Encoded->size()), sound->m_Request, &decoder);
        if (r != kResultOk)
            return r;
        stream = std::make_shared<StreamState>();
        stream->m_Bytes = sound->m_Encoded;
        stream->m_Channels = decoder->m_Channels;
        stream->m_LengthFrames = sound->m_LengthFrames;
        stream->m_Decoder = std::move(decoder);
        // Capacity in frames, counting two bytes per sample. A 16384 byte setting in stereo gives
        // 16384 / 4 = 4096 frames, but with 1024 frame blocks the floor of 8 * 1024 plus one chunk
        // is larger and wins, so small settings cannot starve the mixer.
        stream->m_Capacity = std::max<uint64_t>(m_StreamBufferBytes / (2u * stream->m_Channels), 8ull * m_BlockLength + stream->m_ChunkFrames);
        stream->m_Ring.assign(static_cast<size_t>(stream->m_Capacity) * stream->m_Channels, 0.0F);
    }

    uint32_t slot = UINT32_MAX;
    for (uint32_t i = 0; i < m_Voices.size(); ++i)
        if (!m_Voices[i].m_InUse)
        {
            slot = i;
            break;
        }
    if (slot == UINT32_MAX)
    {
        // All busy: take the least important, the oldest of those.
        for (uint32_t i = 0; i < m_Voices.size(); ++i)
        {
            // A larger m_Priority number means less important, and a smaller m_Sequence means
            // older. With priorities 128, 200, 200 and sequences 9, 7, 4, the scan moves from the
            // first to the second on priority, then to the third on age.
            if (slot == UINT32_MAX || m_Voices[i].m_Priority > m_Voices[slot].m_Priority ||
                (m_Voices[i].m_Priority == m_Voices[slot].m_Priority && m_Voices[i].m_Sequence < m_Voices[slot].m_Sequence))
                slot = i;
        }
        FreeVoice(m_Voices[slot]);
    }
    Voice& voice = m_Voices[slot];
    voice.m_InUse = true;
    // Grows with every start, so it orders voices by age when one has to be taken over.
    voice.m_Sequence = ++m_PlaySequence;
    voice.m_Sound = sound;
    voice.m_DSP = dsp;
    voice.m_Group = group;
    voice.m_Paused = paused;
    if (sound != nullptr)
    {
        voice.m_Mode = sound->m_Mode;
        voice.m_Frequency = sound->m_Frequency;
        voice.m_Priority = sound->m_Priority;
    }
    else
    {
        // A DSP has no sound to take defaults from, so it plays as 2D at the mixer's own rate.
        // Marking it as playing makes PlayDSP refuse it until FreeVoice clears the flag.
        voice.m_Mode = kMode2D;
        voice.m_Frequency = static_cast<float>(m_Rate);
        dsp->m_Playing = true;
    }
    if (stream != nullptr)
    {
        voice.m_Stream = stream;
        // Room for eight blocks of source frames plus four, interleaved by the stream's channel
        // count.
        voice.m_Window.assign(static_cast<size_t>(8 * m_BlockLength + 4) * stream->m_Channels, 0.0F);
        // Loop mode and the active flag are set before the stream is handed over, so the stream
        // thread finds them in place from its first look at it.
        stream->SetLoop((voice.m_Mode & kModeLoopNormal) != 0);
        stream->m_Active = true;
        m_Streams->Add(stream);
    }
    *channel = Channel(this, HandleOf(slot));
    // Comes last because a custom rolloff callback may be called with this voice's handle, which
    // resolves only once the slot is marked in use.
    Recompute3D(voice, slot);
    return kResultOk;
}

void SystemImpl::Recompute3DAll()
{
    for (uint32_t slot = 0; slot < m_Voices.size(); ++slot)
        if (m_Voices[slot].m_InUse)
            Recompute3D(m_Voices[slot], slot);
}

// Derives m_Gain3D, m_Pan3D and m_Doppler from the voice and listener state. Anything that changes
// one of those inputs has to be followed by another call, as the listener and 3D settings setters
// do through Recompute3DAll.
void SystemImpl::Recompute3D(Voice& voice, uint32_t slot)
{
    if ((voice.m_Mode & kMode3D) == 0)
    {
        // Neutral values, so that a voice switched from 3D to 2D does not keep its old gain, pan
        // or pitch.
        voice.m_Gain3D = 1.0F;
        voice.m_Pan3D = 0;
        voice.m_Doppler = 1.0F;
        return;
    }
    Vector d{voice.m_Position3D.x - m_ListenerPosition.x, voice.m_Position3D.y - m_ListenerPosition.y, voice.m_Position3D.z - m_ListenerPosition.z};
    float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    float gain = 1.0F;
    if ((voice.m_Mode & kMode3DCustomRolloff) != 0 && m_Rolloff != nullptr)
    {
        // The callback runs with m_Mutex held. The mutex is recursive, so the callback can call
        // back into the system on this thread, but it must not wait for another thread that needs
        // the lock.
        gain = m_Rolloff(Channel(this, HandleOf(slot)), distance);
        // Written as a negated comparison so that NaN from the callback becomes 0 as well as
        // negative values.
        if (!(gain >= 0.0F))
            gain = 0.0F;
        gain = std::min(gain, 1.0F);
    }
    else if (distance > voice.m_MinDistance)
    {
        // Inverse distance rolloff that stops falling at the maximum distance. With minimum 1,
        // maximum 100, scale 1 and distance 4 the gain is 1 / (1 + 1 * 3) = 0.25; at distance 500
        // it stays at the value for 100. Inside the minimum distance the gain is 1.
        float clamped = std::min(distance, voice.m_MaxDistance);
        float denominator = voice.m_MinDistance + m_RolloffScale * (clamped - voice.m_MinDistance);
        gain = denominator > 0 ? voice.m_MinDistance / denominator : 0.0F;
    }
    // Unit vector from the listener to the voice. It stays zero when the two coincide, which gives
    // a centred pan and no Doppler rather than a division by zero.
    Vector u{0, 0, 0};
    if (distance > 1e-6F)
        u = Vector{d.x / distance, d.y / distance, d.z / distance};
    // Cone: the angle between the voice's orientation and the way to the listener.
    if (voice.m_ConeInside < 360.0F && distance > 1e-6F)
    {
        const Vector& o = voice.m_ConeOrientation;
        float length = std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z);
        if (length > 1e-6F)
        {
            // The sign is flipped because u points towards the voice, while the cone needs the
            // direction from the voice back to the listener.
            float cosine = -(o.x * u.x + o.y * u.y + o.z * u.z) / length;
            // The angle off the axis is doubled because cone settings are full widths, and the
            // clamp keeps rounding from pushing acos out of its domain. A listener 45 degrees off
            // the axis counts as 90.
            float angle = std::acos(std::clamp(cosine, -1.0F, 1.0F)) * 2.0F * 57.29578F;
            float cone = 1.0F;
            if (angle > voice.m_ConeOutside)
                cone = voice.m_ConeOutsideVolume;
            else if (angle > voice.m_ConeInside)
                cone = 1.0F + (voice.m_ConeOutsideVolume - 1.0F) * (angle - voice.m_ConeInside) / std::max(voice.m_ConeOutside - voice.m_ConeInside, 1e-6F);
            gain *= cone;
        }
    }
    voice.m_Gain3D = gain;
    // Right of the listener: up x forward (left-handed: +x for forward +z and up +y).
    const Vector& f = m_ListenerForward;
    const Vector& up = m_ListenerUp;
    Vector right{up.y * f.z - up.z * f.y, up.z * f.x - up.x * f.z, up.x * f.y - up.y * f.x};
    float rightLength = std::sqrt(right.x * right.x + right.y * right.y + right.z * right.z);
    float pan = 0;
    // Dividing by the length lets forward and up have any length. If they are parallel there is no
    // right side, and the pan stays at the centre.
    if (rightLength > 1e-6F)
        pan = (u.x * right.x + u.y * right.y + u.z * right.z) / rightLength;
    // Spread pulls the pan towards the centre and past 180 swaps the sides. A voice fully to the
    // right has pan 1 at spread 0, 0.5 at 90, 0 at 180 and -1 at 360.
    voice.m_Pan3D = std::clamp(pan * (1.0F - voice.m_Spread / 180.0F), -1.0F, 1.0F);
    float scale = m_DopplerScale * voice.m_DopplerLevel;
    float doppler = 1.0F;
    if (scale > 0 && distance > 1e-6F)
    {
        // Speed of sound in game units: 340 metres per second times the units in a metre.
        float c = 340.0F * m_DistanceFactor;
        // Both speeds are measured along the line from listener to voice. A listener moving
        // towards the voice at 34 gives (340 + 34) / 340 = 1.1, a higher pitch; a voice moving
        // away has a positive speed, which enlarges the divisor and lowers the pitch.
        float listenerSpeed = m_ListenerVelocity.x * u.x + m_ListenerVelocity.y * u.y + m_ListenerVelocity.z * u.z;
        float sourceSpeed = voice.m_Velocity3D.x * u.x + voice.m_Velocity3D.y * u.y + voice.m_Velocity3D.z * u.z;
        float denominator = c + scale * sourceSpeed;
        // A voice approaching at or above the speed of sound makes the divisor zero or negative,
        // so the ratio is set to the upper limit instead.
        doppler = denominator > 0 ? (c + scale * listenerSpeed) / denominator : 10.0F;
        doppler = std::clamp(doppler, 0.1F, 10.0F);
    }
    voice.m_Doppler = doppler;
}

// Picks the one active reverb zone with the greatest weight at the listener; zones are not blended
// with each other. On equal weights the earlier one in m_Reverbs wins.
void SystemImpl::UpdateZoneReverb()
{
    ReverbImpl* best = nullptr;
    float bestWeight = 0;
    for (auto& reverb : m_Reverbs)
    {
        if (!reverb->m_Active)
            continue;
        Vector d{reverb->m_Position.x - m_ListenerPosition.x, reverb->m_Position.y - m_ListenerPosition.y, reverb->m_Position.z - m_ListenerPosition.z};
        float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        float weight = 0;
        // Full weight inside the minimum distance, then a straight fall to 0 at the maximum. With
        // 10 and 30, a listener at 20 gets (30 - 20) / 20 = 0.5. The divisor is positive here,
        // since the distance lies strictly between the two.
        if (distance <= reverb->m_MinDistance)
            weight = 1;
        else if (distance < reverb->m_MaxDistance)
            weight = (reverb->m_MaxDistance - distance) / (reverb->m_MaxDistance - reverb->m_MinDistance);
        if (weight > bestWeight)
        {
            bestWeight = weight;
            best = reverb.get();
        }
    }
    m_ZoneWeight = bestWeight;
    // The reverb is configured again only when the chosen properties differ from the current ones.
    // Outside all zones the weight drops to 0 but the last configuration stays, so walking back
    // into the same zone needs no new setup.
    if (best != nullptr && (!m_ZoneConfigured || std::memcmp(&best->m_Properties, &m_ZoneProperties, sizeof m_ZoneProperties) != 0))
    {
        m_ZoneProperties = best->m_Properties;
        m_ZoneReverb.Configure(m_ZoneProperties, m_Rate, m_OutputChannels);
        m_ZoneConfigured = true;
    }
}

// Drops every object the system owns. Voices go first because FreeVoice reads their sounds and
// DSPs, and m_Master is cleared because it points into m_Groups.
void SystemImpl::ReleaseAll()
{
    for (Voice& voice : m_Voices)
        if (voice.m_InUse)
            FreeVoice(voice);
    for (auto& sound : m_Sounds)
        if (sound->m_Stream != nullptr && m_Streams != nullptr)
            m_Streams->Remove(sound->m_Stream);
    m_Sounds.clear();
    m_DSPs.clear();
    m_Groups.clear();
    m_Master = nullptr;
    m_Reverbs.clear();
    m_Voices.clear();
}

// Body of the mixer thread. It holds m_Mutex while it mixes and writes, and gives it up while it
// waits for the next block, which is when API calls get their turn.
void SystemImpl::MixerLoop()
{
    pthread_setname_np(pthread_self(), "AudioKitMixer");
    std::vector<float> block(static_cast<size_t>(m_BlockLength) * m_OutputChannels);
    // Length of one block in real time: 1024 frames at 48000 Hz last 1e9 * 1024 / 48000, about
    // 21.3 million nanoseconds.
    auto blockTime = std::chrono::nanoseconds(static_cast<int64_t>(1e9 * m_BlockLength / m_Rate));
    auto next = std::chrono::steady_clock::now();
    std::unique_lock<std::recursive_mutex> lock(m_Mutex);
    while (!m_MixerQuit)
    {
        if (m_Sink->RealTimePaced())
        {
            m_MixerWake.wait_until(lock, next, [&] { return m_MixerQuit.load(); });
            if (m_MixerQuit)
                break;
            // Deadlines advance by a fixed step rather than from the current time, so a late
            // wake-up does not add up to drift.
            next += blockTime;
            // Fell far behind (a stopped process): pick up from now instead of catching up.
            if (std::chrono::steady_clock::now() - next > blockTime * 8)
                next = std::chrono::steady_clock::now();
        }
        else
        {
            // A sink that is not paced by the clock sets the rhythm itself. Both conditions are
            // tested again after each wait, so waking early or for a quit does no harm.
            while (!m_MixerQuit && !m_Sink->WantsBlock())
                m_Sink->WaitForSpace(lock);
            if (m_MixerQuit)
                break;
        }
        MixBlock(block.data());
        m_Sink->Write(block.data(), m_BlockLength, m_OutputChannels);
    }
}

// Creates the sink for the chosen output and, unless the clock is manual, starts the mixer thread.
// On failure no sink is left behind and no thread runs.
Result SystemImpl::OpenOutput()
{
    if (m_Output == kOutputNoSound)
        m_Sink = MakeNullSink();
    else if (m_Output == kOutputWavFile)
        m_Sink = MakeWavSink();
    else
        m_Sink = MakeSDLSink();
    Result r = m_Sink->Open(*this);
    if (r != kResultOk)
    {
        m_Sink.reset();
        return r;
    }
    if (!m_ManualClock)
    {
        m_MixerQuit = false;
        // When the caller holds m_Mutex, as init and SetDriver do, the thread waits at its first
        // lock until the caller has finished.
        m_MixerThread = std::thread([this] { MixerLoop(); });
    }
    return kResultOk;
}

// Must be called without m_Mutex held: the mixer thread needs that lock to leave its wait and see
// m_MixerQuit, so joining under it would deadlock. The thread is joined before the sink is closed
// because it writes to the sink.
void SystemImpl::CloseOutput()
{
    if (m_MixerThread.joinable())
    {
        m_MixerQuit = true;
        m_MixerWake.notify_all();
        m_MixerThread.join();
    }
    if (m_Sink != nullptr)
        m_Sink->Close();
    m_Sink.reset();
}

} // namespace Detail

using namespace Detail;

// The downcast holds for systems made by System::Create, which constructs a SystemImpl.
static SystemImpl* Impl(System* system)
{
    return static_cast<SystemImpl*>(system);
}

namespace Detail
{
// Accepts driver indices from 0 to count - 1, asking the recording or the playback list. A failure
// to count is passed on as it is.
Result CheckDriver(System* system, int driver, bool recording)
{
    int count = 0;
    Result r = recording ? system->GetRecordNumDrivers(&count) : system->GetNumDrivers(&count);
    if (r != kResultOk)
        return r;
    return driver >= 0 && driver < count ? kResultOk : kResultNoDriver;
}
} // namespace Detail
static const SystemImpl* Impl(const System* system)
{
    return static_cast<const SystemImpl*>(system);
}

Result System::Create(System** system)
{
    if (system == nullptr)
        return kResultInvalidParameter;
    std::lock_guard<std::mutex> lock(g_CreateMutex);
    *system = nullptr;
    // A second system is refused until the first is released; *system is then null.
    if (g_SystemExists)
        return kResultAlreadyInitialized;
    *system = new SystemImpl();
    g_SystemExists = true;
    return kResultOk;
}

Result System::Release()
{
    // The destructor calls Close, so a running system is shut down here. The flag is cleared
    // afterwards, which keeps Create from making a new system while the old one is still stopping.
    // The pointer is invalid after this call.
    delete Impl(this);
    std::lock_guard<std::mutex> lock(g_CreateMutex);
    g_SystemExists = false;
    return kResultOk;
}

Result System::SetOutput(OutputType output)
{
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    if (s->m_Initialized)
        return kResultAlreadyInitialized;
    // The range check relies on kOutputAuto being the lowest and kOutputSDL the highest value of
    // the enum.
    if (output < kOutputAuto || output > kOutputSDL)
        return kResultInvalidParameter;
    s->m_Output = output;
    return kResultOk;
}

Result System::GetOutput(OutputType* output) const
{
    if (output == nullptr)
        return kResultInvalidParameter;
    *output = Impl(this)->m_Output;
    return kResultOk;
}

Result System::SetOutputFile(const char* path, bool floatSamples)
{
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    if (s->m_Initialized)
        return kResultAlreadyInitialized;
    if (path == nullptr || *path == 0)
        return kResultInvalidParameter;
    s->m_OutputPath = path;
    s->m_OutputFloat = floatSamples;
    return kResultOk;
}

// Selects who drives the mixer: with a manual clock OpenOutput starts no thread and blocks are
// mixed in AdvanceClock. init rejects it for outputs other than no sound and WAV file.
Result System::SetManualClock(bool manual)
{
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    if (s->m_Initialized)
        return kResultAlreadyInitialized;
    s->m_ManualClock = manual;
    return kResultOk;
}

Result System::GetNumDrivers(int* count)
{
    SystemImpl* s = Impl(this);
    if (count == nullptr)
        return kResultInvalidParameter;
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    // The two outputs without a device each count as one driver, so index 0 is valid for them.
    if (s->m_Output == kOutputNoSound || s->m_Output == kOutputWavFile)
    {
        *count = 1;
        return kResultOk;
    }
    const DeviceNames devices = ListDevices(false);
    *count = static_cast<int>(devices.names.size());
    if (!devices.fromSDL)
        return kResultOk;
    // An SDL driver that names no devices still has its default one.
    if (*count == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
    {
        *count = 1;
        // Balances the init in the condition above; SDL counts subsystem references, so an audio
        // subsystem already in use elsewhere stays up.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return kResultOk;
}

Result System::GetDriverInfo(int driver, char* name, int nameSize)
{
    SystemImpl* s = Impl(this);
    if (name == nullptr || nameSize <= 0)
        return kResultInvalidParameter;
    if (Result r = CheckDriver(this, driver, false); r != kResultOk)
        return r;
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    // The last name is the fallback for a device output whose driver is counted but not listed by
    // name, as when GetNumDrivers reports the default device of an empty list.
    std::string text = s->m_Output == kOutputNoSound ? "No sound" : s->m_Output == kOutputWavFile ? "WAV file" : "Default output";
    if (s->m_Output != kOutputNoSound && s->m_Output != kOutputWavFile)
    {
        const DeviceNames devices = ListDevices(false);
        if (static_cast<size_t>(driver) < devices.names.size())
            text = devices.names[static_cast<size_t>(driver)];
    }
    // snprintf cuts a name that is too long and still ends it with a zero, since nameSize is at
    // least 1 here.
    std::snprintf(name, static_cast<size_t>(nameSize), "%s", text.c_str());
    return kResultOk;
}

Result System::GetDriverCaps(int driver, unsigned* caps, int* minFrequency, int* maxFrequency, int* controlPanelSpeakerMode)
{
    SystemImpl* s = Impl(this);
    if (Result r = CheckDriver(this, driver, false); r != kResultOk)
        return r;
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    // Stereo is assumed unless the device can be asked and answers with a channel count. Every
    // output pointer is optional.
    int channels = 2;
    QuietAudioLibraryWhileNoDeviceIsOpen();
    if (s->m_Output != kOutputNoSound && s->m_Output != kOutputWavFile && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
    {
        SDL_AudioSpec format{};
        if (SDL_GetAudioDeviceSpec(driver, 0, &format) == 0 && format.channels > 0)
            channels = format.channels;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (caps != nullptr)
        *caps = kCapsOutputFormatPCM16 | kCapsOutputFormatFloat | (channels > 2 ? kCapsOutputMultichannel : 0u);
    if (minFrequency != nullptr)
        *minFrequency = 8000;
    if (maxFrequency != nullptr)
        *maxFrequency = 192000;
    if (controlPanelSpeakerMode != nullptr)
        *controlPanelSpeakerMode = channels == 1 ? kSpeakerModeMono : channels == 4 ? kSpeakerModeQuad : channels == 5 ? kSpeakerModeFive
            : channels == 6 ? kSpeakerModeSix : channels >= 8 ? kSpeakerModeEight : kSpeakerModeStereo;
    return kResultOk;
}

// Before init this just stores the choice. On a running system it reopens the output; if that
// fails the error is returned and the system stays initialized without a sink, so another driver
// can still be selected.
Result System::SetDriver(int driver)
{
    SystemImpl* s = Impl(this);
    if (Result r = CheckDriver(this, driver, false); r != kResultOk)
        return r;
    std::unique_lock<std::recursive_mutex> lock(s->m_Mutex);
    s->m_Driver = driver;
    if (!s->m_Initialized)
        return kResultOk;
    // CloseOutput joins the mixer thread, which needs this lock to finish.
    lock.unlock();
    s->CloseOutput();
    lock.lock();
    return s->OpenOutput();
}

Result System::GetDriver(int* driver) const
{
    if (driver == nullptr)
        return kResultInvalidParameter;
    *driver = Impl(this)->m_Driver;
    return kResultOk;
}

Result System::SetSpeakerMode(int mode)
{
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    if (s->m_Initialized)
        return kResultAlreadyInitialized;
    if (mode == kSpeakerModeRefused)
        return kResultUnsupported;
    // Raw mode passes only if m_RawChannels is not 0, so a raw channel count set through
    // SetSoftwareFormat has to be given before this call.
    if (ChannelsOfSpeakerMode(mode, s->m_RawChannels) == 0)
        return kResultInvalidParameter;
    s->m_SpeakerMode = mode;
    return kResultOk;
}

Result System::GetSpeakerMode(int* mode) const
{
    if (mode == nullptr)
        return kResultInvalidParameter;
    *mode = Impl(this)->m_SpeakerMode;
    return kResultOk;
}

Result System::SetDSPBufferSize(uint32_t length, int count)
{
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    if (s->m_Initialized)
        return kResultAlreadyInitialized;
    // Length is in frames per block, from 64 to 4096, and count from 2 to 16. Both are fixed once
    // the system is initialized, because the mix buffers are sized from the length.
    if (length < 64 || length > 4096 || count < 2 || count > 16)
        return kResultInvalidParameter;
    s->m_BlockLength = length;
    s->m_BlockCount = count;
    return kResultOk;
}

Result System::GetDSPBufferSize(uint32_t* length, int* count) const
{
    const SystemImpl* s = Impl(this);
    if (length != nullptr)
        *length = s->m_BlockLength;
    if (count != nullptr)
        *count = s->m_BlockCount;
    return kResultOk;
}

Result System::SetStreamBufferSize(uint32_t bytes)
{
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    if (bytes < 1024 || bytes > (64u << 20))
        return kResultInvalidParameter;
    // Allowed while running, unlike the block size: StartVoice reads it when it builds the ring
    // for a compressed sample, so voices already playing keep the ring they have.
    s->m_StreamBufferBytes = bytes;
    return kResultOk;
}

Result System::GetStreamBufferSize(uint32_t* bytes) const
{
    if (bytes == nullptr)
        return kResultInvalidParameter;
    *bytes = Impl(this)->m_StreamBufferBytes;
    return kResultOk;
}

Result System::SetSoftwareFormat(int sampleRate, SoundFormat format, int outputChannels, int maxInputChannels, Resampler resampler)
{
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    if (s->m_Initialized)
        return kResultAlreadyInitialized;
    if (sampleRate < 8000 || sampleRate > 192000 || outputChannels < 0 || outputChannels > 8 || maxInputChannels < 1 || maxInputChannels > kMaxInputChannels)
        return kResultInvalidParameter;
    if (format != kFormatPCM16 || resampler != kResamplerLinear)
        return kResultUnsupported;
    s->m_Rate = sampleRate;
    s->m_SoftwareFormat = format;
    // Zero means no change to the raw channel count. That count matters for the output only in raw
    // speaker mode.
    if (outputChannels != 0)
        s->m_RawChannels = outputChannels;
    s->m_MaxInputChannels = maxInputChannels;
    return kResultOk;
}

Result System::GetSoftwareFormat(int* sampleRate, SoundFormat* format, int* outputChannels, int* maxInputChannels, Resampler* resampler) const
{
    const SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    if (sampleRate != nullptr)
        *sampleRate = s->m_Rate;
    if (format != nullptr)
        *format = s->m_SoftwareFormat;
    // Before init this is what the current speaker mode would give; afterwards it is the count the
    // output really runs with.
    if (outputChannels != nullptr)
        *outputChannels = s->m_Initialized ? s->m_OutputChannels : ChannelsOfSpeakerMode(s->m_SpeakerMode, s->m_RawChannels);
    if (maxInputChannels != nullptr)
        *maxInputChannels = s->m_MaxInputChannels;
    if (resampler != nullptr)
        *resampler = kResamplerLinear;
    return kResultOk;
}

// Sizes everything for the chosen settings, then opens the output. After success the setters that
// would change these sizes refuse to run.
Result System::init(int maxChannels, unsigned flags, void* platformData)
{
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    if (s->m_Initialized)
        return kResultAlreadyInitialized;
    // The upper limit follows from the handle layout: 12 bits for the slot, so slots 0 to 4094 all
    // fit.
    if (maxChannels < 1 || maxChannels > 4095)
        return kResultInvalidParameter;
    if (s->m_ManualClock && s->m_Output != kOutputNoSound && s->m_Output != kOutputWavFile)
        return kResultUnsupported;
    s->m_OutputChannels = ChannelsOfSpeakerMode(s->m_SpeakerMode, s->m_RawChannels);
    s->m_Voices.clear();
    s->m_Voices.resize(static_cast<size_t>(maxChannels));
    s->m_Groups.push_back(std::make_unique<GroupImpl>(s, "master"));
    s->m_Master = s->m_Groups.back().get();
    size_t samples = static_cast<size_t>(s->m_BlockLength) * s->m_OutputChannels;
    s->m_Master->m_Buffer.assign(samples, 0.0F);
    // Scratch buffers must hold one block of either the output or the widest input, whichever has
    // more channels. The other scratch buffers and the silence take the same size.
    s->m_Scratch.assign(std::max<size_t>(samples, static_cast<size_t>(s->m_BlockLength) * kMaxInputChannels), 0.0F);
    s->m_Scratch2.assign(s->m_Scratch.size(), 0.0F);
    s->m_Scratch3.assign(s->m_Scratch.size(), 0.0F);
    s->m_ReverbInput.assign(samples, 0.0F);
    s->m_Silence.assign(s->m_Scratch.size(), 0.0F);
    s->m_Clock = 0;
    s->m_PendingManualFrames = 0;
    s->m_ZoneConfigured = false;
    // The stream thread and all buffers exist before OpenOutput, since that call starts the thread
    // that mixes with them.
    s->m_Streams = std::make_unique<StreamThread>();
    Result r = s->OpenOutput();
    if (r != kResultOk)
    {
        // Undoes the setup so that init can be tried again, for instance with another output.
        // m_Initialized is still false at this point.
        s->m_Streams.reset();
        s->ReleaseAll();
        return r;
    }
    // The devices changes are measured against.
    s->m_Devices = ListDevices(false);
    s->m_DeviceGeneration = ListedDevicesGeneration();
    s->m_DeviceCheckTime = std::chrono::steady_clock::now();
    s->m_Initialized = true;
    return kResultOk;
}

// Stops the mixer, the recorders and the stream thread, then frees all objects. Does nothing if
// the system is not initialized, so calling it twice, or from the destructor after an explicit
// Close, has no effect.
Result System::Close()
{
    SystemImpl* s = Impl(this);
    {
        std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
        if (!s->m_Initialized)
            return kResultOk;
    }
    // The block above has released the lock, as CloseOutput requires. From here on no mixer thread
    // touches the voices.
    s->CloseOutput();
    std::unique_lock<std::recursive_mutex> lock(s->m_Mutex);
    s->StopRecorders(-1, nullptr, lock);
    // The stream thread may be inside a sound's callbacks, which take the system's lock: every
    // stream is taken from it, and the thread ended, without that lock held.
    std::vector<std::shared_ptr<StreamState>> streams;
    for (const Voice& voice : s->m_Voices)
        if (voice.m_InUse && voice.m_Stream != nullptr)
            streams.push_back(voice.m_Stream);
    for (const auto& sound : s->m_Sounds)
        if (sound->m_Stream != nullptr)
            streams.push_back(sound->m_Stream);
    if (s->m_Streams != nullptr)
    {
        lock.unlock();
        for (const auto& stream : streams)
            s->m_Streams->Remove(stream);
        lock.lock();
    }
    // Runs while m_Streams is still set, because FreeVoice and ReleaseAll use it to take streams
    // out. After that the thread object is moved to a local and destroyed with the lock released.
    s->ReleaseAll();
    std::unique_ptr<StreamThread> streamThread = std::move(s->m_Streams);
    lock.unlock();
    streamThread.reset();
    lock.lock();
    s->m_Initialized = false;
    return kResultOk;
}

// Meant to be called regularly: it refreshes the 3D values of all voices and the reverb zone, and
// looks for device changes if a callback is set.
Result System::update()
{
    SystemImpl* s = Impl(this);
    std::unique_lock<std::recursive_mutex> lock(s->m_Mutex);
    if (!s->m_Initialized)
        return kResultNotInitialized;
    s->Recompute3DAll();
    s->UpdateZoneReverb();
    // Device changes: about once a second, on the wall clock (an output that failed to open does
    // not mix, and must still see its device come back), and at once after the listed devices
    // changed.
    if (s->m_DeviceCallback == nullptr || (s->m_Output != kOutputAuto && s->m_Output != kOutputSDL))
        return kResultOk;
    const auto now = std::chrono::steady_clock::now();
    const uint64_t generation = ListedDevicesGeneration();
    // Listing devices is skipped when the generation is unchanged and less than a second has
    // passed. A new generation gets through at once.
    if (generation == s->m_DeviceGeneration && now - s->m_DeviceCheckTime < std::chrono::seconds(1))
        return kResultOk;
    s->m_DeviceCheckTime = now;
    s->m_DeviceGeneration = generation;
    DeviceNames devices = ListDevices(false);
    if (devices == s->m_Devices)
        return kResultOk;
    // The new list is stored before the callback runs, so an update made from inside the callback
    // does not report the same change again.
    s->m_Devices = std::move(devices);
    // The callback may select a driver, which stops and starts the mixer thread: not under the lock.
    const DeviceListChangedCallback callback = s->m_DeviceCallback;
    void* userData = s->m_DeviceCallbackData;
    lock.unlock();
    callback(this, userData);
    return kResultOk;
}

// Mixes as many whole blocks as the added frames allow and keeps the rest for the next call. With
// 1024 frame blocks, 1500 frames mix one block and leave 476; another 600 make 1076, which mixes a
// second and leaves 52.
Result System::AdvanceClock(uint64_t frames)
{
    SystemImpl* s = Impl(this);
    std::unique_lock<std::recursive_mutex> lock(s->m_Mutex);
    if (!s->m_Initialized)
        return kResultNotInitialized;
    if (!s->m_ManualClock)
        return kResultUnsupported;
    s->m_PendingManualFrames += frames;
    std::vector<float> block(static_cast<size_t>(s->m_BlockLength) * s->m_OutputChannels);
    while (s->m_PendingManualFrames >= s->m_BlockLength)
    {
        // Let the streams decode as far as this block reads, without holding the system.
        std::vector<std::pair<std::shared_ptr<StreamState>, uint64_t>> needs;
        // Collected again for each block, since voices may start, stop or change while the lock is
        // released. The shared pointers keep a stream alive even if its voice is freed during the
        // wait.
        for (const Voice& voice : s->m_Voices)
            if (voice.m_InUse && voice.m_Stream != nullptr && !voice.m_Paused)
                needs.emplace_back(voice.m_Stream, s->StreamNeed(voice));
        if (!needs.empty())
        {
            lock.unlock();
            for (auto& need : needs)
                s->m_Streams->WaitFor(need.first, need.second, 5000);
            lock.lock();
        }
        s->MixBlock(block.data());
        s->m_Sink->Write(block.data(), s->m_BlockLength, s->m_OutputChannels);
        s->m_PendingManualFrames -= s->m_BlockLength;
    }
    return kResultOk;
}

Result System::SetDeviceListChangedCallback(DeviceListChangedCallback callback, void* userData)
{
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    s->m_DeviceCallback = callback;
    s->m_DeviceCallbackData = userData;
    return kResultOk;
}

Result System::Set3DRolloffCallback(RolloffCallback callback)
{
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    s->m_Rolloff = callback;
    s->Recompute3DAll();
    return kResultOk;
}

Result System::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    SystemImpl* s = Impl(this);
    // The negated comparisons also reject NaN. The distance factor must be above 0 because it
    // scales the speed of sound, which Recompute3D divides by.
    if (!(dopplerScale >= 0) || !(distanceFactor > 0) || !(rolloffScale >= 0) || !std::isfinite(dopplerScale) || !std::isfinite(distanceFactor) || !std::isfinite(rolloffScale))
        return kResultInvalidParameter;
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    s->m_DopplerScale = dopplerScale;
    s->m_DistanceFactor = distanceFactor;
    s->m_RolloffScale = rolloffScale;
    s->Recompute3DAll();
    return kResultOk;
}

Result System::Get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale) const
{
    const SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    if (dopplerScale != nullptr)
        *dopplerScale = s->m_DopplerScale;
    if (distanceFactor != nullptr)
        *distanceFactor = s->m_DistanceFactor;
    if (rolloffScale != nullptr)
        *rolloffScale = s->m_RolloffScale;
    return kResultOk;
}

// Null arguments leave the matching value as it is. All given vectors are checked before any is
// stored, so a refused call changes nothing. Listener 0 is the one index accepted.
Result System::Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity, const Vector* forward, const Vector* up)
{
    SystemImpl* s = Impl(this);
    if (listener != 0)
        return kResultInvalidParameter;
    if ((position != nullptr && !Finite(*position)) || (velocity != nullptr && !Finite(*velocity)) || (forward != nullptr && !Finite(*forward)) || (up != nullptr && !Finite(*up)))
        return kResultInvalidParameter;
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    if (position != nullptr)
        s->m_ListenerPosition = *position;
    if (velocity != nullptr)
        s->m_ListenerVelocity = *velocity;
    if (forward != nullptr)
        s->m_ListenerForward = *forward;
    if (up != nullptr)
        s->m_ListenerUp = *up;
    s->Recompute3DAll();
    return kResultOk;
}

Result System::Get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward, Vector* up) const
{
    const SystemImpl* s = Impl(this);
    if (listener != 0)
        return kResultInvalidParameter;
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    if (position != nullptr)
        *position = s->m_ListenerPosition;
    if (velocity != nullptr)
        *velocity = s->m_ListenerVelocity;
    if (forward != nullptr)
        *forward = s->m_ListenerForward;
    if (up != nullptr)
        *up = s->m_ListenerUp;
    return kResultOk;
}

Result System::PlaySound(Sound* sound, ChannelGroup* group, bool paused, Channel* channel)
{
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    // The handle is cleared before any check, so a failed play never leaves the caller with an
    // older channel.
    if (channel != nullptr)
        *channel = Channel();
    if (!s->m_Initialized)
        return kResultNotInitialized;
    if (sound == nullptr || channel == nullptr)
        return kResultInvalidParameter;
    auto* impl = static_cast<SoundImpl*>(sound);
    // A sound whose data is currently locked cannot be played.
    if (impl->m_Locked)
        return kResultInvalidParameter;
    return s->StartVoice(impl, nullptr, static_cast<GroupImpl*>(group), paused, channel);
}

Result System::PlayDSP(DSP* dsp, ChannelGroup* group, bool paused, Channel* channel)
{
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    if (channel != nullptr)
        *channel = Channel();
    if (!s->m_Initialized)
        return kResultNotInitialized;
    auto* impl = static_cast<DSPImpl*>(dsp);
    if (impl == nullptr || channel == nullptr || impl->m_Type == -2)
        return kResultInvalidParameter;
    // A DSP can be in one place at a time: either playing on a voice or attached to a group.
    if (impl->m_Playing || impl->m_Group != nullptr)
        return kResultDSPInUse;
    return s->StartVoice(nullptr, impl, static_cast<GroupImpl*>(group), paused, channel);
}

// Reads the clock without taking m_Mutex, so it does not wait for a block being mixed.
Result System::GetDSPClock(uint64_t* clock) const
{
    if (clock == nullptr)
        return kResultInvalidParameter;
    *clock = Impl(this)->m_Clock.load();
    return kResultOk;
}

Result System::GetChannelsPlaying(int* count) const
{
    const SystemImpl* s = Impl(this);
    if (count == nullptr)
        return kResultInvalidParameter;
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    *count = static_cast<int>(std::count_if(s->m_Voices.begin(), s->m_Voices.end(), [](const Voice& v) { return v.m_InUse; }));
    return kResultOk;
}

Result System::GetWaveData(float* values, int count, int outputChannel) const
{
    const SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    // Until init has succeeded there is no master group to read from.
    if (!s->m_Initialized)
        return kResultNotInitialized;
    return s->m_Master->GetWaveData(values, count, outputChannel);
}

Result System::GetSpectrum(float* values, int count, int outputChannel, int window) const
{
    const SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    if (!s->m_Initialized)
        return kResultNotInitialized;
    return s->m_Master->GetSpectrum(values, count, outputChannel, window);
}

Result System::GetOutputUnderruns(uint64_t* blocks) const
{
    const SystemImpl* s = Impl(this);
    if (blocks == nullptr)
        return kResultInvalidParameter;
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    *blocks = s->m_Sink != nullptr ? s->m_Sink->Underruns() : 0;
    return kResultOk;
}

} // namespace AudioKit
