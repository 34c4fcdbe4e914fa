#pragma once

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/MathSerializeTraits.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Scene/ImageFilters.h"
#include "Runtime/Textures/RenderTexture.h"

#include <cstdint>
#include <string>

class Cubemap;
struct CullResults;
struct ShadowCullData;
class Shader;
class Transform;

// Layers as a bit set, serialized as one field "m_Bits".
struct BitField
{
    uint32_t m_Bits = ~0U;
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bits, "m_Bits");
    }
};

// Render flags of Camera::Render and Camera::SetupRender.
enum CameraRenderFlags : uint32_t
{
    kRenderFlagFromScript = 0x1,
    kRenderFlagSetRenderTarget = 0x2,
    kRenderFlagPrepareImageFilters = 0x4,
    kRenderFlagDontRestoreState = 0x8,
    kRenderFlagAlternateTarget = 0x10,
    kRenderFlagReplacementShader = 0x20,
};

enum CameraClearFlags
{
    kCameraClearSkybox = 1,
    kCameraClearSolidColor = 2,
    kCameraClearDepth = 3,
    kCameraClearNothing = 4,
};

// A view of the scene: projection, the world-to-camera transform of its game object, a normalized
// viewport in its target (the screen or a render texture), clear settings, a culling mask and a
// depth that orders it among cameras. Matrices follow lazy dirty flags; a matrix set explicitly
// stays until it is reset. Main thread only.
class Camera : public Behaviour
{
public:
    static constexpr int kClassID = 20;

