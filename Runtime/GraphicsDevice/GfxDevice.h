#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GfxDeviceStats.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/SpriteVertex.h"
#include "Runtime/GraphicsDevice/StateObjectCache.h"
#include "Runtime/Loading/FrameDevice.h"

#include <cstdint>
#include <vector>

// One value of a per-draw property block: the property name ID, its shape (rows 1 and columns
// 1-4 a vector, 4 x 4 a matrix; a texture has a dimension other than 0 and one word, its
// TextureID) and the index of its first value word.
struct ShaderPropertyEntry
{
    int32_t name;
    uint8_t rows;
    uint8_t columns;
    uint8_t texDimension;
    int32_t arraySize;
    int32_t offset;
};

// Where a dynamic batch reads one mesh's vertices: its first stream, which holds the batch's
// channels interleaved with the position at offset 0. Found once per mesh by a caller that has
// checked that layout (DynamicBatchMesh with a VertexBufferData checks it itself).
struct DynamicBatchSource
{
    const uint8_t* stream = nullptr; // vertex 0 of the stream
    uint32_t vertexCount = 0;        // vertices the stream holds
    uint32_t stride = 0;
    uint32_t copiedOffset = 0;  // of the channel the batch copies from (GetDynamicBatchCopiedChannel)
    uint32_t tangentOffset = 0; // read when the batch holds tangents
};

// The first of the channels a dynamic batch of this mask copies unchanged (colour and the two
// texture-coordinate sets, in that order, read as one block from it), or -1 when it copies none.
int GetDynamicBatchCopiedChannel(uint32_t channelMask);

class DynamicVBO;
struct IndexBufferData;
struct SkinMeshInfo;
struct VertexChannelMap;
struct VertexBufferData;
class GpuProgram;
class GpuProgramParameters;
class VBO;
struct GfxTextureCombiners;

// The renderer kind of the OpenGL ES 2.0 device, with which shaders pick their programs.
constexpr int kGfxRendererOpenGLES20 = 8;

// The fog state the fog calls write and draw preparation reads.
struct GfxFogParams
{
    // 0 off, 1 linear, 2 exponential, 3 exponential squared; -1 unknown.
    int32_t mode = 0;
    float color[4] = {0, 0, 0, 0};
    float start = 0;
    float end = 0;
    float density = 0;
};

// A light as the fixed-function emulation takes it.
struct GfxVertexLight
{
    // Direction for a directional light, else the position.
    float position[4];
    float spotDirection[4];
    float color[4];
    float range;
    float quadAtten;
    // Degrees; 0 or less for a light that is no spot.
    float spotAngle;
    // kLightDirectional or another kind.
    int type;
};
constexpr int kLightDirectional = 1;
constexpr int kMaxVertexLights = 8;

// A block of pixels in a TextureFormat that the device reads back into; row 0 is the lowest.
struct GfxImageView
{
    int format = 0;
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    uint8_t* data = nullptr;
};

// The one interface through which the engine renders; the player loop drives its frame side
// (FrameDevice) through the loading library. The operations declared pure are what every device
// must answer; the rest have a base behaviour that needs no graphics API (state
// objects are still shared per description, matrices are still kept), which is what the null
// device does and what the OpenGL ES 2.0 device overrides.
class GfxDevice : public FrameDevice
{
public:
    GfxDevice();
    virtual ~GfxDevice() = default;

    // Forgets the cached render state, so that the next draw sets everything again. Code that
    // changes GL state behind the device calls it afterwards.
    virtual void InvalidateState() = 0;
    // Waits until every submitted command has been carried out.
    virtual void FinishRendering() = 0;

