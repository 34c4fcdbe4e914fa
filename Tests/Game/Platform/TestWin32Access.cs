using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.InteropServices;
using VortaEngine;
using VortaEngineTests;

// The desktop system's records and functions as the cabinet sees them here: layouts equal to
// the system's structures as ctypes lays them out, every function answering failure, and the
// hook's callback turning device-change messages into the arrival and removal notices.
public static class TestWin32Access
{
    static readonly Type[] kRecords = {
        typeof(Win32Usb.Overlapped), typeof(Win32Usb.DeviceInterfaceData), typeof(Win32Usb.DeviceInterfaceDetailData),
        typeof(Win32Usb.HidCaps), typeof(Win32Usb.DeviceBroadcastInterface), typeof(WndMsgHook.CWPSTRUCT),
        typeof(win32Api.SystemTime), typeof(win32Api.TokPriv1Luid),
    };

    public static void RecordsHaveTheSystemsLayouts()
    {
        string folder = Path.GetDirectoryName(typeof(TestWin32Access).Assembly.Location);
        string[] lines = File.ReadAllLines(Path.Combine(Path.Combine(folder, ".."), Path.Combine("BoardFrameReference", "Win32Layouts.txt")));
        var byName = new Dictionary<string, Type>();
        foreach (Type record in kRecords)
            byName[record.FullName] = record;
        int fields = 0;
        var seen = new HashSet<Type>();
        foreach (string line in lines)
        {
            string[] w = line.Split(' ');
            Type record = byName[w[0]];
            seen.Add(record);
            if (w[1] == "size")
            {
                Assert.AreEqual(int.Parse(w[2]), Marshal.SizeOf(record), w[0] + " size");
                continue;
            }
            Assert.AreEqual(int.Parse(w[3]), Marshal.OffsetOf(record, w[1]).ToInt32(), w[0] + "." + w[1] + " offset");
            ++fields;
        }
        Assert.AreEqual(kRecords.Length, seen.Count, "every record is in the table");
        Assert.AreEqual(fields, CountFields(), "every field of the records is in the table");
    }

    static int CountFields()
    {
        int count = 0;
        foreach (Type record in kRecords)
            count += record.GetFields(System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.Public |
                                      System.Reflection.BindingFlags.NonPublic).Length;
        return count;
    }

    // A message as the system hands one to the hook: the record in unmanaged memory.
    static int Call(WndMsgHook hook, int code, uint message, long wParam)
    {
        WndMsgHook.CWPSTRUCT record = new WndMsgHook.CWPSTRUCT();
        record.message = message;
        record.wParam = new IntPtr(wParam);
        record.lParam = new IntPtr(0x1234);
        IntPtr at = Marshal.AllocHGlobal(Marshal.SizeOf(typeof(WndMsgHook.CWPSTRUCT)));
        try
        {
            Marshal.StructureToPtr(record, at, false);
            return hook.HookCallback(code, IntPtr.Zero, at);
        }
        finally
        {
            Marshal.FreeHGlobal(at);
        }
    }

    public static void TheHookRaisesArrivalAndRemovalForDeviceChangeMessages()
    {
        BehaviourProbe.ResetFrames();
        var hook = (WndMsgHook)new GameObject("Hook").AddComponentOfType(typeof(WndMsgHook));
        var heard = new List<string>();
        WndMsgHook.UsbDeviceHandler arrived = () => heard.Add("arrived");
        WndMsgHook.UsbDeviceHandler removed = () => heard.Add("removed");
        WndMsgHook.OnUsbDeviceArrived += arrived;
        WndMsgHook.OnUsbDeviceRemoved += removed;
        try
        {
            var cases = new[] {
                new { code = 0, message = 0x219u, wParam = 0x8000L, heard = "arrived" },
                new { code = 0, message = 0x219u, wParam = 0x8004L, heard = "removed" },
                new { code = 3, message = 0x219u, wParam = 0x8000L, heard = "arrived" },
                new { code = 0, message = 0x219u, wParam = 0x0007L, heard = "" },
                new { code = 0, message = 0x218u, wParam = 0x8000L, heard = "" },
                new { code = -1, message = 0x219u, wParam = 0x8000L, heard = "" },
            };
            foreach (var c in cases)
            {
                heard.Clear();
                Assert.AreEqual(0, Call(hook, c.code, c.message, c.wParam), "the pass-on answers 0 here");
                Assert.AreEqual(c.heard, string.Join(",", heard.ToArray()), "code " + c.code + ", message 0x" + c.message.ToString("X") + ", wParam 0x" + c.wParam.ToString("X"));
            }
            WndMsgHook.OnUsbDeviceArrived -= arrived;
            heard.Clear();
            Call(hook, 0, 0x219u, 0x8000L);
            Assert.AreEqual(0, heard.Count, "no handler, no raise");
            Assert.IsFalse(hook.Install(hook.HookCallback), "no hook installs here");
            hook.Uninstall();
        }
        finally
        {
            WndMsgHook.OnUsbDeviceArrived -= arrived;
            WndMsgHook.OnUsbDeviceRemoved -= removed;
            VortaEngine.Object.DestroyImmediateNoFlag(hook.gameObject);
        }
    }

