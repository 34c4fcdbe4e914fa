/*
 * Drives OpenGL ES 2.0 for the engine: it creates the device, turns state objects into GL calls
 * and keeps textures, render targets and matrices in step with the context. Most setters compare a
 * request with m_State, the record of what GL was last told, and skip calls that would change
 * nothing. Code that changes GL by another route must therefore correct that record or call
 * InvalidateState, which fills it with values no request matches. Matrices are only stored when
 * set; UploadPerDrawMatrices combines them and sends them to the program. Setup has a fixed order:
 * context current, core functions linked, capabilities read, and then the constructor, which
 * already issues GL calls.
 */
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"

#include "Runtime/GraphicsDevice/GLES20/DynamicVBOGLES20.h"
#include "Runtime/GraphicsDevice/GLES20/FixedFunctionProgramGLES20.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/GraphicsDevice/GLES20/GLES20DeviceCaps.h"
#include "Runtime/GraphicsDevice/GLES20/RenderSurfaceGLES20.h"
#include "Runtime/GraphicsDevice/GfxDisplaySurface.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Runtime/GraphicsDevice/TextureUploadGLES20.h"
#include "Runtime/Loading/EngineInitialization.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
constexpr int kShaderFragment = 2;

// Indexed directly by the engine's blend factor value, so the order here must follow that enum.
// GL_ZERO, as the first entry, is also what Translate gives for an unknown factor.
const GLenum kBlendFactorGL[kBlendFactorCount] = {
    GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA};
// Minimum and maximum come from an extension, so SetBlendState checks hasBlendMinMax before it
// sends either of them.
const GLenum kBlendOpGL[5] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN_EXT, GL_MAX_EXT};
// The first entry has a second role: SetDepthState takes GL_NEVER to mean that the depth test is
// switched off, so a depth function outside the table also ends up as no test.
const GLenum kCompareFunctionGL[kFuncCount] = {GL_NEVER, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                                               GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
// GL_KEEP comes first, so an unknown operation leaves the stencil buffer as it is.
const GLenum kStencilOpGL[kStencilOpCount] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR,
                                              GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};

// Out-of-range values from a careless producer map to the first entry instead of past the table.
template <size_t N>
GLenum Translate(const GLenum (&table)[N], int value)
{
    // The sign is tested before the cast because a negative int would turn into a huge size_t.
    // With the five-entry kBlendOpGL, value 4 gives GL_MAX_EXT, while 5 and -1 both give
    // GL_FUNC_ADD.
    return value >= 0 && static_cast<size_t>(value) < N ? table[value] : table[0];
}

// Adapter with the plain function signature the extension loaders take. userData has to be the
// GfxDisplaySurface itself, as the cast is unchecked; both places that hand this function over
// pass the surface along with it.
void* SurfaceLookup(const char* name, void* userData)
{
    return static_cast<GfxDisplaySurface*>(userData)->GetProcAddress(name);
}

// Multiplies the upper-left 3x3 part by the object's inverse uniform scale.
void RemoveUniformScale(Matrix4x4f& matrix, float inverseScale)
{
    // Column 3, the translation, is left alone: only axis lengths change. An object scaled by 2
    // comes with an inverse scale of 0.5, so an axis of length 2 goes back to length 1.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            matrix.Get(row, column) *= inverseScale;
}

// Owning pointer to the device made by InitializeGfxDevice, deleted in DestroyGfxDeviceGLES20. It
// is kept apart from the engine's current device so that the surface notification can reach the
// GLES-specific method.
GfxDeviceGLES20* s_InstalledDevice = nullptr;
} // namespace

// Puts the unit into a state that matches no bound texture, so the next SetTexture on it has to
// bind. It makes no GL call, and the owner's texgen masks are not touched: DeleteTexture calls
// RefreshTexGenMasks afterwards for that reason.
void TextureUnitStateGLES2::Invalidate()
{
    texID = -1;
    texDim = kTexDimNone;
    combColor = -1;
    combAlpha = -1;
    for (float& component : color)
        component = -1.0f;
    texGen = -1;
    textureMatrix.SetIdentity();
    identityMatrix = true;
    isProjected = false;
    posForTexGen = false;
    nrmForTexGen = false;
}

// Marks each piece of cached GL state as unknown. The values are chosen so that no normal request
// equals them (-1 for enums and flags, -1000 for the polygon offset), which makes the next setter
// issue its GL call. Only the record changes here; GL itself is brought to matching defaults by
// InvalidateState where that is needed.
void GLES20StateCache::Reset()
{
    depthFunc = -1;
    depthWrite = -1;
    blending = -1;
    srcBlend = destBlend = srcBlendAlpha = destBlendAlpha = -1;
    blendOp = blendOpAlpha = -1;
    alphaTest = -1;
    alphaValue = -1.0f;
    culling = -1;
    appBackfaceMode = false;
    userBackfaceMode = false;
    scissor = -1;
    offsetFactor = -1000.0f;
    offsetUnits = -1000.0f;
    colorWriteMask = -1;
    stencilWriteMask = -1;
    stencilRef = -1;
    // Zeros are placeholders, not values read from GL: GetViewport and GetScissorRect return them
    // until the matching setter has run.
    memset(viewport, 0, sizeof(viewport));
    memset(scissorRect, 0, sizeof(scissorRect));
    // Forgotten too: GL may have been changed behind the device, so the objects last applied
    // say nothing of what GL holds now.
    blendState = nullptr;
    depthState = nullptr;
    stencilState = nullptr;
    rasterState = nullptr;
    for (TextureUnitStateGLES2& unit : textures)
        unit.Invalidate();
    textureCount = 0;
    activeTextureUnit = -1;
    texGenPositionsMask = 0;
    texGenNormalsMask = 0;
    worldMatrix.SetIdentity();
    projectionMatrix.SetIdentity();
    worldViewMatrix.SetIdentity();
    // Bit 1 stands for a changed world matrix and bit 2 for a changed view matrix. Both start set,
    // so the first use computes worldViewMatrix.
    dirtyMatrices = 1 | 2;
    normalization = -1;
    vertexColorsGiven = true;
}

GfxDeviceGLES20::GfxDeviceGLES20(GfxDisplaySurface& surface, void (*present)())
    : m_Surface(surface), m_Present(present)
{
    PrintConsole("Creating OpenGLES2.0 graphics device\n");
    // Needs g_DeviceCaps filled already, since it loops up to maxVertexAttributes.
    // CreateGfxDeviceGLES20 reads the capabilities before it constructs the device.
    GfxDeviceGLES20::InvalidateState();
    m_Renderer = kGfxRendererOpenGLES20;
    m_IsThreadable = true;
    m_UsesOpenGLTextureCoords = true;
    m_UsesHalfTexelOffset = false;
    InitBackBufferSurfacesGLES20(m_BackBufferColor, m_BackBufferDepth);
    EnsureDefaultFramebufferRecorded(*this);
}

GfxDeviceGLES20::~GfxDeviceGLES20()
{
    // The generated programs belong to this device's context; a later device makes its own.
    ClearFixedFunctionProgramCache();
    m_DynamicVBO.reset();
}

