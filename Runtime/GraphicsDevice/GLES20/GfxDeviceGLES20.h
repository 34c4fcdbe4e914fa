#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GraphicsDevice/GLES20/DrawStateGLES20.h"
#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/StateObjectCache.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GfxDisplaySurface;
class UniformCacheGLES20;

constexpr int kMaxSupportedTextureUnitsGLES = 8;

// What the device knows of one texture unit.
struct TextureUnitStateGLES2
{
    TextureUnitStateGLES2() { Invalidate(); }
    void Invalidate();

    int texID;
    int texDim;
    int combColor;
    int combAlpha;
    float color[4];
    int texGen;
    Matrix4x4f textureMatrix;
    bool identityMatrix;
    // A 2-D texture whose matrix has a last row other than (0, 0, 0, 1).
    bool isProjected;
    bool posForTexGen;
    bool nrmForTexGen;
};

// The device's knowledge of the current GL state. -1 (or the float sentinels) means unknown:
// it differs from every real value, so the next set issues GL.
struct GLES20StateCache
{
    GLES20StateCache() { Reset(); }
    // Every cached value becomes unknown, the current state objects included.
    void Reset();

    // Render state.
    int depthFunc;
    int depthWrite;
    int blending;
    int srcBlend, destBlend, srcBlendAlpha, destBlendAlpha;
    int blendOp, blendOpAlpha;
    int alphaTest;
    float alphaValue;
    int culling;
    bool appBackfaceMode;
    bool userBackfaceMode;
    int scissor;
    float offsetFactor;
    float offsetUnits;
    int colorWriteMask;
    int stencilWriteMask;
    int stencilRef;
    int viewport[4];
    int scissorRect[4];
    const CachedBlendState* blendState;
    const CachedDepthState* depthState;
    const CachedStencilState* stencilState;
    const CachedRasterState* rasterState;

    // Texture units.
    TextureUnitStateGLES2 textures[kMaxSupportedTextureUnitsGLES];
    int textureCount;
    int activeTextureUnit;
    uint32_t texGenPositionsMask;
    uint32_t texGenNormalsMask;

    // Transforms: dirty bits 1 world, 2 view.
    Matrix4x4f worldMatrix;
    Matrix4x4f projectionMatrix;
    Matrix4x4f worldViewMatrix;
    int dirtyMatrices;
    int normalization;
    bool vertexColorsGiven;
};

// The OpenGL ES 2.0 device, drawing into the display surface the host gives it.
class GfxDeviceGLES20 : public GfxDevice
{
public:
    // Needs the surface's context current and its capabilities read (CreateGfxDeviceGLES20).
    GfxDeviceGLES20(GfxDisplaySurface& surface, void (*present)());
    ~GfxDeviceGLES20() override;

    void InvalidateState() override;
    void SetMaxQueuedFrames(int frames) override { m_MaxBufferedFrames = frames; }
    int GetMaxQueuedFrames() const override { return m_MaxBufferedFrames; }

