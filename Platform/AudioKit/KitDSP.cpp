/*
 * Turns interleaved float blocks into filtered, echoed, distorted, chorused or reverberated ones,
 * and keeps the tree of groups and the effect units attached to it. A unit's parameters live in an
 * array indexed like the range tables here: SetParameter clamps a value and marks the unit dirty,
 * and the next DSPImpl::Process derives its coefficients from the array and carries its delay
 * lines and filter memory from block to block. The reverb unit passes its values on to
 * ReverbEngine, which must be configured before it makes sound. The system owns the units, groups
 * and reverbs, while chains, parents and voices hold plain pointers, so those links are cut before
 * an object is erased. Changes to shared state are made under the system's recursive mutex.
 */
#include "Platform/AudioKit/KitObjects.h"

#include <algorithm>
#include <cmath>

namespace AudioKit
{
namespace Detail
{
namespace
{
// One row per parameter. The row's position in its table is the index taken by SetParameter and
// read by DSPImpl::Process, so rows can't be reordered without changing both the callers and the
// processing code.
struct ParameterRange
{
    float minimum, maximum, initial;
};

// Row 0 is the cutoff in Hz and row 1 the resonance q. The high-pass shares this table, so it also
// starts at 5000 Hz.
const ParameterRange kLowPass[] = {{10, 22000, 5000}, {1, 10, 1}};
const ParameterRange kEcho[] = {{10, 5000, 500}, {0, 1, 0.5F}, {0, 16, 0}, {0, 1, 1}, {0, 1, 1}};
const ParameterRange kDistortion[] = {{0, 1, 0.5F}};
// Row 0 is the dry level, rows 1 to 3 the levels of the three taps, row 4 the delay in
// milliseconds, row 5 the sweep rate in Hz and row 6 the sweep depth as a fraction of the delay.
const ParameterRange kChorus[] = {{0, 1, 0.5F}, {0, 1, 0.5F}, {0, 1, 0.5F}, {0, 1, 0.5F}, {0.1F, 100, 40}, {0, 20, 0.8F}, {0, 1, 0.03F}};
// Levels are in hundredths of a decibel and times in seconds. Row 0 is the dry level; the rest are
// copied one by one into ReverbProperties by the reverb case of Process.
const ParameterRange kSFXReverb[] = {{-10000, 0, 0},   {-10000, 0, -10000}, {-10000, 0, 0},    {0.1F, 20, 1},  {0.1F, 2, 0.5F},
                                     {-10000, 1000, -10000}, {0, 0.3F, 0.02F}, {-10000, 2000, 0}, {0, 0.1F, 0.04F}, {0, 100, 100},
                                     {0, 100, 100},    {20, 20000, 5000},   {-10000, 0, 0},    {20, 10000, 250}};

// Yields null and a count of 0 for a type without a table, which includes the internal types -1
// (callback unit) and -2 (group head). CreateDSPByType relies on the null to refuse such types.
// Each count must equal its table's length, since callers index up to it.
const ParameterRange* RangesOf(int type, int* count)
{
    switch (type)
    {
    case kDSPTypeLowPass:
    case kDSPTypeHighPass: *count = 2; return kLowPass;
    case kDSPTypeEcho: *count = 5; return kEcho;
    case kDSPTypeDistortion: *count = 1; return kDistortion;
    case kDSPTypeChorus: *count = 7; return kChorus;
    case kDSPTypeSFXReverb: *count = 14; return kSFXReverb;
    default: *count = 0; return nullptr;
    }
}

// Converts hundredths of a decibel to a linear gain: -2000 is -20 dB and gives 0.1. At -10000 and
// below the result is exactly 0 instead of 0.00001, which lets the reverb skip a silent room
// altogether.
float Millibels(float mB)
{
    return mB <= -10000.0F ? 0.0F : std::pow(10.0F, mB / 2000.0F);
}

// Coefficient a of y = (1 - a) x + a y' whose gain at `frequency` is `target` (0..1).
float OnePoleFor(float target, float frequency, int rate)
{
    // A target of 1 or more needs no filtering, and returning here also keeps A below from
    // reaching 0, where the division would fail.
    if (target >= 0.9999F)
        return 0.0F;
    target = std::max(target, 0.0001F);
    double w = 2.0 * 3.14159265358979 * std::min<double>(frequency, rate * 0.49) / rate;
    double c = std::cos(w), t2 = static_cast<double>(target) * target;
    // Setting the squared gain (1 - a)^2 / (1 - 2ac + a^2) equal to t2 and collecting powers of a
    // gives A a^2 + B a + A = 0, where the first and last coefficients are the same.
    double A = 1.0 - t2, B = -2.0 * (1.0 - t2 * c);
    double disc = B * B - 4.0 * A * A;
    if (disc < 0)
        return 0.0F;
    // The two roots multiply to 1, so the smaller one is the stable filter. For target 0.5 at a
    // quarter of the rate, c is 0, A is 0.75, B is -2, the discriminant is 1.75 and a comes to
    // about 0.451.
    double a = (-B - std::sqrt(disc)) / (2.0 * A);
    return static_cast<float>(std::clamp(a, 0.0, 0.9999));
}
} // namespace

// Computes a second-order low-pass with a gain of 1 at 0 Hz. All coefficients are divided by a0
// here so that the per-sample loop needs no division. q must be above 0; the parameter table keeps
// it at 1 or more.
void Biquad::SetLowPass(double rate, double cutoff, double q)
{
    // The cutoff stays just under half the sample rate. At exactly half, sin(w0) would be 0 and
    // the poles would sit on the unit circle.
    double w0 = 2.0 * 3.14159265358979 * std::min(cutoff, rate * 0.49) / rate;
    double alpha = std::sin(w0) / (2.0 * q), c = std::cos(w0);
    double a0 = 1.0 + alpha;
    b0 = (1.0 - c) / 2.0 / a0;
    b1 = (1.0 - c) / a0;
    b2 = b0;
    a1 = -2.0 * c / a0;
    a2 = (1.0 - alpha) / a0;
}

// Uses the same denominator as the low-pass, with a numerator whose terms sum to 0. A constant
// input therefore fades to silence, while the gain at half the sample rate is 1.
void Biquad::SetHighPass(double rate, double cutoff, double q)
{
    double w0 = 2.0 * 3.14159265358979 * std::min(cutoff, rate * 0.49) / rate;
    double alpha = std::sin(w0) / (2.0 * q), c = std::cos(w0);
    double a0 = 1.0 + alpha;
    b0 = (1.0 + c) / 2.0 / a0;
    b1 = -(1.0 + c) / a0;
    b2 = b0;
    a1 = -2.0 * c / a0;
    a2 = (1.0 - alpha) / a0;
}

namespace
{
// The longest swing of a line's delay at modulation depth 1.
constexpr float kModulationMs = 1.0F;
// The diffusers' lengths; their sum comes off the reverb delay.
constexpr float kDiffuserMs[4] = {4.76F, 3.58F, 2.56F, 1.67F};
// Comes to 12.57 ms, or 603 whole frames at 48000 Hz. It has to be kept in step with kDiffuserMs,
// because Configure subtracts it from the requested reverb delay.
constexpr float kDiffuserTotalMs = 4.76F + 3.58F + 2.56F + 1.67F;

// The coefficient a of the one-pole low-pass y = (1 - a) x + a y' of the given cutoff.
float LowPassCoefficient(float cutoff, int rate)
{
    // A lower cutoff gives a coefficient nearer 1 and so a slower filter: 250 Hz at 48000 Hz gives
    // about 0.968.
    return std::exp(-2.0F * 3.14159265F * std::min(cutoff, rate * 0.49F) / static_cast<float>(rate));
}
} // namespace

// May be called again while the reverb is sounding. Gains and coefficients are recomputed each
// time, but a delay line is emptied only when its length, the rate or the channel count changes,
// so a new decay time or level doesn't cut off the tail.
void ReverbEngine::Configure(const ReverbProperties& p, int rate, int channels)
{
    static const float kBaseMs[kLines] = {29.7F, 37.1F, 41.1F, 43.7F, 47.3F, 53.9F, 59.3F, 63.1F};
    // Has to be worked out before the next two lines overwrite the old rate and channel count.
    bool sameShape = m_Configured && rate == m_Rate && channels == m_Channels;
    m_Rate = rate;
    m_Channels = channels;
    float density = std::clamp(p.density, 0.0F, 100.0F);
    float decay = std::clamp(p.decayTime, 0.1F, 20.0F);
    float ratio = std::clamp(p.decayHFRatio, 0.1F, 2.0F);
    float lfRatio = std::clamp(p.decayLFRatio, 0.1F, 2.0F);
    const float lfReference = std::clamp(p.lfReference, 20.0F, 1000.0F);
    // The widest modulation swing in whole frames, rounded up: 48 at 48000 Hz and 45 at 44100 Hz.
    const uint32_t swing = static_cast<uint32_t>(std::ceil(kModulationMs * rate / 1000.0F));
    for (int i = 0; i < kLines; ++i)
    {
        // Density scales the base length from half at 0 to full at 100: the 29.7 ms line is 712
        // frames or 1425 frames at 48000 Hz. The lower bound leaves at least 8 frames of delay
        // when the modulation shortens the line by its full swing.
        uint32_t length = std::max<uint32_t>(swing + 8, static_cast<uint32_t>(kBaseMs[i] * (0.5F + density / 200.0F) * rate / 1000.0F));
        if (!sameShape || length != m_LineLength[i])
        {
            // The farthest read is the interpolation's older sample, length + 1 frames back, so
            // the ring has to be longer than the delay itself.
            m_LineCapacity[i] = length + swing + 2;
            m_Lines[i].assign(m_LineCapacity[i], 0.0F);
            m_LineLength[i] = length;
            m_LinePos[i] = 0;
            m_DampState[i] = 0;
            m_LineLFState[i] = 0;
        }
        // 60 dB down after `decay` seconds, after decay x HF ratio at the HF reference and after
        // decay x LF ratio below the LF reference.
        m_LineGain[i] = std::pow(10.0F, -3.0F * length / (decay * rate));
        // A ratio above 1 counts as 1, because the damping filter can only cut highs, not lift
        // them. The filter gets just the part of the loss that m_LineGain doesn't already cover.
        // For 1425 frames, a 1 s decay, ratio 0.5 and 48000 Hz, m_LineGain is about 0.815 and
        // hfGain about 0.663, which leaves a target of about 0.815.
        float hfGain = std::pow(10.0F, -3.0F * length / (decay * std::min(ratio, 1.0F) * rate));
        m_Damp[i] = OnePoleFor(hfGain / m_LineGain[i], p.hfReference, rate);
        // Held as a difference, since Process adds a low-passed copy of the line on top of the
        // normal path. It is negative when the LF ratio is below 1, so the lows then fade faster
        // than the middle.
        m_LineLFGain[i] = std::pow(10.0F, -3.0F * length / (decay * lfRatio * rate)) - m_LineGain[i];
    }
    m_LFCoefficient = LowPassCoefficient(lfReference, rate);
    // Values above 0 count as 0, so the low band can be lowered but not raised. A gain of 1 makes
    // the correction in Process vanish.
    m_RoomLFGain = Millibels(static_cast<float>(std::min(p.roomLF, 0)));
    // Diffusion, scaled by the environment's, sets how far the all-passes smear each echo.
    m_Diffusion = 0.7F * std::clamp(p.diffusion, 0.0F, 100.0F) / 100.0F * std::clamp(p.environmentDiffusion, 0.0F, 1.0F);
    for (int d = 0; d < kDiffusers; ++d)
    {
        // At least one frame, because Process takes the position modulo this size.
        const uint32_t length = std::max<uint32_t>(1, static_cast<uint32_t>(kDiffuserMs[d] * rate / 1000.0F));
        if (!sameShape || m_Diffusers[d].size() != length)
        {
            m_Diffusers[d].assign(length, 0.0F);
            m_DiffuserPos[d] = 0;
        }
    }
    const float depth = std::clamp(p.modulationDepth, 0.0F, 1.0F);
    m_ModulationFrames = depth * static_cast<float>(swing);
    // Radians per frame. A modulation time of 0.25 s at 48000 Hz is 12000 frames a turn, so about
    // 0.00052 each.
    m_ModulationStep = 2.0 * 3.14159265358979 / (std::clamp(p.modulationTime, 0.04F, 4.0F) * rate);
    // Holds 0.4 s, the sum of the longest reflections delay (0.3 s) and the longest reverb delay
    // (0.1 s), plus two frames. Both taps must stay shorter than this ring, or the unsigned index
    // arithmetic in Process would wrap.
    uint32_t preDelay = static_cast<uint32_t>(0.4F * rate) + 2;
    if (m_PreDelay.size() != preDelay)
    {
        m_PreDelay.assign(preDelay, 0.0F);
        m_PreDelayPos = 0;
    }
    m_ReflectionsDelay = static_cast<uint32_t>(std::clamp(p.reflectionsDelay, 0.0F, 0.3F) * rate);
    // The diffusers delay the signal themselves, so their length is taken off the wait before
    // them. A reverb delay of 0.05 s at 48000 Hz is 2400 frames, and 2400 - 603 leaves 1797 after
    // the reflections tap. A delay shorter than the diffusers leaves no extra wait.
    const uint32_t diffusersDelay = static_cast<uint32_t>(kDiffuserTotalMs * rate / 1000.0F);
    const uint32_t reverbDelay = static_cast<uint32_t>(std::clamp(p.reverbDelay, 0.0F, 0.1F) * rate);
    m_ReverbDelay = m_ReflectionsDelay + (reverbDelay > diffusersDelay ? reverbDelay - diffusersDelay : 0);
    m_RoomGain = Millibels(static_cast<float>(p.room));
    m_ReflectionsGain = Millibels(static_cast<float>(p.reflections));
    m_ReverbGain = Millibels(static_cast<float>(p.reverb));
    // The HF room level is used as the wanted gain at the HF reference, and the input filter is
    // solved to meet it.
    m_InputHFCoefficient = OnePoleFor(Millibels(static_cast<float>(p.roomHF)), p.hfReference, rate);
    if (!sameShape)
    {
        std::fill(std::begin(m_InputHFState), std::end(m_InputHFState), 0.0F);
        m_InputLFState = 0;
        m_ModulationPhase = 0;
    }
    m_Configured = true;
}

// Empties the stored sound but keeps lengths, positions, gains and the modulation phase, so
// Process can carry on straight away without another Configure.
void ReverbEngine::Clear()
{
    for (int i = 0; i < kLines; ++i)
    {
        std::fill(m_Lines[i].begin(), m_Lines[i].end(), 0.0F);
        m_DampState[i] = 0;
        m_LineLFState[i] = 0;
    }
    for (std::vector<float>& diffuser : m_Diffusers)
        std::fill(diffuser.begin(), diffuser.end(), 0.0F);
    std::fill(m_PreDelay.begin(), m_PreDelay.end(), 0.0F);
    std::fill(std::begin(m_InputHFState), std::end(m_InputHFState), 0.0F);
    m_InputLFState = 0;
}

// Adds the wet signal to whatever is already in the output, so the caller must put the dry signal
// or silence there first. Each frame is mixed to mono, filtered and written to the pre-delay. One
// tap gives the reflections, and a second runs through the diffusers into eight delay lines that
// feed each other.
void ReverbEngine::Process(const float* in, float* out, uint32_t frames, int channels, float wetScale)
{
    // With a silent room nothing is advanced, so the lines keep the sound they held.
    if (!m_Configured || m_RoomGain <= 0)
        return;
    const uint32_t preLength = static_cast<uint32_t>(m_PreDelay.size());
    const float scale = wetScale * m_RoomGain;
    const float late = m_ReverbGain * 0.5F; // four lines a side
    for (uint32_t f = 0; f < frames; ++f)
    {
        float x = 0;
        for (int c = 0; c < channels; ++c)
            x += in[static_cast<size_t>(f) * channels + c];
        x /= static_cast<float>(channels);
        m_InputHFState[0] = (1.0F - m_InputHFCoefficient) * x + m_InputHFCoefficient * m_InputHFState[0];
        x = m_InputHFState[0];
        m_InputLFState = (1.0F - m_LFCoefficient) * x + m_LFCoefficient * m_InputLFState;
        // Takes away part of the low band and leaves the rest alone: with an LF gain of 0.5, half
        // of the low-passed signal is subtracted.
        x += (m_RoomLFGain - 1.0F) * m_InputLFState;
        // Written before the taps are read, so a delay of 0 frames yields the current sample.
        // Adding preLength in the indexes keeps the unsigned subtraction from going below 0.
        m_PreDelay[m_PreDelayPos] = x;
        float early = m_PreDelay[(m_PreDelayPos + preLength - m_ReflectionsDelay) % preLength] * m_ReflectionsGain;
        float lateIn = m_PreDelay[(m_PreDelayPos + preLength - m_ReverbDelay) % preLength];
        m_PreDelayPos = (m_PreDelayPos + 1) % preLength;
        for (int d = 0; d < kDiffusers; ++d)
        {
            std::vector<float>& line = m_Diffusers[d];
            uint32_t& pos = m_DiffuserPos[d];
            // An all-pass step that spreads an echo in time without changing the balance of
            // frequencies. The ring is exactly as long as its delay, so the slot about to be
            // overwritten holds the oldest sample and has to be read first. With a diffusion of 0
            // it is still a plain delay, so Configure can subtract its length in every case.
            const float delayed = line[pos];
            // m_Diffusion is at most 0.7. It has to stay below 1, or this feedback would not die
            // away.
            const float v = lateIn + m_Diffusion * delayed;
            line[pos] = v;
            pos = (pos + 1) % static_cast<uint32_t>(line.size());
            lateIn = delayed - m_Diffusion * v;
        }

        float taps[kLines];
        float sum = 0;
        float left = 0, right = 0;
        for (int i = 0; i < kLines; ++i)
        {
            // The read point: the line's length back, less the modulation's swing (an eighth of
            // a turn apart from line to line); no swing reads whole samples.
            const uint32_t capacity = m_LineCapacity[i];
            float o;
            if (m_ModulationFrames > 0)
            {
                // Runs between 0 and m_ModulationFrames, so the read point moves only towards
                // newer samples and never beyond the line's own length.
                const double shorter = 0.5 * m_ModulationFrames * (1.0 + std::sin(m_ModulationPhase + i * 0.78539816));
                const double back = m_LineLength[i] - shorter;
                const uint32_t whole = static_cast<uint32_t>(back);
                const float fraction = static_cast<float>(back - whole);
                const float newer = m_Lines[i][(m_LinePos[i] + capacity - whole) % capacity];
                const float older = m_Lines[i][(m_LinePos[i] + capacity - whole - 1) % capacity];
                // A distance of 100.25 frames takes three quarters of the sample 100 frames back
                // and one quarter of the one 101 back.
                o = newer + (older - newer) * fraction;
            }
            else
            {
                o = m_Lines[i][(m_LinePos[i] + capacity - m_LineLength[i]) % capacity];
            }
            (i % 2 == 0 ? left : right) += o;
            // The output above is taken before damping and gain; these act only on what goes round
            // again. The filtered values become the next trip's input.
            m_DampState[i] = (1.0F - m_Damp[i]) * o + m_Damp[i] * m_DampState[i];
            m_LineLFState[i] = (1.0F - m_LFCoefficient) * o + m_LFCoefficient * m_LineLFState[i];
            taps[i] = m_DampState[i] * m_LineGain[i] + m_LineLFState[i] * m_LineLFGain[i];
            sum += taps[i];
        }
        // Householder feedback: orthogonal, so the lines lose only their own gains.
        sum *= 2.0F / kLines;
        // Needs a loop of its own, because every line's new input depends on the finished sum of
        // all taps.
        for (int i = 0; i < kLines; ++i)
        {
            m_Lines[i][m_LinePos[i]] = taps[i] - sum + lateIn;
            m_LinePos[i] = (m_LinePos[i] + 1) % m_LineCapacity[i];
        }
        m_ModulationPhase += m_ModulationStep;
        // Keeps the phase small so that sin stays precise over long runs.
        if (m_ModulationPhase > 6.283185307)
            m_ModulationPhase -= 6.283185307;
        float outLeft = (early + late * left) * scale;
        float outRight = (early + late * right) * scale;
        float* o = out + static_cast<size_t>(f) * channels;
        // A mono output gets the average of both sides. With more channels, even ones take the
        // left signal and odd ones the right.
        if (channels == 1)
            o[0] += 0.5F * (outLeft + outRight);
        else
            for (int c = 0; c < channels; ++c)
                o[c] += c % 2 == 0 ? outLeft : outRight;
    }
}

// Loads the starting values from the type's table. Callback units and group heads have no table,
// so this loop leaves their parameters alone.
DSPImpl::DSPImpl(SystemImpl* system, int type) : m_System(system), m_Type(type)
{
    int count = 0;
    const ParameterRange* ranges = RangesOf(type, &count);
    for (int i = 0; i < count; ++i)
        m_Parameters[i] = ranges[i].initial;
}

DSPImpl::~DSPImpl() = default;

int DSPImpl::ParameterCount() const
{
    int count = 0;
    RangesOf(m_Type, &count);
    return count;
}

// No real block has 0 channels, so the next Process sees a changed layout and the filter, echo and
// chorus cases refill their memory with zeros.
void DSPImpl::Reset()
{
    m_StateChannels = 0;
}

// Works in place on interleaved samples. scratch must hold as many samples as the block and is
// overwritten by the callback and reverb cases. m_Dirty signals changed parameters and reshape a
// new channel count or rate; only some kinds of change clear a unit's memory.
void DSPImpl::Process(float* buffer, float* scratch, uint32_t frames, int channels, int rate)
{
    const size_t samples = static_cast<size_t>(frames) * channels;
    bool reshape = m_StateChannels != channels || m_StateRate != rate;
    switch (m_Type)
    {
    case -1:
    {
        // The output starts as the input, so a callback that leaves it alone passes it through.
        std::memcpy(scratch, buffer, samples * sizeof(float));
        // The callback reads the copy and writes to the buffer. If it fails, the buffer may be
        // partly written, so the input is copied back.
        if (m_Description.read != nullptr && m_Description.read(this, scratch, buffer, frames, channels) != kResultOk)
            std::memcpy(buffer, scratch, samples * sizeof(float));
        break;
    }
    case kDSPTypeLowPass:
    case kDSPTypeHighPass:
    {
        // Four values per channel. They are cleared only for a new layout; after a parameter
        // change the filter goes on from its old history instead of starting from silence.
        if (reshape)
            m_BiquadState.assign(static_cast<size_t>(channels) * 4, 0.0);
        if (m_Dirty || reshape)
        {
            if (m_Type == kDSPTypeLowPass)
                m_Biquad.SetLowPass(rate, m_Parameters[0], m_Parameters[1]);
            else
                m_Biquad.SetHighPass(rate, m_Parameters[0], m_Parameters[1]);
        }
        const Biquad& q = m_Biquad;
        for (int c = 0; c < channels; ++c)
        {
            // Holds the last two inputs, then the last two outputs, newest first in each pair.
            // Doubles are used because rounding errors are fed back through the output terms.
            double* st = &m_BiquadState[static_cast<size_t>(c) * 4];
            for (uint32_t f = 0; f < frames; ++f)
            {
                float& s = buffer[static_cast<size_t>(f) * channels + c];
                double x = s;
                double y = q.b0 * x + q.b1 * st[0] + q.b2 * st[1] - q.a1 * st[2] - q.a2 * st[3];
                // The older value is moved before the newer one replaces it; the other order would
                // lose a sample of history.
                st[1] = st[0];
                st[0] = x;
                st[3] = st[2];
                st[2] = y;
                s = static_cast<float>(y);
            }
        }
        break;
    }
    case kDSPTypeEcho:
    {
        // A 500 ms delay at 48000 Hz is 24000 frames. The minimum of 1 keeps the ring from being
        // empty.
        uint32_t delay = std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(m_Parameters[0] * rate / 1000.0)));
        // Changing the delay time drops the pending echoes, whereas changing the decay or the mix
        // leaves them.
        if (reshape || delay != m_DelayLength)
        {
            m_Delay.assign(static_cast<size_t>(delay) * channels, 0.0F);
            m_DelayLength = delay;
            m_DelayPos = 0;
        }
        const float decay = m_Parameters[1], dry = m_Parameters[3], wet = m_Parameters[4];
        for (uint32_t f = 0; f < frames; ++f)
        {
            float* line = &m_Delay[static_cast<size_t>(m_DelayPos) * channels];
            for (int c = 0; c < channels; ++c)
            {
                float& s = buffer[static_cast<size_t>(f) * channels + c];
                // The ring is as long as the delay, so this slot holds what was stored one delay
                // ago and must be read before it is replaced. The new content uses s before the
                // mix overwrites it. With a decay of 0.5 and dry and wet at 1, a single 1 comes
                // out as 1, then 1 after one delay and 0.5 after two.
                float delayed = line[c];
                line[c] = s + decay * delayed;
                s = dry * s + wet * delayed;
            }
            m_DelayPos = (m_DelayPos + 1) % m_DelayLength;
        }
        break;
    }
    case kDSPTypeDistortion:
    {
        // The cap keeps 1 - level above 0. A level of 0.5 gives k = 2, which maps 0.5 to 0.75 and
        // leaves 1 at 1; a level of 0 changes nothing. The curve lifts quiet samples more than
        // loud ones and needs no memory.
        float level = std::min(m_Parameters[0], 0.999F);
        float k = 2.0F * level / (1.0F - level);
        for (size_t i = 0; i < samples; ++i)
            buffer[i] = (1.0F + k) * buffer[i] / (1.0F + k * std::fabs(buffer[i]));
        break;
    }
    case kDSPTypeChorus:
    {
        // The longest delay is 100 ms, and a depth of 1 can double it to 200 ms. This ring covers
        // that with some frames to spare for interpolation.
        uint32_t length = static_cast<uint32_t>(0.21 * rate) + 4;
        if (reshape || length != m_DelayLength)
        {
            m_Delay.assign(static_cast<size_t>(length) * channels, 0.0F);
            m_DelayLength = length;
            m_DelayPos = 0;
            m_Phase = 0;
        }
        const float dry = m_Parameters[0];
        const float delayFrames = m_Parameters[4] * rate / 1000.0F;
        const double phaseStep = 2.0 * 3.14159265358979 * m_Parameters[5] / rate;
        const float depth = m_Parameters[6];
        for (uint32_t f = 0; f < frames; ++f)
        {
            // Stores the unprocessed input, so the chorus has no feedback and its voices end once
            // the ring has passed.
            for (int c = 0; c < channels; ++c)
                m_Delay[static_cast<size_t>(m_DelayPos) * channels + c] = buffer[static_cast<size_t>(f) * channels + c];
            for (int c = 0; c < channels; ++c)
            {
                float& s = buffer[static_cast<size_t>(f) * channels + c];
                float sum = dry * s;
                for (int tap = 0; tap < 3; ++tap)
                {
                    // The three taps share one sweep, a third of a turn apart, so they are at
                    // different delays at any moment.
                    double lfo = std::sin(m_Phase + tap * 2.0943951);
                    // With 40 ms at 48000 Hz and a depth of 0.03, the delay sweeps between 1862.4
                    // and 1977.6 frames. The bounds keep the read point behind the write position
                    // and inside the ring.
                    double d = std::clamp<double>(delayFrames * (1.0 + depth * lfo), 1.0, length - 2.0);
                    double readPos = m_DelayPos - d;
                    while (readPos < 0)
                        readPos += length;
                    uint32_t i0 = static_cast<uint32_t>(readPos);
                    float fr = static_cast<float>(readPos - i0);
                    // i0 is the older sample and i1 the newer, so fr moves forward in time; the
                    // reverb's fraction runs the other way.
                    uint32_t i1 = (i0 + 1) % length;
                    float a = m_Delay[static_cast<size_t>(i0) * channels + c], b = m_Delay[static_cast<size_t>(i1) * channels + c];
                    sum += m_Parameters[1 + tap] * (a + (b - a) * fr);
                }
                s = sum;
            }
            m_DelayPos = (m_DelayPos + 1) % length;
            m_Phase += phaseStep;
            if (m_Phase > 6.283185307)
                m_Phase -= 6.283185307;
        }
        break;
    }
    case kDSPTypeSFXReverb:
    {
        // Configure takes several powers, roots and exponentials per call, so it runs only after a
        // change and not for every block.
        if (m_Dirty || reshape)
        {
            ReverbProperties p;
            p.room = static_cast<int>(m_Parameters[1]);
            p.roomHF = static_cast<int>(m_Parameters[2]);
            p.decayTime = m_Parameters[3];
            p.decayHFRatio = m_Parameters[4];
            p.reflections = static_cast<int>(m_Parameters[5]);
            p.reflectionsDelay = m_Parameters[6];
            p.reverb = static_cast<int>(m_Parameters[7]);
            p.reverbDelay = m_Parameters[8];
            p.diffusion = m_Parameters[9];
            p.density = m_Parameters[10];
            p.hfReference = m_Parameters[11];
            p.roomLF = static_cast<int>(m_Parameters[12]);
            p.lfReference = m_Parameters[13];
            m_Reverb.Configure(p, rate, channels);
        }
        // The engine adds to its output, so the input is kept in scratch while the buffer is
        // reduced to its dry share.
        std::memcpy(scratch, buffer, samples * sizeof(float));
        float dry = std::pow(10.0F, m_Parameters[0] / 2000.0F);
        for (size_t i = 0; i < samples; ++i)
            buffer[i] *= dry;
        m_Reverb.Process(scratch, buffer, frames, channels, 1.0F);
        break;
    }
    // A group head has no processing of its own and leaves the buffer as it is.
    default: break;
    }
    m_Dirty = false;
    m_StateChannels = channels;
    m_StateRate = rate;
}

