using System;
using System.Collections.Generic;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// The layer's node pool, its start values, its modifier lists and its setters, driven by hand.
public static class TestEffectLayer
{
    static EffectLayer LayerOf(List<GameObject> made, Action<EffectLayer> settings)
    {
        EffectComponent effect = LayeredEffectKit.Effect(made, "Layered", null,
                                                         LayeredEffectKit.Layer("Layer", LayeredEffectKit.LayerMaterial("Spark"), settings));
        return effect.Layers[0];
    }

    static List<int> LiveSlots(EffectLayer layer)
    {
        var slots = new List<int>();
        for (int i = 0; i < layer.ActiveNodes.Length; ++i)
            if (layer.ActiveNodes[i] != null)
                slots.Add(i);
        return slots;
    }

    static Mesh Quad()
    {
        Mesh mesh = new Mesh();
        mesh.vertices = new[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(1, 1, 0), new Vector3(0, 1, 0) };
        mesh.triangles = new[] { 0, 1, 2, 0, 2, 3 };
        return mesh;
    }

    class LayerCase
    {
        public string what;
        public Action<EffectLayer> settings;
        public Action<EffectLayer, List<string>> check;
    }

    public static void TheLayersEdgeCases()
    {
        var cases = new[]
        {
            new LayerCase { what = "one node starts for a count of five", settings = l => l.MaxNodes = 1,
                check = (l, log) => { l.EmitNodes(5); Assert.AreEqual(1, LayeredEffectKit.LiveNodes(l), "live nodes"); } },
            new LayerCase { what = "a count above the idle nodes starts each, lowest first", settings = l => l.MaxNodes = 4,
                check = (l, log) =>
                {
                    l.EmitNodes(1);
                    l.ActiveNodes[0].Stop();
                    l.EmitNodes(2);
                    Assert.AreEqual("0,1", string.Join(",", LiveSlots(l).ConvertAll(i => i.ToString()).ToArray()), "the lowest idle slots first");
                    log.Clear();
                    log.AddRange(LayeredEffectKit.Lines("Error", () => l.EmitNodes(10)));
                    Assert.AreEqual(4, LayeredEffectKit.LiveNodes(l), "every idle node started");
                    Assert.AreEqual(0, log.Count, "without an error");
                } },
            new LayerCase { what = "equal rotation bounds give the bound", settings = l => { l.StartRotationMin = l.StartRotationMax = 10; l.MaxNodes = 3; },
                check = (l, log) =>
                {
                    l.EmitNodes(3);
                    foreach (EffectNode node in l.ActiveNodes)
                        Assert.AreEqual(10, node.StartRotation, "the start rotation");
                } },
            new LayerCase { what = "endless nodes live forever and stop at once", settings = l => { l.NodeLivesForever = true; l.MaxNodes = 3; },
                check = (l, log) =>
                {
                    l.EmitNodes(3);
                    foreach (EffectNode node in l.ActiveNodes)
                        Assert.AreEqual(-1f, node.LifeTime, "the node's life");
                    l.StopEmit();
                    Assert.AreEqual(0, LayeredEffectKit.LiveNodes(l), "live nodes after StopEmit");
                    Assert.AreEqual(3, l.FreeNodeCount, "idle nodes after StopEmit");
                } },
            new LayerCase { what = "a custom mesh layer without direction points up", settings = l => { l.RenderType = 3; l.CustomMesh = Quad(); },
                check = (l, log) => Assert.AreEqual(new Vector3(0, 1, 0), l.Direction, "the stored direction") },
            new LayerCase { what = "a 1 x 1 frame grid gives its frame without animation",
                settings = l => { l.UVAnimEnabled = true; l.UVAnimSource = 1; l.UVTopLeft = new Vector2(0.25f, 0.5f); l.UVSize = new Vector2(0.5f, -0.5f); },
                check = (l, log) =>
                {
                    Assert.IsFalse(l.FreeNodes[0].Modifiers.Exists(m => m.Kind == 1), "no frame animation");
                    l.EmitNodes(1);
                    Assert.AreEqual(new Vector2(0.25f, 0.5f), l.ActiveNodes[0].UVRectOrigin, "the frame's origin");
                    Assert.AreEqual(new Vector2(0.5f, 0.5f), l.ActiveNodes[0].UVRectSize, "the frame's size");
                } },
            new LayerCase { what = "frames from no grid show the whole image, told once",
                settings = l => { l.UVAnimEnabled = true; l.UVAnimSource = 1; l.UVColumns = 0; l.MaxNodes = 3; l.UVSize = new Vector2(0.5f, 0.25f); },
                check = (l, log) =>
                {
                    Assert.AreEqual(1, log.FindAll(w => w.StartsWith("Warning:") && w.Contains("frame")).Count, "one warning for the layer");
                    Assert.IsFalse(l.FreeNodes[0].Modifiers.Exists(m => m.Kind == 1), "no frame animation");
                    Assert.AreEqual(new Vector2(0.5f, 0.25f), l.UVStartSize, "the whole image");
                } },
            // 65536 x 65536 wraps to no frames in 32 bits; 300 x 300 is a table per node too large to keep.
            new LayerCase { what = "a frame grid of too many frames shows the whole image, told once",
                settings = l => { l.UVAnimEnabled = true; l.UVAnimSource = 1; l.UVColumns = 65536; l.UVRows = 65536; l.MaxNodes = 3; l.UVSize = new Vector2(0.5f, 0.25f); },
                check = (l, log) =>
                {
                    Assert.AreEqual(1, log.FindAll(w => w.StartsWith("Warning:") && w.Contains("frame")).Count, "one warning for the layer");
                    Assert.AreEqual(3, l.GetNodeSlotCount(), "every node is built");
                    Assert.IsFalse(l.FreeNodes[2].Modifiers.Exists(m => m.Kind == 1), "no frame animation");
                    Assert.AreEqual(new Vector2(0.5f, 0.25f), l.UVStartSize, "the whole image");
                } },
            new LayerCase { what = "a frame grid past the bound shows the whole image",
                settings = l => { l.UVAnimEnabled = true; l.UVAnimSource = 1; l.UVColumns = 300; l.UVRows = 300; },
                check = (l, log) =>
                {
                    Assert.AreEqual(1, log.FindAll(w => w.StartsWith("Warning:") && w.Contains("frame")).Count, "one warning");
                    Assert.IsFalse(l.FreeNodes[0].Modifiers.Exists(m => m.Kind == 1), "no frame animation");
                } },
            new LayerCase { what = "frames from another source show the whole image, told once",
                settings = l => { l.UVAnimEnabled = true; l.UVAnimSource = 2; l.UVColumns = 4; l.MaxNodes = 3; },
                check = (l, log) =>
                {
                    Assert.AreEqual(1, log.FindAll(w => w.StartsWith("Warning:") && w.Contains("frame")).Count, "one warning for the layer");
                    Assert.IsFalse(l.FreeNodes[0].Modifiers.Exists(m => m.Kind == 1), "no frame animation");
                } },
            new LayerCase { what = "a pull without target pulls toward the layer, told once",
                settings = l => { l.GravityEnabled = true; l.GravityMode = 1; l.MaxNodes = 3; },
                check = (l, log) =>
                {
                    Assert.AreEqual(1, log.FindAll(w => w.StartsWith("Warning:") && w.Contains("gravity")).Count, "one warning");
                    foreach (EffectNode node in l.FreeNodes)
                        Assert.IsTrue(((GravityModifier)node.Modifiers.Find(m => m.Kind == 5)).Target == l.transform, "every node pulls toward the layer");
                } },
            new LayerCase { what = "EmitAt without an idle node gives null", settings = l => l.MaxNodes = 2,
                check = (l, log) =>
                {
                    Assert.IsNotNull(l.EmitAt(Vector3.zero), "the first");
                    Assert.IsNotNull(l.EmitAt(Vector3.zero), "the second");
                    Assert.IsNull(l.EmitAt(Vector3.zero), "no third");
                } },
            new LayerCase { what = "the node scale reaches idle nodes", settings = l => l.MaxNodes = 3,
                check = (l, log) =>
                {
                    l.EmitNodes(1);
                    l.SetNodeScale(2, 3);
                    for (int i = 0; i < 3; ++i)
                        Assert.AreEqual(new Vector2(2, 3), (l.ActiveNodes[i] ?? l.FreeNodes[i]).Scale, "node " + i);
                } },
            new LayerCase { what = "a negative node count gives no nodes, told once", settings = l => l.MaxNodes = -3,
                check = (l, log) =>
                {
                    Assert.AreEqual(1, log.FindAll(w => w.StartsWith("Warning:") && w.Contains("-3")).Count, "one warning");
                    Assert.AreEqual(0, l.MaxNodes, "the node count");
                    Assert.AreEqual(0, l.GetNodeSlotCount(), "no slots");
                    l.EmitLoops = -1;
                    l.Reset();
                    for (int frame = 0; frame < 10; ++frame)
                        l.Update(0.05f);
                    Assert.IsNull(l.EmitAt(Vector3.zero), "no node to emit");
                    Assert.IsTrue(l.IsFinished() == false, "an endless layer without nodes runs on");
                } },
            // No node has geometry without a vertex of its own in the pool's one mesh.
            new LayerCase { what = "a node count past what a mesh holds is cut to it, told once", settings = l => l.MaxNodes = MeshPool.kMaxVertices + 1,
                check = (l, log) =>
                {
                    Assert.AreEqual(1, log.FindAll(w => w.StartsWith("Warning:") && w.Contains((MeshPool.kMaxVertices + 1).ToString())).Count, "one warning");
                    Assert.AreEqual(MeshPool.kMaxVertices, l.MaxNodes, "the node count");
                    Assert.AreEqual(MeshPool.kMaxVertices, l.GetNodeSlotCount(), "the slots");
                } },
            new LayerCase { what = "a collision target reaches only a colliding layer", settings = l => l.CollisionEnabled = false,
                check = (l, log) =>
                {
                    List<string> warnings = LayeredEffectKit.Lines("Warning", () => l.SetCollisionTarget(l.transform));
                    Assert.IsNull(l.CollisionTarget, "the target is not taken");
                    Assert.AreEqual(1, warnings.Count, "one warning");
                    warnings = LayeredEffectKit.Lines("Warning", () => l.SetGravityTarget(l.transform));
                    Assert.AreEqual(1, warnings.Count, "a gravity target without gravity: one warning");
                } },
        };
        foreach (LayerCase c in cases)
            LayeredEffectKit.OnTestClock(made =>
            {
                EffectLayer layer = null;
                List<string> log = LogCapture.During(() => layer = LayerOf(made, c.settings));
                try
                {
                    c.check(layer, log);
                }
                catch (Exception failure)
                {
                    throw new Exception(c.what + ": " + failure.Message, failure);
                }
            });
    }

