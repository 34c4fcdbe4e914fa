using System;
using System.Collections.Generic;
using System.Threading;
using VortaEngine;

// Carries frames between the game and a cabinet I/O board attached as a USB HID device. An I/O
// thread of its own reads input reports, lets the frame parser cut them into frames and writes
// queued frames as output reports; `Update` hands the frames to the package handler on the main
// thread. The board is found by its two identity numbers through the transport, reopened when a
// device arrives and closed when it is gone.
public class DaskUsbHid : MonoBehaviour
{
    /// One input report: a report-ID byte and 64 data bytes.
    public const int kInputReportSize = 65;

    /// One frame of the link, its bytes from start marker to check byte.
    public class Package
    {
        public byte[] Data;
    }

    public delegate void PackageHandler(Package package);
    /// Cuts one received report into frames; runs on the I/O thread.
    public delegate List<Package> FrameParser(byte[] chunk);
    public delegate void LinkHandler();

    /// Raised on the main thread once per received frame.
    public PackageHandler packageHandler;
    /// Without a parser nothing is received.
    public FrameParser frameParser;
    public LinkHandler Opened;
    public LinkHandler Closed;

    /// The board's product number (the second value of its device key).
    public int firstIdentity;
    /// The board's vendor number (the first value of its device key).
    public int secondIdentity;

    /// How the link reaches devices; tests put a transport of their own here.
    public static IHidTransport transport = new HidrawTransport();

    Thread ioThread;
    byte[] readBuffer;
    LinkQueue<Package> sendQueue;
    LinkQueue<Package> receiveQueue;
    volatile bool running = true;
    // Set by the I/O thread when the device went away under it; the main thread then closes.
    volatile bool hungUp;
    IHidDevice device;
    int outputReportLength;

    WndMsgHook.UsbDeviceHandler arrivedHandler;
    WndMsgHook.UsbDeviceHandler removedHandler;

    void Start()
    {
        arrivedHandler = OnDeviceArrived;
        removedHandler = OnDeviceRemoved;
        WndMsgHook.OnUsbDeviceArrived = (WndMsgHook.UsbDeviceHandler)Delegate.Combine(WndMsgHook.OnUsbDeviceArrived, arrivedHandler);
        WndMsgHook.OnUsbDeviceRemoved = (WndMsgHook.UsbDeviceHandler)Delegate.Combine(WndMsgHook.OnUsbDeviceRemoved, removedHandler);
        EnsureObjects();
        Open();
    }

    void Update()
    {
        if (hungUp)
            Close();
        DispatchReceived();
    }

    void OnDestroy()
    {
        WndMsgHook.OnUsbDeviceArrived = (WndMsgHook.UsbDeviceHandler)Delegate.Remove(WndMsgHook.OnUsbDeviceArrived, arrivedHandler);
        WndMsgHook.OnUsbDeviceRemoved = (WndMsgHook.UsbDeviceHandler)Delegate.Remove(WndMsgHook.OnUsbDeviceRemoved, removedHandler);
        Close();
    }

    public void EnsureObjects()
    {
        if (sendQueue == null)
            sendQueue = new LinkQueue<Package>();
        if (receiveQueue == null)
            receiveQueue = new LinkQueue<Package>();
    }

    public bool IsOpen()
    {
        return device != null;
    }

    public bool Open()
    {
        if (device != null)
            return true;
        try
        {
            EnsureObjects();
            string path = FindDevicePath(secondIdentity, firstIdentity);
            if (string.IsNullOrEmpty(path))
                return false;
            string failure;
            IHidDevice opened = transport.Open(path, out failure);
            if (opened == null)
            {
                Debug.LogWarningMessage("The board at " + path + " cannot be opened: " + failure);
                return false;
            }
            // A report must hold the report-ID byte and at least one frame byte.
            if (opened.OutputReportLength < 2)
            {
                Debug.LogWarningMessage("The board at " + path + " reports no usable output report (" +
                                        opened.OutputReportLength + " bytes); it is not opened.");
                opened.Close();
                return false;
            }
            device = opened;
            outputReportLength = opened.OutputReportLength;
            running = true;
            hungUp = false;
            readBuffer = new byte[kInputReportSize];
            ioThread = new Thread(IoLoop);
            ioThread.IsBackground = true;
            ioThread.Start();
            if (Opened != null)
                Opened();
            return true;
        }
        catch (Exception e)
        {
            Debug.LogWarningMessage("The board link cannot open: " + e.Message);
            return false;
        }
    }

