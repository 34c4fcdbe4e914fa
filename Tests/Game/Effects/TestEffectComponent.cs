using System.Collections.Generic;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// An event that counts what its effect asks of it.
public class CountingEffectEvent : EffectEventComponent
{
    public int initializeCalls, advanceCalls, resetCalls;
    public float stepSum;

    public override void Initialize() { ++initializeCalls; }
    public override void Advance(float step) { ++advanceCalls; stepSum += step; }
    public override void Reset() { ++resetCalls; }
}

// The effect component on the test clock: its capped and scaled real-time step, its end of life,
// its start delays, its pools and holders, its restarts and its broadcasts to layers.
public static class TestEffectComponent
{
    // One step of real time from 0 to the given seconds (as the engine's float clock reads them).
    public static void StepsAreCappedAndScaledByTheTimeScale()
    {
        var cases = new[]
        {
            new { to = 0.2, scale = 1f, ignore = false, step = 0.0333f },
            new { to = 0.05, scale = 1f, ignore = false, step = 0.05f },
            new { to = 0.04, scale = 1f, ignore = false, step = 0.04f },
            new { to = 0.2, scale = 0.5f, ignore = false, step = 0.01665f },
            new { to = 0.04, scale = 0.5f, ignore = false, step = 0.02f },
            new { to = 0.04, scale = 0.5f, ignore = true, step = 0.04f },
            new { to = 0.2, scale = 0.5f, ignore = true, step = 0.0333f },
            new { to = 0.04, scale = 0f, ignore = false, step = 0f },
            new { to = 0.04, scale = 0f, ignore = true, step = 0.04f },
        };
        foreach (var c in cases)
            LayeredEffectKit.OnTestClock(made =>
            {
                CountingEffectEvent counter = null;
                EffectComponent effect = LayeredEffectKit.Effect(made, "Steps", e => e.IgnoreTimeScale = c.ignore);
                GameObject eventObject = new GameObject("Event");
                eventObject.transform.parent = effect.transform;
                counter = (CountingEffectEvent)eventObject.AddComponentOfType(typeof(CountingEffectEvent));
                effect.Events.Add(counter);
                Time.timeScale = c.scale;
                LayeredEffectKit.FrameAt(0);
                Assert.AreEqual(0f, effect.ElapsedTime, "no step before real time moves");
                LayeredEffectKit.FrameAt(c.to);
                string what = "a step to " + c.to + " s at time scale " + c.scale + (c.ignore ? " ignored" : "");
                LayeredEffectKit.AreNear(c.step, effect.ElapsedTime, 1e-6f, what);
                LayeredEffectKit.AreNear(c.step, counter.stepSum, 1e-6f, what + ", as the event sees it");
            });
    }

