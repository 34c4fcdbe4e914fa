using System;
using System.Runtime.InteropServices;

// A serial line through the terminal interface of the C library: the port opened raw, reads
// that wait in poll for at most their time-out, or until the line is woken through an event
// counter polled beside it. (The class library's serial port refuses lines
// without modem signals, pseudo-terminals among them.)
public sealed class TermiosSerialLine : ISerialLine
{
    const int O_RDWR = 2;
    const int O_NOCTTY = 0x100;
    const int O_NONBLOCK = 0x800;
    const int O_CLOEXEC = 0x80000;
    const int F_SETFL = 4;
    const int TCSANOW = 0;
    const int TCIOFLUSH = 2;
    const short POLLIN = 1;
    const short POLLERR = 8;
    const short POLLHUP = 0x10;
    const short POLLNVAL = 0x20;
    const int EINTR = 4;
    const int EAGAIN = 11;
    // The record of the terminal's settings (60 bytes here), with room to spare.
    const int kTermiosSize = 64;
    const int kControlFlagsOffset = 8;
    const int kControlCharsOffset = 17;
    const int VTIME = 5;
    const int VMIN = 6;
    const uint CSTOPB = 0x40;
    const uint CREAD = 0x80;
    const uint PARENB = 0x100;
    const uint CLOCAL = 0x800;
    const uint CRTSCTS = 0x80000000;

    [StructLayout(LayoutKind.Sequential)]
    struct PollFd
    {
        public int fd;
        public short events;
        public short revents;
    }

    [DllImport("libc", SetLastError = true)] static extern int open([MarshalAs(UnmanagedType.LPStr)] string path, int flags);
    [DllImport("libc", SetLastError = true)] static extern int close(int fd);
    [DllImport("libc", SetLastError = true)] static extern int fcntl(int fd, int command, int argument);
    [DllImport("libc", SetLastError = true)] static extern int tcgetattr(int fd, byte[] settings);
    [DllImport("libc", SetLastError = true)] static extern int tcsetattr(int fd, int when, byte[] settings);
    [DllImport("libc")] static extern void cfmakeraw(byte[] settings);
    [DllImport("libc", SetLastError = true)] static extern int cfsetispeed(byte[] settings, uint speed);
    [DllImport("libc", SetLastError = true)] static extern int cfsetospeed(byte[] settings, uint speed);
    [DllImport("libc", SetLastError = true)] static extern int tcflush(int fd, int queue);
    [DllImport("libc", SetLastError = true)] static extern int poll([In, Out] PollFd[] fds, uint count, int timeoutMs);
    [DllImport("libc", SetLastError = true)] static extern IntPtr read(int fd, byte[] buffer, UIntPtr count);
    [DllImport("libc", SetLastError = true)] static extern IntPtr write(int fd, byte[] buffer, UIntPtr count);
    [DllImport("libc")] static extern IntPtr strerror(int error);
    [DllImport("libc", SetLastError = true)] static extern int eventfd(uint initial, int flags);

    const int EFD_NONBLOCK = 0x800;
    const int EFD_CLOEXEC = 0x80000;
    static readonly byte[] kWakeCount = BitConverter.GetBytes(1L);

    int fd = -1;
    int wakeFd = -1;
    string lastError = "";
    readonly PollFd[] polled = new PollFd[2];
    readonly byte[] drained = new byte[8];

    public bool IsOpen { get { return fd >= 0; } }
    public string LastError { get { return lastError; } }

    // The terminal interface's speed codes of the rates a board line uses.
    static uint SpeedCode(int baudRate)
    {
        switch (baudRate)
        {
            case 1200: return 9;
            case 2400: return 11;
            case 4800: return 12;
            case 9600: return 13;
            case 19200: return 14;
            case 38400: return 15;
            case 57600: return 0x1001;
            case 115200: return 0x1002;
            case 230400: return 0x1003;
            default: return 0;
        }
    }

    static string ErrorText(int error)
    {
        return Marshal.PtrToStringAnsi(strerror(error)) + " (errno " + error + ")";
    }

