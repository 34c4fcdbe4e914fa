// VORTA_OWN_UNIT: its IsPowerOfTwo() is defined by other sources of this library too.
#include "Runtime/Textures/Texture2D.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/TextureDecompression.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PPtrRemapTransfer.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Loading/TypeTreeTransfer.h"
#include "Runtime/Textures/ImageDecoding.h"
#include "Runtime/Textures/PNGEncoding.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TextureImageOperations.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{
// Written over each byte of storage that AllocateImageData is asked to fill, so pixels nobody has
// set yet read the same each time instead of showing leftover memory.
constexpr uint8_t kFreshImageFill = 205;

// A power of two has one bit set, so clearing its lowest bit leaves nothing: 64 & 63 is 0, while
// 100 & 99 is 96. Zero also passes, so a side of 0 does not make a texture count as NPOT; negative
// values fail.
bool IsPowerOfTwo(int v)
{
    return v >= 0 && (v & (v - 1)) == 0;
}

// The textures the loading thread read, waiting for their upload on the main thread.
struct TextureUploadQueue
{
    // Guards the list. It is separate from the pixel mutex, and UploadTexture never takes it, so
    // UploadQueuedTextures may hold it during a whole batch.
    Mutex mutex;
    std::vector<Texture2D*> textures;
    // The size of textures, written under the mutex and read without it, so that a frame with
    // nothing queued does not take the lock.
    std::atomic<size_t> count{0};
};

TextureUploadQueue& GetTextureUploadQueue()
{
    // Never destroyed: a texture may leave it during the process's last destructions.
    static TextureUploadQueue* queue = new TextureUploadQueue();
    return *queue;
}

// Smallest power of two not below v: 100 gives 128, 64 stays 64, and 0 gives 1. The bound at 1 <<
// 30 ends the loop before the shift could overflow an int.
int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v && p < (1 << 30))
        p <<= 1;
    return p;
}

// The size the device holds a texture at: its own, rounded up to the format's block alignment,
// where the device takes NPOT textures (fully for a mip chain, restricted without one) or the
// size is a power of two, else the next power of two.
int DeviceSize(int size, bool powerOfTwo, bool mipMap, int format)
{
    const int alignment = std::max(1, GetBlockAlignment(format));
    // Rounds up to a multiple of the alignment: with blocks of 4, a side of 10 becomes 12. A
    // device without NPOT support then gets 16 instead, and a side of 100 becomes 128.
    const int aligned = (size + alignment - 1) / alignment * alignment;
    if (powerOfTwo || g_DeviceCaps.npotSupport >= (mipMap ? 2 : 1))
        return aligned;
    return NextPowerOfTwo(aligned);
}

// A side of a mip level. A side of 0 stays 0 at every level: the storage of such a texture holds
// no pixels (only the spare one), so no level may be addressed as if it were one pixel wide.
int LevelSide(int size, int mipLevel)
{
    // Halving stops at one pixel: a side of 5 gives 5, 2, 1, 1 and so on.
    return size > 0 ? std::max(1, size >> mipLevel) : 0;
}
} // namespace

void Texture2D::RegisterClass()
{
    // The registration below names Texture as the base class, so the base has to be known first.
    // The check lets it be registered already by another texture class.
    if (Object::FindClassInfo(Texture::kClassID) == nullptr)
        Texture::RegisterClass();
    Object::RegisterClassType(kClassID, Texture::kClassID, "Texture2D", sizeof(Texture2D), ProduceObject<Texture2D>,
                              false);
    ::RegisterTransferFunctions<Texture2D>();
}