// The head is owned by the group and isn't in the system's list of units, so Release, Remove and
// AddDSP refuse it by its type of -2. m_HeadOf lets DisconnectOutputs find the group from it. The
// buffer has room for one block of at least one channel.
GroupImpl::GroupImpl(SystemImpl* system, const char* name) : m_System(system), m_Name(name != nullptr ? name : "")
{
    m_Head = std::make_unique<DSPImpl>(system, -2);
    m_Head->m_HeadOf = this;
    m_Buffer.assign(static_cast<size_t>(system->m_BlockLength) * std::max(system->m_OutputChannels, 1), 0.0F);
}

GroupImpl::~GroupImpl() = default;

// Copies the latest samples of one output channel. The history is created at the first valid
// request, so a group that is never asked has none. The caller must hold the system's lock, as the
// pointer itself may be replaced here.
Result HistoryWave(std::unique_ptr<History>& history, int outputChannels, float* values, int count, int outputChannel)
{
    if (values == nullptr || count < 0 || count > static_cast<int>(History::kFrames) || outputChannel < 0 || outputChannel >= outputChannels)
        return kResultInvalidParameter;
    if (history == nullptr)
        history = std::make_unique<History>();
    return history->Latest(outputChannel, values, count) ? kResultOk : kResultInvalidParameter;
}

