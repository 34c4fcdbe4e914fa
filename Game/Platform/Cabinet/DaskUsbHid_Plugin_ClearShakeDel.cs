using System;
using System.Collections.Generic;
using Stopwatch = System.Diagnostics.Stopwatch;
using VortaEngine;

// Removes contact bounce from the board's inputs: an input reaches the driver only when its
// state, judged once the settling interval has passed since its first report, still equals that
// first state. It sits on the driver's object and works through the driver's two hooks, which
// must be called on one thread (the driver's scan); nothing here is locked.
//
// Times come from the monotonic clock: the local time of day jumps at daylight saving and when
// the clock is set, and a jump back would hold every pending input for that long.
public class DaskUsbHid_Plugin_ClearShakeDel : MonoBehaviour
{
    /// The largest interval whose count of 100-nanosecond ticks fits 32 bits.
    public const int kMaxSettlingMs = 214748;

    public class KeyData
    {
        public int boardIndex;
        public DaskUsbHid_DazuRido.InputCmd command;

        public KeyData(int boardIndex, DaskUsbHid_DazuRido.InputCmd command)
        {
            this.boardIndex = boardIndex;
            this.command = command;
        }

        public override bool Equals(object other)
        {
            KeyData key = other as KeyData;
            return key != null && key.GetType() == GetType() && key.boardIndex == boardIndex && key.command == command;
        }

        public override int GetHashCode()
        {
            return unchecked((boardIndex + 1) * 100 + (int)command);
        }
    }

    public class ValData
    {
        public bool firstState;
        public bool latestState;
        /// Monotonic clock, in 100-nanosecond ticks.
        public long firstReportTime;
    }

    Dictionary<KeyData, ValData> pending;
    KeyData lookupKey;
    ValData lastFound;
    List<KeyValuePair<KeyData, ValData>> settled;
    DaskUsbHid_DazuRido driver;
    /// Milliseconds an input must wait before it is judged (0 .. kMaxSettlingMs).
    public int settlingMs = 20;
    int settlingTicks;

    /// The monotonic clock in 100-nanosecond ticks; tests drive one of their own.
    internal static Func<long> clock = MonotonicTicks;
    /// Where settled inputs go: the driver's record-accepting operation.
    internal Action<KeyStateRecord> handOver;

    internal static long MonotonicTicks()
    {
        long now = Stopwatch.GetTimestamp();
        return Stopwatch.Frequency == TimeSpan.TicksPerSecond ? now : (long)(now * ((double)TimeSpan.TicksPerSecond / Stopwatch.Frequency));
    }

    void Start()
    {
        pending = new Dictionary<KeyData, ValData>();
        driver = (DaskUsbHid_DazuRido)gameObject.GetComponent(typeof(DaskUsbHid_DazuRido));
        if (driver == null)
        {
            Debug.LogErrorMessage("The debounce plug-in on " + gameObject.name + " finds no board driver on its object; it stays detached.");
            return;
        }
        if (settlingMs < 0 || settlingMs > kMaxSettlingMs)
        {
            Debug.LogErrorMessage("The debounce plug-in's settling interval of " + settlingMs + " ms is refused (0 to " + kMaxSettlingMs +
                                  " ms are allowed); it stays detached.");
            return;
        }
        if (handOver == null)
            handOver = driver.AcceptKeyState;
        driver.OnPluginInput = (DaskUsbHid_DazuRido.PluginInputHandler)Delegate.Combine(
            driver.OnPluginInput, new DaskUsbHid_DazuRido.PluginInputHandler(OnRawInput));
        driver.OnPluginTick = (DaskUsbHid_DazuRido.PluginTickHandler)Delegate.Combine(
            driver.OnPluginTick, new DaskUsbHid_DazuRido.PluginTickHandler(OnScanTick));
        lookupKey = new KeyData(0, 0);
        settled = new List<KeyValuePair<KeyData, ValData>>();
        settlingTicks = settlingMs * 10000;
    }

    void OnDestroy()
    {
        if (driver == null || settled == null)
            return;
        driver.OnPluginInput = (DaskUsbHid_DazuRido.PluginInputHandler)Delegate.Remove(
            driver.OnPluginInput, new DaskUsbHid_DazuRido.PluginInputHandler(OnRawInput));
        driver.OnPluginTick = (DaskUsbHid_DazuRido.PluginTickHandler)Delegate.Remove(
            driver.OnPluginTick, new DaskUsbHid_DazuRido.PluginTickHandler(OnScanTick));
    }

    /// Notes a raw report; a report of an input already pending only changes its latest state.
    /// Always false.
    public bool OnRawInput(int boardIndex, DaskUsbHid_DazuRido.InputCmd command, bool state)
    {
        lookupKey.boardIndex = boardIndex;
        lookupKey.command = command;
        if (pending.TryGetValue(lookupKey, out lastFound))
        {
            lastFound.latestState = state;
            return false;
        }
        ValData value = new ValData();
        value.firstState = state;
        value.latestState = state;
        value.firstReportTime = clock();
        pending.Add(new KeyData(boardIndex, command), value);
        return false;
    }

    /// Judges every input pending for longer than the interval: one whose state came back to
    /// its first goes to the driver, the others are dropped; both leave the table.
    public void OnScanTick()
    {
        foreach (KeyValuePair<KeyData, ValData> entry in pending)
        {
            long elapsed = clock() - entry.Value.firstReportTime;
            if (elapsed <= settlingTicks)
                continue;
            if (entry.Value.latestState == entry.Value.firstState)
                handOver(new KeyStateRecord(0, entry.Key.boardIndex, entry.Key.command, entry.Value.latestState));
            settled.Add(entry);
        }
        foreach (KeyValuePair<KeyData, ValData> entry in settled)
            pending.Remove(entry.Key);
        settled.Clear();
    }
}
