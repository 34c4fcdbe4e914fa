/*
 * Runs a camera's image filters in two chains, after-opaque and normal, and supplies the blits
 * that draw one texture into another. Prepare takes two pooled textures, GetSourceTexture tells
 * which of them a stage uses, and DoRender hands the picture from filter to filter through them
 * and extra temporaries. The after-opaque pass has to come first, because its result may be the
 * second texture, which the normal pass then reads and gives back. The filter in progress is kept
 * in file-level state that the blits consult when they choose a depth surface, so nested runs save
 * and restore it.
 */
#include "Runtime/Scene/ImageFilters.h"

#include "Runtime/Core/Component.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Scene/ViewportMatrices.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"

#include <algorithm>

namespace
{
// The filter call in progress, saved and restored around each chain so that a filter rendering
// another camera finds its own values afterwards.
struct FilterCallState
{
    // Set just around one filter's run. The closing copy in DoRender happens with it off, so that
    // copy uses its target's own depth and not the source's.
    bool insideFilter = false;
    RenderTexture* currentSource = nullptr;
    RenderTexture* finalDestination = nullptr;
};
FilterCallState s_Call;
// An instance ID and not a pointer: Blit looks it up on each call and makes a new material when
// the old one has been destroyed.
int s_BlitCopyMaterial = 0;
bool s_WarnedUnusable = false;

bool FiltersUsable()
{
    return GetGraphicsCaps().npotRenderTextureSupport > 0 && RenderTexture::IsEnabled();
}

// The component's place on its game object, which orders the filters; -1 when the component is
// gone or has no game object, so such an entry sorts before the others.
int IndexOnGameObject(int componentInstanceID)
{
    auto* component = ObjectCast<Vorta::Component>(Object::FindLoaded(componentInstanceID));
    Vorta::GameObject* gameObject = component != nullptr ? component->GetGameObject() : nullptr;
    return gameObject != nullptr ? gameObject->IndexOfComponent(component) : -1;
}

bool IsFloatFormat(int format)
{
    // The second test is a range over the enumerators, so it depends on their order: a format
    // placed between those two counts as floating-point.
    return format == kRTFormatARGBHalf || (format >= kRTFormatARGBFloat && format <= kRTFormatRHalf);
}

// The device's default follows the active colour surface: while an HDR texture is active it is
// a floating-point format, which a low-range texture must not take.
int DefaultFormat(bool hdr)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return kRTFormatARGB32;
    if (hdr)
        return device->DefaultHDRRenderTextureFormat();
    const int format = device->DefaultRenderTextureFormat();
    return IsFloatFormat(format) ? static_cast<int>(kRTFormatARGB32) : format;
}

// The screen-sized temporary the chain draws into; null when the pool cannot make one.
RenderTexture* TakeTemporary(int depthFormat, bool hdr, int antiAliasing)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    const bool linear = GetActiveColorSpace() == 1;
    // The read-write mode is 2 just for a low-range texture in linear colour space; a
    // floating-point one gets 1 in either colour space.
    const int readWrite = linear && !hdr ? 2 : 1;
    RenderTexture* texture = pool->GetTemporary(-1, -1, depthFormat, DefaultFormat(hdr), 0, readWrite, antiAliasing);
    RenderTexture::FixupTexelSizeSign(texture, true);
    return texture;
}

void GiveBack(RenderTexture* texture)
{
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool(); pool != nullptr && texture != nullptr)
        pool->ReleaseTemporary(texture);
}

// The textures a chain holds while one filter runs, each with its instance ID. The filter's script
// is handed two of them and may destroy any texture; afterwards every slot whose texture is gone
// is cleared, so that the chain goes on without it instead of touching a freed texture.
class HeldTextures
{
public:
    // Reads the ID while the texture is still alive. ForgetDestroyed then compares pointers alone
    // and never reads through one that may be freed.
    void Hold(RenderTexture*& slot) { m_Slots.push_back({&slot, slot != nullptr ? slot->GetInstanceID() : 0}); }

