// A serial line as the serial link uses it: opened raw at a speed with 8 data bits, no parity
// and one stop bit; reads that wait at most a time-out. Reads and writes come from the link's
// I/O thread only; Open and Close from the main thread while that thread is not running.
public interface ISerialLine
{
    /// False, with the reason, when the port cannot be opened at that speed.
    bool Open(string portName, int baudRate, out string failure);

    bool IsOpen { get; }

    /// Waits at most timeoutMs for bytes: how many were read, 0 when none came in time or the
    /// wait was woken, -1 when the line hung up or failed.
    int Read(byte[] buffer, int timeoutMs);

    /// Ends a read's wait early; callable from any thread while the line is open.
    void Wake();

    /// False when the bytes could not all be written.
    bool Write(byte[] data);

    /// Drops what waits in the input and output buffers.
    void DiscardBuffers();

    /// The line's last failure, for a log line.
    string LastError { get; }

    void Close();
}