// Accepts powers of two from 64 to 8192; count & (count - 1) is 0 only when a single bit is set.
// It gathers twice as many samples as the values asked for: 512 values take 1024 samples. The
// caller must hold the lock here too.
Result HistorySpectrum(std::unique_ptr<History>& history, int outputChannels, float* values, int count, int outputChannel, int window)
{
    if (values == nullptr || outputChannel < 0 || outputChannel >= outputChannels || count < 64 || count > 8192 || (count & (count - 1)) != 0)
        return kResultInvalidParameter;
    if (history == nullptr)
        history = std::make_unique<History>();
    std::vector<float> samples(static_cast<size_t>(count) * 2);
    history->Latest(outputChannel, samples.data(), count * 2);
    return ComputeSpectrum(samples.data(), count, window, values) ? kResultOk : kResultInvalidParameter;
}
// Cuts a unit loose from the two places that may use it, a group's chain and a playing voice,
// without destroying it. The caller must hold the lock, because the chain and the voices are
// changed.
void SystemImpl::DetachDSP(DSPImpl* dsp)
{
    if (dsp->m_Group != nullptr)
    {
        auto& chain = dsp->m_Group->m_Chain;
        chain.erase(std::remove(chain.begin(), chain.end(), dsp), chain.end());
        dsp->m_Group = nullptr;
    }
    if (dsp->m_Playing)
        for (Voice& voice : m_Voices)
            if (voice.m_InUse && voice.m_DSP == dsp)
                FreeVoice(voice);
}

} // namespace Detail