    // Reads a rectangle of the bound framebuffer into width x height RGBA pixels, rows
    // bottom-up; false when the rectangle is not inside the framebuffer.
    virtual bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba) = 0;
    // Reads the rectangle (x, y, width, height) of the current target into the image at
    // (destinationX, destinationY), converted to the image's format (Alpha8, RGB24, RGBA32,
    // ARGB32 or RGB565). False, the image untouched, for other formats and for a rectangle that
    // does not fit the image.
    virtual bool ReadbackImage(const GfxImageView& image, int x, int y, int width, int height, int destinationX,
                               int destinationY) = 0;

    virtual void SetMaxQueuedFrames(int frames) = 0;
    virtual int GetMaxQueuedFrames() const = 0;

    // Rebuilds every API object after the context was lost.
    virtual void ResetAfterContextLoss() {}

    // Clear and render state.
    // flags: kClearColor, kClearDepth, kClearStencil.
    virtual void Clear(uint32_t flags, const float color[4], float depth, int stencil) {}
    // Equal descriptions give the same object, owned by the device.
    virtual const CachedBlendState* CreateBlendState(const BlendStateDesc& desc);
    virtual const CachedDepthState* CreateDepthState(const DepthStateDesc& desc);
    virtual const CachedStencilState* CreateStencilState(const StencilStateDesc& desc);
    virtual const CachedRasterState* CreateRasterState(const RasterStateDesc& desc);
    virtual void SetBlendState(const CachedBlendState* state, float alphaRef) {}
    virtual void SetRasterState(const CachedRasterState* state) {}
    virtual void SetDepthState(const CachedDepthState* state) {}
    virtual void SetStencilState(const CachedStencilState* state, int stencilRef) {}
    virtual void SetSRGBWrite(bool enable) {}
    virtual bool GetSRGBWrite() { return false; }
    virtual void SetRevertBackfacing(bool revert) {}
    virtual void SetWireframe(bool wire) {}
    virtual bool GetWireframe() const { return false; }

    // Transforms: column-major 4x4 matrices in the OpenGL clip-space convention.
    virtual void SetInvertProjectionMatrix(bool enable) {}
    virtual bool GetInvertProjectionMatrix() const { return false; }
    // The world matrix, then the normalisation kind (bits 0-1) and the front-face flip (bit 2).
    virtual void SetWorldMatrixWithScaleKind(const float matrix[16], TransformType type);
    virtual void SetWorldMatrix(const float matrix[16]);
    // Also resets the world matrix to the identity.
    virtual void SetViewMatrix(const float matrix[16]);
    virtual void SetProjectionMatrix(const float matrix[16]);
    // View times world.
    virtual void GetWorldViewMatrix(float outMatrix[16]) const;
    virtual const float* GetWorldMatrix() const;
    virtual const float* GetViewMatrix() const;
    virtual const float* GetProjectionMatrix() const;
    virtual const float* GetDeviceProjectionMatrix() const;
    // Writes (0, 0, 0, scale) into "vorta_Scale".
    virtual void SetObjectScale(float scale);
    virtual void SetNormalizationBackface(int mode, bool backface) {}

    // Viewport and scissor.
    virtual void SetViewport(int x, int y, int width, int height);
    virtual void GetViewport(int outRect[4]) const;
    virtual void SetScissorRect(int x, int y, int width, int height);
    virtual void DisableScissor();
    virtual bool IsScissorEnabled() const;
    virtual void GetScissorRect(int outRect[4]) const;

    // Textures.
    virtual void SetTexture(int shaderType, int unit, int samplerUnit, TextureID texture, int dimension,
                            float bias) {}
    virtual void SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel,
                                  bool hasMipMap) {}
    virtual void SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16]) {}
    // A new ID: 11 first, then counting up; IDs are never handed out twice.
    virtual TextureID CreateTextureID();
    // The process counter behind CreateTextureID, for textures made while no device exists.
    static TextureID NextTextureID();
    virtual void FreeTextureID(TextureID texture) {}
    virtual TextureID MapTextureID(TextureID texture) { return texture; }
    // Records the GL name of a texture made outside the device.
    virtual void RegisterNativeTexture(TextureID texture, uint32_t nativeName);
    // Uploads `mipCount` levels packed one after another (largest first) in a TextureFormat,
    // leaving out the first `skipMipLevels`; the device converts or decodes what it cannot take
    // as it is. Upload flags and the usage code are not read by the devices of this system.
    virtual void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width,
                                 int height, int format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                                 int usageMode, int colorSpace) {}
    // Replaces a rectangle of one level of an uploaded texture; nothing for a texture never uploaded.
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                        int y, int width, int height, int format, int colorSpace) {}
    // Six square faces of `size` with `mipCount` levels each, face i at data + i x faceDataSize.
    virtual void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                                   int format, int mipCount, uint32_t uploadFlags, int colorSpace) {}
    // Only on a device whose capabilities report volume textures.
    virtual void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                 int depth, int format, int mipCount, uint32_t uploadFlags) {}
    virtual void DeleteTexture(TextureID texture) {}
    virtual int DefaultRenderTextureFormat() { return 0; }
    virtual int DefaultHDRRenderTextureFormat() { return 2; }
    virtual uintptr_t GetNativeTexturePointer(TextureID texture) { return 0; }
    // The GL name of the texture, 0 when it has none.
    virtual int GetNativeTextureID(TextureID texture);
    virtual bool TexGenNeedsPositions(int unit) const { return false; }
    virtual bool TexGenNeedsNormals(int unit) const { return false; }
    virtual bool TexGenUsesPositionsOnAnyUnit() const { return false; }
    virtual bool TexGenUsesNormalsOnAnyUnit() const { return false; }

    // Render surfaces; a handle is null where the device cannot make the surface.
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                         int dimension, int format, uint32_t flags)
    {
        return RenderSurfaceHandle();
    }
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                         int depthFormat, uint32_t flags)
    {
        return RenderSurfaceHandle();
    }
    // Sets the handle to null.
    virtual void DestroyRenderSurface(RenderSurfaceHandle& surface) { surface.Reset(); }
    virtual void SetRenderTargets(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                  int mipLevel, int face) {}
    void SetRenderTarget(RenderSurfaceHandle color, RenderSurfaceHandle depth, int mipLevel = 0, int face = -1)
    {
        SetRenderTargets(1, &color, depth, mipLevel, face);
    }
    virtual void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) {}
    virtual void DiscardContents(RenderSurfaceHandle& surface) {}
    virtual void AfterColorOnlyClear() {}
    virtual void MarkRestoreExpected(RenderSurfaceHandle surface) {}
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) { return m_BackBufferColor; }
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() { return m_BackBufferDepth; }
    RenderSurfaceHandle GetBackBufferColorSurface() const { return m_BackBufferColor; }
    RenderSurfaceHandle GetBackBufferDepthSurface() const { return m_BackBufferDepth; }
    void SetBackBufferColorSurface(RenderSurfaceHandle surface) { m_BackBufferColor = surface; }
    void SetBackBufferDepthSurface(RenderSurfaceHandle surface) { m_BackBufferDepth = surface; }
    // Both sides at most the largest render texture the device can make.
    bool IsRenderTargetSizeSupported(int width, int height) const;
    virtual void SetRenderSurfaceFlags(RenderSurfaceHandle surface, uint32_t setFlags, uint32_t clearFlags) {}
    // Copies a rectangle of the active target into the colour surface's texture.
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                                       int width, int height) {}

    virtual uint32_t IssueSyncPoint() { return 0; }
    virtual uint32_t NextSyncPoint() { return 0; }
    virtual void WaitForSyncPoint(uint32_t fence) {}

    // A new compute buffer ID: 1 first.
    uint32_t CreateComputeBufferID();
    // Compute programs and buffers. Devices without compute (every device of this system) keep
    // the base behaviour: nothing happens and a program is 0.
    virtual void FreeComputeBufferID(uint32_t id) {}
    virtual void SetComputeBufferData(uint32_t id, const void* data, size_t size) {}
    virtual void GetComputeBufferData(uint32_t id, void* destination, size_t size) {}
    virtual void CopyComputeBufferCount(uint32_t source, uint32_t destination, uint32_t byteOffset) {}
    virtual void SetRandomWriteTargetTexture(int index, TextureID texture) {}
    virtual void SetRandomWriteTargetBuffer(int index, uint32_t bufferID) {}
    virtual void ClearRandomWriteTargets() {}
    virtual uintptr_t CreateComputeProgram(const uint8_t* code, size_t size) { return 0; }
    virtual void DestroyComputeProgram(uintptr_t& program) {}
    virtual void CreateComputeConstantBuffers(int count, const uint32_t* sizes, uintptr_t* outBuffers) {}
    virtual void DestroyComputeConstantBuffers(int count, uintptr_t* buffers) {}
    virtual void CreateComputeBuffer(uint32_t id, size_t count, size_t stride, uint32_t flags) {}
    virtual void DestroyComputeBuffer(uint32_t id) {}
    // The buffers whose bit is set in dirtyMask changed; bindPoints[i] is where the kernel reads
    // buffer i (-1: not at all).
    virtual void UpdateComputeConstantBuffers(int count, const uintptr_t* buffers, uint32_t dirtyMask, size_t blockSize,
                                              const uint8_t* block, const uint32_t* sizes, const uint32_t* offsets,
                                              const int* bindPoints) {}
    // Output bind points with the top bit set take the texture, else the buffer.
    virtual void UpdateComputeResources(int textureCount, const TextureID* textures, const int* textureBindPoints,
                                        int samplerCount, const uint32_t* samplers, int inputCount,
                                        const uint32_t* inputBuffers, const int* inputBindPoints, int outputCount,
                                        const uint32_t* outputBuffers, const TextureID* outputTextures,
                                        const uint32_t* outputBindPoints) {}
    virtual void DispatchComputeProgram(uintptr_t program, uint32_t x, uint32_t y, uint32_t z) {}

    // Fixed-function state, programs and draws (GfxDeviceDrawing.h). The base device records
    // nothing and draws nothing.
    virtual void SetFixedFunctionLighting(bool on, bool separateSpecular, int colorMaterialMode) {}
    virtual void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                             const float emission[4], float shininess) {}
    virtual void SetColor(const float color[4]) {}
    virtual void SetLight(int index, const GfxVertexLight& light) {}
    virtual void DisableLights(int firstLight) {}
    virtual void SetAmbient(const float color[4]) {}
    virtual void EnableFog(const GfxFogParams& fog) { m_FogParams = fog; }
    virtual void DisableFog();
    // Null when the stages need more vertex attributes than the device has; owned by the caller.
    virtual GfxTextureCombiners* CreateTextureCombiners(int count, const uint32_t* colorCombiners,
                                                        const uint32_t* alphaCombiners);
    // Frees the combiners and nulls the pointer.
    virtual void DeleteTextureCombiners(GfxTextureCombiners*& combiners);
    virtual void SetTextureCombinersThreadable(const GfxTextureCombiners& combiners, const TexEnvData* environments,
                                               const float (*colors)[4]) {}
    // programs, parameters and values per program slot (1 the vertex program); the values are
    // copied (valueSizes bytes each).
    virtual void SetShadersThreadable(GpuProgram* const programs[6], GpuProgramParameters* const parameters[6],
                                      const uint8_t* const values[6], const size_t valueSizes[6]) {}
    virtual bool IsShaderActive() const { return false; }
    // A renderer's per-draw property values for the next draw: the entries and their value words
    // (floats, or a texture's ID) are copied; the next PrepareDraw hands them to the active GPU
    // program and empties the store.
    virtual void SetMaterialProperties(const ShaderPropertyEntry* entries, size_t count, const uint32_t* words,
                                       size_t wordCount);
    const std::vector<ShaderPropertyEntry>& GetPendingProperties() const { return m_PendingProperties; }
    const std::vector<uint32_t>& GetPendingPropertyWords() const { return m_PendingPropertyWords; }
    // Binds the program and uploads what it reads, right before every draw.
    virtual void PrepareDraw(bool immediateMode) {}
    // Owned by the caller, destroyed with DeleteVBO.
    virtual VBO* CreateVBO() { return nullptr; }
    virtual void DeleteVBO(VBO* vbo) {}
    // The device's one buffer for geometry rebuilt at every draw; null on the base device.
    virtual DynamicVBO* GetDynamicVBOPtr() { return nullptr; }
    virtual void ImmediateVertex(float x, float y, float z) {}
    virtual void ImmediateNormal(float x, float y, float z) {}
    virtual void ImmediateColor(float r, float g, float b, float a) {}
    virtual void ImmediateTexCoordAll(float x, float y, float z) {}
    virtual void ImmediateTexCoord(int unit, float x, float y, float z) {}
    virtual void ImmediateBegin(int mode) {}
    virtual void ImmediateEnd() {}
    // Batching and CPU skinning (GfxDeviceBatching.cpp): one static, one dynamic batch and one
    // skinning pass at a time, each begun and ended on the main thread.
    void BeginStaticBatching(const VertexChannelMap& channels, int topology);
    // indices points at the mesh's index memory; firstByte is the sub-mesh's first index in it.
    void StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const uint16_t* const* indices, uint32_t firstByte,
                         uint32_t indexCount);
    void EndStaticBatching(VBO& vbo, const float worldMatrix[16], TransformType transformType);
    // False (and the following batch calls do nothing) when no chunk could be had.
    bool BeginDynamicBatching(const VertexChannelMap& channels, uint32_t channelMask, uint32_t maxVertices,
                              uint32_t maxIndices, int topology);
    // The mesh's vertices are transformed to world space into the batch; its stream 0 holds the
    // batch's channels interleaved in channel order.
    void DynamicBatchMesh(const Matrix4x4f& worldMatrix, const VertexBufferData& vertices, uint32_t firstVertex,
                          uint32_t vertexCount, const uint16_t* const* indices, uint32_t firstByte, uint32_t indexCount);
    // The same for a mesh whose layout the caller has checked; indices points at the draw's first.
    void DynamicBatchMesh(const Matrix4x4f& worldMatrix, const DynamicBatchSource& vertices, uint32_t firstVertex,
                          uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount);
    void EndDynamicBatching(TransformType transformType);
    // A sprite into a batch begun with the position, colour and first texture-coordinate channels
    // (24-byte vertices): positions by the matrix (none: as they are), the colour (RGBA bytes)
    // into every vertex, the sprite's triangle indices rebased onto the batch.
    void DynamicBatchSprite(const Matrix4x4f* worldMatrix, const SpriteVertex* vertices, uint32_t vertexCount,
                            const uint16_t* indices, uint32_t indexCount, const uint8_t color[4]);
    // The skinning bracket: up to maxCount records, each deformed by one job on the job workers
    // (at once on this thread when there are none).
    void BeginSkinning(int maxCount);
    // Maps stream 0 of the buffer (null: the record's own destination) and queues the job running
    // DeformSkinnedVertices into it. The bracket owns the record's scratch from here: false, with
    // the scratch released, when the stream could not be mapped or the bracket is full.
    bool SkinMesh(const SkinMeshInfo& skin, VBO* vbo);
    // Waits for the jobs, unmaps the buffers and releases the records' scratch.
    void EndSkinning();
    // Procedural draws: nothing on every device of this system (see ProceduralDraws.h).
    virtual void DrawProcedural(int topology, int vertexCount, int instanceCount) {}
    virtual void DrawProceduralIndirect(int topology, uint32_t bufferID, uint32_t argsOffset) {}
    // Draws a box (shape 0) or a sphere (1) through the immediate-mode calls.
    void ImmediateShape(float x, float y, float z, float size, int shape);

    // Binds one unit of a texture-combiner set: the texture, and for units 0-7 its coordinate
    // generation and matrix.
    void ApplyTexEnvData(int unit, int samplerUnit, const TexEnvData& data);

    // Writes light `index` (0-7) into the built-in light vectors, in view space.
    void SetupVertexLight(int index, const GfxVertexLight& light);

    // Statistics: the draw counters of the frame, and a saved copy of them.
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    void BeginStatsTiming();
    void EndStatsTiming();
    void SaveDrawStats();
    void RestoreDrawStats();
    // Adds one batch of the given size.
    void AddBatchingStats(int batchedTriangles, int batchedVertices, int batchedCalls);

    int GetRenderer() const { return m_Renderer; }
    bool UsesOpenGLTextureCoords() const { return m_UsesOpenGLTextureCoords; }
    bool UsesHalfTexelOffset() const { return m_UsesHalfTexelOffset; }
    bool IsThreadable() const { return m_IsThreadable; }
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    const GfxFogParams& GetFogParams() const { return m_FogParams; }