    // Each enabled feature adds its modifier, always in the same order, for every combination.
    public static void ModifiersComeInTheirFixedOrderForEveryCombination()
    {
        // Kinds in list order, by feature: frames, rotation, scale, colour, speed change, vortex,
        // texture scroll, gravity, airflow, force field, turbulence, drag.
        int[] kindInOrder = { 1, 0, 3, 4, 8, 9, 2, 5, 7, 6, 10, 11 };
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectLayer layer = LayerOf(made, l =>
            {
                l.UVAnimSource = 1;
                l.UVColumns = 2;
                l.RotationMode = 1;
                l.ScaleMode = 1;
                l.VortexCenter = l.AirflowSource = l.ForceFieldCenter = l.TurbulenceCenter = l.DragCenter = l.transform;
            });
            EffectNode node = layer.FreeNodes[0];
            for (int mask = 0; mask < 1 << 12; ++mask)
            {
                Func<int, bool> on = bit => (mask & (1 << bit)) != 0;
                layer.UVAnimEnabled = on(0);
                layer.RotationEnabled = on(1);
                layer.ScaleEnabled = on(2);
                layer.ColorEnabled = on(3);
                layer.SpeedChangeEnabled = on(4);
                layer.VortexEnabled = on(5);
                layer.UVScrollEnabled = on(6);
                layer.GravityEnabled = on(7);
                layer.AirflowEnabled = on(8);
                layer.ForceFieldEnabled = on(9);
                layer.TurbulenceEnabled = on(10);
                layer.DragEnabled = on(11);
                var expected = new List<int>();
                for (int bit = 0; bit < 12; ++bit)
                    if (on(bit))
                        expected.Add(kindInOrder[bit]);
                List<int> kinds = layer.CreateModifiers(node).ConvertAll(m => m.Kind);
                Assert.AreEqual(string.Join(",", expected.ConvertAll(k => k.ToString()).ToArray()),
                                string.Join(",", kinds.ConvertAll(k => k.ToString()).ToArray()), "the modifiers of features " + mask);
            }
        });
    }

    // Every slot holds its node exactly once, free or live, through any sequence of the layer's
    // operations, and the idle count counts the free slots.
    public static void EverySlotHoldsItsNodeOnceThroughRandomOperations()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectLayer layer = LayerOf(made, l =>
            {
                l.MaxNodes = 8;
                l.EmitLoops = -1;
                l.EmitRate = 40;
                l.NodeLivesForever = false;
                l.NodeLifeMin = 0.05f;
                l.NodeLifeMax = 0.3f;
            });
            string[] names = { "emit", "EmitAt", "expiry", "StopEmit", "Reset", "SetNodeScale" };
            List<string> errors = LayeredEffectKit.Lines("Error", () =>
            {
                for (int op = 0; op < 10000; ++op)
                {
                    int kind = VortaEngine.Random.RangeInt(0, 6);
                    switch (kind)
                    {
                    case 0: layer.EmitNodes(VortaEngine.Random.RangeInt(0, 5)); break;
                    case 1: layer.EmitAt(new Vector3(op, 0, 0)); break;
                    case 2: layer.Update(0.05f); break;
                    case 3: layer.StopEmit(); break;
                    case 4: layer.Reset(); break;
                    case 5: layer.SetNodeScale(op % 3, 1); break;
                    }
                    CheckSlots(layer, "after operation " + op + " (" + names[kind] + ")");
                }
            });
            Assert.AreEqual(0, errors.Count, "no slot error: " + string.Join(" | ", errors.ToArray()));
        });
    }

    static void CheckSlots(EffectLayer layer, string when)
    {
        int free = 0;
        for (int i = 0; i < layer.MaxNodes; ++i)
        {
            EffectNode idle = layer.FreeNodes[i], live = layer.ActiveNodes[i];
            if ((idle == null) == (live == null))
                throw new Exception(when + ": slot " + i + " is " + (idle == null ? "empty" : "both free and live"));
            EffectNode node = idle ?? live;
            if (node.NodeIndex != i)
                throw new Exception(when + ": slot " + i + " holds node " + node.NodeIndex);
            if (idle != null)
                ++free;
        }
        if (free != layer.FreeNodeCount)
            throw new Exception(when + ": " + free + " free slots but a count of " + layer.FreeNodeCount);
    }
}
