using System;
using System.Collections.Generic;
using VortaEngine;

// The framed command protocol of one cabinet I/O board over the HID link on the same object:
// received reports become frames and one of eight events per command; the send operations build
// the board's frames.
//
// Long frame: start marker (0xFB from the board, 0xFA to it), address, command, payload length
// L (high byte first), L payload bytes, check byte = address XOR command (the payload is not
// covered). Short frame, to the board only: 0xFA, command, two parameter bytes, their sum with
// the command mod 256, that sum + 1.
//
// The parser state, expected length and frame bytes belong to the link's I/O thread while
// `ParseFrames` is its parser; dispatch, events and sends run on the main thread.
public class ArcadeIO_Orin : MonoBehaviour
{
    public const int kSeatCount = 6;
    public const int kShortFrameLength = 6;
    public const int kKeysPerSeat = 16;
    /// The largest payload a frame may declare.
    public const int kMaxPayload = 256;
    /// Size of `ParseStream`'s buffer.
    public const int kStreamBufferSize = 512;

    const byte kFromBoard = 0xFB;
    const byte kToBoard = 0xFA;
    const int kHeaderLength = 5;

    public struct SendParam
    {
        public byte first;
        public byte second;

        public SendParam(byte first, byte second)
        {
            this.first = first;
            this.second = second;
        }
    }

    /// The board's keys, by the byte a frame carries.
    public enum Key : byte
    {
        Key0 = 0, Key1 = 1, Key2 = 2, Key3 = 3, Key4 = 4, Key5 = 5, Key6 = 6, Key7 = 7,
        Key8 = 8, Key9 = 9, Key10 = 10, Key11 = 11, Key12 = 12, Key13 = 13, Key14 = 14, Key15 = 15,
    }

    public delegate void CountEventHandler(uint value, int unit);
    public delegate void TripleEventHandler(int unit, Key key, bool down);
    public delegate void FlagEventHandler(Key key, bool down);
    public delegate void StatusEventHandler(bool first, bool second);

    public DaskUsbHid link;
    /// One 16-bit key set per seat; nothing in the protocol fills it.
    ushort[] keyTable;
    byte[] randomPair;
    byte[] streamBuffer;
    /// The frame being assembled, its first frameCount bytes.
    byte[] frameBytes;
    int frameCount;

    public event CountEventHandler CountEventA;
    public event TripleEventHandler TripleEvent;
    public event CountEventHandler CountEventB;
    public event CountEventHandler CountEventC;
    public event CountEventHandler ValueEventA;
    public event CountEventHandler ValueEventB;
    public event FlagEventHandler FlagEvent;
    public event StatusEventHandler StatusEvent;

    /// Bytes of the stream buffer not yet walked.
    int pending;
    int expectedLength;
    /// 0 waits for a start marker, 1 reads the header, 2 the payload and check byte.
    int parserState;
    int payloadOffset = kHeaderLength;

    void Awake()
    {
        EnsureBuffers();
    }

    void EnsureBuffers()
    {
        if (keyTable == null)
            keyTable = new ushort[kSeatCount];
        if (randomPair == null)
            randomPair = new byte[2];
        if (streamBuffer == null)
            streamBuffer = new byte[kStreamBufferSize];
        if (frameBytes == null)
            frameBytes = new byte[kMaxPayload + kHeaderLength + 1];
    }

    void Start()
    {
        if (link == null)
            TakeLink();
        Open();
    }

    void TakeLink()
    {
        link = (DaskUsbHid)gameObject.GetComponent(typeof(DaskUsbHid));
        if (link == null)
            return;
        link.packageHandler = (DaskUsbHid.PackageHandler)Delegate.Combine(link.packageHandler, new DaskUsbHid.PackageHandler(DispatchPackage));
        link.frameParser = ParseFrames;
    }

    /// Asks the link to open, taking the link of this object first when there is none yet.
    public bool Open()
    {
        if (link == null)
            TakeLink();
        return link != null && link.Open();
    }