    // The system's functions are absent: each answers failure, the wrappers pass it on, and the
    // clock and the restart say in one log line that they are off.
    public static void TheSystemsFunctionsAnswerFailure()
    {
        Assert.AreEqual(Guid.Empty, Win32Usb.GetHidGuid(), "no HID class");
        Assert.AreEqual(IntPtr.Zero, Win32Usb.RegisterForUsbEvents(IntPtr.Zero, Guid.NewGuid()), "no registration");
        Assert.IsFalse(Win32Usb.UnregisterForUsbEvents(IntPtr.Zero), "nothing to end");
        Guid hid = Guid.Empty;
        Assert.AreEqual(Win32Usb.InvalidHandleValue, Win32Usb.SetupDiGetClassDevs(ref hid, null, IntPtr.Zero,
                        Win32Usb.DIGCF_PRESENT | Win32Usb.DIGCF_DEVICEINTERFACE), "no device list");
        Assert.AreEqual(Win32Usb.InvalidHandleValue, Win32Usb.CreateFile("path", Win32Usb.GENERIC_READ | Win32Usb.GENERIC_WRITE,
                        Win32Usb.FILE_SHARE_READ | Win32Usb.FILE_SHARE_WRITE, IntPtr.Zero, Win32Usb.OPEN_EXISTING,
                        Win32Usb.FILE_FLAG_OVERLAPPED, IntPtr.Zero), "no file opens");
        Win32Usb.DeviceInterfaceData data = new Win32Usb.DeviceInterfaceData();
        Assert.IsNull(DaskUsbHid.GetDevicePath(IntPtr.Zero, ref data), "no interface path");
        Win32Usb.Overlapped overlapped = new Win32Usb.Overlapped();
        overlapped.Internal = 1;
        overlapped.OffsetHigh = 2;
        overlapped.Event = new IntPtr(3);
        overlapped.Reset();
        Assert.IsTrue(overlapped.Internal == 0 && overlapped.InternalHigh == 0 && overlapped.Offset == 0 &&
                      overlapped.OffsetHigh == 0 && overlapped.Event == IntPtr.Zero, "Reset clears every field");

        bool answer = true;
        List<string> log = LogCapture.During(() => answer = win32Api.SetLocalDateTime(new DateTime(2026, 12, 31, 23, 0, 0)));
        Assert.IsFalse(answer, "the clock is not set");
        Assert.AreEqual(1, log.Count, "one line says so");
        log = LogCapture.During(() => answer = win32Api.RestartWindows());
        Assert.IsFalse(answer, "the computer is not restarted");
        Assert.AreEqual(1, log.FindAll(l => l.StartsWith("Error:") && l.Contains("restart")).Count, "one line says so");
    }

    // The device monitor of hidraw nodes behind the hook on this platform: it opens where the
    // system's device manager is reachable (or says in one warning that it is not) and, with no
    // node plugged in or pulled, reports no change.
    public static void TheHidrawMonitorReportsNoChangeWhenNoneCame()
    {
        HidrawDeviceMonitor monitor = null;
        List<string> log = LogCapture.During(() => monitor = HidrawDeviceMonitor.Open());
        if (monitor == null)
        {
            Assert.AreEqual(1, log.FindAll(l => l.StartsWith("Warning:")).Count, "no monitor here, said once");
            BehaviourProbe.Log("TheHidrawMonitorReportsNoChangeWhenNoneCame: no device monitor on this machine: " + log[0]);
            return;
        }
        Assert.AreEqual(0, log.Count, "it opens quietly");
        Assert.AreEqual(0, monitor.NextChange(), "no change waits");
        monitor.Close();
        monitor.Close();
        Assert.AreEqual(0, monitor.NextChange(), "a closed monitor reports none");
    }
}
