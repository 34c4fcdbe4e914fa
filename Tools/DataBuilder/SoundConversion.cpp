/*
 * Turns sound bytes into interleaved 16-bit samples and back in two formats: WAVE, which is parsed
 * and written here byte by byte, and Ogg Vorbis, which goes through libvorbis and libogg. A
 * PcmSound is the meeting point, so WAVE input can be read into one, encoded, and decoded again
 * for comparison. No state is kept between calls. A function that can fail resets its result first
 * and gives its reason as a predicate, such as "has no data chunk", which needs a subject in
 * front.
 */
#include "Tools/DataBuilder/SoundConversion.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace
{
// Builds the value from single bytes, lowest first, so neither the host's byte order nor the
// alignment of p matters. Four bytes must be readable.
uint32_t Read32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Read16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// Lowest byte first, as WAVE stores numbers: 44100 (0xAC44) goes out as 44 AC 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

void Put16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void AppendPage(const ogg_page& page, std::vector<uint8_t>& out)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Vorbis decoding from memory.
struct MemoryStream
{
    const std::vector<uint8_t>* bytes;
    // Never passes bytes->size(), because ReadMemory advances it only by what was left; the
    // subtraction there relies on this.
    size_t position;
};

// Plays the part of fread for vorbisfile: it returns whole items, not bytes, and 0 at the end of
// the data.
size_t ReadMemory(void* target, size_t size, size_t count, void* source)
{
    auto* stream = static_cast<MemoryStream*>(source);
    const size_t wanted = size * count;
    const size_t left = stream->bytes->size() - stream->position;
    const size_t taken = std::min(wanted, left);
    // An empty stream has no data to copy from (memcpy takes no null source even for no bytes).
    if (taken == 0)
        return 0;
    std::memcpy(target, stream->bytes->data() + stream->position, taken);
    stream->position += taken;
    return size == 0 ? 0 : taken / size;
}
} // namespace

