using System;
using System.Collections.Generic;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// The registry on the test clock: instances taken by name and copied when all are busy, the
// placing forms of play, the single-instance operations, its messages, and the groups it holds.
public static class TestEffectRegistry
{
    // A template effect of one sprite layer with a single node that lives as long as its effect:
    // it finishes after its life, in effect seconds.
    static EffectComponent Template(List<GameObject> made, Transform parent, string name, float life)
    {
        EffectComponent effect = LayeredEffectKit.Effect(made, name, e => e.LifeTime = life,
                                                         LayeredEffectKit.Layer("Sparks", LayeredEffectKit.LayerMaterial("Spark"), null));
        effect.transform.parent = parent;
        effect.gameObject.SetActive(false);
        return effect;
    }

    // A registry whose children the case places before it wakes.
    static EffectRegistry Registry(List<GameObject> made, Action<Transform> children)
    {
        GameObject root = new GameObject("Effects");
        made.Add(root);
        root.SetActive(false);
        children(root.transform);
        EffectRegistry registry = (EffectRegistry)root.AddComponentOfType(typeof(EffectRegistry));
        root.SetActive(true);
        return registry;
    }

    static List<string> Logged(Action action)
    {
        return LogCapture.During(action);
    }

    static int CountKind(List<string> lines, string kind)
    {
        return lines.FindAll(line => line.StartsWith(kind + ":")).Count;
    }