    void ForgetDestroyed()
    {
        for (const Slot& held : m_Slots)
            if (*held.slot != nullptr && Object::FindLoaded(held.instanceID) != *held.slot)
                *held.slot = nullptr;
    }

private:
    struct Slot
    {
        // The address of the caller's variable, which has to stay where it is until
        // ForgetDestroyed has run: a vector whose elements are held must not grow or shrink in
        // between.
        RenderTexture** slot;
        int instanceID;
    };
    std::vector<Slot> m_Slots;
};

// A texture's surfaces as a target; null gives the back buffer's. In the last filter of a chain
// whose source has the same size, the source's depth goes with the destination's colour, so that
// the camera's depth survives into it.
void GetTargetSurfaces(RenderTexture* target, RenderSurfaceHandle& color, RenderSurfaceHandle& depth)
{
    GfxDevice& device = GetGfxDevice();
    // Surfaces are made on demand. When that fails, the target is treated like null and the back
    // buffer's surfaces are used.
    if (target != nullptr && !target->IsCreated())
        target->Create();
    if (target == nullptr || !target->IsCreated())
    {
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        return;
    }
    color = target->GetColorSurface();
    depth = target->GetDepthSurface();
    const RenderTexture* source = s_Call.currentSource;
    // Equal sizes are required because the colour of one texture is bound together with the depth
    // of the other.
    if (s_Call.insideFilter && target == s_Call.finalDestination && source != nullptr && source->IsCreated() &&
        source->GetWidth() == target->GetWidth() && source->GetHeight() == target->GetHeight())
        depth = source->GetDepthSurface();
}
} // namespace

ImageFilters::~ImageFilters()
{
    // A filter can delete this object while its own DoRender is still on the stack. The flag lives
    // in that call's frame and tells it to touch no member any more.
    if (m_DestroyedDuringRun != nullptr)
        *m_DestroyedDuringRun = true;
    ReleaseTextures();
}

void ImageFilters::AddFilter(const ImageFilter& filter)
{
    std::vector<ImageFilter>& list = filter.afterOpaque ? m_AfterOpaque : m_Normal;
    const int index = IndexOnGameObject(filter.componentInstanceID);
    // After the last filter whose component comes no later on the game object.
    auto position = list.end();
    // Walks back from the end past filters with a higher index. With indices 2 and 5 in the list,
    // a new 3 stops after the 2; equal indices keep the order in which they were added.
    while (position != list.begin() && IndexOnGameObject((position - 1)->componentInstanceID) > index)
        --position;
    list.insert(position, filter);
}

void ImageFilters::RemoveFilter(int componentInstanceID, ImageFilterCallback callback)
{
    // Both lists are searched, since the caller does not say which one holds the filter. Component
    // and callback must both match, so one component can keep its other filters.
    for (std::vector<ImageFilter>* list : {&m_AfterOpaque, &m_Normal})
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [&](const ImageFilter& f) {
                                       return f.componentInstanceID == componentInstanceID && f.callback == callback;
                                   }),
                    list->end());
}

void ImageFilters::Prepare(bool force, bool hdr, int antiAliasing)
{
    // Textures left from an earlier Prepare go back first, so calling this twice leaks none. The
    // early returns below then leave both pointers null.
    ReleaseTextures();
    if (IsEmpty() && !force)
        return;
    if (!FiltersUsable())
    {
        if (!s_WarnedUnusable)
            VORTA_ERROR("can't use image filters (npot-RT are not supported or RT are disabled completely)");
        s_WarnedUnusable = true;
        return;
    }
    // One converting filter is enough to make the after-opaque result low-range: with hdr true and
    // filters (keeps, converts, keeps), the second texture is not a floating-point one.
    bool secondHDR = hdr;
    for (const ImageFilter& filter : m_AfterOpaque)
        secondHDR = secondHDR && !filter.transformsToLDR;
    // The first texture carries a depth buffer and the second has none. GetTargetSurfaces makes up
    // for that by pairing the second's colour with the first's depth in the last after-opaque
    // filter.
    m_FirstTexture = TakeTemporary(kDepthFormat24, hdr, antiAliasing);
    m_SecondTexture = TakeTemporary(kDepthFormatNone, secondHDR, antiAliasing);
}

