#pragma once

#include "Runtime/Core/ISubstanceKit.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>
#include <vector>

class ProceduralMaterial;

// The size, mip count and format of baked pixels, as stored with a procedural texture.
struct TextureParameters
{
    static const char* GetTypeString() { return "TextureParameters"; }
    int width = 0;
    int height = 0;
    int mipLevels = 0;
    int textureFormat = 60;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
};

// One output of a procedural material: a texture whose pixels come from the procedural texture
// kit, from the disk cache or from baked pixels stored with it.
class ProceduralTexture : public Texture
{
public:
    static constexpr int kClassID = 186;
    // `Format` codes.
    static constexpr int kFormatCompressed = 0;
    static constexpr int kFormatRaw = 1;
    // What the device holds.
    enum State
    {
        kStateNothing = 0,
        kStatePlaceholder = 1,
        kStateBaked = 3,
        kStateGenerated = 4,
    };
    // Bits of the texture's flags.
    static constexpr uint32_t kFlagAlteredByInput = 1U << 0;
    static constexpr uint32_t kFlagUploaded = 1U << 1;
    static constexpr uint32_t kFlagBindToMaterial = 1U << 2;
    // The texture format of no upload.
    static constexpr int kNoTextureFormat = 60;

    ProceduralTexture(MemLabelId label, int mode) : Texture(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    int GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_LastWidth; }
    int GetDataHeight() const override { return m_LastHeight; }
    bool HasMipMap() const override { return m_LastMipCount != 1; }
    int CountMipmaps() const override { return m_LastMipCount; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override { UnloadDeviceTexture(); }
    // Nothing without baked parameters; the baked pixels when they are still here, else the
    // object is read from its file again.
    void UploadToGfxDevice() override;
    // Shows the baked pixels, or the placeholder until the material generates.
    void AwakeAfterLoad(int awakeMode) override;
    void AwakeAfterLoadThreaded() override { FinishAwake(); }

    // One opaque blue pixel (ARGB32 FF 00 00 FF).
    void UploadPlaceholder();
    // The baked pixels, then drops them. Baked pixels whose parameters do not describe them
    // (a size outside 1..the largest texture size, an unknown format, more levels than the size
    // has, fewer bytes than the levels take) are never uploaded: the placeholder is.
    void UploadBakedData();
    // A generated output, on the main thread; the output keeps its pixels. An output of the
    // size, levels and format on the device replaces them in place, any other is uploaded anew.
    // A readable material's RGBA outputs are also kept for GetPixels32.
    void UploadSubstanceOutput(SubstanceOutputData output);
    void UnloadDeviceTexture();
    // Forgets what the device holds, so that the next output is uploaded anew.
    void ForgetLastUpload();
    bool HasBeenGenerated() const { return m_State == kStateGenerated; }

    // The material, resolved (and remembered) on demand; null once it is destroyed.
    ProceduralMaterial* GetSubstanceMaterial();
    // Remembered by instance ID, so that a material destroyed before its textures is never
    // reached through them.
    void SetCachedMaterial(ProceduralMaterial* material);
    // A copy of `source` for `material`: same output, type, alpha source and formats, the
    // source's name and usage code; it takes the source's place in the material's properties at
    // its first upload. Owned by the object model; null when it cannot be made.
    static ProceduralTexture* CloneForMaterial(const ProceduralTexture& source, ProceduralMaterial* material);
    // Puts this texture into every texture property of its material that shows the replaced
    // texture.
    void BindToMaterial();
    // The material as last resolved, without resolving or loading anything (null when never
    // resolved, and once that material is destroyed). Any thread.
    ProceduralMaterial* GetCachedMaterial() const;

    // The block of blockWidth x blockHeight kept pixels starting at column x, row y, as RGBA32
    // into `out` (zeroed by the caller): with a warning nothing for an output that is not raw or
    // a material that is not readable; pixels outside the kept ones stay zero.
    void GetPixels32(int x, int y, int blockWidth, int blockHeight, uint8_t* out);

    // Stored layout: the named-object part, "m_SubstanceMaterial", "m_SubstanceTextureUID",
    // "Type", "AlphaSource", "Format" (only 0 and 1 are kept), "m_TextureSettings",
    // "m_BakedData" (bytes aligned to 4), "m_BakedParameters", "m_LightmapFormat", "m_ColorSpace".
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Texture::Transfer(transfer);
        transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
        transfer.Transfer(m_SubstanceTextureUID, "m_SubstanceTextureUID");
        transfer.Transfer(m_Type, "Type");
        transfer.Transfer(m_AlphaSource, "AlphaSource");
        NormalizeFormat();
        transfer.Transfer(m_Format, "Format");
        NormalizeFormat();
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_BakedData, "m_BakedData");
        transfer.Align();
        transfer.Transfer(m_BakedParameters, "m_BakedParameters");
        transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    }

    PPtr<ProceduralMaterial> GetSubstanceMaterialPPtr() const { return m_SubstanceMaterial; }
    void SetSubstanceMaterial(PPtr<ProceduralMaterial> material) { m_SubstanceMaterial = material; }
    // The output identifier in the package (the high 32 bits of the stored UID), and the linked
    // output identifier (the low 32 bits), which linking rewrites.
    uint32_t GetOutputIdentifier() const { return uint32_t(m_SubstanceTextureUID >> 32); }
    uint32_t GetLinkedIdentifier() const { return uint32_t(m_SubstanceTextureUID); }
    void SetLinkedIdentifier(uint32_t id) { m_SubstanceTextureUID = (m_SubstanceTextureUID & ~uint64_t(0xFFFFFFFFU)) | id; }
    uint64_t GetSubstanceTextureUID() const { return m_SubstanceTextureUID; }
    void SetSubstanceTextureUID(uint64_t uid) { m_SubstanceTextureUID = uid; }
    uint32_t GetUnlinkedIdentifier() const { return m_UnlinkedIdentifier; }
    void SetUnlinkedIdentifier(uint32_t id) { m_UnlinkedIdentifier = id; }

    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    int GetAlphaSource() const { return m_AlphaSource; }
    void SetAlphaSource(int source) { m_AlphaSource = source; }
    int GetFormat() const { return m_Format; }
    void SetFormat(int format)
    {
        m_Format = format;
        NormalizeFormat();
    }
    // The texture format the outputs arrive in: RGBA32 for raw outputs, else PVRTC 4 bpp.
    int GetOutputTextureFormat() const { return m_Format == kFormatRaw ? kTexFormatRGBA32 : kTexFormatPVRTC_RGBA4; }
    // The kit format this texture's outputs are linked to produce.
    int GetOutputKitFormat() const;
    // The bytes of every level of an output of this texture (0 levels stand for the full chain),
    // or -1 when the record cannot be one: a side outside 1..the largest texture size, another
    // kit format, more levels than the size has.
    int64_t GetOutputDataSize(const SubstanceOutputData& output) const;

    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    int GetState() const { return m_State; }
    const std::vector<uint8_t>& GetBakedData() const { return m_BakedData; }
    void SetBakedData(std::vector<uint8_t> data, const TextureParameters& parameters)
    {
        m_BakedData = std::move(data);
        m_BakedParameters = parameters;
    }
    const TextureParameters& GetBakedParameters() const { return m_BakedParameters; }

protected:
    ~ProceduralTexture() override;

private:
    void FinishAwake();
    // Uploads `size` bytes of `mipCount` levels and records the upload.
    void Upload(const uint8_t* pixels, size_t size, int width, int height, int format, int mipCount, bool asNew, int skip,
                int colorSpace);
    bool BakedDataIsUsable() const;

    // The instance ID of the material as last resolved (0: none).
    int m_CachedMaterialID = 0;
    void NormalizeFormat()
    {
        if (m_Format != kFormatCompressed && m_Format != kFormatRaw)
            m_Format = kFormatCompressed;
    }

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    uint64_t m_SubstanceTextureUID = 0;
    uint32_t m_UnlinkedIdentifier = 0;
    int m_Type = 0;
    int m_AlphaSource = 0;
    int m_Format = kFormatCompressed;
    uint32_t m_Flags = 0;
    // For a copy: the device texture of its source, which the copy replaces in its material.
    TextureID m_ReplacedTextureID = 0;
    int m_State = kStateNothing;
    int m_LastWidth = 0;
    int m_LastHeight = 0;
    int m_LastMipCount = 0;
    int m_LastTextureFormat = kNoTextureFormat;
    std::vector<uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;
};