using namespace Detail;

namespace
{
// These casts rely on the public pointers coming from the Create and Get calls, which hand out the
// derived objects. A null pointer stays null, and AddGroup and AddDSP depend on that.
DSPImpl* Impl(DSP* dsp)
{
    return static_cast<DSPImpl*>(dsp);
}
const DSPImpl* Impl(const DSP* dsp)
{
    return static_cast<const DSPImpl*>(dsp);
}
GroupImpl* Impl(ChannelGroup* group)
{
    return static_cast<GroupImpl*>(group);
}
const GroupImpl* Impl(const ChannelGroup* group)
{
    return static_cast<const GroupImpl*>(group);
}
ReverbImpl* Impl(Reverb* reverb)
{
    return static_cast<ReverbImpl*>(reverb);
}
const ReverbImpl* Impl(const Reverb* reverb)
{
    return static_cast<const ReverbImpl*>(reverb);
}

} // namespace

// The result is set to null before the other checks, so a failed call leaves no stale pointer.
// Internal types have no range table and can't be created here.
Result System::CreateDSPByType(int type, DSP** dsp)
{
    auto* s = static_cast<SystemImpl*>(this);
    if (dsp == nullptr)
        return kResultInvalidParameter;
    *dsp = nullptr;
    int count = 0;
    if (RangesOf(type, &count) == nullptr)
        return kResultUnsupported;
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    if (!s->m_Initialized)
        return kResultNotInitialized;
    // The list holds owning pointers to separate objects, so the address given out stays valid
    // when the list grows.
    s->m_DSPs.push_back(std::make_unique<DSPImpl>(s, type));
    *dsp = s->m_DSPs.back().get();
    return kResultOk;
}

