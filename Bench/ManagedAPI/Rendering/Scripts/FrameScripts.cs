using VortaEngine;

namespace RenderingBench
{
    // The image filter of the filter benchmark: the whole picture through pass 0 of one material.
    public class BenchBlitFilter : MonoBehaviour
    {
        void OnRenderImage(RenderTexture source, RenderTexture destination)
        {
            Graphics.BlitWithMaterial(source, destination, FrameScripts.filterMaterial, 0);
        }
    }

    // The managed side of the camera and image-filter benchmarks over a scene the native side built.
    public static class FrameScripts
    {
        // Tints the source: a difference a missing blit would show.
        private const string kFilterShader =
            "Shader \"Bench/Filter\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { Cull Off " +
            "ZTest Always ZWrite Off SetTexture [_MainTex] { constantColor (1,0.5,0.75,1) combine texture * constant } } } }";

        private static Material s_Filter;
        private static Camera s_ScriptCamera;

        public static Material filterMaterial { get { return s_Filter; } }

        public static void Prepare()
        {
            s_Filter = new Material(kFilterShader);
            GameObject.Find("Filtered camera").AddComponentGeneric<BenchBlitFilter>();
            s_ScriptCamera = GameObject.Find("Sprite camera").GetComponentGeneric<Camera>();
        }

        public static void RenderCamera()
        {
            s_ScriptCamera.Render();
        }
    }
}
