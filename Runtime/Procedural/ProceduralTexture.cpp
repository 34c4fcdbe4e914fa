/*
 * Brings the pixels of one material output to the graphics device and records what the device
 * holds. Placeholder, baked and generated pixels all pass through Upload, whose recorded size,
 * levels and format let UploadSubstanceOutput choose between replacing the texture in place and
 * starting anew. The state tells which kind is shown, so that a later awake does not cover better
 * pixels with worse ones. Baked pixels are dropped once uploaded, while a generated raw output of
 * a readable material refills the same buffer, which is where GetPixels32 reads.
 */
#include "Runtime/Procedural/ProceduralTexture.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint8_t kPlaceholderPixel[4] = {0xFF, 0x00, 0x00, 0xFF};
constexpr uint32_t kUploadAsNew = 1;

// The range test comes first, so a stored number outside the format codes never reaches
// CalculateImageSize. A code for which one pixel takes no bytes counts as unknown too.
bool IsKnownTextureFormat(int format)
{
    return format > 0 && format < kTexFormatCount && CalculateImageSize(1, 1, format) > 0;
}
} // namespace

void ProceduralTexture::RegisterClass()
{
    // The base class must be registered before a class that names it as its parent; the lookup
    // keeps it from being registered a second time.
    if (Object::FindClassInfo(Texture::kClassID) == nullptr)
        Texture::RegisterClass();
    Object::RegisterClassType(kClassID, Texture::kClassID, "ProceduralTexture", sizeof(ProceduralTexture),
                              ProduceObject<ProceduralTexture>, false);
    ::RegisterTransferFunctions<ProceduralTexture>();
}

void ProceduralTexture::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

ProceduralTexture::~ProceduralTexture()
{
    // Materials keep their outputs by pointer (a clone also its source's): none of them may reach
    // this texture once it is gone. The system forgets it in every list before it waits for the
    // work that may still use it.
    SubstanceSystem* system = SubstanceSystem::Get();
    // A material being destroyed is not loaded again only to cancel it.
    if (system != nullptr && GetCachedMaterial() == nullptr)
        m_CachedMaterialID = m_SubstanceMaterial.GetInstanceID();
    // Work that needs the creation lock to finish could never end while this thread held it, and
    // the cancel would wait for ever. The number of holds is kept so that exactly as many are
    // taken back.
    const int holds = ReleaseObjectCreationLock();
    if (system != nullptr)
        system->CancelTexture(this);
    else
        ProceduralMaterial::ForgetTextureEverywhere(this);
    RetakeObjectCreationLock(holds);
    // Comes after the cancel, when no pending work can still upload to this texture.
    UnloadDeviceTexture();
}

ProceduralTexture* ProceduralTexture::CloneForMaterial(const ProceduralTexture& source, ProceduralMaterial* material)
{
    ProceduralTexture* copy = CreateObjectFromCode<ProceduralTexture>(kMemTexture);
    if (copy == nullptr)
        return nullptr;
    // The awake runs before the source's fields are copied. The copy has no baked pixels at that
    // point, so with a device present it gets a placeholder in a device texture of its own.
    copy->Reset();
    copy->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    copy->m_SubstanceMaterial = material;
    copy->SetCachedMaterial(material);
    copy->m_SubstanceTextureUID = source.m_SubstanceTextureUID;
    copy->m_Type = source.m_Type;
    copy->m_AlphaSource = source.m_AlphaSource;
    copy->m_Format = source.m_Format;
    copy->m_ReplacedTextureID = source.GetTextureID();
    copy->SetName(source.GetName());
    // Puts the swap off until the first generated output, so that the material does not switch to
    // the copy's placeholder.
    copy->m_Flags |= kFlagBindToMaterial;
    copy->SetUsageMode(source.m_LightmapFormat);
    return copy;
}

void ProceduralTexture::BindToMaterial()
{
    // Cleared before the checks, so the swap is tried once, even when the material or its sheet
    // turns out to be missing.
    m_Flags &= ~kFlagBindToMaterial;
    ProceduralMaterial* material = GetSubstanceMaterial();
    if (material == nullptr)
        return;
    Glyphon::PropertySheet* sheet = material->GetPropertySheet();
    if (sheet == nullptr)
        return;
    // The names are gathered first because SetTexture may change the very map this loop walks.
    std::vector<FastPropertyName> shown;
    for (const auto& [name, entry] : sheet->GetTextures())
    {
        if (entry.texEnv != nullptr && static_cast<TextureID>(entry.texEnv->GetTextureID()) == m_ReplacedTextureID)
            shown.push_back(name);
    }
    for (FastPropertyName name : shown)
        material->SetTexture(name, this);
}

