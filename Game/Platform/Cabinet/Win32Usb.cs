using System;
using System.Runtime.InteropServices;

// The desktop system's device-setup, HID and file functions and records through which a PC
// cabinet finds and talks to its board. The records keep the system's layouts; the functions
// are not present on this platform, so each answers failure as the system would for a missing
// device (the HID link reaches boards through its transport here).
public static class Win32Usb
{
    public const int DIGCF_PRESENT = 2;
    public const int DIGCF_DEVICEINTERFACE = 16;
    public const int DEVICE_NOTIFY_WINDOW_HANDLE = 0;
    public const int DBT_DEVTYP_DEVICEINTERFACE = 5;
    public const uint GENERIC_READ = 0x80000000;
    public const uint GENERIC_WRITE = 0x40000000;
    public const uint FILE_SHARE_READ = 1;
    public const uint FILE_SHARE_WRITE = 2;
    public const uint OPEN_EXISTING = 3;
    public const uint FILE_FLAG_OVERLAPPED = 0x40000000;
    public static readonly IntPtr InvalidHandleValue = new IntPtr(-1);

    // Kept with the system's values; nothing reads them.
    public const int WM_DEVICECHANGE = 0x219;
    public const int DBT_DEVICEARRIVAL = 0x8000;
    public const int DBT_DEVICEREMOVECOMPLETE = 0x8004;
    public const int DIGCF_DEFAULT = 1;
    public const int DBT_DEVTYP_VOLUME = 2;
    public const int DIGCF_ALLCLASSES = 4;
    public const int DIGCF_PROFILE = 8;
    public const int DEVICE_NOTIFY_ALL_INTERFACE_CLASSES = 4;
    public const int ERROR_IO_PENDING = 997;
    public const int INVALID_HANDLE_VALUE_32 = -1;
    public static readonly IntPtr NullHandle = IntPtr.Zero;

    /// The state of one overlapped read or write.
    [StructLayout(LayoutKind.Sequential, Pack = 1)]
    public struct Overlapped
    {
        public uint Internal;
        public uint InternalHigh;
        public uint Offset;
        public uint OffsetHigh;
        public IntPtr Event;

        public void Reset()
        {
            Internal = 0;
            InternalHigh = 0;
            Offset = 0;
            OffsetHigh = 0;
            Event = IntPtr.Zero;
        }
    }

    [StructLayout(LayoutKind.Sequential, Pack = 1)]
    public struct DeviceInterfaceData
    {
        public int Size;
        public Guid InterfaceClassGuid;
        public int Flags;
        public IntPtr Reserved;
    }

    [StructLayout(LayoutKind.Sequential, Pack = 1, CharSet = CharSet.Ansi)]
    public struct DeviceInterfaceDetailData
    {
        public int Size;
        [MarshalAs(UnmanagedType.ByValTStr, SizeConst = 256)] public string DevicePath;
    }

    [StructLayout(LayoutKind.Sequential, Pack = 1)]
    public struct HidCaps
    {
        public ushort Usage;
        public ushort UsagePage;
        public ushort InputReportByteLength;
        public ushort OutputReportByteLength;
        public ushort FeatureReportByteLength;
        [MarshalAs(UnmanagedType.ByValArray, SizeConst = 17)] public ushort[] Reserved;
        public ushort NumberLinkCollectionNodes;
        public ushort NumberInputButtonCaps;
        public ushort NumberInputValueCaps;
        public ushort NumberInputDataIndices;
        public ushort NumberOutputButtonCaps;
        public ushort NumberOutputValueCaps;
        public ushort NumberOutputDataIndices;
        public ushort NumberFeatureButtonCaps;
        public ushort NumberFeatureValueCaps;
        public ushort NumberFeatureDataIndices;
    }

    [StructLayout(LayoutKind.Sequential, Pack = 1, CharSet = CharSet.Ansi)]
    public struct DeviceBroadcastInterface
    {
        public int Size;
        public int DeviceType;
        public int Reserved;
        public Guid ClassGuid;
        [MarshalAs(UnmanagedType.ByValTStr, SizeConst = 256)] public string Name;
    }

    public delegate void IoCompletion(uint errorCode, uint bytesTransferred, ref Overlapped overlapped);

