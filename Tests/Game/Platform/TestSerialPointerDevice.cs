using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The pointer device: its answers over a pseudo-terminal, decoding, and when a point is raised
// on the clock the case drives.
public static class TestSerialPointerDevice
{
    static float now;

    static SerialPointerDevice NewDevice(bool withLink, out List<string> points)
    {
        BehaviourProbe.ResetFrames();
        GameObject holder = new GameObject("Pointer");
        if (withLink)
            holder.AddComponentOfType(typeof(DaskSerial));
        var device = (SerialPointerDevice)holder.AddComponentOfType(typeof(SerialPointerDevice));
        var raised = new List<string>();
        device.OnPointer += (x, y) => raised.Add(x.ToString("F4") + " " + y.ToString("F4"));
        points = raised;
        return device;
    }

    static void Answer(SerialPointerDevice device, string hex)
    {
        foreach (byte b in CabinetLinkTestKit.Bytes(hex))
            device.OnPackage(new DaskSerial.Package { Data = new[] { b } });
    }

    // Started on a pseudo-terminal: the device polls with 0x90 every 100 ms and the answer
    // 00 01 00 AA AA 55 AA gives column 62 and row 126 (outside the grid, not clamped).
    public static void AnAnswerOverTheLineGivesItsPoint()
    {
        Func<ISerialLine> kept = DaskSerial.newLine;
        try
        {
            using (var peer = new PseudoTerminal())
            {
                DaskSerial.newLine = () => new TermiosSerialLine();
                List<string> points;
                SerialPointerDevice device = NewDevice(true, out points);
                device.link.portName = peer.Path;
                BehaviourProbe.RunFrames(1);
                Assert.IsTrue(device.link.IsOpen(), "the link opened at start");
                Assert.AreEqual("9090", CabinetLinkTestKit.Hex(peer.ReadAtLeast(2).GetRange(0, 2).ToArray()), "polled with 0x90");
                peer.Write(CabinetLinkTestKit.Bytes("000100AAAA55AA"));
                Assert.IsTrue(CabinetLinkTestKit.RunFramesUntil(() => points.Count > 0), "a point is raised");
                string expected = ((62 + 1) / 41f).ToString("F4") + " " + (1 - (126 + 1) / 23f).ToString("F4");
                Assert.AreEqual(expected, points[0], "column 62, row 126");
                VortaEngine.Object.DestroyImmediateNoFlag(device.gameObject);
            }
        }
        finally
        {
            DaskSerial.newLine = kept;
        }
    }

    // Answers at the times of the case: raised after more than 0.1 s, or at once when the point
    // moved more than 0.075; a status condition as the second byte is not kept.
    public static void PointsAreRaisedWhenTheyMoveOrTimePasses()
    {
        const string pointA = "000100AAAA55AA";
        // Column (0xAA | 0x01 - 130) / 2 = 20, a little more than 0.075 from A? A is at x 1.54;
        // B is column 20, row 126: far from A.
        const string pointB = "000100AAAA01AA";
        var cases = new[] {
            new { what = "the first answer after start-up", answers = "1.0 A", raised = 1 },
            new { what = "steady answers 93.75 ms apart raise once", answers = "1.0 A;1.09375 A;1.1875 A", raised = 1 },
            new { what = "a steady answer 156.25 ms later is raised", answers = "1.0 A;1.15625 A", raised = 2 },
            new { what = "a move is raised at once", answers = "1.0 A;1.03125 B", raised = 2 },
            new { what = "0xF5 as the second byte is dropped", answers = "1.0 00F5" + pointA.Substring(2), raised = 1 },
        };
        Func<float> kept = SerialPointerDevice.realTime;
        SerialPointerDevice.realTime = () => now;
        try
        {
            foreach (var c in cases)
            {
                List<string> points;
                SerialPointerDevice device = NewDevice(false, out points);
                foreach (string answer in c.answers.Split(';'))
                {
                    string[] w = answer.Split(' ');
                    now = float.Parse(w[0], System.Globalization.CultureInfo.InvariantCulture);
                    Answer(device, w[1] == "A" ? pointA : w[1] == "B" ? pointB : w[1]);
                }
                Assert.AreEqual(c.raised, points.Count, c.what);
                VortaEngine.Object.DestroyImmediateNoFlag(device.gameObject);
            }
        }
        finally
        {
            SerialPointerDevice.realTime = kept;
        }
    }

    public static void WithoutALinkNothingOpensOrIsSent()
    {
        List<string> points;
        SerialPointerDevice device = NewDevice(false, out points);
        List<string> log = LogCapture.During(() => {
            BehaviourProbe.RunFrames(1);
            Assert.IsFalse(device.Open(), "no link");
            device.RequestPosition();
            device.SendCommand91();
            device.SendCommandF0();
        });
        Assert.AreEqual(0, log.FindAll(l => l.StartsWith("Error:")).Count, "and no error");
        VortaEngine.Object.DestroyImmediateNoFlag(device.gameObject);
    }
}
