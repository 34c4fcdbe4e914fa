using System;
using System.Runtime.InteropServices;
using VortaEngine;

// Arrivals and removals of hidraw nodes from the system's device manager, read without waiting.
// Owned by its opener, who closes it.
public sealed class HidrawDeviceMonitor
{
    const string kLibrary = "libudev.so.1";

    [DllImport(kLibrary)] static extern IntPtr udev_new();
    [DllImport(kLibrary)] static extern IntPtr udev_unref(IntPtr udev);
    [DllImport(kLibrary)] static extern IntPtr udev_monitor_new_from_netlink(IntPtr udev, [MarshalAs(UnmanagedType.LPStr)] string name);
    [DllImport(kLibrary)] static extern int udev_monitor_filter_add_match_subsystem_devtype(IntPtr monitor, [MarshalAs(UnmanagedType.LPStr)] string subsystem, IntPtr devtype);
    [DllImport(kLibrary)] static extern int udev_monitor_enable_receiving(IntPtr monitor);
    [DllImport(kLibrary)] static extern IntPtr udev_monitor_receive_device(IntPtr monitor);
    [DllImport(kLibrary)] static extern IntPtr udev_monitor_unref(IntPtr monitor);
    [DllImport(kLibrary)] static extern IntPtr udev_device_get_action(IntPtr device);
    [DllImport(kLibrary)] static extern IntPtr udev_device_unref(IntPtr device);

    IntPtr udev;
    IntPtr monitor;

    HidrawDeviceMonitor(IntPtr udev, IntPtr monitor)
    {
        this.udev = udev;
        this.monitor = monitor;
    }

    /// A monitor of the hidraw subsystem, or null (with a warning) when the system gives none.
    public static HidrawDeviceMonitor Open()
    {
        IntPtr udev = IntPtr.Zero;
        try
        {
            udev = udev_new();
            IntPtr monitor = udev == IntPtr.Zero ? IntPtr.Zero : udev_monitor_new_from_netlink(udev, "udev");
            if (monitor != IntPtr.Zero && udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", IntPtr.Zero) >= 0 &&
                udev_monitor_enable_receiving(monitor) >= 0)
                return new HidrawDeviceMonitor(udev, monitor);
            if (monitor != IntPtr.Zero)
                udev_monitor_unref(monitor);
            Debug.LogWarningMessage("No device monitor of hidraw nodes is available: boards plugged in later are not opened.");
        }
        catch (Exception e)
        {
            Debug.LogWarningMessage("The device monitor of hidraw nodes cannot start (" + e.Message + "): boards plugged in later are not opened.");
        }
        if (udev != IntPtr.Zero)
            udev_unref(udev);
        return null;
    }

    /// 1 for a node that arrived, -1 for one removed, 0 when no change is waiting; other
    /// changes of a node are passed over.
    public int NextChange()
    {
        while (monitor != IntPtr.Zero)
        {
            IntPtr device = udev_monitor_receive_device(monitor);
            if (device == IntPtr.Zero)
                return 0;
            string action = Marshal.PtrToStringAnsi(udev_device_get_action(device));
            udev_device_unref(device);
            if (action == "add")
                return 1;
            if (action == "remove")
                return -1;
        }
        return 0;
    }

    public void Close()
    {
        if (monitor != IntPtr.Zero)
            udev_monitor_unref(monitor);
        if (udev != IntPtr.Zero)
            udev_unref(udev);
        monitor = IntPtr.Zero;
        udev = IntPtr.Zero;
    }
}