// Brings the device back to a known start after GL may have been changed elsewhere. Most state is
// just marked unknown, but front face and vertex arrays are set in GL at once. View, projection
// and world matrices are lost as well, so callers have to set them again before drawing.
void GfxDeviceGLES20::InvalidateState()
{
    m_FogParams.mode = -1;
    for (float& component : m_FogParams.color)
        component = -1.0f;
    m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0f;

    m_BuiltinParamValues.matrices[kShaderMatView].SetIdentity();
    m_BuiltinParamValues.matrices[kShaderMatProj].SetIdentity();
    m_BuiltinParamValues.matrices[kShaderMatViewProj].SetIdentity();

    m_State.Reset();
    m_ProgramActive = false;
    ResetDrawState();
    // Clockwise is what ApplyFrontFace picks when both backface flags are false, as Reset has just
    // left them. The setters skip GL while their flag is unchanged, so without this call a stale
    // winding could stay in force.
    g_GLES.FrontFace(GL_CW);
    for (int attribute = 0; attribute < g_DeviceCaps.maxVertexAttributes; ++attribute)
        g_GLES.DisableVertexAttribArray(static_cast<GLuint>(attribute));

    BuiltinVector4* vectors = m_BuiltinParamValues.vectors;
    // These loops run over ranges of the parameter enum, so the entries between the two named ends
    // must stay contiguous. Material values and the color start at one; alpha reference, fog and
    // texture environment colors start at zero.
    for (int i = kShaderVecFFMatAmbient; i <= kShaderVecFFMatEmission; ++i)
        vectors[i] = BuiltinVector4{1, 1, 1, 1};
    for (int i = kShaderVecFFAlphaTestRef; i <= kShaderVecFFFogParams; ++i)
        vectors[i] = BuiltinVector4{0, 0, 0, 0};
    vectors[kShaderVecFFColor] = BuiltinVector4{1, 1, 1, 1};
    for (int i = kShaderVecFFTextureEnvColor0; i < kShaderVecFFTextureEnvColor0 + 8; ++i)
        vectors[i] = BuiltinVector4{0, 0, 0, 0};
}