    // Walks the bytes from `at` up to `end` through the frame states and stops after the first
    // whole frame with a good check byte, which it answers (null when the bytes ran out first);
    // `at` is left after the last byte taken. Payload bytes are taken in one copy.
    DaskUsbHid.Package Scan(byte[] data, ref int at, int end)
    {
        while (at < end)
        {
            if (parserState == 0)
            {
                int start = Array.IndexOf(data, kFromBoard, at, end - at);
                if (start < 0)
                {
                    at = end;
                    return null;
                }
                frameBytes[0] = kFromBoard;
                frameCount = 1;
                parserState = 1;
                at = start + 1;
                continue;
            }
            if (parserState == 1)
            {
                frameBytes[frameCount++] = data[at++];
                if (frameCount < kHeaderLength)
                    continue;
                expectedLength = frameBytes[3] * 256 + frameBytes[4];
                if (expectedLength > kMaxPayload)
                {
                    Debug.LogWarningMessage("A board frame declares " + expectedLength + " payload bytes (at most " + kMaxPayload +
                                            " are allowed); it is dropped.");
                    parserState = 0;
                    continue;
                }
                parserState = 2;
                continue;
            }
            int frameLength = expectedLength + kHeaderLength + 1;
            int take = Math.Min(frameLength - frameCount, end - at);
            Buffer.BlockCopy(data, at, frameBytes, frameCount, take);
            frameCount += take;
            at += take;
            if (frameCount < frameLength)
                return null;
            parserState = 0;
            if (frameBytes[frameLength - 1] == (byte)(frameBytes[1] ^ frameBytes[2]))
            {
                DaskUsbHid.Package frame = new DaskUsbHid.Package();
                frame.Data = new byte[frameLength];
                Buffer.BlockCopy(frameBytes, 0, frame.Data, 0, frameLength);
                return frame;
            }
            Debug.LogWarningMessage("A board frame of command 0x" + frameBytes[2].ToString("X2") + " has a wrong check byte; it is dropped.");
        }
        return null;
    }

    /// Every complete frame with a good check byte in the chunk, in order; an unfinished frame
    /// carries over to the next chunk.
    public List<DaskUsbHid.Package> ParseFrames(byte[] chunk)
    {
        EnsureBuffers();
        List<DaskUsbHid.Package> frames = new List<DaskUsbHid.Package>();
        if (chunk == null)
            return frames;
        int at = 0;
        for (DaskUsbHid.Package frame = Scan(chunk, ref at, chunk.Length); frame != null; frame = Scan(chunk, ref at, chunk.Length))
            frames.Add(frame);
        return frames;
    }

    /// At most one frame per call from an internal buffer: the chunk is appended to the bytes
    /// left by the last call and the buffer is walked until a frame completes; the bytes after
    /// it stay for the next call (an empty chunk takes the next frame out). A chunk that would
    /// overflow the buffer drops what the buffer held, with a warning.
    public DaskUsbHid.Package ParseStream(byte[] chunk)
    {
        EnsureBuffers();
        int length = chunk == null ? 0 : chunk.Length;
        if (pending + length > kStreamBufferSize)
        {
            Debug.LogWarningMessage("The board stream buffer would overflow (" + pending + " bytes held, " + length +
                                    " arriving, room for " + kStreamBufferSize + "); what it held is dropped.");
            pending = 0;
            parserState = 0;
            if (length > kStreamBufferSize)
                return null;
        }
        if (length > 0)
            Buffer.BlockCopy(chunk, 0, streamBuffer, pending, length);
        int total = pending + length;
        int at = 0;
        DaskUsbHid.Package frame = Scan(streamBuffer, ref at, total);
        pending = frame != null ? total - at : 0;
        if (pending > 0)
            Buffer.BlockCopy(streamBuffer, at, streamBuffer, 0, pending);
        return frame;
    }

    /// Raises the event of the frame's command; a frame too short for its command raises
    /// nothing.
    public void DispatchPackage(DaskUsbHid.Package package)
    {
        byte[] d = package == null ? null : package.Data;
        if (d == null || d.Length < payloadOffset + 1)
            return;
        int p = payloadOffset;
        int payload = d.Length - payloadOffset - 1;
        switch (d[2])
        {
            case 0x11:
                if (payload >= 1 && CountEventA != null)
                    CountEventA(1, d[p]);
                break;
            case 0x21:
                if (payload >= 3 && TripleEvent != null)
                    TripleEvent(d[p], (Key)d[p + 1], d[p + 2] == 1);
                break;
            case 0x51:
                if (payload >= 1 && CountEventB != null)
                    CountEventB(1, d[p]);
                break;
            case 0x61:
                if (payload >= 1 && CountEventC != null)
                    CountEventC(1, d[p]);
                break;
            case 0x32:
                if (payload >= 5 && ValueEventA != null)
                    ValueEventA(BitConverter.ToUInt32(LittleEndian(d, p + 1), 0), d[p]);
                break;
            case 0x42:
                if (payload >= 5 && ValueEventB != null)
                    ValueEventB(BitConverter.ToUInt32(LittleEndian(d, p + 1), 0), d[p]);
                break;
            case 0xC3:
                if (payload >= 2 && FlagEvent != null)
                    FlagEvent((Key)d[p], d[p + 1] == 1);
                break;
            case 0x71:
                if (payload >= 2 && StatusEvent != null)
                    StatusEvent(d[p] == 1, d[p + 1] == 1);
                break;
        }
    }

    // Four bytes from the offset as the machine's order wants them for a little-endian read.
    static byte[] LittleEndian(byte[] data, int offset)
    {
        byte[] word = new byte[4];
        Array.Copy(data, offset, word, 0, 4);
        if (!BitConverter.IsLittleEndian)
            Array.Reverse(word);
        return word;
    }

    void Send(byte[] frame)
    {
        if (link != null)
            link.Send(frame);
    }

