using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The board's service panels on the protocol over a link to a stand-in device: the log and its
// view, the D/E command's alternation, the auto-test's five commands a frame, the raw bytes it
// refuses, the lines of the board's events, and a panel drawn by GUI passes of the real layout.
public static class TestBoardTestPanel
{
    sealed class Rig
    {
        public GameObject holder;
        public ArcadeIO_Orin board;
        public FakeHidDevice device;
        public FakeHidTransport transport = new FakeHidTransport();
        public IHidTransport kept;
        public int seen;

        // The frames written since the last call (at least count of them), as hex text.
        public List<string> NewFrames(int count)
        {
            List<byte[]> reports = device.WaitForWrites(seen + count);
            var frames = new List<string>();
            for (int i = seen; i < reports.Count; ++i)
            {
                // The raw short frame, or a long one by its length field.
                byte[] report = reports[i];
                int length = report[2] == 0xC1 ? 6 : report[4] * 256 + report[5] + 6;
                frames.Add(CabinetLinkTestKit.Hex(report).Substring(2, 2 * length));
            }
            seen = reports.Count;
            return frames;
        }
    }

    static Rig NewRig(Type panelType, out BoardTestPanel panel)
    {
        var rig = new Rig();
        rig.kept = DaskUsbHid.transport;
        rig.transport.present[FakeHidTransport.Key(0x1234, 0x42)] = "/dev/hidraw-test";
        DaskUsbHid.transport = rig.transport;
        BehaviourProbe.ResetFrames();
        rig.holder = new GameObject("Board");
        var link = (DaskUsbHid)rig.holder.AddComponentOfType(typeof(DaskUsbHid));
        link.secondIdentity = 0x1234;
        link.firstIdentity = 0x42;
        rig.board = (ArcadeIO_Orin)rig.holder.AddComponentOfType(typeof(ArcadeIO_Orin));
        panel = (BoardTestPanel)rig.holder.AddComponentOfType(panelType);
        panel.board = rig.board;
        BehaviourProbe.RunFrames(1);
        rig.device = rig.transport.Last;
        return rig;
    }

    static void Drop(Rig rig)
    {
        VortaEngine.Object.DestroyImmediateNoFlag(rig.holder);
        DaskUsbHid.transport = rig.kept;
    }

    public static void TheLogViewShowsTheNewestLines()
    {
        BehaviourProbe.ResetFrames();
        var panel = (BoardTestPanel)new GameObject("Panel").AddComponentOfType(typeof(BoardTestPanel));
        LogCapture.During(() => BehaviourProbe.RunFrames(1));
        for (int i = 0; i < 3; ++i)
            panel.AppendLog("line " + i);
        Assert.AreEqual(-17f, panel.scrollPosition, "a short log scrolls below 0");
        Assert.AreEqual("line 0\nline 1\nline 2\n", panel.VisibleLogText(), "and shows every line from the first");
        panel.ClearLog();
        for (int i = 0; i < 25; ++i)
            panel.AppendLog("line " + i);
        panel.AppendLog("line 25");
        Assert.AreEqual(6f, panel.scrollPosition, "26 lines, 20 visible");
        string[] shown = panel.VisibleLogText().TrimEnd('\n').Split('\n');
        Assert.AreEqual("20 line 6 line 25", shown.Length + " " + shown[0] + " " + shown[shown.Length - 1], "lines 6 to 25");
        Assert.AreEqual(7f, panel.ScrollRange, "the scrollbar's range ends at 7");
        panel.ClearLog();
        Assert.AreEqual(0f, panel.scrollPosition, "clearing scrolls to 0");
        Assert.AreEqual("", panel.VisibleLogText(), "and empties the view");
        VortaEngine.Object.DestroyImmediateNoFlag(panel.gameObject);
    }

    public static void APanelWithoutABoardSaysSoAndJoinsNothing()
    {
        BehaviourProbe.ResetFrames();
        var panel = (BoardTestPanel)new GameObject("Panel").AddComponentOfType(typeof(BoardTestPanel));
        List<string> log = LogCapture.During(() => BehaviourProbe.RunFrames(1));
        Assert.AreEqual(1, log.FindAll(l => l.StartsWith("Error:")).Count, "one error");
        Assert.AreEqual(0, panel.log.Count, "nothing in the panel's log");
        panel.ToggleTriple();
        panel.SendRawData();
        VortaEngine.Object.DestroyImmediateNoFlag(panel.gameObject);
    }