Result System::CreateDSP(const DSPDescription* description, DSP** dsp)
{
    auto* s = static_cast<SystemImpl*>(this);
    if (dsp == nullptr)
        return kResultInvalidParameter;
    *dsp = nullptr;
    if (description == nullptr || description->channels < 0 || description->channels > 8)
        return kResultInvalidParameter;
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    if (!s->m_Initialized)
        return kResultNotInitialized;
    auto unit = std::make_unique<DSPImpl>(s, -1);
    // The description is copied, so the caller's structure may go away after the call. The next
    // line ends the name even if the caller filled the whole array.
    unit->m_Description = *description;
    unit->m_Description.name[sizeof unit->m_Description.name - 1] = 0;
    unit->m_UserData = description->userData;
    s->m_DSPs.push_back(std::move(unit));
    *dsp = s->m_DSPs.back().get();
    return kResultOk;
}

Result System::CreateChannelGroup(const char* name, ChannelGroup** group)
{
    auto* s = static_cast<SystemImpl*>(this);
    if (group == nullptr)
        return kResultInvalidParameter;
    *group = nullptr;
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    if (!s->m_Initialized)
        return kResultNotInitialized;
    s->m_Groups.push_back(std::make_unique<GroupImpl>(s, name));
    GroupImpl* created = s->m_Groups.back().get();
    // A new group starts under the master; both directions of the link have to be set together.
    created->m_Parent = s->m_Master;
    s->m_Master->m_Children.push_back(created);
    *group = created;
    return kResultOk;
}

