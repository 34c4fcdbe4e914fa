using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// A plug-in on the driver's object that counts every call of the hooks it joins.
public class CabinetTestPlugin : MonoBehaviour
{
    public int calls;

    public void Join(DaskUsbHid_DazuRido driver)
    {
        driver.OnPluginInput = (DaskUsbHid_DazuRido.PluginInputHandler)Delegate.Combine(
            driver.OnPluginInput, new DaskUsbHid_DazuRido.PluginInputHandler((board, command, state) => { ++calls; return true; }));
        driver.OnPluginTick = (DaskUsbHid_DazuRido.PluginTickHandler)Delegate.Combine(
            driver.OnPluginTick, new DaskUsbHid_DazuRido.PluginTickHandler(() => ++calls));
    }
}

// The cabinet interface on the inert driver: the locator, multicast properties that subscribers
// combine themselves, and a driver that answers nothing and raises nothing.
public static class TestCabinetIO
{
    static DaskUsbHid_DazuRido NewDriver()
    {
        return (DaskUsbHid_DazuRido)new GameObject("Cabinet").AddComponentOfType(typeof(DaskUsbHid_DazuRido));
    }

    public static void TheLocatorSearchesUntilADriverIsFoundAndKeepsIt()
    {
        BehaviourProbe.ResetFrames();
        Assert.IsNull(CabinetIOLocator.GetDriver(), "no driver in the scene");
        DaskUsbHid_DazuRido driver = NewDriver();
        Assert.IsTrue(ReferenceEquals(driver, CabinetIOLocator.GetDriver()), "the next call searches again and finds it");
        DaskUsbHid_DazuRido second = NewDriver();
        VortaEngine.Object.DestroyImmediateNoFlag(driver.gameObject);
        Assert.IsTrue(ReferenceEquals(driver, CabinetIOLocator.GetDriver()), "the first one found is kept, destroyed or not");
        VortaEngine.Object.DestroyImmediateNoFlag(second.gameObject);
    }

    // The get, combine, set pattern on every property: both subscribers hear each raise in the
    // order they joined; after one leaves, only the other.
    public static void SubscribersShareAPropertyInJoiningOrder()
    {
        BehaviourProbe.ResetFrames();
        DaskUsbHid_DazuRido driver = NewDriver();
        CabinetIO io = driver;
        var heard = new List<string>();
        CoinInHandlerType first = (coins, position) => heard.Add("first " + coins + "@" + position);
        CoinInHandlerType second = (coins, position) => heard.Add("second " + coins + "@" + position);
        io.CoinInHandler = (CoinInHandlerType)Delegate.Combine(io.CoinInHandler, first);
        io.CoinInHandler = (CoinInHandlerType)Delegate.Combine(io.CoinInHandler, second);
        io.CoinInHandler(5, 2);
        io.CoinInHandler = (CoinInHandlerType)Delegate.Remove(io.CoinInHandler, first);
        io.CoinInHandler(1, 0);
        Assert.AreEqual("first 5@2, second 5@2, second 1@0", string.Join(", ", heard.ToArray()), "raises heard");

        CabinetKeyHandler key = (position, k, down) => heard.Add("key " + position + " " + k + " " + down);
        io.KeyHandler = (CabinetKeyHandler)Delegate.Combine(io.KeyHandler, key);
        driver.KeyHandler(3, DaskCtrlIO_Key.Key4, true);
        Assert.AreEqual("key 3 Key4 True", heard[heard.Count - 1], "the driver's own field is the property's store");
        VortaEngine.Object.DestroyImmediateNoFlag(driver.gameObject);
    }

