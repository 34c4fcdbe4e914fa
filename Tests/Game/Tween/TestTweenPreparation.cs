using System;
using System.Collections;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// What the preparations capture at a tween's first start: start and end values, durations from
// rates, the spline of a slide along waypoints.
public static class TestTweenPreparation
{
    static Hashtable H(params object[] pairs)
    {
        return TweenDriver.Hash(pairs);
    }

    // The tween started by the launch on a fresh object, held after its first frame.
    static TweenDriver Started(List<GameObject> made, Action<GameObject> setUp, Action<GameObject, Hashtable> launch, Hashtable table)
    {
        GameObject g = TweenTestKit.Make(made, "Prepared");
        g.AddComponent("TweenRecorder");
        if (setUp != null)
            setUp(g);
        launch(g, table);
        TweenTestKit.Frames(1);
        TweenDriver tween = TweenTestKit.TweensOn(g)[0];
        TweenDriver.PauseTweens(g);
        return tween;
    }

    public static void QuantityColourAndSoundPreparations()
    {
        var durations = new[] {
            new { table = H("origin", 0, "goal", 10, "rate", 5, "duration", 9), duration = 2f },
            new { table = H("origin", 10, "goal", 0, "rate", 5), duration = 2f },
            new { table = H("origin", Vector2.zero, "goal", new Vector2(3, 4), "rate", 1), duration = 5f },
            new { table = H("origin", Vector3.zero, "goal", new Vector3(0, 3, 4), "rate", 2), duration = 2.5f },
            new { table = H("origin", 1, "goal", 2, "rate", 0), duration = float.PositiveInfinity },
            new { table = H("origin", new Rect(0, 0, 1, 1), "goal", new Rect(0, 0, 9, 9), "rate", 1, "duration", 3), duration = 3f },
            new { table = H("origin", Color.black, "goal", Color.white, "rate", 1, "duration", 3), duration = 3f },
        };
        foreach (var c in durations)
        {
            TweenTestKit.InFrames(made =>
            {
                c.table["onstep"] = "SteppedWith";
                TweenDriver tween = Started(made, null, TweenDriver.StartQuantity, c.table);
                Assert.AreEqual(c.duration, tween.duration, tween.mode + " quantity from its rate");
            });
        }
        TweenTestKit.InFrames(made =>
        {
            // An endless tween stays at its start.
            TweenDriver endless = Started(made, null, TweenDriver.StartQuantity, H("origin", 1, "goal", 2, "rate", 0, "onstep", "SteppedWith"));
            TweenDriver.ResumeTweens(endless.gameObject);
            TweenTestKit.Frames(5);
            Assert.AreEqual(1f, endless.floats[2], "a rate of 0 keeps the start");
        });
        var colours = new[] {
            new { table = H("color", Color.red, "r", 0.5f), end = Color.red },
            new { table = H("color", Color.red, "opacity", 0.5f), end = new Color(1, 0, 0, 0.5f) },
            new { table = H("delta", 0.2f, "opacity", 0.7f), end = new Color(1, 1, 1, 0.2f) },
            new { table = H("g", 0.5f), end = new Color(1, 0.5f, 1, 1) },
        };
        foreach (var c in colours)
        {
            TweenTestKit.InFrames(made =>
            {
                TweenDriver tween = Started(made, g => { g.AddComponent("Light"); ((Light)g.light).color = Color.white; },
                                            TweenDriver.StartColor, c.table);
                Assert.AreEqual(1, tween.colors.GetLength(0), "a light is one row");
                Assert.IsTrue(tween.colors[0, 0] == Color.white && tween.colors[0, 1] == c.end,
                              "from white to " + c.end + ", not " + tween.colors[0, 1]);
            });
        }
        TweenTestKit.InFrames(made =>
        {
            TweenDriver bare = Started(made, null, TweenDriver.StartColor, H("color", Color.red));
            Assert.IsTrue(bare.colors.GetLength(0) == 1 && bare.colors[0, 0] == new Color(0, 0, 0, 0), "no holder: one zero row");
            TweenDriver.ResumeTweens(bare.gameObject);
            TweenTestKit.Frames(3);
            Assert.AreEqual(1, TweenDriver.CountTweens(), "and it runs");

            TweenDriver sound = Started(made, g => {
                AudioSource s = (AudioSource)g.AddComponentOfType(typeof(AudioSource));
                s.playOnAwake = false;
                s.volume = 0.5f;
            }, TweenDriver.StartSound, H("pitch", 2));
            Assert.IsTrue(sound.vec2s[1] == new Vector2(0.5f, 2) && sound.vec2s[0] == new Vector2(0.5f, 1), "only the pitch moves");
            Assert.IsTrue(sound.audioSource == sound.audio, "the object's own source");

            GameObject silent = TweenTestKit.Make(made, "Silent");
            TweenDriver.StartSound(silent, H("volume", 0));
            List<string> errors = TweenTestKit.Errors(() => TweenTestKit.Frames(1));
            Assert.AreEqual(1, errors.Count, "a sound tween without a source: one error at its start");
            TweenTestKit.Frames(2);
            Assert.AreEqual(0, TweenTestKit.TweensOn(silent).Length + TweenDriver.CountTweens(silent), "and it retires");
        });
    }