    public static void AFixedLifeFinishesOnTheFirstLateUpdatePastIt()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            Material material = LayeredEffectKit.LayerMaterial("Spark");
            EffectComponent effect = LayeredEffectKit.Effect(made, "Timed", e => e.LifeTime = 2,
                                                          LayeredEffectKit.Layer("Sparks", material, l => { l.EmitLoops = -1; l.MaxNodes = 4; }));
            GameObject child = effect.Layers[0].gameObject;
            // Steps of 1/32 s are exact, so the effect's time is 2.0 after 64 frames.
            for (int frame = 0; frame <= 64; ++frame)
                LayeredEffectKit.FrameAt(frame / 32.0);
            Assert.IsTrue(effect.gameObject.activeSelf && child.activeSelf, "the effect runs while its time is 2.0");
            LayeredEffectKit.AreNear(2f, effect.ElapsedTime, 0f, "the effect's time after 64 steps");
            LayeredEffectKit.FrameAt(65 / 32.0);
            Assert.IsFalse(effect.gameObject.activeSelf, "the effect switched itself off past its life");
            Assert.IsFalse(child.activeSelf, "its layer's object is off too");
            Assert.AreEqual(0f, effect.ElapsedTime, "the effect's time is back to 0");
            Assert.AreEqual(4, effect.Layers[0].FreeNodeCount, "the layer's nodes were given back");
        });
    }

    // Without a fixed life, the effect ends with its last layer; an effect without layers never
    // ends by itself.
    public static void AnOpenLifeFinishesWithItsLayersAndNeverWithoutLayers()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            Material material = LayeredEffectKit.LayerMaterial("Spark");
            EffectComponent layered = LayeredEffectKit.Effect(made, "Layered", null, LayeredEffectKit.Layer("Burst", material, l =>
            {
                l.EmitLoops = 1;
                l.EmitDuration = 0.25f;
                l.EmitRate = 40;
                l.MaxNodes = 20;
                l.NodeLivesForever = false;
                l.NodeLifeMin = l.NodeLifeMax = 0.1f;
            }));
            EffectComponent empty = LayeredEffectKit.Effect(made, "Empty", null);
            int emitted = 0, finishedAt = -1;
            for (int frame = 0; frame < 200 && finishedAt < 0; ++frame)
            {
                LayeredEffectKit.FrameAt(frame / 32.0);
                emitted = System.Math.Max(emitted, LayeredEffectKit.LiveNodes(layered.Layers[0]));
                if (!layered.gameObject.activeSelf)
                    finishedAt = frame;
            }
            Assert.IsTrue(emitted > 0, "the layer emitted before it finished");
            // The loop ends at 0.25 s and the last node lives 0.1 s more.
            Assert.IsTrue(finishedAt * (1 / 32.0) >= 0.3 && finishedAt * (1 / 32.0) <= 0.45,
                          "the effect finished with its layer, at " + finishedAt * (1 / 32.0) + " s");
            for (int frame = 200; frame < 260; ++frame)
                LayeredEffectKit.FrameAt(frame / 32.0);
            Assert.IsTrue(empty.gameObject.activeSelf, "an effect without layers runs on");
        });
    }

    public static void ALayerStartsOnTheFramePastItsDelay()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            Material material = LayeredEffectKit.LayerMaterial("Spark");
            EffectComponent effect = LayeredEffectKit.Effect(made, "Delayed", null, LayeredEffectKit.Layer("Late", material, l =>
            {
                l.StartDelay = 0.5f;
                l.EmitLoops = -1;
                l.EmitRate = 100;
                l.MaxNodes = 50;
            }));
            EffectLayer layer = effect.Layers[0];
            for (int frame = 0; frame <= 16; ++frame)
                LayeredEffectKit.FrameAt(frame / 32.0);
            Assert.AreEqual(50, layer.FreeNodeCount, "no node while the effect's time is at most 0.5 s");
            Assert.AreEqual(0f, layer.Emitter.EmitElapsed, "the layer was not updated");
            LayeredEffectKit.FrameAt(17 / 32.0);
            Assert.AreEqual(1 / 32f, layer.Emitter.EmitElapsed, "the layer's first update comes past 0.5 s");
            Assert.AreEqual(47, layer.FreeNodeCount, "it emits 100 nodes a second from then on");
        });
    }

    // Two layers of one material draw into one pool and one holder; the holders sit at the world
    // origin with the effect's scale, however the effect moves.
    public static void LayersOfOneMaterialShareAPoolAndAHolderAtTheOrigin()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            Material spark = LayeredEffectKit.LayerMaterial("Spark"), smoke = LayeredEffectKit.LayerMaterial("Smoke");
            GameObject parent = new GameObject("Scaled");
            made.Add(parent);
            parent.transform.localScale = new Vector3(2, 2, 2);
            EffectComponent effect = LayeredEffectKit.Effect(made, "Shared", e => e.Scale = 1.5f,
                                                          LayeredEffectKit.Layer("A", spark, l => l.RenderQueueOffset = 1),
                                                          LayeredEffectKit.Layer("B", smoke, null),
                                                          LayeredEffectKit.Layer("C", spark, l => l.RenderQueueOffset = 2));
            Assert.AreEqual(3, effect.Layers.Count, "three layers");
            Assert.AreEqual(2, effect.PoolsByMaterial.Count, "one pool per material name");
            Assert.AreEqual(2, effect.MeshHolders.Count, "one holder per material name");
            Assert.IsTrue(effect.Layers[0].LayerPool == effect.Layers[2].LayerPool, "the two spark layers share their pool");
            Assert.IsTrue(effect.Layers[0].LayerPool != effect.Layers[1].LayerPool, "the smoke layer has its own");
            Assert.AreEqual(EffectComponent.MeshHolderPrefix + "Spark", effect.MeshHolders[0].name, "the first holder's name");
            Assert.AreEqual(EffectComponent.MeshHolderPrefix + "Smoke", effect.MeshHolders[1].name, "the second holder's name");
            Assert.AreEqual(spark.shader.renderQueue + 2, spark.renderQueue, "a shared material keeps the last layer's queue offset");
            MeshFilter filter = effect.MeshHolders[0].GetComponent(typeof(MeshFilter)) as MeshFilter;
            Assert.IsTrue(filter != null && filter.sharedMesh == effect.PoolsByMaterial["Spark"].PoolMesh, "the holder draws its pool's mesh");

            effect.Initialize();
            Assert.AreEqual(3, effect.Layers.Count, "a second initialisation adds no layer");
            Assert.AreEqual(2, effect.MeshHolders.Count, "nor a holder");
            Assert.AreEqual(2, effect.PoolsByMaterial.Count, "nor a pool");

            // Parented after the holders were scaled for the root's scale.
            effect.transform.parent = parent.transform;
            effect.transform.localScale = Vector3.one;
            effect.transform.position = new Vector3(3, 4, 5);
            effect.transform.rotation = Quaternion.AngleAxis(30, Vector3.axisZ);
            LayeredEffectKit.FrameAt(0);
            LayeredEffectKit.FrameAt(0.02);
            foreach (GameObject holder in effect.MeshHolders)
            {
                LayeredEffectKit.AreNear(Vector3.zero, holder.transform.position, 1e-5f, holder.name + "'s world position");
                Assert.IsTrue(Quaternion.AngleDegrees(Quaternion.identity, holder.transform.rotation) < 0.01f, holder.name + " keeps the world's rotation");
                LayeredEffectKit.AreNear(new Vector3(1.5f, 1.5f, 1.5f), holder.transform.localScale, 1e-6f, holder.name + "'s scale");
            }
        });
    }

    // A copy of an effect (a pooled instance of its prefab) finds the holder it was copied with
    // and gives it a mesh of its own; its layers of one material still share one pool.
    public static void ACopiedEffectReusesItsSavedHolder()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            Material spark = LayeredEffectKit.LayerMaterial("Spark");
            EffectComponent original = LayeredEffectKit.Effect(made, "Original", null, LayeredEffectKit.Layer("A", spark, null),
                                                               LayeredEffectKit.Layer("B", spark, null));
            // A mark on the original's holder tells the copied holder from a new one.
            new GameObject("Mark").transform.parent = original.MeshHolders[0].transform;
            GameObject copy = (GameObject)VortaEngine.Object.Instantiate(original.gameObject);
            made.Add(copy);
            EffectComponent effect = copy.GetComponent(typeof(EffectComponent)) as EffectComponent;
            Assert.AreEqual(2, effect.Layers.Count, "the copy's layers");
            Assert.AreEqual(1, effect.PoolsByMaterial.Count, "one pool for the shared material");
            Assert.AreEqual(1, effect.MeshHolders.Count, "one holder");
            int holders = 0;
            for (int i = 0; i < copy.transform.childCount; ++i)
                if (copy.transform.GetChild(i).name == EffectComponent.MeshHolderPrefix + "Spark")
                    ++holders;
            Assert.AreEqual(1, holders, "the copy holds one holder object of the material");
            Assert.IsTrue(effect.MeshHolders[0].transform.parent == copy.transform, "the copy's own holder");
            Assert.IsNotNull(effect.MeshHolders[0].transform.Find("Mark"), "the holder it was copied with");
            Mesh mesh = effect.PoolsByMaterial["Spark"].PoolMesh;
            Assert.IsTrue(mesh != original.PoolsByMaterial["Spark"].PoolMesh, "a mesh of its own");
            MeshFilter filter = effect.MeshHolders[0].GetComponent(typeof(MeshFilter)) as MeshFilter;
            Assert.IsTrue(filter.sharedMesh == mesh, "drawn by its holder");
            Assert.IsTrue(effect.Layers[0].LayerPool == effect.Layers[1].LayerPool, "both layers draw into it");
        });
    }

    // Holders are scaled by the root's world scale once, when the effect initialises.
    public static void HoldersTakeTheScaleOverTheRootsWorldScale()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            GameObject parent = new GameObject("Scaled");
            made.Add(parent);
            parent.transform.localScale = new Vector3(2, 4, 1);
            GameObject root = new GameObject("Under");
            root.SetActive(false);
            root.transform.parent = parent.transform;
            root.transform.localScale = Vector3.one;
            GameObject child = new GameObject("Layer");
            child.transform.parent = root.transform;
            EffectLayer layer = (EffectLayer)child.AddComponentOfType(typeof(EffectLayer));
            layer.LayerMaterial = LayeredEffectKit.LayerMaterial("Spark");
            layer.EmitLoops = 0;
            EffectComponent effect = (EffectComponent)root.AddComponentOfType(typeof(EffectComponent));
            effect.Scale = 3;
            root.SetActive(true);
            LayeredEffectKit.AreNear(new Vector3(1.5f, 0.75f, 3), effect.MeshHolders[0].transform.localScale, 1e-6f, "the holder's local scale");
            LayeredEffectKit.AreNear(new Vector3(3, 3, 3), effect.MeshHolders[0].transform.lossyScale, 1e-5f, "the holder's world scale");
        });
    }

    public static void ALayerWithoutMaterialTakesNoPart()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectComponent effect = null;
            List<string> warnings = LayeredEffectKit.Lines("Warning", () =>
                effect = LayeredEffectKit.Effect(made, "Partial", null, LayeredEffectKit.Layer("Bare", null, null),
                                              LayeredEffectKit.Layer("Lit", LayeredEffectKit.LayerMaterial("Spark"), null)));
            Assert.AreEqual(1, effect.Layers.Count, "only the layer with a material");
            Assert.AreEqual("Lit", effect.Layers[0].name, "the layer with a material");
            Assert.AreEqual(1, warnings.FindAll(w => w.Contains("Bare")).Count, "one warning names the bare layer");
        });
    }

    // Activate replays a finished effect from time 0 with every layer reset and its events told.
    public static void ActivateReplaysAFinishedEffectFromTheStart()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            Material material = LayeredEffectKit.LayerMaterial("Spark");
            EffectComponent effect = LayeredEffectKit.Effect(made, "Replay", e => e.LifeTime = 0.5f, LayeredEffectKit.Layer("Sparks", material, l =>
            {
                l.EmitLoops = -1;
                l.EmitRate = 32;
                l.MaxNodes = 40;
            }));
            GameObject eventObject = new GameObject("Event");
            eventObject.transform.parent = effect.transform;
            CountingEffectEvent counter = (CountingEffectEvent)eventObject.AddComponentOfType(typeof(CountingEffectEvent));
            effect.Events.Add(counter);
            int frame = 0;
            for (; frame < 100 && effect.gameObject.activeSelf; ++frame)
                LayeredEffectKit.FrameAt(frame / 32.0);
            Assert.IsFalse(effect.gameObject.activeSelf, "the effect finished");
            int resetsAtFinish = counter.resetCalls;
            Assert.IsTrue(resetsAtFinish >= 1, "finishing resets the events");

            BehaviourProbe.SetRealTime(10);
            effect.Activate();
            Assert.IsTrue(effect.gameObject.activeSelf && eventObject.activeSelf && effect.Layers[0].gameObject.activeSelf, "the effect and its children are on");
            Assert.AreEqual(0f, effect.ElapsedTime, "its time starts at 0");
            Assert.AreEqual((double)Time.realtimeSinceStartup, effect.LastRealTime, "its real time is stamped now");
            Assert.AreEqual(40, effect.Layers[0].FreeNodeCount, "its layer starts with every node idle");
            Assert.AreEqual(0f, effect.Layers[0].Emitter.EmitElapsed, "and its emitter from the start");
            Assert.AreEqual(resetsAtFinish + 1, counter.resetCalls, "its events are reset");
            LayeredEffectKit.FrameAt(10 + 1 / 32.0);
            LayeredEffectKit.AreNear(1 / 32f, effect.ElapsedTime, 1e-6f, "the replay's first step");
            Assert.IsTrue(effect.Layers[0].FreeNodeCount == 39, "the replay emits again");
        });
    }

    // A layer destroyed under a running effect stops that frame's update before the events and
    // before the real-time stamp; the frame after, the remaining layers run again.
    public static void ADestroyedLayerSkipsTheRestOfTheFrame()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            Material material = LayeredEffectKit.LayerMaterial("Spark");
            EffectComponent effect = LayeredEffectKit.Effect(made, "Broken", null, LayeredEffectKit.Layer("First", material, null),
                                                          LayeredEffectKit.Layer("Second", material, null));
            GameObject eventObject = new GameObject("Event");
            eventObject.transform.parent = effect.transform;
            CountingEffectEvent counter = (CountingEffectEvent)eventObject.AddComponentOfType(typeof(CountingEffectEvent));
            effect.Events.Add(counter);
            LayeredEffectKit.FrameAt(0);
            LayeredEffectKit.FrameAt(0.02);
            int advanced = counter.advanceCalls;
            double stamped = effect.LastRealTime;
            VortaEngine.Object.DestroyImmediate(effect.Layers[0].gameObject, true);
            LayeredEffectKit.FrameAt(0.04);
            Assert.AreEqual(advanced, counter.advanceCalls, "the events are not advanced that frame");
            Assert.AreEqual(stamped, effect.LastRealTime, "the real time is not stamped that frame");
        });
    }

    public static void EventsAreInitialisedOnceAndAdvancedWhileTheirObjectIsOn()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            GameObject root = new GameObject("Timed");
            made.Add(root);
            root.SetActive(false);
            var counters = new List<CountingEffectEvent>();
            foreach (string name in new[] { "On", "Off" })
            {
                GameObject child = new GameObject(name);
                child.transform.parent = root.transform;
                counters.Add((CountingEffectEvent)child.AddComponentOfType(typeof(CountingEffectEvent)));
            }
            EffectComponent effect = (EffectComponent)root.AddComponentOfType(typeof(EffectComponent));
            root.SetActive(true);
            Assert.AreEqual(2, effect.Events.Count, "both children's events, in child order");
            Assert.IsTrue(effect.Events[0] == counters[0] && effect.Events[1] == counters[1], "in child order");
            Assert.AreEqual(1, counters[0].initializeCalls, "each event is initialised");
            counters[1].gameObject.SetActive(false);
            for (int frame = 0; frame < 5; ++frame)
                LayeredEffectKit.FrameAt(frame * 0.02);
            Assert.AreEqual(5, counters[0].advanceCalls, "the active event is advanced every frame");
            Assert.AreEqual(0, counters[1].advanceCalls, "the inactive one is not");
            effect.Deactivate();
            Assert.AreEqual(1, counters[0].resetCalls, "deactivation resets every event");
            Assert.AreEqual(1, counters[1].resetCalls, "the inactive one too");
        });
    }

    // Collision targets reach only colliding layers, gravity targets only pulling layers, and
    // the named forms and the node scale only layers of that name.
    public static void BroadcastsReachOnlyTheLayersTheyAreFor()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            Material material = LayeredEffectKit.LayerMaterial("Spark");
            GameObject target = new GameObject("Target"), other = new GameObject("Other");
            made.Add(target);
            made.Add(other);
            System.Action<EffectLayer> collides = l => { l.CollisionEnabled = true; l.CollisionType = 1; };
            System.Action<EffectLayer> pulls = l => { l.GravityEnabled = true; l.GravityMode = 1; l.GravityTarget = l.transform; l.MaxNodes = 2; };
            EffectComponent effect = LayeredEffectKit.Effect(made, "Targets", null,
                                                          LayeredEffectKit.Layer("Hit", material, collides),
                                                          LayeredEffectKit.Layer("Plain", material, null),
                                                          LayeredEffectKit.Layer("Pull", material, pulls),
                                                          LayeredEffectKit.Layer("Named", material, l => { collides(l); pulls(l); }));
            EffectLayer hit = effect.Layers[0], plain = effect.Layers[1], pull = effect.Layers[2], named = effect.Layers[3];
            List<string> warnings = LayeredEffectKit.Lines("Warning", () => effect.BroadcastFlagA(target.transform));
            Assert.IsTrue(hit.CollisionTarget == target.transform && named.CollisionTarget == target.transform, "colliding layers take the target");
            Assert.IsTrue(plain.CollisionTarget == null && pull.CollisionTarget == null, "the others do not");
            Assert.AreEqual(0, warnings.Count, "no layer is told that does not collide");
            effect.BroadcastFlagANamed(other.transform, "Named");
            Assert.IsTrue(hit.CollisionTarget == target.transform && named.CollisionTarget == other.transform, "only the named layer takes the second");

            effect.BroadcastFlagB(target.transform);
            Assert.IsTrue(GravityTargetsOf(pull).TrueForAll(t => t == target.transform), "pulling layers pull toward the target");
            Assert.IsTrue(GravityTargetsOf(named).TrueForAll(t => t == target.transform), "every pulling layer");
            effect.BroadcastFlagBNamed(other.transform, "Named");
            Assert.IsTrue(GravityTargetsOf(pull).TrueForAll(t => t == target.transform), "the unnamed layer keeps its target");
            Assert.IsTrue(GravityTargetsOf(named).TrueForAll(t => t == other.transform), "the named layer takes the second");
            Assert.AreEqual(2, GravityTargetsOf(named).Count, "one gravity modifier per node");

            effect.SetOnNamedLayer(new Vector2(2, 3), "Plain");
            foreach (EffectLayer layer in effect.Layers)
                foreach (EffectNode node in layer.FreeNodes)
                    Assert.AreEqual(layer == plain ? new Vector2(2, 3) : new Vector2(1, 1), node.Scale, layer.name + "'s idle node scale");
        });
    }

    // The targets the gravity modifiers of the layer's idle nodes pull toward.
    public static List<Transform> GravityTargetsOf(EffectLayer layer)
    {
        var targets = new List<Transform>();
        foreach (EffectNode node in layer.FreeNodes)
            foreach (NodeModifier modifier in node.Modifiers)
                if (modifier is GravityModifier)
                    targets.Add(((GravityModifier)modifier).Target);
        return targets;
    }

    // The steering setters reach every layer and, where they concern nodes, every node.
    public static void SteeringReachesEveryLayerAndNode()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            Material material = LayeredEffectKit.LayerMaterial("Spark");
            EffectComponent effect = LayeredEffectKit.Effect(made, "Steered", null, LayeredEffectKit.Layer("One", material, l => l.MaxNodes = 2),
                                                             LayeredEffectKit.Layer("Two", material, l => l.MaxNodes = 3));
            GameObject follow = new GameObject("Follow"), cameraObject = new GameObject("Camera");
            made.Add(follow);
            made.Add(cameraObject);
            Camera camera = cameraObject.AddComponent("Camera") as Camera;
            effect.Layers[1].EmitNodes(1);
            effect.SetFollowTransform(follow.transform);
            effect.SetDirection(new Vector3(0, 0, 1));
            effect.SetEmitOffset(new Vector3(1, 2, 3));
            effect.SetCamera(camera);
            foreach (EffectLayer layer in effect.Layers)
            {
                Assert.IsTrue(layer.FollowTransform == follow.transform, layer.name + " follows the new transform");
                Assert.AreEqual(new Vector3(0, 0, 1), layer.Direction, layer.name + "'s direction");
                Assert.AreEqual(new Vector3(1, 2, 3), layer.EmitOffset, layer.name + "'s emission offset");
                for (int i = 0; i < layer.MaxNodes; ++i)
                {
                    EffectNode node = layer.ActiveNodes[i] ?? layer.FreeNodes[i];
                    Assert.IsTrue(node.FollowTransform == follow.transform, layer.name + "'s node " + i + " follows it");
                    Assert.IsTrue(node.SpriteGeo.ViewCamera == camera, layer.name + "'s node " + i + " faces the camera");
                }
            }
            effect.Deactivate();
            Assert.IsFalse(EffectComponent.IsActive(effect.gameObject), "deactivated");
            effect.EnsureActive();
            Assert.IsTrue(EffectComponent.IsActive(effect.gameObject), "EnsureActive switches an inactive effect on");
            Assert.AreEqual(0, LayeredEffectKit.LiveNodes(effect.Layers[1]), "and restarts it");
            effect.Layers[1].EmitNodes(1);
            effect.EnsureActive();
            Assert.AreEqual(1, LayeredEffectKit.LiveNodes(effect.Layers[1]), "an active effect is left running");
        });
    }

    public static void EmitAtUsesTheFirstLayerAndRefusesAnEffectWithoutLayers()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            Material material = LayeredEffectKit.LayerMaterial("Spark");
            EffectComponent empty = LayeredEffectKit.Effect(made, "Empty", null);
            EffectNode none = null;
            List<string> errors = LayeredEffectKit.Lines("Error", () => none = empty.EmitAt(Vector3.one));
            Assert.IsNull(none, "no node from an effect without layers");
            Assert.AreEqual(1, errors.Count, "one error");

            EffectComponent two = LayeredEffectKit.Effect(made, "Two", null, LayeredEffectKit.Layer("First", material, l => l.MaxNodes = 1),
                                                       LayeredEffectKit.Layer("Second", material, null));
            EffectNode node = null;
            List<string> warnings = LayeredEffectKit.Lines("Warning", () => node = two.EmitAt(new Vector3(1, 2, 3)));
            Assert.IsTrue(node != null && node.Owner == two.Layers[0], "the node comes from the first layer");
            Assert.AreEqual(new Vector3(1, 2, 3), node.Position, "at the position");
            Assert.AreEqual(1, warnings.Count, "one warning for the second layer");
            Assert.IsNull(two.EmitAt(Vector3.zero), "the first layer's only node is taken");
        });
    }

    public static void StopEmitStopsEndlessNodesAtOnceAndLetsOthersRunOut()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            Material material = LayeredEffectKit.LayerMaterial("Spark");
            System.Action<EffectLayer> emits = l => { l.EmitLoops = -1; l.EmitRate = 64; l.MaxNodes = 10; };
            EffectComponent effect = LayeredEffectKit.Effect(made, "Stopping", null, LayeredEffectKit.Layer("Endless", material, emits),
                                                          LayeredEffectKit.Layer("Mortal", material, l =>
                                                          {
                                                              emits(l);
                                                              l.NodeLivesForever = false;
                                                              l.NodeLifeMin = l.NodeLifeMax = 0.5f;
                                                          }));
            for (int frame = 0; frame < 4; ++frame)
                LayeredEffectKit.FrameAt(frame / 32.0);
            Assert.IsTrue(LayeredEffectKit.LiveNodes(effect.Layers[0]) > 0 && LayeredEffectKit.LiveNodes(effect.Layers[1]) > 0, "both layers have live nodes");
            int mortal = LayeredEffectKit.LiveNodes(effect.Layers[1]);
            effect.StopEmit();
            Assert.AreEqual(0, LayeredEffectKit.LiveNodes(effect.Layers[0]), "endless nodes stop at once");
            Assert.AreEqual(mortal, LayeredEffectKit.LiveNodes(effect.Layers[1]), "mortal nodes run on");
            LayeredEffectKit.FrameAt(4 / 32.0);
            Assert.AreEqual(mortal, LayeredEffectKit.LiveNodes(effect.Layers[1]), "and no more come");
            for (int frame = 5; frame < 40 && effect.gameObject.activeSelf; ++frame)
                LayeredEffectKit.FrameAt(frame / 32.0);
            Assert.IsFalse(effect.gameObject.activeSelf, "the effect finishes once the mortal nodes are out");
        });
    }
}
