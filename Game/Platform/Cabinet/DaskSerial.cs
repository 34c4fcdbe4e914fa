using System;
using System.Collections.Generic;
using System.Threading;
using VortaEngine;

// Carries frames between the game and a device on a serial port. An I/O thread of its own
// writes queued frames, writes the repeat frame at its interval, reads what arrives (waiting at
// most the read time-out) and lets the frame parser cut it into frames; `Update` hands the frames
// to the package handler on the main thread. A line that hangs up ends the thread with one log
// line and the link closes at the next frame.
// The I/O thread never waits for the send lock: it skips the send and repeat steps while the
// lock is busy.
public class DaskSerial : MonoBehaviour
{
    /// Bytes per read and the size of the read buffer.
    public const int kReadSize = 1024;
    /// How long one read waits while a repeat frame is on, in milliseconds; with the pass's
    /// 1 ms rest a pass takes about this plus one, which is what the repeat interval counts in.
    public const int kReadTimeoutMs = 2;
    /// How long one read waits with no repeat frame: the thread rests in the read until bytes
    /// arrive, a frame is sent or the link closes, each of which ends the wait at once.
    public const int kIdleReadTimeoutMs = 250;

    /// One frame of the link.
    public class Package
    {
        public byte[] Data;
    }

    public delegate void PackageHandler(Package package);
    /// Cuts one received chunk into frames; runs on the I/O thread.
    public delegate List<Package> FrameParser(byte[] chunk);

    /// Raised on the main thread once per received frame.
    public PackageHandler packageHandler;
    /// Without a parser nothing is received.
    public FrameParser frameParser;
    public string portName = GameDesignData.Cabinet.serialPortName;
    public int baudRate = 9600;

    /// Makes the line the link opens; tests put one of their own here.
    internal static Func<ISerialLine> newLine = () => new TermiosSerialLine();

    ISerialLine port;
    Thread ioThread;
    byte[] readBuffer;
    LinkQueue<Package> sendQueue;
    LinkQueue<Package> receiveQueue;
    Package repeatFrame;
    volatile bool running = true;
    volatile bool hungUp;
    /// Milliseconds since the repeat frame was last written, counted per pass.
    int repeatElapsed;
    /// -1 turns the repeat frame off.
    volatile int repeatInterval = -1;

    void Update()
    {
        if (hungUp)
            Close();
        DispatchReceived();
    }

    void OnDestroy()
    {
        if (IsOpen())
            Close();
    }

    void EnsureObjects()
    {
        if (sendQueue == null)
            sendQueue = new LinkQueue<Package>();
        if (receiveQueue == null)
            receiveQueue = new LinkQueue<Package>();
    }

    public bool IsOpen()
    {
        return port != null && port.IsOpen;
    }

    public bool Open()
    {
        try
        {
            if (port == null)
                port = newLine();
            if (port.IsOpen)
                return true;
            EnsureObjects();
            string failure;
            if (!port.Open(portName, baudRate, out failure))
            {
                Debug.LogWarningMessage("The serial link cannot open: " + failure);
                return false;
            }
            running = true;
            hungUp = false;
            readBuffer = new byte[kReadSize];
            ioThread = new Thread(IoLoop);
            ioThread.IsBackground = true;
            ioThread.Start();
            return true;
        }
        catch (Exception e)
        {
            Debug.LogWarningMessage("The serial link cannot open: " + e.Message);
            return false;
        }
    }

    public void Close()
    {
        if (port == null || !port.IsOpen)
            return;
        running = false;
        port.Wake();
        if (ioThread != null)
        {
            ioThread.Join();
            ioThread = null;
        }
        port.DiscardBuffers();
        port.Close();
        hungUp = false;
    }

    /// Queues one frame; callable from any thread.
    public void Send(byte[] bytes)
    {
        EnsureObjects();
        Package package = new Package();
        package.Data = bytes;
        sendQueue.Add(package);
        WakeReader();
    }

    void WakeReader()
    {
        ISerialLine line = port;
        if (line != null && line.IsOpen)
            line.Wake();
    }

    /// Makes the bytes the frame written every intervalMs (counted in passes); -1 turns it off.
    public void SetRepeat(byte[] bytes, int intervalMs)
    {
        EnsureObjects();
        Package package = new Package();
        package.Data = bytes;
        repeatInterval = intervalMs;
        lock (sendQueue.Gate)
            repeatFrame = package;
        WakeReader();
    }

    public static string ToHexString(byte[] bytes)
    {
        return DaskUsbHid_DazuRido.BytesToText(bytes);
    }

    void IoLoop()
    {
        while (running && port.IsOpen)
        {
            try
            {
                if (!WriteQueued() || !WriteRepeat())
                    return;
                bool repeating = repeatInterval != -1;
                int read = port.Read(readBuffer, repeating ? kReadTimeoutMs : kIdleReadTimeoutMs);
                if (read < 0)
                {
                    HangUp("hung up (" + port.LastError + ")");
                    return;
                }
                if (read > 0)
                    Receive(read);
            }
            catch (Exception e)
            {
                Debug.LogErrorMessage("The serial link failed: " + e.Message);
            }
            if (repeatInterval != -1)
                Thread.Sleep(1);
        }
    }

    void HangUp(string what)
    {
        Debug.LogWarningMessage("The serial line " + portName + " " + what + "; its link is closed.");
        hungUp = true;
    }

    bool WriteQueued()
    {
        foreach (Package frame in sendQueue.TryTake())
        {
            if (frame.Data != null && frame.Data.Length > 0 && !port.Write(frame.Data))
            {
                HangUp("failed to write (" + port.LastError + ")");
                return false;
            }
        }
        return true;
    }

    bool WriteRepeat()
    {
        if (repeatInterval == -1 || !Monitor.TryEnter(sendQueue.Gate))
            return true;
        try
        {
            repeatElapsed += kReadTimeoutMs + 1;
            if (repeatElapsed <= repeatInterval)
                return true;
            repeatElapsed = 0;
            if (repeatFrame != null && repeatFrame.Data != null && !port.Write(repeatFrame.Data))
            {
                HangUp("failed to write (" + port.LastError + ")");
                return false;
            }
            return true;
        }
        finally
        {
            Monitor.Exit(sendQueue.Gate);
        }
    }

    void Receive(int count)
    {
        FrameParser parser = frameParser;
        receiveQueue.AddParsed(parser == null ? null : new Func<byte[], List<Package>>(parser), readBuffer, count);
    }

    /// Raises the package handler once per frame received since the last call, in arrival
    /// order; frames wait for the next call when the I/O thread holds the list.
    public void DispatchReceived()
    {
        if (receiveQueue == null)
            return;
        PackageHandler handler = packageHandler;
        receiveQueue.Dispatch(handler == null ? null : new Action<Package>(handler));
    }
}
