/*
 * Turns encoded or raw sound bytes from a ByteSource into sample frames behind one Decoder
 * interface, with separate subclasses for WAV and raw PCM, Ogg Vorbis, MPEG and tracker modules.
 * OpenDecoder tries the type the caller suggests; if that fails and the source is still there,
 * Probe looks at the first bytes and OpenAs tries what it finds. The Open functions take the
 * source by reference and move it into the decoder they build, so a null source after a failure
 * means there is nothing left to retry with. The Vorbis and MPEG libraries keep a raw pointer to
 * that source, so it must outlive their handles. CheckEncodedSound runs the same path on a block
 * of memory and decodes it to the end.
 */
#include "Platform/AudioKit/KitInternal.h"

#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace AudioKit
{
namespace Detail
{
namespace
{
// Built byte by byte, so it works at any alignment and on any host byte order: 44 AC 00 00 gives
// 0xAC44, 44100. The casts come before the shifts because a top byte of 0x80 or more would
// otherwise reach the sign bit of an int.
uint32_t ReadLE32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t ReadLE16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Reads whole frames of PCM from a window of the source; shared by WAV and raw.
class PCMDecoder final : public Decoder
{
public:
    Result Read(void* target, uint32_t frames, uint32_t* got) override
    {
        *got = 0;
        // Cannot wrap: Seek refuses a frame beyond m_DataFrames, and m_Frame moves on only by
        // frames read within what is left.
        uint64_t left = m_DataFrames - m_Frame;
        uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(frames, left));
        if (want > 0)
        {
            uint32_t bytes = want * m_BlockAlign;
            uint32_t n = 0;
            Result r = m_Source->ReadFully(target, bytes, &n);
            // With 4-byte frames, n = 10 gives whole = 2 and two bytes over. Those two are not
            // reported, but the source has already moved past them.
            uint32_t whole = n / m_BlockAlign;
            if (r == kResultNotReady || r == kResultFileBad)
            {
                // A partial frame cannot be kept: go back to the last whole frame.
                if (n % m_BlockAlign != 0 && m_Source->Seek(m_DataOffset + (m_Frame + whole) * m_BlockAlign) != kResultOk)
                    return kResultFileBad;
                // Frames handed out along with an error need the same conversion as those of a
                // good read. Each frame must pass through once, as a second pass would undo the
                // sign flip of 8-bit data.
                Fix(target, whole);
                m_Frame += whole;
                *got = whole;
                return r;
            }
            Fix(target, whole);
            m_Frame += whole;
            *got = whole;
            if (r == kResultEndOfFile)
            {
                // Later reads then find nothing left, and Seek refuses frames beyond this point.
                // This is also how a sound from a source of unknown size finds its end.
                m_DataFrames = m_Frame; // truncated data: the sound ends here
                return kResultEndOfFile;
            }
        }
        // Asking for exactly what is left answers kResultOk; the next call gives 0 frames and
        // kResultEndOfFile. Asking for 100 frames with 60 left gives 60 and kResultEndOfFile at
        // once.
        return *got < frames ? kResultEndOfFile : kResultOk;
    }
    Result Seek(uint64_t frame) override
    {
        // The frame just past the last one is allowed; a Read from there gives 0 frames and the
        // end.
        if (frame > m_DataFrames)
            return kResultInvalidParameter;
        Result r = m_Source->Seek(m_DataOffset + frame * m_BlockAlign);
        if (r != kResultOk)
            return r;
        // Moved only once the source has moved, so a failed seek leaves the old frame number in
        // place.
        m_Frame = frame;
        return kResultOk;
    }
    // 8-bit WAV data is unsigned; the kit's 8-bit format is signed. Float samples that are not
    // numbers (or infinite) would poison every mix they reach: they become silence.
    void Fix(void* target, uint32_t frames)
    {
        const uint64_t count = static_cast<uint64_t>(frames) * m_Channels;
        if (m_Unsigned8)
        {
            uint8_t* p = static_cast<uint8_t*>(target);
            // Flipping the top bit shifts the range by 128: 0x80, the unsigned middle, becomes 0;
            // 0x00 becomes -128 and 0xFF becomes 127.
            for (uint64_t i = 0; i < count; ++i)
                p[i] ^= 0x80;
        }
        else if (m_Format == kFormatFloat)
        {
            float* p = static_cast<float*>(target);
            for (uint64_t i = 0; i < count; ++i)
                if (!std::isfinite(p[i]))
                    p[i] = 0.0F;
        }
    }
    uint64_t m_DataOffset = 0;
    // Frames that can be read, which is not always the reported length: for a raw source of
    // unknown size it starts as a huge bound while m_LengthFrames is 0, and Read lowers it when
    // the data ends early.
    uint64_t m_DataFrames = 0;
    // The next frame to read. Between successful calls the source stands at m_DataOffset + m_Frame
    // * m_BlockAlign; Read counts on this and does not seek first.
    uint64_t m_Frame = 0;
    // Bytes in one frame over all channels. It is a divisor, so both Open functions check the
    // channels and the sample size before they set it.
    uint32_t m_BlockAlign = 0;
    // Set for 8-bit WAV only. Raw 8-bit data is taken as signed already and passes through
    // unchanged.
    bool m_Unsigned8 = false;
};

Result ReadExact(ByteSource& source, void* buffer, uint32_t bytes)
{
    // The byte count decides, not the result code: a read that gets all its bytes passes even if
    // the source reports its end along with them. kResultNotReady comes first, so that data which
    // has not arrived is not mistaken for a damaged file.
    uint32_t got = 0;
    Result r = source.ReadFully(buffer, bytes, &got);
    if (r == kResultNotReady)
        return kResultNotReady;
    if (got != bytes)
        return kResultFileBad;
    return kResultOk;
}

// Answers `result`, with what is wrong for a caller that asked.
Result Refuse(const DecoderRequest& request, Result result, const std::string& problem)
{
    // Also called with kResultOk and the answer ignored, to pass on a remark about a sound that
    // opens all the same. A later call replaces the text of an earlier one.
    if (request.problem != nullptr)
        *request.problem = problem;
    return result;
}

std::string Number(uint64_t value)
{
    return std::to_string(value);
}

// Must match bytes 26 to 39 of an extensible format chunk. The two bytes before them, 24 and 25,
// hold the real format tag.
const uint8_t kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Walks the chunks until it meets "data", then builds the decoder from the last format chunk seen
// and stops, so nothing after the data is looked at. The source is moved out only on success;
// after any failure the caller still has it and can try another type.
Result OpenWav(std::unique_ptr<ByteSource>& source, const DecoderRequest& request, std::unique_ptr<Decoder>* decoder)
{
    uint8_t header[12];
    Result r = ReadExact(*source, header, 12);
    if (r != kResultOk)
        return r == kResultNotReady ? r : Refuse(request, kResultUnsupportedFormat, "not a RIFF WAVE file: shorter than its header");
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return Refuse(request, kResultUnsupportedFormat, "not a RIFF WAVE file");
    uint64_t size = source->Size();
    uint64_t riffEnd = 8 + static_cast<uint64_t>(ReadLE32(header + 4));
    if (size != 0 && riffEnd > size)
        riffEnd = size; // writers that never patched the size; the chunks are checked below
    uint64_t position = 12;
    bool haveFormat = false;
    uint16_t formatTag = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0;
    while (true)
    {
        uint8_t chunk[8];
        if (size != 0 && position + 8 > size)
            return Refuse(request, kResultFileBad, haveFormat ? "no data chunk before the end of the file" : "no format chunk before the end of the file");
        r = ReadExact(*source, chunk, 8);
        if (r != kResultOk)
            return r;
        // Held in 64 bits so that the sums below cannot wrap, even with a chunk size of
        // 0xFFFFFFFF.
        uint64_t chunkSize = ReadLE32(chunk + 4);
        uint64_t body = position + 8;
        const std::string name(reinterpret_cast<const char*>(chunk), 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            // The fixed fields take 16 bytes, and the upper limit is the size of the buffer on the
            // stack that receives the whole chunk.
            if (chunkSize < 16 || chunkSize > 4096)
                return Refuse(request, kResultFileBad, "a format chunk of " + Number(chunkSize) + " bytes (16 to 4096)");
            if (size != 0 && body + chunkSize > size)
                return Refuse(request, kResultFileBad, "the format chunk at byte " + Number(position) + " runs past the end of the file");
            uint8_t fmt[4096];
            r = ReadExact(*source, fmt, static_cast<uint32_t>(chunkSize));
            if (r != kResultOk)
                return r;
            formatTag = ReadLE16(fmt);
            channels = ReadLE16(fmt + 2);
            rate = ReadLE32(fmt + 4);
            blockAlign = ReadLE16(fmt + 12);
            bits = ReadLE16(fmt + 14);
            if (formatTag == 0xFFFE)
            {
                // The fields read below reach up to byte 40 (26 + 14), so a shorter chunk would
                // leave them unset in the buffer.
                if (chunkSize < 40 || ReadLE16(fmt + 16) < 22)
                    return Refuse(request, kResultFileBad, "an extensible format chunk without its extension");
                uint16_t validBits = ReadLE16(fmt + 18);
                if (validBits > bits)
                    return Refuse(request, kResultFileBad, Number(validBits) + " valid bits in " + Number(bits) + "-bit samples");
                if (std::memcmp(fmt + 26, kSubFormatTail, 14) != 0)
                    return Refuse(request, kResultUnsupportedFormat, "an extensible format of an unknown subtype");
                // From here on an extensible file is treated like a plain one: the checks at the
                // data chunk see the inner tag, 1 or 3, instead of 0xFFFE.
                formatTag = ReadLE16(fmt + 24);
            }
            haveFormat = true;
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            // The frame size is needed to turn the data bytes into frames, and the walk does not
            // go on past the data to look for a format.
            if (!haveFormat)
                return Refuse(request, kResultFileBad, "the data chunk comes before the format chunk");
            if (formatTag != 1 && formatTag != 3)
                return Refuse(request, kResultUnsupportedFormat, "format " + Number(formatTag) + ", neither PCM (1) nor float (3)");
            if (channels < 1 || channels > kMaxInputChannels)
                return Refuse(request, kResultFileBad, Number(channels) + " channels (1 to " + Number(kMaxInputChannels) + ")");
            if (rate < static_cast<uint32_t>(kMinRate) || rate > static_cast<uint32_t>(kMaxRate))
                return Refuse(request, kResultFileBad, "a rate of " + Number(rate) + " Hz (" + Number(kMinRate) + " to " + Number(kMaxRate) + ")");
            SoundFormat format = kFormatNone;
            if (formatTag == 1)
                format = bits == 8 ? kFormatPCM8 : bits == 16 ? kFormatPCM16 : bits == 24 ? kFormatPCM24 : bits == 32 ? kFormatPCM32 : kFormatNone;
            else
                format = bits == 32 ? kFormatFloat : kFormatNone;
            if (format == kFormatNone)
                return Refuse(request, kResultUnsupportedFormat, Number(bits) + "-bit samples of format " + Number(formatTag));
            // Stereo 16-bit gives 2 * 2 = 4 bytes. Insisting that the header agrees also rules out
            // a block align of 0, which is divided by below.
            const uint32_t frameBytes = static_cast<uint32_t>(BytesPerSample(format)) * channels;
            if (blockAlign != frameBytes)
                return Refuse(request, kResultFileBad, "a block align of " + Number(blockAlign) + " bytes, where " + Number(channels) + " channels of " +
                                                           Number(bits) + "-bit samples take " + Number(frameBytes));
            uint64_t dataBytes = chunkSize;
            if (size != 0 && body + dataBytes > size)
            {
                // Truncated: the sound plays what is there.
                Refuse(request, kResultOk, "the data chunk of " + Number(chunkSize) + " bytes at byte " + Number(position) + " runs past the end of the file (" +
                                               Number(size) + " bytes)");
                // For example, with the body at byte 44 of a 644-byte file, a chunk that claims
                // 1000 bytes is cut to 600, or 150 frames of 4 bytes.
                dataBytes = size - body;
            }
            auto pcm = std::make_unique<PCMDecoder>();
            pcm->m_Type = kSoundTypeWAV;
            pcm->m_Format = format;
            pcm->m_Channels = channels;
            pcm->m_Rate = static_cast<int>(rate);
            pcm->m_Bits = bits;
            pcm->m_BlockAlign = blockAlign;
            pcm->m_DataOffset = body;
            // Rounds down, so a partial frame at the end of the data is left out: 603 bytes of
            // 4-byte frames give 150.
            pcm->m_DataFrames = dataBytes / blockAlign;
            pcm->m_LengthFrames = pcm->m_DataFrames;
            // Without a size for the source, the chunk's own claim cannot be checked. The length
            // is then marked as unknown, and Read ends the sound where the bytes run out.
            pcm->m_LengthKnown = size != 0;
            pcm->m_Unsigned8 = format == kFormatPCM8;
            // The source already stands at the first data byte, as the chunk header was the last
            // thing read, so the decoder starts without a seek.
            pcm->m_Source = std::move(source);
            *decoder = std::move(pcm);
            return kResultOk;
        }
        // Chunks start on even offsets, so one of odd size is followed by a pad byte: 5 bytes of
        // content move the walk on by 6.
        uint64_t next = body + chunkSize + (chunkSize & 1);
        // With a known source size, that is the limit. Otherwise the size field of the RIFF header
        // has to serve: a field of 36 puts the end at byte 44.
        if ((size != 0 && next > size) || (next > riffEnd && size == 0))
            return Refuse(request, kResultFileBad, "the \"" + name + "\" chunk of " + Number(chunkSize) + " bytes at byte " + Number(position) +
                                                       " runs past the end of the file");
        r = source->Seek(next);
        if (r != kResultOk)
        {
            // A source that cannot seek: skip by reading.
            uint8_t skip[4096];
            // A format chunk has been read already, so at most its pad byte is left; of any other
            // chunk only the 8-byte header has been read. An 18-byte format chunk leaves 0 to
            // skip, an unknown chunk of 5 bytes leaves 6.
            uint64_t left = next - (position + 8 + (std::memcmp(chunk, "fmt ", 4) == 0 ? chunkSize : 0));
            while (left > 0)
            {
                uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(left, sizeof skip));
                r = ReadExact(*source, skip, n);
                if (r != kResultOk)
                    return r;
                left -= n;
            }
        }
        position = next;
    }
}

// There is no header to check, so the caller's format, channels and rate are taken as given once
// they are in range. It does not seek: the data offset is 0, so the source must stand at its first
// byte when this is called.
Result OpenRaw(std::unique_ptr<ByteSource>& source, const DecoderRequest& request, std::unique_ptr<Decoder>* decoder)
{
    int bytes = BytesPerSample(request.rawFormat);
    // BytesPerSample gives 0 for a format that has no fixed sample size here; letting it through
    // would make the frame size 0 and the divisions below fail.
    if (bytes == 0 || request.rawChannels < 1 || request.rawChannels > kMaxInputChannels || request.rawRate < kMinRate || request.rawRate > kMaxRate)
        return kResultInvalidParameter;
    auto pcm = std::make_unique<PCMDecoder>();
    pcm->m_Type = kSoundTypeRaw;
    pcm->m_Format = request.rawFormat;
    pcm->m_Channels = request.rawChannels;
    pcm->m_Rate = request.rawRate;
    pcm->m_Bits = bytes * 8;
    pcm->m_BlockAlign = static_cast<uint32_t>(bytes * request.rawChannels);
    pcm->m_DataOffset = 0;
    uint64_t size = source->Size();
    // With an unknown size the bound is merely too large to be reached, and Read replaces it with
    // the true end when the source runs out.
    pcm->m_DataFrames = size != 0 ? size / pcm->m_BlockAlign : UINT64_MAX / 2;
    pcm->m_LengthFrames = size / pcm->m_BlockAlign;
    pcm->m_LengthKnown = size != 0;
    pcm->m_Source = std::move(source);
    *decoder = std::move(pcm);
    return kResultOk;
}

// Ogg Vorbis through libvorbisfile, read through the byte source.
class VorbisDecoder final : public Decoder
{
public:
    ~VorbisDecoder() override
    {
        // m_Source belongs to the base class and is destroyed after this body, so the library can
        // still use it while it cleans up. After a failed open there is nothing to clear.
        if (m_Open)
            ov_clear(&m_File);
    }
    static size_t ReadCallback(void* ptr, size_t size, size_t count, void* self)
    {
        auto* source = static_cast<ByteSource*>(self);
        size_t bytes = size * count;
        if (bytes == 0 || bytes > UINT32_MAX)
            return 0;
        uint32_t got = 0;
        Result r = source->ReadFully(ptr, static_cast<uint32_t>(bytes), &got);
        // libvorbisfile takes 0 bytes for the end of the stream unless errno is set. Without this,
        // a failed read would look like a sound that ended normally.
        if (r == kResultFileBad || r == kResultNotReady)
            errno = EIO;
        return got / size;
    }
    static int SeekCallback(void* self, ogg_int64_t offset, int whence)
    {
        auto* source = static_cast<ByteSource*>(self);
        int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(source->Tell()) : static_cast<int64_t>(source->Size());
        // An offset from the end means nothing while the size is unknown. The base would be 0, and
        // the seek would land near the start instead.
        if (whence == SEEK_END && source->Size() == 0)
            return -1;
        int64_t target = base + offset;
        if (target < 0)
            return -1;
        return source->Seek(static_cast<uint64_t>(target)) == kResultOk ? 0 : -1;
    }
    static long TellCallback(void* self)
    {
        return static_cast<long>(static_cast<ByteSource*>(self)->Tell());
    }
    Result Read(void* target, uint32_t frames, uint32_t* got) override
    {
        float* out = static_cast<float*>(target);
        uint32_t done = 0;
        while (done < frames && !m_AtChainEnd)
        {
            float** pcm = nullptr;
            int section = 0;
            // Gives at most 4096 frames at a time and often fewer, hence the loop. The samples
            // stay in the library's own buffers, one array per channel, and have to be copied out
            // before the next call.
            long n = ov_read_float(&m_File, &pcm, static_cast<int>(std::min<uint32_t>(frames - done, 4096)), &section);
            // A gap in the data, from lost or damaged pages: the library has moved past it and can
            // go on, so the sound continues with what follows.
            if (n == OV_HOLE)
                continue;
            if (n < 0)
            {
                *got = done;
                // The library has one kind of read error for both cases, so the source is asked
                // what happened. kResultNotReady is answered only if the source saw that result
                // and its cancel flag is set; otherwise the data counts as bad.
                return m_Source->m_SawNotReady && m_Source->m_Cancel != nullptr && m_Source->m_Cancel->load() ? kResultNotReady : kResultFileBad;
            }
            if (n == 0)
                break;
            // A chained file whose next section has another rate or channel count: the sound is
            // the sections before it (their frames already given), and ends here.
            if (section >= m_KeptSections || !SameLayout(ov_info(&m_File, -1)))
            {
                // The frames just decoded belong to the next section and are dropped. The flag
                // makes later reads give 0 frames and the end, until a Seek clears it.
                m_AtChainEnd = true;
                break;
            }
            // Interleaves the channels: with done = 100 in stereo, frame 3 of channel 1 goes to
            // out[207].
            for (long f = 0; f < n; ++f)
                for (int c = 0; c < m_Channels; ++c)
                    out[(static_cast<size_t>(done) + f) * m_Channels + c] = pcm[c][f];
            done += static_cast<uint32_t>(n);
        }
        *got = done;
        return done < frames ? kResultEndOfFile : kResultOk;
    }
    Result Seek(uint64_t frame) override
    {
        if (ov_seekable(&m_File) == 0)
            return frame == 0 && m_Fresh ? kResultOk : kResultFileCouldNotSeek;
        // The length covers the kept sections alone, so this also stops a seek from landing deep
        // in a section that Read would refuse.
        if (frame > m_LengthFrames)
            return kResultFileCouldNotSeek;
        m_Fresh = false;
        if (ov_pcm_seek(&m_File, static_cast<ogg_int64_t>(frame)) != 0)
            return kResultFileCouldNotSeek;
        m_AtChainEnd = false;
        return kResultOk;
    }
    // Buffers are sized for the first section's channels and played at its rate, so any section
    // with another layout has to be left out. Missing information counts as a difference.
    bool SameLayout(const vorbis_info* info) const { return info != nullptr && info->channels == m_Channels && info->rate == m_Rate; }
    OggVorbis_File m_File{};
    bool m_Open = false;
    bool m_Fresh = true;
    // Sections of a seekable chain that share the first one's layout; a file read without
    // seeking finds a change of layout only when it reaches it.
    int m_KeptSections = INT_MAX;
    bool m_AtChainEnd = false;
};

Result OpenVorbis(std::unique_ptr<ByteSource>& source, const DecoderRequest& request, std::unique_ptr<Decoder>* decoder)
{
    auto vorbis = std::make_unique<VorbisDecoder>();
    // The object stays at the same address when its unique_ptr moves, so the raw pointer given to
    // the library below remains valid, also after the decoder is handed to the caller.
    vorbis->m_Source = std::move(source);
    // There is no close callback: the decoder owns the source, and ov_clear must not release it.
    ov_callbacks callbacks{&VorbisDecoder::ReadCallback, &VorbisDecoder::SeekCallback, nullptr, &VorbisDecoder::TellCallback};
    // Without a seek function the library treats the stream as unseekable and reads it straight
    // through, which avoids looking for an end that is not known.
    if (vorbis->m_Source->Size() == 0)
        callbacks.seek_func = nullptr;
    int r = ov_open_callbacks(vorbis->m_Source.get(), &vorbis->m_File, nullptr, 0, callbacks);
    if (r != 0)
    {
        Result answer = vorbis->m_Source->m_SawNotReady ? kResultNotReady : (r == OV_ENOTVORBIS ? kResultUnsupportedFormat : kResultFileBad);
        // Given back so that OpenDecoder can probe for another type. The refusals after a
        // successful open do not do this: the source goes away with the decoder, and OpenDecoder
        // returns their answer as final.
        source = std::move(vorbis->m_Source);
        return Refuse(request, answer, r == OV_ENOTVORBIS ? "not an Ogg Vorbis stream, or its headers are cut short" : "damaged Ogg Vorbis headers");
    }
    vorbis->m_Open = true;
    vorbis_info* info = ov_info(&vorbis->m_File, -1);
    if (info == nullptr)
        return Refuse(request, kResultFileBad, "no Vorbis stream information");
    if (info->channels < 1 || info->channels > kMaxInputChannels)
        return Refuse(request, kResultFileBad, Number(static_cast<uint64_t>(std::max(info->channels, 0))) + " channels (1 to " + Number(kMaxInputChannels) + ")");
    if (info->rate < kMinRate || info->rate > kMaxRate)
        return Refuse(request, kResultFileBad, "a rate of " + Number(static_cast<uint64_t>(std::max(info->rate, 0L))) + " Hz (" + Number(kMinRate) + " to " +
                                                   Number(kMaxRate) + ")");
    vorbis->m_Type = kSoundTypeOggVorbis;
    vorbis->m_Format = kFormatFloat;
    vorbis->m_Channels = info->channels;
    vorbis->m_Rate = static_cast<int>(info->rate);
    // A nominal depth: the samples handed out are 32-bit floats, so buffers must be sized from
    // m_Format, not from this.
    vorbis->m_Bits = 16;
    // Negative for a stream that cannot seek, which leaves the length unknown below. For one that
    // can, the sum over the kept sections replaces it.
    ogg_int64_t total = ov_pcm_total(&vorbis->m_File, -1);
    if (ov_seekable(&vorbis->m_File) != 0)
    {
        // The length of the leading sections that keep the first one's rate and channels.
        total = 0;
        const long sections = ov_streams(&vorbis->m_File);
        int kept = 0;
        for (; kept < sections && vorbis->SameLayout(ov_info(&vorbis->m_File, kept)); ++kept)
        {
            const ogg_int64_t frames = ov_pcm_total(&vorbis->m_File, kept);
            if (frames < 0)
                return kResultFileBad;
            total += frames;
        }
        // With sections of 44100, 44100 and 48000 Hz, all stereo, kept is 2: the length covers the
        // first two and the remark names section 3 of 3.
        vorbis->m_KeptSections = kept;
        if (kept < sections)
            Refuse(request, kResultOk, "section " + Number(static_cast<uint64_t>(kept) + 1) + " of the " + Number(static_cast<uint64_t>(sections)) +
                                           " chained ones changes the rate or channels: the sound ends before it");
    }
    vorbis->m_LengthKnown = total >= 0;
    vorbis->m_LengthFrames = total >= 0 ? static_cast<uint64_t>(total) : 0;
    *decoder = std::move(vorbis);
    return kResultOk;
}

// MPEG layers 1-3 through libmpg123 with the byte source as its reader.
class MpegDecoder final : public Decoder
{
public:
    ~MpegDecoder() override
    {
        if (m_Handle != nullptr)
        {
            // Runs while the source still exists, either in the base class or, after a failed
            // open, back with the caller. The handle goes before either lets go of it.
            mpg123_close(m_Handle);
            mpg123_delete(m_Handle);
        }
    }
    static ssize_t ReadCallback(void* self, void* buffer, size_t bytes)
    {
        auto* source = static_cast<ByteSource*>(self);
        uint32_t got = 0;
        Result r = source->ReadFully(buffer, static_cast<uint32_t>(std::min<size_t>(bytes, 1u << 30)), &got);
        // Bytes that arrived before the source stopped being ready are still handed over; a call
        // that gets none reports the failure. A bad file is an error even if some bytes came with
        // it.
        if (r == kResultFileBad || (r == kResultNotReady && got == 0))
            return -1;
        return static_cast<ssize_t>(got);
    }
    static off_t SeekCallback(void* self, off_t offset, int whence)
    {
        auto* source = static_cast<ByteSource*>(self);
        int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(source->Tell()) : static_cast<int64_t>(source->Size());
        if (whence == SEEK_END && source->Size() == 0)
            return -1;
        int64_t target = base + offset;
        if (target < 0 || source->Seek(static_cast<uint64_t>(target)) != kResultOk)
            return -1;
        return static_cast<off_t>(target);
    }
    Result Read(void* target, uint32_t frames, uint32_t* got) override
    {
        uint8_t* out = static_cast<uint8_t*>(target);
        size_t frameBytes = sizeof(float) * static_cast<size_t>(m_Channels);
        size_t wanted = frames * frameBytes;
        size_t done = 0;
        while (done < wanted)
        {
            size_t n = 0;
            int r = mpg123_read(m_Handle, out + done, wanted - done, &n);
            done += n;
            if (r == MPG123_OK || r == MPG123_NEW_FORMAT)
            {
                // A new format notice does not end the sound by itself, since the library can give
                // one when the layout is the same. Only another rate or channel count ends it, as
                // the frame size and the reported rate are fixed at opening.
                if (r == MPG123_NEW_FORMAT && !SameFormat())
                    break;
                continue;
            }
            if (r == MPG123_DONE)
                break;
            if (r == MPG123_NEED_MORE)
                break;
            // A damaged frame: libmpg123 resynchronises on the next read unless the error is fatal.
            if (n == 0 && ++m_Errors > 64)
            {
                *got = static_cast<uint32_t>(done / frameBytes);
                return kResultFileBad;
            }
        }
        // Whole frames only; a partial frame (none expected with float output) is dropped.
        *got = static_cast<uint32_t>(done / frameBytes);
        return done < wanted ? kResultEndOfFile : kResultOk;
    }
    bool SameFormat()
    {
        long rate = 0;
        int channels = 0, encoding = 0;
        return mpg123_getformat(m_Handle, &rate, &channels, &encoding) == MPG123_OK && rate == m_Rate && channels == m_Channels;
    }
    Result Seek(uint64_t frame) override
    {
        return mpg123_seek(m_Handle, static_cast<off_t>(frame), SEEK_SET) >= 0 ? kResultOk : kResultFileCouldNotSeek;
    }
    mpg123_handle* m_Handle = nullptr;
    // Failed reads that yielded no bytes, counted over the decoder's whole life, as neither a good
    // read nor a Seek resets it. The 65th makes Read give up with kResultFileBad, so a long
    // damaged stretch cannot keep it looping.
    int m_Errors = 0;
};

Result OpenMpeg(std::unique_ptr<ByteSource>& source, const DecoderRequest& request, std::unique_ptr<Decoder>* decoder)
{
    static std::once_flag once;
    // The library's global setup has to come before the first handle, and call_once keeps two
    // threads that open sounds at once from both running it.
    std::call_once(once, [] { mpg123_init(); });
    int error = 0;
    auto mpeg = std::make_unique<MpegDecoder>();
    mpeg->m_Handle = mpg123_new(nullptr, &error);
    if (mpeg->m_Handle == nullptr)
        return kResultOutOfMemory;
    mpg123_param(mpeg->m_Handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clears the default output formats, then allows 32-bit float alone, in mono and stereo at
    // each rate the library knows. Read computes its frame size from sizeof(float), so no other
    // encoding may come out. This has to be settled before the stream is opened.
    mpg123_format_none(mpeg->m_Handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(mpeg->m_Handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    mpeg->m_Source = std::move(source);
    // A source of unknown size gets no seek callback, so it is read straight through. The last
    // argument, a cleanup function, stays null because m_Source owns the source.
    mpg123_replace_reader_handle(mpeg->m_Handle, &MpegDecoder::ReadCallback, mpeg->m_Source->Size() != 0 ? &MpegDecoder::SeekCallback : nullptr, nullptr);
    if (mpg123_open_handle(mpeg->m_Handle, mpeg->m_Source.get()) != MPG123_OK)
    {
        source = std::move(mpeg->m_Source);
        return Refuse(request, kResultFileBad, "cannot be opened as MPEG audio");
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    // Makes the library read up to the first audio frame, so this is where data that is not MPEG
    // is found out. The source is then given back for probing.
    if (mpg123_getformat(mpeg->m_Handle, &rate, &channels, &encoding) != MPG123_OK)
    {
        Result answer = mpeg->m_Source->m_SawNotReady ? kResultNotReady : kResultUnsupportedFormat;
        source = std::move(mpeg->m_Source);
        return Refuse(request, answer, "no MPEG audio frame found");
    }
    if (channels < 1 || channels > 2 || rate < kMinRate || rate > kMaxRate || encoding != MPG123_ENC_FLOAT_32)
        return Refuse(request, kResultFileBad, "MPEG audio of " + Number(static_cast<uint64_t>(std::max(channels, 0))) + " channels at " +
                                                   Number(static_cast<uint64_t>(std::max(rate, 0L))) + " Hz, which cannot be decoded to float samples");
    mpg123_frameinfo info{};
    mpg123_info(mpeg->m_Handle, &info);
    mpeg->m_Type = kSoundTypeMPEG;
    mpeg->m_Format = kFormatFloat;
    mpeg->m_Channels = channels;
    mpeg->m_Rate = static_cast<int>(rate);
    mpeg->m_Bits = 16;
    if ((request.mode & kModeAccurateTime) != 0 && mpeg->m_Source->Size() != 0)
    {
        // Goes through the whole stream to count its frames, which costs a full read of the
        // source. Without it the length below can be an estimate.
        if (mpg123_scan(mpeg->m_Handle) != MPG123_OK)
            return Refuse(request, kResultFileBad, "the MPEG stream cannot be scanned for its length");
    }
    off_t length = mpg123_length(mpeg->m_Handle);
    mpeg->m_LengthKnown = length > 0;
    mpeg->m_LengthFrames = length > 0 ? static_cast<uint64_t>(length) : 0;
    *decoder = std::move(mpeg);
    return kResultOk;
}

// Tracker modules through libopenmpt, rendered as stereo float at the mixing rate.
class TrackerDecoder final : public Decoder
{
public:
    ~TrackerDecoder() override
    {
        if (m_Module != nullptr)
            openmpt_module_destroy(m_Module);
    }
    Result Read(void* target, uint32_t frames, uint32_t* got) override
    {
        float* out = static_cast<float*>(target);
        // The library renders a short tail past the song's end; the sound ends with its song.
        uint32_t wanted = frames;
        // With 100000 frames in the song and 98000 rendered, a request for 4096 is cut to 2000,
        // and the return below reports the end. The inner min keeps the subtraction from wrapping
        // if m_Rendered is past the length.
        if (m_LengthKnown)
            wanted = static_cast<uint32_t>(std::min<uint64_t>(frames, m_LengthFrames - std::min(m_LengthFrames, m_Rendered)));
        uint32_t done = 0;
        while (done < wanted)
        {
            size_t n = openmpt_module_read_interleaved_float_stereo(m_Module, m_Rate, wanted - done, out + static_cast<size_t>(done) * 2);
            if (n == 0)
                break;
            done += static_cast<uint32_t>(n);
        }
        m_Rendered += done;
        *got = done;
        return done < frames ? kResultEndOfFile : kResultOk;
    }
    Result Seek(uint64_t frame) override
    {
        openmpt_module_set_position_seconds(m_Module, static_cast<double>(frame) / m_Rate);
        // Read works out what is left of the song from this count, so it has to follow every
        // change of position.
        m_Rendered = frame;
        return kResultOk;
    }
    openmpt_module* m_Module = nullptr;
    uint64_t m_Rendered = 0;
};

int IgnoreOpenmptError(int, void*)
{
    return OPENMPT_ERROR_FUNC_RESULT_NONE;
}

Result OpenTracker(std::unique_ptr<ByteSource>& source, const DecoderRequest& request, std::unique_ptr<Decoder>* decoder)
{
    // Modules are read whole: the library needs every byte before it can play.
    uint64_t size = source->Size();
    std::vector<uint8_t> bytes;
    if (size != 0)
    {
        // The limit is 256 MiB, checked before the buffer is allocated.
        if (size > (256u << 20))
            return kResultFileBad;
        bytes.resize(static_cast<size_t>(size));
        uint32_t got = 0;
        Result r = source->ReadFully(bytes.data(), static_cast<uint32_t>(size), &got);
        if (r == kResultNotReady)
            return r;
        // A short read is no failure here: the library gets the bytes that came and decides
        // whether they make a module.
        bytes.resize(got);
    }
    else
    {
        uint8_t chunk[65536];
        // The size is unknown, so the data is gathered in 64 KiB pieces until a read reports
        // anything but kResultOk or 256 MiB are held. The bytes of the last, short piece are added
        // before its result is looked at.
        while (bytes.size() < (256u << 20))
        {
            uint32_t got = 0;
            Result r = source->ReadFully(chunk, sizeof chunk, &got);
            bytes.insert(bytes.end(), chunk, chunk + got);
            if (r == kResultNotReady)
                return r;
            if (r != kResultOk)
                break;
        }
    }
    int error = 0;
    // `bytes` is freed when this function returns; libopenmpt does not need the file data once the
    // module is built.
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), &openmpt_log_func_silent, nullptr, &IgnoreOpenmptError, nullptr, &error, nullptr, nullptr);
    if (module == nullptr)
        return kResultUnsupportedFormat;
    auto tracker = std::make_unique<TrackerDecoder>();
    tracker->m_Module = module;
    // Plays the song once. Where the duration is unknown, Read relies on the library running out
    // of frames to find the end.
    openmpt_module_set_repeat_count(module, 0);
    const char* kind = openmpt_module_get_metadata(module, "type");
    std::string type = kind != nullptr ? kind : "";
    // The string belongs to the library and has been copied into `type` above, so it can be
    // released here.
    openmpt_free_string(kind);
    // Any other module type the library can load is reported as MOD.
    tracker->m_Type = type == "it" ? kSoundTypeIT : type == "s3m" ? kSoundTypeS3M : type == "xm" ? kSoundTypeXM : kSoundTypeMOD;
    tracker->m_Format = kFormatFloat;
    tracker->m_Channels = 2;
    tracker->m_Rate = request.trackerRate;
    tracker->m_Bits = 16;
    double seconds = openmpt_module_get_duration_seconds(module);
    tracker->m_LengthKnown = seconds > 0;
    // Rounded to the nearest frame: at 48000 Hz, 2.00002 seconds is 96000.96 frames and becomes
    // 96001.
    tracker->m_LengthFrames = seconds > 0 ? static_cast<uint64_t>(seconds * request.trackerRate + 0.5) : 0;
    tracker->m_Source = std::move(source);
    *decoder = std::move(tracker);
    return kResultOk;
}

bool IsTrackerType(SoundType type)
{
    return type == kSoundTypeIT || type == kSoundTypeMOD || type == kSoundTypeS3M || type == kSoundTypeXM;
}

// What the first bytes say the data is.
SoundType Probe(ByteSource& source)
{
    uint8_t head[2048];
    uint32_t got = 0;
    if (source.Seek(0) != kResultOk)
        return kSoundTypeUnknown;
    source.ReadFully(head, sizeof head, &got);
    // Puts the source back at its start for the decoder that is tried next.
    source.Seek(0);
    if (got >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        return kSoundTypeWAV;
    if (got >= 4 && std::memcmp(head, "OggS", 4) == 0)
        return kSoundTypeOggVorbis;
    if (got >= 3 && std::memcmp(head, "ID3", 3) == 0)
        return kSoundTypeMPEG;
    if (got > 0)
    {
        int answer = openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_DEFAULT, head, got, source.Size(), &openmpt_log_func_silent, nullptr, &IgnoreOpenmptError, nullptr, nullptr, nullptr);
        if (answer == OPENMPT_PROBE_FILE_HEADER_RESULT_SUCCESS)
            return kSoundTypeMOD; // the module's own type is read once it is open
    }
    // Tested last because eleven set bits are a weak sign that other data can show by chance. FF
    // FB passes, since FB & E0 is E0; FF D8 does not, as D8 & E0 is C0.
    if (got >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0)
        return kSoundTypeMPEG;
    return kSoundTypeUnknown;
}

Result OpenAs(SoundType type, std::unique_ptr<ByteSource>& source, const DecoderRequest& request, std::unique_ptr<Decoder>* decoder)
{
    // A source that cannot seek is still accepted if nothing has been read from it yet.
    if (source->Seek(0) != kResultOk && source->Tell() != 0)
        return kResultFileCouldNotSeek;
    switch (type)
    {
    case kSoundTypeWAV: return OpenWav(source, request, decoder);
    case kSoundTypeOggVorbis: return OpenVorbis(source, request, decoder);
    case kSoundTypeMPEG:
    case kSoundTypeAudioQueue: return OpenMpeg(source, request, decoder);
    case kSoundTypeRaw: return OpenRaw(source, request, decoder);
    default:
        if (IsTrackerType(type))
            return OpenTracker(source, request, decoder);
        return kResultUnsupportedFormat;
    }
}
} // namespace

Result OpenDecoder(std::unique_ptr<ByteSource> source, const DecoderRequest& request, std::unique_ptr<Decoder>* decoder)
{
    if ((request.mode & kModeOpenRaw) != 0 || request.suggestedType == kSoundTypeRaw)
        return OpenRaw(source, request, decoder);
    SoundType suggested = request.suggestedType;
    // Types the kit knows by number but has no decoder for.
    if (suggested != kSoundTypeUnknown && suggested != kSoundTypeWAV && suggested != kSoundTypeOggVorbis && suggested != kSoundTypeMPEG &&
        suggested != kSoundTypeAudioQueue && !IsTrackerType(suggested))
        return kResultUnsupportedFormat;
    Result answer = kResultUnsupportedFormat;
    if (suggested != kSoundTypeUnknown)
    {
        answer = OpenAs(suggested, source, request, decoder);
        // kResultNotReady is passed on because the data may still turn out to be the suggested
        // type. A null source means the failed decoder took it along, so there is nothing to
        // probe.
        if (answer == kResultOk || answer == kResultNotReady || source == nullptr)
            return answer;
    }
    SoundType probed = Probe(*source);
    // The probe may have seen too few bytes, so an unknown type is not yet a verdict on the data.
    if (source->m_SawNotReady && probed == kSoundTypeUnknown)
        return kResultNotReady;
    // Probing led back to a decoder that has already failed, so the first answer and its text
    // stand. Tracker types count as one here because Probe reports them all as MOD and one
    // function opens them; an audio queue likewise goes through the MPEG decoder.
    if (probed == kSoundTypeUnknown || (probed == suggested) || (IsTrackerType(probed) && IsTrackerType(suggested)) ||
        (probed == kSoundTypeMPEG && suggested == kSoundTypeAudioQueue))
        return suggested != kSoundTypeUnknown ? answer : Refuse(request, kResultUnsupportedFormat, "not a sound the decoders know");
    // What the suggested type's decoder found wrong no longer applies.
    if (request.problem != nullptr)
        request.problem->clear();
    return OpenAs(probed, source, request, decoder);
}

} // namespace Detail

using namespace Detail;

Result CheckEncodedSound(const void* data, uint64_t size, SoundType suggested, EncodedSoundCheck* check)
{
    if (check == nullptr || data == nullptr)
        return kResultInvalidParameter;
    *check = EncodedSoundCheck();
    std::string problem;
    // Each exit after this point goes through here, so the text reaches the caller whatever the
    // result. A long text is cut to fit the array and still ends in a null.
    auto answer = [&](Result result) {
        std::snprintf(check->problem, sizeof check->problem, "%s", problem.c_str());
        return result;
    };
    if (size == 0)
    {
        problem = "no bytes";
        return answer(kResultFileBad);
    }
    DecoderRequest request;
    request.suggestedType = suggested;
    request.problem = &problem;
    std::unique_ptr<Decoder> decoder;
    Result r = OpenDecoder(OpenMemorySource(static_cast<const uint8_t*>(data), size), request, &decoder);
    if (r != kResultOk)
    {
        if (problem.empty())
            problem = ResultText(r);
        return answer(r);
    }
    check->type = decoder->m_Type;
    check->channels = decoder->m_Channels;
    check->rate = decoder->m_Rate;
    // A part of the data the sound plays past, found while opening.
    const std::string opened = problem;
    constexpr uint32_t kChunkFrames = 4096;
    // Read writes up to kChunkFrames whole frames: stereo float takes 4096 * 2 * 4 = 32768 bytes.
    std::vector<uint8_t> buffer(static_cast<size_t>(kChunkFrames) * decoder->m_Channels * BytesPerSample(decoder->m_Format));
    while (true)
    {
        uint32_t got = 0;
        const Result d = decoder->Read(buffer.data(), kChunkFrames, &got);
        // Counted before the result is looked at, because the last read can bring frames together
        // with the end: 10000 frames arrive as 4096, 4096 and 1808 with kResultEndOfFile.
        check->frames += std::min(got, kChunkFrames);
        if (d == kResultEndOfFile)
            break;
        if (d != kResultOk)
        {
            problem = "damaged data after frame " + Number(check->frames);
            return answer(kResultFileBad);
        }
        // Bounds the work for a sound that goes on without an end.
        if (check->frames > (1ull << 31))
        {
            problem = "more than 2^31 frames";
            return answer(kResultOutOfMemory);
        }
    }
    problem = opened;
    // Data that decodes to its end still fails the check if opening left a remark, such as a data
    // chunk longer than the file. The type, rate, channels and frame count are filled in even
    // then.
    return answer(problem.empty() ? kResultOk : kResultFileBad);
}
} // namespace AudioKit
