using System;
using System.IO;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// The cone geometry: its block's triangles, its rings as the reference model places them, a
// straight cylinder at no spread, its texture rectangle and colour, and its throttled rebuilds.
public static class TestConeGeometry
{
    const float kTolerance = 1e-4f;

    // A cone in a pool whose first block is taken, so that vertex and index numbers are offset.
    static ConeGeometry Cone(float radius, float height, int segments, float spread, Vector3 axis)
    {
        MeshPool pool = new MeshPool(null, null);
        pool.Reserve(3, 9);
        return pool.AddCone(new Vector2(radius, height), segments, spread, axis, 0, 60, false, null, null);
    }

    static Vector3 PoolVertex(ConeGeometry cone, int i)
    {
        return cone.Block.Pool.Vertices[cone.Block.VertexStart + i];
    }

    public static void FourSegmentsMakeTenVerticesAndTwoTrianglesASegmentOfTheirOwn()
    {
        ConeGeometry cone = Cone(1, 1, 4, 0, Vector3.axisY);
        Assert.AreEqual(10, cone.Block.VertexCount, "vertices");
        Assert.AreEqual(24, cone.Block.IndexCount, "indices");
        int v = cone.Block.VertexStart;
        Assert.AreEqual(3, v, "the cone follows the first block");
        int[] indices = cone.Block.Pool.Indices;
        for (int i = 0; i < 4; ++i)
        {
            int[] expected = { v + i + 5, v + i + 6, v + i, v + i + 6, v + i + 1, v + i };
            for (int k = 0; k < 6; ++k)
                Assert.AreEqual(expected[k], indices[cone.Block.IndexStart + 6 * i + k], "segment " + i + ", index " + k);
        }
        Assert.IsTrue(cone.Block.Pool.IndicesChanged, "the triangles are marked for upload");
    }

    // Cases of the reference model (Reference/cone_model.py): random sizes, segments, spreads
    // (some 0), spins, axes, scales and positions.
    public static void TheRingsLieWhereTheModelPutsThem()
    {
        string[] lines = File.ReadAllLines(EffectGeometryTestKit.ReferencePath("ConeCases.txt"));
        Assert.IsTrue(lines.Length >= 50, "the model wrote its cases");
        foreach (string line in lines)
        {
            float[] f = Array.ConvertAll(line.Split(' '), word => float.Parse(word, System.Globalization.CultureInfo.InvariantCulture));
            int segments = (int)f[2];
            ConeGeometry cone = Cone(f[0], f[1], segments, f[3], new Vector3(f[5], f[6], f[7]));
            cone.SetRotation(f[4]);
            cone.SetScale(new Vector2(f[8], f[9]));
            cone.SetPosition(new Vector3(f[10], f[11], f[12]));
            cone.Update(true, 0);
            for (int i = 0; i < 2 * (segments + 1); ++i)
                EffectGeometryTestKit.AreNear(new Vector3(f[13 + 3 * i], f[14 + 3 * i], f[15 + 3 * i]), PoolVertex(cone, i), kTolerance,
                                              line.Substring(0, 40) + "...: vertex " + i);
        }
    }

    public static void NoSpreadMakesACylinderOfTheScaledSizeAlongTheAxis()
    {
        Vector3 axis = new Vector3(1, 2, -2).normalized;
        Vector3 position = new Vector3(1, -2, 3);
        ConeGeometry cone = Cone(1.5f, 2, 6, 0, axis);
        cone.SetScale(new Vector2(2, 0.5f));
        cone.SetPosition(position);
        cone.SetRotation(10);
        cone.Update(true, 0);
        for (int i = 0; i <= 6; ++i)
        {
            Vector3 ring = PoolVertex(cone, i) - position;
            Vector3 raised = PoolVertex(cone, i + 7) - position;
            Assert.IsTrue(Mathf.Abs(Vector3.Dot(ring, axis)) < kTolerance, "ring vertex " + i + " lies in the base plane: " + ring);
            LayeredEffectKit.AreNear(3, ring.magnitude, kTolerance, "ring vertex " + i + ": radius 1.5 x 2");
            EffectGeometryTestKit.AreNear(ring + axis, raised, kTolerance, "raised vertex " + i + ": height 2 x 0.5 straight up the axis");
        }
        EffectGeometryTestKit.AreNear(PoolVertex(cone, 0), PoolVertex(cone, 6), kTolerance, "the ring closes on its first vertex");
    }

