using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The board protocol against the frames and sends of an independent encoder of its wire tables
// (Reference/board_frames.py): events of every command, frames cut anywhere, the malformed frames
// it drops, and the bytes of each send on a link to a stand-in device.
public static class TestArcadeIO_Orin
{
    static ArcadeIO_Orin NewProtocol(out List<string> events)
    {
        BehaviourProbe.ResetFrames();
        var board = (ArcadeIO_Orin)new GameObject("Board").AddComponentOfType(typeof(ArcadeIO_Orin));
        var heard = new List<string>();
        board.CountEventA += (value, unit) => heard.Add("CountEventA " + value + " " + unit);
        board.CountEventB += (value, unit) => heard.Add("CountEventB " + value + " " + unit);
        board.CountEventC += (value, unit) => heard.Add("CountEventC " + value + " " + unit);
        board.ValueEventA += (value, unit) => heard.Add("ValueEventA " + value + " " + unit);
        board.ValueEventB += (value, unit) => heard.Add("ValueEventB " + value + " " + unit);
        board.TripleEvent += (unit, key, down) => heard.Add("TripleEvent " + unit + " " + (int)key + " " + down);
        board.FlagEvent += (key, down) => heard.Add("FlagEvent " + (int)key + " " + down);
        board.StatusEvent += (first, second) => heard.Add("StatusEvent " + first + " " + second);
        events = heard;
        return board;
    }

    static void Drop(ArcadeIO_Orin board)
    {
        VortaEngine.Object.DestroyImmediateNoFlag(board.gameObject);
    }

    static string Frames(List<DaskUsbHid.Package> frames)
    {
        return string.Join(",", frames.ConvertAll(f => CabinetLinkTestKit.Hex(f.Data)).ToArray());
    }

    public static void EachFrameOfTheWireTablesRaisesItsCommandsEvent()
    {
        int cases = 0;
        foreach (string line in CabinetLinkTestKit.FrameCases())
        {
            if (!line.StartsWith("frame "))
                continue;
            string[] parts = line.Substring(6).Split(new[] { " = " }, StringSplitOptions.None);
            List<string> events;
            ArcadeIO_Orin board = NewProtocol(out events);
            List<DaskUsbHid.Package> frames = board.ParseFrames(CabinetLinkTestKit.Bytes(parts[0]));
            Assert.AreEqual(parts[0], Frames(frames), "one frame from " + parts[0]);
            board.DispatchPackage(frames[0]);
            Assert.AreEqual(parts[1], events.Count == 0 ? "-" : string.Join("; ", events.ToArray()), "the event of " + parts[0]);
            Drop(board);
            ++cases;
        }
        Assert.IsTrue(cases > 30, "the encoder's frames were read");
    }