void Texture2D::EnrolClass()
{
    Texture::EnrolClass();
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

Texture2D::Texture2D(MemLabelId label, int mode) : Texture(label, mode)
{
    // The second ID is taken at once and kept for the object's whole life, although a texture goes
    // up under it only when UploadTexture has to make a padded copy. Without a device it comes
    // from the process counter, like the base's ID.
    m_UnscaledTextureID = IsGfxDevicePresent() ? GetGfxDevice().CreateTextureID() : GfxDevice::NextTextureID();
}

Texture2D::~Texture2D()
{
    {
        // The texture leaves the upload queue before anything is released; otherwise the next
        // batch would hold a pointer to a destroyed object. The count is refreshed under the same
        // lock to stay equal to the list's size.
        TextureUploadQueue& queue = GetTextureUploadQueue();
        Mutex::AutoLock lock(queue.mutex);
        queue.textures.erase(std::remove(queue.textures.begin(), queue.textures.end(), this), queue.textures.end());
        queue.count.store(queue.textures.size(), std::memory_order_relaxed);
    }
    FreeImageData();
    // Device textures go while both IDs are still owned; only afterwards is the padded ID
    // unregistered and handed back. The main ID belongs to the base class, whose destructor runs
    // after this one.
    UnloadDeviceTextures();
    ForgetExternalTexture();
    UnregisterID(m_UnscaledTextureID, this);
    if (IsGfxDevicePresent())
        GetGfxDevice().FreeTextureID(m_UnscaledTextureID);
    m_UnscaledTextureID = 0;
}

void Texture2D::AwakeAfterLoad(int awakeMode)
{
    Texture::AwakeAfterLoad(awakeMode);
    // In these two modes a texture without pixels is left alone. An unreadable texture loses its
    // pixels in UploadTexture, so one that was already uploaded from the queue arrives here with
    // none, and uploading it would only log an error.
    if ((awakeMode == 0 || awakeMode == 4) && m_ImageData == nullptr)
        return;
    // With this bit set, a texture that is already on the device is not uploaded a second time.
    if ((awakeMode & 2) != 0 && m_Uploaded)
        return;
    UploadTexture(false);
}

TextureID Texture2D::GetActiveTextureID() const
{
    // Where a padded copy exists it is the one to draw with, since it holds the original pixels
    // unstretched; the main ID then holds a version scaled to the device size.
    return m_UnscaledUploaded ? m_UnscaledTextureID : m_TextureID;
}

void Texture2D::ApplySettings()
{
    Texture::ApplySettings();
    // The padded copy is a device texture of its own with its own sampling state. Without this
    // call a changed filter or wrap mode would not show, because drawing uses this copy whenever
    // it exists.
    if (m_UnscaledUploaded)
        m_TextureSettings.Apply(m_UnscaledTextureID, GetDimension(), HasMipMap(), GetUploadColorSpace());
}

void Texture2D::UnloadDeviceTextures()
{
    // With no device there is nothing to delete, but the flags still have to drop, so that a later
    // upload creates the textures instead of writing into ones that are gone.
    if (!IsGfxDevicePresent())
    {
        m_Uploaded = m_UnscaledUploaded = false;
        return;
    }
    GfxDevice& device = GetGfxDevice();
    // A texture made outside the engine stays; only its owner deletes it.
    if (m_Uploaded && !m_IsExternal)
        device.DeleteTexture(m_TextureID);
    // The padded copy is made by UploadTexture alone, so it is deleted even when the main ID
    // stands for an external texture.
    if (m_UnscaledUploaded)
        device.DeleteTexture(m_UnscaledTextureID);
    m_Uploaded = m_UnscaledUploaded = false;
}

void Texture2D::UnloadFromGfxDevice(bool forceUnloadAll)
{
    // Apply sets m_KeepOnDevice when it gives up the pixels. The device then holds the sole copy
    // of what was applied, so an ordinary unload must leave it in place.
    if (m_KeepOnDevice && !forceUnloadAll)
        return;
    UnloadDeviceTextures();
}

void Texture2D::UploadToGfxDevice()
{
    // An external texture without pixels of its own has nothing to upload.
    if (m_KeepOnDevice || (m_IsExternal && m_ImageData == nullptr))
        return;
    // Pixels in memory can be uploaded directly. The argument is true because the device texture
    // was normally deleted just before, so storage is made anew rather than updated. A readable
    // texture without pixels also comes this way and gets the error logged by UploadTexture.
    if (m_ImageData != nullptr || m_IsReadable)
    {
        UploadTexture(true);
        return;
    }
    // The pixels went after the last upload: read the object again (which uploads it), keeping
    // the sampling settings changed since.
    PersistentManager* manager = GetPersistentManagerIfExists();
    if (manager == nullptr)
        return;
    const GLTextureSettings settings = m_TextureSettings;
    manager->ReloadFromDisk(*this);
    m_TextureSettings = settings;
    // The upload during the reload used the settings read from disk, so the restored ones must be
    // handed to the device again.
    ApplySettings();
}

// Sends the pixels to the device under the main ID and, when the device cannot hold the texture at
// its own size, a padded copy under the second ID. With dontUseSubImage false, a texture already
// uploaded is updated in place. A readable texture keeps its pixels; any other gives them up at
// the end, so a second call without new pixels logs an error.
void Texture2D::UploadTexture(bool dontUseSubImage)
{
    if (m_ImageData == nullptr)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "No Texture memory available to upload");
        return;
    }
    // An empty texture, or a process without a device, is no error. The pixels stay in memory in
    // that case, even for an unreadable texture.
    if (m_Width == 0 || m_Height == 0 || !IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    UploadImages images;
    PrepareUploadImages(images);
    const int mipCount = CountMipmaps();
    const int baseLevel = GetUploadBaseLevel();
    const uint32_t keepFlag = (m_InitFlags & kTextureInitUploadFlag) != 0 ? 2u : 0u;
    const int colorSpace = GetUploadColorSpace();
    // Either the texture's own pixels go up as they are, or the resized images built by
    // PrepareUploadImages. Those live in the local images object, so the device has to be done
    // with the pointer when the upload call returns.
    const uint8_t* scaled = images.ownData ? m_ImageData : images.scaled.data();
    // Bit 1 of the flags asks for fresh storage. It is set on the first upload even if the caller
    // allowed an update, because nothing exists yet to write into. Bit 2 is passed on from the
    // flags given to InitTexture.
    device.UploadTexture2D(m_TextureID, m_TextureDimension, scaled, images.imageSize, images.width, images.height,
                           images.scaledFormat, mipCount, ((dontUseSubImage || !m_Uploaded) ? 1u : 0u) | keepFlag,
                           baseLevel, m_LightmapFormat, colorSpace);
    RegisterUploadedID(m_TextureID);
    m_TextureSettings.Apply(m_TextureID, GetDimension(), HasMipMap(), colorSpace);
    m_Uploaded = true;
    // Example: a 100 x 60 texture with mips on a device with restricted NPOT support has a device
    // size of 128 x 64. The main ID gets the picture stretched to 128 x 64, and the second ID gets
    // the original 100 x 60 pixels with their edges padded out.
    if (!images.ownData && (m_Width != m_DeviceWidth || m_Height != m_DeviceHeight))
    {
        device.UploadTexture2D(m_UnscaledTextureID, m_TextureDimension, images.padded.data(), images.paddedImageSize,
                               images.width, images.height, m_TextureFormat, mipCount,
                               ((dontUseSubImage || !m_UnscaledUploaded) ? 1u : 0u) | keepFlag, baseLevel,
                               m_LightmapFormat, colorSpace);
        m_UnscaledUploaded = true;
        RegisterUploadedID(m_UnscaledTextureID);
        m_TextureSettings.Apply(m_UnscaledTextureID, GetDimension(), HasMipMap(), colorSpace);
    }
    // Must come last, as both uploads above may read m_ImageData. Zeroing the size keeps a texture
    // without pixels from adding to the byte total in UploadQueuedTextures.
    if (!m_IsReadable)
    {
        FreeImageData();
        m_CompleteImageSize = 0;
    }
}

void Texture2D::UpdateImageData()
{
    RebuildMipMap();
    UploadTexture(false);
}

// Uploads the mip levels as they stand, for callers that wrote them by hand and for compressed
// formats, whose levels RebuildMipMap refuses to rebuild.
void Texture2D::UpdateImageDataDontTouchMipmap()
{
    UploadTexture(false);
}

void Texture2D::Reset()
{
    Texture::Reset();
    m_TextureSettings.Reset();
}

// Levels of the device texture, counted from the device size. This can exceed GetDataMipCount: 128
// halves seven times before reaching 1, but 100 only six. Use this count for uploads and the other
// for anything that indexes m_ImageData.
int Texture2D::CountMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount(m_DeviceWidth, m_DeviceHeight, 1) : 1;
}

// Levels present in m_ImageData, counted from the texture's own size. Level arguments of the pixel
// methods are checked against this one.
int Texture2D::GetDataMipCount() const
{
    return m_MipMap ? CalculateMipMapCount(m_Width, m_Height, 1) : 1;
}

// The images lie one after another, m_CompleteImageSize bytes apart, each with its full mip chain.
// Null means there are no pixels or no such image. The pointer is good only until the storage is
// freed or replaced.
uint8_t* Texture2D::GetRawImageData(int image) const
{
    if (m_ImageData == nullptr || image < 0 || image >= m_ImageCount)
        return nullptr;
    // Widened before multiplying, so the offset of a later image in a large texture does not
    // overflow an int.
    return m_ImageData + ptrdiff_t(image) * m_CompleteImageSize;
}