// Walks the chunks in file order and stops at the first data chunk, so whatever follows it is not
// looked at. After a failure the samples are empty, but channels and frequency may already be set
// from a format chunk.
bool ReadWav16(const std::vector<uint8_t>& bytes, PcmSound& out, std::string& error)
{
    out = PcmSound();
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    {
        error = "is not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= bytes.size())
    {
        const uint8_t* chunk = bytes.data() + at;
        const uint32_t size = Read32(chunk + 4);
        const size_t bodyStart = at + 8;
        // The loop condition keeps bodyStart within the file, so the subtraction cannot wrap;
        // adding size to bodyStart instead could overflow where size_t has 32 bits.
        if (size > bytes.size() - bodyStart)
        {
            error = "has a chunk that runs past the end of the file";
            return false;
        }
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            if (size < 16)
            {
                error = "has a format chunk of " + std::to_string(size) + " bytes";
                return false;
            }
            const uint16_t format = Read16(body);
            // The extensible format keeps its real format code in the first two bytes of the
            // subtype at offset 24; the size test comes first so that this read stays inside the
            // chunk.
            const bool extensiblePcm = format == 0xFFFE && size >= 40 && Read16(body + 24) == 1;
            const int channels = Read16(body + 2);
            const uint32_t frequency = Read32(body + 4);
            const int bits = Read16(body + 14);
            if ((format != 1 && !extensiblePcm) || bits != 16)
            {
                error = "holds " + std::to_string(bits) + "-bit samples of format " + std::to_string(format) +
                        "; the builder takes 16-bit PCM";
                return false;
            }
            if (channels < 1 || channels > 8 || frequency < 1 || frequency > 384000)
            {
                error = "has " + std::to_string(channels) + " channels at " + std::to_string(frequency) +
                        " Hz; the builder takes 1 to 8 channels at 1 to 384000 Hz";
                return false;
            }
            // The samples are later read as tightly packed, which holds only when a frame takes
            // exactly two bytes per channel.
            if (Read16(body + 12) != channels * 2)
            {
                error = "has a block align of " + std::to_string(Read16(body + 12)) + " bytes, where " +
                        std::to_string(channels) + " channels of 16-bit samples take " + std::to_string(channels * 2);
                return false;
            }
            out.channels = channels;
            out.frequency = int(frequency);
            haveFormat = true;
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            if (!haveFormat)
            {
                error = "has its data before its format";
                return false;
            }
            const size_t frameBytes = size_t(out.channels) * 2;
            // Bytes after the last whole frame are dropped: 10 bytes of stereo have 4-byte frames,
            // giving 2 frames and 4 samples.
            const size_t frames = size / frameBytes;
            out.samples.resize(frames * size_t(out.channels));
            for (size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = int16_t(Read16(body + 2 * i));
            return true;
        }
        // Chunks are padded to an even size.
        at = bodyStart + size + (size & 1);
    }
    error = haveFormat ? "has no data chunk" : "has no format chunk";
    return false;
}

std::vector<uint8_t> WriteWav16(const PcmSound& sound)
{
    const uint32_t dataBytes = uint32_t(sound.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk
    // and 8 for the data header make 36 before the samples.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, uint16_t(sound.channels));
    Put32(out, uint32_t(sound.frequency));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    Put32(out, uint32_t(sound.frequency * sound.channels * 2));
    Put16(out, uint16_t(sound.channels * 2));
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (int16_t sample : sound.samples)
        Put16(out, uint16_t(sample));
    return out;
}

// Sets up the encoder, writes the three header packets, then feeds the samples in pieces and
// collects finished pages. A sound without frames still gives a complete stream, as the first pass
// then only signals the end.
bool EncodeOggVorbis(const PcmSound& sound, float quality, int serial, std::vector<uint8_t>& out, std::string& error)
{
    out.clear();
    if (sound.channels < 1 || sound.channels > 8 || sound.frequency < 1)
    {
        error = "has no channels or no sample rate";
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, sound.channels, sound.frequency, quality) != 0)
    {
        vorbis_info_clear(&info);
        error = "cannot be encoded as Ogg Vorbis at " + std::to_string(sound.frequency) + " Hz with " +
                std::to_string(sound.channels) + " channels and quality " + std::to_string(quality);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // The headers end on a page of their own, as players expect.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(page, out);

    const size_t frames = sound.FrameCount();
    constexpr size_t kChunk = 4096;
    size_t done = 0;
    bool ended = false;
    while (!ended)
    {
        // With 10000 frames the passes take 4096, 4096 and 1808, then 0. That last empty pass
        // tells the encoder that the input has ended, so that it releases the blocks it still
        // holds back.
        const size_t count = std::min(kChunk, frames - done);
        if (count == 0)
            vorbis_analysis_wrote(&dsp, 0);
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            // The encoder wants one array per channel and floats, so the samples are separated;
            // -32768 becomes -1.0 and 32767 stays just below 1.0.
            for (size_t f = 0; f < count; ++f)
                for (int c = 0; c < sound.channels; ++c)
                    buffer[c][f] = float(sound.samples[(done + f) * size_t(sound.channels) + size_t(c)]) / 32768.0F;
            vorbis_analysis_wrote(&dsp, int(count));
            done += count;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            // No packet is asked for here, since the packets come from the bitrate manager in the
            // loop below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                // Unlike a flush, this hands out a page only once enough has gathered or the
                // stream ends, which keeps the page overhead low.
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    AppendPage(page, out);
                    ended = ended || ogg_page_eos(&page) != 0;
                }
            }
        }
        if (count == 0)
            ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(page, out);
    // Released in reverse order of setup, because the block refers to the DSP state and that state
    // to the info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

bool DecodeOggVorbis(const std::vector<uint8_t>& bytes, PcmSound& out, std::string& error)
{
    out = PcmSound();
    MemoryStream source{&bytes, 0};
    // Without a seek callback vorbisfile reads straight through from front to back. No close
    // callback is needed, as the bytes belong to the caller.
    const ov_callbacks callbacks{ReadMemory, nullptr, nullptr, nullptr};
    OggVorbis_File file;
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0)
    {
        error = "is not an Ogg Vorbis stream";
        return false;
    }
    const vorbis_info* info = ov_info(&file, -1);
    out.channels = info->channels;
    out.frequency = int(info->rate);
    char buffer[8192];
    int section = 0;
    for (;;)
    {
        // The arguments ask for little-endian, 2-byte, signed samples, which are copied below
        // unchanged and so match int16_t on a little-endian host. One call may return less than
        // the buffer holds; 0 means the end.
        const long read = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
        if (read == 0)
            break;
        if (read < 0)
        {
            ov_clear(&file);
            error = "has a damaged Vorbis packet";
            // The samples decoded before the damage stay in out, so the result counts only when
            // true is returned.
            return false;
        }
        const size_t first = out.samples.size();
        out.samples.resize(first + size_t(read) / 2);
        std::memcpy(out.samples.data() + first, buffer, size_t(read) / 2 * 2);
    }
    ov_clear(&file);
    return true;
}