    // A stream of frames, bytes between them, a frame with a wrong check byte and a header of
    // 257 bytes: one chunk, two chunks at every split point and seeded chunkings give the same
    // frames; the two malformed frames are each dropped with one warning.
    public static void AStreamCutAnywhereGivesTheFramesOfOneChunk()
    {
        foreach (string line in CabinetLinkTestKit.FrameCases())
        {
            if (!line.StartsWith("stream "))
                continue;
            string[] head = line.Substring(7).Split(' ');
            int seed = int.Parse(head[0]);
            byte[] stream = CabinetLinkTestKit.Bytes(head[1]);
            string expected = head[3];
            List<string> events;
            ArcadeIO_Orin board = NewProtocol(out events);
            List<DaskUsbHid.Package> whole = null;
            List<string> log = LogCapture.During(() => whole = board.ParseFrames(stream));
            Assert.AreEqual(expected, Frames(whole), "stream " + seed + " in one chunk");
            Assert.AreEqual(2, log.FindAll(l => l.StartsWith("Warning:")).Count, "stream " + seed + ": one warning per malformed frame");
            Drop(board);

            var cuts = new List<int[]>();
            for (int at = 1; at < stream.Length; ++at)
                cuts.Add(new[] { at });
            System.Random chunking = new System.Random(seed);
            for (int run = 0; run < 50; ++run)
            {
                var points = new List<int>();
                for (int at = chunking.Next(1, 70); at < stream.Length; at += chunking.Next(1, 70))
                    points.Add(at);
                cuts.Add(points.ToArray());
            }
            foreach (int[] points in cuts)
            {
                board = NewProtocol(out events);
                var frames = new List<DaskUsbHid.Package>();
                var streamed = new List<DaskUsbHid.Package>();
                LogCapture.During(() => {
                    int from = 0;
                    foreach (int at in points)
                    {
                        byte[] chunk = new byte[at - from];
                        Array.Copy(stream, from, chunk, 0, chunk.Length);
                        frames.AddRange(board.ParseFrames(chunk));
                        from = at;
                    }
                    byte[] last = new byte[stream.Length - from];
                    Array.Copy(stream, from, last, 0, last.Length);
                    frames.AddRange(board.ParseFrames(last));
                });
                string what = "stream " + seed + " cut at " + string.Join(" ", Array.ConvertAll(points, p => p.ToString()));
                Assert.AreEqual(expected, Frames(frames), what);
                Drop(board);
                if (points.Length < 2)
                    continue;
                // The buffered entry, each chunk followed by empty ones until no frame is left.
                board = NewProtocol(out events);
                LogCapture.During(() => {
                    int from = 0;
                    var ends = new List<int>(points);
                    ends.Add(stream.Length);
                    foreach (int at in ends)
                    {
                        byte[] chunk = new byte[at - from];
                        Array.Copy(stream, from, chunk, 0, chunk.Length);
                        for (DaskUsbHid.Package frame = board.ParseStream(chunk); frame != null; frame = board.ParseStream(new byte[0]))
                            streamed.Add(frame);
                        from = at;
                    }
                });
                Assert.AreEqual(expected, Frames(streamed), what + ", buffered");
                Drop(board);
            }
        }
    }

    // The byte at which each malformed or short frame is settled, fed one byte at a time.
    public static void FramesAreSettledAtTheirLastByte()
    {
        var cases = new[] {
            // A declared payload of 257 is refused at the fifth byte; the bytes after it up to
            // the next start marker are ignored.
            new { bytes = "FB011101013333FB011100010710", warningAt = 4, frameAt = 13 },
            // An empty payload is complete at the sixth byte.
            new { bytes = "FB0111000010", warningAt = -1, frameAt = 5 },
            // The largest payload, 256, is taken.
            new { bytes = "FB01110100" + new string('A', 512) + "10", warningAt = -1, frameAt = 261 },
            // A wrong check byte is refused at the check byte.
            new { bytes = "FB011100010711", warningAt = 6, frameAt = -1 },
        };
        foreach (var c in cases)
        {
            List<string> events;
            ArcadeIO_Orin board = NewProtocol(out events);
            byte[] bytes = CabinetLinkTestKit.Bytes(c.bytes);
            for (int i = 0; i < bytes.Length; ++i)
            {
                List<DaskUsbHid.Package> frames = null;
                List<string> log = LogCapture.During(() => frames = board.ParseFrames(new[] { bytes[i] }));
                string what = c.bytes.Substring(0, Math.Min(20, c.bytes.Length)) + " at byte " + i;
                Assert.AreEqual(i == c.warningAt ? 1 : 0, log.FindAll(l => l.StartsWith("Warning:")).Count, what + ": warnings");
                Assert.AreEqual(i == c.frameAt ? 1 : 0, frames.Count, what + ": frames");
            }
            Drop(board);
        }
    }