protected:
    BuiltinShaderParamValues m_BuiltinParamValues;
    GfxFogParams m_FogParams;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    int m_Renderer = 0;
    bool m_IsThreadable = false;
    bool m_UsesOpenGLTextureCoords = false;
    bool m_UsesHalfTexelOffset = false;
    RenderSurfaceHandle m_BackBufferColor;
    RenderSurfaceHandle m_BackBufferDepth;
    std::vector<ShaderPropertyEntry> m_PendingProperties;
    std::vector<uint32_t> m_PendingPropertyWords;

private:
    // The base behaviour: shared objects without any API state, and the matrices kept.
    StateObjectCache<BlendStateDesc, CachedBlendState> m_BlendStates;
    StateObjectCache<DepthStateDesc, CachedDepthState> m_DepthStates;
    StateObjectCache<StencilStateDesc, CachedStencilState> m_StencilStates;
    StateObjectCache<RasterStateDesc, CachedRasterState> m_RasterStates;
    Matrix4x4f m_World;
    Matrix4x4f m_Projection;
    int m_Viewport[4] = {0, 0, 0, 0};
    int m_ScissorRect[4] = {0, 0, 0, 0};
    bool m_ScissorEnabled = false;
};

// Null while no device exists.
GfxDevice* GetGfxDevicePtr();
// The device; only valid while IsGfxDevicePresent.
GfxDevice& GetGfxDevice();
bool IsGfxDevicePresent();
// Installs the device; the caller keeps ownership. Null removes it. Before an installed device
// is removed or replaced, the device-going hooks run while it still exists.
void SetGfxDevice(GfxDevice* device);
// Modules above the device drop what they hold of its objects (state objects, combiners) in
// such a hook; at most 8 hooks, each added once.
using GfxDeviceGoingHook = void (*)();
void AddGfxDeviceGoingHook(GfxDeviceGoingHook hook);

// What ReloadGfxResources asks of the modules above the device after a context loss.
enum ReloadGfxResourcesFlags
{
    kReloadRenderTextures = 1,
    kReloadShaders = 2,
    kReloadTextures = 4,
    kReloadAll = 7
};
// Re-uploads textures (flag 4), rebuilds shader programs (2) and re-creates render textures (1),
// in that order, through the hook the modules owning them installed; nothing without one.
void ReloadGfxResources(uint32_t flags);
using ReloadGfxResourcesHook = void (*)(uint32_t flags);
void SetReloadGfxResourcesHook(ReloadGfxResourcesHook hook);
// The hook installed now, so that a module can install its own and call the one before.
ReloadGfxResourcesHook GetReloadGfxResourcesHook();

// The projection matrix the GPU needs: unchanged under OpenGL; otherwise y flipped when asked
// and clip depth mapped from -w..w to 0..w.
Matrix4x4f CalculateGPUProjectionMatrix(const Matrix4x4f& matrix, bool isOpenGL, bool invertY);
