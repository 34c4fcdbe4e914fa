using System;
using System.Runtime.InteropServices;

// The HID transport on Linux: the hidraw back end of the system's HID library, by its plain C
// calls. Device paths are hidraw nodes; a board is found by its vendor and product numbers.
public sealed class HidrawTransport : IHidTransport
{
    const string kLibrary = "libhidapi-hidraw.so.0";
    // The two fields of the library's device record read here: the path comes first, the next
    // record's pointer follows the usage fields (stable across the library's 0.x layouts).
    const int kPathOffset = 0;
    const int kNextOffset = 56;

    [DllImport(kLibrary)] static extern int hid_init();
    [DllImport(kLibrary)] static extern IntPtr hid_enumerate(ushort vendor, ushort product);
    [DllImport(kLibrary)] static extern void hid_free_enumeration(IntPtr devices);
    [DllImport(kLibrary)] static extern IntPtr hid_open_path([MarshalAs(UnmanagedType.LPStr)] string path);
    [DllImport(kLibrary)] static extern int hid_read_timeout(IntPtr device, byte[] data, UIntPtr length, int milliseconds);
    [DllImport(kLibrary)] static extern int hid_write(IntPtr device, byte[] data, UIntPtr length);
    [DllImport(kLibrary)] static extern void hid_close(IntPtr device);
    [DllImport(kLibrary)] static extern IntPtr hid_error(IntPtr device);

    static bool initialised;

    static bool Initialise(out string failure)
    {
        failure = null;
        try
        {
            if (!initialised)
                initialised = hid_init() == 0;
            if (!initialised)
                failure = "the HID library did not start";
        }
        catch (Exception e)
        {
            // The library is missing or is not the one expected.
            failure = e.Message;
        }
        return initialised;
    }

    public string FindDevicePath(int vendor, int product)
    {
        string failure;
        if (vendor < 0 || vendor > 0xFFFF || product < 0 || product > 0xFFFF || !Initialise(out failure))
            return "";
        IntPtr devices = hid_enumerate((ushort)vendor, (ushort)product);
        try
        {
            for (IntPtr at = devices; at != IntPtr.Zero; at = Marshal.ReadIntPtr(at, kNextOffset))
            {
                string path = Marshal.PtrToStringAnsi(Marshal.ReadIntPtr(at, kPathOffset));
                if (!string.IsNullOrEmpty(path))
                    return path;
            }
            return "";
        }
        finally
        {
            if (devices != IntPtr.Zero)
                hid_free_enumeration(devices);
        }
    }

    public IHidDevice Open(string path, out string failure)
    {
        if (!Initialise(out failure))
            return null;
        IntPtr handle = hid_open_path(path);
        if (handle == IntPtr.Zero)
        {
            failure = ErrorText(IntPtr.Zero, "the device cannot be opened");
            return null;
        }
        return new Device(handle);
    }

    static string ErrorText(IntPtr device, string otherwise)
    {
        // The library's wide characters are 32-bit here.
        IntPtr text = hid_error(device);
        string message = text == IntPtr.Zero ? null : Utf32Text(text);
        return string.IsNullOrEmpty(message) ? otherwise : message;
    }

    static string Utf32Text(IntPtr text)
    {
        var built = new System.Text.StringBuilder();
        for (int offset = 0; offset < 4096; offset += 4)
        {
            int code = Marshal.ReadInt32(text, offset);
            if (code == 0)
                break;
            built.Append(code >= 0 && code <= 0xFFFF ? (char)code : '?');
        }
        return built.ToString();
    }

    sealed class Device : IHidDevice
    {
        IntPtr handle;

        public Device(IntPtr handle)
        {
            this.handle = handle;
        }

        public int OutputReportLength { get { return GameDesignData.Cabinet.hidOutputReportBytes; } }

        public int Read(byte[] buffer, int timeoutMs)
        {
            return hid_read_timeout(handle, buffer, (UIntPtr)buffer.Length, timeoutMs);
        }

        public int Write(byte[] report)
        {
            return hid_write(handle, report, (UIntPtr)report.Length);
        }

        public string LastError { get { return ErrorText(handle, "the device failed"); } }

        public void Close()
        {
            if (handle == IntPtr.Zero)
                return;
            hid_close(handle);
            handle = IntPtr.Zero;
        }
    }
}
