using System;
using System.Collections;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The immediate steps, called once a frame on frames of 1/60 s as a script would.
public static class TestTweenImmediate
{
    static Hashtable H(params object[] pairs)
    {
        return TweenDriver.Hash(pairs);
    }

    // Smoothing time 0.05 s: x = 2 dt / 0.05 and each call leaves (1 + x) e of the gap, with
    // e = 1 / (1 + x + 0.48 x² + 0.235 x³): 0.855 at 60 frames a second, never overshooting.
    public static void ScaleStepFollowsTheClosedForm()
    {
        TweenTestKit.InFrames(made =>
        {
            GameObject g = TweenTestKit.Make(made, "Scaled");
            g.transform.localScale = Vector3.zero;
            double x = 2.0 / 60 / 0.05, e = 1 / (1 + x + 0.48 * x * x + 0.235 * x * x * x), left = (1 + x) * e;
            Assert.IsTrue(Math.Abs(left - 0.855) < 5e-4, "the closed form leaves 0.855 of the gap: " + left);
            Hashtable table = H("scale", new Vector3(8, 8, 8), "duration", 1);
            double gap = 8;
            for (int frame = 1; frame <= 60; ++frame)
            {
                TweenTestKit.Frames(1);
                TweenDriver.ScaleStep(g, table);
                gap *= left;
                float got = g.transform.localScale.x;
                TweenTestKit.AreNear((float)(8 - gap), got, 2e-4f + (float)gap * 1e-4f, "frame " + frame);
                Assert.IsTrue(got <= 8, "no overshoot at frame " + frame);
            }
        });
    }

    public static void ImmediateStepCases()
    {
        TweenTestKit.InFrames(made =>
        {
            TweenTestKit.Frames(1);
            GameObject g = TweenTestKit.Make(made, "Mixed");
            TweenDriver.ScaleStep(g, H("Scale", new Vector3(5, 5, 5), "duration", 1));
            Assert.IsTrue(g.transform.localScale == Vector3.one, "a mixed-case key is not seen by the steps");
            TweenDriver.StartScale(g, H("Scale", new Vector3(5, 5, 5), "duration", 0.1f));
            TweenTestKit.Frames(10);
            Assert.IsTrue(g.transform.localScale == new Vector3(5, 5, 5), "while the tween lower-cases it");

            GameObject spinner = TweenTestKit.Make(made, "Spinner");
            spinner.transform.eulerAngles = new Vector3(0, 90, 0);
            TweenDriver.SpinStep(spinner, H("duration", 1));
            Assert.IsTrue(spinner.transform.eulerAngles.y < 90 && spinner.transform.eulerAngles.y > 0, "without a rotation toward zero");

            GameObject mute = TweenTestKit.Make(made, "Mute");
            Assert.AreEqual(1, TweenTestKit.Errors(() => TweenDriver.SoundStep(mute, 0, 2, 1)).Count, "no source: one error");

            GameObject aimer = TweenTestKit.Make(made, "Aimer");
            TweenDriver.AimStep(aimer, H("lookat", new Vector3(3, 4, 3), "onlyaxis", "y"));
            Vector3 turned = aimer.transform.eulerAngles;
            Assert.IsTrue(Mathf.Abs(Mathf.DeltaAngle(0, turned.x)) < 1e-3f && Mathf.Abs(Mathf.DeltaAngle(0, turned.z)) < 1e-3f && turned.y > 0, "only about y: " + TweenTestKit.Show(turned));

            GameObject parent = TweenTestKit.Make(made, "Parent"), child = TweenTestKit.Make(made, "Child");
            child.transform.parent = parent.transform;
            foreach (GameObject l in new[] { parent, child })
            {
                l.AddComponent("Light");
                ((Light)l.light).color = Color.black;
            }
            TweenDriver.ColorStep(parent, H("color", Color.white, "withchildren", false));
            Assert.IsTrue(((Light)parent.light).color.r > 0 && ((Light)child.light).color == Color.black, "withchildren false: the object only");
            TweenDriver.ColorStep(parent, Color.white, 1);
            Assert.IsTrue(((Light)child.light).color.r > 0, "otherwise its children too");
            Color parentNow = ((Light)parent.light).color;
            TweenDriver.FadeStep(parent, 0, 1);
            Assert.IsTrue(((Light)parent.light).color.a < parentNow.a && ((Light)parent.light).color.r == parentNow.r, "a fade changes alpha only");

            GameObject slider = TweenTestKit.Make(made, "Slider");
            Hashtable facing = H("position", new Vector3(0, 0, 10), "facealong", true);
            TweenDriver.SlideStep(slider, facing);
            Assert.IsTrue(slider.transform.position.z > 0 && facing.Contains("lookat"), "a slide facing along stores where it goes");

            Time.captureFramerate = 10;
            TweenTestKit.Frames(1);
            TweenTestKit.AreNear(2, TweenDriver.FollowFloat(0, 10, 2), 1e-6f, "following at 2 a second for 0.1 s");
            Rect r = TweenDriver.FollowRect(new Rect(0, 0, 0, 0), new Rect(10, 20, 30, 40), 5);
            Assert.IsTrue(r == new Rect(5, 10, 15, 20), "a rectangle half way at 5 for 0.1 s: " + r);
        });
    }
}