// Clears the chosen buffers of the active target whatever the current write masks are, and leaves
// those masks as they were. An enabled scissor rectangle still limits the area, as GL applies it
// to clears too.
void GfxDeviceGLES20::Clear(uint32_t flags, const float color[4], float depth, int stencil)
{
    EnsureDefaultFramebufferRecorded(*this);
    // A target without color, such as a depth-only one, drops the color part, and the color mask
    // is then not touched either.
    if (!ActiveTargetHasColor())
        flags &= ~static_cast<uint32_t>(kClearColor);
    GLES20StateCache& state = m_State;
    // The write masks gate clears too: open the ones this clear needs, then put back what the
    // cache says GL held, so the current state objects stay true.
    GLbitfield bits = 0;
    if (flags & kClearColor)
    {
        if (state.colorWriteMask != kColorWriteAll)
            g_GLES.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        g_GLES.ClearColor(color[0], color[1], color[2], color[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearDepth)
    {
        if (state.depthWrite != 1)
            g_GLES.DepthMask(GL_TRUE);
        g_GLES.ClearDepthf(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kClearStencil)
    {
        if (state.stencilWriteMask != 0xFF)
            g_GLES.StencilMask(0xFF);
        g_GLES.ClearStencil(stencil);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    g_GLES.Clear(bits);

    // The test is the same as before the clear, so only a mask that was opened is handled. If the
    // cache holds just red, the clear ran with all channels open and ColorMask now goes back to
    // red only. A negative cache value means the old mask was unknown: there is nothing to
    // restore, so the opened mask is recorded as the current one.
    if ((flags & kClearColor) && state.colorWriteMask != kColorWriteAll)
    {
        if (state.colorWriteMask < 0)
            state.colorWriteMask = kColorWriteAll;
        else
            g_GLES.ColorMask((state.colorWriteMask & kColorWriteR) != 0, (state.colorWriteMask & kColorWriteG) != 0,
                             (state.colorWriteMask & kColorWriteB) != 0, (state.colorWriteMask & kColorWriteA) != 0);
    }
    if ((flags & kClearDepth) && state.depthWrite != 1)
    {
        if (state.depthWrite < 0)
            state.depthWrite = 1;
        else
            g_GLES.DepthMask(GL_FALSE);
    }
    if ((flags & kClearStencil) && state.stencilWriteMask != 0xFF)
    {
        if (state.stencilWriteMask < 0)
            state.stencilWriteMask = 0xFF;
        else
            g_GLES.StencilMask(static_cast<GLuint>(state.stencilWriteMask));
    }
}

// SetBlendState recognizes a state by the pointer returned here and reads the description through
// it. The device's cache holds the object, so callers must not delete it.
const CachedBlendState* GfxDeviceGLES20::CreateBlendState(const BlendStateDesc& desc)
{
    return m_BlendStates.GetOrCreate(desc);
}

// The compare function is translated once, when the state is first made, so SetDepthState can use
// the GL value without a table lookup at each change.
const CachedDepthState* GfxDeviceGLES20::CreateDepthState(const DepthStateDesc& desc)
{
    return m_DepthStates.GetOrCreate(desc, [](CachedDepthState& state) {
        state.glFunc = Translate(kCompareFunctionGL, state.sourceState.depthFunc);
    });
}

// Both faces are translated up front, though the back values are used only on devices with
// two-sided stencil.
const CachedStencilState* GfxDeviceGLES20::CreateStencilState(const StencilStateDesc& desc)
{
    return m_StencilStates.GetOrCreate(desc, [](CachedStencilState& state) {
        const StencilStateDesc& source = state.sourceState;
        state.glFuncFront = Translate(kCompareFunctionGL, source.stencilFuncFront);
        state.glFailFront = Translate(kStencilOpGL, source.stencilFailOpFront);
        state.glZFailFront = Translate(kStencilOpGL, source.stencilZFailOpFront);
        state.glPassFront = Translate(kStencilOpGL, source.stencilPassOpFront);
        state.glFuncBack = Translate(kCompareFunctionGL, source.stencilFuncBack);
        state.glFailBack = Translate(kStencilOpGL, source.stencilFailOpBack);
        state.glZFailBack = Translate(kStencilOpGL, source.stencilZFailOpBack);
        state.glPassBack = Translate(kStencilOpGL, source.stencilPassOpBack);
    });
}

const CachedRasterState* GfxDeviceGLES20::CreateRasterState(const RasterStateDesc& desc)
{
    return m_RasterStates.GetOrCreate(desc);
}

// Applies color mask, blending and alpha test, each compared with the cache on its own, so two
// states that differ only in their mask cost one GL call. The alpha reference is a separate
// argument, so the same state with another reference still goes through. A null state only clears
// the remembered pointer and leaves GL as it is.
void GfxDeviceGLES20::SetBlendState(const CachedBlendState* state, float alphaRef)
{
    GLES20StateCache& cache = m_State;
    if (state == cache.blendState && alphaRef == cache.alphaValue)
        return;
    cache.blendState = state;
    if (state == nullptr)
        return;
    const BlendStateDesc& desc = state->sourceState;
    const DeviceCapabilities& caps = g_DeviceCaps;
    // Source times one plus destination times zero is the source unchanged, so blending can be
    // off. The blend operation is not consulted for this.
    const bool blendingOff = desc.srcBlend == kBlendOne && desc.dstBlend == kBlendZero &&
                             desc.srcBlendAlpha == kBlendOne && desc.dstBlendAlpha == kBlendZero;

    // The mask depends on the bound target as well as on the state. SetRenderTargets therefore
    // forgets the blend state after a switch, so that this line is evaluated again for the new
    // target.
    int mask = ActiveTargetHasColor() ? desc.renderTargetWriteMask : 0;
    // On devices with this flag, a partial mask together with blending on a multisampled target is
    // widened to all channels. A mask of zero is kept, so a pass meant to write no color still
    // writes none.
    if (caps.needsFullColorMaskWithBlending && !blendingOff && mask != 0 && mask != kColorWriteAll &&
        ActiveTargetIsMultisampled())
        mask = kColorWriteAll;
    if (mask != cache.colorWriteMask)
    {
        g_GLES.ColorMask((mask & kColorWriteR) != 0, (mask & kColorWriteG) != 0, (mask & kColorWriteB) != 0,
                         (mask & kColorWriteA) != 0);
        cache.colorWriteMask = mask;
    }

    if (blendingOff)
    {
        if (cache.blending != 0)
        {
            g_GLES.Disable(GL_BLEND);
            cache.blending = 0;
        }
    }
    else
    {
        // The cache holds translated GL values, not engine enum values, so the comparison below
        // must be made after translation.
        const int src = static_cast<int>(Translate(kBlendFactorGL, desc.srcBlend));
        const int dst = static_cast<int>(Translate(kBlendFactorGL, desc.dstBlend));
        const int srcAlpha = static_cast<int>(Translate(kBlendFactorGL, desc.srcBlendAlpha));
        const int dstAlpha = static_cast<int>(Translate(kBlendFactorGL, desc.dstBlendAlpha));
        // Factors stay in GL while blending is disabled. Going from blended to opaque and back
        // with the same factors costs only the Disable and Enable calls.
        if (src != cache.srcBlend || dst != cache.destBlend || srcAlpha != cache.srcBlendAlpha ||
            dstAlpha != cache.destBlendAlpha)
        {
            g_GLES.BlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
            cache.srcBlend = src;
            cache.destBlend = dst;
            cache.srcBlendAlpha = srcAlpha;
            cache.destBlendAlpha = dstAlpha;
        }
        const int op = static_cast<int>(Translate(kBlendOpGL, desc.blendOp));
        const int opAlpha = static_cast<int>(Translate(kBlendOpGL, desc.blendOpAlpha));
        if (op != cache.blendOp || opAlpha != cache.blendOpAlpha)
        {
            auto isMinMax = [](int value) { return value == kBlendOpMin || value == kBlendOpMax; };
            const bool needsMinMax = isMinMax(desc.blendOp) || isMinMax(desc.blendOpAlpha);
            // When minimum or maximum is asked for but not supported, the previous equation stays
            // in GL. The cache is left unchanged too, so it keeps telling the truth about what GL
            // holds.
            if (!needsMinMax || caps.hasBlendMinMax)
            {
                g_GLES.BlendEquationSeparate(op, opAlpha);
                cache.blendOp = op;
                cache.blendOpAlpha = opAlpha;
            }
        }
        if (cache.blending != 1)
        {
            g_GLES.Enable(GL_BLEND);
            cache.blending = 1;
        }
    }

    int alphaTest = desc.alphaTest;
    // With a reference this low, the test would reject little more than fully transparent pixels,
    // so such devices drop it. The comparison is made in double: 0.01f is slightly below 0.01
    // there and still counts, while 0.02f keeps the test.
    if (caps.skipsNearZeroAlphaTest && alphaTest == kFuncGreater && static_cast<double>(alphaRef) <= 0.01)
        alphaTest = kFuncDisabled;
    // The comparison uses the adjusted function, so a test dropped above is seen as disabled and
    // switched off in GL if it was on before.
    if (caps.hasNativeAlphaTest && (alphaTest != cache.alphaTest || alphaRef != cache.alphaValue))
    {
        if (alphaTest != kFuncDisabled)
        {
            g_GLES.AlphaFuncQCOM(Translate(kCompareFunctionGL, alphaTest), alphaRef);
            g_GLES.Enable(GL_ALPHA_TEST_QCOM);
        }
        else
        {
            g_GLES.Disable(GL_ALPHA_TEST_QCOM);
        }
    }
    // Recorded even where there is no native alpha test, because the early return at the top
    // compares alphaValue on every device.
    cache.alphaTest = alphaTest;
    cache.alphaValue = alphaRef;
}

void GfxDeviceGLES20::SetDepthState(const CachedDepthState* state)
{
    GLES20StateCache& cache = m_State;
    if (state == cache.depthState)
        return;
    cache.depthState = state;
    if (state == nullptr)
        return;
    // The cache stores the GL function, so two states with different descriptions but the same
    // function do not touch the depth test again.
    const int function = static_cast<int>(state->glFunc);
    if (function != cache.depthFunc)
    {
        // GL_NEVER serves as the mark for a disabled test. Any other function sets the function
        // first and then enables the test, since it may have been off.
        if (state->glFunc == GL_NEVER)
        {
            g_GLES.Disable(GL_DEPTH_TEST);
        }
        else
        {
            g_GLES.DepthFunc(state->glFunc);
            g_GLES.Enable(GL_DEPTH_TEST);
        }
        cache.depthFunc = function;
    }
    const int write = state->sourceState.depthWrite ? 1 : 0;
    if (write != cache.depthWrite)
    {
        g_GLES.DepthMask(write ? GL_TRUE : GL_FALSE);
        cache.depthWrite = write;
    }
}

// The reference value is not part of the state object, so the same state with a new reference is
// applied again. Past the early return everything is sent without finer comparison; only the write
// mask and the reference are recorded, the former because Clear has to restore it.
void GfxDeviceGLES20::SetStencilState(const CachedStencilState* state, int stencilRef)
{
    GLES20StateCache& cache = m_State;
    if (state == cache.stencilState && stencilRef == cache.stencilRef)
        return;
    cache.stencilState = state;
    if (state == nullptr)
        return;
    const StencilStateDesc& desc = state->sourceState;
    if (desc.stencilEnable)
        g_GLES.Enable(GL_STENCIL_TEST);
    else
        g_GLES.Disable(GL_STENCIL_TEST);
    if (g_DeviceCaps.hasTwoSidedStencil)
    {
        g_GLES.StencilFuncSeparate(GL_FRONT, state->glFuncFront, stencilRef, desc.readMask);
        g_GLES.StencilOpSeparate(GL_FRONT, state->glFailFront, state->glZFailFront, state->glPassFront);
        g_GLES.StencilFuncSeparate(GL_BACK, state->glFuncBack, stencilRef, desc.readMask);
        g_GLES.StencilOpSeparate(GL_BACK, state->glFailBack, state->glZFailBack, state->glPassBack);
    }
    else
    {
        // Without two-sided stencil the front settings apply to both faces, and the back settings
        // of the state have no effect.
        g_GLES.StencilFunc(state->glFuncFront, stencilRef, desc.readMask);
        g_GLES.StencilOp(state->glFailFront, state->glZFailFront, state->glPassFront);
    }
    g_GLES.StencilMask(desc.writeMask);
    cache.stencilWriteMask = desc.writeMask;
    cache.stencilRef = stencilRef;
}

// Has no early return on an equal pointer; culling and depth offset are compared by value instead,
// which also keeps a repeated state from reaching GL.
void GfxDeviceGLES20::SetRasterState(const CachedRasterState* state)
{
    GLES20StateCache& cache = m_State;
    cache.rasterState = state;
    if (state == nullptr)
        return;
    const RasterStateDesc& desc = state->sourceState;
    if (desc.cullMode != cache.culling)
    {
        switch (desc.cullMode)
        {
        case kCullBack:
            g_GLES.CullFace(GL_BACK);
            g_GLES.Enable(GL_CULL_FACE);
            break;
        case kCullFront:
            g_GLES.CullFace(GL_FRONT);
            g_GLES.Enable(GL_CULL_FACE);
            break;
        case kCullOff:
            g_GLES.Disable(GL_CULL_FACE);
            break;
        default:
            break;
        }
        cache.culling = desc.cullMode;
    }
    const float factor = desc.slopeScaledDepthBias;
    const float units = static_cast<float>(desc.depthBias);
    // Reset leaves -1000 in both cached values, so the first state gets through even with a zero
    // offset, and the fill offset is then explicitly disabled.
    if (factor != cache.offsetFactor || units != cache.offsetUnits)
    {
        g_GLES.PolygonOffset(factor, units);
        if (factor == 0.0f && units == 0.0f)
            g_GLES.Disable(GL_POLYGON_OFFSET_FILL);
        else
            g_GLES.Enable(GL_POLYGON_OFFSET_FILL);
        cache.offsetFactor = factor;
        cache.offsetUnits = units;
    }
}

// The two flags each flip the winding, so together they cancel out: both false or both true gives
// GL_CW, exactly one true gives GL_CCW. Both setters call this only when their flag really
// changed.
void GfxDeviceGLES20::ApplyFrontFace()
{
    g_GLES.FrontFace(m_State.appBackfaceMode == m_State.userBackfaceMode ? GL_CW : GL_CCW);
}

void GfxDeviceGLES20::SetRevertBackfacing(bool revert)
{
    if (m_State.userBackfaceMode == revert)
        return;
    m_State.userBackfaceMode = revert;
    ApplyFrontFace();
}

// The mode is stored before the early return, so it takes effect even when the winding stays the
// same. Mode 1 makes UploadPerDrawMatrices take the uniform scale out of the matrices used for
// normals.
void GfxDeviceGLES20::SetNormalizationBackface(int mode, bool backface)
{
    m_State.normalization = mode;
    if (m_State.appBackfaceMode == backface)
        return;
    m_State.appBackfaceMode = backface;
    ApplyFrontFace();
}

void GfxDeviceGLES20::SetWorldMatrix(const float matrix[16])
{
    memcpy(m_State.worldMatrix.m_Data, matrix, sizeof(m_State.worldMatrix.m_Data));
    m_State.dirtyMatrices |= 1;
}

// Also resets the world matrix to identity, so a world matrix must be set after the view, not
// before. The view-projection product is formed here from the projection in force at this call, so
// a projection meant to be part of it has to be set first.
void GfxDeviceGLES20::SetViewMatrix(const float matrix[16])
{
    m_State.dirtyMatrices |= 1 | 2;
    Matrix4x4f& view = m_BuiltinParamValues.matrices[kShaderMatView];
    memcpy(view.m_Data, matrix, sizeof(view.m_Data));
    m_BuiltinParamValues.matrices[kShaderMatViewProj] = m_BuiltinParamValues.matrices[kShaderMatProj] * view;
    m_State.worldMatrix.SetIdentity();
}

void GfxDeviceGLES20::SetProjectionMatrix(const float matrix[16])
{
    memcpy(m_State.projectionMatrix.m_Data, matrix, sizeof(m_State.projectionMatrix.m_Data));
    m_BuiltinParamValues.matrices[kShaderMatProj] = m_State.projectionMatrix;
}

// Computes the product only when world or view has changed since the last call, so several draws
// or queries with the same matrices share one multiplication. With column vectors the world matrix
// acts first and therefore stands on the right.
void GfxDeviceGLES20::UpdateWorldViewMatrix() const
{
    if (m_State.dirtyMatrices & (1 | 2))
    {
        m_State.worldViewMatrix = m_BuiltinParamValues.matrices[kShaderMatView] * m_State.worldMatrix;
        m_State.dirtyMatrices &= ~(1 | 2);
    }
}

void GfxDeviceGLES20::GetWorldViewMatrix(float outMatrix[16]) const
{
    UpdateWorldViewMatrix();
    memcpy(outMatrix, m_State.worldViewMatrix.m_Data, sizeof(m_State.worldViewMatrix.m_Data));
}

// Sent to GL on every call, with no comparison; the copy exists so that GetViewport can answer
// without asking GL.
void GfxDeviceGLES20::SetViewport(int x, int y, int width, int height)
{
    const int rect[4] = {x, y, width, height};
    memcpy(m_State.viewport, rect, sizeof(rect));
    g_GLES.Viewport(x, y, width, height);
}

void GfxDeviceGLES20::GetViewport(int outRect[4]) const
{
    memcpy(outRect, m_State.viewport, sizeof(m_State.viewport));
}

// Setting a rectangle also turns the scissor test on, so there is no separate enable call.
// DisableScissor turns it off, and the rectangle stays remembered.
void GfxDeviceGLES20::SetScissorRect(int x, int y, int width, int height)
{
    if (m_State.scissor != 1)
    {
        g_GLES.Enable(GL_SCISSOR_TEST);
        m_State.scissor = 1;
    }
    const int rect[4] = {x, y, width, height};
    memcpy(m_State.scissorRect, rect, sizeof(rect));
    g_GLES.Scissor(x, y, width, height);
}

void GfxDeviceGLES20::DisableScissor()
{
    if (m_State.scissor != 0)
    {
        g_GLES.Disable(GL_SCISSOR_TEST);
        m_State.scissor = 0;
    }
}

// After a reset the cached value is -1, unknown, and this returns false until SetScissorRect is
// called.
bool GfxDeviceGLES20::IsScissorEnabled() const
{
    return m_State.scissor == 1;
}

void GfxDeviceGLES20::GetScissorRect(int outRect[4]) const
{
    memcpy(outRect, m_State.scissorRect, sizeof(m_State.scissorRect));
}

// Texture binds act on GL's active unit, so this must run before a bind. After a reset the cached
// unit is -1 and the first call always reaches GL.
void GfxDeviceGLES20::ActivateTextureUnit(int unit)
{
    if (unit != m_State.activeTextureUnit)
    {
        g_GLES.ActiveTexture(GL_TEXTURE0 + unit);
        m_State.activeTextureUnit = unit;
    }
}

// Copies the unit's two flags into one bit each of the masks, so "does any unit need normals" is a
// single comparison with zero. Unit 2, for instance, owns bit value 4. Has to be called after each
// change to a unit's posForTexGen or nrmForTexGen.
void GfxDeviceGLES20::RefreshTexGenMasks(int unit)
{
    const uint32_t bit = 1u << unit;
    const TextureUnitStateGLES2& state = m_State.textures[unit];
    m_State.texGenPositionsMask = state.posForTexGen ? (m_State.texGenPositionsMask | bit)
                                                     : (m_State.texGenPositionsMask & ~bit);
    m_State.texGenNormalsMask = state.nrmForTexGen ? (m_State.texGenNormalsMask | bit)
                                                   : (m_State.texGenNormalsMask & ~bit);
}

// Binds a texture to a unit unless the cache shows it there already. An ID with no GL name is
// ignored, and the unit keeps its former texture.
void GfxDeviceGLES20::SetTexture(int shaderType, int unit, int samplerUnit, TextureID texture, int dimension,
                                 float bias)
{
    VORTA_FAIL_COND(unit < 0 || unit >= kMaxSupportedTextureUnitsGLES, "Texture unit %d is out of range", unit);
    const GLuint name = TextureIdMap::Find(texture);
    if (name == 0)
        return;
    TextureUnitStateGLES2& state = m_State.textures[unit];
    if (unit < m_State.textureCount && state.texID == static_cast<int>(name))
        return;
    ActivateTextureUnit(unit);
    if (dimension == kTexDimCUBE)
        g_GLES.BindTexture(GL_TEXTURE_CUBE_MAP, name);
    else if (dimension == kTexDim2D)
        g_GLES.BindTexture(GL_TEXTURE_2D, name);
    // Holds one more than the highest unit bound since the last reset: binding unit 3 first makes
    // it 4. The texgen queries and the texture matrix upload treat units at or beyond this count
    // as unused.
    if (unit >= m_State.textureCount)
        m_State.textureCount = unit + 1;
    state.texID = static_cast<int>(name);
    state.texDim = dimension;
    // A bound unit must not keep the unknown value -1, which UploadPerDrawMatrices would report as
    // an unknown mode. A mode set earlier by SetTextureTransform is kept.
    if (state.texGen == -1)
        state.texGen = kTexGenDisabled;
    RefreshTexGenMasks(unit);
}

void GfxDeviceGLES20::SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel,
                                       bool hasMipMap)
{
    // SetTexture ignores an ID without a GL name, so a name is made first for a texture that has
    // not been uploaded yet.
    GetOrCreateGLTexture(texture);
    SetTexture(kShaderFragment, 0, 0, texture, dimension, INFINITY);
    const GLenum target = dimension == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    const DeviceCapabilities& caps = g_DeviceCaps;
    if (caps.hasAnisotropicFiltering)
    {
        // GL refuses a level below 1.
        const int level = std::max(1, std::min(caps.maxAnisotropy, anisoLevel));
        g_GLES.TexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(level));
    }
    const GLint wrapMode = wrap == kTexWrapClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    g_GLES.TexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    g_GLES.TexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    // Trilinear filtering blends between mip levels, so without mipmaps it is reduced to bilinear.
    if (!hasMipMap && filter == kTexFilterTrilinear)
        filter = kTexFilterBilinear;
    const GLint magnification = filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
    // Only the minification filter may name mipmaps in GL. A texture without them must not get
    // such a filter, or GL treats it as incomplete and it does not sample its image.
    GLint minification = magnification;
    if (hasMipMap)
        minification = filter == kTexFilterNearest    ? GL_NEAREST_MIPMAP_NEAREST
                       : filter == kTexFilterBilinear ? GL_LINEAR_MIPMAP_NEAREST
                                                      : GL_LINEAR_MIPMAP_LINEAR;
    g_GLES.TexParameteri(target, GL_TEXTURE_MAG_FILTER, magnification);
    g_GLES.TexParameteri(target, GL_TEXTURE_MIN_FILTER, minification);
}

// Stores how texture coordinates for the unit are made; the matrix reaches the program later, in
// UploadPerDrawMatrices. Sphere map and the two cube modes work from normals, object and
// eye-linear from positions, and the remaining modes need neither.
void GfxDeviceGLES20::SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16])
{
    VORTA_FAIL_COND(unit < 0 || unit >= kMaxSupportedTextureUnitsGLES, "Texture unit %d is out of range", unit);
    TextureUnitStateGLES2& state = m_State.textures[unit];
    state.nrmForTexGen = texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal;
    state.posForTexGen = texGen == kTexGenObject || texGen == kTexGenEyeLinear;
    state.texGen = texGen;
    if (identity || matrix == nullptr)
        state.textureMatrix.SetIdentity();
    else
        memcpy(state.textureMatrix.m_Data, matrix, sizeof(state.textureMatrix.m_Data));
    state.identityMatrix = identity;
    const float* m = state.textureMatrix.m_Data;
    // Elements 3, 7, 11 and 15 are the bottom row of the column-major matrix. If that row is (0,
    // 0, 0, 1), the fourth coordinate stays 1 and no divide is needed; a row of (0, 0, 1, 0), as
    // in a perspective projection, makes the unit projected.
    state.isProjected = dimension == kTexDim2D && !identity &&
                        (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f);
    RefreshTexGenMasks(unit);
}

