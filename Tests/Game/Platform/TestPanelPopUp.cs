using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// Records the panel's local scale at the end of each frame, after its coroutine stepped.
public class PopUpScaleRecorder : MonoBehaviour
{
    public Transform watched;
    public List<Vector3> scales = new List<Vector3>();
    public List<float> times = new List<float>();

    void LateUpdate()
    {
        scales.Add(watched.localScale);
        times.Add(Time.time);
    }
}

// The pop-up scale animation on the driven clock (50 frames a second): unchanged until the start
// time half a second after the panel starts, a grow phase, exactly 1.2 on the first settle
// frame, exactly (1, 1, 0) at the end; a phase of length 0 is skipped.
public static class TestPanelPopUp
{
    static PopUpScaleRecorder Run(float grow, float settle, int frames)
    {
        BehaviourProbe.ResetFrames();
        GameObject holder = new GameObject("Panel");
        holder.transform.localScale = new Vector3(0.3F, 0.3F, 1);
        var panel = (PopUpPanel)holder.AddComponentOfType(typeof(PopUpPanel));
        panel.growTime = grow;
        panel.settleTime = settle;
        var recorder = (PopUpScaleRecorder)new GameObject("Recorder").AddComponentOfType(typeof(PopUpScaleRecorder));
        recorder.watched = holder.transform;
        BehaviourProbe.RunFrames(frames);
        return recorder;
    }

    public static void TheScaleWaitsGrowsSettlesAndEndsAtOne()
    {
        PopUpScaleRecorder recorder = Run(0.3F, 0.2F, 60);
        List<Vector3> scales = recorder.scales;
        float start = recorder.times[0] + 0.5F;
        int firstChange = scales.FindIndex(s => s != new Vector3(0.3F, 0.3F, 1));
        Assert.IsTrue(firstChange > 0, "the scale changes");
        Assert.IsTrue(recorder.times[firstChange] >= start && recorder.times[firstChange - 1] < start,
                      "the initial scale holds until the start time: first change at " + recorder.times[firstChange]);
        Assert.AreEqual(0F, scales[firstChange].x, "growing starts from the panel's pair");
        int peak = scales.FindIndex(s => s.x == 1.2F);
        Assert.IsTrue(peak > firstChange, "the first settle frame is reached");
        Assert.AreEqual(new Vector3(1.2F, 1.2F, 0), scales[peak], "and shows exactly 1.2");
        for (int i = firstChange + 1; i < peak; ++i)
            Assert.IsTrue(scales[i].x > scales[i - 1].x && scales[i].z == 0, "growing at frame " + i);
        Assert.IsTrue(scales[peak + 1].x < 1.2F && scales[peak + 1].x > 1F, "then settling");
        Assert.AreEqual(new Vector3(1, 1, 0), scales[scales.Count - 1], "the end is exactly (1, 1, 0)");
    }

    public static void APhaseOfLengthZeroIsSkipped()
    {
        var cases = new[] {
            new { name = "no grow time", grow = 0F, settle = 0.2F },
            new { name = "no settle time", grow = 0.3F, settle = 0F },
            new { name = "neither", grow = 0F, settle = 0F },
        };
        foreach (var c in cases)
        {
            PopUpScaleRecorder recorder = Run(c.grow, c.settle, 60);
            foreach (Vector3 s in recorder.scales)
                Assert.IsFalse(float.IsNaN(s.x) || float.IsInfinity(s.x), c.name + ": no division by zero");
            Assert.AreEqual(new Vector3(1, 1, 0), recorder.scales[recorder.scales.Count - 1], c.name + ": ends at (1, 1, 0)");
            List<Vector3> scales = recorder.scales;
            int first = scales.FindIndex(v => v.z == 0);
            int end = scales.FindIndex(v => v == new Vector3(1, 1, 0));
            if (c.grow == 0 && c.settle > 0)
                Assert.AreEqual(new Vector3(1.2F, 1.2F, 0), scales[first], c.name + ": the first frame shown settles from 1.2");
            if (c.settle == 0)
                for (int i = first + 1; i < end; ++i)
                    Assert.IsTrue(scales[i].x > scales[i - 1].x, c.name + ": only growing frames before the end, at " + i);
            if (c.grow == 0 && c.settle == 0)
                Assert.AreEqual(first, end, c.name + ": the first frame shown is the end");
        }
    }
}