Result System::GetMasterChannelGroup(ChannelGroup** group)
{
    auto* s = static_cast<SystemImpl*>(this);
    if (group == nullptr)
        return kResultInvalidParameter;
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    *group = s->m_Master;
    // Before a master exists the caller gets null together with the error.
    return s->m_Master != nullptr ? kResultOk : kResultNotInitialized;
}

Result System::CreateReverb(Reverb** reverb)
{
    auto* s = static_cast<SystemImpl*>(this);
    if (reverb == nullptr)
        return kResultInvalidParameter;
    *reverb = nullptr;
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    if (!s->m_Initialized)
        return kResultNotInitialized;
    s->m_Reverbs.push_back(std::make_unique<ReverbImpl>(s));
    *reverb = s->m_Reverbs.back().get();
    return kResultOk;
}

Result DSP::Release()
{
    DSPImpl* dsp = Impl(this);
    if (dsp->m_Type == -2)
        return kResultInvalidParameter;
    // Fetched first because the unit is destroyed below, while the lock on its system must still
    // be released afterwards.
    SystemImpl* s = dsp->m_System;
    // The mixer holds the lock for a whole block: once it is ours, no callback of the unit runs.
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    // Has to come before the erase, or a chain or a voice would keep a pointer to a destroyed
    // unit.
    s->DetachDSP(dsp);
    auto& units = s->m_DSPs;
    units.erase(std::remove_if(units.begin(), units.end(), [&](const std::unique_ptr<DSPImpl>& u) { return u.get() == dsp; }), units.end());
    return kResultOk;
}