void GfxDeviceGLES20::DeleteTexture(TextureID texture)
{
    const GLuint name = TextureIdMap::Find(texture);
    if (name == 0)
        return;
    // Texture storage is recorded under the texture ID by the upload.
    UnregisterExternalAllocation(reinterpret_cast<const void*>(static_cast<intptr_t>(texture)));
    g_GLES.DeleteTextures(1, &name);
    const int units = std::min(g_DeviceCaps.maxTextureImageUnits, kMaxSupportedTextureUnitsGLES);
    // GL may hand a deleted name out again for a new texture. If a unit still remembered the old
    // one, SetTexture would take the new texture for bound and skip the bind. The loop goes
    // through all units because one texture can be bound on several.
    for (int unit = 0; unit < units; ++unit)
    {
        if (m_State.textures[unit].texID == static_cast<int>(name))
        {
            m_State.textures[unit].Invalidate();
            RefreshTexGenMasks(unit);
        }
    }
    TextureIdMap::Erase(texture);
}

namespace
{
// The ID is cast to a pointer only to serve as a key for the allocation record; it is not an
// address and must not be dereferenced. DeleteTexture forms the same key when it removes the
// record.
const void* TextureMemoryKey(TextureID texture)
{
    return reinterpret_cast<const void*>(static_cast<intptr_t>(texture));
}
} // namespace

