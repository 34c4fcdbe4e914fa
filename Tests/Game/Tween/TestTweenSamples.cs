using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The sample behaviours on objects of a scene: they wait their delay, then move or turn
// themselves by their amount along their own axis (relative tweens are not end-forced: the
// curves they name end exactly).
public static class TestTweenSamples
{
    public static void TheSlideAndSpinSamplesMoveThemselves()
    {
        TweenTestKit.InFrames(made =>
        {
            GameObject slider = TweenTestKit.Make(made, "Slider"), spinner = TweenTestKit.Make(made, "Spinner");
            slider.transform.position = new Vector3(1, 2, 3);
            slider.transform.eulerAngles = new Vector3(0, 90, 0);
            spinner.transform.eulerAngles = new Vector3(0, 0, 30);
            Quaternion turned = spinner.transform.rotation;
            slider.AddComponent("TweenSampleSlide");
            spinner.AddComponent("TweenSampleSpin");
            TweenTestKit.Frames(5);
            TweenTestKit.AreNear(new Vector3(1, 2, 3), slider.transform.position, 0, "the slide waits 0.1 s");
            TweenTestKit.Frames(18);
            Assert.IsTrue(spinner.transform.rotation == turned, "the spin waits 0.4 s");
            TweenTestKit.Frames(60);
            TweenTestKit.AreNear(new Vector3(1, 2, 1), slider.transform.position, 1e-4f, "2 units along its own x, which is -z");
            TweenTestKit.Frames(30);
            Quaternion expected = turned * Quaternion.EulerDegrees(90, 0, 0);
            Assert.IsTrue(Quaternion.Dot(expected, spinner.transform.rotation) > 0.99999f,
                          "a quarter turn about its own x: " + TweenTestKit.Show(spinner.transform.eulerAngles));
            Assert.AreEqual(0, TweenDriver.CountTweens(), "both done, once");
        });
    }
}