    // The system's functions, absent here: each answers as a call that failed.
    public static void HidD_GetHidGuid(out Guid hidGuid) { hidGuid = Guid.Empty; }
    public static IntPtr SetupDiGetClassDevs(ref Guid classGuid, string enumerator, IntPtr parent, int flags) { return InvalidHandleValue; }
    public static bool SetupDiEnumDeviceInterfaces(IntPtr set, IntPtr info, ref Guid classGuid, int index, ref DeviceInterfaceData data) { return false; }
    public static bool SetupDiGetDeviceInterfaceDetail(IntPtr set, ref DeviceInterfaceData data, IntPtr detail, int size, out int required, IntPtr info)
    {
        required = 0;
        return false;
    }
    public static bool SetupDiGetDeviceInterfaceDetail(IntPtr set, ref DeviceInterfaceData data, ref DeviceInterfaceDetailData detail, int size, out int required, IntPtr info)
    {
        required = 0;
        return false;
    }
    public static int SetupDiDestroyDeviceInfoList(IntPtr set) { return 0; }
    public static IntPtr RegisterDeviceNotification(IntPtr recipient, IntPtr filter, int flags) { return IntPtr.Zero; }
    public static bool UnregisterDeviceNotification(IntPtr handle) { return false; }
    public static bool HidD_GetPreparsedData(IntPtr device, out IntPtr data)
    {
        data = IntPtr.Zero;
        return false;
    }
    public static bool HidD_FreePreparsedData(ref IntPtr data) { return false; }
    /// The system's HID status for an invalid preparsed record.
    public static int HidP_GetCaps(IntPtr data, out HidCaps caps)
    {
        caps = new HidCaps();
        return unchecked((int)0xC0110001);
    }
    public static IntPtr CreateFile(string path, uint access, uint share, IntPtr security, uint creation, uint flags, IntPtr template) { return InvalidHandleValue; }
    public static int CloseHandle(IntPtr handle) { return 0; }
    public static bool ReadFile(IntPtr file, byte[] buffer, uint count, out uint read, ref Overlapped overlapped)
    {
        read = 0;
        return false;
    }
    public static bool WriteFile(IntPtr file, byte[] buffer, uint count, out uint written, ref Overlapped overlapped)
    {
        written = 0;
        return false;
    }
    public static bool ReadFileEx(IntPtr file, byte[] buffer, uint count, ref Overlapped overlapped, IoCompletion completion) { return false; }
    /// WAIT_FAILED.
    public static uint WaitForSingleObjectEx(IntPtr handle, uint milliseconds, bool alertable) { return 0xFFFFFFFF; }
    public static bool GetOverlappedResult(IntPtr file, ref Overlapped overlapped, out uint transferred, bool wait)
    {
        transferred = 0;
        return false;
    }
    public static bool GetOverlappedResultEx(IntPtr file, ref Overlapped overlapped, out uint transferred, uint milliseconds, bool alertable)
    {
        transferred = 0;
        return false;
    }
    public static bool CancelIo(IntPtr file) { return false; }
    public static IntPtr CreateEvent(IntPtr security, bool manualReset, bool initialState, string name) { return IntPtr.Zero; }

    /// Registers the window for arrival and removal notices of the class's devices; the
    /// registration handle, null here.
    public static IntPtr RegisterForUsbEvents(IntPtr window, Guid classGuid)
    {
        DeviceBroadcastInterface filter = new DeviceBroadcastInterface();
        filter.Size = Marshal.SizeOf(typeof(DeviceBroadcastInterface));
        filter.DeviceType = DBT_DEVTYP_DEVICEINTERFACE;
        filter.Reserved = 0;
        filter.ClassGuid = classGuid;
        IntPtr buffer = Marshal.AllocHGlobal(filter.Size);
        try
        {
            Marshal.StructureToPtr(filter, buffer, false);
            return RegisterDeviceNotification(window, buffer, DEVICE_NOTIFY_WINDOW_HANDLE);
        }
        finally
        {
            Marshal.FreeHGlobal(buffer);
        }
    }

    public static bool UnregisterForUsbEvents(IntPtr handle)
    {
        return UnregisterDeviceNotification(handle);
    }

    public static Guid GetHidGuid()
    {
        Guid hid;
        HidD_GetHidGuid(out hid);
        return hid;
    }
}