RenderTexture* ImageFilters::GetSourceTexture(bool needsIntermediate, bool forGrab) const
{
    // The second texture is used only when after-opaque filters exist and something still follows
    // them. DoRender makes the same choice for its source and destination, so the three conditions
    // have to change together: if they differ, a pass reads a texture that nothing has drawn into.
    const bool second = !m_AfterOpaque.empty() && (!m_Normal.empty() || needsIntermediate) && (needsIntermediate || !forGrab);
    return second ? m_SecondTexture : m_FirstTexture;
}

void ImageFilters::ReleaseTextures()
{
    // Once given back, a texture may be handed to another user of the pool, so the last result
    // must not go on pointing at it.
    if (m_LastResult == m_SecondTexture || m_LastResult == m_FirstTexture)
        m_LastResult = nullptr;
    GiveBack(m_FirstTexture);
    GiveBack(m_SecondTexture);
    m_FirstTexture = m_SecondTexture = nullptr;
}

void ImageFilters::DoRender(RenderTexture* finalTarget, bool needsIntermediate, bool afterOpaquePass, bool grabbed,
                            bool hdr)
{
    if (!FiltersUsable() || GetGfxDevicePtr() == nullptr)
        return;
    m_LastResult = RenderTexture::GetActive();
    const FilterCallState saved = s_Call;
    bool destroyed = false;
    // A filter may cause a nested DoRender on this same object, which then points the member at
    // its own flag. The outer pointer is kept to be restored, or to be told as well when the
    // object dies in the nested run.
    bool* const outerRun = m_DestroyedDuringRun;
    m_DestroyedDuringRun = &destroyed;

    RenderTexture* source;
    RenderTexture* finalDestination;
    if (afterOpaquePass)
    {
        source = m_FirstTexture;
        // The result stays in the second texture when the normal chain or an intermediate copy
        // will read it; otherwise it goes straight to the final target.
        finalDestination = (!m_Normal.empty() && !grabbed) || needsIntermediate ? m_SecondTexture : finalTarget;
    }
    else
    {
        const bool fromFirst = m_AfterOpaque.empty() || (m_Normal.empty() && !needsIntermediate) ||
                               (grabbed && !needsIntermediate);
        source = fromFirst ? m_FirstTexture : m_SecondTexture;
        finalDestination = finalTarget;
    }
    s_Call.insideFilter = false;
    s_Call.currentSource = source;
    s_Call.finalDestination = finalDestination;

    // Copies of the list: a filter may add or remove filters while it runs.
    const std::vector<ImageFilter> filters = afterOpaquePass ? m_AfterOpaque : m_Normal;
    const size_t count = filters.size();
    // Every temporary this run takes, given back at its end.
    std::vector<RenderTexture*> taken;
    // Own textures belong to the members and are given back by ReleaseTextures. Those in `taken`
    // belong to this run, and no texture may be in both places or it would be given back twice.
    auto isOwn = [this](const RenderTexture* t) { return t == m_FirstTexture || t == m_SecondTexture; };
    RenderTexture* spare = nullptr;
    // Turns false at the first converting filter, so that the temporaries taken after it are
    // low-range too.
    bool hdrNow = hdr;
    for (size_t i = 0; i < count; ++i)
    {
        const ImageFilter& filter = filters[i];
        RenderTexture* destination = finalDestination;
        bool convertedToLDR = false;
        // Every filter but the last draws into a temporary; the last one draws into the final
        // destination.
        if (i + 1 < count)
        {
            if (filter.transformsToLDR && hdrNow)
            {
                RenderTexture* ldr = TakeTemporary(kDepthFormatNone, false, 1);
                taken.push_back(ldr);
                // An own texture waiting as the spare is still floating-point and of no more use.
                // The new texture takes over its member slot, and leaves `taken` because
                // ReleaseTextures will now give it back.
                if (spare == m_FirstTexture || spare == m_SecondTexture)
                {
                    (spare == m_FirstTexture ? m_FirstTexture : m_SecondTexture) = ldr;
                    GiveBack(spare);
                    taken.erase(std::remove(taken.begin(), taken.end(), ldr), taken.end());
                }
                spare = ldr;
                hdrNow = false;
                convertedToLDR = true;
            }
            if (spare == nullptr)
            {
                spare = TakeTemporary(kDepthFormatNone, hdrNow, 1);
                taken.push_back(spare);
            }
            destination = spare;
        }

        s_Call.insideFilter = true;
        s_Call.currentSource = source;
        RenderSurfaceHandle color, depth;
        GetTargetSurfaces(destination, color, depth);
        GfxDevice& device = GetGfxDevice();
        // The old pixels of a texture target are dropped before the filter runs, so a filter
        // cannot count on finding them there. The back buffer keeps its contents.
        if (color.IsValid() && !color.object->backBuffer)
            device.DiscardContents(color);
        const bool sourceDepth = source != nullptr && source->IsCreated() && depth == source->GetDepthSurface();
        // Depth borrowed from the source holds the camera's depth, and discarding it would lose
        // what GetTargetSurfaces paired it for. Only a target's own depth may be thrown away.
        if (sourceDepth || !depth.IsValid() || depth.object->backBuffer)
            device.MarkRestoreExpected(depth);
        else
            device.DiscardContents(depth);

        if (auto* component = ObjectCast<Vorta::Component>(Object::FindLoaded(filter.componentInstanceID)))
        {
            // Two groups, because `own` holds addresses of members: these may be written only
            // after the check that this object still exists, while `held` covers locals and can be
            // swept at once.
            HeldTextures held, own;
            for (RenderTexture** slot : {&source, &destination, &spare, &finalDestination, &finalTarget})
                held.Hold(*slot);
            for (RenderTexture*& texture : taken)
                held.Hold(texture);
            for (RenderTexture** slot : {&m_FirstTexture, &m_SecondTexture, &m_LastResult})
                own.Hold(*slot);
            filter.callback(*component, source, destination);
            held.ForgetDestroyed();
            if (destroyed)
            {
                // The camera went with its filters (they gave back their own textures): only the
                // run's own temporaries are left to give back.
                for (RenderTexture* texture : taken)
                    GiveBack(texture);
                // The member is not reset on this path, as it went with the object. An outer run
                // on the same object learns of it through its own flag.
                if (outerRun != nullptr)
                    *outerRun = true;
                s_Call = saved;
                return;
            }
            own.ForgetDestroyed();
            // The sweep may have cleared these locals, so the shared state is refreshed to drop
            // the same textures.
            s_Call.currentSource = source;
            s_Call.finalDestination = finalDestination;
        }
        s_Call.insideFilter = false;

        if (convertedToLDR && source != nullptr)
        {
            // The floating-point source has been read for the last time and goes back at once. Its
            // member slot or `taken` entry is removed first, so that the end of the run does not
            // return it again.
            if (isOwn(source))
                (source == m_FirstTexture ? m_FirstTexture : m_SecondTexture) = nullptr;
            else
                taken.erase(std::remove(taken.begin(), taken.end(), source), taken.end());
            GiveBack(source);
            spare = nullptr;
        }
        else if (source != nullptr)
        {
            RenderTexture::FixupTexelSizeSign(source, true);
            // The texture just read becomes the next target. Three filters without conversion thus
            // need one extra temporary T: first to T, T to first, first to final.
            spare = source;
        }
        source = destination;
    }

    // With no normal filter to carry the picture on, a plain copy brings it from the intermediate
    // texture to the final target.
    if (!afterOpaquePass && needsIntermediate && m_Normal.empty())
    {
        Blit(source, finalTarget);
        m_LastResult = finalTarget;
    }
    else if (count > 0)
        m_LastResult = finalDestination;

    // The final target is the caller's and is left out, as are null entries from a failed take or
    // a destroyed texture.
    for (RenderTexture* texture : taken)
        if (texture != nullptr && !isOwn(texture) && texture != finalTarget)
            GiveBack(texture);
    // The after-opaque pass keeps the textures, because the normal pass may still read them; the
    // normal pass is their last user.
    if (!afterOpaquePass)
        ReleaseTextures();
    GetGfxDevice().SetSRGBWrite(false);
    s_Call = saved;
    m_DestroyedDuringRun = outerRun;
}

