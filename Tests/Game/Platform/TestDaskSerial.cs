using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The serial link over a pseudo-terminal as its port (and, where only the pass count matters,
// over a line that counts passes): the repeat frame's pass, sends in order, frames for the main
// thread, failures to open, a line that hangs up, and an idle thread that waits in its read.
public static class TestDaskSerial
{
    static DaskSerial NewLink(Func<ISerialLine> line, string port)
    {
        BehaviourProbe.ResetFrames();
        DaskSerial.newLine = line;
        var link = (DaskSerial)new GameObject("Serial").AddComponentOfType(typeof(DaskSerial));
        link.portName = port;
        return link;
    }

    static void Run(Action body)
    {
        Func<ISerialLine> kept = DaskSerial.newLine;
        try
        {
            body();
        }
        finally
        {
            DaskSerial.newLine = kept;
        }
    }

    static void Drop(DaskSerial link)
    {
        VortaEngine.Object.DestroyImmediateNoFlag(link.gameObject);
    }

    // A pass takes the read time-out and a 1 ms rest, 3 ms by the link's count: a 100 ms
    // interval is passed on the 34th pass (102 ms), and again every 34 passes.
    public static void TheRepeatFrameIsWrittenOnEvery34thPass()
    {
        Run(() => {
            var line = new PassCountingLine();
            DaskSerial link = NewLink(() => line, "counted");
            link.SetRepeat(new byte[] { 0x90 }, 100);
            Assert.IsTrue(link.Open(), "opens");
            line.WaitForReads(110);
            Drop(link);
            List<int> passes = line.WritePasses();
            Assert.IsTrue(passes.Count >= 3, "three repeats in 110 passes");
            Assert.AreEqual("34,68,102", string.Join(",", passes.GetRange(0, 3).ConvertAll(p => p.ToString()).ToArray()), "on the passes");
        });
    }

    public static void WithTheIntervalOffNoRepeatIsWritten()
    {
        Run(() => {
            var line = new PassCountingLine();
            DaskSerial link = NewLink(() => line, "counted");
            link.SetRepeat(new byte[] { 0x90 }, -1);
            Assert.IsTrue(link.Open(), "opens");
            line.WaitForReads(150);
            Drop(link);
            Assert.AreEqual(0, line.WritePasses().Count, "nothing written in 150 passes");
        });
    }

    public static void OpeningAnOpenLinkTouchesNothing()
    {
        Run(() => {
            var line = new PassCountingLine();
            DaskSerial link = NewLink(() => line, "counted");
            Assert.IsTrue(link.Open(), "opens");
            link.portName = "changed";
            link.baudRate = 1;
            Assert.IsTrue(link.Open(), "an open link answers true");
            line.WaitForReads(20);
            Assert.AreEqual(1, line.opens, "the line was opened once");
            Drop(link);
            Assert.AreEqual(1, line.readerThreads.Count, "by one thread");
        });
    }

    public static void ALinkThatCannotOpenSaysWhyOnce()
    {
        Run(() => {
            var cases = new[] { new { port = "/dev/no-such-serial-port", baud = 9600, reason = "No such file" },
                                new { port = "/dev/null", baud = 9600, reason = "not a terminal" },
                                new { port = "/dev/null", baud = 12345, reason = "12345 baud" } };
            foreach (var c in cases)
            {
                DaskSerial link = NewLink(() => new TermiosSerialLine(), c.port);
                link.baudRate = c.baud;
                bool opened = true;
                List<string> log = LogCapture.During(() => opened = link.Open());
                Assert.IsFalse(opened, c.port + " at " + c.baud);
                Assert.AreEqual(1, log.Count, c.port + ": one line");
                Assert.Contains(c.reason, log[0], c.port + ": the reason");
                Assert.IsFalse(link.IsOpen(), c.port + ": not open");
                Drop(link);
            }
        });
    }

    // Over the pseudo-terminal: sends arrive in call order, each once; what the peer writes
    // reaches the handler on the main thread through the parser; an empty parse adds nothing.
    public static void FramesCrossThePseudoTerminalBothWays()
    {
        Run(() => {
            using (var peer = new PseudoTerminal())
            {
                DaskSerial link = NewLink(() => new TermiosSerialLine(), peer.Path);
                var heard = new List<string>();
                link.packageHandler = p => heard.Add(CabinetLinkTestKit.Hex(p.Data));
                link.frameParser = chunk => {
                    var frames = new List<DaskSerial.Package>();
                    foreach (byte b in chunk)
                        if (b != 0)
                            frames.Add(new DaskSerial.Package { Data = new[] { b } });
                    return frames;
                };
                Assert.IsTrue(link.Open(), "opens the pseudo-terminal");
                link.Send(new byte[] { 0x41 });
                link.Send(new byte[] { 0x42, 0x43 });
                link.Send(new byte[] { 0x44 });
                Assert.AreEqual("41424344", CabinetLinkTestKit.Hex(peer.ReadAtLeast(4).ToArray()), "in call order");
                link.Send(new byte[] { 0x45 });
                Assert.AreEqual("45", CabinetLinkTestKit.Hex(peer.ReadAtLeast(1).ToArray()), "each once");
                peer.Write(0x00, 0x00);
                peer.Write(0x07, 0x00, 0x08);
                Assert.IsTrue(CabinetLinkTestKit.RunFramesUntil(() => heard.Count >= 2), "frames arrive");
                BehaviourProbe.RunFrames(3);
                Assert.AreEqual("07,08", string.Join(",", heard.ToArray()), "the frames, and nothing of the empty parses");
                Drop(link);
            }
        });
    }

    // The peer goes away: one log line, the link closes at the next frame, no error a pass.
    public static void ALineThatHangsUpClosesTheLinkWithOneLine()
    {
        Run(() => {
            using (var peer = new PseudoTerminal())
            {
                DaskSerial link = NewLink(() => new TermiosSerialLine(), peer.Path);
                Assert.IsTrue(link.Open(), "opens");
                List<string> log = CabinetLinkTestKit.LogOfAllThreads(() => {
                    peer.HangUp();
                    CabinetLinkTestKit.RunFramesUntil(() => !link.IsOpen());
                    BehaviourProbe.RunFrames(5);
                });
                Assert.IsFalse(link.IsOpen(), "closed");
                Assert.AreEqual(1, log.Count, "one line: " + string.Join(" | ", log.ToArray()));
                Assert.Contains("hung up", log[0], "saying so");
                Drop(link);
            }
        });
    }

    public static void AnIdleLinkThreadWaitsInItsRead()
    {
        Run(() => {
            using (var peer = new PseudoTerminal())
            {
                var line = new ThreadNotingLine();
                DaskSerial link = NewLink(() => line, peer.Path);
                Assert.IsTrue(link.Open(), "opens");
                Assert.IsTrue(CabinetLinkTestKit.RunFramesUntil(() => line.readerThread != 0), "the thread reads");
                double used = CabinetLinkTestKit.IdleCpuMsOverTwoSeconds(line.readerThread);
                Assert.IsTrue(used < 20, "an idle link thread used " + used.ToString("F2") + " ms of CPU in 2 s");
                Drop(link);
            }
        });
    }

    public static void TheHexTextIsTheDriversByteText()
    {
        Assert.AreEqual("00FA7F", DaskSerial.ToHexString(new byte[] { 0x00, 0xFA, 0x7F }), "three bytes");
        Assert.AreEqual("", DaskSerial.ToHexString(new byte[0]), "none");
    }
}
