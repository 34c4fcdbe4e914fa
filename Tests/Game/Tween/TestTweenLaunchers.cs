using System;
using System.Collections;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// What the launchers do at the call: the table they hand on, and the start values the From
// launchers set now.
public static class TestTweenLaunchers
{
    static Hashtable H(params object[] pairs)
    {
        return TweenDriver.Hash(pairs);
    }

    static Hashtable Launched(GameObject host)
    {
        TweenDriver[] tweens = TweenTestKit.TweensOn(host);
        return tweens[tweens.Length - 1].args;
    }

    public static void TransformLaunchersAtTheCall()
    {
        TweenTestKit.InFrames(made =>
        {
            GameObject g = TweenTestKit.Make(made, "Mover"), mark = TweenTestKit.Make(made, "Mark");
            mark.transform.position = new Vector3(4, 5, 6);
            mark.transform.eulerAngles = new Vector3(0, 90, 0);
            mark.transform.localScale = new Vector3(2, 2, 2);

            // The caller's table keeps its keys; one table launched twice gives two tweens.
            Hashtable caller = H("position", mark.transform, "duration", 2, "kind", "scale");
            TweenDriver.StartSlide(g, caller);
            Assert.IsTrue(caller.Count == 3 && caller["position"] == (object)mark.transform && caller["duration"] is float,
                          "the caller's table only had its numbers converted");
            Hashtable slide = Launched(g);
            Assert.AreEqual("slide", slide["kind"], "a caller's kind is replaced");
            Assert.AreEqual("goal", slide["mode"], "and the mode written");
            Assert.IsTrue((Vector3)slide["position"] == mark.transform.position, "the transform's position now");
            Assert.IsTrue((Vector3)slide["rotation"] == mark.transform.eulerAngles, "its rotation");
            Assert.IsTrue((Vector3)slide["scale"] == mark.transform.localScale, "its scale");
            mark.transform.position = Vector3.zero;
            Assert.IsTrue((Vector3)slide["position"] == new Vector3(4, 5, 6), "a later move of the mark changes nothing");
            TweenDriver.StartSlide(g, caller);
            Assert.AreEqual(2, TweenDriver.CountTweens(), "launched twice, two tweens");
            TweenDriver.StopTweens(g);

            TweenDriver.StartAim(g, H("lookat", mark.transform));
            Hashtable aim = Launched(g);
            Assert.IsTrue(aim["lookat"] == (object)mark.transform && aim.Contains("position") && aim.Contains("rotation") &&
                          !aim.Contains("scale"), "an aim keeps its look transform, gains position and rotation only");

            TweenDriver.StartKickScale(g, H("delta", Vector3.one, "easecurve", 3));
            Assert.AreEqual(TweenDriver.EaseCurve.Kick, Launched(g)["easecurve"], "a kick always has the kick curve");
            Assert.AreEqual(TweenDriver.EaseCurve.Kick, TweenTestKit.TweensOn(g)[TweenTestKit.TweensOn(g).Length - 1].curve,
                            "without a warning or another curve");

            TweenDriver.Prime(g);
            Hashtable prime = Launched(g);
            Assert.IsTrue(prime["mode"] as string == "factor" && (float)prime["duration"] == 0 && (Vector3)prime["delta"] == Vector3.zero,
                          "priming slides by nothing in no time");
        });
    }

