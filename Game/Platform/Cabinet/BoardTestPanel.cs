using System;
using System.Text;
using VortaEngine;
using Texts = GameDesignData.CabinetPanels;

// A service panel for the board protocol: fields and buttons that send the board's commands,
// and a log of what the board reports.
public class BoardTestPanel : CabinetTestPanel
{
    public ArcadeIO_Orin board;
    public string rawData = "";
    public int seatIndex;
    public bool featureFlag = true;
    public int valueA = 1;
    public int valueB = 1;
    public int valueC;
    public int valueD = 1;
    public int valueE = 10;
    /// Whether the D/E command was last started.
    public bool tripleRunning;
    public int valueF;

    bool joined;

    void Start()
    {
        if (board == null)
        {
            LogMissingBoard();
            return;
        }
        board.TripleEvent += OnTriple;
        board.FlagEvent += OnFlag;
        board.CountEventB += OnCount;
        board.CountEventC += OnCount;
        board.ValueEventA += OnValue;
        board.ValueEventB += OnValue;
        joined = true;
        AppendLog(Texts.boardReadyLine);
    }

    void OnDestroy()
    {
        if (!joined || board == null)
            return;
        board.TripleEvent -= OnTriple;
        board.FlagEvent -= OnFlag;
        board.CountEventB -= OnCount;
        board.CountEventC -= OnCount;
        board.ValueEventA -= OnValue;
        board.ValueEventB -= OnValue;
    }

    void OnTriple(int unit, ArcadeIO_Orin.Key key, bool down) { AppendLog(Line(Texts.tripleLine, key, unit)); }
    void OnFlag(ArcadeIO_Orin.Key key, bool down) { AppendLog(Line(Texts.flagLine, key)); }
    void OnCount(uint value, int unit) { AppendLog(Line(Texts.countLine, unit, value)); }
    void OnValue(uint value, int unit) { AppendLog(Line(Texts.valueLine, unit, value)); }

    /// Points the serial link on this object at the panel's port and speed, then opens the
    /// board.
    public void Connect()
    {
        DaskSerial serial = (DaskSerial)gameObject.GetComponent(typeof(DaskSerial));
        if (serial != null)
        {
            serial.portName = Texts.serialPortPrefix + portNumber;
            serial.baudRate = baudRate;
        }
        else
        {
            AppendLog(Texts.noSerialLine);
        }
        if (board != null)
            board.Open();
        AppendLog(Texts.openedLine);
    }

    /// Starts the D/E command, or stops it when it was started.
    public void ToggleTriple()
    {
        tripleRunning = !tripleRunning;
        if (board != null)
            board.SendTriple((byte)valueD, (byte)valueE, tripleRunning);
    }

    /// Sends the raw-data text's bytes in the platform's default encoding, logged first.
    public void SendRawData()
    {
        byte[] bytes = Encoding.Default.GetBytes(rawData ?? "");
        StringBuilder line = new StringBuilder(Texts.rawLogPrefix);
        foreach (byte b in bytes)
            line.AppendFormat(Texts.rawByteFormat, b);
        AppendLog(line.ToString());
        if (board != null)
            board.SendBytes(bytes);
    }

    void OnGUI()
    {
        ApplySkin();
        GUIAutoLayout.BeginHorizontalGroup();
        GUIAutoLayout.BeginVerticalGroup();
        DrawConnection();
        GUIAutoLayout.Space(20);
        DrawCommands();
        DrawAfterCommands();
        GUIAutoLayout.Space(20);
        GUIAutoLayout.BeginVerticalGroupStyled(GUI.skin.box);
        IntField(ref valueF);
        if (GUIAutoLayout.ButtonText(Texts.byteCommandButton) && board != null)
            board.SendByteCommand(valueF);
        GUIAutoLayout.EndVerticalGroup();
        rawData = GUIAutoLayout.EditTextMultiLine(rawData);
        if (GUIAutoLayout.ButtonText(Texts.rawSendButton))
            SendRawData();
        DrawClearButton();
        GUIAutoLayout.EndVerticalGroup();
        GUIAutoLayout.EditTextMultiLine("", GUIAutoLayout.MinWidthOption(750), GUIAutoLayout.MinHeightOption(390));
        GUIAutoLayout.EndHorizontalGroup();
        DrawLogView();
    }

    void DrawConnection()
    {
        GUIAutoLayout.BeginVerticalGroupStyled(GUI.skin.box);
        GUIAutoLayout.LabelText(Texts.portLabel);
        IntField(ref portNumber);
        GUIAutoLayout.LabelText(Texts.baudLabel);
        IntField(ref baudRate);
        if (GUIAutoLayout.ButtonText(Texts.connectButton))
            Connect();
        GUIAutoLayout.ButtonText(Texts.disconnectButton);
        GUIAutoLayout.EndVerticalGroup();
    }

    void DrawCommands()
    {
        GUIAutoLayout.BeginVerticalGroupStyled(GUI.skin.box);
        GUIAutoLayout.LabelText(Texts.seatLabel);
        IntField(ref seatIndex);
        IntField(ref valueA);
        if (GUIAutoLayout.ButtonText(Texts.sendUnitValueAButton) && board != null)
            board.SendUnitValueA((uint)valueA, (byte)seatIndex);
        IntField(ref valueB);
        if (GUIAutoLayout.ButtonText(Texts.sendUnitValueBButton) && board != null)
            board.SendUnitValueB((uint)valueB, (byte)seatIndex);
        bool flag = GUIAutoLayout.ToggleText(featureFlag, Texts.switchToggle);
        if (flag != featureFlag)
        {
            featureFlag = flag;
            if (board != null)
                board.SendSwitch(flag);
        }
        if (GUIAutoLayout.ButtonText(Texts.sendByteBButton) && board != null)
            board.SendByteB((byte)seatIndex);
        if (GUIAutoLayout.ButtonText(Texts.sendByteCButton) && board != null)
            board.SendByteC((byte)seatIndex);
        GUIAutoLayout.BeginHorizontalGroup();
        if (GUIAutoLayout.ButtonText(Texts.sendByteAButton) && board != null)
            board.SendByteA((byte)valueC);
        IntField(ref valueC);
        GUIAutoLayout.EndHorizontalGroup();
        if (GUIAutoLayout.ButtonText(tripleRunning ? Texts.tripleStopButton : Texts.tripleStartButton))
            ToggleTriple();
        IntField(ref valueD);
        IntField(ref valueE);
        GUIAutoLayout.EndVerticalGroup();
    }

    /// A row after the command group, for a panel that adds one.
    protected virtual void DrawAfterCommands()
    {
    }
}
