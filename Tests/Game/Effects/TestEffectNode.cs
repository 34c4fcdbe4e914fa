using System;
using System.Collections.Generic;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// Effect nodes of real layers in real effects: their life, their start velocity, local space and
// the effect's scale, collisions against a target and against the physics scene, and a simple
// sprite's single vertex write.
public static class TestEffectNode
{
    static EffectLayer OneLayer(List<GameObject> made, Action<EffectComponent> effectSettings, Action<EffectLayer> settings)
    {
        Assert.IsTrue(ServicesProbe.MakeScript("EffectCollisionRecorder"), "the recorder is a script");
        EffectComponent effect = LayeredEffectKit.Effect(made, "Effect", effectSettings,
            LayeredEffectKit.Layer("Layer", LayeredEffectKit.LayerMaterial("Spark"), settings));
        return effect.Layers[0];
    }

    static Component Recorder(List<GameObject> made)
    {
        GameObject listener = new GameObject("Listener");
        made.Add(listener);
        EffectCollisionRecorder.heard.Clear();
        return listener.AddComponentOfType(typeof(EffectCollisionRecorder));
    }

    static void Updates(EffectNode node, float step, int count)
    {
        for (int i = 0; i < count; ++i)
            node.Update(step);
    }

    public static void NodeExpiresOnTheUpdatePastItsLifeAndEndlessNodesOutliveKillingHits()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectLayer layer = OneLayer(made, null, l => { l.NodeLivesForever = false; l.NodeLifeMin = 2; l.NodeLifeMax = 2; });
            EffectNode node = layer.EmitAt(Vector3.zero);
            Updates(node, 0.5f, 4);
            Assert.IsTrue(layer.ActiveNodes[0] == node, "live at age 2.0, which is not above its life of 2");
            node.Update(0.5f);
            Assert.IsTrue(layer.ActiveNodes[0] == null && layer.FreeNodes[0] == node && layer.FreeNodeCount == 1, "released at 2.5");