// One mutex for the pixels of every Texture2D. A thread holding it may take it again:
// LoadImageIntoTexture2D holds it around InitTexture, and ReadPixels around RebuildMipMap, both of
// which lock it themselves. It must therefore stay re-enterable by its owner.
Mutex& Texture2D::GetPixelAccessMutex()
{
    static Mutex mutex;
    return mutex;
}

void Texture2D::FreeImageData()
{
    Mutex::AutoLock pixels(GetPixelAccessMutex());
    if (m_ImageData != nullptr)
        FreeWithLabel(m_ImageData, kMemTexture);
    m_ImageData = nullptr;
}

// Puts new storage into m_ImageData without freeing what was there, so the caller must have put
// the old block aside. It reads m_TextureFormat to size the spare pixel, so the format has to be
// set first. On failure m_ImageData is unchanged.
bool Texture2D::AllocateImageData(size_t bytes, bool fill)
{
    // One spare pixel for uncompressed formats, which some converters read past the last.
    const size_t extra = IsCompressedTextureFormat(m_TextureFormat) ? 0 : size_t(GetBytesPerPixel(m_TextureFormat));
    // At least one byte is requested, so an empty texture still gets a non-null pointer and is not
    // mistaken for one that lost its pixels.
    uint8_t* data = static_cast<uint8_t*>(MallocWithLabel(std::max<size_t>(bytes + extra, 1), kMemTexture, 32, __FILE__, __LINE__));
    if (data == nullptr)
        return false;
    if (fill)
        std::memset(data, kFreshImageFill, bytes + extra);
    m_ImageData = data;
    return true;
}

// Needs the size and m_MipMap to be set already, and must run before UpdateDeviceSize, which uses
// the result. Restricted NPOT support cannot repeat a texture whose size is not a power of two, so
// the wrap mode is forced to clamp there.
void Texture2D::UpdatePowerOfTwo()
{
    m_IsPowerOfTwo = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    if (!m_IsPowerOfTwo && !m_MipMap && g_DeviceCaps.npotSupport == 1)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

void Texture2D::UpdateDeviceSize()
{
    m_DeviceWidth = DeviceSize(m_Width, m_IsPowerOfTwo, m_MipMap, m_TextureFormat);
    m_DeviceHeight = DeviceSize(m_Height, m_IsPowerOfTwo, m_MipMap, m_TextureFormat);
    // A side of 0 gets a texel size of 1, which avoids dividing by zero.
    m_TexelSize[0] = m_DeviceWidth > 0 ? 1.0f / float(m_DeviceWidth) : 1.0f;
    m_TexelSize[1] = m_DeviceHeight > 0 ? 1.0f / float(m_DeviceHeight) : 1.0f;
}

// Bytes that the current size, format, mip flag and image count call for, without the spare pixel.
// Fields out of range give 0 and are caught before the size functions see them.
size_t Texture2D::ExpectedDataSize() const
{
    // Compared as unsigned, one test covers both ends: a side of -1 turns into 4294967295 and
    // fails like one that is too large.
    if (unsigned(m_Width) > unsigned(kMaxTextureSide) || unsigned(m_Height) > unsigned(kMaxTextureSide) ||
        !IsValidTextureFormat(m_TextureFormat) || m_ImageCount < 0 || m_ImageCount > 6)
        return 0;
    const size_t image = size_t(m_MipMap ? CalculateImageMipMapSize(m_Width, m_Height, m_TextureFormat)
                                         : CalculateImageSize(m_Width, m_Height, m_TextureFormat));
    return image * size_t(m_ImageCount);
}

void Texture2D::ReportStoredSizeMismatch(uint32_t stored, size_t expected) const
{
    VORTA_ERROR_OBJECT(GetInstanceID(),
                       "Texture '%s' stores %u bytes of image data, but %d x %d %s with %d mip levels and %d images "
                       "need %zu; it is not loaded",
                       GetName(), unsigned(stored), m_Width, m_Height, GetTextureFormatName(m_TextureFormat),
                       GetDataMipCount(), m_ImageCount, expected);
}

// Cuts the link between the ID and a native texture without deleting that texture. Dropping
// m_Uploaded as well makes the next upload create storage instead of writing into memory that
// someone else owns. Does nothing for the engine's own textures.
void Texture2D::ForgetExternalTexture()
{
    if (!m_IsExternal)
        return;
    m_IsExternal = false;
    m_Uploaded = false;
    TextureIdMap::Erase(m_TextureID);
}

void Texture2D::UpdateExternalTexture(uintptr_t nativeTexture)
{
    // Without a device nothing changes, and the texture is not marked external.
    if (!IsGfxDevicePresent())
        return;
    // The engine's own textures go first: after the switch the ID no longer leads to the main
    // one, and drawing must not pick the padded one over the native texture.
    if (!m_IsExternal && m_Uploaded)
    {
        GetGfxDevice().DeleteTexture(m_TextureID);
        m_Uploaded = false;
    }
    if (m_UnscaledUploaded)
    {
        GetGfxDevice().DeleteTexture(m_UnscaledTextureID);
        m_UnscaledUploaded = false;
    }
    GetGfxDevice().RegisterNativeTexture(m_TextureID, uint32_t(nativeTexture));
    m_IsExternal = true;
}

// A side of 0 is accepted; negative sides fail the unsigned comparison. This logs and so is best
// called without the pixel lock, as the decoder's Prepare callback does.
bool Texture2D::InitArgumentsAreValid(int width, int height, int format) const
{
    if (unsigned(width) > unsigned(kMaxTextureSide) || unsigned(height) > unsigned(kMaxTextureSide))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Texture has out of range width / height");
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "TextureFormat is invalid!");
        return false;
    }
    return true;
}