// Blits ------------------------------------------------------------------------------------

void ImageFilters::SetBlitTarget(RenderTexture* destination, uint32_t flags)
{
    RenderSurfaceHandle color, depth;
    GetTargetSurfaces(destination, color, depth);
    // Null whenever GetTargetSurfaces fell back to the back buffer, so that the active texture
    // agrees with the surfaces bound.
    RenderTexture* texture = destination != nullptr && destination->IsCreated() ? destination : nullptr;
    RenderTexture::SetActiveSurfaces(1, &color, depth, texture, 0, -1, flags);
    GetGfxDevice().SetSRGBWrite(GetActiveColorSpace() == 1 && (destination == nullptr || destination->GetSRGB()));
}

void ImageFilters::BlitMaterial(Texture* source, RenderTexture* destination, Material* material, int pass,
                                bool setTarget)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || material == nullptr)
        return;
    // Read before SetBlitTarget, which changes the active texture. An anti-aliased one forces the
    // target to be set again, with flag 2, even when the caller asked for no change.
    const RenderTexture* active = RenderTexture::GetActive();
    const bool antiAliased = active != nullptr && active->GetAntiAliasing() > 1;
    if (antiAliased || setTarget)
        SetBlitTarget(destination, antiAliased ? 2 : 0);
    static const FastPropertyName kMainTex("_MainTex");
    const bool setsMainTex = source != nullptr && material->HasProperty(kMainTex);
    if (setsMainTex)
        material->SetTexture(kMainTex, source);
    // A negative vertical texel size marks a source stored upside down. With f = 1 the bottom
    // corners sample v = 1 and the top ones v = 0, which turns the picture over.
    const float f = source != nullptr && source->GetTexelSizeY() < 0.0F ? 1.0F : 0.0F;

    const int passCount = material->GetPassCount();
    // A pass of -1 draws every pass in order and 2 draws pass 2 alone. A number below -1 or at the
    // pass count is reported and nothing is drawn, but the texture is still cleared below.
    if (pass < -1 || pass >= passCount)
        VORTA_ERROR("Invalid pass number for Graphics.Blit");
    else
    {
        DeviceMVPMatricesState saved(*device);
        LoadFullScreenOrthoMatrix(*device, -1.0F, 100.0F, false);
        for (int p = pass == -1 ? 0 : pass; p < (pass == -1 ? passCount : pass + 1); ++p)
        {
            if (material->SetPass(p) == nullptr)
                continue;
            device->ImmediateBegin(kImmediateQuads);
            device->ImmediateColor(1, 1, 1, 1);
            const float corners[4][4] = {{0, 0, 0, f}, {0, 1, 0, 1 - f}, {1, 1, 1, 1 - f}, {1, 0, 1, f}};
            for (const auto& c : corners)
            {
                device->ImmediateTexCoordAll(c[2], c[3], 0.0F);
                device->ImmediateVertex(c[0], c[1], 0.1F);
            }
            device->ImmediateEnd();
        }
        saved.Restore();
    }
    // The source is often a pooled temporary, so the material must not keep hold of it after the
    // draw. A material without the property was never touched.
    if (setsMainTex)
        material->SetTexture(kMainTex, nullptr);
}

