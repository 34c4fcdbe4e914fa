using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The driver's service panels: the lines of the driver's events, raised through the driver's
// interface properties as a real driver would, and the panel's own fields its buttons change.
public static class TestScanDriverTestPanel
{
    static DaskUsbHid_DazuRido NewDriver(Type panelType, out CabinetTestPanel panel)
    {
        BehaviourProbe.ResetFrames();
        var driver = (DaskUsbHid_DazuRido)new GameObject("Driver").AddComponentOfType(typeof(DaskUsbHid_DazuRido));
        panel = (CabinetTestPanel)driver.gameObject.AddComponentOfType(panelType);
        BehaviourProbe.RunFrames(1);
        return driver;
    }

    public static void TheDriversEventsAreLogged()
    {
        CabinetTestPanel panel;
        DaskUsbHid_DazuRido driver = NewDriver(typeof(ScanDriverTestPanel), out panel);
        var test = (ScanDriverTestPanel)panel;
        CabinetIO io = driver;
        var texts = GameDesignData.CabinetPanels.keyLabels;
        io.KeyHandler(3, DaskCtrlIO_Key.Key4, true);
        io.KeyHandler(1, DaskCtrlIO_Key.Key9, false);
        io.KeyHandler(2, DaskCtrlIO_Key.Key8, true);
        io.NoticeHandler(12);
        io.BoardReportHandler(1, 2, 3, true);
        io.CoinInHandler(5, 0);
        io.PayoutADoneHandler(7);
        io.PayoutBDoneHandler(8);
        io.RawMessageHandler(true, 0xAB, 1, 2, new byte[] { 0xFB, 0x01 });
        test.showRawFrames = true;
        io.RawMessageHandler(true, 0xAB, 1, 2, new byte[] { 0xFB, 0x01 });
        io.RawMessageHandler(false, 1, 0, 0, null);
        var expected = new List<string> {
            GameDesignData.CabinetPanels.driverReadyLine,
            string.Format(GameDesignData.CabinetPanels.keyLine, texts[0], 3),
            string.Format(GameDesignData.CabinetPanels.keyLine, texts[4], 1),
            string.Format(GameDesignData.CabinetPanels.keyLine, "Key8", 2),
            string.Format(GameDesignData.CabinetPanels.noticeLine, 12),
            string.Format(GameDesignData.CabinetPanels.reportLine, 1, 2, 3),
            string.Format(GameDesignData.CabinetPanels.coinLine, 5),
            string.Format(GameDesignData.CabinetPanels.payoutLine, 7),
            string.Format(GameDesignData.CabinetPanels.payoutLine, 8),
            string.Format(GameDesignData.CabinetPanels.rawLine, 0xABu, (byte)1, (byte)2, "FB01"),
            string.Format(GameDesignData.CabinetPanels.rawLine, 1u, (byte)0, (byte)0, GameDesignData.CabinetPanels.rawNoData),
        };
        Assert.AreEqual(string.Join("|", expected.ToArray()), string.Join("|", panel.log.ToArray()), "one line per event; raw frames only when shown");
        VortaEngine.Object.DestroyImmediateNoFlag(driver.gameObject);
        Assert.IsNull(driver.KeyHandler, "the panel left the key handler");
        Assert.IsNull(driver.RawMessageHandler, "and the raw handler");
    }

    public static void ButtonsChangeOnlyThePanelsFields()
    {
        CabinetTestPanel panel;
        DaskUsbHid_DazuRido driver = NewDriver(typeof(ScanDriverTestPanel), out panel);
        var test = (ScanDriverTestPanel)panel;
        foreach (int index in new[] { 0, 29, 30, -1 })
        {
            test.index = index;
            test.ToggleOutput();
        }
        Assert.AreEqual("True True 30", test.outputStates[0] + " " + test.outputStates[29] + " " + test.outputStates.Length, "indexes 0 to 29 only");
        test.byteCount = 10;
        test.wideValue = 0x0102030405060708;
        test.repeatCount = 3;
        test.SendFrame();
        Assert.AreEqual("0807060504030201" + "0000", CabinetLinkTestKit.Hex(test.preparedFrame), "the value's leading bytes, at most 8");
        Assert.AreEqual(3, test.preparedRepeats, "to be sent three times");
        test.byteCount = 2;
        test.SendFrame();
        Assert.AreEqual("0807", CabinetLinkTestKit.Hex(test.preparedFrame), "as long as the byte count");
        test.SendCount();
        Assert.AreEqual(2, test.sentCount, "the count alone");
        VortaEngine.Object.DestroyImmediateNoFlag(driver.gameObject);
    }

    public static void TheMiniPanelLogsReportsAndNotices()
    {
        CabinetTestPanel panel;
        DaskUsbHid_DazuRido driver = NewDriver(typeof(ScanDriverMiniPanel), out panel);
        ((CabinetIO)driver).BoardReportHandler(4, 5, 6, false);
        driver.OnDriverNotice(9);
        Assert.AreEqual(string.Join("|", new[] { GameDesignData.CabinetPanels.miniReadyLine, GameDesignData.CabinetPanels.miniWaitingLine,
                                                 string.Format(GameDesignData.CabinetPanels.reportLine, 4, 5, 6),
                                                 GameDesignData.CabinetPanels.driverNoticeLine }),
                        string.Join("|", panel.log.ToArray()), "its lines");
        VortaEngine.Object.DestroyImmediateNoFlag(driver.gameObject);
        BehaviourProbe.ResetFrames();
        var alone = (ScanDriverMiniPanel)new GameObject("Alone").AddComponentOfType(typeof(ScanDriverMiniPanel));
        List<string> log = LogCapture.During(() => BehaviourProbe.RunFrames(1));
        Assert.AreEqual(1, log.FindAll(l => l.StartsWith("Error:")).Count, "without a driver: one error");
        VortaEngine.Object.DestroyImmediateNoFlag(alone.gameObject);
    }
}
