using System;
using System.Collections.Generic;
using System.Diagnostics;
using VortaEngine;
using VortaEngineTests;

// The debounce plug-in on the driver's object, its hooks called as a driver's scan would, on a
// clock the case drives: which inputs settle, which are dropped, and when.
public static class TestDaskUsbHid_Plugin_ClearShakeDel
{
    static long now;

    static DaskUsbHid_Plugin_ClearShakeDel NewPlugin(int settlingMs, out DaskUsbHid_DazuRido driver, out List<string> records)
    {
        BehaviourProbe.ResetFrames();
        GameObject holder = new GameObject("Cabinet");
        driver = (DaskUsbHid_DazuRido)holder.AddComponentOfType(typeof(DaskUsbHid_DazuRido));
        var plugin = (DaskUsbHid_Plugin_ClearShakeDel)holder.AddComponentOfType(typeof(DaskUsbHid_Plugin_ClearShakeDel));
        plugin.settlingMs = settlingMs;
        var handed = new List<string>();
        plugin.handOver = r => handed.Add(r.tag + "/" + r.boardIndex + "/" + (int)r.command + "/" + r.state);
        records = handed;
        BehaviourProbe.RunFrames(1);
        return plugin;
    }

    // Each step: "t" sets the clock to t ms, "in b c s" reports input (board b, command c,
    // state s), "tick" runs a scan tick. The records handed over by the end, in order.
    public static void InputsSettleOnlyWhenTheirStateHeldThroughTheInterval()
    {
        var cases = new[] {
            new { what = "a single report settles after more than 20 ms", steps = "0;in 0 3 1;20;tick;21;tick;22;tick", records = "0/0/3/True" },
            new { what = "true then false within the interval is dropped", steps = "0;in 0 3 1;5;in 0 3 0;25;tick", records = "" },
            new { what = "true, false, true settles true", steps = "0;in 0 3 1;5;in 0 3 0;10;in 0 3 1;25;tick", records = "0/0/3/True" },
            new { what = "exactly the interval is not yet judged", steps = "0;in 1 2 0;20;tick", records = "" },
            new { what = "two boards, one command: two entries", steps = "0;in 0 5 1;in 1 5 0;21;tick", records = "0/0/5/True,0/1/5/False" },
            new { what = "two commands of one board: two entries", steps = "0;in 2 5 1;10;in 2 6 1;21;tick;31;tick", records = "0/2/5/True,0/2/6/True" },
            new { what = "a later report does not restart the interval", steps = "0;in 0 1 1;19;in 0 1 1;21;tick", records = "0/0/1/True" },
            new { what = "a scan tick with nothing pending does nothing", steps = "0;tick;100;tick", records = "" },
            new { what = "a report after settling starts a new period", steps = "0;in 0 4 1;21;tick;30;in 0 4 0;45;tick;51;tick", records = "0/0/4/True,0/0/4/False" },
        };
        Func<long> kept = DaskUsbHid_Plugin_ClearShakeDel.clock;
        DaskUsbHid_Plugin_ClearShakeDel.clock = () => now;
        try
        {
            foreach (var c in cases)
            {
                DaskUsbHid_DazuRido driver;
                List<string> records;
                NewPlugin(20, out driver, out records);
                foreach (string step in c.steps.Split(';'))
                {
                    string[] w = step.Split(' ');
                    if (w[0] == "in")
                        Assert.IsFalse(driver.OnPluginInput(int.Parse(w[1]), (DaskUsbHid_DazuRido.InputCmd)int.Parse(w[2]), w[3] == "1"),
                                       c.what + ": the input hook answers false");
                    else if (w[0] == "tick")
                        driver.OnPluginTick();
                    else
                        now = long.Parse(w[0]) * 10000;
                }
                Assert.AreEqual(c.records, string.Join(",", records.ToArray()), c.what);
                VortaEngine.Object.DestroyImmediateNoFlag(driver.gameObject);
                Assert.IsNull(driver.OnPluginInput, c.what + ": the plug-in left the input hook");
                Assert.IsNull(driver.OnPluginTick, c.what + ": and the tick hook");
            }
        }
        finally
        {
            DaskUsbHid_Plugin_ClearShakeDel.clock = kept;
        }
    }

    // The settling clock is the monotonic one: it runs with the system's monotonic timer, not
    // with the local time of day, which jumps back an hour at the end of daylight saving (a
    // pending input would then wait an hour).
    public static void TheSettlingClockIsMonotonic()
    {
        long before = Stopwatch.GetTimestamp();
        long ticks = DaskUsbHid_Plugin_ClearShakeDel.MonotonicTicks();
        long after = Stopwatch.GetTimestamp();
        double scale = (double)TimeSpan.TicksPerSecond / Stopwatch.Frequency;
        Assert.IsTrue(ticks >= (long)(before * scale) - 1 && ticks <= (long)(after * scale) + 1, "the monotonic timer's reading");
        Assert.IsTrue(Math.Abs(ticks - DateTime.Now.Ticks) > TimeSpan.TicksPerDay, "not the local time of day");
        Assert.IsTrue(ReferenceEquals(DaskUsbHid_Plugin_ClearShakeDel.clock.Method, ((Func<long>)DaskUsbHid_Plugin_ClearShakeDel.MonotonicTicks).Method),
                      "the plug-in reads that clock");
    }

    // An interval whose tick count would overflow 32 bits, or a negative one, is refused at
    // start-up with one error, and the plug-in joins nothing; so without a driver.
    public static void AnIntervalOutsideItsRangeOrAMissingDriverLeavesThePluginDetached()
    {
        foreach (int ms in new[] { -1, 214749, int.MaxValue, 0, 214748 })
        {
            DaskUsbHid_DazuRido driver = null;
            List<string> records;
            List<string> log = LogCapture.During(() => NewPlugin(ms, out driver, out records));
            bool allowed = ms >= 0 && ms <= 214748;
            Assert.AreEqual(allowed ? 0 : 1, log.FindAll(l => l.StartsWith("Error:")).Count, ms + " ms: errors");
            Assert.AreEqual(allowed, driver.OnPluginInput != null && driver.OnPluginTick != null, ms + " ms: joined");
            VortaEngine.Object.DestroyImmediateNoFlag(driver.gameObject);
        }
        BehaviourProbe.ResetFrames();
        GameObject alone = new GameObject("NoDriver");
        alone.AddComponentOfType(typeof(DaskUsbHid_Plugin_ClearShakeDel));
        List<string> lines = LogCapture.During(() => BehaviourProbe.RunFrames(1));
        Assert.AreEqual(1, lines.FindAll(l => l.StartsWith("Error:") && l.Contains("no board driver")).Count, "no driver: one error");
        VortaEngine.Object.DestroyImmediateNoFlag(alone);
    }
}
