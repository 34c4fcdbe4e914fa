using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using VortaEngine;
using VortaEngineTests;

// What the tween tests share: the tween component made known to the host as a script, the
// case tables the reference models write at build time, float comparisons by their bits, and
// the objects a case made destroyed after it.
public static class TweenTestKit
{
    public static void RegisterScripts()
    {
        foreach (string script in new[] { "TweenDriver", "TweenRecorder", "TweenSampleSlide", "TweenSampleSpin" })
            Assert.IsTrue(ServicesProbe.MakeScript(script), script + " is a script");
    }

    // Game time from 0 on frames of 1/60 s, an empty registry and no recorded messages. The
    // fixed step is a little longer than the frame, so that each frame runs one.
    public static void StartFrames()
    {
        RegisterScripts();
        BehaviourProbe.ResetFrames();
        Time.captureFramerate = 60;
        Time.fixedDeltaTime = 0.0167f;
        TweenDriver.tweens.Clear();
        TweenRecorder.heard.Clear();
    }

    public static void Frames(int count)
    {
        BehaviourProbe.RunFrames(count);
    }

    // Runs the case on fresh frames and removes what it made and left in the registry.
    public static void InFrames(Action<List<GameObject>> test)
    {
        StartFrames();
        List<GameObject> made = new List<GameObject>();
        try
        {
            test(made);
        }
        finally
        {
            foreach (GameObject gone in made)
                if (gone)
                    VortaEngine.Object.DestroyImmediate(gone, true);
            TweenDriver.tweens.Clear();
            TweenRecorder.heard.Clear();
            Time.timeScale = 1;
        }
    }

    public static GameObject Make(List<GameObject> made, string name)
    {
        GameObject made1 = new GameObject(name);
        made.Add(made1);
        return made1;
    }

    // Runs frames until the object's tweens have finished the given number of runs, at most
    // maxFrames: the local scale's x at each finish, and the lowest and highest x on the way.
    public static List<float> ScaleAtEachFinish(GameObject target, int runs, int maxFrames, out float lowest, out float highest)
    {
        var ends = new List<float>();
        lowest = float.MaxValue;
        highest = float.MinValue;
        for (int frame = 0; frame < maxFrames && ends.Count < runs; ++frame)
        {
            int finished = TweenRecorder.Of("Finished").Count;
            Frames(1);
            float x = target.transform.localScale.x;
            lowest = Mathf.Min(lowest, x);
            highest = Mathf.Max(highest, x);
            if (TweenRecorder.Of("Finished").Count > finished)
                ends.Add(x);
        }
        return ends;
    }

    public static TweenDriver[] TweensOn(GameObject target)
    {
        Component[] found = target.GetComponentsOfType(typeof(TweenDriver));
        TweenDriver[] result = new TweenDriver[found.Length];
        for (int i = 0; i < found.Length; ++i)
            result[i] = (TweenDriver)found[i];
        return result;
    }

    // A tween component without a table of its own, for its curve and path members: it reports
    // the missing table and goes at the end of the frame.
    public static TweenDriver LooseDriver(GameObject holder)
    {
        RegisterScripts();
        TweenDriver driver = null;
        LogCapture.During(() => driver = (TweenDriver)holder.AddComponent("TweenDriver"));
        Assert.IsNotNull(driver, "a tween component");
        return driver;
    }

    public static string[] ReferenceLines(string table)
    {
        string folder = Path.GetDirectoryName(typeof(TweenTestKit).Assembly.Location);
        return File.ReadAllLines(Path.Combine(Path.Combine(Path.Combine(folder, ".."), "TweenReference"), table));
    }

    public static float FromBits(string hex)
    {
        uint value = uint.Parse(hex, System.Globalization.NumberStyles.HexNumber);
        return BitConverter.ToSingle(BitConverter.GetBytes(value), 0);
    }

    // Distance in units in the last place; 0 for two NaNs.
    public static long UlpDistance(float a, float b)
    {
        if (float.IsNaN(a) || float.IsNaN(b))
            return float.IsNaN(a) && float.IsNaN(b) ? 0 : long.MaxValue;
        return Math.Abs(Ordered(a) - Ordered(b));
    }

    static long Ordered(float value)
    {
        int bits = BitConverter.ToInt32(BitConverter.GetBytes(value), 0);
        return bits < 0 ? -(long)(bits & 0x7fffffff) : bits;
    }

    public static List<string> Errors(Action action)
    {
        return LogCapture.During(action).FindAll(line => line.StartsWith("Error:"));
    }

    public static List<string> Warnings(Action action)
    {
        return LogCapture.During(action).FindAll(line => line.StartsWith("Warning:"));
    }

    public static void AreNear(Vector3 expected, Vector3 actual, float tolerance, string what)
    {
        Assert.IsTrue(Mathf.Abs(expected.x - actual.x) <= tolerance && Mathf.Abs(expected.y - actual.y) <= tolerance &&
                      Mathf.Abs(expected.z - actual.z) <= tolerance,
                      what + ": expected " + Show(expected) + ", got " + Show(actual));
    }

    public static void AreNear(float expected, float actual, float tolerance, string what)
    {
        Assert.IsTrue(Mathf.Abs(expected - actual) <= tolerance, what + ": expected " + expected.ToString("R") + ", got " +
                      actual.ToString("R"));
    }

    public static string Show(Vector3 v)
    {
        return "(" + v.x.ToString("R") + ", " + v.y.ToString("R") + ", " + v.z.ToString("R") + ")";
    }

    public static void Destroy(params VortaEngine.Object[] objects)
    {
        foreach (VortaEngine.Object target in objects)
            if (target != null)
                VortaEngine.Object.DestroyImmediate(target, true);
    }
}

// Hears the tween callbacks it is named for: each message, its object and its argument.
public class TweenRecorder : MonoBehaviour
{
    public static readonly List<string> heard = new List<string>();

    // A callback without an argument is sent without one.
    void Began() { Hear("Began", null); }
    void Stepped() { Hear("Stepped", null); }
    void Finished() { Hear("Finished", null); }
    void SteppedWith(object argument) { Hear("Stepped", argument); }
    void FinishedWith(object argument) { Hear("Finished", argument); }
    void BeganAndStopped() { Hear("Began", null); TweenDriver.StopTweens(gameObject); }

    void Hear(string what, object argument)
    {
        heard.Add(what + ":" + gameObject.name + ":" + (argument is float ? ((float)argument).ToString("R") : "" + argument));
    }

    public static List<string> Of(string what)
    {
        return heard.FindAll(line => line.StartsWith(what + ":"));
    }
}