    // The buffered entry never writes past its 512 bytes: a chunk that would overflow drops what
    // was held with a warning, and a later frame is read as usual.
    public static void TheBufferedEntryRefusesAChunkThatWouldOverflowIt()
    {
        List<string> events;
        ArcadeIO_Orin board = NewProtocol(out events);
        byte[] full = CabinetLinkTestKit.Bytes("FB01110100" + new string('5', 512) + "10");
        byte[] two = new byte[full.Length + 200];
        Array.Copy(full, two, full.Length);
        Array.Copy(full, 0, two, full.Length, 200);
        Assert.AreEqual(CabinetLinkTestKit.Hex(full), CabinetLinkTestKit.Hex(board.ParseStream(two).Data), "the first frame");
        DaskUsbHid.Package overflowing = null;
        List<string> log = LogCapture.During(() => overflowing = board.ParseStream(new byte[400]));
        Assert.IsNull(overflowing, "200 held and 400 arriving do not fit");
        Assert.AreEqual(1, log.FindAll(l => l.StartsWith("Warning:") && l.Contains("overflow")).Count, "one warning");
        log = LogCapture.During(() => overflowing = board.ParseStream(new byte[600]));
        Assert.IsNull(overflowing, "a chunk larger than the buffer");
        Assert.AreEqual(1, log.FindAll(l => l.StartsWith("Warning:")).Count, "one warning for it");
        byte[] small = CabinetLinkTestKit.Bytes("FB011100010710");
        Assert.AreEqual("FB011100010710", CabinetLinkTestKit.Hex(board.ParseStream(small).Data), "the next frame is read");
        Assert.IsNull(board.ParseStream(new byte[0]), "and nothing is left");
        Drop(board);
    }

    static void Invoke(ArcadeIO_Orin board, string operation, string[] a)
    {
        Func<int, int> n = i => int.Parse(a[i]);
        switch (operation)
        {
            case "SendShortCommand": board.SendShortCommand((byte)n(0), new ArcadeIO_Orin.SendParam((byte)n(1), (byte)n(2))); break;
            case "SendBitCommand": board.SendBitCommand(n(0), n(1), n(2)); break;
            case "SendByteCommand": board.SendByteCommand(n(0)); break;
            case "SendSwitch": board.SendSwitch(bool.Parse(a[0])); break;
            case "SendZeroCommand": board.SendZeroCommand(); break;
            case "SendBytes": board.SendBytes(Array.ConvertAll(a, s => byte.Parse(s))); break;
            case "RequestStatus": board.RequestStatus(); break;
            case "SendUnitValueA": board.SendUnitValueA(uint.Parse(a[0]), (byte)n(1)); break;
            case "SendUnitValueB": board.SendUnitValueB(uint.Parse(a[0]), (byte)n(1)); break;
            case "SendByteA": board.SendByteA((byte)n(0)); break;
            case "SendByteB": board.SendByteB((byte)n(0)); break;
            case "SendByteC": board.SendByteC((byte)n(0)); break;
            case "SendTriple": board.SendTriple((byte)n(0), (byte)n(1), bool.Parse(a[2])); break;
            default: throw new ArgumentException("no send operation " + operation);
        }
    }

