// (a) 32 voices, half 22,050 Hz mono and half 44,100 Hz stereo, resampled to 48,000 Hz stereo
// with volume and pan: through the kit's mixer on its manual clock, against a plain
// linear-interpolation loop over the same buffers with the same position arithmetic and gains.
// (b) Decoding an Ogg Vorbis file into memory: through the kit, against libvorbisfile directly.
// Each has a paired form that alternates the two sides block by block and reports the median
// ratio of the pairs.

#include "Platform/AudioKit/AudioKit.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace AudioKit;

constexpr int kRate = 48000;
constexpr uint32_t kBlock = 1024;
constexpr int kVoices = 32;

struct Source
{
    std::vector<float> samples;
    int channels;
    int rate;
    float volume;
    float pan;
};

// Both sides mix this same set: even voices are mono at the low rate, odd ones stereo, and pan
// runs from -1 at voice 0 to 1 at voice 31.
std::vector<Source> MakeSources()
{
    std::vector<Source> sources;
    for (int v = 0; v < kVoices; ++v)
    {
        Source s;
        s.channels = v % 2 == 0 ? 1 : 2;
        s.rate = s.channels == 1 ? 22050 : 44100;
        // Two seconds plus 17 frames per voice number, so voices of one kind differ in length and
        // their loop points drift apart. Voice 3 gets 88200 + 51 = 88251 frames.
        size_t frames = static_cast<size_t>(s.rate) * 2 + static_cast<size_t>(v) * 17;
        for (size_t i = 0; i < frames; ++i)
            for (int c = 0; c < s.channels; ++c)
                s.samples.push_back(static_cast<float>(0.3 * std::sin(2 * M_PI * (200.0 + 37 * v + 5 * c) * i / s.rate)));
        s.volume = 0.5F + 0.01F * v;
        s.pan = -1.0F + 2.0F * v / (kVoices - 1);
        sources.push_back(std::move(s));
    }
    return sources;
}

// Built on first use and kept for the whole run. PlainMix stores pointers to the elements, so the
// vector must not change afterwards.
const std::vector<Source>& Sources()
{
    static const std::vector<Source> sources = MakeSources();
    return sources;
}

// The kit on its manual clock with the 32 voices looping.
struct KitMix
{
    System* system = nullptr;
    KitMix()
    {
        System::Create(&system);
        system->SetOutput(kOutputNoSound);
        system->SetManualClock(true);
        system->SetDSPBufferSize(kBlock, 4);
        system->SetSoftwareFormat(kRate, kFormatPCM16, 0, 8, kResamplerLinear);
        system->init(100, 0, nullptr);
        for (const Source& s : Sources())
        {
            CreateSoundInfo info;
            info.length = s.samples.size() * sizeof(float);
            info.channels = s.channels;
            info.defaultFrequency = s.rate;
            info.format = kFormatFloat;
            Sound* sound = nullptr;
            system->CreateSound(s.samples.data(), kModeOpenMemory | kModeOpenRaw | kModeLoopNormal | kMode2D, &info, &sound);
            Channel channel;
            // The voice starts paused, so its volume and pan are in place before it is released to
            // play.
            system->PlaySound(sound, nullptr, true, &channel);
            channel.SetVolume(s.volume);
            channel.SetPan(s.pan);
            channel.SetPaused(false);
        }
    }
    ~KitMix() { system->Release(); }
    void Block() { system->AdvanceClock(kBlock); }
};

