using System;
using System.Globalization;
using VortaEngine;
using Texts = GameDesignData.CabinetPanels;

// A service panel for the board driver: its commands' fields and a log of seven of its events.
// The driver's commands do nothing on this platform, so the buttons only change the panel's own
// fields.
public class ScanDriverTestPanel : CabinetTestPanel
{
    public const int kOutputs = 30;
    public const int kMaxFrameBytes = 8;

    public DaskUsbHid_DazuRido board;
    public bool[] outputStates;
    public int index;
    public int secondNumber;
    public uint unsignedValue;
    public byte byteCount = 4;
    public long wideValue;
    public int repeatCount = 1;
    public bool showRawFrames;
    /// The frame the second send button prepared: the leading bytes of the 64-bit value.
    public byte[] preparedFrame;
    /// How many times the prepared frame is to be sent.
    public int preparedRepeats;
    /// The byte count the first send button passed.
    public int sentCount = -1;

    CabinetKeyHandler keyHandler;
    NoticeHandlerType noticeHandler;
    BoardReportHandlerType reportHandler;
    CoinInHandlerType coinHandler;
    CountNoticeHandler payoutHandler;
    RawMessageHandlerType rawHandler;

    void Start()
    {
        outputStates = new bool[kOutputs];
        if (board == null)
            board = (DaskUsbHid_DazuRido)gameObject.GetComponent(typeof(DaskUsbHid_DazuRido));
        if (board == null)
        {
            LogMissingBoard();
            return;
        }
        keyHandler = OnKey;
        noticeHandler = n => AppendLog(Line(Texts.noticeLine, n));
        reportHandler = (a, b, c, flag) => AppendLog(Line(Texts.reportLine, a, b, c));
        coinHandler = (coins, seat) => AppendLog(Line(Texts.coinLine, coins));
        payoutHandler = n => AppendLog(Line(Texts.payoutLine, n));
        rawHandler = OnRaw;
        board.KeyHandler = (CabinetKeyHandler)Delegate.Combine(board.KeyHandler, keyHandler);
        board.NoticeHandler = (NoticeHandlerType)Delegate.Combine(board.NoticeHandler, noticeHandler);
        board.BoardReportHandler = (BoardReportHandlerType)Delegate.Combine(board.BoardReportHandler, reportHandler);
        board.CoinInHandler = (CoinInHandlerType)Delegate.Combine(board.CoinInHandler, coinHandler);
        board.PayoutADoneHandler = (CountNoticeHandler)Delegate.Combine(board.PayoutADoneHandler, payoutHandler);
        board.PayoutBDoneHandler = (CountNoticeHandler)Delegate.Combine(board.PayoutBDoneHandler, payoutHandler);
        board.RawMessageHandler = (RawMessageHandlerType)Delegate.Combine(board.RawMessageHandler, rawHandler);
        AppendLog(Texts.driverReadyLine);
    }

    void OnDestroy()
    {
        if (board == null || keyHandler == null)
            return;
        board.KeyHandler = (CabinetKeyHandler)Delegate.Remove(board.KeyHandler, keyHandler);
        board.NoticeHandler = (NoticeHandlerType)Delegate.Remove(board.NoticeHandler, noticeHandler);
        board.BoardReportHandler = (BoardReportHandlerType)Delegate.Remove(board.BoardReportHandler, reportHandler);
        board.CoinInHandler = (CoinInHandlerType)Delegate.Remove(board.CoinInHandler, coinHandler);
        board.PayoutADoneHandler = (CountNoticeHandler)Delegate.Remove(board.PayoutADoneHandler, payoutHandler);
        board.PayoutBDoneHandler = (CountNoticeHandler)Delegate.Remove(board.PayoutBDoneHandler, payoutHandler);
        board.RawMessageHandler = (RawMessageHandlerType)Delegate.Remove(board.RawMessageHandler, rawHandler);
    }

    void OnKey(int seat, DaskCtrlIO_Key key, bool down)
    {
        int labelled = Array.IndexOf(new[] { 4, 5, 6, 7, 9 }, (int)key);
        string name = labelled >= 0 ? GameDesignData.CabinetPanels.keyLabels[labelled] : key.ToString();
        AppendLog(Line(Texts.keyLine, name, seat));
    }

    void OnRaw(bool incoming, uint code, byte first, byte second, byte[] data)
    {
        if (showRawFrames)
            AppendLog(Line(Texts.rawLine, code, first, second, data == null ? Texts.rawNoData : DaskSerial.ToHexString(data)));
    }

    /// Flips the output state at the index (0 to 29 only).
    public void ToggleOutput()
    {
        if (outputStates != null && index >= 0 && index < kOutputs)
            outputStates[index] = !outputStates[index];
    }

    /// Passes the byte count alone.
    public void SendCount()
    {
        sentCount = byteCount;
    }

    /// Prepares a frame of the byte count holding the 64-bit value's leading bytes (at most 8),
    /// to be sent the repeat count of times.
    public void SendFrame()
    {
        byte[] value = BitConverter.GetBytes(wideValue);
        preparedFrame = new byte[byteCount];
        Array.Copy(value, preparedFrame, Math.Min((int)byteCount, kMaxFrameBytes));
        preparedRepeats = repeatCount;
    }

    void OnGUI()
    {
        ApplySkin();
        GUIAutoLayout.LabelText(Texts.indexLabel);
        IntField(ref index);
        GUIAutoLayout.ButtonText(Texts.commandAButton);
        GUIAutoLayout.ButtonText(Texts.commandBButton);
        GUIAutoLayout.ButtonText(Texts.commandCButton);
        bool on = outputStates != null && index >= 0 && index < kOutputs && outputStates[index];
        if (GUIAutoLayout.ButtonText(Line(on ? Texts.outputOnButton : Texts.outputOffButton, index)))
            ToggleOutput();
        GUIAutoLayout.LabelText(Texts.secondLabel);
        IntField(ref secondNumber);
        GUIAutoLayout.BeginVerticalGroupStyled(GUI.skin.box);
        if (GUIAutoLayout.ButtonText(Texts.sendCountButton))
            SendCount();
        if (GUIAutoLayout.ButtonText(Texts.sendFrameButton))
            SendFrame();
        NumberField(ref unsignedValue, t => { uint v; return uint.TryParse(t, NumberStyles.Integer, CultureInfo.InvariantCulture, out v) ? v : (uint?)null; });
        NumberField(ref byteCount, t => { byte v; return byte.TryParse(t, NumberStyles.Integer, CultureInfo.InvariantCulture, out v) ? v : (byte?)null; });
        showRawFrames = GUIAutoLayout.ToggleText(showRawFrames, Texts.rawFramesToggle);
        IntField(ref repeatCount);
        NumberField(ref wideValue, t => { long v; return long.TryParse(t, NumberStyles.Integer, CultureInfo.InvariantCulture, out v) ? v : (long?)null; });
        GUIAutoLayout.EndVerticalGroup();
        GUIAutoLayout.Space(20);
        DrawClearButton();
        DrawLogView();
    }
}
