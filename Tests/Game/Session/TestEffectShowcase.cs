using System.Collections.Generic;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// The showcase behaviours that drive an effect: the target hand-over and the collision log, the
// beam stretched to its end point, and the effect played on a click.
public static class TestEffectShowcase
{
    const int kMouseButton0 = 323;

    static GameObject Make(List<GameObject> made, string name)
    {
        GameObject made1 = new GameObject(name);
        made.Add(made1);
        return made1;
    }

    // At start the target reaches the pulling layer's nodes and the colliding layer, nothing
    // else and without a warning; a collision report is logged with the hit object's name and
    // the position.
    public static void TheTargetDemoHandsItsTargetToTheOptedInLayersAndLogsWhatTheEffectHits()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            Material material = LayeredEffectKit.LayerMaterial("Spark");
            EffectComponent effect = LayeredEffectKit.Effect(made, "Showcase", null,
                LayeredEffectKit.Layer("Pull", material, l => { l.GravityEnabled = true; l.GravityMode = 1; l.GravityTarget = l.transform; l.MaxNodes = 2; }),
                LayeredEffectKit.Layer("Hit", material, l => { l.CollisionEnabled = true; l.CollisionType = 1; }),
                LayeredEffectKit.Layer("Plain", material, null));
            Transform target = Make(made, "Target").transform;
            GameObject holder = Make(made, "Demo");
            EffectTargetDemo demo = holder.AddComponentGeneric<EffectTargetDemo>();
            demo.effect = effect;
            demo.target = target;
            List<string> warnings = LayeredEffectKit.Lines("Warning", () => LayeredEffectKit.FrameAt(0));
            EffectLayer pull = effect.Layers[0], hit = effect.Layers[1], plain = effect.Layers[2];
            Assert.AreEqual(0, warnings.Count, "no layer that did not opt in is told: " + string.Join("; ", warnings.ToArray()));
            List<Transform> pulled = TestEffectComponent.GravityTargetsOf(pull);
            Assert.IsTrue(pulled.Count == 2 && pulled.TrueForAll(t => t == target), "the pulling layer's nodes pull toward the target");
            Assert.IsTrue(hit.CollisionTarget == target, "the colliding layer collides with the target");
            Assert.IsTrue(plain.CollisionTarget == null && pull.CollisionTarget == null, "the others take no collision target");
            Assert.AreEqual(0, TestEffectComponent.GravityTargetsOf(hit).Count + TestEffectComponent.GravityTargetsOf(plain).Count, "and no gravity target");

            GameObject rock = Make(made, "Rock");
            Vector3 where = new Vector3(1.5f, -2, 3);
            List<string> logged = LayeredEffectKit.Lines("Log", () =>
                holder.SendMessageWithValue(GameDesignData.Effects.collisionMessage, new CollisionParam(rock, where)));
            string line = GameDesignData.EffectShowcase.collisionLogPrefix + "Rock" + GameDesignData.EffectShowcase.collisionLogMiddle + where;
            Assert.AreEqual(line, string.Join("\n", logged.ToArray()).Replace("Log:", ""), "one line with the name and the position");
        });
    }

    // Every frame the beam layer's nodes take the scale (1, distance to the end point) and the
    // effect faces the end point with world up as its up axis; other layers keep their scale.
    public static void TheBeamDemoStretchesItsLayerToTheEndPointAndFacesIt()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            Material material = LayeredEffectKit.LayerMaterial("Spark");
            EffectComponent effect = LayeredEffectKit.Effect(made, "Beam", null,
                LayeredEffectKit.Layer(GameDesignData.EffectShowcase.beamLayerName, material, l => l.MaxNodes = 2),
                LayeredEffectKit.Layer("Glow", material, l => l.MaxNodes = 1));
            effect.transform.position = new Vector3(1, 1, 1);
            GameObject end = Make(made, "End");
            EffectBeamDemo demo = Make(made, "Demo").AddComponentGeneric<EffectBeamDemo>();
            demo.effect = effect;
            demo.endPoint = end.transform;
            var ends = new[] { new Vector3(4, 1, 5), new Vector3(1, 3, 1.5f) };
            for (int frame = 0; frame < ends.Length; ++frame)
            {
                end.transform.position = ends[frame];
                LayeredEffectKit.FrameAt(frame / 30.0);
                Vector3 toEnd = ends[frame] - new Vector3(1, 1, 1);
                string what = "end at " + ends[frame];
                foreach (EffectNode node in effect.Layers[0].FreeNodes)
                    Assert.AreEqual(new Vector2(1, toEnd.magnitude), node.Scale, what + ": the beam node's scale");
                foreach (EffectNode node in effect.Layers[1].FreeNodes)
                    Assert.AreEqual(new Vector2(1, 1), node.Scale, what + ": the other layer keeps its scale");
                LayeredEffectKit.AreNear(toEnd.normalized, effect.transform.worldAxisZ, 1e-5f, what + ": facing it");
                Assert.IsTrue(Vector3.Dot(effect.transform.worldAxisY, new Vector3(0, 1, 0)) > 0, what + ": world up stays up");
            }
        });
    }

    static void Mouse(bool down)
    {
        InputProbe.Frame();
        InputProbe.SetMousePosition(300, 200);
        InputProbe.SetKey(kMouseButton0, down);
        LayeredEffectKit.FrameAt(Time.frameCount / 30.0);
    }

    // The frame button 0 goes down makes one copy of the prefab at the origin without rotation
    // and plays it; holding makes no more; the next press makes another.
    public static void TheSpawnDemoPlaysOneCopyOfItsEffectPerClick()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectComponent prefab = LayeredEffectKit.Effect(made, "Burst", e => e.LifeTime = 10,
                                                             LayeredEffectKit.Layer("Sparks", LayeredEffectKit.LayerMaterial("Spark"), null));
            prefab.transform.position = new Vector3(5, 6, 7);
            prefab.transform.rotation = Quaternion.AngleAxis(40, new Vector3(0, 1, 0));
            prefab.gameObject.SetActive(false);
            EffectSpawnDemo demo = Make(made, "Demo").AddComponentGeneric<EffectSpawnDemo>();
            demo.effectPrefab = prefab.gameObject;
            InputProbe.Install();
            try
            {
                var counts = new List<int>();
                foreach (bool down in new[] { false, true, true, true, false, true, false })
                {
                    Mouse(down);
                    var copies = new List<EffectComponent>();
                    foreach (EffectComponent effect in VortaEngine.Object.FindObjectsOfType(typeof(EffectComponent)))
                        if (effect != prefab)
                            copies.Add(effect);
                    counts.Add(copies.Count);
                    foreach (EffectComponent copy in copies)
                    {
                        if (!made.Contains(copy.gameObject))
                            made.Add(copy.gameObject);
                        Assert.IsTrue(copy.gameObject.activeSelf && copy.Initialized, "a copy plays");
                        Assert.AreEqual(Vector3.zero, copy.transform.position, "at the origin");
                        Assert.AreEqual(Quaternion.identity, copy.transform.rotation, "without rotation");
                    }
                }
                Assert.AreEqual("0 1 1 1 1 2 2", string.Join(" ", counts.ConvertAll(n => n.ToString()).ToArray()), "one copy per press");
                Assert.IsFalse(prefab.gameObject.activeSelf, "the prefab itself stays idle");
            }
            finally
            {
                InputProbe.Uninstall();
            }
        });
    }
}
