using System;
using System.Collections;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The tween runtime in the real player loop on frames of 1/60 s: clock, completion, repeats,
// callbacks, conflicts, enumerated settings, delays and the registry.
public static class TestTweenRuntime
{
    static Hashtable Counter(GameObject receiver, float duration)
    {
        return TweenDriver.Hash("origin", 0, "goal", 10, "duration", duration, "onstep", "SteppedWith", "onfinish", "Finished",
                                "onbegin", "Began", "onstephost", receiver, "onfinishhost", receiver, "onbeginhost", receiver);
    }

    // Fraction 0 on the first step, about a second of frames, then exactly the end once more at
    // completion with the finish message; the component and its table go with that frame.
    public static void ADurationOfOneSecondRunsItsFramesAndFinishesOnce()
    {
        TweenTestKit.InFrames(made =>
        {
            GameObject host = TweenTestKit.Make(made, "Counter");
            host.AddComponent("TweenRecorder");
            TweenDriver.StartQuantity(host, Counter(host, 1));
            Assert.AreEqual(1, TweenDriver.CountTweens(), "registered at the launch");
            int frames = 0;
            while (TweenRecorder.Of("Finished").Count == 0 && frames < 100)
            {
                TweenTestKit.Frames(1);
                ++frames;
            }
            Assert.IsTrue(frames == 61 || frames == 62, "finished after about a second of frames, not " + frames);
            List<string> steps = TweenRecorder.Of("Stepped");
            Assert.AreEqual("Stepped:Counter:0", steps[0], "the first step applies fraction 0");
            TweenTestKit.AreNear(10f * (frames - 2) / 60, StepValue(steps[steps.Count - 2]), 1e-3f, "the last running step");
            Assert.AreEqual("Stepped:Counter:10", steps[steps.Count - 1], "completion reports the end itself");
            Assert.AreEqual(frames, steps.Count, "a step each frame before the last, which completes with one more");
            Assert.AreEqual(1, TweenRecorder.Of("Began").Count, "one begin");
            Assert.AreEqual(1, TweenRecorder.Of("Finished").Count, "one finish");
            Assert.AreEqual(0, TweenDriver.CountTweens(), "the table left the registry");
            TweenTestKit.Frames(1);
            Assert.AreEqual(0, TweenTestKit.TweensOn(host).Length, "the component is gone after that frame");
            Assert.AreEqual(1, TweenRecorder.Of("Finished").Count, "and nothing more is heard");
        });
    }

    static float StepValue(string line)
    {
        return float.Parse(line.Substring(line.LastIndexOf(':') + 1), System.Globalization.CultureInfo.InvariantCulture);
    }

    // Duration 0: the first step applies fraction 0, the next frame completes at the end.
    public static void ADurationOfZeroCompletesOnTheSecondFrame()
    {
        TweenTestKit.InFrames(made =>
        {
            GameObject host = TweenTestKit.Make(made, "Counter");
            host.AddComponent("TweenRecorder");
            TweenDriver.StartQuantity(host, Counter(host, 0));
            TweenTestKit.Frames(1);
            Assert.AreEqual("Stepped:Counter:0", string.Join(",", TweenRecorder.Of("Stepped").ToArray()), "fraction 0 first");
            TweenTestKit.Frames(1);
            Assert.AreEqual("Stepped:Counter:0,Stepped:Counter:10", string.Join(",", TweenRecorder.Of("Stepped").ToArray()),
                            "then the end");
            Assert.AreEqual(1, TweenRecorder.Of("Finished").Count, "finished on the second frame");
        });
    }

    static Hashtable Grow(float to, object repeat)
    {
        return TweenDriver.Hash("scale", new Vector3(to, to, to), "duration", 0.5f, "easecurve", TweenDriver.EaseCurve.Linear,
                                "repeatmode", repeat, "onbegin", "Began", "onfinish", "Finished");
    }

