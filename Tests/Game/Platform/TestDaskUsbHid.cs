using System;
using System.Collections.Generic;
using System.IO;
using VortaEngine;
using VortaEngineTests;

// The HID link on a stand-in transport (no board and no writable /dev/uhid on the build
// machines): opening quietly or with one warning, a report cut into frames for the main thread,
// sends as reports in order, closing once, the device notices, a device that goes away, and an
// idle thread that waits in its read.
public static class TestDaskUsbHid
{
    const int kVendor = 0x1234;
    const int kProduct = 0x0042;

    static DaskUsbHid NewLink(FakeHidTransport transport, out List<string> received)
    {
        BehaviourProbe.ResetFrames();
        DaskUsbHid.transport = transport;
        var link = (DaskUsbHid)new GameObject("Link").AddComponentOfType(typeof(DaskUsbHid));
        link.secondIdentity = kVendor;
        link.firstIdentity = kProduct;
        var heard = new List<string>();
        link.packageHandler = p => heard.Add(CabinetLinkTestKit.Hex(p.Data));
        received = heard;
        return link;
    }

    static void Run(Action<FakeHidTransport> body)
    {
        IHidTransport kept = DaskUsbHid.transport;
        var transport = new FakeHidTransport();
        try
        {
            body(transport);
        }
        finally
        {
            DaskUsbHid.transport = kept;
        }
    }

    static void Drop(DaskUsbHid link)
    {
        VortaEngine.Object.DestroyImmediateNoFlag(link.gameObject);
    }

    public static void OpeningIsQuietWithoutABoardAndWarnsOnceWhenItCannotOpen()
    {
        Run(transport => {
            List<string> received;
            DaskUsbHid link = NewLink(transport, out received);
            bool opened = true;
            List<string> log = LogCapture.During(() => opened = link.Open());
            Assert.IsFalse(opened, "no board");
            Assert.AreEqual(0, log.Count, "and nothing logged");
            transport.present[FakeHidTransport.Key(kVendor, kProduct)] = "/dev/hidraw7";
            transport.refusal = "Permission denied";
            log = LogCapture.During(() => opened = link.Open());
            Assert.IsFalse(opened, "a board that cannot be opened");
            Assert.AreEqual(1, log.Count, "one line");
            Assert.Contains("Permission denied", log[0], "with the reason");
            transport.refusal = null;
            transport.outputReportLength = 1;
            log = LogCapture.During(() => opened = link.Open());
            Assert.IsFalse(opened, "a board without an output report");
            Assert.AreEqual(1, log.Count, "one line");
            Assert.IsTrue(transport.Last.closed, "and its device is closed again");
            Assert.IsFalse(link.IsOpen(), "nothing open");
            Drop(link);
        });
    }

    // One 65-byte report: the report-ID byte, one frame, zeros. The protocol's parser takes out
    // exactly that frame, on the I/O thread; the main thread's frame hands it over.
    public static void AReportBecomesItsFrameOnTheMainThread()
    {
        Run(transport => {
            transport.present[FakeHidTransport.Key(kVendor, kProduct)] = "/dev/hidraw7";
            List<string> received;
            DaskUsbHid link = NewLink(transport, out received);
            var board = (ArcadeIO_Orin)link.gameObject.AddComponentOfType(typeof(ArcadeIO_Orin));
            link.packageHandler = p => received.Add(CabinetLinkTestKit.Hex(p.Data));
            link.frameParser = board.ParseFrames;
            int opened = 0;
            link.Opened = () => ++opened;
            Assert.IsTrue(link.Open(), "opens");
            Assert.AreEqual(1, opened, "Opened raised");
            Assert.IsTrue(link.Open(), "an open link answers true");
            Assert.AreEqual(1, transport.opened.Count, "without opening again");
            byte[] report = new byte[65];
            byte[] frame = CabinetLinkTestKit.Bytes("FB011100010710");
            Array.Copy(frame, 0, report, 1, frame.Length);
            transport.Last.Input(report);
            Assert.IsTrue(CabinetLinkTestKit.RunFramesUntil(() => received.Count > 0), "the frame arrives");
            BehaviourProbe.RunFrames(3);
            Assert.AreEqual("FB011100010710", string.Join(",", received.ToArray()), "exactly that frame");
            Drop(link);
        });
    }

    public static void FramesSentInOneFrameAreWrittenAsReportsInOrder()
    {
        Run(transport => {
            transport.present[FakeHidTransport.Key(kVendor, kProduct)] = "/dev/hidraw7";
            List<string> received;
            DaskUsbHid link = NewLink(transport, out received);
            Assert.IsTrue(link.Open(), "opens");
            link.Send(new byte[] { 1, 2, 3 });
            link.Send(new byte[] { 4, 5 });
            List<byte[]> reports = transport.Last.WaitForWrites(2);
            Assert.AreEqual(2, reports.Count, "two reports");
            Assert.AreEqual("00010203", CabinetLinkTestKit.Hex(reports[0]).Substring(0, 8), "the first");
            Assert.AreEqual("000405", CabinetLinkTestKit.Hex(reports[1]).Substring(0, 6), "then the second");
            // A frame longer than a report holds is refused with the rest of its batch; the link
            // goes on with the next.
            FakeHidDevice device = transport.Last;
            List<string> log = CabinetLinkTestKit.LogOfAllThreads(() => {
                byte[] tooLong = new byte[65];
                for (int i = 0; i < tooLong.Length; ++i)
                    tooLong[i] = 0x55;
                link.Send(tooLong);
                int readsThen = device.reads;
                // Two reads later the thread has taken the batch behind the first.
                CabinetLinkTestKit.RunFramesUntil(() => device.reads >= readsThen + 2);
                link.Send(new byte[] { 7 });
                reports = device.WaitForWrites(3);
            });
            Assert.AreEqual(3, reports.Count, "one more report");
            Assert.AreEqual("0007", CabinetLinkTestKit.Hex(reports[2]).Substring(0, 4), "of the next frame");
            Assert.AreEqual(1, log.FindAll(l => l.StartsWith("Error:") && l.Contains("does not fit")).Count, "the long one is logged");
            Drop(link);
        });
    }

