namespace VortaEngine
{
    // How a detail prototype's instances are built and drawn.
    public enum DetailRenderMode
    {
        // Camera-facing quads that wave in the wind.
        WavingBillboard = 0,
        // Copies of the prototype's mesh lit with their own normals.
        VertexLit = 1,
        // Copies of the prototype's mesh lit with the terrain's normal, waving in the wind.
        WavingMesh = 2,
    }
}
