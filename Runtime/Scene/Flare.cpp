/*
 * Holds a lens flare's sprites and works out where each image lies in the atlas. GetFlareAtlasCell
 * is pure arithmetic on the layout and image number, and its inset is meant to come from
 * GetHalfTexel, which measures the texture once and keeps the result until the next
 * AwakeAfterLoad.
 */
#include "Runtime/Scene/Flare.h"

#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Textures/Texture.h"

FlareAtlasCell GetFlareAtlasCell(int layout, uint32_t image, float hx, float hy)
{
    if (layout <= 0)
    {
        if (image == 0)
            return {hx, 1.0F - hx, hy, 0.5F - hy};
        // Small images count from 1, two to a row in the lower half: image 4 gives c = 1, r = 1,
        // so u 0.5 to 1 and v 0.75 to 1 before the inset.
        const float c = static_cast<float>((image - 1) % 2), r = static_cast<float>((image - 1) / 2);
        return {c / 2.0F + hx, (c + 1.0F) / 2.0F - hx, 0.5F + r / 4.0F + hy, 0.5F + (r + 1.0F) / 4.0F - hy};
    }
    if (layout == 1)
    {
        if (image == 0)
            return {0.0F, 1.0F - hx, 0.0F, 0.5F - hy};
        if (image == 1)
            return {0.0F, 0.5F - hx, 0.5F, 0.75F - hy};
        if (image == 2)
            return {0.0F, 0.5F - hx, 0.75F, 1.0F - hy};
        const float c = static_cast<float>((image - 3) % 2), r = static_cast<float>((image - 3) / 2);
        return {0.5F + c / 4.0F + hx, 0.5F + (c + 1.0F) / 4.0F - hx, 0.5F + r / 8.0F + hy,
                0.5F + (r + 1.0F) / 8.0F - hy};
    }
    // Layout is at least 2 here, so g is never zero. Layout 3 gives a 2 by 2 grid, where image 3
    // is column 1, row 1.
    const uint32_t g = static_cast<uint32_t>(layout - 1);
    const float gf = static_cast<float>(g);
    const float c = static_cast<float>(image % g), r = static_cast<float>(image / g);
    return {c / gf + hx, (c + 1.0F) / gf - hx, r / gf + hy, (r + 1.0F) / gf - hy};
}

Flare::Flare(MemLabelId label, int mode) : NamedObject(label, mode)
{
}

void Flare::RegisterClass()
{
    // The base class is registered first because the registration below names it as parent.
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "Flare", sizeof(Flare), ProduceObject<Flare>, false);
    ::RegisterTransferFunctions<Flare>();
}

void Flare::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void Flare::Reset()
{
    NamedObject::Reset();
    m_Elements.assign(1, FlareElement());
    m_TextureLayout = 0;
    m_UseFog = true;
}

void Flare::AwakeAfterLoad(int awakeMode)
{
    NamedObject::AwakeAfterLoad(awakeMode);
    m_HalfTexel[0] = -1.0F;
    m_HalfTexel[1] = -1.0F;
}

Texture* Flare::GetTexture() const
{
    return m_FlareTexture.Deref();
}

void Flare::GetHalfTexel(float& x, float& y)
{
    // Negative means not yet measured. A missing texture stores 0, which also counts as measured.
    if (m_HalfTexel[0] < 0.0F)
    {
        const Texture* texture = GetTexture();
        m_HalfTexel[0] = texture != nullptr ? texture->GetTexelSizeX() * 0.5F : 0.0F;
        m_HalfTexel[1] = texture != nullptr ? texture->GetTexelSizeY() * 0.5F : 0.0F;
    }
    x = m_HalfTexel[0];
    y = m_HalfTexel[1];
}
