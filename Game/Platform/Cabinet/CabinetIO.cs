// The contract between the game and the driver of the cabinet's I/O board: keys, coins,
// payouts, seat lamps, values kept on the board and board notices. Each event property holds one
// multicast handler; a subscriber reads it, combines its own handler with it and writes the
// result back (removing the same way): the driver never merges handlers itself.
public interface CabinetIO
{
    BoardReportHandlerType BoardReportHandler { get; set; }
    CabinetKeyHandler KeyHandler { get; set; }
    CoinInHandlerType CoinInHandler { get; set; }
    CountNoticeHandler PayoutADoneHandler { get; set; }
    CountNoticeHandler PayoutBDoneHandler { get; set; }
    SwitchNoticeHandler SwitchAHandler { get; set; }
    SwitchNoticeHandler SwitchBHandler { get; set; }
    NoticeHandlerType NoticeHandler { get; set; }
    SwitchNoticeHandler StateAHandler { get; set; }
    SwitchNoticeHandler StateBHandler { get; set; }
    RawMessageHandlerType RawMessageHandler { get; set; }

    /// Completion is reported through PayoutADoneHandler.
    void StartPayoutA(int count, int player);
    /// Completion is reported through PayoutBDoneHandler.
    void StartPayoutB(int count, int player);
    void SetOutput(int seat, int lamp, bool on);
    void Refresh();
    /// Writes count bytes of the value at the board address.
    void WriteBoardValue(bool flag, int address, byte count, byte[] value);
    /// True when count bytes were read from the board address.
    bool ReadBoardValue(int address, byte count, out byte[] value);
    int Begin();
    /// True while the device is open.
    bool IsOpen();
    void Stop();
}

public delegate void BoardReportHandlerType(int first, int second, int third, bool flag);
/// The position is the cabinet position of the key's panel, which the game maps to a seat.
public delegate void CabinetKeyHandler(int position, DaskCtrlIO_Key key, bool down);
public delegate void CoinInHandlerType(int coins, int position);
public delegate void CountNoticeHandler(int count);
public delegate void SwitchNoticeHandler(int index, bool on);
public delegate void NoticeHandlerType(int notice);
public delegate void RawMessageHandlerType(bool incoming, uint code, byte first, byte second, byte[] data);

/// A key of a cabinet panel, by the value the board reports.
public enum DaskCtrlIO_Key
{
    Key0 = 0, Key1 = 1, Key2 = 2, Key3 = 3, Key4 = 4, Key5 = 5, Key6 = 6, Key7 = 7,
    Key8 = 8, Key9 = 9, Key10 = 10, Key11 = 11, Key12 = 12, Key13 = 13, Key14 = 14, Key15 = 15,
}
