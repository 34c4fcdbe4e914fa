#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Textures/PixelImage.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>
#include <vector>

// Bits of Texture2D::InitTexture's flags.
enum TextureInitFlags
{
    kTextureInitMipMap = 1,
    kTextureInitKeepStorage = 4,
    kTextureInitUploadFlag = 8
};

// A texture that holds its own pixels: `m_ImageCount` images one after another, each with an
// optional mip chain (largest level first), in any TextureFormat.
class Texture2D : public Texture
{
public:
    static constexpr int kClassID = 28;

    // Takes the second (padded) device texture ID too.
    Texture2D(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    void Reset() override;
    // Loading thread, once the object is read: queues the texture for UploadQueuedTextures.
    void AwakeAfterLoadThreaded() override;
    // Uploads what was loaded or made, unless there is nothing to upload: mode 0 (made from
    // code) or 4 (a copy) without pixels, or a mode with bit 2 on a texture already uploaded.
    void AwakeAfterLoad(int awakeMode) override;

    int GetDimension() const override { return m_TextureDimension; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetGLWidth() const override { return m_DeviceWidth; }
    int GetGLHeight() const override { return m_DeviceHeight; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override;

    // Sizes above 10000 (negative ones included) and invalid formats fail with a message; sizes
    // whose storage overflows fail silently. The new storage is filled with 205. With a native
    // texture (a GL texture name made outside the engine) no storage is made: the texture ID
    // stands for that texture from then on, and the engine never deletes it.
    virtual bool InitTexture(int width, int height, int format, int flags = 0, int imageCount = 1,
                             uintptr_t nativeTexture = 0);
    // InitTexture's checks of its arguments, with its messages, for a caller that takes the pixel
    // lock before InitTexture.
    bool InitArgumentsAreValid(int width, int height, int format) const;
    // Makes the texture ID stand for a GL texture made outside the engine, replacing whatever it
    // stood for (the engine's own device texture is deleted). Nothing without a device.
    void UpdateExternalTexture(uintptr_t nativeTexture);
    bool IsExternalTexture() const { return m_IsExternal; }
    // Rewrites levels 1 and up of every image from level 0.
    virtual void RebuildMipMap();
    // Uploads every image with its mip chain from the master texture limit on: the texture's
    // own pixels where the device takes its size, else a copy scaled to the device size and a
    // second, padded copy for the padded texture. A texture that is not readable gives its
    // pixels up afterwards.
    virtual void UploadTexture(bool dontUseSubImage);
    // Mips rebuilt from level 0, then uploaded.
    void UpdateImageData();
    void UpdateImageDataDontTouchMipmap();

    TextureID GetActiveTextureID() const override;
    TextureID GetUnscaledTextureID() const { return m_UnscaledTextureID; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsUnscaledUploaded() const { return m_UnscaledUploaded; }
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    // Copies a rectangle of the current render target into level 0 of the image at (destX,
    // destY), clipped to the texture; flip turns the written rectangle upside down. RGB24 and
    // ARGB32 (and Alpha8 on the OpenGL ES 2.0 device). Nothing is uploaded. False, logged, on
    // bad arguments.
    bool ReadPixels(int image, int x, int y, int width, int height, int destX, int destY, bool flip,
                    bool recalculateMipMaps);

    int GetTextureFormat() const { return m_TextureFormat; }
    int GetImageCount() const { return m_ImageCount; }
    int GetDataMipCount() const;
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    // The packer's form of dropping readability: not kept on the device either.
    void SetNoLongerReadableOrKept()
    {
        m_IsReadable = false;
        m_KeepOnDevice = false;
    }
    bool GetKeepOnDevice() const { return m_KeepOnDevice; }
    // The device copy is the only copy (a dynamic font's atlas): never given up.
    void SetKeepOnDevice(bool keep) { m_KeepOnDevice = keep; }
    uint8_t* GetRawImageData(int image = 0) const;
    int GetCompleteImageSize() const { return m_CompleteImageSize; }
    // The main thread owns a texture's pixels; the one reader on another thread is a procedural
    // job reading an image input's source. It holds this lock while it reads, and every member
    // that writes, replaces or frees the pixels holds it too, so that a script's SetPixels,
    // Resize or Apply waits for the read. One lock for every texture: such reads are rare and
    // short. It may be taken under the object-creation lock, never the other way round. Nothing
    // logs while holding it: a log runs the script's log handler, which may create objects while
    // a job that holds the creation lock waits for this one. Checks and their messages come first.
    static Mutex& GetPixelAccessMutex();

    // A view of one level of one image; empty without pixels or for compressed formats.
    bool GetImageReference(PixelImage& image, int imageIndex = 0, int mipLevel = 0) const;
    bool CheckPixelAccess() const;
    bool ResizeWithFormat(int width, int height, int format, bool hasMipMap);
    // Rebuilds mips (uncompressed formats, when asked) and marks the texture as changed;
    // makeNoLongerReadable keeps it on the device only.
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    // Compresses nothing on this platform; an unreadable texture logs that it cannot be.
    void Compress(bool highQuality);

    // The textures the loading thread read wait here for the main thread to upload them.
    // QueueForUpload (loading thread) appends one and sleeps 1 ms to pace the thread;
    // UploadQueuedTextures (main thread, from the preload manager) takes the whole queue and
    // uploads each texture that still has pixels, holding the queue's lock through the uploads
    // when they add up to more than 512 KB. A texture destroyed while queued leaves the queue.
    static void QueueForUpload(Texture2D& texture);
    static void UploadQueuedTextures();
    static size_t GetQueuedUploadCount();
    // True when a thread other than the caller holds the queue's lock (what the loading thread
    // would wait for).
    static bool IsUploadQueueLockedByAnotherThread();
    static constexpr int kUploadQueueLockedBatchBytes = 524288;

    void SetPixel(int image, int x, int y, const ColorRGBAf& color);
    ColorRGBAf GetPixel(int image, int x, int y) const;
    ColorRGBAf GetPixelBilinear(int image, float u, float v) const;
    bool GetPixels(int x, int y, int blockWidth, int blockHeight, int mipLevel, ColorRGBAf* colors, int image = 0) const;
    bool SetPixels(int x, int y, int blockWidth, int blockHeight, int colorCount, const ColorRGBAf* colors,
                   int mipLevel = 0, int image = 0);
    bool GetPixels32(int mipLevel, ColorRGBA32* colors) const;
    void SetPixels32(int mipLevel, const ColorRGBA32* colors, int colorCount);
    bool EncodeToPNG(std::vector<uint8_t>& out) const;
    // The pixels to upload: the texture's own data when the device takes its size (and the
    // size is a multiple of the format's block alignment); otherwise two copies at the device
    // size with every image and level: `scaled` (RGBA32 for compressed formats) with each
    // level scaled bilinearly, `padded` in the texture's format with each level copied at its
    // own size and its last column and row repeated (compressed blocks copied, the rest zero).
    struct UploadImages
    {
        bool ownData = true;
        int width = 0, height = 0;
        int scaledFormat = 0;
        int64_t imageSize = 0;       // bytes of one image of the scaled copy
        int64_t paddedImageSize = 0; // bytes of one image of the padded copy
        std::vector<uint8_t> scaled;
        std::vector<uint8_t> padded;
    };
    void PrepareUploadImages(UploadImages& images);
    // The first mip level uploaded: the master texture limit, at most the last level.
    int GetUploadBaseLevel() const;

    // Fills the view from the level closest to its size, scaled bilinearly; compressed levels
    // are decoded first. False (the view untouched) without pixels or a decoder for the format.
    bool ExtractImage(const PixelImage& target, int imageIndex = 0) const;

    // Stored form, one function for every visitor. Reading refuses (fails the reader) a stored
    // byte count that differs from what the size, format, mip chain and image count need.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Texture2D() override;
    void SetUploaded(bool uploaded) { m_Uploaded = uploaded; }
    int GetInitFlags() const { return m_InitFlags; }

private:
    void FreeImageData();
    // Deletes both device textures (when uploaded; an external texture is left to its owner).
    void UnloadDeviceTextures();
    // The ID no longer stands for an external texture.
    void ForgetExternalTexture();
    // One level of a compressed image decoded to RGBA32 at its size raised to the format's
    // minimum block area; false when the format has no decoder.
    bool DecodeCompressedLevel(int imageIndex, int mipLevel, std::vector<uint8_t>& decoded, int& decodeWidth) const;
    bool AllocateImageData(size_t bytes, bool fill);
    void UpdatePowerOfTwo();
    void UpdateDeviceSize();
    // What the stored byte count must be: 0 for a texture whose size, format or counts are not
    // ones InitTexture accepts (so any stored data is refused).
    size_t ExpectedDataSize() const;
    void ReportStoredSizeMismatch(uint32_t stored, size_t expected) const;
    template <class TransferFunction>
    void TransferImageData(TransferFunction& transfer);

    uint8_t* m_ImageData = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    int m_TextureFormat = 5; // ARGB32
    int m_CompleteImageSize = 0;
    int m_ImageCount = 0;
    int m_TextureDimension = 2;
    int m_DeviceWidth = 0;
    int m_DeviceHeight = 0;
    int m_InitFlags = 0;
    bool m_MipMap = false;
    bool m_IsPowerOfTwo = true;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_KeepOnDevice = false;
    bool m_Uploaded = false;
    bool m_UnscaledUploaded = false;
    // The texture ID stands for a GL texture made outside the engine.
    bool m_IsExternal = false;
    TextureID m_UnscaledTextureID = 0;
};

// Fills the texture from PNG or JPEG bytes; bytes neither decoder takes become the 8 x 8 error
// picture. Returns false for that picture (the texture still holds it), true otherwise. The
// compression request is taken only by a device that compresses images as they load (this
// one's OpenGL ES 2.0 device never does, so images load uncompressed).
bool LoadImageIntoTexture2D(Texture2D& texture, const uint8_t* bytes, size_t size, bool compress,
                            bool makeNoLongerReadable);

// Whether a texture of the format asks for compression when an image is loaded into it: the
// three DXT formats.
bool WantsCompressionOnLoad(int format);

// Copies the block rows of a compressed level to the start of the target's block rows; the
// rest of the target is zero. Both levels are CalculateImageSize bytes long.
void CopyCompressedBlocksPadded(int format, const uint8_t* source, int width, int height, uint8_t* target,
                                int targetWidth, int targetHeight);

// Mip levels after the first rebuilt from the one before (bilinear halving; volume slices
// averaged in pairs).
void CreateMipMap(uint8_t* data, int width, int height, int depth, int format);

template <class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Texture::Transfer(transfer);
    if (transfer.IsRemapPPtrTransfer())
        return;
    transfer.Transfer(m_Width, "m_Width", 0x10);
    transfer.Transfer(m_Height, "m_Height", 0x10);
    transfer.Transfer(m_CompleteImageSize, "m_CompleteImageSize", 0x10);
    transfer.Transfer(m_TextureFormat, "m_TextureFormat", 0x1);
    transfer.Transfer(m_MipMap, "m_MipMap", 0x10);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", 0x10);
    transfer.Align();
    transfer.Transfer(m_ImageCount, "m_ImageCount", 0x10);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", 0x1);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    TransferImageData(transfer);
}

template <class TransferFunction>
void Texture2D::TransferImageData(TransferFunction& transfer)
{
    uint32_t size = uint32_t(m_CompleteImageSize) * uint32_t(m_ImageCount);
    transfer.TransferTypeless(size, "image data", 0x1);
    if constexpr (requires { transfer.GetReader().MarkFailed(); })
    {
        if (transfer.HasFailed())
            return;
        const size_t expected = ExpectedDataSize();
        if (size != expected || size_t(m_CompleteImageSize) * size_t(m_ImageCount) != expected)
        {
            ReportStoredSizeMismatch(size, expected);
            transfer.GetReader().MarkFailed();
            return;
        }
        Mutex::AutoLock pixels(GetPixelAccessMutex());
        FreeImageData();
        UnloadDeviceTextures();
        if (!AllocateImageData(size, false))
        {
            transfer.GetReader().MarkFailed();
            return;
        }
        transfer.TransferTypelessData(size, m_ImageData);
        UpdatePowerOfTwo();
        UpdateDeviceSize();
    }
    else
        transfer.TransferTypelessData(size, m_ImageData);
}
