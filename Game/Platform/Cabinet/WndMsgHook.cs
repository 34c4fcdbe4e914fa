using System;
using System.Runtime.InteropServices;
using VortaEngine;

// Learns when USB devices arrive or leave. On a desktop cabinet this hooks the window procedure
// of the game's thread; that system is not present here, so the hook does not install and the
// notices come from the device monitor of hidraw nodes instead, drained once a frame on the main
// thread. Either way they reach the two class-wide handlers, which the HID link joins.
public class WndMsgHook : MonoBehaviour
{
    public enum HookType
    {
        WH_MSGFILTER = -1,
        WH_JOURNALRECORD = 0,
        WH_JOURNALPLAYBACK = 1,
        WH_KEYBOARD = 2,
        WH_GETMESSAGE = 3,
        WH_CALLWNDPROC = 4,
        WH_CBT = 5,
        WH_SYSMSGFILTER = 6,
        WH_MOUSE = 7,
        WH_HARDWARE = 8,
        WH_DEBUG = 9,
        WH_SHELL = 10,
        WH_FOREGROUNDIDLE = 11,
        WH_CALLWNDPROCRET = 12,
        WH_KEYBOARD_LL = 13,
        WH_MOUSE_LL = 14,
    }

    /// A message handed to the window procedure.
    [StructLayout(LayoutKind.Sequential)]
    public struct CWPSTRUCT
    {
        public IntPtr lParam;
        public IntPtr wParam;
        public uint message;
        public IntPtr hwnd;
    }

    public delegate void UsbDeviceHandler();
    public delegate int HookProc(int code, IntPtr wParam, IntPtr lParam);

    public static UsbDeviceHandler OnUsbDeviceArrived;
    public static UsbDeviceHandler OnUsbDeviceRemoved;

    /// Null while no hook is installed.
    IntPtr hookHandle = IntPtr.Zero;
    public HookType hookType = HookType.WH_CALLWNDPROC;
    HidrawDeviceMonitor monitor;

    // The system's hook functions, absent here: each answers as a call that failed.
    public static IntPtr SetWindowsHookEx(HookType type, HookProc procedure, IntPtr module, int threadId) { return IntPtr.Zero; }
    public static bool UnhookWindowsHookEx(IntPtr hook) { return false; }
    public static int CallNextHookEx(IntPtr hook, int code, IntPtr wParam, IntPtr lParam) { return 0; }
    /// ERROR_CALL_NOT_IMPLEMENTED.
    public static int GetLastError() { return 120; }

    void Start()
    {
        Install(HookCallback);
        monitor = HidrawDeviceMonitor.Open();
    }

    void Update()
    {
        if (monitor == null)
            return;
        int change;
        while ((change = monitor.NextChange()) != 0)
        {
            UsbDeviceHandler handler = change > 0 ? OnUsbDeviceArrived : OnUsbDeviceRemoved;
            if (handler != null)
                handler();
        }
    }

    void OnDestroy()
    {
        Uninstall();
        if (monitor != null)
        {
            monitor.Close();
            monitor = null;
        }
    }

    /// Whether a hook is installed afterwards.
    public bool Install(HookProc procedure)
    {
        if (hookHandle == IntPtr.Zero)
        {
            hookHandle = SetWindowsHookEx(hookType, procedure, IntPtr.Zero, Environment.CurrentManagedThreadId);
        }
        return hookHandle != IntPtr.Zero;
    }

    public void Uninstall()
    {
        if (hookHandle == IntPtr.Zero)
            return;
        UnhookWindowsHookEx(hookHandle);
        hookHandle = IntPtr.Zero;
    }

    /// Raises the arrival or removal handler for a device-change message, then passes the call
    /// on and answers what the next hook answers.
    public int HookCallback(int code, IntPtr wParam, IntPtr lParam)
    {
        if (code < 0 || lParam == IntPtr.Zero)
            return CallNextHookEx(IntPtr.Zero, code, wParam, lParam);
        CWPSTRUCT message = (CWPSTRUCT)Marshal.PtrToStructure(lParam, typeof(CWPSTRUCT));
        if (message.message == Win32Usb.WM_DEVICECHANGE)
        {
            long change = message.wParam.ToInt64();
            if (change == Win32Usb.DBT_DEVICEARRIVAL)
            {
                if (OnUsbDeviceArrived != null)
                    OnUsbDeviceArrived();
            }
            else if (change == Win32Usb.DBT_DEVICEREMOVECOMPLETE)
            {
                if (OnUsbDeviceRemoved != null)
                    OnUsbDeviceRemoved();
            }
        }
        return CallNextHookEx(IntPtr.Zero, code, wParam, lParam);
    }
}
