using System;
using System.Collections;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// Every kind and mode of the dispatch: launched by its table form (and its positional form
// where it has one), it steps, repeats, calls back, pauses, resumes and stops.
public static class TestTweenKinds
{
    sealed class Row
    {
        public string name;
        public Action<GameObject, Hashtable> launch;
        public object[] pairs;
        public Action<GameObject> positional;
        public Func<GameObject, string> probe;
    }

    static string Pose(GameObject g)
    {
        Transform t = g.transform;
        return TweenTestKit.Show(t.position) + TweenTestKit.Show(t.eulerAngles) + TweenTestKit.Show(t.localScale);
    }

    static string LightColor(GameObject g)
    {
        return ((Light)g.light).color.ToString();
    }

    static string Sound(GameObject g)
    {
        return g.audio.volume.ToString("R") + "/" + g.audio.pitch.ToString("R");
    }

    static string LastValue(GameObject g)
    {
        List<string> steps = TweenRecorder.Of("Stepped");
        return steps.Count == 0 ? "" : steps[steps.Count - 1] + "#" + steps.Count;
    }

    static Row R(string name, Action<GameObject, Hashtable> launch, Func<GameObject, string> probe, Action<GameObject> positional,
                 params object[] pairs)
    {
        return new Row { name = name, launch = launch, pairs = pairs, positional = positional, probe = probe };
    }

    static readonly Vector3 kOne = new Vector3(1, 2, 3);