// Brings the cache in line with an upload, which binds its texture on unit 0 without going through
// SetTexture. No GL call is made here, so it must follow the upload directly, and it counts on
// unit 0 being the active one.
void GfxDeviceGLES20::NoteUploadBinding(GLuint name, int dimension)
{
    m_State.activeTextureUnit = 0;
    TextureUnitStateGLES2& state = m_State.textures[0];
    state.texID = static_cast<int>(name);
    state.texDim = dimension;
    if (state.texGen == -1)
        state.texGen = kTexGenDisabled;
    if (m_State.textureCount < 1)
        m_State.textureCount = 1;
    RefreshTexGenMasks(0);
}

void GfxDeviceGLES20::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width,
                                      int height, int format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                                      int usageMode, int colorSpace)
{
    (void)dataSize, (void)uploadFlags, (void)usageMode;
    // Other dimensions are passed on with name 0: no GL name is created for the ID, no memory is
    // recorded and the binding cache is not updated.
    if (dimension != kTexDim2D)
    {
        UploadTexture2DGLES20(0, dimension, data, width, height, format, mipCount, skipMipLevels, colorSpace);
        return;
    }
    // Removes the record of an earlier upload under this ID before the new size is registered, so
    // a texture uploaded twice is counted once, with its latest size. If the upload reports zero
    // bytes, no record remains.
    UnregisterExternalAllocation(TextureMemoryKey(texture));
    const GLuint name = GetOrCreateGLTexture(texture);
    const size_t bytes =
        UploadTexture2DGLES20(name, dimension, data, width, height, format, mipCount, skipMipLevels, colorSpace);
    NoteUploadBinding(name, kTexDim2D);
    if (bytes > 0)
        RegisterExternalAllocation(TextureMemoryKey(texture), bytes, nullptr, __FILE__, __LINE__);
}