            Transform target = EffectNodeKit.Marker(made, "Target", Vector3.zero);
            EffectLayer endless = OneLayer(made, null, l => { l.CollisionEnabled = true; l.CollisionTarget = target; });
            EffectNode hit = endless.EmitAt(Vector3.zero);
            Updates(hit, 0.5f, 3);
            Assert.IsTrue(hit.Collided && float.IsPositiveInfinity(hit.ElapsedTime), "the hit kills it by age");
            Assert.IsTrue(endless.ActiveNodes[0] == hit, "but a life of -1 never expires");
        });
    }

    public static void CollisionIsToldOncePerEmissionWithWhatWasHit()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            Transform target = EffectNodeKit.Marker(made, "Target", new Vector3(0.5f, 0, 0));
            Component listener = Recorder(made);
            EffectLayer layer = OneLayer(made, null, l =>
            {
                l.CollisionEnabled = true;
                l.CollisionTarget = target;
                l.CollisionKillsNode = false;
                l.CollisionReceiver = listener;
            });
            EffectNode node = layer.EmitAt(Vector3.zero);
            Updates(node, 0.1f, 5);
            Assert.AreEqual(1, EffectCollisionRecorder.heard.Count, "one message for five updates inside the target");
            Assert.IsTrue(EffectCollisionRecorder.heard[0].CollideObject == target.gameObject, "the target's object");
            node.Stop();
            layer.EmitAt(Vector3.zero).Update(0.1f);
            Assert.AreEqual(2, EffectCollisionRecorder.heard.Count, "a new emission tests again");

            layer.CollisionMessage = "";
            node.Stop();
            layer.EmitAt(Vector3.zero).Update(0.1f);
            Assert.AreEqual(2, EffectCollisionRecorder.heard.Count, "no message without its name");
        });
    }

    public static void SphereCastCollisionHitsARealColliderAhead()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                SphereCollider ball = scene.Sphere(new Vector3(0, 1.8f, 0), 0.5f);
                Component listener = Recorder(made);
                EffectLayer layer = OneLayer(made, null, l =>
                {
                    l.CollisionEnabled = true;
                    l.CollisionType = 1;
                    l.CollisionRadius = 1;
                    l.CollisionReceiver = listener;
                });
                EffectNode node = layer.EmitAt(Vector3.zero);
                node.Velocity = new Vector3(0, 1, 0);
                node.Update(0);
                Assert.AreEqual(1, EffectCollisionRecorder.heard.Count, "the cast (radius 1, half a radius long) reaches the ball");
                Assert.IsTrue(EffectCollisionRecorder.heard[0].CollideObject == ball.gameObject, "the ball's object");
                Assert.IsTrue(EffectNodeKit.Near(Vector3.zero, EffectCollisionRecorder.heard[0].CollidePosition), "where the node was");

                node.Stop();
                EffectNode away = layer.EmitAt(Vector3.zero);
                away.Velocity = new Vector3(0, -1, 0);
                away.Update(0);
                Assert.AreEqual(1, EffectCollisionRecorder.heard.Count, "nothing behind the node");
            }
            finally
            {
                scene.Dispose();
            }
        });
    }

    public static void StartVelocityTurnsWithTheLayerUnlessAwayFromACentre()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            var cases = new[]
            {
                new { Mode = 2, Expect = new Vector3(0, 2, 0) },
                new { Mode = 0, Expect = new Vector3(-2, 0, 0) },
            };
            foreach (var c in cases)
            {
                EffectLayer layer = OneLayer(made, null, l => l.DirectionMode = c.Mode);
                layer.transform.rotation = Quaternion.EulerDegrees(0, 0, 90);
                EffectNode node = layer.FreeNodes[0];
                node.Init(new Vector3(0, 1, 0), 2, -1, 0, 1, 1, Color.white, Vector2.zero, Vector2.one);
                Assert.IsTrue(EffectNodeKit.Near(c.Expect, node.Velocity), "direction mode " + c.Mode + ": " + node.Velocity);
            }
        });
    }

    public static void LocalSpaceNodesFollowTheirTransformInTheEffectsScale()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            Transform follow = EffectNodeKit.Marker(made, "Follow", new Vector3(4, 0, 0));
            EffectLayer layer = OneLayer(made, e => e.Scale = 2, l => { l.NodesInLocalSpace = true; l.FollowTransform = follow; });
            EffectNode node = layer.EmitAt(new Vector3(0, 1, 0));
            Assert.IsTrue(EffectNodeKit.Near(new Vector3(2, 0, 0), node.GetFollowPositionScaled()), "scale 2 halves the follow position");
            node.Update(0);
            Assert.IsTrue(EffectNodeKit.Near(new Vector3(2, 1, 0), node.CurrentPosition), "offset from the scaled follow position: " + node.CurrentPosition);
            follow.position = new Vector3(10, 0, 0);
            node.Update(0);
            Assert.IsTrue(EffectNodeKit.Near(new Vector3(5, 1, 0), node.CurrentPosition), "moves with the transform: " + node.CurrentPosition);
            Assert.IsTrue(EffectNodeKit.Near(new Vector3(0, 1, 0), node.Position), "its own offset stays");
            Assert.IsTrue(EffectNodeKit.Near(new Vector3(10, 1, 0), node.GetWorldPosition()), "world position");
        });
    }

    // The sprite's first vertex is overwritten by hand after it was written: a simple sprite
    // (written once, at emission) never writes it again, a sprite that may change does at its next
    // rebuild.
    public static void SimpleSpritesWriteTheirVerticesOnceAtEmission()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            Vector3 mark = new Vector3(99, 99, 99);
            var cases = new[]
            {
                new { What = "simple", Direction = Vector3.zero, Simple = true },
                new { What = "with a direction", Direction = new Vector3(0, 0, 1), Simple = false },
            };
            foreach (var c in cases)
            {
                EffectLayer layer = OneLayer(made, null, l => l.Direction = c.Direction);
                EffectNode node = layer.EmitAt(new Vector3(3, 0, 0));
                Assert.AreEqual(c.Simple, node.SimpleSprite, c.What + ": simple");
                Vector3[] vertices = layer.LayerPool.Vertices;
                int first = node.SpriteGeo.Block.VertexStart;
                Assert.AreEqual(c.Simple, vertices[first] != Vector3.zero, c.What + ": written at emission");
                node.Update(0.1f);
                Assert.IsTrue(vertices[first] != Vector3.zero, c.What + ": written by the first update past the interval");
                vertices[first] = mark;
                Updates(node, 0.1f, 5);
                Assert.AreEqual(c.Simple, vertices[first] == mark, c.What + ": untouched by later updates");
            }
        });
    }

    // Ten nodes of a layer that cannot test its collisions, for 100 frames: one error, and none
    // again until a reset finds the setup repaired.
    public static void CollisionFaultIsToldOncePerLayerUntilResetRepaired()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectLayer layer = OneLayer(made, null, l => { l.CollisionEnabled = true; l.MaxNodes = 10; });
            double now = 0;
            // Emission and then frames; the simple sprites update once as they are emitted.
            Func<int, List<string>> emitAndRun = count => LayeredEffectKit.Lines("Error", () =>
            {
                layer.EmitNodes(10);
                for (int i = 0; i < count; ++i)
                    LayeredEffectKit.FrameAt(now += 0.02);
            });
            List<string> errors = emitAndRun(100);
            Assert.AreEqual(10, LayeredEffectKit.LiveNodes(layer), "ten live nodes");
            Assert.AreEqual(1, errors.Count, "one error for 1,000 node updates: " + string.Join(" | ", errors.ToArray()));
            Assert.Contains("Layer", errors[0], "naming the layer");

            layer.Reset();
            Assert.AreEqual(0, emitAndRun(10).Count, "a reset with the fault still there tells nothing new");

            layer.CollisionTarget = EffectNodeKit.Marker(made, "Target", new Vector3(50, 0, 0));
            layer.Reset();
            layer.CollisionTarget = null;
            Assert.AreEqual(1, emitAndRun(10).Count, "after a reset with the fault repaired, a new fault is told again");
        });
    }
    // A layer whose geometry cannot be made (trails longer than a mesh holds; a cone of no
    // segments; a custom-mesh layer naming no mesh) warns once, reserves nothing, and its nodes
    // still live, move and reset.
    public static void LayersWhoseGeometryCannotBeMadeWarnOnceAndStillMoveTheirNodes()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            var cases = new[] {
                new { what = "a trail longer than a mesh holds", renderType = 1, settings = (Action<EffectLayer>)(l => l.TrailMaxPoints = 40000), warning = "draws trails" },
                new { what = "a cone of no segments", renderType = 2, settings = (Action<EffectLayer>)(l => l.ConeSegments = 0), warning = "draws cones" },
                new { what = "a custom mesh layer without a mesh", renderType = 3, settings = (Action<EffectLayer>)(l => l.CustomMesh = null), warning = "names none" },
            };
            foreach (var c in cases)
            {
                EffectLayer layer = null;
                List<string> warnings = LayeredEffectKit.Lines("Warning", () =>
                    layer = OneLayer(made, null, l => { l.RenderType = c.renderType; l.MaxNodes = 3; l.StartSpeed = 1; l.Direction = new Vector3(1, 0, 0); c.settings(l); }));
                Assert.AreEqual(1, warnings.FindAll(w => w.Contains(c.warning) && w.Contains("no geometry")).Count, c.what + ": " + string.Join(" | ", warnings.ToArray()));
                Assert.AreEqual(0, layer.LayerPool.VertexCount, c.what + ": nothing reserved");
                layer.EmitNodes(3);
                foreach (EffectNode node in layer.ActiveNodes)
                {
                    node.Update(0.5f);
                    Assert.IsTrue(node.SpriteGeo == null && node.TrailGeo == null && node.ConeGeo == null && node.MeshGeo == null, "no geometry");
                    Assert.IsTrue(EffectNodeKit.Near(new Vector3(0.5f, 0, 0), node.Position), c.what + ": moves " + node.Position);
                }
                layer.Reset();
                Assert.AreEqual(3, layer.FreeNodeCount, c.what + ": reset to idle");
            }
        });
    }
}
