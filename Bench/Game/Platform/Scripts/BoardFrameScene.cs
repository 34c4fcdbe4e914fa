using System;
using System.Collections.Generic;
using VortaEngine;

namespace BoardBench
{
    // The managed side of the board frame benchmark: a 4 MiB stream of the board's eight
    // commands (payloads of 1 to 256 bytes) cut into 65-byte reports (a report-ID byte and 64
    // data bytes), parsed and dispatched by the board protocol and by a hand-written state
    // machine that raises the same events on the same handlers. Both get what the hidraw
    // transport reads of a report without numbered reports: its 64 data bytes.
    public static class BoardFrameScene
    {
        const int kStreamBytes = 4 << 20;
        const int kReportData = 64;
        static readonly byte[] kCommands = { 0x11, 0x21, 0x51, 0x61, 0x32, 0x42, 0xC3, 0x71 };

        static ArcadeIO_Orin protocol;
        static HandParser reference;
        static byte[][] reports;
        static List<string> heard;
        public static long events;
        public static long sum;

        static void OnCount(uint value, int unit) { ++events; sum += value + unit; if (heard != null) heard.Add("C" + value + "," + unit); }
        static void OnValue(uint value, int unit) { ++events; sum += value ^ unit; if (heard != null) heard.Add("V" + value + "," + unit); }
        static void OnTriple(int unit, ArcadeIO_Orin.Key key, bool down) { ++events; sum += unit + (int)key + (down ? 1 : 0); if (heard != null) heard.Add("T" + unit + "," + key + "," + down); }
        static void OnFlag(ArcadeIO_Orin.Key key, bool down) { ++events; sum += (int)key * 2 + (down ? 1 : 0); if (heard != null) heard.Add("F" + key + "," + down); }
        static void OnStatus(bool first, bool second) { ++events; sum += (first ? 2 : 0) + (second ? 1 : 0); if (heard != null) heard.Add("S" + first + "," + second); }

        /// Makes the stream and both parsers; the event sequences of one pass of each must be
        /// equal. Answers the number of events of one pass.
        public static int Prepare(int seed)
        {
            var random = new System.Random(seed);
            var stream = new List<byte>(kStreamBytes + 300);
            while (stream.Count < kStreamBytes)
            {
                byte command = kCommands[random.Next(kCommands.Length)];
                int length = random.Next(1, 257);
                byte address = (byte)random.Next(256);
                stream.Add(0xFB);
                stream.Add(address);
                stream.Add(command);
                stream.Add((byte)(length >> 8));
                stream.Add((byte)length);
                for (int i = 0; i < length; ++i)
                    stream.Add((byte)random.Next(3));
                stream.Add((byte)(address ^ command));
            }
            byte[] bytes = stream.ToArray();
            reports = new byte[(bytes.Length + kReportData - 1) / kReportData][];
            for (int r = 0; r < reports.Length; ++r)
            {
                reports[r] = new byte[kReportData];
                Array.Copy(bytes, r * kReportData, reports[r], 0, Math.Min(kReportData, bytes.Length - r * kReportData));
            }

            protocol = (ArcadeIO_Orin)new GameObject("Board").AddComponentOfType(typeof(ArcadeIO_Orin));
            protocol.CountEventA += OnCount;
            protocol.CountEventB += OnCount;
            protocol.CountEventC += OnCount;
            protocol.ValueEventA += OnValue;
            protocol.ValueEventB += OnValue;
            protocol.TripleEvent += OnTriple;
            protocol.FlagEvent += OnFlag;
            protocol.StatusEvent += OnStatus;
            reference = new HandParser();

            heard = new List<string>();
            RunProtocol();
            List<string> fromProtocol = heard;
            heard = new List<string>();
            RunReference();
            List<string> fromReference = heard;
            heard = null;
            if (fromProtocol.Count != fromReference.Count)
                throw new InvalidOperationException("the protocol raised " + fromProtocol.Count + " events, the reference " + fromReference.Count);
            for (int i = 0; i < fromProtocol.Count; ++i)
                if (fromProtocol[i] != fromReference[i])
                    throw new InvalidOperationException("event " + i + ": " + fromProtocol[i] + " against " + fromReference[i]);
            return fromProtocol.Count;
        }

        public static void RunProtocol()
        {
            foreach (byte[] report in reports)
            {
                List<DaskUsbHid.Package> frames = protocol.ParseFrames(report);
                for (int i = 0; i < frames.Count; ++i)
                    protocol.DispatchPackage(frames[i]);
            }
        }

        public static void RunReference()
        {
            foreach (byte[] report in reports)
                reference.Feed(report);
        }

        // The board's frames parsed by hand into one fixed buffer and dispatched from it.
        sealed class HandParser
        {
            readonly byte[] frame = new byte[262];
            int count;
            int expected;

            public void Feed(byte[] chunk)
            {
                for (int i = 0; i < chunk.Length; ++i)
                {
                    byte b = chunk[i];
                    if (count == 0)
                    {
                        if (b == 0xFB)
                            frame[count++] = b;
                        continue;
                    }
                    frame[count++] = b;
                    if (count == 5)
                    {
                        expected = frame[3] * 256 + frame[4] + 6;
                        if (expected > 262)
                            count = 0;
                    }
                    else if (count > 5 && count == expected)
                    {
                        if (frame[count - 1] == (byte)(frame[1] ^ frame[2]))
                            Dispatch(count - 6);
                        count = 0;
                    }
                }
            }

            void Dispatch(int payload)
            {
                byte[] d = frame;
                switch (d[2])
                {
                    case 0x11:
                    case 0x51:
                    case 0x61:
                        if (payload >= 1) OnCount(1, d[5]);
                        break;
                    case 0x21:
                        if (payload >= 3) OnTriple(d[5], (ArcadeIO_Orin.Key)d[6], d[7] == 1);
                        break;
                    case 0x32:
                    case 0x42:
                        if (payload >= 5) OnValue((uint)(d[6] | d[7] << 8 | d[8] << 16 | d[9] << 24), d[5]);
                        break;
                    case 0xC3:
                        if (payload >= 2) OnFlag((ArcadeIO_Orin.Key)d[5], d[6] == 1);
                        break;
                    case 0x71:
                        if (payload >= 2) OnStatus(d[5] == 1, d[6] == 1);
                        break;
                }
            }
        }
    }
}