// Gives the texture a new size, format and storage, with the new pixels set to the fill byte; the
// old picture is not carried over. With a native texture it allocates no pixels and adopts that
// texture instead. Each false return leaves the previous pixels, size and format in place. Nothing
// is uploaded here, so callers follow with Apply or one of the update methods.
bool Texture2D::InitTexture(int width, int height, int format, int flags, int imageCount, uintptr_t nativeTexture)
{
    if (!InitArgumentsAreValid(width, height, format))
        return false;
    Mutex::AutoLock pixels(GetPixelAccessMutex());
    const bool mipMap = (flags & kTextureInitMipMap) != 0;
    const uint64_t imageSize = uint64_t(mipMap ? CalculateImageMipMapSize(width, height, format)
                                               : CalculateImageSize(width, height, format));
    const uint64_t total = imageSize * uint64_t(std::max(imageCount, 0));
    // Calculated in 64 bits, the total plus the spare pixel must fit in 32 bits. A negative image
    // count adds up as 0 images.
    if (total + uint64_t(GetBytesPerPixel(format)) > 0xFFFFFFFFull)
        return false;

    const int oldFormat = m_TextureFormat;
    // The format changes ahead of the other fields because AllocateImageData reads it; the old one
    // is remembered for the failure path.
    m_TextureFormat = format;
    // The old block is held until the new one exists, so running out of memory costs the caller
    // nothing. The price is that both exist for a moment.
    uint8_t* old = m_ImageData;
    m_ImageData = nullptr;
    if (nativeTexture == 0 && !AllocateImageData(size_t(total), true))
    {
        m_ImageData = old;
        m_TextureFormat = oldFormat;
        return false;
    }
    if (old != nullptr)
        FreeWithLabel(old, kMemTexture);
    // By default the device textures are deleted, since their size or format may no longer fit.
    // With the keep flag they stay, and the next UploadTexture(false) updates them in place.
    if ((flags & kTextureInitKeepStorage) == 0)
        UnloadDeviceTextures();
    if (nativeTexture != 0)
        UpdateExternalTexture(nativeTexture);
    else
        // Pixels of its own from now on: the next upload makes the engine's own device texture
        // rather than writing into one it does not own.
        ForgetExternalTexture();
    m_TextureDimension = 2;
    m_CompleteImageSize = int(imageSize);
    m_Width = width;
    m_Height = height;
    m_MipMap = mipMap;
    m_InitFlags = flags;
    m_ImageCount = imageCount;
    // The order matters: the mip flag and size feed the power-of-two test, and its result feeds
    // the device size.
    UpdatePowerOfTwo();
    UpdateDeviceSize();
    return true;
}

// Makes image a window onto one mip level inside m_ImageData, with no copy, so writing through it
// changes the texture. It fails for compressed formats, missing pixels, empty textures and levels
// or images out of range. The window must not outlive the storage; hold the pixel lock while
// writing through it.
bool Texture2D::GetImageReference(PixelImage& image, int imageIndex, int mipLevel) const
{
    uint8_t* data = GetRawImageData(imageIndex);
    if (data == nullptr || IsCompressedTextureFormat(m_TextureFormat) || mipLevel < 0 || mipLevel >= GetDataMipCount() ||
        m_Width < 1 || m_Height < 1)
        return false;
    data += CalculateMipMapOffset(m_Width, m_Height, m_TextureFormat, mipLevel);
    const int width = std::max(1, m_Width >> mipLevel), height = std::max(1, m_Height >> mipLevel);
    image = PixelImage(width, height, ComputeRowBytes(width, m_TextureFormat), m_TextureFormat, data);
    return image.IsValid();
}

// The message depends on why the pixels are missing: a readable texture should have had some,
// while an unreadable one gave them up after its upload.
bool Texture2D::CheckPixelAccess() const
{
    if (m_ImageData != nullptr)
        return true;
    if (m_IsReadable)
        VORTA_ERROR_OBJECT(GetInstanceID(), "Texture '%s' has no data", GetName());
    else
        VORTA_ERROR_OBJECT(GetInstanceID(),
                           "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can "
                           "make the texture readable in the Texture Import Settings.",
                           GetName());
    return false;
}

// The old picture is not scaled: InitTexture replaces the storage and leaves one image with fill
// bytes. Compressed formats are refused before anything is touched.
bool Texture2D::ResizeWithFormat(int width, int height, int format, bool hasMipMap)
{
    if (!m_IsReadable)
    {
        VORTA_ERROR("Texture is not readable.");
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Can't resize to a compressed texture format");
        return false;
    }
    return InitTexture(width, height, format, hasMipMap ? kTextureInitMipMap : 0, 1);
}

// Recomputes the levels below level 0 for each image, from level 0. Only the memory copy changes;
// UpdateImageData does the upload afterwards.
void Texture2D::RebuildMipMap()
{
    if (m_ImageData == nullptr || !m_MipMap || m_Width < 1 || m_Height < 1)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        VORTA_ERROR("Rebuilding mipmaps of compressed textures is not supported");
        return;
    }
    Mutex::AutoLock pixels(GetPixelAccessMutex());
    for (int image = 0; image < m_ImageCount; ++image)
        CreateMipMap(GetRawImageData(image), m_Width, m_Height, 1, m_TextureFormat);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    // Both flags are set before the upload. UploadTexture frees the pixels because m_IsReadable is
    // already false, and m_KeepOnDevice then guards the device copy against ordinary unloads,
    // since a reload from disk would bring back the stored picture instead of the applied one.
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_KeepOnDevice = true;
    }
    // Compressed textures take the second path even when mips were asked for, so RebuildMipMap
    // does not log its error.
    if (updateMipmaps && !IsCompressedTextureFormat(m_TextureFormat))
        UpdateImageData();
    else
        UpdateImageDataDontTouchMipmap();
}

void Texture2D::Compress(bool)
{
    if (!m_IsReadable)
        VORTA_ERROR_OBJECT(GetInstanceID(),
                           "Texture '%s' is not readable, Compress will not work. You can make the texture readable in "
                           "the Texture Import Settings.",
                           GetName());
}

// Runs on the loading thread, which leaves the upload to the main thread: the texture is only
// queued, and UploadQueuedTextures picks it up.
void Texture2D::AwakeAfterLoadThreaded()
{
    Texture::AwakeAfterLoadThreaded();
    QueueForUpload(*this);
}

void Texture2D::QueueForUpload(Texture2D& texture)
{
    TextureUploadQueue& queue = GetTextureUploadQueue();
    queue.mutex.Lock();
    queue.textures.push_back(&texture);
    queue.count.store(queue.textures.size(), std::memory_order_relaxed);
    queue.mutex.Unlock();
    // The pause comes after the unlock, which gives a main thread waiting for the mutex a chance
    // to get it before the next texture is queued. Sleeping with the lock held would do the
    // opposite.
    Thread::Sleep(0.001);
}

// Takes the whole list in one swap and uploads from the local copy, so the mutex need not be held
// during the uploads unless the batch is large.
void Texture2D::UploadQueuedTextures()
{
    TextureUploadQueue& queue = GetTextureUploadQueue();
    // One queued meanwhile waits for the next frame, as it would behind the lock.
    if (queue.count.load(std::memory_order_relaxed) == 0)
        return;
    queue.mutex.Lock();
    std::vector<Texture2D*> taken;
    taken.swap(queue.textures);
    queue.count.store(0, std::memory_order_relaxed);
    size_t bytes = 0;
    for (const Texture2D* texture : taken)
        bytes += size_t(std::max(texture->m_CompleteImageSize, 0));
    // A large batch keeps the loading thread from queueing more until it is uploaded.
    const bool holdLock = bytes > size_t(kUploadQueueLockedBatchBytes);
    // A small batch releases the queue here, so the loading thread can go on queueing during the
    // uploads. A large one keeps it until after the loop.
    if (!holdLock)
        queue.mutex.Unlock();
    // A texture may have been uploaded by another path since it was queued and have given up its
    // pixels; skipping it avoids the error that UploadTexture would log.
    for (Texture2D* texture : taken)
        if (texture->m_ImageData != nullptr)
            texture->UploadTexture(false);
    if (holdLock)
        queue.mutex.Unlock();
}