void GfxDeviceGLES20::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                             int y, int width, int height, int format, int colorSpace)
{
    (void)dataSize;
    // A partial update needs a texture that exists already; unlike the full uploads, this does not
    // create a name. The storage size is not changed, so the memory record stays as it is.
    const GLuint name = TextureIdMap::Find(texture);
    if (name == 0)
        return;
    UploadTextureSubData2DGLES20(name, data, mipLevel, x, y, width, height, format, colorSpace);
    NoteUploadBinding(name, kTexDim2D);
}

void GfxDeviceGLES20::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize,
                                        int size, int format, int mipCount, uint32_t uploadFlags, int colorSpace)
{
    (void)dataSize, (void)uploadFlags;
    UnregisterExternalAllocation(TextureMemoryKey(texture));
    const GLuint name = GetOrCreateGLTexture(texture);
    const size_t bytes = UploadTextureCubeGLES20(name, data, faceDataSize, size, format, mipCount, colorSpace);
    NoteUploadBinding(name, kTexDimCUBE);
    if (bytes > 0)
        RegisterExternalAllocation(TextureMemoryKey(texture), bytes, nullptr, __FILE__, __LINE__);
}

// Reports an error and creates no GL name, so later SetTexture calls with this ID do nothing.
void GfxDeviceGLES20::UploadTexture3D(TextureID texture, const uint8_t*, int, int, int, int, int, int, uint32_t)
{
    VORTA_ERROR("Volume textures are not supported on this device (texture %u not uploaded)", unsigned(texture));
}

bool GfxDeviceGLES20::ReadbackImage(const GfxImageView& image, int x, int y, int width, int height, int destinationX,
                                    int destinationY)
{
    return ReadbackImageGLES20(image.format, image.width, image.height, image.rowBytes, image.data, x, y, width, height,
                               destinationX, destinationY);
}

uintptr_t GfxDeviceGLES20::GetNativeTexturePointer(TextureID texture)
{
    return TextureIdMap::Find(texture);
}

// Generated coordinates matter only to the fixed-function path, so an active shader program makes
// all four of these queries answer false, whatever the units hold.
bool GfxDeviceGLES20::TexGenNeedsPositions(int unit) const
{
    if (unit < 0 || unit >= m_State.textureCount || m_ProgramActive)
        return false;
    return m_State.textures[unit].texGen == kTexGenObject || m_State.textures[unit].texGen == kTexGenEyeLinear;
}

bool GfxDeviceGLES20::TexGenNeedsNormals(int unit) const
{
    if (unit < 0 || unit >= m_State.textureCount || m_ProgramActive)
        return false;
    const int mode = m_State.textures[unit].texGen;
    return mode == kTexGenSphereMap || mode == kTexGenCubeReflect || mode == kTexGenCubeNormal;
}

bool GfxDeviceGLES20::TexGenUsesPositionsOnAnyUnit() const
{
    return m_State.texGenPositionsMask != 0 && !m_ProgramActive;
}

bool GfxDeviceGLES20::TexGenUsesNormalsOnAnyUnit() const
{
    return m_State.texGenNormalsMask != 0 && !m_ProgramActive;
}

// Creates only the name and its entry in the map; storage comes with an upload. After this call
// TextureIdMap::Find returns the same name for the ID until the texture is deleted or the map is
// cleared.
GLuint GfxDeviceGLES20::GetOrCreateGLTexture(TextureID texture)
{
    GLuint name = TextureIdMap::Find(texture);
    if (name == 0)
    {
        g_GLES.GenTextures(1, &name);
        TextureIdMap::Insert(texture, name);
    }
    return name;
}

// Two framebuffers, made when first asked for and then reused. Returns 0 for an index other than 0
// or 1, or when the device has no render textures; 0 is also GL's name for the default
// framebuffer, so callers have to tell these cases apart.
GLuint GfxDeviceGLES20::GetAuxiliaryFramebuffer(int index)
{
    if (index < 0 || index > 1)
        return 0;
    if (m_AuxFramebuffers[index] == 0 && g_DeviceCaps.hasRenderTextures)
        g_GLES.GenFramebuffers(1, &m_AuxFramebuffers[index]);
    return m_AuxFramebuffers[index];
}

// Records the change under GL_NEVER, the cache's mark for a disabled test, so that SetDepthState
// sees a difference when a state with a real compare function is applied.
void GfxDeviceGLES20::DisableDepthTestForHost()
{
    g_GLES.Disable(GL_DEPTH_TEST);
    m_State.depthFunc = GL_NEVER;
}

RenderSurfaceHandle GfxDeviceGLES20::CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                              int dimension, int format, uint32_t flags)
{
    // The two "default" formats have no storage of their own: they stand for the display's.
    if (format == kRTFormatDefault)
        format = DefaultRenderTextureFormat();
    else if (format == kRTFormatDefaultHDR)
        format = DefaultHDRRenderTextureFormat();
    return RenderSurfaceHandle(
        CreateRenderColorSurfaceGLES20(*this, texture, 0, width, height, dimension, flags, format, samples));
}

RenderSurfaceHandle GfxDeviceGLES20::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                              int depthFormat, uint32_t flags)
{
    return RenderSurfaceHandle(
        CreateRenderDepthSurfaceGLES20(*this, texture, 0, width, height, flags, depthFormat, samples));
}

// The whole cache is dropped afterwards, so the cost is more than the deletion: matrices and state
// objects have to be set again before the next draw.
void GfxDeviceGLES20::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    if (!surface.IsValid())
        return;
    DestroyRenderSurfaceGLES20(*this, surface);
    InvalidateState();
}

void GfxDeviceGLES20::SetRenderTargets(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                       int mipLevel, int face)
{
    GetAuxiliaryFramebuffer(0);
    // The color mask was chosen for the previous target. Once its state is forgotten, the next
    // SetBlendState runs in full even with the same state object.
    if (SetRenderTargetsGLES20(*this, count, colors, depth, mipLevel, face))
        ForgetBlendState();
}

void GfxDeviceGLES20::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    ResolveColorSurfaceGLES20(*this, source, destination);
}