    public bool Open(string portName, int baudRate, out string failure)
    {
        failure = null;
        if (fd >= 0)
            return true;
        uint speed = SpeedCode(baudRate);
        if (speed == 0)
        {
            failure = baudRate + " baud is not a speed the line takes";
            return false;
        }
        if (string.IsNullOrEmpty(portName))
        {
            failure = "no port is named";
            return false;
        }
        // Opened without waiting for a carrier, then set to block: reads wait in poll only.
        int opened = open(portName, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (opened < 0)
        {
            failure = portName + ": " + ErrorText(Marshal.GetLastWin32Error());
            return false;
        }
        byte[] settings = new byte[kTermiosSize];
        if (fcntl(opened, F_SETFL, 0) < 0 || tcgetattr(opened, settings) < 0)
        {
            failure = portName + " is not a terminal line: " + ErrorText(Marshal.GetLastWin32Error());
            close(opened);
            return false;
        }
        cfmakeraw(settings);
        uint control = BitConverter.ToUInt32(settings, kControlFlagsOffset);
        control = (control | CLOCAL | CREAD) & ~(CSTOPB | PARENB | CRTSCTS);
        Array.Copy(BitConverter.GetBytes(control), 0, settings, kControlFlagsOffset, 4);
        settings[kControlCharsOffset + VMIN] = 0;
        settings[kControlCharsOffset + VTIME] = 0;
        if (cfsetispeed(settings, speed) < 0 || cfsetospeed(settings, speed) < 0 || tcsetattr(opened, TCSANOW, settings) < 0)
        {
            failure = portName + " does not take its settings: " + ErrorText(Marshal.GetLastWin32Error());
            close(opened);
            return false;
        }
        wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (wakeFd < 0)
        {
            failure = "no event counter for the line's reads: " + ErrorText(Marshal.GetLastWin32Error());
            close(opened);
            return false;
        }
        fd = opened;
        lastError = "";
        return true;
    }

    public int Read(byte[] buffer, int timeoutMs)
    {
        if (fd < 0)
            return -1;
        polled[0].fd = fd;
        polled[0].events = POLLIN;
        polled[0].revents = 0;
        polled[1].fd = wakeFd;
        polled[1].events = POLLIN;
        polled[1].revents = 0;
        int ready = poll(polled, 2, timeoutMs);
        if (ready == 0)
            return 0;
        if (ready < 0)
        {
            int error = Marshal.GetLastWin32Error();
            if (error == EINTR)
                return 0;
            lastError = ErrorText(error);
            return -1;
        }
        if ((polled[1].revents & POLLIN) != 0)
            read(wakeFd, drained, (UIntPtr)drained.Length);
        if (polled[0].revents == 0)
            return 0;
        if ((polled[0].revents & POLLIN) == 0)
        {
            lastError = (polled[0].revents & POLLHUP) != 0 ? "the line hung up" : "the line failed";
            return -1;
        }
        long got = read(fd, buffer, (UIntPtr)buffer.Length).ToInt64();
        if (got > 0)
            return (int)got;
        if (got == 0)
        {
            lastError = "the line hung up";
            return -1;
        }
        int readError = Marshal.GetLastWin32Error();
        if (readError == EINTR || readError == EAGAIN)
            return 0;
        lastError = ErrorText(readError);
        return -1;
    }

    public bool Write(byte[] data)
    {
        int done = 0;
        while (fd >= 0 && done < data.Length)
        {
            byte[] rest = data;
            if (done > 0)
            {
                rest = new byte[data.Length - done];
                Array.Copy(data, done, rest, 0, rest.Length);
            }
            long wrote = write(fd, rest, (UIntPtr)rest.Length).ToInt64();
            if (wrote < 0)
            {
                int error = Marshal.GetLastWin32Error();
                if (error == EINTR)
                    continue;
                lastError = ErrorText(error);
                return false;
            }
            done += (int)wrote;
        }
        return fd >= 0;
    }

    public void Wake()
    {
        if (wakeFd >= 0)
            write(wakeFd, kWakeCount, (UIntPtr)kWakeCount.Length);
    }

    public void DiscardBuffers()
    {
        if (fd >= 0)
            tcflush(fd, TCIOFLUSH);
    }

    public void Close()
    {
        if (fd < 0)
            return;
        close(fd);
        close(wakeFd);
        fd = -1;
        wakeFd = -1;
    }
}
