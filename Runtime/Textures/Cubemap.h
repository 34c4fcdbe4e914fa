#pragma once

#include "Runtime/Core/PPtr.h"
#include "Runtime/Textures/Texture2D.h"

#include <vector>

// Seams between six faces of n x n texels with `channels` floats each: modes 1 and 2 pull
// toward the edge mean, 3 and 4 average toward it, 2 and 4 with Hermite weights; 0 does nothing.
void CubemapEdgeFixup(float* const faces[6], int n, int channels, int mode, int width);

// A texture of six square faces (the six images of the Texture2D part, face i at image i).
class Cubemap : public Texture2D
{
public:
    static constexpr int kClassID = 89;

    Cubemap(MemLabelId label, int mode) : Texture2D(label, mode), m_SourceTextures(6) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    int GetDimension() const override { return 4; }
    // Faces must be square and a power of two in size.
    virtual bool InitCubemap(int width, int height, int format, int flags);
    void RebuildMipMap() override;
    // The six faces as one cube texture, every level, no copies; the wrap mode becomes Clamp.
    void UploadTexture(bool dontUseSubImage) override;
    // Blends the texels within `width` of every edge toward the mean of the two faces that meet
    // there, and every corner to the mean of its three faces, on every mip level. Nothing
    // without pixels or a mip chain; nothing is uploaded.
    void SmoothEdges(int width);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if (transfer.IsRemapPPtrTransfer())
        {
            NamedObject::Transfer(transfer);
            transfer.Transfer(m_SourceTextures, "m_SourceTextures");
            return;
        }
        Texture2D::Transfer(transfer);
        transfer.Transfer(m_SourceTextures, "m_SourceTextures");
        transfer.Align();
    }

protected:
    ~Cubemap() override = default;

private:
    // Kept and stored; nothing else reads them.
    std::vector<PPtr<Texture2D>> m_SourceTextures;
};