void GfxDeviceGLES20::DiscardContents(RenderSurfaceHandle& surface)
{
    MarkSurfaceContentsDiscarded(surface.object);
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderColorSurface(int index)
{
    return RenderSurfaceHandle(GetActiveColorSurfaceGLES20());
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderDepthSurface()
{
    return RenderSurfaceHandle(GetActiveDepthSurfaceGLES20());
}

void GfxDeviceGLES20::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                                            int width, int height)
{
    GrabIntoRenderTextureGLES20(*this, color, x, y, width, height);
}

// Follows the format of the active color target. If that lies outside the known range or cannot be
// rendered to on this device, ARGB32 is used; the range test comes first because the format
// indexes the support table.
int GfxDeviceGLES20::DefaultRenderTextureFormat()
{
    const int format = GetActiveColorFormat();
    return format >= 0 && format < kRenderTextureFormatCount && g_DeviceCaps.renderTextureFormatSupported[format]
               ? format
               : kRTFormatARGB32;
}

// Takes half-float color where it is supported and otherwise settles for the ordinary default, so
// the result may have no HDR range.
int GfxDeviceGLES20::DefaultHDRRenderTextureFormat()
{
    return g_DeviceCaps.renderTextureFormatSupported[kRTFormatARGBHalf] ? kRTFormatARGBHalf
                                                                         : DefaultRenderTextureFormat();
}

void GfxDeviceGLES20::BeginFrame()
{
    m_InsideFrame = true;
    // Such devices get the back buffer bound and fully cleared at the start of the frame, to
    // opaque black, depth 1 and stencil 0. Elsewhere the buffer keeps its content until something
    // clears it.
    if (g_DeviceCaps.clearsTargetsOnBind)
    {
        BindBackBufferGLES20(*this);
        const float black[4] = {0, 0, 0, 1};
        Clear(kClearAll, black, 1.0f, 0);
    }
}

void GfxDeviceGLES20::PresentFrame()
{
    // A present callback given at creation replaces the surface's own Present; only one of the two
    // runs.
    if (m_Present != nullptr)
        m_Present();
    else
        m_Surface.Present();
}

// With the display as the target, or no target at all, the back buffer is bound again to pick up
// the change. While a render texture is active, only the default framebuffer is recorded, so
// rendering into the texture is not redirected.
void GfxDeviceGLES20::DisplaySurfaceChanged()
{
    const RenderSurfaceBase* active = GetActiveColorSurfaceGLES20();
    if (active == nullptr || active->backBuffer)
        BindBackBufferGLES20(*this);
    else
        EnsureDefaultFramebufferRecorded(*this);
}

void GfxDeviceGLES20::FinishRendering()
{
    g_GLES.Finish();
}

// Reads a rectangle of the active target as RGBA, 8 bits per channel. The caller's buffer must
// hold width * height * 4 bytes; rows follow GL's order, from the bottom up. Rectangles that are
// empty or reach outside the target are refused before GL is asked.
bool GfxDeviceGLES20::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba)
{
    if (rgba == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0)
        return false;
    const RenderSurfaceBase* target = GetActiveColorSurfaceGLES20();
    const bool display = target == nullptr || target->backBuffer;
    const int targetWidth = display ? m_Surface.GetWidth() : target->width;
    const int targetHeight = display ? m_Surface.GetHeight() : target->height;
    // The sums are made in 64 bits because x + width could overflow an int: x = 2147483647 with
    // width 1 would wrap to a negative number and pass the test.
    if (static_cast<int64_t>(x) + width > targetWidth || static_cast<int64_t>(y) + height > targetHeight)
        return false;
    g_GLES.PixelStorei(GL_PACK_ALIGNMENT, 1);
    g_GLES.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // 4 is GL's default pack alignment, put back so that other reads are not affected.
    g_GLES.PixelStorei(GL_PACK_ALIGNMENT, 4);
    return g_GLES.GetError() == GL_NO_ERROR;
}

namespace
{
// Goes up whenever the GL names in use lose their meaning, at a context loss and when the device
// is destroyed. Code that keeps names can store the number and compare it later to see whether
// they are still its own.
uint32_t s_ContextGeneration = 0;
} // namespace

uint32_t GetGLESContextGeneration()
{
    return s_ContextGeneration;
}

// Rebuilds everything on a new context that must already be current. The order matters: entry
// points come first, then the stale names are forgotten, and only then are resources reloaded,
// because a reload that still found old names in the map would bind objects the new context does
// not have.
void GfxDeviceGLES20::ResetAfterContextLoss()
{
    ++s_ContextGeneration;
    // The new context may offer other extensions; its string and entry points are read again.
    RefreshGLExtensionString();
    LoadGLESExtensionFunctions(&SurfaceLookup, &m_Surface);
    // Every GL name the engine knew belonged to the lost context.
    TextureIdMap::Clear();
    ForgetFixedFunctionProgramCache();
    // The display's surfaces first: releasing render textures in the reload switches to them.
    ClearFramebufferCache();
    // Just set to zero, not deleted: the numbers may already mean something else in the new
    // context. GetAuxiliaryFramebuffer generates new ones when next asked.
    m_AuxFramebuffers[0] = 0;
    m_AuxFramebuffers[1] = 0;
    InitBackBufferSurfacesGLES20(m_BackBufferColor, m_BackBufferDepth);
    ReloadGfxResources(kReloadAll);
    // Comes after the reload, whose uploads change bindings and other GL state.
    InvalidateState();
    RecreateDrawResources();
    BindBackBufferGLES20(*this);
}