    public static void AimSlideAndScaleGoalPreparations()
    {
        TweenTestKit.InFrames(made =>
        {
            TweenDriver aim = Started(made, g => g.transform.eulerAngles = new Vector3(0, 350, 0), TweenDriver.StartAim,
                                      H("lookat", new Vector3(Mathf.Sin(10 * Mathf.Deg2Rad), 0, Mathf.Cos(10 * Mathf.Deg2Rad)) * 5));
            TweenTestKit.AreNear(new Vector3(0, 370, 0), aim.vec3s[1], 1e-3f, "350 to 10 degrees ends at 370");
            TweenTestKit.AreNear(new Vector3(0, 350, 0), aim.vec3s[0], 1e-3f, "from 350");

            TweenDriver only = Started(made, null, TweenDriver.StartAim, H("lookat", new Vector3(3, 4, 3), "onlyaxis", "y"));
            Assert.IsTrue(only.vec3s[1].x == only.vec3s[0].x && only.vec3s[1].z == only.vec3s[0].z && only.vec3s[1].y != only.vec3s[0].y,
                          "only y differs: " + TweenTestKit.Show(only.vec3s[1]));

            TweenDriver timed = Started(made, null, TweenDriver.StartAim, H("lookat", new Vector3(0, 0, -5), "rate", 90));
            TweenTestKit.AreNear(2, timed.duration, 1e-4f, "180 degrees at 90 a second");

            GameObject blind = TweenTestKit.Make(made, "Blind");
            Hashtable noLook = H("kind", "aim", "mode", "goal");
            Assert.AreEqual(1, TweenTestKit.Errors(() => { TweenDriver.Launch(blind, noLook); TweenTestKit.Frames(1); }).Count,
                            "an aim without a look target: one error");
            TweenTestKit.Frames(1);
            Assert.AreEqual(0, TweenTestKit.TweensOn(blind).Length + TweenDriver.CountTweens(blind), "retired");
        });
        var slides = new[] {
            new { table = H("position", new Vector3(3, 4, 0), "rate", 5), end = new Vector3(3, 4, 0), duration = 1f },
            new { table = H("x", 2), end = new Vector3(2, 0, 0), duration = 1f },
            new { table = H("x", 2, "facealong", true), end = new Vector3(2, 0, 0), duration = 1f },
        };
        foreach (var s in slides)
        {
            TweenTestKit.InFrames(made =>
            {
                TweenDriver slide = Started(made, null, TweenDriver.StartSlide, s.table);
                Assert.IsTrue(slide.vec3s[1] == s.end && slide.duration == s.duration, "slide to " + TweenTestKit.Show(slide.vec3s[1]));
                Assert.AreEqual(s.table.Contains("facealong"), slide.args.Contains("lookat") && (Vector3)slide.args["lookat"] == s.end,
                                "facing along: the table looks at the end");
            });
        }
        TweenTestKit.InFrames(made =>
        {
            TweenDriver factor = Started(made, g => g.transform.eulerAngles = new Vector3(0, 90, 0), TweenDriver.StartSlideFactor,
                                         H("delta", new Vector3(1, 0, 0)));
            Assert.IsTrue(factor.vec3s[1] - factor.vec3s[0] == new Vector3(1, 0, 0), "a factor slide differs by its delta in world space");

            TweenDriver scale = Started(made, null, TweenDriver.StartScale, H("y", 3, "rate", 4));
            Assert.IsTrue(scale.vec3s[1] == new Vector3(1, 3, 1) && scale.duration == 0.5f, "scale goal from y and its rate");
        });
    }

    static string Points(Vector3[] points)
    {
        return string.Join(" ", Array.ConvertAll(points, p => p.x + "," + p.y + "," + p.z));
    }