    static Row[] Rows()
    {
        Vector3[] waypoints = { new Vector3(0, 0, 0), new Vector3(2, 1, 0), new Vector3(4, 0, 1) };
        return new[] {
            R("quantity float", TweenDriver.StartQuantity, LastValue, null, "origin", 0, "goal", 10, "onstep", "SteppedWith"),
            R("quantity vector2", TweenDriver.StartQuantity, LastValue, null, "origin", Vector2.zero, "goal", new Vector2(3, 4), "onstep", "SteppedWith"),
            R("quantity vector3", TweenDriver.StartQuantity, LastValue, null, "origin", Vector3.zero, "goal", kOne, "onstep", "SteppedWith"),
            R("quantity color", TweenDriver.StartQuantity, LastValue, null, "origin", Color.black, "goal", Color.white, "onstep", "SteppedWith"),
            R("quantity rect", TweenDriver.StartQuantity, LastValue, null, "origin", new Rect(0, 0, 1, 1), "goal", new Rect(2, 2, 4, 4), "onstep", "SteppedWith"),
            R("color goal", TweenDriver.StartColor, LightColor, g => TweenDriver.StartColor(g, Color.red, 0.2f), "color", Color.red),
            R("color from", TweenDriver.StartColorFrom, LightColor, g => TweenDriver.StartColorFrom(g, Color.red, 0.2f), "color", Color.red),
            R("fade", TweenDriver.StartFade, LightColor, g => TweenDriver.StartFade(g, 0, 0.2f), "opacity", 0),
            R("fade from", TweenDriver.StartFadeFrom, LightColor, g => TweenDriver.StartFadeFrom(g, 0, 0.2f), "opacity", 0),
            R("sound goal", TweenDriver.StartSound, Sound, g => TweenDriver.StartSound(g, 0.2f, 2, 0.2f), "volume", 0.2f, "pitch", 2),
            R("sound from", TweenDriver.StartSoundFrom, Sound, g => TweenDriver.StartSoundFrom(g, 0.2f, 2, 0.2f), "volume", 0.2f),
            R("slide waypoints", TweenDriver.StartSlide, Pose, null, "waypoints", waypoints),
            R("slide from waypoints", TweenDriver.StartSlideFrom, Pose, null, "waypoints", waypoints),
            R("slide goal", TweenDriver.StartSlide, Pose, g => TweenDriver.StartSlide(g, kOne, 0.2f), "position", kOne),
            R("slide from", TweenDriver.StartSlideFrom, Pose, g => TweenDriver.StartSlideFrom(g, kOne, 0.2f), "position", kOne),
            R("slide factor", TweenDriver.StartSlideFactor, Pose, g => TweenDriver.StartSlideFactor(g, kOne, 0.2f), "delta", kOne),
            R("slide offset", TweenDriver.StartSlideOffset, Pose, g => TweenDriver.StartSlideOffset(g, kOne, 0.2f), "delta", kOne),
            R("scale goal", TweenDriver.StartScale, Pose, g => TweenDriver.StartScale(g, kOne, 0.2f), "scale", kOne),
            R("scale from", TweenDriver.StartScaleFrom, Pose, g => TweenDriver.StartScaleFrom(g, kOne, 0.2f), "scale", kOne),
            R("scale factor", TweenDriver.StartScaleFactor, Pose, g => TweenDriver.StartScaleFactor(g, kOne, 0.2f), "delta", kOne),
            R("scale offset", TweenDriver.StartScaleOffset, Pose, g => TweenDriver.StartScaleOffset(g, kOne, 0.2f), "delta", kOne),
            R("spin goal", TweenDriver.StartSpin, Pose, g => TweenDriver.StartSpin(g, kOne * 20, 0.2f), "rotation", kOne * 20),
            R("spin from", TweenDriver.StartSpinFrom, Pose, g => TweenDriver.StartSpinFrom(g, kOne * 20, 0.2f), "rotation", kOne * 20),
            R("aim from", TweenDriver.StartAimFrom, Pose, g => TweenDriver.StartAimFrom(g, new Vector3(5, 5, 5), 0.2f), "lookat", new Vector3(5, 5, 5)),
            R("spin offset", TweenDriver.StartSpinOffset, Pose, g => TweenDriver.StartSpinOffset(g, kOne * 20, 0.2f), "delta", kOne * 20),
            R("spin factor", TweenDriver.StartSpinFactor, Pose, g => TweenDriver.StartSpinFactor(g, kOne * 0.1f, 0.2f), "delta", kOne * 0.1f),
            R("jitter position", TweenDriver.StartJitterPosition, Pose, g => TweenDriver.StartJitterPosition(g, kOne, 0.2f), "delta", kOne),
            R("jitter scale", TweenDriver.StartJitterScale, Pose, g => TweenDriver.StartJitterScale(g, kOne, 0.2f), "delta", kOne),
            R("jitter rotation", TweenDriver.StartJitterRotation, Pose, g => TweenDriver.StartJitterRotation(g, kOne * 20, 0.2f), "delta", kOne * 20),
            R("kick position", TweenDriver.StartKickPosition, Pose, g => TweenDriver.StartKickPosition(g, kOne, 0.2f), "delta", kOne),
            R("kick rotation", TweenDriver.StartKickRotation, Pose, g => TweenDriver.StartKickRotation(g, kOne * 20, 0.2f), "delta", kOne * 20),
            R("kick scale", TweenDriver.StartKickScale, Pose, g => TweenDriver.StartKickScale(g, kOne, 0.2f), "delta", kOne),
            R("aim goal", TweenDriver.StartAim, Pose, g => TweenDriver.StartAim(g, new Vector3(5, 5, 5), 0.2f), "lookat", new Vector3(5, 5, 5)),
        };
    }

    static GameObject Subject(List<GameObject> made)
    {
        GameObject g = TweenTestKit.Make(made, "Subject");
        g.AddComponent("TweenRecorder");
        g.AddComponent("Light");
        ((Light)g.light).color = Color.white;
        AudioSource source = (AudioSource)g.AddComponentOfType(typeof(AudioSource));
        source.playOnAwake = false;
        source.volume = 1;
        source.pitch = 1;
        g.transform.position = new Vector3(-1, 0.5f, 2);
        return g;
    }

