using System;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// The custom-mesh geometry: the copy of its mesh in the block, its scale, turn and placement,
// its texture rectangle, and the colours of a mesh with and without vertex colours.
public static class TestMeshGeometry
{
    const float kTolerance = 1e-5f;

    // A triangle of the vertices (1, 1, 1), (0, 1, 0), (0, 0, 1), texture coordinates (1, 1),
    // (0, 1), (0, 0), and vertex colours when asked: the caller destroys it.
    public static Mesh Triangle(bool coloured)
    {
        Mesh mesh = new Mesh();
        mesh.vertices = new[] { new Vector3(1, 1, 1), new Vector3(0, 1, 0), new Vector3(0, 0, 1) };
        mesh.uv = new[] { new Vector2(1, 1), new Vector2(0, 1), new Vector2(0, 0) };
        if (coloured)
            mesh.colors = new[] { Color.red, Color.green, Color.blue };
        mesh.triangles = new[] { 0, 1, 2 };
        return mesh;
    }

    static void WithTriangle(bool coloured, Action<MeshPool, Mesh> test)
    {
        Mesh mesh = Triangle(coloured);
        try
        {
            MeshPool pool = new MeshPool(null, null);
            pool.Reserve(4, 9);
            test(pool, mesh);
        }
        finally
        {
            EffectGeometryTestKit.Destroy(mesh);
        }
    }

    public static void TheBlockHoldsTheMeshsVerticesTextureAndTrianglesOffsetToIt()
    {
        WithTriangle(false, (pool, mesh) =>
        {
            MeshGeometry geometry = pool.AddMeshGeometry(mesh, Vector3.axisY, 60, null);
            Assert.AreEqual(3, geometry.Block.VertexCount, "vertices");
            Assert.AreEqual(3, geometry.Block.IndexCount, "indices");
            for (int j = 0; j < 3; ++j)
            {
                Assert.AreEqual(4 + j, pool.Indices[9 + j], "index " + j + " refers to the block's own vertex");
                Assert.AreEqual(mesh.vertices[j], pool.Vertices[4 + j], "vertex " + j);
                Assert.AreEqual(mesh.uv[j], pool.UVs[4 + j], "texture coordinate " + j);
            }
        });
    }

    // The mesh is scaled (x on X and Z, y on Y) and turned about its Y axis, then its Y axis is
    // turned to the axis and it is moved to the position.
    public static void TheMeshIsScaledTurnedAndPlacedInThatOrder()
    {
        Vector3 p = new Vector3(5, 6, 7);
        var cases = new[] {
            new { what = "scale (2, 3) up Y", axis = Vector3.axisY, turn = 0f, expected = new Vector3(2, 3, 2) + p },
            new { what = "scale (2, 3), Y turned to X", axis = new Vector3(1, 0, 0), turn = 0f, expected = new Vector3(3, -2, 2) + p },
            new { what = "scale (2, 3), 90 degrees about Y", axis = Vector3.axisY, turn = 90f, expected = new Vector3(2, 3, -2) + p },
            new { what = "scale (2, 3), 90 degrees about Y, Y turned to X", axis = new Vector3(1, 0, 0), turn = 90f, expected = new Vector3(3, -2, -2) + p },
        };
        foreach (var c in cases)
            WithTriangle(false, (pool, mesh) =>
            {
                MeshGeometry geometry = pool.AddMeshGeometry(mesh, c.axis, 60, null);
                geometry.SetScale(new Vector2(2, 3));
                geometry.SetRotation(c.turn);
                geometry.SetPosition(p);
                geometry.Update(true, 0);
                EffectGeometryTestKit.AreNear(c.expected, pool.Vertices[4], kTolerance, c.what + ": vertex (1, 1, 1)");
            });
    }

    public static void ColoursComeFromTheMeshOnlyWhenItHasThem()
    {
        foreach (bool coloured in new[] { false, true })
            WithTriangle(coloured, (pool, mesh) =>
            {
                Color marker = new Color(0.25f, 0.5f, 0.75f, 1);
                for (int j = 4; j < 7; ++j)
                    pool.Colors[j] = marker;
                MeshGeometry geometry = pool.AddMeshGeometry(mesh, Vector3.axisY, 60, null);
                Color expected = coloured ? new Color(0, 0, 0, 0) : marker;
                geometry.Update(true, 0);
                for (int j = 4; j < 7; ++j)
                    Assert.AreEqual(expected, pool.Colors[j], (coloured ? "coloured" : "uncoloured") + " mesh before its first colour, vertex " + j);
                geometry.SetColor(Color.white);
                geometry.Update(true, 0);
                for (int j = 4; j < 7; ++j)
                    Assert.AreEqual(Color.white, pool.Colors[j], "after the colour is set and updated, vertex " + j);
            });
    }

    public static void TextureCoordinatesAreScaledIntoTheRectangle()
    {
        WithTriangle(false, (pool, mesh) =>
        {
            MeshGeometry geometry = pool.AddMeshGeometry(mesh, Vector3.axisY, 60, null);
            geometry.SetUVRect(new Vector2(0.5f, 0.25f), new Vector2(0.25f, 0.5f));
            pool.UVsChanged = false;
            geometry.Update(true, 0);
            EffectGeometryTestKit.AreNear(new Vector2(0.75f, 0.75f), pool.UVs[4], 1e-6f, "corner (1, 1)");
            EffectGeometryTestKit.AreNear(new Vector2(0.5f, 0.75f), pool.UVs[5], 1e-6f, "corner (0, 1)");
            EffectGeometryTestKit.AreNear(new Vector2(0.5f, 0.25f), pool.UVs[6], 1e-6f, "corner (0, 0)");
            Assert.IsTrue(pool.UVsChanged, "marked for upload");
        });
    }
}
