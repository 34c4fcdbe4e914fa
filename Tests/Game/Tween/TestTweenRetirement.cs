using System;
using System.Collections;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// A retired tween never steps, calls back or plays again.
public static class TestTweenRetirement
{
    // A duplicate that retires itself at its start prepares nothing and plays nothing: the
    // clip is heard once, from the first chime.
    public static void ADuplicateChimeRetiresBeforeItPlays()
    {
        TweenTestKit.InFrames(made =>
        {
            int rate = AudioSettings.outputSampleRate;
            GameObject g = TweenTestKit.Make(made, "Chimes");
            AudioClip clip = AudioClip.Create("chime", rate / 4, 1, rate, false, false,
                                              data => { for (int i = 0; i < data.Length; ++i) data[i] = 0.5f; });
            try
            {
                Hashtable table = TweenDriver.Hash("audioclip", clip, "duration", 1, "onbegin", "Began");
                g.AddComponent("TweenRecorder");
                TweenDriver.StartChime(g, table);
                TweenTestKit.Frames(1);
                TweenDriver.StartChime(g, table);
                TweenTestKit.Frames(1);
                AudioProbe.Mix(rate / 2);
                float[] mix = AudioProbe.TakeMix();
                float loudest = 0;
                foreach (float sample in mix)
                    loudest = Mathf.Max(loudest, Mathf.Abs(sample));
                TweenTestKit.AreNear(0.5f * 0.70710677f, loudest, 2e-3f, "one clip at a time, not two on top of each other");
                Assert.AreEqual(1, TweenDriver.CountTweens(), "the duplicate left the registry");
                TweenTestKit.Frames(1);
                Assert.AreEqual(1, TweenTestKit.TweensOn(g).Length, "and its component went");
                Assert.AreEqual(2, TweenRecorder.Of("Began").Count, "its begin was heard before it retired");
            }
            finally
            {
                TweenTestKit.Destroy(clip);
            }
        });
    }

    // A tween stopped by its own begin callback ends its start there: a chime plays nothing, a
    // scale never steps, neither finishes, and both leave the registry.
    public static void ATweenStoppedByItsBeginCallbackNeitherPlaysNorSteps()
    {
        TweenTestKit.InFrames(made =>
        {
            int rate = AudioSettings.outputSampleRate;
            AudioClip clip = AudioClip.Create("chime", rate / 4, 1, rate, false, false,
                                              data => { for (int i = 0; i < data.Length; ++i) data[i] = 0.5f; });
            try
            {
                GameObject chime = TweenTestKit.Make(made, "Stopped chime");
                chime.AddComponent("TweenRecorder");
                TweenDriver.StartChime(chime, TweenDriver.Hash("audioclip", clip, "duration", 1, "onbegin", "BeganAndStopped",
                                                               "onfinish", "Finished"));
                GameObject grower = TweenTestKit.Make(made, "Stopped scale");
                grower.AddComponent("TweenRecorder");
                TweenDriver.StartScale(grower, TweenDriver.Hash("scale", Vector3.one * 2, "duration", 0.1f, "onbegin",
                                                                "BeganAndStopped", "onstep", "Stepped", "onfinish", "Finished"));
                List<string> errors = TweenTestKit.Errors(() => TweenTestKit.Frames(10));
                Assert.AreEqual(0, errors.Count, "no error: " + string.Join("; ", errors.ToArray()));
                AudioProbe.Mix(rate / 2);
                float loudest = 0;
                foreach (float sample in AudioProbe.TakeMix())
                    loudest = Mathf.Max(loudest, Mathf.Abs(sample));
                Assert.AreEqual(0f, loudest, "the chime never played");
                Assert.AreEqual(2, TweenRecorder.Of("Began").Count, "both began");
                Assert.AreEqual(0, TweenRecorder.Of("Stepped").Count, "no step");
                Assert.AreEqual(0, TweenRecorder.Of("Finished").Count, "no finish");
                Assert.AreEqual(Vector3.one, grower.transform.localScale, "the scale is untouched");
                Assert.AreEqual(0, TweenDriver.CountTweens() + TweenTestKit.TweensOn(chime).Length + TweenTestKit.TweensOn(grower).Length,
                                "both retired and gone");
            }
            finally
            {
                TweenTestKit.Destroy(clip);
            }
        });
    }

    // A kind or mode outside the vocabulary retires the tween with an error instead of stepping
    // without a step routine.
    public static void AKindOrModeOutsideTheVocabularyRetires()
    {
        var tables = new[] {
            TweenDriver.Hash("kind", "wobble", "mode", "goal"),
            TweenDriver.Hash("kind", "scale", "mode", "sideways"),
            TweenDriver.Hash("mode", "goal"),
        };
        foreach (Hashtable table in tables)
        {
            TweenTestKit.InFrames(made =>
            {
                GameObject g = TweenTestKit.Make(made, "Odd");
                g.AddComponent("TweenRecorder");
                table["onfinish"] = "Finished";
                TweenDriver.Launch(g, table);
                List<string> errors = TweenTestKit.Errors(() => TweenTestKit.Frames(3));
                Assert.AreEqual(1, errors.Count, table["kind"] + "/" + table["mode"] + ": one error");
                Assert.AreEqual(0, TweenTestKit.TweensOn(g).Length + TweenDriver.CountTweens(), "retired");
                Assert.AreEqual(0, TweenRecorder.Of("Finished").Count, "without a finish");
            });
        }
    }
}
