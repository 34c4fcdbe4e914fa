using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    public enum CameraClearFlags
    {
        Skybox = 1,
        Color = 2,
        SolidColor = 2,
        Depth = 3,
        Nothing = 4
    }

    // Which textures a camera renders before its picture, for shaders to read.
    [Flags]
    public enum DepthTextureMode
    {
        None = 0,
        Depth = 1,
        DepthNormals = 2
    }

    // How a camera orders its transparent objects: Default sorts orthographic cameras by depth
    // along the view and perspective ones by distance from the camera.
    public enum TransparencySortMode
    {
        Default = 0,
        Perspective = 1,
        Orthographic = 2
    }

    // How a camera lights what it draws; UsePlayerSettings takes the player settings' path.
    public enum RenderingPath
    {
        UsePlayerSettings = -1,
        VertexLit = 0,
        Forward = 1,
        DeferredLighting = 2
    }

    // A view of the scene rendered to the screen or into a render texture.
    public sealed class Camera : Behaviour
    {
        public Camera() {}

        public float fieldOfViewAlias { get { return fieldOfView; } set { fieldOfView = value; } }
        public float nearClipPlaneAlias { get { return nearClipPlane; } set { nearClipPlane = value; } }
        public float farClipPlaneAlias { get { return farClipPlane; } set { farClipPlane = value; } }
        public bool orthographicAlias { get { return orthographic; } set { orthographic = value; } }
        public static Camera mainCameraAlias { get { return main; } }

        // Stored as given; actualRenderingPath is what the camera renders with on this device.
        public extern RenderingPath renderingPath
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern RenderingPath actualRenderingPath
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // The layers whose objects receive this camera's mouse events.
        public extern int eventMask
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Matrix4x4 cameraToWorldMatrix
        {
            get { Matrix4x4 value; INTERNAL_get_cameraToWorldMatrix(out value); return value; }
        }

        // Set: an explicit matrix, kept until ResetWorldToCameraMatrix; otherwise it follows the transform.
        public Matrix4x4 worldToCameraMatrix
        {
            get { Matrix4x4 value; INTERNAL_get_worldToCameraMatrix(out value); return value; }
            set { INTERNAL_set_worldToCameraMatrix(ref value); }
        }

        public void ResetWorldToCameraMatrix() { INTERNAL_CALL_ResetWorldToCameraMatrix(this); }

        // Set: an explicit projection, kept until ResetProjectionMatrix.
        public Matrix4x4 projectionMatrix
        {
            get { Matrix4x4 value; INTERNAL_get_projectionMatrix(out value); return value; }
            set { INTERNAL_set_projectionMatrix(ref value); }
        }

        public void ResetProjectionMatrix() { INTERNAL_CALL_ResetProjectionMatrix(this); }

        // As last computed while the camera rendered.
        public Vector3 velocity
        {
            get { Vector3 value; INTERNAL_get_velocity(out value); return value; }
        }

        public Ray ViewportPointToRay(Vector3 position) { return INTERNAL_CALL_ViewportPointToRay(this, ref position); }
        public Ray ScreenPointToRay(Vector3 position) { return INTERNAL_CALL_ScreenPointToRay(this, ref position); }

        // Clears the pixel viewport as the clear flags say (with the skybox when they ask for it).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DoClear();

        // Renders once as Render does but leaves the device's target, viewport and matrices as the render left them.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RenderDontRestore();

        // Makes the camera current with its target, viewport and matrices; null: none, and the screen.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetupCurrent(Camera cur);

        public extern bool useOcclusionCulling
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool layerCullSpherical
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Exactly 32 distances, one per layer (0: the far plane); a new array every get.
        public extern float[] layerCullDistances
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // True for every game object.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsFiltered(GameObject go);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetScreenWidth();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetScreenHeight();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_cameraToWorldMatrix(out Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_worldToCameraMatrix(out Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_worldToCameraMatrix(ref Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_ResetWorldToCameraMatrix(Camera self);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_projectionMatrix(out Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_projectionMatrix(ref Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_ResetProjectionMatrix(Camera self);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_velocity(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Ray INTERNAL_CALL_ViewportPointToRay(Camera self, ref Vector3 position);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Ray INTERNAL_CALL_ScreenPointToRay(Camera self, ref Vector3 position);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_ResetAspect(Camera self);

        public extern float fieldOfView
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float nearClipPlane
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float farClipPlane
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float orthographicSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool orthographic
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float depth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float aspect
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int cullingMask
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern CameraClearFlags clearFlags
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Color backgroundColor
        {
            get { Color value; INTERNAL_get_backgroundColor(out value); return value; }
            set { INTERNAL_set_backgroundColor(ref value); }
        }

        public Rect rect
        {
            get { Rect value; INTERNAL_get_rect(out value); return value; }
            set { INTERNAL_set_rect(ref value); }
        }

        public Rect pixelRect
        {
            get { Rect value; INTERNAL_get_pixelRect(out value); return value; }
            set { INTERNAL_set_pixelRect(ref value); }
        }

        public extern float pixelWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern float pixelHeight
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern RenderTexture targetTexture
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern Camera main
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern Camera current
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern Camera[] allCameras
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // The cameras allCameras would return, in its order, written from the start of the array
        // (as many as it holds; the rest of it is cleared). Returns how many cameras there are.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetAllCamerasInto(Camera[] into);

        public void ResetAspect() { INTERNAL_CALL_ResetAspect(this); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Render();

        // Renders once now as Render does, drawing each visible object with the shader's subshader
        // whose value of the tag equals that of the object's own shader; objects without a match
        // are not drawn. An empty tag takes the shader's first subshader for every object; a null
        // shader renders with the objects' own.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RenderWithShader(Shader shader, string replacementTag);

        // The same replacement for every later render of this camera, until reset.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetReplacementShader(Shader shader, string replacementTag);

        public void ResetReplacementShader() { INTERNAL_CALL_ResetReplacementShader(this); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_ResetReplacementShader(Camera self);

        // Reads whether the camera really renders in high dynamic range on this device.
        public extern bool hdr
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CopyFrom(Camera other);

        public extern DepthTextureMode depthTextureMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern TransparencySortMode transparencySortMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool clearStencilAfterLightingPass
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public bool RenderToCubemap(RenderTexture rt)
        {
            return Internal_RenderToCubemapRT(rt, 63);
        }

        public bool RenderToCubemap(RenderTexture rt, int faceMask)
        {
            return Internal_RenderToCubemapRT(rt, faceMask);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern bool Internal_RenderToCubemapRT(RenderTexture rt, int faceMask);

        public bool RenderToCubemap(Cubemap cubemap)
        {
            return RenderToCubemap(cubemap, 63);
        }

        public bool RenderToCubemap(Cubemap cubemap, int faceMask)
        {
            return Internal_RenderToCubemapTexture(cubemap, faceMask);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern bool Internal_RenderToCubemapTexture(Cubemap cubemap, int faceMask);

        public void SetTargetBuffers(RenderBuffer colorBuffer, RenderBuffer depthBuffer)
        {
            SetTargetBuffersImpl(ref colorBuffer, ref depthBuffer);
        }

        public void SetTargetBuffers(RenderBuffer[] colorBuffer, RenderBuffer depthBuffer)
        {
            SetTargetBuffersMRTImpl(colorBuffer, ref depthBuffer);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetTargetBuffersImpl(ref RenderBuffer color, ref RenderBuffer depth);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetTargetBuffersMRTImpl(RenderBuffer[] color, ref RenderBuffer depth);

        public Vector3 WorldToScreenPoint(Vector3 position) { return INTERNAL_CALL_WorldToScreenPoint(this, ref position); }
        public Vector3 ScreenToWorldPoint(Vector3 position) { return INTERNAL_CALL_ScreenToWorldPoint(this, ref position); }
        public Vector3 WorldToViewportPoint(Vector3 position) { return INTERNAL_CALL_WorldToViewportPoint(this, ref position); }
        public Vector3 ViewportToWorldPoint(Vector3 position) { return INTERNAL_CALL_ViewportToWorldPoint(this, ref position); }
        public Vector3 ScreenToViewportPoint(Vector3 position) { return INTERNAL_CALL_ScreenToViewportPoint(this, ref position); }
        public Vector3 ViewportToScreenPoint(Vector3 position) { return INTERNAL_CALL_ViewportToScreenPoint(this, ref position); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_backgroundColor(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_backgroundColor(ref Color value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_rect(out Rect value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_rect(ref Rect value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_pixelRect(out Rect value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_pixelRect(ref Rect value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Vector3 INTERNAL_CALL_WorldToScreenPoint(Camera self, ref Vector3 position);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Vector3 INTERNAL_CALL_ScreenToWorldPoint(Camera self, ref Vector3 position);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Vector3 INTERNAL_CALL_WorldToViewportPoint(Camera self, ref Vector3 position);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Vector3 INTERNAL_CALL_ViewportToWorldPoint(Camera self, ref Vector3 position);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Vector3 INTERNAL_CALL_ScreenToViewportPoint(Camera self, ref Vector3 position);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Vector3 INTERNAL_CALL_ViewportToScreenPoint(Camera self, ref Vector3 position);
    }
}