// A finite value outside the range is clamped and still reported as success: a low-pass cutoff of
// 5 becomes 10. NaN and infinity are refused, and so is any index on a type without a table. The
// effect is heard from the next processed block.
Result DSP::SetParameter(int index, float value)
{
    DSPImpl* dsp = Impl(this);
    int count = 0;
    const ParameterRange* ranges = RangesOf(dsp->m_Type, &count);
    if (index < 0 || index >= count || !std::isfinite(value))
        return kResultInvalidParameter;
    std::lock_guard<std::recursive_mutex> lock(dsp->m_System->m_Mutex);
    dsp->m_Parameters[index] = std::clamp(value, ranges[index].minimum, ranges[index].maximum);
    dsp->m_Dirty = true;
    return kResultOk;
}

Result DSP::GetParameter(int index, float* value) const
{
    const DSPImpl* dsp = Impl(this);
    if (value == nullptr || index < 0 || index >= dsp->ParameterCount())
        return kResultInvalidParameter;
    std::lock_guard<std::recursive_mutex> lock(dsp->m_System->m_Mutex);
    *value = dsp->m_Parameters[index];
    return kResultOk;
}

Result DSP::GetNumParameters(int* count) const
{
    if (count == nullptr)
        return kResultInvalidParameter;
    *count = Impl(this)->ParameterCount();
    return kResultOk;
}

Result DSP::SetBypass(bool bypass)
{
    DSPImpl* dsp = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(dsp->m_System->m_Mutex);
    dsp->m_Bypass = bypass;
    return kResultOk;
}

Result DSP::GetBypass(bool* bypass) const
{
    if (bypass == nullptr)
        return kResultInvalidParameter;
    const DSPImpl* dsp = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(dsp->m_System->m_Mutex);
    *bypass = dsp->m_Bypass;
    return kResultOk;
}

// Takes the unit out of its chain or voice but keeps it alive with its settings, so it can be
// added again. Release is the call that destroys it.
Result DSP::Remove()
{
    DSPImpl* dsp = Impl(this);
    if (dsp->m_Type == -2)
        return kResultInvalidParameter;
    std::lock_guard<std::recursive_mutex> lock(dsp->m_System->m_Mutex);
    dsp->m_System->DetachDSP(dsp);
    return kResultOk;
}

Result DSP::DisconnectOutputs()
{
    DSPImpl* dsp = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(dsp->m_System->m_Mutex);
    // A head can't be detached from its group, so the group is marked as not connected instead,
    // which AddGroup undoes. Any other unit is treated as in Remove.
    if (dsp->m_HeadOf != nullptr)
        dsp->m_HeadOf->m_Connected = false;
    else
        dsp->m_System->DetachDSP(dsp);
    return kResultOk;
}

Result DSP::SetUserData(void* userData)
{
    DSPImpl* dsp = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(dsp->m_System->m_Mutex);
    dsp->m_UserData = userData;
    return kResultOk;
}

Result DSP::GetUserData(void** userData) const
{
    if (userData == nullptr)
        return kResultInvalidParameter;
    const DSPImpl* dsp = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(dsp->m_System->m_Mutex);
    *userData = dsp->m_UserData;
    return kResultOk;
}

Result DSP::GetType(int* type) const
{
    if (type == nullptr)
        return kResultInvalidParameter;
    *type = Impl(this)->m_Type;
    return kResultOk;
}

// Nothing that used the group is destroyed with it: child groups and voices move to the master,
// and its units are left unattached. These links are changed before the erase, since afterwards
// they would point at a destroyed group. The group's head goes with it, so a pointer from
// GetDSPHead ends here too.
Result ChannelGroup::Release()
{
    GroupImpl* group = Impl(this);
    SystemImpl* s = group->m_System;
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    if (group == s->m_Master)
        return kResultInvalidParameter;
    for (GroupImpl* child : group->m_Children)
    {
        child->m_Parent = s->m_Master;
        s->m_Master->m_Children.push_back(child);
    }
    for (Voice& voice : s->m_Voices)
        if (voice.m_InUse && voice.m_Group == group)
            voice.m_Group = s->m_Master;
    for (DSPImpl* dsp : group->m_Chain)
        dsp->m_Group = nullptr;
    // The parent's list still names this group and must drop it before the object goes.
    if (group->m_Parent != nullptr)
    {
        auto& siblings = group->m_Parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), group), siblings.end());
    }
    auto& groups = s->m_Groups;
    groups.erase(std::remove_if(groups.begin(), groups.end(), [&](const std::unique_ptr<GroupImpl>& g) { return g.get() == group; }), groups.end());
    return kResultOk;
}

// Moves the child from its present parent to this group and connects it again. The master can't be
// a child, and a group can't go under itself or one of its descendants.
Result ChannelGroup::AddGroup(ChannelGroup* childGroup)
{
    GroupImpl* group = Impl(this);
    GroupImpl* child = Impl(childGroup);
    SystemImpl* s = group->m_System;
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    if (child == nullptr || child == s->m_Master || child == group)
        return kResultInvalidParameter;
    // Walks from this group to the root. If A is the parent of B, adding A to B meets A on the way
    // up and is refused.
    for (GroupImpl* up = group; up != nullptr; up = up->m_Parent)
        if (up == child)
            return kResultInvalidParameter; // would make a cycle
    // A group has one parent at a time, so the old entry goes before the new one is added.
    if (child->m_Parent != nullptr)
    {
        auto& siblings = child->m_Parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
    }
    child->m_Parent = group;
    group->m_Children.push_back(child);
    child->m_Connected = true;
    return kResultOk;
}

Result ChannelGroup::GetParentGroup(ChannelGroup** parent) const
{
    if (parent == nullptr)
        return kResultInvalidParameter;
    const GroupImpl* group = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(group->m_System->m_Mutex);
    *parent = group->m_Parent;
    return kResultOk;
}

Result ChannelGroup::SetVolume(float volume)
{
    // There is no upper limit, so values above 1 are accepted. NaN is refused, as it is not
    // finite.
    if (!std::isfinite(volume) || volume < 0)
        return kResultInvalidParameter;
    GroupImpl* group = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(group->m_System->m_Mutex);
    group->m_Volume = volume;
    return kResultOk;
}