    Camera(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Matrices.
    Matrix4x4f GetWorldToCameraMatrix();
    Matrix4x4f GetCameraToWorldMatrix();
    Matrix4x4f GetProjectionMatrix();
    // The projection with other clip planes (the camera's far for the first), built without
    // being stored. A projection set from a script keeps its view shape (field of view, aspect,
    // off-centre terms); only its depth row is made for the planes.
    Matrix4x4f GetProjectionMatrixForNear(float nearPlane);
    Matrix4x4f GetProjectionMatrixForNearFar(float nearPlane, float farPlane);
    Matrix4x4f GetWorldToClipMatrix();
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    void TransformChanged();

    // Rectangles.
    Rectf GetPixelRect(bool windowRelative = true) const;
    void SetPixelRect(const Rectf& rect);
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    bool IsValidToRender() const;

    // Clearing. The render loops clear without the skybox: depth only clears depth and stencil,
    // don't-clear clears nothing, everything else all three (the colour alone when asked), with
    // the background colour taken to linear space when the project renders in linear space.
    void ClearNoSkybox(bool colorOnly, const Rectf& renderRect);
    // Clears only the rectangle (camera pixels), through the scissor, which is off afterwards.
    static void ClearViewport(uint32_t flags, const Rectf& rect, const ColorRGBAf& color);
    // A script's clear: the pixel viewport as the clear flags say, with the background colour as
    // given, then the skybox when the flags ask for one. Nothing else is drawn.
    void Clear();
    // Makes the camera current with its target, viewport and matrices on the device.
    void SetupCurrent();

    // Properties.
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees);
    float GetNear() const;
    void SetNear(float distance);
    float GetFar() const;
    void SetFar(float distance);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool orthographic);
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    void ResetAspect();
    void UpdateImplicitAspect();
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth);
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    uint32_t GetEventMask() const { return m_EventMask.m_Bits; }
    void SetEventMask(uint32_t mask) { m_EventMask.m_Bits = mask; }
    bool GetUseOcclusionCulling() const { return m_OcclusionCulling; }
    void SetUseOcclusionCulling(bool use) { m_OcclusionCulling = use; }
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    // One distance per layer; 0 culls at the far plane.
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[32]);
    int GetClearFlags() const { return static_cast<int>(m_ClearFlags); }
    void SetClearFlags(int flags) { m_ClearFlags = static_cast<uint32_t>(flags); }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    int GetRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    int GetActualRenderingPath() const;
    const Vector3f& GetVelocity() const { return m_Velocity; }
    // How the transparent objects sort: 0 orthographic cameras by view depth and perspective ones
    // by distance, 1 always by distance from the camera, 2 always by view depth.
    int GetSortMode() const { return m_SortMode; }
    void SetSortMode(int mode) { m_SortMode = mode; }
    // Bit 0 a depth texture, bit 1 a depth-and-normals texture, rendered before each render.
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }
    bool GetClearStencilAfterLightingPass() const { return m_ClearStencilAfterLightingPass; }
    void SetClearStencilAfterLightingPass(bool clear) { m_ClearStencilAfterLightingPass = clear; }

    RenderTexture* GetTargetTexture() const { return m_TargetTexture.Deref(); }
    void SetTargetTexture(RenderTexture* texture);
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }

    // A colour or depth buffer to render into: a surface of a render texture, or null (the
    // device's back buffer) with no texture.
    struct TargetBuffer
    {
        RenderTexture* texture = nullptr;
        RenderSurfaceHandle surface;
    };
    // 1 to 4 colour buffers and a depth buffer, all of render textures or all of the screen and
    // of one size; a mix or a size mismatch is refused with an error and changes nothing.
    bool SetTargetBuffers(int count, const TargetBuffer* colors, const TargetBuffer& depth);
    int GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    // Whether one of the explicit buffers is that surface (never for null).
    bool HasTargetBuffer(const RenderSurfaceBase* surface) const
    {
        if (surface == nullptr)
            return false;
        for (const RenderSurfaceHandle& color : m_TargetColorBuffers)
            if (color.object == surface)
                return true;
        return m_TargetDepthBuffer.object == surface;
    }

    // High dynamic range: the stored wish, and whether this device and the settings allow it.
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool IsHDRUsable() const;
    // Whether the current (or last) render uses an HDR target.
    bool GetUsingHDR() const { return m_UsingHDR; }

    // Takes over the other camera's settings, its transform's placement and its layer.
    void CopyFrom(const Camera& other);

    // Coordinates: "screen" is pixels from the target's origin, z the distance in front.
    Vector3f WorldToScreenPoint(const Vector3f& point);
    Vector3f ScreenToWorldPoint(const Vector3f& point);
    Vector3f WorldToViewportPoint(const Vector3f& point);
    Vector3f ViewportToWorldPoint(const Vector3f& point);
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToScreenPoint(const Vector3f& point) const;
    Ray ScreenPointToRay(const Vector3f& point);
    Ray ViewportPointToRay(const Vector3f& point);
    // Viewport x, y and a distance z to camera space through the inverse projection; z kept.
    Vector3f ViewportToCameraPoint(const Vector3f& point);
    // World width of the pixel rectangle's bottom edge at the far plane.
    float GetWorldViewportWidthAtFar();

    // Culling and the render sequence.
    void Cull(CullResults& results);
    // With a replacement shader (an instance ID, 0 for the camera's own) and its tag.
    void CullFromScript(CullResults& results, int replacementShader = 0, const std::string& replacementTag = {});
    void Render(CullResults& results, uint32_t flags);
    // Draws the elements of the game object's GUI layer, when it has an enabled one.
    void RenderGUILayer();
    // Draws the lens flares, when the game object has an enabled flare layer.
    void RenderFlares();
    void SetupRender(uint32_t flags);
    // Renders now, outside the camera manager; unless flag 0x8, the device state it changes
    // (viewport, target, current camera, matrices) is put back afterwards.
    void RenderFromScript(uint32_t flags);
    // The same with a replacement shader and tag for this render only.
    void RenderWithShader(uint32_t flags, int replacementShader, const std::string& replacementTag);
    bool IsRendering() const { return m_IsRendering; }
    // The depth (and depth-normals) textures the depth-texture mode asks for, drawn from the
    // visible objects with the built-in depth shaders and published to every shader as
    // "_CameraDepthTexture" and "_CameraDepthNormalsTexture". Part of Render.
    void RenderDepthTextures(CullResults& results);
    // This render's textures, null outside a render and when not asked for.
    RenderTexture* GetDepthTexture() const;
    RenderTexture* GetDepthNormalsTexture() const;
    // Renders the faces whose bits are set in faceMask (bit i: face i, +X -X +Y -Y +Z -Z) into a
    // cube render texture from the camera's position; the camera's settings and the device state
    // are put back afterwards. False, with an error for a texture that is not a cube map, and
    // on a device that cannot render into cube maps.
    bool RenderToCubemap(RenderTexture* cube, int faceMask);
    // The same into the faces of a Cubemap texture (RGB24 or ARGB32) through a temporary render
    // texture read back face by face; the mips are rebuilt and the texture uploaded. False, with
    // an error for a null or otherwise formatted cubemap and when no temporary can be had.
    bool RenderToCubemapTexture(Cubemap* cubemap, int faceMask);
    int GetCurrentTargetFace() const { return m_CurrentTargetFace; }

    // Behaviours of the camera's game object that post-process its picture.
    void AddImageFilter(const ImageFilter& filter) { m_ImageFilters.AddFilter(filter); }
    void RemoveImageFilter(int componentInstanceID, ImageFilterCallback callback)
    {
        m_ImageFilters.RemoveFilter(componentInstanceID, callback);
    }
    ImageFilters& GetImageFilters() { return m_ImageFilters; }
    // Runs the after-opaque or the normal filter chain into target (null: the back buffer). A
    // camera that drew straight to the screen has its picture copied off the screen first; after
    // the opaque chain the rest of the scene draws into the texture holding its result.
    void RenderImageFilters(RenderTexture* target, bool afterOpaque);
    // The picture goes straight to the back buffer, not through the filters' first texture: no
    // intermediate needed, no target texture, and a multisampling screen or a clear mode that
    // keeps what is on the screen (depth only, nothing).
    bool DrawsStraightToBackBuffer() const;

    // A shader (instance ID, 0 for none) every later render draws the visible objects with; with
    // a tag each object takes the first subshader whose value of the tag equals its own shader's.
    void SetReplacementShader(int shader, const std::string& tag);
    void ResetReplacementShader() { SetReplacementShader(0, std::string()); }
    int GetReplacementShader() const { return m_ReplacementShader; }
    const std::string& GetReplacementTag() const { return m_ReplacementTag; }

    // Renderers drawn by this camera only, freed after its next render or at the end of the
    // frame, whichever comes first.
    IntermediateRendererList& GetIntermediateRenderers() { return m_IntermediateRenderers; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_ClearFlags, "m_ClearFlags");
        transfer.Transfer(m_BackGroundColor, "m_BackGroundColor");
        transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
        transfer.Transfer(m_NearClip, "near clip plane");
        transfer.Transfer(m_FarClip, "far clip plane");
        transfer.Transfer(m_FieldOfView, "field of view");
        transfer.Transfer(m_Orthographic, "orthographic");
        transfer.Align();
        transfer.Transfer(m_OrthographicSize, "orthographic size");
        transfer.Transfer(m_Depth, "m_Depth");
        transfer.Transfer(m_CullingMask, "m_CullingMask");
        transfer.Transfer(m_RenderingPath, "m_RenderingPath");
        transfer.Transfer(m_TargetTexture, "m_TargetTexture");
        transfer.Transfer(m_HDR, "m_HDR");
        transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    }

