using System;
using System.IO;
using System.Runtime.InteropServices;
using Mono.Unix.Native;
using VortaEngine;

// The history of one small value in a binary file of its own: every save appends a fixed-size
// record (the value's little-endian bytes and a check byte), and a load takes the newest record
// whose check byte is right, so that a record cut short or damaged by an interrupted write
// leaves the value before it. The file is worked on through POSIX descriptors.
public sealed class HotFileBinaryLowIO<T>
{
    readonly string path;
    /// The open descriptor; -1 while the file is closed (0 is a descriptor like any other).
    int descriptor = -1;

    const byte kCheckSeed = 0xAA;
    static readonly T kFallbackValue = default(T);
    /// Bytes of one value; 0 for a type the file cannot hold.
    static readonly int kValueBytes = ValueBytesOf(typeof(T));
    static readonly int kRecordBytes = kValueBytes + 1;
    const FilePermissions kOwnerReadWrite = FilePermissions.S_IRUSR | FilePermissions.S_IWUSR;

    /// The folder carries its own trailing separator: the path is folder + file name.
    public HotFileBinaryLowIO(string fileName, string folder)
    {
        path = folder + fileName;
        if (kValueBytes == 0)
        {
            Debug.LogErrorMessage("A record log cannot hold values of type " + typeof(T).Name + ": " + path);
            return;
        }
        try
        {
            if (!Directory.Exists(folder))
                Directory.CreateDirectory(folder);
        }
        catch (Exception e)
        {
            Debug.LogErrorMessage("The record log's folder " + folder + " cannot be made: " + e.Message);
            return;
        }
        if (File.Exists(path))
            return;
        int created = Syscall.creat(path, kOwnerReadWrite);
        if (created < 0)
            Debug.LogErrorMessage("The record log " + path + " cannot be made: " + Stdlib.GetLastError());
        else
            Syscall.close(created);
    }

    ~HotFileBinaryLowIO()
    {
        Close();
    }

    static int ValueBytesOf(Type type)
    {
        if (type == typeof(bool))
            return 1;
        if (type == typeof(char) || type == typeof(short) || type == typeof(ushort))
            return 2;
        if (type == typeof(int) || type == typeof(uint) || type == typeof(float))
            return 4;
        if (type == typeof(long) || type == typeof(ulong) || type == typeof(double))
            return 8;
        return 0;
    }

    bool Open()
    {
        if (descriptor != -1)
            return true;
        int opened = Syscall.open(path, OpenFlags.O_RDWR, kOwnerReadWrite);
        if (opened < 0)
        {
            Debug.LogErrorMessage("The record log " + path + " cannot be opened: " + Stdlib.GetLastError());
            return false;
        }
        descriptor = opened;
        Syscall.lseek(descriptor, 0, SeekFlags.SEEK_END);
        return true;
    }

    public void Append(T value)
    {
        if (kValueBytes == 0 || !Open())
            return;
        // A record cut short by an interrupted write is cut off first, so that this one starts
        // where a whole record ends and later reads see it.
        long end = Syscall.lseek(descriptor, 0, SeekFlags.SEEK_END);
        long whole = end - end % kRecordBytes;
        if (whole != end)
        {
            Syscall.ftruncate(descriptor, whole);
            Syscall.lseek(descriptor, whole, SeekFlags.SEEK_SET);
        }
        byte[] bytes = Encode(value);
        byte check = kCheckSeed;
        foreach (byte b in bytes)
            check ^= b;
        bool written = Write(bytes) && Write(new[] { check });
        if (!written)
            Debug.LogErrorMessage("The record log " + path + " could not take a record: " + Stdlib.GetLastError());
        Close();
    }