    // Each property stores what it is given and answers it back; null clears it.
    public static void EveryPropertyStoresItsHandlerUnchanged()
    {
        BehaviourProbe.ResetFrames();
        DaskUsbHid_DazuRido driver = NewDriver();
        CabinetIO io = driver;
        var cases = new[] {
            new { name = "BoardReportHandler", handler = (Delegate)new BoardReportHandlerType((a, b, c, d) => {}),
                  set = (Action<Delegate>)(h => io.BoardReportHandler = (BoardReportHandlerType)h), get = (Func<Delegate>)(() => io.BoardReportHandler) },
            new { name = "KeyHandler", handler = (Delegate)new CabinetKeyHandler((a, b, c) => {}),
                  set = (Action<Delegate>)(h => io.KeyHandler = (CabinetKeyHandler)h), get = (Func<Delegate>)(() => io.KeyHandler) },
            new { name = "CoinInHandler", handler = (Delegate)new CoinInHandlerType((a, b) => {}),
                  set = (Action<Delegate>)(h => io.CoinInHandler = (CoinInHandlerType)h), get = (Func<Delegate>)(() => io.CoinInHandler) },
            new { name = "PayoutADoneHandler", handler = (Delegate)new CountNoticeHandler(a => {}),
                  set = (Action<Delegate>)(h => io.PayoutADoneHandler = (CountNoticeHandler)h), get = (Func<Delegate>)(() => io.PayoutADoneHandler) },
            new { name = "PayoutBDoneHandler", handler = (Delegate)new CountNoticeHandler(a => {}),
                  set = (Action<Delegate>)(h => io.PayoutBDoneHandler = (CountNoticeHandler)h), get = (Func<Delegate>)(() => io.PayoutBDoneHandler) },
            new { name = "SwitchAHandler", handler = (Delegate)new SwitchNoticeHandler((a, b) => {}),
                  set = (Action<Delegate>)(h => io.SwitchAHandler = (SwitchNoticeHandler)h), get = (Func<Delegate>)(() => io.SwitchAHandler) },
            new { name = "SwitchBHandler", handler = (Delegate)new SwitchNoticeHandler((a, b) => {}),
                  set = (Action<Delegate>)(h => io.SwitchBHandler = (SwitchNoticeHandler)h), get = (Func<Delegate>)(() => io.SwitchBHandler) },
            new { name = "NoticeHandler", handler = (Delegate)new NoticeHandlerType(a => {}),
                  set = (Action<Delegate>)(h => io.NoticeHandler = (NoticeHandlerType)h), get = (Func<Delegate>)(() => io.NoticeHandler) },
            new { name = "StateAHandler", handler = (Delegate)new SwitchNoticeHandler((a, b) => {}),
                  set = (Action<Delegate>)(h => io.StateAHandler = (SwitchNoticeHandler)h), get = (Func<Delegate>)(() => io.StateAHandler) },
            new { name = "StateBHandler", handler = (Delegate)new SwitchNoticeHandler((a, b) => {}),
                  set = (Action<Delegate>)(h => io.StateBHandler = (SwitchNoticeHandler)h), get = (Func<Delegate>)(() => io.StateBHandler) },
            new { name = "RawMessageHandler", handler = (Delegate)new RawMessageHandlerType((a, b, c, d, e) => {}),
                  set = (Action<Delegate>)(h => io.RawMessageHandler = (RawMessageHandlerType)h), get = (Func<Delegate>)(() => io.RawMessageHandler) },
        };
        foreach (var c in cases)
        {
            Assert.IsNull(c.get(), c.name + " starts empty");
            c.set(c.handler);
            Assert.IsTrue(ReferenceEquals(c.handler, c.get()), c.name + " answers the handler stored");
            c.set(null);
            Assert.IsNull(c.get(), c.name + " is cleared by null");
        }
        VortaEngine.Object.DestroyImmediateNoFlag(driver.gameObject);
    }

    // No device: nothing opens, nothing is read, no command raises anything, and a plug-in's
    // hooks are never called.
    public static void TheInertDriverAnswersNothingAndRaisesNothing()
    {
        BehaviourProbe.ResetFrames();
        DaskUsbHid_DazuRido driver = NewDriver();
        CabinetIO io = driver;
        var plugin = (CabinetTestPlugin)driver.gameObject.AddComponentOfType(typeof(CabinetTestPlugin));
        plugin.Join(driver);
        int raised = 0;
        io.PayoutADoneHandler = (CountNoticeHandler)Delegate.Combine(io.PayoutADoneHandler, new CountNoticeHandler(n => ++raised));
        io.PayoutBDoneHandler = (CountNoticeHandler)Delegate.Combine(io.PayoutBDoneHandler, new CountNoticeHandler(n => ++raised));
        io.StateAHandler = (SwitchNoticeHandler)Delegate.Combine(io.StateAHandler, new SwitchNoticeHandler((i, on) => ++raised));
        Assert.IsFalse(io.IsOpen(), "no device is open after construction");
        Assert.AreEqual(0, io.Begin(), "Begin answers 0");
        io.StartPayoutA(1, 7);
        io.StartPayoutB(1, 7);
        io.SetOutput(0, 1, true);
        io.Refresh();
        io.WriteBoardValue(true, 0, 16, new byte[16]);
        foreach (var read in new[] { new { address = 0, count = (byte)16 }, new { address = -1, count = (byte)0 },
                                     new { address = 4096, count = (byte)255 } })
        {
            byte[] value = new byte[] { 1 };
            Assert.IsFalse(io.ReadBoardValue(read.address, read.count, out value), "nothing is read at " + read.address);
            Assert.IsNull(value, "and no bytes are handed out");
        }
        driver.AcceptKeyState(new KeyStateRecord(0, 1, DaskUsbHid_DazuRido.InputCmd.Cmd3, true));
        BehaviourProbe.RunFrames(10);
        io.Stop();
        Assert.IsFalse(io.IsOpen(), "and none is open later");
        Assert.AreEqual(0, raised, "no event is raised");
        Assert.AreEqual(0, plugin.calls, "the plug-in's hooks are never called");
        Assert.AreEqual("0AFF00", DaskUsbHid_DazuRido.BytesToText(new byte[] { 0x0A, 0xFF, 0x00 }), "the byte text");
        Assert.AreEqual("", DaskUsbHid_DazuRido.BytesToText(new byte[0]), "of no bytes");
        VortaEngine.Object.DestroyImmediateNoFlag(driver.gameObject);
    }
}
