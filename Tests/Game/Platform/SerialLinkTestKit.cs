using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Runtime.InteropServices;
using System.Text;
using System.Threading;
using VortaEngineTests;

// The peer of a serial link in the tests: a pseudo-terminal whose far end the link opens as
// its port, read and written here through the master side.
public sealed class PseudoTerminal : IDisposable
{
    [DllImport("libc", SetLastError = true)] static extern int openpty(out int master, out int slave, StringBuilder name, IntPtr settings, IntPtr size);
    [DllImport("libc", SetLastError = true)] static extern int close(int fd);
    [DllImport("libc", SetLastError = true)] static extern IntPtr write(int fd, byte[] buffer, UIntPtr count);
    [DllImport("libc", SetLastError = true)] static extern IntPtr read(int fd, byte[] buffer, UIntPtr count);
    [DllImport("libc", SetLastError = true)] static extern int poll(long[] fds, uint count, int timeoutMs);

    int master = -1;
    public readonly string Path;

    public PseudoTerminal()
    {
        int slave;
        StringBuilder name = new StringBuilder(256);
        if (openpty(out master, out slave, name, IntPtr.Zero, IntPtr.Zero) != 0)
            throw new InvalidOperationException("no pseudo-terminal: errno " + Marshal.GetLastWin32Error());
        Path = name.ToString();
        close(slave);
    }

    public void Write(params byte[] bytes)
    {
        if (write(master, bytes, (UIntPtr)bytes.Length).ToInt64() != bytes.Length)
            throw new InvalidOperationException("the peer could not write: errno " + Marshal.GetLastWin32Error());
    }

    /// The bytes the link wrote, once there are at least count of them (bounded generously).
    public List<byte> ReadAtLeast(int count)
    {
        var got = new List<byte>();
        byte[] buffer = new byte[1024];
        Stopwatch waited = Stopwatch.StartNew();
        while (got.Count < count && waited.ElapsedMilliseconds < CabinetLinkTestKit.kBoundMs)
        {
            // One pollfd record: the descriptor and POLLIN in the low half, no results yet.
            long[] polled = { (long)(uint)master | (1L << 32) };
            if (poll(polled, 1, 100) <= 0)
                continue;
            long n = read(master, buffer, (UIntPtr)buffer.Length).ToInt64();
            for (int i = 0; i < n; ++i)
                got.Add(buffer[i]);
        }
        return got;
    }

    /// The master side goes: the link's side hangs up.
    public void HangUp()
    {
        if (master >= 0)
            close(master);
        master = -1;
    }

    public void Dispose()
    {
        HangUp();
    }
}

// A serial line that stands where the pass count matters and not the bytes: reads that come
// back at once with nothing, and writes kept with the number of reads before them (one read a
// pass, so a write's pass is that number + 1).
public sealed class PassCountingLine : ISerialLine
{
    readonly object gate = new object();
    bool open;
    public int opens;
    public int reads;
    public readonly List<int> writePasses = new List<int>();
    public readonly HashSet<int> readerThreads = new HashSet<int>();

    public bool Open(string portName, int baudRate, out string failure)
    {
        failure = null;
        ++opens;
        open = true;
        return true;
    }

    public bool IsOpen { get { return open; } }
    public string LastError { get { return ""; } }

    public int Read(byte[] buffer, int timeoutMs)
    {
        lock (gate)
        {
            ++reads;
            readerThreads.Add(CabinetLinkTestKit.gettid());
            Monitor.PulseAll(gate);
        }
        return 0;
    }

    public bool Write(byte[] data)
    {
        lock (gate)
            writePasses.Add(reads + 1);
        return true;
    }

    public void Wake()
    {
    }

    public void DiscardBuffers()
    {
    }

    public void Close()
    {
        open = false;
    }

    public void WaitForReads(int count)
    {
        lock (gate)
        {
            Stopwatch waited = Stopwatch.StartNew();
            while (reads < count && waited.ElapsedMilliseconds < CabinetLinkTestKit.kBoundMs)
                Monitor.Wait(gate, 100);
        }
    }

    public List<int> WritePasses()
    {
        lock (gate)
            return new List<int>(writePasses);
    }
}

// The real terminal line, noting which thread reads it.
public sealed class ThreadNotingLine : ISerialLine
{
    readonly TermiosSerialLine line = new TermiosSerialLine();
    public volatile int readerThread;

    public bool Open(string portName, int baudRate, out string failure) { return line.Open(portName, baudRate, out failure); }
    public bool IsOpen { get { return line.IsOpen; } }
    public string LastError { get { return line.LastError; } }
    public bool Write(byte[] data) { return line.Write(data); }
    public void DiscardBuffers() { line.DiscardBuffers(); }
    public void Wake() { line.Wake(); }
    public void Close() { line.Close(); }

    public int Read(byte[] buffer, int timeoutMs)
    {
        if (readerThread == 0)
            readerThread = CabinetLinkTestKit.gettid();
        return line.Read(buffer, timeoutMs);
    }
}