protected:
    ~Camera() override;

private:
    // The end of a render, also for one cut short: the filters' textures go back, the target is
    // the camera's own again and the frame's queued draws and depth textures go.
    void FinishRender();

    // The projection the camera's own settings make, for these planes.
    Matrix4x4f ImplicitProjection(float nearPlane, float farPlane) const;
    void CustomCull(CullResults& results, uint32_t cullingFlags, int replacementShader = 0,
                    const std::string& replacementTag = {});
    void ReRegister();
    void WarnIfHDRUnsupported() const;
    // One depth texture into the slot (a temporary's instance ID); false without a shader.
    bool RenderDepthTexture(CullResults& results, int& slot, int format, Shader* shader, const ColorRGBAf& clearColor,
                            const char* property);
    void ReleaseDepthTextures();
    // The shadow range record of this cull, handed to the results.
    void SetupShadowCulling(CullResults& results, const Vector3f& position);
    void SetTargetBuffersRaw(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                             RenderSurfaceHandle depth, RenderTexture* owner);
    // The explicit buffers as the device takes them: null handles and buffers whose texture has
    // let go of them become the back buffer's. The owner texture, or null for the screen.
    RenderTexture* ResolveTargetBuffers(RenderSurfaceHandle colors[4], RenderSurfaceHandle& depth) const;
    Transform* GetTransform() const;
    // Makes the current target texture (the explicit buffers without one) active with the
    // camera's viewport; depth is taken from the filters' first texture when the current target
    // is their second, which has none.
    void ActivateCurrentTarget();
    // Renders the faces of faceMask into target: each into its face of a cube target, or, with
    // readInto, into the flat target and from there into that face of the cubemap.
    void RenderCubeFaces(RenderTexture* target, int faceMask, Cubemap* readInto);

    // A matrix's inverse kept with the matrix it inverts: the culling, the shadow setup and the
    // scripts' rays ask for the camera's inverses several times a frame while it stays put. The
    // matrix is compared bit for bit, so that the answer is the one inverting it again gives.
    struct KeptInverse
    {
        Matrix4x4f of;
        Matrix4x4f inverse;
        bool valid = false;

        const Matrix4x4f& Of(const Matrix4x4f& matrix);
    };

    Matrix4x4f m_WorldToCameraMatrix;
    Matrix4x4f m_ProjectionMatrix;
    Matrix4x4f m_WorldToClipMatrix;
    KeptInverse m_CameraToWorld;
    KeptInverse m_ClipToWorld;
    PPtr<RenderTexture> m_TargetTexture;
    RenderTexture* m_CurrentTargetTexture = nullptr;
    IntermediateRendererList m_IntermediateRenderers;
    int m_ReplacementShader = 0;
    std::string m_ReplacementTag;
    uint32_t m_ClearFlags = kCameraClearSkybox;
    ColorRGBAf m_BackGroundColor{49.0F / 255.0F, 77.0F / 255.0F, 121.0F / 255.0F, 5.0F / 255.0F};
    Rectf m_NormalizedViewPortRect{0, 0, 1, 1};
    BitField m_CullingMask;
    BitField m_EventMask;
    float m_Depth = 0.0F;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_OrthographicSize = 5.0F;
    float m_FieldOfView = 60.0F;
    float m_NearClip = 0.3F;
    float m_FarClip = 1000.0F;
    int m_RenderingPath = -1;
    float m_LayerCullDistances[32] = {};
    float m_Aspect = 1.0F;
    int m_SortMode = 0;
    int m_DepthTextureMode = 0;
    // This render's temporaries, by instance ID (0: none).
    int m_DepthTexture = 0;
    int m_DepthNormalsTexture = 0;
    bool m_ClearStencilAfterLightingPass = false;
    bool m_DirtyWorldToCameraMatrix = true;
    bool m_DirtyProjectionMatrix = true;
    bool m_DirtyWorldToClipMatrix = true;
    bool m_ImplicitWorldToCameraMatrix = true;
    bool m_ImplicitProjectionMatrix = true;
    bool m_ImplicitAspect = true;
    bool m_Orthographic = false;
    bool m_OcclusionCulling = true;
    bool m_LayerCullSpherical = false;
    bool m_HDR = false;
    bool m_IsRendering = false;
    bool m_UsingHDR = false;
    bool m_NeedsIntermediate = false;
    ImageFilters m_ImageFilters;
    // The cube face being rendered, -1 outside cube-map rendering.
    int m_CurrentTargetFace = -1;
    // Explicit target buffers; null handles stand for the back buffer. The owner textures are
    // kept by instance ID so that a destroyed texture is noticed.
    RenderSurfaceHandle m_TargetColorBuffers[4];
    int m_TargetColorBufferOwners[4] = {};
    int m_TargetColorBufferCount = 1;
    RenderSurfaceHandle m_TargetDepthBuffer;
    int m_TargetDepthBufferOwner = 0;
    int m_TargetBuffersTexture = 0;
    ListNode<Camera> m_AllCamerasNode;
};

// The step of a camera's render that draws what it sees (the render path). Called between
// "OnPreRender" and "OnPostRender" with the camera set up on the device; nothing is drawn while
// none is installed.
using RenderSceneHook = void (*)(Camera& camera, CullResults& results, int renderingPath);
void SetRenderSceneHook(RenderSceneHook hook);

// Frees the per-frame renderers of every camera, rendered or not, and of the culling scene.
void ClearAllIntermediateRenderers();

// Every camera with an explicit buffer on the surface renders to its default target again (the
// surface is going: a display that disconnected).
void ResetCameraTargetsOnSurface(const RenderSurfaceBase* surface);