// Takes the mutex and so may wait until a large batch has been uploaded.
size_t Texture2D::GetQueuedUploadCount()
{
    TextureUploadQueue& queue = GetTextureUploadQueue();
    Mutex::AutoLock lock(queue.mutex);
    return queue.textures.size();
}

bool Texture2D::IsUploadQueueLockedByAnotherThread()
{
    return GetTextureUploadQueue().mutex.IsLocked();
}

// Copies a rectangle of the active render target into level 0 of one image. The rectangle is
// clipped, and if nothing is left that counts as success. Only the memory copy changes here; the
// caller uploads it with Apply.
bool Texture2D::ReadPixels(int image, int x, int y, int width, int height, int destX, int destY, bool flip,
                           bool recalculateMipMaps)
{
    // Only the starting corner has to lie inside the texture; a rectangle reaching past the right
    // or bottom edge is cut down further on.
    if (destX < 0 || destY < 0 || destX >= GetDataWidth() || destY >= GetDataHeight())
    {
        VORTA_ERROR("Trying to read pixels out of bounds");
        return false;
    }
    if (width < 0 || height < 0)
    {
        VORTA_ERROR("Negative read pixels rectangle width|height");
        return false;
    }
    if (!IsGfxDevicePresent())
    {
        VORTA_ERROR("ReadPixels needs a graphics device");
        return false;
    }
    GfxDevice& device = GetGfxDevice();
    const bool fromDisplay = device.GetActiveRenderColorSurface(0) == device.GetBackBufferColorSurface();
    // This is reported, but the read still goes ahead.
    if (!device.IsInsideFrame() && fromDisplay)
        VORTA_ERROR("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.");
    if (image < 0 || image >= m_ImageCount)
    {
        VORTA_ERROR("ReadPixels called on undefined image %d (valid values are 0 - %d", image, m_ImageCount - 1);
        return false;
    }
    const int renderer = device.GetRenderer();
    // RGB24 and ARGB32 are accepted on each renderer, Alpha8 on just two of them.
    if (m_TextureFormat != kTexFormatRGB24 && m_TextureFormat != kTexFormatARGB32 &&
        !(m_TextureFormat == kTexFormatAlpha8 && (renderer == 8 || renderer == 11)))
    {
        VORTA_ERROR("Unsupported image format - the texture needs to be ARGB32 or RGB24");
        return false;
    }
    PixelImage view;
    if (!GetImageReference(view, image, 0))
    {
        VORTA_ERROR("Unable to retrieve image reference");
        return false;
    }
    // The rectangle is relative to the screen area being drawn, not the whole back buffer.
    if (RenderTexture::GetActive() == nullptr)
    {
        const Rectf window = RenderTexture::GetWindowRect();
        x = int(float(x) + window.x);
        y = int(float(y) + window.y);
    }
    // A part left of or above the source is cut off: x = -10 with a width of 50 becomes x = 0 with
    // a width of 40. This has to follow the window offset, which can bring a negative x back into
    // range.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    // Limits the rectangle to the room left in the texture: with 64 columns and destX 60, a width
    // of 10 shrinks to 4.
    width = std::min(width, GetDataWidth() - destX);
    height = std::min(height, GetDataHeight() - destY);
    if (width <= 0 || height <= 0)
        return true;
    // Describes the whole of level 0; the destination offsets are passed separately to the
    // readback.
    GfxImageView target;
    target.format = m_TextureFormat;
    target.width = view.GetWidth();
    target.height = view.GetHeight();
    target.rowBytes = view.GetRowBytes();
    target.data = view.GetData();
    {
        Mutex::AutoLock pixels(GetPixelAccessMutex());
        if (device.ReadbackImage(target, x, y, width, height, destX, destY))
        {
            // Only the rectangle just read is turned over. The sub-image shares the texture's
            // memory, so the pixels around it keep their order.
            if (flip)
                PixelImage::SubImage(view, destX, destY, width, height).FlipVertical();
            if (recalculateMipMaps && m_MipMap)
                RebuildMipMap();
            return true;
        }
    }
    VORTA_ERROR("ReadPixels could not read the render target");
    return false;
}

void Texture2D::SetPixel(int image, int x, int y, const ColorRGBAf& color)
{
    if (!CheckPixelAccess())
        return;
    if (image < 0 || image >= m_ImageCount)
    {
        VORTA_ERROR("SetPixel called on an undefined image (valid values are 0 - %d", m_ImageCount - 1);
        return;
    }
    PixelImage view;
    // Kept apart from the format test so that the message can tell an unsupported format from a
    // missing image.
    const bool referenced = GetImageReference(view, image, 0);
    if (!referenced || !PixelWriteSupportsFormat(m_TextureFormat))
    {
        if (referenced || IsCompressedTextureFormat(m_TextureFormat))
            VORTA_ERROR("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8");
        else
            VORTA_ERROR("Unable to retrieve image reference");
        return;
    }
    Mutex::AutoLock pixels(GetPixelAccessMutex());
    SetPixelOnImage(view, x, y, m_TextureSettings.m_WrapMode == kTexWrapClamp, color);
}

// Each failure returns opaque white, so the result alone does not tell an error from a white
// pixel.
ColorRGBAf Texture2D::GetPixel(int image, int x, int y) const
{
    const ColorRGBAf white(1, 1, 1, 1);
    if (!CheckPixelAccess())
        return white;
    if (image < 0 || image >= m_ImageCount)
    {
        VORTA_ERROR("GetPixel called on an undefined image (valid values are 0 - %d", m_ImageCount - 1);
        return white;
    }
    uint8_t rgba[4];
    GetPixelFromData(GetRawImageData(image), m_Width, m_Height, m_TextureFormat,
                     m_TextureSettings.m_WrapMode == kTexWrapClamp, x, y, rgba);
    return ColorRGBAf(rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f);
}

