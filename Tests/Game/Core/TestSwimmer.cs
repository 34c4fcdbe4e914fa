using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using VortaEngine;
using VortaEngineTests;

// The swimmer against a reference model of its frame step (Reference/swimmer_model.py) over
// seeded frame times, and the edges of its live rectangle.
public static class TestSwimmer
{
    static float F(string text)
    {
        return float.Parse(text, CultureInfo.InvariantCulture);
    }

    static FishGameManager Manager()
    {
        FishGameManager manager = FishGameManager.Instance;
        if (manager == null)
            manager = (FishGameManager)new GameObject("Manager").AddComponentOfType(typeof(FishGameManager));
        manager.FishArea = new Rect(-683, -384, 1366, 768);
        return manager;
    }

    static void Near(float expected, float actual, float tolerance, string what)
    {
        Assert.IsTrue(Math.Abs(expected - actual) <= tolerance, what + ": expected " + expected + " but was " + actual);
    }

    public static void FramesMatchTheReferenceModel()
    {
        string folder = Path.GetDirectoryName(typeof(TestSwimmer).Assembly.Location);
        string[] lines = File.ReadAllLines(Path.Combine(Path.Combine(folder, ".."), Path.Combine("SwimmerReference", "SwimmerCases.txt")));
        int captureBefore = Time.captureFramerate;
        BehaviourProbe.ResetFrames();
        Manager();
        Swimmer swimmer = null;
        try
        {
            string name = "";
            int outs = 0;
            int started = 0;
            foreach (string line in lines)
            {
                string[] f = line.Split(' ');
                if (f[0] == "case")
                {
                    if (swimmer != null)
                        VortaEngine.Object.DestroyImmediateNoFlag(swimmer.gameObject);
                    name = f[1];
                    GameObject fish = new GameObject("Fish " + name);
                    fish.transform.position = new Vector3(F(f[2]), F(f[3]), 0);
                    fish.transform.rotation = Quaternion.AngleAxis(F(f[4]), new Vector3(0, 0, 1));
                    swimmer = (Swimmer)fish.AddComponentOfType(typeof(Swimmer));
                    swimmer.radius = F(f[5]);
                    swimmer.speed = F(f[6]);
                    swimmer.turnSpeed = F(f[7]);
                    swimmer.ComputeLiveRect(F(f[8]));
                    outs = 0;
                    started = 0;
                    swimmer.OutOfRange = () => ++outs;
                    swimmer.RotateStarted = requested => ++started;
                    continue;
                }
                string at = name + " frame " + f[1];
                Time.captureFramerate = int.Parse(f[2], CultureInfo.InvariantCulture);
                if (f[3] != "-")
                    foreach (string command in f[3].Split(','))
                    {
                        if (command == "start")
                            swimmer.StartSwim();
                        else if (command == "stop")
                            swimmer.StopSwim();
                        else
                            swimmer.Rotate(F(command.Substring(7)));
                    }
                BehaviourProbe.RunFrames(1);
                Vector3 position = swimmer.transform.position;
                float x = F(f[4]), y = F(f[5]);
                Near(x, position.x, 0.02F + Math.Abs(x) * 1e-4F, at + " x");
                Near(y, position.y, 0.02F + Math.Abs(y) * 1e-4F, at + " y");
                float angle = swimmer.transform.eulerAngles.z;
                float difference = Math.Abs(((angle - F(f[6])) % 360 + 540) % 360 - 180);
                Assert.IsTrue(difference < 0.01F, at + ": angle " + angle + ", model " + f[6]);
                Assert.AreEqual(f[7] == "1", swimmer.Turning, at + " turning");
                Assert.AreEqual(int.Parse(f[8], CultureInfo.InvariantCulture), outs, at + " out-of-range calls");
                Assert.AreEqual(int.Parse(f[9], CultureInfo.InvariantCulture), started, at + " turns told");
            }
        }
        finally
        {
            Time.captureFramerate = captureBefore;
            if (swimmer != null)
                VortaEngine.Object.DestroyImmediateNoFlag(swimmer.gameObject);
            VortaEngine.Object.DestroyImmediateNoFlag(FishGameManager.Instance.gameObject);
        }
    }

    // Left and bottom edges are inside, right and top outside; a stopped fish is still checked.
    public static void TheLiveRectangleHoldsItsLeftAndBottomEdgesOnly()
    {
        BehaviourProbe.ResetFrames();
        Manager();
        GameObject fish = new GameObject("Fish");
        var swimmer = (Swimmer)fish.AddComponentOfType(typeof(Swimmer));
        Assert.AreEqual(0, swimmer.State, "a swimmer starts stopped");
        Rect live = swimmer.liveRect;
        Assert.AreEqual(new Rect(-683 - 1.1F, -384 - 1.1F, 1366 + 2.2F, 768 + 2.2F), live, "the world widened by radius x 1.1");
        var cases = new[] {
            new { name = "left edge", at = new Vector3(live.xMin, 0, 0), inside = true },
            new { name = "bottom edge", at = new Vector3(0, live.yMin, 0), inside = true },
            new { name = "right edge", at = new Vector3(live.xMax, 0, 0), inside = false },
            new { name = "top edge", at = new Vector3(0, live.yMax, 0), inside = false },
        };
        foreach (var c in cases)
        {
            fish.transform.position = c.at;
            Assert.AreEqual(c.inside, swimmer.IsInLiveRect(), c.name);
        }
        int outs = 0;
        swimmer.OutOfRange = () => ++outs;
        fish.transform.position = new Vector3(live.xMax, 0, 0);
        BehaviourProbe.RunFrames(50);
        Assert.IsTrue(outs >= 4 && outs <= 5, "a stopped fish on the right edge is reported at every check: " + outs);
        Assert.IsFalse(swimmer.IsInWorld(), "and is outside the world");

        var other = (Swimmer)new GameObject("Other").AddComponentOfType(typeof(Swimmer));
        swimmer.radius = 3;
        swimmer.speed = 7;
        swimmer.turnSpeed = 11;
        swimmer.ComputeLiveRect(2);
        swimmer.StartSwim();
        swimmer.CopyTo(other);
        Assert.AreEqual("3 7 11 " + swimmer.liveRect, other.radius + " " + other.speed + " " + other.turnSpeed + " " + other.liveRect,
                        "CopyTo copies radius, speed, turn speed and the live rectangle");
        Assert.AreEqual(0, other.State, "but not the state");
        VortaEngine.Object.DestroyImmediateNoFlag(fish);
        VortaEngine.Object.DestroyImmediateNoFlag(other.gameObject);
        VortaEngine.Object.DestroyImmediateNoFlag(FishGameManager.Instance.gameObject);
    }
}
