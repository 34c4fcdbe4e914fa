using System.Collections.Generic;
using VortaEngine;

// The meshes a tile map build rewrites (render meshes cleared or filled, collider meshes filled),
// by instance ID, so that the tests can see which blocks a build touched.
internal static class TileMeshWrites
{
    // Instance IDs in the order written while a test records; null otherwise.
    internal static List<int> recorded;

    internal static void Note(Mesh mesh)
    {
        if (recorded != null)
            recorded.Add(mesh.instanceIdentifier);
    }
}
