#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 16-bit PCM, channels interleaved.
struct PcmSound
{
    int channels = 0;
    int frequency = 0;
    std::vector<int16_t> samples;
    size_t FrameCount() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

// A RIFF WAVE file of 16-bit PCM (format 1, or the extensible format with the PCM subtype), one
// to eight channels, 1 to 384000 Hz. Chunks it does not need are skipped. False with the reason.
bool ReadWav16(const std::vector<uint8_t>& bytes, PcmSound& out, std::string& error);

// The canonical 44-byte-header WAVE file of the sound.
std::vector<uint8_t> WriteWav16(const PcmSound& sound);

// Ogg Vorbis at a variable-bit-rate quality (-0.1 .. 1.0) in one logical stream with the serial
// given and no comments but the encoder's own, so the same sound always gives the same bytes.
bool EncodeOggVorbis(const PcmSound& sound, float quality, int serial, std::vector<uint8_t>& out, std::string& error);

// Decodes Ogg Vorbis into 16-bit PCM (the builder checks what it wrote, the tests compare).
bool DecodeOggVorbis(const std::vector<uint8_t>& bytes, PcmSound& out, std::string& error);