ColorRGBAf Texture2D::GetPixelBilinear(int image, float u, float v) const
{
    const ColorRGBAf white(1, 1, 1, 1);
    if (!CheckPixelAccess())
        return white;
    if (image < 0 || image >= m_ImageCount)
    {
        VORTA_ERROR("GetPixelBilinear called on an undefined image (valid values are 0 - %d", m_ImageCount - 1);
        return white;
    }
    return GetPixelBilinearFromData(GetRawImageData(image), m_Width, m_Height, m_TextureFormat,
                                    m_TextureSettings.m_WrapMode == kTexWrapClamp, u, v);
}

bool Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight, int mipLevel, ColorRGBAf* colors,
                          int image) const
{
    // An empty block succeeds before the access check, so it logs nothing even on an unreadable
    // texture.
    if (blockWidth == 0 || blockHeight == 0)
        return true;
    if (!CheckPixelAccess())
        return false;
    if (mipLevel < 0 || mipLevel >= GetDataMipCount() || image < 0 || image >= m_ImageCount)
    {
        VORTA_ERROR("Invalid mip level");
        return false;
    }
    // An image's start plus the offset of the level within one mip chain gives the level's first
    // byte.
    const uint8_t* data = GetRawImageData(image) + CalculateMipMapOffset(m_Width, m_Height, m_TextureFormat, mipLevel);
    // LevelSide rather than a plain minimum of 1 is used, so a texture with a side of 0 offers no
    // pixel to read.
    return GetPixelsFromData(data, LevelSide(m_Width, mipLevel), LevelSide(m_Height, mipLevel), m_TextureFormat,
                             x, y, blockWidth, blockHeight, colors);
}

bool Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, int colorCount, const ColorRGBAf* colors,
                          int mipLevel, int image)
{
    if (blockWidth == 0 || blockHeight == 0)
        return true;
    if (!CheckPixelAccess())
        return false;
    if (mipLevel < 0 || mipLevel >= GetDataMipCount() || image < 0 || image >= m_ImageCount)
    {
        VORTA_ERROR("Invalid mip level");
        return false;
    }
    const int width = LevelSide(m_Width, mipLevel), height = LevelSide(m_Height, mipLevel);
    // Checked before the lock is taken and before a byte is written, so a rejected block leaves
    // the level untouched.
    if (!PixelsWriteIsValid(width, height, m_TextureFormat, x, y, blockWidth, blockHeight, colorCount))
        return false;
    uint8_t* data = GetRawImageData(image) + CalculateMipMapOffset(m_Width, m_Height, m_TextureFormat, mipLevel);
    Mutex::AutoLock pixels(GetPixelAccessMutex());
    return SetPixelsToData(data, width, height, m_TextureFormat, x, y, blockWidth, blockHeight, colorCount, colors);
}

// Decodes one level of a compressed image into RGBA32. The result can be wider and taller than the
// level, so callers must step through its rows by decodeWidth and crop. The caller checks the
// level; missing pixels give false.
bool Texture2D::DecodeCompressedLevel(int imageIndex, int mipLevel, std::vector<uint8_t>& decoded, int& decodeWidth) const
{
    const uint8_t* image = GetRawImageData(imageIndex);
    if (image == nullptr)
        return false;
    const uint8_t* data = image + CalculateMipMapOffset(m_Width, m_Height, m_TextureFormat, mipLevel);
    // Bytes from the level's start to the end of this image, which bounds what the decoder may
    // read.
    const size_t available = size_t(m_CompleteImageSize) - size_t(data - image);
    // Decoded at the level's size raised to the format's smallest block area, which is what
    // the level's data describes.
    const int width = std::max(1, m_Width >> mipLevel), height = std::max(1, m_Height >> mipLevel);
    const int minimum = GetMinimumBlockDimension(m_TextureFormat);
    // Raised to the minimum and then rounded up to a multiple of it: with a minimum of 4, a width
    // of 10 decodes at 12 and a width of 1 at 4.
    decodeWidth = ((std::max(width, minimum) + minimum - 1) / minimum) * minimum;
    const int decodeHeight = ((std::max(height, minimum) + minimum - 1) / minimum) * minimum;
    decoded.assign(size_t(decodeWidth) * decodeHeight * 4, 0);
    return DecompressNativeTextureFormat(m_TextureFormat, decodeWidth, decodeHeight, data, available, decoded.data());
}

// Reads one level of image 0 as RGBA32. The array must hold width x height entries of that level,
// as no count is passed to check against.
bool Texture2D::GetPixels32(int mipLevel, ColorRGBA32* colors) const
{
    if (mipLevel < 0 || mipLevel >= GetDataMipCount())
        return false;
    const int width = std::max(1, m_Width >> mipLevel), height = std::max(1, m_Height >> mipLevel);
    PixelImage view;
    // Uncompressed formats are converted straight from the texture's memory; compressed ones fail
    // here and go through the decoder below.
    if (GetImageReference(view, 0, mipLevel))
    {
        PixelImage destination(width, height, width * 4, kTexFormatRGBA32, reinterpret_cast<uint8_t*>(colors));
        destination.BlitFrom(view, 0);
        return true;
    }
    if (m_ImageData == nullptr || !IsCompressedTextureFormat(m_TextureFormat))
        return false;
    std::vector<uint8_t> decoded;
    int decodeWidth = 0;
    if (!DecodeCompressedLevel(0, mipLevel, decoded, decodeWidth))
        return true;
    // Copied row by row because the decoded rows may be longer: for a level 10 wide decoded at 12,
    // each row starts 48 bytes after the last, and 40 of them are taken.
    for (int y = 0; y < height; ++y)
        std::memcpy(colors + size_t(y) * width, decoded.data() + size_t(y) * decodeWidth * 4, size_t(width) * 4);
    return true;
}

// The count must match the level's pixel count exactly; otherwise nothing is written and nothing
// is logged. The lock is taken before the view is made, so the storage cannot be replaced between
// the two.
void Texture2D::SetPixels32(int mipLevel, const ColorRGBA32* colors, int colorCount)
{
    Mutex::AutoLock pixels(GetPixelAccessMutex());
    PixelImage view;
    if (!GetImageReference(view, 0, mipLevel) || colorCount != view.GetWidth() * view.GetHeight())
        return;
    const PixelImage source(view.GetWidth(), view.GetHeight(), view.GetWidth() * 4, kTexFormatRGBA32,
                            const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(colors)));
    view.BlitFrom(source, 0);
}

bool Texture2D::EncodeToPNG(std::vector<uint8_t>& out) const
{
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        VORTA_ERROR("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8");
        return false;
    }
    PixelImage view;
    if (!GetImageReference(view, 0, 0))
    {
        VORTA_ERROR("Unable to retrieve image reference");
        return false;
    }
    if (!EncodeImageToPNG(view, out))
    {
        VORTA_ERROR("Failed to encode to PNG");
        return false;
    }
    return true;
}

