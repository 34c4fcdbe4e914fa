using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    public enum RenderTextureFormat
    {
        ARGB32 = 0,
        Depth = 1,
        ARGBHalf = 2,
        RGB565 = 4,
        ARGB4444 = 5,
        ARGB1555 = 6,
        Default = 7,
        DefaultHDR = 9,
        ARGBFloat = 11,
        RGFloat = 12,
        RGHalf = 13,
        RFloat = 14,
        RHalf = 15,
        R8 = 16
    }

    public enum RenderTextureReadWrite
    {
        Default = 0,
        Linear = 1,
        sRGB = 2
    }

    // A texture cameras and scripts render into; its device surfaces are made on first use.
    public sealed class RenderTexture : Texture
    {
        // Read/write Default follows the project's colour space: sRGB in a linear project.
        public RenderTexture(int width, int height, int depth, RenderTextureFormat format, RenderTextureReadWrite readWrite)
        {
            Internal_CreateRenderTexture(this);
            this.width = width;
            this.height = height;
            this.depth = depth;
            this.format = format;
            bool sRGB = readWrite == RenderTextureReadWrite.sRGB ||
                        (readWrite == RenderTextureReadWrite.Default && QualitySettings.activeColorSpace == ColorSpace.Linear);
            Internal_SetSRGBReadWrite(this, sRGB);
        }

        public RenderTexture(int width, int height, int depth, RenderTextureFormat format)
            : this(width, height, depth, format, RenderTextureReadWrite.Default)
        {
        }

        public RenderTexture(int width, int height, int depth)
            : this(width, height, depth, RenderTextureFormat.Default, RenderTextureReadWrite.Default)
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_CreateRenderTexture(RenderTexture rt);

        public override int width
        {
            get { return Internal_GetWidth(this); }
            set { Internal_SetWidth(this, value); }
        }

        public override int height
        {
            get { return Internal_GetHeight(this); }
            set { Internal_SetHeight(this, value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetWidth(RenderTexture mono);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_SetWidth(RenderTexture mono, int width);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetHeight(RenderTexture mono);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_SetHeight(RenderTexture mono, int height);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_SetSRGBReadWrite(RenderTexture mono, bool sRGB);

        public extern int depth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern RenderTextureFormat format
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool isCubemap
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int antiAliasing
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Computed from the size each time it is read; setting it changes nothing.
        public extern bool isPowerOfTwo
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool sRGB
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern bool useMipMap
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool generateMips
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool isVolume
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int volumeDepth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool enableRandomWrite
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public bool Create() { return INTERNAL_CALL_Create(this); }
        public void Release() { INTERNAL_CALL_Release(this); }
        public bool IsCreated() { return INTERNAL_CALL_IsCreated(this); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_Create(RenderTexture self);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Release(RenderTexture self);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_IsCreated(RenderTexture self);

        // The contents of both surfaces are not needed any more.
        public void DiscardContents() { INTERNAL_CALL_DiscardContents(this); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_DiscardContents(RenderTexture self);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DiscardContents(bool discardColor, bool discardDepth);

        public void MarkRestoreExpected() { INTERNAL_CALL_MarkRestoreExpected(this); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_MarkRestoreExpected(RenderTexture self);

        public RenderBuffer colorBuffer
        {
            get { RenderBuffer buffer; GetColorBuffer(out buffer); return buffer; }
        }

        public RenderBuffer depthBuffer
        {
            get { RenderBuffer buffer; GetDepthBuffer(out buffer); return buffer; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void GetColorBuffer(out RenderBuffer buffer);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void GetDepthBuffer(out RenderBuffer buffer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetGlobalShaderProperty(string propertyName);

        public Vector2 texelOffset
        {
            get
            {
                Vector2 offset;
                Internal_GetTexelOffset(this, out offset);
                return offset;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_GetTexelOffset(RenderTexture texture, out Vector2 output);

        public static extern RenderTexture active
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static RenderTexture GetTemporary(int width, int height)
        {
            return GetTemporary(width, height, 0, RenderTextureFormat.Default, RenderTextureReadWrite.Default, 1);
        }

        public static RenderTexture GetTemporary(int width, int height, int depthBuffer)
        {
            return GetTemporary(width, height, depthBuffer, RenderTextureFormat.Default, RenderTextureReadWrite.Default, 1);
        }

        public static RenderTexture GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format)
        {
            return GetTemporary(width, height, depthBuffer, format, RenderTextureReadWrite.Default, 1);
        }

        public static RenderTexture GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format,
                                                 RenderTextureReadWrite readWrite)
        {
            return GetTemporary(width, height, depthBuffer, format, readWrite, 1);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RenderTexture GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format,
                                                        RenderTextureReadWrite readWrite, int antiAliasing);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ReleaseTemporary(RenderTexture temp);

        // Whether the device has stencil and the texture (null: the back buffer) a 24-bit depth.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool SupportsStencil(RenderTexture rt);
    }
}
