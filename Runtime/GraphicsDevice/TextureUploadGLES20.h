#pragma once

#include <cstddef>
#include <cstdint>

// Texture upload, software decompression and read-back on the OpenGL ES 2.0 device. The device's
// UploadTexture2D, UploadTextureSubData2D, UploadTextureCube and ReadbackImage slots forward
// here with the GL texture their texture ID maps to. These functions bind that texture on unit
// 0 themselves, so the caller's record of what is bound on unit 0 is stale afterwards. They read
// the capability record (g_DeviceCaps) and need the device's GL context current.

// The format to upload `format` as. `compressed` tells whether that is a compressed upload;
// `decompress` whether the data must be decoded in software first (the result is then RGBA32).
int GetUploadFormat(int format, bool& compressed, bool& decompress);

// GL internal format and byte size of a compressed level; internal format 0 or less when the
// format has none in the chosen colour column.
void GetCompressedImageInfo(int format, bool sRGB, int width, int height, int& internalFormat, int& byteSize);

// Uploads `mipCount` levels packed one after another in `data` (each sized by the format's
// size rule), skipping the first `levelsToSkip` and any larger than the device's maximum size.
// Colour spaces 1 and 2 use the sRGB formats. Returns the bytes of all levels of the source (the
// texture memory to account), or 0 when nothing was uploaded because of an error.
size_t UploadTexture2DGLES20(unsigned glTexture, int dimension, const uint8_t* data, int width, int height,
                             int format, int mipCount, int levelsToSkip, int colorSpace);

// Replaces a rectangle of one level; nothing when glTexture is 0. A format the device takes
// compressed is replaced in whole 4 x 4 blocks at offsets that are multiples of 4 (DXT, ATC,
// EAC and ETC2); other rectangles, and PVRTC and ETC textures, are refused with a message. A
// format decoded in software takes any rectangle.
void UploadTextureSubData2DGLES20(unsigned glTexture, const uint8_t* data, int mipLevel, int x, int y, int width,
                                  int height, int format, int colorSpace);

// Uploads six square faces of `faceSize` with their mip levels, face i starting at
// data + i x bytesPerFace. Returns the bytes of all faces' levels.
size_t UploadTextureCubeGLES20(unsigned glTexture, const uint8_t* data, int bytesPerFace, int faceSize, int format,
                               int mipCount, int colorSpace);

// Reads the rectangle (x, y, width, height) of the current framebuffer into an image of
// `format` (Alpha8, RGB24, RGBA32, ARGB32 or RGB565) at (destinationX, destinationY). False for
// other formats and for rectangles outside the image.
bool ReadbackImageGLES20(int format, int imageWidth, int imageHeight, int imageRowBytes, uint8_t* imageData, int x,
                         int y, int width, int height, int destinationX, int destinationY);
