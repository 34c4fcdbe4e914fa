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

    // A view of the scene rendered to the screen or into a render texture.
    public sealed class Camera : Behaviour
    {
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

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ResetAspect();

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
