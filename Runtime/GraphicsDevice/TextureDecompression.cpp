/*
 * Decodes compressed texture levels on the CPU into RGBA8 pixels. DecompressNativeTextureFormat
 * picks a decoder by format number: DXT, ETC1 and ATC run a per-block function through
 * DecodeBlockImage, which walks the 4 x 4 blocks and clips them to the image, while PVRTC and ETC2
 * go to decoders that take the whole level. CanDecompressTextureFormat and GetCompressedDataSize
 * let a caller check the format and the data size beforehand.
 */
#include "Runtime/GraphicsDevice/TextureDecompression.h"

#include "Runtime/GraphicsDevice/ATCDecoder.h"
#include "Runtime/GraphicsDevice/DXTDecoder.h"
#include "Runtime/GraphicsDevice/ETCDecoder.h"
#include "Runtime/GraphicsDevice/PVRTCDecoder.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"

#include <algorithm>
#include <cstring>

bool DecodeBlockImage(BlockDecoder decoder, int blockBytes, const uint8_t* source, size_t sourceSize, int width,
                      int height, uint8_t* destination)
{
    if (width <= 0 || height <= 0 || source == nullptr)
        return false;
    const size_t blocksX = (size_t(width) + 3) / 4, blocksY = (size_t(height) + 3) / 4;
    // Dividing the source size, instead of multiplying the block count by the block size, avoids
    // an overflow in that product. A 6 x 6 image has 2 x 2 blocks; at 8 bytes a block, 31 bytes
    // hold only 3 whole blocks and are refused.
    if (sourceSize / size_t(blockBytes) < blocksX * blocksY)
        return false;
    uint8_t texels[64];
    for (size_t by = 0; by < blocksY; ++by)
        for (size_t bx = 0; bx < blocksX; ++bx)
        {
            decoder(source + (by * blocksX + bx) * size_t(blockBytes), texels);
            // The last blocks of a row or column can reach past the image: at width 6 the second
            // block keeps 6 - 4 = 2 columns. Copying 4 would spill into the next row, or past the
            // buffer on the last one.
            const size_t columns = std::min<size_t>(4, size_t(width) - bx * 4);
            const size_t rows = std::min<size_t>(4, size_t(height) - by * 4);
            for (size_t y = 0; y < rows; ++y)
                std::memcpy(destination + ((by * 4 + y) * size_t(width) + bx * 4) * 4, texels + y * 16, columns * 4);
        }
    return true;
}

size_t GetCompressedDataSize(int format, int width, int height)
{
    if (!CanDecompressTextureFormat(format) || width <= 0 || height <= 0)
        return 0;
    return size_t(CalculateImageSize(width, height, format));
}

bool CanDecompressTextureFormat(int format)
{
    return (format >= kTexFormatDXT1 && format <= kTexFormatDXT5) ||
           (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatATC_RGBA8) ||
           (format >= kTexFormatETC2_RGB && format <= kTexFormatETC2_RGBA8);
}

bool DecompressNativeTextureFormat(int format, int width, int height, const uint8_t* source, size_t sourceSize,
                                   uint8_t* destination)
{
    switch (format)
    {
    case kTexFormatDXT1:
        return DecodeBlockImage(&DecodeDXT1Block, 8, source, sourceSize, width, height, destination);
    case kTexFormatDXT3:
        return DecodeBlockImage(&DecodeDXT3Block, 16, source, sourceSize, width, height, destination);
    case kTexFormatDXT5:
        return DecodeBlockImage(&DecodeDXT5Block, 16, source, sourceSize, width, height, destination);
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
        // PVRTC texels blend neighbouring blocks, so the level is decoded as a whole; the flag
        // tells 2-bit data from 4-bit.
        return DecodePVRTC(true, source, sourceSize, width, height, destination);
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return DecodePVRTC(false, source, sourceSize, width, height, destination);
    case kTexFormatETC_RGB4:
        return DecodeBlockImage(&DecodeETC1Block, 8, source, sourceSize, width, height, destination);
    case kTexFormatATC_RGB4:
        return DecodeBlockImage(&DecodeATCRGBBlock, 8, source, sourceSize, width, height, destination);
    case kTexFormatATC_RGBA8:
        return DecodeBlockImage(&DecodeATCInterpolatedAlphaBlock, 16, source, sourceSize, width, height, destination);
    case kTexFormatETC2_RGB:
        return DecompressETC2RGB(destination, source, sourceSize, width, height);
    case kTexFormatETC2_RGBA1:
        return DecompressETC2RGBA1(destination, source, sourceSize, width, height);
    case kTexFormatETC2_RGBA8:
        return DecompressETC2RGBA8(destination, source, sourceSize, width, height);
    default:
        return false;
    }
}