    // The D/E button alternates its last argument; raw data of 1 to 4 bytes is sent, any other
    // length logged and refused.
    public static void CommandsReachTheBoard()
    {
        BoardTestPanel panel;
        Rig rig = NewRig(typeof(BoardTestPanel), out panel);
        try
        {
            panel.valueD = 3;
            panel.valueE = 260;
            panel.ToggleTriple();
            panel.ToggleTriple();
            panel.ToggleTriple();
            List<string> frames = rig.NewFrames(3);
            string template = GameDesignData.Cabinet.boardFrameTemplates[5].command.ToString("X2");
            Assert.AreEqual(3, frames.Count, "three frames");
            Assert.AreEqual("FA01" + template + "0003030401,FA01" + template + "0003030400,FA01" + template + "0003030401",
                            string.Join(",", frames.ConvertAll(f => f.Substring(0, 16)).ToArray()), "true, false, true");
            panel.rawData = "AB";
            panel.SendRawData();
            Assert.AreEqual("FAC141420000", rig.NewFrames(1)[0], "two bytes sent raw");
            Assert.AreEqual(GameDesignData.CabinetPanels.rawLogPrefix + " 41 42", panel.log[panel.log.Count - 1], "and logged");
            foreach (string text in new[] { "", "ABCDE" })
            {
                panel.rawData = text;
                List<string> errors = LogCapture.During(() => panel.SendRawData()).FindAll(l => l.StartsWith("Error:"));
                Assert.AreEqual(1, errors.Count, "\"" + text + "\" is refused by the protocol");
                Assert.IsTrue(panel.log[panel.log.Count - 1].StartsWith(GameDesignData.CabinetPanels.rawLogPrefix), "but logged");
            }
            rig.board.RequestStatus();
            Assert.AreEqual("FA0071000071", rig.NewFrames(1)[0], "nothing else was sent before");
        }
        finally
        {
            Drop(rig);
        }
    }

    // Pressed twice, the auto-test sends byte commands 0 to 4 on every frame in between.
    public static void TheAutoTestSendsFiveCommandsEachFrame()
    {
        BoardTestPanel panel;
        Rig rig = NewRig(typeof(BoardAutoTestPanel), out panel);
        try
        {
            var auto = (BoardAutoTestPanel)panel;
            LogCapture.During(() => {
                auto.ToggleAutoTest();
                BehaviourProbe.RunFrames(2);
                auto.ToggleAutoTest();
                BehaviourProbe.RunFrames(3);
            });
            Assert.IsFalse(auto.autoTestRunning, "stopped");
            rig.board.RequestStatus();
            var frames = new List<string>();
            while (frames.Count == 0 || frames[frames.Count - 1] != "FA0071000071")
            {
                List<string> more = rig.NewFrames(1);
                Assert.IsTrue(more.Count > 0, "the marker sent after the test arrives");
                frames.AddRange(more);
            }
            frames.RemoveAt(frames.Count - 1);
            Assert.IsTrue(frames.Count > 0 && frames.Count % 5 == 0, "whole frames of five: " + frames.Count);
            string template = GameDesignData.Cabinet.boardFrameTemplates[2].command.ToString("X2");
            for (int i = 0; i < frames.Count; ++i)
                Assert.AreEqual("FA01" + template + "0001" + (i % 5).ToString("X2"), frames[i].Substring(0, 12), "command " + i);
        }
        finally
        {
            Drop(rig);
        }
    }

    // The board's events, raised as the board raises them, become the panel's lines.
    public static void TheBoardsEventsAreLogged()
    {
        BoardTestPanel panel;
        Rig rig = NewRig(typeof(BoardTestPanel), out panel);
        try
        {
            Assert.AreEqual(GameDesignData.CabinetPanels.boardReadyLine, panel.log[0], "ready");
            foreach (string frame in new[] { "FB012100030305011F", "FB01C300020401C2", "FB01510001095A" , "FB01420005027856341243", "FB011100010710" })
                rig.board.DispatchPackage(new DaskUsbHid.Package { Data = CabinetLinkTestKit.Bytes(frame) });
            Assert.AreEqual(string.Join("|", new[] {
                string.Format(GameDesignData.CabinetPanels.tripleLine, "Key5", 3),
                string.Format(GameDesignData.CabinetPanels.flagLine, "Key4"),
                string.Format(GameDesignData.CabinetPanels.countLine, 9, 1),
                string.Format(GameDesignData.CabinetPanels.valueLine, 2, 0x12345678) }),
                string.Join("|", panel.log.GetRange(1, panel.log.Count - 1).ToArray()), "four lines; count A is not logged");
        }
        finally
        {
            Drop(rig);
        }
    }

    // Every panel is drawn by GUI passes of the real automatic layout without an error.
    public static void ThePanelsDrawInGuiPasses()
    {
        BoardTestPanel panel;
        Rig rig = NewRig(typeof(BoardAutoTestPanel), out panel);
        var driver = (DaskUsbHid_DazuRido)new GameObject("Driver").AddComponentOfType(typeof(DaskUsbHid_DazuRido));
        driver.gameObject.AddComponentOfType(typeof(ScanDriverTestPanel));
        driver.gameObject.AddComponentOfType(typeof(ScanDriverMiniPanel));
        GUIProbe.InstallWith(true);
        bool ownScreen = GUIProbe.UseScreen(640, 480);
        try
        {
            List<string> log = LogCapture.During(() => {
                BehaviourProbe.RunFrames(1);
                for (int i = 0; i < 30; ++i)
                    panel.AppendLog("line " + i);
                for (int i = 0; i < 3; ++i)
                    GUIProbe.Repaint();
            });
            Assert.AreEqual(0, log.FindAll(l => l.StartsWith("Error:") || l.StartsWith("Exception:")).Count,
                            "no error: " + string.Join(" | ", log.ToArray()));
        }
        finally
        {
            if (ownScreen)
                GUIProbe.UseScreen(0, 0);
            GUIProbe.Uninstall();
            VortaEngine.Object.DestroyImmediateNoFlag(driver.gameObject);
            Drop(rig);
        }
    }
}