    public static void FromLaunchersSetTheStartNow()
    {
        Vector3 a = new Vector3(0, 0, 0), b = new Vector3(3, 0, 0), c = new Vector3(1, 1, 1);
        var slides = new[] {
            new { table = H("position", new Vector3(0, 5, 0)), at = new Vector3(0, 5, 0), key = "position", stored = (object)c },
            new { table = H("y", 2), at = new Vector3(1, 2, 1), key = "position", stored = (object)c },
            new { table = H("waypoints", new[] { a, b, c }), at = a, key = "waypoints", stored = (object)"0,0,0;3,0,0;1,1,1" },
            new { table = H("waypoints", new[] { a, b }), at = a, key = "waypoints", stored = (object)"0,0,0;3,0,0;1,1,1" },
            new { table = H("waypoints", new[] { b }), at = b, key = "waypoints", stored = (object)"3,0,0;1,1,1" },
        };
        foreach (var s in slides)
        {
            TweenTestKit.InFrames(made =>
            {
                GameObject g = TweenTestKit.Make(made, "Mover");
                g.transform.position = c;
                TweenDriver.StartSlideFrom(g, s.table);
                TweenTestKit.AreNear(s.at, g.transform.position, 1e-6f, "placed at the start now");
                object stored = Launched(g)[s.key];
                if (stored is Vector3[])
                    stored = string.Join(";", Array.ConvertAll((Vector3[])stored, v => v.x + "," + v.y + "," + v.z));
                Assert.AreEqual(s.stored.ToString(), stored.ToString(), "the table goes back to the old position");
            });
        }
        TweenTestKit.InFrames(made =>
        {
            // Local mode compares the last waypoint with the local position.
            GameObject parent = TweenTestKit.Make(made, "Parent"), g = TweenTestKit.Make(made, "Mover");
            parent.transform.position = new Vector3(10, 0, 0);
            g.transform.parent = parent.transform;
            g.transform.localPosition = c;
            TweenDriver.StartSlideFrom(g, H("waypoints", new[] { a, c }, "uselocal", true));
            Assert.AreEqual(2, ((Vector3[])Launched(g)["waypoints"]).Length, "ending at the local position: nothing added");
            TweenTestKit.AreNear(a, g.transform.localPosition, 0, "placed on the first waypoint, locally");

            GameObject scaler = TweenTestKit.Make(made, "Scaler");
            TweenDriver.StartScaleFrom(scaler, H("x", 3));
            Assert.IsTrue(scaler.transform.localScale == new Vector3(3, 1, 1) && (Vector3)Launched(scaler)["scale"] == Vector3.one,
                          "scale from: the start now, the old scale the goal");

            GameObject spinner = TweenTestKit.Make(made, "Spinner");
            TweenDriver.StartSpinFrom(spinner, H("rotation", new Vector3(0, 45, 0)));
            TweenTestKit.AreNear(new Vector3(0, 45, 0), spinner.transform.eulerAngles, 1e-3f, "spin from: turned now");
            Assert.IsTrue((Vector3)Launched(spinner)["rotation"] == Vector3.zero, "and back to the old rotation");
        });
        var aims = new[] { new { axis = "y", onlyY = true }, new { axis = "Y", onlyY = false } };
        foreach (var s in aims)
        {
            TweenTestKit.InFrames(made =>
            {
                GameObject g = TweenTestKit.Make(made, "Aimer");
                g.transform.eulerAngles = new Vector3(10, 20, 0);
                TweenDriver.StartAimFrom(g, H("lookat", new Vector3(5, 8, 5), "onlyaxis", s.axis));
                Vector3 now = g.transform.eulerAngles;
                Assert.AreEqual(s.onlyY, Mathf.Abs(now.x - 10) < 1e-3f && Mathf.Abs(now.z) < 1e-3f,
                                "onlyaxis " + s.axis + ": only y turned is " + s.onlyY + " (" + TweenTestKit.Show(now) + ")");
                Assert.IsTrue(Mathf.Abs(now.y - 20) > 1, "onlyaxis " + s.axis + ": turned about y");
                Assert.AreEqual("spin", Launched(g)["kind"], "an aim from is a spin back");
                TweenTestKit.AreNear(new Vector3(10, 20, 0), (Vector3)Launched(g)["rotation"], 1e-3f, "to the old rotation");
                TweenTestKit.Frames(70);
                TweenTestKit.AreNear(new Vector3(10, 20, 0), g.transform.eulerAngles, 1e-2f, "where it turns back to");
            });
        }
    }

    public static void ValueLaunchersAtTheCall()
    {
        TweenTestKit.InFrames(made =>
        {
            GameObject g = TweenTestKit.Make(made, "Values");
            g.AddComponent("TweenRecorder");
            TweenDriver.StartQuantity(g, H("origin", 0, "goal", 10, "onstep", "SteppedWith"));
            Assert.AreEqual("float", Launched(g)["mode"], "an integer origin is a float quantity");
            Assert.AreEqual(TweenDriver.EaseCurve.Linear, Launched(g)["easecurve"], "Linear by default");
            TweenDriver.StartQuantity(g, H("origin", Vector3.zero, "goal", Vector3.one, "onstep", "SteppedWith", "easecurve", "BackOut"));
            Assert.AreEqual("vector3", Launched(g)["mode"], "a Vector3 quantity");
            Assert.AreEqual("BackOut", Launched(g)["easecurve"], "with the curve given");

            AudioSource source = (AudioSource)g.AddComponentOfType(typeof(AudioSource));
            source.playOnAwake = false;
            source.volume = 1;
            source.pitch = 1;
            TweenDriver.StartSoundFrom(g, H("volume", 0));
            Assert.IsTrue(source.volume == 0 && source.pitch == 1, "silent at once");
            Assert.IsTrue((float)Launched(g)["volume"] == 1 && (float)Launched(g)["pitch"] == 1, "back to volume 1 and pitch 1");

            AudioClip clip = AudioClip.Create("chime", 4410, 1, 44100, false, false);
            TweenDriver.StartChime(g, clip, 0.5f);
            Hashtable chime = Launched(g);
            Assert.IsTrue(chime["audioclip"] == (object)clip && (float)chime["startdelay"] == 0.5f && !chime.Contains("duration") &&
                          !chime.Contains("mode"), "a positional chime: clip and start delay, no duration, no mode");
            TweenTestKit.Destroy(clip);
        });
    }