    public static void ClosingTwiceRaisesClosedOnce()
    {
        Run(transport => {
            transport.present[FakeHidTransport.Key(kVendor, kProduct)] = "/dev/hidraw7";
            List<string> received;
            DaskUsbHid link = NewLink(transport, out received);
            int closed = 0;
            link.Closed = () => ++closed;
            link.Close();
            Assert.AreEqual(0, closed, "a closed link does nothing");
            Assert.IsTrue(link.Open(), "opens");
            link.Close();
            link.Close();
            Assert.AreEqual(1, closed, "Closed once");
            Assert.IsTrue(transport.Last.closed, "the device is closed");
            Drop(link);
        });
    }

    // Started, the link joins the device notices: an arrival opens it when its board is there,
    // a removal closes it once the board is gone; a notice for another device changes nothing.
    public static void DeviceNoticesOpenAndCloseTheLink()
    {
        Run(transport => {
            List<string> received;
            DaskUsbHid link = NewLink(transport, out received);
            BehaviourProbe.RunFrames(1);
            Assert.IsFalse(link.IsOpen(), "no board at start");
            WndMsgHook.OnUsbDeviceArrived();
            Assert.IsFalse(link.IsOpen(), "another device arrived");
            transport.present[FakeHidTransport.Key(kVendor, kProduct)] = "/dev/hidraw7";
            WndMsgHook.OnUsbDeviceArrived();
            Assert.IsTrue(link.IsOpen(), "the board arrived");
            WndMsgHook.OnUsbDeviceRemoved();
            Assert.IsTrue(link.IsOpen(), "another device left");
            transport.present.Clear();
            WndMsgHook.OnUsbDeviceRemoved();
            Assert.IsFalse(link.IsOpen(), "the board left");
            Drop(link);
            Assert.IsNull(WndMsgHook.OnUsbDeviceArrived, "the link left the arrival notice with its object");
            Assert.IsNull(WndMsgHook.OnUsbDeviceRemoved, "and the removal notice");
        });
    }

    // A device that goes away under a read ends the thread with one log line; the link closes
    // at the next frame and can open again.
    public static void ADeviceThatGoesAwayClosesTheLinkWithOneLine()
    {
        Run(transport => {
            transport.present[FakeHidTransport.Key(kVendor, kProduct)] = "/dev/hidraw7";
            List<string> received;
            DaskUsbHid link = NewLink(transport, out received);
            int closed = 0;
            link.Closed = () => ++closed;
            Assert.IsTrue(link.Open(), "opens");
            FakeHidDevice device = transport.Last;
            List<string> log = CabinetLinkTestKit.LogOfAllThreads(() => {
                device.Unplug();
                CabinetLinkTestKit.RunFramesUntil(() => !link.IsOpen());
                BehaviourProbe.RunFrames(5);
            });
            Assert.IsFalse(link.IsOpen(), "closed");
            Assert.AreEqual(1, closed, "Closed raised once");
            Assert.AreEqual(1, log.Count, "one line: " + string.Join(" | ", log.ToArray()));
            Assert.IsTrue(device.closed, "the device is closed");
            Assert.IsTrue(link.Open(), "and the board opens again");
            Drop(link);
        });
    }

    public static void AnIdleLinkThreadWaitsInItsRead()
    {
        Run(transport => {
            transport.present[FakeHidTransport.Key(kVendor, kProduct)] = "/dev/hidraw7";
            List<string> received;
            DaskUsbHid link = NewLink(transport, out received);
            Assert.IsTrue(link.Open(), "opens");
            FakeHidDevice device = transport.Last;
            Assert.IsTrue(CabinetLinkTestKit.RunFramesUntil(() => device.readerThread != 0), "the thread reads");
            double used = CabinetLinkTestKit.IdleCpuMsOverTwoSeconds(device.readerThread);
            Assert.IsTrue(used < 20, "an idle link thread used " + used.ToString("F2") + " ms of CPU in 2 s");
            Drop(link);
        });
    }

    // The system's HID library on this machine: no board with the link's numbers is found.
    // Where /dev/uhid is writable a board made there would be found; the build machines have
    // none, and the case says so.
    public static void TheHidrawTransportFindsNoBoardOnThisMachine()
    {
        var hidraw = new HidrawTransport();
        Assert.AreEqual("", hidraw.FindDevicePath(kVendor, kProduct), "no board");
        Assert.AreEqual("", hidraw.FindDevicePath(-1, 0x10000), "numbers outside 16 bits find nothing");
        string failure;
        Assert.IsNull(hidraw.Open("/dev/hidraw-none", out failure), "a missing node does not open");
        Assert.IsTrue(!string.IsNullOrEmpty(failure), "and says why");
        if (!File.Exists("/dev/uhid"))
            BehaviourProbe.Log("TheHidrawTransportFindsNoBoardOnThisMachine: /dev/uhid is absent here; no virtual board is made.");
    }
}