// The plain loop: 32.32 positions, linear interpolation, the same pan law.
struct PlainMix
{
    struct Voice
    {
        const Source* source;
        // The upper 32 bits hold the source frame, the lower 32 the fraction of the way to the
        // next one; a lower half of 0x80000000 means 0.5.
        int64_t pos = 0;
        int64_t step = 0;
        // Two gains per source channel: channel c reaches the left output through gains[c * 2] and
        // the right through gains[c * 2 + 1]. Entries left unset are zero and add nothing.
        float gains[4] = {};
    };
    std::vector<Voice> voices;
    std::vector<float> out = std::vector<float>(kBlock * 2);
    PlainMix()
    {
        for (const Source& s : Sources())
        {
            Voice v;
            v.source = &s;
            // Source frames per output frame, scaled by 2^32. For 22050 Hz that is 0.459375,
            // stored as 1973000602; for 44100 Hz it is 0.91875. Both are under one frame, which
            // the wrap in Block relies on.
            v.step = std::llround(static_cast<double>(s.rate) / kRate * 4294967296.0);
            if (s.channels == 1)
            {
                // Constant-power pan: the angle goes from 0 to a quarter turn as pan goes from -1
                // to 1, so the squared gains add up to the squared volume. At pan 0 each is about
                // 0.707 of the volume.
                float angle = (s.pan + 1.0F) * 0.78539816F;
                v.gains[0] = s.volume * std::cos(angle);
                v.gains[1] = s.volume * std::sin(angle);
            }
            else
            {
                // Stereo is balanced, not panned: the channel turned away from is lowered and
                // neither crosses over. Pan 0.5 halves the left gain and leaves the right at full
                // volume.
                v.gains[0] = s.volume * (s.pan <= 0 ? 1.0F : 1.0F - s.pan);
                v.gains[3] = s.volume * (s.pan >= 0 ? 1.0F : 1.0F + s.pan);
            }
            voices.push_back(v);
        }
    }
    void Block()
    {
        std::fill(out.begin(), out.end(), 0.0F);
        for (Voice& v : voices)
        {
            const int channels = v.source->channels;
            const float* data = v.source->samples.data();
            const int64_t length = static_cast<int64_t>(v.source->samples.size() / channels);
            for (uint32_t k = 0; k < kBlock; ++k)
            {
                int64_t i = v.pos >> 32;
                // The last frame interpolates toward frame 0, as a looping voice needs.
                int64_t next = i + 1 < length ? i + 1 : 0;
                float t = static_cast<float>(static_cast<uint32_t>(v.pos)) * (1.0F / 4294967296.0F);
                for (int c = 0; c < channels; ++c)
                {
                    float a = data[i * channels + c];
                    float s = a + (data[next * channels + c] - a) * t;
                    out[k * 2] += s * v.gains[c * 2];
                    out[k * 2 + 1] += s * v.gains[c * 2 + 1];
                }
                v.pos += v.step;
                // One subtraction is enough because a step is shorter than a frame. It keeps the
                // fraction, so no position error builds up at the loop point.
                if (v.pos >= length << 32)
                    v.pos -= length << 32;
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
};

void KitVoices(benchmark::State& state)
{
    KitMix kit;
    for (auto _ : state)
        kit.Block();
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(KitVoices)->Unit(benchmark::kMicrosecond);

void PlainVoices(benchmark::State& state)
{
    PlainMix plain;
    for (auto _ : state)
        plain.Block();
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(PlainVoices)->Unit(benchmark::kMicrosecond);

// Sorts its own copy, so the caller's order survives. An even count gives the upper of the two
// middle values: 1, 2, 3, 4 yields 3. An empty list yields 0.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Times one call of a and one of b per iteration and swaps which goes first, so neither side keeps
// the benefit or cost of following the other. The counter names take a to be the kit. At least one
// iteration is required, since the quartiles index the sorted ratios directly.
template <typename A, typename B>
void Paired(benchmark::State& state, A&& a, B&& b)
{
    std::vector<double> ratios, as, bs;
    bool aFirst = true;
    for (auto _ : state)
    {
        double ta = 0, tb = 0;
        for (int side = 0; side < 2; ++side)
        {
            bool runA = (side == 0) == aFirst;
            auto start = std::chrono::steady_clock::now();
            if (runA)
                a();
            else
                b();
            double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
            (runA ? ta : tb) = ns;
        }
        aFirst = !aFirst;
        as.push_back(ta);
        bs.push_back(tb);
        // Above 1 means a took longer. Dividing within the pair lets slow changes in the machine's
        // speed cancel out, which a ratio of the two medians would not do as well.
        ratios.push_back(ta / tb);
    }
    state.counters["kit_us"] = Median(as) / 1000.0;
    state.counters["direct_us"] = Median(bs) / 1000.0;
    state.counters["ratio"] = Median(ratios);
    std::vector<double> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    state.counters["ratio_q1"] = sorted[sorted.size() / 4];
    state.counters["ratio_q3"] = sorted[sorted.size() * 3 / 4];
}

void PairedVoices(benchmark::State& state)
{
    KitMix kit;
    PlainMix plain;
    Paired(state, [&] { kit.Block(); }, [&] { plain.Block(); });
}
BENCHMARK(PairedVoices)->Unit(benchmark::kMicrosecond)->Iterations(4000);

// An Ogg Vorbis file of 10 s stereo, made once by oggenc from a synthesized WAV.
const std::vector<uint8_t>& OggFile()
{
    // The lambda runs once, on the first call. If the folder cannot be made or oggenc fails, the
    // vector stays empty for the rest of the run.
    static const std::vector<uint8_t> bytes = [] {
        std::string folder = "/tmp/audiokit-bench-XXXXXX";
        if (mkdtemp(folder.data()) == nullptr)
            return std::vector<uint8_t>();
        std::string wav = folder + "/source.wav", ogg = folder + "/source.ogg";
        const int rate = 44100, frames = rate * 10;
        std::vector<int16_t> samples;
        // The fixed seed gives the same noise on each run. Tone and noise together stay within
        // 8000 + 1000 = 9000, inside the 16-bit range.
        std::mt19937 random(5);
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < 2; ++c)
                samples.push_back(static_cast<int16_t>(8000 * std::sin(2 * M_PI * (330 + 110 * c) * i / rate) + static_cast<int>(random() % 2001) - 1000));
        FILE* f = std::fopen(wav.c_str(), "wb");
        uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
        auto put32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
        auto put16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
        std::fwrite("RIFF", 1, 4, f);
        // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format
        // chunk and 8 for the data header make 36.
        put32(36 + dataBytes);
        std::fwrite("WAVEfmt ", 1, 8, f);
        put32(16);
        put16(1);
        put16(2);
        put32(rate);
        put32(rate * 4);
        put16(4);
        put16(16);
        std::fwrite("data", 1, 4, f);
        put32(dataBytes);
        std::fwrite(samples.data(), 2, samples.size(), f);
        std::fclose(f);
        std::string command = "oggenc -Q -q 4 -o " + ogg + " " + wav;
        std::vector<uint8_t> out;
        if (std::system(command.c_str()) == 0)
        {
            std::ifstream in(ogg, std::ios::binary);
            out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // A directory can be removed only when empty, so the two files go first.
        std::remove(wav.c_str());
        std::remove(ogg.c_str());
        std::remove(folder.c_str());
        return out;
    }();
    return bytes;
}

struct KitDecode
{
    System* system = nullptr;
    KitDecode()
    {
        System::Create(&system);
        system->SetOutput(kOutputNoSound);
        system->SetManualClock(true);
        system->init(8, 0, nullptr);
    }
    ~KitDecode() { system->Release(); }
    void Decode()
    {
        const std::vector<uint8_t>& ogg = OggFile();
        CreateSoundInfo info;
        info.length = ogg.size();
        Sound* sound = nullptr;
        system->CreateSound(ogg.data(), kModeOpenMemory | kModeCreateSample, &info, &sound);
        benchmark::DoNotOptimize(sound);
        sound->Release();
    }
};

struct MemoryFile
{
    const std::vector<uint8_t>* bytes;
    size_t position;
};

// Follows fread: copies at most what is left and returns the number of whole elements, so 0 tells
// libvorbisfile that the data has ended.
size_t ReadMemory(void* ptr, size_t size, size_t count, void* self)
{
    auto* file = static_cast<MemoryFile*>(self);
    size_t n = std::min(size * count, file->bytes->size() - file->position);
    std::memcpy(ptr, file->bytes->data() + file->position, n);
    file->position += n;
    return n / size;
}
int SeekMemory(void* self, ogg_int64_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(self);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(file->position) : static_cast<int64_t>(file->bytes->size());
    // A target outside the buffer is refused and the position stays put, which keeps the
    // subtraction in ReadMemory from wrapping. The exact end is allowed, as libvorbisfile seeks
    // there to learn the length.
    if (base + offset < 0 || base + offset > static_cast<int64_t>(file->bytes->size()))
        return -1;
    file->position = static_cast<size_t>(base + offset);
    return 0;
}
long TellMemory(void* self)
{
    return static_cast<long>(static_cast<MemoryFile*>(self)->position);
}

void DirectDecode()
{
    MemoryFile file{&OggFile(), 0};
    OggVorbis_File vf;
    // The close callback is null because the bytes belong to OggFile; ov_clear then frees only the
    // decoder's state.
    ov_callbacks callbacks{&ReadMemory, &SeekMemory, nullptr, &TellMemory};
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0)
        return;
    int channels = ov_info(&vf, -1)->channels;
    std::vector<float> out;
    out.reserve(static_cast<size_t>(ov_pcm_total(&vf, -1)) * channels);
    while (true)
    {
        float** pcm = nullptr;
        int section = 0;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        // Zero is the end of the stream and a negative value an error; either one stops the
        // decoding.
        if (n <= 0)
            break;
        for (long f = 0; f < n; ++f)
            for (int c = 0; c < channels; ++c)
                out.push_back(pcm[c][f]);
    }
    benchmark::DoNotOptimize(out.data());
    ov_clear(&vf);
}

void KitVorbisDecode(benchmark::State& state)
{
    KitDecode kit;
    for (auto _ : state)
        kit.Decode();
}
BENCHMARK(KitVorbisDecode)->Unit(benchmark::kMillisecond);

void DirectVorbisDecode(benchmark::State& state)
{
    OggFile();
    for (auto _ : state)
        DirectDecode();
}
BENCHMARK(DirectVorbisDecode)->Unit(benchmark::kMillisecond);

void PairedVorbisDecode(benchmark::State& state)
{
    KitDecode kit;
    Paired(state, [&] { kit.Decode(); }, [&] { DirectDecode(); });
}
BENCHMARK(PairedVorbisDecode)->Unit(benchmark::kMillisecond)->Iterations(30);
} // namespace

BENCHMARK_MAIN();
