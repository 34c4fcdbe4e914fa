using System;
using System.Collections;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// A launcher checks the whole table before it changes anything: a refused table gets one error
// naming the key, and no tween, registry entry, object or child changes.
public static class TestTweenTables
{
    static Hashtable H(params object[] pairs)
    {
        return TweenDriver.Hash(pairs);
    }

    public static void BadTablesAreRefusedWholeBeforeAnythingChanges()
    {
        var cases = new[] {
            new { what = "no table", names = "argument table", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartSlide(t, (Hashtable)null)) },
            new { what = "no target", names = "target", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartScale(null, H("scale", Vector3.one))) },
            new { what = "a destroyed target", names = "destroyed", launch = (Action<GameObject, GameObject>)((t, o) => {
                GameObject gone = new GameObject("Gone");
                VortaEngine.Object.DestroyImmediate(gone, true);
                TweenDriver.StartScale(gone, H("scale", Vector3.one));
            }) },
            new { what = "a float delta on a slide", names = "\"delta\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartSlideOffset(t, H("delta", 1))) },
            new { what = "a vector delta on a colour", names = "\"delta\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartColorFrom(t, H("delta", Vector3.one))) },
            new { what = "a negative duration", names = "\"duration\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartScale(t, H("scale", Vector3.one * 2, "duration", -1))) },
            new { what = "an endless duration", names = "\"duration\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartScale(t, H("scale", Vector3.one * 2, "duration", float.PositiveInfinity))) },
            new { what = "a duration not a number", names = "\"duration\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartScale(t, H("scale", Vector3.one * 2, "duration", float.NaN))) },
            new { what = "a text for x", names = "\"x\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartScaleFrom(t, H("x", "2"))) },
            new { what = "a number for uselocal", names = "\"uselocal\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartSlideFrom(t, H("position", Vector3.zero, "uselocal", 1))) },
            new { what = "a long for startdelay", names = "\"startdelay\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartSpinFrom(t, H("rotation", Vector3.one * 30, "startdelay", 2L))) },
            new { what = "a number for a callback", names = "\"onfinish\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartSlideFrom(t, H("position", Vector3.zero, "onfinish", 5))) },
            new { what = "a text for a receiver", names = "\"onbeginhost\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartScaleFrom(t, H("scale", Vector3.one * 3, "onbegin", "Began", "onbeginhost", "Other"))) },
            new { what = "a number for onlyaxis", names = "\"onlyaxis\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartAimFrom(t, H("lookat", o.transform, "onlyaxis", 3))) },
            new { what = "empty waypoints", names = "\"waypoints\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartSlideFrom(t, H("waypoints", new Vector3[0]))) },
            new { what = "null waypoints", names = "\"waypoints\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartSlideFrom(t, H("waypoints", null))) },
            new { what = "a missing waypoint", names = "\"waypoints\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartSlideFrom(t, H("waypoints", new[] { o.transform, null }))) },
            new { what = "waypoints of numbers", names = "\"waypoints\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartSlide(t, H("waypoints", new[] { 1f, 2f }))) },
            new { what = "an aim from nothing", names = "\"lookat\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartAimFrom(t, H("onlyaxis", "y"))) },
            new { what = "a chime without a clip", names = "\"audioclip\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartChime(t, H("volume", 1))) },
            new { what = "a text for facealong", names = "\"facealong\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartSlideFrom(t, H("position", Vector3.zero, "facealong", "yes"))) },
            new { what = "a bool for aheadby", names = "\"aheadby\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartSlide(t, H("position", Vector3.zero, "aheadby", true))) },
            new { what = "a negative rate", names = "\"rate\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartScaleOffset(t, H("delta", Vector3.one, "rate", -2))) },
            new { what = "an endless rate", names = "\"rate\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartSpinOffset(t, H("delta", Vector3.one, "rate", float.PositiveInfinity))) },
            new { what = "a text for a channel", names = "\"r\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartColorFrom(t, H("r", "red", "a", 0))) },
            new { what = "a text for the volume", names = "\"volume\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartSoundFrom(t, H("volume", "loud"))) },
            new { what = "a light for the audio source", names = "\"audiosource\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartSound(t, H("audiosource", t.light))) },
            new { what = "two keys one in any case", names = "\"Scale\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartScaleFrom(t, H("scale", Vector3.one * 2, "Scale", Vector3.one * 3))) },
            new { what = "a quantity goal of another type", names = "goal", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartQuantity(t, H("origin", 0, "goal", Vector3.one, "onstep", "SteppedWith"))) },
            new { what = "a quantity of a text", names = "origin", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartQuantity(t, H("origin", "a", "goal", "b", "onstep", "SteppedWith"))) },
            new { what = "a quantity without onstep", names = "onstep", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartQuantity(t, H("origin", 0, "goal", 1))) },
            new { what = "another host", names = "\"host\"", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartScaleFrom(t, H("scale", Vector3.one * 2, "host", o))) },
            new { what = "no sound source", names = "audio source", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartSoundFrom(t, H("volume", 0))) },
            new { what = "a screen fade without an overlay", names = "fade overlay", launch = (Action<GameObject, GameObject>)((t, o) => TweenDriver.StartScreenFadeFrom(0.5f, 1)) },
        };
        foreach (var c in cases)
        {
            TweenTestKit.InFrames(made =>
            {
                GameObject target = TweenTestKit.Make(made, "Target"), other = TweenTestKit.Make(made, "Other");
                GameObject child = TweenTestKit.Make(made, "Child");
                child.transform.parent = target.transform;
                target.AddComponent("Light");
                child.AddComponent("Light");
                ((Light)target.light).color = Color.green;
                ((Light)child.light).color = Color.blue;
                target.transform.position = new Vector3(1, 2, 3);
                target.transform.eulerAngles = new Vector3(0, 10, 0);
                List<string> errors = TweenTestKit.Errors(() => c.launch(target, other));
                Assert.AreEqual(1, errors.Count, c.what + ": one error (" + string.Join(" | ", errors.ToArray()) + ")");
                Assert.Contains(c.names, errors[0], c.what + ": the error names it");
                Assert.AreEqual(0, TweenDriver.CountTweens(), c.what + ": nothing registered");
                Assert.AreEqual(0, TweenTestKit.TweensOn(target).Length + TweenTestKit.TweensOn(child).Length,
                                c.what + ": no tween component");
                TweenTestKit.AreNear(new Vector3(1, 2, 3), target.transform.position, 1e-6f, c.what + ": not moved");
                TweenTestKit.AreNear(new Vector3(0, 10, 0), target.transform.eulerAngles, 1e-3f, c.what + ": not turned");
                TweenTestKit.AreNear(Vector3.one, target.transform.localScale, 0, c.what + ": not scaled");
                Assert.IsTrue(((Light)target.light).color == Color.green && ((Light)child.light).color == Color.blue,
                              c.what + ": no colour changed");
            });
        }
    }

    // The settled fallbacks stay: a value of another type under a goal key leaves the goal, a
    // look target of another type turns nothing, an up vector of another type is the default.
    public static void FallbacksForValuesOfAnotherType()
    {
        TweenTestKit.InFrames(made =>
        {
            GameObject target = TweenTestKit.Make(made, "Target");
            target.transform.localScale = new Vector3(1, 2, 3);
            Assert.AreEqual(0, LogCapture.During(() =>
                TweenDriver.StartScaleFrom(target, H("scale", 2.0, "x", 5, "duration", 0.1f))).Count, "no message");
            TweenTestKit.AreNear(new Vector3(1, 2, 3), target.transform.localScale, 0, "a float scale leaves it, x unread");
            Assert.AreEqual(1, TweenDriver.CountTweens(), "launched all the same");

            GameObject aimer = TweenTestKit.Make(made, "Aimer");
            aimer.transform.eulerAngles = new Vector3(0, 30, 0);
            Assert.AreEqual(0, LogCapture.During(() =>
                TweenDriver.StartAimFrom(aimer, H("lookat", "there", "upvector", 7, "onlyaxis", null))).Count, "no message");
            TweenTestKit.AreNear(new Vector3(0, 30, 0), aimer.transform.eulerAngles, 1e-3f, "no turn");
        });
    }
}