void ImageFilters::Blit(Texture* source, RenderTexture* destination)
{
    auto* material = ObjectCast<Material>(Object::FindLoaded(s_BlitCopyMaterial));
    if (material == nullptr)
    {
        // The build's copy shader when it has one, else the engine's own text of it.
        ScriptMapper* mapper = GetScriptMapper();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/BlitCopy") : nullptr;
        static const char kBlitCopyText[] =
            "Shader \"Hidden/BlitCopy\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } "
            "SubShader { Pass { ZTest Always Cull Off ZWrite Off SetTexture [_MainTex] { combine texture } } } }";
        // When neither way gives a material, nothing is drawn and the stored ID stays as it was,
        // so the next call tries again.
        material = shader != nullptr ? Material::CreateMaterial(shader, 13) : Material::CreateMaterialFromText(kBlitCopyText, 13);
        if (material == nullptr)
            return;
        s_BlitCopyMaterial = material != nullptr ? material->GetInstanceID() : 0;
    }
    BlitMaterial(source, destination, material, -1, true);
}

void ImageFilters::BlitMultiTap(Texture* source, RenderTexture* destination, Material* material,
                                const Vector2f* offsets, int offsetCount)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || material == nullptr || offsets == nullptr || offsetCount < 1)
        return;
    const RenderTexture* active = RenderTexture::GetActive();
    // The argument is worked out before the call, so the anti-aliasing test sees the texture that
    // was active until now.
    SetBlitTarget(destination, active != nullptr && active->GetAntiAliasing() > 1 ? 2 : 0);
    static const FastPropertyName kMainTex("_MainTex");
    static const FastPropertyName kBlurOffsets("_BlurOffsets");
    const bool setsMainTex = source != nullptr && material->HasProperty(kMainTex);
    if (setsMainTex)
        material->SetTexture(kMainTex, source);
    const bool flipped = source != nullptr && source->GetTexelSizeY() < 0.0F;
    const float f = flipped ? 1.0F : 0.0F;
    // Turns offsets given in texels into texture coordinates: 2 texels on a source 512 wide move
    // the sample by 2/512, about 0.0039. Without a source the step is 0 and all taps fall on one
    // point.
    const float texelX = source != nullptr && source->GetGLWidth() > 0 ? 1.0F / static_cast<float>(source->GetGLWidth()) : 0.0F;
    const float texelY =
        source != nullptr && source->GetGLHeight() > 0 ? 1.0F / static_cast<float>(source->GetGLHeight()) : 0.0F;
    // At most eight taps are sent, one per texture unit; offsets after the eighth are ignored.
    const int units = std::min(offsetCount, 8);

    DeviceMVPMatricesState saved(*device);
    LoadFullScreenOrthoMatrix(*device, -1.0F, 100.0F, false);
    const int passCount = material->GetPassCount();
    for (int p = 0; p < passCount; ++p)
    {
        // Set ahead of SetPass, so that the pass is applied with the new value. It carries only
        // the first offset, still in texels, and the flip in its last component.
        material->SetColor(kBlurOffsets, ColorRGBAf(offsets[0].x, offsets[0].y, 0.0F, f));
        if (material->SetPass(p) == nullptr)
            continue;
        device->ImmediateBegin(kImmediateQuads);
        const float corners[4][4] = {{0, 0, 0, f}, {0, 1, 0, 1 - f}, {1, 1, 1, 1 - f}, {1, 0, 1, f}};
        for (const auto& c : corners)
        {
            for (int k = 0; k < units; ++k)
            {
                // In a flipped source v runs the other way, so the vertical offset changes sign to
                // keep pointing in the same direction on screen.
                const float dy = flipped ? -offsets[k].y : offsets[k].y;
                device->ImmediateTexCoord(k, c[2] + offsets[k].x * texelX, c[3] + dy * texelY, 0.0F);
            }
            device->ImmediateVertex(c[0], c[1], 0.1F);
        }
        device->ImmediateEnd();
    }
    saved.Restore();
    if (setsMainTex)
        material->SetTexture(kMainTex, nullptr);
}
