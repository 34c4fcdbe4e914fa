using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using VortaEngine;
using VortaEngineTests;

// The record log: one record per save (the value's little-endian bytes and a check byte), the
// newest intact one read back; cut-short and damaged records are passed over, and an append
// after a cut-short record starts where the last whole record ends.
public static class TestHotFileBinaryLowIO
{
    static string Folder(string name)
    {
        string folder = Application.temporaryCachePath + "/RecordLogTest_" + name + "_" + Process.GetCurrentProcess().Id + "/";
        if (Directory.Exists(folder))
            Directory.Delete(folder, true);
        return folder;
    }

    public static void TheNewestIntactRecordIsRead()
    {
        string folder = Folder("Edges");
        try
        {
            var log = new HotFileBinaryLowIO<int>("coins.bin", folder);
            string path = folder + "coins.bin";
            Assert.AreEqual(0L, new FileInfo(path).Length, "construction makes the folder and an empty file");
            Assert.AreEqual(0, log.ReadLast(), "an empty file gives the fallback");
            byte[] whole = null;
            var cases = new[] {
                new { name = "5, 7, 9 appended", change = (Action)(() => { log.Append(5); log.Append(7); log.Append(9);
                                                                           whole = File.ReadAllBytes(path); }),
                      length = 15L, read = 9 },
                new { name = "the last byte cut", change = (Action)(() => Truncate(path, 14)), length = 14L, read = 7 },
                new { name = "a value byte of the last record changed",
                      change = (Action)(() => { byte[] b = (byte[])whole.Clone(); b[10] ^= 0x40; File.WriteAllBytes(path, b); }),
                      length = 15L, read = 7 },
                new { name = "every record damaged",
                      change = (Action)(() => { byte[] b = (byte[])whole.Clone(); b[4] ^= 1; b[9] ^= 1; b[14] ^= 1;
                                                File.WriteAllBytes(path, b); }),
                      length = 15L, read = 0 },
                new { name = "shorter than a record", change = (Action)(() => Truncate(path, 4)), length = 4L, read = 0 },
                new { name = "an append after a cut-short record",
                      change = (Action)(() => { File.WriteAllBytes(path, whole); Truncate(path, 12); log.Append(11); }),
                      length = 15L, read = 11 },
                new { name = "cleared", change = (Action)(() => log.Clear()), length = 0L, read = 0 },
            };
            foreach (var c in cases)
            {
                c.change();
                Assert.AreEqual(c.length, new FileInfo(path).Length, c.name + ": file length");
                Assert.AreEqual(c.read, log.ReadLast(), c.name + ": the value read");
            }
            log.Append(5);
            Assert.AreEqual("05-00-00-00-AF", BitConverter.ToString(File.ReadAllBytes(path)),
                            "a record is the little-endian value and 0xAA exclusive-or its bytes");
        }
        finally
        {
            Directory.Delete(folder, true);
        }
    }

    static void Truncate(string path, long length)
    {
        using (FileStream file = new FileStream(path, FileMode.Open, FileAccess.Write))
            file.SetLength(length);
    }

    static void RoundTrip<T>(string folder, T value, int valueBytes)
    {
        string name = typeof(T).Name + ".bin";
        var log = new HotFileBinaryLowIO<T>(name, folder);
        log.Append(value);
        log.Append(value);
        Assert.AreEqual(2L * (valueBytes + 1), new FileInfo(folder + name).Length, typeof(T).Name + ": record length");
        Assert.AreEqual(value, log.ReadLast(), typeof(T).Name + ": read back");
    }

    public static void EveryValueTypeRoundTripsAtItsSize()
    {
        string folder = Folder("Types");
        try
        {
            RoundTrip(folder, true, 1);
            RoundTrip(folder, 'Z', 2);
            RoundTrip(folder, (short)-12345, 2);
            RoundTrip(folder, (ushort)54321, 2);
            RoundTrip(folder, -123456789, 4);
            RoundTrip(folder, 4000000000u, 4);
            RoundTrip(folder, -(1L << 50), 8);
            RoundTrip(folder, ulong.MaxValue, 8);
            RoundTrip(folder, 1.5f, 4);
            RoundTrip(folder, -2.25, 8);
            List<string> lines = LogCapture.During(() => {
                var unsupported = new HotFileBinaryLowIO<decimal>("decimal.bin", folder);
                unsupported.Append(1m);
                Assert.AreEqual(0m, unsupported.ReadLast(), "a type the file cannot hold reads as its default");
            });
            Assert.AreEqual(1, lines.FindAll(line => line.StartsWith("Error:")).Count, "and is reported once");
            Assert.IsFalse(File.Exists(folder + "decimal.bin"), "no file is made for it");
        }
        finally
        {
            Directory.Delete(folder, true);
        }
    }

    public static void AFolderThatCannotBeMadeIsReportedAndReadsTheFallback()
    {
        string folder = Folder("Blocked");
        string blocker = folder.TrimEnd('/');
        File.WriteAllText(blocker, "a file where the folder should be");
        try
        {
            HotFileBinaryLowIO<int> log = null;
            List<string> lines = LogCapture.During(() => {
                log = new HotFileBinaryLowIO<int>("coins.bin", folder);
                log.Append(3);
                Assert.AreEqual(0, log.ReadLast(), "the fallback");
            });
            Assert.IsTrue(lines.FindAll(line => line.StartsWith("Error:")).Count >= 1, "reported: " + string.Join(" / ", lines.ToArray()));
        }
        finally
        {
            File.Delete(blocker);
        }
    }
}