    // Colour launchers start the same tween on every descendant first, depth first, with silent
    // copies; a From launcher sets the start colour now and takes its alpha key out.
    public static void ColourLaunchersReachChildrenAndSetTheStart()
    {
        TweenTestKit.InFrames(made =>
        {
            GameObject target = TweenTestKit.Make(made, "Target");
            string[] names = { "Child1", "Grandchild1", "Child2", "Grandchild2" };
            var objects = new Dictionary<string, GameObject>();
            foreach (string name in names)
                objects[name] = TweenTestKit.Make(made, name);
            objects["Child1"].transform.parent = target.transform;
            objects["Grandchild1"].transform.parent = objects["Child1"].transform;
            objects["Child2"].transform.parent = target.transform;
            objects["Grandchild2"].transform.parent = objects["Child2"].transform;
            TweenDriver.StartColor(target, H("color", Color.red));
            var order = new List<string>();
            for (int i = TweenDriver.tweens.Count - 1; i >= 0; --i)
            {
                Hashtable table = (Hashtable)TweenDriver.tweens[i];
                order.Add(((GameObject)table["host"]).name + (table.Contains("childcopy") ? "*" : ""));
            }
            Assert.AreEqual("Grandchild1*,Child1*,Grandchild2*,Child2*,Target", string.Join(",", order.ToArray()),
                            "descendants first, depth first, their copies silent");
            TweenDriver.StopTweens();
            TweenDriver.StartColor(target, H("color", Color.red, "withchildren", false));
            Assert.AreEqual(1, TweenDriver.CountTweens(), "withchildren false: the target alone");
        });
        var froms = new[] {
            new { table = H("opacity", 0), now = new Color(1, 1, 1, 0), gone = "opacity", kept = "", end = Color.white },
            // The opacity left in the table is the end alpha of the colour tween.
            new { table = H("delta", 0.25f, "opacity", 0.5f), now = new Color(1, 1, 1, 0.25f), gone = "delta", kept = "opacity",
                  end = new Color(1, 1, 1, 0.5f) },
            new { table = H("r", 0, "g", 0.5f), now = new Color(0, 0.5f, 1, 1), gone = "", kept = "", end = Color.white },
        };
        foreach (var f in froms)
        {
            TweenTestKit.InFrames(made =>
            {
                GameObject lamp = TweenTestKit.Make(made, "Lamp");
                lamp.AddComponent("Light");
                ((Light)lamp.light).color = Color.white;
                TweenDriver.StartColorFrom(lamp, f.table);
                Assert.IsTrue(((Light)lamp.light).color == f.now, "the start colour at once: " + ((Light)lamp.light).color);
                Hashtable launched = Launched(lamp);
                Assert.IsTrue((Color)launched["color"] == Color.white, "going back to white");
                Assert.IsTrue(f.gone == "" || !launched.Contains(f.gone), f.gone + " taken out");
                Assert.IsTrue(f.kept == "" || launched.Contains(f.kept), f.kept + " kept");
                TweenTestKit.Frames(70);
                Assert.IsTrue(((Light)lamp.light).color == f.end, "at the end: " + ((Light)lamp.light).color);
            });
        }
        TweenTestKit.InFrames(made =>
        {
            GameObject a = TweenTestKit.Make(made, "A"), b = TweenTestKit.Make(made, "B");
            foreach (GameObject g in new[] { a, b })
            {
                g.AddComponent("Light");
                ((Light)g.light).color = Color.white;
            }
            TweenDriver.StartFadeFrom(a, 0, 1);
            TweenDriver.StartColorFrom(b, H("opacity", 0, "duration", 1));
            for (int i = 0; i < 4; ++i)
            {
                TweenTestKit.Frames(17);
                Assert.IsTrue(((Light)a.light).color == ((Light)b.light).color, "a fade from is the colour from of its table");
            }
        });
    }
}