    // The thread ends before the device closes: the device is never closed under a read.
    public void Close()
    {
        if (device == null)
            return;
        running = false;
        if (ioThread != null)
        {
            ioThread.Join();
            ioThread = null;
        }
        device.Close();
        device = null;
        hungUp = false;
        if (Closed != null)
            Closed();
    }

    /// Queues one frame for the I/O thread; callable from any thread.
    public void Send(byte[] bytes)
    {
        EnsureObjects();
        Package package = new Package();
        package.Data = bytes;
        sendQueue.Add(package);
    }

    /// The path of the board with the two numbers (vendor first), or the empty text.
    public static string FindDevicePath(int first, int second)
    {
        try
        {
            return transport == null ? "" : transport.FindDevicePath(first, second) ?? "";
        }
        catch (Exception e)
        {
            Debug.LogWarningMessage("The board's device cannot be searched for: " + e.Message);
            return "";
        }
    }

    /// An interface's path from the system's device-setup functions, which this platform does
    /// not have: always null here.
    public static string GetDevicePath(IntPtr set, ref Win32Usb.DeviceInterfaceData record)
    {
        int required;
        if (Win32Usb.SetupDiGetDeviceInterfaceDetail(set, ref record, IntPtr.Zero, 0, out required, IntPtr.Zero))
            return null;
        Win32Usb.DeviceInterfaceDetailData detail = new Win32Usb.DeviceInterfaceDetailData();
        detail.Size = 5;
        if (!Win32Usb.SetupDiGetDeviceInterfaceDetail(set, ref record, ref detail, required, out required, IntPtr.Zero))
            return null;
        return detail.DevicePath;
    }

    public static string ToHexString(byte[] bytes)
    {
        return DaskUsbHid_DazuRido.BytesToText(bytes);
    }

    void OnDeviceArrived()
    {
        if (!string.IsNullOrEmpty(FindDevicePath(secondIdentity, firstIdentity)))
            Open();
    }

    void OnDeviceRemoved()
    {
        if (string.IsNullOrEmpty(FindDevicePath(secondIdentity, firstIdentity)))
            Close();
    }

    // The I/O thread: a read that waits at most the read time-out, then the queued frames. A
    // device that is gone ends the thread with one log line.
    void IoLoop()
    {
        int timeout = GameDesignData.Cabinet.hidReadTimeoutMs;
        while (running)
        {
            int read;
            try
            {
                read = device.Read(readBuffer, timeout);
            }
            catch (Exception e)
            {
                Debug.LogErrorMessage("The board link failed to read: " + e.Message);
                read = -1;
            }
            if (read < 0)
            {
                Debug.LogWarningMessage("The board went away (" + device.LastError + "); its link is closed.");
                hungUp = true;
                return;
            }
            try
            {
                if (read > 0)
                    Receive(read);
                WriteQueued();
            }
            catch (Exception e)
            {
                Debug.LogErrorMessage("The board link failed: " + e.Message);
            }
        }
    }

    void Receive(int count)
    {
        FrameParser parser = frameParser;
        receiveQueue.AddParsed(parser == null ? null : new Func<byte[], List<Package>>(parser), readBuffer, count);
    }

    void WriteQueued()
    {
        foreach (Package frame in sendQueue.TryTake())
        {
            byte[] data = frame.Data ?? new byte[0];
            if (data.Length > outputReportLength - 1)
            {
                Debug.LogErrorMessage("A frame of " + data.Length + " bytes does not fit the board's report of " +
                                      outputReportLength + " bytes; it and the rest of its batch are not written.");
                break;
            }
            byte[] report = new byte[outputReportLength];
            Array.Copy(data, 0, report, 1, data.Length);
            if (device.Write(report) < 0)
            {
                Debug.LogErrorMessage("The board link failed to write: " + device.LastError);
                break;
            }
        }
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