    public T ReadLast()
    {
        if (kValueBytes == 0 || !Open())
            return kFallbackValue;
        long end = Syscall.lseek(descriptor, 0, SeekFlags.SEEK_END);
        long pos = end - end % kRecordBytes;
        byte[] record = new byte[kRecordBytes];
        while (pos >= kRecordBytes)
        {
            pos -= kRecordBytes;
            Syscall.lseek(descriptor, pos, SeekFlags.SEEK_SET);
            if (Read(record) != kRecordBytes)
                continue;
            byte check = kCheckSeed;
            for (int i = 0; i < kValueBytes; ++i)
                check ^= record[i];
            if (check == record[kValueBytes])
            {
                Close();
                return Decode(record);
            }
        }
        Close();
        return kFallbackValue;
    }

    public void Clear()
    {
        int truncated = Syscall.open(path, OpenFlags.O_WRONLY | OpenFlags.O_TRUNC, kOwnerReadWrite);
        if (truncated < 0)
        {
            Debug.LogErrorMessage("The record log " + path + " cannot be cleared: " + Stdlib.GetLastError());
            return;
        }
        Syscall.close(truncated);
    }

    public void Close()
    {
        if (descriptor == -1)
            return;
        Syscall.close(descriptor);
        descriptor = -1;
    }

    bool Write(byte[] bytes)
    {
        GCHandle pinned = GCHandle.Alloc(bytes, GCHandleType.Pinned);
        try
        {
            return Syscall.write(descriptor, pinned.AddrOfPinnedObject(), (ulong)bytes.Length) == bytes.Length;
        }
        finally
        {
            pinned.Free();
        }
    }

    long Read(byte[] bytes)
    {
        GCHandle pinned = GCHandle.Alloc(bytes, GCHandleType.Pinned);
        try
        {
            return Syscall.read(descriptor, pinned.AddrOfPinnedObject(), (ulong)bytes.Length);
        }
        finally
        {
            pinned.Free();
        }
    }

    static byte[] Encode(T value)
    {
        object boxed = value;
        byte[] bytes;
        if (boxed is bool)
            bytes = new[] { (byte)((bool)boxed ? 1 : 0) };
        else if (boxed is char)
            bytes = BitConverter.GetBytes((char)boxed);
        else if (boxed is short)
            bytes = BitConverter.GetBytes((short)boxed);
        else if (boxed is ushort)
            bytes = BitConverter.GetBytes((ushort)boxed);
        else if (boxed is int)
            bytes = BitConverter.GetBytes((int)boxed);
        else if (boxed is uint)
            bytes = BitConverter.GetBytes((uint)boxed);
        else if (boxed is long)
            bytes = BitConverter.GetBytes((long)boxed);
        else if (boxed is ulong)
            bytes = BitConverter.GetBytes((ulong)boxed);
        else if (boxed is float)
            bytes = BitConverter.GetBytes((float)boxed);
        else
            bytes = BitConverter.GetBytes((double)boxed);
        if (!BitConverter.IsLittleEndian)
            Array.Reverse(bytes);
        return bytes;
    }

    static T Decode(byte[] record)
    {
        byte[] bytes = new byte[kValueBytes];
        Array.Copy(record, bytes, kValueBytes);
        if (!BitConverter.IsLittleEndian)
            Array.Reverse(bytes);
        Type type = typeof(T);
        object value;
        if (type == typeof(bool))
            value = bytes[0] != 0;
        else if (type == typeof(char))
            value = BitConverter.ToChar(bytes, 0);
        else if (type == typeof(short))
            value = BitConverter.ToInt16(bytes, 0);
        else if (type == typeof(ushort))
            value = BitConverter.ToUInt16(bytes, 0);
        else if (type == typeof(int))
            value = BitConverter.ToInt32(bytes, 0);
        else if (type == typeof(uint))
            value = BitConverter.ToUInt32(bytes, 0);
        else if (type == typeof(long))
            value = BitConverter.ToInt64(bytes, 0);
        else if (type == typeof(ulong))
            value = BitConverter.ToUInt64(bytes, 0);
        else if (type == typeof(float))
            value = BitConverter.ToSingle(bytes, 0);
        else
            value = BitConverter.ToDouble(bytes, 0);
        return (T)value;
    }
}
