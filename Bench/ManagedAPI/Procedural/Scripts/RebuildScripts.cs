using VortaEngine;

namespace ProceduralBench
{
    // The managed side of the rebuild benchmark: one value of the ramp material changed and its
    // textures rebuilt before the call returns.
    public static class RebuildScripts
    {
        private static ProceduralMaterial s_Material;

        public static void Prepare(ProceduralMaterial material)
        {
            s_Material = material;
        }

        public static void SetShadeAndRebuild(float shade)
        {
            s_Material.SetProceduralFloat("Shade", shade);
            s_Material.RebuildTexturesImmediately();
        }
    }
}
