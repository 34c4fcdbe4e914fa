#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>

// A volume of pixels with an optional mip chain; each level is width x height x depth pixels.
// The OpenGL ES 2.0 device holds no volume textures, so it is never uploaded here.
class Texture3D : public Texture
{
public:
    static constexpr int kClassID = 117;

    Texture3D(MemLabelId label, int mode) : Texture(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    int GetDimension() const override { return 3; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetDepth() const { return m_Depth; }
    int GetFormat() const { return int(m_Format); }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override;
    uint8_t* GetImageData() const { return m_Data; }
    uint32_t GetDataSize() const { return m_DataSize; }

    // Power-of-two sides below 1025 and a format from 1 to 9; the storage is filled with 205.
    bool InitTexture3D(int width, int height, int depth, int format, bool mipMap);
    void RebuildMipMap();
    // Mips rebuilt when asked, then uploaded.
    void Apply(bool updateMipmaps);
    // Only on a device with volume textures; the pixels stay either way.
    void UploadTexture(bool dontUseSubImage);
    bool IsUploaded() const { return m_Uploaded; }
    void AwakeAfterLoad(int awakeMode) override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override { UnloadDeviceTexture(); }
    void UploadToGfxDevice() override { UploadTexture(true); }
    // Level `mipLevel` as colours (x fastest, then y, then z), read as one image of width
    // x (height x depth); false, logged, without pixels, for bad levels or formats.
    bool GetPixels(ColorRGBAf* colors, int mipLevel) const;
    bool SetPixels(int colorCount, const ColorRGBAf* colors, int mipLevel);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Texture3D() override;

private:
    size_t LevelOffset(int level) const;
    size_t ExpectedDataSize() const;
    void ReportStoredSizeMismatch(uint32_t stored) const;
    void Free();
    void UnloadDeviceTexture();

    int m_Width = 0;
    int m_Height = 0;
    int m_Depth = 0;
    uint32_t m_Format = 5; // ARGB32
    uint8_t* m_Data = nullptr;
    uint32_t m_DataSize = 0;
    bool m_MipMap = false;
    bool m_Uploaded = false;
};

template <class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    Texture::Transfer(transfer);
    if (transfer.IsRemapPPtrTransfer())
        return;
    transfer.Transfer(m_Width, "m_Width", 0x10);
    transfer.Transfer(m_Height, "m_Height", 0x10);
    transfer.Transfer(m_Depth, "m_Depth", 0x10);
    transfer.Transfer(m_Format, "m_Format", 0x10);
    transfer.Transfer(m_MipMap, "m_MipMap", 0x10);
    transfer.Align();
    transfer.Transfer(m_DataSize, "m_DataSize", 0x10);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    uint32_t size = m_DataSize;
    transfer.TransferTypeless(size, "image data", 0x1);
    if constexpr (requires { transfer.GetReader().MarkFailed(); })
    {
        if (transfer.HasFailed())
            return;
        // The stored bytes must be what the size, format and mip chain need.
        if (size != ExpectedDataSize() || size == 0)
        {
            ReportStoredSizeMismatch(size);
            transfer.GetReader().MarkFailed();
            return;
        }
        Free();
        UnloadDeviceTexture();
        m_Data = new uint8_t[size];
        m_DataSize = size;
        transfer.TransferTypelessData(size, m_Data);
        m_TexelSize[0] = 1.0f / float(m_Width);
        m_TexelSize[1] = 1.0f / float(m_Height);
    }
    else
        transfer.TransferTypelessData(size, m_Data);
}
