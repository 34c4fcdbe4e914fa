using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Runtime.InteropServices;
using System.Threading;
using VortaEngine;
using VortaEngineTests;

// A HID device that stands where no board is attached: input reports queued by the test, output
// reports kept, and a read that waits on a condition for at most its time-out, as the system's
// read does.
public sealed class FakeHidDevice : IHidDevice
{
    readonly object gate = new object();
    readonly Queue<byte[]> inputs = new Queue<byte[]>();
    readonly List<byte[]> written = new List<byte[]>();
    bool unplugged;
    public int outputReportLength = 65;
    public volatile bool closed;
    /// The kernel's number of the thread that reads, once it has read.
    public volatile int readerThread;
    public int reads;

    public int OutputReportLength { get { return outputReportLength; } }
    public string LastError { get { return unplugged ? "the device is gone" : "none"; } }

    public void Input(byte[] report)
    {
        lock (gate)
        {
            inputs.Enqueue(report);
            Monitor.PulseAll(gate);
        }
    }

    public void Unplug()
    {
        lock (gate)
        {
            unplugged = true;
            Monitor.PulseAll(gate);
        }
    }

    public int Read(byte[] buffer, int timeoutMs)
    {
        if (readerThread == 0)
            readerThread = CabinetLinkTestKit.gettid();
        lock (gate)
        {
            ++reads;
            if (inputs.Count == 0 && !unplugged)
                Monitor.Wait(gate, timeoutMs);
            if (unplugged)
                return -1;
            if (inputs.Count == 0)
                return 0;
            byte[] report = inputs.Dequeue();
            Array.Copy(report, buffer, Math.Min(report.Length, buffer.Length));
            return Math.Min(report.Length, buffer.Length);
        }
    }

    public int Write(byte[] report)
    {
        lock (gate)
        {
            written.Add((byte[])report.Clone());
            Monitor.PulseAll(gate);
        }
        return report.Length;
    }

    public void Close()
    {
        closed = true;
    }

    /// The reports written once there are at least count of them (bounded generously).
    public List<byte[]> WaitForWrites(int count)
    {
        lock (gate)
        {
            Stopwatch waited = Stopwatch.StartNew();
            while (written.Count < count && waited.ElapsedMilliseconds < CabinetLinkTestKit.kBoundMs)
                Monitor.Wait(gate, 100);
            return new List<byte[]>(written);
        }
    }

    public List<byte[]> Written()
    {
        lock (gate)
            return new List<byte[]>(written);
    }
}

public sealed class FakeHidTransport : IHidTransport
{
    public readonly Dictionary<string, string> present = new Dictionary<string, string>();
    public readonly List<FakeHidDevice> opened = new List<FakeHidDevice>();
    public string refusal;
    public int outputReportLength = 65;

    public static string Key(int vendor, int product)
    {
        return vendor + ":" + product;
    }

    public string FindDevicePath(int vendor, int product)
    {
        string path;
        return present.TryGetValue(Key(vendor, product), out path) ? path : "";
    }

    public IHidDevice Open(string path, out string failure)
    {
        failure = refusal;
        if (refusal != null)
            return null;
        FakeHidDevice device = new FakeHidDevice();
        device.outputReportLength = outputReportLength;
        opened.Add(device);
        return device;
    }

    public FakeHidDevice Last { get { return opened[opened.Count - 1]; } }
}

// What the cabinet link tests share: the board frame cases of the wire tables' encoder, hex
// text, log lines from every thread, frames of the player loop until a condition holds, and the
// CPU time of one thread.
public static class CabinetLinkTestKit
{
    /// The bound on every wait for another thread, far beyond what a loaded machine takes.
    public const int kBoundMs = 20000;

    [DllImport("libc")] public static extern int gettid();
    [DllImport("libc")] static extern int clock_gettime(int clock, long[] time);

    public static string[] FrameCases()
    {
        string folder = Path.GetDirectoryName(typeof(CabinetLinkTestKit).Assembly.Location);
        return File.ReadAllLines(Path.Combine(Path.Combine(folder, ".."), Path.Combine("BoardFrameReference", "BoardFrameCases.txt")));
    }

    public static byte[] Bytes(string hex)
    {
        byte[] bytes = new byte[hex.Length / 2];
        for (int i = 0; i < bytes.Length; ++i)
            bytes[i] = byte.Parse(hex.Substring(2 * i, 2), NumberStyles.HexNumber, CultureInfo.InvariantCulture);
        return bytes;
    }

    public static string Hex(byte[] bytes)
    {
        return bytes == null ? "-" : BitConverter.ToString(bytes).Replace("-", "");
    }

    /// Every line logged on any thread during the action, as "type:message".
    public static List<string> LogOfAllThreads(Action action)
    {
        List<string> seen = new List<string>();
        Application.RegisterLogCallbackThreaded((message, stackTrace, type) => { lock (seen) seen.Add(type + ":" + message); });
        try
        {
            action();
        }
        finally
        {
            Application.RegisterLogCallback(null);
        }
        lock (seen)
            return new List<string>(seen);
    }

    /// Runs frames of the player loop until the condition holds; false when it never did.
    public static bool RunFramesUntil(Func<bool> condition)
    {
        Stopwatch waited = Stopwatch.StartNew();
        while (!condition())
        {
            if (waited.ElapsedMilliseconds > kBoundMs)
                return false;
            BehaviourProbe.RunFrames(1);
            Thread.Sleep(1);
        }
        return true;
    }

    /// CPU time the thread with the kernel's number has used, in milliseconds.
    public static double ThreadCpuMs(int tid)
    {
        // The kernel's clock of one thread's scheduled time.
        int clock = (~tid << 3) | 6;
        long[] time = new long[2];
        if (clock_gettime(clock, time) != 0)
            throw new InvalidOperationException("no CPU clock for thread " + tid);
        return time[0] * 1000.0 + time[1] / 1e6;
    }

    /// CPU time the thread uses over two seconds of real time.
    public static double IdleCpuMsOverTwoSeconds(int tid)
    {
        double before = ThreadCpuMs(tid);
        Thread.Sleep(2000);
        return ThreadCpuMs(tid) - before;
    }
}
