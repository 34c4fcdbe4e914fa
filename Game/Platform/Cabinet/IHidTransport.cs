// The way the HID link reaches a board: finding its device by the two identity numbers and
// opening it. The link owns every device it opens and closes it once.
public interface IHidTransport
{
    /// The path of the first present device with the vendor and product numbers, or the empty
    /// text when there is none.
    string FindDevicePath(int vendor, int product);

    /// The opened device, owned by the caller; null with the reason when it cannot be opened.
    IHidDevice Open(string path, out string failure);
}

// One open HID device. Reads and writes come from the link's I/O thread only; Close from the
// main thread once that thread has ended.
public interface IHidDevice
{
    /// Size of every output report written, its report-ID byte included.
    int OutputReportLength { get; }

    /// Waits at most timeoutMs for one input report: its byte count, 0 when none came in time,
    /// -1 when the device is gone or failed.
    int Read(byte[] buffer, int timeoutMs);

    /// Writes one whole report: the bytes written, -1 on failure.
    int Write(byte[] report);

    /// The device's last failure, for a log line.
    string LastError { get; }

    void Close();
}