    public static void WaypointPreparations()
    {
        Vector3 a = new Vector3(0, 0, 0), b = new Vector3(2, 0, 0), c = new Vector3(2, 2, 0);
        var cases = new[] {
            new { at = a, table = H("waypoints", new[] { a, b, c }), points = "-2,0,0 0,0,0 2,0,0 2,2,0 2,4,0" },
            new { at = a, table = H("waypoints", new[] { b, c }), points = "-2,0,0 0,0,0 2,0,0 2,2,0 2,4,0" },
            new { at = a, table = H("waypoints", new[] { b, c }, "reachstart", false), points = "2,-2,0 2,0,0 2,2,0 2,4,0" },
            new { at = a, table = H("waypoints", new[] { a, b, c, a }), points = "2,2,0 0,0,0 2,0,0 2,2,0 0,0,0 2,0,0" },
            new { at = a, table = H("waypoints", new[] { a, new Vector3(10, 0, 0) }, "rate", 10), points = "-10,0,0 0,0,0 10,0,0 20,0,0" },
        };
        foreach (var s in cases)
        {
            TweenTestKit.InFrames(made =>
            {
                TweenDriver slide = Started(made, g => g.transform.position = s.at, TweenDriver.StartSlide, s.table);
                Assert.AreEqual(s.points, Points(slide.vec3s), "the spline's points");
                Assert.AreEqual(s.points, Points(slide.path.points), "the path holds them");
                if (s.table.Contains("rate"))
                    TweenTestKit.AreNear(1, slide.duration, 1e-4f, "10 units at 10 a second");
            });
        }
        TweenTestKit.InFrames(made =>
        {
            GameObject g = TweenTestKit.Make(made, "OnePoint");
            g.transform.position = b;
            List<string> errors = TweenTestKit.Errors(() => {
                TweenDriver.StartSlide(g, H("waypoints", new[] { b }));
                TweenTestKit.Frames(1);
            });
            Assert.AreEqual(1, errors.Count, "one waypoint: one error");
            TweenTestKit.Frames(2);
            Assert.IsTrue(g.transform.position == b && TweenDriver.CountTweens() == 0, "nothing moves and the tween retires");
        });
    }

    public static void RelativeSpinJitterAndKickPreparations()
    {
        var spins = new[] {
            new { from = 10f, to = 350f, end = -10f }, new { from = 350f, to = 10f, end = 370f },
            new { from = 0f, to = 180f, end = 180f }, new { from = 0f, to = 600f, end = 240f },
        };
        foreach (var s in spins)
        {
            TweenTestKit.InFrames(made =>
            {
                TweenDriver spin = Started(made, g => g.transform.localEulerAngles = new Vector3(s.from, 0, 0), TweenDriver.StartSpin,
                                           H("rotation", new Vector3(s.to, 0, 0), "uselocal", true));
                TweenTestKit.AreNear(s.end, spin.vec3s[1].x, 1e-3f, "spin from " + s.from + " to " + s.to);
            });
        }
        var amounts = new[] {
            new { launch = (Action<GameObject, Hashtable>)TweenDriver.StartSpinFactor, table = H("x", 0.5f), end = new Vector3(180, 0, 0), duration = 1f },
            new { launch = (Action<GameObject, Hashtable>)TweenDriver.StartScaleOffset, table = H("delta", new Vector3(3, 4, 0), "rate", 2.5f), end = new Vector3(4, 5, 1), duration = 2f },
            new { launch = (Action<GameObject, Hashtable>)TweenDriver.StartScaleFactor, table = H("x", 0), end = new Vector3(0, 1, 1), duration = 1f },
            new { launch = (Action<GameObject, Hashtable>)TweenDriver.StartScaleFactor, table = H("delta", new Vector3(2, 2, 2), "x", 5), end = new Vector3(2, 2, 2), duration = 1f },
            new { launch = (Action<GameObject, Hashtable>)TweenDriver.StartScaleOffset, table = H("delta", Vector3.zero, "rate", 3), end = Vector3.one, duration = 0f },
            new { launch = (Action<GameObject, Hashtable>)TweenDriver.StartJitterPosition, table = H("y", 2, "rate", 9), end = new Vector3(0, 2, 0), duration = 1f },
            new { launch = (Action<GameObject, Hashtable>)TweenDriver.StartKickRotation, table = H("y", 2, "rate", 9), end = new Vector3(0, 2, 0), duration = 1f },
        };
        foreach (var s in amounts)
        {
            TweenTestKit.InFrames(made =>
            {
                TweenDriver tween = Started(made, null, s.launch, s.table);
                Assert.IsTrue(tween.vec3s[1] == s.end, tween.kind + " " + tween.mode + ": end " + TweenTestKit.Show(tween.vec3s[1]));
                Assert.AreEqual(s.duration, tween.duration, tween.kind + " " + tween.mode + ": duration");
            });
        }
        TweenTestKit.InFrames(made =>
        {
            GameObject mark = TweenTestKit.Make(made, "Mark"), parent = TweenTestKit.Make(made, "Parent");
            mark.transform.eulerAngles = new Vector3(0, 40, 0);
            parent.transform.eulerAngles = new Vector3(0, 30, 0);
            TweenDriver spin = Started(made, g => { g.transform.parent = parent.transform; g.transform.localEulerAngles = new Vector3(0, 5, 0); },
                                       TweenDriver.StartSpin, H("rotation", mark.transform, "uselocal", true));
            TweenTestKit.AreNear(new Vector3(0, 5, 0), spin.vec3s[0], 1e-3f, "from the local angles");
            TweenTestKit.AreNear(new Vector3(0, 40, 0), spin.vec3s[1], 1e-3f, "to the transform's world angles");
        });
    }
}