    public static void ThreePlaysInOneFrameTakeTheTemplateThenTwoCopiesAndReuseTheTemplateAfter()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectComponent template = null;
            EffectRegistry registry = Registry(made, root => template = Template(made, root, "Burst", 0.1f));
            Assert.IsTrue(EffectRegistry.Instance == registry, "the registry publishes itself when it wakes");
            LayeredEffectKit.FrameAt(0);
            var played = new List<EffectComponent>();
            for (int i = 0; i < 3; ++i)
                played.Add(registry.Play("Burst"));
            Assert.IsTrue(played[0] == template, "the idle template plays first");
            Assert.IsTrue(played[1] != null && played[2] != null && played[1] != template && played[2] != played[1], "two copies follow");
            List<EffectComponent> instances = registry.Effects["Burst"];
            Assert.AreEqual(3, instances.Count, "the copies are listed under the template's name");
            for (int i = 0; i < 3; ++i)
            {
                Assert.IsTrue(instances[i] == played[i], "instance " + i + " in creation order");
                Assert.AreEqual("Burst", played[i].gameObject.name, "instance " + i + "'s name");
                Assert.IsTrue(played[i].transform.parent == registry.transform, "instance " + i + " sits under the registry");
                Assert.IsTrue(played[i].gameObject.activeSelf && played[i].Layers.Count == 1, "instance " + i + " plays its own layer");
            }
            Assert.IsTrue(played[1].Layers[0] != template.Layers[0], "a copy has layers of its own");
            int frame = 1;
            for (; frame < 20 && played[0].gameObject.activeSelf; ++frame)
            {
                Assert.AreEqual(0, registry.CountIdle("Burst"), "no idle instance at frame " + frame);
                LayeredEffectKit.FrameAt(frame / 32.0);
            }
            Assert.AreEqual(3, registry.CountIdle("Burst"), "all three finished together");
            Assert.IsTrue(registry.Play("Burst") == template, "the next play takes the template again");
            Assert.AreEqual(3, instances.Count, "and makes no copy");
            Assert.AreEqual(2, registry.CountIdle("Burst"), "the copies stay idle");
        });
    }

    // PlayAt follows the registry with the offset; PlayFollowing follows the given transform and
    // leaves the offset as it was.
    public static void PlacingPlaysSetTheFollowedTransformAndTheOffset()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectComponent template = null;
            EffectRegistry registry = Registry(made, root => template = Template(made, root, "Glint", 1));
            GameObject target = new GameObject("Target");
            made.Add(target);
            template.SetEmitOffset(new Vector3(9, 9, 9));
            var cases = new[]
            {
                new { what = "PlayAt", play = (Func<EffectComponent>)(() => registry.PlayAt("Glint", new Vector3(1, 2, 3))),
                      follow = registry.transform, offset = new Vector3(1, 2, 3) },
                new { what = "PlayFollowing", play = (Func<EffectComponent>)(() => registry.PlayFollowing("Glint", target.transform)),
                      follow = target.transform, offset = new Vector3(9, 9, 9) },
            };
            foreach (var c in cases)
            {
                template.SetEmitOffset(new Vector3(9, 9, 9));
                template.SetFollowTransform(null);
                registry.Stop("Glint");
                EffectComponent effect = c.play();
                Assert.IsTrue(effect == template, c.what + " takes the idle template");
                Assert.IsTrue(effect.gameObject.activeSelf, c.what + " activates it");
                Assert.IsTrue(effect.Layers[0].FollowTransform == c.follow, c.what + "'s followed transform");
                Assert.AreEqual(c.offset, effect.Layers[0].EmitOffset, c.what + "'s emission offset");
            }
        });
    }

    // Only GetFreeEffect's error for Play; the placing plays add a warning of their own; the
    // group and idle queries stay silent.
    public static void AnUnregisteredNameLogsOnlyWhatEachOperationSays()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectRegistry registry = Registry(made, root => Template(made, root, "Known", 1));
            var cases = new[]
            {
                new { what = "Play", call = (Func<object>)(() => registry.Play("Unknown")), errors = 1, warnings = 0, result = (object)null },
                new { what = "PlayAt", call = (Func<object>)(() => registry.PlayAt("Unknown", Vector3.one)), errors = 1, warnings = 1, result = (object)null },
                new { what = "PlayFollowing", call = (Func<object>)(() => registry.PlayFollowing("Unknown", registry.transform)), errors = 1, warnings = 1, result = (object)null },
                new { what = "GetFreeGroup", call = (Func<object>)(() => registry.GetFreeGroup("Unknown")), errors = 0, warnings = 0, result = (object)null },
                new { what = "CountIdle", call = (Func<object>)(() => registry.CountIdle("Unknown")), errors = 0, warnings = 0, result = (object)0 },
            };
            foreach (var c in cases)
            {
                object result = "unset";
                List<string> lines = Logged(() => result = c.call());
                Assert.AreEqual(c.result, result, c.what + "'s result");
                Assert.AreEqual(c.errors, CountKind(lines, "Error"), c.what + "'s errors");
                Assert.AreEqual(c.warnings, CountKind(lines, "Warning"), c.what + "'s warnings");
                Assert.AreEqual(c.errors + c.warnings, lines.Count, c.what + " logs nothing else");
                Assert.IsTrue(lines.TrueForAll(line => line.Contains("Unknown")), c.what + "'s lines name the effect");
            }
            Assert.AreEqual(1, registry.Effects.Count, "no name was added");
        });
    }

    // Stop, IsPlaying, StopEmit and EmitAt look the name up directly: an unknown name is an error
    // naming the registry's object, several instances a warning, and the first instance is used.
    public static void SingleInstanceOperationsUseTheFirstInstanceAndSayWhenThereAreMore()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectRegistry registry = Registry(made, root => Template(made, root, "Flash", 1));
            var calls = new[]
            {
                new { what = "Stop", call = (Action<string>)(name => registry.Stop(name)) },
                new { what = "IsPlaying", call = (Action<string>)(name => Assert.IsFalse(registry.IsPlaying(name), "IsPlaying(" + name + ") while the first instance is idle")) },
                new { what = "StopEmit", call = (Action<string>)(name => registry.StopEmit(name)) },
            };
            foreach (var c in calls)
            {
                List<string> lines = Logged(() => c.call("Unknown"));
                Assert.AreEqual(1, lines.Count, c.what + " of an unknown name logs once");
                Assert.IsTrue(lines[0].StartsWith("Error:") && lines[0].Contains("Effects") && lines[0].Contains("Unknown"),
                              c.what + "'s error names the registry and the effect: " + lines[0]);
                Assert.AreEqual(0, Logged(() => c.call("Flash")).Count, c.what + " of a single instance is silent");
            }
            EffectNode none = null;
            List<string> emitLines = Logged(() => none = registry.EmitAt("Unknown", Vector3.zero));
            Assert.IsTrue(none == null && emitLines.Count == 1 && emitLines[0].StartsWith("Error:"), "EmitAt of an unknown name: one error, no node");

            EffectComponent first = registry.Play("Flash"), second = registry.Play("Flash"), third = registry.Play("Flash");
            Assert.IsTrue(first == registry.Effects["Flash"][0] && second != first && third != second, "the template and two copies play");
            // Stop comes first and switches the first instance off, so IsPlaying answers false.
            foreach (var c in calls)
            {
                List<string> lines = Logged(() => c.call("Flash"));
                Assert.AreEqual(1, lines.Count, c.what + " of three instances logs once");
                Assert.IsTrue(lines[0].StartsWith("Warning:") && lines[0].Contains("3"), c.what + " warns of the three: " + lines[0]);
            }
            Assert.IsFalse(first.gameObject.activeSelf, "Stop switched the first instance off");
            Assert.IsTrue(second.gameObject.activeSelf && third.gameObject.activeSelf, "and left the copies playing");

            EffectNode node = null;
            List<string> warned = Logged(() => node = registry.EmitAt("Flash", new Vector3(1, 2, 3)));
            Assert.IsTrue(first.gameObject.activeSelf, "EmitAt switched the idle first instance on");
            Assert.IsTrue(node != null && node.Owner == first.Layers[0], "the node comes from the first instance's layer");
            Assert.AreEqual(new Vector3(1, 2, 3), node.Position, "at the position");
            Assert.AreEqual(1, warned.Count, "only the warning of the three instances");
            Assert.IsTrue(registry.IsPlaying("Flash"), "the first instance plays");
            List<string> exhausted = Logged(() => node = registry.EmitAt("Flash", Vector3.zero));
            Assert.IsTrue(node == null, "its layer's only node is taken");
            Assert.AreEqual(1, CountKind(exhausted, "Error"), "which is an error");
            Assert.IsTrue(exhausted.Exists(line => line.StartsWith("Error:") && line.Contains("Flash")), "naming the effect");

            registry.StopEmit("Flash");
            Assert.AreEqual(0, LayeredEffectKit.LiveNodes(first.Layers[0]), "StopEmit ends the first instance's endless node");
        });
    }

    // Stop on an idle instance leaves it as it is; on a playing one it restarts the effect and
    // switches it and its layers off.
    public static void StopRestartsAndSwitchesOffOnlyAPlayingInstance()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectComponent template = null;
            EffectRegistry registry = Registry(made, root => template = Template(made, root, "Ring", 1));
            template.ElapsedTime = 0.5f;
            registry.Stop("Ring");
            Assert.AreEqual(0.5f, template.ElapsedTime, "an idle instance is not restarted");
            Assert.IsFalse(template.gameObject.activeSelf, "nor switched on");

            LayeredEffectKit.FrameAt(0);
            registry.Play("Ring");
            template.Layers[0].EmitNodes(1);
            for (int frame = 1; frame <= 4; ++frame)
                LayeredEffectKit.FrameAt(frame / 32.0);
            Assert.IsTrue(template.ElapsedTime > 0 && registry.IsPlaying("Ring"), "the effect plays");
            registry.Stop("Ring");
            Assert.IsFalse(registry.IsPlaying("Ring"), "Stop switches the instance off");
            Assert.IsFalse(template.Layers[0].gameObject.activeSelf, "and its layers");
            Assert.AreEqual(0f, template.ElapsedTime, "from time 0");
            Assert.AreEqual(0, LayeredEffectKit.LiveNodes(template.Layers[0]), "with its nodes given back");
            Assert.AreEqual(1, registry.CountIdle("Ring"), "it is idle again");
        });
    }

    // A destroyed instance is skipped and not counted; when the template itself has gone no copy
    // can be made, which is told as information.
    public static void AMissingTemplateGivesNoInstance()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectComponent template = null;
            EffectRegistry registry = Registry(made, root => template = Template(made, root, "Gone", 1));
            VortaEngine.Object.DestroyImmediate(template.gameObject, true);
            Assert.AreEqual(0, registry.CountIdle("Gone"), "a destroyed instance is not idle");
            EffectComponent effect = null;
            List<string> lines = Logged(() => effect = registry.Play("Gone"));
            Assert.IsTrue(effect == null, "nothing plays");
            Assert.AreEqual(1, lines.Count, "one message");
            Assert.IsTrue(lines[0].StartsWith("Log:") && lines[0].Contains("Gone"), "information naming the effect: " + lines[0]);
        });
    }

    public static void GetInstanceAnswersTheAwakeRegistryAndOtherwiseSaysThereIsNone()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectRegistry.Instance = null;
            EffectRegistry found = null;
            List<string> lines = Logged(() => found = EffectRegistry.GetInstance());
            Assert.IsTrue(found == null && lines.Count == 1 && lines[0].StartsWith("Error:"), "no registry: null and one error");
            EffectRegistry registry = Registry(made, root => { });
            Assert.IsTrue(EffectRegistry.GetInstance() == registry, "the registry that woke");
            EffectRegistry later = Registry(made, root => { });
            Assert.IsTrue(EffectRegistry.GetInstance() == later, "the one that woke last");
            VortaEngine.Object.DestroyImmediate(later.gameObject, true);
            lines = Logged(() => found = EffectRegistry.GetInstance());
            Assert.IsTrue(found == null && lines.Count == 1 && lines[0].StartsWith("Error:"), "a destroyed registry: null and one error");
        });
    }
}