    // Restart jumps back to the start and runs again; bounce runs back from 1 to 0. Begin and
    // finish are heard on every run; the captured start and end stay those of the first start.
    public static void RestartAndBounceRepeatWithTheFirstStartsValues()
    {
        var cases = new[] {
            new { repeat = TweenDriver.RepeatMode.Restart, afterFirst = 1f, afterSecond = 1f },
            new { repeat = TweenDriver.RepeatMode.Bounce, afterFirst = 3f, afterSecond = 1f },
        };
        foreach (var c in cases)
        {
            TweenTestKit.InFrames(made =>
            {
                GameObject host = TweenTestKit.Make(made, "Grower");
                host.AddComponent("TweenRecorder");
                TweenDriver.StartScale(host, Grow(3, c.repeat));
                float lowest, highest;
                List<float> ends = TweenTestKit.ScaleAtEachFinish(host, 2, 70, out lowest, out highest);
                Assert.AreEqual(2, ends.Count, c.repeat + ": two runs in 70 frames of 0.5 s each");
                Assert.AreEqual(c.afterFirst, ends[0], c.repeat + ": the scale after the first run");
                Assert.AreEqual(c.afterSecond, ends[1], c.repeat + ": after the second");
                Assert.IsTrue(lowest >= 1 && highest <= 3, c.repeat + ": within the start and the end");
                Assert.IsTrue(TweenRecorder.Of("Began").Count >= 2, c.repeat + ": begun on every run");
                Assert.AreEqual(1, TweenDriver.CountTweens(), c.repeat + ": still registered");
            });
        }
    }

    // A second launch equal to a running one but for its id retires itself at its start; one of
    // the same kind and mode with another value retires the running one. A quantity tween met in
    // the components ends the check.
    public static void ConflictingLaunchesOfOneKindAndMode()
    {
        var cases = new[] {
            new { quantityFirst = false, second = 3f, left = new[] { 3f }, scale = 3f },
            new { quantityFirst = false, second = 2f, left = new[] { 2f }, scale = 2f },
            new { quantityFirst = true, second = 3f, left = new[] { 2f, 3f }, scale = 3f },
        };
        foreach (var c in cases)
        {
            TweenTestKit.InFrames(made =>
            {
                GameObject host = TweenTestKit.Make(made, "Conflicts");
                host.AddComponent("TweenRecorder");
                if (c.quantityFirst)
                    TweenDriver.StartQuantity(host, TweenDriver.Hash("origin", 0, "goal", 1, "onstep", "SteppedWith", "duration", 5));
                Hashtable first = TweenDriver.Hash("scale", new Vector3(2, 2, 2), "duration", 0.5f);
                TweenDriver.StartScale(host, first);
                TweenTestKit.Frames(1);
                TweenDriver.StartScale(host, TweenDriver.Hash("scale", new Vector3(c.second, c.second, c.second), "duration", 0.5f));
                TweenTestKit.Frames(2);
                var goals = new List<float>();
                foreach (TweenDriver tween in TweenTestKit.TweensOn(host))
                    if (tween.kind == "scale")
                        goals.Add(tween.vec3s[1].x);
                Assert.AreEqual(string.Join(",", Array.ConvertAll(c.left, v => v.ToString())),
                                string.Join(",", goals.ConvertAll(v => v.ToString()).ToArray()), "scale tweens left");
                Assert.AreEqual(c.left.Length + (c.quantityFirst ? 1 : 0), TweenDriver.CountTweens(), "tables left");
                TweenTestKit.Frames(40);
                Assert.AreEqual(c.scale, host.transform.localScale.x, "the scale reached");
            });
        }
    }

