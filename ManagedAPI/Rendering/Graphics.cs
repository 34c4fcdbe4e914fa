using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    [StructLayout(LayoutKind.Sequential)]
    internal struct Internal_DrawMeshTRArguments
    {
        public int layer;
        public int submeshIndex;
        public Quaternion rotation;
        public Vector3 position;
        public int castShadows;
        public int receiveShadows;
    }

    [StructLayout(LayoutKind.Sequential)]
    internal struct Internal_DrawMeshMatrixArguments
    {
        public int layer;
        public int submeshIndex;
        public Matrix4x4 matrix;
        public int castShadows;
        public int receiveShadows;
    }

    [StructLayout(LayoutKind.Sequential)]
    internal struct InternalDrawTextureArguments
    {
        public Rect screenRect;
        public Texture texture;
        public Rect sourceRect;
        public int leftBorder;
        public int rightBorder;
        public int topBorder;
        public int bottomBorder;
        public Color32 color;
        public Material mat;
    }

    // Drawing outside the scene's renderers: meshes queued for this frame's cameras or drawn at
    // once with the pass applied last, textures in screen rectangles, blits through materials and
    // the render target.
    public sealed class Graphics
    {
        public Graphics() {}

        // Queued for this frame: for the camera only, or for every camera when it is null.
        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer)
        {
            DrawMesh(mesh, position, rotation, material, layer, null, 0, null);
        }

        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer, Camera camera)
        {
            DrawMesh(mesh, position, rotation, material, layer, camera, 0, null);
        }

        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer, Camera camera,
                                    int submeshIndex)
        {
            DrawMesh(mesh, position, rotation, material, layer, camera, submeshIndex, null);
        }

        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer, Camera camera,
                                    int submeshIndex, MaterialPropertyBlock properties)
        {
            DrawMesh(mesh, position, rotation, material, layer, camera, submeshIndex, properties, true, true);
        }

        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer, Camera camera,
                                    int submeshIndex, MaterialPropertyBlock properties, bool castShadows, bool receiveShadows)
        {
            Internal_DrawMeshTRArguments arguments = new Internal_DrawMeshTRArguments();
            arguments.layer = layer;
            arguments.submeshIndex = submeshIndex;
            arguments.rotation = rotation;
            arguments.position = position;
            arguments.castShadows = castShadows ? 1 : 0;
            arguments.receiveShadows = receiveShadows ? 1 : 0;
            Internal_DrawMeshTR(ref arguments, properties, material, mesh, camera);
        }

        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer)
        {
            DrawMesh(mesh, matrix, material, layer, null, 0, null);
        }

        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera)
        {
            DrawMesh(mesh, matrix, material, layer, camera, 0, null);
        }

        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera, int submeshIndex)
        {
            DrawMesh(mesh, matrix, material, layer, camera, submeshIndex, null);
        }

        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera, int submeshIndex,
                                    MaterialPropertyBlock properties)
        {
            DrawMesh(mesh, matrix, material, layer, camera, submeshIndex, properties, true, true);
        }

        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera, int submeshIndex,
                                    MaterialPropertyBlock properties, bool castShadows, bool receiveShadows)
        {
            Internal_DrawMeshMatrixArguments arguments = new Internal_DrawMeshMatrixArguments();
            arguments.layer = layer;
            arguments.submeshIndex = submeshIndex;
            arguments.matrix = matrix;
            arguments.castShadows = castShadows ? 1 : 0;
            arguments.receiveShadows = receiveShadows ? 1 : 0;
            Internal_DrawMeshMatrix(ref arguments, properties, material, mesh, camera);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_DrawMeshTR(ref Internal_DrawMeshTRArguments arguments, MaterialPropertyBlock properties,
                                                       Material material, Mesh mesh, Camera camera);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_DrawMeshMatrix(ref Internal_DrawMeshMatrixArguments arguments,
                                                           MaterialPropertyBlock properties, Material material, Mesh mesh,
                                                           Camera camera);

        // At once, with the pass applied last (Material.SetPass); -1 draws every sub-mesh.
        public static void DrawMeshNow(Mesh mesh, Vector3 position, Quaternion rotation)
        {
            Internal_DrawMeshNow1(mesh, position, rotation, -1);
        }

        public static void DrawMeshNow(Mesh mesh, Vector3 position, Quaternion rotation, int materialIndex)
        {
            Internal_DrawMeshNow1(mesh, position, rotation, materialIndex);
        }

        public static void DrawMeshNow(Mesh mesh, Matrix4x4 matrix) { Internal_DrawMeshNow2(mesh, matrix, -1); }

        public static void DrawMeshNow(Mesh mesh, Matrix4x4 matrix, int materialIndex)
        {
            Internal_DrawMeshNow2(mesh, matrix, materialIndex);
        }

        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation) { DrawMeshNow(mesh, position, rotation); }

        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, int materialIndex)
        {
            DrawMeshNow(mesh, position, rotation, materialIndex);
        }

        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix) { DrawMeshNow(mesh, matrix); }

        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, int materialIndex) { DrawMeshNow(mesh, matrix, materialIndex); }

        private static void Internal_DrawMeshNow1(Mesh mesh, Vector3 position, Quaternion rotation, int materialIndex)
        {
            INTERNAL_CALL_Internal_DrawMeshNow1(mesh, ref position, ref rotation, materialIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_DrawMeshNow1(Mesh mesh, ref Vector3 position, ref Quaternion rotation,
                                                                       int materialIndex);

        private static void Internal_DrawMeshNow2(Mesh mesh, Matrix4x4 matrix, int materialIndex)
        {
            INTERNAL_CALL_Internal_DrawMeshNow2(mesh, ref matrix, materialIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_DrawMeshNow2(Mesh mesh, ref Matrix4x4 matrix, int materialIndex);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DrawProcedural(MeshTopology topology, int vertexCount, int instanceCount);

        public static void DrawProcedural(MeshTopology topology, int vertexCount) { DrawProcedural(topology, vertexCount, 1); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DrawProceduralIndirect(MeshTopology topology, ComputeBuffer bufferWithArgs, int argsOffset);

        public static void DrawProceduralIndirect(MeshTopology topology, ComputeBuffer bufferWithArgs)
        {
            DrawProceduralIndirect(topology, bufferWithArgs, 0);
        }

        // Into a rectangle of the current pixel matrix (y downwards); grey vertex colour unless one is given.
        public static void DrawTexture(Rect screenRect, Texture texture) { DrawTexture(screenRect, texture, null); }

        public static void DrawTexture(Rect screenRect, Texture texture, Material mat)
        {
            DrawTexture(screenRect, texture, 0, 0, 0, 0, mat);
        }

        public static void DrawTexture(Rect screenRect, Texture texture, int leftBorder, int rightBorder, int topBorder,
                                       int bottomBorder)
        {
            DrawTexture(screenRect, texture, leftBorder, rightBorder, topBorder, bottomBorder, null);
        }

        public static void DrawTexture(Rect screenRect, Texture texture, int leftBorder, int rightBorder, int topBorder,
                                       int bottomBorder, Material mat)
        {
            DrawTexture(screenRect, texture, new Rect(0, 0, 1, 1), leftBorder, rightBorder, topBorder, bottomBorder, mat);
        }

        public static void DrawTexture(Rect screenRect, Texture texture, Rect sourceRect, int leftBorder, int rightBorder,
                                       int topBorder, int bottomBorder)
        {
            DrawTexture(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder, null);
        }

        public static void DrawTexture(Rect screenRect, Texture texture, Rect sourceRect, int leftBorder, int rightBorder,
                                       int topBorder, int bottomBorder, Material mat)
        {
            InternalDrawTextureArguments arguments = NewDrawTextureArguments(screenRect, texture, sourceRect, leftBorder,
                                                                             rightBorder, topBorder, bottomBorder, mat);
            arguments.color = new Color32(128, 128, 128, 128);
            DrawTexture(ref arguments);
        }

        public static void DrawTexture(Rect screenRect, Texture texture, Rect sourceRect, int leftBorder, int rightBorder,
                                       int topBorder, int bottomBorder, Color color)
        {
            DrawTexture(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder, color, null);
        }

        public static void DrawTexture(Rect screenRect, Texture texture, Rect sourceRect, int leftBorder, int rightBorder,
                                       int topBorder, int bottomBorder, Color color, Material mat)
        {
            InternalDrawTextureArguments arguments = NewDrawTextureArguments(screenRect, texture, sourceRect, leftBorder,
                                                                             rightBorder, topBorder, bottomBorder, mat);
            arguments.color = color;
            DrawTexture(ref arguments);
        }

        private static InternalDrawTextureArguments NewDrawTextureArguments(Rect screenRect, Texture texture, Rect sourceRect,
                                                                             int leftBorder, int rightBorder, int topBorder,
                                                                             int bottomBorder, Material mat)
        {
            InternalDrawTextureArguments arguments = new InternalDrawTextureArguments();
            arguments.screenRect = screenRect;
            arguments.texture = texture;
            arguments.sourceRect = sourceRect;
            arguments.leftBorder = leftBorder;
            arguments.rightBorder = rightBorder;
            arguments.topBorder = topBorder;
            arguments.bottomBorder = bottomBorder;
            arguments.mat = mat;
            return arguments;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void DrawTexture(ref InternalDrawTextureArguments arguments);

        // Copies source into dest (null: the screen) with the built-in copy shader.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Blit(Texture source, RenderTexture dest);

        public static void BlitWithMaterial(Texture source, RenderTexture dest, Material mat)
        {
            BlitWithMaterial(source, dest, mat, -1);
        }

        // pass -1: every pass of the material in order.
        public static void BlitWithMaterial(Texture source, RenderTexture dest, Material mat, int pass)
        {
            Internal_BlitMaterial(source, dest, mat, pass, true);
        }

        // Into the target that is active now.
        public static void BlitWithMaterial(Texture source, Material mat) { BlitWithMaterial(source, mat, -1); }

        public static void BlitWithMaterial(Texture source, Material mat, int pass)
        {
            Internal_BlitMaterial(source, null, mat, pass, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_BlitMaterial(Texture source, RenderTexture dest, Material mat, int pass, bool setRT);

        // One texture coordinate per offset, in texels of the source; the passes find the first
        // offset in "_BlurOffsets". At least one offset.
        public static void BlitMultiTap(Texture source, RenderTexture dest, Material mat, params Vector2[] offsets)
        {
            Internal_BlitMultiTap(source, dest, mat, offsets);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_BlitMultiTap(Texture source, RenderTexture dest, Material mat, Vector2[] offsets);

        // Null: the screen's back buffer.
        public static void SetRenderTarget(RenderTexture rt) { Internal_SetRT(rt, 0, -1); }

        public static void SetRenderTarget(RenderTexture rt, int mipLevel) { Internal_SetRT(rt, mipLevel, -1); }

        public static void SetRenderTarget(RenderTexture rt, int mipLevel, CubemapFace face)
        {
            Internal_SetRT(rt, mipLevel, (int)face);
        }

        // Both buffers of render textures, or both of the screen.
        public static void SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer)
        {
            Internal_SetRTBuffer(ref colorBuffer, ref depthBuffer);
        }

        public static void SetRenderTarget(RenderBuffer[] colorBuffers, RenderBuffer depthBuffer)
        {
            Internal_SetRTBuffers(colorBuffers, ref depthBuffer);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_SetRT(RenderTexture rt, int mipLevel, int face);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_SetRTBuffer(ref RenderBuffer colorBuffer, ref RenderBuffer depthBuffer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_SetRTBuffers(RenderBuffer[] colorBuffers, ref RenderBuffer depthBuffer);

        // The active render texture's buffer; both fields zero while the screen is active.
        public static RenderBuffer ActiveColorBuffer
        {
            get { RenderBuffer buffer; GetActiveColorBuffer(out buffer); return buffer; }
        }

        public static RenderBuffer ActiveDepthBuffer
        {
            get { RenderBuffer buffer; GetActiveDepthBuffer(out buffer); return buffer; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void GetActiveColorBuffer(out RenderBuffer res);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void GetActiveDepthBuffer(out RenderBuffer res);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearRandomWriteTargets();

        public static void SetRandomWriteTarget(int index, RenderTexture uav) { Internal_SetRandomWriteTargetRT(index, uav); }

        // A null or released buffer raises.
        public static void SetRandomWriteTarget(int index, ComputeBuffer uav) { Internal_SetRandomWriteTargetBuffer(index, uav); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_SetRandomWriteTargetRT(int index, RenderTexture uav);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_SetRandomWriteTargetBuffer(int index, ComputeBuffer uav);

        public static string deviceName { get { return SystemInfo.graphicsDeviceName; } }
        public static string deviceVendor { get { return SystemInfo.graphicsDeviceVendor; } }
        public static string deviceVersion { get { return SystemInfo.graphicsDeviceVersion; } }
        public static bool supportsVertexPrograms { get { return SystemInfo.supportsVertexPrograms; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetupVertexLights(Light[] lights);
    }
}