Result ChannelGroup::GetVolume(float* volume) const
{
    if (volume == nullptr)
        return kResultInvalidParameter;
    const GroupImpl* group = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(group->m_System->m_Mutex);
    *volume = group->m_Volume;
    return kResultOk;
}

Result ChannelGroup::AddDSP(DSP* unit)
{
    GroupImpl* group = Impl(this);
    DSPImpl* dsp = Impl(unit);
    if (dsp == nullptr || dsp->m_Type == -2)
        return kResultInvalidParameter;
    std::lock_guard<std::recursive_mutex> lock(group->m_System->m_Mutex);
    // Tested before the detach below, which would otherwise free the voice that is playing the
    // unit.
    if (dsp->m_Playing)
        return kResultDSPInUse;
    // Leaves the unit in at most one chain. Adding it to the group it is already in moves it to
    // the end.
    group->m_System->DetachDSP(dsp);
    group->m_Chain.push_back(dsp);
    dsp->m_Group = group;
    return kResultOk;
}

Result ChannelGroup::GetDSPHead(DSP** head) const
{
    if (head == nullptr)
        return kResultInvalidParameter;
    *head = Impl(this)->m_Head.get();
    return kResultOk;
}

Result ChannelGroup::GetName(char* name, int size) const
{
    if (name == nullptr || size <= 0)
        return kResultInvalidParameter;
    // A name that is too long is cut and still terminated: a size of 4 turns "Music" into "Mus".
    std::snprintf(name, static_cast<size_t>(size), "%s", Impl(this)->m_Name.c_str());
    return kResultOk;
}

Result ChannelGroup::GetWaveData(float* values, int count, int outputChannel) const
{
    const GroupImpl* group = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(group->m_System->m_Mutex);
    return HistoryWave(group->m_History, group->m_System->m_OutputChannels, values, count, outputChannel);
}

Result ChannelGroup::GetSpectrum(float* values, int count, int outputChannel, int window) const
{
    const GroupImpl* group = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(group->m_System->m_Mutex);
    return HistorySpectrum(group->m_History, group->m_System->m_OutputChannels, values, count, outputChannel, window);
}

Result Reverb::Release()
{
    ReverbImpl* reverb = Impl(this);
    SystemImpl* s = reverb->m_System;
    std::lock_guard<std::recursive_mutex> lock(s->m_Mutex);
    auto& reverbs = s->m_Reverbs;
    reverbs.erase(std::remove_if(reverbs.begin(), reverbs.end(), [&](const std::unique_ptr<ReverbImpl>& r) { return r.get() == reverb; }), reverbs.end());
    return kResultOk;
}

Result Reverb::Set3DAttributes(const Vector* position, float minDistance, float maxDistance)
{
    // The negated comparisons also refuse NaN, which a plain "less than" test would let through.
    // Equal distances are allowed, and a finite maximum implies a finite minimum.
    if (!(minDistance >= 0) || !(maxDistance >= minDistance) || !std::isfinite(maxDistance))
        return kResultInvalidParameter;
    if (position != nullptr && !(std::isfinite(position->x) && std::isfinite(position->y) && std::isfinite(position->z)))
        return kResultInvalidParameter;
    ReverbImpl* reverb = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(reverb->m_System->m_Mutex);
    // A null position changes only the distances and keeps the place set before.
    if (position != nullptr)
        reverb->m_Position = *position;
    reverb->m_MinDistance = minDistance;
    reverb->m_MaxDistance = maxDistance;
    return kResultOk;
}

// Each output is optional, so a caller can ask for just the values it needs.
Result Reverb::Get3DAttributes(Vector* position, float* minDistance, float* maxDistance) const
{
    const ReverbImpl* reverb = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(reverb->m_System->m_Mutex);
    if (position != nullptr)
        *position = reverb->m_Position;
    if (minDistance != nullptr)
        *minDistance = reverb->m_MinDistance;
    if (maxDistance != nullptr)
        *maxDistance = reverb->m_MaxDistance;
    return kResultOk;
}

// Unlike SetParameter, this clamps nothing: one tested value out of range refuses the whole set
// and leaves the old properties in place.
Result Reverb::SetProperties(const ReverbProperties* properties)
{
    if (properties == nullptr)
        return kResultInvalidParameter;
    const ReverbProperties& p = *properties;
    // The floating-point fields are tested as "not within range", so NaN fails as well; the
    // integer levels need no such form.
    if (p.room < -10000 || p.room > 0 || p.roomHF < -10000 || p.roomHF > 0 || p.roomLF < -10000 || p.roomLF > 0 || !(p.decayTime >= 0.1F && p.decayTime <= 20.0F) ||
        !(p.decayHFRatio >= 0.1F && p.decayHFRatio <= 2.0F) || p.reflections < -10000 || p.reflections > 1000 || !(p.reflectionsDelay >= 0 && p.reflectionsDelay <= 0.3F) ||
        p.reverb < -10000 || p.reverb > 2000 || !(p.reverbDelay >= 0 && p.reverbDelay <= 0.1F) || !(p.hfReference >= 20 && p.hfReference <= 20000) ||
        !(p.lfReference >= 20 && p.lfReference <= 10000) || !(p.diffusion >= 0 && p.diffusion <= 100) || !(p.density >= 0 && p.density <= 100))
        return kResultInvalidParameter;
    ReverbImpl* reverb = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(reverb->m_System->m_Mutex);
    reverb->m_Properties = p;
    return kResultOk;
}

Result Reverb::GetProperties(ReverbProperties* properties) const
{
    if (properties == nullptr)
        return kResultInvalidParameter;
    const ReverbImpl* reverb = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(reverb->m_System->m_Mutex);
    *properties = reverb->m_Properties;
    return kResultOk;
}

Result Reverb::SetActive(bool active)
{
    ReverbImpl* reverb = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(reverb->m_System->m_Mutex);
    reverb->m_Active = active;
    return kResultOk;
}

Result Reverb::GetActive(bool* active) const
{
    if (active == nullptr)
        return kResultInvalidParameter;
    const ReverbImpl* reverb = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(reverb->m_System->m_Mutex);
    *active = reverb->m_Active;
    return kResultOk;
}

} // namespace AudioKit