    // Enumerated settings: the member, or its name in any letter case; a number (a float after
    // normalisation), an unknown name or a curve without a function for the kind gives a warning
    // and the default, and the tween runs.
    public static void EnumeratedSettingsAcceptMembersAndNamesOnly()
    {
        var cases = new[] {
            new { key = "easecurve", value = (object)"sineinout", warned = false, curve = TweenDriver.EaseCurve.SineInOut, repeat = TweenDriver.RepeatMode.Once },
            new { key = "easeCurve", value = (object)"SINEINOUT", warned = false, curve = TweenDriver.EaseCurve.SineInOut, repeat = TweenDriver.RepeatMode.Once },
            new { key = "easecurve", value = (object)(TweenDriver.EaseCurve)14, warned = false, curve = TweenDriver.EaseCurve.SineInOut, repeat = TweenDriver.RepeatMode.Once },
            new { key = "easecurve", value = (object)14, warned = true, curve = TweenDriver.EaseCurve.ExpoOut, repeat = TweenDriver.RepeatMode.Once },
            new { key = "easecurve", value = (object)"Wobble", warned = true, curve = TweenDriver.EaseCurve.ExpoOut, repeat = TweenDriver.RepeatMode.Once },
            new { key = "easecurve", value = (object)"Kick", warned = true, curve = TweenDriver.EaseCurve.ExpoOut, repeat = TweenDriver.RepeatMode.Once },
            new { key = "easecurve", value = (object)(TweenDriver.EaseCurve)40, warned = true, curve = TweenDriver.EaseCurve.ExpoOut, repeat = TweenDriver.RepeatMode.Once },
            new { key = "repeatmode", value = (object)"bounce", warned = false, curve = TweenDriver.EaseCurve.ExpoOut, repeat = TweenDriver.RepeatMode.Bounce },
            new { key = "repeatmode", value = (object)2, warned = true, curve = TweenDriver.EaseCurve.ExpoOut, repeat = TweenDriver.RepeatMode.Once },
            new { key = "repeatmode", value = (object)(TweenDriver.RepeatMode)7, warned = true, curve = TweenDriver.EaseCurve.ExpoOut, repeat = TweenDriver.RepeatMode.Once },
        };
        foreach (var c in cases)
        {
            TweenTestKit.InFrames(made =>
            {
                GameObject host = TweenTestKit.Make(made, "Settings");
                string what = c.key + " = " + c.value + " (" + c.value.GetType().Name + ")";
                List<string> warnings = TweenTestKit.Warnings(() =>
                    TweenDriver.StartScale(host, TweenDriver.Hash("scale", Vector3.one * 2, c.key, c.value)));
                Assert.AreEqual(c.warned ? 1 : 0, warnings.Count, what + ": warnings");
                TweenDriver tween = TweenTestKit.TweensOn(host)[0];
                Assert.AreEqual(c.curve, tween.curve, what + ": curve");
                Assert.AreEqual(c.repeat, tween.repeat, what + ": repeat");
                TweenTestKit.Frames(3);
                Assert.IsTrue(host.transform.localScale.x > 1, what + ": the tween runs");
            });
        }
    }

    // A pause 0.5 s into a start delay of 2 s keeps the other 1.5 s for after the resume; a
    // paused running tween keeps its fraction while scaled time passes.
    public static void PausesKeepTheDelayLeftAndTheFraction()
    {
        TweenTestKit.InFrames(made =>
        {
            GameObject host = TweenTestKit.Make(made, "Delayed");
            host.AddComponent("TweenRecorder");
            TweenDriver.StartScale(host, TweenDriver.Hash("scale", Vector3.one * 2, "startdelay", 2, "onbegin", "Began"));
            TweenTestKit.Frames(31);
            TweenDriver.PauseTweens(host);
            TweenTestKit.Frames(60);
            Assert.AreEqual(0, TweenRecorder.Of("Began").Count, "not begun while paused");
            TweenDriver.ResumeTweens(host);
            int frames = 0;
            while (TweenRecorder.Of("Began").Count == 0 && frames < 200)
            {
                TweenTestKit.Frames(1);
                ++frames;
            }
            Assert.IsTrue(Mathf.Abs(frames - 90) <= 2, "begun 1.5 s after the resume, not after " + frames + " frames");

            GameObject runner = TweenTestKit.Make(made, "Running");
            TweenDriver.StartScale(runner, TweenDriver.Hash("scale", Vector3.one * 3, "easecurve", "Linear"));
            TweenTestKit.Frames(31);
            TweenDriver tween = TweenTestKit.TweensOn(runner)[0];
            float fraction = tween.fraction, scale = runner.transform.localScale.x;
            TweenDriver.PauseTweens(runner);
            TweenTestKit.Frames(60);
            Assert.AreEqual(fraction, tween.fraction, "the fraction stays while paused");
            Assert.AreEqual(scale, runner.transform.localScale.x, "and so does the scale");
            TweenDriver.ResumeTweens(runner);
            TweenTestKit.Frames(1);
            TweenTestKit.AreNear(fraction + 1 / 60f, tween.fraction, 1e-5f, "it goes on from there");
        });
    }

