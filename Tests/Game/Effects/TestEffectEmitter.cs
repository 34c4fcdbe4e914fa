using System;
using System.Collections.Generic;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// The emitter through its layer, stepped by hand: how many nodes each mode lets out and when,
// and where the uniform shapes and the emission mesh put them.
public static class TestEffectEmitter
{
    // One layer of a fresh effect with the given settings; its frames are stepped by the case.
    static EffectLayer LayerOf(List<GameObject> made, Action<EffectLayer> settings)
    {
        EffectComponent effect = LayeredEffectKit.Effect(made, "Emitter", null,
                                                         LayeredEffectKit.Layer("Layer", LayeredEffectKit.LayerMaterial("Spark"), settings));
        return effect.Layers[0];
    }

    // The live nodes after each of the given number of layer steps.
    static List<int> LiveAfterEachStep(EffectLayer layer, int steps, float step)
    {
        var live = new List<int>();
        for (int i = 0; i < steps; ++i)
        {
            layer.Update(step);
            live.Add(LayeredEffectKit.LiveNodes(layer));
        }
        return live;
    }

    public static void ARateOfTwentyForOneSecondGivesNineteenNodes()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectLayer layer = LayerOf(made, l =>
            {
                l.EmitRate = 20;
                l.EmitDuration = 1;
                l.EmitLoops = 1;
                l.MaxNodes = 40;
            });
            List<int> live = LiveAfterEachStep(layer, 25, 0.05f);
            for (int i = 0; i < 19; ++i)
                Assert.AreEqual(i + 1, live[i], "one node a frame, frame " + (i + 1));
            for (int i = 19; i < 25; ++i)
                Assert.AreEqual(19, live[i], "none from the 20th frame on, frame " + (i + 1));
            Assert.AreEqual(0f, layer.Emitter.LoopsLeft, "the only loop is used up");
            Assert.IsFalse(layer.IsFinished(), "not finished while its nodes live");
            foreach (EffectNode node in layer.ActiveNodes)
                if (node != null)
                    node.Stop();
            Assert.IsTrue(layer.IsFinished(), "with its nodes gone the layer has finished");
        });
    }

    public static void EndlessLoopsGoOnAndNoLoopsEmitNothing()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            Action<EffectLayer> loops = l => { l.EmitRate = 20; l.EmitDuration = 0.5f; l.MaxNodes = 200; };
            EffectLayer endless = LayerOf(made, l => { loops(l); l.EmitLoops = -1; });
            EffectLayer none = LayerOf(made, l => { loops(l); l.EmitLoops = 0; });
            List<int> live = LiveAfterEachStep(endless, 120, 0.05f);
            Assert.IsTrue(live[119] > live[99] && live[99] > live[79], "an endless layer still emits in its sixth loop");
            Assert.AreEqual(-1f, endless.Emitter.LoopsLeft, "its loops never count down");
            Assert.IsFalse(endless.IsFinished(), "it never finishes");
            Assert.AreEqual(0, LiveAfterEachStep(none, 120, 0.05f)[119], "a layer of no loops emits nothing");
        });
    }

    // The second loop waits the delay after the first ends; the first starts at once.
    public static void LaterLoopsWaitTheirDelay()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectLayer layer = LayerOf(made, l =>
            {
                l.EmitRate = 20;
                l.EmitDuration = 0.5f;
                l.EmitLoops = 2;
                l.EmitDelay = 2;
                l.MaxNodes = 40;
            });
            List<int> live = LiveAfterEachStep(layer, 100, 0.05f);
            Assert.AreEqual(1, live[0], "the first loop starts at once");
            int firstLoop = live[12];
            int secondStart = live.FindIndex(n => n > firstLoop);
            // The first loop ends at 0.5 s (frame 10); its successor's first node about 2 s later.
            Assert.IsTrue(secondStart >= 48 && secondStart <= 50, "the second loop starts at frame " + (secondStart + 1));
            Assert.AreEqual(2 * firstLoop, live[99], "the second loop emits as many as the first");
            Assert.AreEqual(0f, layer.Emitter.LoopsLeft, "both loops are used up");
        });
    }

    // A frame advances the loop when the draw of 0..99 is at most the chance: 51 in 100 at 50.
    public static void AChanceOfFiftyAdvancesFiftyOnePercentOfFrames()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectLayer layer = LayerOf(made, l =>
            {
                l.EmitChancePercent = 50;
                l.EmitLoops = -1;
                l.EmitDuration = 1e9f;
                l.EmitRate = 0;
            });
            int advanced = 0;
            for (int frame = 0; frame < 10000; ++frame)
            {
                float before = layer.Emitter.LoopWait;
                layer.Emitter.GetNodeCount(0.01f);
                if (layer.Emitter.LoopWait != before)
                    ++advanced;
            }
            Assert.IsTrue(advanced >= 5000 && advanced <= 5200, advanced + " of 10,000 frames advanced the loop");
        });
    }

    public static void ACurveFromZeroToTenGivesTenNodesThenEnds()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectLayer layer = LayerOf(made, l =>
            {
                l.EmitMode = 2;
                l.EmitCurve = new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 10));
                l.MaxNodes = 20;
            });
            List<int> live = LiveAfterEachStep(layer, 60, 0.05f);
            Assert.AreEqual(10, live[59], "ten nodes in all");
            int tenth = live.IndexOf(10);
            Assert.IsTrue(tenth >= 19 && tenth <= 20, "the tenth comes at one second, frame " + (tenth + 1));
            Assert.IsTrue(layer.Emitter.CurveDone, "the curve mode has ended");
            Assert.IsTrue(layer.IsFinished() == false, "with its nodes still live the layer is not finished");
            layer.Reset();
            Assert.IsFalse(layer.Emitter.CurveDone, "a reset starts the curve again");
        });
    }

    public static void TheCurveEndsJustOverASecondAfterItsLastNode()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectLayer layer = LayerOf(made, l =>
            {
                l.EmitMode = 2;
                l.EmitCurve = new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 10));
                l.MaxNodes = 20;
            });
            int lastNode = -1, done = -1;
            for (int frame = 0; frame < 60 && done < 0; ++frame)
            {
                int before = LayeredEffectKit.LiveNodes(layer);
                layer.Update(0.05f);
                if (LayeredEffectKit.LiveNodes(layer) > before)
                    lastNode = frame;
                if (layer.Emitter.CurveDone)
                    done = frame;
            }
            // Twenty float steps of 0.05 s add up to just over 1 s.
            Assert.AreEqual(20, done - lastNode, "the idle time passes 1 s on the 20th frame without a node");
        });
    }

    public static void DistanceModeEmitsAtMostOneNodeAFrame()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectLayer layer = LayerOf(made, l =>
            {
                l.EmitMode = 1;
                l.EmitDistanceStep = 0.1f;
                l.MaxNodes = 20;
            });
            for (int frame = 1; frame <= 10; ++frame)
            {
                layer.FollowTransform.position = new Vector3(0.25f * frame, 0, 0);
                layer.Update(0.02f);
                Assert.AreEqual(frame, LayeredEffectKit.LiveNodes(layer), "one node for each move of 0.25, frame " + frame);
            }
            layer.Update(0.02f);
            Assert.AreEqual(10, LayeredEffectKit.LiveNodes(layer), "none while the follow transform stands");
            Assert.IsFalse(layer.IsFinished(), "distance mode never finishes");
        });
    }

    // Node i of n on a uniform circle sits at 360 (i + 1) / n degrees about the circle's axis.
    public static void AUniformCirclePlacesNodesByTheirIndex()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectLayer layer = LayerOf(made, l =>
            {
                l.EmitShape = 3;
                l.EmitUniform = true;
                l.EmitRadius = 2;
                l.MaxNodes = 4;
            });
            layer.EmitNodes(4);
            for (int i = 0; i < 4; ++i)
            {
                float angle = 90 * (i + 1);
                Vector3 expected = Quaternion.AngleAxis(angle, Vector3.axisY) * new Vector3(2, 0, 0);
                LayeredEffectKit.AreNear(expected, layer.ActiveNodes[i].Position, 1e-5f, "node " + i + " at " + angle + " degrees");
            }
            Assert.IsTrue(Mathf.Abs(layer.ActiveNodes[0].Position.z + 2) < 1e-5f, "a quarter turn about y takes x to -z");
        });
    }

    static Mesh Triangle(params Vector3[] vertices)
    {
        Mesh mesh = new Mesh();
        mesh.vertices = vertices;
        mesh.triangles = vertices.Length >= 3 ? new[] { 0, 1, 2 } : new int[0];
        return mesh;
    }

    // Random vertex picks never take the last vertex.
    public static void ARandomVertexOfThreeIsVertexZeroOrOne()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            Mesh mesh = Triangle(new Vector3(1, 0, 0), new Vector3(0, 2, 0), new Vector3(0, 0, 3));
            EffectLayer layer = LayerOf(made, l =>
            {
                l.EmitShape = 5;
                l.EmitMesh = mesh;
                l.MaxNodes = 200;
            });
            layer.EmitNodes(200);
            int[] seen = new int[3];
            foreach (EffectNode node in layer.ActiveNodes)
                for (int v = 0; v < 3; ++v)
                    if (node.Position == mesh.vertices[v])
                        ++seen[v];
            Assert.AreEqual(200, seen[0] + seen[1], "every node on vertex 0 or 1");
            Assert.IsTrue(seen[0] > 0 && seen[1] > 0, "both are picked");
            Assert.AreEqual(0, seen[2], "the last vertex never");
        });
    }

    // A mesh of one vertex or one triangle emits from it, uniformly or not; a mesh with nothing to
    // emit from, or none, leaves nodes at the emitter point with one warning over many frames.
    public static void SmallAndEmptyEmissionMeshesEmitSafely()
    {
        var cases = new[]
        {
            new { what = "one vertex, uniform", mesh = Triangle(new Vector3(1, 2, 3)), mode = 0, uniform = true, at = new Vector3(1, 2, 3), warnings = 0 },
            new { what = "one vertex, random", mesh = Triangle(new Vector3(1, 2, 3)), mode = 0, uniform = false, at = new Vector3(1, 2, 3), warnings = 0 },
            new { what = "one triangle, uniform", mesh = Triangle(new Vector3(3, 0, 0), new Vector3(0, 3, 0), new Vector3(0, 0, 3)), mode = 1, uniform = true,
                  at = new Vector3(1, 1, 1), warnings = 0 },
            new { what = "one triangle, random", mesh = Triangle(new Vector3(3, 0, 0), new Vector3(0, 3, 0), new Vector3(0, 0, 3)), mode = 1, uniform = false,
                  at = new Vector3(1, 1, 1), warnings = 0 },
            new { what = "no vertices", mesh = Triangle(), mode = 0, uniform = true, at = new Vector3(5, 0, 0), warnings = 1 },
            new { what = "no triangles", mesh = Triangle(new Vector3(1, 2, 3)), mode = 1, uniform = false, at = new Vector3(5, 0, 0), warnings = 1 },
            new { what = "no mesh", mesh = (Mesh)null, mode = 0, uniform = false, at = new Vector3(5, 0, 0), warnings = 1 },
        };
        foreach (var c in cases)
            LayeredEffectKit.OnTestClock(made =>
            {
                EffectLayer layer = LayerOf(made, l =>
                {
                    l.EmitShape = 5;
                    l.EmitMesh = c.mesh;
                    l.EmitMeshMode = c.mode;
                    l.EmitUniform = c.uniform;
                    l.NodesInLocalSpace = true;
                    l.MaxNodes = 10;
                    l.NodeLivesForever = false;
                    l.NodeLifeMin = l.NodeLifeMax = 0.1f;
                    l.EmitLoops = -1;
                    l.EmitRate = 100;
                });
                layer.transform.position = new Vector3(5, 0, 0);
                List<string> warnings = LayeredEffectKit.Lines("Warning", () =>
                {
                    for (int frame = 0; frame < 100; ++frame)
                        layer.Update(0.05f);
                });
                Assert.AreEqual(c.warnings, warnings.Count, c.what + ": warnings over 100 frames");
                layer.EmitNodes(1);
                EffectNode node = Array.Find(layer.ActiveNodes, n => n != null);
                Assert.IsNotNull(node, c.what + ": a live node");
                // Without a mesh point the node keeps the emitter point it was reset to.
                LayeredEffectKit.AreNear(c.at, node.Position, 1e-5f, c.what + ": where the node starts");
            });
    }

    // A curve layer without its curve is told once, and again after a reset that found the curve
    // back and a later loss of it.
    public static void AMissingCurveIsToldOncePerFault()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectLayer layer = LayerOf(made, l =>
            {
                l.EmitMode = 2;
                l.EmitCurve = null;
                l.MaxNodes = 10;
            });
            Func<List<string>> hundredFrames = () => LayeredEffectKit.Lines("Warning", () =>
            {
                for (int frame = 0; frame < 100; ++frame)
                    layer.Update(0.05f);
            });
            Assert.AreEqual(1, hundredFrames().Count, "one warning over 100 frames");
            layer.Reset();
            Assert.AreEqual(0, hundredFrames().Count, "a reset with the fault still there tells nothing new");
            layer.EmitCurve = new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 10));
            layer.Reset();
            layer.EmitCurve = null;
            Assert.AreEqual(1, hundredFrames().Count, "a new fault after a repair is told again");
        });
    }
}