void ProceduralTexture::SetCachedMaterial(ProceduralMaterial* material)
{
    m_CachedMaterialID = material != nullptr ? material->GetInstanceID() : 0;
}

ProceduralMaterial* ProceduralTexture::GetCachedMaterial() const
{
    return m_CachedMaterialID != 0 ? ObjectCast<ProceduralMaterial>(Object::FindLoadedLocked(m_CachedMaterialID)) : nullptr;
}

// Unlike GetCachedMaterial this may load the material. When nothing can be resolved the remembered
// ID becomes 0, and the next call tries again.
ProceduralMaterial* ProceduralTexture::GetSubstanceMaterial()
{
    ProceduralMaterial* material = GetCachedMaterial();
    if (material == nullptr)
    {
        material = m_SubstanceMaterial.Deref();
        SetCachedMaterial(material);
    }
    return material;
}

// The one way to the device for every kind of pixels here. It leaves m_State alone: each caller
// sets it afterwards to say what was uploaded.
void ProceduralTexture::Upload(const uint8_t* pixels, size_t size, int width, int height, int format, int mipCount,
                               bool asNew, int skip, int colorSpace)
{
    GetGfxDevice().UploadTexture2D(m_TextureID, kTexDim2D, pixels, int(size), width, height, format, mipCount,
                                   asNew ? kUploadAsNew : 0, skip, m_LightmapFormat, colorSpace);
    RegisterUploadedID(m_TextureID);
    m_Flags |= kFlagUploaded;
    m_LastWidth = width;
    m_LastHeight = height;
    m_LastMipCount = mipCount;
    m_LastTextureFormat = format;
}

// Can be called repeatedly, since without the uploaded flag it does nothing. The state falls back
// to nothing, which lets a later awake upload again. The recorded size, levels and format stay;
// ForgetLastUpload is what clears those.
void ProceduralTexture::UnloadDeviceTexture()
{
    if ((m_Flags & kFlagUploaded) == 0)
        return;
    if (IsGfxDevicePresent())
        GetGfxDevice().DeleteTexture(m_TextureID);
    m_Flags &= ~kFlagUploaded;
    m_State = kStateNothing;
}

void ProceduralTexture::ForgetLastUpload()
{
    // Accepted outputs have sides of at least 1, so a recorded size of 0 matches none of them and
    // the next one counts as new.
    m_LastWidth = m_LastHeight = m_LastMipCount = 0;
    m_LastTextureFormat = kNoTextureFormat;
}

void ProceduralTexture::UploadPlaceholder()
{
    UnloadDeviceTexture();
    Upload(kPlaceholderPixel, sizeof(kPlaceholderPixel), 1, 1, kTexFormatARGB32, 1, true, 0, 0);
    // Set after the unload, which resets the state. The recorded ARGB32 format differs from both
    // formats outputs arrive in, so the first output after a placeholder is uploaded anew even if
    // it is 1 x 1.
    m_State = kStatePlaceholder;
    m_TextureSettings.Apply(m_TextureID, kTexDim2D, false, 0);
}

bool ProceduralTexture::BakedDataIsUsable() const
{
    const TextureParameters& p = m_BakedParameters;
    const int largest = GetGraphicsCaps().maxTextureSize;
    if (p.width < 1 || p.height < 1 || p.width > largest || p.height > largest || !IsKnownTextureFormat(p.textureFormat))
        return false;
    if (p.mipLevels < 1 || p.mipLevels > CalculateMipMapCount(p.width, p.height, 1))
        return false;
    // The offset of the level after the last one is the size of all levels together. A 4 x 4
    // RGBA32 texture with three levels has 16 + 4 + 1 = 21 pixels and needs 84 bytes.
    return int64_t(m_BakedData.size()) >= CalculateMipMapOffset(p.width, p.height, p.textureFormat, p.mipLevels);
}

