using System;
using System.Collections;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// Stopping, pausing, resuming and counting by object, type prefix, label and registry.
public static class TestTweenControl
{
    // One object with tweens of five kinds and modes, two of them labelled.
    static GameObject Busy(List<GameObject> made, string name)
    {
        GameObject host = TweenTestKit.Make(made, name);
        TweenDriver.StartSlide(host, TweenDriver.Hash("position", Vector3.one, "duration", 5));
        TweenDriver.StartSlideOffset(host, TweenDriver.Hash("delta", Vector3.one, "duration", 5));
        TweenDriver.StartSpinOffset(host, TweenDriver.Hash("delta", Vector3.one, "duration", 5, "label", "L1"));
        TweenDriver.StartSpinFactor(host, TweenDriver.Hash("delta", Vector3.one, "duration", 5));
        TweenDriver.StartScale(host, TweenDriver.Hash("scale", Vector3.one * 2, "duration", 5, "label", "L2"));
        return host;
    }

    static string KindsOn(GameObject host)
    {
        var kinds = new List<string>();
        foreach (TweenDriver tween in TweenTestKit.TweensOn(host))
            kinds.Add(tween.kind + tween.mode);
        return string.Join(",", kinds.ToArray());
    }

    public static void TypePrefixesAndLabelsSelectTweens()
    {
        var counts = new[] {
            new { type = "spinoffset", count = 1 }, new { type = "spin", count = 2 }, new { type = "SLIDE", count = 2 },
            new { type = "slidegoalx", count = 0 }, new { type = "", count = 5 }, new { type = "scalegoal", count = 1 },
        };
        var stops = new[] {
            new { stop = (Action<GameObject>)(h => TweenDriver.StopTweens(h, "SLIDE")), left = "spinoffset,spinfactor,scalegoal" },
            new { stop = (Action<GameObject>)(h => TweenDriver.StopTweens("spinf")), left = "slidegoal,slideoffset,spinoffset,scalegoal" },
            new { stop = (Action<GameObject>)(h => TweenDriver.StopTweens(h, "scalegoalx")), left = "slidegoal,slideoffset,spinoffset,spinfactor,scalegoal" },
            new { stop = (Action<GameObject>)(h => TweenDriver.StopTweensByLabel(h, "L1")), left = "slidegoal,slideoffset,spinfactor,scalegoal" },
            new { stop = (Action<GameObject>)(h => TweenDriver.StopTweensByLabel("L2")), left = "slidegoal,slideoffset,spinoffset,spinfactor" },
            new { stop = (Action<GameObject>)(h => TweenDriver.StopTweensByLabel("nobody")), left = "slidegoal,slideoffset,spinoffset,spinfactor,scalegoal" },
            new { stop = (Action<GameObject>)(h => TweenDriver.StopTweens(h)), left = "" },
        };
        TweenTestKit.InFrames(made =>
        {
            GameObject host = Busy(made, "Busy");
            TweenTestKit.Frames(1);
            foreach (var c in counts)
            {
                Assert.AreEqual(c.count, TweenDriver.CountTweens(host, c.type), "components of type \"" + c.type + "\"");
                Assert.AreEqual(c.count, TweenDriver.CountTweens(c.type), "registry tables of type \"" + c.type + "\"");
            }
        });
        foreach (var c in stops)
        {
            TweenTestKit.InFrames(made =>
            {
                GameObject host = Busy(made, "Busy");
                TweenTestKit.Frames(1);
                c.stop(host);
                TweenTestKit.Frames(1);
                Assert.AreEqual(c.left, KindsOn(host), "left after the stop");
                Assert.AreEqual(TweenTestKit.TweensOn(host).Length, TweenDriver.CountTweens(), "the registry follows");
            });
        }
    }

