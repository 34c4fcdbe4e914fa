/*
 * Renders the output block by block: voices are resampled into their groups' buffers, and the
 * groups are then summed up their tree into the master. MixBlock clears the buffers, runs MixVoice
 * for the voices in use and only then MixGroup, which reads what the voices added. Positions and
 * steps are 32.32 fixed point, with the whole source frame in the upper 32 bits and the fraction
 * between two frames in the lower. A stream's ring is shared with its decoding thread under the
 * stream's mutex; a voice copies frames from it into a window of its own and mixes from there.
 */
#include "Platform/AudioKit/KitMixer.h"
#include "Platform/AudioKit/KitObjects.h"

#include <algorithm>
#include <cmath>

namespace AudioKit
{
namespace Detail
{
namespace
{
// Three single bytes have no padding, so element i of an array starts at byte 3 x i, as packed
// samples do.
struct PCM24
{
    uint8_t b[3];
};

inline float Load(const int8_t* d, size_t i)
{
    return static_cast<float>(d[i]) * (1.0F / 128.0F);
}
inline float Load(const int16_t* d, size_t i)
{
    return static_cast<float>(d[i]) * (1.0F / 32768.0F);
}
inline float Load(const PCM24* d, size_t i)
{
    const uint8_t* p = d[i].b;
    // The sample goes into the top 24 bits so that its sign reaches bit 31, and the shift back
    // extends it: bytes 00 00 80 become 0x80000000, then -8388608, which scales to -1.0.
    int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 24) >> 8;
    return static_cast<float>(v) * (1.0F / 8388608.0F);
}
inline float Load(const int32_t* d, size_t i)
{
    return static_cast<float>(static_cast<double>(d[i]) * (1.0 / 2147483648.0));
}
inline float Load(const float* d, size_t i)
{
    return d[i];
}

constexpr float kFraction = 1.0F / 4294967296.0F;

// Interpolates `count` frames from `data` (S channels) along pos/step and adds them, through the
// S x C gain matrix, into `out`. Returns false when a non-looping sound ran past its end.
template <typename T, int SS, int CC>
bool MixRange(const T* data, int64_t length, bool loop, int64_t& pos, int64_t step, float* out, int sRun, int cRun, uint32_t begin, uint32_t end, const float* gains)
{
    // A non-zero template argument fixes the channel count at compile time; 0 takes the run-time
    // one.
    const int S = SS != 0 ? SS : sRun;
    const int C = CC != 0 ? CC : cRun;
    const int64_t lengthFixed = length << 32;
    uint32_t k = begin;
    while (k < end)
    {
        if (pos < 0 || pos >= lengthFixed)
        {
            // An empty sound stops here even when looping, since the remainder below would divide
            // by zero.
            if (!loop || length == 0)
                return false;
            // The remainder keeps the sign, hence the correction: in a sound of 4 frames, position
            // -1.0 stays -1.0 and then becomes 3.0.
            pos %= lengthFixed;
            if (pos < 0)
                pos += lengthFixed;
        }
        int64_t i = pos >> 32;
        if (i + 1 < length)
        {
            // The number of output frames that can be mixed without another bounds check. Going
            // forward, the position must stay before the last frame, which has no right neighbour:
            // with 4 frames, position 0 and step 1.5, n is 2 (0 and 1.5), and 3.0 is left to the
            // other branch. Going backward it must not fall below 0: position 2.5 with step -1
            // gives 3. A zero step stays where it is and fills the range.
            int64_t n;
            if (step > 0)
                n = ((((length - 1) << 32) - 1 - pos) / step) + 1;
            else if (step < 0)
                n = pos / -step + 1;
            else
                n = end - k;
            n = std::min<int64_t>(n, end - k);
            // `k` counts from the start of the block, not from `begin`, so output outside
            // begin..end is left untouched.
            float* o = out + static_cast<size_t>(k) * C;
            for (int64_t j = 0; j < n; ++j)
            {
                const size_t base = static_cast<size_t>(pos >> 32) * S;
                const float f = static_cast<float>(static_cast<uint32_t>(pos)) * kFraction;
                for (int s = 0; s < S; ++s)
                {
                    const float a = Load(data, base + s);
                    const float v = a + (Load(data, base + S + s) - a) * f;
                    for (int c = 0; c < C; ++c)
                        o[c] += v * gains[s * C + c];
                }
                o += C;
                pos += step;
            }
            k += static_cast<uint32_t>(n);
        }
        else
        {
            // The last frame leads to the first one when looping, else to itself.
            const size_t base = static_cast<size_t>(i) * S;
            const size_t next = loop ? 0 : base;
            const float f = static_cast<float>(static_cast<uint32_t>(pos)) * kFraction;
            float* o = out + static_cast<size_t>(k) * C;
            for (int s = 0; s < S; ++s)
            {
                const float a = Load(data, base + s);
                const float v = a + (Load(data, next + s) - a) * f;
                for (int c = 0; c < C; ++c)
                    o[c] += v * gains[s * C + c];
            }
            pos += step;
            ++k;
        }
    }
    // True even when the last step moved past the end; the next call then finds it and returns
    // false before mixing anything.
    return true;
}

// The common channel layouts get loops with constant counts; the others share the run-time
// version.
template <typename T>
bool MixTyped(const T* data, int64_t length, bool loop, int64_t& pos, int64_t step, float* out, int S, int C, uint32_t begin, uint32_t end, const float* gains)
{
    if (S == 1 && C == 2)
        return MixRange<T, 1, 2>(data, length, loop, pos, step, out, S, C, begin, end, gains);
    if (S == 2 && C == 2)
        return MixRange<T, 2, 2>(data, length, loop, pos, step, out, S, C, begin, end, gains);
    if (S == 1 && C == 1)
        return MixRange<T, 1, 1>(data, length, loop, pos, step, out, S, C, begin, end, gains);
    return MixRange<T, 0, 0>(data, length, loop, pos, step, out, S, C, begin, end, gains);
}
} // namespace

// `pos` is moved on for the caller's next block. An unknown format answers false just as the
// sound's end does, so MixVoice frees such a voice.
bool MixFrames(const void* data, SoundFormat format, int64_t length, bool loop, int64_t& pos, int64_t step, float* out, int sourceChannels, int outputChannels,
               uint32_t begin, uint32_t end, const float* gains)
{
    switch (format)
    {
    case kFormatPCM8: return MixTyped(static_cast<const int8_t*>(data), length, loop, pos, step, out, sourceChannels, outputChannels, begin, end, gains);
    case kFormatPCM16: return MixTyped(static_cast<const int16_t*>(data), length, loop, pos, step, out, sourceChannels, outputChannels, begin, end, gains);
    case kFormatPCM24: return MixTyped(static_cast<const PCM24*>(data), length, loop, pos, step, out, sourceChannels, outputChannels, begin, end, gains);
    case kFormatPCM32: return MixTyped(static_cast<const int32_t*>(data), length, loop, pos, step, out, sourceChannels, outputChannels, begin, end, gains);
    case kFormatFloat: return MixTyped(static_cast<const float*>(data), length, loop, pos, step, out, sourceChannels, outputChannels, begin, end, gains);
    default: return false;
    }
}

// Fills the matrix MixFrames reads: one row per source channel, with the gain from source s to
// output c at s x outputChannels + c.
void PanGains(int sourceChannels, int outputChannels, float gain, float pan, float* gains)
{
    std::fill(gains, gains + sourceChannels * outputChannels, 0.0F);
    if (sourceChannels == 1)
    {
        if (outputChannels == 1)
        {
            gains[0] = gain;
            return;
        }
        // Maps pan -1..1 to an angle of 0..pi/2, which keeps the power constant: at pan 0 both
        // gains are 0.707 and their squares add up to 1. Only the first two outputs get sound.
        float angle = (pan + 1.0F) * 0.78539816F;
        gains[0] = gain * std::cos(angle);
        gains[1] = gain * std::sin(angle);
        return;
    }
    if (sourceChannels == 2)
    {
        if (outputChannels == 1)
        {
            gains[0] = gains[1] = 0.5F * gain;
            return;
        }
        // A balance, not a pan: one side is turned down and nothing crosses over. Pan 0.25 gives
        // 0.75 on the left and 1 on the right.
        gains[0] = gain * (pan <= 0 ? 1.0F : 1.0F - pan);
        gains[outputChannels + 1] = gain * (pan >= 0 ? 1.0F : 1.0F + pan);
        return;
    }
    // Surplus source channels wrap round the outputs at full gain, and pan is not used: with 6
    // into 2, sources 0, 2 and 4 go to output 0.
    for (int s = 0; s < sourceChannels; ++s)
        gains[s * outputChannels + s % outputChannels] = gain;
}

// Source frames per output frame in 32.32: 24000 at a rate of 48000 gives 2^31, half a frame.
int64_t StepOf(double frequency, double outputRate)
{
    return static_cast<int64_t>(std::llround(frequency / outputRate * 4294967296.0));
}

// The voice's gain and pan with its 3-D values blended in by its pan level.
static void VoiceGainPan(const Voice& voice, float* gain, float* pan)
{
    // A voice that is not 3-D gets level 0, which leaves its plain volume and pan. At level 0.5 a
    // 3-D gain of 0.2 attenuates by 0.5 + 0.1 = 0.6.
    float level = (voice.m_Mode & kMode3D) != 0 ? voice.m_PanLevel : 0.0F;
    float attenuation = (1.0F - level) + level * voice.m_Gain3D;
    *gain = voice.m_Mute ? 0.0F : voice.m_Volume * attenuation;
    *pan = std::clamp((1.0F - level) * voice.m_Pan + level * voice.m_Pan3D, -1.0F, 1.0F);
}

static int64_t VoiceStep(const Voice& voice, int rate, bool stream)
{
    double frequency = voice.m_Frequency;
    if ((voice.m_Mode & kMode3D) != 0)
        frequency *= voice.m_Doppler;
    // A stream is only read forward, and at most 4 source frames go into one output frame, which
    // bounds what a block can need.
    if (stream)
        frequency = std::clamp(frequency, 0.0, 4.0 * rate);
    return StepOf(frequency, rate);
}

// Frames the ring must still supply for a whole block. The 2 covers the last frame read and its
// right neighbour: position 0.5, step 1 and a block of 512 end at 511.5 and need 513 frames; with
// 100 in the window the answer is 413.
uint64_t SystemImpl::StreamNeed(const Voice& voice) const
{
    int64_t step = VoiceStep(voice, m_Rate, true);
    int64_t last = voice.m_Position + step * static_cast<int64_t>(m_BlockLength - 1);
    uint64_t need = static_cast<uint64_t>(last >> 32) + 2;
    return need > voice.m_WindowFrames ? need - voice.m_WindowFrames : 0;
}

void SystemImpl::MixVoice(Voice& voice, uint64_t clock)
{
    // Comes before the end clock is looked at, so a paused voice is not freed here when that clock
    // passes.
    if (voice.m_Paused)
        return;
    const uint32_t L = m_BlockLength;
    const int C = m_OutputChannels;
    uint32_t begin = 0, end = L;
    // A start inside the block is met to the frame: with clock 1000, a block of 512 and a start at
    // 1100, mixing begins at frame 100; from 1512 on the voice waits for a later block.
    if (voice.m_StartClock > clock)
    {
        if (voice.m_StartClock >= clock + L)
            return;
        begin = static_cast<uint32_t>(voice.m_StartClock - clock);
    }
    bool endsHere = false;
    // An end clock of 0 means none. An end exactly at the block's end plays the whole block, and
    // the next call frees the voice.
    if (voice.m_EndClock != 0 && voice.m_EndClock < clock + L)
    {
        if (voice.m_EndClock <= clock + begin)
        {
            FreeVoice(voice);
            return;
        }
        end = static_cast<uint32_t>(voice.m_EndClock - clock);
        endsHere = true;
    }
    float gain = 0, pan = 0;
    VoiceGainPan(voice, &gain, &pan);
    // The level is in hundredths of a decibel: -2000 gives 0.1, and -10000 or less counts as
    // silence.
    float sendGain = voice.m_ReverbRoom <= -10000 ? 0.0F : std::pow(10.0F, static_cast<float>(voice.m_ReverbRoom) / 2000.0F);
    if (!m_ZoneConfigured || m_ZoneWeight <= 0)
        sendGain = 0;
    // The history and the reverb send need this voice alone, while the group's buffer already
    // holds other voices; it is then mixed in scratch first and added to the group below.
    bool separate = voice.m_History != nullptr || sendGain > 0;
    float* target = separate ? m_Scratch.data() : voice.m_Group->m_Buffer.data();
    if (separate)
        std::fill(m_Scratch.begin(), m_Scratch.begin() + static_cast<size_t>(L) * C, 0.0F);
    // PanGains fills source x output channels of this, so neither count may exceed 8.
    float gains[kMaxInputChannels * 8];
    bool alive = true;
    bool loop = (voice.m_Mode & kModeLoopNormal) != 0;

    if (voice.m_DSP != nullptr)
    {
        DSPImpl& dsp = *voice.m_DSP;
        float* generated = m_Scratch2.data();
        // The unit runs over the whole block, though only begin..end is added. When bypassed it
        // gives silence, and the voice stays alive.
        std::fill(generated, generated + static_cast<size_t>(L) * C, 0.0F);
        if (!dsp.m_Bypass)
            dsp.Process(generated, m_Scratch3.data(), L, C, m_Rate);
        for (uint32_t k = begin; k < end; ++k)
            for (int c = 0; c < C; ++c)
                target[static_cast<size_t>(k) * C + c] += generated[static_cast<size_t>(k) * C + c] * gain;
    }
    else if (voice.m_Stream != nullptr)
    {
        StreamState& stream = *voice.m_Stream;
        const int S = stream.m_Channels;
        int64_t step = VoiceStep(voice, m_Rate, true);
        int64_t last = voice.m_Position + step * static_cast<int64_t>(end - begin - 1);
        uint64_t need = static_cast<uint64_t>(last >> 32) + 2;
        bool finished = false;
        {
            // Held only for the copy, so that mixing does not keep the decoding thread waiting.
            std::lock_guard<std::mutex> lock(stream.m_Mutex);
            // While a seek is pending no frames are taken, and the voice cannot count as finished.
            if (stream.m_PendingSeek < 0)
            {
                uint64_t take = need > voice.m_WindowFrames ? std::min<uint64_t>(need - voice.m_WindowFrames, stream.Available()) : 0;
                size_t capacityFrames = voice.m_Window.size() / S;
                take = std::min<uint64_t>(take, capacityFrames - voice.m_WindowFrames);
                for (uint64_t f = 0; f < take; ++f)
                {
                    // Indices only grow and are wrapped here: with a capacity of 8, index 10 is
                    // slot 2.
                    uint64_t slot = (stream.m_ReadIndex + f) % stream.m_Capacity;
                    std::memcpy(&voice.m_Window[(voice.m_WindowFrames + f) * S], &stream.m_Ring[static_cast<size_t>(slot) * S], sizeof(float) * S);
                }
                stream.m_ReadIndex += take;
                voice.m_WindowFrames += static_cast<uint32_t>(take);
                // Judged after the take; the window may still hold frames, and the voice ends once
                // those are used up.
                finished = (stream.m_DecoderAtEnd || stream.m_Failed) && stream.Available() == 0;
            }
        }
        m_Streams->Wake();
        // Too few frames: this block gets nothing from the voice, but its position and window
        // stay, so it later goes on from the same place without a gap in the sound.
        if (voice.m_WindowFrames < need && !finished)
        {
            stream.m_Starved++;
        }
        else
        {
            PanGains(S, C, gain, pan, gains);
            alive = MixFrames(voice.m_Window.data(), kFormatFloat, voice.m_WindowFrames, false, voice.m_Position, step, target, S, C, begin, end, gains);
            // Whole frames passed are dropped from the window and the position is rebased: at 3.25
            // with 5 frames, 3 go, 2 stay and the position becomes 0.25. A position beyond the
            // window keeps the excess.
            uint64_t consumed = static_cast<uint64_t>(std::max<int64_t>(voice.m_Position, 0) >> 32);
            consumed = std::min<uint64_t>(consumed, voice.m_WindowFrames);
            if (consumed > 0)
            {
                std::memmove(voice.m_Window.data(), voice.m_Window.data() + consumed * S, sizeof(float) * S * (voice.m_WindowFrames - consumed));
                voice.m_WindowFrames -= static_cast<uint32_t>(consumed);
                voice.m_Position -= static_cast<int64_t>(consumed) << 32;
                voice.m_StreamFrame += consumed;
            }
            if (!alive && !finished)
                alive = true; // only the window ran out; the ring has more
        }
    }
    else if (voice.m_Sound != nullptr)
    {
        SoundImpl& sound = *voice.m_Sound;
        int64_t step = VoiceStep(voice, m_Rate, false);
        PanGains(sound.m_Channels, C, gain, pan, gains);
        alive = MixFrames(sound.m_Data.Data(), sound.m_Format, static_cast<int64_t>(sound.m_LengthFrames), loop, voice.m_Position, step, target, sound.m_Channels, C, begin,
                          end, gains);
    }

    if (separate)
    {
        float* group = voice.m_Group->m_Buffer.data();
        size_t samples = static_cast<size_t>(L) * C;
        // The whole block is used, with its zeros outside begin..end, so the history stays in time
        // with the clock.
        for (size_t i = 0; i < samples; ++i)
            group[i] += target[i];
        if (sendGain > 0)
            for (size_t i = 0; i < samples; ++i)
                m_ReverbInput[i] += target[i] * sendGain;
        if (voice.m_History != nullptr)
            voice.m_History->Push(target, L, C);
    }
    if (!alive || endsHere)
        FreeVoice(voice);
}

void SystemImpl::MixGroup(GroupImpl& group, uint64_t clock)
{
    const size_t samples = static_cast<size_t>(m_BlockLength) * m_OutputChannels;
    for (GroupImpl* child : group.m_Children)
    {
        // Children come first, so their sound is complete before this group's effects run. A
        // disconnected child is still mixed, which keeps its effects and history going, but is not
        // added.
        MixGroup(*child, clock);
        if (child->m_Connected)
            for (size_t i = 0; i < samples; ++i)
                group.m_Buffer[i] += child->m_Buffer[i];
    }
    // The reverb joins once, at the master and ahead of its chain and volume, so both act on it
    // too.
    if (&group == m_Master && m_ZoneConfigured && m_ZoneWeight > 0)
        m_ZoneReverb.Process(m_ReverbInput.data(), group.m_Buffer.data(), m_BlockLength, m_OutputChannels, m_ZoneWeight);
    for (DSPImpl* dsp : group.m_Chain)
        if (!dsp->m_Bypass)
            dsp->Process(group.m_Buffer.data(), m_Scratch2.data(), m_BlockLength, m_OutputChannels, m_Rate);
    if (group.m_Volume != 1.0F)
        for (size_t i = 0; i < samples; ++i)
            group.m_Buffer[i] *= group.m_Volume;
    // Taken after the effects and the volume, so it holds what the parent receives.
    if (group.m_History != nullptr)
        group.m_History->Push(group.m_Buffer.data(), m_BlockLength, m_OutputChannels);
}

// `out` takes block length x output channels interleaved floats, which are not clamped here.
void SystemImpl::MixBlock(float* out)
{
    const uint64_t clock = m_Clock;
    const size_t samples = static_cast<size_t>(m_BlockLength) * m_OutputChannels;
    // Everything later adds to these buffers, so sound left from the last block would be heard
    // again.
    for (auto& group : m_Groups)
        std::fill(group->m_Buffer.begin(), group->m_Buffer.end(), 0.0F);
    std::fill(m_ReverbInput.begin(), m_ReverbInput.end(), 0.0F);
    for (Voice& voice : m_Voices)
        if (voice.m_InUse)
            MixVoice(voice, clock);
    MixGroup(*m_Master, clock);
    std::memcpy(out, m_Master->m_Buffer.data(), samples * sizeof(float));
    // Moved on only at the end, so that all voices of a block compare their start and end with the
    // same clock.
    m_Clock = clock + m_BlockLength;
}

} // namespace Detail
} // namespace AudioKit