void ProceduralTexture::UploadBakedData()
{
    if (!BakedDataIsUsable())
    {
        UploadPlaceholder();
        return;
    }
    UnloadDeviceTexture();
    const TextureParameters& p = m_BakedParameters;
    const int colorSpace = GetUploadColorSpace();
    Upload(m_BakedData.data(), size_t(CalculateMipMapOffset(p.width, p.height, p.textureFormat, p.mipLevels)), p.width,
           p.height, p.textureFormat, p.mipLevels, true, 0, colorSpace);
    m_State = kStateBaked;
    m_TextureSettings.Apply(m_TextureID, kTexDim2D, p.mipLevels != 1, colorSpace);
    // Clearing alone would keep the memory reserved. The parameters stay, and their non-zero width
    // with an empty buffer is what makes UploadToGfxDevice go back to the file.
    m_BakedData.clear();
    m_BakedData.shrink_to_fit();
}

// Has to agree with KitFormatOf in SubstanceArchive.cpp, which chooses the format the linker is
// asked for; otherwise GetOutputDataSize would refuse the outputs.
int ProceduralTexture::GetOutputKitFormat() const
{
    return GetOutputTextureFormat() == kTexFormatRGBA32 ? ISubstanceKit::kFormatRGBA8 : ISubstanceKit::kFormatPVRTC4;
}

int64_t ProceduralTexture::GetOutputDataSize(const SubstanceOutputData& output) const
{
    const int largest = GetGraphicsCaps().maxTextureSize;
    if (output.width < 1 || output.height < 1 || output.width > largest || output.height > largest)
        return -1;
    if (output.format != GetOutputKitFormat())
        return -1;
    const int fullChain = CalculateMipMapCount(output.width, output.height, 1);
    // With 64 x 64 RGBA pixels and a count of 0 this gives 7 levels, which hold 5461 pixels or
    // 21844 bytes.
    const int levels = output.mipCount != 0 ? output.mipCount : fullChain;
    if (levels > fullChain)
        return -1;
    return CalculateMipMapOffset(output.width, output.height, GetOutputTextureFormat(), levels);
}

void ProceduralTexture::UploadSubstanceOutput(SubstanceOutputData output)
{
    // An empty output is passed over silently, while one that has pixels but does not fit is
    // logged below. Neither touches the texture on the device.
    if (output.pixels == nullptr || output.width == 0 || output.height == 0)
        return;
    // The kit's record decides how many bytes are read: one this texture cannot show is refused.
    const int64_t dataSize = GetOutputDataSize(output);
    if (dataSize <= 0)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(),
                           "The procedural texture %s cannot show an output of %d x %d pixels in kit format %d with %d "
                           "levels (1 to %d a side, kit format %d): it keeps what it shows",
                           GetName(), int(output.width), int(output.height), int(output.format), int(output.mipCount),
                           GetGraphicsCaps().maxTextureSize, GetOutputKitFormat());
        return;
    }
    const int width = output.width, height = output.height;
    const int format = GetOutputTextureFormat();
    const int mipCount = output.mipCount != 0 ? output.mipCount : CalculateMipMapCount(width, height, 1);
    const bool asNew = width != m_LastWidth || height != m_LastHeight || mipCount != m_LastMipCount || format != m_LastTextureFormat;
    if (asNew)
        UnloadDeviceTexture();
    const size_t size = size_t(dataSize);
    // Keeps the skip below the level count: a limit of 3 on a texture with two levels gives 1, and
    // a single level gives 0.
    const int skip = std::max(0, std::min(GetMasterTextureLimit(), mipCount - 1));
    const int colorSpace = GetUploadColorSpace();
    Upload(static_cast<const uint8_t*>(output.pixels), size, width, height, format, mipCount, asNew, skip, colorSpace);

    ProceduralMaterial* material = GetSubstanceMaterial();
    if (material != nullptr && material->HasFlag(ProceduralMaterial::kFlagReadable) &&
        (format == kTexFormatRGBA32 || format == kTexFormatARGB32))
    {
        const uint8_t* pixels = static_cast<const uint8_t*>(output.pixels);
        // Copies the top level only, which is all that GetPixels32 reads. The copy is needed
        // because the output keeps its own pixels.
        m_BakedData.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
        m_BakedParameters = TextureParameters{width, height, mipCount, format};
    }
    // Follows the upload, so the material's properties never point at the copy before it has
    // generated pixels.
    if ((m_Flags & kFlagBindToMaterial) != 0)
        BindToMaterial();
    m_TextureSettings.Apply(m_TextureID, kTexDim2D, mipCount != 1, colorSpace);
    m_State = kStateGenerated;
}