    // The forms with children reach every descendant, depth first; without, the object alone.
    public static void ChildrenFormsReachTheDescendants()
    {
        TweenTestKit.InFrames(made =>
        {
            GameObject parent = TweenTestKit.Make(made, "Parent"), child = TweenTestKit.Make(made, "Child");
            GameObject grandchild = TweenTestKit.Make(made, "Grandchild");
            child.transform.parent = parent.transform;
            grandchild.transform.parent = child.transform;
            foreach (GameObject g in new[] { parent, child, grandchild })
                TweenDriver.StartScale(g, TweenDriver.Hash("scale", Vector3.one * 2, "duration", 5, "easecurve", "Linear"));
            TweenTestKit.Frames(2);
            TweenDriver.PauseTweens(parent, "scale", true);
            Vector3 paused = grandchild.transform.localScale;
            TweenTestKit.Frames(5);
            Assert.IsTrue(grandchild.transform.localScale == paused, "the grandchild is paused too");
            TweenDriver.ResumeTweens(parent, true);
            TweenTestKit.Frames(2);
            Assert.IsTrue(grandchild.transform.localScale.x > paused.x, "and resumed");
            TweenDriver.StopTweens(parent, false);
            TweenTestKit.Frames(1);
            Assert.AreEqual(0, TweenTestKit.TweensOn(parent).Length + TweenDriver.CountTweens(parent), "the parent stopped");
            Assert.AreEqual(1, TweenTestKit.TweensOn(child).Length, "its child not");
            TweenDriver.StopTweens(parent, true);
            TweenTestKit.Frames(1);
            Assert.AreEqual(0, TweenDriver.CountTweens(), "all stopped");
        });
    }

    // Stopping all tweens empties the registry; tables of hosts that are gone are dropped by
    // the registry-wide operations instead of failing them; a tween whose object is destroyed
    // takes its own table, even when another tween was given the same id.
    public static void TheRegistryFollowsItsHosts()
    {
        TweenTestKit.InFrames(made =>
        {
            GameObject a = TweenTestKit.Make(made, "A"), b = TweenTestKit.Make(made, "B");
            TweenDriver.StartScale(a, TweenDriver.Hash("scale", Vector3.one * 2, "duration", 5, "tweenid", "same"));
            TweenDriver.StartSpinOffset(b, TweenDriver.Hash("delta", Vector3.one, "duration", 5, "tweenid", "same"));
            Hashtable ofA = TweenTestKit.TweensOn(a)[0].args;
            TweenTestKit.Frames(1);
            VortaEngine.Object.DestroyImmediate(b, true);
            Assert.AreEqual(1, TweenDriver.tweens.Count, "B's tween took its own table");
            Assert.IsTrue(TweenDriver.tweens[0] == ofA, "A's table stays");

            GameObject gone = new GameObject("Gone");
            TweenDriver.tweens.Insert(0, TweenDriver.Hash("host", gone, "tweenid", "stale", "kind", "scale", "mode", "goal"));
            VortaEngine.Object.DestroyImmediate(gone, true);
            Assert.AreEqual(1, TweenDriver.CountTweens("scale"), "a table of a host that is gone is not counted");
            Assert.AreEqual(1, TweenDriver.tweens.Count, "and leaves the registry");
            TweenDriver.tweens.Insert(0, TweenDriver.Hash("host", gone, "tweenid", "stale"));
            TweenDriver.PauseTweens();
            TweenDriver.ResumeTweens();

            GameObject c = TweenTestKit.Make(made, "C");
            TweenDriver.StartScale(c, TweenDriver.Hash("scale", Vector3.one * 2, "duration", 5));
            TweenTestKit.Frames(1);
            TweenDriver.StopTweens();
            Assert.AreEqual(0, TweenDriver.CountTweens(), "the registry is empty");
            TweenTestKit.Frames(1);
            Assert.AreEqual(0, TweenTestKit.TweensOn(a).Length + TweenTestKit.TweensOn(c).Length, "every tween stopped");
        });
    }
}