    static byte[] ShortFrame(byte command, byte first, byte second)
    {
        byte sum = unchecked((byte)(command + first + second));
        return new byte[] { kToBoard, command, first, second, sum, unchecked((byte)(sum + 1)) };
    }

    public void SendShortCommand(byte command, SendParam param)
    {
        Send(ShortFrame(command, param.first, param.second));
    }

    public void SendBitCommand(int index, int low, int high)
    {
        Send(ShortFrame(0xAA, BitMask(index), unchecked((byte)(high * 16 + (byte)low))));
    }

    public void SendByteCommand(int value)
    {
        Send(ShortFrame(0xCC, unchecked((byte)value), 0));
    }

    /// Two draws of the engine's random numbers in 0..254, kept as the random pair.
    public void SendRandomPair()
    {
        EnsureBuffers();
        randomPair[0] = (byte)VortaEngine.Random.Range(0, 255);
        randomPair[1] = (byte)VortaEngine.Random.Range(0, 255);
        Send(ShortFrame(0xC4, randomPair[0], randomPair[1]));
    }

    public void SendSwitch(bool on)
    {
        Send(ShortFrame(0xBB, 0, (byte)(on ? 1 : 0)));
    }

    public void SendZeroCommand()
    {
        Send(ShortFrame(0xCD, 0, 0));
    }

    /// The raw short frame: one to four bytes after the command, the rest 0, no sum.
    public void SendBytes(byte[] bytes)
    {
        if (bytes == null || bytes.Length < 1 || bytes.Length > 4)
        {
            Debug.LogErrorMessage("A raw board frame takes one to four bytes, not " + (bytes == null ? 0 : bytes.Length) +
                                  "; nothing is sent.");
            return;
        }
        byte[] frame = new byte[kShortFrameLength];
        frame[0] = kToBoard;
        frame[1] = 0xC1;
        Array.Copy(bytes, 0, frame, 2, bytes.Length);
        Send(frame);
    }

    public void RequestStatus()
    {
        Send(new byte[] { kToBoard, 0x00, 0x71, 0x00, 0x00, 0x71 });
    }

    // A long frame of the design's template with room for the payload, its check byte set.
    static byte[] Template(int index, int payloadLength)
    {
        GameDesignData.Cabinet.BoardFrameTemplatesRow row = GameDesignData.Cabinet.boardFrameTemplates[index];
        byte address = (byte)row.address, command = (byte)row.command;
        byte[] frame = new byte[payloadLength + kHeaderLength + 1];
        frame[0] = kToBoard;
        frame[1] = address;
        frame[2] = command;
        frame[3] = (byte)(payloadLength >> 8);
        frame[4] = (byte)payloadLength;
        frame[frame.Length - 1] = (byte)(address ^ command);
        return frame;
    }

    void SendUnitValue(int template, uint value, byte unit)
    {
        byte[] frame = Template(template, 5);
        frame[5] = unit;
        for (int i = 0; i < 4; ++i)
            frame[6 + i] = (byte)(value >> (8 * i));
        Send(frame);
    }

    void SendOneByte(int template, byte value)
    {
        byte[] frame = Template(template, 1);
        frame[5] = value;
        Send(frame);
    }

    public void SendUnitValueA(uint value, byte unit) { SendUnitValue(0, value, unit); }
    public void SendUnitValueB(uint value, byte unit) { SendUnitValue(1, value, unit); }
    public void SendByteA(byte value) { SendOneByte(2, value); }
    public void SendByteB(byte value) { SendOneByte(3, value); }
    public void SendByteC(byte value) { SendOneByte(4, value); }

    public void SendTriple(byte a, byte b, bool flag)
    {
        byte[] frame = Template(5, 3);
        frame[5] = a;
        frame[6] = b;
        frame[7] = (byte)(flag ? 1 : 0);
        Send(frame);
    }

    /// (value / 256, value mod 256) of the value's low 16 bits.
    public static void SplitWord(int value, out byte high, out byte low)
    {
        high = (byte)((value >> 8) & 0xFF);
        low = (byte)(value & 0xFF);
    }

    public static int JoinWord(byte high, byte low)
    {
        return high * 256 + low;
    }

    /// 2 to the power n as a byte: 0 for n outside 0..7.
    public static byte BitMask(int n)
    {
        return n >= 0 && n < 8 ? (byte)(1 << n) : (byte)0;
    }

    /// The index of the mask's highest set bit (0 for no bit).
    public static byte BitIndex(byte mask)
    {
        byte index = 0;
        for (int m = mask >> 1; m != 0; m >>= 1)
            ++index;
        return index;
    }

    public bool IsKeyDown(int seat, int key)
    {
        EnsureBuffers();
        if (seat < 0 || seat >= kSeatCount || key < 0 || key >= kKeysPerSeat)
            return false;
        return (keyTable[seat] & (1 << key)) != 0;
    }
}