void ProceduralTexture::UploadToGfxDevice()
{
    if (m_BakedParameters.width == 0)
        return;
    if (!m_BakedData.empty())
    {
        UploadBakedData();
        return;
    }
    if (GetPersistentManagerPtr() != nullptr)
        GetPersistentManager().ReloadFromDisk(*this);
}

void ProceduralTexture::AwakeAfterLoad(int awakeMode)
{
    Texture::AwakeAfterLoad(awakeMode);
    if ((awakeMode & 0x2) == 0)
        GetSubstanceMaterial();
    if (IsGfxDevicePresent())
    {
        if (m_BakedParameters.width == 0 || m_BakedData.empty())
        {
            // An object can awake again while it shows baked or generated pixels; those stay.
            // Baked pixels below replace nothing more than a placeholder.
            if (m_State == kStateNothing)
                UploadPlaceholder();
        }
        else if (m_State == kStateNothing || m_State == kStatePlaceholder)
        {
            UploadBakedData();
        }
    }
    FinishAwake();
}

// Also serves as the whole of the threaded awake, so it touches only fields and never the device.
void ProceduralTexture::FinishAwake()
{
    NormalizeFormat();
    if (m_LightmapFormat == 3)
        m_LightmapFormat = 4;
}

void ProceduralTexture::GetPixels32(int x, int y, int blockWidth, int blockHeight, uint8_t* out)
{
    ProceduralMaterial* material = GetSubstanceMaterial();
    if (material == nullptr)
    {
        VORTA_WARNING("The procedural texture %s has no material (it was destroyed or never set): GetPixels32 gives "
                      "no pixels.",
                      GetName());
        return;
    }
    const char* name = material->GetName();
    if (m_Format != kFormatRaw)
    {
        VORTA_WARNING("Substance %s should be set to RAW in order to use GetPixels32 on its texture outputs.", name);
        return;
    }
    if (!material->HasFlag(ProceduralMaterial::kFlagReadable))
    {
        VORTA_WARNING("The isReadable property of Substance %s should be set to true in order to use GetPixels32 on its "
                      "texture outputs.",
                      name);
        return;
    }
    const TextureParameters& p = m_BakedParameters;
    if (m_BakedData.empty() || (p.textureFormat != kTexFormatRGBA32 && p.textureFormat != kTexFormatARGB32))
        return;
    // The kept pixels are trusted only as far as they reach.
    const int largest = GetGraphicsCaps().maxTextureSize;
    // The product is taken in 64 bits, so large stored sizes cannot wrap to a small number and
    // pass the test.
    if (p.width < 1 || p.height < 1 || p.width > largest || p.height > largest ||
        int64_t(m_BakedData.size()) < int64_t(p.width) * p.height * 4)
        return;
    // A block side below 1 is read as 1, so `out` must have room for at least one pixel, and in
    // general for columns * rows * 4 bytes.
    const int columns = std::max(1, blockWidth), rows = std::max(1, blockHeight);
    for (int row = 0; row < rows; ++row)
    {
        // The sum is 64 bits wide, so a start near the largest int runs past the edge instead of
        // wrapping to a negative row.
        const int64_t sy = int64_t(y) + row;
        if (sy < 0 || sy >= p.height)
            continue;
        for (int column = 0; column < columns; ++column)
        {
            const int64_t sx = int64_t(x) + column;
            if (sx < 0 || sx >= p.width)
                continue;
            // In a texture 4 pixels wide, column 2 of row 1 starts at byte (1 * 4 + 2) * 4 = 24.
            // The target is addressed by its place in the block, so skipped pixels leave gaps and
            // do not shift their neighbours.
            const uint8_t* source = m_BakedData.data() + (size_t(sy) * size_t(p.width) + size_t(sx)) * 4;
            uint8_t* target = out + (size_t(row) * size_t(columns) + size_t(column)) * 4;
            if (p.textureFormat == kTexFormatRGBA32)
                std::memcpy(target, source, 4);
            else
            {
                // ARGB32 to RGBA32.
                target[0] = source[1];
                target[1] = source[2];
                target[2] = source[3];
                target[3] = source[0];
            }
        }
    }
}