    void Clear(uint32_t flags, const float color[4], float depth, int stencil) override;
    const CachedBlendState* CreateBlendState(const BlendStateDesc& desc) override;
    const CachedDepthState* CreateDepthState(const DepthStateDesc& desc) override;
    const CachedStencilState* CreateStencilState(const StencilStateDesc& desc) override;
    const CachedRasterState* CreateRasterState(const RasterStateDesc& desc) override;
    void SetBlendState(const CachedBlendState* state, float alphaRef) override;
    void SetRasterState(const CachedRasterState* state) override;
    void SetDepthState(const CachedDepthState* state) override;
    void SetStencilState(const CachedStencilState* state, int stencilRef) override;
    void SetRevertBackfacing(bool revert) override;

    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const float matrix[16]) override;
    void GetWorldViewMatrix(float outMatrix[16]) const override;
    const float* GetWorldMatrix() const override { return m_State.worldMatrix.m_Data; }
    const float* GetProjectionMatrix() const override { return m_State.projectionMatrix.m_Data; }
    void SetNormalizationBackface(int mode, bool backface) override;

    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int outRect[4]) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override;
    void GetScissorRect(int outRect[4]) const override;

    void SetTexture(int shaderType, int unit, int samplerUnit, TextureID texture, int dimension,
                    float bias) override;
    void SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel,
                          bool hasMipMap) override;
    void SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16]) override;
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int skipMipLevels, int usageMode,
                         int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, int format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                           int format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
    // This device holds no volume textures: logs and uploads nothing.
    void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                         int format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    uintptr_t GetNativeTexturePointer(TextureID texture) override;
    bool TexGenNeedsPositions(int unit) const override;
    bool TexGenNeedsNormals(int unit) const override;
    bool TexGenUsesPositionsOnAnyUnit() const override;
    bool TexGenUsesNormalsOnAnyUnit() const override;

    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                 int dimension, int format, uint32_t flags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                 int depthFormat, uint32_t flags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargets(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                          int face) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    int DefaultRenderTextureFormat() override;
    int DefaultHDRRenderTextureFormat() override;

    bool PresentsInPlayerLoop() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override { m_InsideFrame = false; }
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    bool HandleInvalidState() override { return true; }
    void ResetFrameStats() override { m_Stats.ClearDrawStats(); }
    bool IsInsideFrame() const override { return m_InsideFrame; }
    void FinishRendering() override;
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba) override;
    bool ReadbackImage(const GfxImageView& image, int x, int y, int width, int height, int destinationX,
                       int destinationY) override;
    void ResetAfterContextLoss() override;

    // Fixed-function emulation, programs and draws (GfxDeviceGLES20Drawing.cpp).
    void SetFixedFunctionLighting(bool on, bool separateSpecular, int colorMaterialMode) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emission[4], float shininess) override;
    void SetColor(const float color[4]) override;
    void SetLight(int index, const GfxVertexLight& light) override;
    void DisableLights(int firstLight) override;
    void SetAmbient(const float color[4]) override;
    void SetTextureCombinersThreadable(const GfxTextureCombiners& combiners, const TexEnvData* environments,
                                       const float (*colors)[4]) override;
    void SetShadersThreadable(GpuProgram* const programs[6], GpuProgramParameters* const parameters[6],
                              const uint8_t* const values[6], const size_t valueSizes[6]) override;
    bool IsShaderActive() const override { return m_Draw.activeProgram != nullptr; }
    void PrepareDraw(bool immediateMode) override;
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    // Buffers made by CreateVBO and not deleted yet.
    size_t GetLiveVBOCount() const { return m_VBOs.size(); }
    DynamicVBO* GetDynamicVBOPtr() override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(int mode) override;
    void ImmediateEnd() override;
    // Whether the draw being prepared reads vertex colours, and its topology.
    void SetVertexColorsBound(bool bound) { m_State.vertexColorsGiven = bound; }
    void SetCurrentPrimitiveType(int topology) { m_Draw.primitiveType = topology; }
    const DrawStateGLES20& GetDrawState() const { return m_Draw; }
    // Part of InvalidateState and of the context-loss rebuild.
    void ResetDrawState();
    void RecreateDrawResources();

    // Uploads the per-draw matrices and the texture matrices the program declares (part of
    // draw preparation). Recomputes the world-view matrix first when world or view changed.
    void UploadPerDrawMatrices(const BuiltinShaderParamIndices& params);
    // Hands the queued per-draw property values to the active GLSL program (the values it
    // declares with the same shape; textures it samples) and empties the queue.
    void ApplyPendingShaderValues(UniformCacheGLES20* cache);

    // The GL name of the texture, made now (and recorded) when it has none.
    GLuint GetOrCreateGLTexture(TextureID texture);
    // The framebuffer through which render textures are bound, read and grabbed (index 0) and
    // the resolve source (1); made on first use, 0 without render textures.
    GLuint GetAuxiliaryFramebuffer(int index);
    // glDisable(GL_DEPTH_TEST) for a host drawing its own full-screen image.
    void DisableDepthTestForHost();
    // Whether a GLSL program is bound (draw preparation sets it).
    void SetActiveProgramForTexGen(bool active) { m_ProgramActive = active; }
    // Takes the display's current framebuffer name; binds it when the display is the target.
    void DisplaySurfaceChanged();
    // Forgets the current blend object, so that the next SetBlendState applies in full.
    void ForgetBlendState() { m_State.blendState = nullptr; }

    GfxDisplaySurface& GetDisplaySurface() { return m_Surface; }
    const GLES20StateCache& GetState() const { return m_State; }

private:
    void UpdateWorldViewMatrix() const;
    void ApplyFrontFace();
    void ActivateTextureUnit(int unit);
    void RefreshTexGenMasks(int unit);
    // The upload code binds on unit 0 behind the cache: record what it left there.
    void NoteUploadBinding(GLuint name, int dimension);

    GfxDisplaySurface& m_Surface;
    void (*m_Present)();
    // Mutable: the world-view matrix is derived lazily by const getters.
    mutable GLES20StateCache m_State;
    GLuint m_AuxFramebuffers[2] = {0, 0};
    StateObjectCache<BlendStateDesc, CachedBlendState> m_BlendStates;
    StateObjectCache<DepthStateDesc, CachedDepthState> m_DepthStates;
    StateObjectCache<StencilStateDesc, CachedStencilState> m_StencilStates;
    StateObjectCache<RasterStateDesc, CachedRasterState> m_RasterStates;
    int m_MaxBufferedFrames = 2;
    bool m_InsideFrame = false;
    bool m_ProgramActive = false;
    DrawStateGLES20 m_Draw;
    std::unique_ptr<DynamicGLES2VBO> m_DynamicVBO;
    std::vector<VBO*> m_VBOs;
};

// What the host gives the device it creates.
struct GfxDeviceSetup
{
    // The main display; not owned, and it must outlive the device.
    GfxDisplaySurface* surface = nullptr;
    // The host's figure, 0 when unknown.
    int physicalMemoryMB = 0;
    // The host's present step, which may keep a frame from being shown; null presents the
    // surface directly.
    void (*present)() = nullptr;
};

// Reads the capabilities of the surface's context into g_DeviceCaps and makes the device over
// it; null (with the reason logged) when the surface has no current OpenGL ES 2.0 context. The
// caller owns the device.
GfxDeviceGLES20* CreateGfxDeviceGLES20(const GfxDeviceSetup& setup);

// Start-up's graphics-device stage: makes the device over the host's display surface, installs
// it as the global device and derives the dependent capabilities. False when no device could be
// made; start-up then ends with "gfx device intialization failed".
bool InitializeGfxDevice(const GfxDeviceSetup& setup);
// The host gave its display a new framebuffer (a resize or a re-created surface): the device
// takes the new name, and binds it when the display is the active target.
void NotifyGfxDisplaySurfaceChanged();
// Removes and destroys the device InitializeGfxDevice installed.
void DestroyGfxDeviceGLES20();
// Counts the contexts devices have drawn on: each context loss starts a new one. GL names made on
// an earlier context died with it and are not the current context's to delete.
uint32_t GetGLESContextGeneration();

// The start-up GPU check: empty when the device can run the engine (every OpenGL ES 2.0 device
// can); otherwise why not.
std::string GetGPUUnsupportedReason();