// Sends the current matrices to the program's uniforms. A negative location means the program does
// not use that matrix, and its computation is skipped too. The matrices go up untransposed, since
// they are stored in GL's column order and ES 2.0 accepts only GL_FALSE there.
void GfxDeviceGLES20::UploadPerDrawMatrices(const BuiltinShaderParamIndices& params)
{
    UpdateWorldViewMatrix();
    const GLES20StateCache& state = m_State;
    const Matrix4x4f& worldView = state.worldViewMatrix;
    const float inverseScale = m_BuiltinParamValues.instanceScale.w;
    const bool normalize = state.normalization == 1;
    auto location = [&params](int index) { return params.matrices[index].gpuIndex; };
    auto upload = [](int where, const Matrix4x4f& matrix) { g_GLES.UniformMatrix4fv(where, 1, GL_FALSE, matrix.m_Data); };

    if (location(kShaderInstanceMatMVP) >= 0)
        upload(location(kShaderInstanceMatMVP), m_BuiltinParamValues.matrices[kShaderMatProj] * worldView);
    if (location(kShaderInstanceMatMV) >= 0)
        upload(location(kShaderInstanceMatMV), worldView);
    if (location(kShaderInstanceMatTransMV) >= 0)
    {
        Matrix4x4f transposed = worldView;
        upload(location(kShaderInstanceMatTransMV), transposed.Transpose());
    }
    if (location(kShaderInstanceMatInvTransMV) >= 0)
    {
        Matrix4x4f source = worldView;
        // The inverse transpose would otherwise scale normals by the inverse of the object's
        // scale. With scale 2 and inverse scale 0.5, the axes return to length 1 first, and the
        // result leaves normals at their length.
        if (normalize)
            RemoveUniformScale(source, inverseScale);
        Matrix4x4f inverse;
        InvertAffineMatrix(source, inverse);
        upload(location(kShaderInstanceMatInvTransMV), inverse.Transpose());
    }
    if (location(kShaderInstanceMatM) >= 0)
        upload(location(kShaderInstanceMatM), state.worldMatrix);
    if (location(kShaderInstanceMatInvM) >= 0)
    {
        Matrix4x4f source = state.worldMatrix;
        if (normalize)
            RemoveUniformScale(source, inverseScale);
        Matrix4x4f inverse;
        InvertAffineMatrix(source, inverse);
        upload(location(kShaderInstanceMatInvM), inverse);
    }
    if (location(kShaderInstanceMatNormalMatrix) >= 0)
    {
        // No inverse is taken here: for a rotation with uniform scale, the 3x3 part already turns
        // normals correctly and can only be wrong in length, which the scale removal handles.
        Matrix4x4f source = worldView;
        source[12] = source[13] = source[14] = 0.0f;
        if (normalize)
            RemoveUniformScale(source, inverseScale);
        // Picks the upper three elements of the first three columns; indices 3, 7 and 11 are the
        // bottom row and are left out.
        const float normal[9] = {source[0], source[1], source[2], source[4], source[5],
                                 source[6], source[8], source[9], source[10]};
        g_GLES.UniformMatrix3fv(location(kShaderInstanceMatNormalMatrix), 1, GL_FALSE, normal);
    }
    if (params.scale.gpuIndex >= 0)
    {
        const float* scale = &m_BuiltinParamValues.instanceScale.x;
        // The program may declare the scale with one to four components. The inverse scale sits in
        // w, so only a four-component uniform receives it.
        switch (params.scale.dimension)
        {
        case 1: g_GLES.Uniform1fv(params.scale.gpuIndex, 1, scale); break;
        case 2: g_GLES.Uniform2fv(params.scale.gpuIndex, 1, scale); break;
        case 3: g_GLES.Uniform3fv(params.scale.gpuIndex, 1, scale); break;
        case 4: g_GLES.Uniform4fv(params.scale.gpuIndex, 1, scale); break;
        default: break;
        }
    }

    for (int unit = 0; unit < kMaxSupportedTextureUnitsGLES; ++unit)
    {
        const int where = location(kShaderInstanceMatTexture0 + unit);
        if (where < 0)
            continue;
        const TextureUnitStateGLES2& texture = state.textures[unit];
        Matrix4x4f result;
        if (unit < state.textureCount)
        {
            switch (texture.texGen)
            {
            // The coordinates, or the object-space positions used in their place, need no other
            // transform than the unit's own matrix.
            case kTexGenDisabled:
            case kTexGenObject:
                result = texture.textureMatrix;
                break;
            case kTexGenSphereMap:
            {
                // Maps eye-space normals from -1..1 to 0..1 and divides out the object's scale,
                // taken from the length of the x axis. With scale 2, s is 0.25: a normal of 1
                // along x becomes 2 after the rotation part, then 0.5, and 1.0 once the offset of
                // 0.5 is added. A zero-length axis gives s = 0 instead of a division by zero.
                const float length = Magnitude(worldView.GetAxisX());
                const float s = length > 0.0f ? 0.5f / length : 0.0f;
                Matrix4x4f sphere;
                sphere.SetScale(Vector3f(s, s, 0.0f));
                sphere[12] = 0.5f;
                sphere[13] = 0.5f;
                Matrix4x4f rotation = worldView;
                rotation[12] = rotation[13] = rotation[14] = 0.0f;
                result = texture.textureMatrix * sphere * rotation;
                break;
            }
            case kTexGenEyeLinear:
                // Positions are first taken to eye space and then through the unit's matrix, so
                // the texture stays fixed to the camera and not to the object.
                result = texture.textureMatrix * worldView;
                break;
            case kTexGenCubeReflect:
            case kTexGenCubeNormal:
            {
                // The scale is measured on the world matrix and removed from the world-view
                // matrix. Translation is cleared because normals and reflections are directions.
                // The unit's own texture matrix plays no part in these two modes.
                const float length = Magnitude(state.worldMatrix.GetAxisX());
                const float inverse = length > 0.0f ? 1.0f / length : 0.0f;
                result = worldView;
                result.Scale(Vector3f(inverse, inverse, inverse));
                result[12] = result[13] = result[14] = 0.0f;
                break;
            }
            default:
                VORTA_ERROR("Unknown TexGen mode %d", texture.texGen);
                break;
            }
        }
        upload(where, result);
    }
}

// Returns null after logging when the surface is missing, its context cannot be made current or is
// older than ES 2.0. On success the caller owns the device, which keeps a reference to the
// surface, so the surface has to outlive it.
GfxDeviceGLES20* CreateGfxDeviceGLES20(const GfxDeviceSetup& setup)
{
    VORTA_FAIL_COND_V(setup.surface == nullptr, nullptr, "No display surface to create the graphics device on");
    GfxDisplaySurface& surface = *setup.surface;
    if (!surface.MakeCurrent())
    {
        VORTA_ERROR("The display surface has no GL context that can be made current");
        return nullptr;
    }
    // GetString is itself one of the functions linked here, and it needs the current context, so
    // neither step can be moved below the version check.
    LinkGLESCoreFunctions();
    const GLubyte* versionText = g_GLES.GetString(GL_VERSION);
    const char* version = versionText != nullptr ? reinterpret_cast<const char*>(versionText) : "";
    int major = 0;
    // "OpenGL ES 3.2" gives major 3 and passes. "OpenGL ES-CM 1.1" and a desktop string such as
    // "4.6.0" do not fit the pattern, so sscanf does not return 1 and the context is refused.
    if (sscanf(version, "OpenGL ES %d.", &major) != 1 || major < 2)
    {
        VORTA_ERROR("The display surface's context is not an OpenGL ES 2.0 one (GL_VERSION \"%s\")", version);
        return nullptr;
    }
    InitGLES20Caps(g_DeviceCaps, &SurfaceLookup, &surface, setup.physicalMemoryMB);
    return new GfxDeviceGLES20(surface, setup.present);
}

// Creates the device and installs it as the engine's current one; a second call while a device
// exists fails without changing anything. When creation fails, both device pointers are null, so a
// later attempt is possible.
bool InitializeGfxDevice(const GfxDeviceSetup& setup)
{
    VORTA_FAIL_COND_V(IsGfxDevicePresent(), false, "A graphics device exists already");
    GfxDeviceGLES20* device = CreateGfxDeviceGLES20(setup);
    SetGfxDevice(device);
    s_InstalledDevice = device;
    if (device == nullptr)
        return false;
    FinishDeviceCapabilities(g_DeviceCaps, setup.physicalMemoryMB);
    // Looks the device up when the hook runs instead of capturing it, so it always waits on the
    // current device. DestroyGfxDeviceGLES20 removes the hook before deleting the device.
    GetEngineSubsystemHooks().finishGraphicsDeviceRendering = [] { GetGfxDevice().FinishRendering(); };
    return true;
}

void NotifyGfxDisplaySurfaceChanged()
{
    if (s_InstalledDevice != nullptr)
        s_InstalledDevice->DisplaySurfaceChanged();
}

// Does nothing if no device was installed, so it can be called twice. The engine's pointer and the
// hook are cleared before the delete, which keeps other code from reaching a device under
// destruction; a different device installed in the meantime is left in place.
void DestroyGfxDeviceGLES20()
{
    if (s_InstalledDevice == nullptr)
        return;
    if (GetGfxDevicePtr() == s_InstalledDevice)
        SetGfxDevice(nullptr);
    GetEngineSubsystemHooks().finishGraphicsDeviceRendering = nullptr;
    delete s_InstalledDevice;
    s_InstalledDevice = nullptr;
    // The device's GL names belong to its context, which its surface ends with it: a later
    // device must not bind them (its context hands the same numbers out again), nor delete them.
    ++s_ContextGeneration;
    TextureIdMap::Clear();
}

std::string GetGPUUnsupportedReason()
{
    // Every OpenGL ES 2.0 device can run the engine.
    return std::string();
}
