// The image decoders over arbitrary bytes. The first byte picks the decoder: PNG, JPEG, or a
// compressed block format whose size comes from the next two bytes; the rest is the data.
#include "Runtime/GraphicsDevice/TextureDecompression.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/ImageDecoding.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
struct Buffer
{
    std::vector<uint8_t> pixels;
    static PixelImage Prepare(void* context, int width, int height, int format)
    {
        // Keep a session's memory bounded; the decoders' own limits are far larger.
        if (size_t(width) * size_t(height) > 4096u * 4096u)
            return PixelImage();
        Buffer* self = static_cast<Buffer*>(context);
        self->pixels.assign(size_t(width) * height * GetBytesPerPixel(format), 0);
        return PixelImage(width, height, ComputeRowBytes(width, format), format, self->pixels.data());
    }
};

const int kBlockFormats[] = {kTexFormatDXT1,       kTexFormatDXT3,       kTexFormatDXT5,      kTexFormatPVRTC_RGB2,
                             kTexFormatPVRTC_RGBA4, kTexFormatETC_RGB4,   kTexFormatATC_RGB4,  kTexFormatATC_RGBA8,
                             kTexFormatETC2_RGB,    kTexFormatETC2_RGBA1, kTexFormatETC2_RGBA8};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t selector = data[0];
    Buffer buffer;
    const ImageDecodeTarget target{&buffer, &Buffer::Prepare};
    if (selector < 96)
        DecodePNGImage(data + 1, size - 1, target);
    else if (selector < 192)
        DecodeJPEGImage(data + 1, size - 1, target);
    else if (size >= 3)
    {
        const int format = kBlockFormats[selector % (sizeof(kBlockFormats) / sizeof(kBlockFormats[0]))];
        const int width = 1 + (data[1] & 0x7F), height = 1 + (data[2] & 0x7F);
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        DecompressNativeTextureFormat(format, width, height, data + 3, size - 3, pixels.data());
    }
    return 0;
}