    public static void EveryKindAndModeRunsRepeatsPausesAndStops()
    {
        foreach (Row row in Rows())
        {
            TweenTestKit.InFrames(made =>
            {
                GameObject g = Subject(made);
                Hashtable table = TweenDriver.Hash(row.pairs);
                table["duration"] = 0.2f;
                table["repeatmode"] = "Restart";
                table["onbegin"] = "Began";
                table["onfinish"] = "Finished";
                List<string> errors = TweenTestKit.Errors(() => row.launch(g, table));
                Assert.AreEqual(0, errors.Count, row.name + ": launched without errors (" + string.Join(" | ", errors.ToArray()) + ")");
                Assert.AreEqual(1, TweenDriver.CountTweens(), row.name + ": registered");
                TweenTestKit.Frames(1);
                string first = row.probe(g);
                TweenTestKit.Frames(5);
                Assert.IsFalse(first == row.probe(g), row.name + ": it steps (" + first + ")");
                Assert.AreEqual(1, TweenRecorder.Of("Began").Count, row.name + ": begun");
                TweenTestKit.Frames(25);
                Assert.IsTrue(TweenRecorder.Of("Finished").Count >= 2, row.name + ": finished and repeated");
                Assert.IsTrue(TweenRecorder.Of("Began").Count >= 2, row.name + ": begun again");
                TweenDriver.PauseTweens(g);
                TweenTestKit.Frames(1);
                string paused = row.probe(g);
                TweenTestKit.Frames(4);
                Assert.AreEqual(paused, row.probe(g), row.name + ": paused");
                TweenDriver.ResumeTweens(g);
                TweenTestKit.Frames(3);
                Assert.IsFalse(paused == row.probe(g), row.name + ": resumed");
                TweenDriver.StopTweens(g);
                TweenTestKit.Frames(1);
                string stopped = row.probe(g);
                TweenTestKit.Frames(3);
                Assert.AreEqual(stopped, row.probe(g), row.name + ": stopped");
                Assert.AreEqual(0, TweenTestKit.TweensOn(g).Length + TweenDriver.CountTweens(), row.name + ": gone");
            });
            if (row.positional == null)
                continue;
            TweenTestKit.InFrames(made =>
            {
                GameObject g = Subject(made);
                string before = row.probe(g);
                row.positional(g);
                Assert.AreEqual(1, TweenDriver.CountTweens(), row.name + " positional: registered");
                TweenTestKit.Frames(5);
                Assert.IsFalse(before == row.probe(g), row.name + " positional: it steps");
                TweenTestKit.Frames(20);
                Assert.AreEqual(0, TweenDriver.CountTweens(), row.name + " positional: done after its 0.2 s");
            });
        }
    }

    // A chime with a clip plays it once per run and lasts clip length / pitch; on an object
    // without an audio source it adds one that does not play on waking.
    public static void AChimeAddsItsSourceAndLastsItsClip()
    {
        TweenTestKit.InFrames(made =>
        {
            GameObject g = TweenTestKit.Make(made, "Chime");
            AudioClip clip = AudioClip.Create("chime", 44100 * 3, 1, 44100, false, false);
            try
            {
                TweenDriver.StartChime(g, TweenDriver.Hash("audioclip", clip, "pitch", 1.5f, "duration", 9));
                TweenTestKit.Frames(1);
                TweenDriver tween = TweenTestKit.TweensOn(g)[0];
                Assert.IsNotNull(g.audio, "a source was added");
                Assert.IsFalse(g.audio.playOnAwake, "that does not play on waking");
                Assert.AreEqual(clip, g.audio.clip, "with the clip");
                TweenTestKit.AreNear(2, tween.duration, 1e-6f, "3 s at pitch 1.5 last 2 s");
                Assert.IsNull(tween.mode, "a chime has no mode");
            }
            finally
            {
                TweenTestKit.Destroy(clip);
            }
        });
    }
}
