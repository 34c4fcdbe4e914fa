using System;
using System.Text;
using VortaEngine;

// The cabinet board driver. No device is behind it on this platform: it keeps the handlers its
// subscribers store, answers every query with nothing, reports no device open, ignores every
// command and raises no event of its own. Plug-ins on its object join its two hooks, which
// nothing calls while it is inert.
public class DaskUsbHid_DazuRido : MonoBehaviour, CabinetIO
{
    /// The board's input commands, by the values a board reports.
    public enum InputCmd
    {
        Cmd0 = 0, Cmd1 = 1, Cmd2 = 2, Cmd3 = 3, Cmd4 = 4, Cmd5 = 5, Cmd6 = 6, Cmd7 = 7,
        Cmd8 = 8, Cmd9 = 9, Cmd10 = 10, Cmd11 = 11, Cmd12 = 12, Cmd13 = 13, Cmd14 = 14, Cmd15 = 15,
    }

    public struct OutBountyElapse
    {
        public int first;
        public int second;

        public OutBountyElapse(int first, int second)
        {
            this.first = first;
            this.second = second;
        }
    }

    public delegate bool PluginInputHandler(int boardIndex, InputCmd command, bool state);
    public delegate void PluginTickHandler();
    public delegate void DriverNoticeHandler(int notice);

    // Backing stores of the interface's event properties.
    public BoardReportHandlerType BoardReportHandler;
    public CabinetKeyHandler KeyHandler;
    public CoinInHandlerType CoinInHandler;
    public CountNoticeHandler PayoutADoneHandler;
    public CountNoticeHandler PayoutBDoneHandler;
    public SwitchNoticeHandler SwitchAHandler;
    public SwitchNoticeHandler SwitchBHandler;
    public NoticeHandlerType NoticeHandler;
    public SwitchNoticeHandler StateAHandler;
    public SwitchNoticeHandler StateBHandler;
    public RawMessageHandlerType RawMessageHandler;
    /// Joined by test panels; nothing raises it here.
    public DriverNoticeHandler OnDriverNotice;
    /// Raw-input hook of the plug-ins.
    public PluginInputHandler OnPluginInput;
    /// Scan-cycle hook of the plug-ins.
    public PluginTickHandler OnPluginTick;
    public int boardSetting = 1;
    public bool boardFlag = true;
    /// Stays null: no device is opened on this platform.
    IntPtr deviceHandle = IntPtr.Zero;

    // Parameters of a real board's protocol, kept with their values; nothing here reads them.
    internal static readonly int[] boardParameters = { 1, 2, 3, 0xF0, 0xF9, 256, 33, 33, 12, 4, 20, 1150 };
    /// Five seconds in 100-nanosecond ticks.
    internal static readonly long boardTimeoutTicks = 50000000L;

    BoardReportHandlerType CabinetIO.BoardReportHandler { get { return BoardReportHandler; } set { BoardReportHandler = value; } }
    CabinetKeyHandler CabinetIO.KeyHandler { get { return KeyHandler; } set { KeyHandler = value; } }
    CoinInHandlerType CabinetIO.CoinInHandler { get { return CoinInHandler; } set { CoinInHandler = value; } }
    CountNoticeHandler CabinetIO.PayoutADoneHandler { get { return PayoutADoneHandler; } set { PayoutADoneHandler = value; } }
    CountNoticeHandler CabinetIO.PayoutBDoneHandler { get { return PayoutBDoneHandler; } set { PayoutBDoneHandler = value; } }
    SwitchNoticeHandler CabinetIO.SwitchAHandler { get { return SwitchAHandler; } set { SwitchAHandler = value; } }
    SwitchNoticeHandler CabinetIO.SwitchBHandler { get { return SwitchBHandler; } set { SwitchBHandler = value; } }
    NoticeHandlerType CabinetIO.NoticeHandler { get { return NoticeHandler; } set { NoticeHandler = value; } }
    SwitchNoticeHandler CabinetIO.StateAHandler { get { return StateAHandler; } set { StateAHandler = value; } }
    SwitchNoticeHandler CabinetIO.StateBHandler { get { return StateBHandler; } set { StateBHandler = value; } }
    RawMessageHandlerType CabinetIO.RawMessageHandler { get { return RawMessageHandler; } set { RawMessageHandler = value; } }

    public void StartPayoutA(int count, int player)
    {
    }

    public void StartPayoutB(int count, int player)
    {
    }

    public void SetOutput(int seat, int lamp, bool on)
    {
    }

    public void Refresh()
    {
    }

    public void WriteBoardValue(bool flag, int address, byte count, byte[] value)
    {
    }

    public bool ReadBoardValue(int address, byte count, out byte[] value)
    {
        value = null;
        return false;
    }

    public int Begin()
    {
        return 0;
    }

    public bool IsOpen()
    {
        return deviceHandle != IntPtr.Zero;
    }

    public void Stop()
    {
    }

    /// Takes back a settled input from a plug-in; without a board there is nothing to do with it.
    public void AcceptKeyState(KeyStateRecord record)
    {
    }

    /// Each byte in the design's byte format, one after another.
    public static string BytesToText(byte[] bytes)
    {
        StringBuilder text = new StringBuilder();
        if (bytes != null)
            foreach (byte b in bytes)
                text.AppendFormat(CabinetDesign.byteFormat, b);
        return text.ToString();
    }
}

/// A settled input a plug-in hands back to the driver.
public struct KeyStateRecord
{
    /// 0 for key records.
    public int tag;
    public int boardIndex;
    public DaskUsbHid_DazuRido.InputCmd command;
    public bool state;

    public KeyStateRecord(int tag, int boardIndex, DaskUsbHid_DazuRido.InputCmd command, bool state)
    {
        this.tag = tag;
        this.boardIndex = boardIndex;
        this.command = command;
        this.state = state;
    }
}
