using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // Test-only view of the engine's global shader keyword set.
    public static class ShadingProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern VortaEngine.TextAsset CreateTextAsset(byte[] bytes);
        // The shader under that name in the project's shader list (made on first use).
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void MapShader(VortaEngine.Shader shader, string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RemoveShaderMap();
        // A line renderer's stored colours and widths (start, end), its position count and positions.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LineParameters(VortaEngine.LineRenderer line, out VortaEngine.Color32 start, out VortaEngine.Color32 end, float[] widths);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int LinePositionCount(VortaEngine.LineRenderer line);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LinePosition(VortaEngine.LineRenderer line, int index, out VortaEngine.Vector3 position);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern long GlobalKeywordMask();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetGlobalKeywordMask(long mask);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int KeywordIndex(string name);
        // Forgets every registered name, as the shader system's shut-down does.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void CleanupKeywords();
        // A native compute shader with kernel "CSMain" over the 32-byte buffer "Params" (_Speed
        // at byte 0, _Dir at 4) and the output buffer "_Out".
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern VortaEngine.ComputeShader CreateComputeShader();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float ComputeConstant(VortaEngine.ComputeShader shader, int byteOffset);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int ComputeOutputBuffer(VortaEngine.ComputeShader shader);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsMeshDynamic(VortaEngine.Mesh mesh);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool BuildPrimitiveMesh(VortaEngine.Mesh mesh, string builtinName);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern VortaEngine.Material RendererMaterial(VortaEngine.GameObject gameObject);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GlobalTexGenMode(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GlobalTextureMatrixProperty(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GlobalBuffer(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int MaterialBuffer(VortaEngine.Material material, string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int ComputeBufferLiveCount();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int QueuedComputeBufferReleases();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ProcessQueuedComputeBufferReleases();
    }
}