    // A real-time tween counts the real time it was paused for when it is resumed.
    public static void ARealTimeTweenJumpsByThePausedRealTime()
    {
        TweenTestKit.InFrames(made =>
        {
            GameObject host = TweenTestKit.Make(made, "RealTime");
            TweenDriver.StartScale(host, TweenDriver.Hash("scale", Vector3.one * 11, "duration", 10, "realtime", true,
                                                          "easecurve", "Linear"));
            // The watch spans the frame before the pause and the one after it, whatever a loaded
            // machine makes them last.
            var watch = System.Diagnostics.Stopwatch.StartNew();
            TweenTestKit.Frames(2);
            TweenDriver.PauseTweens(host);
            float before = TweenTestKit.TweensOn(host)[0].elapsed;
            System.Threading.Thread.Sleep(300);
            TweenDriver.ResumeTweens(host);
            TweenTestKit.Frames(1);
            double around = watch.Elapsed.TotalSeconds;
            float jump = TweenTestKit.TweensOn(host)[0].elapsed - before;
            Assert.IsTrue(jump >= 0.29f && jump <= around + 0.001, "the paused 0.3 s counted: " + jump + " s of the " + around + " s around it");
        });
    }

    // Callbacks: a receiver other than the host with an argument; copies a colour tween gives
    // its children never call back; a callback that is no text stops the tween whole.
    public static void CallbackReceiversArgumentsAndSilentCopies()
    {
        TweenTestKit.InFrames(made =>
        {
            GameObject parent = TweenTestKit.Make(made, "Parent"), listener = TweenTestKit.Make(made, "Listener");
            GameObject child = TweenTestKit.Make(made, "Child");
            child.transform.parent = parent.transform;
            foreach (GameObject g in new[] { parent, child, listener })
                g.AddComponent("TweenRecorder");
            TweenDriver.StartColor(parent, TweenDriver.Hash("color", Color.red, "duration", 0.1f, "onbegin", "Began",
                                                            "onfinish", "FinishedWith", "onfinishhost", listener,
                                                            "onfinisharg", "done"));
            Assert.AreEqual(2, TweenDriver.CountTweens(), "the parent's tween and its child's");
            TweenTestKit.Frames(10);
            Assert.AreEqual("Began:Parent:,Finished:Listener:done", string.Join(",", TweenRecorder.heard.ToArray()),
                            "only the parent's tween calls back, the finish to the listener with its argument");

            GameObject host = TweenTestKit.Make(made, "BadCallback");
            TweenDriver.StartScale(host, TweenDriver.Hash("scale", Vector3.one * 2, "onstep", "Stepped"));
            TweenTestKit.Frames(2);
            Hashtable table = TweenTestKit.TweensOn(host)[0].args;
            table["onstep"] = 5f;
            List<string> errors = TweenTestKit.Errors(() => TweenTestKit.Frames(2));
            Assert.AreEqual(1, errors.Count, "one error for the callback that is no text");
            Assert.AreEqual(0, TweenTestKit.TweensOn(host).Length, "the tween is gone");
            Assert.IsFalse(TweenDriver.tweens.Contains(table), "and so is its table");
        });
    }