namespace
{
// Exponent of the next power of two: 100 gives 7, 64 gives 6, and 0 or 1 gives 0.
int CeilPowerOfTwoLog(int v)
{
    int log = 0;
    while ((1 << log) < v && log < 30)
        ++log;
    return log;
}

// The level whose size is closest above the target's: log2 of the ratio of the sizes rounded
// up to powers of two.
int ChooseMipLevelForSize(int width, int height, int targetWidth, int targetHeight)
{
    // The axis that shrinks more decides: 256 x 256 for a 64 x 64 target gives 8 - 6 = 2, which is
    // the 64 x 64 level. A target larger than the texture gives 0. The result can exceed the last
    // level, so the caller limits it.
    return std::max({0, CeilPowerOfTwoLog(width) - CeilPowerOfTwoLog(targetWidth),
                     CeilPowerOfTwoLog(height) - CeilPowerOfTwoLog(targetHeight)});
}
} // namespace

int Texture2D::GetUploadBaseLevel() const
{
    // The limit cannot drop the last level: with a limit of 2, a texture without mips still starts
    // at level 0.
    return std::max(0, std::min(GetMasterTextureLimit(), CountMipmaps() - 1));
}

// Decides what UploadTexture sends. If the device takes the size as it is, images just describes
// the texture's own pixels. Otherwise it builds two complete mip chains per image at the device
// size: one stretched, one holding the original pixels with padding. As a side effect it may
// update the texel size and the dimension.
void Texture2D::PrepareUploadImages(UploadImages& images)
{
    if (m_TextureDimension == 1)
        m_TextureDimension = 2;
    images = UploadImages();
    images.width = m_Width;
    images.height = m_Height;
    images.scaledFormat = m_TextureFormat;
    images.imageSize = m_CompleteImageSize;
    const int alignment = GetBlockAlignment(m_TextureFormat);
    // The same rule as in DeviceSize; the two have to agree, or the buffers would not match
    // m_DeviceWidth and m_DeviceHeight.
    const bool deviceTakesSize = m_IsPowerOfTwo || g_DeviceCaps.npotSupport >= (m_MipMap ? 2 : 1);
    if (m_Width % alignment == 0 && m_Height % alignment == 0 && deviceTakesSize)
    {
        m_TexelSize[0] = m_Width > 0 ? 1.0f / float(m_Width) : 1.0f;
        m_TexelSize[1] = m_Height > 0 ? 1.0f / float(m_Height) : 1.0f;
        return;
    }
    images.ownData = false;
    const bool compressed = IsCompressedTextureFormat(m_TextureFormat);
    images.width = m_DeviceWidth;
    images.height = m_DeviceHeight;
    // Stretching needs single pixels, so a compressed texture's scaled version goes up as RGBA32.
    // The padded version keeps the compressed format, because whole blocks can be copied.
    images.scaledFormat = compressed ? kTexFormatRGBA32 : m_TextureFormat;
    auto imageBytes = [this](int format) {
        return m_MipMap ? CalculateImageMipMapSize(m_DeviceWidth, m_DeviceHeight, format)
                        : CalculateImageSize(m_DeviceWidth, m_DeviceHeight, format);
    };
    images.imageSize = imageBytes(images.scaledFormat);
    images.paddedImageSize = imageBytes(m_TextureFormat);
    images.scaled.assign(size_t(images.imageSize) * m_ImageCount, 0);
    images.padded.assign(size_t(images.paddedImageSize) * m_ImageCount, 0);
    const int levels = CountMipmaps();
    for (int image = 0; image < m_ImageCount; ++image)
        for (int level = 0; level < levels; ++level)
        {
            const int w = std::max(1, m_DeviceWidth >> level), h = std::max(1, m_DeviceHeight >> level);
            uint8_t* scaled = images.scaled.data() + size_t(image) * images.imageSize +
                              CalculateMipMapOffset(m_DeviceWidth, m_DeviceHeight, images.scaledFormat, level);
            // Each level is filled from the source level nearest to it in size, not from the
            // device level above.
            ExtractImage(PixelImage(w, h, ComputeRowBytes(w, images.scaledFormat), images.scaledFormat, scaled), image);
            uint8_t* padded = images.padded.data() + size_t(image) * images.paddedImageSize +
                              CalculateMipMapOffset(m_DeviceWidth, m_DeviceHeight, m_TextureFormat, level);
            // The device chain can be longer than the texture's own. Its extra levels reuse the
            // smallest level there is.
            const int sourceLevel = std::min(GetDataMipCount() - 1, level);
            const int sw = std::max(1, m_Width >> sourceLevel), sh = std::max(1, m_Height >> sourceLevel);
            if (compressed)
                CopyCompressedBlocksPadded(m_TextureFormat,
                                           GetRawImageData(image) +
                                               CalculateMipMapOffset(m_Width, m_Height, m_TextureFormat, sourceLevel),
                                           sw, sh, padded, w, h);
            else
            {
                PixelImage view;
                GetImageReference(view, image, sourceLevel);
                PixelImage target(w, h, ComputeRowBytes(w, m_TextureFormat), m_TextureFormat, padded);
                target.BlitFrom(view, 0);
                // Fills the area beyond the source pixels from the picture's edges. The minimum
                // keeps the used area within the target level.
                target.PadEdges(std::min(sw, w), std::min(sh, h));
            }
        }
}

// Copies a compressed level into a larger one without decoding it: source blocks keep their place
// at the top left, and blocks beyond them stay zero. For DXT1, a 10 x 10 level has 3 blocks or 24
// bytes per row, copied into rows of 32 bytes for a 16 x 16 target.
void CopyCompressedBlocksPadded(int format, const uint8_t* source, int width, int height, uint8_t* target,
                                int targetWidth, int targetHeight)
{
    const bool eightBytes = format == kTexFormatDXT1 || format == kTexFormatETC_RGB4 || format == kTexFormatATC_RGB4 ||
                            format == kTexFormatEAC_R || format == kTexFormatEAC_R_SIGNED ||
                            format == kTexFormatETC2_RGB || format == kTexFormatETC2_RGBA1;
    const size_t blockBytes = eightBytes ? 8 : 16;
    // Partly filled blocks count whole: a side of 10 makes 3 blocks of 4.
    const size_t rows = size_t(height + 3) / 4, columns = size_t(width + 3) / 4;
    const size_t targetRows = size_t(targetHeight + 3) / 4, targetColumns = size_t(targetWidth + 3) / 4;
    // Neither level is read or written past its CalculateImageSize bytes (PVRTC levels are not
    // rows of 4 x 4 blocks).
    const size_t sourceSize = size_t(CalculateImageSize(width, height, format));
    const size_t targetSize = size_t(CalculateImageSize(targetWidth, targetHeight, format));
    const size_t sourceRowBytes = columns * blockBytes, targetRowBytes = targetColumns * blockBytes;
    std::memset(target, 0, std::min(targetRows * targetRowBytes, targetSize));
    for (size_t row = 0; row < std::min(rows, targetRows); ++row)
    {
        const size_t from = row * sourceRowBytes, to = row * targetRowBytes;
        // For formats not laid out in rows of 4 x 4 blocks, the computed offsets can run past the
        // real size; the copy stops there.
        if (from >= sourceSize || to >= targetSize)
            break;
        std::memcpy(target + to, source + from,
                    std::min({std::min(columns, targetColumns) * blockBytes, sourceSize - from, targetSize - to}));
    }
}