    // Each send writes the encoder's frame as one report (report ID 0, the frame, zeros); one
    // that sends nothing is seen by the next report being the one sent after it.
    public static void EachSendWritesTheEncodersFrame()
    {
        var transport = new FakeHidTransport();
        transport.present[FakeHidTransport.Key(0x1234, 0x0042)] = "/dev/hidraw-test";
        IHidTransport kept = DaskUsbHid.transport;
        DaskUsbHid.transport = transport;
        try
        {
            BehaviourProbe.ResetFrames();
            GameObject holder = new GameObject("Board");
            var link = (DaskUsbHid)holder.AddComponentOfType(typeof(DaskUsbHid));
            link.secondIdentity = 0x1234;
            link.firstIdentity = 0x0042;
            var board = (ArcadeIO_Orin)holder.AddComponentOfType(typeof(ArcadeIO_Orin));
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(link.IsOpen(), "the link opened at start");
            Assert.IsTrue(link.frameParser != null && link.packageHandler != null, "the protocol joined its link");
            FakeHidDevice device = transport.Last;
            int written = 0;
            foreach (string line in CabinetLinkTestKit.FrameCases())
            {
                if (!line.StartsWith("send "))
                    continue;
                string[] parts = line.Substring(5).Split(new[] { " = " }, StringSplitOptions.None);
                string[] words = parts[0].Split(new[] { ' ' }, StringSplitOptions.RemoveEmptyEntries);
                string[] arguments = new string[words.Length - 1];
                Array.Copy(words, 1, arguments, 0, arguments.Length);
                List<string> log = LogCapture.During(() => Invoke(board, words[0], arguments));
                string expected = parts[1];
                if (expected == "-")
                {
                    Assert.AreEqual(1, log.FindAll(l => l.StartsWith("Error:")).Count, parts[0] + " logs an error");
                    board.RequestStatus();
                    expected = "FA0071000071";
                }
                List<byte[]> reports = device.WaitForWrites(written + 1);
                Assert.AreEqual(written + 1, reports.Count, parts[0] + ": one report");
                byte[] report = reports[written++];
                byte[] frame = CabinetLinkTestKit.Bytes(expected);
                Assert.AreEqual(65, report.Length, parts[0] + ": a whole report");
                Assert.AreEqual(0, (int)report[0], parts[0] + ": report ID");
                byte[] sent = new byte[frame.Length];
                Array.Copy(report, 1, sent, 0, sent.Length);
                Assert.AreEqual(expected, CabinetLinkTestKit.Hex(sent), parts[0]);
                for (int i = 1 + frame.Length; i < report.Length; ++i)
                    Assert.AreEqual(0, (int)report[i], parts[0] + ": zeros after the frame");
            }
            Assert.IsTrue(written > 30, "the encoder's sends were read");

            // The random pair: two draws in 0..254 from the seeded engine random, kept and sent.
            VortaEngine.Random.seed = 102;
            for (int run = 0; run < 20; ++run)
            {
                board.SendRandomPair();
                byte[] report = device.WaitForWrites(written + 1)[written++];
                Assert.AreEqual(0xC4, (int)report[2], "the pair's command");
                Assert.IsTrue(report[3] < 255 && report[4] < 255, "both draws below 255");
                Assert.AreEqual((0xC4 + report[3] + report[4]) % 256, (int)report[5], "its sum");
            }
            VortaEngine.Object.DestroyImmediateNoFlag(holder);
            Assert.IsTrue(device.closed, "the link closed with its object");
        }
        finally
        {
            DaskUsbHid.transport = kept;
        }
    }

    // Without a link on the object nothing is taken, opened or sent.
    public static void WithoutALinkNothingIsSent()
    {
        List<string> events;
        ArcadeIO_Orin board = NewProtocol(out events);
        BehaviourProbe.RunFrames(1);
        Assert.IsNull(board.link, "no link taken");
        Assert.IsFalse(board.Open(), "nothing opens");
        List<string> log = LogCapture.During(() => {
            board.SendByteCommand(1);
            board.SendTriple(1, 2, true);
            board.RequestStatus();
            board.SendRandomPair();
        });
        Assert.AreEqual(0, log.Count, "nothing logged");
        Drop(board);
    }

    public static void WordsAndBitsConvert()
    {
        byte high, low;
        foreach (var c in new[] { new { value = 0x1234, high = 0x12, low = 0x34 }, new { value = 0xFFFF, high = 0xFF, low = 0xFF },
                                  new { value = 0, high = 0, low = 0 }, new { value = 300, high = 1, low = 44 } })
        {
            ArcadeIO_Orin.SplitWord(c.value, out high, out low);
            Assert.AreEqual(c.high + " " + c.low, high + " " + low, "SplitWord " + c.value);
            Assert.AreEqual(c.value, ArcadeIO_Orin.JoinWord(high, low), "JoinWord back to " + c.value);
        }
        for (int n = 0; n < 8; ++n)
        {
            Assert.AreEqual(1 << n, (int)ArcadeIO_Orin.BitMask(n), "BitMask " + n);
            Assert.AreEqual(n, (int)ArcadeIO_Orin.BitIndex(ArcadeIO_Orin.BitMask(n)), "BitIndex of BitMask " + n);
        }
        Assert.AreEqual(0, (int)ArcadeIO_Orin.BitMask(8), "2 to the 8 as a byte");
        List<string> events;
        ArcadeIO_Orin board = NewProtocol(out events);
        for (int seat = -1; seat <= ArcadeIO_Orin.kSeatCount; ++seat)
            for (int key = 0; key < ArcadeIO_Orin.kKeysPerSeat; ++key)
                Assert.IsFalse(board.IsKeyDown(seat, key), "no key is ever down");
        Drop(board);
    }
}