    public static void TheTextureRunsAroundTheRingAndEveryVertexTakesTheColour()
    {
        ConeGeometry cone = Cone(1, 1, 4, 30, Vector3.axisY);
        cone.SetUVRect(new Vector2(0.5f, 0.25f), new Vector2(0.5f, 0.5f));
        cone.SetColor(new Color(1, 0, 0, 0.5f));
        cone.Update(true, 0);
        MeshPool pool = cone.Block.Pool;
        int v = cone.Block.VertexStart;
        for (int i = 0; i <= 4; ++i)
        {
            EffectGeometryTestKit.AreNear(new Vector2(0.5f + 0.125f * i, 0.25f), pool.UVs[v + i], 1e-6f, "ring vertex " + i);
            EffectGeometryTestKit.AreNear(new Vector2(0.5f + 0.125f * i, 0.75f), pool.UVs[v + 5 + i], 1e-6f, "raised vertex " + i);
        }
        for (int i = 0; i < 10; ++i)
            Assert.AreEqual(new Color(1, 0, 0, 0.5f), pool.Colors[v + i], "vertex " + i);
        Assert.AreEqual(new Color(0, 0, 0, 0), pool.Colors[v - 1], "the vertex before the block keeps its colour");
        Assert.AreEqual(new Color(0, 0, 0, 0), pool.Colors[v + 10], "the vertex after the block keeps its colour");
        Assert.IsTrue(pool.UVsChanged && pool.ColorsChanged && pool.VerticesChanged, "all three channels marked for upload");
    }

    // The spread follows the curve at the node's age, and going back to the constructor's spread
    // needs a reset.
    public static void TheSpreadFollowsItsCurveOverTheNodesAge()
    {
        MeshPool pool = new MeshPool(null, null);
        EffectNode node = new EffectNode(0, null, false, null);
        ConeGeometry cone = pool.AddCone(new Vector2(1, 1), 4, 10, Vector3.axisY, 0, 60, true, AnimationCurve.MakeLinear(0, 0, 1, 90), node);
        Assert.AreEqual(node, cone.Node, "the pool gives the cone its node");
        node.ElapsedTime = 0.5f;
        cone.Update(true, 0);
        LayeredEffectKit.AreNear(45, cone.SpreadAngle, 1e-4f, "half-way up the curve");
        // At 45 degrees the raised ring leans all the way onto the ring's direction: radius sqrt 2.
        Vector3 raised = pool.Vertices[5];
        LayeredEffectKit.AreNear(0, raised.y, kTolerance, "height");
        LayeredEffectKit.AreNear(Mathf.Sqrt(2), raised.magnitude, kTolerance, "length kept");
        cone.ResetAngle();
        Assert.AreEqual(10f, cone.SpreadAngle, "reset to the constructor's spread");
    }

    // Update rate 4 (0.25 s) in steps of 0.125 s: a step that only meets the interval does not
    // rebuild, and the timer keeps its remainder; a forced rebuild leaves the timer alone. Both
    // kinds of geometry share the rule.
    public static void RebuildsWaitForMoreThanTheIntervalAndForcedOnesKeepTheTimer()
    {
        MeshPool pool = new MeshPool(null, null);
        ConeGeometry cone = pool.AddCone(new Vector2(1, 1), 4, 0, Vector3.axisY, 0, 4, false, null, null);
        MeshGeometry mesh = null;
        Mesh source = TestMeshGeometry.Triangle(false);
        try
        {
            mesh = pool.AddMeshGeometry(source, Vector3.axisY, 4, null);
            var kinds = new[] {
                new { what = "cone", update = (Action<bool, float>)cone.Update, place = (Action<Vector3>)cone.SetPosition,
                      written = (Func<Vector3>)(() => pool.Vertices[cone.Block.VertexStart]), elapsed = (Func<float>)(() => cone.UpdateElapsed) },
                new { what = "mesh", update = (Action<bool, float>)mesh.Update, place = (Action<Vector3>)mesh.SetPosition,
                      written = (Func<Vector3>)(() => pool.Vertices[mesh.Block.VertexStart]), elapsed = (Func<float>)(() => mesh.UpdateElapsed) },
            };
            foreach (var k in kinds)
            {
                string rebuilt = "";
                for (int n = 1; n <= 8; ++n)
                {
                    Vector3 before = k.written();
                    k.place(new Vector3(n, 0, 0));
                    k.update(false, 0.125f);
                    if (k.written() != before)
                        rebuilt += n + " ";
                }
                Assert.AreEqual("3 5 7 ", rebuilt, k.what + ": updates that rebuilt");
                float timer = k.elapsed();
                Vector3 last = k.written();
                k.place(new Vector3(20, 0, 0));
                k.update(true, 0);
                Assert.IsTrue(k.written() != last, k.what + ": a forced update rebuilds at once");
                Assert.AreEqual(timer, k.elapsed(), k.what + ": and keeps the timer");
            }
        }
        finally
        {
            EffectGeometryTestKit.Destroy(source);
        }
    }

    public static void ConesOfNoSegmentsAreRefused()
    {
        foreach (int segments in new[] { 0, -1, 40000 })
        {
            MeshPool pool = new MeshPool(null, null);
            ConeGeometry cone = null;
            var log = LogCapture.During(() => cone = pool.AddCone(new Vector2(1, 1), segments, 0, Vector3.axisY, 0, 60, false, null, null));
            Assert.IsTrue(cone == null, segments + " segments: no cone");
            Assert.AreEqual(1, EffectGeometryTestKit.Of("Error", log).Count, segments + " segments: one error: " + string.Join(" | ", log.ToArray()));
            Assert.AreEqual(0, pool.VertexCount, segments + " segments: nothing reserved");
        }
    }
}