// Draws one image of the texture, scaled, into the target's pixels, whatever the texture's format.
// It starts from the mip level nearest the target's size, which keeps the remaining scaling small.
bool Texture2D::ExtractImage(const PixelImage& target, int imageIndex) const
{
    const uint8_t* image = GetRawImageData(imageIndex);
    if (image == nullptr)
    {
        VORTA_ERROR("Texture is not accessible.");
        return false;
    }
    if (!target.IsValid())
        return false;
    const int level =
        std::min(GetDataMipCount() - 1, ChooseMipLevelForSize(m_Width, m_Height, target.GetWidth(), target.GetHeight()));
    const int width = std::max(1, m_Width >> level), height = std::max(1, m_Height >> level);
    PixelImage view;
    // The target is const, so the blit goes through a copy of the view, which points at the same
    // pixels.
    PixelImage copy = target;
    if (GetImageReference(view, imageIndex, level))
    {
        copy.BlitFrom(view, 2);
        return true;
    }
    std::vector<uint8_t> decoded;
    int decodeWidth = 0;
    if (!DecodeCompressedLevel(imageIndex, level, decoded, decodeWidth))
        return false;
    // The decoder helper reports only the width, so the height follows from the buffer size at 4
    // bytes per pixel.
    const int decodeHeight = int(decoded.size() / (size_t(decodeWidth) * 4));
    const PixelImage whole(decodeWidth, decodeHeight, decodeWidth * 4, kTexFormatRGBA32, decoded.data());
    // Cropped to the level's true size, so that the filler inside the last blocks is not stretched
    // into the result.
    copy.BlitFrom(PixelImage::SubImage(whole, 0, 0, width, height), 2);
    return true;
}

namespace
{
// The decoder writes into a scratch image, which then replaces the texture's pixels whole under
// the pixel lock: a job reading the texture never sees half a picture, and nothing that may log
// (the size check, the decoders) runs while the lock is held.
struct ScratchTarget
{
    const Texture2D* texture;
    OwnedPixelImage image;
    // Called by a decoder once it knows the picture's size and format. An empty image tells it
    // that the size or format was refused. The context has to be the ScratchTarget itself, because
    // it is cast back without a check.
    static PixelImage Prepare(void* context, int width, int height, int format)
    {
        auto& target = *static_cast<ScratchTarget*>(context);
        if (!target.texture->InitArgumentsAreValid(width, height, format))
            return PixelImage();
        target.image.Reformat(width, height, format, true);
        return target.image;
    }
};

// The texture made the decoded image's size and format (as it is when they already match) with
// the image in level 0; false when its storage cannot be made. Called under the pixel lock.
bool TakeDecodedImage(Texture2D& texture, const PixelImage& image)
{
    // When everything matches, the existing storage is kept and with it the device texture, which
    // InitTexture would delete; the later upload can then update it in place. Missing pixels force
    // a new start even at the same size.
    if (texture.GetTextureFormat() != image.GetFormat() || texture.GetDataWidth() != image.GetWidth() ||
        texture.GetDataHeight() != image.GetHeight() || texture.GetImageCount() != 1 ||
        texture.GetRawImageData() == nullptr)
    {
        if (!texture.InitTexture(image.GetWidth(), image.GetHeight(), image.GetFormat(),
                                 texture.HasMipMap() ? kTextureInitMipMap : 0, 1))
            return false;
    }
    PixelImage view;
    if (!texture.GetImageReference(view, 0, 0))
        return false;
    view.BlitFrom(image, 0);
    return true;
}
} // namespace

// Ask this before loading: LoadImageIntoTexture2D gives the texture the decoded picture's format,
// so the earlier one can no longer be looked up afterwards.
bool WantsCompressionOnLoad(int format)
{
    return format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5;
}

// Replaces a texture's picture with a decoded JPEG or PNG and uploads it. Decoding goes to a
// scratch image without the lock, the swap happens under it, and Apply then rebuilds the mips. The
// texture ends up with the picture's size and format, whatever it had before.
bool LoadImageIntoTexture2D(Texture2D& texture, const uint8_t* bytes, size_t size, bool compress,
                            bool makeNoLongerReadable)
{
    // Only a device that compresses images as they load takes the request.
    compress = compress && g_DeviceCaps.compressesLoadedImages;
    // Must outlive the decoding, since the decode target below holds a pointer to it. PNG is tried
    // only if JPEG decoding fails, and both use the same scratch image.
    ScratchTarget target{&texture, {}};
    const ImageDecodeTarget decodeTarget{&target, &ScratchTarget::Prepare};
    bool decoded = DecodeJPEGImage(bytes, size, decodeTarget) || DecodePNGImage(bytes, size, decodeTarget);
    {
        // Held over the swap and the error picture together, so no reader that takes the lock
        // finds the texture in between. The error picture is copied into 8 x 8 RGB24 storage of
        // 192 bytes plus the spare pixel, so kErrorImage must not grow beyond that.
        Mutex::AutoLock pixels(Texture2D::GetPixelAccessMutex());
        decoded = decoded && TakeDecodedImage(texture, target.image);
        // The error picture stands in, but the caller learns the bytes were not an image.
        if (!decoded && texture.InitTexture(8, 8, kTexFormatRGB24, 0, 1))
            std::memcpy(texture.GetRawImageData(), kErrorImage, sizeof(kErrorImage));
    }
    if (compress && decoded)
        texture.Compress(false);
    // Mips rebuilt from the new pixels, then uploaded (a texture no longer readable gives its
    // pixels up then).
    texture.Apply(true, makeNoLongerReadable);
    // False can come with a texture that was changed and uploaded, because it then shows the error
    // picture.
    return decoded;
}