    public static void AComponentAddedWithoutATableReportsAndGoes()
    {
        TweenTestKit.InFrames(made =>
        {
            GameObject host = TweenTestKit.Make(made, "Stray");
            List<string> errors = TweenTestKit.Errors(() => host.AddComponent("TweenDriver"));
            Assert.AreEqual(1, errors.Count, "one error");
            Assert.Contains("no table", errors[0], "it says why");
            TweenTestKit.Frames(2);
            Assert.AreEqual(0, TweenTestKit.TweensOn(host).Length, "and destroys itself");
        });
    }

    public static void TablesHashNormaliseAndIds()
    {
        Hashtable twice = TweenDriver.Hash("a", 1, "b", 2, "a", 3);
        Assert.AreEqual(2, twice.Count, "a key given twice is one entry");
        Assert.AreEqual(3, twice["a"], "with the later value");
        Assert.AreEqual(1, TweenTestKit.Errors(() => Assert.IsNull(TweenDriver.Hash("a", 1, "b"), "odd count")).Count, "odd count: an error");

        Hashtable mixed = TweenDriver.Hash("Duration", 2, "EaseCurve", "Linear", "delay", 0.5);
        Hashtable normal = TweenDriver.NormalizeArgs(mixed);
        Assert.AreEqual(2f, normal["duration"], "keys lower-cased, integers floats");
        Assert.AreEqual(0.5f, normal["delay"], "doubles floats");
        Assert.AreEqual(2f, mixed["Duration"], "the caller's numbers are converted in place");
        Assert.IsTrue(mixed.Contains("Duration") && !mixed.Contains("duration"), "the caller's keys stay");

        Hashtable clash = TweenDriver.Hash("scale", 1, "Scale", 2);
        List<string> errors = TweenTestKit.Errors(() => Assert.IsNull(TweenDriver.NormalizeArgs(clash), "a clash is refused"));
        Assert.AreEqual(1, errors.Count, "one error");
        Assert.IsTrue(errors[0].Contains("\"scale\"") && errors[0].Contains("\"Scale\""), "naming both keys: " + errors[0]);

        const string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz012345678";
        var seen = new HashSet<char>();
        for (int i = 0; i < 400; ++i)
        {
            string id = TweenDriver.MakeId();
            Assert.AreEqual(15, id.Length, "15 characters");
            foreach (char c in id)
                seen.Add(c);
        }
        Assert.IsFalse(seen.Contains('8'), "the alphabet's last character never occurs");
        foreach (char c in seen)
            Assert.IsTrue(alphabet.IndexOf(c) >= 0, "from the alphabet: " + c);
        Assert.IsTrue(seen.Count > 50, "the others do");
    }

    public static void DefaultsAreReadAtEachLaunch()
    {
        float duration = TweenDefaults.duration, factor = TweenDefaults.stepFactor;
        try
        {
            TweenTestKit.InFrames(made =>
            {
                GameObject host = TweenTestKit.Make(made, "Defaults");
                TweenDriver.StartScale(host, TweenDriver.Hash("scale", Vector3.one * 2));
                TweenDefaults.duration = 4;
                TweenDriver.StartScaleOffset(host, TweenDriver.Hash("delta", Vector3.one));
                TweenDriver[] tweens = TweenTestKit.TweensOn(host);
                Assert.AreEqual(1f, tweens[0].duration, "launched before the change");
                Assert.AreEqual(4f, tweens[1].duration, "launched after it");
                Assert.AreEqual(TweenDriver.EaseCurve.ExpoOut, tweens[0].curve, "the default curve");
                Assert.AreEqual(1, tweens[0].coordSpace, "own axes");
                TweenDefaults.stepFactor = 0.2f;
                Assert.AreEqual(0.05f, TweenDefaults.stepTime, "the step time was computed once");
            });
        }
        finally
        {
            TweenDefaults.duration = duration;
            TweenDefaults.stepFactor = factor;
        }
    }
}
